/* Reads a pixel of the emulated EGA/VGA display: planes 3..0 as bits 3..0. */
#ifndef PROBE_H
#define PROBE_H

#ifdef __cplusplus
extern "C" {
#endif

unsigned planar_pixel(unsigned x, unsigned y);

#ifdef __cplusplus
}
#endif

#endif
