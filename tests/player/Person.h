// A person at the headless game: reads which screen is on top and clicks its widgets through the
// platform's input queue, so every click takes the same road as a real mouse.
#pragma once

#include <functional>
#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/ScreenPlace.h"
#include "widgets/Game.h"
#include "widgets/GameScreen.h"

namespace vc::datatest {

class TPerson {
 public:
  // `tick` lets `ms` milliseconds pass on the game and runs one frame.
  TPerson(TGame& game, THeadlessVideo& video, std::function<void(int)> tick)
      : game_(game), video_(video), tick_(std::move(tick)) {}

  std::string Top() const {
    const int n = game_.ShownScreens->GetCount();
    return n ? game_.ShownScreens->FindGameScreen(Variant(n - 1))->GetName() : std::string();
  }
  TGameScreen* Screen(const std::string& name) const {
    return dynamic_cast<TGameScreen*>(game_.GameScreens->FindGameScreen(Variant(name)).get());
  }
  // The widget when a person could press it: present anywhere on the screen, shown and enabled.
  Ref<IWidget> Pressable(const std::string& screen, const std::string& name) const {
    TGameScreen* s = Screen(screen);
    Ref<IWidget> w =
        s && s->GetWindow() ? test::FindInTree(s->GetWindow()->GetWidgets().get(), name) : nullptr;
    if (!w || !w->GetEnabled()) return nullptr;
    // Shown only when every panel that holds it is.
    for (IWidget* p = w.get(); p; p = dynamic_cast<IWidget*>(p->GetParent()))
      if (!p->GetVisible()) return nullptr;
    return w;
  }
  // Clicks the middle of a screen's widget where it is drawn; false when there is nothing to
  // press. A widget shown but out of a click's reach (covered, or inside a panel that keeps the
  // mouse from it) is not clicked, and `Unreachable` names it.
  bool Press(const std::string& screen, const std::string& name) {
    Ref<IWidget> w = Pressable(screen, name);
    if (!w) return false;
    if (!test::ClickReaches(*w)) {
      if (unreachable_.empty()) unreachable_ = screen + "/" + name;
      return false;
    }
    const TPoint at = test::ScreenCentre(*w);
    Click(at.X, at.Y);
    return true;
  }
  // The first widget a person saw and could not click, or "".
  const std::string& Unreachable() const { return unreachable_; }
  void Click(int x, int y) {
    for (TInputKind kind : {TInputKind::MouseMove, TInputKind::MouseDown, TInputKind::MouseUp})
      Send(kind, x, y);
  }
  void Send(TInputKind kind, int x, int y) {
    TInputEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    if (kind != TInputKind::MouseMove) e.Button = mbPrimary;
    if (kind == TInputKind::MouseDown) e.Buttons = mbPrimary;
    video_.Push(e);
    tick_(10);
  }
  void Type(const std::string& text) {
    for (char c : text)
      for (TInputKind kind : {TInputKind::KeyDown, TInputKind::KeyUp}) {
        TInputEvent e;
        e.Kind = kind;
        e.Key = uint8_t(c);
        video_.Push(e);
        tick_(10);
      }
  }
  // Lets time pass until `screen` is on top; false after `ms`.
  bool WaitFor(const std::string& screen, int ms = 10000) {
    for (int t = 0; t < ms; t += 10) {
      if (Top() == screen) return true;
      tick_(10);
    }
    return Top() == screen;
  }

 private:
  TGame& game_;
  THeadlessVideo& video_;
  std::function<void(int)> tick_;
  std::string unreachable_;
};

}  // namespace vc::datatest
