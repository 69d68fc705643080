// The engine object: program start, the 10 ms main loop, the frame clock, input translation,
// the display, the settings and the services the game asks of the engine.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineSurface.h"
#include "engine/ErrorReport.h"
#include "engine/FrameChanges.h"
#include "engine/GameInterfaces.h"
#include "engine/Platform.h"
#include "engine/RandomGenerator.h"
#include "engine/ResourceReader.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Variants.h"
#include "foundation/XMLStorage.h"

namespace vc {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

enum TLoadMode { lm_Synchronous = 0, lm_Asynchronous = 1 };

class IResource;
class IResourceCollection;
class ISound;
class IMusic;
class TEngineAudio;

// Where red, green and blue sit in a display pixel.
struct TEnginePixelFormat {
  struct TChannel {
    uint32_t Mask = 0;
    uint8_t Shift = 0;
    uint8_t BitCount = 0;
  };
  TChannel Red, Green, Blue;
};

class IApp : public virtual IUnknown {
 public:
  // Reads the game description, creates and starts the game; false when that failed (the
  // engine is then already finalised).
  virtual bool Initialize(const std::string& configFileName) = 0;
  // The main loop; returns when the program is to end.
  virtual void Run() = 0;
  // Ends the game, the sound and the display. Safe to call more than once.
  virtual void Finalize() = 0;
};

class IEngine : public virtual IUnknown {
 public:
  // Both end in "/".
  virtual std::string GetResourceDir() = 0;
  virtual std::string GetUserDataDir() = 0;
  // Stores a setting (names compare without regard to case) and applies its side effect.
  virtual void SetSetting(const std::string& name, const Variant& value) = 0;
  // The setting's value; an empty variant when the engine has no such setting.
  virtual Variant GetSetting(const std::string& name) = 0;
  // Rebuilds the display when its settings changed and sets the caption.
  virtual bool ApplySettings() = 0;
  // A file of the resources as text, each line ending in a line feed, deciphered with key when
  // the key is not empty; empty when the file is missing or unreadable.
  virtual std::string LoadTextFile(const std::string& fileName, const std::string& key) = 0;
  // Loads the resources declared in a description under the group resourceFileName; in
  // lm_Asynchronous mode one frame runs before each, so the screen keeps moving.
  virtual void LoadResources(IHierStorage* storage, const std::string& resourceFileName,
                             TLoadMode mode) = 0;
  // The same for a description file of the resources, enciphered with the configuration key.
  virtual void LoadResourceFile(const std::string& fileName, const std::string& resourceFileName,
                                TLoadMode mode) = 0;
  // Releases the resources of a group, last to first; every resource for an empty name.
  virtual void ReleaseResources(const std::string& resourceFileName) = 0;
  // By name; null when there is none.
  virtual Ref<IResource> GetResource(const std::string& name) = 0;
  // The pointer in back-buffer pixels.
  virtual TPoint GetMousePos() = 0;
  virtual void SetMousePos(int32_t x, int32_t y) = 0;
  virtual void HideCursor() = 0;
  virtual void ShowCursor() = 0;
  // Plays the music on top of the music stack, pausing the one below.
  virtual void PlayMusic(IMusic* music) = 0;
  // Stops the music when it is on top and resumes the one below where it was.
  virtual void StopMusic(IMusic* music) = 0;
  // One more copy of the sound; its channel, 0 when nothing plays.
  virtual uint32_t PlaySound(ISound* sound) = 0;
  virtual void StopSound(ISound* sound) = 0;
  // Ends the loop when the game's close query agrees.
  virtual void Terminate() = 0;
  virtual void OpenHomePage(const std::string& url) = 0;
  virtual Ref<ISurface> CreateSurface() = 0;
  // An error a frame swallowed at place (say "update of screen GS_Main"); reported once per
  // place (see TErrorReport).
  virtual void ReportError(const std::string& place, const std::string& message) = 0;
  // A line on what the game does, for a developer watching under VELLICHORD_DEBUG=1 (the road
  // tests read it to know what to look for on the screen); nothing otherwise.
  virtual void Trace(const std::string& /*line*/) {}
  // The game's one random source, seeded from the host at start; nothing draws another way.
  virtual TRandomGenerator& GetRandom() = 0;
  // A whole number 0 .. n - 1 from that source; 0 when n <= 0.
  int32_t Random(int32_t n) { return GetRandom().Random(n); }
};

// What resources ask of the engine while they load.
class IResourceOwner : public virtual IUnknown {
 public:
  virtual std::unique_ptr<std::istream> OpenStream(const std::string& fileName) = 0;
  virtual TEnginePixelFormat GetPixelFormat() = 0;
  // A colour $00RRGGBB packed into the display's pixel format; 0 before the display exists.
  virtual uint32_t MapColor(uint32_t colour) = 0;
};

class TEngine : public TAbstractObject,
                public virtual IApp,
                public virtual IEngine,
                public virtual IResourceOwner {
 public:
  TEngine();
  ~TEngine() override;
  void Initialize() override;
  // The host layer must be attached before IApp::Initialize and outlive the engine.
  void AttachPlatform(IHost& host, IVideo& video, IAudio& audio);

  // IApp
  bool Initialize(const std::string& configFileName) override;
  void Run() override;
  void Finalize() override;

  // IEngine
  std::string GetResourceDir() override;
  std::string GetUserDataDir() override;
  void SetSetting(const std::string& name, const Variant& value) override;
  Variant GetSetting(const std::string& name) override;
  bool ApplySettings() override;
  std::string LoadTextFile(const std::string& fileName, const std::string& key) override;
  void LoadResources(IHierStorage* storage, const std::string& resourceFileName,
                     TLoadMode mode) override;
  void LoadResourceFile(const std::string& fileName, const std::string& resourceFileName,
                        TLoadMode mode) override;
  void ReleaseResources(const std::string& resourceFileName) override;
  Ref<IResource> GetResource(const std::string& name) override;
  TPoint GetMousePos() override;
  void SetMousePos(int32_t, int32_t) override {}
  void HideCursor() override { SetCursorVisible(false); }
  void ShowCursor() override { SetCursorVisible(true); }
  void PlayMusic(IMusic* music) override;
  void StopMusic(IMusic* music) override;
  uint32_t PlaySound(ISound* sound) override;
  void StopSound(ISound* sound) override;
  void Terminate() override;
  void OpenHomePage(const std::string& url) override;
  Ref<ISurface> CreateSurface() override;
  void ReportError(const std::string& place, const std::string& message) override;
  void Trace(const std::string& line) override;
  TRandomGenerator& GetRandom() override { return random_; }

  // IResourceOwner
  std::unique_ptr<std::istream> OpenStream(const std::string& fileName) override;
  TEnginePixelFormat GetPixelFormat() override { return pixelFormat_; }
  uint32_t MapColor(uint32_t colour) override;

  // One tick: every pending event, then one frame. Loading calls it between resources.
  void ProcessFrame();
  void SetRunning(bool running);
  void SetActive(bool active);
  void SetDefaultSettings();
  bool ApplyDisplaySettings();
  bool ApplyCaption();
  void SetCursorVisible(bool visible);

  // Why IApp::Initialize answered false, in one line; empty otherwise.
  const std::string& StartError() const { return startError_; }
  // Tells a person who started the game without a terminal why it ended at once, in a message
  // box where a display can show one; nothing for a start error that needs none.
  void ShowStartMessage();
  const Ref<IGame>& Game() const { return game_; }
  const Ref<TSurface>& BackBuffer() const { return backBuffer_; }
  uint32_t RandomSeed() const { return randomSeed_; }
  const std::string& FrameRateText() const { return fpsText_; }
  // What became of the frames the engine looked at (a still scene and the display's pace leave
  // others unseen): drawn whole, drawn where their calls differ, or found unchanged.
  struct TDrawStats {
    uint32_t Whole = 0;
    uint32_t Partial = 0;
    uint32_t Unchanged = 0;
  };
  const TDrawStats& DrawStats() const { return drawStats_; }
  bool DisplayReady() const { return displayReady_; }
  bool AudioLoaded() const { return audioLoaded_; }
  bool Active() const { return active_; }
  // What resources are attached to: the engine's services for them (IResourceServices).
  IResourceOwner* ResourceOwner() const { return resourceOwner_.get(); }
  TEngineAudio& AudioServices() const { return *audioServices_; }
  // The search over the resources folder every resource file is read through.
  TResourceSearch& Resources() { return search_; }
  TErrorReport& Errors() { return errors_; }

 private:
  // The parsed description; null, with the reason in the start error, when there is none.
  Ref<IHierStorage> ReadGameDescription(const std::string& configFileName);
  bool CreateGame(const Ref<IHierStorage>& storage);
  // Makes this the one running copy on the player's data; false, with the start error, when
  // another copy is.
  bool LockUserData();
  void LoadAudioLibrary();
  void UnloadAudioLibrary();
  void RestoreDisplay();
  bool RebuildDisplay();
  void ApplyVolume(const Variant& value, bool music);
  void Dispatch(const TInputEvent& event);
  void HandleMouseEvent(int kind, int x, int y, uint32_t buttons);
  void CloseRequest();
  void RunFrame();
  // Rows outside [top, bottom) are known to be as presented: only the others are compared.
  void PresentIfChanged(int top = 0, int bottom = INT32_MAX);
  // The last renders showed no change and nothing asks for a render.
  bool Still() const;
  // Ticks per render of a still picture.
  uint32_t StillTicks() const;
  Variant* FindSetting(const std::string& name);
  void InstallFileReaders();
  void UninstallFileReaders();

  IHost* host_ = nullptr;
  IVideo* video_ = nullptr;
  IAudio* audio_ = nullptr;

  int32_t screenWidth_ = 0, screenHeight_ = 0, colourDepth_ = 0;
  bool fullScreen_ = false;
  std::string caption_;
  Ref<IGame> game_;
  bool gameStarted_ = false;  // IGame::Initialize ran and IGame::Finalize has not
  Ref<TSurface> backBuffer_;
  Ref<IResourceCollection> resources_;
  Ref<IResourceOwner> resourceOwner_;
  std::unique_ptr<TEngineAudio> audioServices_;
  TEnginePixelFormat pixelFormat_;
  std::vector<std::pair<std::string, Variant>> settings_;
  bool running_ = false;
  bool quitting_ = false;
  bool displayReady_ = false;
  bool audioLoaded_ = false;
  uint32_t framesCounted_ = 0, msCounted_ = 0;
  std::string fpsText_;
  bool showFps_ = false;
  uint32_t timerInterval_ = 10;
  uint32_t lastTick_ = 0;
  bool active_ = false;
  bool cursorVisible_ = true;
  bool pointerInside_ = true;  // the system pointer is over the window
  uint32_t randomSeed_ = 0;
  TRandomGenerator random_;
  std::string startError_;
  std::string startMessage_;  // the start error as a message box says it
  std::vector<TInputEvent> pending_;
  // The picture last presented, so that an unchanged one is not sent again; after a few
  // unchanged renders the still scene is rendered only every few ticks until input or a change.
  std::vector<uint8_t> presented_;
  std::string presentedOverlay_;
  uint32_t unchangedRenders_ = 0;
  uint32_t idleTicks_ = 0;
  bool renderNow_ = true;
  uint32_t lastRender_ = 0;  // tick of the last render, which the display's refresh paces
  // Each frame's drawing calls are first recorded, and only the parts where they differ from
  // the calls of the last frame drawn are drawn again (none: the frame is neither drawn nor
  // compared), as long as nobody touched the back buffer since.
  Ref<TDrawRecorder> recorder_ = Create<TDrawRecorder>();
  std::vector<TDrawCall> drawnCalls_;
  TDrawStats drawStats_;
  bool drawnKnown_ = false;
  uint64_t drawnStamp_ = 0;  // the back buffer's content stamp after that frame
  TResourceSearch search_;
  // search_ is the persistence and language file reader, errors_ the property write report
  bool readersInstalled_ = false;
  TErrorReport errors_;
  // The sound names this engine's data declares, by family (DeclaredSoundFamilies).
  std::set<std::string> declaredSoundFamilies_;
};

// Where GetMousePos puts the pointer while it is outside the window: the game's own pointer,
// drawn there, is out of sight.
constexpr TPoint kPointerAway{kPointerAwayCoordinate, kPointerAwayCoordinate};

// The longest time one frame is handed: after a stall the game goes on where it was rather
// than jumping ahead.
constexpr uint32_t kMaxFrameMs = 100;
// A still picture: unchanged renders before the engine idles, and ticks per render then. After
// about a second at rest it looks less often, still within the longest frame, so that the
// game's clock loses nothing.
constexpr uint32_t kStillAfterRenders = 3;
constexpr uint32_t kStillRenderTicks = 5;
constexpr uint32_t kRestAfterRenders = 20;
constexpr uint32_t kRestRenderTicks = 9;
static_assert(kRestRenderTicks * 10 < kMaxFrameMs);

// A new engine on the given host layer.
Ref<TEngine> CreateEngine(IHost& host, IVideo& video, IAudio& audio);

// Starts the engine on the game description, runs it and finalises it in every case. Answers
// the exit status; a failed start or an error that ends the program gives one line on `err`.
int RunEngine(TEngine& engine, const std::string& configFileName, std::ostream& err);

// Parses "$AARRGGBB" (hexadecimal after "$") or a decimal number into a colour; `def` when the
// text is no number.
void StrToColorDef(TRGBQuad& colour, const std::string& text, uint32_t def);

}  // namespace vc
