// The column stages of 16u and 32f rows.
#include "filter/separable_stages.h"

namespace ruk {

template void ColumnFilter<ColumnFamily::Filter16u>(const ColumnCall<uint16_t, uint16_t, uint16_t>&);
template void ColumnFilter<ColumnFamily::Filter32f>(const ColumnCall<float, float, float>&);

}  // namespace ruk
