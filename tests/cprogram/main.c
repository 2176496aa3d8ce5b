/* Builds a list of lists and a compound term with the generated declarations and reads them
   back through fno, the union and next. */
#include <stdio.h>
#include <stdlib.h>

#include "TERMS.C"

/* The rest must be a list ended by an ilist_nil node, not NULL, since readers look at fno before
   anything else. */
static ILIST* ilist_cons(INTEGER value, ILIST* rest) {
  ILIST* node = malloc(sizeof *node);
  node->fno = LISTFNO;
  node->integer = value;
  node->next = rest;
  return node;
}

/* The integer of the end node stays unset, so fno must be tested before it is read. */
static ILIST* ilist_nil(void) {
  ILIST* node = malloc(sizeof *node);
  node->fno = NILLFNO;
  node->next = NULL;
  return node;
}

void far cdecl build_0(LISTS** lists, SHAPE** shape) {
  LISTS *outer = malloc(sizeof *outer), *second = malloc(sizeof *second),
        *end = malloc(sizeof *end);
  /* Built from the end backwards, giving ((10, 20), (30)). */
  end->fno = NILLFNO;
  end->next = NULL;
  second->fno = LISTFNO;
  second->ilist = ilist_cons(30, ilist_nil());
  second->next = end;
  outer->fno = LISTFNO;
  outer->ilist = ilist_cons(10, ilist_cons(20, ilist_nil()));
  outer->next = second;
  *lists = outer;

  *shape = malloc(sizeof **shape);
  (*shape)->fno = shape_rect;
  (*shape)->u.rect.integer = 6;
  (*shape)->u.rect.integer_0 = 7;
}

/* Each case stores a result, so the caller's integer is set even for a shape without an area. */
void far cdecl measure_0(SHAPE* shape, INTEGER* integer) {
  switch (shape->fno) {
    case shape_circle:
      *integer = (INTEGER)(3 * shape->u.circle * shape->u.circle);
      break;
    case shape_rect:
      *integer = shape->u.rect.integer * shape->u.rect.integer_0;
      break;
    default:
      *integer = 0;
  }
}

int main(void) {
  LISTS* lists;
  SHAPE* shape;
  INTEGER area;
  int sum = 0, count = 0;
  build_0(&lists, &shape);
  /* Both loops stop at the NILLFNO node, whose next is NULL. */
  for (LISTS* l = lists; l->fno == LISTFNO; l = l->next) {
    for (ILIST* i = l->ilist; i->fno == LISTFNO; i = i->next) sum += i->integer;
    ++count;
  }
  measure_0(shape, &area);
  printf("%d lists, sum %d, area %d\n", count, sum, area);
  /* Exits with 0 when all hold: 10 + 20 + 30 = 60 and 6 * 7 = 42. */
  return !(count == 2 && sum == 60 && area == 42 && shape_none == 3);
}
