#include "lsp/c_side.h"

#include <vector>

#include "base/ascii.h"
#include "store/facts.h"

namespace declgen::lsp {

namespace {

// The paragraphs of the C text: the pieces between empty lines.
std::vector<std::string_view> paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t gap = text.find("\n\n");
    std::string_view p = text.substr(0, gap);
    while (!p.empty() && p.front() == '\n') p.remove_prefix(1);
    if (!p.empty()) out.push_back(p);
    if (gap == std::string_view::npos) break;
    text.remove_prefix(gap + 2);
  }
  return out;
}

bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

bool ends_with(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// The name of the function a prototype line declares.
std::string_view function_name(std::string_view line) {
  const std::size_t paren = line.find('(');
  if (paren == std::string_view::npos) return {};
  const std::string_view head = line.substr(0, paren);
  const std::size_t blank = head.find_last_of(' ');
  return blank == std::string_view::npos ? head : head.substr(blank + 1);
}

bool numbered_from(std::string_view function, std::string_view name) {
  if (!starts_with(function, name) || function.size() < name.size() + 2 ||
      function[name.size()] != '_') {
    return false;
  }
  for (const char c : function.substr(name.size() + 1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void add(std::string& out, std::string_view piece) {
  if (!out.empty()) out += '\n';
  out += piece;
  out += '\n';
}

}  // namespace

// Until the translator keeps a model of the C declarations, they are read back from the text
// it writes: the define lines "#define d_f" before a domain's typedef, the typedef that ends in
// its upper-case name, the prototype lines of a predicate's functions (name_N, or its external
// name).
std::string c_declarations(Document& doc, const CSide& what) {
  const std::string& text = doc.c_text();
  std::string out;
  if (text.empty()) return out;
  const std::vector<std::string_view> parts = paragraphs(text);
  if (what.kind == CSide::domain) {
    const std::string define = "#define " + std::string(what.name) + "_";
    std::string tail = " ";
    tail += to_upper(what.name);
    tail += ';';
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string_view p = parts[i];
      if (!starts_with(p, "typedef") || !ends_with(p, tail)) continue;
      if (i > 0 && starts_with(parts[i - 1], define)) add(out, parts[i - 1]);
      add(out, p);
      // The token table follows the typedef of tok.
      if (what.name == "tok" && i + 1 < parts.size() &&
          parts[i + 1].find("tokens") != std::string_view::npos) {
        add(out, parts[i + 1]);
      }
      break;
    }
    return out;
  }
  const auto* db = doc.translation().facts();
  std::string_view external;
  if (db != nullptr) {
    for (const CPred& p : db->cpreds()) {
      if (p.name == what.name && p.ext.given) external = p.ext.text;
    }
  }
  for (const std::string_view p : parts) {
    if (starts_with(p, "#define") || starts_with(p, "typedef")) continue;
    std::string_view rest = p;
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      const std::string_view line = rest.substr(0, lf);
      const std::string_view f = function_name(line);
      if (!f.empty() && (numbered_from(f, what.name) || (!external.empty() && f == external))) {
        out += line;
        out += '\n';
      }
      if (lf == std::string_view::npos) break;
      rest.remove_prefix(lf + 1);
    }
  }
  return out;
}

}  // namespace declgen::lsp
