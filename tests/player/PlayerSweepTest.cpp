// The machine player plays the real game as a person does: it reads the screen on top and
// clicks, from the first start (intro, new player, play mode) through the board, the map after
// each won level, lost lives, game over and the way back in. Each run is one mode and one seed;
// the runs' figures go to player-summary.txt in the build folder and to stdout.
//
// VC_PLAYER_FIRST and VC_PLAYER_LEVELS (first and last level, default 1 and 10), VC_PLAYER_SEEDS
// (default "1") and VC_PLAYER_MODES (default "classic,relax") choose the sweep, VC_PLAYER_SUMMARY
// the summary's file; scripts/playall.sh plays all 60 levels. VC_PLAYER_HOURS plays the levels
// again and again until that many simulated hours have passed, to show that memory stays flat.
// VC_PLAYER_ONE_OF_SEEDS=1 says this process plays one seed of several whose caller judges
// which levels were won in some seed: levels given up here are then reported, not failed.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/UserProfile.h"
#include "foundation/GeneralClasses.h"
#include "screens/LevelManager.h"
#include "tests/data/MachinePlayer.h"
#include "tests/player/Person.h"
#include "tests/screens/DataSetFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define VC_PLAYER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VC_PLAYER_ASAN 1
#endif
#endif
#ifdef VC_PLAYER_ASAN
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vc::datatest {
namespace {

// The frame step; VC_PLAYER_FRAME_MS makes it coarser where a sweep must be quick.
const int kFrameMs = std::clamp(
    std::atoi(std::getenv("VC_PLAYER_FRAME_MS") ? std::getenv("VC_PLAYER_FRAME_MS") : "40"), 10,
    100);
constexpr uint32_t kLevelLimitMs = 30 * 60 * 1000;
constexpr uint32_t kStillLimitMs = 5 * 60 * 1000;
// Lost tries of one level before the run gives the level up as not winnable.
constexpr int kTriesPerLevel = 9;
constexpr int kLastLevel = 60;
// Live objects and heap bytes a level's start may hold more on late passes than on early ones:
// the way a level was reached and allocator slack, not a leak, which grows with every pass.
constexpr long kHeapSlack = 256 * 1024;
constexpr double kObjectSlack = 10;
// Objects the board may hold more after one short visit than after another: it keeps the
// moment it was left in (a hint's sparkles, a tip, a shine) until its next start. Six returns
// in a row measured 6,906 to 6,931 objects, up and down; a game that outlives itself adds
// hundreds with each.
constexpr long kVisitSlack = 40;
// One swap in this many is a random one of those that look about as good as the best, as a
// person does not always find the best.
constexpr int kRandomMoveOdds = 6;
constexpr double kAsGood = 0.5;

// Bytes in use on the process heap; under ASan its allocator stands in for malloc's arenas.
long HeapBytes() {
#ifdef VC_PLAYER_ASAN
  return long(__sanitizer_get_current_allocated_bytes());
#else
  return long(mallinfo2().uordblks);
#endif
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}
std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

struct TLevelRecord {
  int Tries = 0;
  int ToTheClock = 0;  // lost tries that ran out of time; the others ran out of moves
  bool Won = false;
  double Minutes = 0;  // of the won try
};

// Live objects and heap bytes as a level begins, on each pass through the levels.
struct TSample {
  int Loop = 0, Level = 0;
  long Objects = 0, Heap = 0;
  double Hours = 0;  // simulated, since the run began
};

struct TRun {
  std::string Mode;
  uint32_t Seed = 0;
  int LastLevel = 0;
  std::map<int, TLevelRecord> Levels;
  int LivesLost = 0;
  std::vector<int> GivenUp;  // levels not won in kTriesPerLevel tries, skipped by hand
  int GameOvers = 0;
  long Frames = 0;
  long PeakObjects = 0;
  // Live objects and heap bytes on the main menu: before the first game, after the last, after
  // one more and after another.
  long Baseline = 0, AtEnd = 0, AtReturn = 0, AtReturn2 = 0;
  long HeapBaseline = 0, HeapAtEnd = 0, HeapAtReturn = 0, HeapAtReturn2 = 0;
  bool Finished = false;  // the winner's screen ended the game
  int Loops = 1;
  double Hours = 0;  // simulated
  std::vector<TSample> Samples;
  std::string Failure;

  int Won() const {
    return int(
        std::count_if(Levels.begin(), Levels.end(), [](const auto& l) { return l.second.Won; }));
  }
};

class PlayerSweep : public DataSetFixture {
 protected:
  void TearDown() override {
    board_ = nullptr;
    DataSetFixture::TearDown();
  }

  void Frame(int ms) {
    Tick(uint32_t(ms));
    ++run_->Frames;
    run_->PeakObjects = std::max(run_->PeakObjects, LiveObjectCount());
  }

  TGameBoardControl* Board() {
    if (!board_)
      if (TGameScreen* game = person_->Screen("GS_Game"))
        board_ = Ref<TGameBoardControl>(
            dynamic_cast<TGameBoardControl*>(game->FindWidget("gameboard").get()));
    return board_.get();
  }
  TAbstractLevelManager* Manager() {
    return Board() ? dynamic_cast<TAbstractLevelManager*>(board_->GetLevelManager().get())
                   : nullptr;
  }

  // The first of the buttons a person would take on a dialog.
  bool PressAny(const std::string& screen, std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (person_->Press(screen, name)) return true;
    return false;
  }

  // One thing a person does on the board: close a tip, click a won level away, or swap.
  void ActOnBoard() {
    TGameBoardControl* board = Board();
    TAbstractLevelManager* m = Manager();
    if (!board || !m) return Frame(kFrameMs);
    if (Ref<IWidget> tip = person_->Screen("GS_Game")->FindWidget("hint");
        tip && tip->GetVisible()) {
      // A tip that cannot be closed by a click shows as an unreachable button or a hang.
      if (!person_->Press("GS_Game", "button_go")) Frame(kFrameMs);
      return;
    }
    if (board->GetState() == lms_LevelComplete) {
      person_->Click(400, 300);
      return Frame(kFrameMs);
    }
    if (m->GetState() != gbs_UserWait) return Frame(kFrameMs);
    TMachinePlayer player(
        *board, [&](int ms) { Frame(ms); }, kFrameMs, uint32_t(random_()));
    std::vector<TMachinePlayer::TSwap> swaps = player.ChainSwaps();
    if (swaps.empty()) return Frame(kFrameMs);
    size_t pick = 0;
    if (random_() % kRandomMoveOdds == 0) {
      const size_t good = size_t(std::count_if(swaps.begin(), swaps.end(), [&](const auto& s) {
        return s.Outlook >= swaps.front().Outlook - kAsGood;
      }));
      pick = random_() % good;
    }
    const TMachinePlayer::TSwap& s = swaps[pick];
    for (auto [ring, spoke] : {std::pair{s.Ring1, s.Spoke1}, std::pair{s.Ring2, s.Spoke2}}) {
      Ref<IWidget> hole = board->GetHole(ring, spoke);
      Ref<IBallWidget> ball = hole ? board->GetBallOfHole(hole.get()) : nullptr;
      if (!ball) return Frame(kFrameMs);
      person_->Click(int(RoundHalfUp(board->GetGlobalLeft() + hole->GetLeft() +
                                     ball->GetGlobalLeft() + ball->GetWidth() / 2.0)),
                     int(RoundHalfUp(board->GetGlobalTop() + hole->GetTop() + ball->GetGlobalTop() +
                                     ball->GetHeight() / 2.0)));
    }
  }

  // One step of the person on whatever screen is on top.
  void Act(const std::string& mode) {
    const std::string top = person_->Top();
    if (top == "GS_Game") return ActOnBoard();
    bool acted = false;
    if (top == "GS_Splash" || top == "GS_Map") {
      acted = person_->Press(top, "button_continue");
    } else if (top == "GS_Intro") {
      acted = PressAny(top, {"button_start", "button_next"});
    } else if (top == "GS_NewUser") {
      if (!typed_) {
        person_->Type("Machine");
        typed_ = true;
      }
      acted = person_->Press(top, "button_ok");
    } else if (top == "GS_MainMenu") {
      if (run_->Baseline == 0) {
        ForgetAudioCalls();
        run_->Baseline = LiveObjectCount();
        run_->HeapBaseline = HeapBytes();
        // A sweep of later levels begins with a saved game at its first level.
        if (firstLevel_ > 1)
          game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue(
              "Level", Variant(firstLevel_));
      }
      acted = person_->Press(top, "button_start");
    } else if (top == "GS_ChoisePlayMode") {
      Ref<IWidget> box = person_->Pressable(top, "checkbox_" + mode);
      if (box && !box->GetProperty("CheckBoxState").AsBool())
        person_->Press(top, "checkbox_" + mode);
      acted = person_->Press(top, "button_start");
    } else {
      // How to play, game over, the winner's screen, high scores, questions.
      acted = PressAny(
          top, {"button_start", "button_close", "button_ok", "button_continue", "button_yes"});
    }
    if (!acted) Frame(kFrameMs);
  }

  // The recording audio back end keeps every call; the heap figures are the game's own.
  void ForgetAudioCalls() { std::vector<std::string>().swap(audio_.Calls); }

  long LeaveGame() {
    if (TGameScreen* game = person_->Screen("GS_Game"); game && game->IsActive()) {
      board_ = nullptr;
      game_->CloseGameScreen(game, nullptr);
    }
    for (int i = 0; i < 10; ++i) Frame(kFrameMs);
    return LiveObjectCount();
  }
  // Out of the game and through whatever it shows on the way (the winner's screen, the high
  // scores) to the main menu.
  bool ToMainMenu() {
    for (int i = 0; i < 200; ++i) {
      LeaveGame();
      const std::string top = person_->Top();
      if (top == "GS_MainMenu") return true;
      PressAny(top, {"button_close", "button_ok", "button_continue", "button_start", "button_yes"});
    }
    return false;
  }

  // Plays one mode with one seed from the first start to the end of `lastLevel`.
  TRun Play(const std::string& mode, uint32_t seed, int lastLevel) {
    TRun run;
    run.Mode = mode;
    run.Seed = seed;
    run.LastLevel = lastLevel;
    run_ = &run;
    random_.seed(seed);
    typed_ = false;
    // Each run is a first start on a machine of its own.
    const std::string home = user_ + "/" + mode + std::to_string(seed);
    fs::create_directories(home);
    host_.DataHome = home;
    SetGlobalOptionsFile(home + "/options");
    SetGlobalOption("show_intro", "yes");
    Start(PackedResources());
    if (HasFatalFailure()) return run;
    engine_->GetRandom().Seed(seed);
    person_ = std::make_unique<TPerson>(*game_, video_, [&](int ms) { Frame(ms); });

    // What changes when anything happens; unchanged for too long while acting is a hang.
    using TMark = std::tuple<std::string, int, int, int, int, int>;
    TMark mark;
    uint32_t markedAt = host_.Now, levelStart = host_.Now;
    int level = 0, lives = -1, timeLeft = 0, tries = 0;
    bool skipped = false;
    const uint32_t runStart = host_.Now;
    // The last level is over: once more from the first while simulated hours are left to play.
    auto again = [&] {
      if (host_.Now - runStart >= uint32_t(hours_ * 3600000)) return false;
      if (!ToMainMenu()) {
        run.Failure = "the main menu is not reached after pass " + std::to_string(run.Loops);
        return false;
      }
      Ref<IParamCollection> saved = game_->GetUserProfiles()->GetCurrentProfile()->GetParams();
      saved->SetValue("Level", Variant(firstLevel_));
      saved->SetValue("Lives", Variant(3));
      ++run.Loops;
      level = 0;
      lives = -1;
      skipped = false;
      return true;
    };
    while (run.Failure.empty()) {
      Act(mode);
      TGameBoardControl* board = person_->Top() == "GS_Game" ? Board() : nullptr;
      TAbstractLevelManager* m = Manager();
      if (board && board->GetLevel() != level && board->GetLevel() > level) {
        // A new level has come up (a win, or the first one).
        if (level > 0 && !skipped) {
          TLevelRecord& r = run.Levels[level];
          r.Won = true;
          r.Minutes = (host_.Now - levelStart) / 60000.0;
        }
        level = board->GetLevel();
        levelStart = host_.Now;
        skipped = false;
        if (level > lastLevel) {
          if (again()) continue;
          break;
        }
        // Records of a level come from the first pass; later passes watch memory and hangs.
        tries = 1;
        if (run.Loops == 1) ++run.Levels[level].Tries;
        ForgetAudioCalls();
        run.Samples.push_back(
            {run.Loops, level, LiveObjectCount(), HeapBytes(), (host_.Now - runStart) / 3600000.0});
      }
      if (board) {
        if (lives >= 0 && board->GetLives() < lives) {
          levelStart = host_.Now;
          ++tries;
          if (run.Loops == 1) {
            ++run.LivesLost;
            if (timeLeft < 1000 && board->GetLevelTimeLimit() > 0) ++run.Levels[level].ToTheClock;
            ++run.Levels[level].Tries;
          }
        }
        lives = board->GetLives();
        if (m && m->GetState() == gbs_UserWait) timeLeft = board->GetTimeLeft();
      }
      // The last level won: the winner's screen ends the game.
      if (person_->Top() == "GS_GameWin") {
        if (level > 0 && !skipped && run.Loops == 1) {
          run.Levels[level].Won = true;
          run.Levels[level].Minutes = (host_.Now - levelStart) / 60000.0;
        }
        if (again()) continue;
        run.Finished = true;
        break;
      }
      if (person_->Top() == "GS_GameLoose" && !gameOver_ && run.Loops == 1) ++run.GameOvers;
      gameOver_ = person_->Top() == "GS_GameLoose";
      const std::string where =
          "seed " + std::to_string(seed) + ", " + mode + ", level " + std::to_string(level);
      if (level > 0 && !skipped && tries > kTriesPerLevel) {
        skipped = true;
        // Noted and skipped, as a saved game past the level would be, so the sweep goes on.
        if (run.Loops == 1) run.GivenUp.push_back(level);
        LeaveGame();
        Ref<IParamCollection> saved = game_->GetUserProfiles()->GetCurrentProfile()->GetParams();
        saved->SetValue("Level", Variant(level + 1));
        saved->SetValue("Lives", Variant(3));
        lives = -1;
        if (level + 1 > lastLevel && !again()) break;
        continue;
      }
      if (!person_->Unreachable().empty())
        run.Failure = where + ": " + person_->Unreachable() + " is shown but a click misses it";
      if (level > 0 && host_.Now - levelStart > kLevelLimitMs)
        run.Failure = where + ": not ended after 30 simulated minutes";
      TMark now{person_->Top(),
                board ? board->GetLevel() : 0,
                board ? board->GetMoves() : 0,
                m ? int(m->GetState()) : -1,
                board ? board->GetLives() : 0,
                board ? board->GetScore() : 0};
      if (now != mark) {
        mark = now;
        markedAt = host_.Now;
      } else if (host_.Now - markedAt > kStillLimitMs) {
        run.Failure = where + ": nothing changed for 5 simulated minutes on " + person_->Top();
      }
    }
    // Back to the main menu, into the game once more and out again: the second return holds
    // what the first did.
    run.Hours = (host_.Now - runStart) / 3600000.0;
    if (run.Failure.empty()) {
      if (!ToMainMenu()) run.Failure = "the main menu is not reached at the end";
      ForgetAudioCalls();
      run.AtEnd = LiveObjectCount();
      run.HeapAtEnd = HeapBytes();
      for (auto [objects, heap] : {std::pair{&run.AtReturn, &run.HeapAtReturn},
                                   std::pair{&run.AtReturn2, &run.HeapAtReturn2}}) {
        // Whatever the game asks on the way in (a finished game starts anew) is answered.
        for (int i = 0; i < 200 && person_->Top() != "GS_Game"; ++i) Act(mode);
        if (person_->Top() != "GS_Game") break;
        for (int i = 0; i < 200; ++i) Frame(kFrameMs);
        if (!ToMainMenu()) break;
        ForgetAudioCalls();
        *objects = LiveObjectCount();
        *heap = HeapBytes();
      }
    }
    board_ = nullptr;
    person_.reset();
    run_ = nullptr;
    return run;
  }

  Ref<TGameBoardControl> board_;
  std::unique_ptr<TPerson> person_;
  TRun* run_ = nullptr;
  std::mt19937 random_;
  bool typed_ = false, gameOver_ = false;
  int firstLevel_ = 1;
  double hours_ = 0;
};

// Growth after the warm-up (the first pass): the mean of every level start on the last quarter
// of the passes against the mean on the first quarter; none on a run of fewer than three passes.
// Means of whole passes compare like with like, though one level's start may hold a few objects
// more or less by the way it was reached.
struct TGrowth {
  double Objects = 0, Heap = 0;
  bool Measured = false;
};
TGrowth Growth(const TRun& r) {
  TGrowth g;
  if (r.Loops < 3) return g;
  const int quarter = std::max(1, (r.Loops - 1) / 4);
  auto mean = [&](int from, int to, long TSample::*field) {
    double sum = 0;
    int n = 0;
    for (const TSample& s : r.Samples)
      if (s.Loop >= from && s.Loop <= to) {
        sum += double(s.*field);
        ++n;
      }
    return n ? sum / n : 0.0;
  };
  g.Objects = mean(r.Loops - quarter + 1, r.Loops, &TSample::Objects) -
              mean(2, 1 + quarter, &TSample::Objects);
  g.Heap =
      mean(r.Loops - quarter + 1, r.Loops, &TSample::Heap) - mean(2, 1 + quarter, &TSample::Heap);
  g.Measured = true;
  return g;
}

std::string Summary(const std::vector<TRun>& runs) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  out << "mode     seed  won/levels  lives lost  game overs  frames   peak objects  objects "
         "menu/end/again/again\n";
  for (const TRun& r : runs)
    out << std::left << std::setw(9) << r.Mode << std::setw(6) << r.Seed << std::setw(12)
        << (std::to_string(r.Won()) + "/" + std::to_string(r.LastLevel)) << std::setw(12)
        << r.LivesLost << std::setw(12) << r.GameOvers << std::setw(9) << r.Frames << std::setw(14)
        << r.PeakObjects << r.Baseline << "/" << r.AtEnd << "/" << r.AtReturn << "/" << r.AtReturn2
        << (r.Failure.empty() ? "" : "  FAILED: " + r.Failure) << "\n";
  out << "\nheap KB on the main menu (before/end/again/again)\n";
  for (const TRun& r : runs)
    out << std::left << std::setw(9) << r.Mode << std::setw(6) << r.Seed << r.HeapBaseline / 1024
        << "/" << r.HeapAtEnd / 1024 << "/" << r.HeapAtReturn / 1024 << "/"
        << r.HeapAtReturn2 / 1024 << "\n";
  for (const TRun& r : runs) {
    if (r.Loops < 2) continue;
    out << "\n"
        << r.Mode << " seed " << r.Seed << ": " << r.Loops << " passes in " << r.Hours
        << " simulated hours; at each pass's first level start, and the most in the pass\n"
        << "pass  hours  objects  heap KB   most objects  most heap KB\n";
    for (int loop = 1; loop <= r.Loops; ++loop) {
      const TSample* first = nullptr;
      long most = 0, mostHeap = 0;
      for (const TSample& s : r.Samples)
        if (s.Loop == loop) {
          if (!first) first = &s;
          most = std::max(most, s.Objects);
          mostHeap = std::max(mostHeap, s.Heap);
        }
      if (!first) continue;
      out << std::left << std::setw(6) << loop << std::setw(7) << first->Hours << std::setw(9)
          << first->Objects << std::setw(10) << first->Heap / 1024 << std::setw(14) << most
          << mostHeap / 1024 << "\n";
    }
    if (const TGrowth g = Growth(r); g.Measured)
      out << "growth after the first pass (last quarter of the passes against the first): "
          << g.Objects << " objects, " << g.Heap / 1024 << " KB\n";
  }
  for (const TRun& r : runs)
    for (int level : r.GivenUp)
      out << r.Mode << " seed " << r.Seed << ": level " << level << " given up after "
          << kTriesPerLevel << " tries, " << r.Levels.at(level).ToTheClock
          << " lost to the clock\n";
  out << "\nsimulated minutes per won level (tries, of them lost to the clock), one column per "
         "run\nlevel";
  int first = kLastLevel, last = 0;
  for (const TRun& r : runs) {
    out << "  " << r.Mode.substr(0, 1) << r.Seed << "      ";
    last = std::max(last, r.LastLevel);
    if (!r.Levels.empty()) first = std::min(first, r.Levels.begin()->first);
  }
  out << "\n";
  for (int level = first; level <= last; ++level) {
    out << std::right << std::setw(5) << level;
    for (const TRun& r : runs) {
      auto it = r.Levels.find(level);
      std::ostringstream cell;
      cell << std::fixed << std::setprecision(1);
      if (it == r.Levels.end())
        cell << "-";
      else if (it->second.Won)
        cell << it->second.Minutes << " (" << it->second.Tries << "," << it->second.ToTheClock
             << ")";
      else
        cell << "lost (" << it->second.Tries << "," << it->second.ToTheClock << ")";
      out << "  " << std::left << std::setw(12) << cell.str();
    }
    out << "\n";
  }
  return out.str();
}

// Every level of the sweep is won in some run of each mode, nothing hangs, and the game lets go
// of what each level held.
TEST_F(PlayerSweep, PlaysTheLevelsInEveryModeAndSeed) {
  const int lastLevel = std::clamp(std::atoi(Env("VC_PLAYER_LEVELS", "10").c_str()), 1, kLastLevel);
  firstLevel_ = std::clamp(std::atoi(Env("VC_PLAYER_FIRST", "1").c_str()), 1, lastLevel);
  hours_ = std::atof(Env("VC_PLAYER_HOURS", "0").c_str());
  const bool judgedByCaller = Env("VC_PLAYER_ONE_OF_SEEDS", "0") == "1";
  std::vector<TRun> runs;
  for (const std::string& mode : Split(Env("VC_PLAYER_MODES", "classic,relax")))
    for (const std::string& seed : Split(Env("VC_PLAYER_SEEDS", "1"))) {
      runs.push_back(Play(mode, uint32_t(std::stoul(seed)), lastLevel));
      TearDown();
      SetUp();
      if (HasFatalFailure()) return;
    }
  const std::string summary = Summary(runs);
  std::cout << summary;
  std::ofstream(Env("VC_PLAYER_SUMMARY", std::string(VC_BINARY_DIR) + "/player-summary.txt"))
      << summary;

  std::map<std::string, std::map<int, bool>> won;
  for (const TRun& r : runs) {
    SCOPED_TRACE(r.Mode + " seed " + std::to_string(r.Seed));
    EXPECT_TRUE(r.Failure.empty()) << r.Failure;
    if (!judgedByCaller) {
      EXPECT_TRUE(r.GivenUp.empty()) << "levels given up";
    }
    for (const auto& [level, record] : r.Levels) won[r.Mode][level] |= record.Won;
    // The board keeps its last level until the next start, so a return holds at most what the
    // one before it did; a game won to the end starts anew at another level, so only the two
    // returns after it compare. The two short visits leave the level in different moments (a
    // shine, a hint), worth a few dozen objects, where a game that outlived itself is worth
    // hundreds.
    if (!r.Finished) {
      EXPECT_LE(r.AtReturn, r.AtEnd) << "a game's objects outlive it";
    }
    EXPECT_GT(r.AtReturn2, 0) << "the game was not entered again";
    EXPECT_LE(r.AtReturn2, r.AtReturn + kVisitSlack) << "a game's objects outlive it";
    EXPECT_LE(r.HeapAtReturn2, r.HeapAtReturn + kHeapSlack) << "a game's heap outlives it";
    if (const TGrowth g = Growth(r); g.Measured) {
      EXPECT_LE(g.Objects, kObjectSlack) << "live objects grow from pass to pass";
      EXPECT_LE(g.Heap, kHeapSlack) << "the heap grows from pass to pass";
    }
  }
  for (const auto& [mode, levels] : won)
    for (int level = firstLevel_; level <= lastLevel && !judgedByCaller; ++level)
      EXPECT_TRUE(levels.count(level) && levels.at(level))
          << mode << " level " << level << " never won";
}

}  // namespace
}  // namespace vc::datatest
