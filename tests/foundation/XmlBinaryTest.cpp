// The binary form: integer and value encodings, round trips through text, and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "foundation/SimpleXML.h"

namespace vc {
namespace {

// Turns each int into one char, keeping its low 8 bits, so raw bytes can be written.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

// Hand-made binary input.
struct TBin {
  // Starts with the signature and four zero bytes. A document written with option 1 has 0, 0, 0, 1
  // in those four bytes instead.
  std::string data = std::string(kBinaryXmlSignature) + Bytes({0, 0, 0, 0});

  TBin& Raw(const std::string& s) {
    data += s;
    return *this;
  }
  // Mirrors the stored integer form: 0..127 as one byte, 128..32511 as two bytes with 0x80 added
  // to the high byte, and everything else as 0xFF followed by four bytes, high byte first. For 200
  // that gives 0x80 0xC8. 32512 is 0x7F00, whose short form would begin with 0xFF, the five-byte
  // marker, so it takes the long form.
  TBin& Int(int32_t v) {
    if (v >= 0 && v <= 127)
      data += char(v);
    else if (v >= 128 && v <= 32511)
      data += Bytes({0x80 + (v >> 8), v & 0xFF});
    else
      data +=
          Bytes({0xFF, int(uint32_t(v) >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF});
    return *this;
  }
  // A string is its length as a stored integer, followed by its bytes.
  TBin& Str(const std::string& s) {
    Int(int32_t(s.size()));
    data += s;
    return *this;
  }
  // A name table of the given names with one bucket holding every id.
  TBin& Names(std::initializer_list<std::string> names) {
    // The layout is the name count and the names, then a bucket count of 1, one used bucket, that
    // bucket's index 0 and its id count, then each id as four bytes, high byte first. Only the
    // last byte is set, so this works for up to 256 names.
    Int(int32_t(names.size()));
    for (const auto& n : names) Str(n);
    Int(1).Int(1).Int(0).Int(int32_t(names.size()));
    for (int32_t i = 0; i < int32_t(names.size()); ++i) Raw(Bytes({0, 0, 0, i}));
    return *this;
  }
};

// Compares two trees node by node. Attributes are matched by name through each document's own name
// table, because their ids need not agree. The path built along the way names the failing node,
// and an ASSERT failure ends only the current call.
void ExpectSameTree(const TXmlNode& a, const TXmlNode& b, const std::string& path = "/") {
  ASSERT_EQ(a.GetNodeType(), b.GetNodeType()) << path;
  ASSERT_EQ(a.GetNodeName(), b.GetNodeName()) << path;
  ASSERT_EQ(a.Attrs().size(), b.Attrs().size()) << path;
  for (size_t i = 0; i < a.Attrs().size(); ++i) {
    const TXmlAttrData& x = a.Attrs()[i];
    const TXmlAttrData& y = b.Attrs()[i];
    EXPECT_EQ(a.NameTable()->GetName(x.NameID), b.NameTable()->GetName(y.NameID)) << path;
    EXPECT_EQ(x.VarType(), y.VarType()) << path;
    EXPECT_TRUE(x.GetValue() == y.GetValue()) << path;
  }
  switch (a.GetNodeType()) {
    case xnt_Element:
      // Inline values are compared only for childless elements, since an element with children
      // writes an empty value, as ElementWithChildrenWritesAnEmptyValue shows.
      if (!a.HasChildren()) {
        const Variant& x = static_cast<const TXmlElement&>(a).InlineValue();
        const Variant& y = static_cast<const TXmlElement&>(b).InlineValue();
        EXPECT_EQ(x.VarType(), y.VarType()) << path;
        EXPECT_TRUE(x == y) << path;
      }
      break;
    case xnt_Text: {
      const Variant& x = static_cast<const TXmlText&>(a).Value();
      const Variant& y = static_cast<const TXmlText&>(b).Value();
      EXPECT_EQ(x.VarType(), y.VarType()) << path;
      EXPECT_TRUE(x == y) << path;
      break;
    }
    case xnt_CDATASection:
    case xnt_Comment:
      EXPECT_EQ(static_cast<const TXmlCharacterData&>(a).Data(),
                static_cast<const TXmlCharacterData&>(b).Data())
          << path;
      break;
    case xnt_ProcessingInstruction:
      EXPECT_EQ(a.GetText(), b.GetText()) << path;
      break;
  }
  size_t count = a.HasChildren() ? a.ChildsIfAny()->Count() : 0;
  ASSERT_EQ(count, b.HasChildren() ? b.ChildsIfAny()->Count() : 0) << path;
  for (size_t i = 0; i < count; ++i)
    ExpectSameTree(*a.ChildsIfAny()->Item(i), *b.ChildsIfAny()->Item(i),
                   path + a.GetNodeName() + "/" + std::to_string(i) + "/");
}

// Reaches the concrete document behind the interface, for the tree-level accessors that
// ExpectSameTree uses.
const TXmlDocument& Doc(const Ref<IXmlDocument>& doc) {
  return *static_cast<const TXmlDocument*>(doc->GetObject());
}

// Runs f, which must raise EXmlError of that kind; answers the offset it carries.
template <class F>
int64_t ExpectXmlError(TXmlErrorKind kind, F&& f) {
  // Any other exception type passes through. When nothing is thrown, the test fails and -1 is
  // answered.
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const EXmlError& e) {
    EXPECT_EQ(int(e.Kind), int(kind)) << e.what();
    return e.Offset;
  }
  return -1;
}

TEST(XmlBinary, IntegersUseOneTwoOrFiveBytes) {
  // A byte array's length is a stored integer; the form ends with the length, the bytes and
  // the element's child count 0.
  struct Case {
    int32_t value;
    std::string encoded;
  } cases[] = {{0, Bytes({0x00})},
               {5, Bytes({0x05})},
               {127, Bytes({0x7F})},
               {128, Bytes({0x80, 0x80})},
               {200, Bytes({0x80, 0xC8})},
               {32511, Bytes({0xFE, 0xFF})},
               {32512, Bytes({0xFF, 0x00, 0x00, 0x7F, 0x00})},
               {70000, Bytes({0xFF, 0x00, 0x01, 0x11, 0x70})}};
  for (const Case& c : cases) {
    // Each byte array is filled with 0x5A, which is Z, so the expected tail is easy to build.
    Ref<IXmlDocument> doc = CreateXmlDocument("a", "1.0", "UTF-8", CreateNameTable(16).get());
    doc->GetDocumentElement()->SetVarAttr(
        "v", Variant::Bytes(std::vector<uint8_t>(size_t(c.value), 0x5A)));
    std::string bin = doc->GetBinaryXML(0);
    std::string tail = c.encoded + std::string(size_t(c.value), 'Z') + Bytes({0});
    ASSERT_GE(bin.size(), tail.size());
    EXPECT_EQ(bin.substr(bin.size() - tail.size()), tail) << c.value;
    Ref<IXmlDocument> back = LoadXmlDocumentFromBinaryXML(bin);
    EXPECT_EQ(back->GetDocumentElement()->GetVarAttr("v").AsBytes().size(), size_t(c.value));
  }
  // The reader takes the long form of a small value, and a negative count is damage.
  Ref<IXmlDocument> doc = CreateXmlDocument();
  // A child count of 0 in the five-byte form loads an empty document, while -1 in that form is
  // refused.
  doc->LoadBinaryXML(TBin().Names({}).Int(0).Raw(Bytes({0xFF, 0, 0, 0, 0})).data);
  EXPECT_FALSE(doc->GetDocumentElement());
  ExpectXmlError(TXmlErrorKind::SSimpleXmlError23,
                 [&] { doc->LoadBinaryXML(TBin().Names({}).Int(0).Int(-1).data); });
}

TEST(XmlBinary, ValuesKeepTheirTypes) {
  // Numbers are stored high byte first, and true is stored as 0xFFFF. A 16-bit string stores each
  // unit high byte first. A byte array's code is 0xA0, followed by the byte code 0x11.
  struct Case {
    const char* what;
    Variant value;
    std::string encoded;  // type code and payload
  } cases[] = {
      {"empty", Variant(), Bytes({0x00})},
      {"null", Variant::Null(), Bytes({0x01})},
      {"smallint", Variant::OfInteger(-2, varSmallint), Bytes({0x02, 0xFF, 0xFE})},
      {"integer", Variant(0x01020304), Bytes({0x03, 1, 2, 3, 4})},
      {"negative integer", Variant(-1), Bytes({0x03, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"single", Variant::Single(1.5f), Bytes({0x04, 0x3F, 0xC0, 0, 0})},
      {"double", Variant(1.5), Bytes({0x05, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0})},
      {"currency", Variant::Currency(15000), Bytes({0x06, 0, 0, 0, 0, 0, 0, 0x3A, 0x98})},
      {"date", Variant::DateTime(2.25), Bytes({0x07, 0x40, 0x02, 0, 0, 0, 0, 0, 0})},
      {"true", Variant(true), Bytes({0x0B, 0xFF, 0xFF})},
      {"false", Variant(false), Bytes({0x0B, 0, 0})},
      {"byte", Variant::OfInteger(200, varByte), Bytes({0x11, 0xC8})},
      {"16-bit string", Variant(u"h\u00E9"), Bytes({0x08, 0x02, 0, 'h', 0, 0xE9})},
      {"8-bit string", Variant("h\xC3\xA9"), Bytes({0x81, 0x00, 0x03, 'h', 0xC3, 0xA9})},
      {"bytes", Variant::Bytes({1, 2}), Bytes({0xA0, 0x11, 0x02, 1, 2})},
  };
  // Both option values must give the same value bytes, even for 16-bit strings.
  for (uint32_t options : {0u, 1u}) {
    for (const Case& c : cases) {
      Ref<IXmlDocument> doc = CreateXmlDocument("a", "1.0", "UTF-8", CreateNameTable(16).get());
      Ref<IXmlElement> a = doc->GetDocumentElement();
      a->SetVarAttr("v", c.value);
      a->AppendElement("b")->SetTypedValue(c.value);
      std::string bin = doc->GetBinaryXML(options);
      // ... v's id, the value, b's child count 0, then the element b: type, id, value, no
      // attributes, no children.
      std::string tail = c.encoded + Bytes({0x01, 0x01, 0x07}) + c.encoded + Bytes({0, 0});
      ASSERT_GE(bin.size(), tail.size());
      EXPECT_EQ(bin.substr(bin.size() - tail.size()), tail) << c.what;
      Ref<IXmlDocument> back = LoadXmlDocumentFromBinaryXML(bin);
      ExpectSameTree(Doc(doc), Doc(back));
      // The loaded attribute keeps the type it was written with, not just an equal value.
      EXPECT_EQ(back->GetDocumentElement()->GetAttrType("v"), c.value.VarType()) << c.what;
    }
  }
}

TEST(XmlBinary, ValuesOutsideTheTableAreNotWritten) {
  // Shortint, int64 and interface values have no code in the binary form, so writing any of them
  // raises error 25.
  for (Variant v : {Variant::OfInteger(1, varShortInt), Variant(int64_t(1) << 40),
                    Variant(Ref<IUnknown>(CreateNameTable(1).get()))}) {
    Ref<IXmlDocument> doc = CreateXmlDocument("a");
    doc->GetDocumentElement()->SetVarAttr("v", v);
    ExpectXmlError(TXmlErrorKind::SSimpleXmlError25, [&] { doc->GetBinaryXML(0); });
  }
}

TEST(XmlBinary, ElementWithChildrenWritesAnEmptyValue) {
  Ref<IXmlDocument> doc = CreateXmlDocument("", "1.0", "UTF-8", CreateNameTable(16).get());
  Ref<IXmlElement> a = doc->AppendElement("a");
  a->SetText("x");
  a->AppendElement("b");
  // a: type 1, id 5, empty value, no attributes, two children: the text "x" and b.
  std::string a_bytes = Bytes({1, 5, 0, 0, 2, 3, 0x81, 0x00, 1, 'x', 1, 6, 0, 0, 0});
  std::string bin = doc->GetBinaryXML(0);
  EXPECT_EQ(bin.substr(bin.size() - a_bytes.size()), a_bytes);
}

// Covers a comment before the root, escaped attribute characters, a character reference, multibyte
// UTF-8 and CDATA split around "]]>". It also covers a processing instruction, an empty element
// written with an end tag, and text after a child.
const char* const kRichText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- top --><game name=\"Vellichord\" "
    "ver=\"1\"><screen id=\"GS_Main\" caption=\"A &amp; B &lt;&gt; &quot;q&quot; 'a'\">"
    "<widget name=\"b1\"/>text \xC3\xA9 \xF0\x9F\x8E\xB2 &#65;<![CDATA[raw <b>]]]]><![CDATA[>]]>"
    "<?style href=\"x\"?><empty></empty></screen>tail</game>";

TEST(XmlBinary, TextThroughBinaryGivesTheSameText) {
  for (uint32_t options : {0u, 1u}) {
    Ref<IXmlDocument> doc = LoadXmlDocumentFromXML(kRichText);
    // An attribute on the document node itself, stored in the count that follows the name table.
    doc->SetVarAttr("docattr", Variant(7));
    std::string bin = doc->GetBinaryXML(options);
    Ref<IXmlDocument> back = LoadXmlDocumentFromBinaryXML(bin);
    EXPECT_EQ(back->GetXML(), doc->GetXML()) << options;
    ExpectSameTree(Doc(doc), Doc(back));
    // Written again, the form is the same bytes.
    EXPECT_EQ(back->GetBinaryXML(options),
              LoadXmlDocumentFromBinaryXML(bin)->GetBinaryXML(options));
  }
}

TEST(XmlBinary, SixteenBitStringsReadBack) {
  Ref<IXmlDocument> doc = CreateXmlDocument("", "1.0", "UTF-8", CreateNameTable(16).get());
  doc->AppendElement("ra")->AppendComment("\xC3\xA9\xF0\x9F\x8E\xB2");
  std::string bin = doc->GetBinaryXML(1);
  EXPECT_EQ(bin.substr(14, 4), Bytes({0, 0, 0, 1}));
  EXPECT_NE(bin.find(Bytes({0x02, 0, 'r', 0, 'a'})), std::string::npos);  // the name
  // The comment text has a length of 3 units: é as 0x00 0xE9, then the emoji as its surrogate
  // pair, each unit high byte first.
  EXPECT_NE(bin.find(Bytes({0x03, 0, 0xE9, 0xD8, 0x3C, 0xDF, 0xB2})), std::string::npos);
  Ref<IXmlDocument> back = LoadXmlDocumentFromBinaryXML(bin);
  EXPECT_EQ(back->GetXML(), "<ra><!--\xC3\xA9\xF0\x9F\x8E\xB2--></ra>");
}

TEST(XmlBinary, SignatureChoosesTheForm) {
  Ref<IXmlDocument> doc = CreateXmlDocument();
  std::string bin = LoadXmlDocumentFromXML("<a b=\"1\"/>")->GetBinaryXML(0);
  // LoadXML and Load both look at the signature and read the binary form when they find it.
  doc->LoadXML(bin);
  EXPECT_EQ(doc->GetXML(), "<a b=\"1\"/>");
  std::istringstream stream(bin);
  doc->Load(stream);
  EXPECT_EQ(doc->GetXML(), "<a b=\"1\"/>");
  // The bare signature: LoadXML reads it as the binary form, Load of 14 bytes as text.
  ExpectXmlError(TXmlErrorKind::SSimpleXmlError23,
                 [&] { doc->LoadXML(std::string(kBinaryXmlSignature)); });
  std::istringstream bare{std::string(kBinaryXmlSignature)};
  ExpectXmlError(TXmlErrorKind::SSimpleXmlError11, [&] { doc->Load(bare); });
}

TEST(XmlBinary, DamagedInputIsAnError) {
  // A valid start with three names, no document attributes and one child, so each case only adds
  // the bytes of that child.
  std::string good = TBin().Names({"#text", "a", "v"}).Int(0).Int(1).data;
  // Bad node types raise error 4 and bad value types raise error 24; 13 and 16 are not among the
  // codes listed in ValuesKeepTheirTypes. Each remaining case breaks a count, an id or a length,
  // and all of them raise error 23. They cover ids that are negative or past the names, and
  // lengths or counts larger than the input. They also cover a bucket table with no buckets, an
  // index past the count or below the one before it, more used buckets than buckets, and an
  // attribute whose name is empty.
  struct Case {
    const char* what;
    std::string data;
    TXmlErrorKind kind;
  } cases[] = {
      {"bad signature", "< binary-xml ]" + Bytes({0, 0, 0, 0, 0, 1, 0, 0, 0}),
       TXmlErrorKind::SSimpleXmlError23},
      {"node type 9", good + Bytes({9}), TXmlErrorKind::SSimpleXmlError4},
      {"node type 0", good + Bytes({0}), TXmlErrorKind::SSimpleXmlError4},
      {"value type 16", good + Bytes({3, 16, 5}), TXmlErrorKind::SSimpleXmlError24},
      {"value type 13", good + Bytes({3, 13}), TXmlErrorKind::SSimpleXmlError24},
      {"name id past the table", good + Bytes({1, 3, 0, 0, 0}), TXmlErrorKind::SSimpleXmlError23},
      {"negative name id", good + Bytes({1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}),
       TXmlErrorKind::SSimpleXmlError23},
      {"huge child count", TBin().Names({}).Int(0).Int(0x7FFFFFFF).data,
       TXmlErrorKind::SSimpleXmlError23},
      {"huge string", TBin().Int(1).Int(0x7FFFFFFF).data, TXmlErrorKind::SSimpleXmlError23},
      {"huge byte array", good + Bytes({3, 0xA0, 0x11, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}),
       TXmlErrorKind::SSimpleXmlError23},
      {"bucket count 0", TBin().Int(0).Int(0).Int(0).Int(0).Int(0).data,
       TXmlErrorKind::SSimpleXmlError23},
      {"bucket index past the count", TBin().Int(0).Int(2).Int(1).Int(2).Int(0).Int(0).Int(0).data,
       TXmlErrorKind::SSimpleXmlError23},
      {"buckets out of order",
       TBin().Int(0).Int(4).Int(2).Int(2).Int(0).Int(1).Int(0).Int(0).Int(0).data,
       TXmlErrorKind::SSimpleXmlError23},
      {"bucket id past the names",
       TBin().Int(0).Int(1).Int(1).Int(0).Int(1).Raw(Bytes({0, 0, 0, 0})).data,
       TXmlErrorKind::SSimpleXmlError23},
      {"more used buckets than buckets",
       TBin().Int(0).Int(1).Int(2).Int(0).Int(0).Int(1).Int(0).data,
       TXmlErrorKind::SSimpleXmlError23},
      {"attribute on an empty name", TBin().Names({""}).Int(1).Int(0).Int(0).Int(0).data,
       TXmlErrorKind::SSimpleXmlError23},
  };
  for (const Case& c : cases) {
    Ref<IXmlDocument> doc = CreateXmlDocument();
    ExpectXmlError(c.kind, [&] { doc->LoadBinaryXML(c.data); });
  }
  // Every cut of a whole document is an error of the library, at the point where input ended.
  std::string whole = LoadXmlDocumentFromXML(kRichText)->GetBinaryXML(1);
  // Every proper prefix must fail as damage and never load, and the reported offset stays within
  // the bytes given.
  for (size_t n = 0; n < whole.size(); ++n) {
    Ref<IXmlDocument> doc = CreateXmlDocument();
    int64_t offset = ExpectXmlError(TXmlErrorKind::SSimpleXmlError23, [&] {
      doc->LoadBinaryXML(std::string_view(whole).substr(0, n));
    });
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset, int64_t(n));
  }
}

TEST(XmlBinary, FailedLoadKeepsWhatWasRead) {
  // Two childless elements, a and b, then a third node of type 9, which is refused at its own
  // byte, the last one.
  std::string data = TBin().Names({"a", "b"}).Int(0).Int(3).Raw(Bytes({1, 0, 0, 0, 0})).data;
  data += Bytes({1, 1, 0, 0, 0, 9});
  Ref<IXmlDocument> doc = LoadXmlDocumentFromXML("<old/>");
  EXPECT_EQ(ExpectXmlError(TXmlErrorKind::SSimpleXmlError4, [&] { doc->LoadBinaryXML(data); }),
            int64_t(data.size()) - 1);
  // The nodes read before the failure replace the old content; the load is not undone.
  EXPECT_EQ(doc->GetXML(), "<a/><b/>");
}

TEST(XmlBinary, NestingIsLimited) {
  // Builds depth nested e elements. Each level is a child count of 1 and an element with id 0, an
  // empty value and no attributes, and the innermost element ends with a child count of 0.
  auto nested = [](int depth) {
    TBin bin;
    bin.Names({"e"}).Int(0);
    for (int i = 0; i < depth; ++i) bin.Int(1).Raw(Bytes({1, 0, 0, 0}));
    bin.Int(0);
    return bin.data;
  };
  Ref<IXmlDocument> doc = CreateXmlDocument();
  // Exactly kXmlMaxDepth levels load; one more raises error 9.
  doc->LoadBinaryXML(nested(kXmlMaxDepth));
  std::string bin = doc->GetBinaryXML(0);
  ExpectXmlError(TXmlErrorKind::SSimpleXmlError9,
                 [&] { doc->LoadBinaryXML(nested(kXmlMaxDepth + 1)); });
  // The writer refuses what the reader would refuse.
  doc->LoadBinaryXML(bin);
  Ref<IXmlNode> deepest = doc;
  while (deepest->GetChildNodes()->GetCount() > 0) deepest = deepest->GetChildNodes()->GetItem(0);
  deepest->AppendElement("e");
  ExpectXmlError(TXmlErrorKind::SSimpleXmlError9, [&] { doc->GetBinaryXML(0); });
}

TEST(XmlBinary, NamesResolveWhateverTheStoredLayout) {
  // Names in another order, a repeated name and every id in the wrong bucket: the loaded
  // document still finds its names and interns nothing twice.
  std::string data = TBin()
                         .Int(3)
                         .Str("item")
                         .Str("id")
                         .Str("item")
                         .Int(7)
                         .Int(1)
                         .Int(6)
                         .Int(3)
                         .Raw(Bytes({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2}))
                         .Int(0)
                         .Int(2)
                         .Raw(Bytes({1, 0, 0, 1, 1, 0x81, 0, 1, '1', 0}))
                         .Raw(Bytes({1, 2, 0, 1, 1, 0x81, 0, 1, '2', 0}))
                         .data;
  // The stored table has three names, item, id and item again, and 7 buckets with only bucket 6
  // used, holding ids 0, 1 and 2. The two elements use ids 0 and 2, yet both come out as item.
  Ref<IXmlDocument> doc = LoadXmlDocumentFromBinaryXML(data);
  EXPECT_EQ(doc->GetXML(), "<item id=\"1\"/><item id=\"2\"/>");
  EXPECT_EQ(doc->SelectNodes("item")->GetCount(), 2);
  // "#text" is not among the stored names, yet it answers id 0, so stored ids are mapped onto the
  // document's own table rather than kept.
  EXPECT_EQ(doc->GetNameTable()->FindID("#text"), 0);
  size_t names = Doc(doc).NameTable()->Names().size();
  doc->AppendElement("item");
  // Appending another item adds no name, so item was interned only once.
  EXPECT_EQ(Doc(doc).NameTable()->Names().size(), names);
}

TEST(XmlBinary, RepeatedAttributeKeepsItsPlace) {
  // Element a has three integer attributes, x=1, y=2 and x=3. The second x replaces the value of
  // the first but stays in the first one's place.
  std::string data =
      TBin()
          .Names({"a", "x", "y"})
          .Int(0)
          .Int(1)
          .Raw(Bytes({1, 0, 0, 3, 1, 3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 2, 1, 3, 0, 0, 0, 3, 0}))
          .data;
  EXPECT_EQ(LoadXmlDocumentFromBinaryXML(data)->GetXML(), "<a x=\"3\" y=\"2\"/>");
}

TEST(XmlBinary, ValueAndChildrenBothKept) {
  // An element stored with a value and children keeps the value as its first text.
  std::string data = TBin()
                         .Names({"a", "b"})
                         .Int(0)
                         .Int(1)
                         .Raw(Bytes({1, 0, 0x81, 0, 1, 't', 0, 1, 1, 1, 0, 0, 0}))
                         .data;
  // The stored element a has the 8-bit string t as its value and the element b as a child.
  Ref<IXmlDocument> doc = LoadXmlDocumentFromBinaryXML(data);
  EXPECT_EQ(doc->GetXML(), "<a>t<b/></a>");
}

TEST(XmlBinary, DatesOutsideTheCalendarStillWriteAsText) {
  // Found by fuzzing: such a date once overflowed an integer conversion in the text writer.
  for (std::string bits : {Bytes({0x7E, 0x37, 0xE4, 0x3C, 0x88, 0x00, 0x75, 0x9C}),  // 1e300
                           Bytes({0xC9, 0x1A, 0xF8, 0xD5, 0x84, 0xC7, 0xC8, 0xA3}),
                           Bytes({0x7F, 0xF8, 0, 0, 0, 0, 0, 0})}) {  // NaN
    // Element a with one attribute d of type 7, a date, whose eight bytes follow, then a child
    // count of 0.
    std::string data = TBin().Names({"a", "d"}).Int(0).Int(1).Raw(Bytes({1, 0, 0, 1, 1, 7})).data;
    data += bits + Bytes({0});
    Ref<IXmlDocument> doc = LoadXmlDocumentFromBinaryXML(data);
    EXPECT_EQ(doc->GetDocumentElement()->GetAttrType("d"), varDate);
    std::string text = doc->GetXML();
    // Whatever text the writer makes for these dates, reading it and writing it again gives the
    // same text.
    EXPECT_EQ(LoadXmlDocumentFromXML(text)->GetXML(), text);
  }
}

TEST(XmlBinary, NamesOutsideTheTableAreNotWritten) {
  Ref<IXmlDocument> doc = CreateXmlDocument("a");
  // Adds an element with id -1, which no name has, so writing raises error 9.
  doc->GetDocumentElement()->AppendElementByID(-1);
  ExpectXmlError(TXmlErrorKind::SSimpleXmlError9, [&] { doc->GetBinaryXML(0); });
}

TEST(XmlBinary, FilesRoundTrip) {
  // LoadXmlDocumentFromFile recognises the binary form by its signature, and the file is removed
  // afterwards.
  std::string path = testing::TempDir() + "vc_xml_binary_test.bin";
  Ref<IXmlDocument> doc = LoadXmlDocumentFromXML(kRichText);
  doc->SaveBinaryToFile(path, 1);
  EXPECT_EQ(LoadXmlDocumentFromFile(path)->GetXML(), doc->GetXML());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vc
