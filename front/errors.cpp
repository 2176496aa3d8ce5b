/*
 * Builds the "expected" messages once, in a table indexed by token kind, and appends the error
 * record's screen entry to the screen text as a report.
 */
#include "front/errors.h"

#include <array>
#include <string>

namespace declgen {

const SyntaxMessage& expected_message(Kind kind) {
  // Indexed by kind number; kinds count from 1.
  struct Messages {
    std::array<std::string, keyword_table.size() + 1> texts;
    std::array<SyntaxMessage, keyword_table.size() + 1> messages;
  };
  // Made in place once: the messages view the texts beside them.
  static const Messages* const all = [] {
    // Never deleted: error records keep pointers to these messages.
    auto* const p = new Messages;
    Messages& m = *p;
    for (const auto& k : keyword_table) {
      const auto i = static_cast<std::size_t>(k.kind);
      m.texts[i] = k.kind == Kind::id ? "Identifier" : k.text;
      m.texts[i] += " expected";
    }
    // Views are taken only once the texts are final, since appending can move a string's
    // characters.
    for (std::size_t i = 0; i < m.texts.size(); ++i) m.messages[i] = same_message(m.texts[i]);
    // The screen keeps " expected", the token text being empty.
    m.messages[static_cast<std::size_t>(Kind::str)].diagnostic = "string expected";
    return p;
  }();
  return all->messages[static_cast<std::size_t>(kind)];
}

void report_syntax_error(const ErrorRecord& record, std::string& screen) {
  if (!record.has()) return;
  screen += '\n';
  screen += record.message();
  screen += "\nAt position: ";
  // Signed, so negative once the position wraps.
  screen += std::to_string(record.pos());
  screen += " in source\nUse GOTO POSITION in prolog system to locate place\n";
}

}  // namespace declgen
