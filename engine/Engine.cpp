#include "engine/Engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "engine/EngineResources.h"
#include "engine/EngineSounds.h"
#include "engine/ErrorReport.h"
#include "engine/FrameChanges.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "engine/SaveFile.h"
#include "foundation/Cipher.h"
#include "foundation/ElHashList.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "foundation/XMLStorage.h"

namespace vc {
namespace {

constexpr int32_t kMaxScreenSide = 16384;

// The setting as an integer; none when it holds no whole number.
std::optional<int64_t> SettingInteger(const Variant& value) {
  if (VarIsOrdinal(value)) return value.AsInt64();
  int64_t parsed;
  if (!value.IsString() || !TryParseInt64(value.AsString(), parsed)) return std::nullopt;
  return parsed;
}

std::string FormatFrameRate(double rate) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rate, std::chars_format::fixed, 2);
  std::string number = ec == std::errc() ? std::string(buf, end) : std::string("0.00");
  if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
  return "FPS: " + number;
}

// Lines of the text, each ended by one line feed, whatever ended them before.
std::string NormaliseLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// Why a description text does not parse, in one line.
std::string ParseError(const std::string& text) {
  try {
    LoadXmlTextDocument(text);
  } catch (const EXmlError& e) {
    return DescribeXmlError(e);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no root element";
}

// What the engine's resources are attached to: file access and the pixel format from the
// engine, other resources by name, and samples and music through the engine's audio services.
class TEngineResourceOwner : public TAbstractObject, public virtual IResourceServices {
 public:
  std::unique_ptr<std::istream> OpenStream(const std::string& fileName) override {
    return Engine->OpenStream(fileName);
  }
  TEnginePixelFormat GetPixelFormat() override { return Engine->GetPixelFormat(); }
  uint32_t MapColor(uint32_t colour) override { return Engine->MapColor(colour); }
  Ref<IResource> GetResource(const std::string& name) override { return Engine->GetResource(name); }
  uint32_t LoadSample(const std::string& fileName, uint16_t maxPlaybacks) override {
    return Engine->AudioServices().LoadSample(fileName, maxPlaybacks);
  }
  void FreeSample(uint32_t handle) override { Engine->AudioServices().FreeSample(handle); }
  uint32_t LoadMusic(const std::string& fileName) override {
    return Engine->AudioServices().LoadMusic(fileName);
  }
  void FreeMusic(uint32_t handle) override { Engine->AudioServices().FreeMusic(handle); }

  TEngine* Engine = nullptr;  // the owner of this object
};

}  // namespace

void StrToColorDef(TRGBQuad& colour, const std::string& text, uint32_t def) {
  int64_t parsed;
  // Hexadecimal names the colour's bits; decimal may be signed ("-1" is white).
  const bool ok =
      TryParseInt64(text, parsed, TNumberSyntax::nsStrict, TIntegerBase::ibDecimalOrHex) &&
      parsed >= INT32_MIN && parsed <= int64_t(UINT32_MAX);
  colour = RGBQuadFromARGB(ok ? uint32_t(parsed) : def);
}

TEngine::TEngine() : search_({}, PackedResourceExtension) {}
TEngine::~TEngine() {
  // Resources free their data through the audio services, which go with the members below.
  try {
    ReleaseResources("");
  } catch (const std::exception& e) {
    ReportSwallowed(this, "release of the resources", e);
  } catch (...) {
    ReportSwallowed(this, "release of the resources");
  }
  UninstallFileReaders();
}

void TEngine::Initialize() {
  TAbstractObject::Initialize();
  resources_ = Create<TResourceCollection>();
  Ref<TEngineResourceOwner> owner = Create<TEngineResourceOwner>();
  owner->Engine = this;
  resourceOwner_ = owner;
  audioServices_ = std::make_unique<TEngineAudio>(
      [this](const std::string& name) { return GetResource(name); },
      [this](const std::string& fileName) -> std::optional<std::string> {
        try {
          return search_.ReadBytes(fileName);
        } catch (const std::exception& e) {
          ReportSwallowed(this, "reading of " + fileName, e);
          return std::nullopt;
        }
      });
  backBuffer_ = Create<TSurface>();
  cursorVisible_ = true;
}

void TEngine::AttachPlatform(IHost& host, IVideo& video, IAudio& audio) {
  host_ = &host;
  video_ = &video;
  audio_ = &audio;
  search_.SetRoot(GetResourceDir());
}

void TEngine::InstallFileReaders() {
  // Files that descriptions borrow from, and the texts, are resources too.
  auto read = [this](const std::string& fileName) { return search_.ReadBytes(fileName); };
  SetStorageFileReader(read);
  SetLanguageFileReader(read);
  // A property write that does not take is told once per place, as a swallowed error is.
  SetPropertyWriteReport([this](const std::string& place, const std::string& message) {
    ReportError(place, message);
  });
  // So is an attribute of the data that no loader reads; finding them costs a walk over every
  // file loaded, so only while someone hears the report.
  TAttributeReadLog::SetChecking(errors_.Err != nullptr || errors_.Sink != nullptr);
  // The sounds this start's data declares, none of another engine's or an earlier start's.
  declaredSoundFamilies_.clear();
  SetDeclaredSoundFamilies(&declaredSoundFamilies_);
  readersInstalled_ = true;
}

void TEngine::UninstallFileReaders() {
  if (!readersInstalled_) return;
  readersInstalled_ = false;
  SetStorageFileReader(nullptr);
  SetLanguageFileReader(nullptr);
  SetPropertyWriteReport(nullptr);
  TAttributeReadLog::SetChecking(false);
  if (DeclaredSoundFamilies() == &declaredSoundFamilies_) SetDeclaredSoundFamilies(nullptr);
}

Ref<TEngine> CreateEngine(IHost& host, IVideo& video, IAudio& audio) {
  Ref<TEngine> engine = Create<TEngine>();
  engine->AttachPlatform(host, video, audio);
  return engine;
}

// ---- start and end ----

bool TEngine::Initialize(const std::string& configFileName) {
  startError_.clear();
  startMessage_.clear();
  std::string dir = GetResourceDir();
  // Every path of the resources is relative to their folder.
  struct stat st;
  if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    startError_ = "the resources folder \"" + dir + "\" cannot be opened";
    Finalize();
    return false;
  }
  // Two copies would throw away each other's saves: the second ends before it reads any, and
  // before it shows anything.
  if (!LockUserData()) {
    Finalize();
    return false;
  }
  search_.SetRoot(dir);
  InstallFileReaders();
  // The texts are there before anything shows them.
  SetLanguage("");
  randomSeed_ = host_->GetRandomSeed();
  random_.Seed(randomSeed_);
  SetDefaultSettings();
  // The description is read, and the display reached, before the sound starts, so that a
  // start without either says only what is missing.
  std::optional<TAttributeReadLog> unread;
  if (TAttributeReadLog::Checking()) unread.emplace();
  Ref<IHierStorage> description = ReadGameDescription(configFileName);
  if (description && !video_->Connect()) {
    startError_ = "cannot open the display: " + video_->GetLastError();
    description = nullptr;
  }
  if (description) LoadAudioLibrary();
  if (unread && description) unread->Watch(description.get(), configFileName);
  bool ok = description && CreateGame(description);
  if (unread) unread->Report();
  if (!ok) Finalize();
  return ok;
}

bool TEngine::LockUserData() {
  const std::string folder = GetUserDataDir();
  std::string reason;
  switch (host_->LockFile(folder + DataLockFile, reason)) {
    case TDataLock::Held:
      return true;
    case TDataLock::Busy:
      startError_ = "the game is already running (player data in " + folder + ")";
      startMessage_ = "The game is already running.";
      return false;
    case TDataLock::Unavailable:
      break;
  }
  // A folder that takes no lock may still take the saves.
  ReportProblemOnce("data lock", "the player data folder " + folder + " cannot be locked (" +
                                     reason + "); a second copy started would not be stopped");
  return true;
}

void TEngine::ShowStartMessage() {
  if (!startMessage_.empty() && video_) video_->ShowMessage("Vellichord", startMessage_);
}

Ref<IHierStorage> TEngine::ReadGameDescription(const std::string& configFileName) {
  std::string where = "game description \"" + DisplayPath(configFileName) + "\"";
  std::unique_ptr<std::istream> stream = OpenStream(configFileName);
  if (!stream) {
    const std::string& damage = search_.LastDamage();
    startError_ = damage.empty() ? where + " not found in " + GetResourceDir()
                                 : where + " cannot be read: " + damage;
    return nullptr;
  }
  std::string text = NormaliseLines(StreamToText(stream.get()));
  if (!ConfigurationKey.empty()) {
    std::string plain = TCipher_Xtea(ConfigurationKey).CodeString(text, paDecode, sfHex);
    if (plain.empty() && !text.empty()) {
      startError_ = where + " cannot be deciphered";
      return nullptr;
    }
    text = std::move(plain);
  }
  Ref<IHierStorage> storage = LoadStorageFromString(text);
  if (!storage) startError_ = where + " cannot be read: " + ParseError(text);
  return storage;
}

bool TEngine::CreateGame(const Ref<IHierStorage>& storage) {
  std::string where = "the game description";
  std::string name = storage->ReadValue("name", Variant("")).AsStringDef("");
  std::string type = storage->ReadValue("type", Variant("")).AsStringDef("");
  Ref<INamedObject> object = CreateNamedObject(type, name);
  Ref<IGame> game = QueryInterface<IGame>(object);
  if (!game) {
    startError_ = where + (type.empty() ? std::string(" names no game type")
                           : object     ? " names type \"" + type + "\", not a game"
                                        : " names the unknown game type \"" + type + "\"");
    return false;
  }
  game_ = game;
  if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(object))
    persist->LoadFromStorage(storage.get());
  gameStarted_ = true;
  game->Initialize(this);
  return true;
}

void TEngine::Finalize() {
  if (game_ && gameStarted_) {
    gameStarted_ = false;
    Ref<IGame> game = game_;
    game->Finalize();
  }
  ReleaseResources("");
  UnloadAudioLibrary();
  RestoreDisplay();
  UninstallFileReaders();
}

namespace {

// The caller tells the error that ended the run; one the clean-up raises besides goes to the
// report.
void FinalizeAfterError(TEngine& engine) {
  try {
    engine.Finalize();
  } catch (const std::exception& e) {
    ReportSwallowed(&engine, "finalization after an error", e);
  } catch (...) {
    ReportSwallowed(&engine, "finalization after an error");
  }
}

}  // namespace

int RunEngine(TEngine& engine, const std::string& configFileName, std::ostream& err) {
  Ref<TEngine> hold(&engine);
  try {
    bool ok = engine.Initialize(configFileName);
    if (ok) engine.Run();
    engine.Finalize();
    if (!ok) {
      err << "vellichord: " << engine.StartError() << std::endl;
      engine.ShowStartMessage();
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    FinalizeAfterError(engine);
    err << "vellichord: " << e.what() << std::endl;
  } catch (...) {
    FinalizeAfterError(engine);
    err << "vellichord: unknown error" << std::endl;
  }
  return 1;
}

void TEngine::LoadAudioLibrary() {
  if (audioLoaded_) return;
  audioLoaded_ = audio_->Start();
  if (!audioLoaded_) return;
  audioServices_->SetOutput(audio_);
  // The stored volumes hold from the first sound on.
  ApplyVolume(GetSetting("SoundVolume"), false);
  ApplyVolume(GetSetting("MusicVolume"), true);
}

void TEngine::UnloadAudioLibrary() {
  if (!audioLoaded_) return;
  audioLoaded_ = false;
  audioServices_->SetOutput(nullptr);
  audio_->Stop();
}

void TEngine::ApplyVolume(const Variant& value, bool music) {
  if (!audioLoaded_) return;
  std::optional<int64_t> volume;
  try {
    volume = SettingInteger(value);
  } catch (const std::exception& e) {
    ReportSwallowed(this, music ? "music volume" : "sound volume", e);
  }
  if (!volume) return;
  int v = int(std::clamp<int64_t>(*volume, 0, 100));
  if (music)
    audio_->SetMusicVolume(v);
  else
    audio_->SetSampleVolume(v);
}

// ---- the loop ----

void TEngine::SetRunning(bool running) {
  running_ = running;
  lastTick_ = host_->GetTickMs();
}

void TEngine::SetActive(bool active) {
  active_ = active;
  if (active) SetRunning(true);
  if (audioLoaded_) {
    if (active)
      audio_->Resume();
    else
      audio_->Pause();
  }
  if (Ref<IGame> game = game_) game->SetActive(active);
}

void TEngine::Run() {
  SetRunning(true);
  ApplySettings();
  if (!displayReady_)
    throw std::runtime_error("cannot open the display: " + video_->GetLastError());
  quitting_ = false;
  uint32_t next = host_->GetTickMs() + timerInterval_;
  while (!quitting_) {
    uint32_t now = host_->GetTickMs();
    int32_t wait = int32_t(next - now);
    // A still scene sleeps several ticks at once, but input wakes it for the next frame.
    const bool still = Still();
    if (wait > 0 && !(still && !pending_.empty())) {
      // Input that arrives early waits in our queue, so the next wait sleeps again.
      if (video_->WaitEvents(uint32_t(wait))) video_->PollEvents(pending_);
      continue;
    }
    if (still) renderNow_ = true;
    ProcessFrame();
    next += timerInterval_ * (Still() ? StillTicks() : 1);
    // After a stall the ticks go on from now rather than catching up in a burst.
    if (int32_t(host_->GetTickMs() - next) >= 0) next = host_->GetTickMs() + timerInterval_;
  }
}

void TEngine::ProcessFrame() {
  video_->PollEvents(pending_);
  std::vector<TInputEvent> events;
  events.swap(pending_);
  if (!events.empty()) renderNow_ = true;
  for (size_t i = 0; i < events.size() && !quitting_; ++i) {
    // Of consecutive moves only the last matters.
    if (events[i].Kind == TInputKind::MouseMove && i + 1 < events.size() &&
        events[i + 1].Kind == TInputKind::MouseMove)
      continue;
    Dispatch(events[i]);
  }
  if (quitting_ || !running_) return;
  RunFrame();
}

void TEngine::RunFrame() {
  uint32_t now = host_->GetTickMs();
  uint32_t dt = std::min(now - lastTick_, kMaxFrameMs);
  lastTick_ = now;
  Ref<IGame> game = game_;
  if (!game) return;
  game->Update(dt);
  if (showFps_) {
    ++framesCounted_;
    msCounted_ += dt;
    // With no time elapsed the previous text stays.
    if (framesCounted_ > 24 && msCounted_ > 0) {
      fpsText_ = FormatFrameRate(double(framesCounted_) * 1000.0 / msCounted_);
      renderNow_ = true;
      framesCounted_ = 0;
      msCounted_ = 0;
    }
  }
  // A still scene costs one render every few ticks: what changes while idle shows within
  // StillTicks() ticks, input at once.
  if (Still() && ++idleTicks_ < StillTicks()) return;
  // A picture the display has no time to show is not drawn: the game still advances every tick,
  // and the next tick draws what is due.
  const double rate = displayReady_ ? video_->RefreshRate() : 0;
  const int32_t sinceRender = int32_t(now - lastRender_);
  if (rate > 0 && sinceRender >= 0 && double(sinceRender) * rate < 1000.0) return;
  lastRender_ = now;
  idleTicks_ = 0;
  renderNow_ = false;
  recorder_->Reset(backBuffer_->GetWidth(), backBuffer_->GetHeight());
  game->Render(recorder_.get());
  const bool known = recorder_->Known();
  // The rows drawn again, which alone can differ from the picture presented.
  int top = 0, bottom = backBuffer_->GetHeight();
  if (known && drawnKnown_ && backBuffer_->GetContentStamp() == drawnStamp_ && displayReady_ &&
      !presented_.empty()) {
    const std::vector<TRect> areas = ChangedAreas(
        drawnCalls_, recorder_->Calls(), backBuffer_->GetWidth(), backBuffer_->GetHeight());
    if (areas.empty()) {
      ++drawStats_.Unchanged;
      // The picture is the one drawn last; only the frame rate over it may be new.
      if ((showFps_ ? fpsText_ : std::string()) != presentedOverlay_)
        PresentIfChanged();
      else
        ++unchangedRenders_;
      return;
    }
    struct TClipUndo {
      TSurface* Surface;
      ~TClipUndo() { Surface->ClearClip(); }
    } undo{backBuffer_.get()};
    ++drawStats_.Partial;
    top = backBuffer_->GetHeight();
    bottom = 0;
    for (const TRect& area : areas) {
      backBuffer_->SetClip(area);
      game->Render(backBuffer_.get());
      top = std::min(top, area.Top);
      bottom = std::max(bottom, area.Bottom);
    }
  } else {
    ++drawStats_.Whole;
    game->Render(backBuffer_.get());
  }
  drawnKnown_ = known;
  recorder_->SwapCalls(drawnCalls_);
  drawnStamp_ = backBuffer_->GetContentStamp();
  PresentIfChanged(top, bottom);
}

bool TEngine::Still() const {
  return unchangedRenders_ >= kStillAfterRenders && !renderNow_;
}

uint32_t TEngine::StillTicks() const {
  return unchangedRenders_ >= kRestAfterRenders ? kRestRenderTicks : kStillRenderTicks;
}

void TEngine::PresentIfChanged(int top, int bottom) {
  const int w = backBuffer_->GetWidth(), h = backBuffer_->GetHeight();
  if (!displayReady_ || w <= 0 || h <= 0) return;
  const auto* pixels = reinterpret_cast<const uint8_t*>(backBuffer_->ReadScanLine(0));
  const size_t bytes = size_t(w) * size_t(h) * 4;
  std::string overlay = showFps_ ? fpsText_ : std::string();
  // Only the parts that changed go to the display; all of it after a rebuild.
  std::vector<TPresentRect> changed;
  if (presented_.size() == bytes) {
    top = std::clamp(top, 0, h);
    bottom = std::clamp(bottom, top, h);
    const size_t skip = size_t(top) * size_t(w) * 4;
    changed = ChangedRects(presented_.data() + skip, pixels + skip, w, bottom - top);
    for (TPresentRect& r : changed) r.Y += top;
    if (changed.empty() && overlay == presentedOverlay_) {
      ++unchangedRenders_;
      return;
    }
    CopyRects(pixels, presented_.data(), w, changed);
  } else {
    presented_.assign(pixels, pixels + bytes);
    changed.push_back({0, 0, w, h});
  }
  unchangedRenders_ = 0;
  presentedOverlay_ = std::move(overlay);
  video_->Present(pixels, w, h, presentedOverlay_, changed);
}

void TEngine::Dispatch(const TInputEvent& e) {
  switch (e.Kind) {
    case TInputKind::MouseMove:
      HandleMouseEvent(mkMove, e.X, e.Y, e.Buttons);
      break;
    case TInputKind::MouseDown:
      HandleMouseEvent(e.Clicks <= 1 ? mkDown : mkMultiClick, e.X, e.Y, 0);
      break;
    case TInputKind::MouseUp:
      HandleMouseEvent(mkUp, e.X, e.Y, 0);
      break;
    case TInputKind::KeyDown:
    case TInputKind::KeyUp: {
      uint32_t key = e.Key == kcEnter ? kcReturn : e.Key;
      Ref<IGame> game = game_;
      if (!game) break;
      if (e.Kind == TInputKind::KeyDown) {
        game->KeyEvent(kkDown, key, e.Modifiers);
      } else {
        game->KeyEvent(kkPressed, key, e.Modifiers);
        game->KeyEvent(kkUp, key, e.Modifiers);
      }
      break;
    }
    case TInputKind::Activate:
      SetActive(true);
      if (e.Buttons & mbPrimary) HandleMouseEvent(mkDown, e.X, e.Y, 0);
      if (e.Buttons & mbSecondary) HandleMouseEvent(mkSecondaryHeld, e.X, e.Y, 0);
      if (e.Buttons & mbTertiary) HandleMouseEvent(mkTertiaryHeld, e.X, e.Y, 0);
      break;
    case TInputKind::Deactivate:
      SetActive(false);
      break;
    case TInputKind::PointerLeave:
    case TInputKind::PointerEnter:
      pointerInside_ = e.Kind == TInputKind::PointerEnter;
      break;
    case TInputKind::WindowClose:
      CloseRequest();
      break;
    case TInputKind::Quit:
      // A request from outside (a signal, the session ending): no question, nobody may see it.
      quitting_ = true;
      break;
  }
}

void TEngine::HandleMouseEvent(int kind, int x, int y, uint32_t buttons) {
  if (kind == mkMove) {
    // The game draws its own pointer over the window; the system's shows outside it.
    if (!fullScreen_) SetCursorVisible(x < 0 || y < 0 || x >= screenWidth_ || y >= screenHeight_);
  } else {
    buttons = 0;
  }
  if (Ref<IGame> game = game_) game->MouseEvent(kind, x, y, buttons);
}

void TEngine::CloseRequest() {
  Ref<IGame> game = game_;
  if (running_ && game && !game->CloseQuery()) return;
  quitting_ = true;
}

void TEngine::Terminate() {
  Ref<IGame> game = game_;
  if (game && game->CloseQuery()) quitting_ = true;
}

// ---- settings ----

Variant* TEngine::FindSetting(const std::string& name) {
  for (auto& [key, value] : settings_)
    if (EqualsNoCase(key, name)) return &value;
  return nullptr;
}

void TEngine::SetDefaultSettings() {
  static const char* const defaults[][2] = {{"ScreenWidth", "640"},
                                            {"ScreenHeight", "480"},
                                            {"ScreenBPP", "0"},
                                            {"FullScreenMode", "no"},
                                            {"ApplicationCaption", "PloftGames"},
                                            {"SoundVolume", "70"},
                                            {"MusicVolume", "30"}};
  for (auto& [name, value] : defaults) {
    if (Variant* v = FindSetting(name))
      *v = Variant(value);
    else
      settings_.emplace_back(name, Variant(value));
  }
  timerInterval_ = 10;
  SetSetting("ShowFPS", Variant("no"));
  SetActive(true);
}

void TEngine::SetSetting(const std::string& name, const Variant& value) {
  if (Variant* v = FindSetting(name))
    *v = value;
  else
    settings_.emplace_back(name, value);
  // Side effects follow the exact spelling only.
  if (name == "MusicVolume") {
    ApplyVolume(value, true);
  } else if (name == "SoundVolume") {
    ApplyVolume(value, false);
  } else if (name == "ShowFPS") {
    showFps_ = EqualsNoCase(value.AsStringDef(""), "yes");
    renderNow_ = true;
  }
}

Variant TEngine::GetSetting(const std::string& name) {
  Variant* v = FindSetting(name);
  return v ? *v : Variant();
}

bool TEngine::ApplySettings() {
  return ApplyDisplaySettings() && ApplyCaption();
}

// ---- display ----

bool TEngine::ApplyDisplaySettings() {
  bool rebuild = false, resize = false;
  auto side = [&](const char* name, int32_t& field) {
    try {
      std::optional<int64_t> v = SettingInteger(GetSetting(name));
      int64_t n = v ? *v : 0;
      // A size the display cannot take keeps the display there is.
      if (n <= 0 || n > kMaxScreenSide || n == field) return;
      field = int32_t(n);
      rebuild = resize = true;
    } catch (const std::exception& e) {
      ReportSwallowed(this, std::string("setting ") + name, e);
    }
  };
  side("ScreenWidth", screenWidth_);
  side("ScreenHeight", screenHeight_);
  try {
    bool full = GetSetting("FullScreenMode").AsStringDef("") == "yes";
    if (full != fullScreen_) {
      fullScreen_ = full;
      rebuild = true;
    }
  } catch (const std::exception& e) {
    ReportSwallowed(this, "setting FullScreenMode", e);
  }
  try {
    std::optional<int64_t> v = SettingInteger(GetSetting("ScreenBPP"));
    int32_t depth = v && *v >= INT32_MIN && *v <= INT32_MAX ? int32_t(*v) : 0;
    if (depth != colourDepth_) {
      colourDepth_ = depth;
      if (fullScreen_) rebuild = true;
    }
  } catch (const std::exception& e) {
    ReportSwallowed(this, "setting ScreenBPP", e);
  }
  bool answer = true;
  if (rebuild) {
    answer = RebuildDisplay();
    // The rebuild's time is no frame time.
    if (displayReady_) lastTick_ = host_->GetTickMs();
  }
  if (resize) backBuffer_->SetSize(screenWidth_, screenHeight_);
  return answer;
}

bool TEngine::RebuildDisplay() {
  // The host layer tears down what it must: a switch to or from full screen at the same size
  // may keep the window.
  displayReady_ = video_->Open(screenWidth_, screenHeight_, fullScreen_);
  // The new display shows the next frame whatever it holds.
  presented_.clear();
  renderNow_ = true;
  return displayReady_;
}

void TEngine::RestoreDisplay() {
  if (video_) video_->Close();
  displayReady_ = false;
}

bool TEngine::ApplyCaption() {
  try {
    caption_ = GetSetting("ApplicationCaption").AsStringDef("");
    video_->SetCaption(caption_);
    return true;
  } catch (const std::exception& e) {
    ReportSwallowed(this, "caption", e);
    return false;
  }
}

void TEngine::SetCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  video_->ShowPointer(visible);
}

// ---- services ----

std::string TEngine::GetResourceDir() {
  std::string dir = host_ ? host_->GetResourcesDir() : std::string();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string TEngine::GetUserDataDir() {
  std::string answer = GetResourceDir();
  std::string base = host_->GetDataHome();
  if (base.empty()) return answer;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  MakePrivateFolders(base);
  answer = base + "/";
  std::string folder = answer + MakerFolder;
  if (MakePrivateFolders(folder)) {
    folder += "/" + ProductFolder;
    if (MakePrivateFolders(folder)) answer = folder + "/";
  }
  return answer;
}

std::string TEngine::LoadTextFile(const std::string& fileName, const std::string& key) {
  try {
    std::unique_ptr<std::istream> stream = OpenStream(fileName);
    if (!stream) return {};
    std::string text = NormaliseLines(StreamToText(stream.get()));
    if (!key.empty()) text = TCipher_Xtea(key).CodeString(text, paDecode, sfHex);
    return text;
  } catch (const std::exception& e) {
    ReportSwallowed(this, "reading of " + fileName, e);
    return {};
  }
}

void TEngine::LoadResources(IHierStorage* storage, const std::string& resourceFileName,
                            TLoadMode mode) {
  // A section read after its file loaded (a level's resources) is checked now.
  std::optional<TAttributeReadLog> unread;
  if (TAttributeReadLog::Checking()) unread.emplace();
  if (unread) {
    const std::string file = StorageFileName(storage);
    unread->WatchSection(storage, file.empty() ? "resources \"" + resourceFileName + "\"" : file);
  }
  ::vc::LoadResources(storage, resourceFileName, mode, resourceOwner_.get(), resources_.get(),
                      [this] { ProcessFrame(); });
  if (unread) unread->Report();
}

void TEngine::LoadResourceFile(const std::string& fileName, const std::string& resourceFileName,
                               TLoadMode mode) {
  const std::string text = LoadTextFile(fileName, ConfigurationKey);
  if (Ref<IHierStorage> storage = text.empty() ? nullptr : LoadStorageFromString(text)) {
    std::optional<TAttributeReadLog> unread;
    if (TAttributeReadLog::Checking()) unread.emplace();
    if (unread) unread->Watch(storage.get(), fileName);
    LoadResources(storage.get(), resourceFileName, mode);
    if (unread) unread->Report();
    return;
  }
  // A file that is there but gives nothing is named by its path: the description's name for it
  // tells the player nothing. A missing file stays quiet.
  if (text.empty() && !OpenStream(fileName)) return;
  ReportProblemOnce("resources " + resourceFileName,
                    "damaged resource file \"" + DisplayPath(fileName) + "\" " +
                        (text.empty() ? std::string("cannot be deciphered")
                                      : "does not parse: " + ParseError(text)));
}

void TEngine::ReleaseResources(const std::string& resourceFileName) {
  if (resources_) resources_->RemoveResources(resourceFileName);
}

Ref<IResource> TEngine::GetResource(const std::string& name) {
  return resources_ ? resources_->Find(name) : nullptr;
}

void TEngine::PlayMusic(IMusic* music) {
  audioServices_->PlayMusic(music);
}
void TEngine::StopMusic(IMusic* music) {
  audioServices_->StopMusic(music);
}
uint32_t TEngine::PlaySound(ISound* sound) {
  return audioServices_->PlaySound(sound);
}
void TEngine::StopSound(ISound* sound) {
  audioServices_->StopSound(sound);
}

TPoint TEngine::GetMousePos() {
  if (!pointerInside_) return kPointerAway;
  TPoint p;
  video_->GetMousePosition(p.X, p.Y);
  return p;
}

void TEngine::OpenHomePage(const std::string& url) {
  // The browser must not open behind a full-screen game.
  if (fullScreen_) {
    SetSetting("FullScreenMode", Variant("no"));
    ApplySettings();
  }
  host_->OpenUrl(url);
}

Ref<ISurface> TEngine::CreateSurface() {
  return Create<TSurface>();
}

void TEngine::ReportError(const std::string& place, const std::string& message) {
  errors_.Report(place, message);
}

void TEngine::Trace(const std::string& line) {
  errors_.Trace(line);
}

std::unique_ptr<std::istream> TEngine::OpenStream(const std::string& fileName) {
  try {
    return search_.OpenStream(fileName);
  } catch (const std::exception& e) {
    ReportSwallowed(this, "opening of " + fileName, e);
    return nullptr;
  }
}

uint32_t TEngine::MapColor(uint32_t colour) {
  if (!displayReady_) return 0;
  auto pack = [](uint32_t c, const TEnginePixelFormat::TChannel& ch) {
    int bits = std::min<int>(ch.BitCount, 8);
    return ch.Shift < 32 ? ((c & 0xFF) >> (8 - bits)) << ch.Shift : 0u;
  };
  return pack(colour >> 16, pixelFormat_.Red) | pack(colour >> 8, pixelFormat_.Green) |
         pack(colour, pixelFormat_.Blue);
}

}  // namespace vc
