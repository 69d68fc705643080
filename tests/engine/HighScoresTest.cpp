#include "engine/HighScores.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc {
namespace {

const char* const kDefinition =
    "\\record_table={name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player"
    "\\param=Level}}";

Ref<IParamCollection> Values(std::vector<std::pair<std::string, Variant>> values) {
  Ref<IParamCollection> params = Create<TParamCollection>();
  for (auto& [name, value] : values) params->SetValue(name, value);
  return params;
}

Ref<IRecordTable> Kingdom(const Ref<THighScores>& scores) {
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
  EXPECT_FALSE(scores->AddRecord(Values({{"Player", "no score"}}), "kingdom"));

  scores->ClearLastAdded();
  EXPECT_EQ(table->GetLastAddedIndex(), -1);
  scores->ClearAll();
  EXPECT_EQ(table->GetRecords()->GetCount(), 0);
}

TEST(HighScoresTest, AFullTableTakesOnlyScoresAboveItsLowest) {
  const Ref<THighScores> scores = Create<THighScores>(kDefinition);
  const Ref<IRecordTable> table = Kingdom(scores);
  for (int score = 100; score >= 10; score -= 10)
    ASSERT_TRUE(scores->AddRecord(Values({{"Score", score}}), "kingdom"));
  ASSERT_EQ(table->GetRecords()->GetCount(), 10);

  EXPECT_FALSE(scores->IsHighScore(10, "kingdom"));
  EXPECT_FALSE(scores->AddRecord(Values({{"Score", 10}}), "kingdom"));
  EXPECT_EQ(table->GetLastAddedIndex(), 9);

  EXPECT_TRUE(scores->IsHighScore(11, "kingdom"));
  ASSERT_TRUE(scores->AddRecord(Values({{"Score", 11}, {"Player", "new"}}), "kingdom"));
  EXPECT_EQ(table->GetRecords()->GetCount(), 10);
  EXPECT_EQ(table->GetLastAddedIndex(), 9);
  EXPECT_EQ(Listing(table), "100: 90: 80: 70: 60: 50: 40: 30: 20: 11:new");

  ASSERT_TRUE(scores->AddRecord(Values({{"Score", 1000}}), "kingdom"));
  EXPECT_EQ(table->GetLastAddedIndex(), 0);
  EXPECT_EQ(table->GetRecords()->FindRecord(Variant(9))->GetScore(), 20);

  // A lowest record whose score is no number counts as 0.
  table->GetRecords()->FindRecord(Variant(9))->GetParams()->SetValue("Score", "n/a");
  EXPECT_TRUE(table->IsHighScore(1));
}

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

}  // namespace
}  // namespace vc
