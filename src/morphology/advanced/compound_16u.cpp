// Opening, closing, top-hat, black-hat and morphological gradient of unsigned 16-bit images.
#include "morphology/advanced/compound_passes.h"

DEFINE_ADV_C1(rukiMorphOpenBorder_16u_C1R, Open, U16C1, uint16_t)
DEFINE_ADV_C1(rukiMorphCloseBorder_16u_C1R, Close, U16C1, uint16_t)
DEFINE_ADV_C1(rukiMorphTophatBorder_16u_C1R, Tophat, U16C1, uint16_t)
DEFINE_ADV_C1(rukiMorphBlackhatBorder_16u_C1R, Blackhat, U16C1, uint16_t)
DEFINE_ADV_C1(rukiMorphGradientBorder_16u_C1R, Gradient, U16C1, uint16_t)
