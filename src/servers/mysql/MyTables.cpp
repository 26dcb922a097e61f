/*
 * Carries a table's options from the server into sub-properties and back into SQL clauses. A load
 * clears the cached SHOW CREATE TABLE text, then each option reads its value from the list row or,
 * on a full load (bit 1 of the flags), from that text through DefinitionOf, so one statement
 * serves them all. Partitioning comes from the database's partition manager, which a list refresh
 * fills before the first row. CREATE TABLE writes the options, comment and partition clause
 * together, while ALTER TABLE takes the options plus a changed partition clause. Changes to
 * existing tables run inside RunMyTableChangeStrictly.
 */
#include "MyTables.h"

#include "DBACoreHost.h"
#include "DBAMySQLHost.h"
#include "MyDatabase.h"
#include "MyFields.h"
#include "MyIndexes.h"
#include "MyPartitions.h"
#include "MyServerObjects.h"
#include "StringProcs.h"
#include "uDataFields.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uMySQLCommon.h"
#include "uMySQLConnection.h"

#include <QRegularExpression>

namespace {

// Null when the property belongs to something other than a MySQL table; DefinitionOf tests for
// that.
TMyTable* OwnerTable(TCustomObjectProperties* property) {
  return dynamic_cast<TMyTable*>(property->GetOwnerObject());
}

// The table's SHOW CREATE TABLE text; empty for a new table or outside a table.
QString DefinitionOf(TCustomObjectProperties* property) {
  TMyTable* table = OwnerTable(property);
  // A new table does not exist on the server yet, so there is no definition to ask for.
  if (!table || table->IsNew()) return QString();
  QString text;
  table->GetServerDefinition(text);
  return text;
}

// CREATE_OPTIONS packs several options into one text, such as "max_rows=1000 checksum=1". A row
// without the column gives an empty string, which the integer options turn into 0 and the Boolean
// ones into false.
QString CreateOption(TEngQuery* query, const QString& name) {
  if (!query->FieldExists(QStringLiteral("CREATE_OPTIONS"))) return QString();
  return ExtractTableOption(query->GetString(QStringLiteral("CREATE_OPTIONS")), name);
}

}  // namespace

// The MRG_MYISAM and FEDERATED engines have no entry here because their class methods return the
// caption themselves.
VG_MY_STATE_CAPTION(TMyTableEngineExampleState, "EXAMPLE", "EXAMPLE")
VG_MY_STATE_CAPTION(TMyTableEngineCSVState, "CSV", "CSV")
VG_MY_STATE_CAPTION(TMyTableEngineMyISAMState, "MyISAM", "MyISAM")
VG_MY_STATE_CAPTION(TMyTableEngineBlackholeState, "BLACKHOLE", "BLACKHOLE")
VG_MY_STATE_CAPTION(TMyTableEngineBerkeleyDBState, "BerkeleyDB", "BerkeleyDB")
VG_MY_STATE_CAPTION(TMyTableEngineInnoDBState, "InnoDB", "InnoDB")
VG_MY_STATE_CAPTION(TMyTableEngineArchiveState, "ARCHIVE", "ARCHIVE")
VG_MY_STATE_CAPTION(TMyTableEngineMemoryState, "MEMORY", "MEMORY")
VG_MY_STATE_CAPTION(TMyTableEngineHeapState, "HEAP", "HEAP")
VG_MY_STATE_CAPTION(TMyTableEngineISAMState, "ISAM", "ISAM")
VG_MY_STATE_CAPTION(TMyTableEngineFalconState, "FALCON", "FALCON")
VG_MY_STATE_CAPTION(TMyTableEngineAriaState, "Aria", "Aria")
VG_MY_STATE_CAPTION(TMyTableNoInsertMethodState, "langNo", "No")
VG_MY_STATE_CAPTION(TMyTableFirstInsertMethodState, "langFirst", "First")
VG_MY_STATE_CAPTION(TMyTableLastInsertMethodState, "langLast", "Last")
VG_MY_STATE_CAPTION(TMyTableDefaultRowFormatState, "langDefault", "Default")
VG_MY_STATE_CAPTION(TMyTableDynamicRowFormatState, "langDynamic", "Dynamic")
VG_MY_STATE_CAPTION(TMyTableFixedRowFormatState, "langFixed", "Fixed")
VG_MY_STATE_CAPTION(TMyTableCompressedRowFormatState, "langCompressed", "Compressed")
VG_MY_STATE_CAPTION(TMyTableRedundantRowFormatState, "langRedundant", "Redundant")
VG_MY_STATE_CAPTION(TMyTableCompactRowFormatState, "langCompact", "Compact")

// ---------------------------------------------------------------------------------------------------
// TMyTableEngine

void TMyTableEngine::FillStateClasses(TVGClassList& classes) {
  // Below 5.0 the choice is a closed list of six engines, and HEAP and ISAM are offered only here.
  // The return also keeps the MariaDB test further down from applying to such servers.
  if (!IsServerVersion(5, 0, 0, 0)) {
    for (TVGObjectClass cls :
         {TMyTableEngineBerkeleyDBState::ClassRef(), TMyTableEngineHeapState::ClassRef(),
          TMyTableEngineISAMState::ClassRef(), TMyTableEngineInnoDBState::ClassRef(),
          TMyTableEngineMRG_MyISAMState::ClassRef(), TMyTableEngineMyISAMState::ClassRef()})
      classes.Add(cls);
    return;
  }
  for (TVGObjectClass cls :
       {TMyTableEngineExampleState::ClassRef(), TMyTableEngineCSVState::ClassRef(),
        TMyTableEngineMyISAMState::ClassRef(), TMyTableEngineBlackholeState::ClassRef(),
        TMyTableEngineMRG_MyISAMState::ClassRef(), TMyTableEngineBerkeleyDBState::ClassRef(),
        TMyTableEngineInnoDBState::ClassRef(), TMyTableEngineArchiveState::ClassRef(),
        TMyTableEngineMemoryState::ClassRef(), TMyTableEngineFederatedState::ClassRef()})
    classes.Add(cls);
  // On top of the ten engines above, a MySQL server gets FALCON from 5.2, and MariaDB gets both
  // FALCON and Aria whatever its version from 5.0 on. So MySQL 5.1 offers ten engines, 5.2 eleven
  // and MariaDB twelve.
  TMyDatabase* database = MyDatabaseOf(GetOwnerObject());
  const bool mariaDB = database && database->IsMariaDB();
  if (mariaDB || IsServerVersion(5, 2, 0, 0)) classes.Add(TMyTableEngineFalconState::ClassRef());
  if (mariaDB) classes.Add(TMyTableEngineAriaState::ClassRef());
}

// The fallback cannot itself be missing: MyISAM is in both lists of FillStateClasses. The same
// holds for InnoDB, the name assumed when the table has no database.
TVGObjectClass TMyTableEngine::GetDefaultStateClass() {
  TMyDatabase* database = MyDatabaseOf(GetOwnerObject());
  const QString name = database ? database->GetDefaultEngine() : QStringLiteral("InnoDB");
  if (TVGObjectClass cls = FindStateByKey(name)) return cls;
  return TMyTableEngineMyISAMState::ClassRef();
}

// The column read, the keyword written and the caption shown all switch at 4.1 through
// OldServer(), so they have to be changed together.
QString TMyTableEngine::GetColumnName() {
  return OldServer() ? QStringLiteral("Type") : QStringLiteral("ENGINE");
}

QString TMyTableEngine::GetKeyword() {
  return OldServer() ? QStringLiteral("TYPE") : QStringLiteral("ENGINE");
}

QString TMyTableEngine::GetCaption() {
  return OldServer() ? LocalizeText(QStringLiteral("langType"), QStringLiteral("Type"))
                     : LocalizeText(QStringLiteral("langEngine"), QStringLiteral("Engine"));
}

// There is no test for a change here: the clause is written whatever the state, so an ALTER for
// another option can name the engine as well.
void TMyTableEngine::GetSQLClause(QString& text) {
  QString name;
  GetState()->StateMethods()->GetSQLText(name);
  text = GetKeyword() + QStringLiteral(" = ") + name;
}

// Read whatever the flags say, since the name is in the list row and costs no extra statement.
// TMyTable::LoadFromQuery relies on it right after the inherited load, when IsInnoDB() decides how
// keys and comment are treated.
void TMyTableEngine::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaEnum::LoadFromQuery(query, flags);
  SetStateByKey(query->GetString(GetColumnName()).trimmed());
}

// ---------------------------------------------------------------------------------------------------
// TMyTableRowFormat

void TMyTableRowFormat::FillStateClasses(TVGClassList& classes) {
  for (TVGObjectClass cls :
       {TMyTableDefaultRowFormatState::ClassRef(), TMyTableDynamicRowFormatState::ClassRef(),
        TMyTableFixedRowFormatState::ClassRef(), TMyTableCompressedRowFormatState::ClassRef(),
        TMyTableRedundantRowFormatState::ClassRef(), TMyTableCompactRowFormatState::ClassRef()})
    classes.Add(cls);
}

void TMyTableRowFormat::GetSQLClause(QString& text) {
  text.clear();
  // DEFAULT goes without saying in a CREATE TABLE. For an existing table being saved it must be
  // spelled out, or a table going back from FIXED to DEFAULT would keep FIXED.
  if (StateIs(TMyTableDefaultRowFormatState::ClassRef()) && !IsOwnerSavingExisting()) return;
  QString name;
  GetState()->StateMethods()->GetSQLText(name);
  text = QStringLiteral("ROW_FORMAT = ") + name;
}

void TMyTableRowFormat::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaEnum::LoadFromQuery(query, flags);
  // The definition costs a SHOW CREATE TABLE for the table, so a load without bit 1 stops here and
  // sends nothing.
  if (!(flags & 1)) return;
  SetStateByKey(ExtractTableOption(DefinitionOf(this), QStringLiteral("ROW_FORMAT")));
}

// ---------------------------------------------------------------------------------------------------
// Insert method and merged tables

void TMyTableInsertMethod::FillStateClasses(TVGClassList& classes) {
  classes.Add(TMyTableNoInsertMethodState::ClassRef());
  classes.Add(TMyTableFirstInsertMethodState::ClassRef());
  classes.Add(TMyTableLastInsertMethodState::ClassRef());
}

void TMyTableInsertMethod::GetSQLClause(QString& text) {
  text.clear();
  // A loaded method is not repeated in later scripts; only a changed one is written, including a
  // change back to NO.
  if (!IsModified()) return;
  QString name;
  GetState()->StateMethods()->GetSQLText(name);
  text = QStringLiteral("INSERT_METHOD = ") + name;
}

void TMyTableInsertMethod::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaEnum::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  SetStateByKey(ExtractTableOption(DefinitionOf(this), QStringLiteral("INSERT_METHOD")));
}

void TMyTableUnionTablesProperty::GetSQLClause(QString& text) {
  const QString value = GetValue();
  // A value that contains a parenthesis is taken as complete and written as it is; a bare list
  // such as t1,t2 becomes UNION = (t1,t2).
  if (value.isEmpty())
    text.clear();
  else if (value.contains(u'('))
    text = QStringLiteral("UNION = ") + value;
  else
    text = QStringLiteral("UNION = (%1)").arg(value);
}

void TMyTableUnionTablesProperty::LoadFromQuery(TEngQuery*, int flags) {
  if (!(flags & 1)) return;
  // Stripping the outer pair lets the text make the round trip: (t1,t2) is held as t1,t2, and
  // GetSQLClause puts the parentheses back.
  SetValue(StripOuterParentheses(ExtractTableOption(DefinitionOf(this), QStringLiteral("UNION"))));
}

// ---------------------------------------------------------------------------------------------------
// Options

void TMyTableIntegerOption::GetSQLClause(QString& text) {
  // A modified 0 is written too, because leaving it out would keep the old value: MAX_ROWS set
  // from 1000 to 0 gives "MAX_ROWS = 0". An untouched 0 gives no clause.
  text = GetValue() > 0 || IsModified() ? GetKeyword() + QStringLiteral(" = ") + QString::number(GetValue())
                                        : QString();
}

void TMyTableIntegerOption::LoadFromQuery(TEngQuery* query, int flags) {
  if (!(flags & 1)) return;
  // A missing option arrives as an empty text, which toLongLong turns into 0.
  SetValue(CreateOption(query, GetKeyword()).toLongLong());
}

void TMyTableAutoIncrementProperty::GetSQLClause(QString& text) {
  // The inherited rule would write any value above 0. Here the value is a counter the server moves
  // with each insert, so a loaded 501 must not go back into an unrelated ALTER; on an existing
  // table only a deliberate change is written.
  text = IsModified() || (IsOwnerNew() && GetValue() > 0)
             ? GetKeyword() + QStringLiteral(" = ") + QString::number(GetValue())
             : QString();
}

void TMyTableAutoIncrementProperty::LoadFromQuery(TEngQuery* query, int flags) {
  if (!(flags & 1)) return;
  SetValue(query->GetString(QStringLiteral("AUTO_INCREMENT")).trimmed().toLongLong());
}

void TMyTableBoolOption::GetSQLClause(QString& text) {
  // While an existing table is being saved, 0 is spelled out, because a missing option would leave
  // the server's setting on. In a CREATE TABLE a false option is simply left out.
  text = GetValue() || IsOwnerSavingExisting()
             ? GetKeyword() + QStringLiteral(" = ") + (GetValue() ? QStringLiteral("1") : QStringLiteral("0"))
             : QString();
}

void TMyTableBoolOption::LoadFromQuery(TEngQuery* query, int) {
  // Only the exact text "1" counts as set, so an option of 0 and a missing option both load as
  // false. The flags do not matter, as the value comes from the row.
  SetValue(CreateOption(query, GetKeyword()) == u"1");
}

void TMyTableConnectionProperty::GetSQLClause(QString& text) {
  text.clear();
  const QString value = GetValue();
  if (value.isEmpty()) return;
  // The stored text is the literal as the server wrote it when it ends with a quote.
  if (value.endsWith(u'\'')) {
    // Quoting again would make the outer quotes part of the value. A loaded 'srv/t1' is written
    // unchanged, while a typed srv/t1 goes on to be quoted below.
    text = QStringLiteral("CONNECTION = ") + value;
    return;
  }
  // The database quotes by its own rules when there is one; without it the general MySQL quoting
  // is used.
  TMyDatabase* database = MyDatabaseOf(GetOwnerObject());
  text = QStringLiteral("CONNECTION = ") +
         (database ? database->QuoteMySQLString(value) : MySQLQuoteString(value));
}

void TMyTableConnectionProperty::LoadFromQuery(TEngQuery*, int flags) {
  if (!(flags & 1) || !IsServerVersion(5, 0, 0, 0)) return;
  SetValue(ExtractTableOption(DefinitionOf(this), QStringLiteral("CONNECTION")));
}

void TMyTableLoadedNationalOptions::LoadFromQuery(TEngQuery* query, int) {
  if (!SupportsCharsets()) return;
  // The column is chosen by what the row holds, not by the server version, so rows of both table
  // listings load through the same code.
  const QString column = query->FieldExists(QStringLiteral("TABLE_COLLATION"))
                             ? QStringLiteral("TABLE_COLLATION")
                             : QStringLiteral("Collation");
  const QString collation = query->GetString(column).trimmed();
  GetCollation()->SetValue(collation);
  // Stays empty when there is no owner, when its server or character set list is of another type,
  // or when the list does not know the collation; the name rule below then decides.
  QString characterSet;
  if (TMetaObject* owner = GetOwnerObject()) {
    if (auto* server = dynamic_cast<TMyServer*>(owner->GetServer()))
      if (auto* sets = dynamic_cast<TMyCharacterSets*>(server->GetCharacterSets()))
        characterSet = sets->FindCharacterSetOfCollation(collation);
  }
  // Without the server's list: a collation's name begins with its character set's.
  if (characterSet.isEmpty() && !collation.isEmpty()) characterSet = collation.section(u'_', 0, 0);
  // By the name rule utf8_general_ci gives utf8, and binary, having no underscore, gives binary.
  // An empty collation leaves the character set empty too.
  GetCharacterSet()->SetValue(characterSet);
  // The values just set come from the server and must not count as edits, or the next save would
  // write them as changes.
  ClearModified(false);
}

TMyCustomTableProperties::TMyCustomTableProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  // The order is fixed twice over: it is the order of the options clause, and the getters of this
  // class fetch by number with a static_cast (0 the engine, 11 the national options, 12 the
  // connection). A property inserted in the middle would make them return the wrong type.
  AddProperty(TMyTableEngine::ClassRef());
  AddProperty(TMyTableAutoIncrementProperty::ClassRef());
  AddProperty(TMyTableAvgRowLengthProperty::ClassRef());
  AddProperty(TMyTableCheckSumProperty::ClassRef());
  AddProperty(TMyTableRowFormat::ClassRef());
  AddProperty(TMyTableInsertMethod::ClassRef());
  AddProperty(TMyTableMaxRowsProperty::ClassRef());
  AddProperty(TMyTableMinRowsProperty::ClassRef());
  AddProperty(TMyTablePackKeysProperty::ClassRef());
  AddProperty(TMyTableDelayKeyWriteProperty::ClassRef());
  AddProperty(TMyTableUnionTablesProperty::ClassRef());
  AddProperty(TMyTableLoadedNationalOptions::ClassRef());
  AddProperty(TMyTableConnectionProperty::ClassRef());
}

// ---------------------------------------------------------------------------------------------------
// TMyTable

void TMyTable::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaTable::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMyField::ClassRef());
  classes.Add(TMyIndex::ClassRef());
  classes.Add(TMyForeignKey::ClassRef());
  classes.Add(TMetaForeignKeyReference::ClassRef());
  // The version comes in packed as one number because this is asked of the class, with no table or
  // connection at hand.
  if (serverVersion >= PackVersionNumber(5, 0, 0, 0)) classes.Add(TMetaTrigger::ClassRef());
}

TMyTable::TMyTable(TVGObject* parent)
    : TMetaTable(parent), FPartitioningType(MakeOwned<TMyPartitioningType>(this)) {
  // The callback captures the table, which owns the partitioning type and so is there whenever it
  // runs.
  FPartitioningType->OnChange = [this](TSimpleObjectProperty*) {
    // Partitions of another kind cannot stay.
    if (!FPartitions) return;
    const TVGObjectClass partitionClass = FPartitioningType->GetPartitionClass();
    // Methods that share a partition class keep the list as it is when the user switches between
    // them.
    if (FPartitions->GetItemClass() == partitionClass) return;
    // The list is emptied before its item class changes, so it never holds partitions of the old
    // kind under the new class. When the new type has no partition class the list just stays
    // empty, which PartitionsChanged reports for a table loaded as partitioned.
    FPartitions->Clear();
    if (partitionClass) FPartitions->SetItemClass(partitionClass);
  };
}

// Defined here because the header only forward-declares the partition types that the table's
// members own; destroying them needs the full classes from MyPartitions.h.
TMyTable::~TMyTable() = default;

void TMyTable::SetPartitioningExpression(const QString& text) {
  // Setting the same text again must not mark the table as changed.
  if (text == FPartitioningExpression) return;
  Changed();
  FPartitioningExpression = text;
}

bool TMyTable::HasModifiedOptions() {
  // The comment is not counted here, since GetAlterCommentScript writes it in a statement of its
  // own.
  return GetMyProperties()->IsModified() || (SupportsPartitioning() && PartitionsChanged());
}

bool TMyTable::PartitionsChanged() {
  if (FPartitions && FPartitions->IsModified()) return true;
  // FWasPartitioned keeps what the last load found. Without it, a table whose partitions were all
  // taken away would look the same as one that never had any, and no REMOVE PARTITIONING would be
  // written.
  return FWasPartitioned && (!FPartitions || FPartitions->GetCount() == 0);
}

void TMyTable::CreateChildLists() {
  TMetaTable::CreateChildLists();
  if (!SupportsPartitioning()) return;
  // The list needs an item class even while the table is not partitioned, so RANGE partitions
  // stand in until the OnChange handler sets the class of the chosen type.
  TVGObjectClass itemClass = FPartitioningType->GetPartitionClass();
  SetupChildList(true, FPartitions, -1, false, TMyPartitions::ClassRef(),
                 itemClass ? itemClass : TMyRangePartition::ClassRef());
}

bool TMyTable::IsScriptableChildList(TVGObjectList* list) {
  // The test for a null list matters when the table has no partition list either: two nulls would
  // compare equal and override the inherited answer.
  return TMetaTable::IsScriptableChildList(list) && !(list && list == FPartitions.get());
}

bool TMyTable::IsDefinitionComplete() {
  if (!TMetaTable::IsDefinitionComplete()) return false;
  // A type that needs no list is complete without one, because GetPartitionClause then writes a
  // number of partitions.
  if (!SupportsPartitioning() || !FPartitioningType->NeedsPartitionList()) return true;
  return FPartitions && FPartitions->GetCount() > 0;
}

void TMyTable::GetPartitionClause(QString& text) {
  text.clear();
  if (!SupportsPartitioning()) return;
  if (!FPartitioningType->IsPartitioned()) {
    // Only an existing table that was loaded with partitions has something to remove; a new
    // unpartitioned table gets no clause at all.
    if (IsSavingInPlace() && FWasPartitioned) text = QStringLiteral("REMOVE PARTITIONING");
    return;
  }
  text = QStringLiteral("PARTITION BY %1 (%2)").arg(FPartitioningType->GetSQLText(), FPartitioningExpression);
  QStringList definitions;
  bool ownDefinition = false;
  const int count = FPartitions ? FPartitions->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    auto* partition = dynamic_cast<TMyCustomPartition*>(FPartitions->GetMetaItem(i));
    if (!partition) continue;
    // One partition with a definition of its own is enough to have the list written out in full.
    // When none has one, the collected texts are dropped and only a number is written.
    ownDefinition = ownDefinition || partition->HasOwnDefinition();
    if (partition->IsDeleted()) continue;
    QString definition;
    partition->GetDefinition(definition);
    definitions << definition;
  }
  if (ownDefinition) {
    text += QStringLiteral(" (\r\n    ") + definitions.join(QStringLiteral(",\r\n    ")) +
            QStringLiteral("\r\n)");
    return;
  }
  // The list wins over the stored number, and 1 is the floor: four entries give PARTITIONS 4, an
  // empty list with a stored 6 gives PARTITIONS 6, and with neither it is PARTITIONS 1.
  const int partitions = count > 0 ? count : (FPartitionCount > 0 ? FPartitionCount : 1);
  text += QStringLiteral("\r\n  PARTITIONS %1").arg(partitions);
}

TMyCustomTableProperties* TMyTable::GetMyProperties() {
  // The cast rests on TClassMethods::GetPropertiesClass, which names this class; a descendant must
  // name it or one derived from it.
  return static_cast<TMyCustomTableProperties*>(GetProperties());
}

TMetaObject* TMyTable::GetAutoIncrementField() {
  TMetaObjectList* fields = GetFields();
  if (!fields) return nullptr;
  for (int i = 0; i < fields->GetCount(); ++i)
    if (auto* field = dynamic_cast<TMetaField*>(fields->GetMetaItem(i)); field && field->IsAutoIncrement())
      return field;
  return nullptr;
}

QString TMyTable::GetDefaultCharacterSet() {
  return GetMyProperties()->GetNationalOptions()->GetCharacterSet()->GetValue();
}

QString TMyTable::GetDefaultCollation() {
  return GetMyProperties()->GetNationalOptions()->GetCollation()->GetValue();
}

void TMyTable::LoadFromQuery(TEngQuery* query, int flags) {
  // Must come before the inherited load: options read during a load parse this text through
  // DefinitionOf, and a text kept from the last load would give them outdated values.
  FServerDefinition.clear();
  TMetaTable::LoadFromQuery(query, flags);
  // Valid only after the inherited load, which is when the engine has been read from the row.
  const bool innoDB = GetEngine()->IsInnoDB();
  const bool catalog = IsServerVersion(5, 0, 0, 0);
  // From 5.0 the keys only take their actions from the definition text; before that the whole list
  // is rebuilt from it. Both need the text, hence the test for a full load.
  if (innoDB && flags & 1) {
    if (auto* keys = dynamic_cast<TMyForeignKeys*>(GetForeignKeys())) {
      if (catalog)
        keys->ApplyActionsFromDefinition();
      else
        keys->RebuildFromDefinition();
    }
  }
  // For InnoDB the server reports an estimate here, so the number is not an exact row count.
  FRowCount = query->GetString(catalog ? QStringLiteral("TABLE_ROWS") : QStringLiteral("ROWS"))
                  .trimmed()
                  .toLongLong();
  FDataLength = query->GetString(QStringLiteral("DATA_LENGTH")).trimmed().toLongLong();
  if (query->FieldExists(QStringLiteral("CREATE_TIME")))
    FCreationTime = query->GetString(QStringLiteral("CREATE_TIME"));
  if (innoDB) {
    // InnoDB appends its free space to the comment of old servers.
    QString comment;
    GetCommentText(comment);
    // The form with the separator is tried first so that the "; " goes as well: "orders; InnoDB
    // free: 4096 kB" becomes "orders". A comment that is only the server's note becomes empty.
    qsizetype at = comment.indexOf(QLatin1String("; InnoDB free: "));
    if (at < 0) at = comment.indexOf(QLatin1String("InnoDB free: "));
    if (at >= 0) {
      SetComment(comment.left(at));
    }
  }
  if (SupportsChecks() && flags & 1) RefreshChecks(flags);
  if (SupportsPartitioning()) {
    if (TMyDatabase* database = MyDatabaseOf(this)) {
      TMyPartitionManager* manager = database->GetPartitionManager();
      // A table loaded on its own reads its partitioning; a list refresh read all of them.
      if (flags & 1 && !manager->IsListRefresh()) manager->Refresh(GetName());
      FPartitioningType->SetMethod(manager->GetMethod(GetName()));
      FPartitioningType->ClearModified(false);
      // The field is set directly because SetPartitioningExpression would call Changed() and mark
      // a freshly loaded table as edited.
      FPartitioningExpression = manager->GetExpression(GetName());
      // The baseline for later edits: PartitionsChanged and GetPartitionClause compare the current
      // state with it.
      FWasPartitioned = FPartitioningType->IsPartitioned();
    }
  }
}

void TMyTable::ReadNameFromQuery(TEngQuery* query, QString& name) {
  name.clear();
  // Before 5.0 the name is taken by position, since the heading of the first column differs
  // between listings (SHOW TABLES puts the database's name into it). An empty result falls back to
  // the inherited way.
  if (!IsServerVersion(5, 0, 0, 0)) query->GetFieldAsStringByIndex(0, name);
  if (name.isEmpty()) TMetaTable::ReadNameFromQuery(query, name);
}

void TMyTable::GetServerDefinition(QString& text) {
  // An empty cache means "not read yet", so an empty answer from the server is asked for again on
  // the next call.
  if (FServerDefinition.isEmpty()) TMetaTable::GetServerDefinition(FServerDefinition);
  text = FServerDefinition;
}

void TMyTable::GetInfoText(QString& text) {
  TMetaTable::GetInfoText(text);
  QString engine;
  GetEngine()->GetState()->StateMethods()->GetCaption(engine);
  AppendWithSeparator(
      text,
      LocalizeText(QStringLiteral("langEngine"), QStringLiteral("Engine")) + QStringLiteral(": ") + engine,
      QStringLiteral("\r\n"));
  QString national;
  GetMyProperties()->GetNationalOptions()->GetInfoText(national);
  AppendWithSeparator(text, national, QStringLiteral("\r\n"));
}

void TMyTable::GetAlterCommentScript(QString& text) {
  QString comment;
  GetCommentText(comment);
  TMyDatabase* database = MyDatabaseOf(this);
  // An empty comment is written as well, since COMMENT = '' is how an existing one is cleared.
  // Both values go in with one arg call, so a table name such as t%2 is not mistaken for a marker.
  text =
      QStringLiteral("ALTER TABLE %1\r\n  COMMENT = %2")
          .arg(GetDisplayName(1), database ? database->QuoteMySQLString(comment) : MySQLQuoteString(comment));
  if (!text.endsWith(u';')) text += u';';
}

void TMyTable::GetAlterOptionsClause(QString& text) {
  GetMyProperties()->GetSQLClause(text);
  // Unlike in CREATE TABLE, the partition clause appears only when it changed, because PARTITION
  // BY in an ALTER makes the server repartition the table.
  if (SupportsPartitioning() && PartitionsChanged()) {
    QString partitions;
    GetPartitionClause(partitions);
    AppendWithSeparator(text, partitions, QStringLiteral("\r\n  "));
  }
}

void TMyTable::GetAlterScript(QString& text) {
  TMetaTable::GetAlterScript(text);
  if (!HasModifiedOptions()) return;
  QString options;
  GetAlterOptionsClause(options);
  // Modified options can still yield no text, and an ALTER TABLE with nothing after the name must
  // not be sent.
  if (options.isEmpty()) return;
  QString statement = QStringLiteral("ALTER TABLE %1\r\n  %2").arg(GetDisplayName(0), options);
  if (!statement.endsWith(u';')) statement += u';';
  // The options form a statement of their own after the inherited ones.
  AppendWithSeparator(text, statement, QStringLiteral("\r\n\r\n"));
}

void TMyTable::ApplyChanges() {
  // A table being created has no rows that a conversion could cut, so the session's mode is left
  // alone.
  if (IsNew()) {
    TMetaTable::ApplyChanges();
    return;
  }
  RunMyTableChangeStrictly(this, [this] { TMetaTable::ApplyChanges(); });
}

void RunMyTableChangeStrictly(TMetaObject* object, const std::function<void()>& apply) {
  auto* host = dynamic_cast<TMyHost*>(object->GetHost());
  // The strict modes came with 5.0.2.
  if (!host || !object->IsServerVersion(5, 0, 2, 0)) {
    apply();
    return;
  }
  // The session has to be open before its mode can be read; the mode read here is also the one put
  // back at the end.
  host->SetConnected(true);
  TMyConnection* connection = host->GetMyConnection();
  const QString mode = connection ? connection->GetVariable(QStringLiteral("sql_mode")) : QString();
  static const QRegularExpression plainModes(QStringLiteral("^[A-Za-z0-9_,]*$"));
  QStringList modes = mode.split(u',', Qt::SkipEmptyParts);
  // STRICT_TRANS_TABLES alone is not enough, because it does not fully cover engines without
  // transactions such as MyISAM. A session that already has STRICT_ALL_TABLES runs the change with
  // no switching.
  if (!connection || modes.contains(QStringLiteral("STRICT_ALL_TABLES"), Qt::CaseInsensitive)) {
    apply();
    return;
  }
  // The old mode is later put between quotes without escaping, so only letters, digits,
  // underscores and commas are let through. The check comes before the first change of the mode,
  // so a refusal leaves session and table untouched. An empty mode passes.
  if (!plainModes.match(mode).hasMatch())
    throw Exception(
        QStringLiteral("The session's SQL mode \"%1\" cannot be set back after the table change").arg(mode));
  modes << QStringLiteral("STRICT_ALL_TABLES");
  const auto setMode = [connection](const QString& value) {
    connection->SetVariable(QStringLiteral("sql_mode"), u'\'' + value + u'\'');
  };
  // "NO_ZERO_DATE" becomes "NO_ZERO_DATE,STRICT_ALL_TABLES"; an empty mode becomes just
  // "STRICT_ALL_TABLES".
  setMode(modes.join(u','));
  try {
    apply();
  } catch (...) {
    // The change's own error is the one to report.
    try {
      // An error while restoring is swallowed, so that the throw below passes on the error of the
      // change itself.
      setMode(mode);
    } catch (...) {
    }
    throw;
  }
  // After a successful change an error in restoring does reach the caller, although the table has
  // already been altered.
  setMode(mode);
}

void TMyTable::GetRenameScript(QString& text) {
  TMetaDatabase* database = GetDatabase();
  // Each name is one identifier: a dot in a table's name must not make it a table of another
  // database (renaming that one, or moving this one there). The display name keeps the loaded
  // name while the rename is pending.
  text = QStringLiteral("RENAME TABLE %1 TO %2").arg(GetDisplayName(1), database->QuoteIdentifier(GetName()));
  if (!text.endsWith(u';')) text += u';';
}

void TMyTable::GetDropIfExistsScript(QString& text, bool) {
  text = GetDropIfExistsStatement(this);
}

void TMyTable::GetTypeKeyword(int purpose, QString& text) {
  TMyDatabase* database = MyDatabaseOf(this);
  // Purpose 1 asks for the word used in GRANT statements, which the database decides; other
  // purposes, or a table without a database, take the inherited keyword.
  if (purpose == 1 && database)
    database->GetGrantTableKeyword(text);
  else
    TMetaTable::GetTypeKeyword(purpose, text);
}

void TMyTable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Cleared first, so a table without a database reports no privileges.
  privileges = 0;
  if (TMyDatabase* database = MyDatabaseOf(this)) database->GetTablePrivileges(privileges);
}

bool TMyTable::SupportsTriggers() {
  TMyDatabase* database = MyDatabaseOf(this);
  return database && database->HasFeature(TSupportedFeatures::Triggers);
}

bool TMyTable::SupportsChecks() {
  TMyDatabase* database = MyDatabaseOf(this);
  return database && database->SupportsCheckConstraints();
}

void TMyTable::GetTableOptionsClause(QString& text) {
  GetMyProperties()->GetSQLClause(text);
  QString comment;
  GetCommentText(comment);
  // A comment made up of a single zero character counts as no comment.
  if (!comment.isEmpty() && comment != QString(QChar(0))) {
    TMyDatabase* database = MyDatabaseOf(this);
    AppendWithSeparator(text,
                        QStringLiteral("COMMENT = ") +
                            (database ? database->QuoteMySQLString(comment) : MySQLQuoteString(comment)),
                        QStringLiteral("\r\n  "));
  }
  // Kept last because MySQL's grammar wants the partition clause after the table options.
  QString partitions;
  GetPartitionClause(partitions);
  AppendWithSeparator(text, partitions, QStringLiteral("\r\n  "));
}

// ---------------------------------------------------------------------------------------------------
// TMyTables

void TMyTables::ExecuteRefresh(TQueryInfoList* list, int flags) {
  // The partitioning of every table in one statement before the rows load.
  TMyDatabase* database = MyDatabaseOf(GetOwnerObject());
  // Without partition support or an open connection there is nothing to read ahead, and the
  // inherited refresh runs alone.
  if (!database || !database->IsServerVersion(5, 1, 0, 0) || !database->GetConnected()) {
    TMetaTables::ExecuteRefresh(list, flags);
    return;
  }
  TMyPartitionManager* manager = database->GetPartitionManager();
  manager->Refresh(QString());
  // While this is set, TMyTable::LoadFromQuery uses what the manager already holds, so a full load
  // of 500 tables asks for partitioning once instead of 500 more times.
  manager->SetListRefresh(true);
  try {
    TMetaTables::ExecuteRefresh(list, flags);
  } catch (...) {
    // The mark has to go on failure too; left set, a table later loaded on its own would be given
    // the partitioning of this old refresh.
    manager->SetListRefresh(false);
    throw;
  }
  manager->SetListRefresh(false);
}

TVGObject* TMyTables::FindByName(const QString& name) {
  TVGObject* found = TMetaTables::FindByName(name);
  TMetaDatabase* database = GetDatabase();
  // The index answers how many tables have the name: no scan of the list for every row a load
  // matches.
  if (!found || !database || database->IsCaseSensitive() || CountByName(name) < 2) return found;
  // Reached only for a name that at least two tables share when case is ignored, such as Orders
  // and orders. The scan looks for the second one so the error can name both.
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* other = GetItem(i);
    if (other && other != found && CompareNames(other->GetName(), name) == 0)
      throw EDatabaseError(
          QStringLiteral("The table name %1 is ambiguous: the database holds both %2 and %3, and the server "
                         "compares table names without case (lower_case_table_names)")
              .arg(name, found->GetName(), other->GetName()));
  }
  return found;
}

bool TMyTables::AcceptQueryRow(TEngQuery* query) {
  // In a listing with Table_type, a row marked "BASE TABLE" passes and one marked "VIEW" is
  // dropped.
  if (!TMetaTables::AcceptQueryRow(query)) return false;
  // A listing of tables and views together tells them apart by its Table_type column; the
  // catalog's table listing holds tables only.
  if (query->FieldExists(QStringLiteral("Table_type")))
    return query->GetString(QStringLiteral("Table_type")) != u"VIEW";
  return true;
}
