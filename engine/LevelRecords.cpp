#include "engine/LevelRecords.h"

#include "engine/Engine.h"

namespace vc {

// --- TLevelRecord ---

void TLevelRecord::Initialize() {
  TNamedObject::Initialize();
  Params = Create<TParamCollection>();
}

void TLevelRecord::SetIntValue(const std::string& name, int32_t value) {
  Params->SetValue(name, Variant(std::to_string(value)));
}

void TLevelRecord::SetValue(const std::string& name, const std::string& value) {
  Params->SetValue(name, Variant(value));
}

int32_t TLevelRecord::GetIntValue(const std::string& name, int32_t def, bool addIfMissing) {
  if (const Ref<IParam> param = Params->GetParam(Variant(name))) {
    int32_t value = 0;
    return TryVariantToInteger(param->GetValue(), value) ? value : def;
  }
  if (addIfMissing) SetIntValue(name, def);
  return def;
}

std::string TLevelRecord::GetValue(const std::string& name, const std::string& def,
                                   bool addIfMissing) {
  if (const Ref<IParam> param = Params->GetParam(Variant(name)))
    return param->GetValue().AsStringDef(std::string());
  if (addIfMissing) SetValue(name, def);
  return def;
}

// --- TLevelRecordCollection ---

Ref<ILevelRecord> TLevelRecordCollection::FindRecord(const Variant& key) const {
  return QueryInterface<ILevelRecord>(Items.Get(key));
}

void TLevelRecordCollection::AddRecord(const Ref<ILevelRecord>& record) {
  if (record) Items.Add(record->GetName(), Ref<IUnknown>(record));
}

// --- TLevelRecordTable ---

void TLevelRecordTable::Initialize() {
  TNamedObject::Initialize();
  Records = Create<TLevelRecordCollection>();
}

void TLevelRecordTable::SetParam(const std::string& name, const std::string& value) {
  if (name == "name") Name = value;
}

Ref<ILevelRecord> TLevelRecordTable::GetRecord(int32_t level) const {
  return Records->FindRecord(Variant(std::to_string(level)));
}

Ref<ILevelRecord> TLevelRecordTable::SetRecord(int32_t level, const Ref<IParamCollection>& params) {
  Ref<ILevelRecord> record = GetRecord(level);
  if (!record) {
    record = Create<TLevelRecord>();
    record->SetName(std::to_string(level));
    Records->AddRecord(record);
  }
  if (params) {
    const Ref<IParamCollection> values = record->GetParams();
    for (int i = 0; i < params->GetCount(); ++i) {
      const Ref<IParam> param = params->GetParam(Variant(i));
      if (param && !param->GetName().empty()) values->SetValue(param->GetName(), param->GetValue());
    }
  }
  return record;
}

void TLevelRecordTable::LoadFromStorage(const Ref<IXmlNode>& element) {
  for (const Ref<IXmlNode>& recordElement :
       ChildElements(FirstChildElement(element, "levelrecords"), TLevelRecord::kTagName)) {
    if (!recordElement->AttrExists("name")) continue;
    Ref<TLevelRecord> record = Create<TLevelRecord>();
    record->SetName(recordElement->GetAttr("name"));
    if (const Ref<IXmlNode> params = FirstChildElement(recordElement, "params"))
      record->Params->LoadFromXml(*params);
    Records->AddRecord(record);  // a level already present is refused and keeps its values
  }
}

void TLevelRecordTable::SaveToStorage(const Ref<IXmlNode>& element) const {
  element->SetAttr("name", Name);
  const Ref<IXmlElement> records = element->AppendElement("levelrecords");
  for (int i = 0; i < Records->GetCount(); ++i) {
    const Ref<ILevelRecord> record = Records->FindRecord(Variant(i));
    const auto* known = dynamic_cast<const TLevelRecord*>(record.get());
    if (!known) continue;
    const Ref<IXmlElement> recordElement = records->AppendElement(TLevelRecord::kTagName);
    recordElement->SetAttr("name", known->Name);
    known->Params->SaveToXml(*recordElement->AppendElement(TParamCollection::kTagName));
  }
}

// --- TLevelRecordTableCollection ---

Ref<ILevelRecordTable> TLevelRecordTableCollection::FindTable(const Variant& key) const {
  return QueryInterface<ILevelRecordTable>(Items.Get(key));
}

void TLevelRecordTableCollection::AddTable(const Ref<ILevelRecordTable>& table) {
  if (table) Items.Add(table->GetName(), Ref<IUnknown>(table));
}

// --- TLevelRecords ---

void TLevelRecords::Initialize() {
  TAbstractObject::Initialize();
  Tables = Create<TLevelRecordTableCollection>();
}

void TLevelRecords::SetParam(const std::string& name, const std::string& value) {
  if (name == "level_record_table") Tables->AddTable(Create<TLevelRecordTable>(value));
}

Ref<ILevelRecord> TLevelRecords::SetRecord(const Ref<IParamCollection>& params,
                                           const std::string& tableName, int32_t level) {
  const Ref<ILevelRecordTable> table = Tables->FindTable(Variant(tableName));
  return table ? table->SetRecord(level, params) : nullptr;
}

void TLevelRecords::LoadFromFile(IEngine& engine) {
  LoadFromFolder(engine.GetUserDataDir());
}

bool TLevelRecords::SaveToFile(IEngine& engine) {
  return SaveToFolder(engine.GetUserDataDir());
}

TLoadResult TLevelRecords::LoadFromFolder(const std::string& userDataDir) {
  Ref<IXmlDocument> document;
  const TLoadResult result =
      LoadStoreDocument(PathInFolder(userDataDir, LevelRecordsFile), Key, document);
  if (document) LoadFromStorage(document->GetDocumentElement());
  return result;
}

bool TLevelRecords::SaveToFolder(const std::string& userDataDir) const {
  const Ref<IXmlDocument> document = CreateXmlDocument(kRootName);
  SaveToStorage(document->GetDocumentElement());
  return SaveStoreDocument(PathInFolder(userDataDir, LevelRecordsFile), Key, document);
}

void TLevelRecords::LoadFromStorage(const Ref<IXmlNode>& root) {
  for (const Ref<IXmlNode>& element :
       ChildElements(FirstChildElement(root, "levelrecordtables"), TLevelRecordTable::kTagName)) {
    const Ref<ILevelRecordTable> table = Tables->FindTable(Variant(element->GetAttr("name")));
    if (auto* known = dynamic_cast<TLevelRecordTable*>(table.get()))
      known->LoadFromStorage(element);
  }
}

void TLevelRecords::SaveToStorage(const Ref<IXmlNode>& root) const {
  const Ref<IXmlElement> tables = root->AppendElement("levelrecordtables");
  for (int i = 0; i < Tables->GetCount(); ++i) {
    const Ref<ILevelRecordTable> table = Tables->FindTable(Variant(i));
    if (auto* known = dynamic_cast<TLevelRecordTable*>(table.get()))
      known->SaveToStorage(tables->AppendElement(TLevelRecordTable::kTagName));
  }
}

}  // namespace vc
