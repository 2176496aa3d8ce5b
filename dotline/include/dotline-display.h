/* dotline-display: the emulated display that dotline draws on, seen from C.
 *
 * On the machines dotline was made for, these calls do not exist: video memory, the EGA/VGA
 * registers and the BIOS data area are the hardware's. Here the library draws on an emulation of
 * that hardware, one display per program, and these calls let a host reset it, say how much EGA
 * memory it has, draw horizontal lines on it as a host's routine would, and see what was drawn.
 * DotlineDisplayPowerOn, DotlineDisplaySetEgaMemory, DotlineDisplayHline and the read-back calls
 * are in the dotline library itself; DotlineDisplayWritePng is in the dotline-png library, which
 * draws its picture from the same display (link the static forms of both, or the shared forms of
 * both).
 *
 * "The current mode" is the host's video mode variable, as the library reads it at every call
 * (see DotlineBindHost in dotline.h); with no host bound it is 0. None of the calls is reentrant.
 */
#ifndef DOTLINE_DISPLAY_H
#define DOTLINE_DISPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The display as after power-on: CGA memory and the four planes 0, the read latches 0, the
 * sequencer map mask 0x0F, the graphics controller's bit mask 0xFF and its other registers 0.
 * The BIOS data area is left alone, and so is the library's own state: the EGA memory size, once
 * the library has read it, and the bytes per row. */
void DotlineDisplayPowerOn(void);

/* Sets the installed EGA memory that the BIOS data byte at 0040:0087 tells (its bits 5-6) to 64,
 * 128, 192 or 256 kilobytes; the other bits of the byte are kept. The library reads the byte the
 * first time it draws in a mode of 15 or above and keeps what it read, so only a size set before
 * then counts. Returns 0, or -1 (and changes nothing) for any other value. */
int DotlineDisplaySetEgaMemory(uint16_t kilobytes);

/* The emulated display's horizontal-line routine, made to be bound as the hline of a DotlineHost:
 * draws the points from min(x1, x2) to max(x1, x2) of row y that lie in the clip window of the
 * bound host (read at the call), in the four planes at y * bytes per row + x / 8 (16-bit
 * arithmetic), whatever the mode. Each point is combined with what is there by the function
 * select in force (graphics controller register 3, bits 3-4), as the graphics controller combines
 * a program's writes: in each plane p the new bit is bit p of colour, or it AND, OR or XOR the old
 * bit. The data rotate count, the bit mask and the map mask do not apply, and the colour is not
 * folded. Every register is left as it was, so a function select set before the line is still in
 * force after it. */
void DotlineDisplayHline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour);

/* The size of the picture in the current mode: 320 x 200 below mode 6 and in mode 13, 640 x 200
 * in modes 6 to 12 and 14, 640 x 350 in modes 15 and 16, 640 x 480 above. */
uint16_t DotlineDisplayWidth(void);
uint16_t DotlineDisplayHeight(void);

/* The number of colours a pixel takes in the current mode: 4 below mode 6, 2 in modes 6 to 12,
 * 16 from mode 13 on. */
int DotlineDisplayColours(void);

/* The colour that the display shows at (x, y) in the current mode, or -1 when the point lies
 * outside the picture. Below mode 6: 0-3, from the 2 bits of the CGA byte at
 * 0x2000 * (y mod 2) + 80 * (y / 2) + x / 4; modes 6 to 12: 0-1, from the bit of the byte at
 * 0x2000 * (y mod 2) + 80 * (y / 2) + x / 8; from mode 13 on: 0-15, planes 3 to 0 as bits 3 to 0,
 * at y * bytes per row + x / 8 (a point beyond the 64 KB of the planes shows 0). In each byte the
 * leftmost pixel is in the highest bits. */
int DotlineDisplayPixel(uint16_t x, uint16_t y);

/* Writes the picture of the current mode to path as an 8-bit RGB PNG: the 16 standard colours
 * from mode 13 on; black, light cyan, light magenta and white below mode 6; black and white in
 * modes 6 to 12. "-" is the standard output (through stdout, which is flushed). A regular file is
 * written to a new file beside path and renamed over it when complete, so that a failure leaves
 * the old file as it was and no new one; a FIFO or a device is written in place. Installs no
 * signal handler: the program owns its signals, and a signal that ends it during the write can
 * leave the new file behind. Returns 0, or an errno value (ENOMEM when memory ran out, EINVAL for
 * a null or empty path). In the dotline-png library. */
int DotlineDisplayWritePng(const char* path);

#ifdef __cplusplus
}
#endif

#endif /* DOTLINE_DISPLAY_H */
