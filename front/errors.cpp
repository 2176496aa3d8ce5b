#include "front/errors.h"

#include <array>
#include <string>

namespace declgen {

std::string_view expected_message(Kind kind) {
  static const std::array<std::string, 22> messages = [] {
    std::array<std::string, 22> m;
    for (int k = 1; k <= 21; ++k) {
      m[k] = std::string(token_text(static_cast<Kind>(k))) + " expected";
    }
    m[static_cast<int>(Kind::id)] = "Identifier expected";
    return m;
  }();
  return messages[static_cast<int>(kind)];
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
