// Where a widget is drawn on the screen, and what a click there reaches: the helpers of tests
// that click as a person does, at the place a widget is drawn rather than by its name.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/EngineSurface.h"
#include "widgets/Game.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetInterfaces.h"
#include "widgets/WidgetWindow.h"

namespace vc::test {

// The widget's bounds in screen pixels: its bounds in its parent's space, moved by every group
// and window above it.
inline TRect ScreenRect(IWidget& widget) {
  const TPoint origin = widget.ScreenToClient(0, 0);
  const TRect b = widget.GetBoundsRect();
  return TRect{b.Left - origin.X, b.Top - origin.Y, b.Right - origin.X, b.Bottom - origin.Y};
}

// Whether rectangle `a` lies wholly within `b`.
inline bool RectInside(const TRect& a, const TRect& b) {
  return a.Left >= b.Left && a.Top >= b.Top && a.Right <= b.Right && a.Bottom <= b.Bottom;
}

inline TPoint ScreenCentre(IWidget& widget) {
  const TRect r = ScreenRect(widget);
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The first widget named `name` among `widgets` and everything inside them, depth first: what a
// person finds by looking, wherever a panel holds it.
inline Ref<IWidget> FindInTree(IWidgetCollection* widgets, const std::string& name) {
  for (int i = 0; widgets && i < widgets->GetCount(); ++i) {
    IWidget* w = widgets->WidgetAt(i);
    if (!w) continue;
    if (w->GetName() == name) return Ref<IWidget>(w);
    if (Ref<IWidget> inner = FindInTree(w->GetChildren().get(), name)) return inner;
  }
  return nullptr;
}

// Whether `hit` is `widget` or lies inside it.
inline bool IsWithin(IWidget* hit, IWidget* widget) {
  for (IWidget* w = hit; w; w = dynamic_cast<IWidget*>(w->GetParent()))
    if (w == widget) return true;
  return false;
}

// Whether a click at the widget's middle reaches it. The game hands every mouse event to the
// screen on top of its shown stack, whose window gives it to the topmost widget there; so a
// widget of a screen covered by another, or of a screen no game shows, is out of reach.
inline bool ClickReaches(IWidget& widget) {
  auto* window =
      dynamic_cast<TWindow*>(widget.GetParent() ? widget.GetParent()->GetWindow() : nullptr);
  auto* screen = dynamic_cast<TGameScreen*>(window ? window->GetEventHandler() : nullptr);
  auto* game = dynamic_cast<TGame*>(screen ? screen->GetOwner() : nullptr);
  const int shown = game && game->ShownScreens ? game->ShownScreens->GetCount() : 0;
  if (shown == 0) return false;
  auto* top = dynamic_cast<TGameScreen*>(game->ShownScreens->At(shown - 1).get());
  auto* topWindow = top ? dynamic_cast<TWindow*>(top->GetWindow().get()) : nullptr;
  if (!topWindow) return false;
  const TPoint at = ScreenCentre(widget);
  Ref<IWidget> hit = topWindow->WidgetAtPoint(at.X, at.Y);
  return IsWithin(hit.get(), &widget);
}

}  // namespace vc::test
