// Opening, closing, top-hat, black-hat and morphological gradient of unsigned 8-bit images with one, three and four
// channels.
#include "morphology/advanced/compound_passes.h"

// Stamps out one entry point for each pairing of operation and channel count. One-channel images
// go through DEFINE_ADV_C1, which takes no count, and the others through DEFINE_ADV_CN, whose last
// argument repeats the count in the variant: U8C3 goes with 3. A new line must keep name, variant
// and count in agreement.
DEFINE_ADV_C1(rukiMorphOpenBorder_8u_C1R, Open, U8C1, uint8_t)
DEFINE_ADV_CN(rukiMorphOpenBorder_8u_C3R, Open, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphOpenBorder_8u_C4R, Open, U8C4, uint8_t, 4)
DEFINE_ADV_C1(rukiMorphCloseBorder_8u_C1R, Close, U8C1, uint8_t)
DEFINE_ADV_CN(rukiMorphCloseBorder_8u_C3R, Close, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphCloseBorder_8u_C4R, Close, U8C4, uint8_t, 4)
DEFINE_ADV_C1(rukiMorphTophatBorder_8u_C1R, Tophat, U8C1, uint8_t)
DEFINE_ADV_CN(rukiMorphTophatBorder_8u_C3R, Tophat, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphTophatBorder_8u_C4R, Tophat, U8C4, uint8_t, 4)
DEFINE_ADV_C1(rukiMorphBlackhatBorder_8u_C1R, Blackhat, U8C1, uint8_t)
DEFINE_ADV_CN(rukiMorphBlackhatBorder_8u_C3R, Blackhat, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphBlackhatBorder_8u_C4R, Blackhat, U8C4, uint8_t, 4)
DEFINE_ADV_C1(rukiMorphGradientBorder_8u_C1R, Gradient, U8C1, uint8_t)
DEFINE_ADV_CN(rukiMorphGradientBorder_8u_C3R, Gradient, U8C3, uint8_t, 3)
DEFINE_ADV_CN(rukiMorphGradientBorder_8u_C4R, Gradient, U8C4, uint8_t, 4)
