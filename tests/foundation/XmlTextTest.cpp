/*
 * Checks the text reader and writer and the value-to-text routines: which inputs parse to which
 * tree, the text written back, the error kind and position for rejected input, and the conversions
 * of numbers, dates and base64. Trees are compared through Dump, which turns a node and its
 * descendants into a compact string of kinds, names, attributes and data. Most tests parse, dump,
 * write and parse again, checking that the written text reads back to the same tree. The binary
 * form appears only where its signature is detected or its errors are reported.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

#include "foundation/SimpleXML.h"

namespace vc {
namespace {

// The tree in a form that shows node kinds, so that two trees can be compared by text.
void Dump(const TXmlNode& node, std::string& out) {
  // Each kind gets a one-letter tag: E element, T text, D CDATA, C comment, P instruction with
  // target and data split by "|"; any other kind, the document node included, prints as Doc.
  switch (node.GetNodeType()) {
    case xnt_Element:
      out += "E(" + node.GetNodeName() + ")";
      break;
    case xnt_Text:
      out += "T(" + node.GetText() + ")";
      break;
    case xnt_CDATASection:
      // GetText trims CDATA by default, so Data is used to show the section's raw content.
      out += "D(" + static_cast<const TXmlCDATASection&>(node).Data() + ")";
      break;
    case xnt_Comment:
      out += "C(" + static_cast<const TXmlComment&>(node).Data() + ")";
      break;
    case xnt_ProcessingInstruction:
      out += "P(" + node.GetNodeName() + "|" +
             static_cast<const TXmlProcessingInstruction&>(node).Data() + ")";
      break;
    default:
      out += "Doc";
      break;
  }
  for (const auto& a : node.Attrs())
    out += "[" + node.NameTable()->GetName(a.NameID) + "=" + a.XmlText() + "]";
  // Braces appear only when a child list exists and is not empty, so "<a/>" and "<a></a>" dump
  // alike.
  if (TXmlNodeList* childs = node.ChildsIfAny(); childs && childs->Count()) {
    out += "{";
    for (const auto& c : childs->Items()) Dump(*c, out);
    out += "}";
  }
}

std::string Dump(IXmlNode& node) {
  std::string out;
  // FromInterface reaches the concrete node behind the interface, whose members Dump reads
  // directly.
  Dump(*TXmlNode::FromInterface(&node), out);
  return out;
}

struct Accepted {
  const char* input;
  const char* tree;
  const char* written;  // XML after one pass
};

// Among the cases: whitespace-only text is dropped, even when it comes from character references;
// a repeated attribute keeps its last value; the declaration becomes an instruction with
// attributes; the DOCTYPE is read but not kept; anything after a stray end tag or a lone "<" is
// ignored; empty input gives a bare document.
const Accepted kAccepted[] = {
    {"<a/>", "Doc{E(a)}", "<a/>"},
    {"<a>  \n\t </a>", "Doc{E(a)}", "<a/>"},
    {"<a> x </a>", "Doc{E(a){T( x )}}", "<a> x </a>"},
    {"<a>&#32;&#10;</a>", "Doc{E(a)}", "<a/>"},
    {"<a x='1' x=\"2\"/>", "Doc{E(a)[x=2]}", "<a x=\"2\"/>"},
    {"<a>&#65;&#x42;&lt;&amp;&gt;&quot;&apos;</a>", "Doc{E(a){T(AB<&>\"')}}",
     "<a>AB&lt;&amp;&gt;&quot;&apos;</a>"},
    {"<a>&#233;&#x1F600;</a>", "Doc{E(a){T(\xC3\xA9\xF0\x9F\x98\x80)}}",
     "<a>\xC3\xA9\xF0\x9F\x98\x80</a>"},
    {"<a v=\"x&#10;y\r\n\tz\" w='\"'/>", "Doc{E(a)[v=x\ny\r\n\tz][w=\"]}",
     "<a v=\"x\ny\r\n\tz\" w=\"&quot;\"/>"},
    {"<a></a >", "Doc{E(a)}", "<a/>"},
    {"<a\n  b = \"1\"\n/>", "Doc{E(a)[b=1]}", "<a b=\"1\"/>"},
    {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>",
     "Doc{P(xml|)[version=1.0][encoding=UTF-8]E(r)}",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"},
    {"<?pi data here?><r/>", "Doc{P(pi|data here)E(r)}", "<?pi data here?><r/>"},
    {"<?pi  two?><r/>", "Doc{P(pi| two)E(r)}", "<?pi  two?><r/>"},
    {"<?pi?>", "Doc{P(pi|)}", "<?pi?>"},
    {"<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", "Doc{E(r)}", "<r/>"},
    {"<r><![CDATA[<x>&amp;]]></r>", "Doc{E(r){D(<x>&amp;)}}", "<r><![CDATA[<x>&amp;]]></r>"},
    {"<r><![CDATA[]]></r>", "Doc{E(r){D()}}", "<r><![CDATA[]]></r>"},
    {"<r><!-- a - b --></r>", "Doc{E(r){C( a - b )}}", "<r><!-- a - b --></r>"},
    {"<a/><b/>text", "Doc{E(a)E(b)T(text)}", "<a/><b/>text"},
    {"<a/></stray>ignored<b/>", "Doc{E(a)}", "<a/>"},
    {"<a/><", "Doc{E(a)}", "<a/>"},
    {"", "Doc", ""},
    {"<a:b-c.d_e1/>", "Doc{E(a:b-c.d_e1)}", "<a:b-c.d_e1/>"},
    {"<r>t1<c/>t2</r>", "Doc{E(r){T(t1)E(c)T(t2)}}", "<r>t1<c/>t2</r>"},
};

TEST(XmlText, AcceptedInputsAndTheirWrittenForm) {
  for (const auto& c : kAccepted) {
    SCOPED_TRACE(c.input);
    // Both must hold for each case: the tree read from the input and the text written from it.
    Ref<IXmlDocument> doc = LoadXmlDocumentFromXML(c.input);
    EXPECT_EQ(Dump(*doc), c.tree);
    std::string written = doc->GetXML();
    EXPECT_EQ(written, c.written);
    // Written and parsed again: the same tree, and the text is a fixed point.
    Ref<IXmlDocument> again = LoadXmlDocumentFromXML(written);
    EXPECT_EQ(Dump(*again), c.tree);
    EXPECT_EQ(again->GetXML(), written);
  }
}

TEST(XmlText, PreserveWhiteSpaceKeepsEveryStretch) {
  Ref<IXmlDocument> doc = CreateXmlDocument();
  doc->SetPreserveWhiteSpace(true);
  doc->LoadXML("<a> <b></b>\n</a>");
  // Every stretch between markup is kept, even an empty one.
  EXPECT_EQ(Dump(*doc), "Doc{T()E(a){T( )E(b){T()}T(\n)}T()}");
  // The empty text nodes write as nothing, so b still writes as <b/>.
  EXPECT_EQ(doc->GetXML(), "<a> <b/>\n</a>");
}

struct Rejected {
  const char* input;
  TXmlErrorKind kind;
  // line and column start at 1; the error for "<a" is at column 3, one past the last character.
  int64_t line, column;
};

TEST(XmlText, RejectedInputsCarryKindAndPosition) {
  using K = TXmlErrorKind;
  // Positions point at or just past the character that stopped the reader; where input ends early
  // the column is one past its end, as "<a>&#" at column 6 shows.
  const Rejected cases[] = {
      {"<a", K::SSimpleXmlError2, 1, 3},
      {"<a*/>", K::SSimpleXmlError3, 1, 3},
      {"<1/>", K::SSimpleXmlError11, 1, 2},
      {"< a/>", K::SSimpleXmlError11, 1, 2},
      {"<a>&#;</a>", K::SSimpleXmlError12, 1, 6},
      {"<a>&#", K::SSimpleXmlError12, 1, 6},
      {"<a>&#x;</a>", K::SSimpleXmlError13, 1, 7},
      {"<a>&#0;</a>", K::SSimpleXmlError12, 1, 7},
      {"<a>&#xD800;</a>", K::SSimpleXmlError13, 1, 11},
      {"<a>&#x110000;</a>", K::SSimpleXmlError13, 1, 12},
      {"<a>&#99999999999;</a>", K::SSimpleXmlError12, 1, 12},
      {"<a>&", K::SSimpleXmlError14, 1, 5},
      {"<a>&AMP;</a>", K::SSimpleXmlError15, 1, 8},
      {"<a>&amp</a>", K::SSimpleXmlError16, 1, 8},
      {"<a/ >", K::SSimpleXmlError17, 1, 3},
      {"<a></b>", K::SSimpleXmlError17, 1, 6},
      {"<a></ab>", K::SSimpleXmlError17, 1, 6},
      {"<a></A>", K::SSimpleXmlError17, 1, 6},
      {"<a></ a>", K::SSimpleXmlError17, 1, 6},
      {"<a>\n<b>\n</a>", K::SSimpleXmlError17, 3, 3},
      {"<a>", K::SSimpleXmlError16, 1, 4},
      {"<a x='1<'/>", K::SSimpleXmlError18, 1, 8},
      {"<a x='1/>", K::SSimpleXmlError19, 1, 10},
      {"<a x=", K::SSimpleXmlError20, 1, 6},
      {"<a x=1/>", K::SSimpleXmlError21, 1, 6},
      {"<a x/>", K::SSimpleXmlError16, 1, 5},
      {"<!-- open", K::SSimpleXmlError22, 1, 10},
      {"<![CDATA[x", K::SSimpleXmlError22, 1, 11},
      {"<?pi data", K::SSimpleXmlError22, 1, 10},
      {"<!ELEMENT r>", K::SSimpleXmlError17, 1, 3},
      {"<!-x-->", K::SSimpleXmlError17, 1, 3},
      {"<![CDAT[x]]>", K::SSimpleXmlError17, 1, 3},
      {"<?xml version='1'>", K::SSimpleXmlError17, 1, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Ref<IXmlDocument> doc = CreateXmlDocument();
    try {
      doc->LoadXML(c.input);
      // Reaching this line means the input was accepted, which every case forbids.
      ADD_FAILURE() << "accepted";
    } catch (const EXmlError& e) {
      // Kinds are compared as integers so a mismatch prints numbers, with the message alongside.
      EXPECT_EQ(int(e.Kind), int(c.kind)) << e.what();
      EXPECT_EQ(e.Line, c.line);
      EXPECT_EQ(e.Column, c.column);
    }
  }
}

TEST(XmlText, KeepsNodesReadBeforeAnError) {
  Ref<IXmlDocument> doc = CreateXmlDocument("old");
  EXPECT_THROW(doc->LoadXML("<a><b/><c x=></a>"), EXmlError);
  // The nodes read before the error stay, c without its attribute, and the old root is gone, so a
  // failed load still replaces the previous content.
  EXPECT_EQ(Dump(*doc), "Doc{E(a){E(b)E(c)}}");
}

// The reader keeps a cache of name ids between parses; ids from one table never leak into a
// document on another, also after a parse that ended in an error.
TEST(XmlText, NamesCachedByOneParseNeverServeAnother) {
  const std::string xml = "<widget name=\"w\" x=\"1\"><caption a=\"&amp;\"/></widget>";
  Ref<IXmlDocument> first = CreateXmlDocument({}, "1.0", "UTF-8", CreateNameTable(64).get());
  first->LoadXML(xml);
  // This load fails partway, after names have been looked up, so the cache is exercised on an
  // error path too.
  EXPECT_THROW(first->LoadXML("<widget x=\"1\"><caption"), EXmlError);
  Ref<TXmlNameTable> other = CreateNameTable(64);
  // Interning other names first gives caption a different id in this table than in the first, so
  // an id kept from the first parse would name the wrong thing here.
  for (const char* name : {"p", "q", "r", "caption", "s"}) other->GetID(name);
  Ref<IXmlDocument> second = CreateXmlDocument({}, "1.0", "UTF-8", other.get());
  second->LoadXML(xml);
  EXPECT_EQ(second->GetXML(), xml);
  // The failed load left x intact on the widget read before the error.
  EXPECT_EQ(first->GetDocumentElement()->GetAttr("x"), "1");
}

TEST(XmlText, NestingDepthIsLimited) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  // The limit is inclusive: exactly kXmlMaxDepth nested elements load.
  EXPECT_NO_THROW(LoadXmlDocumentFromXML(nested(kXmlMaxDepth)));
  try {
    LoadXmlDocumentFromXML(nested(100000));
    FAIL();
  } catch (const EXmlError& e) {
    EXPECT_EQ(e.Kind, TXmlErrorKind::SSimpleXmlError9);
  }
}

TEST(XmlText, WriterRefusesWhatTheReaderWouldReadDifferently) {
  struct Case {
    const char* name;
    void (*build)(IXmlElement& root);
    TXmlErrorKind kind;
  };
  using K = TXmlErrorKind;
  // Each case holds data the reader would cut short or read as another node, or a name the reader
  // would reject; GetXML must throw instead of writing it.
  const Case cases[] = {
      {"comment with terminator", [](IXmlElement& r) { r.AppendComment("a-->b"); },
       K::SSimpleXmlError9},
      {"instruction with terminator",
       [](IXmlElement& r) { r.AppendProcessingInstruction("pi", "a?>b"); }, K::SSimpleXmlError9},
      {"declaration with data",
       [](IXmlElement& r) { r.AppendProcessingInstruction("xml", "version"); },
       K::SSimpleXmlError9},
      {"element name", [](IXmlElement& r) { r.AppendElement("1st"); }, K::SSimpleXmlError11},
      {"element name with blank", [](IXmlElement& r) { r.AppendElement("a b"); },
       K::SSimpleXmlError11},
      {"attribute name", [](IXmlElement& r) { r.SetAttr("x=", "1"); }, K::SSimpleXmlError11},
      {"instruction target", [](IXmlElement& r) { r.AppendProcessingInstruction("?", "d"); },
       K::SSimpleXmlError11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IXmlDocument> doc = CreateXmlDocument("r");
    c.build(*doc->GetDocumentElement());
    try {
      // The error comes from writing, since building the tree raised nothing.
      doc->GetXML();
      ADD_FAILURE() << "written";
    } catch (const EXmlError& e) {
      EXPECT_EQ(int(e.Kind), int(c.kind));
    }
  }
  // Data that merely looks close to a terminator is written and read back unchanged.
  Ref<IXmlDocument> doc = CreateXmlDocument("r");
  doc->GetDocumentElement()->AppendComment("a-");
  doc->GetDocumentElement()->AppendComment("->");
  doc->GetDocumentElement()->AppendProcessingInstruction("pi", "a?");
  doc->GetDocumentElement()->AppendCDATA("x]]>y]]>");
  std::string xml = doc->GetXML();
  // The CDATA holding "]]>" twice is written as three sections, "x]", "]>y]" and "]>", while the
  // near-terminators in the comments and the instruction pass through as they are.
  EXPECT_EQ(Dump(*LoadXmlDocumentFromXML(xml)), "Doc{E(r){C(a-)C(->)P(pi|a?)D(x])D(]>y])D(]>)}}");
}

TEST(XmlText, ProgrammaticTreesSurviveTheTextForm) {
  Ref<IXmlDocument> doc = CreateXmlDocument("root");
  Ref<IXmlElement> r = doc->GetDocumentElement();
  r->SetAttr("text", "a<b>&\"c'\r\n\t");
  r->SetIntAttr("int", -12);
  r->SetFloatAttr("float", 0.1);
  r->SetBoolAttr("bool", false);
  Ref<IXmlElement> c = r->AppendElement("child");
  c->SetText("\xC3\xA9 & \xF0\x9F\x98\x80");
  r->AppendComment(" c ");
  r->AppendProcessingInstruction("pi", " lead");
  std::string xml = doc->GetXML();
  Ref<IXmlDocument> back = LoadXmlDocumentFromXML(xml);
  Ref<IXmlElement> br = back->GetDocumentElement();
  EXPECT_EQ(br->GetAttr("text"), "a<b>&\"c'\r\n\t");
  EXPECT_EQ(br->GetIntAttr("int"), -12);
  // 0.1 compares exactly, so the written float text reads back to the same double.
  EXPECT_EQ(br->GetFloatAttr("float"), 0.1);
  EXPECT_FALSE(br->GetBoolAttr("bool", true));
  EXPECT_EQ(br->GetChildText("child"), "\xC3\xA9 & \xF0\x9F\x98\x80");
  // Writing the reread tree gives the same text, so the form is stable after one pass.
  EXPECT_EQ(back->GetXML(), xml);
}

TEST(XmlText, LargeTextNodeParsesWhole) {
  std::string big(1 << 20, 'x');
  // An ampersand every 1000 characters makes the reader decode entities throughout a 1 MiB text,
  // which must still come back as one whole text.
  for (size_t i = 0; i < big.size(); i += 1000) big[i] = '&';
  std::string escaped;
  for (char ch : big) escaped += ch == '&' ? std::string("&amp;") : std::string(1, ch);
  Ref<IXmlDocument> doc = LoadXmlDocumentFromXML("<t>" + escaped + "</t>");
  EXPECT_EQ(doc->GetDocumentElement()->GetText(), big);
}

TEST(XmlText, StreamsAndFilesHoldUtf8Text) {
  Ref<IXmlDocument> doc = CreateXmlDocument("r");
  doc->GetDocumentElement()->SetText("\xC3\xA9t\xC3\xA9");
  std::stringstream stream;
  doc->Save(stream);
  // Save writes no declaration for a document built this way, and the text as raw UTF-8 bytes.
  EXPECT_EQ(stream.str(), "<r>\xC3\xA9t\xC3\xA9</r>");
  Ref<IXmlDocument> back = LoadXmlDocument(stream);
  EXPECT_EQ(back->GetDocumentElement()->GetText(), "\xC3\xA9t\xC3\xA9");

  std::string path = ::testing::TempDir() + "xml_text_test.xml";
  doc->SaveToFile(path);
  EXPECT_EQ(LoadXmlDocumentFromFile(path)->GetXML(), doc->GetXML());
  std::remove(path.c_str());
  // After the file is removed, loading it throws EFoundationError rather than an XML error.
  EXPECT_THROW(LoadXmlDocumentFromFile(path), EFoundationError);
  // The 16-bit entry point is the same text.
  Ref<IXmlDocument> wide = CreateXmlDocument();
  wide->LoadXML(std::u16string_view(u"<r>\u00e9</r>"));
  // The 16-bit input is stored as UTF-8, so the character comes back as its two-byte form.
  EXPECT_EQ(wide->GetDocumentElement()->GetText(), "\xC3\xA9");
}

TEST(XmlText, BinarySignatureGoesToTheBinaryReader) {
  Ref<IXmlDocument> doc = CreateXmlDocument("r");
  try {
    // Input starting with the signature is handed to the binary reader even through LoadXML, so
    // the error carries an offset and no line.
    doc->LoadXML(std::string(kBinaryXmlSignature) + "\x01");
    FAIL();
  } catch (const EXmlError& e) {
    EXPECT_EQ(e.Line, -1);  // binary errors carry a byte offset, not a line
    EXPECT_GE(e.Offset, 0);
  }
  // Exactly the signature and nothing more in a stream is read as text.
  std::stringstream stream{std::string(kBinaryXmlSignature)};
  try {
    LoadXmlDocument(stream);
    FAIL();
  } catch (const EXmlError& e) {
    EXPECT_EQ(e.Kind, TXmlErrorKind::SSimpleXmlError11);
    EXPECT_EQ(e.Line, 1);
  }
}

// ---- Value text ---------------------------------------------------------------------------

TEST(XmlValueText, EscapeAndVariantText) {
  // The single quote becomes &apos;, and all five markup characters are escaped.
  EXPECT_EQ(XmlEscape("it's"), "it&apos;s");
  EXPECT_EQ(XmlEscape("a<b"), "a&lt;b");
  EXPECT_EQ(XmlEscape("\"&<>"), "&quot;&amp;&lt;&gt;");
  struct Case {
    Variant value;
    const char* text;
  };
  // Empty gives empty text while null gives a fixed marker; Currency holds a scaled integer,
  // -12345 reading as -1.2345; booleans become 1 and 0; 16-bit strings become UTF-8; dates drop
  // milliseconds and pad the year to four digits; bytes become base64.
  const Case cases[] = {
      {Variant(), ""},
      {Variant::Null(), "{{null}}"},
      {Variant(-17), "-17"},
      {Variant::OfInteger(200, varByte), "200"},
      {Variant::OfInteger(-3, varSmallint), "-3"},
      {Variant(2.5), "2.5"},
      {Variant::Single(0.1f), "0.1"},
      {Variant(1e300), "1e+300"},
      {Variant::Currency(-12345), "-1.2345"},
      {Variant(true), "1"},
      {Variant(false), "0"},
      {Variant("utf8 \xC3\xA9"), "utf8 \xC3\xA9"},
      {Variant(u"wide \u00e9"), "wide \xC3\xA9"},
      {Variant::DateTime(EncodeDateTimeParts(987, 6, 5, 4, 3, 2, 1)), "0987-06-05T04-03-02"},
      {Variant::Bytes({'M', 'a', 'n'}), "TWFu"},
  };
  for (const auto& c : cases) EXPECT_EQ(VarToXmlStr(c.value), c.text) << c.text;
  // An empty interface value has no text form and throws EVariantError.
  EXPECT_THROW(VarToXmlStr(Variant(Ref<IUnknown>())), EVariantError);
}

TEST(XmlValueText, FloatsUseThePointWhateverTheLocale) {
  // A locale with a decimal comma, where the system has one; the routines must not care.
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  // Tries a German locale, then a French one; if neither exists the test runs under the current
  // locale and proves less.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  EXPECT_EQ(XmlFloatToStr(2.5), "2.5");
  EXPECT_EQ(XmlFloatToStr(-0.125), "-0.125");
  EXPECT_DOUBLE_EQ(XmlStrToFloat("2.5"), 2.5);
  // Surrounding blanks are skipped and a single comma reads as the decimal point; a second
  // separator or trailing junk throws.
  EXPECT_DOUBLE_EQ(XmlStrToFloat(" 2,5 "), 2.5);
  EXPECT_DOUBLE_EQ(XmlStrToFloat("+1e3"), 1000.0);
  for (const char* bad : {"", "abc", "1.2.3", "1,2,3", "2.5x"})
    EXPECT_THROW(XmlStrToFloat(bad), EConvertError) << bad;
  // Round trips are exact down to the smallest subnormal, so XmlFloatToStr writes enough digits to
  // recover each double.
  for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, -4.9e-324})
    EXPECT_EQ(XmlStrToFloat(XmlFloatToStr(v)), v);
  // The saved locale is put back so later tests run under the one they started with.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(XmlValueText, DateTimes) {
  TDateTime dt = EncodeDateTimeParts(2024, 2, 9, 13, 4, 5, 678);
  // Milliseconds are dropped, and hour, minute and second are joined by hyphens.
  EXPECT_EQ(XmlDateTimeToStr(dt), "2024-02-09T13-04-05");
  struct Case {
    const char* text;
    TDateTimeParts parts;
  };
  // A date alone or with an empty time part gives midnight; with colons only the hour is read.
  const Case cases[] = {
      {"2024-02-09T13-04-05", {2024, 2, 9, 13, 4, 5, 0}},
      {"2024-02-09", {2024, 2, 9, 0, 0, 0, 0}},
      {"2024-02-09T13:04:05", {2024, 2, 9, 13, 0, 0, 0}},
      {"2024-02-09T", {2024, 2, 9, 0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeDateTimeParts(XmlStrToDateTime(c.text)), c.parts) << c.text;
  // An out-of-range month or day, a year alone and an overlong year all throw EConvertError.
  for (const char* bad : {"", "2024", "2024-13-01", "2024-02-30", "99999999999-01-01"})
    EXPECT_THROW(XmlStrToDateTime(bad), EConvertError) << bad;
}

TEST(XmlValueText, Base64) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    // Padding with "=" fills the last group of three bytes, and decoding reverses each case.
    EXPECT_EQ(BinToBase64(c.bytes, strlen(c.bytes)), c.text);
    EXPECT_EQ(Base64ToBin(c.text), c.bytes);
  }
  const unsigned char all[] = {0xFB, 0xFF, 0xBF, 0x00, 0x10, 0x83};
  // The bytes are chosen so the output contains "+" and "/".
  EXPECT_EQ(BinToBase64(all, 6), "+/+/ABCD");
  // A line length of 4 puts CR LF after each four characters but not after the last; with 8 the
  // output fits one line.
  EXPECT_EQ(BinToBase64(all, 6, 4), "+/+/\r\nABCD");
  EXPECT_EQ(BinToBase64(all, 6, 8), "+/+/ABCD");
  // Decoding skips CR, LF and blanks.
  EXPECT_EQ(Base64ToBin("+/+/\r\n AB CD"), std::string(reinterpret_cast<const char*>(all), 6));
  // Two characters without padding decode to nothing.
  EXPECT_EQ(Base64ToBin("Zg"), "");
}

TEST(XmlValueText, DataSignatures) {
  EXPECT_TRUE(IsBinaryXml("< binary-xml >rest"));
  // The binary signature must match exactly, blanks included.
  EXPECT_FALSE(IsBinaryXml("<binary-xml>"));
  // IsXmlDataString skips leading whitespace and accepts the declaration with its version text or
  // the binary signature; a bare element or a bare "<?xml?>" does not count.
  EXPECT_TRUE(IsXmlDataString(" \t\r\n<?xml version=\"1.0\"?>"));
  EXPECT_TRUE(IsXmlDataString("< binary-xml >"));
  EXPECT_FALSE(IsXmlDataString("<?xml?>"));
  EXPECT_FALSE(IsXmlDataString("<root/>"));
}

}  // namespace
}  // namespace vc
