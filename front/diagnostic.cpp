#include "front/diagnostic.h"

#include <algorithm>
#include <span>

#include "front/errors.h"

namespace declgen {

LineColumn line_column(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  std::uint32_t line = 1;
  for (const char c : before) line += c == '\n' ? 1 : 0;
  const std::size_t lf = before.rfind('\n');
  const std::size_t line_start = lf == std::string_view::npos ? 0 : lf + 1;
  return {line, static_cast<std::uint32_t>(offset - line_start + 1)};
}

std::string diagnostic(std::string_view path, std::string_view text, std::size_t offset,
                       std::string_view message) {
  offset = std::min(offset, text.size());
  const LineColumn at = line_column(text, offset);
  const std::size_t start = offset - (at.column - 1);
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(start, end - start);
  if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);

  std::string d(path);
  d += ':';
  d += std::to_string(at.line);
  d += ':';
  d += std::to_string(at.column);
  d += ": error: ";
  d += message;
  d += '\n';
  d += line;
  d += '\n';
  // A tab under each tab of the line before the token, a blank under every other byte.
  const std::size_t caret_at = d.size();
  d += text.substr(start, offset - start);
  for (char& c : std::span(d).subspan(caret_at)) {
    if (c != '\t') c = ' ';
  }
  d += "^\n";
  return d;
}

std::string_view lexical_message(LexError error) {
  switch (error) {
    case LexError::identifier_too_long:
      return "identifier longer than 250 characters";
    case LexError::string_too_long:
      return "string longer than 64 characters";
    case LexError::string_not_closed:
      return "string not closed on its line";
    case LexError::comment_not_closed:
      return "comment not closed";
    case LexError::none:
      break;
  }
  return "";
}

std::string_view syntax_message(std::string_view screen_message) {
  return screen_message == expected_message(Kind::str) ? "string expected" : screen_message;
}

}  // namespace declgen
