// XML documents in memory: a tree of counted nodes (document, elements, text, CDATA sections,
// comments, processing instructions), the text form reader and writer, and the value-to-text
// rules the library shares with its users.
//
// All text is UTF-8 in std::string: names, attribute values, character data. Callers holding
// 16-bit text convert with Utf8EncodeStr / Utf8DecodeStr. Attribute values and an element's own
// value are Variants, so a number or a date set on a node keeps its type until it is written.
// Text set through SetText / SetAttr is stored as an 8-bit string variant (varString).
//
// Element and attribute names are interned in a name table and handled as ids; every document
// made without its own table shares the default one.
//
// Ownership: a parent holds its children through its child list; a child reaches its parent
// through a plain pointer that the list sets and clears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Utf8.h"
#include "foundation/Variants.h"

namespace vc {

// ---- Errors -------------------------------------------------------------------------------

enum class TXmlErrorKind {
  SSimpleXmlError1 = 1,  // list index out of range
  SSimpleXmlError2,      // input ends after an element name
  SSimpleXmlError3,      // bad character after an element name
  SSimpleXmlError4,      // binary form: bad node type on reading
  SSimpleXmlError5,      // binary form: node type that cannot be written
  SSimpleXmlError6,      // enumeration value not allowed
  SSimpleXmlError7,      // enumeration attribute missing
  SSimpleXmlError8,      // required attribute missing
  SSimpleXmlError9,      // not supported: nesting too deep, text that cannot be written as XML
  SSimpleXmlError10,     // required child missing
  SSimpleXmlError11,     // name does not start with a letter or "_"
  SSimpleXmlError12,     // bad decimal character reference
  SSimpleXmlError13,     // bad hexadecimal character reference
  SSimpleXmlError14,     // input ends after "&"
  SSimpleXmlError15,     // unknown entity name
  SSimpleXmlError16,     // a required character is missing
  SSimpleXmlError17,     // a required text is missing
  SSimpleXmlError18,     // "<" inside an attribute value
  SSimpleXmlError19,     // attribute value not closed
  SSimpleXmlError20,     // input ends where an attribute value should start
  SSimpleXmlError21,     // attribute value does not start with a quote
  SSimpleXmlError22,     // input ends before a terminator
  SSimpleXmlError23,     // binary form: input too short
  SSimpleXmlError24,     // binary form: bad value type on reading
  SSimpleXmlError25,     // binary form: value type that cannot be written
};

// The fixed message of a kind, "%s" places filled from args in order.
std::string XmlErrorMessage(TXmlErrorKind kind, std::initializer_list<std::string_view> args = {});

// Every parse or access error of the library. Line and Column (1-based) locate a text parse
// error; Offset is the byte offset for the binary form; -1 where it does not apply.
class EXmlError : public EFoundationError {
 public:
  EXmlError(TXmlErrorKind kind, std::initializer_list<std::string_view> args = {})
      : EFoundationError(XmlErrorMessage(kind, args)), Kind(kind) {}

  TXmlErrorKind Kind;
  int64_t Line = -1;
  int64_t Column = -1;
  int64_t Offset = -1;
};

// What a person reads of an error of the kind, in English (the error's own message stays the
// library's text).
std::string_view XmlErrorDescription(TXmlErrorKind kind);
// The description followed by " at line L, column C" or " at offset N" where the error has them.
std::string DescribeXmlError(const EXmlError& error);

// ---- Value text ---------------------------------------------------------------------------

// Replaces '"', '&', '<', '>' and the apostrophe by their entities, so that the text is safe in
// an attribute quoted either way and in element text.
std::string XmlEscape(std::string_view text);
void AppendXmlEscaped(std::string& out, std::string_view text);
// The text form of a value in XML: "{{null}}" for null, "0"/"1" for booleans, decimals with
// ".", dates by XmlDateTimeToStr, byte arrays in Base64. An interface raises EVariantError.
std::string VarToXmlStr(const Variant& value);
// Shortest text that reads back the same double, always with ".".
std::string XmlFloatToStr(double value);
// Accepts "." or "," as the decimal point; bad text raises EConvertError.
double XmlStrToFloat(std::string_view text);
// "YYYY-MM-DDThh-mm-ss" (time parts joined by "-"; milliseconds dropped).
std::string XmlDateTimeToStr(TDateTime value);
// Reads the groups of XmlDateTimeToStr; a missing delimiter ends the reading and later groups
// count 0. An impossible date raises EConvertError.
TDateTime XmlStrToDateTime(std::string_view text);
// Base64 with "=" padding; maxLineLength >= 1 cuts the text into lines joined by CR LF.
std::string BinToBase64(const void* data, size_t size, int maxLineLength = 0);
// Ignores characters up to code 32; characters outside the alphabet count as 0.
std::string Base64ToBin(std::string_view text);
constexpr std::string_view kBinaryXmlSignature = "< binary-xml >";
bool IsBinaryXml(std::string_view data);
// True for the binary form or text starting (after blanks) with "<?xml ".
bool IsXmlDataString(std::string_view data);
// The name rule of reader and writer: an ASCII letter or "_", then letters, digits, "_", "-",
// "." and ":".
bool IsXmlName(std::string_view name);

// ---- Node model ---------------------------------------------------------------------------

using TXmlNodeType = int;
constexpr TXmlNodeType xnt_Element = 1;
constexpr TXmlNodeType xnt_Text = 3;
constexpr TXmlNodeType xnt_CDATASection = 4;
constexpr TXmlNodeType xnt_ProcessingInstruction = 7;
constexpr TXmlNodeType xnt_Comment = 8;
constexpr TXmlNodeType xnt_Document = 9;

class TXmlBase;
class TXmlAttrData;
class TXmlNameTable;
class TXmlNodeList;
class TXmlNode;
class TXmlElement;
class TXmlDocument;
class IXmlNode;
class IXmlElement;
class IXmlText;
class IXmlCDATASection;
class IXmlComment;
class IXmlProcessingInstruction;
class IXmlDocument;

class IXmlBase : public virtual IUnknown {
 public:
  // The library object behind the interface.
  virtual TXmlBase* GetObject() = 0;
};

class IXmlNameTable : public virtual IXmlBase {
 public:
  // Id of the name, interned when new; "" answers -1 and interns nothing.
  virtual int32_t GetID(std::string_view name) = 0;
  // Id of the name without interning it; -1 when absent.
  virtual int32_t FindID(std::string_view name) const = 0;
  // The name of an id; "" for an id outside the table.
  virtual const std::string& GetName(int32_t id) const = 0;
};

class IXmlNodeList : public virtual IXmlBase {
 public:
  virtual int32_t GetCount() const = 0;
  // Raises SSimpleXmlError1 outside 0 .. count - 1.
  virtual Ref<IXmlNode> GetItem(int32_t index) const = 0;
  virtual std::string GetXML() const = 0;
};

class IXmlNode : public virtual IXmlBase {
 public:
  virtual Ref<IXmlNameTable> GetNameTable() const = 0;
  virtual std::string GetNodeName() const = 0;
  virtual int32_t GetNodeNameID() const = 0;
  virtual TXmlNodeType GetNodeType() const = 0;
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual TVarType GetDataType() const = 0;
  virtual Variant GetTypedValue() const = 0;
  virtual void SetTypedValue(const Variant& value) = 0;
  virtual std::string GetXML() const = 0;
  virtual Ref<IXmlNode> CloneNode(bool deep) const = 0;
  virtual Ref<IXmlNode> GetParentNode() const = 0;
  virtual Ref<IXmlDocument> GetOwnerDocument() const = 0;
  virtual Ref<IXmlNodeList> GetChildNodes() = 0;
  // Child edits answer the node handed in. A node attached elsewhere is taken away from its old
  // parent first, so that it is never in two lists.
  virtual Ref<IXmlNode> AppendChild(const Ref<IXmlNode>& node) = 0;
  virtual Ref<IXmlNode> InsertBefore(const Ref<IXmlNode>& newChild,
                                     const Ref<IXmlNode>& refChild) = 0;
  virtual Ref<IXmlNode> ReplaceChild(const Ref<IXmlNode>& newChild,
                                     const Ref<IXmlNode>& oldChild) = 0;
  virtual Ref<IXmlNode> RemoveChild(const Ref<IXmlNode>& node) = 0;
  virtual void RemoveAllChilds() = 0;
  virtual Ref<IXmlElement> AppendElementByID(int32_t nameID) = 0;
  virtual Ref<IXmlText> AppendText(std::string_view text) = 0;
  virtual Ref<IXmlCDATASection> AppendCDATA(std::string_view text) = 0;
  virtual Ref<IXmlComment> AppendComment(std::string_view text) = 0;
  virtual Ref<IXmlProcessingInstruction> AppendProcessingInstructionByID(int32_t targetID,
                                                                         std::string_view data) = 0;
  // Node selection by name and path.
  virtual Ref<IXmlNodeList> SelectNodes(std::string_view expression) = 0;
  virtual Ref<IXmlNode> SelectSingleNode(std::string_view expression) = 0;
  virtual Ref<IXmlNode> FindElement(std::string_view name) = 0;
  virtual Ref<IXmlElement> FindElementByAttr(std::string_view name, std::string_view attrName,
                                             std::string_view value) = 0;
  virtual Ref<IXmlElement> FindElementByAttrValue(std::string_view name, std::string_view attrName,
                                                  const Variant& value) = 0;
  // Attributes, in the order in which they were first set.
  virtual int32_t GetAttrCount() const = 0;
  virtual int32_t GetAttrNameID(int32_t index) const = 0;
  virtual void RemoveAttrByID(int32_t nameID) = 0;
  virtual void RemoveAllAttrs() = 0;
  // The stored attribute, or null when it is absent.
  virtual const TXmlAttrData* FindAttrByID(int32_t nameID) const = 0;
  virtual void SetVarAttrByID(int32_t nameID, const Variant& value) = 0;
  virtual Ref<IXmlElement> AsElement() = 0;
  virtual Ref<IXmlText> AsText() = 0;
  virtual Ref<IXmlCDATASection> AsCDATASection() = 0;
  virtual Ref<IXmlComment> AsComment() = 0;
  virtual Ref<IXmlProcessingInstruction> AsProcessingInstruction() = 0;

  // The operations below are built on the ones above. Twins taking a name intern it and call
  // the ...ByID form.
  Ref<IXmlElement> AppendElement(std::string_view name);
  Ref<IXmlProcessingInstruction> AppendProcessingInstruction(std::string_view target,
                                                             std::string_view data);
  std::string GetChildText(std::string_view name, std::string_view def = {});
  std::string GetChildTextByID(int32_t nameID, std::string_view def = {});
  void SetChildText(std::string_view name, std::string_view text);
  void SetChildTextByID(int32_t nameID, std::string_view text);
  // The first child of that name; raises SSimpleXmlError10 when there is none.
  Ref<IXmlNode> NeedChild(std::string_view name);
  Ref<IXmlNode> NeedChildByID(int32_t nameID);
  // The first child of that name, appended as a new element when there is none.
  Ref<IXmlNode> EnsureChild(std::string_view name);
  Ref<IXmlNode> EnsureChildByID(int32_t nameID);

  std::string GetAttrName(int32_t index) const;
  void RemoveAttr(std::string_view name);
  bool AttrExists(std::string_view name);
  bool AttrExistsByID(int32_t nameID) const { return FindAttrByID(nameID) != nullptr; }
  // The value's type code; varString when absent.
  TVarType GetAttrType(std::string_view name);
  TVarType GetAttrTypeByID(int32_t nameID) const;
  Variant GetVarAttr(std::string_view name, const Variant& def = {});
  Variant GetVarAttrByID(int32_t nameID, const Variant& def = {}) const;
  void SetVarAttr(std::string_view name, const Variant& value);
  // The value as text; raises SSimpleXmlError8 when absent.
  std::string NeedAttr(std::string_view name);
  std::string NeedAttrByID(int32_t nameID) const;
  // The value as text (VarToXmlStr, so it reads the same before and after a save), or def.
  std::string GetAttr(std::string_view name, std::string_view def = {});
  std::string GetAttrByID(int32_t nameID, std::string_view def = {}) const;
  void SetAttr(std::string_view name, std::string_view text);
  void SetAttrByID(int32_t nameID, std::string_view text);
  // Typed attributes: an absent attribute gives the default; a value that does not convert
  // raises EVariantError (EConvertError for float and date text).
  bool GetBoolAttr(std::string_view name, bool def = false);
  bool GetBoolAttrByID(int32_t nameID, bool def = false) const;
  void SetBoolAttr(std::string_view name, bool value);
  void SetBoolAttrByID(int32_t nameID, bool value);
  int32_t GetIntAttr(std::string_view name, int32_t def = 0);
  int32_t GetIntAttrByID(int32_t nameID, int32_t def = 0) const;
  void SetIntAttr(std::string_view name, int32_t value);
  void SetIntAttrByID(int32_t nameID, int32_t value);
  TDateTime GetDateTimeAttr(std::string_view name, TDateTime def = 0);
  TDateTime GetDateTimeAttrByID(int32_t nameID, TDateTime def = 0) const;
  void SetDateTimeAttr(std::string_view name, TDateTime value);
  void SetDateTimeAttrByID(int32_t nameID, TDateTime value);
  double GetFloatAttr(std::string_view name, double def = 0);
  double GetFloatAttrByID(int32_t nameID, double def = 0) const;
  void SetFloatAttr(std::string_view name, double value);
  void SetFloatAttrByID(int32_t nameID, double value);
  // Hexadecimal digits without prefix, at least `digits` of them.
  int32_t GetHexAttr(std::string_view name, int32_t def = 0);
  int32_t GetHexAttrByID(int32_t nameID, int32_t def = 0) const;
  void SetHexAttr(std::string_view name, int32_t value, int digits = 8);
  void SetHexAttrByID(int32_t nameID, int32_t value, int digits = 8);
  // Index of the value among `values`, compared ignoring ASCII case. A value matching none
  // raises SSimpleXmlError6; NeedEnumAttr raises SSimpleXmlError7 when the attribute is absent.
  int GetEnumAttr(std::string_view name, const std::vector<std::string>& values, int def = 0);
  int GetEnumAttrByID(int32_t nameID, const std::vector<std::string>& values, int def = 0) const;
  int NeedEnumAttr(std::string_view name, const std::vector<std::string>& values);
  int NeedEnumAttrByID(int32_t nameID, const std::vector<std::string>& values) const;
  // "" is the node's own value, "@name" an attribute, anything else a path (SelectSingleNode).
  // Reading what is not there gives an empty string; setting creates one element per missing
  // path step.
  Variant GetValue(std::string_view name);
  void SetValue(std::string_view name, const Variant& value);
};

class IXmlElement : public virtual IXmlNode {
 public:
  // Replaces the text and CDATA children by CDATA sections holding the element's text.
  virtual void ReplaceTextByCDATASection() = 0;
  // Replaces the text and CDATA children by one text node holding the Base64 form of the bytes.
  virtual void ReplaceTextByBinaryData(const void* data, size_t size, int maxLineLength) = 0;
  // The element's text decoded from Base64; one char per byte.
  virtual std::string GetTextAsBinaryData() const = 0;
};

class IXmlCharacterData : public virtual IXmlNode {};
class IXmlText : public virtual IXmlCharacterData {};
class IXmlCDATASection : public virtual IXmlCharacterData {};
class IXmlComment : public virtual IXmlCharacterData {};
class IXmlProcessingInstruction : public virtual IXmlNode {};

class IXmlDocument : public virtual IXmlNode {
 public:
  virtual Ref<IXmlElement> GetDocumentElement() const = 0;
  // The binary form of the document (bit 0 of options: strings in 16-bit form).
  virtual std::string GetBinaryXML(uint32_t options = 0) const = 0;
  virtual bool GetPreserveWhiteSpace() const = 0;
  virtual void SetPreserveWhiteSpace(bool preserve) = 0;
  // Empties the child list (attributes stay) and appends one root element; no declaration.
  virtual Ref<IXmlElement> NewDocumentByID(std::string_view version, std::string_view encoding,
                                           int32_t rootID) = 0;
  Ref<IXmlElement> NewDocument(std::string_view version, std::string_view encoding,
                               std::string_view rootName);
  // New nodes on the document's name table, not attached.
  virtual Ref<IXmlElement> CreateElementByID(int32_t nameID) = 0;
  Ref<IXmlElement> CreateElement(std::string_view name);
  virtual Ref<IXmlText> CreateText(const Variant& value) = 0;
  virtual Ref<IXmlCDATASection> CreateCDATASection(std::string_view text) = 0;
  virtual Ref<IXmlComment> CreateComment(std::string_view text) = 0;
  virtual Ref<IXmlProcessingInstruction> CreateProcessingInstructionByID(int32_t targetID,
                                                                         std::string_view data) = 0;
  Ref<IXmlProcessingInstruction> CreateProcessingInstruction(std::string_view target,
                                                             std::string_view data);
  // Replaces the document's children and attributes by the parsed input; input starting with
  // the binary signature is read as the binary form. Errors raise EXmlError; the nodes read
  // before the error stay.
  virtual void LoadXML(std::string_view xml) = 0;
  void LoadXML(std::u16string_view xml) { LoadXML(Utf8EncodeStr(xml)); }
  virtual void LoadBinaryXML(std::string_view data) = 0;
  // The stream's bytes are the document text in UTF-8, or the binary form.
  virtual void Load(std::istream& stream) = 0;
  // Raises EFoundationError when the file cannot be opened.
  virtual void LoadFromFile(const std::string& fileName) = 0;
  // Writes GetXML as UTF-8, so that Load reads it back.
  virtual void Save(std::ostream& stream) const = 0;
  virtual void SaveToFile(const std::string& fileName) const = 0;
  virtual void SaveBinary(std::ostream& stream, uint32_t options = 0) const = 0;
  virtual void SaveBinaryToFile(const std::string& fileName, uint32_t options = 0) const = 0;
};

// ---- Classes ------------------------------------------------------------------------------

// Documents are made of many small objects: nodes, attribute arrays and child arrays come from
// per-size free lists, which spares the general allocator most of the work of building and
// freeing a tree. Single-threaded, as the library.
void* XmlPoolAlloc(size_t size);
void XmlPoolFree(void* p, size_t size) noexcept;

template <class T>
struct TXmlAllocator {
  using value_type = T;
  TXmlAllocator() noexcept = default;
  template <class U>
  TXmlAllocator(const TXmlAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(XmlPoolAlloc(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { XmlPoolFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TXmlAllocator<U>&) const noexcept {
    return true;
  }
};

class TXmlBase : public TAbstractObject, public virtual IXmlBase {
 public:
  TXmlBase* GetObject() override { return this; }

  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
};

class TXmlNameTable : public TXmlBase, public virtual IXmlNameTable {
 public:
  explicit TXmlNameTable(int32_t hashSize = 4096);

  int32_t GetID(std::string_view name) override;
  int32_t FindID(std::string_view name) const override;
  const std::string& GetName(int32_t id) const override;

  // Raw access for the binary form. Assign takes stored names and buckets as they are; ids in
  // buckets must lie inside the names.
  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<std::vector<int32_t>>& Buckets() const { return buckets_; }
  void Assign(std::vector<std::string> names, std::vector<std::vector<int32_t>> buckets);
  size_t BucketOf(std::string_view name) const;

  // Ids interned at creation, in this order: 0 to 4.
  int32_t IdText = -1, IdCDATASection = -1, IdComment = -1, IdDocument = -1, IdXml = -1;

 private:
  std::vector<std::string> names_;
  std::vector<std::vector<int32_t>> buckets_;
};

Ref<TXmlNameTable> CreateNameTable(int32_t hashSize = 4096);
// The table shared by every document and element made without one.
TXmlNameTable* DefaultNameTable();

class TXmlNodeList : public TXmlBase, public virtual IXmlNodeList {
  friend class TXmlNode;

 public:
  using Nodes = std::vector<Ref<TXmlNode>, TXmlAllocator<Ref<TXmlNode>>>;

  explicit TXmlNodeList(TXmlNode* owner = nullptr) : owner_(owner) {}
  ~TXmlNodeList() override;

  int32_t GetCount() const override { return int32_t(items_.size()); }
  Ref<IXmlNode> GetItem(int32_t index) const override;
  std::string GetXML() const override;

  TXmlNode* Owner() const { return owner_; }
  TXmlNode* Item(size_t index) const { return items_[index].get(); }
  size_t Count() const { return items_.size(); }
  const Nodes& Items() const { return items_; }
  int32_t IndexOf(const TXmlNode* node) const;
  void Reserve(size_t count) { items_.reserve(count); }
  // The edits: the list holds one reference per node; an owned list sets and clears parents
  // and moves nodes to the owner's name table.
  void Insert(Ref<TXmlNode> node, size_t position);
  void Append(Ref<TXmlNode> node) { Insert(std::move(node), items_.size()); }
  // For a result list without owner: no parent or table change.
  void AppendFree(Ref<TXmlNode> node) { items_.push_back(std::move(node)); }
  // For a node just made on the owner's table and attached nowhere (the readers' fast path).
  void AppendNew(Ref<TXmlNode> node);
  void RemoveAt(size_t index);
  void Clear();
  void AppendXml(std::string& out) const;

 private:
  TXmlNode* owner_;
  Nodes items_;
};

// One attribute: its name id and its value. Most values are text, which is kept as the bare
// UTF-8 bytes in node memory (16 bytes per entry plus the text, where a variant would take 48);
// a value of any other type keeps its variant, made in node memory too. A text value reads back
// as a string variant, so the two forms behave alike.
class TXmlAttrData {
 public:
  TXmlAttrData(int32_t nameID, std::string_view text) : NameID(nameID) { SetText(text); }
  TXmlAttrData(int32_t nameID, const Variant& value) : NameID(nameID) { SetValue(value); }
  TXmlAttrData(const TXmlAttrData& other) : NameID(other.NameID) { CopyFrom(other); }
  TXmlAttrData(TXmlAttrData&& other) noexcept
      : NameID(other.NameID), size_(other.size_), data_(other.data_) {
    other.size_ = 0;
    other.data_ = nullptr;
  }
  TXmlAttrData& operator=(const TXmlAttrData& other);
  TXmlAttrData& operator=(TXmlAttrData&& other) noexcept;
  ~TXmlAttrData() { Free(); }

  // Whether the value is text (a string variant); Text() is then its UTF-8 bytes.
  bool IsText() const { return size_ != kTyped; }
  std::string_view Text() const {
    return IsText() ? std::string_view(static_cast<const char*>(data_), size_) : std::string_view();
  }
  // The variant of a value that is not text; null for text.
  const Variant* Typed() const { return IsText() ? nullptr : static_cast<const Variant*>(data_); }
  TVarType VarType() const { return IsText() ? varString : Typed()->VarType(); }
  Variant GetValue() const { return IsText() ? Variant(Text()) : *Typed(); }
  // The value as XML text (VarToXmlStr).
  std::string XmlText() const;
  void SetText(std::string_view text);
  void SetValue(const Variant& value);

  int32_t NameID;

 private:
  static constexpr uint32_t kTyped = 0xFFFFFFFFu;
  void Free() noexcept;
  void CopyFrom(const TXmlAttrData& other);

  uint32_t size_ = 0;     // length of the text, or kTyped
  void* data_ = nullptr;  // the text bytes (none when empty), or the Variant
};
using TXmlAttrs = std::vector<TXmlAttrData, TXmlAllocator<TXmlAttrData>>;

class TXmlNode : public TXmlBase, public virtual IXmlNode {
 public:
  TXmlNode(TXmlNameTable* table, TXmlNodeType type);
  ~TXmlNode() override;

  // Library access to the fields.
  // GetNodeType without a virtual call, for walks over whole trees.
  TXmlNodeType Type() const { return type_; }
  TXmlNode* Parent() const { return parent_; }
  TXmlNameTable* NameTable() const { return nameTable_.get(); }
  TXmlAttrs& Attrs() { return attrs_; }
  const TXmlAttrs& Attrs() const { return attrs_; }
  // The child list, or null when none was ever made (no children then).
  TXmlNodeList* ChildsIfAny() const { return childs_.get(); }
  // The child list, made on first use (an element first moves its own value into a text child).
  virtual TXmlNodeList* GetChilds();
  bool HasChildren() const { return childs_ && childs_->Count() > 0; }
  // Which attributes a reader of the data asked for, by position: the storage service marks them
  // while an attribute read log is open, so that one nothing reads (a misspelt name) is found.
  // Positions past the first kReadMarks are not kept: WasAttrRead answers true for them, and the
  // log tells of the element instead (MarksEveryAttr).
  static constexpr std::size_t kReadMarks = 32;
  void MarkAttrRead(const TXmlAttrData* attr) const noexcept {
    const std::ptrdiff_t at = attr - attrs_.data();
    if (at >= 0 && std::size_t(at) < kReadMarks) readAttrs_ |= uint32_t{1} << at;
  }
  bool WasAttrRead(std::size_t index) const noexcept {
    return index >= kReadMarks || (readAttrs_ >> index & 1u) != 0;
  }
  bool MarksEveryAttr() const noexcept { return attrs_.size() <= kReadMarks; }
  virtual void SetNodeNameID(int32_t id) { (void)id; }
  // Appends the XML text of the node.
  virtual void AppendXml(std::string& out) const = 0;
  // Moves the node and everything under it onto another name table, remapping ids.
  void MoveToNameTable(TXmlNameTable* table);
  static TXmlNode* FromInterface(IXmlNode* node);

  Ref<IXmlNameTable> GetNameTable() const override;
  std::string GetNodeName() const override;
  std::string GetText() const override;
  void SetText(std::string_view text) override;
  TXmlNodeType GetNodeType() const final { return type_; }
  TVarType GetDataType() const override { return varString; }
  Variant GetTypedValue() const override;
  void SetTypedValue(const Variant& value) override;
  std::string GetXML() const override;
  Ref<IXmlNode> CloneNode(bool deep) const override;
  Ref<IXmlNode> GetParentNode() const override;
  Ref<IXmlDocument> GetOwnerDocument() const override;
  Ref<IXmlNodeList> GetChildNodes() override;
  Ref<IXmlNode> AppendChild(const Ref<IXmlNode>& node) override;
  Ref<IXmlNode> InsertBefore(const Ref<IXmlNode>& newChild, const Ref<IXmlNode>& refChild) override;
  Ref<IXmlNode> ReplaceChild(const Ref<IXmlNode>& newChild, const Ref<IXmlNode>& oldChild) override;
  Ref<IXmlNode> RemoveChild(const Ref<IXmlNode>& node) override;
  void RemoveAllChilds() override;
  Ref<IXmlElement> AppendElementByID(int32_t nameID) override;
  Ref<IXmlText> AppendText(std::string_view text) override;
  Ref<IXmlCDATASection> AppendCDATA(std::string_view text) override;
  Ref<IXmlComment> AppendComment(std::string_view text) override;
  Ref<IXmlProcessingInstruction> AppendProcessingInstructionByID(int32_t targetID,
                                                                 std::string_view data) override;
  Ref<IXmlNodeList> SelectNodes(std::string_view expression) override;
  Ref<IXmlNode> SelectSingleNode(std::string_view expression) override;
  Ref<IXmlNode> FindElement(std::string_view name) override;
  Ref<IXmlElement> FindElementByAttr(std::string_view name, std::string_view attrName,
                                     std::string_view value) override;
  Ref<IXmlElement> FindElementByAttrValue(std::string_view name, std::string_view attrName,
                                          const Variant& value) override;
  int32_t GetAttrCount() const override { return int32_t(attrs_.size()); }
  int32_t GetAttrNameID(int32_t index) const override;
  void RemoveAttrByID(int32_t nameID) override;
  void RemoveAllAttrs() override {
    attrs_.clear();
    readAttrs_ = 0;
  }
  const TXmlAttrData* FindAttrByID(int32_t nameID) const override;
  void SetVarAttrByID(int32_t nameID, const Variant& value) override;
  Ref<IXmlElement> AsElement() override { return nullptr; }
  Ref<IXmlText> AsText() override { return nullptr; }
  Ref<IXmlCDATASection> AsCDATASection() override { return nullptr; }
  Ref<IXmlComment> AsComment() override { return nullptr; }
  Ref<IXmlProcessingInstruction> AsProcessingInstruction() override { return nullptr; }

 protected:
  // A fresh node of the same class on the same table, with the node's own data (not children).
  virtual Ref<TXmlNode> DoCloneNode() const = 0;
  // The texts of element, text and CDATA children joined by single blanks.
  std::string JoinChildTexts() const;
  // True when the owning document keeps whitespace.
  bool PreservesWhiteSpace() const;
  void AppendAttrsXml(std::string& out) const;

 private:
  friend class TXmlNodeList;

  TXmlNode* parent_ = nullptr;
  Ref<TXmlNameTable> nameTable_;
  TXmlNodeType type_;
  // In the room the layout leaves after the type: one bit for each of kReadMarks.
  mutable uint32_t readAttrs_ = 0;
  TXmlAttrs attrs_;
  Ref<TXmlNodeList> childs_;
};

class TXmlElement : public TXmlNode, public virtual IXmlElement {
 public:
  TXmlElement(TXmlNameTable* table, int32_t nameID)
      : TXmlNode(table, xnt_Element), nameID_(nameID) {}

  // GetNodeNameID without a virtual call.
  int32_t NameID() const { return nameID_; }

  ~TXmlElement() override;

  // The element's own value: used while it has no children. Most elements never have one, so
  // it takes node memory only once set.
  const Variant& InlineValue() const;
  // An empty value frees the place.
  void SetInlineValue(Variant value);

  TXmlNodeList* GetChilds() override;
  void SetNodeNameID(int32_t id) override { nameID_ = id; }
  void AppendXml(std::string& out) const override;
  int32_t GetNodeNameID() const override { return nameID_; }
  std::string GetText() const override;
  void SetText(std::string_view text) override;
  TVarType GetDataType() const override;
  Variant GetTypedValue() const override;
  void SetTypedValue(const Variant& value) override;
  Ref<IXmlNode> CloneNode(bool deep) const override;
  Ref<IXmlElement> AsElement() override { return Ref<IXmlElement>(this); }
  void ReplaceTextByCDATASection() override;
  void ReplaceTextByBinaryData(const void* data, size_t size, int maxLineLength) override;
  std::string GetTextAsBinaryData() const override;

 protected:
  Ref<TXmlNode> DoCloneNode() const override;

 private:
  void RemoveTextChilds();
  int32_t nameID_;
  Variant* value_ = nullptr;
};

class TXmlText : public TXmlNode, public virtual IXmlText {
 public:
  TXmlText(TXmlNameTable* table, Variant value)
      : TXmlNode(table, xnt_Text), value_(std::move(value)) {}

  Variant& Value() { return value_; }
  const Variant& Value() const { return value_; }

  void AppendXml(std::string& out) const override;
  int32_t GetNodeNameID() const override { return NameTable()->IdText; }
  std::string GetText() const override { return VarToXmlStr(value_); }
  void SetText(std::string_view text) override { value_ = Variant(std::string(text)); }
  TVarType GetDataType() const override { return value_.VarType(); }
  Variant GetTypedValue() const override { return value_; }
  void SetTypedValue(const Variant& value) override { value_ = value; }
  Ref<IXmlText> AsText() override { return Ref<IXmlText>(this); }

 protected:
  Ref<TXmlNode> DoCloneNode() const override;

 private:
  Variant value_;
};

class TXmlCharacterData : public TXmlNode, public virtual IXmlCharacterData {
 public:
  TXmlCharacterData(TXmlNameTable* table, TXmlNodeType type, std::string data)
      : TXmlNode(table, type), data_(std::move(data)) {}

  std::string& Data() { return data_; }
  const std::string& Data() const { return data_; }

  // The data, trimmed of codes up to 32 unless the document keeps whitespace.
  std::string GetText() const override;
  void SetText(std::string_view text) override { data_ = std::string(text); }

 protected:
  std::string data_;
};

class TXmlCDATASection : public TXmlCharacterData, public virtual IXmlCDATASection {
 public:
  TXmlCDATASection(TXmlNameTable* table, std::string data)
      : TXmlCharacterData(table, xnt_CDATASection, std::move(data)) {}
  void AppendXml(std::string& out) const override;
  int32_t GetNodeNameID() const override { return NameTable()->IdCDATASection; }
  Ref<IXmlCDATASection> AsCDATASection() override { return Ref<IXmlCDATASection>(this); }

 protected:
  Ref<TXmlNode> DoCloneNode() const override;
};

class TXmlComment : public TXmlCharacterData, public virtual IXmlComment {
 public:
  TXmlComment(TXmlNameTable* table, std::string data)
      : TXmlCharacterData(table, xnt_Comment, std::move(data)) {}
  // Raises SSimpleXmlError9 for data holding "-->", which no comment can contain.
  void AppendXml(std::string& out) const override;
  int32_t GetNodeNameID() const override { return NameTable()->IdComment; }
  Ref<IXmlComment> AsComment() override { return Ref<IXmlComment>(this); }

 protected:
  Ref<TXmlNode> DoCloneNode() const override;
};

class TXmlProcessingInstruction : public TXmlNode, public virtual IXmlProcessingInstruction {
 public:
  TXmlProcessingInstruction(TXmlNameTable* table, int32_t targetID, std::string data)
      : TXmlNode(table, xnt_ProcessingInstruction), targetID_(targetID), data_(std::move(data)) {}

  std::string& Data() { return data_; }
  const std::string& Data() const { return data_; }

  void SetNodeNameID(int32_t id) override { targetID_ = id; }
  // "<?target data?>", or "<?target attrs?>" without data. Raises SSimpleXmlError9 for data
  // holding "?>" and for data on an "xml" declaration, whose content is read as attributes.
  void AppendXml(std::string& out) const override;
  int32_t GetNodeNameID() const override { return targetID_; }
  std::string GetText() const override { return data_; }
  void SetText(std::string_view text) override { data_ = std::string(text); }
  Ref<IXmlProcessingInstruction> AsProcessingInstruction() override {
    return Ref<IXmlProcessingInstruction>(this);
  }

 protected:
  Ref<TXmlNode> DoCloneNode() const override;

 private:
  int32_t targetID_;
  std::string data_;
};

class TXmlDocument : public TXmlNode, public virtual IXmlDocument {
 public:
  explicit TXmlDocument(TXmlNameTable* table) : TXmlNode(table, xnt_Document) {}

  // Swaps in another table for the binary reader; the document must be empty.
  void ReplaceNameTable(TXmlNameTable* table);

  void AppendXml(std::string& out) const override;
  int32_t GetNodeNameID() const override { return NameTable()->IdDocument; }
  std::string GetText() const override { return JoinChildTexts(); }
  void SetText(std::string_view text) override;
  Ref<IXmlNode> CloneNode(bool deep) const override;
  Ref<IXmlDocument> GetOwnerDocument() const override;

  Ref<IXmlElement> GetDocumentElement() const override;
  std::string GetBinaryXML(uint32_t options) const override;
  bool GetPreserveWhiteSpace() const override { return preserveWhiteSpace_; }
  void SetPreserveWhiteSpace(bool preserve) override { preserveWhiteSpace_ = preserve; }
  Ref<IXmlElement> NewDocumentByID(std::string_view version, std::string_view encoding,
                                   int32_t rootID) override;
  Ref<IXmlElement> CreateElementByID(int32_t nameID) override;
  Ref<IXmlText> CreateText(const Variant& value) override;
  Ref<IXmlCDATASection> CreateCDATASection(std::string_view text) override;
  Ref<IXmlComment> CreateComment(std::string_view text) override;
  Ref<IXmlProcessingInstruction> CreateProcessingInstructionByID(int32_t targetID,
                                                                 std::string_view data) override;
  void LoadXML(std::string_view xml) override;
  using IXmlDocument::LoadXML;
  void LoadBinaryXML(std::string_view data) override;
  void Load(std::istream& stream) override;
  void LoadFromFile(const std::string& fileName) override;
  void Save(std::ostream& stream) const override;
  void SaveToFile(const std::string& fileName) const override;
  void SaveBinary(std::ostream& stream, uint32_t options) const override;
  void SaveBinaryToFile(const std::string& fileName, uint32_t options) const override;

 protected:
  Ref<TXmlNode> DoCloneNode() const override;

 private:
  bool preserveWhiteSpace_ = false;
};

// ---- Free routines ------------------------------------------------------------------------

// A free element; no table means the default one.
Ref<IXmlElement> CreateXmlElement(std::string_view name, TXmlNameTable* nameTable = nullptr);
// A document on the given or the default table; a non-empty root name adds that root element.
Ref<IXmlDocument> CreateXmlDocument(std::string_view rootName = {},
                                    std::string_view version = "1.0",
                                    std::string_view encoding = "UTF-8",
                                    TXmlNameTable* nameTable = nullptr);
Ref<IXmlDocument> LoadXmlDocumentFromXML(std::string_view xml);
Ref<IXmlDocument> LoadXmlDocumentFromBinaryXML(std::string_view data);
Ref<IXmlDocument> LoadXmlDocument(std::istream& stream);
Ref<IXmlDocument> LoadXmlDocumentFromFile(const std::string& fileName);
// node becomes the element appended to it under that name.
void XmlAddChild(Ref<IXmlNode>& node, std::string_view name);
// node becomes its child found by SelectSingleNode(name) when that is an element; true if so.
bool XmlSelectChild(Ref<IXmlNode>& node, std::string_view name);

// ---- Text and binary forms (implemented by topic in XmlText.cpp and XmlBinary.cpp) ---------

// Parses XML text into doc's child list, on doc's name table, honouring its whitespace flag.
// Nesting deeper than kXmlMaxDepth elements is an error. Raises EXmlError with Line/Column.
constexpr int kXmlMaxDepth = 512;
void ParseXmlText(TXmlDocument& doc, std::string_view text);
// Reads the binary form (signature included) into doc, which is emptied first and given a new
// name table. Raises EXmlError with Offset.
void ParseBinaryXml(TXmlDocument& doc, std::string_view data);
// The binary form of doc.
std::string BuildBinaryXml(const TXmlDocument& doc, uint32_t options);

}  // namespace vc
