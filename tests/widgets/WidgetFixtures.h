// Shared pieces of the widget tests: the engine stand-in of tests/support, which records the
// sounds widgets play and stop, a window owner, and a probe widget that logs what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineRegistry.h"
#include "engine/EngineSounds.h"
#include "foundation/XMLStorage.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/FakeGame.h"
#include "widgets/PaintWidgets.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WidgetContainers.h"
#include "widgets/WidgetRegistry.h"
#include "widgets/WidgetWindow.h"

namespace vc::test {

// Points at the running test's log only between SetUp and TearDown; while it is null, Note drops
// every line, so widgets updated or released after a test ends write nowhere.
inline std::vector<std::string>* gLog = nullptr;
inline void Note(const std::string& line) {
  if (gLog) gLog->push_back(line);
}

// Its constructor installs the event handler, so every event a widget raises on this screen shows
// in the log as "event <name> <code>", with the third argument ignored.
class TFakeScreen : public TScreenStandIn {
 public:
  TFakeScreen() {
    OnEvent = [](IWidget* sender, int32_t code, int32_t) {
      Note("event " + sender->GetName() + " " + std::to_string(code));
    };
  }
};

// Logs mouse, key and focus calls; answers keys and clicks as told; can run a hook on update.
class TProbeWidget : public TSingleWidget {
 public:
  // The type name is set after the base Initialize, and it matches the name SetUp registers, so
  // XML elements with type='probe_widget' load as probes.
  void Initialize() override {
    TSingleWidget::Initialize();
    SetTypeName("probe_widget");
  }
  bool GetMouseStop() const override { return MouseStop; }
  void SetMouseStop(bool v) override { MouseStop = v; }
  bool GetTabStop() const override { return TabStop; }
  void SetTabStop(bool v) override { TabStop = v; }
  void Update(int32_t dt) override {
    TSingleWidget::Update(dt);
    ++Updates;
    Note("update " + GetName());
    if (OnUpdate) OnUpdate(*this);
  }
  // Always answers true, so any probe the window hands a mouse event to counts as having handled
  // it; the logged coordinates are exactly the ones passed in.
  bool HandleMouse(int32_t kind, int32_t x, int32_t y, uint32_t) override {
    Note("mouse " + GetName() + " " + std::to_string(kind) + " " + std::to_string(x) + "," +
         std::to_string(y));
    if (OnMouse) OnMouse(*this);
    return true;
  }
  // The default KeyAnswer of false lets the window treat every key as unhandled, which is what
  // lets Tab move the focus on.
  bool HandleKey(int32_t, uint32_t key, uint32_t) override {
    Note("key " + GetName() + " " + std::to_string(key));
    return KeyAnswer;
  }
  // The base release runs before the hook, so a hook sees the widget already unlinked.
  void ReleaseLinks() override {
    TSingleWidget::ReleaseLinks();
    if (OnRelease) OnRelease(*this);
  }
  // Focus and mouse-release calls only log; the base versions are never called.
  void SetFocus() override { Note("setfocus " + GetName()); }
  void KillFocus() override { Note("killfocus " + GetName()); }
  void ReleaseMouse() override { Note("releasemouse " + GetName()); }
  void Draw(ISurface* surface, int32_t x, int32_t y) override {
    Note("draw " + GetName() + " " + std::to_string(x) + "," + std::to_string(y));
    (void)surface;
  }
  // The base attributes load first, then the two flags are read from the same element and replace
  // the field values.
  void LoadFromStorage(IHierStorage* storage) override {
    TSingleWidget::LoadFromStorage(storage);
    MouseStop = ReadYes(storage, "mousestop");
    TabStop = ReadYes(storage, "tabstop");
  }

  bool MouseStop = false, TabStop = false, KeyAnswer = false;
  int Updates = 0;
  // Each hook runs after the logging and base call of its method; an empty one is skipped.
  std::function<void(TProbeWidget&)> OnUpdate, OnMouse, OnRelease;
};

// Builds a visible probe whose position, size and z come from the arguments, 10 by 10 at the
// origin with z 0 when they are left out.
inline Ref<TProbeWidget> Probe(const std::string& name, int z = 0, double left = 0, double top = 0,
                               int width = 10, int height = 10) {
  Ref<TProbeWidget> w = Create<TProbeWidget>();
  w->SetName(name);
  w->SetZ(z);
  w->SetLeft(left);
  w->SetTop(top);
  w->SetWidth(width);
  w->SetHeight(height);
  w->SetVisible(true);
  w->SetTransparentLevel(255);
  return w;
}

// EXPECT_TRUE records a failed parse with its text but does not stop the test, so the storage
// returned may be null.
inline Ref<IHierStorage> Xml(const std::string& text) {
  Ref<IHierStorage> storage = LoadStorageFromString(text);
  EXPECT_TRUE(storage) << text;
  return storage;
}

class WidgetTest : public ::testing::Test {
 protected:
  // Classes are registered before anything is created or loaded; screen_ gets only a raw pointer
  // to engine_, which the fixture keeps alive.
  void SetUp() override {
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterWidgetClasses();
    RegisterClass<TProbeWidget>("probe_widget");
    gLog = &log_;
    engine_ = Create<TFakeEngine>();
    screen_ = Create<TFakeScreen>();
    screen_->Engine = engine_.get();
  }
  void TearDown() override { gLog = nullptr; }

  // A window loaded from the XML of its element, owned by the fake screen.
  Ref<TWindow> LoadWindow(const std::string& xml) {
    // The window is loaded before it gets its owner, so loading runs without a screen attached.
    Ref<TWindow> window = Create<TWindow>();
    window->LoadFromStorage(Xml(xml).get());
    window->SetOwner(screen_.get());
    return window;
  }
  // Returns the lines gathered so far and leaves the log empty, so each check sees only what
  // happened since the previous take.
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

  std::vector<std::string> log_;
  Ref<TFakeEngine> engine_;
  Ref<TFakeScreen> screen_;
};

}  // namespace vc::test
