// The warnings declgen gives, one row each: the name that -Wname, -Wno-name and the bracket
// after the message use, whether it is on without an option, and the line --help shows.
// A new warning is one enumerator here and one row in warnings.cpp.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace declgen {

enum class Warning : std::uint8_t {
  none,  // not a warning: an error or a note
  undeclared_domain,
  duplicate_domain,
  file_domain,
  c_name,
  c_name_clash,
  cxx_compat,
  language_typo,
  unknown_language,
  functor_not_domain,
  count_
};

struct WarningInfo {
  Warning id;
  std::string_view name;
  bool on_by_default;
  std::string_view help;
};

// Every warning but `none`, in the order --help lists them.
std::span<const WarningInfo> warning_table();
const WarningInfo& info(Warning w);
// The warning of that name ("undeclared-domain"), if there is one.
std::optional<Warning> find_warning(std::string_view name);

// Which warnings are given: those on by default, unless changed.
class WarningSet {
 public:
  WarningSet();
  void set(Warning w, bool on) { bits_.set(static_cast<std::size_t>(w), on); }
  bool enabled(Warning w) const { return bits_.test(static_cast<std::size_t>(w)); }

 private:
  std::bitset<static_cast<std::size_t>(Warning::count_)> bits_;
};

}  // namespace declgen
