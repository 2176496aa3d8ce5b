#include <vector>

#include "gen/gen.h"

namespace declgen {
namespace {

constexpr std::string_view kFixedBlock =
    "\n#define VARFNO\t\t0"
    "\n#define CONSTFNO\t1"
    "\n#define LISTFNO\t\t1"
    "\n#define NILLFNO\t\t2"
    "\n\n#define INTEGER\t\tint"
    "\n#define CHAR\t\tchar"
    "\n#define REAL\t\tdouble"
    "\n#define STRING\t\tchar*"
    "\n#define SYMBOL\t\tchar*";

// Adds dom(name, alternatives(alts)) after all dom facts.
void add_alternatives_dom(FactDb& db, std::string_view name, std::span<const Alternative> alts) {
  Righthand body;
  body.kind = Righthand::alternatives;
  body.alts = db.arena().copy(alts);
  db.add_dom(db.name(name), db.arena().make(body));
}

std::vector<Alternative> atoms(FactDb& db, std::initializer_list<std::string_view> functors) {
  std::vector<Alternative> alts;
  for (const auto f : functors) alts.push_back({false, db.name(f), {}});
  return alts;
}

}  // namespace

void write_prelude(Gen g) {
  FactDb& db = g.db;
  g.out << kFixedBlock;
  if (db.is_referred(db.name("ref"))) g.out << "\n#define REF\t\tlong";
  if (db.is_referred(db.name("bt_selector"))) g.out << "\n#define BT_SELECTOR\tint";

  // The standard compound domains get their declarations when they are used.
  if (db.is_referred(db.name("reg"))) {
    const std::vector<Name> integers(8, db.name("integer"));
    const Alternative reg{true, db.name("reg"), db.arena().copy(std::span<const Name>(integers))};
    add_alternatives_dom(db, "reg", std::span<const Alternative>(&reg, 1));
  }
  const Name file = db.name("file");
  if (db.is_referred(file)) {
    if (const Righthand* user = db.remove_first_alternatives_dom(file)) {
      std::vector<Alternative> alts =
          atoms(db, {"keyboard", "screen", "stdin", "stdout", "stderr", "com1", "printer"});
      alts.insert(alts.end(), user->alts.begin(), user->alts.end());
      add_alternatives_dom(db, "file", alts);
    }
  }
  if (db.is_referred(db.name("place"))) {
    add_alternatives_dom(db, "place", atoms(db, {"in_memory", "in_ems", "in_file"}));
  }
}

void gen_c_types(Gen g) {
  write_prelude(g);
  write_typedefs(g);
}

}  // namespace declgen
