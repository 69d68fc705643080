// An engine stand-in for the tests of widgets, controls and what is built on them. It answers
// GetResource from Resources by name, reports Mouse as the mouse position (far outside any window
// until a test moves it) and makes plain surfaces. It records the names of the sounds played and
// stopped (Played, Stopped) and the addresses asked to be opened (Opened); when Listener is set
// it also gets a line for each of them, "sound NAME", "stop NAME" or "open ADDRESS", so that a
// test can see them in order with its own log. Errors that frames swallow go to the listener as
// well, "error in PLACE: MESSAGE", once per place, and so do the lines of the debug channel. Its
// random source starts from a fixed seed (Generator, reseeded by a test that wants another
// sequence). Every other call does nothing and answers empty.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineResources.h"
#include "engine/EngineSounds.h"
#include "engine/EngineSurface.h"
#include "engine/ErrorReport.h"

namespace vc::test {

class TFakeEngine : public TAbstractObject, public virtual IEngine {
 public:
  std::string GetResourceDir() override { return "/"; }
  std::string GetUserDataDir() override { return "/"; }
  void SetSetting(const std::string&, const Variant&) override {}
  Variant GetSetting(const std::string&) override { return {}; }
  bool ApplySettings() override { return true; }
  std::string LoadTextFile(const std::string&, const std::string&) override { return {}; }
  void LoadResources(IHierStorage*, const std::string&, TLoadMode) override {}
  void LoadResourceFile(const std::string&, const std::string&, TLoadMode) override {}
  void ReleaseResources(const std::string&) override {}
  Ref<IResource> GetResource(const std::string& name) override {
    auto it = Resources.find(name);
    return it == Resources.end() ? nullptr : it->second;
  }
  TPoint GetMousePos() override { return Mouse; }
  void SetMousePos(int32_t, int32_t) override {}
  void HideCursor() override {}
  void ShowCursor() override {}
  void PlayMusic(IMusic*) override {}
  void StopMusic(IMusic*) override {}
  uint32_t PlaySound(ISound* sound) override {
    Played.push_back(sound->GetName());
    Tell("sound " + Played.back());
    return 1;
  }
  void StopSound(ISound* sound) override {
    Stopped.push_back(sound->GetName());
    Tell("stop " + Stopped.back());
  }
  void Terminate() override {}
  void OpenHomePage(const std::string& url) override {
    Opened.push_back(url);
    Tell("open " + url);
  }
  Ref<ISurface> CreateSurface() override { return Create<TSurface>(); }
  void ReportError(const std::string& place, const std::string& message) override {
    if (!errors_.Sink) errors_.Sink = [this](const std::string& line) { Tell(line); };
    errors_.Report(place, message);
  }
  TRandomGenerator& GetRandom() override { return Generator; }
  void Trace(const std::string& line) override { Tell(line); }

  std::map<std::string, Ref<IResource>> Resources;
  TPoint Mouse{-1000, -1000};
  std::vector<std::string> Played, Stopped, Opened;
  std::function<void(const std::string&)> Listener;
  TRandomGenerator Generator{12345};

 private:
  void Tell(const std::string& line) {
    if (Listener) Listener(line);
  }
  TErrorReport errors_;
};

}  // namespace vc::test
