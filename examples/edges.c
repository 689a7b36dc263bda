/* Smooths a picture, finds its edges and corners, and writes the results as PGM images.
 *
 *   example_edges [picture.pgm [folder]]
 *
 * Without a picture it draws a scene of its own. The results go to the folder (by default "edges"):
 * picture.pgm, smoothed.pgm, edges.pgm and corners.pgm. Every library call follows the same pattern: ask the
 * size function how much memory the call needs, provide that block, then call. */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <direct.h>
#define make_folder(path) _mkdir(path)
#else
#include <sys/stat.h>
#define make_folder(path) mkdir(path, 0777)
#endif

#include "rukcv.h"

/* Pictures up to 16384 pixels on a side keep every block below 2^31 bytes. */
enum { kMaxSide = 1 << 14, kMaxCorners = 500 };

/* An 8-bit grey picture whose rows follow one another: its row step is its width. */
typedef struct Picture {
  int width;
  int height;
  uint8_t* pixels;
} Picture;

static Picture new_picture(int width, int height) {
  Picture picture = {width, height, calloc((size_t)width * (size_t)height, 1)};
  return picture;
}

static RoiSize size_of(Picture picture) {
  RoiSize size = {picture.width, picture.height};
  return size;
}

/* The library never allocates: the caller provides every block, here from malloc. */
static void* allocate(int bytes) {
  void* block = malloc(bytes > 0 ? (size_t)bytes : 1);
  if (block == NULL) fprintf(stderr, "example_edges: not enough memory for %d bytes\n", bytes);
  return block;
}

/* Reports a library call that did not succeed; warnings (positive statuses) are reported but let it go on. */
static int succeeded(Status status, const char* call) {
  if (status != StatusOk) fprintf(stderr, "example_edges: %s returned status %d\n", call, (int)status);
  return status >= 0;
}

/* ---- Reading and writing PGM files ---------------------------------------------------------------------------- */

/* Skips white space and comments in a PGM header, then reads one decimal number. */
static int read_header_number(FILE* file, int* number) {
  int c = fgetc(file);
  while (c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    if (c == '#')
      while (c != '\n' && c != EOF) c = fgetc(file);
    c = fgetc(file);
  }
  long value = 0;
  int digits = 0;
  for (; c >= '0' && c <= '9'; c = fgetc(file), ++digits)
    if (value <= kMaxSide) value = value * 10 + (c - '0'); /* larger values are refused as they stand */
  *number = (int)value;
  return digits > 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
}

/* Reads a binary 8-bit PGM (P5) file. On failure it says why in one line and returns a picture without pixels. */
static Picture read_pgm(const char* path) {
  Picture picture = {0, 0, NULL};
  FILE* file = fopen(path, "rb");
  if (file == NULL) {
    fprintf(stderr, "example_edges: cannot open %s: %s\n", path, strerror(errno));
    return picture;
  }
  int width = 0, height = 0, maxValue = 0;
  if (fgetc(file) != 'P' || fgetc(file) != '5' || !read_header_number(file, &width) ||
      !read_header_number(file, &height) || !read_header_number(file, &maxValue)) {
    fprintf(stderr, "example_edges: %s is not a binary PGM (P5) picture\n", path);
  } else if (width < 3 || height < 3) {
    fprintf(stderr, "example_edges: %s is %dx%d; a picture needs at least 3x3 pixels\n", path, width, height);
  } else if (width > kMaxSide || height > kMaxSide) {
    fprintf(stderr, "example_edges: %s is larger than %d pixels on a side\n", path, kMaxSide);
  } else if (maxValue < 1 || maxValue > 255) {
    fprintf(stderr, "example_edges: %s has maximum value %d; only 8-bit pictures (up to 255) are accepted\n", path,
            maxValue);
  } else {
    picture = new_picture(width, height);
    const size_t count = (size_t)width * (size_t)height;
    if (picture.pixels == NULL) {
      fprintf(stderr, "example_edges: not enough memory for %s\n", path);
    } else if (fread(picture.pixels, 1, count, file) != count) {
      fprintf(stderr, "example_edges: %s ends before its %dx%d pixels\n", path, width, height);
      free(picture.pixels);
      picture.pixels = NULL;
    } else if (maxValue < 255) {
      for (size_t i = 0; i < count; ++i) /* to the full 8-bit range */
        picture.pixels[i] = (uint8_t)(picture.pixels[i] >= maxValue ? 255 : picture.pixels[i] * 255 / maxValue);
    }
  }
  fclose(file);
  return picture;
}

static int write_pgm(const char* folder, const char* name, Picture picture) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, name);
  FILE* file = fopen(path, "wb");
  if (file == NULL) {
    fprintf(stderr, "example_edges: cannot write %s: %s\n", path, strerror(errno));
    return 0;
  }
  const size_t count = (size_t)picture.width * (size_t)picture.height;
  const int written = fprintf(file, "P5\n%d %d\n255\n", picture.width, picture.height) > 0 &&
                      fwrite(picture.pixels, 1, count, file) == count;
  if (fclose(file) != 0 || !written) {
    fprintf(stderr, "example_edges: writing %s failed\n", path);
    return 0;
  }
  printf("wrote %s\n", path);
  return 1;
}

/* ---- A scene to look at --------------------------------------------------------------------------------------- */

/* A lit background with a rectangle, a disc and a triangle, and a little deterministic noise. */
static Picture draw_scene(void) {
  Picture scene = new_picture(320, 240);
  if (scene.pixels == NULL) return scene;
  unsigned noise = 12345;
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) {
      int value = 60 + x / 8 + y / 12;
      if (x >= 30 && x < 130 && y >= 40 && y < 120) value = 200;                            /* rectangle */
      if ((x - 220) * (x - 220) + (y - 80) * (y - 80) < 45 * 45) value = 30;                /* disc */
      if (y >= 140 && y < 220 && x - 120 >= (220 - y) / 2 && x - 120 <= 80 - (220 - y) / 2) /* triangle */
        value = 170;
      noise = noise * 1103515245u + 12345u;
      value += (int)((noise >> 16) % 9) - 4;
      scene.pixels[y * scene.width + x] = (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value);
    }
  return scene;
}

/* ---- The three steps -------------------------------------------------------------------------------------------- */

/* A 5x5 Gaussian of sigma 1.2: the size function gives the spec's and the work buffer's sizes, Init lays the
 * spec out, and the filter reads the spec and uses the buffer. */
static int smooth(Picture source, Picture smoothed) {
  const RoiSize size = size_of(source);
  int specSize = 0, bufferSize = 0;
  if (!succeeded(rukiFilterGaussianGetBufferSize(size, 5, ElementType8u, 1, &specSize, &bufferSize),
                 "rukiFilterGaussianGetBufferSize"))
    return 0;
  GaussianKernelSpec* spec = allocate(specSize);
  uint8_t* buffer = allocate(bufferSize);
  int ok = spec != NULL && buffer != NULL &&
           succeeded(rukiFilterGaussianInit(size, 5, 1.2f, BorderReplicate, ElementType8u, 1, spec, buffer),
                     "rukiFilterGaussianInit") &&
           succeeded(rukiFilterGaussianBorder_8u_C1R(source.pixels, source.width, smoothed.pixels, smoothed.width, size,
                                                     0, spec, buffer),
                     "rukiFilterGaussianBorder_8u_C1R");
  free(buffer);
  free(spec);
  return ok;
}

/* Canny with 3x3 Sobel derivatives and the L2 gradient norm; edge pixels become 255. */
static int find_edges(Picture smoothed, Picture edges) {
  const RoiSize size = size_of(smoothed);
  int bufferSize = 0;
  if (!succeeded(rukiCannyBorderGetSize(size, DiffKernelSobel, MaskSize3x3, ElementType8u, &bufferSize),
                 "rukiCannyBorderGetSize"))
    return 0;
  uint8_t* buffer = allocate(bufferSize);
  int ok = buffer != NULL &&
           succeeded(
               rukiCannyBorder_8u_C1R(smoothed.pixels, smoothed.width, edges.pixels, edges.width, size, DiffKernelSobel,
                                      MaskSize3x3, BorderReplicate, 0, 40.0f, 120.0f, GradientNormL2, buffer),
               "rukiCannyBorder_8u_C1R");
  free(buffer);
  int count = 0;
  for (int i = 0; i < edges.width * edges.height; ++i) count += edges.pixels[i] != 0;
  if (ok) printf("%d edge pixels\n", count);
  return ok;
}

/* Draws a small white square with a dark outline around a corner. */
static void mark(Picture picture, Point at) {
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const int x = at.x + dx, y = at.y + dy;
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const int outline = dx == -3 || dx == 3 || dy == -3 || dy == 3;
      picture.pixels[y * picture.width + x] = outline ? 0 : 255;
    }
}

/* The Harris measure of the smoothed picture over 5x5 windows, then its 3x3 peaks above a hundredth of the strongest
 * response, marked on a copy of the picture. */
static int find_corners(Picture picture, Picture smoothed, Picture corners) {
  const RoiSize size = size_of(smoothed);
  const int responseStep = smoothed.width * (int)sizeof(float);
  int harrisSize = 0, peakSize = 0;
  if (!succeeded(rukiHarrisCornerGetBufferSize(size, MaskSize3x3, 5, ElementType8u, 1, &harrisSize),
                 "rukiHarrisCornerGetBufferSize") ||
      !succeeded(rukiFindPeaks3x3GetBufferSize_32f_C1R(size.width, &peakSize), "rukiFindPeaks3x3GetBufferSize_32f_C1R"))
    return 0;
  float* response = allocate(responseStep * size.height);
  uint8_t* harrisBuffer = allocate(harrisSize);
  uint8_t* peakBuffer = allocate(peakSize);
  Point* peaks = allocate(kMaxCorners * (int)sizeof(Point));
  float lowest = 0, highest = 0;
  Point lowestAt, highestAt;
  int count = 0;
  int ok = response != NULL && harrisBuffer != NULL && peakBuffer != NULL && peaks != NULL &&
           succeeded(rukiHarrisCorner_8u32f_C1R(smoothed.pixels, smoothed.width, response, responseStep, size,
                                                DiffKernelSobel, MaskSize3x3, 5, 0.04f, 1e-6f, BorderReplicate, 0,
                                                harrisBuffer),
                     "rukiHarrisCorner_8u32f_C1R");
  /* Edges give strongly negative responses, which the peak search would list as well: keep the corners. */
  for (int i = 0; ok && i < size.width * size.height; ++i)
    if (!(response[i] > 0)) response[i] = 0;
  ok = ok &&
       succeeded(rukiMinMaxIndx_32f_C1R(response, responseStep, size, &lowest, &highest, &lowestAt, &highestAt),
                 "rukiMinMaxIndx_32f_C1R") &&
       succeeded(rukiFindPeaks3x3_32f_C1R(response, responseStep, size, highest / 100, peaks, kMaxCorners, &count,
                                          NormInf, 1, peakBuffer),
                 "rukiFindPeaks3x3_32f_C1R");
  if (ok) {
    memcpy(corners.pixels, picture.pixels, (size_t)size.width * (size_t)size.height);
    for (int i = 0; i < count; ++i) mark(corners, peaks[i]);
    printf("%d corners%s\n", count, count == kMaxCorners ? ", the most it lists" : "");
  }
  free(peaks);
  free(peakBuffer);
  free(harrisBuffer);
  free(response);
  return ok;
}

int main(int argc, char** argv) {
  if (argc > 3) {
    fprintf(stderr, "usage: example_edges [picture.pgm [folder]]\n");
    return EXIT_FAILURE;
  }
  const char* folder = argc == 3 ? argv[2] : "edges";
  Picture picture = argc >= 2 ? read_pgm(argv[1]) : draw_scene();
  if (picture.pixels == NULL) return EXIT_FAILURE;
  printf("%s: %dx%d\n", argc >= 2 ? argv[1] : "a generated scene", picture.width, picture.height);

  Picture smoothed = new_picture(picture.width, picture.height);
  Picture edges = new_picture(picture.width, picture.height);
  Picture corners = new_picture(picture.width, picture.height);
  int ok = smoothed.pixels != NULL && edges.pixels != NULL && corners.pixels != NULL;
  if (!ok) fprintf(stderr, "example_edges: not enough memory\n");
  if (ok && make_folder(folder) != 0 && errno != EEXIST) {
    fprintf(stderr, "example_edges: cannot make the folder %s: %s\n", folder, strerror(errno));
    ok = 0;
  }
  ok = ok && smooth(picture, smoothed) && find_edges(smoothed, edges) && find_corners(picture, smoothed, corners) &&
       write_pgm(folder, "picture.pgm", picture) && write_pgm(folder, "smoothed.pgm", smoothed) &&
       write_pgm(folder, "edges.pgm", edges) && write_pgm(folder, "corners.pgm", corners);

  free(corners.pixels);
  free(edges.pixels);
  free(smoothed.pixels);
  free(picture.pixels);
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
