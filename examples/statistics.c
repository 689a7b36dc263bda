/* Measures a generated picture: its extremes, mean and deviation, and how far a shifted copy is from it. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "rukcv.h"

enum { kWidth = 320, kHeight = 240 };

int main(void) {
  /* Static storage keeps the three 76,800-byte planes off the stack. */
  static uint8_t image[kHeight][kWidth], shifted[kHeight][kWidth], mask[kHeight][kWidth];
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      /* The product of sine and cosine stays within -1 to 1, so values run from 28 to 228 and the
         cast cannot wrap. */
      image[y][x] = (uint8_t)(128 + 100 * sin(x / 25.0) * cos(y / 35.0));
      shifted[y][x] = (uint8_t)(x + 3 < kWidth ? image[y][x] : 0);
      /* The comparison is strict, so the disc covers columns 81 to 239; the shifted copy's zeroed
         columns, 317 to 319, lie outside it and never enter the masked distance. */
      mask[y][x] = (uint8_t)((x - 160) * (x - 160) + (y - 120) * (y - 120) < 80 * 80);
    }
  /* This needs its own pass: while the first loop is at x, image[y][x + 3] is not yet computed. */
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x + 3 < kWidth; ++x) shifted[y][x] = image[y][x + 3];

  const VersionRecord* version = rukcvGetLibVersion();
  printf("%s %s\n", version->libraryName, version->versionText);

  RoiSize size = {kWidth, kHeight};
  float minValue, maxValue;
  Point minAt, maxAt;
  double mean, deviation, inDisc, difference;
  /* Rows are contiguous bytes, so each step equals kWidth. Evaluation stops at the first status
     other than StatusOk, warnings included, and nothing measured is printed. */
  if (rukiMinMaxIndx_8u_C1R(&image[0][0], kWidth, size, &minValue, &maxValue, &minAt, &maxAt) != StatusOk ||
      rukiMean_StdDev_8u_C1R(&image[0][0], kWidth, size, &mean, &deviation) != StatusOk ||
      rukiMean_8u_C1MR(&image[0][0], kWidth, &mask[0][0], kWidth, size, &inDisc) != StatusOk ||
      rukiNormDiff_L2_8u_C1MR(&image[0][0], kWidth, &shifted[0][0], kWidth, &mask[0][0], kWidth, size, &difference) !=
          StatusOk) {
    fprintf(stderr, "statistics failed\n");
    return EXIT_FAILURE;
  }
  printf("minimum %.0f at (%d, %d), maximum %.0f at (%d, %d)\n", minValue, minAt.x, minAt.y, maxValue, maxAt.x,
         maxAt.y);
  printf("mean %.3f, standard deviation %.3f, mean inside the disc %.3f\n", mean, deviation, inDisc);
  printf("L2 distance to the picture shifted by 3 pixels, inside the disc: %.3f\n", difference);
  return EXIT_SUCCESS;
}
