#include <gtest/gtest.h>

#include <string>

#include "foundation/EngineGeneralClasses.h"

namespace vc {
namespace {

class Base : public TPropertyObject {
 public:
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table(
        TPropertyObject::ClassProperties(),
        {
            TProperty<Base>{"size", [](Base& b) { return Variant(b.Size); },
                            [](Base& b, const Variant& v) { b.Size = v.AsInt(); }},
            {"label", [](Base& b) { return Variant(b.Label); }},
            {"reset", nullptr, [](Base& b, const Variant&) { b.Size = 0; }},
        });
    return table;
  }
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  int Size = 1;
  std::string Label = "base";
};

// Overrides only the reading of "size" and the writing of "label"; adds names of its own.
class Derived : public Base {
 public:
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table(
        Base::ClassProperties(),
        {
            TProperty<Derived>{"size", [](Derived& d) { return Variant(d.Size * 10); }},
            {"label", nullptr, [](Derived& d, const Variant& v) { d.Label = v.AsString(); }},
            {"ratio", [](Derived& d) { return Variant(d.Ratio); },
             [](Derived& d, const Variant& v) { d.Ratio = v.AsDouble(); }},
        });
    return table;
  }
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  double Ratio = 0.5;
};

TEST(PropertyTable, DerivedClassAnswersItsOwnAndItsBaseNames) {
  Ref<Derived> d = Create<Derived>();
  IPropertyObject& object = *d;
  // The base's setter of "size" stays when the class replaces only its getter.
  object.SetProperty("size", Variant(4));
  EXPECT_EQ(d->Size, 4);
  EXPECT_EQ(object.GetProperty("size").AsInt(), 40);
  // The base's getter of "label" stays when the class adds only a setter.
  object.SetProperty("label", Variant("own"));
  EXPECT_EQ(object.GetProperty("label").AsString(), "own");
  object.SetProperty("ratio", Variant(2.5));
  EXPECT_DOUBLE_EQ(object.GetProperty("ratio").AsDouble(), 2.5);
  object.SetProperty("reset", Variant());
  EXPECT_EQ(d->Size, 0);

  // The base itself knows nothing of the derived names or overrides.
  Ref<Base> b = Create<Base>();
  b->SetProperty("size", Variant(4));
  EXPECT_EQ(b->GetProperty("size").AsInt(), 4);
  EXPECT_TRUE(b->GetProperty("ratio").IsNull());
  b->SetProperty("label", Variant("ignored"));
  EXPECT_EQ(b->Label, "base");
}

TEST(PropertyTable, MissesAndWriteOnlyNamesReadAsNullAndChangeNothing) {
  Ref<Derived> d = Create<Derived>();
  for (const char* name : {"", "SIZE", "siz", "sizes", "reset", "unknown"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(d->GetProperty(name).IsNull());
  }
  d->SetProperty("SIZE", Variant(9));
  d->SetProperty("unknown", Variant(9));
  EXPECT_EQ(d->Size, 1);
}

TEST(PropertyTable, ValueThatDoesNotConvertLeavesTheObjectAsItWas) {
  Ref<Derived> d = Create<Derived>();
  d->SetProperty("size", Variant("not a number"));
  d->SetProperty("ratio", Variant("half"));
  EXPECT_EQ(d->Size, 1);
  EXPECT_DOUBLE_EQ(d->Ratio, 0.5);
}

}  // namespace
}  // namespace vc
