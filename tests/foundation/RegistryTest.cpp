/*
 * Registers test classes in the process-wide class registry once for the suite. It then checks
 * lookup by name in any letter case and creation from type strings of the form
 * Name{key=value\\key=value}. Creation calls Initialize, then SetParam for each parameter in
 * order, then AfterConstruction. A throwing step frees the half-built object, and
 * CreateNamedObject answers null for a class lacking INamedObject. LiveObjectCount, read before
 * and after, shows that nothing is left alive.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/EngineGeneralClasses.h"
#include "foundation/GeneralClasses.h"

namespace vc {
namespace {

// Writes down every creation step it receives.
class Recorder : public TNamedObject {
 public:
  // Each override appends its step, so Steps records the exact order in which creation called
  // them.
  void Initialize() override { Steps.push_back("Initialize"); }
  void SetParam(const std::string& name, const std::string& value) override {
    Steps.push_back("SetParam(" + name + "," + value + ")");
  }
  void AfterConstruction() override { Steps.push_back("AfterConstruction"); }
  std::vector<std::string> Steps;
};

class Faulty : public TNamedObject {
 public:
  // Throws on the parameter named "fail", to test cleanup when a creation step fails midway.
  void SetParam(const std::string& name, const std::string&) override {
    if (name == "fail") throw std::runtime_error("refused");
  }
};

// Derives from TAbstractObject rather than TNamedObject, so it cannot be answered as an
// INamedObject.
class Unnamed : public TAbstractObject {};

class Shape : public TPropertyObject {
 public:
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table(
        TPropertyObject::ClassProperties(),
        {TProperty<Shape>{"sides", [](Shape& s) { return Variant(s.Sides); },
                          [](Shape& s, const Variant& v) { s.Sides = v.AsInt(); }}});
    return table;
  }
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  int Sides = 0;
};

class Registry : public ::testing::Test {
 protected:
  // Runs once before the suite's tests, and the registrations stay in the global registry for
  // every test below.
  static void SetUpTestSuite() {
    RegisterFoundationClasses();
    RegisterClass<Recorder>("SoundResource");
    RegisterClass<Recorder>("Foo");
    RegisterClass<Faulty>("Faulty");
    RegisterClass<Unnamed>("Unnamed");
    RegisterClass<Shape>("Shape");
    // A second class under a present name, in another case, is refused silently.
    RegisterClass<Unnamed>("SOUNDRESOURCE");
    // A default-constructed factory is registered under NilClass, yet FindClass does not find it.
    RegisterClass(TObjectFactory(), "NilClass");
  }
};

TEST_F(Registry, LooksUpNamesInAnyLetterCase) {
  struct Case {
    const char* name;
    bool found;
  };
  // Only letter case is ignored: surrounding spaces and a shortened name both miss.
  const Case cases[] = {
      {"SoundResource", true}, {"soundresource", true},   {"SOUNDRESOURCE", true},
      {"sOuNdReSoUrCe", true}, {" SoundResource", false}, {"SoundResource ", false},
      {"SoundResourc", false}, {"NilClass", false},       {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<bool>(FindClass(c.name)), c.found) << c.name;
  }
  // The class registered first keeps the name.
  Ref<TAbstractObject> obj = CreateObjectByName({}, "soundRESOURCE");
  EXPECT_TRUE(dynamic_cast<Recorder*>(obj.get()));
}

TEST_F(Registry, TypeStringsRunTheCreationStepsInOrder) {
  struct Case {
    const char* type;
    std::vector<std::string> steps;  // empty: no object
  };
  const std::string I = "Initialize", A = "AfterConstruction";
  // Braces nest, so in Foo{a=1\\b={x=2\\y=3}} the value of b is the inner text x=2\\y=3, passed
  // whole. Without the outer closing brace, the inner brace is never closed and its text splits at
  // the backslash into two parameters. Spaces around a key and a value are trimmed. A brace left
  // open still creates the object, but a space before the class name finds no class.
  const Case cases[] = {
      {"SoundResource", {I, A}},
      {"Foo{a=1\\b={x=2\\y=3}}", {I, "SetParam(a,1)", "SetParam(b,x=2\\y=3)", A}},
      {"FOO{a=1\\b={x=2\\y=3}}", {I, "SetParam(a,1)", "SetParam(b,x=2\\y=3)", A}},
      {"Foo{a=1\\b={x=2\\y=3}", {I, "SetParam(a,1)", "SetParam(b,{x=2)", "SetParam(y,3)", A}},
      {"soundresource{a=1\\b={x=2\\y=3}}", {I, "SetParam(a,1)", "SetParam(b,x=2\\y=3)", A}},
      {"SoundResource{", {I, A}},
      {"SoundResource{}", {I, A}},
      {"SoundResource{a=1)", {I, "SetParam(a,1)", A}},
      {"SoundResource{a=1\\junk\\b=2}", {I, "SetParam(a,1)", "SetParam(b,2)", "SetParam(,)", A}},
      {"SoundResource{ name = v }", {I, "SetParam(name,v)", A}},
      {" SoundResource{a=1}", {}},
      {"Missing{a=1}", {}},
      {"{a=1}", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Ref<TAbstractObject> obj = CreateObjectByType(c.type);
    auto* rec = dynamic_cast<Recorder*>(obj.get());
    if (c.steps.empty()) {
      EXPECT_FALSE(obj) << c.type;
    } else {
      ASSERT_TRUE(rec) << c.type;
      EXPECT_EQ(rec->Steps, c.steps) << c.type;
      // The returned Ref is the only owner, so creation keeps no reference of its own.
      EXPECT_EQ(rec->RefCount(), 1);
    }
  }
}

TEST_F(Registry, AFailingParameterFreesTheObjectAndPropagates) {
  const long before = LiveObjectCount();
  EXPECT_THROW(CreateObjectByType("Faulty{ok=1\\fail=2}"), std::runtime_error);
  // The count is back where it started, so the object was released before the exception left
  // CreateObjectByType.
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(Registry, CreatesNamedObjects) {
  const long before = LiveObjectCount();
  {
    Ref<INamedObject> named = CreateNamedObject("SoundResource{a=1}", "click");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetName(), "click");
    Ref<INamedObject> unnamed = CreateNamedObject("SoundResource", "");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->GetName(), "");
    // A class without INamedObject gives null and its object is freed at once.
    EXPECT_FALSE(CreateNamedObject("Unnamed", "x"));
    // Only named and unnamed are alive; the Unnamed object was already freed.
    EXPECT_EQ(LiveObjectCount(), before + 2);
    EXPECT_FALSE(CreateNamedObject("Missing", "x"));
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(Registry, PropertyObjectsAnswerThroughTheirInterface) {
  Ref<INamedObject> named = CreateNamedObject("Shape", "tri");
  // Asks the same object for another interface, and GetName still works through IPropertyObject.
  Ref<IPropertyObject> shape = QueryInterface<IPropertyObject>(named);
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->GetName(), "tri");
  shape->SetProperty("sides", Variant(3));
  EXPECT_EQ(shape->GetProperty("sides").AsInt(), 3);
  EXPECT_TRUE(shape->GetProperty("colour").IsNull());

  // TPropertyObject's own table has no entries, so every name misses on both read and write.
  Ref<TPropertyObject> plain = Create<TPropertyObject>();
  plain->SetProperty("anything", Variant(1));
  EXPECT_TRUE(plain->GetProperty("anything").IsNull());
}

}  // namespace
}  // namespace vc
