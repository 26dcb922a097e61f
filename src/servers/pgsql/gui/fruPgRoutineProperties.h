#pragma once
// PostgreSQL property frames of functions, aggregates, operators, triggers and base types (the
// frame contract: fruObjectProperties.h; the base: fruPgObjectProperties.h).
//
// Types are picked from the server's type tree dropped down under their rows, functions from a
// tree of the database's functions (a function row may also be typed into). Rows that the server
// cannot change on an existing object (an aggregate's or operator's signature, a type's functions)
// are only editable while the object is new; whatever such a frame offers for a new object is
// written back into it, so nothing edited is lost silently.
//
//   auto* frame = CreateFrame<TfrmPgTriggerProperties>(owner);
//   frame->SetMetaObject(trigger);
//   ... the user checks events and picks the trigger function ...
//   if (frame->CanApply()) { frame->SaveProperties(); trigger->SaveChanges(true); }
//
// GUI thread only.

#include "fruPgObjectProperties.h"

#include <QHash>

class QListWidget;
class TcxMetaObjectTreeList;
class TcxTypeTreeList;
class TPgAggregate;
class TPgFunction;
class TPgOperator;
class TPgTrigger;
class TPgType;

// The frames of this file share the function and type pop-ups.
class TfrmPgPickerProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  explicit TfrmPgPickerProperties(QWidget* owner = nullptr);

  // A tree of the database's functions under the pop-up row; a pick writes the function's
  // schema-qualified name (display form 2) into the row. The filter, when given, decides which
  // functions are offered. The tree is the frame's; it goes again with ClearPickers.
  TcxMetaObjectTreeList* AddFunctionPicker(
      TcxEditorRow* row, std::function<void(TVGObject* function, bool& accept)> filter = {});
  // The server's type tree of the data-type class under the pop-up row; a pick writes the type's
  // name, and opening the pop-up focuses the row's current text in the tree.
  TcxTypeTreeList* AddTypePicker(TcxEditorRow* row, TVGObjectClass typeClass, int popupHeight);
  // The type tree focuses the text (what the row holds after a load).
  void LocateType(TcxEditorRow* row, const QString& text);
  void ClearPickers();
  // The pop-up of the row gets this height instead of the grid's common one.
  void SetPopupHeight(TcxEditorRow* row, int height) { FPopupHeights.insert(row, height); }

 private:
  QHash<TcxEditorRow*, int> FPopupHeights;
  QList<QPair<TcxEditorRow*, TcxTypeTreeList*>> FTypeTrees;
  QList<QWidget*> FPickers;
};

class TfrmPgFuncProperties : public TfrmPgPickerProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgFuncProperties(QWidget* owner = nullptr);

  // Items of the Returns row.
  enum { riSingleValue = 0, riSetOfValues = 1, riTable = 2 };

  TcxEditorRow* vrReturns;
  TcxEditorRow* vrReturnType;
  TcxEditorRow* vrLanguage;
  TcxEditorRow* vrStrict;
  TcxEditorRow* vrExecPrivs;
  TcxEditorRow* vrCachable;
  TcxEditorRow* vrStability;

  TPgFunction* GetFunction() const;
  void SetupRows() override;
  void LoadProperties() override;
  // A function returning a table takes its result from its output columns: no return type then.
  void UpdateEditableRows() override;
  // A language, and a return type unless the function has output columns.
  bool IsInputValid() override;
  void SaveProperties() override;
  void vrReturnsEditPropertiesEditValueChanged();

 private:
  QString FLoadedReturnType;
};

class TfrmPgAggregateProperties : public TfrmPgPickerProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgAggregateProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrBaseType;
  TcxEditorRow* vrStateType;
  TcxEditorRow* vrStateFunction;
  TcxEditorRow* vrFinalFunction;
  TcxEditorRow* vrFinalType;
  TcxEditorRow* vrInitialCondition;

  TPgAggregate* GetAggregate() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // Base type, state type and state function.
  bool IsInputValid() override;
  // A new aggregate only: the server changes no signature of an existing one.
  void SaveProperties() override;
};

class TfrmPgOperatorProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgOperatorProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrKind;
  TcxEditorRow* vrFunction;
  TcxEditorRow* vrLeftArg;
  TcxEditorRow* vrRightArg;
  TcxEditorRow* vrCommutator;
  TcxEditorRow* vrNegator;
  TcxEditorRow* vrRestrictFunction;
  TcxEditorRow* vrJoinFunction;
  TcxEditorRow* vrLeftSortOperator;
  TcxEditorRow* vrRightSortOperator;
  TcxEditorRow* vrLessThanOperator;
  TcxEditorRow* vrGreaterThanOperator;
  TcxEditorRow* vrSupportsHashJoins;
  TcxEditorRow* vrSupportsMergeJoins;

  TPgOperator* GetOperator() const;
  // A new operator: the operand types offer "NONE" and the database's types, the operator rows
  // the operators of its schema, the function rows the functions of its schema.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // A function, and at least one operand type.
  bool IsInputValid() override;
  // A new operator takes every row (an operand "NONE" or empty is no operand).
  void SaveProperties() override;
};

class TfrmPgTriggerProperties : public TfrmPgPickerProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgTriggerProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrEnabled;
  TcxEditorRow* vrType;
  TcxEditorRow* vrSubject;
  TcxEditorRow* vrEvent;
  TcxEditorRow* vrFunction;
  TcxEditorRow* vrArguments;
  TcxEditorRow* vrWhenCondition;

  TPgTrigger* GetTrigger() const;
  // The function pop-up offers only functions returning the trigger type.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // A function and at least one event.
  bool IsInputValid() override;
  void SaveProperties() override;
  // The event bit set of the Event(s) row (bit 0 insert, 1 update, 2 delete).
  int GetEventBits() const;
  // The checked events' captions joined by " OR ", and back.
  static QString EventsText(int bits);
  static int EventBitsOfText(const QString& text);
  // The check list the Event(s) row drops down.
  QListWidget* GetEventList() const { return FEventList; }

 private:
  QListWidget* FEventList;
};

class TfrmPgTypeProperties : public TfrmPgPickerProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgTypeProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrInputFunction;
  TcxEditorRow* vrOutputFunction;
  TcxEditorRow* vrReceiveFunction;
  TcxEditorRow* vrSendFunction;
  TcxEditorRow* vrAnalyzeFunction;
  TcxEditorRow* vrInternalLength;
  TcxEditorRow* vrDefault;
  TcxEditorRow* vrElement;
  TcxEditorRow* vrDelimiter;
  TcxEditorRow* vrAlignment;
  TcxEditorRow* vrPassedByValue;
  TcxEditorRow* vrStorage;

  TPgType* GetType() const;
  void SetupRows() override;
  void LoadProperties() override;
  // Every row only while the type is new.
  void UpdateEditableRows() override;
  // Input and output functions.
  bool IsInputValid() override;
  // A new type only; the delimiter is one character (the first of the row).
  void SaveProperties() override;
};
