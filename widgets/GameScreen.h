// Game screens: one page of the game (splash, main menu, in-game screen, every dialog). A screen
// owns one window, knows its game through a plain owner pointer, is the event handler its
// controls report to and the owner of its window.
//
// The screen-stack calls are final here and call protected hooks in a fixed order (the base's
// work first, the subclass's after; the subclass's links dropped before the base's), so no
// concrete screen can get the order wrong.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/XMLStorage.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

// The game's screens by position or name (letter case ignored); the shown stack is one too.
class IGSCollection : public virtual ITypedCollection<IGameScreenSlave> {
 public:
  virtual Ref<IGameScreenSlave> FindGameScreen(const Variant& key) const = 0;
  // Appends under the screen's own name; null and names present add nothing.
  virtual void AddGameScreen(const Ref<IGameScreenSlave>& screen) = 0;
};

class TGSCollection : public TKeyedCollection<IGameScreenSlave>, public virtual IGSCollection {
 public:
  Ref<IGameScreenSlave> FindGameScreen(const Variant& key) const override { return FindItem(key); }
  void AddGameScreen(const Ref<IGameScreenSlave>& screen) override { AddItem(screen); }
};

class TGameScreen : public TNamedObject,
                    public virtual IGameScreenSlave,
                    public virtual IPersistObject,
                    public virtual IEventHandler,
                    public virtual IWindowOwner {
 public:
  ~TGameScreen() override;

  // IGameScreenSlave
  // Keeps the game and makes the screen its window's owner, then OnSetOwner.
  void SetOwner(IGameScreenOwner* owner) final;
  // OnReleaseLinks, then the window drops its links and the game link goes.
  void ReleaseLinks() final;
  // Active, sound and music, widgets prepared and the first tab stop focused, the screen's
  // cursor current; then OnShow with the params.
  void Show(IParamCollection* params) final;
  // Inactive, sound, music stopped, the window hidden, the saved cursor back; then OnHide.
  void Hide() final;
  void Activate() override { Active = true; }
  void Deactivate() override { Active = false; }
  // Advances the window only while the screen is on top.
  void Update(int32_t dt) override;
  void Draw(ISurface* surface) override;
  TRect GetRect() override;
  void SetAppActive(bool) override {}
  bool MouseEvent(int32_t kind, int32_t x, int32_t y, uint32_t buttons) override;
  // The window (its focused widget) first; OnKeyEvent only for a key it did not handle.
  bool KeyEvent(int32_t kind, uint32_t key, uint32_t shift) final;
  void ChildScreenClosed(const std::string& screenName, IParamCollection* result) final;

  // IPersistObject: "cursor_name" and the "window" child; then OnLoadFromStorage.
  void LoadFromStorage(IHierStorage* storage) final;
  void SaveToStorage(IHierStorage* storage) final;
  std::string GetTagName() const override { return "gamescreen"; }

  // IEventHandler, IWindowOwner
  void HandleEvent(IWidget* sender, int32_t code, int32_t param) final;
  IEngine* GetEngine() override;
  IGame* GetGame() override;
  IEventHandler* GetEventHandler() override { return this; }

  IGameScreenOwner* GetOwner() const { return Game; }
  const Ref<IWindowSlave>& GetWindow() const { return Window; }
  bool IsActive() const { return Active; }
  // The window's widget of that name; null without a window or such a widget.
  Ref<IWidget> FindWidget(const std::string& name) const;

  IGameScreenOwner* Game = nullptr;
  Ref<IWindowSlave> Window;
  bool Active = false;
  std::string SavedCursorName;
  std::string CursorName;

 protected:
  // Look up the widgets the screen works with (the window's widgets have their parent now).
  virtual void OnSetOwner() {}
  // Drop the widgets kept by OnSetOwner.
  virtual void OnReleaseLinks() {}
  // Read the params (may be null) and set the controls.
  virtual void OnShow(IParamCollection* params) { (void)params; }
  // Clear what OnShow filled.
  virtual void OnHide() {}
  // A control's report; compare the sender's name and the code.
  virtual void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) {
    (void)sender, (void)code, (void)param;
  }
  // A key the window did not handle; true when the screen acted on it.
  virtual bool OnKeyEvent(int32_t kind, uint32_t key, uint32_t shift) {
    (void)kind, (void)key, (void)shift;
    return false;
  }
  // The screen above closed with its result (may be null).
  virtual void OnChildScreenClosed(const std::string& screenName, IParamCollection* result) {
    (void)screenName, (void)result;
  }
  virtual void OnLoadFromStorage(IHierStorage* storage) { (void)storage; }
  virtual void OnSaveToStorage(IHierStorage* storage) { (void)storage; }

  // The window's sound "sound_show_window" and music "music_background".
  virtual void ShowWindowEffects();
  virtual void HideWindowEffects();

 private:
  Ref<ICursorCollection> Cursors() const;
};

}  // namespace vc
