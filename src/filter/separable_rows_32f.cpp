// The 32f row stages.
#include "filter/separable_stages.h"

namespace ruk {

template Status RowBorderFilter<RowFamily::Filter32f, 1>(const RowCall<float, float, float>&);
template Status RowBorderFilter<RowFamily::Filter32f, 3>(const RowCall<float, float, float>&);

}  // namespace ruk
