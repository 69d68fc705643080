/*
 * Implements the hole, ball and link parts of the board. Each widget first runs its base class's
 * initialisation, property table and storage round trip, then adds its own fields, reading numbers
 * as lenient decimals with defaults. A link reads its hole names and swap centre from a
 * declaration; its hole widgets are attached separately. The link list keeps links in insertion
 * order and looks them up by index or by an unordered pair of hole names.
 */
#include "board/GameParts.h"

#include <stdexcept>

#include "foundation/NumberText.h"

namespace vc {

namespace {

// Plain decimal with blanks around it; anything else is the default.
int32_t ReadDecimal(IHierStorage* storage, const char* name, int32_t def) {
  // Text that is not a decimal number, such as "abc", yields def rather than failing.
  return ParseInt32Def(ReadText(storage, name), def, TNumberSyntax::nsLenient,
                       TIntegerBase::ibDecimal);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// THole

void THole::Initialize() {
  TVisualGroupWidget::Initialize();
  SetTypeName(ClassTypeName<THole>());
}

const TPropertyTable& THole::ClassProperties() {
  using W = THole;
  // The table is built once, on the first call, and extends the base table. Level and angle have
  // only getters, so they are read-only through properties; exploded can also be set.
  static const TPropertyTable table(
      TVisualGroupWidget::ClassProperties(),
      {
          TProperty<W>{"level", [](W& w) { return Variant(w.Level); }},
          {"angle", [](W& w) { return Variant(w.Angle); }},
          {"exploded", [](W& w) { return Variant(w.Exploded); },
           [](W& w, const Variant& v) { w.Exploded = v.AsBool(); }},
      });
  return table;
}

void THole::LoadFromStorage(IHierStorage* storage) {
  TVisualGroupWidget::LoadFromStorage(storage);
  // With null storage the base still runs, and the fields keep their current values.
  if (!storage) return;
  Level = ReadDecimal(storage, "level", 1);
  Angle = ReadDecimal(storage, "angle", 0);
}

void THole::SaveToStorage(IHierStorage* storage) {
  TVisualGroupWidget::SaveToStorage(storage);
  if (!storage) return;
  // Exploded is never written, so only ring and spoke survive a save and load.
  storage->WriteValue("level", Variant(std::to_string(Level)));
  storage->WriteValue("angle", Variant(std::to_string(Angle)));
}

// ---------------------------------------------------------------------------------------------
// TBallWidget

void TBallWidget::Initialize() {
  TVisualGroupWidget::Initialize();
  SetTypeName(ClassTypeName<TBallWidget>());
}

const TPropertyTable& TBallWidget::ClassProperties() {
  using W = TBallWidget;
  static const TPropertyTable table(
      TVisualGroupWidget::ClassProperties(),
      {
          TProperty<W>{"color", [](W& w) { return Variant(w.Color); },
                       [](W& w, const Variant& v) { w.Color = v.AsInt(); }},
      });
  return table;
}

void TBallWidget::LoadFromStorage(IHierStorage* storage) {
  TVisualGroupWidget::LoadFromStorage(storage);
  if (!storage) return;
  // -1, the empty colour, when the colour cannot be read.
  Color = ReadDecimal(storage, "color", -1);
  // Only the first "bonus" section is read. Without one, the existing Bonus stays as it is.
  if (storage->GetSectionCount("bonus") > 0) {
    if (const Ref<IHierStorage> section = storage->GetSection("bonus", 0)) {
      Ref<TBonus> bonus = Create<TBonus>();
      bonus->LoadFromStorage(*section);
      Bonus = bonus;
    }
  }
}

void TBallWidget::SaveToStorage(IHierStorage* storage) {
  TVisualGroupWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("color", Variant(std::to_string(Color)));
  // Without a bonus no section is written, which matches what Load expects.
  if (!Bonus) return;
  const Ref<IHierStorage> section = storage->AddSection("bonus");
  if (const Ref<TBonus> bonus = QueryInterface<TBonus>(Bonus)) {
    bonus->SaveToStorage(*section);
    return;
  }
  // A bonus of another making still keeps its kind and parameters.
  Ref<TBonus> copy = Create<TBonus>();
  copy->Kind = Bonus->GetBonusTypeId();
  IParamCollection& params = Bonus->GetParams();
  for (int i = 0; i < params.GetCount(); ++i)
    if (const Ref<IParam> p = params.At(i)) copy->Params->SetValue(p->GetName(), p->GetValue());
  copy->SaveToStorage(*section);
}

// ---------------------------------------------------------------------------------------------
// TLink, TLinkList

void TLink::LoadFromXML(IHierStorage* storage) {
  if (!storage) return;
  // Only the names are read here; the hole widgets are set through SetHole1 and SetHole2.
  Hole1Name = ReadText(storage, "hole1");
  Hole2Name = ReadText(storage, "hole2");
  CenterX = ReadDecimal(storage, "centerx", 0);
  CenterY = ReadDecimal(storage, "centery", 0);
}

void TLinkList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Links after the index move down by one.
  Links.erase(Links.begin() + index);
}

void TLinkList::Clear() {
  while (!Links.empty()) Links.pop_back();
}

Ref<ILink> TLinkList::GetItem(int index) const {
  // Unlike Delete, a bad index throws.
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds.");
  return Links[index];
}

Ref<ILink> TLinkList::Find(std::string_view a, std::string_view b) const {
  for (const Ref<ILink>& link : Links) {
    const Ref<IWidget> hole2 = link->GetHole2();
    // A link whose second widget is not set never matches, even if its names would.
    if (!hole2) continue;
    const std::string first = link->GetHole1Name();
    const std::string second = hole2->GetName();
    // The first name comes from the stored text and the second from the widget's name. For
    // example, a link from hole11 to hole21 matches both Find("hole21", "hole11") and
    // Find("hole11", "hole21").
    if ((first == a && second == b) || (first == b && second == a)) return link;
  }
  return nullptr;
}

}  // namespace vc
