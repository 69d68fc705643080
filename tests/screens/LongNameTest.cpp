// A new player with the longest name typing allows: each place that shows the name keeps it in
// its box, the edit box's caret included, and a name cut for room ends in "...". The frames are
// written to preview/long_name/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/TextWidget.h"
#include "engine/ImageDecoders.h"
#include "engine/Platform.h"
#include "foundation/Params.h"
#include "tests/player/Person.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"

namespace vc::datatest {
namespace {

// Twenty of the font's widest letter: the edit box takes no more.
const std::string kLongName(20, 'W');

class LongNameTest : public DataSetFixture {
 protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    folder_ = fs::path(VC_BINARY_DIR) / "preview" / "long_name";
    fs::create_directories(folder_);
  }
  void Keep(const std::string& name) {
    Tick(1);
    EXPECT_TRUE(test::WriteArgbFramePng(video_.Frame, video_.FrameWidth, video_.FrameHeight,
                                        (folder_ / (name + ".png")).string()))
        << name;
  }
  TTextWidget* Text(const std::string& screen, const Ref<IWidget>& w) {
    auto* text = dynamic_cast<TTextWidget*>(w.get());
    EXPECT_TRUE(text) << screen;
    return text;
  }
  // A widget's rectangle in window pixels.
  TRect OnWindow(const std::string& screen, IWidget* w) {
    const TRect window = Screen(screen)->GetWindow()->GetRect();
    const double left = w->GetGlobalLeft(), top = w->GetGlobalTop();
    return {window.Left + int(left), window.Top + int(top), window.Left + int(left) + w->GetWidth(),
            window.Top + int(top) + w->GetHeight()};
  }
  // Every glyph and dot of the text lies inside the widget; answers whether the text was cut.
  bool InsideAndCut(TTextWidget* text) {
    for (const TSymbolInfo& s : text->GetSymbols()) {
      if (s.Visible) {
        EXPECT_TRUE(s.Rect.Left >= 0 && s.Rect.Right <= text->GetWidth()) << text->GetName();
      }
    }
    for (const TRect& dot : text->GetEllipsis()) {
      EXPECT_TRUE(dot.Left >= 0 && dot.Right <= text->GetWidth()) << text->GetName();
    }
    bool hidden = false;
    for (const TSymbolInfo& s : text->GetSymbols()) hidden = hidden || !s.Visible;
    if (hidden) {
      EXPECT_EQ(text->GetEllipsis().size(), 3u) << text->GetName() << " cut unmarked";
    }
    return hidden;
  }

  fs::path folder_;
};

TEST_F(LongNameTest, TheLongestNameStaysInEveryBoxThatShowsIt) {
  SetGlobalOption("show_intro", "no");
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  TPerson person(*game_, video_, [this](int ms) { Tick(uint32_t(ms)); });
  Tick();
  ASSERT_TRUE(person.WaitFor("GS_Splash"));
  for (int t = 0; t < 2100; t += 100) Tick(100);
  ASSERT_TRUE(person.Press("GS_Splash", "button_continue"));
  ASSERT_TRUE(person.WaitFor("GS_NewUser"));

  // Typing: the caret stays inside the field after every letter, one more than fits included.
  Ref<IWidget> edit = Widget("GS_NewUser", "edit_name");
  ASSERT_TRUE(edit);
  Ref<IWidget> caret = edit->GetChildren()->FindWidget(Variant("cursor"));
  TTextWidget* field = Text("GS_NewUser", edit->GetChildren()->FindWidget(Variant("text")));
  ASSERT_TRUE(caret && field);
  person.Click(Centre("GS_NewUser", "edit_name").X, Centre("GS_NewUser", "edit_name").Y);
  for (int i = 0; i <= int(kLongName.size()); ++i) {
    person.Type("W");
    const TRect box = OnWindow("GS_NewUser", field), at = OnWindow("GS_NewUser", caret.get());
    EXPECT_TRUE(caret->GetVisible());
    EXPECT_GE(at.Left, box.Left) << "letter " << i + 1;
    EXPECT_LE(at.Right, box.Right) << "letter " << i + 1;
    EXPECT_FALSE(InsideAndCut(field)) << "the field shows the whole name";
  }
  EXPECT_EQ(edit->GetProperty("text_utf8").AsString(), kLongName) << "twenty letters at most";
  Keep("newuser");

  person.Type("\r");
  ASSERT_TRUE(person.WaitFor("GS_MainMenu"));
  Tick(500);
  Keep("main_menu");
  // The greeting lies on its ribbon: the menu's picture is the ribbon's cream at both ends of
  // the text's box, and the text stays in the box.
  TTextWidget* welcome = Text("GS_MainMenu", Widget("GS_MainMenu", "welcome_message"));
  ASSERT_TRUE(welcome);
  EXPECT_NE(welcome->GetProperty("text_utf8").AsString().find(kLongName), std::string::npos);
  InsideAndCut(welcome);
  Ref<IImageResource> menu =
      QueryInterface<IImageResource>(engine_->GetResource("img_menu_background"));
  ASSERT_TRUE(menu && menu->GetSurface());
  const TRect greeting = OnWindow("GS_MainMenu", welcome);
  const int middle = (greeting.Top + greeting.Bottom) / 2;
  for (int x : {greeting.Left, greeting.Right - 1}) {
    const TRGBQuad p = menu->GetSurface()->GetPixel(x, middle);
    EXPECT_TRUE(p.R > 225 && p.G > 215 && p.B > 180)
        << "no ribbon under the greeting at x " << x << ": " << int(p.R) << "," << int(p.G) << ","
        << int(p.B);
  }

  // The players list, the delete question and the high scores show the name cut and marked.
  ASSERT_TRUE(person.Press("GS_MainMenu", "button_player"));
  ASSERT_TRUE(person.WaitFor("GS_UserProfiles"));
  Tick(300);
  Keep("players");
  Ref<IWidget> list = Widget("GS_UserProfiles", "listbox_profiles");
  ASSERT_TRUE(list);
  TTextWidget* row = Text("GS_UserProfiles", list->GetChildren()->FindWidget(Variant("text")));
  ASSERT_TRUE(row);
  row->SetProperty("text_utf8", Variant(kLongName));
  EXPECT_TRUE(InsideAndCut(row)) << "the row is narrower than the longest name";

  ASSERT_TRUE(person.Press("GS_UserProfiles", "button_delete"));
  ASSERT_TRUE(person.WaitFor("GS_QueryDeleteProfile"));
  Tick(300);
  Keep("delete_question");
  TTextWidget* asked =
      Text("GS_QueryDeleteProfile", Widget("GS_QueryDeleteProfile", "label_user_profile_name"));
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->GetProperty("text_utf8").AsString(), kLongName);
  EXPECT_TRUE(InsideAndCut(asked));
  ASSERT_TRUE(person.Press("GS_QueryDeleteProfile", "button_no"));
  ASSERT_TRUE(person.Press("GS_UserProfiles", "button_cancel"));
  ASSERT_TRUE(person.WaitFor("GS_MainMenu"));

  Ref<TParamCollection> record = Create<TParamCollection>();
  record->SetValue("Player", Variant(kLongName));
  record->SetValue("Level", Variant("1-1 ... 1-2"));
  record->SetValue("Score", Variant(12345));
  ASSERT_TRUE(game_->ShowGameScreen("GS_HighScores", record.get()));
  Tick(300);
  Keep("high_scores");
  Ref<IWidget> grid = Widget("GS_HighScores", "high_scores_grid");
  ASSERT_TRUE(grid);
  TTextWidget* cell =
      Text("GS_HighScores", grid->GetChildren()->FindWidget(Variant("cell_player")));
  ASSERT_TRUE(cell);
  cell->SetProperty("text_utf8", Variant(kLongName));
  EXPECT_TRUE(InsideAndCut(cell));
}

}  // namespace
}  // namespace vc::datatest
