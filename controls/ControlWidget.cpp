/*
 * Gives a control its bounds from its rounded position and its own size, and hit-tests the child
 * with the highest index first, then the control itself. Maps the window's mouse kinds onto the
 * four mouse operations with a button code. Passes keyboard focus to one child at a time:
 * HandleKey picks the first visible tab-stop child once the control is focused, forwards keys to
 * it, and moves on when a Tab press goes unused. KillFocus also takes the focus from that child.
 * Subclasses call TrackHover on each update and ShowChildWidget to switch their state images.
 */
#include "controls/ControlWidget.h"

#include <algorithm>

namespace vc {

namespace {

constexpr uint32_t kTabKey = 9;

}  // namespace

void TControlWidget::Initialize() {
  TVisualGroupWidget::Initialize();
  SetTypeName(ClassTypeName<TControlWidget>());
  Pressed = false;
  Focused = false;
}

void TControlWidget::ReleaseLinks() {
  FocusedChild = nullptr;
  TVisualGroupWidget::ReleaseLinks();
}

TRect TControlWidget::GetBoundsRect() {
  const int32_t left = RoundToInt32(GetLeft());
  const int32_t top = RoundToInt32(GetTop());
  // Right and bottom are summed in 64 bits, so they cannot wrap before ClampToInt32 brings them
  // back into int32 range.
  return TRect{left, top, ClampToInt32(int64_t{left} + Width), ClampToInt32(int64_t{top} + Height)};
}

Ref<IWidget> TControlWidget::WidgetAtPoint(int32_t x, int32_t y) {
  if (!GetVisible()) return nullptr;
  // Children are tested in the control's own coordinates, so the point is shifted by the rounded
  // left and top.
  const int32_t cx = x - RoundToInt32(GetLeft());
  const int32_t cy = y - RoundToInt32(GetTop());
  Ref<IWidgetCollection> children = GetChildren();
  // The child with the highest index is tried first, and the first hit returned wins.
  for (int i = children->GetCount() - 1; i >= 0; --i) {
    if (Ref<IWidget> child{children->WidgetAt(i)}) {
      if (Ref<IWidget> hit = child->WidgetAtPoint(cx, cy)) return hit;
    }
  }
  if (GetMouseStop() && ContainsPoint(x, y)) return Ref<IWidget>(this);
  return nullptr;
}

bool TControlWidget::ContainsPoint(int32_t x, int32_t y) {
  if (!GetVisible()) return false;
  const TRect b = GetBoundsRect();
  // The point is widened so left plus width cannot overflow; both far edges count as inside, so a
  // 10-wide control at left 0 contains x from 0 to 10.
  const int64_t px = x, py = y;
  return b.Left <= px && px <= int64_t{b.Left} + Width && b.Top <= py &&
         py <= int64_t{b.Top} + Height;
}

void TControlWidget::ReleaseMouse() {
  TVisualGroupWidget::ReleaseMouse();
  Pressed = false;
}

void TControlWidget::KillFocus() {
  TVisualGroupWidget::KillFocus();
  Focused = false;
  // The link is moved out and cleared before the child's KillFocus runs, so a call back into this
  // control finds no focused child.
  if (Ref<IWidget> child = std::move(FocusedChild)) {
    FocusedChild = nullptr;
    child->KillFocus();
  }
}

void TControlWidget::SetFocus() {
  TVisualGroupWidget::SetFocus();
  Focused = true;
}

bool TControlWidget::HandleMouse(int32_t kind, int32_t x, int32_t y, uint32_t buttons) {
  const TPoint p = ScreenToClient(x, y);
  switch (kind) {
    case mkMove:
      return MouseMove(p.X, p.Y, buttons);
    case mkDown:
      return MouseDown(p.X, p.Y, buttons, mbLeftButton);
    case mkUp:
      return MouseUp(p.X, p.Y, buttons, mbLeftButton);
    case mkMultiClick:
      return MouseDoubleClick(p.X, p.Y, buttons, mbLeftButton);
    case mkTertiaryHeld:
      return MouseDown(p.X, p.Y, buttons, mbMiddleButton);
    case mkTertiaryUp:
      return MouseUp(p.X, p.Y, buttons, mbMiddleButton);
    case mkTertiaryMultiClick:
      return MouseDoubleClick(p.X, p.Y, buttons, mbMiddleButton);
    case mkSecondaryHeld:
      return MouseDown(p.X, p.Y, buttons, mbRightButton);
    case mkSecondaryUp:
      return MouseUp(p.X, p.Y, buttons, mbRightButton);
    case mkSecondaryMultiClick:
      return MouseDoubleClick(p.X, p.Y, buttons, mbRightButton);
    default:
      return false;
  }
}

Ref<IWidget> TControlWidget::FindNextTabStop(int start) {
  Ref<IWidgetCollection> children = GetChildren();
  // A start of -1 searches from index 0, and std::max keeps a smaller start from giving a negative
  // index.
  for (int i = std::max(start + 1, 0); i < children->GetCount(); ++i) {
    IWidget* child = children->WidgetAt(i);
    if (child && child->GetTabStop() && child->GetVisible()) return Ref<IWidget>(child);
  }
  return nullptr;
}

bool TControlWidget::HandleKey(int32_t kind, uint32_t key, uint32_t shift) {
  // Keeps this control referenced until the method returns, whatever the child's handling does.
  Ref<IWidget> self(this);
  bool handled = false;
  if (Focused) {
    if (!FocusedChild) {
      // The first key after gaining focus chooses the first visible tab-stop child and gives it
      // the focus.
      FocusedChild = FindNextTabStop(-1);
      if (Ref<IWidget> child = FocusedChild) child->SetFocus();
    }
    if (Ref<IWidget> child = FocusedChild) handled = child->HandleKey(kind, key, shift);
    // Without a focused child the Tab is left to the window.
    Ref<IWidgetCollection> children = GetChildren();
    // Only a pressed Tab moves on, and only when a child held the focus and did not use the key
    // itself.
    if (!handled && children && key == kTabKey && kind == kkPressed && FocusedChild) {
      Ref<IWidget> previous = std::move(FocusedChild);
      FocusedChild = nullptr;
      previous->KillFocus();
      // The search resumes after the old child's index. When no tab stop follows, FocusedChild
      // stays null and the base class gets the Tab; the next key then starts again from the first
      // child.
      FocusedChild = FindNextTabStop(children->IndexOfWidget(previous.get()));
      if (Ref<IWidget> next = FocusedChild) {
        next->SetFocus();
        handled = true;
      }
    }
  }
  if (!handled) handled = TVisualGroupWidget::HandleKey(kind, key, shift);
  return handled;
}

void TControlWidget::LoadFromStorage(IHierStorage* storage) {
  TVisualGroupWidget::LoadFromStorage(storage);
  if (!storage) return;
  Width = ReadInt(storage, "width", 0);
  Height = ReadInt(storage, "height", 0);
  Enabled = ReadYes(storage, "enabled");
  MouseStop = ReadYes(storage, "mousestop");
  TabStop = ReadYes(storage, "tabstop");
}

bool TControlWidget::MouseMove(int32_t, int32_t, uint32_t) {
  return false;
}

bool TControlWidget::MouseDown(int32_t, int32_t, uint32_t, int32_t button) {
  // Only an unfocused tab-stop control pressed with the left button asks its window for the focus.
  if (!Focused && GetTabStop() && button == mbLeftButton && GetParent()) {
    if (IWindow* window = GetParent()->GetWindow()) window->SetFocusedWidget(this);
  }
  return false;
}

bool TControlWidget::MouseUp(int32_t, int32_t, uint32_t, int32_t) {
  return false;
}

bool TControlWidget::MouseDoubleClick(int32_t, int32_t, uint32_t, int32_t) {
  return false;
}

bool TControlWidget::TrackHover(bool& hover) {
  IEngine* engine = GetParent() ? GetParent()->GetEngine() : nullptr;
  if (!engine) return false;
  const TPoint mouse = engine->GetMousePos();
  const TPoint p = ScreenToClient(mouse.X, mouse.Y);
  const bool over = ContainsPoint(p.X, p.Y);
  // An unchanged hover returns false, so callers refresh their images only when the mouse enters
  // or leaves.
  if (over == hover) return false;
  hover = over;
  return true;
}

bool TControlWidget::ShowChildWidget(const std::string& name, bool visible) {
  Ref<IWidget> child = GetChildren()->Find(name);
  if (!child) return false;
  child->SetVisible(visible);
  // Only the shown child keeps running; a hidden one is paused.
  if (visible)
    child->Resume();
  else
    child->Pause();
  return true;
}

}  // namespace vc
