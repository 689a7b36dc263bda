// Flat morphology under hostile arguments: the size, Init, dilation and erosion functions of every type.
//
// Every block is exactly as large as the contract says and starts at an odd address where the type allows it: the
// spec and the work buffer as GetSize reports them, the mask as W x H bytes, the source as its region plus the
// memory border that its border word promises, the destination as its region. A working call runs twice with
// different garbage in the work buffer and must give the same destination, change nothing outside the region
// and never write its spec.
#include <type_traits>

#include "fuzz.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define RUKF_MORPH_ASAN 1
#endif
#endif

using rukf::Input;

namespace {

// A block of exactly `bytes` bytes that starts `lead` bytes into its allocation; the lead is poisoned, so that
// the sanitizer sees both ends.
class Placed {
 public:
  Placed() = default;
  Placed(int64_t bytes, int lead) { Allocate(bytes, lead); }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  ~Placed() { Release(); }
  void Allocate(int64_t bytes, int lead) {
    Release();
    bytes_ = bytes > 0 && bytes <= rukf::kMaxBlock ? size_t(bytes) : 0;
    lead_ = size_t(lead);
    if (bytes_ == 0) return;
    base_ = static_cast<uint8_t*>(std::malloc(lead_ + bytes_));
#ifdef RUKF_MORPH_ASAN
    ASAN_POISON_MEMORY_REGION(base_, lead_);
#endif
  }
  uint8_t* data() const { return base_ == nullptr ? nullptr : base_ + lead_; }
  size_t size() const { return bytes_; }
  std::vector<uint8_t> Snapshot() const { return std::vector<uint8_t>(data(), data() + bytes_); }
  bool Same(const std::vector<uint8_t>& bytes) const {
    return bytes.size() == bytes_ && (bytes_ == 0 || std::memcmp(bytes.data(), data(), bytes_) == 0);
  }
  void Restore(const std::vector<uint8_t>& bytes) const {
    if (bytes_ != 0 && bytes.size() == bytes_) std::memcpy(data(), bytes.data(), bytes_);
  }
  void Garbage(uint32_t seed) const {
    uint8_t* p = data();
    for (size_t i = 0; i < bytes_; ++i) {
      seed = seed * 1664525u + 1013904223u;
      p[i] = uint8_t(seed >> 24);
    }
  }

 private:
  void Release() {
#ifdef RUKF_MORPH_ASAN
    if (base_ != nullptr) ASAN_UNPOISON_MEMORY_REGION(base_, lead_);
#endif
    std::free(base_);
    base_ = nullptr;
  }
  size_t bytes_ = 0;
  size_t lead_ = 0;
  uint8_t* base_ = nullptr;
};

int Lead(Input& in, int elementSize) { return elementSize * (in.Byte() % (16 / elementSize)); }

// A mask side: mostly small, sometimes long, sometimes one the size functions must refuse or overflow on.
int MaskSide(Input& in) {
  switch (in.Byte() % 16) {
    case 0:
      return 1;
    case 1:
      return in.Byte() % 4 == 0 ? -in.Int(0, 2) : std::numeric_limits<int>::max() - in.Int(0, 2);
    case 2:
      return in.Int(20, 48);
    case 3:
      return in.Int(100, 400);
    default:
      return in.Int(1, 9);
  }
}

// A region side for Init and the calls: mostly small, sometimes large, sometimes refused.
int RegionSide(Input& in) {
  switch (in.Byte() % 16) {
    case 0:
      return in.Byte() % 2 ? 0 : -in.Int(1, 3);
    case 1:
      return std::numeric_limits<int>::max() - in.Int(0, 3);
    case 2:
      return in.Int(65, 400);
    case 3:
      return in.Int(1, 3);
    default:
      return in.Int(1, 48);
  }
}

// Mask bytes of a shape chosen by the input: empty, full, a rectangle inside, row runs, general, a lone member.
void FillMask(Input& in, uint8_t* mask, int W, int H) {
  const size_t n = size_t(W) * size_t(H);
  const auto member = [&] { return uint8_t(in.Byte() | 1); };
  switch (in.Byte() % 7) {
    case 0:
      std::memset(mask, 0, n);
      return;
    case 1:
      for (size_t i = 0; i < n; ++i) mask[i] = member();
      return;
    case 2: {
      const int x = in.Int(0, W - 1), y = in.Int(0, H - 1);
      const int w = in.Int(1, W - x), h = in.Int(1, H - y);
      for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) mask[size_t(j) * W + i] = i >= x && i < x + w && j >= y && j < y + h ? 1 : 0;
      return;
    }
    case 3:
      for (int j = 0; j < H; ++j) {
        const bool none = in.Byte() % 8 == 0;
        const int x = in.Int(0, W - 1), w = in.Int(1, W - x);
        for (int i = 0; i < W; ++i) mask[size_t(j) * W + i] = !none && i >= x && i < x + w ? member() : 0;
      }
      return;
    case 4:
      std::memset(mask, 0, n);
      mask[size_t(in.Int(0, H - 1)) * W + size_t(in.Int(0, W - 1))] = member();
      return;
    default: {
      const int density = in.Byte();
      for (size_t i = 0; i < n; ++i) mask[i] = in.Byte() < density ? member() : 0;
    }
  }
}

// A border word: kinds 0, 1 and 6 with any side flags, other kinds, higher bits.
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

// The sides of the memory a border word promises: pixels beyond a side that is read from memory.
struct Margins {
  int left = 0, right = 0, top = 0, bottom = 0;
};
Margins MemoryMargins(int word, int W, int H) {
  const int kind = word & 15;
  const auto memory = [&](int flag) { return kind == 6 || ((kind == 0 || kind == 1) && (word & flag) != 0); };
  Margins m;
  if (W < 1 || H < 1) return m;
  if (memory(16)) m.top = (H - 1) / 2;
  if (memory(32)) m.bottom = H / 2;
  if (memory(64)) m.left = (W - 1) / 2;
  if (memory(128)) m.right = W / 2;
  return m;
}

// Places edge values at chosen elements of a plane: NaN, infinities, -0.0 and extreme integers.
template <class T>
void Sprinkle(Input& in, uint8_t* bytes, size_t size) {
  const size_t n = size / sizeof(T);
  if (n == 0) return;
  for (int k = in.Byte() % 16; k > 0; --k) {
    const size_t at = size_t(in.Word()) % n;
    T v;
    if constexpr (std::is_floating_point_v<T>) {
      v = in.Float();
    } else {
      static constexpr T kEdges[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1)};
      v = kEdges[in.Byte() % 4];
    }
    std::memcpy(bytes + at * sizeof(T), &v, sizeof v);
  }
  if constexpr (std::is_floating_point_v<T>) {
    if (in.Byte() % 8 != 0) return;
    // A plane of a single edge value, often NaN or -0.0.
    const T v = T(in.Float());
    for (size_t i = 0; i < n; ++i) std::memcpy(bytes + i * sizeof(T), &v, sizeof v);
  }
}

// A plane of `width` x `height` pixels of `pixelBytes`, with the margins around it that the call may read; the
// block starts at the first promised byte and ends with the last. When the call must refuse its geometry, the
// plane is a small block that it may not touch. `fits` is false when the block would be too large to give.
struct Plane {
  Plane(Input& in, int width, int height, int pixelBytes, int elementSize, Margins m) {
    const int64_t rowBytes = int64_t(width) * pixelBytes;
    const int64_t fullRow = (int64_t(m.left) + width + m.right) * pixelBytes;
    step = in.Step(fullRow);
    valid = width > 0 && height > 0 && step >= rowBytes && step % elementSize == 0;
    int64_t extent = 64;
    if (valid) {
      origin = int64_t(m.top) * step + int64_t(m.left) * pixelBytes;
      extent = origin + (int64_t(height) - 1 + m.bottom) * step + (int64_t(width) + m.right) * pixelBytes;
    }
    fits = extent <= rukf::kMaxBlock;
    block.Allocate(fits ? extent : 64, Lead(in, elementSize));
    in.Fill(block.data(), block.size());
  }
  template <class T>
  T* at() const {
    return reinterpret_cast<T*>(block.data() + origin);
  }
  int step = 0;
  int64_t origin = 0;
  bool valid = false, fits = true;
  Placed block;
};

// A bit plane: pixel x of row y is bit (offset + x) & 7 of byte (offset + x) >> 3 of the row. The block holds
// the whole bytes of the promised bits.
struct BitPlane {
  BitPlane(Input& in, int width, int height, int offset, Margins m) {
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
    block.Allocate(fits ? extent : 64, in.Byte() % 16);
    in.Fill(block.data(), block.size());
  }
  uint8_t* at() const { return block.data() + origin; }
  int step = 0;
  int64_t origin = 0;
  bool valid = false, fits = true;
  Placed block;
};

using GetSizeFn = Status(RUK_CALL*)(RoiSize, RoiSize, int*, int*);
using InitFn = Status(RUK_CALL*)(RoiSize, const uint8_t*, RoiSize, MorphologyBorderSpec*, uint8_t*);

// The spec and buffer of one variant, from its size and Init functions with hostile arguments. Answers false
// when either refused (having checked that nothing was written) or the blocks would be too large to give.
struct Prepared {
  Placed spec, buffer;
  RoiSize initRoi{}, mask{};
};

bool Prepare(Input& in, GetSizeFn getSize, InitFn init, Prepared& p) {
  p.initRoi = {RegionSide(in), RegionSide(in)};
  p.mask = {MaskSide(in), MaskSide(in)};
  rukf::Block sizes(8);
  in.Fill(sizes.data(), 8);
  int* specSize = in.Byte() % 32 == 0 ? nullptr : reinterpret_cast<int*>(sizes.data());
  int* bufferSize = in.Byte() % 32 == 0 ? nullptr : reinterpret_cast<int*>(sizes.data() + 4);
  const Status sized = rukf::Refusal([&] { return getSize(p.initRoi, p.mask, specSize, bufferSize); }, {&sizes});
  const bool maskFits = p.mask.width > 0 && p.mask.height > 0 && int64_t(p.mask.width) * p.mask.height <= 1 << 16;
  if (sized < 0) {
    // Init refuses the same arguments with the same status, and writes nothing either.
    if (sized == StatusNullPointer) return false;
    Placed mask(maskFits ? int64_t(p.mask.width) * p.mask.height : 16, in.Byte() % 16);
    rukf::Block spec(256), buffer(256);
    in.Fill(spec.data(), spec.size());
    const Status again = rukf::Refusal(
        [&] {
          return init(p.initRoi, mask.data(), p.mask, reinterpret_cast<MorphologyBorderSpec*>(spec.data()),
                      buffer.data());
        },
        {&spec, &buffer});
    if (again != sized) rukf::Fault("Init and the size function disagree on refused arguments");
    return false;
  }
  if (sized != StatusOk) rukf::Fault("the size function gave a warning");
  int specBytes = 0, bufferBytes = 0;
  std::memcpy(&specBytes, sizes.data(), 4);
  std::memcpy(&bufferBytes, sizes.data() + 4, 4);
  if (specBytes < 1 || bufferBytes < 1) rukf::Fault("the size function reported an empty block");
  if (specBytes > rukf::kMaxBlock || bufferBytes > rukf::kMaxBlock || !maskFits) return false;

  Placed mask(int64_t(p.mask.width) * p.mask.height, in.Byte() % 16);
  FillMask(in, mask.data(), p.mask.width, p.mask.height);
  p.spec.Allocate(specBytes, in.Byte() % 16);
  p.buffer.Allocate(bufferBytes, in.Byte() % 16);
  p.spec.Garbage(in.Word());
  p.buffer.Garbage(in.Word());
  const bool nullMask = in.Byte() % 64 == 0;
  const Status status = init(p.initRoi, nullMask ? nullptr : mask.data(), p.mask,
                             reinterpret_cast<MorphologyBorderSpec*>(p.spec.data()), p.buffer.data());
  if (nullMask) {
    if (status != StatusNullPointer) rukf::Fault("Init took a null mask");
    return false;
  }
  if (status != StatusOk) rukf::Fault("Init refused what the size function accepted");
  return true;
}

// The region of a working call: Init's, or narrower, wider or taller.
RoiSize CallRegion(Input& in, RoiSize init) {
  switch (in.Byte() % 8) {
    case 0:
      return {RegionSide(in), RegionSide(in)};
    case 1:
      return {int(std::min<int64_t>(int64_t(init.width) + in.Int(1, 3), std::numeric_limits<int>::max())), init.height};
    case 2:
      return {in.Int(1, std::max(1, init.width)), in.Int(1, 64)};
    case 3:
      return {init.width, in.Int(1, 3)};
    default:
      return init;
  }
}

// Whether the bytes outside the promised destination region kept the values in `before`: rows of `rowBytes`
// at `step` from `origin`.
bool OutsideKept(const Placed& block, const std::vector<uint8_t>& before, int64_t origin, int step, int height,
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

template <class T, int Channels>
struct Calls {
  using Value = std::conditional_t<Channels == 1, T, const T*>;
  using Fn = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, Value, const MorphologyBorderSpec*, uint8_t*);
  GetSizeFn getSize;
  InitFn init;
  Fn dilate, erode;
};

template <class T, int Channels>
void FuzzVariant(Input& in, const Calls<T, Channels>& calls) {
  Prepared p;
  if (!Prepare(in, calls.getSize, calls.init, p)) return;
  const auto specBefore = p.spec.Snapshot();
  const bool dilate = in.Flag();
  const RoiSize roi = CallRegion(in, p.initRoi);
  const int word = BorderWord(in);
  const int pixel = Channels * int(sizeof(T));
  Plane src(in, roi.width, roi.height, pixel, sizeof(T), MemoryMargins(word, p.mask.width, p.mask.height));
  Sprinkle<T>(in, src.block.data(), src.block.size());
  const bool inPlace = in.Byte() % 4 == 0;
  Plane dst(in, inPlace ? 1 : roi.width, inPlace ? 1 : roi.height, pixel, sizeof(T), Margins{});
  if (!src.fits || !dst.fits) return;
  const T* s = src.at<T>();
  T* d = inPlace ? const_cast<T*>(s) : dst.at<T>();
  const int dStep = inPlace ? src.step : dst.step;
  const Placed& out = inPlace ? src.block : dst.block;
  const int64_t outOrigin = inPlace ? src.origin : dst.origin;

  T values[Channels];
  for (T& v : values) {
    if constexpr (std::is_floating_point_v<T>)
      v = in.Float();
    else
      v = T(in.AnyInt());
  }
  Placed valueBlock(int64_t(sizeof values), Lead(in, sizeof(T)));
  std::memcpy(valueBlock.data(), values, sizeof values);
  const bool nullValue = in.Byte() % 32 == 0;
  const auto call = [&] {
    const auto fn = dilate ? calls.dilate : calls.erode;
    const auto* spec = reinterpret_cast<const MorphologyBorderSpec*>(p.spec.data());
    if constexpr (Channels == 1) {
      return fn(s, src.step, d, dStep, roi, word, values[0], spec, p.buffer.data());
    } else {
      return fn(s, src.step, d, dStep, roi, word, nullValue ? nullptr : reinterpret_cast<const T*>(valueBlock.data()),
                spec, p.buffer.data());
    }
  };

  const auto srcBefore = src.block.Snapshot();
  const auto outBefore = out.Snapshot();
  const auto bufferBefore = p.buffer.Snapshot();
  const Status first = call();
  if (!p.spec.Same(specBefore)) rukf::Fault("a working call wrote its spec");
  if (first < 0) {
    if (!out.Same(outBefore) || !p.buffer.Same(bufferBefore) || !src.block.Same(srcBefore))
      rukf::Fault("a refused call wrote its output");
    return;
  }
  if (first != StatusOk) rukf::Fault("a dilation or erosion gave a warning");
  if (!src.valid || (!inPlace && !dst.valid)) rukf::Fault("a call accepted a region it was not given");
  if (!inPlace && !src.block.Same(srcBefore)) rukf::Fault("a call wrote its source");
  if (!OutsideKept(out, outBefore, outOrigin, dStep, roi.height, int64_t(roi.width) * pixel))
    rukf::Fault("a call wrote beyond its region");
  const auto result = out.Snapshot();
  src.block.Restore(srcBefore);
  out.Restore(outBefore);
  p.buffer.Garbage(~in.Word());
  if (call() != first) rukf::Fault("a repeated call gave another status");
  if (!out.Same(result)) rukf::Fault("the result depends on the work buffer's garbage");
  if (!p.spec.Same(specBefore)) rukf::Fault("a working call wrote its spec");
}

void FuzzBits(Input& in) {
  Prepared p;
  if (!Prepare(in, rukiMorphologyBorderGetSize_1u_C1R, rukiMorphologyBorderInit_1u_C1R, p)) return;
  const auto specBefore = p.spec.Snapshot();
  const bool dilate = in.Flag();
  RoiSize roi = CallRegion(in, p.initRoi);
  if (in.Byte() % 4 == 0) {
    // Wider than Init's, up to the band and beyond.
    const int64_t stride = (int64_t(p.initRoi.width) + 15) / 16 * 16;
    const int64_t band = 8 * stride - p.mask.width + 1;
    roi.width = int(std::clamp<int64_t>(band + in.Int(-2, 2), 1, 1 << 16));
  }
  const int word = BorderWord(in);
  const auto offset = [&] { return in.Byte() % 32 == 0 ? -in.Int(1, 9) : in.Int(0, 40); };
  const int srcOffset = offset(), dstOffset = offset();
  BitPlane src(in, roi.width, roi.height, srcOffset, MemoryMargins(word, p.mask.width, p.mask.height));
  BitPlane dst(in, roi.width, roi.height, dstOffset, Margins{});
  if (!src.fits || !dst.fits) return;
  const bool inPlace = in.Byte() % 16 == 0;
  uint8_t* d = inPlace ? src.at() : dst.at();
  const uint8_t value = in.Byte() % 2 ? 0 : in.Byte();
  const auto call = [&] {
    const auto fn = dilate ? rukiDilateBorder_1u_C1R : rukiErodeBorder_1u_C1R;
    return fn(src.at(), src.step, srcOffset, d, inPlace ? src.step : dst.step, dstOffset, roi, word, value,
              reinterpret_cast<const MorphologyBorderSpec*>(p.spec.data()), p.buffer.data());
  };
  const auto srcBefore = src.block.Snapshot();
  const auto dstBefore = dst.block.Snapshot();
  const auto bufferBefore = p.buffer.Snapshot();
  const Status first = call();
  if (!p.spec.Same(specBefore)) rukf::Fault("a working call wrote its spec");
  if (first < 0) {
    if (!dst.block.Same(dstBefore) || !p.buffer.Same(bufferBefore) || !src.block.Same(srcBefore))
      rukf::Fault("a refused call wrote its output");
    return;
  }
  if (first != StatusOk) rukf::Fault("a dilation or erosion gave a warning");
  if (inPlace || !src.valid || !dst.valid) rukf::Fault("a call accepted a region it was not given");
  if (!src.block.Same(srcBefore)) rukf::Fault("a call wrote its source");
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
  const auto result = dst.block.Snapshot();
  dst.block.Restore(dstBefore);
  p.buffer.Garbage(~in.Word());
  if (call() != first) rukf::Fault("a repeated call gave another status");
  if (!dst.block.Same(result)) rukf::Fault("the result depends on the work buffer's garbage");
}

}  // namespace

RUKCV_FUZZ_FAMILY(Morphology8u) {
  switch (in.Byte() % 3) {
    case 0:
      return FuzzVariant<uint8_t, 1>(in, {rukiMorphologyBorderGetSize_8u_C1R, rukiMorphologyBorderInit_8u_C1R,
                                          rukiDilateBorder_8u_C1R, rukiErodeBorder_8u_C1R});
    case 1:
      return FuzzVariant<uint8_t, 3>(in, {rukiMorphologyBorderGetSize_8u_C3R, rukiMorphologyBorderInit_8u_C3R,
                                          rukiDilateBorder_8u_C3R, rukiErodeBorder_8u_C3R});
    default:
      return FuzzVariant<uint8_t, 4>(in, {rukiMorphologyBorderGetSize_8u_C4R, rukiMorphologyBorderInit_8u_C4R,
                                          rukiDilateBorder_8u_C4R, rukiErodeBorder_8u_C4R});
  }
}

RUKCV_FUZZ_FAMILY(Morphology16) {
  if (in.Flag())
    return FuzzVariant<uint16_t, 1>(in, {rukiMorphologyBorderGetSize_16u_C1R, rukiMorphologyBorderInit_16u_C1R,
                                         rukiDilateBorder_16u_C1R, rukiErodeBorder_16u_C1R});
  return FuzzVariant<int16_t, 1>(in, {rukiMorphologyBorderGetSize_16s_C1R, rukiMorphologyBorderInit_16s_C1R,
                                      rukiDilateBorder_16s_C1R, rukiErodeBorder_16s_C1R});
}

RUKCV_FUZZ_FAMILY(Morphology32f) {
  switch (in.Byte() % 3) {
    case 0:
      return FuzzVariant<float, 1>(in, {rukiMorphologyBorderGetSize_32f_C1R, rukiMorphologyBorderInit_32f_C1R,
                                        rukiDilateBorder_32f_C1R, rukiErodeBorder_32f_C1R});
    case 1:
      return FuzzVariant<float, 3>(in, {rukiMorphologyBorderGetSize_32f_C3R, rukiMorphologyBorderInit_32f_C3R,
                                        rukiDilateBorder_32f_C3R, rukiErodeBorder_32f_C3R});
    default:
      return FuzzVariant<float, 4>(in, {rukiMorphologyBorderGetSize_32f_C4R, rukiMorphologyBorderInit_32f_C4R,
                                        rukiDilateBorder_32f_C4R, rukiErodeBorder_32f_C4R});
  }
}

RUKCV_FUZZ_FAMILY(Morphology1u) { FuzzBits(in); }
