// One in-game frame on the built data set against one opaque 800x600 surface copy:
// BM_GameFrame/<idle|cascade>/<ours|copy>.
//
// idle     level 1 of the real game headless (in-game window, board, QuestLevelManager), the
//          player to move: one update of 10 ms and one render of the whole screen stack
// cascade  the same frame while explosion waves run: a chain-making swap found by the rules is
//          made, then "scenario_explosion" starts and the level manager goes on with falls and
//          further waves; when the board is still again the level restarts (off the clock)
// copy     the reference: an opaque 800x600 copy onto the back buffer
//
// Scenario templates missing from the data set are taken from the scenario tests' stand-ins.
// The ratios to report: idle over copy and cascade over copy.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "board/BoardRegistry.h"
#include "board/GameBoardControl.h"
#include "controls/ControlsRegistry.h"
#include "engine/Engine.h"
#include "engine/EngineRegistry.h"
#include "engine/EngineSurface.h"
#include "engine/GlobalOptions.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "engine/UserProfile.h"
#include "foundation/XMLStorage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenarios/ScenarioRegistry.h"
#include "screens/LevelManager.h"
#include "screens/ScreenRegistry.h"
#include "widgets/Game.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetFactories.h"
#include "widgets/WidgetRegistry.h"
#include "widgets/WidgetWindow.h"

namespace {

using namespace vc;
namespace fs = std::filesystem;

class TGameRun {
 public:
  TGameRun() {
    RegisterAllClasses();
    user_ = (fs::temp_directory_path() / ("vc-bench-game-" + std::to_string(::getpid()))).string();
    fs::create_directories(user_);
    host_.DataHome = user_;
    SetGlobalOptionsFile(user_ + "/options");
    host_.ResourcesDir = std::string(VC_BINARY_DIR) + "/app/resources/";
    SetDefaultLanguageFileName(DefaultLanguageFile);
    engine_ = CreateEngine(host_, video_, audio_);
    if (!engine_->Initialize(GameDescriptionFile) || !engine_->ApplySettings()) {
      error_ = "the game does not start: " + engine_->StartError();
      return;
    }
    Tick();
    game_ = Ref<TGame>(dynamic_cast<TGame*>(engine_->Game().get()));
    game_->GetUserProfiles()->AddProfile("Bench");
    game_->GetUserProfiles()->SelectProfile("Bench");
    game_->ShowGameScreen("GS_Game", nullptr);
    Tick();
    screen_ =
        dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant("GS_Game")).get());
    board_ = screen_ ? Ref<TGameBoardControl>(
                           dynamic_cast<TGameBoardControl*>(screen_->FindWidget("board").get()))
                     : nullptr;
    if (!board_) {
      error_ = "no board on GS_Game";
      return;
    }
    if (auto* window = dynamic_cast<TWindow*>(screen_->GetWindow().get())) {
      std::ifstream file(std::string(VC_SOURCE_DIR) + "/tests/scenarios/board_templates.xml");
      std::stringstream text;
      text << file.rdbuf();
      Ref<TXMLStorage> xml = Create<TXMLStorage>();
      xml->LoadFromString(text.str());
      if (auto* factories = dynamic_cast<IPersistObject*>(window->GetFactories().get()))
        factories->LoadFromStorage(xml.get());
    }
    target_ = engine_->CreateSurface();
    target_->SetSize(800, 600);
  }
  ~TGameRun() {
    board_ = nullptr;
    if (engine_) engine_->Finalize();
    std::error_code ec;
    fs::remove_all(user_, ec);
  }

  void Tick() {
    host_.Advance(10);
    engine_->ProcessFrame();
  }
  // Level 1 with the same board every time, balls shown as the level's opening leaves them.
  void StartLevel1() {
    engine_->GetRandom().Seed(1234);
    game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue("Level", Variant(1));
    board_->StartGame(1, "quest", 0);
    for (int i = 0; i < 300; ++i) screen_->Update(10);
    Ref<IWidgetCollection> holes = board_->GetHolesGroup();
    for (int i = 0; holes && i < holes->GetCount(); ++i)
      if (Ref<IBallWidget> ball = board_->GetBallOfHole(holes->WidgetAt(i))) ball->SetVisible(true);
  }
  TGameMainLevelManager* Manager() {
    return dynamic_cast<TGameMainLevelManager*>(board_->GetLevelManager().get());
  }
  // Swaps the balls of the first chain-making link and lets the waves run.
  bool StartCascade() {
    TMatrix m;
    board_->GetMatrix(m);
    const TWeb& web = board_->GetWeb();
    TLinkList& links = board_->GetLinks();
    for (int i = 0; i < links.Count(); ++i) {
      Ref<ILink> link = links.GetItem(i);
      auto* h1 = dynamic_cast<THole*>(link->GetHole1().get());
      auto* h2 = dynamic_cast<THole*>(link->GetHole2().get());
      if (!h1 || !h2) continue;
      if (!SwapMakesChain(m, web, h1->GetLevel(), h1->GetAngle(), h2->GetLevel(), h2->GetAngle()))
        continue;
      Ref<IBallWidget> b1 = board_->GetBallOfHole(h1), b2 = board_->GetBallOfHole(h2);
      if (!b1 || !b2) continue;
      // The swap's result: each hole takes a new ball of the other's colour and bonus.
      Ref<IBallWidget> n1 = board_->CreateBall(b2->GetColor(), b2->GetBonus(), false);
      Ref<IBallWidget> n2 = board_->CreateBall(b1->GetColor(), b1->GetBonus(), false);
      for (auto [hole, old, ball] : {std::tuple{h1, b1, n1}, std::tuple{h2, b2, n2}}) {
        old->SetDead(true);
        hole->GetChildren()->RemoveDead();
        ball->SetVisible(true);
        hole->GetChildren()->AddWidget(ball);
        ball->SetParent(hole);
      }
      board_->SetExplosionCount(0);
      board_->StartScenario(kScenarioExplosion, nullptr, true);
      if (TGameMainLevelManager* manager = Manager()) manager->SetState(gbs_DoExplosion);
      return true;
    }
    return false;
  }
  bool Cascading() {
    TGameMainLevelManager* manager = Manager();
    return manager && (manager->GetState() == gbs_DoExplosion || manager->GetState() == gbs_DoFall);
  }
  void Frame() {
    game_->Update(10);
    game_->Render(target_.get());
  }

  std::string error_;
  THeadlessHost host_;
  THeadlessVideo video_{host_};
  TRecordingAudio audio_;
  Ref<TEngine> engine_;
  Ref<TGame> game_;
  TGameScreen* screen_ = nullptr;
  Ref<TGameBoardControl> board_;
  Ref<ISurface> target_;
  std::string user_;
};

TGameRun& Run() {
  static TGameRun run;
  return run;
}

void GameIdle(benchmark::State& state) {
  TGameRun& run = Run();
  if (!run.error_.empty()) return state.SkipWithError(run.error_.c_str());
  run.StartLevel1();
  for (auto _ : state) run.Frame();
}

void GameCascade(benchmark::State& state) {
  TGameRun& run = Run();
  if (!run.error_.empty()) return state.SkipWithError(run.error_.c_str());
  int64_t waves = 0;
  for (auto _ : state) {
    if (!run.Cascading()) {
      state.PauseTiming();
      run.StartLevel1();
      if (!run.StartCascade()) {
        state.ResumeTiming();
        return state.SkipWithError("level 1 has no chain-making swap");
      }
      ++waves;
      state.ResumeTiming();
    }
    run.Frame();
  }
  state.counters["cascades"] = double(waves);
}

void Copy(benchmark::State& state) {
  Ref<TSurface> source = Create<TSurface>(), target = Create<TSurface>();
  source->SetSize(800, 600);
  target->SetSize(800, 600);
  const TRect all{0, 0, 800, 600};
  for (auto _ : state) benchmark::DoNotOptimize(target->Draw(source.get(), all, all, 255));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_GameFrame/idle/ours", GameIdle);
  benchmark::RegisterBenchmark("BM_GameFrame/idle/copy", Copy);
  benchmark::RegisterBenchmark("BM_GameFrame/cascade/ours", GameCascade);
  benchmark::RegisterBenchmark("BM_GameFrame/cascade/copy", Copy);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
