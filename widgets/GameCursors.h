// The game's own mouse cursors: a widget drawn at the mouse position less a hot spot.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/XMLStorage.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

class TCursor : public TNamedObject, public virtual ICursor, public virtual IPersistObject {
 public:
  Ref<IWidget> GetWidget() const override { return Widget; }
  void SetWidget(const Ref<IWidget>& widget) override { Widget = widget; }
  TPoint GetHotSpot() const override { return HotSpot; }
  void SetHotSpot(TPoint hotSpot) override { HotSpot = hotSpot; }

  // "hotspotx", "hotspoty" (0 when absent or not a number) and the first "widget" child.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage*) override {}
  std::string GetTagName() const override { return "cursor"; }

  TPoint HotSpot;
  Ref<IWidget> Widget;
};

class TCursorCollection : public TKeyedCollection<ICursor>,
                          public virtual ICursorCollection,
                          public virtual IPersistObject {
 public:
  Ref<ICursor> FindCursor(const Variant& key) const override { return FindItem(key); }
  void AddCursor(const Ref<ICursor>& cursor) override { AddItem(cursor); }
  Ref<ICursor> GetCurrentCursor() const override { return Current; }
  bool SetCurrentCursor(const std::string& name) override;
  std::string GetDefaultCursorName() const override;

  // "default_cursor_name" and each "cursor" child in order.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage*) override {}
  std::string GetTagName() const override { return "cursors"; }

  std::string DefaultCursorName;
  Ref<ICursor> Current;
};

}  // namespace vc
