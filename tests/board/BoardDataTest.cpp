// Context parameters, bonus types and level definitions, loaded from XML.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "board/BonusTypes.h"
#include "board/ContextParams.h"
#include "board/Levels.h"
#include "foundation/XMLStorage.h"

namespace vc {
namespace {

// A parse failure is reported as a test failure that shows the text. The storage is still
// returned, so the caller goes on with whatever was loaded.
Ref<TXMLStorage> Xml(const std::string& text) {
  Ref<TXMLStorage> s = Create<TXMLStorage>();
  EXPECT_TRUE(s->LoadFromString(text)) << text;
  return s;
}

// An empty level gives an unconditional candidate. Otherwise the candidate carries the single
// condition Level = level; for example, ("10", "1") yields a context_value of 10 whose context
// holds the param Level with value 1.
std::string Candidate(const std::string& value, const std::string& level) {
  std::string c = "<context_value value=\"" + value + "\">";
  if (!level.empty()) c += "<context><param name=\"Level\" value=\"" + level + "\"/></context>";
  return c + "</context_value>";
}

// The candidates become the values of one context param named "weight". The param elements in
// `context` form the collection's starting context.
Ref<TContextParamCollection> Params(const std::string& candidates,
                                    const std::string& context = "") {
  Ref<TContextParamCollection> c = Create<TContextParamCollection>();
  c->LoadFromStorage(*Xml("<context_params><context>" + context +
                          "</context><content><context_param name=\"weight\"><context_values>" +
                          candidates +
                          "</context_values></context_param></content>"
                          "</context_params>"));
  return c;
}

// Candidates are tried in document order, and the first whose condition matches wins. In case one,
// Level 3 matches neither conditional, so the trailing unconditional 5 is chosen. In case two, the
// leading unconditional candidate wins at every level. Case three shows that a miss keeps the
// earlier pick: Level 3 leaves 10 in place.
TEST(ContextParams, FirstMatchingCandidateIsSelected) {
  const std::string conditional = Candidate("10", "1") + Candidate("20", "2");
  struct Case {
    std::string candidates;
    std::vector<std::pair<std::string, Variant>> steps;  // Level -> value afterwards
  };
  const std::vector<Case> cases = {
      {conditional + Candidate("5", ""), {{"1", "10"}, {"2", "20"}, {"3", "5"}}},
      {Candidate("5", "") + conditional, {{"1", "5"}, {"2", "5"}}},
      // Without a match the selection stays.
      {conditional, {{"1", "10"}, {"3", "10"}, {"2", "20"}}},
  };
  for (const Case& c : cases) {
    Ref<TContextParamCollection> params = Params(c.candidates);
    for (const auto& [level, value] : c.steps) {
      params->SetContext("Level", level);
      // The upper-case "WEIGHT" finds the param declared as "weight", so this lookup ignores case.
      EXPECT_EQ(params->FindParam(Variant("WEIGHT"))->GetValue(), value) << c.candidates;
    }
  }
  // Before any SetContext call, and with no starting context, nothing is selected. The value is
  // null, and IntValue reads it as 0.
  Ref<TContextParamCollection> unselected = Params(conditional);
  EXPECT_TRUE(unselected->FindParam(Variant(0))->GetValue().IsNull());
  EXPECT_EQ(unselected->IntValue("weight"), 0);
}

// The candidate needs both Level 4 and PlayMode relax. The starting context supplies only
// PlayMode, so the value starts out null. Setting Level completes the pair and selects 7, and
// PlayMode stays in the context, which then holds two entries.
TEST(ContextParams, ConditionsNeedEveryPairAndContextKeepsOthers) {
  Ref<TContextParamCollection> params = Params(
      "<context_value value=\"7\"><context><param name=\"Level\" value=\"4\"/>"
      "<param name=\"PlayMode\" value=\"relax\"/></context></context_value>",
      "<param name=\"PlayMode\" value=\"relax\"/>");
  EXPECT_TRUE(params->FindParam(Variant("weight"))->GetValue().IsNull());
  params->SetContext("Level", "4");
  EXPECT_EQ(params->IntValue("weight"), 7);
  EXPECT_EQ(params->Context->GetCount(), 2);
  // A condition on a name the context lacks never matches; the initial context selects at once.
  Ref<TContextParamCollection> missing = Params(Candidate("3", "1"), "");
  // Setting a different name still leaves Level absent, so the candidate's condition stays unmet.
  missing->SetContext("Other", "1");
  EXPECT_TRUE(missing->FindParam(Variant("weight"))->GetValue().IsNull());
  Ref<TContextParamCollection> initial =
      Params(Candidate("3", "1"), "<param name=\"Level\" value=\"1\"/>");
  EXPECT_EQ(initial->IntValue("weight"), 3);
}

// Both candidates and the starting context must survive a save and reload. The reloaded context
// selects 10 at once from Level 1. Moving to Level 9 falls through to the unconditional 5, which
// shows the second candidate was kept.
TEST(ContextParams, SaveAndLoadKeepCandidatesAndContext) {
  Ref<TContextParamCollection> params =
      Params(Candidate("10", "1") + Candidate("5", ""), "<param name=\"Level\" value=\"1\"/>");
  Ref<TXMLStorage> out = Create<TXMLStorage>();
  out->CreateNew("context_params");
  params->SaveToStorage(*out);
  Ref<TContextParamCollection> again = Create<TContextParamCollection>();
  again->LoadFromStorage(*Xml(out->SaveToString()));
  EXPECT_EQ(again->IntValue("weight"), 10);
  again->SetContext("Level", "9");
  EXPECT_EQ(again->IntValue("weight"), 5);
}

// A random source that answers a script and records what it was asked.
struct ScriptedRandom {
  // Answers are handed out front first. Once they run out, every further draw gets 0.
  std::deque<int> answers;
  std::vector<int> asked;
  TRandomSource Source() {
    // The lambda captures this, so the ScriptedRandom must outlive the source it returns. Each
    // requested bound is recorded before the answer is given.
    return [this](int n) {
      asked.push_back(n);
      const int a = answers.empty() ? 0 : answers.front();
      if (!answers.empty()) answers.pop_front();
      return a;
    };
  }
};

// Builds a context_params block with one unconditional "weight" value. The bonus tests use it as
// one bonus type's own weight.
std::string Weight(const std::string& w) {
  return "<context_params><content><context_param name=\"weight\"><context_values>" +
         Candidate(w, "") + "</context_values></context_param></content></context_params>";
}

// The collection's "weight" and "totalweight" params are left out when passed empty. Each entry of
// typeWeights becomes type t<i> of kind i + 3 with that weight. For example, {"1", "0", "3"} gives
// t0 kind 3 weight 1, t1 kind 4 weight 0, and t2 kind 5 weight 3.
Ref<TBonusTypeCollection> Bonuses(const std::string& weight, const std::string& total,
                                  const std::vector<std::string>& typeWeights) {
  std::string xml = "<bonustypes><context_params><content>";
  if (!weight.empty())
    xml += "<context_param name=\"weight\"><context_values>" + Candidate(weight, "") +
           "</context_values></context_param>";
  if (!total.empty())
    xml += "<context_param name=\"totalweight\"><context_values>" + Candidate(total, "") +
           "</context_values></context_param>";
  xml += "</content></context_params>";
  for (size_t i = 0; i < typeWeights.size(); ++i)
    xml += "<bonustype name=\"t" + std::to_string(i) +
           "\" type=\"vellichord_bonustype\" bonustype=\"" + std::to_string(i + 3) + "\">" +
           Weight(typeWeights[i]) + "</bonustype>";
  xml += "</bonustypes>";
  Ref<TBonusTypeCollection> c = Create<TBonusTypeCollection>();
  c->LoadFromStorage(*Xml(xml));
  return c;
}

// The type weights sum to 1 + 0 + 3 = 4, so the type draw asks for a number below 4. The answer 0
// falls in t0's share of 0, while 1 to 3 fall in t2's share of 1 to 3. t1's weight of 0 gives it
// no share.
TEST(BonusDraw, WeightedDrawAtItsBoundaries) {
  RegisterBonusTypeClasses();
  const Ref<TBonusTypeCollection> c = Bonuses("1", "0", {"1", "0", "3"});
  ASSERT_EQ(c->GetCount(), 3);
  // s = 0 picks the first, 1..3 the third; the type of weight 0 never.
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "t0"}, {1, "t2"}, {2, "t2"}, {3, "t2"}};
  for (const auto& [s, name] : cases) {
    // "totalweight" 0: the first draw is below 0, so 0 without asking the source.
    ScriptedRandom random{{s}, {}};
    const Ref<TBonusType> t = c->PickRandom(random.Source());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetName(), name);
    // The source is asked exactly once, for the type draw, with a bound equal to the summed type
    // weights.
    EXPECT_EQ(random.asked, (std::vector<int>{4}));
  }
}

// A draw below the total decides whether a bonus comes. It gives one only when the draw is
// strictly below the collection weight: with 25 of 100, 24 gives a bonus and 25 does not. The
// second scripted answer feeds the type draw. When every type weighs 0, nothing is picked even if
// the first draw passes.
TEST(BonusDraw, WhetherABonusComesAtAll) {
  RegisterBonusTypeClasses();
  struct Case {
    std::string weight, total;
    std::vector<std::string> types;
    int first;
    bool bonus;
  };
  const std::vector<Case> cases = {
      {"", "100", {"1"}, 0, false},    // no collection weight
      {"0", "100", {"1"}, 0, false},   // weight 0
      {"25", "100", {"1"}, 24, true},  // one in four: 0..24 give a bonus
      {"25", "100", {"1"}, 25, false},   {"25", "0", {"1"}, 0, true},  // no total: always
      {"5", "10", {"0", "0"}, 0, false},                               // every type weight 0
  };
  for (const Case& c : cases) {
    const Ref<TBonusTypeCollection> bonuses = Bonuses(c.weight, c.total, c.types);
    // There are two answers: the first decides whether a bonus comes, and the second picks its
    // type.
    ScriptedRandom random{{c.first, 0}, {}};
    EXPECT_EQ(bool(bonuses->PickRandom(random.Source())), c.bonus)
        << c.weight << "/" << c.total << " at " << c.first;
  }
  // A source that answers outside the range is brought inside; n <= 0 asks nothing.
  EXPECT_EQ(DrawBelow([](int) { return 99; }, 4), 3);
  EXPECT_EQ(DrawBelow([](int) { return -5; }, 4), 0);
  // An exception from the source would escape the check and fail the test, so passing proves the
  // source was never called.
  EXPECT_EQ(DrawBelow([](int) -> int { throw 1; }, 0), 0);
}

// The entry of unknown type NoSuchType is dropped, leaving two types. Its absence moves the letter
// type to position 1.
TEST(BonusTypes, LoadSkipsUnknownTypesAndMakesBonuses) {
  RegisterBonusTypeClasses();
  Ref<TBonusTypeCollection> c = Create<TBonusTypeCollection>();
  c->LoadFromStorage(
      *Xml("<bonustypes><bonustype name=\"a\" type=\"NoSuchType\" bonustype=\"3\"/>"
           "<bonustype name=\"bomb\" type=\"vellichord_bonustype\" bonustype=\"3\">" +
           Weight("2") +
           "</bonustype><bonustype name=\"letter\" type=\"vellichord_letter_bonustype\" "
           "bonustype=\"x\"/></bonustypes>"));
  ASSERT_EQ(c->GetCount(), 2);
  EXPECT_EQ(c->FindByName(Variant("BOMB"))->GetType(), 3);
  EXPECT_EQ(c->FindByName(Variant("BOMB"))->GetWeight(), 2);
  EXPECT_EQ(c->FindByName(Variant(1))->GetType(), 0);  // bad kind text keeps 0
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("BonusColor", Variant("5"));
  Ref<TBonus> bonus = c->FindByName(Variant("bomb"))->CreateBonus(params.get());
  // Changing the params after CreateBonus leaves the bonus's BonusColor at "5". The bonus
  // therefore keeps the value it had at creation, not a live link to the collection.
  params->SetValue("BonusColor", Variant("1"));
  EXPECT_EQ(bonus->GetBonusTypeId(), 3);
  EXPECT_EQ(bonus->GetParams().GetParam(Variant("BonusColor"))->GetValue(), Variant("5"));
}

// At takes positions from 0 to count − 1 and returns null outside them. Find matches the name in
// any case.
TEST(BonusTypes, TypedLookupsByPositionNameAndKind) {
  RegisterBonusTypeClasses();
  Ref<TBonusTypeCollection> c = Create<TBonusTypeCollection>();
  c->LoadFromStorage(
      *Xml("<bonustypes><bonustype name=\"bomb\" type=\"vellichord_bonustype\" bonustype=\"3\"/>"
           "<bonustype name=\"big\" type=\"vellichord_bonustype\" bonustype=\"3\"/>"
           "<bonustype name=\"Letter\" type=\"vellichord_letter_bonustype\" bonustype=\"20\"/>"
           "</bonustypes>"));
  ASSERT_EQ(c->GetCount(), 3);
  EXPECT_EQ(c->At(2)->GetName(), "Letter");
  EXPECT_FALSE(c->At(-1));
  EXPECT_FALSE(c->At(3));
  EXPECT_EQ(c->Find("LETTER").get(), c->At(2).get());
  EXPECT_FALSE(c->Find("none"));
  // Two types of one kind: the first in the list answers.
  EXPECT_EQ(c->FindKind(bkBomb)->GetName(), "bomb");
  EXPECT_EQ(c->FindKind(bkLetter)->GetTypeString(), "vellichord_letter_bonustype");
  // No loaded type is of the hive kind, so the lookup returns null.
  EXPECT_FALSE(c->FindKind(bkHive));
}

// Level c reuses number 1 and level e has none. Both are reported, and all five levels are still
// kept. Number 1 resolves to level a, the first to claim it. Values out of range are clamped:
// web_levels 9 becomes 6 and −2 becomes 0, while the non-number "many" gives 6 and "soon" gives
// time 0. In the ball colours, "x", "9" and the empty entry each read as colour 0. An empty
// balltype_default gives 'R', and an absent colour default gives −1.
TEST(Levels, AttributesDefaultsAndClamps) {
  Ref<TXMLStorage> xml = Xml(
      "<levels>"
      "<level name=\"a\" level=\"1\" word=\"SUN\" ballcolors=\"0,1,x,9,2,,3\" time=\"90\" "
      "web_levels=\"9\" broken_holes=\"hole33,hole34\"/>"
      "<level name=\"b\" level=\"2\" web_levels=\"-2\" time=\"soon\"/>"
      "<level name=\"c\" level=\"1\"/>"
      "<level name=\"d\" level=\"3\" web_levels=\"many\">"
      "<broken_links><link hole1=\"hole25\" hole2=\"hole35\"/></broken_links>"
      "<holes_def balltype_default=\"\"><hole_def name=\"hole10\" ballcolor=\"2\" balltype=\"C\"/>"
      "<hole_def name=\"hole11\" ballcolor=\"red\" balltype=\"C\"/><hole_def name=\"hole12\"/>"
      "</holes_def></level>"
      "<level name=\"e\"/>"
      "</levels>");
  TVCLevelCollection levels;
  std::vector<std::string> problems;
  levels.LoadFromStorage(*xml, &problems);
  ASSERT_EQ(levels.GetCount(), 5);
  EXPECT_EQ(problems, (std::vector<std::string>{"level 1: number used twice",
                                                "level 5: no level number (element 5)"}));
  const Ref<TVCLevel> a = levels.GetLevelByNumber(1);
  EXPECT_EQ(a->GetName(), "a");
  EXPECT_EQ(a->Word, u"SUN");
  // As the board maps them: an entry that names no ordinary colour is colour 0, eight at most.
  EXPECT_EQ(ParseBallColors(a->BallColors), (std::vector<int>{0, 1, 0, 0, 2, 0, 3}));
  // Nine entries are cut to the first eight.
  EXPECT_EQ(ParseBallColors("0,1,2,3,4,5,6,5,4"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 5}));
  EXPECT_EQ(a->WebLevels, 6);
  EXPECT_EQ(a->Time, 90);
  EXPECT_TRUE(a->IsHoleBroken("hole34"));
  EXPECT_FALSE(a->IsHoleBroken("hole35"));
  EXPECT_FALSE(a->IsLinkBroken("hole25", "hole35"));
  const Ref<TVCLevel> b = levels.GetLevelByNumber(2);
  EXPECT_EQ(b->WebLevels, 0);
  EXPECT_EQ(b->Time, 0);
  EXPECT_FALSE(b->IsHoleBroken("hole34"));
  const Ref<TVCLevel> d = levels.GetLevelByNumber(3);
  EXPECT_EQ(d->WebLevels, 6);
  EXPECT_TRUE(d->IsLinkBroken("hole35", "hole25"));
  EXPECT_TRUE(d->IsLinkBroken("hole25", "hole35"));
  EXPECT_FALSE(d->IsLinkBroken("hole25", "hole26"));
  ASSERT_TRUE(d->HolesDef);
  const TVCHolesDef& defs = *d->HolesDef;
  EXPECT_EQ(defs.BallColorDefault, -1);
  EXPECT_EQ(defs.BallTypeDefault, 'R');
  EXPECT_EQ(defs.GetHoleBallType("hole10"), 'C');
  EXPECT_EQ(defs.GetHoleBallColor("hole10"), 2);
  EXPECT_EQ(defs.GetHoleBallType("hole11"), 'R');  // a bad colour ends the definition
  EXPECT_EQ(defs.GetHoleBallColor("hole11"), -1);
  EXPECT_EQ(defs.GetHoleBallType("hole12"), 'R');
  // A hole with no definition takes the defaults.
  EXPECT_EQ(defs.GetHoleBallType("hole57"), 'R');
  EXPECT_EQ(levels.GetLevelByNumber(4), nullptr);
}

// The round trip covers every attribute, the resources, a broken link and a holes definition. The
// UTF-8 word in the XML must come back as the same UTF-16 text.
TEST(Levels, SaveThenLoadGivesTheSameLevels) {
  const std::string text =
      "<levels><level name=\"x\" level=\"7\" word=\"\xC3\x89T\xC3\x89\" ballcolors=\"0,2,4,6\" "
      "time=\"120\" web_levels=\"5\" broken_holes=\"hole60,hole61\">"
      "<resources><resource name=\"bg\" file=\"a.png\"/></resources>"
      "<broken_links><link hole1=\"hole21\" hole2=\"hole22\"/></broken_links>"
      "<holes_def ballcolor_default=\"1\" balltype_default=\"C\">"
      "<hole_def name=\"hole23\" balltype=\"B\" ballcolor=\"-1\"/></holes_def></level></levels>";
  TVCLevelCollection first;
  first.LoadFromStorage(*Xml(text));
  Ref<TXMLStorage> out = Create<TXMLStorage>();
  out->CreateNew("levels");
  first.SaveToStorage(*out);
  TVCLevelCollection second;
  second.LoadFromStorage(*Xml(out->SaveToString()));
  ASSERT_EQ(second.GetCount(), 1);
  // FindLevel takes a position, so 0 is the only level loaded.
  const TVCLevel& l = *second.FindLevel(0);
  EXPECT_EQ(l.GetName(), "x");
  EXPECT_EQ(l.Level, 7);
  EXPECT_EQ(l.Word, u"\u00C9T\u00C9");
  EXPECT_EQ(l.BallColors, "0,2,4,6");
  EXPECT_EQ(l.Time, 120);
  EXPECT_EQ(l.WebLevels, 5);
  EXPECT_EQ(l.BrokenHoles, "hole60,hole61");
  ASSERT_TRUE(l.Resources);
  EXPECT_EQ(l.Resources->GetSectionCount("resource"), 1);
  EXPECT_TRUE(l.IsLinkBroken("hole22", "hole21"));
  ASSERT_TRUE(l.HolesDef);
  EXPECT_EQ(l.HolesDef->BallColorDefault, 1);
  EXPECT_EQ(l.HolesDef->GetHoleBallType("hole23"), 'B');
  // hole24 has no hole_def, so it falls back to the saved balltype_default 'C'.
  EXPECT_EQ(l.HolesDef->GetHoleBallType("hole24"), 'C');
}

}  // namespace
}  // namespace vc
