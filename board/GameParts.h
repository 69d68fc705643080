// The parts of the web board: holes, the balls that sit in them and the links along which two
// balls may be swapped. Holes and balls are widgets made from templates, whose children give
// them their looks; links are read from the board's declaration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/BonusTypes.h"
#include "foundation/GeneralClasses.h"
#include "widgets/WidgetContainers.h"

namespace vc {

// One crossing of a ring and a spoke ("widget_hole"). The board names it "hole" + ring + spoke.
class THole : public TVisualGroupWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  // The ring, 1 the innermost.
  int32_t GetLevel() const { return Level; }
  // The spoke, 0 .. angles - 1.
  int32_t GetAngle() const { return Angle; }
  bool GetExploded() const { return Exploded; }
  void SetExploded(bool exploded) { Exploded = exploded; }

  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

 private:
  int32_t Level = 1;
  int32_t Angle = 0;
  // The board's mark for the explosion pass; never stored.
  bool Exploded = false;
};
VC_TYPE_NAME(THole, "widget_hole");

class IBallWidget : public virtual IWidget {
 public:
  // -1 empty, 0-6 ordinary colours, 14 matches nothing, 15 matches any, 16 black.
  virtual int32_t GetColor() const = 0;
  virtual void SetColor(int32_t color) = 0;
  // Keeps the reference only; the bonus's picture is a child the board adds.
  virtual void SetBonus(const Ref<IBonus>& bonus) = 0;
  virtual Ref<IBonus> GetBonus() const = 0;
};

// A ball in a hole ("widget_ball"): a colour and an optional bonus. It draws only its children;
// its picture is the child animation its template names "widgetball".
class TBallWidget : public TVisualGroupWidget, public virtual IBallWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  int32_t GetColor() const override { return Color; }
  void SetColor(int32_t color) override { Color = color; }
  void SetBonus(const Ref<IBonus>& bonus) override { Bonus = bonus; }
  Ref<IBonus> GetBonus() const override { return Bonus; }

  // The first "bonus" child, when there is one, becomes the ball's bonus.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

 private:
  int32_t Color = -1;
  Ref<IBonus> Bonus;
};
VC_TYPE_NAME(TBallWidget, "widget_ball");

// The connection of two neighbouring holes; two balls swap along it on a circular path round
// its centre.
class ILink : public virtual IUnknown {
 public:
  // "hole1", "hole2", "centerx", "centery"; null leaves the link as it is.
  virtual void LoadFromXML(IHierStorage* storage) = 0;
  virtual void SetHole1(const Ref<IWidget>& hole) = 0;
  virtual Ref<IWidget> GetHole1() const = 0;
  virtual void SetHole2(const Ref<IWidget>& hole) = 0;
  virtual Ref<IWidget> GetHole2() const = 0;
  virtual std::string GetHole1Name() const = 0;
  virtual std::string GetHole2Name() const = 0;
  virtual int32_t GetCenterX() const = 0;
  virtual int32_t GetCenterY() const = 0;
};

class TLink : public TAbstractObject, public virtual ILink {
 public:
  void LoadFromXML(IHierStorage* storage) override;
  void SetHole1(const Ref<IWidget>& hole) override { Hole1 = hole; }
  Ref<IWidget> GetHole1() const override { return Hole1; }
  void SetHole2(const Ref<IWidget>& hole) override { Hole2 = hole; }
  Ref<IWidget> GetHole2() const override { return Hole2; }
  std::string GetHole1Name() const override { return Hole1Name; }
  std::string GetHole2Name() const override { return Hole2Name; }
  int32_t GetCenterX() const override { return CenterX; }
  int32_t GetCenterY() const override { return CenterY; }

 private:
  std::string Hole1Name, Hole2Name;
  Ref<IWidget> Hole1, Hole2;
  int32_t CenterX = 0, CenterY = 0;
};

// The board's links in the order of its declaration.
class TLinkList {
 public:
  ~TLinkList() { Clear(); }
  void Add(const Ref<ILink>& link) { Links.push_back(link); }
  // An index outside the list deletes nothing.
  void Delete(int index);
  // Last to first.
  void Clear();
  int Count() const { return static_cast<int>(Links.size()); }
  // Raises std::out_of_range outside 0 .. Count() - 1.
  Ref<ILink> GetItem(int index) const;
  // The first link joining the holes named a and b, in either order; null when none does. The
  // second hole is known by its widget's name, so the board sets the hole widgets first.
  Ref<ILink> Find(std::string_view a, std::string_view b) const;

 private:
  std::vector<Ref<ILink>> Links;
};

}  // namespace vc
