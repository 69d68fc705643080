#include "engine/FrameChanges.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vc {
namespace {

// The first and last differing pixel of a row whose bytes differ.
void RowExtent(const uint8_t* a, const uint8_t* b, int width, int& left, int& right) {
  int l = 0, r = width - 1;
  while (l < r && std::memcmp(a + size_t(l) * 4, b + size_t(l) * 4, 4) == 0) ++l;
  while (r > l && std::memcmp(a + size_t(r) * 4, b + size_t(r) * 4, 4) == 0) --r;
  left = l;
  right = r;
}

int64_t Area(const TPresentRect& r) {
  return int64_t(r.W) * r.H;
}

}  // namespace

std::vector<TPresentRect> ChangedRects(const uint8_t* before, const uint8_t* after, int width,
                                       int height) {
  std::vector<TPresentRect> rects;
  if (!before || !after || width <= 0 || height <= 0) return rects;
  const size_t stride = size_t(width) * 4;
  int64_t area = 0;
  for (int top = 0; top < height; top += kChangeBandRows) {
    const int bottom = std::min(height, top + kChangeBandRows);
    int minX = width, maxX = -1, minY = -1, maxY = -1;
    for (int y = top; y < bottom; ++y) {
      const uint8_t* a = before + size_t(y) * stride;
      const uint8_t* b = after + size_t(y) * stride;
      if (std::memcmp(a, b, stride) == 0) continue;
      int left, right;
      RowExtent(a, b, width, left, right);
      minX = std::min(minX, left);
      maxX = std::max(maxX, right);
      if (minY < 0) minY = y;
      maxY = y;
    }
    if (maxX < 0) continue;
    TPresentRect band{minX, minY, maxX - minX + 1, maxY - minY + 1};
    // A band that goes on from the one above joins it when that costs few pixels more than the
    // two apart: fewer, larger rectangles are cheaper to send.
    if (!rects.empty() && rects.back().Y + rects.back().H == band.Y) {
      TPresentRect& last = rects.back();
      const int x0 = std::min(last.X, band.X), x1 = std::max(last.X + last.W, band.X + band.W);
      TPresentRect joined{x0, last.Y, x1 - x0, last.H + band.H};
      if (Area(joined) * 4 <= (Area(last) + Area(band)) * 5) {
        area += Area(joined) - Area(last);
        last = joined;
        continue;
      }
    }
    area += Area(band);
    rects.push_back(band);
  }
  if (area * 2 > int64_t(width) * height) return {TPresentRect{0, 0, width, height}};
  return rects;
}

void CopyRects(const uint8_t* from, uint8_t* to, int width,
               const std::vector<TPresentRect>& rects) {
  const size_t stride = size_t(width) * 4;
  for (const TPresentRect& r : rects)
    for (int y = r.Y; y < r.Y + r.H; ++y) {
      const size_t at = size_t(y) * stride + size_t(r.X) * 4;
      std::memcpy(to + at, from + at, size_t(r.W) * 4);
    }
}

// ---- the draw recorder ----

namespace {

TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}

int64_t Area(const TRect& r) {
  return IsEmpty(r) ? 0 : int64_t(r.Right - r.Left) * (r.Bottom - r.Top);
}

TRect Union(const TRect& a, const TRect& b) {
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

bool Touch(const TRect& a, const TRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The part of the picture a copy of the smaller of the two rectangles placed at `dest` may
// touch; clipping to either surface only trims it.
TRect CopyBounds(const TRect& source, const TRect& dest) {
  const int64_t w = std::min(int64_t(dest.Right) - dest.Left, int64_t(source.Right) - source.Left);
  const int64_t h = std::min(int64_t(dest.Bottom) - dest.Top, int64_t(source.Bottom) - source.Top);
  if (w <= 0 || h <= 0) return TRect{};
  return TRect{dest.Left, dest.Top, int32_t(std::min<int64_t>(dest.Left + w, INT32_MAX)),
               int32_t(std::min<int64_t>(dest.Top + h, INT32_MAX))};
}

// More rectangles than this are drawn as their union: each one walks the whole scene again.
constexpr size_t kMaxChangedAreas = 4;
// How far ahead a call looks for its partner in the other frame's list.
constexpr size_t kCallLookAhead = 32;

}  // namespace

void TDrawRecorder::Reset(std::int32_t width, std::int32_t height) {
  Width_ = width;
  Height_ = height;
  Known_ = true;
  Calls_.clear();
}

void TDrawRecorder::Begin(std::uint64_t kind, TRect bounds) {
  bounds = Intersect(bounds, TRect{0, 0, Width_, Height_});
  if (IsEmpty(bounds)) bounds = TRect{};
  Calls_.push_back(TDrawCall{0x9E3779B97F4A7C15ull, bounds});
  Mix(kind);
}

void TDrawRecorder::Mix(std::uint64_t value) {
  // One multiply-and-rotate round per word: a changed word changes the result.
  std::uint64_t& hash = Calls_.back().Hash;
  hash = std::rotl((hash ^ value) * 0xFF51AFD7ED558CCDull, 29);
}

void TDrawRecorder::Mix(const TRect& rect) {
  Mix(std::uint64_t(std::uint32_t(rect.Left)) << 32 | std::uint32_t(rect.Top));
  Mix(std::uint64_t(std::uint32_t(rect.Right)) << 32 | std::uint32_t(rect.Bottom));
}

void TDrawRecorder::MixSource(const ISurface* source) {
  if (!source) {
    Mix(0);
    return;
  }
  if (source == static_cast<const ISurface*>(this)) Known_ = false;
  Mix(source->GetContentStamp());
}

void TDrawRecorder::SetSize(std::int32_t, std::int32_t) {
  Known_ = false;
}

PPixelLine TDrawRecorder::GetScanLine(std::int32_t y) {
  return const_cast<PPixelLine>(ReadScanLine(y));
}

const TRGBQuad* TDrawRecorder::ReadScanLine(std::int32_t y) const {
  Known_ = false;
  if (y < 0 || y >= Height_ || Width_ <= 0) return nullptr;
  Scratch_.assign(std::size_t(Width_), TRGBQuad{});
  return Scratch_.data();
}

std::uint64_t TDrawRecorder::GetContentStamp() const {
  // Drawn from, the recorder has no picture to give: the frame cannot be known.
  Known_ = false;
  return 0;
}

TRGBQuad TDrawRecorder::GetPixel(std::int32_t, std::int32_t) const {
  Known_ = false;
  return TRGBQuad{};
}

void TDrawRecorder::SetPixel(std::int32_t x, std::int32_t y, TRGBQuad colour) {
  Begin(1, TRect{x, y, int32_t(std::min<int64_t>(int64_t(x) + 1, INT32_MAX)),
                 int32_t(std::min<int64_t>(int64_t(y) + 1, INT32_MAX))});
  Mix(std::uint64_t(std::uint32_t(x)) << 32 | std::uint32_t(y));
  Mix(ARGBFromRGBQuad(colour));
}

void TDrawRecorder::SetUseAlphaChannel(bool) {
  Known_ = false;
}

bool TDrawRecorder::Draw(ISurface* source, const TRect& sourceRect, const TRect& destRect,
                         std::uint8_t level) {
  Begin(2, source ? CopyBounds(sourceRect, destRect) : TRect{});
  MixSource(source);
  Mix(sourceRect);
  Mix(destRect);
  Mix(level);
  return true;
}

bool TDrawRecorder::FillColor(TRGBQuad colour, ISurface* mask, const TRect& maskRect,
                              const TRect& destRect, std::uint8_t level) {
  // Through a mask the copy's extent; without one the rectangle with its right and bottom edges.
  const bool masked = mask && mask->GetUseAlphaChannel();
  Begin(3, masked ? CopyBounds(maskRect, destRect)
                  : TRect{destRect.Left, destRect.Top,
                          int32_t(std::min<int64_t>(int64_t(destRect.Right) + 1, INT32_MAX)),
                          int32_t(std::min<int64_t>(int64_t(destRect.Bottom) + 1, INT32_MAX))});
  MixSource(mask);
  Mix(maskRect);
  Mix(destRect);
  Mix(std::uint64_t(ARGBFromRGBQuad(colour)) << 8 | level);
  return true;
}

bool TDrawRecorder::DrawTransformed(ISurface* source, std::int32_t x, std::int32_t y, double angle,
                                    std::uint8_t smooth, std::int32_t scale) {
  // The whole picture is rewritten.
  Begin(4, TRect{0, 0, Width_, Height_});
  MixSource(source);
  Mix(std::uint64_t(std::uint32_t(x)) << 32 | std::uint32_t(y));
  Mix(std::bit_cast<std::uint64_t>(angle));
  Mix(std::uint64_t(smooth) << 32 | std::uint32_t(scale));
  return true;
}

std::vector<TRect> ChangedAreas(const std::vector<TDrawCall>& before,
                                const std::vector<TDrawCall>& after, int width, int height) {
  std::vector<TRect> areas;
  auto add = [&](const TRect& r) {
    if (IsEmpty(r)) return;
    TRect grown = r;
    // Rectangles that touch an area join it, and the grown area may then reach others.
    for (size_t i = 0; i < areas.size();) {
      if (Touch(areas[i], grown)) {
        grown = Union(areas[i], grown);
        areas.erase(areas.begin() + std::ptrdiff_t(i));
        i = 0;
      } else {
        ++i;
      }
    }
    areas.push_back(grown);
  };
  // The two lists walked together, pairing equal calls in order; a call that finds no partner
  // within a short look ahead is drawn again where it was or where it is. A call drawn or left
  // out in the middle of the list so shifts no other call out of its pair.
  size_t i = 0, j = 0;
  while (i < before.size() && j < after.size()) {
    if (before[i].Hash == after[j].Hash) {
      ++i, ++j;
      continue;
    }
    size_t inAfter = 0, inBefore = 0;  // how far ahead a partner is, 0 when none is near
    for (size_t k = 1; k <= kCallLookAhead && !inAfter && j + k < after.size(); ++k)
      if (after[j + k].Hash == before[i].Hash) inAfter = k;
    for (size_t k = 1; k <= kCallLookAhead && !inBefore && i + k < before.size(); ++k)
      if (before[i + k].Hash == after[j].Hash) inBefore = k;
    if (inAfter && (!inBefore || inAfter <= inBefore)) {
      for (size_t k = 0; k < inAfter; ++k) add(after[j + k].Bounds);
      j += inAfter;
    } else if (inBefore) {
      for (size_t k = 0; k < inBefore; ++k) add(before[i + k].Bounds);
      i += inBefore;
    } else {
      add(before[i++].Bounds);
      add(after[j++].Bounds);
    }
  }
  for (; i < before.size(); ++i) add(before[i].Bounds);
  for (; j < after.size(); ++j) add(after[j].Bounds);
  if (areas.empty()) return areas;
  int64_t covered = 0;
  for (const TRect& r : areas) covered += Area(r);
  const TRect whole{0, 0, width, height};
  if (areas.size() > kMaxChangedAreas) {
    TRect all = areas[0];
    for (const TRect& r : areas) all = Union(all, r);
    areas.assign(1, all);
    covered = Area(all);
  }
  if (covered * 2 > Area(whole)) areas.assign(1, whole);
  return areas;
}

}  // namespace vc
