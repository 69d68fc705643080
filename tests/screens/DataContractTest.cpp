// The shipped data set against the code that reads it: every name the code looks up exists,
// every declared resource decodes, every text has its language entry and its glyphs. Run on the
// packed resources folder and on the loose one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "controls/ButtonControl.h"
#include "controls/TextWidget.h"
#include "engine/EngineFonts.h"
#include "engine/EngineSounds.h"
#include "engine/ImageDecoders.h"
#include "foundation/Params.h"
#include "platform/sdl/SdlAudio.h"
#include "screens/GameScreens.h"
#include "screens/MapScreen.h"
#include "tests/screens/DataSetFixture.h"
#include "tools/artgen/WebGeometry.h"
#include "widgets/GameCursors.h"

namespace vc::datatest {
namespace {

// The text of every C++ source under the folders, by path.
std::map<std::string, std::string> Sources(const std::vector<std::string>& folders) {
  // Keys are "folder/file name" without the subfolders between, so two sources with one file name
  // under the same folder keep only the last one read.
  std::map<std::string, std::string> out;
  for (const std::string& folder : folders)
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(VC_SOURCE_DIR) + "/" + folder)) {
      const std::string ext = entry.path().extension().string();
      // Only C++ sources and headers are read; every other file is skipped.
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      out[folder + "/" + entry.path().filename().string()] = text.str();
    }
  return out;
}

// The names a pattern captures in the sources: its first group a literal, its second the name
// of a constant, looked up among the sources' `kName = "text"` definitions.
std::set<std::string> NamesIn(const std::map<std::string, std::string>& sources,
                              const std::regex& re, const std::string& onlyFile = {}) {
  // Every `kName = "text"` in every source is collected first, whatever onlyFile says, so a
  // constant defined in a header still resolves a name used in a .cpp; a constant defined twice
  // keeps the text read last.
  static const std::regex constant(R"re(\b(k\w+) = "([^"]*)")re");
  std::map<std::string, std::string> constants;
  for (const auto& [path, text] : sources)
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
      constants[(*it)[1]] = (*it)[2];
  std::set<std::string> names;
  for (const auto& [path, text] : sources) {
    // onlyFile matches anywhere in the path, so "GameScreenGame.cpp" takes every source whose path
    // contains it.
    if (!onlyFile.empty() && path.find(onlyFile) == std::string::npos) continue;
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
      // Group 1 is a quoted literal taken as is; group 2 is a constant name, so a call such as
      // `SetCurrentCursor(kBusy)` with `kBusy = "wait"` in any source gives "wait".
      if ((*it)[1].matched) names.insert((*it)[1]);
      // A pattern with one group has size 2 and skips this; an undefined constant yields "unknown
      // kName", which no lookup finds, so the test fails on it instead of dropping it.
      if (it->size() > 2 && (*it)[2].matched)
        names.insert(constants.count((*it)[2]) ? constants[(*it)[2]] : "unknown " + (*it)[2].str());
    }
  }
  return names;
}

// Each test runs once per resources folder named by the parameter; CheckWidget and CheckSounds
// gather problems in problems_, which the first test turns into failures at its end.
class DataContractTest : public DataSetFixture, public ::testing::WithParamInterface<std::string> {
 public:
  // Every widget below `widget`, itself first, with its path from the window.
  static void Walk(const std::string& path, const Ref<IWidget>& widget,
                   std::vector<std::pair<std::string, Ref<IWidget>>>& out) {
    // A null widget adds nothing, so a child lookup that misses does not stop the walk.
    if (!widget) return;
    // Pre-order: a parent comes before its children, and each child gets its parent's path plus
    // the parent's name, so CheckWidget, adding the child's own name, sees "screen/parent/child".
    out.emplace_back(path, widget);
    if (Ref<IWidgetCollection> children = widget->GetChildren())
      for (int i = 0; i < children->GetCount(); ++i)
        Walk(path + "/" + widget->GetName(), children->FindWidget(Variant(i)), out);
  }
  // Null when no screen has that name or the screen is not a TGameScreen.
  Ref<TGameScreen> Screen(const std::string& name) {
    return Ref<TGameScreen>(
        dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant(name)).get()));
  }
  // Outlives the engine, which the fixture finalises before the test object goes.
  std::unique_ptr<IAudio> mixer_;
  // "where: what" for each broken name; empty when the set is sound.
  std::vector<std::string> problems_;
  // Collects rather than fails, so one run lists every broken name of the set.
  void Problem(const std::string& where, const std::string& what) {
    problems_.push_back(where + ": " + what);
  }

  void CheckSounds(const std::string& where, const Ref<ISoundCollection>& sounds) {
    // A null collection is skipped by the loop condition; a sound passes only when its resource
    // name resolves to a sound resource, not merely to some resource.
    for (int i = 0; sounds && i < sounds->GetCount(); ++i) {
      Ref<ISound> sound = sounds->FindSound(Variant(i));
      if (!QueryInterface<ISoundResource>(engine_->GetResource(sound->GetResourceName())))
        Problem(where + " sound " + sound->GetName(),
                "no sound \"" + sound->GetResourceName() + "\"");
    }
  }

  // Text widgets whose text the controls or dialogs put in: row and cell templates, the edit
  // box's text, the name of the player to delete, why saving failed, the menu's greeting.
  static bool FilledByCode(const std::string& at) {
    // Matches by suffix of the path; e.g. "GS_NewUser/edit_name/text" ends with "edit_name/text"
    // and may be empty.
    for (const char* end :
         {"listbox_profiles/text", "edit_name/text", "/label_user_profile_name", "grid/cell_player",
          "grid/cell_score", "/text_phrase", "/label_reason", "GS_MainMenu/welcome_message"})
      if (at.size() >= std::strlen(end) &&
          at.compare(at.size() - std::strlen(end), std::string::npos, end) == 0)
        return true;
    return false;
  }

  // Sounds are checked for every widget; then it is checked as a text widget, an image widget or
  // neither, and separately as a button.
  void CheckWidget(const std::string& where, const Ref<IWidget>& widget) {
    const std::string at = where + "/" + widget->GetName();
    CheckSounds(at, widget->GetSounds());
    if (auto* text = dynamic_cast<TTextWidget*>(widget.get())) {
      Ref<IFontResource> font =
          QueryInterface<IFontResource>(engine_->GetResource(text->GetResourceName()));
      // Without a font the text checks cannot run, so the widget reports that and returns,
      // skipping its button checks too.
      if (!font) return Problem(at, "no font \"" + text->GetResourceName() + "\"");
      const std::u16string shown = text->GetProperty("text").AsWideString();
      text->Layout();  // fonts of the later file came after the screens were linked
      // An empty text is a problem only where FilledByCode does not expect the code to put one in.
      if (shown.empty() && !FilledByCode(at)) Problem(at, "shows no text");
      // Each character needs its own glyph; every miss is reported by its character code, repeats
      // included.
      for (char16_t c : shown)
        if (!font->GetSymbol(std::u16string(1, c)))
          Problem(at,
                  "font " + text->GetResourceName() + " lacks character " + std::to_string(int(c)));
      // Each glyph laid out inside the widget; a blank where a line wraps is none.
      for (size_t i = 1; i <= shown.size(); ++i) {
        TRect rect;
        // Glyph positions count from 1: position i is the glyph of shown[i - 1].
        if (shown[i - 1] != u' ' && !text->GetSymbolPosition(int32_t(i), rect))
          Problem(at, "text does not fit");
      }
    } else if (auto* image = dynamic_cast<TImageWidget*>(widget.get());
               image && widget->GetName() != "image_contentbox" &&
               image->GetResourceName() != "img_Preview") {  // the replay chooser loads it
      // Widgets named image_contentbox and those showing img_Preview were left out above; any
      // other image must decode to a surface at least as wide and as tall as its widget.
      Ref<IImageResource> picture =
          QueryInterface<IImageResource>(engine_->GetResource(image->GetResourceName()));
      if (!picture || !picture->GetSurface())
        Problem(at, "no image \"" + image->GetResourceName() + "\"");
      else if (picture->GetWidth() < widget->GetWidth() ||
               picture->GetHeight() < widget->GetHeight())
        Problem(at, "image \"" + image->GetResourceName() + "\" smaller than the widget");
    }
    // The button checks run for any widget that is a button, whatever else it is.
    if (auto* button = dynamic_cast<TButtonControl*>(widget.get())) {
      // A button that opens a screen must name one the game has.
      if (button->GetActionType() == "showgamescreen" &&
          !game_->GameScreens->FindGameScreen(Variant(button->GetGameScreenName())))
        Problem(at, "shows the missing screen \"" + button->GetGameScreenName() + "\"");
      // Every button needs an image_normal child.
      if (!button->GetChildren()->FindWidget(Variant("image_normal")))
        Problem(at, "has no image_normal");
    }
  }
};

TEST_P(DataContractTest, EveryNameTheCodeLooksUpExists) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  Tick();  // the first frame loads the rest

  // The splash, close query and main screen names come from the game and must each name a screen.
  for (const std::string& name :
       {game_->SplashScreenName, game_->CloseQueryScreenName, game_->MainScreenName})
    EXPECT_TRUE(Screen(name)) << "no screen \"" << name << "\"";
  // The set ships exactly 25 screens; one more or fewer changes the contract.
  EXPECT_EQ(game_->GameScreens->GetCount(), 25);

  auto* splash = dynamic_cast<TGameScreenSplash*>(Screen(game_->SplashScreenName).get());
  ASSERT_TRUE(splash);
  // The splash's wait button is looked up by the name the splash screen itself holds.
  EXPECT_TRUE(dynamic_cast<TButtonControl*>(splash->FindWidget(splash->WaitButtonName).get()))
      << "wait button \"" << splash->WaitButtonName << "\"";
  auto* quit = dynamic_cast<TGameScreenQuit*>(Screen(game_->CloseQueryScreenName).get());
  ASSERT_TRUE(quit);
  for (const char* name : {"button_exit", "button_cancel"})
    EXPECT_TRUE(dynamic_cast<TButtonControl*>(quit->FindWidget(name).get())) << name;
  // The main screen's exit opens the close query screen rather than quitting at once.
  auto* quitButton =
      dynamic_cast<TButtonControl*>(Screen(game_->MainScreenName)->FindWidget("button_exit").get());
  ASSERT_TRUE(quitButton);
  EXPECT_EQ(quitButton->GetActionType(), "showgamescreen");
  EXPECT_EQ(quitButton->GetGameScreenName(), game_->CloseQueryScreenName);

  // The dialogs: each screen the classes open, of its class, with the widgets it looks up.
  struct Dialog {
    // OfItsClass is a plain function pointer; the captureless lambdas below convert to it.
    const char* Screen;
    bool (*OfItsClass)(TGameScreen*);
    std::vector<const char*> Widgets;
  };
  // GS_QueryNotUniqueName and GS_ClearHighScores need only the generic query dialog class; every
  // other entry needs its own class.
  const std::vector<Dialog> dialogs = {
      {"GS_NewUser",
       [](TGameScreen* s) { return dynamic_cast<TGameScreenNewUser*>(s) != nullptr; },
       {"edit_name", "button_ok", "button_cancel"}},
      {"GS_UserProfiles",
       [](TGameScreen* s) { return dynamic_cast<TGameScreenUserProfiles*>(s) != nullptr; },
       {"listbox_profiles", "button_ok", "button_cancel", "button_delete"}},
      {"GS_QueryNotUniqueName",
       [](TGameScreen* s) { return dynamic_cast<TGameScreenQueryDialog*>(s) != nullptr; },
       {"button_ok"}},
      {"GS_QueryDeleteProfile",
       [](TGameScreen* s) { return dynamic_cast<TGameScreenQueryDeleteProfile*>(s) != nullptr; },
       {"label_user_profile_name", "button_yes", "button_no"}},
      {"GS_Options",
       [](TGameScreen* s) { return dynamic_cast<TGameScreenOptions*>(s) != nullptr; },
       {"checkbox_showhints", "checkbox_screenmode", "trackbar_soundvolume", "trackbar_musicvolume",
        "button_close", "button_highscores"}},
      {"GS_HighScores",
       [](TGameScreen* s) { return dynamic_cast<TVellichordHighScoresGameScreen*>(s) != nullptr; },
       {"high_scores_grid", "button_close", "button_clear"}},
      {"GS_ClearHighScores",
       [](TGameScreen* s) { return dynamic_cast<TGameScreenQueryDialog*>(s) != nullptr; },
       {"button_yes", "button_cancel"}},
      {"GS_ChoisePlayMode",
       [](TGameScreen* s) {
         return dynamic_cast<TVellichordGameScreenChoisePlayMode*>(s) != nullptr;
       },
       {"checkbox_classic", "checkbox_relax", "button_start", "button_cancel"}},
      {"GS_Intro",
       [](TGameScreen* s) { return dynamic_cast<TVellichordGameScreenIntro*>(s) != nullptr; },
       {"page1", "page2", "page3", "page4", "checkbox_showagain", "button_prev", "button_next",
        "button_start"}},
      {"GS_Replay",
       [](TGameScreen* s) { return dynamic_cast<TVellichordReplayGameScreen*>(s) != nullptr; },
       {"trackbar_level", "text", "label_MaxLevel", "button_down", "button_up", "button_start",
        "button_close", "button_main_menu"}},
      {"GS_Map",
       [](TGameScreen* s) { return dynamic_cast<TVellichordMapGameScreen*>(s) != nullptr; },
       {"map"}},
  };
  for (const Dialog& d : dialogs) {
    // A missing screen stops the test, since the checks after it would use a null screen.
    Ref<TGameScreen> screen(dynamic_cast<TGameScreen*>(Screen(d.Screen).get()));
    ASSERT_TRUE(screen) << d.Screen;
    EXPECT_TRUE(d.OfItsClass(screen.get())) << d.Screen;
    for (const char* name : d.Widgets)
      EXPECT_TRUE(screen->FindWidget(name)) << d.Screen << " " << name;
  }
  // The main menu's player button and the two texts the code shows by key must exist as well.
  EXPECT_TRUE(Screen(game_->MainScreenName)->FindWidget("button_player"));
  for (const char* key : {"CreateNewUser", "Welcome"}) EXPECT_TRUE(LanguageHasText(key)) << key;

  // Every screen but GS_Game is walked in full, its window's sounds and musics first.
  for (int i = 0; i < game_->GameScreens->GetCount(); ++i) {
    Ref<TGameScreen> screen(
        dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant(i)).get()));
    // A screen without a window stops the test.
    ASSERT_TRUE(screen && screen->GetWindow());
    const std::string where = screen->GetName();
    // The in-game screen's pictures come with each level: tests/data checks its window.
    if (where == "GS_Game") continue;
    CheckSounds(where, screen->GetWindow()->GetSounds());
    if (Ref<IMusicCollection> musics = screen->GetWindow()->GetMusics())
      for (int m = 0; m < musics->GetCount(); ++m) {
        Ref<IMusic> music = musics->FindMusic(Variant(m));
        // A music passes only when its name resolves to a music resource.
        if (!QueryInterface<IMusicResource>(engine_->GetResource(music->GetResourceName())))
          Problem(where, "no music \"" + music->GetResourceName() + "\"");
      }
    Ref<IWidgetCollection> widgets = screen->GetWindow()->GetWidgets();
    // An empty window counts as a broken screen.
    EXPECT_GT(widgets->GetCount(), 0) << where;
    std::vector<std::pair<std::string, Ref<IWidget>>> all;
    for (int w = 0; w < widgets->GetCount(); ++w) Walk(where, widgets->FindWidget(Variant(w)), all);
    for (const auto& [path, widget] : all) CheckWidget(path, widget);
  }

  // Cursors are widgets too, checked with "cursor" as their path.
  Ref<ICursorCollection> cursors = game_->Cursors;
  EXPECT_EQ(cursors->GetDefaultCursorName(), "arrow");
  ASSERT_GT(cursors->GetCount(), 0);
  for (int i = 0; i < cursors->GetCount(); ++i) {
    Ref<ICursor> cursor = cursors->FindCursor(Variant(i));
    ASSERT_TRUE(cursor->GetWidget()) << cursor->GetName();
    CheckWidget("cursor", cursor->GetWidget());
  }
  // Each problem becomes its own failure, so the report names every one.
  for (const std::string& p : problems_) ADD_FAILURE() << p;
}

// The names the code asks for, read from its sources, against the shipped set: a fixture that
// declares its own cursors or widgets would hide a name the data lacks.
TEST_P(DataContractTest, EveryCursorScreenAndInGameWidgetTheCodeAsksForIsShipped) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  Tick();
  // Names are read only from these folders; lookups in code elsewhere are not checked.
  const auto sources = Sources({"app", "widgets", "controls", "board", "scenarios", "screens"});

  // Takes a literal or a k-constant as the only argument, spaces allowed around it; a call with
  // any other expression is not seen.
  const std::set<std::string> cursorNames =
      NamesIn(sources, std::regex(R"re(SetCurrentCursor\(\s*(?:"([^"]+)"|(k\w+))\s*\))re"));
  // A scan that misses "wait" means the pattern or the constants broke, not the data.
  EXPECT_TRUE(cursorNames.count("wait")) << "the level manager's wait cursor";
  for (const std::string& name : cursorNames)
    EXPECT_TRUE(game_->Cursors->FindCursor(Variant(name))) << "cursor \"" << name << "\"";
  EXPECT_TRUE(game_->Cursors->FindCursor(Variant(game_->Cursors->GetDefaultCursorName())));

  // Any quoted literal starting "GS_" counts as a screen name, wherever it occurs.
  const std::set<std::string> screens = NamesIn(sources, std::regex(R"re("(GS_\w+)")re"));
  // More than 15 guards against a scan that quietly finds almost nothing.
  EXPECT_GT(screens.size(), 15u);
  for (const std::string& name : screens) EXPECT_TRUE(Screen(name)) << "screen \"" << name << "\"";

  // The in-game window: what its screen, the level manager and the board look up by name.
  Ref<TGameScreen> game = Screen("GS_Game");
  ASSERT_TRUE(game);
  // shipped holds widget names at any depth, so a name matches whatever level it sits on.
  std::set<std::string> shipped;
  std::vector<std::pair<std::string, Ref<IWidget>>> all;
  Ref<IWidgetCollection> widgets = game->GetWindow()->GetWidgets();
  for (int w = 0; w < widgets->GetCount(); ++w)
    Walk("GS_Game", widgets->FindWidget(Variant(w)), all);
  for (const auto& [path, widget] : all) shipped.insert(widget->GetName());
  // Matches FindWidget("x"), FindWidget(kX) and SenderIs(sender, "x"); the optional parenthesis
  // lets one pattern take the name after "SenderIs(sender,", and only GameScreenGame.cpp is read.
  std::set<std::string> asked = NamesIn(
      sources,
      std::regex(R"re((?:FindWidget|SenderIs\(sender,)\(?\s*(?:"([^"]+)"|(k\w+))\s*[,)])re"),
      "GameScreenGame.cpp");
  // In these three files only literal names passed to WindowWidget or ChildWidget count.
  for (const char* file : {"LevelManager.cpp", "GameBoardControl.cpp", "GameBoardScene.cpp"})
    for (const std::string& name :
         NamesIn(sources, std::regex(R"re((?:Window|Child)Widget\(\s*"([^"]+)"\s*\))re"), file))
      asked.insert(name);
  // Checks that the scans reach names the code is known to look up.
  for (const char* name : {"gameboard", "button_go", "hint", "letters_group", "text_changes"})
    EXPECT_TRUE(asked.count(name)) << "the scan misses " << name;
  for (const std::string& name : asked)
    EXPECT_TRUE(shipped.count(name)) << "GS_Game has no widget \"" << name << "\"";

  // The buttons whose names come back to the in-game screen as the menus' answers.
  const std::vector<std::pair<const char*, std::vector<const char*>>> answers = {
      {"GS_MiniMenu",
       {"button_main_menu", "button_options", "button_replay", "button_rules", "button_restart",
        "button_unpause"}},
      {"GS_QueryMainMenu", {"button_yes"}},
      {"GS_QueryMainMenuSoft", {"button_yes"}},
      {"GS_QueryRestart", {"button_yes"}},
      {"GS_QueryRestartSoft", {"button_yes"}},
      {"GS_QueryReplay", {"button_yes"}},
  };
  // Each menu's answer must be a button, found by its name on that screen.
  for (const auto& [screen, buttons] : answers) {
    ASSERT_TRUE(Screen(screen)) << screen;
    for (const char* name : buttons)
      EXPECT_TRUE(dynamic_cast<TButtonControl*>(Screen(screen)->FindWidget(name).get()))
          << screen << " " << name;
  }
}

TEST_P(DataContractTest, EveryDeclaredResourceDecodesAndEveryKeyHasItsText) {
  // The real mixer decodes the sounds and the module, on a silent output.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Made before Start so the engine gets it, and held by the fixture so it outlives the engine.
  mixer_ = std::make_unique<TSdlAudio>();
  ASSERT_NO_FATAL_FAILURE(Start(GetParam(), mixer_.get()));
  // Without the real mixer loaded, the decode checks below would prove nothing.
  ASSERT_TRUE(engine_->AudioLoaded());
  Tick();

  std::set<std::string> kinds;
  // The game declares four resource files.
  ASSERT_EQ(game_->ResourceFiles->GetCount(), 4);
  for (int f = 0; f < game_->ResourceFiles->GetCount(); ++f) {
    Ref<IResourceFile> file = game_->ResourceFiles->FindResourceFile(Variant(f));
    // Each file's description is deciphered with the configuration key and parsed; failing either
    // gives a null storage.
    Ref<IHierStorage> description =
        LoadStorageFromString(engine_->LoadTextFile(file->GetFileName(), ConfigurationKey));
    ASSERT_TRUE(description) << file->GetFileName() << " does not decipher and parse";
    Ref<IHierStorage> content = description->GetSection("content", 0);
    ASSERT_TRUE(content) << file->GetFileName();
    ASSERT_GT(content->GetSectionCount("resource"), 0) << file->GetFileName();
    for (int r = 0; r < content->GetSectionCount("resource"); ++r) {
      Ref<IHierStorage> entry = content->GetSection("resource", r);
      const std::string name = ReadText(entry.get(), "name");
      const std::string type = ReadText(entry.get(), "type");
      kinds.insert(type);
      Ref<IResource> resource = engine_->GetResource(name);
      ASSERT_TRUE(resource) << name;
      // GetResource answers one resource per name; if another file declares the same name, the
      // resource found names that file and this check fails.
      EXPECT_EQ(resource->GetFileName(), file->GetName()) << name << " declared twice";
      // Images and fonts both need a decoded surface with a nonzero width; fonts get one more
      // check below.
      if (type == "ImageResource" || type == "FontResource") {
        Ref<IImageResource> image = QueryInterface<IImageResource>(resource);
        ASSERT_TRUE(image && image->GetSurface()) << name;
        EXPECT_GT(image->GetWidth(), 0) << name;
      }
      if (type == "FontResource") {
        Ref<IFontResource> font = QueryInterface<IFontResource>(resource);
        // A font without a space glyph fails, and its space must have a width.
        Ref<ISymbol> space = font ? font->GetSymbol(u" ") : nullptr;
        ASSERT_TRUE(space) << name << " has no glyph 32";
        EXPECT_GT(space->GetWidth(), 0) << name;
      } else if (type == "SoundResource") {
        Ref<ISoundResource> sound = QueryInterface<ISoundResource>(resource);
        // A decoded sound has a nonzero handle; the music below is held to the same rule.
        EXPECT_TRUE(sound && sound->GetHandle() != 0) << name << " does not decode";
      } else if (type == "MusicResource") {
        Ref<IMusicResource> music = QueryInterface<IMusicResource>(resource);
        EXPECT_TRUE(music && music->GetHandle() != 0) << name << " does not decode";
      } else if (type != "ImageResource") {
        ADD_FAILURE() << name << ": unexpected type " << type;
      }
    }
  }
  // Each of the four kinds is used at least once.
  EXPECT_EQ(kinds, (std::set<std::string>{"ImageResource", "FontResource", "SoundResource",
                                          "MusicResource"}));

  // The screens' texts name keys of the default language.
  Ref<IHierStorage> description =
      LoadStorageFromString(engine_->LoadTextFile(GameDescriptionFile, ConfigurationKey));
  ASSERT_TRUE(description);
  Ref<IHierStorage> screens = description->GetSection("gamescreens", 0);
  ASSERT_TRUE(screens);
  // A key is %name% with letters, digits, underscores or spaces between the signs.
  const std::regex key("%([A-Za-z0-9_ ]+)%");
  int keys = 0;
  for (int i = 0; i < screens->GetSectionCount("gamescreen"); ++i) {
    std::string file;
    // Each screen's file is the "file" parameter of its "_outstorage" entry.
    GetParamValue(ReadText(screens->GetSection("gamescreen", i).get(), "_outstorage"), "file",
                  file);
    // A template's "%name%" is a parameter the code fills in, not a text of the language.
    const std::string text = std::regex_replace(
        engine_->Resources().LoadText(file), std::regex("<widgetstring>[^<]*</widgetstring>"), "");
    ASSERT_FALSE(text.empty()) << "screen file \"" << file << "\"";
    // keys counts every match over all screens.
    for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it, ++keys)
      EXPECT_TRUE(LanguageHasText((*it)[1])) << file << ": " << (*it)[0];
  }
  // Zero keys would mean the pattern found nothing, not that the texts are complete.
  EXPECT_GT(keys, 0);
}

TEST_P(DataContractTest, BallSheetsShareOneLayout) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  Tick();
  // The board switches a ball's animation between these sheets: every frame must sit at the
  // same place on each.
  for (const char* name :
       {"img_Items", "img_ItemsActive", "img_ItemsShine1", "img_ItemsShine2", "img_ItemsSpin"}) {
    Ref<IImageResource> sheet = QueryInterface<IImageResource>(engine_->GetResource(name));
    ASSERT_TRUE(sheet && sheet->GetSurface()) << name;
    // Width is one row of kBallFrames frames and height one row per look, each frame a kBallSize
    // square.
    EXPECT_EQ(sheet->GetWidth(), web::kBallFrames * web::kBallSize) << name;
    EXPECT_EQ(sheet->GetHeight(), web::kBallLooks * web::kBallSize) << name;
  }
}

// The check every data-set test makes as it ends: a write that does not take is reported, once
// per place; one that takes reports nothing.
TEST_P(DataContractTest, PropertyWritesThatDoNotTakeAreReported) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  Tick();
  // The top of the screen stack is the screen now shown; its first widget takes the writes.
  const std::vector<std::string> stack = Stack();
  ASSERT_FALSE(stack.empty());
  Ref<IWindow> window = Screen(stack.back())->GetWindow();
  ASSERT_TRUE(window && window->GetWidgets()->GetCount() > 0);
  Ref<IWidget> widget = window->GetWidgets()->FindWidget(Variant(0));
  const double left = widget->GetLeft();
  // A known name with a value that converts takes and reports nothing.
  EXPECT_TRUE(widget->SetProperty("anchor_left", Variant(left)));
  EXPECT_TRUE(PropertyWriteReports().empty());
  // Three ways to miss follow: letter case, an unknown name and a value that does not convert;
  // none may move the widget.
  EXPECT_FALSE(widget->SetProperty("Anchor_Left", Variant(left + 1)));
  EXPECT_FALSE(widget->SetProperty("anchor_lefts", Variant(left + 1)));
  EXPECT_FALSE(widget->SetProperty("anchor_left", Variant("far")));
  EXPECT_FALSE(widget->SetProperty("anchor_lefts", Variant(left + 2))) << "told once";
  EXPECT_EQ(widget->GetLeft(), left);
  const std::vector<std::string> reports = TakePropertyWriteReports();
  // Four failed writes give three reports, since the second unknown-name write at the same place
  // is not told again.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_NE(reports[0].find("\"Anchor_Left\""), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("\"anchor_left\" differs in letter case"), std::string::npos);
  EXPECT_NE(reports[1].find("\"anchor_lefts\""), std::string::npos) << reports[1];
  EXPECT_NE(reports[2].find("does not convert"), std::string::npos) << reports[2];
}

INSTANTIATE_TEST_SUITE_P(Folders, DataContractTest,
                         ::testing::Values(PackedResources(), LooseResources()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names end in Packed or Loose instead of the folder path.
                           return info.param == PackedResources() ? "Packed" : "Loose";
                         });

}  // namespace
}  // namespace vc::datatest
