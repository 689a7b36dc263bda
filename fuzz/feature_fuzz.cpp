// Feature detection under hostile arguments: Canny edges, 3x3 peaks, FAST keypoints, Hough lines, the Harris
// measure and line suppression, eigenvalues and the minimum eigenvalue, each with its size and Init functions.
//
// Images hold their region and the memory border that their border word promises, at any step; lists are
// exactly as long as their counts. A working call runs twice with different garbage in its work buffer and, where
// it takes a spec, with specs laid out from different garbage.
#include <cmath>

#include "plane.h"

using rukf::Block;
using rukf::Input;
using rukf::Margins;
using rukf::Plane;

namespace {

// The work one call may do, in pixel-votes or pixel-taps, so that a call under the sanitizers ends well within a
// second.
constexpr int64_t kWork = int64_t(1) << 22;

// The longest list a call is given.
constexpr int kMaxList = 1 << 16;

int64_t Pixels(RoiSize z) { return int64_t(std::max(z.width, 0)) * std::max(z.height, 0); }

// Whether `pixels` times `factor` exceeds the work one call may do.
bool TooMuch(int64_t pixels, int64_t factor) { return pixels > kWork / std::max<int64_t>(factor, 1); }

// A side, sometimes long enough that a region is cut into several bands of rows or strips of columns.
int LongSide(Input& in) { return in.Rarely(4) ? in.Int(700, 2048) : in.Side(); }

// A threshold: mostly a small value, sometimes any float.
float Threshold(Input& in, int typical) { return in.Rarely(4) ? in.Float() : float(in.Int(0, typical)); }

// A count of list entries: mostly a few, sometimes many, sometimes 0, negative or extreme.
int Count(Input& in) {
  switch (in.Byte() % 16) {
    case 0:
      return in.AnyInt();
    case 1:
      return in.Int(65, 5000);
    default:
      return in.Int(1, 64);
  }
}

// A list of `count` entries of `entryBytes`: none when the count is below 1 or too long to give.
struct List : Block {
  List(Input& in, int count, int entryBytes)
      : Block(count >= 1 && count <= kMaxList ? int64_t(count) * entryBytes : 0, 4 * (in.Byte() % 4)) {
    rukf::Pattern(in).Fill(*this);
  }
};

// Two specs in blocks of `bytes` (at odd addresses the input picks), the second holding the complement of the
// first's garbage, so that a spec laid out in either must serve alike.
struct Specs {
  Specs(Input& in, int64_t bytes) : blocks{Block(bytes, in.Byte()), Block(bytes, in.Byte())} {
    rukf::Pattern(in).Fill(blocks[0]);
    if (blocks[0].data() != nullptr) std::memcpy(blocks[1].data(), blocks[0].data(), blocks[1].size());
    rukf::Complement(blocks[1]);
  }
  // Lays both out with `init(spec)`, which must give the same status both times and write nothing when refused.
  template <class Init>
  Status Init(const Init& init) {
    Status status[2];
    for (int s = 0; s < 2; ++s) status[s] = rukf::Refusal([&] { return init(blocks[s].data()); }, {&blocks[s]});
    if (status[0] != status[1]) rukf::Fault("Init depends on the garbage in the spec's block");
    laidOut[0] = blocks[0].Snapshot();
    laidOut[1] = blocks[1].Snapshot();
    return status[0];
  }
  // A working call only reads its spec.
  void Unwritten() const {
    if (!blocks[0].Unchanged(laidOut[0]) || !blocks[1].Unchanged(laidOut[1])) rukf::Fault("a call wrote its spec");
  }
  template <class T>
  const T* Pass(int pass) const {
    return reinterpret_cast<const T*>(blocks[pass % 2].data());
  }
  Block blocks[2];
  std::vector<uint8_t> laidOut[2];
};

}  // namespace

RUKCV_FUZZ_FAMILY(Canny) {
  const RoiSize z{in.Side(), in.Side()};
  const bool floats = in.Flag();
  const int64_t bytes = rukf::ReportedSize([&](int* s) { return rukiCannyGetSize(z, s); });
  const int size = floats ? 4 : 2;
  Plane dx(in, z.width, z.height, 1, size), dy(in, z.width, z.height, 1, size), dst(in, z.width, z.height, 1, 1);
  if (floats) {
    rukf::Sprinkle<float>(in, dx.block);
    rukf::Sprinkle<float>(in, dy.block);
  } else {
    rukf::Sprinkle<int16_t>(in, dx.block);
    rukf::Sprinkle<int16_t>(in, dy.block);
  }
  const float low = Threshold(in, 300), high = in.Rarely(4) ? in.Float() : low + float(in.Int(0, 600));
  if (bytes >= 0 && Pixels(z) > 0 && !(dx.fits && dy.fits && dst.fits)) return;
  rukf::Run(in, bytes, {&dx, &dy}, {&dst}, {}, [&](uint8_t* buffer) {
    if (floats)
      return rukiCanny_32f8u_C1R(dx.at<float>(), dx.step, dy.at<float>(), dy.step, dst.at<uint8_t>(), dst.step, z, low,
                                 high, buffer);
    return rukiCanny_16s8u_C1R(dx.at<int16_t>(), dx.step, dy.at<int16_t>(), dy.step, dst.at<uint8_t>(), dst.step, z,
                               low, high, buffer);
  });
}

namespace {

// A mask code: mostly 33 or 55, sometimes any value.
int MaskCode(Input& in) { return in.Rarely(8) ? in.AnyInt() : in.Flag() ? 33 : 55; }

}  // namespace

RUKCV_FUZZ_FAMILY(CannyBorder) {
  const RoiSize z{in.Side(), in.Side()};
  const int filterType = in.Rarely(8) ? in.AnyInt() : in.Flag() ? 2 : 5;
  const int mask = MaskCode(in);
  const int dataType = in.Rarely(8) ? in.AnyInt() : ElementType8u;
  const int64_t bytes =
      rukf::ReportedSize([&](int* s) { return rukiCannyBorderGetSize(z, filterType, mask, dataType, s); });
  const int word = rukf::AnyBorder(in);
  const int r = mask == 55 ? 2 : 1;
  Plane src(in, z.width, z.height, 1, 1, rukf::MemoryMargins(word, Margins{r, r, r, r}));
  const bool inPlace = in.Rarely(4);
  Plane dst(in, inPlace ? 0 : z.width, inPlace ? 0 : z.height, 1, 1);
  const uint8_t value = in.Byte();
  const float low = Threshold(in, 300), high = in.Rarely(4) ? in.Float() : low + float(in.Int(0, 600));
  const int norm = in.Rarely(8) ? in.AnyInt() : in.Flag() ? 2 : 4;
  if (bytes >= 0 && Pixels(z) > 0 && !(src.fits && (inPlace || dst.fits))) return;
  if (bytes >= 0 && TooMuch(Pixels(z), 16)) return;
  Plane& out = inPlace ? src : dst;
  rukf::Run(in, bytes, rukf::Sources(inPlace, src), {&out}, {}, [&](uint8_t* buffer) {
    return rukiCannyBorder_8u_C1R(src.at<uint8_t>(), src.step, out.at<uint8_t>(), out.step, z, filterType, mask, word,
                                  value, low, high, norm, buffer);
  });
}

RUKCV_FUZZ_FAMILY(FindPeaks3x3) {
  const RoiSize z{in.Side(), in.Side()};
  const bool floats = in.Flag();
  // The buffer is sized for the region's width, rarely for another.
  const int sizedWidth = in.Rarely(16) ? in.Side() : z.width;
  const int64_t bytes = rukf::ReportedSize([&](int* s) {
    return floats ? rukiFindPeaks3x3GetBufferSize_32f_C1R(sizedWidth, s)
                  : rukiFindPeaks3x3GetBufferSize_32s_C1R(sizedWidth, s);
  });
  Plane src(in, z.width, z.height, 1, 4);
  if (floats)
    rukf::Sprinkle<float>(in, src.block);
  else
    rukf::Sprinkle<int32_t>(in, src.block);
  const int maxPeaks = Count(in);
  List peaks(in, maxPeaks, sizeof(Point));
  Block count(sizeof(int));
  const int norm = in.Rarely(8) ? in.AnyInt() : in.Int(0, 1);
  const int border = in.Rarely(8) ? in.AnyInt() : in.Int(1, 3);
  const float threshold = Threshold(in, 255);
  const int32_t thresholdInt = in.Rarely(4) ? in.AnyInt() : in.Int(-10, 255);
  const bool given = src.fits && (peaks.data() != nullptr || maxPeaks < 1);
  if (bytes >= 0 && Pixels(z) > 0 && (!given || sizedWidth < z.width)) return;
  auto* p = reinterpret_cast<Point*>(peaks.data());
  auto* n = reinterpret_cast<int*>(count.data());
  rukf::Run(in, bytes, {&src}, {}, {&peaks, &count}, [&](uint8_t* buffer) {
    if (floats)
      return rukiFindPeaks3x3_32f_C1R(src.at<float>(), src.step, z, threshold, p, maxPeaks, n, norm, border, buffer);
    return rukiFindPeaks3x3_32s_C1R(src.at<int32_t>(), src.step, z, thresholdInt, p, maxPeaks, n, norm, border, buffer);
  });
}

RUKCV_FUZZ_FAMILY(FastN) {
  const RoiSize image{in.Side(), in.Side()};
  static constexpr int kRadii[] = {1, 2, 3, 5, 7, 9};
  static constexpr int kPoints[] = {8, 12, 16, 28, 40, 52};
  const int pick = in.Byte() % 6;
  const int radius = in.Rarely(16) ? in.AnyInt() : kRadii[pick];
  const int N = in.Rarely(16) ? in.AnyInt() : in.Int(kPoints[pick] / 2 + 1, kPoints[pick]);
  const int bins = in.Rarely(16) ? in.AnyInt() : in.Int(1, 64);
  const int option = in.Rarely(16) ? in.AnyInt() : (in.Rarely(16) ? 0 : 4) | (in.Byte() & (32 | 2 | 1));
  const int dataType = in.Rarely(32) ? in.AnyInt() : ElementType8u;
  const int channels = in.Rarely(32) ? in.AnyInt() : 1;
  const float threshold = in.Rarely(4) ? in.Float() : float(in.Int(0, 300));
  const int64_t specBytes = rukf::ReportedSize(
      [&](int* s) { return rukiFastNGetSize(image, radius, N, bins, option, dataType, channels, s); });
  Specs specs(in, specBytes < 0 ? 256 : specBytes);
  if (specBytes > rukf::kMaxBlock) return;
  const Status laid = specs.Init([&](uint8_t* spec) {
    return rukiFastNInit(image, radius, N, bins, option, threshold, dataType, channels,
                         reinterpret_cast<FastNDetectorSpec*>(spec));
  });
  if (specBytes < 0 && laid >= 0) rukf::Fault("Init accepted what the size function refused");
  if (laid < 0) return;

  // A region at an offset inside the image, sometimes reaching beyond it or placed anywhere.
  RoiSize roi{in.Int(1, std::max(image.width, 1)), in.Int(1, std::max(image.height, 1))};
  Point offset{in.Int(0, std::max(image.width - roi.width, 0)), in.Int(0, std::max(image.height - roi.height, 0))};
  if (in.Rarely(4)) {
    roi = {in.Side(), in.Side()};
    offset = {in.Rarely(2) ? in.AnyInt() : in.Int(-20, 20), in.Rarely(2) ? in.AnyInt() : in.Int(-20, 20)};
  }
  int64_t sizes[2];
  for (int s = 0; s < 2; ++s)
    sizes[s] = rukf::ReportedSize(
        [&](int* size) { return rukiFastNGetBufferSize(specs.Pass<FastNDetectorSpec>(s), roi, size); });
  if (sizes[0] != sizes[1]) rukf::Fault("a buffer size depends on the garbage in the spec's block");
  Plane src(in, image.width, image.height, 1, 1), corners(in, roi.width, roi.height, 1, 1),
      scores(in, roi.width, roi.height, 1, 1);
  const bool nullScores = in.Rarely(8);
  Block count(sizeof(int));
  const int maxLen = Count(in);
  List records(in, maxLen, sizeof(FastNCornerEntry));
  if (sizes[0] >= 0 && Pixels(roi) > 0 && !(src.fits && corners.fits && scores.fits)) return;
  if (TooMuch(Pixels(image), radius)) return;
  int pass = 0;
  rukf::Run(in, sizes[0], {&src}, {&corners, &scores}, {&count}, [&](uint8_t* buffer) {
    return rukiFastN_8u_C1R(
        src.at<uint8_t>(), src.step, corners.at<uint8_t>(), corners.step, nullScores ? nullptr : scores.at<uint8_t>(),
        scores.step, reinterpret_cast<int*>(count.data()), offset, roi, specs.Pass<FastNDetectorSpec>(pass++), buffer);
  });
  specs.Unwritten();

  // The corner list of whatever the images now hold.
  if ((maxLen >= 1 && records.data() == nullptr) || (Pixels(roi) > 0 && !(corners.fits && scores.fits))) return;
  pass = 0;
  rukf::Run(in, -1, {&corners, &scores}, {}, {&records, &count}, [&](uint8_t*) {
    return rukiFastN2DToVec_8u(corners.at<uint8_t>(), corners.step, nullScores ? nullptr : scores.at<uint8_t>(),
                               scores.step, reinterpret_cast<FastNCornerEntry*>(records.data()), roi, maxLen,
                               reinterpret_cast<int*>(count.data()), specs.Pass<FastNDetectorSpec>(pass++));
  });
  specs.Unwritten();
}

namespace {

// A Hough resolution: mostly a usual one, sometimes any float.
PolarLineEntry Delta(Input& in) {
  PolarLineEntry d;
  d.rho = in.Rarely(8) ? in.Float() : 0.5f * float(in.Int(1, 8));
  d.theta = in.Rarely(8) ? in.Float() : 3.14159f / float(in.Int(2, 360));
  return d;
}

// Whether a Hough transform of region `z` may cast too many votes: its pixels times its angles.
bool TooManyVotes(RoiSize z, PolarLineEntry delta) {
  if (!(delta.theta > 0.0f)) return false;
  const double angles = std::floor(3.14159 / double(delta.theta)) + 1;
  return angles > double(kWork) || TooMuch(Pixels(z), int64_t(angles));
}

}  // namespace

RUKCV_FUZZ_FAMILY(HoughLine) {
  const RoiSize z{in.Side(), in.Side()};
  const PolarLineEntry delta = Delta(in);
  const int maxLines = Count(in);
  // A size too large for 31 bits is reported wrapped (perhaps negative), with a warning; the working call must
  // then refuse whatever block it is given.
  int reported = 0;
  const Status sized = rukiHoughLineGetSize_8u_C1R(z, delta, maxLines, &reported);
  const bool wrapped = sized == StatusSizeTruncated;
  const int64_t bytes = sized < 0 ? -1 : wrapped ? 64 : reported;
  if (sized >= 0 && !wrapped && reported < 1) rukf::Fault("a size function reported an empty block");
  Plane src(in, z.width, z.height, 1, 1);
  // Mostly a sparse image, as edges are.
  if (in.Flag())
    for (size_t i = 0; i < src.block.size(); ++i) src.block.data()[i] = src.block.data()[i] < 8 ? 255 : 0;
  List lines(in, maxLines, sizeof(PolarLineEntry));
  Block count(sizeof(int));
  const int threshold = in.Rarely(8) ? in.AnyInt() : in.Int(1, 40);
  const bool region = in.Flag();
  Block range(2 * sizeof(PolarLineEntry));
  auto* roi = reinterpret_cast<PolarLineEntry*>(range.data());
  if (in.Rarely(4)) {
    for (int i = 0; i < 2; ++i) roi[i] = {in.Float(), in.Float()};
  } else {
    const float reach = float(std::max(z.width, 0)) + float(std::max(z.height, 0));
    roi[0] = {-reach * float(in.Int(0, 8)) / 8.0f, 3.14159f * float(in.Int(0, 4)) / 8.0f};
    roi[1] = {reach * float(in.Int(0, 8)) / 8.0f, 3.14159f * float(in.Int(4, 9)) / 8.0f};
  }
  if (bytes >= 0 && !wrapped && Pixels(z) > 0 && (!src.fits || (maxLines >= 1 && lines.data() == nullptr))) return;
  if (bytes >= 0 && !wrapped && TooManyVotes(z, delta)) return;
  auto* l = reinterpret_cast<PolarLineEntry*>(lines.data());
  auto* n = reinterpret_cast<int*>(count.data());
  // An empty range is refused with a count of 0, the one write a refusal may make: the count starts at 0.
  if (region) *n = 0;
  rukf::Run(in, bytes, {&src}, {}, {&lines, &count, &range}, [&](uint8_t* buffer) {
    if (region)
      return rukiHoughLine_Region_8u32f_C1R(src.at<uint8_t>(), src.step, z, l, roi, maxLines, n, delta, threshold,
                                            buffer);
    return rukiHoughLine_8u32f_C1R(src.at<uint8_t>(), src.step, z, delta, threshold, l, maxLines, n, buffer);
  });
}

RUKCV_FUZZ_FAMILY(HoughProbLine) {
  const RoiSize z{in.Side(), in.Side()};
  const PolarLineEntry delta = Delta(in);
  const int threshold = in.Rarely(8) ? in.AnyInt() : in.Int(1, 40);
  int64_t specBytes = 256, bufferBytes = -1;
  const Status sized = rukf::ReportedSizes(
      in, [&](int* a, int* b) { return rukiHoughProbLineGetSize_8u_C1R(z, delta, a, b); }, specBytes, bufferBytes);
  // Init lays out the spec alone, so a work buffer too large for 31 bits leaves it a spec of unknown size.
  if (sized == StatusNullPointer || sized == StatusSizeOverflow || specBytes > rukf::kMaxBlock) return;
  Specs specs(in, specBytes);
  const Status laid = specs.Init([&](uint8_t* spec) {
    return rukiHoughProbLineInit_8u32f_C1R(z, delta, threshold, reinterpret_cast<HoughProbLineTable*>(spec));
  });
  if (sized < 0 && laid >= 0) rukf::Fault("Init accepted what the size function refused");
  if (laid < 0) return;
  Plane src(in, z.width, z.height, 1, 1);
  if (in.Flag())
    for (size_t i = 0; i < src.block.size(); ++i) src.block.data()[i] = src.block.data()[i] < 8 ? 255 : 0;
  const int maxLines = in.Rarely(8) ? -in.Int(0, 3) : Count(in);
  // A count of 0 or less gets a list of one entry that the call may not write.
  List lines(in, std::max(maxLines, 1), sizeof(LineSegmentEntry));
  Block count(sizeof(int));
  const auto unused = lines.Snapshot();
  const int lineLength = in.Rarely(8) ? in.AnyInt() : in.Int(0, 40);
  const int lineGap = in.Rarely(8) ? in.AnyInt() : in.Int(0, 8);
  const int callThreshold = in.Rarely(4) ? in.AnyInt() : threshold;
  if (!src.fits || lines.data() == nullptr) return;
  if (TooManyVotes(z, delta)) return;
  int pass = 0;
  const Status status = rukf::Run(in, bufferBytes, {&src}, {}, {&lines, &count}, [&](uint8_t* buffer) {
    return rukiHoughProbLine_8u32f_C1R(src.at<uint8_t>(), src.step, z, callThreshold, lineLength, lineGap,
                                       reinterpret_cast<LineSegmentEntry*>(lines.data()), maxLines,
                                       reinterpret_cast<int*>(count.data()), buffer,
                                       specs.Pass<HoughProbLineTable>(pass++));
  });
  specs.Unwritten();
  if (status >= 0 && maxLines < 1 && !lines.Unchanged(unused)) rukf::Fault("a call wrote more lines than its count");
}

RUKCV_FUZZ_FAMILY(Harris) {
  const RoiSize z{LongSide(in), in.Side()};
  const int member = in.Byte() % 3;  // Harris 32f, Harris 8u32f, line suppression 8u
  static constexpr int kTypes[] = {2, 5, 8};
  const int filterType = in.Rarely(8) ? in.AnyInt() : kTypes[in.Byte() % 3];
  const int mask = MaskCode(in);
  const int window = in.Rarely(8) ? in.AnyInt() : in.Int(1, 7);
  const int dataType = in.Rarely(16) ? in.AnyInt() : member == 0 ? ElementType32f : ElementType8u;
  const bool alias = in.Flag();
  const int64_t bytes = rukf::ReportedSize([&](int* s) {
    return (alias ? rukiLineSuppressionGetBufferSize : rukiHarrisCornerGetBufferSize)(z, mask, window, dataType, 1, s);
  });
  const int word = rukf::AnyBorder(in);
  const int d = filterType == 2 && mask == 55 ? 2 : 1;
  const bool known = (filterType == 2 || filterType == 5 || filterType == 8) && (mask == 33 || mask == 55) &&
                     window >= 1 && window <= 1 << 12;
  const Margins reach =
      known ? Margins{(window - 1) / 2 + d, window / 2 + d, (window - 1) / 2 + d, window / 2 + d} : Margins{};
  const int srcSize = member == 0 ? 4 : 1;
  Plane src(in, z.width, z.height, 1, srcSize, rukf::MemoryMargins(word, reach, 7));
  if (member == 0) rukf::Sprinkle<float>(in, src.block);
  Plane feature(in, member == 2 ? z.width : 0, z.height, 1, 1);
  Plane dst(in, z.width, z.height, 1, member == 2 ? 1 : 4);
  // The destination sometimes is the source or the feature image: the call must refuse that.
  const bool same = in.Rarely(16) && (member == 0 || member == 2);
  const float k = in.Rarely(4) ? in.Float() : 0.04f, scale = in.Rarely(4) ? in.Float() : 1.0f;
  const float threshold = in.Rarely(4) ? in.Float() : float(in.Int(0, 40));
  const float valueF = in.Float();
  const uint8_t value = in.Byte();
  if (bytes >= 0 && Pixels(z) > 0 && !(src.fits && dst.fits && (member != 2 || feature.fits))) return;
  // A buffer sized for the other source type is the caller's fault, not the call's.
  if (bytes >= 0 && dataType != (member == 0 ? ElementType32f : ElementType8u)) return;
  if (bytes >= 0 && TooMuch(Pixels(z), window)) return;
  Plane& out = same ? (member == 0 ? src : feature) : dst;
  std::vector<const Plane*> sources;
  if (!same || member == 2) sources.push_back(&src);
  if (member == 2 && !same) sources.push_back(&feature);
  const Status status = rukf::Run(in, bytes, sources, {&out}, {}, [&](uint8_t* buffer) {
    switch (member) {
      case 0:
        return rukiHarrisCorner_32f_C1R(src.at<float>(), src.step, out.at<float>(), out.step, z, filterType, mask,
                                        window, k, scale, word, valueF, buffer);
      case 1:
        return rukiHarrisCorner_8u32f_C1R(src.at<uint8_t>(), src.step, dst.at<float>(), dst.step, z, filterType, mask,
                                          window, k, scale, word, value, buffer);
      default:
        return rukiLineSuppression_8u_C1R(src.at<uint8_t>(), src.step, feature.at<uint8_t>(), feature.step,
                                          out.at<uint8_t>(), out.step, z, filterType, mask, window, threshold, word,
                                          value, buffer);
    }
  });
  if (same && status >= 0) rukf::Fault("a call accepted its destination as its source");
}

namespace {

// ---- Eigenvalues ----------------------------------------------------------------------------------------------

template <class Src>
struct EigenCalls {
  Status(RUK_CALL* vectorsSize)(RoiSize, int, int, int*);
  Status(RUK_CALL* minimumSize)(RoiSize, int, int, int*);
  Status(RUK_CALL* vectors)(const Src*, int, float*, int, RoiSize, int, int, int, uint8_t*);
  Status(RUK_CALL* vectorsBorder)(const Src*, int, float*, int, RoiSize, int, int, int, int, Src, uint8_t*);
  Status(RUK_CALL* minimum)(const Src*, int, float*, int, RoiSize, int, int, int, uint8_t*);
  Status(RUK_CALL* minimumBorder)(const Src*, int, float*, int, RoiSize, int, int, int, int, Src, uint8_t*);
};

constexpr EigenCalls<float> kEigen32f{rukiEigenValsVecsGetBufferSize_32f_C1R,
                                      rukiMinEigenValGetBufferSize_32f_C1R,
                                      rukiEigenValsVecs_32f_C1R,
                                      rukiEigenValsVecsBorder_32f_C1R,
                                      rukiMinEigenVal_32f_C1R,
                                      rukiMinEigenValBorder_32f_C1R};
constexpr EigenCalls<uint8_t> kEigen8u{rukiEigenValsVecsGetBufferSize_8u32f_C1R,
                                       rukiMinEigenValGetBufferSize_8u32f_C1R,
                                       rukiEigenValsVecs_8u32f_C1R,
                                       rukiEigenValsVecsBorder_8u32f_C1R,
                                       rukiMinEigenVal_8u32f_C1R,
                                       rukiMinEigenValBorder_8u32f_C1R};

template <class Src>
void FuzzEigen(Input& in, const EigenCalls<Src>& calls) {
  const RoiSize z{LongSide(in), LongSide(in)};
  const bool minimum = in.Flag(), bordered = in.Flag();
  const int kernelCode = in.Rarely(8) ? in.AnyInt() : in.Int(0, 2);
  const int aperture = in.Rarely(8) ? in.AnyInt() : in.Flag() ? 3 : 5;
  const int window = in.Rarely(8) ? in.AnyInt() : in.Flag() ? 3 : 5;
  const int64_t bytes = rukf::ReportedSize(
      [&](int* s) { return (minimum ? calls.minimumSize : calls.vectorsSize)(z, aperture, window, s); });
  const int word = bordered ? rukf::AnyBorder(in) : BorderReplicate;
  const int r = aperture == 5 ? 2 : 1;
  Plane src(in, z.width, z.height, 1, sizeof(Src), rukf::MemoryMargins(word, Margins{r, r, r, r}));
  rukf::Sprinkle<Src>(in, src.block);
  // The minimum eigenvalue of a float image may overwrite it.
  const bool inPlace = minimum && std::is_same_v<Src, float> && in.Rarely(4);
  Plane dst(in, inPlace ? 0 : z.width, inPlace ? 0 : z.height, minimum ? 1 : 6, 4);
  const Src value = rukf::Any<Src>(in);
  if (bytes >= 0 && Pixels(z) > 0 && !(src.fits && (inPlace || dst.fits))) return;
  if (bytes >= 0 && TooMuch(Pixels(z), 16)) return;
  Plane& out = inPlace ? src : dst;
  rukf::Run(in, bytes, rukf::Sources(inPlace, src), {&out}, {}, [&](uint8_t* buffer) {
    const Src* s = src.at<Src>();
    float* d = out.at<float>();
    if (minimum) {
      if (bordered)
        return calls.minimumBorder(s, src.step, d, out.step, z, kernelCode, aperture, window, word, value, buffer);
      return calls.minimum(s, src.step, d, out.step, z, kernelCode, aperture, window, buffer);
    }
    if (bordered)
      return calls.vectorsBorder(s, src.step, d, out.step, z, kernelCode, aperture, window, word, value, buffer);
    return calls.vectors(s, src.step, d, out.step, z, kernelCode, aperture, window, buffer);
  });
}

}  // namespace

RUKCV_FUZZ_FAMILY(Eigen) {
  if (in.Flag()) return FuzzEigen(in, kEigen32f);
  FuzzEigen(in, kEigen8u);
}
