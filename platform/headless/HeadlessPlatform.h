// The headless host layer the tests run on: a manual clock, input scripted at given times, the
// last presented frame kept in memory, no window, and an audio back end that records its calls.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace vc {

class THeadlessHost : public IHost {
 public:
  uint32_t GetTickMs() override { return Now; }
  uint32_t GetRandomSeed() override { return Seed; }
  std::string GetResourcesDir() override { return ResourcesDir; }
  std::string GetDataHome() override { return DataHome; }
  bool OpenUrl(const std::string& url) override;
  // Takes no lock of the system: tests run many engines side by side. Answers LockAnswer.
  TDataLock LockFile(const std::string& path, std::string& reason) override;

  void Advance(uint32_t ms) { Now += ms; }

  uint32_t Now = 1000;
  uint32_t Seed = 12345;
  std::string ResourcesDir;
  std::string DataHome;
  std::vector<std::string> OpenedUrls;
  TDataLock LockAnswer = TDataLock::Held;
  std::vector<std::string> LockedFiles;  // every path asked for, in order
};

class THeadlessVideo : public IVideo {
 public:
  // The clock of `host` decides when scripted events become pending, and WaitEvents moves it.
  explicit THeadlessVideo(THeadlessHost& host) : host_(host) {}

  bool Open(int width, int height, bool fullScreen) override;
  bool Connect() override { return !NoDisplay; }
  void Close() override;
  void SetCaption(const std::string& caption) override { Caption = caption; }
  using IVideo::Present;
  // Takes only the changed rectangles when given, as a window would: pixels they leave out keep
  // what was presented before.
  void Present(const uint8_t* pixels, int width, int height, const std::string& overlayText,
               const std::vector<TPresentRect>& changed) override;
  double RefreshRate() override { return RefreshHz; }
  void PollEvents(std::vector<TInputEvent>& events) override;
  // Moves the clock to the next scripted event, or by timeoutMs when none is due sooner.
  bool WaitEvents(uint32_t timeoutMs) override;
  void GetMousePosition(int& x, int& y) override;
  void ShowPointer(bool visible) override;
  std::string GetLastError() override { return "no display (headless)"; }
  void ShowMessage(const std::string& title, const std::string& text) override {
    Messages.push_back(title + ": " + text);
  }

  // Queues an event that becomes pending once the clock reaches `atMs`.
  void Script(uint32_t atMs, const TInputEvent& event);
  // Queues an event pending at once.
  void Push(const TInputEvent& event) { Script(host_.Now, event); }
  bool ScriptEmpty() const { return script_.empty(); }

  // The display as last opened; Opens counts every rebuild.
  bool IsOpen = false;
  int Width = 0, Height = 0;
  bool FullScreen = false;
  int Opens = 0, Closes = 0;
  bool FailOpen = false;              // makes the next Open fail
  bool NoDisplay = false;             // makes Connect fail
  std::vector<std::string> Messages;  // "title: text" of every message box
  std::string Caption;
  // The last presented frame (A, R, G, B bytes, overlay included) and its size; Screen is the
  // same without the overlay.
  std::vector<uint8_t> Frame, Screen;
  int FrameWidth = 0, FrameHeight = 0;
  int Presents = 0;
  // The rectangles of the last present; one for the whole picture when none were given.
  std::vector<TPresentRect> LastChanged;
  double RefreshHz = 0;  // 0: every changed frame is presented
  std::string LastOverlay;
  bool PointerVisible = true;
  int PointerChanges = 0;
  int MouseX = 0, MouseY = 0;

 private:
  struct TScripted {
    uint32_t At;
    TInputEvent Event;
  };
  THeadlessHost& host_;
  std::deque<TScripted> script_;
};

class TRecordingAudio : public IAudio {
 public:
  bool Start() override;
  void Stop() override { Calls.push_back("Stop"); }
  void Pause() override { Calls.push_back("Pause"); }
  void Resume() override { Calls.push_back("Resume"); }
  void SetSampleVolume(int volume) override;
  void SetMusicVolume(int volume) override;
  uint32_t LoadSample(const void* data, size_t size, int maxCopies) override;
  void FreeSample(uint32_t sample) override;
  uint32_t PlaySample(uint32_t sample, int volume, int pan) override;
  void StopSample(uint32_t sample) override;
  uint32_t LoadMusic(const void* data, size_t size) override;
  void FreeMusic(uint32_t music) override;
  void PlayMusic(uint32_t music, bool restart) override;
  void PauseMusic(uint32_t music) override;

  bool FailStart = false;
  // One line per call, for example "Start", "SampleVolume 70", "PlayMusic 2 restart".
  std::vector<std::string> Calls;

 private:
  uint32_t nextHandle_ = 1;
};

}  // namespace vc
