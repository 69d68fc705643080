// The board on the built data set: levels started on the real in-game window (scene, web, balls,
// word, clock, progress, preview, location pictures), frames of whole levels written as PNG into
// the build folder, and the live objects over many level starts.
//
// The level manager here only sets the board up and, when asked, shows the balls as the level's
// opening would; the turn rules are tested elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/GameBoardControl.h"
#include "controls/TextWidget.h"
#include "engine/ImageDecoders.h"
#include "engine/UserProfile.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Utf8.h"
#include "screens/LevelManager.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"
#include "widgets/GameScreen.h"

namespace vc::datatest {
namespace {

constexpr const char* kTestManager = "BoardLevelsTestManager";

class TTestLevelManager : public TAbstractLevelManager {
 public:
  void SetOwner(ILevelManagerOwner* owner) override {
    TAbstractLevelManager::SetOwner(owner);
    ++Made;
    if (owner) owner->SetupLevel();
  }
  // The balls come in hidden; the level's opening shows them.
  void Update(int32_t) override {
    if (!ShowBalls || !Owner || !Owner->GetHolesGroup()) return;
    Ref<IWidgetCollection> holes = Owner->GetHolesGroup();
    for (int i = 0; i < holes->GetCount(); ++i)
      if (Ref<IBallWidget> ball = Owner->GetBallOfHole(holes->WidgetAt(i))) ball->SetVisible(true);
  }
  static inline int Made = 0;
  static inline bool ShowBalls = false;
};

Ref<IWidget> Child(const Ref<IWidget>& parent, const std::string& name) {
  Ref<IWidgetCollection> children = parent ? parent->GetChildren() : nullptr;
  return children ? children->FindWidget(Variant(name)) : nullptr;
}

// FNV-1a over the pixels; equal pictures give equal sums.
uint64_t PixelSum(ISurface& s) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < s.GetHeight(); ++y) {
    const TRGBQuad* row = s.GetScanLine(y);
    for (int x = 0; x < s.GetWidth(); ++x) {
      h = (h ^ ARGBFromRGBQuad(row[x])) * 1099511628211ull;
    }
  }
  return h;
}

class BoardLevelsTest : public DataSetFixture {
 protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    RegisterClass<TTestLevelManager>(kTestManager);
    TTestLevelManager::Made = 0;
    TTestLevelManager::ShowBalls = false;
  }
  void TearDown() override {
    board_ = nullptr;
    screen_ = nullptr;
    DataSetFixture::TearDown();
  }

  // The game up to the in-game screen, with a player and the test's level manager on the board.
  void Open() {
    ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
    Tick();
    ASSERT_NO_FATAL_FAILURE(AddPlayer());
    ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
    Tick();
    screen_ =
        dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant("GS_Game")).get());
    ASSERT_TRUE(screen_);
    board_ = Ref<TGameBoardControl>(
        dynamic_cast<TGameBoardControl*>(screen_->FindWidget("gameboard").get()));
    ASSERT_TRUE(board_) << "no GameBoardControl \"gameboard\" in GS_Game";
    board_->SetLevelManagerClass(kTestManager);
  }
  Ref<IParamCollection> Saved() {
    return game_->GetUserProfiles()->GetCurrentProfile()->GetParams();
  }
  // A saved "Level" wins over the asked one, as when the player goes on.
  void StartLevel(int level, const std::string& mode = "quest") {
    Saved()->SetValue("Level", Variant(level));
    board_->StartGame(level, mode, 0);
  }
  Ref<IWidget> Window(const std::string& name) { return screen_->FindWidget(name); }
  Ref<IWidget> Background(const std::string& name) {
    return Child(Window("backgroundgroup"), name);
  }
  Ref<IWidget> Declared(const std::string& name) {
    return Child(Background("web_declaration"), name);
  }
  int Ring(const std::string& hole) { return hole[4] - '0'; }
  // The board's children (its scenarios and fading copies) of a name.
  bool HasBoardChild(const std::string& name) {
    return bool(board_->GetChildren()->FindWidget(Variant(name)));
  }
  Ref<ISurface> CachedParts() {
    Ref<IWidget> cached = Child(Background("mainbackground"), "level_parts");
    return cached ? QueryInterface<ISurface>(cached->GetProperty("surface").AsInterface())
                  : nullptr;
  }
  // Time passes on the screen without drawing a frame.
  void Settle(int ms = 6000) {
    for (int t = 0; t < ms; t += 100) screen_->Update(100);
  }
  Ref<ISurface> Frame() {
    Ref<ISurface> s = engine_->CreateSurface();
    s->SetSize(800, 600);
    s->SetUseAlphaChannel(false);
    screen_->Draw(s.get());
    return s;
  }

  TGameScreen* screen_ = nullptr;
  Ref<TGameBoardControl> board_;
};

TEST_F(BoardLevelsTest, LevelStartsDressTheSceneWebAndWord) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::map<int, uint64_t> cache;
  for (int n : {1, 5, 6, 7, 16, 60}) {
    SCOPED_TRACE("level " + std::to_string(n));
    const int made = TTestLevelManager::Made;
    StartLevel(n);
    ASSERT_EQ(board_->GetLevel(), n);
    EXPECT_EQ(TTestLevelManager::Made, made + 1) << "one manager per level start";
    Ref<IVCLevel> level = board_->GetCurrentLevel();
    ASSERT_TRUE(level);
    const TWeb& web = board_->GetWeb();
    EXPECT_EQ(web.Levels, level->GetWebLevels());

    // Level parts: the stage's earlier parts are in the cache, only the level's own is shown.
    Ref<IWidget> parts = Child(Background("mainbackground"), "level_parts_declaration");
    ASSERT_TRUE(parts);
    EXPECT_FALSE(parts->GetVisible());
    for (int i = 1; i <= 60; ++i) {
      Ref<IWidget> part = Child(parts, "level" + std::to_string(i));
      ASSERT_TRUE(part) << i;
      EXPECT_EQ(part->GetVisible(), i == n) << "part " << i;
    }
    Ref<ISurface> cached = CachedParts();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->GetWidth(), 800);
    cache[n] = PixelSum(*cached);

    // The web: hidden outer ring links on the open levels, broken holes and links hidden
    // with their fading copies.
    const bool open = n == 6 || n == 16;
    for (int i = 0; i < board_->GetLinks().Count(); ++i) {
      Ref<ILink> link = board_->GetLinks().GetItem(i);
      const std::string a = link->GetHole1Name(), b = link->GetHole2Name();
      Ref<IWidget> picture = Declared(a + b);
      ASSERT_TRUE(picture) << a << b;
      const bool outer = Ring(a) == web.Levels && Ring(b) == web.Levels;
      const bool broken = level->IsLinkBroken(a, b);
      EXPECT_EQ(picture->GetVisible(), !(open && outer) && !broken) << a << b;
      if (broken && Ring(a) <= web.Levels && Ring(b) <= web.Levels && !(open && outer)) {
        EXPECT_TRUE(HasBoardChild("hided_widget)" + a + b)) << a << b;
      }
    }
    Ref<IWidgetCollection> holes = board_->GetHolesGroup();
    ASSERT_TRUE(holes);
    int inPlay = 0, letters = 0;
    for (int i = 0; i < holes->GetCount(); ++i) {
      IWidget* hole = holes->WidgetAt(i);
      const std::string name = hole->GetName();
      const bool broken = level->IsHoleBroken(name);
      Ref<IWidget> picture = Declared(name);
      ASSERT_TRUE(picture) << name;
      EXPECT_EQ(picture->GetVisible(), !broken) << name;
      if (broken && Ring(name) <= web.Levels) {
        EXPECT_TRUE(HasBoardChild("hided_widget)" + name)) << name;
      }
      const bool playing = Ring(name) >= 1 && Ring(name) <= web.Levels && !broken;
      Ref<IBallWidget> ball = board_->GetBallOfHole(hole);
      EXPECT_EQ(bool(ball), playing) << name;
      inPlay += playing;
      if (ball && ball->GetBonus() && ball->GetBonus()->GetBonusTypeId() == bkLetter) ++letters;
    }
    EXPECT_GE(inPlay, 30) << "the level plays on most of the web";

    // The word: each letter covered, one letter ball per letter; uncovering shows one face.
    const std::u16string word = level->GetWord();
    EXPECT_EQ(letters, int(word.size())) << "one ball per letter";
    Ref<IWidget> group = Window("letters_group");
    ASSERT_TRUE(group && group->GetVisible());
    for (size_t i = 1; i <= word.size(); ++i) {
      Ref<IWidget> face = Child(group, std::to_string(i));
      Ref<IWidget> cover = Child(group, "uncover_" + std::to_string(i));
      ASSERT_TRUE(face && cover) << i;
      EXPECT_FALSE(face->GetVisible()) << i;
      EXPECT_TRUE(cover->GetVisible()) << i;
    }
    board_->UncoverLetter(2);
    for (size_t i = 1; i <= word.size(); ++i) {
      EXPECT_EQ(Child(group, std::to_string(i))->GetVisible(), i == 2) << i;
      EXPECT_EQ(Child(group, "uncover_" + std::to_string(i))->GetVisible(), i != 2) << i;
    }

    // The clock: the level's time, with the first fitting and penalty.
    const int limit = board_->GetLevelTimeLimit();
    EXPECT_EQ(limit, level->GetTime() > 0 ? level->GetTime() * 1100 : 0);
    Ref<IWidget> clock = Child(Ref<IWidget>(board_), "text_timeleft");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->GetProperty("text").AsWideString(),
              limit > 0 ? TGameBoardControl::ClockText(limit) : u"-:--");
  }
  // The first level of a stage has only the background; a later one adds the earlier parts.
  EXPECT_NE(cache[5], cache[1]);
  EXPECT_NE(cache[7], cache[6]);
  EXPECT_EQ(TGameBoardControl::ClockText(324500), u"5:24");
}

TEST_F(BoardLevelsTest, LevelOneRunsAgainstAGenerousClockExceptInRelaxMode) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Its tip about the clock shows only on a timed level 1; the clock's text fits its plate
  // whole, also after the losses that lengthen the clock.
  for (int losses = 0; losses < 3; ++losses) {
    StartLevel(1);
    EXPECT_GE(board_->GetLevelTimeLimit(), 5 * 60 * 1000);
    auto* clock = dynamic_cast<TTextWidget*>(Child(Ref<IWidget>(board_), "text_timeleft").get());
    ASSERT_TRUE(clock);
    const std::u16string shown = clock->GetProperty("text").AsWideString();
    for (size_t i = 1; i <= shown.size(); ++i) {
      TRect glyph;
      EXPECT_TRUE(clock->GetSymbolPosition(int32_t(i), glyph))
          << Utf8EncodeStr(shown) << " after " << losses << " losses";
    }
    if (losses < 2) board_->SetLevelResult(false);
  }
  Saved()->SetValue("PlayMode", Variant("relax"));
  StartLevel(1);
  EXPECT_EQ(board_->GetLevelTimeLimit(), 0);
}

TEST_F(BoardLevelsTest, FreshBoardsHoldNoChain) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (int n : {1, 6, 16, 60}) {
    for (uint32_t seed = 1; seed <= 25; ++seed) {
      engine_->GetRandom().Seed(seed * 7919u + uint32_t(n));
      StartLevel(n);
      TMatrix m;
      board_->GetMatrix(m);
      EXPECT_FALSE(board_->HasAnyChain(m)) << "level " << n << " seed " << seed;
    }
  }
}

TEST_F(BoardLevelsTest, LeavingAWonLevelActsOnceAndSavesProgress) {
  ASSERT_NO_FATAL_FAILURE(Open());
  StartLevel(5);
  board_->SetLevelResult(true);
  board_->SetFastComplete(true);
  for (int i = 0; i < 5; ++i) Tick();
  board_->LeaveLevel(true);
  EXPECT_EQ(board_->GetLevel(), 6) << "the level end acts once";
  EXPECT_EQ(Saved()->GetParam(Variant("Level"))->GetValue().AsInt(), 6);

  // The saved profile, read back from the user folder.
  Ref<TUserProfileCollection> stored = Create<TUserProfileCollection>();
  stored->LoadProfiles(*engine_);
  Ref<IUserProfile> tester = stored->FindProfile(Variant("Tester"));
  ASSERT_TRUE(tester);
  EXPECT_EQ(tester->GetParams()->GetParam(Variant("Level"))->GetValue().AsInt(), 6);
  EXPECT_EQ(tester->GetParams()->GetParam(Variant("LevelMax"))->GetValue().AsInt(), 6);
}

TEST_F(BoardLevelsTest, PreviewIsWrittenOncePerLevel) {
  ASSERT_NO_FATAL_FAILURE(Open());
  StartLevel(7);
  const std::string file = board_->PreviewFileName(7);
  ASSERT_EQ(file.rfind(user_, 0), 0u) << file << " is outside the test's user folder";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 1000u);
  { std::ofstream(file, std::ios::trunc) << "kept"; }
  StartLevel(7);
  std::ifstream in(file);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "kept") << "a second start does not write it again";
}

TEST_F(BoardLevelsTest, EachLevelHoldsOnlyItsLocation) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::map<int, std::set<uint64_t>> byStage;
  long afterFirstPass = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 1; n <= 60; ++n) {
      engine_->GetRandom().Seed(uint32_t(n));
      StartLevel(n);
      Settle();
      Ref<IImageResource> picture =
          QueryInterface<IImageResource>(engine_->GetResource("img_level_background"));
      ASSERT_TRUE(picture && picture->GetSurface()) << n;
      byStage[(n - 1) / 5].insert(PixelSum(*picture->GetSurface()));
    }
    if (pass == 0) afterFirstPass = LiveObjectCount();
  }
  EXPECT_EQ(LiveObjectCount(), afterFirstPass) << "a second round over the levels keeps more";
  std::set<uint64_t> all;
  for (const auto& [stage, sums] : byStage) {
    EXPECT_EQ(sums.size(), 1u) << "stage " << stage << " has one location";
    all.insert(sums.begin(), sums.end());
  }
  EXPECT_EQ(all.size(), 12u) << "each stage has its own location";
}

TEST_F(BoardLevelsTest, HundredLevelStartsKeepNoObjects) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto startAndSettle = [&](int n) {
    engine_->GetRandom().Seed(4242u);
    StartLevel(n);
    Settle();
  };
  startAndSettle(1);
  const long first = LiveObjectCount();
  for (int i = 0; i < 100; ++i) {
    engine_->GetRandom().Seed(uint32_t(i));
    StartLevel(i % 60 + 1);
    if (i % 10 == 0) screen_->Update(100);
  }
  startAndSettle(1);
  EXPECT_EQ(LiveObjectCount(), first);
}

// The whole window after a level's start has settled, for a person to look at.
TEST_F(BoardLevelsTest, FramesOfLevelsAreWritten) {
  TTestLevelManager::ShowBalls = true;
  ASSERT_NO_FATAL_FAILURE(Open());
  const fs::path folder = fs::path(VC_BINARY_DIR) / "preview";
  fs::create_directories(folder);
  std::set<uint64_t> sums;
  for (int n : {1, 16, 60}) {
    engine_->GetRandom().Seed(uint32_t(n));
    StartLevel(n);
    Settle();
    Ref<ISurface> frame = Frame();
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.png", n);
    EXPECT_TRUE(test::WriteRgbPng(*frame, (folder / name).string())) << name;
    sums.insert(PixelSum(*frame));
    // A ball's place shows a ball, not the empty web.
    Ref<IWidget> hole = board_->GetHole(1, 0);
    ASSERT_TRUE(hole);
    const int x = int(board_->GetLeft() + hole->GetLeft() + hole->GetWidth() / 2);
    const int y = int(board_->GetTop() + hole->GetTop() + hole->GetHeight() / 2);
    EXPECT_NE(ARGBFromRGBQuad(frame->GetPixel(x, y)) & 0xFFFFFF, 0u) << n;
  }
  EXPECT_EQ(sums.size(), 3u);
}

}  // namespace
}  // namespace vc::datatest
