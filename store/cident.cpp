#include "store/cident.h"

#include <algorithm>
#include <array>

namespace declgen {
namespace {

constexpr std::array<std::string_view, 39> kCWords = {
    "asm",     "auto",     "break",  "case",     "cdecl",  "char",      "const",  "continue",
    "default", "do",       "double", "else",     "enum",   "extern",    "far",    "float",
    "for",     "goto",     "huge",   "if",       "int",    "interrupt", "long",   "near",
    "pascal",  "register", "return", "short",    "signed", "sizeof",    "static", "struct",
    "switch",  "typedef",  "union",  "unsigned", "void",   "volatile",  "while"};

char to_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char to_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string upper(std::string_view name) {
  std::string s(name);
  std::transform(s.begin(), s.end(), s.begin(), to_upper);
  return s;
}

std::string lower(std::string_view name) {
  std::string s(name);
  std::transform(s.begin(), s.end(), s.begin(), to_lower);
  return s;
}

void write_upper(Output& out, std::string_view name) {
  for (const char c : name) out << to_upper(c);
}

void write_lower(Output& out, std::string_view name) {
  for (const char c : name) out << to_lower(c);
}

bool is_reserved(const FactDb& db, std::string_view lowered) {
  if (db.pro_resnames && (lowered == "fno" || lowered == "next" || lowered == "refvar")) {
    return true;
  }
  return std::find(kCWords.begin(), kCWords.end(), lowered) != kCWords.end();
}

void write_selector(FactDb& db, Output& out, Name name) {
  if (const std::int16_t* k = db.known_selector(name)) {
    const std::int16_t count = *k;
    db.set_known_selector(name, static_cast<std::int16_t>(count + 1));
    write_lower(out, name);
    out << '_' << count;
    return;
  }
  const std::string l = lower(name);
  if (is_reserved(db, l)) {
    db.set_known_selector(name, 1);
    out << l << "_0";
  } else {
    db.set_known_selector(name, 0);
    out << l;
  }
}

}  // namespace declgen
