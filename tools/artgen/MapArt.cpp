// The level map: a parchment land of the twelve locations joined by a path of sixty stones, the
// stones lit or dim, each location's miniature in colour or greyed, and the flag; and the map
// control's XML, whose item positions come from the same geometry as the pictures.
#include <cmath>
#include <map>
#include <string>

#include "foundation/SimpleXML.h"
#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/MapGeometry.h"

namespace vc::art {
namespace {

using namespace mapgeo;

// Draws the map screen's pictures and the splash's doors, and writes the map control's XML.
// AddMapPictures runs after the location pictures are in the list and copies the list as it
// stands. Each medallion's maker composes a location's background and parts at 800x600, averages
// them down in Miniature (cached per location), then frames the result in colour or grey.
// AddSplashPictures declares eleven door frames, all cut from the single ClosedDoors canvas built
// once, plus the fountain glow and a drop. MapControl places medallions and stones from the mapgeo
// positions that MapBackground also uses for its path, so moving one moves the other.
RGBA Pixel(ISurface& s, int x, int y) {
  const TRGBQuad& q = s.GetScanLine(y)[x];
  // Scales each 0..255 channel to 0..1. The caller must keep x and y inside the surface.
  return RGBA{q.R / 255.0f, q.G / 255.0f, q.B / 255.0f, q.A / 255.0f};
}

// A location finished (background and all parts), shrunk to a medallion's size by averaging.
const Canvas& Miniature(const std::vector<Picture>& list, int location) {
  // The map's nodes stay put as entries are added, so the references handed out stay valid.
  static std::map<int, Canvas> cache;
  if (auto it = cache.find(location); it != cache.end()) return it->second;
  Canvas full(800, 600);
  const std::string where = "images/locations/location" + std::to_string(location);
  // Part 0 is the background and parts 1 to 5 follow in order, so each later part covers the
  // earlier ones. The whole list is scanned for each file name.
  for (int part = 0; part <= 5; ++part)
    for (const Picture& p : list)
      if (p.file == where + (part ? "_part" + std::to_string(part) : "_background") + ".png") {
        Ref<TSurface> s = p.make();
        for (int y = 0; y < 600; ++y)
          for (int x = 0; x < 800; ++x) {
            RGBA c = Pixel(*s, x, y);
            // The colour goes in with full alpha and the source alpha as its coverage, which
            // composites the part over what is already there.
            full.Over(x, y, RGBA{c.r, c.g, c.b, 1}, c.a);
          }
      }
  Ref<TSurface> big = full.ToSurface();
  Canvas small(kMedalW, kMedalH);
  const float sx = 800.0f / kMedalW, sy = 600.0f / kMedalH;
  for (int y = 0; y < kMedalH; ++y)
    for (int x = 0; x < kMedalW; ++x) {
      float r = 0, g = 0, b = 0;
      int n = 0;
      // Each medallion pixel averages the block of source pixels from floor(x·sx) to floor((x +
      // 1)·sx) - 1, and likewise in y. For example, with sx = 5, pixel 2 covers columns 10 to 14.
      // n counts the pixels, since it is increased with i in the inner loop.
      for (int j = int(y * sy); j < int((y + 1) * sy); ++j)
        for (int i = int(x * sx); i < int((x + 1) * sx); ++i, ++n) {
          RGBA c = Pixel(*big, i, j);
          r += c.r, g += c.g, b += c.b;
        }
      small.Over(x, y, RGBA{r / n, g / n, b / n, 1}, 1);
    }
  // The small canvas is moved into the cache and returned by reference from there.
  return cache.emplace(location, std::move(small)).first->second;
}

// The medallion: the miniature inside a rounded frame; greyed until the location is finished. The
// location being played is not finished either, so the grey look carries no padlock.
Ref<TSurface> Medallion(const std::vector<Picture>& list, int location, bool open) {
  const Canvas& mini = Miniature(list, location);
  Ref<TSurface> m = mini.ToSurface();
  Canvas c(kMedalW, kMedalH);
  const float r = 12;
  auto frame = [&](float x, float y) {
    return SdRoundRect(x, y, 1, 1, kMedalW - 1, kMedalH - 1, r);
  };
  c.Paint(Box{0, 0, kMedalW, kMedalH}, frame, [&](float x, float y) {
    // The coordinates are clamped so that samples at the right or bottom edge still read a pixel
    // inside the miniature.
    RGBA p = Pixel(*m, std::min(int(x), kMedalW - 1), std::min(int(y), kMedalH - 1));
    // The locked look is the miniature greyed and then mixed 35% toward a brown.
    return open ? p : Mix(Grey(p), Hex(0x6B5B45), 0.35f);
  });
  // |frame + 2| - 2 is negative for distances from -4 to 0, a rim 4 pixels wide just inside the
  // rounded edge.
  c.Paint(
      Box{0, 0, kMedalW, kMedalH}, [&](float x, float y) { return std::fabs(frame(x, y) + 2) - 2; },
      open ? Hex(0xC8962E) : Hex(0x5E5446));
  return c.ToSurface();
}

Ref<TSurface> Stone(bool lit) {
  Canvas c(kStone, kStone);
  const float h = kStone / 2.0f;
  // A translucent disc 1 pixel lower than the stone, showing as a shadow under its bottom edge.
  c.Paint(
      Box{0, 0, kStone, kStone}, [&](float x, float y) { return SdCircle(x, y, h, h + 1, h - 2); },
      Hex(0x000000, 0.3f));
  if (lit)
    DrawBall(c, h, h, h - 3, Hex(0xF2B53A));
  else
    c.Paint(
        Box{0, 0, kStone, kStone}, [&](float x, float y) { return SdCircle(x, y, h, h, h - 4); },
        [&](float x, float y) { return Mix(Hex(0xA89C88), Hex(0x6E6456), (x + y) / kStone / 2); });
  return c.ToSurface();
}

Ref<TSurface> FlagPicture() {
  Canvas c(kFlagW, kFlagH);
  c.Paint(
      Box{0, 0, kFlagW, kFlagH},
      [](float x, float y) { return SdSegment(x, y, 6, 3, 6, kFlagH - 2) - 1.5f; }, Hex(0x4A3520));
  c.Paint(
      Box{0, 0, kFlagW, kFlagH},
      [](float x, float y) {
        // The tip vertex's y depends on the x being sampled, which bends the flag's outline into a
        // wave rather than straight edges.
        return SdPolygon(x, y, {7, 3, kFlagW - 1.0f, 10 + 2 * std::sin(x * 0.5f), 7, 18});
      },
      [](float, float y) { return Mix(Hex(0xE8413C), Hex(0xA8201C), y / 18); });
  c.Paint(
      Around(6, 3, 3), [](float x, float y) { return SdCircle(x, y, 6, 3, 2.5f); }, Hex(0xF2C84A));
  return c.ToSurface();
}

// The replay chooser's groove: one notch per level, 8 pixels apart under the thumb's centre.
Ref<TSurface> LevelGroove() {
  // Each notch is 8 pixels from the next, so the row needs 12 + 8·(kMapLevels - 1) plus margin.
  // With the sixty levels the map shows, the last notch sits at 484 of the 496-pixel width.
  const int w = 496, h = 28;
  Canvas c(w, h);
  c.Paint(
      Box{0, 0, w, h}, [=](float x, float y) { return SdRoundRect(x, y, 4, 9, w - 4, 19, 5); },
      [](float, float y) { return Mix(Hex(0x8A6A40), Hex(0xC8A878), (y - 9) / 10); });
  for (int level = 1; level <= kMapLevels; ++level) {
    const float x = 12 + 8.0f * float(level - 1);
    // Every fifth level has a longer, darker notch running from 3 to 25 instead of 6 to 22, with
    // alpha 0.9 instead of 0.5.
    const float top = level % 5 == 0 ? 3 : 6;
    c.Paint(
        Box{int(x) - 2, 0, int(x) + 3, h},
        [=](float px, float py) { return SdSegment(px, py, x, top, x, 25 - top + 3) - 0.6f; },
        Hex(0x5A4630, level % 5 == 0 ? 0.9f : 0.5f));
  }
  return c.ToSurface();
}

// The replay chooser's panel: a sunken mount where the chosen web's last picture appears, with
// a faint web standing in while the level has none.
Ref<TSurface> ReplayPanel() {
  Canvas c = DialogPanel(720, 520);
  // The mount is 252 by 192, centred at (360, 160). Its box is grown by 2 on each side to hold the
  // edge's anti-aliasing.
  const float x0 = 234, y0 = 64, x1 = 486, y1 = 256, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const Box b{int(x0) - 2, int(y0) - 2, int(x1) + 2, int(y1) + 2};
  auto mount = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, 8); };
  c.Paint(b, mount, [=](float, float y) {
    return Ramp({Hex(0xF4EAD2), Hex(0xE8D9B8)}, Clamp01((y - y0) / (y1 - y0)));
  });
  auto web = [=](float x, float y) {
    const float d = Length(x - cx, y - cy);
    float sd = 1e9f;
    // Rings at radii 18, 36, 54, 72 and 90.
    for (float ring = 18; ring < 96; ring += 18) sd = std::min(sd, std::fabs(d - ring) - 0.6f);
    // Eight spokes 45° apart, each 90 long.
    for (int k = 0; k < 8; ++k) {
      const float a = kPi * float(k) / 4;
      sd = std::min(sd,
                    SdSegment(x, y, cx, cy, cx + std::cos(a) * 90, cy + std::sin(a) * 90) - 0.6f);
    }
    // The web is clipped to 6 pixels inside the mount's edge.
    return std::max(sd, mount(x, y) + 6);
  };
  c.Paint(b, web, WithAlpha(Hex(0x8A6A40), 0.28f));
  c.Paint(b, mount, [=](float x, float y) {
    const float topness = 1 - Clamp01((y - y0) / 14);
    // An inner shadow. It is strongest along the top 14 pixels (alpha up to 0.3 at y0) and fades
    // out within 6 pixels of the edge, so the mount looks sunk.
    return RGBA{0.3f, 0.2f, 0.05f, (0.08f + 0.22f * topness) * (1 - Smooth(0, 6, -mount(x, y)))};
  });
  c.Paint(
      b, [=](float x, float y) { return std::fabs(mount(x, y) + 0.6f) - 0.6f; },
      WithAlpha(Hex(0x2E7F62), 0.9f));
  return c.ToSurface();
}

// Parchment, a coast of meadow green, and the dotted path through every stone.
Ref<TSurface> MapBackground() {
  Canvas c(kMapW, kMapH);
  c.Paint(
      Box{0, 0, kMapW, kMapH},
      [](float x, float y) { return SdRoundRect(x, y, 0, 0, kMapW, kMapH, 18); },
      [](float x, float y) {
        // A slow sine pattern plus a small per-pixel hash noise. It depends only on the pixel
        // position, so the output repeats exactly from run to run.
        float n = 0.04f * std::sin(x * 0.05f) * std::cos(y * 0.07f) +
                  0.03f * HashUnit(Hash(uint32_t(x) * 977 + uint32_t(y)));
        // The parchment darkens along the diagonal from the top-left to the bottom-right, with the
        // noise added.
        return Mix(Hex(0xF3E3BE), Hex(0xD9BF8C), Clamp01((x + y) / (kMapW + kMapH) + n));
      });
  // Land under each row of the path.
  for (int row = 0; row < 3; ++row) {
    // Each row's land is inset 4 pixels from its cell's top and 6 from its bottom. The sine added
    // to the distance makes the edges wobble by up to 6 pixels.
    const float y0 = float(row * kCellH + 4), y1 = float(row * kCellH + kCellH - 6);
    c.Paint(
        Box{0, int(y0), kMapW, int(y1)},
        [=](float x, float y) {
          return SdRoundRect(x, y, 10, y0, kMapW - 10, y1, 30) + 6 * std::sin(x * 0.04f + row);
        },
        WithAlpha(Mix(Hex(0x9CC47A), Hex(0x6FA35A), row / 2.0f), 0.45f));
  }
  // Consecutive stones are joined by dots every 7 pixels, starting at each stone's centre. A
  // segment shorter than 7 gets only its first dot.
  for (int i = 1; i < kMapLevels; ++i) {
    const Point a = StoneCentre(i), b = StoneCentre(i + 1);
    const float len = Length(b.x - a.x, b.y - a.y);
    for (float t = 0; t < len; t += 7) {
      const float px = a.x + (b.x - a.x) * t / len, py = a.y + (b.y - a.y) * t / len;
      c.Paint(
          Around(px, py, 3), [=](float x, float y) { return SdCircle(x, y, px, py, 2); },
          Hex(0x8A6A40, 0.8f));
    }
  }
  c.Paint(
      Box{0, 0, kMapW, kMapH},
      [](float x, float y) {
        return std::fabs(SdRoundRect(x, y, 2, 2, kMapW - 2, kMapH - 2, 16)) - 2;
      },
      Hex(0x8A6A40));
  return c.ToSurface();
}

// Light on a bevel: the outward slope of a shape's edge (the gradient of its distance), lit from
// the upper left as every picture of the game is; positive where the edge faces the light.
template <class Sdf>
float EdgeLight(Sdf sdf, float x, float y) {
  // Central differences one pixel apart give the distance's gradient, which points outward from
  // the shape.
  const float gx = sdf(x + 0.5f, y) - sdf(x - 0.5f, y), gy = sdf(x, y + 0.5f) - sdf(x, y - 0.5f);
  const float n = Length(gx, gy);
  // The value is the gradient's component against the light direction (0.6, 0.8). A top edge, with
  // outward normal (0, -1), gives +0.8. A flat field (n = 0) gives 0.
  return n > 0 ? -(gx * 0.6f + gy * 0.8f) / n : 0;
}

// Both leaves closed, as one picture: grained wood in a bevelled frame, raised panels, a carved
// plaque across the seam with the game's name in gold, and brass rings. Each leaf of a frame
// is a half of it moved aside.
const Canvas& ClosedDoors() {
  // Built once on first use; every door frame reads this one canvas.
  static const Canvas doors = [] {
    const int W = 800, H = 600;
    Canvas c(W, H);
    auto wood = [](float x, float y, float lift) {
      // Planks are 66 pixels wide, and u is the position within a plank. The last grain term
      // darkens the first 2 pixels of each plank as a seam. plank also seeds a per-plank shade.
      const float plank = std::floor(x / 66), u = x - plank * 66;
      const float grain = 0.07f * std::sin(x * 0.21f + std::sin(y * 0.011f + plank) * 4) +
                          0.04f * std::sin(x * 0.63f + y * 0.004f) +
                          0.05f * (HashUnit(uint32_t(plank) + 17) - 0.5f) -
                          0.12f * (1 - Smooth(0, 2, u));
      // Warmer and lighter towards the upper left, where the light comes from.
      const float t = Clamp01(0.35f + grain + (x * 0.2f + y * 0.55f) / 800 - lift);
      return Ramp({Hex(0x9A6338), Hex(0x74452A), Hex(0x4E2C18)}, t);
    };
    for (int side = 0; side < 2; ++side) {
      const float x0 = side * 400.0f, x1 = x0 + 400;
      // Each leaf's rectangle overhangs the top and bottom by 8, so only its side edges fall
      // inside the picture and get a bevel.
      auto leaf = [=](float x, float y) { return SdRoundRect(x, y, x0, -8, x1, H + 8, 3); };
      c.Paint(Box{int(x0), 0, int(x1), H}, leaf, [=](float x, float y) {
        RGBA col = wood(x, y, 0);
        const float d = -leaf(x, y);
        // The bevel covers the outer 7 pixels. It fades toward the inside and is lit or shadowed
        // by the edge's facing.
        if (d < 7)
          col = Mix(col, EdgeLight(leaf, x, y) > 0 ? Hex(0xD9A36A) : Hex(0x24130A),
                    0.55f * (1 - d / 7) * std::fabs(EdgeLight(leaf, x, y)));
        return col;
      });
      // Raised panels in sunk frames, above and below the plaque.
      for (const auto& [py0, py1] : {std::pair{44.0f, 196.0f}, std::pair{446.0f, 562.0f}}) {
        // The panels are inset 44 pixels from each side of the leaf.
        const float px0 = x0 + 44, px1 = x1 - 44;
        auto frame = [=](float x, float y) { return SdRoundRect(x, y, px0, py0, px1, py1, 6); };
        auto field = [=](float x, float y) {
          return SdRoundRect(x, y, px0 + 16, py0 + 16, px1 - 16, py1 - 16, 4);
        };
        c.Paint(Box{int(px0) - 2, int(py0) - 2, int(px1) + 2, int(py1) + 2}, frame,
                [=](float x, float y) {
                  // The frame's light is negated because it is sunk. Its upper-left edges face
                  // away from the light and are darkened, the opposite of a raised edge.
                  const float l = -EdgeLight(frame, x, y), d = -frame(x, y);
                  RGBA col = Darker(wood(x, y, -0.05f), 0.12f);
                  if (d < 5)
                    col = Mix(col, l > 0 ? Hex(0xC08A58) : Hex(0x1E0F06), 0.6f * std::fabs(l));
                  return col;
                });
        c.Paint(Box{int(px0) + 14, int(py0) + 14, int(px1) - 14, int(py1) - 14}, field,
                [=](float x, float y) {
                  // The field is raised, so its edge light keeps its sign.
                  const float l = EdgeLight(field, x, y), d = -field(x, y);
                  RGBA col = wood(x, y, 0.04f);
                  if (d < 9)
                    col = Mix(col, l > 0 ? Hex(0xE0AE78) : Hex(0x2A160A),
                              0.5f * (1 - d / 9) * std::fabs(l));
                  return col;
                });
      }
    }
    // The meeting edges of the leaves.
    c.Paint(
        Box{396, 0, 404, H}, [](float x, float) { return std::fabs(x - 400) - 1; },
        Hex(0x1A0C04, 0.85f));
    // The plaque across both leaves, sunk into the wood, and the name on it.
    auto plaque = [](float x, float y) { return SdRoundRect(x, y, 70, 222, 730, 378, 18); };
    // The shadow's offset is toward the upper left, the opposite of the rings' (3, 4), as suits a
    // recess.
    c.Shadow(plaque, -2, -3, 3, RGBA{0.05f, 0.02f, 0, 0.6f});
    c.Paint(Box{60, 210, 740, 390}, plaque, [&](float x, float y) {
      const float l = -EdgeLight(plaque, x, y), d = -plaque(x, y);
      RGBA col = Ramp({Hex(0x3C2414), Hex(0x2A170B)}, (y - 222) / 156);
      if (d < 6) col = Mix(col, l > 0 ? Hex(0xD8A050) : Hex(0x120802), 0.7f * std::fabs(l));
      return col;
    });
    c.Paint(
        Box{60, 210, 740, 390},
        [&](float x, float y) { return std::fabs(plaque(x, y) + 9) - 1.2f; },
        WithAlpha(Hex(0xD8A640), 0.55f));
    DrawTitle(c, "Vellichord", 92, 400, 334);
    // Brass ring pulls below the plaque, one each side of the seam.
    for (const float hx : {372.0f, 428.0f}) {
      const float hy = 408;
      // The shadow is cast by the ring's outline, 14 below the knob.
      c.Shadow([=](float x, float y) { return std::fabs(SdCircle(x, y, hx, hy + 14, 15)) - 3.5f; },
               3, 4, 3, RGBA{0, 0, 0, 0.5f});
      c.Paint(
          Around(hx, hy, 10), [=](float x, float y) { return SdCircle(x, y, hx, hy, 8); },
          [=](float x, float y) {
            // A round knob whose brightest point is offset 3 pixels toward the upper left.
            return Ramp({Hex(0xFFE7A0), Hex(0xC8902C), Hex(0x6A4410)},
                        Length(x - hx + 3, y - hy + 3) / 12);
          });
      // The ring hangs 14 below the knob: an outline 7 pixels thick on radius 15.
      c.Paint(
          Around(hx, hy + 14, 20),
          [=](float x, float y) { return std::fabs(SdCircle(x, y, hx, hy + 14, 15)) - 3.5f; },
          [=](float x, float y) {
            // The offset from the ring's centre is projected onto the light direction, so its
            // upper-left side is brightest.
            const float l = -((x - hx) * 0.6f + (y - hy - 14) * 0.8f) / 15;
            return Mix(Hex(0x8A5A18), Hex(0xFFE29A), Clamp01(0.5f + 0.5f * l));
          });
    }
    return c;
  }();
  return doors;
}

// The splash's doors, frame 1 closed to frame 11 open: the two leaves sliding apart, each casting
// a soft shadow on what they uncover.
Ref<TSurface> Door(int frame) {
  const int W = 800, H = 600;
  Canvas c(W, H);
  // Frame 1 gives open = 0, frame 11 gives open = 1.
  const float open = float(frame - 1) / 10.0f;
  // Each leaf's visible width. For example, frame 6 gives open = 0.5 and 200 pixels.
  const int leaf = int(std::lround(400.0f * (1 - open)));
  // At frame 11 the width is 0 and the frame is left empty.
  if (leaf < 1) return c.ToSurface();
  const Ref<TSurface> closed = ClosedDoors().ToSurface();
  for (int y = 0; y < H; ++y) {
    const TRGBQuad* row = closed->GetScanLine(y);
    for (int x = 0; x < W; ++x) {
      int u = -1;
      // The left leaf shows the closed picture's columns 400 - leaf to 399, and the right leaf
      // shows columns 400 onward, so each keeps its meeting edge as it slides away. For example,
      // with leaf = 200, x = 0 reads column 200 and x = 600 reads column 400.
      if (x < leaf) u = x + 400 - leaf;
      if (x >= W - leaf) u = x - (W - leaf) + 400;
      if (u < 0) {
        // The gap: darkest beside the leaves' edges.
        const float d = float(std::min(x - leaf, W - leaf - 1 - x));
        c.Over(x, y, RGBA{0.04f, 0.02f, 0.0f, 0.55f}, 1 - Smooth(0, 22, d));
        continue;
      }
      const TRGBQuad& q = row[u];
      c.Over(x, y, RGBA{q.R / 255.0f, q.G / 255.0f, q.B / 255.0f, 1}, q.A / 255.0f);
    }
  }
  return c.ToSurface();
}

// The fountain's light over the splash's board: a warm halo that fades in as the doors open.
Ref<TSurface> FountainGlow() {
  Canvas c(400, 400);
  c.Paint(
      Box{0, 0, 400, 400}, [](float x, float y) { return SdCircle(x, y, 200, 200, 198); },
      [](float x, float y) {
        const float d = Length(x - 200, y - 200) / 198;
        // The halo is at full alpha out to a fifth of the radius and fades to 0 at the rim.
        return RGBA{1, 0.86f, 0.55f, 0.55f * (1 - Smooth(0.2f, 1, d))};
      });
  return c.ToSurface();
}

Ref<TSurface> Drop() {
  Canvas c(7, 7);
  c.Paint(
      Box{0, 0, 7, 7}, [](float x, float y) { return SdCircle(x, y, 3.5f, 3.5f, 3); },
      [](float x, float y) {
        // White at the middle, shading to the second colour at radius 3.
        return Mix(Hex(0xFFFFFF), Hex(0x9FD8F0), Clamp01(Length(x - 3, y - 3) / 3));
      });
  return c.ToSurface();
}

}  // namespace

void AddSplashPictures(std::vector<Picture>& list) {
  for (int frame = 1; frame <= 11; ++frame) {
    // Only the c_str pointer goes into each Picture, so the file names live in a function-static
    // vector that outlives this call.
    static std::vector<std::string> files(11);
    files[size_t(frame - 1)] = "images/splash/door" + std::to_string(frame) + ".png";
    list.push_back({files[size_t(frame - 1)].c_str(), [frame] { return Door(frame); }});
  }
  // Unlike the map pictures, the splash pictures are added with push_back rather than Declare.
  list.push_back({"images/splash/fountain.png", FountainGlow});
  list.push_back({"images/splash/drop.png", Drop});
}

void AddMapPictures(std::vector<Picture>& list) {
  // The location pictures are in the list already: the medallions are drawn from them.
  const std::vector<Picture> locations = list;
  Declare(list, "img_map_background", "images/map/map_background.png", MapBackground);
  Declare(list, "img_map_stone_lit", "images/map/stone_lit.png", [] { return Stone(true); });
  Declare(list, "img_map_stone_dim", "images/map/stone_dim.png", [] { return Stone(false); });
  Declare(list, "img_map_flag", "images/map/flag.png", FlagPicture);
  Declare(list, "img_replay_groove", "images/map/replay_groove.png", LevelGroove);
  // The panels of the screens the map leads to and from.
  Declare(list, "img_dialog_intro", "images/map/dialog_intro.png",
          [] { return DialogPanel(640, 480).ToSurface(); });
  Declare(list, "img_dialog_replay", "images/map/dialog_replay.png", ReplayPanel);
  Declare(list, "img_dialog_playmode", "images/map/dialog_playmode.png",
          [] { return DialogPanel(500, 320).ToSurface(); });
  // Each location gets an open medallion and a locked one, both drawn from the same cached
  // miniature.
  for (int l = 1; l <= kMapLocations; ++l) {
    const std::string n = std::to_string(l);
    Declare(list, "img_map_location" + n, "images/map/location" + n + ".png",
            [locations, l] { return Medallion(locations, l, true); });
    Declare(list, "img_map_location" + n + "_locked", "images/map/location" + n + "_locked.png",
            [locations, l] { return Medallion(locations, l, false); });
  }
}

}  // namespace vc::art

namespace vc::art {

namespace {

std::string Num(float v) {
  // Rounds to the nearest whole pixel.
  return std::to_string(int(std::lround(v)));
}

// A disabled button with two image children: the normal image is hidden and the disabled one is
// shown. extra is pasted into the opening tag as raw attributes.
std::string Item(const std::string& name, mapgeo::Point at, int w, int h, const std::string& normal,
                 const std::string& disabled, const std::string& extra) {
  auto image = [&](const char* role, const std::string& resource, bool visible) {
    return "      <widget name=\"" + std::string(role) +
           "\" type=\"image_widget\" resourcename=\"" + resource + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" visible=\"" +
           (visible ? "yes" : "no") + "\"/>\n";
  };
  // The button is anchored at the rounded top-left point, and both images take the button's width
  // and height.
  return "  <widget name=\"" + name + "\" type=\"ButtonControl\" anchor_left=\"" + Num(at.x) +
         "\" anchor_top=\"" + Num(at.y) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\" visible=\"yes\" enabled=\"no\" " + extra + ">\n    <widgets>\n" +
         image("image_normal", normal, false) + image("image_disabled", disabled, true) +
         "    </widgets>\n  </widget>\n";
}

std::string MapFactory(const std::string& name, const std::string& widget) {
  // The widget template is XML-escaped into widgetstring. Its %...% placeholders stay literal for
  // the factory to fill in.
  return "  <widgetfactory name=\"" + name + "\" type=\"WidgetFactory\"><widgetstring>" +
         XmlEscape(widget) + "</widgetstring></widgetfactory>\n";
}

}  // namespace

std::string MapControl() {
  using namespace mapgeo;
  // Both sounds name the same resource.
  std::string out =
      "<sounds>\n  <sound name=\"sound_location\" resourcename=\"snd_map_appear\"/>\n"
      "  <sound name=\"sound_level\" resourcename=\"snd_map_appear\"/>\n</sounds>\n";
  out += "<widgetfactories>\n";
  out +=
      MapFactory("transparent_widget",
                 "<widget name=\"%name%\" type=\"transparent_scenario\" "
                 "start_trans_level=\"%start_trans_level%\" end_trans_level=\"%end_trans_level%\" "
                 "timetolive=\"%timetolive%\" makeinvisible=\"%makeinvisible%\"/>");
  // The flag follows this widget while it moves; it draws nothing of its own.
  out +=
      MapFactory("move_widget",
                 "<widget name=\"move_flag\" type=\"move_widget\" startposx=\"%x1%\" "
                 "startposy=\"%y1%\" endposx=\"%x2%\" endposy=\"%y2%\" timetolive=\"%timetolive%\" "
                 "start_trans_level=\"255\" end_trans_level=\"255\"/>");
  out += "</widgetfactories>\n<widgets>\n";
  // The background is at z -1, under every other widget.
  out +=
      "  <widget name=\"map_background\" type=\"image_widget\" resourcename=\"img_map_background\" "
      "width=\"" +
      std::to_string(kMapW) + "\" height=\"" + std::to_string(kMapH) +
      "\" visible=\"yes\" z=\"-1\"/>\n";
  // Medallions are at z 1 and the stones above them at z 2. Each uses the same top-left geometry
  // as the pictures.
  for (int l = 1; l <= kMapLocations; ++l) {
    const std::string n = std::to_string(l);
    out += Item("location" + n, MedalTopLeft(l), kMedalW, kMedalH, "img_map_location" + n,
                "img_map_location" + n + "_locked", "z=\"1\" mousestop=\"no\"");
  }
  for (int i = 1; i <= kMapLevels; ++i)
    out += Item("level" + std::to_string(i), StoneTopLeft(i), kStone, kStone, "img_map_stone_lit",
                "img_map_stone_dim", "z=\"2\" mousestop=\"no\"");
  // A particle emitter the size of a medallion. It starts hidden, paused and with an emission
  // count of 0.
  out +=
      "  <widget name=\"ParticleSystemLocation\" type=\"montecarlo_particle_system\" z=\"4\" "
      "visible=\"no\" paused=\"yes\" width=\"" +
      std::to_string(kMedalW) + "\" height=\"" + std::to_string(kMedalH) +
      "\" emission_count=\"0\" speed_min=\"10\" speed_max=\"40\" "
      "direction=\"270\" spread=\"120\" lifetime_min=\"400\" lifetime_max=\"1000\" "
      "color_start=\"$FFFFF2B0\" color_end=\"$FFF2B84B\" alfa_start=\"255\" alfa_end=\"0\">\n"
      "    <widgets><widget name=\"spark\" type=\"image_widget\" "
      "resourcename=\"img_particle_spark\" width=\"11\" height=\"11\" visible=\"yes\"/>"
      "</widgets>\n  </widget>\n";
  // The flag is at z 5, the top layer, and is the only widget here that sets mousestop to yes. It
  // has no position attributes and starts hidden.
  out += "  <widget name=\"button_flag\" type=\"ButtonControl\" width=\"" + std::to_string(kFlagW) +
         "\" height=\"" + std::to_string(kFlagH) +
         "\" z=\"5\" visible=\"no\" enabled=\"yes\" mousestop=\"yes\">\n    <widgets>\n"
         "      <widget name=\"image_normal\" type=\"image_widget\" resourcename=\"img_map_flag\" "
         "width=\"" +
         std::to_string(kFlagW) + "\" height=\"" + std::to_string(kFlagH) +
         "\" visible=\"yes\"/>\n    </widgets>\n  </widget>\n";
  // The widgets list is closed last, after the flag.
  return out + "</widgets>\n";
}

}  // namespace vc::art
