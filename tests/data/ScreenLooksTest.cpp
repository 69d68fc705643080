// Every screen of the shipped data set drawn headless, as a player would meet it, and written as
// PNG into the build folder (preview/screens/) to be judged side by side; and the checks that
// keep what was mended there from coming back: the level-end panels show at their mid-time, the
// lower left of the in-game screen keeps its texts on their plate, apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardRules.h"
#include "board/BonusTypes.h"
#include "board/GameBoardControl.h"
#include "controls/ButtonControl.h"
#include "controls/ParticleSystems.h"
#include "controls/ResourceWidgets.h"
#include "controls/TextWidget.h"
#include "engine/EngineSurface.h"
#include "engine/ImageDecoders.h"
#include "engine/UserProfile.h"
#include "foundation/GeneralClasses.h"
#include "scenarios/BonusScenarios.h"
#include "scenarios/GameScenario.h"
#include "screens/GameScreenGame.h"
#include "screens/GameScreens.h"
#include "screens/LevelManager.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"
#include "tests/support/ScreenPlace.h"
#include "widgets/GameCursors.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetContainers.h"

namespace vc::datatest {
namespace {

// A, R, G, B bytes as a 800x600 frame; `Differ` counts pixels that differ inside a rectangle.
struct TFrame {
  std::vector<uint8_t> argb;
  int w = 0, h = 0;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &argb[(size_t(y) * w + x) * 4];
    return uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
};

int Differ(const TFrame& a, const TFrame& b, const TRect& r) {
  int n = 0;
  for (int y = std::max(0, r.Top); y < std::min(a.h, r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x < std::min(a.w, r.Right); ++x)
      n += a.At(x, y) != b.At(x, y);
  return n;
}

class ScreenLooksTest : public DataSetFixture {
 protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    folder_ = fs::path(VC_BINARY_DIR) / "preview" / "screens";
    fs::create_directories(folder_);
  }
  void TearDown() override {
    board_ = nullptr;
    DataSetFixture::TearDown();
  }

  // A returning player without the intro: the splash, then the main menu.
  void Open() {
    SetGlobalOption("show_intro", "no");
    ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
    ASSERT_NO_FATAL_FAILURE(AddPlayer());
    game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue("PlayMode",
                                                                         Variant("quest"));
    Tick();
  }
  TFrame Shot() {
    Tick(1);
    return TFrame{video_.Frame, video_.FrameWidth, video_.FrameHeight};
  }
  TFrame Keep(const std::string& name) {
    TFrame f = Shot();
    EXPECT_TRUE(test::WriteArgbFramePng(f.argb, f.w, f.h, (folder_ / (name + ".png")).string()))
        << name;
    return f;
  }
  // The in-game screen on a level of the quest, its opening played out.
  void PlayLevel(int level, int settle = 7000) {
    Ref<IParamCollection> saved = game_->GetUserProfiles()->GetCurrentProfile()->GetParams();
    saved->SetValue("Level", Variant(level));
    if (!board_) {
      ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
      Tick();
      board_ = Ref<TGameBoardControl>(
          dynamic_cast<TGameBoardControl*>(Screen("GS_Game")->FindWidget("gameboard").get()));
      ASSERT_TRUE(board_);
    }
    board_->StartGame(level, "quest", 0);
    Run(settle);
  }
  // A widget's rectangle in window pixels.
  TRect OnWindow(TGameScreen* screen, IWidget* w) {
    const TRect window = screen->GetWindow()->GetRect(), b = w->GetBoundsRect();
    return {window.Left + b.Left, window.Top + b.Top, window.Left + b.Right, window.Top + b.Bottom};
  }

  // A child of the board, which places its children within itself, in window pixels.
  TRect OnBoard(const std::string& name) {
    Ref<IWidget> w = board_->GetChildren()->FindWidget(Variant(name));
    EXPECT_TRUE(w) << name;
    if (!w) return {};
    const TRect b = OnWindow(Screen("GS_Game"), board_.get()), r = w->GetBoundsRect();
    return {b.Left + r.Left, b.Top + r.Top, b.Left + r.Right, b.Top + r.Bottom};
  }

  // What the tip panel draws (plate, text and button, not its clear margin), in window pixels.
  // What the shown tip draws, each of its visible parts, in window pixels.
  std::vector<TRect> TipParts() {
    TGameScreen* screen = Screen("GS_Game");
    Ref<IWidget> hint = screen->FindWidget("hint");
    std::vector<TRect> parts;
    if (!hint) return parts;
    const TRect panel = OnWindow(screen, hint.get());
    Ref<IWidgetCollection> children = hint->GetChildren();
    for (int i = 0; children && i < children->GetCount(); ++i) {
      IWidget* w = children->WidgetAt(i);
      if (!w || !w->GetVisible()) continue;
      const TRect r = w->GetBoundsRect();
      parts.push_back(
          {panel.Left + r.Left, panel.Top + r.Top, panel.Left + r.Right, panel.Top + r.Bottom});
    }
    return parts;
  }
  TRect DrawnTip() {
    TRect out{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const TRect& r : TipParts()) {
      out.Left = std::min(out.Left, r.Left);
      out.Top = std::min(out.Top, r.Top);
      out.Right = std::max(out.Right, r.Right);
      out.Bottom = std::max(out.Bottom, r.Bottom);
    }
    return out;
  }
  // The square of a hole's ball at rest, in window pixels.
  TRect BallOf(IWidget* hole) {
    Ref<IBallWidget> ball = board_->GetBallOfHole(hole);
    const int w = ball ? ball->GetWidth() : hole->GetWidth();
    const int h = ball ? ball->GetHeight() : hole->GetHeight();
    const TRect b = OnWindow(Screen("GS_Game"), board_.get());
    const int left = b.Left + RoundToInt32(hole->GetLeft()),
              top = b.Top + RoundToInt32(hole->GetTop());
    return {left, top, left + w, top + h};
  }
  // The board point a tip placed at the ball is given: the middle of the ball at rest.
  std::pair<double, double> MiddleOf(IWidget* hole) {
    const TRect r = BallOf(hole), b = OnWindow(Screen("GS_Game"), board_.get());
    return {(r.Left + r.Right) / 2.0 - b.Left, (r.Top + r.Bottom) / 2.0 - b.Top};
  }
  // Level 1 open as the data set deals it, with a ball in hole30: that ball's middle, where the
  // tests of a tip's reports point tip 2.
  void OpenAtHole30(std::pair<double, double>& middle) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(PlayLevel(1, 0));
    Ref<IWidget> hole = board_->GetHolesGroup()->Find("hole30");
    ASSERT_TRUE(hole && board_->GetBallOfHole(hole.get()));
    middle = MiddleOf(hole.get());
  }
  // A ball's round in window pixels: its middle and radius.
  struct TRound {
    double X = 0, Y = 0, Radius = 0;
  };
  TRound RoundOf(IWidget* hole) {
    const TRect ball = BallOf(hole);
    return {(ball.Left + ball.Right) / 2.0, (ball.Top + ball.Bottom) / 2.0,
            std::min(ball.Right - ball.Left, ball.Bottom - ball.Top) / 2.0};
  }
  // What the measures of the tips came to, over all the tips a test checked.
  struct TTipSpan {
    double Low = 1e9, High = -1e9;
    void Add(double v) { Low = std::min(Low, v), High = std::max(High, v); }
  };
  TTipSpan plateReach_, markClear_, markDepth_;

  // The shown tip, in the window, marks the named balls and no other, each of its two parts
  // judged by itself. The plate (with its text and button, by their rectangles) covers none of
  // the named balls and stands within kReach pixels of the nearest one's round. The mark (by its
  // picture's drawn pixels) comes within kReach of every named ball's round and rings its middle,
  // keeps off the middle's core, and has no pixel on the round of any other ball on the board,
  // nor rings another ball's middle.
  void ExpectTipMarks(const std::vector<IWidget*>& holes) {
    constexpr double kReach = 24;
    const TRect tip = DrawnTip();
    EXPECT_GE(tip.Left, 0);
    EXPECT_GE(tip.Top, 0);
    EXPECT_LE(tip.Right, 800);
    EXPECT_LE(tip.Bottom, 600);
    TGameScreen* screen = Screen("GS_Game");
    Ref<IWidget> hint = screen->FindWidget("hint");
    ASSERT_TRUE(hint);
    const TRect panel = OnWindow(screen, hint.get());
    auto* mark =
        dynamic_cast<TImageWidget*>(hint->GetChildren()->FindWidget(Variant("tip_mark")).get());
    ASSERT_TRUE(mark && mark->GetVisible()) << "a placed tip marks its balls";
    Ref<IImageResource> image = mark->FindImage();
    Ref<ISurface> picture = image ? image->GetSurface() : nullptr;
    ASSERT_TRUE(picture);
    const std::string markName = mark->GetProperty("resourcename").AsString();

    // The plate.
    double plateNearest = 1e9;
    for (IWidget* hole : holes) {
      const TRound ball = RoundOf(hole);
      Ref<IWidgetCollection> children = hint->GetChildren();
      for (int i = 0; i < children->GetCount(); ++i) {
        IWidget* w = children->WidgetAt(i);
        if (!w || !w->GetVisible() || w == mark) continue;
        const TRect r = w->GetBoundsRect();
        const double dx =
            std::max({panel.Left + r.Left - ball.X, 0.0, ball.X - panel.Left - r.Right});
        const double dy =
            std::max({panel.Top + r.Top - ball.Y, 0.0, ball.Y - panel.Top - r.Bottom});
        const double d = std::hypot(dx, dy) - ball.Radius;
        EXPECT_GE(d, 0) << hole->GetName() << " lies under the tip's plate (" << w->GetName()
                        << ")";
        plateNearest = std::min(plateNearest, d);
      }
    }
    EXPECT_LE(plateNearest, kReach)
        << "the tip's plate stands " << plateNearest << " px from the nearest of its balls";
    plateReach_.Add(plateNearest);

    // The mark: its drawn pixels in the window, and which of them are drawn.
    const int markLeft = panel.Left + RoundToInt32(mark->GetLeft());
    const int markTop = panel.Top + RoundToInt32(mark->GetTop());
    const int w = std::min(mark->GetWidth(), picture->GetWidth());
    const int h = std::min(mark->GetHeight(), picture->GetHeight());
    std::vector<uint8_t> drawn(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) drawn[size_t(y) * w + x] = picture->GetPixel(x, y).A > 32;
    // The holes of the web near the picture, and so every ball there; an empty hole has the
    // round of a named ball.
    std::vector<std::pair<IWidget*, TRound>> near;
    Ref<IWidgetCollection> all = board_->GetHolesGroup();
    const TRound some = RoundOf(holes.front());
    const TRect someBall = BallOf(holes.front());
    for (int i = 0; i < all->GetCount(); ++i) {
      IWidget* hole = all->WidgetAt(i);
      TRound ball = RoundOf(hole);
      if (!board_->GetBallOfHole(hole))
        ball = {ball.X + some.X - someBall.Left, ball.Y + some.Y - someBall.Top, some.Radius};
      if (ball.X + ball.Radius >= markLeft && ball.X - ball.Radius <= markLeft + w &&
          ball.Y + ball.Radius >= markTop && ball.Y - ball.Radius <= markTop + h)
        near.emplace_back(hole, ball);
    }
    // Whether the middle of a ball lies inside the ring: no way leads from it out of the picture
    // but over the mark's pixels or under the places of other balls (where two balls touch, the
    // band slips under them; it does so at the web's every hole, which a level may leave empty),
    // each taken a few pixels wider than its round.
    auto ringed = [&](IWidget* which) {
      constexpr double kUnder = 4;
      const TRound self = RoundOf(which);
      std::vector<uint8_t> seen(drawn);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (const auto& [hole, ball] : near)
            if (hole != which && std::hypot(markLeft + x + 0.5 - ball.X,
                                            markTop + y + 0.5 - ball.Y) < ball.Radius + kUnder)
              seen[size_t(y) * w + x] = 1;
      const int sx = int(std::floor(self.X)) - markLeft, sy = int(std::floor(self.Y)) - markTop;
      if (sx < 0 || sy < 0 || sx >= w || sy >= h || seen[size_t(sy) * w + sx]) return false;
      std::vector<std::pair<int, int>> todo{{sx, sy}};
      seen[size_t(sy) * w + sx] = 1;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return false;
        for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
          if (!seen[size_t(ny) * w + nx]) {
            seen[size_t(ny) * w + nx] = 1;
            todo.emplace_back(nx, ny);
          }
      }
      return true;
    };
    // How near the drawn pixels come to a point, from its middle.
    auto nearestDrawn = [&](double px, double py) {
      double nearest = 1e9;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (drawn[size_t(y) * w + x])
            nearest =
                std::min(nearest, std::hypot(markLeft + x + 0.5 - px, markTop + y + 0.5 - py));
      return nearest;
    };
    for (IWidget* hole : holes) {
      const TRound ball = RoundOf(hole);
      const double nearest = nearestDrawn(ball.X, ball.Y);
      EXPECT_LE(nearest - ball.Radius, kReach)
          << hole->GetName() << ": the tip's mark " << markName << " stands "
          << nearest - ball.Radius << " px from its ball";
      EXPECT_GE(nearest, ball.Radius)
          << "the tip's mark " << markName << " lies on " << hole->GetName();
      EXPECT_TRUE(ringed(hole)) << "the tip's mark " << markName << " does not ring "
                                << hole->GetName();
      markDepth_.Add(nearest);
    }
    for (const auto& [hole, ball] : near) {
      if (!board_->GetBallOfHole(hole) ||
          std::find(holes.begin(), holes.end(), hole) != holes.end())
        continue;
      const double clear = nearestDrawn(ball.X, ball.Y) - ball.Radius;
      EXPECT_GE(clear, 0) << "the tip's mark " << markName << " crosses " << hole->GetName()
                          << ", a ball it does not name";
      EXPECT_FALSE(ringed(hole)) << "the tip's mark " << markName << " rings " << hole->GetName()
                                 << " too";
      markClear_.Add(clear);
    }
  }
  void PrintTipSpans() {
    std::printf("plate from the nearest named ball's round: %.1f..%.1f px\n", plateReach_.Low,
                plateReach_.High);
    std::printf("mark from each named ball's middle: %.1f..%.1f px\n", markDepth_.Low,
                markDepth_.High);
    std::printf("mark off the rounds of the balls it does not name: at least %.1f px\n",
                markClear_.Low);
  }

  fs::path folder_;
  Ref<TGameBoardControl> board_;
};

TEST_F(ScreenLooksTest, EveryScreenIsWritten) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The doors half open, then the splash waiting for its button.
  Run(1000, 100);
  Keep("splash_opening");
  Run(1200, 100);
  Keep("splash");
  game_->ShowGameScreen("GS_MainMenu", nullptr);
  Run(1500);
  Keep("main_menu");
  for (const char* name : {"GS_NewUser", "GS_UserProfiles", "GS_Options", "GS_ChoisePlayMode",
                           "GS_HighScores", "GS_Intro", "GS_Quit", "GS_Map", "GS_Replay"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(game_->ShowGameScreen(name, nullptr));
    Run(3000);
    std::string file = std::string(name).substr(3);
    for (char& ch : file) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    Keep(file);
    if (TGameScreen* s = Screen(name); s && s->IsActive()) game_->CloseGameScreen(s, nullptr);
    Run(500);
  }
  for (int level : {1, 6, 16, 30, 60}) {
    ASSERT_NO_FATAL_FAILURE(PlayLevel(level, 1500));
    Keep("level" + std::to_string(level) + "_opening");
    Run(6000);
    Keep("level" + std::to_string(level));
  }
  for (const char* name : {"GS_MiniMenu", "GS_QueryRestart", "GS_GameLoose", "GS_GameWin"}) {
    ASSERT_TRUE(game_->ShowGameScreen(name, nullptr));
    Run(1000);
    std::string file = std::string(name).substr(3);
    for (char& ch : file) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    Keep(file);
    if (TGameScreen* s = Screen(name); s && s->IsActive()) game_->CloseGameScreen(s, nullptr);
    Run(500);
  }
}

// The panels that end a level show, readable, at the middle of their time: the web behind them
// differs from the frame before.
TEST_F(ScreenLooksTest, LevelEndPanelsShowAtTheirMidTime) {
  ASSERT_NO_FATAL_FAILURE(Open());
  struct Case {
    const char* scenario;
    const char* panel;
    int level, mid;
  };
  for (const Case& c : {Case{"scenario_level_complete", "widget_level_complete", 2, 1000},
                        Case{"scenario_level_failed", "widget_time_out", 4, 1200}}) {
    SCOPED_TRACE(c.scenario);
    ASSERT_NO_FATAL_FAILURE(PlayLevel(c.level));
    if (c.level == 4) board_->SetTimeLeft(0);
    const TFrame before = Shot();
    board_->StartScenario(c.scenario, nullptr, true);
    Run(c.mid);
    const TFrame during = Keep(std::string(c.scenario).substr(9));
    Ref<IWidget> panel = board_->GetChildren()->FindWidget(Variant(c.panel));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->GetVisible());
    const TRect r = OnBoard(c.panel);
    const int area = (r.Right - r.Left) * (r.Bottom - r.Top);
    ASSERT_GT(area, 0);
    EXPECT_GT(Differ(before, during, r), area / 2) << "the panel does not show";
    Run(8000);
  }
}

// The first two levels are a warm-up: their deal holds letters and the quest's money bags, but no
// random bonus ball.
TEST_F(ScreenLooksTest, TheWarmUpLevelsDealPlainBalls) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (int level : {1, 2})
    for (uint32_t seed : {1u, 2u, 3u}) {
      engine_->GetRandom().Seed(seed);
      ASSERT_NO_FATAL_FAILURE(PlayLevel(level, 100));
      for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 11})
        EXPECT_EQ(board_->CountBallsWithBonus(kind), 0)
            << "level " << level << ", seed " << seed << ", kind " << kind;
    }
}

// The broken links of a level dissolve where they are drawn: every particle of a dissolve starts
// on its link's picture, though the dissolve stands on the board and the picture in the scene
// (level 6, whose opening frame shows them).
TEST_F(ScreenLooksTest, BrokenLinksDissolveOnTheirLinks) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(PlayLevel(6, 1500));
  TGameScreen* screen = Screen("GS_Game");
  Ref<IWidget> scene = screen->FindWidget("backgroundgroup");
  ASSERT_TRUE(scene);
  Ref<IWidget> web = scene->GetChildren()->Find("web_declaration");
  ASSERT_TRUE(web);
  int dissolves = 0;
  Ref<IWidgetCollection> children = board_->GetChildren();
  for (int i = 0; i < children->GetCount(); ++i) {
    auto* dissolve = dynamic_cast<TMonteCarloParticleSystem*>(children->WidgetAt(i));
    if (!dissolve || dissolve->GetName().rfind("hide_", 0) != 0) continue;
    ++dissolves;
    SCOPED_TRACE(dissolve->GetName());
    Ref<IWidget> link = web->GetChildren()->Find(dissolve->GetName().substr(5));
    ASSERT_TRUE(link);
    const TRect onScreen = test::ScreenRect(*link), own = test::ScreenRect(*dissolve);
    ASSERT_FALSE(dissolve->Particles.empty());
    for (const auto& particle : dissolve->Particles) {
      const auto& q = static_cast<const TStochasticParticle&>(*particle);
      const int x = own.Left + q.StartX, y = own.Top + q.StartY;
      EXPECT_TRUE(x >= onScreen.Left && x < onScreen.Right && y >= onScreen.Top &&
                  y < onScreen.Bottom)
          << x << "," << y << " off the link " << onScreen.Left << "," << onScreen.Top << ".."
          << onScreen.Right << "," << onScreen.Bottom;
    }
  }
  EXPECT_GT(dissolves, 0) << "level 6 has broken links";
}

// A colour bomb's shots in flight, written as colour_bomb_shots.png: each flies the bomb's
// picture from the bomb turned by 270 degrees less its direction, to a ball of the bomb's colour
// on its ring or its spoke. A hive's shots fly the hive ball.
TEST_F(ScreenLooksTest, BonusShotsFlyTheBallsPictureTurned) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(PlayLevel(16));
  Ref<IWidget> bombHole = board_->GetHole(3, 2);
  ASSERT_TRUE(bombHole);
  Ref<IBallWidget> first = board_->GetBallOfHole(board_->GetHole(3, 3).get());
  ASSERT_TRUE(first);
  const int colour = first->GetColor();
  auto replace = [&](IWidget* hole, const Ref<IBallWidget>& ball) {
    ASSERT_TRUE(ball);
    if (Ref<IWidget> old = TakeBallFromHole(hole)) old->ReleaseLinks();
    ASSERT_TRUE(PutBallIntoHole(hole, ball));
  };
  // Whether a flight draws a picture covering a third of its square or more.
  const auto drawsPicture = [](IWidget* flight) {
    Ref<ISurface> drawn = flight->RenderToSurface();
    int inked = 0;
    for (int y = 0; drawn && y < drawn->GetHeight(); ++y)
      for (int x = 0; x < drawn->GetWidth(); ++x) inked += drawn->GetPixel(x, y).A > 128;
    return drawn && inked > drawn->GetWidth() * drawn->GetHeight() / 3;
  };
  std::vector<Ref<IWidget>> targets;
  for (auto [r, a] : {std::pair{1, 2}, {5, 2}, {3, 0}, {3, 3}, {3, 6}}) {
    Ref<IWidget> hole = board_->GetHole(r, a);
    if (!hole || !board_->GetBallOfHole(hole.get())) continue;
    replace(hole.get(), board_->CreateBall(colour, nullptr, false));
    targets.push_back(hole);
  }
  ASSERT_GE(targets.size(), 3u);
  TBonusType* type = board_->FindBonusType(kBonusColorBomb);
  ASSERT_TRUE(type);
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("BonusColor", Variant(std::to_string(colour)));
  replace(bombHole.get(),
          board_->CreateBall(kBonusBallColor, type->CreateBonus(params.get()), false));
  Ref<TParamCollection> start = Create<TParamCollection>();
  start->SetValue("hole1", Variant(bombHole->GetName()));
  ASSERT_TRUE(board_->StartScenario("scenario_color_bomba", start.get(), false));
  Run(700);
  Keep("colour_bomb_shots");
  Ref<IWidgetCollection> flights = board_->GetScenarioGroup()->GetChildren();
  for (const Ref<IWidget>& target : targets) {
    SCOPED_TRACE(target->GetName());
    auto* flight = dynamic_cast<TDecorateWidget*>(
        flights->Find(bombHole->GetName() + target->GetName()).get());
    ASSERT_TRUE(flight && flight->GetChild());
    const double direction =
        std::atan2(target->GetTop() - bombHole->GetTop(), target->GetLeft() - bombHole->GetLeft()) *
        180 / std::numbers::pi;
    EXPECT_EQ(flight->GetChild()->GetProperty("angle").AsDouble(), 270 - RoundHalfUp(direction));
    EXPECT_TRUE(drawsPicture(flight)) << "the bomb's picture";
  }

  // A hive's shots fly its ball, made again from the ball's XML.
  Ref<IWidget> hiveHole = board_->GetHole(4, 5);
  TBonusType* hive = board_->FindBonusType(kBonusHive);
  ASSERT_TRUE(hiveHole && hive);
  replace(hiveHole.get(), board_->CreateBall(kBonusBallColor, hive->CreateBonus(nullptr), false));
  start->SetValue("hole1", Variant(hiveHole->GetName()));
  ASSERT_TRUE(board_->StartScenario("scenario_hive", start.get(), false));
  Run(100);
  int hiveShots = 0;
  for (int i = 0; i < flights->GetCount(); ++i) {
    auto* flight = dynamic_cast<TDecorateWidget*>(flights->WidgetAt(i));
    if (!flight || flight->GetName().rfind(hiveHole->GetName(), 0) != 0) continue;
    ++hiveShots;
    SCOPED_TRACE(flight->GetName());
    EXPECT_TRUE(drawsPicture(flight)) << "the hive's ball";
  }
  EXPECT_GT(hiveShots, 0);
}

// The in-game screen's corners: the time left and the count of moves lie inside their plate, one
// above the other, and the plate keeps clear of the frog and of the level timer's tongue; the
// plate shows in the frame; the level, the score and the lives lie on their plates.
TEST_F(ScreenLooksTest, TimeAndMovesSitApartOnTheirPlate) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(PlayLevel(6));
  TGameScreen* screen = Screen("GS_Game");
  auto rect = [&](const Ref<IWidget>& w) {
    EXPECT_TRUE(w);
    return w ? OnWindow(screen, w.get()) : TRect{};
  };
  auto apart = [](const TRect& a, const TRect& b) {
    return a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
  };
  const TRect plate = OnBoard("hud_plate"), clock = OnBoard("text_timeleft"),
              moves = OnBoard("text_changes");
  EXPECT_TRUE(test::RectInside(clock, plate));
  EXPECT_TRUE(test::RectInside(moves, plate));
  EXPECT_TRUE(apart(clock, moves));
  EXPECT_GE(plate.Left, 0);
  EXPECT_LE(plate.Bottom, 600);
  auto child = [](Ref<IWidget> w, std::initializer_list<const char*> path) {
    for (const char* name : path)
      w = w && w->GetChildren() ? w->GetChildren()->FindWidget(Variant(name)) : nullptr;
    return w;
  };
  EXPECT_TRUE(
      apart(plate, rect(child(screen->FindWidget("backgroundgroup"), {"mainbackground", "frog"}))));
  EXPECT_TRUE(apart(plate, rect(child(screen->FindWidget("chameleon_control"), {"image_tongue"}))));
  // The corners above: each text on its plate.
  for (const auto& [text, on] :
       {std::pair{"text_level", "level_plate"}, std::pair{"text_score", "score_plate"},
        std::pair{"label_lives", "score_plate"}, std::pair{"text_lives", "score_plate"}})
    EXPECT_TRUE(test::RectInside(rect(screen->FindWidget(text)), rect(screen->FindWidget(on))))
        << text;
  // On a plain sky the plate darkens what lies behind it.
  const TFrame frame = Shot();
  const uint32_t c = frame.At((plate.Left + plate.Right) / 2, plate.Bottom - 4);
  EXPECT_LT(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255), 3u * 110) << std::hex << c;
}

// The end of a won level shows, beside the web, the location's items up to this level, and the
// level's own part of the scene where nothing lies over it.
TEST_F(ScreenLooksTest, LevelCompleteShowsTheItemsAndTheWonPart) {
  // A player who has won the level has closed its tip long before.
  SetGlobalOption("ShowHints", "no");
  ASSERT_NO_FATAL_FAILURE(Open());
  TGameScreen* screen = nullptr;
  for (int level : {1, 3, 4, 5, 8, 23, 60}) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_NO_FATAL_FAILURE(PlayLevel(level));
    screen = Screen("GS_Game");
    const TFrame before = Shot();
    board_->StartScenario("scenario_level_complete", nullptr, true);
    // Caption, bonus, balls, web, part: the whole scene, played out.
    Run(14000);
    const TFrame after = Keep("level_complete_" + std::to_string(level));
    Ref<IWidget> items = screen->FindWidget("location_items");
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->GetVisible());
    EXPECT_EQ(items->GetProperty("currentframe").AsInt(), (level - 1) % 5);
    const TRect shown = OnWindow(screen, items.get());
    const int area = (shown.Right - shown.Left) * (shown.Bottom - shown.Top);
    EXPECT_GT(Differ(before, after, shown), area / 8) << "the items do not show";
    Ref<IWidget> part = screen->FindWidget("backgroundgroup");
    for (const char* name : {"mainbackground", "level_parts_declaration"})
      part = part ? part->GetChildren()->FindWidget(Variant(name)) : nullptr;
    part =
        part ? part->GetChildren()->FindWidget(Variant("level" + std::to_string(level))) : nullptr;
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->GetVisible());
    EXPECT_EQ(part->GetTransparentLevel(), 255);
  }
}

// Each level part of every location shows where the screen lays nothing over it: almost none of
// it under the plates, the frog, the clock, the chameleon, the items column and the buttons,
// little under the chameleon's tongue.
TEST_F(ScreenLooksTest, LevelPartsLieClearOfTheCorners) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(PlayLevel(1, 100));
  TGameScreen* screen = Screen("GS_Game");
  auto child = [](Ref<IWidget> w, std::initializer_list<const char*> path) {
    for (const char* name : path)
      w = w && w->GetChildren() ? w->GetChildren()->FindWidget(Variant(name)) : nullptr;
    EXPECT_TRUE(w);
    return w;
  };
  auto rect = [&](const Ref<IWidget>& w) { return w ? OnWindow(screen, w.get()) : TRect{}; };
  // A child of the level timer, which places its children within itself.
  auto onTimer = [&](const Ref<IWidget>& timer, const char* name) {
    const TRect t = rect(timer), r = rect(child(timer, {name}));
    return TRect{t.Left + r.Left, t.Top + r.Top, t.Left + r.Right, t.Top + r.Bottom};
  };
  struct Cover {
    const char* name;
    TRect rect;
    int percent;  // the most of a part's picture it may hide
  };
  const Ref<IWidget> chameleon = screen->FindWidget("chameleon_control");
  std::vector<Cover> covers = {
      {"level plate", rect(screen->FindWidget("level_plate")), 3},
      {"score plate", rect(screen->FindWidget("score_plate")), 3},
      {"frog", rect(child(screen->FindWidget("backgroundgroup"), {"mainbackground", "frog"})), 3},
      {"clock plate", OnBoard("hud_plate"), 3},
      {"chameleon", onTimer(chameleon, "image_chameleon"), 3},
      {"tongue", onTimer(chameleon, "image_tongue"), 20},
      {"items column", rect(screen->FindWidget("location_items")), 3}};
  // Every button of the window: the level's end shows its next button where the menu was.
  const Ref<IWidgetCollection> widgets = screen->GetWindow()->GetWidgets();
  int buttons = 0;
  for (int i = 0; i < widgets->GetCount(); ++i)
    if (const Ref<IWidget> w = widgets->At(i); dynamic_cast<TButtonControl*>(w.get())) {
      covers.push_back({"button", rect(w), 3});
      ++buttons;
    }
  EXPECT_GE(buttons, 2);
  for (int location = 1; location <= 12; ++location) {
    ASSERT_NO_FATAL_FAILURE(PlayLevel(location * 5 - 4, 100));
    for (int n = 1; n <= 5; ++n) {
      SCOPED_TRACE("location " + std::to_string(location) + ", part " + std::to_string(n));
      Ref<IImageResource> image = QueryInterface<IImageResource>(
          engine_->GetResource("img_level_part" + std::to_string(n)));
      ASSERT_TRUE(image && image->GetSurface());
      ISurface& s = *image->GetSurface();
      std::vector<int> under(covers.size(), 0);
      int ink = 0;
      for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x) {
          if (s.GetPixel(x, y).A < 40) continue;
          ++ink;
          for (size_t i = 0; i < covers.size(); ++i) {
            const TRect& r = covers[i].rect;
            under[i] += x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
          }
        }
      ASSERT_GT(ink, 0);
      for (size_t i = 0; i < covers.size(); ++i)
        EXPECT_LE(under[i] * 100, covers[i].percent * ink)
            << covers[i].name << " hides " << under[i] * 100 / ink << "%";
    }
  }
}

// The level word's tiles stand a tile apart whatever the letters' widths, and each letter,
// covered or shown, sits in the middle of its tile.
TEST_F(ScreenLooksTest, LetterTilesStandEvenlyWithTheirLettersCentred) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const auto& [level, word] : {std::pair{5, std::string("OWL")}, {60, "CONSTELLATION"}}) {
    SCOPED_TRACE(word);
    ASSERT_NO_FATAL_FAILURE(PlayLevel(level));
    for (int n = 1; n <= int(word.size()); n += 2) board_->UncoverLetter(n);
    Run(500);
    TGameScreen* screen = Screen("GS_Game");
    Ref<IWidget> letters = screen->FindWidget("letters_group");
    ASSERT_TRUE(letters && letters->GetChildren());
    Ref<IWidgetCollection> children = letters->GetChildren();
    std::optional<int32_t> previous;
    for (int n = 1; n <= int(word.size()); ++n) {
      SCOPED_TRACE("letter " + std::to_string(n));
      Ref<IWidget> tile = children->FindWidget(Variant(std::to_string(n)));
      Ref<IWidget> cover = children->FindWidget(Variant("uncover_" + std::to_string(n)));
      ASSERT_TRUE(tile && cover && tile->GetChildren());
      const TRect t = OnWindow(screen, tile.get()), c = OnWindow(screen, cover.get());
      EXPECT_EQ(c, t) << "the cover lies on the tile";
      if (previous) {
        EXPECT_EQ(t.Left - *previous, t.Right - t.Left);
      }
      previous = t.Left;
      auto* face =
          dynamic_cast<TTextWidget*>(tile->GetChildren()->FindWidget(Variant("face")).get());
      ASSERT_TRUE(face);
      TRect glyph;
      ASSERT_TRUE(face->GetSymbolPosition(1, glyph));
      // The glyph's place within its tile.
      const int32_t left = glyph.Left - int32_t(std::lround(face->GetGlobalLeft())) +
                           int32_t(std::lround(face->GetLeft()));
      EXPECT_LE(std::abs(2 * left + (glyph.Right - glyph.Left) - (t.Right - t.Left)), 1);
      EXPECT_EQ(tile->GetVisible(), n % 2 == 1);
    }
    Keep("level" + std::to_string(level) + "_letters");
  }
}

// A level opens under the wait cursor; the tips of level 1 (its clock, its hint, its letters),
// tip 5 where marked balls first come and tip 6 where the sixth colour first comes: each text
// lies whole on its plate, the plate in the window, a placed tip clear of the balls it names.
TEST_F(ScreenLooksTest, TheOpeningWaitsAndTheTipsFitTheirPlate) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto tipShows = [&](int tip) {
    SCOPED_TRACE("tip " + std::to_string(tip));
    TGameScreen* screen = Screen("GS_Game");
    Ref<IWidget> hint = screen->FindWidget("hint");
    ASSERT_TRUE(hint && hint->GetVisible());
    const TRect plate = DrawnTip();
    EXPECT_GE(plate.Left, 0);
    EXPECT_GE(plate.Top, 0);
    EXPECT_LE(plate.Right, 800);
    EXPECT_LE(plate.Bottom, 600);
    for (int i = 1; i <= 6; ++i) {
      Ref<IWidget> w = hint->GetChildren()->FindWidget(Variant("text_hint" + std::to_string(i)));
      ASSERT_TRUE(w) << i;
      EXPECT_EQ(w->GetVisible(), i == tip) << i;
    }
    auto* text = dynamic_cast<TTextWidget*>(
        hint->GetChildren()->FindWidget(Variant("text_hint" + std::to_string(tip))).get());
    ASSERT_TRUE(text);
    const std::u16string shown = text->GetProperty("text").AsWideString();
    EXPECT_GT(shown.size(), 20u);
    for (size_t i = 1; i <= shown.size(); ++i) {
      TRect glyph;
      if (shown[i - 1] != u' ') {
        EXPECT_TRUE(text->GetSymbolPosition(int32_t(i), glyph)) << "character " << i;
      }
    }
  };

  video_.Push(MouseEvent(TInputKind::MouseMove, {420, 330}));
  ASSERT_NO_FATAL_FAILURE(PlayLevel(1, 600));
  Ref<ICursor> cursor = game_->Cursors->GetCurrentCursor();
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->GetName(), kCursorWait);
  const TFrame waiting = Keep("level1_opening_wait_cursor");
  Run(7000);
  ASSERT_TRUE(game_->Cursors->GetCurrentCursor());
  EXPECT_EQ(game_->Cursors->GetCurrentCursor()->GetName(), game_->Cursors->GetDefaultCursorName());
  EXPECT_GT(Differ(waiting, Shot(), TRect{404, 314, 436, 346}), 100) << "the cursor changes";
  tipShows(1);
  auto* manager = dynamic_cast<TGameMainLevelManager*>(board_->GetLevelManager().get());
  ASSERT_TRUE(manager);
  ASSERT_TRUE(manager->GetHintLink());
  ExpectTipMarks(
      {manager->GetHintLink()->GetHole1().get(), manager->GetHintLink()->GetHole2().get()});
  Keep("tip1");

  auto* game = dynamic_cast<TVellichordGameScreen*>(Screen("GS_Game"));
  ASSERT_TRUE(game);
  game->CloseTip();
  // Tip 2 points at the last letter ball of the holes group.
  board_->SetMoves(2);
  manager->BeginTurn();
  Run(500);
  tipShows(2);
  Ref<IWidget> letter;
  Ref<IWidgetCollection> holes = board_->GetHolesGroup();
  for (int i = holes->GetCount() - 1; i >= 0 && !letter; --i) {
    Ref<IBallWidget> ball = board_->GetBallOfHole(holes->WidgetAt(i));
    if (ball && ball->GetBonus() && ball->GetBonus()->GetBonusTypeId() == bkLetter)
      letter = holes->WidgetAt(i);
  }
  ASSERT_TRUE(letter);
  ExpectTipMarks({letter.get()});
  Keep("tip2");
  game->CloseTip();

  board_->SetMoves(4);
  manager->BeginTurn();
  Run(500);
  tipShows(3);
  Keep("tip3");
  game->CloseTip();

  // Tip 4 stands where tip 2 stood, at the one letter ball left.
  const auto [x, y] = MiddleOf(letter.get());
  board_->ShowTip(4, RoundToInt32(x), RoundToInt32(y), true);
  Run(100);
  tipShows(4);
  ExpectTipMarks({letter.get()});
  Keep("tip4");
  game->CloseTip();

  ASSERT_NO_FATAL_FAILURE(PlayLevel(3));
  tipShows(5);
  Keep("tip5");
  game->CloseTip();

  ASSERT_NO_FATAL_FAILURE(PlayLevel(11));
  tipShows(6);
  Keep("tip6");
}

// The tips placed at balls on level 1, the only level that places them: tip 1 between the two
// balls of every chain-making swap of many deals, in both play modes, and tips 2 and 4 at a
// letter ball in every hole in play, each marking those balls from near by and covering none.
TEST_F(ScreenLooksTest, PlacedTipsStandClearOfTheBallsTheyName) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(PlayLevel(1, 0));
  std::set<std::string> pairs;
  for (const char* mode : {"classic", "relax"}) {
    game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue("PlayMode", Variant(mode));
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(std::string(mode) + " seed " + std::to_string(seed));
      engine_->GetRandom().Seed(seed * 7919u);
      ASSERT_NO_FATAL_FAILURE(PlayLevel(1, 0));
      TMatrix m;
      board_->GetMatrix(m);
      const TWeb& web = board_->GetWeb();
      TLinkList& links = board_->GetLinks();
      for (int i = 0; i < links.Count(); ++i) {
        Ref<ILink> link = links.GetItem(i);
        Ref<IWidget> a = link->GetHole1(), b = link->GetHole2();
        if (!a || !b || web.IsLinkBroken(a->GetName(), b->GetName())) continue;
        if (!board_->GetBallOfHole(a.get()) || !board_->GetBallOfHole(b.get())) continue;
        if (!SwapMakesChainOn(m, web, a->GetProperty("level").AsInt(),
                              a->GetProperty("angle").AsInt(), b->GetProperty("level").AsInt(),
                              b->GetProperty("angle").AsInt()))
          continue;
        SCOPED_TRACE(a->GetName() + b->GetName());
        pairs.insert(a->GetName() + b->GetName());
        const auto [ax, ay] = MiddleOf(a.get());
        const auto [bx, by] = MiddleOf(b.get());
        board_->ShowTip(1, RoundToInt32((ax + bx) / 2), RoundToInt32((ay + by) / 2), true);
        ExpectTipMarks({a.get(), b.get()});
        // The first deal's tips, to be looked at.
        if (seed == 1 && std::string(mode) == "classic")
          Keep("placed_tip1_" + a->GetName() + b->GetName());
      }
    }
  }
  // Ring links and spoke links, out to the outer ring in play.
  EXPECT_GT(pairs.size(), 40u);

  Ref<IWidgetCollection> holes = board_->GetHolesGroup();
  int letterPlaces = 0;
  for (int i = 0; i < holes->GetCount(); ++i) {
    IWidget* hole = holes->WidgetAt(i);
    if (!board_->GetBallOfHole(hole)) continue;
    ++letterPlaces;
    const auto [x, y] = MiddleOf(hole);
    for (int tip : {2, 4}) {
      SCOPED_TRACE(hole->GetName() + " tip " + std::to_string(tip));
      board_->ShowTip(tip, RoundToInt32(x), RoundToInt32(y), true);
      ExpectTipMarks({hole});
      if (tip == 2 && hole->GetName().back() == '1') Keep("placed_tip2_" + hole->GetName());
    }
  }
  EXPECT_EQ(letterPlaces, 40) << "five rings of eight";
  PrintTipSpans();
}

// A tip whose mark picture the data set lacks stands without its mark and says which picture it
// missed for which balls, through the engine's error report.
TEST_F(ScreenLooksTest, ATipMissingItsMarkPictureSaysSo) {
  std::pair<double, double> middle;
  ASSERT_NO_FATAL_FAILURE(OpenAtHole30(middle));
  const auto [x, y] = middle;
  Ref<IResource> picture = engine_->GetResource("img_tip_mark_ball3_0");
  ASSERT_TRUE(picture) << "the data set marks ring 3, spoke 0";
  // The data set without the pictures declared beside it.
  engine_->ReleaseResources(picture->GetFileName());
  ASSERT_FALSE(engine_->GetResource("img_tip_mark_ball3_0"));
  errors_.clear();
  board_->ShowTip(2, RoundToInt32(x), RoundToInt32(y), true);
  Ref<IWidget> hint = Screen("GS_Game")->FindWidget("hint");
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->GetVisible()) << "the tip itself still shows";
  EXPECT_FALSE(hint->GetChildren()->Find("tip_mark")->GetVisible());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("img_tip_mark_ball3_0 is missing for hole30"), std::string::npos)
      << errors_[0];
  errors_.clear();
}

// The same for a panel that has lost its mark widget: the tip still shows, and the report names
// what the panel lacks.
TEST_F(ScreenLooksTest, ATipPanelMissingItsMarkWidgetSaysSo) {
  std::pair<double, double> middle;
  ASSERT_NO_FATAL_FAILURE(OpenAtHole30(middle));
  const auto [x, y] = middle;
  Ref<IWidget> hint = Screen("GS_Game")->FindWidget("hint");
  ASSERT_TRUE(hint && hint->GetChildren()->Find("tip_mark"));
  hint->GetChildren()->Delete(Variant("tip_mark"));
  errors_.clear();
  board_->ShowTip(2, RoundToInt32(x), RoundToInt32(y), true);
  EXPECT_TRUE(hint->GetVisible()) << "the tip itself still shows";
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "error in tip: the tip panel has no \"tip_mark\" picture widget");
  errors_.clear();
}

}  // namespace
}  // namespace vc::datatest
