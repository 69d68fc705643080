// The window: root of one game screen's widget tree. It holds the screen's top-level widgets,
// sounds, music and widget factories, updates and draws the widgets, routes the mouse to the
// capture or the topmost widget under the pointer, keys to the focused widget, and moves the
// focus along the tab stops.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/XMLStorage.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

class TWindow : public TNamedObject,
                public virtual IPersistObject,
                public virtual IWindowSlave,
                public virtual IWidgetOwner {
 public:
  ~TWindow() override;
  // Creates the empty widget and widget factory collections.
  void Initialize() override;

  // IWindow
  void SetMouseCapture(IWidget* widget) override;
  void ReleaseMouseCapture() override;
  Ref<IWidget> GetMouseCapture() override;
  void SetFocusedWidget(IWidget* widget) override;
  void DropFocusedWidget() override;
  Ref<IWidget> GetFocusedWidget() override;
  Ref<IWidgetCollection> GetWidgets() override { return Widgets; }
  void PrepareWidgets() override;
  void SetOwner(IWindowOwner* owner) override;
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  void Draw(ISurface* surface) override;
  TRect GetRect() override { return TRect{Left, Top, Left + Width, Top + Height}; }
  bool MouseEvent(int32_t kind, int32_t x, int32_t y, uint32_t buttons) override;
  // The widget a mouse event at screen point (x, y) goes to when nothing holds the capture:
  // the topmost visible widget under the point that stops the mouse; null outside the window.
  Ref<IWidget> WidgetAtPoint(int32_t x, int32_t y);
  bool KeyEvent(int32_t kind, uint32_t key, uint32_t shift) override;
  void FocusFirstTabStop() override;
  void ClearFocus() override;
  void Hide() override;
  Ref<ISoundCollection> GetSounds() override { return Sounds; }
  Ref<IMusicCollection> GetMusics() override { return Musics; }
  Ref<IWidgetFactoryCollection> GetFactories() const { return Factories; }

  // IWidgetOwner
  IEngine* GetEngine() override;
  IWindow* GetWindow() override { return this; }
  IEventHandler* GetEventHandler() override;
  TPoint OwnerScreenToClient(int32_t x, int32_t y) override { return TPoint{x - Left, y - Top}; }
  // Only the window's own factories are asked.
  Ref<IWidget> CreateWidgetFromFactory(const std::string& factoryName,
                                       IParamCollection* params) override;

  // IPersistObject
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return "Window"; }

  // The first visible tab stop among the top-level widgets after start, wrapping around to
  // start itself; null when there is none.
  Ref<IWidget> FindNextTabStop(int start);
  // Whether the widget's parent chain ends at this window.
  bool InTree(IWidget* widget);

 private:
  // Drops a capture or focus whose widget has left the tree (died, removed, released).
  void DropStaleLinks();

  Ref<IWidget> Capture;
  Ref<IWidget> Focused;
  Ref<IMusicCollection> Musics;
  Ref<ISoundCollection> Sounds;
  Ref<IWidgetCollection> Widgets;
  Ref<IWidgetFactoryCollection> Factories;
  IWindowOwner* Owner = nullptr;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

}  // namespace vc
