// Pyramids under hostile arguments: level sizes and descriptors, layers down and up of every type, pyramidal
// optical flow, line sampling, motion history, sub-pixel copies and undistortion. Every state, buffer, table and
// image is exactly as large as the contract says.
#include <optional>

#include "values.h"

using rukf::Block;
using rukf::Input;
using rukf::Picture;
using rukf::Plane;

namespace {

// A pyramid rate: mostly 2 or a rate within the accepted range, sometimes any float.
float Rate(Input& in) {
  switch (in.Byte() % 8) {
    case 0:
    case 1:
    case 2:
      return 2.0f;
    case 3:
      return in.Float();
    case 4:
      return 1.0f + float(in.Int(1, 1 << 20)) / float(1 << 20);
    default:
      return 1.0f + float(in.Int(1, 900)) / 100.0f;
  }
}

// A coordinate in 1/256 pixel within `margin` pixels of a side's range.
float Near(Input& in, int side, int margin) {
  const int whole = in.Int(-margin, std::clamp(side, 0, 1 << 20) + margin);
  return float(whole) + float(in.Byte()) / 256.0f;
}

// Two ints in a block, as a size function writes them.
struct Sizes {
  Sizes() { rukf::Pixels().Fill(block.data(), block.size()); }
  int* first() { return reinterpret_cast<int*>(block.data()); }
  int* second() { return reinterpret_cast<int*>(block.data() + 4); }
  int64_t value(int i) const {
    int v;
    std::memcpy(&v, block.data() + 4 * i, 4);
    if (v < 0) rukf::Fault("a size function reported a negative size");
    return v;
  }
  Block block{8};
};

// A block with a pointer the call writes.
struct Out {
  Out() { rukf::Pixels().Fill(block.data(), block.size()); }
  template <class P>
  P** at() {
    return reinterpret_cast<P**>(block.data());
  }
  void* value() const {
    void* p;
    std::memcpy(&p, block.data(), sizeof p);
    return p;
  }
  Block block{sizeof(void*)};
};

}  // namespace

static void FuzzPyramidLevels(Input& in) {
  const RoiSize z{in.Side(), in.Side()};
  const float rate = Rate(in);
  const int level = in.Rarely(8) ? in.AnyInt() : in.Int(1, 12);
  switch (in.Byte() % 3) {
    case 0: {
      Block dst(in.Rarely(32) ? 0 : sizeof(RoiSize));
      rukf::Pixels().Fill(dst.data(), dst.size());
      rukf::Refusal([&] { return rukiGetPyramidDownROI(z, reinterpret_cast<RoiSize*>(dst.data()), rate); }, {&dst});
      return;
    }
    case 1: {
      Block lo(in.Rarely(32) ? 0 : sizeof(RoiSize)), hi(in.Rarely(32) ? 0 : sizeof(RoiSize));
      rukf::Pixels().Fill(lo.data(), lo.size());
      rukf::Pixels().Fill(hi.data(), hi.size());
      rukf::Refusal(
          [&] {
            return rukiGetPyramidUpROI(z, reinterpret_cast<RoiSize*>(lo.data()), reinterpret_cast<RoiSize*>(hi.data()),
                                       rate);
          },
          {&lo, &hi});
      return;
    }
    default: {
      Sizes sizes;
      const Status sized = rukf::Refusal(
          [&] { return rukiPyramidGetSize(sizes.first(), sizes.second(), level, z, rate); }, {&sizes.block});
      const int64_t pyrBytes = sized < 0 ? -1 : sizes.value(0), bufBytes = sized < 0 ? -1 : sizes.value(1);
      // Init lays the descriptor out with its scratch buffer full of garbage; the descriptor's tables point
      // into its own block, the same both times.
      Block pyr(pyrBytes, in.Byte());
      rukf::Pixels().Fill(pyr.data(), pyr.size());
      Out out;
      const Status made = rukf::WithScrambled(in, bufBytes, {&pyr, &out.block}, [&](uint8_t* buffer) {
        return rukiPyramidInit(out.at<PyramidDescriptor>(), level, z, rate, pyr.data(), buffer);
      });
      if (made < 0) return;
      if (out.value() != pyr.data()) rukf::Fault("Init gave a descriptor elsewhere than its block");
      PyramidDescriptor d;
      std::memcpy(&d, pyr.data(), sizeof d);
      if (d.levelCount < 0 || d.levelCount > level) rukf::Fault("a descriptor lists more levels than asked for");
      // Every table lies inside the block.
      const auto inside = [&](const void* p, int64_t bytes) {
        const auto* b = static_cast<const uint8_t*>(p);
        return b >= pyr.data() && b + bytes <= pyr.data() + pyr.size();
      };
      const int64_t n = int64_t(d.levelCount) + 1;
      if (!inside(d.imageTable, n * int64_t(sizeof(void*))) || !inside(d.sizeTable, n * 8) ||
          !inside(d.rateTable, n * 8) || !inside(d.stepTable, n * 4))
        rukf::Fault("a descriptor's tables leave its block");
    }
  }
}

RUKCV_FUZZ_FAMILY(PyramidLevels) {
  rukf::Split split(in);
  FuzzPyramidLevels(split.args);
}

namespace {

// A kernel of `size` taps: a binomial-like one, a symmetric one of any taps, or any taps.
template <class Tap>
void Kernel(Input& in, Block& block, int size) {
  auto* k = reinterpret_cast<Tap*>(block.data());
  if (k == nullptr) return;
  const int kind = in.Byte() % 4;
  Input& px = rukf::Pixels();
  for (int i = 0; i < size; ++i) {
    const int mirror = std::min(i, size - 1 - i);
    if (kind == 0)
      k[i] = Tap(1 + mirror * (mirror + 1));
    else if (kind == 1 && i > size / 2)
      k[i] = k[size - 1 - i];
    else
      k[i] = rukf::Value<Tap>(px);
  }
}

int KernelSize(Input& in) {
  if (in.Rarely(8)) return in.AnyInt();
  return in.Rarely(8) ? in.Int(-1, 4) : 3 + 2 * in.Int(0, 4);
}

// The largest kernel a fuzzed Init reads.
constexpr int kMaxKernel = 99;

template <class T, class Tap, int Channels>
struct DownCalls {
  using GetSize = Status(RUK_CALL*)(RoiSize, float, int, int*, int*);
  using Init = Status(RUK_CALL*)(void**, RoiSize, float, const Tap*, int, int, void*, void*);
  using Call = Status(RUK_CALL*)(const T*, int, RoiSize, T*, int, RoiSize, void*);
  GetSize getSize;
  Init init;
  Call call;
};

template <class T, class Tap, int Channels>
struct UpCalls {
  using GetSize = Status(RUK_CALL*)(RoiSize, float, int, int*);
  using Init = Status(RUK_CALL*)(void**, RoiSize, float, const Tap*, int, int, void*);
  using Call = Status(RUK_CALL*)(const T*, int, RoiSize, T*, int, RoiSize, void*);
  GetSize getSize;
  Init init;
  Call call;
};

// Two states laid out by Init from different garbage: a working call must give the same result with either.
struct States {
  States(Input& in, int64_t bytes) : a(bytes, in.Byte()), b(bytes, in.Byte()) {
    rukf::Scramble(in, a);
    if (b.size()) std::memcpy(b.data(), a.data(), b.size());
    rukf::Complement(b);
  }
  Block a, b;
};

// The region of a layer call: Init's, or smaller, or another.
RoiSize CallRegion(Input& in, RoiSize init) {
  switch (in.Byte() % 8) {
    case 7:
      return rukf::BoundedRegion(in, 1 << 14);
    case 6:
      return {in.Int(1, std::clamp(init.width, 1, 128)), in.Int(1, std::clamp(init.height, 1, 128))};
    default:
      return init;
  }
}

template <class T, class Tap, int Channels, class Calls, class InitCall, class Destination>
void FuzzLayer(Input& in, const Calls& calls, const InitCall& init, const Destination& destination, int64_t stateBytes,
               RoiSize roi) {
  States states(in, stateBytes);
  Out outs[2];
  // Init builds both states the same way: the same status, and Init only writes its state and pointer.
  Status made[2];
  for (int i = 0; i < 2; ++i) {
    Block& s = i == 0 ? states.a : states.b;
    made[i] = rukf::Refusal([&] { return init(outs[i].at<void>(), s.data()); }, {&s, &outs[i].block});
  }
  if (made[0] != made[1]) rukf::Fault("Init's status depends on the garbage in its state");
  if (made[0] < 0) return;
  if (outs[0].value() != states.a.data()) rukf::Fault("Init gave a state elsewhere than its block");
  const RoiSize src = CallRegion(in, roi);
  Plane<T> source(in, src, Channels);
  const RoiSize dst = destination(src);
  Picture target(in, dst.width, dst.height, Channels, sizeof(T));
  const rukf::Watched sourceKept(source.block);
  rukf::Twice({&target.block}, [&](int pass) {
    void* state = pass == 0 ? states.a.data() : states.b.data();
    return calls.call(source.at(), source.step, src, target.data<T>(), target.step, dst, state);
  });
  sourceKept.Check();
}

template <class T, class Tap, int Channels>
void LayerDown(Input& in, const DownCalls<T, Tap, Channels>& calls) {
  const RoiSize roi = rukf::BoundedRegion(in, 1 << 14);
  const float rate = Rate(in);
  const int kernelSize = KernelSize(in);
  const int mode = in.Rarely(16) ? in.AnyInt() : 2;
  Sizes sizes;
  const Status sized = rukf::Refusal(
      [&] { return calls.getSize(roi, rate, kernelSize, sizes.first(), sizes.second()); }, {&sizes.block});
  if (sized < 0 && !in.Rarely(4)) return;
  if (kernelSize > kMaxKernel) return;  // no kernel block of that size
  Block kernel(in.Rarely(32) ? 0 : int64_t(sizeof(Tap)) * std::max(kernelSize, 1));
  Kernel<Tap>(in, kernel, kernelSize);
  const int64_t stateBytes = sized < 0 ? 64 : sizes.value(0);
  // Init does not touch its buffer, which it needs only for a region wider and taller than the kernel.
  Block initBuffer(in.Rarely(16) ? 0 : sized < 0 ? 4 : sizes.value(1));
  rukf::Pixels().Fill(initBuffer.data(), initBuffer.size());
  const rukf::Watched kernelKept(kernel), initBufferKept(initBuffer);
  const auto init = [&](void** pp, void* state) {
    return calls.init(pp, roi, rate, reinterpret_cast<const Tap*>(kernel.data()), kernelSize, mode, state,
                      initBuffer.data());
  };
  const auto destination = [&](RoiSize src) {
    RoiSize d{0, 0};
    if (rukiGetPyramidDownROI(src, &d, rate) < 0 || in.Rarely(8)) d = {src.width / 2 + in.Int(-1, 1), in.Int(0, 64)};
    return d;
  };
  FuzzLayer<T, Tap, Channels>(in, calls, init, destination, stateBytes, roi);
  kernelKept.Check();
  initBufferKept.Check();
}

template <class T, class Tap, int Channels>
void LayerUp(Input& in, const UpCalls<T, Tap, Channels>& calls) {
  const RoiSize roi = rukf::BoundedRegion(in, 1 << 14);
  const float rate = Rate(in);
  const int kernelSize = KernelSize(in);
  const int mode = in.Rarely(16) ? in.AnyInt() : 2;
  Sizes sizes;
  const Status sized =
      rukf::Refusal([&] { return calls.getSize(roi, rate, kernelSize, sizes.first()); }, {&sizes.block});
  if (sized < 0 && !in.Rarely(4)) return;
  if (kernelSize > kMaxKernel) return;
  Block kernel(in.Rarely(32) ? 0 : int64_t(sizeof(Tap)) * std::max(kernelSize, 1));
  Kernel<Tap>(in, kernel, kernelSize);
  const int64_t stateBytes = sized < 0 ? 64 : sizes.value(0);
  const rukf::Watched kernelKept(kernel);
  const auto init = [&](void** pp, void* state) {
    return calls.init(pp, roi, rate, reinterpret_cast<const Tap*>(kernel.data()), kernelSize, mode, state);
  };
  // The source is a level below the destination, which lies within the up range of the source.
  const auto destination = [&](RoiSize src) {
    RoiSize lo{0, 0}, hi{0, 0};
    if (rukiGetPyramidUpROI(src, &lo, &hi, rate) < 0 || in.Rarely(8)) return rukf::BoundedRegion(in, 1 << 15);
    const auto pick = [&](int a, int b) { return int(a + int64_t(in.Word()) % (int64_t(b) - a + 1)); };
    return RoiSize{pick(lo.width, hi.width), pick(lo.height, hi.height)};
  };
  FuzzLayer<T, Tap, Channels>(in, calls, init, destination, stateBytes, roi);
  kernelKept.Check();
}

}  // namespace

static void FuzzPyramidLayerDown(Input& in) {
  switch (in.Byte() % 6) {
    case 0:
      return LayerDown<uint8_t, int16_t, 1>(
          in, {rukiPyramidLayerDownGetSize_8u_C1R, rukiPyramidLayerDownInit_8u_C1R, rukiPyramidLayerDown_8u_C1R});
    case 1:
      return LayerDown<uint8_t, int16_t, 3>(
          in, {rukiPyramidLayerDownGetSize_8u_C3R, rukiPyramidLayerDownInit_8u_C3R, rukiPyramidLayerDown_8u_C3R});
    case 2:
      return LayerDown<uint16_t, int16_t, 1>(
          in, {rukiPyramidLayerDownGetSize_16u_C1R, rukiPyramidLayerDownInit_16u_C1R, rukiPyramidLayerDown_16u_C1R});
    case 3:
      return LayerDown<uint16_t, int16_t, 3>(
          in, {rukiPyramidLayerDownGetSize_16u_C3R, rukiPyramidLayerDownInit_16u_C3R, rukiPyramidLayerDown_16u_C3R});
    case 4:
      return LayerDown<float, float, 1>(
          in, {rukiPyramidLayerDownGetSize_32f_C1R, rukiPyramidLayerDownInit_32f_C1R, rukiPyramidLayerDown_32f_C1R});
    default:
      return LayerDown<float, float, 3>(
          in, {rukiPyramidLayerDownGetSize_32f_C3R, rukiPyramidLayerDownInit_32f_C3R, rukiPyramidLayerDown_32f_C3R});
  }
}

RUKCV_FUZZ_FAMILY(PyramidLayerDown) {
  rukf::Split split(in);
  FuzzPyramidLayerDown(split.args);
}

static void FuzzPyramidLayerUp(Input& in) {
  switch (in.Byte() % 6) {
    case 0:
      return LayerUp<uint8_t, int16_t, 1>(
          in, {rukiPyramidLayerUpGetSize_8u_C1R, rukiPyramidLayerUpInit_8u_C1R, rukiPyramidLayerUp_8u_C1R});
    case 1:
      return LayerUp<uint8_t, int16_t, 3>(
          in, {rukiPyramidLayerUpGetSize_8u_C3R, rukiPyramidLayerUpInit_8u_C3R, rukiPyramidLayerUp_8u_C3R});
    case 2:
      return LayerUp<uint16_t, int16_t, 1>(
          in, {rukiPyramidLayerUpGetSize_16u_C1R, rukiPyramidLayerUpInit_16u_C1R, rukiPyramidLayerUp_16u_C1R});
    case 3:
      return LayerUp<uint16_t, int16_t, 3>(
          in, {rukiPyramidLayerUpGetSize_16u_C3R, rukiPyramidLayerUpInit_16u_C3R, rukiPyramidLayerUp_16u_C3R});
    case 4:
      return LayerUp<float, float, 1>(
          in, {rukiPyramidLayerUpGetSize_32f_C1R, rukiPyramidLayerUpInit_32f_C1R, rukiPyramidLayerUp_32f_C1R});
    default:
      return LayerUp<float, float, 3>(
          in, {rukiPyramidLayerUpGetSize_32f_C3R, rukiPyramidLayerUpInit_32f_C3R, rukiPyramidLayerUp_32f_C3R});
  }
}

RUKCV_FUZZ_FAMILY(PyramidLayerUp) {
  rukf::Split split(in);
  FuzzPyramidLayerUp(split.args);
}

namespace {

// A pyramid as a caller builds it: a descriptor from Init and an image of each level's size, or a gap.
template <class T>
struct Levels {
  Levels(Input& in, RoiSize roi, float rate, int level) {
    Sizes sizes;
    if (rukiPyramidGetSize(sizes.first(), sizes.second(), level, roi, rate) < 0) return;
    block.Reset(sizes.value(0), in.Byte());
    Block scratch(sizes.value(1));
    PyramidDescriptor* d = nullptr;
    if (rukiPyramidInit(&d, level, roi, rate, block.data(), scratch.data()) < 0 || d == nullptr) return;
    descriptor = d;
    // The record need not be aligned: it is read and its tables are filled byte-wise.
    PyramidDescriptor header;
    std::memcpy(&header, d, sizeof header);
    for (int L = 0; L <= std::min(header.levelCount, kLevels - 1); ++L) {
      RoiSize s;
      std::memcpy(&s, reinterpret_cast<uint8_t*>(header.sizeTable) + 8 * L, sizeof s);
      images[L].emplace(in, s.width, s.height, 1, int(sizeof(T)));
      if (L > 0 && in.Rarely(32)) continue;  // a level the caller did not fill
      void* image = images[L]->block.data();
      std::memcpy(reinterpret_cast<uint8_t*>(header.imageTable) + sizeof(void*) * L, &image, sizeof image);
      std::memcpy(reinterpret_cast<uint8_t*>(header.stepTable) + 4 * L, &images[L]->step, 4);
    }
  }
  static constexpr int kLevels = 12;
  Block block;
  PyramidDescriptor* descriptor = nullptr;
  std::optional<Picture> images[kLevels];
};

template <class T>
using TrackFn = Status(RUK_CALL*)(const PyramidDescriptor*, const PyramidDescriptor*, const PointF*, PointF*, int8_t*,
                                  float*, int, int, int, int, float, void*);
using FlowInitFn = Status(RUK_CALL*)(void**, RoiSize, int, int, void*);

template <class T>
void OpticalFlow(Input& in, int dataType, FlowInitFn init, TrackFn<T> track) {
  const RoiSize roi = rukf::BoundedRegion(in, 1 << 13);
  const int winSize = in.Rarely(8) ? in.AnyInt() : in.Int(1, 15);
  const int hint = in.AnyInt();
  // The size function alone with any element type; the state is sized for the tracker's own.
  if (in.Rarely(16)) {
    const int anyType = in.AnyInt();
    rukf::ReportedSize([&](int* s) { return rukiOpticalFlowPyrLKGetSize(winSize, roi, anyType, hint, s); });
  }
  const int64_t stateBytes =
      rukf::ReportedSize([&](int* s) { return rukiOpticalFlowPyrLKGetSize(winSize, roi, dataType, hint, s); });
  States states(in, stateBytes);
  Out outs[2];
  Status made[2];
  for (int i = 0; i < 2; ++i) {
    Block& s = i == 0 ? states.a : states.b;
    made[i] =
        rukf::Refusal([&] { return init(outs[i].at<void>(), roi, winSize, hint, s.data()); }, {&s, &outs[i].block});
  }
  if (made[0] != made[1]) rukf::Fault("Init's status depends on the garbage in its state");
  if (made[0] < 0) return;
  if (outs[0].value() != states.a.data()) rukf::Fault("Init gave a state elsewhere than its block");
  // Both pyramids of one image size and rate; the second may list fewer levels.
  const RoiSize image = in.Rarely(4) ? rukf::BoundedRegion(in, 1 << 14) : roi;
  const float rate = Rate(in);
  const int level = in.Int(1, 6);
  Levels<T> first(in, image, rate, level), second(in, image, rate, in.Rarely(4) ? in.Int(1, 6) : level);
  const int numFeat = in.Rarely(16) ? in.Int(-1, 0) : in.Int(1, 8);
  const int count = std::max(numFeat, 1);
  Block prev(int64_t(sizeof(PointF)) * count), next(int64_t(sizeof(PointF)) * count);
  for (Block* b : {&prev, &next}) {
    auto* p = reinterpret_cast<PointF*>(b->data());
    Input& px = rukf::Pixels();
    for (int i = 0; i < count; ++i)
      p[i] =
          px.Rarely(4) ? PointF{px.Float(), px.Float()} : PointF{Near(px, image.width, 4), Near(px, image.height, 4)};
  }
  Block status(count), error(int64_t(sizeof(float)) * count);
  rukf::Pixels().Fill(status.data(), status.size());
  rukf::Pixels().Fill(error.data(), error.size());
  const int maxLev = in.Rarely(8) ? in.AnyInt() : in.Int(0, level);
  const int maxIter = in.Rarely(8) ? in.Int(-1, 0) : in.Int(1, 30);
  const float threshold = in.Rarely(4) ? in.Float() : float(in.Int(0, 100)) / 1000.0f;
  const int callWin = in.Rarely(16) ? in.AnyInt() : winSize;
  const rukf::Watched prevKept(prev), firstKept(first.block), secondKept(second.block);
  rukf::Twice({&next, &status, &error}, [&](int pass) {
    void* state = pass == 0 ? states.a.data() : states.b.data();
    return track(first.descriptor, second.descriptor, reinterpret_cast<const PointF*>(prev.data()),
                 reinterpret_cast<PointF*>(next.data()), reinterpret_cast<int8_t*>(status.data()),
                 reinterpret_cast<float*>(error.data()), numFeat, callWin, maxLev, maxIter, threshold, state);
  });
  prevKept.Check();
  firstKept.Check();
  secondKept.Check();
}

}  // namespace

static void FuzzOpticalFlow(Input& in) {
  switch (in.Byte() % 3) {
    case 0:
      return OpticalFlow<uint8_t>(in, ElementType8u, rukiOpticalFlowPyrLKInit_8u_C1R, rukiOpticalFlowPyrLK_8u_C1R);
    case 1:
      return OpticalFlow<uint16_t>(in, ElementType16u, rukiOpticalFlowPyrLKInit_16u_C1R, rukiOpticalFlowPyrLK_16u_C1R);
    default:
      return OpticalFlow<float>(in, ElementType32f, rukiOpticalFlowPyrLKInit_32f_C1R, rukiOpticalFlowPyrLK_32f_C1R);
  }
}

RUKCV_FUZZ_FAMILY(OpticalFlow) {
  rukf::Split split(in);
  FuzzOpticalFlow(split.args);
}

namespace {

template <class T>
using LineFn = Status(RUK_CALL*)(const T*, int, RoiSize, T*, Point, Point);

// An end point: mostly inside the region, sometimes just outside or anywhere.
Point End(Input& in, RoiSize z) {
  if (in.Rarely(8)) return {in.AnyInt(), in.AnyInt()};
  return {in.Int(-1, std::clamp(z.width, 0, 1000)), in.Int(-1, std::clamp(z.height, 0, 1000))};
}

template <class T, int Channels>
void SampleLine(Input& in, LineFn<T> fn) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 16);
  Plane<T> src(in, z, Channels);
  const Point a = End(in, z), b = End(in, z);
  // Exactly the line's pixels.
  const int64_t n = std::max(std::abs(int64_t(a.x) - b.x), std::abs(int64_t(a.y) - b.y)) + 1;
  Block dst(in.Rarely(32) ? 0 : n * Channels * int64_t(sizeof(T)));
  const rukf::Watched srcKept(src.block);
  rukf::Refusal([&] { return fn(src.at(), src.step, z, reinterpret_cast<T*>(dst.data()), a, b); }, {&dst});
  srcKept.Check();
}

}  // namespace

static void FuzzSampleLine(Input& in) {
  switch (in.Byte() % 6) {
    case 0:
      return SampleLine<uint8_t, 1>(in, rukiSampleLine_8u_C1R);
    case 1:
      return SampleLine<uint8_t, 3>(in, rukiSampleLine_8u_C3R);
    case 2:
      return SampleLine<uint16_t, 1>(in, rukiSampleLine_16u_C1R);
    case 3:
      return SampleLine<uint16_t, 3>(in, rukiSampleLine_16u_C3R);
    case 4:
      return SampleLine<float, 1>(in, rukiSampleLine_32f_C1R);
    default:
      return SampleLine<float, 3>(in, rukiSampleLine_32f_C3R);
  }
}

RUKCV_FUZZ_FAMILY(SampleLine) {
  rukf::Split split(in);
  FuzzSampleLine(split.args);
}

namespace {

template <class S>
using MotionFn = Status(RUK_CALL*)(const S*, int, float*, int, RoiSize, float, float);

template <class S>
void MotionHistory(Input& in, MotionFn<S> fn) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 16);
  Plane<S> silhouette(in, z, 1);
  Plane<float> history(in, z, 1);
  const float timestamp = in.Float(), duration = in.Flag() ? in.Float() : float(in.Int(0, 100));
  const rukf::Watched silhouetteKept(silhouette.block);
  rukf::Refusal(
      [&] { return fn(silhouette.at(), silhouette.step, history.at(), history.step, z, timestamp, duration); },
      {&history.block});
  silhouetteKept.Check();
}

}  // namespace

static void FuzzMotionHistory(Input& in) {
  switch (in.Byte() % 3) {
    case 0:
      return MotionHistory<uint8_t>(in, rukiUpdateMotionHistory_8u32f_C1IR);
    case 1:
      return MotionHistory<uint16_t>(in, rukiUpdateMotionHistory_16u32f_C1IR);
    default:
      return MotionHistory<float>(in, rukiUpdateMotionHistory_32f_C1IR);
  }
}

RUKCV_FUZZ_FAMILY(MotionHistory) {
  rukf::Split split(in);
  FuzzMotionHistory(split.args);
}

namespace {

// A sub-pixel offset: mostly a fraction, sometimes any float.
float Offset(Input& in) { return in.Rarely(4) ? in.Float() : float(in.Int(-4096, 4096)) / 1024.0f; }

int ScaleFactor(Input& in) { return in.Rarely(4) ? in.AnyInt() : in.Int(-16, 20); }

// A side grown by one, saturated so that a huge side stays huge.
int Grown(int side) { return int(std::min<int64_t>(int64_t(side) + 1, INT32_MAX)); }

template <class S, class D>
void CopySubpix(Input& in) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 16);
  // The block read is one column and one row larger than the destination.
  Plane<S> src(in, {Grown(z.width), Grown(z.height)}, 1);
  Picture dst(in, z.width, z.height, 1, sizeof(D));
  const float dx = Offset(in), dy = Offset(in);
  const int scaleFactor = ScaleFactor(in);
  const rukf::Watched srcKept(src.block);
  rukf::Refusal(
      [&] {
        const S* s = src.at();
        D* d = dst.data<D>();
        if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint8_t>)
          return rukiCopySubpix_8u_C1R(s, src.step, d, dst.step, z, dx, dy);
        else if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint16_t>)
          return rukiCopySubpix_8u16u_C1R_Sfs(s, src.step, d, dst.step, z, dx, dy, scaleFactor);
        else if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, uint16_t>)
          return rukiCopySubpix_16u_C1R(s, src.step, d, dst.step, z, dx, dy);
        else if constexpr (std::is_same_v<S, uint8_t>)
          return rukiCopySubpix_8u32f_C1R(s, src.step, d, dst.step, z, dx, dy);
        else if constexpr (std::is_same_v<S, uint16_t>)
          return rukiCopySubpix_16u32f_C1R(s, src.step, d, dst.step, z, dx, dy);
        else
          return rukiCopySubpix_32f_C1R(s, src.step, d, dst.step, z, dx, dy);
      },
      {&dst.block});
  srcKept.Check();
}

template <class S, class D>
void CopySubpixIntersect(Input& in) {
  const RoiSize srcRoi = rukf::BoundedRegion(in, 1 << 16), dstRoi = rukf::BoundedRegion(in, 1 << 14);
  Plane<S> src(in, srcRoi, 1);
  Picture dst(in, dstRoi.width, dstRoi.height, 1, sizeof(D));
  const PointF point =
      in.Rarely(4) ? PointF{in.Float(), in.Float()} : PointF{Near(in, srcRoi.width, 8), Near(in, srcRoi.height, 8)};
  const int scaleFactor = ScaleFactor(in);
  Block lo(in.Rarely(32) ? 0 : sizeof(Point)), hi(in.Rarely(32) ? 0 : sizeof(Point));
  rukf::Pixels().Fill(lo.data(), lo.size());
  rukf::Pixels().Fill(hi.data(), hi.size());
  auto* pMin = reinterpret_cast<Point*>(lo.data());
  auto* pMax = reinterpret_cast<Point*>(hi.data());
  const rukf::Watched srcKept(src.block);
  rukf::Refusal(
      [&] {
        const S* s = src.at();
        D* d = dst.data<D>();
        if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint8_t>)
          return rukiCopySubpixIntersect_8u_C1R(s, src.step, srcRoi, d, dst.step, dstRoi, point, pMin, pMax);
        else if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint16_t>)
          return rukiCopySubpixIntersect_8u16u_C1R_Sfs(s, src.step, srcRoi, d, dst.step, dstRoi, point, pMin, pMax,
                                                       scaleFactor);
        else if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, uint16_t>)
          return rukiCopySubpixIntersect_16u_C1R(s, src.step, srcRoi, d, dst.step, dstRoi, point, pMin, pMax);
        else if constexpr (std::is_same_v<S, uint8_t>)
          return rukiCopySubpixIntersect_8u32f_C1R(s, src.step, srcRoi, d, dst.step, dstRoi, point, pMin, pMax);
        else if constexpr (std::is_same_v<S, uint16_t>)
          return rukiCopySubpixIntersect_16u32f_C1R(s, src.step, srcRoi, d, dst.step, dstRoi, point, pMin, pMax);
        else
          return rukiCopySubpixIntersect_32f_C1R(s, src.step, srcRoi, d, dst.step, dstRoi, point, pMin, pMax);
      },
      {&dst.block, &lo, &hi});
  srcKept.Check();
}

}  // namespace

static void FuzzCopySubpix(Input& in) {
  const bool intersect = in.Flag();
  switch (in.Byte() % 6) {
    case 0:
      return intersect ? CopySubpixIntersect<uint8_t, uint8_t>(in) : CopySubpix<uint8_t, uint8_t>(in);
    case 1:
      return intersect ? CopySubpixIntersect<uint8_t, uint16_t>(in) : CopySubpix<uint8_t, uint16_t>(in);
    case 2:
      return intersect ? CopySubpixIntersect<uint16_t, uint16_t>(in) : CopySubpix<uint16_t, uint16_t>(in);
    case 3:
      return intersect ? CopySubpixIntersect<uint8_t, float>(in) : CopySubpix<uint8_t, float>(in);
    case 4:
      return intersect ? CopySubpixIntersect<uint16_t, float>(in) : CopySubpix<uint16_t, float>(in);
    default:
      return intersect ? CopySubpixIntersect<float, float>(in) : CopySubpix<float, float>(in);
  }
}

RUKCV_FUZZ_FAMILY(CopySubpix) {
  rukf::Split split(in);
  FuzzCopySubpix(split.args);
}

namespace {

// A camera parameter: mostly a plausible value, sometimes any float.
float Camera(Input& in, float scale) {
  return in.Rarely(4) ? in.Float() : scale * float(in.Int(-1000, 1000)) / 1000.0f;
}

template <class T, int Channels>
using RadialFn = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, float, float, float, float, float, float, uint8_t*);

// A call with the buffer the size function asks for, garbage in it, and once without it: all give one result.
template <class Call>
void WithOptionalBuffer(Input& in, RoiSize z, std::initializer_list<Block*> outputs, const Call& call) {
  const int64_t size = rukf::ReportedSize([&](int* s) { return rukiUndistortGetSize(z, s); });
  const bool without = in.Rarely(4);
  Block buffer(size, in.Byte());
  rukf::Scramble(in, buffer);
  rukf::Twice(outputs, [&](int pass) {
    if (pass == 1) rukf::Complement(buffer);
    return call(pass == 1 && without ? nullptr : buffer.data());
  });
}

template <class T, int Channels>
void UndistortRadial(Input& in, RadialFn<T, Channels> fn) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 15);
  Plane<T> src(in, z, Channels);
  Picture dst(in, z.width, z.height, Channels, sizeof(T));
  const float fx = Camera(in, 2000), fy = Camera(in, 2000), cx = Camera(in, 400), cy = Camera(in, 400);
  const float k1 = Camera(in, 1), k2 = Camera(in, 1);
  const rukf::Watched srcKept(src.block);
  WithOptionalBuffer(in, z, {&dst.block}, [&](uint8_t* buffer) {
    return fn(src.at(), src.step, dst.data<T>(), dst.step, z, fx, fy, cx, cy, k1, k2, buffer);
  });
  srcKept.Check();
}

void CameraMap(Input& in) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 15);
  Picture xMap(in, z.width, z.height, 1, 4), yMap(in, z.width, z.height, 1, 4);
  const float fx = Camera(in, 2000), fy = Camera(in, 2000), cx = Camera(in, 400), cy = Camera(in, 400);
  const float k1 = Camera(in, 1), k2 = Camera(in, 1);
  const float p1 = in.Flag() ? 0.0f : Camera(in, 0.01f), p2 = in.Flag() ? 0.0f : Camera(in, 0.01f);
  WithOptionalBuffer(in, z, {&xMap.block, &yMap.block}, [&](uint8_t* buffer) {
    return rukiCreateMapCameraUndistort_32f_C1R(xMap.data<float>(), xMap.step, yMap.data<float>(), yMap.step, z, fx, fy,
                                                cx, cy, k1, k2, p1, p2, buffer);
  });
}

}  // namespace

static void FuzzUndistort(Input& in) {
  switch (in.Byte() % 7) {
    case 0:
      return UndistortRadial<uint8_t, 1>(in, rukiUndistortRadial_8u_C1R);
    case 1:
      return UndistortRadial<uint8_t, 3>(in, rukiUndistortRadial_8u_C3R);
    case 2:
      return UndistortRadial<uint16_t, 1>(in, rukiUndistortRadial_16u_C1R);
    case 3:
      return UndistortRadial<uint16_t, 3>(in, rukiUndistortRadial_16u_C3R);
    case 4:
      return UndistortRadial<float, 1>(in, rukiUndistortRadial_32f_C1R);
    case 5:
      return UndistortRadial<float, 3>(in, rukiUndistortRadial_32f_C3R);
    default:
      return CameraMap(in);
  }
}

RUKCV_FUZZ_FAMILY(Undistort) {
  rukf::Split split(in);
  FuzzUndistort(split.args);
}
