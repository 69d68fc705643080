/*
 * Implements the sound and music definitions, the resources that hold loaded audio, and the
 * engine's audio service. A resource loads its data on Attach through the owner's
 * IResourceServices and frees it on Detach. TEngineAudio reads files through its read callback and
 * hands the bytes to the output. It turns a definition's resource name into a handle through its
 * find callback, and it keeps a stack of music handles. The declared sound families are one shared
 * pointer that the running engine sets and clears.
 */
#include "engine/EngineSounds.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>

#include "foundation/Errors.h"

namespace vc {

namespace {

// A null owner, or one without these services, gives an empty reference, so callers skip loading
// and freeing.
Ref<IResourceServices> ServicesOf(IResourceOwner* owner) {
  return owner ? QueryInterface<IResourceServices>(owner) : Ref<IResourceServices>();
}

// A decimal attribute; def when absent or not a 32-bit number.
int32_t ReadInteger(IHierStorage* storage, const std::string& name, int32_t def) {
  // AsIntDef answers def for a value that is not a number, and the catch turns a failed read into
  // def as well.
  try {
    return storage->ReadValue(name, Variant()).AsIntDef(def);
  } catch (const std::exception&) {
    // Loading data is quiet: an attribute that cannot be read is absent.
    return def;
  }
}

// A nullopt makes the property setters leave the current value as it was.
std::optional<int32_t> ToInteger(const Variant& value) {
  try {
    return value.AsInt();
  } catch (const std::exception&) {
    // No integer is an answer the caller handles.
    return std::nullopt;
  }
}

// The file is there but the output cannot decode it (or loading it failed with why).
void ReportDamagedAudio(const char* kind, const std::string& fileName,
                        const std::string& why = {}) {
  // The key joins kind and file name, such as "sound boom.wav", so each damaged file is reported
  // once per kind.
  ReportProblemOnce(std::string(kind) + " " + fileName,
                    std::string("damaged ") + kind + " \"" + DisplayPath(fileName) +
                        "\" cannot be decoded" + (why.empty() ? "" : ": " + why));
}

}  // namespace

std::string TSoundResource::GetTagName() const {
  return ClassTypeName<TSoundResource>();
}

void TSoundResource::Attach(IResourceOwner* owner) {
  TResource::Attach(owner);
  // With a null owner only the base attach runs and nothing is loaded.
  if (!owner) return;
  // The sample always loads with at least one allowed copy, and the raised count stays in the
  // field.
  if (MaxPlaybacks == 0) MaxPlaybacks = 1;
  if (Ref<IResourceServices> services = ServicesOf(owner))
    Handle = services->LoadSample(FileName, MaxPlaybacks);
}

void TSoundResource::Detach() {
  // The sample is freed through Owner before the base Detach runs. Handle is zeroed even when no
  // services answer, so a second Detach frees nothing.
  if (Handle != 0)
    if (Ref<IResourceServices> services = ServicesOf(Owner)) services->FreeSample(Handle);
  Handle = 0;
  TResource::Detach();
}

void TSoundResource::LoadFromStorage(IHierStorage* storage) {
  TResource::LoadFromStorage(storage);
  const int32_t count = ReadInteger(storage, "maxplaybacks", 0);
  // Clamps into uint16_t: -5 gives 0 (later one copy), 70000 gives 65535, and 8 stays 8.
  MaxPlaybacks = count < 0 ? 0 : uint16_t(std::min<int32_t>(count, UINT16_MAX));
}

std::string TMusicResource::GetTagName() const {
  return ClassTypeName<TMusicResource>();
}

void TMusicResource::Attach(IResourceOwner* owner) {
  TResource::Attach(owner);
  if (Ref<IResourceServices> services = ServicesOf(owner)) Handle = services->LoadMusic(FileName);
}

void TMusicResource::Detach() {
  if (Handle != 0)
    if (Ref<IResourceServices> services = ServicesOf(Owner)) services->FreeMusic(Handle);
  Handle = 0;
  TResource::Detach();
}

const TPropertyTable& TSound::ClassProperties() {
  static const TPropertyTable table(
      TPropertyObject::ClassProperties(),
      {
          TProperty<TSound>{"resourcename", [](TSound& s) { return Variant(s.ResourceName); }},
          {"volume", [](TSound& s) { return Variant(s.Volume); },
           [](TSound& s, const Variant& v) {
             // A value that does not convert is ignored, so the old volume stays.
             if (std::optional<int32_t> volume = ToInteger(v)) s.Volume = *volume;
           }},
          {"pan", [](TSound& s) { return Variant(s.Pan); },
           [](TSound& s, const Variant& v) {
             if (std::optional<int32_t> pan = ToInteger(v)) s.Pan = *pan;
           }},
      });
  return table;
}

void TSound::LoadFromStorage(IHierStorage* storage) {
  // A missing resourcename reads as an empty name.
  ResourceName = storage->ReadValue("resourcename", Variant("")).AsStringDef("");
  // ReadInteger falls back to the defaults -1 and -101, which stand for the channel's own volume
  // and pan.
  Volume = ReadInteger(storage, "volume", kSoundDefaultVolume);
  Pan = ReadInteger(storage, "pan", kSoundDefaultPan);
}

void TSound::SaveToStorage(IHierStorage* storage) {
  storage->WriteValue("resourcename", Variant(ResourceName));
  storage->WriteValue("volume", Variant(Volume));
  storage->WriteValue("pan", Variant(Pan));
}

const TPropertyTable& TMusic::ClassProperties() {
  static const TPropertyTable table(
      TPropertyObject::ClassProperties(),
      {TProperty<TMusic>{"resourcename", [](TMusic& m) { return Variant(m.ResourceName); }}});
  return table;
}

void TMusic::LoadFromStorage(IHierStorage* storage) {
  ResourceName = storage->ReadValue("resourcename", Variant("")).AsStringDef("");
}

void TMusic::SaveToStorage(IHierStorage* storage) {
  storage->WriteValue("resourcename", Variant(ResourceName));
}

TEngineAudio::TEngineAudio(TFindResource find, TReadFile read)
    : find_(std::move(find)), read_(std::move(read)) {}

void TEngineAudio::SetOutput(IAudio* audio) {
  audio_ = audio;
  // Handles on the stack belong to the previous output, so they are dropped.
  musicStack_.clear();
}

template <class TResourceInterface>
uint32_t TEngineAudio::HandleOf(const std::string& resourceName) {
  // A nonzero answer therefore implies audio_ is set, which the callers rely on.
  if (!audio_ || !find_) return 0;
  Ref<TResourceInterface> resource = QueryInterface<TResourceInterface>(find_(resourceName));
  // A name that is not found, or names a resource of the other kind, gives 0.
  return resource ? resource->GetHandle() : 0;
}

uint32_t TEngineAudio::PlaySound(ISound* sound) {
  if (!sound) return 0;
  const uint32_t sample = HandleOf<ISoundResource>(sound->GetResourceName());
  if (sample == 0) return 0;
  // The defaults (and anything outside the output's range) stand for a fresh channel's own
  // full volume and centred pan.
  const int32_t volume = sound->GetVolume();
  const int32_t pan = sound->GetPan();
  // Volume -1 gives 100, 250 gives 100 and 40 stays 40. Pan -101 gives 0 (centred), 150 gives 100
  // and -30 stays -30.
  return audio_->PlaySample(sample, volume < 0 ? 100 : std::min(volume, 100),
                            pan < -100 ? 0 : std::min(pan, 100));
}

void TEngineAudio::StopSound(ISound* sound) {
  if (!sound) return;
  if (const uint32_t sample = HandleOf<ISoundResource>(sound->GetResourceName()))
    audio_->StopSample(sample);
}

void TEngineAudio::PlayMusic(IMusic* music) {
  if (!music) return;
  const uint32_t handle = HandleOf<IMusicResource>(music->GetResourceName());
  if (handle == 0) return;
  // The current top is paused before the new handle goes on top, so only the top plays. Playing
  // the same music twice pushes it twice.
  if (!musicStack_.empty()) audio_->PauseMusic(musicStack_.back());
  musicStack_.push_back(handle);
  audio_->PlayMusic(handle, true);
}

void TEngineAudio::StopMusic(IMusic* music) {
  if (!music) return;
  const uint32_t handle = HandleOf<IMusicResource>(music->GetResourceName());
  // Stopping a music that is not on top leaves the stack and playback untouched.
  if (handle == 0 || musicStack_.empty() || musicStack_.back() != handle) return;
  audio_->PauseMusic(handle);
  musicStack_.pop_back();
  // false resumes the music below where it was paused, while PlayMusic's true starts from the
  // beginning.
  if (!musicStack_.empty()) audio_->PlayMusic(musicStack_.back(), false);
}

uint32_t TEngineAudio::LoadSample(const std::string& fileName, uint16_t maxPlaybacks) {
  if (!audio_ || !read_) return 0;
  try {
    std::optional<std::string> data = read_(fileName);
    // A file the reader does not find answers 0 without a report, since nothing is damaged.
    if (!data) return 0;
    // The floor of one copy holds for callers that pass 0 directly.
    const uint32_t handle =
        audio_->LoadSample(data->data(), data->size(), std::max<int>(maxPlaybacks, 1));
    if (handle == 0) ReportDamagedAudio("sound", fileName);
    return handle;
  } catch (const std::exception& e) {
    ReportDamagedAudio("sound", fileName, e.what());
    return 0;
  }
}

void TEngineAudio::FreeSample(uint32_t handle) {
  if (audio_ && handle != 0) audio_->FreeSample(handle);
}

uint32_t TEngineAudio::LoadMusic(const std::string& fileName) {
  if (!audio_ || !read_) return 0;
  try {
    std::optional<std::string> data = read_(fileName);
    if (!data) return 0;
    const uint32_t handle = audio_->LoadMusic(data->data(), data->size());
    if (handle == 0) ReportDamagedAudio("music", fileName);
    return handle;
  } catch (const std::exception& e) {
    ReportDamagedAudio("music", fileName, e.what());
    return 0;
  }
}

void TEngineAudio::FreeMusic(uint32_t handle) {
  if (!audio_ || handle == 0) return;
  // Every occurrence is erased, since PlayMusic can push one handle more than once. Afterwards no
  // freed handle is ever paused or resumed.
  std::erase(musicStack_, handle);
  audio_->FreeMusic(handle);
}

namespace {

std::set<std::string>*& CurrentSoundFamilies() {
  // The set is not owned here; whoever sets it must reset it to null before the set is destroyed.
  static std::set<std::string>* families = nullptr;
  return families;
}

}  // namespace

std::set<std::string>* DeclaredSoundFamilies() {
  return CurrentSoundFamilies();
}

void SetDeclaredSoundFamilies(std::set<std::string>* families) {
  CurrentSoundFamilies() = families;
}

}  // namespace vc
