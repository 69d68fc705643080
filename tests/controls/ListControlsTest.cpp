/*
 * Tests for the list box and the high-score grid, two controls that lay rows of text out from a
 * row height and the space they have and paint them through text widgets in a normal green and a
 * selected red fill colour. Drawing goes onto a blank surface, and checks look for pixel rows of
 * those colours, so each row of text shows up as a band as high as the synthetic font's glyphs.
 * The list box tests also send mouse and key events through the window and read the event log. The
 * grid tests fill a record table and attach it through the recordtable property.
 */
#include <string>
#include <vector>

#include "controls/ListControls.h"
#include "engine/Platform.h"
#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// A surface of w x h, all zero bytes.
Ref<TSurface> Blank(int w, int h) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(w, h);
  return s;
}

// The rows of a surface that hold a pixel of the colour (red, green) in the column span.
std::vector<int> RowsWith(TSurface* s, uint8_t red, uint8_t green, int x0 = 0, int x1 = 1 << 30) {
  // The break adds each row at most once, and rows come out in rising order; the default x1 is cut
  // down to the surface width.
  std::vector<int> rows;
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, s->GetWidth()); ++x) {
      const TRGBQuad p = s->GetPixel(x, y);
      if (p.R == red && p.G == green) {
        rows.push_back(y);
        break;
      }
    }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// List box

// Glyph "A" 10 x 10 and "B" 10 x 10, so a row of text paints a band 10 high.
class ListBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    engine_->Resources["font"] = SyntheticFont({{u'A', 10, 10}, {u'B', 10, 10}});
    engine_->Resources["back"] = SheetImage(60, 20);
  }
  // A list box "l" at (10, 10) of 100 x 100 with rows 20 high; the content box at (0, 10)
  // is 80 high, so four rows fit.
  Ref<TListBoxControl> Load(int items, const std::string& attributes = "rowheight=\"20\"",
                            bool contentBox = true) {
    // The scroll buttons are 15 square at x 85 of the list box, button_up at the top and
    // button_down at y 85, so window point (100, 100) lies inside button_down.
    LoadWindow(
        "<widget name=\"l\" type=\"ListBoxControl\" visible=\"yes\" enabled=\"yes\" "
        "tabstop=\"yes\" mousestop=\"yes\" anchor_left=\"10\" anchor_top=\"10\" width=\"100\" "
        "height=\"100\" color=\"$FF00FF00\" selectedcolor=\"$FFFF0000\" " +
        attributes + "><widgets>" +
        (contentBox ? "<widget name=\"image_contentbox\" type=\"image_widget\" anchor_top=\"10\" "
                      "width=\"80\" height=\"80\"/>"
                    : "") +
        "<widget name=\"text\" type=\"text_widget\" resourcename=\"font\" drawmode=\"fillcolor\" "
        "width=\"80\" height=\"20\"/>"
        "<widget name=\"button_up\" type=\"ButtonControl\" visible=\"yes\" enabled=\"yes\" "
        "mousestop=\"yes\" anchor_left=\"85\" width=\"15\" height=\"15\"/>"
        "<widget name=\"button_down\" type=\"ButtonControl\" visible=\"yes\" enabled=\"yes\" "
        "mousestop=\"yes\" anchor_left=\"85\" anchor_top=\"85\" width=\"15\" height=\"15\"/>"
        "</widgets></widget>");
    Ref<TListBoxControl> l = Find<TListBoxControl>("l");
    // Items alternate A and B; the list box then takes the focus so key events reach it, and the
    // log is emptied so each test sees only its own events.
    for (int i = 0; i < items; ++i) l->AddItem(i % 2 ? "B" : "A", "");
    window_->SetFocusedWidget(l.get());
    TakeLog();
    return l;
  }
  bool Enabled(TListBoxControl* l, const char* button) {
    return l->GetChildren()->FindWidget(Variant(button))->GetEnabled();
  }
  // A full click, button down then up at the same window point.
  void Click(int x, int y) {
    window_->MouseEvent(mkDown, x, y, 0);
    window_->MouseEvent(mkUp, x, y, 0);
  }
};

TEST_F(ListBoxTest, ScrollButtonsReportToTheListBox) {
  // Five items and four visible rows leave one row to scroll, so only button_down starts enabled.
  Ref<TListBoxControl> l = Load(5);
  EXPECT_EQ(l->GetVisibleRows(), 4);
  EXPECT_FALSE(Enabled(l.get(), "button_up"));
  EXPECT_TRUE(Enabled(l.get(), "button_down"));
  Click(10 + 90, 10 + 90);
  EXPECT_EQ(l->GetTopRow(), 1);
  EXPECT_TRUE(Enabled(l.get(), "button_up"));
  EXPECT_FALSE(Enabled(l.get(), "button_down"));
  Click(10 + 90, 10 + 90);
  EXPECT_EQ(l->GetTopRow(), 1) << "disabled at the end";
  EXPECT_EQ(TakeLog(), Lines{}) << "the screen hears nothing of the scrolling";

  // Clearing sets the top row back to 0 and the selection to -1, and leaves nothing to scroll.
  l->ClearItems();
  EXPECT_EQ(l->GetTopRow(), 0);
  EXPECT_EQ(l->GetSelectedIndex(), -1);
  EXPECT_FALSE(Enabled(l.get(), "button_down"));
}

TEST_F(ListBoxTest, ClicksAndDoubleClicksOnRows) {
  // The row is (Y - 20) / 20 in window terms: Y 45 is row 1 and Y 20 row 0. Y 85 is row 3, past
  // the three items, so the click is still reported but the selection stays. Y 15 lies above the
  // content box and Y 101 below its end at 100, so nothing is logged.
  struct Case {
    const char* Why;
    int Y;  // in the window
    int Selected;
    Lines Log;
  };
  // Rows start at 10 + 10 and are 20 high; three items, four rows.
  const std::vector<Case> cases = {
      {"second row", 20 + 25, 1, {"event l 5 0"}},
      {"first row's top edge", 20, 0, {"event l 5 0"}},
      {"row past the items", 20 + 65, 0, {"event l 5 0"}},
      {"above the content box", 15, 0, {}},
      {"below the last row", 20 + 81, 0, {}},
  };
  // Each case starts from a fresh list with item 0 selected and sends only a button-up at x 30.
  for (const Case& c : cases) {
    Ref<TListBoxControl> l = Load(3);
    l->SetSelectedIndex(0);
    window_->MouseEvent(mkUp, 30, c.Y, 0);
    EXPECT_EQ(l->GetSelectedIndex(), c.Selected) << c.Why;
    EXPECT_EQ(TakeLog(), c.Log) << c.Why;
  }
  Ref<TListBoxControl> l = Load(3);
  // A multi-click on row 1 logs a different event from a single click; above the content box it
  // logs nothing.
  window_->MouseEvent(mkMultiClick, 30, 20 + 25, 0);
  EXPECT_EQ(TakeLog(), Lines{"event l 6 0"});
  window_->MouseEvent(mkMultiClick, 30, 15, 0);
  EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(ListBoxTest, KeysMoveTheSelectionIntoView) {
  // The list is refilled with three items. Each step sends one key down and checks the selection
  // and whether exactly one event was logged; moves that change nothing, and Tab, log nothing.
  Ref<TListBoxControl> l = Load(3);
  l->ClearItems();
  for (const char* t : {"A", "B", "A"}) l->AddItem(t, "");
  struct Step {
    uint32_t Key;
    int Selected;
    bool Reported;
  };
  for (const Step& s :
       {Step{kcDown, 0, true}, Step{kcEnd, 2, true}, Step{kcEnd, 2, false}, Step{kcDown, 2, false},
        Step{kcHome, 0, true}, Step{kcUp, 0, false}, Step{kcTab, 0, false}}) {
    window_->KeyEvent(kkDown, s.Key, 0);
    EXPECT_EQ(l->GetSelectedIndex(), s.Selected) << s.Key;
    EXPECT_EQ(TakeLog().size(), s.Reported ? 1u : 0u) << s.Key;
  }

  // Ten items and four visible rows: moving from 3 to 4 scrolls the top row to 1, End to item 9
  // puts it on the last visible row with top row 9 - 4 + 1 = 6, and Home scrolls back to 0.
  l = Load(10);
  l->SetSelectedIndex(3);
  window_->KeyEvent(kkDown, kcDown, 0);
  EXPECT_EQ(l->GetTopRow(), 1) << "row 4 is the last visible one";
  window_->KeyEvent(kkDown, kcEnd, 0);
  EXPECT_EQ(l->GetTopRow(), 6);
  window_->KeyEvent(kkDown, kcHome, 0);
  EXPECT_EQ(l->GetTopRow(), 0);
}

TEST_F(ListBoxTest, ItemsByNameAndIndexAndDeletion) {
  Ref<TListBoxControl> l = Load(0);
  // The second argument names the item; an empty one gets a generated name, which
  // GetItems().GetName reads back.
  l->AddItem("first", "");
  l->AddItem("second", "two");
  l->AddItem("third", "");
  EXPECT_EQ(l->GetItem(Variant("two")), "second");
  EXPECT_EQ(l->GetItem(Variant(2)), "third");
  EXPECT_EQ(l->GetItem(Variant(l->GetItems().GetName(0))), "first") << "a generated name";
  EXPECT_EQ(l->GetItem(Variant(7)), "");
  EXPECT_EQ(l->GetSelectedIndex(), 0) << "0 from the start";

  l->SetSelectedIndex(2);
  l->SetSelectedIndex(3);
  EXPECT_EQ(l->GetSelectedIndex(), 2) << "outside the items: ignored";
  // Deleting the selected last item moves the selection to the new last item, and deleting by name
  // does the same. An unknown name or an index past the end deletes nothing.
  l->DeleteItem(Variant(2));
  EXPECT_EQ(l->GetSelectedIndex(), 1) << "the new last item";
  l->DeleteItem(Variant("two"));
  EXPECT_EQ(l->GetSelectedIndex(), 0);
  l->DeleteItem(Variant("absent"));
  l->DeleteItem(Variant(5));
  EXPECT_EQ(l->GetItemCount(), 1);
  l->DeleteItem(Variant(0));
  EXPECT_EQ(l->GetItemCount(), 0);
  EXPECT_EQ(l->GetSelectedIndex(), 0) << "an empty list keeps the old index";
}

TEST_F(ListBoxTest, DrawsTheVisibleRowsInTheirColours) {
  // Six items with item 2 selected, scrolled one row down, show items 1 to 4 at window y 20, 40,
  // 60 and 80.
  Ref<TListBoxControl> l = Load(6);
  l->SetSelectedIndex(2);
  Click(10 + 90, 10 + 90);  // scrolls down one row
  ASSERT_EQ(l->GetTopRow(), 1);
  Ref<TSurface> s = Blank(200, 200);
  window_->Draw(s.get());
  // Rows 1..4 at 20, 40, 60, 80; row 2 (the second shown) in red.
  std::vector<int> green = RowsWith(s.get(), 0, 255, 10, 90), red = RowsWith(s.get(), 255, 0);
  ASSERT_EQ(green.size(), 30u);
  EXPECT_EQ(green.front(), 20);
  EXPECT_EQ(green.back(), 89);
  ASSERT_EQ(red.size(), 10u);
  EXPECT_EQ(red.front(), 40);
}

TEST_F(ListBoxTest, ZeroRowHeightShowsAndHitsNothing) {
  // A height of 9 and neither a rowheight attribute nor a content box.
  Ref<TListBoxControl> l = Load(3, "height=\"9\"", false);
  EXPECT_EQ(l->GetVisibleRows(), 0) << "rows a tenth of 9 high: none";
  // A click and a multi-click at y 12 fall on no row and log nothing, and nothing green is drawn.
  window_->MouseEvent(mkUp, 30, 12, 0);
  window_->MouseEvent(mkMultiClick, 30, 12, 0);
  EXPECT_EQ(TakeLog(), Lines{});
  Ref<TSurface> s = Blank(200, 200);
  window_->Draw(s.get());
  EXPECT_TRUE(RowsWith(s.get(), 0, 255).empty());
}

// ---------------------------------------------------------------------------------------------
// High-score grid

class GridTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Glyphs 5 x 8 for digits and lowercase letters cover the names and scores the tests add, so
    // each cell paints a band 8 rows high.
    std::vector<std::tuple<char16_t, int, int>> glyphs;
    for (char16_t c : std::u16string(u"0123456789abcdefghijklmnopqrstuvwxyz"))
      glyphs.emplace_back(c, 5, 8);
    engine_->Resources["font"] = SyntheticFont(glyphs);
    // Each test gets its own table, holding at most ten records of Score, Player and Level.
    table_ = Create<TRecordTable>();
    table_->SetName("kingdom");
    table_->MaxRecords = 10;
    table_->RecordStructure = "param=Score\\param=Player\\param=Level";
  }
  // A grid "g" at (0, 0), 200 wide, with a name column at 0 and a score column at 100.
  Ref<THighScoresGridControl> Load(const std::string& attributes,
                                   const std::string& scoreWidget = "cell_score") {
    // The Player column maps to cell_name at x 0 and the Score column to the chosen widget at x
    // 100; naming a child that does not exist leaves that column without a widget.
    LoadWindow(
        "<widget name=\"g\" type=\"HighScoresGridControl\" visible=\"yes\" width=\"200\" " +
        attributes +
        " color=\"$FF00FF00\" selectedcolor=\"$FFFF0000\">"
        "<columns><column name=\"Player\" widgetname=\"cell_name\"/>"
        "<column name=\"Score\" widgetname=\"" +
        scoreWidget +
        "\"/></columns><widgets>"
        "<widget name=\"cell_name\" type=\"text_widget\" resourcename=\"font\" "
        "drawmode=\"fillcolor\" visible=\"yes\" width=\"90\" height=\"10\"/>"
        "<widget name=\"cell_score\" type=\"text_widget\" resourcename=\"font\" "
        "drawmode=\"fillcolor\" visible=\"yes\" anchor_left=\"100\" width=\"90\" height=\"10\"/>"
        "<widget name=\"unused\" type=\"text_widget\" resourcename=\"font\" visible=\"yes\" "
        "width=\"90\" height=\"10\" text=\"x\"/>"
        "</widgets></widget>");
    Ref<THighScoresGridControl> g = Find<THighScoresGridControl>("g");
    // The table goes in as an IUnknown reference through the recordtable property.
    g->SetProperty("recordtable", Variant(Ref<IUnknown>(table_)));
    return g;
  }
  // Adds a record whose Score holds the number as text; withName false leaves the Player parameter
  // out altogether. AddRecord must succeed.
  void Add(const std::string& player, int score, bool withName = true) {
    Ref<TParamCollection> p = Create<TParamCollection>();
    auto put = [&](const char* name, const Variant& v) {
      Ref<TParam> param = Create<TParam>();
      param->SetName(name);
      param->SetValue(v);
      p->AddParam(param);
    };
    put("Score", Variant(std::to_string(score)));
    if (withName) put("Player", Variant(player));
    ASSERT_TRUE(table_->AddRecord(p));
  }
  // Top rows of the coloured bands in the column span.
  Ref<TSurface> Drawn() {
    Ref<TSurface> s = Blank(200, 400);
    window_->Draw(s.get());
    return s;
  }
  // Keeps the first row of each run of consecutive rows, so rows 0 to 7 and 30 to 37 give {0, 30}.
  static std::vector<int> Bands(const std::vector<int>& rows) {
    std::vector<int> tops;
    for (size_t i = 0; i < rows.size(); ++i)
      if (i == 0 || rows[i] != rows[i - 1] + 1) tops.push_back(rows[i]);
    return tops;
  }
  Ref<TRecordTable> table_;
};

TEST_F(GridTest, RowsFromTheTableWithTheNewestHighlighted) {
  // Eleven records go into a table of ten: scores 1000 down to 910, then 955, which ranks sixth
  // and is the last added. The grid shows ten rows 30 apart; the sixth, at 150, is red in both
  // columns and the rest are green.
  for (int i = 0; i < 10; ++i) Add("p" + std::to_string(i), 1000 - i * 10);
  Add("new", 955);  // sixth place
  // Rows a tenth of the height apart.
  Load("height=\"300\"");
  Ref<TSurface> s = Drawn();
  const std::vector<int> want = {0, 30, 60, 90, 120, 180, 210, 240, 270};
  for (auto [x0, x1] : {std::pair{0, 100}, std::pair{100, 200}}) {
    EXPECT_EQ(Bands(RowsWith(s.get(), 0, 255, x0, x1)), want) << x0;
    EXPECT_EQ(Bands(RowsWith(s.get(), 255, 0, x0, x1)), std::vector<int>{150}) << x0;
  }

  // Once the table forgets its last added record, nothing is red.
  table_->ClearLastAdded();
  EXPECT_TRUE(RowsWith(Drawn().get(), 255, 0).empty());
}

TEST_F(GridTest, MissingPiecesLeaveCellsEmpty) {
  // ann comes first, green at 0 in the name column. The nameless record is second and last added,
  // so its row at 20 would be red but has no name to draw.
  Add("ann", 50);
  Add("", 40, false);
  Ref<THighScoresGridControl> g = Load("height=\"100\" rowheight=\"20\"", "no_such_widget");
  Ref<TSurface> s = Drawn();
  EXPECT_EQ(Bands(RowsWith(s.get(), 0, 255, 0, 100)), std::vector<int>{0});
  EXPECT_TRUE(RowsWith(s.get(), 255, 0, 0, 100).empty()) << "the nameless record, added last";
  EXPECT_TRUE(RowsWith(s.get(), 0, 255, 100, 200).empty()) << "the score column has no widget";
  EXPECT_TRUE(RowsWith(s.get(), 200, 0).empty()) << "a child no column names is never drawn";

  // A string is not taken as a table: the property reads back empty and nothing is drawn red.
  g->SetProperty("recordtable", Variant("not a table"));
  EXPECT_FALSE(g->GetProperty("recordtable").AsInterface());
  EXPECT_TRUE(RowsWith(Drawn().get(), 255, 0).empty());
}

TEST_F(GridTest, OnlyTheRowsThatFit) {
  for (int i = 0; i < 10; ++i) Add("p", 100 - i);
  // Rows 20 high in a height of 70: three fit at 0, 20 and 40, and a fourth would end at 80. A row
  // height of 0 draws no rows at all.
  Load("height=\"70\" rowheight=\"20\"");
  EXPECT_EQ(Bands(RowsWith(Drawn().get(), 0, 255, 0, 100)), (std::vector<int>{0, 20, 40}));
  Load("height=\"70\" rowheight=\"0\"");
  EXPECT_TRUE(RowsWith(Drawn().get(), 0, 255).empty());
}

}  // namespace
}  // namespace vc::ctest
