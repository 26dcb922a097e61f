// The add-schedule dialog offscreen on schedules of an event made by hand: loading a time window,
// the days of the month as mask bits (with the last-day bit the dialog has no box for kept), the
// day lists switched off, and an interval unit no caption names.

#include "../ASAFixture.h"

#include "ASAEvents.h"
#include "fuASAAddSchedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Each test puts schedules on one shared event, opens the dialog on them and compares two
// directions: the controls right after loading, and the schedule again after SaveToObject.
class ASAAddScheduleTest : public ASAFixture {
 protected:
  void SetUp() override {
    ASAFixture::SetUp();
    MakeDatabase();
    Event = Make<TASAEvent>(Database.get(), QStringLiteral("nightly"));
    // The child lists have to exist before AddSchedule, which adds to the event's schedule list.
    Event->CreateChildLists();
  }
  TASASchedule* AddSchedule(const QString& name) {
    // Both casts are unchecked, so this relies on the event's schedule list making TASASchedule
    // objects.
    auto* schedule = static_cast<TASASchedule*>(static_cast<TVGObject*>(Event->GetSchedules()->AddNew()));
    schedule->SetObjectName(name);
    return schedule;
  }
  // The caller owns the dialog. Held in a local, it is destroyed when the test body ends, before
  // the fixture is torn down.
  static std::unique_ptr<TfmASAAddSchedule> Dialog(TASASchedule* schedule) {
    return TfmAddObject::Make<TfmASAAddSchedule>(nullptr, true, schedule);
  }
  TASAEvent* Event = nullptr;
};

}  // namespace

TEST_F(ASAAddScheduleTest, AWindowLoadsAsBetweenWithTheStartTimeShownForAtToo) {
  TASASchedule* schedule = AddSchedule(QStringLiteral("office_hours"));
  schedule->SetStartTime(QTime(8, 0));
  schedule->SetStopTime(true, QTime(18, 30, 15));
  schedule->SetInterval(true, 1, 30);
  // Bits 1 and 5 make the mask 0x22, which must mark Monday and Friday; bit 0 is therefore the day
  // before Monday.
  schedule->SetDaysOfWeek(true, quint8((1u << 1) | (1u << 5)));
  auto dialog = Dialog(schedule);
  EXPECT_EQ(dialog->edName->text(), "office_hours");
  EXPECT_TRUE(dialog->rbBetween->isChecked());
  EXPECT_EQ(dialog->teStartIntervalBegin->time(), QTime(8, 0));
  EXPECT_EQ(dialog->teStartIntervalEnd->time(), QTime(18, 30, 15));
  EXPECT_EQ(dialog->teStartTime->time(), QTime(8, 0));
  // The radio buttons decide which editors are enabled: the single start time holds the loaded
  // value but cannot be edited while Between is chosen.
  EXPECT_FALSE(dialog->teStartTime->isEnabled());
  EXPECT_TRUE(dialog->teStartIntervalEnd->isEnabled());
  EXPECT_EQ(dialog->seRepeatTimes->value(), 30);
  EXPECT_EQ(dialog->cbRepeatInterval->currentText(), "Minute");
  EXPECT_EQ(dialog->cbeTriggersOn->currentIndex(), 0);
  // The dialog is never shown, so isVisible() would be false for both panels; isVisibleTo() tells
  // whether a panel would appear along with the dialog.
  EXPECT_TRUE(dialog->pnlDaysOfWeek->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->pnlDaysOfMonth->isVisibleTo(dialog.get()));
  QStringList checked;
  for (QCheckBox* box : dialog->WeekdayBoxes())
    if (box->isChecked()) checked << box->text();
  // The whole list is compared, so an extra marked day fails as well as a missing one.
  EXPECT_EQ(checked, QStringList({"Monday", "Friday"}));
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  // Saving the picture does not create its folder, so it is made first.
  QDir().mkpath(folder);
  EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/asa-add-schedule.png")));

  // Back to a start time: the stop time is no longer written.
  dialog->rbAt->setChecked(true);
  // 01:15 differs from the loaded 08:00, so a save that left the old start time in place would
  // fail below.
  dialog->teStartTime->setTime(QTime(1, 15));
  dialog->SaveToObject();
  EXPECT_FALSE(schedule->HasStopTime());
  EXPECT_EQ(schedule->GetStartTime(), QTime(1, 15));
  EXPECT_FALSE(schedule->ScheduleClause().contains(QStringLiteral("BETWEEN")));
}

// Days 1 and 15 are bits 0 and 14 (ON (1, 15)); the last day of the month, the sign bit, has no box
// and is kept.
TEST_F(ASAAddScheduleTest, DaysOfTheMonthAreMaskBitsAndTheLastDayIsKept) {
  TASASchedule* fresh = AddSchedule(QStringLiteral("monthly"));
  auto dialog = Dialog(fresh);
  dialog->cbTriggersOn->setChecked(true);
  // Index 1 stands for the days of the month, index 0 for the days of the week.
  dialog->cbeTriggersOn->setCurrentIndex(1);
  EXPECT_TRUE(dialog->pnlDaysOfMonth->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->CanAccept()) << "a day list with no day";
  // A box's index is the day less one: at(0) is day 1 and at(14) is day 15.
  dialog->MonthDayBoxes().at(0)->setChecked(true);
  dialog->MonthDayBoxes().at(14)->setChecked(true);
  EXPECT_TRUE(dialog->CanAccept());
  dialog->SaveToObject();
  EXPECT_TRUE(fresh->HasDaysOfMonth());
  EXPECT_FALSE(fresh->HasDaysOfWeek());
  EXPECT_EQ(fresh->GetDaysOfMonth(), 0x00004001u);
  EXPECT_TRUE(fresh->ScheduleClause().contains(QStringLiteral("ON (1, 15)")))
      << fresh->ScheduleClause().toStdString();

  TASASchedule* loaded = AddSchedule(QStringLiteral("month_end"));
  // The sign bit and day 10 together, 0x80000200: one mark with a box and one without.
  loaded->SetDaysOfMonth(true, 0x80000000u | (1u << 9));
  auto again = Dialog(loaded);
  EXPECT_TRUE(again->MonthDayBoxes().at(9)->isChecked());
  EXPECT_TRUE(again->CanAccept());
  again->MonthDayBoxes().at(9)->setChecked(false);
  EXPECT_TRUE(again->CanAccept()) << "the last day alone is a day";
  again->MonthDayBoxes().at(2)->setChecked(true);
  again->SaveToObject();
  // Bit 9 is gone and bit 2 is new, giving 0x80000004: saving rewrites the bits that have boxes
  // and carries the sign bit over.
  EXPECT_EQ(loaded->GetDaysOfMonth(), 0x80000000u | (1u << 2));
}

// Switched off, both day flags clear; the boxes keep their marks (and the schedule its days) but
// are disabled.
TEST_F(ASAAddScheduleTest, SwitchingTheDaysOffClearsBothFlags) {
  TASASchedule* schedule = AddSchedule(QStringLiteral("weekends"));
  schedule->SetDaysOfWeek(true, quint8(1u | (1u << 6)));
  auto dialog = Dialog(schedule);
  dialog->cbTriggersOn->setChecked(false);
  EXPECT_FALSE(dialog->cbeTriggersOn->isEnabled());
  EXPECT_TRUE(dialog->WeekdayBoxes().at(0)->isChecked());
  EXPECT_FALSE(dialog->WeekdayBoxes().at(0)->isEnabled());
  dialog->SaveToObject();
  EXPECT_FALSE(schedule->HasDaysOfWeek());
  EXPECT_FALSE(schedule->HasDaysOfMonth());
  // The flag and the mask are separate: the mask is still 0x41 (bits 0 and 6), yet the clause
  // below has no day list because the flags are clear.
  EXPECT_EQ(schedule->GetDaysOfWeek(), quint8(1u | (1u << 6)));
  EXPECT_FALSE(schedule->ScheduleClause().contains(QStringLiteral(" ON ")));
}

TEST_F(ASAAddScheduleTest, AnUnknownIntervalCaptionStoresMinutes) {
  TASASchedule* schedule = AddSchedule(QStringLiteral("often"));
  schedule->SetInterval(false, 0, 0);
  auto dialog = Dialog(schedule);
  dialog->cbRepeatEvery->setChecked(true);
  EXPECT_FALSE(dialog->CanAccept()) << "an amount of 0";
  dialog->seRepeatTimes->setValue(5);
  // Index -1 leaves the combo box without a current caption, so there is no unit to look up when
  // saving.
  dialog->cbRepeatInterval->setCurrentIndex(-1);
  EXPECT_TRUE(dialog->CanAccept());
  dialog->SaveToObject();
  EXPECT_TRUE(schedule->HasInterval());
  EXPECT_EQ(schedule->GetIntervalAmount(), 5);
  EXPECT_EQ(schedule->GetIntervalUnitCaption(), "Minute");
  // A second save from the same dialog shows that the fallback to minutes does not stick once a
  // known caption is chosen.
  dialog->cbRepeatInterval->setCurrentText(QStringLiteral("Second"));
  dialog->SaveToObject();
  EXPECT_EQ(schedule->GetIntervalUnitCaption(), "Second");
}
