/*
 * Checks that Ref and QueryInterface share one reference count on the same object, and that the
 * object is freed when the last Ref goes.
 */
#include <gtest/gtest.h>

#include "foundation/GeneralClasses.h"

namespace vc {
namespace {

struct Probe : TNamedObject {};

TEST(Ref, CountsAndFreesAtLastRelease) {
  const long before = LiveObjectCount();
  {
    Ref<Probe> a(new Probe());
    Ref<INamedObject> b = QueryInterface<INamedObject>(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(LiveObjectCount(), before + 1);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace vc
