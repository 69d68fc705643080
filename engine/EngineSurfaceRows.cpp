/*
 * Row kernels behind the surface drawing calls: translucent copies, alpha blends, fills through a
 * mask, plain fills and rotated or scaled sampling over rows of TRGBQuad. Each public row function
 * runs in up to three stages that share one index i. An AVX2 kernel, when compiled in and switched
 * on, handles whole groups of eight. SSE2 code handles groups of four from where it stopped, and a
 * scalar loop finishes the rest, so every stage must give the same result as the scalar one.
 * Avx2On asks the processor once and keeps the answer in gAvx2, and EnableAvx2 can override it.
 * Transforms step 16.16 fixed-point source positions along a destination row.
 */
#include "engine/EngineSurfaceRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <immintrin.h>
// Defined only when the compiler targets SSE2; without it every function below runs its scalar
// loop alone.
#define VC_ROWS_SSE2 1
// AVX2 kernels are compiled for their functions only and chosen at run time.
#define VC_ROWS_AVX2 1
// Lets single functions use AVX2 instructions while the rest of the file keeps its baseline
// target; they are only reached after Avx2On answered true.
#define VC_AVX2 __attribute__((target("avx2")))
#endif

namespace vc::surface_rows {

namespace {

// Example: d = 100, s = 200, a = 128 gives 100 + 50 = 150. With s below d the shift rounds down: a
// = 255, d = 255, s = 0 gives 255 - 255 = 0. a = 255 never quite reaches s from below: d = 0, s =
// 255 gives 254.
inline std::uint8_t Mix8(int d, int s, int a) {
  // d + (a (s - d)) >> 8 with an arithmetic shift.
  return static_cast<std::uint8_t>(d + ((a * (s - d)) >> 8));
}

// f is the fraction of 65536 from p towards q: p = 0, q = 255, f = 32768 gives 127.
inline std::uint8_t Lerp16(int p, int q, int f) {
  return static_cast<std::uint8_t>(p + ((f * (q - p)) >> 16));
}

#if VC_ROWS_SSE2
// Unaligned load of four pixels (16 bytes); rows need no particular alignment.
inline __m128i Load4(const TRGBQuad* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store4(TRGBQuad* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// Each pixel's alpha (lane 0 of its four 16-bit lanes) copied to all four lanes.
inline __m128i SpreadAlpha(__m128i v) {
  // Shuffling with 0 copies lane 0 into all four lanes of each 64-bit half, that is, of each
  // unpacked pixel.
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0), 0);
}
// All ones in lanes 0 and 4, the alpha lanes of two pixels unpacked to 16 bits; Select with it
// keeps the destination's alpha.
inline __m128i AlphaLanes16() {
  return _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
}
// Alpha comes first in memory, so it is the low byte of each little-endian 32-bit word.
inline __m128i AlphaBytes() {
  return _mm_set1_epi32(0xFF);
}
// The complement of AlphaBytes: keeps R, G and B and clears alpha so a new alpha can be ORed in.
inline __m128i ColourBytes() {
  return _mm_set1_epi32(static_cast<int>(0xFFFFFF00u));
}
// A bitwise choice: bits set in mask come from a, the others from b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i Splat(TRGBQuad c) {
  // memcpy keeps the memory byte order A, R, G, B in the word, so each of the four copies is the
  // pixel as stored.
  std::uint32_t v;
  std::memcpy(&v, &c, 4);
  return _mm_set1_epi32(static_cast<int>(v));
}
// (d (256 - a) + s a) >> 8 per 16-bit lane: equal to d + (a (s - d)) >> 8, and never above
// 65280 before the shift, so unsigned 16-bit arithmetic is exact.
inline __m128i Mix16(__m128i d, __m128i s, __m128i a) {
  const __m128i w = _mm_sub_epi16(_mm_set1_epi16(256), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, w), _mm_mullo_epi16(s, a)), 8);
}
// (f x) >> 16 for signed x and f in 0..65535 held as a 16-bit lane.
inline __m128i MulHiFraction(__m128i x, __m128i f) {
  // _mm_mulhi_epi16 reads f as signed, so f of 32768 or more acts as f - 65536 and yields ((f x)
  // >> 16) - x. The arithmetic shift of f by 15 is all ones exactly then, and adding x back
  // restores (f x) >> 16.
  return _mm_add_epi16(_mm_mulhi_epi16(x, f), _mm_and_si128(x, _mm_srai_epi16(f, 15)));
}
#endif

}  // namespace

#if VC_ROWS_AVX2
namespace {

// -1 until the processor was asked.
int gAvx2 = -1;
bool ProcessorHasAvx2() {
  // __builtin_cpu_init prepares the data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
inline bool Avx2On() {
  // The first call asks the processor and stores 0 or 1, so later calls only read gAvx2.
  if (gAvx2 < 0) gAvx2 = ProcessorHasAvx2();
  return gAvx2;
}

VC_AVX2 inline __m256i Load8(const TRGBQuad* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VC_AVX2 inline void Store8(TRGBQuad* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
VC_AVX2 inline __m256i SpreadAlpha8(__m256i v) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0), 0);
}
// A 16-bit pattern for the four lanes of one pixel, lane 0 (alpha) first, in every pixel.
VC_AVX2 inline __m256i PixelLanes(std::uint16_t a, std::uint16_t c) {
  // Alpha pattern a in the low 16 bits (lane 0) and c in the other three lanes, repeated for every
  // pixel of the register.
  return _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{c} << 48 | std::uint64_t{c} << 32 |
                                                   std::uint64_t{c} << 16 | a));
}
// As BlendHalf, for four pixels in each 128-bit half.
VC_AVX2 inline __m256i BlendLanes8(__m256i d, __m256i s) {
  const __m256i a = SpreadAlpha8(s);
  // Weight 255 - a in the alpha lanes and 256 - a in the colour lanes, as BlendHalf describes.
  const __m256i weight = _mm256_sub_epi16(PixelLanes(255, 256), a);
  const __m256i dd = _mm256_add_epi16(d, PixelLanes(1, 0));
  const __m256i ss = _mm256_max_epi16(s, PixelLanes(256, 0));
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(dd, weight), _mm256_mullo_epi16(ss, a)), 8);
}

// Each AVX2 kernel handles whole groups of eight pixels and answers how many it did.
// Eight pixels of the blend.
VC_AVX2 inline void Blend8(TRGBQuad* dp, __m256i sv) {
  const __m256i z = _mm256_setzero_si256(), ab = _mm256_set1_epi32(0xFF);
  const __m256i dv = Load8(dp);
  // All ones in each pixel whose alpha byte is 0; those pixels take the source whole, as in
  // BlendScalar.
  const __m256i clearDest = _mm256_cmpeq_epi32(_mm256_and_si256(dv, ab), z);
  // testc is true when every alpha byte of the source is 255. subs_epu8(s, d) is nonzero exactly
  // where d < s, and min with the 1s of 0x01010100 turns that into 1 in colour bytes only.
  // Example: s.R = 200, d.R = 100 gives 199, as Mix8 does. Transparent destinations get 0s
  // instead, so the source is copied unchanged.
  if (_mm256_testc_si256(sv, ab)) {  // all opaque: s - (d < s), or s over transparent
    const __m256i ones = _mm256_andnot_si256(clearDest, _mm256_set1_epi32(0x01010100));
    Store8(dp, _mm256_sub_epi8(sv, _mm256_min_epu8(_mm256_subs_epu8(sv, dv), ones)));
    return;
  }
  const bool anyClearDest = !_mm256_testz_si256(clearDest, clearDest);
  // testz is true when every alpha byte of the source is 0: only transparent destination pixels
  // change, taking the source.
  if (_mm256_testz_si256(sv, ab)) {  // all transparent
    if (anyClearDest) Store8(dp, _mm256_blendv_epi8(dv, sv, clearDest));
    return;
  }
  // AVX2 unpack and pack both work inside each 128-bit half, so unpacklo/unpackhi followed by
  // packus puts the eight pixels back in their original order.
  __m256i out =
      _mm256_packus_epi16(BlendLanes8(_mm256_unpacklo_epi8(dv, z), _mm256_unpacklo_epi8(sv, z)),
                          BlendLanes8(_mm256_unpackhi_epi8(dv, z), _mm256_unpackhi_epi8(sv, z)));
  if (anyClearDest) out = _mm256_blendv_epi8(out, sv, clearDest);
  Store8(dp, out);
}

VC_AVX2 int BlendAvx2(TRGBQuad* d, const TRGBQuad* s, int n) {
  const __m256i z = _mm256_setzero_si256(), ab = _mm256_set1_epi32(0xFF);
  int i = 0;
  // Transparent stretches leave the destination alone unless it is transparent somewhere
  // (the lowest alpha of two pixels is 0 when either is): sixteen pixels decided at once.
  for (; i + 16 <= n; i += 16) {
    const __m256i s0 = Load8(s + i), s1 = Load8(s + i + 8);
    // Both groups have every source alpha byte 0.
    if (_mm256_testz_si256(_mm256_or_si256(s0, s1), ab)) {
      const __m256i lowest = _mm256_min_epu8(Load8(d + i), Load8(d + i + 8));
      // Only alpha bytes are tested: when no alpha of the byte-wise minimum is 0, neither
      // destination group holds a transparent pixel, and the sixteen pixels stay as they are.
      if (_mm256_testz_si256(_mm256_cmpeq_epi8(lowest, z), ab)) continue;
    }
    Blend8(d + i, s0);
    Blend8(d + i + 8, s1);
  }
  for (; i + 8 <= n; i += 8) Blend8(d + i, Load8(s + i));
  // A multiple of eight no greater than n; the SSE2 and scalar stages continue from here.
  return i;
}

// Same arithmetic as TranslucentScalar, eight pixels per step; the 255 rounding term keeps every
// sum at or below 65280, within unsigned 16-bit lanes.
VC_AVX2 int TranslucentAvx2(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i wl = _mm256_set1_epi16(level), wd = _mm256_set1_epi16(255 - level);
  const __m256i round = _mm256_set1_epi16(255), alpha = _mm256_set1_epi32(level);
  const __m256i keep = _mm256_set1_epi32(static_cast<int>(0xFFFFFF00u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = Load8(s + i), dv = Load8(d + i);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), wd),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, z), wl)),
                         round),
        8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), wd),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, z), wl)),
                         round),
        8);
    // The computed alpha byte is dropped and replaced by level, as in the scalar loop.
    Store8(d + i, _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), keep), alpha));
  }
  return i;
}

VC_AVX2 int BlendLevelAvx2(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level) {
  const __m256i z = _mm256_setzero_si256(), ab = _mm256_set1_epi32(0xFF);
  const __m256i lv = _mm256_set1_epi16(level), c256 = _mm256_set1_epi16(256);
  const __m256i alpha256 = PixelLanes(256, 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = Load8(s + i);
    // A group whose source alphas are all 0 gives a = 0 for every pixel and is skipped without
    // loading the destination.
    if (_mm256_testz_si256(sv, ab)) continue;
    const __m256i dv = Load8(d + i);
    __m256i half[2];
    for (int k = 0; k < 2; ++k) {
      const __m256i dh = k ? _mm256_unpackhi_epi8(dv, z) : _mm256_unpacklo_epi8(dv, z);
      const __m256i sh = k ? _mm256_unpackhi_epi8(sv, z) : _mm256_unpacklo_epi8(sv, z);
      // Effective alpha (level × s.A) >> 8, spread to the four lanes of each pixel.
      const __m256i a = _mm256_srli_epi16(_mm256_mullo_epi16(SpreadAlpha8(sh), lv), 8);
      // Max with 256 in the alpha lane stands 256 in for s.A, which gives the alpha formula noted
      // in BlendLevel.
      const __m256i ss = _mm256_max_epi16(sh, alpha256);
      half[k] =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(dh, _mm256_sub_epi16(c256, a)),
                                             _mm256_mullo_epi16(ss, a)),
                            8);
    }
    Store8(d + i, _mm256_packus_epi16(half[0], half[1]));
  }
  return i;
}

VC_AVX2 int MaskFillOpaqueAvx2(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour) {
  std::uint32_t word;
  std::memcpy(&word, &colour, 4);
  const __m256i z = _mm256_setzero_si256(), ab = _mm256_set1_epi32(0xFF);
  const __m256i cv = _mm256_set1_epi32(static_cast<int>(word)), c16 = _mm256_unpacklo_epi8(cv, z);
  const __m256i alphaLanes = PixelLanes(0xFFFF, 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i raw = Load8(mask + i);
    // Every mask alpha is 255: the eight pixels become the colour, alpha included.
    if (_mm256_testc_si256(raw, ab)) {
      Store8(d + i, cv);
      continue;
    }
    // Every mask alpha is 0: the destination stays.
    if (_mm256_testz_si256(raw, ab)) continue;
    const __m256i mv = _mm256_and_si256(raw, ab);
    const __m256i full = _mm256_cmpeq_epi32(mv, ab);
    const __m256i dv = Load8(d + i);
    __m256i half[2];
    for (int k = 0; k < 2; ++k) {
      const __m256i dh = k ? _mm256_unpackhi_epi8(dv, z) : _mm256_unpacklo_epi8(dv, z);
      const __m256i m = SpreadAlpha8(k ? _mm256_unpackhi_epi8(mv, z) : _mm256_unpacklo_epi8(mv, z));
      const __m256i mix = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(dh, _mm256_sub_epi16(_mm256_set1_epi16(256), m)),
                           _mm256_mullo_epi16(c16, m)),
          8);
      // Alpha lanes keep the destination's alpha; only colour channels are mixed.
      half[k] = _mm256_blendv_epi8(mix, dh, alphaLanes);
    }
    // Pixels whose mask alpha is exactly 255 take the whole colour, so the result agrees with
    // MaskFillOpaqueScalar.
    Store8(d + i, _mm256_blendv_epi8(_mm256_packus_epi16(half[0], half[1]), cv, full));
  }
  return i;
}

// Eight pixels at a time, the translucent colour through the mask; clear groups are skipped.
VC_AVX2 int MaskFillAvx2(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour,
                         std::uint8_t a) {
  std::uint32_t word;
  std::memcpy(&word, &colour, 4);
  const __m256i z = _mm256_setzero_si256(), ab = _mm256_set1_epi32(0xFF);
  const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(word)), z);
  const __m256i av = _mm256_set1_epi16(a), w256 = _mm256_set1_epi16(256);
  const __m256i alphaLanes = PixelLanes(0xFFFF, 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i mv = _mm256_and_si256(Load8(mask + i), ab);
    // All eight mask alphas are 0; the destination is not touched.
    if (_mm256_testz_si256(mv, mv)) continue;
    const __m256i dv = Load8(d + i);
    __m256i half[2];
    for (int k = 0; k < 2; ++k) {
      const __m256i dh = k ? _mm256_unpackhi_epi8(dv, z) : _mm256_unpacklo_epi8(dv, z);
      // Per-pixel weight (mask alpha × a) >> 8, the m of MaskFillScalar, spread over the pixel's
      // lanes.
      const __m256i m = _mm256_srli_epi16(
          _mm256_mullo_epi16(
              SpreadAlpha8(k ? _mm256_unpackhi_epi8(mv, z) : _mm256_unpacklo_epi8(mv, z)), av),
          8);
      const __m256i mix =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(dh, _mm256_sub_epi16(w256, m)),
                                             _mm256_mullo_epi16(c16, m)),
                            8);
      half[k] = _mm256_blendv_epi8(mix, dh, alphaLanes);
    }
    Store8(d + i, _mm256_packus_epi16(half[0], half[1]));
  }
  return i;
}

}  // namespace
#endif

// ---- translucent copy ----

void TranslucentScalar(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level) {
  // With k + l = 255, (k d + l s + 255) >> 8 returns s exactly at level 255 and d exactly at level
  // 0. For s = 128 at level 255 it gives (255 × 129) >> 8 = 128. The largest sum, 65280, fits 16
  // bits, which the SIMD versions rely on.
  const int l = level, k = 255 - level;
  for (int i = 0; i < n; ++i) {
    d[i].R = static_cast<std::uint8_t>((k * d[i].R + l * s[i].R + 255) >> 8);
    d[i].G = static_cast<std::uint8_t>((k * d[i].G + l * s[i].G + 255) >> 8);
    d[i].B = static_cast<std::uint8_t>((k * d[i].B + l * s[i].B + 255) >> 8);
    // The result's alpha is level whatever either pixel's alpha was.
    d[i].A = level;
  }
}

void Translucent(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level) {
  int i = 0;
#if VC_ROWS_AVX2
  // The AVX2 kernel answers how many pixels it did; the SSE2 loop below starts from there.
  if (Avx2On()) i = TranslucentAvx2(d, s, n, level);
#endif
#if VC_ROWS_SSE2
  const __m128i z = _mm_setzero_si128();
  const __m128i wl = _mm_set1_epi16(level), wd = _mm_set1_epi16(255 - level);
  const __m128i round = _mm_set1_epi16(255), alpha = _mm_set1_epi32(level);
  const __m128i keep = ColourBytes();
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load4(s + i), dv = Load4(d + i);
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, z), wd),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(sv, z), wl)),
                                     round),
                       8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, z), wd),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(sv, z), wl)),
                                     round),
                       8);
    Store4(d + i, _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), keep), alpha));
  }
#endif
  // The scalar loop takes the 0 to 3 remaining pixels, or the whole row when neither SIMD stage is
  // compiled in.
  TranslucentScalar(d + i, s + i, n - i, level);
}

// ---- alpha blend ----

void BlendScalar(TRGBQuad* d, const TRGBQuad* s, int n) {
  for (int i = 0; i < n; ++i) {
    // A transparent destination takes the source whole, even a transparent one.
    if (d[i].A == 0) {
      d[i] = s[i];
    } else if (s[i].A != 0) {
      const int a = s[i].A;
      d[i].R = Mix8(d[i].R, s[i].R, a);
      d[i].G = Mix8(d[i].G, s[i].G, a);
      d[i].B = Mix8(d[i].B, s[i].B, a);
      // a + ((255 - a)(d.A + 1)) >> 8: a = 128, d.A = 255 gives 128 + 127 = 255. The result is
      // never below a.
      d[i].A = static_cast<std::uint8_t>(a + (((255 - a) * (d[i].A + 1)) >> 8));
    }
  }
}

#if VC_ROWS_SSE2
namespace {

// Four pixels of the alpha blend for a destination that is nowhere transparent. Colour lanes:
// (d (256 - a) + s a) >> 8. The alpha lane uses the same two products with (d.A + 1),
// (255 - a) and 256 in place of d.A, (256 - a) and s.A: (256 a + (255 - a)(d.A + 1)) >> 8
// = a + ((255 - a)(d.A + 1)) >> 8. No sum exceeds 65280, so 16-bit lanes are exact.
inline __m128i BlendHalf(__m128i d, __m128i s) {
  const __m128i a = SpreadAlpha(s);
  const __m128i weight = _mm_sub_epi16(_mm_set_epi16(256, 256, 256, 255, 256, 256, 256, 255), a);
  // d.A + 1 in the alpha lane; colour lanes are unchanged.
  const __m128i dd = _mm_add_epi16(d, _mm_set_epi16(0, 0, 0, 1, 0, 0, 0, 1));
  // Max with 256 in the alpha lane replaces s.A, which is at most 255, with 256; max with 0 leaves
  // the colour lanes as they are.
  const __m128i ss = _mm_max_epi16(s, _mm_set_epi16(0, 0, 0, 256, 0, 0, 0, 256));
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dd, weight), _mm_mullo_epi16(ss, a)), 8);
}

}  // namespace
#endif

void Blend(TRGBQuad* d, const TRGBQuad* s, int n) {
  int i = 0;
#if VC_ROWS_AVX2
  if (Avx2On()) i = BlendAvx2(d, s, n);
#endif
#if VC_ROWS_SSE2
  // A transparent source leaves the destination as it is (the general formula agrees), unless
  // the destination is transparent too, when the source replaces it. An opaque source gives
  // (d + 255 s) >> 8 = s - (d < s) per colour byte, and alpha 255.
  const __m128i z = _mm_setzero_si128(), ab = AlphaBytes(), ff = _mm_set1_epi8(-1);
  const __m128i ones = _mm_set1_epi32(0x01010100);
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load4(s + i), dv = Load4(d + i);
    // cmpeq_epi8 marks zero bytes, and movemask bits 0, 4, 8 and 12 are the alpha bytes of the
    // four pixels, hence 0x1111.
    const int clearDest = _mm_movemask_epi8(_mm_cmpeq_epi8(dv, z)) & 0x1111;
    if (!clearDest) {
      // Only taken without transparent destinations: all four source alphas 0 leave the pixels as
      // they are.
      if ((_mm_movemask_epi8(_mm_cmpeq_epi8(sv, z)) & 0x1111) == 0x1111) continue;
      // All four source alphas 255: the same s - (d < s) shortcut as in Blend8.
      if ((_mm_movemask_epi8(_mm_cmpeq_epi8(sv, ff)) & 0x1111) == 0x1111) {
        Store4(d + i, _mm_sub_epi8(sv, _mm_min_epu8(_mm_subs_epu8(sv, dv), ones)));
        continue;
      }
    }
    const __m128i out =
        _mm_packus_epi16(BlendHalf(_mm_unpacklo_epi8(dv, z), _mm_unpacklo_epi8(sv, z)),
                         BlendHalf(_mm_unpackhi_epi8(dv, z), _mm_unpackhi_epi8(sv, z)));
    // Only when some destination alpha was 0 are those whole pixels replaced by the source.
    Store4(d + i, clearDest ? Select(_mm_cmpeq_epi32(_mm_and_si128(dv, ab), z), sv, out) : out);
  }
#endif
  BlendScalar(d + i, s + i, n - i);
}

// ---- alpha blend with level ----

void BlendLevelScalar(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level) {
  for (int i = 0; i < n; ++i) {
    // Example: level 128 and s.A = 255 give a = 127. Level 255 never reaches 255: a is at most
    // 254.
    const int a = (level * s[i].A) >> 8;
    // Also skips pixels whose product with level stays below 256, such as s.A = 1.
    if (a == 0) continue;
    d[i].R = Mix8(d[i].R, s[i].R, a);
    d[i].G = Mix8(d[i].G, s[i].G, a);
    d[i].B = Mix8(d[i].B, s[i].B, a);
    // Example a = 127: d.A = 0 gives 127 and d.A = 255 gives 255.
    d[i].A = static_cast<std::uint8_t>(((a + d[i].A) * 256 - a * d[i].A) >> 8);
  }
}

void BlendLevel(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level) {
  int i = 0;
#if VC_ROWS_AVX2
  if (Avx2On()) i = BlendLevelAvx2(d, s, n, level);
#endif
#if VC_ROWS_SSE2
  // a = 0 leaves the pixel unchanged through the general formulas too. Alpha lane:
  // ((a + d) 256 - a d) >> 8 = (d (256 - a) + 256 a) >> 8, the colour products with 256 in
  // place of s.A.
  const __m128i z = _mm_setzero_si128(), ab = AlphaBytes();
  const __m128i lv = _mm_set1_epi16(level), c256 = _mm_set1_epi16(256);
  const __m128i alpha256 = _mm_set_epi16(0, 0, 0, 256, 0, 0, 0, 256);
  auto half = [&](__m128i dh, __m128i sh) {
    const __m128i a = _mm_srli_epi16(_mm_mullo_epi16(SpreadAlpha(sh), lv), 8);
    const __m128i ss = _mm_max_epi16(sh, alpha256);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(dh, _mm_sub_epi16(c256, a)), _mm_mullo_epi16(ss, a)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load4(s + i);
    // cmpeq_epi32 marks pixels whose alpha byte is 0; 0xFFFF means all four are, and the group is
    // skipped.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, ab), z)) == 0xFFFF) continue;
    const __m128i dv = Load4(d + i);
    Store4(d + i, _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, z), _mm_unpacklo_epi8(sv, z)),
                                   half(_mm_unpackhi_epi8(dv, z), _mm_unpackhi_epi8(sv, z))));
  }
#endif
  BlendLevelScalar(d + i, s + i, n - i, level);
}

// ---- fills through a mask ----

void MaskFillOpaqueScalar(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour) {
  for (int i = 0; i < n; ++i) {
    // Only the mask's alpha byte is used; its colour bytes are ignored.
    const int m = mask[i].A;
    if (m == 255) {
      // A full mask copies the colour whole, including the colour's alpha.
      d[i] = colour;
    } else if (m != 0) {
      d[i].R = Mix8(d[i].R, colour.R, m);
      d[i].G = Mix8(d[i].G, colour.G, m);
      d[i].B = Mix8(d[i].B, colour.B, m);
    }
  }
}

void MaskFillOpaque(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour) {
  int i = 0;
#if VC_ROWS_AVX2
  if (Avx2On()) i = MaskFillOpaqueAvx2(d, mask, n, colour);
#endif
#if VC_ROWS_SSE2
  const __m128i z = _mm_setzero_si128(), ab = AlphaBytes(), al16 = AlphaLanes16();
  const __m128i cv = Splat(colour), c16 = _mm_unpacklo_epi8(cv, z);
  auto four = [&](TRGBQuad* dp, __m128i mv) {
    // mv holds only alpha bytes, so this marks pixels whose mask alpha is 255; those take cv
    // whole.
    const __m128i full = _mm_cmpeq_epi32(mv, ab);
    const __m128i dv = Load4(dp);
    const __m128i ml = SpreadAlpha(_mm_unpacklo_epi8(mv, z));
    const __m128i mh = SpreadAlpha(_mm_unpackhi_epi8(mv, z));
    const __m128i dl = _mm_unpacklo_epi8(dv, z), dh = _mm_unpackhi_epi8(dv, z);
    // A mask alpha of 0 gives Mix16(d, c, 0) = (256 d) >> 8 = d, so clear pixels in a mixed group
    // come out unchanged.
    const __m128i out = _mm_packus_epi16(Select(al16, dl, Mix16(dl, c16, ml)),
                                         Select(al16, dh, Mix16(dh, c16, mh)));
    Store4(dp, Select(full, cv, out));
  };
  // Masks are mostly wholly opaque or wholly clear: decide eight pixels at once.
  for (; i + 8 <= n; i += 8) {
    const __m128i m0 = _mm_and_si128(Load4(mask + i), ab);
    const __m128i m1 = _mm_and_si128(Load4(mask + i + 4), ab);
    // The AND equals 0xFF in all four words only if all eight mask alphas are 255.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(m0, m1), ab)) == 0xFFFF) {
      Store4(d + i, cv);
      Store4(d + i + 4, cv);
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(m0, m1), z)) != 0xFFFF) {
      four(d + i, m0);
      four(d + i + 4, m1);
    }
  }
  // One remaining group of four goes through the general path.
  for (; i + 4 <= n; i += 4) four(d + i, _mm_and_si128(Load4(mask + i), ab));
#endif
  MaskFillOpaqueScalar(d + i, mask + i, n - i, colour);
}

void MaskFillScalar(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour, std::uint8_t a) {
  for (int i = 0; i < n; ++i) {
    // Example: a = 255 with mask alpha 255 gives m = 254. Destination alpha is never changed here.
    const int m = (a * mask[i].A) >> 8;
    if (m == 0) continue;
    d[i].R = Mix8(d[i].R, colour.R, m);
    d[i].G = Mix8(d[i].G, colour.G, m);
    d[i].B = Mix8(d[i].B, colour.B, m);
  }
}

void MaskFill(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour, std::uint8_t a) {
  int i = 0;
#if VC_ROWS_AVX2
  if (Avx2On()) i = MaskFillAvx2(d, mask, n, colour, a);
#endif
#if VC_ROWS_SSE2
  const __m128i z = _mm_setzero_si128(), ab = AlphaBytes(), al16 = AlphaLanes16();
  const __m128i c16 = _mm_unpacklo_epi8(Splat(colour), z), av = _mm_set1_epi16(a);
  for (; i + 4 <= n; i += 4) {
    const __m128i mv = _mm_and_si128(Load4(mask + i), ab);
    // Every mask alpha of the four is 0.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(mv, z)) == 0xFFFF) continue;
    const __m128i dv = Load4(d + i);
    const __m128i ml =
        _mm_srli_epi16(_mm_mullo_epi16(SpreadAlpha(_mm_unpacklo_epi8(mv, z)), av), 8);
    const __m128i mh =
        _mm_srli_epi16(_mm_mullo_epi16(SpreadAlpha(_mm_unpackhi_epi8(mv, z)), av), 8);
    const __m128i dl = _mm_unpacklo_epi8(dv, z), dh = _mm_unpackhi_epi8(dv, z);
    Store4(d + i, _mm_packus_epi16(Select(al16, dl, Mix16(dl, c16, ml)),
                                   Select(al16, dh, Mix16(dh, c16, mh))));
  }
#endif
  MaskFillScalar(d + i, mask + i, n - i, colour, a);
}

// ---- plain fills ----

void Fill(TRGBQuad* d, int n, TRGBQuad colour) {
  // The colour is written as is, alpha included, with no blending.
  std::fill_n(d, n, colour);
}

void FillBlendScalar(TRGBQuad* d, int n, TRGBQuad colour, std::uint8_t a) {
  const int k = 255 - a;
  // a × c + 255 is formed once per channel; each pixel then gets (a c + (255 - a) d + 255) >> 8,
  // the rounding of TranslucentScalar.
  const int r = a * colour.R + 255, g = a * colour.G + 255, b = a * colour.B + 255;
  for (int i = 0; i < n; ++i) {
    d[i].R = static_cast<std::uint8_t>((r + k * d[i].R) >> 8);
    d[i].G = static_cast<std::uint8_t>((g + k * d[i].G) >> 8);
    d[i].B = static_cast<std::uint8_t>((b + k * d[i].B) >> 8);
    // Alpha becomes the larger of the destination's and a.
    d[i].A = std::max(d[i].A, a);
  }
}

void FillBlend(TRGBQuad* d, int n, TRGBQuad colour, std::uint8_t a) {
  int i = 0;
#if VC_ROWS_SSE2
  const __m128i z = _mm_setzero_si128(), ab = AlphaBytes(), keep = ColourBytes();
  // unpacklo of Splat gives two copies of the colour in 16-bit lanes, matching both lo and hi. The
  // alpha lane of base holds a × colour.A + 255, which keep discards after packing.
  const __m128i base = _mm_add_epi16(
      _mm_mullo_epi16(_mm_unpacklo_epi8(Splat(colour), z), _mm_set1_epi16(a)), _mm_set1_epi16(255));
  const __m128i k = _mm_set1_epi16(255 - a), av = _mm_set1_epi32(a);
  for (; i + 4 <= n; i += 4) {
    const __m128i dv = Load4(d + i);
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(base, _mm_mullo_epi16(_mm_unpacklo_epi8(dv, z), k)), 8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(base, _mm_mullo_epi16(_mm_unpackhi_epi8(dv, z), k)), 8);
    // Byte-wise max with a, masked to the alpha byte: max(d.A, a), as in the scalar loop.
    const __m128i alpha = _mm_and_si128(_mm_max_epu8(dv, av), ab);
    Store4(d + i, _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), keep), alpha));
  }
#endif
  // FillBlend has no AVX2 stage, so the scalar loop follows the groups of four directly.
  FillBlendScalar(d + i, n - i, colour, a);
}

// ---- transforms ----

void TransformNearestRow(TRGBQuad* d, int n, const TRGBQuad* const* rows, std::int32_t u,
                         std::int32_t v, std::int32_t du, std::int32_t dv) {
  // Positions step in unsigned arithmetic: the one past the run may leave the 32-bit range.
  std::uint32_t uu = static_cast<std::uint32_t>(u), vv = static_cast<std::uint32_t>(v);
  for (int i = 0; i < n; ++i) {
    // The signed arithmetic shift takes the integer part, rounding down for negative positions.
    // There is no bounds check, so every position of the run must fall inside rows.
    d[i] = rows[static_cast<std::int32_t>(vv) >> 16][static_cast<std::int32_t>(uu) >> 16];
    uu += static_cast<std::uint32_t>(du);
    vv += static_cast<std::uint32_t>(dv);
  }
}

namespace {

// One bilinear sample whose neighbours may lie outside the source; those take the
// destination's own pixel.
inline void BilinearEdge(TRGBQuad& d, const TRGBQuad* const* rows, int ws, int hs, std::int32_t u,
                         std::int32_t v) {
  // Integer parts by arithmetic shift (floor) and 16-bit fractions, so u = -32768 gives iu = -1
  // with fu = 32768.
  const int iu = u >> 16, iv = v >> 16;
  const int fu = u & 0xFFFF, fv = v & 0xFFFF;
  // Copied before any channel is written, so all four channels fall back to the pixel as it was.
  const TRGBQuad own = d;
  auto at = [&](int x, int y) -> TRGBQuad {
    // Neighbours outside the source take the destination's own pixel, so the picture's edges fade
    // into what was already there.
    return (x >= 0 && x < ws && y >= 0 && y < hs) ? rows[y][x] : own;
  };
  const TRGBQuad p00 = at(iu, iv), p10 = at(iu + 1, iv), p01 = at(iu, iv + 1),
                 p11 = at(iu + 1, iv + 1);
  auto channel = [&](int a, int b, int c, int e) -> std::uint8_t {
    // Two horizontal interpolations by fu, then one vertical by fv; with fu = fv = 0 the result is
    // p00.
    const int top = Lerp16(a, b, fu), bottom = Lerp16(c, e, fu);
    return Lerp16(top, bottom, fv);
  };
  d.A = channel(p00.A, p10.A, p01.A, p11.A);
  d.R = channel(p00.R, p10.R, p01.R, p11.R);
  d.G = channel(p00.G, p10.G, p01.G, p11.G);
  d.B = channel(p00.B, p10.B, p01.B, p11.B);
}

}  // namespace

void TransformBilinearRowScalar(TRGBQuad* d, int n, const TRGBQuad* const* rows, int ws, int hs,
                                std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv) {
  // Same unsigned stepping as TransformNearestRow.
  std::uint32_t uu = static_cast<std::uint32_t>(u), vv = static_cast<std::uint32_t>(v);
  for (int i = 0; i < n; ++i) {
    BilinearEdge(d[i], rows, ws, hs, static_cast<std::int32_t>(uu), static_cast<std::int32_t>(vv));
    uu += static_cast<std::uint32_t>(du);
    vv += static_cast<std::uint32_t>(dv);
  }
}

void TransformBilinearRow(TRGBQuad* d, int n, const TRGBQuad* const* rows, int ws, int hs,
                          std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv) {
#if VC_ROWS_SSE2
  // Inside, the two neighbours of a row are adjacent: one 8-byte load per row gives both, and
  // top and bottom are interpolated together in one register.
  std::uint32_t uu = static_cast<std::uint32_t>(u), vv = static_cast<std::uint32_t>(v);
  // Compared as unsigned, negative integer parts wrap to huge values, so one test rejects them. It
  // also rejects ws - 1 and hs - 1, whose right or lower neighbour lies outside.
  const std::uint32_t lastU = static_cast<std::uint32_t>(ws - 1),
                      lastV = static_cast<std::uint32_t>(hs - 1);
  const __m128i z = _mm_setzero_si128();
  for (int i = 0; i < n; ++i) {
    const std::int32_t su = static_cast<std::int32_t>(uu), sv = static_cast<std::int32_t>(vv);
    const std::uint32_t iu = static_cast<std::uint32_t>(su >> 16),
                        iv = static_cast<std::uint32_t>(sv >> 16);
    if (iu < lastU && iv < lastV) {
      // An 8-byte load reads pixels iu and iu + 1 of row iv together; unpacked, lanes 0 to 3 hold
      // the left pixel and lanes 4 to 7 the right one.
      const __m128i r0 =
          _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[iv] + iu)), z);
      const __m128i r1 = _mm_unpacklo_epi8(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[iv + 1] + iu)), z);
      // left holds top-left in its low half and bottom-left in its high half; right the same for
      // the right-hand pixels.
      const __m128i left = _mm_unpacklo_epi64(r0, r1), right = _mm_unpackhi_epi64(r0, r1);
      const __m128i fu = _mm_set1_epi16(static_cast<short>(su & 0xFFFF));
      const __m128i fv = _mm_set1_epi16(static_cast<short>(sv & 0xFFFF));
      // One step interpolates both rows by fu: the low half is the top result, the high half the
      // bottom one. Lane differences stay within -255..255, which suits MulHiFraction.
      const __m128i tb = _mm_add_epi16(left, MulHiFraction(_mm_sub_epi16(right, left), fu));
      const __m128i res =
          _mm_add_epi16(tb, MulHiFraction(_mm_sub_epi16(_mm_srli_si128(tb, 8), tb), fv));
      // Packing to bytes and taking the low 32 bits gives the pixel in memory order A, R, G, B.
      const int px = _mm_cvtsi128_si32(_mm_packus_epi16(res, res));
      std::memcpy(static_cast<void*>(d + i), &px, 4);
    } else {
      // Positions near or beyond the edges go through the checked scalar sample.
      BilinearEdge(d[i], rows, ws, hs, su, sv);
    }
    uu += static_cast<std::uint32_t>(du);
    vv += static_cast<std::uint32_t>(dv);
  }
#else
  TransformBilinearRowScalar(d, n, rows, ws, hs, u, v, du, dv);
#endif
}

void DrawTransformedScalar(TRGBQuad* dst, int wd, int hd, const TRGBQuad* src, int ws, int hs,
                           std::int32_t x, std::int32_t y, double angle, bool smooth,
                           std::int32_t scale) {
  const double radians = angle * std::numbers::pi / 180;
  // cos and sin times scale, truncated towards zero, are the source step per destination pixel in
  // 16.16. scale = 65536 steps one source pixel, and 131072 steps two, halving the picture.
  const std::int64_t c = static_cast<std::int64_t>(std::trunc(std::cos(radians) * scale));
  const std::int64_t s = static_cast<std::int64_t>(std::trunc(std::sin(radians) * scale));
  // Half the size difference in 16.16: ws = 200, wd = 100 give 50 pixels, so equal centres line up
  // when the sizes differ.
  const std::int64_t ox = std::int64_t{ws - wd} * 65536 / 2;
  const std::int64_t oy = std::int64_t{hs - hd} * 65536 / 2;
  for (int py = 0; py < hd; ++py) {
    for (int px = 0; px < wd; ++px) {
      const std::int64_t dx = std::int64_t{px} - x, dy = std::int64_t{py} - y;
      // Destination (x, y) maps to source (x, y) plus the centring offset, and other pixels turn
      // about it. At angle 0 and scale 65536, u = ox + px × 65536, a plain centred copy.
      const std::int64_t u = ox + std::int64_t{x} * 65536 + dx * c - dy * s;
      const std::int64_t v = oy + std::int64_t{y} * 65536 + dx * s + dy * c;
      const std::int64_t iu = u >> 16, iv = v >> 16;
      TRGBQuad& d = dst[std::size_t(py) * wd + px];
      // Nearest sampling: outside pixels only get alpha 0, and their colour bytes stay as they
      // were.
      if (!smooth) {
        if (iu >= 0 && iu < ws && iv >= 0 && iv < hs)
          d = src[iv * ws + iu];
        else
          d.A = 0;
        continue;
      }
      // iu = -1 or iv = -1 is kept because its neighbour at 0 still lies inside; anything farther
      // out is cleared to alpha 0.
      if (iu < -1 || iv < -1 || iu >= ws || iv >= hs) {
        d.A = 0;
        continue;
      }
      const int fu = static_cast<int>(u & 0xFFFF), fv = static_cast<int>(v & 0xFFFF);
      const TRGBQuad own = d;
      auto at = [&](std::int64_t sx, std::int64_t sy) -> TRGBQuad {
        return (sx >= 0 && sx < ws && sy >= 0 && sy < hs) ? src[sy * ws + sx] : own;
      };
      const TRGBQuad p[4] = {at(iu, iv), at(iu + 1, iv), at(iu, iv + 1), at(iu + 1, iv + 1)};
      // The pointer to member selects the channel, so one lambda serves A, R, G and B; the
      // initializer order matches TRGBQuad's fields.
      auto channel = [&](std::uint8_t TRGBQuad::*ch) -> std::uint8_t {
        const int top = p[0].*ch + ((fu * (p[1].*ch - p[0].*ch)) >> 16);
        const int bottom = p[2].*ch + ((fu * (p[3].*ch - p[2].*ch)) >> 16);
        return static_cast<std::uint8_t>(top + ((fv * (bottom - top)) >> 16));
      };
      d = TRGBQuad{channel(&TRGBQuad::A), channel(&TRGBQuad::R), channel(&TRGBQuad::G),
                   channel(&TRGBQuad::B)};
    }
  }
}

bool EnableAvx2(bool on) {
#if VC_ROWS_AVX2
  // Avx2On first asks the processor if that has not happened yet, so the answer is the real
  // previous state.
  const bool was = Avx2On();
  // Switching on still needs processor support; switching off makes every function skip its AVX2
  // stage.
  gAvx2 = on && ProcessorHasAvx2();
  return was;
#else
  (void)on;
  // Without AVX2 compiled in, the answer is always false and nothing changes.
  return false;
#endif
}

}  // namespace vc::surface_rows
