// Node selection: child lists by name, single nodes by path, elements by attribute value.
#include <gtest/gtest.h>

#include "foundation/SimpleXML.h"

namespace vc {
namespace {

class XmlSelect : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh document: two item children with ids 1 and 2 and an other between
    // them, then a Box whose Lid holds text; only the second item has a child.
    doc = LoadXmlDocumentFromXML(
        "<root>"
        "<item id=\"1\" k=\"Alpha\"/><other/><item id=\"2\" k=\"beta\"><leaf n=\"a\"/></item>"
        "<Box><Lid>top</Lid></Box>"
        "</root>");
    root = doc->GetDocumentElement();
  }

  // The id attribute of a found node, or "none".
  static std::string Id(const Ref<IXmlNode>& node) {
    // A node without an id answers "?", so "?" and "none" tell a found node lacking an id apart
    // from no node at all.
    return node ? node->GetAttr("id", "?") : "none";
  }

  Ref<IXmlDocument> doc;
  Ref<IXmlNode> root;
};

TEST_F(XmlSelect, SelectNodesByNameKeepsDocumentOrder) {
  Ref<IXmlNodeList> items = root->SelectNodes("item");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->GetCount(), 2);
  EXPECT_EQ(Id(items->GetItem(0)), "1");
  EXPECT_EQ(Id(items->GetItem(1)), "2");
  // The result is a list of its own: the children keep their parent.
  EXPECT_EQ(items->GetItem(1)->GetParentNode(), root);
  // Name matching in SelectNodes is case-sensitive.
  EXPECT_EQ(root->SelectNodes("Item")->GetCount(), 0);
  Ref<IXmlNodeList> none = root->SelectNodes("item")->GetItem(0)->SelectNodes("leaf");
  // An element with no children still gives an empty list, not null.
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetCount(), 0);
  // Neither a name nor a path ending in "*".
  EXPECT_FALSE(root->SelectNodes("item/leaf"));
  EXPECT_FALSE(root->SelectNodes("a*b*"));
  EXPECT_FALSE(root->SelectNodes(""));
}

TEST_F(XmlSelect, StarGivesTheChildListItself) {
  // "*" returns the very child list object, not a copy.
  EXPECT_EQ(root->SelectNodes("*"), root->GetChildNodes());
  // A trailing "*" with or without a slash, a leading slash, and a differently cased step all
  // reach Box's children.
  for (const char* path : {"Box/*", "Box*", "/box/*"}) {
    Ref<IXmlNodeList> childs = root->SelectNodes(path);
    ASSERT_TRUE(childs) << path;
    ASSERT_EQ(childs->GetCount(), 1) << path;
    EXPECT_EQ(childs->GetItem(0)->GetNodeName(), "Lid");
  }
  // Editing the list edits the tree.
  Ref<IXmlNodeList> childs = root->SelectNodes("Box/*");
  root->SelectSingleNode("Box")->AppendElement("Hinge");
  // The list taken before the append already shows Hinge, because it is Box's own child list.
  EXPECT_EQ(childs->GetCount(), 2);
  EXPECT_FALSE(root->SelectNodes("nothing/*"));
  // All kinds of children, text included.
  EXPECT_EQ(root->SelectNodes("Box/Lid/*")->GetItem(0)->GetNodeType(), xnt_Text);
}

TEST_F(XmlSelect, SingleNodeByNameAndPath) {
  struct Case {
    const char* expression;
    const char* found;  // node name, "" for the start node, or nullptr for none
  } cases[] = {
      {"item", "item"},          {"Item", nullptr},       {"box", nullptr},    {"Box/Lid", "Lid"},
      {"box/lid", "Lid"},        {"BOX/LID", "Lid"},      {"./Box", nullptr},  {"Box/..", "root"},
      {"Box/../other", "other"}, {"//Box//", "Box"},      {"", "root"},        {"/", "root"},
      {"Box/Lid/x", nullptr},    {"1x/Box", nullptr},     {"item[x]", "root"}, {"..", "#document"},
      {"../..", nullptr},        {"../../root", nullptr},
  };
  // Path steps ignore case while a single bare name does not, as "box" against "box/lid" shows;
  // ".." from root reaches the document node, and one step further gives nothing.
  for (const Case& c : cases) {
    Ref<IXmlNode> node = root->SelectSingleNode(c.expression);
    if (!c.found) {
      EXPECT_FALSE(node) << c.expression;
      continue;
    }
    ASSERT_TRUE(node) << c.expression;
    EXPECT_EQ(node->GetNodeName(), c.found) << c.expression;
  }
  EXPECT_EQ(root->SelectSingleNode("Box/Lid")->GetText(), "top");
}

TEST_F(XmlSelect, AttributeConditionInAStep) {
  struct Case {
    const char* expression;
    const char* id;
  } cases[] = {
      {"item[@id=2]", "2"},         {"item[id=2]", "2"},
      {"item[@k=BETA]", "2"},       {"item[@k=alpha]", "1"},
      {"item[@id=3]", "none"},      {"Item[@id=2]", "none"},
      {"item[@ID=2]", "none"},      {"item[@id=2]/leaf", "?"},
      {"item[@id=2]/leaf/..", "2"}, {"item[@id=2]/leaf[@n=A]/../..", "?"},
  };
  // Attribute values in a condition compare without regard to case while attribute names do not,
  // and the @ may be left out; a step after the condition reaches leaf, which has no id, and ".."
  // climbs back to item 2 or, twice, to root.
  for (const Case& c : cases)
    EXPECT_EQ(Id(root->SelectSingleNode(c.expression)), c.id) << c.expression;
}

TEST_F(XmlSelect, FindElementIgnoresCaseButNeedsAName) {
  EXPECT_EQ(root->FindElement("box")->GetNodeName(), "Box");
  EXPECT_EQ(root->FindElement("ITEM")->GetAttr("id"), "1");
  // A blank inside the name, or an empty name, gives null rather than an error.
  EXPECT_FALSE(root->FindElement("b ox"));
  EXPECT_FALSE(root->FindElement(""));
  EXPECT_FALSE(root->FindElement("lid"));  // children only
}

TEST_F(XmlSelect, FindElementByAttrComparesText) {
  Ref<IXmlNode> item = root->SelectSingleNode("item");
  item->SetVarAttr("n", Variant(7));
  // obj holds an interface value, which has no text form.
  item->SetVarAttr("obj", Variant(Ref<IUnknown>(CreateNameTable(1).get())));
  // The integer 7 is matched through its text "7", and "beta" matches "BeTa", so the text
  // comparison ignores case.
  EXPECT_EQ(Id(root->FindElementByAttr("item", "n", "7")), "1");
  EXPECT_EQ(Id(root->FindElementByAttr("item", "k", "BeTa")), "2");
  // A value without a text form matches nothing, and raises nothing.
  EXPECT_FALSE(root->FindElementByAttr("item", "obj", ""));
  // An absent attribute matches nothing, even against empty text.
  EXPECT_FALSE(root->FindElementByAttr("item", "missing", ""));
  EXPECT_FALSE(root->FindElementByAttr("leaf", "n", "a"));  // children only
  Ref<IXmlNode> leaf = root->SelectSingleNode("item[@id=2]/leaf");
  EXPECT_FALSE(leaf->FindElementByAttr("x", "y", "z"));  // no child list at all
}

TEST_F(XmlSelect, FindElementByAttrValueComparesValues) {
  Ref<IXmlNode> item = root->SelectSingleNode("item");
  // n holds an integer, e an empty variant and z a null one, to compare across value kinds.
  item->SetVarAttr("n", Variant(7));
  item->SetVarAttr("e", Variant());
  item->SetVarAttr("z", Variant::Null());
  struct Case {
    const char* attr;
    Variant value;
    const char* id;
  } cases[] = {
      {"n", Variant(7.0), "1"},    {"n", Variant("7"), "1"}, {"id", Variant(2), "2"},
      {"n", Variant(8), "none"},   {"e", Variant(), "1"},    {"e", Variant(""), "none"},
      {"z", Variant::Null(), "1"}, {"z", Variant(), "none"}, {"k", Variant("beta"), "2"},
  };
  // Comparison is by value: 7.0 and "7" equal the integer 7 and the text "2" equals 2, while empty
  // and null each equal only themselves, and empty does not equal an empty string.
  for (const Case& c : cases)
    EXPECT_EQ(Id(root->FindElementByAttrValue("item", c.attr, c.value)), c.id) << c.attr;
}

TEST_F(XmlSelect, LookupsDoNotGrowTheNameTable) {
  // The concrete table is reached through GetObject so its size can be read before and after.
  TXmlNameTable* table = static_cast<TXmlNameTable*>(root->GetNameTable()->GetObject());
  size_t names = table->Names().size();
  root->SelectNodes("neverSeenName1");
  root->SelectSingleNode("neverSeenName2");
  root->SelectSingleNode("a/neverSeenName3[@neverSeenName4=1]");
  root->FindElementByAttrValue("neverSeenName5", "neverSeenName6", Variant(1));
  // None of the lookups added a name, so an unknown name in a query never enters the table.
  EXPECT_EQ(table->Names().size(), names);
}

}  // namespace
}  // namespace vc
