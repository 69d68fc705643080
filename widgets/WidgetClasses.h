// The widget base and the visual widgets: what every object of a screen's widget tree shares
// (parent link, dead and paused flags, transparency, running time and lifetime, own sounds, the
// common XML form), and visibility, z order and position on top of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/NumberText.h"
#include "foundation/XMLStorage.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

// The attribute as text; `def` when absent.
std::string ReadText(IHierStorage* storage, std::string_view name, std::string_view def = {});
// Lenient integer text, "$" hexadecimal too; `def` for anything else.
int32_t ReadInt(IHierStorage* storage, std::string_view name, int32_t def);
// True exactly when the attribute is "yes".
bool ReadYes(IHierStorage* storage, std::string_view name);
// A transparency level of the faders: absent is 0, text that is no number 255; the low byte kept.
uint8_t ReadLevel(IHierStorage* storage, std::string_view name);
// ReadInt's reading of a value's text: empty gives `def`.
int32_t IntFromText(std::string_view text, int32_t def);

// A loader's fixed list of attributes read at once, each answered as ReadText, ReadInt or ReadYes
// would answer it. `reads` is a static table of literals (see IHierStorage::ReadValueViews);
// entries read as integers or "yes" take an empty default.
template <std::size_t N>
class TAttrValues {
 public:
  TAttrValues(IHierStorage* storage, const TAttrRead (&reads)[N]) {
    storage->ReadValueViews(reads, N, values_, scratch_);
  }
  TAttrValues(const TAttrValues&) = delete;
  TAttrValues& operator=(const TAttrValues&) = delete;

  std::string_view View(std::size_t i) const { return values_[i]; }
  std::string Text(std::size_t i) const { return std::string(values_[i]); }
  int32_t Int(std::size_t i, int32_t def) const { return IntFromText(values_[i], def); }
  bool Yes(std::size_t i) const { return values_[i] == "yes"; }

 private:
  std::string_view values_[N];
  std::string scratch_[N];
};

// The collection C of the `itemName` elements of the first `listName` child: each made as an
// object of `type` named by its "name", loaded, and added when it answers I. Null when there is
// no such element, so a caller keeps no list at all.
template <class I, class C>
Ref<C> LoadNamedList(IHierStorage* storage, const char* listName, const char* itemName,
                     const char* type, bool (C::*add)(const Ref<I>&)) {
  if (storage->GetSectionCount(listName) <= 0) return nullptr;
  Ref<IHierStorage> list = storage->GetSection(listName, 0);
  const int count = list ? list->GetSectionCount(itemName) : 0;
  if (count <= 0) return nullptr;
  Ref<C> items = Create<C>();
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> element = list->GetSection(itemName, i);
    if (!element) continue;
    Ref<I> item = QueryInterface<I>(CreateNamedObject(type, ReadText(element.get(), "name")));
    if (!item) continue;
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(item))
      persist->LoadFromStorage(element.get());
    (items.get()->*add)(item);
  }
  return items;
}

// A widget made from an element's "type" and "name" and loaded from it; null when the type is
// not registered or not a widget.
Ref<IWidget> CreateWidgetFromStorage(IHierStorage* element);

// Sound names the code plays that none of the data declares (a misspelling in the code) and
// sounds whose resource the engine lacks (a misspelt "resourcename") play nothing; both are told
// through ReportDataNotTaken while the data is checked (TAttributeReadLog::Checking). A widget
// without the sound it is asked for is no fault in itself: a button may be silent.
//
// Notes the names of a loaded list among those the running engine's data declares
// (DeclaredSoundFamilies), against which alone a name asked is checked. A name with a number
// behind it stands for its family, as the code picks one of several variants ("sound_swap" and a
// number) of which a widget may hold some.
void NoteDeclaredSounds(const ISoundCollection* sounds);
// Tells each sound of the list whose resource is not a sound resource of the engine, by the
// sound's name and `where`; a resource name already told in `told` is not told again.
void ReportSoundsWithoutResource(IEngine& engine, const ISoundCollection* sounds,
                                 const std::string& where, std::set<std::string>& told);
// The widget's place for a report: the screen and the names down to it ("GS_Game/gameboard").
std::string WidgetPlace(IWidget& widget);

class TAbstractWidget : public TPropertyObject,
                        public virtual IWidget,
                        public virtual IPersistObject {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  void SetParent(IWidgetOwner* owner) override { Parent = owner; }
  void ReleaseLinks() override { Parent = nullptr; }
  void Prepare() override {}
  IWidgetOwner* GetParent() const final { return Parent; }
  bool IsDead() const override { return Dead; }
  void SetDead(bool dead) override { Dead = dead; }
  bool IsPaused() const override { return Paused; }
  void SetPaused(bool paused) override { Paused = paused; }
  void Update(int32_t dt) override;
  void Restart() override;
  void Resume() override { Paused = false; }
  void Pause() override { Paused = true; }
  Ref<IWidgetCollection> GetChildren() override { return nullptr; }
  bool GetVisible() const override { return false; }
  void SetVisible(bool) override {}
  int32_t GetZ() const override { return -1; }
  void SetZ(int32_t) override {}
  double GetLeft() const override { return 0.0; }
  void SetLeft(double) override {}
  double GetTop() const override { return 0.0; }
  void SetTop(double) override {}
  TPoint ScreenToClient(int32_t x, int32_t y) override;
  double GetGlobalTop() override { return 0.0; }
  double GetGlobalLeft() override { return 0.0; }
  int32_t GetWidth() override { return 0; }
  int32_t GetHeight() override { return 0; }
  TRect GetBoundsRect() override;
  uint8_t GetTransparentLevel() const final { return TransparentLevel; }
  void SetTransparentLevel(uint8_t level) override { TransparentLevel = level; }
  void Draw(ISurface*, int32_t, int32_t) override {}
  Ref<ISurface> RenderToSurface() override { return nullptr; }
  bool GetEnabled() const override { return false; }
  void SetEnabled(bool) override {}
  bool GetTabStop() const override { return false; }
  void SetTabStop(bool) override {}
  bool GetMouseStop() const override { return false; }
  void SetMouseStop(bool) override {}
  Ref<IWidget> WidgetAtPoint(int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y) override;
  void ReleaseMouse() override {}
  void KillFocus() override {}
  void SetFocus() override {}
  bool HandleMouse(int32_t, int32_t, int32_t, uint32_t) override { return false; }
  bool HandleKey(int32_t, uint32_t, uint32_t) override { return false; }
  void PlaySound(const std::string& name) final;
  void StopSound(const std::string& name) final;
  Ref<ISoundCollection> GetSounds() const final { return Sounds; }

  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return "widget"; }

 protected:
  // The type string written as "type" when saved; each class sets it in Initialize from its
  // ClassTypeName, static text the widget keeps a view of.
  void SetTypeName(std::string_view typeName) { TypeName = typeName; }
  // Milliseconds run since the start; a negative time is a start delay.
  int32_t GetCurrentTime() const { return CurrentTime; }
  void SetCurrentTime(int32_t time) { CurrentTime = time; }
  // Dies once the current time reaches it; 0 lives for ever.
  int32_t GetTimeToLive() const { return TimeToLive; }
  void SetTimeToLive(int32_t time) { TimeToLive = time; }

 private:
  // The own sound of that name; null, told when no data declares the name, when there is none.
  Ref<ISound> FindOwnSound(const std::string& name);

  std::string_view TypeName;
  IWidgetOwner* Parent = nullptr;
  bool Dead = false;
  bool Paused = false;
  uint8_t TransparentLevel = 0;
  int32_t CurrentTime = 0;
  int32_t TimeToLive = 0;
  Ref<ISoundCollection> Sounds;
};

// Visibility, z order and a position relative to the parent's child origin.
class TVisualWidget : public TAbstractWidget {
 public:
  bool GetVisible() const override { return Visible; }
  void SetVisible(bool visible) override { Visible = visible; }
  int32_t GetZ() const override { return Z; }
  // Does not reorder the parent's list.
  void SetZ(int32_t z) override { Z = z; }
  double GetLeft() const override { return Left; }
  void SetLeft(double left) override { Left = left; }
  double GetTop() const override { return Top; }
  void SetTop(double top) override { Top = top; }
  double GetGlobalTop() override { return Top; }
  double GetGlobalLeft() override { return Left; }
  Ref<ISurface> RenderToSurface() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

 private:
  bool Visible = false;
  int32_t Z = 0;
  double Left = 0.0;
  double Top = 0.0;
};

// A visual widget of a fixed size.
class TSingleWidget : public TVisualWidget {
 public:
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  void SetWidth(int32_t width) { Width = width; }
  void SetHeight(int32_t height) { Height = height; }
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

 private:
  int32_t Width = 0;
  int32_t Height = 0;
};

}  // namespace vc
