// Opening, closing, top-hat, black-hat and morphological gradient of one-channel 32-bit float images.
#include "morphology/advanced/compound_passes.h"

DEFINE_ADV_C1(rukiMorphOpenBorder_32f_C1R, Open, F32C1, float)
DEFINE_ADV_C1(rukiMorphCloseBorder_32f_C1R, Close, F32C1, float)
DEFINE_ADV_C1(rukiMorphTophatBorder_32f_C1R, Tophat, F32C1, float)
DEFINE_ADV_C1(rukiMorphBlackhatBorder_32f_C1R, Blackhat, F32C1, float)
DEFINE_ADV_C1(rukiMorphGradientBorder_32f_C1R, Gradient, F32C1, float)
