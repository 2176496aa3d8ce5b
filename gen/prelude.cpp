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

Alternative atom(Name f) {
  return {false, f, {}};
}

}  // namespace

void write_prelude(Gen g) {
  g.out << kFixedBlock;
  if (g.db.is_referred("ref")) g.out << "\n#define REF\t\tlong";
  if (g.db.is_referred("bt_selector")) g.out << "\n#define BT_SELECTOR\tint";

  // The standard compound domains get their declarations when they are used.
  if (g.db.is_referred("reg")) {
    Righthand reg;
    reg.kind = Righthand::alternatives;
    reg.alts.push_back({true, "reg", Names(8, "integer")});
    g.db.add_dom("reg", g.db.own(std::move(reg)));
  }
  if (g.db.is_referred("file")) {
    if (const Righthand* user = g.db.remove_first_alternatives_dom("file")) {
      Righthand file;
      file.kind = Righthand::alternatives;
      for (const Name f : {"keyboard", "screen", "stdin", "stdout", "stderr", "com1", "printer"}) {
        file.alts.push_back(atom(f));
      }
      file.alts.insert(file.alts.end(), user->alts.begin(), user->alts.end());
      g.db.add_dom("file", g.db.own(std::move(file)));
    }
  }
  if (g.db.is_referred("place")) {
    Righthand place;
    place.kind = Righthand::alternatives;
    place.alts = {atom("in_memory"), atom("in_ems"), atom("in_file")};
    g.db.add_dom("place", g.db.own(std::move(place)));
  }
}

void gen_c_types(Gen g) {
  write_prelude(g);
  write_typedefs(g);
}

}  // namespace declgen
