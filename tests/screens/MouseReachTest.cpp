// Every control of the shipped screens that takes the mouse can be clicked where it is drawn: no
// panel, group or covering widget keeps a real click from it while it and its panels show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/GlobalOptions.h"
#include "engine/UserProfile.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/ScreenPlace.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetWindow.h"

namespace vc::datatest {
namespace {

class MouseReachTest : public DataSetFixture {
 protected:
  // Every widget below `widget` with its path from the window.
  static void Walk(const std::string& path, const Ref<IWidget>& widget,
                   std::vector<std::pair<std::string, Ref<IWidget>>>& out) {
    if (!widget) return;
    const std::string here = path + "/" + widget->GetName();
    out.emplace_back(here, widget);
    if (Ref<IWidgetCollection> children = widget->GetChildren())
      for (int i = 0; i < children->GetCount(); ++i) Walk(here, children->WidgetAt(i), out);
  }
};

// Controls that share one place and are shown one at a time by their screen.
const std::vector<std::pair<std::string, std::string>> kAlternatives = {
    {"GS_Replay/button_close", "button_main_menu"},
};

bool IsAlternative(const std::string& path, const Ref<IWidget>& hit) {
  for (const auto& [shown, other] : kAlternatives)
    if (path == shown && hit && hit->GetName() == other) return true;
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
