// The pipelines as a caller runs them: the row stage into a ring of rows, the column stage from it, in bands of
// about 60 output rows, with replicated top and bottom edges; and the Gaussian filter. Every workload runs on a
// photograph (colour ones on a colour picture) and first checks that garbage in its work buffers changes nothing.
#include <algorithm>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// Streams a height-row image through a ring: rowStage(firstLine, count, rows) filters source lines into the
// given rows, columnStage(rows, firstOutput, count) combines k consecutive rows per output.
template <class Mid, class RowStage, class ColumnStage>
void RunPipeline(int height, int rowElements, int k, RowStage rowStage, ColumnStage columnStage) {
  // Output rows per column-stage call. The ring, the pointer arrays and the loop step all derive
  // from it.
  constexpr int kBand = 60;
  // One band of 60 outputs reads 60 + k - 1 consecutive lines, and the ring holds just that many:
  // 64 for k = 5. This relies on an odd k, where r lines above and r below add up to k - 1. With
  // an even k the row stage would run one line further ahead and overwrite the oldest line the
  // window still needs.
  const int r = k / 2, slots = kBand + k - 1;
  // The ring is static, so after the first call of an instantiation resize finds the room already
  // there and the timed passes do not pay for an allocation. Old contents stay in it, which does
  // no harm because each pass filters a line into its slot before the column stage reads it.
  static std::vector<Mid> storage;
  storage.resize(size_t(slots) * size_t(rowElements));
  const auto slot = [&](int line) { return storage.data() + size_t(((line % slots) + slots) % slots) * rowElements; };
  // Both arrays are large enough for the longest fill: rows takes at most 60 + r entries, in the
  // first band, and window at most 60 + k - 1.
  std::vector<Mid*> rows(size_t(kBand + k));
  std::vector<const Mid*> window(size_t(kBand + k));
  // The first source line not yet filtered. It carries over from band to band, so each line goes
  // through the row stage once per pass although neighbouring windows overlap by k - 1 lines.
  int next = 0;
  for (int y = 0; y < height; y += kBand) {
    const int count = std::min(kBand, height - y);
    // The row stage has to be r lines ahead of the last output of the band, but cannot go past the
    // end of the image.
    const int last = std::min(height, y + count + r);
    const int n = last - next;
    // Each line gets its own pointer because a run of lines can wrap from the last slot to the
    // first and so need not be contiguous in memory.
    for (int i = 0; i < n; ++i) rows[size_t(i)] = slot(next + i);
    // Nothing is left to filter when the band before already reached the bottom. With height 62
    // and k = 5, the first band takes all 62 lines and the band at y = 60 finds n = 0, yet it
    // still has two rows to output.
    if (n > 0) rowStage(next, n, rows.data());
    next = std::max(next, last);
    for (int i = 0; i < count + k - 1; ++i) window[size_t(i)] = slot(std::clamp(y - r + i, 0, height - 1));
    columnStage(window.data(), y, count);
  }
}

// Asks for the work size of the whole frame, although the stages later run on bands of it, so one
// buffer serves every call of a pass. The vector starts zeroed.
std::vector<uint8_t> Bytes(Status(RUK_CALL* size)(RoiSize, int, int*), int k) {
  int bytes = 0;
  size(kFrame, k, &bytes);
  return std::vector<uint8_t>(size_t(bytes));
}

// Both stages over a frame of `elements` per row, after the check with garbage in both work buffers.
template <class Mid, class Dst, class RowStage, class ColumnStage>
void Pipeline(benchmark::State& state, Frame<Dst>& dst, int elements, int k, std::vector<uint8_t>& rowBuffer,
              std::vector<uint8_t>& columnBuffer, RowStage rowStage, ColumnStage columnStage) {
  // One call is one full pass over the frame, both stages together. The stage lambdas hold
  // references to the caller's buffers and frames, which therefore have to outlive the timing
  // loop.
  const auto call = [&] { RunPipeline<Mid>(kHeight, elements, k, rowStage, columnStage); };
  if (!SameWithGarbage(state, {rowBuffer, columnBuffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

// 8u rows into 16s, then 16s columns into Dst, with `channels` interleaved channels.
template <class Dst>
void Pipeline8u(benchmark::State& state, const char* photo, int channels, const std::vector<int16_t>& rowTaps,
                const std::vector<int16_t>& columnTaps, int rowDivisor, int columnDivisor) {
  Frame<uint8_t> src = Photo8u(photo, channels);
  Frame<Dst> dst(kWidth, kHeight, channels);
  // k is taken from the row taps and passed to both stages, so columnTaps must have the same
  // length. c3 shares the int declaration and serves as a flag of 0 or 1.
  const int k = int(rowTaps.size()), c3 = channels == 3;
  auto rowBuffer = Bytes(
      c3 ? rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R : rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R, k);
  auto columnBuffer = Bytes(rukiFilterColumnPipelineGetBufferSize_16s_C1R, k);
  const uint8_t value[3] = {};
  // A ring row holds every interleaved sample, so its length is kWidth * channels, while the
  // regions passed to the stages count pixels and stay kWidth wide.
  Pipeline<int16_t>(
      state, dst, kWidth * channels, k, rowBuffer, columnBuffer,
      [&](int line, int n, int16_t** rows) {
        // The three-channel call takes the border value as a pointer and the one-channel call
        // takes it as a number. Their signatures differ, so a conditional between the two
        // functions, as in the column stage, would not compile. k / 2 places the anchor on the
        // middle tap.
        if (c3)
          rukiFilterRowBorderPipeline_8u16s_C3R(src.row(line), src.step, rows, {kWidth, n}, rowTaps.data(), k, k / 2, 1,
                                                value, rowDivisor, rowBuffer.data());
        else
          rukiFilterRowBorderPipeline_8u16s_C1R(src.row(line), src.step, rows, {kWidth, n}, rowTaps.data(), k, k / 2, 1,
                                                0, rowDivisor, rowBuffer.data());
      },
      [&](const int16_t* const* rows, int y, int n) {
        // Dst changes the type of the output pointer, so that choice is made at compile time. For
        // one Dst the functions for one and three channels share a signature and can be picked
        // with a conditional.
        if constexpr (std::is_same_v<Dst, int16_t>)
          (c3 ? rukiFilterColumnPipeline_16s_C3R : rukiFilterColumnPipeline_16s_C1R)(
              rows, dst.row(y), dst.step, {kWidth, n}, columnTaps.data(), k, columnDivisor, columnBuffer.data());
        else
          (c3 ? rukiFilterColumnPipeline_16s8u_C3R : rukiFilterColumnPipeline_16s8u_C1R)(
              rows, dst.row(y), dst.step, {kWidth, n}, columnTaps.data(), k, columnDivisor, columnBuffer.data());
      });
}

// 16s, 16u or Low_16s rows and columns of the same taps and divisor.
template <class T>
void Pipeline16(benchmark::State& state, Frame<T> src, int channels, const std::vector<T>& taps, int divisor,
                bool low = false) {
  Frame<T> dst(kWidth, kHeight, channels);
  // The same taps serve rows and columns, so one k is right for both stages.
  const int k = int(taps.size()), c3 = channels == 3;
  const T value[3] = {};
  std::vector<uint8_t> rowBuffer, columnBuffer;
  // Only int16_t has the Low family. For uint16_t the low flag is not looked at.
  if constexpr (std::is_same_v<T, int16_t>) {
    // The Low functions have size queries of their own. The choice made here by low and c3 has to
    // match the one in the row stage below.
    rowBuffer = Bytes(low ? (c3 ? rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R
                                : rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R)
                          : (c3 ? rukiFilterRowBorderPipelineGetBufferSize_16s_C3R
                                : rukiFilterRowBorderPipelineGetBufferSize_16s_C1R),
                      k);
    columnBuffer = Bytes(
        low ? rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R : rukiFilterColumnPipelineGetBufferSize_16s_C1R, k);
  } else {
    rowBuffer = Bytes(
        c3 ? rukiFilterRowBorderPipelineGetBufferSize_16u_C3R : rukiFilterRowBorderPipelineGetBufferSize_16u_C1R, k);
    columnBuffer = Bytes(rukiFilterColumnPipelineGetBufferSize_16u_C1R, k);
  }
  Pipeline<T>(
      state, dst, kWidth * channels, k, rowBuffer, columnBuffer,
      [&](int line, int n, T** rows) {
        // The branches must be resolved at compile time, since taps and rows have type T and the
        // 16s functions would not accept uint16_t pointers.
        if constexpr (std::is_same_v<T, int16_t>) {
          if (c3)
            (low ? rukiFilterRowBorderPipeline_Low_16s_C3R : rukiFilterRowBorderPipeline_16s_C3R)(
                src.row(line), src.step, rows, {kWidth, n}, taps.data(), k, k / 2, 1, value, divisor, rowBuffer.data());
          else
            (low ? rukiFilterRowBorderPipeline_Low_16s_C1R : rukiFilterRowBorderPipeline_16s_C1R)(
                src.row(line), src.step, rows, {kWidth, n}, taps.data(), k, k / 2, 1, 0, divisor, rowBuffer.data());
        } else if (c3) {
          rukiFilterRowBorderPipeline_16u_C3R(src.row(line), src.step, rows, {kWidth, n}, taps.data(), k, k / 2, 1,
                                              value, divisor, rowBuffer.data());
        } else {
          rukiFilterRowBorderPipeline_16u_C1R(src.row(line), src.step, rows, {kWidth, n}, taps.data(), k, k / 2, 1, 0,
                                              divisor, rowBuffer.data());
        }
      },
      [&](const T* const* rows, int y, int n) {
        // The column functions take no border value, because the window already supplies the edge
        // rows. All four 16s variants therefore share a signature and one conditional can choose
        // among them.
        if constexpr (std::is_same_v<T, int16_t>)
          (low ? (c3 ? rukiFilterColumnPipeline_Low_16s_C3R : rukiFilterColumnPipeline_Low_16s_C1R)
               : (c3 ? rukiFilterColumnPipeline_16s_C3R : rukiFilterColumnPipeline_16s_C1R))(
              rows, dst.row(y), dst.step, {kWidth, n}, taps.data(), k, divisor, columnBuffer.data());
        else
          (c3 ? rukiFilterColumnPipeline_16u_C3R : rukiFilterColumnPipeline_16u_C1R)(
              rows, dst.row(y), dst.step, {kWidth, n}, taps.data(), k, divisor, columnBuffer.data());
      });
}

// A 16s frame of the photograph's range: its 8-bit values times 64, less 8000.
Frame<int16_t> Photo16s(const char* photo, int channels) {
  Frame<uint8_t> base = Photo8u(photo, channels);
  Frame<int16_t> src(kWidth, kHeight, channels);
  // The samples get both signs and stay well inside int16_t: 0 becomes -8000, 125 becomes 0 and
  // 255 becomes 8320.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth * channels; ++x) src.row(y)[x] = int16_t(base.row(y)[x] * 64 - 8000);
  return src;
}

void Pipeline32f(benchmark::State& state, const char* photo, int channels, int k) {
  Frame<float> src = Photo32f(photo, channels), dst(kWidth, kHeight, channels);
  // Equal taps of 1/k add up to about 1, so the mean level is kept without a divisor, which the
  // 32f functions do not take.
  std::vector<float> taps(size_t(k), 1.0f / float(k));
  const int c3 = channels == 3;
  const float value[3] = {};
  auto rowBuffer = Bytes(
      c3 ? rukiFilterRowBorderPipelineGetBufferSize_32f_C3R : rukiFilterRowBorderPipelineGetBufferSize_32f_C1R, k);
  auto columnBuffer = Bytes(rukiFilterColumnPipelineGetBufferSize_32f_C1R, k);
  Pipeline<float>(
      state, dst, kWidth * channels, k, rowBuffer, columnBuffer,
      [&](int line, int n, float** rows) {
        if (c3)
          rukiFilterRowBorderPipeline_32f_C3R(src.row(line), src.step, rows, {kWidth, n}, taps.data(), k, k / 2, 1,
                                              value, rowBuffer.data());
        else
          rukiFilterRowBorderPipeline_32f_C1R(src.row(line), src.step, rows, {kWidth, n}, taps.data(), k, k / 2, 1, 0,
                                              rowBuffer.data());
      },
      [&](const float* const* rows, int y, int n) {
        (c3 ? rukiFilterColumnPipeline_32f_C3R : rukiFilterColumnPipeline_32f_C1R)(
            rows, dst.row(y), dst.step, {kWidth, n}, taps.data(), k, columnBuffer.data());
      });
}

// Loads a photograph as T, with the 16s case built by Photo16s above. Any type not named falls
// through to the float loader.
template <class T>
Frame<T> PhotoOf(const char* photo, int channels) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return Photo8u(photo, channels);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return Photo16u(photo, channels);
  else if constexpr (std::is_same_v<T, int16_t>)
    return Photo16s(photo, channels);
  else
    return Photo32f(photo, channels);
}

// The element code that goes with T. Gaussian sizes and initialises its spec with it, while
// GaussianCall picks the function from T itself, so the two mappings have to agree.
template <class T>
constexpr int TypeCode() {
  if constexpr (std::is_same_v<T, uint8_t>)
    return ElementType8u;
  else if constexpr (std::is_same_v<T, uint16_t>)
    return ElementType16u;
  else if constexpr (std::is_same_v<T, int16_t>)
    return ElementType16s;
  else
    return ElementType32f;
}

// Picks the export for T at compile time and for the channel count at run time. Any count other
// than 1 goes to the three-channel function. Each conditional chooses between whole calls, not
// functions, because the border value is a number in one and a pointer in the other.
template <class T>
Status GaussianCall(int channels, const Frame<T>& src, Frame<T>& dst, const GaussianKernelSpec* spec, uint8_t* buffer) {
  const T value[3] = {};
  if constexpr (std::is_same_v<T, uint8_t>)
    return channels == 1
               ? rukiFilterGaussianBorder_8u_C1R(src.row(0), src.step, dst.data(), dst.step, kFrame, 0, spec, buffer)
               : rukiFilterGaussianBorder_8u_C3R(src.row(0), src.step, dst.data(), dst.step, kFrame, value, spec,
                                                 buffer);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return channels == 1
               ? rukiFilterGaussianBorder_16u_C1R(src.row(0), src.step, dst.data(), dst.step, kFrame, 0, spec, buffer)
               : rukiFilterGaussianBorder_16u_C3R(src.row(0), src.step, dst.data(), dst.step, kFrame, value, spec,
                                                  buffer);
  else if constexpr (std::is_same_v<T, int16_t>)
    return channels == 1
               ? rukiFilterGaussianBorder_16s_C1R(src.row(0), src.step, dst.data(), dst.step, kFrame, 0, spec, buffer)
               : rukiFilterGaussianBorder_16s_C3R(src.row(0), src.step, dst.data(), dst.step, kFrame, value, spec,
                                                  buffer);
  else
    return channels == 1
               ? rukiFilterGaussianBorder_32f_C1R(src.row(0), src.step, dst.data(), dst.step, kFrame, 0, spec, buffer)
               : rukiFilterGaussianBorder_32f_C3R(src.row(0), src.step, dst.data(), dst.step, kFrame, value, spec,
                                                  buffer);
}

template <class T>
void Gaussian(benchmark::State& state, const char* photo, int channels, unsigned k) {
  const Frame<T> src = PhotoOf<T>(photo, channels);
  Frame<T> dst(kWidth, kHeight, channels);
  int specSize = 0, bytes = 0;
  // One query gives two sizes: the spec, which init fills and the filter then reads, and the work
  // buffer.
  rukiFilterGaussianGetBufferSize(kFrame, k, TypeCode<T>(), channels, &specSize, &bytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(bytes));
  // s points into the bytes of spec, so that vector must neither be resized nor go out of scope
  // while s is in use.
  auto* s = reinterpret_cast<GaussianKernelSpec*>(spec.data());
  // Init gets the same frame, kernel size, type and channel count as the size query. It runs once,
  // outside the timing. The work buffer is filled with garbage after it, so the filter may rely
  // only on what init left in the spec.
  rukiFilterGaussianInit(kFrame, k, 1.5f, 1, TypeCode<T>(), channels, s, buffer.data());
  const auto call = [&] { GaussianCall<T>(channels, src, dst, s, buffer.data()); };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

}  // namespace

// The rows of the filter-engine goals.
RUKCV_WORKLOAD(Pipeline_8u16s_16s_Sobel3, 7) { Pipeline8u<int16_t>(state, "rocket", 1, {-1, 0, 1}, {1, 2, 1}, 1, 1); }
// The taps add up to 16, so 255 grows to at most 4080 in the undivided row stage and fits 16 bits.
// The column stage removes both gains at once: 16 * 16 = 256.
RUKCV_WORKLOAD(Pipeline_8u16s_16s8u_Binomial5, 13) {
  Pipeline8u<uint8_t>(state, "rocket", 1, {1, 4, 6, 4, 1}, {1, 4, 6, 4, 1}, 1, 256);
}
// The taps add up to 64. A row result reaches at most 255 * 64 = 16320, and 64 * 64 gives the
// column divisor 4096.
RUKCV_WORKLOAD(Pipeline_8u16s_16s8u_C3_Binomial7, 60) {
  Pipeline8u<uint8_t>(state, "rocket", 3, {2, 7, 14, 18, 14, 7, 2}, {2, 7, 14, 18, 14, 7, 2}, 1, 4096);
}
// The taps add up to 25 and both stages divide by it, so a flat area keeps its value after each
// stage.
RUKCV_WORKLOAD(Pipeline_16s_Divisor25, 18) {
  Pipeline16<int16_t>(state, Photo16s("rocket", 1), 1, {2, 6, 9, 6, 2}, 25);
}
// The taps add up to 64, which each stage divides out again.
RUKCV_WORKLOAD(Pipeline_16u_Binomial7, 60) {
  Pipeline16<uint16_t>(state, Photo16u("rocket"), 1, {1, 6, 15, 20, 15, 6, 1}, 64);
}
RUKCV_WORKLOAD(Pipeline_32f_5, 45) { Pipeline32f(state, "rocket", 1, 5); }
RUKCV_WORKLOAD(Pipeline_32f_11, 110) { Pipeline32f(state, "rocket", 1, 11); }
RUKCV_WORKLOAD(GaussianBorder_8u_C1R_5, 14) { Gaussian<uint8_t>(state, "rocket", 1, 5); }
RUKCV_WORKLOAD(GaussianBorder_8u_C3R_11, 100) { Gaussian<uint8_t>(state, "rocket", 3, 11); }
RUKCV_WORKLOAD(GaussianBorder_16u_C1R_5, 60) { Gaussian<uint16_t>(state, "rocket", 1, 5); }
RUKCV_WORKLOAD(GaussianBorder_32f_C1R_5, 55) { Gaussian<float>(state, "rocket", 1, 5); }

// Their siblings: other photographs, element families, channel counts and kernel sizes, each with the goal of
// its row scaled by its bytes.
RUKCV_WORKLOAD(Pipeline_8u16s_16s8u_C3_Binomial5, 39) {
  Pipeline8u<uint8_t>(state, "retina", 3, {1, 4, 6, 4, 1}, {1, 4, 6, 4, 1}, 1, 256);
}
// These taps add up to 1024, so an undivided row sum could reach 261120, too much for 16 bits. The
// row divisor 16 brings it down to 16320, and the column stage divides by the rest: 1024 * 1024 /
// 16 = 1 << 16.
RUKCV_WORKLOAD(Pipeline_8u16s_16s8u_Binomial11, 30) {
  Pipeline8u<uint8_t>(state, "brick", 1, {1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1},
                      {1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1}, 16, 1 << 16);
}
RUKCV_WORKLOAD(Pipeline_16s_C3_Divisor25, 54) {
  Pipeline16<int16_t>(state, Photo16s("hubble", 3), 3, {2, 6, 9, 6, 2}, 25);
}
// The last argument selects the Low_16s functions. Taps and divisor are those of the plain 16s
// workload.
RUKCV_WORKLOAD(Pipeline_Low_16s_Divisor25, 18) {
  Pipeline16<int16_t>(state, Photo16s("clock", 1), 1, {2, 6, 9, 6, 2}, 25, true);
}
RUKCV_WORKLOAD(Pipeline_16u_C3_Binomial7, 180) {
  Pipeline16<uint16_t>(state, Photo16u("retina", 3), 3, {1, 6, 15, 20, 15, 6, 1}, 64);
}
RUKCV_WORKLOAD(Pipeline_32f_C3_5, 135) { Pipeline32f(state, "hubble", 3, 5); }
RUKCV_WORKLOAD(Pipeline_32f_7, 70) { Pipeline32f(state, "brick", 1, 7); }
RUKCV_WORKLOAD(GaussianBorder_8u_C1R_3, 14) { Gaussian<uint8_t>(state, "clock", 1, 3); }
RUKCV_WORKLOAD(GaussianBorder_8u_C1R_11, 30) { Gaussian<uint8_t>(state, "brick", 1, 11); }
RUKCV_WORKLOAD(GaussianBorder_8u_C3R_5, 42) { Gaussian<uint8_t>(state, "retina", 3, 5); }
RUKCV_WORKLOAD(GaussianBorder_16s_C1R_5, 60) { Gaussian<int16_t>(state, "rocket", 1, 5); }
RUKCV_WORKLOAD(GaussianBorder_16s_C3R_5, 180) { Gaussian<int16_t>(state, "hubble", 3, 5); }
RUKCV_WORKLOAD(GaussianBorder_16u_C3R_5, 180) { Gaussian<uint16_t>(state, "retina", 3, 5); }
RUKCV_WORKLOAD(GaussianBorder_32f_C3R_5, 165) { Gaussian<float>(state, "hubble", 3, 5); }
RUKCV_WORKLOAD(GaussianBorder_32f_C1R_11, 110) { Gaussian<float>(state, "brick", 1, 11); }
