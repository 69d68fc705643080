/*
 * Evaluates formulas stored as trees of function objects. Leaf functions answer a constant, pi, a
 * parameter's value or a random whole number. Composite functions evaluate the child functions in
 * their own collection, in order, and combine the results. TFunctionCollection builds each
 * function from a "function" section's "type" and "name", lets it read its own attributes, and
 * writes it back as one section per function. Undefined results come out as NaN rather than as
 * exceptions.
 */
#include "controls/ParamFunctions.h"

#include <cmath>
#include <exception>
#include <limits>

#include "foundation/NumberText.h"
#include "widgets/WidgetClasses.h"

namespace vc {

namespace {

// The one undefined result used by FunctionPower, the division fold and ValueOf, so callers can
// reject it with a single finiteness test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A number attribute; text that is no number keeps `def`.
double ReadNumber(IHierStorage* storage, const std::string& name, double def) {
  double value = def;
  // On failure def is returned, not value, so nothing the parser left in value escapes.
  if (!TryParseDouble(ReadText(storage, name), value, TNumberSyntax::nsLenient)) return def;
  return value;
}

// a0 for the folds; 0 without arguments.
template <class TStep>
double Fold(TComplexFunction& f, IParamCollection* params, TRandomGenerator* random, TStep step) {
  // The first argument seeds the fold and step is applied left to right. Difference of 10, 3, 2
  // goes 10, then 7, then 5. Arguments are evaluated in index order, so random functions draw in
  // that order.
  const int count = f.ArgumentCount();
  if (count == 0) return 0.0;
  double r = f.Argument(0, params, random);
  for (int k = 1; k < count; ++k) r = step(r, f.Argument(k, params, random));
  return r;
}

}  // namespace

double FunctionPower(double base, double exponent) {
  // Tested first because std::pow(NaN, 0) and std::pow(1, NaN) both give 1, which would hide an
  // undefined operand.
  if (std::isnan(base) || std::isnan(exponent)) return kNaN;
  // 0^0 is treated as undefined here, although std::pow gives 1.
  if (exponent == 0.0) return base == 0.0 ? kNaN : 1.0;
  // A negative exponent of 0 would be infinite through std::pow. Here it is NaN, and 0^3 is 0.
  if (base == 0.0) return exponent > 0.0 ? 0.0 : kNaN;
  // A whole exponent lets std::pow take negative bases, so (-2)^3 is -8. trunc(inf) equals inf, so
  // infinite exponents also go this way.
  if (std::trunc(exponent) == exponent) return std::pow(base, exponent);
  // A fractional exponent of a negative base, such as (-2)^0.5, has no real value.
  if (base < 0.0) return kNaN;
  // Only positive bases reach here. 4^0.5 is exp(0.5 * ln 4), which is 2 up to rounding.
  return std::exp(exponent * std::log(base));
}

// ---------------------------------------------------------------------------------------------
// TFunctionCollection

double TFunctionCollection::ValueOf(const std::string& name, IParamCollection* params,
                                    TRandomGenerator* random) {
  Ref<IFunction> function = Find(name);
  // NaN rather than 0 lets a caller tell an absent function from one whose value is 0.
  return function ? function->GetValue(params, random) : kNaN;
}

// Appends to what the collection already holds. A section whose type creates nothing, or creates
// no IFunction, is skipped.
void TFunctionCollection::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  const int count = storage->GetSectionCount("function");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> element = storage->GetSection("function", i);
    if (!element) continue;
    Ref<IFunction> function = QueryInterface<IFunction>(
        CreateNamedObject(ReadText(element.get(), "type"), ReadText(element.get(), "name")));
    if (!function) continue;
    // Attributes are loaded before AddFunction, because the function is added under the name it
    // then carries.
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(function))
      persist->LoadFromStorage(element.get());
    AddFunction(function);
  }
}

// Each persistable function gets a new "function" section, in collection order, so a later load
// restores the same order.
void TFunctionCollection::SaveToStorage(IHierStorage* storage) {
  if (!storage) return;
  for (int i = 0; i < GetCount(); ++i) {
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(At(i)))
      persist->SaveToStorage(storage->AddSection("function").get());
  }
}

// ---------------------------------------------------------------------------------------------
// TAbstractFunction and the leaves

void TAbstractFunction::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  // Only the name is read here. The concrete class, and so the type, was fixed when
  // CreateNamedObject made the object.
  SetName(ReadText(storage, "name"));
}

void TAbstractFunction::SaveToStorage(IHierStorage* storage) {
  if (!storage) return;
  storage->WriteValue("name", Variant(GetName()));
  // TypeName comes from SetTypeName in each subclass's Initialize, and it is the "type" that
  // LoadFromStorage feeds to CreateNamedObject.
  storage->WriteValue("type", Variant(TypeName));
}

void TPiFunction::Initialize() {
  TAbstractFunction::Initialize();
  SetTypeName(ClassTypeName<TPiFunction>());
}

double TPiFunction::GetValue(IParamCollection*, TRandomGenerator*) {
  return 3.141592653589793;
}

void TValueFunction::Initialize() {
  TAbstractFunction::Initialize();
  SetTypeName(ClassTypeName<TValueFunction>());
}

void TValueFunction::LoadFromStorage(IHierStorage* storage) {
  TAbstractFunction::LoadFromStorage(storage);
  if (!storage) return;
  Value = ReadNumber(storage, "value", 0.0);
}

void TValueFunction::SaveToStorage(IHierStorage* storage) {
  TAbstractFunction::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("value", Variant(FormatDouble(Value)));
}

void TRangeRandomFunction::Initialize() {
  // TValueFunction's Initialize runs first and this SetTypeName runs after it, so the later name
  // wins. "value" supplies n.
  TValueFunction::Initialize();
  SetTypeName(ClassTypeName<TRangeRandomFunction>());
}

double TRangeRandomFunction::GetValue(IParamCollection*, TRandomGenerator* random) {
  // The finiteness test comes before RoundHalfUp, so NaN and infinity never reach the integer
  // conversion.
  if (!random || !std::isfinite(Value)) return 0.0;
  const int64_t n = RoundHalfUp(Value);
  if (n <= 0) return 0.0;
  // n is clamped to INT32_MAX before narrowing to the generator's argument type.
  return random->Random(static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
}

void TVariableFunction::Initialize() {
  TAbstractFunction::Initialize();
  SetTypeName(ClassTypeName<TVariableFunction>());
}

double TVariableFunction::GetValue(IParamCollection* params, TRandomGenerator*) {
  if (!params) return 0.0;
  // A parameter that is not present answers 0, the same as a null collection.
  Ref<IParam> param = params->Find(ParamName);
  if (!param) return 0.0;
  try {
    return param->GetValue().AsDouble();
  } catch (const std::exception&) {
    return 0.0;  // a variable that is no number counts as 0, as an absent one does
  }
}

void TVariableFunction::LoadFromStorage(IHierStorage* storage) {
  TAbstractFunction::LoadFromStorage(storage);
  if (!storage) return;
  ParamName = ReadText(storage, "param_name");
}

void TVariableFunction::SaveToStorage(IHierStorage* storage) {
  TAbstractFunction::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("param_name", Variant(ParamName));
}

// ---------------------------------------------------------------------------------------------
// TComplexFunction and its folds

void TComplexFunction::Initialize() {
  TAbstractFunction::Initialize();
  // Created here so that Argument and ArgumentCount can dereference Functions without a null test.
  // Initialize must run before either is used.
  Functions = Create<TFunctionCollection>();
}

double TComplexFunction::Argument(int index, IParamCollection* params, TRandomGenerator* random) {
  // An index past the end, or a null entry, counts as 0. So sine with no arguments gives 0 and
  // cosine gives 1.
  Ref<IFunction> function = Functions->At(index);
  return function ? function->GetValue(params, random) : 0.0;
}

void TComplexFunction::LoadFromStorage(IHierStorage* storage) {
  TAbstractFunction::LoadFromStorage(storage);
  // Only the first "functions" section is read. Without one, the existing arguments stay
  // unchanged.
  if (!storage || storage->GetSectionCount("functions") <= 0) return;
  Functions->LoadFromStorage(storage->GetSection("functions", 0).get());
}

void TComplexFunction::SaveToStorage(IHierStorage* storage) {
  TAbstractFunction::SaveToStorage(storage);
  if (!storage) return;
  // A "functions" section is written even when it is empty.
  Functions->SaveToStorage(storage->AddSection("functions").get());
}

void TSinFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TSinFunction>());
}

double TSinFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  return std::sin(Argument(0, params, random));
}

void TCosFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TCosFunction>());
}

double TCosFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  return std::cos(Argument(0, params, random));
}

void TPowerFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TPowerFunction>());
  // A default of 1 makes a power function without "power" pass its argument through unchanged.
  Power = 1.0;
}

double TPowerFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  // Argument -2 with Power 3 gives -8. With Power 0.5 it gives NaN.
  return FunctionPower(Argument(0, params, random), Power);
}

void TPowerFunction::LoadFromStorage(IHierStorage* storage) {
  TComplexFunction::LoadFromStorage(storage);
  if (!storage) return;
  Power = ReadNumber(storage, "power", 1.0);
}

void TPowerFunction::SaveToStorage(IHierStorage* storage) {
  TComplexFunction::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("power", Variant(FormatDouble(Power)));
}

void TSumFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TSumFunction>());
}

double TSumFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  // Starts from 0 instead of going through Fold. The empty case is still 0, and a single argument
  // is its own sum.
  double s = 0.0;
  for (int k = 0; k < ArgumentCount(); ++k) s += Argument(k, params, random);
  return s;
}

void TDifferenceFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TDifferenceFunction>());
}

double TDifferenceFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  return Fold(*this, params, random, [](double r, double a) { return r - a; });
}

void TMultiplyFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TMultiplyFunction>());
}

double TMultiplyFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  return Fold(*this, params, random, [](double r, double a) { return r * a; });
}

void TDivisionFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TDivisionFunction>());
}

double TDivisionFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  // A zero divisor gives NaN rather than infinity. For 8, 2, 0 the fold goes 4, then NaN, and
  // later divisions keep NaN.
  return Fold(*this, params, random, [](double r, double a) { return a == 0.0 ? kNaN : r / a; });
}

void TMaxFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TMaxFunction>());
}

// An undefined argument makes the result undefined wherever it stands; std::fmax would drop it.
double TMaxFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  return Fold(*this, params, random, [](double r, double a) {
    // A NaN already in r also stays, because comparisons with NaN are false. max(1, NaN, 5) goes
    // 1, NaN, NaN.
    return std::isnan(a) ? a : r <= a ? a : r;
  });
}

void TMinFunction::Initialize() {
  TComplexFunction::Initialize();
  SetTypeName(ClassTypeName<TMinFunction>());
}

double TMinFunction::GetValue(IParamCollection* params, TRandomGenerator* random) {
  return Fold(*this, params, random, [](double r, double a) {
    // Mirrors the maximum. a <= r is false once r is NaN, so a NaN first argument survives every
    // later argument.
    return std::isnan(a) ? a : a <= r ? a : r;
  });
}

}  // namespace vc
