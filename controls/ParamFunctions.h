// Formulas written in data as trees of small function objects (constants, variables, pi, a
// random whole number, sine, cosine, power, sum, difference, product, quotient, maximum,
// minimum), evaluated against a parameter list that supplies the variables. Motion decorators
// and particle emitters compute positions and counts with them.
//
// Evaluation never throws: an undefined result ((-2)^0.5, 0^0, a division by 0) is NaN, which
// every caller ignores, as it ignores any other non-finite result.
#pragma once

#include <string>

#include "engine/RandomGenerator.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Params.h"
#include "foundation/XMLStorage.h"

namespace vc {

class IFunction : public virtual INamedObject {
 public:
  // params may be null (variables are then 0); random is the game's generator, and without it
  // a random function answers 0.
  virtual double GetValue(IParamCollection* params, TRandomGenerator* random) = 0;
};

class IFunctionCollection : public virtual ITypedCollection<IFunction> {
 public:
  // By position (0-based) or name; null when absent.
  virtual Ref<IFunction> GetFunction(const Variant& key) const = 0;
  // Appends under the function's own name; null and a name already present add nothing, so of
  // two functions of one name the first stays.
  virtual void AddFunction(const Ref<IFunction>& function) = 0;
};

// The functions of a "functions" element: each child "function" made from its "type" and
// "name"; an unknown type, or an object that is no function, is skipped.
class TFunctionCollection : public TKeyedCollection<IFunction>,
                            public virtual IFunctionCollection,
                            public virtual IPersistObject {
 public:
  Ref<IFunction> GetFunction(const Variant& key) const override { return FindItem(key); }
  void AddFunction(const Ref<IFunction>& function) override { AddItem(function); }

  // The named function's value; NaN when there is no such function.
  double ValueOf(const std::string& name, IParamCollection* params, TRandomGenerator* random);

  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return "functions"; }
};

// Answers 0.
class TAbstractFunction : public TNamedObject,
                          public virtual IFunction,
                          public virtual IPersistObject {
 public:
  double GetValue(IParamCollection*, TRandomGenerator*) override { return 0.0; }
  // "name"; subclasses add their own attributes.
  void LoadFromStorage(IHierStorage* storage) override;
  // "name" and "type".
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return "function"; }

 protected:
  void SetTypeName(std::string typeName) { TypeName = std::move(typeName); }

 private:
  std::string TypeName;
};

// "pi_function"
class TPiFunction : public TAbstractFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection*, TRandomGenerator*) override;
};
VC_TYPE_NAME(TPiFunction, "pi_function");

// "value_function": the number of "value" (default 0; text that is no number keeps it).
class TValueFunction : public TAbstractFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection*, TRandomGenerator*) override { return Value; }
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  double Value = 0.0;
};
VC_TYPE_NAME(TValueFunction, "value_function");

// "rangerandom_function": a whole number 0 .. n - 1, n the value rounded; 0 when n <= 0.
class TRangeRandomFunction : public TValueFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection*, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TRangeRandomFunction, "rangerandom_function");

// "variable_function": the parameter "param_name" as a number; 0 when absent or no number.
class TVariableFunction : public TAbstractFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator*) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  std::string ParamName;
};
VC_TYPE_NAME(TVariableFunction, "variable_function");

// A function of the argument functions in its child "functions", in order; a missing argument
// counts as 0.
class TComplexFunction : public TAbstractFunction {
 public:
  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  int ArgumentCount() const { return Functions->GetCount(); }
  double Argument(int index, IParamCollection* params, TRandomGenerator* random);

  Ref<TFunctionCollection> Functions;
};

// "sin_function", "cos_function": of the first argument, in radians.
class TSinFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TSinFunction, "sin_function");

class TCosFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TCosFunction, "cos_function");

// "power_function": the first argument raised to "power" (default 1). A whole exponent takes
// negative bases too; otherwise only positive bases have a value.
class TPowerFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  double Power = 1.0;
};
VC_TYPE_NAME(TPowerFunction, "power_function");

// The folds over the arguments: the sum starts from 0, the others from the first argument
// (0 without arguments) and take the further ones in order.
class TSumFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TSumFunction, "sum_function");

class TDifferenceFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TDifferenceFunction, "difference_function");

class TMultiplyFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TMultiplyFunction, "multiply_function");

class TDivisionFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TDivisionFunction, "division_function");

class TMaxFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TMaxFunction, "max_function");

class TMinFunction : public TComplexFunction {
 public:
  void Initialize() override;
  double GetValue(IParamCollection* params, TRandomGenerator* random) override;
};
VC_TYPE_NAME(TMinFunction, "min_function");

// The power as the functions define it; NaN where it is undefined.
double FunctionPower(double base, double exponent);

}  // namespace vc
