// Opening, closing, top-hat, black-hat and morphological gradient of one-channel unsigned 8-bit images.
#include "morphology/advanced/compound_passes.h"

DEFINE_ADV_C1(rukiMorphOpenBorder_8u_C1R, Open, U8C1, uint8_t)
DEFINE_ADV_C1(rukiMorphCloseBorder_8u_C1R, Close, U8C1, uint8_t)
DEFINE_ADV_C1(rukiMorphTophatBorder_8u_C1R, Tophat, U8C1, uint8_t)
DEFINE_ADV_C1(rukiMorphBlackhatBorder_8u_C1R, Blackhat, U8C1, uint8_t)
DEFINE_ADV_C1(rukiMorphGradientBorder_8u_C1R, Gradient, U8C1, uint8_t)
