/* rukCV: image-processing and computer-vision primitives behind a flat C interface. */
#ifndef RUKCV_H
#define RUKCV_H

#include "rukcv/core.h"
#include "rukcv/detect.h"
#include "rukcv/distance.h"
#include "rukcv/feature.h"
#include "rukcv/filter.h"
#include "rukcv/morphology.h"
#include "rukcv/morphology_advanced.h"
#include "rukcv/pyramid.h"
#include "rukcv/reconstruct.h"
#include "rukcv/segment.h"
#include "rukcv/types.h"

#endif
