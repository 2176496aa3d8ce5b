#include "lsp/c_side.h"

#include <vector>

#include "gen/model.h"

namespace declgen::lsp {

namespace {

// The paragraphs of the C text: the pieces between empty lines, in order.
std::vector<std::string_view> paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t gap = text.find("\n\n");
    std::string_view p = text.substr(0, gap);
    while (!p.empty() && p.front() == '\n') p.remove_prefix(1);
    while (!p.empty() && p.back() == '\n') p.remove_suffix(1);
    if (!p.empty()) out.push_back(p);
    if (gap == std::string_view::npos) break;
    text.remove_prefix(gap + 2);
  }
  return out;
}

// Whether a line of `p` is the definition of the macro `name`.
bool defines(std::string_view p, std::string_view name) {
  for (std::size_t at = 0; at < p.size();) {
    const std::size_t lf = std::min(p.find('\n', at), p.size());
    const std::string_view line = p.substr(at, lf - at);
    if (line.starts_with("#define ") && line.size() > 8 + name.size() &&
        line.substr(8, name.size()) == name &&
        (line[8 + name.size()] == ' ' || line[8 + name.size()] == '\t')) {
      return true;
    }
    at = lf + 1;
  }
  return false;
}

// Whether `p` is the typedef that names `name`: "typedef ... NAME;" with a blank or tab before
// the name.
bool typedef_of(std::string_view p, std::string_view name) {
  const std::string tail = std::string(name) + ";";
  return p.starts_with("typedef") && p.ends_with(tail) && p.size() > tail.size() &&
         (p[p.size() - tail.size() - 1] == ' ' || p[p.size() - tail.size() - 1] == '\t');
}

// Whether `p` declares the function `name`: "... name(...);".
bool declares_function(std::string_view p, std::string_view name) {
  const std::string call = " " + std::string(name) + "(";
  return p.find(call) != std::string_view::npos && p.find('\n') == std::string_view::npos;
}

bool declares_array(std::string_view p, std::string_view name) {
  return p.find(" " + std::string(name) + "[") != std::string_view::npos;
}

}  // namespace

// The model says which declarations of NAME.C are the name's and what they are called; the text
// of each is the writer's, found in the written C text by those names.
std::string c_declarations(Document& doc, const CSide& what) {
  const CModel* model = doc.translation().c_model();
  const std::string& text = doc.c_text();
  std::string out;
  if (model == nullptr || text.empty()) return out;

  // Which paragraph of the text each declaration of the name is.
  const std::vector<std::string_view> parts = paragraphs(text);
  std::vector<bool> taken(parts.size(), false);
  const auto take = [&](auto&& is_it) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (!taken[i] && is_it(parts[i])) {
        taken[i] = true;
        return;
      }
    }
  };
  for (const CDecl& d : model->decls()) {
    if (d.owner.text() != what.name) continue;
    const std::span<const CEntry> entries = model->entries_of(d);
    if (entries.empty()) continue;
    const bool is_typedef = d.form >= CDecl::synonym && d.form <= CDecl::union_form;
    if (what.kind == CSide::domain && d.form == CDecl::defines) {
      const std::string first(entries[0].text.text());
      take([&](std::string_view p) { return defines(p, first); });
    } else if (what.kind == CSide::domain && is_typedef) {
      const std::string name(entries[0].text.text());
      take([&](std::string_view p) { return typedef_of(p, name); });
    } else if (what.kind == CSide::domain && d.form == CDecl::token_table) {
      for (const CEntry& e : entries) {
        const std::string name(e.text.text());
        if (e.kind == CKind::macro) take([&](std::string_view p) { return defines(p, name); });
        if (e.kind == CKind::array)
          take([&](std::string_view p) { return declares_array(p, name); });
      }
    } else if (what.kind == CSide::predicate && d.form == CDecl::prototype) {
      const std::string name(entries[0].text.text());
      take([&](std::string_view p) { return declares_function(p, name); });
    }
  }
  // In the order of the file; the prototypes of a predicate one to a line.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!taken[i]) continue;
    if (!out.empty() && what.kind == CSide::domain) out += '\n';
    out += parts[i];
    out += '\n';
  }
  return out;
}

}  // namespace declgen::lsp
