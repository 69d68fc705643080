// One in-game frame on the built data set against one opaque 800x600 surface copy:
// BM_GameFrame/<idle|start|cascade|complete>/<ours|copy>; and the start of the game against
// decoding its pictures: BM_StartUp/<ours|images>.
//
// idle     level 1 of the real game headless (in-game window, board, QuestLevelManager), the
//          player to move: one update of 10 ms and one render of the whole screen stack
// start    the same frame while the level's opening runs; when the player is to move the level
//          starts again (off the clock)
// cascade  the same frame while explosion waves run: a chain-making swap found by the rules is
//          made, then "scenario_explosion" starts and the level manager goes on with falls and
//          further waves; when the board is still again the level restarts (off the clock)
// complete the same frame while the level-complete sequence runs (caption, balls leaving, the
//          letter and picture particles, the web fading, the end panel); when it has ended the
//          level restarts (off the clock)
// copy     the reference: an opaque 800x600 copy onto the back buffer
//
// StartUp/ours    a new engine and game on the built resources folder (packed), a returning
//                 player, the real mixer on a silent output, up to the main menu's first frame
//                 presented; the shutdown is off the clock
// StartUp/images  the reference: every PNG and JPEG file of the same data set (its loose copy)
//                 read and decoded with libpng and libjpeg into A, R, G, B buffers
//
// Scenario templates missing from the data set are taken from the scenario tests' stand-ins.
// The ratios to report: each frame over copy, and StartUp ours over images.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
#include "platform/sdl/SdlAudio.h"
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
                           dynamic_cast<TGameBoardControl*>(screen_->FindWidget("gameboard").get()))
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
  // Level 1 from its first frame, the opening about to run.
  void BeginLevel1() {
    engine_->GetRandom().Seed(1234);
    game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue("Level", Variant(1));
    board_->StartGame(1, "quest", 0);
  }
  bool Opening() {
    TGameMainLevelManager* manager = Manager();
    return manager && manager->GetState() == gbs_StartLevel;
  }
  // Level 1 won: its level-complete sequence starts.
  bool StartComplete() {
    StartLevel1();
    TGameMainLevelManager* manager = Manager();
    if (!manager) return false;
    manager->EndLevel(true);
    return Completing();
  }
  bool Completing() {
    TGameMainLevelManager* manager = Manager();
    return manager && manager->GetState() == gbs_LevelComplete &&
           board_->GetState() == lms_PlayingGame;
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

void GameStart(benchmark::State& state) {
  TGameRun& run = Run();
  if (!run.error_.empty()) return state.SkipWithError(run.error_.c_str());
  int64_t openings = 0;
  for (auto _ : state) {
    if (!run.Opening()) {
      state.PauseTiming();
      run.BeginLevel1();
      ++openings;
      const bool opening = run.Opening();
      state.ResumeTiming();
      if (!opening) return state.SkipWithError("level 1 has no opening");
    }
    run.Frame();
  }
  state.counters["openings"] = double(openings);
}

void GameComplete(benchmark::State& state) {
  TGameRun& run = Run();
  if (!run.error_.empty()) return state.SkipWithError(run.error_.c_str());
  int64_t ends = 0;
  for (auto _ : state) {
    if (!run.Completing()) {
      state.PauseTiming();
      const bool started = run.StartComplete();
      ++ends;
      state.ResumeTiming();
      if (!started) return state.SkipWithError("level 1 has no level-complete sequence");
    }
    run.Frame();
  }
  state.counters["ends"] = double(ends);
}

// --- start-up ---

// One launch of the program on the headless display with the real mixer.
struct TLaunch {
  THeadlessHost host;
  THeadlessVideo video{host};
  TSdlAudio audio;
  Ref<TEngine> engine;
  ~TLaunch() {
    if (engine) engine->Finalize();
  }
};

void StartUpOurs(benchmark::State& state) {
  RegisterAllClasses();
  // The mixer decodes the sounds and the music as at a real launch, into a silent output.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string user =
      (fs::temp_directory_path() / ("vc-bench-start-" + std::to_string(::getpid()))).string();
  fs::create_directories(user);
  SetGlobalOptionsFile(user + "/options");
  SetGlobalOption("show_intro", "no");
  bool playerMade = false;
  for (auto _ : state) {
    auto launch = std::make_unique<TLaunch>();
    THeadlessHost& host = launch->host;
    host.DataHome = user;
    host.ResourcesDir = std::string(VC_BINARY_DIR) + "/app/resources/";
    SetDefaultLanguageFileName(DefaultLanguageFile);
    Ref<TEngine> engine = launch->engine = CreateEngine(host, launch->video, launch->audio);
    if (!engine->Initialize(GameDescriptionFile) || !engine->ApplySettings()) {
      state.SkipWithError(("the game does not start: " + engine->StartError()).c_str());
      break;
    }
    auto* game = dynamic_cast<TGame*>(engine->Game().get());
    // The first frame loads the resource files the splash screen waits for.
    host.Advance(10);
    engine->ProcessFrame();
    if (!playerMade) {
      // The returning player is made once, off the clock.
      state.PauseTiming();
      game->GetUserProfiles()->AddProfile("Bench");
      game->GetUserProfiles()->SelectProfile("Bench");
      game->GetUserProfiles()->SaveProfiles(*engine);
      playerMade = true;
      state.ResumeTiming();
    }
    // The player's click on the splash screen's button.
    game->ShowMainScreen();
    // A still screen is rendered every few ticks: the main menu shows within them.
    const int presents = launch->video.Presents;
    for (int tick = 0; tick < 20 && launch->video.Presents == presents; ++tick) {
      host.Advance(10);
      engine->ProcessFrame();
    }
    if (launch->video.Presents == presents ||
        !game->ShownScreens->FindGameScreen(Variant("GS_MainMenu"))) {
      state.SkipWithError("the main menu was not presented");
      break;
    }
    state.PauseTiming();
    engine = nullptr;
    launch.reset();
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(user, ec);
}

std::vector<std::string> ImageFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(std::string(VC_BINARY_DIR) + "/app/resources-loose", ec),
       end;
       !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".jpeg"))
      files.push_back(it->path().string());
  }
  return files;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool DecodeWithLibpng(const std::string& data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  image.format = PNG_FORMAT_ARGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
  benchmark::DoNotOptimize(buffer.data());
  return ok;
}

bool DecodeWithLibjpeg(const std::string& data) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_ARGB;
  jpeg_start_decompress(&info);
  const size_t stride = size_t(info.output_width) * 4;
  std::vector<uint8_t> buffer(stride * info.output_height);
  std::vector<JSAMPROW> rows(info.output_height);
  for (JDIMENSION y = 0; y < info.output_height; ++y) rows[y] = buffer.data() + y * stride;
  while (info.output_scanline < info.output_height)
    jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                        info.output_height - info.output_scanline);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  benchmark::DoNotOptimize(buffer.data());
  return true;
}

void StartUpImages(benchmark::State& state) {
  const std::vector<std::string> files = ImageFiles();
  if (files.empty()) return state.SkipWithError("no loose resources folder");
  for (auto _ : state) {
    for (const std::string& path : files) {
      const std::string data = ReadAll(path);
      const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
      if (!(png ? DecodeWithLibpng(data) : DecodeWithLibjpeg(data)))
        state.SkipWithError(("cannot decode " + path).c_str());
    }
  }
  state.counters["files"] = double(files.size());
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
  benchmark::RegisterBenchmark("BM_GameFrame/start/ours", GameStart);
  benchmark::RegisterBenchmark("BM_GameFrame/start/copy", Copy);
  benchmark::RegisterBenchmark("BM_GameFrame/cascade/ours", GameCascade);
  benchmark::RegisterBenchmark("BM_GameFrame/cascade/copy", Copy);
  benchmark::RegisterBenchmark("BM_GameFrame/complete/ours", GameComplete);
  benchmark::RegisterBenchmark("BM_GameFrame/complete/copy", Copy);
  benchmark::RegisterBenchmark("BM_StartUp/ours", StartUpOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StartUp/images", StartUpImages)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
