// Resource description files: synchronous and one-per-frame loading, every resource type, unknown
// types, duplicates, errors, release by group.

#include "engine/EngineResources.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/EngineFonts.h"
#include "engine/EngineRegistry.h"
#include "engine/EngineSounds.h"
#include "tests/engine/ResourceFixtures.h"

namespace vc {
namespace {

using testing::TTestOwner;
using testing::WriteRgbaPng;
using testing::WriteSolidJpeg;

// Points at the running fixture's list during a test and is null otherwise, so detaches outside a
// test record nothing.
std::vector<std::string>* gDetached = nullptr;

// Records the order of detaches; a "file" of "throw" fails its attach.
class TCountingResource : public TResource {
 public:
  // The base attach runs before the throw, so a failing resource is already attached; the
  // attach-error test expects it to be detached afterwards. The sample is loaded with maxPlaybacks
  // 1 when the owner offers resource services.
  void Attach(IResourceOwner* owner) override {
    TResource::Attach(owner);
    if (FileName == "throw") throw std::runtime_error("attach failed");
    if (Ref<IResourceServices> services = QueryInterface<IResourceServices>(owner))
      Handle = services->LoadSample(FileName, 1);
  }
  // Records the name first, then frees the handle; a zero handle is ignored by TTestOwner.
  void Detach() override {
    if (gDetached) gDetached->push_back(Name);
    if (Ref<IResourceServices> services = QueryInterface<IResourceServices>(Owner))
      services->FreeSample(Handle);
    Handle = 0;
    TResource::Detach();
  }
  uint32_t Handle = 0;
};

class ResourcesTest : public ::testing::Test {
 protected:
  // Registers the classes once per suite so type names in resource text resolve; the last line
  // makes CountingResource usable from XML.
  static void SetUpTestSuite() {
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterClass<TCountingResource>("CountingResource");
  }
  void SetUp() override {
    gDetached = &detached;
    owner->Files["img/ball.png"] = WriteRgbaPng(4, 4, [](int, int) { return 0xFF00FF00u; });
    owner->Files["img/photo.jpg"] = WriteSolidJpeg(6, 5, 1, 2, 3);
    // shade.png and shade.jpg share the size 6x5, while small.png (2x2) and small.jpg (6x5) do
    // not.
    owner->Files["img/shade.png"] = WriteRgbaPng(6, 5, [](int, int) { return 0x00800000u; });
    owner->Files["img/shade.jpg"] = WriteSolidJpeg(6, 5, 9, 8, 7);
    owner->Files["img/small.png"] = WriteRgbaPng(2, 2, [](int, int) { return 0xFFFF0000u; });
    owner->Files["img/small.jpg"] = WriteSolidJpeg(6, 5, 9, 8, 7);
    owner->Files["fonts/a.png"] = WriteRgbaPng(8, 8, [](int, int) { return 0xFFFFFFFFu; });
    // Audio files are a few bytes; TTestOwner only checks that the name is known.
    owner->Files["snd/click.wav"] = "RIFF";
    owner->Files["snd/theme.xm"] = "Extended Module";
  }
  void TearDown() override { gDetached = nullptr; }

  // Wraps the declarations in one content element; the frame callback records the collection count
  // whenever a frame runs.
  void Load(const std::string& resources, const std::string& group,
            TLoadMode mode = lm_Synchronous) {
    LoadResourcesFromText("<resources><content>" + resources + "</content></resources>", group,
                          mode, owner.get(), owner->Resources.get(),
                          [this] { frameCounts.push_back(owner->Resources->GetCount()); });
  }
  Ref<IResource> Find(const std::string& name) { return owner->GetResource(name); }

  Ref<TTestOwner> owner = Create<TTestOwner>();
  std::vector<int> frameCounts;
  std::vector<std::string> detached;
};

// One declaration of each resource type. The two sounds share a file, one with maxplaybacks 3 and
// one without.
const char* const kEveryKind =
    R"(<resource type="ImageResource" name="ball" file="img/ball.png" format="png"/>
       <resource type="ImageResource" name="photo" file="img/photo.jpg" format="jpeg"/>
       <resource type="ImageResource" name="shade" file="img/shade.png" format="jpng"/>
       <resource type="FontResource" name="font_a" file="fonts/a.png" format="png">
         <symbols><symbol scancode="65" left="0" top="0" width="3" height="4"/></symbols>
       </resource>
       <resource type="FontSubstituteResource" name="text" fonts="font_a"/>
       <resource type="SoundResource" name="click" file="snd/click.wav" maxplaybacks="3"/>
       <resource type="SoundResource" name="ding" file="snd/click.wav"/>
       <resource type="MusicResource" name="theme" file="snd/theme.xm"/>)";

TEST_F(ResourcesTest, EveryKindLoadsSynchronouslyUnderItsGroup) {
  Load(kEveryKind, "menu");
  // Synchronous loading never calls the frame callback.
  EXPECT_TRUE(frameCounts.empty());
  ASSERT_EQ(owner->Resources->GetCount(), 8);

  auto ball = QueryInterface<IImageResource>(Find("BALL"));  // names ignore letter case
  ASSERT_TRUE(ball);
  // The loader leaves the group name in the file-name field, so "menu" comes back, not the path.
  EXPECT_EQ(ball->GetFileName(), "menu");
  EXPECT_EQ(ball->GetSurface()->GetPixel(1, 1), (TRGBQuad{255, 0, 255, 0}));
  auto photo = QueryInterface<IImageResource>(Find("photo"));
  ASSERT_TRUE(photo && photo->GetSurface());
  EXPECT_FALSE(photo->GetSurface()->GetUseAlphaChannel());
  auto shade = QueryInterface<IImageResource>(Find("shade"));
  ASSERT_TRUE(shade && shade->GetSurface());
  EXPECT_EQ(shade->GetSurface()->GetPixel(5, 4).A, 0x80);

  auto text = QueryInterface<IFontResource>(Find("text"));
  ASSERT_TRUE(text);
  TGlyph glyph = text->GetGlyph(u"A");
  ASSERT_TRUE(glyph.Symbol);
  // The substitute answers with the surface of the font it names.
  EXPECT_EQ(glyph.Surface, QueryInterface<IFontResource>(Find("font_a"))->GetSurface());

  auto click = QueryInterface<ISoundResource>(Find("click"));
  auto theme = QueryInterface<IMusicResource>(Find("theme"));
  ASSERT_TRUE(click && theme);
  EXPECT_NE(click->GetHandle(), 0u);
  EXPECT_NE(theme->GetHandle(), 0u);
  // Three handles: the two sounds and the music.
  EXPECT_EQ(owner->LiveHandles, 3);
  // A missing "maxplaybacks" asks for one playback.
  EXPECT_EQ(owner->SampleLoads, (std::vector<std::string>{"snd/click.wav/3", "snd/click.wav/1"}));

  // Removing the group frees every handle and zeroes the sound's handle; `click` is still held
  // here, so the object itself survives.
  owner->Resources->RemoveResources("menu");
  EXPECT_EQ(owner->LiveHandles, 0);
  EXPECT_EQ(click->GetHandle(), 0u);
}

TEST_F(ResourcesTest, AsynchronousModeRunsOneFrameBeforeEachDeclaration) {
  // Unknown types and duplicates take their frame too.
  Load(std::string(kEveryKind) + R"(<resource type="Nothing" name="x"/>
                                    <resource type="ImageResource" name="Ball" file="img/ball.png"/>)",
       "menu", lm_Asynchronous);
  // Ten declarations give ten frames. The counts 0..7 are seen before the eight kinds, then 8
  // before "Nothing" and 8 before the duplicate "Ball", as neither adds a resource.
  EXPECT_EQ(frameCounts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8}));
  EXPECT_EQ(owner->Resources->GetCount(), 8);
}

TEST_F(ResourcesTest, OnlyTheFirstContentCountsAndUnknownTypesAreSkipped) {
  // Only the first content element is read. The untyped entry, Symbol (not a resource) and the
  // unknown class are skipped, and the {ignored=1} suffix still finds ImageResource.
  LoadResourcesFromText(
      R"(<any><content>
           <resource name="untyped" file="img/ball.png"/>
           <resource type="Symbol" name="glyph"/>
           <resource type="NoSuchClass" name="ghost"/>
           <resource type="ImageResource{ignored=1}" name="ball" file="img/ball.png" format="png"/>
         </content>
         <content><resource type="ImageResource" name="second" file="img/ball.png"/></content>
       </any>)",
      "g", lm_Synchronous, owner.get(), owner->Resources.get(), nullptr);
  ASSERT_EQ(owner->Resources->GetCount(), 1);
  EXPECT_TRUE(Find("ball"));
  EXPECT_FALSE(Find("second"));

  // Empty text, no content, empty content and bad XML add nothing and run no frame, even in
  // asynchronous mode.
  for (const char* text : {"", "<x/>", "<x><content/></x>", "not xml <"}) {
    LoadResourcesFromText(text, "g", lm_Asynchronous, owner.get(), owner->Resources.get(),
                          [this] { frameCounts.push_back(0); });
  }
  EXPECT_EQ(owner->Resources->GetCount(), 1);
  EXPECT_TRUE(frameCounts.empty());
}

TEST_F(ResourcesTest, ADuplicateNameIsRefusedBeforeItLoadsAnything) {
  Load(R"(<resource type="SoundResource" name="click" file="snd/click.wav"/>
          <resource type="ImageResource" name="ball" file="img/ball.png" format="png"/>)",
       "first");
  auto firstBall = Find("ball");
  // Opens is taken here, so one more open afterwards means only the photo read its file.
  const int opens = owner->Opens;
  Load(R"(<resource type="MusicResource" name="CLICK" file="snd/theme.xm"/>
          <resource type="ImageResource" name="Ball" file="img/ball.png" format="png"/>
          <resource type="ImageResource" name="photo" file="img/photo.jpg" format="jpeg"/>)",
       "second");
  // Duplicates are refused, with names compared without regard to case, before attaching: CLICK
  // took no handle and Ball opened nothing.
  EXPECT_EQ(owner->SampleLoads.size(), 1u);
  EXPECT_EQ(owner->LiveHandles, 1);    // the refused music took no handle
  EXPECT_EQ(owner->Opens, opens + 1);  // only the photo was read
  // The first ball stays, the same object, still under group "first".
  EXPECT_EQ(Find("ball"), firstBall);
  EXPECT_EQ(Find("ball")->GetFileName(), "first");
  EXPECT_EQ(owner->Resources->GetCount(), 3);
}

TEST_F(ResourcesTest, AFailedDecodeKeepsTheResourceAndLoadingGoesOn) {
  // small fails to decode and missing has no file; both stay in the collection without a surface,
  // and ball after them still loads.
  Load(R"(<resource type="ImageResource" name="small" file="img/small.png" format="jpng"/>
          <resource type="ImageResource" name="missing" file="img/none.png" format="png"/>
          <resource type="ImageResource" name="ball" file="img/ball.png" format="png"/>)",
       "g");
  ASSERT_EQ(owner->Resources->GetCount(), 3);
  EXPECT_FALSE(QueryInterface<IImageResource>(Find("small"))->GetSurface());
  EXPECT_FALSE(QueryInterface<IImageResource>(Find("missing"))->GetSurface());
  EXPECT_TRUE(QueryInterface<IImageResource>(Find("ball"))->GetSurface());
}

TEST_F(ResourcesTest, AnAttachErrorEndsTheFileAndKeepsWhatLoadedBefore) {
  // The attach of "bad" throws out of Load, so "three" is never reached.
  EXPECT_THROW(Load(R"(<resource type="CountingResource" name="one" file="snd/click.wav"/>
                       <resource type="CountingResource" name="bad" file="throw"/>
                       <resource type="CountingResource" name="three" file="snd/click.wav"/>)",
                    "g"),
               std::runtime_error);
  // Only "one" remains: the failed resource is not kept, but it has been detached.
  EXPECT_EQ(owner->Resources->GetCount(), 1);
  EXPECT_TRUE(Find("one"));
  EXPECT_EQ(detached, std::vector<std::string>{"bad"});  // the failed one let go of its data
}

TEST_F(ResourcesTest, ReleaseByGroupIsExactAndAnEmptyGroupReleasesAllLastFirst) {
  // The groups "Menu" and "menu" differ: group matching is exact, unlike resource names.
  Load(R"(<resource type="CountingResource" name="a1" file="snd/click.wav"/>
          <resource type="ImageResource" name="a2" file="img/ball.png" format="png"/>)",
       "Menu");
  Load(R"(<resource type="CountingResource" name="b1" file="snd/click.wav"/>)", "menu");
  Load(R"(<resource type="CountingResource" name="c1" file="snd/click.wav"/>
          <resource type="CountingResource" name="c2" file="snd/click.wav"/>)",
       "game");
  auto a2 = QueryInterface<IImageResource>(Find("a2"));

  owner->Resources->RemoveResources("Menu");
  EXPECT_EQ(detached, std::vector<std::string>{"a1"});
  EXPECT_FALSE(Find("A1"));
  // a2 is still held here, but its removal detached it and dropped its surface.
  EXPECT_FALSE(a2->GetSurface());
  EXPECT_TRUE(Find("B1"));
  EXPECT_EQ(owner->Resources->GetCount(), 3);

  owner->Resources->RemoveResources("nothing");
  EXPECT_EQ(owner->Resources->GetCount(), 3);

  detached.clear();
  owner->Resources->RemoveResources("");
  // An empty group removes everything, last loaded first: c2, c1, b1.
  EXPECT_EQ(detached, (std::vector<std::string>{"c2", "c1", "b1"}));
  EXPECT_EQ(owner->Resources->GetCount(), 0);
  EXPECT_EQ(owner->LiveHandles, 0);
}

TEST_F(ResourcesTest, CreateResourceByTypeAnswersResourcesOnly) {
  // The {..} suffix is ignored here too; Symbol is a registered class that is not a resource, so
  // it answers null like an unknown name.
  Ref<IResourceSlave> image = CreateResourceByType("ImageResource{x=1}", "pic");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetName(), "pic");
  EXPECT_FALSE(CreateResourceByType("Symbol", "s"));
  EXPECT_FALSE(CreateResourceByType("Unknown", "s"));
  EXPECT_EQ(CreateResourceByType("FontResource", "")->GetName(), "");

  // The base reads "name" (kept when absent) and "file", and writes both back.
  Ref<TResource> resource = Create<TResource>();
  resource->Name = "kept";
  // With no name attribute the Name is kept, and the file is read as written, backslash included.
  resource->LoadFromStorage(LoadStorageFromString("<resource file=\"a\\b.png\"/>").get());
  EXPECT_EQ(resource->Name, "kept");
  EXPECT_EQ(resource->FileName, "a\\b.png");
  EXPECT_EQ(resource->GetTagName(), "resource");
}

}  // namespace
}  // namespace vc
