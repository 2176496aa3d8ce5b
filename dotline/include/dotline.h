/* dotline: clipped pixels and straight lines for CGA, EGA and VGA graphics modes.
 *
 * The library draws straight into video memory and the EGA/VGA registers. It is bound to a host
 * graphics program, which owns the clip window, the video mode number and a fast horizontal-line
 * routine; the library only reads the host's variables and calls its routines.
 *
 * Coordinates, colours and register values are 16-bit; a negative coordinate compares as a large
 * unsigned number and so lies outside any window whose right or bottom bound is below 32768.
 * Of a colour argument only the low byte counts. None of the routines is reentrant.
 */
#ifndef DOTLINE_H
#define DOTLINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Draws the horizontal line from x1 to x2 on row y; called by DrawLine for every line with
 * y1 = y2 in the planar modes (13 and above), with the values exactly as DrawLine got them. The
 * library touches no register for such a line, so the routine finds the function select as the
 * host set it. DotlineDisplayHline (dotline-display.h) is the emulated display's routine. */
typedef void (*DotlineHlineRoutine)(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour);

/* Called without arguments by DrawLineHooked before it draws. */
typedef void (*DotlineHookRoutine)(void);

/* What the host lends the library. The variables stay the host's: the library reads them through
 * these pointers at every call, so a change the host makes is seen by the next call. The clip
 * window is inclusive on all four sides and compared unsigned. A null pointer stands for a
 * variable that is always 0, a null routine for one that does nothing. */
typedef struct DotlineHost {
  const uint16_t* clip_left;
  const uint16_t* clip_top;
  const uint16_t* clip_right;
  const uint16_t* clip_bottom;
  const uint16_t* video_mode; /* BIOS mode number: below 6 CGA 4 colours, 6-12 CGA 2 colours,
                                 13 and above EGA/VGA planar 16 colours */
  DotlineHlineRoutine hline;
  DotlineHookRoutine hook;
} DotlineHost;

/* Binds the library to a host; the structure is copied, the variables it points to are not.
 * A null host unbinds (all variables 0, no routines). */
void DotlineBindHost(const DotlineHost* host);

/* Bytes of one scan line in the planar modes; 80 until set (the 640-pixel-wide modes). */
void DotlineSetBytesPerRow(uint16_t bytes);
uint16_t DotlineBytesPerRow(void);

/* Sets pixel (x, y) to colour if it lies inside the clip window. In a planar mode a pixel drawn
 * leaves the function select 0 and the bit mask 0xFF; one clipped away leaves every register. */
void PutPixel(uint16_t x, uint16_t y, uint16_t colour);

/* Draws the line from (x1, y1) to (x2, y2), both end points included, clipped point by point.
 * In the planar modes a line with y1 = y2 goes to the host's horizontal-line routine instead,
 * and no register is touched. Every point of a line is plotted once, so a line drawn with the XOR
 * function toggles each of its points once. After a line drawn point by point in a planar mode,
 * even one clipped away completely, the data rotate / function select register is 0 and the bit
 * mask 0xFF. */
void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour);

/* Calls the host's hook routine, then draws as DrawLine. */
void DrawLineHooked(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour);

/* One 16-bit write to the graphics controller (port 0x3CE): register index in the low byte, value
 * in the high byte. SetGraphicsReg(0x1803) selects XOR drawing; in the planar modes the library
 * sets it back to replace after a pixel it draws and after a line it draws point by point, but not
 * after a clipped pixel nor after a horizontal line, which is the host's routine's. */
void SetGraphicsReg(uint16_t index_and_value);

/* Copies the 8 bytes at offset area of the stack segment onto the top of the stack, in the same
 * byte order (the stack pointer drops by 8). */
void Push8Bytes(uint16_t area);

/* Moves the 8 bytes on top of the stack to offset area of the stack segment and removes them
 * from the stack (the stack pointer rises by 8). */
void Pop8Bytes(uint16_t area);

#ifdef __cplusplus
}
#endif

#endif /* DOTLINE_H */
