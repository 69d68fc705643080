#include "engine/EngineSurface.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/EngineSurfaceRows.h"

namespace vc {

namespace {

namespace rows = surface_rows;

// The matching parts of a source and a destination rectangle after clipping to both surfaces.
struct TClippedCopy {
  int sx, sy, dx, dy, w, h;
};

// Both rectangles take the smaller extent, so that clipping either side trims the other by the
// same amount; 64-bit arithmetic keeps extreme rectangles from overflowing.
[[gnu::always_inline]] inline bool ClipCopy(std::int64_t ws, std::int64_t hs, std::int64_t wd,
                                            std::int64_t hd, const TRect& sr, const TRect& dr,
                                            TClippedCopy& out) {
  std::int64_t sl = sr.Left, st = sr.Top, dl = dr.Left, dt = dr.Top;
  std::int64_t w = std::min(std::int64_t{dr.Right} - dl, std::int64_t{sr.Right} - sl);
  std::int64_t h = std::min(std::int64_t{dr.Bottom} - dt, std::int64_t{sr.Bottom} - st);
  if (w <= 0 || h <= 0) return false;
  const std::int64_t skipX = std::max({std::int64_t{0}, -sl, -dl});
  const std::int64_t skipY = std::max({std::int64_t{0}, -st, -dt});
  sl += skipX, dl += skipX, w -= skipX;
  st += skipY, dt += skipY, h -= skipY;
  w = std::min({w, wd - dl, ws - sl});
  h = std::min({h, hd - dt, hs - st});
  if (w <= 0 || h <= 0) return false;
  out = TClippedCopy{int(sl), int(st), int(dl), int(dt), int(w), int(h)};
  return true;
}

// Narrows a clipped copy to the clip rectangle, source and destination alike; false when
// nothing of it is left.
bool NarrowToClip(const TRect& clip, TClippedCopy& c) {
  const int skipX = std::max(0, clip.Left - c.dx), skipY = std::max(0, clip.Top - c.dy);
  c.sx += skipX, c.dx += skipX, c.w -= skipX;
  c.sy += skipY, c.dy += skipY, c.h -= skipY;
  c.w = std::min(c.w, clip.Right - c.dx);
  c.h = std::min(c.h, clip.Bottom - c.dy);
  return c.w > 0 && c.h > 0;
}

// Source rows of a clipped copy. Drawing a surface onto itself reads from a copy of the
// rectangle, so that overlapping parts are not read after they were written. Rows that lie at
// the source's width from each other (any single pixel buffer) are reached by stride; other
// sources are asked row by row.
class TSourceRows {
 public:
  [[gnu::always_inline]] TSourceRows(ISurface* source, std::ptrdiff_t width, const ISurface* self,
                                     const TClippedCopy& c)
      : Clip(c) {
    if (source == self) {
      Copy.resize(std::size_t(c.w) * c.h);
      for (int j = 0; j < c.h; ++j)
        std::memcpy(static_cast<void*>(&Copy[std::size_t(j) * c.w]),
                    source->ReadScanLine(c.sy + j) + c.sx, std::size_t(c.w) * sizeof(TRGBQuad));
      First = Copy.data();
      Stride = c.w;
      return;
    }
    Source = source;
    const TRGBQuad* first = source->ReadScanLine(c.sy);
    const TRGBQuad* last = c.h > 1 ? source->ReadScanLine(c.sy + c.h - 1) : first;
    if (first && last &&
        reinterpret_cast<std::uintptr_t>(last) - reinterpret_cast<std::uintptr_t>(first) ==
            std::uintptr_t((c.h - 1) * width) * sizeof(TRGBQuad)) {
      First = first + c.sx;
      Stride = width;
    }
  }
  // Row j of the rectangle, or null when the source has no such row.
  const TRGBQuad* Row(int j) const {
    if (First) return First + std::ptrdiff_t(j) * Stride;
    const TRGBQuad* line = Source->ReadScanLine(Clip.sy + j);
    return line ? line + Clip.sx : nullptr;
  }
  // The whole rectangle when its rows follow each other without gaps, else null.
  const TRGBQuad* Block() const { return Stride == Clip.w ? First : nullptr; }

 private:
  TClippedCopy Clip;
  const TRGBQuad* First = nullptr;
  std::ptrdiff_t Stride = 0;
  ISurface* Source = nullptr;
  std::vector<TRGBQuad> Copy;
};

// Hands the rows of a clipped copy to run(dest, source, count); when both sides are gapless
// blocks, as in copies of whole surfaces, the block is one run.
template <class Run>
void ForEachRun(TRGBQuad* pixels, int width, const TClippedCopy& c, const TSourceRows& src,
                Run&& run) {
  TRGBQuad* d = pixels + std::size_t(c.dy) * width + c.dx;
  if (width == c.w && src.Block()) {
    run(d, src.Block(), c.w * c.h);
    return;
  }
  for (int j = 0; j < c.h; ++j, d += width)
    if (const TRGBQuad* s = src.Row(j)) run(d, s, c.w);
}

using i128 = __int128;

i128 FloorDiv(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}
i128 CeilDiv(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && ((a < 0) == (b < 0))) ++q;
  return q;
}

// Narrows [lo, hi] to the x for which low <= start + x * step <= high.
void NarrowRun(i128 start, i128 step, i128 low, i128 high, i128& lo, i128& hi) {
  if (step == 0) {
    if (start < low || start > high) hi = lo - 1;
    return;
  }
  if (step > 0) {
    lo = std::max(lo, CeilDiv(low - start, step));
    hi = std::min(hi, FloorDiv(high - start, step));
  } else {
    lo = std::max(lo, CeilDiv(high - start, step));
    hi = std::min(hi, FloorDiv(low - start, step));
  }
}

}  // namespace

std::uint64_t NewContentStamp() noexcept {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TSurface::FreeDeleter::operator()(TRGBQuad* p) const noexcept {
  std::free(p);
}

void TSurface::SetSize(std::int32_t width, std::int32_t height) {
  Allocate(width, height, true);
}

void TSurface::SetSizeForOverwrite(std::int32_t width, std::int32_t height) {
  Allocate(width, height, false);
}

void TSurface::Allocate(std::int32_t width, std::int32_t height, bool zeroed) {
  if (width < 0 || height < 0 || width >= MaxSide || height >= MaxSide) return;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(TRGBQuad)) return;
  Stamp = NewContentStamp();
  Pixels.reset();
  Width = 0;
  Height = 0;
  if (count == 0) return;
  // calloc hands out zeroed pages without touching them.
  Pixels.reset(static_cast<TRGBQuad*>(zeroed ? std::calloc(count, sizeof(TRGBQuad))
                                             : std::malloc(count * sizeof(TRGBQuad))));
  if (!Pixels) return;
  Width = width;
  Height = height;
}

PPixelLine TSurface::GetScanLine(std::int32_t y) {
  if (!Pixels || y < 0 || y >= Height) return nullptr;
  Stamp = NewContentStamp();
  return Pixels.get() + std::size_t(y) * Width;
}

const TRGBQuad* TSurface::ReadScanLine(std::int32_t y) const {
  if (!Pixels || y < 0 || y >= Height) return nullptr;
  return Pixels.get() + std::size_t(y) * Width;
}

void TSurface::SetClip(const TRect& clip) {
  Clip = clip;
  Clipped = true;
}

void TSurface::SetUseAlphaChannel(bool value) {
  if (value == UseAlphaChannel) return;
  UseAlphaChannel = value;
  Stamp = NewContentStamp();
}

TRGBQuad TSurface::GetPixel(std::int32_t x, std::int32_t y) const {
  if (!Pixels || x < 0 || y < 0 || x >= Width || y >= Height) return TRGBQuad{};
  return Pixels.get()[std::size_t(y) * Width + x];
}

void TSurface::SetPixel(std::int32_t x, std::int32_t y, TRGBQuad colour) {
  if (!Pixels || x < 0 || y < 0 || x >= Width || y >= Height) return;
  if (Clipped && (x < Clip.Left || y < Clip.Top || x >= Clip.Right || y >= Clip.Bottom)) return;
  Pixels.get()[std::size_t(y) * Width + x] = colour;
  Stamp = NewContentStamp();
}

bool TSurface::Draw(ISurface* source, const TRect& sourceRect, const TRect& destRect,
                    std::uint8_t level) {
  if (!Pixels || !source) return false;
  TClippedCopy c;
  const int ws = source->GetWidth();
  if (!ClipCopy(ws, source->GetHeight(), Width, Height, sourceRect, destRect, c)) return false;
  if (Clipped && !NarrowToClip(Clip, c)) return true;
  const TSourceRows src(source, ws, this, c);
  Stamp = NewContentStamp();
  TRGBQuad* const pixels = Pixels.get();
  if (!source->GetUseAlphaChannel()) {
    if (level == 255)
      ForEachRun(pixels, Width, c, src, [](TRGBQuad* d, const TRGBQuad* s, int n) {
        std::memcpy(static_cast<void*>(d), s, std::size_t(n) * sizeof(TRGBQuad));
      });
    else
      ForEachRun(pixels, Width, c, src, [level](TRGBQuad* d, const TRGBQuad* s, int n) {
        rows::Translucent(d, s, n, level);
      });
  } else if (level == 255) {
    ForEachRun(pixels, Width, c, src, rows::Blend);
  } else {
    ForEachRun(pixels, Width, c, src, [level](TRGBQuad* d, const TRGBQuad* s, int n) {
      rows::BlendLevel(d, s, n, level);
    });
  }
  return true;
}

bool TSurface::FillColor(TRGBQuad colour, ISurface* mask, const TRect& maskRect,
                         const TRect& destRect, std::uint8_t level) {
  if (!Pixels) return false;
  // A true division here, unlike the shifts of the copies.
  const auto a = static_cast<std::uint8_t>(level * colour.A / 255);
  if (mask && mask->GetUseAlphaChannel()) {
    TClippedCopy c;
    const int ws = mask->GetWidth();
    if (!ClipCopy(ws, mask->GetHeight(), Width, Height, maskRect, destRect, c)) return false;
    if (a == 0) return true;  // every pixel stays as it is
    if (Clipped && !NarrowToClip(Clip, c)) return true;
    const TSourceRows src(mask, ws, this, c);
    Stamp = NewContentStamp();
    if (a == 255)
      ForEachRun(Pixels.get(), Width, c, src, [colour](TRGBQuad* d, const TRGBQuad* m, int n) {
        rows::MaskFillOpaque(d, m, n, colour);
      });
    else
      ForEachRun(Pixels.get(), Width, c, src, [colour, a](TRGBQuad* d, const TRGBQuad* m, int n) {
        rows::MaskFill(d, m, n, colour, a);
      });
    return true;
  }
  // Without a mask the right and bottom edges belong to the rectangle.
  int x0 = std::max(destRect.Left, 0), x1 = std::min(destRect.Right, Width - 1);
  int y0 = std::max(destRect.Top, 0), y1 = std::min(destRect.Bottom, Height - 1);
  if (x0 > x1 || y0 > y1) return false;
  if (Clipped) {
    x0 = std::max(x0, Clip.Left), x1 = std::min(x1, Clip.Right - 1);
    y0 = std::max(y0, Clip.Top), y1 = std::min(y1, Clip.Bottom - 1);
    if (x0 > x1 || y0 > y1) return true;
  }
  Stamp = NewContentStamp();
  // Full-width rows are one run.
  const bool block = x0 == 0 && x1 == Width - 1;
  const int n = block ? Width * (y1 - y0 + 1) : x1 - x0 + 1;
  for (int y = y0; y <= (block ? y0 : y1); ++y) {
    TRGBQuad* d = Pixels.get() + std::size_t(y) * Width + x0;
    if (a == 255)
      rows::Fill(d, n, colour);
    else
      rows::FillBlend(d, n, colour, a);
  }
  return true;
}

bool TSurface::DrawTransformed(ISurface* source, std::int32_t x, std::int32_t y, double angle,
                               std::uint8_t smooth, std::int32_t scale) {
  if (!Pixels || !source) return false;
  const int ws = source->GetWidth(), hs = source->GetHeight();
  // Row table of the source; a copy when the source is this surface, which is rewritten.
  std::vector<TRGBQuad> copy;
  std::vector<const TRGBQuad*> lines(std::size_t(std::max(hs, 0)));
  if (source == static_cast<ISurface*>(this)) {
    copy.assign(Pixels.get(), Pixels.get() + std::size_t(Width) * Height);
    for (int j = 0; j < hs; ++j) lines[j] = copy.data() + std::size_t(j) * ws;
  } else {
    for (int j = 0; j < hs; ++j) {
      lines[j] = source->ReadScanLine(j);
      if (!lines[j]) return false;
    }
  }

  Stamp = NewContentStamp();
  const double radians = angle * std::numbers::pi / 180;
  const auto c = static_cast<std::int64_t>(std::trunc(std::cos(radians) * scale));
  const auto s = static_cast<std::int64_t>(std::trunc(std::sin(radians) * scale));
  const i128 ox = i128(ws - Width) * 65536 / 2, oy = i128(hs - Height) * 65536 / 2;
  // Positions that sample the source: whole pixels for the nearest one, and one pixel more
  // above and to the left for the filter, whose missing neighbours take the destination's.
  const i128 lowest = smooth ? -65536 : 0;
  const i128 highU = i128(ws) * 65536 - 1, highV = i128(hs) * 65536 - 1;

  // The rows and columns rewritten: the whole surface, or what the clip leaves of it.
  const int left = Clipped ? std::max(Clip.Left, 0) : 0;
  const int right = Clipped ? std::min(Clip.Right, Width) : Width;
  const int top = Clipped ? std::max(Clip.Top, 0) : 0;
  const int bottom = Clipped ? std::min(Clip.Bottom, Height) : Height;
  for (int py = top; py < bottom; ++py) {
    TRGBQuad* d = Pixels.get() + std::size_t(py) * Width;
    // Positions along the row: u = u0 + px c, v = v0 + px s (exact, so no wrap-around).
    const i128 dy = i128(py) - y;
    const i128 u0 = ox + i128(x) * 65536 - dy * s - i128(x) * c;
    const i128 v0 = oy + i128(y) * 65536 + dy * c - i128(x) * s;
    i128 lo = left, hi = right - 1;
    NarrowRun(u0, c, lowest, highU, lo, hi);
    NarrowRun(v0, s, lowest, highV, lo, hi);
    if (lo > hi) {
      for (int px = left; px < right; ++px) d[px].A = 0;
      continue;
    }
    const int first = int(lo), last = int(hi), n = last - first + 1;
    for (int px = left; px < first; ++px) d[px].A = 0;
    for (int px = last + 1; px < right; ++px) d[px].A = 0;
    // Inside the run every position fits 32 bits (sides stay below 32768); a single-pixel run
    // needs no step, which could be the one value that does not fit.
    const auto u = static_cast<std::int32_t>(u0 + i128(first) * c);
    const auto v = static_cast<std::int32_t>(v0 + i128(first) * s);
    const auto du = n > 1 ? static_cast<std::int32_t>(c) : 0;
    const auto dv = n > 1 ? static_cast<std::int32_t>(s) : 0;
    if (smooth)
      rows::TransformBilinearRow(d + first, n, lines.data(), ws, hs, u, v, du, dv);
    else
      rows::TransformNearestRow(d + first, n, lines.data(), u, v, du, dv);
  }
  return true;
}

}  // namespace vc
