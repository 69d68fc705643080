// The operations every node offers on top of its interface (children and attributes by name,
// typed attribute values) and the free routines that make and load documents.
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ElHashList.h"
#include "foundation/SimpleXML.h"
#include "foundation/Variants.h"

namespace vc {

namespace {
// Finds the first child of element type with the given name id. A processing instruction with the
// same name is skipped. It returns null for a node that is not a TXmlNode, for a negative id, or
// when there is no child list.
TXmlNode* FirstChildByID(IXmlNode& node, int32_t nameID) {
  TXmlNode* self = TXmlNode::FromInterface(&node);
  if (!self || nameID < 0) return nullptr;
  if (TXmlNodeList* childs = self->ChildsIfAny())
    for (const auto& child : childs->Items())
      if (child->GetNodeType() == xnt_Element && child->GetNodeNameID() == nameID)
        return child.get();
  return nullptr;
}

}  // namespace

// The name-based setters and appenders use GetID, which interns the name. The getters use FindID,
// and a negative result makes their look-ups find nothing.
Ref<IXmlElement> IXmlNode::AppendElement(std::string_view name) {
  return AppendElementByID(GetNameTable()->GetID(name));
}

Ref<IXmlProcessingInstruction> IXmlNode::AppendProcessingInstruction(std::string_view target,
                                                                     std::string_view data) {
  return AppendProcessingInstructionByID(GetNameTable()->GetID(target), data);
}

std::string IXmlNode::GetChildText(std::string_view name, std::string_view def) {
  return GetChildTextByID(GetNameTable()->FindID(name), def);
}

std::string IXmlNode::GetChildTextByID(int32_t nameID, std::string_view def) {
  // The default is returned only when no element child has that name.
  TXmlNode* child = FirstChildByID(*this, nameID);
  return child ? child->GetText() : std::string(def);
}

void IXmlNode::SetChildText(std::string_view name, std::string_view text) {
  SetChildTextByID(GetNameTable()->GetID(name), text);
}

void IXmlNode::SetChildTextByID(int32_t nameID, std::string_view text) {
  // EnsureChildByID appends the element if it is missing, so setting text always leaves the child
  // in place.
  EnsureChildByID(nameID)->SetText(text);
}

Ref<IXmlNode> IXmlNode::NeedChild(std::string_view name) {
  TXmlNode* child = FirstChildByID(*this, GetNameTable()->FindID(name));
  // The error carries the name exactly as the caller passed it.
  if (!child) throw EXmlError(TXmlErrorKind::SSimpleXmlError10, {name});
  return Ref<IXmlNode>(child);
}

Ref<IXmlNode> IXmlNode::NeedChildByID(int32_t nameID) {
  TXmlNode* child = FirstChildByID(*this, nameID);
  if (!child) throw EXmlError(TXmlErrorKind::SSimpleXmlError10, {GetNameTable()->GetName(nameID)});
  return Ref<IXmlNode>(child);
}

Ref<IXmlNode> IXmlNode::EnsureChild(std::string_view name) {
  return EnsureChildByID(GetNameTable()->GetID(name));
}

Ref<IXmlNode> IXmlNode::EnsureChildByID(int32_t nameID) {
  // Reuses the first matching element child; only when there is none is a new element appended.
  if (TXmlNode* child = FirstChildByID(*this, nameID)) return Ref<IXmlNode>(child);
  return Ref<IXmlNode>(AppendElementByID(nameID).get());
}

std::string IXmlNode::GetAttrName(int32_t index) const {
  return GetNameTable()->GetName(GetAttrNameID(index));
}

void IXmlNode::RemoveAttr(std::string_view name) {
  int32_t id = GetNameTable()->FindID(name);
  // A name that is not in the table is not on any node, so there is nothing to remove.
  if (id >= 0) RemoveAttrByID(id);
}

bool IXmlNode::AttrExists(std::string_view name) {
  return AttrExistsByID(GetNameTable()->FindID(name));
}

TVarType IXmlNode::GetAttrType(std::string_view name) {
  return GetAttrTypeByID(GetNameTable()->FindID(name));
}

TVarType IXmlNode::GetAttrTypeByID(int32_t nameID) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  // A missing attribute reports varString, the same as a text attribute.
  return a ? a->VarType() : varString;
}

Variant IXmlNode::GetVarAttr(std::string_view name, const Variant& def) {
  return GetVarAttrByID(GetNameTable()->FindID(name), def);
}

Variant IXmlNode::GetVarAttrByID(int32_t nameID, const Variant& def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  return a ? a->GetValue() : def;
}

void IXmlNode::SetVarAttr(std::string_view name, const Variant& value) {
  SetVarAttrByID(GetNameTable()->GetID(name), value);
}

std::string IXmlNode::NeedAttr(std::string_view name) {
  const TXmlAttrData* a = FindAttrByID(GetNameTable()->FindID(name));
  // The result is the attribute's XML text form, whatever its stored type.
  if (!a) throw EXmlError(TXmlErrorKind::SSimpleXmlError8, {name});
  return a->XmlText();
}

std::string IXmlNode::NeedAttrByID(int32_t nameID) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  if (!a) throw EXmlError(TXmlErrorKind::SSimpleXmlError8, {GetNameTable()->GetName(nameID)});
  return a->XmlText();
}

std::string IXmlNode::GetAttr(std::string_view name, std::string_view def) {
  return GetAttrByID(GetNameTable()->FindID(name), def);
}

std::string IXmlNode::GetAttrByID(int32_t nameID, std::string_view def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  return a ? a->XmlText() : std::string(def);
}

void IXmlNode::SetAttr(std::string_view name, std::string_view text) {
  SetVarAttrByID(GetNameTable()->GetID(name), Variant(text));
}

void IXmlNode::SetAttrByID(int32_t nameID, std::string_view text) {
  SetVarAttrByID(nameID, Variant(text));
}

bool IXmlNode::GetBoolAttr(std::string_view name, bool def) {
  return GetBoolAttrByID(GetNameTable()->FindID(name), def);
}
bool IXmlNode::GetBoolAttrByID(int32_t nameID, bool def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  // The default is used only when the attribute is absent; a present value goes through the
  // Variant conversion even if it does not fit.
  return a ? a->GetValue().AsBool() : def;
}
void IXmlNode::SetBoolAttr(std::string_view name, bool value) {
  SetVarAttrByID(GetNameTable()->GetID(name), Variant(value));
}
void IXmlNode::SetBoolAttrByID(int32_t nameID, bool value) {
  SetVarAttrByID(nameID, Variant(value));
}

int32_t IXmlNode::GetIntAttr(std::string_view name, int32_t def) {
  return GetIntAttrByID(GetNameTable()->FindID(name), def);
}
int32_t IXmlNode::GetIntAttrByID(int32_t nameID, int32_t def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  return a ? a->GetValue().AsInt() : def;
}
void IXmlNode::SetIntAttr(std::string_view name, int32_t value) {
  SetVarAttrByID(GetNameTable()->GetID(name), Variant(value));
}
void IXmlNode::SetIntAttrByID(int32_t nameID, int32_t value) {
  SetVarAttrByID(nameID, Variant(value));
}

TDateTime IXmlNode::GetDateTimeAttr(std::string_view name, TDateTime def) {
  return GetDateTimeAttrByID(GetNameTable()->FindID(name), def);
}
TDateTime IXmlNode::GetDateTimeAttrByID(int32_t nameID, TDateTime def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  if (!a) return def;
  // Text is parsed by XmlStrToDateTime. A typed value is first unwrapped by FindVarData; a string
  // inside is parsed the same way, and anything else is converted with AsDateTime.
  if (a->IsText()) return XmlStrToDateTime(a->Text());
  const Variant& target = FindVarData(*a->Typed());
  if (target.IsString()) return XmlStrToDateTime(target.AsString());
  return target.AsDateTime();
}
void IXmlNode::SetDateTimeAttr(std::string_view name, TDateTime value) {
  SetVarAttrByID(GetNameTable()->GetID(name), Variant::DateTime(value));
}
void IXmlNode::SetDateTimeAttrByID(int32_t nameID, TDateTime value) {
  SetVarAttrByID(nameID, Variant::DateTime(value));
}

double IXmlNode::GetFloatAttr(std::string_view name, double def) {
  return GetFloatAttrByID(GetNameTable()->FindID(name), def);
}
double IXmlNode::GetFloatAttrByID(int32_t nameID, double def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  if (!a) return def;
  if (a->IsText()) return XmlStrToFloat(a->Text());
  const Variant& target = FindVarData(*a->Typed());
  // Numbers and dates convert directly. Any other typed value is turned into its XML text first
  // and then parsed as a float.
  if (VarIsNumeric(target) || target.VarType() == varDate) return target.AsDouble();
  return XmlStrToFloat(VarToXmlStr(target));
}
void IXmlNode::SetFloatAttr(std::string_view name, double value) {
  SetVarAttrByID(GetNameTable()->GetID(name), Variant(value));
}
void IXmlNode::SetFloatAttrByID(int32_t nameID, double value) {
  SetVarAttrByID(nameID, Variant(value));
}

int32_t IXmlNode::GetHexAttr(std::string_view name, int32_t def) {
  return GetHexAttrByID(GetNameTable()->FindID(name), def);
}
int32_t IXmlNode::GetHexAttrByID(int32_t nameID, int32_t def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  if (!a) return def;
  std::string text = "$";  // built by appending: g++ 12 warns falsely on "$" + string
  // The "$" prefix lets AsInt read the digits as the hex form that SetHexAttrByID writes.
  text += a->XmlText();
  return Variant(std::move(text)).AsInt();
}
void IXmlNode::SetHexAttr(std::string_view name, int32_t value, int digits) {
  SetHexAttrByID(GetNameTable()->GetID(name), value, digits);
}
void IXmlNode::SetHexAttrByID(int32_t nameID, int32_t value, int digits) {
  char buf[16];
  // The width is clamped to 1..8 and is a minimum, written zero-padded in upper case with no
  // prefix. Example: 255 with 4 digits gives "00FF"; -1 prints its unsigned form, "FFFFFFFF", even
  // with 2 digits.
  int width = digits < 1 ? 1 : digits > 8 ? 8 : digits;
  std::snprintf(buf, sizeof buf, "%0*X", width, unsigned(value));
  SetVarAttrByID(nameID, Variant(std::string(buf)));
}

namespace {
int MatchEnum(const IXmlNode& node, int32_t nameID, const TXmlAttrData& value,
              const std::vector<std::string>& values) {
  // Matching ignores case and returns the index of the first match. If nothing matches, the error
  // lists every allowed value, one per CRLF line, filling the kind 6 template's three
  // placeholders.
  std::string text = value.XmlText();
  for (size_t i = 0; i < values.size(); ++i)
    if (EqualsNoCase(text, values[i])) return int(i);
  std::string allowed;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) allowed += "\r\n";
    allowed += values[i];
  }
  throw EXmlError(TXmlErrorKind::SSimpleXmlError6,
                  {node.GetNameTable()->GetName(nameID), node.GetNodeName(), allowed});
}
}  // namespace

int IXmlNode::GetEnumAttr(std::string_view name, const std::vector<std::string>& values, int def) {
  return GetEnumAttrByID(GetNameTable()->FindID(name), values, def);
}
int IXmlNode::GetEnumAttrByID(int32_t nameID, const std::vector<std::string>& values,
                              int def) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  return a ? MatchEnum(*this, nameID, *a, values) : def;
}
int IXmlNode::NeedEnumAttr(std::string_view name, const std::vector<std::string>& values) {
  int32_t id = GetNameTable()->FindID(name);
  // Presence is checked here so that the error names the attribute as it was given, even when it
  // is not in the name table.
  if (!FindAttrByID(id)) throw EXmlError(TXmlErrorKind::SSimpleXmlError7, {name});
  return NeedEnumAttrByID(id, values);
}
int IXmlNode::NeedEnumAttrByID(int32_t nameID, const std::vector<std::string>& values) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  if (!a) throw EXmlError(TXmlErrorKind::SSimpleXmlError7, {GetNameTable()->GetName(nameID)});
  return MatchEnum(*this, nameID, *a, values);
}

Variant IXmlNode::GetValue(std::string_view name) {
  // An empty name means this node's own value, and "@x" means attribute x. Anything else is a
  // path, and a path that finds nothing yields an empty string.
  if (name.empty()) return GetTypedValue();
  if (name[0] == '@') return GetVarAttr(name.substr(1), Variant(std::string()));
  Ref<IXmlNode> node = SelectSingleNode(name);
  return node ? node->GetTypedValue() : Variant(std::string());
}

void IXmlNode::SetValue(std::string_view name, const Variant& value) {
  if (name.empty()) {
    SetTypedValue(value);
    return;
  }
  if (name[0] == '@') {
    SetVarAttr(name.substr(1), value);
    return;
  }
  if (Ref<IXmlNode> node = SelectSingleNode(name)) {
    node->SetTypedValue(value);
    return;
  }
  // Walk the path step by step, adding each element that is missing.
  Ref<IXmlNode> current(this);
  std::string_view rest = name;
  while (current) {
    size_t slash = rest.find('/');
    std::string_view step = rest.substr(0, slash);
    if (step == "..") {
      // ".." past the root leaves current null. The loop then stops, and the value is not set
      // anywhere.
      current = current->GetParentNode();
    } else if (!step.empty()) {
      Ref<IXmlNode> next = current->SelectSingleNode(step);
      if (!next) {
        size_t bracket = step.find('[');
        std::string_view elementName = step.substr(0, bracket);
        // Only the part before "[" becomes the element name, and it must be a valid XML name or
        // error 11 is thrown.
        if (!IsXmlName(elementName)) throw EXmlError(TXmlErrorKind::SSimpleXmlError11);
        next = Ref<IXmlNode>(current->AppendElement(elementName).get());
        // A condition "[attr=value]" is made true on the new element, so the path finds it.
        if (bracket != std::string_view::npos && step.back() == ']') {
          // Example: the step item[@id=7] creates an item element with attribute id set to 7, so
          // repeating the path finds this same element.
          std::string_view cond = step.substr(bracket + 1, step.size() - bracket - 2);
          size_t eq = cond.find('=');
          if (eq != std::string_view::npos) {
            std::string_view attr = cond.substr(0, eq);
            if (!attr.empty() && attr[0] == '@') attr.remove_prefix(1);
            next->SetAttr(attr, cond.substr(eq + 1));
          }
        }
      }
      current = next;
    }
    // The last step, which has no slash after it, ends the walk with current at the target.
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (!current) return;
  current->SetTypedValue(value);
}

Ref<IXmlElement> IXmlDocument::NewDocument(std::string_view version, std::string_view encoding,
                                           std::string_view rootName) {
  return NewDocumentByID(version, encoding, GetNameTable()->GetID(rootName));
}

Ref<IXmlElement> IXmlDocument::CreateElement(std::string_view name) {
  return CreateElementByID(GetNameTable()->GetID(name));
}

Ref<IXmlProcessingInstruction> IXmlDocument::CreateProcessingInstruction(std::string_view target,
                                                                         std::string_view data) {
  return CreateProcessingInstructionByID(GetNameTable()->GetID(target), data);
}

// ---- Free routines ------------------------------------------------------------------------

Ref<IXmlElement> CreateXmlElement(std::string_view name, TXmlNameTable* nameTable) {
  // With no table given, the element uses the default name table.
  TXmlNameTable* table = nameTable ? nameTable : DefaultNameTable();
  return Ref<IXmlElement>(new TXmlElement(table, table->GetID(name)));
}

Ref<IXmlDocument> CreateXmlDocument(std::string_view rootName, std::string_view version,
                                    std::string_view encoding, TXmlNameTable* nameTable) {
  Ref<IXmlDocument> doc(new TXmlDocument(nameTable));
  // An empty root name leaves a document with no root, as NewDocument is not called.
  if (!rootName.empty()) doc->NewDocument(version, encoding, rootName);
  return doc;
}

Ref<IXmlDocument> LoadXmlDocumentFromXML(std::string_view xml) {
  Ref<IXmlDocument> doc = CreateXmlDocument();
  doc->LoadXML(xml);
  return doc;
}

Ref<IXmlDocument> LoadXmlDocumentFromBinaryXML(std::string_view data) {
  Ref<IXmlDocument> doc = CreateXmlDocument();
  doc->LoadBinaryXML(data);
  return doc;
}

Ref<IXmlDocument> LoadXmlDocument(std::istream& stream) {
  Ref<IXmlDocument> doc = CreateXmlDocument();
  doc->Load(stream);
  return doc;
}

Ref<IXmlDocument> LoadXmlDocumentFromFile(const std::string& fileName) {
  Ref<IXmlDocument> doc = CreateXmlDocument();
  doc->LoadFromFile(fileName);
  return doc;
}

void XmlAddChild(Ref<IXmlNode>& node, std::string_view name) {
  // Moves the caller's reference to the new child, so repeated calls build a chain downward.
  node = Ref<IXmlNode>(node->AppendElement(name).get());
}

bool XmlSelectChild(Ref<IXmlNode>& node, std::string_view name) {
  Ref<IXmlNode> found = node->SelectSingleNode(name);
  // Only an element is accepted. On failure the caller's reference is left unchanged.
  if (!found || !found->AsElement()) return false;
  node = found;
  return true;
}

}  // namespace vc
