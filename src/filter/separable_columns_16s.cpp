// The column stages of 16s rows: to 8s, 8u, 16s, and low precision.
#include "filter/separable_stages.h"

namespace ruk {

template void ColumnFilter<ColumnFamily::Filter16s8s>(const ColumnCall<int16_t, int16_t, int8_t>&);
template void ColumnFilter<ColumnFamily::Filter16s8u>(const ColumnCall<int16_t, int16_t, uint8_t>&);
template void ColumnFilter<ColumnFamily::Filter16s>(const ColumnCall<int16_t, int16_t, int16_t>&);
template void ColumnFilter<ColumnFamily::Low16s>(const ColumnCall<int16_t, int16_t, int16_t>&);
// The Gaussian filter's integer taps lie in 0 .. 32768.
template void ColumnFilter<ColumnFamily::Filter16s8u>(const ColumnCall<int16_t, uint16_t, uint8_t>&);
template void ColumnFilter<ColumnFamily::Filter16s>(const ColumnCall<int16_t, uint16_t, int16_t>&);

}  // namespace ruk
