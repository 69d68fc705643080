// Controls that draw rows of text through one template child: the list box the player picks an
// item from, and the grid that shows a high-score table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/ControlWidget.h"
#include "engine/HighScores.h"
#include "foundation/GeneralClasses.h"
#include "foundation/TMYCollection.h"

namespace vc {

// "ListBoxControl": the hidden child text widget "text" draws each visible row, the optional
// "image_selectedbackground" lies behind the selected one, "image_contentbox" fixes the row area
// and "button_up" / "button_down" scroll; the buttons report to the list box itself. Posts
// ecListBoxSelect for a selection by mouse or key and ecListBoxDoubleClick for a double click.
class TListBoxControl : public TControlWidget,
                        public virtual IListBoxControl,
                        public virtual IEventHandler {
 public:
  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  bool GetTabStop() const override;
  bool HandleKey(int32_t kind, uint32_t key, uint32_t shift) override;
  // Also "rowheight" (default a tenth of the height), "color" and "selectedcolor".
  void LoadFromStorage(IHierStorage* storage) override;
  bool MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button) override;
  bool MouseDoubleClick(int32_t x, int32_t y, uint32_t shift, int32_t button) override;

  // IWidgetOwner: the children report here.
  IEventHandler* GetEventHandler() override { return this; }
  IEngine* GetEngine() override { return TControlWidget::GetEngine(); }
  // IEventHandler
  void HandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  IGame* GetGame() override;

  // IListBoxControl
  std::string GetItem(const Variant& key) override { return Items.Get(key); }
  std::string AddItem(const std::string& text, const std::string& name) override;
  void DeleteItem(const Variant& key) override;
  void ClearItems() override;
  void SetSelectedIndex(int32_t index) override;
  int32_t GetSelectedIndex() override { return Selected; }
  int32_t GetItemCount() override { return Items.GetCount(); }

  // The row under a point of the parent's coordinates (it may lie past the last item); -1
  // outside the rows.
  int32_t RowAtPoint(int32_t x, int32_t y);
  void UpdateScroll();
  // The item in the first row shown, and how many rows the content box shows.
  int32_t GetTopRow() const { return TopRow; }
  int32_t GetVisibleRows() const { return VisibleRows; }
  // The items by name, a generated name included.
  const TStringCollection& GetItems() const { return Items; }

 private:
  TStringCollection Items;
  int32_t TopRow = 0;
  int32_t Selected = 0;
  int32_t VisibleRows = 0;
  int32_t ContentLeft = 0;
  int32_t ContentTop = 0;
  int32_t RowHeight = 0;
  uint32_t Color = 0;
  uint32_t SelectedColor = 0;
  Ref<IWidget> SelectedBackground;
  Ref<IWidget> ContentBox;
};
VC_TYPE_NAME(TListBoxControl, "ListBoxControl");

struct TGridColumn {
  std::string Name;        // the record's parameter shown
  std::string WidgetName;  // the child text widget that draws the cells
};

// "HighScoresGridControl": "recordtable" is the table shown; each column draws its cells with
// its child text widget, one row per record down by "rowheight", as many rows as fit the grid.
// The record added last is drawn in "selectedcolor".
class THighScoresGridControl : public TControlWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  // Also "rowheight", "color", "selectedcolor" and "columns" > "column" ("name", "widgetname").
  void LoadFromStorage(IHierStorage* storage) override;

 private:
  int32_t RowHeight = 0;
  std::vector<TGridColumn> Columns;
  Ref<IRecordTable> RecordTable;
  uint32_t Color = 0;
  uint32_t SelectedColor = 0;
};
VC_TYPE_NAME(THighScoresGridControl, "HighScoresGridControl");

}  // namespace vc
