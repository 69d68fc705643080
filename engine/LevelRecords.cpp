#include "engine/LevelRecords.h"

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

}  // namespace vc
