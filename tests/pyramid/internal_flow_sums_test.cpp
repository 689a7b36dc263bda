#include <cstdint>
#include <vector>

#include "pyramid/flow_sums.h"
#include "support/rukcv_test.h"

namespace {

// The row sums as the tracker defines them: plain 64-bit sums of the products over x0 .. x1.
ruk::FlowRowSums PlainSums(const uint16_t* i, const uint16_t* j, const int16_t* ix, const int16_t* iy, int x0, int x1,
                           bool matrix) {
  ruk::FlowRowSums s{};
  for (int x = x0; x <= x1; ++x) {
    const int64_t d = int64_t(i[x]) - j[x];
    s.bx += ix[x] * d;
    s.by += iy[x] * d;
    if (matrix) {
      s.gxx += int64_t(ix[x]) * ix[x];
      s.gxy += int64_t(ix[x]) * iy[x];
      s.gyy += int64_t(iy[x]) * iy[x];
    }
  }
  return s;
}

// Every row length up to three vectors plus one, at several starts, with values at the window's and the
// derivatives' extremes and garbage outside the summed columns.
TEST(TrackerRowSums, MatchPlainSumsAtEveryLength) {
  rukt::Rng rng(15);
  constexpr int kMargin = 8, kWindowMax = 128 * 255, kDerivMax = 32640;
  for (int n : rukt::EveryWidthUpTo(8))
    for (int x0 : {0, 1, 3, 7})
      for (int data = 0; data < 3; ++data) {
        const int x1 = x0 + n - 1, length = x1 + 1 + kMargin;
        const size_t count = static_cast<size_t>(length);
        std::vector<uint16_t> i(count), j(count);
        std::vector<int16_t> ix(count), iy(count);
        for (int x = 0; x < length; ++x) {
          const bool inside = x >= x0 && x <= x1;
          if (!inside || data == 0) {  // garbage outside, or random over the whole range
            i[size_t(x)] = uint16_t(rng.Int(0, 65535));
            j[size_t(x)] = uint16_t(rng.Int(0, 65535));
            ix[size_t(x)] = int16_t(rng.Int(-32768, 32767));
            iy[size_t(x)] = int16_t(rng.Int(-32768, 32767));
            if (!inside) continue;
            i[size_t(x)] = uint16_t(rng.Int(0, kWindowMax));
            j[size_t(x)] = uint16_t(rng.Int(0, kWindowMax));
            ix[size_t(x)] = int16_t(rng.Int(-kDerivMax, kDerivMax));
            iy[size_t(x)] = int16_t(rng.Int(-kDerivMax, kDerivMax));
          } else {  // the extremes, with signs that add up or cancel
            const bool high = data == 1 || (x & 1);
            i[size_t(x)] = uint16_t(high ? kWindowMax : 0);
            j[size_t(x)] = uint16_t(high ? 0 : kWindowMax);
            ix[size_t(x)] = int16_t(data == 1 ? kDerivMax : -kDerivMax);
            iy[size_t(x)] = int16_t((x & 2) ? kDerivMax : -kDerivMax);
          }
        }
        for (bool matrix : {true, false}) {
          const ruk::FlowRowSums got = ruk::RowSums8u(i.data(), j.data(), ix.data(), iy.data(), x0, x1, matrix);
          const ruk::FlowRowSums want = PlainSums(i.data(), j.data(), ix.data(), iy.data(), x0, x1, matrix);
          const std::string where = "length " + std::to_string(n) + " from " + std::to_string(x0) + " data " +
                                    std::to_string(data) + (matrix ? " with" : " without") + " the matrix";
          EXPECT_EQ(got.bx, want.bx) << where;
          EXPECT_EQ(got.by, want.by) << where;
          EXPECT_EQ(got.gxx, want.gxx) << where;
          EXPECT_EQ(got.gxy, want.gxy) << where;
          EXPECT_EQ(got.gyy, want.gyy) << where;
        }
        int64_t squares = 0;
        for (int x = x0; x <= x1; ++x)
          squares += (int64_t(i[size_t(x)]) - j[size_t(x)]) * (int64_t(i[size_t(x)]) - j[size_t(x)]);
        EXPECT_EQ(ruk::RowSquares8u(i.data(), j.data(), x0, x1), squares) << "length " << n << " from " << x0;
      }
}

}  // namespace
