// The scenario templates of the in-game window: the board's turn, and a level's start and end;
// and the widgets those scenarios look up on the board and in the window.
#include <cmath>
#include <string>

#include "tools/artgen/EffectArt.h"
#include "tools/artgen/GameWindowKit.h"

namespace vc::art::gamewin {
namespace {

const std::string kBall = Num(w::kBallSize);

// A picture flown from (x1, y1) to (x2, y2): the board hands it the surface afterwards. Every
// caller gives the transparency at the start and the end, also when the picture stays opaque.
std::string Flight(const std::string& type, const std::string& z, const std::string& extra = "") {
  return "<widget name=\"%name%\" type=\"" + type +
         "\" startposx=\"%x1%\" startposy=\"%y1%\" endposx=\"%x2%\" endposy=\"%y2%\" " + extra +
         "start_trans_level=\"%start_trans_level%\" end_trans_level=\"%end_trans_level%\" "
         "timetolive=\"%lifetime%\" z=\"" +
         z + "\" visible=\"yes\"/>";
}

// The colour bomb's, the repaint's and the hive's shot: its picture turned to "startangle" and
// carried in a straight line from (x1, y1) to (x2, y2) in "lifetime" ms. The picture is the
// surface the shot hands over afterwards, or the hive's ball made from its XML text "widget".
std::string TurnedFlight() {
  const auto param = [](const std::string& name, const char* placeholder) {
    return "<function name=\"" + name + "\" type=\"value_function\" value=\"%" + placeholder +
           "%\"/>";
  };
  // from + (to - from) x min(time, lifetime) / lifetime
  const auto along = [&](const char* axis, const char* from, const char* to) {
    const std::string share =
        "<function name=\"share\" type=\"division_function\"><functions>"
        "<function name=\"run\" type=\"min_function\"><functions>"
        "<function name=\"t\" type=\"variable_function\" param_name=\"time\"/>" +
        param("whole", "lifetime") + "</functions></function>" + param("whole", "lifetime") +
        "</functions></function>";
    return "<function name=\"" + std::string(axis) + "\" type=\"sum_function\"><functions>" +
           param("from", from) +
           "<function name=\"gone\" type=\"multiply_function\"><functions>"
           "<function name=\"span\" type=\"difference_function\"><functions>" +
           param("to", to) + param("from", from) + "</functions></function>" + share +
           "</functions></function></functions></function>";
  };
  const std::string centre = Num(w::kBallSize / 2);
  return "<widget name=\"%name%\" type=\"move_func_widget\" anchor_left=\"%x1%\" "
         "anchor_top=\"%y1%\" timetolive=\"%lifetime%\" z=\"7\" visible=\"yes\"><functions>" +
         along("x", "x1", "x2") + along("y", "y1", "y2") +
         "</functions><widgets><widget name=\"turn\" type=\"rotate_widget\" "
         "startangle=\"%startangle%\" centerx=\"" +
         centre + "\" centery=\"" + centre +
         "\" smooth=\"yes\" widget=\"%widget%\" visible=\"yes\"><widgets>"
         "<widget name=\"picture\" type=\"surface_widget\" visible=\"yes\"/>"
         "</widgets></widget></widgets></widget>";
}

// A plain scenario of that type taking the named parameters; `name` is its widget name, kept
// apart from the flights it starts under the same "name" parameter.
std::string Scenario(const std::string& type, const std::string& name,
                     std::initializer_list<const char*> params = {}) {
  std::string out = "<widget name=\"" + name + "\" type=\"" + type + "\"";
  for (const char* p : params) out += std::string(" ") + p + "=\"%" + p + "%\"";
  return out + "/>";
}

std::string Sprite(const std::string& resource, int size) {
  return "<widgets><widget name=\"sprite\" type=\"image_widget\" resourcename=\"" + resource +
         "\" width=\"" + Num(size) + "\" height=\"" + Num(size) + "\" visible=\"yes\"/></widgets>";
}

// Variable, constant, and the folds of the formula trees.
std::string Var(const std::string& name, const char* param) {
  return "<function name=\"" + name + "\" type=\"variable_function\" param_name=\"" + param +
         "\"/>";
}
std::string Val(const std::string& name, double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return "<function name=\"" + name + "\" type=\"value_function\" value=\"" + text + "\"/>";
}
std::string Fold(const std::string& name, const char* type, const std::string& args) {
  return "<function name=\"" + name + "\" type=\"" + type + "\"><functions>" + args +
         "</functions></function>";
}

// One shard of a breaking ball, thrown out from the ball's centre and falling. The step adds
// velocity x delta: x += vx * delta / 1000, y += (vy + g * time / 1000) * delta / 1000.
std::string Shard(int colour, int piece) {
  const double mid = 2 * M_PI * (piece + 0.5) / kShards;
  const double speed = 95 + 14 * (piece % 3), g = 520;
  const double vx = speed * std::cos(mid), vy = speed * std::sin(mid) - 60;
  const int centre = 12 + w::kBallSize / 2;  // the ball's centre in the burst's frame
  const int left = int(std::lround(centre + 11 * std::cos(mid))) - kShardCell / 2;
  const int top = int(std::lround(centre + 11 * std::sin(mid))) - kShardCell / 2;
  const std::string x =
      Fold("x", "sum_function",
           Var("a", "x") + Fold("b", "multiply_function", Val("v", vx / 1000) + Var("d", "delta")));
  const std::string y = Fold(
      "y", "sum_function",
      Var("a", "y") + Fold("b", "multiply_function",
                           Fold("v", "sum_function",
                                Val("v0", vy / 1000) + Fold("fall", "multiply_function",
                                                            Val("g", g / 1e6) + Var("t", "time"))) +
                               Var("d", "delta")));
  const std::string cell = Num(kShardCell);
  return "<widget name=\"shard" + Num(piece) + "\" type=\"move_func_widget\" anchor_left=\"" +
         Num(left) + "\" anchor_top=\"" + Num(top) + "\" visible=\"yes\"><functions>" + x + y +
         "</functions><widgets><widget name=\"piece\" type=\"image_widget\" "
         "resourcename=\"img_ball_parts" +
         Num(colour) + "\" resourceleft=\"" + Num(piece * kShardCell) + "\" width=\"" + cell +
         "\" height=\"" + cell + "\" visible=\"yes\"/></widgets></widget>";
}

// A ball breaking: its shards fly apart over a short flash of its own colour; the whole burst
// dies by itself. The wildcard flashes white, the black ball a smoky grey.
const char* FlashColour(int colour) {
  static const char* const kOrdinary[7] = {"$FFFF9A8A", "$FFFFD08A", "$FFFFF1A0", "$FFB8F0A8",
                                           "$FFA8D4FF", "$FFDCB8FF", "$FFA8F4F0"};
  if (colour == 15) return "$FFFFFFFF";
  if (colour == 16) return "$FF9A96AA";
  return kOrdinary[colour];
}
std::string BallParts(int colour) {
  std::string out =
      "<widget name=\"%name%\" type=\"group_widget\" anchor_left=\"%x1%\" "
      "anchor_top=\"%y1%\" timetolive=\"650\" z=\"6\" visible=\"yes\"><widgets>";
  // Emission falls from 900 a second to none in 300 ms.
  out +=
      "<widget name=\"flash\" type=\"stochastic_particle_system\" z=\"0\" visible=\"yes\" "
      "emission_x=\"" +
      Num(12 + w::kBallSize / 2 - 7) + "\" emission_y=\"" + Num(12 + w::kBallSize / 2 - 7) +
      "\" emission_radius=\"10\" emission_count=\"900\" speed_min=\"20\" speed_max=\"90\" "
      "lifetime_min=\"150\" lifetime_max=\"350\" color_start=\"" +
      FlashColour(colour) +
      "\" color_end=\"$FFFFFFFF\" alfa_start=\"230\" alfa_end=\"0\"><functions>" +
      Fold("emission", "max_function",
           Val("none", 0) + Fold("left", "difference_function",
                                 Val("full", 900) + Fold("spent", "multiply_function",
                                                         Val("rate", 3) + Var("t", "time")))) +
      "</functions>" + Sprite("img_particle_glow", 15) + "</widget>";
  for (int piece = 0; piece < kShards; ++piece) out += Shard(colour, piece);
  return out + "</widgets></widget>";
}

// The light running along a link between two bursting balls, in the balls' colour. The
// scenario puts its emitter 10 pixels above and left of a hole's corner; the offset moves the
// glows onto the ball's centre.
std::string LinkFlash() {
  const int shift = 10 + w::kBallSize / 2 - 7;
  return "<widget name=\"%name%\" type=\"scenario_explosion_link_single\" anchor_left=\"" +
         Num(shift) + "\" anchor_top=\"" + Num(shift) +
         "\" x1=\"%x1%\" y1=\"%y1%\" x2=\"%x2%\" y2=\"%y2%\" speed=\"700\" z=\"7\" "
         "visible=\"yes\" emission_radius=\"2\" speed_min=\"5\" speed_max=\"25\" "
         "lifetime_min=\"180\" lifetime_max=\"420\" color_start=\"%RGBColorStart%\" "
         "color_end=\"%RGBColorEnd%\" alfa_start=\"255\" alfa_end=\"0\">" +
         Sprite("img_particle_glow", 15) + "</widget>";
}

// The letter flying from its ball to its place in the word, with a trail of sparks and a
// burst where it lands.
std::string ShowLetter() {
  return "<widget name=\"letter%NumLetter%\" type=\"scenario_show_letter\" speed=\"1800\" "
         "x1=\"%x1%\" y1=\"%y1%\" x2=\"%x2%\" y2=\"%y2%\" NumLetter=\"%NumLetter%\" "
         "Score=\"%Score%\" z=\"9\" visible=\"yes\"><widgets>"
         "<widget name=\"stsystem\" type=\"stochastic_particle_system\" z=\"0\" visible=\"yes\" "
         "spread=\"50\" speed_min=\"20\" speed_max=\"70\" lifetime_min=\"200\" "
         "lifetime_max=\"500\" emission_count=\"120\" color_start=\"$FFFFF2B0\" "
         "color_end=\"$FFF2B84B\" alfa_end=\"0\">" +
         Sprite("img_particle_spark", 11) +
         "</widget>"
         "<widget name=\"explosion\" type=\"stochastic_particle_system\" z=\"1\" visible=\"yes\" "
         "emission_radius=\"4\" speed_min=\"30\" speed_max=\"120\" lifetime_min=\"200\" "
         "lifetime_max=\"600\" color_start=\"$FFFFFFFF\" color_end=\"$FFF2B84B\" "
         "alfa_end=\"0\">" +
         Sprite("img_particle_spark", 11) +
         "</widget>"
         "<widget name=\"letter\" type=\"text_widget\" resourcename=\"font_title\" width=\"" +
         kBall + "\" height=\"" + kBall +
         "\" z=\"2\" visible=\"yes\" textalign=\"center\" textvertalign=\"middle\" "
         "drawmode=\"fillcolor\" fillcolor=\"$FFFFF6D8\" text=\"%text%\"/>"
         "</widgets></widget>";
}

// The extra life: a ring of sparks rising over the lives count.
std::string AddLife() {
  return "<widget name=\"scenario_add_life\" type=\"scenario_add_life\" TimeStage1=\"900\" "
         "z=\"9\" visible=\"yes\"><widgets>"
         "<widget name=\"stsystem\" type=\"stochastic_particle_system\" visible=\"yes\" "
         "emission_x=\"" +
         Num(w::kBoardWidth - 40) +
         "\" emission_y=\"56\" emission_radius=\"14\" "
         "direction=\"270\" spread=\"140\" speed_min=\"30\" speed_max=\"90\" "
         "lifetime_min=\"300\" lifetime_max=\"800\" color_start=\"$FFFFF2B0\" "
         "color_end=\"$FFFF7A5A\" alfa_end=\"0\">" +
         Sprite("img_particle_glow", 15) + "</widget></widgets></widget>";
}

// A spark system in the frame of its source: it fills the screen so that the shape's own
// place is where its particles start.
std::string ShapeEmitter(const std::string& name, const std::string& z, const std::string& from,
                         const std::string& to) {
  return "<widget name=\"" + name + "\" type=\"montecarlo_particle_system\" width=\"" +
         Num(w::kScreenWidth) + "\" height=\"" + Num(w::kScreenHeight) + "\" z=\"" + z +
         "\" paused=\"yes\" emission_count=\"0\" direction=\"270\" spread=\"120\" "
         "speed_min=\"15\" speed_max=\"70\" gravity_min=\"-40\" gravity_max=\"20\" "
         "lifetime_min=\"500\" lifetime_max=\"1400\" color_start=\"" +
         from + "\" color_end=\"" + to + "\" alfa_end=\"0\" alfa_variation=\"40\">" +
         Sprite("img_particle_spark", 11) + "</widget>\n";
}

// A message panel over the web's centre, hidden until a scenario shows it. Its fixed texts use
// fonts of the first resources, which are there when the window lays them out.
std::string Panel(const std::string& name, const std::string& text) {
  const int left = w::kBoardWidth / 2 - kEndPanelWidth / 2;
  const int top = w::kBoardHeight / 2 - kEndPanelHeight / 2;
  return "<widget name=\"" + name + "\" type=\"group_widget\" anchor_left=\"" + Num(left) +
         "\" anchor_top=\"" + Num(top) + "\" z=\"30\" visible=\"no\">\n<widgets>\n" +
         Image("panel", "img_panel_level_end", w::Rect{0, 0, kEndPanelWidth, kEndPanelHeight}) +
         Text("caption", "font_banner", 10, 8, kEndPanelWidth - 20, kEndPanelHeight - 24, text,
              "z=\"1\" visible=\"yes\" textalign=\"center\" textvertalign=\"middle\"") +
         "</widgets>\n</widget>\n";
}

}  // namespace

std::string ScenarioTemplates() {
  std::string out;
  // The turn: the swap, the falls, the explosions.
  out +=
      Factory("scenario_exchange_balls",
              Scenario("scenario_exchange_balls", "scenario_exchange_balls", {"hole1", "hole2"}));
  out += Factory("move_ball", Flight("move_widget", "3"));
  out += Factory("move_ball_circle", Flight("circular_motion_widget", "3",
                                            "centerx=\"%centerx%\" centery=\"%centery%\" "));
  out += Factory("scenario_falls", Scenario("scenario_falls", "scenario_falls"));
  out += Factory("scenario_exists_ball_fall",
                 Scenario("scenario_exists_ball_fall", "fall_%name%", {"hole1", "hole2", "delay"}));
  out += Factory("scenario_new_ball_fall",
                 Scenario("scenario_new_ball_fall", "new_%name%", {"hole1", "delay"}));
  out += Factory("scenario_explosion", Scenario("scenario_explosion", "scenario_explosion"));
  out += Factory(
      "scenario_combination_explosion",
      Scenario("scenario_combination_explosion", "burst%name%", {"holenames", "explosion_num"}));
  out += Factory("Script_ExplosionLinkSingle", LinkFlash());
  for (int colour : kBurstCodes) out += Factory("ball_parts" + Num(colour), BallParts(colour));
  // Captions and points rise above the balls.
  out += Factory("move_score", Flight("move_widget", "8"));
  out += Factory("FlyOutMoneyBagsScore",
                 "<widget name=\"%name%\" type=\"text_widget\" resourcename=\"font_combo2\" "
                 "width=\"120\" height=\"40\" visible=\"yes\" textalign=\"center\" "
                 "textvertalign=\"middle\" text=\"+%text%\"/>");
  out += Factory("scenario_show_letter", ShowLetter());
  out += Factory("scenario_add_life", AddLife());
  out += Factory("scenario_hint_link",
                 Scenario("scenario_hint_link", "scenario_hint_link",
                          {"hole1", "hole2", "startdelaytime", "cycledelaytime"}));

  // The bonus balls: the parent scenario and the shot it sends to each target.
  for (const char* kind :
       {"scenario_bomba", "scenario_color_bomba", "scenario_hive", "scenario_repaint_bomba"})
    out += Factory(kind, Scenario(kind, kind, {"hole1"}));
  for (const char* kind : {"scenario_bomba_single", "scenario_hive_single"})
    out += Factory(kind, Scenario(kind, "shot_%name%", {"hole1", "hole2"}));
  for (const char* kind : {"scenario_color_bomba_single", "scenario_repaint_single"})
    out += Factory(kind, Scenario(kind, "shot_%name%", {"hole1", "hole2", "BonusColor"}));
  out += Factory("color_bomba", TurnedFlight());

  // A level's start: the outer links drawn in, then the balls falling into place.
  out += Factory("scenario_start_level", Scenario("scenario_start_level", "scenario_start_level"));
  out += Factory("scenario_show_extlinks",
                 Scenario("scenario_StartLevelShowExternalLinks", "scenario_show_extlinks"));
  out += Factory("scenario_show_extlink_single",
                 "<widget name=\"link_%name%\" type=\"scenario_StartLevelShowExternalLink\" "
                 "startposx=\"%x1%\" startposy=\"%y1%\" endposx=\"%x2%\" endposy=\"%y2%\" "
                 "centerx=\"%centerx%\" centery=\"%centery%\" timetolive=\"%timetolive%\" "
                 "web_link_name=\"%web_link_name%\" anchor_left=\"%anchor_left%\" "
                 "anchor_top=\"%anchor_top%\" z=\"1\" visible=\"yes\"/>");
  out += Factory("scenario_start_level_ball_fall",
                 Scenario("scenario_start_level_ball_fall", "start_%name%", {"hole1", "delay"}));

  // A level's end.
  out += Factory("scenario_level_complete",
                 Scenario("scenario_level_complete", "scenario_level_complete"));
  out += Factory("scenario_level_complete_ball_fall",
                 Scenario("scenario_level_complete_ball_fall", "end_%name%", {"hole1", "delay"}));
  out +=
      Factory("scenario_level_failed", Scenario("scenario_level_failed", "scenario_level_failed"));
  return out;
}

std::string ScenarioBoardWidgets() {
  std::string out;
  // Renders the combo captions; never shown itself. As tall as the largest captions' font.
  out += Text("info_text", "font_combo1", 0, 0, 360, 46, "",
              "z=\"1\" textalign=\"center\" textvertalign=\"middle\"");
  out += Panel("widget_level_complete", "%LevelComplete%");
  out += Panel("widget_time_out", "%LevelTimeOut%");
  out += Panel("widget_no_moves", "%LevelNoMoves%");
  const int left = w::kBoardWidth / 2 - kBonusPanelWidth / 2;
  const int top = w::kBoardHeight / 2 - kBonusPanelHeight / 2;
  out += "<widget name=\"widget_bonusscore\" type=\"group_widget\" anchor_left=\"" + Num(left) +
         "\" anchor_top=\"" + Num(top) + "\" z=\"30\" visible=\"no\">\n<widgets>\n" +
         Image("panel", "img_panel_bonus", w::Rect{0, 0, kBonusPanelWidth, kBonusPanelHeight}) +
         Text("caption", "font_button", 16, 12, 156, 28, "%LevelTimeBonus%",
              "z=\"1\" visible=\"yes\" textalign=\"left\" drawmode=\"fillcolor\" "
              "fillcolor=\"$FF5A3608\"") +
         Text("widget_flyoutscore", "font_title", 166, 8, 66, 34, "0",
              "z=\"1\" visible=\"yes\" textalign=\"right\"") +
         "</widgets>\n</widget>\n";
  return out;
}

std::string ScenarioSceneWidgets() {
  // The sparks at the tip of an outer link being drawn; the scenario moves the emitter and puts
  // it 10 pixels above and left of the tip's hole corner.
  const int shift = 10 + w::kBallSize / 2 - 5;
  return "<widget name=\"ExternalLinkSystem\" type=\"stochastic_particle_system\" anchor_left=\"" +
         Num(shift) + "\" anchor_top=\"" + Num(shift) + "\" width=\"" + Num(w::kScreenWidth) +
         "\" height=\"" + Num(w::kScreenHeight) +
         "\" z=\"6\" visible=\"yes\" emission_count=\"0\" emission_radius=\"3\" speed_min=\"10\" "
         "speed_max=\"60\" gravity_min=\"20\" gravity_max=\"80\" lifetime_min=\"200\" "
         "lifetime_max=\"600\" color_start=\"$FFFFFFFF\" color_end=\"$FFF2B84B\" "
         "alfa_end=\"0\">" +
         Sprite("img_particle_spark", 11) + "</widget>\n" +
         // The word's letters turning into the location's item.
         ShapeEmitter("ParticleSystemLocationItems", "16", "$FFFFF6D0", "$FFF2B84B");
}

std::string LevelPartsEmitter() {
  // The won level's part of the picture sparkling as it appears.
  return ShapeEmitter("ParticleSystemLevelParts", "2", "$FFFFFFFF", "$FFFFE08A");
}

}  // namespace vc::art::gamewin
