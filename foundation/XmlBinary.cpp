// The binary form of a document: the name table once, then the tree with names as ids and values
// with their variant types. All multi-byte numbers are big-endian.
//
// The reader takes nothing on trust: every count, id and length is checked against the bytes
// left and the tables read so far before it is used, so damaged input is an EXmlError (with the
// byte offset where reading stopped) and never allocates more than the input can describe.
#include <cstring>

#include "foundation/SimpleXML.h"

namespace vc {

namespace {

constexpr uint32_t kOption16BitStrings = 1;

// ---- Writer -------------------------------------------------------------------------------

class TBinXmlWriter {
 public:
  // The header is the signature followed by the options as four big-endian bytes. The reader takes
  // its options from this header, so its Str reads strings in the same form the writer chose.
  explicit TBinXmlWriter(uint32_t options) : options_(options) {
    out_.append(kBinaryXmlSignature);
    U32(options);
  }

  // Call this once, after Document. The buffer is moved out, so a second call does not return the
  // same bytes.
  std::string Take() { return std::move(out_); }

  void Byte(uint8_t b) { out_ += char(b); }
  void U16(uint16_t v) {
    char b[2] = {char(v >> 8), char(v)};
    out_.append(b, 2);
  }
  void U32(uint32_t v) {
    char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out_.append(b, 4);
  }
  void U64(uint64_t v) {
    U32(uint32_t(v >> 32));
    U32(uint32_t(v));
  }

  // Compact signed encoding. Values 0..127 take one byte. Values 128..32511 take two bytes, the
  // first being 0x80 plus the high byte. Anything else, negatives included, is 0xFF followed by
  // four bytes. Example: 300 = 0x012C becomes 0x81 0x2C. The largest two-byte value, 32511 =
  // 0x7EFF, becomes 0xFE 0xFF, so a first byte of 0xFF always means the long form.
  void Int(int32_t v) {
    if (v >= 0 && v <= 127) {
      Byte(uint8_t(v));
    } else if (v >= 128 && v <= 32511) {
      Byte(uint8_t(0x80 + (v >> 8)));
      Byte(uint8_t(v & 0xFF));
    } else {
      Byte(0xFF);
      U32(uint32_t(v));
    }
  }

  // Sizes above INT32_MAX are refused because the reader decodes counts with the signed Int and
  // treats a negative count as damage.
  void Count(size_t n) {
    if (n > size_t(INT32_MAX)) throw EXmlError(TXmlErrorKind::SSimpleXmlError9);
    Int(int32_t(n));
  }

  void Str8(std::string_view s) {
    Count(s.size());
    out_.append(s);
  }
  void Str16(std::u16string_view s) {
    Count(s.size());
    for (char16_t c : s) U16(uint16_t(c));
  }
  // Names and character data, in the form the options choose.
  void Str(std::string_view utf8) {
    if (!(options_ & kOption16BitStrings)) {
      Str8(utf8);
      return;
    }
    // Decoded with its length, so that a NUL inside the text is kept.
    std::u16string wide;
    if (!utf8.empty()) {
      // The first call, with no buffer, only sizes the result; the second call fills it.
      int32_t n = Utf8ToUnicodeBuf(nullptr, 0, utf8.data(), int32_t(utf8.size()));
      wide.resize(size_t(n));
      n = Utf8ToUnicodeBuf(wide.data(), n, utf8.data(), int32_t(utf8.size()));
      // Only n - 1 units are kept, and a result of zero or less leaves the string empty.
      wide.resize(size_t(n > 0 ? n - 1 : 0));
    }
    Str16(wide);
  }

  // Each value is its type tag, written with Int, followed by a payload whose form that tag fixes.
  // Booleans become 0xFFFF or 0, and the reader treats any nonzero as true. Smallint and Integer
  // are cut to 16 and 32 bits. Date shares the 8-byte double layout and differs only by its tag.
  // Any other type throws SSimpleXmlError25.
  void Var(const Variant& v) {
    TVarType type = v.VarType();
    switch (type) {
      case varEmpty:
      case varNull:
        Int(type);
        return;
      case varSmallint:
        Int(type);
        U16(uint16_t(int16_t(v.AsInt64())));
        return;
      case varBoolean:
        Int(type);
        U16(v.AsBool() ? 0xFFFF : 0);
        return;
      case varInteger:
        Int(type);
        U32(uint32_t(int32_t(v.AsInt64())));
        return;
      case varSingle: {
        Int(type);
        float f = float(v.AsDouble());
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
        return;
      }
      case varDouble:
      case varDate: {
        Int(type);
        double d = v.AsDouble();
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        U64(bits);
        return;
      }
      case varCurrency:
        Int(type);
        U64(uint64_t(v.AsCurrency()));
        return;
      case varByte:
        Int(type);
        Byte(uint8_t(v.AsInt64()));
        return;
      case varOleStr:
        Int(type);
        Str16(v.RawWideString());
        return;
      case varString:
        Int(type);
        Str8(v.RawString());
        return;
      case varByteArray: {
        Int(type);
        std::vector<uint8_t> bytes = v.AsBytes();
        Count(bytes.size());
        out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
      }
      default:
        throw EXmlError(TXmlErrorKind::SSimpleXmlError25);
    }
  }

  // Layout: the name count and names; the bucket count; the count of non-empty buckets; then, for
  // each non-empty bucket, its index, its size and its ids as four bytes each. The loop writes
  // indexes in ascending order, which the reader requires.
  void NameTable(const TXmlNameTable& table) {
    const auto& names = table.Names();
    Count(names.size());
    for (const std::string& name : names) Str(name);
    const auto& buckets = table.Buckets();
    Count(buckets.size());
    size_t used = 0;
    for (const auto& bucket : buckets) used += bucket.empty() ? 0 : 1;
    Count(used);
    for (size_t i = 0; i < buckets.size(); ++i) {
      if (buckets[i].empty()) continue;
      Count(i);
      Count(buckets[i].size());
      for (int32_t id : buckets[i]) U32(uint32_t(id));
    }
  }

  // A name id the reader could not resolve is never written.
  void NameID(int32_t id) {
    // nameCount_ is set by Document before anything is written, so it is zero if this writer is
    // used any other way.
    if (id < 0 || size_t(id) >= nameCount_) throw EXmlError(TXmlErrorKind::SSimpleXmlError9);
    Int(id);
  }

  // Text attributes are written as string variants, so the reader gets back a typed value rather
  // than raw text.
  void Attrs(const TXmlNode& node) {
    const auto& attrs = node.Attrs();
    Count(attrs.size());
    for (const TXmlAttrData& a : attrs) {
      NameID(a.NameID);
      if (a.IsText())
        Var(Variant(a.Text()));
      else
        Var(*a.Typed());
    }
  }

  // A node with no child list writes a count of 0, the same as an empty list. The reader creates
  // no list for a zero count.
  void Childs(const TXmlNode& node, int depth) {
    const TXmlNodeList* childs = node.ChildsIfAny();
    if (!childs) {
      Int(0);
      return;
    }
    Count(childs->Count());
    for (const auto& child : childs->Items()) Node(*child, depth);
  }

  // The depth limit uses the same constant and starting depth as the reader, so the writer refuses
  // exactly the trees the reader would reject.
  void Node(const TXmlNode& node, int depth) {
    TXmlNodeType type = node.GetNodeType();
    switch (type) {
      case xnt_Element: {
        if (depth > kXmlMaxDepth) throw EXmlError(TXmlErrorKind::SSimpleXmlError9);
        const auto& element = static_cast<const TXmlElement&>(node);
        Byte(uint8_t(type));
        NameID(element.GetNodeNameID());
        // An element with children stores an empty inline value; only a leaf element's value is
        // written.
        Var(element.HasChildren() ? Variant() : element.InlineValue());
        Attrs(node);
        Childs(node, depth + 1);
        return;
      }
      case xnt_Text:
        Byte(uint8_t(type));
        Var(static_cast<const TXmlText&>(node).Value());
        return;
      case xnt_CDATASection:
      case xnt_Comment:
        Byte(uint8_t(type));
        Str(static_cast<const TXmlCharacterData&>(node).Data());
        return;
      case xnt_ProcessingInstruction: {
        if (depth > kXmlMaxDepth) throw EXmlError(TXmlErrorKind::SSimpleXmlError9);
        const auto& pi = static_cast<const TXmlProcessingInstruction&>(node);
        Byte(uint8_t(type));
        NameID(pi.GetNodeNameID());
        Str(pi.Data());
        Attrs(node);
        Childs(node, depth + 1);
        return;
      }
      default:
        throw EXmlError(TXmlErrorKind::SSimpleXmlError5);
    }
  }

  // nameCount_ must be set before the first NameID call. Attributes held on the document itself
  // come before its children, which start at depth 1 as in the reader.
  void Document(const TXmlDocument& doc) {
    nameCount_ = doc.NameTable()->Names().size();
    NameTable(*doc.NameTable());
    Attrs(doc);
    Childs(doc, 1);
  }

 private:
  uint32_t options_;
  size_t nameCount_ = 0;
  std::string out_;
};

// ---- Reader -------------------------------------------------------------------------------

class TBinXmlReader {
 public:
  // begin_ stays fixed so that Fail can report the offset p_ has reached; p_ only moves forward
  // toward end_.
  explicit TBinXmlReader(std::string_view data)
      : begin_(reinterpret_cast<const uint8_t*>(data.data())), p_(begin_), end_(p_ + data.size()) {}

  // The offset is taken at the point of failure, so it counts the bytes already consumed.
  [[noreturn]] void Fail(TXmlErrorKind kind) const {
    EXmlError error(kind);
    error.Offset = int64_t(p_ - begin_);
    throw error;
  }
  [[noreturn]] void Damaged() const { Fail(TXmlErrorKind::SSimpleXmlError23); }

  size_t Left() const { return size_t(end_ - p_); }
  void Need(size_t n) const {
    if (Left() < n) Damaged();
  }

  uint8_t Byte() {
    Need(1);
    return *p_++;
  }
  uint16_t U16() {
    Need(2);
    uint16_t v = uint16_t(p_[0] << 8 | p_[1]);
    p_ += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    uint32_t v = uint32_t(p_[0]) << 24 | uint32_t(p_[1]) << 16 | uint32_t(p_[2]) << 8 | p_[3];
    p_ += 4;
    return v;
  }
  uint64_t U64() {
    uint64_t high = U32();
    return high << 32 | U32();
  }

  // Mirror of the writer's Int. With a 0xFF prefix the four bytes are taken as signed, so the
  // result may be negative, and callers check for that.
  int32_t Int() {
    uint8_t b = Byte();
    if (b < 0x80) return b;
    if (b < 0xFF) return int32_t(b & 0x7F) << 8 | Byte();
    return int32_t(U32());
  }

  // A count of items that take at least minSize bytes each: it cannot exceed what is left.
  size_t Count(size_t minSize) {
    int32_t n = Int();
    if (n < 0 || size_t(n) > Left() / minSize) Damaged();
    return size_t(n);
  }

  std::string Str8() {
    // Count(1) has already checked that n bytes remain, so the copy needs no further Need.
    size_t n = Count(1);
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  std::u16string Str16() {
    // Count(2) bounds the allocation to half the bytes left; each U16 still checks its own two
    // bytes.
    size_t n = Count(2);
    std::u16string s(n, u'\0');
    for (char16_t& c : s) c = char16_t(U16());
    return s;
  }
  // options_ is set by Document from the header, so it must be read before the name table.
  std::string Str() { return options_ & kOption16BitStrings ? Utf8EncodeStr(Str16()) : Str8(); }

  Variant Var() {
    TVarType type = TVarType(Int());
    switch (type) {
      case varEmpty:
        return Variant();
      case varNull:
        return Variant::Null();
      case varSmallint:
        return Variant::OfInteger(int16_t(U16()), varSmallint);
      case varBoolean:
        return Variant(U16() != 0);
      case varInteger:
        return Variant(int32_t(U32()));
      case varSingle: {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return Variant::Single(f);
      }
      case varDouble:
      case varDate: {
        uint64_t bits = U64();
        double d;
        std::memcpy(&d, &bits, 8);
        return type == varDate ? Variant::DateTime(d) : Variant(d);
      }
      case varCurrency:
        return Variant::Currency(int64_t(U64()));
      case varByte:
        return Variant::OfInteger(Byte(), varByte);
      case varOleStr:
        return Variant(Str16());
      case varString:
        return Variant(Str8());
      case varByteArray: {
        size_t n = Count(1);
        std::vector<uint8_t> bytes(p_, p_ + n);
        p_ += n;
        return Variant::Bytes(std::move(bytes));
      }
      // Fail never returns, so no value is needed after the switch.
      default:
        Fail(TXmlErrorKind::SSimpleXmlError24);
    }
  }

  // The stored names are interned into the document's fresh table, which hashes them itself:
  // a stored bucket layout is checked for consistency but not trusted for look-ups. Stored ids
  // map to the table's ids; for a table this module wrote, the map is the identity.
  void NameTable(TXmlNameTable& table) {
    // Each stored name is interned with GetID. idMap_[stored index] holds the table's id, so two
    // equal stored names map to one id.
    size_t count = Count(1);
    idMap_.reserve(count);
    for (size_t i = 0; i < count; ++i) idMap_.push_back(table.GetID(Str()));
    int32_t bucketCount = Int();
    if (bucketCount < 1) Damaged();
    // Each used bucket takes at least two bytes (its index and its size), hence Count(2). There
    // can be no more used buckets than buckets.
    size_t used = Count(2);
    if (used > size_t(bucketCount)) Damaged();
    int32_t lastIndex = -1;
    for (size_t i = 0; i < used; ++i) {
      int32_t index = Int();
      // Indexes must strictly increase and stay below bucketCount, so no bucket repeats. The ids
      // that follow must be valid stored indexes; they are checked and then discarded.
      if (index <= lastIndex || index >= bucketCount) Damaged();
      lastIndex = index;
      size_t ids = Count(4);
      for (size_t k = 0; k < ids; ++k)
        if (uint32_t(U32()) >= count) Damaged();
    }
    // One stamp slot per name id, so Attrs can tell in constant time whether a name has already
    // appeared on the current node.
    attrStamp_.assign(table.Names().size(), 0);
  }

  int32_t NameID() {
    int32_t stored = Int();
    // A negative map entry, meaning GetID gave no id, is damage just like an out-of-range index.
    if (stored < 0 || size_t(stored) >= idMap_.size() || idMap_[size_t(stored)] < 0) Damaged();
    return idMap_[size_t(stored)];
  }

  void Attrs(TXmlNode& node) {
    // Each attribute takes at least a name byte and a type byte. stamp_ is raised once per node,
    // so attrStamp_[id] == stamp_ means this id was appended during this call. Example: attributes
    // a, b, a leave two entries, and the second a overwrites the first one's value in place.
    size_t count = Count(2);
    auto& attrs = node.Attrs();
    // A repeated name replaces the earlier value in its place, found in constant time.
    ++stamp_;
    for (size_t i = 0; i < count; ++i) {
      int32_t id = NameID();
      Variant value = Var();
      // Ids outside the size recorded in NameTable grow the stamp array, with new slots cleared to
      // zero.
      if (size_t(id) >= attrStamp_.size()) attrStamp_.resize(size_t(id) + 1, 0);
      if (attrStamp_[size_t(id)] == stamp_) {
        for (TXmlAttrData& a : attrs)
          if (a.NameID == id) a.SetValue(value);
      } else if (!attrs.empty() && node.FindAttrByID(id)) {
        node.SetVarAttrByID(id, value);
      } else {
        attrStamp_[size_t(id)] = stamp_;
        attrs.emplace_back(id, value);
      }
    }
  }

  void Childs(TXmlNode& node, int depth) {
    // Every node takes at least its type byte. A zero count returns before GetChilds, so no empty
    // list is created.
    size_t count = Count(1);
    if (count == 0) return;
    TXmlNodeList* list = node.GetChilds();
    for (size_t i = 0; i < count; ++i) Node(*list, depth);
  }

  void Node(TXmlNodeList& list, int depth) {
    TXmlNameTable* table = list.Owner()->NameTable();
    uint8_t type = Byte();
    switch (type) {
      case xnt_Element: {
        // The depth is checked before anything is allocated. The element is appended to the list
        // before its value, attributes and children are read.
        if (depth > kXmlMaxDepth) Fail(TXmlErrorKind::SSimpleXmlError9);
        Ref<TXmlElement> element(new TXmlElement(table, NameID()));
        list.Append(element);
        element->SetInlineValue(Var());
        Attrs(*element);
        Childs(*element, depth + 1);
        return;
      }
      case xnt_Text: {
        Ref<TXmlText> text(new TXmlText(table, Variant()));
        list.Append(text);
        text->Value() = Var();
        return;
      }
      case xnt_CDATASection:
        list.Append(Ref<TXmlNode>(new TXmlCDATASection(table, Str())));
        return;
      case xnt_Comment:
        list.Append(Ref<TXmlNode>(new TXmlComment(table, Str())));
        return;
      case xnt_ProcessingInstruction: {
        if (depth > kXmlMaxDepth) Fail(TXmlErrorKind::SSimpleXmlError9);
        // The target is read in its own statement because the order of evaluation of constructor
        // arguments is unspecified. Reading NameID and Str within one call could consume them in
        // the wrong order.
        int32_t target = NameID();
        Ref<TXmlProcessingInstruction> pi(new TXmlProcessingInstruction(table, target, Str()));
        list.Append(pi);
        Attrs(*pi);
        Childs(*pi, depth + 1);
        return;
      }
      default:
        // Stepping back one byte makes the reported offset point at the bad type byte itself.
        --p_;
        Fail(TXmlErrorKind::SSimpleXmlError4);
    }
  }

  // Order: signature, options, name table, the document's own attributes, then its children at
  // depth 1, matching the writer's Document.
  void Document(TXmlDocument& doc) {
    Need(kBinaryXmlSignature.size());
    if (std::memcmp(p_, kBinaryXmlSignature.data(), kBinaryXmlSignature.size()) != 0) Damaged();
    p_ += kBinaryXmlSignature.size();
    options_ = U32();
    NameTable(*doc.NameTable());
    Attrs(doc);
    Childs(doc, 1);
  }

 private:
  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  uint32_t options_ = 0;
  std::vector<int32_t> idMap_;
  std::vector<uint32_t> attrStamp_;
  uint32_t stamp_ = 0;
};

}  // namespace

void ParseBinaryXml(TXmlDocument& doc, std::string_view data) {
  // A fresh table replaces the document's before reading, so every id in the rebuilt tree refers
  // to names interned from this input.
  Ref<TXmlNameTable> table = CreateNameTable(4096);
  doc.ReplaceNameTable(table.get());
  TBinXmlReader(data).Document(doc);
}

std::string BuildBinaryXml(const TXmlDocument& doc, uint32_t options) {
  TBinXmlWriter writer(options);
  writer.Document(doc);
  return writer.Take();
}

}  // namespace vc
