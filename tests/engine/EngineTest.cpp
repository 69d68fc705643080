/*
 * Drives the engine end to end on a headless host, video and recording audio: a test writes an
 * enciphered game description into a temp resources folder, starts the engine, scripts input at
 * host times and checks what the game, display and sound output receive. TTestGame, created by the
 * engine from the description's type, writes each call into a log through static hooks that SetUp
 * points at the fixture and TearDown clears. The order is CreateEngine in SetUp, then Initialize
 * through Start, then Run or ProcessFrame for ticks, then Finalize in TearDown. In the runs here,
 * frames come 10 ms apart. Tests of the error report and of colour parsing close the file.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineRegistry.h"
#include "engine/EngineResources.h"
#include "engine/EngineSounds.h"
#include "engine/ErrorReport.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/Cipher.h"
#include "foundation/Errors.h"
#include "foundation/XMLStorage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// A game that writes every call it receives into a log the test reads.
struct TTestGame : TNamedObject, IGame, IPersistObject {
  // Both point at the fixture's vectors during a test and are null otherwise; Note and Update
  // check for null, so a game made outside a test records nothing.
  static inline std::vector<std::string>* Log = nullptr;
  static inline std::vector<uint32_t>* Frames = nullptr;  // dt of each frame
  // The hooks let a test act inside the game's own update or render, for example to advance the
  // host clock, script events or call Terminate in the middle of a frame.
  static inline std::function<void(TTestGame&)> OnUpdate;
  static inline std::function<void(TTestGame&, ISurface*)> OnRender;
  static inline bool CloseAnswer = true;
  // When false, render draws only the fixed pixel, so the picture stays the same from frame to
  // frame; the still-scene test relies on this.
  static inline bool Moving = true;  // each frame draws a new picture
  // The destructor clears Current only if it still points at this game, so destroying an older
  // game does not wipe a newer one.
  static inline TTestGame* Current = nullptr;

  IEngine* Engine = nullptr;
  // Drawn's low byte becomes the red of pixel (0,1), so frames that move differ from one another;
  // uint8_t wraps it after 255.
  uint32_t Drawn = 0;

  TTestGame() { Current = this; }
  ~TTestGame() override {
    if (Current == this) Current = nullptr;
  }
  void Note(const std::string& line) {
    if (Log) Log->push_back(line);
  }
  void LoadFromStorage(IHierStorage* storage) override {
    // The note carries the description's maings attribute, such as "Load GS_Main", or an empty
    // name when it is absent.
    Note("Load " + storage->ReadValue("maings", Variant("")).AsString());
  }
  void SaveToStorage(IHierStorage*) override {}
  std::string GetTagName() const override { return "Game"; }
  void Initialize(IEngine* engine) override {
    Engine = engine;
    Note("Initialize " + GetName());
  }
  void Finalize() override {
    Note("Finalize");
    Engine = nullptr;
  }
  void Update(uint32_t dt) override {
    if (Frames) Frames->push_back(dt);
    if (OnUpdate) OnUpdate(*this);
  }
  void Render(ISurface* surface) override {
    // Nothing is drawn on a surface with no width, so a render before the display exists changes
    // nothing.
    if (surface->GetWidth() <= 0) return;
    surface->SetPixel(0, 0, TRGBQuad{255, 10, 20, 30});
    if (Moving) surface->SetPixel(0, 1, TRGBQuad{255, uint8_t(++Drawn), 0, 0});
    if (OnRender) OnRender(*this, surface);
  }
  bool MouseEvent(int kind, int x, int y, uint32_t buttons) override {
    // Numbers are logged as the game receives them, kind first, so "Mouse 10 8,6 1" is kind 10 at
    // 8,6 with buttons 1.
    Note("Mouse " + std::to_string(kind) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
         std::to_string(buttons));
    return true;
  }
  bool KeyEvent(int kind, uint32_t key, uint32_t shift) override {
    Note("Key " + std::to_string(kind) + " " + std::to_string(key) + " " + std::to_string(shift));
    return true;
  }
  void SetActive(bool active) override { Note(active ? "Active" : "Inactive"); }
  bool CloseQuery() override {
    Note("CloseQuery");
    return CloseAnswer;
  }
};

// A registered class that is not a game, for the "not a game" failure.
struct TPlainObject : TNamedObject {};

// The path uses "\" while the file is written with "/", so the engine has to accept both
// separators.
const std::string kDescription = "data\\ini\\vellichord.ini";

class EngineTest : public ::testing::Test {
 public:
  // The hooks are reset before the engine is created, so a hook left by an earlier test cannot run
  // in this one.
  void SetUp() override {
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterClass<TTestGame>("EngineTestGame");
    RegisterClass<TPlainObject>("EngineTestPlain");
    dir_ = temp_.String();
    fs::create_directories(dir_ + "/data/ini");
    // The resources folder ends in "/"; the engine joins relative paths to it and leaves the
    // current folder alone, as the first test checks.
    host_.ResourcesDir = dir_ + "/";
    oldCwd_ = fs::current_path();
    TTestGame::Log = &log_;
    TTestGame::Frames = &frames_;
    TTestGame::OnUpdate = nullptr;
    TTestGame::OnRender = nullptr;
    TTestGame::CloseAnswer = true;
    TTestGame::Moving = true;
    engine_ = CreateEngine(host_, video_, audio_);
  }
  void TearDown() override {
    // Finalize runs while Log still points at log_, so the game's Finalize note is recorded before
    // the hooks go.
    engine_->Finalize();
    engine_ = nullptr;
    TTestGame::Log = nullptr;
    TTestGame::Frames = nullptr;
    TTestGame::OnUpdate = nullptr;
    TTestGame::OnRender = nullptr;
    fs::current_path(oldCwd_);
  }

  void WriteFile(const std::string& relative, const std::string& text) {
    std::ofstream(dir_ + "/" + relative, std::ios::binary) << text;
  }
  void WriteDescription(const std::string& xml, bool encipher = true) {
    // Unless encipher is false, the XML is enciphered with TCipher_Xtea under ConfigurationKey and
    // hex-encoded; the plain form is written to check that plain text is refused.
    WriteFile("data/ini/vellichord.ini",
              encipher ? TCipher_Xtea(ConfigurationKey).CodeString(xml, paEncode, sfHex) : xml);
  }
  bool Start(const std::string& type = "EngineTestGame") {
    // Each call writes a fresh description for a game named "main" with maings "GS_Main" and
    // returns Initialize's answer.
    WriteDescription("<game name=\"main\" type=\"" + type + "\" maings=\"GS_Main\"/>");
    return engine_->Initialize(kDescription);
  }
  TInputEvent Event(TInputKind kind, int x = 0, int y = 0) {
    TInputEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    return e;
  }
  // Runs the loop, which the scripted events or OnUpdate must end.
  void RunUntilQuit() { engine_->Run(); }
  std::vector<std::string> LogWith(const std::string& prefix) {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start, so this is a prefix test.
    for (auto& l : log_)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  THeadlessHost host_;
  THeadlessVideo video_{host_};
  TRecordingAudio audio_;
  Ref<TEngine> engine_;
  test::TempFolder temp_{"vc-engine"};
  std::string dir_;
  fs::path oldCwd_;
  std::vector<std::string> log_;
  std::vector<uint32_t> frames_;
};

TEST_F(EngineTest, StartsRunsAndEndsInOrder) {
  ASSERT_TRUE(Start());
  // Initialize leaves the current folder where it was.
  EXPECT_EQ(fs::current_path(), oldCwd_);  // paths are joined to the resources folder
  EXPECT_EQ(engine_->RandomSeed(), host_.Seed);
  // The engine seeds its generator with the host seed, so its first five draws match a
  // TRandomGenerator built from the same seed.
  TRandomGenerator reference(host_.Seed);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine_->Random(1000), reference.Random(1000));
  // The defaults reach the sound output as soon as it runs.
  EXPECT_EQ(audio_.Calls, (std::vector<std::string>{"Start", "SampleVolume 70", "MusicVolume 30"}));
  // The game loads its description before it is initialized.
  EXPECT_EQ(log_, (std::vector<std::string>{"Load GS_Main", "Initialize main"}));
  EXPECT_EQ(video_.Opens, 0);  // the display comes with the loop

  // A quit at 35 ms comes after the ticks at 10, 20 and 30; the tick at 40 handles it before its
  // frame, giving three frames of 10 ms.
  video_.Script(host_.Now + 35, Event(TInputKind::Quit));
  RunUntilQuit();
  EXPECT_EQ(video_.Opens, 1);
  // With no settings written, the display opens at 640 by 480 in a window.
  EXPECT_EQ(video_.Width, 640);
  EXPECT_EQ(video_.Height, 480);
  EXPECT_FALSE(video_.FullScreen);
  EXPECT_EQ(video_.Caption, "PloftGames");
  EXPECT_EQ(frames_, (std::vector<uint32_t>{10, 10, 10}));
  EXPECT_EQ(video_.Presents, 3);
  EXPECT_EQ(video_.Frame[0], 255);  // the game's pixel, bytes A, R, G, B
  EXPECT_EQ(video_.Frame[1], 10);

  engine_->Finalize();
  engine_->Finalize();  // a second call changes nothing
  EXPECT_EQ(LogWith("Finalize").size(), 1u);
  EXPECT_FALSE(video_.IsOpen);
  // The sound output stops exactly once and last.
  EXPECT_EQ(audio_.Calls.back(), "Stop");
  EXPECT_EQ(std::count(audio_.Calls.begin(), audio_.Calls.end(), "Stop"), 1);
}

TEST_F(EngineTest, FailedStartsSayWhyAndOpenNothing) {
  struct Case {
    const char* name;
    std::function<void(EngineTest&)> prepare;
    const char* message;
    // Cases that fail after the description reads keep this default of true.
    bool soundStarted = true;   // only a description that reads starts the sound
    const char* box = nullptr;  // what a message box shows besides
  };
  const char* const game = "<game name=\"g\" type=\"EngineTestGame\"/>";
  // The cases fail at different stages: the description missing, unreadable or unparsable, naming
  // no type, an unknown type or a class that is no game, no display, a busy data lock, and a
  // damaged archive.
  const Case cases[] = {
      {"missing", [](EngineTest&) {}, "not found", false},
      {"plain text where a cipher is expected",
       [](EngineTest& t) { t.WriteDescription("<game type=\"EngineTestGame\"/>", false); },
       "cannot be read", false},
      {"not XML", [](EngineTest& t) { t.WriteDescription("<game\n  type="); },
       "cannot be read: attribute value expected at line 2, column 8", false},
      {"no type", [](EngineTest& t) { t.WriteDescription("<game name=\"g\"/>"); },
       "names no game type"},
      {"unknown type",
       [](EngineTest& t) { t.WriteDescription("<game type=\"NoSuchGameClass\"/>"); },
       "unknown game type \"NoSuchGameClass\""},
      {"not a game", [](EngineTest& t) { t.WriteDescription("<game type=\"EngineTestPlain\"/>"); },
       "not a game"},
      // Told before the sound starts, which may have its own complaints.
      {"no display",
       [game](EngineTest& t) {
         t.WriteDescription(game);
         t.video_.NoDisplay = true;
       },
       "cannot open the display: no display (headless)", false},
      // Nothing read, shown or heard: the other copy owns the player's data.
      {"another copy running",
       [game](EngineTest& t) {
         t.WriteDescription(game);
         t.host_.LockAnswer = TDataLock::Busy;
       },
       "the game is already running", false, "Vellichord: The game is already running."},
      // Last: it takes the place of the description's folder.
      {"in a damaged archive",
       [](EngineTest& t) {
         fs::remove_all(t.dir_ + "/data/ini");
         // The folder becomes a packed file named after it, whose contents are no archive, so the
         // description is looked for inside a damaged archive.
         t.WriteFile("data/ini" + PackedResourceExtension, "PK\x03\x04 cut short");
       },
       "game description \"data/ini/vellichord.ini\" cannot be read: damaged archive", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one host and video, so the previous case's description and changed flags are
    // set back first.
    fs::remove(dir_ + "/data/ini/vellichord.ini");
    video_.NoDisplay = false;
    video_.Messages.clear();
    host_.LockAnswer = TDataLock::Held;
    c.prepare(*this);
    // Calls are cleared after prepare and before the engine is made, so only this engine's calls
    // are compared.
    audio_.Calls.clear();
    Ref<TEngine> engine = CreateEngine(host_, video_, audio_);
    std::ostringstream err;
    // RunEngine answers 1 on a failed start and writes its complaint to err.
    EXPECT_EQ(RunEngine(*engine, kDescription, err), 1);
    std::string text = err.str();
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    // The complaint is exactly one line, and it starts with the program's prefix.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.rfind("vellichord: ", 0), 0u);
    EXPECT_FALSE(engine->Game());
    EXPECT_EQ(video_.Opens, 0);
    // A description that reads starts the sound and stops it again, giving exactly these four
    // calls; the other cases make no call at all.
    const std::vector<std::string> started{"Start", "SampleVolume 70", "MusicVolume 30", "Stop"};
    EXPECT_EQ(audio_.Calls, c.soundStarted ? started : std::vector<std::string>{});
    // Only the case with a box, the busy lock, shows a message besides the line.
    EXPECT_EQ(video_.Messages,
              c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    // No case gets as far as loading a game, so the log stays empty.
    EXPECT_TRUE(log_.empty());
  }
}

TEST_F(EngineTest, TheRunningCopyLocksThePlayersData) {
  WriteDescription("<game name=\"main\" type=\"EngineTestGame\" maings=\"GS_Main\"/>");
  // The player data folder is the maker and product folders under DataHome, and the lock file sits
  // inside it.
  host_.DataHome = dir_ + "/home";
  fs::create_directories(host_.DataHome);
  const std::string folder = host_.DataHome + "/" + MakerFolder + "/" + ProductFolder + "/";
  std::vector<std::string> told;
  SetProblemSink([&](const std::string& line) { told.push_back(line); });
  // A folder that takes no lock still takes the game, which says what it cannot promise.
  host_.LockAnswer = TDataLock::Unavailable;
  EXPECT_TRUE(engine_->Initialize(kDescription));
  SetProblemSink(nullptr);
  // The lock was asked for on the lock file in that folder.
  EXPECT_EQ(host_.LockedFiles, std::vector<std::string>{folder + DataLockFile});
  EXPECT_EQ(told, std::vector<std::string>{"the player data folder " + folder +
                                           " cannot be locked (refused (headless)); a second "
                                           "copy started would not be stopped"});
  EXPECT_EQ(log_, (std::vector<std::string>{"Load GS_Main", "Initialize main"}));

  // The copy the message names: the player data folder, in the line a terminal shows.
  host_.LockAnswer = TDataLock::Busy;
  // A second engine on the same host, with the lock now busy, fails and names the folder in its
  // single line.
  Ref<TEngine> second = CreateEngine(host_, video_, audio_);
  std::ostringstream err;
  EXPECT_EQ(RunEngine(*second, kDescription, err), 1);
  EXPECT_EQ(err.str(), "vellichord: the game is already running (player data in " + folder + ")\n");
}

TEST_F(EngineTest, EventsOfATickAreHandledBeforeItsFrame) {
  ASSERT_TRUE(Start());
  // Scripted times are set relative to the start.
  uint32_t t0 = host_.Now;
  // Three moves between two ticks arrive as one, with the buttons of the last.
  TInputEvent move = Event(TInputKind::MouseMove, 5, 6);
  // Moves at 13, 14 and 15 ms all fall between the ticks at 10 and 20.
  video_.Script(t0 + 13, move);
  move.X = 7;
  video_.Script(t0 + 14, move);
  move.X = 8;
  move.Buttons = mbPrimary;
  video_.Script(t0 + 15, move);
  // The quit at 25 ms is handled by the tick at 30 before its frame, so only two updates run, with
  // the merged move between them.
  video_.Script(t0 + 25, Event(TInputKind::Quit));
  TTestGame::OnUpdate = [&](TTestGame& g) { g.Note("Update"); };
  RunUntilQuit();
  EXPECT_EQ(log_, (std::vector<std::string>{"Load GS_Main", "Initialize main", "Update",
                                            "Mouse 10 8,6 1", "Update"}));
}

TEST_F(EngineTest, FrameClockCountsStallsAndRestartsOnActivation) {
  ASSERT_TRUE(Start());
  int frame = 0;
  TTestGame::OnUpdate = [&](TTestGame&) {
    ++frame;
    // Advancing 500 ms inside frame 2 makes frame 3's interval 510 ms, which the engine caps at
    // kMaxFrameMs.
    if (frame == 2) host_.Advance(500);  // a slow frame (a long load)
    if (frame == 4) {
      // An activation restarts the clock when its tick handles it.
      TInputEvent off = Event(TInputKind::Deactivate);
      // Both events arrive before the next tick: the deactivation logs "Inactive" and pauses the
      // sound, and the activation makes frame 5's interval 0 before frame 6 runs 10 ms again.
      video_.Script(host_.Now + 1, off);
      video_.Script(host_.Now + 3, Event(TInputKind::Activate));
    }
    if (frame == 6) engine_->Terminate();
  };
  RunUntilQuit();
  ASSERT_EQ(frames_.size(), 6u);
  EXPECT_EQ(frames_[0], 10u);
  EXPECT_EQ(frames_[1], 10u);
  EXPECT_EQ(frames_[2], kMaxFrameMs);  // a stall hands on no more than the cap
  EXPECT_EQ(frames_[3], 10u);
  EXPECT_EQ(frames_[4], 0u);
  EXPECT_EQ(frames_[5], 10u);
  EXPECT_EQ(LogWith("Inactive").size(), 1u);
  // The deactivation pauses the sound once and the activation resumes it last.
  EXPECT_EQ(std::count(audio_.Calls.begin(), audio_.Calls.end(), "Pause"), 1);
  EXPECT_EQ(audio_.Calls.back(), "Resume");
}

TEST_F(EngineTest, FramesRunInTheBackground) {
  ASSERT_TRUE(Start());
  // After the deactivation at 5 ms, frames go on being updated and presented while inactive, and
  // the sound stays paused.
  video_.Script(host_.Now + 5, Event(TInputKind::Deactivate));
  TTestGame::OnUpdate = [&](TTestGame&) {
    if (frames_.size() == 4) engine_->Terminate();
  };
  RunUntilQuit();
  EXPECT_FALSE(engine_->Active());
  EXPECT_EQ(frames_.size(), 4u);
  EXPECT_EQ(video_.Presents, 4);
  EXPECT_EQ(audio_.Calls.back(), "Pause");
}

TEST_F(EngineTest, TheSameHostSeedRendersTheSameFrames) {
  const auto run = [this](uint32_t seed) {
    // Each run finalizes the current engine and builds a new one with the given seed, so the
    // generator starts over.
    engine_->Finalize();
    host_.Seed = seed;
    engine_ = CreateEngine(host_, video_, audio_);
    std::vector<std::vector<uint32_t>> frames;
    // Each frame scatters pixels drawn from the engine's generator over the back buffer.
    TTestGame::OnRender = [&](TTestGame& game, ISurface* surface) {
      const int w = surface->GetWidth(), h = surface->GetHeight();
      for (int i = 0; i < 200; ++i)
        surface->SetPixel(game.Engine->Random(w), game.Engine->Random(h),
                          TRGBQuad{255, uint8_t(game.Engine->Random(256)), 0, 0});
      std::vector<uint32_t> pixels;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(ARGBFromRGBQuad(surface->GetPixel(x, y)));
      frames.push_back(std::move(pixels));
      if (frames.size() == 4) engine_->Terminate();
    };
    EXPECT_TRUE(Start());
    RunUntilQuit();
    // The hook holds a reference to the local frames, so it is cleared before frames goes out of
    // scope.
    TTestGame::OnRender = nullptr;
    return frames;
  };
  const auto first = run(41);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_FALSE(first.back().empty());
  // The same seed gives identical frames, and a different seed gives different ones.
  EXPECT_EQ(first, run(41));
  EXPECT_NE(first, run(42));
}

TEST_F(EngineTest, InputBecomesTheGamesKindsAndCodes) {
  ASSERT_TRUE(Start());
  struct Case {
    TInputEvent event;
    std::vector<std::string> expected;
  };
  auto ev = [](TInputKind kind, auto setup) {
    TInputEvent e;
    e.Kind = kind;
    e.X = 3;
    e.Y = 4;
    setup(e);
    return e;
  };
  auto none = [](TInputEvent&) {};
  // The table fixes the game's codes: move 10, down 11, up 12, a down with two or more clicks 13,
  // key down 1, and key up as 2 then 3; shift reaches the game as 512 and command as 256.
  const Case cases[] = {
      {ev(TInputKind::MouseDown, [](TInputEvent& e) { e.Button = mbPrimary, e.Buttons = 1; }),
       {"Mouse 11 3,4 0"}},
      {ev(TInputKind::MouseDown, [](TInputEvent& e) { e.Clicks = 2; }), {"Mouse 13 3,4 0"}},
      {ev(TInputKind::MouseDown, [](TInputEvent& e) { e.Clicks = 3; }), {"Mouse 13 3,4 0"}},
      {ev(TInputKind::MouseUp, none), {"Mouse 12 3,4 0"}},
      {ev(TInputKind::MouseMove, [](TInputEvent& e) { e.Buttons = mbSecondary | mbTertiary; }),
       {"Mouse 10 3,4 18"}},
      {ev(TInputKind::KeyDown, [](TInputEvent& e) { e.Key = 'a', e.Modifiers = kmShift; }),
       {"Key 1 97 512"}},
      {ev(TInputKind::KeyDown, [](TInputEvent& e) { e.Key = 'a', e.Repeat = true; }),
       {"Key 1 97 0"}},
      {ev(TInputKind::KeyUp, [](TInputEvent& e) { e.Key = 'f', e.Modifiers = kmCommand; }),
       {"Key 2 102 256", "Key 3 102 256"}},
      {ev(TInputKind::KeyDown, [](TInputEvent& e) { e.Key = kcEnter; }), {"Key 1 13 0"}},
      {ev(TInputKind::KeyUp, [](TInputEvent& e) { e.Key = kcEnter; }),
       {"Key 2 13 0", "Key 3 13 0"}},
      {ev(TInputKind::Deactivate, none), {"Inactive"}},
      {ev(TInputKind::Activate,
          [](TInputEvent& e) { e.Buttons = mbPrimary | mbSecondary | mbTertiary; }),
       {"Active", "Mouse 11 3,4 0", "Mouse 17 3,4 0", "Mouse 14 3,4 0"}},
      {ev(TInputKind::Activate, [](TInputEvent& e) { e.Buttons = mbSecondary; }),
       {"Active", "Mouse 17 3,4 0"}},
  };
  for (const Case& c : cases) {
    log_.clear();
    video_.Push(c.event);
    // One ProcessFrame handles the pushed event and runs one frame, so each case's log is complete
    // after this call.
    engine_->ProcessFrame();
    EXPECT_EQ(log_, c.expected) << c.expected.front();
  }
}

TEST_F(EngineTest, SystemPointerShowsOnlyOutsideTheWindow) {
  ASSERT_TRUE(Start());
  // ApplySettings opens the display, without which there is no window for the pointer to leave.
  ASSERT_TRUE(engine_->ApplySettings());
  video_.Push(Event(TInputKind::MouseMove, 10, 10));
  engine_->ProcessFrame();
  EXPECT_FALSE(video_.PointerVisible);
  // The window is 640 wide, so x = 640 is just outside it and the system pointer shows.
  video_.Push(Event(TInputKind::MouseMove, 640, 10));
  engine_->ProcessFrame();
  EXPECT_TRUE(video_.PointerVisible);
  // y = -1 is outside as well, but the pointer is already visible, so the count stays at two
  // changes.
  video_.Push(Event(TInputKind::MouseMove, 20, -1));
  engine_->ProcessFrame();
  EXPECT_EQ(video_.PointerChanges, 2);
  engine_->HideCursor();
  engine_->HideCursor();  // balanced: one call reaches the platform
  EXPECT_EQ(video_.PointerChanges, 3);
  engine_->SetSetting("FullScreenMode", "yes");
  engine_->ApplySettings();
  engine_->ShowCursor();
  video_.Push(Event(TInputKind::MouseMove, 10, 10));
  engine_->ProcessFrame();
  EXPECT_TRUE(video_.PointerVisible);  // full screen: the back end hides it itself
}

// While the system pointer is outside the window the game's own pointer is put out of sight.
TEST_F(EngineTest, ThePointerIsAwayWhileOutsideTheWindow) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(engine_->ApplySettings());
  video_.MouseX = 30;
  video_.MouseY = 40;
  EXPECT_EQ(engine_->GetMousePos(), (TPoint{30, 40}));
  video_.Push(Event(TInputKind::PointerLeave));
  engine_->ProcessFrame();
  // While the pointer is outside, the engine reports kPointerAway in place of the video's
  // position.
  EXPECT_EQ(engine_->GetMousePos(), kPointerAway);
  video_.Push(Event(TInputKind::PointerEnter));
  engine_->ProcessFrame();
  EXPECT_EQ(engine_->GetMousePos(), (TPoint{30, 40}));
}

TEST_F(EngineTest, TheCloseBoxAsksTheGameAQuitRequestDoesNot) {
  ASSERT_TRUE(Start());
  TTestGame::CloseAnswer = false;
  // The close at 15 ms is refused; in frame 4 the hook agrees and pushes another close, so the
  // loop ends after four frames and two questions.
  video_.Script(host_.Now + 15, Event(TInputKind::WindowClose));
  TTestGame::OnUpdate = [&](TTestGame&) {
    if (frames_.size() == 4)
      TTestGame::CloseAnswer = true, video_.Push(Event(TInputKind::WindowClose));
  };
  RunUntilQuit();
  EXPECT_EQ(LogWith("CloseQuery").size(), 2u);
  EXPECT_EQ(frames_.size(), 4u);

  // A quit from outside (a signal, the session ending) ends the loop in its tick, whatever the
  // game would answer, and nothing runs after it.
  log_.clear();
  frames_.clear();
  TTestGame::CloseAnswer = false;
  TTestGame::OnUpdate = nullptr;
  video_.Script(host_.Now + 25, Event(TInputKind::Quit));
  // The quit and a key at the same moment: the quit ends the tick first, so the key never reaches
  // the game and two frames run before that tick.
  video_.Script(host_.Now + 25, Event(TInputKind::KeyDown));
  RunUntilQuit();
  EXPECT_TRUE(LogWith("CloseQuery").empty());
  EXPECT_TRUE(LogWith("Key").empty());
  EXPECT_EQ(frames_.size(), 2u);

  // Terminate ends the loop only when the game agrees.
  TTestGame::CloseAnswer = false;
  // This refused call must leave no stop pending: the following run lasts until the hook agrees in
  // frame 3.
  engine_->Terminate();
  frames_.clear();
  TTestGame::OnUpdate = [&](TTestGame&) {
    if (frames_.size() == 3) TTestGame::CloseAnswer = true, engine_->Terminate();
  };
  RunUntilQuit();
  EXPECT_EQ(frames_.size(), 3u);
}

// A still scene is presented once and, after a few unchanged renders, rendered only every few
// ticks; a change shows within those ticks, input renders at once, and the game's clock is not
// affected.
TEST_F(EngineTest, AStillSceneIsNotPresentedAgain) {
  TTestGame::Moving = false;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(engine_->ApplySettings());
  uint8_t red = 10;
  auto tick = [&] {
    host_.Advance(10);
    engine_->ProcessFrame();
  };
  // Forty ticks of an unchanged picture present once while the game is still updated forty times.
  for (int i = 0; i < 40; ++i) tick();
  EXPECT_EQ(video_.Presents, 1);
  EXPECT_EQ(frames_.size(), 40u);

  // A change while idle shows within kStillRenderTicks ticks.
  TTestGame::OnUpdate = [&](TTestGame&) {
    ++red;
    engine_->BackBuffer()->SetPixel(1, 0, TRGBQuad{255, red, 0, 0});
  };
  int waited = 0;
  while (video_.Presents == 1 && waited < 20) tick(), ++waited;
  EXPECT_EQ(video_.Presents, 2);
  EXPECT_LE(waited, int(kStillRenderTicks));
  // After a long rest, within kRestRenderTicks.
  TTestGame::OnUpdate = nullptr;
  // Three hundred still ticks reach the longer resting interval.
  for (int i = 0; i < 300; ++i) tick();
  TTestGame::OnUpdate = [&](TTestGame&) {
    ++red;
    engine_->BackBuffer()->SetPixel(1, 0, TRGBQuad{255, red, 0, 0});
  };
  waited = 0;
  const int restPresents = video_.Presents;
  while (video_.Presents == restPresents && waited < 20) tick(), ++waited;
  EXPECT_EQ(video_.Presents, restPresents + 1);
  EXPECT_LE(waited, int(kRestRenderTicks));
  // A moving scene is presented every tick.
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(video_.Presents, restPresents + 6);

  // Still again, then input: the next tick renders.
  TTestGame::OnUpdate = nullptr;
  // Twenty still ticks bring the scene back to rest before the input arrives.
  for (int i = 0; i < 20; ++i) tick();
  const int presents = video_.Presents;
  log_.clear();
  TTestGame::OnUpdate = [&](TTestGame&) {
    engine_->BackBuffer()->SetPixel(2, 0, TRGBQuad{255, 1, 2, 3});
  };
  video_.Push(Event(TInputKind::MouseMove, 5, 5));
  tick();
  EXPECT_EQ(video_.Presents, presents + 1);
  // Rendering at once for input leaves the game's interval at 10 ms.
  EXPECT_EQ(frames_.back(), 10u);

  // The loop sleeps through still ticks: fewer frames, the same game time, and input handled
  // in the tick it arrives.
  TTestGame::OnUpdate = nullptr;
  frames_.clear();
  const uint32_t t0 = host_.Now;
  // The move at 503 ms falls inside a sleep and must still be handled once; the quit at 1000 ms
  // ends the run.
  video_.Script(t0 + 503, Event(TInputKind::MouseMove, 7, 7));
  video_.Script(t0 + 1000, Event(TInputKind::Quit));
  log_.clear();
  RunUntilQuit();
  uint32_t total = 0;
  for (uint32_t dt : frames_) total += dt;
  EXPECT_LT(frames_.size(), 40u);
  EXPECT_GE(total, 1000u - 10 * kRestRenderTicks);  // all but the wait the quit cut short
  EXPECT_EQ(log_, std::vector<std::string>{"Mouse 10 7,7 0"});
}

// Swallowed errors: one line per place, into the sink always and to stderr only on request.
TEST(ErrorReportTest, OncePerPlaceAndToStderrOnlyWhenAsked) {
  // Each pass sets the variable to "1" or "0", or removes it.
  for (const char* debug : {"1", "0", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(debug ? debug : "unset");
    if (debug)
      setenv("VELLICHORD_DEBUG", debug, 1);
    else
      unsetenv("VELLICHORD_DEBUG");
    TErrorReport report;
    // Err is set only when the variable is exactly "1".
    EXPECT_EQ(report.Err != nullptr, debug && std::string(debug) == "1");
    std::ostringstream err;
    // Err is pointed at a string stream, so its output is checked and not printed.
    if (report.Err) report.Err = &err;
    std::vector<std::string> lines;
    report.Sink = [&](const std::string& line) { lines.push_back(line); };
    report.Report("update of screen GS_Main", "bad");
    // A second report from the same place is dropped even though its text differs.
    report.Report("update of screen GS_Main", "worse");
    report.Report("drawing of widget ball", "gone");
    EXPECT_EQ(lines, (std::vector<std::string>{"error in update of screen GS_Main: bad",
                                               "error in drawing of widget ball: gone"}));
    EXPECT_EQ(err.str(), report.Err ? "vellichord: error in update of screen GS_Main: bad\n"
                                      "vellichord: error in drawing of widget ball: gone\n"
                                    : "");
  }
  // The variable is removed so that later tests start without it.
  unsetenv("VELLICHORD_DEBUG");
}

// A swallowed exception of a standard class or of none reaches the engine's report, once per place.
TEST_F(EngineTest, SwallowedErrorsReachTheReport) {
  std::vector<std::string> lines;
  engine_->Errors().Sink = [&](const std::string& line) { lines.push_back(line); };
  ReportSwallowed(engine_.get(), "caption", std::runtime_error("bad text"));
  // An error with no exception object is reported as "unknown error".
  ReportSwallowed(engine_.get(), "release of the resources");
  ReportSwallowed(engine_.get(), "release of the resources");
  // With no engine the report goes nowhere and nothing fails.
  ReportSwallowed(nullptr, "nowhere");
  EXPECT_EQ(lines, (std::vector<std::string>{"error in caption: bad text",
                                             "error in release of the resources: unknown error"}));
  // The sink captures a local vector, so it is cleared before the test returns.
  engine_->Errors().Sink = nullptr;
}

TEST_F(EngineTest, SettingsStoreValuesAndTheirSideEffects) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(engine_->GetSetting("NoSuchSetting").IsEmpty());
  // Names are matched without regard to case: "screenwidth" finds the 640 default and "CUSTOM"
  // finds "Custom".
  EXPECT_EQ(engine_->GetSetting("screenwidth").AsString(), "640");
  EXPECT_EQ(engine_->GetSetting("ShowFPS").AsString(), "no");
  engine_->SetSetting("Custom", 5);
  EXPECT_EQ(engine_->GetSetting("CUSTOM").AsInt(), 5);

  audio_.Calls.clear();
  // Numbers, as text or as int, set the sample volume, and 150 is clamped to 100; "abc", "12x" and
  // an empty value make no call.
  const std::pair<Variant, const char*> volumes[] = {{Variant("55"), "SampleVolume 55"},
                                                     {Variant(40), "SampleVolume 40"},
                                                     {Variant("150"), "SampleVolume 100"},
                                                     {Variant("abc"), nullptr},
                                                     {Variant("12x"), nullptr},
                                                     {Variant(), nullptr}};
  for (auto& [value, call] : volumes) {
    audio_.Calls.clear();
    engine_->SetSetting("SoundVolume", value);
    EXPECT_EQ(audio_.Calls, call ? std::vector<std::string>{call} : std::vector<std::string>{});
  }
  audio_.Calls.clear();
  engine_->SetSetting("MusicVolume", "20");
  engine_->SetSetting("musicvolume", "25");  // stored, but the side effect wants the exact name
  EXPECT_EQ(audio_.Calls, std::vector<std::string>{"MusicVolume 20"});
  EXPECT_EQ(engine_->GetSetting("MusicVolume").AsString(), "25");

  ASSERT_TRUE(engine_->ApplySettings());
  // Like MusicVolume, the counter reacts only to the exact name, so "showfps" shows nothing after
  // 30 frames.
  engine_->SetSetting("showfps", "yes");
  for (int i = 0; i < 30; ++i) host_.Advance(10), engine_->ProcessFrame();
  EXPECT_EQ(engine_->FrameRateText(), "");
  // Here the value "YES" in capitals turns the counter on; 25 frames 10 ms apart give 100 per
  // second, "FPS: 100.00", which also reaches the overlay.
  engine_->SetSetting("ShowFPS", "YES");
  for (int i = 0; i < 25; ++i) host_.Advance(10), engine_->ProcessFrame();
  EXPECT_EQ(engine_->FrameRateText(), "FPS: 100.00");
  EXPECT_EQ(video_.LastOverlay, "FPS: 100.00");
  // Frames that take no time (loading calls them back to back) keep the text.
  for (int i = 0; i < 30; ++i) engine_->ProcessFrame();
  EXPECT_EQ(engine_->FrameRateText(), "FPS: 100.00");
  host_.Advance(40);
  engine_->ProcessFrame();
  EXPECT_EQ(engine_->FrameRateText(), "FPS: 775.00");  // 31 frames over 40 ms
}

TEST_F(EngineTest, DisplayIsRebuiltOnlyWhenItsSettingsChange) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(engine_->ApplySettings());
  ASSERT_EQ(video_.Opens, 1);
  // The same surface is kept across rebuilds; it is resized in place, as its width follows each
  // step.
  Ref<ISurface> back = engine_->BackBuffer();
  EXPECT_EQ(back->GetWidth(), 640);
  struct Step {
    const char* name;
    const char* value;
    int opens;  // total rebuilds afterwards
    int width, height;
    bool full;
  };
  // Widths of 0, -5 or 20000 and a height of "abc" are ignored, so they leave the mode and the
  // rebuild count unchanged.
  const Step steps[] = {
      {"ScreenBPP", "16", 1, 640, 480, false},        // windowed: the depth chooses nothing
      {"FullScreenMode", "YES", 1, 640, 480, false},  // only "yes" exactly
      {"FullScreenMode", "yes", 2, 640, 480, true},
      {"ScreenBPP", "32", 3, 640, 480, true},  // full screen: the same mode again
      {"ScreenWidth", "800", 4, 800, 480, true},
      {"ScreenWidth", "0", 4, 800, 480, true},
      {"ScreenWidth", "-5", 4, 800, 480, true},
      {"ScreenWidth", "20000", 4, 800, 480, true},
      {"ScreenHeight", "abc", 4, 800, 480, true},
      {"ScreenHeight", "600", 5, 800, 600, true},
      {"FullScreenMode", "no", 6, 800, 600, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.name) + "=" + s.value);
    const int oldWidth = back->GetWidth(), oldHeight = back->GetHeight();
    back->SetPixel(1, 1, TRGBQuad{255, 1, 2, 3});
    engine_->SetSetting(s.name, s.value);
    EXPECT_TRUE(engine_->ApplySettings());
    EXPECT_EQ(video_.Opens, s.opens);
    EXPECT_EQ(video_.Width, s.width);
    EXPECT_EQ(video_.Height, s.height);
    EXPECT_EQ(video_.FullScreen, s.full);
    EXPECT_EQ(back->GetWidth(), s.width);
    EXPECT_EQ(back->GetHeight(), s.height);
    // A resized back buffer comes back cleared; otherwise it keeps its picture.
    bool resized = oldWidth != s.width || oldHeight != s.height;
    // A resized buffer is cleared, while an unchanged one keeps the pixel just set.
    EXPECT_EQ(back->GetPixel(1, 1) == TRGBQuad{}, resized);
  }
  engine_->SetSetting("ApplicationCaption", "Vellichord");
  engine_->ApplySettings();
  // The caption changes when ApplySettings runs.
  EXPECT_EQ(video_.Caption, "Vellichord");
}

TEST_F(EngineTest, RebuildRestartsTheFrameClock) {
  ASSERT_TRUE(Start());
  int frame = 0;
  TTestGame::OnUpdate = [&](TTestGame&) {
    // Frame 2 changes the width and spends 300 ms before the rebuild, yet frame 3's interval is 10
    // ms, not 310 or the cap.
    if (++frame == 2) {
      engine_->SetSetting("ScreenWidth", "700");
      host_.Advance(300);  // a slow display switch
      engine_->ApplySettings();
    }
    if (frame == 3) engine_->Terminate();
  };
  RunUntilQuit();
  EXPECT_EQ(frames_, (std::vector<uint32_t>{10, 10, 10}));
}

TEST_F(EngineTest, ErrorsEndTheProgramThroughFinalize) {
  WriteDescription("<game name=\"main\" type=\"EngineTestGame\"/>");
  TTestGame::OnUpdate = [](TTestGame&) { throw std::runtime_error("broken frame"); };
  std::ostringstream err;
  // An exception thrown from a frame ends the run with answer 1 and the exception's text, yet the
  // display still closes and the game is finalized once.
  EXPECT_EQ(RunEngine(*engine_, kDescription, err), 1);
  EXPECT_EQ(err.str(), "vellichord: broken frame\n");
  EXPECT_FALSE(video_.IsOpen);
  EXPECT_EQ(LogWith("Finalize").size(), 1u);

  // A display that cannot be opened ends the start the same way.
  Ref<TEngine> engine = CreateEngine(host_, video_, audio_);
  TTestGame::OnUpdate = nullptr;
  // The same description with a display that fails to open gives answer 1 as well, and it
  // finalizes the game too.
  video_.FailOpen = true;
  std::ostringstream err2;
  EXPECT_EQ(RunEngine(*engine, kDescription, err2), 1);
  EXPECT_NE(err2.str().find("cannot open the display"), std::string::npos);
  EXPECT_EQ(LogWith("Finalize").size(), 2u);

  // A clean run answers 0.
  Ref<TEngine> engine3 = CreateEngine(host_, video_, audio_);
  // The first update ends the loop, so this run answers 0 and writes nothing.
  TTestGame::OnUpdate = [&](TTestGame&) { engine3->Terminate(); };
  std::ostringstream err3;
  EXPECT_EQ(RunEngine(*engine3, kDescription, err3), 0);
  EXPECT_EQ(err3.str(), "");
}

TEST_F(EngineTest, HomePageLeavesFullScreenFirst) {
  ASSERT_TRUE(Start());
  engine_->SetSetting("FullScreenMode", "yes");
  ASSERT_TRUE(engine_->ApplySettings());
  ASSERT_TRUE(video_.FullScreen);
  // Leaving full screen comes first: the setting turns to "no" and the window stays open before
  // the address reaches the host.
  engine_->OpenHomePage("https://example.org/");
  EXPECT_FALSE(video_.FullScreen);
  EXPECT_TRUE(video_.IsOpen);
  EXPECT_EQ(engine_->GetSetting("FullScreenMode").AsString(), "no");
  EXPECT_EQ(host_.OpenedUrls, std::vector<std::string>{"https://example.org/"});
}

TEST_F(EngineTest, UserDataFolderIsPrivateAndFallsBack) {
  ASSERT_TRUE(Start());
  // With no data home, the resources folder is the answer.
  EXPECT_EQ(engine_->GetUserDataDir(), dir_ + "/");  // no data home: the resources
  host_.DataHome = dir_ + "/home/share";
  fs::create_directories(dir_ + "/home");
  std::string answer = engine_->GetUserDataDir();
  // Only dir_/home exists, so "share" and the maker and product folders are all created beneath
  // it, the last with mode 0700.
  EXPECT_EQ(answer, dir_ + "/home/share/" + MakerFolder + "/" + ProductFolder + "/");
  struct stat st;
  ASSERT_EQ(stat(answer.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A maker folder that cannot be made leaves the base folder.
  host_.DataHome = dir_ + "/other";
  fs::create_directories(dir_ + "/other");
  // A file where the maker folder should go makes the answer fall back to the data home itself.
  WriteFile("other/" + MakerFolder, "in the way");
  EXPECT_EQ(engine_->GetUserDataDir(), dir_ + "/other/");
}

TEST_F(EngineTest, TextFilesAreReadAsLinesAndDeciphered) {
  ASSERT_TRUE(Start());
  WriteFile("data/a.txt", "one\r\ntwo\rthree");
  // With an empty key the text is read as lines: "\r\n" and "\r" become "\n", and each line, the
  // last included, ends with "\n".
  EXPECT_EQ(engine_->LoadTextFile("data\\a.txt", ""), "one\ntwo\nthree\n");
  WriteFile("data/b.txt", TCipher_Xtea("secret").CodeString("hidden text", paEncode, sfHex));
  // With a key the text is deciphered and comes back as written, with no newline added.
  EXPECT_EQ(engine_->LoadTextFile("data/b.txt", "secret"), "hidden text");
  // A missing file gives an empty string, with or without a key.
  EXPECT_EQ(engine_->LoadTextFile("data/missing.txt", ""), "");
  EXPECT_EQ(engine_->LoadTextFile("data/missing.txt", "secret"), "");
}

TEST_F(EngineTest, ResourcesLoadBetweenFramesAndPlayThroughTheAudio) {
  ASSERT_TRUE(Start());
  WriteFile("data/menu.xm", std::string(30, 'm'));
  WriteFile("data/click.wav", std::string(10, 'c'));
  // The resource file is enciphered under ConfigurationKey, like the description.
  WriteFile("data/res.xml",
            TCipher_Xtea(ConfigurationKey)
                .CodeString("<resources><content>"
                            "<resource type=\"MusicResource\" name=\"menu\" file=\"data/menu.xm\"/>"
                            "<resource type=\"SoundResource\" name=\"click\" "
                            "file=\"data/click.wav\" maxplaybacks=\"2\"/>"
                            "</content></resources>",
                            paEncode, sfHex));
  audio_.Calls.clear();
  engine_->LoadResourceFile("data\\res.xml", "menus", lm_Asynchronous);
  // An asynchronous load runs one frame before each of the two resources; the music is 30 bytes
  // and the sample 10 bytes with maxplaybacks 2.
  EXPECT_EQ(frames_.size(), 2u);  // one frame before each resource
  EXPECT_EQ(audio_.Calls, (std::vector<std::string>{"LoadMusic 30", "LoadSample 10 2"}));
  // Resource names are matched without regard to case.
  ASSERT_TRUE(engine_->GetResource("MENU"));
  EXPECT_FALSE(engine_->GetResource("nothing"));

  Ref<TMusic> music = Create<TMusic>();
  music->ResourceName = "menu";
  Ref<TSound> sound = Create<TSound>();
  sound->ResourceName = "click";
  audio_.Calls.clear();
  engine_->PlayMusic(music.get());
  EXPECT_NE(engine_->PlaySound(sound.get()), 0u);
  EXPECT_EQ(audio_.Calls.front(), "PlayMusic 1 restart");

  // Releasing a group that was never loaded keeps everything, while "menus" frees both of its
  // resources.
  engine_->ReleaseResources("other");
  EXPECT_TRUE(engine_->GetResource("menu"));
  engine_->ReleaseResources("menus");
  EXPECT_FALSE(engine_->GetResource("menu"));
  EXPECT_FALSE(engine_->GetResource("click"));

  frames_.clear();
  // A synchronous load runs no frames.
  engine_->LoadResourceFile("data/res.xml", "again", lm_Synchronous);
  EXPECT_TRUE(frames_.empty());
  EXPECT_TRUE(engine_->GetResource("click"));
  audio_.Calls.clear();
  engine_->Finalize();  // every resource goes, before the sound output stops
  // The resources still loaded are freed before the sound output stops.
  EXPECT_EQ(audio_.Calls, (std::vector<std::string>{"FreeSample 5", "FreeMusic 4", "Stop"}));
}

TEST(StrToColorDef, ReadsHexAndDecimalWithDefault) {
  struct Case {
    const char* text;
    uint32_t def;
    TRGBQuad expected;
  };
  // The cases cover "$" and "0x" hex and plain decimal, where 16909060 is 0x01020304 and gives
  // {1,2,3,4} in A, R, G, B order; "-1" sets every byte; text that is not a number, an empty
  // string, a bare "$" and "$1FFFFFFFF", which needs more than 32 bits, all give the default.
  const Case cases[] = {
      {"$80FF0000", 0, {128, 255, 0, 0}}, {"$FF0000FF", 0, {255, 0, 0, 255}},
      {"0x01020304", 0, {1, 2, 3, 4}},    {"16909060", 0, {1, 2, 3, 4}},
      {"-1", 0, {255, 255, 255, 255}},    {"no number", 0, {0, 0, 0, 0}},
      {"", 0xFF000000, {255, 0, 0, 0}},   {"$", 7, {0, 0, 0, 7}},
      {"$1FFFFFFFF", 7, {0, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    // The colour starts at all 9s, so each case shows every field is written, the default
    // included.
    TRGBQuad colour{9, 9, 9, 9};
    StrToColorDef(colour, c.text, c.def);
    EXPECT_EQ(colour, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace vc
