/*
 * Checks the name-keyed property tables that TPropertyObject subclasses build by chaining a static
 * table onto their parent's. Each entry pairs a name with an optional getter and setter. A derived
 * entry of the same name replaces only the half it supplies, so the other half is still found in
 * the parent table. Lookups go through the virtual GetPropertyTable, so calls made through
 * IPropertyObject reach the most derived table. SetPropertyValue answers a TPropertyWrite outcome
 * and sends failures to a process-wide report hook, while SetProperty folds that outcome into a
 * bool.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/EngineGeneralClasses.h"

namespace vc {
namespace {

class Base : public TPropertyObject {
 public:
  // Built once, on the first call, as a function-local static chained to TPropertyObject's table.
  // Here "label" has no setter and "reset" no getter, so they are read-only and write-only in
  // Base.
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
  // Virtual so that a Derived object reached through a Base or IPropertyObject reference still
  // uses Derived's table.
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  // The tests check these defaults, 1 and "base", to see that a refused write changed nothing.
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
  // Derived's getter multiplies by ten, so the 4 stored by Base's setter reads back as 40.
  EXPECT_EQ(object.GetProperty("size").AsInt(), 40);
  // The base's getter of "label" stays when the class adds only a setter.
  object.SetProperty("label", Variant("own"));
  EXPECT_EQ(object.GetProperty("label").AsString(), "own");
  object.SetProperty("ratio", Variant(2.5));
  EXPECT_DOUBLE_EQ(object.GetProperty("ratio").AsDouble(), 2.5);
  // The setter ignores its value, so an empty Variant is enough to zero Size.
  object.SetProperty("reset", Variant());
  EXPECT_EQ(d->Size, 0);

  // The base itself knows nothing of the derived names or overrides.
  Ref<Base> b = Create<Base>();
  b->SetProperty("size", Variant(4));
  EXPECT_EQ(b->GetProperty("size").AsInt(), 4);
  EXPECT_TRUE(b->GetProperty("ratio").IsNull());
  // Base's "label" has no setter, so the write is dropped and Label keeps "base".
  b->SetProperty("label", Variant("ignored"));
  EXPECT_EQ(b->Label, "base");
}

TEST(PropertyTable, MissesAndWriteOnlyNamesReadAsNullAndChangeNothing) {
  Ref<Derived> d = Create<Derived>();
  // Names must match exactly, letter case included, and "reset" has only a setter, so each of
  // these reads as null.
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
  // AsInt and AsDouble fail on these strings, but the failure does not escape SetProperty and
  // neither field is touched.
  d->SetProperty("size", Variant("not a number"));
  d->SetProperty("ratio", Variant("half"));
  EXPECT_EQ(d->Size, 1);
  EXPECT_DOUBLE_EQ(d->Ratio, 0.5);
}

// A write that does not take answers false and is told, with its place and why; one that takes
// is not told.
TEST(PropertyTable, WritesThatDoNotTakeAreReported) {
  std::vector<std::string> told;
  // The hook captures told by reference, so it is cleared at the end of the test before told goes
  // out of scope.
  SetPropertyWriteReport([&](const std::string& place, const std::string& message) {
    told.push_back(place + ": " + message);
  });
  struct Case {
    const char* Name;
    Variant Value;
    TPropertyWrite Outcome;
    const char* Told;  // empty: nothing
  };
  // When a conversion fails, its own reason follows the final ": ", so only the prefix in Told is
  // compared. The string "0.25" converts to a double and is taken.
  const std::vector<Case> cases = {
      {"size", Variant(4), TPropertyWrite::pwTaken, ""},
      {"ratio", Variant("0.25"), TPropertyWrite::pwTaken, ""},
      {"sizes", Variant(4), TPropertyWrite::pwUnknownName,
       "property \"sizes\" of Derived: no such property"},
      {"", Variant(4), TPropertyWrite::pwUnknownName, "property \"\" of Derived: no such property"},
      {"Size", Variant(4), TPropertyWrite::pwWrongCase,
       "property \"Size\" of Derived: no such property; \"size\" differs in letter case only"},
      {"RATIO", Variant(2.0), TPropertyWrite::pwWrongCase,
       "property \"RATIO\" of Derived: no such property; \"ratio\" differs in letter case only"},
      {"size", Variant("not a number"), TPropertyWrite::pwNotConverted,
       "property \"size\" of Derived: the value does not convert: "},
      {"ratio", Variant("half"), TPropertyWrite::pwNotConverted,
       "property \"ratio\" of Derived: the value does not convert: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ref<Derived> d = Create<Derived>();
    told.clear();
    EXPECT_EQ(d->SetPropertyValue(c.Name, c.Value), c.Outcome);
    if (*c.Told) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].substr(0, std::strlen(c.Told)), c.Told);
    } else {
      // The streamed told[0] is evaluated only when the expectation fails, that is, only when told
      // has an entry.
      EXPECT_TRUE(told.empty()) << told[0];
    }
    told.clear();
    // Each case is written a second time through the bool interface, which answers true only for
    // pwTaken.
    EXPECT_EQ(static_cast<IPropertyObject&>(*d).SetProperty(c.Name, c.Value),
              c.Outcome == TPropertyWrite::pwTaken);
  }
  // A name only the derived class writes is read only in the base.
  Ref<Base> b = Create<Base>();
  told.clear();
  EXPECT_EQ(b->SetPropertyValue("label", Variant("x")), TPropertyWrite::pwReadOnly);
  EXPECT_EQ(told,
            std::vector<std::string>{"property \"label\" of Base: the property is read only"});
  SetPropertyWriteReport(nullptr);
  // With the hook cleared, a failed write still answers false and reports nowhere.
  EXPECT_FALSE(b->SetProperty("nothing", Variant(1))) << "without a report: still false";
}

}  // namespace
}  // namespace vc
