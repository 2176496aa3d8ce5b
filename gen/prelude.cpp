#include "front/standard.h"
#include "gen/emit.h"
#include "gen/gen.h"

namespace declgen {
bool CGen::referred(std::string_view name) const {
  return db_.is_referred(db_.find_name(name));
}

// The type macros of the standard domains: those of the fixed block always, the others when a
// predicate reaches their domain. The standard compound domains reg, file and place have their
// declarations among the facts already when they are used.
void CGen::write_prelude() {
  // The functor-number conventions; the type macros of the standard domains follow them.
  emit<
      "\n#define VARFNO\t\t0"
      "\n#define CONSTFNO\t1"
      "\n#define LISTFNO\t\t1"
      "\n#define NILLFNO\t\t2"
      "\n">(out_);
  for (const StandardDomain& d : kStandardDomains) {
    if (d.macro == StandardDomain::none) continue;
    if (d.macro == StandardDomain::when_referred && !referred(d.name)) continue;
    emit<"\n#define $NAME$$tabs$$type$">(out_, hole<"NAME">(Upper{d.name}), hole<"tabs">(d.tabs),
                                         hole<"type">(d.c_type));
  }
}

void CGen::gen_c_types() {
  selectors_.member_names_reserved = true;
  write_prelude();
  write_typedefs();
  selectors_.member_names_reserved = false;
}

}  // namespace declgen
