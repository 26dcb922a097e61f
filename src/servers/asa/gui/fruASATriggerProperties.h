#pragma once
// The property frame of a SQL Anywhere trigger: its level (row or statement), timing, events, the
// column list of UPDATE OF, the order, the REFERENCING names and the WHEN condition.
//
// The rows steer each other, so the values being edited live in a TASATriggerMediator, which tells
// the frame whenever a value that decides over other rows changes:
//   - a statement-level trigger always fires AFTER, and its timing cannot be chosen;
//   - the column list exists only with the "Update Fields" event, the remote name only for RESOLVE;
//   - a trigger on a view has neither an order nor a timing to choose;
//   - a trigger the server made for a foreign key is shown read-only.
// Saving writes the mediator's values into the trigger, so the column list reaches it as the user
// gave it (never split again from the row's display text).
//
// A trigger cannot be applied without an event, with "Update Fields" but no column (or together
// with other events: the catalog keeps UPDATE OF alone, so the others would be lost silently), or
// with a REFERENCING name that is not one identifier (plain, or in double quotes).
//
//   auto* frame = CreateFrame<TfrmASATriggerProperties>();
//   frame->SetMetaObject(trigger);
//   if (frame->CanApply()) frame->SaveProperties();
//
// GUI thread only.

#include "fruObjectProperties.h"

#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;
class TASACustomTrigger;
class TASATriggerType;
class TcxPopupEdit;
class TfrmASATriggerProperties;

class TASATriggerMediator {
 public:
  // Reads the trigger; editable decides every row's editing.
  TASATriggerMediator(TASACustomTrigger* trigger, bool editable, TfrmASATriggerProperties* frame);
  ~TASATriggerMediator();
  TASATriggerMediator(const TASATriggerMediator&) = delete;
  TASATriggerMediator& operator=(const TASATriggerMediator&) = delete;

  // Takes over order, names, condition, events, level, column list and timing of the trigger.
  void ReadTrigger();

  TASACustomTrigger* GetTrigger() const { return FTrigger; }
  bool IsEditable() const { return FEditable; }
  int GetOrder() const { return FOrder; }
  const QString& GetOldName() const { return FOldName; }
  const QString& GetNewName() const { return FNewName; }
  const QString& GetRemoteName() const { return FRemoteName; }
  const QString& GetCondition() const { return FCondition; }
  quint8 GetEventFlags() const { return FEventFlags; }
  quint8 GetLevel() const { return FLevel; }
  const QStringList& GetUpdateColumns() const { return FUpdateColumns; }
  TASATriggerType* GetTiming() const { return FTiming.get(); }

  // Notify when the value differs; statement level also sets the timing to AFTER.
  void SetEventFlags(quint8 flags);
  void SetLevel(quint8 level);
  // Stored without notifying.
  void SetOrder(int order) { FOrder = order; }
  void SetOldName(const QString& name) { FOldName = name; }
  void SetNewName(const QString& name) { FNewName = name; }
  void SetRemoteName(const QString& name) { FRemoteName = name; }
  void SetCondition(const QString& text) { FCondition = text; }
  void SetUpdateColumns(const QStringList& columns) { FUpdateColumns = columns; }
  // The timing whose caption is the text (the timing changes notify); false for no such caption.
  bool SetTimingByCaption(const QString& caption);
  QString GetTimingCaption() const;

  // Row editability, each also requiring the mediator to be editable.
  bool CanEditRemoteName() const;
  bool CanEditOrder() const;
  bool CanEditType() const;
  bool CanEditFieldList() const;
  bool CanEditCommon() const { return FEditable; }

  // Called when a steering value (events, level, timing) changes.
  std::function<void()> OnChange;

 private:
  void Notify();
  bool IsOnView() const;

  TASACustomTrigger* FTrigger;
  TfrmASATriggerProperties* FFrame;
  bool FEditable;
  int FOrder = 0;
  QString FOldName, FRemoteName, FCondition, FNewName;
  quint8 FEventFlags = 0;
  quint8 FLevel = 0;
  QStringList FUpdateColumns;
  TOwned<TASATriggerType> FTiming;
};

class TfrmASATriggerProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASATriggerProperties(QWidget* owner = nullptr);
  ~TfrmASATriggerProperties() override;

  TcxEditorRow* vrSubject;
  TcxEditorRow* vrType;
  TcxEditorRow* vrEvents;
  TcxEditorRow* vrUpdateOfFields;
  TcxEditorRow* vrOrder;
  TcxEditorRow* vrNewName;
  TcxEditorRow* vrOldName;
  TcxEditorRow* vrRemoteName;
  TcxEditorRow* vrWhenExpression;

  TASACustomTrigger* GetTrigger() const;
  TASATriggerMediator* GetMediator() const { return FMediator.get(); }

  // The checked event captions joined by ", " and back (captions compared without case).
  static QString EventsText(quint8 flags);
  static quint8 EventFlagsOfText(const QString& text);
  // Empty, a plain identifier, or one identifier in double quotes (inner quotes doubled).
  static bool IsReferencingName(const QString& name);

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // The framework's answer, an event, and a column list that stands alone and is not empty, and
  // REFERENCING names that are identifiers.
  bool CanApply() override;

  // The rows show the mediator's values (a row is written only when it differs).
  void ShowMediatorValues();
  // The mediator's on-change: editability, then the values.
  void MediatorChanged();

  // The select-items dialog over the owning table's columns; on OK the choice is the column list.
  void FieldListButtonClick();
  // The text editor on the condition; a changed text goes into the row.
  void WhenExpressionButtonClick();

 private:
  QWidget* MakeEventsPopup(QWidget* parent, TcxPopupEdit* edit);
  void RowEdited(TcxEditorRow* row);

  std::unique_ptr<TASATriggerMediator> FMediator;
};

// Registers the frame under "TfrmASATriggerProperties" for the properties factory.
void RegisterASATriggerPropertiesFrame();
