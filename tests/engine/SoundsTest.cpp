// Sound and music: resources loading their data through the engine's audio services, sample
// caps, the music stack, sound definitions and their collections, all on the recording output.

#include "engine/EngineSounds.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "engine/EngineRegistry.h"
#include "platform/headless/HeadlessPlatform.h"

namespace vc {
namespace {

using Calls = std::vector<std::string>;

// Stands for the engine: files from memory, its own resource collection, audio through
// TEngineAudio.
class TSoundOwner : public TAbstractObject, public virtual IResourceServices {
 public:
  // OpenStream gives nullptr for any name not in Files, which is how a resource whose file is
  // absent fails to load. Each call wraps a new istringstream built from a copy of the stored
  // text.
  std::unique_ptr<std::istream> OpenStream(const std::string& fileName) override {
    auto it = Files.find(fileName);
    return it == Files.end() ? nullptr : std::make_unique<std::istringstream>(it->second);
  }
  TEnginePixelFormat GetPixelFormat() override { return {}; }
  uint32_t MapColor(uint32_t colour) override { return colour; }
  // Names are wrapped in a Variant for the collection's FindResource. The tests below expect this
  // lookup to ignore case, as "CLICK" and "GAME" reach the resources named click and game.
  Ref<IResource> GetResource(const std::string& name) override {
    return Resources->FindResource(Variant(name));
  }
  // The load and free calls forward to Audio, so resources loaded through this owner get their
  // handles from the same TEngineAudio that later plays them.
  uint32_t LoadSample(const std::string& fileName, uint16_t maxPlaybacks) override {
    return Audio.LoadSample(fileName, maxPlaybacks);
  }
  void FreeSample(uint32_t handle) override { Audio.FreeSample(handle); }
  uint32_t LoadMusic(const std::string& fileName) override { return Audio.LoadMusic(fileName); }
  void FreeMusic(uint32_t handle) override { Audio.FreeMusic(handle); }

  std::map<std::string, std::string> Files;
  Ref<TResourceCollection> Resources = Create<TResourceCollection>();
  // Audio is declared after Files and Resources, so both exist when it is built. Its first lambda
  // resolves resource names through GetResource. The second reads file contents from Files and
  // returns nullopt for an unknown name.
  TEngineAudio Audio{[this](const std::string& name) { return GetResource(name); },
                     [this](const std::string& fileName) -> std::optional<std::string> {
                       auto it = Files.find(fileName);
                       if (it == Files.end()) return std::nullopt;
                       return it->second;
                     }};
};

// The sound built here belongs to no collection. Its defaults are the sentinels that the play test
// shows turning into volume 100 and pan 0.
Ref<TSound> MakeSound(const std::string& resource, int32_t volume = kSoundDefaultVolume,
                      int32_t pan = kSoundDefaultPan) {
  Ref<TSound> sound = Create<TSound>();
  sound->ResourceName = resource;
  sound->Volume = volume;
  sound->Pan = pan;
  return sound;
}

Ref<TMusic> MakeMusic(const std::string& resource) {
  Ref<TMusic> music = Create<TMusic>();
  music->ResourceName = resource;
  return music;
}

class SoundsTest : public ::testing::Test {
 protected:
  // Registration runs once for the whole suite, before any test builds objects from the type names
  // "SoundResource", "MusicResource", "Sound" or "Music".
  static void SetUpTestSuite() {
    RegisterFoundationClasses();
    RegisterEngineClasses();
  }
  void SetUp() override {
    // The four files have distinct lengths (10, 20, 30, 40). Since recorded load calls show the
    // data size, "LoadSample 10 1" identifies snd/click.wav.
    owner->Files["snd/click.wav"] = std::string(10, 'c');
    owner->Files["snd/pop.wav"] = std::string(20, 'p');
    owner->Files["mus/menu.xm"] = std::string(30, 'm');
    owner->Files["mus/game.xm"] = std::string(40, 'g');
    audio.Start();
    owner->Audio.SetOutput(&audio);
    // The output is started and attached before the clear, so each test's recorded calls begin
    // empty.
    audio.Calls.clear();
  }
  void TearDown() override {
    // Resources are removed while the output is still attached, and only then is it detached.
    owner->Resources->RemoveResources("");
    owner->Audio.SetOutput(nullptr);
  }

  void Load(const std::string& resources) {
    // The fragment is wrapped in a resources/content document and loaded synchronously into the
    // group "group", with a completion callback that does nothing.
    LoadResourcesFromText("<resources><content>" + resources + "</content></resources>", "group",
                          lm_Synchronous, owner.get(), owner->Resources.get(), [] {});
  }
  uint32_t HandleOf(const std::string& name) {
    // A sound resource is tried before a music resource. 0 comes back for an unknown name and for
    // a resource whose data did not load, and the tests treat 0 as "no handle".
    if (Ref<ISoundResource> sound = QueryInterface<ISoundResource>(owner->GetResource(name)))
      return sound->GetHandle();
    if (Ref<IMusicResource> music = QueryInterface<IMusicResource>(owner->GetResource(name)))
      return music->GetHandle();
    return 0;
  }
  // The recorded calls since the last look, the handle after the call's name written as the
  // name of its resource.
  Calls Take() {
    Calls calls;
    for (std::string call : audio.Calls) {
      // When a call has no space, find returns npos, and npos + 1 wraps to 0. The check below
      // therefore skips calls without arguments.
      const size_t from = call.find(' ') + 1;
      // The handle runs to the next space or to the end. For "PlaySample 3 40 -30", from is 11 and
      // to is 12.
      const size_t to = std::min(call.find(' ', from), call.size());
      if (from != 0)
        for (const char* name : {"click", "pop", "menu", "game"})
          if (HandleOf(name) && call.substr(from, to - from) == std::to_string(HandleOf(name)))
            call.replace(from, to - from, name);
      calls.push_back(call);
    }
    audio.Calls.clear();
    return calls;
  }

  TRecordingAudio audio;
  Ref<TSoundOwner> owner = Create<TSoundOwner>();
};

TEST_F(SoundsTest, ResourcesLoadTheirDataWithTheSampleCapAndFreeItWhenReleased) {
  // Per the expected calls, the "missing" and "nomusic" resources produce no load call, and a
  // count of 70000 is capped at 65535, the largest uint16_t value that LoadSample takes.
  Load(R"(<resource type="SoundResource" name="click" file="snd/click.wav"/>
          <resource type="SoundResource" name="pop" file="snd/pop.wav" maxplaybacks="3"/>
          <resource type="SoundResource" name="zero" file="snd/click.wav" maxplaybacks="0"/>
          <resource type="SoundResource" name="bad" file="snd/pop.wav" maxplaybacks="x"/>
          <resource type="SoundResource" name="huge" file="snd/pop.wav" maxplaybacks="70000"/>
          <resource type="SoundResource" name="missing" file="snd/none.wav"/>
          <resource type="MusicResource" name="menu" file="mus/menu.xm"/>
          <resource type="MusicResource" name="nomusic" file="mus/none.xm"/>)");
  // Without a count, or with 0 or a bad one, one copy may play at a time.
  EXPECT_EQ(Take(), (Calls{"LoadSample 10 1", "LoadSample 20 3", "LoadSample 10 1",
                           "LoadSample 20 1", "LoadSample 20 65535", "LoadMusic 30"}));
  // A resource whose file is absent still exists but has handle 0.
  EXPECT_EQ(HandleOf("missing"), 0u);
  EXPECT_EQ(HandleOf("nomusic"), 0u);
  ASSERT_NE(HandleOf("click"), 0u);
  // The concrete TSoundResource is queried to read the parsed MaxPlaybacks, which the handle alone
  // does not show.
  auto pop = QueryInterface<TSoundResource>(owner->GetResource("pop"));
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->MaxPlaybacks, 3);
  EXPECT_EQ(pop->GetTagName(), "SoundResource");

  // The menu handle is captured before removal, because HandleOf cannot find the resource
  // afterwards.
  const uint32_t menu = HandleOf("menu");
  owner->Resources->RemoveResources("group");
  // Last declared first; nothing loaded is not freed.
  Calls expected{"FreeMusic " + std::to_string(menu)};
  // The five samples that loaded (click, pop, zero, bad, huge) are expected to hold handles 1 to 5
  // in declaration order, so they are freed from 5 down to 1.
  for (uint32_t handle = 5; handle >= 1; --handle)
    expected.push_back("FreeSample " + std::to_string(handle));
  EXPECT_EQ(audio.Calls, expected);
}

TEST_F(SoundsTest, SoundsPlayAtTheirVolumeAndPanAndStopTheirSample) {
  Load(R"(<resource type="SoundResource" name="click" file="snd/click.wav" maxplaybacks="2"/>
          <resource type="SoundResource" name="missing" file="snd/none.wav"/>)");
  // Take discards the load calls so that each case sees only its own play call.
  Take();
  struct Case {
    int32_t volume, pan;
    std::string call;
  };
  // The defaults leave a fresh channel's own full volume and centred pan.
  const Case cases[] = {{kSoundDefaultVolume, kSoundDefaultPan, "PlaySample click 100 0"},
                        {40, -30, "PlaySample click 40 -30"},
                        {0, 100, "PlaySample click 0 100"},
                        {250, 300, "PlaySample click 100 100"},
                        {-7, -150, "PlaySample click 100 0"}};
  for (const Case& c : cases) {
    // The uppercase "CLICK" still finds the click resource.
    EXPECT_NE(owner->Audio.PlaySound(MakeSound("CLICK", c.volume, c.pan).get()), 0u);
    EXPECT_EQ(Take(), Calls{c.call});
  }
  // Two quick plays are two channels; the output enforces the cap it was given at load.
  const uint32_t first = owner->Audio.PlaySound(MakeSound("click").get());
  const uint32_t second = owner->Audio.PlaySound(MakeSound("click").get());
  EXPECT_NE(first, second);
  Take();

  // Stopping is one call per sample, not one per channel, even though two channels of click were
  // just started.
  owner->Audio.StopSound(MakeSound("click").get());
  EXPECT_EQ(Take(), Calls{"StopSample click"});

  // No resource, no sample, or no sound: nothing reaches the output.
  EXPECT_EQ(owner->Audio.PlaySound(MakeSound("missing").get()), 0u);
  EXPECT_EQ(owner->Audio.PlaySound(MakeSound("nothing").get()), 0u);
  EXPECT_EQ(owner->Audio.PlaySound(nullptr), 0u);
  owner->Audio.StopSound(MakeSound("missing").get());
  owner->Audio.StopSound(nullptr);
  EXPECT_EQ(Take(), Calls{});
}

TEST_F(SoundsTest, MusicStackPausesTheMusicBelowAndResumesItWhereItStopped) {
  Load(R"(<resource type="MusicResource" name="menu" file="mus/menu.xm"/>
          <resource type="MusicResource" name="game" file="mus/game.xm"/>
          <resource type="MusicResource" name="silent" file="mus/none.xm"/>)");
  Take();
  TEngineAudio& sounds = owner->Audio;
  struct Step {
    bool play;
    const char* music;
    Calls calls;
  };
  // A play pauses the music on top and pushes its own entry. A stop acts only when its music is on
  // top: it pops that entry, pauses it and resumes the entry below, without restart. A "silent"
  // resource has no handle, so it never reaches the output or the stack.
  const Step steps[] = {
      {false, "menu", {}},  // an empty stack stops nothing
      {true, "menu", {"PlayMusic menu restart"}},
      {true, "game", {"PauseMusic menu", "PlayMusic game restart"}},
      {false, "menu", {}},  // not on top
      {true, "silent", {}},
      {false, "silent", {}},
      // The same music again restarts it; stopping it once resumes the same channel, so the
      // earlier entry continues from the new position.
      {true, "game", {"PauseMusic game", "PlayMusic game restart"}},
      {false, "GAME", {"PauseMusic game", "PlayMusic game"}},
      {false, "game", {"PauseMusic game", "PlayMusic menu"}},
      {false, "menu", {"PauseMusic menu"}},
      {false, "menu", {}},
  };
  for (const Step& step : steps) {
    // The trace labels any failure with the step's action and music.
    SCOPED_TRACE(std::string(step.play ? "play " : "stop ") + step.music);
    if (step.play)
      sounds.PlayMusic(MakeMusic(step.music).get());
    else
      sounds.StopMusic(MakeMusic(step.music).get());
    EXPECT_EQ(Take(), step.calls);
  }
  EXPECT_TRUE(sounds.MusicStack().empty());
  // Null music is ignored by both PlayMusic and StopMusic.
  sounds.PlayMusic(nullptr);
  sounds.StopMusic(nullptr);
  EXPECT_EQ(Take(), Calls{});
}

TEST_F(SoundsTest, AFreedMusicLeavesTheStack) {
  Load(R"(<resource type="MusicResource" name="menu" file="mus/menu.xm"/>)");
  // The game music is loaded into a separate group, "level", so that it alone can be freed below.
  LoadResourcesFromText(
      R"(<r><content><resource type="MusicResource" name="game" file="mus/game.xm"/></content></r>)",
      "level", lm_Synchronous, owner.get(), owner->Resources.get(), [] {});
  owner->Audio.PlayMusic(MakeMusic("menu").get());
  owner->Audio.PlayMusic(MakeMusic("game").get());
  owner->Audio.PlayMusic(MakeMusic("menu").get());
  const uint32_t menu = HandleOf("menu");
  // The stack was menu, game, menu. Freeing game removes its entry and leaves the menu handle
  // twice.
  owner->Resources->RemoveResources("level");
  EXPECT_EQ(owner->Audio.MusicStack(), (std::vector<uint32_t>{menu, menu}));
  Take();
  owner->Audio.StopMusic(MakeMusic("menu").get());
  // The top menu pauses and the menu entry below resumes on the same handle, so no restart is
  // recorded.
  EXPECT_EQ(Take(), (Calls{"PauseMusic menu", "PlayMusic menu"}));
}

TEST_F(SoundsTest, WithoutOutputNothingLoadsOrPlays) {
  // With no output, no handle is issued. Playing, pushing music and removing resources therefore
  // record nothing.
  owner->Audio.SetOutput(nullptr);
  Load(R"(<resource type="SoundResource" name="click" file="snd/click.wav"/>
          <resource type="MusicResource" name="menu" file="mus/menu.xm"/>)");
  EXPECT_EQ(HandleOf("click"), 0u);
  EXPECT_EQ(HandleOf("menu"), 0u);
  EXPECT_EQ(owner->Audio.PlaySound(MakeSound("click").get()), 0u);
  owner->Audio.PlayMusic(MakeMusic("menu").get());
  EXPECT_TRUE(owner->Audio.MusicStack().empty());
  owner->Resources->RemoveResources("");
  EXPECT_EQ(audio.Calls, Calls{});
}

TEST_F(SoundsTest, SoundAndMusicDefinitionsReadWriteAndExposeTheirProperties) {
  Ref<IHierStorage> storage = LoadStorageFromString(
      R"(<sounds><s resourcename="click" volume="55" pan="-20"/><s resourcename="pop" volume="loud"/>
         <s/></sounds>)");
  ASSERT_TRUE(storage);
  struct Case {
    std::string resource;
    int32_t volume, pan;
  };
  // "loud" does not parse, so the volume keeps -1. A missing pan keeps -101. The empty section
  // gives all defaults.
  const Case cases[] = {{"click", 55, -20}, {"pop", -1, -101}, {"", -1, -101}};
  for (int i = 0; i < 3; ++i) {
    Ref<TSound> sound = Create<TSound>();
    sound->LoadFromStorage(storage->GetSection("s", i).get());
    EXPECT_EQ(sound->GetResourceName(), cases[i].resource);
    EXPECT_EQ(sound->GetVolume(), cases[i].volume);
    EXPECT_EQ(sound->GetPan(), cases[i].pan);
  }

  Ref<TSound> sound = MakeSound("click");
  // The string "35" is converted to the integer volume.
  sound->SetProperty("volume", Variant("35"));
  sound->SetProperty("pan", Variant(12));
  sound->SetProperty("pan", Variant("left"));        // does not convert: ignored
  sound->SetProperty("resourcename", Variant("x"));  // not settable
  EXPECT_EQ(sound->GetProperty("resourcename").AsString(), "click");
  EXPECT_EQ(sound->GetProperty("volume").AsInt(), 35);
  EXPECT_EQ(sound->GetProperty("pan").AsInt(), 12);
  EXPECT_TRUE(sound->GetProperty("other").IsNull());

  Ref<IHierStorageRoot> out = CreateStorage("sound");
  auto section = QueryInterface<IHierStorage>(out);
  sound->SaveToStorage(section.get());
  // The attributes are expected in this exact order in the saved text.
  EXPECT_NE(out->SaveToString().find(R"(resourcename="click" volume="35" pan="12")"),
            std::string::npos);
  EXPECT_EQ(sound->GetTagName(), "");
  EXPECT_FALSE(sound->CheckStorage());

  Ref<TMusic> music = Create<TMusic>();
  // Music has no volume property, so the attribute in storage is not exposed.
  music->LoadFromStorage(LoadStorageFromString(R"(<m resourcename="menu" volume="3"/>)").get());
  EXPECT_EQ(music->GetProperty("resourcename").AsString(), "menu");
  EXPECT_TRUE(music->GetProperty("volume").IsNull());
}

TEST_F(SoundsTest, CollectionsFindByNameOrPositionAndRefuseASecondName) {
  Ref<INamedObject> click = CreateNamedObject("Sound", "click");
  // "CLICK" is the same name as "click" under the case-insensitive rule, so the collection refuses
  // it below.
  Ref<INamedObject> again = CreateNamedObject("Sound", "CLICK");
  Ref<INamedObject> menu = CreateNamedObject("Music", "menu");
  ASSERT_TRUE(click && again && menu);

  Ref<TSoundCollection> sounds = Create<TSoundCollection>();
  EXPECT_TRUE(sounds->AddSound(QueryInterface<ISound>(click)));
  EXPECT_FALSE(sounds->AddSound(QueryInterface<ISound>(again)));
  EXPECT_FALSE(sounds->AddSound(nullptr));
  EXPECT_EQ(sounds->GetCount(), 1);
  EXPECT_EQ(sounds->FindSound(Variant("Click")).get(), QueryInterface<ISound>(click).get());
  // An integer Variant finds by position, so 0 is the first sound.
  EXPECT_EQ(sounds->FindSound(Variant(0)).get(), QueryInterface<ISound>(click).get());
  EXPECT_FALSE(sounds->FindSound(Variant("pop")));

  Ref<TMusicCollection> musics = Create<TMusicCollection>();
  EXPECT_TRUE(musics->AddMusic(QueryInterface<IMusic>(menu)));
  EXPECT_EQ(musics->FindMusic(Variant("MENU")).get(), QueryInterface<IMusic>(menu).get());
  // The music collection holds a single entry, so position 1 is out of range.
  EXPECT_FALSE(musics->FindMusic(Variant(1)));
}

}  // namespace
}  // namespace vc
