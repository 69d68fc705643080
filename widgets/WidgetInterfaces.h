// Interfaces of the widget framework and the game shell: widgets and their owners, windows,
// event handlers, widget factories, cursors, and what game screens and the game ask of each other.
//
// Ownership flows down only. Upward links (a widget's parent, a window's owner, a screen's game)
// are plain pointers, set when attached and cleared by ReleaseLinks; the accessors that follow
// them answer plain pointers too. Hold a Ref to an object before calling into it when the call
// may remove it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/EngineSounds.h"
#include "engine/EngineSurface.h"
#include "engine/GameInterfaces.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/Params.h"
#include "foundation/Variants.h"

namespace vc {

class IWidget;
class IWidgetOwner;
class IWidgetCollection;
class IWindow;
class IEventHandler;
class IHighScores;
class IUserProfileCollection;
class ILevelRecords;
class ICursorCollection;

// Everything that lives in a screen's widget tree. Positions are doubles in the parent's child
// coordinates; sizes, z and rectangles are integers.
class IWidget : public virtual IPropertyObject {
 public:
  // The container or window that holds the widget (not counted); null when detached.
  virtual void SetParent(IWidgetOwner* owner) = 0;
  // Drops the parent link; containers first release their children.
  virtual void ReleaseLinks() = 0;
  virtual void Prepare() = 0;
  virtual IWidgetOwner* GetParent() const = 0;
  virtual bool IsDead() const = 0;
  virtual void SetDead(bool dead) = 0;
  virtual bool IsPaused() const = 0;
  virtual void SetPaused(bool paused) = 0;
  virtual void Update(int32_t dt) = 0;
  virtual void Restart() = 0;
  virtual void Resume() = 0;
  virtual void Pause() = 0;
  // The child collection; null for widgets that hold no children.
  virtual Ref<IWidgetCollection> GetChildren() = 0;
  virtual bool GetVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual int32_t GetZ() const = 0;
  virtual void SetZ(int32_t z) = 0;
  virtual double GetLeft() const = 0;
  virtual void SetLeft(double left) = 0;
  virtual double GetTop() const = 0;
  virtual void SetTop(double top) = 0;
  // The point in the coordinates in which this widget's own left and top are given.
  virtual TPoint ScreenToClient(int32_t x, int32_t y) = 0;
  virtual double GetGlobalTop() = 0;
  virtual double GetGlobalLeft() = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual TRect GetBoundsRect() = 0;
  virtual uint8_t GetTransparentLevel() const = 0;
  virtual void SetTransparentLevel(uint8_t level) = 0;
  // Draws the widget with its own top-left corner at (x, y).
  virtual void Draw(ISurface* surface, int32_t x, int32_t y) = 0;
  // A new surface of the widget's bounds with the widget drawn into it; null without an engine.
  virtual Ref<ISurface> RenderToSurface() = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool GetTabStop() const = 0;
  virtual void SetTabStop(bool tabStop) = 0;
  virtual bool GetMouseStop() const = 0;
  virtual void SetMouseStop(bool mouseStop) = 0;
  // The topmost widget under the point that stops the mouse, or null.
  virtual Ref<IWidget> WidgetAtPoint(int32_t x, int32_t y) = 0;
  virtual bool ContainsPoint(int32_t x, int32_t y) = 0;
  // The window took the mouse capture (or the focus) away.
  virtual void ReleaseMouse() = 0;
  virtual void KillFocus() = 0;
  virtual void SetFocus() = 0;
  // Point in screen coordinates; kind mk*, buttons as the engine gives them.
  virtual bool HandleMouse(int32_t kind, int32_t x, int32_t y, uint32_t buttons) = 0;
  // Kind kk*, one-byte key code, modifier bits.
  virtual bool HandleKey(int32_t kind, uint32_t key, uint32_t shift) = 0;
  // The widget's own sound of that name through the engine; nothing without one or a parent.
  virtual void PlaySound(const std::string& name) = 0;
  virtual void StopSound(const std::string& name) = 0;
  virtual Ref<ISoundCollection> GetSounds() const = 0;
};

// Children as their container keeps them: keyed by name (letter case ignored, a second name
// refused silently) and, with the sort flag, in ascending z, equal z in insertion order.
class IWidgetCollection : public virtual ITypedCollection<IWidget> {
 public:
  // By position or name; null when absent.
  virtual Ref<IWidget> FindWidget(const Variant& key) const = 0;
  // Inserts by z (or appends without the sort flag); null and refused names add nothing.
  // Answers whether the widget was added.
  virtual bool AddWidget(const Ref<IWidget>& widget) = 0;
  virtual bool GetSortByZ() const = 0;
  virtual void SetSortByZ(bool sort) = 0;
  virtual void SortByZ() = 0;
  // Update on every item that is not paused, over the items present when the pass began.
  virtual void UpdateAll(int32_t dt) = 0;
  // ReleaseLinks on every dead item, last to first, then removes them.
  virtual void RemoveDead() = 0;
  // The item at index without a counted reference (for loops); null outside the list.
  virtual IWidget* WidgetAt(int index) const = 0;
  // The position of that very widget; -1 when it is not an item.
  virtual int IndexOfWidget(const IWidget* widget) const = 0;
};

// What a widget asks of the container or window above it. Every request ends at the window.
class IWidgetOwner : public virtual INamedObject {
 public:
  virtual IEngine* GetEngine() = 0;
  virtual IWindow* GetWindow() = 0;
  virtual IEventHandler* GetEventHandler() = 0;
  // The screen point in the owner's child coordinates (the ones its children's left and top
  // are given in). Named apart from IWidget::ScreenToClient, which containers also answer.
  virtual TPoint OwnerScreenToClient(int32_t x, int32_t y) = 0;
  // A new widget from the nearest factory of that name up the chain; null when none makes one.
  virtual Ref<IWidget> CreateWidgetFromFactory(const std::string& factoryName,
                                               IParamCollection* params) = 0;
};

// Event codes the controls post to IEventHandler::HandleEvent; the parameter is always 0. They
// live here so that screens of every library read them without depending on the controls.
constexpr int32_t ecButtonClick = 1;         // released over itself after a press
constexpr int32_t ecCheckBoxToggle = 2;      // checked state toggled by the mouse
constexpr int32_t ecTrackBarChange = 3;      // position changed
constexpr int32_t ecEditBoxKey = 4;          // a key was released while focused
constexpr int32_t ecListBoxSelect = 5;       // selection set by a click or a key
constexpr int32_t ecListBoxDoubleClick = 6;  // an item was double-clicked
constexpr int32_t ecTextVisualDone = 7;      // the last letter has appeared
constexpr int32_t ecTextVisualClick = 8;     // it was clicked

// Where controls report what the player did (normally the game screen).
class IEventHandler : public virtual IUnknown {
 public:
  virtual void HandleEvent(IWidget* sender, int32_t code, int32_t param) = 0;
  virtual IEngine* GetEngine() = 0;
  virtual IGame* GetGame() = 0;
};

// A list of text items of which one may be selected; the profile chooser fills one. Keys are
// an index or an item name.
class IListBoxControl : public virtual IWidget {
 public:
  // Empty when there is no such item.
  virtual std::string GetItem(const Variant& key) = 0;
  std::string ItemAt(int32_t index) { return GetItem(Variant(index)); }
  // Appends; an empty name is made up. Always answers empty.
  virtual std::string AddItem(const std::string& text, const std::string& name) = 0;
  virtual void DeleteItem(const Variant& key) = 0;
  // No items, no selection.
  virtual void ClearItems() = 0;
  // Ignored outside the items; posts nothing and does not scroll.
  virtual void SetSelectedIndex(int32_t index) = 0;
  // -1 for none.
  virtual int32_t GetSelectedIndex() = 0;
  virtual int32_t GetItemCount() = 0;
};

// The owner of a window (the game screen).
class IWindowOwner : public virtual IUnknown {
 public:
  virtual IEngine* GetEngine() = 0;
  virtual IGame* GetGame() = 0;
  virtual IEventHandler* GetEventHandler() = 0;
};

// The root of one screen's widget tree.
class IWindow : public virtual IUnknown {
 public:
  // The previous capture widget gets ReleaseMouse; the new one is not notified.
  virtual void SetMouseCapture(IWidget* widget) = 0;
  virtual void ReleaseMouseCapture() = 0;
  virtual Ref<IWidget> GetMouseCapture() = 0;
  virtual void SetFocusedWidget(IWidget* widget) = 0;
  // The focused widget gets ReleaseMouse (not KillFocus); the focus becomes null.
  virtual void DropFocusedWidget() = 0;
  virtual Ref<IWidget> GetFocusedWidget() = 0;
  virtual Ref<IWidgetCollection> GetWidgets() = 0;
  virtual void PrepareWidgets() = 0;
  // Stores the owner (not counted) and makes the window every top-level widget's parent.
  virtual void SetOwner(IWindowOwner* owner) = 0;
  // The widgets drop their links (last to first), the capture, the focus and the owner go.
  virtual void ReleaseLinks() = 0;
  virtual void Update(int32_t dt) = 0;
  virtual void Draw(ISurface* surface) = 0;
  virtual TRect GetRect() = 0;
  virtual bool MouseEvent(int32_t kind, int32_t x, int32_t y, uint32_t buttons) = 0;
  virtual bool KeyEvent(int32_t kind, uint32_t key, uint32_t shift) = 0;
  virtual void FocusFirstTabStop() = 0;
  // The focused widget gets KillFocus; the focus becomes null.
  virtual void ClearFocus() = 0;
  // The screen was hidden: ClearFocus, and the capture is released (ReleaseMouse).
  virtual void Hide() = 0;
  virtual Ref<ISoundCollection> GetSounds() = 0;
  virtual Ref<IMusicCollection> GetMusics() = 0;
};

// The same window, as the game screen holds it.
class IWindowSlave : public virtual IWindow {};

// A named template of one widget, filled in from a parameter list.
class IWidgetFactory : public virtual INamedObject {
 public:
  // Null when the filled-in template does not parse or names no widget type.
  virtual Ref<IWidget> CreateWidget(IParamCollection* params) = 0;
};

class IWidgetFactoryCollection : public virtual ITypedCollection<IWidgetFactory> {
 public:
  virtual Ref<IWidgetFactory> FindWidgetFactory(const Variant& key) const = 0;
  // Appends under the factory's own name; null and names present add nothing.
  virtual void AddWidgetFactory(const Ref<IWidgetFactory>& factory) = 0;
};

class ICursor : public virtual INamedObject {
 public:
  virtual Ref<IWidget> GetWidget() const = 0;
  virtual void SetWidget(const Ref<IWidget>& widget) = 0;
  virtual TPoint GetHotSpot() const = 0;
  virtual void SetHotSpot(TPoint hotSpot) = 0;
};

class ICursorCollection : public virtual ITypedCollection<ICursor> {
 public:
  virtual Ref<ICursor> FindCursor(const Variant& key) const = 0;
  virtual void AddCursor(const Ref<ICursor>& cursor) = 0;
  virtual Ref<ICursor> GetCurrentCursor() const = 0;
  // False, leaving the current cursor, when no cursor has that name (letter case ignored).
  virtual bool SetCurrentCursor(const std::string& name) = 0;
  // The default name when a cursor has it, else the first cursor's, else empty.
  virtual std::string GetDefaultCursorName() const = 0;
};

class IGameScreenOwner;

// One page of the game, as the game drives it.
class IGameScreenSlave : public virtual INamedObject {
 public:
  // Not counted; the game outlives its screens' shown periods and calls ReleaseLinks at the end.
  virtual void SetOwner(IGameScreenOwner* owner) = 0;
  virtual void ReleaseLinks() = 0;
  virtual void Show(IParamCollection* params) = 0;
  virtual void Hide() = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void Update(int32_t dt) = 0;
  virtual void Draw(ISurface* surface) = 0;
  virtual TRect GetRect() = 0;
  virtual void SetAppActive(bool active) = 0;
  virtual bool MouseEvent(int32_t kind, int32_t x, int32_t y, uint32_t buttons) = 0;
  virtual bool KeyEvent(int32_t kind, uint32_t key, uint32_t shift) = 0;
  virtual void ChildScreenClosed(const std::string& screenName, IParamCollection* result) = 0;
};

// What screens ask of the game.
class IGameScreenOwner : public virtual IUnknown {
 public:
  virtual void SetOption(const std::string& name, const std::string& value) = 0;
  virtual void SetParamValue(const std::string& name, const Variant& value) = 0;
  // An empty variant when there is no such parameter, as for IEngine::GetSetting.
  virtual Variant GetParamValue(const std::string& name) = 0;
  virtual IEngine* GetEngine() = 0;
  virtual IGame* GetGame() = 0;
  virtual bool ShowGameScreen(const std::string& name, IParamCollection* params) = 0;
  virtual bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* result) = 0;
  virtual Ref<IHighScores> GetHighScores() = 0;
  virtual Ref<IUserProfileCollection> GetUserProfiles() = 0;
  virtual Ref<ILevelRecords> GetLevelRecords() = 0;
  virtual Ref<ICursorCollection> GetCursors() = 0;
  virtual void ShowMainScreen() = 0;
};

}  // namespace vc
