// The Laplacian, low-pass and Sobel-cross filters, every type and mask, on a photograph with a replicated border.
#include "support/bench.h"

using namespace rukb;

namespace {

// The buffer-size query and the filter of one family. RunFixedMask allocates what size reports and
// hands it to filter, so both pointers in one object must belong to the same family and element
// types.
template <class Src, class Dst>
struct FixedMaskCalls {
  Status(RUK_CALL* size)(RoiSize, int, int*);
  // In order: source and its step, destination and its step, region, mask code, border word,
  // border value in the source type, work buffer.
  Status(RUK_CALL* filter)(const Src*, int, Dst*, int, RoiSize, int, int, Src, uint8_t*);
};

template <class Src, class Dst>
void RunFixedMask(benchmark::State& state, FixedMaskCalls<Src, Dst> calls, int mask, const char* photo) {
  // The lambda is called at once so that if constexpr can pick the loader, since the two loaders
  // give frames of different types. A one-byte Src gets the 8-bit photograph and any other Src the
  // float one, so a 16-bit Src would need a branch of its own.
  Frame<Src> src = [&] {
    if constexpr (sizeof(Src) == 1)
      return Photo8u(photo);
    else
      return Photo32f(photo);
  }();
  Frame<Dst> dst;
  int bytes = 0;
  // The query gets the same region and mask code as the filter call below, because the buffer is
  // sized for that pair.
  calls.size(kFrame, mask, &bytes);
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
  const auto call = [&] {
    // The 1 is the border word for replication. The 0 after it is the border value, which the
    // signature asks for even though replication takes its pixels from the image.
    calls.filter(src.data(), src.step, dst.data(), dst.step, kFrame, mask, 1, 0, buffer.data());
  };
  // A failed check returns before the loop, so a filter whose output depends on old buffer bytes
  // is never timed.
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

const FixedMaskCalls<float, float> kLaplacian32f{rukiFilterLaplacianGetBufferSize_32f_C1R,
                                                 rukiFilterLaplacianBorder_32f_C1R};
const FixedMaskCalls<uint8_t, int16_t> kLaplacian8u16s{rukiFilterLaplacianGetBufferSize_8u16s_C1R,
                                                       rukiFilterLaplacianBorder_8u16s_C1R};
const FixedMaskCalls<float, float> kLowpass32f{rukiFilterLowpassGetBufferSize_32f_C1R, rukiFilterLowpassBorder_32f_C1R};
const FixedMaskCalls<uint8_t, uint8_t> kLowpass8u{rukiFilterLowpassGetBufferSize_8u_C1R,
                                                  rukiFilterLowpassBorder_8u_C1R};
const FixedMaskCalls<float, float> kSobelCross32f{rukiFilterSobelCrossGetBufferSize_32f_C1R,
                                                  rukiFilterSobelCrossBorder_32f_C1R};
const FixedMaskCalls<uint8_t, int16_t> kSobelCross8u16s{rukiFilterSobelCrossGetBufferSize_8u16s_C1R,
                                                        rukiFilterSobelCrossBorder_8u16s_C1R};

}  // namespace

// The mask is passed as a two-digit code: 55 for 5x5, 33 for 3x3.
RUKCV_WORKLOAD(LowpassBorder_32f_C1R_5x5, 27) { RunFixedMask(state, kLowpass32f, 55, "rocket"); }
RUKCV_WORKLOAD(LowpassBorder_32f_C1R_3x3, 27) { RunFixedMask(state, kLowpass32f, 33, "rocket"); }
RUKCV_WORKLOAD(LaplacianBorder_32f_C1R_3x3, 27) { RunFixedMask(state, kLaplacian32f, 33, "rocket"); }
RUKCV_WORKLOAD(LaplacianBorder_32f_C1R_5x5, 27) { RunFixedMask(state, kLaplacian32f, 55, "rocket"); }
RUKCV_WORKLOAD(SobelCrossBorder_32f_C1R_3x3, 27) { RunFixedMask(state, kSobelCross32f, 33, "rocket"); }
RUKCV_WORKLOAD(SobelCrossBorder_32f_C1R_5x5, 27) { RunFixedMask(state, kSobelCross32f, 55, "rocket"); }
// The float filters on a photograph of fractions, which takes the double arithmetic of the general path.
RUKCV_WORKLOAD(LowpassBorder_32f_C1R_5x5_Fractions, 60) {
  // RunFixedMask loads its photograph itself and has no way to take an altered one, so its steps
  // are written out here.
  Frame<float> src = Photo32f("rocket"), dst;
  // The scaling comes before the check and the loop, so it is not timed. A sample of 51 becomes
  // about 0.2.
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) src.at(x, y) *= 1.0f / 255;
  int bytes = 0;
  rukiFilterLowpassGetBufferSize_32f_C1R(kFrame, 55, &bytes);
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
  const auto call = [&] {
    rukiFilterLowpassBorder_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 55, 1, 0, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}
RUKCV_WORKLOAD(LowpassBorder_8u_C1R_3x3, 7) { RunFixedMask(state, kLowpass8u, 33, "rocket"); }
RUKCV_WORKLOAD(LowpassBorder_8u_C1R_5x5, 7) { RunFixedMask(state, kLowpass8u, 55, "rocket"); }
RUKCV_WORKLOAD(LaplacianBorder_8u16s_C1R_3x3, 7) { RunFixedMask(state, kLaplacian8u16s, 33, "rocket"); }
RUKCV_WORKLOAD(LaplacianBorder_8u16s_C1R_5x5, 14) { RunFixedMask(state, kLaplacian8u16s, 55, "rocket"); }
RUKCV_WORKLOAD(SobelCrossBorder_8u16s_C1R_3x3, 7) { RunFixedMask(state, kSobelCross8u16s, 33, "rocket"); }
RUKCV_WORKLOAD(SobelCrossBorder_8u16s_C1R_5x5, 14) { RunFixedMask(state, kSobelCross8u16s, 55, "rocket"); }
