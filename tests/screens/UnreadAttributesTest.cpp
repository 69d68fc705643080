// Every attribute of the shipped data is read by some loader, and every sound names a resource.
// One that none reads, or a sound resource misspelt, changes nothing on screen, so it is told,
// naming file or screen, widget and attribute: to the data tests through the engine's report,
// and on stderr under VELLICHORD_DEBUG=1.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/screens/DataSetFixture.h"
#include "widgets/WidgetContainers.h"
#include "widgets/WidgetFactories.h"
#include "widgets/WidgetWindow.h"

namespace vc::datatest {
namespace {

// Misspellings as a hand might make them, each with the line that tells it. The first options
// check box's label: the text stays at the top. The board's first swap sound: a swap plays
// nothing.
struct Misspelling {
  const char* File;
  const char* Right;
  const char* Wrong;
  const char* Told;
};
const Misspelling kLabel = {
    "data/screens/options.xml", "textvertalign=\"middle\"", "textvertalgn=\"middle\"",
    "error in attribute \"textvertalgn\" of widget \"label\" "
    "(gamescreen/window/widgets/checkbox_showhints/widgets/label) in data/screens/options.xml: "
    "no loader reads it"};
const Misspelling kSwapSound = {
    "data/screens/game.xml", "resourcename=\"snd_swap1\"", "resourcename=\"snd_swpa1\"",
    "error in attribute \"resourcename\" of sound \"sound_swap1\" (GS_Game/gameboard): no sound "
    "resource is named \"snd_swpa1\""};
const Misspelling kMisspellings[] = {kLabel, kSwapSound};

class UnreadAttributesTest : public DataSetFixture {
 public:
  // A template's attributes are read only when a widget is made from it: one widget from every
  // template of every screen, as the game would make them.
  void MakeFromEveryTemplate() {
    for (int i = 0; i < game_->GameScreens->GetCount(); ++i) {
      Ref<IGameScreenSlave> screen = game_->GameScreens->At(i);
      auto* gs = dynamic_cast<TGameScreen*>(screen.get());
      auto* window = gs ? dynamic_cast<TWindow*>(gs->GetWindow().get()) : nullptr;
      if (!window) continue;
      MakeFrom(window->GetFactories().get());
      MakeFromGroups(window->GetWidgets().get());
    }
  }
  void MakeFromGroups(IWidgetCollection* widgets) {
    for (int i = 0; widgets && i < widgets->GetCount(); ++i) {
      auto* group = dynamic_cast<TGroupWidget*>(widgets->At(i).get());
      if (!group) continue;
      MakeFrom(group->GetFactories().get());
      MakeFromGroups(group->GetChildren().get());
    }
  }
  void MakeFrom(IWidgetFactoryCollection* factories) {
    for (int i = 0; factories && i < factories->GetCount(); ++i) {
      ++templates_;
      if (Ref<IWidgetFactory> factory = factories->At(i)) factory->CreateWidget(nullptr);
    }
    // Made without the parameters their callers give, so their placeholders are left as they
    // are: the data tests that play the game check those.
    std::erase_if(errors_, [](const std::string& line) {
      return line.rfind("error in placeholder ", 0) == 0;
    });
  }

  // The start behind the splash screen, when the resource files load.
  void RunStart() {
    for (int frame = 0; frame < 5; ++frame) Tick(100);
  }
  void Stop() {
    engine_->Finalize();
    engine_ = nullptr;
    game_ = nullptr;
  }

  std::vector<std::string> TakeUnread() {
    std::vector<std::string> out = UnreadAttributeReports();
    std::erase_if(errors_, IsUnreadAttributeReport);
    return out;
  }

  // A copy of the loose set with the misspelling made, in a folder of its own.
  std::string MisspeltCopy(const Misspelling& m) {
    const fs::path folder = copy_.Path() / std::to_string(copies_++);
    fs::copy(LooseResources(), folder, fs::copy_options::recursive);
    const fs::path path = folder / m.File;
    std::string text;
    {
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find(m.Right);
    EXPECT_NE(at, std::string::npos) << m.File << " no longer has " << m.Right;
    if (at != std::string::npos) text.replace(at, std::strlen(m.Right), m.Wrong);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return folder.string();
  }

  int templates_ = 0;
  int copies_ = 0;
  test::TempFolder copy_{"vc-unread"};
};

// Every screen of the game loads at start; the resource files load then and behind the splash;
// every template is made once. Nothing is left unread.
TEST_F(UnreadAttributesTest, EveryShippedAttributeIsRead) {
  for (const std::string& resources : {PackedResources(), LooseResources()}) {
    SCOPED_TRACE(resources);
    ASSERT_NO_FATAL_FAILURE(Start(resources));
    RunStart();
    templates_ = 0;
    MakeFromEveryTemplate();
    EXPECT_GT(templates_, 0);
    for (const std::string& line : TakeUnread()) ADD_FAILURE() << line;
    Stop();
  }
}

// Told once the resource files have loaded behind the splash screen, as the game starts.
TEST_F(UnreadAttributesTest, MisspeltAttributeNamesFileWidgetAndAttribute) {
  for (const Misspelling& m : kMisspellings) {
    SCOPED_TRACE(m.Wrong);
    ASSERT_NO_FATAL_FAILURE(Start(MisspeltCopy(m)));
    RunStart();
    EXPECT_EQ(TakeUnread(), std::vector<std::string>{m.Told});
    Stop();
  }
}

// The program under VELLICHORD_DEBUG=1 tells it on stderr as it starts, with nothing else
// listening.
TEST_F(UnreadAttributesTest, DebugReportNamesItAtStart) {
  for (const Misspelling& m : kMisspellings) {
    SCOPED_TRACE(m.Wrong);
    const std::string resources = MisspeltCopy(m);
    ::setenv("VELLICHORD_DEBUG", "1", 1);
    host_.ResourcesDir = resources + "/";
    SetDefaultLanguageFileName(DefaultLanguageFile);
    engine_ = CreateEngine(host_, video_, audio_);
    ::unsetenv("VELLICHORD_DEBUG");
    ASSERT_NE(engine_->Errors().Err, nullptr);
    std::ostringstream err;
    engine_->Errors().Err = &err;
    ASSERT_TRUE(engine_->Initialize(GameDescriptionFile)) << engine_->StartError();
    RunStart();
    EXPECT_NE(err.str().find("vellichord: " + std::string(m.Told)), std::string::npos) << err.str();
    Stop();
  }
}

// A sound name the code asks for that no widget of the data has is told once, naming the widget
// asked; a widget without a sound that others have, or without one numbered variant of a family
// others have, stays quiet, as a button without a click sound is silent.
TEST_F(UnreadAttributesTest, SoundNameNoDataHasIsTold) {
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  RunStart();
  Ref<IWidget> board = Widget("GS_Game", "gameboard");
  Ref<IWidget> title = Widget("GS_MainMenu", "title");
  ASSERT_TRUE(board && title);
  board->PlaySound("sound_swpa1");
  board->PlaySound("sound_swpa1");
  board->StopSound("sound_swap4");
  title->PlaySound("sound_buttonclick");
  EXPECT_EQ(TakeUnread(), std::vector<std::string>{
                              "error in sound \"sound_swpa1\": asked of GS_Game/gameboard, but no "
                              "widget of the data has it"});
}

// The names a data set declares are its engine's: a second engine in the same process, on data
// without a name the first one's declared, tells it when it is asked for.
TEST_F(UnreadAttributesTest, SoundNamesDeclaredGoWithTheirEngine) {
  const Misspelling renamed = {"data/screens/game.xml", "sound name=\"sound_swap1\"",
                               "sound name=\"sound_swpa1\"", ""};
  const std::string told =
      "error in sound \"sound_swpa1\": asked of GS_Game/gameboard, but no widget of the data "
      "has it";
  for (const std::string& resources : {MisspeltCopy(renamed), PackedResources()}) {
    SCOPED_TRACE(resources);
    ASSERT_NO_FATAL_FAILURE(Start(resources));
    RunStart();
    Ref<IWidget> board = Widget("GS_Game", "gameboard");
    ASSERT_TRUE(board);
    board->PlaySound("sound_swpa1");
    EXPECT_EQ(TakeUnread(), resources == PackedResources() ? std::vector<std::string>{told}
                                                           : std::vector<std::string>{});
    Stop();
  }
}

}  // namespace
}  // namespace vc::datatest
