/*
 * Edits a trigger in a property grid through a working copy, the mediator, so the trigger itself
 * is written only on saving. SetupRows builds a new mediator and fills the choice lists,
 * LoadProperties copies the trigger into it and into the rows, and RowEdited carries each row edit
 * back to it. A change of events, level or timing returns through OnChange, which sets anew which
 * rows can be edited and rewrites the rows that differ; other values are stored silently. CanApply
 * checks the mediator's values and SaveProperties copies them into the trigger, both for editable
 * triggers only and after posting an open editor.
 */
#include "fruASATriggerProperties.h"

#include "ASATriggers.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaTable.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <QListWidget>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

TcxEditorRow* AddRow(TcxVerticalGrid* grid, TcxCategoryRow* category, const char* key, const char* caption,
                     TcxEditorKind kind) {
  TcxEditorRow* row = grid->AddEditorRow(Localized(key, caption), kind, category);
  if (kind == TcxEditorKind::Combo) row->Properties()->DropDownListStyle = true;
  return row;
}

void SetItems(TcxEditorRow* row, const QStringList& items) {
  TcxEditProperties* p = row->Properties();
  // SetupRows can run again on the same frame, and without clearing, the captions would be added a
  // second time.
  p->ClearItems();
  for (const QString& item : items) p->AddItem(item);
}

// Writes the value only when the row holds another one, so an open editor is left alone.
void ShowValue(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  if (frame->GetRowValue(row) != value) frame->SetRowValue(row, value);
}

// The names of a comma list as the user typed them, each trimmed; empty entries dropped.
QStringList SplitColumnText(const QString& text) {
  // The text "id, , name," splits into four parts and gives the two names id and name. A blank
  // text gives an empty list, which CanApply refuses when the update-of event is set.
  QStringList columns;
  for (const QString& part : text.split(u',')) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) columns << name;
  }
  return columns;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TASATriggerMediator

TASATriggerMediator::TASATriggerMediator(TASACustomTrigger* trigger, bool editable,
                                         TfrmASATriggerProperties* frame)
    : FTrigger(trigger), FFrame(frame), FEditable(editable), FTiming(new TASATriggerType(nullptr)) {
  // This timing object belongs to the mediator and is separate from the trigger's own, so picking
  // a timing leaves the trigger alone until saving.
  FTiming->OnChange = [this](TSimpleObjectProperty*) { Notify(); };
  ReadTrigger();
}

// The callback captures the mediator, so it is cleared before the members are destroyed; a change
// raised during teardown then finds no callback to run.
TASATriggerMediator::~TASATriggerMediator() {
  if (FTiming) FTiming->OnChange = nullptr;
}

// Replaces all held values, so edits that are not yet saved are dropped. Without a trigger the
// held values stay as they are.
void TASATriggerMediator::ReadTrigger() {
  if (!FTrigger) return;
  FOrder = FTrigger->GetOrder();
  FOldName = FTrigger->GetOldName();
  FRemoteName = FTrigger->GetRemoteName();
  FCondition = FTrigger->GetCondition();
  FNewName = FTrigger->GetNewName();
  FEventFlags = FTrigger->GetEventFlags();
  FLevel = FTrigger->GetScope();
  FUpdateColumns = FTrigger->UpdateColumns();
  // Read without telling the frame: it shows the values it loads itself.
  const auto onChange = FTiming->OnChange;
  FTiming->OnChange = nullptr;
  // The state travels as an index, which relies on both timing objects numbering their states
  // alike. SaveProperties copies it back the same way.
  FTiming->SetStateByIndex(FTrigger->GetTriggerType()->GetStateIndex());
  FTiming->OnChange = onChange;
}

// The callback is empty until the frame sets it, so the constructor's own reading reaches nobody.
void TASATriggerMediator::Notify() {
  if (OnChange) OnChange();
}

// Decided by the runtime type of the parent object; a missing trigger or parent counts as not
// being on a view.
bool TASATriggerMediator::IsOnView() const {
  return FTrigger && dynamic_cast<TMetaView*>(FTrigger->GetParentObject()) != nullptr;
}

void TASATriggerMediator::SetEventFlags(quint8 flags) {
  // This test also ends a round trip: Notify makes the frame refresh the events row, and if that
  // write comes back through RowEdited with the same flags, nothing more happens.
  if (flags == FEventFlags) return;
  FEventFlags = flags;
  Notify();
}

void TASATriggerMediator::SetLevel(quint8 level) {
  if (level == FLevel) return;
  FLevel = level;
  // A statement-level trigger fires after its statement; the timing change notifies, when there is
  // one, and the level change notifies anyway.
  if (level == tsStatement) {
    // The timing's callback is muted during the switch, so the frame is told once, by the Notify
    // below, when level and timing already agree. Going back to row level later keeps AFTER until
    // another timing is picked.
    const auto onChange = FTiming->OnChange;
    FTiming->OnChange = nullptr;
    FTiming->SetStateClass(TAfterTriggerTypeState::ClassRef());
    FTiming->OnChange = onChange;
  }
  Notify();
}

// The two lists run in parallel: the caption at position 1 selects the state indexes[1], which
// need not be 1. The first match without regard to case wins, and the notification comes from the
// timing object's own callback.
bool TASATriggerMediator::SetTimingByCaption(const QString& caption) {
  QStringList captions;
  std::vector<int> indexes;
  FTiming->GetStateCaptions(captions, indexes);
  for (int i = 0; i < captions.size() && i < int(indexes.size()); ++i)
    if (captions.at(i).compare(caption, Qt::CaseInsensitive) == 0) {
      FTiming->SetStateByIndex(indexes[size_t(i)]);
      return true;
    }
  return false;
}

QString TASATriggerMediator::GetTimingCaption() const {
  QString text;
  FTiming->GetDisplayText(text);
  return text;
}

bool TASATriggerMediator::CanEditRemoteName() const {
  // Asks the timing being edited, not the one stored in the trigger, so the row opens as soon as
  // RESOLVE is picked.
  return FEditable && FTiming->StateIs(TResolveTriggerTypeState::ClassRef());
}

bool TASATriggerMediator::CanEditOrder() const {
  return FEditable && !IsOnView();
}

bool TASATriggerMediator::CanEditType() const {
  return FEditable && FLevel != tsStatement && !IsOnView();
}

bool TASATriggerMediator::CanEditFieldList() const {
  // Tests the one bit only, so the list stays editable while other events are checked as well;
  // that combination is refused later, in CanApply.
  return FEditable && (FEventFlags & aefUpdateOf) != 0;
}

// ---------------------------------------------------------------------------------------------------
// TfrmASATriggerProperties

TfrmASATriggerProperties::TfrmASATriggerProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASATriggerProperties"));
  vrSubject = AddRow(vgProperties, vcAdditional, "langSubject", "Subject", TcxEditorKind::Combo);
  vrType = AddRow(vgProperties, vcAdditional, "langType", "Type", TcxEditorKind::Combo);
  vrEvents = AddRow(vgProperties, vcAdditional, "langEvents", "Events", TcxEditorKind::Popup);
  vrUpdateOfFields =
      AddRow(vgProperties, vcAdditional, "langFieldList", "Field list", TcxEditorKind::ButtonEdit);
  vrOrder = AddRow(vgProperties, vcAdditional, "langOrder", "Order", TcxEditorKind::Spin);
  vrNewName = AddRow(vgProperties, vcAdditional, "langNewName", "New name", TcxEditorKind::Text);
  vrOldName = AddRow(vgProperties, vcAdditional, "langOldName", "Old name", TcxEditorKind::Text);
  vrRemoteName = AddRow(vgProperties, vcAdditional, "langRemoteName", "Remote name", TcxEditorKind::Text);
  vrWhenExpression =
      AddRow(vgProperties, vcAdditional, "langWhenExpression", "When expression", TcxEditorKind::ButtonEdit);
  // RowEdited tests the same lower bound again, because it also has to deal with text that is not
  // a number.
  vrOrder->Properties()->MinValue = 0;

  TcxEditProperties* events = vrEvents->Properties();
  // The text is made from the check marks of the popup and turned back into flags by
  // EventFlagsOfText, so it has to consist of the known captions.
  events->ReadOnlyText = true;
  events->PopupMinWidth = 160;
  events->PopupControl = [this](QWidget* parent, TcxPopupEdit* edit) {
    return MakeEventsPopup(parent, edit);
  };
  vrUpdateOfFields->Properties()->OnButtonClick = [this](TcxEditorRow*) { FieldListButtonClick(); };
  vrWhenExpression->Properties()->OnButtonClick = [this](TcxEditorRow*) { WhenExpressionButtonClick(); };
  BindRowChanges();
  // Runs after BindRowChanges, so for these nine rows the handler assigned here is the one that
  // stays in place.
  for (TcxEditorRow* row : {vrSubject, vrType, vrEvents, vrUpdateOfFields, vrOrder, vrNewName, vrOldName,
                            vrRemoteName, vrWhenExpression})
    row->Properties()->OnEditValueChanged = [this](TcxEditorRow* edited) { RowEdited(edited); };
}

TfrmASATriggerProperties::~TfrmASATriggerProperties() {
  // The callback captures the frame and must not outlive it, so it is cleared before the mediator
  // goes.
  if (FMediator) FMediator->OnChange = nullptr;
}

// Gives null when the frame has no object or one of another class; callers have to test for it.
TASACustomTrigger* TfrmASATriggerProperties::GetTrigger() const {
  return dynamic_cast<TASACustomTrigger*>(GetObject());
}

// Captions and checks are matched by position, and the shorter of the two lists sets the end.
QString TfrmASATriggerProperties::EventsText(quint8 flags) {
  const QStringList captions = TASACustomTrigger::GetEventFlagCaptions();
  const QList<bool> checks = TASACustomTrigger::EventFlagsToChecks(flags);
  QStringList checked;
  for (int i = 0; i < captions.size() && i < checks.size(); ++i)
    if (checks[i]) checked << captions[i];
  return checked.join(QStringLiteral(", "));
}

// Starts with every check off and turns on those whose caption appears, so order and repeats make
// no difference and unknown parts are ignored. This works only as long as no caption contains a
// comma itself.
quint8 TfrmASATriggerProperties::EventFlagsOfText(const QString& text) {
  const QStringList captions = TASACustomTrigger::GetEventFlagCaptions();
  QList<bool> checks;
  for (int i = 0; i < captions.size(); ++i) checks << false;
  for (const QString& part : text.split(u',')) {
    const QString caption = part.trimmed();
    for (int i = 0; i < captions.size(); ++i)
      if (captions[i].compare(caption, Qt::CaseInsensitive) == 0) checks[i] = true;
  }
  return TASACustomTrigger::ChecksToEventFlags(checks);
}

bool TfrmASATriggerProperties::IsReferencingName(const QString& name) {
  if (name.isEmpty()) return true;
  if (name.startsWith(u'"')) {
    // One quoted identifier: the closing quote ends the text, every quote inside is doubled.
    if (name.size() < 3 || !name.endsWith(u'"')) return false;
    const QString inner = name.mid(1, name.size() - 2);
    // Walks the text between the outer quotes. For "a""b" the inner text is a""b: the quote at
    // index 1 is followed by another, the pair is skipped and the name passes. For "a"b" the quote
    // at index 1 is followed by b, so the name is refused. An empty pair of quotes has already
    // failed the length test.
    for (int i = 0; i < inner.size(); ++i) {
      if (inner.at(i) != u'"') continue;
      if (i + 1 >= inner.size() || inner.at(i + 1) != u'"') return false;
      ++i;
    }
    return true;
  }
  // A plain name may contain digits but not begin with one: t1 passes, while 1t and "my name"
  // without its quotes fail. Letters and digits are judged by Unicode, so accented letters pass.
  const QChar first = name.at(0);
  if (!first.isLetter() && first != u'_' && first != u'@' && first != u'#' && first != u'$') return false;
  for (QChar c : name)
    if (!c.isLetterOrNumber() && c != u'_' && c != u'@' && c != u'#' && c != u'$') return false;
  return true;
}

void TfrmASATriggerProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  // The old mediator is silenced and dropped before the new object is looked at. An object that is
  // not such a trigger therefore leaves the frame without a mediator, and the other methods test
  // for that.
  if (FMediator) FMediator->OnChange = nullptr;
  FMediator.reset();
  TASACustomTrigger* trigger = GetTrigger();
  if (!trigger) return;
  FMediator = std::make_unique<TASATriggerMediator>(trigger, trigger->IsEditable(), this);
  FMediator->OnChange = [this] { MediatorChanged(); };
  SetItems(vrEvents, TASACustomTrigger::GetEventFlagCaptions());
  QStringList captions;
  std::vector<int> indexes;
  // The captions come from the same timing object that SetTimingByCaption searches later, so each
  // offered text can be found again. The indexes are not kept, since that search fetches them
  // anew.
  FMediator->GetTiming()->GetStateCaptions(captions, indexes);
  SetItems(vrType, captions);
  QStringList levels;
  TMetaTrigger::GetScopeNames(levels);
  SetItems(vrSubject, levels);
}

void TfrmASATriggerProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  if (!FMediator) return;
  // ReadTrigger does not notify, so the rows have to be refreshed explicitly afterwards.
  FMediator->ReadTrigger();
  ShowMediatorValues();
}

void TfrmASATriggerProperties::ShowMediatorValues() {
  if (!FMediator) return;
  ShowValue(this, vrNewName, FMediator->GetNewName());
  ShowValue(this, vrOldName, FMediator->GetOldName());
  ShowValue(this, vrRemoteName, FMediator->GetRemoteName());
  ShowValue(this, vrOrder, FMediator->GetOrder());
  ShowValue(this, vrWhenExpression, FMediator->GetCondition());
  ShowValue(this, vrType, FMediator->GetTimingCaption());
  ShowValue(this, vrEvents, EventsText(FMediator->GetEventFlags()));
  ShowValue(this, vrSubject, TMetaTrigger::GetScopeName(FMediator->GetLevel()));
  ShowValue(this, vrUpdateOfFields, FMediator->GetUpdateColumns().join(QStringLiteral(", ")));
}

void TfrmASATriggerProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  if (!FMediator) return;
  // Set after the base class has run, so the mediator has the last word on these rows.
  SetEditorRowEditable(vrRemoteName, FMediator->CanEditRemoteName());
  for (TcxEditorRow* row : {vrOldName, vrNewName, vrWhenExpression, vrEvents, vrSubject})
    SetEditorRowEditable(row, FMediator->CanEditCommon());
  SetEditorRowEditable(vrOrder, FMediator->CanEditOrder());
  SetEditorRowEditable(vrType, FMediator->CanEditType());
  SetEditorRowEditable(vrUpdateOfFields, FMediator->CanEditFieldList());
}

void TfrmASATriggerProperties::MediatorChanged() {
  UpdateEditableRows();
  ShowMediatorValues();
}

void TfrmASATriggerProperties::RowEdited(TcxEditorRow* row) {
  // While the frame is updating, a changed row is the frame's own writing and not a user's edit,
  // so it must not flow back into the mediator.
  if (!FMediator || IsUpdating()) return;
  PostEditor();
  // Read before any setter runs, because a setter that notifies lets MediatorChanged rewrite the
  // rows.
  const QVariant value = GetRowValue(row);
  if (row == vrSubject) {
    // SetLevel stays silent when the level does not change. If an unknown caption maps to the
    // level already held, only the refresh below puts the row right.
    FMediator->SetLevel(TMetaTrigger::ScopeFromName(value.toString()));
    // An unknown caption reads as row: the row shows what the mediator holds.
    ShowMediatorValues();
  } else if (row == vrType) {
    if (!FMediator->SetTimingByCaption(value.toString())) ShowMediatorValues();
  } else if (row == vrEvents) {
    FMediator->SetEventFlags(EventFlagsOfText(value.toString()));
  } else if (row == vrUpdateOfFields) {
    // Stored silently, so the row keeps the typed form for now: "a,b" is held as two names and
    // shows as "a, b" at the next refresh.
    FMediator->SetUpdateColumns(SplitColumnText(value.toString()));
  } else if (row == vrOrder) {
    bool ok = false;
    // " 12 " is taken as 12. Empty text, letters, -1 or a number too large for int bring back the
    // order held before.
    const int order = value.toString().trimmed().toInt(&ok);
    if (ok && order >= 0)
      FMediator->SetOrder(order);
    else
      ShowMediatorValues();
  } else if (row == vrNewName) {
    FMediator->SetNewName(value.toString().trimmed());
  } else if (row == vrOldName) {
    FMediator->SetOldName(value.toString().trimmed());
  } else if (row == vrRemoteName) {
    FMediator->SetRemoteName(value.toString().trimmed());
  } else if (row == vrWhenExpression) {
    // Kept untrimmed, unlike the names, so blanks and line breaks at the ends of the expression
    // survive.
    FMediator->SetCondition(value.toString());
  }
}

QWidget* TfrmASATriggerProperties::MakeEventsPopup(QWidget* parent, TcxPopupEdit* edit) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("lbEvents"));
  const QStringList captions = TASACustomTrigger::GetEventFlagCaptions();
  const QList<bool> checks =
      TASACustomTrigger::EventFlagsToChecks(FMediator ? FMediator->GetEventFlags() : quint8(0));
  for (int i = 0; i < captions.size(); ++i) {
    auto* item = new QListWidgetItem(captions[i], list);
    // Without the selectable flag an item can be ticked but not selected. The list owns the items,
    // as it is passed as their parent.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(i < checks.size() && checks[i] ? Qt::Checked : Qt::Unchecked);
  }
  // Connected only after the items are filled, so setting the first check marks does not run the
  // handler. The list is also the context object, which ends the connection when the list is
  // destroyed.
  QObject::connect(list, &QListWidget::itemChanged, list, [this, list, edit](QListWidgetItem*) {
    QList<bool> checked;
    for (int i = 0; i < list->count(); ++i) checked << (list->item(i)->checkState() == Qt::Checked);
    const quint8 flags = TASACustomTrigger::ChecksToEventFlags(checked);
    // The editor gets its new text first, so it already agrees with the flags when the mediator's
    // notification refreshes the rows.
    edit->setText(EventsText(flags));
    if (FMediator) FMediator->SetEventFlags(flags);
    DoModified();
  });
  return list;
}

void TfrmASATriggerProperties::FieldListButtonClick() {
  TCommonFormManager* manager = GetFormManager();
  TASACustomTrigger* trigger = GetTrigger();
  if (!manager || !trigger || !FMediator || !FMediator->CanEditFieldList()) return;
  // Names still being typed have to reach the mediator before its list is used as the starting
  // selection.
  PostEditor();
  // The choices are the columns of the table (or view) the trigger belongs to.
  QStringList choices;
  auto* owner = dynamic_cast<TMetaFieldContainer*>(trigger->GetParentObject());
  TMetaObjectList* fields = owner ? owner->GetFields() : nullptr;
  // The owner's columns may not have been loaded yet. With no owner or no column list the dialog
  // still opens, but without choices.
  if (fields) LoadListIfNeeded(fields);
  for (int i = 0; fields && i < fields->GetCount(); ++i)
    if (auto* field = dynamic_cast<TMetaObject*>(fields->GetItem(i))) choices << field->GetName();
  QStringList selection = FMediator->GetUpdateColumns();
  if (!manager->ExecuteSelectItems(false, Localized("langFieldListForUpdateOf", "Field list for update of"),
                                   Localized("langSelected", "Selected"), Localized("langFields", "Fields"),
                                   7, nullptr, choices, selection))
    return;
  // SetUpdateColumns does not notify, so the row and the modified state are updated by hand. A
  // cancelled dialog has returned before this and changes nothing.
  FMediator->SetUpdateColumns(selection);
  SetRowValue(vrUpdateOfFields, selection.join(QStringLiteral(", ")));
  DoModified();
}

void TfrmASATriggerProperties::WhenExpressionButtonClick() {
  TCommonFormManager* manager = GetFormManager();
  if (!manager || !FMediator || !FMediator->CanEditCommon()) return;
  PostEditor();
  QString text = GetRowText(vrWhenExpression);
  if (!manager->ExecuteTextEditor(text, false, vrWhenExpression->GetCaption(), 10, 0)) return;
  // Only the row is written here; the condition gets to the mediator through RowEdited, like typed
  // text.
  vgProperties->CommitValue(vrWhenExpression, text);
}

bool TfrmASATriggerProperties::CanApply() {
  if (!TfrmObjectProperties::CanApply() || !FMediator) return false;
  // A read-only trigger has nothing to check, since SaveProperties leaves it untouched.
  if (!FMediator->IsEditable()) return true;
  PostEditor();
  const quint8 flags = FMediator->GetEventFlags();
  if (flags == 0) return false;
  // One more bit beside aefUpdateOf is enough to refuse. A column list without that bit does not
  // block applying.
  if ((flags & aefUpdateOf) && (flags != aefUpdateOf || FMediator->GetUpdateColumns().isEmpty()))
    return false;
  // All three names are checked, including one whose row is locked at the moment.
  for (const QString& name : {FMediator->GetNewName(), FMediator->GetOldName(), FMediator->GetRemoteName()})
    if (!IsReferencingName(name)) return false;
  return true;
}

void TfrmASATriggerProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASACustomTrigger* trigger = GetTrigger();
  // A trigger the server made is never changed from here.
  if (!trigger || !FMediator || !FMediator->IsEditable()) return;
  PostEditor();
  trigger->SetNewName(FMediator->GetNewName());
  trigger->SetOldName(FMediator->GetOldName());
  trigger->SetRemoteName(FMediator->GetRemoteName());
  trigger->SetOrder(FMediator->GetOrder());
  trigger->SetCondition(FMediator->GetCondition());
  // The list is written through a reference, past any setter, so Changed is called by hand, and
  // only when the lists differ.
  if (trigger->UpdateColumns() != FMediator->GetUpdateColumns()) {
    trigger->Changed();
    trigger->UpdateColumns() = FMediator->GetUpdateColumns();
  }
  trigger->SetScope(FMediator->GetLevel());
  // Copies the state alone, so the trigger and the mediator each keep their own timing object.
  trigger->GetTriggerType()->SetStateByIndex(FMediator->GetTiming()->GetStateIndex());
  trigger->SetEventFlags(FMediator->GetEventFlags());
}

// Has to run before a frame is requested under this name; each call of the maker builds a new
// frame for the given owner.
void RegisterASATriggerPropertiesFrame() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmASATriggerProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmASATriggerProperties>(owner); });
}
