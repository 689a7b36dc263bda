// Opening, closing, top-hat, black-hat and morphological gradient of three- and four-channel unsigned 8-bit
// images.
#include "morphology/advanced/compound_passes.h"

// Stamps out the entry points for pixels of several channels, all through DEFINE_ADV_CN. Its last
// argument repeats the count held in the variant, so U8C4 goes with 4, and a changed line must
// keep both equal.
DEFINE_ADV_CN(rukiMorphOpenBorder_8u_C3R, Open, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphOpenBorder_8u_C4R, Open, U8C4, uint8_t, 4)
DEFINE_ADV_CN(rukiMorphCloseBorder_8u_C3R, Close, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphCloseBorder_8u_C4R, Close, U8C4, uint8_t, 4)
DEFINE_ADV_CN(rukiMorphTophatBorder_8u_C3R, Tophat, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphTophatBorder_8u_C4R, Tophat, U8C4, uint8_t, 4)
DEFINE_ADV_CN(rukiMorphBlackhatBorder_8u_C3R, Blackhat, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphBlackhatBorder_8u_C4R, Blackhat, U8C4, uint8_t, 4)
DEFINE_ADV_CN(rukiMorphGradientBorder_8u_C3R, Gradient, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphGradientBorder_8u_C4R, Gradient, U8C4, uint8_t, 4)
