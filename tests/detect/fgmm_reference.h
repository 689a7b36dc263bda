// A plain statement of the background model for the tests: one list of components per pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace rukt::fgmm {

// The factors multiply a variance and are compared with a squared distance over three channels. A
// new component has variance 225, so it matches within sqrt(6.25 * 225) = 37.5 and counts as
// background within sqrt(9 * 225) = 45.
inline FGMMModel DefaultModel(int components) {
  FGMMModel m{};
  m.historyLength = 20;
  m.componentCount = components;
  m.initialVariance = 15.0f * 15.0f;
  m.minVariance = 4.0f;
  m.maxVariance = 5.0f * 15.0f * 15.0f;
  m.backgroundFactor = 9.0f;
  m.backgroundWeight = 0.9f;
  m.matchFactor = 6.25f;
  m.pruneFactor = 0.05f;
  m.shadowValue = 127;
  m.shadowEnabled = 1;
  m.shadowRatio = 0.5f;
  return m;
}

// The mixture as the model describes it, one list of components per pixel.
struct Comp {
  float mean[3], weight, variance;
};

struct ReferenceModel {
  FGMMModel p;
  uint32_t frames = 0;
  int capacity;
  std::vector<std::vector<Comp>> pixels;  // the components in use; index K-1 may be replaced
  ReferenceModel(RoiSize size, int k, const FGMMModel& model) : p(model), capacity(k) {
    p.componentCount = k;
    pixels.resize(size_t(size.width) * size.height);
  }

  // Updates the mixture first and classifies afterwards, so the shadow test already sees the new
  // weights and means. Heavier components are moved to the front, which makes the last one the
  // candidate for replacement.
  uint8_t Update(std::vector<Comp>& c, const uint8_t* px, double a, float keep, double dec, float limit) {
    const double x[3] = {double(px[0]), double(px[1]), double(px[2])};
    const int slots = p.componentCount;
    if (int(c.size()) > slots) c.resize(size_t(slots));
    int used = int(c.size());
    double total = 0;
    bool matched = false, background = false;
    for (int k = 0; k < used; ++k) {
      double w = double(c[k].weight) * double(keep) - dec;
      int place = k;
      if (!matched) {
        double d[3];
        for (int i = 0; i < 3; ++i) d[i] = double(c[k].mean[i]) - x[i];
        const double dist = (d[1] * d[1] + d[0] * d[0]) + d[2] * d[2];
        // Here total is the weight of the components in front of this one. A close component is
        // background only while that sum is below backgroundWeight.
        if (double(p.backgroundWeight) > total && double(p.backgroundFactor) * c[k].variance > dist) background = true;
        if (double(p.matchFactor) * c[k].variance > dist) {
          w += a;
          // At rate 0 a component of weight 0 can match, and 0 / 0 would turn its mean into NaN.
          const double q = w == 0 ? 0 : a / w;
          d[2] = double(float(d[2]));
          for (int i = 0; i < 3; ++i) c[k].mean[i] = float(double(c[k].mean[i]) - q * d[i]);
          double v = double(c[k].variance) + q * (dist - double(c[k].variance));
          // The negated comparison also catches NaN, which becomes minVariance.
          if (!(v > double(p.minVariance))) v = p.minVariance;
          if (!(v < double(p.maxVariance))) v = p.maxVariance;
          c[k].variance = float(v);
          total = double(float(total));
          matched = true;
          // A matched component also passes neighbours of equal weight. Its own weight is stored
          // at place after the swaps, not at k.
          while (place > 0 && !(double(c[place - 1].weight) > w)) {
            std::swap(c[place - 1], c[place]);
            --place;
          }
        }
      }
      if (w < double(limit)) {
        w = 0;
        --used;
      }
      total += w;
      c[place].weight = float(w);
    }
    if (total != 0)
      for (int j = 0; j < used; ++j) c[j].weight = float(double(c[j].weight) / total);
    c.resize(size_t(used));
    if (!matched) {
      // A full list gives up its last component to make room. With one component of weight 1 and a
      // = 0.25, the old one drops to 0.75 and the new one enters at 0.25; in an empty list it
      // enters at 1.
      if (used == slots) c.pop_back();
      for (auto& other : c) other.weight = float(double(other.weight) * double(keep));
      c.push_back({{float(px[0]), float(px[1]), float(px[2])}, c.empty() ? 1.0f : float(a), p.initialVariance});
      for (int at = int(c.size()) - 1; at > 0 && !(double(c[at - 1].weight) > a); --at) std::swap(c[at - 1], c[at]);
    }
    if (background) return 0;
    if (!p.shadowEnabled) return 255;
    double tw = 0;
    for (const Comp& m : c) {
      const double nn = (double(m.mean[0]) * m.mean[0] + double(m.mean[1]) * m.mean[1]) + double(m.mean[2]) * m.mean[2];
      const double dot = (x[0] * m.mean[0] + x[1] * m.mean[1]) + x[2] * m.mean[2];
      // A black mean has no direction to scale along, and dividing by nn would fail.
      if (nn == 0) return 255;
      // A shadow is the mean scaled by r, with r from shadowRatio to 1. For a mean of 100 in each
      // channel, a pixel of 60 gives r = 0.6 and e = 0, a shadow; a pixel of 40 gives 0.4, too
      // dark.
      if (!(dot > nn) && !(double(p.shadowRatio) * nn > dot)) {
        const double r = dot / nn;
        const double t0 = r * m.mean[0] - x[0], t1 = r * m.mean[1] - x[1], t2 = r * m.mean[2] - x[2];
        const double e = (t0 * t0 + t1 * t1) + t2 * t2;
        if (((double(p.backgroundFactor) * m.variance) * r) * r > e) return p.shadowValue;
      }
      tw += m.weight;
      if (tw > double(p.backgroundWeight)) return 255;
    }
    return 255;
  }

  void Foreground(const Image<uint8_t>& frame, Image<uint8_t>& mask, const FGMMModel* model, double rate) {
    if (model) {
      p = *model;
    }
    ++frames;
    double a = rate;
    // Written so that NaN, like a negative rate, selects the automatic rate. With a history of 20
    // that is 1/2, then 1/4, down to 1/20 from frame 10 on.
    if (!(rate >= 0) || frames <= 1) {
      const uint64_t history = p.historyLength == 0 ? 1 : uint32_t(p.historyLength);
      a = 1.0 / double(std::min<uint64_t>(2 * uint64_t(frames), history));
    }
    const float keep = float(1.0 - a);
    const double dec = a * double(p.pruneFactor);
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        mask.at(x, y) = Update(pixels[size_t(y) * frame.width() + x], &frame.at(x, y, 0), a, keep, dec, float(dec));
  }

  uint8_t Channel(const std::vector<Comp>& c, int i) const {
    if (c.empty()) return 0;
    double w = 0, s = 0;
    for (const Comp& m : c) {
      w += m.weight;
      s += double(m.mean[i]) * m.weight;
      if (w > double(p.backgroundWeight)) break;
    }
    double b = s * (1.0 / w);
    // Also turns NaN into 0, as when the weights sum to 0.
    if (!(b > 0)) return 0;
    b = std::min(b, 255.0);
    return uint8_t(std::nearbyint(b));
  }
};

// A noisy scene with a square that moves and a darker band that may be a shadow.
inline void Scene(Image<uint8_t>& frame, Rng& rng, int t, int noise) {
  frame.Fill([&](int x, int y, int c) {
    int v = 40 + 9 * ((x * 3 + y * 5 + c * 7) % 17);
    if (x >= (t % 6) && x < (t % 6) + 3 && y >= 1 && y < 4) v = 230 - 40 * c;
    if (y == 0 && t > 3) v = v / 2;
    return std::clamp(v + rng.Int(-noise, noise), 0, 255);
  });
}

}  // namespace rukt::fgmm
