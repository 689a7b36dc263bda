// The engine's entry with a sink of the caller's: rows arrive finished, in order, each once.
#include <vector>

#include "morphology/engine/engine.h"
#include "support/rukcv_test.h"

namespace {

// Runs the engine on a small image with a caller-supplied sink and checks the result against a
// direct maximum over the cross. The engine asks the sink for row memory through Row and reports
// completed rows through Finished, whose log must read 0 to 6. Row may move the storage when it
// grows, so a pointer from an earlier call must not be kept.
struct CollectingSink {
  std::vector<uint8_t> rows;
  std::vector<int> finished;
  int width = 0;
  uint8_t* Row(int y) {
    rows.resize(size_t(y + 1) * size_t(width));
    return rows.data() + size_t(y) * size_t(width);
  }
  void Finished(int y) { finished.push_back(y); }
};

TEST(MorphologyEngine, DeliversFinishedRowsToAnySink) {
  const int w = 11, h = 7;
  std::vector<uint8_t> src(static_cast<size_t>(w) * h);
  // The 77 values are all different, so a shifted pixel shows.
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 29 % 251);
  const uint8_t cross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
  const uint8_t value = 0;
  ruk::morph::MorphJob<uint8_t> job{src.data(), w, {w, h}, 1, {cross, 3, 3, 1, 1}, {ruk::Border{0}, &value}};
  std::vector<uint8_t> work(static_cast<size_t>(ruk::morph::MorphWorkBytes(w, 1, 1, 3, 3).value()));
  CollectingSink sink;
  sink.width = w;
  ruk::morph::MorphApply<ruk::morph::DilateOp>(job, work.data(), sink);
  ASSERT_EQ(sink.finished.size(), size_t(h));
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(sink.finished[size_t(y)], y);
    for (int x = 0; x < w; ++x) {
      // Outside pixels count as 0, matching the border value given to the job.
      const auto at = [&](int i, int j) { return i < 0 || i >= w || j < 0 || j >= h ? 0 : src[size_t(j) * w + i]; };
      const int e = std::max({at(x, y), at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)});
      EXPECT_EQ(sink.rows[size_t(y) * w + x], e) << x << ", " << y;
    }
  }
}

}  // namespace
