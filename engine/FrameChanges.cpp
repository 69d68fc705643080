#include "engine/FrameChanges.h"

#include <algorithm>
#include <cstring>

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

}  // namespace vc
