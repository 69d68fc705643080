#include "platform/PlatformOverlay.h"

#include <algorithm>
#include <cstring>

namespace vc {
namespace {

constexpr int kGlyphW = 5, kGlyphH = 7, kScale = 2;

// Rows of 5 bits, most significant bit leftmost.
const uint8_t* Glyph(char c) {
  static const uint8_t digits[10][kGlyphH] = {
      {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},  {14, 17, 1, 2, 4, 8, 31},
      {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2}, {31, 16, 30, 1, 1, 17, 14},
      {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},   {14, 17, 17, 14, 17, 17, 14},
      {14, 17, 17, 15, 1, 2, 12}};
  static const uint8_t f[kGlyphH] = {31, 16, 16, 30, 16, 16, 16};
  static const uint8_t p[kGlyphH] = {30, 17, 17, 30, 16, 16, 16};
  static const uint8_t s[kGlyphH] = {15, 16, 16, 14, 1, 1, 30};
  static const uint8_t colon[kGlyphH] = {0, 12, 12, 0, 12, 12, 0};
  static const uint8_t dot[kGlyphH] = {0, 0, 0, 0, 0, 12, 12};
  if (c >= '0' && c <= '9') return digits[c - '0'];
  switch (c) {
    case 'F':
      return f;
    case 'P':
      return p;
    case 'S':
      return s;
    case ':':
      return colon;
    case '.':
      return dot;
    default:
      return nullptr;
  }
}

void DrawText(uint8_t* pixels, int width, int height, const std::string& text, int left, int top,
              uint8_t grey) {
  int x0 = left;
  for (char c : text) {
    if (const uint8_t* rows = Glyph(c)) {
      for (int gy = 0; gy < kGlyphH * kScale; ++gy) {
        int y = top + gy;
        if (y < 0 || y >= height) continue;
        uint8_t bits = rows[gy / kScale];
        for (int gx = 0; gx < kGlyphW * kScale; ++gx) {
          int x = x0 + gx;
          if (x < 0 || x >= width || !(bits & (0x10 >> (gx / kScale)))) continue;
          uint8_t* px = pixels + (size_t(y) * width + x) * 4;
          px[0] = 255;
          px[1] = px[2] = px[3] = grey;
        }
      }
    }
    x0 += (kGlyphW + 1) * kScale;
  }
}

// Top left corner of the text: on the bottom edge, between the level's clock and chameleon at
// the lower left and its menu button at the lower right, where the game shows no controls and
// no marks of its own (the level's plate is top left, the score top right).
void TextOrigin(int width, int height, int& left, int& top) {
  left = width * 55 / 100;
  top = height - kGlyphH * kScale - 4;
}

}  // namespace

void DrawOverlayText(uint8_t* pixels, int width, int height, const std::string& text) {
  if (!pixels || width <= 0 || height <= 0 || text.empty()) return;
  int left, top;
  TextOrigin(width, height, left, top);
  DrawText(pixels, width, height, text, left + 1, top + 1, 128);
  DrawText(pixels, width, height, text, left, top, 255);
}

TPresentRect OverlayTextRect(int width, int height, const std::string& text) {
  if (width <= 0 || height <= 0 || text.empty()) return {};
  int left, top;
  TextOrigin(width, height, left, top);
  // The text's cells and the shadow one pixel right of and below them.
  const int x0 = std::max(0, left), y0 = std::max(0, top);
  const int x1 = std::min(width, left + int(text.size()) * (kGlyphW + 1) * kScale + 1);
  const int y1 = std::min(height, top + kGlyphH * kScale + 1);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vc
