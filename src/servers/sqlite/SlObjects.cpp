#include "SlObjects.h"

#include "SlDDLParsers.h"
#include "SlDatabase.h"
#include "StringProcs.h"
#include "uFieldTypes.h"

namespace {

bool NameIn(const QString& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A strict integer of a declared type's size or precision.
qint32 TypeNumber(const QString& text, const QString& typeText) {
  bool ok = false;
  const qint32 value = text.trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(
        QStringLiteral("'%1' is not a valid integer value in the type '%2'").arg(text.trimmed(), typeText));
  return value;
}

TSlDatabase* SlDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TSlDatabase*>(object->GetDatabase()) : nullptr;
}

}  // namespace

QString SlDefaultFromCatalog(const QString& text) {
  const qsizetype paren = text.indexOf(QLatin1Char('('));
  const qsizetype quote = text.indexOf(QLatin1Char('\''));
  if (paren >= 0 && (quote < 0 || paren < quote)) return QLatin1Char('(') + text + QLatin1Char(')');
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TSlDataType

void TSlDataType::SetTypeText(const QString& text) {
  const qsizetype open = text.indexOf(QLatin1Char('('));
  if (open < 0) {
    SetObjectName(text.trimmed());
    SetSize(0);
    return;
  }
  SetObjectName(text.left(open).trimmed());
  // Everything up to the last character, which closes the parentheses.
  const QString inner = text.mid(open + 1, text.size() - open - 2);
  const qsizetype comma = inner.indexOf(QLatin1Char(','));
  if (comma >= 0) {
    SetPrecision(TypeNumber(inner.mid(comma + 1), text));
    SetSize(TypeNumber(inner.left(comma), text));
  } else {
    SetSize(TypeNumber(inner, text));
  }
}

bool TSlDataType::IsIntegerAutoIncrementType() {
  TSlDatabase* database = dynamic_cast<TSlDatabase*>(GetDatabase());
  return NameIn(GetName(), {"INTEGER"}) && database && database->SupportsAutoIncrement();
}

void TSlDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDataType::LoadFromQuery(query, flags);
  SetTypeText(query->GetString(QStringLiteral("type")));
}

bool TSlDataType::HasSize() {
  return NameIn(GetName(), {"CHAR", "VARCHAR", "FLOAT", "NUMERIC", "NVARCHAR"});
}

bool TSlDataType::HasPrecision() {
  return NameIn(GetName(), {"FLOAT", "NUMERIC"});
}

bool TSlDataType::IsCharacterType() {
  return NameIn(GetName(), {"CHAR", "VARCHAR", "NVARCHAR", "TEXT"});
}

bool TSlDataType::IsIntegerType() {
  return NameIn(GetName(), {"INT", "INTEGER", "BIGINT", "SMALLINT"});
}

bool TSlDataType::IsFloatType() {
  return NameIn(GetName(), {"NUMERIC", "FLOAT", "REAL"});
}

bool TSlDataType::IsBooleanType() {
  return NameIn(GetName(), {"BOOLEAN", "BIT"});
}

bool TSlDataType::IsDateType() {
  return NameIn(GetName(), {"DATE"});
}

bool TSlDataType::IsTimeType() {
  return NameIn(GetName(), {"TIME"});
}

bool TSlDataType::IsDateTimeType() {
  return NameIn(GetName(), {"TIMESTAMP", "DATETIME"});
}

bool TSlDataType::IsLargeObjectType() {
  if (NameIn(GetName(), {"CLOB", "BLOB", "TEXT"})) return true;
  TSlDatabase* database = dynamic_cast<TSlDatabase*>(GetDatabase());
  return database && database->IsBlobTypeName(GetName());
}

qint32 TSlDataType::GetMaxSize() {
  return IsCharacterType() || IsLargeObjectType() ? 8000 : 4000;
}

void TSlDataType::GetDefaultValueChoices(QStringList& choices) {
  TMetaDataType::GetDefaultValueChoices(choices);
  if (!IsServerVersion(3, 1, 0, 0)) return;
  if (IsDateType())
    choices << QStringLiteral("CURRENT_DATE");
  else if (IsTimeType())
    choices << QStringLiteral("CURRENT_TIME");
  else if (IsDateTimeType())
    choices << QStringLiteral("CURRENT_TIMESTAMP") << QStringLiteral("CURRENT_DATE")
            << QStringLiteral("CURRENT_TIME");
}

quint8 TSlDataType::GetTransferKind() {
  static const QList<QPair<const char*, quint8>> kinds = {
      {"SMALLINT", 2}, {"INT", 4},      {"INTEGER", 4},   {"BIGINT", 5},    {"CHAR", 6},
      {"VARCHAR", 8},  {"NVARCHAR", 9}, {"TEXT", 10},     {"CLOB", 10},     {"BLOB", 11},
      {"FLOAT", 20},   {"REAL", 20},    {"NUMERIC", 17},  {"BOOLEAN", 12},  {"BIT", 0},
      {"DATE", 13},    {"TIME", 14},    {"DATETIME", 15}, {"TIMESTAMP", 16}};
  for (const auto& [name, kind] : kinds)
    if (GetName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return kind;
  return 11;
}

void TSlDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  const bool isUnsigned = info.Unsigned != 0;
  QString name;
  // Character types beyond 255 (or without a length) are TEXT.
  const auto sized = [&](const char* type) {
    if (info.Size >= 256 || info.Size <= 0) {
      SetSize(0);
      return QStringLiteral("TEXT");
    }
    return QString::fromLatin1(type);
  };
  switch (info.Kind) {
    case 0:
      name = QStringLiteral("BIT");
      break;
    case 1:
    case 2:
      name = isUnsigned ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
      break;
    case 3:
    case 4:
      name = isUnsigned ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
      break;
    case 5:
      name = QStringLiteral("BIGINT");
      break;
    case 6:
      name = sized("CHAR");
      break;
    case 7:
    case 9:
      name = sized("NVARCHAR");
      break;
    case 8:
      name = sized("VARCHAR");
      break;
    case 10:
      name = QStringLiteral("TEXT");
      break;
    case 11:
      name = QStringLiteral("BLOB");
      break;
    case 12:
      name = QStringLiteral("BOOLEAN");
      break;
    case 13:
      name = QStringLiteral("DATE");
      break;
    case 14:
      name = QStringLiteral("TIME");
      break;
    case 15:
      name = QStringLiteral("DATETIME");
      break;
    case 16:
      name = QStringLiteral("TIMESTAMP");
      break;
    case 17:
      name = QStringLiteral("NUMERIC");
      break;
    case 18:
      name = QStringLiteral("NUMERIC");
      SetSize(10);
      SetPrecision(4);
      break;
    case 19:
    case 20:
      name = QStringLiteral("FLOAT");
      if (info.Precision <= 0) {
        SetSize(12);
        SetPrecision(2);
      }
      break;
    case 21:
    case 22:
      name = QStringLiteral("VARCHAR");
      break;
    case 23:
      name = QStringLiteral("CHAR");
      SetSize(38);
      break;
    default:
      name = QStringLiteral("BLOB");
      break;
  }
  // An SQLite database always asks for lower-case type names.
  if (UsesLowerCaseNames() || SlDatabaseOf(GetOwnerObject())) name = name.toLower();
  SetObjectName(name);
}

// ---------------------------------------------------------------------------------------------------
// TSlField

void TSlField::TClassMethods::GetTypeNameForFieldType(int fieldType, int size, QString& text,
                                                      int secondSize) const {
  if (fieldType == ftBoolean)
    text = QStringLiteral("BOOLEAN");
  else
    TMetaField::TClassMethods::GetTypeNameForFieldType(fieldType, size, text, secondSize);
}

void TSlField::ResetConstraints() {
  FPrimaryKeyConflict = 0;
  FNotNullConflict = 0;
  FIsUnique = false;
  FUniqueConflict = 0;
  FCollation.clear();
  TMetaField::SetAutoIncrement(false);
}

void TSlField::SetIsUnique(bool value) {
  if (value == FIsUnique) return;
  PropertyChanged(mdFieldFlags);
  FIsUnique = value;
}

void TSlField::SetPrimaryKeyConflict(int value) {
  if (value == FPrimaryKeyConflict) return;
  Changed();
  FPrimaryKeyConflict = value;
}

void TSlField::SetNotNullConflict(int value) {
  if (value == FNotNullConflict) return;
  Changed();
  FNotNullConflict = value;
}

void TSlField::SetUniqueConflict(int value) {
  if (value == FUniqueConflict) return;
  Changed();
  FUniqueConflict = value;
}

void TSlField::SetCheckConflict(int value) {
  if (value == FCheckConflict) return;
  Changed();
  FCheckConflict = value;
}

void TSlField::SetCheckExpression(const QString& value) {
  if (value == FCheckExpression) return;
  Changed();
  FCheckExpression = value;
}

void TSlField::SetCollation(const QString& value) {
  if (value == FCollation) return;
  Changed();
  FCollation = value;
}

void TSlField::GetConflictClause(int algorithm, QString& text) {
  const QStringList& keywords = SQLiteConflictAlgorithms();
  text = algorithm > 0 && algorithm < keywords.size()
             ? QStringLiteral("ON CONFLICT %1").arg(keywords.at(algorithm))
             : QString();
}

void TSlField::GetCheckClause(QString& text) {
  text.clear();
  if (FCheckExpression.isEmpty()) return;
  text = QStringLiteral("CHECK(%1)").arg(FCheckExpression);
  QString conflict;
  GetConflictClause(FCheckConflict, conflict);
  AppendWithSeparator(text, conflict, QStringLiteral(" "));
}

void TSlField::GetCollateClause(QString& text) {
  text = FCollation.isEmpty() ? QString() : QStringLiteral("COLLATE ") + FCollation;
}

void TSlField::GetAutoIncrementClause(QString& text) {
  TSlDataType* type = GetSlDataType();
  text = IsPrimaryKey() && IsAutoIncrement() && type && type->IsIntegerAutoIncrementType()
             ? QStringLiteral("AUTOINCREMENT")
             : QString();
}

void TSlField::GetConstraintSummary(QString& text) {
  const QStringList& keywords = SQLiteConflictAlgorithms();
  const auto name = [&](int algorithm) {
    return algorithm > 0 && algorithm < keywords.size() ? keywords.at(algorithm) : QString();
  };
  QStringList parts;
  if (FNotNullConflict != 0) parts << QStringLiteral("NOT NULL: ") + name(FNotNullConflict);
  if (FUniqueConflict != 0) parts << QStringLiteral("UNIQUE: ") + name(FUniqueConflict);
  if (FPrimaryKeyConflict != 0) parts << QStringLiteral("PRIMARY KEY ") + name(FPrimaryKeyConflict);
  if (FCheckConflict != 0) parts << QStringLiteral("CHECK: ") + name(FCheckConflict);
  text = parts.join(QStringLiteral(" <br> "));
}

void TSlField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  const auto integer = [query](const char* column) {
    return query->GetString(QLatin1String(column)).trimmed().toInt();
  };
  SetNotNull(integer("notnull") != 0);
  SetDefaultValue(SlDefaultFromCatalog(query->GetString(QStringLiteral("dflt_value"))));
  SetPrimaryKey(integer("pk") != 0);
}

void TSlField::GetDefinition(QString& text) {
  text.clear();
  auto* table = dynamic_cast<TSlTable*>(GetOwnerTable());
  if (!table) return;
  TSlDatabase* database = SlDatabaseOf(this);
  if (!database || !database->SupportsAddColumn()) {
    table->BuildRecreateScript(text);
    return;
  }
  QString definition;
  GetColumnDefinition(definition);
  text = QStringLiteral("ALTER TABLE %1\r\n  ADD COLUMN %2 %3;")
             .arg(table->GetDisplayName(1), GetDisplayName(0), definition);
}

void TSlField::GetAlterScript(QString& text) {
  text.clear();
  if (auto* table = dynamic_cast<TSlTable*>(GetOwnerTable())) table->BuildRecreateScript(text);
}

void TSlField::GetRenameScript(QString& text) {
  GetAlterScript(text);
}

void TSlField::GetDropScript(QString& text, bool) {
  text.clear();
  if (auto* table = dynamic_cast<TSlTable*>(GetOwnerTable())) table->BuildRecreateScriptWithout(this, text);
}

void TSlField::ApplyChanges() {
  TMetaField::ApplyChanges();
  if (TMetaObject* owner = GetParentObject()) owner->RefreshFully();
}

void TSlField::GetColumnDefinition(QString& text) {
  TMetaField::GetColumnDefinition(text);
  QString part;
  GetCheckClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetCollateClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
}

void TSlField::GetNullClause(QString& text) {
  TMetaField::GetNullClause(text);
  if (text.isEmpty()) return;
  QString conflict;
  GetConflictClause(FNotNullConflict, conflict);
  AppendWithSeparator(text, conflict, QStringLiteral(" "));
}

void TSlField::GetPrimaryKeyClause(QString& text) {
  TMetaField::GetPrimaryKeyClause(text);
  if (text.isEmpty()) return;
  QString part;
  GetConflictClause(FPrimaryKeyConflict, part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetAutoIncrementClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
}

void TSlField::GetColumnConstraintClause(QString& text) {
  TMetaField::GetColumnConstraintClause(text);
  // An existing unique column keeps its uniqueness in the index SQLite made for it, which the table
  // writes as a table constraint.
  if (IsPrimaryKey() || !FIsUnique || !IsNew()) return;
  AppendWithSeparator(text, QStringLiteral("UNIQUE"), QStringLiteral(" "));
  QString conflict;
  GetConflictClause(FUniqueConflict, conflict);
  AppendWithSeparator(text, conflict, QStringLiteral(" "));
}

void TSlField::SetAutoIncrement(bool value) {
  TMetaField::SetAutoIncrement(value);
  if (value) SetPrimaryKey(true);
}

void TSlField::SetPrimaryKey(bool value) {
  TMetaField::SetPrimaryKey(value);
  if (!value) SetAutoIncrement(false);
}

void TSlField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TSlFieldKeeper*>(keeper);
  if (!kept) return;
  kept->IsUnique = FIsUnique;
  kept->PrimaryKeyConflict = FPrimaryKeyConflict;
  kept->NotNullConflict = FNotNullConflict;
  kept->UniqueConflict = FUniqueConflict;
  kept->CheckConflict = FCheckConflict;
  kept->CheckExpression = FCheckExpression;
  kept->Collation = FCollation;
}

void TSlField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaField::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TSlFieldKeeper*>(keeper);
  if (!kept) return;
  SetIsUnique(kept->IsUnique);
  SetPrimaryKeyConflict(kept->PrimaryKeyConflict);
  SetNotNullConflict(kept->NotNullConflict);
  SetUniqueConflict(kept->UniqueConflict);
  SetCheckConflict(kept->CheckConflict);
  SetCheckExpression(kept->CheckExpression);
  SetCollation(kept->Collation);
}

void TSlField::Assign(TObject* source) {
  TMetaField::Assign(source);
  auto* other = dynamic_cast<TSlField*>(source);
  if (!other || other == this) return;
  SetIsUnique(other->FIsUnique);
  SetPrimaryKeyConflict(other->FPrimaryKeyConflict);
  SetNotNullConflict(other->FNotNullConflict);
  SetUniqueConflict(other->FUniqueConflict);
  SetCheckConflict(other->FCheckConflict);
  SetCheckExpression(other->FCheckExpression);
  SetCollation(other->FCollation);
}

// ---------------------------------------------------------------------------------------------------
// TSlTable

TSlField* TSlTable::FindSlField(const QString& name) {
  return dynamic_cast<TSlField*>(FindField(name));
}

void TSlTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  // The lists are otherwise made after the load; the columns are needed now.
  CreateChildLists();
  RefreshFields(flags);
  Definition = query->GetString(QStringLiteral("definition"));
  WithoutRowid = IsWithoutRowid(Definition);
  ForeignKeyInfos = GetForeignKeyInfos(Definition);
  IsFullTextAuxiliary = query->GetString(QStringLiteral("is_fts_aux")).trimmed() == QLatin1String("1");
  if (IsFullTextAuxiliary) return;
  TSlTableParser& parser = SharedSlParsers().Table;
  parser.SetTarget(this);
  parser.Analyse(Definition);
  // What the reader sets is the loaded state of the columns, not a change of them.
  for (int i = 0; GetFields() && i < GetFields()->GetCount(); ++i)
    if (auto* field = dynamic_cast<TMetaObject*>(GetFields()->GetItem(i))) field->ClearModifications(false);
}

void TSlTable::BuildRecreateScriptWithout(TMetaObject* excluded, QString& script) {
  script.clear();
  TMetaDatabase* database = GetDatabase();
  TMetaObjectList* fields = GetFields();
  if (!database || !fields) return;
  const QString separator = QStringLiteral(",\r\n  ");
  QStringList oldColumns;
  QStringList newColumns;
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaObject*>(fields->GetItem(i));
    if (!field || field == excluded || field->IsNew()) continue;
    const QString loaded = field->GetLoadedName().isEmpty() ? field->GetName() : field->GetLoadedName();
    oldColumns << database->QuoteIdentifier(loaded);
    newColumns << database->QuoteIdentifier(field->GetName());
  }
  const QString loadedName = GetLoadedName().isEmpty() ? GetName() : GetLoadedName();
  const QString tableName = database->QuoteIdentifier(loadedName);
  TVGObjectList* owner = GetOwnerList();
  const QString tempName =
      database->QuoteIdentifier(owner ? owner->GenerateUniqueName(loadedName, 1, false) : loadedName + "01");

  // The new definition comes from a clone without pending changes, so that it is a plain CREATE.
  QString newTable;
  QString indexScript;
  {
    TOwned<TVGObject> owned(Clone(GetParent()));
    auto* clone = dynamic_cast<TSlTable*>(owned.get());
    VG_ASSERT(clone != nullptr, "SlObjects: the table clone is no SQLite table");
    if (excluded)
      for (int i = 0; i < clone->GetChildListCount(); ++i)
        if (TMetaObjectList* list = clone->GetChildMetaList(i))
          if (TVGObject* twin = list->FindObject(excluded->GetName());
              twin && twin->ClassType() == excluded->ClassType())
            list->Delete(list->IndexOf(twin));
    clone->ScriptingClone = true;
    try {
      clone->ResetChangeState();
      clone->GetCreateScript(newTable);
    } catch (...) {
      clone->ScriptingClone = false;
      throw;
    }
    clone->ScriptingClone = false;
    TMetaObjectList* indexes = clone->GetIndexes();
    for (int i = 0; indexes && i < indexes->GetCount(); ++i) {
      auto* index = dynamic_cast<TMetaIndex*>(indexes->GetItem(i));
      if (!index || index->IsConstraint()) continue;
      QString definition;
      index->GetDefinition(definition);
      AppendWithSeparator(indexScript, definition.trimmed(), QStringLiteral("\r\n\r\n"));
    }
  }
  QString dropStatement;
  GetDropStatement(false, false, dropStatement, false);
  const QString oldList = oldColumns.join(separator);
  QStringList parts;
  parts << QStringLiteral("CREATE TABLE %1 (\r\n  %2\r\n);").arg(tempName, oldList)
        << QStringLiteral("INSERT INTO %1\r\nSELECT\r\n  %2\r\nFROM %3;").arg(tempName, oldList, tableName)
        << dropStatement.trimmed() << newTable.trimmed()
        << QStringLiteral("INSERT INTO %1\r\n  (%2)\r\nSELECT\r\n  %3\r\nFROM %4;")
               .arg(tableName, newColumns.join(separator), oldList, tempName)
        << QStringLiteral("DROP TABLE %1;").arg(tempName) << indexScript;
  TMetaObjectList* triggers = GetTriggers();
  for (int i = 0; triggers && i < triggers->GetCount(); ++i)
    if (auto* trigger = dynamic_cast<TMetaObject*>(triggers->GetItem(i))) {
      QString definition;
      trigger->GetDefinition(definition);
      parts << definition.trimmed();
    }
  parts.removeAll(QString());
  script = parts.join(QStringLiteral("\r\n\r\n"));
}

void TSlTable::CreatePrimaryKey(const QStringList& fieldNames) {
  QList<TSlField*> marked;
  for (const QString& name : fieldNames) {
    TSlField* field = FindSlField(name);
    if (!field) break;
    field->SetPrimaryKey(true);
    marked << field;
  }
  for (int i = 1; i < marked.size(); ++i) marked[i]->ClearModifications(false);
}

void TSlTable::DropPrimaryKey() {
  TMetaTable::DropPrimaryKey();
  // A key index marked deleted carries the key no more.
  for (int i = 0; GetIndexes() && i < GetIndexes()->GetCount(); ++i)
    if (auto* index = dynamic_cast<TMetaIndex*>(GetIndexes()->GetItem(i));
        index && index->IsPrimary() && !index->IsDeleted())
      return;
  for (int i = 0; GetFields() && i < GetFields()->GetCount(); ++i)
    if (auto* field = dynamic_cast<TSlField*>(GetFields()->GetItem(i)); field && field->IsPrimaryKey())
      field->SetPrimaryKey(false);
}

void TSlTable::GetRenameScript(QString& text) {
  text.clear();
  TMetaDatabase* database = GetDatabase();
  if (!database) return;
  const QString loaded = GetLoadedName().isEmpty() ? GetName() : GetLoadedName();
  text = QStringLiteral("ALTER TABLE %1\r\n  RENAME TO %2;")
             .arg(database->QuoteIdentifier(loaded), database->QuoteIdentifier(GetName()));
}

void TSlTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  auto* other = dynamic_cast<TSlTable*>(source);
  if (!other || other == this) return;
  Definition = other->Definition;
  WithoutRowid = other->WithoutRowid;
  IsFullTextAuxiliary = other->IsFullTextAuxiliary;
  ForeignKeyInfos = other->ForeignKeyInfos;
}

bool TSlTable::IsScriptableChildList(TVGObjectList* list) {
  if (ScriptingClone && list && (list == GetIndexes() || list == GetTriggers())) return false;
  return TMetaTable::IsScriptableChildList(list);
}

void TSlTable::ExecuteRecreateScript(TEngConnection* connection, const QString& script) {
  VG_ASSERT(connection != nullptr, "SlObjects: no connection for the table change");
  if (connection->InTransaction())
    throw ESlRecreateError(
        QStringLiteral("The table cannot be recreated inside an open transaction: foreign keys cannot be "
                       "switched off there"));
  const bool enforced = connection->GetSingleInt64(QStringLiteral("PRAGMA foreign_keys")) == 1;
  if (enforced) connection->ExecSQL(QStringLiteral("PRAGMA foreign_keys = OFF"));
  const auto restore = [&] {
    if (enforced) connection->ExecSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
  };
  try {
    connection->StartTransaction();
    try {
      connection->RunScriptText(script);
      if (enforced) {
        QStringList row;
        std::vector<bool> nulls;
        if (connection->GetFirstRowValues(QStringLiteral("PRAGMA foreign_key_check"), row, nulls) > 0)
          throw ESlRecreateError(
              QStringLiteral("The table change would leave rows of table %1 without their row in table %2")
                  .arg(row.value(0), row.value(2)));
      }
      connection->Commit();
    } catch (...) {
      if (connection->InTransaction()) connection->Rollback();
      throw;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

bool TSlTable::IsSystem() {
  return GetName().contains(QLatin1String("sqlite_"), Qt::CaseInsensitive) || IsFullTextAuxiliary;
}

void TSlTable::GetTableOptionsClause(QString& text) {
  if (WithoutRowid)
    text = QStringLiteral("WITHOUT ROWID");
  else
    TMetaTable::GetTableOptionsClause(text);
}

void TSlTable::GetPrimaryKeyClause(QString& text) {
  text.clear();
  if (CountPrimaryKeyFields(this) > 1) TMetaTable::GetPrimaryKeyClause(text);
}

TSlIndex::TSlIndex(TVGObject* parent) : TMetaIndex(parent) {
  SetupChildList(true, FParts, -1, false, TSlIndexParts::ClassRef(), TSlIndexPart::ClassRef());
}

TSlIndex::~TSlIndex() {
  SetupChildList(false, FParts, -1, false, {}, {});
}

TSlIndexPart* TSlIndex::FindPart(const QString& name) {
  return dynamic_cast<TSlIndexPart*>(FParts->FindByName(name));
}

TSlIndexPart* TSlIndex::AddPart(const QString& name) {
  auto* part = dynamic_cast<TSlIndexPart*>(FParts->AddNew());
  if (part) part->SetObjectName(name);
  return part;
}
