// The scenario tests' stage: the fake board in a window of the control tests' fake screen, with
// the web's holes and links, balls from rows of colours, the board's sounds and the templates of
// board_templates.xml, driven by a stepped clock.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardRegistry.h"
#include "scenarios/ScenarioRegistry.h"
#include "tests/controls/ControlFixtures.h"
#include "tests/scenarios/FakeBoard.h"

namespace vc::scentest {

using Rows = std::vector<std::vector<int>>;

// A full 6 x 8 board of seven colours in which no three of a colour stand in a row.
inline Rows FullBoard() {
  Rows rows(6, std::vector<int>(8));
  for (int r = 1; r <= 6; ++r)
    for (int a = 0; a < 8; ++a) rows[r - 1][a] = (2 * a + 3 * r) % 7;
  return rows;
}

// A game whose "ShowHints" a test sets.
class THintGame : public ctest::TCtlGame {
 public:
  Variant GetParamValue(const std::string& name) override {
    return name == "ShowHints" ? ShowHints : Variant();
  }
  Variant ShowHints;
};

class ScenarioTest : public ctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    RegisterBoardClasses();
    RegisterScenarioClasses();
    RegisterClass<TFakeBoard>("fake_game_board");
    hintGame_ = Create<THintGame>();
    screen_->Game = hintGame_.get();
  }

  // Rows of colours, ring 1 first, -1 for an empty hole; missing entries are empty.
  void Build(const Rows& rows, int angles = 8, int levels = 6, const std::string& extra = {}) {
    std::ifstream file(std::string(VC_SOURCE_DIR) + "/tests/scenarios/board_templates.xml");
    std::stringstream templates;
    templates << file.rdbuf();
    std::string holes =
        "<widget type='widget_hole' name='hole00' level='0' angle='0' anchor_left='400' "
        "anchor_top='300' visible='yes'/>";
    for (int r = 1; r <= levels; ++r)
      for (int a = 0; a < angles; ++a) {
        const int color =
            r - 1 < int(rows.size()) && a < int(rows[r - 1].size()) ? rows[r - 1][a] : -1;
        holes += "<widget type='widget_hole' name='" + HoleName(r, a) + "' level='" +
                 std::to_string(r) + "' angle='" + std::to_string(a) + "' anchor_left='" +
                 FormatDouble(HoleLeft(r, a, angles)) + "' anchor_top='" +
                 FormatDouble(HoleTop(r, a, angles)) + "' visible='yes'><widgets>" +
                 (color < 0 ? std::string()
                            : "<widget type='widget_ball' name='widgetball' visible='yes' color='" +
                                  std::to_string(color) + "'/>") +
                 "</widgets></widget>";
      }
    std::string sounds;
    for (const std::string& s : test::BoardSoundNames()) sounds += "<sound name='" + s + "'/>";
    LoadWindow("<widget type='fake_game_board' name='board' visible='yes'><sounds>" + sounds +
               "</sounds><widgets><widget type='group_widget' name='holes' visible='yes'>"
               "<widgets>" +
               holes +
               "</widgets></widget><widget type='group_widget' name='scenario_group' "
               "visible='yes'/>" +
               extra + "</widgets>" + templates.str() + "</widget>" + windowExtra_);
    board_ = Find<TFakeBoard>("board");
    ASSERT_TRUE(board_);
    board_->Web.Angles = angles;
    board_->Web.Levels = levels;
    auto link = [&](int r1, int a1, int r2, int a2, double cx, double cy) {
      Ref<TLink> l = Create<TLink>();
      l->LoadFromXML(ctest::Xml("<link hole1='" + HoleName(r1, a1) + "' hole2='" +
                                HoleName(r2, a2) + "' centerx='" + FormatDouble(cx) +
                                "' centery='" + FormatDouble(cy) + "'/>")
                         .get());
      l->SetHole1(board_->GetHole(r1, a1));
      l->SetHole2(board_->GetHole(r2, a2));
      board_->Links.Add(l);
    };
    for (int r = 1; r <= levels; ++r)
      for (int a = 0; a < angles; ++a) {
        link(r, a, r, (a + 1) % angles, 400, 300);  // ring links turn round the web's centre
        if (r < levels)
          link(r, a, r + 1, a, (HoleLeft(r, a, angles) + HoleLeft(r + 1, a, angles)) / 2,
               (HoleTop(r, a, angles) + HoleTop(r + 1, a, angles)) / 2);
      }
  }

  Ref<IWidget> Start(const std::string& templateName,
                     const std::vector<std::pair<std::string, std::string>>& params = {}) {
    Ref<TParamCollection> list = Create<TParamCollection>();
    for (auto& [name, value] : params) list->SetValue(name, Variant(value));
    return board_->StartScenario(templateName, list.get(), true);
  }
  void Tick(int dt) { window_->Update(dt); }
  // Ticks until the widget is dead; the time it took, or -1 past `limit` ms.
  int RunUntilDead(const Ref<IWidget>& widget, int dt, int limit = 20000) {
    for (int t = 0; t <= limit; t += dt) {
      if (widget->IsDead()) return t;
      Tick(dt);
    }
    return -1;
  }
  Ref<IWidget> Hole(int r, int a) { return board_->GetHole(r, a); }
  int ColorAt(int r, int a) {
    Ref<IBallWidget> ball = board_->GetBallOfHole(Hole(r, a).get());
    return ball ? ball->GetColor() : -1;
  }
  Ref<IWidget> InGroup(const std::string& name) {
    return board_->GetScenarioGroup()->GetChildren()->FindWidget(Variant(name));
  }
  std::vector<std::string> Sounds() {
    std::vector<std::string> sounds;
    for (const std::string& line : TakeLog())
      if (line.rfind("sound ", 0) == 0) sounds.push_back(line.substr(6));
    return sounds;
  }

  Ref<TFakeBoard> board_;
  Ref<THintGame> hintGame_;
  // Widgets of the window beside the board (the screen's own), for the next Build.
  std::string windowExtra_;
};

// The stepped clocks every timing test runs on: a round one and an odd one.
inline const std::vector<int> kSteps = {10, 33};

}  // namespace vc::scentest
