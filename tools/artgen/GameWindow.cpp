// The in-game screen's window, written from the web's geometry so that every hole, link and web
// picture sits exactly where artgen drew it: the board with its holes, links, bonus types, level
// list, sounds and templates, and the scene widgets around it.
#include <string>
#include <vector>

#include "tools/artgen/Declared.h"
#include "tools/artgen/EffectArt.h"
#include "tools/artgen/GameWindowKit.h"
#include "tools/artgen/SceneLayout.h"
#include "tools/artgen/WebGeometry.h"

namespace vc::art {
namespace {

using namespace gamewin;

int LookRow(int code) {
  for (int i = 0; i < w::kBallLooks; ++i)
    if (w::kBallLookCodes[i] == code) return i;
  return 0;
}

std::string BallTemplate(int code) {
  const int s = w::kBallSize;
  return "<widget name=\"widgetball\" type=\"animation_widget\" resourcename=\"img_Items\" "
         "resourcetop=\"" +
         Num(LookRow(code) * s) + "\" resourcewidth=\"" + Num(w::kBallFrames * s) +
         "\" resourceheight=\"" + Num(s) + "\" framescount=\"" + Num(w::kBallFrames) +
         "\" animationtime=\"" + Num(w::kBallFrames * 70) + "\" width=\"" + Num(s) +
         "\" height=\"" + Num(s) + "\" visible=\"yes\"/>";
}

std::string Overlay(const std::string& resource) {
  const std::string s = Num(w::kBallSize);
  return "<widget name=\"image_bonus\" type=\"image_widget\" resourcename=\"" + resource +
         "\" width=\"" + s + "\" height=\"" + s + "\" z=\"1\" visible=\"yes\"/>";
}

// A context parameter with one candidate per listed level and a default for the others.
std::string Weight(const std::string& name, int value,
                   const std::vector<std::pair<int, int>>& perLevel = {}) {
  std::string out = "<context_param name=\"" + name + "\"><context_values>";
  for (const auto& [level, v] : perLevel)
    out += "<context_value value=\"" + Num(v) + "\"><context><param name=\"Level\" value=\"" +
           Num(level) + "\"/></context></context_value>";
  return out + "<context_value value=\"" + Num(value) + "\"/></context_values></context_param>";
}
// A context that matches no level yet, so the defaults are selected on loading.
const char* const kStartContext = "<context><param name=\"Level\" value=\"0\"/></context>";

struct Kind {
  int kind;
  const char* name;
  const char* type;
  int weight;
  const char* overlay;  // the picture; with a colour, the name before the colour digit
};
// The bomb, colour bomb, hive and repaint balls are never dealt: nothing in a turn sets them off,
// so they would stay on the web until it has no move. Their types stay declared for their
// pictures and scenarios.
const Kind kKinds[] = {
    {1, "blackball", "BonusType", 2, "img_bonus_blackball"},
    {2, "wildcard", "BonusType", 10, "img_bonus_wildcard"},
    {3, "bomb", "BonusType", 0, "img_bonus_bomb"},
    {4, "colorbomb", "vellichord_bonustype", 0, "img_bonus_colorbomb"},
    {5, "hive", "BonusType", 0, "img_bonus_hive"},
    {6, "multiplier2", "BonusType", 8, "img_bonus_x2"},
    {7, "multiplier3", "BonusType", 4, "img_bonus_x3"},
    {8, "repaint", "vellichord_bonustype", 0, "img_bonus_repaint"},
    {9, "coins", "BonusType", 6, "img_bonus_coins"},
    {11, "gem", "BonusType", 3, "img_bonus_gem"},
    // Letters are placed by the level, never drawn at random.
    {20, "letter", "vellichord_letter_bonustype", 0, nullptr},
};

std::string BonusTypes() {
  // The first levels are a warm-up: plain balls on the first two, few bonuses on the next three.
  // The odds keep each dealt kind as frequent as when the four undealt ones had their share.
  std::vector<std::pair<int, int>> warmUp = {{1, 0}, {2, 0}};
  for (int level = 3; level <= 5; ++level) warmUp.emplace_back(level, 3);
  std::string out = "<bonustypes>\n<context_params>" + std::string(kStartContext) + "<content>" +
                    Weight("weight", 7, warmUp) + Weight("totalweight", 100) +
                    "</content></context_params>\n";
  for (const Kind& k : kKinds) {
    // No black balls while a new player learns the first location.
    std::vector<std::pair<int, int>> early;
    if (k.kind == 1)
      for (int level = 1; level <= 5; ++level) early.emplace_back(level, 0);
    out += "<bonustype name=\"" + std::string(k.name) + "\" type=\"" + k.type + "\" bonustype=\"" +
           Num(k.kind) + "\">\n<context_params>" + kStartContext + "<content>" +
           Weight("weight", k.weight, early) + "</content></context_params>\n<widgetfactories>\n";
    if (k.kind == 20) {
      const std::string s = Num(w::kBallSize);
      out +=
          Factory("widget_bonus",
                  "<widget name=\"image_bonus\" type=\"text_widget\" resourcename=\"font_button\" "
                  "width=\"" +
                      s + "\" height=\"" + s +
                      "\" z=\"1\" visible=\"yes\" textalign=\"center\" "
                      "textvertalign=\"middle\"/>");
    } else if (std::string(k.type) == "vellichord_bonustype") {
      for (int c = 0; c < 7; ++c)
        out += Factory("widget_bonus" + Num(c), Overlay(k.overlay + Num(c)));
    } else {
      out += Factory("widget_bonus", Overlay(k.overlay));
    }
    out += "</widgetfactories>\n</bonustype>\n";
  }
  return out + "</bonustypes>\n";
}

// The board's sounds, each the data set's "snd_" resource of the same stem.
std::string Sounds() {
  std::vector<std::string> stems = {"swap1", "swap2", "swap3", "drop", "appearance"};
  for (int i = 1; i <= 5; ++i) stems.push_back("explosion" + Num(i));
  for (const char* n : {"letter_fly", "letter", "add_life", "hint", "choice", "shine", "startgame1",
                        "startgame2", "fill", "level_complete", "level_complete1",
                        "level_complete2", "level_complete3", "time_bonus", "loose_life"})
    stems.push_back(n);
  std::string out = "<sounds>\n";
  for (const std::string& n : stems)
    out += "<sound name=\"sound_" + n + "\" resourcename=\"snd_" + n + "\"/>\n";
  return out + "</sounds>\n";
}

std::string Holes() {
  std::string out =
      "<widget name=\"holes\" type=\"group_widget\" z=\"2\" visible=\"yes\">\n<widgets>\n";
  for (const w::Hole& h : w::Holes())
    out += "<widget name=\"" + w::HoleName(h.ring, h.spoke) + "\" type=\"widget_hole\" level=\"" +
           Num(h.ring) + "\" angle=\"" + Num(h.spoke) + "\" anchor_left=\"" +
           Num(w::HoleLeft(h.ring, h.spoke)) + "\" anchor_top=\"" +
           Num(w::HoleTop(h.ring, h.spoke)) + "\" visible=\"yes\"/>\n";
  return out + "</widgets>\n</widget>\n";
}

std::string Links() {
  std::string out = "<links>\n";
  for (const w::Link& l : w::Links()) {
    // The swap animation moves the balls' top-left corners: a ring swap turns them about the
    // web's centre shifted by half a ball, a spoke swap goes straight past their midpoint.
    int cx = int(w::kCentreX) - w::kBallSize / 2, cy = int(w::kCentreY) - w::kBallSize / 2;
    if (!l.ring) {
      cx = (w::HoleLeft(l.a.ring, l.a.spoke) + w::HoleLeft(l.b.ring, l.b.spoke)) / 2;
      cy = (w::HoleTop(l.a.ring, l.a.spoke) + w::HoleTop(l.b.ring, l.b.spoke)) / 2;
    }
    out += "<link hole1=\"" + w::HoleName(l.a.ring, l.a.spoke) + "\" hole2=\"" +
           w::HoleName(l.b.ring, l.b.spoke) + "\" centerx=\"" + Num(cx) + "\" centery=\"" +
           Num(cy) + "\"/>\n";
  }
  return out + "</links>\n";
}

// The spark that circles a selected hole. The board puts the system 10 pixels above and left
// of the hole's corner; the functions move the circle's centre onto the hole's centre.
std::string SelectedHole() {
  const int shift = 10 + w::kBallSize / 2 - 5;  // less half the 11-pixel spark
  auto offset = [&](const char* axis) {
    return std::string("<function name=\"") + axis +
           "\" type=\"sum_function\"><functions><function name=\"a\" "
           "type=\"variable_function\" param_name=\"" +
           axis + "\"/><function name=\"b\" type=\"value_function\" value=\"" + Num(shift) +
           "\"/></functions></function>";
  };
  return "<widget name=\"image_selectedhole\" type=\"SelectedHoleParticleSystem\" z=\"3\" "
         "visible=\"yes\" emission_count=\"0\" emission_radius=\"3\" rotate_radius=\"24\" "
         "rotate_time=\"1500\" speed_min=\"5\" speed_max=\"25\" lifetime_min=\"300\" "
         "lifetime_max=\"700\" color_start=\"$FFFFF2B0\" color_end=\"$FFF2B84B\" "
         "alfa_start=\"255\" alfa_end=\"0\">\n<functions>" +
         offset("x") + offset("y") +
         "</functions>\n<widgets><widget name=\"spark\" type=\"image_widget\" "
         "resourcename=\"img_particle_spark\" width=\"11\" height=\"11\" "
         "visible=\"yes\"/></widgets>\n</widget>\n";
}

std::string Templates() {
  std::string out = "<widgetfactories>\n";
  for (int code : w::kBallLookCodes) out += Factory("widgetball" + Num(code), BallTemplate(code));
  const std::string s = Num(w::kBallSize);
  // The board places an empty hole by the hole's place on the board; the web's pictures lie on
  // the screen, so the picture goes into a group at the board's corner.
  out +=
      Factory("empty_hole", "<widget name=\"empty_%name%\" type=\"group_widget\" anchor_left=\"" +
                                Num(w::kBoardLeft) + "\" anchor_top=\"" + Num(w::kBoardTop) +
                                "\" visible=\"yes\"><widgets><widget name=\"picture\" "
                                "type=\"image_widget\" resourcename=\"img_empty_hole\" "
                                "anchor_left=\"%x%\" anchor_top=\"%y%\" width=\"" +
                                s + "\" height=\"" + s + "\" visible=\"yes\"/></widgets></widget>");
  // The board's fading copy of a picture: a surface flown from (x1, y1) to (x2, y2).
  out += Factory("move_web",
                 "<widget name=\"%name%\" type=\"move_widget\" startposx=\"%x1%\" "
                 "startposy=\"%y1%\" endposx=\"%x2%\" endposy=\"%y2%\" "
                 "start_trans_level=\"%start_trans_level%\" "
                 "end_trans_level=\"%end_trans_level%\" timetolive=\"%lifetime%\" z=\"1\" "
                 "visible=\"yes\"/>");
  out += LetterTemplates();
  out += Factory("transparent_widget",
                 "<widget name=\"%name%\" type=\"transparent_scenario\" "
                 "start_trans_level=\"%start_trans_level%\" "
                 "end_trans_level=\"%end_trans_level%\" timetolive=\"%timetolive%\" "
                 "makeinvisible=\"%makeinvisible%\"/>");
  out += Factory("hide_broken_links",
                 "<widget name=\"hide_%name%\" type=\"HideBrokenLinkParticleSystem\" z=\"5\" "
                 "visible=\"yes\" speed_min=\"10\" speed_max=\"40\" direction=\"90\" "
                 "spread=\"120\" gravity_min=\"20\" gravity_max=\"60\" lifetime_min=\"400\" "
                 "lifetime_max=\"1200\" color_start=\"$FFF4F0E0\" color_end=\"$FFB8C8D8\" "
                 "alfa_end=\"0\"><widgets><widget name=\"mote\" type=\"image_widget\" "
                 "resourcename=\"img_particle_mote\" width=\"5\" height=\"5\" "
                 "visible=\"yes\"/></widgets></widget>");
  return out + ScenarioTemplates() + "</widgetfactories>\n";
}

std::string Board() {
  return "<widget name=\"gameboard\" type=\"GameBoardControl\" anchor_left=\"" +
         Num(w::kBoardLeft) + "\" anchor_top=\"" + Num(w::kBoardTop) + "\" width=\"" +
         Num(w::kBoardWidth) + "\" height=\"" + Num(w::kBoardHeight) +
         "\" z=\"10\" visible=\"yes\" mousestop=\"yes\" " + "webangles=\"" + Num(w::kSpokes) +
         "\" weblevels=\"" + Num(w::kRings) + "\">\n" + Sounds() + "<widgets>\n" + Holes() +
         "<widget name=\"scenario_group\" type=\"group_widget\" z=\"4\" visible=\"yes\"/>\n" +
         SelectedHole() +
         // The board's lower left corner lies outside the web: the time left over the count of
         // moves, on one plate.
         Image("hud_plate", "img_hud_plate",
               w::Rect{kHudPlateLeft, kHudPlateTop, kHudPlateWidth, kHudPlateHeight}) +
         // As tall as the font, so that the time's digits stay in their box.
         Text("text_timeleft", "font_title", kHudPlateLeft + 4, kHudPlateTop + 1,
              kHudPlateWidth - 8, 33, "0",
              "z=\"1\" visible=\"yes\" textalign=\"center\" textvertalign=\"middle\"") +
         Text("text_changes", "font_text", kHudPlateLeft + 4, kHudPlateTop + 34, kHudPlateWidth - 8,
              22, "0", "z=\"1\" visible=\"yes\" textalign=\"center\" textvertalign=\"middle\"") +
         Text("widget_flyoutscore", "font_title", 0, 0, 120, 34, "0",
              "z=\"1\" textalign=\"center\"") +
         ScenarioBoardWidgets() + "</widgets>\n" + Links() + BonusTypes() +
         "<levels _outstorage=\"file=data/ini/levels.xml\"/>\n" + Templates() + "</widget>\n";
}

std::string Background() {
  std::string parts;
  const w::Rect screen{0, 0, w::kScreenWidth, w::kScreenHeight};
  parts += Image("background", "img_level_background", screen);
  // Each level of a location adds its own part of the location's picture; the level's resources
  // name the pictures of its own location.
  for (int level = 1; level <= 60; ++level)
    parts +=
        Image("level" + Num(level), "img_level_part" + Num((level - 1) % 5 + 1), screen, "z=\"1\"");
  std::string web;
  for (const w::Hole& h : w::Holes()) {
    const bool hub = h.ring == 0;
    web += Image(w::HoleName(h.ring, h.spoke), hub ? "img_web_hub" : "img_web_hole",
                 w::HoleRect(h.ring, h.spoke, hub ? w::kHubSize : w::kSocketSize),
                 "z=\"1\" visible=\"yes\"");
  }
  for (const w::Link& l : w::Links()) web += Image(l.Name(), w::LinkImage(l), w::LinkRect(l));
  for (int s = 0; s < w::kSpokes; ++s) web += Image(w::RimName(s), w::RimImage(s), w::RimRect(s));
  // Groups take their size from their children, surfaces from their pictures.
  return "<widget name=\"backgroundgroup\" type=\"group_widget\" z=\"0\" visible=\"yes\">\n"
         "<widgets>\n"
         "<widget name=\"mainbackground\" type=\"group_widget\" visible=\"yes\">\n<widgets>\n"
         "<widget name=\"level_parts\" type=\"surface_widget\" visible=\"yes\"/>\n"
         "<widget name=\"level_parts_declaration\" type=\"group_widget\" z=\"1\">\n<widgets>\n" +
         parts + "</widgets>\n</widget>\n" +
         Image("frog", "img_frog", w::Rect{kFrogLeft, kFrogTop, 120, 100}, "z=\"2\"") +
         LevelPartsEmitter() +
         "</widgets>\n</widget>\n"
         "<widget name=\"web_declaration\" type=\"group_widget\" z=\"1\" visible=\"yes\">\n"
         "<widgets>\n" +
         web + "</widgets>\n</widget>\n" +
         "<widget name=\"web\" type=\"surface_widget\" z=\"1\"/>\n" + "</widgets>\n</widget>\n";
}

// The ring links' glows, painted in the colour of the two matching balls they join.
std::string LinkTints() {
  std::string out =
      "<widget name=\"web\" type=\"group_widget\" z=\"5\" visible=\"yes\">\n<widgets>\n";
  for (const w::Link& l : w::Links())
    if (l.ring)
      out += Image(l.Name(), w::GlowImage(l), w::LinkRect(l),
                   "drawmode=\"fillcolor\" fillcolor=\"$BFFFFFFF\"");
  return out + "</widgets>\n</widget>\n";
}

// The tip panel. A tip placed at a ball or between two stands just beyond them (the board lays
// it out) and marks them; a tip set by its corner keeps the transparent margin above its plate,
// so the plate stands where it always did. The button lies over the plate's lower edge, so that
// a tip set by its corner, the time's tip above the clock, stays short enough to leave the clock
// in view.
std::string Hint() {
  const int m = kTipMargin;
  std::string out =
      // A control, not a plain group: a plain group keeps the mouse from what it holds, and
      // the button must take a click. The panel itself lets a click through.
      "<widget name=\"hint\" type=\"Control\" anchor_left=\"250\" anchor_top=\"250\" "
      "width=\"" +
      Num(kTipPlateWidth) + "\" height=\"" + Num(kTipDrawnHeight + 2 * m) +
      "\" z=\"30\" mousestop=\"no\">\n<widgets>\n";
  // The mark round the balls a placed tip names, chosen, sized and placed by the board; it
  // comes first, so that the plate lies over its edge.
  out += Image("tip_mark", "img_tip_mark_ball", w::Rect{0, 0, 0, 0}, "visible=\"no\"");
  out +=
      "<widget name=\"panel\" type=\"image_widget\" resourcename=\"img_tip_plate\" "
      "anchor_top=\"" +
      Num(m) + "\" width=\"" + Num(kTipPlateWidth) + "\" height=\"" + Num(kTipPlateHeight) +
      "\" visible=\"yes\"/>\n";
  for (int i = 1; i <= 6; ++i)
    // Three lines a pixel closer than the font's height stay above the button.
    out += Text("text_hint" + Num(i), "font_text", 10, m + 4, kTipPlateWidth - 20, 64,
                "%tip" + Num(i) + "%",
                "z=\"1\" multiline=\"yes\" textlineheight=\"21\" textalign=\"center\"");
  // Closes the tip; the screen hears its click through the window.
  out += Button("button_go", 40, m + kTipButtonTop, "%GameGo%", true);
  return out + "</widgets>\n</widget>\n";
}

// The won items of the level's location, beside the web: the level's end shows the frame of the
// level, so the time line only has to stop.
std::string LocationItems() {
  return "<widget name=\"location_items\" type=\"animation_widget\" "
         "resourcename=\"img_location_items\" anchor_left=\"" +
         Num(kItemsLeft) + "\" anchor_top=\"" + Num(kItemsTop) + "\" width=\"" + Num(kItemsWidth) +
         "\" height=\"" + Num(kItemsHeight) + "\" resourcewidth=\"" +
         Num(kItemsWidth * kItemSlots) + "\" resourceheight=\"" + Num(kItemsHeight) +
         "\" framescount=\"" + Num(kItemSlots) +
         "\" animationtime=\"1\" z=\"14\" visible=\"no\"/>\n";
}

// The level timer in the lower left corner, clear of the web: the chameleon on its twig with its
// tongue stretched towards the web, the alarm that replaces both over the last seconds, the
// eyelid, and the halo of the minute warnings.
std::string Chameleon() {
  const int top = kChameleonFigureTop;
  const w::Rect figure{0, top, kChameleonWidth, kChameleonHeight};
  const std::string hidden = "z=\"2\"";
  std::string out =
      "<widget name=\"chameleon_control\" type=\"VellichordChameleonControl\" "
      "anchor_left=\"0\" anchor_top=\"" +
      Num(kChameleonTop) + "\" width=\"" +
      Num(kChameleonMouthLeft + kTongueWidth + kTongueTipSize) +
      "\" height=\"84\" z=\"12\" visible=\"no\" "
      "ChameleonStartAnimationTime=\"30000\">\n"
      "<sounds>\n";
  for (int i = 1; i <= 3; ++i)
    out += "<sound name=\"sound_time" + Num(i) + "\" resourcename=\"snd_time" + Num(i) + "\"/>\n";
  out += "<sound name=\"sound_attention\" resourcename=\"snd_attention\"/>\n</sounds>\n<widgets>\n";
  out +=
      "<widget name=\"blink_chameleon\" type=\"blink_widget\" "
      "resourcename=\"img_chameleon_halo\" anchor_left=\"0\" anchor_top=\"" +
      Num(top) + "\" width=\"" + Num(kChameleonWidth) + "\" height=\"" + Num(kChameleonHeight) +
      "\" firstperiod=\"250\" secondperiod=\"650\" start_transparentlevel=\"0\" "
      "peak_transparentlevel=\"255\" end_transparentlevel=\"0\" transparentlevel=\"0\" "
      "z=\"0\"/>\n";
  out += Image("image_chameleon", "img_chameleon", figure, "z=\"1\" visible=\"yes\"");
  out +=
      "<widget name=\"animation_chameleon\" type=\"animation_widget\" "
      "resourcename=\"img_chameleon_alarm\" anchor_left=\"0\" anchor_top=\"" +
      Num(top) + "\" width=\"" + Num(kChameleonWidth) + "\" height=\"" + Num(kChameleonHeight) +
      "\" resourcewidth=\"" + Num(kChameleonWidth * kChameleonAlarmFrames) +
      "\" resourceheight=\"" + Num(kChameleonHeight) + "\" framescount=\"" +
      Num(kChameleonAlarmFrames) +
      // The control picks the frame from the time left: the time line only has to stop.
      "\" animationtime=\"1\" " + hidden + "/>\n";
  out +=
      "<widget name=\"animation_chameleon_eye\" type=\"animation_widget\" "
      "resourcename=\"img_chameleon_eye\" anchor_left=\"" +
      Num(kChameleonEyeLeft) + "\" anchor_top=\"" + Num(top + kChameleonEyeTop) + "\" width=\"" +
      Num(kChameleonEyeSize) + "\" height=\"" + Num(kChameleonEyeSize) + "\" resourcewidth=\"" +
      Num(kChameleonEyeSize * kChameleonEyeFrames) + "\" resourceheight=\"" +
      Num(kChameleonEyeSize) + "\" framescount=\"" + Num(kChameleonEyeFrames) +
      "\" animationtime=\"240\" stoponfirst=\"yes\" z=\"3\" "
      "visible=\"yes\"/>\n";
  out += Image("image_tongue", "img_chameleon_tongue",
               w::Rect{kChameleonMouthLeft, top + kChameleonMouthTop - kTongueHeight / 2,
                       kTongueWidth, kTongueHeight},
               "z=\"1\" visible=\"yes\"");
  out +=
      Image("image_tip_tongue", "img_chameleon_tongue_tip",
            w::Rect{kChameleonMouthLeft + kTongueWidth,
                    top + kChameleonMouthTop - kTongueTipSize / 2, kTongueTipSize, kTongueTipSize},
            "z=\"2\" visible=\"yes\"");
  return out + "</widgets>\n</widget>\n";
}

}  // namespace

namespace gamewin {
std::string BallLook(int code) {
  return BallTemplate(code);
}
std::string SelectedHoleSparks() {
  return SelectedHole();
}
std::string LetterTemplates() {
  return Factory("letter",
                 "<widget name=\"%name%\" type=\"group_widget\" anchor_left=\"%anchor_left%\" "
                 "anchor_top=\"%anchor_top%\" z=\"1\">"
                 "<widgets><widget name=\"tile\" type=\"image_widget\" "
                 "resourcename=\"img_uncover_letter\" width=\"" +
                     Num(kLetterTileWidth) + "\" height=\"" + Num(kLetterTileHeight) +
                     "\" visible=\"yes\"/>"
                     "<widget name=\"face\" type=\"text_widget\" resourcename=\"font_text\" "
                     "anchor_top=\"" +
                     Num(kLetterTileTop) + "\" width=\"" + Num(kLetterTileWidth) +
                     "\" height=\"%height%\" textalign=\"center\" z=\"1\" visible=\"yes\" "
                     "drawmode=\"fillcolor\" fillcolor=\"$FF4A2A5E\" text=\"%text%\"/>"
                     "</widgets></widget>") +
         Factory("uncover_letter",
                 "<widget name=\"uncover_%name%\" type=\"image_widget\" "
                 "resourcename=\"img_letter\" anchor_left=\"%anchor_left%\" "
                 "anchor_top=\"%anchor_top%\" width=\"" +
                     Num(kLetterTileWidth) + "\" height=\"" + Num(kLetterTileHeight) +
                     "\" z=\"2\" visible=\"yes\"/>");
}
}  // namespace gamewin

std::string GameWindow() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- The in-game screen. Written by artgen from the web's geometry: do not edit. -->\n"
         "<gamescreen>\n"
         "<window name=\"window\" type=\"Window\" left=\"0\" top=\"0\" width=\"" +
         Num(w::kScreenWidth) + "\" height=\"" + Num(w::kScreenHeight) + "\">\n" +
         // The level pieces, one a level start picks by name.
         "<musics>\n<music name=\"music_background0\" resourcename=\"mus_level1\"/>\n"
         "<music name=\"music_background1\" resourcename=\"mus_level2\"/>\n"
         "<music name=\"music_background2\" resourcename=\"mus_level3\"/>\n</musics>\n"
         "<sounds>\n<sound name=\"sound_show_window\" resourcename=\"snd_show_window\"/>\n"
         "</sounds>\n<widgets>\n" +
         Background() + LinkTints() + Board() +
         "<widget name=\"letters_group\" type=\"group_widget\" z=\"15\" visible=\"yes\"/>\n" +
         // Measures the word: one fixed cell per letter, a tile's width apart. The row ends where
         // the score plate begins, which is drawn over the letters' tiles.
         Text("text_phrase", kPhraseFont, kPhraseLeft, 25, kScorePlateLeft - kPhraseLeft, 30, "",
              "usefixedwidth=\"yes\" fixedwidth=\"" + Num(kLetterTileWidth) + "\"") +
         LocationItems() + Hint() + ScenarioSceneWidgets() +
         Image("level_plate", "img_level_plate",
               w::Rect{kLevelPlateLeft, kLevelPlateTop, kLevelPlateWidth, kLevelPlateHeight},
               "z=\"19\" visible=\"yes\"") +
         Image("score_plate", "img_score_plate",
               w::Rect{kScorePlateLeft, kScorePlateTop, kScorePlateWidth, kScorePlateHeight},
               "z=\"19\" visible=\"yes\"") +
         Text("text_level", "font_title", 8, 8, 74, 34, "1-1",
              "textalign=\"center\" z=\"20\" visible=\"yes\"") +
         "<widget name=\"text_score\" type=\"NumLabelControl\" anchor_left=\"" +
         Num(w::kScreenWidth - 156) +
         "\" anchor_top=\"8\" width=\"142\" height=\"34\" z=\"20\" visible=\"yes\" "
         "maxincrementaldurationtime=\"1000\" minincrementalvaluepersecond=\"50\">\n<widgets>\n" +
         Text("text", "font_title", 0, 0, 142, 34, "0", "textalign=\"right\" visible=\"yes\"") +
         "</widgets>\n</widget>\n" +
         Text("label_lives", "font_text", w::kScreenWidth - 156, 48, 90, 24, "%GameLives%",
              "textalign=\"right\" z=\"20\" visible=\"yes\"") +
         Text("text_lives", "font_title", w::kScreenWidth - 60, 42, 46, 34, "3",
              "textalign=\"right\" z=\"20\" visible=\"yes\"") +
         // In place of the lives, which a replay does not count.
         Text("label_replay_mode", "font_text", w::kScreenWidth - 156, 48, 142, 24, "%GameReplay%",
              "textalign=\"right\" z=\"20\"") +
         // The lower right corner, clear of the web.
         Button("button_menu", kCornerButtonLeft, kCornerButtonTop, "%GameMenu%", true) +
         Button("button_next", kCornerButtonLeft, kCornerButtonTop, "%GameNext%", false) +
         Chameleon() + "</widgets>\n</window>\n</gamescreen>\n";
}

}  // namespace vc::art
