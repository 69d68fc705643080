// Sound and music: the definitions widgets and windows hold (which resource to play, and how),
// the resources holding the loaded samples and modules, and the engine's audio services that
// play them on the host's sound output, the music stack among them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineResources.h"
#include "engine/Platform.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/GeneralClasses.h"
#include "foundation/XMLStorage.h"

namespace vc {

// A sound's volume and pan that leave the channel's own (full volume, centred).
constexpr int32_t kSoundDefaultVolume = -1;
constexpr int32_t kSoundDefaultPan = -101;

class ISoundResource : public virtual IResource {
 public:
  // The output's sample handle; 0 when nothing is loaded.
  virtual uint32_t GetHandle() const = 0;
};

class IMusicResource : public virtual IResource {
 public:
  virtual uint32_t GetHandle() const = 0;
};

class ISound : public virtual IPropertyObject {
 public:
  virtual std::string GetResourceName() const = 0;
  virtual int32_t GetVolume() const = 0;
  virtual void SetVolume(int32_t value) = 0;
  virtual int32_t GetPan() const = 0;
  virtual void SetPan(int32_t value) = 0;
};

class IMusic : public virtual IPropertyObject {
 public:
  virtual std::string GetResourceName() const = 0;
};

class ISoundCollection : public virtual ITypedCollection<ISound> {
 public:
  // By name (letter case ignored) or by position; null when absent.
  virtual Ref<ISound> FindSound(const Variant& key) const = 0;
  // Adds under the sound's name; false, storing nothing, when the name is already present.
  virtual bool AddSound(const Ref<ISound>& sound) = 0;
};

class IMusicCollection : public virtual ITypedCollection<IMusic> {
 public:
  virtual Ref<IMusic> FindMusic(const Variant& key) const = 0;
  virtual bool AddMusic(const Ref<IMusic>& music) = 0;
};

// A sample: "file" is read whole and handed to the output with a cap of "maxplaybacks"
// simultaneous copies (0 or absent: one).
class TSoundResource : public TResource, public virtual ISoundResource {
 public:
  uint32_t GetHandle() const override { return Handle; }
  void Attach(IResourceOwner* owner) override;
  void Detach() override;
  // The base keys, then "maxplaybacks" (0 when absent or not a count).
  void LoadFromStorage(IHierStorage* storage) override;
  std::string GetTagName() const override;

  uint32_t Handle = 0;
  uint16_t MaxPlaybacks = 0;
};
VC_TYPE_NAME(TSoundResource, "SoundResource");

// A module (MOD, XM, IT ...), played looping.
class TMusicResource : public TResource, public virtual IMusicResource {
 public:
  uint32_t GetHandle() const override { return Handle; }
  void Attach(IResourceOwner* owner) override;
  void Detach() override;
  std::string GetTagName() const override;

  uint32_t Handle = 0;
};
VC_TYPE_NAME(TMusicResource, "MusicResource");

// Which sound resource to play, at which volume (0-100) and pan (-100..100); the defaults leave
// the channel's own. Stored as the attributes "resourcename", "volume" and "pan".
class TSound : public TPropertyObject, public virtual ISound, public virtual IPersistObject {
 public:
  std::string GetResourceName() const override { return ResourceName; }
  int32_t GetVolume() const override { return Volume; }
  void SetVolume(int32_t value) override { Volume = value; }
  int32_t GetPan() const override { return Pan; }
  void SetPan(int32_t value) override { Pan = value; }

  // "resourcename", "volume", "pan"; only the last two can be set, to anything that converts
  // to an integer.
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  // A missing or bad value reads as the default.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return {}; }

  std::string ResourceName;
  int32_t Volume = kSoundDefaultVolume;
  int32_t Pan = kSoundDefaultPan;
};

// Which music resource to play; stored as the attribute "resourcename".
class TMusic : public TPropertyObject, public virtual IMusic, public virtual IPersistObject {
 public:
  std::string GetResourceName() const override { return ResourceName; }
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return {}; }

  std::string ResourceName;
};

class TSoundCollection : public TKeyedCollection<ISound>, public virtual ISoundCollection {
 public:
  Ref<ISound> FindSound(const Variant& key) const override { return FindItem(key); }
  bool AddSound(const Ref<ISound>& sound) override { return AddItem(sound); }
};

class TMusicCollection : public TKeyedCollection<IMusic>, public virtual IMusicCollection {
 public:
  Ref<IMusic> FindMusic(const Variant& key) const override { return FindItem(key); }
  bool AddMusic(const Ref<IMusic>& music) override { return AddItem(music); }
};

// The engine's audio services. Without an output (before the output started, or when it could
// not start) every call does nothing and answers 0.
//
// The music stack: playing a music pauses the one playing and starts the new one from its
// beginning on top; stopping the top music resumes the one below where it was paused.
class TEngineAudio {
 public:
  using TFindResource = std::function<Ref<IResource>(const std::string& name)>;
  using TReadFile = std::function<std::optional<std::string>(const std::string& fileName)>;

  // Resources are looked up by name through find; data files are read whole through read.
  TEngineAudio(TFindResource find, TReadFile read);

  // The started output, or null once it stopped; either way the music stack empties.
  void SetOutput(IAudio* audio);
  IAudio* Output() const { return audio_; }

  // One copy of the sound's sample; answers its channel, 0 when nothing plays (no resource,
  // no sample, or every allowed copy already playing).
  uint32_t PlaySound(ISound* sound);
  // Stops every playing copy of the sound's sample.
  void StopSound(ISound* sound);
  void PlayMusic(IMusic* music);
  // Only the music on top of the stack stops; any other call does nothing.
  void StopMusic(IMusic* music);

  // Handles are 0 on any failure, a missing file included.
  uint32_t LoadSample(const std::string& fileName, uint16_t maxPlaybacks);
  void FreeSample(uint32_t handle);
  uint32_t LoadMusic(const std::string& fileName);
  // Also leaves the music stack, so no freed handle is ever paused or resumed.
  void FreeMusic(uint32_t handle);

  // Music handles, bottom first; the last one plays.
  const std::vector<uint32_t>& MusicStack() const { return musicStack_; }

 private:
  template <class TResourceInterface>
  uint32_t HandleOf(const std::string& resourceName);

  TFindResource find_;
  TReadFile read_;
  IAudio* audio_ = nullptr;
  std::vector<uint32_t> musicStack_;
};

// The sound names the data of the running engine declares, each by its family (the name without
// the number behind it, in lower case). Each engine keeps its own, begun anew with each start,
// and makes it the one widgets note their lists in, and check the names asked of them against,
// from its start to its end; null while none runs, when nothing is noted or told.
std::set<std::string>* DeclaredSoundFamilies();
void SetDeclaredSoundFamilies(std::set<std::string>* families);

}  // namespace vc
