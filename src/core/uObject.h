#pragma once
// The root of the framework's classes, class references and comparable method pointers.
//
// A class reference (`TClass`) names a class and its ancestor, so factories can be handed
// classes and ask InheritsFrom; `TMetaClass` adds the virtual constructor of a hierarchy.
// Every framework class declares itself with VG_CLASS(Name, Base) inside its body.

#include <QString>

#include <type_traits>

class TObject;

class TClass {
 public:
  constexpr TClass(const char* name, const TClass* parent) : FName(name), FParent(parent) {}
  QString ClassName() const { return QString::fromLatin1(FName); }
  const char* RawName() const { return FName; }
  const TClass* ClassParent() const { return FParent; }
  // True for the class itself and for every descendant of ancestor.
  bool InheritsFrom(const TClass* ancestor) const {
    for (const TClass* c = this; c; c = c->FParent)
      if (c == ancestor) return true;
    return false;
  }

 private:
  const char* FName;
  const TClass* FParent;
};

#define VG_CLASS(Name, Base)                                                        \
 public:                                                                            \
  static const TClass* StaticClass() {                                              \
    static const TClass cls(#Name, Base::StaticClass());                            \
    return &cls;                                                                    \
  }                                                                                 \
  const TClass* ClassType() const override { return Name::StaticClass(); }          \
                                                                                    \
 private:

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClass* StaticClass() {
    static const TClass cls("TObject", nullptr);
    return &cls;
  }
  virtual const TClass* ClassType() const { return StaticClass(); }
  QString ClassName() const { return ClassType()->ClassName(); }
  bool InheritsFrom(const TClass* cls) const { return ClassType()->InheritsFrom(cls); }
};

// The refusal of an Assign between unrelated classes: EConvertError
// "Cannot assign a <source class> to a <target class>" ("nil" for no source).
[[noreturn]] void RaiseAssignError(const TObject* source, const TObject* target);

// A class reference that can also create instances: the virtual constructor of a hierarchy.
// Two references are equal when they name the same class.
template <typename Base, typename... Args>
class TMetaClass {
 public:
  using Factory = Base* (*)(Args...);
  constexpr TMetaClass() = default;
  constexpr TMetaClass(const TClass* info, Factory create) : FInfo(info), FCreate(create) {}

  template <typename T>
  static TMetaClass Of() {
    static_assert(std::is_base_of_v<Base, T>);
    return TMetaClass(T::StaticClass(), [](Args... args) -> Base* { return new T(args...); });
  }

  explicit operator bool() const { return FInfo != nullptr; }
  const TClass* Info() const { return FInfo; }
  QString ClassName() const { return FInfo ? FInfo->ClassName() : QString(); }
  bool InheritsFrom(const TClass* cls) const { return FInfo && FInfo->InheritsFrom(cls); }
  Base* Create(Args... args) const { return FCreate(args...); }
  bool operator==(const TMetaClass& other) const { return FInfo == other.FInfo; }

 private:
  const TClass* FInfo = nullptr;
  Factory FCreate = nullptr;
};

// A method bound to an object, held as its two halves (code and object) so that two
// bindings of the same method to the same object compare equal: subscriptions can be
// removed by value, as the notifiers need.
template <typename... Args>
class TMethod {
 public:
  using Code = void (*)(void* data, Args...);
  constexpr TMethod() = default;
  constexpr TMethod(Code code, void* data) : FCode(code), FData(data) {}

  // TMethod<...>::Bind<&TFoo::Handler>(foo)
  template <auto M, typename C>
  static TMethod Bind(C* object) {
    return TMethod(&Thunk<M, C>, static_cast<void*>(object));
  }

  explicit operator bool() const { return FCode != nullptr; }
  void operator()(Args... args) const { FCode(FData, args...); }
  bool operator==(const TMethod& other) const { return FCode == other.FCode && FData == other.FData; }
  Code GetCode() const { return FCode; }
  void* GetData() const { return FData; }

 private:
  template <auto M, typename C>
  static void Thunk(void* data, Args... args) {
    (static_cast<C*>(data)->*M)(args...);
  }
  Code FCode = nullptr;
  void* FData = nullptr;
};

// A method that takes the sender and returns nothing.
using TNotifyEvent = TMethod<TObject*>;
