// The 16s and low-precision 16s row stages.
#include "filter/separable_stages.h"

namespace ruk {

template Status RowBorderFilter<RowFamily::Filter16s, 1>(const RowCall<int16_t, int16_t, int16_t>&);
template Status RowBorderFilter<RowFamily::Filter16s, 3>(const RowCall<int16_t, int16_t, int16_t>&);
// The Gaussian filter's integer taps lie in 0 .. 32768.
template Status RowBorderFilter<RowFamily::Filter16s, 1>(const RowCall<int16_t, uint16_t, int16_t>&);
template Status RowBorderFilter<RowFamily::Filter16s, 3>(const RowCall<int16_t, uint16_t, int16_t>&);
template Status RowBorderFilter<RowFamily::Low16s, 1>(const RowCall<int16_t, int16_t, int16_t>&);
template Status RowBorderFilter<RowFamily::Low16s, 3>(const RowCall<int16_t, int16_t, int16_t>&);

}  // namespace ruk
