// Every control of the shipped screens that takes the mouse can be clicked where it is drawn: no
// panel, group or covering widget keeps a real click from it while it and its panels show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "board/GameBoardControl.h"
#include "engine/GlobalOptions.h"
#include "engine/UserProfile.h"
#include "screens/GameScreenGame.h"
#include "screens/LevelManager.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/ScreenPlace.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetWindow.h"

namespace vc::datatest {
namespace {

using MouseReachTest = DataSetFixture;

// Every widget below `widget` with its path from the window.
void Walk(const std::string& path, const Ref<IWidget>& widget,
          std::vector<std::pair<std::string, Ref<IWidget>>>& out) {
  if (!widget) return;
  const std::string here = path + "/" + widget->GetName();
  out.emplace_back(here, widget);
  if (Ref<IWidgetCollection> children = widget->GetChildren())
    for (int i = 0; i < children->GetCount(); ++i) Walk(here, children->WidgetAt(i), out);
}

// Controls that share one place and are shown one at a time by their screen: a replay from the
// menu or from the game, the first start or a later look at the rules, the pages of the intro,
// the in-game menu and, once a level is won, the next level's button in its place.
const std::vector<std::pair<std::string, std::string>> kAlternatives = {
    {"GS_Replay/button_close", "GS_Replay/button_main_menu"},
    {"GS_HowToPlay/button_close", "GS_HowToPlay/button_start"},
    {"GS_HowToPlay/button_prolog", "GS_HowToPlay/checkbox_showagain"},
    {"GS_Intro/page1/text", "GS_Intro/page2/text"},
    {"GS_Intro/page1/text", "GS_Intro/page3/text"},
    {"GS_Intro/page1/text", "GS_Intro/page4/text"},
    {"GS_Intro/page2/text", "GS_Intro/page3/text"},
    {"GS_Intro/page2/text", "GS_Intro/page4/text"},
    {"GS_Intro/page3/text", "GS_Intro/page4/text"},
    {"GS_Game/button_menu", "GS_Game/button_next"},
};
// Laid over a part of the board where no ball lies: the menu and the next level's button in the
// corner the web leaves clear, and a tip's button, whose plate keeps clear of the balls it names
// (and the board takes no click while a tip shows).
const std::vector<std::pair<std::string, std::string>> kOverTheBoard = {
    {"GS_Game/gameboard", "GS_Game/button_menu"},
    {"GS_Game/gameboard", "GS_Game/button_next"},
    {"GS_Game/gameboard", "GS_Game/hint/button_go"},
};

bool Listed(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& a,
            const std::string& b) {
  for (const auto& [one, two] : pairs)
    if ((a == one && b == two) || (a == two && b == one)) return true;
  return false;
}

// Two controls that overlap by design.
bool Designed(const std::string& a, const std::string& b) {
  return Listed(kAlternatives, a, b) || Listed(kOverTheBoard, a, b);
}

bool IsAlternative(const std::string& path, const Ref<IWidget>& hit) {
  for (const auto& [one, two] : kAlternatives)
    for (const auto& [shown, other] : {std::pair(one, two), std::pair(two, one)})
      if (path == shown && hit && other.ends_with("/" + hit->GetName())) return true;
  return false;
}

// The widgets that hold a control, outermost last.
std::vector<IWidget*> Panels(IWidget& widget) {
  std::vector<IWidget*> out;
  for (auto* w = dynamic_cast<IWidget*>(widget.GetParent()); w;
       w = dynamic_cast<IWidget*>(w->GetParent()))
    out.push_back(w);
  return out;
}

TEST_F(MouseReachTest, EveryControlOfEveryScreenTakesAClickWhereItIsDrawn) {
  Start(PackedResources());
  if (HasFatalFailure()) return;
  std::vector<std::string> missed;
  int checked = 0;
  for (int s = 0; s < game_->GameScreens->GetCount(); ++s) {
    Ref<IGameScreenSlave> screen = game_->GameScreens->FindGameScreen(Variant(s));
    auto* gs = dynamic_cast<TGameScreen*>(screen.get());
    auto* window = gs ? dynamic_cast<TWindow*>(gs->GetWindow().get()) : nullptr;
    if (!window) continue;
    std::vector<std::pair<std::string, Ref<IWidget>>> widgets;
    Ref<IWidgetCollection> top = window->GetWidgets();
    for (int i = 0; i < top->GetCount(); ++i) Walk(gs->GetName(), top->WidgetAt(i), widgets);
    for (auto& [path, widget] : widgets) {
      if (!widget->GetMouseStop() || widget->GetWidth() <= 0 || widget->GetHeight() <= 0) continue;
      // Shown as it is when it can be clicked: itself and the panels that hold it.
      std::vector<std::pair<IWidget*, bool>> shown{{widget.get(), widget->GetVisible()}};
      for (IWidget* panel : Panels(*widget)) shown.emplace_back(panel, panel->GetVisible());
      for (auto& [w, visible] : shown) w->SetVisible(true);
      ++checked;
      const TPoint at = test::ScreenCentre(*widget);
      Ref<IWidget> hit = window->WidgetAtPoint(at.X, at.Y);
      if (!test::IsWithin(hit.get(), widget.get()) && !IsAlternative(path, hit)) {
        missed.push_back(path + " at " + std::to_string(at.X) + "," + std::to_string(at.Y) +
                         ": a click reaches " + (hit ? hit->GetName() : std::string("nothing")));
      }
      for (auto& [w, visible] : shown) w->SetVisible(visible);
    }
  }
  EXPECT_GT(checked, 50);
  std::string list;
  for (const std::string& m : missed) list += "\n  " + m;
  EXPECT_TRUE(missed.empty()) << missed.size() << " controls a click cannot reach:" << list;
}

// Whether the widget and every panel that holds it show.
bool Shown(IWidget& widget) {
  if (!widget.GetVisible()) return false;
  for (IWidget* panel : Panels(widget))
    if (!panel->GetVisible()) return false;
  return true;
}

// Whether the rectangles share pixels; touching edges do not.
bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The widget and the panels that hold it shown, as they were when it was hidden; the states are
// put back in the reverse order by Restore.
using Shows = std::vector<std::pair<IWidget*, bool>>;
void ShowWithPanels(IWidget& widget, Shows& states) {
  states.emplace_back(&widget, widget.GetVisible());
  for (IWidget* panel : Panels(widget)) states.emplace_back(panel, panel->GetVisible());
  for (auto& [w, visible] : states) w->SetVisible(true);
}
void Restore(Shows& states) {
  for (auto it = states.rbegin(); it != states.rend(); ++it) it->first->SetVisible(it->second);
  states.clear();
}

// Plays the screen to where its controls take clicks. A level's board and its menu button take
// none while the level opens or ends (the level manager switches the menu by the board's state),
// nor the board while a tip is read: the level is played to the player's turn, and a tip shown
// then closed with a click on its button.
void ToWhereControlsTakeClicks(DataSetFixture& f, const std::string& screen) {
  auto* board = dynamic_cast<TGameBoardControl*>(f.Widget(screen, kGameBoardWidget).get());
  if (!board) return;
  const auto waits = [&] {
    auto* m = dynamic_cast<TAbstractLevelManager*>(board->GetLevelManager().get());
    return m && m->GetState() == gbs_UserWait;
  };
  for (int t = 0; t < 30000 && !waits(); t += 20) f.Tick(20);
  ASSERT_TRUE(waits()) << screen << ": the level never waits for the player";
  Ref<IWidget> hint = f.Widget(screen, "hint");
  Ref<IWidget> go = hint ? test::FindInTree(hint->GetChildren().get(), "button_go") : nullptr;
  if (hint && hint->GetVisible() && go) f.Click(test::ScreenCentre(*go));
  EXPECT_TRUE(board->GetMouseStop()) << screen << ": the board takes no click at the turn";
}

// Two controls that take clicks where both are drawn leave the player one of them only, the one
// on top. Each screen in turn is shown as the game shows it, over the ones shown before, and
// played to where its controls take clicks; the controls then shown are named in pairs that
// overlap, a control and what it holds apart. So is each control hidden then, shown with its
// panels, against those shown and against each other hidden control shown with its own. Pairs
// that overlap by design (Designed) are not named.
std::vector<std::string> OverlappingControls(DataSetFixture& f, TGame& game, int& checked) {
  std::vector<std::string> overlaps;
  auto check = [&](const std::pair<std::string, Ref<IWidget>>& one,
                   const std::pair<std::string, Ref<IWidget>>& two) {
    if (test::IsWithin(one.second.get(), two.second.get()) ||
        test::IsWithin(two.second.get(), one.second.get()) || Designed(one.first, two.first))
      return;
    if (Overlap(test::ScreenRect(*one.second), test::ScreenRect(*two.second)))
      overlaps.push_back(one.first + " and " + two.first);
  };
  for (int s = 0; s < game.GameScreens->GetCount(); ++s) {
    const std::string name = game.GameScreens->At(s)->GetName();
    const std::vector<std::string> below = f.Stack();
    if (below.empty() || below.back() != name) game.ShowGameScreen(name, nullptr);
    f.Tick();
    ToWhereControlsTakeClicks(f, name);
    auto* gs = f.Screen(name);
    auto* window = gs ? dynamic_cast<TWindow*>(gs->GetWindow().get()) : nullptr;
    std::vector<std::pair<std::string, Ref<IWidget>>> all, shown, hidden;
    Ref<IWidgetCollection> top = window ? window->GetWidgets() : nullptr;
    for (int i = 0; top && i < top->GetCount(); ++i) Walk(name, top->WidgetAt(i), all);
    for (auto& entry : all)
      if (entry.second->GetMouseStop() && entry.second->GetWidth() > 0 &&
          entry.second->GetHeight() > 0)
        (Shown(*entry.second) ? shown : hidden).push_back(entry);
    checked += int(shown.size() + hidden.size());
    for (std::size_t a = 0; a < shown.size(); ++a)
      for (std::size_t b = a + 1; b < shown.size(); ++b) check(shown[a], shown[b]);
    Shows one, two;
    for (std::size_t a = 0; a < hidden.size(); ++a) {
      ShowWithPanels(*hidden[a].second, one);
      for (const auto& other : shown) check(other, hidden[a]);
      for (std::size_t b = a + 1; b < hidden.size(); ++b) {
        ShowWithPanels(*hidden[b].second, two);
        check(hidden[a], hidden[b]);
        Restore(two);
      }
      Restore(one);
    }
    while (f.Stack().size() > below.size() &&
           game.CloseGameScreen(f.Screen(f.Stack().back()), nullptr))
      f.Tick();
  }
  return overlaps;
}

TEST_F(MouseReachTest, NoTwoControlsThatTakeClicksOverlap) {
  SetGlobalOption("show_intro", "no");
  Start(PackedResources());
  if (HasFatalFailure()) return;
  Run(500);
  AddPlayer();
  int checked = 0;
  const std::vector<std::string> overlaps = OverlappingControls(*this, *game_, checked);
  EXPECT_GT(checked, 50);
  std::string list;
  for (const std::string& o : overlaps) list += "\n  " + o;
  EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " pairs of controls overlap:" << list;
}

// The menu and the next level's button lie over the board by design, in the corner the web
// leaves clear: at the player's turn neither covers a ball, which a click there would miss.
TEST_F(MouseReachTest, TheButtonsInTheBoardsCornerCoverNoBall) {
  SetGlobalOption("show_intro", "no");
  Start(PackedResources());
  if (HasFatalFailure()) return;
  AddPlayer();
  ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
  Tick();
  ASSERT_NO_FATAL_FAILURE(ToWhereControlsTakeClicks(*this, "GS_Game"));
  Ref<IWidget> board = Widget("GS_Game", kGameBoardWidget);
  Ref<IWidget> holes = board ? board->GetChildren()->Find("holes") : nullptr;
  ASSERT_TRUE(holes);
  std::vector<std::pair<std::string, Ref<IWidget>>> balls;
  for (int i = 0; i < holes->GetChildren()->GetCount(); ++i)
    Walk("", holes->GetChildren()->WidgetAt(i), balls);
  std::erase_if(balls, [](const auto& b) { return b.second->GetWidth() <= 0; });
  ASSERT_GT(balls.size(), 40u) << "the board's balls";
  for (const char* name : {"button_menu", "button_next"}) {
    Ref<IWidget> button = Widget("GS_Game", name);
    ASSERT_TRUE(button) << name;
    const TRect corner = test::ScreenRect(*button);
    for (const auto& [path, ball] : balls)
      EXPECT_FALSE(Overlap(corner, test::ScreenRect(*ball))) << name << " over " << path;
  }
}

// A button moved 26 px over "Play" on a copy of the set: a click on its middle still reaches
// each, but the pair is named.
TEST_F(MouseReachTest, AButtonOverPlayIsNamedWithIt) {
  test::TempFolder copy("vc-overlap");
  fs::copy(LooseResources(), copy.Path(), fs::copy_options::recursive);
  const fs::path menu = copy / "data/screens/mainmenu.xml";
  std::string text;
  {
    std::ifstream in(menu, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string right = "anchor_top=\"226\"";
  const std::size_t at = text.find(right);
  ASSERT_NE(at, std::string::npos) << "the second menu button moved";
  text.replace(at, right.size(), "anchor_top=\"170\"");
  std::ofstream(menu, std::ios::binary | std::ios::trunc) << text;

  SetGlobalOption("show_intro", "no");
  Start(copy.String());
  if (HasFatalFailure()) return;
  Run(500);
  AddPlayer();
  int checked = 0;
  EXPECT_EQ(OverlappingControls(*this, *game_, checked),
            std::vector<std::string>{"GS_MainMenu/button_start and GS_MainMenu/button_player"});
}

// The game hands the mouse to the screen on top only: a button of a screen covered by a dialog,
// even where the dialog's window is not drawn, takes no click, nor does one of a screen not shown.
TEST_F(MouseReachTest, AButtonUnderAnotherScreenIsOutOfReach) {
  SetGlobalOption("show_intro", "no");
  Start(PackedResources());
  if (HasFatalFailure()) return;
  Tick();
  Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
  ASSERT_TRUE(profiles->AddProfile("Ann"));
  profiles->SelectProfile("Ann");
  ASSERT_TRUE(game_->ShowGameScreen("GS_MainMenu", nullptr));
  auto find = [&](const char* screen, const char* name) {
    auto* s = dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant(screen)).get());
    Ref<IWidget> w = s ? s->FindWidget(name) : nullptr;
    EXPECT_TRUE(w) << screen << "/" << name;
    return w;
  };
  Ref<IWidget> start = find("GS_MainMenu", "button_start");
  Ref<IWidget> stay = find("GS_Quit", "button_cancel");
  Ref<IWidget> hidden = find("GS_Options", "button_close");
  ASSERT_TRUE(start && stay && hidden);
  EXPECT_TRUE(test::ClickReaches(*start));
  EXPECT_FALSE(test::ClickReaches(*stay)) << "a screen not shown";

  ASSERT_TRUE(game_->ShowGameScreen("GS_Quit", nullptr));
  auto* quit =
      dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant("GS_Quit")).get());
  const TPoint at = test::ScreenCentre(*start);
  const TRect r = quit->GetWindow()->GetRect();
  ASSERT_FALSE(at.X >= r.Left && at.X < r.Right && at.Y >= r.Top && at.Y < r.Bottom)
      << "the case wants a place the question does not cover";
  EXPECT_FALSE(test::ClickReaches(*start)) << "covered by the quit question";
  EXPECT_TRUE(test::ClickReaches(*stay));
  EXPECT_FALSE(test::ClickReaches(*hidden));

  game_->CloseGameScreen(quit, nullptr);
  EXPECT_TRUE(test::ClickReaches(*start)) << "on top again";
}

}  // namespace
}  // namespace vc::datatest
