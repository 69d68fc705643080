// Node selection: child elements by name, a single node by a slash-separated path with ".." and
// one attribute condition per step, and elements by attribute value.
#include "foundation/ElHashList.h"
#include "foundation/SimpleXML.h"

namespace vc {

namespace {

// Calls visit(child) for each child element until it answers true; answers that child.
template <class Visit>
TXmlNode* FirstChildElement(const TXmlNode& node, Visit&& visit) {
  // The helper answers null both when the node has no child list and when no child element
  // satisfies visit; text, comment and other non-element children are never offered to visit.
  if (TXmlNodeList* childs = node.ChildsIfAny())
    for (const auto& child : childs->Items())
      if (child->GetNodeType() == xnt_Element && visit(*child)) return child.get();
  return nullptr;
}

}  // namespace

// Two forms are accepted: a plain XML name gives a new list of the direct child elements with that
// name, and a path ending in a single "*" gives the child list of the node that path selects; any
// other expression gives null.
Ref<IXmlNodeList> TXmlNode::SelectNodes(std::string_view expression) {
  if (IsXmlName(expression)) {
    Ref<TXmlNodeList> list(new TXmlNodeList());
    int32_t id = NameTable()->FindID(expression);
    // A negative id means the table has no such name, so no child can match and the empty list is
    // returned.
    if (id >= 0 && childs_)
      for (const auto& child : childs_->Items())
        if (child->GetNodeType() == xnt_Element && child->GetNodeNameID() == id)
          list->AppendFree(child);
    return Ref<IXmlNodeList>(list.get());
  }
  if (!expression.empty() && expression.back() == '*' &&
      expression.find('*') == expression.size() - 1) {
    std::string_view path = expression.substr(0, expression.size() - 1);
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    Ref<IXmlNode> node = SelectSingleNode(path);
    return node ? node->GetChildNodes() : nullptr;
  }
  return nullptr;
}

Ref<IXmlNode> TXmlNode::SelectSingleNode(std::string_view expression) {
  // A plain name is matched by exact name id, whereas path steps below go through FindElement,
  // which compares names with EqualsNoCase.
  if (IsXmlName(expression)) {
    int32_t id = NameTable()->FindID(expression);
    if (id < 0) return nullptr;
    return Ref<IXmlNode>(
        FirstChildElement(*this, [&](const TXmlNode& c) { return c.GetNodeNameID() == id; }));
  }
  Ref<IXmlNode> current(this);
  std::string_view rest = expression;
  // A step that finds nothing makes current null, which ends the walk and makes the whole path
  // answer null.
  while (current) {
    size_t slash = rest.find('/');
    std::string_view step = rest.substr(0, slash);
    if (step == "..") {
      current = current->GetParentNode();
    } else if (size_t bracket = step.find('['); bracket != std::string_view::npos) {
      std::string_view name = step.substr(0, bracket);
      // The character before the end of the step is dropped as the closing bracket: "item[@id=5]"
      // gives name "item", condition "@id=5", attribute "id" and value "5".
      std::string_view cond = step.substr(bracket + 1);
      if (!cond.empty()) cond.remove_suffix(1);
      size_t eq = cond.find('=');
      if (eq != std::string_view::npos) {
        std::string_view attr = cond.substr(0, eq);
        // The "@" before the attribute name is optional; "item[id=5]" selects the same element.
        if (!attr.empty() && attr[0] == '@') attr.remove_prefix(1);
        current = Ref<IXmlNode>(current->FindElementByAttr(name, attr, cond.substr(eq + 1)).get());
      }
    } else if (!step.empty()) {
      current = current->FindElement(step);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return current;
}

Ref<IXmlNode> TXmlNode::FindElement(std::string_view name) {
  if (!IsXmlName(name)) return nullptr;
  const TXmlNameTable& table = *NameTable();
  return Ref<IXmlNode>(FirstChildElement(*this, [&](const TXmlNode& c) {
    // Each child's name is read back from the table and compared without regard to case.
    return EqualsNoCase(table.GetName(c.GetNodeNameID()), name);
  }));
}

Ref<IXmlElement> TXmlNode::FindElementByAttr(std::string_view name, std::string_view attrName,
                                             std::string_view value) {
  int32_t id = NameTable()->FindID(name);
  int32_t attrID = NameTable()->FindID(attrName);
  // Both names must already be known to the table; otherwise no element can carry them.
  if (id < 0 || attrID < 0) return nullptr;
  TXmlNode* found = FirstChildElement(*this, [&](const TXmlNode& c) {
    if (c.GetNodeNameID() != id) return false;
    const TXmlAttrData* a = c.FindAttrByID(attrID);
    if (!a) return false;
    // Attributes kept as text are compared as stored; typed attributes are first turned into their
    // XML text, so a value of 1.5 matches "1.5".
    if (a->IsText()) return EqualsNoCase(a->Text(), value);
    try {
      return EqualsNoCase(VarToXmlStr(*a->Typed()), value);
    } catch (const EConvertError&) {
      return false;  // a value without a text form matches nothing
    }
  });
  return found ? found->AsElement() : nullptr;
}

Ref<IXmlElement> TXmlNode::FindElementByAttrValue(std::string_view name, std::string_view attrName,
                                                  const Variant& value) {
  int32_t id = NameTable()->FindID(name);
  int32_t attrID = NameTable()->FindID(attrName);
  if (id < 0 || attrID < 0) return nullptr;
  TXmlNode* found = FirstChildElement(*this, [&](const TXmlNode& c) {
    if (c.GetNodeNameID() != id) return false;
    const TXmlAttrData* a = c.FindAttrByID(attrID);
    // Unlike FindElementByAttr, the typed value is compared with VarSameValue and no text form is
    // built.
    return a && VarSameValue(a->GetValue(), value);
  });
  return found ? found->AsElement() : nullptr;
}

}  // namespace vc
