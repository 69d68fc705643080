/*
 * Tests for the parameter functions: small expression trees loaded from XML, in which each
 * function element has a type, an optional name and nested argument functions, and evaluates to a
 * double against a parameter collection and a random generator. The tests cover the value of each
 * type, NaN for undefined results, reading parameters, random draws, what loading skips, and
 * saving then loading back.
 */
#include "controls/ParamFunctions.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

class FunctionsTest : public ::testing::Test {
 protected:
  // Registers the classes before each test so the type names in the XML can be created.
  void SetUp() override { test::RegisterThroughControls(); }
  static Ref<TFunctionCollection> Load(const std::string& functions) {
    Ref<TFunctionCollection> list = Create<TFunctionCollection>();
    // The snippet is wrapped in a functions element, which is what a list loads from.
    list->LoadFromStorage(Xml("<functions>" + functions + "</functions>").get());
    return list;
  }
  // The value of the first function of the list.
  double Eval(const std::string& function, IParamCollection* params = nullptr) {
    Ref<TFunctionCollection> list = Load(function);
    Ref<IFunction> f = list->GetFunction(Variant(0));
    EXPECT_TRUE(f) << function;
    // -12345 is returned only after the check above has already failed.
    return f ? f->GetValue(params, &random_) : -12345.0;
  }

  // Seeded with 99, so the random tests draw the same numbers on every run.
  TRandomGenerator random_{99};
};

// A value function, unnamed unless a name is given.
std::string V(const std::string& value, const std::string& name = "") {
  return "<function name=\"" + name + "\" type=\"value_function\" value=\"" + value + "\"/>";
}
// A function of the given type, with extra attributes in more and its arguments nested from args.
std::string Of(const std::string& type, const std::string& args, const std::string& more = "",
               const std::string& name = "") {
  return "<function name=\"" + name + "\" type=\"" + type + "\" " + more + "><functions>" + args +
         "</functions></function>";
}
// Distinct names, as data gives its arguments.
std::string Args(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) out += V(values[i], "a" + std::to_string(i));
  return out;
}

TEST_F(FunctionsTest, EveryTypeEvaluates) {
  // difference takes the first argument minus the rest, 10 - 3 - 2 = 5; an empty sum, difference
  // or min gives 0; the nested case is (2 + 3) x 4 - 1 = 19.
  struct Case {
    std::string Xml;
    double Want;
  };
  const std::vector<Case> cases = {
      {"<function type=\"pi_function\"/>", 3.141592653589793},
      {V("2.75"), 2.75},
      {V(" -1e2 "), -100.0},
      {Of("sin_function", V("1.5707963267948966")), 1.0},
      {Of("cos_function", V("0")), 1.0},
      {Of("sum_function", ""), 0.0},
      {Of("sum_function", Args({"1", "2", "3.5"})), 6.5},
      {Of("multiply_function", Args({"7"})), 7.0},
      {Of("multiply_function", Args({"2", "3", "4"})), 24.0},
      {Of("division_function", Args({"1", "4"})), 0.25},
      {Of("difference_function", Args({"10", "3", "2"})), 5.0},
      {Of("difference_function", ""), 0.0},
      {Of("max_function", Args({"-1", "-5"})), -1.0},
      {Of("min_function", Args({"3", "-5", "4"})), -5.0},
      {Of("min_function", ""), 0.0},
      {Of("power_function", Args({"-2"}), "power=\"3\""), -8.0},
      {Of("power_function", Args({"4"}), "power=\"0.5\""), 2.0},
      {Of("power_function", Args({"2"}), "power=\"-2\""), 0.25},
      {Of("power_function", Args({"0"}), "power=\"2\""), 0.0},
      {Of("power_function", Args({"5"})), 5.0},  // the power defaults to 1
      // Nesting: (2 + 3) x max(1, 4) - pi^0
      {Of("difference_function",
          Of("multiply_function",
             Of("sum_function", Args({"2", "3"}), "", "s") +
                 Of("max_function", Args({"1", "4"}), "", "m"),
             "", "p") +
              Of("power_function", "<function type=\"pi_function\"/>", "power=\"0\"", "q")),
       19.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Eval(c.Xml), c.Want) << c.Xml;
}

TEST_F(FunctionsTest, UndefinedResultsAreNaNAndNeverThrow) {
  const std::vector<std::string> cases = {
      Of("power_function", Args({"-2"}), "power=\"0.5\""),
      Of("power_function", Args({"0"}), "power=\"0\""),
      Of("power_function", Args({"0"}), "power=\"-1\""),
      Of("division_function", Args({"1", "0"})),
      Of("division_function", Args({"0", "0"})),
      // A missing argument counts as 0, here as the base.
      Of("power_function", "", "power=\"0\""),
      Of("sum_function", Args({"1"}) + Of("division_function", Args({"1", "0"}), "", "z")),
      // max and min: an undefined argument wins wherever it stands.
      Of("max_function", Args({"1"}) + Of("division_function", Args({"1", "0"}), "", "z")),
      Of("max_function", Of("division_function", Args({"1", "0"}), "", "z") + Args({"1"})),
      Of("max_function",
         Args({"1"}) + Of("division_function", Args({"1", "0"}), "", "z") + V("5", "b")),
      Of("min_function", Args({"1"}) + Of("division_function", Args({"1", "0"}), "", "z")),
      Of("min_function", Of("division_function", Args({"1", "0"}), "", "z") + Args({"1"})),
      Of("min_function",
         Args({"1"}) + Of("division_function", Args({"1", "0"}), "", "z") + V("-5", "b")),
  };
  // Every case must give NaN, including 0 to the power 0 and any sum, max or min with a NaN
  // argument wherever it stands.
  for (const std::string& xml : cases) EXPECT_TRUE(std::isnan(Eval(xml))) << xml;
}

TEST_F(FunctionsTest, VariablesReadTheParametersAsNumbers) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  // time is an integer and x a double; word and text are strings, one numeric and one not.
  params->SetValue("time", Variant(250));
  params->SetValue("x", Variant(1.5));
  params->SetValue("word", Variant("abc"));
  params->SetValue("text", Variant("12.5"));
  const auto var = [](const std::string& name) {
    return "<function type=\"variable_function\" param_name=\"" + name + "\"/>";
  };
  EXPECT_DOUBLE_EQ(Eval(var("TIME"), params.get()), 250.0) << "names compare without case";
  EXPECT_DOUBLE_EQ(Eval(var("x"), params.get()), 1.5);
  EXPECT_DOUBLE_EQ(Eval(var("text"), params.get()), 12.5);
  EXPECT_DOUBLE_EQ(Eval(var("word"), params.get()), 0.0) << "text that is no number";
  EXPECT_DOUBLE_EQ(Eval(var("absent"), params.get()), 0.0);
  EXPECT_DOUBLE_EQ(Eval(var("time"), nullptr), 0.0);
  // time / 10, evaluated against changing parameters.
  Ref<TFunctionCollection> list =
      Load(Of("division_function", var("time") + V("10", "ten"), "", "x"));
  // The loaded list reads time at each evaluation, so setting it to 70 gives 7.
  params->SetValue("time", Variant(70));
  EXPECT_DOUBLE_EQ(list->ValueOf("x", params.get(), nullptr), 7.0);
  EXPECT_TRUE(std::isnan(list->ValueOf("y", params.get(), nullptr))) << "no such function";
}

TEST_F(FunctionsTest, RangeRandomDrawsBelowTheRoundedValue) {
  struct Case {
    std::string Value;
    std::set<double> Possible;
  };
  const std::vector<Case> cases = {
      {"3", {0, 1, 2}}, {"2.5", {0, 1, 2}}, {"2.4", {0, 1}}, {"1", {0}},
      {"0", {0}},       {"-4", {0}},        {"-2.5", {0}},
  };
  // The value is rounded, 2.5 up to 3 and 2.4 down to 2, and draws are whole numbers from 0 to one
  // below it; 1, 0 and negative values give only 0. The test expects 200 draws to hit every
  // possible value.
  for (const Case& c : cases) {
    Ref<TFunctionCollection> list =
        Load("<function type=\"rangerandom_function\" value=\"" + c.Value + "\"/>");
    Ref<IFunction> f = list->GetFunction(Variant(0));
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) seen.insert(f->GetValue(nullptr, &random_));
    EXPECT_EQ(seen, c.Possible) << c.Value;
    EXPECT_EQ(f->GetValue(nullptr, nullptr), 0.0) << "without a generator";
  }
  // The draws come from the generator handed in: the same seed, the same numbers.
  Ref<IFunction> f =
      Load("<function type=\"rangerandom_function\" value=\"1000\"/>")->GetFunction(Variant(0));
  TRandomGenerator a(4), b(4);
  // Each call draws once from the generator passed in, matching Random(1000) on a twin with the
  // same seed.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f->GetValue(nullptr, &a), b.Random(1000));
}

TEST_F(FunctionsTest, LoadingSkipsWhatItCannotUseAndKeepsDefaultsForBadNumbers) {
  // Of the seven, b has an unknown type, c is a widget and not a function, and A repeats a, with
  // case ignored; a, d, e and f stay.
  Ref<TFunctionCollection> list =
      Load(V("1", "a") + "<function name=\"b\" type=\"nonesuch\"/>" +
           "<function name=\"c\" type=\"group_widget\"/>" + V("2", "A") + V("zz", "d") +
           Of("power_function", Args({"3"}), "power=\"two\"", "e") + V("4", "f"));
  ASSERT_EQ(list->GetCount(), 4) << "unknown types, non-functions and a repeated name dropped";
  EXPECT_DOUBLE_EQ(list->ValueOf("a", nullptr, nullptr), 1.0) << "the first of two names stays";
  EXPECT_DOUBLE_EQ(list->ValueOf("d", nullptr, nullptr), 0.0) << "bad value keeps 0";
  EXPECT_DOUBLE_EQ(list->ValueOf("e", nullptr, nullptr), 3.0) << "bad power keeps 1";
  EXPECT_DOUBLE_EQ(list->ValueOf("f", nullptr, nullptr), 4.0) << "the rest still loads";
  // Of two unnamed arguments only the first stays, so the sum is 1.
  EXPECT_DOUBLE_EQ(Eval(Of("sum_function", V("1") + V("5"))), 1.0);
}

TEST_F(FunctionsTest, SavedListsLoadBackToTheSameValues) {
  // x = (1.25 + t) squared, so with t = 0.75 after loading back, (1.25 + 0.75)^2 = 4.
  const std::string xml =
      Of("power_function",
         Of("sum_function",
            V("1.25", "a") + "<function name=\"b\" type=\"variable_function\" param_name=\"t\"/>",
            "", "s"),
         "power=\"2\"", "x") +
      "<function name=\"r\" type=\"rangerandom_function\" value=\"1\"/>";
  Ref<TFunctionCollection> list = Load(xml);
  Ref<TXMLStorage> out = Create<TXMLStorage>();
  ASSERT_TRUE(out->CreateNew("functions"));
  // Saves to XML text and loads it into a new list.
  list->SaveToStorage(out.get());
  Ref<TFunctionCollection> back = Create<TFunctionCollection>();
  back->LoadFromStorage(Xml(out->SaveToString()).get());
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("t", Variant(0.75));
  ASSERT_EQ(back->GetCount(), 2);
  EXPECT_DOUBLE_EQ(back->ValueOf("x", params.get(), nullptr), 4.0);
  EXPECT_EQ(back->GetFunction(Variant("r"))->GetName(), "r");
}

}  // namespace
}  // namespace vc::ctest
