/*
 * Tests THighScores, built from a definition string of backslash-separated items in which braces
 * hold a table's name, its record limit and its record structure. AddRecord keeps only the values
 * the structure names, inserts by score with the best first, and remembers where the last record
 * went. Tables are saved to and loaded from an enciphered XML file. Loading tries the user's
 * folder first and falls back to the shipped resources folder.
 */
#include "engine/HighScores.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Cipher.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

// One table named kingdom, holding at most 10 records, each with Score, Player and Level.
const char* const kDefinition =
    "\\record_table={name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player"
    "\\param=Level}}";

Ref<IParamCollection> Values(std::vector<std::pair<std::string, Variant>> values) {
  Ref<IParamCollection> params = Create<TParamCollection>();
  for (auto& [name, value] : values) params->SetValue(name, value);
  return params;
}

Ref<IRecordTable> Kingdom(const Ref<THighScores>& scores) {
  // The table is looked up as "KINGDOM" but defined as "kingdom", so table names compare without
  // case.
  return scores->GetRecordTables()->FindRecordTable(Variant("KINGDOM"));
}

// "score:player" for every record, best first.
std::string Listing(const Ref<IRecordTable>& table) {
  std::string text;
  const Ref<IRecordCollection> records = table->GetRecords();
  for (int i = 0; i < records->GetCount(); ++i) {
    const Ref<IRecord> record = records->FindRecord(Variant(i));
    const Ref<IParam> player = record->GetParams()->GetParam(Variant("Player"));
    if (!text.empty()) text += ' ';
    text +=
        std::to_string(record->GetScore()) + ":" + (player ? player->GetValue().AsString() : "");
  }
  return text;
}

TEST(HighScoresTest, TheDefinitionStringMakesTablesWithTheirStructure) {
  // Of the four definitions, three become tables. "Kingdom" repeats kingdom ignoring case and is
  // refused. max_records=lots falls back to 10. The empty "param=" and the "x=1" item are skipped,
  // and "none" without a limit gets 0.
  const Ref<THighScores> scores = Create<THighScores>(
      std::string(kDefinition) +
      "\\record_table={name=Kingdom\\max_records=3}"  // a repeated name is refused
      "\\record_table={name=small\\max_records=lots\\record_structure={param=Score\\param=\\x=1}}"
      "\\record_table={name=none\\record_structure={param=Score}}");
  const Ref<IRecordTableCollection> tables = scores->GetRecordTables();
  ASSERT_EQ(tables->GetCount(), 3);
  const auto table = [&](const char* name) {
    return Ref<TRecordTable>(
        dynamic_cast<TRecordTable*>(tables->FindRecordTable(Variant(name)).get()));
  };
  EXPECT_EQ(table("kingdom")->MaxRecords, 10);
  EXPECT_EQ(table("kingdom")->RecordStructure, "param=Score\\param=Player\\param=Level");
  EXPECT_EQ(table("small")->MaxRecords, 10) << "no number gives 10";
  EXPECT_EQ(table("none")->MaxRecords, 0);

  const Ref<TRecord> record = table("kingdom")->NewRecord();
  const Ref<IParamCollection> params = record->GetParams();
  ASSERT_EQ(params->GetCount(), 3);
  EXPECT_EQ(params->GetParam(Variant(0))->GetName(), "Score");
  EXPECT_EQ(params->GetParam(Variant(2))->GetName(), "Level");
  EXPECT_TRUE(params->GetParam(Variant(0))->GetValue().IsEmpty());
  EXPECT_EQ(table("small")->NewRecord()->GetParams()->GetCount(), 1)
      << "empty and other items skipped";
  // A new record's Score is empty, and an empty score reads as -1.
  EXPECT_EQ(record->GetScore(), -1);

  // A table without a limit never takes a record.
  EXPECT_FALSE(scores->AddRecord(Values({{"Score", 5}}), "none"));
  EXPECT_FALSE(scores->AddRecord(Values({{"Score", 5}}), "no such table"));
  EXPECT_FALSE(scores->IsHighScore(5, "no such table"));
}

TEST(HighScoresTest, RecordsStandBestFirstAndTiesGoAfterEarlierEqualScores) {
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  const Ref<IRecordTable> table = Kingdom(scores);
  struct Step {
    Variant score;
    const char* player;
    int lastIndex;  // -1: refused
    const char* listing;
  };
  // A tie goes after the earlier equal scores, so "c" takes index 2. String scores are parsed:
  // "70" and "+60" are accepted. 0, -5, "12x" and " 60" are refused.
  const Step steps[] = {
      {50, "a", 0, "50:a"},
      {"70", "b", 0, "70:b 50:a"},
      {50, "c", 2, "70:b 50:a 50:c"},
      {"50", "d", 3, "70:b 50:a 50:c 50:d"},
      {0, "zero", -1, "70:b 50:a 50:c 50:d"},
      {-5, "negative", -1, "70:b 50:a 50:c 50:d"},
      {"12x", "garbage", -1, "70:b 50:a 50:c 50:d"},
      {" 60", "blank", -1, "70:b 50:a 50:c 50:d"},
      {"+60", "plus", 1, "70:b 60:plus 50:a 50:c 50:d"},
  };
  int lastIndex = -1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.player);
    const Ref<IRecord> added =
        scores->AddRecord(Values({{"Score", step.score}, {"Player", step.player}}), "kingdom");
    EXPECT_EQ(bool(added), step.lastIndex >= 0);
    if (added) lastIndex = step.lastIndex;
    EXPECT_EQ(table->GetLastAddedIndex(), lastIndex) << "a refused record leaves the index";
    EXPECT_EQ(Listing(table), step.listing);
  }
  // A record with no Score is refused.
  EXPECT_FALSE(scores->AddRecord(Values({{"Player", "no score"}}), "kingdom"));

  scores->ClearLastAdded();
  EXPECT_EQ(table->GetLastAddedIndex(), -1);
  scores->ClearAll();
  EXPECT_EQ(table->GetRecords()->GetCount(), 0);
}

TEST(HighScoresTest, AFullTableTakesOnlyScoresAboveItsLowest) {
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  const Ref<IRecordTable> table = Kingdom(scores);
  // Fills the table with 100 down to 10, which is exactly its 10-record limit.
  for (int score = 100; score >= 10; score -= 10)
    ASSERT_TRUE(scores->AddRecord(Values({{"Score", score}}), "kingdom"));
  ASSERT_EQ(table->GetRecords()->GetCount(), 10);

  EXPECT_FALSE(scores->IsHighScore(10, "kingdom"));
  EXPECT_FALSE(scores->AddRecord(Values({{"Score", 10}}), "kingdom"));
  EXPECT_EQ(table->GetLastAddedIndex(), 9);

  EXPECT_TRUE(scores->IsHighScore(11, "kingdom"));
  // 11 beats the lowest score, 10. It takes the last place at index 9, and 10 drops out, so the
  // count stays at 10.
  ASSERT_TRUE(scores->AddRecord(Values({{"Score", 11}, {"Player", "new"}}), "kingdom"));
  EXPECT_EQ(table->GetRecords()->GetCount(), 10);
  EXPECT_EQ(table->GetLastAddedIndex(), 9);
  EXPECT_EQ(Listing(table), "100: 90: 80: 70: 60: 50: 40: 30: 20: 11:new");

  // 1000 goes to index 0, and everything moves down one, pushing 11 out; index 9 now holds 20.
  ASSERT_TRUE(scores->AddRecord(Values({{"Score", 1000}}), "kingdom"));
  EXPECT_EQ(table->GetLastAddedIndex(), 0);
  EXPECT_EQ(table->GetRecords()->FindRecord(Variant(9))->GetScore(), 20);

  // A lowest record whose score is no number counts as 0.
  table->GetRecords()->FindRecord(Variant(9))->GetParams()->SetValue("Score", "n/a");
  EXPECT_TRUE(table->IsHighScore(1));
}

// Cheat is dropped, and "level" is matched to Level ignoring case. Params stand in structure
// order, which puts Player at index 1.
TEST(HighScoresTest, OnlyValuesTheStructureNamesAreKept) {
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  const Ref<IRecord> record = scores->AddRecord(
      Values({{"Cheat", "yes"}, {"level", 7}, {"Score", 30}, {"Player", "Ann"}}), "kingdom");
  ASSERT_TRUE(record);
  const Ref<IParamCollection> params = record->GetParams();
  ASSERT_EQ(params->GetCount(), 3);
  EXPECT_FALSE(params->GetParam(Variant("Cheat")));
  EXPECT_EQ(params->GetParam(Variant(1))->GetValue().AsString(), "Ann");
  EXPECT_EQ(params->GetParam(Variant("Level"))->GetValue().AsInt(), 7);
}

class HighScoresFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.String();
    user_ = root_ + "/user/";
    resources_ = root_ + "/resources/";
    std::filesystem::create_directories(user_);
    std::filesystem::create_directories(resources_);
  }

  // Writes an XML text as the store writes its file.
  static void WriteStore(const std::string& path, const std::string& xml) {
    std::ofstream(path, std::ios::binary)
        << TCipher_Xtea(HighScoresKey).CodeString(xml, paEncode, sfHex) << '\n';
  }
  static std::string ReadDeciphered(const std::string& path) {
    std::string text;
    EXPECT_EQ(ReadWholeFile(path, text), TReadResult::rrRead);
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line ending in a line feed";
    return TCipher_Xtea(HighScoresKey).CodeString(text, paDecode, sfHex);
  }

  test::TempFolder temp_{"vc-hs"};
  std::string root_, user_, resources_;
};

// Records are written best first, and an empty Level becomes a self-closing param. Markup
// characters in the player name are escaped, and surrounding spaces are kept.
TEST_F(HighScoresFileTest, SavedTablesLoadBackSortedWithoutALastAddedRecord) {
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  scores->AddRecord(Values({{"Score", 40}, {"Player", "Zoë <&>"}, {"Level", 2}}), "kingdom");
  scores->AddRecord(Values({{"Score", 90}, {"Player", " Al "}}), "kingdom");
  ASSERT_TRUE(scores->SaveToFolder(user_));
  EXPECT_EQ(ReadDeciphered(user_ + "highscores.dat"),
            "<highscores><recordtables><recordtable name=\"kingdom\"><records>"
            "<record><params><param name=\"Score\">90</param><param name=\"Player\"> Al </param>"
            "<param name=\"Level\"/></params></record>"
            "<record><params><param name=\"Score\">40</param>"
            "<param name=\"Player\">Zoë &lt;&amp;&gt;</param><param name=\"Level\">2</param>"
            "</params></record></records></recordtable></recordtables></highscores>");

  const Ref<THighScores> loaded = Create<THighScores>(kDefinition);
  EXPECT_EQ(loaded->LoadFromFolder(user_, resources_), TLoadResult::lrLoaded);
  EXPECT_EQ(Listing(Kingdom(loaded)), "90: Al  40:Zoë <&>");
  EXPECT_EQ(Kingdom(loaded)->GetLastAddedIndex(), -1);
  // Loading adds to what is there.
  loaded->LoadFromFolder(user_, resources_);
  EXPECT_EQ(Listing(Kingdom(loaded)), "90: Al  90: Al  40:Zoë <&> 40:Zoë <&>");
}

// Twelve records are loaded into a table that holds 10. After sorting, the lowest two, 10 and 5,
// are cut, and the list ends at 15.
TEST_F(HighScoresFileTest, LoadingSortsTrimsAndKeepsOnlyKnownTablesAndValues) {
  std::string records;
  for (int score : {5, 30, 10, 20, 60, 50, 40, 70, 80, 90, 100, 15})
    records += "<record><params><param name=\"Score\">" + std::to_string(score) +
               "</param><param name=\"Extra\">x</param><param>unnamed</param>"
               "<param name=\"player\">p" +
               std::to_string(score) + "</param></params></record>";
  WriteStore(user_ + "highscores.dat",
             "<highscores><recordtables><recordtable name=\"other\"><records><record><params>"
             "<param name=\"Score\">999</param></params></record></records></recordtable>"
             "<recordtable name=\"KINGDOM\"><records>" +
                 records + "</records></recordtable></recordtables></highscores>");
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  EXPECT_EQ(scores->LoadFromFolder(user_, resources_), TLoadResult::lrLoaded);
  // The "other" table is not in the definition, so it is ignored. "KINGDOM" matches kingdom
  // ignoring case, and the lower-case "player" fills Player.
  EXPECT_EQ(scores->GetRecordTables()->GetCount(), 1);
  const Ref<IRecordTable> table = Kingdom(scores);
  EXPECT_EQ(Listing(table),
            "100:p100 90:p90 80:p80 70:p70 60:p60 50:p50 40:p40 30:p30 20:p20 15:p15");
  EXPECT_EQ(table->GetLastAddedIndex(), -1);
  const Ref<IParamCollection> first = table->GetRecords()->FindRecord(Variant(0))->GetParams();
  EXPECT_EQ(first->GetCount(), 3);
  EXPECT_FALSE(first->GetParam(Variant("Extra")));
  EXPECT_TRUE(first->GetParam(Variant("Level"))->GetValue().IsEmpty());
}

TEST_F(HighScoresFileTest, WithoutAUsableUserFileTheShippedDefaultIsLoaded) {
  WriteStore(resources_ + "highscores.dat",
             "<highscores><recordtables><recordtable name=\"kingdom\"><records><record><params>"
             "<param name=\"Score\">500</param><param name=\"Player\">Ship</param></params>"
             "</record></records></recordtable></recordtables></highscores>");
  const std::string shipped = ReadDeciphered(resources_ + "highscores.dat");
  // The first pass has no user file; the second has a user file that can't be deciphered. Either
  // way, the shipped default is loaded and the default file itself stays unchanged.
  for (const char* userFile : {static_cast<const char*>(nullptr), "not enciphered xml"}) {
    SCOPED_TRACE(userFile ? userFile : "no user file");
    if (userFile) std::ofstream(user_ + "highscores.dat") << userFile;
    const Ref<THighScores> scores = Create<THighScores>(kDefinition);
    scores->LoadFromFolder(user_, resources_);
    EXPECT_EQ(Listing(Kingdom(scores)), "500:Ship");
    EXPECT_EQ(ReadDeciphered(resources_ + "highscores.dat"), shipped) << "the default is untouched";
    EXPECT_FALSE(std::filesystem::exists(user_ + "highscores.dat"))
        << "a damaged file is set aside";
  }

  // The player's own file wins over the default.
  const Ref<THighScores> own = Create<THighScores>(kDefinition);
  own->AddRecord(Values({{"Score", 7}, {"Player", "Me"}}), "kingdom");
  ASSERT_TRUE(own->SaveToFolder(user_));
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  scores->LoadFromFolder(user_, resources_);
  EXPECT_EQ(Listing(Kingdom(scores)), "7:Me");

  // No file anywhere: empty tables.
  std::filesystem::remove_all(user_);
  std::filesystem::remove_all(resources_);
  const Ref<THighScores> none = Create<THighScores>(kDefinition);
  // With neither file present, loading reports lrMissing and the tables stay empty.
  EXPECT_EQ(none->LoadFromFolder(user_, resources_), TLoadResult::lrMissing);
  EXPECT_EQ(Kingdom(none)->GetRecords()->GetCount(), 0);
}

TEST_F(HighScoresFileTest, AFailedSaveAnswersFalseAndKeepsTheTables) {
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  scores->AddRecord(Values({{"Score", 7}}), "kingdom");
  // Saving into a folder that doesn't exist fails, and the records in memory stay as they were.
  EXPECT_FALSE(scores->SaveToFolder(root_ + "/missing-folder/"));
  EXPECT_EQ(Kingdom(scores)->GetRecords()->GetCount(), 1);
}

}  // namespace
}  // namespace vc
