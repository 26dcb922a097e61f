#pragma once
// Enumerated properties: attributes with a fixed set of values (a parameter's direction, a
// trigger's timing, a column's generation kind). Two forms live side by side:
// - TMetaEnum, whose values are state classes (one class per value, so a server module adds a
//   value by deriving a class, and asks whether the current state is a kind of a given class);
// - TSimpleMetaEnum, whose values are plain records added when it is made.
// Both are simple properties and track their changes as every property does (CustomObjectProperties.h):
// a change of state records the enumeration's change detail on the owner object.
//
// Usage:
//   TMetaParamScope scope(parameter);      // input, output, input/output; "IN" at first
//   scope.SetStateByKey("inout");          // records change detail 1 on the parameter
//   QString clause; scope.GetSQLClause(clause);  // "INOUT"

#include "CustomObjectProperties.h"

#include <initializer_list>
#include <vector>

// A value of a TMetaEnum: the class answers caption, SQL word, index and look-up key.
class TCustomObjectState : public TVGObject {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    // The caption the GUI shows, localized.
    virtual void GetCaption(QString& text) const { text.clear(); }
    // The SQL word of the value.
    virtual void GetSQLText(QString& text) const { text.clear(); }
    virtual int GetIndex() const { return 0; }
    // The name the value is looked up by; the SQL word in the base.
    virtual void GetKey(QString& text) const { GetSQLText(text); }
  };
  VG_OBJECT(TCustomObjectState, TVGObject)
 public:
  using TVGObject::TVGObject;
  const TClassMethods* StateMethods() const { return static_cast<const TClassMethods*>(ClassMethods()); }
  // The class-level answers of a state class.
  static const TClassMethods* StateMethodsOf(TVGObjectClass cls) {
    return static_cast<const TClassMethods*>(cls.Get());
  }
};

// Declares a state class with its SQL word, caption (language key and default) and index.
#define VG_OBJECT_STATE(Name, Base, SQLText, Key, Caption, Index)                       \
  class Name : public Base {                                                            \
   public:                                                                              \
    struct TClassMethods : Base::TClassMethods {                                        \
      void GetCaption(QString& text) const override;                                    \
      void GetSQLText(QString& text) const override { text = QStringLiteral(SQLText); } \
      int GetIndex() const override { return Index; }                                   \
    };                                                                                  \
    VG_OBJECT(Name, Base)                                                               \
   public:                                                                              \
    using Base::Base;                                                                   \
  }

// The state of an enumeration without values: "<Not available>" in the GUI, "<Not defined>" in SQL,
// index -1, no key.
class TNullObjectState : public TCustomObjectState {
 public:
  struct TClassMethods : TCustomObjectState::TClassMethods {
    void GetCaption(QString& text) const override;
    void GetSQLText(QString& text) const override { text = QStringLiteral("<Not defined>"); }
    int GetIndex() const override { return -1; }
    void GetKey(QString& text) const override { text.clear(); }
  };
  VG_OBJECT(TNullObjectState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};

VG_OBJECT_STATE(TInputParamScopeState, TCustomObjectState, "IN", "langInputScope", "Input", 1);
VG_OBJECT_STATE(TOutputParamScopeState, TCustomObjectState, "OUT", "langOutputScope", "Output", 2);
VG_OBJECT_STATE(TInputOutputParamScopeState, TCustomObjectState, "INOUT", "langInputOutputScope",
                "Input/Output", 3);
VG_OBJECT_STATE(TBeforeTriggerTypeState, TCustomObjectState, "BEFORE", "langBefore", "Before", 1);
VG_OBJECT_STATE(TAfterTriggerTypeState, TCustomObjectState, "AFTER", "langAfter", "After", 2);
VG_OBJECT_STATE(TInsteadOfTriggerTypeState, TCustomObjectState, "INSTEAD OF", "langInsteadOf", "Instead of",
                3);

// An enumeration whose values are state classes. The state classes are filled, and the default
// one selected, on first use (a C++ constructor cannot reach a descendant's FillStateClasses).
class TMetaEnum : public TSimpleObjectProperty {
  VG_OBJECT(TMetaEnum, TSimpleObjectProperty)
 public:
  explicit TMetaEnum(TVGObject* parent = nullptr);
  ~TMetaEnum() override;

  // The allowed state classes, in order (none here).
  virtual void FillStateClasses(TVGClassList& classes) { (void)classes; }
  // Records GetChangeDetail on the owner.
  virtual void RecordStateChange() { RecordChange(GetChangeDetail()); }
  virtual int GetChangeDetail() { return 1; }
  // The first state class, or the null state without any.
  virtual TVGObjectClass GetDefaultStateClass();
  // The first state class whose key equals the text without regard to case; null when none.
  virtual TVGObjectClass FindStateByKey(const QString& text);
  virtual TVGObjectClass FindStateByIndex(int index);

  const TVGClassList& GetStateClasses();
  TCustomObjectState* GetState();
  // Nothing when the state is of exactly that class; otherwise the change is recorded, the
  // property marked modified, and a state of the class (the default one for null) replaces the
  // current one; then Changed.
  void SetStateClass(TVGObjectClass cls);
  void SetStateByKey(const QString& text) { SetStateClass(FindStateByKey(text)); }
  void SetStateByIndex(int index) { SetStateClass(FindStateByIndex(index)); }
  // The current state is of the class or of a descendant of it.
  bool StateIs(TVGObjectClass cls);
  bool StateIsOneOf(std::initializer_list<TVGObjectClass> classes);
  int GetStateIndex();
  int GetSavedIndex() const { return FSavedIndex; }
  // The captions of the state classes with their indexes, into the cleared list.
  void GetStateCaptions(QStringList& captions, std::vector<int>& indexes);

  // The state's SQL word and caption.
  void GetSQLClause(QString& text) override;
  void GetDisplayText(QString& text) override;
  void SaveOriginalValues() override { FSavedIndex = GetStateIndex(); }
  void ResetValues() override { SetStateClass(GetDefaultStateClass()); }
  void Assign(TObject* source) override;

 private:
  void EnsureStates();
  bool FFilled = false;
  TVGClassList FStateClasses;
  TOwned<TCustomObjectState> FState;
  int FSavedIndex = -1;
};

// A parameter's direction: input, then output and input/output where supported.
class TMetaParamScope : public TMetaEnum {
  VG_OBJECT(TMetaParamScope, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  virtual bool IsInput() { return StateIs(GetInputStateClass()); }
  virtual TVGObjectClass GetInputStateClass() { return TInputParamScopeState::ClassRef(); }
  virtual TVGObjectClass GetOutputStateClass() { return TOutputParamScopeState::ClassRef(); }
  virtual TVGObjectClass GetInputOutputStateClass() { return TInputOutputParamScopeState::ClassRef(); }
  virtual bool SupportsOutput() { return true; }
  virtual bool SupportsInputOutput() { return true; }
  bool IsOutput() { return StateIs(GetOutputStateClass()); }
  bool IsInputOutput() { return StateIs(GetInputOutputStateClass()); }
};

// A trigger's timing: before and after; instead-of where a server kind enables it.
class TMetaTriggerType : public TMetaEnum {
  VG_OBJECT(TMetaTriggerType, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  virtual TVGObjectClass GetBeforeStateClass() { return TBeforeTriggerTypeState::ClassRef(); }
  virtual TVGObjectClass GetAfterStateClass() { return TAfterTriggerTypeState::ClassRef(); }
  virtual TVGObjectClass GetInsteadOfStateClass() { return TInsteadOfTriggerTypeState::ClassRef(); }
  virtual bool SupportsBefore() { return true; }
  virtual bool SupportsAfter() { return true; }
  virtual bool SupportsInsteadOf() { return false; }
};

// A value of a TSimpleMetaEnum.
struct TSimpleObjectState {
  int Index = 0;
  QString Caption;
  QString SQLText;
};

// An enumeration whose values are records (FillStates, run on first use); the first record is
// selected.
class TSimpleMetaEnum : public TSimpleObjectProperty {
  VG_OBJECT(TSimpleMetaEnum, TSimpleObjectProperty)
 public:
  using TSimpleObjectProperty::TSimpleObjectProperty;

  // The values; a subclass calls AddState.
  virtual void FillStates() {}
  virtual void RecordStateChange() { RecordChange(GetChangeDetail()); }
  virtual int GetChangeDetail() { return 1; }

  void AddState(int index, const QString& caption, const QString& sqlText);
  void AddStateObject(const TSimpleObjectState& state);
  void RemoveState(int index);
  const std::vector<TSimpleObjectState>& GetStates();
  // The current record; null without records.
  const TSimpleObjectState* GetState();
  // Nothing for an index without a record or the current one; otherwise the change is recorded,
  // the property marked modified, the record selected and Changed called.
  void SetStateByIndex(int index);
  // The record whose SQL text equals the text without regard to case.
  void SetStateBySQLText(const QString& text);
  void SetValue(int index) { SetStateByIndex(index); }
  // The current index; 0 without a state.
  int GetValue();
  bool ValueIs(int index) { return GetState() && GetState()->Index == index; }
  int GetSavedIndex() const { return FSavedIndex; }
  // The captions with their indexes, into the cleared lists.
  void GetStateTexts(QStringList& captions, std::vector<int>& indexes);

  void GetSQLClause(QString& text) override;
  void GetDisplayText(QString& text) override;
  void SaveOriginalValues() override { FSavedIndex = GetValue(); }
  void Assign(TObject* source) override;

 private:
  void EnsureStates();
  bool FFilled = false;
  std::vector<TSimpleObjectState> FStates;
  int FCurrent = -1;
  int FSavedIndex = 0;
};
