#include "engine/UserProfile.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Errors.h"

namespace vc {
namespace {

TEST(UserProfileTest, AddProfileKeepsOneProfilePerNameAndRefusesBlankNames) {
  const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
  const Ref<IUserProfile> ann = profiles->AddProfile("Ann");
  ASSERT_TRUE(ann);
  ann->GetParams()->SetValue("level", 3);
  EXPECT_EQ(profiles->AddProfile("ANN"), ann);
  EXPECT_EQ(ann->GetName(), "Ann") << "the existing profile is unchanged";
  EXPECT_EQ(ann->GetParams()->GetCount(), 1);
  EXPECT_EQ(ann->GetParams(), ann->GetParams()) << "the same list every time";

  for (const char* blank : {"", " ", "\t \n"}) EXPECT_FALSE(profiles->AddProfile(blank)) << blank;
  EXPECT_TRUE(profiles->AddProfile(" Bob "));
  EXPECT_EQ(profiles->GetCount(), 2);
  EXPECT_FALSE(profiles->GetCurrentProfile()) << "adding selects nothing";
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
  const Step steps[] = {
      {"select bob", "Bob", 3}, {"select nobody", "", 3}, {"select Cid", "Cid", 3},
      {"delete Ann", "Cid", 2}, {"delete #0", "Cid", 1},  {"delete cid", "", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    const std::string action = step.action;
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
  EXPECT_THROW(profiles->Delete(Variant("nobody")), EElHashListError);
  EXPECT_EQ(profiles->GetCurrentProfile()->GetName(), "Dee");
  profiles->Clear();
  EXPECT_FALSE(profiles->GetCurrentProfile());
}

}  // namespace
}  // namespace vc
