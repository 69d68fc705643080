// Sound output over SDL2_mixer: samples on mixer channels, each with a cap on its simultaneous
// copies, and module music (MOD, XM, IT ...) rendered by libxmp through the mixer's music hook.
// Each music keeps its own player, so a paused music resumes at the exact sample it stopped on.
// When no audio device opens, Start answers false and every call does nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Platform.h"

struct Mix_Chunk;

namespace vc {

class TSdlAudio : public IAudio {
 public:
  TSdlAudio();
  ~TSdlAudio() override;
  TSdlAudio(const TSdlAudio&) = delete;
  TSdlAudio& operator=(const TSdlAudio&) = delete;

  bool Start() override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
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

  // Where a music's player stands: its order and row, its module time, how often it wrapped to
  // its restart position, and the frames rendered since it last started from the beginning.
  // All zero for an unknown music.
  struct TMusicPosition {
    int Order = 0, Row = 0, TimeMs = 0, Loops = 0;
    uint64_t Frames = 0;
  };
  TMusicPosition MusicPosition(uint32_t music);
  bool Started() const { return started_; }
  // Why Start failed, in one line.
  const std::string& LastError() const { return lastError_; }

  // Mixer channels for samples; playing more at once fails silently.
  static constexpr int kChannels = 32;

 private:
  struct TSample {
    Mix_Chunk* Chunk = nullptr;
    int MaxCopies = 1;
  };
  struct TMusic;

  static void MixMusic(void* self, uint8_t* stream, int length);
  void Render(int16_t* out, int frames);
  int CopiesPlaying(Mix_Chunk* chunk) const;

  bool started_ = false;
  bool paused_ = false;
  int sampleVolume_ = 100, musicVolume_ = 100;
  int rate_ = 44100;
  uint32_t nextHandle_ = 1;
  std::map<uint32_t, TSample> samples_;
  std::string lastError_;

  // Shared with the mixer's thread.
  std::mutex musicLock_;
  std::map<uint32_t, std::unique_ptr<TMusic>> musics_;
  std::vector<int16_t> scratch_;
  bool musicPaused_ = false;
  int musicGain_ = 100;
};

}  // namespace vc
