#include "widgets/WidgetFactories.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/ElHashList.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/NumberText.h"
#include "widgets/WidgetClasses.h"

namespace vc {

namespace {

// The textual substitution over names and values already taken from a parameter list.
std::string SubstituteValues(const std::string& text, const std::vector<std::string>& names,
                             const std::vector<std::string>& values) {
  std::string out = text;
  std::string filled, mark;
  for (std::size_t i = 0; i < names.size(); ++i) {
    mark = '%' + names[i] + '%';
    std::size_t hit = out.find(mark);
    if (hit == std::string::npos) continue;
    filled.clear();
    std::size_t done = 0;
    do {
      filled.append(out, done, hit - done).append(values[i]);
      done = hit + mark.size();
      hit = out.find(mark, done);
    } while (hit != std::string::npos);
    filled.append(out, done);
    out.swap(filled);
  }
  return out;
}

// Tells each "%name%" the names leave in the template that `told` does not hold yet, and adds it
// there: a caller that forgot a parameter gets the placeholder's own text as the value, which a
// number reads as some default nobody chose.
void TellLeftoverPlaceholders(const std::string& templateName, const std::string& text,
                              const std::vector<std::string>& names,
                              std::vector<std::string>& told) {
  // The values stand in as a byte no name holds, so that text around them cannot join into a
  // name.
  const std::string filled =
      SubstituteValues(text, names, std::vector<std::string>(names.size(), "\x01"));
  const auto nameByte = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  for (std::size_t open = filled.find('%'); open != std::string::npos;) {
    const std::size_t close = filled.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string_view name = std::string_view(filled).substr(open + 1, close - open - 1);
    if (name.empty() || !std::all_of(name.begin(), name.end(), nameByte)) {
      open = close;  // a lone "%" (a percentage): the next one may open a placeholder
      continue;
    }
    if (std::find(told.begin(), told.end(), name) == told.end()) {
      told.emplace_back(name);
      ReportDataNotTaken(
          "placeholder \"%" + std::string(name) + "%\" of template \"" + templateName + "\"",
          "no parameter fills it");
    }
    open = filled.find('%', close + 1);
  }
}

// A plain parameter's value as text, appended: strings and integers, the usual values, without
// the general conversion.
void AddPlainValueText(const Variant& value, std::vector<std::string>& values) {
  switch (value.VarType()) {
    case varString:
      values.push_back(value.RawString());
      return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, value.AsInt64()).ptr;
      values.emplace_back(digits, end);
      return;
    }
    default:
      values.push_back(value.AsStringDef({}));
  }
}

// The list's names and values as text. `known` is the name list used last time: while the
// list's names match it, in order, they are not copied, and `names` stays empty with `same` set;
// at the first difference `names` gets a copy of all of them.
void TakeParams(IParamCollection* params, const std::vector<std::string>* known,
                std::vector<std::string>& names, std::vector<std::string>& values, bool& same) {
  names.clear();
  values.clear();
  same = known != nullptr;
  std::size_t at = 0;  // names taken so far
  const auto takeName = [&](std::string_view name) {
    if (same) {
      if (at < known->size() && SameBytes((*known)[at], name)) {
        ++at;
        return;
      }
      same = false;
      names.assign(known->begin(), known->begin() + std::ptrdiff_t(at));
    }
    names.emplace_back(name);
    ++at;
  };
  if (params) {
    const int count = params->GetCount();
    values.reserve(std::size_t(count));
    // Factories are called per frame with the engine's own lists: those are read in place.
    if (const TParamCollection* list = dynamic_cast<const TParamCollection*>(params)) {
      for (int i = 0; i < count; ++i) {
        IParam* param = list->ParamAt(i);
        const TParam* plain = dynamic_cast<const TParam*>(param);
        if (plain && typeid(*plain) == typeid(TParam)) {
          takeName(plain->Name);
          AddPlainValueText(plain->Value, values);
        } else if (param) {
          takeName(param->GetName());
          values.push_back(param->GetValue().AsStringDef(""));
        }
      }
    } else {
      for (int i = 0; i < count; ++i) {
        Ref<IParam> param = params->At(i);
        if (!param) continue;
        takeName(param->GetName());
        values.push_back(param->GetValue().AsStringDef(""));
      }
    }
  }
  if (same && at != known->size()) {
    same = false;
    names.assign(known->begin(), known->begin() + std::ptrdiff_t(at));
  }
}

}  // namespace

// A template is parsed once for a list of parameter names, with a mark standing for each
// parameter's value. When every mark lands inside attribute values, a widget is made from that
// form with the values written into those attributes, which gives what parsing the filled-in
// text would give as long as no value can change how the text reads (see Inert). Anything else
// takes the textual way.
struct TPreparedAttr {
  std::string Name;
  std::string Text;  // the value itself when no mark is in it
  // Pieces of a value with marks: literal text, or the index of a parameter (Param >= 0).
  struct TPiece {
    int Param;
    std::string Literal;
  };
  std::vector<TPiece> Pieces;
  int Slot = -1;   // index of the filled-in value, -1 when none is needed
  int Whole = -1;  // the parameter whose value is the whole value, read without a copy
};

// Widgets ask for many more attribute names than an element has, mostly absent ones: the length
// and three letters tell most names apart, and a full comparison confirms a hit.
std::size_t AttrNameKey(std::string_view name) {
  if (name.empty()) return 0;
  const auto at = [name](std::size_t i) {
    return std::size_t(static_cast<unsigned char>(name[i]));
  };
  const std::size_t key =
      name.size() | at(0) << 8 | at(name.size() - 1) << 16 | at(name.size() / 2) << 24;
  return (key * 0x9E3779B97F4A7C15ull) >> 40;
}

// A bit for a name by its length and outer letters, so that most absent names are turned away
// before the index is probed.
inline uint64_t NameBit(std::string_view name) {
  if (name.empty()) return 1;
  const auto first = static_cast<unsigned char>(name.front());
  const auto last = static_cast<unsigned char>(name.back());
  return uint64_t{1} << ((name.size() * 5 + first * 3 + last) & 63);
}

struct TPreparedElement {
  std::string Name;
  std::vector<TPreparedAttr> Attrs;
  uint64_t Present = 0;  // NameBit of every attribute
  // Open addressing over Attrs by AttrNameKey, a quarter full: each cell the hash and the position
  // + 1, 0 for an empty cell; a power of two long.
  struct TCell {
    uint32_t Hash;
    uint32_t At;
  };
  std::vector<TCell> Index;

  const TPreparedAttr* FindAttr(std::string_view name) const {
    return Present & NameBit(name) ? Probe(name) : nullptr;
  }
  // FindAttr for a name whose bit is known to be set.
  const TPreparedAttr* Probe(std::string_view name) const {
    const std::size_t mask = Index.size() - 1;
    const std::size_t hash = AttrNameKey(name);
    for (std::size_t cell = hash & mask;; cell = (cell + 1) & mask) {
      const TCell& at = Index[cell];
      if (at.At == 0) return nullptr;
      if (at.Hash != uint32_t(hash)) continue;
      const TPreparedAttr& attr = Attrs[at.At - 1u];
      if (SameBytes(attr.Name, name)) return &attr;
    }
  }
  void BuildIndex() {
    std::size_t size = 8;
    while (size < Attrs.size() * 4) size *= 2;
    Index.assign(size, TCell{0, 0});
    Present = 0;
    for (std::size_t i = 0; i < Attrs.size(); ++i) {
      Present |= NameBit(Attrs[i].Name);
      const std::size_t hash = AttrNameKey(Attrs[i].Name);
      std::size_t cell = hash & (size - 1);
      while (Index[cell].At != 0) cell = (cell + 1) & (size - 1);
      Index[cell] = TCell{uint32_t(hash), static_cast<uint32_t>(i + 1)};
    }
  }
  std::vector<int> Children;  // elements only, in document order
  int Parent = -1;
  int Namesake = 0;  // index among the parent's children of the same name

  // The names the loading widget read last time that pass Present, in order, with what each
  // found (-1 absent): a class reads the same names in the same order every time, so each read
  // is checked against the next step instead of looked up. The answer for a name never changes, so
  // a step only saves the lookup; a read that does not match leaves the section to the lookup.
  struct TReadStep {
    const char* Name;  // in ReadNames
    uint32_t Size;
    int32_t Attr;
  };
  mutable std::vector<TReadStep> Reads;
  mutable std::deque<std::string> ReadNames;  // a deque: the texts stay where they are
  static constexpr std::size_t kMaxReads = 256;

  // What each loader's fixed list of names found here, by the list's address, in the order the
  // lists were first read: the text itself where no parameter goes into it (the default of an
  // absent name, a plain value), else the attribute whose value each creation fills in.
  struct TFound {
    std::string_view Fixed;
    const TPreparedAttr* Filled;
  };
  struct TListFound {
    const TAttrRead* List;
    uint32_t Count;
    uint32_t At;  // in Found
  };
  mutable std::vector<TListFound> Lists;
  mutable std::vector<TFound> Found;
  static constexpr std::size_t kMaxLists = 64;

  // What the list finds, looked up once; null when too many lists were seen. `next` is the
  // reader's guess of the list's place among Lists, moved past it.
  const TFound* FoundFor(const TAttrRead* reads, std::size_t count, std::size_t& next) const {
    if (next < Lists.size() && Lists[next].List == reads && Lists[next].Count == count) [[likely]]
      return Found.data() + Lists[next++].At;
    for (std::size_t i = 0; i < Lists.size(); ++i) {
      if (Lists[i].List == reads && Lists[i].Count == count) {
        next = i + 1;
        return Found.data() + Lists[i].At;
      }
    }
    if (Lists.size() == kMaxLists) return nullptr;
    const auto at = static_cast<uint32_t>(Found.size());
    for (std::size_t i = 0; i < count; ++i) {
      const TPreparedAttr* attr = FindAttr(reads[i].Name);
      if (!attr)
        Found.push_back({reads[i].Def, nullptr});
      else if (attr->Whole < 0 && attr->Slot < 0)
        Found.push_back({attr->Text, nullptr});
      else
        Found.push_back({{}, attr});
    }
    Lists.push_back({reads, uint32_t(count), at});
    next = Lists.size();
    return Found.data() + at;
  }
};

struct TPreparedTemplate {
  std::string Source;
  std::vector<std::string> Names;
  // For each name, the bytes of the names after it, as 256 bits: a value whose first byte none
  // of them holds lies inside none of them.
  std::vector<std::array<uint64_t, 4>> LaterNameBytes;
  bool UsedInLaterName(std::size_t index, std::string_view value) const {
    if (value.empty()) return index + 1 < Names.size();
    const auto byte = static_cast<unsigned char>(value.front());
    return LaterNameBytes[index][byte >> 6] & uint64_t{1} << (byte & 63);
  }
  bool Usable = false;
  std::vector<TPreparedElement> Elements;  // [0] is the document element
  int Slots = 0;
};

namespace {

// Bytes no usable template or parameter name holds, so a mark is found only where it was put.
constexpr char kMarkOpen = '\x01';
constexpr char kMarkClose = '\x02';

bool HasMarkByte(std::string_view text) {
  return text.find(kMarkOpen) != std::string_view::npos ||
         text.find(kMarkClose) != std::string_view::npos;
}

// A value that reads back as itself inside a quoted attribute and cannot make or hide a
// placeholder: printable ASCII without markup, quotes or "%".
bool Inert(std::string_view value) {
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '%' || c == '<' || c == '>' || c == '&' || c == '"' ||
        c == '\'')
      return false;
  }
  return true;
}

// Whether `part` occurs in `text`; both are short, so a plain scan beats a library search.
bool Holds(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < part.size() && text[at + i] == part[i]) ++i;
    if (i == part.size()) return true;
  }
  return false;
}

void Collect(TPreparedTemplate& prepared, IXmlNode* node, int parent, int namesake,
             int& marksFound) {
  const int index = static_cast<int>(prepared.Elements.size());
  prepared.Elements.emplace_back();
  {
    TPreparedElement& element = prepared.Elements.back();
    element.Name = node->GetNodeName();
    element.Parent = parent;
    element.Namesake = namesake;
    const int32_t count = node->GetAttrCount();
    for (int32_t a = 0; a < count; ++a) {
      TPreparedAttr attr;
      const int32_t id = node->GetAttrNameID(a);
      attr.Name = node->GetAttrName(a);
      attr.Text = node->GetAttrByID(id);
      std::size_t from = 0;
      for (std::size_t open; (open = attr.Text.find(kMarkOpen, from)) != std::string::npos;) {
        const std::size_t close = attr.Text.find(kMarkClose, open);
        if (close == std::string::npos) return;  // the mark count will not match
        int32_t param = 0;
        if (!TryParseInt32(std::string_view(attr.Text).substr(open + 1, close - open - 1), param))
          return;
        if (open > from) attr.Pieces.push_back({-1, attr.Text.substr(from, open - from)});
        attr.Pieces.push_back({param, {}});
        ++marksFound;
        from = close + 1;
      }
      if (!attr.Pieces.empty()) {
        if (from < attr.Text.size()) attr.Pieces.push_back({-1, attr.Text.substr(from)});
        if (attr.Pieces.size() == 1)
          attr.Whole = attr.Pieces[0].Param;
        else
          attr.Slot = prepared.Slots++;
        attr.Text.clear();
      }
      element.Attrs.push_back(std::move(attr));
    }
    element.BuildIndex();
  }
  Ref<IXmlNodeList> children = node->GetChildNodes();
  const int32_t count = children ? children->GetCount() : 0;
  std::vector<std::string> seen;
  for (int32_t c = 0; c < count; ++c) {
    Ref<IXmlNode> child = children->GetItem(c);
    if (child->GetNodeType() != xnt_Element) continue;
    const std::string name = child->GetNodeName();
    const int same = static_cast<int>(std::count(seen.begin(), seen.end(), name));
    seen.push_back(name);
    prepared.Elements[std::size_t(index)].Children.push_back(
        static_cast<int>(prepared.Elements.size()));
    Collect(prepared, child.get(), index, same, marksFound);
  }
}

std::shared_ptr<const TPreparedTemplate> Prepare(const std::string& source,
                                                 const std::vector<std::string>& names) {
  auto prepared = std::make_shared<TPreparedTemplate>();
  prepared->Source = source;
  prepared->Names = names;
  prepared->LaterNameBytes.assign(names.size(), {});
  for (std::size_t i = names.size(); i-- > 1;) {
    prepared->LaterNameBytes[i - 1] = prepared->LaterNameBytes[i];
    for (char c : names[i]) {
      const auto byte = static_cast<unsigned char>(c);
      prepared->LaterNameBytes[i - 1][byte >> 6] |= uint64_t{1} << (byte & 63);
    }
  }
  // Character references could forge a mark; a declaration could change the encoding; a borrowed
  // storage reads another file.
  if (HasMarkByte(source) || source.find("&#") != std::string::npos ||
      source.find("<?") != std::string::npos || source.find("_outstorage") != std::string::npos)
    return prepared;
  for (const std::string& name : names)
    if (HasMarkByte(name) || name.find('%') != std::string::npos) return prepared;
  std::vector<std::string> marks;
  for (std::size_t i = 0; i < names.size(); ++i)
    marks.push_back(kMarkOpen + std::to_string(i) + kMarkClose);
  const std::string marked = SubstituteValues(source, names, marks);
  try {
    Ref<IXmlDocument> document = LoadXmlTextDocument(marked);
    Ref<IXmlElement> root = document ? document->GetDocumentElement() : nullptr;
    if (!root) return prepared;
    int marksFound = 0;
    Collect(*prepared, root.get(), -1, 0, marksFound);
    const auto marksPut = std::count(marked.begin(), marked.end(), kMarkOpen);
    prepared->Usable = marksFound == marksPut;
  } catch (const std::exception&) {
    // A template that does not parse once filled with marks is made the general way, which
    // meets the same text and its error where the widget is created.
    prepared->Usable = false;
  }
  return prepared;
}

// One creation's values, shared by the sections of its tree. Once any section is asked for more
// than reading, the filled-in text is parsed after all and every section answers from that
// document, so that what one section writes the others read.
struct TFilling {
  std::shared_ptr<const TPreparedTemplate> Template;
  std::vector<std::string> Values;
  std::vector<std::string> Slots;
  Ref<IHierStorage> Parsed;
  bool ParseTried = false;
  int Users = 0;

  [[gnu::always_inline]] std::string_view ValueOf(const TPreparedAttr& attr) const {
    if (attr.Whole >= 0) return Values[std::size_t(attr.Whole)];
    if (attr.Slot >= 0) return Slots[std::size_t(attr.Slot)];
    return attr.Text;
  }

  IHierStorage* ParsedRoot() {
    if (!ParseTried) {
      ParseTried = true;
      Parsed = LoadStorageFromString(SubstituteValues(Template->Source, Template->Names, Values));
    }
    return Parsed.get();
  }
};

// Fillings kept for reuse on this thread with their lists' room: a creation needs one, and
// its values and filled-in texts are short.
class TFillingPool {
 public:
  ~TFillingPool() {
    for (TFilling* filling : free_) delete filling;
  }
  TFilling* Take() {
    if (free_.empty()) return new TFilling;
    TFilling* filling = free_.back();
    free_.pop_back();
    return filling;
  }
  void Give(TFilling* filling) {
    if (free_.size() == kKeep) return delete filling;
    filling->Template.reset();
    filling->Parsed = nullptr;
    filling->ParseTried = false;
    for (std::string& text : filling->Slots) text.clear();
    free_.push_back(filling);
  }

 private:
  static constexpr std::size_t kKeep = 8;
  std::vector<TFilling*> free_;
};

TFillingPool& Fillings() {
  static thread_local TFillingPool pool;
  return pool;
}

// The sections of one creation share its filling. Like the objects' own counts, this one is
// not atomic: a creation's sections live on one thread.
class TFillingRef {
 public:
  explicit TFillingRef(TFilling* filling) noexcept : p_(filling) { ++p_->Users; }
  TFillingRef(const TFillingRef& other) noexcept : p_(other.p_) { ++p_->Users; }
  TFillingRef& operator=(const TFillingRef&) = delete;
  ~TFillingRef() {
    if (--p_->Users == 0) Fillings().Give(p_);
  }
  TFilling* operator->() const noexcept { return p_; }

 private:
  TFilling* p_;
};

// Blocks of one size kept for reuse on this thread: a creation makes and drops a section for
// each element it loads.
class TBlockCache {
 public:
  explicit TBlockCache(std::size_t size) : size_(std::max(size, sizeof(TBlock))) {}
  ~TBlockCache() {
    while (free_) ::operator delete(std::exchange(free_, free_->Next));
  }
  void* Take() {
#ifdef __SANITIZE_ADDRESS__
    return ::operator new(size_);  // the sanitizer watches each block on its own
#endif
    if (!free_) return ::operator new(size_);
    --count_;
    return std::exchange(free_, free_->Next);
  }
  void Give(void* block) {
#ifdef __SANITIZE_ADDRESS__
    return ::operator delete(block);
#endif
    if (count_ == kKeep) return ::operator delete(block);
    ++count_;
    free_ = new (block) TBlock{free_};
  }

 private:
  struct TBlock {
    TBlock* Next;
  };
  static constexpr int kKeep = 64;
  std::size_t size_;
  TBlock* free_ = nullptr;
  int count_ = 0;
};

TBlockCache& SectionBlocks();

// Reached only as a storage: a plain first base, so that its calls need no adjustment.
class TPreparedSection final : public IHierStorage, public TAbstractObject {
 public:
  TPreparedSection(const TFillingRef& filling, int element)
      : filling_(filling),
        element_(element),
        at_(&filling_->Template->Elements[std::size_t(element)]) {}

  static void* operator new(std::size_t size) {
    return size == sizeof(TPreparedSection) ? SectionBlocks().Take() : ::operator new(size);
  }
  static void operator delete(void* block, std::size_t size) {
    if (size == sizeof(TPreparedSection))
      SectionBlocks().Give(block);
    else
      ::operator delete(block);
  }

  std::string GetName() const override {
    if (IHierStorage* live = Live()) return live->GetName();
    return Element().Name;
  }
  Variant ReadValue(const std::string& name, const Variant& def) override {
    if (IHierStorage* live = Live()) return live->ReadValue(name, def);
    if (const TPreparedAttr* attr = Element().FindAttr(name))
      return Variant(std::string(filling_->ValueOf(*attr)));
    return def.VarType() == varString ? def : Variant(def.AsStringDef(""));
  }
  // Widgets read dozens of names each, most of them absent: the way through the prepared form
  // is kept short, the parsed document's way out of line.
  std::string_view ReadValueView(std::string_view name, std::string_view def,
                                 std::string& scratch) override {
    if (filling_->ParseTried) [[unlikely]]
      return LiveValueView(name, def, scratch);
    // Most names asked for are absent: that answer needs no saved registers.
    if (!(at_->Present & NameBit(name))) return def;
    return PreparedValueView(name, def);
  }
  void ReadValueViews(const TAttrRead* reads, std::size_t count, std::string_view* values,
                      std::string* scratch) override {
    const TPreparedElement::TFound* found =
        filling_->ParseTried ? nullptr : at_->FoundFor(reads, count, list_);
    if (!found) [[unlikely]] {
      for (std::size_t i = 0; i < count; ++i)
        values[i] = ReadValueView(reads[i].Name, reads[i].Def, scratch[i]);
      return;
    }
    for (std::size_t i = 0; i < count; ++i)
      values[i] = found[i].Filled ? filling_->ValueOf(*found[i].Filled) : found[i].Fixed;
  }
  int GetSectionCount(const std::string& name) override {
    if (IHierStorage* live = Live()) return live->GetSectionCount(name);
    int count = 0;
    for (int child : Element().Children)
      if (SameBytes(Elements()[std::size_t(child)].Name, name)) ++count;
    return name.empty() ? 0 : count;
  }
  Ref<IHierStorage> GetSection(const std::string& name, int index) override {
    if (IHierStorage* live = Live()) return live->GetSection(name, index);
    if (name.empty() || index < 0) return nullptr;
    for (int child : Element().Children) {
      if (!SameBytes(Elements()[std::size_t(child)].Name, name)) continue;
      if (index-- == 0) return Ref<IHierStorage>(new TPreparedSection(filling_, child));
    }
    return nullptr;
  }

  void WriteValue(const std::string& name, const Variant& value) override {
    if (IHierStorage* s = Parsed()) s->WriteValue(name, value);
  }
  Ref<IHierStorage> AddSection(const std::string& name) override {
    IHierStorage* s = Parsed();
    return s ? s->AddSection(name) : nullptr;
  }
  Variant ReadText() override {
    IHierStorage* s = Parsed();
    return s ? s->ReadText() : Variant(std::string());
  }
  void WriteText(const Variant& value) override {
    if (IHierStorage* s = Parsed()) s->WriteText(value);
  }
  std::string ReadSectionText(const std::string& name) override {
    IHierStorage* s = Parsed();
    return s ? s->ReadSectionText(name) : std::string();
  }
  void WriteSectionText(const std::string& name, const Variant& value) override {
    if (IHierStorage* s = Parsed()) s->WriteSectionText(name, value);
  }
  bool AppendSection(const Ref<IHierStorage>& section) override {
    IHierStorage* s = Parsed();
    return s && s->AppendSection(section);
  }
  void RemoveSection(const Ref<IHierStorage>& section) override {
    if (IHierStorage* s = Parsed()) s->RemoveSection(section);
  }
  void Attach(const Ref<IXmlNode>& element, const Ref<IXmlDocument>& document) override {
    if (IHierStorage* s = Parsed()) s->Attach(element, document);
  }
  void Detach() override {
    if (IHierStorage* s = Parsed()) s->Detach();
  }
  Ref<IXmlNode> GetNode() const override {
    IHierStorage* s = Parsed();
    return s ? s->GetNode() : nullptr;
  }

 private:
  const std::vector<TPreparedElement>& Elements() const { return filling_->Template->Elements; }
  const TPreparedElement& Element() const { return *at_; }

  [[gnu::noinline]] std::string_view PreparedValueView(std::string_view name,
                                                       std::string_view def) {
    const std::vector<TPreparedElement::TReadStep>& reads = at_->Reads;
    if (step_ < reads.size()) [[likely]] {
      const TPreparedElement::TReadStep& step = reads[step_];
      if (SameBytes(std::string_view(step.Name, step.Size), name)) [[likely]] {
        ++step_;
        return step.Attr < 0 ? def : filling_->ValueOf(at_->Attrs[std::size_t(step.Attr)]);
      }
    }
    return ReadAndRecord(name, def);
  }
  [[gnu::noinline]] std::string_view ReadAndRecord(std::string_view name, std::string_view def) {
    const TPreparedAttr* attr = at_->Probe(name);
    std::vector<TPreparedElement::TReadStep>& reads = at_->Reads;
    if (step_ == reads.size() && reads.size() < TPreparedElement::kMaxReads) {
      const std::string& kept = at_->ReadNames.emplace_back(name);
      reads.push_back(
          {kept.data(), uint32_t(kept.size()), attr ? int32_t(attr - at_->Attrs.data()) : -1});
      ++step_;
    } else {
      step_ = kOffTheSteps;
    }
    return attr ? filling_->ValueOf(*attr) : def;
  }
  [[gnu::noinline]] std::string_view LiveValueView(std::string_view name, std::string_view def,
                                                   std::string& scratch) {
    if (IHierStorage* live = Live()) return live->ReadValueView(name, def, scratch);
    const TPreparedAttr* attr = at_->FindAttr(name);
    return attr ? filling_->ValueOf(*attr) : def;
  }

  // The parsed document's section for this element once the creation has one.
  IHierStorage* Live() const { return filling_->ParseTried ? Parsed() : nullptr; }

  IHierStorage* Parsed() const {
    if (parsed_) return parsed_.get();
    IHierStorage* root = filling_->ParsedRoot();
    if (!root) return nullptr;
    if (element_ == 0) return root;
    const TPreparedElement& element = Element();
    Ref<TPreparedSection> parent(new TPreparedSection(filling_, element.Parent));
    IHierStorage* parentSection = parent->Parsed();
    if (!parentSection) return nullptr;
    parsed_ = parentSection->GetSection(element.Name, element.Namesake);
    return parsed_.get();
  }

  static constexpr std::size_t kOffTheSteps = SIZE_MAX;

  TFillingRef filling_;
  int element_;
  const TPreparedElement* at_;
  std::size_t step_ = 0;  // the next of the element's read steps, kOffTheSteps once one missed
  std::size_t list_ = 0;  // where the next list read is expected among the element's lists
  mutable Ref<IHierStorage> parsed_;
};

TBlockCache& SectionBlocks() {
  static thread_local TBlockCache blocks(sizeof(TPreparedSection));
  return blocks;
}

}  // namespace

std::string SubstituteParams(const std::string& text, IParamCollection* params) {
  std::vector<std::string> names, values;
  bool same = false;
  TakeParams(params, nullptr, names, values, same);
  return SubstituteValues(text, names, values);
}

Ref<IWidget> TWidgetFactory::CreateWidget(IParamCollection* params) {
  // Factories run inside frames (an explosion, a caption): a template that breaks gives no
  // widget rather than an error.
  try {
    TFillingRef filling(Fillings().Take());
    // Kept between calls for its strings; not used once loading starts, when a nested creation
    // may fill it again.
    static thread_local std::vector<std::string> taken;
    bool same = false;
    TakeParams(params, Prepared ? &Prepared->Names : nullptr, taken, filling->Values, same);
    const bool checking = TAttributeReadLog::Checking();
    if (!same || Prepared->Source != WidgetString) {
      Prepared = Prepare(WidgetString, same ? Prepared->Names : taken);
      // The same names leave the same placeholders: told when the names change.
      if (checking) TellLeftoverPlaceholders(GetName(), WidgetString, Prepared->Names, Told);
    }
    const std::vector<std::string>& names = Prepared->Names;
    const std::vector<std::string>& values = filling->Values;
    // A template's attributes are read only when a widget is made from it: the first one made
    // while the data is checked takes the plain way, in a log of its own.
    if (!Checked && checking) {
      Checked = true;
      TAttributeReadLog unread;
      Ref<IHierStorage> element =
          LoadStorageFromString(SubstituteValues(WidgetString, names, values));
      if (!element) return nullptr;
      unread.Watch(element.get(), "template \"" + GetName() + "\"");
      Ref<IWidget> widget = CreateWidgetFromStorage(element.get());
      unread.Report();
      return widget;
    }
    bool prepared = Prepared->Usable;
    // A value inside a later parameter's name could join text around it into that placeholder.
    for (std::size_t i = 0; prepared && i < values.size(); ++i) {
      prepared = Inert(values[i]);
      if (!prepared || !Prepared->UsedInLaterName(i, values[i])) continue;
      for (std::size_t j = i + 1; prepared && j < names.size(); ++j)
        prepared = !Holds(names[j], values[i]);
    }
    if (!prepared) {
      Ref<IHierStorage> element =
          LoadStorageFromString(SubstituteValues(WidgetString, names, values));
      if (!element) return nullptr;
      return CreateWidgetFromStorage(element.get());
    }
    filling->Template = Prepared;
    if (Prepared->Slots > 0) {
      filling->Slots.resize(std::size_t(Prepared->Slots));
      for (const TPreparedElement& element : Prepared->Elements) {
        for (const TPreparedAttr& attr : element.Attrs) {
          if (attr.Slot < 0) continue;
          std::string& text = filling->Slots[std::size_t(attr.Slot)];
          for (const TPreparedAttr::TPiece& piece : attr.Pieces)
            text += piece.Param >= 0 ? values[std::size_t(piece.Param)] : piece.Literal;
        }
      }
    }
    Ref<IHierStorage> root(new TPreparedSection(filling, 0));
    return CreateWidgetFromStorage(root.get());
  } catch (const std::exception&) {
    return nullptr;
  }
}

void TWidgetFactory::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  WidgetString = storage->ReadSectionText("widgetstring");
  Name = ReadText(storage, "name");
}

void TWidgetFactoryCollection::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  const int count = storage->GetSectionCount("widgetfactory");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> element = storage->GetSection("widgetfactory", i);
    if (!element) continue;
    Ref<IWidgetFactory> factory = QueryInterface<IWidgetFactory>(
        CreateNamedObject(ReadText(element.get(), "type"), ReadText(element.get(), "name")));
    if (!factory) continue;
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(factory))
      persist->LoadFromStorage(element.get());
    AddWidgetFactory(factory);
  }
}

}  // namespace vc
