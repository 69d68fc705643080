// The road a player takes through the shell on the shipped data, headless: the splash waits for
// its button once loading is done, the main menu plays its music, "Quit" asks, "Keep playing"
// returns, closing the window asks the same question, and the exit button ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/UserProfile.h"
#include "screens/GameScreens.h"
#include "tests/screens/DataSetFixture.h"

namespace vc::datatest {
namespace {

class ShellRoadTest : public DataSetFixture {
 public:
  void Close() {
    TInputEvent e;
    e.Kind = TInputKind::WindowClose;
    video_.Push(e);
    Tick();
  }
  // Calls of the sound output that begin with prefix, since the last look.
  int Heard(const std::string& prefix) {
    int n = int(std::count_if(audio_.Calls.begin() + long(heard_), audio_.Calls.end(),
                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    return n;
  }
  // A returning player with the intro switched off: the main menu opens alone.
  void StartKnownPlayer(const std::string& resources) {
    SetGlobalOption("show_intro", "no");
    ASSERT_NO_FATAL_FAILURE(Start(resources));
    Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
    ASSERT_TRUE(profiles && profiles->AddProfile("Ann"));
    profiles->SelectProfile("Ann");
  }
  void Forget() { heard_ = audio_.Calls.size(); }
  // Distinct colours of the last presented frame.
  size_t Colours() const {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < video_.Frame.size(); i += 4)
      seen.insert(uint32_t(video_.Frame[i + 1]) << 16 | uint32_t(video_.Frame[i + 2]) << 8 |
                  video_.Frame[i + 3]);
    return seen.size();
  }

  size_t heard_ = 0;
};

TEST_F(ShellRoadTest, SplashMainMenuQuitQuestionAndExit) {
  ASSERT_NO_FATAL_FAILURE(StartKnownPlayer(PackedResources()));
  EXPECT_EQ(video_.Caption, "Vellichord");
  EXPECT_EQ(video_.Width, 800);
  EXPECT_EQ(video_.Height, 600);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash"}));
  auto* screen = dynamic_cast<TVellichordSplashGameScreen*>(
      game_->GameScreens->FindGameScreen(Variant("GS_Splash")).get());
  ASSERT_TRUE(screen);
  Ref<IWidget> wait = screen->FindWidget("button_continue");
  ASSERT_TRUE(wait);
  EXPECT_FALSE(wait->GetVisible()) << "no way on while the closed doors load";
  Tick();  // loads the rest; the splash waits for its button
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash"}));
  EXPECT_EQ(Heard("LoadMusic"), 5);  // the menu, three level pieces and the map jingle
  // The doors open in 11 frames over 2000 ms while the fountain fades in; "Continue" waits for
  // them.
  EXPECT_FALSE(wait->GetVisible());
  std::vector<int> frames{screen->DoorFrame};
  for (int t = 0; t < 1900; t += 100) {
    Tick(100);
    if (frames.back() != screen->DoorFrame) frames.push_back(screen->DoorFrame);
    EXPECT_TRUE(screen->FindWidget("image_door" + std::to_string(screen->DoorFrame))->GetVisible());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_FALSE(wait->GetVisible()) << "not before 2000 ms";
  Tick(100);
  EXPECT_TRUE(wait->GetVisible());
  EXPECT_EQ(screen->FindWidget("image_fountan")->GetTransparentLevel(), 255);
  ASSERT_EQ(video_.FrameWidth, 800);
  EXPECT_GT(Colours(), 1000u) << "the splash looks blank";
  const std::vector<uint8_t> splash = video_.Frame;

  Forget();
  Click(Centre("GS_Splash", "button_continue"));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_MainMenu"}));
  EXPECT_EQ(Heard("PlaySample"), 2);  // pressed, then released over it
  EXPECT_EQ(Heard("PlayMusic"), 1);
  Tick();
  EXPECT_GT(Colours(), 1000u);
  const std::vector<uint8_t> menu = video_.Frame;
  EXPECT_NE(menu, splash);

  Click(Centre("GS_MainMenu", "button_exit"));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_MainMenu", "GS_Quit"}));
  Tick();
  const std::vector<uint8_t> question = video_.Frame;
  EXPECT_NE(question, menu);
  EXPECT_NE(question, splash);
  Click(Centre("GS_Quit", "button_cancel"));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_MainMenu"}));
  Click(Centre("GS_MainMenu", "button_exit"));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_MainMenu", "GS_Quit"}));

  // The main loop itself ends on the exit button; two window closes far later would end it
  // too, so a loop that ends before them ended by the button.
  const TPoint exit = Centre("GS_Quit", "button_exit");
  const uint32_t fallback = host_.Now + 5000;
  TInputEvent close;
  close.Kind = TInputKind::WindowClose;
  for (TInputKind kind : {TInputKind::MouseMove, TInputKind::MouseDown, TInputKind::MouseUp})
    video_.Script(host_.Now + 50, MouseEvent(kind, exit));
  video_.Script(fallback, close);
  video_.Script(fallback + 10, close);
  engine_->Run();
  EXPECT_LT(host_.Now, fallback) << "the exit button did not end the program";
}

TEST_F(ShellRoadTest, ClosingTheWindowAsksFirstAndEndsWhenAskedAgain) {
  ASSERT_NO_FATAL_FAILURE(StartKnownPlayer(LooseResources()));
  for (int t = 0; t < 2200; t += 100) Tick(100);  // loaded, the doors open
  Click(Centre("GS_Splash", "button_continue"));
  ASSERT_EQ(Stack(), (std::vector<std::string>{"GS_MainMenu"}));
  Close();
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_MainMenu", "GS_Quit"}));
  Click(Centre("GS_Quit", "button_cancel"));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_MainMenu"}));
  Close();
  const int presents = video_.Presents;
  Close();  // the question is up: the player insists
  Tick();
  EXPECT_EQ(video_.Presents, presents) << "frames still run after the second close";
}

}  // namespace
}  // namespace vc::datatest
