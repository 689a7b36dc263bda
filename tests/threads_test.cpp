// Calls from several threads at once. A spec or state that the calls only read is laid out once and shared by
// every thread; one that a call writes is laid out by each thread in a block of its own. Every thread has its own
// destination, outputs and work buffer and reads the same sources, and what each of its calls writes must be, to
// the bit, what the same call writes alone. The threads run before any call alone, so that nothing is set up for
// them beforehand; each makes several calls, so that the calls of small regions overlap too.
//
// Built with ThreadSanitizer (the tsan preset), this program is the check that no call writes what a header lets
// threads share: any report stops it with a failure.
//
// The 32-bit DLL's tests run under Wine. On a kernel that runs no 32-bit code, Wine runs inside qemu-i386, whose
// user-mode emulation crashes once a program's threads run, so the test skips itself there and says why. Where
// Wine runs natively, the threads are Windows threads and the test runs.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "detect/fgmm_reference.h"
#include "support/rukcv_test.h"

#if defined(__SANITIZE_THREAD__)
// GCC defines __SANITIZE_THREAD__, while Clang answers through __has_feature. The two tests are
// nested below because a preprocessor without __has_feature could not parse a call to it, even
// behind a defined() in the same condition.
#define RUKCV_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RUKCV_TEST_TSAN 1
#endif
#endif

#ifdef RUKCV_TEST_TSAN
// The first report fails the run, whoever starts the program.
extern "C" const char* __tsan_default_options() { return "halt_on_error=1"; }
#endif

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

constexpr int kThreads = 4;
// The full frame has 307200 pixels and so gets 3 rounds from RoundsFor; 37x23 (851 pixels) and 9x7
// (63) get 20. The two small regions also have odd widths, so their rows do not end on a multiple
// of 2, 4 or 8 pixels.
constexpr RoiSize kRegions[] = {{640, 480}, {37, 23}, {9, 7}};
constexpr int kPad = 16;  // bytes after every row of an image

// Calls per thread: a few on a whole frame, more on a small region, whose calls are short.
int RoundsFor(RoiSize size) { return size.width * size.height >= 100000 ? 3 : 20; }

// Everything that one thread's calls wrote, as bytes: statuses, counts, destination rows and lists.
class Output {
 public:
  // The status goes into the compared bytes, so a thread that gets another status than the call
  // alone shows up as a difference. Only a negative status counts as a refusal, and the first one
  // is kept; a positive one is recorded and nothing more.
  Output& Check(Status status) {
    Append(&status, sizeof status);
    if (status < 0 && refused_ == StatusOk) refused_ = status;
    return *this;
  }
  Output& Add(int value) { return Append(&value, sizeof value); }
  // Rows are appended one by one so that the padding stays out of the comparison: a row of 37
  // pixels in three float channels adds 37 * 3 * 4 = 444 bytes, whatever the step of the image is.
  template <class T>
  Output& Add(const Image<T>& image) {
    for (int y = 0; y < image.height(); ++y)
      Append(image.row(y), size_t(image.width()) * size_t(image.channels()) * sizeof(T));
    return *this;
  }
  // The whole vector goes in, not just the entries that a count covers. Callers size their lists
  // up front with zeroed entries, so anything written past the reported count changes the bytes
  // too.
  template <class T>
  Output& Add(const std::vector<T>& values) {
    return Append(values.data(), values.size() * sizeof(T));
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  Status refused() const { return refused_; }

 private:
  // Values are joined without lengths or separators. Two outputs can be compared byte by byte
  // because the same work appends the same kinds of value in the same order.
  Output& Append(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  std::vector<uint8_t> bytes_;
  Status refused_ = StatusOk;
};

// What one thread does in a family: it lays out what it owns, makes its calls and hands back what they wrote.
// It only reads what it captures, so that every thread can run the same work at once, and it reports through its
// output alone: the test framework's checks are not safe from several threads in every build.
using Work = std::function<Output()>;

// prepare runs once per region and returns a closure. The closure owns what it shares through the
// shared_ptr copies and values it captured, so pictures and specs live as long as the Work does,
// after prepare's own locals are gone.
struct Family {
  const char* name;
  std::function<Work(RoiSize)> prepare;  // lays out what the threads share for one region, on the test's thread
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, it
// would dump the raw bytes of the struct.
void PrintTo(const Family& family, std::ostream* os) { *os << family.name; }

// What a thread made of the work: its first call's output, and which later calls wrote something else.
struct Track {
  // Kept in full, since the test compares it with the call alone. Later calls are compared with it
  // inside the thread and leave just their index, so a thread holds two outputs at a time rather
  // than up to 20.
  Output first;
  std::vector<int> differingRounds;
};

// Runs the work on kThreads threads at once and returns when all have finished. The vector of
// tracks gets its full size before any thread starts, so it never reallocates while threads hold
// references into it, and each thread writes its own element alone.
std::vector<Track> RunTogether(const Work& work, int rounds) {
  std::vector<Track> tracks(kThreads);
  // A countdown that serves as a starting gate: 4, 3, 2, 1, 0. Nobody passes before the last
  // thread has arrived, so the first calls overlap even though the threads are created one after
  // another.
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  // The index is captured by value because the loop changes it while earlier threads still run;
  // everything else is captured by reference and outlives the threads through the joins below.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The decrement has to come before the wait, or the count could never reach zero. Yielding
      // in the wait lets threads that have not arrived yet run when there are fewer cores than
      // threads.
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();  // start together
      Track& track = tracks[size_t(t)];
      track.first = work();
      // Starts at 1 because call 0 is the one kept above. With 20 rounds the indices recorded here
      // lie between 1 and 19.
      for (int r = 1; r < rounds; ++r)
        if (work().bytes() != track.first.bytes()) track.differingRounds.push_back(r);
    });
  // The joins must precede the return: the threads use the work, the countdown and the tracks by
  // reference. They also make what the threads wrote visible to the caller without a lock.
  for (std::thread& thread : threads) thread.join();
  return tracks;
}

::testing::AssertionResult SameBytes(const Output& actual, const Output& expected) {
  const std::vector<uint8_t>& a = actual.bytes();
  const std::vector<uint8_t>& e = expected.bytes();
  // Checked first because the loop below indexes both vectors with one counter. Lengths can differ
  // when a list or an image was added with another size.
  if (a.size() != e.size())
    return ::testing::AssertionFailure() << a.size() << " bytes written, " << e.size() << " alone";
  // The index counts from the start of the output, statuses included: after one Check and one
  // 8-bit image, byte sizeof(Status) is the first pixel. The values are cast to int because a
  // uint8_t would be streamed as a character.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != e[i])
      return ::testing::AssertionFailure()
             << "first difference at byte " << i << " of " << e.size() << ": " << int(a[i]) << ", alone " << int(e[i]);
  return ::testing::AssertionSuccess();
}

// ---- Pictures ------------------------------------------------------------------------------------------------

template <class T>
int TypeCode() {
  // Any type that is not one of the three integer types falls through to the 32-bit float code, so
  // a new element type needs a line of its own here before it is used in a family.
  if constexpr (std::is_same_v<T, uint8_t>) return ElementType8u;
  if constexpr (std::is_same_v<T, uint16_t>) return ElementType16u;
  if constexpr (std::is_same_v<T, int16_t>) return ElementType16s;
  return ElementType32f;
}

// The generator is made afresh from the seed, so a picture depends on its seed, type and
// dimensions and not on which families ran before. The 16-bit types are asked for their full
// range, and floats for -100 to 300, so that negative values occur too.
template <class T>
void Paint(Image<T>& image, uint32_t seed) {
  Rng rng(seed);
  if constexpr (std::is_same_v<T, uint8_t>)
    image.PhotoLike(rng);
  else if constexpr (std::is_same_v<T, uint16_t>)
    image.PhotoLike(rng, 0, 65535);
  else if constexpr (std::is_same_v<T, int16_t>)
    image.PhotoLike(rng, -32768, 32767);
  else
    image.PhotoLike(rng, -100, 300);
}

// A photo-like source that every thread reads.
template <class T>
std::shared_ptr<const Image<T>> Picture(RoiSize size, int channels, uint32_t seed) {
  // Painted while it is still mutable, then returned as a pointer to const, so that the work that
  // captures it cannot write to what all threads read.
  auto image = std::make_shared<Image<T>>(size.width, size.height, channels, kPad);
  Paint(*image, seed);
  return image;
}

// A source region inside a larger picture, kMargin pixels on every side, for borders read from memory.
constexpr int kMargin = 8;

// Stands for the inner region while it owns the whole picture. Copying it into a closure copies
// the shared_ptr and not the pixels.
template <class T>
struct Source {
  std::shared_ptr<const Image<T>> picture;
  // The offset along the row is in elements, not bytes or pixels: 8 for one channel, 24 for three.
  // The result is the region's top left pixel, with 8 valid pixels on every side.
  const T* data() const { return picture->row(kMargin) + kMargin * picture->channels(); }
  // The step of the whole picture, since the rows of the region are that far apart.
  int step() const { return picture->step(); }
};

// A 9x7 region gives a 25x23 picture. A 5x5 mask reaches 2 pixels beyond the region, so the margin
// of 8 leaves room for operations that run more than one pass. A larger mask or more passes would
// have to stay within kMargin.
template <class T>
Source<T> PictureWithMargin(RoiSize size, int channels, uint32_t seed) {
  return {Picture<T>({size.width + 2 * kMargin, size.height + 2 * kMargin}, channels, seed)};
}

// The border kinds that a family's calls take in turn.
constexpr int kBorders[] = {BorderReplicate, BorderConst, BorderInMemory};

// One-channel functions take the border value itself, the others a pointer to one value per
// channel. This alias lets a single call expression in a family fit both signatures.
template <class T, int C>
using Value = std::conditional_t<C == 1, T, const T*>;

// The border value of a one-channel call, or the values of a three- or four-channel one.
template <class T, int C>
Value<T, C> BorderValue() {
  // Static, because a pointer to it is returned and must outlive the function; constexpr, so it is
  // set up at compile time and threads that reach it together have nothing to initialise. One
  // channel gets 7, three get 7, 1, 2 and four get 7, 1, 2, 3.
  static constexpr T kValues[4] = {T(7), T(1), T(2), T(3)};
  if constexpr (C == 1)
    return kValues[0];
  else
    return kValues;
}

// Takes the int that the size functions report, which must not be negative, as the cast would turn
// it into a huge size. The bytes start at zero, so a buffer from here begins each use with the
// same content.
std::vector<uint8_t> Bytes(int count) { return std::vector<uint8_t>(size_t(count)); }

// Gives a typed view of memory that the block still owns; the pointer is valid only while some
// shared_ptr holds the block. Being const does not carry over from a shared_ptr to what it points
// to, so a closure's const capture still yields a writable pointer unless T is const.
template <class T>
T* As(const std::shared_ptr<Block>& block) {
  return static_cast<T*>(block->data());
}

// ---- Shared: the Gaussian spec -----------------------------------------------------------------------------------

template <class T, int C>
using GaussianCall = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, Value<T, C>, const GaussianKernelSpec*,
                                       uint8_t*);

// The border kind is fixed at Init here, unlike in the morphology families, where each call names
// its own. That is why this family takes one border and the table below spreads the kinds over its
// entries.
template <class T, int C>
Family Gaussian(const char* name, int border, GaussianCall<T, C> call) {
  return {name, [=](RoiSize size) -> Work {
            const Source<T> src = PictureWithMargin<T>(size, C, 11);
            int specSize = 0, bufferSize = 0;
            // One query yields both sizes. Init and the calls use a buffer of the same size, but
            // the scratch of Init dies with prepare, while each call makes a buffer of its own.
            EXPECT_EQ(rukiFilterGaussianGetBufferSize(size, 5, TypeCode<T>(), C, &specSize, &bufferSize), StatusOk);
            const auto spec = std::make_shared<Block>(size_t(specSize));
            std::vector<uint8_t> scratch = Bytes(bufferSize);
            // Size, kernel width, type and channels must match the size query above, since the
            // block was allocated for those. Init is done before the closure exists, so no thread
            // can see a half-written spec.
            EXPECT_EQ(rukiFilterGaussianInit(size, 5, 1.5f, border, TypeCode<T>(), C, As<GaussianKernelSpec>(spec),
                                             scratch.data()),
                      StatusOk);
            return [=] {
              // Destination and buffer are made inside the closure, so each call has its own, and
              // the spec and source are all that two threads have in common.
              Image<T> dst(size.width, size.height, C, kPad);
              std::vector<uint8_t> buffer = Bytes(bufferSize);
              Output out;
              out.Check(call(src.data(), src.step(), dst.data(), dst.step(), size, BorderValue<T, C>(),
                             As<GaussianKernelSpec>(spec), buffer.data()));
              // Add returns a reference to the local Output, but the closure's deduced return type
              // drops the reference, so the caller receives a copy and not a dangling reference.
              return out.Add(dst);
            };
          }};
}

// ---- Shared: the flat morphology spec ----------------------------------------------------------------------------

// A 5x5 diamond, which takes the general path, and a 3x5 rectangle, which takes the separable one.
const uint8_t kDiamond[25] = {0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0};
const uint8_t kRectangle[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Sizes are width first: the rectangle is 3 wide and 5 high. The mask arrays are read row by row,
// so the diamond's rows hold 1, 3, 5, 3 and 1 set cells, 13 of its 25.
constexpr RoiSize kDiamondSize = {5, 5}, kRectangleSize = {3, 5};

using FlatGetSize = Status(RUK_CALL*)(RoiSize, RoiSize, int*, int*);
using FlatInit = Status(RUK_CALL*)(RoiSize, const uint8_t*, RoiSize, MorphologyBorderSpec*, uint8_t*);
// The spec parameter is const in this type. A function that took a writable spec would not convert
// to it, so the compiler already rejects such a function in a family that shares its spec.
template <class T, int C>
using FlatCall = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, Value<T, C>, const MorphologyBorderSpec*,
                                   uint8_t*);

// The buffer size travels with its spec because it was reported for that mask, and the two masks
// of a family may need different sizes.
struct FlatSpec {
  std::shared_ptr<Block> spec;
  int bufferSize = 0;
};

// Follows the order that the functions need: query, allocate, then Init with a scratch buffer that
// is released on return. It uses EXPECT_EQ because ASSERT_EQ returns without a value and cannot
// stand in a function that returns one. As it reports failures, it belongs on the test's thread.
FlatSpec LayFlatSpec(FlatGetSize getSize, FlatInit init, RoiSize size, const uint8_t* mask, RoiSize maskSize) {
  int specSize = 0, bufferSize = 0;
  EXPECT_EQ(getSize(size, maskSize, &specSize, &bufferSize), StatusOk);
  FlatSpec laid{std::make_shared<Block>(size_t(specSize), 5), bufferSize};
  std::vector<uint8_t> scratch = Bytes(bufferSize);
  EXPECT_EQ(init(size, mask, maskSize, As<MorphologyBorderSpec>(laid.spec), scratch.data()), StatusOk);
  return laid;
}

// Dilation by the diamond and erosion by the rectangle, with each border kind.
template <class T, int C>
Family Flat(const char* name, FlatGetSize getSize, FlatInit init, FlatCall<T, C> dilate, FlatCall<T, C> erode) {
  return {name, [=](RoiSize size) -> Work {
            const Source<T> src = PictureWithMargin<T>(size, C, 12);
            const FlatSpec diamond = LayFlatSpec(getSize, init, size, kDiamond, kDiamondSize);
            const FlatSpec rectangle = LayFlatSpec(getSize, init, size, kRectangle, kRectangleSize);
            return [=] {
              Output out;
              // The border is an argument of the call and not part of the spec, so the same two
              // specs serve all three kinds, and a single run of the work reads each of them three
              // times.
              for (const int border : kBorders) {
                Image<T> dilated(size.width, size.height, C, kPad), eroded(size.width, size.height, C, kPad);
                std::vector<uint8_t> buffer = Bytes(diamond.bufferSize);
                out.Check(dilate(src.data(), src.step(), dilated.data(), dilated.step(), size, border,
                                 BorderValue<T, C>(), As<MorphologyBorderSpec>(diamond.spec), buffer.data()));
                // Replaced rather than reused: the rectangle's spec may ask for another size, and
                // the erosion then starts from zeroed bytes instead of what the dilation left
                // behind.
                buffer = Bytes(rectangle.bufferSize);
                out.Check(erode(src.data(), src.step(), eroded.data(), eroded.step(), size, border, BorderValue<T, C>(),
                                As<MorphologyBorderSpec>(rectangle.spec), buffer.data()));
                out.Add(dilated).Add(eroded);
              }
              return out;
            };
          }};
}

// A packed 1-bit picture whose first pixel sits at bit 3: a grey picture above its middle grey.
constexpr int kBitOffset = 3;

// Pixels are packed from the lowest bit up. Pixel x sits in byte (3 + x) / 8 at bit (3 + x) % 8,
// so x = 4 is the top bit of byte 0 and x = 5 the lowest bit of byte 1.
std::shared_ptr<const Image<uint8_t>> BitPicture(RoiSize size, uint32_t seed) {
  Image<uint8_t> grey(size.width, size.height);
  Paint(grey, seed);
  // The image's width counts bytes, not pixels: 9 pixels after the offset need (3 + 9 + 7) / 8 = 2
  // bytes, 37 need 5. Callers that size a destination from width() rely on this.
  auto bits = std::make_shared<Image<uint8_t>>((kBitOffset + size.width + 7) / 8, size.height, 1, kPad);
  // The loop below only sets bits, so all of them must be zero first, including those before the
  // offset and after the last pixel.
  bits->Fill([](int, int, int) { return 0; });
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (grey.at(x, y) > 128) bits->row(y)[(kBitOffset + x) / 8] |= uint8_t(1 << ((kBitOffset + x) % 8));
  return bits;
}

Family Flat1u() {
  return {"DilateErode_1u_C1R", [](RoiSize size) -> Work {
            const auto src = BitPicture(size, 13);
            const FlatSpec diamond = LayFlatSpec(rukiMorphologyBorderGetSize_1u_C1R, rukiMorphologyBorderInit_1u_C1R,
                                                 size, kDiamond, kDiamondSize);
            return [=] {
              Output out;
              std::vector<uint8_t> buffer(size_t(diamond.bufferSize));
              for (const bool dilate : {true, false}) {
                // Takes its width in bytes from the source, as both have the same bit offset and
                // pixel count.
                Image<uint8_t> dst(src->width(), size.height, 1, kPad);
                // The output compares whole bytes, but the region does not fill them: with 9
                // pixels, 3 bits before it and 4 after it share its 2 bytes. Clearing gives those
                // bits a known value, so a difference there means that a call wrote outside its
                // region.
                dst.Fill([](int, int, int) { return 0; });
                const auto call = dilate ? rukiDilateBorder_1u_C1R : rukiErodeBorder_1u_C1R;
                // The offset is passed twice, for source and destination. The region's size is in
                // pixels, although both steps are in bytes.
                out.Check(call(src->data(), src->step(), kBitOffset, dst.data(), dst.step(), kBitOffset, size,
                               BorderConst, 1, As<MorphologyBorderSpec>(diamond.spec), buffer.data()));
                out.Add(dst);
              }
              return out;
            };
          }};
}

// ---- Shared: the compound operations' state -------------------------------------------------------------------

using CompoundGetSize = Status(RUK_CALL*)(RoiSize, RoiSize, int*, int*);
using CompoundInit = Status(RUK_CALL*)(RoiSize, const uint8_t*, RoiSize, MorphAdvState*, uint8_t*);
// As with the flat calls, the const state in this type keeps out a function that would write the
// shared state.
template <class T, int C>
using CompoundCall = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, Value<T, C>, const MorphAdvState*,
                                       uint8_t*);

// Opening, closing, top-hat, black-hat and gradient by the diamond, each with a border kind of its own.
constexpr int kCompoundBorders[5] = {BorderInMemory, BorderConst, BorderReplicate, BorderConst, BorderInMemory};
// The five operations are paired by position with kCompoundBorders: opening and gradient read the
// border from memory, closing and black-hat use the constant, and top-hat replicates. Reordering
// either list alone changes which border an operation is tested with.
template <class T, int C>
Family Compound(const char* name, CompoundGetSize getSize, CompoundInit init, std::array<CompoundCall<T, C>, 5> ops) {
  return {name, [=](RoiSize size) -> Work {
            const Source<T> src = PictureWithMargin<T>(size, C, 14);
            int stateSize = 0, bufferSize = 0;
            EXPECT_EQ(getSize(size, kDiamondSize, &stateSize, &bufferSize), StatusOk);
            const auto state = std::make_shared<Block>(size_t(stateSize), 7);
            std::vector<uint8_t> scratch = Bytes(bufferSize);
            // The state is laid out for the diamond once, and all five operations take it, so any
            // thread may be in one operation while another thread is in a different one with the
            // same state.
            EXPECT_EQ(init(size, kDiamond, kDiamondSize, As<MorphAdvState>(state), scratch.data()), StatusOk);
            return [=] {
              Output out;
              // One buffer serves the five operations in turn, so those after the first may find
              // another operation's leftovers in it. It is still private to the call, and the
              // order is fixed, so every run meets the same leftovers.
              std::vector<uint8_t> buffer = Bytes(bufferSize);
              for (size_t i = 0; i < ops.size(); ++i) {
                Image<T> dst(size.width, size.height, C, kPad);
                out.Check(ops[i](src.data(), src.step(), dst.data(), dst.step(), size, kCompoundBorders[i],
                                 BorderValue<T, C>(), As<MorphAdvState>(state), buffer.data()));
                out.Add(dst);
              }
              return out;
            };
          }};
}

// The packed counterpart of Compound. It needs its own body because the 1-bit functions take a bit
// offset after each step, and it uses one border kind for all five operations.
Family Compound1u() {
  return {
      "MorphAdv_1u_C1R", [](RoiSize size) -> Work {
        const auto src = BitPicture(size, 15);
        int stateSize = 0, bufferSize = 0;
        EXPECT_EQ(rukiMorphAdvGetSize_1u_C1R(size, kDiamondSize, &stateSize, &bufferSize), StatusOk);
        const auto state = std::make_shared<Block>(size_t(stateSize), 7);
        std::vector<uint8_t> scratch = Bytes(bufferSize);
        EXPECT_EQ(rukiMorphAdvInit_1u_C1R(size, kDiamond, kDiamondSize, As<MorphAdvState>(state), scratch.data()),
                  StatusOk);
        return [=] {
          Output out;
          std::vector<uint8_t> buffer = Bytes(bufferSize);
          // The list works because the five functions have the same type; one with another
          // signature would stop the loop from compiling.
          for (const auto op : {rukiMorphOpenBorder_1u_C1R, rukiMorphCloseBorder_1u_C1R, rukiMorphTophatBorder_1u_C1R,
                                rukiMorphBlackhatBorder_1u_C1R, rukiMorphGradientBorder_1u_C1R}) {
            Image<uint8_t> dst(src->width(), size.height, 1, kPad);
            // Cleared for the same reason as in Flat1u: the bits around the region share bytes
            // with it and are compared too.
            dst.Fill([](int, int, int) { return 0; });
            out.Check(op(src->data(), src->step(), kBitOffset, dst.data(), dst.step(), kBitOffset, size,
                         BorderReplicate, 0, As<MorphAdvState>(state), buffer.data()));
            out.Add(dst);
          }
          return out;
        };
      }};
}

// ---- Shared: the grey-level state --------------------------------------------------------------------------------

template <class T>
Family Gray(const char* name) {
  // These calls take no work buffer, so source, state and two destinations are all they touch. The
  // branches are chosen with if constexpr, so the 8-bit functions are never compiled against float
  // pictures, or the other way round.
  return {name, [](RoiSize size) -> Work {
            const auto src = Picture<T>(size, 1, 16);
            using Element = std::conditional_t<std::is_same_v<T, uint8_t>, int32_t, float>;
            Element values[25];  // a cone: +10 at the centre, 4 less a step
            // The distance counts steps along rows and columns, so the first row is -6, -2, 2, -2,
            // -6 and the corners are the lowest cells. The structuring element therefore has both
            // positive and negative values.
            for (int a = 0; a < 5; ++a)
              for (int b = 0; b < 5; ++b) values[a * 5 + b] = Element(10 - 4 * (std::abs(a - 2) + std::abs(b - 2)));
            int stateSize = 0;
            std::shared_ptr<Block> laid;
            if constexpr (std::is_same_v<T, uint8_t>) {
              // The size query reads the values themselves and not just their extent, so Init must
              // be given the same array and the same 5x5 size. Element follows the picture's type:
              // int32_t for 8-bit pictures, float for float ones. {2, 2} is the cell that holds
              // the +10.
              EXPECT_EQ(rukiMorphGrayGetSize_8u_C1R(size, values, {5, 5}, &stateSize), StatusOk);
              laid = std::make_shared<Block>(size_t(stateSize), 1);
              EXPECT_EQ(rukiMorphGrayInit_8u_C1R(As<MorphGrayState>(laid), size, values, {5, 5}, {2, 2}), StatusOk);
            } else {
              EXPECT_EQ(rukiMorphGrayGetSize_32f_C1R(size, values, {5, 5}, &stateSize), StatusOk);
              laid = std::make_shared<Block>(size_t(stateSize), 1);
              EXPECT_EQ(rukiMorphGrayInit_32f_C1R(As<MorphGrayState>(laid), size, values, {5, 5}, {2, 2}), StatusOk);
            }
            return [=] {
              Output out;
              Image<T> dilated(size.width, size.height, 1, kPad), eroded(size.width, size.height, 1, kPad);
              // Seen as const from here on, which lets the compiler refuse a call that wants to
              // write the state.
              const auto* s = As<const MorphGrayState>(laid);
              if constexpr (std::is_same_v<T, uint8_t>) {
                out.Check(rukiGrayDilateBorder_8u_C1R(src->data(), src->step(), dilated.data(), dilated.step(), size,
                                                      BorderReplicate, s));
                out.Check(rukiGrayErodeBorder_8u_C1R(src->data(), src->step(), eroded.data(), eroded.step(), size,
                                                     BorderReplicate, s));
              } else {
                out.Check(rukiGrayDilateBorder_32f_C1R(src->data(), src->step(), dilated.data(), dilated.step(), size,
                                                       BorderReplicate, s));
                out.Check(rukiGrayErodeBorder_32f_C1R(src->data(), src->step(), eroded.data(), eroded.step(), size,
                                                      BorderReplicate, s));
              }
              return out.Add(dilated).Add(eroded);
            };
          }};
}

// ---- Shared: the FAST spec and the probabilistic Hough spec --------------------------------------------------

Family FastN() {
  return {"FastN_8u_C1R", [](RoiSize size) -> Work {
            const auto src = Picture<uint8_t>(size, 1, 17);
            constexpr int kOptions = 1 | 2 | 4 | 32;  // orientation, suppression, the segment test, scores
            int specSize = 0, bufferSize = 0;
            EXPECT_EQ(rukiFastNGetSize(size, 3, 9, 16, kOptions, ElementType8u, 1, &specSize), StatusOk);
            const auto spec = std::make_shared<Block>(size_t(specSize), 3);
            EXPECT_EQ(rukiFastNInit(size, 3, 9, 16, kOptions, 12.0f, ElementType8u, 1, As<FastNDetectorSpec>(spec)),
                      StatusOk);
            // This query takes the spec instead of the parameters, so it has to come after Init
            // has filled the spec.
            EXPECT_EQ(rukiFastNGetBufferSize(As<FastNDetectorSpec>(spec), size, &bufferSize), StatusOk);
            return [=] {
              Output out;
              const auto* s = As<const FastNDetectorSpec>(spec);
              Image<uint8_t> corners(size.width, size.height, 1, kPad), scores(size.width, size.height, 1, kPad);
              std::vector<uint8_t> buffer = Bytes(bufferSize);
              // No count can be -1, so a value that a call never wrote stays recognisable in the
              // output.
              int found = -1, listed = -1, bytes = -1;
              // Asked again inside the threads because it reads the shared spec as well; the size
              // it reports is compared like any other result.
              out.Check(rukiFastNGetBufferSize(s, size, &bytes)).Add(bytes);
              out.Check(rukiFastN_8u_C1R(src->data(), src->step(), corners.data(), corners.step(), scores.data(),
                                         scores.step(), &found, {0, 0}, size, s, buffer.data()));
              // One entry per pixel, 63 for the 9x7 region, so the list can hold a corner at every
              // position. The conversion below reads the corner and score images, so it must
              // follow the detection that fills them.
              std::vector<FastNCornerEntry> entries(size_t(size.width) * size_t(size.height));
              out.Check(rukiFastN2DToVec_8u(corners.data(), corners.step(), scores.data(), scores.step(),
                                            entries.data(), size, int(entries.size()), &listed, s));
              // Counts come first, then both images and the full list, so entries beyond the
              // listed ones are compared as well and must keep their zeros.
              return out.Add(found).Add(listed).Add(corners).Add(scores).Add(entries);
            };
          }};
}

// Lit pixels along a few lines, and some scattered ones.
std::shared_ptr<const Image<uint8_t>> LinePicture(RoiSize size, uint32_t seed) {
  Rng rng(seed);
  auto image = std::make_shared<Image<uint8_t>>(size.width, size.height, 1, kPad);
  // About one pixel in a hundred is lit as noise. Fill runs before the lines are drawn, because it
  // sets every pixel and would erase them.
  image->Fill([&](int, int, int) { return rng.Chance(0.01) ? 255 : 0; });
  for (int line = 0; line < 6; ++line) {
    // Each draw is its own initialiser, which fixes the order in which the generator is used. As
    // arguments of one call they could be evaluated in any order, and the picture would vary
    // between compilers.
    const double x0 = rng.Real(0, size.width), y0 = rng.Real(0, size.height);
    const double angle = rng.Real(0, 3.14159), length = rng.Real(0.3, 1.0) * std::max(size.width, size.height);
    // Walks the line in steps of one pixel length. On the full frame a line is 192 to 640 steps
    // long. The angle stays below half a turn, so y never decreases, and whatever leaves the
    // picture is dropped by the test below.
    for (int i = 0; i < int(length); ++i) {
      const int x = int(x0 + i * std::cos(angle)), y = int(y0 + i * std::sin(angle));
      if (x >= 0 && x < size.width && y >= 0 && y < size.height) image->at(x, y) = 255;
    }
  }
  return image;
}

Family HoughProbLine() {
  return {"HoughProbLine_8u32f_C1R", [](RoiSize size) -> Work {
            const auto src = LinePicture(size, 18);
            // Steps of one pixel in distance and one degree in angle. The size query and Init get
            // the same delta, as the block is allocated for the table that this delta gives.
            const PolarLineEntry delta{1.0f, 3.14159265f / 180};
            int specSize = 0, bufferSize = 0;
            EXPECT_EQ(rukiHoughProbLineGetSize_8u_C1R(size, delta, &specSize, &bufferSize), StatusOk);
            const auto spec = std::make_shared<Block>(size_t(specSize), 9);
            EXPECT_EQ(rukiHoughProbLineInit_8u32f_C1R(size, delta, 6, As<HoughProbLineTable>(spec)), StatusOk);
            return [=] {
              Output out;
              std::vector<uint8_t> buffer = Bytes(bufferSize);
              // Room for 1000 segments, all of it compared. The size passed to the call is the
              // vector's own, so changing it here is enough.
              std::vector<LineSegmentEntry> lines(1000);
              int count = -1;
              out.Check(rukiHoughProbLine_8u32f_C1R(src->data(), src->step(), size, 6, 5, 2, lines.data(),
                                                    int(lines.size()), &count, buffer.data(),
                                                    As<const HoughProbLineTable>(spec)));
              return out.Add(count).Add(lines);
            };
          }};
}

// ---- Shared: the Haar states -----------------------------------------------------------------------------------

// Six classifiers of one, two and three rectangles in a 12x12 window.
struct HaarStage {
  // The lists are flat: classifier i owns the next counts[i] rectangles and weights. The counts
  // add up to 2 + 2 + 1 + 3 + 2 + 3 = 13, which must stay the length of both features and weights,
  // while thresholds, val1 and val2 have one entry per classifier.
  std::vector<Rect> features{{0, 0, 12, 6}, {0, 6, 12, 6}, {2, 2, 4, 8},  {6, 2, 4, 8}, {3, 0, 3, 3},
                             {0, 0, 4, 12}, {4, 0, 4, 12}, {8, 0, 4, 12}, {5, 5, 2, 2}, {1, 1, 10, 10},
                             {4, 4, 4, 4},  {0, 9, 12, 3}, {2, 0, 8, 4}};
  std::vector<int> counts{2, 2, 1, 3, 2, 3};
  std::vector<float> weights{1, -1, 1, -1, 2, 1, -2, 1, 4, 1, -3, 1, -1};
  std::vector<float> thresholds{0.5f, -0.25f, 3.0f, 0.0f, 0.75f, -1.5f};
  std::vector<float> val1{-1, 0.5f, -2, 1, -0.5f, 1.5f}, val2{1, -0.5f, 2, -1, 0.5f, -1.5f};
  // Scales and rounds to integers for the integer state. LayHaarState picks scales at which
  // nothing is lost: thresholds are multiples of 0.25 and the two value lists multiples of 0.5.
  template <class V>
  static std::vector<int32_t> Integers(const std::vector<V>& values, int scale) {
    std::vector<int32_t> out;
    for (V v : values) out.push_back(int32_t(std::lround(double(v) * scale)));
    return out;
  }
};

// Chooses tables, norms and state together: Floats uses float for all three, IntegerTables reads
// int32 tables but keeps float norms and a float state, and Integers uses int32 throughout.
enum class HaarKind { Floats, IntegerTables, Integers };

// The stage laid out once: upright, or with every other classifier turned by 45 degrees for the mixed members.
std::shared_ptr<Block> LayHaarState(bool floats, bool turned) {
  const HaarStage s;
  int size = 0;
  // The block's size follows from the element type and the rectangle counts, so the type here must
  // agree with the Init function called below.
  EXPECT_EQ(rukiHaarClassifierGetSize(floats ? ElementType32f : ElementType32s, {1, 1}, s.counts.data(),
                                      int(s.counts.size()), &size),
            StatusOk);
  auto block = std::make_shared<Block>(size_t(size), 6);
  auto* state = As<HaarClassifierState>(block);
  const int length = int(s.counts.size());
  if (floats) {
    EXPECT_EQ(rukiHaarClassifierInit_32f(state, s.features.data(), s.weights.data(), s.thresholds.data(), s.val1.data(),
                                         s.val2.data(), s.counts.data(), length),
              StatusOk);
  } else {
    // Times 4 the thresholds become 2, -1, 12, 0, 3, -6; times 2 val1 becomes -2, 1, -4, 2, -1, 3.
    // The rounding is exact for these, so the integer stage keeps the proportions of the float
    // one.
    const auto weights = HaarStage::Integers(s.weights, 1), thresholds = HaarStage::Integers(s.thresholds, 4);
    const auto val1 = HaarStage::Integers(s.val1, 2), val2 = HaarStage::Integers(s.val2, 2);
    EXPECT_EQ(rukiHaarClassifierInit_32s(state, s.features.data(), weights.data(), thresholds.data(), val1.data(),
                                         val2.data(), s.counts.data(), length),
              StatusOk);
  }
  // Turning changes a state that is already initialised, so it comes after Init and before the
  // block is handed out. The mask has one byte per classifier and picks numbers 1, 3 and 5; it
  // must grow with counts.
  if (turned) {
    const uint8_t mask[6] = {0, 1, 0, 1, 0, 1};
    EXPECT_EQ((floats ? rukiTiltHaarFeatures_32f : rukiTiltHaarFeatures_32s)(mask, 1, state), StatusOk);
  }
  return block;
}

// The tables of a picture larger than the region by kHaarMargin on every side, read from the region's corner: a
// turned window reaches 12 columns before its pixel and 25 rows and columns beyond it in the tilted table.
constexpr int kHaarMargin = 32;

// Both tables belong to one picture and are offset alike. There is no channel factor in the
// pointers because the tables have one channel.
template <class Table>
struct HaarTables {
  std::shared_ptr<Image<Table>> upright, tilted;
  const Table* Upright() const { return upright->row(kHaarMargin) + kHaarMargin; }
  const Table* Tilted() const { return tilted->row(kHaarMargin) + kHaarMargin; }
};

template <class Table>
HaarTables<Table> MakeHaarTables(RoiSize size) {
  // A 9x7 region gives a 73x71 picture, a 74x72 upright table and a 75x73 tilted one. For the full
  // frame the picture is 704x544, whose largest possible sum, 382976 * 255 = 97658880, still fits
  // an int32.
  const RoiSize picture = {size.width + 2 * kHaarMargin, size.height + 2 * kHaarMargin};
  Image<uint8_t> grey(picture.width, picture.height);
  // The seed is fixed here, so the float and the integer tables of a region describe the same
  // picture.
  Paint(grey, 19);
  HaarTables<Table> t{std::make_shared<Image<Table>>(picture.width + 1, picture.height + 1, 1, kPad),
                      std::make_shared<Image<Table>>(picture.width + 2, picture.height + 2, 1, kPad)};
  if constexpr (std::is_same_v<Table, float>) {
    EXPECT_EQ(rukiIntegral_8u32f_C1R(grey.data(), grey.step(), t.upright->data(), t.upright->step(), picture, 0),
              StatusOk);
    EXPECT_EQ(rukiTiltedIntegral_8u32f_C1R(grey.data(), grey.step(), t.tilted->data(), t.tilted->step(), picture, 0),
              StatusOk);
  } else {
    EXPECT_EQ(rukiIntegral_8u32s_C1R(grey.data(), grey.step(), t.upright->data(), t.upright->step(), picture, 0),
              StatusOk);
    EXPECT_EQ(rukiTiltedIntegral_8u32s_C1R(grey.data(), grey.step(), t.tilted->data(), t.tilted->step(), picture, 0),
              StatusOk);
  }
  return t;
}

// One stage over every pixel of the region: float tables and norms, integer tables with float norms, or integers
// throughout; mixed members read the turned classifiers from the tilted table.
Family Haar(const char* name, HaarKind kind, bool mixed) {
  return {name, [=](RoiSize size) -> Work {
            // True for IntegerTables too: its tables are integers, but its classifiers are laid
            // out as floats. The mixed flag decides whether the state has turned classifiers, and
            // the calls below follow the same flag.
            const bool floats = kind != HaarKind::Integers;
            const auto state = LayHaarState(floats, mixed);
            const auto floatTables = MakeHaarTables<float>(size);
            const auto integerTables = MakeHaarTables<int32_t>(size);
            auto floatNorm = std::make_shared<Image<float>>(size.width, size.height, 1, kPad);
            auto integerNorm = std::make_shared<Image<int32_t>>(size.width, size.height, 1, kPad);
            // One generator fills the float norms and then the integer ones, so swapping the two
            // fills would change both. The norms are at least 0.5 and 1, never zero.
            Rng rng(20);
            floatNorm->Fill([&](int, int, int) { return float(rng.Real(0.5, 40)); });
            integerNorm->Fill([&](int, int, int) { return rng.Int(1, 40); });
            return [=] {
              Output out;
              Image<uint8_t> mask(size.width, size.height, 1, kPad);
              // A call receives this mask filled and the output takes it afterwards, so it is laid
              // afresh in each call rather than shared. Zeros lie on diagonals 7 apart; the other
              // pixels hold 1 to 3 by column, so row 0 starts 0, 2, 3, 1.
              mask.Fill([](int x, int y, int) { return (x + y) % 7 == 0 ? 0 : 1 + (x % 3); });
              int positive = -1;
              const auto* s = As<const HaarClassifierState>(state);
              const auto& ft = floatTables;
              const auto& it = integerTables;
              // The tilted table is a column wider than the upright one, so each has its own step.
              const int ftStep = ft.upright->step(), fsStep = ft.tilted->step();
              const int itStep = it.upright->step(), isStep = it.tilted->step();
              switch (kind) {
                case HaarKind::Floats:
                  out.Check(mixed ? rukiApplyMixedHaarClassifier_32f_C1R(
                                        ft.Upright(), ftStep, ft.Tilted(), fsStep, floatNorm->data(), floatNorm->step(),
                                        mask.data(), mask.step(), size, &positive, 3.5f, s)
                                  : rukiApplyHaarClassifier_32f_C1R(ft.Upright(), ftStep, floatNorm->data(),
                                                                    floatNorm->step(), mask.data(), mask.step(), size,
                                                                    &positive, 3.5f, s));
                  break;
                case HaarKind::IntegerTables:
                  out.Check(mixed ? rukiApplyMixedHaarClassifier_32s32f_C1R(
                                        it.Upright(), itStep, it.Tilted(), isStep, floatNorm->data(), floatNorm->step(),
                                        mask.data(), mask.step(), size, &positive, 3.5f, s)
                                  : rukiApplyHaarClassifier_32s32f_C1R(it.Upright(), itStep, floatNorm->data(),
                                                                       floatNorm->step(), mask.data(), mask.step(),
                                                                       size, &positive, 3.5f, s));
                  break;
                case HaarKind::Integers:
                  // The 7 is 3.5 times 2, the scale that LayHaarState gives val1 and val2, which
                  // keeps the stage threshold in proportion to the float kinds.
                  out.Check(mixed ? rukiApplyMixedHaarClassifier_32s_C1RSfs(
                                        it.Upright(), itStep, it.Tilted(), isStep, integerNorm->data(),
                                        integerNorm->step(), mask.data(), mask.step(), size, &positive, 7, s, -1)
                                  : rukiApplyHaarClassifier_32s_C1RSfs(it.Upright(), itStep, integerNorm->data(),
                                                                       integerNorm->step(), mask.data(), mask.step(),
                                                                       size, &positive, 7, s, -1));
                  break;
              }
              RoiSize window{};
              // A second read of the shared state within the same work. The function has to match
              // the element type that the state was initialised with, hence the same flag.
              out.Check((floats ? rukiGetHaarClassifierSize_32f : rukiGetHaarClassifierSize_32s)(s, &window));
              return out.Add(positive).Add(window.width).Add(window.height).Add(mask);
            };
          }};
}

// ---- The background model: shared by Background, one per thread under Foreground ----------------------------

// Frames of a video: one picture, a square moving over it.
std::vector<std::shared_ptr<const Image<uint8_t>>> Video(RoiSize size, int count) {
  std::vector<std::shared_ptr<const Image<uint8_t>>> frames;
  Image<uint8_t> base(size.width, size.height, 3, kPad);
  Paint(base, 21);
  for (int t = 0; t < count; ++t) {
    auto frame = std::make_shared<Image<uint8_t>>(base);
    // The square moves by half its side on the full frame: side 128, left edge at 0, 64, 128, 192.
    // The lower limits of 1 matter for the 9x7 region, where a tenth of the width is 0 and the
    // square would otherwise stand still.
    const int side = std::max(1, size.width / 5), left = t * std::max(1, size.width / 10);
    // Rows and columns are cut off at the picture's edge. The square's channels are 30, 70 and
    // 110.
    for (int y = size.height / 3; y < std::min(size.height, size.height / 3 + side); ++y)
      for (int x = left; x < std::min(size.width, left + side); ++x)
        for (int c = 0; c < 3; ++c) frame->at(x, y, c) = uint8_t(40 * c + 30);
    frames.push_back(frame);
  }
  return frames;
}

// A model of three components in the caller's block, laid out on the test's thread.
std::shared_ptr<Block> LayModel(RoiSize size) {
  // The 3 appears in the parameters, the size query and Init, and all three have to agree, since
  // the block is allocated for that number of components.
  const FGMMModel model = rukt::fgmm::DefaultModel(3);
  int bytes = 0;
  EXPECT_EQ(rukiFGMMGetBufferSize_8u_C3R(size, 3, &bytes), StatusOk);
  auto block = std::make_shared<Block>(size_t(bytes), 2);
  EXPECT_EQ(rukiFGMMInit_8u_C3R(size, 3, &model, As<FGMMState>(block)), StatusOk);
  return block;
}

Family FGMMBackground() {
  return {"FGMMBackground_8u_C3R", [](RoiSize size) -> Work {
            const auto model = LayModel(size);
            Image<uint8_t> mask(size.width, size.height);
            // Foreground updates the model, so the frames are fed in order here, before the model
            // is shared. The masks are overwritten from frame to frame and not used.
            for (const auto& frame : Video(size, 4))
              EXPECT_EQ(rukiFGMMForeground_8u_C3R(frame->data(), frame->step(), mask.data(), mask.step(), size,
                                                  As<FGMMState>(model), nullptr, -1.0),
                        StatusOk);
            return [=] {
              Image<uint8_t> dst(size.width, size.height, 3, kPad);
              Output out;
              out.Check(rukiFGMMBackground_8u_C3R(dst.data(), dst.step(), size, As<FGMMState>(model)));
              return out.Add(dst);
            };
          }};
}

Family FGMMForeground() {
  return {"FGMMForeground_8u_C3R", [](RoiSize size) -> Work {
            const auto frames = Video(size, 4);
            // The whole life of a model happens inside one call of the work. Reusing a model
            // between rounds would start the second round from one that has already seen the
            // frames, and its masks would not match the first round's.
            return [=] {
              Output out;
              const FGMMModel parameters = rukt::fgmm::DefaultModel(3);
              int bytes = 0;
              out.Check(rukiFGMMGetBufferSize_8u_C3R(size, 3, &bytes));
              // Two extra bytes make room for placing the state 2 bytes into the allocation, so
              // that it does not start at the alignment the vector provides. Both the + 2 here and
              // the one below must change together, or the state would run past the end.
              std::vector<uint8_t> block = Bytes(bytes + 2);
              auto* model = reinterpret_cast<FGMMState*>(block.data() + 2);
              out.Check(rukiFGMMInit_8u_C3R(size, 3, &parameters, model));
              // The model carries over from frame to frame, so the order of the frames is part of
              // the result, and the background below reflects all of them.
              for (const auto& frame : frames) {
                Image<uint8_t> mask(size.width, size.height, 1, kPad);
                out.Check(rukiFGMMForeground_8u_C3R(frame->data(), frame->step(), mask.data(), mask.step(), size, model,
                                                    nullptr, -1.0));
                out.Add(mask);
              }
              Image<uint8_t> background(size.width, size.height, 3, kPad);
              out.Check(rukiFGMMBackground_8u_C3R(background.data(), background.step(), size, model));
              return out.Add(background);
            };
          }};
}

// ---- One per thread: pyramid layers ------------------------------------------------------------------------------

template <class T, int C>
struct Layers;
// Maps an element type and channel count to the functions with that suffix, so that LayerDown,
// LayerUp and SharedPyramid can be written once. Arguments pass by value, which turns the kernel
// array into the pointer that the functions take. The taps 1, 4, 6, 4, 1 add up to 16.
#define LAYERS(T, C, Tap, suffix)                        \
  template <>                                            \
  struct Layers<T, C> {                                  \
    template <class... A>                                \
    static Status DownSize(A... a) {                     \
      return rukiPyramidLayerDownGetSize_##suffix(a...); \
    }                                                    \
    template <class... A>                                \
    static Status DownInit(A... a) {                     \
      return rukiPyramidLayerDownInit_##suffix(a...);    \
    }                                                    \
    template <class... A>                                \
    static Status Down(A... a) {                         \
      return rukiPyramidLayerDown_##suffix(a...);        \
    }                                                    \
    template <class... A>                                \
    static Status UpSize(A... a) {                       \
      return rukiPyramidLayerUpGetSize_##suffix(a...);   \
    }                                                    \
    template <class... A>                                \
    static Status UpInit(A... a) {                       \
      return rukiPyramidLayerUpInit_##suffix(a...);      \
    }                                                    \
    template <class... A>                                \
    static Status Up(A... a) {                           \
      return rukiPyramidLayerUp_##suffix(a...);          \
    }                                                    \
    static constexpr Tap kKernel[5] = {1, 4, 6, 4, 1};   \
  };
// The primary template is declared but not defined, so a type and channel pair that is not in this
// list fails to compile instead of picking the wrong function.
LAYERS(uint8_t, 1, int16_t, 8u_C1R)
LAYERS(uint8_t, 3, int16_t, 8u_C3R)
LAYERS(uint16_t, 1, int16_t, 16u_C1R)
LAYERS(uint16_t, 3, int16_t, 16u_C3R)
LAYERS(float, 1, float, 32f_C1R)
LAYERS(float, 3, float, 32f_C3R)
#undef LAYERS

// Each thread lays out its own state and builds the next lower level of the region at `rate`.
template <class T, int C>
Family LayerDown(const char* name, float rate) {
  return {name, [=](RoiSize size) -> Work {
            const auto src = Picture<T>(size, C, 22);
            // Computed once on the test's thread and captured by value. It is both the size of the
            // destination and the region passed to the call.
            RoiSize down{};
            EXPECT_EQ(rukiGetPyramidDownROI(size, &down, rate), StatusOk);
            return [=] {
              using L = Layers<T, C>;
              Output out;
              int stateSize = 0, bufferSize = 0;
              out.Check(L::DownSize(size, rate, 5, &stateSize, &bufferSize));
              // The state goes 5 bytes into its block, at an odd address, and the block is 5 bytes
              // longer to hold it. The block must outlive the layer call, since the handle that
              // Init returns refers to it; the second buffer serves Init.
              std::vector<uint8_t> block = Bytes(stateSize + 5), initBuffer = Bytes(bufferSize);
              void* state = nullptr;
              // The state size was reported for this region, rate and kernel length, so Init has
              // to be given the same three.
              out.Check(L::DownInit(&state, size, rate, L::kKernel, 5, 2, block.data() + 5, initBuffer.data()));
              Image<T> dst(down.width, down.height, C, kPad);
              out.Check(L::Down(src->data(), src->step(), size, dst.data(), dst.step(), down, state));
              return out.Add(dst);
            };
          }};
}

// Each thread lays out its own state and enlarges the next lower level of the region back to the region.
template <class T, int C>
Family LayerUp(const char* name, float rate) {
  return {name, [=](RoiSize size) -> Work {
            RoiSize down{};
            EXPECT_EQ(rukiGetPyramidDownROI(size, &down, rate), StatusOk);
            // The source is a picture painted at the lower size, not the result of a layer down,
            // so this family does not depend on the other one being right.
            const auto src = Picture<T>(down, C, 23);
            return [=] {
              using L = Layers<T, C>;
              Output out;
              int stateSize = 0;
              // Unlike the way down, neither the size query nor Init involves a separate buffer
              // here.
              out.Check(L::UpSize(size, rate, 5, &stateSize));
              std::vector<uint8_t> block(size_t(stateSize) + 3);
              void* state = nullptr;
              out.Check(L::UpInit(&state, size, rate, L::kKernel, 5, 2, block.data() + 3));
              Image<T> dst(size.width, size.height, C, kPad);
              // Source and destination sizes trade places compared with LayerDown: the smaller one
              // comes with the source.
              out.Check(L::Up(src->data(), src->step(), down, dst.data(), dst.step(), size, state));
              return out.Add(dst);
            };
          }};
}

// ---- One per thread: the tracker, on pyramids that every thread reads ------------------------------------------

constexpr int kPyramidLevels = 3;

// A pyramid of a picture shifted by (shift, shift / 2), built by layer down on the test's thread.
template <class T>
struct SharedPyramid {
  // Memory behind pyr. The object is held by a shared_ptr and not copied, because a copy's pyr
  // would still point into this vector of the original.
  std::vector<uint8_t> descriptor;
  // Owns the pixels that the descriptor's image table points to. They must live as long as the
  // descriptor is in use.
  std::vector<std::shared_ptr<Image<T>>> levels;
  PyramidDescriptor* pyr = nullptr;

  SharedPyramid(RoiSize size, int shift) {
    using L = Layers<T, 1>;
    int bytes = 0, scratchBytes = 0;
    EXPECT_EQ(rukiPyramidGetSize(&bytes, &scratchBytes, kPyramidLevels, size, 2.0f), StatusOk);
    descriptor.resize(size_t(bytes));
    std::vector<uint8_t> scratch = Bytes(scratchBytes);
    EXPECT_EQ(rukiPyramidInit(&pyr, kPyramidLevels, size, 2.0f, descriptor.data(), scratch.data()), StatusOk);
    int stateSize = 0, bufferSize = 0;
    // One layer state, laid out for the full region, builds all the levels in turn. It is needed
    // only during construction, so its block is a local.
    EXPECT_EQ(L::DownSize(size, 2.0f, 5, &stateSize, &bufferSize), StatusOk);
    std::vector<uint8_t> block = Bytes(stateSize), initBuffer = Bytes(bufferSize);
    void* down = nullptr;
    EXPECT_EQ(L::DownInit(&down, size, 2.0f, L::kKernel, 5, 2, block.data(), initBuffer.data()), StatusOk);
    // Larger by the shift so that the reads below stay inside: with a shift of 3 the level 0 pixel
    // (x, y) comes from (x + 3, y + 1), as 3 / 2 is 1 in integers.
    Image<T> picture(size.width + shift, size.height + shift, 1, kPad);
    Paint(picture, 24);
    // Inclusive, because levelCount is the index of the last level and level 0 is the region
    // itself. The count is taken from the descriptor and not from kPyramidLevels, so the loop
    // never goes past what Init set up.
    for (int level = 0; level <= pyr->levelCount; ++level) {
      const RoiSize s = pyr->sizeTable[level];
      auto image = std::make_shared<Image<T>>(s.width, s.height, 1, kPad);
      if (level == 0) {
        image->Fill([&](int x, int y, int) { return picture.at(x + shift, y + shift / 2); });
      } else {
        // Each level is made from the one before, so they have to be built in ascending order, and
        // the new image is pushed only after it is filled.
        const Image<T>& below = *levels.back();
        EXPECT_EQ(L::Down(below.data(), below.step(), below.size(), image->data(), image->step(), s, down), StatusOk);
      }
      // Raw pointers into the image. They stay valid when the vector of levels grows, because that
      // moves the shared_ptrs and not the images.
      pyr->imageTable[level] = image->data();
      pyr->stepTable[level] = image->step();
      levels.push_back(image);
    }
  }
};

template <class T>
struct Flow;
// The same device as LAYERS, keyed by the element type alone because the tracker takes one
// channel.
#define FLOW(T, suffix)                               \
  template <>                                         \
  struct Flow<T> {                                    \
    template <class... A>                             \
    static Status Init(A... a) {                      \
      return rukiOpticalFlowPyrLKInit_##suffix(a...); \
    }                                                 \
    template <class... A>                             \
    static Status Track(A... a) {                     \
      return rukiOpticalFlowPyrLK_##suffix(a...);     \
    }                                                 \
  };
FLOW(uint8_t, 8u_C1R)
FLOW(uint16_t, 16u_C1R)
FLOW(float, 32f_C1R)
#undef FLOW

template <class T>
Family Tracker(const char* name) {
  return {name, [](RoiSize size) -> Work {
            const auto first = std::make_shared<SharedPyramid<T>>(size, 0);
            const auto second = std::make_shared<SharedPyramid<T>>(size, 3);
            std::vector<PointF> points;
            // The multiples of 37 and 53, taken modulo 97 and 89, scatter 60 distinct points over
            // the region without a generator. Columns reach 0.96 of the width and rows 0.9856 of
            // the height, so all are inside; point 1 of the full frame is at (236.8, 284.928).
            for (int i = 0; i < 60; ++i)
              points.push_back({float((i * 37 % 97) * 0.01 * size.width), float((i * 53 % 89) * 0.0112 * size.height)});
            // Capped by what the descriptor holds, since tracking from a level that was not built
            // would read table entries without an image.
            const int levels = std::min(first->pyr->levelCount, 2);
            constexpr int kWindow = 9;
            return [=] {
              Output out;
              int stateSize = 0;
              out.Check(rukiOpticalFlowPyrLKGetSize(kWindow, size, TypeCode<T>(), 0, &stateSize));
              // The state is placed one byte into its block, at an odd address, with a byte added
              // at the end to match.
              std::vector<uint8_t> block(size_t(stateSize) + 1);
              void* state = nullptr;
              out.Check(Flow<T>::Init(&state, size, kWindow, 0, block.data() + 1));
              // A private copy, because the call writes the new positions into it while the
              // original points are read by all threads. Status and error start at zero, so an
              // entry that the call leaves alone has the same value in every run.
              std::vector<PointF> next = points;
              std::vector<int8_t> status(points.size());
              std::vector<float> error(points.size());
              out.Check(Flow<T>::Track(first->pyr, second->pyr, points.data(), next.data(), status.data(), error.data(),
                                       int(points.size()), kWindow, levels, 20, 0.01f, state));
              return out.Add(next).Add(status).Add(error);
            };
          }};
}

// ---- One per thread: inpainting --------------------------------------------------------------------------------

// Marks a few short strokes of the region, each a pixel or more away from the edges.
std::shared_ptr<const Image<uint8_t>> StrokeMask(RoiSize size) {
  auto mask = std::make_shared<Image<uint8_t>>(size.width, size.height, 1, kPad);
  mask->Fill([&](int x, int y, int) {
    // Keeps the marks off the outer two rows and columns, so every marked pixel has known
    // neighbours on all sides.
    const bool inside = x >= 2 && y >= 2 && x + 2 < size.width && y + 2 < size.height;
    // Horizontal strokes lie on rows 3, 43, 83 and so on, vertical ones on columns 4, 64, 124. In
    // the 9x7 region what remains is a small cross: columns 2 to 6 of row 3 and rows 2 to 4 of
    // column 4, 7 pixels.
    const bool stroke = (y % 40 == 3 && x % 50 < 20) || (x % 60 == 4 && y % 45 < 15) || (x == 4 && y == 3);
    return inside && stroke ? 255 : 0;
  });
  return mask;
}

template <int C>
Family Inpaint(const char* name, int flags) {
  return {name, [=](RoiSize size) -> Work {
            const auto mask = StrokeMask(size);
            const auto src = Picture<uint8_t>(size, C, 25);
            // The distances are computed once here and then read by all threads, along with the
            // mask they belong to. The radius 3.0 given to the marching is the same one that the
            // size query and Init receive below.
            auto dist = std::make_shared<Image<float>>(size.width, size.height, 1, kPad);
            int marchingBytes = 0;
            EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R(size, &marchingBytes), StatusOk);
            std::vector<uint8_t> marching = Bytes(marchingBytes);
            EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask->data(), mask->step(), dist->data(), dist->step(), size, 3.0f,
                                                 marching.data()),
                      StatusOk);
            return [=] {
              Output out;
              int stateSize = 0, bufferSize = 0;
              // The query reads the mask's pixels, so the sizes hold for this mask and Init must
              // get the same one.
              out.Check(rukiInpaintGetSize(mask->data(), mask->step(), size, 3.0f, flags, C, &stateSize, &bufferSize));
              // State and buffer are both shifted off the start of their allocations, by 2 bytes
              // and by 1, with as many bytes added.
              std::vector<uint8_t> block(size_t(stateSize) + 2), buffer(size_t(bufferSize) + 1);
              InpaintState* state = nullptr;
              // The one- and three-channel functions have the same type, so a plain conditional
              // can choose between them.
              const auto init = C == 1 ? rukiInpaintInit_8u_C1R : rukiInpaintInit_8u_C3R;
              const auto fill = C == 1 ? rukiInpaint_8u_C1R : rukiInpaint_8u_C3R;
              out.Check(init(&state, dist->data(), dist->step(), mask->data(), mask->step(), size, 3.0f, flags,
                             block.data() + 2, buffer.data() + 1));
              Image<uint8_t> dst(size.width, size.height, C, kPad);
              // The same buffer goes to Init and then to the fill, in that order; the state from
              // Init refers to the block above, which therefore lives to the end of the call.
              out.Check(fill(src->data(), src->step(), dst.data(), dst.step(), size, state, buffer.data() + 1));
              return out.Add(dst);
            };
          }};
}

// ---- The table ------------------------------------------------------------------------------------------------

#define FLAT(T, C, suffix)                                                                                    \
  Flat<T, C>("DilateErode_" #suffix, rukiMorphologyBorderGetSize_##suffix, rukiMorphologyBorderInit_##suffix, \
             rukiDilateBorder_##suffix, rukiErodeBorder_##suffix)
// The order of the operations is the one that kCompoundBorders assumes.
#define COMPOUND(T, C, suffix)                                                                                 \
  Compound<T, C>("MorphAdv_" #suffix, rukiMorphAdvGetSize_##suffix, rukiMorphAdvInit_##suffix,                 \
                 {rukiMorphOpenBorder_##suffix, rukiMorphCloseBorder_##suffix, rukiMorphTophatBorder_##suffix, \
                  rukiMorphBlackhatBorder_##suffix, rukiMorphGradientBorder_##suffix})

// Building the table stores names and closures and makes no library call; that waits for prepare.
// The table stands above the instantiation that copies it because objects in one file are
// initialised in the order they are defined. The second Gaussian entry mixes kinds: top and right
// come from memory, the other sides are constant.
const Family kFamilies[] = {
    // Specs and states that the calls only read, shared by every thread.
    Gaussian<uint8_t, 1>("Gaussian_8u_C1R", BorderReplicate, rukiFilterGaussianBorder_8u_C1R),
    Gaussian<uint8_t, 3>("Gaussian_8u_C3R", BorderConst | BorderInMemTop | BorderInMemRight,
                         rukiFilterGaussianBorder_8u_C3R),
    Gaussian<uint16_t, 1>("Gaussian_16u_C1R", BorderConst, rukiFilterGaussianBorder_16u_C1R),
    Gaussian<uint16_t, 3>("Gaussian_16u_C3R", BorderReplicate, rukiFilterGaussianBorder_16u_C3R),
    Gaussian<int16_t, 1>("Gaussian_16s_C1R", BorderInMemory, rukiFilterGaussianBorder_16s_C1R),
    Gaussian<int16_t, 3>("Gaussian_16s_C3R", BorderConst, rukiFilterGaussianBorder_16s_C3R),
    Gaussian<float, 1>("Gaussian_32f_C1R", BorderInMemory, rukiFilterGaussianBorder_32f_C1R),
    Gaussian<float, 3>("Gaussian_32f_C3R", BorderConst, rukiFilterGaussianBorder_32f_C3R),
    FLAT(uint8_t, 1, 8u_C1R),
    FLAT(uint8_t, 3, 8u_C3R),
    FLAT(uint8_t, 4, 8u_C4R),
    FLAT(uint16_t, 1, 16u_C1R),
    FLAT(int16_t, 1, 16s_C1R),
    FLAT(float, 1, 32f_C1R),
    FLAT(float, 3, 32f_C3R),
    FLAT(float, 4, 32f_C4R),
    Flat1u(),
    COMPOUND(uint8_t, 1, 8u_C1R),
    COMPOUND(uint8_t, 3, 8u_C3R),
    COMPOUND(uint8_t, 4, 8u_C4R),
    COMPOUND(uint16_t, 1, 16u_C1R),
    COMPOUND(int16_t, 1, 16s_C1R),
    COMPOUND(float, 1, 32f_C1R),
    COMPOUND(float, 3, 32f_C3R),
    COMPOUND(float, 4, 32f_C4R),
    Compound1u(),
    Gray<uint8_t>("GrayDilateErode_8u_C1R"),
    Gray<float>("GrayDilateErode_32f_C1R"),
    FastN(),
    HoughProbLine(),
    Haar("HaarClassifier_32f", HaarKind::Floats, false),
    Haar("HaarClassifier_32s32f", HaarKind::IntegerTables, false),
    Haar("HaarClassifier_32s", HaarKind::Integers, false),
    Haar("MixedHaarClassifier_32f", HaarKind::Floats, true),
    Haar("MixedHaarClassifier_32s32f", HaarKind::IntegerTables, true),
    Haar("MixedHaarClassifier_32s", HaarKind::Integers, true),
    FGMMBackground(),
    // States that a call writes, one per thread.
    FGMMForeground(),
    LayerDown<uint8_t, 1>("PyramidLayerDown_8u_C1R", 2.0f),
    LayerDown<uint8_t, 3>("PyramidLayerDown_8u_C3R", 1.5f),
    LayerDown<uint16_t, 1>("PyramidLayerDown_16u_C1R", 1.5f),
    LayerDown<uint16_t, 3>("PyramidLayerDown_16u_C3R", 2.0f),
    LayerDown<float, 1>("PyramidLayerDown_32f_C1R", 2.0f),
    LayerDown<float, 3>("PyramidLayerDown_32f_C3R", 1.5f),
    LayerUp<uint8_t, 1>("PyramidLayerUp_8u_C1R", 2.0f),
    LayerUp<uint8_t, 3>("PyramidLayerUp_8u_C3R", 1.5f),
    LayerUp<uint16_t, 1>("PyramidLayerUp_16u_C1R", 1.5f),
    LayerUp<uint16_t, 3>("PyramidLayerUp_16u_C3R", 2.0f),
    LayerUp<float, 1>("PyramidLayerUp_32f_C1R", 2.0f),
    LayerUp<float, 3>("PyramidLayerUp_32f_C3R", 1.5f),
    Tracker<uint8_t>("OpticalFlowPyrLK_8u_C1R"),
    Tracker<uint16_t>("OpticalFlowPyrLK_16u_C1R"),
    Tracker<float>("OpticalFlowPyrLK_32f_C1R"),
    Inpaint<1>("Inpaint_8u_C1R", 1),
    Inpaint<3>("Inpaint_8u_C3R", 0),
};

#undef FLAT
#undef COMPOUND

// Wine inside qemu-i386 (see the top of the file): .ci/win32/run marks the programs it starts so.
bool ThreadsAreEmulated() {
  // Unset, empty, or starting with 0 means no, so "0" and "01" both let the threads run; any other
  // text, even "false", skips the test.
  const char* value = std::getenv("RUKCV_EMULATED_THREADS");
  return value != nullptr && *value != '\0' && *value != '0';
}

class Threads : public ::testing::TestWithParam<Family> {};

TEST_P(Threads, EachCallGivesTheBitsOfACallAlone) {
  if (ThreadsAreEmulated()) GTEST_SKIP() << "qemu-i386's user-mode emulation of Wine crashes once threads run";
  for (const RoiSize region : kRegions) {
    SCOPED_TRACE(::testing::Message() << region.width << "x" << region.height);
    // prepare completes before any thread is created, and creating a thread orders these writes
    // before its reads, so the shared data needs no lock.
    const Work work = GetParam().prepare(region);
    const std::vector<Track> tracks = RunTogether(work, RoundsFor(region));
    // Runs after all threads have been joined, so it is truly alone, and on the same shared spec
    // that they used.
    const Output alone = work();
    // Without this check a call that is refused everywhere would give equal outputs and pass. It
    // stops the test, since comparisons with a refused call would prove nothing.
    ASSERT_EQ(alone.refused(), StatusOk) << "a call alone was refused";
    for (int t = 0; t < kThreads; ++t) {
      // The first call is compared with the call alone and the later ones with the first, so
      // together the two checks tie every call of a thread to the expected bytes.
      EXPECT_TRUE(SameBytes(tracks[size_t(t)].first, alone)) << "thread " << t;
      // The message may use front() because GoogleTest evaluates what is streamed after an
      // assertion only when it fails, and then the list has at least one entry.
      EXPECT_TRUE(tracks[size_t(t)].differingRounds.empty())
          << "thread " << t << ": call " << tracks[size_t(t)].differingRounds.front() << " wrote other bytes";
    }
  }
}

// The names end up in the test names, so they must be unique and made of letters, digits and
// underscores. They also allow a single family to be picked with a filter.
INSTANTIATE_TEST_SUITE_P(SharedAndOwnStates, Threads, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

}  // namespace
