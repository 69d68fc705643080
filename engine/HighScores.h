// High-score tables: named tables of records, each record a small list of named values of which
// "Score" orders the table, best first. Saved enciphered in "highscores.dat".
#pragma once

#include <cstdint>
#include <string>

#include "engine/ProductConstants.h"
#include "engine/SaveFile.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/Params.h"
#include "foundation/XMLStorage.h"

namespace vc {

class IEngine;

class IRecord : public virtual INamedObject {
 public:
  virtual Ref<IParamCollection> GetParams() const = 0;
  // "Score" as an integer; -1 when there is none or it is no integer.
  virtual int32_t GetScore() const = 0;
};

class IRecordCollection : public virtual ITypedCollection<IRecord> {
 public:
  // By name or by position; null when there is none.
  virtual Ref<IRecord> FindRecord(const Variant& key) const = 0;
  // Appends under the record's name.
  virtual void AddRecord(const Ref<IRecord>& record) = 0;
  // Moves the item of the record's name to the position (an index or another item's name).
  virtual void InsertRecord(const Ref<IRecord>& record, const Variant& position) = 0;
};

class IRecordTable : public virtual INamedObject {
 public:
  virtual Ref<IRecordCollection> GetRecords() const = 0;
  // Index of the record added last, -1 for none.
  virtual int32_t GetLastAddedIndex() const = 0;
  virtual void ClearLastAdded() = 0;
  virtual bool IsHighScore(int32_t score) const = 0;
  // The new record, or null when the values hold no "Score" that enters the table.
  virtual Ref<IRecord> AddRecord(const Ref<IParamCollection>& params) = 0;
  virtual void Clear() = 0;
};

class IRecordTableCollection : public virtual ITypedCollection<IRecordTable> {
 public:
  virtual Ref<IRecordTable> FindRecordTable(const Variant& key) const = 0;
  virtual void AddRecordTable(const Ref<IRecordTable>& table) = 0;
};

class IHighScores : public virtual IUnknown {
 public:
  virtual Ref<IRecordTableCollection> GetRecordTables() const = 0;
  virtual bool IsHighScore(int32_t score, const std::string& tableName) const = 0;
  virtual Ref<IRecord> AddRecord(const Ref<IParamCollection>& params,
                                 const std::string& tableName) = 0;
  virtual void ClearAll() = 0;
  virtual void ClearLastAdded() = 0;
  // Adds the records of "highscores.dat" in the user data folder, or of the default copy in the
  // resources folder when the user has none or it is damaged beyond its backup.
  virtual void Load(IEngine& engine) = 0;
  // False after a failed write (reported on standard error); the tables stay as they are.
  virtual bool Save(IEngine& engine) = 0;
};

class TRecord : public TNamedObject, public virtual IRecord, public virtual IPersistObject {
 public:
  void Initialize() override;
  Ref<IParamCollection> GetParams() const override { return Params; }
  int32_t GetScore() const override;

  // Each "param" of the first "params" sets the value of its "name" when the record has one;
  // the element's text is the value.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return kTagName; }

  static constexpr const char* kTagName = "record";

  Ref<TParamCollection> Params;
};

class TRecordCollection : public TKeyedCollection<IRecord>, public virtual IRecordCollection {
 public:
  Ref<IRecord> FindRecord(const Variant& key) const override { return FindItem(key); }
  void AddRecord(const Ref<IRecord>& record) override { AddItem(record); }
  void InsertRecord(const Ref<IRecord>& record, const Variant& position) override;
};

class TRecordTable : public TNamedObject,
                     public virtual IRecordTable,
                     public virtual IPersistObject {
 public:
  void Initialize() override;
  // "name", "max_records" (no number gives 10), "record_structure".
  void SetParam(const std::string& name, const std::string& value) override;

  Ref<IRecordCollection> GetRecords() const override { return Records; }
  int32_t GetLastAddedIndex() const override { return LastAddedIndex; }
  void ClearLastAdded() override { LastAddedIndex = -1; }
  bool IsHighScore(int32_t score) const override;
  Ref<IRecord> AddRecord(const Ref<IParamCollection>& params) override;
  void Clear() override;

  // Puts every "record" of the first "records", then forgets the last added index. Loading
  // adds to the records present.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return kTagName; }

  // A new record holding an empty value for each "param" of the record structure, in order.
  Ref<TRecord> NewRecord() const;
  // Appends, sorts, remembers the record's index and trims the table to MaxRecords.
  void PutRecord(const Ref<IRecord>& record);
  void SortRecords();

  static constexpr const char* kTagName = "recordtable";

  Ref<IRecordCollection> Records;
  std::string RecordStructure;
  int32_t MaxRecords = 0;
  int32_t LastAddedIndex = -1;
};

class TRecordTableCollection : public TKeyedCollection<IRecordTable>,
                               public virtual IRecordTableCollection {
 public:
  Ref<IRecordTable> FindRecordTable(const Variant& key) const override { return FindItem(key); }
  void AddRecordTable(const Ref<IRecordTable>& table) override { AddItem(table); }
};

// Created from a definition string: each "record_table" item, a nested parameter string, makes
// one table, for example "\record_table={name=kingdom\max_records=10\record_structure={param=
// Score\param=Player\param=Level}}".
class THighScores : public TAbstractObject,
                    public virtual IHighScores,
                    public virtual IPersistObject {
 public:
  void Initialize() override;
  void SetParam(const std::string& name, const std::string& value) override;

  Ref<IRecordTableCollection> GetRecordTables() const override { return RecordTables; }
  bool IsHighScore(int32_t score, const std::string& tableName) const override;
  Ref<IRecord> AddRecord(const Ref<IParamCollection>& params,
                         const std::string& tableName) override;
  void ClearAll() override;
  void ClearLastAdded() override;
  void Load(IEngine& engine) override;
  bool Save(IEngine& engine) override;

  // The work of Load and Save on given folders.
  TLoadResult LoadFromFolder(const std::string& userDataDir, const std::string& resourceDir);
  bool SaveToFolder(const std::string& userDataDir);
  // Tables named in the first "recordtables" load their records; others are ignored.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return {}; }
  bool GetPersistent() const override { return false; }

  static constexpr const char* kRootName = "highscores";

  Ref<IRecordTableCollection> RecordTables;
  std::string Key = HighScoresKey;
};

}  // namespace vc
