// The unified diff of two texts, line by line, as `diff -u` writes it.
#pragma once

#include <string>
#include <string_view>

namespace declgen {

// The diff turning `old_text` into `new_text`, with the header lines "--- old_label" and
// "+++ new_label" and hunks of 3 lines of context; empty when the texts are equal. Lines are
// compared as bytes with their line feeds, so a last line without one differs from the same
// line with one, and is marked "\ No newline at end of file".
std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view old_label, std::string_view new_label);

}  // namespace declgen
