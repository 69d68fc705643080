/*
 * Containers of the widget tree. TWidgetCollection keeps widgets in order under upper-cased names,
 * scanning them while few and keeping a set past kScannedKeys; a removal counter lets its update
 * and dead-removal passes notice changes made by the widgets they call. TGroupWidget owns such a
 * collection, passes links, preparation and updates down, removes dead children after each update,
 * and answers its children's owner queries through its parent after its own factories.
 * TVisualGroupWidget draws, hit-tests and may cache its children; TDecorateWidget wraps one child,
 * which TBehaviourWidget shows in place and TReplicatorWidget tiles.
 */
#include "widgets/WidgetContainers.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "foundation/ElHashList.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/XMLStorage.h"
#include "widgets/WidgetFactories.h"

namespace vc {

namespace {

// The children of a section's first "widgets" child, each created and loaded; the callback
// gets every one that is a widget.
template <class TAdd>
void LoadWidgetList(IHierStorage* storage, TAdd&& add) {
  // Only the first "widgets" section is read, and an element that makes no widget is skipped.
  if (storage->GetSectionCount("widgets") <= 0) return;
  Ref<IHierStorage> list = storage->GetSection("widgets", 0);
  if (!list) return;
  const int count = list->GetSectionCount("widget");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> element = list->GetSection("widget", i);
    if (Ref<IWidget> widget = CreateWidgetFromStorage(element.get())) add(widget);
  }
}

void SaveWidget(IHierStorage* list, IWidget* widget) {
  // A widget that does not answer IPersistObject is left out and gets no "widget" section at all.
  if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(widget))
    persist->SaveToStorage(list->AddSection("widget").get());
}

// Whether the text is one "%name%" as a template leaves it when no parameter fills it.
bool IsLonePlaceholder(std::string_view text) {
  // "%name%" passes; "%%", "50%" and "%a b%" do not, since the middle needs at least one letter,
  // digit or underscore and nothing else.
  if (text.size() < 3 || text.front() != '%' || text.back() != '%') return false;
  return std::all_of(text.begin() + 1, text.end() - 1, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The widget whose XML text `text` is, the attribute "widget" of the decorator `owner`; null for
// a text that is no widget's, and then the list's child stands in. Outer-storage references stay
// off: the text comes from data. While the data is checked a text that makes no widget is told;
// not an empty one (a template handed no widget) nor a placeholder left unfilled, which the
// template tells as it is filled.
Ref<IWidget> ChildFromXmlText(const std::string& text, const std::string& owner) {
  if (text.empty()) return nullptr;
  std::string why;
  // Text without any '<' is turned down before any parsing.
  if (text.find('<') == std::string::npos) {
    why = "it is no XML element";
  } else {
    try {
      Ref<IHierStorage> storage = LoadStorageFromString(text, false);
      if (!storage) {
        why = "it does not parse";
      } else if (Ref<IWidget> widget = CreateWidgetFromStorage(storage.get())) {
        return widget;
      } else {
        why = "its type \"" + ReadText(storage.get(), "type") + "\" is no widget class";
      }
    } catch (const std::exception& e) {
      // A load failure is caught and becomes the reason, so a bad text never aborts loading the
      // decorator.
      why = std::string("it does not load: ") + e.what();
    }
  }
  // A placeholder left unfilled still returns null here, only without a report.
  if (TAttributeReadLog::Checking() && !IsLonePlaceholder(text))
    ReportDataNotTaken("attribute \"widget\" of widget \"" + owner + "\"",
                       "its text makes no widget (" + why + "): " + text);
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TWidgetCollection

TWidgetCollection::~TWidgetCollection() {
  Clear();
}

// Most groups hold a few widgets: their names are compared in the list itself.
constexpr std::size_t kScannedKeys = 16;

// `key` must already be upper case, as stored; the set is consulted only once the list has grown
// past kScannedKeys.
bool TWidgetCollection::HasKey(const std::string& key) const {
  if (keyed_) return keys_.count(key) > 0;
  for (const TItem& item : items_)
    if (item.Key == key) return true;
  return false;
}

void TWidgetCollection::EraseAt(int index) {
  if (keyed_) keys_.erase(items_[index].Key);
  // The reference is moved out first, so when it is the last one the widget is freed only after
  // the item is erased and the counter raised.
  Ref<IWidget> gone = std::move(items_[index].Widget);
  items_.erase(items_.begin() + index);
  // Every removal raises the counter, which UpdateAll and RemoveDead compare to see that the list
  // changed under them.
  ++removals_;
}

void TWidgetCollection::Delete(const Variant& key) {
  const TKeySelection sel = SelectKey(key);
  if (sel.Kind == TKeySelection::ksPosition) {
    // An out-of-range position is ignored, while an unknown name raises below; any other kind of
    // key does nothing.
    if (sel.Position >= 0 && sel.Position < GetCount()) EraseAt(sel.Position);
  } else if (sel.Kind == TKeySelection::ksName) {
    const int index = IndexOf(sel.Name);
    if (index < 0) elhash_detail::Raise("Hash not found.");
    EraseAt(index);
  }
}

int TWidgetCollection::IndexOf(const std::string& name) const {
  const std::string key = UpperCaseAscii(name);
  // With the set built, an absent name returns without a scan; a present one is still located by
  // scanning.
  if (keyed_ && !keys_.count(key)) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (items_[i].Key == key) return i;
  return -1;
}

bool TWidgetCollection::Contains(const std::string& name) const {
  return HasKey(UpperCaseAscii(name));
}

void TWidgetCollection::Clear() {
  if (items_.empty()) return;
  // The counter is raised before anything is dropped; items are then popped from the back one at a
  // time, so the last widget is released first.
  ++removals_;
  keys_.clear();
  keyed_ = false;
  while (!items_.empty()) items_.pop_back();
}

Ref<IWidget> TWidgetCollection::FindWidget(const Variant& key) const {
  const TKeySelection sel = SelectKey(key);
  int index = -1;
  // Any other kind of key leaves -1, which WidgetAt turns into null.
  if (sel.Kind == TKeySelection::ksPosition) index = sel.Position;
  if (sel.Kind == TKeySelection::ksName) index = IndexOf(sel.Name);
  return Ref<IWidget>(WidgetAt(index));
}

Ref<IWidget> TWidgetCollection::Find(std::string_view name) const {
  return Ref<IWidget>(WidgetAt(IndexOf(std::string(name))));
}

bool TWidgetCollection::AddWidget(const Ref<IWidget>& widget) {
  if (!widget) return false;
  std::string key = widget->GetName();
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // A second widget with the same name, in any case, is refused and the caller gets false.
  if (HasKey(key)) return false;
  int at = GetCount();
  // In z order the new widget goes after the last item whose z is not higher: z values 1, 3, 3, 5
  // and a new 3 put it at position 3, after both 3s; a z below all puts it at 0.
  if (sortByZ_) {
    const int32_t z = widget->GetZ();
    at = 0;
    for (int i = GetCount() - 1; i >= 0; --i) {
      if (items_[i].Widget->GetZ() <= z) {
        at = i + 1;
        break;
      }
    }
  }
  if (keyed_) keys_.insert(key);
  if (items_.empty()) items_.reserve(4);
  items_.insert(items_.begin() + at, TItem{widget, std::move(key)});
  // The 17th item builds the set from every key at once; after that each add and removal keeps it
  // current.
  if (!keyed_ && items_.size() > kScannedKeys) {
    for (const TItem& item : items_) keys_.insert(item.Key);
    keyed_ = true;
  }
  return true;
}

void TWidgetCollection::SortByZ() {
  // Each pass moves the lowest z among the unmoved items (the first item wins ties, then the
  // highest position) to the end of the list.
  for (int i = GetCount() - 1; i >= 0; --i) {
    int candidate = 0;
    for (int j = i; j >= 1; --j)
      if (items_[j].Widget->GetZ() < items_[candidate].Widget->GetZ()) candidate = j;
    // Example: [5, 1, 3] becomes [5, 3, 1], then [5, 1, 3], then [1, 3, 5]: ascending z, lowest
    // first, the order AddWidget keeps.
    std::rotate(items_.begin() + candidate, items_.begin() + candidate + 1, items_.end());
  }
}

void TWidgetCollection::UpdateAll(int32_t dt) {
  // The pass runs over the items present when it began: an item added during it waits for the
  // next pass, and an item removed during it is skipped.
  std::vector<Ref<IWidget>> local;
  // An outer pass reuses the member buffer; a pass started from inside a widget's update gets a
  // local one so the outer snapshot is not overwritten, and only the outer pass clears inPass_.
  std::vector<Ref<IWidget>>& pass = inPass_ ? local : pass_;
  const bool outer = !inPass_;
  inPass_ = true;
  pass.clear();
  pass.reserve(items_.size());
  for (const TItem& item : items_) pass.push_back(item.Widget);
  const uint64_t startRemovals = removals_;
  uint64_t seenRemovals = removals_;
  std::unordered_set<const IWidget*> present;
  for (const Ref<IWidget>& widget : pass) {
    // Until something is removed every snapshot item is updated; after a removal the set of
    // present widgets is rebuilt once per new removal, and snapshot widgets no longer listed are
    // skipped.
    if (removals_ != startRemovals) {
      if (removals_ != seenRemovals || present.empty()) {
        present.clear();
        for (const TItem& item : items_) present.insert(item.Widget.get());
        seenRemovals = removals_;
      }
      if (!present.count(widget.get())) continue;
    }
    try {
      // A paused widget keeps its place in the pass but does not advance.
      if (!widget->IsPaused()) widget->Update(dt);
    } catch (const std::exception& e) {
      // A widget that fails skips this frame's step; the others go on.
      IWidgetOwner* owner = widget->GetParent();
      ReportSwallowed(owner ? owner->GetEngine() : nullptr, "update of widget " + widget->GetName(),
                      e);
    }
  }
  pass.clear();
  if (outer) inPass_ = false;
}

void TWidgetCollection::RemoveDead() {
  // Gathering from the back puts the highest dead position first in `dead` too.
  std::vector<int> positions;  // last to first
  for (int i = GetCount() - 1; i >= 0; --i)
    if (items_[i].Widget->IsDead()) positions.push_back(i);
  if (positions.empty()) return;
  std::vector<Ref<IWidget>> dead;
  dead.reserve(positions.size());
  for (int i : positions) dead.push_back(items_[i].Widget);
  const uint64_t removalsBefore = removals_;
  const std::size_t countBefore = items_.size();
  // `dead` holds a reference to each dead widget, so none is freed while ReleaseLinks runs, even
  // if that call takes it out of the list.
  for (const Ref<IWidget>& widget : dead) widget->ReleaseLinks();

  std::vector<char> remove(items_.size(), 0);
  // When neither the counter nor the size changed, the gathered positions still hold; otherwise
  // each item is matched against the dead widgets by address.
  if (removals_ == removalsBefore && items_.size() == countBefore) {
    for (int i : positions) remove[i] = 1;
  } else {
    // Releasing changed the list: find the dead ones again by identity.
    std::unordered_set<const IWidget*> gone;
    for (const Ref<IWidget>& widget : dead) gone.insert(widget.get());
    for (std::size_t i = 0; i < items_.size(); ++i)
      remove[i] = gone.count(items_[i].Widget.get()) ? 1 : 0;
  }
  // Survivors are moved forward in place, keeping their order, and removed keys leave the set.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (remove[i]) {
      if (keyed_) keys_.erase(items_[i].Key);
      continue;
    }
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  items_.resize(kept);
  // One counter step covers the whole removal.
  ++removals_;
  // The dead widgets are freed here, the last one first.
  for (Ref<IWidget>& widget : dead) widget = nullptr;
}

IWidget* TWidgetCollection::WidgetAt(int index) const {
  // Any index outside the list, including -1 from a failed lookup, gives null.
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[index].Widget.get();
}

int TWidgetCollection::IndexOfWidget(const IWidget* widget) const {
  for (int i = 0; i < GetCount(); ++i)
    if (items_[i].Widget.get() == widget) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// TGroupWidget

void TGroupWidget::Initialize() {
  TVisualWidget::Initialize();
  // Every group starts with its own empty collection, so the methods below use Children without a
  // null check.
  Children = Create<TWidgetCollection>();
}

void TGroupWidget::SetParent(IWidgetOwner* owner) {
  // Each child's owner is this group rather than the group's owner, so the children's owner
  // queries pass through it.
  TVisualWidget::SetParent(owner);
  for (int i = 0; i < Children->GetCount(); ++i)
    if (IWidget* child = Children->WidgetAt(i)) child->SetParent(this);
}

void TGroupWidget::ReleaseLinks() {
  // Children are released from last to first before the group's own link is cleared.
  for (int i = Children->GetCount() - 1; i >= 0; --i)
    if (IWidget* child = Children->WidgetAt(i)) child->ReleaseLinks();
  TVisualWidget::ReleaseLinks();
}

void TGroupWidget::Prepare() {
  for (int i = Children->GetCount() - 1; i >= 0; --i)
    if (IWidget* child = Children->WidgetAt(i)) child->Prepare();
  TVisualWidget::Prepare();
}

void TGroupWidget::Update(int32_t dt) {
  TVisualWidget::Update(dt);
  // The collection is held locally for both steps, and dead children are removed only after every
  // child has had this update.
  Ref<IWidgetCollection> children = Children;
  children->UpdateAll(dt);
  children->RemoveDead();
}

void TGroupWidget::LoadFromStorage(IHierStorage* storage) {
  TVisualWidget::LoadFromStorage(storage);
  if (!storage) return;
  // A child whose name is already taken is dropped by AddWidget; loaded children get this group as
  // parent only when SetParent runs on the group.
  LoadWidgetList(storage, [this](const Ref<IWidget>& widget) { Children->AddWidget(widget); });
  // Factories are replaced only when the element has a "widgetfactories" section.
  if (storage->GetSectionCount("widgetfactories") > 0) {
    Ref<TWidgetFactoryCollection> factories = Create<TWidgetFactoryCollection>();
    factories->LoadFromStorage(storage->GetSection("widgetfactories", 0).get());
    Factories = factories;
  }
}

void TGroupWidget::SaveToStorage(IHierStorage* storage) {
  TVisualWidget::SaveToStorage(storage);
  if (!storage) return;
  // A "widgets" section is written even when the group has no children.
  Ref<IHierStorage> list = storage->AddSection("widgets");
  for (int i = 0; i < Children->GetCount(); ++i) SaveWidget(list.get(), Children->WidgetAt(i));
}

IEngine* TGroupWidget::GetEngine() {
  return GetParent() ? GetParent()->GetEngine() : nullptr;
}

IWindow* TGroupWidget::GetWindow() {
  return GetParent() ? GetParent()->GetWindow() : nullptr;
}

IEventHandler* TGroupWidget::GetEventHandler() {
  return GetParent() ? GetParent()->GetEventHandler() : nullptr;
}

TPoint TGroupWidget::OwnerScreenToClient(int32_t x, int32_t y) {
  const TPoint p = ScreenToClient(x, y);
  // A parent that maps the point to (100, 50) and a group at left 20.4, top 10.6 give (80, 39).
  return TPoint{p.X - RoundToInt32(GetLeft()), p.Y - RoundToInt32(GetTop())};
}

Ref<IWidget> TGroupWidget::CreateWidgetFromFactory(const std::string& factoryName,
                                                   IParamCollection* params) {
  if (Factories) {
    if (Ref<IWidgetFactory> factory = Factories->Find(factoryName)) {
      // A factory that returns null lets the search go on to the parent, as does a name this group
      // lacks.
      if (Ref<IWidget> widget = factory->CreateWidget(params)) return widget;
    }
  }
  return GetParent() ? GetParent()->CreateWidgetFromFactory(factoryName, params) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TVisualGroupWidget

void TVisualGroupWidget::Initialize() {
  TGroupWidget::Initialize();
  SetTypeName(ClassTypeName<TVisualGroupWidget>());
}

const TPropertyTable& TVisualGroupWidget::ClassProperties() {
  using W = TVisualGroupWidget;
  static const TPropertyTable table(
      TGroupWidget::ClassProperties(),
      {
          TProperty<W>{"caching", [](W& w) { return Variant(w.Caching); },
                       [](W& w, const Variant& v) {
                         w.Caching = v.AsBool();
                         // Setting the property rebuilds or drops the cache at once through
                         // Prepare.
                         w.Prepare();
                       }},
          {"cachesurface", [](W& w) { return Variant(Ref<IUnknown>(w.CacheSurface)); }},
      });
  return table;
}

void TVisualGroupWidget::Prepare() {
  TGroupWidget::Prepare();
  // The old cache is dropped first, so with caching off Prepare leaves none.
  CacheSurface = nullptr;
  if (!Caching) return;
  // Caching is off while the group renders itself and the new cache is stored only afterwards, so
  // the render paints the children.
  Caching = false;
  Ref<ISurface> cache = RenderToSurface();
  Caching = true;
  CacheSurface = cache;
}

TRect TVisualGroupWidget::GetBoundsRect() {
  const int32_t left = RoundToInt32(GetLeft());
  const int32_t top = RoundToInt32(GetTop());
  // Bounds start as an empty rectangle at the rounded anchor, so a group with no visible child is
  // 0 by 0 there.
  TRect bounds{left, top, left, top};
  Ref<IWidgetCollection> children = GetChildren();
  for (int i = 0; i < children->GetCount(); ++i) {
    IWidget* child = children->WidgetAt(i);
    if (!child || !child->GetVisible()) continue;
    const TRect b = child->GetBoundsRect();
    // Child bounds are relative to the group and are moved by its anchor in 64 bits, then clamped:
    // a group at (10, 10) whose one child is bounded {-5, 0, 20, 30} gets {5, 10, 30, 40}.
    bounds.Left = std::min(bounds.Left, ClampToInt32(int64_t{b.Left} + left));
    bounds.Top = std::min(bounds.Top, ClampToInt32(int64_t{b.Top} + top));
    bounds.Right = std::max(bounds.Right, ClampToInt32(int64_t{b.Right} + left));
    bounds.Bottom = std::max(bounds.Bottom, ClampToInt32(int64_t{b.Bottom} + top));
  }
  return bounds;
}

double TVisualGroupWidget::GetGlobalLeft() {
  // The global left is the bounds' left, which lies left of the anchor when a child does.
  return GetBoundsRect().Left;
}

double TVisualGroupWidget::GetGlobalTop() {
  return GetBoundsRect().Top;
}

int32_t TVisualGroupWidget::GetWidth() {
  const TRect b = GetBoundsRect();
  return ClampToInt32(int64_t{b.Right} - b.Left);
}

int32_t TVisualGroupWidget::GetHeight() {
  const TRect b = GetBoundsRect();
  return ClampToInt32(int64_t{b.Bottom} - b.Top);
}

void TVisualGroupWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  if (!surface) return;
  if (Caching && CacheSurface) {
    const TRect bounds = GetBoundsRect();
    const int32_t w = CacheSurface->GetWidth();
    const int32_t h = CacheSurface->GetHeight();
    // The cache's pixel 0 is the bounds' corner, so it is drawn that far from the anchor's place:
    // x 100, Left 10 and bounds.Left 5 give dx 95.
    const int32_t dx = x - RoundToInt32(GetLeft() - bounds.Left);
    const int32_t dy = y - RoundToInt32(GetTop() - bounds.Top);
    surface->Draw(CacheSurface.get(), TRect{0, 0, w, h}, TRect{dx, dy, dx + w, dy + h},
                  GetTransparentLevel());
    return;
  }
  Ref<IWidgetCollection> children = GetChildren();
  for (int i = 0; i < children->GetCount(); ++i) {
    Ref<IWidget> child(children->WidgetAt(i));
    try {
      // Children are drawn in list order, so a later child, of higher z, paints over an earlier
      // one.
      if (child && child->GetVisible())
        child->Draw(surface, x + RoundToInt32(child->GetLeft()), y + RoundToInt32(child->GetTop()));
    } catch (const std::exception& e) {
      // A child that cannot draw is left out of this frame.
      ReportSwallowed(GetEngine(), "drawing of widget " + child->GetName(), e);
    }
  }
}

Ref<IWidget> TVisualGroupWidget::WidgetAtPoint(int32_t x, int32_t y) {
  // A group that is invisible or takes no mouse hides all its children from hits.
  if (!GetVisible() || !GetMouseStop()) return nullptr;
  const int32_t cx = x - RoundToInt32(GetLeft());
  const int32_t cy = y - RoundToInt32(GetTop());
  Ref<IWidgetCollection> children = GetChildren();
  // The search starts from the last child, the one drawn on top; the group itself is never the
  // hit.
  for (int i = children->GetCount() - 1; i >= 0; --i) {
    if (IWidget* child = children->WidgetAt(i)) {
      if (Ref<IWidget> hit = child->WidgetAtPoint(cx, cy)) return hit;
    }
  }
  return nullptr;
}

void TVisualGroupWidget::LoadFromStorage(IHierStorage* storage) {
  TGroupWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {{"caching", {}}};
  // Caching is on only for "yes"; loading does not build the cache, which waits for Prepare.
  Caching = TAttrValues(storage, kReads).Yes(0);
}

void TVisualGroupWidget::SaveToStorage(IHierStorage* storage) {
  TGroupWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("caching", Variant(Caching ? "yes" : "no"));
}

// ---------------------------------------------------------------------------------------------
// TDecorateWidget

const TPropertyTable& TDecorateWidget::ClassProperties() {
  using W = TDecorateWidget;
  static const TPropertyTable table(
      TVisualWidget::ClassProperties(),
      {
          // A value that is no widget detaches the child.
          TProperty<W>{"widget", [](W& w) { return Variant(Ref<IUnknown>(w.Child)); },
                       [](W& w, const Variant& v) {
                         Ref<IWidget> next;
                         try {
                           next = QueryInterface<IWidget>(v.AsInterface());
                         } catch (const std::exception&) {
                           // No interface: the documented detach, not an error.
                         }
                         // The old child is held while its links are released and is then
                         // replaced; the new one is linked to the decorator at once.
                         if (Ref<IWidget> old = w.Child) old->ReleaseLinks();
                         w.Child = next;
                         if (w.Child) w.Child->SetParent(&w);
                       }},
      });
  return table;
}

void TDecorateWidget::SetParent(IWidgetOwner* owner) {
  TVisualWidget::SetParent(owner);
  // The child's owner is the decorator itself.
  if (Child) Child->SetParent(this);
}

void TDecorateWidget::ReleaseLinks() {
  if (Child) Child->ReleaseLinks();
  TVisualWidget::ReleaseLinks();
}

void TDecorateWidget::Prepare() {
  if (Child) Child->Prepare();
  TVisualWidget::Prepare();
}

void TDecorateWidget::Update(int32_t dt) {
  TVisualWidget::Update(dt);
  Ref<IWidget> child = Child;
  // A paused child is skipped, while the decorator's own clock advances either way.
  if (child && !child->IsPaused()) child->Update(dt);
}

void TDecorateWidget::LoadFromStorage(IHierStorage* storage) {
  TVisualWidget::LoadFromStorage(storage);
  if (!storage) return;
  // A template is handed a widget as its XML text, escaped as every value it is filled with, so
  // the text arrives as an attribute; a widget made from it stands in for the list's child.
  if (Ref<IWidget> given = ChildFromXmlText(ReadText(storage, "widget"), GetName())) {
    Child = given;
    return;
  }
  // Only the first element is the child: one that makes no widget leaves the decorator without
  // a child rather than promoting a later element.
  if (storage->GetSectionCount("widgets") <= 0) return;
  // A list without any "widget" element leaves the current child, as does a missing list.
  Ref<IHierStorage> list = storage->GetSection("widgets", 0);
  if (list && list->GetSectionCount("widget") > 0)
    Child = CreateWidgetFromStorage(list->GetSection("widget", 0).get());
}

void TDecorateWidget::SaveToStorage(IHierStorage* storage) {
  TVisualWidget::SaveToStorage(storage);
  if (!storage) return;
  Ref<IHierStorage> list = storage->AddSection("widgets");
  // However the child was loaded, it is saved as the list's element, so a reload takes the list
  // path.
  if (Child) SaveWidget(list.get(), Child.get());
}

IEngine* TDecorateWidget::GetEngine() {
  return GetParent() ? GetParent()->GetEngine() : nullptr;
}

IWindow* TDecorateWidget::GetWindow() {
  return GetParent() ? GetParent()->GetWindow() : nullptr;
}

IEventHandler* TDecorateWidget::GetEventHandler() {
  return GetParent() ? GetParent()->GetEventHandler() : nullptr;
}

TPoint TDecorateWidget::OwnerScreenToClient(int32_t x, int32_t y) {
  // Unlike a group, a decorator subtracts no offset: its child's coordinates are those of the
  // decorator's own owner.
  return ScreenToClient(x, y);
}

Ref<IWidget> TDecorateWidget::CreateWidgetFromFactory(const std::string& factoryName,
                                                      IParamCollection* params) {
  // A decorator has no factories of its own.
  return GetParent() ? GetParent()->CreateWidgetFromFactory(factoryName, params) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TBehaviourWidget

double TBehaviourWidget::GetGlobalLeft() {
  Ref<IWidget> child = GetChild();
  if (!child) return GetLeft();
  // The own anchor plus how far the child's global origin lies from its anchor: Left 30 and a
  // child at Left 5 whose global left is 2 give 27.
  return GetLeft() + (child->GetGlobalLeft() - child->GetLeft());
}

double TBehaviourWidget::GetGlobalTop() {
  Ref<IWidget> child = GetChild();
  if (!child) return GetTop();
  return GetTop() + (child->GetGlobalTop() - child->GetTop());
}

int32_t TBehaviourWidget::GetWidth() {
  Ref<IWidget> child = GetChild();
  // A behaviour widget without a child has no size.
  return child ? child->GetWidth() : 0;
}

int32_t TBehaviourWidget::GetHeight() {
  Ref<IWidget> child = GetChild();
  return child ? child->GetHeight() : 0;
}

void TBehaviourWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  // The child is drawn offset by its own anchor from the position handed in.
  if (Ref<IWidget> child = GetChild())
    child->Draw(surface, x + RoundToInt32(child->GetLeft()), y + RoundToInt32(child->GetTop()));
}

// ---------------------------------------------------------------------------------------------
// TReplicatorWidget

void TReplicatorWidget::Initialize() {
  TDecorateWidget::Initialize();
  SetTypeName(ClassTypeName<TReplicatorWidget>());
}

const TPropertyTable& TReplicatorWidget::ClassProperties() {
  using W = TReplicatorWidget;
  static const TPropertyTable table(
      TDecorateWidget::ClassProperties(),
      {
          TProperty<W>{"cols", [](W& w) { return Variant(int(w.Cols)); },
                       [](W& w, const Variant& v) { w.Cols = v.AsInt(); }},
          {"rows", [](W& w) { return Variant(int(w.Rows)); },
           [](W& w, const Variant& v) { w.Rows = v.AsInt(); }},
      });
  return table;
}

int32_t TReplicatorWidget::GetWidth() {
  Ref<IWidget> child = GetChild();
  // A 32 by 32 child with 3 columns and 2 rows gives a 96 by 64 widget.
  return child ? ClampToInt32(int64_t{child->GetWidth()} * Cols) : 0;
}

int32_t TReplicatorWidget::GetHeight() {
  Ref<IWidget> child = GetChild();
  return child ? ClampToInt32(int64_t{child->GetHeight()} * Rows) : 0;
}

void TReplicatorWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  Ref<IWidget> child = GetChild();
  if (!child) return;
  const int64_t w = child->GetWidth();
  const int64_t h = child->GetHeight();
  // Tiles step one child size apart from (x, y): the same example draws columns at x, x+32 and
  // x+64; counts of 0 or less draw nothing.
  for (int32_t c = 1; c <= Cols; ++c)
    for (int32_t r = 1; r <= Rows; ++r)
      child->Draw(surface, ClampToInt32(x + (c - 1) * w), ClampToInt32(y + (r - 1) * h));
}

void TReplicatorWidget::LoadFromStorage(IHierStorage* storage) {
  TDecorateWidget::LoadFromStorage(storage);
  if (!storage) return;
  // Absent or unreadable counts give one column and one row.
  Cols = ReadInt(storage, "cols", 1);
  Rows = ReadInt(storage, "rows", 1);
}

void TReplicatorWidget::SaveToStorage(IHierStorage* storage) {
  TDecorateWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("cols", Variant(std::to_string(Cols)));
  storage->WriteValue("rows", Variant(std::to_string(Rows)));
}

}  // namespace vc
