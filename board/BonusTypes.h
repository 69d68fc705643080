// Bonus types and the weighted draw of a random bonus for a new ball.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/ContextParams.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Params.h"
#include "widgets/WidgetFactories.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

// Bonus kind numbers.
enum TBonusKind : int {
  bkBlackBall = 1,
  bkWildcard = 2,
  bkBomb = 3,
  bkColorBomb = 4,
  bkHive = 5,
  bkMultiplier2 = 6,
  bkMultiplier3 = 7,
  bkRepaint = 8,
  bkMoneyBag = 9,
  bkSmallMoneyBag = 11,
  bkLetter = 20,
};

// A uniform integer in 0 .. n - 1. The game passes its one seeded generator; tests script it.
using TRandomSource = std::function<int(int n)>;
// Asks `source` for a draw below n; 0 when n <= 0 or there is no source, and an answer outside
// 0 .. n - 1 is brought inside.
int DrawBelow(const TRandomSource& source, int n);

// What makes a ball special: a kind number and the parameters that kind reads ("BonusColor",
// "Letter", "NumLetter").
class IBonus : public virtual IUnknown {
 public:
  virtual IParamCollection& GetParams() = 0;
  virtual int GetBonusTypeId() const = 0;
  virtual void SetBonusTypeId(int kind) = 0;
};

class TBonus : public TNamedObject, public virtual IBonus {
 public:
  void Initialize() override;
  int GetBonusTypeId() const override { return Kind; }
  void SetBonusTypeId(int kind) override { Kind = kind; }
  IParamCollection& GetParams() override { return *Params; }
  // "params" child and "bonustype" (strict decimal: bad text keeps the kind).
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;

  int Kind = 0;
  Ref<TParamCollection> Params;
};

class TBonusType : public TNamedObject {
 public:
  void Initialize() override;
  virtual std::string GetTypeString() const;
  int GetType() const { return Kind; }
  void SetType(int kind) { Kind = kind; }
  // The context parameter "weight"; 0 when absent or not a number.
  int GetWeight() const { return ContextParams->IntValue("weight"); }
  void SetContext(const std::string& name, const std::string& value) {
    ContextParams->SetContext(name, value);
  }
  // A new bonus of this kind carrying a copy of `params` (when given).
  Ref<TBonus> CreateBonus(const IParamCollection* params) const;
  // The picture of the bonus on its ball, from this type's templates; null without a bonus or
  // a template. The widget is not yet attached.
  virtual Ref<IWidget> CreateBonusWidget(IBonus* bonus);
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;

  int Kind = 0;
  Ref<TContextParamCollection> ContextParams;
  Ref<TWidgetFactoryCollection> WidgetFactories;

 protected:
  // The widget of the template of that name, without parameters; null when there is none.
  Ref<IWidget> CreateFromFactory(const std::string& name) const;
};
VC_TYPE_NAME(TBonusType, "BonusType");

// One template per colour the bonus acts on: "widget_bonus" followed by its "BonusColor".
class TVCBonusType : public TBonusType {
 public:
  std::string GetTypeString() const override;
  Ref<IWidget> CreateBonusWidget(IBonus* bonus) override;
};
VC_TYPE_NAME(TVCBonusType, "vellichord_bonustype");

// The "widget_bonus" template showing the bonus's "Letter" as its "text".
class TVCLetterBonusType : public TBonusType {
 public:
  std::string GetTypeString() const override;
  Ref<IWidget> CreateBonusWidget(IBonus* bonus) override;
};
VC_TYPE_NAME(TVCLetterBonusType, "vellichord_letter_bonustype");

class TBonusTypeCollection : public TAbstractObject {
 public:
  void Initialize() override;
  int GetCount() const { return int(Types.size()); }
  // By name (without regard to case) or by 0-based position; null when absent.
  Ref<TBonusType> FindByName(const Variant& key) const;
  // Null outside the list.
  Ref<TBonusType> At(int index) const;
  // Letter case ignored; null when absent.
  Ref<TBonusType> Find(std::string_view name) const;
  // The first type of that kind number; null when there is none.
  Ref<TBonusType> FindKind(int32_t kind) const;
  // Appends under its name; a name already present keeps the first, silently.
  void AddBonusType(const Ref<TBonusType>& type);
  void Clear() { Types.clear(); }
  int GetTotalWeight() const { return ContextParams->IntValue("totalweight"); }
  int GetWeight() const { return ContextParams->IntValue("weight"); }
  // The context reaches the collection's own weights and every type's weight, so that one
  // "Level" pair set at a level start selects them all.
  void SetContext(const std::string& name, const std::string& value);
  // Two draws: whether a bonus comes at all (weight out of totalweight), then which type by its
  // weight. Null for no bonus.
  Ref<TBonusType> PickRandom(const TRandomSource& random) const;
  // Unregistered "type" names and objects that are no bonus type are skipped.
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;

  Ref<TContextParamCollection> ContextParams;

 private:
  std::vector<Ref<TBonusType>> Types;
};

// Registers "BonusType", "vellichord_bonustype" and "vellichord_letter_bonustype".
void RegisterBonusTypeClasses();

}  // namespace vc
