// Seeded cases of morphological reconstruction by dilation and by erosion, in every element type and both
// connectivities, with the work buffer's reported sizes. Each case builds mask and marker from its own seed.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "digest/digest.h"

namespace {

using rukd::Case;
using rukd::Plane;
using rukd::Rng;

// How a case's mask is made.
enum class MaskKind { Photo, Random, Binary };
const char* Name(MaskKind k) { return k == MaskKind::Photo ? "photo" : k == MaskKind::Random ? "random" : "binary"; }

// How its marker is made from the mask: a step inside it (below it for dilation, above it for erosion), the
// weakest value with a few seeds, independent values (clamped by the call), the mask itself, or the mask with
// extremes and, for floats, NaN runs that start in the first column.
enum class MarkerKind { Inside, Seeds, Independent, Equal, Extremes };
const char* Name(MarkerKind k) {
  switch (k) {
    case MarkerKind::Inside:
      return "inside";
    case MarkerKind::Seeds:
      return "seeds";
    case MarkerKind::Independent:
      return "independent";
    case MarkerKind::Equal:
      return "equal";
    default:
      return "extremes";
  }
}

template <class T>
constexpr T Weakest(bool dilate) {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_floating_point_v<T>)
    return dilate ? -L::infinity() : L::infinity();
  else
    return dilate ? L::min() : L::max();
}

// One of the type's extremes: for floats every special value, for integers the ends of the range.
template <class T>
T AnExtreme(Rng& rng) {
  if constexpr (std::is_floating_point_v<T>)
    return rukd::Extreme<T>(rng.Int(0, rukd::kExtremeCount - 1));
  else
    return rng.Chance(50) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T>
void MakeMask(Plane<T>& mask, Rng& rng, MaskKind kind) {
  using L = std::numeric_limits<T>;
  const double lo = std::is_floating_point_v<T> ? -1000.0 : 0.0, hi = std::is_floating_point_v<T> ? 1000.0 : L::max();
  switch (kind) {
    case MaskKind::Photo:
      mask.PhotoLike(rng, lo, hi);
      break;
    case MaskKind::Random:
      mask.Randomize(rng, 6);
      break;
    case MaskKind::Binary:
      mask.Fill([&](int, int, int) { return rng.Chance(65) ? (std::is_floating_point_v<T> ? T(1) : L::max()) : T(0); });
      break;
  }
}

template <class T>
void MakeMarker(Plane<T>& marker, Plane<T>& mask, Rng& rng, MarkerKind kind, bool dilate) {
  using L = std::numeric_limits<T>;
  const int64_t step = rng.Int(1, std::is_same_v<T, uint8_t> ? 60 : 4000);
  marker.Fill([&](int x, int y, int) -> T {
    const T m = mask.at(x, y);
    switch (kind) {
      case MarkerKind::Inside:
        if constexpr (std::is_floating_point_v<T>) {
          return dilate ? T(m - T(step)) : T(m + T(step));
        } else {
          const int64_t v = dilate ? int64_t(m) - step : int64_t(m) + step;
          return T(v < int64_t(L::min()) ? L::min() : v > int64_t(L::max()) ? L::max() : v);
        }
      case MarkerKind::Seeds:
        return rng.Chance(3) ? m : Weakest<T>(dilate);
      case MarkerKind::Independent:
        if constexpr (std::is_floating_point_v<T>)
          return T(rng.Real(-1000, 1000));
        else
          return T(rng.Int(0, int(L::max())));
      case MarkerKind::Equal:
        return m;
      default:
        if (std::is_floating_point_v<T> && x == 0 && rng.Chance(25)) return L::quiet_NaN();
        return rng.Chance(15) ? AnExtreme<T>(rng) : m;
    }
  });
  if (kind == MarkerKind::Extremes)
    mask.Fill([&](int x, int y, int) { return rng.Chance(8) ? AnExtreme<T>(rng) : mask.at(x, y); });
}

// The reconstruction exports of one element type.
template <class T, class Call>
struct Member {
  const char* type;
  int elementType;
  Call call;
};

template <class T, class Call>
Member<T, Call> MakeMember(const char* type, int elementType, Call call) {
  return {type, elementType, call};
}

// One reconstruction: the buffer of the reported size at a seeded address holding a fixed pattern, and the
// marker after the call.
template <class T, class Call>
void ReconstructCase(rukd::Family& family, const Member<T, Call>& m, bool dilate, int norm, int w, int h,
                     MaskKind maskKind, MarkerKind markerKind, uint64_t seed) {
  Case c(family, "%s C1IR norm %d %dx%d mask %s marker %s seed %llu", m.type, norm, w, h, Name(maskKind),
         Name(markerKind), static_cast<unsigned long long>(seed));
  Rng rng(seed);
  Plane<T> mask(w, h, 1, rng.Int(0, 3) * 8), marker(w, h, 1, rng.Int(0, 3) * 4);
  MakeMask(mask, rng, maskKind);
  MakeMarker(marker, mask, rng, markerKind, dilate);
  int size = -7;
  c.Status(rukiMorphReconstructGetBufferSize(mask.size(), m.elementType, 1, &size));
  c.Scalar("buffer size", size);
  const int offset = rng.Int(0, 31);
  std::vector<uint8_t> buffer(size_t(size > 0 ? size : 0) + size_t(offset) + 1, 0x6B);
  c.Status(m.call(mask.data(), mask.step(), marker.data(), marker.step(), marker.size(), buffer.data() + offset, norm));
  marker.Digest(c, "marker");
}

template <class T, class Call>
void ReconstructRefusals(rukd::Family& family, const Member<T, Call>& m) {
  const int w = 6, h = 3, e = int(sizeof(T));
  struct Fault {
    const char* what;
    bool nullMask, nullMarker, nullBuffer;
    RoiSize roi;
    int maskStep, markerStep;  // 0: the plane's own
    int norm;
  };
  const Fault faults[] = {
      {"null mask", true, false, false, {w, h}, 0, 0, 0},
      {"null marker", false, true, false, {w, h}, 0, 0, 1},
      {"null buffer", false, false, true, {w, h}, 0, 0, 0},
      {"width 0", false, false, false, {0, h}, 0, 0, 0},
      {"height -1", false, false, false, {w, -1}, 0, 0, 1},
      {"mask step one element short", false, false, false, {w, h}, e * (w - 1), 0, 0},
      {"marker step one element short", false, false, false, {w, h}, 0, e * (w - 1), 1},
      {"mask step not a whole number of elements", false, false, false, {w, h}, e * w + 1, 0, 0},
      {"marker step not a whole number of elements", false, false, false, {w, h}, 0, e * w + 1, 0},
      {"both steps not whole numbers of elements", false, false, false, {w, h}, e * w + 1, e * w + 1, 0},
      {"norm 2", false, false, false, {w, h}, 0, 0, 2},
      {"norm -1", false, false, false, {w, h}, 0, 0, -1},
      {"both steps short", false, false, false, {w, h}, e * w - 1, e * w - 1, 0},
      {"norm 2 and width 0", false, false, false, {0, h}, 0, 0, 2},
      {"norm 2 and short marker step", false, false, false, {w, h}, 0, e * (w - 1), 2},
      {"null buffer and height 0", false, false, true, {w, 0}, 0, 0, 0},
  };
  for (const Fault& f : faults) {
    if (e == 1 && (f.maskStep == e * w + 1 || f.markerStep == e * w + 1)) continue;
    Case c(family, "%s C1IR refused: %s, region %dx%d, norm %d", m.type, f.what, f.roi.width, f.roi.height, f.norm);
    Rng rng(91);
    Plane<T> mask(w, h, 1, 8), marker(w, h, 1, 8);
    MakeMask(mask, rng, MaskKind::Photo);
    MakeMarker(marker, mask, rng, MarkerKind::Independent, true);
    std::vector<uint8_t> buffer(4096, 0x6B);
    c.Status(m.call(f.nullMask ? nullptr : mask.data(), f.maskStep ? f.maskStep : mask.step(),
                    f.nullMarker ? nullptr : marker.data(), f.markerStep ? f.markerStep : marker.step(), f.roi,
                    f.nullBuffer ? nullptr : buffer.data(), f.norm));
    marker.Digest(c, "marker");
  }
}

// Every case of one element type: a width sweep to three vector lengths and one past it (both connectivities,
// each marker kind in turn), seeded regions up to 40x24, single rows and columns, and the refusals.
template <class T, class Call>
void ReconstructMember(rukd::Family& family, const Member<T, Call>& m, bool dilate, uint64_t seed) {
  const MaskKind masks[] = {MaskKind::Photo, MaskKind::Random, MaskKind::Binary};
  const MarkerKind markers[] = {MarkerKind::Inside, MarkerKind::Seeds, MarkerKind::Independent, MarkerKind::Equal,
                                MarkerKind::Extremes};
  const int lanes = 16 / int(sizeof(T));
  for (int norm = 0; norm <= 1; ++norm) {
    for (int w = 1; w <= 3 * lanes + 1; ++w, ++seed)
      ReconstructCase(family, m, dilate, norm, w, 1 + (w + norm) % 5, masks[w % 3], markers[(w + norm) % 5], seed);
    for (int i = 0; i < 14; ++i, ++seed) {
      Rng pick(seed);
      const int w = pick.Int(1, 40), h = pick.Int(1, 24);
      ReconstructCase(family, m, dilate, norm, w, h, masks[i % 3], markers[i % 5], seed);
    }
    ReconstructCase(family, m, dilate, norm, 1, 1, MaskKind::Random, MarkerKind::Independent, seed++);
    ReconstructCase(family, m, dilate, norm, 1, 24, MaskKind::Photo, MarkerKind::Seeds, seed++);
    ReconstructCase(family, m, dilate, norm, 70, 1, MaskKind::Photo, MarkerKind::Seeds, seed++);
    ReconstructCase(family, m, dilate, norm, 64, 30, MaskKind::Photo, MarkerKind::Inside, seed++);
  }
  // For floats, more of the special values: NaN runs from the first column, NaN masks, infinities and
  // zeros of both signs.
  if constexpr (std::is_floating_point_v<T>)
    for (int i = 0; i < 10; ++i, ++seed) {
      Rng pick(seed);
      const int w = pick.Int(1, 24), h = pick.Int(1, 12);
      ReconstructCase(family, m, dilate, i % 2, w, h, masks[i % 3], MarkerKind::Extremes, seed);
    }
  ReconstructRefusals(family, m);
}

template <class Call8u, class Call16u, class Call32f, class Call64f>
void ReconstructFamily(rukd::Family& family, bool dilate, Call8u c8u, Call16u c16u, Call32f c32f, Call64f c64f) {
  const uint64_t base = dilate ? 10000 : 20000;
  ReconstructMember(family, MakeMember<uint8_t>("8u", ElementType8u, c8u), dilate, base);
  ReconstructMember(family, MakeMember<uint16_t>("16u", ElementType16u, c16u), dilate, base + 1000);
  ReconstructMember(family, MakeMember<float>("32f", ElementType32f, c32f), dilate, base + 2000);
  ReconstructMember(family, MakeMember<double>("64f", ElementType64f, c64f), dilate, base + 3000);
}

RUKD_FAMILY(MorphReconstructDilate) {
  // The buffer size, which dilation and erosion share: every element type code, channel counts, and sizes up
  // to and past the largest that can be reported.
  const RoiSize sizes[] = {{1, 1},         {40, 24},        {1920, 1080},    {0, 3},         {3, 0},
                           {-2, 5},        {INT32_MAX, 1},  {1, INT32_MAX},  {134217717, 1}, {134217718, 1},
                           {67108858, 1},  {67108859, 1},   {268435427, 1},  {268435428, 1}, {536870864, 1},
                           {536870865, 1}, {1, 2147483486}, {1, 2147483487}, {65536, 65536}};
  const int types[] = {ElementType8u, ElementType16u, ElementType32f, ElementType64f};
  for (const RoiSize& s : sizes)
    for (int type : types) {
      Case c(family, "buffer size %dx%d type %d", s.width, s.height, type);
      int size = -7;
      c.Status(rukiMorphReconstructGetBufferSize(s, type, 1, &size));
      c.Scalar("size", size);
    }
  for (int type : {0, 2, int(ElementType16s), int(ElementType32s), 14, -1})
    for (int channels : {1, 3}) {
      Case c(family, "buffer size 5x5 type %d channels %d", type, channels);
      int size = -7;
      c.Status(rukiMorphReconstructGetBufferSize({5, 5}, type, channels, &size));
      c.Scalar("size", size);
    }
  for (int channels : {0, 2, 3, 4, -1}) {
    Case c(family, "buffer size 5x5 type 8u channels %d", channels);
    int size = -7;
    c.Status(rukiMorphReconstructGetBufferSize({5, 5}, ElementType8u, channels, &size));
    c.Scalar("size", size);
  }
  {
    Case c(family,
           "buffer size refusals in order: null size with bad size, bad size with bad type, bad type with "
           "bad channels");
    int size = -7;
    c.Status(rukiMorphReconstructGetBufferSize({5, 5}, ElementType8u, 1, nullptr));
    c.Status(rukiMorphReconstructGetBufferSize({0, 5}, 0, 3, nullptr));
    c.Status(rukiMorphReconstructGetBufferSize({0, 5}, 0, 3, &size));
    c.Status(rukiMorphReconstructGetBufferSize({5, 5}, 0, 3, &size));
    c.Status(rukiMorphReconstructGetBufferSize({INT32_MAX, INT32_MAX}, ElementType8u, 3, &size));
    c.Scalar("size", size);
  }
  ReconstructFamily(family, true, &rukiMorphReconstructDilate_8u_C1IR, &rukiMorphReconstructDilate_16u_C1IR,
                    &rukiMorphReconstructDilate_32f_C1IR, &rukiMorphReconstructDilate_64f_C1IR);
}

RUKD_FAMILY(MorphReconstructErode) {
  ReconstructFamily(family, false, &rukiMorphReconstructErode_8u_C1IR, &rukiMorphReconstructErode_16u_C1IR,
                    &rukiMorphReconstructErode_32f_C1IR, &rukiMorphReconstructErode_64f_C1IR);
}

}  // namespace
