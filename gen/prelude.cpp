#include "gen/emit.h"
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

}  // namespace

bool CGen::referred(std::string_view name) const {
  return db_.is_referred(db_.find_name(name));
}

// The standard compound domains reg, file and place have their declarations among the facts
// already when they are used.
void CGen::write_prelude() {
  out_ << kFixedBlock;
  if (referred("ref")) out_ << "\n#define REF\t\tlong";
  if (referred("bt_selector")) out_ << "\n#define BT_SELECTOR\tint";
}

void CGen::gen_c_types() {
  selectors_.member_names_reserved = true;
  write_prelude();
  write_typedefs();
  selectors_.member_names_reserved = false;
}

}  // namespace declgen
