// Object base, counted references and the class registry.
//
// Every engine object derives from TAbstractObject. Interfaces derive virtually from IUnknown,
// so one intrusive count serves all the interfaces of an object. Ref<T> is the counted pointer;
// an object starts with a count of 0 and is freed when its last Ref goes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vc {

class IUnknown {
 public:
  void AddRef() const noexcept { ++refCount_; }
  void Release() const noexcept {
    if (--refCount_ == 0) delete this;
  }
  int RefCount() const noexcept { return refCount_; }

  IUnknown(const IUnknown&) = delete;
  IUnknown& operator=(const IUnknown&) = delete;

 protected:
  IUnknown() noexcept = default;
  virtual ~IUnknown() = default;

 private:
  mutable int refCount_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) { Acquire(); }
  Ref(const Ref& o) noexcept : p_(o.p_) { Acquire(); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : p_(o.get()) {
    Acquire();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : p_(o.Detach()) {}
  ~Ref() { Drop(); }

  Ref& operator=(const Ref& o) noexcept {
    Ref(o).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { Ref().swap(*this); }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
  // Hands the held reference to the caller, who must release it.
  T* Detach() noexcept { return std::exchange(p_, nullptr); }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  void Acquire() noexcept {
    if (p_) p_->AddRef();
  }
  void Drop() noexcept {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* p_ = nullptr;
};

// Answers the interface I of obj, or null when obj does not implement it.
template <class I, class T>
Ref<I> QueryInterface(T* obj) noexcept {
  return Ref<I>(dynamic_cast<I*>(obj));
}
template <class I, class T>
Ref<I> QueryInterface(const Ref<T>& obj) noexcept {
  return Ref<I>(dynamic_cast<I*>(obj.get()));
}

// Number of TAbstractObject instances alive; tests use it to prove nothing leaks.
long LiveObjectCount() noexcept;

class TAbstractObject : public virtual IUnknown {
 public:
  TAbstractObject() noexcept;
  ~TAbstractObject() override;

  // Creation steps, run by Construct() in this order; overrides call the base first.
  virtual void Initialize() {}
  // One construction parameter. Every override ignores an empty name.
  virtual void SetParam(const std::string& name, const std::string& value) {
    (void)name;
    (void)value;
  }
  virtual void AfterConstruction() {}
};

// Runs Initialize, SetParam for each pair of the parameter string, then AfterConstruction.
// On an exception the object is freed (if nobody else holds it) and the exception propagates.
Ref<TAbstractObject> Construct(TAbstractObject* fresh, const std::string& params);

// Makes a T with the creation steps; the usual way to create an object whose class is known.
template <class T>
Ref<T> Create(const std::string& params = {}) {
  Ref<TAbstractObject> obj = Construct(new T(), params);
  return Ref<T>(static_cast<T*>(obj.get()));
}

class INamedObject : public virtual IUnknown {
 public:
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
};

class TNamedObject : public TAbstractObject, public virtual INamedObject {
 public:
  std::string GetName() const override { return Name; }
  void SetName(const std::string& name) override { Name = name; }

  std::string Name;
};

// Class registry. A class is represented by the function that allocates a fresh instance.
using TObjectFactory = std::function<TAbstractObject*()>;

// Registers `factory` under `name` (compared without regard to case). A name already present
// or an empty factory stores nothing.
void RegisterClass(TObjectFactory factory, const std::string& name);
template <class T>
void RegisterClass(const std::string& name) {
  RegisterClass([] { return static_cast<TAbstractObject*>(new T()); }, name);
}

// A class states its type name once, after its declaration: VC_TYPE_NAME(TBallWidget,
// "widget_ball"). Its registration (RegisterClass<T>()) and its own SetTypeName read that one
// declaration; a class without one does not compile in either place.
template <class T>
struct TTypeNameOf;
#define VC_TYPE_NAME(Class, name)                    \
  template <>                                        \
  struct TTypeNameOf<Class> {                        \
    static constexpr const char* const Value = name; \
  }
template <class T>
constexpr const char* ClassTypeName() {
  return TTypeNameOf<T>::Value;
}
template <class T>
void RegisterClass() {
  RegisterClass<T>(ClassTypeName<T>());
}

// The factory registered under `name`, or an empty function.
TObjectFactory FindClass(const std::string& name);
// A new object of the class registered under `className`, constructed with `params`; null when
// the class is not registered.
Ref<TAbstractObject> CreateObjectByName(const std::string& params, std::string_view className);
// A new object from a type string "Class" or "Class{params}".
Ref<TAbstractObject> CreateObjectByType(std::string_view typeString);
// The new object's INamedObject with its name set; null when the class is unknown or has none.
Ref<INamedObject> CreateNamedObject(std::string_view typeString, const std::string& name);

// Registers the foundation library's classes; called by the program and by test fixtures.
void RegisterFoundationClasses();

}  // namespace vc
