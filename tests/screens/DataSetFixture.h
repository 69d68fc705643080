// Runs the built data set on the engine without a display: the headless host and video, the
// program's own class registrations and language start, and the resources folder the build made
// (packed or loose).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GlobalOptions.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "engine/UserProfile.h"
#include "foundation/XMLStorage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/ScreenRegistry.h"
#include "tests/support/TempFolder.h"
#include "widgets/DialogScreens.h"
#include "widgets/Game.h"

namespace vc::datatest {

namespace fs = std::filesystem;

inline std::string PackedResources() {
  return std::string(VC_BINARY_DIR) + "/app/resources";
}
inline std::string LooseResources() {
  return std::string(VC_BINARY_DIR) + "/app/resources-loose";
}

class DataSetFixture : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterAllClasses();
    user_ = temp_.String();
    host_.DataHome = user_;
    SetGlobalOptionsFile(user_ + "/options");
    oldCwd_ = fs::current_path();
  }
  void TearDown() override {
    if (engine_) engine_->Finalize();
    engine_ = nullptr;
    // A name the code writes that the data's widget does not have (or the code misspells) is
    // found here, whatever the test looked at.
    for (const std::string& line : PropertyWriteReports()) ADD_FAILURE() << line;
    // So is an attribute of the data that no loader reads (a misspelt one).
    for (const std::string& line : UnreadAttributeReports()) ADD_FAILURE() << line;
    // And a template's "%name%" that the code making it fills with nothing.
    for (const std::string& line : LeftoverPlaceholderReports()) ADD_FAILURE() << line;
    fs::current_path(oldCwd_);
    SetGlobalOptionsFile(DefaultOptionsFilePath());
  }

  // Starts the game on a resources folder as the program does, up to the open display; the
  // audio output is the recording one unless another is given.
  void Start(const std::string& resources, IAudio* audio = nullptr) {
    ASSERT_TRUE(fs::is_directory(resources)) << resources << " is not built";
    host_.ResourcesDir = resources + "/";
    SetDefaultLanguageFileName(DefaultLanguageFile);
    engine_ = CreateEngine(host_, video_, audio ? *audio : audio_);
    engine_->Errors().Sink = [this](const std::string& line) { errors_.push_back(line); };
    ASSERT_TRUE(engine_->Initialize(GameDescriptionFile)) << engine_->StartError();
    ASSERT_FALSE(GetLanguageId().empty()) << "no default language file";
    ASSERT_TRUE(engine_->ApplySettings());
    game_ = Ref<TGame>(dynamic_cast<TGame*>(engine_->Game().get()));
    ASSERT_TRUE(game_);
  }

  // The engine's reports of property writes that did not take, one line per place.
  std::vector<std::string> PropertyWriteReports() const {
    std::vector<std::string> out;
    for (const std::string& line : errors_)
      if (IsPropertyWriteReport(line)) out.push_back(line);
    return out;
  }
  // The same, forgotten: a test that writes a bad value on purpose takes its report.
  std::vector<std::string> TakePropertyWriteReports() {
    std::vector<std::string> out = PropertyWriteReports();
    std::erase_if(errors_, IsPropertyWriteReport);
    return out;
  }
  static bool IsPropertyWriteReport(const std::string& line) {
    return line.rfind("error in property ", 0) == 0;
  }
  // The engine's reports of attributes of the data that nothing read as it loaded (or whose
  // sound resource is missing), and of sound names the code asks for that no data has.
  std::vector<std::string> UnreadAttributeReports() const {
    std::vector<std::string> out;
    for (const std::string& line : errors_)
      if (IsUnreadAttributeReport(line)) out.push_back(line);
    return out;
  }
  static bool IsUnreadAttributeReport(const std::string& line) {
    return line.rfind("error in attribute ", 0) == 0 || line.rfind("error in sound ", 0) == 0;
  }
  // The engine's reports of placeholders left in the templates widgets were made from.
  std::vector<std::string> LeftoverPlaceholderReports() const {
    std::vector<std::string> out;
    for (const std::string& line : errors_)
      if (line.rfind("error in placeholder ", 0) == 0) out.push_back(line);
    return out;
  }

  // One tick of the main loop after `ms` milliseconds.
  void Tick(uint32_t ms = 10) {
    host_.Advance(ms);
    engine_->ProcessFrame();
  }

  // Ticks of `dt` milliseconds for `ms` milliseconds.
  void Run(int ms, int dt = 20) {
    for (int t = 0; t < ms; t += dt) Tick(uint32_t(dt));
  }
  // A player of that name, made and chosen, as the new-player dialog leaves it.
  void AddPlayer(const std::string& name = "Tester") {
    Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
    ASSERT_TRUE(profiles && profiles->AddProfile(name));
    profiles->SelectProfile(name);
  }

  // The screens shown, the lowest first.
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    for (int i = 0; i < game_->ShownScreens->GetCount(); ++i)
      out.push_back(game_->ShownScreens->FindGameScreen(Variant(i))->GetName());
    return out;
  }
  TGameScreen* Screen(const std::string& name) {
    return dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant(name)).get());
  }
  Ref<IWidget> Widget(const std::string& screen, const std::string& name) {
    TGameScreen* s = Screen(screen);
    return s ? s->FindWidget(name) : nullptr;
  }
  // The middle of a widget of a screen, in window pixels.
  TPoint Centre(const std::string& screen, const std::string& widget) {
    TGameScreen* s = Screen(screen);
    Ref<IWidget> w = Widget(screen, widget);
    EXPECT_TRUE(w) << screen << "/" << widget;
    if (!w || !s) return {};
    const TRect window = s->GetWindow()->GetRect(), bounds = w->GetBoundsRect();
    return {window.Left + (bounds.Left + bounds.Right) / 2,
            window.Top + (bounds.Top + bounds.Bottom) / 2};
  }
  // The primary button pressed or released at a window point, or a move there with `held`
  // down; `clicks` counts the clicks of a double click.
  static TInputEvent MouseEvent(TInputKind kind, TPoint at, int clicks = 1, uint32_t held = 0) {
    TInputEvent e;
    e.Kind = kind;
    e.X = at.X;
    e.Y = at.Y;
    e.Clicks = clicks;
    if (kind != TInputKind::MouseMove) e.Button = mbPrimary;
    if (kind == TInputKind::MouseDown) e.Buttons = mbPrimary;
    if (kind == TInputKind::MouseMove) e.Buttons = held;
    return e;
  }
  // Moves there, presses and releases, a frame after each.
  void Click(TPoint at) {
    for (TInputKind kind : {TInputKind::MouseMove, TInputKind::MouseDown, TInputKind::MouseUp}) {
      video_.Push(MouseEvent(kind, at));
      Tick();
    }
  }

  THeadlessHost host_;
  THeadlessVideo video_{host_};
  TRecordingAudio audio_;
  Ref<TEngine> engine_;
  Ref<TGame> game_;
  test::TempFolder temp_{"vc-data"};
  std::string user_;
  fs::path oldCwd_;
  // What the engine reported through its error report.
  std::vector<std::string> errors_;
};

}  // namespace vc::datatest
