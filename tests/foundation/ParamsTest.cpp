/*
 * Checks the helpers for backslash-separated parameter strings and the TParamCollection built on
 * named parameters. The string helpers run from tables, where SplitList and SplitNameValueList
 * must return the same count for every text. The collection tests cover keeping insertion order,
 * lookups by position or by name in any case, and refusing a second parameter with a name already
 * present. They also cover deleting, freeing the owned parameters, and loading and saving through
 * hierarchical storage. The last test uses SetStorageFileReader to install a file reader, so that
 * an _outstorage reference resolves to in-memory text; it removes the reader at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Params.h"
#include "foundation/SimpleXML.h"
#include "foundation/XMLStorage.h"

namespace vc {
namespace {

using Pairs = std::vector<TNameValue>;

// Both splitters drop the empty items that leading, trailing or doubled separators would give, so
// "\\\\" yields nothing, and they trim only the two ends of the whole text. A brace group keeps
// its separators inside one item, and a value loses exactly one outer pair of braces: "v={{x}}"
// gives "{x}", while an unclosed "v={" keeps its brace. A name ends at the first '=', which is why
// "a=b=c" gives name "a" and value "b=c".
TEST(ParamString, Splits) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
    Pairs pairs;
  };
  const Case cases[] = {
      {"a=1\\b={x=2\\y=3}\\c", {"a=1", "b={x=2\\y=3}", "c"}, {{"a", "1"}, {"b", "x=2\\y=3"}, {}}},
      {"\\\\", {}, {}},
      {"", {}, {}},
      {"  a  =  1  ", {"a  =  1"}, {{"a", "1"}}},
      {"a=b=c", {"a=b=c"}, {{"a", "b=c"}}},
      // A brace after the first separator does not protect that separator.
      {"a=1\\b={x\\y}", {"a=1", "b={x\\y}"}, {{"a", "1"}, {"b", "x\\y"}}},
      // An unclosed brace leaves the cut at the first separator.
      {"a={1\\b=2", {"a={1", "b=2"}, {{"a", "{1"}, {"b", "2"}}},
      // Blanks beside a separator stay: the value keeps its trailing blank, the name its leading.
      {"a=1 \\ b=2", {"a=1 ", " b=2"}, {{"a", "1 "}, {" b", "2"}}},
      {"\\a=1\\\\\\b=2\\", {"a=1", "b=2"}, {{"a", "1"}, {"b", "2"}}},
      {"v={}", {"v={}"}, {{"v", ""}}},
      {"v={", {"v={"}, {{"v", "{"}}},
      {"v={{x}}", {"v={{x}}"}, {{"v", "{x}"}}},
      {"a=1\\junk\\b=2", {"a=1", "junk", "b=2"}, {{"a", "1"}, {"b", "2"}, {}}},
      {"solo", {"solo"}, {{}}},
      {"=1", {"=1"}, {{"", "1"}}},
      {"{a=1\\b=2}\\c=3", {"{a=1\\b=2}", "c=3"}, {{"{a", "1\\b=2}"}, {"c", "3"}}},
      {"x}\\y={z}", {"x}", "y={z}"}, {{"y", "z"}, {}}},
      {"\\record_table={name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player"
       "\\param=Level}}",
       {"record_table={name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player"
        "\\param=Level}}"},
       {{"record_table",
         "name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player\\param="
         "Level}"}}},
      {"name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level}",
       {"name=kingdom", "max_records=10",
        "record_structure={param=Score\\param=Player\\param=Level}"},
       {{"name", "kingdom"},
        {"max_records", "10"},
        {"record_structure", "param=Score\\param=Player\\param=Level"}}},
      {"param=Score\\param=Player\\param=Level",
       {"param=Score", "param=Player", "param=Level"},
       {{"param", "Score"}, {"param", "Player"}, {"param", "Level"}}},
  };
  for (const Case& c : cases) {
    // Starting from a non-empty array shows that SplitList replaces the earlier contents instead
    // of appending to them.
    TOneArrayOfString items{"stale"};
    EXPECT_EQ(SplitList(c.text, items), static_cast<int>(c.items.size())) << c.text;
    EXPECT_EQ(items, c.items) << c.text;
    TTwoArrayOfString pairs;
    // An item without '=' gets no pair in its own place. The named pairs come first, in order, and
    // empty pairs fill the end up to the item count. So "x}\\y={z}" gives y and then an empty
    // pair, and "solo" gives one empty pair.
    EXPECT_EQ(SplitNameValueList(c.text, pairs), static_cast<int>(c.items.size())) << c.text;
    EXPECT_EQ(pairs, c.pairs) << c.text;
  }
}

// Both the list separator and the name separator can be changed. With ';' and ':' the braces still
// protect the ';' inside b's value, and the item c still counts, with an empty pair.
TEST(ParamString, OtherSeparators) {
  TTwoArrayOfString pairs;
  EXPECT_EQ(SplitNameValueList("a:1;b:{x;y};c", pairs, ';', ':'), 3);
  EXPECT_EQ(pairs, (Pairs{{"a", "1"}, {"b", "x;y"}, {}}));
}

// Names match without regard to case and the first match wins, so "a=1\\A=2" answers "1". A blank
// kept before a name stops it from matching, as " b" shows. A found value loses its outer braces.
// A miss leaves the output empty rather than untouched, which the stale start value shows.
TEST(ParamString, FindsValuesByNameInAnyCase) {
  struct Case {
    const char* text;
    const char* name;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {"File=a.xml\\Mode=1", "file", true, "a.xml"},
      {"File=a.xml\\Mode=1", "MODE", true, "1"},
      {"a=1\\A=2", "a", true, "1"},
      {"a=1 \\ b=2", "b", false, ""},
      {"a=1", "b", false, ""},
      {"a=1\\b={x=2}", "b", true, "x=2"},
  };
  for (const Case& c : cases) {
    std::string value = "stale";
    EXPECT_EQ(GetParamValue(c.text, c.name, value), c.found) << c.text << " " << c.name;
    EXPECT_EQ(value, c.value) << c.text << " " << c.name;
  }
}

// FindClosingBrace takes the position of an opening brace and counts nesting. In "x{a{b}c}d" the
// brace at 1 closes at 7 and the one at 3 closes at 5. An unclosed brace, or a start beyond the
// text, gives npos.
TEST(ParamString, BracesAndCounts) {
  constexpr auto none = std::string::npos;
  struct Case {
    const char* text;
    std::size_t start, closing;
  };
  const Case cases[] = {
      {"{a}", 0, 2},      {"x{a{b}c}d", 1, 7}, {"x{a{b}c}d", 3, 5},
      {"{a{b}", 0, none}, {"{", 0, none},      {"ab", 5, none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindClosingBrace(c.text, c.start), c.closing) << c.text << " " << c.start;

  // StripBraces removes one pair only when the text both starts and ends with a brace, so a lone
  // "{" or "a}" comes back unchanged.
  const std::pair<const char*, const char*> strips[] = {
      {"{a=1}", "a=1"}, {"{}", ""}, {"{", "{"}, {"a}", "a}"}, {"{{a}}", "{a}"}, {"", ""}};
  for (const auto& [in, out] : strips) EXPECT_EQ(StripBraces(in), out) << in;

  EXPECT_EQ(CountChar('\\', "a\\b\\c"), 2);
  EXPECT_EQ(CountChar('x', ""), 0);
}

// SetValue on a name that differs only in case changes that entry where it stands. So "LEVEL"
// leaves the name "level" at position 1 and the count at 3.
TEST(ParamCollection, KeepsOrderAndFindsByPositionOrName) {
  Ref<TParamCollection> list = Create<TParamCollection>();
  list->SetValue("PlayMode", Variant("classic"));
  list->SetValue("level", Variant(3));
  list->SetValue("Sound", Variant(true));
  list->SetValue("LEVEL", Variant(4));  // updates in place

  // An integer Variant is taken as a position, and a string Variant as a name matched in any case.
  const std::pair<Variant, const char*> lookups[] = {{Variant(0), "PlayMode"},
                                                     {Variant(1), "level"},
                                                     {Variant(2), "Sound"},
                                                     {Variant("playmode"), "PlayMode"},
                                                     {Variant("Level"), "level"}};
  for (const auto& [key, name] : lookups) {
    Ref<IParam> p = list->GetParam(key);
    ASSERT_TRUE(p) << name;
    EXPECT_EQ(p->GetName(), name);
  }
  EXPECT_EQ(list->GetCount(), 3);
  // A value set as a number stays a number.
  EXPECT_EQ(list->GetParam(Variant("level"))->GetValue().VarType(), varInteger);
  EXPECT_EQ(list->GetParam(Variant("level"))->GetValue().AsInt(), 4);

  // Each of these keys misses. 3 is one past the last position, and "3" is looked up as a name.
  // The double 1.0 finds nothing even though position 1 exists, and an empty Variant finds nothing
  // either.
  const Variant misses[] = {Variant(3),         Variant(-1),  Variant("3"),
                            Variant("Missing"), Variant(1.0), Variant()};
  for (const Variant& key : misses) EXPECT_FALSE(list->GetParam(key));
}

// AddParam ignores a null parameter, or one whose name is already present in any case, and raises
// no error. The second parameter's count staying at 1 shows that the list kept no reference to it.
TEST(ParamCollection, RefusesASecondParameterOfOneNameSilently) {
  Ref<TParamCollection> list = Create<TParamCollection>();
  Ref<TParam> first = Create<TParam>();
  first->SetName("Score");
  first->SetValue(Variant(1));
  Ref<TParam> second = Create<TParam>();
  second->SetName("SCORE");
  list->AddParam(first);
  list->AddParam(second);
  list->AddParam(nullptr);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(second->RefCount(), 1);
  EXPECT_EQ(list->GetParam(Variant("score")).get(), static_cast<IParam*>(first.get()));
  // The typed lookups through the interface.
  Ref<IParamCollection> intf = QueryInterface<IParamCollection>(list);
  // At takes a position and Find takes a name in any case, and both give null on a miss. GetParam
  // also accepts a 64-bit integer as a position.
  EXPECT_EQ(intf->Find("SCORE").get(), static_cast<IParam*>(first.get()));
  EXPECT_EQ(intf->At(0).get(), static_cast<IParam*>(first.get()));
  EXPECT_FALSE(intf->At(1));
  EXPECT_FALSE(intf->Find("Scor"));
  EXPECT_EQ(intf->GetParam(Variant(int64_t(0))).get(), static_cast<IParam*>(first.get()));
}

TEST(ParamCollection, DeletesByPositionAndName) {
  Ref<TParamCollection> list = Create<TParamCollection>();
  for (const char* name : {"a", "b", "c", "d"}) list->SetValue(name, Variant(name));
  Ref<IParamCollection> intf = QueryInterface<IParamCollection>(list);
  // Deleting position 0 and then the name "C" leaves b and d. Deleting with the double 2.0 then
  // changes nothing and raises nothing, while an unknown name raises EFoundationError.
  intf->Delete(Variant(0));
  intf->Delete(Variant("C"));
  intf->Delete(Variant(2.0));
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->IndexOf("b"), 0);
  EXPECT_EQ(list->IndexOf("D"), 1);
  EXPECT_FALSE(list->Contains("a"));
  try {
    intf->Delete(Variant("zzz"));
    ADD_FAILURE() << "no error";
  } catch (const EFoundationError& e) {
    EXPECT_STREQ(e.what(), "Hash not found.");
  }
  intf->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(ParamCollection, FreesItsParameters) {
  const long before = LiveObjectCount();
  {
    Ref<TParamCollection> list = Create<TParamCollection>();
    list->SetValue("a", Variant(1));
    list->SetValue("b", Variant(2));
    // The live count rises by three, for the collection and its two parameters, and it drops back
    // once the last reference to the collection goes.
    EXPECT_EQ(LiveObjectCount(), before + 3);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST(ParamCollection, LoadsFromStorageByMerging) {
  Ref<IHierStorage> storage = LoadStorageFromString(
      "<params><param name='PlayMode' value='classic'/><other name='x' value='y'/>"
      "<param name='level' value='3'/><param value='nameless'/><param name='Empty'/></params>");
  ASSERT_TRUE(storage);
  Ref<TParamCollection> list = Create<TParamCollection>();
  // The stored level overwrites this entry in place. The entry keeps its own spelling and first
  // position, and its value becomes the text "3" instead of the integer 9.
  list->SetValue("LEVEL", Variant(9));
  // A second load into the same list finds every stored name, the empty one included, and so gives
  // the same four entries with no duplicates.
  for (int pass = 0; pass < 2; ++pass) {
    list->LoadFromStorage(storage.get());
    struct Row {
      const char* name;
      const char* value;
    };
    const Row rows[] = {{"LEVEL", "3"}, {"PlayMode", "classic"}, {"", "nameless"}, {"Empty", ""}};
    ASSERT_EQ(list->GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
      Ref<IParam> p = list->GetParam(Variant(i));
      EXPECT_EQ(p->GetName(), rows[i].name);
      EXPECT_EQ(p->GetValue().VarType(), varString) << rows[i].name;
      EXPECT_EQ(p->GetValue().AsString(), rows[i].value);
    }
  }
}

TEST(ParamCollection, SavesThroughThePersistenceServiceAndReadsBackAsText) {
  Ref<TParamCollection> list = Create<TParamCollection>();
  list->SetValue("PlayMode", Variant("classic"));
  list->SetValue("level", Variant(3));
  list->SetValue("text", Variant("a<b & \"c\" 'd'"));
  // Booleans are stored as "yes" and "no". The text with markup characters is escaped in the XML
  // and reads back unchanged, and every value reads back as a string.
  list->SetValue("sound", Variant(true));
  list->SetValue("music", Variant(false));
  // GetTagName gives the root element its name, which reads back below as "params".
  Ref<IHierStorageRoot> root = CreateStorage(list->GetTagName());
  ASSERT_TRUE(root);
  ASSERT_TRUE(root->SaveObject(QueryInterface<IPersistObject>(list).get()));
  const std::string xml = root->SaveToString();
  // The stored form older files have: one "param" with "name" and "value" per entry.
  EXPECT_NE(xml.find("<param name=\"level\" value=\"3\"/>"), std::string::npos) << xml;

  Ref<IHierStorage> back = LoadStorageFromString(xml);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetName(), "params");
  Ref<TParamCollection> copy = Create<TParamCollection>();
  copy->LoadFromStorage(back.get());
  const std::pair<const char*, const char*> rows[] = {{"PlayMode", "classic"},
                                                      {"level", "3"},
                                                      {"text", "a<b & \"c\" 'd'"},
                                                      {"sound", "yes"},
                                                      {"music", "no"}};
  ASSERT_EQ(copy->GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    Ref<IParam> p = copy->GetParam(Variant(i));
    EXPECT_EQ(p->GetName(), rows[i].first);
    EXPECT_EQ(p->GetValue().VarType(), varString);
    EXPECT_EQ(p->GetValue().AsString(), rows[i].second);
  }
}

TEST(ParamCollection, ParamsSectionComesFromAnotherFile) {
  // The reader answers only the two names given here, and nullopt for any other name.
  SetStorageFileReader([](const std::string& name) -> std::optional<std::string> {
    if (name == "data/options.xml")
      return "<params><param name='Lives' value='3'/><param name='Hints' value='yes'/></params>";
    if (name == "data/base.xml")
      return "<game><params><param name='Lives' value='5'/></params></game>";
    return std::nullopt;
  });
  struct Case {
    const char* description;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const Case cases[] = {
      // The section is there, its entries are borrowed.
      {"<game><params _outstorage='file=data/options.xml'/></game>",
       {{"Lives", "3"}, {"Hints", "yes"}}},
      // The whole section is borrowed with the rest of the description.
      {"<game _outstorage='file=data/base.xml'/>", {{"Lives", "5"}}},
      // Entries of its own hide the borrowed ones.
      {"<game><params _outstorage='file=data/options.xml'><param name='Own' value='1'/>"
       "</params></game>",
       {{"Own", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Ref<IHierStorage> game = LoadStorageFromString(c.description);
    ASSERT_TRUE(game);
    // In the second case game has no params child of its own, so the section is found in base.xml
    // through the _outstorage attribute on game.
    Ref<IHierStorage> section = game->GetSection(TParamCollection::kTagName, 0);
    ASSERT_TRUE(section);
    // Loaded as every other section is: through the persistence service.
    Ref<IHierStorageRoot> service = QueryInterface<IHierStorageRoot>(section);
    ASSERT_TRUE(service);
    Ref<TParamCollection> list = Create<TParamCollection>();
    service->LoadObject(QueryInterface<IPersistObject>(list).get());
    std::vector<std::pair<std::string, std::string>> got;
    for (int i = 0; i < list->GetCount(); ++i) {
      Ref<IParam> p = list->GetParam(Variant(i));
      got.emplace_back(p->GetName(), p->GetValue().AsString());
    }
    EXPECT_EQ(got, c.expected);
  }
  // The reader is removed, so later opens no longer see these texts.
  SetStorageFileReader(nullptr);
}

}  // namespace
}  // namespace vc
