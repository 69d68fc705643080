/*
 * Tests the splash and quit screens inside a whole game built from XML. `Game` assembles a game
 * with splash, main, quit and an extra screen. Each test starts it with the fixture's `Start` and
 * moves time on with `Update`. `Report` hands a control's report to a screen as its window would,
 * and the outcome is read from the shown stack (`Stack`) and from the fixture's logged lines
 * (`Take`).
 */
#include "widgets/DialogScreens.h"

#include <gtest/gtest.h>

#include "tests/widgets/GameFixtures.h"

namespace vc::gametest {
namespace {

// A screen of the given type whose window holds probe widgets of the given names.
std::string Dialog(const std::string& name, const std::string& type, const std::string& attrs,
                   const std::vector<std::string>& widgets, int left = 0, int top = 0) {
  // `attrs` goes in unquoted, so it must be whole attribute text such as
  // `wait_button_name="wait"`; an empty string adds only a space.
  std::string xml = "<gamescreen name=\"" + name + "\" type=\"" + type + "\" " + attrs +
                    "><window name=\"w\" type=\"Window\" left=\"" + std::to_string(left) +
                    "\" top=\"" + std::to_string(top) + "\" width=\"200\" height=\"100\"><widgets>";
  for (const std::string& w : widgets)
    xml += "<widget name=\"" + w + "\" type=\"game_probe_widget\" visible=\"yes\"/>";
  return xml + "</widgets></window></gamescreen>";
}

// The game names GS_Splash as its splash, GS_Quit as its close question and GS_Main as its main
// screen. GS_Above is a small extra screen for covering the quit dialog.
std::string Game(const std::string& splashAttrs, const std::vector<std::string>& splashWidgets) {
  return "<game name=\"vc\" type=\"Game\" splashgs=\"GS_Splash\" closequerygs=\"GS_Quit\" "
         "maings=\"GS_Main\"><resourcefiles>"
         "<resourcefile name=\"rest\" filename=\"data/rest.xml\"/></resourcefiles><gamescreens>" +
         Dialog("GS_Splash", "GameScreenSplash", splashAttrs, splashWidgets) +
         ScreenXml("GS_Main", 0, 0, 640, 480) +
         Dialog("GS_Quit", "GameScreenQuit", "", {"button_exit", "button_cancel", "title"}, 220,
                190) +
         ScreenXml("GS_Above", 0, 0, 50, 50) + "</gamescreens></game>";
}

class DialogScreensTest : public GameFixture {
 public:
  // Screens are looked up by name through the game's own collection, so only screens declared in
  // `Game` are found.
  IGameScreenSlave* Find(const std::string& screen) {
    return game_->GameScreens->FindGameScreen(Variant(screen)).get();
  }
  // The report a control of that screen's window sends.
  void Report(const std::string& screen, const std::string& widget, int32_t code = ecButtonClick) {
    // An ASSERT inside this helper returns only from `Report`, not from the calling test, so a
    // failed lookup shows as a failure and the test goes on.
    auto* target = dynamic_cast<TGameScreen*>(Find(screen));
    ASSERT_TRUE(target);
    Ref<IWidget> sender = target->FindWidget(widget);
    ASSERT_TRUE(sender) << widget;
    target->HandleEvent(sender.get(), code, 0);
  }
};

// The game is started and finalized once per attribute string, so each pass begins with a fresh
// stack.
TEST_F(DialogScreensTest, SplashLeavesAtOnceWithoutAWaitButton) {
  // No name, or a name the window lacks: the main screen follows the loading directly.
  for (const std::string& attrs : {std::string(), std::string("wait_button_name=\"absent\"")}) {
    ASSERT_TRUE(Start(Game(attrs, {"logo"})));
    EXPECT_EQ(Stack(), (Lines{"GS_Splash"}));
    // One update is enough to load the resources, and without a usable wait button the splash
    // gives way to GS_Main in that same update.
    game_->Update(10);
    EXPECT_EQ(Stack(), (Lines{"GS_Main"})) << attrs;
    game_->Finalize();
  }
}

TEST_F(DialogScreensTest, SplashWithAWaitButtonLeavesOnlyWhenItReportsAfterLoading) {
  ASSERT_TRUE(Start(Game("wait_button_name=\"wait\"", {"logo", "wait"})));
  auto* splash = dynamic_cast<TGameScreenSplash*>(Find("GS_Splash"));
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->WaitButtonName, "wait");
  // Before the resources are in, the button leads nowhere: the main screen would lack them.
  Report("GS_Splash", "wait");
  EXPECT_EQ(Stack(), (Lines{"GS_Splash"}));
  game_->Update(10);
  EXPECT_EQ(Stack(), (Lines{"GS_Splash"}));
  EXPECT_TRUE(splash->LoadComplete);
  Report("GS_Splash", "logo");  // another widget does not leave
  EXPECT_EQ(Stack(), (Lines{"GS_Splash"}));
  // The splash checks only which widget sent the report: code 7 is not `ecButtonClick`, yet it
  // still leaves.
  Report("GS_Splash", "wait", 7);  // whatever the code
  EXPECT_EQ(Stack(), (Lines{"GS_Main"}));
}

TEST_F(DialogScreensTest, SplashKeepsItsWaitButtonNameInItsXml) {
  Ref<TGameScreenSplash> splash = Create<TGameScreenSplash>();
  Ref<IHierStorage> in = LoadStorageFromString("<gamescreen wait_button_name=\"go\"/>");
  splash->LoadFromStorage(in.get());
  Ref<IHierStorage> out = LoadStorageFromString("<gamescreen/>");
  splash->SaveToStorage(out.get());
  EXPECT_EQ(ReadText(out.get(), "wait_button_name"), "go");
}

TEST_F(DialogScreensTest, QuitEndsOnExitAndClosesOnCancel) {
  ASSERT_TRUE(Start(Game("", {})));
  game_->Update(10);
  ASSERT_TRUE(game_->ShowGameScreen("GS_Quit", nullptr));
  // Lines logged while starting and showing are discarded, so the later `Take` calls see only what
  // the reports cause.
  Take();
  // Only clicks of the two buttons count.
  Report("GS_Quit", "button_exit", 2);
  Report("GS_Quit", "title");
  EXPECT_EQ(Take("Terminate"), Lines{});
  Report("GS_Quit", "button_cancel");
  EXPECT_EQ(Stack(), (Lines{"GS_Main"}));
  EXPECT_EQ(Take("GS_Main: Closed"), (Lines{"GS_Main: Closed GS_Quit"}));

  ASSERT_TRUE(game_->ShowGameScreen("GS_Quit", nullptr));
  Report("GS_Quit", "button_exit");
  EXPECT_EQ(Take("Terminate"), (Lines{"Terminate"}));
  // Exit asks the game to terminate but closes no screen, so the quit dialog stays on the stack.
  EXPECT_EQ(Stack(), (Lines{"GS_Main", "GS_Quit"}));
}

TEST_F(DialogScreensTest, QuitEndsWhenAScreenAboveItCloses) {
  ASSERT_TRUE(Start(Game("", {})));
  game_->Update(10);
  ASSERT_TRUE(game_->ShowGameScreen("GS_Quit", nullptr));
  ASSERT_TRUE(game_->ShowGameScreen("GS_Above", nullptr));
  Take();
  ASSERT_TRUE(game_->CloseGameScreen(Find("GS_Above"), nullptr));
  EXPECT_EQ(Take("Terminate"), (Lines{"Terminate"}));
}

TEST_F(DialogScreensTest, ClosingTheWindowAsksTheQuitQuestion) {
  ASSERT_TRUE(Start(Game("", {})));
  game_->Update(10);
  // The first close request shows GS_Quit and refuses to close; a second request while it shows is
  // granted.
  EXPECT_FALSE(game_->CloseQuery());
  EXPECT_EQ(Stack(), (Lines{"GS_Main", "GS_Quit"}));
  // Asked again while the question shows: the player insists.
  EXPECT_TRUE(game_->CloseQuery());
}

}  // namespace
}  // namespace vc::gametest
