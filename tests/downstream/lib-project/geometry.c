/* The C side of shapes.pro, in a library. It includes the wrapper only: no DOS keywords to define
 * away, nothing else to include. */
#include "SHAPES.h"

void area_0(SHAPE* shape, REAL* real) {
  switch (shape->fno) {
    case shape_circle:
      *real = 3.0 * shape->u.circle * shape->u.circle;
      break;
    case shape_rect:
      *real = shape->u.rect.real * shape->u.rect.real_0;
      break;
    default:
      *real = -1.0;
  }
}

void total_area(SHAPES* shapes, REAL* real) {
  *real = 0.0;
  for (; shapes->fno == LISTFNO; shapes = shapes->next) {
    REAL one;
    area_0(shapes->shape, &one);
    *real += one;
  }
}
