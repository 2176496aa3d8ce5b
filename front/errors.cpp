#include "front/errors.h"

#include <array>
#include <string>

namespace declgen {

std::string_view expected_message(Kind kind) {
  // Indexed by kind number; kinds count from 1.
  static const std::array<std::string, keyword_table.size() + 1> messages = [] {
    std::array<std::string, keyword_table.size() + 1> m;
    for (const auto& k : keyword_table) {
      std::string& text = m[static_cast<std::size_t>(k.kind)];
      text = k.kind == Kind::id ? "Identifier" : k.text;
      text += " expected";
    }
    return m;
  }();
  return messages[static_cast<std::size_t>(kind)];
}

void report_syntax_error(const ErrorRecord& record, std::string& screen) {
  if (!record.has()) return;
  screen += '\n';
  screen += record.message();
  screen += "\nAt position: ";
  screen += std::to_string(record.pos());
  screen += " in source\nUse GOTO POSITION in prolog system to locate place\n";
}

}  // namespace declgen
