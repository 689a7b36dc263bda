// Filters under hostile arguments: the row and column pipelines, Sobel kernels, the Gaussian filter and the
// fixed 3x3 and 5x5 filters, each with its size and Init functions.
//
// Rows that a pipeline takes by pointer each have a block of their own; images hold their region and the memory
// border that their border word promises. A working call runs twice with different garbage in its work buffer.
#include <memory>
#include <type_traits>

#include "plane.h"

using rukf::Block;
using rukf::Input;
using rukf::Margins;
using rukf::Plane;

namespace {

// The work one call may do, in element-taps, so that a call under the sanitizers (where a tap of the general
// kernel lengths can take 100 ns) ends well within a second.
constexpr int64_t kWork = int64_t(1) << 21;

// Whether `elements` of `taps` each exceed the work one call may do.
bool TooMuch(int64_t elements, int64_t taps) { return elements > kWork / std::max<int64_t>(taps, 1); }

// A kernel length: mostly short, sometimes long, sometimes one that must be refused or overflow a size.
int KernelSize(Input& in) {
  // Five of the sixteen byte values pick a special range and the other eleven give 1 to 9, so most
  // calls get past the length checks and reach the filter itself.
  switch (in.Byte() % 16) {
    case 0:
      return -in.Int(0, 2);
    case 1:
      // Lengths this close to the top of int make sums such as height + k - 1 leave the int range,
      // which is why callers widen to int64_t before they add or multiply.
      return std::numeric_limits<int>::max() - in.Int(0, 2);
    case 2:
      return in.Int(10, 64);
    case 3:
      return in.Int(65, 400);
    case 4:
      return in.Flag() ? 3 : 5;
    default:
      return in.Int(1, 9);
  }
}

// An anchor inside a kernel of `k` taps, or sometimes outside it.
int Anchor(Input& in, int k) {
  switch (in.Byte() % 16) {
    case 0:
      return in.AnyInt();
    case 1:
      // These are the nearest values outside on each side: for k = 5 the valid anchors are 0 to 4,
      // and this gives -1 or 5.
      return in.Flag() ? -1 : k;
    default:
      // The max keeps the range from turning inside out when k is 0 or negative. The anchor is
      // then 0, which still fails the test anchor < k in FuzzRow.
      return in.Int(0, std::max(k - 1, 0));
  }
}

// A divisor: mostly small and positive, sometimes 0, negative or extreme.
int Divisor(Input& in) {
  switch (in.Byte() % 8) {
    case 0:
      return in.AnyInt();
    case 1:
      return -in.Int(0, 300);
    default:
      return in.Int(1, 300);
  }
}

// A kernel of `k` taps, or none when `k` is below 1 or too long to give: small integers or floats, sometimes
// extremes.
template <class T>
struct Kernel {
  // A length that cannot be given makes an empty block, and callers read a null data() as "no
  // kernel". The second argument is zero or one element, so the taps do not always start at the
  // same place in their block.
  Kernel(Input& in, int k) : block(k > 0 && k <= 4096 ? int64_t(k) * sizeof(T) : 0, sizeof(T) * (in.Byte() % 2)) {
    auto* taps = reinterpret_cast<T*>(block.data());
    // Drawn once for the whole kernel, so the first 16 taps are either all extreme or all small.
    // For k = 20, taps 16 to 19 copy taps 0 to 3, which the rising loop has already written.
    // Unsigned taps start at 0 because a negative number would wrap to a huge one.
    const bool wild = in.Rarely(8);
    // The first taps come from the input, the rest repeat them.
    for (int64_t j = 0; j < int64_t(block.size() / sizeof(T)); ++j)
      taps[j] = j >= 16 ? taps[j % 16] : wild ? rukf::Any<T>(in) : T(in.Int(std::is_signed_v<T> ? -8 : 0, 8));
  }
  const T* data() const { return reinterpret_cast<const T*>(block.data()); }
  Block block;
};

// Rows held by pointers, each in its own block of `rowBytes`; sometimes one pointer is null. None when they would
// take too much memory.
template <class T>
struct Rows {
  Rows(Input& in, int64_t count, int64_t rowBytes) {
    // The count is limited before the product is formed, so the multiplication cannot overflow
    // int64_t: 4096 rows of the widest int width, with three floats a pixel, come to about 10^14
    // bytes. A row of no bytes counts as one.
    if (count < 1 || count > 4096 || count * std::max<int64_t>(rowBytes, 1) > rukf::kMaxBlock) return;
    // An early return leaves this false and both vectors empty, and the callers then pass a null
    // row array in place of pointers.
    given = true;
    pointers.resize(size_t(count));
    const rukf::Pattern pattern(in);
    const int lead = in.Byte();
    for (int64_t i = 0; i < count; ++i) {
      // Successive rows start one element further on, modulo 16 bytes, so one call meets rows of
      // differing alignment. With int16_t and a lead of 7, row 0 gets 14 bytes and row 1 gets 0.
      blocks.push_back(std::make_unique<Block>(rowBytes, int(sizeof(T)) * ((lead + i) % (16 / sizeof(T)))));
      Block& b = *blocks.back();
      pattern.Fill(b, uint32_t(i));
      pointers[size_t(i)] = reinterpret_cast<T*>(b.data());
    }
    // Only the pointer goes: the block stays in `blocks`, so Outputs still lists it, and `given`
    // stays true, so the callers go on to make the call with the null row in place.
    if (in.Rarely(32)) pointers[size_t(in.Int(0, int(count) - 1))] = nullptr;
  }
  // The pointers are borrowed. They hold as long as this Rows lives, since each Block sits in its
  // own allocation and does not move when the vector grows.
  std::vector<Block*> Outputs() const {
    std::vector<Block*> out;
    for (const auto& b : blocks) out.push_back(b.get());
    return out;
  }
  bool given = false;
  std::vector<std::unique_ptr<Block>> blocks;
  std::vector<T*> pointers;
};

// The sides that a filter reads from memory: kind 6 all, kinds 0 and 1 those of the flags.
Margins Reach(int word, int before, int after) {
  // The same pair serves both axes, as the square filters need. FuzzRow takes only the left and
  // right sides from the result.
  return rukf::MemoryMargins(word, Margins{before, after, before, after});
}

// ---- Row pipelines ------------------------------------------------------------------------------------------

using PipelineSizeFn = Status(RUK_CALL*)(RoiSize, int, int*);

// The function pair under test. A single-channel filter takes its border constant by value, a
// three-channel one takes a pointer to three values, and the float filters have no divisor
// parameter, so the template arguments choose the exact signature.
template <class Src, class Dst, class Tap, int Channels, bool Divides>
struct RowCalls {
  using Value = std::conditional_t<Channels == 1, Src, const Src*>;
  using WithDivisor = Status(RUK_CALL*)(const Src*, int, Dst**, RoiSize, const Tap*, int, int, int, Value, int,
                                        uint8_t*);
  using WithoutDivisor = Status(RUK_CALL*)(const Src*, int, Dst**, RoiSize, const Tap*, int, int, int, Value, uint8_t*);
  // This type is the same for all element types and channel counts, so the compiler will not
  // notice a size function paired with the wrong filter. Check the names by hand when adding a
  // case.
  PipelineSizeFn size;
  std::conditional_t<Divides, WithDivisor, WithoutDivisor> filter;
};

// Draws all arguments, asks the size function for the buffer size, builds the memory the arguments
// promise, then makes the call through Run. The order of the draws decides what a given input
// means, so moving one changes how stored inputs replay.
template <class Src, class Dst, class Tap, int Channels, bool Divides>
void FuzzRow(Input& in, const RowCalls<Src, Dst, Tap, Channels, Divides>& calls) {
  const RoiSize roi{in.Side(), in.Side()};
  const int k = KernelSize(in);
  // A negative result means there is no usable size. The call is still made then, as the filter
  // has to cope with the same bad arguments.
  const int64_t bytes = rukf::ReportedSize([&](int* s) { return calls.size(roi, k, s); });
  const int anchor = Anchor(in, k);
  const int word = rukf::AnyBorder(in);
  const bool anchored = anchor >= 0 && anchor < k;
  // The anchor splits the other k - 1 taps: k = 5 with anchor 1 reads one pixel to the left and
  // three to the right. An anchor outside the kernel would give a negative reach, so it gets no
  // margins.
  const Margins m = anchored ? Reach(word, anchor, k - 1 - anchor) : Margins{};
  Plane src(in, roi.width, roi.height, Channels, sizeof(Src), Margins{m.left, m.right, 0, 0});
  rukf::Sprinkle<Src>(in, src.block);
  // One block per destination row, sized to exactly the bytes the region covers. Widening before
  // the product keeps a huge width from overflowing int.
  Rows<Dst> dst(in, roi.height, int64_t(roi.width) * Channels * int64_t(sizeof(Dst)));
  const Kernel<Tap> kernel(in, k);
  const int divisor = Divisor(in);
  // The border constant has a block of just its own size, so a three-channel filter that reads a
  // fourth value steps past its end.
  Block values(sizeof(Src) * Channels, int(sizeof(Src)) * (in.Byte() % 2));
  in.Fill(values.data(), values.size());
  const bool nullValues = in.Rarely(32);
  // The call must refuse whatever it was not given.
  const bool given = src.fits && dst.given && kernel.block.data() != nullptr && bytes >= 0;
  // Good arguments whose memory could not be given end here, since no honest call can be made with
  // them. Arguments that are bad in themselves go on: a height of 0 yields no rows, and the filter
  // is called with a null row array.
  if (!given && bytes >= 0 && roi.width > 0 && roi.height > 0 && k > 0) return;
  // With 400 taps the limit is 2097152 / 400 = 5242 elements, or 1747 pixels of three channels.
  if (given && TooMuch(int64_t(roi.width) * roi.height * Channels, k)) return;
  Dst** rows = dst.given ? dst.pointers.data() : nullptr;
  // Nothing is drawn from the input inside the lambda, so both passes get the same arguments and
  // differ only in what the work buffer holds.
  rukf::Run(in, bytes, {&src}, {}, dst.Outputs(), [&](uint8_t* buffer) {
    // The single value is copied out of its block, while three channels pass the block's address
    // or null. A null constant is thus possible only for three channels.
    const auto value = [&] {
      if constexpr (Channels == 1) {
        Src v;
        std::memcpy(&v, values.data(), sizeof v);
        return v;
      } else {
        return nullValues ? nullptr : reinterpret_cast<const Src*>(values.data());
      }
    }();
    if constexpr (Divides)
      return calls.filter(src.at<Src>(), src.step, rows, roi, kernel.data(), k, anchor, word, value, divisor, buffer);
    else
      return calls.filter(src.at<Src>(), src.step, rows, roi, kernel.data(), k, anchor, word, value, buffer);
  });
}

}  // namespace

RUKCV_FUZZ_FAMILY(FilterRowPipeline) {
  // The cases named Low reuse the types of the plain 16s cases and differ only in the functions
  // called.
  switch (in.Byte() % 10) {
    case 0:
      return FuzzRow<int16_t, int16_t, int16_t, 1, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_16s_C1R, rukiFilterRowBorderPipeline_16s_C1R});
    case 1:
      return FuzzRow<int16_t, int16_t, int16_t, 3, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_16s_C3R, rukiFilterRowBorderPipeline_16s_C3R});
    case 2:
      return FuzzRow<uint16_t, uint16_t, uint16_t, 1, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_16u_C1R, rukiFilterRowBorderPipeline_16u_C1R});
    case 3:
      return FuzzRow<uint16_t, uint16_t, uint16_t, 3, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_16u_C3R, rukiFilterRowBorderPipeline_16u_C3R});
    // With Divides false, FuzzRow still draws a divisor but does not pass it on.
    case 4:
      return FuzzRow<float, float, float, 1, false>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_32f_C1R, rukiFilterRowBorderPipeline_32f_C1R});
    case 5:
      return FuzzRow<float, float, float, 3, false>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_32f_C3R, rukiFilterRowBorderPipeline_32f_C3R});
    // Source and destination types differ here, so a destination row takes twice the bytes of the
    // source pixels it comes from.
    case 6:
      return FuzzRow<uint8_t, int16_t, int16_t, 1, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R, rukiFilterRowBorderPipeline_8u16s_C1R});
    case 7:
      return FuzzRow<uint8_t, int16_t, int16_t, 3, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R, rukiFilterRowBorderPipeline_8u16s_C3R});
    case 8:
      return FuzzRow<int16_t, int16_t, int16_t, 1, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R, rukiFilterRowBorderPipeline_Low_16s_C1R});
    default:
      return FuzzRow<int16_t, int16_t, int16_t, 3, true>(
          in, {rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R, rukiFilterRowBorderPipeline_Low_16s_C3R});
  }
}

namespace {

// ---- Column pipelines ---------------------------------------------------------------------------------------

template <class Src, class Dst, class Tap, bool Divides>
struct ColumnCalls {
  using WithDivisor = Status(RUK_CALL*)(const Src* const*, Dst*, int, RoiSize, const Tap*, int, int, uint8_t*);
  using WithoutDivisor = Status(RUK_CALL*)(const Src* const*, Dst*, int, RoiSize, const Tap*, int, uint8_t*);
  // Channel count does not change these signatures, as there is no border constant, so it is a
  // run-time argument of FuzzColumn and not a template one.
  PipelineSizeFn size;
  std::conditional_t<Divides, WithDivisor, WithoutDivisor> filter;
};

// Like FuzzRow with the roles swapped: the source comes as row pointers and the destination is an
// image. There is no anchor or border word, because the caller supplies the rows beyond the region
// itself.
template <class Src, class Dst, class Tap, bool Divides>
void FuzzColumn(Input& in, int channels, const ColumnCalls<Src, Dst, Tap, Divides>& calls) {
  const RoiSize roi{in.Side(), in.Side()};
  const int k = KernelSize(in);
  const int64_t bytes = rukf::ReportedSize([&](int* s) { return calls.size(roi, k, s); });
  // Filtering `height` rows with k taps reads k - 1 more rows than it writes: 10 rows with 5 taps
  // need 14 pointers. The sum is made in int64_t since k may be near the int maximum, and Rows
  // gives nothing for a count below 1 or above 4096.
  const int64_t rowCount = int64_t(roi.height) + k - 1;
  const Rows<Src> src(in, rowCount, int64_t(roi.width) * channels * int64_t(sizeof(Src)));
  Plane dst(in, roi.width, roi.height, channels, sizeof(Dst));
  const Kernel<Tap> kernel(in, k);
  const int divisor = Divisor(in);
  const bool given = src.given && dst.fits && kernel.block.data() != nullptr && bytes >= 0;
  if (!given && bytes >= 0 && roi.width > 0 && roi.height > 0 && k > 0) return;
  if (given && TooMuch(int64_t(roi.width) * roi.height * channels, k)) return;
  // One of these pointers may be null even when the array is given.
  const Src* const* rows = src.given ? src.pointers.data() : nullptr;
  rukf::Run(in, bytes, {}, {&dst}, {}, [&](uint8_t* buffer) {
    if constexpr (Divides)
      return calls.filter(rows, dst.at<Dst>(), dst.step, roi, kernel.data(), k, divisor, buffer);
    else
      return calls.filter(rows, dst.at<Dst>(), dst.step, roi, kernel.data(), k, buffer);
  });
}

}  // namespace

RUKCV_FUZZ_FAMILY(FilterColumnPipeline) {
  const bool c3 = in.Flag();
  // The flag behind this also picks the functions in each case below, and the two must agree: a
  // C3R function with room for one channel would run past its rows.
  const int channels = c3 ? 3 : 1;
  switch (in.Byte() % 6) {
    case 0:
      return FuzzColumn<int16_t, int8_t, int16_t, true>(
          in, channels,
          {c3 ? rukiFilterColumnPipelineGetBufferSize_16s8s_C3R : rukiFilterColumnPipelineGetBufferSize_16s8s_C1R,
           c3 ? rukiFilterColumnPipeline_16s8s_C3R : rukiFilterColumnPipeline_16s8s_C1R});
    case 1:
      return FuzzColumn<int16_t, uint8_t, int16_t, true>(
          in, channels,
          {c3 ? rukiFilterColumnPipelineGetBufferSize_16s8u_C3R : rukiFilterColumnPipelineGetBufferSize_16s8u_C1R,
           c3 ? rukiFilterColumnPipeline_16s8u_C3R : rukiFilterColumnPipeline_16s8u_C1R});
    case 2:
      return FuzzColumn<int16_t, int16_t, int16_t, true>(
          in, channels,
          {c3 ? rukiFilterColumnPipelineGetBufferSize_16s_C3R : rukiFilterColumnPipelineGetBufferSize_16s_C1R,
           c3 ? rukiFilterColumnPipeline_16s_C3R : rukiFilterColumnPipeline_16s_C1R});
    case 3:
      return FuzzColumn<uint16_t, uint16_t, uint16_t, true>(
          in, channels,
          {c3 ? rukiFilterColumnPipelineGetBufferSize_16u_C3R : rukiFilterColumnPipelineGetBufferSize_16u_C1R,
           c3 ? rukiFilterColumnPipeline_16u_C3R : rukiFilterColumnPipeline_16u_C1R});
    case 4:
      return FuzzColumn<float, float, float, false>(
          in, channels,
          {c3 ? rukiFilterColumnPipelineGetBufferSize_32f_C3R : rukiFilterColumnPipelineGetBufferSize_32f_C1R,
           c3 ? rukiFilterColumnPipeline_32f_C3R : rukiFilterColumnPipeline_32f_C1R});
    default:
      return FuzzColumn<int16_t, int16_t, int16_t, true>(
          in, channels,
          {c3 ? rukiFilterColumnPipelineGetBufferSize_Low_16s_C3R : rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R,
           c3 ? rukiFilterColumnPipeline_Low_16s_C3R : rukiFilterColumnPipeline_Low_16s_C1R});
  }
}

RUKCV_FUZZ_FAMILY(GenSobelKernel) {
  const int k = in.Rarely(8) ? in.AnyInt() : KernelSize(in);
  // The range takes in one bad order at each end: for k = 5 it is -1 to 5, of which 0 to 4 are
  // valid. The clamp keeps the upper bound at 0 or more for a negative k, and moderate for a huge
  // one.
  const int order = in.Rarely(8) ? in.AnyInt() : in.Int(-1, std::clamp(k, 0, 1 << 20));
  const int sign = in.AnyInt();
  const bool wide = in.Flag();
  // The harness's own statement of the rule, checked against the call's status at the end. The
  // sign is left out, so any sign must be accepted.
  const bool valid = k >= 1 && k % 2 == 1 && order >= 0 && order < k;
  if (valid && k > 4096) return;
  // A valid kernel gets exactly its own size, such as 20 bytes for five floats. An invalid one is
  // to be refused, so a small block is enough.
  Block dst(valid ? int64_t(k) * (wide ? 4 : 2) : 16, in.Byte() % 2 * (wide ? 4 : 2));
  rukf::Pattern(in).Fill(dst);
  const bool nullDst = in.Rarely(32);
  const Status status = rukf::Refusal(
      [&] {
        if (wide)
          return rukiGenSobelKernel_32f(nullDst ? nullptr : reinterpret_cast<float*>(dst.data()), k, order, sign);
        return rukiGenSobelKernel_16s(nullDst ? nullptr : reinterpret_cast<int16_t*>(dst.data()), k, order, sign);
      },
      {&dst});
  // Works both ways: accepting k = 4 is reported, and so is refusing k = 3 with order 2.
  if ((status >= 0) != (valid && !nullDst)) rukf::Fault("a Sobel kernel's arguments were judged wrongly");
}

namespace {

// ---- Gaussian filter ----------------------------------------------------------------------------------------

template <class T>
struct GaussianCalls {
  // Neither signature has a kernel length or border word, because Init has put both into the spec.
  Status(RUK_CALL* c1)(const T*, int, T*, int, RoiSize, T, const GaussianKernelSpec*, uint8_t*);
  Status(RUK_CALL* c3)(const T*, int, T*, int, RoiSize, const T*, const GaussianKernelSpec*, uint8_t*);
};

// FuzzGaussianCall deduces its element type from the table it is given, so each table must match
// the type code that selects it.
constexpr GaussianCalls<uint8_t> kGaussian8u{rukiFilterGaussianBorder_8u_C1R, rukiFilterGaussianBorder_8u_C3R};
constexpr GaussianCalls<int16_t> kGaussian16s{rukiFilterGaussianBorder_16s_C1R, rukiFilterGaussianBorder_16s_C3R};
constexpr GaussianCalls<uint16_t> kGaussian16u{rukiFilterGaussianBorder_16u_C1R, rukiFilterGaussianBorder_16u_C3R};
constexpr GaussianCalls<float> kGaussian32f{rukiFilterGaussianBorder_32f_C1R, rukiFilterGaussianBorder_32f_C3R};

// The region of a working call: Init's, or narrower, wider or lower.
RoiSize CallRegion(Input& in, RoiSize init) {
  switch (in.Byte() % 8) {
    case 0:
      return {in.Side(), in.Side()};
    case 1:
      // Adding in int64_t and capping at the int maximum avoids overflow when Init's width is
      // already extreme.
      return {int(std::min<int64_t>(int64_t(init.width) + in.Int(1, 3), std::numeric_limits<int>::max())), init.height};
    case 2:
      return {in.Int(1, std::max(1, init.width)), in.Int(1, std::max(1, init.height))};
    case 3:
      // For an Init height of 1 or 2 this can come out taller than Init's region, and the caller
      // then sizes a new buffer.
      return {init.width, in.Int(1, 3)};
    default:
      return init;
  }
}

// Whatever is not one of the three integer types counts as 32f, so a further element type needs
// its own branch.
template <class T>
constexpr int TypeOf() {
  if constexpr (std::is_same_v<T, uint8_t>)
    return ElementType8u;
  else if constexpr (std::is_same_v<T, int16_t>)
    return ElementType16s;
  else if constexpr (std::is_same_v<T, uint16_t>)
    return ElementType16u;
  else
    return ElementType32f;
}

// Filters one region with specs that Init has already accepted. `bufferBytes` is a copy and is
// replaced when the region outgrows Init's.
template <class T>
void FuzzGaussianCall(Input& in, const GaussianCalls<T>& calls, int channels, uint32_t k, int word, RoiSize init,
                      Block (&specs)[2], int64_t bufferBytes) {
  const RoiSize roi = CallRegion(in, init);
  // A region wider or taller than Init's takes a buffer sized for itself, as the contract asks; none when its size
  // is refused.
  if (roi.width > init.width || roi.height > init.height) {
    int specSize = 0, size = 0;
    // Only the buffer size is taken from this query: the spec stays the one laid out for Init's
    // region. For Init at 20x10 and a call at 23x10, the buffer is sized for 23x10.
    bufferBytes = rukiFilterGaussianGetBufferSize(roi, k, TypeOf<T>(), channels, &specSize, &size) < 0 ? -1 : size;
  }
  // Five taps reach two pixels to each side, both across and down.
  const int r = int(k / 2);
  Plane src(in, roi.width, roi.height, channels, sizeof(T), Reach(word, r, r));
  rukf::Sprinkle<T>(in, src.block);
  const bool inPlace = in.Rarely(4);
  // In place, this image is made empty and `out` below refers to the source, so the call gets the
  // same pointer and step twice.
  Plane dst(in, inPlace ? 0 : roi.width, inPlace ? 0 : roi.height, channels, sizeof(T));
  Block values(int64_t(sizeof(T)) * channels, int(sizeof(T)) * (in.Byte() % 2));
  in.Fill(values.data(), values.size());
  const bool nullValues = in.Rarely(16);
  // A source that could not be given ends the run only if a buffer size was accepted. With a
  // refused size the call is still made.
  if (!src.fits && roi.width > 0 && roi.height > 0 && bufferBytes >= 0) return;
  // The row pass filters height + k - 1 rows (those beyond the region too), the column pass height rows, each
  // element with k taps.
  if (TooMuch(int64_t(std::max(roi.width, 0)) * (2 * int64_t(std::max(roi.height, 0)) + k), int64_t(k) * channels))
    return;
  Plane& out = inPlace ? src : dst;
  const std::vector<uint8_t> laidOut[2] = {specs[0].Snapshot(), specs[1].Snapshot()};
  // The first pass uses one spec and the second the other. Their garbage differed before Init, so
  // a filter that leaned on a byte Init left unset would read different values in the two passes.
  int pass = 0;
  rukf::Run(in, bufferBytes, rukf::Sources(inPlace, src), {&out}, {}, [&](uint8_t* buffer) {
    const auto* spec = reinterpret_cast<const GaussianKernelSpec*>(specs[pass++ % 2].data());
    T* d = out.at<T>();
    if (channels == 1) {
      T v;
      std::memcpy(&v, values.data(), sizeof v);
      return calls.c1(src.at<T>(), src.step, d, out.step, roi, v, spec, buffer);
    }
    return calls.c3(src.at<T>(), src.step, d, out.step, roi,
                    nullValues ? nullptr : reinterpret_cast<const T*>(values.data()), spec, buffer);
  });
  // The spec serves calls at once: a call only reads it.
  if (!specs[0].Unchanged(laidOut[0]) || !specs[1].Unchanged(laidOut[1])) rukf::Fault("a call wrote its spec");
}

}  // namespace

RUKCV_FUZZ_FAMILY(Gaussian) {
  const RoiSize init{in.Side(), in.Side()};
  // The cast turns negative lengths into huge ones, for example -1 into 4294967295, so the
  // unsigned parameter still gets lengths to refuse.
  const uint32_t k = in.Rarely(8) ? uint32_t(in.Word()) : uint32_t(KernelSize(in));
  static constexpr int kTypes[] = {ElementType8u, ElementType16u, ElementType16s, ElementType32f};
  const int type = in.Rarely(16) ? in.AnyInt() : kTypes[in.Byte() % 4];
  const int channels = in.Rarely(16) ? in.AnyInt() : in.Flag() ? 3 : 1;
  // Usually a quarter step between 0.25 and 10, otherwise whatever float the input yields.
  const float sigma = in.Rarely(4) ? in.Float() : 0.25f * float(in.Int(1, 40));
  const int word = rukf::AnyBorder(in);
  int64_t specBytes = 256, bufferBytes = 256;
  const Status sized = rukf::ReportedSizes(
      in, [&](int* a, int* b) { return rukiFilterGaussianGetBufferSize(init, k, type, channels, a, b); }, specBytes,
      bufferBytes);
  // A null-pointer status concerns the size function's own output pointers, which Init does not
  // take, so there would be nothing to compare.
  if (sized == StatusNullPointer || specBytes > rukf::kMaxBlock || bufferBytes > rukf::kMaxBlock) return;
  // Two specs laid out from different garbage, and Init's own scratch buffer.
  Block specs[2] = {Block(specBytes, in.Byte()), Block(specBytes, in.Byte())};
  rukf::Pattern(in).Fill(specs[0]);
  std::memcpy(specs[1].data(), specs[0].data(), specs[1].size());
  rukf::Complement(specs[1]);
  Block scratch(bufferBytes, in.Byte());
  rukf::Pattern(in).Fill(scratch);
  Status laid[2];
  // Both rounds pass the same arguments. Only the blocks' addresses and earlier contents differ,
  // with the scratch changed between rounds, so the two statuses must be equal.
  for (int s = 0; s < 2; ++s) {
    if (s == 1) rukf::Complement(scratch);
    laid[s] = rukf::Refusal(
        [&] {
          return rukiFilterGaussianInit(init, k, sigma, word, type, channels,
                                        reinterpret_cast<GaussianKernelSpec*>(specs[s].data()), scratch.data());
        },
        {&specs[s], &scratch});
  }
  if (laid[0] != laid[1]) rukf::Fault("Init depends on the garbage in its blocks");
  // Any refusal but overflow must come back from Init with the same status. For overflow any error
  // will do, since Init may first object to something the size function never sees, such as sigma.
  if (sized < 0) {
    // Init makes the size function's checks, with the overflow after its own.
    if (sized == StatusSizeOverflow ? laid[0] >= 0 : laid[0] != sized)
      rukf::Fault("Init and the size function disagree on refused arguments");
    return;
  }
  // Init can refuse what the size function accepted, as only Init takes sigma and the border word.
  if (laid[0] < 0) return;
  // Negative statuses have returned by now, so anything but StatusOk here is a positive one.
  if (laid[0] != StatusOk) rukf::Fault("Init gave a warning");
  switch (type) {
    case ElementType8u:
      return FuzzGaussianCall(in, kGaussian8u, channels, k, word, init, specs, bufferBytes);
    case ElementType16u:
      return FuzzGaussianCall(in, kGaussian16u, channels, k, word, init, specs, bufferBytes);
    case ElementType16s:
      return FuzzGaussianCall(in, kGaussian16s, channels, k, word, init, specs, bufferBytes);
    default:
      return FuzzGaussianCall(in, kGaussian32f, channels, k, word, init, specs, bufferBytes);
  }
}

namespace {

// ---- Laplacian, low-pass and Sobel-cross filters --------------------------------------------------------------

template <class Src, class Dst>
struct FixedCalls {
  // The mask goes to both functions, so the size is asked for the same mask that the filter gets.
  Status(RUK_CALL* size)(RoiSize, int, int*);
  Status(RUK_CALL* filter)(const Src*, int, Dst*, int, RoiSize, int, int, Src, uint8_t*);
};

template <class Src, class Dst>
void FuzzFixed(Input& in, const FixedCalls<Src, Dst>& calls) {
  const RoiSize roi{in.Side(), in.Side()};
  const int mask = in.Rarely(8) ? in.AnyInt() : in.Flag() ? 33 : 55;
  // The buffer is sized for the region or a wider one, rarely for another region altogether.
  const RoiSize sized = in.Rarely(16) ? RoiSize{in.Side(), in.Side()}
                                      : RoiSize{int(std::min<int64_t>(int64_t(roi.width) + in.Int(0, 2) * in.Int(0, 9),
                                                                      std::numeric_limits<int>::max())),
                                                roi.height};
  // `sized` is usually the region's width plus a product of up to 18 columns: width 10 gives at
  // most 28, and a zero factor leaves it equal.
  const int64_t bytes = rukf::ReportedSize([&](int* s) { return calls.size(sized, mask, s); });
  const int word = rukf::AnyBorder(in);
  // Any mask but 55 gets margins of one pixel, including masks that are not valid.
  const int r = mask == 55 ? 2 : 1;
  Plane src(in, roi.width, roi.height, 1, sizeof(Src), Reach(word, r, r));
  rukf::Sprinkle<Src>(in, src.block);
  // In-place calls need equal element types. When they differ, the && stops before Rarely, so
  // those cases draw nothing from the input here.
  const bool inPlace = std::is_same_v<Src, Dst> && in.Rarely(4);
  Plane dst(in, inPlace ? 0 : roi.width, inPlace ? 0 : roi.height, 1, sizeof(Dst));
  const Src value = rukf::Any<Src>(in);
  // A region too large to give is called only without a buffer, when the call must refuse it; a buffer for a
  // narrower region is the caller's fault, not the call's.
  if (bytes >= 0 && ((!src.fits && roi.width > 0 && roi.height > 0) || sized.width < roi.width)) return;
  Plane& out = inPlace ? src : dst;
  rukf::Run(in, bytes, rukf::Sources(inPlace, src), {&out}, {}, [&](uint8_t* buffer) {
    return calls.filter(src.at<Src>(), src.step, out.at<Dst>(), out.step, roi, mask, word, value, buffer);
  });
}

}  // namespace

RUKCV_FUZZ_FAMILY(FixedFilters) {
  switch (in.Byte() % 6) {
    case 0:
      return FuzzFixed<float, float>(in, {rukiFilterLaplacianGetBufferSize_32f_C1R, rukiFilterLaplacianBorder_32f_C1R});
    // Bytes in and 16-bit values out, so this case does not run in place, unlike the float and the
    // 8u low-pass cases.
    case 1:
      return FuzzFixed<uint8_t, int16_t>(
          in, {rukiFilterLaplacianGetBufferSize_8u16s_C1R, rukiFilterLaplacianBorder_8u16s_C1R});
    case 2:
      return FuzzFixed<float, float>(in, {rukiFilterLowpassGetBufferSize_32f_C1R, rukiFilterLowpassBorder_32f_C1R});
    case 3:
      return FuzzFixed<uint8_t, uint8_t>(in, {rukiFilterLowpassGetBufferSize_8u_C1R, rukiFilterLowpassBorder_8u_C1R});
    case 4:
      return FuzzFixed<float, float>(in,
                                     {rukiFilterSobelCrossGetBufferSize_32f_C1R, rukiFilterSobelCrossBorder_32f_C1R});
    default:
      return FuzzFixed<uint8_t, int16_t>(
          in, {rukiFilterSobelCrossGetBufferSize_8u16s_C1R, rukiFilterSobelCrossBorder_8u16s_C1R});
  }
}
