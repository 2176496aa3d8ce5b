/*
 * Converts between byte offsets in the one-byte-per-character text and the protocol's pairs of
 * line and character. The constructor records where lines start; position searches that table and
 * adds up code units, and offset walks the other way from the line's start. Both take the widths
 * from units.
 */
#include "lsp/positions.h"

#include <algorithm>

namespace declgen::lsp {

namespace {

// U+00E9 takes 1 unit in UTF-16 and 2 in UTF-8.
std::uint32_t units_of(char32_t c, Encoding e) {
  if (e == Encoding::utf16) return c > 0xFFFF ? 2 : 1;
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

TextMap::TextMap(Encoded text, Encoding encoding)
    : text_(std::move(text.bytes)), unmappable_(std::move(text.unmappable)), encoding_(encoding) {
  line_starts_.push_back(0);
  const std::size_t n = text_.size();
  // `a\r\nb\rc` gives the line starts 0, 3 and 5.
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text_[i];
    if (c == '\r' && i + 1 < n && text_[i + 1] == '\n') ++i;
    if (c == '\r' || c == '\n') line_starts_.push_back(static_cast<std::uint32_t>(i + 1));
  }
}

std::uint32_t TextMap::units(std::uint32_t offset) const {
  const auto byte = static_cast<unsigned char>(text_[offset]);
  if (byte < 0x80 && byte != static_cast<unsigned char>(kStandIn)) return 1;
  if (byte == static_cast<unsigned char>(kStandIn)) {
    const auto it =
        std::lower_bound(unmappable_.begin(), unmappable_.end(), offset,
                         [](const Unmappable& u, std::uint32_t o) { return u.offset < o; });
    return it != unmappable_.end() && it->offset == offset ? units_of(it->code_point, encoding_)
                                                           : 1;
  }
  return units_of(cp437_char(byte), encoding_);
}

std::uint32_t TextMap::line_end(std::size_t line) const {
  if (line + 1 >= line_starts_.size()) return size();
  std::uint32_t end = line_starts_[line + 1] - 1;  // the LF or the lone CR
  // The first test keeps an empty first line from reading before the text.
  if (end > line_starts_[line] && text_[end] == '\n' && text_[end - 1] == '\r') --end;
  return end;
}

Position TextMap::position(std::uint32_t offset) const {
  offset = std::min(offset, size());
  const auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  const auto line = static_cast<std::size_t>(it - line_starts_.begin()) - 1;
  std::uint32_t from = line_starts_[line];
  std::uint32_t character = 0;
  // The remembered count helps when it lies on this line at or before the offset. It is written in
  // a const method, so threads must not overlap on one map.
  if (last_.line == line && last_offset_ >= from && last_offset_ <= offset) {
    from = last_offset_;
    character = last_.character;
  }
  for (std::uint32_t i = from; i < offset; ++i) character += units(i);
  last_offset_ = offset;
  last_ = {static_cast<std::uint32_t>(line), character};
  return last_;
}

std::uint32_t TextMap::offset(Position p) const {
  if (p.line >= line_starts_.size()) return size();
  const std::uint32_t end = line_end(p.line);
  std::uint32_t i = line_starts_[p.line];
  for (std::uint32_t seen = 0; i < end; ++i) {
    // With a two-unit character at the line's start, character 1 makes `seen` 2, and that
    // character's own offset is returned.
    seen += units(i);
    if (seen > p.character) break;
  }
  return i;
}

}  // namespace declgen::lsp
