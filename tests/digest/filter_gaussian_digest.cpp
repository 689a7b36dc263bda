// Digest cases of the Gaussian filter: its sizes, its Init and every member. The taps come from the C runtime's
// exp, so the bulk of the cases is a dense sweep of sigmas over every kernel size, each sigma filtering an image in
// which every tap reaches the output; then the extreme sigmas, seeded images with every border word and the types'
// extremes, and the refusals.
#include <algorithm>
#include <vector>

#include "digest/digest.h"

namespace {

using rukd::Case;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

using rukd::Block;

template <class T>
struct Member {
  using Call = Status (*)(const T*, int, T*, int, RoiSize, const T*, const GaussianKernelSpec*, uint8_t*);
  const char* name;
  int type;
  int channels;
  Call call;
};

template <auto F>
constexpr auto kOneValue = [](const auto* s, int ss, auto* d, int ds, RoiSize r, const auto* v,
                              const GaussianKernelSpec* spec, uint8_t* b) { return F(s, ss, d, ds, r, *v, spec, b); };
template <auto F>
constexpr auto kValues = [](const auto* s, int ss, auto* d, int ds, RoiSize r, const auto* v,
                            const GaussianKernelSpec* spec, uint8_t* b) { return F(s, ss, d, ds, r, v, spec, b); };

// A spec and a work buffer of exactly the sizes reported for the region, kernel, type and channels.
struct Blocks {
  Status sized;
  int specBytes = -7, bufferBytes = -7;
  Block spec{0}, buffer{0};
  Blocks(RoiSize roi, unsigned k, int type, int channels) {
    sized = rukiFilterGaussianGetBufferSize(roi, k, type, channels, &specBytes, &bufferBytes);
    spec = Block(specBytes);
    buffer = Block(bufferBytes);
  }
  GaussianKernelSpec* Spec() { return reinterpret_cast<GaussianKernelSpec*>(spec.data()); }
};

template <class T>
void AddPixels(Case& c, Plane<T>& plane) {
  for (int y = 0; y < plane.height(); ++y)
    for (int i = 0; i < plane.width() * plane.channels(); ++i) c.Add(plane.row(y)[i]);
}

// The brightest value of a type (1 for float), and a per-channel value for the sweep's point.
template <class T>
T Peak(int channel) {
  if constexpr (std::is_floating_point_v<T>) {
    const T peaks[3] = {T(1), T(0.7), T(-3000.25)};
    return peaks[channel];
  } else {
    using L = std::numeric_limits<T>;
    return channel == 2 && L::is_signed ? L::lowest() : L::max();
  }
}

template <class T>
T TypeExtreme(Rng& rng) {
  if constexpr (std::is_floating_point_v<T>)
    return rukd::Extreme<T>(rng.Int(0, rukd::kExtremeCount - 1));
  else
    return rng.Chance(50) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
}

// ---- The sweep -------------------------------------------------------------------------------------------------

struct SweepSize {
  int k, sigmas;
};
// Every odd size to 41 densely, to 63 less so, and a few long kernels.
std::vector<SweepSize> SweepSizes() {
  std::vector<SweepSize> sizes;
  for (int k = 3; k <= 41; k += 2) sizes.push_back({k, 128});
  for (int k = 43; k <= 63; k += 2) sizes.push_back({k, 32});
  for (int k : {99, 127, 129, 255, 257}) sizes.push_back({k, 16});
  return sizes;
}

// The sweep's sigmas for kernel size k: stratified over (0.08, 0.6 k + 2), denser at the small end where the outer
// taps fall through many orders of magnitude. The same on every build: only a seeded generator and plain arithmetic.
std::vector<float> SweepSigmas(int k, int count) {
  Rng rng(7000 + uint64_t(k));
  std::vector<float> sigmas(static_cast<size_t>(count));
  const double lo = 0.08, hi = 0.6 * k + 2;
  for (int i = 0; i < count; ++i) {
    const double u = (i + rng.Real(0.05, 0.95)) / count;
    sigmas[size_t(i)] = float(lo + (hi - lo) * u * u);
  }
  return sigmas;
}

// Every sigma of every sweep size through one member, sixteen sigmas a case and a part a sigma: a region at least
// k + 2 wide (square up to 21 taps, fewer rows beyond), a constant border of 0, and the brightest value at its centre.
// Floats have nothing else, so that each output is the product of two taps; integer images hold a seeded texture
// over the type's range around it, so that a change of one unit in any tap reaches some truncated output.
template <class T>
void Sweep(rukd::Family& family, const Member<T>& m) {
  constexpr int kPerCase = 16;
  for (const SweepSize& size : SweepSizes()) {
    const int k = size.k, w = k <= 21 ? std::max(k + 2, 12) : k + 2, h = k <= 21 ? w : k <= 63 ? 9 : 3;
    Plane<T> src(w, h, m.channels);
    const uint64_t seed = 9000 + uint64_t(k) * 16 + uint64_t(m.type) + uint64_t(m.channels);
    Rng rng(seed);
    src.Fill([&](int x, int y, int c) -> T {
      if (x == w / 2 && y == h / 2) return Peak<T>(c);
      if constexpr (std::is_floating_point_v<T>)
        return T(0);
      else
        return T(rng.Int(int(std::numeric_limits<T>::lowest()), int(std::numeric_limits<T>::max())));
    });
    Blocks blocks({w, h}, unsigned(k), m.type, m.channels);
    const std::vector<float> sigmas = SweepSigmas(k, size.sigmas);
    const T zero[3] = {T(0), T(0), T(0)};
    for (size_t first = 0; first < sigmas.size(); first += kPerCase) {
      const size_t last = std::min(sigmas.size(), first + kPerCase) - 1;
      Case c(family, "%s sweep k=%d on %dx%d (texture seed %llu), border 0 value 0, sigmas %zu..%zu of %zu: %s .. %s",
             m.name, k, w, h, static_cast<unsigned long long>(seed), first, last, sigmas.size(),
             Show(sigmas[first]).c_str(), Show(sigmas[last]).c_str());
      c.Status(blocks.sized);
      for (size_t i = first; i <= last; ++i) {
        Plane<T> dst(w, h, m.channels);
        c.Begin("sigma " + Show(sigmas[i]));
        c.Add(int(rukiFilterGaussianInit({w, h}, unsigned(k), sigmas[i], BorderConst, m.type, m.channels, blocks.Spec(),
                                         blocks.buffer.data())));
        c.Add(int(
            m.call(src.data(), src.step(), dst.data(), dst.step(), {w, h}, zero, blocks.Spec(), blocks.buffer.data())));
        AddPixels(c, dst);
        c.End();
      }
    }
  }
}

// ---- Sizes, Init and calls ------------------------------------------------------------------------------------------

// The reported sizes of one type and channel count over small, large, long-kernel and overflowing requests.
void SizeCases(rukd::Family& family, int type, int channels) {
  struct Query {
    RoiSize roi;
    uint32_t k;
  };
  const Query queries[] = {{{1, 1}, 3},          {{40, 24}, 5},         {{1920, 1080}, 31},   {{7, 1}, 255},
                           {{1, 300}, 257},      {{3, 3}, 65537},       {{46341, 46341}, 3},  {{1 << 30, 1}, 3},
                           {{1, 1}, 0x7FFFFFFF}, {{1, 1}, 0xFFFFFFFFu}, {{100000, 2}, 20001}, {{1, 1}, 1u << 29 | 1}};
  Case c(family, "sizes of type %d C%d", type, channels);
  for (const Query& q : queries) {
    int spec = -7, buffer = -7;
    c.Begin(rukd::Format("%dx%d k=%u", q.roi.width, q.roi.height, q.k));
    c.Add(int(rukiFilterGaussianGetBufferSize(q.roi, q.k, type, channels, &spec, &buffer)));
    c.Add(spec);
    c.Add(buffer);
    c.End();
  }
}

// The size function's and Init's refusals, in the order they are checked.
void InitRefusals(rukd::Family& family) {
  struct Request {
    const char* what;
    RoiSize roi;
    uint32_t k;
    float sigma;
    int border, type, channels;
    bool nullFirst, nullSecond;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Request requests[] = {
      {"accepted", {9, 7}, 5, 1.5f, 1, 1, 1, false, false},
      {"null first pointer", {9, 7}, 5, 1.5f, 1, 1, 1, true, false},
      {"null second pointer", {9, 7}, 5, 1.5f, 1, 1, 1, false, true},
      {"zero width", {0, 7}, 5, 1.5f, 1, 1, 1, false, false},
      {"negative height", {9, -7}, 5, 1.5f, 1, 1, 1, false, false},
      {"kernel 1", {9, 7}, 1, 1.5f, 1, 1, 1, false, false},
      {"kernel 2", {9, 7}, 2, 1.5f, 1, 1, 1, false, false},
      {"kernel 4", {9, 7}, 4, 1.5f, 1, 1, 1, false, false},
      {"kernel 0", {9, 7}, 0, 1.5f, 1, 1, 1, false, false},
      {"type 32s", {9, 7}, 5, 1.5f, 1, 11, 1, false, false},
      {"type 64f", {9, 7}, 5, 1.5f, 1, 19, 1, false, false},
      {"type 0", {9, 7}, 5, 1.5f, 1, 0, 1, false, false},
      {"two channels", {9, 7}, 5, 1.5f, 1, 13, 2, false, false},
      {"four channels", {9, 7}, 5, 1.5f, 1, 5, 4, false, false},
      {"kernel 2 and type 0", {9, 7}, 2, 1.5f, 1, 0, 4, false, false},
      {"sigma 0", {9, 7}, 5, 0.0f, 1, 7, 1, false, false},
      {"sigma -0", {9, 7}, 5, -0.0f, 1, 7, 1, false, false},
      {"sigma -1", {9, 7}, 5, -1.0f, 1, 7, 3, false, false},
      {"sigma -inf", {9, 7}, 5, -inf, 1, 7, 3, false, false},
      {"sigma NaN", {9, 7}, 5, nan, 1, 13, 3, false, false},
      {"sigma NaN, border 2", {9, 7}, 5, nan, 2, 13, 3, false, false},
      {"border 2", {9, 7}, 5, 1.5f, 2, 1, 1, false, false},
      {"border 3", {9, 7}, 5, 1.5f, 3, 1, 1, false, false},
      {"border 0x106", {9, 7}, 5, 1.5f, 0x106, 1, 1, false, false},
      {"border -1", {9, 7}, 5, 1.5f, -1, 1, 1, false, false},
      {"border 0xF6", {9, 7}, 5, 1.5f, 0xF6, 1, 1, false, false},
      {"overflowing kernel", {1, 1}, 0x7FFFFFFF, 1.5f, 1, 13, 3, false, false},
  };
  Case c(family, "size and Init refusals, in order (first pointer the spec size or the spec)");
  for (const Request& r : requests) {
    int spec = -7, buffer = -7;
    c.Begin(r.what);
    c.Add(int(rukiFilterGaussianGetBufferSize(r.roi, r.k, r.type, r.channels, r.nullFirst ? nullptr : &spec,
                                              r.nullSecond ? nullptr : &buffer)));
    c.Add(spec);
    c.Add(buffer);
    // Init on blocks of the reported sizes, or where there are none on small blocks that it must leave untouched.
    const bool sized = spec > 0 && buffer > 0;
    std::vector<uint8_t> specBlock(size_t(sized ? spec : 4096), 0xA5), bufferBlock(size_t(sized ? buffer : 4096), 0xA5);
    const Status init =
        rukiFilterGaussianInit(r.roi, r.k, r.sigma, r.border, r.type, r.channels,
                               r.nullFirst ? nullptr : reinterpret_cast<GaussianKernelSpec*>(specBlock.data()),
                               r.nullSecond ? nullptr : bufferBlock.data());
    c.Add(int(init));
    if (init != StatusOk) {
      // A refused Init writes nothing.
      bool untouched = true;
      for (uint8_t b : specBlock) untouched = untouched && b == 0xA5;
      for (uint8_t b : bufferBlock) untouched = untouched && b == 0xA5;
      c.Add(untouched);
    }
    c.End();
  }
}

// Extreme sigmas, each through every kernel size of a short list; the sigmas up to the float 0.206058845 pass a
// 16-bit image unchanged, +infinity gives equal taps.
template <class T>
void ExtremeSigmas(rukd::Family& family, const Member<T>& m) {
  const float sigmas[] = {std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          1e-30f,
                          1e-3f,
                          0.1f,
                          0.2059f,
                          0.206f,
                          0.2061f,
                          0.2062f,
                          0.5f,
                          1e3f,
                          1e10f,
                          1e30f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity()};
  for (int k : {3, 5, 9, 31}) {
    const int w = k + 4, h = k + 1;
    Rng rng(500 + uint64_t(k) + uint64_t(m.type) * 8 + uint64_t(m.channels));
    Plane<T> src(w, h, m.channels);
    src.Randomize(rng, 0);
    if constexpr (std::is_floating_point_v<T>) src.Fill([&](int, int, int) { return T(rng.Real(-1000, 1000)); });
    Blocks blocks({w, h}, unsigned(k), m.type, m.channels);
    const T values[3] = {T(1), T(2), T(3)};
    Case c(family, "%s extreme sigmas, k=%d on %dx%d seeded (seed %llu), border 1", m.name, k, w, h,
           static_cast<unsigned long long>(500 + k + m.type * 8 + m.channels));
    c.Status(blocks.sized);
    for (float sigma : sigmas) {
      Plane<T> dst(w, h, m.channels);
      c.Begin("sigma " + Show(sigma));
      c.Add(int(rukiFilterGaussianInit({w, h}, unsigned(k), sigma, BorderReplicate, m.type, m.channels, blocks.Spec(),
                                       blocks.buffer.data())));
      c.Add(int(
          m.call(src.data(), src.step(), dst.data(), dst.step(), {w, h}, values, blocks.Spec(), blocks.buffer.data())));
      AddPixels(c, dst);
      c.End();
    }
  }
}

// Seeded images through every border word, with the types' extremes among the pixels and the border values, in
// place now and then, and the work buffer sometimes sized for a larger region than the call's.
template <class T>
void SeededCalls(rukd::Family& family, const Member<T>& m, uint64_t seed) {
  constexpr int kKernels[] = {3, 5, 7, 9, 11, 15, 21, 31};
  constexpr int kBorders[] = {0, 1, 6, 0x10, 0x20, 0x40, 0x80, 0xF0, 0x11, 0x21, 0xC1, 0xF1, 0x36, 0x30};
  for (int trial = 0; trial < 32; ++trial) {
    Rng rng(seed * 1000 + uint64_t(trial));
    const int k = kKernels[trial % 8], r = k / 2, border = kBorders[rng.Int(0, 13)];
    const int w = trial % 7 == 3 ? 1 : rng.Int(1, 40), h = trial % 7 == 5 ? 1 : rng.Int(1, 21);
    const float sigma = float(rng.Real(0.15, 0.5 * k + 1));
    const bool inPlace = rng.Chance(25), larger = rng.Chance(25);
    const int extremes = trial % 3 == 0 ? 25 : 3;
    Plane<T> whole(w + 2 * r, h + 2 * r, m.channels, rng.Int(0, 2) * int(sizeof(T)));
    if (trial % 4 == 1)
      whole.PhotoLike(rng, 0, std::is_floating_point_v<T> ? 1.0 : double(std::numeric_limits<T>::max()));
    else
      whole.Randomize(rng, extremes);
    T values[3];
    for (T& v : values) v = rng.Chance(40) ? TypeExtreme<T>(rng) : T(rng.Int(0, 100));
    const RoiSize roi{w, h};
    Blocks blocks(larger ? RoiSize{w + 5, h + 3} : roi, unsigned(k), m.type, m.channels);
    std::string shown = Show(values[0]);
    if (m.channels == 3) shown += ", " + Show(values[1]) + ", " + Show(values[2]);
    Case c(family, "%s %dx%d k=%d sigma %s border 0x%x value %s%s%s (seed %llu)", m.name, w, h, k, Show(sigma).c_str(),
           border, shown.c_str(), inPlace ? ", in place" : "", larger ? ", buffer for a larger region" : "",
           static_cast<unsigned long long>(seed * 1000 + trial));
    c.Status(blocks.sized);
    c.Status(rukiFilterGaussianInit(roi, unsigned(k), sigma, border, m.type, m.channels, blocks.Spec(),
                                    blocks.buffer.data()));
    T* at = &whole.at(r, r);
    if (inPlace) {
      c.Status(m.call(at, whole.step(), at, whole.step(), roi, values, blocks.Spec(), blocks.buffer.data()));
      c.Image("dst", at, whole.step(), w, h, m.channels);
    } else {
      Plane<T> dst(w, h, m.channels);
      c.Status(m.call(at, whole.step(), dst.data(), dst.step(), roi, values, blocks.Spec(), blocks.buffer.data()));
      dst.Digest(c, "dst");
    }
  }
}

// A call's refusals, in the order they are checked, each with the destination after it.
template <class T>
void CallRefusals(rukd::Family& family, const Member<T>& m) {
  const int w = 8, h = 5, k = 3;
  Rng rng(77 + uint64_t(m.type) + uint64_t(m.channels));
  Plane<T> src(w, h, m.channels);
  src.Randomize(rng);
  Blocks blocks({w, h}, k, m.type, m.channels);
  const Status init =
      rukiFilterGaussianInit({w, h}, k, 0.8f, BorderConst, m.type, m.channels, blocks.Spec(), blocks.buffer.data());
  Blocks unset({w, h}, k, m.type, m.channels);  // a spec that no Init laid out
  Blocks replicated({w, h}, k, m.type, m.channels);
  rukiFilterGaussianInit({w, h}, k, 0.8f, BorderReplicate, m.type, m.channels, replicated.Spec(),
                         replicated.buffer.data());
  const T values[3] = {T(5), T(6), T(7)};
  const int rowBytes = w * m.channels * int(sizeof(T));
  Case c(family, "%s refusals on %dx%d, k=3 sigma 0.8, border 0 values 5 6 7", m.name, w, h);
  c.Status(init);
  const auto attempt = [&](const char* what, Blocks& b, bool nullSrc, bool nullDst, bool nullSpec, bool nullBuffer,
                           bool nullValues, RoiSize roi, int srcStep, int dstStepChange) {
    Plane<T> dst(w, h, m.channels);
    c.Begin(what);
    c.Add(int(m.call(nullSrc ? nullptr : src.data(), srcStep, nullDst ? nullptr : dst.data(),
                     dst.step() + dstStepChange, roi, nullValues ? nullptr : values, nullSpec ? nullptr : b.Spec(),
                     nullBuffer ? nullptr : b.buffer.data())));
    AddPixels(c, dst);
    c.End();
  };
  const int step = src.step();
  attempt("accepted", blocks, false, false, false, false, false, {w, h}, step, 0);
  attempt("null source", blocks, true, false, false, false, false, {w, h}, step, 0);
  attempt("null destination", blocks, false, true, false, false, false, {w, h}, step, 0);
  attempt("null spec", blocks, false, false, true, false, false, {w, h}, step, 0);
  attempt("null buffer", blocks, false, false, false, true, false, {w, h}, step, 0);
  attempt("short source step", blocks, false, false, false, false, false, {w, h}, rowBytes - 1, 0);
  attempt("short step, zero width", blocks, false, false, false, false, false, {0, h}, -1, 0);
  attempt("short destination step", blocks, false, false, false, false, false, {w, h}, step, rowBytes - 1 - step);
  attempt("zero height", blocks, false, false, false, false, false, {w, 0}, step, 0);
  attempt("source step + 1", blocks, false, false, false, false, false, {w, h}, step + 1, 0);
  attempt("destination step + 1", blocks, false, false, false, false, false, {w, h}, step, 1);
  attempt("spec never laid out", unset, false, false, false, false, false, {w, h}, step, 0);
  if (m.channels == 3) {
    attempt("null border values", blocks, false, false, false, false, true, {w, h}, step, 0);
    attempt("null border values, replicated", replicated, false, false, false, false, true, {w, h}, step, 0);
  }
}

template <class T>
void MemberCases(rukd::Family& family, const Member<T>& m, uint64_t seed) {
  Sweep(family, m);
  ExtremeSigmas(family, m);
  SeededCalls(family, m, seed);
  CallRefusals(family, m);
}

RUKD_FAMILY(FilterGaussian) {
  for (int type : {ElementType8u, ElementType16s, ElementType16u, ElementType32f})
    for (int channels : {1, 3}) SizeCases(family, type, channels);
  InitRefusals(family);
  MemberCases<uint8_t>(family, {"8u C1", ElementType8u, 1, kOneValue<rukiFilterGaussianBorder_8u_C1R>}, 1);
  MemberCases<uint8_t>(family, {"8u C3", ElementType8u, 3, kValues<rukiFilterGaussianBorder_8u_C3R>}, 2);
  MemberCases<int16_t>(family, {"16s C1", ElementType16s, 1, kOneValue<rukiFilterGaussianBorder_16s_C1R>}, 3);
  MemberCases<int16_t>(family, {"16s C3", ElementType16s, 3, kValues<rukiFilterGaussianBorder_16s_C3R>}, 4);
  MemberCases<uint16_t>(family, {"16u C1", ElementType16u, 1, kOneValue<rukiFilterGaussianBorder_16u_C1R>}, 5);
  MemberCases<uint16_t>(family, {"16u C3", ElementType16u, 3, kValues<rukiFilterGaussianBorder_16u_C3R>}, 6);
  MemberCases<float>(family, {"32f C1", ElementType32f, 1, kOneValue<rukiFilterGaussianBorder_32f_C1R>}, 7);
  MemberCases<float>(family, {"32f C3", ElementType32f, 3, kValues<rukiFilterGaussianBorder_32f_C3R>}, 8);
}

}  // namespace
