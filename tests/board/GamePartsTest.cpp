// Holes, balls and links, and the bonus pictures that bonus types make.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "board/BoardRegistry.h"
#include "board/GameParts.h"
#include "foundation/XMLStorage.h"
#include "tests/support/Registrations.h"

namespace vc {
namespace {

// Fixture for every test below; its helpers turn XML text into storage objects and widgets, so
// each test can state its input as a literal string.
class GameParts : public ::testing::Test {
 protected:
  // Runs once before the suite's first test; the registrations must come first because
  // CreateWidgetFromStorage and CreateNamedObject look classes up by the type names in the XML.
  static void SetUpTestSuite() {
    test::RegisterThroughControls();
    RegisterBoardClasses();
  }

  // A parse failure is reported as a non-fatal expectation that quotes the text, and the storage
  // is still returned, so the test goes on and fails at its own checks.
  static Ref<TXMLStorage> Xml(const std::string& text) {
    Ref<TXMLStorage> s = Create<TXMLStorage>();
    EXPECT_TRUE(s->LoadFromString(text)) << text;
    return s;
  }
  static Ref<IWidget> Widget(const std::string& text) {
    // The temporary storage from Xml lives until the end of the full expression, so it stays valid
    // for the whole CreateWidgetFromStorage call.
    return CreateWidgetFromStorage(Xml(text).get());
  }
  // The widget saved into a fresh "widget" element and made again from it.
  static Ref<IWidget> RoundTrip(const Ref<IWidget>& widget, std::string* text = nullptr) {
    // SaveToStorage writes into an existing element, so one named "widget" is created first; the
    // same text is then both copied out for the caller and parsed to build the new widget.
    Ref<TXMLStorage> out = Create<TXMLStorage>();
    out->CreateNew("widget");
    QueryInterface<IPersistObject>(widget)->SaveToStorage(out.get());
    if (text) *text = out->SaveToString();
    return Widget(out->SaveToString());
  }
};

// Level and angle are read as decimal integers: text that is not a number falls back to level 1
// and angle 0, surrounding spaces are accepted, and a negative angle is kept as given.
TEST_F(GameParts, HoleReadsRingAndSpokeWithDefaults) {
  struct Case {
    std::string attributes;
    int level, angle;
  };
  const std::vector<Case> cases = {
      {"level='3' angle='4'", 3, 4},
      {"", 1, 0},
      {"level='ring' angle='$7'", 1, 0},  // not decimal: the defaults
      {"level=' 6 ' angle='-1'", 6, -1},
  };
  for (const Case& c : cases) {
    const Ref<IWidget> hole = Widget("<widget type='widget_hole' name='h' " + c.attributes + "/>");
    // An ASSERT stops the whole test at the first case that did not produce a THole, because the
    // property checks after it would be meaningless.
    ASSERT_TRUE(dynamic_cast<THole*>(hole.get())) << c.attributes;
    EXPECT_EQ(hole->GetProperty("level"), Variant(c.level)) << c.attributes;
    EXPECT_EQ(hole->GetProperty("angle"), Variant(c.angle)) << c.attributes;
  }
}

TEST_F(GameParts, HoleKeepsItsChildrenAndNeverStoresTheExplodedMark) {
  const Ref<IWidget> hole = Widget(
      "<widget type='widget_hole' name='hole34' level='3' angle='4' caching='yes' anchor_left='12'>"
      "<widgets><widget type='widget_ball' name='widgetball' color='2'/></widgets></widget>");
  EXPECT_EQ(hole->GetProperty("exploded"), Variant(false));
  hole->SetProperty("exploded", Variant(true));
  // Setting level has no effect, so the value read from the XML, 3, is what comes back below.
  hole->SetProperty("level", Variant(5));  // read only
  EXPECT_EQ(hole->GetProperty("exploded"), Variant(true));
  EXPECT_EQ(hole->GetProperty("level"), Variant(3));

  std::string text;
  const Ref<IWidget> again = RoundTrip(hole, &text);
  // The saved text has no exploded attribute at all, so a reloaded hole starts with exploded false
  // even though it was set true before saving.
  EXPECT_EQ(text.find("exploded"), std::string::npos) << text;
  EXPECT_EQ(again->GetName(), "hole34");
  EXPECT_EQ(again->GetProperty("exploded"), Variant(false));
  EXPECT_EQ(again->GetProperty("level"), Variant(3));
  EXPECT_EQ(again->GetProperty("angle"), Variant(4));
  // caching='yes' comes back as boolean true, and anchor_left='12' comes back as a left position
  // of 12.0.
  EXPECT_EQ(again->GetProperty("caching"), Variant(true));
  EXPECT_EQ(again->GetLeft(), 12.0);
  // The ball is found by name among the reloaded hole's children, so nested widgets are written
  // and read together with their parent.
  const Ref<IBallWidget> ball =
      QueryInterface<IBallWidget>(again->GetChildren()->FindWidget(Variant("widgetball")));
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->GetColor(), 2);
}

TEST_F(GameParts, BallColourFromXmlAndFromNumericProperties) {
  const Ref<IBallWidget> plain =
      QueryInterface<IBallWidget>(Widget("<widget type='widget_ball' name='b'/>"));
  ASSERT_TRUE(plain);
  // With no color attribute, or one that is not a number such as 'red', the color is -1; a new
  // ball has no bonus.
  EXPECT_EQ(plain->GetColor(), -1);
  EXPECT_FALSE(plain->GetBonus());
  EXPECT_EQ(
      QueryInterface<IBallWidget>(Widget("<widget type='widget_ball' color='red'/>"))->GetColor(),
      -1);

  struct Case {
    Variant value;
    int color;
  };
  // Cases run in order on the same ball: 15 stays 15, the double 4.0 becomes 4, the string "6" is
  // parsed to 6, and "blue" is expected to give 6, the value the previous case left.
  const std::vector<Case> cases = {
      {Variant(15), 15}, {Variant(4.0), 4}, {Variant("6"), 6}, {Variant("blue"), 6}};
  for (const Case& c : cases) {
    plain->SetProperty("color", c.value);
    EXPECT_EQ(plain->GetColor(), c.color) << c.value.AsStringDef("?");
    // Whatever type of Variant was set, the property reads back as an integer Variant.
    EXPECT_EQ(plain->GetProperty("color"), Variant(c.color));
  }
}

TEST_F(GameParts, BallWithABonusSurvivesSaveAndLoad) {
  // The ball and its animation child share the name widgetball, and two bonus elements are given;
  // the second has no params.
  const Ref<IBallWidget> ball = QueryInterface<IBallWidget>(Widget(
      "<widget type='widget_ball' name='widgetball' color='3'><widgets>"
      "<widget type='animation_widget' name='widgetball' resourcename='img_Items'/></widgets>"
      "<bonus bonustype='20'><params><param name='Letter' value='\xC3\x89'/>"
      "<param name='NumLetter' value='2'/></params></bonus>"
      "<bonus bonustype='3'/></widget>"));
  ASSERT_TRUE(ball);
  ASSERT_TRUE(ball->GetBonus());
  EXPECT_EQ(ball->GetBonus()->GetBonusTypeId(), 20);  // the first "bonus" only

  const Ref<IBallWidget> again = QueryInterface<IBallWidget>(RoundTrip(ball));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetColor(), 3);
  ASSERT_TRUE(again->GetBonus());
  EXPECT_EQ(again->GetBonus()->GetBonusTypeId(), 20);
  IParamCollection& params = again->GetBonus()->GetParams();
  ASSERT_EQ(params.GetCount(), 2);
  // The param was saved as "Letter" and is looked up as "letter", so this lookup does not depend
  // on letter case.
  EXPECT_EQ(params.GetParam(Variant("letter"))->GetValue(), Variant("\xC3\x89"));
  EXPECT_EQ(params.GetParam(Variant("NumLetter"))->GetValue(), Variant("2"));
  ASSERT_TRUE(again->GetChildren()->FindWidget(Variant("widgetball")));
  EXPECT_EQ(again->GetChildren()->FindWidget(Variant("widgetball"))->GetProperty("resourcename"),
            Variant("img_Items"));

  // Once the bonus is removed, the saved text has no bonus element.
  again->SetBonus(nullptr);
  std::string text;
  RoundTrip(again, &text);
  EXPECT_EQ(text.find("<bonus"), std::string::npos) << text;
}

// Builds a TLink with Create and loads it straight from a "link" element, without going through
// the widget factory.
Ref<TLink> Link(const std::string& attributes) {
  Ref<TXMLStorage> s = Create<TXMLStorage>();
  EXPECT_TRUE(s->LoadFromString("<link " + attributes + "/>"));
  Ref<TLink> link = Create<TLink>();
  link->LoadFromXML(s.get());
  return link;
}

TEST_F(GameParts, LinkAttributesAndDefaults) {
  const Ref<TLink> full = Link("hole1='hole25' hole2='hole35' centerx='-40' centery=' 12 '");
  EXPECT_EQ(full->GetHole1Name(), "hole25");
  EXPECT_EQ(full->GetHole2Name(), "hole35");
  EXPECT_EQ(full->GetCenterX(), -40);
  EXPECT_EQ(full->GetCenterY(), 12);
  // A missing hole1 gives an empty name, and centery='1.5' gives 0 like 'left', so the centre
  // accepts whole numbers only.
  const Ref<TLink> bad = Link("centerx='left' centery='1.5'");
  EXPECT_EQ(bad->GetHole1Name(), "");
  EXPECT_EQ(bad->GetCenterX(), 0);
  EXPECT_EQ(bad->GetCenterY(), 0);
  // Loading from a null storage leaves the values from the earlier load in place.
  full->LoadFromXML(nullptr);
  EXPECT_EQ(full->GetHole2Name(), "hole35");
}

TEST_F(GameParts, LinkListFindsAPairInEitherOrderOnceHolesAreSet) {
  std::vector<Ref<IWidget>> holes;
  for (const char* name : {"hole10", "hole11", "hole20"})
    holes.push_back(Widget(std::string("<widget type='widget_hole' name='") + name + "'/>"));
  TLinkList links;
  links.Add(Link("hole1='hole10' hole2='hole11'"));
  links.Add(Link("hole1='hole10' hole2='hole20'"));
  links.Add(Link("hole1='hole11' hole2='hole10' centerx='9'"));  // a repeat: never found
  // Find compares the names of the linked hole widgets, so it finds nothing until SetHole1 and
  // SetHole2 have been called.
  EXPECT_FALSE(links.Find("hole10", "hole11"));                  // hole widgets not set yet
  // Attaches each link to the holes whose names match its hole1 and hole2 names; this is the step
  // Find depends on.
  for (int i = 0; i < links.Count(); ++i) {
    const Ref<ILink> link = links.GetItem(i);
    for (const Ref<IWidget>& hole : holes) {
      if (hole->GetName() == link->GetHole1Name()) link->SetHole1(hole);
      if (hole->GetName() == link->GetHole2Name()) link->SetHole2(hole);
    }
  }
  // A pair matches in either order, and the first matching link wins, so the reversed third link
  // is hidden behind the first.
  EXPECT_EQ(links.Find("hole10", "hole11"), links.GetItem(0));
  EXPECT_EQ(links.Find("hole11", "hole10"), links.GetItem(0));
  EXPECT_EQ(links.Find("hole20", "hole10"), links.GetItem(1));
  EXPECT_FALSE(links.Find("hole11", "hole20"));
  EXPECT_FALSE(links.Find("hole10", "hole10"));
  // Valid indexes run from 0 to Count() - 1; index 3 with three links, or -1, throws
  // std::out_of_range.
  EXPECT_THROW(links.GetItem(3), std::out_of_range);
  EXPECT_THROW(links.GetItem(-1), std::out_of_range);

  links.Delete(0);
  EXPECT_EQ(links.Count(), 2);
  // With the first link deleted, the reversed repeat is found at last, as its centerx of 9 shows.
  EXPECT_EQ(links.Find("hole10", "hole11")->GetCenterX(), 9);
  links.Clear();
  EXPECT_EQ(links.Count(), 0);
  EXPECT_FALSE(links.Find("hole10", "hole20"));
}

// A bonus type loaded with templates that make text widgets named after the template.
Ref<TBonusType> TypeWithTemplates(const std::string& type, const std::vector<std::string>& names) {
  // The widget XML is escaped inside widgetstring so that it is kept as text for the factory and
  // not parsed as nested elements; bonustype='4' is the value GetType returns later.
  std::string xml = "<bonustype name='t' type='" + type + "' bonustype='4'><widgetfactories>";
  for (const std::string& n : names)
    xml += "<widgetfactory name='" + n + "' type='WidgetFactory'><widgetstring>&lt;widget name='" +
           n + "' type='text_widget'/&gt;</widgetstring></widgetfactory>";
  xml += "</widgetfactories></bonustype>";
  // The object is created by its registered type name and cast down; the expectation reports a
  // name that does not give a TBonusType.
  Ref<TBonusType> t(dynamic_cast<TBonusType*>(CreateNamedObject(type, "t").get()));
  EXPECT_TRUE(t) << type;
  Ref<TXMLStorage> s = Create<TXMLStorage>();
  EXPECT_TRUE(s->LoadFromString(xml));
  t->LoadFromStorage(*s);
  return t;
}

TEST_F(GameParts, BonusTypesMakeTheirPictureFromTheirTemplates) {
  struct Case {
    std::string type;
    std::vector<std::string> templates;
    std::vector<std::pair<std::string, std::string>> params;
    std::string widget;  // the name of the widget made; empty for none
  };
  // BonusType uses the template named widget_bonus. vellichord_bonustype adds the BonusColor value
  // to that name, so BonusColor 5 picks widget_bonus5, and it makes nothing when the param is
  // missing or no template has that name. The letter type needs a Letter param.
  const std::vector<Case> cases = {
      {"BonusType", {"widget_bonus"}, {}, "widget_bonus"},
      {"BonusType", {"other"}, {}, ""},
      {"vellichord_bonustype",
       {"widget_bonus", "widget_bonus5"},
       {{"BonusColor", "5"}},
       "widget_bonus5"},
      {"vellichord_bonustype", {"widget_bonus", "widget_bonus5"}, {}, ""},
      {"vellichord_bonustype", {"widget_bonus"}, {{"BonusColor", "2"}}, ""},
      {"vellichord_letter_bonustype", {"widget_bonus"}, {{"Letter", "A"}}, "widget_bonus"},
      {"vellichord_letter_bonustype", {"widget_bonus"}, {{"NumLetter", "1"}}, ""},
  };
  for (const Case& c : cases) {
    const Ref<TBonusType> type = TypeWithTemplates(c.type, c.templates);
    Ref<TParamCollection> params = Create<TParamCollection>();
    for (const auto& [name, value] : c.params) params->SetValue(name, Variant(value));
    const Ref<TBonus> bonus = type->CreateBonus(params.get());
    const Ref<IWidget> widget = type->CreateBonusWidget(bonus.get());
    EXPECT_EQ(widget ? widget->GetName() : "", c.widget) << c.type;
    // A null bonus never yields a widget, whatever the bonus type.
    EXPECT_FALSE(type->CreateBonusWidget(nullptr)) << c.type;
  }
}

TEST_F(GameParts, LetterBonusShowsItsLetterAndTemplatesAreSavedAgain) {
  const Ref<TBonusType> type = TypeWithTemplates("vellichord_letter_bonustype", {"widget_bonus"});
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("Letter", Variant("\xD0\x96"));  // a Cyrillic letter in UTF-8
  const Ref<IWidget> widget = type->CreateBonusWidget(type->CreateBonus(params.get()).get());
  ASSERT_TRUE(widget);
  // The text property holds the letter as a UTF-16 string, so the UTF-8 param value is converted
  // when the widget is made.
  EXPECT_EQ(widget->GetProperty("text"), Variant(std::u16string(u"\u0416")));

  // The saved bonus type, loaded into a fresh object, keeps its type number 4 and its templates,
  // which is why it can still make a widget.
  Ref<TXMLStorage> out = Create<TXMLStorage>();
  out->CreateNew("bonustype");
  type->SaveToStorage(*out);
  const Ref<TBonusType> again(
      dynamic_cast<TBonusType*>(CreateNamedObject("vellichord_letter_bonustype", "t").get()));
  again->LoadFromStorage(*Xml(out->SaveToString()));
  EXPECT_EQ(again->GetType(), 4);
  EXPECT_TRUE(again->CreateBonusWidget(again->CreateBonus(params.get()).get()));
}

}  // namespace
}  // namespace vc
