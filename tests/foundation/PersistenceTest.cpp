/*
 * Exercises the XML-backed hierarchical storage behind IHierStorage and IHierStorageRoot. Tests
 * read and write attributes, child sections and section text, and round-trip documents through
 * SaveToString and LoadStorageFromString. They check how declared encodings, unparsable input,
 * detached storage and changed section lists are handled. Others cover objects that load and save
 * themselves, values and sections borrowed from another file through an _outstorage attribute, the
 * attribute read log, file loading and saving, and the binary form. The PersistenceFiles fixture
 * makes a fresh temporary folder the current directory, so relative paths such as data/base.xml
 * resolve inside it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/EngineGeneralClasses.h"
#include "foundation/XMLStorage.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// The marker default keeps a Variant that gives no text from ever matching an expected string.
std::string Text(const Variant& v) {
  return v.AsStringDef("<not text>");
}

TEST(Persistence, TypedValuesLoadedChangedAndSavedBack) {
  Ref<IHierStorage> s = LoadStorageFromString(
      "<?xml version=\"1.0\"?><profile name=\"Ann\" level=\"7\" relax=\"yes\">"
      "<params><param name=\"a\" value=\"1\"/><param name=\"b\" value=\"2\"/></params>"
      "<note>first</note></profile>");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetName(), "profile");
  // A present attribute answers with its own text, so "7" comes back even with the integer default
  // 0.
  EXPECT_EQ(Text(s->ReadValue("level", 0)), "7");
  EXPECT_EQ(Text(s->ReadValue("relax", "no")), "yes");
  const Variant absent = s->ReadValue("score", 5);
  EXPECT_EQ(absent.VarType(), varString);  // always text, whatever the default's type
  EXPECT_EQ(Text(absent), "5");
  EXPECT_EQ(Text(s->ReadValue("level", "7")), "7");  // present with the default's text

  Ref<IHierStorage> params = s->GetSection("params", 0);
  ASSERT_TRUE(params);
  EXPECT_EQ(params->GetSectionCount("param"), 2);
  EXPECT_EQ(Text(params->GetSection("param", 1)->ReadValue("value", "")), "2");
  // Sections are counted only among children of the given name, and an index past the end or below
  // zero gives null.
  EXPECT_FALSE(params->GetSection("param", 5));
  EXPECT_FALSE(params->GetSection("param", -1));
  // An empty or unknown name counts no sections, and ReadSectionText of a missing child gives
  // empty text.
  EXPECT_EQ(params->GetSectionCount(""), 0);
  EXPECT_EQ(params->GetSectionCount("nothing"), 0);
  EXPECT_EQ(s->ReadSectionText("note"), "first");
  EXPECT_EQ(s->ReadSectionText("missing"), "");

  // Changes through sections land in the one document.
  s->WriteValue("level", 8);
  // WriteValue accepts a number and stores its text, so 2.5 reads back as "2.5".
  s->WriteValue("ratio", 2.5);
  Ref<IHierStorage> c = params->AddSection("param");
  c->WriteValue("name", "c");
  c->WriteValue("value", "3");
  // WriteSectionText replaces the text of an existing child, keeping a single "note", and creates
  // the child when it is absent, as with "extra".
  s->WriteSectionText("note", "second");
  s->WriteSectionText("extra", "new");
  const std::string utf8 = "h\xC3\xA9llo \xE2\x9C\x93";
  s->GetSection("note", 0)->WriteValue("title", utf8);

  // Saving the root and parsing its text again shows that every write through a child section
  // reached the same document.
  Ref<IHierStorage> back =
      LoadStorageFromString(QueryInterface<IHierStorageRoot>(s)->SaveToString());
  ASSERT_TRUE(back);
  EXPECT_EQ(Text(back->ReadValue("level", 0)), "8");
  EXPECT_EQ(Text(back->ReadValue("ratio", 0)), "2.5");
  EXPECT_EQ(back->GetSection("params", 0)->GetSectionCount("param"), 3);
  EXPECT_EQ(Text(back->GetSection("params", 0)->GetSection("param", 2)->ReadValue("value", "")),
            "3");
  EXPECT_EQ(back->ReadSectionText("note"), "second");
  EXPECT_EQ(back->GetSectionCount("note"), 1);
  EXPECT_EQ(back->ReadSectionText("extra"), "new");
  EXPECT_EQ(Text(back->GetSection("note", 0)->ReadValue("title", "")), utf8);
}

TEST(Persistence, TextRoundTripsAsUtf8) {
  Ref<IHierStorageRoot> root = CreateStorage("doc");
  ASSERT_TRUE(root);
  Ref<IHierStorage> s = QueryInterface<IHierStorage>(root);
  // Non-ASCII characters and the markup characters <, & and > must come back byte for byte, both
  // from the live document and after saving and reparsing.
  const std::string utf8 = "caf\xC3\xA9 \xF0\x9F\x8E\xB5 <&>";
  s->WriteText(utf8);
  EXPECT_EQ(Text(s->ReadText()), utf8);
  const std::string xml = root->SaveToString();
  EXPECT_EQ(xml.find("<?xml"), std::string::npos);  // a new document has no declaration
  EXPECT_EQ(Text(LoadStorageFromString(xml)->ReadText()), utf8);
}

TEST(Persistence, DeclaredEncodingDecidesHowBytesAreRead) {
  // Bytes are read in the encoding that the declaration names, matched in any case, or as UTF-8
  // when there is no declaration; every answer comes back as UTF-8. A declaration that does not
  // parse is ignored instead of failing the load.
  struct Case {
    std::string xml;
    std::string value;  // the attribute as UTF-8
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a v=\"caf\xE9\"/>", "caf\xC3\xA9"},
      {"<?xml version=\"1.0\" encoding=\"UtF-8\"?><a v=\"caf\xC3\xA9\"/>", "caf\xC3\xA9"},
      {"<a v=\"caf\xC3\xA9\"/>", "caf\xC3\xA9"},
      {"<a v=\"bad\xE9\"/>", "bad\xEF\xBF\xBD"},  // malformed UTF-8 becomes U+FFFD
      {"<?broken ?><a v=\"x\"/>", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Ref<IHierStorage> s = LoadStorageFromString(c.xml);
    ASSERT_TRUE(s);
    EXPECT_EQ(Text(s->ReadValue("v", "")), c.value);
  }
  // A UTF-16 string loads the same way, and its values still come back as UTF-8. AnsiToWide and
  // WideToAnsi undo each other for these bytes.
  Ref<IHierStorage> wide = LoadStorageFromWideString(u"<a v=\"\u00e9\u2713\"/>");
  ASSERT_TRUE(wide);
  EXPECT_EQ(Text(wide->ReadValue("v", "")), "\xC3\xA9\xE2\x9C\x93");
  EXPECT_EQ(WideToAnsi(AnsiToWide("\xE9x")), "\xE9x");
  EXPECT_EQ(AnsiToWide("\xE9"), u"\u00e9");
}

TEST(Persistence, TextThatDoesNotParseGivesNil) {
  // Each text here fails to parse and gives null: empty text, an unclosed tag, mismatched tags,
  // plain words and an unterminated attribute.
  for (const char* bad : {"", "<a>", "<a></b>", "not xml at all", "<a b=\"1></a>"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(LoadStorageFromString(bad));
  }
  Ref<IHierStorageRoot> root = CreateStorage("keep");
  // A failed load from text or from a file returns false and leaves the storage on its earlier
  // document, which the name "keep" shows.
  EXPECT_FALSE(root->LoadFromString("<broken"));
  EXPECT_EQ(QueryInterface<IHierStorage>(root)->GetName(), "keep");  // binding unchanged
  EXPECT_FALSE(root->LoadFromFile("/nonexistent/file.xml"));
  EXPECT_EQ(QueryInterface<IHierStorage>(root)->GetName(), "keep");
  EXPECT_FALSE(OpenStorageFile("/nonexistent/file.xml"));
  // CreateStorage needs a root name, and an empty one gives null.
  EXPECT_FALSE(CreateStorage(""));
}

TEST(Persistence, DetachedStorageAnswersDefaults) {
  // A storage made with Create has no document until it loads one, so every read gives its default
  // and AddSection gives null.
  Ref<TXMLStorage> s = Create<TXMLStorage>();
  EXPECT_EQ(s->GetName(), "");
  EXPECT_EQ(Text(s->ReadValue("x", "d")), "d");
  EXPECT_EQ(s->GetSectionCount("x"), 0);
  EXPECT_FALSE(s->GetSection("x", 0));
  EXPECT_FALSE(s->AddSection("x"));
  // SaveToString gives empty text, and SaveToFile reports success without touching the path; a
  // bound document, by contrast, throws for a missing folder.
  EXPECT_EQ(s->SaveToString(), "");
  EXPECT_TRUE(s->SaveToFile("/nonexistent/never-written.xml"));  // nothing to write
}

// Sections are never answered from a list that a removal or an append has made stale.
TEST(Persistence, SectionsFollowRemovalsAndAppends) {
  // The "other" element between the items is not counted, because indexes run over children of the
  // same name only.
  Ref<IHierStorage> s = LoadStorageFromString(
      "<list><item id=\"0\"/><other/><item id=\"1\"/><item id=\"2\"/></list>");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->GetSectionCount("item"), 3);
  Ref<IHierStorage> first = s->GetSection("item", 0);
  // After the first item is removed, index 0 answers with the element whose id is 1.
  s->RemoveSection(first);
  EXPECT_EQ(s->GetSectionCount("item"), 2);
  Ref<IHierStorage> now = s->GetSection("item", 0);
  ASSERT_TRUE(now);
  EXPECT_EQ(Text(now->ReadValue("id", "")), "1");
  now->WriteValue("seen", "yes");  // must reach the document, not a detached element

  // Appending a child of the same document adds another item instead of moving it: the count goes
  // from 2 to 3, and the new last item has id 2.
  s->AppendSection(s->GetSection("item", 1));
  EXPECT_EQ(s->GetSectionCount("item"), 3);
  EXPECT_EQ(Text(s->GetSection("item", 2)->ReadValue("id", "")), "2");
  s->AddSection("item")->WriteValue("id", "3");
  EXPECT_EQ(s->GetSectionCount("item"), 4);

  // Removing a section that is not a child, or nil, changes nothing.
  Ref<IHierStorage> foreign = LoadStorageFromString("<item id=\"9\"/>");
  s->RemoveSection(foreign);
  s->RemoveSection(nullptr);
  EXPECT_FALSE(s->AppendSection(nullptr));
  EXPECT_EQ(s->GetSectionCount("item"), 4);
  EXPECT_TRUE(s->AppendSection(foreign));  // a section of another document is copied in
  EXPECT_EQ(s->GetSectionCount("item"), 5);

  // After reloading, both the "seen" write at index 0 and the copied id 9 at the end appear in the
  // saved text, and "other" is still there.
  Ref<IHierStorage> saved =
      LoadStorageFromString(QueryInterface<IHierStorageRoot>(s)->SaveToString());
  ASSERT_EQ(saved->GetSectionCount("item"), 5);
  EXPECT_EQ(Text(saved->GetSection("item", 0)->ReadValue("seen", "")), "yes");
  EXPECT_EQ(Text(saved->GetSection("item", 4)->ReadValue("id", "")), "9");
  EXPECT_EQ(saved->GetSectionCount("other"), 1);
}

// A minimal persistent object: it reads attribute "v", with "none" as default, writes it back, and
// names its tag "probe".
struct PersistProbe : TAbstractObject, IPersistObject {
  std::string value;
  void LoadFromStorage(IHierStorage* s) override { value = Text(s->ReadValue("v", "none")); }
  void SaveToStorage(IHierStorage* s) override { s->WriteValue("v", value); }
  std::string GetTagName() const override { return "probe"; }
};

TEST(Persistence, ObjectsLoadAndSaveThemselves) {
  Ref<PersistProbe> p = Create<PersistProbe>();
  p->value = "kept";
  // The root is created with the object's own tag, and SaveObject then writes the object into it.
  Ref<IHierStorageRoot> root = CreateStorage(p->GetTagName());
  EXPECT_TRUE(root->SaveObject(p.get()));
  // SaveObject and LoadObject accept null and still return true, and q keeps the value it loaded
  // just before.
  EXPECT_TRUE(root->SaveObject(nullptr));
  Ref<PersistProbe> q = Create<PersistProbe>();
  // Reloading the root from its own saved text means q is filled from the reparsed document.
  ASSERT_TRUE(root->LoadFromString(root->SaveToString()));
  EXPECT_TRUE(root->LoadObject(q.get()));
  EXPECT_TRUE(root->LoadObject(nullptr));
  EXPECT_EQ(q->value, "kept");
}

// Files below a fresh current folder, as the resources folder is at run time.
class PersistenceFiles : public ::testing::Test {
 protected:
  // The old folder is remembered before changing into the temporary root. The data folder is
  // created first, so tests can write under data at once. TearDown restores the old folder, so
  // other tests' relative paths are unaffected.
  void SetUp() override {
    old_ = fs::current_path();
    fs::create_directories(root_ / "data");
    fs::current_path(root_.Path());
  }
  void TearDown() override { fs::current_path(old_); }
  static void Write(const std::string& path, const std::string& content) {
    // Binary mode writes the bytes exactly as given, zero bytes included.
    std::ofstream(path, std::ios::binary) << content;
  }
  test::TempFolder root_{"vc-persist"};
  fs::path old_;
};

TEST_F(PersistenceFiles, OuterStorageLendsMissingValuesAndSections) {
  Write("data/base.xml",
        "<base color=\"red\" size=\"10\"><frame n=\"1\"/><frame n=\"2\"/><caption>hi</caption>"
        "</base>");
  // Attributes missing from w are read from base.xml, while present ones are never read through,
  // so size is 20 and color is red. Sections follow the same rule name by name: frame comes from
  // base.xml, but w's own caption hides the borrowed one.
  Ref<IHierStorage> s = LoadStorageFromString(
      "<w _outstorage=\"file=data/base.xml\" size=\"20\" same=\"x\"><caption>own</caption></w>");
  ASSERT_TRUE(s);
  EXPECT_EQ(Text(s->ReadValue("color", "")), "red");
  EXPECT_EQ(Text(s->ReadValue("size", "")), "20");
  EXPECT_EQ(Text(s->ReadValue("same", "x")), "x");  // present: never read through
  EXPECT_EQ(Text(s->ReadValue("absent", "d")), "d");
  // The read without copies answers the same texts.
  std::string scratch;
  // Even an empty name gets the same answer from both reads.
  for (const char* name : {"color", "size", "same", "absent", ""})
    EXPECT_EQ(s->ReadValueView(name, "d", scratch), Text(s->ReadValue(name, "d"))) << name;
  // So does a loader's list read at once, every answer valid together.
  static constexpr TAttrRead kList[] = {
      {"color", {}}, {"size", "d"}, {"same", {}}, {"absent", "d"}, {"absent", {}}};
  std::string_view values[5];
  std::string scratches[5];
  s->ReadValueViews(kList, 5, values, scratches);
  for (int i = 0; i < 5; ++i) {
    const TAttrRead& read = kList[i];
    EXPECT_EQ(values[i], Text(s->ReadValue(std::string(read.Name), std::string(read.Def))))
        << read.Name;
  }
  EXPECT_EQ(s->GetSectionCount("frame"), 2);
  EXPECT_EQ(Text(s->GetSection("frame", 1)->ReadValue("n", "")), "2");
  EXPECT_EQ(s->ReadSectionText("caption"), "own");

  // A write never goes into the borrowed document.
  Ref<IHierStorage> t = LoadStorageFromString("<w _outstorage=\"file=data/base.xml\"/>");
  EXPECT_EQ(t->ReadSectionText("caption"), "hi");
  // The write gives t a caption of its own, which hides the borrowed one, while base.xml still
  // holds "hi" when it is opened again.
  t->WriteSectionText("caption", "mine");
  EXPECT_EQ(t->ReadSectionText("caption"), "mine");
  EXPECT_NE(QueryInterface<IHierStorageRoot>(t)->SaveToString().find("mine"), std::string::npos);
  EXPECT_EQ(OpenStorageFile("data/base.xml")->ReadSectionText("caption"), "hi");

  // Player data switches the borrowing off.
  Ref<IHierStorage> off =
      LoadStorageFromString("<w _outstorage=\"file=data/base.xml\"/>", /*outerStorage=*/false);
  EXPECT_EQ(Text(off->ReadValue("color", "none")), "none");
  Ref<TXMLStorage> root = Create<TXMLStorage>();
  // The switch is set before loading, and with it off OuterStorage stays null.
  root->SetOuterStorageEnabled(false);
  ASSERT_TRUE(root->LoadFromString("<w _outstorage=\"file=data/base.xml\"/>"));
  EXPECT_FALSE(root->OuterStorage());
}

// A log names each attribute of its documents that no read asked for: every kind of read marks
// what it finds, a borrowed file is watched with its own name, a deferred part is left to the log
// that loads it later, and nothing outside an open log is marked.
TEST_F(PersistenceFiles, AttributeReadLogNamesWhatNothingRead) {
  Write("data/base.xml", "<base color=\"red\" colour=\"blue\"><part name=\"p\" x=\"1\"/></base>");
  // Formats each unread attribute as its file, the element with its name, the path in parentheses
  // and the attribute name, so it can be compared with the expected lines.
  const auto places = [](const TAttributeReadLog& log) {
    std::vector<std::string> out;
    for (const TUnreadAttribute& u : log.Unread())
      out.push_back(u.File + ": " + u.Element + " (" + u.Path + ") " + u.Attribute);
    return out;
  };
  Ref<IHierStorage> late;
  {
    TAttributeReadLog log;
    Ref<IHierStorage> s = LoadStorageFromString(
        "<w name=\"top\" a=\"1\" b=\"2\" c=\"3\" d=\"4\" _outstorage=\"file=data/base.xml\">"
        "<list><item name=\"i1\" v=\"1\" vv=\"2\"/></list><later name=\"l\" z=\"1\"/></w>");
    ASSERT_TRUE(s);
    // Watch names the file under which this document is reported; the borrowed base.xml is
    // reported under its own name.
    log.Watch(s.get(), "data/top.xml");
    s->ReadValue("a", "");
    std::string scratch;
    s->ReadValueView("b", "", scratch);
    // Reading color through the list is answered by base.xml and marks it there, which leaves only
    // colour unread in base.
    static constexpr TAttrRead kList[] = {{"c", {}}, {"color", {}}};
    std::string_view values[2];
    std::string scratches[2];
    s->ReadValueViews(kList, 2, values, scratches);
    EXPECT_EQ(values[1], "red");
    s->GetSection("list", 0)->GetSection("item", 0)->ReadValue("v", "");
    late = s->GetSection("later", 0);
    // Defer leaves the later element to a log that watches it afterwards, so this log does not
    // list it. The name attributes are listed as unread, because using them to label an element in
    // the report does not count as a read.
    TAttributeReadLog::Defer(late.get());
    // The borrowed file was opened, and so watched, first.
    EXPECT_EQ(places(log), (std::vector<std::string>{
                               "data/base.xml: base (base) colour",
                               "data/base.xml: part \"p\" (base/p) name",
                               "data/base.xml: part \"p\" (base/p) x",
                               "data/top.xml: w \"top\" (top) name",
                               "data/top.xml: w \"top\" (top) d",
                               "data/top.xml: item \"i1\" (top/list/i1) name",
                               "data/top.xml: item \"i1\" (top/list/i1) vv",
                           }));
  }
  // Read with no log open: nothing is marked, and the part's own log names it by its place.
  late->ReadValue("z", "");
  {
    TAttributeReadLog log;
    log.WatchSection(late.get(), "data/top.xml");
    EXPECT_EQ(places(log), (std::vector<std::string>{"data/top.xml: later \"l\" (top/l) name",
                                                     "data/top.xml: later \"l\" (top/l) z"}));
    // Reading both z and name under this log leaves nothing unread.
    late->ReadValue("z", "");
    late->ReadValue("name", "");
    EXPECT_TRUE(log.Unread().empty());
  }
  // With both logs gone, no log is current.
  EXPECT_EQ(TAttributeReadLog::Current(), nullptr);

  // Marks move with the attributes when one is removed.
  TAttributeReadLog log;
  // Reading c before a is removed, and b after, shows that a mark follows its attribute when
  // earlier ones shift down. Only a is left unmarked, and once it is removed nothing is unread.
  Ref<IHierStorage> s = LoadStorageFromString("<w a=\"1\" b=\"2\" c=\"3\"/>");
  log.Watch(s.get(), "w.xml");
  s->ReadValue("c", "");
  s->GetNode()->RemoveAttr("a");
  s->ReadValue("b", "");
  EXPECT_TRUE(log.Unread().empty());
  // Player data is not watched.
  Ref<IHierStorage> off =
      LoadStorageFromString("<w _outstorage=\"file=data/base.xml\"/>", /*outerStorage=*/false);
  EXPECT_EQ(log.Unread().size(), 0u);
}

// A read mark stays on its attribute when an earlier one is removed, including one that moves in
// from past the marks; an element with attributes past the marks is told once, by its first.
TEST(Persistence, ReadMarksStayOnTheirAttributes) {
  struct Case {
    int Count, Unread, Removed;  // no removal when Removed is -1
    std::vector<std::string> Told;
  };
  // Marks cover the first 32 attributes, and attributes from index 32 on are told once, by the
  // first of them, with PastMarks set. In {34, 20, 3}, removing a3 leaves 33 attributes, so a33
  // sits at index 32 and is told as "a33 and later". In {40, 35, 0}, removing a0 puts a33 at index
  // 32 in the same way, and a35 is not told on its own even though it is unread.
  const Case cases[] = {
      {4, 2, 1, {"a2"}},
      {4, 2, 3, {"a2"}},
      {4, 0, 2, {"a0"}},
      {33, 5, -1, {"a5", "a32 and later"}},
      {33, 31, 0, {"a31"}},
      {34, 20, 3, {"a20", "a33 and later"}},
      {40, 35, 0, {"a33 and later"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Count << " attributes, " << c.Unread << " unread, "
                                      << c.Removed << " removed");
    std::string xml = "<w";
    // Every attribute gets an empty value, since only the names matter here.
    for (int i = 0; i < c.Count; ++i) xml += " a" + std::to_string(i) + "=\"" + "\"";
    Ref<IHierStorage> s = LoadStorageFromString(xml + "/>");
    ASSERT_TRUE(s);
    TAttributeReadLog log;
    log.Watch(s.get(), "w.xml");
    for (int i = 0; i < c.Count; ++i)
      if (i != c.Unread) s->ReadValue("a" + std::to_string(i), "");
    if (c.Removed >= 0) s->GetNode()->RemoveAttr("a" + std::to_string(c.Removed));
    std::vector<std::string> told;
    for (const TUnreadAttribute& u : log.Unread())
      told.push_back(u.Attribute + (u.PastMarks ? " and later" : ""));
    EXPECT_EQ(told, c.Told);
  }

  // Told in the report as one line for the element.
  std::vector<std::string> lines;
  // The report callback receives the place and the message, which are joined here into one line.
  SetPropertyWriteReport([&](const std::string& place, const std::string& message) {
    lines.push_back(place + ": " + message);
  });
  std::string xml = "<w name=\"wide\"";
  for (int i = 1; i < 40; ++i) xml += " a" + std::to_string(i) + "=\"\"";
  Ref<IHierStorage> s = LoadStorageFromString(xml + "/>");
  {
    TAttributeReadLog log;
    log.Watch(s.get(), "w.xml");
    // All 40 attributes are read, yet a32 is still told, because reads past the first 32 cannot be
    // marked.
    for (int i = 0; i < 40; ++i) s->ReadValue(i == 0 ? "name" : "a" + std::to_string(i), "");
    log.Report();
  }
  SetPropertyWriteReport(nullptr);
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "attribute \"a32\" of w \"wide\" (wide) in w.xml: only the first 32 "
                "attributes of an element are checked; neither this one nor any after it is"}));
}

TEST_F(PersistenceFiles, OuterStorageMissingOutsideOrCyclicIsNotFollowed) {
  fs::create_directories("data/sub");
  Write("outside.xml", "<o color=\"leak\"/>");
  Write("data/self.xml", "<s _outstorage=\"file=data/self.xml\" own=\"1\"/>");
  Write("data/a.xml", "<a _outstorage=\"file=data/b.xml\" from=\"a\"/>");
  Write("data/b.xml", "<b _outstorage=\"file=./DATA/a.xml\" from=\"b\" onlyb=\"yes\"/>");
  Write("data/sub/c.xml", "<c color=\"blue\"/>");

  // A reference is followed only to an existing file inside the current folder. A missing file, a
  // path that climbs out with "..", an absolute path even into the root, an empty name, and a key
  // other than file all leave color at its default. The attribute is parsed like a parameter
  // string, so a leading separator and an extra entry still follow the file.
  struct Case {
    std::string attr;
    bool followed;
  } cases[] = {
      {"file=data/missing.xml", false},
      {"file=data/sub/../../outside.xml", false},
      {"file=" + (root_ / "outside.xml").string(), false},
      {"file=", false},
      {"other=data/sub/c.xml", false},
      {"file=data/sub/c.xml", true},
      {"\\file=data/sub/c.xml\\more=1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    Ref<IHierStorage> s = LoadStorageFromString("<w _outstorage=\"" + c.attr + "\"/>");
    ASSERT_TRUE(s);
    EXPECT_EQ(Text(s->ReadValue("color", "none")), c.followed ? "blue" : "none");
  }

  // A file that names itself is not followed, and its OuterStorage stays null.
  Ref<IHierStorage> self = OpenStorageFile("data/self.xml");
  ASSERT_TRUE(self);
  EXPECT_EQ(Text(self->ReadValue("own", "")), "1");
  EXPECT_FALSE(dynamic_cast<TXMLStorage*>(self.get())->OuterStorage());

  // a -> b -> a: b is followed once, the way back to a is not.
  Ref<IHierStorage> a = OpenStorageFile("data/a.xml");
  ASSERT_TRUE(a);
  EXPECT_EQ(Text(a->ReadValue("onlyb", "")), "yes");
  // A name found in neither file ends with its default instead of going round the cycle.
  EXPECT_EQ(Text(a->ReadValue("nowhere", "d")), "d");
  // Borrowing the same chain from a string reaches b through a, and a's own "from" answers before
  // b's.
  Ref<IHierStorage> viaString = LoadStorageFromString("<x _outstorage=\"file=data/a.xml\"/>");
  EXPECT_EQ(Text(viaString->ReadValue("onlyb", "")), "yes");
  EXPECT_EQ(Text(viaString->ReadValue("from", "")), "a");
}

TEST_F(PersistenceFiles, FilesLoadAndSave) {
  // The file holds 18 bytes: the 10-byte element, one zero byte and 7 bytes of garbage. The text
  // after the zero byte is ignored, and a backslash in the path is accepted as a separator.
  Write("data/zero.xml", std::string("<z v=\"1\"/>\0garbage", 18));
  Ref<IHierStorage> zero = OpenStorageFile("data\\zero.xml");
  ASSERT_TRUE(zero);
  EXPECT_EQ(Text(zero->ReadValue("v", "")), "1");

  Ref<IHierStorageRoot> root = CreateStorage("saved");
  QueryInterface<IHierStorage>(root)->WriteValue("k", "v");
  EXPECT_TRUE(root->SaveToFile("data/saved.xml"));
  Ref<TXMLStorage> again = Create<TXMLStorage>();
  ASSERT_TRUE(again->LoadFromFile("data/saved.xml"));
  EXPECT_EQ(Text(again->ReadValue("k", "")), "v");
  // Saving into a missing folder throws EFoundationError, whereas failed loads return false.
  EXPECT_THROW(root->SaveToFile("no/such/folder/x.xml"), EFoundationError);

  // The engine puts its packed-file search here; any reader works the same.
  SetStorageFileReader([](const std::string& name) -> std::optional<std::string> {
    if (name == "virtual.xml") return std::string("<v ok=\"yes\"/>");
    return std::nullopt;
  });
  Ref<IHierStorage> v = OpenStorageFile("virtual.xml");
  // The reader is removed right after the open, so the same name fails afterwards.
  SetStorageFileReader(nullptr);
  ASSERT_TRUE(v);
  EXPECT_EQ(Text(v->ReadValue("ok", "")), "yes");
  EXPECT_FALSE(OpenStorageFile("virtual.xml"));
}

// The binary form holds zero bytes; every load recognises it before treating input as text.
TEST_F(PersistenceFiles, BinaryDocumentsLoadThroughEveryLoad) {
  // GetBinaryXML(0) produces the binary form, which is checked for a zero byte before it is
  // written to a file.
  const std::string binary =
      LoadXmlDocumentFromXML("<doc v=\"b\"><item n=\"1\"/><item n=\"2\"/></doc>")->GetBinaryXML(0);
  ASSERT_TRUE(IsBinaryXml(binary));
  ASSERT_NE(binary.find('\0'), std::string::npos);
  Write("data/doc.bin", binary);

  auto check = [](const Ref<IHierStorage>& s) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetName(), "doc");
    EXPECT_EQ(Text(s->ReadValue("v", "")), "b");
    EXPECT_EQ(s->GetSectionCount("item"), 2);
  };
  // Loading from text, opening the file, LoadFromFile, LoadFromString, LoadXmlFile,
  // LoadXmlTextDocument and a borrowed reference all accept the same binary bytes.
  check(LoadStorageFromString(binary));
  check(OpenStorageFile("data/doc.bin"));
  Ref<TXMLStorage> root = Create<TXMLStorage>();
  ASSERT_TRUE(root->LoadFromFile("data/doc.bin"));
  check(root);
  ASSERT_TRUE(root->LoadFromString(binary));
  check(root);
  EXPECT_EQ(LoadXmlFile("data/doc.bin")->GetDocumentElement()->GetNodeName(), "doc");
  EXPECT_EQ(LoadXmlTextDocument(binary)->GetDocumentElement()->GetNodeName(), "doc");
  check(LoadStorageFromString("<doc _outstorage=\"file=data/doc.bin\"/>"));  // borrowed
}

}  // namespace
}  // namespace vc
