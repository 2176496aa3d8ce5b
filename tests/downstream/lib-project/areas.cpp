// A C++ program that links the geometry library and calls its C functions through the wrapper
// header, which the library hands on to it (PUBLIC): C linkage, no keywords to define away.
#include <cstdio>

#include "SHAPES.h"
#include "UNITS.h"

// The C side of units.pro, here in C++: it gets C linkage from the wrapper's declaration.
void to_millimetres_0(INTEGER integer, INTEGER* integer_0) {
  *integer_0 = integer * 10;
}

int main() {
  SHAPE circle{}, rect{};
  circle.fno = shape_circle;
  circle.u.circle = 2.0;
  rect.fno = shape_rect;
  rect.u.rect.real = 3.0;
  rect.u.rect.real_0 = 4.0;
  SHAPES end{NILLFNO, nullptr, nullptr};
  SHAPES second{LISTFNO, &rect, &end};
  SHAPES first{LISTFNO, &circle, &second};

  REAL one = 0, all = 0;
  area_0(&rect, &one);
  total_area(&first, &all);
  INTEGER mm = 0;
  to_millimetres_0(7, &mm);
  if (one != 12.0 || all != 24.0 || mm != 70) {
    std::fprintf(stderr, "areas: rect %g, all %g, 7 cm = %d mm\n", one, all, mm);
    return 1;
  }
  std::printf("areas: as computed\n");
  return 0;
}
