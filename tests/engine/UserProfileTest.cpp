/*
 * Exercises TUserProfileCollection: name lookup that ignores case, which profile is current after
 * select, delete and clear, and the users.dat file that SaveToFolder writes and LoadFromFolder
 * reads. The fixture reads and writes that file directly through TCipher_Xtea with UsersKey in
 * hex. This lets the tests pin the exact XML text and feed in hand-made XML. Loading merges into
 * the profiles already held instead of replacing them, and outside-storage attributes in the file
 * are not followed.
 */
#include "engine/UserProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Cipher.h"
#include "foundation/XMLStorage.h"

#include "foundation/Errors.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

TEST(UserProfileTest, AddProfileKeepsOneProfilePerNameAndRefusesBlankNames) {
  const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
  const Ref<IUserProfile> ann = profiles->AddProfile("Ann");
  ASSERT_TRUE(ann);
  ann->GetParams()->SetValue("level", 3);
  // A name differing only in case returns the existing profile instead of adding a second one, and
  // leaves its name and params as they were.
  EXPECT_EQ(profiles->AddProfile("ANN"), ann);
  EXPECT_EQ(ann->GetName(), "Ann") << "the existing profile is unchanged";
  EXPECT_EQ(ann->GetParams()->GetCount(), 1);
  EXPECT_EQ(ann->GetParams(), ann->GetParams()) << "the same list every time";

  // Empty or whitespace-only names give a null reference, while a padded name is accepted and kept
  // with its spaces.
  for (const char* blank : {"", " ", "\t \n"}) EXPECT_FALSE(profiles->AddProfile(blank)) << blank;
  EXPECT_TRUE(profiles->AddProfile(" Bob "));
  EXPECT_EQ(profiles->GetCount(), 2);
  EXPECT_FALSE(profiles->GetCurrentProfile()) << "adding selects nothing";
  // An integer Variant selects by position: 1 is the second profile added, and 2 is past the end,
  // giving null.
  EXPECT_EQ(profiles->FindProfile(Variant(1))->GetName(), " Bob ");
  EXPECT_FALSE(profiles->FindProfile(Variant(2)));
}

TEST(UserProfileTest, SelectionFollowsSelectAndDelete) {
  const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
  for (const char* name : {"Ann", "Bob", "Cid"}) profiles->AddProfile(name);

  struct Step {
    const char* action;  // "select X", "delete X", "delete #n", "clear"
    const char* current;
    int count;
  };
  // Expected state after each step, applied in order. Deleting a profile that is not selected
  // keeps the current one. Deleting the current one, or selecting an unknown name, clears the
  // selection.
  const Step steps[] = {
      {"select bob", "Bob", 3}, {"select nobody", "", 3}, {"select Cid", "Cid", 3},
      {"delete Ann", "Cid", 2}, {"delete #0", "Cid", 1},  {"delete cid", "", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    const std::string action = step.action;
    // The argument is everything after the first space, so "delete #0" gives "#0", which is then
    // read as position 0.
    const std::string arg = action.substr(action.find(' ') + 1);
    if (action.rfind("select", 0) == 0) {
      profiles->SelectProfile(arg);
    } else if (arg[0] == '#') {
      profiles->Delete(Variant(std::stoi(arg.substr(1))));
    } else {
      profiles->Delete(Variant(arg));
    }
    const Ref<IUserProfile> current = profiles->GetCurrentProfile();
    EXPECT_EQ(current ? current->GetName() : "", step.current);
    EXPECT_EQ(profiles->GetCount(), step.count);
  }

  profiles->AddProfile("Dee");
  profiles->SelectProfile("dee");
  // An unknown name throws the hash list's error and leaves the selection untouched.
  EXPECT_THROW(profiles->Delete(Variant("nobody")), EElHashListError);
  EXPECT_EQ(profiles->GetCurrentProfile()->GetName(), "Dee");
  profiles->Clear();
  EXPECT_FALSE(profiles->GetCurrentProfile());
}

class UserProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_.String() + "/"; }
  std::string ReadDeciphered() const {
    std::string text;
    EXPECT_EQ(ReadWholeFile(dir_ + "users.dat", text), TReadResult::rrRead);
    // find('\n') equal to size()-1 proves the single line feed is the last character and there is
    // no other line break.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line ending in a line feed";
    return TCipher_Xtea(UsersKey).CodeString(text, paDecode, sfHex);
  }
  void WriteEnciphered(const std::string& xml) const {
    std::ofstream(dir_ + "users.dat") << TCipher_Xtea(UsersKey).CodeString(xml, paEncode, sfHex);
  }
  test::TempFolder temp_{"vc-up"};
  std::string dir_;
};

TEST_F(UserProfileFileTest, ProfilesAndTheCurrentOneSurviveASaveAndALoad) {
  const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
  const Ref<IUserProfile> ann = profiles->AddProfile("Ann");
  ann->GetParams()->SetValue("PlayMode", "classic");
  ann->GetParams()->SetValue("level", 3);
  ann->SetDataStorage(" map=1;\nstars=2 ");
  profiles->AddProfile("Bob");
  profiles->SelectProfile("bob");
  ASSERT_TRUE(profiles->SaveToFolder(dir_));
  // Params are written in insertion order with the integer as text. The data storage keeps its
  // edge spaces and inner newline. A profile with nothing set still gets empty params and
  // datastorage elements.
  EXPECT_EQ(ReadDeciphered(),
            "<userprofiles current_user_profile_name=\"Bob\">"
            "<userprofile name=\"Ann\"><params><param name=\"PlayMode\" value=\"classic\"/>"
            "<param name=\"level\" value=\"3\"/></params>"
            "<datastorage> map=1;\nstars=2 </datastorage></userprofile>"
            "<userprofile name=\"Bob\"><params/><datastorage/></userprofile></userprofiles>");

  const Ref<TUserProfileCollection> loaded = Create<TUserProfileCollection>();
  EXPECT_EQ(loaded->LoadFromFolder(dir_), TLoadResult::lrLoaded);
  ASSERT_EQ(loaded->GetCount(), 2);
  // The stored current name "Bob" is restored as the selection, which is the second profile, at
  // index 1.
  EXPECT_EQ(loaded->GetCurrentProfile(), loaded->FindProfile(Variant(1)));
  const Ref<IUserProfile> annAgain = loaded->FindProfile(Variant("ann"));
  const Ref<IParamCollection> params = annAgain->GetParams();
  ASSERT_EQ(params->GetCount(), 2);
  EXPECT_EQ(params->GetParam(Variant(0))->GetName(), "PlayMode");
  // Values are read back as varString, even those first set as integers.
  EXPECT_EQ(params->GetParam(Variant(1))->GetValue().VarType(), varString)
      << "values come back as text";
  EXPECT_EQ(params->GetParam(Variant(1))->GetValue().AsString(), "3");
  EXPECT_EQ(annAgain->GetDataStorage(), " map=1;\nstars=2 ");

  // Without a current profile no attribute is written, and none is selected on loading.
  loaded->SelectProfile("");
  ASSERT_TRUE(loaded->SaveToFolder(dir_));
  EXPECT_EQ(ReadDeciphered().find("current_user_profile_name"), std::string::npos);
  const Ref<TUserProfileCollection> again = Create<TUserProfileCollection>();
  again->LoadFromFolder(dir_);
  EXPECT_FALSE(again->GetCurrentProfile());
}

TEST_F(UserProfileFileTest, LoadingMergesIntoTheProfilesInMemory) {
  WriteEnciphered(
      "<userprofiles current_user_profile_name=\"CID\">"
      "<userprofile name=\"ann\"><params><param name=\"level\" value=\"9\"/></params></userprofile>"
      "<userprofile name=\"  \"><datastorage>blank name</datastorage></userprofile>"
      "<userprofile name=\"Cid\"><params><param name=\"a\" value=\"1\"/></params>"
      "<datastorage>first</datastorage></userprofile>"
      "<userprofile name=\"CID\"><params><param name=\"b\" value=\"2\"/></params></userprofile>"
      "</userprofiles>");
  const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
  const Ref<IUserProfile> ann = profiles->AddProfile("Ann");
  ann->GetParams()->SetValue("PlayMode", "relax");
  ann->GetParams()->SetValue("level", 1);
  EXPECT_EQ(profiles->LoadFromFolder(dir_), TLoadResult::lrLoaded);

  // The blank-named entry is dropped, "Cid" and "CID" merge into one profile, and "ann" merges
  // into the Ann already in memory.
  ASSERT_EQ(profiles->GetCount(), 2) << "the blank name is skipped, the two Cids are one";
  EXPECT_EQ(profiles->FindProfile(Variant("ANN")), ann);
  // PlayMode exists only in memory and survives the load. Position 1 is still level, now
  // overwritten from 1 to 9 by the file.
  EXPECT_EQ(ann->GetParams()->GetParam(Variant("PlayMode"))->GetValue().AsString(), "relax");
  EXPECT_EQ(ann->GetParams()->GetParam(Variant(1))->GetValue().AsString(), "9");
  const Ref<IUserProfile> cid = profiles->GetCurrentProfile();
  ASSERT_TRUE(cid);
  // The merged profile reports the later spelling. Its params are the union of both entries, and
  // its data storage comes from the first entry because the second has none.
  EXPECT_EQ(cid->GetName(), "CID");
  EXPECT_EQ(cid->GetParams()->GetCount(), 2);
  EXPECT_EQ(cid->GetDataStorage(), "first");
}

TEST_F(UserProfileFileTest, ASaveFileNeverBorrowsFromOtherFiles) {
  std::vector<std::string> asked;
  // The hook records every name it is asked for. An empty list afterwards shows that the
  // _outstorage attributes made no read, so the Eve profile and its cheat param never appear.
  SetStorageFileReader([&](const std::string& name) -> std::optional<std::string> {
    asked.push_back(name);
    return "<userprofiles current_user_profile_name=\"Eve\"><userprofile name=\"Eve\"/>"
           "<params><param name=\"cheat\" value=\"1\"/></params></userprofiles>";
  });
  WriteEnciphered(
      "<userprofiles _outstorage=\"file=other.xml\"><userprofile name=\"Ann\" "
      "_outstorage=\"file=other.xml\"/></userprofiles>");
  const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
  profiles->LoadFromFolder(dir_);
  SetStorageFileReader(nullptr);
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(profiles->GetCount(), 1);
  // Nothing is selected, because the enciphered file itself names no current profile.
  EXPECT_FALSE(profiles->GetCurrentProfile());
  EXPECT_EQ(profiles->FindProfile(Variant("Ann"))->GetParams()->GetCount(), 0);
}

}  // namespace
}  // namespace vc
