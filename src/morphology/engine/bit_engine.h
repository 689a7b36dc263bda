// Flat dilation and erosion of 1-bit images: the plan of the multi-bit engine on 64-bit words, with OR and AND
// in place of the maximum and minimum and funnel shifts in place of pixel offsets.
//
// A band row holds bordered row r as bits: bit u is the pixel at column u - ax. Each source row is staged
// once and its words extracted with one shift, so no read leaves the bytes that hold the region's pixels and,
// on memory sides, the mask's reach.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/border.h"
#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "core/workspace.h"
#include "morphology/engine/engine.h"
#include "morphology/spec/spec.h"

namespace ruk::morph {

struct BitDilate {
  static uint64_t Pick(uint64_t held, uint64_t c) { return held | c; }
  static constexpr uint64_t kIdentity = 0;
};
struct BitErode {
  static uint64_t Pick(uint64_t held, uint64_t c) { return held & c; }
  static constexpr uint64_t kIdentity = ~uint64_t(0);
};

namespace bits {

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Bits [64k + d, 64k + d + 64) of a word row, d >= 0; the row has a spare word beyond every word it is read at.
inline uint64_t Shifted(const uint64_t* row, int k, int d) {
  const int q = d >> 6, r = d & 63;
  return (row[k + q] >> r) | ((row[k + q + 1] << 1) << (63 - r));
}

// Sets bits [from, to) of a word row to `bit`.
inline void SetBits(uint64_t* row, int from, int to, bool bit) {
  for (int u = from; u < to;) {
    const int k = u >> 6, low = u & 63, high = std::min(64, low + (to - u));
    const uint64_t mask = (high == 64 ? ~uint64_t(0) : (uint64_t(1) << high) - 1) & ~((uint64_t(1) << low) - 1);
    row[k] = bit ? row[k] | mask : row[k] & ~mask;
    u += high - low;
  }
}

inline bool GetBit(const uint64_t* row, int u) { return (row[u >> 6] >> (u & 63)) & 1; }

// The 1-bit image: the byte of the region's first pixel, its step and the bit offset (0 to 7).
struct BitImage {
  const uint8_t* data;
  int step;
  int offset;
};

// Copies source pixels [x0, x1) of row r (x0 may be negative, x1 beyond the width) into `band` at bit x0 + shift,
// through `stage`, a block of (x1 - x0) / 8 + 48 bytes.
inline void ExtractBits(const BitImage& image, int r, int64_t x0, int64_t x1, int shift, uint8_t* stage,
                        uint64_t* band) {
  const uint8_t* row = image.data + std::ptrdiff_t(r) * image.step;
  const int64_t first = (image.offset + x0) >> 3, last = (image.offset + x1 - 1) >> 3;
  const size_t bytes = size_t(last - first + 1);
  std::memcpy(stage + 8, row + first, bytes);
  std::memset(stage, 0, 8);
  std::memset(stage + 8 + bytes, 0, 24);
  // Stage bit 64 + b holds the pixel at column x0 + b - lead; band bit u takes column u - shift.
  const int lead = int((image.offset + x0) - 8 * first);
  const int64_t bandFirst = x0 + shift;  // the band bit of column x0
  const int words = int((bandFirst + (x1 - x0) + 63) >> 6);
  for (int k = int(bandFirst >> 6); k < words; ++k) {
    // Band bit 64k + t is column 64k + t - shift, stage bit 64 + lead + (64k + t - shift - x0).
    const int64_t at = 64 + lead + 64 * int64_t(k) - bandFirst;
    // at >= 1: the first word starts at most 63 bits before column x0. Bits before it are margin bits, which
    // the caller sets.
    const uint8_t* p = stage + (at >> 3);
    const int s = int(at & 7);
    band[k] = s == 0 ? Load64(p) : (Load64(p) >> s) | (uint64_t(p[8]) << (64 - s));
  }
}

}  // namespace bits

// The words a band row of `bits` bits takes, with the spare word that shifted reads need.
inline int BitRowWords(int64_t bandBits) { return int((bandBits + 63) >> 6) + 2; }

// The bytes the 1-bit engine needs for bands of `bandBits` bits and a mask `maskHeight` rows high.
inline ByteCount BitWorkBytes(int64_t bandBits, int maskHeight) {
  const ByteCount row(uint64_t(BitRowWords(bandBits)) * 8);
  return row * ByteCount(uint64_t(maskHeight) + 1) + ByteCount(uint64_t(bandBits >> 3)) + 48 + 21;
}

// Writes bits [0, width) of `bitsRow` to a destination row at bit `offset` (0 to 7), changing no other bit.
inline void WriteBits(const uint64_t* bitsRow, int width, uint8_t* row, int offset) {
  const int64_t end = int64_t(offset) + width, lastByte = (end - 1) >> 3;
  for (int k = 0; 8 * int64_t(k) <= lastByte; ++k) {
    // Stream bits 64k ... 64k + 63 of the row are result bits 64k - offset ...
    const uint64_t low = k == 0 ? 0 : bitsRow[k - 1];
    const uint64_t value = offset == 0 ? bitsRow[k] : (bitsRow[k] << offset) | (low >> (64 - offset));
    const int64_t from = std::max<int64_t>(offset, 64 * int64_t(k)) - 64 * int64_t(k);
    const int64_t to = std::min<int64_t>(end, 64 * int64_t(k) + 64) - 64 * int64_t(k);
    const uint64_t mask = (to == 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1) & ~((uint64_t(1) << from) - 1);
    uint8_t* at = row + 8 * std::ptrdiff_t(k);
    if (8 * int64_t(k) + 7 <= lastByte) {
      uint64_t old = bits::Load64(at);
      old = (old & ~mask) | (value & mask);
      std::memcpy(at, &old, sizeof old);
    } else {
      for (int64_t i = 0; 8 * int64_t(k) + i <= lastByte; ++i) {
        const uint8_t m = uint8_t(mask >> (8 * i)), v = uint8_t(value >> (8 * i));
        at[i] = uint8_t((at[i] & ~m) | (v & m));
      }
    }
  }
}

template <class Op>
void BitRows(const bits::BitImage& src, RoiSize roi, const Mask& mask, Border border, bool value, uint8_t* pDst,
             int dstStep, int dstOffset, void* work) {
  const int w = roi.width, h = roi.height, ax = mask.reachLeft(), rx = mask.reachRight(), ay = mask.anchorY;
  const int bandBits = w + mask.width - 1, words = BitRowWords(bandBits);
  Workspace space(work);
  uint64_t* ring = space.Take<uint64_t>(uint64_t(words) * uint64_t(mask.height), 8);
  uint64_t* acc = space.Take<uint64_t>(uint64_t(words), 8);
  uint8_t* stage = space.Take<uint8_t>(uint64_t(bandBits >> 3) + 48, 8);
  const auto band = [&](int r) {
    int slot = (r + ay) % mask.height;
    return ring + std::ptrdiff_t(slot) * words;
  };
  const auto build = [&](int r, uint64_t* out) {
    if (r < 0 || r >= h) {
      if (!border.inMemory(r < 0 ? Side::Top : Side::Bottom)) {
        if (border.kind() == BorderKind::Const) return bits::SetBits(out, 0, bandBits, value);
        r = r < 0 ? 0 : h - 1;
      }
    }
    const bool left = border.inMemory(Side::Left), right = border.inMemory(Side::Right);
    const int x0 = left ? -ax : 0, x1 = right ? w + rx : w;
    bits::ExtractBits(src, r, x0, x1, ax, stage, out);
    const bool constant = border.kind() == BorderKind::Const;
    if (!left) bits::SetBits(out, 0, ax, constant ? value : bits::GetBit(out, ax));
    if (!right) bits::SetBits(out, ax + w, bandBits, constant ? value : bits::GetBit(out, ax + w - 1));
  };

  detail::Run runs[detail::kMaxRuns];
  const int runCount = detail::GatherRuns(mask, runs);
  bool rectangle = runCount > 0;
  for (int k = 1; k < runCount; ++k)
    rectangle = rectangle && runs[k].start == runs[0].start && runs[k].length == runs[0].length &&
                runs[k].row == runs[0].row + k;
  for (int r = -ay; r < -ay + mask.height - 1; ++r) build(r, band(r));
  for (int y = 0; y < h; ++y) {
    build(y - ay + mask.height - 1, band(y - ay + mask.height - 1));
    // acc bit v: over the groups done so far, longest first; widened to the next length, then the next
    // group's runs folded in.
    int length = 0;
    const auto widen = [&](int extra, int keep) {
      for (int have = 1; have < extra + 1;) {
        const int d = std::min(have, extra + 1 - have);
        const int count = (keep + extra - have - d + 1 + 63) >> 6;
        for (int k = 0; k < count; ++k) acc[k] = Op::Pick(acc[k], bits::Shifted(acc, k, d));
        have += d;
      }
    };
    if (rectangle) {
      // Rows first as whole words, then the widening from the rectangle's first column.
      const uint64_t* first = band(y - ay + runs[0].row);
      const int count = (w + runs[0].start + runs[0].length - 1 + 63) >> 6;
      std::memcpy(acc, first, sizeof(uint64_t) * size_t(count + 1));
      for (int k = 1; k < runCount; ++k) {
        const uint64_t* row = band(y - ay + runs[k].row);
        for (int q = 0; q <= count; ++q) acc[q] = Op::Pick(acc[q], row[q]);
      }
      if (runs[0].start > 0) {
        const int s0 = runs[0].start, shifted = (w + runs[0].length - 1 + 63) >> 6;
        for (int q = 0; q < shifted; ++q) acc[q] = bits::Shifted(acc, q, s0);
      }
      widen(runs[0].length - 1, w);
    } else if (runCount < 0) {
      std::fill_n(acc, words, Op::kIdentity);
      for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i)
          if (mask.member(i, j)) {
            const uint64_t* row = band(y - ay + j);
            for (int k = 0; k < (w + 63) >> 6; ++k) acc[k] = Op::Pick(acc[k], bits::Shifted(row, k, i));
          }
    } else {
      for (int k = 0; k < runCount;) {
        const int next = runs[k].length;
        if (length > 0) widen(length - next, w + next - 1);
        const int need = (w + next - 1 + 63) >> 6;
        for (; k < runCount && runs[k].length == next; ++k) {
          const uint64_t* row = band(y - ay + runs[k].row);
          const int s = runs[k].start;
          if (length == 0 && k == 0)
            for (int q = 0; q < need; ++q) acc[q] = bits::Shifted(row, q, s);
          else
            for (int q = 0; q < need; ++q) acc[q] = Op::Pick(acc[q], bits::Shifted(row, q, s));
        }
        length = next;
      }
      widen(length - 1, w);
    }
    WriteBits(acc, w, pDst + std::ptrdiff_t(y) * dstStep, dstOffset);
  }
}

// The 1-bit exports: checks, then a copy for an empty mask or the band engine.
template <class Op>
Status MorphBitDriver(const uint8_t* pSrc, int srcStep, int srcOffset, uint8_t* pDst, int dstStep, int dstOffset,
                      RoiSize roi, int borderType, uint8_t borderValue, const void* pSpec, uint8_t* pBuffer) {
  const Border border{borderType};
  const auto sizes = [&] { return srcOffset < 0 || dstOffset < 0 ? StatusBadSize : Size(roi); };
  const auto steps = [&] {
    const int bytes = int((int64_t(roi.width) + 7) >> 3);
    return srcStep < bytes || dstStep < bytes ? StatusBadStep : StatusOk;
  };
  const auto borderCheck = [&] {
    const int kind = border.kindBits();
    return kind == 0 || kind == 1 || kind == 6 ? StatusOk : StatusBadBorder;
  };
  // Bands are as wide as the region plus the mask; a region wider than Init's is served while that fits the
  // row stride the spec was sized for.
  const auto widthCheck = [&] {
    const MorphSpecHeader header = MorphSpecHeader::Read(pSpec);
    const int64_t stride = (int64_t(header.maxRoiWidth) + 15) / 16 * 16;
    const bool wide = roi.width > header.maxRoiWidth && int64_t(roi.width) + header.maskWidth - 1 > 8 * stride;
    return wide ? StatusBadSize : StatusOk;
  };
  const auto inPlaceCheck = [&] { return pSrc == pDst ? StatusInPlaceNotSupported : StatusOk; };
  if (Status error =
          FirstError(Pointers(pSrc, pDst, pSpec, pBuffer), sizes, steps, borderCheck, widthCheck, inPlaceCheck))
    return error;
  // Offsets of eight or more move the pointer by whole bytes.
  pSrc += srcOffset >> 3, srcOffset &= 7;
  pDst += dstOffset >> 3, dstOffset &= 7;
  const MorphSpecHeader header = MorphSpecHeader::Read(pSpec);
  Mask mask{MorphSpecHeader::Mask(pSpec), header.maskWidth, header.maskHeight, header.anchorX, header.anchorY};
  if (header.kind == MorphMaskKind::Empty) mask = {nullptr, 1, 1, 0, 0};
  static const uint8_t kMember = 1;
  if (mask.bytes == nullptr) mask.bytes = &kMember;  // a copy is the one-member mask
  BitRows<Op>({pSrc, srcStep, srcOffset}, roi, mask, header.kind == MorphMaskKind::Empty ? Border{1} : border,
              borderValue != 0, pDst, dstStep, dstOffset, pBuffer);
  return StatusOk;
}

}  // namespace ruk::morph
