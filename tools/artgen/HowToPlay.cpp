// The how-to-play screen: its panel, the two demonstration boards with their backdrops and fogs,
// the pressed cursor, and the screen's window written from the boards' small geometry.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/EffectArt.h"
#include "tools/artgen/GameWindowKit.h"

namespace vc::art {
namespace {

using namespace gamewin;

constexpr int kPanelLeft = 40, kPanelTop = 16, kPanelWidth = 720, kPanelHeight = 568;
constexpr int kBall = w::kBallSize;
// A demonstration board: its place in the window and its grid of holes. Columns are spokes,
// rows are rings, ring 1 on top, so that balls fall downwards as they fall outwards.
struct DemoBoard {
  const char* name;
  const char* scenario;
  int left, top, rings, spokes;
  bool paused;
};
constexpr int kTutorialCell = 62;  // hole to hole
constexpr int kMargin = 30;        // board edge to the first hole
constexpr int kHubRise = 56;       // the centre (where balls come from) above ring 1
const DemoBoard kBoards[] = {
    {"gameboard_v", "scenario_how_to_play", 146, 104, 3, 2, false},
    {"gameboard_l", "scenario_how_to_play_letters", 468, 134, 2, 3, true},
};

int BoardWidth(const DemoBoard& b) {
  return 2 * kMargin + (b.spokes - 1) * kTutorialCell + kBall;
}
int BoardHeight(const DemoBoard& b) {
  return 2 * kMargin + (b.rings - 1) * kTutorialCell + kBall;
}
int HoleX(int spoke) {
  return kMargin + spoke * kTutorialCell;
}
int HoleY(int ring) {
  return kMargin + (ring - 1) * kTutorialCell;
}
int HubX(const DemoBoard& b) {
  return (BoardWidth(b) - kBall) / 2;
}

std::string Hole(int ring, int spoke, int x, int y) {
  return "<widget name=\"" + w::HoleName(ring, spoke) + "\" type=\"widget_hole\" level=\"" +
         Num(ring) + "\" angle=\"" + Num(spoke) + "\" anchor_left=\"" + Num(x) +
         "\" anchor_top=\"" + Num(y) + "\" visible=\"yes\"/>\n";
}

// The board's backdrop: a sunken pane with the links drawn between the holes' centres.
Canvas Backdrop(const DemoBoard& b) {
  const int W = BoardWidth(b), H = BoardHeight(b);
  Canvas c(W, H);
  auto pane = [=](float x, float y) { return SdRoundRect(x, y, 4, 4, W - 4, H - 4, 18); };
  c.Shadow(pane, 0, 2, 3, RGBA{0.05f, 0.08f, 0.04f, 0.35f});
  c.Paint(Box{0, 0, W, H}, pane,
          [=](float, float y) { return Mix(Hex(0x2F5A48), Hex(0x1E3F33), Clamp01(y / float(H))); });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(pane(x, y)) - 1.2f; },
      WithAlpha(Hex(0xC9A24E), 0.9f));
  const float half = kBall / 2.0f;
  auto link = [&](float ax, float ay, float bx, float by) {
    auto sd = [=](float x, float y) { return SdSegment(x, y, ax, ay, bx, by) - 2.2f; };
    c.Paint(Box{0, 0, W, H}, sd, WithAlpha(Hex(0xE9D9A6), 0.75f));
  };
  for (int r = 1; r <= b.rings; ++r)
    for (int s = 0; s < b.spokes; ++s) {
      const float x = HoleX(s) + half, y = HoleY(r) + half;
      if (s + 1 < b.spokes) link(x, y, HoleX(s + 1) + half, y);
      if (r + 1 <= b.rings) link(x, y, x, HoleY(r + 1) + half);
    }
  return c;
}

// The mist that covers a board while the other one plays.
Canvas Fog(const DemoBoard& b) {
  const int W = BoardWidth(b), H = BoardHeight(b);
  Canvas c(W, H);
  auto pane = [=](float x, float y) { return SdRoundRect(x, y, 4, 4, W - 4, H - 4, 18); };
  c.Paint(Box{0, 0, W, H}, pane, [=](float x, float y) {
    const float t = Clamp01(y / float(H));
    const float swirl = 0.5f + 0.5f * std::sin(x * 0.05f + y * 0.03f);
    return WithAlpha(Mix(Hex(0xF4F1E4), Hex(0xD6E6DA), t * 0.7f + swirl * 0.3f), 0.94f);
  });
  for (int i = 0; i < 9; ++i) {
    const float cx = W * HashUnit(uint32_t(i * 7 + 1)), cy = H * HashUnit(uint32_t(i * 7 + 3));
    const float r = 18 + 22 * HashUnit(uint32_t(i * 7 + 5));
    c.Paint(
        Around(cx, cy, r), [=](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [=](float x, float y) {
          return WithAlpha(Hex(0xFFFFFF), 0.25f * (1 - Clamp01(Length(x - cx, y - cy) / r)));
        });
  }
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(pane(x, y)) - 1.2f; },
      WithAlpha(Hex(0xC9A24E), 0.9f));
  return c;
}

// The cursor's arrow while the button is held: pressed in a little, with a ring at its tip.
Canvas ClickCursor() {
  Canvas c(32, 32);
  c.Paint(
      Around(4, 4, 7), [](float x, float y) { return std::fabs(SdCircle(x, y, 4, 4, 5)) - 1.1f; },
      WithAlpha(Hex(0xFFF2B0), 0.9f));
  const std::vector<float> arrow = PointerArrow(1.05f, 3.4f, 3.4f);
  auto sd = [&](float x, float y) { return SdPolygon(x, y, arrow); };
  c.Paint(
      Box{0, 0, 32, 32}, [&](float x, float y) { return sd(x, y) - 1.2f; }, Hex(0x1F3A2A));
  c.Paint(
      Box{0, 0, 32, 32}, [&](float x, float y) { return sd(x, y) + 0.2f; },
      [](float x, float y) {
        return Ramp({Hex(0xFFF6C8), Hex(0xF2D27A)}, Clamp01((x + y - 6) / 30));
      });
  return c;
}

// The cursor pictures point at a ball's centre: the script puts the cursor widget 10 pixels
// above and left of the hole's corner.
std::string CursorWidget(const std::string& name, const std::string& resource) {
  const int tip = 10 + kBall / 2 - 3;
  return "<widget name=\"" + name + "\" type=\"group_widget\" z=\"9\" visible=\"no\"><widgets>" +
         "<widget name=\"arrow\" type=\"image_widget\" resourcename=\"" + resource +
         "\" anchor_left=\"" + Num(tip) + "\" anchor_top=\"" + Num(tip) +
         "\" width=\"32\" height=\"32\" visible=\"yes\"/></widgets></widget>\n";
}

std::string BoardSounds() {
  std::string out = "<sounds>\n";
  for (const char* n : {"swap1", "swap2", "swap3", "drop", "explosion1", "explosion2", "explosion3",
                        "explosion4", "explosion5", "letter_fly", "letter", "fill"})
    out += "<sound name=\"sound_" + std::string(n) + "\" resourcename=\"snd_" + n + "\"/>\n";
  return out + "</sounds>\n";
}

std::string LetterType() {
  return "<bonustypes>\n<bonustype name=\"letter\" type=\"vellichord_letter_bonustype\" "
         "bonustype=\"20\">\n<widgetfactories>\n" +
         Factory("widget_bonus",
                 "<widget name=\"image_bonus\" type=\"text_widget\" resourcename=\"font_button\" "
                 "width=\"" +
                     Num(kBall) + "\" height=\"" + Num(kBall) +
                     "\" z=\"1\" visible=\"yes\" textalign=\"center\" textvertalign=\"middle\"/>") +
         "</widgetfactories>\n</bonustype>\n</bonustypes>\n";
}

// A ball bursting on a demonstration board: a flash of its colour that stays on the board, where
// the game's flying shards would scatter over the page's text.
std::string Burst(int colour) {
  const RGBA c = Lighter(BurstColour(colour), 0.45f);
  char tint[16];
  std::snprintf(tint, sizeof tint, "$FF%02X%02X%02X", int(std::lround(c.r * 255)),
                int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
  const std::string centre = Num(12 + kBall / 2 - 7);
  return "<widget name=\"%name%\" type=\"group_widget\" anchor_left=\"%x1%\" "
         "anchor_top=\"%y1%\" timetolive=\"600\" z=\"6\" visible=\"yes\"><widgets>"
         "<widget name=\"flash\" type=\"stochastic_particle_system\" visible=\"yes\" "
         "emission_x=\"" +
         centre + "\" emission_y=\"" + centre +
         "\" emission_radius=\"14\" emission_count=\"900\" speed_min=\"15\" speed_max=\"60\" "
         "lifetime_min=\"150\" lifetime_max=\"400\" color_start=\"" +
         tint +
         "\" color_end=\"$FFFFFFFF\" alfa_start=\"230\" alfa_end=\"0\"><functions>"
         "<function name=\"emission\" type=\"max_function\"><functions>"
         "<function name=\"none\" type=\"value_function\" value=\"0\"/>"
         "<function name=\"left\" type=\"difference_function\"><functions>"
         "<function name=\"full\" type=\"value_function\" value=\"900\"/>"
         "<function name=\"spent\" type=\"multiply_function\"><functions>"
         "<function name=\"rate\" type=\"value_function\" value=\"3\"/>"
         "<function name=\"t\" type=\"variable_function\" param_name=\"time\"/>"
         "</functions></function></functions></function></functions></function></functions>"
         "<widgets><widget name=\"sprite\" type=\"image_widget\" "
         "resourcename=\"img_particle_glow\" width=\"15\" height=\"15\" visible=\"yes\"/>"
         "</widgets></widget></widgets></widget>";
}

std::string TutorialTemplates() {
  std::string out = "<widgetfactories>\n";
  // Ahead of the game's own templates: the first of a name is the one used.
  for (int colour : kBurstCodes) out += Factory("ball_parts" + Num(colour), Burst(colour));
  for (int code = 0; code < 7; ++code) out += Factory("widgetball" + Num(code), BallLook(code));
  out += Factory("transparent_widget",
                 "<widget name=\"%name%\" type=\"transparent_scenario\" "
                 "start_trans_level=\"%start_trans_level%\" "
                 "end_trans_level=\"%end_trans_level%\" timetolive=\"%timetolive%\" "
                 "makeinvisible=\"%makeinvisible%\"/>");
  // The phrase's letters, as on the in-game screen.
  out += LetterTemplates();
  return out + ScenarioTemplates() + "</widgetfactories>\n";
}

std::string Board(const DemoBoard& b) {
  const bool letters = std::string(b.scenario) == "scenario_how_to_play_letters";
  const int W = BoardWidth(b), H = BoardHeight(b);
  std::string holes = Hole(0, 0, HubX(b), HoleY(1) - kHubRise);
  std::string sockets;
  const int inset = (w::kSocketSize - kBall) / 2;
  for (int r = 1; r <= b.rings; ++r)
    for (int s = 0; s < b.spokes; ++s) {
      holes += Hole(r, s, HoleX(s), HoleY(r));
      sockets += Image("socket" + Num(r) + Num(s), "img_web_hole",
                       w::Rect{HoleX(s) - inset, HoleY(r) - inset, w::kSocketSize, w::kSocketSize},
                       "z=\"1\" visible=\"yes\"");
    }
  std::string links = "<links>\n";
  auto link = [&](int r1, int s1, int r2, int s2) {
    const int cx = (HoleX(s1) + HoleX(s2)) / 2, cy = (HoleY(r1) + HoleY(r2)) / 2;
    links += "<link hole1=\"" + w::HoleName(r1, s1) + "\" hole2=\"" + w::HoleName(r2, s2) +
             "\" centerx=\"" + Num(cx) + "\" centery=\"" + Num(cy) + "\"/>\n";
  };
  for (int r = 1; r <= b.rings; ++r)
    for (int s = 0; s < b.spokes; ++s) {
      if (s + 1 < b.spokes) link(r, s, r, s + 1);
      if (r + 1 <= b.rings) link(r, s, r + 1, s);
    }
  links += "</links>\n";
  const std::string size = "width=\"" + Num(W) + "\" height=\"" + Num(H) + "\"";
  return "<widget name=\"" + std::string(b.name) +
         "\" type=\"gameboard_how_to_play\" anchor_left=\"" + Num(b.left) + "\" anchor_top=\"" +
         Num(b.top) + "\" " + size + " z=\"10\" visible=\"yes\" paused=\"" +
         (b.paused ? "yes" : "no") + "\" webangles=\"" + Num(b.spokes) + "\" weblevels=\"" +
         Num(b.rings) + "\">\n" + BoardSounds() + "<widgets>\n" +
         Image("backdrop", std::string("img_howto_") + b.name, w::Rect{0, 0, W, H},
               "visible=\"yes\"") +
         sockets + "<widget name=\"holes\" type=\"group_widget\" z=\"2\" visible=\"yes\">\n" +
         "<widgets>\n" + holes + "</widgets>\n</widget>\n" +
         "<widget name=\"scenario_group\" type=\"group_widget\" z=\"4\" visible=\"yes\"/>\n" +
         SelectedHoleSparks() +
         Image("fog", std::string("img_howto_fog_") + b.name, w::Rect{0, 0, W, H},
               "z=\"8\" visible=\"yes\"") +
         CursorWidget("cursor", "img_cursor_arrow") +
         CursorWidget("cursor_click", "img_cursor_click") + "<widget name=\"scenario\" type=\"" +
         b.scenario + "\" vertical=\"" + (letters ? "no" : "yes") + "\"/>\n</widgets>\n" + links +
         (letters ? LetterType() : std::string()) + TutorialTemplates() + "</widget>\n";
}

std::string CheckBox() {
  std::string looks;
  for (const char* state : {"check_normal", "check_selected", "check_disabled", "uncheck_normal",
                            "uncheck_selected", "uncheck_disabled"})
    looks += "<widget name=\"image_" + std::string(state) +
             "\" type=\"image_widget\" resourcename=\"img_checkbox_" + state +
             "\" width=\"32\" height=\"32\"" +
             (std::string(state) == "uncheck_normal" ? " visible=\"yes\"" : "") + "/>\n";
  return "<widget name=\"checkbox_showagain\" type=\"CheckBoxControl\" anchor_left=\"" +
         Num(kPanelLeft + 40) + "\" anchor_top=\"" + Num(kPanelTop + kPanelHeight - 80) +
         "\" width=\"330\" height=\"32\" z=\"20\" visible=\"no\" enabled=\"yes\" "
         "mousestop=\"yes\">\n<sounds><sound name=\"sound_buttonclick\" "
         "resourcename=\"snd_click\"/></sounds>\n<widgets>\n" +
         looks +
         Text("text", "font_text", 42, 0, 288, 32, "%HowToShowAgain%",
              "z=\"1\" visible=\"yes\" textvertalign=\"middle\" drawmode=\"fillcolor\" "
              "fillcolor=\"$FF5A4630\"") +
         "</widgets>\n</widget>\n";
}

// A button that opens another screen by itself.
std::string ScreenButton(const std::string& name, int left, int top, const std::string& caption,
                         const std::string& screen) {
  std::string b = Button(name, left, top, caption, false);
  const std::string marker = "mousestop=\"yes\"";
  b.replace(b.find(marker), marker.size(),
            marker + " actiontype=\"showgamescreen\" gamescreenname=\"" + screen + "\"");
  return b;
}

}  // namespace

void AddHowToPlayPictures(std::vector<Picture>& list) {
  Declare(list, "img_howto_panel", "images/howto/panel.png",
          [] { return DialogPanel(kPanelWidth, kPanelHeight).ToSurface(); });
  for (const DemoBoard& b : kBoards) {
    Declare(list, std::string("img_howto_") + b.name,
            std::string("images/howto/") + b.name + ".png",
            [b] { return Backdrop(b).ToSurface(); });
    Declare(list, std::string("img_howto_fog_") + b.name,
            std::string("images/howto/fog_") + b.name + ".png", [b] { return Fog(b).ToSurface(); });
  }
  Declare(list, "img_cursor_click", "images/howto/cursor_click.png",
          [] { return ClickCursor().ToSurface(); });
}

std::string HowToPlayWindow() {
  const int px = kPanelLeft, py = kPanelTop;
  const std::string text =
      "z=\"5\" visible=\"yes\" multiline=\"yes\" textalign=\"center\" drawmode=\"fillcolor\" "
      "fillcolor=\"$FF5A4630\"";
  const DemoBoard& l = kBoards[1];
  const int phraseLeft = l.left + BoardWidth(l) / 2 - 3 * kLetterTileWidth / 2;
  const int buttonsTop = py + kPanelHeight - 96;
  // The window starts at the screen's corner, so that the phrase's places, measured on the
  // screen, are places in the window too; it ends with the panel, short of the screen's far
  // edges: a window covering the whole screen hides the screens below, and the panel's margins
  // and shadow would then be drawn over their own last frame until they turned black.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- How to play. Written by artgen from the demonstration boards: do not edit. -->\n"
         "<gamescreen>\n<window name=\"window\" type=\"Window\" left=\"0\" top=\"0\" width=\"" +
         Num(px + kPanelWidth) + "\" height=\"" + Num(py + kPanelHeight) + "\">\n<widgets>\n" +
         Image("frame", "img_howto_panel", w::Rect{px, py, kPanelWidth, kPanelHeight}) +
         Text("label_title", "font_title", px + 20, py + 26, kPanelWidth - 40, 40, "%HowToTitle%",
              "z=\"5\" visible=\"yes\" drawmode=\"fillcolor\" fillcolor=\"$FF1F5C4A\" "
              "textalign=\"center\"") +
         Board(kBoards[0]) + Board(kBoards[1]) +
         "<widget name=\"letters_group\" type=\"group_widget\" z=\"15\" visible=\"yes\"/>\n" +
         Text("text_phrase", kPhraseFont, phraseLeft, l.top - 44, 3 * kLetterTileWidth + 8, 30, "",
              "usefixedwidth=\"yes\" fixedwidth=\"" + Num(kLetterTileWidth) + "\"") +
         "<widget name=\"location_items\" type=\"group_widget\"/>\n" +
         Text("text_swap", "font_text", px + 30, py + 350, 320, 112, "%HowToSwap%", text) +
         Text("text_letters", "font_text", px + 370, py + 350, 320, 112, "%HowToLetters%", text) +
         CheckBox() +
         Button("button_start", px + kPanelWidth - 270, buttonsTop, "%HowToStart%", false) +
         Button("button_close", px + kPanelWidth - 270, buttonsTop, "%HowToClose%", false) +
         ScreenButton("button_prolog", px + 50, buttonsTop, "%HowToProlog%", "GS_Intro") +
         "</widgets>\n</window>\n</gamescreen>\n";
}

}  // namespace vc::art
