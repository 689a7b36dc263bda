// Motion-history update: marked pixels take the time stamp, pixels older than the duration fall to 0.
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

// The order of float bit patterns as signed integers: the order of the values, with -0.0 below +0.0 and a NaN
// below or above every number by its sign.
inline int32_t OrderKey(float v) {
  int32_t bits;
  std::memcpy(&bits, &v, 4);
  return bits >= 0 ? bits : (bits & 0x7FFFFFFF) ^ -1;
}

// Integer silhouettes compare keys against the limit rounded to float; the float silhouette compares the
// widened history with the limit kept in double.
template <class S>
Status UpdateMotionHistory(ConstView<S> silhouette, ImageView<float> mhi, float timestamp, float duration) {
  if (Status error = FirstError(Pointers(silhouette, mhi), Size(mhi.size()), StepsCover(silhouette, mhi),
                                StepsMultiple(silhouette, mhi), duration < 0 ? StatusValueOutOfRange : StatusOk))
    return error;
  const double limit = double(timestamp) - double(duration);
  const int32_t limitKey = OrderKey(float(limit));
  for (int y = 0; y < mhi.height(); ++y) {
    const S* s = silhouette.row(y);
    float* m = mhi.row(y);
    for (int x = 0; x < mhi.width(); ++x) {
      if constexpr (std::is_same_v<S, float>) {
        if (s[x] != 0.0f)
          m[x] = timestamp;
        else if (double(m[x]) < limit)
          m[x] = 0.0f;
      } else {
        if (s[x] != 0)
          m[x] = timestamp;
        else if (OrderKey(m[x]) < limitKey)
          m[x] = 0.0f;
      }
    }
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_MOTION_HISTORY(name, S)                                                                                \
  Status RUK_CALL name(const S* pSilhouette, int silStep, float* pMHI, int mhiStep, RoiSize roiSize, float timestamp, \
                       float duration) {                                                                              \
    return ruk::UpdateMotionHistory<S>({pSilhouette, silStep, roiSize}, {pMHI, mhiStep, roiSize}, timestamp,          \
                                       duration);                                                                     \
  }

DEFINE_MOTION_HISTORY(rukiUpdateMotionHistory_8u32f_C1IR, uint8_t)
DEFINE_MOTION_HISTORY(rukiUpdateMotionHistory_16u32f_C1IR, uint16_t)
DEFINE_MOTION_HISTORY(rukiUpdateMotionHistory_32f_C1IR, float)
