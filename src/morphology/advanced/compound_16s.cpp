// Opening, closing, top-hat, black-hat and morphological gradient of signed 16-bit images.
#include "morphology/advanced/compound_passes.h"

DEFINE_ADV_C1(rukiMorphOpenBorder_16s_C1R, Open, S16C1, int16_t)
DEFINE_ADV_C1(rukiMorphCloseBorder_16s_C1R, Close, S16C1, int16_t)
DEFINE_ADV_C1(rukiMorphTophatBorder_16s_C1R, Tophat, S16C1, int16_t)
DEFINE_ADV_C1(rukiMorphBlackhatBorder_16s_C1R, Blackhat, S16C1, int16_t)
DEFINE_ADV_C1(rukiMorphGradientBorder_16s_C1R, Gradient, S16C1, int16_t)
