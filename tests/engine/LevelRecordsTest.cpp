/*
 * Tests the level records store. A definition string names the tables, and SetRecord merges
 * parameter collections into one record per level. Records read values with optional stored
 * defaults, and a folder's records.dat is written as XML and read back. Tables come only from the
 * definition; loading fills tables that exist and adds none. Loading keeps the first record of a
 * name and leaves records already present untouched.
 */
#include "engine/LevelRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace vc {
namespace {

// The third table repeats the first name in other case, so only two tables are made.
const char* const kRecordsDefinition =
    "\\level_record_table={name=classic}\\level_record_table={name=relax}"
    "\\level_record_table={name=CLASSIC}";

// Builds a fresh parameter collection from name/value pairs, one SetValue per pair.
Ref<IParamCollection> Values(std::initializer_list<std::pair<const char*, Variant>> values) {
  Ref<IParamCollection> params = Create<TParamCollection>();
  for (const auto& [name, value] : values) params->SetValue(name, value);
  return params;
}

TEST(LevelRecordsTest, TablesComeOnlyFromTheDefinition) {
  const Ref<TLevelRecords> records = Create<TLevelRecords>(kRecordsDefinition);
  EXPECT_EQ(records->GetTables()->GetCount(), 2) << "a repeated name is refused";
  // A table name not in the definition gives no record.
  EXPECT_FALSE(records->SetRecord(Values({{"best", 1}}), "missing", 1));

  const Ref<TLevelRecords> empty = Create<TLevelRecords>();
  EXPECT_EQ(empty->GetTables()->GetCount(), 0);
  EXPECT_FALSE(empty->SetRecord(Values({{"best", 1}}), "classic", 1));
}

TEST(LevelRecordsTest, SetRecordMergesValuesWithoutComparing) {
  const Ref<TLevelRecords> records = Create<TLevelRecords>(kRecordsDefinition);
  // Table names match without case, and the record is named after its level in decimal.
  const Ref<ILevelRecord> first =
      records->SetRecord(Values({{"score", 900}, {"time", "61"}}), "Classic", 7);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetName(), "7");
  EXPECT_EQ(first->GetLevel(), 7);

  Ref<IParamCollection> second = Values({{"score", 100}, {"stars", "2"}});
  // A parameter with an empty name must not reach the record.
  second->SetValue("", "ignored");
  const Ref<ILevelRecord> again = records->SetRecord(second, "classic", 7);
  EXPECT_EQ(again, first) << "one record per level";
  EXPECT_EQ(again->GetIntValue("score", -1, false), 100) << "the caller decides what is better";
  EXPECT_EQ(again->GetValue("time", "", false), "61");
  EXPECT_EQ(again->GetIntValue("stars", -1, false), 2);
  EXPECT_FALSE(again->GetParams()->GetParam(Variant("")));

  const Ref<ILevelRecordTable> table = records->GetTables()->FindTable(Variant("classic"));
  EXPECT_EQ(table->GetRecord(7), first);
  EXPECT_FALSE(table->GetRecord(8));
  // A null collection still creates record 8 with no parameters, and the call returns the new
  // record.
  EXPECT_TRUE(table->SetRecord(8, nullptr)) << "no values still makes the record";
  EXPECT_EQ(table->GetRecord(8)->GetParams()->GetCount(), 0);
  // Records belong to their table: level 7 in classic is absent from relax.
  EXPECT_FALSE(records->GetTables()->FindTable(Variant("relax"))->GetRecord(7));
}

TEST(LevelRecordsTest, ValuesReadBackWithDefaults) {
  const Ref<TLevelRecord> record = Create<TLevelRecord>();
  // The level is parsed from the name, so leading zeros are accepted, and a name that is not a
  // number gives -1.
  record->SetName("007");
  EXPECT_EQ(record->GetLevel(), 7);
  record->SetName("seven");
  EXPECT_EQ(record->GetLevel(), -1);

  record->SetIntValue("best", -12);
  EXPECT_EQ(record->GetValue("best", "", false), "-12") << "stored as decimal text";
  record->SetValue("note", "fast");
  struct Case {
    const char* name;
    int32_t def;
    bool add;
    int32_t result;
    bool storedAfter;
  };
  // With add set, a missing value is stored as the default. A value that exists but is not a
  // number keeps its text while the default is returned.
  const Case cases[] = {
      {"best", 5, false, -12, true},
      {"note", 5, true, 5, true},  // no number: the default, and the value stays
      {"missing", 3, false, 3, false},
      {"added", 4, true, 4, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record->GetIntValue(c.name, c.def, c.add), c.result) << c.name;
    EXPECT_EQ(bool(record->GetParams()->GetParam(Variant(c.name))), c.storedAfter) << c.name;
  }
  EXPECT_EQ(record->GetValue("note", "", false), "fast");
  EXPECT_EQ(record->GetValue("added", "", false), "4");
  // The add call stored "dflt", so the next call returns it whatever its own default.
  EXPECT_EQ(record->GetValue("text", "dflt", true), "dflt");
  EXPECT_EQ(record->GetValue("text", "other", false), "dflt");
}

// Reaches the record collection behind the interface; the dynamic_cast to a reference throws
// std::bad_cast if the table is of another type.
Ref<ILevelRecordCollection> RecordsOf(const Ref<ILevelRecordTable>& table) {
  return dynamic_cast<TLevelRecordTable&>(*table).Records;
}

class LevelRecordsFileTest : public ::testing::Test {
 protected:
  // The trailing slash matters because the file path is built by appending "records.dat" to dir_.
  void SetUp() override { dir_ = temp_.String() + "/"; }
  std::string ReadFile() const {
    std::string text;
    EXPECT_EQ(ReadWholeFile(dir_ + "records.dat", text), TReadResult::rrRead);
    return text;
  }
  test::TempFolder temp_{"vc-lr"};
  std::string dir_;
};

TEST_F(LevelRecordsFileTest, RecordsSaveAsPlainXmlAndLoadBack) {
  const Ref<TLevelRecords> records = Create<TLevelRecords>(kRecordsDefinition);
  records->SetRecord(Values({{"score", 900}, {"time", "61"}}), "classic", 7);
  records->SetRecord(Values({{"score", 5}}), "classic", 2);
  // A default stored on reading is saved like any value.
  EXPECT_EQ(records->GetTables()
                ->FindTable(Variant("relax"))
                ->SetRecord(1, nullptr)
                ->GetIntValue("tries", 3, true),
            3);
  ASSERT_TRUE(records->SaveToFolder(dir_));
  // Tables appear in definition order, and records and params in the order they were added, so
  // level 7 precedes level 2. The file ends with a newline.
  EXPECT_EQ(ReadFile(),
            "<highscores><levelrecordtables>"
            "<levelrecordtable name=\"classic\"><levelrecords>"
            "<levelrecord name=\"7\"><params><param name=\"score\" value=\"900\"/>"
            "<param name=\"time\" value=\"61\"/></params></levelrecord>"
            "<levelrecord name=\"2\"><params><param name=\"score\" value=\"5\"/></params>"
            "</levelrecord></levelrecords></levelrecordtable>"
            "<levelrecordtable name=\"relax\"><levelrecords><levelrecord name=\"1\"><params>"
            "<param name=\"tries\" value=\"3\"/></params></levelrecord></levelrecords>"
            "</levelrecordtable></levelrecordtables></highscores>\n");

  const Ref<TLevelRecords> loaded = Create<TLevelRecords>(kRecordsDefinition);
  EXPECT_EQ(loaded->LoadFromFolder(dir_), TLoadResult::lrLoaded);
  const Ref<ILevelRecordTable> classic = loaded->GetTables()->FindTable(Variant("classic"));
  EXPECT_EQ(classic->GetRecord(7)->GetIntValue("score", -1, false), 900);
  EXPECT_EQ(classic->GetRecord(7)->GetValue("time", "", false), "61");
  EXPECT_EQ(loaded->GetTables()
                ->FindTable(Variant("relax"))
                ->GetRecord(1)
                ->GetIntValue("tries", 0, false),
            3);

  // A second load of the same file changes nothing: every record is already there.
  classic->GetRecord(7)->SetIntValue("score", 950);
  // The second load neither duplicates records, so the count stays 2, nor overwrites score 950
  // with the file's 900.
  loaded->LoadFromFolder(dir_);
  EXPECT_EQ(RecordsOf(classic)->GetCount(), 2);
  EXPECT_EQ(classic->GetRecord(7)->GetIntValue("score", -1, false), 950);

  // A store defined without tables keeps nothing of the file.
  const Ref<TLevelRecords> none = Create<TLevelRecords>();
  // This store has no tables, so every table in the file is skipped.
  none->LoadFromFolder(dir_);
  EXPECT_EQ(none->GetTables()->GetCount(), 0);
}

TEST_F(LevelRecordsFileTest, LoadingSkipsUnnamedAndRepeatedLevelsAndUnknownTables) {
  // The root name is not checked. Table "unknown" is skipped, "Classic" matches without case, and
  // the record without a name is dropped.
  std::ofstream(dir_ + "records.dat")
      << "<anyroot><levelrecordtables>"
         "<levelrecordtable name=\"unknown\"><levelrecords><levelrecord name=\"1\"/>"
         "</levelrecords></levelrecordtable>"
         "<levelrecordtable name=\"Classic\"><levelrecords>"
         "<levelrecord><params><param name=\"score\" value=\"1\"/></params></levelrecord>"
         "<levelrecord name=\"007\"><params><param name=\"score\" value=\"70\"/></params>"
         "</levelrecord>"
         "<levelrecord name=\"3\"><params><param name=\"score\" value=\"30\"/></params>"
         "</levelrecord>"
         "<levelrecord name=\"3\"><params><param name=\"score\" value=\"31\"/></params>"
         "</levelrecord>"
         "</levelrecords></levelrecordtable></levelrecordtables></anyroot>";
  const Ref<TLevelRecords> records = Create<TLevelRecords>(kRecordsDefinition);
  EXPECT_EQ(records->LoadFromFolder(dir_), TLoadResult::lrLoaded);
  const Ref<ILevelRecordTable> classic = records->GetTables()->FindTable(Variant("classic"));
  // The two records kept are "007" and the first "3".
  EXPECT_EQ(RecordsOf(classic)->GetCount(), 2);
  EXPECT_FALSE(classic->GetRecord(7)) << "007 is not the name 7";
  // Looking up by the stored name finds the record, and its level still parses as 7.
  const Ref<ILevelRecord> seven = RecordsOf(classic)->FindRecord(Variant("007"));
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->GetLevel(), 7);
  EXPECT_EQ(classic->GetRecord(3)->GetIntValue("score", -1, false), 30) << "the first one stays";
}

}  // namespace
}  // namespace vc
