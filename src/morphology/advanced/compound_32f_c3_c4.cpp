// Opening, closing, top-hat, black-hat and morphological gradient of three- and four-channel 32-bit float
// images.
#include "morphology/advanced/compound_passes.h"

// Stamps out one entry point for each pairing of operation and channel count. The channel count
// appears in the exported name, the variant and the last argument, so F32C3 goes with 3 and all
// three must change together.
DEFINE_ADV_CN(rukiMorphOpenBorder_32f_C3R, Open, F32C3, float, 3)
DEFINE_ADV_CN(rukiMorphOpenBorder_32f_C4R, Open, F32C4, float, 4)
DEFINE_ADV_CN(rukiMorphCloseBorder_32f_C3R, Close, F32C3, float, 3)
DEFINE_ADV_CN(rukiMorphCloseBorder_32f_C4R, Close, F32C4, float, 4)
DEFINE_ADV_CN(rukiMorphTophatBorder_32f_C3R, Tophat, F32C3, float, 3)
DEFINE_ADV_CN(rukiMorphTophatBorder_32f_C4R, Tophat, F32C4, float, 4)
DEFINE_ADV_CN(rukiMorphBlackhatBorder_32f_C3R, Blackhat, F32C3, float, 3)
DEFINE_ADV_CN(rukiMorphBlackhatBorder_32f_C4R, Blackhat, F32C4, float, 4)
DEFINE_ADV_CN(rukiMorphGradientBorder_32f_C3R, Gradient, F32C3, float, 3)
DEFINE_ADV_CN(rukiMorphGradientBorder_32f_C4R, Gradient, F32C4, float, 4)
