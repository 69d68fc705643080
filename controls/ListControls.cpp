/*
 * Implements a list box and a high-score grid. Both draw many rows by repeatedly setting up and
 * drawing one hidden template text child. The list box keeps its items in a string collection,
 * along with Selected, TopRow and VisibleRows. SetParent measures the row area from
 * "image_contentbox", and UpdateScroll clamps TopRow and enables the scroll buttons. The mouse and
 * key handlers turn points or keys into rows, change the selection and notify the parent's event
 * handler. The grid reads its columns from storage, and Draw looks up each record's parameters by
 * column name in the table set through the "recordtable" property.
 */
#include "controls/ListControls.h"

#include <algorithm>
#include <exception>

#include "engine/ErrorReport.h"
#include "engine/Platform.h"
#include "foundation/Utf8.h"
#include "widgets/ButtonNames.h"

namespace vc {

namespace {

// A colour attribute, kept as it was when the attribute is missing or empty.
uint32_t ReadColour(IHierStorage* storage, const std::string& name, uint32_t current) {
  const std::string text = ReadText(storage, name);
  // The text is read only to tell a missing or empty attribute from a given one; ReadInt then
  // parses the same attribute.
  if (text.empty()) return current;
  return static_cast<uint32_t>(ReadInt(storage, name, 0));
}

// Draws a hidden template child once at the point, then hides it again.
void DrawHidden(IWidget* widget, ISurface* surface, int32_t x, int32_t y) {
  // Visible only around the Draw call, so the template stays hidden in the normal child drawing
  // pass.
  widget->SetVisible(true);
  try {
    widget->Draw(surface, x, y);
  } catch (const std::exception& e) {
    IWidgetOwner* owner = widget->GetParent();
    ReportSwallowed(owner ? owner->GetEngine() : nullptr, "drawing of widget " + widget->GetName(),
                    e);
  }
  widget->SetVisible(false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TListBoxControl

void TListBoxControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TListBoxControl>());
  Items.Clear();
  Selected = 0;
}

void TListBoxControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  // Both lookups are by name, and either child may be absent.
  SelectedBackground = GetChildren()->Find("image_selectedbackground");
  ContentBox = GetChildren()->Find("image_contentbox");
  // A row height of 0 fits no row: nothing is shown and nothing is hit.
  const int32_t area = ContentBox ? ContentBox->GetHeight() : GetHeight();
  // A 200-pixel box with RowHeight 24 fits 8 rows; integer division drops the partial row.
  VisibleRows = RowHeight > 0 ? std::max(area / RowHeight, 0) : 0;
  if (ContentBox) {
    // Drawing and hit tests offset rows from the box's rounded left and top; without a box both
    // keep their previous values.
    ContentLeft = RoundToInt32(ContentBox->GetLeft());
    ContentTop = RoundToInt32(ContentBox->GetTop());
  }
  UpdateScroll();
}

void TListBoxControl::ReleaseLinks() {
  Items.Clear();
  SelectedBackground = nullptr;
  ContentBox = nullptr;
  TControlWidget::ReleaseLinks();
}

bool TListBoxControl::GetTabStop() const {
  // Only a visible, enabled list box takes part in tabbing.
  return TControlWidget::GetTabStop() && GetVisible() && GetEnabled();
}

void TListBoxControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  // Without "rowheight", the height at load time divided by 10 is used, e.g. 300 gives 30.
  RowHeight = ReadInt(storage, "rowheight", GetHeight() / 10);
  Color = ReadColour(storage, "color", Color);
  SelectedColor = ReadColour(storage, "selectedcolor", SelectedColor);
}

IGame* TListBoxControl::GetGame() {
  IEventHandler* handler = GetParent() ? GetParent()->GetEventHandler() : nullptr;
  // Null when the list box has no parent or the parent has no event handler.
  return handler ? handler->GetGame() : nullptr;
}

void TListBoxControl::HandleEvent(IWidget* sender, int32_t, int32_t) {
  // The list box owns its own buttons, so their clicks arrive here; only the sender's name,
  // compared without case, matters, and UpdateScroll undoes a step past either end.
  if (!sender) return;
  const std::string name = sender->GetName();
  if (EqualsNoCase(name, kButtonUp)) {
    --TopRow;
    UpdateScroll();
  } else if (EqualsNoCase(name, kButtonDown)) {
    ++TopRow;
    UpdateScroll();
  }
}

std::string TListBoxControl::AddItem(const std::string& text, const std::string& name) {
  // Without a name the item goes in through InsertItem, and with a name through Add under that
  // name.
  if (name.empty())
    Items.InsertItem(text, true, {}, -1);
  else
    Items.Add(name, text);
  UpdateScroll();
  return {};
}

void TListBoxControl::DeleteItem(const Variant& key) {
  // A string key is looked up by name; any other key is taken as an index, with -1 when it has
  // none, which the range check then rejects.
  const int index = key.IsString() ? Items.IndexOf(key.AsString()) : key.AsIntDef(-1);
  if (index < 0 || index >= Items.GetCount()) return;
  Items.Delete(Variant(index));
  // When the selected item is deleted, the item that slid into its index becomes selected, or the
  // new last item; e.g. with items 0 to 4 and 4 selected, deleting 4 selects 3.
  if (Selected == index) SetSelectedIndex(std::min(index, Items.GetCount() - 1));
  UpdateScroll();
}

void TListBoxControl::ClearItems() {
  Items.Clear();
  UpdateScroll();
  // Set after the clear, so the list reports no selection; SetSelectedIndex itself never stores
  // -1.
  Selected = -1;
}

void TListBoxControl::SetSelectedIndex(int32_t index) {
  // Out-of-range indices are ignored, including a row past the last item.
  if (index >= 0 && index < Items.GetCount()) Selected = index;
}

void TListBoxControl::UpdateScroll() {
  const int32_t count = Items.GetCount();
  // Keeps the last page full: with 12 items and 5 visible rows, TopRow cannot exceed 7, and with
  // fewer items than rows it becomes 0.
  if (count - VisibleRows < TopRow) TopRow = std::max(count - VisibleRows, 0);
  if (TopRow < 0) TopRow = 0;
  if (Ref<IWidget> up = GetChildren()->Find(kButtonUp)) up->SetEnabled(TopRow > 0);
  // Down is enabled only while items lie below the last visible row: TopRow 7 plus 5 rows is not
  // below 12, so it is disabled.
  if (Ref<IWidget> down = GetChildren()->Find(kButtonDown))
    down->SetEnabled(TopRow + VisibleRows < count);
}

int32_t TListBoxControl::RowAtPoint(int32_t x, int32_t y) {
  if (RowHeight <= 0 || VisibleRows <= 0) return -1;
  const TRect bounds = GetBoundsRect();
  // Computed in 64 bits so the offsets and the row-area product cannot overflow int32_t.
  const int64_t rx = int64_t{x} - bounds.Left, ry = int64_t{y} - bounds.Top;
  // Points left of or above the content box, or below the row area, miss; e.g. ContentTop 10,
  // RowHeight 20 and ry 55 give row TopRow + 2.
  if (ContentLeft > rx || ContentTop > ry ||
      int64_t{ContentTop} + int64_t{RowHeight} * VisibleRows < ry)
    return -1;
  return int32_t(std::max(TopRow, 0) + (ry - ContentTop) / RowHeight);
}

bool TListBoxControl::MouseUp(int32_t x, int32_t y, uint32_t, int32_t) {
  const int32_t row = RowAtPoint(x, y);
  if (row < 0) return false;
  // Keeps the control alive while the parent's handler runs.
  Ref<IWidget> self(this);
  // The event is posted and true returned even when the row lies past the last item and the
  // selection stays unchanged.
  SetSelectedIndex(row);
  if (Ref<IEventHandler> handler{GetParent() ? GetParent()->GetEventHandler() : nullptr})
    handler->HandleEvent(this, ecListBoxSelect, 0);
  return true;
}

bool TListBoxControl::MouseDoubleClick(int32_t x, int32_t y, uint32_t, int32_t) {
  // A double click only checks that the point is on a row; it does not change the selection.
  if (RowAtPoint(x, y) < 0) return false;
  Ref<IWidget> self(this);
  if (Ref<IEventHandler> handler{GetParent() ? GetParent()->GetEventHandler() : nullptr})
    handler->HandleEvent(this, ecListBoxDoubleClick, 0);
  return true;
}

bool TListBoxControl::HandleKey(int32_t kind, uint32_t key, uint32_t) {
  // Only key-down events while focused are handled.
  if (!GetFocused() || kind != kkDown) return false;
  const int32_t last = Items.GetCount() - 1;
  int32_t next = Selected;
  // Each key returns false when it would not move the selection, leaving the key unhandled; with
  // an empty list, last is -1.
  switch (key) {
    case kcHome:
      if (Selected <= 0) return false;
      next = 0;
      break;
    case kcEnd:
      if (Selected >= last) return false;
      next = last;
      break;
    case kcUp:
      if (Selected <= 0) return false;
      next = Selected - 1;
      break;
    case kcDown:
      if (Selected >= last) return false;
      next = Selected + 1;
      break;
    default:
      return false;
  }
  Ref<IWidget> self(this);
  SetSelectedIndex(next);
  if (Ref<IEventHandler> handler{GetParent() ? GetParent()->GetEventHandler() : nullptr})
    handler->HandleEvent(this, ecListBoxSelect, 0);
  // Scrolls the new selection into view, e.g. with VisibleRows 5, TopRow 0 and Selected 5, TopRow
  // becomes 1.
  if (TopRow > Selected) TopRow = Selected;
  if (TopRow + VisibleRows - 1 <= Selected) TopRow = Selected - VisibleRows + 1;
  UpdateScroll();
  return true;
}

void TListBoxControl::Draw(ISurface* surface, int32_t x, int32_t y) {
  TControlWidget::Draw(surface, x, y);
  Ref<IWidget> text = GetChildren()->Find("text");
  if (!surface || !text) return;
  const int32_t ox = x + ContentLeft, oy = y + ContentTop;
  const int32_t first = std::max(TopRow, 0);
  // Bounded by both the visible rows and the item count; an empty list gives -1 and skips the
  // loop.
  const int32_t last = std::min(first + VisibleRows - 1, Items.GetCount() - 1);
  for (int32_t i = first; i <= last; ++i) {
    const int32_t rowTop = oy + (i - first) * RowHeight;
    if (i == Selected) {
      // The single template is reused for every row, so its colour is set on each pass.
      text->SetProperty("fillcolor", Variant(unsigned(SelectedColor)));
      // The background is drawn before the text, at its own offset within the row, so the text
      // lies on top.
      if (Ref<IWidget> back = SelectedBackground)
        DrawHidden(back.get(), surface, ox + RoundToInt32(back->GetLeft()),
                   rowTop + RoundToInt32(back->GetTop()));
    } else {
      text->SetProperty("fillcolor", Variant(unsigned(Color)));
    }
    // Items are stored as UTF-8 and decoded for the widget's text property.
    text->SetProperty("text", Variant(Utf8DecodeStr(Items.At(i))));
    DrawHidden(text.get(), surface, ox, rowTop);
  }
}

// ---------------------------------------------------------------------------------------------
// THighScoresGridControl

void THighScoresGridControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<THighScoresGridControl>());
  Columns.clear();
}

const TPropertyTable& THighScoresGridControl::ClassProperties() {
  using W = THighScoresGridControl;
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"recordtable",
                       [](W& w) {
                         return w.RecordTable ? Variant(Ref<IUnknown>(w.RecordTable)) : Variant();
                       },
                       [](W& w, const Variant& v) {
                         // Only an interface variant can set a table, through QueryInterface; any
                         // other variant clears it.
                         w.RecordTable = v.VarType() == varUnknown
                                             ? QueryInterface<IRecordTable>(v.AsInterface())
                                             : nullptr;
                       }},
      });
  return table;
}

void THighScoresGridControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  RowHeight = ReadInt(storage, "rowheight", GetHeight() / 10);
  Color = ReadColour(storage, "color", Color);
  SelectedColor = ReadColour(storage, "selectedcolor", SelectedColor);
  // Columns come only from the first "columns" section, and each is appended to the list.
  if (storage->GetSectionCount("columns") <= 0) return;
  Ref<IHierStorage> list = storage->GetSection("columns", 0);
  const int count = list ? list->GetSectionCount("column") : 0;
  for (int i = 0; i < count; ++i)
    if (Ref<IHierStorage> column = list->GetSection("column", i))
      Columns.push_back({ReadText(column.get(), "name"), ReadText(column.get(), "widgetname")});
}

void THighScoresGridControl::Draw(ISurface* surface, int32_t x, int32_t y) {
  Ref<IRecordTable> table = RecordTable;
  if (!table || !surface) return;
  Ref<IRecordCollection> records = table->GetRecords();
  if (!records) return;
  // Only the rows that fit the grid are drawn.
  const int32_t fit = RowHeight > 0 ? GetHeight() / RowHeight : 0;
  const int32_t rows = std::min(records->GetCount(), fit);
  // Compared with the row index r, so the last-added record is highlighted only when it is among
  // the rows drawn.
  const int32_t highlighted = table->GetLastAddedIndex();
  for (const TGridColumn& column : Columns) {
    Ref<IWidget> cell = GetChildren()->Find(column.WidgetName);
    if (!cell) continue;
    for (int32_t r = 0; r < rows; ++r) {
      Ref<IRecord> record = records->At(r);
      Ref<IParamCollection> params = record ? record->GetParams() : nullptr;
      Ref<IParam> param = params ? params->Find(column.Name) : nullptr;
      // A record without this parameter leaves its cell blank.
      if (!param) continue;
      try {
        const Variant value = param->GetValue();
        if (value.IsNull() || value.IsEmpty()) continue;
        cell->SetProperty("fillcolor", Variant(unsigned(r == highlighted ? SelectedColor : Color)));
        cell->SetProperty("text_utf8", Variant(value.AsString()));
        // Row r is drawn r * RowHeight below the cell widget's own position.
        cell->Draw(surface, x + RoundToInt32(cell->GetLeft()),
                   y + RoundToInt32(cell->GetTop() + double(r) * RowHeight));
      } catch (const std::exception& e) {
        // A value that is no text leaves its cell empty.
        ReportSwallowed(GetEngine(), "cell " + column.Name + " of grid " + GetName(), e);
      }
    }
  }
}

}  // namespace vc
