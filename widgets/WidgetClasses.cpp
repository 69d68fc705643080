/*
 * Reads widget attributes out of hierarchical storage and implements the shared widget base.
 * TAbstractWidget keeps the parent link, flags, clock, lifetime, transparency and own sounds, and
 * answers the geometry of an invisible, sizeless widget; TVisualWidget adds a stored position, z
 * and visibility, and TSingleWidget a stored size. Each LoadFromStorage and SaveToStorage calls
 * its base first and then handles its own attributes, so a class's attributes add to those of
 * every class above it. While the data is checked, sound lookups and sound lists are compared
 * against the declared sound families, and misses are told through ReportDataNotTaken.
 */
#include "widgets/WidgetClasses.h"

#include <exception>
#include <set>
#include <string>
#include <string_view>

#include "engine/EngineSounds.h"
#include "foundation/ElHashList.h"

namespace vc {

std::string ReadText(IHierStorage* storage, std::string_view name, std::string_view def) {
  std::string scratch;
  const std::string_view text = storage->ReadValueView(name, def, scratch);
  // When the storage built the value in `scratch`, that local string is returned rather than
  // copied; otherwise the view points into the storage or into `def` and is copied into a string
  // the caller owns.
  if (text.data() == scratch.data()) return scratch;
  return std::string(text);
}

int32_t ReadInt(IHierStorage* storage, std::string_view name, int32_t def) {
  std::string scratch;
  // An absent attribute reads as the empty text, which IntFromText turns into `def`.
  return IntFromText(storage->ReadValueView(name, {}, scratch), def);
}

int32_t IntFromText(std::string_view text, int32_t def) {
  if (text.empty()) return def;
  // Most values are a few plain digits, which cannot overflow.
  if (text.size() <= 9) {
    int32_t value = 0;
    for (char c : text) {
      if (c < '0' || c > '9')
        return ParseInt32Def(text, def, TNumberSyntax::nsLenient, TIntegerBase::ibDecimalOrHex);
      value = value * 10 + (c - '0');
    }
    return value;
  }
  return ParseInt32Def(text, def, TNumberSyntax::nsLenient, TIntegerBase::ibDecimalOrHex);
}

bool ReadYes(IHierStorage* storage, std::string_view name) {
  std::string scratch;
  return storage->ReadValueView(name, {}, scratch) == "yes";
}

uint8_t ReadLevel(IHierStorage* storage, std::string_view name) {
  const int32_t value = ParseInt32Def(ReadText(storage, name, "0"), 255, TNumberSyntax::nsLenient,
                                      TIntegerBase::ibDecimalOrHex);
  // Only the low byte is kept, so "256" gives 0 and "511" gives 255.
  return static_cast<uint8_t>(value & 0xFF);
}

Ref<IWidget> CreateWidgetFromStorage(IHierStorage* element) {
  if (!element) return nullptr;
  static constexpr TAttrRead kReads[] = {{"type", {}}, {"name", {}}};
  Ref<INamedObject> object;
  {
    const TAttrValues values(element, kReads);
    // The type is passed as a view into the attribute buffer and the name as a copy; both are used
    // before `values` leaves its block.
    object = CreateNamedObject(values.View(0), values.Text(1));
  }
  Ref<IWidget> widget = QueryInterface<IWidget>(object);
  // An object whose type is registered but does not answer IWidget is dropped here, and nothing is
  // loaded into it.
  if (!widget) return nullptr;
  if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(widget))
    persist->LoadFromStorage(element);
  return widget;
}

// ---------------------------------------------------------------------------------------------
// TAbstractWidget

void TAbstractWidget::Initialize() {
  TPropertyObject::Initialize();
  TypeName = {};
  CurrentTime = 0;
  TimeToLive = 0;
}

const TPropertyTable& TAbstractWidget::ClassProperties() {
  using W = TAbstractWidget;
  static const TPropertyTable table(
      TPropertyObject::ClassProperties(),
      {
          TProperty<W>{"dead", [](W& w) { return Variant(w.IsDead()); },
                       [](W& w, const Variant& v) { w.SetDead(v.AsBool()); }},
          {"paused", [](W& w) { return Variant(w.IsPaused()); },
           [](W& w, const Variant& v) { w.SetPaused(v.AsBool()); }},
          {"visible", [](W& w) { return Variant(w.GetVisible()); },
           [](W& w, const Variant& v) { w.SetVisible(v.AsBool()); }},
          {"z", [](W& w) { return Variant(int(w.GetZ())); },
           [](W& w, const Variant& v) { w.SetZ(v.AsInt()); }},
          {"anchor_left", [](W& w) { return Variant(w.GetLeft()); },
           [](W& w, const Variant& v) { w.SetLeft(v.AsDouble()); }},
          {"anchor_top", [](W& w) { return Variant(w.GetTop()); },
           [](W& w, const Variant& v) { w.SetTop(v.AsDouble()); }},
          {"left", [](W& w) { return Variant(w.GetGlobalLeft()); }},
          {"top", [](W& w) { return Variant(w.GetGlobalTop()); }},
          {"width", [](W& w) { return Variant(int(w.GetWidth())); }},
          {"height", [](W& w) { return Variant(int(w.GetHeight())); }},
          {"enabled", [](W& w) { return Variant(w.GetEnabled()); },
           [](W& w, const Variant& v) { w.SetEnabled(v.AsBool()); }},
          {"tabstop", [](W& w) { return Variant(w.GetTabStop()); },
           [](W& w, const Variant& v) { w.SetTabStop(v.AsBool()); }},
          {"mousestop", [](W& w) { return Variant(w.GetMouseStop()); },
           [](W& w, const Variant& v) { w.SetMouseStop(v.AsBool()); }},
          {"currenttime", [](W& w) { return Variant(int(w.CurrentTime)); },
           [](W& w, const Variant& v) { w.CurrentTime = v.AsInt(); }},
          {"timetolive", [](W& w) { return Variant(int(w.TimeToLive)); },
           [](W& w, const Variant& v) { w.TimeToLive = v.AsInt(); }},
          {"owner", [](W& w) { return Variant(Ref<IUnknown>(w.Parent)); }},
          {"transparentlevel", [](W& w) { return Variant::OfInteger(w.TransparentLevel, varByte); },
           [](W& w, const Variant& v) {
             // Only the low byte of the value is kept: 300 becomes 44.
             w.TransparentLevel = static_cast<uint8_t>(v.AsInt64() & 0xFF);
           }},
      });
  return table;
}

void TAbstractWidget::Update(int32_t dt) {
  // The sum is taken in 64 bits and clamped, so a clock near the top stops there rather than
  // wrapping to a negative start delay: INT32_MAX - 5 plus 10 gives INT32_MAX.
  const int64_t time = int64_t{CurrentTime} + dt;
  CurrentTime = static_cast<int32_t>(time > INT32_MAX   ? INT32_MAX
                                     : time < INT32_MIN ? INT32_MIN
                                                        : time);
  // A TimeToLive of 1000 marks the widget dead on the first update that brings the clock to 1000
  // or more; nothing here clears Dead again, and a TimeToLive of 0 or less never kills.
  if (TimeToLive > 0 && CurrentTime >= TimeToLive) SetDead(true);
}

void TAbstractWidget::Restart() {
  CurrentTime = 0;
  // The clock and the pause are cleared, but Dead is left as it is.
  Paused = false;
}

TPoint TAbstractWidget::ScreenToClient(int32_t x, int32_t y) {
  // Without a parent, screen and client coordinates are the same.
  if (!Parent) return TPoint{x, y};
  return Parent->OwnerScreenToClient(x, y);
}

TRect TAbstractWidget::GetBoundsRect() {
  const double left = GetGlobalLeft();
  const double top = GetGlobalTop();
  // Each edge is rounded on its own: left 10.5 with width 20 gives Left 11 and Right 31 (from
  // 30.5).
  return TRect{static_cast<int32_t>(RoundHalfUp(left)), static_cast<int32_t>(RoundHalfUp(top)),
               static_cast<int32_t>(RoundHalfUp(left + GetWidth())),
               static_cast<int32_t>(RoundHalfUp(top + GetHeight()))};
}

Ref<IWidget> TAbstractWidget::WidgetAtPoint(int32_t x, int32_t y) {
  // Only this widget itself can be returned; containers answer their children through their own
  // override.
  if (GetVisible() && GetMouseStop() && ContainsPoint(x, y)) return Ref<IWidget>(this);
  return nullptr;
}

bool TAbstractWidget::ContainsPoint(int32_t x, int32_t y) {
  if (!GetVisible()) return false;
  const double left = GetGlobalLeft();
  const double top = GetGlobalTop();
  // Both edges count: a widget at left 0 with width 20 contains x 0 and x 20. The base GetVisible
  // answers false, so here the answer stays false until a subclass reports visibility.
  return left <= x && x <= left + GetWidth() && top <= y && y <= top + GetHeight();
}

namespace {

// A sound name without the number behind it, in lower case as the lists match names.
std::string SoundFamily(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  return LowerCaseAscii(name.substr(0, end));
}

}  // namespace

void NoteDeclaredSounds(const ISoundCollection* sounds) {
  std::set<std::string>* families = DeclaredSoundFamilies();
  // Nothing is noted when no family set is kept or the data is not being checked.
  if (!sounds || !families || !TAttributeReadLog::Checking()) return;
  for (int i = 0; i < sounds->GetCount(); ++i)
    if (Ref<ISound> sound = sounds->At(i)) families->insert(SoundFamily(sound->GetName()));
}

void ReportSoundsWithoutResource(IEngine& engine, const ISoundCollection* sounds,
                                 const std::string& where, std::set<std::string>& told) {
  if (!sounds) return;
  for (int i = 0; i < sounds->GetCount(); ++i) {
    Ref<ISound> sound = sounds->At(i);
    if (!sound) continue;
    const std::string resource = sound->GetResourceName();
    // A sound whose resource is a sound resource of the engine is not told.
    if (QueryInterface<ISoundResource>(engine.GetResource(resource))) continue;
    // The `told` set is keyed by the lower-case resource name, so "Click" and "click" are told
    // once between them.
    if (!told.insert(LowerCaseAscii(resource)).second) continue;
    ReportDataNotTaken(
        "attribute \"resourcename\" of sound \"" + sound->GetName() + "\" (" + where + ")",
        "no sound resource is named \"" + resource + "\"");
  }
}

std::string WidgetPlace(IWidget& widget) {
  std::string place = widget.GetName();
  for (IWidgetOwner* owner = widget.GetParent(); owner;) {
    // Each owner that is itself a widget adds its name in front, and the walk goes on to its
    // parent; the first owner that is no widget ends the walk. A button in "gameboard" on screen
    // GS_Game gives "GS_Game/gameboard/button".
    if (auto* up = dynamic_cast<IWidget*>(owner)) {
      place.insert(0, up->GetName() + "/");
      owner = up->GetParent();
      continue;
    }
    // The window: its screen names the tree.
    if (auto* screen = dynamic_cast<INamedObject*>(owner->GetEventHandler()))
      place.insert(0, screen->GetName() + "/");
    break;
  }
  return place;
}

Ref<ISound> TAbstractWidget::FindOwnSound(const std::string& name) {
  // A widget without a sound list finds nothing, and that miss is then checked against the
  // declared families like any other.
  if (Ref<ISound> sound = Sounds ? Sounds->Find(name) : nullptr) return sound;
  const std::set<std::string>* families = DeclaredSoundFamilies();
  // A name whose family some widget of the data declares is not told, because this widget may
  // simply be silent.
  if (families && TAttributeReadLog::Checking() && !families->contains(SoundFamily(name)))
    ReportDataNotTaken("sound \"" + name + "\"",
                       "asked of " + WidgetPlace(*this) + ", but no widget of the data has it");
  return nullptr;
}

void TAbstractWidget::PlaySound(const std::string& name) {
  Ref<ISound> sound = FindOwnSound(name);
  // Without a parent there is no engine to play through, so a found sound is not played.
  if (!sound || !Parent) return;
  if (IEngine* engine = Parent->GetEngine()) engine->PlaySound(sound.get());
}

void TAbstractWidget::StopSound(const std::string& name) {
  Ref<ISound> sound = FindOwnSound(name);
  if (!sound || !Parent) return;
  if (IEngine* engine = Parent->GetEngine()) engine->StopSound(sound.get());
}

void TAbstractWidget::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {
      {"paused", {}}, {"currenttime", {}}, {"timetolive", {}}, {"transparentlevel", {}}};
  {
    const TAttrValues values(storage, kReads);
    // Paused is true only for "yes". An absent "currenttime" or "timetolive" gives 0, and an
    // absent or non-numeric "transparentlevel" gives 255, unlike ReadLevel, which gives 0 for
    // absent.
    Paused = values.Yes(0);
    CurrentTime = values.Int(1, 0);
    TimeToLive = values.Int(2, 0);
    TransparentLevel = static_cast<uint8_t>(values.Int(3, 255) & 0xFF);
  }
  // A "sounds" list replaces the widget's sounds only when it yields a collection; without one,
  // any earlier list is kept.
  if (Ref<TSoundCollection> sounds =
          LoadNamedList(storage, "sounds", "sound", "Sound", &TSoundCollection::AddSound)) {
    Sounds = sounds;
    NoteDeclaredSounds(sounds.get());
  }
}

void TAbstractWidget::SaveToStorage(IHierStorage* storage) {
  if (!storage) return;
  // Besides the attributes the base reads back, "name" and "type" are written, which
  // CreateWidgetFromStorage needs to make the widget again.
  storage->WriteValue("paused", Variant(Paused ? "yes" : "no"));
  storage->WriteValue("currenttime", Variant(std::to_string(CurrentTime)));
  storage->WriteValue("timetolive", Variant(std::to_string(TimeToLive)));
  storage->WriteValue("name", Variant(GetName()));
  storage->WriteValue("type", Variant(std::string(TypeName)));
  storage->WriteValue("transparentlevel", Variant(std::to_string(TransparentLevel)));
  // Without own sounds no "sounds" section is written, so a reload keeps no list.
  if (!Sounds) return;
  Ref<IHierStorage> list = storage->AddSection("sounds");
  for (int i = 0; i < Sounds->GetCount(); ++i) {
    Ref<ISound> sound = Sounds->At(i);
    if (!sound) continue;
    // Each sound's element gets its "name" first and then whatever the sound itself saves,
    // matching LoadNamedList, which creates the sound by that name and then loads it.
    Ref<IHierStorage> element = list->AddSection("sound");
    element->WriteValue("name", Variant(sound->GetName()));
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(sound))
      persist->SaveToStorage(element.get());
  }
}

// ---------------------------------------------------------------------------------------------
// TVisualWidget

Ref<ISurface> TVisualWidget::RenderToSurface() {
  // Without a parent owner that has an engine no surface can be made, and null is returned.
  IEngine* engine = GetParent() ? GetParent()->GetEngine() : nullptr;
  if (!engine) return nullptr;
  Ref<ISurface> surface = engine->CreateSurface();
  if (!surface) return nullptr;
  surface->SetUseAlphaChannel(true);
  const TRect bounds = GetBoundsRect();
  // The surface is exactly the bounds' size: bounds from 5 to 45 across and 10 to 30 down give a
  // 40 by 20 surface.
  surface->SetSize(bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
  // The widget is drawn shifted by its anchor's distance from the bounds' top-left corner, so
  // content left of the anchor still fits: Left 10 with bounds.Left 4 draws at x 6.
  Draw(surface.get(), static_cast<int32_t>(RoundHalfUp(Left - bounds.Left)),
       static_cast<int32_t>(RoundHalfUp(Top - bounds.Top)));
  return surface;
}

void TVisualWidget::LoadFromStorage(IHierStorage* storage) {
  TAbstractWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {
      {"visible", {}}, {"z", {}}, {"anchor_left", {}}, {"anchor_top", {}}};
  const TAttrValues values(storage, kReads);
  // Visible only for "yes"; z and both anchors are read as integers, with 0 for absent text.
  Visible = values.Yes(0);
  Z = values.Int(1, 0);
  Left = values.Int(2, 0);
  Top = values.Int(3, 0);
}

void TVisualWidget::SaveToStorage(IHierStorage* storage) {
  TAbstractWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("visible", Variant(Visible ? "yes" : "no"));
  storage->WriteValue("z", Variant(std::to_string(Z)));
  storage->WriteValue("anchor_left", Variant(FormatDouble(Left)));
  storage->WriteValue("anchor_top", Variant(FormatDouble(Top)));
}

// ---------------------------------------------------------------------------------------------
// TSingleWidget

void TSingleWidget::LoadFromStorage(IHierStorage* storage) {
  TVisualWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {{"width", {}}, {"height", {}}};
  const TAttrValues values(storage, kReads);
  // Absent width or height gives 0.
  Width = values.Int(0, 0);
  Height = values.Int(1, 0);
}

void TSingleWidget::SaveToStorage(IHierStorage* storage) {
  TVisualWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("width", Variant(std::to_string(Width)));
  storage->WriteValue("height", Variant(std::to_string(Height)));
}

}  // namespace vc
