// The document model: node storage, attributes, the name table, node lists, the node classes
// and the document with its loading and saving.
#include "foundation/SimpleXML.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ElHashList.h"
#include "foundation/NumberText.h"
#include "foundation/Variants.h"

namespace vc {

// ---- Node storage -------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define VC_XML_PLAIN_ALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Under AddressSanitizer every block is a separate heap allocation that the sanitizer can track,
// and the pool below is not compiled.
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
// Each chunk is allocated aligned to its own size, so PoolFree finds a block's ChunkHead by
// clearing the low 14 bits of the block's address.
constexpr size_t kPoolChunk = 16 * 1024;
constexpr size_t kPoolHead = 64;  // keeps the blocks 16-byte aligned

struct ChunkHead {
  // live counts the blocks handed out and not yet freed; nextFree links the chunks waiting on
  // gFreeChunks.
  size_t live;
  ChunkHead* nextFree;
};
ChunkHead* gChunk = nullptr;  // the chunk being cut
// gChunkPos to gChunkEnd is the uncut rest of gChunk. Both are null before the first allocation,
// so the first call always takes a chunk.
char* gChunkPos = nullptr;
char* gChunkEnd = nullptr;
ChunkHead* gFreeChunks = nullptr;

void StartChunk(ChunkHead* chunk) {
  gChunk = chunk;
  gChunkPos = reinterpret_cast<char*>(chunk) + kPoolHead;
  gChunkEnd = reinterpret_cast<char*>(chunk) + kPoolChunk;
}

void* PoolAlloc(size_t size) {
  // A zero size still gets its own block, so two requests never share an address.
  if (size == 0) size = 1;
  if (size > kPoolMaxBlock) return ::operator new(size);
  // Rounded up to a multiple of 16: a 24-byte request takes 32 bytes, so each block starts 16-byte
  // aligned after the 64-byte head.
  size_t bytes = (size + kPoolStep - 1) & ~(kPoolStep - 1);
  if (size_t(gChunkEnd - gChunkPos) < bytes) {
    // A current chunk whose blocks are all freed is rewound. Otherwise a parked free chunk or a
    // new one is taken, and the old current chunk reaches the free list once its last block is
    // freed.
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
  // The size must be the one given to PoolAlloc, because it alone decides between the pool and
  // operator delete.
  if (size > kPoolMaxBlock) {
    ::operator delete(p);
    return;
  }
  auto* chunk = reinterpret_cast<ChunkHead*>(reinterpret_cast<uintptr_t>(p) & ~(kPoolChunk - 1));
  if (--chunk->live != 0) return;
  // An emptied current chunk is rewound in place; any other goes to the free list, whose chunks
  // are reused before new ones are allocated.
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
  // The copy is made first, so a throwing copy leaves this attribute untouched; the move then
  // releases the old value.
  if (this != &other) {
    TXmlAttrData copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TXmlAttrData& TXmlAttrData::operator=(TXmlAttrData&& other) noexcept {
  if (this != &other) {
    // The own value is released first, and the other attribute is left empty so that it frees
    // nothing a second time.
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
  // A text block goes back with the byte count it was allocated with; a typed value, which
  // SetValue marks with size_ kTyped, has its Variant destroyed first.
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
  // The new bytes are copied before Free, so text that views this attribute's own bytes is still
  // valid while it is copied, and a failed allocation leaves the old value in place.
  void* bytes = nullptr;
  // Empty text keeps no block: data_ stays null and size_ becomes 0.
  if (!text.empty()) {
    bytes = PoolAlloc(text.size());
    std::memcpy(bytes, text.data(), text.size());
  }
  Free();
  size_ = uint32_t(text.size());
  data_ = bytes;
}

void TXmlAttrData::SetValue(const Variant& value) {
  // A string short enough for the length field is kept as raw bytes; every other variant gets a
  // pool block holding a copy.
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

// Every node is allocated from the pool; the sized delete passes the size back so that PoolFree
// takes the same path as the allocation.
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

// At least one bucket is kept, so BucketOf never divides by zero. In a fresh table the five fixed
// names take ids 0 to 4, in this order.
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
  // An empty name has no id and is neither looked up nor added.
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
  // Ids are positions in names_: dense, assigned in order of first sight and never reused. A
  // bucket only lists the ids whose names must be compared.
  int32_t id = int32_t(names_.size());
  names_.emplace_back(name);
  bucket.push_back(id);
  return id;
}

const std::string& TXmlNameTable::GetName(int32_t id) const {
  // Any unknown id, including -1, reads as the shared empty name.
  if (id < 0 || size_t(id) >= names_.size()) return kNoName;
  return names_[size_t(id)];
}

// Each id must already sit in the bucket that HashName picks for the new bucket count; otherwise
// FindID misses it and GetID adds the name again under a new id.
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
  // Created on the first call with 4096 buckets and kept until exit; every node built with a null
  // table shares it.
  static Ref<TXmlNameTable> table = CreateNameTable(4096);
  return table.get();
}

// ---- Node list ----------------------------------------------------------------------------

TXmlNodeList::~TXmlNodeList() {
  // Children that live on elsewhere lose their parent; the others go with the list.
  for (auto& node : items_) {
    // The list holds one reference, so a count above one means the child lives on. Its parent
    // pointer is cleared so that it never points at the dying owner.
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
  // A list without an owner is a free list: nodes go in without parent, cycle or name-table
  // handling.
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
    // The local reference keeps the node alive while its old list drops it.
    TXmlNodeList* oldList = old->childs_.get();
    int32_t at = oldList ? oldList->IndexOf(node.get()) : -1;
    if (at >= 0) {
      // Within the same list, a removal before the target shifts it: moving A of [A, B, C] to
      // position 3 removes index 0, the position becomes 2, and the result is [B, C, A].
      if (oldList == this && size_t(at) < position) --position;
      oldList->RemoveAt(size_t(at));
    }
  }
  node->parent_ = owner_;
  // Ids only mean something in their own table, so a node from another table has its whole subtree
  // renamed into the owner's table.
  if (node->nameTable_.get() != owner_->nameTable_.get())
    node->MoveToNameTable(owner_->nameTable_.get());
  items_.insert(items_.begin() + std::ptrdiff_t(std::min(position, items_.size())),
                std::move(node));
}

// There is no cycle, old-parent or name-table handling: the node must be new, in no list, and in
// the owner's table.
void TXmlNodeList::AppendNew(Ref<TXmlNode> node) {
  node->parent_ = owner_;
  items_.push_back(std::move(node));
}

void TXmlNodeList::RemoveAt(size_t index) {
  if (index >= items_.size()) return;
  // The node is moved out first so it stays alive until its parent pointer is cleared;
  // out-of-range indexes are ignored.
  Ref<TXmlNode> node = std::move(items_[index]);
  items_.erase(items_.begin() + std::ptrdiff_t(index));
  if (owner_ && node->parent_ == owner_) node->parent_ = nullptr;
}

void TXmlNodeList::Clear() {
  // Swapping empties the list before any node is released. The nodes die when old leaves scope,
  // after their parent pointers have been cleared.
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
    // Clearing owner_ stops the list, and any later Insert on it, from using a pointer to this
    // destroyed node.
    childs_->owner_ = nullptr;
  }
}

TXmlNode* TXmlNode::FromInterface(IXmlNode* node) {
  // Null for a null argument and for interface objects that are not TXmlNode.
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
  // An explicit stack walks the subtree without recursion, so its depth is not limited by the call
  // stack.
  std::vector<TXmlNode*> stack{this};
  while (!stack.empty()) {
    TXmlNode* n = stack.back();
    stack.pop_back();
    auto remap = [&](int32_t id) {
      if (id < 0 || size_t(id) >= map.size()) return id;
      if (map[size_t(id)] == -2) map[size_t(id)] = table->GetID(old->GetName(id));
      return map[size_t(id)];
    };
    // Only elements and processing instructions have their own name id changed; attribute names
    // are remapped on every node.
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
  // The walk starts at the parent, so a node that is not under a document gets null; TXmlDocument
  // overrides this to answer itself.
  for (TXmlNode* p = parent_; p; p = p->parent_)
    if (p->GetNodeType() == xnt_Document) return Ref<IXmlDocument>(static_cast<TXmlDocument*>(p));
  return nullptr;
}

bool TXmlNode::PreservesWhiteSpace() const {
  Ref<IXmlDocument> doc = GetOwnerDocument();
  // A detached node never preserves white space.
  return doc && doc->GetPreserveWhiteSpace();
}

Ref<IXmlNodeList> TXmlNode::GetChildNodes() {
  return Ref<IXmlNodeList>(GetChilds());
}

namespace {
Ref<TXmlNode> OwnNode(const Ref<IXmlNode>& node) {
  // Null for nodes of other implementations, which the tree operations below then ignore.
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
  // A null or absent reference child gives -1, and the node is appended at the end.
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
  // The old child is looked up again because the insertion can shift it. With [O, N], replacing O
  // by N first gives [N, O], so the first index 0 would now remove N.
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
      // The marks of the later attributes move down with them. One moving in from past the
      // marks had none and counted as read: it keeps that rather than take an unread mark.
      if (i < kReadMarks) {
        // Bits below i stay, bits above i move down by one, and bit i drops: with i = 1, marks
        // 0b1101 become 0b111.
        const uint32_t below = (uint32_t{1} << i) - 1u;
        readAttrs_ = (readAttrs_ & below) | (readAttrs_ >> 1 & ~below);
        // This is tested before the erase: more attributes than marks means the one at index
        // kReadMarks moves into the last marked slot.
        if (attrs_.size() > kReadMarks) readAttrs_ |= uint32_t{1} << (kReadMarks - 1);
      }
      attrs_.erase(attrs_.begin() + std::ptrdiff_t(i));
      return;
    }
}

const TXmlAttrData* TXmlNode::FindAttrByID(int32_t nameID) const {
  // The pointer points into attrs_ and is only good until attributes are added or removed.
  for (const auto& attr : attrs_)
    if (attr.NameID == nameID) return &attr;
  return nullptr;
}

void TXmlNode::SetVarAttrByID(int32_t nameID, const Variant& value) {
  // Negative ids, as given for an empty name, are ignored.
  if (nameID < 0) return;
  for (auto& attr : attrs_)
    if (attr.NameID == nameID) {
      // An existing attribute keeps its position, and with it its read mark; a new one is
      // appended.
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
    // Comments and processing instructions add nothing, and empty parts add no separator, so "a",
    // a comment and "b" give "a b".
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
  // Releasing through SetInlineValue returns the pool block that holds the value.
  SetInlineValue(Variant());
}

const Variant& TXmlElement::InlineValue() const {
  static const Variant kNone;
  return value_ ? *value_ : kNone;
}

void TXmlElement::SetInlineValue(Variant value) {
  // An empty variant is held as no block at all; an existing block is reused whenever the new
  // value is not empty.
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
  // Asking for the child list turns a non-null inline value into a first text child, so any list
  // handed out holds the element's text as a node.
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
      // The base GetChilds keeps the copied inline value inline; the override would move it into a
      // text child ahead of the copied children.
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
  // The walk runs from the end so that removals do not shift items still to visit. GetChilds first
  // turns an inline value into a text child, which is then removed too.
  for (size_t i = list->Count(); i-- > 0;) {
    TXmlNodeType t = list->Item(i)->GetNodeType();
    if (t == xnt_Text || t == xnt_CDATASection) list->RemoveAt(i);
  }
}

void TXmlElement::ReplaceTextByCDATASection() {
  // The text is read before the text children are removed. Example: "a]]>b" becomes the sections
  // "a]" and "]>b"; empty text still gets one empty section.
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
  // Unless the owner document preserves white space, bytes 0 to 32 at both ends are dropped; a
  // detached node is always trimmed.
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
  // Children and attributes are removed first, so only the document node itself is renamed into
  // the new table.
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
  // A shallow copy is an empty document with the same table and white-space setting.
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
  // Binary input is handed over whole; text input is parsed into a document emptied of its
  // children and attributes.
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
  // The whole stream is read into memory before the format is decided.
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
  // Binary mode keeps the bytes as they are, with no newline translation.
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
  // Flushing before the check makes buffered write failures show in the stream state, so they
  // raise an error here.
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

}  // namespace vc
