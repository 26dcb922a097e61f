// The MySQL event frame and its schedule dialog: against the loopback MariaDB server a schedule
// changed in the dialog (once AT, recurring EVERY with STARTS and ENDS) is written by the event's
// ALTER EVENT and reads back equal; without a server, which inputs the dialog offers and what a
// cancelled or repeated dialog leaves. Pictures go to /tmp.

#include <gtest/gtest.h>

#include "MyObjectPropertiesFactory.h"
#include "MyServerFixture.h"
#include "fruMyEventProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace {

// The text must match the pattern exactly; otherwise fromString() gives an invalid QDateTime and
// the comparisons with it fail.
QDateTime At(const char* text) {
  return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Runs the schedule frame on the property as the modal form would: load, the user's steps, then
// (when the steps accept) the frame's save.
std::function<bool(TMyEventScheduleProperty*)> ScheduleSteps(
    std::function<bool(TfrmMyEventScheduleProperties*)> steps, const char* picture = nullptr) {
  // Steps and picture are captured by value because the returned function runs after
  // ScheduleSteps() has ended. Of the picture's name just the pointer is kept, so it has to be a
  // string literal or live as long as the function.
  return [steps, picture](TMyEventScheduleProperty* schedule) {
    auto frame = std::unique_ptr<TfrmMyEventScheduleProperties>(CreateFrame<TfrmMyEventScheduleProperties>());
    frame->SetObject(schedule);
    // False from the steps plays the Cancel button: the frame is dropped without the save below,
    // and the caller gets false as from a cancelled dialog.
    if (!steps(frame.get())) return false;
    if (picture) {
      frame->show();
      EXPECT_TRUE(
          frame->grab().toImage().save(QStringLiteral("/tmp/my7-%1.png").arg(QLatin1String(picture))));
    }
    // Refused input ends like a cancel and raises no failure here. A test notices it because its
    // schedule stays unchanged.
    if (!frame->IsInputValid()) return false;
    frame->SaveProperties();
    return true;
  };
}

// Holds two stored events, one of each schedule kind, so that each test can turn one kind into the
// other. The tests load an event into the property frame, replace its modal dialog by
// ScheduleSteps(), save the frame to the event and the event to the server, and then fetch it
// again through Event().
class MyEventFramesOnServer : public TMyServerFixture {
 protected:
  // Neither event fires during a run: the first is disabled and the second does not start before
  // 2030. DISABLE and PRESERVE on the first also give the frame's two switches different values to
  // load, off and on.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP EVENT IF EXISTS my7_once; DROP EVENT IF EXISTS my7_every;"
        "CREATE EVENT my7_once ON SCHEDULE AT '2030-01-02 03:04:05' ON COMPLETION PRESERVE DISABLE DO SET "
        "@my7 = "
        "1;"
        "CREATE EVENT my7_every ON SCHEDULE EVERY 2 HOUR STARTS '2030-01-01 00:00:00' DO SET @my7 = 2;");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP EVENT IF EXISTS my7_once; DROP EVENT IF EXISTS my7_every;");
  }
  // Each call reads the rows again, so calling it after SaveChanges() yields what the server
  // stored and not what the frame wrote. It returns null when no event has that name, which the
  // tests assert first.
  TMyEvent* Event(const QString& name) {
    TMetaObjectList* events = Database->GetEvents();
    events->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TMyEvent*>(events->FindObject(name));
  }
};

}  // namespace

TEST_F(MyEventFramesOnServer, AOneTimeEventBecomesRecurringWithStartsAndEnds) {
  TMyEvent* event = Event(QStringLiteral("my7_once"));
  ASSERT_NE(event, nullptr);
  auto frame = std::unique_ptr<TfrmMyEventProperties>(CreateFrame<TfrmMyEventProperties>());
  frame->SetMetaObject(event);
  EXPECT_FALSE(frame->GetRowBool(frame->vrEnabled));
  EXPECT_TRUE(frame->GetRowBool(frame->vrPreserveOnCompletion));
  EXPECT_TRUE(frame->GetRowText(frame->vrSchedule).contains("2030-01-02 03:04:05"));
  EXPECT_FALSE(frame->vrSchedule->Properties()->PasswordEcho);

  // The function stands in for the modal dialog. The button handler called below passes it the
  // schedule property and takes its result as OK or Cancel.
  frame->ScheduleDialog = ScheduleSteps(
      [](TfrmMyEventScheduleProperties* f) {
        EXPECT_TRUE(f->rbStartsOnce->isChecked());
        EXPECT_EQ(f->deStartOnceAt->dateTime(), At("2030-01-02 03:04:05"));
        EXPECT_FALSE(f->chStarts->isEnabled());
        // click() acts as a user would and emits clicked(), which setChecked() does not, so the
        // frame's handlers run and the switches below change.
        f->rbRecurring->click();
        // A one-time schedule switched to recurring takes a start at once.
        EXPECT_TRUE(f->chStarts->isEnabled());
        EXPECT_FALSE(f->deStartOnceAt->isEnabled());
        f->edRecurringIntervalValue->setText(QStringLiteral("3"));
        f->cbRecurringInterval->setCurrentText(QStringLiteral("Day"));
        // Starts is ticked before Ends because Ends depends on it: without a start the end switch
        // is locked.
        f->chStarts->setChecked(true);
        f->deStarts->setDateTime(At("2030-02-01 06:00:00"));
        EXPECT_TRUE(f->chEnds->isEnabled());
        f->chEnds->setChecked(true);
        f->deEnds->setDateTime(At("2030-12-31 23:59:59"));
        return true;
      },
      "event-schedule");
  frame->vrScheduleEditPropertiesButtonClick();
  EXPECT_TRUE(frame->IsModified());
  // The row's text is built from the accepted schedule: quantity 3 and unit Day give "every 3
  // day", followed by the start and the end.
  EXPECT_EQ(frame->GetRowText(frame->vrSchedule),
            "Recurring every 3 day starts at 2030-02-01 06:00:00 and ends at 2030-12-31 23:59:59");
  // Nothing reaches the event before the frame saves.
  EXPECT_EQ(event->GetSchedule().Kind, TMyEventSchedule::skOneTime);
  // Enabled is changed as well, so one save has to carry both a grid row and the dialog's
  // schedule. Preserve is left alone and must come back still on.
  frame->Grid()->CommitValue(frame->vrEnabled, true);
  frame->resize(460, 300);
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/my7-event-properties.png")));
  // Two steps in a fixed order: SaveProperties() moves the frame's values into the event, then
  // SaveChanges() sends the event to the server. Swapped, the server would not get the new
  // schedule.
  frame->SaveProperties();
  ASSERT_TRUE(event->SaveChanges(false));

  event = Event(QStringLiteral("my7_once"));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetSchedule().GetSQLClause(),
            "ON SCHEDULE EVERY 3 DAY STARTS '2030-02-01 06:00:00' ENDS '2030-12-31 23:59:59'");
  EXPECT_TRUE(event->GetEnabled());
  EXPECT_TRUE(event->GetPreserve());
}

TEST_F(MyEventFramesOnServer, ARecurringEventBecomesOneTimeAndReadsBack) {
  TMyEvent* event = Event(QStringLiteral("my7_every"));
  ASSERT_NE(event, nullptr);
  auto frame = std::unique_ptr<TfrmMyEventProperties>(CreateFrame<TfrmMyEventProperties>());
  frame->SetMetaObject(event);
  frame->ScheduleDialog = ScheduleSteps([](TfrmMyEventScheduleProperties* f) {
    EXPECT_TRUE(f->rbRecurring->isChecked());
    EXPECT_EQ(f->edRecurringIntervalValue->text(), "2");
    EXPECT_EQ(f->cbRecurringInterval->currentText(), "Hour");
    EXPECT_TRUE(f->chStarts->isChecked());
    // A stored recurring schedule keeps its start switch until it is changed.
    EXPECT_FALSE(f->chStarts->isEnabled());
    EXPECT_TRUE(f->chEnds->isEnabled());
    // Going to a one-time schedule opens the date, while the delay's quantity stays locked because
    // no delay is switched on.
    f->rbStartsOnce->click();
    EXPECT_TRUE(f->deStartOnceAt->isEnabled());
    EXPECT_FALSE(f->edIntervalValue->isEnabled());
    f->deStartOnceAt->setDateTime(At("2031-03-04 05:06:07"));
    return true;
  });
  frame->vrScheduleEditPropertiesButtonClick();
  frame->SaveProperties();
  ASSERT_TRUE(event->SaveChanges(false));
  event = Event(QStringLiteral("my7_every"));
  ASSERT_NE(event, nullptr);
  // The clause follows the new kind: the old interval of 2 hours and its STARTS must not show up
  // beside AT.
  EXPECT_EQ(event->GetSchedule().GetSQLClause(), "ON SCHEDULE AT '2031-03-04 05:06:07'");
}

TEST(MyEventFrames, ACancelledDialogChangesNothingAndTheLastOKWins) {
  TMyKindScope kind;
  TMyMetaTree tree(5070000);
  TMyEventSchedule schedule;
  schedule.Kind = TMyEventSchedule::skRecurring;
  // The pair is a quantity and the index of a unit. Index 5 is shown as "day", as the row text
  // near the end of this test confirms.
  schedule.Every = {QStringLiteral("1"), 5};
  tree.Event->SetSchedule(schedule);
  // Setting the schedule is preparation and not an edit, so its change marks are dropped before
  // the frame loads the event.
  tree.Event->ClearChanges();
  auto frame = std::unique_ptr<TfrmMyEventProperties>(CreateFrame<TfrmMyEventProperties>());
  frame->SetMetaObject(tree.Event.get());
  const QString loaded = frame->GetRowText(frame->vrSchedule);

  // Makes a dialog that types one quantity and accepts. The pointer is captured by value, which is
  // enough for the string literals passed in.
  auto every = [](const char* quantity) {
    return ScheduleSteps([quantity](TfrmMyEventScheduleProperties* f) {
      f->edRecurringIntervalValue->setText(QLatin1String(quantity));
      return true;
    });
  };
  frame->ScheduleDialog = ScheduleSteps([](TfrmMyEventScheduleProperties* f) {
    // The 9 is written into the property that the dialog was given, and still the row must keep
    // its loaded text. The frame may therefore take the property's schedule over just when the
    // dialog returns true.
    f->edRecurringIntervalValue->setText(QStringLiteral("9"));
    f->SaveProperties();  // a dialog that wrote, then was cancelled
    return false;
  });
  frame->vrScheduleEditPropertiesButtonClick();
  EXPECT_EQ(frame->GetRowText(frame->vrSchedule), loaded);
  EXPECT_FALSE(frame->GetSnapshot().has_value());
  EXPECT_FALSE(frame->IsModified());

  frame->ScheduleDialog = every("4");
  frame->vrScheduleEditPropertiesButtonClick();
  // The second accepted dialog replaces the first, so the snapshot ends with 6 and not with the 4
  // accepted before.
  frame->ScheduleDialog = every("6");
  frame->vrScheduleEditPropertiesButtonClick();
  ASSERT_TRUE(frame->GetSnapshot().has_value());
  EXPECT_EQ(frame->GetSnapshot()->Every.Quantity, "6");
  // A later cancel keeps the accepted schedule.
  frame->ScheduleDialog = [](TMyEventScheduleProperty*) { return false; };
  frame->vrScheduleEditPropertiesButtonClick();
  EXPECT_EQ(frame->GetRowText(frame->vrSchedule), "Recurring every 6 day");
  frame->SaveProperties();
  EXPECT_EQ(tree.Event->GetSchedule().Every.Quantity, "6");
}

TEST(MyEventFrames, TheScheduleFrameSavesOnlyWhatItsSwitchesAllow) {
  TMyKindScope kind;
  TMyMetaTree tree(5070000);
  // Marking the event as new matters for the Starts switch further down: for a stored recurring
  // event it would be locked.
  tree.Event->SetNew(true);
  TMyEventScheduleProperty property;
  property.SetEvent(tree.Event.get());
  TMyEventSchedule schedule;
  schedule.Kind = TMyEventSchedule::skOneTime;
  schedule.At = QDateTime();
  schedule.UseDelay = false;
  // A delay of 7 with unit index 6, shown as "Hour", is present although UseDelay is off. The
  // editors thus display it while being disabled.
  schedule.Delay = {QStringLiteral("7"), 6};
  property.SetSchedule(schedule);

  auto frame = std::unique_ptr<TfrmMyEventScheduleProperties>(CreateFrame<TfrmMyEventScheduleProperties>());
  frame->SetObject(&property);
  // No start time stamp: the editors show now.
  EXPECT_LE(qAbs(frame->deStartOnceAt->dateTime().secsTo(QDateTime::currentDateTime())), 60);
  EXPECT_LE(qAbs(frame->deStarts->dateTime().secsTo(QDateTime::currentDateTime())), 60);
  EXPECT_EQ(frame->edIntervalValue->text(), "7");
  EXPECT_EQ(frame->cbInterval->currentText(), "Hour");
  EXPECT_EQ(frame->cbRecurringInterval->currentText(), "Day");
  EXPECT_FALSE(frame->chDelay->isChecked());
  EXPECT_FALSE(frame->edIntervalValue->isEnabled());

  // Without delay the quantity stays; only the unit is taken.
  frame->edIntervalValue->setText(QStringLiteral("99"));
  frame->cbInterval->setCurrentText(QStringLiteral("Minute"));
  frame->deStartOnceAt->setDateTime(At("2032-01-01 00:00:00"));
  frame->SaveProperties();
  EXPECT_EQ(property.GetSchedule().Delay.Quantity, "7");
  // The unit is stored as an index, so the expected value is looked up by its SQL name and not
  // written as a number.
  EXPECT_EQ(property.GetSchedule().Delay.Unit, FindMyIntervalUnit(QStringLiteral("MINUTE"))->Index);
  EXPECT_EQ(property.GetSchedule().At, At("2032-01-01 00:00:00"));

  // Recurring with Starts unchecked: no STARTS and no ENDS, even with Ends checked.
  frame->rbRecurring->click();
  EXPECT_TRUE(frame->chStarts->isEnabled()) << "a new event";
  // Starts is switched on first so that Ends can be ticked, and then off again. That leads to the
  // state under test: an end was chosen, but its start is gone.
  frame->chStarts->setChecked(true);
  frame->chEnds->setChecked(true);
  frame->chStarts->setChecked(false);
  EXPECT_FALSE(frame->chEnds->isEnabled());
  EXPECT_FALSE(frame->deEnds->isEnabled());
  // This is the second save into the same property, which still holds the one-time schedule from
  // the first. The kind has to change, and both dates have to come out invalid.
  frame->SaveProperties();
  EXPECT_EQ(property.GetSchedule().Kind, TMyEventSchedule::skRecurring);
  EXPECT_FALSE(property.GetSchedule().Starts.isValid());
  EXPECT_FALSE(property.GetSchedule().Ends.isValid());
}
