// The 16-bit vertical stages that no filter selects: the negated smoothing sums, kept in the low 16 bits.
#include <cstdint>
#include <vector>

#include "filter/fixed_mask_columns.h"
#include "support/rukcv_test.h"

namespace {

// Each column of random 16-bit rows goes through the stage and is compared with a plain weighted
// sum. The width of 21 is not a multiple of 8.
template <class Stage>
void CheckNegatedSmoothing(const std::vector<int>& taps) {
  rukt::Rng rng(int(taps.size()));
  const int k = int(taps.size()), width = 21;
  std::vector<std::vector<int16_t>> rows(static_cast<size_t>(k), std::vector<int16_t>(static_cast<size_t>(width)));
  for (auto& row : rows)
    for (int16_t& v : row) v = int16_t(rng.Int(-32768, 32767));
  std::vector<const int16_t*> window;
  for (const auto& row : rows) window.push_back(row.data());
  std::vector<int16_t> out(static_cast<size_t>(width));
  ruk::fixed_mask::FilterColumns<Stage>(window.data(), width, 0, out.data());
  for (int x = 0; x < width; ++x) {
    int sum = 0;
    for (int i = 0; i < k; ++i) sum += taps[size_t(i)] * rows[size_t(i)][size_t(x)];
    // Taps totalling 16 keep the sum well inside int. Negation and the cast keep the low 16 bits:
    // a sum of 40000 becomes -40000 and is stored as 25536, so the stage must wrap and not
    // saturate.
    EXPECT_EQ(out[size_t(x)], int16_t(uint16_t(-sum))) << x;
  }
}

TEST(FixedMaskColumns, NegatedSmoothingSums) {
  CheckNegatedSmoothing<ruk::fixed_mask::ColumnNegSmooth3>({1, 2, 1});
  CheckNegatedSmoothing<ruk::fixed_mask::ColumnNegSmooth5>({1, 4, 6, 4, 1});
}

}  // namespace
