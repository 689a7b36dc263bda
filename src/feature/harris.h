// The strips in which the Harris measure and line suppression go over a region.
#pragma once

#include "rukcv/types.h"

namespace ruk {

// The output columns of one strip of a region for a derivative operator (filterType, mask) and window, for
// 8-bit or float sources; 0 for arguments the size function refuses.
int CornerStripColumns(RoiSize roi, int filterType, int mask, int avgWnd, bool bytes);
// Whether the window sums of 8-bit sources are exact in 32-bit integers for this operator and window.
bool CornerSumsExact(int filterType, int mask, int avgWnd);

}  // namespace ruk
