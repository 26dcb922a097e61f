/*
 * Shows and edits MaxDB objects as pages of grid rows, one page class per kind of object. A
 * constructor adds the rows, SetupRows fits visibility and lists to the current object, and
 * LoadProperties copies the object into the rows. UpdateEditableRows locks what can't be changed,
 * IsInputValid judges the typed text, and SaveProperties writes the rows back. Overrides run their
 * base first and reach the object through a dynamic_cast, so an object of another class is left
 * alone. RegisterMaxPropertyFrames at the end makes the pages available by name.
 */
#include "fruMaxDBObjectProperties.h"

#include "MaxDatabase.h"
#include "MaxIndexes.h"
#include "MaxRoutines.h"
#include "MaxSchemaObjects.h"
#include "MaxTables.h"
#include "MaxUsers.h"
#include "cxTypeTreeList.h"
#include "fruMetaObjectTreeList.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <limits>

namespace {

// Upper bound for the statistics sample in rows and for the sequence cache, both read as 64-bit
// numbers and narrowed to 32 bits on saving.
constexpr int kMaxInt32 = std::numeric_limits<qint32>::max();

// The row's text as a whole number; false for an empty row or text that is no number.
bool RowNumber(const TfrmGridObjectProperties* frame, TcxEditorRow* row, qint64& value) {
  // The output is overwritten even on failure, with 0, so callers must test the result before
  // using it. " 20 " gives 20 and true; an empty text, "1.5" or a number beyond 64 bits gives 0
  // and false.
  bool ok = false;
  value = frame->GetRowText(row).trimmed().toLongLong(&ok);
  return ok;
}

template <class T>
void RegisterMaxFrame(const char* name) {
  // The page class is fixed by the template argument, so the maker needs no capture and the name
  // is what callers look it up by.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QString::fromLatin1(name), [](QWidget* owner) -> QWidget* { return CreateFrame<T>(owner); });
}

}  // namespace

QString MaxFrameText(const char* key, const char* text) {
  // Both texts are read as Latin-1, so a key or caption with characters outside that set would
  // come out garbled.
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// ---- every MaxDB object ----

TfrmMaxDBObjectProperties::TfrmMaxDBObjectProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBObjectProperties"));
  vrCreated = AddRow("langCreated", "Created", TcxEditorKind::Text, vcGeneral);
  vrChanged = AddRow("langChanged", "Changed", TcxEditorKind::Text, vcGeneral);
  // Has to follow the AddRow calls; the derived pages below call it again once their own rows
  // exist.
  BindRowChanges();
}

TcxEditorRow* TfrmMaxDBObjectProperties::AddRow(const char* key, const char* caption, TcxEditorKind kind,
                                                TcxCategoryRow* category) {
  // A null category puts the row under vcAdditional, which is where most pages below want their
  // rows.
  return vgProperties->AddEditorRow(MaxFrameText(key, caption), kind, category ? category : vcAdditional);
}

bool TfrmMaxDBObjectProperties::IsExisting() const {
  // False without an object as well, so rows that depend on it stay hidden on an empty page.
  return GetMetaObject() && !GetMetaObject()->IsNew();
}

namespace {

// The kinds whose catalog row carries an alteration date.
bool HasAlterDate(TMetaObject* object) {
  // A null object fails each cast and gives false.
  return dynamic_cast<TMaxTable*>(object) || dynamic_cast<TMetaField*>(object) ||
         dynamic_cast<TMaxCustomUser*>(object) || dynamic_cast<TMaxGroup*>(object);
}

}  // namespace

void TfrmMaxDBObjectProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  vrCreated->SetVisible(IsExisting());
  // Needs both a stored object and a kind with an alteration date; for other stored objects just
  // the created row shows.
  vrChanged->SetVisible(IsExisting() && HasAlterDate(GetMetaObject()));
}

void TfrmMaxDBObjectProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMetaObject* object = GetMetaObject();
  auto* properties = object ? dynamic_cast<TMaxObjectProperties*>(object->GetServerProperties()) : nullptr;
  // A new object has no catalog dates yet, and SetupRows has hidden both rows for it, so leaving
  // them unfilled shows nothing stale.
  if (!properties || object->IsNew()) return;
  SetRowText(vrCreated, properties->GetCreateDateAsString());
  SetRowText(vrChanged, properties->GetAlterDateAsString());
}

void TfrmMaxDBObjectProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // Runs after the base has made its choice, so the owner row ends up locked whatever the base
  // decided. The dates come from the catalog and SaveProperties has no use for them.
  for (TcxEditorRow* row : {vrCreated, vrChanged, vrOwner}) SetEditorRowEditable(row, false);
}

// ---- tables ----

TfrmMaxDBTableProperties::TfrmMaxDBTableProperties(QWidget* owner) : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBTableProperties"));
  vrStatsBasis = AddRow("langStatsBasedOn", "Statistics Based On", TcxEditorKind::Combo);
  vrStatsBasis->Properties()->DropDownListStyle = true;
  vrStatsSample = AddRow("langSampleValue", "Sample Value", TcxEditorKind::Spin);
  vrUpdateStatsDate = AddRow("langStatisticsUpdated", "Statistics Updated", TcxEditorKind::Text);
  vrTableID = AddRow("langTableID", "Table ID", TcxEditorKind::Text);
  vrStatsBasis->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { StatsBasisChanged(); };
  BindRowChanges();
}

TMaxTable* TfrmMaxDBTableProperties::GetTable() const {
  return dynamic_cast<TMaxTable*>(GetMetaObject());
}

void TfrmMaxDBTableProperties::SetupRows() {
  TfrmMaxDBObjectProperties::SetupRows();
  TcxEditProperties* basis = vrStatsBasis->Properties();
  // Emptied first, so that setting up the rows again does not list the captions twice.
  basis->ClearItems();
  // The two captions the table class reads back.
  basis->AddItem(QStringLiteral("Percent"));
  basis->AddItem(QStringLiteral("Rows"));
  vrUpdateStatsDate->SetVisible(IsExisting());
  vrTableID->SetVisible(IsExisting());
}

void TfrmMaxDBTableProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  TMaxTable* table = GetTable();
  if (!table) return;
  // The upper limit follows the table's own basis and is set before the value. Otherwise a sample
  // of 20000 rows could meet the limit of 100 left by a table measured in percent.
  vrStatsSample->Properties()->MinValue = 0;
  vrStatsSample->Properties()->MaxValue = table->GetStatsBasis() == msbRows ? kMaxInt32 : 100;
  SetRowText(vrStatsBasis, table->GetStatsBasisAsString());
  SetRowValue(vrStatsSample, table->GetStatsSample());
  const QDateTime& date = table->GetStatisticsDate();
  SetRowText(vrUpdateStatsDate, date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString());
  SetRowText(vrTableID, table->GetTableID());
}

void TfrmMaxDBTableProperties::UpdateEditableRows() {
  TfrmMaxDBObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrUpdateStatsDate, false);
  SetEditorRowEditable(vrTableID, false);
}

// A sample has no meaning in the other unit, as 50 percent is not 50 rows, so a change of basis
// starts again from a default. Choosing "Rows" gives a limit of 2147483647 and a sample of 20000;
// another text, an empty one included, gives 100 and 10. The limit is raised before the value is
// set, since 20000 would not fit under 100.
void TfrmMaxDBTableProperties::StatsBasisChanged() {
  // While the page fills its own rows, the change is not the user's, and a default here would
  // replace the loaded sample.
  if (IsUpdating()) return;
  const bool rows = GetRowText(vrStatsBasis).compare(QStringLiteral("Rows"), Qt::CaseInsensitive) == 0;
  vrStatsSample->Properties()->MaxValue = rows ? kMaxInt32 : 100;
  SetRowValue(vrStatsSample, rows ? 20000 : 10);
}

void TfrmMaxDBTableProperties::SaveProperties() {
  TfrmMaxDBObjectProperties::SaveProperties();
  TMaxTable* table = GetTable();
  if (!table) return;
  table->SetStatsBasisAsString(GetRowText(vrStatsBasis));
  qint64 sample = 0;
  // Text that is no number leaves the table's sample as it was. A number is held within the limit
  // that belongs to the chosen basis: with a limit of 100, 250 is saved as 100 and -5 as 0.
  if (RowNumber(this, vrStatsSample, sample))
    table->SetStatsSample(int(std::clamp<qint64>(sample, 0, vrStatsSample->Properties()->MaxValue)));
}

// ---- sequences ----

TfrmMaxDBGeneratorProperties::TfrmMaxDBGeneratorProperties(QWidget* owner)
    : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBGeneratorProperties"));
  // The numbers sit in text rows because an empty row carries a meaning here: no limit, no cache,
  // or leave the value as it is.
  vrValue = AddRow("langValue", "Value", TcxEditorKind::Text);
  vrMinValue = AddRow("langMinValue", "Min Value", TcxEditorKind::Text);
  vrMaxValue = AddRow("langMaxValue", "Max Value", TcxEditorKind::Text);
  vrIncrement = AddRow("langIncrement", "Increment", TcxEditorKind::Text);
  vrCache = AddRow("langCache", "Cache", TcxEditorKind::Text);
  vrCycle = AddRow("langCycle", "Cycle", TcxEditorKind::Check);
  BindRowChanges();
}

TMaxGenerator* TfrmMaxDBGeneratorProperties::GetGenerator() const {
  return dynamic_cast<TMaxGenerator*>(GetMetaObject());
}

void TfrmMaxDBGeneratorProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  TMaxGenerator* sequence = GetGenerator();
  if (!sequence) return;
  // A new sequence shows an empty value and empty limits, while increment, cache and cycle come
  // from the object in both cases.
  const bool existing = !sequence->IsNew();
  auto number = [](qint64 value) { return QString::number(value); };
  SetRowText(vrValue, existing ? number(sequence->GetValue()) : QString());
  // An empty row stands for "no minimum", and SaveProperties reads it back the same way; the
  // maximum works alike.
  SetRowText(vrMinValue,
             existing && !sequence->GetNoMinValue() ? number(sequence->GetMinValue()) : QString());
  SetRowText(vrMaxValue,
             existing && !sequence->GetNoMaxValue() ? number(sequence->GetMaxValue()) : QString());
  SetRowText(vrIncrement, number(sequence->GetIncrement()));
  SetRowText(vrCache, sequence->GetNoCache() ? QString() : number(sequence->GetCache()));
  SetRowBool(vrCycle, sequence->GetCycle());
}

bool TfrmMaxDBGeneratorProperties::IsInputValid() {
  if (!TfrmMaxDBObjectProperties::IsInputValid()) return false;
  // A sequence never steps by zero.
  qint64 increment = 0;
  // An empty increment passes, because SaveProperties then keeps the one the object has. "-2"
  // passes too, while "0" and "abc" are refused.
  return !RowHasValue(vrIncrement) || GetRowText(vrIncrement).trimmed().isEmpty() ||
         (RowNumber(this, vrIncrement, increment) && increment != 0);
}

void TfrmMaxDBGeneratorProperties::SaveProperties() {
  TfrmMaxDBObjectProperties::SaveProperties();
  TMaxGenerator* sequence = GetGenerator();
  if (!sequence) return;
  qint64 value = 0;
  // An empty row leaves the current value alone. For an existing sequence the row was filled on
  // loading, so an unedited page hands the same value back.
  if (RowNumber(this, vrValue, value)) sequence->SetCurrentValue(value);
  // The flag is lowered first and raised again when the row holds no number. With "5" the sequence
  // ends with a minimum of 5 and the flag off; with an empty row it ends with the flag on.
  sequence->SetNoMinimum(false);
  if (RowNumber(this, vrMinValue, value))
    sequence->SetMinimum(value);
  else
    sequence->SetNoMinimum(true);
  // Same pattern as the minimum, decided separately, so a sequence can be bounded on one side
  // alone.
  sequence->SetNoMaximum(false);
  if (RowNumber(this, vrMaxValue, value))
    sequence->SetMaximum(value);
  else
    sequence->SetNoMaximum(true);
  if (RowNumber(this, vrIncrement, value)) sequence->SetIncrementBy(value);
  // The range is tested on the 64-bit number, before the cast: 4294967297 would otherwise shrink
  // to 1 and pass as a cache size. An empty, negative or too large entry turns the cache off,
  // while 0 is passed on as a size.
  if (RowNumber(this, vrCache, value) && value >= 0 && value <= kMaxInt32) {
    sequence->SetNoCache(false);
    sequence->SetCacheSize(qint32(value));
  } else {
    sequence->SetNoCache(true);
  }
  sequence->SetCycled(GetRowBool(vrCycle));
}

// ---- views ----

TfrmMaxDBViewProperties::TfrmMaxDBViewProperties(QWidget* owner) : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBViewProperties"));
  vrWithCheckOption = AddRow("langWithCheckOption", "With Check Option", TcxEditorKind::Check);
  vrComplex = AddRow("langComplex", "Complex", TcxEditorKind::Check);
  BindRowChanges();
}

TMaxView* TfrmMaxDBViewProperties::GetView() const {
  return dynamic_cast<TMaxView*>(GetMetaObject());
}

void TfrmMaxDBViewProperties::SetupRows() {
  TfrmMaxDBObjectProperties::SetupRows();
  vrComplex->SetVisible(IsExisting());
}

void TfrmMaxDBViewProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  if (TMaxView* view = GetView()) {
    SetRowBool(vrWithCheckOption, view->GetCheckOption());
    SetRowBool(vrComplex, view->IsComplex());
  }
}

void TfrmMaxDBViewProperties::UpdateEditableRows() {
  TfrmMaxDBObjectProperties::UpdateEditableRows();
  // The option can be chosen just while the view is new; afterwards the row shows what was loaded.
  SetEditorRowEditable(vrWithCheckOption, !IsExisting());
  // Complexity is read from the view for display, and SaveProperties does not write it.
  SetEditorRowEditable(vrComplex, false);
}

void TfrmMaxDBViewProperties::SaveProperties() {
  TfrmMaxDBObjectProperties::SaveProperties();
  // Also runs for an existing view, where the locked row hands back the value it was loaded with.
  if (TMaxView* view = GetView()) view->SetCheckOption(GetRowBool(vrWithCheckOption));
}

// ---- procedures ----

TfrmMaxDBProcedureProperties::TfrmMaxDBProcedureProperties(QWidget* owner)
    : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBProcedureProperties"));
  vrReturnsCursor = AddRow("langReturnsCursor", "Returns Cursor", TcxEditorKind::Check);
  BindRowChanges();
}

TMaxProcedure* TfrmMaxDBProcedureProperties::GetProcedure() const {
  return dynamic_cast<TMaxProcedure*>(GetMetaObject());
}

void TfrmMaxDBProcedureProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  if (TMaxProcedure* procedure = GetProcedure()) SetRowBool(vrReturnsCursor, procedure->GetReturnsCursor());
}

void TfrmMaxDBProcedureProperties::SaveProperties() {
  TfrmMaxDBObjectProperties::SaveProperties();
  // Written on each save, whether or not the box was touched, so LoadProperties must have filled
  // it from the same procedure.
  if (TMaxProcedure* procedure = GetProcedure()) procedure->SetReturnsCursor(GetRowBool(vrReturnsCursor));
}

// ---- triggers ----

TfrmMaxDBTriggerProperties::TfrmMaxDBTriggerProperties(QWidget* owner) : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBTriggerProperties"));
  vrEvent = AddRow("langEvent", "Event", TcxEditorKind::Combo);
  vrEvent->Properties()->DropDownListStyle = true;
  vrCondition = AddRow("langCondition", "Condition", TcxEditorKind::Text);
  BindRowChanges();
}

TMaxTrigger* TfrmMaxDBTriggerProperties::GetTrigger() const {
  return dynamic_cast<TMaxTrigger*>(GetMetaObject());
}

void TfrmMaxDBTriggerProperties::SetupRows() {
  TfrmMaxDBObjectProperties::SetupRows();
  TMaxTrigger* trigger = GetTrigger();
  // Without a trigger there is no object to word the events, so the list stays as it was.
  if (!trigger) return;
  // Every combination of insert, update and delete, as the trigger class writes it.
  TcxEditProperties* events = vrEvent->Properties();
  events->ClearItems();
  // Three events give seven non-empty sets. Zero is left out, as it would be a trigger without an
  // event; 3 joins the events of bits 1 and 2, and 7 holds all three.
  for (int bits = 1; bits <= 7; ++bits) {
    QString text;
    trigger->TriggerMethods()->GetEventsText(TMetaTrigger::EventsFromBits(bits), text);
    events->AddItem(text);
  }
}

void TfrmMaxDBTriggerProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  TMaxTrigger* trigger = GetTrigger();
  if (!trigger) return;
  QString events;
  trigger->GetEventsText(events);
  // The selection goes by text, so SetupRows must already have filled the list, and its wording
  // has to agree with the trigger's own.
  SelectComboRowText(vrEvent, events);
  SetRowText(vrCondition, trigger->GetCondition());
}

bool TfrmMaxDBTriggerProperties::IsInputValid() {
  // Zero means that no event was recognised in the row, and a trigger needs at least one.
  return TfrmMaxDBObjectProperties::IsInputValid() && TMetaTrigger::EventsFromText(GetRowText(vrEvent)) != 0;
}

void TfrmMaxDBTriggerProperties::SaveProperties() {
  TfrmMaxDBObjectProperties::SaveProperties();
  TMaxTrigger* trigger = GetTrigger();
  if (!trigger) return;
  trigger->SetEvents(TMetaTrigger::EventsFromText(GetRowText(vrEvent)));
  // Trimmed, so a condition of mere spaces is saved as an empty one.
  trigger->SetCondition(GetRowText(vrCondition).trimmed());
}

// ---- users and groups ----

TfrmMaxDBPrincipalProperties::TfrmMaxDBPrincipalProperties(QWidget* owner)
    : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBPrincipalProperties"));
  vrMode = AddRow("langMode", "Mode", TcxEditorKind::Combo);
  vrMode->Properties()->DropDownListStyle = true;
  // A starting list with the three modes; SetupRows replaces it with those of the actual user or
  // group.
  for (int mode : {mpmStandard, mpmResource, mpmDBA})
    vrMode->Properties()->AddItem(MaxPrincipalModeText(mode));
  vrEnabled = AddRow("langEnableConnect", "Enable connect", TcxEditorKind::Check);
  vrExclusive = AddRow("langExclusive", "Exclusive", TcxEditorKind::Check);
  vcAdvanced = vgProperties->AddCategory(
      MaxFrameText("langAdvancedServerDefault", "Advanced (use -1 for server default vaules)"));
  vrTimeout = AddRow("langTimeout", "Timeout", TcxEditorKind::Spin, vcAdvanced);
  vrCostWarning = AddRow("langCostWarning", "Cost warning", TcxEditorKind::Spin, vcAdvanced);
  vrCostLimit = AddRow("langCostLimit", "Cost limit", TcxEditorKind::Spin, vcAdvanced);
  // -1 is the lowest entry because it stands for the server's default, as the category caption
  // tells the user.
  for (TcxEditorRow* row : {vrTimeout, vrCostWarning, vrCostLimit}) row->Properties()->MinValue = -1;
  BindRowChanges();
}

bool TfrmMaxDBPrincipalProperties::From76() const {
  // No object, or one outside a MaxDB database, counts as older than 7.6: the connect row is
  // hidden and its box is not saved.
  auto* database = GetMetaObject() ? dynamic_cast<TMaxDatabase*>(GetMetaObject()->GetDatabase()) : nullptr;
  return database && database->IsAtLeast(kMaxDB76);
}

// Copies the settings of whichever kind the page shows, so edits reach the object just through its
// SetOptions. For another kind of object it returns false and leaves the argument untouched.
bool TfrmMaxDBPrincipalProperties::GetOptions(TMaxPrincipalSettings& options) const {
  if (auto* user = dynamic_cast<TMaxUser*>(GetMetaObject())) {
    options = user->GetOptions();
    return true;
  }
  if (auto* group = dynamic_cast<TMaxGroup*>(GetMetaObject())) {
    options = group->GetOptions();
    return true;
  }
  return false;
}

void TfrmMaxDBPrincipalProperties::SetupRows() {
  TfrmMaxDBObjectProperties::SetupRows();
  vrEnabled->SetVisible(From76());
  // The modes of the kind: a group is never DBA.
  TMaxPrincipalOptions* options = nullptr;
  if (auto* user = dynamic_cast<TMaxUser*>(GetMetaObject()))
    options = user->GetUserOptions();
  else if (auto* group = dynamic_cast<TMaxGroup*>(GetMetaObject()))
    options = group->GetGroupOptions();
  if (!options) return;
  // Cleared after the null check, so the list is not emptied when there is nothing to refill it
  // with.
  vrMode->Properties()->ClearItems();
  // These texts must agree with MaxPrincipalModeText, which fills the row on loading, and with
  // MaxPrincipalModeOf, which turns the row back into a mode on saving.
  for (const TSimpleObjectState& state : options->Mode->GetStates()) vrMode->Properties()->AddItem(state.SQLText);
}

void TfrmMaxDBPrincipalProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  TMaxPrincipalSettings options;
  if (!GetOptions(options)) return;
  SetRowText(vrMode, MaxPrincipalModeText(options.Mode));
  SetRowBool(vrEnabled, options.ConnectEnabled);
  // The box is the inverse of the stored flag, and SaveProperties inverts it back: multiple
  // connections allowed shows as unchecked.
  SetRowBool(vrExclusive, !options.MultipleConnections);
  SetRowValue(vrTimeout, options.Timeout);
  SetRowValue(vrCostWarning, options.CostWarning);
  SetRowValue(vrCostLimit, options.CostLimit);
}

void TfrmMaxDBPrincipalProperties::SaveProperties() {
  TfrmMaxDBObjectProperties::SaveProperties();
  TMaxPrincipalSettings options;
  // Starts from the object's present settings, not from blank ones. The whole set is written back
  // at the end, so a setting this method does not change keeps its value.
  if (!GetOptions(options)) return;
  options.Mode = MaxPrincipalModeOf(GetRowText(vrMode));
  // Before 7.6 the server has no connect switch: the loaded value stays.
  if (From76()) options.ConnectEnabled = GetRowBool(vrEnabled);
  options.MultipleConnections = !GetRowBool(vrExclusive);
  qint64 value = 0;
  // An empty row or text that is no number means the server default, and lower numbers are raised
  // to it: "30" is saved as 30, "-7" and "" as -1. The two cost rows follow the same rule.
  options.Timeout = RowNumber(this, vrTimeout, value) ? int(qMax<qint64>(value, -1)) : -1;
  options.CostWarning = RowNumber(this, vrCostWarning, value) ? int(qMax<qint64>(value, -1)) : -1;
  options.CostLimit = RowNumber(this, vrCostLimit, value) ? int(qMax<qint64>(value, -1)) : -1;
  if (auto* user = dynamic_cast<TMaxUser*>(GetMetaObject()))
    user->SetOptions(options);
  else if (auto* group = dynamic_cast<TMaxGroup*>(GetMetaObject()))
    group->SetOptions(options);
}

// ---- roles ----

TfrmMaxDBRoleProperties::TfrmMaxDBRoleProperties(QWidget* owner) : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBRoleProperties"));
  vrHasPassword = AddRow("langPasswordProtected", "Password protected", TcxEditorKind::Check);
  BindRowChanges();
}

TMaxRole* TfrmMaxDBRoleProperties::GetRole() const {
  return dynamic_cast<TMaxRole*>(GetMetaObject());
}

void TfrmMaxDBRoleProperties::SetupRows() {
  TfrmMaxDBObjectProperties::SetupRows();
  // A new role has no stored password state to report, so the row is hidden until the role exists.
  vrHasPassword->SetVisible(IsExisting());
}

void TfrmMaxDBRoleProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  if (TMaxRole* role = GetRole()) SetRowBool(vrHasPassword, role->HasPassword());
}

void TfrmMaxDBRoleProperties::UpdateEditableRows() {
  TfrmMaxDBObjectProperties::UpdateEditableRows();
  // The box reports whether the role has a password; this page does not write it back, so it stays
  // locked.
  SetEditorRowEditable(vrHasPassword, false);
}

// ---- indexes ----

TfrmMaxDBIndexProperties::TfrmMaxDBIndexProperties(QWidget* owner) : TfrmIndexProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBIndexProperties"));
  // This page builds on the framework's index frame and not on TfrmMaxDBObjectProperties, so it
  // has no AddRow helper and puts its rows into the grid directly.
  vrActive =
      vgProperties->AddEditorRow(MaxFrameText("langActive", "Active"), TcxEditorKind::Check, vcAdditional);
  vrUpdateStats = vgProperties->AddEditorRow(MaxFrameText("langInitUsage", "Init usage"),
                                             TcxEditorKind::Check, vcAdditional);
  BindRowChanges();
}

TMaxIndex* TfrmMaxDBIndexProperties::GetMaxIndex() const {
  return dynamic_cast<TMaxIndex*>(GetMetaObject());
}

void TfrmMaxDBIndexProperties::LoadProperties() {
  TfrmIndexProperties::LoadProperties();
  if (TMaxIndex* index = GetMaxIndex()) SetRowBool(vrActive, index->IsEnabled());
  // This box is a request for the next save and not a state of the index, so it starts unchecked
  // at each load; otherwise one request would carry over to the next index.
  SetRowBool(vrUpdateStats, false);
}

void TfrmMaxDBIndexProperties::UpdateEditableRows() {
  TfrmIndexProperties::UpdateEditableRows();
  // Open just for an index that already exists, matching the test in SaveProperties.
  SetEditorRowEditable(vrUpdateStats, GetMaxIndex() && !GetMaxIndex()->IsNew());
}

void TfrmMaxDBIndexProperties::SaveProperties() {
  TfrmIndexProperties::SaveProperties();
  TMaxIndex* index = GetMaxIndex();
  if (!index) return;
  index->SetEnabled(GetRowBool(vrActive));
  // The box's state is passed on either way, so an unchecked box reaches the index as false and
  // not as a missing call.
  if (!index->IsNew()) index->ResetUsage(GetRowBool(vrUpdateStats));
}

// ---- functions ----

TfrmMaxDBCustomFunctionProperties::TfrmMaxDBCustomFunctionProperties(QWidget* owner)
    : TfrmMaxDBObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBCustomFunctionProperties"));
  vrReturnType = AddRow("langReturns", "Returns", TcxEditorKind::Popup);
  BindRowChanges();
}

TMaxCustomFunction* TfrmMaxDBCustomFunctionProperties::GetFunction() const {
  return dynamic_cast<TMaxCustomFunction*>(GetMetaObject());
}

void TfrmMaxDBCustomFunctionProperties::SetupRows() {
  TfrmMaxDBObjectProperties::SetupRows();
  // The tree of the previous setup goes first. The pointer is cleared at once because the method
  // may return before making a new tree, and TypeChosen tests it for null.
  FreePopupControl(FTypeTree);
  FTypeTree = nullptr;
  if (!GetFunction()) return;
  FTypeTree = CreateTypeTreeList(vrReturnType, TMaxDataType::ClassRef(),
                                 [this](TcxTypeTreeList*, QTreeWidgetItem*) { TypeChosen(); });
  // Each time the popup opens, the tree moves to the type the row shows at that moment. The lambda
  // reads FTypeTree through this, so it finds the tree of the latest setup.
  SetRowPopupControl(vrReturnType, FTypeTree,
                     [this](TcxPopupEdit*) { FTypeTree->LocateTypeName(GetRowText(vrReturnType)); });
}

void TfrmMaxDBCustomFunctionProperties::LoadProperties() {
  TfrmMaxDBObjectProperties::LoadProperties();
  TMaxCustomFunction* function = GetFunction();
  // A function whose return type is not set leaves the row without a text from here.
  if (!function || !function->GetReturnType()) return;
  QString text;
  function->GetReturnType()->GetSQLClause(text);
  SetRowText(vrReturnType, text);
}

void TfrmMaxDBCustomFunctionProperties::SaveProperties() {
  TfrmMaxDBObjectProperties::SaveProperties();
  TMaxCustomFunction* function = GetFunction();
  const QString returns = GetRowText(vrReturnType).trimmed();
  // An empty row keeps the return type the function already has, so clearing the text does not
  // remove it.
  if (function && !returns.isEmpty()) function->SetReturnTypeName(returns);
}

void TfrmMaxDBCustomFunctionProperties::TypeChosen() {
  if (!FTypeTree) return;
  // The open editor is posted before the chosen name is committed, so the name is the last value
  // the row receives.
  PostEditor();
  QString name;
  FTypeTree->GetSelectedTypeName(name);
  vgProperties->CommitValue(vrReturnType, name);
  DoModified();
}

// ---- synonyms ----

TfrmMaxDBSynonymProperties::TfrmMaxDBSynonymProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMaxDBSynonymProperties"));
  vrObject =
      vgProperties->AddEditorRow(MaxFrameText("langTable", "Table"), TcxEditorKind::Popup, vcAdditional);
  // The text can't be typed because saving goes by FTarget and not by the row; a typed name would
  // be shown but not stored.
  vrObject->Properties()->ReadOnlyText = true;
  vrPublic =
      vgProperties->AddEditorRow(MaxFrameText("langPublic", "Public"), TcxEditorKind::Check, vcAdditional);
  // Made once and reused for each synonym, unlike the type tree of functions. The page is passed
  // as its owner, and it stays hidden until the row opens it as a popup.
  FObjectTree = new TfrmMetaObjectTreeList(this, true);
  FObjectTree->hide();
  FObjectTree->SetEnvironmentInfo(GetEnvironmentInfo());
  FObjectTree->SetOnObjectChosen([this](TcxMetaObjectTreeList*, TVGObject* object) { ObjectChosen(object); });
  FObjectTree->SetOnCancel([this] { PostEditor(); });
  SetRowPopupControl(vrObject, FObjectTree);
  vrObject->Properties()->PopupWidth = 300;
  vrObject->Properties()->PopupHeight = 320;
  BindRowChanges();
}

TMaxSynonym* TfrmMaxDBSynonymProperties::GetSynonym() const {
  return dynamic_cast<TMaxSynonym*>(GetMetaObject());
}

void TfrmMaxDBSynonymProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  TMaxSynonym* synonym = GetSynonym();
  // Forgotten before the early return, since SaveProperties would otherwise point this synonym at
  // the target of the one shown before.
  FTarget = nullptr;
  FObjectTree->ClearObjectClasses();
  if (!synonym) return;
  // Tables and views are the two kinds offered as a target; the list was cleared above, so
  // repeated setups do not add them twice.
  FObjectTree->AddObjectClass(TMaxTable::ClassRef());
  FObjectTree->AddObjectClass(TMaxView::ClassRef());
  FObjectTree->SetRootObject(synonym->GetDatabase());
  FTarget = synonym->GetTarget();
  // Selected last, once the tree knows which classes to show and which database to start from.
  if (FTarget) FObjectTree->SetSelectedObject(FTarget);
}

void TfrmMaxDBSynonymProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMaxSynonym* synonym = GetSynonym();
  if (!synonym) return;
  SetRowBool(vrPublic, synonym->IsPublic());
  // Schema and name as the catalog gave them, also while the target is not loaded.
  const QString name =
      FTarget ? FTarget->GetDisplayName(1)
      : synonym->GetTargetName().isEmpty()
          ? QString()
          : QStringLiteral("%1.%2").arg(synonym->GetTargetSchema(), synonym->GetTargetName());
  // Without a loaded target, schema HR and name EMP give "HR.EMP"; without a target name the row
  // stays empty, which IsInputValid refuses. Both parts go into a single arg() call, so a "%2"
  // inside a schema name is not taken for a placeholder.
  SetRowText(vrObject, name);
}

bool TfrmMaxDBSynonymProperties::IsInputValid() {
  return TfrmObjectProperties::IsInputValid() && !GetRowText(vrObject).trimmed().isEmpty();
}

void TfrmMaxDBSynonymProperties::ObjectChosen(TVGObject* object) {
  auto* target = dynamic_cast<TMetaObject*>(object);
  // A chosen node that is no metadata object is ignored, and the earlier target stays.
  if (!target) return;
  // Stored before the text is committed, so code that reacts to the row's change already finds the
  // new target.
  FTarget = target;
  vgProperties->CommitValue(vrObject, target->GetDisplayName(1));
}

void TfrmMaxDBSynonymProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMaxSynonym* synonym = GetSynonym();
  if (!synonym) return;
  synonym->SetPublic(GetRowBool(vrPublic));
  // With no target loaded or chosen, the synonym keeps the schema and name it has, and of this
  // page's own rows just the public flag is saved.
  if (!FTarget) return;
  TMetaObject* schema = FTarget->GetNameSpace();
  // A target without a namespace is stored with an empty schema; the name is passed separately,
  // not cut out of the displayed text.
  synonym->SetTarget(schema ? schema->GetName() : QString(), FTarget->GetName());
}

// The names must match GetPropertiesFrameClassName letter for letter. A misspelt or missing one
// raises no error there: the object simply opens in the framework's frame, without its MaxDB rows.
void RegisterMaxPropertyFrames() {
  RegisterMaxFrame<TfrmMaxDBCustomFunctionProperties>("TfrmMaxDBCustomFunctionProperties");
  RegisterMaxFrame<TfrmMaxDBSynonymProperties>("TfrmMaxDBSynonymProperties");
  RegisterMaxFrame<TfrmMaxDBObjectProperties>("TfrmMaxDBObjectProperties");
  RegisterMaxFrame<TfrmMaxDBTableProperties>("TfrmMaxDBTableProperties");
  RegisterMaxFrame<TfrmMaxDBGeneratorProperties>("TfrmMaxDBGeneratorProperties");
  RegisterMaxFrame<TfrmMaxDBViewProperties>("TfrmMaxDBViewProperties");
  RegisterMaxFrame<TfrmMaxDBProcedureProperties>("TfrmMaxDBProcedureProperties");
  RegisterMaxFrame<TfrmMaxDBTriggerProperties>("TfrmMaxDBTriggerProperties");
  RegisterMaxFrame<TfrmMaxDBUserProperties>("TfrmMaxDBUserProperties");
  RegisterMaxFrame<TfrmMaxDBGroupProperties>("TfrmMaxDBGroupProperties");
  RegisterMaxFrame<TfrmMaxDBRoleProperties>("TfrmMaxDBRoleProperties");
  RegisterMaxFrame<TfrmMaxDBIndexProperties>("TfrmMaxDBIndexProperties");
}
