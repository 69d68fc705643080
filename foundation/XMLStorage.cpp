#include "foundation/XMLStorage.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/ElHashList.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/Errors.h"
#include "foundation/Params.h"

namespace vc {

namespace {

// Deeper chains of "_outstorage" files are not followed: no data set needs more than a few.
constexpr size_t kMaxOuterDepth = 16;

// Data files name their paths with "\" as well as "/".
std::optional<std::string> ReadPlainFile(const std::string& fileName) {
  std::string path = fileName;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

TAttributeReadLog*& CurrentLog() {
  static TAttributeReadLog* log = nullptr;
  return log;
}

bool& CheckingData() {
  static bool on = false;
  return on;
}

// Marks the attribute read when a log is open; the node lookup is paid only then.
inline void NoteRead(IXmlNode* element, const TXmlAttrData* attr) {
  if (!CurrentLog()) [[likely]]
    return;
  if (TXmlNode* node = TXmlNode::FromInterface(element)) node->MarkAttrRead(attr);
}

TStorageFileReader& FileReader() {
  static TStorageFileReader reader = ReadPlainFile;
  return reader;
}

// The key under which a file is remembered in a chain of "_outstorage" files: separators unified,
// "." steps dropped, ASCII lower case (archives match names that way). Empty for a path that
// leaves the resources folder: absolute, with a drive or scheme, or with a ".." step.
std::string NormaliseStoragePath(const std::string& fileName) {
  std::string path = fileName;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos) return {};
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view step = std::string_view(path).substr(start, end - start);
    if (step == "..") return {};
    if (!step.empty() && step != ".") {
      if (!out.empty()) out += '/';
      out += LowerCaseAscii(step);
    }
    start = end + 1;
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF) return false;
    i += n + 1;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// True unless an "xml" declaration names an encoding other than UTF-8.
bool DeclaresUtf8(const std::string& text) {
  const size_t open = text.find("<?");
  if (open == std::string::npos) return true;
  const size_t close = text.find("?>", open + 2);
  if (close == std::string::npos) return true;
  try {
    Ref<IXmlDocument> piece =
        LoadXmlDocumentFromXML(std::string_view(text).substr(open, close + 2 - open));
    Ref<IXmlNodeList> nodes = piece->GetChildNodes();
    if (!nodes || nodes->GetCount() == 0) return true;
    Ref<IXmlNode> first = nodes->GetItem(0);
    if (!EqualsNoCase(first->GetNodeName(), "xml")) return true;
    return EqualsNoCase(first->GetAttr("encoding", "utf-8"), "utf-8");
  } catch (const std::exception&) {
    return true;  // a declaration that does not parse leaves the text as UTF-8
  }
}

// The text a value is stored as; booleans as "yes" and "no", which every reader takes.
std::string StoredText(const Variant& value) {
  const Variant& v = FindVarData(value);
  if (v.VarType() == varBoolean) return v.AsBool() ? "yes" : "no";
  return v.AsStringDef("");
}

bool SameNode(IXmlNode* a, IXmlNode* b) {
  return a && b && TXmlNode::FromInterface(a) == TXmlNode::FromInterface(b);
}

Ref<TXMLStorage> StorageOnDocument(const Ref<IXmlDocument>& document, bool outerStorage,
                                   std::vector<std::string> chain);

// OpenStorageFile with the chain of files the caller was reached through.
Ref<IHierStorage> OpenStorageFileInChain(const std::string& fileName, bool outerStorage,
                                         std::vector<std::string> chain) {
  try {
    Ref<IXmlDocument> document = LoadXmlFile(fileName);
    if (!document) return nullptr;
    // Player data (read without borrowing) is not the data set's to check.
    if (TAttributeReadLog* log = CurrentLog(); log && outerStorage)
      log->WatchDocument(document, fileName);
    return StorageOnDocument(document, outerStorage, std::move(chain));
  } catch (const EXmlError& error) {
    // The file is there but does not parse: a damaged install, not an absent option.
    ReportProblemOnce("xml " + fileName,
                      "damaged file \"" + DisplayPath(fileName) + "\": " + DescribeXmlError(error));
    return nullptr;
  } catch (const std::exception&) {
    return nullptr;  // loading data is quiet: a file that cannot be read is absent
  }
}

}  // namespace

// Sets the fields a storage made by the free functions starts with.
class TXMLStorageAccess {
 public:
  static void Prepare(TXMLStorage& storage, bool outerStorage, std::vector<std::string> chain);
};

namespace {

Ref<TXMLStorage> StorageOnDocument(const Ref<IXmlDocument>& document, bool outerStorage,
                                   std::vector<std::string> chain) {
  Ref<IXmlElement> root = document ? document->GetDocumentElement() : nullptr;
  if (!root) return nullptr;
  Ref<TXMLStorage> storage = Create<TXMLStorage>();
  TXMLStorageAccess::Prepare(*storage, outerStorage, std::move(chain));
  storage->Attach(Ref<IXmlNode>(root), document);
  return storage;
}

}  // namespace

TXMLStorage::~TXMLStorage() = default;

std::string TXMLStorage::GetName() const {
  return element_ ? element_->GetNodeName() : "";
}

Variant TXMLStorage::ReadValue(const std::string& name, const Variant& def) {
  const std::string defText = def.AsStringDef("");
  if (element_ && !name.empty()) {
    const int32_t id = element_->GetNameTable()->FindID(name);
    if (const TXmlAttrData* attr = id >= 0 ? element_->FindAttrByID(id) : nullptr) {
      NoteRead(element_.get(), attr);
      return Variant(element_->GetAttrByID(id));
    }
  }
  if (outerStorage_) return outerStorage_->ReadValue(name, Variant(defText));
  return Variant(defText);
}

std::string_view IHierStorage::ReadValueView(std::string_view name, std::string_view def,
                                             std::string& scratch) {
  const std::string defText(def);
  scratch = ReadValue(std::string(name), Variant(defText)).AsStringDef(defText);
  return scratch;
}

void IHierStorage::ReadValueViews(const TAttrRead* reads, std::size_t count,
                                  std::string_view* values, std::string* scratch) {
  for (std::size_t i = 0; i < count; ++i)
    values[i] = ReadValueView(reads[i].Name, reads[i].Def, scratch[i]);
}

std::string_view TXMLStorage::ReadValueView(std::string_view name, std::string_view def,
                                            std::string& scratch) {
  if (element_ && !name.empty()) {
    const int32_t id = element_->GetNameTable()->FindID(name);
    if (const TXmlAttrData* attr = id >= 0 ? element_->FindAttrByID(id) : nullptr) {
      NoteRead(element_.get(), attr);
      if (attr->IsText()) return attr->Text();
      scratch = attr->XmlText();
      return scratch;
    }
  }
  if (outerStorage_) return outerStorage_->ReadValueView(name, def, scratch);
  return def;
}

void TXMLStorage::WriteValue(const std::string& name, const Variant& value) {
  if (element_ && !name.empty()) element_->SetAttr(name, StoredText(value));
}

Ref<TXMLStorage> TXMLStorage::MakeSection(const Ref<IXmlNode>& child) const {
  Ref<TXMLStorage> section = Create<TXMLStorage>();
  section->outerEnabled_ = outerEnabled_;
  section->fileChain_ = fileChain_;
  section->Attach(child, document_);
  return section;
}

Ref<IHierStorage> TXMLStorage::AddSection(const std::string& name) {
  if (!element_) return nullptr;
  Ref<IXmlElement> child = element_->AppendElement(name);
  return MakeSection(Ref<IXmlNode>(child));
}

// Children are looked up afresh on every call rather than from a remembered list, so that no
// answer is ever a child that was removed or misses one that was appended meanwhile.
Ref<IXmlNode> TXMLStorage::FindChild(const std::string& name, int index, int* count) const {
  if (count) *count = 0;
  if (!element_ || name.empty()) return nullptr;
  const int32_t id = element_->GetNameTable()->FindID(name);
  TXmlNode* self = TXmlNode::FromInterface(element_.get());
  if (id < 0 || !self || !self->ChildsIfAny()) return nullptr;
  int seen = 0;
  for (const Ref<TXmlNode>& child : self->ChildsIfAny()->Items()) {
    if (child->GetNodeType() != xnt_Element || child->GetNodeNameID() != id) continue;
    if (seen == index && !count) return Ref<IXmlNode>(child.get());
    ++seen;
  }
  if (count) *count = seen;
  return nullptr;
}

int TXMLStorage::GetSectionCount(const std::string& name) {
  if (!element_ || name.empty()) return 0;
  int count = 0;
  FindChild(name, -1, &count);
  if (count == 0 && outerStorage_) return outerStorage_->GetSectionCount(name);
  return count;
}

Ref<IHierStorage> TXMLStorage::GetSection(const std::string& name, int index) {
  if (!element_ || name.empty()) return nullptr;
  if (index >= 0) {
    if (Ref<IXmlNode> child = FindChild(name, index, nullptr)) return MakeSection(child);
  }
  return outerStorage_ ? outerStorage_->GetSection(name, index) : nullptr;
}

Variant TXMLStorage::ReadText() {
  return Variant(element_ ? element_->GetText() : std::string());
}

void TXMLStorage::WriteText(const Variant& value) {
  if (element_) element_->SetText(StoredText(value));
}

std::string TXMLStorage::ReadSectionText(const std::string& name) {
  Ref<IHierStorage> section = GetSection(name, 0);
  return section ? section->ReadText().AsStringDef("") : std::string();
}

void TXMLStorage::WriteSectionText(const std::string& name, const Variant& value) {
  if (!element_ || name.empty()) return;
  // Always the element's own child: text written into a borrowed section would never be saved.
  Ref<IXmlNode> child = FindChild(name, 0, nullptr);
  if (!child) child = Ref<IXmlNode>(element_->AppendElement(name));
  child->SetText(StoredText(value));
}

bool TXMLStorage::AppendSection(const Ref<IHierStorage>& section) {
  Ref<IXMLStorageSlave> slave = QueryInterface<IXMLStorageSlave>(section);
  if (!slave || !element_) return false;
  Ref<IXmlNode> node = slave->GetNode();
  if (!node) return false;
  element_->AppendChild(node->CloneNode(true));
  return true;
}

void TXMLStorage::RemoveSection(const Ref<IHierStorage>& section) {
  Ref<IXMLStorageSlave> slave = QueryInterface<IXMLStorageSlave>(section);
  if (!slave || !element_) return;
  Ref<IXmlNode> node = slave->GetNode();
  if (node && SameNode(node->GetParentNode().get(), element_.get())) element_->RemoveChild(node);
}

void TXMLStorage::Attach(const Ref<IXmlNode>& element, const Ref<IXmlDocument>& document) {
  element_ = element;
  document_ = document;
  ReadOuterStorage();
}

void TXMLStorage::Detach() {
  document_ = nullptr;
  element_ = nullptr;
  outerFileName_.clear();
  if (Ref<IHierStorage> outer = std::move(outerStorage_)) outer->Detach();
  outerStorage_ = nullptr;
}

void TXMLStorage::ReadOuterStorage() {
  outerFileName_.clear();
  outerStorage_ = nullptr;
  if (!outerEnabled_ || !element_) return;
  const int32_t id = element_->GetNameTable()->FindID("_outstorage");
  const TXmlAttrData* attr = id >= 0 ? element_->FindAttrByID(id) : nullptr;
  if (!attr) return;
  NoteRead(element_.get(), attr);
  std::string file;
  if (!GetParamValue(element_->GetAttrByID(id), "file", file) || file.empty()) return;
  const std::string key = NormaliseStoragePath(file);
  if (key.empty() || fileChain_.size() >= kMaxOuterDepth ||
      std::find(fileChain_.begin(), fileChain_.end(), key) != fileChain_.end()) {
    return;
  }
  outerFileName_ = file;
  std::vector<std::string> chain = fileChain_;
  chain.push_back(key);
  outerStorage_ = OpenStorageFileInChain(file, true, std::move(chain));
}

bool TXMLStorage::CreateNew(const std::string& rootName) {
  Detach();
  fileChain_.clear();
  if (!IsXmlName(rootName)) return false;
  try {
    Ref<IXmlDocument> document = CreateXmlDocument();
    Ref<IXmlElement> root = document->NewDocument("1.0", "UTF-8", rootName);
    if (!root) return false;
    Attach(Ref<IXmlNode>(root), document);
    return true;
  } catch (const std::exception&) {
    return false;  // the answer tells the caller; the storage stays detached
  }
}

bool TXMLStorage::LoadFromFile(const std::string& fileName) {
  try {
    Ref<IXmlDocument> document = LoadXmlFile(fileName);
    Ref<IXmlElement> root = document ? document->GetDocumentElement() : nullptr;
    if (!root) return false;
    fileChain_.clear();
    if (std::string key = NormaliseStoragePath(fileName); !key.empty()) fileChain_.push_back(key);
    Attach(Ref<IXmlNode>(root), document);
    return true;
  } catch (const std::exception&) {
    return false;  // the answer tells the caller; the storage stays as it was
  }
}

bool TXMLStorage::LoadFromString(const std::string& text) {
  try {
    Ref<IXmlDocument> document = LoadXmlTextDocument(text);
    Ref<IXmlElement> root = document ? document->GetDocumentElement() : nullptr;
    if (!root) return false;
    fileChain_.clear();
    Attach(Ref<IXmlNode>(root), document);
    return true;
  } catch (const std::exception&) {
    return false;  // the answer tells the caller; the storage stays as it was
  }
}

bool TXMLStorage::LoadObject(IPersistObject* object) {
  if (object) object->LoadFromStorage(this);
  return true;
}

bool TXMLStorage::SaveObject(IPersistObject* object) {
  if (object) object->SaveToStorage(this);
  return true;
}

bool TXMLStorage::SaveToFile(const std::string& fileName) {
  if (!document_) return true;
  const std::string xml = document_->GetXML();
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFoundationError("Cannot create file \"" + fileName + "\".");
  out.write(xml.data(), std::streamsize(xml.size()));
  out.close();
  if (!out) throw EFoundationError("Cannot write file \"" + fileName + "\".");
  return true;
}

std::string TXMLStorage::SaveToString() {
  return document_ ? document_->GetXML() : std::string();
}

void TXMLStorageAccess::Prepare(TXMLStorage& storage, bool outerStorage,
                                std::vector<std::string> chain) {
  storage.SetOuterStorageEnabled(outerStorage);
  storage.fileChain_ = std::move(chain);
}

void SetStorageFileReader(TStorageFileReader reader) {
  FileReader() = reader ? std::move(reader) : TStorageFileReader(ReadPlainFile);
}

Ref<IXmlDocument> LoadXmlTextDocument(const std::string& text) {
  if (IsBinaryXml(text)) return LoadXmlDocumentFromBinaryXML(text);
  if (!DeclaresUtf8(text)) return LoadXmlDocumentFromXML(Latin1ToUtf8(text));
  // Malformed sequences become U+FFFD, so that every text handed on is valid UTF-8.
  if (!IsValidUtf8(text)) return LoadXmlDocumentFromXML(Utf8EncodeStr(Utf8DecodeStr(text)));
  return LoadXmlDocumentFromXML(text);
}

Ref<IXmlDocument> LoadXmlFile(const std::string& fileName) {
  std::optional<std::string> data = FileReader()(fileName);
  if (!data) return nullptr;
  // The binary form holds zero bytes, so it is recognised before the text is cut at the first.
  if (IsBinaryXml(*data)) return LoadXmlDocumentFromBinaryXML(*data);
  const size_t zero = data->find('\0');
  if (zero != std::string::npos) data->resize(zero);
  return LoadXmlTextDocument(*data);
}

Ref<IHierStorage> OpenStorageFile(const std::string& fileName, bool outerStorage) {
  std::vector<std::string> chain;
  if (std::string key = NormaliseStoragePath(fileName); !key.empty()) chain.push_back(key);
  return OpenStorageFileInChain(fileName, outerStorage, std::move(chain));
}

Ref<IHierStorage> LoadStorageFromString(const std::string& text, bool outerStorage) {
  try {
    return StorageOnDocument(LoadXmlTextDocument(text), outerStorage, {});
  } catch (const std::exception&) {
    return nullptr;  // the lenient form: text that does not parse gives no storage
  }
}

Ref<IHierStorage> LoadStorageFromWideString(const std::u16string& text, bool outerStorage) {
  try {
    return StorageOnDocument(LoadXmlDocumentFromXML(Utf8EncodeStr(text)), outerStorage, {});
  } catch (const std::exception&) {
    return nullptr;  // the lenient form: text that does not parse gives no storage
  }
}

Ref<IHierStorageRoot> CreateStorage(const std::string& rootName) {
  Ref<TXMLStorage> storage = Create<TXMLStorage>();
  if (!storage->CreateNew(rootName)) return nullptr;
  return storage;
}

TAttributeReadLog::TAttributeReadLog() : outer_(CurrentLog()) {
  CurrentLog() = this;
}

TAttributeReadLog::~TAttributeReadLog() {
  CurrentLog() = outer_;
}

TAttributeReadLog* TAttributeReadLog::Current() {
  return CurrentLog();
}

void TAttributeReadLog::SetChecking(bool on) {
  CheckingData() = on;
}

bool TAttributeReadLog::Checking() {
  return CheckingData();
}

void TAttributeReadLog::Watch(IHierStorage* storage, const std::string& file) {
  Ref<IXmlNode> node = storage ? storage->GetNode() : nullptr;
  if (node) WatchDocument(node->GetOwnerDocument(), file);
}

void TAttributeReadLog::WatchDocument(const Ref<IXmlDocument>& document, const std::string& file) {
  if (!document) return;
  for (const auto& watched : documents_)
    if (watched.second.get() == document.get()) return;
  documents_.emplace_back(file, document);
}

void TAttributeReadLog::WatchSection(IHierStorage* section, const std::string& file) {
  Ref<IXmlNode> node = section ? section->GetNode() : nullptr;
  if (!node) return;
  for (const TAttributeReadLog* log = this; log; log = log->outer_)
    if (log->WatchesDocumentOf(node.get())) return;
  sections_.emplace_back(file, node);
}

bool TAttributeReadLog::WatchesDocumentOf(IXmlNode* node) const {
  Ref<IXmlDocument> document = node->GetOwnerDocument();
  for (const auto& watched : documents_)
    if (watched.second.get() == document.get()) return true;
  return false;
}

void TAttributeReadLog::Defer(IHierStorage* section) {
  Ref<IXmlNode> node = section ? section->GetNode() : nullptr;
  if (TAttributeReadLog* log = CurrentLog(); log && node) log->deferred_.push_back(node);
}

std::string StorageFileName(IHierStorage* section) {
  const auto* storage = dynamic_cast<const TXMLStorage*>(section);
  return storage && !storage->FileChain().empty() ? storage->FileChain().back() : std::string();
}

namespace {

// An element as the reports name it: by its "name", else its tag.
std::string NameOf(const TXmlNode& node) {
  const int32_t nameId = node.NameTable()->FindID("name");
  const TXmlAttrData* nameAttr = nameId >= 0 ? node.FindAttrByID(nameId) : nullptr;
  return nameAttr ? nameAttr->GetValue().AsStringDef("") : std::string();
}

std::string PathAbove(const TXmlNode& node) {
  std::string path;
  for (const TXmlNode* up = node.Parent(); up && up->Type() == xnt_Element; up = up->Parent()) {
    const std::string name = NameOf(*up);
    path.insert(0, (name.empty() ? up->GetNodeName() : name) + (path.empty() ? "" : "/"));
  }
  return path;
}

void CollectUnread(const TXmlNode& node, const std::string& file, const std::string& parentPath,
                   const std::vector<Ref<IXmlNode>>& deferred, std::vector<TUnreadAttribute>& out) {
  if (node.Type() != xnt_Element) return;
  for (const Ref<IXmlNode>& skip : deferred)
    if (TXmlNode::FromInterface(skip.get()) == &node) return;
  const TXmlNameTable* names = node.NameTable();
  const std::string tag = node.GetNodeName();
  const std::string name = NameOf(node);
  const std::string step = name.empty() ? tag : name;
  const std::string path = parentPath.empty() ? step : parentPath + "/" + step;
  const TXmlAttrs& attrs = node.Attrs();
  const std::string element = name.empty() ? tag : tag + " \"" + name + "\"";
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    if (node.WasAttrRead(i)) continue;
    out.push_back({file, element, path, names->GetName(attrs[i].NameID)});
  }
  if (!node.MarksEveryAttr())
    out.push_back({file, element, path, names->GetName(attrs[TXmlNode::kReadMarks].NameID), true});
  if (const TXmlNodeList* childs = node.ChildsIfAny())
    for (const Ref<TXmlNode>& child : childs->Items())
      CollectUnread(*child, file, path, deferred, out);
}

}  // namespace

std::vector<TUnreadAttribute> TAttributeReadLog::Unread() const {
  std::vector<TUnreadAttribute> out;
  for (const auto& [file, document] : documents_) {
    Ref<IXmlElement> root = document->GetDocumentElement();
    if (const TXmlNode* node = TXmlNode::FromInterface(root.get()))
      CollectUnread(*node, file, "", deferred_, out);
  }
  for (const auto& [file, section] : sections_) {
    if (const TXmlNode* node = TXmlNode::FromInterface(section.get()))
      CollectUnread(*node, file, PathAbove(*node), deferred_, out);
  }
  return out;
}

void TAttributeReadLog::Report() const {
  for (const TUnreadAttribute& unread : Unread()) {
    ReportDataNotTaken("attribute \"" + unread.Attribute + "\" of " + unread.Element + " (" +
                           unread.Path + ") in " + DisplayPath(unread.File),
                       unread.PastMarks ? "only the first " + std::to_string(TXmlNode::kReadMarks) +
                                              " attributes of an element are checked; neither "
                                              "this one nor any after it is"
                                        : std::string("no loader reads it"));
  }
}

std::u16string AnsiToWide(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += char16_t(static_cast<unsigned char>(c));
  return out;
}

std::string WideToAnsi(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += char(c);
  return out;
}

}  // namespace vc
