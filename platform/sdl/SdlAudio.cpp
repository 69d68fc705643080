/*
 * Drives SDL_mixer for samples and libxmp for module music. Start opens the device in a fixed
 * 16-bit stereo format and installs Render as the music hook. Samples are Mix_Chunks in samples_,
 * played on the kChannels mixer channels. Music players live in musics_, which musicLock_ guards
 * along with scratch_, musicPaused_ and musicGain_, because Render runs on the mixer's thread.
 * Handles come from one counter starting at 1, and 0 means failure. Loading does nothing before
 * Start, and without xmp.h LoadMusic always answers 0.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <climits>

#if __has_include(<xmp.h>)
#include <xmp.h>
#define VC_SDL_AUDIO_XMP 1
#endif

namespace vc {

namespace {

constexpr int kRequestedRate = 44100;
// The device buffer in frames; scratch_ starts at twice this for two channels.
constexpr int kChunkFrames = 1024;

int ToMixVolume(int volume) {
  // Scales 0..100 to the mixer's 0..MIX_MAX_VOLUME (128): 70 gives 70*128/100 = 89.
  return std::clamp(volume, 0, 100) * MIX_MAX_VOLUME / 100;
}

}  // namespace

struct TSdlAudio::TMusic {
#ifdef VC_SDL_AUDIO_XMP
  xmp_context Player = nullptr;
#endif
  bool Playing = false;
  // Frames rendered since the music last started from the beginning; a restart sets it back to 0.
  uint64_t Frames = 0;
};

TSdlAudio::TSdlAudio() = default;

TSdlAudio::~TSdlAudio() {
  Stop();
}

bool TSdlAudio::Start() {
  if (started_) return true;
  lastError_.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    lastError_ = SDL_GetError();
    return false;
  }
  // The exact format is asked for (SDL converts if the device differs), so the music hook
  // always receives 16-bit stereo at the rate the players render.
  if (Mix_OpenAudioDevice(kRequestedRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
    lastError_ = Mix_GetError();
    // Each failure path releases what it took, so a later Start tries again from scratch.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = kRequestedRate, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  // Render reads the stream as 16-bit stereo (length / 4 frames), so any other format is refused.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2) {
    lastError_ = "the audio device gave an unexpected format";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = rate;
  Mix_AllocateChannels(kChannels);
  // The master volume carries the sample volume for all channels; music bypasses the channels and
  // gets musicGain_ in Render.
  Mix_MasterVolume(ToMixVolume(sampleVolume_));
  {
    std::lock_guard<std::mutex> lock(musicLock_);
    musicPaused_ = false;
    musicGain_ = musicVolume_;
    scratch_.assign(size_t(kChunkFrames) * 2, 0);
  }
  // The hook is installed only after the shared music state is ready.
  Mix_HookMusic(&TSdlAudio::MixMusic, this);
  started_ = true;
  paused_ = false;
  return true;
}

void TSdlAudio::Stop() {
  if (!started_) return;
  // The hook goes first, so Render cannot touch players being freed below.
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [handle, sample] : samples_) Mix_FreeChunk(sample.Chunk);
  samples_.clear();
  {
    std::lock_guard<std::mutex> lock(musicLock_);
#ifdef VC_SDL_AUDIO_XMP
    for (auto& [handle, music] : musics_) {
      xmp_end_player(music->Player);
      xmp_release_module(music->Player);
      xmp_free_context(music->Player);
    }
#endif
    musics_.clear();
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  started_ = false;
}

void TSdlAudio::Pause() {
  // Repeated calls change nothing; musicPaused_ makes Render leave the silence as it is.
  if (!started_ || paused_) return;
  paused_ = true;
  Mix_Pause(-1);
  std::lock_guard<std::mutex> lock(musicLock_);
  musicPaused_ = true;
}

void TSdlAudio::Resume() {
  if (!started_ || !paused_) return;
  paused_ = false;
  Mix_Resume(-1);
  std::lock_guard<std::mutex> lock(musicLock_);
  musicPaused_ = false;
}

void TSdlAudio::SetSampleVolume(int volume) {
  // Stored even before Start, which applies it.
  sampleVolume_ = std::clamp(volume, 0, 100);
  if (started_) Mix_MasterVolume(ToMixVolume(sampleVolume_));
}

void TSdlAudio::SetMusicVolume(int volume) {
  musicVolume_ = std::clamp(volume, 0, 100);
  std::lock_guard<std::mutex> lock(musicLock_);
  musicGain_ = musicVolume_;
}

uint32_t TSdlAudio::LoadSample(const void* data, size_t size, int maxCopies) {
  // The INT_MAX limit is there because SDL_RWFromConstMem takes an int size.
  if (!started_ || !data || size == 0 || size > size_t(INT_MAX)) return 0;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  if (!rw) return 0;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) return 0;
  const uint32_t handle = nextHandle_++;
  // A maxCopies below 1 counts as 1.
  samples_[handle] = TSample{chunk, std::max(maxCopies, 1)};
  return handle;
}

void TSdlAudio::FreeSample(uint32_t sample) {
  auto it = samples_.find(sample);
  if (it == samples_.end()) return;
  Mix_FreeChunk(it->second.Chunk);  // halts its channels first
  samples_.erase(it);
}

int TSdlAudio::CopiesPlaying(Mix_Chunk* chunk) const {
  int copies = 0;
  for (int channel = 0; channel < kChannels; ++channel)
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) ++copies;
  return copies;
}

uint32_t TSdlAudio::PlaySample(uint32_t sample, int volume, int pan) {
  auto it = samples_.find(sample);
  if (!started_ || it == samples_.end()) return 0;
  Mix_Chunk* chunk = it->second.Chunk;
  // A sample already playing as often as it may does not play again.
  if (CopiesPlaying(chunk) >= it->second.MaxCopies) return 0;
  // Mix_GroupAvailable(-1) answers -1 when all kChannels are busy.
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return 0;
  // Volume and pan are set before the channel starts, so no copy is heard at the previous
  // channel settings.
  Mix_Volume(channel, ToMixVolume(volume));
  pan = std::clamp(pan, -100, 100);
  // Pan 50 gives left 255*50/100 = 127 and right 255; pan -100 gives left 255 and right 0.
  const int left = pan > 0 ? 255 * (100 - pan) / 100 : 255;
  const int right = pan < 0 ? 255 * (100 + pan) / 100 : 255;
  Mix_SetPanning(channel, Uint8(left), Uint8(right));
  if (Mix_PlayChannel(channel, chunk, 0) < 0) return 0;
  // A sample started while paused waits for Resume with the rest.
  if (paused_) Mix_Pause(channel);
  // The play handle is channel + 1, so 0 stays failure; StopSample takes the sample handle, not
  // this.
  return uint32_t(channel) + 1;
}

void TSdlAudio::StopSample(uint32_t sample) {
  auto it = samples_.find(sample);
  if (!started_ || it == samples_.end()) return;
  for (int channel = 0; channel < kChannels; ++channel)
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == it->second.Chunk) Mix_HaltChannel(channel);
}

uint32_t TSdlAudio::LoadMusic(const void* data, size_t size) {
#ifdef VC_SDL_AUDIO_XMP
  // The LONG_MAX limit is there because xmp_load_module_from_memory takes a long size.
  if (!started_ || !data || size == 0 || size > size_t(LONG_MAX)) return 0;
  xmp_context player = xmp_create_context();
  if (!player) return 0;
  if (xmp_load_module_from_memory(player, data, long(size)) != 0) {
    xmp_free_context(player);
    return 0;
  }
  // The player renders at the device's rate, so its buffers need no conversion in Render.
  if (xmp_start_player(player, rate_, 0) != 0) {
    xmp_release_module(player);
    xmp_free_context(player);
    return 0;
  }
  auto music = std::make_unique<TMusic>();
  music->Player = player;
  const uint32_t handle = nextHandle_++;
  // The player is built outside the lock, so the mixer thread waits only for the insert.
  std::lock_guard<std::mutex> lock(musicLock_);
  musics_[handle] = std::move(music);
  return handle;
#else
  (void)data;
  (void)size;
  return 0;
#endif
}

void TSdlAudio::FreeMusic(uint32_t music) {
  // Once erased under the lock, Render can no longer reach the player, so it is released outside
  // the lock.
  std::unique_ptr<TMusic> freed;
  {
    std::lock_guard<std::mutex> lock(musicLock_);
    auto it = musics_.find(music);
    if (it == musics_.end()) return;
    freed = std::move(it->second);
    musics_.erase(it);
  }
#ifdef VC_SDL_AUDIO_XMP
  xmp_end_player(freed->Player);
  xmp_release_module(freed->Player);
  xmp_free_context(freed->Player);
#endif
}

void TSdlAudio::PlayMusic(uint32_t music, bool restart) {
  std::lock_guard<std::mutex> lock(musicLock_);
  auto it = musics_.find(music);
  if (it == musics_.end()) return;
  TMusic& m = *it->second;
#ifdef VC_SDL_AUDIO_XMP
  // Without restart the kept player resumes exactly where it stopped; a failed restart leaves the
  // music stopped.
  if (restart) {
    // A fresh player: from the first order, with no note or effect left over.
    xmp_end_player(m.Player);
    if (xmp_start_player(m.Player, rate_, 0) != 0) {
      m.Playing = false;
      return;
    }
    m.Frames = 0;
  }
#endif
  m.Playing = true;
}

void TSdlAudio::PauseMusic(uint32_t music) {
  std::lock_guard<std::mutex> lock(musicLock_);
  auto it = musics_.find(music);
  if (it != musics_.end()) it->second->Playing = false;
}

TSdlAudio::TMusicPosition TSdlAudio::MusicPosition(uint32_t music) {
  TMusicPosition position;
  std::lock_guard<std::mutex> lock(musicLock_);
  auto it = musics_.find(music);
  if (it == musics_.end()) return position;
#ifdef VC_SDL_AUDIO_XMP
  xmp_frame_info info{};
  xmp_get_frame_info(it->second->Player, &info);
  position.Order = info.pos;
  position.Row = info.row;
  position.TimeMs = info.time;
  position.Loops = info.loop_count;
#endif
  position.Frames = it->second->Frames;
  return position;
}

void TSdlAudio::MixMusic(void* self, uint8_t* stream, int length) {
  // The length is in bytes at 4 per stereo frame: 4096 bytes give 1024 frames.
  static_cast<TSdlAudio*>(self)->Render(reinterpret_cast<int16_t*>(stream), length / 4);
}

// Runs on the mixer's thread, before the sample channels are mixed in. The stream holds
// silence; every playing music is added to it at the music volume.
void TSdlAudio::Render(int16_t* out, int frames) {
  std::lock_guard<std::mutex> lock(musicLock_);
  if (musicPaused_ || frames <= 0) return;
#ifdef VC_SDL_AUDIO_XMP
  const size_t values = size_t(frames) * 2;
  // scratch_ only grows when the mixer asks for more than a chunk.
  if (scratch_.size() < values) scratch_.resize(values);
  for (auto& [handle, music] : musics_) {
    if (!music->Playing) continue;
    // A loop count of 0 makes the player wrap to the module's restart position for ever.
    if (xmp_play_buffer(music->Player, scratch_.data(), int(values * sizeof(int16_t)), 0) != 0)
      continue;
    music->Frames += uint64_t(frames);
    for (size_t i = 0; i < values; ++i) {
      // The gain is a percentage, and the sum is clamped to 16 bits: 30000 plus a sample of 10000
      // at gain 100 gives 40000, stored as 32767.
      const int mixed = out[i] + scratch_[i] * musicGain_ / 100;
      out[i] = int16_t(std::clamp(mixed, -32768, 32767));
    }
  }
#else
  (void)out;
#endif
}

}  // namespace vc
