// The XML text form: the reader that builds the node tree and the writer (AppendXml of each
// node class).
#include <cstring>

#include "foundation/SimpleXML.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VC_XML_SSE2 1
#endif

namespace vc {

namespace {

constexpr bool IsNameStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}
inline bool IsBlank(unsigned char c) {
  return c <= ' ';
}

// Character classes for the hot scans: one load per character in place of a chain of tests.
enum : uint8_t { kNameChar = 1, kValueStop = 2 };
struct TCharClasses {
  uint8_t bits[256] = {};
  constexpr TCharClasses() {
    for (int c = 0; c < 256; ++c) {
      if (IsNameChar(static_cast<unsigned char>(c))) bits[c] |= kNameChar;
      if (c == '"' || c == '\'' || c == '<' || c == '&') bits[c] |= kValueStop;
    }
  }
};
constexpr TCharClasses kClasses;
inline bool Is(unsigned char c, uint8_t cls) {
  return (kClasses.bits[c] & cls) != 0;
}

inline uint64_t Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Names are short: compared in place 8 bytes at a time rather than through a call to memcmp.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  for (; n >= 8; n -= 8, a += 8, b += 8)
    if (Load8(a) != Load8(b)) return false;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A name of up to 24 bytes as three numbers: the bytes at 0, at 8 and the last 8, each load
// kept inside the name (zero where the name is shorter). Equal keys of equal lengths are
// equal names.
struct TNameKey {
  uint64_t w0 = 0, w1 = 0, w2 = 0;
  bool operator==(const TNameKey&) const = default;
};
constexpr size_t kNameKeyMax = 24;

// `end` is the end of the readable input: when 8 bytes are there, the first word is one load.
inline TNameKey MakeNameKey(const char* p, size_t n, const char* end) {
  TNameKey key;
  if (n >= 8) {
    key.w0 = Load8(p);
    key.w2 = Load8(p + n - 8);
    if (n > 16) key.w1 = Load8(p + 8);
  } else if (end - p >= 8) {
    key.w0 = Load8(p) & ((uint64_t(1) << (8 * n)) - 1);
  } else {
    std::memcpy(&key.w0, p, n);
  }
  return key;
}

inline size_t NameSlotOf(const TNameKey& key, size_t n) {
  uint64_t h = (key.w0 ^ (key.w2 * 0x9E3779B97F4A7C15ull) ^ n) * 0xFF51AFD7ED558CCDull;
  return size_t(h >> 40);
}

// The first position at or after p that is not a blank (codes up to 32), or end.
inline const char* SkipBlankRun(const char* p, const char* end) {
#if VC_XML_SSE2
  const __m128i bias = _mm_set1_epi8(' ');
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A byte is blank when it minus ' ' saturates to zero.
    __m128i blank = _mm_cmpeq_epi8(_mm_subs_epu8(bytes, bias), _mm_setzero_si128());
    unsigned mask = unsigned(_mm_movemask_epi8(blank)) ^ 0xFFFFu;
    if (mask) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// The first quote, "<" or "&" at or after p, or end.
inline const char* FindValueStop(const char* p, const char* end) {
#if VC_XML_SSE2
  const __m128i dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\''), lt = _mm_set1_epi8('<'),
                amp = _mm_set1_epi8('&');
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, dq), _mm_cmpeq_epi8(bytes, sq)),
                               _mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, amp)));
    unsigned mask = unsigned(_mm_movemask_epi8(hit));
    if (mask) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && !Is(static_cast<unsigned char>(*p), kValueStop)) ++p;
  return p;
}

struct TNameSlot {
  TNameKey key;
  uint32_t epoch = 0;  // the parse that filled the slot; 0 for none
  int32_t id = -1;
  uint32_t len = 0;
};
constexpr size_t kNameSlots = 256;

struct TAttrSpan {
  int32_t id;
  int32_t decoded;  // index in decoded, or -1 for the input span
  const char* start;
  size_t size;
};

// Working memory of the reader, kept from one parse to the next so that parsing many small
// documents does not set it up each time. Each parse has its own epoch, so names cached by an
// earlier parse (perhaps on another table) are never taken.
struct TParseScratch {
  uint32_t epoch = 0;
  TNameSlot names[kNameSlots];
  std::string token;  // texts and values that hold references
  std::vector<TAttrSpan> attrs;
  std::vector<std::string> decoded;
  std::vector<std::vector<Ref<TXmlNode>>> levels;

  // Starts a parse: a new epoch, and the slots cleared when the counter wraps.
  void Begin() {
    if (++epoch == 0) {
      for (TNameSlot& slot : names) slot = TNameSlot();
      epoch = 1;
    }
  }
  // Ends a parse; memory grown by one unusually large document is handed back.
  void End() noexcept {
    constexpr size_t kKeep = 64 * 1024;
    if (token.capacity() > kKeep) std::string().swap(token);
    if (decoded.size() > kKeep / 64) std::vector<std::string>().swap(decoded);
    for (std::string& d : decoded)
      if (d.capacity() > kKeep) std::string().swap(d);
    for (auto& level : levels)
      if (level.capacity() > kKeep / 8) std::vector<Ref<TXmlNode>>().swap(level);
  }
};

class TXmlTextParser {
 public:
  TXmlTextParser(TXmlDocument& doc, std::string_view text, TParseScratch& scratch)
      : doc_(doc),
        table_(doc.NameTable()),
        preserve_(doc.GetPreserveWhiteSpace()),
        begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        epoch_(scratch.epoch),
        token_(scratch.token),
        attrs_(scratch.attrs),
        decoded_(scratch.decoded),
        names_(scratch.names),
        levels_(scratch.levels) {}

  void Run() { ParseContent(doc_); }

 private:
  [[noreturn]] void Fail(TXmlErrorKind kind, std::initializer_list<std::string_view> args = {}) {
    EXmlError error(kind, args);
    int64_t line = 1;
    const char* lineStart = begin_;
    for (const char* q = begin_; q < p_; ++q)
      if (*q == '\n') {
        ++line;
        lineStart = q + 1;
      }
    error.Line = line;
    error.Column = int64_t(p_ - lineStart) + 1;
    error.Offset = int64_t(p_ - begin_);
    throw error;
  }

  bool AtEnd() const { return p_ >= end_; }
  unsigned char Cur() const { return p_ < end_ ? static_cast<unsigned char>(*p_) : 0; }

  // The scanning loops work on a local pointer, which the compiler keeps in a register.
  void SkipBlanks() {
    const char* q = p_;
    while (q < end_ && IsBlank(static_cast<unsigned char>(*q))) ++q;
    p_ = q;
  }

  void ExpectChar(char c) {
    if (AtEnd() || *p_ != c) {
      char s[2] = {c, 0};
      Fail(TXmlErrorKind::SSimpleXmlError16, {s});
    }
    ++p_;
  }

  void ExpectText(std::string_view text) {
    if (size_t(end_ - p_) < text.size() || !SameBytes(p_, text.data(), text.size()))
      Fail(TXmlErrorKind::SSimpleXmlError17, {text});
    p_ += text.size();
  }

  std::string_view ExpectName() {
    if (!IsNameStart(Cur())) Fail(TXmlErrorKind::SSimpleXmlError11);
    const char* start = p_;
    const char* q = start + 1;
    while (q < end_ && Is(static_cast<unsigned char>(*q), kNameChar)) ++q;
    p_ = q;
    return std::string_view(start, size_t(q - start));
  }

  // The id of the name just read by ExpectName. A document repeats few names many times, so a
  // small cache keyed by the name's bytes answers most of them without the table's lookup.
  int32_t NameID(std::string_view name) {
    if (name.size() > kNameKeyMax) return table_->GetID(name);
    TNameKey key = MakeNameKey(name.data(), name.size(), end_);
    TNameSlot& slot = names_[NameSlotOf(key, name.size()) & (kNameSlots - 1)];
    if (slot.epoch == epoch_ && slot.len == name.size() && slot.key == key) return slot.id;
    int32_t id = table_->GetID(name);
    slot.epoch = epoch_;
    slot.len = uint32_t(name.size());
    slot.key = key;
    slot.id = id;
    return id;
  }

  // Collects up to the terminator, which is consumed and not returned.
  std::string_view CollectTo(std::string_view terminator) {
    std::string_view rest(p_, size_t(end_ - p_));
    size_t at = rest.find(terminator);
    if (at == std::string_view::npos) {
      p_ = end_;
      Fail(TXmlErrorKind::SSimpleXmlError22, {terminator});
    }
    p_ += at + terminator.size();
    return rest.substr(0, at);
  }

  // After "&": appends the character of the reference to out.
  void ParseEntity(std::string& out) {
    if (AtEnd()) Fail(TXmlErrorKind::SSimpleXmlError14);
    if (*p_ == '#') {
      ++p_;
      bool hex = !AtEnd() && *p_ == 'x';
      if (hex) ++p_;
      TXmlErrorKind kind =
          hex ? TXmlErrorKind::SSimpleXmlError13 : TXmlErrorKind::SSimpleXmlError12;
      uint32_t value = 0;
      const char* digits = p_;
      while (!AtEnd()) {
        unsigned char c = Cur();
        uint32_t d;
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
          d = c - 'A' + 10;
        else
          break;
        value = value * (hex ? 16 : 10) + d;
        if (value > 0x10FFFF) Fail(kind);
        ++p_;
      }
      // No digits, NUL, and surrogate code points have no character to stand for.
      if (p_ == digits || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) Fail(kind);
      ExpectChar(';');
      AppendUtf8(out, value);
      return;
    }
    std::string_view name = ExpectName();
    char c;
    if (name == "amp")
      c = '&';
    else if (name == "quot")
      c = '"';
    else if (name == "lt")
      c = '<';
    else if (name == "gt")
      c = '>';
    else if (name == "apos")
      c = '\'';
    else
      Fail(TXmlErrorKind::SSimpleXmlError15);
    ExpectChar(';');
    out += c;
  }

  // Character data up to "<" or the end. Long texts without references are found with memchr
  // and copied once; blanks are only looked at until the first other character.
  void ParseText() {
    // Most text between tags is indentation: dropped at once without the searches below.
    if (!preserve_) {
      const char* q = SkipBlankRun(p_, end_);
      if (q == end_ || *q == '<') {
        p_ = q;
        return;
      }
    }
    const char* start = p_;
    const char* lt =
        p_ < end_ ? static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_))) : nullptr;
    if (!lt) lt = end_;
    const char* amp =
        p_ < lt ? static_cast<const char*>(std::memchr(p_, '&', size_t(lt - p_))) : nullptr;
    if (!amp) {
      p_ = lt;
      if (!preserve_) {
        const char* q = start;
        while (q < lt && IsBlank(static_cast<unsigned char>(*q))) ++q;
        if (q == lt) return;
      }
      Add(Ref<TXmlNode>(new TXmlText(table_, Variant(std::string(start, size_t(lt - start))))));
      return;
    }
    bool blank = true;
    bool hasEntity = false;
    while (p_ < end_) {
      char c = *p_;
      if (c == '<') break;
      if (c == '&') {
        if (!hasEntity) {
          token_.assign(start, size_t(p_ - start));
          hasEntity = true;
        } else {
          token_.append(start, size_t(p_ - start));
        }
        ++p_;
        size_t before = token_.size();
        ParseEntity(token_);
        // Blank-only text is judged on the characters it stands for, references included.
        if (token_.size() - before != 1 || !IsBlank(static_cast<unsigned char>(token_.back())))
          blank = false;
        start = p_;
        continue;
      }
      if (!IsBlank(static_cast<unsigned char>(c))) blank = false;
      ++p_;
    }
    if (!preserve_ && blank) return;
    token_.append(start, size_t(p_ - start));
    Add(Ref<TXmlNode>(new TXmlText(table_, Variant(std::string(token_)))));
  }

  // Children are gathered per nesting level and handed to their parent all at once when its
  // content ends, also when an error ends it, so that the nodes read so far stay in the tree.
  class Level {
   public:
    Level(TXmlTextParser& parser, TXmlNode& parent)
        : parser_(parser), parent_(parent), index_(size_t(parser.depth_)) {
      if (parser.levels_.size() <= index_) parser.levels_.resize(index_ + 1);
    }
    ~Level() {
      auto& nodes = parser_.levels_[index_];
      if (nodes.empty()) return;
      TXmlNodeList* list = parent_.GetChilds();
      list->Reserve(list->Count() + nodes.size());
      for (auto& node : nodes) list->AppendNew(std::move(node));
      nodes.clear();
    }

   private:
    TXmlTextParser& parser_;
    TXmlNode& parent_;
    size_t index_;
  };

  void Add(Ref<TXmlNode> node) { levels_[size_t(depth_)].push_back(std::move(node)); }

  // A sequence of nodes, until the end of input or the start of an end tag ("</", left at "/").
  void ParseContent(TXmlNode& parent) {
    Level level(*this, parent);
    for (;;) {
      ParseText();
      if (AtEnd()) return;
      ++p_;  // "<"
      if (AtEnd()) return;
      switch (*p_) {
        case '/':
          return;
        case '?':
          ++p_;
          ParseProcessingInstruction();
          break;
        case '!':
          ++p_;
          if (Cur() == '-') {
            ExpectText("--");
            std::string_view data = CollectTo("-->");
            Add(Ref<TXmlNode>(new TXmlComment(table_, std::string(data))));
          } else if (Cur() == '[') {
            ExpectText("[CDATA[");
            std::string_view data = CollectTo("]]>");
            Add(Ref<TXmlNode>(new TXmlCDATASection(table_, std::string(data))));
          } else {
            ExpectText("DOCTYPE");
            CollectTo(">");
          }
          break;
        default:
          ParseElement();
          break;
      }
    }
  }

  // Values are first noted as spans of the input (or of decoded_ when they hold references),
  // then built once into an array of the exact size.
  void ParseAttrs(TXmlNode& node) {
    attrs_.clear();
    decodedCount_ = 0;
    SkipBlanks();
    while (IsNameStart(Cur())) {
      int32_t id = NameID(ExpectName());
      SkipBlanks();
      ExpectChar('=');
      SkipBlanks();
      if (AtEnd()) Fail(TXmlErrorKind::SSimpleXmlError20);
      char quote = *p_;
      if (quote != '"' && quote != '\'') Fail(TXmlErrorKind::SSimpleXmlError21);
      ++p_;
      const char* start = p_;
      bool hasEntity = false;
      for (;;) {
        p_ = FindValueStop(p_, end_);
        if (AtEnd()) {
          char s[2] = {quote, 0};
          Fail(TXmlErrorKind::SSimpleXmlError19, {s});
        }
        char c = *p_;
        if (c == quote) break;
        if (c == '<') Fail(TXmlErrorKind::SSimpleXmlError18);
        if (c == '&') {
          if (!hasEntity)
            token_.assign(start, size_t(p_ - start));
          else
            token_.append(start, size_t(p_ - start));
          hasEntity = true;
          ++p_;
          ParseEntity(token_);
          start = p_;
          continue;
        }
        ++p_;  // the other quote
      }
      TAttrSpan span{id, -1, start, size_t(p_ - start)};
      if (hasEntity) {
        token_.append(start, size_t(p_ - start));
        if (decoded_.size() <= decodedCount_) decoded_.resize(decodedCount_ + 1);
        decoded_[decodedCount_].swap(token_);
        span.decoded = int32_t(decodedCount_++);
      }
      ++p_;  // closing quote
      SetAttr(span);
      SkipBlanks();
    }
    if (attrs_.empty()) return;
    TXmlAttrs& out = node.Attrs();
    out.reserve(attrs_.size());
    for (const TAttrSpan& a : attrs_) {
      if (a.decoded >= 0)
        out.emplace_back(a.id, std::string_view(decoded_[size_t(a.decoded)]));
      else
        out.emplace_back(a.id, std::string_view(a.start, a.size));
    }
  }

  // A repeated name replaces the earlier value in its place.
  void SetAttr(const TAttrSpan& span) {
    for (auto& attr : attrs_)
      if (attr.id == span.id) {
        attr = span;
        return;
      }
    attrs_.push_back(span);
  }

  void ParseElement() {
    std::string_view name = ExpectName();
    if (AtEnd()) Fail(TXmlErrorKind::SSimpleXmlError2);
    unsigned char c = Cur();
    if (!IsBlank(c) && c != '/' && c != '>') Fail(TXmlErrorKind::SSimpleXmlError3);
    if (depth_ >= kXmlMaxDepth) Fail(TXmlErrorKind::SSimpleXmlError9);
    Ref<TXmlNode> element(new TXmlElement(table_, NameID(name)));
    Add(element);
    ParseAttrs(*element);
    if (Cur() == '/') {
      ExpectText("/>");
    } else {
      ExpectChar('>');
      // The child list is made now, next to its element in memory, rather than after the
      // children; walking and freeing the tree then touch fewer distant places.
      element->GetChilds();
      ++depth_;
      ParseContent(*element);
      --depth_;
      ExpectChar('/');
      ExpectText(name);
      if (IsNameChar(Cur())) {
        p_ -= name.size();
        Fail(TXmlErrorKind::SSimpleXmlError17, {name});
      }
      SkipBlanks();
      ExpectChar('>');
    }
  }

  void ParseProcessingInstruction() {
    std::string_view target = ExpectName();
    int32_t id = table_->GetID(target);
    Ref<TXmlProcessingInstruction> pi(new TXmlProcessingInstruction(table_, id, std::string()));
    Add(pi);
    if (id == table_->IdXml) {
      ParseAttrs(*pi);
      ExpectText("?>");
      return;
    }
    // The writer puts one blank between target and data; it is not part of the data.
    if (!AtEnd() && IsBlank(Cur())) ++p_;
    pi->Data() = std::string(CollectTo("?>"));
  }

  TXmlDocument& doc_;
  TXmlNameTable* table_;
  bool preserve_;
  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
  uint32_t epoch_;
  std::string& token_;
  std::vector<TAttrSpan>& attrs_;
  std::vector<std::string>& decoded_;
  size_t decodedCount_ = 0;
  TNameSlot* names_;
  std::vector<std::vector<Ref<TXmlNode>>>& levels_;
};

thread_local TParseScratch tScratch;

void CheckName(std::string_view name) {
  if (!IsXmlName(name)) throw EXmlError(TXmlErrorKind::SSimpleXmlError11);
}

void AppendValueXml(std::string& out, const Variant& value) {
  const Variant& v = FindVarData(value);
  if (v.VarType() == varString)
    AppendXmlEscaped(out, v.RawString());
  else if (!v.IsEmpty())
    AppendXmlEscaped(out, VarToXmlStr(v));
}

}  // namespace

void ParseXmlText(TXmlDocument& doc, std::string_view text) {
  struct TUse {
    TUse() { tScratch.Begin(); }
    ~TUse() { tScratch.End(); }
  } use;
  TXmlTextParser(doc, text, tScratch).Run();
}

// ---- Writer -------------------------------------------------------------------------------

void TXmlNode::AppendAttrsXml(std::string& out) const {
  for (const auto& attr : attrs_) {
    const std::string& name = nameTable_->GetName(attr.NameID);
    CheckName(name);
    out += ' ';
    out += name;
    out += "=\"";
    if (attr.IsText())
      AppendXmlEscaped(out, attr.Text());
    else
      AppendValueXml(out, *attr.Typed());
    out += '"';
  }
}

void TXmlElement::AppendXml(std::string& out) const {
  const std::string& name = NameTable()->GetName(nameID_);
  CheckName(name);
  out += '<';
  out += name;
  AppendAttrsXml(out);
  out += '>';
  size_t contentStart = out.size();
  if (HasChildren())
    ChildsIfAny()->AppendXml(out);
  else
    AppendValueXml(out, InlineValue());
  if (out.size() == contentStart) {
    out.back() = '/';
    out += '>';
    return;
  }
  out += "</";
  out += name;
  out += '>';
}

void TXmlText::AppendXml(std::string& out) const {
  AppendValueXml(out, value_);
}

void TXmlCDATASection::AppendXml(std::string& out) const {
  std::string_view rest = data_;
  for (;;) {
    size_t at = rest.find("]]>");
    out += "<![CDATA[";
    if (at == std::string_view::npos) {
      out += rest;
      out += "]]>";
      return;
    }
    out += rest.substr(0, at + 1);
    out += "]]>";
    rest.remove_prefix(at + 1);
  }
}

void TXmlComment::AppendXml(std::string& out) const {
  if (data_.find("-->") != std::string::npos) throw EXmlError(TXmlErrorKind::SSimpleXmlError9);
  out += "<!--";
  out += data_;
  out += "-->";
}

void TXmlProcessingInstruction::AppendXml(std::string& out) const {
  const std::string& target = NameTable()->GetName(targetID_);
  CheckName(target);
  if (data_.find("?>") != std::string::npos || (!data_.empty() && targetID_ == NameTable()->IdXml))
    throw EXmlError(TXmlErrorKind::SSimpleXmlError9);
  out += "<?";
  out += target;
  if (!data_.empty()) {
    out += ' ';
    out += data_;
  } else {
    AppendAttrsXml(out);
  }
  out += "?>";
}

void TXmlDocument::AppendXml(std::string& out) const {
  if (TXmlNodeList* childs = ChildsIfAny()) childs->AppendXml(out);
}

}  // namespace vc
