/*
 * Keeps named tables of best scores: THighScores owns the tables, each table owns records kept
 * best first, and each record carries params whose names come from its table's record structure. A
 * score enters through AddRecord, which checks it against the table, copies the matching params
 * into a fresh record and hands it to PutRecord to place, sort and trim. Saving writes tables,
 * records and params as nested sections; loading fills only tables already made by SetParam, so
 * the configuration must come first.
 */
#include "engine/HighScores.h"

#include <atomic>

#include "engine/Engine.h"
#include "engine/TextCase.h"

namespace vc {

namespace {

// Every record of the program gets the next number; record names are never stored.
std::atomic<long> recordCounter{0};

}  // namespace

// --- TRecord ---

void TRecord::Initialize() {
  TNamedObject::Initialize();
  // The counter gives each record a name unique in the run; collections find records by it, and
  // loaded records get new ones.
  Name = "Record" + std::to_string(++recordCounter);
  Params = Create<TParamCollection>();
}

int32_t TRecord::GetScore() const {
  int32_t score = -1;
  const Ref<IParam> param = Params->Find("Score");
  // -1 when the record has no Score param or its value is no integer.
  if (param && TryVariantToInteger(param->GetValue(), score)) return score;
  return -1;
}

void TRecord::LoadFromStorage(IHierStorage* storage) {
  const Ref<IHierStorage> params = storage->GetSection("params", 0);
  for (const Ref<IHierStorage>& section : ChildSections(params.get(), "param")) {
    const std::string name = section->ReadValue("name", Variant()).AsString();
    if (name.empty()) continue;
    // Only params the record already has take a value; sections naming others, or naming none, are
    // skipped.
    if (const Ref<IParam> param = Params->Find(name)) param->SetValue(section->ReadText());
  }
}

void TRecord::SaveToStorage(IHierStorage* storage) {
  // Each param is written as a param section with its name as the name value and its value as
  // text, the form LoadFromStorage reads back.
  const Ref<IHierStorage> params = storage->AddSection("params");
  for (int i = 0; i < Params->GetCount(); ++i) {
    const Ref<IParam> param = Params->At(i);
    const Ref<IHierStorage> section = params->AddSection("param");
    section->WriteValue("name", param->GetName());
    section->WriteText(param->GetValue());
  }
}

// --- TRecordCollection ---

void TRecordCollection::InsertRecord(const Ref<IRecord>& record, const Variant& position) {
  if (record) Items.MoveItem(record->GetName(), position, false);
}

// --- TRecordTable ---

void TRecordTable::Initialize() {
  TNamedObject::Initialize();
  Records = Create<TRecordCollection>();
}

void TRecordTable::SetParam(const std::string& name, const std::string& value) {
  if (name == "name") {
    Name = value;
  } else if (name == "max_records") {
    MaxRecords = ParseInt32Def(value, 10);
  } else if (name == "record_structure") {
    RecordStructure = value;
  }
}

Ref<TRecord> TRecordTable::NewRecord() const {
  Ref<TRecord> record = Create<TRecord>();
  TTwoArrayOfString pairs;
  // One param per non-empty "param" entry of the structure, each starting with an empty value;
  // other entries are ignored.
  SplitNameValueList(RecordStructure, pairs);
  for (const TNameValue& pair : pairs)
    if (pair.Name == "param" && !pair.Value.empty())
      record->Params->SetValue(pair.Value, Variant());
  return record;
}

bool TRecordTable::IsHighScore(int32_t score) const {
  if (score <= 0) return false;
  const int count = Records->GetCount();
  // A table not yet full takes any positive score.
  if (count < MaxRecords) return true;
  const Ref<IRecord> lowest = Records->At(count - 1);
  if (!lowest) return false;
  const Ref<IParam> lowestScore = lowest->GetParams()->Find("Score");
  if (!lowestScore) return false;
  int32_t value = 0;
  if (!TryVariantToInteger(lowestScore->GetValue(), value)) value = 0;
  // The last record is the lowest once sorted, and a score must beat it strictly: with 10 of 10
  // records and the last at 120, 120 is refused and 121 enters. An unreadable lowest score counts
  // as 0.
  return value < score;
}

Ref<IRecord> TRecordTable::AddRecord(const Ref<IParamCollection>& params) {
  if (!params) return nullptr;
  const Ref<IParam> scoreParam = params->Find("Score");
  if (!scoreParam) return nullptr;
  int32_t score = -1;
  if (!TryVariantToInteger(scoreParam->GetValue(), score)) score = -1;
  if (score <= 0 || !IsHighScore(score)) return nullptr;

  Ref<TRecord> record = NewRecord();
  // Only params of the table's structure are copied; other params given are ignored, and structure
  // params not given stay empty.
  for (int i = 0; i < record->Params->GetCount(); ++i) {
    const Ref<IParam> value = record->Params->At(i);
    if (const Ref<IParam> given = params->Find(value->GetName()))
      value->SetValue(given->GetValue());
  }
  PutRecord(record);
  return record;
}

void TRecordTable::PutRecord(const Ref<IRecord>& record) {
  Records->AddRecord(record);
  SortRecords();
  // Taken after sorting, so it is the record's place in the best-first order.
  LastAddedIndex = Records->IndexOf(record->GetName());
  // A negative limit keeps nothing, like 0.
  while (Records->GetCount() > 0 && Records->GetCount() > MaxRecords)
    Records->Delete(Variant(Records->GetCount() - 1));
}

void TRecordTable::SortRecords() {
  // Each pass moves the best of the records not yet moved behind those moved before it; the
  // first record wins ties, so equal scores keep their order and a newcomer goes after them.
  const int count = Records->GetCount();
  // Scores 3, 7, 5: the first pass moves 7 to the end giving 3, 5, 7; the second moves 5 giving 3,
  // 7, 5; the last moves 3 giving 7, 5, 3, best first.
  for (int i = count - 1; i >= 0; --i) {
    Ref<IRecord> best = Records->At(0);
    for (int j = i; j >= 1; --j) {
      const Ref<IRecord> candidate = Records->At(j);
      if (candidate->GetScore() > best->GetScore()) best = candidate;
    }
    Records->InsertRecord(best, Variant(count - 1));
  }
}

void TRecordTable::Clear() {
  LastAddedIndex = -1;
  Records->Clear();
}

void TRecordTable::LoadFromStorage(IHierStorage* storage) {
  const Ref<IHierStorage> records = storage->GetSection("records", 0);
  for (const Ref<IHierStorage>& section : ChildSections(records.get(), TRecord::kTagName)) {
    const Ref<TRecord> record = NewRecord();
    record->LoadFromStorage(section.get());
    // Each loaded record is placed as a new one, so records already in the table stay and a file
    // holding more than MaxRecords keeps its best.
    PutRecord(record);
  }
  // No loaded record counts as the one just added.
  LastAddedIndex = -1;
}

void TRecordTable::SaveToStorage(IHierStorage* storage) {
  // THighScores::LoadFromStorage finds the table again by this name.
  storage->WriteValue("name", Name);
  const Ref<IHierStorage> records = storage->AddSection("records");
  for (int i = 0; i < Records->GetCount(); ++i) {
    const Ref<IPersistObject> record = QueryInterface<IPersistObject>(Records->At(i));
    if (record) record->SaveToStorage(records->AddSection(TRecord::kTagName).get());
  }
}

// --- TRecordTableCollection ---

// --- THighScores ---

void THighScores::Initialize() {
  TAbstractObject::Initialize();
  RecordTables = Create<TRecordTableCollection>();
}

void THighScores::SetParam(const std::string& name, const std::string& value) {
  // Each record_table param adds one table built from its value.
  if (name == "record_table") RecordTables->AddRecordTable(Create<TRecordTable>(value));
}

bool THighScores::IsHighScore(int32_t score, const std::string& tableName) const {
  const Ref<IRecordTable> table = RecordTables->Find(tableName);
  return table && table->IsHighScore(score);
}

Ref<IRecord> THighScores::AddRecord(const Ref<IParamCollection>& params,
                                    const std::string& tableName) {
  const Ref<IRecordTable> table = RecordTables->Find(tableName);
  return table ? table->AddRecord(params) : nullptr;
}

void THighScores::ClearAll() {
  for (int i = 0; i < RecordTables->GetCount(); ++i) RecordTables->At(i)->Clear();
}

void THighScores::ClearLastAdded() {
  for (int i = 0; i < RecordTables->GetCount(); ++i) RecordTables->At(i)->ClearLastAdded();
}

void THighScores::Load(IEngine& engine) {
  LoadFromFolder(engine.GetUserDataDir(), engine.GetResourceDir());
}

bool THighScores::Save(IEngine& engine) {
  return SaveToFolder(engine.GetUserDataDir());
}

TLoadResult THighScores::LoadFromFolder(const std::string& userDataDir,
                                        const std::string& resourceDir) {
  // The shipped default table stands in for a missing or damaged player file.
  return LoadStoreObject(userDataDir, HighScoresFile, Key, *this,
                         PathInFolder(resourceDir, HighScoresFile));
}

bool THighScores::SaveToFolder(const std::string& userDataDir) {
  return SaveStoreObject(userDataDir, HighScoresFile, Key, kRootName, *this);
}

void THighScores::LoadFromStorage(IHierStorage* storage) {
  const Ref<IHierStorage> tables = storage->GetSection("recordtables", 0);
  for (const Ref<IHierStorage>& section : ChildSections(tables.get(), TRecordTable::kTagName)) {
    const std::string name = section->ReadValue("name", Variant()).AsString();
    // A section whose name matches no configured table is ignored.
    const Ref<IPersistObject> table = QueryInterface<IPersistObject>(RecordTables->Find(name));
    if (table) table->LoadFromStorage(section.get());
  }
}

void THighScores::SaveToStorage(IHierStorage* storage) {
  const Ref<IHierStorage> tables = storage->AddSection("recordtables");
  for (int i = 0; i < RecordTables->GetCount(); ++i) {
    const Ref<IPersistObject> table = QueryInterface<IPersistObject>(RecordTables->At(i));
    if (table) table->SaveToStorage(tables->AddSection(TRecordTable::kTagName).get());
  }
}

}  // namespace vc
