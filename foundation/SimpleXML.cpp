#include "foundation/SimpleXML.h"
#include "foundation/ElHashList.h"
#include "foundation/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

namespace vc {

// ---- Errors -------------------------------------------------------------------------------

namespace {

const char* MessageTemplate(TXmlErrorKind kind) {
  switch (kind) {
    case TXmlErrorKind::SSimpleXmlError1:
      return "Ошибка получения элемента списка: индекс выходит за пределы";
    case TXmlErrorKind::SSimpleXmlError2:
      return "Не завершено определение элемента";
    case TXmlErrorKind::SSimpleXmlError3:
      return "Некорретный символ в имени элемента";
    case TXmlErrorKind::SSimpleXmlError4:
      return "Ошибка чтения двоичного XML: некорректный тип узла";
    case TXmlErrorKind::SSimpleXmlError5:
      return "Ошибка записи двоичного XML: некорректный тип узла";
    case TXmlErrorKind::SSimpleXmlError6:
      return "Неверное значение атрибута \"%s\" элемента \"%s\".\r\nДопустимые значения:\r\n%s";
    case TXmlErrorKind::SSimpleXmlError7:
      return "Не найден атрибут \"%s\"";
    case TXmlErrorKind::SSimpleXmlError8:
      return "Не задан атрибут \"%s\"";
    case TXmlErrorKind::SSimpleXmlError9:
      return "Данная возможность не поддерживается SimpleXML";
    case TXmlErrorKind::SSimpleXmlError10:
      return "Ошибка: не найден дочерний элемент \"%s\".";
    case TXmlErrorKind::SSimpleXmlError11:
      return "Имя должно начинаться с буквы или \"_\"";
    case TXmlErrorKind::SSimpleXmlError12:
      return "Ожидается число";
    case TXmlErrorKind::SSimpleXmlError13:
      return "Ожидается шестнадцатеричное число";
    case TXmlErrorKind::SSimpleXmlError14:
      return "Ожидается \"#\" или имя упрамляющего символа";
    case TXmlErrorKind::SSimpleXmlError15:
      return "Некорректное имя управляющего символа";
    case TXmlErrorKind::SSimpleXmlError16:
    case TXmlErrorKind::SSimpleXmlError17:
    case TXmlErrorKind::SSimpleXmlError19:
    case TXmlErrorKind::SSimpleXmlError22:
      return "Ожидается \"%s\"";
    case TXmlErrorKind::SSimpleXmlError18:
      return "Символ \"<\" не может использоваться в значениях атрибутов";
    case TXmlErrorKind::SSimpleXmlError20:
      return "Ожидается значение атрибута";
    case TXmlErrorKind::SSimpleXmlError21:
      return "Ожидается строковая константа";
    case TXmlErrorKind::SSimpleXmlError23:
      return "Ошибка чтения данных.";
    case TXmlErrorKind::SSimpleXmlError24:
      return "Ошибка чтения значения: некорректный тип.";
    case TXmlErrorKind::SSimpleXmlError25:
      return "Ошибка записи значения: некорректный тип.";
  }
  return "";
}

}  // namespace

std::string XmlErrorMessage(TXmlErrorKind kind, std::initializer_list<std::string_view> args) {
  std::string_view tmpl = MessageTemplate(kind);
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == 's') {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

std::string_view XmlErrorDescription(TXmlErrorKind kind) {
  switch (kind) {
    case TXmlErrorKind::SSimpleXmlError1:
      return "list index out of range";
    case TXmlErrorKind::SSimpleXmlError2:
      return "the text ends after an element name";
    case TXmlErrorKind::SSimpleXmlError3:
      return "bad character after an element name";
    case TXmlErrorKind::SSimpleXmlError4:
      return "bad node type in binary XML";
    case TXmlErrorKind::SSimpleXmlError5:
      return "a node of this type cannot be written as binary XML";
    case TXmlErrorKind::SSimpleXmlError6:
      return "attribute value not allowed";
    case TXmlErrorKind::SSimpleXmlError7:
      return "attribute not found";
    case TXmlErrorKind::SSimpleXmlError8:
      return "required attribute missing";
    case TXmlErrorKind::SSimpleXmlError9:
      return "not supported (nesting too deep, or text that cannot be written as XML)";
    case TXmlErrorKind::SSimpleXmlError10:
      return "required child element missing";
    case TXmlErrorKind::SSimpleXmlError11:
      return "a name must start with a letter or \"_\"";
    case TXmlErrorKind::SSimpleXmlError12:
      return "bad decimal character reference";
    case TXmlErrorKind::SSimpleXmlError13:
      return "bad hexadecimal character reference";
    case TXmlErrorKind::SSimpleXmlError14:
      return "\"#\" or an entity name expected after \"&\"";
    case TXmlErrorKind::SSimpleXmlError15:
      return "unknown entity name";
    case TXmlErrorKind::SSimpleXmlError16:
      return "a required character is missing";
    case TXmlErrorKind::SSimpleXmlError17:
      return "a required text is missing (an unclosed or mismatched tag)";
    case TXmlErrorKind::SSimpleXmlError18:
      return "\"<\" in an attribute value";
    case TXmlErrorKind::SSimpleXmlError19:
      return "attribute value not closed";
    case TXmlErrorKind::SSimpleXmlError20:
      return "attribute value expected";
    case TXmlErrorKind::SSimpleXmlError21:
      return "attribute value must start with a quote";
    case TXmlErrorKind::SSimpleXmlError22:
      return "the text ends before a closing mark";
    case TXmlErrorKind::SSimpleXmlError23:
      return "binary XML ends too early";
    case TXmlErrorKind::SSimpleXmlError24:
      return "bad value type in binary XML";
    case TXmlErrorKind::SSimpleXmlError25:
      return "a value of this type cannot be written as binary XML";
  }
  return "XML error";
}

std::string DescribeXmlError(const EXmlError& error) {
  std::string text(XmlErrorDescription(error.Kind));
  if (error.Line >= 0)
    text += " at line " + std::to_string(error.Line) + ", column " + std::to_string(error.Column);
  else if (error.Offset >= 0)
    text += " at offset " + std::to_string(error.Offset);
  return text;
}

// ---- Value text ---------------------------------------------------------------------------

void AppendXmlEscaped(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity;
    switch (text[i]) {
      case '"':
        entity = "&quot;";
        break;
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '\'':
        entity = "&apos;";
        break;
      default:
        continue;
    }
    out.append(text.data() + start, i - start);
    out += entity;
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendXmlEscaped(out, text);
  return out;
}

std::string XmlFloatToStr(double value) {
  return FormatDouble(value);
}

double XmlStrToFloat(std::string_view text) {
  // Documents written under a decimal-comma locale are read as well.
  std::string s(text);
  size_t comma = s.find(',');
  if (comma != std::string::npos) s[comma] = '.';
  double result = 0;
  if (!TryParseDouble(s, result, TNumberSyntax::nsLenient))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return result;
}

std::string XmlDateTimeToStr(TDateTime value) {
  TDateTimeParts p = DecodeDateTimeParts(value);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d-%.2d-%.2d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, p.Second);
  return buf;
}

TDateTime XmlStrToDateTime(std::string_view text) {
  static const char kDelimiters[6] = {'-', '-', 'T', '-', '-', '-'};
  uint32_t parts[6] = {0, 0, 0, 0, 0, 0};
  size_t i = 0;
  for (int k = 0; k < 6; ++k) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      parts[k] = parts[k] * 10 + uint32_t(text[i++] - '0');
      if (parts[k] > 65535) throw EConvertError("Invalid date: " + std::string(text));
    }
    if (i < text.size() && text[i] == kDelimiters[k])
      ++i;
    else
      break;
  }
  return EncodeDateTimeParts(uint16_t(parts[0]), uint16_t(parts[1]), uint16_t(parts[2]),
                             uint16_t(parts[3]), uint16_t(parts[4]), uint16_t(parts[5]), 0);
}

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}
}  // namespace

std::string BinToBase64(const void* data, size_t size, int maxLineLength) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    uint32_t group = uint32_t(p[i]) << 16;
    if (i + 1 < size) group |= uint32_t(p[i + 1]) << 8;
    if (i + 2 < size) group |= p[i + 2];
    text += kBase64[group >> 18];
    text += kBase64[(group >> 12) & 63];
    text += i + 1 < size ? kBase64[(group >> 6) & 63] : '=';
    text += i + 2 < size ? kBase64[group & 63] : '=';
  }
  if (maxLineLength < 1 || text.size() <= size_t(maxLineLength)) return text;
  std::string lines;
  lines.reserve(text.size() + text.size() / size_t(maxLineLength) * 2);
  for (size_t i = 0; i < text.size(); i += size_t(maxLineLength)) {
    if (i) lines += "\r\n";
    lines.append(text, i, size_t(maxLineLength));
  }
  return lines;
}

std::string Base64ToBin(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') s += c;
  std::string out;
  if (s.size() < 4) return out;
  out.reserve(s.size() / 4 * 3);
  for (size_t i = 0; i + 4 <= s.size(); i += 4) {
    uint32_t group = uint32_t(Base64Value(s[i])) << 18 | uint32_t(Base64Value(s[i + 1])) << 12 |
                     uint32_t(Base64Value(s[i + 2])) << 6 | uint32_t(Base64Value(s[i + 3]));
    out += char(group >> 16);
    if (s[i + 2] == '=') continue;
    out += char((group >> 8) & 0xFF);
    if (s[i + 3] == '=') continue;
    out += char(group & 0xFF);
  }
  return out;
}

bool IsBinaryXml(std::string_view data) {
  return data.substr(0, 14) == kBinaryXmlSignature;
}

bool IsXmlDataString(std::string_view data) {
  if (IsBinaryXml(data)) return true;
  size_t i = 0;
  while (i < data.size() &&
         (data[i] == '\t' || data[i] == '\n' || data[i] == '\r' || data[i] == ' '))
    ++i;
  return data.substr(i, 6) == "<?xml ";
}

std::string VarToXmlStr(const Variant& value) {
  const Variant& v = FindVarData(value);
  switch (v.VarType()) {
    case varEmpty:
      return {};
    case varNull:
      return "{{null}}";
    case varSingle:
      return FormatSingle(float(v.AsDouble()));
    case varDouble:
    case varCurrency:
      return XmlFloatToStr(v.AsDouble());
    case varDate:
      return XmlDateTimeToStr(v.AsDateTime());
    case varBoolean:
      return v.AsBool() ? "1" : "0";
    case varString:
      return v.RawString();
    case varByteArray: {
      std::vector<uint8_t> bytes = v.AsBytes();
      return BinToBase64(bytes.data(), bytes.size(), 0);
    }
    default:
      return v.AsString();
  }
}

bool IsXmlName(std::string_view name) {
  auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || !start(name[0])) return false;
  for (char c : name.substr(1))
    if (!start(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != ':') return false;
  return true;
}

// ---- Node storage -------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define VC_XML_PLAIN_ALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VC_XML_PLAIN_ALLOC 1
#endif
#endif

namespace {
#ifndef VC_XML_PLAIN_ALLOC
// Blocks up to 512 bytes are cut one after another from aligned chunks that count their live
// blocks; a chunk whose blocks are all freed is cut again from its start. A tree is thus laid
// out in the order it is built, and a freed tree's memory serves the next one in the same order,
// which keeps walking and freeing it close to sequential. Chunks are kept for later trees, never
// handed back. Single-threaded, as the library.
constexpr size_t kPoolStep = 16;
constexpr size_t kPoolMaxBlock = 512;
constexpr size_t kPoolChunk = 16 * 1024;
constexpr size_t kPoolHead = 64;  // keeps the blocks 16-byte aligned

struct ChunkHead {
  size_t live;
  ChunkHead* nextFree;
};
ChunkHead* gChunk = nullptr;  // the chunk being cut
char* gChunkPos = nullptr;
char* gChunkEnd = nullptr;
ChunkHead* gFreeChunks = nullptr;

void StartChunk(ChunkHead* chunk) {
  gChunk = chunk;
  gChunkPos = reinterpret_cast<char*>(chunk) + kPoolHead;
  gChunkEnd = reinterpret_cast<char*>(chunk) + kPoolChunk;
}

void* PoolAlloc(size_t size) {
  if (size == 0) size = 1;
  if (size > kPoolMaxBlock) return ::operator new(size);
  size_t bytes = (size + kPoolStep - 1) & ~(kPoolStep - 1);
  if (size_t(gChunkEnd - gChunkPos) < bytes) {
    if (gChunk && gChunk->live == 0) {
      StartChunk(gChunk);
    } else if (gFreeChunks) {
      ChunkHead* chunk = gFreeChunks;
      gFreeChunks = chunk->nextFree;
      StartChunk(chunk);
    } else {
      auto* chunk = static_cast<ChunkHead*>(std::aligned_alloc(kPoolChunk, kPoolChunk));
      if (!chunk) throw std::bad_alloc();
      chunk->live = 0;
      StartChunk(chunk);
    }
  }
  void* p = gChunkPos;
  gChunkPos += bytes;
  ++gChunk->live;
  return p;
}

void PoolFree(void* p, size_t size) noexcept {
  if (!p) return;
  if (size == 0) size = 1;
  if (size > kPoolMaxBlock) {
    ::operator delete(p);
    return;
  }
  auto* chunk = reinterpret_cast<ChunkHead*>(reinterpret_cast<uintptr_t>(p) & ~(kPoolChunk - 1));
  if (--chunk->live != 0) return;
  if (chunk == gChunk) {
    StartChunk(chunk);
  } else {
    chunk->nextFree = gFreeChunks;
    gFreeChunks = chunk;
  }
}
#else
void* PoolAlloc(size_t size) {
  if (size == 0) size = 1;
  return ::operator new(size);
}
void PoolFree(void* p, size_t) noexcept {
  ::operator delete(p);
}
#endif
}  // namespace

void* XmlPoolAlloc(size_t size) {
  return PoolAlloc(size);
}
void XmlPoolFree(void* p, size_t size) noexcept {
  PoolFree(p, size);
}

// ---- Attributes ---------------------------------------------------------------------------

TXmlAttrData& TXmlAttrData::operator=(const TXmlAttrData& other) {
  if (this != &other) {
    TXmlAttrData copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TXmlAttrData& TXmlAttrData::operator=(TXmlAttrData&& other) noexcept {
  if (this != &other) {
    Free();
    NameID = other.NameID;
    size_ = other.size_;
    data_ = other.data_;
    other.size_ = 0;
    other.data_ = nullptr;
  }
  return *this;
}

void TXmlAttrData::Free() noexcept {
  if (!data_) return;
  if (IsText()) {
    PoolFree(data_, size_);
  } else {
    static_cast<Variant*>(data_)->~Variant();
    PoolFree(data_, sizeof(Variant));
  }
  data_ = nullptr;
  size_ = 0;
}

void TXmlAttrData::CopyFrom(const TXmlAttrData& other) {
  if (other.IsText())
    SetText(other.Text());
  else
    SetValue(*other.Typed());
}

void TXmlAttrData::SetText(std::string_view text) {
  if (text.size() >= kTyped) {  // beyond the length field: kept as a variant
    SetValue(Variant(text));
    return;
  }
  void* bytes = nullptr;
  if (!text.empty()) {
    bytes = PoolAlloc(text.size());
    std::memcpy(bytes, text.data(), text.size());
  }
  Free();
  size_ = uint32_t(text.size());
  data_ = bytes;
}

void TXmlAttrData::SetValue(const Variant& value) {
  if (value.VarType() == varString && value.RawString().size() < kTyped) {
    SetText(value.RawString());
    return;
  }
  void* place = PoolAlloc(sizeof(Variant));
  Variant* typed;
  try {
    typed = new (place) Variant(value);
  } catch (...) {
    PoolFree(place, sizeof(Variant));
    throw;
  }
  Free();
  size_ = kTyped;
  data_ = typed;
}

std::string TXmlAttrData::XmlText() const {
  return IsText() ? std::string(Text()) : VarToXmlStr(*Typed());
}

void* TXmlBase::operator new(size_t size) {
  return PoolAlloc(size);
}
void TXmlBase::operator delete(void* p, size_t size) noexcept {
  PoolFree(p, size);
}

// ---- Name table ---------------------------------------------------------------------------

namespace {
const std::string kNoName;
}  // namespace

TXmlNameTable::TXmlNameTable(int32_t hashSize) : buckets_(size_t(hashSize < 1 ? 1 : hashSize)) {
  IdText = GetID("#text");
  IdCDATASection = GetID("#cdata-section");
  IdComment = GetID("#comment");
  IdDocument = GetID("#document");
  IdXml = GetID("xml");
}

size_t TXmlNameTable::BucketOf(std::string_view name) const {
  return HashName(name) % buckets_.size();
}

int32_t TXmlNameTable::FindID(std::string_view name) const {
  if (name.empty()) return -1;
  for (int32_t id : buckets_[BucketOf(name)])
    if (names_[size_t(id)] == name) return id;
  return -1;
}

int32_t TXmlNameTable::GetID(std::string_view name) {
  if (name.empty()) return -1;
  auto& bucket = buckets_[BucketOf(name)];
  for (int32_t id : bucket)
    if (names_[size_t(id)] == name) return id;
  int32_t id = int32_t(names_.size());
  names_.emplace_back(name);
  bucket.push_back(id);
  return id;
}

const std::string& TXmlNameTable::GetName(int32_t id) const {
  if (id < 0 || size_t(id) >= names_.size()) return kNoName;
  return names_[size_t(id)];
}

void TXmlNameTable::Assign(std::vector<std::string> names,
                           std::vector<std::vector<int32_t>> buckets) {
  names_ = std::move(names);
  buckets_ = std::move(buckets);
  if (buckets_.empty()) buckets_.resize(1);
  auto find = [&](std::string_view n) { return FindID(n); };
  IdText = find("#text");
  IdCDATASection = find("#cdata-section");
  IdComment = find("#comment");
  IdDocument = find("#document");
  IdXml = find("xml");
  // A stored table may lack the fixed names; intern them so node names still resolve.
  if (IdText < 0) IdText = GetID("#text");
  if (IdCDATASection < 0) IdCDATASection = GetID("#cdata-section");
  if (IdComment < 0) IdComment = GetID("#comment");
  if (IdDocument < 0) IdDocument = GetID("#document");
  if (IdXml < 0) IdXml = GetID("xml");
}

Ref<TXmlNameTable> CreateNameTable(int32_t hashSize) {
  return Ref<TXmlNameTable>(new TXmlNameTable(hashSize));
}

TXmlNameTable* DefaultNameTable() {
  static Ref<TXmlNameTable> table = CreateNameTable(4096);
  return table.get();
}

// ---- Node list ----------------------------------------------------------------------------

TXmlNodeList::~TXmlNodeList() {
  // Children that live on elsewhere lose their parent; the others go with the list.
  for (auto& node : items_) {
    if (node->RefCount() > 1 && node->parent_ == owner_) node->parent_ = nullptr;
    node.reset();
  }
}

Ref<IXmlNode> TXmlNodeList::GetItem(int32_t index) const {
  if (index < 0 || size_t(index) >= items_.size()) throw EXmlError(TXmlErrorKind::SSimpleXmlError1);
  return Ref<IXmlNode>(items_[size_t(index)].get());
}

std::string TXmlNodeList::GetXML() const {
  std::string out;
  AppendXml(out);
  return out;
}

void TXmlNodeList::AppendXml(std::string& out) const {
  for (const auto& node : items_) node->AppendXml(out);
}

int32_t TXmlNodeList::IndexOf(const TXmlNode* node) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == node) return int32_t(i);
  return -1;
}

void TXmlNodeList::Insert(Ref<TXmlNode> node, size_t position) {
  if (!node) return;
  if (!owner_) {
    items_.insert(items_.begin() + std::ptrdiff_t(std::min(position, items_.size())),
                  std::move(node));
    return;
  }
  // A node placed under itself would form a counted cycle.
  for (const TXmlNode* p = owner_; p; p = p->parent_)
    if (p == node.get()) throw EXmlError(TXmlErrorKind::SSimpleXmlError9);
  // A node is in one list at a time: take it from its old parent first.
  if (TXmlNode* old = node->parent_) {
    TXmlNodeList* oldList = old->childs_.get();
    int32_t at = oldList ? oldList->IndexOf(node.get()) : -1;
    if (at >= 0) {
      if (oldList == this && size_t(at) < position) --position;
      oldList->RemoveAt(size_t(at));
    }
  }
  node->parent_ = owner_;
  if (node->nameTable_.get() != owner_->nameTable_.get())
    node->MoveToNameTable(owner_->nameTable_.get());
  items_.insert(items_.begin() + std::ptrdiff_t(std::min(position, items_.size())),
                std::move(node));
}

void TXmlNodeList::AppendNew(Ref<TXmlNode> node) {
  node->parent_ = owner_;
  items_.push_back(std::move(node));
}

void TXmlNodeList::RemoveAt(size_t index) {
  if (index >= items_.size()) return;
  Ref<TXmlNode> node = std::move(items_[index]);
  items_.erase(items_.begin() + std::ptrdiff_t(index));
  if (owner_ && node->parent_ == owner_) node->parent_ = nullptr;
}

void TXmlNodeList::Clear() {
  Nodes old;
  old.swap(items_);
  for (auto& node : old)
    if (owner_ && node->parent_ == owner_) node->parent_ = nullptr;
}

// ---- Node ---------------------------------------------------------------------------------

TXmlNode::TXmlNode(TXmlNameTable* table, TXmlNodeType type)
    : nameTable_(table ? table : DefaultNameTable()), type_(type) {}

TXmlNode::~TXmlNode() {
  // A child list still held by someone outlives its owner: it becomes a free list.
  if (childs_ && childs_->RefCount() > 1) {
    for (const auto& node : childs_->items_)
      if (node->parent_ == this) node->parent_ = nullptr;
    childs_->owner_ = nullptr;
  }
}

TXmlNode* TXmlNode::FromInterface(IXmlNode* node) {
  return node ? dynamic_cast<TXmlNode*>(node->GetObject()) : nullptr;
}

TXmlNodeList* TXmlNode::GetChilds() {
  if (!childs_) childs_ = Ref<TXmlNodeList>(new TXmlNodeList(this));
  return childs_.get();
}

void TXmlNode::MoveToNameTable(TXmlNameTable* table) {
  TXmlNameTable* old = nameTable_.get();
  if (old == table) return;
  // Only names in use are carried over, mapped on first sight.
  std::vector<int32_t> map(old->Names().size(), -2);
  std::vector<TXmlNode*> stack{this};
  while (!stack.empty()) {
    TXmlNode* n = stack.back();
    stack.pop_back();
    auto remap = [&](int32_t id) {
      if (id < 0 || size_t(id) >= map.size()) return id;
      if (map[size_t(id)] == -2) map[size_t(id)] = table->GetID(old->GetName(id));
      return map[size_t(id)];
    };
    if (n->GetNodeType() == xnt_Element || n->GetNodeType() == xnt_ProcessingInstruction)
      n->SetNodeNameID(remap(n->GetNodeNameID()));
    for (auto& attr : n->attrs_) attr.NameID = remap(attr.NameID);
    n->nameTable_ = Ref<TXmlNameTable>(table);
    if (n->childs_)
      for (const auto& child : n->childs_->Items()) stack.push_back(child.get());
  }
}

Ref<IXmlNameTable> TXmlNode::GetNameTable() const {
  return Ref<IXmlNameTable>(nameTable_.get());
}

std::string TXmlNode::GetNodeName() const {
  return nameTable_->GetName(GetNodeNameID());
}

std::string TXmlNode::GetText() const {
  return {};
}
void TXmlNode::SetText(std::string_view) {}

Variant TXmlNode::GetTypedValue() const {
  return Variant(GetText());
}
void TXmlNode::SetTypedValue(const Variant& value) {
  SetText(VarToXmlStr(value));
}

std::string TXmlNode::GetXML() const {
  std::string out;
  AppendXml(out);
  return out;
}

Ref<IXmlNode> TXmlNode::CloneNode(bool) const {
  return Ref<IXmlNode>(DoCloneNode().get());
}

Ref<IXmlNode> TXmlNode::GetParentNode() const {
  return Ref<IXmlNode>(parent_);
}

Ref<IXmlDocument> TXmlNode::GetOwnerDocument() const {
  for (TXmlNode* p = parent_; p; p = p->parent_)
    if (p->GetNodeType() == xnt_Document) return Ref<IXmlDocument>(static_cast<TXmlDocument*>(p));
  return nullptr;
}

bool TXmlNode::PreservesWhiteSpace() const {
  Ref<IXmlDocument> doc = GetOwnerDocument();
  return doc && doc->GetPreserveWhiteSpace();
}

Ref<IXmlNodeList> TXmlNode::GetChildNodes() {
  return Ref<IXmlNodeList>(GetChilds());
}

namespace {
Ref<TXmlNode> OwnNode(const Ref<IXmlNode>& node) {
  return Ref<TXmlNode>(TXmlNode::FromInterface(node.get()));
}
}  // namespace

Ref<IXmlNode> TXmlNode::AppendChild(const Ref<IXmlNode>& node) {
  if (Ref<TXmlNode> n = OwnNode(node)) GetChilds()->Append(n);
  return node;
}

Ref<IXmlNode> TXmlNode::InsertBefore(const Ref<IXmlNode>& newChild, const Ref<IXmlNode>& refChild) {
  Ref<TXmlNode> n = OwnNode(newChild);
  if (!n) return newChild;
  TXmlNodeList* list = GetChilds();
  int32_t at = list->IndexOf(OwnNode(refChild).get());
  list->Insert(n, at < 0 ? list->Count() : size_t(at));
  return newChild;
}

Ref<IXmlNode> TXmlNode::ReplaceChild(const Ref<IXmlNode>& newChild, const Ref<IXmlNode>& oldChild) {
  Ref<TXmlNode> n = OwnNode(newChild);
  Ref<TXmlNode> old = OwnNode(oldChild);
  if (!n || n == old) return newChild;
  TXmlNodeList* list = GetChilds();
  int32_t at = list->IndexOf(old.get());
  if (at < 0) return newChild;
  list->Insert(n, size_t(at));
  list->RemoveAt(size_t(list->IndexOf(old.get())));
  return newChild;
}

Ref<IXmlNode> TXmlNode::RemoveChild(const Ref<IXmlNode>& node) {
  if (childs_) {
    int32_t at = childs_->IndexOf(OwnNode(node).get());
    if (at >= 0) childs_->RemoveAt(size_t(at));
  }
  return node;
}

void TXmlNode::RemoveAllChilds() {
  if (childs_) childs_->Clear();
}

Ref<IXmlElement> TXmlNode::AppendElementByID(int32_t nameID) {
  Ref<TXmlElement> e(new TXmlElement(nameTable_.get(), nameID));
  GetChilds()->Append(e);
  return Ref<IXmlElement>(e.get());
}

Ref<IXmlText> TXmlNode::AppendText(std::string_view text) {
  Ref<TXmlText> t(new TXmlText(nameTable_.get(), Variant(std::string(text))));
  GetChilds()->Append(t);
  return Ref<IXmlText>(t.get());
}

Ref<IXmlCDATASection> TXmlNode::AppendCDATA(std::string_view text) {
  Ref<TXmlCDATASection> c(new TXmlCDATASection(nameTable_.get(), std::string(text)));
  GetChilds()->Append(c);
  return Ref<IXmlCDATASection>(c.get());
}

Ref<IXmlComment> TXmlNode::AppendComment(std::string_view text) {
  Ref<TXmlComment> c(new TXmlComment(nameTable_.get(), std::string(text)));
  GetChilds()->Append(c);
  return Ref<IXmlComment>(c.get());
}

Ref<IXmlProcessingInstruction> TXmlNode::AppendProcessingInstructionByID(int32_t targetID,
                                                                         std::string_view data) {
  Ref<TXmlProcessingInstruction> pi(
      new TXmlProcessingInstruction(nameTable_.get(), targetID, std::string(data)));
  GetChilds()->Append(pi);
  return Ref<IXmlProcessingInstruction>(pi.get());
}

int32_t TXmlNode::GetAttrNameID(int32_t index) const {
  if (index < 0 || size_t(index) >= attrs_.size()) throw EXmlError(TXmlErrorKind::SSimpleXmlError1);
  return attrs_[size_t(index)].NameID;
}

void TXmlNode::RemoveAttrByID(int32_t nameID) {
  for (size_t i = 0; i < attrs_.size(); ++i)
    if (attrs_[i].NameID == nameID) {
      attrs_.erase(attrs_.begin() + std::ptrdiff_t(i));
      return;
    }
}

const TXmlAttrData* TXmlNode::FindAttrByID(int32_t nameID) const {
  for (const auto& attr : attrs_)
    if (attr.NameID == nameID) return &attr;
  return nullptr;
}

void TXmlNode::SetVarAttrByID(int32_t nameID, const Variant& value) {
  if (nameID < 0) return;
  for (auto& attr : attrs_)
    if (attr.NameID == nameID) {
      attr.SetValue(value);
      return;
    }
  attrs_.emplace_back(nameID, value);
}

std::string TXmlNode::JoinChildTexts() const {
  std::string out;
  if (!childs_) return out;
  for (const auto& child : childs_->Items()) {
    TXmlNodeType t = child->GetNodeType();
    if (t != xnt_Element && t != xnt_Text && t != xnt_CDATASection) continue;
    std::string part = child->GetText();
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

// ---- Element ------------------------------------------------------------------------------

TXmlElement::~TXmlElement() {
  SetInlineValue(Variant());
}

const Variant& TXmlElement::InlineValue() const {
  static const Variant kNone;
  return value_ ? *value_ : kNone;
}

void TXmlElement::SetInlineValue(Variant value) {
  if (value_) {
    if (!value.IsEmpty()) {
      *value_ = std::move(value);
      return;
    }
    value_->~Variant();
    PoolFree(value_, sizeof(Variant));
    value_ = nullptr;
  } else if (!value.IsEmpty()) {
    value_ = new (PoolAlloc(sizeof(Variant))) Variant(std::move(value));
  }
}

TXmlNodeList* TXmlElement::GetChilds() {
  TXmlNodeList* list = TXmlNode::GetChilds();
  if (value_ && !value_->IsNull()) {
    Ref<TXmlText> t(new TXmlText(NameTable(), std::move(*value_)));
    SetInlineValue(Variant());
    list->Append(t);
  }
  return list;
}

std::string TXmlElement::GetText() const {
  if (HasChildren()) return JoinChildTexts();
  return VarToXmlStr(InlineValue());
}

void TXmlElement::SetText(std::string_view text) {
  RemoveAllChilds();
  SetInlineValue(Variant(text));
}

TVarType TXmlElement::GetDataType() const {
  if (HasChildren() || !value_) return varString;
  return value_->VarType();
}

Variant TXmlElement::GetTypedValue() const {
  if (HasChildren()) return Variant(JoinChildTexts());
  return InlineValue();
}

void TXmlElement::SetTypedValue(const Variant& value) {
  RemoveAllChilds();
  SetInlineValue(value);
}

Ref<IXmlNode> TXmlElement::CloneNode(bool deep) const {
  Ref<TXmlNode> copy = DoCloneNode();
  auto* e = static_cast<TXmlElement*>(copy.get());
  if (deep) {
    // The own value is content as much as the children are; a copy without it would lose text.
    e->SetInlineValue(InlineValue());
    if (TXmlNodeList* childs = ChildsIfAny()) {
      TXmlNodeList* target = e->TXmlNode::GetChilds();
      for (const auto& child : childs->Items()) target->Append(OwnNode(child->CloneNode(true)));
    }
  }
  return Ref<IXmlNode>(copy.get());
}

Ref<TXmlNode> TXmlElement::DoCloneNode() const {
  Ref<TXmlElement> e(new TXmlElement(NameTable(), nameID_));
  e->Attrs() = Attrs();
  return e;
}

void TXmlElement::RemoveTextChilds() {
  TXmlNodeList* list = GetChilds();
  for (size_t i = list->Count(); i-- > 0;) {
    TXmlNodeType t = list->Item(i)->GetNodeType();
    if (t == xnt_Text || t == xnt_CDATASection) list->RemoveAt(i);
  }
}

void TXmlElement::ReplaceTextByCDATASection() {
  std::string text = GetText();
  RemoveTextChilds();
  std::string_view rest = text;
  // Each section ends after the first "]" of a "]]>", so that none contains the terminator.
  for (;;) {
    size_t at = rest.find("]]>");
    if (at == std::string_view::npos) {
      AppendCDATA(rest);
      break;
    }
    AppendCDATA(rest.substr(0, at + 1));
    rest.remove_prefix(at + 1);
  }
}

void TXmlElement::ReplaceTextByBinaryData(const void* data, size_t size, int maxLineLength) {
  RemoveTextChilds();
  AppendText(BinToBase64(data, size, maxLineLength));
}

std::string TXmlElement::GetTextAsBinaryData() const {
  return Base64ToBin(GetText());
}

// ---- Other nodes --------------------------------------------------------------------------

Ref<TXmlNode> TXmlText::DoCloneNode() const {
  return Ref<TXmlNode>(new TXmlText(NameTable(), value_));
}

std::string TXmlCharacterData::GetText() const {
  if (PreservesWhiteSpace()) return data_;
  return std::string(TrimBlanks(data_));
}

Ref<TXmlNode> TXmlCDATASection::DoCloneNode() const {
  return Ref<TXmlNode>(new TXmlCDATASection(NameTable(), data_));
}

Ref<TXmlNode> TXmlComment::DoCloneNode() const {
  return Ref<TXmlNode>(new TXmlComment(NameTable(), data_));
}

Ref<TXmlNode> TXmlProcessingInstruction::DoCloneNode() const {
  Ref<TXmlProcessingInstruction> pi(new TXmlProcessingInstruction(NameTable(), targetID_, data_));
  pi->Attrs() = Attrs();
  return pi;
}

// ---- Document -----------------------------------------------------------------------------

void TXmlDocument::ReplaceNameTable(TXmlNameTable* table) {
  RemoveAllChilds();
  RemoveAllAttrs();
  MoveToNameTable(table);
}

void TXmlDocument::SetText(std::string_view text) {
  RemoveAllChilds();
  AppendText(text);
}

Ref<IXmlNode> TXmlDocument::CloneNode(bool deep) const {
  Ref<TXmlNode> copy = DoCloneNode();
  if (deep)
    if (TXmlNodeList* childs = ChildsIfAny()) {
      TXmlNodeList* target = copy->GetChilds();
      for (const auto& child : childs->Items()) target->Append(OwnNode(child->CloneNode(true)));
    }
  return Ref<IXmlNode>(copy.get());
}

Ref<TXmlNode> TXmlDocument::DoCloneNode() const {
  Ref<TXmlDocument> d(new TXmlDocument(NameTable()));
  d->preserveWhiteSpace_ = preserveWhiteSpace_;
  return d;
}

Ref<IXmlDocument> TXmlDocument::GetOwnerDocument() const {
  return Ref<IXmlDocument>(const_cast<TXmlDocument*>(this));
}

Ref<IXmlElement> TXmlDocument::GetDocumentElement() const {
  if (TXmlNodeList* childs = ChildsIfAny())
    for (const auto& child : childs->Items())
      if (child->GetNodeType() == xnt_Element)
        return Ref<IXmlElement>(static_cast<TXmlElement*>(child.get()));
  return nullptr;
}

std::string TXmlDocument::GetBinaryXML(uint32_t options) const {
  return BuildBinaryXml(*this, options);
}

Ref<IXmlElement> TXmlDocument::NewDocumentByID(std::string_view, std::string_view, int32_t rootID) {
  RemoveAllChilds();
  return AppendElementByID(rootID);
}

Ref<IXmlElement> TXmlDocument::CreateElementByID(int32_t nameID) {
  return Ref<IXmlElement>(new TXmlElement(NameTable(), nameID));
}

Ref<IXmlText> TXmlDocument::CreateText(const Variant& value) {
  return Ref<IXmlText>(new TXmlText(NameTable(), value));
}

Ref<IXmlCDATASection> TXmlDocument::CreateCDATASection(std::string_view text) {
  return Ref<IXmlCDATASection>(new TXmlCDATASection(NameTable(), std::string(text)));
}

Ref<IXmlComment> TXmlDocument::CreateComment(std::string_view text) {
  return Ref<IXmlComment>(new TXmlComment(NameTable(), std::string(text)));
}

Ref<IXmlProcessingInstruction> TXmlDocument::CreateProcessingInstructionByID(
    int32_t targetID, std::string_view data) {
  return Ref<IXmlProcessingInstruction>(
      new TXmlProcessingInstruction(NameTable(), targetID, std::string(data)));
}

void TXmlDocument::LoadXML(std::string_view xml) {
  if (IsBinaryXml(xml)) {
    LoadBinaryXML(xml);
    return;
  }
  RemoveAllChilds();
  RemoveAllAttrs();
  ParseXmlText(*this, xml);
}

void TXmlDocument::LoadBinaryXML(std::string_view data) {
  ParseBinaryXml(*this, data);
}

void TXmlDocument::Load(std::istream& stream) {
  std::ostringstream buffer;
  buffer << stream.rdbuf();
  std::string data = std::move(buffer).str();
  // The signature is only looked for when more follows it.
  if (data.size() > kBinaryXmlSignature.size() && IsBinaryXml(data)) {
    ParseBinaryXml(*this, data);
    return;
  }
  RemoveAllChilds();
  RemoveAllAttrs();
  ParseXmlText(*this, data);
}

void TXmlDocument::LoadFromFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw EFoundationError("Cannot open file \"" + fileName + "\".");
  Load(file);
}

void TXmlDocument::Save(std::ostream& stream) const {
  std::string xml = GetXML();
  stream.write(xml.data(), std::streamsize(xml.size()));
}

namespace {
template <class Writer>
void WriteFile(const std::string& fileName, Writer&& write) {
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  if (!file) throw EFoundationError("Cannot create file \"" + fileName + "\".");
  write(file);
  file.flush();
  if (!file) throw EFoundationError("Cannot write file \"" + fileName + "\".");
}
}  // namespace

void TXmlDocument::SaveToFile(const std::string& fileName) const {
  WriteFile(fileName, [&](std::ostream& s) { Save(s); });
}

void TXmlDocument::SaveBinary(std::ostream& stream, uint32_t options) const {
  std::string data = BuildBinaryXml(*this, options);
  stream.write(data.data(), std::streamsize(data.size()));
}

void TXmlDocument::SaveBinaryToFile(const std::string& fileName, uint32_t options) const {
  WriteFile(fileName, [&](std::ostream& s) { SaveBinary(s, options); });
}

// ---- Operations built on the interface ----------------------------------------------------

namespace {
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
  TXmlNode* child = FirstChildByID(*this, nameID);
  return child ? child->GetText() : std::string(def);
}

void IXmlNode::SetChildText(std::string_view name, std::string_view text) {
  SetChildTextByID(GetNameTable()->GetID(name), text);
}

void IXmlNode::SetChildTextByID(int32_t nameID, std::string_view text) {
  EnsureChildByID(nameID)->SetText(text);
}

Ref<IXmlNode> IXmlNode::NeedChild(std::string_view name) {
  TXmlNode* child = FirstChildByID(*this, GetNameTable()->FindID(name));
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
  if (TXmlNode* child = FirstChildByID(*this, nameID)) return Ref<IXmlNode>(child);
  return Ref<IXmlNode>(AppendElementByID(nameID).get());
}

std::string IXmlNode::GetAttrName(int32_t index) const {
  return GetNameTable()->GetName(GetAttrNameID(index));
}

void IXmlNode::RemoveAttr(std::string_view name) {
  int32_t id = GetNameTable()->FindID(name);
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
  text += a->XmlText();
  return Variant(std::move(text)).AsInt();
}
void IXmlNode::SetHexAttr(std::string_view name, int32_t value, int digits) {
  SetHexAttrByID(GetNameTable()->GetID(name), value, digits);
}
void IXmlNode::SetHexAttrByID(int32_t nameID, int32_t value, int digits) {
  char buf[16];
  int width = digits < 1 ? 1 : digits > 8 ? 8 : digits;
  std::snprintf(buf, sizeof buf, "%0*X", width, unsigned(value));
  SetVarAttrByID(nameID, Variant(std::string(buf)));
}

namespace {
int MatchEnum(const IXmlNode& node, int32_t nameID, const TXmlAttrData& value,
              const std::vector<std::string>& values) {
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
  if (!FindAttrByID(id)) throw EXmlError(TXmlErrorKind::SSimpleXmlError7, {name});
  return NeedEnumAttrByID(id, values);
}
int IXmlNode::NeedEnumAttrByID(int32_t nameID, const std::vector<std::string>& values) const {
  const TXmlAttrData* a = FindAttrByID(nameID);
  if (!a) throw EXmlError(TXmlErrorKind::SSimpleXmlError7, {GetNameTable()->GetName(nameID)});
  return MatchEnum(*this, nameID, *a, values);
}

Variant IXmlNode::GetValue(std::string_view name) {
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
      current = current->GetParentNode();
    } else if (!step.empty()) {
      Ref<IXmlNode> next = current->SelectSingleNode(step);
      if (!next) {
        size_t bracket = step.find('[');
        std::string_view elementName = step.substr(0, bracket);
        if (!IsXmlName(elementName)) throw EXmlError(TXmlErrorKind::SSimpleXmlError11);
        next = Ref<IXmlNode>(current->AppendElement(elementName).get());
        // A condition "[attr=value]" is made true on the new element, so the path finds it.
        if (bracket != std::string_view::npos && step.back() == ']') {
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
  TXmlNameTable* table = nameTable ? nameTable : DefaultNameTable();
  return Ref<IXmlElement>(new TXmlElement(table, table->GetID(name)));
}

Ref<IXmlDocument> CreateXmlDocument(std::string_view rootName, std::string_view version,
                                    std::string_view encoding, TXmlNameTable* nameTable) {
  Ref<IXmlDocument> doc(new TXmlDocument(nameTable));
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
  node = Ref<IXmlNode>(node->AppendElement(name).get());
}

bool XmlSelectChild(Ref<IXmlNode>& node, std::string_view name) {
  Ref<IXmlNode> found = node->SelectSingleNode(name);
  if (!found || !found->AsElement()) return false;
  node = found;
  return true;
}

}  // namespace vc
