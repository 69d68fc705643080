/*
 * Implements the game screen's side of the screen stack. Show and Hide set the active flag, play
 * the window's sound and music, and switch the cursor before calling the subclass hooks. Input,
 * updates and drawing are passed to the owned window, which is built from the description by its
 * type name. SetOwner sets the game link and ReleaseLinks clears it; engine, game and cursor
 * lookups return null while the link is unset.
 */
#include "widgets/GameScreen.h"

#include "engine/EngineSounds.h"
#include "widgets/WidgetClasses.h"

namespace vc {

// --- TGSCollection ---

// --- TGameScreen ---

TGameScreen::~TGameScreen() {
  // The window keeps a plain pointer to this screen; it must not outlive it dangling.
  if (Window) Window->ReleaseLinks();
}

// Game is set first, so that the window's SetOwner and OnSetOwner can already reach the engine and
// the game through this screen.
void TGameScreen::SetOwner(IGameScreenOwner* owner) {
  Game = owner;
  if (Window) Window->SetOwner(this);
  OnSetOwner();
}

// The subclass drops the widgets it kept while the window still holds them; the game link goes
// last.
void TGameScreen::ReleaseLinks() {
  OnReleaseLinks();
  if (Window) Window->ReleaseLinks();
  Game = nullptr;
}

Ref<ICursorCollection> TGameScreen::Cursors() const {
  return Game ? Game->GetCursors() : nullptr;
}

void TGameScreen::Show(IParamCollection* params) {
  // The local reference keeps the screen alive if a hook or callback releases every other
  // reference to it, for example by closing it.
  Ref<TGameScreen> hold(this);
  Active = true;
  ShowWindowEffects();
  if (Window) {
    Window->PrepareWidgets();
    Window->FocusFirstTabStop();
  }
  // Cleared so that a screen shown with no current cursor does not restore a stale name in Hide.
  SavedCursorName.clear();
  if (Ref<ICursorCollection> cursors = Cursors()) {
    if (Ref<ICursor> current = cursors->GetCurrentCursor()) SavedCursorName = current->GetName();
    // With no CursorName of its own and a default of "arrow", the screen sets "arrow"; a name that
    // matches no cursor leaves the current cursor unchanged.
    cursors->SetCurrentCursor(!CursorName.empty() ? CursorName : cursors->GetDefaultCursorName());
  }
  OnShow(params);
}

void TGameScreen::Hide() {
  Ref<TGameScreen> hold(this);
  Active = false;
  HideWindowEffects();
  if (Window) Window->Hide();
  // The previous cursor is restored only when Show saved a name.
  if (Ref<ICursorCollection> cursors = Cursors(); cursors && !SavedCursorName.empty())
    cursors->SetCurrentCursor(SavedCursorName);
  OnHide();
}

void TGameScreen::Update(int32_t dt) {
  // A screen covered by another is inactive and does not advance its window.
  if (Active && Window) Window->Update(dt);
}

void TGameScreen::Draw(ISurface* surface) {
  if (Window) Window->Draw(surface);
}

TRect TGameScreen::GetRect() {
  return Window ? Window->GetRect() : TRect{};
}

bool TGameScreen::MouseEvent(int32_t kind, int32_t x, int32_t y, uint32_t buttons) {
  Ref<TGameScreen> hold(this);
  return Window && Window->MouseEvent(kind, x, y, buttons);
}

bool TGameScreen::KeyEvent(int32_t kind, uint32_t key, uint32_t shift) {
  Ref<TGameScreen> hold(this);
  if (Window && Window->KeyEvent(kind, key, shift)) return true;
  return OnKeyEvent(kind, key, shift);
}

void TGameScreen::ChildScreenClosed(const std::string& screenName, IParamCollection* result) {
  Ref<TGameScreen> hold(this);
  OnChildScreenClosed(screenName, result);
}

void TGameScreen::HandleEvent(IWidget* sender, int32_t code, int32_t param) {
  Ref<TGameScreen> hold(this);
  OnHandleEvent(sender, code, param);
}

IEngine* TGameScreen::GetEngine() {
  return Game ? Game->GetEngine() : nullptr;
}

IGame* TGameScreen::GetGame() {
  return Game ? Game->GetGame() : nullptr;
}

Ref<IWidget> TGameScreen::FindWidget(const std::string& name) const {
  if (!Window) return nullptr;
  Ref<IWidgetCollection> widgets = Window->GetWidgets();
  return widgets ? widgets->Find(name) : nullptr;
}

void TGameScreen::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  CursorName = ReadText(storage, "cursor_name");
  // Only the first "window" child is read. If the created type is not a window, Window becomes
  // null and the section is not loaded.
  if (Ref<IHierStorage> section = storage->GetSection("window", 0)) {
    Ref<INamedObject> object =
        CreateNamedObject(ReadText(section.get(), "type"), ReadText(section.get(), "name"));
    Window = QueryInterface<IWindowSlave>(object);
    if (Window)
      if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(object))
        persist->LoadFromStorage(section.get());
  }
  // Runs even when no window was created.
  OnLoadFromStorage(storage);
}

void TGameScreen::SaveToStorage(IHierStorage* storage) {
  if (storage) OnSaveToStorage(storage);
}

void TGameScreen::ShowWindowEffects() {
  IEngine* engine = GetEngine();
  // Nothing plays until SetOwner has given the screen an engine.
  if (!Window || !engine) return;
  if (Ref<ISoundCollection> sounds = Window->GetSounds())
    if (Ref<ISound> sound = sounds->Find("sound_show_window")) engine->PlaySound(sound.get());
  if (Ref<IMusicCollection> musics = Window->GetMusics())
    if (Ref<IMusic> music = musics->Find("music_background")) engine->PlayMusic(music.get());
}

void TGameScreen::HideWindowEffects() {
  IEngine* engine = GetEngine();
  if (!Window || !engine) return;
  if (Ref<ISoundCollection> sounds = Window->GetSounds())
    if (Ref<ISound> sound = sounds->Find("sound_hide_window")) engine->PlaySound(sound.get());
  if (Ref<IMusicCollection> musics = Window->GetMusics())
    if (Ref<IMusic> music = musics->Find("music_background")) engine->StopMusic(music.get());
}

}  // namespace vc
