// The 8u16s row stages, for the pipelines' signed taps and the Gaussian filter's unsigned ones.
#include "filter/separable_stages.h"

namespace ruk {

template Status RowBorderFilter<RowFamily::Filter8u16s, 1>(const RowCall<uint8_t, int16_t, int16_t>&);
template Status RowBorderFilter<RowFamily::Filter8u16s, 3>(const RowCall<uint8_t, int16_t, int16_t>&);
// The Gaussian filter's integer taps lie in 0 .. 32768.
template Status RowBorderFilter<RowFamily::Filter8u16s, 1>(const RowCall<uint8_t, uint16_t, int16_t>&);
template Status RowBorderFilter<RowFamily::Filter8u16s, 3>(const RowCall<uint8_t, uint16_t, int16_t>&);

}  // namespace ruk
