// Persistence service: a hierarchical storage of named sections, attribute values and text over
// XML documents. One storage object stands for one element; sections are cheap views that keep
// their document alive. Every persistent object reads and writes itself through IHierStorage.
//
// An element may borrow the attributes and child lists it lacks from another file, named by the
// "file" entry of its "_outstorage" attribute (a parameter string). Only relative paths inside
// the resources folder are followed, never one with ".."; a file that names itself, or a cycle
// of files, is not followed again. Loads of player data switch the borrowing off.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/GeneralClasses.h"
#include "foundation/SimpleXML.h"
#include "foundation/Variants.h"

namespace vc {

class IHierStorage;

class IPersistObject : public virtual IUnknown {
 public:
  virtual void LoadFromStorage(IHierStorage* storage) = 0;
  // The caller made the section, named by GetTagName.
  virtual void SaveToStorage(IHierStorage* storage) = 0;
  virtual std::string GetTagName() const = 0;
  virtual bool CheckStorage() { return false; }
  virtual bool GetPersistent() const { return true; }
  virtual void SetPersistent(bool persistent) { (void)persistent; }
};

// One attribute of a loader's fixed list: its name and the text that stands for it when absent.
struct TAttrRead {
  std::string_view Name;
  std::string_view Def;
};

class IHierStorage : public virtual IUnknown {
 public:
  // The element's name; empty when detached.
  virtual std::string GetName() const = 0;
  // The attribute's text (UTF-8) as a string variant; when the element lacks the attribute, the
  // outer storage's value, else the default converted to text.
  virtual Variant ReadValue(const std::string& name, const Variant& def) = 0;
  // The same text as ReadValue(name, def) without copying where the storage can: a view of the
  // stored value, of `def`, or of `scratch` when the text had to be made. Valid until the
  // storage, `def` or `scratch` changes. Widgets read dozens of attributes each.
  virtual std::string_view ReadValueView(std::string_view name, std::string_view def,
                                         std::string& scratch);
  // ReadValueView for each entry of a loader's list at once: values[i] as
  // ReadValueView(reads[i].Name, reads[i].Def, scratch[i]) answers it. The list and the texts it
  // names stay as they are for the whole run (a static table of literals), so that a storage may
  // remember by its address what it found for the list.
  virtual void ReadValueViews(const TAttrRead* reads, std::size_t count, std::string_view* values,
                              std::string* scratch);
  // Booleans are written "yes" and "no"; other values as their text.
  virtual void WriteValue(const std::string& name, const Variant& value) = 0;
  // Appends a new child element and answers its section.
  virtual Ref<IHierStorage> AddSection(const std::string& name) = 0;
  // Children of that name; when there are none, the outer storage's count.
  virtual int GetSectionCount(const std::string& name) = 0;
  // The index-th child of that name (0-based); else the outer storage's; null when none.
  virtual Ref<IHierStorage> GetSection(const std::string& name, int index) = 0;
  virtual Variant ReadText() = 0;
  virtual void WriteText(const Variant& value) = 0;
  // ReadText of the first section of that name; empty when there is none.
  virtual std::string ReadSectionText(const std::string& name) = 0;
  // Writes the text of the element's own first child of that name, adding it when missing.
  virtual void WriteSectionText(const std::string& name, const Variant& value) = 0;
  // Appends a deep copy of the section's element; false unless it is a section of this kind.
  virtual bool AppendSection(const Ref<IHierStorage>& section) = 0;
  // Removes the section's element when it is a child of this element.
  virtual void RemoveSection(const Ref<IHierStorage>& section) = 0;
  virtual void Attach(const Ref<IXmlNode>& element, const Ref<IXmlDocument>& document) = 0;
  virtual void Detach() = 0;
  virtual Ref<IXmlNode> GetNode() const = 0;
};

// Recognises a section of this implementation.
class IXMLStorageSlave : public virtual IHierStorage {};

class IHierStorageRoot : public virtual IUnknown {
 public:
  // A new document holding only a root element of that name; false on error.
  virtual bool CreateNew(const std::string& rootName) = 0;
  // The file through the resource file reader; false (binding unchanged) when it cannot be read
  // or parsed.
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  virtual bool LoadFromString(const std::string& text) = 0;
  // Calls the object's LoadFromStorage / SaveToStorage with this section; true, also for null.
  virtual bool LoadObject(IPersistObject* object) = 0;
  virtual bool SaveObject(IPersistObject* object) = 0;
  // Writes the document's XML text (UTF-8) to a plain file; raises EFoundationError when the
  // file cannot be written. True, also without a document.
  virtual bool SaveToFile(const std::string& fileName) = 0;
  // The document's XML text; empty without a document.
  virtual std::string SaveToString() = 0;
  // Whether later loads follow "_outstorage" (on by default).
  virtual void SetOuterStorageEnabled(bool enabled) = 0;
};

class TXMLStorage : public TAbstractObject,
                    public virtual IXMLStorageSlave,
                    public virtual IHierStorageRoot {
 public:
  TXMLStorage() = default;
  ~TXMLStorage() override;

  std::string GetName() const override;
  Variant ReadValue(const std::string& name, const Variant& def) override;
  std::string_view ReadValueView(std::string_view name, std::string_view def,
                                 std::string& scratch) override;
  void WriteValue(const std::string& name, const Variant& value) override;
  Ref<IHierStorage> AddSection(const std::string& name) override;
  int GetSectionCount(const std::string& name) override;
  Ref<IHierStorage> GetSection(const std::string& name, int index) override;
  Variant ReadText() override;
  void WriteText(const Variant& value) override;
  std::string ReadSectionText(const std::string& name) override;
  void WriteSectionText(const std::string& name, const Variant& value) override;
  bool AppendSection(const Ref<IHierStorage>& section) override;
  void RemoveSection(const Ref<IHierStorage>& section) override;
  void Attach(const Ref<IXmlNode>& element, const Ref<IXmlDocument>& document) override;
  void Detach() override;
  Ref<IXmlNode> GetNode() const override { return element_; }

  bool CreateNew(const std::string& rootName) override;
  bool LoadFromFile(const std::string& fileName) override;
  bool LoadFromString(const std::string& text) override;
  bool LoadObject(IPersistObject* object) override;
  bool SaveObject(IPersistObject* object) override;
  bool SaveToFile(const std::string& fileName) override;
  std::string SaveToString() override;
  void SetOuterStorageEnabled(bool enabled) override { outerEnabled_ = enabled; }

  const std::vector<std::string>& FileChain() const { return fileChain_; }
  // The file name taken from "_outstorage", empty when none is followed.
  const std::string& OuterFileName() const { return outerFileName_; }
  Ref<IHierStorage> OuterStorage() const { return outerStorage_; }

 private:
  friend class TXMLStorageAccess;
  // A fresh section on a child element, sharing the document and the outer-storage rules.
  Ref<TXMLStorage> MakeSection(const Ref<IXmlNode>& child) const;
  // The index-th child element of that name, or null.
  Ref<IXmlNode> FindChild(const std::string& name, int index, int* count) const;
  void ReadOuterStorage();

  Ref<IXmlDocument> document_;
  Ref<IXmlNode> element_;
  std::string outerFileName_;
  Ref<IHierStorage> outerStorage_;
  bool outerEnabled_ = true;
  // Normalised names of the files this document was reached through, outermost first.
  std::vector<std::string> fileChain_;
};

// Attributes of the data that nothing reads (a misspelt name is read by no loader and so changes
// nothing). While a log is open, every read through a storage marks the attribute it finds; the
// documents the log watches (those given to Watch, and every file opened by name meanwhile, such
// as one borrowed through "_outstorage") are then walked for attributes never asked for. Logs
// nest: the innermost open one watches the files opened. While none is open, reads mark nothing.
struct TUnreadAttribute {
  std::string File;     // as the data or the caller names it
  std::string Element;  // the element's tag and its "name": widget "label"
  std::string Path;     // from the document element down to it, each by its "name" or tag
  std::string Attribute;
  // The element has more attributes than reads can be marked on: Attribute is the first past
  // them, and neither it nor any after it is checked.
  bool PastMarks = false;
};

class TAttributeReadLog {
 public:
  TAttributeReadLog();
  ~TAttributeReadLog();
  TAttributeReadLog(const TAttributeReadLog&) = delete;
  TAttributeReadLog& operator=(const TAttributeReadLog&) = delete;

  // Watches the document the storage stands in, named as the file it was read from.
  void Watch(IHierStorage* storage, const std::string& file);
  void WatchDocument(const Ref<IXmlDocument>& document, const std::string& file);
  // Watches the section's element and what is under it, unless an open log watches its whole
  // document: for a part of a file read after the file's own load (a level's resources).
  void WatchSection(IHierStorage* section, const std::string& file);
  // The section is read later, outside this load, by a loader that watches it then: the innermost
  // open log leaves it out.
  static void Defer(IHierStorage* section);
  // The attributes of the watched documents that no read asked for, in document order, and once
  // for each element with attributes past the marks (PastMarks).
  std::vector<TUnreadAttribute> Unread() const;
  // Tells each to the property write report (ReportDataNotTaken), which names file, element and
  // attribute.
  void Report() const;

  // Whether the program checks its data as it loads: the engine turns it on while its error
  // report is heard, since the walk costs time at every start.
  static void SetChecking(bool on);
  static bool Checking();
  // The innermost open log, or null.
  static TAttributeReadLog* Current();

 private:
  bool WatchesDocumentOf(IXmlNode* node) const;

  TAttributeReadLog* outer_;
  std::vector<std::pair<std::string, Ref<IXmlDocument>>> documents_;
  std::vector<std::pair<std::string, Ref<IXmlNode>>> sections_;
  std::vector<Ref<IXmlNode>> deferred_;
};

// The file a section of this implementation was read from (folders by "/", lower case); empty
// when its document came from text.
std::string StorageFileName(IHierStorage* section);

// Reads a whole file for the service; none when it cannot be opened. The default reads plain
// files; the engine installs its packed-resource search.
using TStorageFileReader = std::function<std::optional<std::string>(const std::string&)>;
void SetStorageFileReader(TStorageFileReader reader);

// Parses an XML text: the binary form when it starts with the binary signature; else UTF-8
// unless its "xml" declaration names another encoding, in which case each byte is one character.
// Raises EXmlError on text that does not parse.
Ref<IXmlDocument> LoadXmlTextDocument(const std::string& text);
// The document of a file read through the file reader (text up to the first zero byte, or the
// binary form); null when it cannot be opened. Raises EXmlError when it does not parse.
Ref<IXmlDocument> LoadXmlFile(const std::string& fileName);
// A storage on the document element of the file; null when it cannot be read or parsed.
Ref<IHierStorage> OpenStorageFile(const std::string& fileName, bool outerStorage = true);
// A storage on the document element of the text; null when it does not parse.
Ref<IHierStorage> LoadStorageFromString(const std::string& text, bool outerStorage = true);
Ref<IHierStorage> LoadStorageFromWideString(const std::u16string& text, bool outerStorage = true);
// A new document with that root element; null when it cannot be made.
Ref<IHierStorageRoot> CreateStorage(const std::string& rootName);

// Character-for-character conversions between 8-bit and 16-bit text (Latin-1).
std::u16string AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::u16string& text);

}  // namespace vc
