/*
 * Builds the form for one schedule and moves its values between the controls and the TASASchedule
 * that GetSchedule returns. CreateControls makes the widgets and ties their change signals to one
 * refresh; LoadFromObject fills them, UpdateControls greys or hides what the current choices rule
 * out, CanAccept decides whether the entries are complete, and SaveToObject writes them back.
 * Parts that are switched off are saved with a false flag next to the value the schedule already
 * held, so switching them on later finds it again. The controls have to exist before loading or
 * saving.
 */
#include "fuASAAddSchedule.h"

#include "ASAEvents.h"
#include "fuAddField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <limits>

namespace {

// The sign bit of the days-of-month mask: the last day of the month.
constexpr quint32 kLastDayOfMonth = 0x80000000u;

// Shared by the three time fields, so that they show seconds in the same 24-hour form. The parent
// owns the returned editor.
QTimeEdit* TimeEdit(QWidget* parent, const char* name) {
  auto* edit = new QTimeEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  return edit;
}

}  // namespace

// No control exists yet after this: the pointers stay null, as the header initialises them, until
// CreateControls runs. UpdateControls and CanAccept test for that state.
TfmASAAddSchedule::TfmASAAddSchedule(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddMetaObject(owner, editing, object) {
  setObjectName(QStringLiteral("fmASAAddSchedule"));
}

// The cast gives null when there is no object or it is not a schedule, so callers test the result
// before use.
TASASchedule* TfmASAAddSchedule::GetSchedule() const {
  return dynamic_cast<TASASchedule*>(GetMetaObject());
}

// The order matters. The base builds its part first, then the widgets are made, and the signals
// are connected last, because UpdateControls tests cbeTriggersOn alone and then uses the day
// panels, which are created after it.
void TfmASAAddSchedule::CreateControls() {
  TfmAddMetaObject::CreateControls();
  QWidget* client = GetClientArea();
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(8, 8, 8, 8);

  auto* top = new QGridLayout;
  edName = new QLineEdit(client);
  edName->setObjectName(QStringLiteral("edName"));
  laName = new QLabel(QStringLiteral("&Name:"), client);
  laName->setObjectName(QStringLiteral("laName"));
  laName->setBuddy(edName);
  top->addWidget(laName, 0, 0);
  top->addWidget(edName, 0, 1, 1, 4);

  Label1 = new QLabel(QStringLiteral("&Start Time:"), client);
  Label1->setObjectName(QStringLiteral("Label1"));
  // Both radio buttons have the same parent, so Qt treats them as one exclusive group and checking
  // one unchecks the other.
  rbAt = new QRadioButton(QStringLiteral("At"), client);
  rbAt->setObjectName(QStringLiteral("rbAt"));
  teStartTime = TimeEdit(client, "teStartTime");
  Label1->setBuddy(rbAt);
  top->addWidget(Label1, 1, 0);
  top->addWidget(rbAt, 1, 1);
  top->addWidget(teStartTime, 1, 2);
  rbBetween = new QRadioButton(QStringLiteral("Between"), client);
  rbBetween->setObjectName(QStringLiteral("rbBetween"));
  teStartIntervalBegin = TimeEdit(client, "teStartIntervalBegin");
  laAnd = new QLabel(QStringLiteral("and"), client);
  laAnd->setObjectName(QStringLiteral("laAnd"));
  teStartIntervalEnd = TimeEdit(client, "teStartIntervalEnd");
  top->addWidget(rbBetween, 2, 1);
  top->addWidget(teStartIntervalBegin, 2, 2);
  top->addWidget(laAnd, 2, 3);
  top->addWidget(teStartIntervalEnd, 2, 4);

  cbStartDate = new QCheckBox(QStringLiteral("S&tart date:"), client);
  cbStartDate->setObjectName(QStringLiteral("cbStartDate"));
  // Today is the proposal that stays in the field when a schedule without a valid date is loaded.
  deStartDate = new QDateEdit(QDate::currentDate(), client);
  deStartDate->setObjectName(QStringLiteral("deStartDate"));
  deStartDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  deStartDate->setCalendarPopup(true);
  top->addWidget(cbStartDate, 3, 0, 1, 2);
  top->addWidget(deStartDate, 3, 2);
  column->addLayout(top);

  gbRecurrenceOptions = new QGroupBox(QStringLiteral("Recurrence"), client);
  gbRecurrenceOptions->setObjectName(QStringLiteral("gbRecurrenceOptions"));
  auto* recurrence = new QVBoxLayout(gbRecurrenceOptions);
  auto* repeat = new QHBoxLayout;
  cbRepeatEvery = new QCheckBox(QStringLiteral("&Repeat Every: "), gbRecurrenceOptions);
  cbRepeatEvery->setObjectName(QStringLiteral("cbRepeatEvery"));
  seRepeatTimes = new QSpinBox(gbRecurrenceOptions);
  seRepeatTimes->setObjectName(QStringLiteral("seRepeatTimes"));
  // Any amount the catalog holds loads unchanged.
  seRepeatTimes->setRange(0, std::numeric_limits<int>::max());
  cbRepeatInterval = new QComboBox(gbRecurrenceOptions);
  cbRepeatInterval->setObjectName(QStringLiteral("cbRepeatInterval"));
  cbRepeatInterval->addItems(ASAEventValues::UnitCaptions());
  repeat->addWidget(cbRepeatEvery);
  repeat->addWidget(seRepeatTimes);
  repeat->addWidget(cbRepeatInterval);
  repeat->addStretch(1);
  recurrence->addLayout(repeat);
  auto* triggers = new QHBoxLayout;
  cbTriggersOn = new QCheckBox(QStringLiteral("Tri&ggers on"), gbRecurrenceOptions);
  cbTriggersOn->setObjectName(QStringLiteral("cbTriggersOn"));
  cbeTriggersOn = new QComboBox(gbRecurrenceOptions);
  cbeTriggersOn->setObjectName(QStringLiteral("cbeTriggersOn"));
  // The order is fixed by the code that reads it: index 0 means weekdays and index 1 days of the
  // month in UpdateControls, CanAccept, LoadFromObject and SaveToObject.
  cbeTriggersOn->addItems({QStringLiteral("Days of the week"), QStringLiteral("Days of the month")});
  triggers->addWidget(cbTriggersOn);
  triggers->addWidget(cbeTriggersOn);
  triggers->addStretch(1);
  recurrence->addLayout(triggers);

  // Weekdays three to a row, days of the month seven to a row.
  pnlDaysOfWeek = new QWidget(gbRecurrenceOptions);
  pnlDaysOfWeek->setObjectName(QStringLiteral("pnlDaysOfWeek"));
  auto* week = new QGridLayout(pnlDaysOfWeek);
  week->setContentsMargins(0, 0, 0, 0);
  week->setVerticalSpacing(2);
  // The position in this array is also the bit number in the weekday mask, so Sunday is bit 0 and
  // Saturday bit 6. Reordering the names would shift the days that are loaded and saved.
  const char* weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int i = 0; i < 7; ++i) {
    auto* box = new QCheckBox(QString::fromLatin1(weekdays[i]), pnlDaysOfWeek);
    box->setObjectName(QStringLiteral("cbWeekday%1").arg(i));
    week->addWidget(box, i / 3, i % 3);
    FWeekdayBoxes << box;
  }
  pnlDaysOfMonth = new QWidget(gbRecurrenceOptions);
  pnlDaysOfMonth->setObjectName(QStringLiteral("pnlDaysOfMonth"));
  auto* month = new QGridLayout(pnlDaysOfMonth);
  month->setContentsMargins(0, 0, 0, 0);
  month->setVerticalSpacing(2);
  for (int n = 1; n <= 31; ++n) {
    auto* box = new QCheckBox(QString::number(n), pnlDaysOfMonth);
    box->setObjectName(QStringLiteral("cbMonthDay%1").arg(n));
    // Day 15, for example, lands in row 14 / 7 = 2, column 14 % 7 = 0. The list holds it at index
    // 14, which is also its bit in the mask.
    month->addWidget(box, (n - 1) / 7, (n - 1) % 7);
    FMonthDayBoxes << box;
  }
  recurrence->addWidget(pnlDaysOfWeek);
  recurrence->addWidget(pnlDaysOfMonth);
  column->addWidget(gbRecurrenceOptions);
  column->addStretch(1);

  // One lambda without parameters serves all these signals, since Qt lets a slot ignore the
  // arguments a signal carries.
  const auto refresh = [this] { RefreshControls(); };
  connect(edName, &QLineEdit::textChanged, this, refresh);
  // The list type is spelled out because radio buttons and check boxes are different pointer
  // types, from which no common element type would be deduced.
  for (QAbstractButton* button :
       std::initializer_list<QAbstractButton*>{rbAt, rbBetween, cbStartDate, cbRepeatEvery, cbTriggersOn})
    connect(button, &QAbstractButton::toggled, this, refresh);
  connect(cbeTriggersOn, &QComboBox::currentIndexChanged, this, refresh);
  connect(seRepeatTimes, &QSpinBox::valueChanged, this, refresh);
  for (QCheckBox* box : FWeekdayBoxes) connect(box, &QCheckBox::toggled, this, refresh);
  for (QCheckBox* box : FMonthDayBoxes) connect(box, &QCheckBox::toggled, this, refresh);
  // Radio buttons start unchecked, so one has to be chosen here for a new schedule; otherwise both
  // time rows would be disabled.
  rbAt->setChecked(true);
  resize(470, 430);
  UpdateControls();
}

// Derives visibility and enabling from the check boxes, radio buttons and combo alone, never from
// the schedule, so it can run at any moment once the controls exist.
void TfmASAAddSchedule::UpdateControls() {
  TfmAddMetaObject::UpdateControls();
  if (!cbeTriggersOn) return;
  const bool monthly = cbeTriggersOn->currentIndex() == 1;
  pnlDaysOfWeek->setVisible(!monthly);
  pnlDaysOfMonth->setVisible(monthly);
  // Both day panels follow this check box, including the hidden one, so changing the combo shows a
  // panel that is already in the right state.
  const bool days = cbTriggersOn->isChecked();
  cbeTriggersOn->setEnabled(days);
  pnlDaysOfWeek->setEnabled(days);
  pnlDaysOfMonth->setEnabled(days);
  for (QCheckBox* box : FWeekdayBoxes) box->setEnabled(days);
  for (QCheckBox* box : FMonthDayBoxes) box->setEnabled(days);
  seRepeatTimes->setEnabled(cbRepeatEvery->isChecked());
  cbRepeatInterval->setEnabled(cbRepeatEvery->isChecked());
  deStartDate->setEnabled(cbStartDate->isChecked());
  teStartTime->setEnabled(rbAt->isChecked());
  for (QWidget* widget : std::initializer_list<QWidget*>{teStartIntervalBegin, laAnd, teStartIntervalEnd})
    widget->setEnabled(rbBetween->isChecked());
}

// Tests run from the cheapest requirement to the day list: base conditions, a name that is not
// just blanks, a positive amount if repetition is on, and at least one day if a day list is on.
bool TfmASAAddSchedule::CanAccept() {
  if (!TfmAddMetaObject::CanAccept() || !edName || edName->text().trimmed().isEmpty()) return false;
  if (cbRepeatEvery->isChecked() && seRepeatTimes->value() <= 0) return false;
  if (!cbTriggersOn->isChecked()) return true;
  // A list with no day would be written "ON ()"; the last day of the month kept from the catalog
  // counts as a day.
  const bool monthly = cbeTriggersOn->currentIndex() == 1;
  for (QCheckBox* box : monthly ? FMonthDayBoxes : FWeekdayBoxes)
    if (box->isChecked()) return true;
  // Reached when no box of the chosen list is ticked. Weekdays are then refused; a monthly list
  // still passes if the schedule's mask has the sign bit, which SaveToObject will keep.
  TASASchedule* schedule = GetSchedule();
  return monthly && schedule && (schedule->GetDaysOfMonth() & kLastDayOfMonth) != 0;
}

// Setting controls fires their signals, so refreshes run while the form is half filled. The
// closing UpdateControls settles the state, also when no value differed and no signal was sent.
void TfmASAAddSchedule::LoadFromObject() {
  TfmAddMetaObject::LoadFromObject();
  TASASchedule* schedule = GetSchedule();
  if (!schedule) return;
  edName->setText(schedule->GetObjectName());
  // Both calls are needed: Qt ignores unchecking the checked button of an exclusive group, so with
  // a stop time it is the second call that moves the choice to Between.
  rbAt->setChecked(!schedule->HasStopTime());
  rbBetween->setChecked(schedule->HasStopTime());
  teStartTime->setTime(schedule->GetStartTime());
  // The start time goes into both rows, so switching between At and Between begins from the same
  // value. Afterwards the rows are independent and saving reads the one chosen.
  teStartIntervalBegin->setTime(schedule->GetStartTime());
  teStartIntervalEnd->setTime(schedule->GetStopTime());
  cbStartDate->setChecked(schedule->HasStartDate());
  if (schedule->GetStartDate().isValid()) deStartDate->setDate(schedule->GetStartDate());
  cbRepeatEvery->setChecked(schedule->HasInterval());
  seRepeatTimes->setValue(schedule->GetIntervalAmount());
  cbRepeatInterval->setCurrentIndex(cbRepeatInterval->findText(schedule->GetIntervalUnitCaption()));
  cbTriggersOn->setChecked(schedule->HasDaysOfWeek() || schedule->HasDaysOfMonth());
  // Weekdays win if the schedule has both lists; the monthly view opens only when days of the
  // month stand alone.
  cbeTriggersOn->setCurrentIndex(!schedule->HasDaysOfWeek() && schedule->HasDaysOfMonth() ? 1 : 0);
  // A mask of 34 has bits 1 and 5 set and ticks Monday and Friday. With the list off its boxes are
  // left alone, although the schedule may still hold days.
  if (schedule->HasDaysOfWeek())
    for (int i = 0; i < FWeekdayBoxes.size(); ++i)
      FWeekdayBoxes[i]->setChecked((schedule->GetDaysOfWeek() >> i) & 1u);
  if (schedule->HasDaysOfMonth())
    for (int n = 1; n <= FMonthDayBoxes.size(); ++n)
      FMonthDayBoxes[n - 1]->setChecked((schedule->GetDaysOfMonth() >> (n - 1)) & 1u);
  UpdateControls();
}

// Writes the name trimmed, matching the test in CanAccept, and then each part with its on or off
// flag.
void TfmASAAddSchedule::SaveToObject() {
  TfmAddMetaObject::SaveToObject();
  TASASchedule* schedule = GetSchedule();
  if (!schedule) return;
  schedule->SetObjectName(edName->text().trimmed());
  if (rbBetween->isChecked()) {
    schedule->SetStartTime(teStartIntervalBegin->time());
    schedule->SetStopTime(true, teStartIntervalEnd->time());
  } else {
    schedule->SetStartTime(teStartTime->time());
    schedule->SetStopTime(false, schedule->GetStopTime());
  }
  const bool hasDate = cbStartDate->isChecked();
  schedule->SetStartDate(hasDate, hasDate ? deStartDate->date() : schedule->GetStartDate());
  if (cbRepeatEvery->isChecked()) {
    // The caption has to be set first, because the next line reads the resulting unit back from
    // the schedule; in the reverse order the former unit would be passed on.
    schedule->SetIntervalUnitByCaption(cbRepeatInterval->currentText());
    schedule->SetInterval(true, schedule->GetIntervalUnit(), seRepeatTimes->value());
  } else {
    schedule->SetInterval(false, schedule->GetIntervalUnit(), schedule->GetIntervalAmount());
  }
  const bool days = cbTriggersOn->isChecked();
  const bool weekly = days && cbeTriggersOn->currentIndex() == 0;
  const bool monthly = days && cbeTriggersOn->currentIndex() == 1;
  // Starts from the stored mask, so a weekly list that is off goes back unchanged; only an active
  // list is rebuilt from the boxes.
  quint8 weekdays = schedule->GetDaysOfWeek();
  if (weekly) {
    weekdays = 0;
    for (int i = 0; i < FWeekdayBoxes.size(); ++i)
      if (FWeekdayBoxes[i]->isChecked()) weekdays = quint8(weekdays | (1u << i));
  }
  schedule->SetDaysOfWeek(weekly, weekdays);
  quint32 monthDays = schedule->GetDaysOfMonth();
  if (monthly) {
    // The last day of the month has no box: what the schedule held is kept.
    monthDays &= kLastDayOfMonth;
    // With 0x80000001 stored and only day 15 ticked, the mask is first cut to 0x80000000 and then
    // gains bit 14, giving 0x80004000. The 31 boxes end at bit 30 and cannot touch the sign bit.
    for (int n = 1; n <= FMonthDayBoxes.size(); ++n)
      if (FMonthDayBoxes[n - 1]->isChecked()) monthDays |= quint32(1) << (n - 1);
  }
  schedule->SetDaysOfMonth(monthly, monthDays);
}

void RegisterASAAddScheduleDialog() {
  RegisterAddItemDialog<TfmASAAddSchedule>(QStringLiteral("TfmASAAddSchedule"));
}
