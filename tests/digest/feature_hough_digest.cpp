// Digest cases of the Hough transforms: the standard transform over the whole picture and over a region of the
// parameter plane, and the probabilistic one with its size and Init functions. Both take the cosine and sine of
// every angle from the C runtime, so the angle step pi / N is swept for every N from 30 to 2000 (densely for the
// probabilistic transform) over small pictures of a few lines, where many pixels vote for one cell at once.
#include <algorithm>
#include <vector>

#include "digest/digest.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A block of exactly `size` bytes (one at least, so that its address is never null) holding a fixed pattern.
using rukd::Block;

// A dark picture with `lines` lit segments and `points` lit pixels; lit pixels take any non-zero value, 1 and 255
// among them.
rukd::Plane<uint8_t> LinePicture(rukd::Rng& rng, int w, int h, int lines, int points) {
  rukd::Plane<uint8_t> p(w, h);
  p.Fill([](int, int, int) { return 0; });
  const auto lit = [&]() { return uint8_t(rng.Chance(20) ? (rng.Chance(50) ? 1 : 255) : rng.Int(1, 255)); };
  for (int i = 0; i < lines; ++i) {
    const int x0 = rng.Int(0, w - 1), y0 = rng.Int(0, h - 1), x1 = rng.Int(0, w - 1), y1 = rng.Int(0, h - 1);
    const int dx = x1 - x0, dy = y1 - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int k = 0; k <= steps; ++k) {
      // Rounded to the nearest pixel in integers, half away from the start.
      const int x = steps == 0 ? x0 : x0 + (2 * dx * k + (dx < 0 ? -steps : steps)) / (2 * steps);
      const int y = steps == 0 ? y0 : y0 + (2 * dy * k + (dy < 0 ? -steps : steps)) / (2 * steps);
      p.at(x, y) = lit();
    }
  }
  for (int i = 0; i < points; ++i) {
    const uint8_t value = lit();
    const int x = rng.Int(0, w - 1), y = rng.Int(0, h - 1);
    p.at(x, y) = value;
  }
  return p;
}

void AddLines(rukd::Case& c, const std::vector<PolarLineEntry>& lines, int count) {
  for (int i = 0; i < count && i < int(lines.size()); ++i) {
    c.Add(lines[size_t(i)].rho);
    c.Add(lines[size_t(i)].theta);
  }
}

// One standard transform, whole or over `region`, recorded in the open part: the size function's status and
// size, then the working function's status, count and lines.
void AddHoughLine(rukd::Case& c, const rukd::Plane<uint8_t>& src, PolarLineEntry delta, int threshold, int maxLines,
                  PolarLineEntry* region) {
  int size = -1;
  c.Add(int(rukiHoughLineGetSize_8u_C1R(src.size(), delta, maxLines, &size)));
  c.Add(size);
  Block buffer(size);
  std::vector<PolarLineEntry> lines(size_t(maxLines), PolarLineEntry{-7.0f, -7.0f});
  int count = -1;
  const Status status = region == nullptr
                            ? rukiHoughLine_8u32f_C1R(src.data(), src.step(), src.size(), delta, threshold,
                                                      lines.data(), maxLines, &count, buffer.data())
                            : rukiHoughLine_Region_8u32f_C1R(src.data(), src.step(), src.size(), lines.data(), region,
                                                             maxLines, &count, delta, threshold, buffer.data());
  c.Add(int(status));
  c.Add(count);
  if (region != nullptr)
    for (int i = 0; i < 2; ++i) c.Add(region[i].rho), c.Add(region[i].theta);
  AddLines(c, lines, count);
}

// One probabilistic transform recorded in the open part: the size function's status and sizes, Init's status,
// then the working function's status, count and segments.
void AddHoughProbLine(rukd::Case& c, const rukd::Plane<uint8_t>& src, PolarLineEntry delta, int threshold,
                      int lineLength, int lineGap, int maxLines) {
  int specSize = -1, bufferSize = -1;
  const Status sized = rukiHoughProbLineGetSize_8u_C1R(src.size(), delta, &specSize, &bufferSize);
  c.Add(int(sized));
  c.Add(specSize);
  c.Add(bufferSize);
  if (sized != StatusOk) return;
  Block spec(specSize), buffer(bufferSize);
  auto* table = reinterpret_cast<HoughProbLineTable*>(spec.data());
  c.Add(int(rukiHoughProbLineInit_8u32f_C1R(src.size(), delta, threshold, table)));
  std::vector<LineSegmentEntry> lines(size_t(std::max(maxLines, 1)), LineSegmentEntry{-7, -7, -7, -7});
  int count = -1;
  c.Add(int(rukiHoughProbLine_8u32f_C1R(src.data(), src.step(), src.size(), threshold, lineLength, lineGap,
                                        lines.data(), maxLines, &count, buffer.data(), table)));
  c.Add(count);
  for (int i = 0; i < count && i < int(lines.size()); ++i) {
    const LineSegmentEntry& s = lines[size_t(i)];
    c.Add(s.x1), c.Add(s.y1), c.Add(s.x2), c.Add(s.y2);
  }
}

// The distance steps of the sweeps: whole, halves and steps that 1 / dRho does not hold exactly.
constexpr float kRhoSteps[] = {1.0f, 0.5f, 1.5f, 0.7f, 2.0f, 0.3f, 3.0f};

}  // namespace

RUKD_FAMILY(HoughLine) {
  rukd::Rng rng(2801);
  // The sweep, twice with different distance steps: 20 angle steps a case, a part each, every picture new.
  for (int pass = 0; pass < 2; ++pass)
    for (int first = 30; first <= 2000; first += 20) {
      const int w = rng.Int(9, 40), h = rng.Int(5, 24);
      const int lines = rng.Int(3, 5), points = rng.Int(0, 6);
      const rukd::Plane<uint8_t> src = LinePicture(rng, w, h, lines, points);
      const float dRho = kRhoSteps[(first / 20 + 3 * pass) % 7];
      const int threshold = rng.Int(2, 7), maxLines = rng.Int(4, 12);
      const int last = std::min(first + 19, 2000);
      rukd::Case c(family, "sweep %dx%d dTheta float(pi/N) N %d..%d dRho %s threshold %d max %d", w, h, first, last,
                   rukd::Show(dRho).c_str(), threshold, maxLines);
      for (int n = first; n <= last; ++n) {
        c.Begin(rukd::Format("pi/%d", n));
        AddHoughLine(c, src, {dRho, float(kPi / n)}, threshold, maxLines, nullptr);
        c.End();
      }
    }
  // The region form over the same steps, every third one, with angle and distance ranges that reach beyond the
  // plane, lie inside it or are a single cell.
  for (int first = 30; first <= 2000; first += 60) {
    const int w = rng.Int(9, 40), h = rng.Int(5, 24);
    const int lines = rng.Int(3, 5), points = rng.Int(0, 6);
    const rukd::Plane<uint8_t> src = LinePicture(rng, w, h, lines, points);
    const float dRho = kRhoSteps[(first / 60) % 7];
    const int threshold = rng.Int(2, 6), maxLines = rng.Int(3, 10);
    const float t0 = float(rng.Real(-0.3, 2.0)), t1 = float(double(t0) + rng.Real(0, 2.0));
    const float r0 = float(rng.Real(-(w + h), w)), r1 = rng.Chance(15) ? r0 : float(double(r0) + rng.Real(0, w + h));
    const int last = std::min(first + 57, 2000);
    rukd::Case c(family, "region sweep %dx%d N %d..%d step 3 dRho %s theta [%s, %s] rho [%s, %s] threshold %d max %d",
                 w, h, first, last, rukd::Show(dRho).c_str(), rukd::Show(t0).c_str(), rukd::Show(t1).c_str(),
                 rukd::Show(r0).c_str(), rukd::Show(r1).c_str(), threshold, maxLines);
    for (int n = first; n <= last; n += 3) {
      PolarLineEntry region[2] = {{r0, t0}, {r1, t1}};
      c.Begin(rukd::Format("pi/%d", n));
      AddHoughLine(c, src, {dRho, float(kPi / n)}, threshold, maxLines, region);
      c.End();
    }
  }

  // Steps at and beyond the accepted ends, each a case of its own.
  const rukd::Plane<uint8_t> src = LinePicture(rng, 23, 17, 3, 4);
  const float halfTurn = 3.14159f;  // a little above the bound 3.14159, so refused
  struct Delta {
    const char* what;
    PolarLineEntry delta;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Delta deltas[] = {
      {"dRho w + h", {40.0f, 0.1f}},
      {"dRho above w + h", {std::nextafter(40.0f, 100.0f), 0.1f}},
      {"dRho tiny", {0.01f, 0.05f}},
      {"dRho 0", {0.0f, 0.1f}},
      {"dRho -0", {-0.0f, 0.1f}},
      {"dRho NaN", {nan, 0.1f}},
      {"dRho inf", {inf, 0.1f}},
      {"dTheta 3.14159f", {1.0f, halfTurn}},
      {"dTheta below 3.14159", {1.0f, std::nextafter(halfTurn, 0.0f)}},
      {"dTheta 1.5", {1.0f, 1.5f}},
      {"dTheta NaN", {1.0f, nan}},
      {"dTheta -1", {1.0f, -1.0f}},
      {"dTheta subnormal", {1.0f, std::numeric_limits<float>::denorm_min()}},
  };
  for (const Delta& d : deltas)
    for (const int threshold : {1, 4}) {
      rukd::Case c(family, "%s: 23x17 delta (%s, %s) threshold %d max 6", d.what, rukd::Show(d.delta.rho).c_str(),
                   rukd::Show(d.delta.theta).c_str(), threshold);
      c.Begin("whole");
      AddHoughLine(c, src, d.delta, threshold, 6, nullptr);
      PolarLineEntry region[2] = {{-5.0f, 0.2f}, {10.0f, 2.5f}};
      c.Begin("region");
      AddHoughLine(c, src, d.delta, threshold, 6, region);
    }

  // One-pixel pictures and rows, a fully lit picture, and a full list that stops at one line.
  {
    struct Shape {
      int w, h, lines, points, threshold, maxLines;
    };
    const Shape shapes[] = {{1, 1, 0, 1, 1, 3},  {1, 9, 1, 0, 2, 3},    {17, 1, 1, 0, 2, 3},
                            {33, 3, 3, 0, 2, 1}, {40, 24, 6, 30, 5, 1}, {40, 24, 8, 60, 6, 40}};
    for (const Shape& s : shapes) {
      rukd::Plane<uint8_t> p = LinePicture(rng, s.w, s.h, s.lines, s.points);
      rukd::Case c(family, "%dx%d, %d lines, %d points, dRho 1 dTheta pi/180 threshold %d max %d", s.w, s.h, s.lines,
                   s.points, s.threshold, s.maxLines);
      c.Begin("whole");
      AddHoughLine(c, p, {1.0f, float(kPi / 180)}, s.threshold, s.maxLines, nullptr);
      p.Fill([](int, int, int) { return 9; });
      c.Begin("all lit");
      AddHoughLine(c, p, {1.0f, float(kPi / 180)}, s.threshold, s.maxLines, nullptr);
    }
  }

  // Refusals; the list and its count after each.
  {
    Block buffer(1 << 16);
    const PolarLineEntry delta{1.0f, float(kPi / 90)};
    struct Refusal {
      const char* what;
      const uint8_t* src;
      int step;
      RoiSize size;
      int threshold, maxLines;
      bool lines, count, buffer;
    };
    const Refusal refusals[] = {
        {"null source", nullptr, src.step(), src.size(), 3, 6, true, true, true},
        {"null lines", src.data(), src.step(), src.size(), 3, 6, false, true, true},
        {"null count", src.data(), src.step(), src.size(), 3, 6, true, false, true},
        {"null buffer", src.data(), src.step(), src.size(), 3, 6, true, true, false},
        {"step 0", src.data(), 0, src.size(), 3, 6, true, true, true},
        {"width 0", src.data(), src.step(), {0, 17}, 3, 6, true, true, true},
        {"height -1", src.data(), src.step(), {23, -1}, 3, 6, true, true, true},
        {"max 0", src.data(), src.step(), src.size(), 3, 0, true, true, true},
        {"threshold 0", src.data(), src.step(), src.size(), 0, 6, true, true, true},
        // The exact block would exceed 2^31 - 1 bytes; nothing is read before that is found.
        {"size overflow", src.data(), src.step(), {50000, 50000}, 3, 6, true, true, true},
    };
    for (const Refusal& r : refusals) {
      rukd::Case c(family, "refused, %s: %dx%d step %d threshold %d max %d", r.what, r.size.width, r.size.height,
                   r.step, r.threshold, r.maxLines);
      for (int form = 0; form < 2; ++form) {
        std::vector<PolarLineEntry> lines(6, PolarLineEntry{-7.0f, -7.0f});
        int count = -3;
        PolarLineEntry region[2] = {{-5.0f, 0.2f}, {10.0f, 2.5f}};
        PolarLineEntry* l = r.lines ? lines.data() : nullptr;
        int* n = r.count ? &count : nullptr;
        uint8_t* b = r.buffer ? buffer.data() : nullptr;
        c.Status(form == 0 ? rukiHoughLine_8u32f_C1R(r.src, r.step, r.size, delta, r.threshold, l, r.maxLines, n, b)
                           : rukiHoughLine_Region_8u32f_C1R(r.src, r.step, r.size, l, region, r.maxLines, n, delta,
                                                            r.threshold, b));
        c.Scalar("count", count);
        c.Begin("lines");
        AddLines(c, lines, 6);
        c.End();
      }
    }
    // The region form's own refusals: no range, and ranges that are inverted or not numbers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PolarLineEntry ranges[][2] = {{{-5.0f, 2.0f}, {10.0f, 1.0f}},
                                        {{10.0f, 0.5f}, {-5.0f, 1.0f}},
                                        {{-5.0f, nan}, {10.0f, 1.0f}},
                                        {{-5.0f, 0.5f}, {nan, 1.0f}}};
    {
      rukd::Case c(family, "region refused, null range");
      std::vector<PolarLineEntry> lines(6, PolarLineEntry{-7.0f, -7.0f});
      int count = -3;
      c.Status(rukiHoughLine_Region_8u32f_C1R(src.data(), src.step(), src.size(), lines.data(), nullptr, 6, &count,
                                              delta, 3, buffer.data()));
      c.Scalar("count", count);
    }
    for (const auto& range : ranges) {
      PolarLineEntry region[2] = {range[0], range[1]};
      rukd::Case c(family, "region refused: rho [%s, %s] theta [%s, %s]", rukd::Show(region[0].rho).c_str(),
                   rukd::Show(region[1].rho).c_str(), rukd::Show(region[0].theta).c_str(),
                   rukd::Show(region[1].theta).c_str());
      c.Begin("call");
      AddHoughLine(c, src, delta, 3, 6, region);
    }
  }

  // The size function: its refusals, and the wrapped sum that it reports with a warning past 2^31 - 1.
  {
    struct Sized {
      const char* what;
      RoiSize size;
      PolarLineEntry delta;
      int maxLines;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Sized sizes[] = {
        {"plain", {23, 17}, {1.0f, 0.1f}, 6},
        {"width 0", {0, 17}, {1.0f, 0.1f}, 6},
        {"max 0", {23, 17}, {1.0f, 0.1f}, 0},
        {"max -1", {23, 17}, {1.0f, 0.1f}, -1},
        {"dRho NaN", {23, 17}, {nan, 0.1f}, 6},
        {"dTheta 0", {23, 17}, {1.0f, 0.0f}, 6},
        {"large picture", {50000, 50000}, {1.0f, 0.01f}, 100},
        {"fine steps", {3000, 2000}, {0.001f, 0.0001f}, 1000},
        {"largest sides", {2147483647, 2147483647}, {1.0f, 1.0f}, 2147483647},
        {"subnormal step", {5, 5}, {1.0f, std::numeric_limits<float>::denorm_min()}, 1},
    };
    for (const Sized& s : sizes) {
      rukd::Case c(family, "size %s: %dx%d delta (%s, %s) max %d", s.what, s.size.width, s.size.height,
                   rukd::Show(s.delta.rho).c_str(), rukd::Show(s.delta.theta).c_str(), s.maxLines);
      int size = -3;
      c.Status(rukiHoughLineGetSize_8u_C1R(s.size, s.delta, s.maxLines, &size));
      c.Scalar("size", size);
    }
    rukd::Case c(family, "size refused, null size");
    c.Status(rukiHoughLineGetSize_8u_C1R({23, 17}, {1.0f, 0.1f}, 6, nullptr));
  }
}

RUKD_FAMILY(HoughProbLine) {
  rukd::Rng rng(2802);
  // The sweep: every N from 30 to 400, then every fourth to 2000, ten steps a case.
  std::vector<int> steps;
  for (int n = 30; n <= 2000; n += n < 400 ? 1 : 4) steps.push_back(n);
  for (size_t i = 0; i < steps.size(); i += 10) {
    const int w = rng.Int(9, 40), h = rng.Int(5, 24);
    const int lines = rng.Int(2, 4), points = rng.Int(0, 8);
    const rukd::Plane<uint8_t> src = LinePicture(rng, w, h, lines, points);
    const float dRho = kRhoSteps[(i / 10) % 7];
    const int threshold = rng.Int(2, 9), length = rng.Int(0, 8), gap = rng.Int(0, 3), maxLines = rng.Int(2, 12);
    const size_t end = std::min(i + 10, steps.size());
    rukd::Case c(family,
                 "sweep %dx%d dTheta float(pi/N) N %d..%d (%zu steps) dRho %s threshold %d length %d gap %d max %d", w,
                 h, steps[i], steps[end - 1], end - i, rukd::Show(dRho).c_str(), threshold, length, gap, maxLines);
    for (size_t k = i; k < end; ++k) {
      c.Begin(rukd::Format("pi/%d", steps[k]));
      AddHoughProbLine(c, src, {dRho, float(kPi / steps[k])}, threshold, length, gap, maxLines);
      c.End();
    }
  }

  // Counts, lengths and gaps at their ends, over a few pictures and steps.
  {
    struct Setting {
      int threshold, length, gap, maxLines;
    };
    const Setting settings[] = {{1, 0, 0, 50},  {1, 0, 0, 0},   {3, 5, 1, -4},  {3, 5, 1, 1},
                                {2, 0, 40, 20}, {2, 40, 2, 20}, {60, 2, 2, 20}, {4, 3, 0, 20}};
    for (int picture = 0; picture < 4; ++picture) {
      const int w = picture == 0 ? 1 : rng.Int(9, 40), h = picture == 1 ? 1 : rng.Int(5, 24);
      const int lines = rng.Int(1, 5), points = rng.Int(0, 10);
      rukd::Plane<uint8_t> src = LinePicture(rng, w, h, lines, points);
      if (picture == 3) src.Fill([](int, int, int) { return 1; });
      const PolarLineEntry delta{kRhoSteps[picture], float(kPi / (90 + 45 * picture))};
      for (const Setting& s : settings) {
        rukd::Case c(family, "%dx%d%s delta (%s, %s) threshold %d length %d gap %d max %d", w, h,
                     picture == 3 ? " all lit" : "", rukd::Show(delta.rho).c_str(), rukd::Show(delta.theta).c_str(),
                     s.threshold, s.length, s.gap, s.maxLines);
        c.Begin("call");
        AddHoughProbLine(c, src, delta, s.threshold, s.length, s.gap, s.maxLines);
      }
    }
  }

  // Steps at the ends: the size function, Init and detection each refuse or accept them.
  {
    const rukd::Plane<uint8_t> src = LinePicture(rng, 23, 17, 3, 4);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const PolarLineEntry deltas[] = {{0.0f, 0.1f},  {-0.0f, 0.1f}, {nan, 0.1f},   {1.0f, nan},   {1.0f, -1.0f},
                                     {1.0f, 0.0f},  {inf, 0.1f},   {82.0f, 0.1f}, {81.0f, 0.1f}, {1.0f, 3.2f},
                                     {1.0f, 10.0f}, {1.0f, inf},   {0.05f, 0.5f}};
    for (const PolarLineEntry& d : deltas) {
      rukd::Case c(family, "23x17 delta (%s, %s) threshold 3 length 2 gap 1 max 8", rukd::Show(d.rho).c_str(),
                   rukd::Show(d.theta).c_str());
      c.Begin("call");
      AddHoughProbLine(c, src, d, 3, 2, 1, 8);
      c.End();
      // Init refuses the step on its own too; every step here that it accepts needs far less than this block.
      Block spec(1 << 16);
      c.Status(rukiHoughProbLineInit_8u32f_C1R(src.size(), d, 3, reinterpret_cast<HoughProbLineTable*>(spec.data())));
    }
  }

  // Refusals of the working function, the size function and Init; the segments and count after each.
  {
    const rukd::Plane<uint8_t> src = LinePicture(rng, 23, 17, 3, 4);
    const PolarLineEntry delta{1.0f, float(kPi / 90)};
    int specSize = 0, bufferSize = 0;
    rukiHoughProbLineGetSize_8u_C1R(src.size(), delta, &specSize, &bufferSize);
    Block spec(specSize), buffer(bufferSize);
    auto* table = reinterpret_cast<HoughProbLineTable*>(spec.data());
    rukiHoughProbLineInit_8u32f_C1R(src.size(), delta, 3, table);
    struct Refusal {
      const char* what;
      const uint8_t* src;
      RoiSize size;
      int threshold, length, gap;
      bool lines, count, buffer, spec;
    };
    const Refusal refusals[] = {
        {"null source", nullptr, src.size(), 3, 2, 1, true, true, true, true},
        {"null lines", src.data(), src.size(), 3, 2, 1, false, true, true, true},
        {"null count", src.data(), src.size(), 3, 2, 1, true, false, true, true},
        {"null buffer", src.data(), src.size(), 3, 2, 1, true, true, false, true},
        {"null spec", src.data(), src.size(), 3, 2, 1, true, true, true, false},
        {"width 0", src.data(), {0, 17}, 3, 2, 1, true, true, true, true},
        {"height -2", src.data(), {23, -2}, 3, 2, 1, true, true, true, true},
        {"threshold 0", src.data(), src.size(), 0, 2, 1, true, true, true, true},
        {"length -1", src.data(), src.size(), 3, -1, 1, true, true, true, true},
        {"gap -1", src.data(), src.size(), 3, 2, -1, true, true, true, true},
    };
    for (const Refusal& r : refusals) {
      rukd::Case c(family, "refused, %s: %dx%d threshold %d length %d gap %d max 4", r.what, r.size.width,
                   r.size.height, r.threshold, r.length, r.gap);
      std::vector<LineSegmentEntry> lines(4, LineSegmentEntry{-7, -7, -7, -7});
      int count = -3;
      c.Status(rukiHoughProbLine_8u32f_C1R(r.src, src.step(), r.size, r.threshold, r.length, r.gap,
                                           r.lines ? lines.data() : nullptr, 4, r.count ? &count : nullptr,
                                           r.buffer ? buffer.data() : nullptr, r.spec ? table : nullptr));
      c.Scalar("count", count);
      c.Values("lines", &lines[0].x1, 16);
    }
    struct Sized {
      const char* what;
      RoiSize size;
      PolarLineEntry delta;
    };
    const Sized sizes[] = {{"width 0", {0, 5}, {1.0f, 0.1f}},
                           {"height -1", {5, -1}, {1.0f, 0.1f}},
                           {"spec too large", {5, 5}, {1.0f, 1e-9f}},
                           {"buffer too large", {30000, 30000}, {1.0f, 0.5f}},
                           {"buffer at its limit", {1000, 1000}, {1.0f, 0.01f}}};
    for (const Sized& s : sizes) {
      rukd::Case c(family, "size %s: %dx%d delta (%s, %s)", s.what, s.size.width, s.size.height,
                   rukd::Show(s.delta.rho).c_str(), rukd::Show(s.delta.theta).c_str());
      int a = -3, b = -3;
      c.Status(rukiHoughProbLineGetSize_8u_C1R(s.size, s.delta, &a, &b));
      c.Scalar("spec size", a);
      c.Scalar("buffer size", b);
      // Init reaches its overflow check before it writes; the specs that fit here need far less than this block.
      Block block(1 << 16);
      c.Status(
          rukiHoughProbLineInit_8u32f_C1R(s.size, s.delta, 3, reinterpret_cast<HoughProbLineTable*>(block.data())));
    }
    rukd::Case c(family, "size and Init refused, null pointers");
    int a = -3, b = -3;
    c.Status(rukiHoughProbLineGetSize_8u_C1R(src.size(), delta, nullptr, &b));
    c.Status(rukiHoughProbLineGetSize_8u_C1R(src.size(), delta, &a, nullptr));
    c.Scalar("spec size", a);
    c.Scalar("buffer size", b);
    c.Status(rukiHoughProbLineInit_8u32f_C1R(src.size(), delta, 3, nullptr));
  }
}
