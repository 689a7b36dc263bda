/* rukCV: the types, codes and status values shared by every family.
 *
 * Every function but rukcvGetLibVersion returns a Status: 0 for success, a negative value for an error (nothing
 * was written, unless the function's header says otherwise), a positive value for a warning (the work was done;
 * the header says what it means). Images are passed as a pointer to the first pixel of the region of interest, a
 * row step in bytes (the signed distance between the starts of two rows) and a RoiSize; the row and column
 * pipelines take arrays of row pointers instead. Each function checks its arguments in a fixed order and answers
 * the first check that fails. The usual order is pointers, sizes, steps, step multiples, the family's own
 * parameters, the fit with a spec or state, and the in-place refusal last; many families depart from it, and a
 * header whose statuses are listed in order gives that family's own. The status comments below name the usual
 * causes; a header may give a status a cause of its own. The library allocates nothing: a family that needs memory
 * reports its size through a ...GetSize or ...GetBufferSize function, and the caller provides the block. */
#ifndef RUKCV_TYPES_H
#define RUKCV_TYPES_H

#include <stdint.h>

#if defined(_WIN32)
#define RUK_CALL __stdcall
#if defined(RUKCV_BUILD)
#define RUK_API __declspec(dllexport)
#elif defined(RUKCV_STATIC)
#define RUK_API
#else
#define RUK_API __declspec(dllimport)
#endif
#else
#define RUK_CALL
#define RUK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define RUK_EXTERN_C_BEGIN extern "C" {
#define RUK_EXTERN_C_END }
#else
#define RUK_EXTERN_C_BEGIN
#define RUK_EXTERN_C_END
#endif

RUK_EXTERN_C_BEGIN

typedef int32_t Status;

enum {
  StatusOk = 0,
  /* errors */
  StatusBadArgument = -5,            /* a parameter value the function does not accept */
  StatusBadSize = -6,                /* a width, height, size, count or window out of range (mostly below 1),
                                        or a region that does not fit the spec or state */
  StatusEmptyRange = -7,             /* an empty, inverted or NaN parameter range */
  StatusNullPointer = -8,            /* a required pointer is null */
  StatusValueOutOfRange = -11,       /* a coordinate, count, duration or tolerance outside its range */
  StatusBadElementType = -12,        /* an ElementTypeCode the function does not support */
  StatusBadStep = -14,               /* a row step smaller than the row in bytes that the call compares it with
                                        (mostly the region's row; each header says) */
  StatusStateTagMismatch = -17,      /* the spec was not laid out by its Init function */
  StatusBadThreshold = -18,          /* a threshold below 0 or NaN */
  StatusBadMaskSize = -33,           /* a MaskSizeCode not supported, a mask side below 1, or a negative window */
  StatusBadAnchor = -34,             /* an anchor outside the kernel or mask */
  StatusChannelsNotSupported = -47,  /* a channel count other than 1 or 3 (Gaussian, inpainting sizes) */
  StatusBadChannelOfInterest = -52,  /* a ChannelOfInterest other than 1, 2 or 3 */
  StatusBadChannelCount = -53,       /* a channel count the function does not support, or a state laid out for
                                        another channel count */
  StatusBadMaskWeight = -56,         /* a distance-transform weight out of range */
  StatusStepNotMultiple = -108,      /* a row step not a multiple of the element size */
  StatusBadBorder = -225,            /* a BorderTypeWord the function does not support (some families answer
                                        StatusBadArgument instead; their headers say so) */
  StatusNormNotSupported = -229,     /* a norm the function does not support */
  StatusBadFilterType = -230,        /* a DiffKernelCode the function does not support */
  StatusSizeOverflow = -232,         /* a size that does not fit in 31 bits */
  StatusInPlaceNotSupported = -9997, /* source and destination start at the same address */
  StatusModeNotSupported = -9999,    /* internal only: a compare code or mode that is not accepted */
  /* warnings */
  StatusNegativeSquareRoot = 3,  /* internal only: a square root of a negative value or NaN gave NaN */
  StatusZeroDivisor = 6,         /* a relative norm whose reference norm is 0; the header gives the value */
  StatusSizeTruncated = 12,      /* the exact size exceeds 2147483647; the 32-bit sum was written */
  StatusOutputTruncated = 33,    /* more results than the caller's maximum count */
  StatusKernelNotSymmetric = 38, /* a pyramid kernel's halves differ (32f: by more than FLT_MIN); the state
                                    was built anyway */
  StatusRoiClipped = 48          /* the region reached outside the image given at Init and was clipped */
};

/* ElementTypeCode: the element type taken by size and Init functions. */
enum {
  ElementType8u = 1,
  ElementType16u = 5,
  ElementType16s = 7,
  ElementType32s = 11,
  ElementType32f = 13,
  ElementType64f = 19
};

/* BorderTypeWord: the low bits select the kind; with kinds 0 and 1 the flags mark sides read from memory. Each
 * header says which kinds and flags it takes and which other bits it ignores. */
enum {
  BorderConst = 0,        /* pixels outside the region take a value given with the call */
  BorderReplicate = 1,    /* pixels outside the region repeat the nearest edge pixel */
  BorderMirror = 3,       /* mirror without repeating the edge pixel (inside the derivative filters only) */
  BorderMirrorRepeat = 4, /* mirror repeating the edge pixel (inside the derivative filters only) */
  BorderInMemory = 6,     /* pixels outside the region are read from memory on all four sides */
  BorderInMemTop = 16,
  BorderInMemBottom = 32,
  BorderInMemLeft = 64,
  BorderInMemRight = 128
};

/* NormCode: 0 infinity norm (8-connectivity), 1 L1 norm (4-connectivity), 2 L2 norm. The distance-sweep
 * watershed reads its norm codes its own way (segment.h). */
enum { NormInf = 0, NormL1 = 1, NormL2 = 2 };

/* GradientNormCode: the norm of gradient magnitudes in edge detection. */
enum { GradientNormL1 = 2, GradientNormL2 = 4 };

/* MaskSizeCode: the mask of the fixed-kernel filters and detectors. */
enum { MaskSize3x3 = 33, MaskSize5x5 = 55 };

/* DiffKernelCode: the derivative kernel of edge and corner detection. */
enum { DiffKernelSobel = 2, DiffKernelScharr = 5, DiffKernelCentral = 8 };

/* ChannelOfInterest: the channel (1, 2 or 3) of a three-channel image that a C3C function measures. */

typedef struct RoiSize {
  int32_t width;
  int32_t height;
} RoiSize;

typedef struct Point {
  int32_t x;
  int32_t y;
} Point;

typedef struct PointF {
  float x;
  float y;
} PointF;

typedef struct Rect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} Rect;

/* What a flood fill that paints writes: the number of filled pixels, the new value per channel (0.0 for channels
 * the image does not have) and the bounding box of the filled pixels. */
typedef struct FloodFillRegion {
  double area;
  double value[3];
  Rect rect;
} FloodFillRegion;

typedef struct VersionRecord {
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t versionUpdate;
  int32_t buildNumber;
  char cpuCode[4];
  const char* libraryName;
  const char* versionText;
  const char* buildDate;
} VersionRecord;

RUK_EXTERN_C_END

#endif
