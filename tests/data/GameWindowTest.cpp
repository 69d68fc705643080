// The in-game screen's data against the names the board, its scenarios and its screen look up:
// the window's scene widgets, the board's declaration (holes, links, bonus types, levels,
// sounds, templates), each level's own location pictures and the glyphs of every level word.
// The board's own class is registered elsewhere; until then its element is read as XML.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/BoardParticles.h"
#include "board/BonusTypes.h"
#include "board/GameBoardControl.h"
#include "board/GameParts.h"
#include "board/Levels.h"
#include "controls/MotionWidgets.h"
#include "controls/ResourceWidgets.h"
#include "controls/Scenarios.h"
#include "controls/TextWidget.h"
#include "engine/EngineFonts.h"
#include "foundation/NumberText.h"
#include "foundation/Params.h"
#include "scenarios/BonusScenarios.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/StandInBoard.h"
#include "widgets/WidgetFactories.h"

namespace vc::datatest {
namespace {

// Builds a hole name from two single digits, so Hole(3, 5) is "hole35"; with rings 0 to 6 and
// spokes 0 to 7 every name is six characters, which is what later checks rely on when they read
// name[4] and name[5] as the ring and spoke.
std::string Hole(int ring, int spoke) {
  return "hole" + std::to_string(ring) + std::to_string(spoke);
}

// Every hole of the 6 x 8 web and the centre.
std::vector<std::string> HoleNames() {
  // The centre comes first, then the rings in order, each with spokes 0 to 7: 1 + 6 * 8 = 49 names
  // in total.
  std::vector<std::string> all{"hole00"};
  for (int r = 1; r <= 6; ++r)
    for (int a = 0; a < 8; ++a) all.push_back(Hole(r, a));
  return all;
}

// The ring links as the board names their tints: lower spoke first, spoke 0 first across the
// wrap.
std::vector<std::string> RingLinkNames() {
  // Produces 48 names in ring-major order, so the link for ring r and spoke a sits at index (r -
  // 1) * 8 + a. For example, r = 2, a = 7 gives "hole20hole27" rather than "hole27hole20".
  std::vector<std::string> all;
  for (int r = 1; r <= 6; ++r)
    for (int a = 0; a < 8; ++a)
      all.push_back(a < 7 ? Hole(r, a) + Hole(r, a + 1) : Hole(r, 0) + Hole(r, 7));
  return all;
}

// The names of an element's "widget" children (under "widgets").
std::vector<std::string> ChildNames(IHierStorage* element) {
  // Returns an empty list when the element is null or has no "widgets" section. Names keep their
  // document order, so a comparison with an expected vector checks the order as well as the set.
  std::vector<std::string> names;
  Ref<IHierStorage> list = element ? element->GetSection("widgets", 0) : nullptr;
  for (int i = 0; list && i < list->GetSectionCount("widget"); ++i)
    names.push_back(ReadText(list->GetSection("widget", i).get(), "name"));
  return names;
}
// Searches only the element's direct children and returns the first one whose "name" matches. It
// returns null for a null element, a missing "widgets" section or no match, so lookups can be
// chained without checks in between.
Ref<IHierStorage> Child(IHierStorage* element, const std::string& name) {
  Ref<IHierStorage> list = element ? element->GetSection("widgets", 0) : nullptr;
  for (int i = 0; list && i < list->GetSectionCount("widget"); ++i) {
    Ref<IHierStorage> w = list->GetSection("widget", i);
    if (ReadText(w.get(), "name") == name) return w;
  }
  return nullptr;
}

class GameWindowTest : public DataSetFixture {
 protected:
  // The window element of the in-game screen's file.
  Ref<IHierStorage> WindowXml() {
    // Loads and parses the screen file again on every call. EXPECT is used instead of ASSERT
    // because gtest's fatal assertions only work in functions that return void, so a failure
    // reaches the caller as a null window.
    const std::string text = engine_->Resources().LoadText("data/screens/game.xml");
    Ref<IHierStorage> doc = LoadStorageFromString(text);
    EXPECT_TRUE(doc) << "data/screens/game.xml does not parse";
    return doc ? doc->GetSection("window", 0) : nullptr;
  }
  // The levels as the board loads them: from its "levels" element.
  std::unique_ptr<TVCLevelCollection> Levels() {
    // If the board or its "levels" section is missing, an empty collection comes back. Callers
    // then fail on the count of 60 instead of crashing.
    auto levels = std::make_unique<TVCLevelCollection>();
    Ref<IHierStorage> board = Child(WindowXml().get(), "gameboard");
    if (Ref<IHierStorage> section = board ? board->GetSection("levels", 0) : nullptr)
      levels->LoadFromStorage(*section);
    return levels;
  }
  // True only if the resource exists, is an image and has a surface; a name that resolves to some
  // other kind of resource counts as missing.
  bool HasImage(const std::string& name) {
    Ref<IImageResource> image = QueryInterface<IImageResource>(engine_->GetResource(name));
    return image && image->GetSurface();
  }
};

// Each TEST_P of this fixture runs once per resource folder that INSTANTIATE_TEST_SUITE_P
// supplies.
class GameWindowFolders : public GameWindowTest,
                          public ::testing::WithParamInterface<std::string> {};

TEST_P(GameWindowFolders, SceneWidgetsCarryTheNamesTheBoardLooksUp) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  Tick();
  // The screen is looked up by its name; dynamic_cast yields null if the screen is not a
  // TGameScreen, and the next assertion stops the test in that case.
  Ref<IGameScreenSlave> screen = game_->GameScreens->FindGameScreen(Variant("GS_Game"));
  auto* game = dynamic_cast<TGameScreen*>(screen.get());
  ASSERT_TRUE(game) << "no screen GS_Game";

  // Top-level widgets of the window, as loaded.
  for (const char* name :
       {"backgroundgroup", "web", "letters_group", "text_phrase", "location_items", "hint",
        "text_score", "text_level", "text_lives", "label_lives", "label_replay_mode", "button_menu",
        "button_next", "chameleon_control"})
    EXPECT_TRUE(game->FindWidget(name)) << "no widget \"" << name << "\" in GS_Game's window";
  // Beyond existing, the phrase widget has to be a text widget.
  EXPECT_TRUE(dynamic_cast<TTextWidget*>(game->FindWidget("text_phrase").get()));
  Ref<IWidget> next = game->FindWidget("button_next");
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->GetVisible()) << "the next button shows only once a level is won";

  Ref<IHierStorage> window = WindowXml();
  ASSERT_TRUE(window);
  Ref<IHierStorage> background = Child(window.get(), "backgroundgroup");
  // Because whole vectors are compared, the background group must hold exactly these three
  // children, in this order.
  EXPECT_EQ(ChildNames(background.get()),
            (std::vector<std::string>{"mainbackground", "web_declaration", "web"}));
  Ref<IHierStorage> main = Child(background.get(), "mainbackground");
  EXPECT_EQ(ChildNames(main.get()),
            (std::vector<std::string>{"level_parts", "level_parts_declaration", "frog",
                                      "ParticleSystemLevelParts"}));
  Ref<IHierStorage> parts = Child(main.get(), "level_parts_declaration");
  std::vector<std::string> expected{"background"};
  // The expected list is "background" followed by level1 to level60, 61 names in all.
  for (int i = 1; i <= 60; ++i) expected.push_back("level" + std::to_string(i));
  EXPECT_EQ(ChildNames(parts.get()), expected);
  // Any value other than "yes" passes, including an empty or absent attribute.
  EXPECT_NE(ReadText(parts.get(), "visible"), "yes") << "the parts are drawn into a cache";

  // The live web: a picture per hole, per link (first hole first) and per rim piece.
  std::set<std::string> web;
  // insert(...).second is false for a repeated name, so each duplicate picture fails with its
  // name.
  for (const std::string& n : ChildNames(Child(background.get(), "web_declaration").get()))
    EXPECT_TRUE(web.insert(n).second) << n << " twice";
  for (const std::string& h : HoleNames()) EXPECT_TRUE(web.count(h)) << h;
  for (int r = 1; r <= 6; ++r)
    for (int a = 0; a < 8; ++a) {
      // The index (r - 1) * 8 + a picks the ring link for this ring and spoke, following the order
      // built by RingLinkNames.
      EXPECT_TRUE(web.count(RingLinkNames()[size_t((r - 1) * 8 + a)])) << r << "," << a;
      if (r < 6) {
        // Spoke links name the inner hole first, e.g. r = 5, a = 3 expects "hole53hole63"; ring 6
        // has no outer neighbour, hence r < 6.
        EXPECT_TRUE(web.count(Hole(r, a) + Hole(r + 1, a))) << r << "," << a;
      }
    }
  // One rim piece per spoke of the outer ring: out_hole60 to out_hole67.
  for (int a = 0; a < 8; ++a) EXPECT_TRUE(web.count("out_hole6" + std::to_string(a))) << a;
  // 49 holes, plus 48 ring links and 40 spoke links (88 links), plus 8 rim pieces makes 145. Since
  // every expected name was found and none was repeated, an equal size means there is no extra
  // picture.
  EXPECT_EQ(web.size(), 49u + 88u + 8u);

  // The tints the board paints: one per ring link, by fill colour.
  Ref<IHierStorage> tints = Child(window.get(), "web");
  // The tint group must contain exactly the 48 ring links in RingLinkNames order, with no spoke
  // link among them.
  EXPECT_EQ(ChildNames(tints.get()), RingLinkNames());
  for (const std::string& n : RingLinkNames()) {
    Ref<IHierStorage> tint = Child(tints.get(), n);
    // Each tint must be drawn in fill-colour mode and point to an image that actually loaded.
    EXPECT_EQ(ReadText(tint.get(), "drawmode"), "fillcolor") << n;
    EXPECT_TRUE(HasImage(ReadText(tint.get(), "resourcename"))) << n;
  }

  std::vector<std::string> hints;
  for (int i = 1; i <= 6; ++i) hints.push_back("text_hint" + std::to_string(i));
  std::vector<std::string> hintChildren = ChildNames(Child(window.get(), "hint").get());
  // Unlike the groups above, the hint children are only checked for presence: order and extra
  // children are allowed.
  for (const std::string& h : hints)
    EXPECT_NE(std::find(hintChildren.begin(), hintChildren.end(), h), hintChildren.end()) << h;
  // The language must also provide tip1 to tip6 and the screen's fixed labels.
  for (int i = 1; i <= 6; ++i)
    EXPECT_TRUE(LanguageHasText("tip" + std::to_string(i))) << "tip" << i;
  for (const char* key : {"text_win", "GameLives", "GameReplay", "GameMenu", "GameNext"})
    EXPECT_TRUE(LanguageHasText(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(Folders, GameWindowFolders,
                         ::testing::Values(PackedResources(), LooseResources()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Names each instance by its folder, so failures show up as
                           // Folders/GameWindowFolders.<test>/Packed or .../Loose.
                           return info.param == PackedResources() ? "Packed" : "Loose";
                         });

TEST_F(GameWindowTest, BoardDeclaresItsHolesLinksSoundsAndLevels) {
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  Ref<IHierStorage> board = Child(WindowXml().get(), "gameboard");
  ASSERT_TRUE(board);
  // The board's type and anchors are compared as the text written in the file.
  EXPECT_EQ(ReadText(board.get(), "type"), "GameBoardControl");
  EXPECT_EQ(ReadText(board.get(), "anchor_left"), "100");
  EXPECT_EQ(ReadText(board.get(), "anchor_top"), "0");
  for (const char* name : {"holes", "scenario_group", "image_selectedhole", "text_changes",
                           "text_timeleft", "widget_flyoutscore"})
    EXPECT_TRUE(Child(board.get(), name)) << "no widget \"" << name << "\" on GS_Game's board";

  // The holes, made as the window would make them.
  Ref<IWidget> holes = CreateWidgetFromStorage(Child(board.get(), "holes").get());
  ASSERT_TRUE(holes && holes->GetChildren());
  EXPECT_EQ(holes->GetChildren()->GetCount(), 49);
  for (const std::string& name : HoleNames()) {
    auto* hole = dynamic_cast<THole*>(holes->GetChildren()->FindWidget(Variant(name)).get());
    ASSERT_TRUE(hole) << name;
    // The hole's level and angle properties must match the digits in its name; "hole35" must have
    // level 3 and angle 5, and "hole00" must have 0 and 0.
    EXPECT_EQ(hole->GetProperty("level").AsInt(), name[4] - '0') << name;
    EXPECT_EQ(hole->GetProperty("angle").AsInt(), name[5] - '0') << name;
  }
  // The selection marker must be created as the board's particle system class.
  EXPECT_TRUE(dynamic_cast<TSelectedHoleParticleSystem*>(
      CreateWidgetFromStorage(Child(board.get(), "image_selectedhole").get()).get()));

  // Links join neighbouring holes, once each: ring neighbours (wrapping) and spoke neighbours.
  Ref<IHierStorage> links = board->GetSection("links", 0);
  ASSERT_TRUE(links);
  std::set<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < links->GetSectionCount("link"); ++i) {
    Ref<TLink> link = Create<TLink>();
    link->LoadFromXML(links->GetSection("link", i).get());
    const std::string a = link->GetHole1Name(), b = link->GetHole2Name();
    // Requiring six characters makes the digit reads below stay inside the name and follow the
    // Hole() format.
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    const int ra = a[4] - '0', sa = a[5] - '0', rb = b[4] - '0', sb = b[5] - '0';
    // The modulo handles the wrap in either order: for "hole17" and "hole10", (7 + 1) % 8 == 0
    // holds.
    const bool ring = ra == rb && ((sa + 1) % 8 == sb || (sb + 1) % 8 == sa);
    // A spoke link must list the inner hole first: "hole23" then "hole33" passes, the reverse
    // fails.
    const bool spoke = sa == sb && rb == ra + 1;
    // ra >= 1 rules out any link to the centre hole; rb <= 6 keeps both holes on the web.
    EXPECT_TRUE(ra >= 1 && rb <= 6 && (ring || spoke)) << a << " " << b;
    // The pair is stored as (min, max), so the same link written in reverse order is also caught
    // as a duplicate.
    EXPECT_TRUE(pairs.insert({std::min(a, b), std::max(a, b)}).second) << a << b << " twice";
    if (ring) {
      // Only ring links are checked for the pivot at (278, 278); the centre of a spoke link is not
      // checked.
      EXPECT_EQ(link->GetCenterX(), 278) << "a ring swap turns about the web's centre";
      EXPECT_EQ(link->GetCenterY(), 278);
    }
  }
  // 48 ring links and 40 spoke links, all distinct and all valid, account for the 88 pairs.
  EXPECT_EQ(pairs.size(), 88u);

  // Every sound the board and its scenarios play, each on the data set's "snd_" resource.
  std::vector<std::string> sounds;
  Ref<IHierStorage> list = board->GetSection("sounds", 0);
  for (int i = 0; list && i < list->GetSectionCount("sound"); ++i) {
    Ref<IHierStorage> sound = list->GetSection("sound", i);
    sounds.push_back(ReadText(sound.get(), "name"));
    // substr(6) drops the first six characters of the sound name and throws std::out_of_range for
    // a shorter name, which gtest reports as a failure. A name "sound_x" must therefore point to
    // "snd_x".
    EXPECT_EQ(ReadText(sound.get(), "resourcename"), "snd_" + sounds.back().substr(6));
  }
  // Comparing vectors checks both the order and the full set of sound names.
  EXPECT_EQ(sounds, test::BoardSoundNames());

  // The level list is the shipped one, not a copy.
  Ref<IHierStorage> levels = board->GetSection("levels", 0);
  ASSERT_TRUE(levels);
  // The board points to the shipped levels file. The 60 "level" sections seen through this element
  // show that the outer file is read in.
  EXPECT_EQ(ReadText(levels.get(), "_outstorage"), "file=data/ini/levels.xml");
  EXPECT_EQ(levels->GetSectionCount("level"), 60) << "the outer file is read through";
  // The same count must come out of the collection's own loader, which is what the board uses.
  EXPECT_EQ(Levels()->GetCount(), 60);
}

TEST_F(GameWindowTest, BonusTypesMakeTheirPictures) {
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  Ref<IHierStorage> board = Child(WindowXml().get(), "gameboard");
  ASSERT_TRUE(board && board->GetSection("bonustypes", 0));
  Ref<TBonusTypeCollection> types = Create<TBonusTypeCollection>();
  types->LoadFromStorage(*board->GetSection("bonustypes", 0));
  std::map<int, Ref<TBonusType>> byKind;
  for (int i = 0; i < types->GetCount(); ++i) {
    Ref<TBonusType> t = types->At(i);
    // emplace keeps the first bonus type with a given kind, so a second one is reported and
    // otherwise ignored.
    EXPECT_TRUE(byKind.emplace(t->GetType(), t).second) << "kind " << t->GetType() << " twice";
  }
  std::set<int> kinds;
  for (const auto& [k, t] : byKind) kinds.insert(k);
  // The set of kinds must match exactly: 10 and 12 to 19 must be absent, and 20 must be present.
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 20}));
  EXPECT_GT(types->GetWeight(), 0);
  // The collection's total weight must be greater than its own weight, which must be positive.
  EXPECT_GT(types->GetTotalWeight(), types->GetWeight());
  // Nothing in a turn sets off a bomb, colour bomb, hive or repaint ball: dealt, they would
  // stay on the web for good. Letters come only from the level word.
  const std::set<int> undealt = {kBonusBomb, kBonusColorBomb, kBonusHive, kBonusRepaint, 20};
  for (const auto& [k, t] : byKind)
    if (!undealt.count(k)) {
      // No level context has been set yet at this point, so every other kind must have a positive
      // weight by default.
      EXPECT_GT(t->GetWeight(), 0) << "kind " << k;
    }
  // Weights can depend on the "Level" context, so the undealt kinds are checked as zero at every
  // level up to kLastLevel.
  for (int level = 1; level <= kLastLevel; ++level) {
    types->SetContext("Level", std::to_string(level));
    for (int k : undealt)
      EXPECT_EQ(byKind[k]->GetWeight(), 0) << "kind " << k << " level " << level;
  }
  // The context is reset because the loop above leaves it at the last level. Kind 1 has weight
  // zero at level 1 but a positive weight at level 12, so its weight follows the level.
  types->SetContext("Level", "1");
  EXPECT_EQ(byKind[1]->GetWeight(), 0) << "no black balls on the first location";
  types->SetContext("Level", "12");
  EXPECT_GT(byKind[1]->GetWeight(), 0);

  // Each kind draws a picture from a loaded image; colour bombs and repaints one per colour;
  // a letter ball shows its letter.
  auto picture = [&](TBonusType& type, const std::vector<std::pair<std::string, std::string>>& p) {
    // Turns name/value pairs into a parameter collection, creates a bonus from them, then asks the
    // same type for that bonus's widget.
    Ref<TParamCollection> params = Create<TParamCollection>();
    for (const auto& [n, v] : p) params->SetValue(n, Variant(v));
    Ref<TBonus> bonus = type.CreateBonus(params.get());
    return type.CreateBonusWidget(bonus.get());
  };
  for (const auto& [k, t] : byKind) {
    // By default each kind is tried once, with no parameters.
    std::vector<std::vector<std::pair<std::string, std::string>>> cases{{}};
    // Kinds 4 and 8 are tried once per colour, with BonusColor 0 to 6, giving seven cases each.
    if (k == 4 || k == 8) {
      cases.clear();
      for (int c = 0; c < 7; ++c) cases.push_back({{"BonusColor", std::to_string(c)}});
    }
    // The letter kind gets the letter "Q" and a NumLetter of 1, and its text is then expected to
    // be "Q".
    if (k == 20) cases = {{{"Letter", "Q"}, {"NumLetter", "1"}}};
    for (const auto& c : cases) {
      Ref<IWidget> w = picture(*t, c);
      ASSERT_TRUE(w) << "kind " << k;
      // Any kind whose widget is text must show "Q", so only the letter kind can pass this branch.
      // Every other widget must be an image whose resource has loaded.
      if (auto* text = dynamic_cast<TTextWidget*>(w.get())) {
        EXPECT_EQ(text->GetProperty("text").AsWideString(), u"Q");
        EXPECT_TRUE(HasImage(text->GetResourceName())) << "kind " << k;
      } else {
        auto* image = dynamic_cast<TImageWidget*>(w.get());
        ASSERT_TRUE(image) << "kind " << k;
        EXPECT_TRUE(HasImage(image->GetResourceName())) << image->GetResourceName();
      }
    }
  }
}

TEST_F(GameWindowTest, TemplatesMakeWhatTheBoardAsksFor) {
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  Ref<IHierStorage> board = Child(WindowXml().get(), "gameboard");
  ASSERT_TRUE(board && board->GetSection("widgetfactories", 0));
  Ref<TWidgetFactoryCollection> factories = Create<TWidgetFactoryCollection>();
  factories->LoadFromStorage(board->GetSection("widgetfactories", 0).get());
  auto make = [&](const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& p) -> Ref<IWidget> {
    // An unknown template name returns null, and the caller's assertion then reports the name that
    // is missing.
    Ref<IWidgetFactory> f = factories->FindWidgetFactory(Variant(name));
    if (!f) return nullptr;
    Ref<TParamCollection> params = Create<TParamCollection>();
    for (const auto& [n, v] : p) params->SetValue(n, Variant(v));
    return f->CreateWidget(params.get());
  };

  // A ball's picture: the animation "widgetball" on its colour's row of the shared sheets.
  const int looks[] = {0, 1, 2, 3, 4, 5, 6, 14, 15, 16};
  for (int row = 0; row < 10; ++row) {
    const std::string name = "widgetball" + std::to_string(looks[row]);
    Ref<IWidget> ball = make(name, {});
    auto* animation = dynamic_cast<TAnimationWidget*>(ball.get());
    ASSERT_TRUE(animation) << name;
    EXPECT_EQ(animation->GetName(), "widgetball");
    EXPECT_EQ(animation->GetResourceName(), "img_Items");
    EXPECT_EQ(ball->GetWidth(), 44);
    EXPECT_EQ(ball->GetHeight(), 44);
    // The animation is saved to a new XML element so that resourcetop and framescount can be read
    // back as the text the template set.
    Ref<TXMLStorage> saved = Create<TXMLStorage>();
    saved->CreateNew("widget");
    animation->SaveToStorage(saved.get());
    EXPECT_EQ(ReadText(saved.get(), "resourcetop"), std::to_string(row * 44)) << name;
    EXPECT_EQ(ReadText(saved.get(), "framescount"), "12") << name;
  }

  // Only the name and position parameters are passed, as the board would pass them for a hole.
  Ref<IWidget> empty = make("empty_hole", {{"name", "hole35"}, {"x", "17"}, {"y", "23"}});
  // Given by its place on the board, shown among the web's pictures on the screen.
  ASSERT_TRUE(empty && empty->GetChildren());
  // The "empty_" prefix keeps this widget's name apart from "hole35", the hole's own picture in
  // the web. Its offset (100, 0) equals the board's anchors.
  EXPECT_EQ(empty->GetName(), "empty_hole35") << "apart from the hole's own web picture";
  EXPECT_EQ(empty->GetLeft(), 100);
  EXPECT_EQ(empty->GetTop(), 0);
  // The first child carries the given x and y (17 and 23) and must show a loaded image.
  Ref<IWidget> cup = empty->GetChildren()->FindWidget(Variant(0));
  auto* picture = dynamic_cast<TImageWidget*>(cup.get());
  ASSERT_TRUE(picture);
  EXPECT_EQ(cup->GetLeft(), 17);
  EXPECT_EQ(cup->GetTop(), 23);
  EXPECT_TRUE(HasImage(picture->GetResourceName()));

  // The odd name is passed exactly as the board spells it; only the class of the result is
  // checked.
  Ref<IWidget> fading = make("move_web", {{"name", "hided_widget)hole35"},
                                          {"start_trans_level", "255"},
                                          {"end_trans_level", "0"},
                                          {"x1", "5"},
                                          {"x2", "5"},
                                          {"y1", "9"},
                                          {"y2", "9"},
                                          {"lifetime", "500"}});
  EXPECT_TRUE(dynamic_cast<TMoveWidget*>(fading.get())) << "the board's fading copy";

  // The word's letters: the letter under its number, its cover under "uncover_" and the number,
  // as the board uncovers them.
  const std::vector<std::pair<std::string, std::string>> letter = {
      {"name", "3"},   {"anchor_left", "56"}, {"anchor_top", "70"},
      {"width", "12"}, {"height", "14"},      {"text", "W"}};
  Ref<IWidget> face = make("letter", letter);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->GetName(), "3");
  // The face starts hidden, while the cover starts visible at the given anchor_left of 56.
  EXPECT_FALSE(face->GetVisible()) << "hidden until the letter is found";
  Ref<IWidget> cover = make("uncover_letter", letter);
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->GetName(), "uncover_3");
  EXPECT_TRUE(cover->GetVisible());
  EXPECT_EQ(cover->GetLeft(), 56);
  // The fade-in template must produce a transparency scenario, given the fade's start and end
  // levels, time to live and flags.
  EXPECT_TRUE(
      dynamic_cast<TTransparentScenario*>(make("transparent_widget", {{"name", "appear_letter3"},
                                                                      {"start_trans_level", "105"},
                                                                      {"end_trans_level", "255"},
                                                                      {"timetolive", "200"},
                                                                      {"makeinvisible", "no"}})
                                              .get()));
  // The broken-link effect is named after a link, here "hole35hole45", and must be the particle
  // system class the board uses.
  EXPECT_TRUE(dynamic_cast<THideBrokenLinkParticleSystem*>(
      make("hide_broken_links", {{"name", "hole35hole45"}}).get()));
}

TEST_F(GameWindowTest, EachLevelLoadsItsOwnLocation) {
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  const std::vector<std::string> names = {"img_level_background", "img_level_part1",
                                          "img_level_part2",      "img_level_part3",
                                          "img_level_part4",      "img_level_part5"};
  // The won items of the location: one frame of the items widget per level of the location.
  Ref<IHierStorage> items = Child(WindowXml().get(), "location_items");
  ASSERT_TRUE(items);
  EXPECT_EQ(ReadText(items.get(), "type"), "animation_widget");
  EXPECT_EQ(ReadText(items.get(), "framescount"), "5");
  // ParseInt32Def falls back to 0 if the width is not a number, in which case resourcewidth must
  // read "0".
  const int itemsWidth = ParseInt32Def(ReadText(items.get(), "width"), 0);
  const int itemsHeight = ParseInt32Def(ReadText(items.get(), "height"), 0);
  EXPECT_EQ(ReadText(items.get(), "resourcewidth"), std::to_string(5 * itemsWidth));
  // None of the location pictures may be present before any level's resources are loaded.
  for (const std::string& n : names)
    EXPECT_FALSE(engine_->GetResource(n)) << n << " is loaded before any level";
  std::unique_ptr<TVCLevelCollection> levels = Levels();
  ASSERT_EQ(levels->GetCount(), 60);
  for (int n = 1; n <= 60; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    Ref<TVCLevel> level = levels->GetLevelByNumber(n);
    ASSERT_TRUE(level && level->GetResources());
    // Its own location's files, and no other.
    const std::string own = "location" + std::to_string((n - 1) / 5 + 1) + "_";
    Ref<IHierStorage> content = level->GetResources()->GetSection("content", 0);
    ASSERT_TRUE(content);
    // Exactly seven resource entries are required, and each file path must contain the level's own
    // location prefix.
    ASSERT_EQ(content->GetSectionCount("resource"), 7);
    for (int i = 0; i < 7; ++i) {
      const std::string file = ReadText(content->GetSection("resource", i).get(), "file");
      EXPECT_NE(file.find(own), std::string::npos) << file;
    }
    // Loads the level's resources synchronously under the group name, so they can be checked at
    // once and then released together.
    engine_->LoadResources(level->GetResources().get(), "ResourceLevelGroupName", lm_Synchronous);
    for (const std::string& name : names) {
      Ref<IImageResource> image = QueryInterface<IImageResource>(engine_->GetResource(name));
      ASSERT_TRUE(image && image->GetSurface()) << name;
      // Every location picture must measure 800 by 600.
      EXPECT_EQ(image->GetWidth(), 800) << name;
      EXPECT_EQ(image->GetHeight(), 600) << name;
    }
    Ref<IImageResource> sheet =
        QueryInterface<IImageResource>(engine_->GetResource(ReadText(items.get(), "resourcename")));
    ASSERT_TRUE(sheet && sheet->GetSurface());
    // The items sheet must be exactly five frames wide and one frame high.
    EXPECT_EQ(sheet->GetWidth(), 5 * itemsWidth);
    EXPECT_EQ(sheet->GetHeight(), itemsHeight);
    // Each level adds its item: every frame holds more than the one before.
    int64_t before = 0;
    for (int frame = 0; frame < 5; ++frame) {
      // Counts the pixels with alpha above 200 in each frame's column range. The count is kept in
      // int64_t so a large frame cannot overflow it.
      int64_t opaque = 0;
      for (int y = 0; y < itemsHeight; ++y)
        for (int x = frame * itemsWidth; x < (frame + 1) * itemsWidth; ++x)
          opaque += sheet->GetSurface()->GetPixel(x, y).A > 200;
      // Each frame needs at least 201 more such pixels than the one before; frame 0 is compared
      // against 0.
      EXPECT_GT(opaque, before + 200) << "frame " << frame;
      before = opaque;
    }
    // Releasing the group removes the pictures, so the next level's checks only see that level's
    // files.
    engine_->ReleaseResources("ResourceLevelGroupName");
    EXPECT_FALSE(engine_->GetResource(names[0]));
  }
}

TEST_F(GameWindowTest, EveryLevelWordHasItsGlyphs) {
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  // The phrase and its letter faces, and the letter balls.
  Ref<IHierStorage> window = WindowXml();
  // The phrase font is read from the window's own widget rather than assumed; the next line then
  // pins its name.
  const std::string phraseFont = ReadText(Child(window.get(), "text_phrase").get(), "resourcename");
  EXPECT_EQ(phraseFont, "font_phrase");
  for (const std::string& font :
       {phraseFont, std::string("font_text"), std::string("font_button")}) {
    Ref<IFontResource> f = QueryInterface<IFontResource>(engine_->GetResource(font));
    ASSERT_TRUE(f) << font;
    for (int n = 1; n <= 60; ++n) {
      // The word for level 7 comes from translating "%level7%". A result equal to the placeholder
      // itself fails, so every level key must have a translation.
      const std::u16string word =
          Utf8DecodeStr(TranslateString("%level" + std::to_string(n) + "%"));
      ASSERT_FALSE(word.empty()) << n;
      EXPECT_NE(word, u"%level" + Utf8DecodeStr(std::to_string(n)) + u"%") << n;
      for (char16_t c : word) {
        // Spaces and line breaks are skipped. Every other character must have a glyph in each of
        // the three fonts; a missing one is reported by its code.
        if (c != u' ' && c != u'\n' && c != u'\r') {
          EXPECT_TRUE(f->GetSymbol(std::u16string(1, c)))
              << font << " lacks " << int(c) << " of level " << n;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vc::datatest
