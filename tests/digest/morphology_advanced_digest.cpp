// Digests of the compound operations (opening, closing, top-hat, black-hat, gradient) for every type and channel
// count, border kind and side flag, odd, even and general masks, in place where allowed and on 1-bit images; and
// of grey-level dilation and erosion with valued elements, anchors anywhere in them, and the extremes among the
// values (for floats -0.0, NaN and the infinities).
#include "morphology_digest.h"

namespace {

using namespace rukd;
using namespace rukd::morphology;

using State = MorphAdvState;

// Runs each compound and grey-level operation on seeded inputs and records the returned statuses
// and written pixels as named cases. ForEachMember pairs each pixel type with its five operations;
// Compounds then takes one operation through CompoundCases for those types and through
// BitCompoundCases for 1-bit images. The grey-level part has its own path: GraySizes checks the
// size function and Init, while GrayCases feeds GrayCase and then the refusals. Within a family
// one generator is passed along by reference, so adding, removing or reordering a single draw
// changes the inputs of the cases after it. The enumerators of Compound are also indices into kOps
// and kBitOps, so all three must keep the same order.
enum Compound { kOpen, kClose, kTophat, kBlackhat, kGradient };

// CompoundCases picks an entry with ops[which], so the entries follow the order of Compound.
// Uniform gives them one signature, although C1 functions take the border value itself and the
// others a pointer to it.
template <class T, int C, auto Open, auto Close, auto Tophat, auto Blackhat, auto Gradient>
constexpr Op<T, State> kOps[] = {Uniform<T, C, State, Open>, Uniform<T, C, State, Close>, Uniform<T, C, State, Tophat>,
                                 Uniform<T, C, State, Blackhat>, Uniform<T, C, State, Gradient>};

// Calls f(member, operations, index) for every pixel member.
template <class F>
void ForEachMember(F&& f) {
  // The trailing index is more than a label: it shifts the choice of border word and selects the
  // members that run the full list of refusals, so renumbering members changes their cases.
  f(Member<uint8_t, State>{"8u C1", 1, rukiMorphAdvGetSize_8u_C1R, rukiMorphAdvInit_8u_C1R},
    kOps<uint8_t, 1, rukiMorphOpenBorder_8u_C1R, rukiMorphCloseBorder_8u_C1R, rukiMorphTophatBorder_8u_C1R,
         rukiMorphBlackhatBorder_8u_C1R, rukiMorphGradientBorder_8u_C1R>,
    0);
  f(Member<uint8_t, State>{"8u C3", 3, rukiMorphAdvGetSize_8u_C3R, rukiMorphAdvInit_8u_C3R},
    kOps<uint8_t, 3, rukiMorphOpenBorder_8u_C3R, rukiMorphCloseBorder_8u_C3R, rukiMorphTophatBorder_8u_C3R,
         rukiMorphBlackhatBorder_8u_C3R, rukiMorphGradientBorder_8u_C3R>,
    1);
  f(Member<uint8_t, State>{"8u C4", 4, rukiMorphAdvGetSize_8u_C4R, rukiMorphAdvInit_8u_C4R},
    kOps<uint8_t, 4, rukiMorphOpenBorder_8u_C4R, rukiMorphCloseBorder_8u_C4R, rukiMorphTophatBorder_8u_C4R,
         rukiMorphBlackhatBorder_8u_C4R, rukiMorphGradientBorder_8u_C4R>,
    2);
  f(Member<uint16_t, State>{"16u C1", 1, rukiMorphAdvGetSize_16u_C1R, rukiMorphAdvInit_16u_C1R},
    kOps<uint16_t, 1, rukiMorphOpenBorder_16u_C1R, rukiMorphCloseBorder_16u_C1R, rukiMorphTophatBorder_16u_C1R,
         rukiMorphBlackhatBorder_16u_C1R, rukiMorphGradientBorder_16u_C1R>,
    3);
  f(Member<int16_t, State>{"16s C1", 1, rukiMorphAdvGetSize_16s_C1R, rukiMorphAdvInit_16s_C1R},
    kOps<int16_t, 1, rukiMorphOpenBorder_16s_C1R, rukiMorphCloseBorder_16s_C1R, rukiMorphTophatBorder_16s_C1R,
         rukiMorphBlackhatBorder_16s_C1R, rukiMorphGradientBorder_16s_C1R>,
    4);
  f(Member<float, State>{"32f C1", 1, rukiMorphAdvGetSize_32f_C1R, rukiMorphAdvInit_32f_C1R},
    kOps<float, 1, rukiMorphOpenBorder_32f_C1R, rukiMorphCloseBorder_32f_C1R, rukiMorphTophatBorder_32f_C1R,
         rukiMorphBlackhatBorder_32f_C1R, rukiMorphGradientBorder_32f_C1R>,
    5);
  f(Member<float, State>{"32f C3", 3, rukiMorphAdvGetSize_32f_C3R, rukiMorphAdvInit_32f_C3R},
    kOps<float, 3, rukiMorphOpenBorder_32f_C3R, rukiMorphCloseBorder_32f_C3R, rukiMorphTophatBorder_32f_C3R,
         rukiMorphBlackhatBorder_32f_C3R, rukiMorphGradientBorder_32f_C3R>,
    6);
  f(Member<float, State>{"32f C4", 4, rukiMorphAdvGetSize_32f_C4R, rukiMorphAdvInit_32f_C4R},
    kOps<float, 4, rukiMorphOpenBorder_32f_C4R, rukiMorphCloseBorder_32f_C4R, rukiMorphTophatBorder_32f_C4R,
         rukiMorphBlackhatBorder_32f_C4R, rukiMorphGradientBorder_32f_C4R>,
    7);
}

// Indexed by Compound as well. No Uniform wrapper is needed, since the five functions already
// share the BitOp signature.
constexpr BitOp<State> kBitOps[] = {rukiMorphOpenBorder_1u_C1R, rukiMorphCloseBorder_1u_C1R,
                                    rukiMorphTophatBorder_1u_C1R, rukiMorphBlackhatBorder_1u_C1R,
                                    rukiMorphGradientBorder_1u_C1R};

// Odd and even rectangles (an even mask's reflection anchors it differently), a row and a column, members of any
// non-zero byte, a cross, a disc, a seeded general mask, an empty mask and the 1 x 1 mask.
std::vector<Mask> Shapes(Rng& rng) {
  // CompoundCases refers to positions 2 (4x2), 3 (6x1) and 6 (the disc), so new shapes belong at
  // the end. General draws from rng, so a call to Shapes also advances the generator.
  return {Rectangle(1, 1), Rectangle(3, 3), Rectangle(4, 2),        Rectangle(6, 1, 77), Rectangle(1, 5),
          Cross(3),        Disc(5),         General(rng, 4, 3, 60), Empty(2, 3),         Rectangle(2, 5)};
}

// The sequence is two cases for each shape, regions wider than Init's, one long row of ties,
// in-place calls for opening and closing, and last the refusals.
template <class T>
void CompoundCases(Family& family, Compound which, const Member<T, State>& m, const Op<T, State>* ops, int index,
                   Rng& rng) {
  const Op<T, State> op = ops[which];
  const int C = m.channels;
  const std::vector<Mask> shapes = Shapes(rng);
  // Over ten shapes and two rounds 2 * s + k takes the values 0 to 19, so each member meets all 11
  // border words at least once. For example s = 4, k = 1, index = 2 and kTophat give 8 + 1 + 6 + 2
  // = 17, and 17 % 11 = 6 selects 0x50.
  for (int s = 0; s < int(shapes.size()); ++s)
    for (int k = 0; k < 2; ++k) {
      // The region is drawn before the call's other random parts. The braces of the initializer
      // below evaluate left to right, which fixes the order of the two draws for Init's size.
      const RoiSize region = PickRegion(rng);
      // Opening and closing size their temporary image from Init's region, height included.
      Call<T> call{region.width,
                   region.height,
                   {region.width + rng.Int(0, 2), region.height + rng.Int(0, 2)},
                   shapes[s],
                   kBorders[(2 * s + k + 3 * index + int(which)) % kBorderCount],
                   {},
                   (s + k) % 3,
                   false};
      // Just the channels in use are drawn; the rest stay zero from the empty braces. Drawing all
      // four would shift the generator for C1 and C3.
      for (int c = 0; c < C; ++c) call.value[c] = PickValue<T>(rng);
      DigestCall(family, m, op, call, rng);
    }

  // Kind 0 in 8u C1 and 32f C1 accepts regions wider than Init's: up to its width + W - 1 here.
  if (C == 1 && (std::is_same_v<T, uint8_t> || std::is_same_v<T, float>))
    for (const Mask& mask : {shapes[2], shapes[6]}) {
      // With the disc (W = 5) and initW = 7 the region is 7 + 5 - 1 = 11 wide. Its height is at
      // most 9 against Init's 10, so only the width goes past what Init was given.
      const int initW = rng.Int(1, 12);
      Call<T> call{initW + mask.W - 1, rng.Int(1, 9), {initW, 10}, mask, 0, {}, kPhoto, false};
      call.value[0] = PickValue<T>(rng);
      DigestCall(family, m, op, call, rng);
    }
  {
    // The indices 0 to 7 give widths 150 to 157, which cover each remainder modulo 8, so the
    // members together meet row ends of different lengths.
    Call<T> call{150 + index, 17, {150 + index, 17}, Rectangle(5, 3), kBorders[index % kBorderCount], {}, kTies, false};
    for (int c = 0; c < C; ++c) call.value[c] = PickValue<T>(rng);
    DigestCall(family, m, op, call, rng);
  }

  // Top-hat, black-hat and gradient skip the in-place runs; for them DigestRefusals adds the case
  // in which source and destination are the same image.
  const bool allowsInPlace = which == kOpen || which == kClose;
  if (allowsInPlace)
    for (int k = 0; k < 2; ++k) {
      const RoiSize region = PickRegion(rng);
      // k = 0 takes shape 3, the 6x1 row with members of 77, and k = 1 takes shape 6, the disc.
      // Init gets exactly the region's size here, without slack.
      Call<T> call{region.width,
                   region.height,
                   {region.width, region.height},
                   shapes[3 + 3 * k],
                   kBorders[(5 * k + index) % kBorderCount],
                   {},
                   kRandom,
                   true};
      for (int c = 0; c < C; ++c) call.value[c] = PickValue<T>(rng);
      DigestCall(family, m, op, call, rng);
    }
  // The widest region is 6 + 3 - 1 = 8 for Init's width 6 and the 3-wide mask, so the too-wide
  // cases use 9. The full list runs for 8u C1, 16s C1 and 32f C4; of these only 32f C4 reaches the
  // null border value, because C1 passes that value directly.
  DigestRefusals<T, State>(family, m, op, 6 + 3 - 1, !allowsInPlace, index == 0 || index == 4 || index == 7, rng);
}

void BitCompoundCases(Family& family, Compound which, Rng& rng) {
  const std::vector<Mask> shapes = Shapes(rng);
  // Starting at the operation's number gives the same shape a different border word and different
  // bit offsets in each operation.
  int turn = int(which);
  for (const Mask& mask : shapes)
    for (int k = 0; k < 2; ++k, ++turn) {
      const RoiSize region = PickRegion(rng);
      // The width is limited by Init's + W - 1 alone, where no side is read from memory.
      const int border = kBorders[turn % kBorderCount];
      // Kind 6 and the side flags rule a wider region out. 0x101 still qualifies, because its
      // extra bit lies above the flags: 0x101 & 15 is 1 and 0x101 & 0xF0 is 0.
      const bool wider = k == 1 && (border & 15) != 6 && (border & 0xF0) == 0;
      // This inverts the limit: a region 20 wide with a 6-wide mask gets initW = 15, and 15 + 6 -
      // 1 is 20 again, the exact maximum. For a region narrower than the mask the result would
      // drop to 0 or below, hence the floor of 1.
      const int initW = wider ? std::max(1, region.width - mask.W + 1) : region.width + rng.Int(0, 3);
      // The source offset changes each turn and the destination offset once in eight turns, so the
      // two are mostly unaligned with each other. Turn 10, for example, gives source bit 2,
      // destination bit (1 + 5) % 8 = 6 and a non-zero border value.
      BitCall call{region.width,
                   region.height,
                   {initW, region.height + rng.Int(0, 2)},
                   mask,
                   border,
                   uint8_t(turn % 3 == 0 ? 0 : rng.Int(1, 255)),
                   turn % 8,
                   (turn / 8 + 5) % 8};
      DigestBitCall<State>(family, rukiMorphAdvGetSize_1u_C1R, rukiMorphAdvInit_1u_C1R, kBitOps[which], call, rng);
    }
  // The widths are one full 64-bit word, one bit more, and two words plus three bits.
  for (int w : {64, 65, 131}) {
    // Braced initializers run left to right, so the border uses turn before the increment and both
    // offsets use it after. For kOpen turn arrives as 20: the border is kBorders[9] = 0x46, then
    // the offsets are 21 % 8 = 5 and 63 % 8 = 7.
    BitCall call{w, 6, {w, 6}, Rectangle(5, 3), kBorders[turn++ % kBorderCount], 1, turn % 8, (turn * 3) % 8};
    DigestBitCall<State>(family, rukiMorphAdvGetSize_1u_C1R, rukiMorphAdvInit_1u_C1R, kBitOps[which], call, rng);
  }
  // 16 + 3 - 1 = 18 is run as the widest accepted region and 19 as one too wide. The number also
  // seeds that function's own generator, so changing it changes the source bits too.
  DigestBitRefusals<State>(family, rukiMorphAdvGetSize_1u_C1R, rukiMorphAdvInit_1u_C1R, kBitOps[which], 16 + 3 - 1);
}

void Compounds(Family& family, Compound which) {
  Rng rng(200 + uint64_t(which));
  // The lambda is generic because both the pixel type and the operation table differ from member
  // to member. The 1-bit cases continue with the same generator, so they have to stay after this
  // call.
  ForEachMember([&](const auto& m, const auto& ops, int index) { CompoundCases(family, which, m, ops, index, rng); });
  BitCompoundCases(family, which, rng);
}

// ---- Grey-level dilation and erosion ---------------------------------------------------------------------------

using GrayOp8u = Status(RUK_CALL*)(const uint8_t*, int, uint8_t*, int, RoiSize, int, const MorphGrayState*);
using GrayOp32f = Status(RUK_CALL*)(const float*, int, float*, int, RoiSize, int, const MorphGrayState*);

// An element value: for 8u 32-bit integers, small ones mostly and the ends of the range sometimes (sums are
// exact in 64 bits); for 32f halves, and the extremes (infinities, NaN, -0.0, the largest, subnormals).
template <class V>
V PickElement(Rng& rng) {
  if constexpr (std::is_floating_point_v<V>) {
    // Three quarters of the values are multiples of 0.5 between -150 and 150, which a float holds
    // exactly.
    return rng.Chance(25) ? Extreme<V>(rng.Int(0, kExtremeCount - 1)) : V(rng.Int(-300, 300)) * V(0.5);
  } else {
    if (rng.Chance(12)) return rng.Chance(50) ? INT32_MAX - rng.Int(0, 300) : INT32_MIN + rng.Int(0, 300);
    // An offset of 255 spans the whole 8-bit range: it takes 0 to 255, and -255 takes 255 to 0.
    return rng.Chance(10) ? (rng.Chance(50) ? -255 : 255) : rng.Int(-300, 300);
  }
}

template <class V>
std::string ShowElement(const std::vector<V>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    // Exactly eight values are shown in full; a ninth ends the list with the total count. The case
    // name therefore doesn't identify a long element completely.
    if (i == 8) return text + Format(", ... (%zu values)", values.size());
    text += (i > 0 ? ", " : "") + Show(values[i]);
  }
  return text;
}

// T appears in no field. It is there so that GrayCases and GrayCase can deduce the pixel type from
// the table, while V is the element's type: int32_t for 8u, float for 32f.
template <class T, class V>
struct GrayApi {
  const char* name;
  Status(RUK_CALL* getSize)(RoiSize, const V*, RoiSize, int*);
  Status(RUK_CALL* init)(MorphGrayState*, RoiSize, const V*, RoiSize, Point);
};

// Follows the order that the functions need: ask for the size, lay the state out in a block of
// that size, then run the operation with it. Size and Init are given `init`, which may exceed the
// w x h region that is processed.
template <class T, class V, class GrayOp>
void GrayCase(Family& family, const GrayApi<T, V>& api, GrayOp op, int w, int h, RoiSize init, int W, int H,
              Point anchor, int style, Rng& rng) {
  std::vector<V> values(size_t(W) * H);
  for (V& v : values) v = PickElement<V>(rng);
  Case c(family, "%s %dx%d, Init %dx%d, element %dx%d anchor (%d, %d) {%s}, %s source", api.name, w, h, init.width,
         init.height, W, H, anchor.x, anchor.y, ShowElement(values).c_str(), StyleName(style));
  int size = 0;
  c.Status(api.getSize(init, values.data(), {W, H}, &size));
  c.Scalar("state size", size);
  Block state(size, rng.Int(1, 16), kUnwritten);
  c.Status(api.init(state.as<MorphGrayState>(), init, values.data(), {W, H}, anchor));
  // The padding is a whole number of elements, 0 to 12 bytes for floats, so the step stays a
  // multiple of the element size. Unlike in DigestCall there is no frame around the region, since
  // the call below passes border 1 without side flags.
  Plane<T> src(w, h, 1, int(sizeof(T)) * rng.Int(0, 3));
  FillSource(src, rng, style);
  Plane<T> dst(w, h, 1, int(sizeof(T)) * rng.Int(0, 3));
  c.Status(op(src.data(), src.step(), dst.data(), dst.step(), {w, h}, 1, state.as<const MorphGrayState>()));
  dst.Digest(c, "dst");
}

template <class T, class V, class GrayOp>
void GrayCases(Family& family, const GrayApi<T, V>& api, GrayOp op, Rng& rng) {
  for (int n = 0; n < 60; ++n) {
    // Most elements are small, and about one in seven is larger in each direction independently.
    // The anchor drawn below stays inside the element, from 0 to W - 1 and 0 to H - 1.
    const int W = rng.Chance(15) ? rng.Int(8, 12) : rng.Int(1, 6), H = rng.Chance(15) ? rng.Int(6, 9) : rng.Int(1, 5);
    const RoiSize region = PickRegion(rng);
    const RoiSize init = {region.width + rng.Int(0, 2), region.height + rng.Int(0, 2)};
    const Point anchor = {rng.Int(0, W - 1), rng.Int(0, H - 1)};
    GrayCase(family, api, op, region.width, region.height, init, W, H, anchor, n % 3, rng);
  }
  // Elements of one batch of 256 positions and one either side, anchors at the corners, on rows wide enough for
  // the vector columns.
  const struct { int W, H; } batches[] = {{16, 16}, {15, 17}, {257, 1}, {1, 1}};
  // 16x16 has 256 positions, 15x17 has 255 and 257x1 has 257. The 257-wide element is longer than
  // any row drawn here (30 to 70), so most of its positions fall outside the region. For 1x1 both
  // rounds have the same anchor.
  for (const auto& e : batches)
    for (int k = 0; k < 2; ++k) {
      const int w = rng.Int(30, 70), h = rng.Int(2, 8);
      GrayCase(family, api, op, w, h, {w, h}, e.W, e.H, k == 0 ? Point{0, 0} : Point{e.W - 1, e.H - 1}, kTies, rng);
    }

  // The checks in their order, each on a 5 x 3 region laid out for 5 x 3 with a 3 x 3 element.
  const std::vector<V> values(9, V(1));
  // By the size formula 4 W H + 28 a 3x3 element needs 64 bytes. This one state serves all the
  // refusals below.
  Block state(4 * 9 + 28, 1, kUnwritten);
  api.init(state.as<MorphGrayState>(), {5, 3}, values.data(), {3, 3}, {1, 1});
  const int rowBytes = 5 * int(sizeof(T));
  // The position in this list is the case number in the switch, and the last label is handled by
  // default. A new label needs its own case ahead of that.
  const char* const what[] = {"null source",
                              "null state and width 0",
                              "height 0",
                              "source step short",
                              "destination step short",
                              "step not a multiple",
                              "border 0",
                              "border 6",
                              "border 0x101",
                              "wider than Init's",
                              "taller than Init's"};
  for (int r = 0; r < int(std::size(what)); ++r) {
    // With one-byte elements any step is a multiple, so there is nothing to refuse.
    if (r == 5 && sizeof(T) == 1) continue;
    // The planes are one pixel wider and one row taller than the 5x3 region, so the 6-wide and
    // 4-high calls still describe memory that exists. Fresh planes for each case keep the cases
    // independent.
    Plane<T> src(6, 4), dst(6, 4);
    FillSource(src, rng, kRandom);
    const T* pSrc = src.data();
    const MorphGrayState* pState = state.as<const MorphGrayState>();
    int srcStep = src.step(), dstStep = dst.step(), border = 1;
    RoiSize roi = {5, 3};
    switch (r) {
      case 0:
        pSrc = nullptr;
        break;
      case 1:
        // Two arguments are wrong at once, so the status shows which check comes first.
        pState = nullptr, roi.width = 0;
        break;
      case 2:
        roi.height = 0;
        break;
      case 3:
        // For floats this is 19 bytes, both too short and not a multiple of 4, so the status also
        // tells which of the two is reported.
        srcStep = rowBytes - 1;
        break;
      case 4:
        // A whole element short, 16 bytes for floats, which leaves shortness as the only fault.
        dstStep = rowBytes - int(sizeof(T));
        break;
      case 5:
        // Long enough at 21 bytes for floats, but not a multiple of 4.
        dstStep = rowBytes + 1;
        break;
      case 6:
        border = 0;
        break;
      case 7:
        border = 6;
        break;
      case 8:
        border = 0x101;
        break;
      case 9:
        roi.width = 6;
        break;
      default:
        roi.height = 4;
        break;
    }
    // Built after the switch so that the name shows the altered arguments. The destination is
    // digested too, so a write by a refused call would show.
    Case c(family, "%s refused: %s (region %dx%d, steps %d and %d, border 0x%x)", api.name, what[r], roi.width,
           roi.height, srcStep, dstStep, border);
    c.Status(op(pSrc, srcStep, dst.data(), dstStep, roi, border, pState));
    dst.Digest(c, "dst");
  }
}

const GrayApi<uint8_t, int32_t> kGray8u{"8u C1", rukiMorphGrayGetSize_8u_C1R, rukiMorphGrayInit_8u_C1R};
const GrayApi<float, float> kGray32f{"32f C1", rukiMorphGrayGetSize_32f_C1R, rukiMorphGrayInit_32f_C1R};

// The state's size, 4 W H + 28 bytes, and the size function's and Init's refusals in their order. A refused
// Init writes nothing: its 64-byte block is digested after it.
template <class T, class V>
void GraySizes(Family& family, const GrayApi<T, V>& api) {
  // Enough for the largest accepted element, 257 x 2 = 514 values. The 30000x30000 cases pass this
  // same short array, so they depend on being refused before the element is read.
  const std::vector<V> values(size_t(257) * 2, V(3));
  const struct {
    const char* what;
    bool values, size;
    RoiSize roi, element;
  } sizes[] = {
      {"", true, true, {1, 1}, {1, 1}},
      {"", true, true, {40, 24}, {5, 3}},
      {"", true, true, {1920, 1080}, {257, 2}},
      {"null values and width 0", false, true, {0, 5}, {3, 3}},
      {"null size", true, false, {5, 5}, {3, 3}},
      {"region height 0", true, true, {5, 0}, {3, 3}},
      {"element width -1", true, true, {5, 5}, {-1, 3}},
      {"a state beyond 31 bits", true, true, {5, 5}, {30000, 30000}},
      {"every side the largest", true, true, {2147483647, 2147483647}, {2147483647, 2147483647}},
  };
  // By the formula a 5x3 element takes 4 * 15 + 28 = 88 bytes, and 30000x30000 would take
  // 3,600,000,028, beyond the largest int. With both sides at 2147483647 the product 4 W H exceeds
  // even a signed 64-bit integer.
  for (const auto& s : sizes) {
    Case c(family, "%s size%s%s (region %dx%d, element %dx%d)", api.name, *s.what ? " refused: " : "", s.what,
           s.roi.width, s.roi.height, s.element.width, s.element.height);
    // Recorded as -1 when the function writes nothing, which separates an untouched result from a
    // written 0.
    int size = -1;
    c.Status(api.getSize(s.roi, s.values ? values.data() : nullptr, s.element, s.size ? &size : nullptr));
    c.Scalar("state size", size);
  }
  const struct {
    const char* what;
    bool values, state;
    RoiSize roi, element;
    Point anchor;
  } inits[] = {
      {"anchor at the far corner", true, true, {7, 3}, {4, 2}, {3, 1}},
      {"null values", false, true, {7, 3}, {3, 3}, {1, 1}},
      {"null state and height 0", true, false, {7, 0}, {3, 3}, {1, 1}},
      {"region width 0", true, true, {0, 3}, {3, 3}, {1, 1}},
      {"element height 0", true, true, {7, 3}, {3, 0}, {0, 0}},
      {"anchor x -1", true, true, {7, 3}, {3, 3}, {-1, 1}},
      {"anchor x at the width", true, true, {7, 3}, {3, 3}, {3, 1}},
      {"anchor y at the height", true, true, {7, 3}, {3, 3}, {1, 3}},
      {"anchor outside and a state beyond 31 bits", true, true, {7, 3}, {30000, 30000}, {30000, 0}},
      {"a state beyond 31 bits", true, true, {7, 3}, {30000, 30000}, {1, 1}},
  };
  for (const auto& s : inits) {
    Case c(family, "%s Init: %s (region %dx%d, element %dx%d, anchor (%d, %d))", api.name, s.what, s.roi.width,
           s.roi.height, s.element.width, s.element.height, s.anchor.x, s.anchor.y);
    // The one accepted case has a 4x2 element and needs 4 * 8 + 28 = 60 bytes. Any further
    // accepted case must also fit in 64.
    Block state(64, 1, kUnwritten);
    const Status status = api.init(s.state ? state.as<MorphGrayState>() : nullptr, s.roi,
                                   s.values ? values.data() : nullptr, s.element, s.anchor);
    c.Status(status);
    if (status != StatusOk) c.Values("state block", state.data(), 64);
  }
}

}  // namespace

RUKD_FAMILY(MorphAdv) {
  Rng rng(201);
  // The last pair has a mask of 41x3 on a 2x2 region, so the mask is far wider than the image.
  const RoiSize sizes[][2] = {
      {{1, 1}, {1, 1}}, {{40, 24}, {3, 3}}, {{7, 3}, {4, 2}}, {{1920, 1080}, {31, 31}}, {{2, 2}, {41, 3}}};
  ForEachMember([&](const auto& m, const auto&, int) {
    for (const auto& s : sizes) DigestSizes(family, m, s[0], s[1], rng);
    DigestSizeRefusals(family, m);
  });
  // Only the name and the two function pointers are used by the size digests, so uint8_t and one
  // channel can stand for a 1-bit image here.
  const Member<uint8_t, State> bits{"1u C1", 1, rukiMorphAdvGetSize_1u_C1R, rukiMorphAdvInit_1u_C1R};
  for (const auto& s : sizes) DigestSizes(family, bits, s[0], s[1], rng);
  DigestSizeRefusals(family, bits);
}

RUKD_FAMILY(MorphOpen) { Compounds(family, kOpen); }
RUKD_FAMILY(MorphClose) { Compounds(family, kClose); }
RUKD_FAMILY(MorphTophat) { Compounds(family, kTophat); }
RUKD_FAMILY(MorphBlackhat) { Compounds(family, kBlackhat); }
RUKD_FAMILY(MorphGradient) { Compounds(family, kGradient); }

// No generator is needed: the regions, elements and anchors all come from fixed tables.
RUKD_FAMILY(MorphGray) {
  GraySizes(family, kGray8u);
  GraySizes(family, kGray32f);
}

// The 8u cases draw first and the 32f cases continue from there, so a change to the former also
// alters the latter. Erosion has a seed of its own, so its cases aren't the same inputs as these.
RUKD_FAMILY(GrayDilateBorder) {
  Rng rng(210);
  GrayCases(family, kGray8u, rukiGrayDilateBorder_8u_C1R, rng);
  GrayCases(family, kGray32f, rukiGrayDilateBorder_32f_C1R, rng);
}

RUKD_FAMILY(GrayErodeBorder) {
  Rng rng(211);
  GrayCases(family, kGray8u, rukiGrayErodeBorder_8u_C1R, rng);
  GrayCases(family, kGray32f, rukiGrayErodeBorder_32f_C1R, rng);
}
