// Every text the data set gives a box shows whole in it: each character the text widget lays out
// lies inside the widget, inside the widgets holding it and on the screen. The screens are walked
// as shown, every text widget of each (hidden panels too); the texts the code sets at run time
// are set with each value the data gives them, or with their longest arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/GameBoardControl.h"
#include "board/Levels.h"
#include "controls/TextWidget.h"
#include "engine/EngineSurface.h"
#include "engine/MultiLanguages.h"
#include "engine/UserProfile.h"
#include "foundation/Params.h"
#include "foundation/Utf8.h"
#include "foundation/Variants.h"
#include "scenarios/ExplosionScenarios.h"
#include "screens/GameScreens.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"
#include "tests/support/ScreenPlace.h"
#include "widgets/GameScreen.h"

namespace vc::datatest {
namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
// The longest name the new-player box takes: twenty of the font's widest letter.
const std::string kLongestName(20, 'W');

std::string Show(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" +
         std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}

// The place of a widget among the screen's, by the names of the widgets holding it.
std::string PathOf(IWidget& w) {
  std::string path = w.GetName();
  for (auto* up = dynamic_cast<IWidget*>(w.GetParent()); up;
       up = dynamic_cast<IWidget*>(up->GetParent()))
    path = up->GetName() + "/" + path;
  return path;
}

// What keeps a text from showing whole: a character the layout left out, or one drawn outside
// the text's box, a sized widget holding it or the screen. Characters past `cutFrom` may be cut
// where the widget marks the cut with dots (a name the player typed). Empty when it fits.
std::string Misfit(TTextWidget& text, size_t cutFrom = std::u16string::npos) {
  TRect first;
  text.GetSymbolPosition(1, first);  // lays out a text whose font came late
  const TRect box = test::ScreenRect(text);
  const bool marked = !text.GetEllipsis().empty();
  for (const TSymbolInfo& s : text.GetSymbols()) {
    const char16_t c = s.Character.empty() ? u' ' : s.Character[0];
    if (c == u' ' || c == u'\r' || c == u'\n') continue;
    const std::string at =
        "character " + std::to_string(s.Index) + " '" + Utf8EncodeStr(s.Character) + "'";
    if (!s.Visible) {
      if (size_t(s.Index) > cutFrom && marked) continue;
      return at + " is cut off";
    }
    const TRect glyph{box.Left + s.Rect.Left, box.Top + s.Rect.Top, box.Left + s.Rect.Right,
                      box.Top + s.Rect.Bottom};
    if (!test::RectInside(glyph, box))
      return at + " at " + Show(glyph) + " is outside the box " + Show(box);
    for (auto* up = dynamic_cast<IWidget*>(text.GetParent()); up;
         up = dynamic_cast<IWidget*>(up->GetParent()))
      if (up->GetWidth() > 0 && up->GetHeight() > 0 &&
          !test::RectInside(glyph, test::ScreenRect(*up)))
        return at + " at " + Show(glyph) + " is outside " + up->GetName() + " " +
               Show(test::ScreenRect(*up));
    if (!test::RectInside(glyph, TRect{0, 0, kScreenWidth, kScreenHeight}))
      return at + " at " + Show(glyph) + " is off the screen";
  }
  return {};
}

class TextFitTest : public DataSetFixture {
 protected:
  void Open() {
    SetGlobalOption("show_intro", "no");
    ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
    ASSERT_NO_FATAL_FAILURE(AddPlayer());
    Tick();
  }
  // Closes the screen where it shows and shows it again with `params`.
  void ShowAgain(const std::string& name, IParamCollection* params = nullptr) {
    TGameScreen* screen = Screen(name);
    ASSERT_TRUE(screen) << name;
    if (screen->IsActive()) game_->CloseGameScreen(screen, nullptr);
    Run(300);
    ASSERT_TRUE(game_->ShowGameScreen(name, params)) << name;
    Run(500);
  }
  // The widget, when it shows a text, and every widget inside it.
  void ExpectTreeFits(const std::string& screen, IWidget& w,
                      size_t cutFrom = std::u16string::npos) {
    if (auto* text = dynamic_cast<TTextWidget*>(&w);
        text && !text->GetProperty("text").AsWideString().empty()) {
      ++checked_;
      ExpectFits(screen, *text, cutFrom);
    }
    Ref<IWidgetCollection> children = w.GetChildren();
    for (int i = 0; children && i < children->GetCount(); ++i)
      if (IWidget* child = children->WidgetAt(i)) ExpectTreeFits(screen, *child, cutFrom);
  }
  // A widget of a shown screen by its path of names, the first found anywhere in the window.
  Ref<IWidget> At(const std::string& screen, const std::string& path) {
    TGameScreen* s = Screen(screen);
    Ref<IWidget> w;
    for (size_t from = 0; s && from <= path.size();) {
      const size_t to = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, to - from);
      w = w ? (w->GetChildren() ? w->GetChildren()->FindWidget(Variant(name)) : nullptr)
            : test::FindInTree(s->GetWindow()->GetWidgets().get(), name);
      if (!w) break;
      from = to + 1;
    }
    EXPECT_TRUE(w) << screen << "/" << path;
    return w;
  }
  void ExpectFits(const std::string& screen, TTextWidget& text,
                  size_t cutFrom = std::u16string::npos) {
    const std::string why = Misfit(text, cutFrom);
    EXPECT_TRUE(why.empty()) << screen << "/" << PathOf(text) << ": \""
                             << Utf8EncodeStr(text.GetProperty("text").AsWideString())
                             << "\" does not fit: " << why;
  }
  int checked_ = 0;
};

// Every screen as a player meets it, each text widget of its window whatever it shows now:
// titles, questions, buttons, hidden panels such as the level's end and the tips.
TEST_F(TextFitTest, EveryTextOfEveryScreenFitsItsBox) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::vector<std::string> names;
  for (int i = 0; i < game_->GameScreens->GetCount(); ++i)
    names.push_back(game_->GameScreens->FindGameScreen(Variant(i))->GetName());
  EXPECT_GE(names.size(), 25u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (name == "GS_Game")
      game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue("Level", Variant(1));
    TGameScreen* screen = Screen(name);
    ASSERT_TRUE(screen);
    if (!screen->IsActive()) {
      ASSERT_TRUE(game_->ShowGameScreen(name, nullptr));
    }
    Run(1500);
    const int before = checked_;
    Ref<IWidgetCollection> widgets = screen->GetWindow()->GetWidgets();
    for (int i = 0; i < widgets->GetCount(); ++i)
      if (IWidget* w = widgets->WidgetAt(i)) ExpectTreeFits(name, *w);
    if (screen->IsActive()) game_->CloseGameScreen(screen, nullptr);
    Run(300);
    EXPECT_GT(checked_, before) << "no text checked";
  }
}

// The texts the code sets in play, with each value the data gives them (the level names of the
// replay chooser, the level words, the level numbers, the board's captions) and the longest of
// what the player or the system adds (a name, the cause of a failed save).
TEST_F(TextFitTest, TextsSetInPlayFitTheirBox) {
  ASSERT_NO_FATAL_FAILURE(Open());
  game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue("Level", Variant(1));
  auto board = [&] {
    TGameScreen* screen = Screen("GS_Game");
    auto* b =
        dynamic_cast<TGameBoardControl*>(screen ? screen->FindWidget("gameboard").get() : nullptr);
    EXPECT_TRUE(b);
    return b;
  };
  auto word = [](int level) {
    return Utf8DecodeStr(TranslateString("%" + LevelWordKey(level) + "%"));
  };
  std::vector<TComboCaption> captions;
  for (int chains = 2; chains <= 7; ++chains)
    for (int longest : {4, 5})
      for (const TComboCaption& c : ComboCaptions(99, longest, chains, 99)) captions.push_back(c);
  // The causes a save reports: the system's texts for what goes wrong writing a file, alone and
  // after the words of the backup step.
  std::vector<std::string> causes = {"cannot read the previous file to keep it",
                                     "cannot move the damaged file aside"};
  for (int err : {ENOSPC, EACCES, EROFS, EDQUOT, EIO, EMFILE, ENAMETOOLONG, ELOOP}) {
    causes.push_back(std::strerror(err));
    causes.push_back("cannot keep the previous file: " + std::string(std::strerror(err)));
  }
  const std::string welcome = TranslateString("%Welcome%");
  auto withName = [&](const char* key, const std::string& name) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue(key, Variant(name));
    return params;
  };

  struct Case {
    std::string screen;
    std::vector<std::string> widgets;  // each checked with the widgets inside it
    int count;                         // values, each set by `set`
    std::function<void(int)> set;
    // Characters past this many may be cut where the text ends in dots: the player's part.
    size_t cutFrom = std::u16string::npos;
  };
  const fs::path folder = fs::path(VC_BINARY_DIR) / "preview" / "text_fit";
  fs::create_directories(folder);
  const std::vector<Case> cases = {
      {"GS_Replay",
       {"text"},
       kLastLevel,
       [&](int i) {
         auto* replay = dynamic_cast<TVellichordReplayGameScreen*>(Screen("GS_Replay"));
         ASSERT_TRUE(replay);
         replay->SelectLevel(i + 1);
       }},
      {"GS_Game",
       {"text_phrase", "letters_group"},
       kLastLevel,
       [&](int i) { board()->ShowPhrase(word(i + 1)); }},
      // One past the last level: the game is won.
      {"GS_Game", {"text_level"}, kLastLevel + 1, [&](int i) { board()->SetLevel(i + 1); }},
      {"GS_Game",
       {"info_text"},
       int(captions.size()),
       [&](int i) {
         Ref<IWidget> info = board()->GetChildren()->FindWidget(Variant("info_text"));
         ASSERT_TRUE(info);
         info->SetProperty("resourcename", Variant(captions[i].Font));
         info->SetProperty("text", Variant(Utf8DecodeStr(captions[i].Text)));
       }},
      {"GS_SaveFailed",
       {"label_reason"},
       int(causes.size()),
       [&](int i) { ShowAgain("GS_SaveFailed", withName("Reason", causes[i]).get()); }},
      // The players list draws each row with one text widget.
      {"GS_UserProfiles",
       {"listbox_profiles/text"},
       1,
       [&](int) {
         At("GS_UserProfiles", "listbox_profiles/text")
             ->SetProperty("text_utf8", Variant(TranslateString("%CreateNewUser%")));
       }},
      {"GS_UserProfiles",
       {"listbox_profiles/text"},
       1,
       [&](int) {
         At("GS_UserProfiles", "listbox_profiles/text")
             ->SetProperty("text_utf8", Variant(kLongestName));
       },
       0},
      {"GS_MainMenu",
       {"welcome_message"},
       1,
       [&](int) {
         ASSERT_TRUE(game_->GetUserProfiles()->AddProfile(kLongestName));
         game_->GetUserProfiles()->SelectProfile(kLongestName);
         ShowAgain("GS_MainMenu");
       },
       Utf8DecodeStr(welcome).size()},
      {"GS_QueryDeleteProfile",
       {"label_user_profile_name"},
       1,
       [&](int) { ShowAgain("GS_QueryDeleteProfile", withName("user_name", kLongestName).get()); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen + "/" + c.widgets.front());
    if (!Screen(c.screen)->IsActive()) {
      ASSERT_NO_FATAL_FAILURE(ShowAgain(c.screen));
    }
    for (int i = 0; i < c.count; ++i) {
      const int before = checked_;
      ASSERT_NO_FATAL_FAILURE(c.set(i));
      for (const std::string& path : c.widgets) {
        Ref<IWidget> w = At(c.screen, path);
        ASSERT_TRUE(w);
        ExpectTreeFits(c.screen, *w, c.cutFrom);
      }
      EXPECT_GT(checked_, before) << "value " << i << " left no text";
    }
    // The last value as the player sees it.
    std::string file = c.screen.substr(3) + "_" + c.widgets.front();
    std::replace(file.begin(), file.end(), '/', '_');
    Tick(1);
    EXPECT_TRUE(test::WriteArgbFramePng(video_.Frame, video_.FrameWidth, video_.FrameHeight,
                                        (folder / (file + ".png")).string()));
  }
}

// The check itself: a text too long for its box, one set off the screen and a cut in the data's
// part of a text are each found, with the character and the place.
TEST_F(TextFitTest, TextsThatDoNotFitAreFound) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(ShowAgain("GS_Replay"));
  auto* row = dynamic_cast<TTextWidget*>(At("GS_Replay", "text").get());
  ASSERT_TRUE(row);
  row->SetProperty("text_utf8", Variant("1-1. A level name far too long for the one line it has, "
                                        "as long as a sentence and a half"));
  EXPECT_NE(Misfit(*row).find("is cut off"), std::string::npos) << Misfit(*row);
  EXPECT_NE(Misfit(*row, 0).find("is cut off"), std::string::npos) << "no dots mark the cut";
  row->SetProperty("text_utf8", Variant("1-1. Star map"));
  EXPECT_EQ(Misfit(*row), "");
  row->SetLeft(-600);
  EXPECT_NE(Misfit(*row).find("off the screen"), std::string::npos) << Misfit(*row);

  // Four lines where three fit: the fourth stands below the box.
  ASSERT_NO_FATAL_FAILURE(ShowAgain("GS_QueryRestart"));
  auto* question = dynamic_cast<TTextWidget*>(At("GS_QueryRestart", "label_question").get());
  ASSERT_TRUE(question);
  question->SetProperty("text_utf8",
                        Variant("Restarting now costs a life, and the web you have woven so far "
                                "on this level is lost with it, every ball and every letter, "
                                "and the clock starts again."));
  EXPECT_NE(Misfit(*question).find("outside the box"), std::string::npos) << Misfit(*question);

  // The player's name may be cut where the box marks it; the greeting before it may not.
  ASSERT_NO_FATAL_FAILURE(ShowAgain("GS_UserProfiles"));
  auto* name = dynamic_cast<TTextWidget*>(At("GS_UserProfiles", "listbox_profiles/text").get());
  ASSERT_TRUE(name);
  name->SetProperty("text_utf8", Variant("Welcome back, " + kLongestName));
  EXPECT_EQ(Misfit(*name, 14), "");
  EXPECT_NE(Misfit(*name).find("is cut off"), std::string::npos) << Misfit(*name);
}

}  // namespace
}  // namespace vc::datatest
