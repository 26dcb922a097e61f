/*
 * Edits the MySQL settings of a table and of a database in property grids. For both frames
 * SetupRows comes first, as it fills the lists and decides which rows are visible; LoadProperties
 * then selects values in those lists, and SaveProperties skips settings the server doesn't have.
 * Combo rows carry a state index or a charset record behind their text, so the saved value doesn't
 * depend on a caption. The table frame keeps the chosen collation as an object beside its row,
 * while the database frame rebuilds its collation list for each charset. Two rows of the table
 * frame decide which others can be edited.
 */
#include "fruMyTableProperties.h"

#include "DBACoreFormManager.h"
#include "DBAMySQLHost.h"
#include "DBAWindowRegistry.h"
#include "MyDatabase.h"
#include "MyPartitions.h"
#include "MyServerObjects.h"
#include "MyTables.h"
#include "cxMetaObjectTreeList.h"
#include "fruValues.h"
#include "fuValuesEdit.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The whole number of a numeric row; false for anything else (an empty row reads as 0).
bool RowNumber(const QString& text, qint64& value) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    value = 0;
    return true;
  }
  bool ok = false;
  // Text that isn't a whole number, or is too large for 64 bits, fails here, and the sign test
  // then refuses negatives: " 12 " gives 12, while "1.5" and "-1" give false. The value may be
  // changed on failure too, so use it only after a true result.
  value = trimmed.toLongLong(&ok);
  return ok && value >= 0;
}

// Answers questions about an engine by its state index without switching the table to that engine.
// Null when the index has no class or the class isn't an engine state; the inheritance test is
// what makes the cast below valid.
const TMyTableEngineCustomState::TClassMethods* EngineStateMethods(TMyTableEngine* engine, int index) {
  const TVGObjectClass cls = engine->FindStateByIndex(index);
  if (!cls || !cls.InheritsFrom(TMyTableEngineCustomState::ClassRef())) return nullptr;
  return static_cast<const TMyTableEngineCustomState::TClassMethods*>(
      TCustomObjectState::StateMethodsOf(cls));
}

}  // namespace

// Lists the states of an enumeration with each state's index as the item's data, so a row's
// position in the list and its state index may differ. The index is stored in the pointer itself:
// state 3 becomes the pointer value 3, which is a number and must not be dereferenced. The loop
// stops at the shorter of the two lists.
void FillEnumRow(TcxEditorRow* row, TMetaEnum* enumeration) {
  QStringList captions;
  std::vector<int> indexes;
  enumeration->GetStateCaptions(captions, indexes);
  row->Properties()->ClearItems();
  for (int i = 0; i < captions.size() && i < int(indexes.size()); ++i)
    row->Properties()->AddItem(captions.at(i), reinterpret_cast<const void*>(quintptr(indexes[size_t(i)])));
}

// ---- table frame ----

TfrmMyTableProperties::TfrmMyTableProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyTableProperties"));
  auto add = [this](const char* key, const char* caption, TcxEditorKind kind, TcxCategoryRow* category) {
    return vgProperties->AddEditorRow(Localized(key, caption), kind, category);
  };
  vrEngine = add("langEngine", "Engine", TcxEditorKind::Combo, vcAdditional);
  vrCreationTime = add("langCreationTime", "Creation time", TcxEditorKind::Text, vcAdditional);
  vrConnection = add("langConnection", "Connection", TcxEditorKind::Text, vcAdditional);
  vrInsertMethod = add("langInsertMethod", "Insert method", TcxEditorKind::Combo, vcAdditional);
  vrUnionTables = add("langUnionTables", "Union tables", TcxEditorKind::ButtonEdit, vcAdditional);
  vrCollation = add("langCollation", "Collation", TcxEditorKind::Popup, vcAdditional);
  vrPartitioningType = add("langPartitioningType", "Partitioning type", TcxEditorKind::Combo, vcAdditional);
  vrPartitioningExpression = add("langExpression", "Expression", TcxEditorKind::Combo, vcAdditional);
  vrPartitionCount = add("langPartitionCount", "Partition count", TcxEditorKind::Spin, vcAdditional);
  // The category has to exist before the rows below, since the helper passes the current pointer
  // on to the grid.
  vcAdvanced = vgProperties->AddCategory(Localized("langAdvanced", "Advanced"));
  vrCheckSum = add("langCheckSum", "Check sum", TcxEditorKind::Check, vcAdvanced);
  vrPackKeys = add("langPackKeys", "Pack keys", TcxEditorKind::Check, vcAdvanced);
  vrDelayKeyWrite = add("langDelayKeyWrite", "Delay key write", TcxEditorKind::Check, vcAdvanced);
  vrMaxRows = add("langMaxRows", "Max. rows", TcxEditorKind::Text, vcAdvanced);
  vrMinRows = add("langMinRows", "Min. rows", TcxEditorKind::Text, vcAdvanced);
  vrRowFormat = add("langRowFormat", "Row format", TcxEditorKind::Combo, vcAdvanced);
  vrAvgRowLength = add("langAvgRowLength", "Avg row length", TcxEditorKind::Text, vcAdvanced);
  vrAutoIncrement = add("langAutoIncrement", "Auto increment", TcxEditorKind::Text, vcAdvanced);

  for (TcxEditorRow* row : {vrEngine, vrInsertMethod, vrPartitioningType, vrRowFormat})
    row->Properties()->DropDownListStyle = true;
  vrPartitionCount->Properties()->MinValue = 0;
  vrPartitionCount->Properties()->MaxValue = 8192;
  vrPartitionCount->SetValue(0);
  // The collation is picked in the tree, which sets the row's text and FCollation together; typed
  // text would have no object behind it. The union list can be typed as well as edited in the
  // dialog.
  vrCollation->Properties()->ReadOnlyText = true;
  vrUnionTables->Properties()->ReadOnlyText = false;
  BindRowChanges();
  vrEngine->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrEngineEditPropertiesEditValueChanged();
  };
  vrPartitioningType->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrPartitioningTypeEditPropertiesEditValueChanged();
  };
  vrUnionTables->Properties()->OnButtonClick = [this](TcxEditorRow*) {
    vrUnionTablesEditPropertiesButtonClick();
  };
  // The tree reports any picked node, character sets included; CollationChosen sorts out which
  // picks count.
  FCollationTree =
      CreateObjectTreeList(vrCollation, TMyCollation::ClassRef(),
                           [this](TcxMetaObjectTreeList*, TVGObject* object) { CollationChosen(object); });

  // Held as a function so that it can be replaced. The backtick is MySQL's quote for identifiers,
  // which the editor needs for names such as `my table`.
  UnionTablesDialog = [](const QString& current, const QString& offered, QString& result) {
    return ShowValuesEditor(current, offered, Localized("langTables", "Tables"), result, u'`', -1, nullptr,
                            GetNullLocalizer(), false, TfrmValues::kTextEditKind,
                            Localized("langUnionTableList", "Union table list"),
                            Localized("langTable", "Table"));
  };
}

TMyTable* TfrmMyTableProperties::GetTable() const {
  return dynamic_cast<TMyTable*>(GetObject());
}

// Character sets and collations per table came with MySQL 4.1; below that the collation row stays
// hidden and is neither loaded nor saved.
bool TfrmMyTableProperties::HasNationalRows() {
  TMyTable* table = GetTable();
  return table && table->IsServerVersion(4, 1, 0, 0);
}

bool TfrmMyTableProperties::HasConnectionRow() {
  TMyTable* table = GetTable();
  return table && table->IsServerVersion(5, 0, 0, 0);
}

bool TfrmMyTableProperties::HasPartitioningRows() {
  TMyTable* table = GetTable();
  return table && table->SupportsPartitioning();
}

// Loads the server's list on first need, so a call may query the server. Null when there is no
// table, its server isn't a MySQL one or the server has no such list.
TVGObjectList* TfrmMyTableProperties::ServerCharacterSets() {
  TMyTable* table = GetTable();
  auto* server = table ? dynamic_cast<TMyServer*>(table->GetServer()) : nullptr;
  if (!server || !server->GetCharacterSets()) return nullptr;
  LoadListIfNeeded(server->GetCharacterSets());
  return server->GetCharacterSets();
}

void TfrmMyTableProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  TMyTable* table = GetTable();
  if (!table) return;
  TMyCustomTableProperties* properties = table->GetMyProperties();
  // The lists must be filled before LoadProperties, which selects an entry by its state index.
  FillEnumRow(vrEngine, properties->GetEngine());
  FillEnumRow(vrRowFormat, properties->GetRowFormat());
  FillEnumRow(vrInsertMethod, properties->GetInsertMethod());
  vrEngine->SetCaption(properties->GetEngine()->GetCaption());
  vrConnection->SetVisible(HasConnectionRow());
  // A table that hasn't been created yet has no creation time to show.
  vrCreationTime->SetVisible(HasConnectionRow() && !table->IsNew());

  const bool partitioning = HasPartitioningRows();
  vrPartitioningType->SetVisible(partitioning);
  vrPartitioningExpression->SetVisible(partitioning);
  // The count is offered only while the table is new. SaveProperties tests this visibility, so an
  // existing table's count is never written.
  vrPartitionCount->SetVisible(partitioning && table->IsNew());
  if (partitioning) FillEnumRow(vrPartitioningType, table->GetPartitioningType());

  // Drops the collation of the object shown before; kept, it could be saved into this table.
  FCollation = nullptr;
  vrCollation->SetVisible(HasNationalRows());
  if (vrCollation->IsVisible()) {
    TVGObjectList* sets = ServerCharacterSets();
    // Cleared first, so a second setup doesn't add the classes again. Both classes are needed: the
    // sets are the parents under which the collations appear.
    FCollationTree->ClearObjectClasses();
    FCollationTree->AddObjectClass(TMyCharacterSet::ClassRef());
    FCollationTree->AddObjectClass(TMyCollation::ClassRef());
    // Set only after the character sets were loaded above. Without a list the tree gets no new
    // root.
    if (sets) FCollationTree->SetRootObject(table->GetServer());
  }
}

void TfrmMyTableProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyTable* table = GetTable();
  if (!table) return;
  TMyCustomTableProperties* p = table->GetMyProperties();
  // Selects by state index, not by list position or caption.
  SetRowItemData(vrEngine, p->GetEngine()->GetStateIndex());
  SetRowItemData(vrRowFormat, p->GetRowFormat()->GetStateIndex());
  SetRowItemData(vrInsertMethod, p->GetInsertMethod()->GetStateIndex());
  SetRowText(vrAutoIncrement, QString::number(p->GetAutoIncrement()->GetValue()));
  SetRowText(vrAvgRowLength,
             QString::number(static_cast<TInt64ObjectProperty*>(p->GetProperty(2))->GetValue()));
  SetRowText(vrMaxRows, QString::number(static_cast<TInt64ObjectProperty*>(p->GetProperty(6))->GetValue()));
  SetRowText(vrMinRows, QString::number(static_cast<TInt64ObjectProperty*>(p->GetProperty(7))->GetValue()));
  SetRowBool(vrCheckSum, p->GetCheckSum()->GetValue());
  SetRowBool(vrPackKeys, static_cast<TBoolObjectProperty*>(p->GetProperty(8))->GetValue());
  SetRowBool(vrDelayKeyWrite, static_cast<TBoolObjectProperty*>(p->GetProperty(9))->GetValue());
  SetRowText(vrUnionTables, p->GetUnionTables()->GetValue());
  SetRowText(vrConnection, p->GetConnection()->GetValue());
  SetRowText(vrCreationTime, table->GetCreationTime());

  if (vrCollation->IsVisible()) {
    TMyNationalOptions* national = p->GetNationalOptions();
    const QString collation = national->GetCollation()->GetValue();
    if (auto* sets = dynamic_cast<TMyCharacterSets*>(ServerCharacterSets())) {
      QString charset = national->GetCharacterSet()->GetValue();
      // A table may state a collation without its character set; the set is then looked up from
      // the collation, so that the object can be found in the next step.
      if (charset.isEmpty()) charset = sets->FindCharacterSetOfCollation(collation);
      FCollation = sets->FindCollation(charset, collation);
    }
    if (FCollation) FCollationTree->SetSelectedObject(FCollation);
    // The name is shown even when no matching object was found. FCollation is then null, and
    // SaveProperties leaves both national settings as they are.
    SetRowText(vrCollation, collation);
  }

  if (HasPartitioningRows()) {
    SetRowItemData(vrPartitioningType, table->GetPartitioningType()->GetStateIndex());
    TcxEditProperties* expression = vrPartitioningExpression->Properties();
    // Rebuilt on each load, so fields added or renamed since then appear. The empty first item
    // lets the user clear the expression. This combo isn't among the drop-down-list rows of the
    // constructor, as an expression can be more than a field name, for instance YEAR(created).
    expression->ClearItems();
    expression->AddItem(QString());
    TMetaObjectList* fields = table->GetFields();
    for (int i = 0; fields && i < fields->GetCount(); ++i)
      expression->AddItem(fields->GetMetaItem(i)->GetName());
    SetRowText(vrPartitioningExpression, table->GetPartitioningExpression());
    SetRowValue(vrPartitionCount, table->GetPartitionCount());
  }
}

void TfrmMyTableProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TMyTable* table = GetTable();
  if (!table) return;
  // Asks the engine selected in the row, not the one stored in the table, so the other rows follow
  // a new choice before it is saved. With no engine found, all three rows are locked.
  const auto* engine = EngineStateMethods(table->GetEngine(), GetRowItemData(vrEngine));
  SetEditorRowEditable(vrConnection, engine && engine->AllowsConnection());
  SetEditorRowEditable(vrInsertMethod, engine && engine->AllowsInsertMethod());
  SetEditorRowEditable(vrUnionTables, engine && engine->AllowsUnion());
  SetEditorRowEditable(vrCreationTime, false);
  if (HasPartitioningRows()) {
    const bool isNew = table->IsNew();
    const TVGObjectClass type =
        table->GetPartitioningType()->FindStateByIndex(GetRowItemData(vrPartitioningType));
    // An existing table has all three partition rows locked. For a new one, RANGE or LIST opens
    // the expression but locks the count, since those partitions are defined one by one; another
    // partitioned type opens both.
    const bool partitioned = type && !type.InheritsFrom(TMyNoPartitioningState::ClassRef());
    const bool listed = type && (type.InheritsFrom(TMyRangePartitioningState::ClassRef()) ||
                                 type.InheritsFrom(TMyListPartitioningState::ClassRef()));
    SetEditorRowEditable(vrPartitioningType, isNew);
    SetEditorRowEditable(vrPartitioningExpression, isNew && partitioned);
    SetEditorRowEditable(vrPartitionCount, isNew && !listed);
  }
}

bool TfrmMyTableProperties::IsInputValid() {
  if (!TfrmObjectProperties::IsInputValid()) return false;
  // The checks read the rows, so the open editor is posted first.
  PostEditor();
  qint64 number = 0;
  // Only the verdict matters here; the parsed number is dropped and parsed again on saving. An
  // empty row passes as 0.
  for (TcxEditorRow* row : {vrMaxRows, vrMinRows, vrAvgRowLength, vrAutoIncrement})
    if (!RowNumber(GetRowText(row), number)) return false;
  TMyTable* table = GetTable();
  if (table && HasPartitioningRows()) {
    const TVGObjectClass type =
        table->GetPartitioningType()->FindStateByIndex(GetRowItemData(vrPartitioningType));
    // A partitioned table needs something to partition by, so a blank expression is refused unless
    // the type is the one for no partitioning.
    if (type && !type.InheritsFrom(TMyNoPartitioningState::ClassRef()) &&
        GetRowText(vrPartitioningExpression).trimmed().isEmpty())
      return false;
  }
  return true;
}

void TfrmMyTableProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyTable* table = GetTable();
  if (!table) return;
  PostEditor();
  TMyCustomTableProperties* p = table->GetMyProperties();
  auto saveEnum = [this](TcxEditorRow* row, TMetaEnum* enumeration) {
    const int index = GetRowItemData(row);
    // A hidden row, or one whose index is 0 or less, leaves the stored state as it is.
    if (row->IsVisible() && index > 0) enumeration->SetStateByIndex(index);
  };
  saveEnum(vrEngine, p->GetEngine());
  saveEnum(vrRowFormat, p->GetRowFormat());
  saveEnum(vrInsertMethod, p->GetInsertMethod());
  auto saveNumber = [this](TcxEditorRow* row, TCustomObjectProperties* property) {
    qint64 value = 0;
    // Text that isn't a valid number leaves the old value in place, while an empty row stores 0.
    // Callers learn of bad input from IsInputValid, not from here.
    if (RowNumber(GetRowText(row), value)) static_cast<TInt64ObjectProperty*>(property)->SetValue(value);
  };
  saveNumber(vrAutoIncrement, p->GetAutoIncrement());
  saveNumber(vrAvgRowLength, p->GetProperty(2));
  saveNumber(vrMaxRows, p->GetProperty(6));
  saveNumber(vrMinRows, p->GetProperty(7));
  p->GetCheckSum()->SetValue(GetRowBool(vrCheckSum));
  // Same property positions as in LoadProperties; the two must change together.
  static_cast<TBoolObjectProperty*>(p->GetProperty(8))->SetValue(GetRowBool(vrPackKeys));
  static_cast<TBoolObjectProperty*>(p->GetProperty(9))->SetValue(GetRowBool(vrDelayKeyWrite));
  p->GetUnionTables()->SetValue(GetRowText(vrUnionTables));
  // On a server without the setting the row is hidden and the property isn't touched.
  if (vrConnection->IsVisible()) p->GetConnection()->SetValue(GetRowText(vrConnection));
  // Both names are taken from the chosen object, not from the row's text, so the character set
  // written is the one the collation belongs to. If the parent isn't a character set, only the
  // collation is written.
  if (vrCollation->IsVisible() && FCollation) {
    auto* charset = dynamic_cast<TMyCharacterSet*>(FCollation->GetParentObject());
    TMyNationalOptions* national = p->GetNationalOptions();
    if (charset) national->GetCharacterSet()->SetValue(charset->GetName());
    national->GetCollation()->SetValue(FCollation->GetName());
  }
  if (HasPartitioningRows()) {
    // The type may already be in the table from the row's change handler; writing it again covers
    // values set without that handler.
    saveEnum(vrPartitioningType, table->GetPartitioningType());
    table->SetPartitioningExpression(GetRowText(vrPartitioningExpression));
    if (vrPartitionCount->IsVisible()) table->SetPartitionCount(GetRowValue(vrPartitionCount).toInt());
  }
}

void TfrmMyTableProperties::CollationChosen(TVGObject* object) {
  auto* collation = dynamic_cast<TMyCollation*>(object);
  // A click on a character set, which only groups collations, changes nothing.
  if (!collation) return;
  FCollation = collation;
  vgProperties->CommitValue(vrCollation, collation->GetName());
}

void TfrmMyTableProperties::vrEngineEditPropertiesEditValueChanged() {
  // The row has to hold the new engine before UpdateEditableRows reads it. The table's own engine
  // stays as it was until SaveProperties.
  PostEditor();
  UpdateEditableRows();
}

void TfrmMyTableProperties::vrPartitioningTypeEditPropertiesEditValueChanged() {
  PostEditor();
  TMyTable* table = GetTable();
  const int index = GetRowItemData(vrPartitioningType);
  // Unlike the engine, the partitioning type goes into the table at once, ahead of SaveProperties.
  // An index of 0 or less is ignored, as it is on saving.
  if (table && HasPartitioningRows() && index > 0) table->GetPartitioningType()->SetStateByIndex(index);
  UpdateEditableRows();
}

void TfrmMyTableProperties::vrUnionTablesEditPropertiesButtonClick() {
  PostEditor();
  TMyTable* table = GetTable();
  if (!table || !UnionTablesDialog) return;
  // Offered as the server must read them in the UNION list: quoted where the name needs it.
  TMetaDatabase* database = table->GetDatabase();
  // Collects the other tables of the same owner list; the edited table is left out by comparing
  // pointers, not names. For t1 and "my table" the offered text is t1,`my table`.
  QStringList names;
  if (TVGObjectList* list = table->GetOwnerList())
    for (int i = 0; i < list->GetCount(); ++i)
      if (TVGObject* item = list->GetItem(i); item != table)
        names << (database ? database->QuoteIdentifier(item->GetName()) : item->GetName());
  QString result;
  // A cancelled dialog leaves the row alone; an accepted one replaces the whole list, even with an
  // empty one.
  if (!UnionTablesDialog(GetRowText(vrUnionTables), names.join(u','), result)) return;
  vgProperties->CommitValue(vrUnionTables, result);
}

// ---- database frame ----

TfrmMyDatabaseProperties::TfrmMyDatabaseProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyDatabaseProperties"));
  vrCharacterSet = vgProperties->AddEditorRow(Localized("langCharacterSet", "Character set"),
                                              TcxEditorKind::Combo, vcAdditional);
  vrCollation =
      vgProperties->AddEditorRow(Localized("langCollation", "Collation"), TcxEditorKind::Combo, vcAdditional);
  vrCharacterSet->Properties()->DropDownListStyle = true;
  vrCollation->Properties()->DropDownListStyle = true;
  BindRowChanges();
  vrCharacterSet->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrCharacterSetEditPropertiesEditValueChanged();
  };
}

TMyDatabase* TfrmMyDatabaseProperties::GetMyDatabase() const {
  return dynamic_cast<TMyDatabase*>(GetObject());
}

// A true result also proves that the object is a MySQL database, which is why SetupRows uses the
// pointer after this test without checking it again.
bool TfrmMyDatabaseProperties::HasNationalRows() {
  TMyDatabase* database = GetMyDatabase();
  return database && database->GetMyProperties()->GetNationalOptions()->SupportsCharsets();
}

void TfrmMyDatabaseProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  const bool national = HasNationalRows();
  vrCharacterSet->SetVisible(national);
  vrCollation->SetVisible(national);
  if (!national) return;
  TMyDatabase* database = GetMyDatabase();
  vrCharacterSet->Properties()->ClearItems();
  TMyHost* host = database->GetMyHost();
  // Without a host the character set list stays empty, and there is nothing to select or to fill
  // collations from.
  if (!host) return;
  // Refreshed before the items are added, because each item keeps a pointer to one of the host's
  // charset records. Those records have to outlive the items; a refresh after the loop could leave
  // the row with stale pointers.
  if (!database->IsNew()) host->RefreshCharsets();
  for (int i = 0; i < host->GetCharsetCount(); ++i) {
    const TMyServerCharset* charset = host->GetCharset(i);
    vrCharacterSet->Properties()->AddItem(charset->GetDisplayText(), charset);
  }
  // A starting choice, for instance for a new database; LoadProperties replaces it when it finds
  // the database's own character set.
  SetRowItemIndex(vrCharacterSet, 0);
  FillCollations(static_cast<const TMyServerCharset*>(GetRowItemObject(vrCharacterSet)));
}

// Replaces the collation list with that of one character set and selects the set's default. It
// overwrites the row's text, so a caller that wants another collation must set it afterwards. A
// null charset empties both list and text.
void TfrmMyDatabaseProperties::FillCollations(const TMyServerCharset* charset) {
  TcxEditProperties* p = vrCollation->Properties();
  p->ClearItems();
  if (!charset) {
    SetRowText(vrCollation, QString());
    return;
  }
  for (const QString& collation : charset->Collations) p->AddItem(collation);
  SetRowText(vrCollation, charset->DefaultCollation);
}

void TfrmMyDatabaseProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMyDatabase* database = GetMyDatabase();
  if (!database || !HasNationalRows()) return;
  const QString name = database->GetCharacterSetName();
  const TcxEditProperties* p = vrCharacterSet->Properties();
  for (int i = 0; i < p->Items.size(); ++i) {
    const auto* charset = static_cast<const TMyServerCharset*>(p->ItemObject(i));
    // Names are compared without regard to case, so "UTF8MB4" finds "utf8mb4". If no item matches,
    // the rows keep the choice made in SetupRows.
    if (!charset || charset->Name.compare(name, Qt::CaseInsensitive) != 0) continue;
    SetRowItemIndex(vrCharacterSet, i);
    FillCollations(charset);
    // Has to follow FillCollations, which has just put the set's default collation into the row.
    SetRowText(vrCollation, database->GetCollationName());
    break;
  }
}

void TfrmMyDatabaseProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  const bool national = HasNationalRows();
  SetEditorRowEditable(vrCharacterSet, national);
  SetEditorRowEditable(vrCollation, national);
}

void TfrmMyDatabaseProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMyDatabase* database = GetMyDatabase();
  if (!database || !HasNationalRows()) return;
  // Both rows are read below, so the open editor is posted first.
  PostEditor();
  const auto* charset = static_cast<const TMyServerCharset*>(GetRowItemObject(vrCharacterSet));
  TMyNationalOptions* national = database->GetMyProperties()->GetNationalOptions();
  // Uses the record's plain name, since the list shows a display text that may say more. The row's
  // text is the fallback when no item is selected.
  national->GetCharacterSet()->SetValue(charset ? charset->Name : GetRowText(vrCharacterSet));
  national->GetCollation()->SetValue(GetRowText(vrCollation));
}

void TfrmMyDatabaseProperties::vrCharacterSetEditPropertiesEditValueChanged() {
  PostEditor();
  // A collation belongs to one character set, so a new set drops the old choice: going from latin1
  // to utf8mb4 replaces latin1_swedish_ci with the default of utf8mb4.
  FillCollations(static_cast<const TMyServerCharset*>(GetRowItemObject(vrCharacterSet)));
}

void RegisterMyTableAndDatabaseFrames() {
  // Each maker builds a frame for the owner it is given; the frame gets its object later, so one
  // registration serves all tables or databases.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyTableProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmMyTableProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyDatabaseProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmMyDatabaseProperties>(owner); });
}
