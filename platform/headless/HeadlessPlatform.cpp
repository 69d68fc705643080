/*
 * Implements the headless host, video and recording audio that stand in for a real platform. The
 * host records every URL and lock request and answers locks with LockAnswer. The video keeps
 * Screen as the presented picture, updated through the changed rectangles. Frame is Screen with
 * the overlay drawn on. Scripted input waits in a time-sorted queue that PollEvents releases once
 * host_.Now reaches each entry, and WaitEvents moves that clock forward. The audio appends one
 * line per call to Calls and hands out increasing handles.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>

#include "engine/FrameChanges.h"
#include "platform/PlatformOverlay.h"

namespace vc {

bool THeadlessHost::OpenUrl(const std::string& url) {
  OpenedUrls.push_back(url);
  return true;
}

TDataLock THeadlessHost::LockFile(const std::string& path, std::string& reason) {
  LockedFiles.push_back(path);
  // The reason is filled only for Unavailable; any other answer leaves it empty.
  reason = LockAnswer == TDataLock::Unavailable ? "refused (headless)" : "";
  return LockAnswer;
}

bool THeadlessVideo::Open(int width, int height, bool fullScreen) {
  // Closing first makes each reopen count one Close and one Open, as a rebuilt window would, and a
  // failed Open still leaves the display closed.
  Close();
  if (FailOpen) {
    // FailOpen is one-shot, so the Open after a failure succeeds.
    FailOpen = false;
    return false;
  }
  IsOpen = true;
  Screen.clear();  // a new window shows nothing until a whole picture comes
  Width = width;
  Height = height;
  FullScreen = fullScreen;
  ++Opens;
  return true;
}

void THeadlessVideo::Close() {
  if (!IsOpen) return;
  IsOpen = false;
  ++Closes;
}

void THeadlessVideo::Present(const uint8_t* pixels, int width, int height,
                             const std::string& overlayText,
                             const std::vector<TPresentRect>& changed) {
  if (!IsOpen || !pixels || width <= 0 || height <= 0) return;
  const size_t bytes = size_t(width) * height * 4;
  // The whole picture is taken when no rectangles come, when nothing was presented since Open
  // (Screen is cleared there) or when the size changed. For example, the first 640x480 present
  // after Open finds Screen empty against 1228800 bytes, so LastChanged becomes {0,0,640,480}.
  if (changed.empty() || Screen.size() != bytes || width != FrameWidth || height != FrameHeight) {
    Screen.assign(pixels, pixels + bytes);
    LastChanged = {TPresentRect{0, 0, width, height}};
  } else {
    CopyRects(pixels, Screen.data(), width, changed);
    LastChanged = changed;
  }
  // The overlay goes on the copy, so Screen never holds text pixels that a later partial present
  // would keep.
  Frame = Screen;
  FrameWidth = width;
  FrameHeight = height;
  LastOverlay = overlayText;
  DrawOverlayText(Frame.data(), width, height, overlayText);
  ++Presents;
}

void THeadlessVideo::PollEvents(std::vector<TInputEvent>& events) {
  // The signed difference keeps the test right across the 32-bit clock's wrap: Now 5 against At
  // 0xFFFFFFF0 gives 21, so the event is due.
  while (!script_.empty() && int32_t(host_.Now - script_.front().At) >= 0) {
    const TInputEvent& e = script_.front().Event;
    // Only the other kinds carry pointer coordinates; they update what GetMousePosition answers.
    if (e.Kind != TInputKind::KeyDown && e.Kind != TInputKind::KeyUp &&
        e.Kind != TInputKind::WindowClose && e.Kind != TInputKind::Quit &&
        e.Kind != TInputKind::Deactivate && e.Kind != TInputKind::PointerLeave &&
        e.Kind != TInputKind::PointerEnter) {
      MouseX = e.X;
      MouseY = e.Y;
    }
    events.push_back(e);
    script_.pop_front();
  }
}

bool THeadlessVideo::WaitEvents(uint32_t timeoutMs) {
  if (!script_.empty()) {
    // Example: Now 1000, next event at 1030. A timeout of 50 jumps the clock to 1030 and answers
    // true, while a timeout of 20 advances it to 1020 and answers false.
    int32_t until = int32_t(script_.front().At - host_.Now);
    if (until <= 0) return true;
    if (uint32_t(until) <= timeoutMs) {
      host_.Now = script_.front().At;
      return true;
    }
  }
  host_.Advance(timeoutMs);
  return false;
}

void THeadlessVideo::GetMousePosition(int& x, int& y) {
  x = MouseX;
  y = MouseY;
}

void THeadlessVideo::ShowPointer(bool visible) {
  if (visible != PointerVisible) ++PointerChanges;
  PointerVisible = visible;
}

void THeadlessVideo::Script(uint32_t atMs, const TInputEvent& event) {
  // Stable: events of the same time keep the order in which they were scripted.
  auto pos =
      std::upper_bound(script_.begin(), script_.end(), atMs,
                       [](uint32_t at, const TScripted& s) { return int32_t(at - s.At) < 0; });
  script_.insert(pos, TScripted{atMs, event});
}

bool TRecordingAudio::Start() {
  Calls.push_back(FailStart ? "Start failed" : "Start");
  return !FailStart;
}

void TRecordingAudio::SetSampleVolume(int volume) {
  Calls.push_back("SampleVolume " + std::to_string(volume));
}

void TRecordingAudio::SetMusicVolume(int volume) {
  Calls.push_back("MusicVolume " + std::to_string(volume));
}

uint32_t TRecordingAudio::LoadSample(const void*, size_t size, int maxCopies) {
  Calls.push_back("LoadSample " + std::to_string(size) + " " + std::to_string(maxCopies));
  // Samples, plays and musics draw on one counter starting at 1, so no handle is 0.
  return nextHandle_++;
}

void TRecordingAudio::FreeSample(uint32_t sample) {
  Calls.push_back("FreeSample " + std::to_string(sample));
}

uint32_t TRecordingAudio::PlaySample(uint32_t sample, int volume, int pan) {
  Calls.push_back("PlaySample " + std::to_string(sample) + " " + std::to_string(volume) + " " +
                  std::to_string(pan));
  return nextHandle_++;
}

void TRecordingAudio::StopSample(uint32_t sample) {
  Calls.push_back("StopSample " + std::to_string(sample));
}

uint32_t TRecordingAudio::LoadMusic(const void*, size_t size) {
  Calls.push_back("LoadMusic " + std::to_string(size));
  return nextHandle_++;
}

void TRecordingAudio::FreeMusic(uint32_t music) {
  Calls.push_back("FreeMusic " + std::to_string(music));
}

void TRecordingAudio::PlayMusic(uint32_t music, bool restart) {
  Calls.push_back("PlayMusic " + std::to_string(music) + (restart ? " restart" : ""));
}

void TRecordingAudio::PauseMusic(uint32_t music) {
  Calls.push_back("PauseMusic " + std::to_string(music));
}

}  // namespace vc
