// How widgets hold other widgets: the child list with its z order, update pass and removal of
// dead children; groups with their own origin and an optional cache; decorators around one child.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/GeneralClasses.h"
#include "widgets/WidgetClasses.h"

namespace vc {

class TWidgetCollection : public TAbstractObject, public virtual IWidgetCollection {
 public:
  ~TWidgetCollection() override;

  int GetCount() const override { return static_cast<int>(items_.size()); }
  // A position outside the list deletes nothing; an absent name raises "Hash not found.".
  void Delete(const Variant& key) override;
  int IndexOf(const std::string& name) const override;
  bool Contains(const std::string& name) const override;
  void Clear() override;

  Ref<IWidget> FindWidget(const Variant& key) const override;
  Ref<IWidget> At(int index) const override { return Ref<IWidget>(WidgetAt(index)); }
  Ref<IWidget> Find(std::string_view name) const override;
  bool AddWidget(const Ref<IWidget>& widget) override;
  bool GetSortByZ() const override { return sortByZ_; }
  void SetSortByZ(bool sort) override { sortByZ_ = sort; }
  void SortByZ() override;
  void UpdateAll(int32_t dt) override;
  void RemoveDead() override;
  IWidget* WidgetAt(int index) const override;
  int IndexOfWidget(const IWidget* widget) const override;

 private:
  struct TItem {
    Ref<IWidget> Widget;
    std::string Key;  // the name at insertion, upper-cased as the keyed collections compare
  };
  void EraseAt(int index);
  bool HasKey(const std::string& key) const;

  std::vector<TItem> items_;
  // The keys of items_, kept only once the list is long enough for a scan to cost more.
  std::unordered_set<std::string> keys_;
  bool keyed_ = false;
  bool sortByZ_ = true;
  // Counts removals, so an update pass notices items that left during it.
  uint64_t removals_ = 0;
  bool inPass_ = false;
  std::vector<Ref<IWidget>> pass_;
};

// A widget with children at its own origin; answers the owner chain for them.
class TGroupWidget : public TVisualWidget, public virtual IWidgetOwner {
 public:
  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Prepare() override;
  void Update(int32_t dt) override;
  Ref<IWidgetCollection> GetChildren() override { return Children; }
  Ref<IWidgetFactoryCollection> GetFactories() const { return Factories; }
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  // IWidgetOwner
  IEngine* GetEngine() override;
  IWindow* GetWindow() override;
  IEventHandler* GetEventHandler() override;
  TPoint OwnerScreenToClient(int32_t x, int32_t y) override;
  Ref<IWidget> CreateWidgetFromFactory(const std::string& factoryName,
                                       IParamCollection* params) override;

 private:
  Ref<IWidgetCollection> Children;
  Ref<IWidgetFactoryCollection> Factories;
};

// The registered group ("group_widget"): drawn from its children or from a cache of them.
class TVisualGroupWidget : public TGroupWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void Prepare() override;
  double GetGlobalTop() override;
  double GetGlobalLeft() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  TRect GetBoundsRect() override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  Ref<IWidget> WidgetAtPoint(int32_t x, int32_t y) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

 private:
  bool Caching = false;
  Ref<ISurface> CacheSurface;
};
VC_TYPE_NAME(TVisualGroupWidget, "group_widget");

// Wraps exactly one child that shares the decorator's coordinates; draws nothing itself.
class TDecorateWidget : public TVisualWidget, public virtual IWidgetOwner {
 public:
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Prepare() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  // IWidgetOwner
  IEngine* GetEngine() override;
  IWindow* GetWindow() override;
  IEventHandler* GetEventHandler() override;
  TPoint OwnerScreenToClient(int32_t x, int32_t y) override;
  Ref<IWidget> CreateWidgetFromFactory(const std::string& factoryName,
                                       IParamCollection* params) override;

  // The wrapped widget; null without one. Set through the property "widget", or loaded from the
  // first element of "widgets" or from the attribute "widget" holding a widget's XML text.
  Ref<IWidget> GetChild() const { return Child; }

 private:
  Ref<IWidget> Child;
};

// Base of the decorators that move or turn their child: draws it and takes its size.
class TBehaviourWidget : public TDecorateWidget {
 public:
  double GetGlobalTop() override;
  double GetGlobalLeft() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
};

// Draws its child cols x rows times, column by column ("replicator_widget").
class TReplicatorWidget : public TDecorateWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

 private:
  int32_t Cols = 0;
  int32_t Rows = 0;
};
VC_TYPE_NAME(TReplicatorWidget, "replicator_widget");

}  // namespace vc
