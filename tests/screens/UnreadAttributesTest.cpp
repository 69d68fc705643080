// Every attribute of the shipped data is read by some loader. One that none reads (a misspelt
// name) changes nothing on screen, so it is told, naming file, widget and attribute: to the data
// tests through the engine's report, and on stderr under VELLICHORD_DEBUG=1.
#include <gtest/gtest.h>
#include <stdlib.h>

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

// The first options check box's label, misspelt as a hand might: the text stays at the top.
constexpr const char* kScreenFile = "data/screens/options.xml";
constexpr const char* kMisspeltPlace =
    "error in attribute \"textvertalgn\" of widget \"label\" "
    "(gamescreen/window/widgets/checkbox_showhints/widgets/label) in data/screens/options.xml";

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

  std::vector<std::string> TakeUnread() {
    std::vector<std::string> out = UnreadAttributeReports();
    std::erase_if(
        errors_, [](const std::string& line) { return line.rfind("error in attribute ", 0) == 0; });
    return out;
  }

  // A copy of the loose set with one attribute of the options screen misspelt.
  std::string MisspeltCopy() {
    fs::copy(LooseResources(), copy_.Path(), fs::copy_options::recursive);
    const fs::path path = copy_.Path() / kScreenFile;
    std::string text;
    {
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string right = "textvertalign=\"middle\"";
    const size_t at = text.find(right);
    EXPECT_NE(at, std::string::npos) << "the label no longer sets textvertalign";
    if (at != std::string::npos) text.replace(at, right.size(), "textvertalgn=\"middle\"");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return copy_.String();
  }

  int templates_ = 0;
  test::TempFolder copy_{"vc-unread"};
};

// Every screen of the game loads at start; the resource files load then and behind the splash;
// every template is made once. Nothing is left unread.
TEST_F(UnreadAttributesTest, EveryShippedAttributeIsRead) {
  for (const std::string& resources : {PackedResources(), LooseResources()}) {
    SCOPED_TRACE(resources);
    ASSERT_NO_FATAL_FAILURE(Start(resources));
    for (int frame = 0; frame < 5; ++frame) Tick(100);
    templates_ = 0;
    MakeFromEveryTemplate();
    EXPECT_GT(templates_, 0);
    for (const std::string& line : TakeUnread()) ADD_FAILURE() << line;
    engine_->Finalize();
    engine_ = nullptr;
    game_ = nullptr;
  }
}

TEST_F(UnreadAttributesTest, MisspeltAttributeNamesFileWidgetAndAttribute) {
  ASSERT_NO_FATAL_FAILURE(Start(MisspeltCopy()));
  const std::vector<std::string> unread = TakeUnread();
  ASSERT_EQ(unread.size(), 1u) << ::testing::PrintToString(unread);
  EXPECT_EQ(unread[0], std::string(kMisspeltPlace) + ": no loader reads it");
}

// The program under VELLICHORD_DEBUG=1 tells it on stderr as it loads, with nothing else
// listening.
TEST_F(UnreadAttributesTest, DebugReportNamesItAtLoad) {
  const std::string resources = MisspeltCopy();
  ::setenv("VELLICHORD_DEBUG", "1", 1);
  host_.ResourcesDir = resources + "/";
  SetDefaultLanguageFileName(DefaultLanguageFile);
  engine_ = CreateEngine(host_, video_, audio_);
  ::unsetenv("VELLICHORD_DEBUG");
  ASSERT_NE(engine_->Errors().Err, nullptr);
  std::ostringstream err;
  engine_->Errors().Err = &err;
  ASSERT_TRUE(engine_->Initialize(GameDescriptionFile)) << engine_->StartError();
  EXPECT_NE(err.str().find(std::string("vellichord: ") + kMisspeltPlace), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace vc::datatest
