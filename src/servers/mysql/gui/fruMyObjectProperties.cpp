/*
 * Builds the property pages for MySQL objects: views, routines, triggers, variables, partitions,
 * user-defined functions, users and remote servers. A frame creates its grid rows once in the
 * constructor, adapts them to the edited object in SetupRows, copies the object into the rows in
 * LoadProperties and writes the rows back in SaveProperties. The object is fetched anew with a
 * dynamic_cast each time, so a page holding nothing, or an object of another class, skips its own
 * part and leaves the rest to the base class. UpdateEditableRows locks rows whose value depends on
 * another row, and edit handlers call it again when that row changes. The closing function
 * registers the frames under their class names so that they can be created by name.
 */
#include "fruMyObjectProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaEnum.h"
#include "MyDataTypes.h"
#include "MyDatabase.h"
#include "MyPartitions.h"
#include "MyRemoteServers.h"
#include "MyRoutines.h"
#include "MyServerObjects.h"
#include "MyTriggers.h"
#include "MyUsers.h"
#include "MyViews.h"
#include "cxTypeTreeList.h"
#include "fruMyFieldProperties.h"
#include "fruMyTableProperties.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

namespace {

// Both arguments are read as Latin-1, so keys and captions passed from this code have to stay
// within that character set.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

TcxEditorRow* AddRow(TcxVerticalGrid* grid, TcxCategoryRow* category, const char* key, const char* caption,
                     TcxEditorKind kind) {
  return grid->AddEditorRow(Localized(key, caption), kind, category);
}

// The enumeration's state of the row's selected item; the state stays when no item is selected.
void SaveEnumRow(TfrmGridObjectProperties* frame, TcxEditorRow* row, TMetaEnum* enumeration) {
  // A hidden row is left out too, so an option that the page does not show for this object is
  // never written to it.
  const int index = frame->GetRowItemData(row);
  if (row->IsVisible() && index > 0) enumeration->SetStateByIndex(index);
}

// Gives null for a null object and also when the object lives in a database of another class, so
// callers need a single null test.
TMyDatabase* MyDatabaseOfObject(TMetaObject* object) {
  return object ? dynamic_cast<TMyDatabase*>(object->GetDatabase()) : nullptr;
}

// One list serves two purposes: it fills the combo box and it is the set of words SaveProperties
// accepts. A word added here is therefore both offered and saved. The static is built on first use
// and shared by all frames.
const QStringList& DataAccessTexts() {
  static const QStringList texts = {QStringLiteral("CONTAINS SQL"), QStringLiteral("NO SQL"),
                                    QStringLiteral("READS SQL DATA"), QStringLiteral("MODIFIES SQL DATA")};
  return texts;
}

// Used like the data access list, both to fill the combo and to check the text on saving.
const QStringList& SecurityTexts() {
  static const QStringList texts = {QStringLiteral("DEFINER"), QStringLiteral("INVOKER")};
  return texts;
}

}  // namespace

// ---- view ----

TfrmMyViewProperties::TfrmMyViewProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyViewProperties"));
  vrAlgorithm = AddRow(vgProperties, vcAdditional, "langAlgorithm", "Algorithm", TcxEditorKind::Combo);
  vrSQLSecurity = AddRow(vgProperties, vcAdditional, "langSQLSecurity", "SQL Security", TcxEditorKind::Combo);
  vrWithCheckOption =
      AddRow(vgProperties, vcAdditional, "langWithCheckOption", "With check option", TcxEditorKind::Check);
  vrCheckOptionKind =
      AddRow(vgProperties, vcAdditional, "langCheckOptionKind", "Check option kind", TcxEditorKind::Combo);
  // The check option row is a check box, so only the three combo rows get the list style.
  for (TcxEditorRow* row : {vrAlgorithm, vrSQLSecurity, vrCheckOptionKind})
    row->Properties()->DropDownListStyle = true;
  BindRowChanges();
  // Assigned after BindRowChanges, so whatever that call puts into this slot, this handler is the
  // one that stays.
  vrWithCheckOption->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrWithCheckOptionEditPropertiesEditValueChanged();
  };
}

TMyView* TfrmMyViewProperties::GetView() const {
  return dynamic_cast<TMyView*>(GetObject());
}

// The combo items come from the view's own enumerations, so they must be filled here, before
// LoadProperties selects one of them.
void TfrmMyViewProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  TMyView* view = GetView();
  if (!view) return;
  FillEnumRow(vrAlgorithm, view->GetMyProperties()->GetAlgorithm());
  FillEnumRow(vrSQLSecurity, view->GetMyProperties()->GetSecurity());
  FillEnumRow(vrCheckOptionKind, view->GetMyProperties()->GetCheckOptionKind());
}

void TfrmMyViewProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyView* view = GetView();
  if (!view) return;
  TMyViewProperties* p = view->GetMyProperties();
  // The item data of an enumeration row is the state index. It is the same number that SaveEnumRow
  // later passes to SetStateByIndex, so loading and saving without an edit gives back the same
  // state.
  SetRowItemData(vrAlgorithm, p->GetAlgorithm()->GetStateIndex());
  SetRowItemData(vrSQLSecurity, p->GetSecurity()->GetStateIndex());
  SetRowBool(vrWithCheckOption, view->GetCheckOption());
  SetRowItemData(vrCheckOptionKind, p->GetCheckOptionKind()->GetStateIndex());
}

// The kind of check option means something only while the option itself is ticked. The test reads
// the row and not the view, so the lock follows the user's edit before anything is saved.
void TfrmMyViewProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  if (GetView()) SetEditorRowEditable(vrCheckOptionKind, GetRowBool(vrWithCheckOption));
}

void TfrmMyViewProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyView* view = GetView();
  if (!view) return;
  // Comes before the rows are read, so that an edit still open in the grid is counted.
  PostEditor();
  TMyViewProperties* p = view->GetMyProperties();
  SaveEnumRow(this, vrAlgorithm, p->GetAlgorithm());
  SaveEnumRow(this, vrSQLSecurity, p->GetSecurity());
  // Must be stored before the next step, which asks the view, not the row, whether the option is
  // on.
  view->SetCheckOption(GetRowBool(vrWithCheckOption));
  // Without the check option its kind is kept for a later switch back.
  if (view->GetCheckOption()) SaveEnumRow(this, vrCheckOptionKind, p->GetCheckOptionKind());
}

// Posting first makes GetRowBool in UpdateEditableRows see the new tick instead of the former one.
void TfrmMyViewProperties::vrWithCheckOptionEditPropertiesEditValueChanged() {
  PostEditor();
  UpdateEditableRows();
}

// ---- routines ----

TfrmMyRoutineProperties::TfrmMyRoutineProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyRoutineProperties"));
  vrDataAccess = AddRow(vgProperties, vcAdditional, "langDataAccess", "Data access", TcxEditorKind::Combo);
  vrDeterministic =
      AddRow(vgProperties, vcAdditional, "langDeterministic", "Deterministic", TcxEditorKind::Check);
  vrSQLSecurity = AddRow(vgProperties, vcAdditional, "langSQLSecurity", "SQL security", TcxEditorKind::Combo);
  vrDataAccess->Properties()->DropDownListStyle = true;
  vrSQLSecurity->Properties()->DropDownListStyle = true;
  // The items are SQL keywords and are not localized, because SaveProperties compares the row text
  // with these same lists.
  for (const QString& text : DataAccessTexts()) vrDataAccess->Properties()->AddItem(text);
  for (const QString& text : SecurityTexts()) vrSQLSecurity->Properties()->AddItem(text);
  BindRowChanges();
}

// Going through GetTraits limits the result to TMyProcedure and TMyFunction. A routine of another
// class gives null here, even though it is a TMetaCustomProcedure.
TMetaCustomProcedure* TfrmMyRoutineProperties::GetRoutine() const {
  return GetTraits() ? dynamic_cast<TMetaCustomProcedure*>(GetObject()) : nullptr;
}

// The traits are a member of the procedure or function, so the pointer is valid only as long as
// that object lives. Fetch it again for each operation rather than storing it in the frame.
TMyRoutineTraits* TfrmMyRoutineProperties::GetTraits() const {
  if (auto* procedure = dynamic_cast<TMyProcedure*>(GetObject())) return &procedure->Traits;
  if (auto* function = dynamic_cast<TMyFunction*>(GetObject())) return &function->Traits;
  return nullptr;
}

void TfrmMyRoutineProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyRoutineTraits* traits = GetTraits();
  if (!traits) return;
  SelectComboRowText(vrDataAccess, traits->DataAccess);
  SetRowBool(vrDeterministic, traits->Deterministic);
  SelectComboRowText(vrSQLSecurity, traits->Security);
}

// The setters get the routine along with the value, since the traits are only a part of it. Both
// pointers come from the same object, and the null test on the traits covers the class check in
// GetRoutine.
void TfrmMyRoutineProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyRoutineTraits* traits = GetTraits();
  if (!traits) return;
  PostEditor();
  TMetaCustomProcedure* routine = GetRoutine();
  // Only the server's own words reach the script.
  if (DataAccessTexts().contains(GetRowText(vrDataAccess)))
    traits->SetDataAccess(routine, GetRowText(vrDataAccess));
  // Needs no check against a list: the row is a tick box and can only give true or false.
  traits->SetDeterministic(routine, GetRowBool(vrDeterministic));
  if (SecurityTexts().contains(GetRowText(vrSQLSecurity)))
    traits->SetSecurity(routine, GetRowText(vrSQLSecurity));
}

TfrmMyFunctionProperties::TfrmMyFunctionProperties(QWidget* owner) : TfrmMyRoutineProperties(owner) {
  setObjectName(QStringLiteral("frmMyFunctionProperties"));
  vrReturnType = AddRow(vgProperties, vcAdditional, "langReturnType", "ReturnType", TcxEditorKind::Popup);
  // The base constructor ran its own binding before this row existed, so the call is repeated for
  // the return type.
  BindRowChanges();
}

TMyFunction* TfrmMyFunctionProperties::GetFunction() const {
  return dynamic_cast<TMyFunction*>(GetObject());
}

// The type tree is made anew on each setup and only for a function. For any other object FTypeTree
// stays null, which TypeChosen and the popup handler test before using it.
void TfrmMyFunctionProperties::SetupRows() {
  TfrmMyRoutineProperties::SetupRows();
  FreePopupControl(FTypeTree);
  // Cleared before the early return below; otherwise the member would still point to the freed
  // tree when the object is not a function.
  FTypeTree = nullptr;
  if (!GetFunction()) return;
  // Two callbacks tie the tree to the row: a choice in the tree ends in TypeChosen, and opening
  // the popup first moves the tree to the type now in the row.
  FTypeTree = CreateTypeTreeList(vrReturnType, TMyMetaDataType::ClassRef(),
                                 [this](TcxTypeTreeList*, QTreeWidgetItem*) { TypeChosen(); });
  SetRowPopupControl(vrReturnType, FTypeTree,
                     [this](TcxPopupEdit*) { vrReturnTypeEditPropertiesInitPopup(); });
}

void TfrmMyFunctionProperties::LoadProperties() {
  TfrmMyRoutineProperties::LoadProperties();
  if (TMyFunction* function = GetFunction()) SetRowText(vrReturnType, function->GetReturnsText());
}

// Relies on the base method to post the editor. It does so whenever the object is a TMyFunction,
// because GetTraits finds traits for that class.
void TfrmMyFunctionProperties::SaveProperties() {
  TfrmMyRoutineProperties::SaveProperties();
  TMyFunction* function = GetFunction();
  if (!function) return;
  // The type is trimmed, and a blank one leaves the function as it was: "  int  " is stored as
  // "int", while "   " changes nothing.
  const QString returns = GetRowText(vrReturnType).trimmed();
  if (!returns.isEmpty()) function->SetReturnsText(returns);
}

// Carries the type picked in the tree into the row. The function itself is not touched until
// SaveProperties; DoModified only marks the page as changed.
void TfrmMyFunctionProperties::TypeChosen() {
  if (!FTypeTree) return;
  PostEditor();
  QString name;
  FTypeTree->GetSelectedTypeName(name);
  vgProperties->CommitValue(vrReturnType, name);
  DoModified();
}

// Starts the popup at the current type, which may have been typed by hand and not picked from the
// tree.
void TfrmMyFunctionProperties::vrReturnTypeEditPropertiesInitPopup() {
  if (FTypeTree) FTypeTree->LocateTypeName(GetRowText(vrReturnType));
}

// ---- triggers ----

TfrmMyTriggerProperties::TfrmMyTriggerProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyTriggerProperties"));
  vrTriggerTime = AddRow(vgProperties, vcAdditional, "langTime", "Time", TcxEditorKind::Combo);
  vrTriggerEvent = AddRow(vgProperties, vcAdditional, "langEvent", "Event", TcxEditorKind::Combo);
  vrTriggerOrderType = AddRow(vgProperties, vcAdditional, "langOrder", "Order", TcxEditorKind::Combo);
  vrLinkedTriggerName = AddRow(vgProperties, vcAdditional, "langLinkedTriggerName", "Linked trigger name",
                               TcxEditorKind::Combo);
  vrTriggerTime->Properties()->DropDownListStyle = true;
  vrTriggerEvent->Properties()->DropDownListStyle = true;
  vrLinkedTriggerName->Properties()->DropDownListStyle = true;
  // These texts are matched with GetEventsAsString on loading and parsed by EventsFromText on
  // saving, so they are kept in English and must remain words that both methods know.
  for (const char* event : {"Insert", "Update", "Delete"})
    vrTriggerEvent->Properties()->AddItem(QLatin1String(event));
  vcAuthentication->setExpanded(false);
  BindRowChanges();
  // The three handlers below write to the trigger at once, unlike those of the other frames,
  // because the list of linked triggers is filtered by the trigger's stored time and event.
  vrTriggerTime->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrTriggerTimeEditPropertiesEditValueChanged();
  };
  vrTriggerEvent->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrTriggerEventEditPropertiesEditValueChanged();
  };
  vrTriggerOrderType->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrTriggerOrderTypeEditPropertiesEditValueChanged();
  };
}

TMyTrigger* TfrmMyTriggerProperties::GetTrigger() const {
  return dynamic_cast<TMyTrigger*>(GetObject());
}

// False as well when there is no trigger or its database is of another class. The order rows are
// then hidden, and they are neither loaded nor saved.
bool TfrmMyTriggerProperties::SupportsOrdering() const {
  TMyDatabase* database = MyDatabaseOfObject(GetTrigger());
  return database && database->SupportsTriggerOrder();
}

void TfrmMyTriggerProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  vcAuthentication->setExpanded(false);
  TMyTrigger* trigger = GetTrigger();
  const bool ordering = SupportsOrdering();
  // Set before the null test, so that the rows are also hidden on a page without a trigger.
  vrTriggerOrderType->SetVisible(ordering);
  vrLinkedTriggerName->SetVisible(ordering);
  if (!trigger) return;
  FillEnumRow(vrTriggerTime, trigger->GetTriggerType());
  if (!ordering) return;
  QStringList names;
  TMyTrigger::GetOrderKindNames(names);
  // SetupRows can run more than once on the same frame; without clearing, the order names would
  // pile up in the list.
  vrTriggerOrderType->Properties()->ClearItems();
  for (const QString& name : names) vrTriggerOrderType->Properties()->AddItem(name);
  FillLinkedTriggers();
}

// Offers the triggers this one can be ordered against: those in the same owner list with the same
// time and the same events, without the trigger itself. For a BEFORE INSERT trigger, another
// BEFORE INSERT is listed, while an AFTER INSERT and a BEFORE UPDATE are not. It reads the trigger
// and not the rows, so changes of time or event have to be stored first.
void TfrmMyTriggerProperties::FillLinkedTriggers() {
  TcxEditProperties* p = vrLinkedTriggerName->Properties();
  p->ClearItems();
  // The blank first entry stands for no linked trigger, and it is the only one when there is no
  // trigger or no owner list.
  p->AddItem(QString());
  TMyTrigger* trigger = GetTrigger();
  TVGObjectList* list = trigger ? trigger->GetOwnerList() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    auto* other = dynamic_cast<TMyTrigger*>(list->GetItem(i));
    if (!other || other == trigger || other->GetEvents() != trigger->GetEvents() ||
        other->GetTriggerType()->GetStateIndex() != trigger->GetTriggerType()->GetStateIndex())
      continue;
    p->AddItem(other->GetName());
  }
}

void TfrmMyTriggerProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyTrigger* trigger = GetTrigger();
  if (!trigger) return;
  SetRowItemData(vrTriggerTime, trigger->GetTriggerType()->GetStateIndex());
  QString events;
  trigger->GetEventsAsString(events);
  SelectComboRowText(vrTriggerEvent, events);
  // Without ordering support the linked list was never filled in SetupRows, so the two order rows
  // are left alone.
  if (!SupportsOrdering()) return;
  QString order;
  trigger->GetOrderKindCaption(order);
  SetRowText(vrTriggerOrderType, order);
  SetRowText(vrLinkedTriggerName, trigger->GetOtherTrigger());
}

// A linked trigger is needed only for an order relative to another one, so the row is locked while
// the order text parses to tokDefault.
void TfrmMyTriggerProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TMyTrigger* trigger = GetTrigger();
  if (!trigger || !SupportsOrdering()) return;
  SetEditorRowEditable(vrLinkedTriggerName,
                       TMyTrigger::ParseOrderKind(GetRowText(vrTriggerOrderType)) != tokDefault);
}

void TfrmMyTriggerProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyTrigger* trigger = GetTrigger();
  if (!trigger) return;
  PostEditor();
  SaveEnumRow(this, vrTriggerTime, trigger->GetTriggerType());
  // Text that gives no event tests as false, and the trigger keeps the events it had instead of
  // ending up with none.
  if (const TTriggerEvents events = TMetaTrigger::EventsFromText(GetRowText(vrTriggerEvent)))
    trigger->SetEvents(events);
  if (!SupportsOrdering()) return;
  trigger->SetOrderKind(TMyTrigger::ParseOrderKind(GetRowText(vrTriggerOrderType)));
  trigger->SetOtherTrigger(GetRowText(vrLinkedTriggerName));
}

// Moves the new time into the trigger and then rebuilds what depends on it. The order matters:
// FillLinkedTriggers compares against the stored time, and RefreshProperties comes last so that
// the page shows the trigger as it now is.
void TfrmMyTriggerProperties::vrTriggerTimeEditPropertiesEditValueChanged() {
  TMyTrigger* trigger = GetTrigger();
  // Leaves early while the frame itself is updating, so that only a change made outside such an
  // update reaches the trigger.
  if (IsUpdating() || !trigger) return;
  PostEditor();
  SaveEnumRow(this, vrTriggerTime, trigger->GetTriggerType());
  // The former linked trigger had the old time, so it no longer belongs to the group offered and
  // is dropped.
  trigger->SetOtherTrigger(QString());
  FillLinkedTriggers();
  RefreshProperties();
}

// Works like the handler for the time. The link is cleared here too, since a trigger chosen for
// Insert is no candidate once the event is Update.
void TfrmMyTriggerProperties::vrTriggerEventEditPropertiesEditValueChanged() {
  TMyTrigger* trigger = GetTrigger();
  if (IsUpdating() || !trigger) return;
  PostEditor();
  if (const TTriggerEvents events = TMetaTrigger::EventsFromText(GetRowText(vrTriggerEvent)))
    trigger->SetEvents(events);
  trigger->SetOtherTrigger(QString());
  FillLinkedTriggers();
  RefreshProperties();
}

// The order kind does not take part in the filter for linked triggers, so neither the list nor the
// chosen name is reset.
void TfrmMyTriggerProperties::vrTriggerOrderTypeEditPropertiesEditValueChanged() {
  TMyTrigger* trigger = GetTrigger();
  if (IsUpdating() || !trigger) return;
  PostEditor();
  trigger->SetOrderKind(TMyTrigger::ParseOrderKind(GetRowText(vrTriggerOrderType)));
  RefreshProperties();
}

// ---- variables ----

TfrmMyVariableProperties::TfrmMyVariableProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyVariableProperties"));
  vrValue = AddRow(vgProperties, vcAdditional, "langValue", "Value", TcxEditorKind::Text);
  vrDefault = AddRow(vgProperties, vcAdditional, "langRestoreDefaultValue", "Restore default value",
                     TcxEditorKind::Check);
  vrDefault->SetValue(false);
  BindRowChanges();
  vrDefault->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrDefaultEditPropertiesEditValueChanged();
  };
}

TMyVariable* TfrmMyVariableProperties::GetVariable() const {
  return dynamic_cast<TMyVariable*>(GetObject());
}

// Restoring the default goes through the same right as setting a value, so the tick box is shown
// only for a variable that supports SET GLOBAL.
void TfrmMyVariableProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  TMyVariable* variable = GetVariable();
  vrDefault->SetVisible(variable && variable->SupportsSetGlobal());
}

void TfrmMyVariableProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyVariable* variable = GetVariable();
  if (!variable) return;
  QString value;
  variable->GetValueText(value);
  SetRowText(vrValue, value);
  // The tick is a request and not a property of the variable, so it starts cleared after each
  // load.
  SetRowBool(vrDefault, false);
}

void TfrmMyVariableProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TMyVariable* variable = GetVariable();
  if (!variable) return;
  // The value is locked for two reasons: the variable cannot be set globally, or its default is
  // about to be restored and a typed value would not be used.
  SetEditorRowEditable(vrValue, variable->SupportsSetGlobal() && !GetRowBool(vrDefault));
}

void TfrmMyVariableProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyVariable* variable = GetVariable();
  if (!variable || !variable->SupportsSetGlobal()) return;
  PostEditor();
  // The two actions exclude each other and the tick wins: if the user types 200 and then ticks the
  // default, SetDefault is called and the 200 is dropped.
  if (GetRowBool(vrDefault))
    variable->SetDefault();
  else
    variable->AssignValue(GetRowText(vrValue));
}

void TfrmMyVariableProperties::vrDefaultEditPropertiesEditValueChanged() {
  PostEditor();
  UpdateEditableRows();
}

// ---- partitions ----

TfrmMyCustomPartitionProperties::TfrmMyCustomPartitionProperties(QWidget* owner)
    : TfrmObjectProperties(owner) {
  // Adds no rows of its own; it is the common base of the range and list partition frames.
  setObjectName(QStringLiteral("frmMyCustomPartitionProperties"));
}

TfrmMyRangePartitionProperties::TfrmMyRangePartitionProperties(QWidget* owner)
    : TfrmMyCustomPartitionProperties(owner) {
  setObjectName(QStringLiteral("frmMyRangePartitionProperties"));
  vrValue = AddRow(vgProperties, vcAdditional, "langValue", "Value", TcxEditorKind::Text);
  vrMaxValue = AddRow(vgProperties, vcAdditional, "langMaxValue", "Max value", TcxEditorKind::Check);
  BindRowChanges();
  vrMaxValue->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrMaxValueEditPropertiesEditValueChanged();
  };
}

TMyRangePartition* TfrmMyRangePartitionProperties::GetPartition() const {
  return dynamic_cast<TMyRangePartition*>(GetObject());
}

void TfrmMyRangePartitionProperties::LoadProperties() {
  TfrmMyCustomPartitionProperties::LoadProperties();
  TMyRangePartition* partition = GetPartition();
  if (!partition) return;
  SetRowText(vrValue, partition->GetBoundText());
  SetRowBool(vrMaxValue, partition->IsMaxValue());
}

// A partition without an upper limit has no bound to type, so the value is locked while the tick
// is set.
void TfrmMyRangePartitionProperties::UpdateEditableRows() {
  TfrmMyCustomPartitionProperties::UpdateEditableRows();
  if (GetPartition()) SetEditorRowEditable(vrValue, !GetRowBool(vrMaxValue));
}

// The tests go from cheap to specific and stop at the first that settles the matter. A page
// without a range partition is valid, a ticked maximum makes the bound text irrelevant, and only
// otherwise does the partition judge the text.
bool TfrmMyRangePartitionProperties::IsInputValid() {
  if (!TfrmMyCustomPartitionProperties::IsInputValid()) return false;
  PostEditor();
  return !GetPartition() || GetRowBool(vrMaxValue) || GetPartition()->AcceptsBoundText(GetRowText(vrValue));
}

void TfrmMyRangePartitionProperties::SaveProperties() {
  TfrmMyCustomPartitionProperties::SaveProperties();
  TMyRangePartition* partition = GetPartition();
  if (!partition) return;
  PostEditor();
  const bool maxValue = GetRowBool(vrMaxValue);
  // When the tick is set only this flag is written and the text in the locked value row is
  // ignored.
  partition->SetMaxValue(maxValue);
  // A bound shown as loaded stays as it is (the value field cannot hold all of them).
  if (!maxValue) partition->SetBoundText(GetRowText(vrValue));
}

void TfrmMyRangePartitionProperties::vrMaxValueEditPropertiesEditValueChanged() {
  PostEditor();
  UpdateEditableRows();
}

TfrmMyListPartitionProperties::TfrmMyListPartitionProperties(QWidget* owner)
    : TfrmMyCustomPartitionProperties(owner) {
  setObjectName(QStringLiteral("frmMyListPartitionProperties"));
  vrValues = AddRow(vgProperties, vcAdditional, "langValues", "Values", TcxEditorKind::ButtonEdit);
  BindRowChanges();
  vrValues->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrValuesEditPropertiesButtonClick(); };
  // The members are SQL values as the VALUES IN list writes them: taken as they are typed.
  auto editor = MyValueListEditor();
  // The editor is captured by value, so the stored function does not depend on the local variable
  // that goes away with the constructor. It returns whether the result is to be taken over and
  // passes the new list through the second argument.
  ValueListDialog = [editor](const QString& current, QString& result) { return editor(current, result); };
}

TMyListPartition* TfrmMyListPartitionProperties::GetPartition() const {
  return dynamic_cast<TMyListPartition*>(GetObject());
}

// The whole value list is shown as one text and goes back the same way; this frame does not split
// it into members.
void TfrmMyListPartitionProperties::LoadProperties() {
  TfrmMyCustomPartitionProperties::LoadProperties();
  if (TMyListPartition* partition = GetPartition()) SetRowText(vrValues, partition->GetValues());
}

void TfrmMyListPartitionProperties::SaveProperties() {
  TfrmMyCustomPartitionProperties::SaveProperties();
  TMyListPartition* partition = GetPartition();
  if (!partition) return;
  PostEditor();
  partition->SetValues(GetRowText(vrValues));
}

// Opens the list editor on the text now in the row, including an edit just posted. The row changes
// only when the editor returns true, and the partition only in SaveProperties.
void TfrmMyListPartitionProperties::vrValuesEditPropertiesButtonClick() {
  PostEditor();
  QString result;
  if (ValueListDialog && ValueListDialog(GetRowText(vrValues), result))
    vgProperties->CommitValue(vrValues, result);
}

// ---- user-defined functions ----

TfrmMyUDFProperties::TfrmMyUDFProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyUDFProperties"));
  vrReturnType = AddRow(vgProperties, vcAdditional, "langReturn", "Return", TcxEditorKind::Combo);
  vrLibraryName = AddRow(vgProperties, vcAdditional, "langLibraryName", "Library name", TcxEditorKind::Text);
  vrAggregate = AddRow(vgProperties, vcAdditional, "langAggregate", "Aggregate", TcxEditorKind::Check);
  vrReturnType->Properties()->DropDownListStyle = true;
  // The item list also acts as the check in SaveProperties: a text not among these four is not
  // stored as the return type.
  for (const char* type : {"STRING", "INTEGER", "REAL", "DECIMAL"})
    vrReturnType->Properties()->AddItem(QLatin1String(type));
  BindRowChanges();
}

TMyUDF* TfrmMyUDFProperties::GetUDF() const {
  return dynamic_cast<TMyUDF*>(GetObject());
}

void TfrmMyUDFProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
}

void TfrmMyUDFProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyUDF* udf = GetUDF();
  if (!udf) return;
  QString library;
  udf->GetLibName(library);
  SetRowText(vrLibraryName, library);
  SelectComboRowText(vrReturnType, udf->GetReturnType()->GetName());
  SetRowBool(vrAggregate, udf->GetAggregate());
}

void TfrmMyUDFProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyUDF* udf = GetUDF();
  if (!udf) return;
  PostEditor();
  udf->SetLibName(GetRowText(vrLibraryName));
  const QString type = GetRowText(vrReturnType);
  // The comparison ignores case, so a function loaded with "integer" and shown as "INTEGER" does
  // not count as changed. Only a real difference, such as REAL instead of INTEGER, renames the
  // type.
  if (vrReturnType->Properties()->Items.contains(type) &&
      type.compare(udf->GetReturnType()->GetName(), Qt::CaseInsensitive) != 0) {
    udf->GetReturnType()->SetObjectName(type);
    // The name was changed on the type object, not through a setter of the function, so the
    // function has to be told separately.
    udf->UDFChanged();
  }
  udf->SetAggregate(GetRowBool(vrAggregate));
}

// ---- users ----

TfrmMyUserProperties::TfrmMyUserProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyUserProperties"));
  auto spin = [this](const char* key, const char* caption) {
    TcxEditorRow* row = AddRow(vgProperties, vcAdditional, key, caption, TcxEditorKind::Spin);
    // Limits start at 0 and have no upper bound set here.
    row->Properties()->MinValue = 0;
    row->SetValue(0);
    return row;
  };
  vrMaxQueriesPerHour = spin("langMaxQueriesPerHour", "Max queries per hour");
  vrMaxUpdatesPerHour = spin("langMaxUpdatesPerHour", "Max updates per hour");
  vrMaxConnectionsPerHour = spin("langMaxConnectionsPerHour", "Max connections per hour");
  vrMaxUserConnections = spin("langMaxUserConnections", "Max user connections");
  vrPasswordExpiration = AddRow(vgProperties, vcAuthentication, "langPasswordExpiration",
                                "Password expiration", TcxEditorKind::Combo);
  vrPasswordExpiration->Properties()->DropDownListStyle = true;
  const std::pair<const char*, const char*> expirations[] = {{"langDefault", "Default"},
                                                             {"langExpired", "Expired"},
                                                             {"langNeverExpires", "Never expires"},
                                                             {"langExpireInterval", "Expire interval"}};
  // The position in the table gives the stored state: 1 is Default, 2 Expired, 3 Never expires and
  // 4 Expire interval. Reordering the entries would change what is saved, and UpdateEditableRows
  // and SaveProperties both test for 4. Numbering starts at 1 because SaveProperties takes 0 as no
  // valid choice.
  int state = 1;
  for (const auto& [key, text] : expirations)
    vrPasswordExpiration->Properties()->AddItem(Localized(key, text),
                                                reinterpret_cast<const void*>(quintptr(state++)));
  vrPasswordExpireInterval =
      AddRow(vgProperties, vcAuthentication, "langInDays", "(in days)", TcxEditorKind::Spin);
  vrPasswordExpireInterval->Properties()->MinValue = 0;
  vrPasswordExpireInterval->Properties()->MaxValue = 65535;
  vrAccountLocked =
      AddRow(vgProperties, vcAuthentication, "langAccountLocked", "Account locked", TcxEditorKind::Check);
  vcRequire = vgProperties->AddCategory(Localized("langRequire", "Require"));
  vrRequireAuthentication =
      AddRow(vgProperties, vcRequire, "langAuthentication", "Authentication", TcxEditorKind::Combo);
  vrRequireAuthentication->Properties()->DropDownListStyle = true;
  // The count starts again for the second combo: 1 is none, 2 is X509 and 3 is SSL. The number,
  // not the localized caption, is what gets loaded and saved.
  state = 1;
  for (const QString& text : {Localized("langNone", "none"), QStringLiteral("X509"), QStringLiteral("SSL")})
    vrRequireAuthentication->Properties()->AddItem(text, reinterpret_cast<const void*>(quintptr(state++)));
  vrRequireCipher = AddRow(vgProperties, vcRequire, "langCipher", "Cipher", TcxEditorKind::Text);
  vrRequireIssuer = AddRow(vgProperties, vcRequire, "langIssuer", "Issuer", TcxEditorKind::Text);
  vrRequireSubject = AddRow(vgProperties, vcRequire, "langSubject", "Subject", TcxEditorKind::Text);
  BindRowChanges();
  vrPasswordExpiration->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrPasswordExpirationEditPropertiesEditValueChanged();
  };
}

TMyUser* TfrmMyUserProperties::GetUser() const {
  return dynamic_cast<TMyUser*>(GetObject());
}

// What a user account can hold is told by its class. This test and the next one check the same
// class today but answer separate questions, so they can be changed independently.
bool TfrmMyUserProperties::HasRequire() const {
  return dynamic_cast<TMyUser_ForVersion_4*>(GetObject()) != nullptr;
}

bool TfrmMyUserProperties::HasLimits() const {
  return dynamic_cast<TMyUser_ForVersion_4*>(GetObject()) != nullptr;
}

bool TfrmMyUserProperties::HasUserConnections() const {
  return dynamic_cast<TMyUser_ForVersion_5*>(GetObject()) != nullptr;
}

// Needs both the class and the server number. The number packs the version as 5.7.6 = 5 * 1000000
// + 7 * 10000 + 6 * 100 = 5070600, so a server reporting 5070500 gets no expiry or lock rows.
bool TfrmMyUserProperties::HasExpiry() const {
  TMyUser* user = GetUser();
  return user && dynamic_cast<TMyUser_ForVersion_5_7_6*>(user) && user->GetServerVersion() >= 5070600;
}

// Hides what the account's class or server lacks. SaveProperties asks the same Has methods, so a
// hidden group is not written back.
void TfrmMyUserProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  vcRequire->SetVisible(HasRequire());
  for (TcxEditorRow* row : {vrMaxQueriesPerHour, vrMaxUpdatesPerHour, vrMaxConnectionsPerHour})
    row->SetVisible(HasLimits());
  vrMaxUserConnections->SetVisible(HasUserConnections());
  for (TcxEditorRow* row : {vrPasswordExpiration, vrPasswordExpireInterval, vrAccountLocked})
    row->SetVisible(HasExpiry());
  // The category shows when it holds a row.
  if (HasExpiry()) vcAuthentication->SetVisible(true);
}

void TfrmMyUserProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyUser* user = GetUser();
  if (!user) return;
  // The rows are filled whether they are visible or not; the Has methods matter only for showing
  // and saving.
  const TMyUserLimits& limits = user->GetLimits();
  SetRowValue(vrMaxQueriesPerHour, limits.MaxQueriesPerHour);
  SetRowValue(vrMaxUpdatesPerHour, limits.MaxUpdatesPerHour);
  SetRowValue(vrMaxConnectionsPerHour, limits.MaxConnectionsPerHour);
  SetRowValue(vrMaxUserConnections, limits.MaxUserConnections);
  SetRowItemData(vrPasswordExpiration, user->GetPasswordExpiry().State);
  SetRowValue(vrPasswordExpireInterval, user->GetPasswordExpiry().Days);
  SetRowBool(vrAccountLocked, user->GetAccountLocked());
  const TMyUserRequire& require = user->GetRequire();
  SetRowItemData(vrRequireAuthentication, require.Kind);
  SetRowText(vrRequireCipher, require.Cipher);
  SetRowText(vrRequireIssuer, require.Issuer);
  SetRowText(vrRequireSubject, require.Subject);
}

void TfrmMyUserProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // State 4 is the expire interval, the only one that uses a number of days.
  if (GetUser()) SetEditorRowEditable(vrPasswordExpireInterval, GetRowItemData(vrPasswordExpiration) == 4);
}

void TfrmMyUserProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyUser* user = GetUser();
  if (!user) return;
  PostEditor();
  if (HasLimits()) {
    // Works on a copy of the current limits and stores it as a whole. MaxUserConnections thus
    // keeps its value when the account has no such row, instead of being reset to 0.
    TMyUserLimits limits = user->GetLimits();
    limits.MaxQueriesPerHour = GetRowValue(vrMaxQueriesPerHour).toInt();
    limits.MaxUpdatesPerHour = GetRowValue(vrMaxUpdatesPerHour).toInt();
    limits.MaxConnectionsPerHour = GetRowValue(vrMaxConnectionsPerHour).toInt();
    if (HasUserConnections()) limits.MaxUserConnections = GetRowValue(vrMaxUserConnections).toInt();
    user->SetLimits(limits);
  }
  if (HasExpiry()) {
    TMyUserPasswordExpiry expiry = user->GetPasswordExpiry();
    // With nothing selected the number falls outside 1 to 4, and the state loaded from the user is
    // kept.
    if (const int state = GetRowItemData(vrPasswordExpiration); state >= 1 && state <= 4)
      expiry.State = state;
    // Uses the state just settled, not the row, so the days follow a kept state as well. With
    // state 4 and 90 in the row, 90 is stored; with state 3 the same 90 becomes 0.
    expiry.Days = expiry.State == 4 ? GetRowValue(vrPasswordExpireInterval).toInt() : 0;
    user->SetPasswordExpiry(expiry);
    user->SetAccountLocked(GetRowBool(vrAccountLocked));
  }
  if (HasRequire()) {
    TMyUserRequire require = user->GetRequire();
    // The same rule as for the expiry state: only 1 to 3 replace the stored kind. The three texts
    // below are stored whatever the kind is.
    if (const int kind = GetRowItemData(vrRequireAuthentication); kind >= 1 && kind <= 3) require.Kind = kind;
    require.Cipher = GetRowText(vrRequireCipher);
    require.Issuer = GetRowText(vrRequireIssuer);
    require.Subject = GetRowText(vrRequireSubject);
    user->SetRequire(require);
  }
}

// Choosing or leaving the expire interval unlocks or locks the row for the days, so the choice is
// posted before the rows are evaluated.
void TfrmMyUserProperties::vrPasswordExpirationEditPropertiesEditValueChanged() {
  PostEditor();
  UpdateEditableRows();
}

// ---- remote servers ----

TfrmMyRemoteServerProperties::TfrmMyRemoteServerProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyRemoteServerProperties"));
  vrHostName = AddRow(vgProperties, vcAdditional, "langHost", "Host", TcxEditorKind::Text);
  vrDatabaseName = AddRow(vgProperties, vcAdditional, "langDatabase", "Database", TcxEditorKind::Text);
  vrUserName = AddRow(vgProperties, vcAdditional, "langUser", "User", TcxEditorKind::Text);
  vrRemoteSeverPassword = AddRow(vgProperties, vcAdditional, "langPassword", "Password", TcxEditorKind::Text);
  // Only the display is masked; loading and saving treat the password as plain row text like the
  // other fields.
  vrRemoteSeverPassword->Properties()->PasswordEcho = true;
  vrSocket = AddRow(vgProperties, vcAdditional, "langSocket", "Socket", TcxEditorKind::Text);
  vrPort = AddRow(vgProperties, vcAdditional, "langPortDefault", "Port (0 - default)", TcxEditorKind::Spin);
  vrPort->Properties()->MinValue = 0;
  vrPort->Properties()->MaxValue = 65535;
  BindRowChanges();
}

TMyRemoteServer* TfrmMyRemoteServerProperties::GetRemoteServer() const {
  return dynamic_cast<TMyRemoteServer*>(GetObject());
}

void TfrmMyRemoteServerProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyRemoteServer* server = GetRemoteServer();
  if (!server) return;
  // The properties belong to the server object and hold one value object per option, so they are
  // read and written one by one.
  TMyRemoteServerProperties* p = server->Properties();
  SetRowText(vrHostName, p->Host->GetValue());
  SetRowText(vrDatabaseName, p->Database->GetValue());
  SetRowText(vrUserName, p->User->GetValue());
  SetRowText(vrRemoteSeverPassword, p->Password->GetValue());
  SetRowText(vrSocket, p->Socket->GetValue());
  SetRowValue(vrPort, p->Port->GetValue());
}

void TfrmMyRemoteServerProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyRemoteServer* server = GetRemoteServer();
  if (!server) return;
  PostEditor();
  TMyRemoteServerProperties* p = server->Properties();
  p->Host->SetValue(GetRowText(vrHostName));
  p->Database->SetValue(GetRowText(vrDatabaseName));
  p->User->SetValue(GetRowText(vrUserName));
  p->Password->SetValue(GetRowText(vrRemoteSeverPassword));
  p->Socket->SetValue(GetRowText(vrSocket));
  // The range is enforced here as well as in the spin row: 70000 becomes 65535 and -5 becomes 0.
  // Text that is no number also gives 0, which the caption names as the default port.
  p->Port->SetValue(qBound(0, GetRowValue(vrPort).toInt(), 65535));
}

void RegisterMyObjectFrames() {
  // Turns a frame class into a function that creates it. The argument carries only the type, so a
  // null pointer is enough and is never dereferenced.
  auto frame = [](auto* typeTag) {
    using T = std::remove_pointer_t<decltype(typeTag)>;
    return [](QWidget* owner) -> QWidget* { return CreateFrame<T>(owner); };
  };
  // The names are the keys for creating a frame, so each must match the text that callers ask for.
  // The common partition base is not in the table; only its range and list variants are. A new
  // frame class needs an entry here to be found by name.
  const std::pair<const char*, std::function<QWidget*(QWidget*)>> frames[] = {
      {"TfrmMyViewProperties", frame(static_cast<TfrmMyViewProperties*>(nullptr))},
      {"TfrmMyRoutineProperties", frame(static_cast<TfrmMyRoutineProperties*>(nullptr))},
      {"TfrmMyFunctionProperties", frame(static_cast<TfrmMyFunctionProperties*>(nullptr))},
      {"TfrmMyTriggerProperties", frame(static_cast<TfrmMyTriggerProperties*>(nullptr))},
      {"TfrmMyVariableProperties", frame(static_cast<TfrmMyVariableProperties*>(nullptr))},
      {"TfrmMyRangePartitionProperties", frame(static_cast<TfrmMyRangePartitionProperties*>(nullptr))},
      {"TfrmMyListPartitionProperties", frame(static_cast<TfrmMyListPartitionProperties*>(nullptr))},
      {"TfrmMyUDFProperties", frame(static_cast<TfrmMyUDFProperties*>(nullptr))},
      {"TfrmMyUserProperties", frame(static_cast<TfrmMyUserProperties*>(nullptr))},
      {"TfrmMyRemoteServerProperties", frame(static_cast<TfrmMyRemoteServerProperties*>(nullptr))},
  };
  for (const auto& [name, make] : frames)
    RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QString::fromLatin1(name), make);
}
