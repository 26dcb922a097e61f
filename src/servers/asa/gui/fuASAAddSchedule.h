#pragma once
// The dialog of one schedule of a SQL Anywhere event (ASAEvents.h): its name, a start time or a
// time window, an optional start date, an optional repetition interval, and the days of the week
// or of the month on which it fires.
//
// Days of the month are the bits of a mask, day n bit n-1; the sign bit stands for the last day of
// the month, which has no box here: a schedule loaded with it keeps it when saved. A day list that
// is switched off keeps its days in the schedule. OK is refused while a day list is on with no day
// in it, and while the repetition is on with an amount of 0, since neither is a schedule the server
// takes.
//
//   auto dialog = TfmAddObject::Make<TfmASAAddSchedule>(nullptr, true, schedule);
//   if (dialog->Execute()) ...
//
// GUI thread only.

#include "fuAddMetaObject.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class TASASchedule;

class TfmASAAddSchedule : public TfmAddMetaObject {
  Q_OBJECT
 public:
  TfmASAAddSchedule(QWidget* owner, bool editing, TVGObject* object);

  TASASchedule* GetSchedule() const;
  void LoadFromObject() override;
  void SaveToObject() override;
  void UpdateControls() override;
  bool CanAccept() override;

  // The day boxes (the form owns them): weekday i (0 Sunday), day of the month n at n-1.
  const QList<QCheckBox*>& WeekdayBoxes() const { return FWeekdayBoxes; }
  const QList<QCheckBox*>& MonthDayBoxes() const { return FMonthDayBoxes; }

  QLabel* laName = nullptr;
  QLineEdit* edName = nullptr;
  QLabel* Label1 = nullptr;
  QRadioButton* rbAt = nullptr;
  QTimeEdit* teStartTime = nullptr;
  QRadioButton* rbBetween = nullptr;
  QTimeEdit* teStartIntervalBegin = nullptr;
  QLabel* laAnd = nullptr;
  QTimeEdit* teStartIntervalEnd = nullptr;
  QCheckBox* cbStartDate = nullptr;
  QDateEdit* deStartDate = nullptr;
  QGroupBox* gbRecurrenceOptions = nullptr;
  QCheckBox* cbRepeatEvery = nullptr;
  QSpinBox* seRepeatTimes = nullptr;
  QComboBox* cbRepeatInterval = nullptr;
  QCheckBox* cbTriggersOn = nullptr;
  QComboBox* cbeTriggersOn = nullptr;
  QWidget* pnlDaysOfWeek = nullptr;
  QWidget* pnlDaysOfMonth = nullptr;

 protected:
  void CreateControls() override;

 private:
  QList<QCheckBox*> FWeekdayBoxes;
  QList<QCheckBox*> FMonthDayBoxes;
};

// Registers the dialog as the add-item dialog "TfmASAAddSchedule".
void RegisterASAAddScheduleDialog();
