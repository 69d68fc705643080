// Level records: per named table, one record per level number holding free named values (a best
// score, a best time ...) that the game sets when a level ends. Saved as plain XML in
// "records.dat".
#pragma once

#include <cstdint>
#include <string>

#include "engine/ProductConstants.h"
#include "engine/SaveFile.h"
#include "engine/TextCase.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/Params.h"
#include "foundation/XMLStorage.h"

namespace vc {

class IEngine;

class ILevelRecord : public virtual INamedObject {
 public:
  virtual void SetIntValue(const std::string& name, int32_t value) = 0;
  virtual void SetValue(const std::string& name, const std::string& value) = 0;
  // The stored value, or def when there is none (stored first with addIfMissing) or, for
  // GetIntValue, when the value holds no integer (the value is then left alone).
  virtual int32_t GetIntValue(const std::string& name, int32_t def, bool addIfMissing) = 0;
  virtual std::string GetValue(const std::string& name, const std::string& def,
                               bool addIfMissing) = 0;
  // The level number the name holds; -1 when it holds none.
  virtual int32_t GetLevel() const = 0;
  virtual Ref<IParamCollection> GetParams() const = 0;
};

class ILevelRecordCollection : public virtual ITypedCollection<ILevelRecord> {
 public:
  virtual Ref<ILevelRecord> FindRecord(const Variant& key) const = 0;
  virtual void AddRecord(const Ref<ILevelRecord>& record) = 0;
};

class ILevelRecordTable : public virtual INamedObject {
 public:
  // Null when the level has no record.
  virtual Ref<ILevelRecord> GetRecord(int32_t level) const = 0;
  // The level's record, made when missing, with the named values of params set into it (no
  // comparison: the caller decides whether they are better).
  virtual Ref<ILevelRecord> SetRecord(int32_t level, const Ref<IParamCollection>& params) = 0;
};

class ILevelRecordTableCollection : public virtual ITypedCollection<ILevelRecordTable> {
 public:
  virtual Ref<ILevelRecordTable> FindTable(const Variant& key) const = 0;
  virtual void AddTable(const Ref<ILevelRecordTable>& table) = 0;
};

class ILevelRecords : public virtual IUnknown {
 public:
  virtual Ref<ILevelRecordTableCollection> GetTables() const = 0;
  // Null, and nothing changes, when there is no table of that name.
  virtual Ref<ILevelRecord> SetRecord(const Ref<IParamCollection>& params,
                                      const std::string& tableName, int32_t level) = 0;
  // Adds the records of "records.dat" in the user data folder to the defined tables; a record
  // already present keeps its values.
  virtual void LoadFromFile(IEngine& engine) = 0;
  // False after a failed write (reported on standard error); the records stay as they are.
  virtual bool SaveToFile(IEngine& engine) = 0;
};

class TLevelRecord : public TNamedObject,
                     public virtual ILevelRecord,
                     public virtual IPersistObject {
 public:
  void Initialize() override;
  void SetIntValue(const std::string& name, int32_t value) override;
  void SetValue(const std::string& name, const std::string& value) override;
  int32_t GetIntValue(const std::string& name, int32_t def, bool addIfMissing) override;
  std::string GetValue(const std::string& name, const std::string& def, bool addIfMissing) override;
  int32_t GetLevel() const override { return ParseInt32Def(Name, -1); }
  Ref<IParamCollection> GetParams() const override { return Params; }

  // The values of the first "params"; the owner names the section.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return {}; }

  static constexpr const char* kTagName = "levelrecord";

  Ref<TParamCollection> Params;
};

class TLevelRecordCollection : public TKeyedCollection<ILevelRecord>,
                               public virtual ILevelRecordCollection {
 public:
  Ref<ILevelRecord> FindRecord(const Variant& key) const override { return FindItem(key); }
  void AddRecord(const Ref<ILevelRecord>& record) override { AddItem(record); }
};

class TLevelRecordTable : public TNamedObject,
                          public virtual ILevelRecordTable,
                          public virtual IPersistObject {
 public:
  void Initialize() override;
  // "name".
  void SetParam(const std::string& name, const std::string& value) override;
  Ref<ILevelRecord> GetRecord(int32_t level) const override;
  Ref<ILevelRecord> SetRecord(int32_t level, const Ref<IParamCollection>& params) override;

  // Adds every named "levelrecord" of the first "levelrecords"; a level already present is
  // refused and keeps its values.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return kTagName; }

  static constexpr const char* kTagName = "levelrecordtable";

  Ref<ILevelRecordCollection> Records;
};

class TLevelRecordTableCollection : public TKeyedCollection<ILevelRecordTable>,
                                    public virtual ILevelRecordTableCollection {
 public:
  Ref<ILevelRecordTable> FindTable(const Variant& key) const override { return FindItem(key); }
  void AddTable(const Ref<ILevelRecordTable>& table) override { AddItem(table); }
};

// Created from a definition string: each "level_record_table" item, a nested parameter string
// whose only item is "name", makes one table. Only these tables are ever filled.
class TLevelRecords : public TAbstractObject,
                      public virtual ILevelRecords,
                      public virtual IPersistObject {
 public:
  void Initialize() override;
  void SetParam(const std::string& name, const std::string& value) override;
  Ref<ILevelRecordTableCollection> GetTables() const override { return Tables; }
  Ref<ILevelRecord> SetRecord(const Ref<IParamCollection>& params, const std::string& tableName,
                              int32_t level) override;
  void LoadFromFile(IEngine& engine) override;
  bool SaveToFile(IEngine& engine) override;

  TLoadResult LoadFromFolder(const std::string& userDataDir);
  bool SaveToFolder(const std::string& userDataDir);
  // On the document element, whatever its name: tables named in its first "levelrecordtables"
  // load; others are ignored.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return {}; }

  // The same root name as the high-score file.
  static constexpr const char* kRootName = "highscores";

  Ref<ILevelRecordTableCollection> Tables;
  // Empty: the file is plain XML. A key enciphers it like the other stores.
  std::string Key;
};

}  // namespace vc
