/*
 * Registers and runs the workloads under Google Benchmark and reports each best time as a multiple
 * of one memcpy of a 1920x1080 8-bit frame. Register stores the goal and wraps the body so that
 * Current names the workload while it runs; the photograph loader and Fail file their records
 * under that name. After the runs, the reporter joins times, goals, photographs and failures into
 * one table, and main turns a recorded failure into a nonzero exit status. The rest supplies the
 * input: photographs tiled to the asked size, generated scenes and garbage bytes.
 */
#include "support/bench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

namespace rukb {
namespace {

// A static inside a function is built on the first call, so Register can run while other sources
// initialise their globals, whatever their order.
std::map<std::string, double>& Goals() {
  static std::map<std::string, double> goals;
  return goals;
}

// The workload whose body runs now, the photographs each workload used, and the workloads that failed.
std::string& Current() {
  // Empty outside a workload body, which Photo8u relies on to skip its record. A single shared
  // name also means that bodies must run one at a time.
  static std::string current;
  return current;
}
std::map<std::string, std::set<std::string>>& PhotosUsed() {
  static std::map<std::string, std::set<std::string>> photos;
  return photos;
}
// Holds one message for each workload, the latest replacing an earlier one. Any entry makes the
// program exit with 1.
std::map<std::string, std::string>& Failures() {
  static std::map<std::string, std::string> failures;
  return failures;
}

// Rows are stored top to bottom without padding and channels are interleaved, so the vector holds
// width * height * channels bytes.
struct Picture {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;
};

// Reads a binary PGM or PPM of 8-bit samples; exits with a message when it cannot.
Picture ReadPicture(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Picture picture;
  file >> magic >> picture.width >> picture.height >> maxValue;
  // Takes the single whitespace byte after the maximum value. Left in the stream, it would become
  // the first sample and shift the whole picture by one byte.
  file.get();
  picture.channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
  if (!file || picture.channels == 0 || maxValue != 255 || picture.width < 1 || picture.height < 1) {
    std::fprintf(stderr, "cannot read the photograph %s\n", path.c_str());
    std::exit(2);
  }
  picture.pixels.resize(size_t(picture.width) * picture.height * picture.channels);
  file.read(reinterpret_cast<char*>(picture.pixels.data()), std::streamsize(picture.pixels.size()));
  // A read that ends early sets the fail state, so a truncated file stops the program instead of
  // leaving zeros in the picture.
  if (!file) {
    std::fprintf(stderr, "the photograph %s is short\n", path.c_str());
    std::exit(2);
  }
  return picture;
}

// Each file is read once and kept until exit. The returned reference stays valid as more pictures
// are added, because std::map does not move its elements.
const Picture& LoadPicture(const std::string& name) {
  static std::map<std::string, Picture> pictures;
  auto found = pictures.find(name);
  if (found == pictures.end()) {
    const std::string base = std::string(RUKCV_PHOTO_DIR) + "/" + name;
    // The grey file wins when both exist. With neither, ReadPicture fails on the .ppm path and
    // ends the program.
    std::ifstream grey(base + ".pgm");
    found = pictures.emplace(name, ReadPicture(grey ? base + ".pgm" : base + ".ppm")).first;
  }
  return found->second;
}

// The tile position of coordinate i in a picture of n: tiles alternate between the picture and its mirror.
int MirroredTile(int i, int n) {
  // For n = 4, coordinates 0 to 7 give 0 1 2 3 3 2 1 0, so neighbouring tiles meet without a jump.
  // i must not be negative, which also holds for a coordinate plus its shift.
  const int tile = i / n, within = i % n;
  return tile % 2 == 0 ? within : n - 1 - within;
}

}  // namespace
constexpr const char* kBaseline = "memcpy_1920x1080_8u";

namespace {
void Baseline(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(kWidth) * kHeight, 7), to(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
}

// Keeps the best time of each workload over its repetitions and prints the table in copies at the end.
class CopiesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Mean, median and similar rows are not measurements, and a failed run has no usable time.
      // The iteration test also prevents a division by zero below.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
      // The library gives the total for all iterations in seconds: 0.5 s over 100 iterations is 5
      // ms each.
      const double seconds = run.real_accumulated_time / double(run.iterations);
      // The function name carries no repetition suffix, so all repetitions share one entry, and it
      // equals the name under which Register stored the goal.
      std::string name = run.run_name.function_name;
      auto [it, added] = best_.emplace(name, seconds);
      if (!added) it->second = std::min(it->second, seconds);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto baseline = best_.find(kBaseline);
    // Every row is divided by the baseline, so without its time no table can be printed.
    if (baseline == best_.end()) return;
    std::printf("\n%-58s %10s %8s %8s  %s\n", "workload", "ms", "copies", "goal", "photograph");
    for (const auto& [name, seconds] : best_) {
      if (name == kBaseline) continue;
      // With a baseline of 0.2 ms, a workload of 5 ms counts as 25 copies, and against a goal of
      // 22 it is marked as over. A goal of 0 stands for none and is never marked.
      const double copies = seconds / baseline->second;
      const auto goal = Goals().find(name);
      const double target = goal == Goals().end() ? 0 : goal->second;
      std::string photos;
      for (const std::string& photo : PhotosUsed()[name]) photos += (photos.empty() ? "" : ", ") + photo;
      std::printf("%-58s %10.3f %8.2f %8.1f  %s%s\n", name.c_str(), seconds * 1e3, copies, target,
                  photos.empty() ? "(no photograph)" : photos.c_str(), target > 0 && copies > target ? "  (over)" : "");
    }
    std::printf("%-58s %10.3f\n", "one memcpy of 1920x1080 8u", baseline->second * 1e3);
    for (const auto& [name, why] : Failures()) std::printf("FAILED %s: %s\n", name.c_str(), why.c_str());
  }

 private:
  std::map<std::string, double> best_;
};

// The result stays between 0.1 and 0.9, which leaves room for shapes, stripes and noise before
// values are clipped.
double Smooth(double x, double y) {
  return 0.5 + 0.25 * std::sin(x * 0.004 + 0.7) * std::cos(y * 0.006) + 0.15 * std::sin((x + y) * 0.0015);
}

}  // namespace

// The lambda keeps its own copy of the name because it runs long after registration. The library
// calls the body several times, to settle the iteration count and for each of the 5 repetitions,
// so a body must set up everything it needs on each call.
void Register(const char* name, double goalCopies, void (*body)(benchmark::State&)) {
  Goals()[name] = goalCopies;
  benchmark::RegisterBenchmark(name,
                               [workload = std::string(name), body](benchmark::State& state) {
                                 Current() = workload;
                                 body(state);
                                 Current().clear();
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(false);
}

// SkipWithError does not leave the body, so the caller has to return by itself afterwards. The
// message is also kept here for the lines printed under the table.
void Fail(benchmark::State& state, const std::string& why) {
  Failures()[Current()] = why;
  state.SkipWithError(why.c_str());
}

void FillGarbage(Block block, uint32_t seed) {
  auto* bytes = static_cast<uint8_t*>(block.data);
  // A xorshift generator started at 0 would yield only zeros; the added constant gives seed 0 a
  // nonzero start. The same seed always writes the same bytes, so a mismatch can be repeated.
  uint32_t x = 0x9E3779B9u * seed + 0x7F4A7C15u;
  for (size_t i = 0; i < block.size; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    bytes[i] = uint8_t(x >> 24);
  }
}

Frame<uint8_t> Photo8u(const char* name, int channels, int width, int height, int shift) {
  const char* chosen = std::getenv("RUKCV_PHOTO");
  // A name in the environment variable replaces the photograph of every workload, and an empty
  // value counts as unset. The report lists the name really used.
  const std::string photo = chosen != nullptr && *chosen != '\0' ? chosen : name;
  if (!Current().empty()) PhotosUsed()[Current()].insert(photo);
  const Picture& picture = LoadPicture(photo);
  Frame<uint8_t> frame(width, height, channels);
  for (int y = 0; y < height; ++y) {
    // The picture is repeated and mirrored, never scaled, so a frame larger than the file is
    // filled at the original pixel size.
    const uint8_t* line =
        picture.pixels.data() + size_t(MirroredTile(y + shift, picture.height)) * picture.width * picture.channels;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = line + size_t(MirroredTile(x + shift, picture.width)) * picture.channels;
      for (int c = 0; c < channels; ++c) {
        if (picture.channels == 1)
          frame.at(x, y, c) = p[0];
        else if (channels == 1)
          frame.at(x, y, c) = uint8_t((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
        else
          frame.at(x, y, c) = p[c % 3];
      }
    }
  }
  return frame;
}

Frame<uint16_t> Photo16u(const char* name, int channels, int width, int height, int shift) {
  Frame<uint8_t> base = Photo8u(name, channels, width, height, shift);
  Frame<uint16_t> frame(width, height, channels);
  // Multiplying by 257 spreads 0 to 255 over the full 16-bit range, since 255 * 257 = 65535. Going
  // through row(y) leaves any padding between rows alone.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x) frame.row(y)[x] = uint16_t(base.row(y)[x] * 257);
  return frame;
}

Frame<float> Photo32f(const char* name, int channels, int width, int height, int shift) {
  Frame<uint8_t> base = Photo8u(name, channels, width, height, shift);
  Frame<float> frame(width, height, channels);
  // Floats keep the 0 to 255 scale of the bytes; they are not normalised to 1.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x) frame.row(y)[x] = float(base.row(y)[x]);
  return frame;
}

Frame<uint8_t> Scene8u(int channels, int width, int height, uint32_t seed) {
  Frame<uint8_t> frame(width, height, channels);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 3.0);
  struct Shape {
    double cx, cy, r, level;
    bool square;
  };
  std::vector<Shape> shapes;
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 40; ++i)
    shapes.push_back({u(rng) * width, u(rng) * height, 20 + u(rng) * height * 0.12, u(rng), u(rng) < 0.5});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double v = Smooth(x, y);
      for (const Shape& s : shapes) {
        const double dx = std::fabs(x - s.cx), dy = std::fabs(y - s.cy);
        const bool inside = s.square ? std::max(dx, dy) < s.r : dx * dx + dy * dy < s.r * s.r;
        // Shapes blend over what is already there, so a later one shows on top and 40% of the
        // lower layers shines through.
        if (inside) v = 0.6 * s.level + 0.4 * v;
      }
      // Texture in the lower right quarter: fine stripes with a slow wobble.
      if (x > width / 2 && y > height / 2) v += 0.12 * std::sin(x * 0.45 + 3 * std::sin(y * 0.05));
      for (int c = 0; c < channels; ++c) {
        // Three channels are scaled by 0.8, 1.0 and 1.2, so they differ in more than their noise.
        const double tint = channels == 1 ? 1.0 : 0.8 + 0.2 * c;
        const double value = 255.0 * v * tint + noise(rng);
        // Clamping comes before the cast because converting a double outside the range of uint8_t
        // is undefined. The cast then drops the fraction.
        frame.at(x, y, c) = uint8_t(std::clamp(value, 0.0, 255.0));
      }
    }
  return frame;
}

Frame<uint16_t> Scene16u(int channels, int width, int height, uint32_t seed) {
  Frame<uint8_t> base = Scene8u(channels, width, height, seed);
  Frame<uint16_t> frame(width, height, channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x) frame.row(y)[x] = uint16_t(base.row(y)[x] * 257);
  return frame;
}

Frame<float> Scene32f(int channels, int width, int height, uint32_t seed) {
  Frame<uint8_t> base = Scene8u(channels, width, height, seed);
  Frame<float> frame(width, height, channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x) frame.row(y)[x] = float(base.row(y)[x]);
  return frame;
}

}  // namespace rukb

int main(int argc, char** argv) {
  // Registered directly instead of through Register, so the baseline has no goal and is never the
  // current workload.
  benchmark::RegisterBenchmark(rukb::kBaseline, rukb::Baseline)->Unit(benchmark::kMillisecond)->Repetitions(5);
  // The baseline always runs, whatever the filter.
  std::vector<std::string> arguments(argv, argv + argc);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    const std::string flag = "--benchmark_filter=";
    // A filter of Flood becomes (Flood)|^memcpy_1920x1080_8u. The rewrite must come before the
    // pointer is taken, because assigning to the string can move its characters.
    if (argument.rfind(flag, 0) == 0) argument = flag + "(" + argument.substr(flag.size()) + ")|^" + rukb::kBaseline;
    pointers.push_back(argument.data());
  }
  argc = int(pointers.size());
  benchmark::Initialize(&argc, pointers.data());
  rukb::CopiesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return rukb::Failures().empty() ? 0 : 1;
}
