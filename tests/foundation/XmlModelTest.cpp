/*
 * Exercises the in-memory XML tree: the name table that maps names to ids, building elements
 * through typed setters, attribute storage, moving, removing and cloning nodes, and reading values
 * by path. Each test builds its tree through the factory functions and changes it through the
 * element interface. Most results are checked by the text GetXML writes, so the writer's output
 * form is part of what is tested. Nodes are held through Ref handles, and some tests keep a handle
 * after its parent or list is dropped to check which object still holds which.
 */
#include <gtest/gtest.h>

#include "foundation/SimpleXML.h"

namespace vc {
namespace {

TEST(XmlNameTable, InternsCaseSensitiveNamesWithFixedFirstIds) {
  // A new table already holds the reserved names with ids 0 to 4, so the first name a caller adds
  // gets a later id.
  Ref<TXmlNameTable> table = CreateNameTable(7);
  EXPECT_EQ(table->GetID("#text"), 0);
  EXPECT_EQ(table->GetID("#cdata-section"), 1);
  EXPECT_EQ(table->GetID("#comment"), 2);
  EXPECT_EQ(table->GetID("#document"), 3);
  EXPECT_EQ(table->GetID("xml"), 4);
  size_t before = table->Names().size();
  // GetID answers -1 for the empty name and adds nothing; FindID only looks up, so an unseen name
  // also gives -1 without growing the table.
  EXPECT_EQ(table->GetID(""), -1);
  EXPECT_EQ(table->FindID("Item"), -1);
  EXPECT_EQ(table->Names().size(), before);  // neither interned anything
  int32_t upper = table->GetID("Item");
  int32_t lower = table->GetID("item");
  // Lookup is case-sensitive, so "Item" and "item" get two ids, and asking again returns the same
  // id rather than adding a duplicate.
  EXPECT_NE(upper, lower);
  EXPECT_EQ(table->GetID("Item"), upper);
  EXPECT_EQ(table->GetName(upper), "Item");
  // An id out of range, negative or past the end, gives an empty name instead of throwing.
  EXPECT_EQ(table->GetName(-1), "");
  EXPECT_EQ(table->GetName(1000), "");
}

// Tree building: each case builds a tree and expects its XML and the root's text.
struct BuildCase {
  const char* name;
  // build fills the root element of a fresh document named r; xml is the whole document as
  // written, and text is what the root's GetText answers afterwards.
  void (*build)(IXmlElement& root);
  const char* xml;
  const char* text;
};

const BuildCase kBuildCases[] = {
    {"empty", [](IXmlElement&) {}, "<r/>", ""},
    {"attribute order kept on reset",
     [](IXmlElement& r) {
       r.SetAttr("b", "1");
       r.SetAttr("a", "2");
       // Setting b again changes its value but leaves it first, ahead of a, so attributes are
       // written in the order they were first set.
       r.SetAttr("b", "3");
     },
     "<r b=\"3\" a=\"2\"/>", ""},
    {"text then child keeps both",
     [](IXmlElement& r) {
       r.SetText("t");
       // SetText on an element without children adds a text node, and the later append keeps it,
       // so the root ends with mixed content.
       r.AppendElement("c");
     },
     "<r>t<c/></r>", "t"},
    {"texts joined by one blank, empty parts skipped",
     [](IXmlElement& r) {
       r.AppendText("a");
       r.AppendElement("c")->SetText("b");
       r.AppendElement("e");
       // GetText collects text and CDATA from the descendants and joins the parts with one blank;
       // e contributes nothing and adds no extra blank, giving "a b c".
       r.AppendCDATA("c");
     },
     "<r>a<c>b</c><e/><![CDATA[c]]></r>", "a b c"},
    {"comment and instruction carry no text",
     [](IXmlElement& r) {
       r.AppendComment("x");
       // Comments and instructions are written out but add nothing to GetText.
       r.AppendProcessingInstruction("pi", "y");
     },
     "<r><!--x--><?pi y?></r>", ""},
    {"typed values keep their type until written",
     [](IXmlElement& r) {
       r.SetIntAttr("i", -4);
       r.SetFloatAttr("f", 2.5);
       r.SetBoolAttr("b", true);
       // The hex form is upper case, padded to the given digit count, so 255 with 4 digits becomes
       // "00FF".
       r.SetHexAttr("h", 255, 4);
       // Date-times are written with hyphens between hour, minute and second, and the milliseconds
       // argument does not appear.
       r.SetDateTimeAttr("d", EncodeDateTimeParts(2024, 3, 9, 7, 5, 3, 0));
       // SetTypedValue puts the value in as text content, written as 0.25 and read back by
       // GetText.
       r.SetTypedValue(Variant(0.25));
     },
     "<r i=\"-4\" f=\"2.5\" b=\"1\" h=\"00FF\" d=\"2024-03-09T07-05-03\">0.25</r>", "0.25"},
    {"escaping in values and text",
     [](IXmlElement& r) {
       // Both quote kinds, the angle brackets and the ampersand are escaped in attribute values,
       // while CR and LF are written as they are.
       r.SetAttr("q", "a\"b'c<&>\r\n");
       r.SetText("1 < 2 & 3 > 'x'");
     },
     "<r q=\"a&quot;b&apos;c&lt;&amp;&gt;\r\n\">1 &lt; 2 &amp; 3 &gt; &apos;x&apos;</r>",
     "1 < 2 & 3 > 'x'"},
    {"set value by path makes one element per step",
     [](IXmlElement& r) {
       r.SetValue("a/b", Variant(7));
       // A step with [@k=v] creates c with attribute k=v because no matching c exists yet.
       r.SetValue("a/c[@k=v]", Variant("x"));
       // Setting a/b again finds the existing b and replaces its text, so it stays one element.
       r.SetValue("a/b", Variant(8));
       // A path of @name sets an attribute on the element itself.
       r.SetValue("@n", Variant("m"));
     },
     "<r n=\"m\"><a><b>8</b><c k=\"v\">x</c></a></r>", "8 x"},
};

TEST(XmlModel, BuildsTrees) {
  for (const auto& c : kBuildCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh document, so cases cannot affect each other.
    Ref<IXmlDocument> doc = CreateXmlDocument("r");
    Ref<IXmlElement> root = doc->GetDocumentElement();
    c.build(*root);
    EXPECT_EQ(doc->GetXML(), c.xml);
    EXPECT_EQ(root->GetText(), c.text);
  }
}

TEST(XmlModel, TypedAttributes) {
  Ref<IXmlElement> e = CreateXmlElement("e");
  // A missing attribute reports the plain string type, and each getter with a default returns that
  // default; NeedAttr throws EXmlError instead.
  EXPECT_EQ(e->GetAttrType("missing"), varString);
  EXPECT_EQ(e->GetIntAttr("missing", 42), 42);
  EXPECT_EQ(e->GetAttr("missing", "d"), "d");
  EXPECT_THROW(e->NeedAttr("missing"), EXmlError);

  e->SetIntAttr("i", 5);
  EXPECT_EQ(e->GetAttrType("i"), varInteger);
  EXPECT_EQ(e->GetAttr("i"), "5");
  e->SetAttr("f", "1,5");
  EXPECT_DOUBLE_EQ(e->GetFloatAttr("f"), 1.5);  // "," and "." both read as decimal point
  e->SetAttr("bad", "x1");
  // Text that is not a number fails with a different exception per reader: EVariantError for
  // integers, EConvertError for floats.
  EXPECT_THROW(e->GetIntAttr("bad"), EVariantError);
  EXPECT_THROW(e->GetFloatAttr("bad"), EConvertError);
  e->SetAttr("h", "ff");
  // Hex text is read without a prefix, and lowercase digits are accepted.
  EXPECT_EQ(e->GetHexAttr("h"), 255);
  e->SetHexAttr("neg", -1, 2);
  // -1 is written as its 32-bit two's-complement form, eight digits although two were asked for,
  // and reading that text gives -1 again.
  EXPECT_EQ(e->GetAttr("neg"), "FFFFFFFF");
  EXPECT_EQ(e->GetHexAttr("neg"), -1);
  e->SetAttr("dt", "2024-01-02T10:30:00");
  TDateTimeParts p = DecodeDateTimeParts(e->GetDateTimeAttr("dt"));
  EXPECT_EQ(p, (TDateTimeParts{2024, 1, 2, 10, 0, 0, 0}));  // ":" ends the reading after the hour

  e->SetAttr("align", "right");
  const std::vector<std::string> values{"Left", "Right"};
  // Enum matching ignores case, so "right" matches "Right" at index 1.
  EXPECT_EQ(e->GetEnumAttr("align", values), 1);
  // A missing attribute gives the default 7, while NeedEnumAttr on the same name throws.
  EXPECT_EQ(e->GetEnumAttr("none", values, 7), 7);
  try {
    e->NeedEnumAttr("none", values);
    FAIL();
  } catch (const EXmlError& err) {
    EXPECT_EQ(err.Kind, TXmlErrorKind::SSimpleXmlError7);
  }
  e->SetAttr("align", "middle");
  try {
    e->GetEnumAttr("align", values);
    FAIL();
  } catch (const EXmlError& err) {
    EXPECT_EQ(err.Kind, TXmlErrorKind::SSimpleXmlError6);
    // A value matching none of the names throws, and the message lists the allowed names joined by
    // CR LF.
    EXPECT_NE(std::string(err.what()).find("Left\r\nRight"), std::string::npos);
  }
  e->RemoveAttr("align");
  EXPECT_FALSE(e->AttrExists("align"));
  // After align is removed, index 0 still names i, the first attribute set, so removal does not
  // shift the earlier attributes.
  EXPECT_EQ(e->GetAttrName(0), "i");
}

// Text values are stored apart from typed ones; replacing one form by the other keeps the
// attribute's place, and copies never share storage.
TEST(XmlModel, AttributeValuesSwitchBetweenTextAndTypedInPlace) {
  Ref<IXmlElement> e = CreateXmlElement("e");
  const std::string longText(5000, 'x');  // beyond the small-block size of node memory
  // Empty, NUL-holding, long and 16-bit values each exercise a different storage case; the empty
  // text reads back as an empty 8-bit string variant.
  e->SetAttr("a", "");
  e->SetIntAttr("b", 7);
  // The explicit length keeps the NUL byte inside the value, and all three bytes are stored and
  // read back.
  e->SetAttr("c", std::string_view("n\0l", 3));
  e->SetAttr("d", longText);
  // A 16-bit string variant keeps its own type instead of being turned into text.
  e->SetVarAttr("e", Variant(std::u16string(u"wide")));
  EXPECT_EQ(e->GetAttrType("a"), varString);
  EXPECT_EQ(e->GetVarAttr("a"), Variant(std::string()));
  EXPECT_EQ(e->GetAttr("c"), std::string("n\0l", 3));
  EXPECT_EQ(e->GetAttr("d"), longText);
  EXPECT_EQ(e->GetAttrType("e"), varOleStr);  // only 8-bit strings become bare text

  e->SetAttr("b", "text now");
  // b goes from integer to text and a from text to double; both types change while GetAttrName
  // shows each keeps its original position.
  e->SetFloatAttr("a", 2.5);
  EXPECT_EQ(e->GetAttrType("b"), varString);
  EXPECT_EQ(e->GetAttrType("a"), varDouble);
  EXPECT_EQ(e->GetAttrName(0), "a");
  EXPECT_EQ(e->GetAttrName(1), "b");

  // A shallow clone copies the attributes; changing them on the copy leaves the original's values,
  // the long text included, as they were.
  Ref<IXmlNode> copy = e->CloneNode(false);
  copy->SetIntAttr("a", 1);
  copy->SetAttr("d", "short");
  EXPECT_DOUBLE_EQ(e->GetFloatAttr("a"), 2.5);
  EXPECT_EQ(e->GetAttr("d"), longText);
  // The copy writes the NUL byte raw and the 16-bit string as 8-bit text.
  EXPECT_EQ(copy->GetXML(), "<e a=\"1\" b=\"text now\" c=\"n" + std::string(1, '\0') +
                                "l\" d=\"short\" e=\"wide\"/>");
}

TEST(XmlModel, NavigatesChildrenAndParents) {
  Ref<IXmlDocument> doc = CreateXmlDocument("root");
  Ref<IXmlElement> root = doc->GetDocumentElement();
  Ref<IXmlElement> a = root->AppendElement("item");
  root->AppendElement("other");
  Ref<IXmlElement> b = root->AppendElement("item");
  // The document element's parent is the document node itself.
  EXPECT_EQ(root->GetParentNode().get(), static_cast<IXmlNode*>(doc.get()));
  EXPECT_EQ(a->GetOwnerDocument().get(), doc.get());
  // SelectNodes by name finds both item children and skips other.
  EXPECT_EQ(root->SelectNodes("item")->GetCount(), 2);
  EXPECT_EQ(root->NeedChild("other")->GetNodeName(), "other");
  try {
    root->NeedChild("nothing");
    FAIL();
  } catch (const EXmlError& err) {
    // NeedChild throws with this kind rather than returning null when no child has the name.
    EXPECT_EQ(err.Kind, TXmlErrorKind::SSimpleXmlError10);
  }
  // EnsureChild returns the first existing child of that name instead of adding one.
  EXPECT_EQ(root->EnsureChild("item").get(), static_cast<IXmlNode*>(a.get()));
  // SetChildText creates the child because none exists yet.
  root->SetChildText("fresh", "v");
  EXPECT_EQ(root->GetChildText("fresh"), "v");
  EXPECT_EQ(root->GetChildText("absent", "d"), "d");
  // An index past the end of the child list throws instead of answering null.
  EXPECT_THROW(root->GetChildNodes()->GetItem(99), EXmlError);

  // Moving a child: it leaves its old place, so it is never in two lists.
  Ref<IXmlNode> kept(b.get());
  // Appending b under a takes it out of root's list first, so only one item child remains there.
  a->AppendChild(kept);
  EXPECT_EQ(root->SelectNodes("item")->GetCount(), 1);
  EXPECT_EQ(b->GetParentNode().get(), static_cast<IXmlNode*>(a.get()));
  root->RemoveChild(Ref<IXmlNode>(a.get()));
  // Removing a clears its parent link, but a keeps its own child b.
  EXPECT_FALSE(a->GetParentNode());
  EXPECT_EQ(b->GetParentNode().get(), static_cast<IXmlNode*>(a.get()));
  // A node cannot become its own descendant.
  EXPECT_THROW(b->AppendChild(Ref<IXmlNode>(a.get())), EXmlError);

  // a, now without a parent, is inserted before the current first child, other.
  root->InsertBefore(Ref<IXmlNode>(a.get()), root->GetChildNodes()->GetItem(0));
  EXPECT_EQ(root->GetChildNodes()->GetItem(0).get(), static_cast<IXmlNode*>(a.get()));
  Ref<IXmlElement> c = doc->CreateElement("c");
  // The new node comes first and the old one second; c takes a's place, and a leaves the tree with
  // b under it.
  root->ReplaceChild(Ref<IXmlNode>(c.get()), Ref<IXmlNode>(a.get()));
  EXPECT_EQ(root->GetXML(), "<root><c/><other/><fresh>v</fresh></root>");
}

TEST(XmlModel, ChildListOutlivingItsNodeBecomesFree) {
  Ref<IXmlNodeList> list;
  Ref<IXmlNode> child;
  {
    Ref<IXmlElement> e = CreateXmlElement("e");
    child = Ref<IXmlNode>(e->AppendElement("c").get());
    // The list and child handles outlive e, which is released at the end of this block.
    list = e->GetChildNodes();
  }
  // Once e is gone the child reports no parent, yet the list still holds it and writes it.
  EXPECT_FALSE(child->GetParentNode());
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetXML(), "<c/>");
}

TEST(XmlModel, ClonesDeepAndShallow) {
  Ref<IXmlDocument> doc = CreateXmlDocument("r");
  Ref<IXmlElement> r = doc->GetDocumentElement();
  r->SetAttr("a", "1");
  r->AppendElement("c")->SetText("own value");
  r->AppendComment("note");
  Ref<IXmlNode> deep = r->CloneNode(true);
  Ref<IXmlNode> shallow = r->CloneNode(false);
  EXPECT_EQ(deep->GetXML(), "<r a=\"1\"><c>own value</c><!--note--></r>");
  EXPECT_EQ(shallow->GetXML(), "<r a=\"1\"/>");
  EXPECT_FALSE(deep->GetParentNode());
  // A clone shares its source's name table and has no parent until it is inserted somewhere.
  EXPECT_EQ(deep->GetNameTable().get(), r->GetNameTable().get());
  deep->SetAttr("a", "2");  // the copy is independent
  EXPECT_EQ(r->GetAttr("a"), "1");
  // Cloning the whole document gives the same written text.
  Ref<IXmlNode> docCopy = doc->CloneNode(true);
  EXPECT_EQ(docCopy->GetXML(), doc->GetXML());
}

TEST(XmlModel, MovingBetweenNameTablesKeepsNames) {
  Ref<TXmlNameTable> other = CreateNameTable(3);
  Ref<IXmlDocument> from = CreateXmlDocument("src");
  Ref<IXmlDocument> to = CreateXmlDocument("dst", "1.0", "UTF-8", other.get());
  Ref<IXmlElement> moved = from->GetDocumentElement()->AppendElement("moved");
  moved->SetAttr("unusual_attr_name", "v");
  moved->AppendElement("inner");
  // Appending into a document with another name table moves the node and its subtree onto that
  // table, and names it had never seen are written unchanged.
  to->GetDocumentElement()->AppendChild(Ref<IXmlNode>(moved.get()));
  EXPECT_EQ(moved->GetNameTable().get(), static_cast<IXmlNameTable*>(other.get()));
  EXPECT_EQ(to->GetXML(), "<dst><moved unusual_attr_name=\"v\"><inner/></moved></dst>");
  // The source loses its child, so a move leaves no copy behind.
  EXPECT_EQ(from->GetXML(), "<src/>");
}

TEST(XmlModel, CharacterDataTrimsUnlessWhitespaceKept) {
  Ref<IXmlDocument> doc = CreateXmlDocument("r");
  Ref<IXmlCDATASection> cdata = doc->GetDocumentElement()->AppendCDATA("  x \n");
  // GetText on a CDATA section trims leading and trailing whitespace by default.
  EXPECT_EQ(cdata->GetText(), "x");
  // The document's flag is read at call time, so the same node now answers its full data.
  doc->SetPreserveWhiteSpace(true);
  EXPECT_EQ(cdata->GetText(), "  x \n");
}

TEST(XmlModel, ReplacesTextByCDATAAndBinary) {
  Ref<IXmlElement> e = CreateXmlElement("e");
  e->SetText("a]]>b");
  e->ReplaceTextByCDATASection();
  // The "]]>" in the text is split over two sections holding "a]" and "]>b", so neither contains
  // the terminator.
  EXPECT_EQ(e->GetXML(), "<e><![CDATA[a]]]><![CDATA[]>b]]></e>");
  const unsigned char bytes[] = {0, 1, 2, 250, 251, 252};
  // The last argument is the line length: six bytes make eight base64 characters, broken after
  // four with CR LF.
  e->ReplaceTextByBinaryData(bytes, sizeof bytes, 4);
  EXPECT_EQ(e->GetXML(), "<e>AAEC\r\n+vv8</e>");
  // Decoding the text gives the original bytes, leading NUL included.
  EXPECT_EQ(e->GetTextAsBinaryData(), std::string(reinterpret_cast<const char*>(bytes), 6));
}

TEST(XmlModel, ValuesByPath) {
  Ref<IXmlDocument> doc = CreateXmlDocument("r");
  Ref<IXmlElement> r = doc->GetDocumentElement();
  r->SetValue("a/b", Variant(3));
  EXPECT_EQ(r->GetValue("a/b").AsInt(), 3);
  // The value keeps its integer type when read back by path.
  EXPECT_EQ(r->GetValue("a/b").VarType(), varInteger);
  // A missing element or attribute on the path gives an empty value instead of throwing.
  EXPECT_EQ(r->GetValue("a/missing").AsString(), "");
  EXPECT_EQ(r->GetValue("@none").AsString(), "");
  r->SetValue("", Variant(1.5));  // the node's own value replaces its children
  EXPECT_EQ(r->GetXML(), "<r>1.5</r>");
}

}  // namespace
}  // namespace vc
