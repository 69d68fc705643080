// The level map: a parchment land of the twelve locations joined by a path of sixty stones, the
// stones lit or dim, each location's miniature in colour or greyed, and the flag; and the map
// control's XML, whose item positions come from the same geometry as the pictures.
#include <cmath>
#include <map>
#include <string>

#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/MapGeometry.h"

namespace vc::art {
namespace {

using namespace mapgeo;

RGBA Pixel(ISurface& s, int x, int y) {
  const TRGBQuad& q = s.GetScanLine(y)[x];
  return RGBA{q.R / 255.0f, q.G / 255.0f, q.B / 255.0f, q.A / 255.0f};
}

// A location finished (background and all parts), shrunk to a medallion's size by averaging.
const Canvas& Miniature(const std::vector<Picture>& list, int location) {
  static std::map<int, Canvas> cache;
  if (auto it = cache.find(location); it != cache.end()) return it->second;
  Canvas full(800, 600);
  const std::string where = "images/locations/location" + std::to_string(location);
  for (int part = 0; part <= 5; ++part)
    for (const Picture& p : list)
      if (p.file == where + (part ? "_part" + std::to_string(part) : "_background") + ".png") {
        Ref<TSurface> s = p.make();
        for (int y = 0; y < 600; ++y)
          for (int x = 0; x < 800; ++x) {
            RGBA c = Pixel(*s, x, y);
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
      for (int j = int(y * sy); j < int((y + 1) * sy); ++j)
        for (int i = int(x * sx); i < int((x + 1) * sx); ++i, ++n) {
          RGBA c = Pixel(*big, i, j);
          r += c.r, g += c.g, b += c.b;
        }
      small.Over(x, y, RGBA{r / n, g / n, b / n, 1}, 1);
    }
  return cache.emplace(location, std::move(small)).first->second;
}

// The medallion: the miniature inside a rounded frame; a locked one greyed, with a padlock.
Ref<TSurface> Medallion(const std::vector<Picture>& list, int location, bool open) {
  const Canvas& mini = Miniature(list, location);
  Ref<TSurface> m = mini.ToSurface();
  Canvas c(kMedalW, kMedalH);
  const float r = 12;
  auto frame = [&](float x, float y) {
    return SdRoundRect(x, y, 1, 1, kMedalW - 1, kMedalH - 1, r);
  };
  c.Paint(Box{0, 0, kMedalW, kMedalH}, frame, [&](float x, float y) {
    RGBA p = Pixel(*m, std::min(int(x), kMedalW - 1), std::min(int(y), kMedalH - 1));
    return open ? p : Mix(Grey(p), Hex(0x6B5B45), 0.35f);
  });
  c.Paint(
      Box{0, 0, kMedalW, kMedalH}, [&](float x, float y) { return std::fabs(frame(x, y) + 2) - 2; },
      open ? Hex(0xC8962E) : Hex(0x5E5446));
  if (!open) {
    const float cx = kMedalW / 2.0f, cy = kMedalH / 2.0f + 4;
    c.Paint(
        Around(cx, cy - 8, 10),
        [&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy - 8, 7)) - 2; },
        Hex(0x3A342C));
    c.Paint(
        Box{int(cx) - 12, int(cy) - 6, int(cx) + 12, int(cy) + 12},
        [&](float x, float y) { return SdRoundRect(x, y, cx - 10, cy - 5, cx + 10, cy + 10, 3); },
        [&](float, float y) { return Mix(Hex(0xB8A070), Hex(0x6E5A36), (y - cy + 5) / 15); });
  }
  return c.ToSurface();
}

Ref<TSurface> Stone(bool lit) {
  Canvas c(kStone, kStone);
  const float h = kStone / 2.0f;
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
        return SdPolygon(x, y, {7, 3, kFlagW - 1.0f, 10 + 2 * std::sin(x * 0.5f), 7, 18});
      },
      [](float, float y) { return Mix(Hex(0xE8413C), Hex(0xA8201C), y / 18); });
  c.Paint(
      Around(6, 3, 3), [](float x, float y) { return SdCircle(x, y, 6, 3, 2.5f); }, Hex(0xF2C84A));
  return c.ToSurface();
}

// The replay chooser's groove: one notch per level, 8 pixels apart under the thumb's centre.
Ref<TSurface> LevelGroove() {
  const int w = 496, h = 28;
  Canvas c(w, h);
  c.Paint(
      Box{0, 0, w, h}, [=](float x, float y) { return SdRoundRect(x, y, 4, 9, w - 4, 19, 5); },
      [](float, float y) { return Mix(Hex(0x8A6A40), Hex(0xC8A878), (y - 9) / 10); });
  for (int level = 1; level <= kMapLevels; ++level) {
    const float x = 12 + 8.0f * float(level - 1);
    const float top = level % 5 == 0 ? 3 : 6;
    c.Paint(
        Box{int(x) - 2, 0, int(x) + 3, h},
        [=](float px, float py) { return SdSegment(px, py, x, top, x, 25 - top + 3) - 0.6f; },
        Hex(0x5A4630, level % 5 == 0 ? 0.9f : 0.5f));
  }
  return c.ToSurface();
}

// Parchment, a coast of meadow green, and the dotted path through every stone.
Ref<TSurface> MapBackground() {
  Canvas c(kMapW, kMapH);
  c.Paint(
      Box{0, 0, kMapW, kMapH},
      [](float x, float y) { return SdRoundRect(x, y, 0, 0, kMapW, kMapH, 18); },
      [](float x, float y) {
        float n = 0.04f * std::sin(x * 0.05f) * std::cos(y * 0.07f) +
                  0.03f * HashUnit(Hash(uint32_t(x) * 977 + uint32_t(y)));
        return Mix(Hex(0xF3E3BE), Hex(0xD9BF8C), Clamp01((x + y) / (kMapW + kMapH) + n));
      });
  // Land under each row of the path.
  for (int row = 0; row < 3; ++row) {
    const float y0 = float(row * kCellH + 4), y1 = float(row * kCellH + kCellH - 6);
    c.Paint(
        Box{0, int(y0), kMapW, int(y1)},
        [=](float x, float y) {
          return SdRoundRect(x, y, 10, y0, kMapW - 10, y1, 30) + 6 * std::sin(x * 0.04f + row);
        },
        WithAlpha(Mix(Hex(0x9CC47A), Hex(0x6FA35A), row / 2.0f), 0.45f));
  }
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

// The splash's doors, frame 1 closed to frame 11 open: two carved wooden leaves sliding apart.
Ref<TSurface> Door(int frame) {
  const int W = 800, H = 600;
  Canvas c(W, H);
  const float open = float(frame - 1) / 10.0f, leaf = 400.0f * (1 - open);
  if (leaf < 1) return c.ToSurface();
  for (int side = 0; side < 2; ++side) {
    const float x0 = side == 0 ? 0 : W - leaf, x1 = side == 0 ? leaf : float(W);
    c.Paint(
        Box{int(x0), 0, int(std::ceil(x1)), H},
        [=](float x, float y) { return SdRoundRect(x, y, x0, -10, x1, H + 10, 4); },
        [=](float x, float y) {
          float grain = 0.06f * std::sin((x - x0) * 0.09f + std::sin(y * 0.013f) * 3);
          return Mix(Hex(0x6B4226), Hex(0x3E2614), Clamp01(y / H * 0.6f + grain + 0.2f));
        });
    // Two sunk panels and a ring handle at the meeting edge.
    for (int panel = 0; panel < 2; ++panel) {
      const float px0 = x0 + 30, px1 = x1 - 30, py0 = 40.0f + panel * 280, py1 = py0 + 240;
      if (px1 - px0 < 20) continue;
      c.Paint(
          Box{int(px0), int(py0), int(px1), int(py1)},
          [=](float x, float y) {
            return std::fabs(SdRoundRect(x, y, px0, py0, px1, py1, 10)) - 3;
          },
          Hex(0x2A1A0C, 0.8f));
    }
    const float hx = side == 0 ? x1 - 24 : x0 + 24;
    c.Paint(
        Around(hx, 300, 16),
        [=](float x, float y) { return std::fabs(SdCircle(x, y, hx, 300, 12)) - 2.5f; },
        Hex(0xD8A640));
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
        return RGBA{1, 0.86f, 0.55f, 0.55f * (1 - Smooth(0.2f, 1, d))};
      });
  return c.ToSurface();
}

Ref<TSurface> Drop() {
  Canvas c(7, 7);
  c.Paint(
      Box{0, 0, 7, 7}, [](float x, float y) { return SdCircle(x, y, 3.5f, 3.5f, 3); },
      [](float x, float y) {
        return Mix(Hex(0xFFFFFF), Hex(0x9FD8F0), Clamp01(Length(x - 3, y - 3) / 3));
      });
  return c.ToSurface();
}

}  // namespace

void AddSplashPictures(std::vector<Picture>& list) {
  for (int frame = 1; frame <= 11; ++frame) {
    static std::vector<std::string> files(11);
    files[size_t(frame - 1)] = "images/splash/door" + std::to_string(frame) + ".png";
    list.push_back({files[size_t(frame - 1)].c_str(), [frame] { return Door(frame); }});
  }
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
  Declare(list, "img_dialog_replay", "images/map/dialog_replay.png",
          [] { return DialogPanel(720, 520).ToSurface(); });
  Declare(list, "img_dialog_playmode", "images/map/dialog_playmode.png",
          [] { return DialogPanel(440, 320).ToSurface(); });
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
  return std::to_string(int(std::lround(v)));
}

std::string Item(const std::string& name, mapgeo::Point at, int w, int h, const std::string& normal,
                 const std::string& disabled, const std::string& extra) {
  auto image = [&](const char* role, const std::string& resource, bool visible) {
    return "      <widget name=\"" + std::string(role) +
           "\" type=\"image_widget\" resourcename=\"" + resource + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" visible=\"" +
           (visible ? "yes" : "no") + "\"/>\n";
  };
  return "  <widget name=\"" + name + "\" type=\"ButtonControl\" anchor_left=\"" + Num(at.x) +
         "\" anchor_top=\"" + Num(at.y) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\" visible=\"yes\" enabled=\"no\" " + extra + ">\n    <widgets>\n" +
         image("image_normal", normal, false) + image("image_disabled", disabled, true) +
         "    </widgets>\n  </widget>\n";
}

std::string Escaped(const std::string& xml) {
  std::string out;
  for (char c : xml) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string Factory(const std::string& name, const std::string& widget) {
  return "  <widgetfactory name=\"" + name + "\" type=\"WidgetFactory\"><widgetstring>" +
         Escaped(widget) + "</widgetstring></widgetfactory>\n";
}

}  // namespace

std::string MapControl() {
  using namespace mapgeo;
  std::string out =
      "<sounds>\n  <sound name=\"sound_location\" resourcename=\"snd_map_appear\"/>\n"
      "  <sound name=\"sound_level\" resourcename=\"snd_map_appear\"/>\n</sounds>\n";
  out += "<widgetfactories>\n";
  out += Factory("transparent_widget",
                 "<widget name=\"%name%\" type=\"transparent_scenario\" "
                 "start_trans_level=\"%start_trans_level%\" end_trans_level=\"%end_trans_level%\" "
                 "timetolive=\"%timetolive%\" makeinvisible=\"%makeinvisible%\"/>");
  // The flag follows this widget while it moves; it draws nothing of its own.
  out += Factory("move_widget",
                 "<widget name=\"move_flag\" type=\"move_widget\" startposx=\"%x1%\" "
                 "startposy=\"%y1%\" endposx=\"%x2%\" endposy=\"%y2%\" timetolive=\"%timetolive%\" "
                 "start_trans_level=\"255\" end_trans_level=\"255\"/>");
  out += "</widgetfactories>\n<widgets>\n";
  out +=
      "  <widget name=\"map_background\" type=\"image_widget\" resourcename=\"img_map_background\" "
      "width=\"" +
      std::to_string(kMapW) + "\" height=\"" + std::to_string(kMapH) +
      "\" visible=\"yes\" z=\"-1\"/>\n";
  for (int l = 1; l <= kMapLocations; ++l) {
    const std::string n = std::to_string(l);
    out += Item("location" + n, MedalTopLeft(l), kMedalW, kMedalH, "img_map_location" + n,
                "img_map_location" + n + "_locked", "z=\"1\" mousestop=\"no\"");
  }
  for (int i = 1; i <= kMapLevels; ++i)
    out += Item("level" + std::to_string(i), StoneTopLeft(i), kStone, kStone, "img_map_stone_lit",
                "img_map_stone_dim", "z=\"2\" mousestop=\"no\"");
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
  out += "  <widget name=\"button_flag\" type=\"ButtonControl\" width=\"" + std::to_string(kFlagW) +
         "\" height=\"" + std::to_string(kFlagH) +
         "\" z=\"5\" visible=\"no\" enabled=\"yes\" mousestop=\"yes\">\n    <widgets>\n"
         "      <widget name=\"image_normal\" type=\"image_widget\" resourcename=\"img_map_flag\" "
         "width=\"" +
         std::to_string(kFlagW) + "\" height=\"" + std::to_string(kFlagH) +
         "\" visible=\"yes\"/>\n    </widgets>\n  </widget>\n";
  return out + "</widgets>\n";
}

}  // namespace vc::art
