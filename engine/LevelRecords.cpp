/*
 * Keeps level records in three layers. TLevelRecords owns the tables its definition names. Each
 * table owns records keyed by the level number written in decimal. Each record keeps its values as
 * text in a parameter collection. SetRecord walks down by table name and level, makes the record
 * on first use and copies the given values into it. Saving writes the layers as nested
 * "levelrecordtables", "levelrecordtable", "levelrecords", "levelrecord" and "params" sections.
 * Loading walks the same sections back but fills only tables that already exist, so the definition
 * must be applied before a file is loaded.
 */
#include "engine/LevelRecords.h"

#include "engine/Engine.h"

namespace vc {

// --- TLevelRecord ---

void TLevelRecord::Initialize() {
  TNamedObject::Initialize();
  // Params exists only after this runs, and every method below uses it without checking.
  Params = Create<TParamCollection>();
}

void TLevelRecord::SetIntValue(const std::string& name, int32_t value) {
  // Integers are stored as decimal text, so SetIntValue(n, 42) and SetValue(n, "42") store the
  // same value.
  Params->SetValue(name, Variant(std::to_string(value)));
}

void TLevelRecord::SetValue(const std::string& name, const std::string& value) {
  Params->SetValue(name, Variant(value));
}

int32_t TLevelRecord::GetIntValue(const std::string& name, int32_t def, bool addIfMissing) {
  if (const Ref<IParam> param = Params->Find(name)) {
    int32_t value = 0;
    // A value that exists but holds no integer, such as "fast", answers def and is not
    // overwritten, even with addIfMissing.
    return TryVariantToInteger(param->GetValue(), value) ? value : def;
  }
  if (addIfMissing) SetIntValue(name, def);
  return def;
}

std::string TLevelRecord::GetValue(const std::string& name, const std::string& def,
                                   bool addIfMissing) {
  // An existing value is returned as text; if it converts to none, the answer is the empty string,
  // not def.
  if (const Ref<IParam> param = Params->Find(name))
    return param->GetValue().AsStringDef(std::string());
  if (addIfMissing) SetValue(name, def);
  return def;
}

void TLevelRecord::LoadFromStorage(IHierStorage* storage) {
  // Only the first "params" section is read; a record section without one leaves the record empty.
  const Ref<IHierStorage> params = storage->GetSection(TParamCollection::kTagName, 0);
  if (params) Params->LoadFromStorage(params.get());
}

void TLevelRecord::SaveToStorage(IHierStorage* storage) {
  // Values go into a fresh "params" section; the table writes the record's name, not this method.
  Params->SaveToStorage(storage->AddSection(TParamCollection::kTagName).get());
}

// --- TLevelRecordCollection ---

// --- TLevelRecordTable ---

void TLevelRecordTable::Initialize() {
  TNamedObject::Initialize();
  Records = Create<TLevelRecordCollection>();
}

void TLevelRecordTable::SetParam(const std::string& name, const std::string& value) {
  // Any other parameter of the definition string is ignored.
  if (name == "name") Name = value;
}

Ref<ILevelRecord> TLevelRecordTable::GetRecord(int32_t level) const {
  // Records are keyed by the decimal level, so level 7 is found under "7", the name SetRecord
  // gives a new record.
  return Records->Find(std::to_string(level));
}

Ref<ILevelRecord> TLevelRecordTable::SetRecord(int32_t level, const Ref<IParamCollection>& params) {
  Ref<ILevelRecord> record = GetRecord(level);
  if (!record) {
    record = Create<TLevelRecord>();
    // Naming by the decimal level lets GetRecord find the record and lets GetLevel parse 7 back
    // from "7".
    record->SetName(std::to_string(level));
    Records->AddRecord(record);
  }
  if (params) {
    const Ref<IParamCollection> values = record->GetParams();
    for (int i = 0; i < params->GetCount(); ++i) {
      const Ref<IParam> param = params->At(i);
      // Values are copied one by one over any with the same name. Null or unnamed entries are
      // skipped, and values the record holds that params lacks are kept.
      if (param && !param->GetName().empty()) values->SetValue(param->GetName(), param->GetValue());
    }
  }
  return record;
}

void TLevelRecordTable::LoadFromStorage(IHierStorage* storage) {
  const Ref<IHierStorage> records = storage->GetSection("levelrecords", 0);
  for (const Ref<IHierStorage>& section : ChildSections(records.get(), TLevelRecord::kTagName)) {
    // A section without a name attribute could not be found by level, so it is dropped.
    if (!section->GetNode()->AttrExists("name")) continue;
    const Ref<TLevelRecord> record = Create<TLevelRecord>();
    record->SetName(section->ReadValue("name", Variant()).AsString());
    record->LoadFromStorage(section.get());
    Records->AddRecord(record);
  }
}

void TLevelRecordTable::SaveToStorage(IHierStorage* storage) {
  storage->WriteValue("name", Name);
  const Ref<IHierStorage> records = storage->AddSection("levelrecords");
  for (int i = 0; i < Records->GetCount(); ++i) {
    const Ref<ILevelRecord> record = Records->At(i);
    const Ref<IPersistObject> persist = QueryInterface<IPersistObject>(record);
    // A record that is not persistable is left out of the file and is absent after the next load.
    if (!persist) continue;
    const Ref<IHierStorage> section = records->AddSection(TLevelRecord::kTagName);
    // The name goes on the record's own section because TLevelRecord::SaveToStorage writes only
    // its values.
    section->WriteValue("name", record->GetName());
    persist->SaveToStorage(section.get());
  }
}

// --- TLevelRecordTableCollection ---

// --- TLevelRecords ---

void TLevelRecords::Initialize() {
  TAbstractObject::Initialize();
  Tables = Create<TLevelRecordTableCollection>();
}

void TLevelRecords::SetParam(const std::string& name, const std::string& value) {
  // The value is the table's own definition string, so the new table's SetParam picks up its
  // "name".
  if (name == "level_record_table") Tables->AddTable(Create<TLevelRecordTable>(value));
}

Ref<ILevelRecord> TLevelRecords::SetRecord(const Ref<IParamCollection>& params,
                                           const std::string& tableName, int32_t level) {
  const Ref<ILevelRecordTable> table = Tables->Find(tableName);
  return table ? table->SetRecord(level, params) : nullptr;
}

void TLevelRecords::LoadFromFile(IEngine& engine) {
  LoadFromFolder(engine.GetUserDataDir());
}

bool TLevelRecords::SaveToFile(IEngine& engine) {
  return SaveToFolder(engine.GetUserDataDir());
}

TLoadResult TLevelRecords::LoadFromFolder(const std::string& userDataDir) {
  // With Key empty the file is read as plain XML.
  return LoadStoreObject(userDataDir, LevelRecordsFile, Key, *this);
}

bool TLevelRecords::SaveToFolder(const std::string& userDataDir) {
  return SaveStoreObject(userDataDir, LevelRecordsFile, Key, kRootName, *this);
}

void TLevelRecords::LoadFromStorage(IHierStorage* storage) {
  const Ref<IHierStorage> tables = storage->GetSection("levelrecordtables", 0);
  for (const Ref<IHierStorage>& section :
       ChildSections(tables.get(), TLevelRecordTable::kTagName)) {
    const std::string name = section->ReadValue("name", Variant()).AsString();
    // A section whose name no defined table has finds nothing and is skipped; tables are never
    // made from the file.
    const Ref<IPersistObject> table = QueryInterface<IPersistObject>(Tables->Find(name));
    if (table) table->LoadFromStorage(section.get());
  }
}

void TLevelRecords::SaveToStorage(IHierStorage* storage) {
  const Ref<IHierStorage> tables = storage->AddSection("levelrecordtables");
  for (int i = 0; i < Tables->GetCount(); ++i) {
    const Ref<IPersistObject> table = QueryInterface<IPersistObject>(Tables->At(i));
    // Each table writes its own name into its section, and LoadFromStorage matches on that name.
    if (table) table->SaveToStorage(tables->AddSection(TLevelRecordTable::kTagName).get());
  }
}

}  // namespace vc
