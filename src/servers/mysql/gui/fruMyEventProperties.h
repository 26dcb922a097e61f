#pragma once
// The MySQL event editors. The event frame shows an event's Enabled and Preserve on completion
// flags and a one-line summary of its schedule; the schedule's ellipsis button opens the schedule
// (a TMyEventScheduleProperty) in the modal property form, where the schedule frame edits it: once
// at a time stamp (optionally shifted by an interval), or recurring at an interval with optional
// STARTS and ENDS time stamps.
//
// What the user accepts in the schedule dialog is kept by the event frame and reaches the event
// only in SaveProperties; a cancelled dialog leaves the row and the kept schedule as they were. The
// event's own CREATE or ALTER EVENT script then writes the schedule. GUI thread only.
//
//   auto* frame = CreateFrame<TfrmMyEventProperties>();
//   frame->SetMetaObject(event);
//   frame->vrScheduleEditPropertiesButtonClick();   // the schedule dialog
//   frame->SaveProperties();
//   event->SaveChanges(true);                       // ALTER EVENT ... ON SCHEDULE ...

#include "MyEvents.h"
#include "fruObjectProperties.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QRadioButton;

class TMyEventScheduleProperty : public TVGObject {
  VG_OBJECT(TMyEventScheduleProperty, TVGObject)
 public:
  using TVGObject::TVGObject;

  // The event whose schedule this is (not owned); its schedule is the stored one.
  TMyEvent* GetEvent() const { return FEvent; }
  void SetEvent(TMyEvent* event);

  const TMyEventSchedule& GetSchedule() const { return FSchedule; }
  void SetSchedule(const TMyEventSchedule& schedule) { FSchedule = schedule; }
  // The schedule differs from the event's.
  bool IsModified() const { return FEvent && !(FSchedule == FEvent->GetSchedule()); }
  bool IsRecurring() const { return FSchedule.Kind == TMyEventSchedule::skRecurring; }
  // The interval of the kind: the recurrence of a recurring schedule, the delay of a one-time one.
  const TMyEventInterval& GetInterval() const;
  TMyEventInterval& Interval();
  // The AT time stamp of a one-time schedule, STARTS of a recurring one; null is not set.
  QDateTime GetStartTime() const;
  void SetStartTime(const QDateTime& value);
  QString GetDisplayText() const { return FSchedule.GetDisplayText(); }

 private:
  TMyEvent* FEvent = nullptr;
  TMyEventSchedule FSchedule;
};

class TfrmMyEventProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyEventProperties(QWidget* owner = nullptr);
  ~TfrmMyEventProperties() override;

  TcxEditorRow* vrEnabled;
  TcxEditorRow* vrPreserveOnCompletion;
  TcxEditorRow* vrSchedule;

  TMyEvent* GetEvent() const;
  TMyEventScheduleProperty* GetScheduleProperty() const { return FSchedule.get(); }
  // The schedule accepted in the last dialog; none before the first OK.
  const std::optional<TMyEventSchedule>& GetSnapshot() const { return FSnapshot; }

  bool NeedsObjectBackup() override { return false; }
  void LoadProperties() override;
  void SaveProperties() override;
  void vrScheduleEditPropertiesButtonClick();

  // Shows the schedule in the modal property form (the form manager's unless replaced); true on OK.
  std::function<bool(TMyEventScheduleProperty* schedule)> ScheduleDialog;

 private:
  std::unique_ptr<TMyEventScheduleProperty> FSchedule;
  std::optional<TMyEventSchedule> FSnapshot;
};

class TfrmMyEventScheduleProperties : public TfrmCustomObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyEventScheduleProperties(QWidget* owner = nullptr);

  QRadioButton* rbStartsOnce;
  QDateTimeEdit* deStartOnceAt;
  QCheckBox* chDelay;
  QLineEdit* edIntervalValue;
  QComboBox* cbInterval;
  QRadioButton* rbRecurring;
  QLineEdit* edRecurringIntervalValue;
  QComboBox* cbRecurringInterval;
  QCheckBox* chStarts;
  QDateTimeEdit* deStarts;
  QCheckBox* chEnds;
  QDateTimeEdit* deEnds;

  TMyEventScheduleProperty* GetScheduleProperty() const;
  bool IsRecurringSelected() const;

  int GetContentHeight() override;
  // Nothing reaches the schedule before SaveProperties.
  bool NeedsObjectBackup() override { return false; }
  void InitializeForObject() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // An interval quantity is a number, or for the compound units a quoted-free text of digits and
  // separators; refused otherwise.
  bool IsInputValid() override;
  void SaveProperties() override;

  void rbRecurringClick();
  void rbStartsOnceClick();
  void chStartsPropertiesChange();
  void chEndsPropertiesChange();
  void chDelayPropertiesChange();
};

// Registers the event and schedule frames under the names the factory answers.
void RegisterMyEventFrames();
