// The board's web: where its holes sit, which holes its links join, how its pieces are named and
// where each piece's picture lies on the screen. The pictures (artgen) and the board's
// declaration are both made from this one description, so they line up exactly.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vc::web {

// The board on the 800 x 600 screen.
constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kBoardLeft = 100, kBoardTop = 0, kBoardWidth = 600, kBoardHeight = 600;
// The web's centre on the board.
constexpr float kCentreX = 300, kCentreY = 300;
constexpr int kSpokes = 8, kRings = 6;
constexpr float kRing1Radius = 62, kRingStep = 41;
// A ball, and so a hole widget, is a square of this side centred on its hole.
constexpr int kBallSize = 44;
// Pictures centred on a hole: the socket around a ball and the selected-hole ring.
constexpr int kSocketSize = 56;
constexpr int kSelectedSize = 64;
constexpr int kSelectedFrames = 8;
// The centre hole's picture, with the short threads towards ring 1.
constexpr int kHubSize = 84;

// The ball sheets ("img_Items" and its four companions) share one layout: a row of kBallFrames
// frames of kBallSize x kBallSize per look, the looks in the order of kBallLookCodes.
constexpr int kBallFrames = 12;
constexpr int kBallLooks = 10;
constexpr int kBallLookCodes[kBallLooks] = {0, 1, 2, 3, 4, 5, 6, 14, 15, 16};
// The anchor threads at the outer rim reach this far from the centre.
constexpr float kRimRadius = 297;

constexpr float kPi = 3.14159265358979f;

// Ring 0 is the centre hole; rings 1..kRings lie on circles.
inline float RingRadius(int ring) {
  return ring <= 0 ? 0.0f : kRing1Radius + kRingStep * float(ring - 1);
}
// Spoke 0 points up; the spokes follow clockwise on the screen (y grows downwards).
inline float SpokeAngle(int spoke) {
  return -kPi / 2 + 2 * kPi * float(spoke) / float(kSpokes);
}

struct Point {
  float x = 0, y = 0;
};

// Centre of a hole on the board; add kBoardLeft, kBoardTop for the screen.
inline Point HoleCentre(int ring, int spoke) {
  const float r = RingRadius(ring), a = SpokeAngle(spoke);
  return Point{kCentreX + r * std::cos(a), kCentreY + r * std::sin(a)};
}
inline Point HoleCentreOnScreen(int ring, int spoke) {
  Point p = HoleCentre(ring, spoke);
  return Point{p.x + float(kBoardLeft), p.y + float(kBoardTop)};
}
// Top-left corner of a hole widget (kBallSize square) on the board, in whole pixels.
inline int HoleLeft(int ring, int spoke) {
  return int(std::lround(HoleCentre(ring, spoke).x - float(kBallSize) / 2));
}
inline int HoleTop(int ring, int spoke) {
  return int(std::lround(HoleCentre(ring, spoke).y - float(kBallSize) / 2));
}

inline std::string HoleName(int ring, int spoke) {
  return "hole" + std::to_string(ring) + std::to_string(spoke);
}

// Every hole: the centre (0, 0) first, then ring by ring, spoke by spoke.
struct Hole {
  int ring = 0, spoke = 0;
};
inline std::vector<Hole> Holes() {
  std::vector<Hole> all{{0, 0}};
  for (int r = 1; r <= kRings; ++r)
    for (int a = 0; a < kSpokes; ++a) all.push_back({r, a});
  return all;
}

// A link between two neighbouring holes, first hole first. Ring links join neighbouring spokes of
// a ring, the lower spoke first, except between the last spoke and spoke 0, where spoke 0 comes
// first; spoke links join ring k to ring k + 1, the inner hole first. The centre hole has none.
struct Link {
  Hole a, b;
  bool ring = false;
  std::string Name() const { return HoleName(a.ring, a.spoke) + HoleName(b.ring, b.spoke); }
};
inline std::vector<Link> Links() {
  std::vector<Link> all;
  for (int r = 1; r <= kRings; ++r)
    for (int s = 0; s < kSpokes; ++s) {
      const int t = (s + 1) % kSpokes;
      all.push_back(Link{{r, std::min(s, t)}, {r, std::max(s, t)}, true});
    }
  for (int r = 1; r < kRings; ++r)
    for (int s = 0; s < kSpokes; ++s) all.push_back(Link{{r, s}, {r + 1, s}, false});
  return all;
}

// A ring link's thread sags a little towards the centre, as silk does. Point t (0..1) along the
// thread from hole a to hole b, on the board.
constexpr float kSag = 0.06f;
inline Point ThreadPoint(const Link& l, float t) {
  const Point p = HoleCentre(l.a.ring, l.a.spoke), q = HoleCentre(l.b.ring, l.b.spoke);
  Point m{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
  if (!l.ring) return m;
  const float chord = std::hypot(q.x - p.x, q.y - p.y);
  const float mx = (p.x + q.x) / 2 - kCentreX, my = (p.y + q.y) / 2 - kCentreY;
  const float ml = std::hypot(mx, my);
  const float sag = kSag * chord * 4 * t * (1 - t);
  return Point{m.x - mx / ml * sag, m.y - my / ml * sag};
}

// A picture's place and size on the screen, in whole pixels.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};
constexpr float kThreadMargin = 5;  // room for the thread's width and its shadow

inline Rect BoundsOnScreen(float x0, float y0, float x1, float y1, float margin) {
  const int l = int(std::floor(x0 - margin)), t = int(std::floor(y0 - margin));
  const int r = int(std::ceil(x1 + margin)), b = int(std::ceil(y1 + margin));
  return Rect{l + kBoardLeft, t + kBoardTop, r - l, b - t};
}
inline Rect LinkRect(const Link& l) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i <= 16; ++i) {
    Point p = ThreadPoint(l, float(i) / 16);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return BoundsOnScreen(x0, y0, x1, y1, kThreadMargin);
}
// A square picture of side `size` centred on a hole, on the screen.
inline Rect HoleRect(int ring, int spoke, int size) {
  const Point c = HoleCentreOnScreen(ring, spoke);
  const int l = int(std::lround(c.x - float(size) / 2)),
            t = int(std::lround(c.y - float(size) / 2));
  return Rect{l, t, size, size};
}

// The outer rim piece of spoke a, "out_hole6" + a: the anchor threads from the outer hole to the
// rim, as a picture on the screen.
inline std::string RimName(int spoke) {
  return "out_hole" + std::to_string(kRings) + std::to_string(spoke);
}
inline Rect RimRect(int spoke) {
  const Point p = HoleCentre(kRings, spoke);
  const float a = SpokeAngle(spoke);
  float x0 = p.x, y0 = p.y, x1 = p.x, y1 = p.y;
  for (float da : {-0.06f, 0.0f, 0.06f}) {
    const float x = kCentreX + kRimRadius * std::cos(a + da);
    const float y = kCentreY + kRimRadius * std::sin(a + da);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return BoundsOnScreen(x0, y0, x1, y1, kThreadMargin);
}

// Resource names of the web's pictures.
inline std::string LinkImage(const Link& l) {
  return "img_web_" + l.Name();
}
inline std::string RimImage(int spoke) {
  return "img_web_" + RimName(spoke);
}
// A ring link's glow, in the link's own rectangle: white, to be painted in the colour of the two
// matching balls it joins (a fill-colour mask).
inline std::string GlowImage(const Link& l) {
  return "img_webglow_" + l.Name();
}

}  // namespace vc::web
