/* rukCV: image-processing and computer-vision primitives behind a flat C interface. */
#ifndef RUKCV_H
#define RUKCV_H

#include "rukcv/core.h"
#include "rukcv/detect.h"
#include "rukcv/types.h"

#endif
