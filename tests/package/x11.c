/* Xlib.h defines Status as a macro; with rukcv.h included first, both headers compile and a call's status keeps
 * its value. */
#include <rukcv.h>

/* After rukcv.h, never before it. */
#include <X11/Xlib.h>

int main(void) {
  const RoiSize size = {1, 1};
  Status status = rukiAbsDiff_8u_C1R(0, 1, 0, 1, 0, 1, size);
  Display* display = 0;
  (void)display;
  return status == StatusNullPointer ? 0 : 1;
}
