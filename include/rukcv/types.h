/* rukCV: the types, codes and status values shared by every family.
 *
 * Every function returns a Status: 0 for success, a negative value for an error (nothing was written), a
 * positive value for a warning (the work was done). Images are passed as a pointer to the first pixel of the
 * region of interest, a row step in bytes (the signed distance between the starts of two rows) and a RoiSize.
 * Arguments are checked in a fixed order: pointers, sizes, steps, step multiples, the family's own parameters,
 * the fit with a spec or state, and the in-place refusal last. The library allocates nothing: a family that needs
 * memory reports its size through a ...GetSize or ...GetBufferSize function, and the caller provides the block. */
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
  StatusBadSize = -6,                /* a width, height or size below 1, or one that does not fit the spec */
  StatusEmptyRange = -7,             /* an empty or inverted parameter range */
  StatusNullPointer = -8,            /* a required pointer is null */
  StatusValueOutOfRange = -11,       /* a coordinate or count outside its range */
  StatusBadElementType = -12,        /* an ElementTypeCode the function does not support */
  StatusBadStep = -14,               /* a row step smaller than the region's row in bytes */
  StatusStateTagMismatch = -17,      /* the spec was not laid out by its Init function */
  StatusBadThreshold = -18,          /* a negative threshold */
  StatusBadMaskSize = -33,           /* a MaskSizeCode not supported, or a mask side below 1 */
  StatusBadAnchor = -34,             /* an anchor outside the kernel or mask */
  StatusChannelsNotSupported = -47,  /* a channel count other than 1 or 3 (Gaussian, inpainting sizes) */
  StatusBadChannelOfInterest = -52,  /* a ChannelOfInterest other than 1, 2 or 3 */
  StatusBadChannelCount = -53,       /* a channel count the function does not support */
  StatusBadMaskWeight = -56,         /* a distance-transform weight out of range */
  StatusStepNotMultiple = -108,      /* a row step not a multiple of the element size */
  StatusBadBorder = -225,            /* a BorderTypeWord the function does not support */
  StatusNormNotSupported = -229,     /* a norm the function does not support */
  StatusBadFilterType = -230,        /* a DiffKernelCode the function does not support */
  StatusSizeOverflow = -232,         /* a size that does not fit in 31 bits */
  StatusInPlaceNotSupported = -9997, /* source and destination are the same image */
  StatusModeNotSupported = -9999,    /* internal only: a compare code or mode that is not accepted */
  /* warnings */
  StatusNegativeSquareRoot = 3,  /* internal only: a square root of a negative value or NaN gave NaN */
  StatusZeroDivisor = 6,         /* a relative norm divided by a reference norm of 0 */
  StatusSizeTruncated = 12,      /* the exact size exceeds 2147483647; the 32-bit sum was written */
  StatusOutputTruncated = 33,    /* more results than the caller's maximum count */
  StatusKernelNotSymmetric = 38, /* a pyramid kernel is not symmetric; the state was built anyway */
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

/* BorderTypeWord: the low four bits select the kind; with kinds 0 and 1 the flags mark sides read from memory. */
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

/* NormCode: 0 infinity norm (8-connectivity), 1 L1 norm (4-connectivity), 2 L2 norm. */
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

/* The result of every flood fill: the number of filled pixels, the new value per channel (0.0 for channels the
 * image does not have) and the bounding box of the filled pixels. */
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
