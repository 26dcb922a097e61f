/*
 * Shows and edits the properties of SQLite tables, triggers, databases, users and full-text tables
 * and columns in a grid of rows. A frame's constructor adds its rows; SetupRows then fits them to
 * the object, LoadProperties copies the object into them, UpdateEditableRows locks what cannot be
 * changed, and SaveProperties writes them back. These overrides run the base's version first and
 * refine its result. The order matters: a combo must have its items before a value is selected in
 * it, and a row must be visible before it is loaded. Choices are stored as numbers in the combo
 * items' data and read back from there on saving.
 */
#include "fruSlObjectProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaEnum.h"
#include "SlDatabase.h"
#include "SlFTSTable.h"
#include "SlHost.h"
#include "SlObjects.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <QListWidget>
#include <QTreeWidgetItemIterator>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// Rows made here start in a defined state: a check row holds false instead of no value, and a
// combo gets DropDownListStyle.
TcxEditorRow* AddRow(TcxVerticalGrid* grid, const char* key, const char* caption, TcxEditorKind kind,
                     TcxCategoryRow* category) {
  TcxEditorRow* row = grid->AddEditorRow(Localized(key, caption), kind, category);
  if (kind == TcxEditorKind::Check) row->SetValue(false);
  if (kind == TcxEditorKind::Combo) row->Properties()->DropDownListStyle = true;
  return row;
}

// The timing a trigger-type state stands for.
int TimingOfState(TMetaTriggerType* type, int stateIndex) {
  // A null type gives an empty class, which passes both tests below and ends as sttBefore, the
  // default timing.
  const TVGObjectClass state = type ? type->FindStateByIndex(stateIndex) : TVGObjectClass();
  if (state && state.InheritsFrom(TInsteadOfTriggerTypeState::ClassRef())) return sttInsteadOf;
  if (state && state.InheritsFrom(TAfterTriggerTypeState::ClassRef())) return sttAfter;
  return sttBefore;
}

// The place of UPDATE OF in SQLiteTriggerEvents(), and also the value of a trigger's Event. Both
// uses rely on the same numbering, so reordering that list means changing this number.
const int kUpdateOfEvent = 3;

}  // namespace

// Widens the caption column until the longest visible caption fits. It starts from the present
// width and takes maxima, so the column can grow but does not shrink.
void FitSlGridCaptions(TcxVerticalGrid* grid) {
  QFont bold = grid->font();
  bold.setBold(true);
  const QFontMetrics plain(grid->font());
  const QFontMetrics strong(bold);
  int width = grid->GetRowHeaderWidth();
  for (QTreeWidgetItemIterator it(grid); *it; ++it) {
    auto* row = dynamic_cast<TcxCustomRow*>(*it);
    if (!row || !row->IsVisible()) continue;
    int depth = 0;
    // Counts the parents: a row at the top has depth 0, a row inside a category 1.
    for (QTreeWidgetItem* parent = row->parent(); parent; parent = parent->parent()) ++depth;
    // Category captions are measured in bold, which runs wider than the plain font of the other
    // rows.
    const QFontMetrics& metrics = dynamic_cast<TcxCategoryRow*>(row) ? strong : plain;
    // Caption, one indentation step more than the depth, and 12 pixels of slack. A caption of 80
    // pixels at depth 1 with an indentation of 20 needs 80 + 2 * 20 + 12 = 132.
    width =
        qMax(width, metrics.horizontalAdvance(row->GetCaption()) + (depth + 1) * grid->indentation() + 12);
  }
  grid->SetRowHeaderWidth(width);
}

// ---- base ----

TfrmSQLiteObjectProperties::TfrmSQLiteObjectProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteObjectProperties"));
}

// SQLite objects have no owner. The row is hidden after the base has run, so that the base's own
// setup cannot bring it back.
void TfrmSQLiteObjectProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  vrOwner->SetVisible(false);
}

TfrmSQLiteViewProperties::TfrmSQLiteViewProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteViewProperties"));
}

// ---- table ----

TfrmSQLiteTableProperties::TfrmSQLiteTableProperties(QWidget* owner) : TfrmSQLiteObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteTableProperties"));
  vrWithoutRowId =
      AddRow(vgProperties, "langWithoutRowID", "Without RowID", TcxEditorKind::Check, vcAdditional);
  // The constructors here keep one order: add the rows, call BindRowChanges, then set handlers of
  // their own.
  BindRowChanges();
}

// Null when the frame holds no object or one of another class; the callers test for it. The other
// typed getters in these frames work the same way.
TSlTable* TfrmSQLiteTableProperties::GetTable() const {
  return dynamic_cast<TSlTable*>(GetObject());
}

// WITHOUT ROWID tables came with SQLite 3.8.2; an older server would reject the clause. SetupRows
// and SaveProperties both ask here, so a hidden row is not saved.
bool TfrmSQLiteTableProperties::SupportsWithoutRowId() {
  TSlTable* table = GetTable();
  return table && table->IsServerVersion(3, 8, 2, 0);
}

void TfrmSQLiteTableProperties::SetupRows() {
  TfrmSQLiteObjectProperties::SetupRows();
  vrWithoutRowId->SetVisible(SupportsWithoutRowId());
}

void TfrmSQLiteTableProperties::LoadProperties() {
  TfrmSQLiteObjectProperties::LoadProperties();
  if (TSlTable* table = GetTable()) SetRowBool(vrWithoutRowId, table->WithoutRowid);
}

void TfrmSQLiteTableProperties::UpdateEditableRows() {
  TfrmSQLiteObjectProperties::UpdateEditableRows();
  // SQLite cannot change the kind of an existing table.
  SetEditorRowEditable(vrWithoutRowId, IsNewObject());
}

void TfrmSQLiteTableProperties::SaveProperties() {
  TfrmSQLiteObjectProperties::SaveProperties();
  // Brings a value still open in the editor into its row; without it the last edit could be missed
  // by the reads below.
  PostEditor();
  TSlTable* table = GetTable();
  // An existing table is left alone even if the row holds another value, in step with the lock in
  // UpdateEditableRows.
  if (table && table->IsNew() && SupportsWithoutRowId()) table->WithoutRowid = GetRowBool(vrWithoutRowId);
}

// ---- trigger ----

TfrmSQLiteTriggerProperties::TfrmSQLiteTriggerProperties(QWidget* owner) : TfrmSQLiteObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteTriggerProperties"));
  vrType = AddRow(vgProperties, "langType", "Type", TcxEditorKind::Combo, vcAdditional);
  vrEvent = AddRow(vgProperties, "langEvent", "Event", TcxEditorKind::Combo, vcAdditional);
  vrFieldList = AddRow(vgProperties, "langFieldList", "Field List", TcxEditorKind::Popup, vcAdditional);
  vrWhen = AddRow(vgProperties, "langWhenExpression", "When expression", TcxEditorKind::Text, vcAdditional);
  const QStringList& events = SQLiteTriggerEvents();
  // The item's data is the event number itself, packed into a pointer that is never followed.
  // SaveProperties hands it to SetEvent.
  for (int i = 0; i < events.size(); ++i)
    vrEvent->Properties()->AddItem(events.at(i), reinterpret_cast<const void*>(quintptr(i)));
  TcxEditProperties* fields = vrFieldList->Properties();
  fields->ReadOnlyText = true;
  fields->PopupMinWidth = 200;
  // The list is built from FFieldNames and FFieldMask at the time of the call, so it shows the
  // trigger loaded by then.
  fields->PopupControl = [this](QWidget* parent, TcxPopupEdit* edit) {
    return MakeFieldListPopup(parent, edit);
  };
  BindRowChanges();
  vrEvent->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrEventEditPropertiesEditValueChanged();
  };
}

TSlTrigger* TfrmSQLiteTriggerProperties::GetTrigger() const {
  return dynamic_cast<TSlTrigger*>(GetObject());
}

// The timings come from the trigger's own type object, so the combo is emptied and filled for each
// object. Without a trigger or a type it stays empty, and SaveProperties then leaves the timing as
// it is.
void TfrmSQLiteTriggerProperties::SetupRows() {
  TfrmSQLiteObjectProperties::SetupRows();
  TSlTrigger* trigger = GetTrigger();
  vrType->Properties()->ClearItems();
  if (!trigger || !trigger->GetTriggerType()) return;
  QStringList captions;
  std::vector<int> indexes;
  trigger->GetTriggerType()->GetStateCaptions(captions, indexes);
  // The data is the state's index and not its place in the combo, as the two can differ: with
  // indexes 0 and 2, the second item carries 2. The shorter of the two lists sets the limit.
  for (int i = 0; i < captions.size() && i < int(indexes.size()); ++i)
    vrType->Properties()->AddItem(captions.at(i),
                                  reinterpret_cast<const void*>(quintptr(indexes[size_t(i)])));
}

// Bit i of the mask stands for FFieldNames[i]. With the columns id, name and age, mask 5 (binary
// 101) gives "id,age". The mask has 32 bits, hence the limit of 32, and it is read as unsigned so
// that bit 31 does not act as a sign.
QString TfrmSQLiteTriggerProperties::FieldListText() const {
  QStringList names;
  for (int i = 0; i < FFieldNames.size() && i < 32; ++i)
    if ((quint32(FFieldMask) >> i) & 1u) names << FFieldNames.at(i);
  return names.isEmpty() ? Localized("langNoneSelected", "None selected") : names.join(u',');
}

// The mask is stored first because FieldListText reads it. During an update the text is merely
// set; at other times it goes through the grid's CommitValue.
void TfrmSQLiteTriggerProperties::SetFieldListMask(qint32 mask) {
  FFieldMask = mask;
  if (IsUpdating())
    SetRowText(vrFieldList, FieldListText());
  else
    vgProperties->CommitValue(vrFieldList, FieldListText());
}

// Makes the tick list for the popup, with one line per column in mask order. The line number
// serves as the bit number, so the list must not be sorted or filtered.
QWidget* TfrmSQLiteTriggerProperties::MakeFieldListPopup(QWidget* parent, TcxPopupEdit* edit) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("lbFieldList"));
  for (int i = 0; i < FFieldNames.size() && i < 32; ++i) {
    auto* item = new QListWidgetItem(FFieldNames.at(i), list);
    // The flags leave out selection: a line can be ticked, not selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState((quint32(FFieldMask) >> i) & 1u ? Qt::Checked : Qt::Unchecked);
  }
  // Connected after the lines are filled, so that setting the first ticks does not count as a
  // change. The list is the context object, which ends the connection when the list is destroyed;
  // the edit must live as long.
  QObject::connect(list, &QListWidget::itemChanged, list, [this, list, edit](QListWidgetItem*) {
    quint32 mask = 0;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) mask |= quint32(1) << i;
    FFieldMask = qint32(mask);
    edit->setText(FieldListText());
    DoModified();
  });
  return list;
}

bool TfrmSQLiteTriggerProperties::EventIsUpdateOf() {
  // Reads the row and not the trigger's Event, because the user's choice reaches the trigger only
  // on saving.
  return GetRowText(vrEvent).compare(SQLiteTriggerEvents().at(kUpdateOfEvent), Qt::CaseInsensitive) == 0;
}

void TfrmSQLiteTriggerProperties::LoadProperties() {
  TfrmSQLiteObjectProperties::LoadProperties();
  TSlTrigger* trigger = GetTrigger();
  if (!trigger) return;
  SelectComboRowText(vrType, trigger->GetTimingText());
  SetRowText(vrWhen, trigger->WhenCondition);
  // The names must be in place before the mask is shown, since FieldListText pairs the two. They
  // are cleared first so that none remain from a trigger loaded earlier.
  FFieldNames.clear();
  if (auto* owner = dynamic_cast<TMetaFieldContainer*>(trigger->GetParentObject())) {
    TMetaObjectList* fields = owner->GetFields();
    LoadListIfNeeded(fields);
    for (int i = 0; fields && i < fields->GetCount(); ++i) FFieldNames << fields->GetItem(i)->GetName();
  }
  FFieldMask = trigger->GetUpdateColumnsMask();
  SetRowText(vrFieldList, FieldListText());
  // An event number outside the list falls back to the first event instead of an empty text.
  SetRowText(vrEvent, SQLiteTriggerEvents().value(trigger->Event, SQLiteTriggerEvents().first()));
}

void TfrmSQLiteTriggerProperties::UpdateEditableRows() {
  TfrmSQLiteObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrFieldList, EventIsUpdateOf());
}

// Posts the choice first, as EventIsUpdateOf reads the row. Leaving UPDATE OF locks the column
// list but keeps the mask, so the ticks are still there if the user goes back to it before saving.
void TfrmSQLiteTriggerProperties::vrEventEditPropertiesEditValueChanged() {
  PostEditor();
  SetEditorRowEditable(vrFieldList, EventIsUpdateOf());
}

void TfrmSQLiteTriggerProperties::SaveProperties() {
  TfrmSQLiteObjectProperties::SaveProperties();
  PostEditor();
  TSlTrigger* trigger = GetTrigger();
  if (!trigger) return;
  trigger->SetWhenCondition(GetRowText(vrWhen).trimmed());
  const int event = GetRowItemIndex(vrEvent);
  // Must come before the column list is written at the end, where the trigger's Event decides
  // whether the list is kept.
  if (event >= 0) trigger->SetEvent(GetRowItemData(vrEvent));
  // Without a selection, both the type's state and the timing stay as they are. Otherwise the two
  // are set from the same state index, so that they agree.
  if (GetRowItemIndex(vrType) >= 0) {
    const int state = GetRowItemData(vrType);
    if (TMetaTriggerType* type = trigger->GetTriggerType()) type->SetStateByIndex(state);
    trigger->SetTiming(TimingOfState(trigger->GetTriggerType(), state));
  }
  // The names go into the CREATE TRIGGER text: quoted, so that "a b" stays one column.
  TMetaDatabase* database = trigger->GetDatabase();
  // Picks the same bits as FieldListText, but for SQL text instead of display. A trigger without a
  // database has nothing to quote with, and its names go in as they are.
  QStringList names;
  for (int i = 0; i < FFieldNames.size() && i < 32; ++i)
    if ((quint32(FFieldMask) >> i) & 1u)
      names << (database ? database->QuoteIdentifier(FFieldNames.at(i)) : FFieldNames.at(i));
  // A column list only goes with UPDATE OF; another event keeps none that could show up later.
  trigger->SetUpdateColumns(trigger->Event == kUpdateOfEvent ? names.join(QStringLiteral(", ")) : QString());
}

// ---- database ----

TfrmSQLiteDatabaseProperties::TfrmSQLiteDatabaseProperties(QWidget* owner)
    : TfrmSQLiteObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteDatabaseProperties"));
  vrServerVersion =
      AddRow(vgProperties, "langServerVersion", "Server version", TcxEditorKind::Combo, vcAdditional);
  vrSchemaVersion =
      AddRow(vgProperties, "langSchemaVersion", "Schema Version", TcxEditorKind::Text, vcAdditional);
  vrUserVersion = AddRow(vgProperties, "langUserVersion", "User Version", TcxEditorKind::Text, vcAdditional);
  vrEncoding = AddRow(vgProperties, "langEncoding", "Encoding", TcxEditorKind::Combo, vcAdditional);
  vrSynchronous = AddRow(vgProperties, "langSynchronous", "Synchronous", TcxEditorKind::Combo, vcAdditional);
  vrAutoVacuum = AddRow(vgProperties, "langAutoVacuum", "Auto Vacuum", TcxEditorKind::Check, vcAdditional);
  vrShortColumnNames =
      AddRow(vgProperties, "langShortColumnNames", "Short Column Names", TcxEditorKind::Check, vcAdditional);
  vrFullColumnNames =
      AddRow(vgProperties, "langFullColumnNames", "Full Column Names", TcxEditorKind::Check, vcAdditional);
  vrComment->SetVisible(false);
  vrIsSystem->SetVisible(false);
  BindRowChanges();
  vrServerVersion->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrServerVersionEditPropertiesEditValueChanged();
  };
}

TSlDatabase* TfrmSQLiteDatabaseProperties::GetSlDatabase() const {
  return dynamic_cast<TSlDatabase*>(GetObject());
}

// False also when there is no database, so callers need no test of their own.
bool TfrmSQLiteDatabaseProperties::IsVersion3() {
  TSlDatabase* database = GetSlDatabase();
  return database && database->IsVersion3();
}

void TfrmSQLiteDatabaseProperties::SetupRows() {
  TfrmSQLiteObjectProperties::SetupRows();
  // Hidden again here, and the comment row again in LoadProperties, because the base has run since
  // the constructor hid them.
  vrIsSystem->SetVisible(false);
  TSlDatabase* database = GetSlDatabase();
  if (!database) return;
  FillComboRowFromArray(TSlDatabase::EncodingNames(), vrEncoding);
  FillComboRowFromArray(TSlDatabase::SynchronousNames(), vrSynchronous);
  QStringList names;
  QList<int> versions;
  // Names and version numbers come as parallel lists. The number becomes the item's data, which
  // the change handler passes to the host.
  TSlHost::GetSupportedVersionNumbers(names, versions);
  vrServerVersion->Properties()->ClearItems();
  for (int i = 0; i < names.size() && i < versions.size(); ++i)
    vrServerVersion->Properties()->AddItem(names.at(i),
                                           reinterpret_cast<const void*>(quintptr(versions.at(i))));
  // These settings are read from a database file, which a new database does not have yet.
  // SaveProperties takes the visibility of the rows as the sign to write them.
  const bool existing = !database->IsNew();
  for (TcxEditorRow* row :
       {vrSchemaVersion, vrUserVersion, vrShortColumnNames, vrFullColumnNames, vrAutoVacuum, vrSynchronous})
    row->SetVisible(existing);
}

void TfrmSQLiteDatabaseProperties::LoadProperties() {
  TfrmSQLiteObjectProperties::LoadProperties();
  vrComment->SetVisible(false);
  TSlDatabase* database = GetSlDatabase();
  if (!database) return;
  // Visible before it is loaded: a hidden row takes no value.
  vrEncoding->SetVisible(database->IsNew() || IsVersion3());
  const TcxEditProperties* versions = vrServerVersion->Properties();
  // Relies on the order of GetSupportedVersionNumbers: item 1 stands for 3.8.0 or later, item 0
  // for older versions. With fewer than two items nothing is selected.
  if (versions->Items.size() >= 2)
    SetRowItemIndex(vrServerVersion, database->IsServerVersion(3, 8, 0, 0) ? 1 : 0);
  SetRowText(vrSchemaVersion, database->GetSchemaVersion());
  SetRowText(vrUserVersion, database->GetUserVersion());
  SetRowBool(vrShortColumnNames, database->GetShortColumnNames());
  SetRowBool(vrFullColumnNames, database->GetFullColumnNames());
  SetRowBool(vrAutoVacuum, database->GetAutoVacuum());
  SelectComboRowText(vrEncoding, database->GetEncoding());
  SelectComboRowText(vrSynchronous, database->GetSynchronousName());
}

// Unlocks the settings first and then locks some again. On a connected version 3 database the
// synchronous row is locked and the others stay open; in the remaining cases it is the other way
// round. The schema version is locked throughout.
void TfrmSQLiteDatabaseProperties::UpdateEditableRows() {
  TfrmSQLiteObjectProperties::UpdateEditableRows();
  TSlDatabase* database = GetSlDatabase();
  if (!database) return;
  const bool isNew = database->IsNew();
  const bool version3 = IsVersion3();
  SetEditorRowEditable(vrSchemaVersion, false);
  for (TcxEditorRow* row :
       {vrUserVersion, vrShortColumnNames, vrFullColumnNames, vrAutoVacuum, vrSynchronous})
    SetEditorRowEditable(row, true);
  if (database->GetConnected() && version3) {
    SetEditorRowEditable(vrSynchronous, false);
  } else {
    for (TcxEditorRow* row :
         {vrSchemaVersion, vrUserVersion, vrShortColumnNames, vrFullColumnNames, vrAutoVacuum})
      SetEditorRowEditable(row, false);
  }
  vrEncoding->SetVisible(isNew || version3);
  // SQLite fixes the text encoding when the database is created, so it can be chosen for a new one
  // only.
  SetEditorRowEditable(vrEncoding, isNew && version3);
  SetEditorRowEditable(vrServerVersion, isNew);
}

// Guards the user version, which SQLite keeps as a 32-bit signed integer. "12" and an empty text
// pass; "1.5" and "3000000000" fail, the latter because toInt reports an overflow.
bool TfrmSQLiteDatabaseProperties::IsInputValid() {
  if (!TfrmSQLiteObjectProperties::IsInputValid()) return false;
  PostEditor();
  if (!vrUserVersion->IsVisible()) return true;
  const QString text = GetRowText(vrUserVersion).trimmed();
  // An empty text counts as valid here and skips toInt, which would refuse it.
  bool ok = text.isEmpty();
  if (!ok) text.toInt(&ok);
  return ok;
}

void TfrmSQLiteDatabaseProperties::SaveProperties() {
  TfrmSQLiteObjectProperties::SaveProperties();
  PostEditor();
  TSlDatabase* database = GetSlDatabase();
  if (!database) return;
  // Hidden rows (a new database's) read as empty: they leave their settings as they are.
  if (vrUserVersion->IsVisible()) {
    // One row's visibility answers for four, because SetupRows shows and hides them together. A
    // row taken out of that group needs its own test here.
    database->SetUserVersion(GetRowText(vrUserVersion).trimmed());
    database->SetShortColumnNames(GetRowBool(vrShortColumnNames));
    database->SetFullColumnNames(GetRowBool(vrFullColumnNames));
    database->SetAutoVacuum(GetRowBool(vrAutoVacuum));
  }
  if (vrSynchronous->IsVisible()) database->SetSynchronousName(GetRowText(vrSynchronous));
  if (database->IsNew() && vrEncoding->IsVisible()) database->SetEncoding(GetRowText(vrEncoding));
}

// Sets the version on the host of a new database at once, not on saving, and then works out the
// row states anew, since several of them depend on IsVersion3. For an existing database the host
// is left untouched.
void TfrmSQLiteDatabaseProperties::vrServerVersionEditPropertiesEditValueChanged() {
  PostEditor();
  TSlDatabase* database = GetSlDatabase();
  if (database && database->IsNew() && database->GetHost() && GetRowItemIndex(vrServerVersion) >= 0)
    database->GetHost()->SetServerVersion(GetRowItemData(vrServerVersion));
  UpdateEditableRows();
}

// ---- user ----

TfrmSQLiteUserProperties::TfrmSQLiteUserProperties(QWidget* owner) : TfrmSQLiteObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteUserProperties"));
  vrIsAdmin = AddRow(vgProperties, "langIsAdmin", "Is admin", TcxEditorKind::Check, vcGeneral);
  BindRowChanges();
}

TSlUser* TfrmSQLiteUserProperties::GetUser() const {
  return dynamic_cast<TSlUser*>(GetObject());
}

// Needs a signed-in administrator and another user's account. The same test locks the row and
// guards the save, so the two cannot drift apart.
bool TfrmSQLiteUserProperties::CanChangeAdmin() {
  TSlUser* user = GetUser();
  auto* database = user ? dynamic_cast<TSlDatabase*>(user->GetDatabase()) : nullptr;
  // An administrator cannot take his own rights away: the file would be left without one.
  return database && database->IsCurrentUserAdmin() && !user->IsCurrentUser();
}

void TfrmSQLiteUserProperties::LoadProperties() {
  TfrmSQLiteObjectProperties::LoadProperties();
  if (TSlUser* user = GetUser()) SetRowBool(vrIsAdmin, user->GetIsAdmin());
}

void TfrmSQLiteUserProperties::UpdateEditableRows() {
  TfrmSQLiteObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrIsAdmin, CanChangeAdmin());
}

void TfrmSQLiteUserProperties::SaveProperties() {
  TfrmSQLiteObjectProperties::SaveProperties();
  PostEditor();
  TSlUser* user = GetUser();
  // A flag the user could not change stays as loaded, whatever the row holds.
  if (user && CanChangeAdmin()) user->SetIsAdmin(GetRowBool(vrIsAdmin));
}

// ---- full-text table ----

TfrmSQLiteFTSTableProperties::TfrmSQLiteFTSTableProperties(QWidget* owner)
    : TfrmSQLiteObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteFTSTableProperties"));
  vrVersion =
      AddRow(vgProperties, "langExtensionVersion", "Extension version", TcxEditorKind::Combo, vcAdditional);
  // Added without AddRow, so DropDownListStyle is not set: the list offers porter alone, while the
  // table's tokenizer is loaded and saved as free text.
  vrTokenizer =
      vgProperties->AddEditorRow(Localized("langTokenizer", "Tokenizer"), TcxEditorKind::Combo, vcAdditional);
  vrTokenizer->Properties()->AddItem(QStringLiteral("porter"));
  vcOptions = vgProperties->AddCategory(Localized("langOptions", "Options"));
  vrPrefix = AddRow(vgProperties, "langPrefix", "Prefix", TcxEditorKind::Text, vcOptions);
  vrColumnSizeZero =
      AddRow(vgProperties, "langColumnSizeIsZero", "Column size is zero", TcxEditorKind::Check, vcOptions);
  vrMatchInfo =
      AddRow(vgProperties, "langForceFTS3MatchInfo", "Force FTS3 matchinfo", TcxEditorKind::Check, vcOptions);
  vrCompress =
      AddRow(vgProperties, "langCompressFunction", "Compress function", TcxEditorKind::Text, vcOptions);
  vrUncompress =
      AddRow(vgProperties, "langUncompressFunction", "Uncompress function", TcxEditorKind::Text, vcOptions);
  vrLanguageId = AddRow(vgProperties, "langLanguageIdFieldName", "LanguageId field name", TcxEditorKind::Text,
                        vcOptions);
  vrOrder = AddRow(vgProperties, "langOrder", "Order", TcxEditorKind::Combo, vcOptions);
  FillComboRowFromArray({QStringLiteral("ASC"), QStringLiteral("DESC")}, vrOrder);
  vrDetail = AddRow(vgProperties, "langDetail", "Detail", TcxEditorKind::Combo, vcOptions);
  QStringList details;
  TSlFTSTable::GetDetailNames(details);
  FillComboRowFromArray(details, vrDetail);
  // Neither loaded nor saved: the table's text is written without a detail option.
  vrDetail->SetVisible(false);
  // Nested in the options category, so it goes out of sight together with it for FTS3.
  vcContent = vgProperties->AddCategory(Localized("langContent", "Content"), vcOptions);
  vrContentless =
      AddRow(vgProperties, "langIsContentlessTable", "Is contentless table", TcxEditorKind::Check, vcContent);
  vrContent = AddRow(vgProperties, "langExternalTable", "External table", TcxEditorKind::Text, vcContent);
  vrContentRowId =
      AddRow(vgProperties, "langExternalRowidField", "External rowid field", TcxEditorKind::Text, vcContent);
  BindRowChanges();
  // The module decides which option rows exist, and the contentless tick whether the external
  // table can be edited. Both handlers post the value first, because UpdateEditableRows reads the
  // rows and not the table.
  vrVersion->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    PostEditor();
    UpdateEditableRows();
  };
  vrContentless->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    PostEditor();
    UpdateEditableRows();
  };
}

TSlFTSTable* TfrmSQLiteFTSTableProperties::GetFTSTable() const {
  return dynamic_cast<TSlFTSTable*>(GetObject());
}

// With nothing selected the answer is fmFts3, the module without option rows, so no option is
// shown or saved by mistake.
int TfrmSQLiteFTSTableProperties::SelectedModule() {
  const int index = GetRowItemIndex(vrVersion);
  return index < 0 ? fmFts3 : GetRowItemData(vrVersion);
}

void TfrmSQLiteFTSTableProperties::SetupRows() {
  TfrmSQLiteObjectProperties::SetupRows();
  TSlFTSTable* table = GetFTSTable();
  vrVersion->Properties()->ClearItems();
  if (!table) return;
  QStringList modules;
  table->GetModuleNames(modules);
  // The position doubles as the module number: LoadProperties selects by int(table->Module) and
  // SaveProperties casts the data back. GetModuleNames must therefore list the names in the order
  // of TSlFTSModule.
  for (int i = 0; i < modules.size(); ++i)
    vrVersion->Properties()->AddItem(modules.at(i), reinterpret_cast<const void*>(quintptr(i)));
}

void TfrmSQLiteFTSTableProperties::LoadProperties() {
  TfrmSQLiteObjectProperties::LoadProperties();
  TSlFTSTable* table = GetFTSTable();
  if (!table) return;
  // Every option row visible while it is loaded (a hidden row takes no value); UpdateEditableRows
  // then hides what the module has not.
  for (TcxEditorRow* row : {vrPrefix, vrColumnSizeZero, vrMatchInfo, vrCompress, vrUncompress, vrLanguageId,
                            vrOrder, vrContentless, vrContent, vrContentRowId})
    row->SetVisible(true);
  // Selected early, as UpdateEditableRows takes the module from this row and not from the table.
  SetRowItemIndex(vrVersion, int(table->Module));
  SetRowText(vrTokenizer, table->Tokenize);
  SetRowBool(vrMatchInfo, table->MatchInfoFts3);
  SetRowText(vrCompress, table->Compress);
  SetRowText(vrUncompress, table->Uncompress);
  SetRowText(vrLanguageId, table->LanguageId);
  SelectComboRowText(vrOrder, table->Order);
  SetRowText(vrPrefix, table->Prefix);
  SetRowBool(vrContentless, table->Contentless);
  SetRowText(vrContent, table->Content);
  SetRowText(vrContentRowId, table->ContentRowId);
  SetRowBool(vrColumnSizeZero, table->ColumnSizeZero);
}

// Shows the options the selected module knows and unlocks them for a new table. FTS3 loses the
// whole category; FTS4 has its five own rows, FTS5 the rowid field and the column size; prefix,
// contentless and external table serve both.
void TfrmSQLiteFTSTableProperties::UpdateEditableRows() {
  TfrmSQLiteObjectProperties::UpdateEditableRows();
  const bool isNew = IsNewObject();
  const int module = SelectedModule();
  const bool fts4 = module == fmFts4;
  const bool fts5 = module == fmFts5;
  SetEditorRowEditable(vrVersion, isNew);
  SetEditorRowEditable(vrTokenizer, isNew);
  vcOptions->SetVisible(fts4 || fts5);
  for (TcxEditorRow* row : {vrMatchInfo, vrCompress, vrUncompress, vrLanguageId, vrOrder}) {
    row->SetVisible(fts4);
    SetEditorRowEditable(row, isNew);
  }
  vrContentRowId->SetVisible(fts5);
  vrColumnSizeZero->SetVisible(fts5);
  for (TcxEditorRow* row : {vrPrefix, vrContentless, vrColumnSizeZero}) SetEditorRowEditable(row, isNew);
  // A contentless table stores no text and reads none from elsewhere, so an external table makes
  // sense only while that tick is off.
  const bool external = isNew && !GetRowBool(vrContentless);
  SetEditorRowEditable(vrContent, external);
  SetEditorRowEditable(vrContentRowId, external);
}

void TfrmSQLiteFTSTableProperties::SaveProperties() {
  TfrmSQLiteObjectProperties::SaveProperties();
  PostEditor();
  TSlFTSTable* table = GetFTSTable();
  // The options are part of CREATE VIRTUAL TABLE and cannot be altered afterwards, so an existing
  // table is left as loaded.
  if (!table || !table->IsNew()) return;
  const int module = SelectedModule();
  table->Module = TSlFTSModule(module);
  table->Tokenize = GetRowText(vrTokenizer).trimmed();
  // FTS3 takes no more than the tokenizer; the table's other option fields keep their present
  // values.
  if (module == fmFts3) return;
  table->Prefix = GetRowText(vrPrefix).trimmed();
  table->Contentless = GetRowBool(vrContentless);
  // The tick wins over the text: with "docs" still in the locked external table row, a contentless
  // table saves an empty Content. The rowid field below follows the same rule.
  table->Content = table->Contentless ? QString() : GetRowText(vrContent).trimmed();
  if (module == fmFts4) {
    table->MatchInfoFts3 = GetRowBool(vrMatchInfo);
    table->Compress = GetRowText(vrCompress).trimmed();
    table->Uncompress = GetRowText(vrUncompress).trimmed();
    table->LanguageId = GetRowText(vrLanguageId).trimmed();
    table->Order = GetRowText(vrOrder);
  } else {
    table->ContentRowId = table->Contentless ? QString() : GetRowText(vrContentRowId).trimmed();
    table->ColumnSizeZero = GetRowBool(vrColumnSizeZero);
  }
}

// ---- full-text column ----

TfrmSQLiteFTSFieldProperties::TfrmSQLiteFTSFieldProperties(QWidget* owner)
    : TfrmSQLiteObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteFTSFieldProperties"));
  vrUnindexed = AddRow(vgProperties, "langUnindexed", "Unindexed", TcxEditorKind::Check, vcAdditional);
  BindRowChanges();
}

TSlFTSField* TfrmSQLiteFTSFieldProperties::GetFTSField() const {
  return dynamic_cast<TSlFTSField*>(GetObject());
}

// FTS4 names such columns in its notindexed option and FTS5 marks them UNINDEXED; FTS3 has
// neither. A column without a full-text parent table gets false.
bool TfrmSQLiteFTSFieldProperties::TableAllowsUnindexed() {
  TSlFTSField* field = GetFTSField();
  auto* table = field ? dynamic_cast<TSlFTSTable*>(field->GetParentObject()) : nullptr;
  return table && table->Module != fmFts3;
}

void TfrmSQLiteFTSFieldProperties::SetupRows() {
  TfrmSQLiteObjectProperties::SetupRows();
  vrUnindexed->SetVisible(TableAllowsUnindexed());
}

void TfrmSQLiteFTSFieldProperties::LoadProperties() {
  TfrmSQLiteObjectProperties::LoadProperties();
  if (TSlFTSField* field = GetFTSField()) SetRowBool(vrUnindexed, field->Unindexed);
}

void TfrmSQLiteFTSFieldProperties::UpdateEditableRows() {
  TfrmSQLiteObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrUnindexed, IsNewObject());
}

void TfrmSQLiteFTSFieldProperties::SaveProperties() {
  TfrmSQLiteObjectProperties::SaveProperties();
  PostEditor();
  TSlFTSField* field = GetFTSField();
  // Repeats the conditions that show and unlock the row, so a flag the user could not set is not
  // written.
  if (field && field->IsNew() && TableAllowsUnindexed()) field->Unindexed = GetRowBool(vrUnindexed);
}

// ---- registration ----

void RegisterSlObjectFrames() {
  // The strings are the names the frames are looked up by, so renaming a class means renaming its
  // string too. The common base TfrmSQLiteObjectProperties is not registered here.
  RegisterSlFrame<TfrmSQLiteTableProperties>("TfrmSQLiteTableProperties");
  RegisterSlFrame<TfrmSQLiteTriggerProperties>("TfrmSQLiteTriggerProperties");
  RegisterSlFrame<TfrmSQLiteViewProperties>("TfrmSQLiteViewProperties");
  RegisterSlFrame<TfrmSQLiteDatabaseProperties>("TfrmSQLiteDatabaseProperties");
  RegisterSlFrame<TfrmSQLiteUserProperties>("TfrmSQLiteUserProperties");
  RegisterSlFrame<TfrmSQLiteFTSTableProperties>("TfrmSQLiteFTSTableProperties");
  RegisterSlFrame<TfrmSQLiteFTSFieldProperties>("TfrmSQLiteFTSFieldProperties");
}
