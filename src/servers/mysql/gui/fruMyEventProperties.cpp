/*
 * Edits a MySQL event in two frames that pass a schedule between them through a
 * TMyEventScheduleProperty, which holds a working copy of the event's schedule. The event frame
 * loads the flags and that copy, hands the copy to the schedule dialog, and keeps an accepted
 * result as a snapshot until its own save writes it to the event. The schedule frame fills its
 * controls from the property and writes them back to it on save, without touching the event. Its
 * combos must be filled by InitializeForObject before LoadProperties, which finds the units by
 * their captions.
 */
#include "fruMyEventProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "uLocalizer.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Both literals are read as Latin-1, so keys and texts passed here must stay within it.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The time stamp a date editor shows: the current date and time for one that is not set.
QDateTime ShownTime(const QDateTime& value) {
  return value.isValid() ? value : QDateTime::currentDateTime();
}

// The unit of the combo's item with the text; none when no item has it.
int UnitOfText(const QComboBox* combo, const QString& text) {
  // The match is exact and case-sensitive, and the first hit wins, so translated captions have to
  // differ from unit to unit.
  const int at = combo->findText(text);
  return at >= 0 ? combo->itemData(at).toInt() : 0;
}

// The caption of the unit; empty when the combo has no item for it.
QString UnitCaption(const QComboBox* combo, int unit) {
  const int at = combo->findData(unit);
  return at >= 0 ? combo->itemText(at) : QString();
}

// Seconds are all the server keeps of a time stamp.
QDateTime WholeSeconds(const QDateTime& value) {
  QDateTime result = value;
  // An editor first filled with the current time can carry milliseconds: 10:15:30.250 becomes
  // 10:15:30.
  result.setTime(QTime(value.time().hour(), value.time().minute(), value.time().second()));
  return result;
}

}  // namespace

// ---- schedule property ----

void TMyEventScheduleProperty::SetEvent(TMyEvent* event) {
  // Copies the stored schedule over whatever the property held, so earlier edits are lost unless
  // the caller puts them back with SetSchedule. Without an event the schedule is a default one.
  FEvent = event;
  FSchedule = event ? event->GetSchedule() : TMyEventSchedule();
}

// Follows the kind at the moment of the call: after Kind changes, the same call answers the other
// interval, and both keep their values.
const TMyEventInterval& TMyEventScheduleProperty::GetInterval() const {
  return IsRecurring() ? FSchedule.Every : FSchedule.Delay;
}

// The reference points into FSchedule, so writing through it edits the working copy and can make
// IsModified true.
TMyEventInterval& TMyEventScheduleProperty::Interval() {
  return IsRecurring() ? FSchedule.Every : FSchedule.Delay;
}

QDateTime TMyEventScheduleProperty::GetStartTime() const {
  return IsRecurring() ? FSchedule.Starts : FSchedule.At;
}

// Set the kind first: the same value lands in Starts or in At depending on it.
void TMyEventScheduleProperty::SetStartTime(const QDateTime& value) {
  (IsRecurring() ? FSchedule.Starts : FSchedule.At) = value;
}

// ---- event frame ----

TfrmMyEventProperties::TfrmMyEventProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyEventProperties"));
  vrEnabled =
      vgProperties->AddEditorRow(Localized("langEnabled", "Enabled"), TcxEditorKind::Check, vcAdditional);
  vrPreserveOnCompletion = vgProperties->AddEditorRow(
      Localized("langPreserveOnCompletion", "Preserve on completion"), TcxEditorKind::Check, vcAdditional);
  vrSchedule = vgProperties->AddEditorRow(Localized("langSchedule", "Schedule"), TcxEditorKind::ButtonEdit,
                                          vcAdditional);
  // The summary cannot be typed over; the schedule changes through the button's dialog.
  vrSchedule->Properties()->ReadOnlyText = true;
  BindRowChanges();
  vrSchedule->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrScheduleEditPropertiesButtonClick(); };
  // The default dialog. With no form manager it answers false, which the button handler treats as
  // a cancel. Replacing the function lets the frame run without a modal form.
  ScheduleDialog = [](TMyEventScheduleProperty* schedule) {
    TCommonFormManager* manager = GetFormManager();
    return manager && manager->EditObjectProperties(schedule);
  };
}

TfrmMyEventProperties::~TfrmMyEventProperties() = default;

// Null when the frame has no object or one of another class; the callers then leave the event part
// undone.
TMyEvent* TfrmMyEventProperties::GetEvent() const {
  return dynamic_cast<TMyEvent*>(GetObject());
}

void TfrmMyEventProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  // Cleared before the event is checked, so a schedule accepted for the previous object can never
  // be saved into the next one.
  FSnapshot.reset();
  TMyEvent* event = GetEvent();
  if (!event) return;
  // Made on the first load and reused afterwards; SetEvent refreshes its content each time.
  if (!FSchedule) FSchedule = std::make_unique<TMyEventScheduleProperty>();
  FSchedule->SetEvent(event);
  SetRowBool(vrPreserveOnCompletion, event->GetPreserve());
  SetRowBool(vrEnabled, event->GetEnabled());
  SetRowText(vrSchedule, FSchedule->GetDisplayText());
}

void TfrmMyEventProperties::vrScheduleEditPropertiesButtonClick() {
  if (!GetEvent() || !FSchedule || !ScheduleDialog) return;
  // Starts from the stored schedule, then lays the last accepted one over it. If the event runs
  // every 1 day and the user has accepted 2 days, the next dialog opens with 2 days, while
  // IsModified still compares with 1 day.
  FSchedule->SetEvent(GetEvent());
  if (FSnapshot) FSchedule->SetSchedule(*FSnapshot);
  // Taken after the snapshot is applied, so a cancel goes back to the last accepted schedule and
  // not to the stored one.
  const TMyEventSchedule before = FSchedule->GetSchedule();
  if (!ScheduleDialog(FSchedule.get())) {
    // A dialog that wrote before it was cancelled leaves nothing behind.
    FSchedule->SetSchedule(before);
    return;
  }
  PostEditor();
  SetRowText(vrSchedule, FSchedule->GetDisplayText());
  // From here on the snapshot is what the next dialog shows and what SaveProperties writes.
  FSnapshot = FSchedule->GetSchedule();
  SetModified(FSchedule->IsModified());
}

void TfrmMyEventProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyEvent* event = GetEvent();
  if (!event) return;
  PostEditor();
  // Without an accepted dialog the event's schedule is not touched; only the two flags are
  // written.
  if (FSnapshot) event->SetSchedule(*FSnapshot);
  event->SetEnabled(GetRowBool(vrEnabled));
  event->SetPreserve(GetRowBool(vrPreserveOnCompletion));
}

// ---- schedule frame ----

TfrmMyEventScheduleProperties::TfrmMyEventScheduleProperties(QWidget* owner)
    : TfrmCustomObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyEventScheduleProperties"));
  SetTitleVisible(false);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlSchedule"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(6);
  grid->setColumnStretch(1, 1);
  auto name = [](QWidget* widget, const char* objectName) {
    widget->setObjectName(QLatin1String(objectName));
  };
  // The format shows seconds but no fractions; WholeSeconds drops the fractions on save.
  auto dateEdit = [panel, &name](const char* objectName) {
    auto* edit = new QDateTimeEdit(panel);
    name(edit, objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setCalendarPopup(true);
    return edit;
  };
  auto quantity = [panel, &name](const char* objectName) {
    auto* edit = new QLineEdit(panel);
    name(edit, objectName);
    edit->setMaximumWidth(70);
    edit->setAlignment(Qt::AlignRight);
    return edit;
  };
  auto unitCombo = [panel, &name](const char* objectName) {
    auto* combo = new QComboBox(panel);
    name(combo, objectName);
    return combo;
  };

  rbStartsOnce = new QRadioButton(Localized("langStartsOnceAt", "Starts once at"), panel);
  name(rbStartsOnce, "rbStartsOnce");
  deStartOnceAt = dateEdit("deStartOnceAt");
  chDelay = new QCheckBox(Localized("langDelay", "delay"), panel);
  name(chDelay, "chDelay");
  edIntervalValue = quantity("edIntervalValue");
  cbInterval = unitCombo("cbInterval");
  rbRecurring = new QRadioButton(Localized("langRecurringEvery", "Recurring every"), panel);
  name(rbRecurring, "rbRecurring");
  // The two radio buttons share the panel as parent, which makes them exclusive: checking one
  // clears the other. One is checked from the start, so IsRecurringSelected has a definite answer
  // before the first load.
  rbRecurring->setChecked(true);
  edRecurringIntervalValue = quantity("edRecurringIntervalValue");
  cbRecurringInterval = unitCombo("cbRecurringInterval");
  chStarts = new QCheckBox(Localized("langStarts", "Starts"), panel);
  name(chStarts, "chStarts");
  deStarts = dateEdit("deStarts");
  chEnds = new QCheckBox(Localized("langEnds", "Ends"), panel);
  name(chEnds, "chEnds");
  deEnds = dateEdit("deEnds");

  auto interval = [](QLineEdit* value, QComboBox* unit) {
    auto* line = new QHBoxLayout();
    line->addWidget(value);
    line->addWidget(unit, 1);
    return line;
  };
  grid->addWidget(rbStartsOnce, 0, 0, 1, 2);
  grid->addWidget(deStartOnceAt, 1, 1);
  grid->addWidget(chDelay, 2, 0, Qt::AlignRight);
  grid->addLayout(interval(edIntervalValue, cbInterval), 2, 1);
  grid->addWidget(rbRecurring, 3, 0, 1, 2);
  grid->addLayout(interval(edRecurringIntervalValue, cbRecurringInterval), 4, 1);
  grid->addWidget(chStarts, 5, 0, Qt::AlignRight);
  grid->addWidget(deStarts, 5, 1);
  grid->addWidget(chEnds, 6, 0, Qt::AlignRight);
  grid->addWidget(deEnds, 6, 1);
  grid->setRowMinimumHeight(3, 30);
  grid->setColumnMinimumWidth(0, 60);
  SetClientControl(panel);

  // clicked does not fire on setChecked, so choosing the kind in LoadProperties does not run these
  // handlers or move the focus.
  connect(rbRecurring, &QRadioButton::clicked, this, [this] { rbRecurringClick(); });
  connect(rbStartsOnce, &QRadioButton::clicked, this, [this] { rbStartsOnceClick(); });
  // toggled, unlike clicked, also fires when code changes the box, so the enabled states follow in
  // both cases.
  connect(chStarts, &QCheckBox::toggled, this, [this] { chStartsPropertiesChange(); });
  connect(chEnds, &QCheckBox::toggled, this, [this] { chEndsPropertiesChange(); });
  connect(chDelay, &QCheckBox::toggled, this, [this] { chDelayPropertiesChange(); });
  // currentIndexChanged and dateTimeChanged fire for values set by code too; this guard keeps them
  // from counting as user changes while the frame is updating.
  auto modified = [this] {
    if (!IsUpdating()) DoModified();
  };
  for (QLineEdit* edit : {edIntervalValue, edRecurringIntervalValue})
    connect(edit, &QLineEdit::textEdited, this, modified);
  for (QComboBox* combo : {cbInterval, cbRecurringInterval})
    connect(combo, &QComboBox::currentIndexChanged, this, modified);
  for (QDateTimeEdit* edit : {deStartOnceAt, deStarts, deEnds})
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, modified);
  for (QAbstractButton* button :
       std::initializer_list<QAbstractButton*>{rbStartsOnce, rbRecurring, chDelay, chStarts, chEnds})
    connect(button, &QAbstractButton::clicked, this, modified);
  resize(380, 280);
}

// Null when the object is of another class; loading and saving then stop after the base part.
TMyEventScheduleProperty* TfrmMyEventScheduleProperties::GetScheduleProperty() const {
  return dynamic_cast<TMyEventScheduleProperty*>(GetObject());
}

// Answers what is on screen. The property's own IsRecurring keeps the old kind until
// SaveProperties, so the two can differ while the user edits.
bool TfrmMyEventScheduleProperties::IsRecurringSelected() const {
  return rbRecurring->isChecked();
}

int TfrmMyEventScheduleProperties::GetContentHeight() {
  return height();
}

void TfrmMyEventScheduleProperties::InitializeForObject() {
  TfrmCustomObjectProperties::InitializeForObject();
  for (QComboBox* combo : {cbInterval, cbRecurringInterval}) {
    // Clearing and refilling changes the current index, which would otherwise be reported as an
    // edit.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // The key is the caption without its spaces, so "Day Hour" is looked up as langDayHour. The
    // unit's index goes into the item data, where UnitOfText and UnitCaption look for it.
    for (const TMyIntervalUnit& unit : MyIntervalUnits())
      combo->addItem(LocalizeText(QStringLiteral("lang") + QString(unit.Caption).remove(u' '), unit.Caption),
                     unit.Index);
  }
}

void TfrmMyEventScheduleProperties::LoadProperties() {
  TfrmCustomObjectProperties::LoadProperties();
  TMyEventScheduleProperty* property = GetScheduleProperty();
  if (!property) return;
  const TMyEventSchedule& schedule = property->GetSchedule();
  const bool recurring = property->IsRecurring();
  // Unblocked, checking the box would run chDelayPropertiesChange, which can pull the focus to the
  // delay quantity during a load.
  const QSignalBlocker blockDelay(chDelay);
  (recurring ? rbRecurring : rbStartsOnce)->setChecked(true);
  chStarts->setChecked(recurring && schedule.Starts.isValid());
  chEnds->setChecked(recurring && schedule.Ends.isValid());
  deStarts->setDateTime(ShownTime(schedule.Starts));
  deEnds->setDateTime(ShownTime(schedule.Ends));
  // For a recurring schedule this is its STARTS time, so switching to a one-time schedule proposes
  // the same moment.
  deStartOnceAt->setDateTime(ShownTime(property->GetStartTime()));
  chDelay->setChecked(!recurring && schedule.UseDelay);
  const TMyEventInterval& interval = property->GetInterval();
  const QString hour = Localized("langHour", "Hour");
  const QString day = Localized("langDay", "Day");
  // A caption that is not found gives index -1 and a blank combo; SaveProperties then gets unit 0
  // and keeps the unit the schedule had.
  auto setUnit = [](QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); };
  if (recurring) {
    // The controls of the kind not in use get a starting value, 1 hour for the delay and 1 day for
    // the recurrence, ready for a switch of kind.
    edRecurringIntervalValue->setText(interval.Quantity);
    edIntervalValue->setText(QStringLiteral("1"));
    setUnit(cbRecurringInterval, UnitCaption(cbRecurringInterval, interval.Unit));
    setUnit(cbInterval, hour);
  } else {
    edRecurringIntervalValue->setText(QStringLiteral("1"));
    edIntervalValue->setText(interval.Quantity);
    setUnit(cbInterval, UnitCaption(cbInterval, interval.Unit));
    setUnit(cbRecurringInterval, day);
  }
}

// Works from the radio buttons and check boxes as they stand, so it has to run again after each
// change of them; the click and toggle handlers do that.
void TfrmMyEventScheduleProperties::UpdateEditableRows() {
  TfrmCustomObjectProperties::UpdateEditableRows();
  TMyEventScheduleProperty* property = GetScheduleProperty();
  const bool recurring = IsRecurringSelected();
  const bool storedRecurring = property && property->IsRecurring();
  const bool isNew = property && property->GetEvent() && property->GetEvent()->IsNew();
  // The Starts box can be switched for a new event, when the property's schedule is one-time, or
  // when it already differs from the event's. For an unchanged recurring event the box is locked,
  // but a checked one still lets its time be edited.
  const bool startsAvailable =
      recurring && (isNew || !storedRecurring || (storedRecurring && property->IsModified()));
  // An end time already in the property's schedule locks the Ends box; the time itself stays
  // editable while Starts is checked.
  const bool endStored = property && property->GetSchedule().Ends.isValid();
  edRecurringIntervalValue->setEnabled(recurring);
  cbRecurringInterval->setEnabled(recurring);
  chStarts->setEnabled(startsAvailable);
  deStarts->setEnabled(recurring && chStarts->isChecked());
  chEnds->setEnabled(recurring && chStarts->isChecked() && !endStored);
  deEnds->setEnabled(recurring && chStarts->isChecked() && chEnds->isChecked());
  deStartOnceAt->setEnabled(!recurring);
  chDelay->setEnabled(!recurring);
  edIntervalValue->setEnabled(!recurring && chDelay->isChecked());
  cbInterval->setEnabled(!recurring && chDelay->isChecked());
}

// Looks only at the quantity the chosen kind will use, and refuses it when blank after trimming. A
// one-time schedule without a delay needs no quantity and passes.
bool TfrmMyEventScheduleProperties::IsInputValid() {
  if (IsRecurringSelected()) return !edRecurringIntervalValue->text().trimmed().isEmpty();
  return !chDelay->isChecked() || !edIntervalValue->text().trimmed().isEmpty();
}

void TfrmMyEventScheduleProperties::SaveProperties() {
  TfrmCustomObjectProperties::SaveProperties();
  TMyEventScheduleProperty* property = GetScheduleProperty();
  if (!property) return;
  // Works on a copy, so the fields of the kind not chosen survive: changing from recurring to
  // one-time leaves Every, Starts and Ends as they were.
  TMyEventSchedule schedule = property->GetSchedule();
  if (IsRecurringSelected()) {
    schedule.Kind = TMyEventSchedule::skRecurring;
    schedule.Every.Quantity = edRecurringIntervalValue->text().trimmed();
    // Unit 0 means no matching item; the old unit then stays.
    if (const int unit = UnitOfText(cbRecurringInterval, cbRecurringInterval->currentText()))
      schedule.Every.Unit = unit;
    // An unchecked box stores a null time, which stands for not set.
    schedule.Starts = chStarts->isChecked() ? WholeSeconds(deStarts->dateTime()) : QDateTime();
    // Ends needs Starts as well: with Ends still checked but Starts cleared, no end time is
    // stored, in line with the disabled controls.
    schedule.Ends =
        chStarts->isChecked() && chEnds->isChecked() ? WholeSeconds(deEnds->dateTime()) : QDateTime();
  } else {
    schedule.Kind = TMyEventSchedule::skOneTime;
    schedule.At = WholeSeconds(deStartOnceAt->dateTime());
    schedule.UseDelay = chDelay->isChecked();
    // With the delay off, the old quantity stays in the schedule and UseDelay alone says that it
    // does not apply.
    if (schedule.UseDelay) schedule.Delay.Quantity = edIntervalValue->text().trimmed();
    if (const int unit = UnitOfText(cbInterval, cbInterval->currentText())) schedule.Delay.Unit = unit;
  }
  property->SetSchedule(schedule);
}

// The enabled states come first, because the focus moves only to an edit that is already enabled
// and visible.
void TfrmMyEventScheduleProperties::rbRecurringClick() {
  UpdateEditableRows();
  if (edRecurringIntervalValue->isEnabled() && edRecurringIntervalValue->isVisible())
    edRecurringIntervalValue->setFocus();
}

void TfrmMyEventScheduleProperties::rbStartsOnceClick() {
  UpdateEditableRows();
}

// Also runs in the middle of LoadProperties, when setChecked flips the box. It only recomputes
// enabled states, so controls not filled yet do no harm.
void TfrmMyEventScheduleProperties::chStartsPropertiesChange() {
  UpdateEditableRows();
}

void TfrmMyEventScheduleProperties::chEndsPropertiesChange() {
  UpdateEditableRows();
}

// After a click that checks the box, the quantity has just become enabled and takes the focus;
// after unchecking, it is disabled and the focus stays.
void TfrmMyEventScheduleProperties::chDelayPropertiesChange() {
  UpdateEditableRows();
  if (edIntervalValue->isEnabled() && edIntervalValue->isVisible()) edIntervalValue->setFocus();
}

// Both frames are needed: the event frame's default dialog asks the form manager for an editor of
// the schedule property. The names must match the class names the factory answers.
void RegisterMyEventFrames() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyEventProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmMyEventProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyEventScheduleProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmMyEventScheduleProperties>(owner); });
}
