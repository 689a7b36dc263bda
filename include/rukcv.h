/* rukCV: image-processing and computer-vision primitives behind a flat C interface. */
#ifndef RUKCV_H
#define RUKCV_H

#include "rukcv/types.h"
#include "rukcv/core.h"
#include "rukcv/filter.h"
#include "rukcv/morphology.h"

#endif
