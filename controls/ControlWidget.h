// The base of every widget the player operates: a fixed size of its own, the enabled, tab-stop
// and mouse-stop flags, the pressed and focused states, nested keyboard focus among its
// children, and the window's mouse events turned into four mouse operations for subclasses.
// Controls report to their screen through the parent's event handler with the ec* codes.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GeneralClasses.h"
#include "widgets/WidgetContainers.h"

namespace vc {

// Mouse buttons as the four mouse operations receive them.
constexpr int32_t mbLeftButton = 0;
constexpr int32_t mbRightButton = 1;
constexpr int32_t mbMiddleButton = 2;

class TControlWidget : public TVisualGroupWidget {
 public:
  void Initialize() override;
  void ReleaseLinks() override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  TRect GetBoundsRect() override;
  bool GetEnabled() const override { return Enabled; }
  void SetEnabled(bool enabled) override { Enabled = enabled; }
  bool GetTabStop() const override { return TabStop; }
  void SetTabStop(bool tabStop) override { TabStop = tabStop; }
  bool GetMouseStop() const override { return MouseStop; }
  void SetMouseStop(bool mouseStop) override { MouseStop = mouseStop; }
  // Children first (also when the control itself is no mouse stop), then the control.
  Ref<IWidget> WidgetAtPoint(int32_t x, int32_t y) override;
  // Both edges inside; an invisible control contains nothing.
  bool ContainsPoint(int32_t x, int32_t y) override;
  void ReleaseMouse() override;
  void KillFocus() override;
  void SetFocus() override;
  bool HandleMouse(int32_t kind, int32_t x, int32_t y, uint32_t buttons) override;
  // Keys go to the focused child; Tab moves forward through the tab-stop children and, after
  // the last, stays unhandled so that the window moves on.
  bool HandleKey(int32_t kind, uint32_t key, uint32_t shift) override;
  // "width", "height", "enabled", "mousestop", "tabstop"; nothing more is saved.
  void LoadFromStorage(IHierStorage* storage) override;

  // The point comes in the coordinates of the control's own left and top; true: handled.
  virtual bool MouseMove(int32_t x, int32_t y, uint32_t shift);
  // A tab-stop control takes the focus on a left press; still answers false.
  virtual bool MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button);
  virtual bool MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button);
  virtual bool MouseDoubleClick(int32_t x, int32_t y, uint32_t shift, int32_t button);

  // Sets hover to whether the mouse is over the control; true when that changed. Without an
  // engine nothing changes.
  bool TrackHover(bool& hover);
  // Makes the named child visible and running, or hidden and paused; false when there is none.
  bool ShowChildWidget(const std::string& name, bool visible);
  // The first visible tab-stop child after index start; null when none (no wrap-around).
  Ref<IWidget> FindNextTabStop(int start);

  // Pressed by the mouse and not yet released.
  bool GetPressed() const { return Pressed; }
  bool GetFocused() const { return Focused; }
  // The child that takes the keys while the control has the focus; null when none.
  Ref<IWidget> GetFocusedChild() const { return FocusedChild; }

 protected:
  void SetPressed(bool pressed) { Pressed = pressed; }

 private:
  int32_t Width = 0;
  int32_t Height = 0;
  bool Enabled = false;
  bool TabStop = false;
  bool MouseStop = false;
  bool Pressed = false;
  bool Focused = false;
  Ref<IWidget> FocusedChild;
};
VC_TYPE_NAME(TControlWidget, "Control");

}  // namespace vc
