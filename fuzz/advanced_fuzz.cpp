// Compound and grey-level morphology under hostile arguments: the size, Init and working calls of opening,
// closing, top-hat, black-hat and gradient of every type (1-bit images too), and of grey-level dilation and
// erosion with valued structuring elements.
//
// The state and buffer are exactly as GetSize reports them, the mask W x H bytes (or values), the source its
// region plus the memory border that its border word promises, the destination its region. Two states are laid
// out from different garbage; a working call runs with the one and then the other, and with different garbage in
// its buffer, and must give the same destination and change nothing outside the region.
#include <optional>

#include "values.h"

using rukf::Block;
using rukf::Input;

namespace {

// A mask side: mostly small, sometimes long, sometimes one the size functions must refuse or overflow on.
int MaskSide(Input& in) {
  switch (in.Byte() % 16) {
    case 0:
      return 1;
    case 1:
      return in.Byte() % 4 == 0 ? -in.Int(0, 2) : std::numeric_limits<int>::max() - in.Int(0, 2);
    case 2:
      return in.Int(10, 40);
    default:
      return in.Int(1, 7);
  }
}

// A region side for Init and the calls: mostly small, sometimes larger, up to 2048 so that the two passes of an
// operation are cut into several bands, sometimes refused.
int RegionSide(Input& in) {
  switch (in.Byte() % 16) {
    case 11:
      return in.Int(301, 2048);
    case 15:
      return in.Byte() % 2 ? 0 : -in.Int(1, 3);
    case 14:
      return std::numeric_limits<int>::max() - in.Int(0, 3);
    case 13:
      return in.Int(65, 300);
    case 12:
      return in.Int(1, 3);
    default:
      return in.Int(1, 40);
  }
}

// Mask bytes: empty, full, a lone member or any density; the members' bytes come from the pixels.
void FillMask(Input& in, uint8_t* mask, int W, int H) {
  const size_t n = size_t(W) * size_t(H);
  Input& px = rukf::Pixels();
  switch (in.Byte() % 4) {
    case 3:
      std::memset(mask, 0, n);
      return;
    case 2:
      std::memset(mask, 0, n);
      mask[size_t(in.Int(0, H - 1)) * W + size_t(in.Int(0, W - 1))] = 1;
      return;
    case 1: {
      const int density = in.Byte();
      for (size_t i = 0; i < n; ++i) mask[i] = px.Byte() < density ? uint8_t(px.Byte() | 1) : 0;
      return;
    }
    default:
      for (size_t i = 0; i < n; ++i) mask[i] = uint8_t(px.Byte() | 1);
  }
}

// A border word: kinds 0, 1 and 6 with any side flags, other kinds, higher bits, any value.
int BorderWord(Input& in) {
  switch (in.Byte() % 8) {
    case 0:
      return in.AnyInt();
    case 1:
      return int(in.Byte());
    default: {
      static constexpr int kKinds[] = {0, 1, 6, 0, 1, 6, 2, 3};
      return kKinds[in.Byte() % 8] | (in.Byte() & 0xF0) | (in.Byte() % 8 == 0 ? 0x100 : 0);
    }
  }
}

struct Margins {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The pixels beyond each side that a border word lets an operation read from memory: a mask's reach for the
// gradient, which runs both passes on the source, and W - 1 columns and H - 1 rows for the others, whose first
// pass covers the region enlarged by the second pass's reach.
Margins MemoryMargins(int word, RoiSize mask, bool twoPasses) {
  const int kind = word & 15;
  const auto memory = [&](int flag) { return kind == 6 || ((kind == 0 || kind == 1) && (word & flag) != 0); };
  Margins m;
  const int W = mask.width, H = mask.height;
  if (W < 1 || H < 1 || W > 1000 || H > 1000) return m;
  if (memory(16)) m.top = twoPasses ? H - 1 : (H - 1) / 2;
  if (memory(32)) m.bottom = twoPasses ? H - 1 : H / 2;
  if (memory(64)) m.left = twoPasses ? W - 1 : (W - 1) / 2;
  if (memory(128)) m.right = twoPasses ? W - 1 : W / 2;
  return m;
}

// An image of `width` x `height` pixels with the margins around it that a call may read: the block starts at
// the first promised byte and ends with the last, at an address aligned to the element. When the geometry is
// one the call must refuse, the image is a small block that it may not touch; `fits` is false when the block
// would be too large to give.
struct Bordered {
  Bordered(Input& in, int width, int height, int pixelBytes, int elementSize, Margins m) {
    rowBytes = int64_t(width) * pixelBytes;
    const int64_t fullRow = (int64_t(m.left) + width + m.right) * pixelBytes;
    step = in.Step(fullRow);
    valid = width > 0 && height > 0 && step >= rowBytes && step % elementSize == 0;
    int64_t extent = 64;
    if (valid) {
      origin = int64_t(m.top) * step + int64_t(m.left) * pixelBytes;
      extent = origin + (int64_t(height) - 1 + m.bottom) * step + (int64_t(width) + m.right) * pixelBytes;
    }
    fits = extent <= rukf::kMaxBlock;
    block.Reset(fits ? extent : 64, elementSize * (in.Byte() % (16 / elementSize)));
    rukf::Pixels().Fill(block.data(), block.size());
  }
  template <class T>
  T* at() const {
    return reinterpret_cast<T*>(block.data() + origin);
  }
  int64_t rowBytes = 0;
  int step = 0;
  int64_t origin = 0;
  bool valid = false, fits = true;
  Block block;
};

// A bit image: pixel x of row y is bit (offset + x) & 7 of byte (offset + x) >> 3 of the row. The block holds
// the whole bytes of the promised bits.
struct BitBordered {
  BitBordered(Input& in, int width, int height, int offset, Margins m) {
    const auto floorDiv8 = [](int64_t v) { return v >= 0 ? v / 8 : -((-v + 7) / 8); };
    const int64_t lo = floorDiv8(int64_t(offset) - m.left);
    const int64_t hi = floorDiv8(int64_t(offset) + width + m.right - 1);
    step = in.Step(hi - lo + 1);
    valid = width > 0 && height > 0 && offset >= 0 && step >= (int64_t(width) + 7) / 8;
    int64_t extent = 64;
    if (valid) {
      origin = int64_t(m.top) * step - lo;
      extent = origin + (int64_t(height) - 1 + m.bottom) * step + hi + 1;
    }
    fits = extent <= rukf::kMaxBlock;
    block.Reset(fits ? extent : 64, in.Byte());
    rukf::Pixels().Fill(block.data(), block.size());
  }
  uint8_t* at() const { return block.data() + origin; }
  int step = 0;
  int64_t origin = 0;
  bool valid = false, fits = true;
  Block block;
};

// Whether the bytes outside the rows of `rowBytes` at `step` from `origin` kept their values.
bool OutsideKept(const Block& block, const std::vector<uint8_t>& before, int64_t origin, int step, int height,
                 int64_t rowBytes) {
  const uint8_t* now = block.data();
  int64_t at = 0;
  for (int y = 0; y <= height; ++y) {
    const int64_t start = y < height ? origin + int64_t(y) * step : int64_t(block.size());
    for (; at < start && at < int64_t(block.size()); ++at)
      if (now[at] != before[size_t(at)]) return false;
    at = std::max(at, start + rowBytes);
  }
  return true;
}

// The region of a working call: Init's, or wider by up to the mask, or lower, or another.
RoiSize CallRegion(Input& in, RoiSize init, RoiSize mask) {
  const auto grown = [](int side, int64_t by) { return int(std::min<int64_t>(int64_t(side) + by, INT32_MAX)); };
  switch (in.Byte() % 8) {
    case 7:
      return {RegionSide(in), RegionSide(in)};
    case 6:
      return {grown(init.width, in.Int(0, std::clamp(mask.width, 1, 64))), init.height};
    case 5:
      return {in.Int(1, std::clamp(init.width, 1, 300)), in.Int(1, 40)};
    default:
      return init;
  }
}

// Two blocks of one size with garbage in one and its complement in the other.
struct Pair {
  Pair(Input& in, int64_t bytes) : a(bytes, in.Byte()), b(bytes, in.Byte()) {
    rukf::Scramble(in, a);
    if (b.size()) std::memcpy(b.data(), a.data(), b.size());
    rukf::Complement(b);
  }
  Block& at(int i) { return i == 0 ? a : b; }
  Block a, b;
};

// ---- Opening, closing, top-hat, black-hat, gradient ------------------------------------------------------

enum Op { kOpen, kClose, kTophat, kBlackhat, kGradient };

template <class T, int Channels>
struct Compound {
  using Value = std::conditional_t<Channels == 1, T, const T*>;
  using Fn = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, Value, const MorphAdvState*, uint8_t*);
  using GetSizeFn = Status(RUK_CALL*)(RoiSize, RoiSize, int*, int*);
  using InitFn = Status(RUK_CALL*)(RoiSize, const uint8_t*, RoiSize, MorphAdvState*, uint8_t*);
  GetSizeFn getSize;
  InitFn init;
  Fn ops[5];
};

using BitFn = Status(RUK_CALL*)(const uint8_t*, int, int, uint8_t*, int, int, RoiSize, int, uint8_t,
                                const MorphAdvState*, uint8_t*);

// The states and buffer of one variant, from its size and Init functions with hostile arguments. Answers false
// when either refused (having checked that nothing was written) or the blocks would be too large to give.
struct Prepared {
  std::optional<Pair> states;
  int64_t bufferBytes = 0;
  RoiSize initRoi{}, mask{};
};

template <class GetSizeFn, class InitFn>
bool Prepare(Input& in, GetSizeFn getSize, InitFn init, Prepared& p) {
  p.initRoi = {RegionSide(in), RegionSide(in)};
  p.mask = {MaskSide(in), MaskSide(in)};
  Block sizes(8);
  rukf::Pixels().Fill(sizes.data(), 8);
  int* stateSize = in.Rarely(32) ? nullptr : reinterpret_cast<int*>(sizes.data());
  int* bufferSize = in.Rarely(32) ? nullptr : reinterpret_cast<int*>(sizes.data() + 4);
  const Status sized = rukf::Refusal([&] { return getSize(p.initRoi, p.mask, stateSize, bufferSize); }, {&sizes});
  const bool maskFits = p.mask.width > 0 && p.mask.height > 0 && int64_t(p.mask.width) * p.mask.height <= 1 << 16;
  if (sized < 0) {
    // Init refuses the same arguments, and writes nothing either.
    if (sized == StatusNullPointer) return false;
    Block mask(maskFits ? int64_t(p.mask.width) * p.mask.height : 16, in.Byte());
    Block state(256), buffer(256);
    rukf::Pixels().Fill(state.data(), state.size());
    const Status again = rukf::Refusal(
        [&] {
          return init(p.initRoi, mask.data(), p.mask, reinterpret_cast<MorphAdvState*>(state.data()), buffer.data());
        },
        {&state, &buffer});
    if (again != sized) rukf::Fault("Init and the size function disagree on refused arguments");
    return false;
  }
  if (sized != StatusOk) rukf::Fault("the size function gave a warning");
  int stateBytes = 0, bufferBytes = 0;
  std::memcpy(&stateBytes, sizes.data(), 4);
  std::memcpy(&bufferBytes, sizes.data() + 4, 4);
  if (stateBytes < 1 || bufferBytes < 1) rukf::Fault("the size function reported an empty block");
  if (stateBytes > rukf::kMaxBlock || bufferBytes > rukf::kMaxBlock || !maskFits) return false;
  Block mask(int64_t(p.mask.width) * p.mask.height, in.Byte());
  FillMask(in, mask.data(), p.mask.width, p.mask.height);
  p.states.emplace(in, stateBytes);
  p.bufferBytes = bufferBytes;
  // Init does not touch the buffer.
  Block buffer(bufferBytes, in.Byte());
  rukf::Scramble(in, buffer);
  const rukf::Watched bufferKept(buffer), maskKept(mask);
  const bool nullMask = in.Rarely(64);
  for (int i = 0; i < 2; ++i) {
    const Status status = init(p.initRoi, nullMask ? nullptr : mask.data(), p.mask,
                               reinterpret_cast<MorphAdvState*>(p.states->at(i).data()), buffer.data());
    if (nullMask) {
      if (status != StatusNullPointer) rukf::Fault("Init took a null mask");
      return false;
    }
    if (status != StatusOk) rukf::Fault("Init refused what the size function accepted");
  }
  bufferKept.Check();
  maskKept.Check();
  return true;
}

template <class T, int Channels>
void FuzzCompound(Input& in, const Compound<T, Channels>& calls) {
  Prepared p;
  if (!Prepare(in, calls.getSize, calls.init, p)) return;
  const Op op = Op(in.Byte() % 5);
  const RoiSize roi = CallRegion(in, p.initRoi, p.mask);
  const int word = BorderWord(in);
  const int pixel = Channels * int(sizeof(T));
  Bordered src(in, roi.width, roi.height, pixel, sizeof(T), MemoryMargins(word, p.mask, op != kGradient));
  rukf::Sprinkle<T>(src.block);
  // Opening and closing may work in place; the others must refuse it.
  const bool inPlace = in.Rarely(4);
  Bordered dst(in, inPlace ? 1 : roi.width, inPlace ? 1 : roi.height, pixel, sizeof(T), Margins{});
  if (!src.fits || !dst.fits) return;
  Bordered& out = inPlace ? src : dst;
  T* d = inPlace ? src.at<T>() : dst.at<T>();
  T values[Channels];
  for (T& v : values) v = rukf::Value<T>(in);
  Block valueBlock(in.Rarely(32) ? 0 : int64_t(sizeof values), 0);
  if (valueBlock.data() != nullptr) std::memcpy(valueBlock.data(), values, sizeof values);
  const auto call = [&](int pass, uint8_t* buffer) {
    const auto fn = calls.ops[op];
    const auto* state = reinterpret_cast<const MorphAdvState*>(p.states->at(pass).data());
    if constexpr (Channels == 1)
      return fn(src.at<T>(), src.step, d, out.step, roi, word, values[0], state, buffer);
    else
      return fn(src.at<T>(), src.step, d, out.step, roi, word, reinterpret_cast<const T*>(valueBlock.data()), state,
                buffer);
  };
  const auto srcBefore = src.block.Snapshot();
  const auto outBefore = out.block.Snapshot();
  const rukf::Watched stateKept(p.states->a), otherKept(p.states->b);
  Block buffer(p.bufferBytes, in.Byte());
  rukf::Scramble(in, buffer);
  const Status status = rukf::Twice({&out.block}, [&](int pass) {
    if (pass == 1) rukf::Complement(buffer);
    return call(pass, buffer.data());
  });
  stateKept.Check();
  otherKept.Check();
  if (status < 0) {
    if (!src.block.Unchanged(srcBefore)) rukf::Fault("a refused call wrote its source");
    return;
  }
  if (status != StatusOk) rukf::Fault("a compound operation gave a warning");
  if (!src.valid || (!inPlace && !dst.valid)) rukf::Fault("a call accepted a region it was not given");
  if (inPlace && op != kOpen && op != kClose) rukf::Fault("a call worked in place where it must refuse");
  if (!inPlace && !src.block.Unchanged(srcBefore)) rukf::Fault("a call wrote its source");
  if (!OutsideKept(out.block, outBefore, out.origin, out.step, roi.height, int64_t(roi.width) * pixel))
    rukf::Fault("a call wrote beyond its region");
}

void FuzzCompoundBits(Input& in, BitFn ops[5]) {
  Prepared p;
  if (!Prepare(in, rukiMorphAdvGetSize_1u_C1R, rukiMorphAdvInit_1u_C1R, p)) return;
  const Op op = Op(in.Byte() % 5);
  const RoiSize roi = CallRegion(in, p.initRoi, p.mask);
  const int word = BorderWord(in);
  const auto offset = [&] { return in.Rarely(32) ? -in.Int(1, 9) : in.Int(0, 40); };
  const int srcOffset = offset(), dstOffset = offset();
  BitBordered src(in, roi.width, roi.height, srcOffset, MemoryMargins(word, p.mask, op != kGradient));
  BitBordered dst(in, roi.width, roi.height, dstOffset, Margins{});
  if (!src.fits || !dst.fits) return;
  const uint8_t value = in.Flag() ? 0 : in.Byte();
  const auto srcBefore = src.block.Snapshot();
  const auto dstBefore = dst.block.Snapshot();
  const rukf::Watched stateKept(p.states->a), otherKept(p.states->b);
  Block buffer(p.bufferBytes, in.Byte());
  rukf::Scramble(in, buffer);
  const Status status = rukf::Twice({&dst.block}, [&](int pass) {
    if (pass == 1) rukf::Complement(buffer);
    return ops[op](src.at(), src.step, srcOffset, dst.at(), dst.step, dstOffset, roi, word, value,
                   reinterpret_cast<const MorphAdvState*>(p.states->at(pass).data()), buffer.data());
  });
  stateKept.Check();
  otherKept.Check();
  if (!src.block.Unchanged(srcBefore)) rukf::Fault("a call wrote its source");
  if (status < 0) return;
  if (status != StatusOk) rukf::Fault("a compound operation gave a warning");
  if (!src.valid || !dst.valid) rukf::Fault("a call accepted a region it was not given");
  // Only the region's bits change.
  std::vector<uint8_t> region(dst.block.size());
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) {
      const int64_t bit = int64_t(dstOffset) + x;
      region[size_t(dst.origin + int64_t(y) * dst.step + (bit >> 3))] |= uint8_t(1 << (bit & 7));
    }
  const uint8_t* now = dst.block.data();
  for (size_t i = 0; i < region.size(); ++i)
    if (((now[i] ^ dstBefore[i]) & ~region[i]) != 0) rukf::Fault("a call wrote bits beyond its region");
}

}  // namespace

#define RUKF_COMPOUND(type, channels)                                                                   \
  {                                                                                                     \
    rukiMorphAdvGetSize_##type##_##channels##R, rukiMorphAdvInit_##type##_##channels##R, {              \
      rukiMorphOpenBorder_##type##_##channels##R, rukiMorphCloseBorder_##type##_##channels##R,          \
          rukiMorphTophatBorder_##type##_##channels##R, rukiMorphBlackhatBorder_##type##_##channels##R, \
          rukiMorphGradientBorder_##type##_##channels##R                                                \
    }                                                                                                   \
  }

static void FuzzMorphCompound(Input& in) {
  switch (in.Byte() % 9) {
    case 0:
      return FuzzCompound<uint8_t, 1>(in, RUKF_COMPOUND(8u, C1));
    case 1:
      return FuzzCompound<uint8_t, 3>(in, RUKF_COMPOUND(8u, C3));
    case 2:
      return FuzzCompound<uint8_t, 4>(in, RUKF_COMPOUND(8u, C4));
    case 3:
      return FuzzCompound<uint16_t, 1>(in, RUKF_COMPOUND(16u, C1));
    case 4:
      return FuzzCompound<int16_t, 1>(in, RUKF_COMPOUND(16s, C1));
    case 5:
      return FuzzCompound<float, 1>(in, RUKF_COMPOUND(32f, C1));
    case 6:
      return FuzzCompound<float, 3>(in, RUKF_COMPOUND(32f, C3));
    case 7:
      return FuzzCompound<float, 4>(in, RUKF_COMPOUND(32f, C4));
    default: {
      BitFn ops[5] = {rukiMorphOpenBorder_1u_C1R, rukiMorphCloseBorder_1u_C1R, rukiMorphTophatBorder_1u_C1R,
                      rukiMorphBlackhatBorder_1u_C1R, rukiMorphGradientBorder_1u_C1R};
      return FuzzCompoundBits(in, ops);
    }
  }
}

RUKCV_FUZZ_FAMILY(MorphCompound) {
  rukf::Split split(in);
  FuzzMorphCompound(split.args);
}

namespace {

// ---- Grey-level dilation and erosion ----------------------------------------------------------------------

template <class T, class V>
struct Gray {
  using GetSizeFn = Status(RUK_CALL*)(RoiSize, const V*, RoiSize, int*);
  using InitFn = Status(RUK_CALL*)(MorphGrayState*, RoiSize, const V*, RoiSize, Point);
  using Fn = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, const MorphGrayState*);
  GetSizeFn getSize;
  InitFn init;
  Fn dilate, erode;
};

template <class T, class V>
void FuzzGray(Input& in, const Gray<T, V>& calls) {
  const RoiSize initRoi{RegionSide(in), RegionSide(in)};
  const RoiSize mask{MaskSide(in), MaskSide(in)};
  const bool maskFits = mask.width > 0 && mask.height > 0 && int64_t(mask.width) * mask.height <= 1 << 12;
  // The element's values: small offsets, or any values with edges among them.
  Block values(in.Rarely(32) ? 0 : maskFits ? int64_t(sizeof(V)) * mask.width * mask.height : 64, 0);
  auto* v = reinterpret_cast<V*>(values.data());
  const bool any = in.Flag();
  Input& px = rukf::Pixels();
  for (size_t i = 0; i < values.size() / sizeof(V); ++i) v[i] = any ? rukf::Value<V>(px) : V(px.Int(-64, 64));
  const int64_t stateBytes = rukf::ReportedSize([&](int* s) { return calls.getSize(initRoi, v, mask, s); });
  if (stateBytes >= 0 && !maskFits) return;  // an element larger than the values given
  const Point anchor =
      in.Rarely(8) ? Point{in.AnyInt(), in.AnyInt()}
                   : Point{in.Int(0, std::clamp(mask.width - 1, 0, 64)), in.Int(0, std::clamp(mask.height - 1, 0, 64))};
  Pair states(in, stateBytes < 0 ? 64 : stateBytes);
  const rukf::Watched valuesKept(values);
  Status made[2];
  for (int i = 0; i < 2; ++i)
    made[i] = rukf::Refusal(
        [&] { return calls.init(reinterpret_cast<MorphGrayState*>(states.at(i).data()), initRoi, v, mask, anchor); },
        {&states.at(i)});
  valuesKept.Check();
  if (made[0] != made[1]) rukf::Fault("Init's status depends on the garbage in its state");
  if (made[0] < 0) return;
  if (stateBytes < 0) rukf::Fault("Init accepted what the size function refused");
  const RoiSize roi = CallRegion(in, initRoi, mask);
  rukf::Plane<T> src(in, roi, 1);
  const bool overlapping = in.Rarely(16);
  rukf::Picture dst(in, overlapping ? 0 : roi.width, roi.height, 1, sizeof(T));
  const int word = in.Rarely(4) ? BorderWord(in) : 1;
  const bool dilate = in.Flag();
  const rukf::Watched srcKept(src.block), stateKept(states.a), otherKept(states.b);
  rukf::Twice({overlapping ? &src.block : &dst.block}, [&](int pass) {
    const auto* state = reinterpret_cast<const MorphGrayState*>(states.at(pass).data());
    T* d = overlapping ? src.at() : dst.data<T>();
    return (dilate ? calls.dilate : calls.erode)(src.at(), src.step, d, overlapping ? src.step : dst.step, roi, word,
                                                 state);
  });
  if (!overlapping) srcKept.Check();
  stateKept.Check();
  otherKept.Check();
}

}  // namespace

static void FuzzMorphGray(Input& in) {
  if (in.Flag())
    return FuzzGray<uint8_t, int32_t>(in, {rukiMorphGrayGetSize_8u_C1R, rukiMorphGrayInit_8u_C1R,
                                           rukiGrayDilateBorder_8u_C1R, rukiGrayErodeBorder_8u_C1R});
  return FuzzGray<float, float>(in, {rukiMorphGrayGetSize_32f_C1R, rukiMorphGrayInit_32f_C1R,
                                     rukiGrayDilateBorder_32f_C1R, rukiGrayErodeBorder_32f_C1R});
}

RUKCV_FUZZ_FAMILY(MorphGray) {
  rukf::Split split(in);
  FuzzMorphGray(split.args);
}
