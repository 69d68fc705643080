// Drawing helpers for artgen: a floating-point canvas with premultiplied colour, shapes given as
// signed distance functions (negative inside, in pixels) painted with one pixel of anti-aliasing,
// and soft masks for shadows and glows. Everything is deterministic: no clock, no random source.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/EngineSurface.h"

namespace vc::art {

constexpr float kPi = 3.14159265358979f;

// Straight (not premultiplied) colour, channels 0..1.
struct RGBA {
  float r = 0, g = 0, b = 0, a = 0;
};

constexpr RGBA Hex(std::uint32_t rgb, float a = 1.0f) {
  return RGBA{float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f,
              float(rgb & 255) / 255.0f, a};
}

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline RGBA Mix(RGBA x, RGBA y, float t) {
  return RGBA{Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t)};
}
inline RGBA WithAlpha(RGBA c, float a) {
  c.a = a;
  return c;
}
inline RGBA Lighter(RGBA c, float t) {
  return Mix(c, RGBA{1, 1, 1, c.a}, t);
}
inline RGBA Darker(RGBA c, float t) {
  return Mix(c, RGBA{0, 0, 0, c.a}, t);
}
// Grey of the same lightness, for disabled looks.
inline RGBA Grey(RGBA c) {
  float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return RGBA{l, l, l, c.a};
}

// Colour at t along evenly spaced stops.
inline RGBA Ramp(std::initializer_list<RGBA> stops, float t) {
  const RGBA* s = stops.begin();
  int n = int(stops.size());
  if (n == 1) return s[0];
  t = Clamp01(t) * float(n - 1);
  int i = std::min(int(t), n - 2);
  return Mix(s[i], s[i + 1], t - float(i));
}

// Coverage of a pixel whose centre lies at signed distance d from an edge.
inline float Coverage(float d) {
  return Clamp01(0.5f - d);
}

// ---- Signed distances ----

inline float Length(float x, float y) {
  return std::sqrt(x * x + y * y);
}
inline float SdCircle(float x, float y, float cx, float cy, float r) {
  return Length(x - cx, y - cy) - r;
}
// Axis-aligned rectangle (x0, y0)-(x1, y1) with corner radius r.
inline float SdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  float qx = std::fabs(x - (x0 + hx)) - hx + r, qy = std::fabs(y - (y0 + hy)) - hy + r;
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Distance to the segment a-b (a stroke of half width w is SdSegment - w).
inline float SdSegment(float x, float y, float ax, float ay, float bx, float by) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float h = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
  return Length(px - dx * h, py - dy * h);
}
// Ellipse, rotated by angle radians; close to exact for moderate eccentricity.
inline float SdEllipse(float x, float y, float cx, float cy, float rx, float ry, float angle = 0) {
  float c = std::cos(angle), s = std::sin(angle);
  float px = (x - cx) * c + (y - cy) * s, py = -(x - cx) * s + (y - cy) * c;
  float k0 = Length(px / rx, py / ry);
  float k1 = Length(px / (rx * rx), py / (ry * ry));
  return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
}
// Closed polygon, points as x0, y0, x1, y1, ...
inline float SdPolygon(float x, float y, const std::vector<float>& p) {
  size_t n = p.size() / 2;
  float d = 1e30f, sign = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    float ax = p[2 * j], ay = p[2 * j + 1], bx = p[2 * i], by = p[2 * i + 1];
    d = std::min(d, SdSegment(x, y, ax, ay, bx, by));
    bool c1 = y >= by, c2 = y<ay, c3 = (ax - bx) * (y - by)>(ay - by) * (x - bx);
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * d;
}
// Union that melts two shapes together over a width k.
inline float SmoothUnion(float a, float b, float k) {
  float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return Lerp(b, a, h) - k * h * (1 - h);
}

// Pixel bounds, right and bottom exclusive.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline Box Around(float cx, float cy, float r) {
  return Box{int(std::floor(cx - r)) - 1, int(std::floor(cy - r)) - 1, int(std::ceil(cx + r)) + 2,
             int(std::ceil(cy + r)) + 2};
}

// A single-channel field of coverage, for shadows, glows and glyphs.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> v;
  Mask(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.0f) {}
  float& At(int x, int y) { return v[size_t(y) * w + x]; }
  float Get(int x, int y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[size_t(y) * w + x];
  }

  template <class Sdf>
  void Fill(Sdf sdf, float dx = 0, float dy = 0) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        At(x, y) = std::max(At(x, y), Coverage(sdf(float(x) + 0.5f - dx, float(y) + 0.5f - dy)));
  }

  // Three box passes each way: close to a Gaussian of deviation about r.
  void Blur(int r) {
    if (r <= 0) return;
    std::vector<float> line(size_t(std::max(w, h)));
    const float norm = 1.0f / float(2 * r + 1);
    auto pass = [&](int count, int len, auto at) {
      for (int i = 0; i < count; ++i)
        for (int rep = 0; rep < 3; ++rep) {
          float sum = 0;
          for (int k = 0; k < r && k < len; ++k) sum += at(i, k);
          for (int k = 0; k < len; ++k) {
            if (k + r < len) sum += at(i, k + r);
            line[size_t(k)] = sum * norm;
            if (k - r >= 0) sum -= at(i, k - r);
          }
          for (int k = 0; k < len; ++k) at(i, k) = line[size_t(k)];
        }
    };
    pass(h, w, [&](int y, int x) -> float& { return At(x, y); });
    pass(w, h, [&](int x, int y) -> float& { return At(x, y); });
  }

  // Grows the shape by r pixels (maximum over a disc), keeping the soft edge.
  void Dilate(int r) {
    Mask src = *this;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float m = 0;
        for (int j = -r; j <= r; ++j)
          for (int i = -r; i <= r; ++i) {
            float edge = Clamp01(float(r) + 0.5f - Length(float(i), float(j)));
            if (edge > 0) m = std::max(m, src.Get(x + i, y + j) * edge);
          }
        At(x, y) = m;
      }
  }
};

class Canvas {
 public:
  Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0.0f) {}
  int Width() const { return w_; }
  int Height() const { return h_; }

  // Source-over of colour c at coverage cov.
  void Over(int x, int y, RGBA c, float cov) {
    float a = c.a * cov;
    if (a <= 0 || x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }

  // Colour col(x, y) through the shape sdf, inside box.
  template <class Sdf, class Col>
  void Paint(Box b, Sdf sdf, Col col, float opacity = 1.0f) {
    Clip(b);
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        float cov = Coverage(sdf(fx, fy)) * opacity;
        if (cov > 0) Over(x, y, col(fx, fy), cov);
      }
  }
  template <class Sdf>
  void Paint(Box b, Sdf sdf, RGBA c, float opacity = 1.0f) {
    Paint(
        b, sdf, [c](float, float) { return c; }, opacity);
  }
  template <class Col>
  void PaintAll(Col col) {
    Paint(
        Box{0, 0, w_, h_}, [](float, float) { return -1.0f; }, col);
  }

  // Colour col(x, y) through a mask whose (0, 0) lies at canvas (dx, dy).
  template <class Col>
  void PaintMask(const Mask& m, Col col, int dx = 0, int dy = 0, float opacity = 1.0f) {
    for (int y = std::max(0, dy); y < std::min(h_, dy + m.h); ++y)
      for (int x = std::max(0, dx); x < std::min(w_, dx + m.w); ++x) {
        float cov = m.v[size_t(y - dy) * m.w + (x - dx)] * opacity;
        if (cov > 0) Over(x, y, col(float(x) + 0.5f, float(y) + 0.5f), cov);
      }
  }
  void PaintMask(const Mask& m, RGBA c, int dx = 0, int dy = 0, float opacity = 1.0f) {
    PaintMask(
        m, [c](float, float) { return c; }, dx, dy, opacity);
  }

  // Soft shadow of a shape: its coverage moved by (ox, oy) and blurred by r.
  template <class Sdf>
  void Shadow(Sdf sdf, float ox, float oy, int r, RGBA c) {
    Mask m(w_, h_);
    m.Fill(sdf, ox, oy);
    m.Blur(r);
    PaintMask(m, c);
  }

  // Rounded to 8-bit A, R, G, B, not premultiplied; the alpha flag stays off, so copies of it
  // are plain copies.
  Ref<TSurface> ToSurface() const {
    Ref<TSurface> s = Create<TSurface>();
    s->SetSize(w_, h_);
    for (int y = 0; y < h_; ++y) {
      TRGBQuad* row = s->GetScanLine(y);
      for (int x = 0; x < w_; ++x) {
        const float* p = &px_[(size_t(y) * w_ + x) * 4];
        float a = Clamp01(p[3]);
        auto byte = [](float v) { return std::uint8_t(std::lround(Clamp01(v) * 255.0f)); };
        TRGBQuad q;
        q.A = byte(a);
        if (q.A != 0) {
          q.R = byte(p[0] / a);
          q.G = byte(p[1] / a);
          q.B = byte(p[2] / a);
        }
        row[x] = q;
      }
    }
    return s;
  }

 private:
  void Clip(Box& b) const {
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, w_);
    b.y1 = std::min(b.y1, h_);
  }

  int w_, h_;
  std::vector<float> px_;  // premultiplied r, g, b, a
};

}  // namespace vc::art
