// The 16u row stages.
#include "filter/separable_stages.h"

namespace ruk {

template Status RowBorderFilter<RowFamily::Filter16u, 1>(const RowCall<uint16_t, uint16_t, uint16_t>&);
template Status RowBorderFilter<RowFamily::Filter16u, 3>(const RowCall<uint16_t, uint16_t, uint16_t>&);

}  // namespace ruk
