/*
 * Implements the window that holds one screen's top-level widgets, widget factories, sounds and
 * music. Initialize must run first, because most methods use Widgets and Factories without a null
 * check. Update runs the widgets, removes dead ones, then drops any capture or focus whose widget
 * has left the tree. Mouse events go to the capturing widget, or else to the topmost widget under
 * the point. Keys go to the focused widget, and an unhandled Tab press moves the focus along the
 * tab stops. LoadFromStorage and SaveToStorage read and write the window's bounds, media lists,
 * widgets and factories.
 */
#include "widgets/WidgetWindow.h"

#include <algorithm>
#include <exception>

#include "engine/ErrorReport.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WidgetContainers.h"
#include "widgets/WidgetFactories.h"

namespace vc {

namespace {

// Compared with the key code in KeyEvent to recognise the Tab press.
constexpr uint32_t kTabKey = 9;

}  // namespace

// Factories, Capture and Focused are released later by their own member destructors.
TWindow::~TWindow() {
  Musics = nullptr;
  Sounds = nullptr;
  Widgets = nullptr;
}

// Musics and Sounds stay null until LoadFromStorage finds their lists.
void TWindow::Initialize() {
  TNamedObject::Initialize();
  Widgets = Create<TWidgetCollection>();
  Factories = Create<TWidgetFactoryCollection>();
}

// The old capture is told ReleaseMouse before it is replaced; passing the same widget releases it
// and then captures it again, and passing null only releases.
void TWindow::SetMouseCapture(IWidget* widget) {
  if (Ref<IWidget> previous = Capture) previous->ReleaseMouse();
  Capture = widget;
}

// Capture is cleared before the callback, so a ReleaseMouse that calls back into the window
// already sees no capture.
void TWindow::ReleaseMouseCapture() {
  Ref<IWidget> previous = std::move(Capture);
  Capture = nullptr;
  if (previous) previous->ReleaseMouse();
}

Ref<IWidget> TWindow::GetMouseCapture() {
  DropStaleLinks();
  return Capture;
}

// The new widget is held in a Ref before the old one's KillFocus runs, so it stays alive through
// that callback. Passing the focused widget itself gives it KillFocus and then SetFocus.
void TWindow::SetFocusedWidget(IWidget* widget) {
  Ref<IWidget> next(widget);
  if (Ref<IWidget> previous = Focused) previous->KillFocus();
  Focused = next;
  if (next) next->SetFocus();
}

void TWindow::DropFocusedWidget() {
  Ref<IWidget> previous = std::move(Focused);
  Focused = nullptr;
  if (previous) previous->ReleaseMouse();
}

Ref<IWidget> TWindow::GetFocusedWidget() {
  DropStaleLinks();
  return Focused;
}

// The local Ref keeps the collection alive even if a Prepare call replaces Widgets.
void TWindow::PrepareWidgets() {
  Ref<IWidgetCollection> widgets = Widgets;
  for (int i = widgets->GetCount() - 1; i >= 0; --i)
    if (Ref<IWidget> widget{widgets->WidgetAt(i)}) widget->Prepare();
}

void TWindow::SetOwner(IWindowOwner* owner) {
  Owner = owner;
  for (int i = 0; i < Widgets->GetCount(); ++i)
    if (IWidget* widget = Widgets->WidgetAt(i)) widget->SetParent(this);
}

void TWindow::ReleaseLinks() {
  for (int i = Widgets->GetCount() - 1; i >= 0; --i)
    if (IWidget* widget = Widgets->WidgetAt(i)) widget->ReleaseLinks();
  Capture = nullptr;
  Focused = nullptr;
  Owner = nullptr;
}

// Walks up the parent chain. For widget → group → window, the second step finds this window and
// returns true. A parent that is neither this window nor an IWidget makes dynamic_cast return
// null, so the loop ends and the result is false.
bool TWindow::InTree(IWidget* widget) {
  const IWidgetOwner* self = this;
  // The depth bound only guards against a parent chain that loops.
  for (int depth = 0; widget && depth < 100000; ++depth) {
    IWidgetOwner* parent = widget->GetParent();
    if (!parent) return false;
    if (parent == self) return true;
    widget = dynamic_cast<IWidget*>(parent);
  }
  return false;
}

void TWindow::DropStaleLinks() {
  if (Capture && !InTree(Capture.get())) Capture = nullptr;
  if (Focused && !InTree(Focused.get())) Focused = nullptr;
}

// Stale links are dropped after RemoveDead, so a capture or focus on a widget removed in this
// frame is cleared in the same frame.
void TWindow::Update(int32_t dt) {
  Ref<IWidgetCollection> widgets = Widgets;
  widgets->UpdateAll(dt);
  widgets->RemoveDead();
  DropStaleLinks();
}

// Widgets are drawn first to last, so later ones paint over earlier ones; positions are offset by
// the window, e.g. Left 100 plus widget left 20 draws at x 120.
void TWindow::Draw(ISurface* surface) {
  if (!surface) return;
  Ref<IWidgetCollection> widgets = Widgets;
  for (int i = 0; i < widgets->GetCount(); ++i) {
    IWidget* widget = widgets->WidgetAt(i);
    try {
      if (widget && widget->GetVisible())
        widget->Draw(surface, RoundToInt32(Left + widget->GetLeft()),
                     RoundToInt32(Top + widget->GetTop()));
    } catch (const std::exception& e) {
      // A widget that cannot draw is left out of this frame.
      ReportSwallowed(GetEngine(), "drawing of widget " + widget->GetName(), e);
    }
  }
}

Ref<IWidget> TWindow::WidgetAtPoint(int32_t x, int32_t y) {
  // The edges are inclusive: with Left 10 and Width 50, x 60 is inside and x 61 is outside.
  if (x < Left || x > Left + Width || y < Top || y > Top + Height) return nullptr;
  Ref<IWidgetCollection> widgets = Widgets;
  // Searching from last to first makes the widget drawn on top win; the point is passed relative
  // to the window.
  for (int i = widgets->GetCount() - 1; i >= 0; --i) {
    IWidget* widget = widgets->WidgetAt(i);
    if (!widget) continue;
    if (Ref<IWidget> target = widget->WidgetAtPoint(x - Left, y - Top)) return target;
  }
  return nullptr;
}

bool TWindow::MouseEvent(int32_t kind, int32_t x, int32_t y, uint32_t buttons) {
  try {
    DropStaleLinks();
    // A capture receives every mouse event wherever the pointer is, even outside the window, with
    // screen coordinates unchanged.
    if (Ref<IWidget> capture = Capture) return capture->HandleMouse(kind, x, y, buttons);
    if (Ref<IWidget> target = WidgetAtPoint(x, y)) return target->HandleMouse(kind, x, y, buttons);
  } catch (const std::exception& e) {
    ReportSwallowed(GetEngine(), "mouse input of window " + GetName(), e);
  }
  return false;
}

bool TWindow::KeyEvent(int32_t kind, uint32_t key, uint32_t shift) {
  try {
    DropStaleLinks();
    // With no focus, the first tab stop is focused before the key is delivered.
    if (!Focused) SetFocusedWidget(FindNextTabStop(-1).get());
    Ref<IWidget> focused = Focused;
    if (!focused) return false;
    bool handled = focused->HandleKey(kind, key, shift);
    if (!handled && key == kTabKey && kind == kkPressed) {
      // The focus may have moved during the key; move on from where it is now.
      DropStaleLinks();
      const int index = Focused ? Widgets->IndexOfWidget(Focused.get()) : -1;
      SetFocusedWidget(FindNextTabStop(index).get());
      handled = Focused != nullptr;
    }
    return handled;
  } catch (const std::exception& e) {
    ReportSwallowed(GetEngine(), "key input of window " + GetName(), e);
    return false;
  }
}

// With count 4 and start 1, indices 2, 3, 0, 1 are tried in turn. With start -1, the second loop
// runs no iterations. A start of count or more searches only the second loop, from 0 to count-1.
Ref<IWidget> TWindow::FindNextTabStop(int start) {
  const int count = Widgets->GetCount();
  auto candidate = [this](int i) -> IWidget* {
    IWidget* widget = Widgets->WidgetAt(i);
    return widget && widget->GetTabStop() && widget->GetVisible() ? widget : nullptr;
  };
  for (int i = std::max(start + 1, 0); i < count; ++i)
    if (IWidget* widget = candidate(i)) return Ref<IWidget>(widget);
  for (int i = 0; i <= std::min(count - 1, start); ++i)
    if (IWidget* widget = candidate(i)) return Ref<IWidget>(widget);
  return nullptr;
}

// Focused is replaced directly, so the widget that had focus gets no KillFocus call.
void TWindow::FocusFirstTabStop() {
  Focused = FindNextTabStop(-1);
  if (Ref<IWidget> focused = Focused) focused->SetFocus();
}

void TWindow::ClearFocus() {
  Ref<IWidget> previous = std::move(Focused);
  Focused = nullptr;
  if (previous) previous->KillFocus();
}

void TWindow::Hide() {
  ClearFocus();
  ReleaseMouseCapture();
}

// Null before SetOwner and after ReleaseLinks; ReportSwallowed then receives a null engine.
IEngine* TWindow::GetEngine() {
  return Owner ? Owner->GetEngine() : nullptr;
}

IEventHandler* TWindow::GetEventHandler() {
  return Owner ? Owner->GetEventHandler() : nullptr;
}

Ref<IWidget> TWindow::CreateWidgetFromFactory(const std::string& factoryName,
                                              IParamCollection* params) {
  Ref<IWidgetFactory> factory = Factories->Find(factoryName);
  return factory ? factory->CreateWidget(params) : nullptr;
}

void TWindow::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  // A bad number keeps the fields read before it; the rest keep their old values.
  try {
    // A missing key reads as 0 through the "0" default.
    Left = storage->ReadValue("left", Variant("0")).AsInt();
    Top = storage->ReadValue("top", Variant("0")).AsInt();
    Width = storage->ReadValue("width", Variant("0")).AsInt();
    Height = storage->ReadValue("height", Variant("0")).AsInt();
  } catch (const std::exception& e) {
    ReportSwallowed(GetEngine(), "size of window " + GetName(), e);
  }

  // Each collection is replaced only when LoadNamedList returns one, so a missing list keeps the
  // current sounds or music.
  if (Ref<TMusicCollection> musics =
          LoadNamedList(storage, "musics", "music", "Music", &TMusicCollection::AddMusic))
    Musics = musics;
  if (Ref<TSoundCollection> sounds =
          LoadNamedList(storage, "sounds", "sound", "Sound", &TSoundCollection::AddSound)) {
    Sounds = sounds;
    NoteDeclaredSounds(sounds.get());
  }

  // Only the first "widgets" section is read. Its widgets are appended to the existing collection,
  // so loading twice duplicates them.
  if (storage->GetSectionCount("widgets") > 0) {
    if (Ref<IHierStorage> list = storage->GetSection("widgets", 0)) {
      const int count = list->GetSectionCount("widget");
      for (int i = 0; i < count; ++i) {
        Ref<IHierStorage> element = list->GetSection("widget", i);
        if (Ref<IWidget> widget = CreateWidgetFromStorage(element.get()))
          Widgets->AddWidget(widget);
      }
    }
  }

  if (storage->GetSectionCount("widgetfactories") > 0) {
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(Factories))
      persist->LoadFromStorage(storage->GetSection("widgetfactories", 0).get());
  }
}

void TWindow::SaveToStorage(IHierStorage* storage) {
  if (!storage) return;
  // Bounds are written as decimal strings, matching the "0" defaults that LoadFromStorage reads.
  storage->WriteValue("left", Variant(std::to_string(Left)));
  storage->WriteValue("top", Variant(std::to_string(Top)));
  storage->WriteValue("width", Variant(std::to_string(Width)));
  storage->WriteValue("height", Variant(std::to_string(Height)));
  // Writes the name first, then lets the item add its own data to the same element when it
  // supports IPersistObject.
  auto saveNamed = [](IHierStorage* list, const char* tag, IUnknown* item, std::string name) {
    Ref<IHierStorage> element = list->AddSection(tag);
    element->WriteValue("name", Variant(std::move(name)));
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(item))
      persist->SaveToStorage(element.get());
  };
  // A null collection writes no section, so a later load leaves that collection as it was.
  if (Sounds) {
    Ref<IHierStorage> list = storage->AddSection("sounds");
    for (int i = 0; i < Sounds->GetCount(); ++i)
      if (Ref<ISound> sound = Sounds->At(i))
        saveNamed(list.get(), "sound", sound.get(), sound->GetName());
  }
  if (Musics) {
    Ref<IHierStorage> list = storage->AddSection("musics");
    for (int i = 0; i < Musics->GetCount(); ++i)
      if (Ref<IMusic> music = Musics->At(i))
        saveNamed(list.get(), "music", music.get(), music->GetName());
  }
  if (Widgets) {
    Ref<IHierStorage> list = storage->AddSection("widgets");
    for (int i = 0; i < Widgets->GetCount(); ++i)
      if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(Widgets->WidgetAt(i)))
        persist->SaveToStorage(list->AddSection("widget").get());
  }
  if (Factories) {
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(Factories))
      persist->SaveToStorage(storage->AddSection("widgetfactories").get());
  }
}

}  // namespace vc
