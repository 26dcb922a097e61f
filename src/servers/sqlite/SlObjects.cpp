#include "SlObjects.h"

#include "MetaSQLText.h"
#include "SlConnectionOptions.h"
#include "SlDDLParsers.h"
#include "SlDatabase.h"
#include "SlDisplayProperties.h"
#include "SlFKTriggerGenerator.h"
#include "StringProcs.h"
#include "uFieldTypes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

bool NameIn(const QString& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A declared type's size or precision when it is a plain integer.
bool TypeNumber(const QString& text, qint32& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

TSlDatabase* SlDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TSlDatabase*>(object->GetDatabase()) : nullptr;
}

// The SQLite table two levels up (object, its list, the table); null otherwise.
TSlTable* SlTableOf(TMetaObject* object) {
  return object ? dynamic_cast<TSlTable*>(object->GetParentObject()) : nullptr;
}

// The apply of a table's child object: its script runs as a table change (foreign keys off, one
// transaction, checked before the commit), then the table reloads fully, since a recreate may
// change every child object. Answers false, doing nothing, for a child of anything but a table.
bool ApplyAsTableChange(TMetaObject* object) {
  TSlTable* table = SlTableOf(object);
  if (!table) return false;
  QString script;
  object->GetApplyScript(script);
  table->ExecuteChangeScript(script);
  // A dropped object would be freed by the reload while its save still runs: its save reloads the
  // table when it is done (SaveAsTableChild).
  if (!object->IsDeleted()) table->RefreshFully();
  return true;
}

bool SaveAsTableChild(TMetaObject* object, bool refreshAfter, const std::function<bool(bool)>& inherited) {
  TSlTable* table = SlTableOf(object);
  if (!table || !object->IsDeleted()) return inherited(refreshAfter);
  const bool saved = inherited(false);
  // The object is gone from the server: the reload frees it, so nothing of it is touched after.
  if (saved) table->RefreshFully();
  return saved;
}

// The drop of a table's child object: its script runs as a table change.
bool DropAsTableChild(TMetaObject* object, bool cascade, bool& done) {
  TSlTable* table = SlTableOf(object);
  if (!table) return false;
  QString script;
  object->GetDropScript(script, cascade);
  done = !script.trimmed().isEmpty();
  if (done) table->ExecuteChangeScript(script);
  return true;
}

}  // namespace

QString SlDefaultFromCatalog(const QString& text) {
  static const QRegularExpression literal(QStringLiteral(
      R"(^\s*(?:[+-]?\s*(?:(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?|0[xX][0-9a-fA-F]+)|'(?:[^']|'')*'|)"
      R"([xX]'[0-9a-fA-F]*'|"(?:[^"]|"")*"|`(?:[^`]|``)*`|\[[^\]]*\]|[A-Za-z_][A-Za-z0-9_$]*)\s*$)"));
  if (text.trimmed().isEmpty() || literal.match(text).hasMatch()) return text;
  return QLatin1Char('(') + text + QLatin1Char(')');
}

// ---------------------------------------------------------------------------------------------------
// TSlDataType

void TSlDataType::SetTypeText(const QString& text) {
  FDeclaredText = text.trimmed();
  FSizeProblem.clear();
  const qsizetype open = text.indexOf(QLatin1Char('('));
  if (open < 0) {
    SetObjectName(text.trimmed());
    SetSize(0);
  } else {
    SetObjectName(text.left(open).trimmed());
    // Everything up to the last character, which closes the parentheses.
    const QString inner = text.mid(open + 1, text.size() - open - 2);
    const qsizetype comma = inner.indexOf(QLatin1Char(','));
    qint32 size = 0;
    qint32 precision = 0;
    const bool plain =
        comma >= 0 ? TypeNumber(inner.left(comma), size) && TypeNumber(inner.mid(comma + 1), precision)
                   : TypeNumber(inner, size);
    if (!plain) {
      // SQLite takes any number there (0x20, 10.5) and gives it no meaning: the column keeps the
      // declared text for its scripts and tells why it has no size.
      size = precision = 0;
      FSizeProblem = QStringLiteral(
                         "The size in the declared type '%1' is no plain integer; the type is kept as "
                         "declared and read without a size")
                         .arg(FDeclaredText);
    }
    SetPrecision(precision);
    SetSize(size);
  }
  FDeclaredName = GetName();
  FDeclaredSize = GetSize();
  FDeclaredPrecision = GetPrecision();
}

void TSlDataType::GetSQLClause(QString& text) {
  TMetaDataType::GetSQLClause(text);
  // A type changed since it was declared is written from its parts.
  if (FDeclaredText.isEmpty() || GetName() != FDeclaredName || GetSize() != FDeclaredSize ||
      GetPrecision() != FDeclaredPrecision)
    return;
  // The recreated table declares the type as the old one did: PRAGMA table_info and every reader
  // of the schema see the declared text, which the script style would lower.
  auto* field = dynamic_cast<TMetaField*>(GetParent());
  if (auto* table = field ? dynamic_cast<TSlTable*>(field->GetOwnerTable()) : nullptr;
      table && table->ScriptingClone) {
    text = FDeclaredText;
    return;
  }
  const auto squeezed = [](QString value) { return value.remove(QLatin1Char(' ')).toLower(); };
  // The parts lose what only the declared text has: a size the type name has no size for
  // (DECIMAL(31,8)), a size that is no plain integer, a type of several words.
  if (squeezed(text) != squeezed(FDeclaredText))
    text = UsesLowerCaseNames() ? FDeclaredText.toLower() : FDeclaredText;
}

void TSlDataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  auto* other = dynamic_cast<TSlDataType*>(source);
  if (!other || other == this) return;
  FDeclaredText = other->FDeclaredText;
  FDeclaredName = other->FDeclaredName;
  FDeclaredSize = other->FDeclaredSize;
  FDeclaredPrecision = other->FDeclaredPrecision;
  FSizeProblem = other->FSizeProblem;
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

QStringList TSlField::GetConflictSummary() const {
  const QStringList& keywords = SQLiteConflictAlgorithms();
  QStringList entries;
  const struct {
    const char* prefix;
    int algorithm;
  } clauses[] = {{"NOT NULL: ", FNotNullConflict},
                 {"UNIQUE: ", FUniqueConflict},
                 {"PRIMARY KEY ", FPrimaryKeyConflict},
                 {"CHECK: ", FCheckConflict}};
  for (const auto& clause : clauses)
    if (clause.algorithm > 0 && clause.algorithm < keywords.size())
      entries << QLatin1String(clause.prefix) + keywords.at(clause.algorithm);
  return entries;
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
  SetPrimaryKey(integer("pk") != 0);
  // After the key flag, which takes NOT NULL with it: SQLite lets a key column of a rowid table hold
  // NULL unless it says NOT NULL, and a recreate must not add what was not declared.
  SetNotNull(integer("notnull") != 0);
  SetDefaultValue(SlDefaultFromCatalog(query->GetString(QStringLiteral("dflt_value"))));
  const int hidden = query->FieldExists(QStringLiteral("hidden")) ? integer("hidden") : 0;
  if (hidden == sgVirtual || hidden == sgStored) SetGenerated(hidden, FGeneratedExpression);
}

void TSlField::SetGenerated(int kind, const QString& expression) {
  if (kind == FGenerated && expression == FGeneratedExpression) return;
  Changed();
  FGenerated = kind;
  FGeneratedExpression = expression;
}

void TSlField::GetDefaultClause(QString& text) {
  if (FGenerated == sgNone) {
    TMetaField::GetDefaultClause(text);
    return;
  }
  text = QStringLiteral("GENERATED ALWAYS AS (%1) %2")
             .arg(FGeneratedExpression,
                  FGenerated == sgStored ? QStringLiteral("STORED") : QStringLiteral("VIRTUAL"));
}

QString TSlField::GetTypeProblem() {
  TSlDataType* type = GetSlDataType();
  return type ? type->GetSizeProblem() : QString();
}

void TSlField::GetInfoText(QString& text) {
  TMetaField::GetInfoText(text);
  AppendInfoLine(text, QStringLiteral("Declared type"), GetTypeProblem());
}

void TSlField::GetDefinition(QString& text) {
  text.clear();
  auto* table = dynamic_cast<TSlTable*>(GetOwnerTable());
  if (!table) return;
  TSlDatabase* database = SlDatabaseOf(this);
  if (!database || !database->SupportsAddColumn() || !AddsInPlace()) {
    table->BuildRecreateScript(text);
    return;
  }
  QString definition;
  GetColumnDefinition(definition);
  text = QStringLiteral("ALTER TABLE %1\r\n  ADD COLUMN %2 %3;")
             .arg(table->GetDisplayName(1), GetDisplayName(0), definition);
}

bool TSlField::AddsInPlace() {
  if (IsPrimaryKey() || FIsUnique || FGenerated == sgStored) return false;
  QString value;
  GetDefaultValue(value);
  value = value == NoDefaultValue() ? QString() : value.trimmed();
  if (value.startsWith(u'(') || NameIn(value, {"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"}))
    return false;
  return !IsNotNull() || !(value.isEmpty() || NameIn(value, {"NULL"}));
}

void TSlField::GetAlterScript(QString& text) {
  text.clear();
  if (auto* table = dynamic_cast<TSlTable*>(GetOwnerTable())) table->BuildRecreateScript(text);
}

bool TSlField::RenamesInPlace() {
  TSlDatabase* database = SlDatabaseOf(this);
  if (IsNew() || IsDeleted() || !GetOwnerTable() || !database || !database->SupportsRenameColumn())
    return false;
  const QString loaded = GetLoadedName();
  return IsRenamed() && !loaded.isEmpty() && loaded != GetName() && GetChangeSet() == (1u << ckRename) &&
         !GetProperties()->IsModified() && !HasChangedChildren() && !GetDataType()->IsModified();
}

void TSlField::GetRenameScript(QString& text) {
  if (!RenamesInPlace()) {
    GetAlterScript(text);
    return;
  }
  TMetaDatabase* database = GetDatabase();
  text = QStringLiteral("ALTER TABLE %1\r\n  RENAME COLUMN %2 TO %3;")
             .arg(GetOwnerTable()->GetDisplayName(1), database->QuoteIdentifier(GetLoadedName()),
                  database->QuoteIdentifier(GetName()));
}

void TSlField::GetDropScript(QString& text, bool) {
  text.clear();
  if (auto* table = dynamic_cast<TSlTable*>(GetOwnerTable())) table->BuildRecreateScriptWithout(this, text);
}

void TSlField::ApplyChanges() {
  if (ApplyAsTableChange(this)) return;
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
  auto* table = dynamic_cast<TSlTable*>(GetOwnerTable());
  if (table && table->DescendingIntegerKey() == this) {
    // Only this form keeps an INTEGER key apart from the rowid; as a table constraint, or without
    // DESC, the column would become the rowid and refuse any value but an integer.
    const QString name = table->DescendingIntegerKeyName();
    text = (name.isEmpty() ? QString()
                           : QStringLiteral("CONSTRAINT %1 ").arg(GetDatabase()->QuoteIdentifier(name))) +
           QStringLiteral("PRIMARY KEY DESC");
  } else if (QString declared; !text.isEmpty() && table && table->GetDeclaredPrimaryKeyClause(declared)) {
    text.clear();  // the table writes the key
  } else if (!text.isEmpty() && table) {
    // A key's name is what scripts and comparisons see of it: the recreated table keeps it.
    const QString name = table->DeclaredColumnKeyName(this);
    if (!name.isEmpty())
      text = QStringLiteral("CONSTRAINT %1 ").arg(GetDatabase()->QuoteIdentifier(name)) + text;
  }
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
  // writes as a table constraint. A column the change adds has none yet, also on the clone that
  // writes the recreated table, where no column is new any more.
  auto* table = dynamic_cast<TSlTable*>(GetOwnerTable());
  const bool added = IsNew() || (table && table->AddedColumns.contains(GetName()));
  if (IsPrimaryKey() || !FIsUnique || !added) return;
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
  kept->Generated = FGenerated;
  kept->GeneratedExpression = FGeneratedExpression;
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
  SetGenerated(kept->Generated, kept->GeneratedExpression);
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
  SetGenerated(other->FGenerated, other->FGeneratedExpression);
}

// ---------------------------------------------------------------------------------------------------
// TSlTable

TSlField* TSlTable::FindSlField(const QString& name) {
  return dynamic_cast<TSlField*>(FindField(name));
}

namespace {

// Reads the column constraints of every column definition of a CREATE TABLE text token by token:
// PRIMARY KEY, NOT NULL and UNIQUE with their ON CONFLICT algorithms, COLLATE and AUTOINCREMENT.
// Unlike the grammar reader it does not stop at a clause it has no rule for (a CHECK, a
// REFERENCES, an expression default): it skips the clause, so the columns after it keep their
// constraints when the table is recreated.
void ReadColumnConstraints(TSlTable* table, const QString& text) {
  TSlTokenCursor cursor(text);
  while (cursor.Next() && !cursor.Is(QStringLiteral("("))) {
  }
  if (cursor.AtEnd()) return;
  // One column definition or table constraint: its tokens at parenthesis depth 0 of the item, and
  // the parenthesised parts folded into "(", whose texts inside the parentheses are kept by place.
  QStringList item;
  QHash<int, QString> parenthesised;
  const auto readItem = [&]() {
    if (item.isEmpty()) return;
    static const QStringList tableConstraints = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
    if (tableConstraints.contains(item.first(), Qt::CaseInsensitive)) {
      // PRIMARY KEY (column AUTOINCREMENT): the column's AUTOINCREMENT, written back on the column.
      // Left out, the table would forget its sequence and hand out the ids of deleted rows again.
      int key = 1;
      while (key < item.size() &&
             !(item.at(key).compare(QLatin1String("KEY"), Qt::CaseInsensitive) == 0 &&
               item.at(key - 1).compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0))
        ++key;
      if (key + 1 >= item.size() || item.at(key + 1) != QLatin1String("(")) return;
      QStringList terms;
      TSlTokenCursor term(parenthesised.value(key + 1));
      while (term.Next()) terms << term.Current();
      const bool ordered =
          terms.size() == 3 && terms.at(1).compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0;
      if ((terms.size() == 2 || ordered) &&
          terms.last().compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0)
        if (TSlField* field = table->FindSlField(DequoteSQLiteIdentifier(terms.first())))
          field->SetAutoIncrement(true);
      return;
    }
    TSlField* field = table->FindSlField(DequoteSQLiteIdentifier(item.first()));
    if (!field) return;
    field->ResetConstraints();
    const QStringList& algorithms = SQLiteConflictAlgorithms();
    int pending = -1;
    for (int i = 1; i < item.size(); ++i) {
      const QString& token = item.at(i);
      const auto next = [&](const char* word) {
        return i + 1 < item.size() && item.at(i + 1).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
      };
      if (token.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0 && next("KEY")) {
        pending = 100;
        ++i;
      } else if (token.compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0 && next("NULL")) {
        pending = 104;
        ++i;
      } else if (token.compare(QLatin1String("UNIQUE"), Qt::CaseInsensitive) == 0) {
        pending = 105;
        field->SetIsUnique(true);
      } else if (token.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 && next("CONFLICT") &&
                 i + 2 < item.size()) {
        const int algorithm = IndexOfText(algorithms, item.at(i + 2), 0);
        if (pending == 100)
          field->SetPrimaryKeyConflict(algorithm);
        else if (pending == 104)
          field->SetNotNullConflict(algorithm);
        else if (pending == 105)
          field->SetUniqueConflict(algorithm);
        i += 2;
      } else if (token.compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) == 0 && i + 1 < item.size()) {
        field->SetCollation(DequoteSQLiteIdentifier(item.at(++i)));
      } else if (token.compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0) {
        if (pending == 100) field->SetAutoIncrement(true);
      } else if (token.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0 && i + 1 < item.size() &&
                 item.at(i + 1) == QLatin1String("(")) {
        // GENERATED ALWAYS AS (expression) or AS (expression); the catalog told the kind.
        pending = -1;
        ++i;
        if (field->GetGenerated() != TSlField::sgNone)
          field->SetGenerated(field->GetGenerated(), parenthesised.value(i));
      } else if (token.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0) {
        ++i;  // the constraint's name
      } else if (token != QLatin1String("ASC") && token != QLatin1String("DESC")) {
        static const QStringList others = {"CHECK", "DEFAULT", "REFERENCES", "GENERATED", "NULL"};
        if (others.contains(token, Qt::CaseInsensitive)) pending = -1;
      }
    }
  };
  int depth = 1;
  int from = 0;
  while (depth > 0 && cursor.Next()) {
    if (cursor.Is(QStringLiteral("("))) {
      if (depth++ == 1) {
        item << QStringLiteral("(");
        from = cursor.CurrentEnd();
      }
    } else if (cursor.Is(QStringLiteral(")"))) {
      if (--depth == 1)
        parenthesised.insert(int(item.size()) - 1, text.mid(from, cursor.CurrentStart() - from));
    } else if (depth == 1 && cursor.Is(QStringLiteral(","))) {
      readItem();
      item.clear();
      parenthesised.clear();
    } else if (depth == 1) {
      item << cursor.Current();
    }
  }
  readItem();
}

}  // namespace

void TSlTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  // The lists are otherwise made after the load; the columns are needed now.
  CreateChildLists();
  RefreshFields(flags);
  Definition = query->GetString(QStringLiteral("definition"));
  WithoutRowid = IsWithoutRowid(Definition);
  Strict = IsStrictTable(Definition);
  ForeignKeyInfos = GetForeignKeyInfos(Definition);
  IsFullTextAuxiliary = query->GetString(QStringLiteral("is_fts_aux")).trimmed() == QLatin1String("1");
  if (IsFullTextAuxiliary) return;
  TSlTableParser& parser = SharedSlParsers().Table;
  parser.SetTarget(this);
  parser.Analyse(Definition);
  // What the reader sets is the loaded state of the columns, not a change of them.
  parser.SetTarget(nullptr);
  ReadColumnConstraints(this, Definition);
  for (int i = 0; GetFields() && i < GetFields()->GetCount(); ++i)
    if (auto* field = dynamic_cast<TMetaObject*>(GetFields()->GetItem(i))) field->ClearModifications(false);
  // Checks and foreign keys live only in the CREATE text and the PRAGMAs: they load with the table.
  // So do indexes and triggers: a table change recreates them, and the catalog can only be asked
  // for them under the name the table has on the server.
  for (TMetaObjectList* list : {GetIndexes(), GetTriggers()})
    if (list) list->Refresh(rfList, TMetadataFilter());
  if (GetChecks()) GetChecks()->Refresh(flags, TMetadataFilter());
  if (SupportsForeignKeys() && GetForeignKeys()) GetForeignKeys()->Refresh(flags | rfList, TMetadataFilter());
}

namespace {

// The children of the table that the new definition leaves out: the excluded object and every
// child marked dropped.
QList<TMetaObject*> LeftOutChildren(TMetaObject* table, TMetaObject* excluded) {
  QList<TMetaObject*> result;
  if (excluded) result << excluded;
  for (int i = 0; i < table->GetChildListCount(); ++i)
    if (TMetaObjectList* list = table->GetChildMetaList(i))
      for (int j = 0; j < list->GetCount(); ++j)
        if (TMetaObject* item = list->GetMetaItem(j); item && item->IsDeleted() && item != excluded)
          result << item;
  return result;
}

// The twin of the original's child in the clone: the same class in the list at the same place.
void DeleteTwin(TMetaObject* clone, TMetaObject* original) {
  for (int i = 0; i < clone->GetChildListCount(); ++i)
    if (TMetaObjectList* list = clone->GetChildMetaList(i))
      if (TVGObject* twin = list->FindObject(original->GetName());
          twin && twin->ClassType() == original->ClassType()) {
        list->Delete(list->IndexOf(twin));
        return;
      }
}

// The first of the names that the SQL text names as an identifier, quoted or not (strings are no
// names); empty when it names none of them. SQLite compares names without regard to case.
QString NamedIdentifier(const QString& text, const QStringList& names) {
  TSlTokenCursor cursor(text);
  while (cursor.Next()) {
    if (cursor.Current().startsWith(u'\'')) continue;
    const QString name = DequoteSQLiteIdentifier(cursor.Current());
    for (const QString& candidate : names)
      if (name.compare(candidate, Qt::CaseInsensitive) == 0) return candidate;
  }
  return QString();
}

// A rename saved with changes that recreate the table: the table's triggers come back with the text
// they had and the views and other tables' triggers stay as they are, so one that names a renamed
// column would fail on every later use. Raised before anything runs.
[[noreturn]] void RefuseBreakingRename(const QString& column, const QString& table, const QString& kind,
                                       const QString& object) {
  throw ESlRecreateError(
      QStringLiteral("Column %1 of table %2 is renamed by a change that recreates the table, and %3 %4 "
                     "names it: the %3 would no longer work. Save the rename on its own first, which "
                     "renames the column in triggers, views and other tables' foreign keys too, then the "
                     "other changes.")
          .arg(column, table, kind, object));
}

// The affinity SQLite gives a declared type: 'I'nteger, 'T'ext, 'B'lob (none), 'R'eal or 'N'umeric.
char SlAffinity(const QString& declared) {
  const QString type = declared.toUpper();
  if (type.contains(QLatin1String("INT"))) return 'I';
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
      type.contains(QLatin1String("TEXT")))
    return 'T';
  if (type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty()) return 'B';
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
      type.contains(QLatin1String("DOUB")))
    return 'R';
  return 'N';
}

// The condition, on the column's value in the copy, under which the new type's affinity would
// store it as a number that cannot hold all its digits: a decimal text with more than 15
// significant digits (a long integer among them) stored as REAL, a text with leading zeros (a code
// such as '00123', which would become 123), or an integer beyond 2^53 in a REAL column. Empty when
// the affinity stores no text as a number. Trailing zeros ('1.10') are no digits lost. A TEXT
// affinity stores a REAL as the text SQLite writes for it, which may hold fewer digits than the
// value: lost when that text reads back as another number.
QString LosesDigitsCondition(const QString& value, char affinity) {
  if (affinity == 'T')
    return QStringLiteral("(typeof(%1) = 'real' AND CAST(CAST(%1 AS TEXT) AS REAL) <> %1)").arg(value);
  if (affinity != 'I' && affinity != 'N' && affinity != 'R') return QString();
  const QString text = QStringLiteral("trim(%1)").arg(value);
  QString condition =
      QStringLiteral(
          "(typeof(%1) = 'text' AND %2 NOT GLOB '*[^0-9.+-]*' AND %2 GLOB '*[0-9]*'%3 AND "
          "length(trim(replace(replace(replace(%2, '-', ''), '+', ''), '.', ''), '0')) > 15)")
          .arg(value, text,
               affinity == 'R' ? QString()
                               : QStringLiteral(" AND typeof(CAST(%1 AS NUMERIC)) = 'real'").arg(text));
  condition += QStringLiteral(
                   " OR (typeof(%1) = 'text' AND %2 NOT GLOB '*[^0-9.+-]*' AND ltrim(%2, '+-') GLOB "
                   "'0[0-9]*')")
                   .arg(value, text);
  if (affinity == 'R')
    condition +=
        QStringLiteral(" OR (typeof(%1) = 'integer' AND CAST(CAST(%1 AS REAL) AS INTEGER) <> %1)").arg(value);
  return condition;
}

// The table keeps its rowids in an INTEGER PRIMARY KEY column of its own.
bool HasRowidAlias(TMetaObjectList* fields) {
  int keys = 0;
  bool integer = false;
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    if (!field || !field->IsPrimaryKey()) continue;
    ++keys;
    QString clause;
    if (field->GetDataType()) field->GetDataType()->GetSQLClause(clause);
    integer = clause.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
  }
  return keys == 1 && integer;
}

}  // namespace

QStringList TSlTable::EmulationTriggerDrops(const QList<TSlForeignKey*>& keys, const QString& serverName,
                                            QList<QPair<QString, QString>>& own) {
  QStringList drops;
  THost* host = GetHost();
  TMetaDatabase* database = GetDatabase();
  for (TSlForeignKey* key : keys) {
    if (!key || key->IsNew()) continue;
    for (const auto& [table, trigger] : key->EmulationTriggerNames()) {
      if (table.compare(serverName, Qt::CaseInsensitive) == 0) {
        own << qMakePair(table.toLower(), trigger.toLower());
        continue;
      }
      if (!host || !host->GetConnected() || !database) continue;
      host->QueryForEach(
          QStringLiteral(
              "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name = %1 AND tbl_name = %2")
              .arg(SlQuoteLiteral(trigger), SlQuoteLiteral(table)),
          0, [&](TEngQuery* query, int) {
            drops << QStringLiteral("DROP TRIGGER %1;")
                         .arg(database->QuoteIdentifier(query->GetString(QStringLiteral("name"))));
          });
    }
  }
  return drops;
}

void TSlTable::GetDropScript(QString& text, bool cascade) {
  TMetaTable::GetDropScript(text, cascade);
  if (IsNew() || !GetForeignKeys()) return;
  // The referenced tables' triggers that emulated this table's keys would name a table that is
  // gone, and fail every delete and update of those tables.
  if (!GetForeignKeys()->IsRefreshed()) GetForeignKeys()->Refresh(rfList, TMetadataFilter());
  QList<TSlForeignKey*> keys;
  for (int i = 0; i < GetForeignKeys()->GetCount(); ++i)
    if (auto* key = dynamic_cast<TSlForeignKey*>(GetForeignKeys()->GetItem(i))) keys << key;
  QList<QPair<QString, QString>> own;
  const QStringList drops =
      EmulationTriggerDrops(keys, GetLoadedName().isEmpty() ? GetName() : GetLoadedName(), own);
  if (!drops.isEmpty())
    text = text.trimmed() + QStringLiteral("\r\n\r\n") + drops.join(QStringLiteral("\r\n"));
}

void TSlTable::BuildRecreateScriptWithout(TMetaObject* excluded, QString& script) {
  script.clear();
  TMetaDatabase* database = GetDatabase();
  TMetaObjectList* fields = GetFields();
  if (!database || !fields) return;
  // Dropping the table drops its indexes and triggers: the script must know them all. They load
  // with the table; a table made otherwise asks the catalog now, while its name there is known.
  const bool renamed = !GetLoadedName().isEmpty() && GetLoadedName() != GetName();
  if (!IsNew() && !renamed)
    for (TMetaObjectList* list : {GetIndexes(), GetTriggers()})
      if (list && !list->IsRefreshed() && list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
  const QList<TMetaObject*> leftOut = LeftOutChildren(this, excluded);
  const QString separator = QStringLiteral(",\r\n  ");
  QStringList oldColumns;
  QStringList newColumns;
  QStringList columnNames;  // old and new, unquoted
  QStringList renamedFrom;
  QList<QPair<QString, QString>> digitGuards;  // the constraint's message, the condition of a loss
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    // A generated column takes no value: the new table computes it again.
    if (!field || leftOut.contains(field) || field->IsNew() || field->IsComputed()) continue;
    const QString loaded = field->GetLoadedName().isEmpty() ? field->GetName() : field->GetLoadedName();
    oldColumns << database->QuoteIdentifier(loaded);
    newColumns << database->QuoteIdentifier(field->GetName());
    columnNames << loaded << field->GetName();
    if (loaded != field->GetName()) renamedFrom << loaded;
    // A changed type may store the copied values with another affinity: one that would lose digits
    // stops the change before the old table goes.
    if (QString clause;
        field->GetDataType() && (field->HasChangeDetail(2) || field->GetDataType()->IsModified())) {
      field->GetDataType()->GetSQLClause(clause);
      const QString condition = LosesDigitsCondition(database->QuoteIdentifier(loaded), SlAffinity(clause));
      if (!condition.isEmpty())
        digitGuards << qMakePair(
            QStringLiteral("column %1 cannot hold every value as %2 without losing digits")
                .arg(field->GetName(), clause),
            condition);
    }
  }
  const QString serverName = GetLoadedName().isEmpty() ? GetName() : GetLoadedName();
  if (THost* host = GetHost(); !renamedFrom.isEmpty() && host && host->GetConnected()) {
    // The views and the other tables' triggers that name the table and a renamed column.
    host->QueryForEach(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('view', "
                       "'trigger') AND sql IS NOT NULL"),
        0, [&](TEngQuery* query, int) {
          const QString type = query->GetString(QStringLiteral("type"));
          if (type == u"trigger" &&
              query->GetString(QStringLiteral("tbl_name")).compare(serverName, Qt::CaseInsensitive) == 0)
            return;
          const QString sql = query->GetString(QStringLiteral("sql"));
          if (NamedIdentifier(sql, {serverName}).isEmpty()) return;
          const QString column = NamedIdentifier(sql, renamedFrom);
          if (!column.isEmpty())
            RefuseBreakingRename(column, serverName, type, query->GetString(QStringLiteral("name")));
        });
    // The other tables' foreign keys that reference a renamed column: every later write to the
    // child would fail with "foreign key mismatch".
    host->QueryForEach(
        QStringLiteral("SELECT m.name AS child, k.\"to\" AS target FROM main.sqlite_master m, "
                       "pragma_foreign_key_list(m.name, 'main') k WHERE m.type = 'table' AND m.name <> %1 "
                       "COLLATE NOCASE AND k.\"table\" = %1 COLLATE NOCASE AND k.\"to\" IS NOT NULL")
            .arg(SlQuoteLiteral(serverName)),
        0, [&](TEngQuery* query, int) {
          const QString target = query->GetString(QStringLiteral("target"));
          for (const QString& column : renamedFrom)
            if (column.compare(target, Qt::CaseInsensitive) == 0)
              RefuseBreakingRename(column, serverName, QStringLiteral("table"),
                                   query->GetString(QStringLiteral("child")));
        });
  }
  const QString loadedName = GetLoadedName().isEmpty() || RecreateAfterRename ? GetName() : GetLoadedName();
  const QString tableName = database->QuoteIdentifier(loadedName);
  // A pending rename lands with the recreate: the data come back under the new name.
  const QString newTableName = database->QuoteIdentifier(GetName());
  TVGObjectList* owner = GetOwnerList();
  // Tables, views and indexes share one namespace, and a temporary table of the name would take the
  // copy's statements: the copy's name is free among all of them, not only among the tables listed.
  QSet<QString> taken;
  if (THost* host = GetHost(); host && host->GetConnected())
    host->QueryForEach(
        QStringLiteral("SELECT name FROM main.sqlite_master UNION ALL SELECT name FROM temp.sqlite_master"),
        0, [&](TEngQuery* query, int) { taken.insert(query->GetString(QStringLiteral("name")).toLower()); });
  const QString tempRawName = MakeUniqueNameWith(
      loadedName, 1, std::function<bool(const QString&)>([&](const QString& candidate) {
        return taken.contains(candidate.toLower()) || (owner && owner->FindByName(candidate));
      }));
  const QString tempName = database->QuoteIdentifier(tempRawName);

  // The triggers that emulated a key that goes with this change would go on enforcing it, and a
  // cascading one on deleting rows, for a key the table no longer has: those on this table are not
  // written again, those on the referenced table are dropped.
  QList<TSlForeignKey*> leftOutKeys;
  for (TMetaObject* object : leftOut)
    if (auto* key = dynamic_cast<TSlForeignKey*>(object)) leftOutKeys << key;
  QList<QPair<QString, QString>> keyTriggers;  // table and trigger, lower case
  const QStringList dropKeyTriggers = EmulationTriggerDrops(leftOutKeys, serverName, keyTriggers);
  // The new definition comes from a clone without pending changes, so that it is a plain CREATE.
  QString newTable;
  QString indexScript;
  QString triggerScript;
  bool newTableOwnsRowid = false;
  {
    TOwned<TVGObject> owned(Clone(GetParent()));
    auto* clone = dynamic_cast<TSlTable*>(owned.get());
    VG_ASSERT(clone != nullptr, "SlObjects: the table clone is no SQLite table");
    for (TMetaObject* object : leftOut) DeleteTwin(clone, object);
    clone->RenameReferencesOfRenamedFields(this);
    for (int i = 0; i < fields->GetCount(); ++i)
      if (TMetaObject* field = fields->GetMetaItem(i); field && field->IsNew())
        clone->AddedColumns.insert(field->GetName());
    clone->ScriptingClone = true;
    try {
      clone->ResetChangeState();
      clone->GetCreateScript(newTable);
    } catch (...) {
      clone->ScriptingClone = false;
      throw;
    }
    clone->ScriptingClone = false;
    newTableOwnsRowid =
        !IsWithoutRowid(newTable) && (!HasRowidAlias(clone->GetFields()) || clone->DescendingIntegerKey());
    // The triggers as the clone writes them: under the table's new name, the dropped ones left out.
    TMetaObjectList* triggers = clone->GetTriggers();
    for (int i = 0; triggers && i < triggers->GetCount(); ++i)
      if (TMetaObject* trigger = triggers->GetMetaItem(i);
          trigger && !keyTriggers.contains(qMakePair(serverName.toLower(), trigger->GetName().toLower()))) {
        QString definition;
        trigger->GetDefinition(definition);
        if (const QString column = NamedIdentifier(definition, renamedFrom); !column.isEmpty())
          RefuseBreakingRename(column, serverName, QStringLiteral("trigger"), trigger->GetName());
        AppendWithSeparator(triggerScript, definition.trimmed(), QStringLiteral("\r\n\r\n"));
      }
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
  if (RecreateAfterRename)
    dropStatement = QStringLiteral("DROP TABLE %1;").arg(tableName);
  else
    // The table alone: the triggers of its keys on other tables stay with the new table.
    TMetaTable::GetDropScript(dropStatement, false);
  const QString oldList = oldColumns.join(separator);
  // Dropping an AUTOINCREMENT table forgets the highest id it handed out, and the copy back would
  // start the sequence again at the highest id left: ids of deleted rows would come back. The
  // sequence row is parked under the temporary name over the drop and raised again after the copy.
  const bool keepsSequence = IsAutoIncrementDefinition(Definition);
  const auto literal = [database](const QString& name) {
    return u'\'' + database->QuoteStringLiteral(name) + u'\'';
  };
  QStringList parkSequence;
  QStringList restoreSequence;
  if (keepsSequence) {
    const QString parked = literal(tempRawName);
    parkSequence << QStringLiteral("UPDATE sqlite_sequence SET name = %1 WHERE name = %2;")
                        .arg(parked, literal(loadedName));
    if (IsAutoIncrementDefinition(newTable)) {
      const QString target = literal(GetName());
      const QString parkedSeq =
          QStringLiteral("(SELECT seq FROM sqlite_sequence WHERE name = %1)").arg(parked);
      restoreSequence
          << QStringLiteral(
                 "INSERT INTO sqlite_sequence (name, seq)\r\nSELECT %1, seq FROM sqlite_sequence "
                 "WHERE name = %2\r\n  AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = %1);")
                 .arg(target, parked)
          << QStringLiteral("UPDATE sqlite_sequence SET seq = %1\r\nWHERE name = %2 AND seq < %1;")
                 .arg(parkedSeq, target);
    }
    restoreSequence << QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1;").arg(parked);
  }
  // The guard fails on its CHECK, named with the message, when a value would lose digits.
  QStringList guard;
  if (!digitGuards.isEmpty()) {
    const QString guardName = QStringLiteral("temp.") + database->QuoteIdentifier(tempRawName + "_digits");
    QStringList columns;
    QStringList counts;
    for (int i = 0; i < digitGuards.size(); ++i) {
      const QString column = QStringLiteral("c%1").arg(i);
      columns << QStringLiteral("%1 INTEGER CONSTRAINT %2 CHECK (%1 = 0)")
                     .arg(column, database->QuoteIdentifier(digitGuards[i].first));
      counts << QStringLiteral("(SELECT count(*) FROM %1 WHERE %2)").arg(tempName, digitGuards[i].second);
    }
    guard << QStringLiteral("CREATE TABLE %1 (\r\n  %2\r\n);").arg(guardName, columns.join(separator))
          << QStringLiteral("INSERT INTO %1\r\nSELECT\r\n  %2;").arg(guardName, counts.join(separator))
          << QStringLiteral("DROP TABLE %1;").arg(guardName);
  }
  // A rowid table without an INTEGER PRIMARY KEY holds its rowids nowhere but in the rowid: copied
  // without it, the rows would be numbered again, and what finds rows by rowid (a full-text index
  // over the table as its content) would find other rows, or none. A new table that owns its
  // rowid takes the old rowids also where the old key was the rowid (an INTEGER key made INT or
  // dropped): they stay the ids they were.
  QString rowid;
  if (newTableOwnsRowid && !IsNew() && !IsWithoutRowid(Definition))
    for (const QString& name : {QStringLiteral("rowid"), QStringLiteral("oid"), QStringLiteral("_rowid_")})
      if (!columnNames.contains(name, Qt::CaseInsensitive)) {
        rowid = name;
        break;
      }
  const QString rowidColumn = rowid.isEmpty() ? QString() : rowid + separator;
  QStringList parts;
  parts << QStringLiteral("CREATE TABLE %1 (\r\n  %2\r\n);").arg(tempName, oldList)
        << (rowid.isEmpty() ? QStringLiteral("INSERT INTO %1\r\nSELECT\r\n  %2\r\nFROM %3;")
                                  .arg(tempName, oldList, tableName)
                            : QStringLiteral("INSERT INTO %1\r\n  (%2)\r\nSELECT\r\n  %2\r\nFROM %3;")
                                  .arg(tempName, rowidColumn + oldList, tableName))
        << guard << parkSequence << dropStatement.trimmed() << newTable.trimmed()
        << QStringLiteral("INSERT INTO %1\r\n  (%2)\r\nSELECT\r\n  %3\r\nFROM %4;")
               .arg(newTableName, rowidColumn + newColumns.join(separator), rowidColumn + oldList, tempName)
        << restoreSequence << QStringLiteral("DROP TABLE %1;").arg(tempName) << indexScript;
  parts << triggerScript << dropKeyTriggers;
  parts.removeAll(QString());
  script = parts.join(QStringLiteral("\r\n\r\n"));
}

void TSlTable::RenameReferencesOfRenamedFields(TSlTable* original) {
  TMetaObjectList* fields = original->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    TMetaObject* field = fields->GetMetaItem(i);
    if (!field || field->GetLoadedName().isEmpty() || field->GetLoadedName() == field->GetName()) continue;
    const QString loaded = field->GetLoadedName();
    RenamedColumns.insert(loaded.toLower(), field->GetName());
    const auto renameIn = [&](TMetaObjectList* parts) {
      for (int k = 0; parts && k < parts->GetCount(); ++k)
        if (TMetaObject* part = parts->GetMetaItem(k); part && part->GetName() == loaded)
          part->SetObjectName(field->GetName());
    };
    for (int j = 0; GetIndexes() && j < GetIndexes()->GetCount(); ++j)
      if (auto* index = dynamic_cast<TSlIndex*>(GetIndexes()->GetItem(j))) renameIn(index->GetParts());
    for (int j = 0; GetForeignKeys() && j < GetForeignKeys()->GetCount(); ++j)
      if (auto* key = dynamic_cast<TMetaForeignKey*>(GetForeignKeys()->GetItem(j)))
        renameIn(key->GetColumns());
  }
}

bool TSlTable::NeedsRecreateForChanges() {
  if (IsNew() || IsDeleted()) return false;
  TSlDatabase* database = SlDatabaseOf(this);
  const bool addColumn = database && database->SupportsAddColumn();
  for (int i = 0; i < GetChildListCount(); ++i) {
    TMetaObjectList* list = GetChildMetaList(i);
    if (!list || list == GetTriggers()) continue;
    for (int j = 0; j < list->GetCount(); ++j) {
      TMetaObject* item = list->GetMetaItem(j);
      if (!item || !item->IsModified()) continue;
      if (list == GetFields()) {
        if (auto* added = dynamic_cast<TSlField*>(item);
            added && added->IsNew() && addColumn && added->AddsInPlace())
          continue;
        if (auto* field = dynamic_cast<TSlField*>(item); field && field->RenamesInPlace()) continue;
        return true;
      } else if (list == GetIndexes()) {
        auto* index = dynamic_cast<TMetaIndex*>(item);
        if (index && index->IsConstraint()) return true;
      } else if (list == GetForeignKeys() || list == GetChecks()) {
        return true;
      }
    }
  }
  return false;
}

void TSlTable::GetApplyScript(QString& text) {
  if (!NeedsRecreateForChanges()) {
    TMetaTable::GetApplyScript(text);
    return;
  }
  QString rename;
  if (IsRenamed() && GetLoadedName() != GetName()) GetRenameScript(rename);
  RecreateAfterRename = !rename.isEmpty();
  try {
    BuildRecreateScript(text);
  } catch (...) {
    RecreateAfterRename = false;
    throw;
  }
  RecreateAfterRename = false;
  if (!rename.isEmpty()) text = rename + QStringLiteral("\r\n\r\n") + text;
}

void TSlTable::ApplyChanges() {
  if (IsNew()) {
    TMetaTable::ApplyChanges();
    return;
  }
  QString script;
  GetApplyScript(script);
  ExecuteChangeScript(script);
  RefreshFully();
}

void TSlTable::ExecuteChangeScript(const QString& script) {
  if (script.trimmed().isEmpty()) return;
  THost* host = GetHost();
  VG_ASSERT(host != nullptr, "SlObjects: the table has no host");
  host->SetConnected(true);
  try {
    ExecuteRecreateScript(host->GetConnection(), script);
  } catch (Exception& error) {
    // SQLite's own message often names no table ("datatype mismatch"); the change rolled back.
    const QString name = GetLoadedName().isEmpty() ? GetName() : GetLoadedName();
    error.SetMessage(QStringLiteral("Table %1 was not changed: %2").arg(name, error.Message()));
    throw;
  }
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
  // The display name is the loaded one while the rename is pending.
  text = QStringLiteral("ALTER TABLE %1\r\n  RENAME TO %2;")
             .arg(GetDisplayName(1), database->QuoteIdentifier(GetName()));
}

void TSlTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  auto* other = dynamic_cast<TSlTable*>(source);
  if (!other || other == this) return;
  Definition = other->Definition;
  WithoutRowid = other->WithoutRowid;
  Strict = other->Strict;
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
  // A table rename in the script updates the other tables' keys, the views and the triggers only
  // while the legacy rename is off (and foreign keys are off here).
  const bool legacyAlter = connection->GetSingleInt64(QStringLiteral("PRAGMA legacy_alter_table")) == 1;
  if (enforced) connection->ExecSQL(QStringLiteral("PRAGMA foreign_keys = OFF"));
  if (legacyAlter) connection->ExecSQL(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
  const auto restore = [&] {
    if (legacyAlter) connection->ExecSQL(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    if (enforced) connection->ExecSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
  };
  // A foreign key whose parent columns are no longer the parent's key or a unique set fails every
  // later write to its table ("foreign key mismatch"), enforced or not. Compiling each table's
  // check finds one without reading a row; the messages name both tables.
  const auto keyMismatches = [connection]() {
    const QStringList tables =
        connection
            ->GetSingleValue(QStringLiteral(
                "SELECT group_concat(name, char(1)) FROM main.sqlite_master WHERE type = 'table'"))
            .split(QChar(1), Qt::SkipEmptyParts);
    QSet<QString> mismatches;
    QStringList row;
    std::vector<bool> nulls;
    for (const QString& table : tables) {
      try {
        connection->GetFirstRowValues(
            QStringLiteral("EXPLAIN PRAGMA main.foreign_key_check(%1)").arg(SlQuoteLiteral(table)), row,
            nulls);
      } catch (const Exception& error) {
        mismatches.insert(error.Message());
      }
    }
    return mismatches;
  };
  try {
    connection->StartTransaction();
    try {
      // One there before the change is none of its doing.
      const QSet<QString> mismatchesBefore = enforced ? QSet<QString>() : keyMismatches();
      connection->RunScriptText(script);
      if (!enforced)
        for (const QString& mismatch : keyMismatches())
          if (!mismatchesBefore.contains(mismatch))
            throw ESlRecreateError(
                QStringLiteral("The table change would break a foreign key: %1").arg(mismatch));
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

void TSlTable::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TSlField::ClassRef());
  classes.Add(TSlIndex::ClassRef());
  classes.Add(TSlTrigger::ClassRef());
  classes.Add(TSlCheck::ClassRef());
  classes.Add(TSlForeignKey::ClassRef());
  classes.Add(TMetaForeignKeyReference::ClassRef());
}

bool TSlTable::SupportsForeignKeys() {
  TSlDatabase* database = SlDatabaseOf(this);
  return !database || database->ForeignKeysSupported;
}

void TSlTable::GetCreateScript(QString& text) {
  TMetaTable::GetCreateScript(text);
  if (!SupportsForeignKeys() || !GetForeignKeys()) return;
  for (int i = 0; i < GetForeignKeys()->GetCount(); ++i)
    if (auto* key = dynamic_cast<TSlForeignKey*>(GetForeignKeys()->GetItem(i))) {
      QString triggers;
      key->GetForeignKeyTriggerScript(triggers);
      AppendWithSeparator(text, triggers.trimmed(), QStringLiteral("\r\n\r\n"));
    }
}

bool TSlTable::IsSystem() {
  return GetName().contains(QLatin1String("sqlite_"), Qt::CaseInsensitive) || IsFullTextAuxiliary;
}

void TSlTable::GetTableOptionsClause(QString& text) {
  if (!WithoutRowid && !Strict) {
    TMetaTable::GetTableOptionsClause(text);
    return;
  }
  // Left out, STRICT would let the recreated table store text in an INTEGER column.
  QStringList options;
  if (WithoutRowid) options << QStringLiteral("WITHOUT ROWID");
  if (Strict) options << QStringLiteral("STRICT");
  text = options.join(QStringLiteral(", "));
}

void TSlTable::GetPrimaryKeyClause(QString& text) {
  text.clear();
  if (GetDeclaredPrimaryKeyClause(text)) return;
  if (CountPrimaryKeyFields(this) > 1) TMetaTable::GetPrimaryKeyClause(text);
}

TSlField* TSlTable::DescendingIntegerKey() {
  if (WithoutRowid) return nullptr;
  auto* index = dynamic_cast<TSlIndex*>(FindPrimaryKeyIndex(this));
  TMetaObjectList* parts = index && !index->IsDeleted() ? index->GetParts() : nullptr;
  if (!parts || parts->GetCount() != 1) return nullptr;
  auto* part = dynamic_cast<TMetaIndexPart*>(parts->GetItem(0));
  TSlField* field = part ? FindSlField(part->GetName()) : nullptr;
  if (!field || field->IsDeleted() || !field->IsPrimaryKey() || part->GetSortOrder() != soDescending)
    return nullptr;
  QString type;
  field->GetTypeText(type);
  return type.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ? field : nullptr;
}

QString TSlTable::DescendingIntegerKeyName() {
  auto* index = dynamic_cast<TSlIndex*>(FindPrimaryKeyIndex(this));
  return index ? index->GetConstraintName() : QString();
}

// ---------------------------------------------------------------------------------------------------
// TSlFields

bool TSlFields::CanReorder() {
  TMetaObject* owner = GetOwnerObject();
  return dynamic_cast<TSlTable*>(owner) != nullptr || (owner && owner->IsNew());
}

std::unique_ptr<TVGReorderStrategy> TSlFields::CreateReorderStrategy() {
  auto* table = dynamic_cast<TSlTable*>(GetOwnerObject());
  if (!CanReorder()) return std::make_unique<TVGNullReorderStrategy>(this);
  if (!table || table->IsNew()) return std::make_unique<TVGSimpleReorderStrategy>(this);
  return std::make_unique<TSlFieldReorderStrategy>(this, table);
}

TSlFieldReorderStrategy::TSlFieldReorderStrategy(IOrderable* orderable, TSlTable* table)
    : TVGSimpleReorderStrategy(orderable), FTable(table) {
  VG_ASSERT(table != nullptr, "SlObjects: the field reorder has no table");
}

void TSlFieldReorderStrategy::BeginReorder() {
  TVGSimpleReorderStrategy::BeginReorder();
  FOriginalOrder.clear();
  for (int i = 0; i < FOrderable->GetCount(); ++i) FOriginalOrder << FOrderable->GetItem(i);
}

void TSlFieldReorderStrategy::Apply(const QStringList& newOrder) {
  try {
    TVGSimpleReorderStrategy::Apply(newOrder);
  } catch (...) {
    FApplyFailed = true;
    throw;
  }
}

void TSlFieldReorderStrategy::EndReorder() {
  TVGSimpleReorderStrategy::EndReorder();
  const auto reload = [this] {
    if (auto* refreshable = dynamic_cast<IRefreshable*>(FOrderable))
      refreshable->RefreshableRefreshChildObjects();
  };
  if (FApplyFailed) {
    for (int target = 0; target < FOriginalOrder.size(); ++target)
      for (int i = 0; i < FOrderable->GetCount(); ++i)
        if (FOrderable->GetItem(i) == FOriginalOrder.at(target)) {
          if (i != target) FOrderable->Move(i, target);
          break;
        }
  } else {
    try {
      QString script;
      FTable->BuildRecreateScript(script);
      FTable->ExecuteChangeScript(script);
    } catch (...) {
      reload();
      throw;
    }
  }
  reload();
}

// ---------------------------------------------------------------------------------------------------
// TSlView

void TSlView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  try {
    QString text = query->GetString(QStringLiteral("definition"));
    // The query is what follows AS: cut at its first SELECT, a query starting with WITH lost its
    // head and one of VALUES kept the whole CREATE text.
    QString body;
    if (SplitViewDefinition(text, ColumnList, body)) {
      text = body;
    } else {
      // The search ignores case itself; an upper-cased copy could differ in length (ß gives SS).
      const int select = FindSQLKeyword(text, QStringLiteral("SELECT"), GetDatabase(), true);
      if (select > 0) text = text.mid(select - 1);
    }
    SetQueryText(text);
    if (!StructureInvalid) {
      CreateChildLists();
      RefreshFields(flags);
    }
  } catch (const EDatabaseError& error) {
    StructureInvalid = true;
    StructureError =
        QStringLiteral("/* The view %1 stucture is incorrect.\r\n%2 */").arg(GetName(), error.Message());
  }
}

void TSlView::GetDefinition(QString& text) {
  TMetaView::GetDefinition(text);
  if (StructureInvalid && !IsSaving()) AppendWithSeparator(text, StructureError, QStringLiteral("\r\n\r\n"));
  TMetaObjectList* triggers = GetTriggers();
  for (int i = 0; triggers && i < triggers->GetCount(); ++i)
    if (TMetaObject* trigger = triggers->GetMetaItem(i)) {
      QString part;
      trigger->GetCreateScript(part);
      AppendWithSeparator(text, part.trimmed(), QStringLiteral("\r\n\r\n"));
    }
}

void TSlView::GetDefinitionClause(int position, QString& text) {
  text.clear();
  if (position == 0 && !ColumnList.trimmed().isEmpty()) text = QStringLiteral("(%1)\r\n").arg(ColumnList);
}

void TSlView::Assign(TObject* source) {
  TMetaView::Assign(source);
  if (auto* other = dynamic_cast<TSlView*>(source); other && other != this) ColumnList = other->ColumnList;
}

void TSlView::ApplyChanges() {
  StructureInvalid = false;
  StructureError.clear();
  TMetaView::ApplyChanges();
}

void TSlView::RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                              const TMetadataFilter& filter) {
  if (StructureInvalid) return;
  TMetaView::RefreshChildren(flags, itemClass, secondItemClass, filter);
}

// ---------------------------------------------------------------------------------------------------
// TSlIndexPart, TSlIndex

void TSlIndexPart::SetCollation(const QString& value) {
  if (value == FCollation) return;
  Changed();
  FCollation = value;
}

void TSlIndexPart::GetCollationClause(QString& text) {
  text = FCollation.isEmpty() ? QString() : QStringLiteral("COLLATE ") + FCollation;
}

void TSlIndexPart::Assign(TObject* source) {
  TMetaIndexPart::Assign(source);
  if (auto* other = dynamic_cast<TSlIndexPart*>(source); other && other != this)
    SetCollation(other->FCollation);
}

TVGDisplayPropertiesClass TSlIndex::TClassMethods::GetDisplayPropertiesClass() const {
  return TSlIndexDisplayProperties::ClassRef();
}

void TSlIndex::CreateChildLists() {
  TMetaIndex::CreateChildLists();
  if (TMetaObjectList* parts = GetColumns();
      parts && !parts->GetItemClass().InheritsFrom(TSlIndexPart::StaticClass()))
    parts->SetItemClass(TSlIndexPart::ClassRef());
}

TSlIndexPart* TSlIndex::FindPart(const QString& name) {
  TMetaObjectList* parts = GetColumns();
  return parts ? dynamic_cast<TSlIndexPart*>(parts->FindObject(name)) : nullptr;
}

TSlIndexPart* TSlIndex::AddPart(const QString& name) {
  TMetaObjectList* parts = GetColumns();
  auto* part = parts ? dynamic_cast<TSlIndexPart*>(parts->AddNew()) : nullptr;
  if (part) part->SetObjectName(name);
  return part;
}

void TSlIndex::SetConstraintName(const QString& value) {
  if (value.compare(FConstraintName, Qt::CaseInsensitive) == 0 && value == FConstraintName) return;
  Changed();
  FConstraintName = value;
}

namespace {

// The name of the table-level CONSTRAINT name PRIMARY KEY|UNIQUE (columns) over exactly these
// columns (any order, case ignored); empty when there is none. The CREATE TABLE reader stops at
// the first clause it has no rule for (a CHECK, a REFERENCES), so a named table constraint after
// one is found here.
QString TableConstraintNameOver(const QString& text, QStringList columns) {
  for (QString& column : columns) column = column.toLower();
  columns.sort();
  TSlTokenCursor cursor(text);
  while (cursor.Next()) {
    if (!cursor.Is(QStringLiteral("CONSTRAINT")) || !cursor.Next()) continue;
    const QString name = DequoteSQLiteIdentifier(cursor.Current());
    if (!cursor.Next()) break;
    if (cursor.Is(QStringLiteral("PRIMARY"))) {
      if (!cursor.Next() || !cursor.Is(QStringLiteral("KEY"))) continue;
    } else if (!cursor.Is(QStringLiteral("UNIQUE"))) {
      continue;
    }
    // A column-level constraint has no column list: the reader names it.
    if (!cursor.Next() || !cursor.Is(QStringLiteral("("))) continue;
    QStringList named;
    int depth = 1;
    bool termStart = true;
    while (depth > 0 && cursor.Next()) {
      if (cursor.Is(QStringLiteral("(")))
        ++depth;
      else if (cursor.Is(QStringLiteral(")")))
        --depth;
      else if (depth == 1 && cursor.Is(QStringLiteral(",")))
        termStart = true;
      else if (depth == 1 && termStart) {
        named << DequoteSQLiteIdentifier(cursor.Current()).toLower();
        termStart = false;
      }
    }
    named.sort();
    if (named == columns) return name;
  }
  return QString();
}

// The condition after WHERE behind the column list of a CREATE INDEX text, without a closing
// semicolon; empty without one.
QString PartialIndexCondition(const QString& text) {
  TSlTokenCursor cursor(text);
  if (!cursor.SkipTo(QStringLiteral("(")) || !SkipParenthesised(cursor)) return QString();
  if (!cursor.Next() || !cursor.Is(QStringLiteral("WHERE"))) return QString();
  QString condition = text.mid(cursor.CurrentEnd()).trimmed();
  if (condition.endsWith(u';')) condition.chop(1);
  return condition.trimmed();
}

}  // namespace

bool TSlTable::GetDeclaredPrimaryKeyClause(QString& text) {
  text.clear();
  TMetaDatabase* database = GetDatabase();
  if (!WithoutRowid || Definition.isEmpty() || !database || FindPrimaryKeyIndex(this)) return false;
  for (const TKeyConstraintInfo& key : GetKeyConstraints(Definition)) {
    if (!key.Primary) continue;
    // The key's columns still are the key, and the only key columns.
    if (key.Columns.size() != CountPrimaryKeyFields(this)) return false;
    QStringList terms;
    TSlField* field = nullptr;
    for (int i = 0; i < key.Columns.size(); ++i) {
      // The text names the columns as they were loaded.
      field = FindSlField(RenamedColumns.value(key.Columns.at(i).toLower(), key.Columns.at(i)));
      if (!field || field->IsDeleted() || !field->IsPrimaryKey()) return false;
      QString term = field->GetDisplayName(0);
      if (!key.Collations.value(i).isEmpty())
        term += QStringLiteral(" COLLATE ") + database->QuoteIdentifier(key.Collations.at(i));
      if (key.Descending.value(i)) term += QStringLiteral(" DESC");
      terms << term;
    }
    // A column's own clause keeps the algorithm the column holds, which the editor changes.
    const int conflict = key.InColumn && field ? field->GetPrimaryKeyConflict()
                                               : IndexOfText(SQLiteConflictAlgorithms(), key.Conflict, 0);
    const QString name = key.InColumn ? key.Name : TableConstraintNameOver(Definition, key.Columns);
    QString conflictClause;
    TSlField::GetConflictClause(conflict, conflictClause);
    text =
        (name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(database->QuoteIdentifier(name))) +
        QStringLiteral("PRIMARY KEY (%1)").arg(terms.join(QStringLiteral(", ")));
    AppendWithSeparator(text, conflictClause, QStringLiteral(" "));
    return true;
  }
  return false;
}

QString TSlTable::DeclaredColumnKeyName(TSlField* field) {
  if (WithoutRowid || Definition.isEmpty() || !field || !field->IsPrimaryKey() ||
      CountPrimaryKeyFields(this) != 1)
    return QString();
  for (const TKeyConstraintInfo& key : GetKeyConstraints(Definition)) {
    if (!key.Primary || key.Columns.size() != 1) continue;
    // The text names the column as it was loaded.
    const QString column = RenamedColumns.value(key.Columns.first().toLower(), key.Columns.first());
    if (column.compare(field->GetName(), Qt::CaseInsensitive) != 0) return QString();
    return key.InColumn ? key.Name : TableConstraintNameOver(Definition, key.Columns);
  }
  return QString();
}

void TSlIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  SetIndexKind(ikPlain);
  TSlDatabase* database = SlDatabaseOf(this);
  RefreshFromSQL(
      GetColumns(), QStringLiteral("PRAGMA main.index_info(%1);").arg(SlQuoteLiteral(GetName())),
      TMetadataFilter(), flags, [this, flags](TEngQuery* row, void*) { LoadPartFromQuery(row, flags); },
      nullptr);
  const QString definition = query->GetString(QStringLiteral("defintion"));
  FWhereCondition = PartialIndexCondition(definition);
  TMetaObjectList* parts = GetColumns();
  if (!definition.trimmed().isEmpty()) {
    if (SupportsExpressions() && parts) {
      QStringList terms;
      GetIndexColumnNames(definition, terms);
      if (terms.size() == parts->GetCount())
        for (int i = 0; i < parts->GetCount(); ++i)
          if (auto* part = dynamic_cast<TMetaIndexPart*>(parts->GetItem(i));
              part && part->GetName().isEmpty()) {
            part->SetIsExpression(true);
            part->SetObjectName(terms.at(i));
          }
    }
    TSlIndexParser& parser = SharedSlParsers().Index;
    parser.SetTarget(this);
    parser.Analyse(definition);
    parser.SetTarget(nullptr);
    // The grammar reads plain column terms only and stops at the first expression: the sort order
    // and collation of every term come from the text, or a recreate writes an expression's DESC
    // and a UNIQUE index's COLLATE NOCASE (which makes 'A' and 'a' one value) away.
    const QList<TIndexTermInfo> terms = GetIndexTerms(definition);
    if (parts && terms.size() == parts->GetCount())
      for (int i = 0; i < parts->GetCount(); ++i)
        if (auto* part = dynamic_cast<TSlIndexPart*>(parts->GetItem(i))) {
          part->SetSortOrder(terms.at(i).Descending ? soDescending : soAscending);
          part->SetCollation(terms.at(i).Collation);
        }
  } else {
    FConstraintName.clear();
    QString tableText;
    if (database && GetParentObject())
      database->GetTableDefinitionSQL(GetParentObject()->GetName(), tableText);
    TSlNamedConstraintParser& parser = SharedSlParsers().NamedConstraint;
    parser.SetTarget(this);
    parser.Analyse(tableText);
    parser.SetTarget(nullptr);
    if (FConstraintName.isEmpty() && parts) {
      QStringList columns;
      for (int i = 0; i < parts->GetCount(); ++i) columns << parts->GetItem(i)->GetName();
      FConstraintName = TableConstraintNameOver(tableText, columns);
    }
    // The catalog tells which index serves the key: a UNIQUE constraint over the key's columns in
    // another order would otherwise be taken for a second key, which no CREATE TABLE takes.
    QString origin;
    if (THost* host = GetHost(); host && host->GetConnected() && GetParentObject())
      host->QueryForEach(
          QStringLiteral("PRAGMA main.index_list(%1)").arg(SlQuoteLiteral(GetParentObject()->GetName())), 0,
          [&](TEngQuery* row, int) {
            if (row->GetString(QStringLiteral("name")) == GetName())
              origin = row->GetString(QStringLiteral("origin"));
          });
    const bool primary = origin.isEmpty() ? MatchesPrimaryKeyFields() : origin == QLatin1String("pk");
    SetIndexKind(primary ? ikPrimary : ikUniqueConstraint);
    // The constraint's conflict clause and the collations its text gives its columns: the index
    // SQLite made for it keeps neither, and without them a recreate changes what a duplicate is
    // and what inserting one does.
    FConflict = 0;
    for (const TKeyConstraintInfo& key : GetKeyConstraints(tableText)) {
      bool matches = parts && key.Primary == IsPrimary() && key.Columns.size() == parts->GetCount();
      for (int i = 0; matches && i < parts->GetCount(); ++i)
        matches = key.Columns.at(i).compare(parts->GetItem(i)->GetName(), Qt::CaseInsensitive) == 0;
      if (!matches) continue;
      // A column's own clause is named in its definition, which the reader above skips.
      if (FConstraintName.isEmpty()) FConstraintName = key.Name;
      FConflict = IndexOfText(SQLiteConflictAlgorithms(), key.Conflict, 0);
      // PRAGMA index_info has no sort order either: a key declared (a DESC) would come back ASC.
      for (int i = 0; i < parts->GetCount(); ++i)
        if (auto* part = dynamic_cast<TSlIndexPart*>(parts->GetItem(i))) {
          if (!key.Collations.at(i).isEmpty()) part->SetCollation(key.Collations.at(i));
          part->SetSortOrder(key.Descending.value(i) ? soDescending : soAscending);
        }
      break;
    }
  }
  GetConstraint()->SetSystemNamed(FConstraintName.isEmpty() && IsSystem());
  FLoadedAsConstraint = IsConstraint();
  FLoadedAsPrimary = IsPrimary();
}

QString TSlIndex::GetDisplayName(int mode) {
  if (IsConstraint() && !FConstraintName.isEmpty())
    if (TMetaDatabase* database = GetDatabase()) return database->QuoteIdentifier(FConstraintName);
  return TMetaIndex::GetDisplayName(0);
  Q_UNUSED(mode);
}

bool TSlIndex::IsSystem() {
  return GetName().contains(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
         GetName().contains(QLatin1String("autoindex"), Qt::CaseInsensitive);
}

void TSlIndex::GetDefinition(QString& text) {
  text.clear();
  if (IsSystem()) return;
  TMetaObject* owner = GetParentObject();
  if (!owner) return;
  QString columns;
  GetColumnListText(columns);
  // A partial index without its condition would cover, and for a unique one refuse, every row.
  const QString where =
      FWhereCondition.isEmpty() ? QString() : QStringLiteral("\r\n  WHERE ") + FWhereCondition;
  text = QStringLiteral("CREATE %1INDEX %2\r\n  ON %3\r\n  (%4)%5;")
             .arg(IsUnique() ? QStringLiteral("UNIQUE ") : QString(), GetDisplayName(0),
                  owner->GetDisplayName(1), columns, where);
}

void TSlIndex::GetInlineDefinition(QString& text) {
  // That key is written on its column (TSlField::GetPrimaryKeyClause).
  if (auto* table = dynamic_cast<TSlTable*>(GetTable());
      table && IsPrimary() && FindPrimaryKeyIndex(table) == this && table->DescendingIntegerKey()) {
    text.clear();
    return;
  }
  TMetaIndex::GetInlineDefinition(text);
  QString conflict;
  if (IsConstraint()) TSlField::GetConflictClause(FConflict, conflict);
  AppendWithSeparator(text, conflict, QStringLiteral(" "));
}

void TSlIndex::GetCreateScript(QString& text) {
  if (IsConstraint())
    GetAlterScript(text);
  else
    TMetaIndex::GetCreateScript(text);
}

void TSlIndex::GetRenameScript(QString& text) {
  if (IsConstraint())
    GetAlterScript(text);
  else
    TMetaIndex::GetRenameScript(text);
}

void TSlIndex::ClearPrimaryKeyFields() {
  TMetaTable* table = GetTable();
  TMetaObjectList* fields = table ? table->GetFields() : nullptr;
  for (int i = 0; fields && i < fields->GetCount(); ++i)
    if (auto* field = dynamic_cast<TSlField*>(fields->GetItem(i)); field && field->IsPrimaryKey()) {
      field->SetPrimaryKey(false);
      field->ClearModifications(false);
    }
}

void TSlIndex::GetAlterScript(QString& text) {
  if (FLoadedAsPrimary && !IsPrimary()) ClearPrimaryKeyFields();
  auto* table = dynamic_cast<TSlTable*>(GetTable());
  if (IsConstraint() && table)
    table->BuildRecreateScript(text);
  else
    TMetaIndex::GetAlterScript(text);
}

void TSlIndex::GetDropScript(QString& text, bool cascade) {
  auto* table = dynamic_cast<TSlTable*>(GetTable());
  // What the index is on the server decides: a constraint lives in CREATE TABLE, a plain index is
  // dropped on its own; a new constraint is only in the new definition.
  const bool loadedAsPlain = !IsNew() && !FLoadedAsConstraint;
  if (table && ((IsConstraint() && !loadedAsPlain) || FLoadedAsConstraint)) {
    if (IsPrimary() || FLoadedAsPrimary) ClearPrimaryKeyFields();
    table->BuildRecreateScriptWithout(this, text);
    return;
  }
  text = QStringLiteral("DROP INDEX %1;")
             .arg(GetDatabase() ? GetDatabase()->QuoteIdentifier(GetLoadedName().isEmpty() ? GetName()
                                                                                           : GetLoadedName())
                                : GetName());
  Q_UNUSED(cascade);
}

void TSlIndex::ApplyChanges() {
  if (!ApplyAsTableChange(this)) TMetaIndex::ApplyChanges();
}

void TSlIndex::StoreOriginalState() {
  TMetaIndex::StoreOriginalState();
  FLoadedAsConstraint = IsConstraint();
  FLoadedAsPrimary = IsPrimary();
}

void TSlIndex::Assign(TObject* source) {
  TMetaIndex::Assign(source);
  if (auto* other = dynamic_cast<TSlIndex*>(source); other && other != this) {
    SetConstraintName(other->FConstraintName);
    FWhereCondition = other->FWhereCondition;
    FConflict = other->FConflict;
    FLoadedAsConstraint = other->FLoadedAsConstraint;
    FLoadedAsPrimary = other->FLoadedAsPrimary;
  }
}

// ---------------------------------------------------------------------------------------------------
// TSlTrigger

TSlTrigger::TSlTrigger(TVGObject* parent) : TMetaTrigger(parent) {
  SetBody(QStringLiteral("BEGIN\r\n  |/* Insert trigger body here */\r\nEND"));
}

void TSlTrigger::SetTiming(int value) {
  if (value == Timing) return;
  Changed();
  Timing = value;
}

void TSlTrigger::SetEvent(int value) {
  if (value == Event) return;
  Changed();
  Event = value;
}

void TSlTrigger::SetUpdateColumns(const QString& value) {
  if (value == UpdateColumns) return;
  Changed();
  UpdateColumns = value;
}

void TSlTrigger::SetWhenCondition(const QString& value) {
  if (value == WhenCondition) return;
  Changed();
  WhenCondition = value;
}

QString TSlTrigger::GetTimingText() const {
  return Timing == sttInsteadOf ? QStringLiteral("INSTEAD OF")
         : Timing == sttAfter   ? QStringLiteral("AFTER")
                                : QStringLiteral("BEFORE");
}

namespace {

// The names of a column list as SQLite reads it: items split at commas and blanks, an item in any of
// SQLite's quotes ("a b", [a b], `a b`) kept whole without its quotes.
QStringList CommaTextNames(const QString& text) {
  QStringList names;
  TSlTokenCursor cursor(text);
  while (cursor.Next())
    if (!cursor.Is(QStringLiteral(","))) names << DequoteSQLiteIdentifier(cursor.Current());
  return names;
}

}  // namespace

qint32 TSlTrigger::GetUpdateColumnsMask() {
  const QStringList names = CommaTextNames(UpdateColumns);
  auto* owner = dynamic_cast<TMetaFieldContainer*>(GetParentObject());
  TMetaObjectList* fields = owner ? owner->GetFields() : nullptr;
  quint32 mask = 0;
  for (int i = 0; fields && i < fields->GetCount() && i < 32; ++i)
    if (names.contains(fields->GetItem(i)->GetName(), Qt::CaseInsensitive)) mask |= quint32(1) << i;
  return qint32(mask);
}

void TSlTrigger::GetUpdateColumnsFromMask(qint32 mask, QString& text) {
  auto* owner = dynamic_cast<TMetaFieldContainer*>(GetParentObject());
  TMetaObjectList* fields = owner ? owner->GetFields() : nullptr;
  QStringList names;
  for (int i = 0; fields && i < fields->GetCount() && i < 32; ++i)
    if ((quint32(mask) >> i) & 1u) names << fields->GetItem(i)->GetName();
  text = names.join(QStringLiteral(", "));
}

namespace {

// Reads the header of a CREATE TRIGGER text token by token: name, timing, event, the UPDATE OF
// columns as written and the FOR EACH clause. The tokenizer knows the four quotes SQLite takes for
// a name, where the grammar reader stops at a bracketed or back-quoted one and would leave the
// trigger with the default BEFORE INSERT, which a recreate then writes back. Nothing is set unless
// the whole header up to the table name was read.
void ReadTriggerHeader(TSlTrigger* trigger, const QString& text) {
  TSlTokenCursor cursor(text);
  if (!cursor.SkipTo(QStringLiteral("TRIGGER")) || !cursor.Next()) return;
  if (cursor.Is(QStringLiteral("IF")) && !(cursor.Next() && cursor.Next() && cursor.Next())) return;
  QString name = cursor.Current();
  if (!cursor.Next()) return;
  if (cursor.Is(QStringLiteral("."))) {
    if (!cursor.Next()) return;
    name = cursor.Current();
    if (!cursor.Next()) return;
  }
  int timing = sttBefore;
  if (cursor.Is(QStringLiteral("AFTER"))) {
    timing = sttAfter;
    cursor.Next();
  } else if (cursor.Is(QStringLiteral("BEFORE"))) {
    cursor.Next();
  } else if (cursor.Is(QStringLiteral("INSTEAD"))) {
    timing = sttInsteadOf;
    if (!cursor.Next() || !cursor.Is(QStringLiteral("OF"))) return;
    cursor.Next();
  }
  int event = -1;
  QStringList columns;
  if (cursor.Is(QStringLiteral("INSERT"))) {
    event = 0;
  } else if (cursor.Is(QStringLiteral("DELETE"))) {
    event = 1;
  } else if (cursor.Is(QStringLiteral("UPDATE"))) {
    event = 2;
    if (cursor.Next() && cursor.Is(QStringLiteral("OF"))) {
      event = 3;
      while (cursor.Next() && !cursor.Is(QStringLiteral("ON")))
        if (!cursor.Is(QStringLiteral(","))) columns << cursor.Current();
    }
  }
  if (event < 0 || !(cursor.Is(QStringLiteral("ON")) || cursor.SkipTo(QStringLiteral("ON")))) return;
  bool forEachStatement = false;
  // The table name, qualified or not, then FOR EACH ROW or STATEMENT.
  if (cursor.Next() && cursor.Next() && cursor.Is(QStringLiteral(".")) && cursor.Next()) cursor.Next();
  if (cursor.Is(QStringLiteral("FOR")) && cursor.Next() && cursor.Next())
    forEachStatement = cursor.Is(QStringLiteral("STATEMENT"));
  trigger->SetObjectName(DequoteSQLiteIdentifier(name));
  trigger->Timing = timing;
  trigger->Event = event;
  trigger->UpdateColumns = columns.join(QStringLiteral(", "));
  trigger->ForEachStatement = forEachStatement;
}

}  // namespace

void TSlTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  // The header comes from the CREATE text; the catalog row has no timing or event columns.
  TMetaObject::LoadFromQuery(query, flags);
  QString body = query->GetString(QStringLiteral("definition"));
  UpdateColumns.clear();
  {
    TSlTriggerParser parser;
    parser.SetTarget(this);
    parser.Analyse(body);
    parser.SetTarget(nullptr);
  }
  ReadTriggerHeader(this, body);
  // The WHEN and BEGIN keywords as the tokenizer finds them: a name in brackets or back quotes
  // ([begin], `when`) is no keyword, where a plain text search cut the trigger there.
  int when = -1;
  int begin = -1;
  TSlTokenCursor cursor(body);
  while (cursor.Next()) {
    if (cursor.Is(QStringLiteral("BEGIN"))) {
      begin = cursor.CurrentStart();
      break;
    }
    if (when < 0 && cursor.Is(QStringLiteral("WHEN"))) when = cursor.CurrentEnd();
  }
  WhenCondition =
      when < 0 ? QString() : body.mid(when, (begin < 0 ? int(body.size()) : begin) - when).trimmed();
  SetBody(begin < 0 ? body : body.mid(begin));
}

void TSlTrigger::GetDefinition(QString& text) {
  QString event = SQLiteTriggerEvents().value(Event, QStringLiteral("INSERT"));
  if (Event == 3) event += QLatin1Char(' ') + UpdateColumns;
  TMetaObject* owner = GetParentObject();
  QString tail = ForEachStatement ? QStringLiteral("  FOR EACH STATEMENT\r\n") : QString();
  if (!WhenCondition.trimmed().isEmpty())
    tail += QStringLiteral("  WHEN ") + WhenCondition + QStringLiteral("\r\n");
  QString body;
  GetBody(body);
  text = QStringLiteral("CREATE TRIGGER %1\r\n  %2 %3\r\n  ON %4\r\n%5;")
             .arg(GetDisplayName(0), GetTimingText(), event, owner ? owner->GetDisplayName(1) : QString(),
                  tail + body);
}

void TSlTrigger::GetDropScript(QString& text, bool) {
  TMetaDatabase* database = GetDatabase();
  const QString name = GetLoadedName().isEmpty() ? GetName() : GetLoadedName();
  text = QStringLiteral("DROP TRIGGER %1;").arg(database ? database->QuoteIdentifier(name) : name);
}

void TSlTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  auto* other = dynamic_cast<TSlTrigger*>(source);
  if (!other || other == this) return;
  SetTiming(other->Timing);
  SetUpdateColumns(other->UpdateColumns);
  SetWhenCondition(other->WhenCondition);
  SetEvent(other->Event);
  ForEachStatement = other->ForEachStatement;
  QString body;
  other->GetBody(body);
  SetBody(body);
}

bool TSlTriggerType::OnView() {
  TMetaObject* trigger = GetOwnerObject();
  return trigger && dynamic_cast<TMetaView*>(trigger->GetParentObject()) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TSlForeignKey

bool TSlForeignKey::TClassMethods::SupportsRule(int, int serverVersion) const {
  return serverVersion >= 3060000;
}

void TSlForeignKey::TClassMethods::GetOIDParamName(TMetaObject*, int level, QString& name) const {
  name = level == 1 ? QStringLiteral("id") : QString();
}

void TSlForeignKeyPart::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  name = level == 1 ? QStringLiteral("from") : level == 2 ? QStringLiteral("id") : QString();
}

void TSlForeignKeyPart::TClassMethods::GetOIDParamName(TMetaObject*, int level, QString& name) const {
  name = level == 2 ? QStringLiteral("id") : QString();
}

void TSlForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(query->GetString(QStringLiteral("to")));
}

bool TSlForeignKeyParts::AcceptQueryRow(TEngQuery* query) {
  auto* key = dynamic_cast<TMetaForeignKey*>(GetOwnerObject());
  bool ok = false;
  const qint64 id = query->GetString(QStringLiteral("id")).trimmed().toLongLong(&ok);
  return key && (ok ? id : -1) == key->GetOID();
}

TSlForeignKey::TSlForeignKey(TVGObject* parent)
    : TMetaForeignKey(parent),
      InsertTemplate(GetDefaultInsertTriggerName()),
      UpdateTemplate(GetDefaultUpdateTriggerName()),
      RefDeleteTemplate(GetDefaultRefDeleteTriggerName()),
      RefUpdateTemplate(GetDefaultRefUpdateTriggerName()) {
  SetOID(-1);
}

void TSlForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  bool ok = false;
  const qint64 id = query->GetString(QStringLiteral("id")).trimmed().toLongLong(&ok);
  SetOID(ok ? id : -1);
  const QString name = QStringLiteral("Foreign_key%1").arg(GetOID() + 1, 2, 10, QLatin1Char('0'));
  SetLoadedName(name);
  SetReferencedTableName(query->GetString(QStringLiteral("table")));
  // The declared actions are what the key is; they are read also while enforcement is off, so a
  // recreated table keeps them.
  const auto rule = [query](const char* column) {
    return query->FieldExists(QLatin1String(column)) ? RuleFromText(query->GetString(QLatin1String(column)))
                                                     : quint8(frRestrict);
  };
  SetUpdateRule(rule("on_update"));
  SetDeleteRule(rule("on_delete"));
  if (TMetaForeignKeyParts* parts = GetColumns()) {
    parts->Clear();
    AddPart(query->GetString(QStringLiteral("from")), query->GetString(QStringLiteral("to")));
  }
  GetConstraint()->SetSystemNamed(true);
}

void TSlForeignKey::GetCreateScript(QString& text) {
  GetAlterScript(text);
  QString triggers;
  GetForeignKeyTriggerScript(triggers);
  AppendWithSeparator(text, triggers, QStringLiteral("\r\n\r\n"));
}

void TSlForeignKey::GetAlterScript(QString& text) {
  text.clear();
  if (auto* table = dynamic_cast<TSlTable*>(GetTable())) table->BuildRecreateScript(text);
}

void TSlForeignKey::GetDropScript(QString& text, bool cascade) {
  if (auto* table = dynamic_cast<TSlTable*>(GetTable()))
    table->BuildRecreateScriptWithout(this, text);
  else
    TMetaForeignKey::GetDropScript(text, cascade);
}

void TSlForeignKey::GetInlineDefinition(QString& text) {
  // A key without a name is written without a CONSTRAINT clause.
  const bool systemNamed = GetConstraint()->IsSystemNamed();
  if (GetName().trimmed().isEmpty()) GetConstraint()->SetSystemNamed(true);
  TMetaForeignKey::GetInlineDefinition(text);
  GetConstraint()->SetSystemNamed(systemNamed);
  TMetaForeignKeyParts* parts = GetColumns();
  if (parts && parts->GetCount() > 0 && parts->GetPart(0)->GetReferencedFieldName().isEmpty())
    text.remove(QStringLiteral("()"));
  // SQLite takes MATCH and does not act on it; the recreated table's text keeps what was declared.
  if (!Match.isEmpty()) text += QStringLiteral("\r\n    ") + Match;
  // Left out, a deferred key would be checked at each statement again, failing transactions that
  // write a child row before its parent.
  if (!Deferral.isEmpty()) text += QStringLiteral("\r\n    ") + Deferral;
}

void TSlForeignKey::Assign(TObject* source) {
  TMetaForeignKey::Assign(source);
  auto* other = dynamic_cast<TSlForeignKey*>(source);
  if (!other || other == this) return;
  // The id tells where the table's text declares the key: a clone writes the keys in that order.
  SetOID(other->GetOID());
  Deferral = other->Deferral;
  Match = other->Match;
  CreateTriggers = other->CreateTriggers;
  InsertTemplate = other->InsertTemplate;
  UpdateTemplate = other->UpdateTemplate;
  RefDeleteTemplate = other->RefDeleteTemplate;
  RefUpdateTemplate = other->RefUpdateTemplate;
  CascadeDelete = other->CascadeDelete;
  CascadeUpdate = other->CascadeUpdate;
  TriggerSettingsStored = other->TriggerSettingsStored;
}

void TSlForeignKey::ApplyChanges() {
  if (!ApplyAsTableChange(this)) TMetaForeignKey::ApplyChanges();
}

void TSlForeignKey::GetForeignKeyTriggerScript(QString& text) {
  text.clear();
  if (!CreateTriggers) return;
  const auto or_default = [](const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
  };
  text = BuildForeignKeyTriggerScript(this, or_default(InsertTemplate, GetDefaultInsertTriggerName()),
                                      or_default(UpdateTemplate, GetDefaultUpdateTriggerName()),
                                      or_default(RefDeleteTemplate, GetDefaultRefDeleteTriggerName()),
                                      or_default(RefUpdateTemplate, GetDefaultRefUpdateTriggerName()),
                                      CascadeDelete, CascadeUpdate);
}

QList<QPair<QString, QString>> TSlForeignKey::EmulationTriggerNames() {
  const auto or_default = [](const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
  };
  TMetaTable* table = GetTable();
  const QString child = table ? table->GetName() : QString();
  try {
    return {
        {GetForeignTableName(),
         ExpandForeignKeyTriggerName(this, or_default(RefUpdateTemplate, GetDefaultRefUpdateTriggerName()))},
        {GetForeignTableName(),
         ExpandForeignKeyTriggerName(this, or_default(RefDeleteTemplate, GetDefaultRefDeleteTriggerName()))},
        {child, ExpandForeignKeyTriggerName(this, or_default(InsertTemplate, GetDefaultInsertTriggerName()))},
        {child,
         ExpandForeignKeyTriggerName(this, or_default(UpdateTemplate, GetDefaultUpdateTriggerName()))}};
  } catch (const Exception&) {
    return {};
  }
}

bool TSlForeignKey::OffersTriggerEmulation() {
  TMetaDatabase* database = GetDatabase();
  auto* options = database ? dynamic_cast<TSlConnectionOptions*>(database->GetConnectionOptions()) : nullptr;
  return IsNew() && (!options || options->GetInitialForeignKeyMode() != TSlConnectionOptions::fkmEnabled);
}

bool TSlForeignKey::ForeignKeysEnforced() {
  TSlDatabase* database = SlDatabaseOf(this);
  return database && database->ForeignKeysEnforced();
}

void TSlForeignKeys::GetInlineDefinitions(bool withCaption, const QString& separator, QString& text) {
  // The captioned list (no script writes one) goes as the base writes it.
  if (withCaption) {
    TMetaForeignKeys::GetInlineDefinitions(withCaption, separator, text);
    return;
  }
  QList<TSlForeignKey*> keys;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* key = dynamic_cast<TSlForeignKey*>(GetItem(i))) keys << key;
  std::stable_sort(keys.begin(), keys.end(), [](TSlForeignKey* a, TSlForeignKey* b) {
    // A loaded key keeps its id on the clone that writes the recreated table; a new one has none.
    const bool aLoaded = a->GetOID() >= 0;
    const bool bLoaded = b->GetOID() >= 0;
    if (aLoaded != bLoaded) return aLoaded;
    return aLoaded && a->GetOID() > b->GetOID();
  });
  QStringList definitions;
  for (TSlForeignKey* key : keys) {
    QString definition;
    key->GetInlineDefinition(definition);
    if (!definition.trimmed().isEmpty()) definitions << definition.trimmed();
  }
  text = definitions.join(separator.isEmpty() ? QStringLiteral(",\r\n  ") : separator);
}

void TSlForeignKeys::ExecuteRefresh(TQueryInfoList*, int flags) {
  auto* table = dynamic_cast<TSlTable*>(GetOwnerObject());
  TSlDatabase* database = SlDatabaseOf(table);
  THost* host = database ? database->GetHost() : nullptr;
  if (!table || !host) return;
  // The keys of the last load, by id; those the PRAGMA lists no more are freed at the end.
  QList<TSlForeignKey*> previous;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* key = dynamic_cast<TSlForeignKey*>(GetItem(i)); key && !key->IsNew()) previous << key;
  // New keys that the catalog lists now were just written: they become the loaded keys, instead of
  // staying behind as new ones that the next change would write a second time.
  QList<TSlForeignKey*> written;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* key = dynamic_cast<TSlForeignKey*>(GetItem(i)); key && key->IsNew()) written << key;
  const auto writtenKey = [&written](TEngQuery* query) -> TSlForeignKey* {
    const QString table = query->GetString(QStringLiteral("table"));
    const QString from = query->GetString(QStringLiteral("from"));
    for (TSlForeignKey* key : written) {
      TMetaForeignKeyParts* parts = key->GetColumns();
      if (key->GetForeignTableName().compare(table, Qt::CaseInsensitive) == 0 && parts &&
          parts->GetCount() > 0 && parts->GetPart(0)->GetName().compare(from, Qt::CaseInsensitive) == 0) {
        written.removeAll(key);
        return key;
      }
    }
    return nullptr;
  };
  QList<TSlForeignKey*> loaded;
  if (database->ForeignKeysSupported)
    host->QueryForEach(
        QStringLiteral("PRAGMA main.foreign_key_list(%1)").arg(SlQuoteLiteral(table->GetName())), flags,
        [&](TEngQuery* query, int) {
          bool ok = false;
          const qint64 id = query->GetString(QStringLiteral("id")).trimmed().toLongLong(&ok);
          if (!ok) return;
          for (TSlForeignKey* key : loaded)
            if (key->GetOID() == id) {
              key->AddPart(query->GetString(QStringLiteral("from")), query->GetString(QStringLiteral("to")));
              key->ClearModifications(false);
              return;
            }
          // Ids follow the clauses' order in the CREATE text, which a change may shift: a written
          // key is found by what it is before any key is found by its id.
          TSlForeignKey* key = writtenKey(query);
          const bool adopted = key != nullptr;
          for (TSlForeignKey* old : previous)
            if (!key && old->GetOID() == id) key = old;
          if (key && !adopted)
            previous.removeAll(key);
          else if (!key)
            key = dynamic_cast<TSlForeignKey*>(AddNew());
          if (!key) return;
          key->LoadRow(query, flags);
          if (adopted) {
            // Its triggers were made with it.
            key->CreateTriggers = false;
            key->SetNew(false);
            key->ClearModifications(false);
          }
          loaded << key;
        });
  for (TSlForeignKey* gone : previous) Delete(IndexOf(gone));
  const QList<TForeignKeyDeferral> deferrals = GetForeignKeyDeferrals(table->Definition);
  // The names come from the FOREIGN KEY clauses of the CREATE text.
  for (TSlForeignKey* key : loaded) {
    TMetaForeignKeyParts* parts = key->GetColumns();
    if (!parts || parts->GetCount() == 0) continue;
    key->Deferral.clear();
    key->Match.clear();
    for (const TForeignKeyDeferral& deferral : deferrals) {
      bool matches = deferral.ReferencedTable.compare(key->GetForeignTableName(), Qt::CaseInsensitive) == 0 &&
                     deferral.Columns.size() == parts->GetCount();
      for (int k = 0; matches && k < parts->GetCount(); ++k)
        matches = parts->GetPart(k)->GetName().compare(deferral.Columns.at(k), Qt::CaseInsensitive) == 0;
      if (matches) {
        key->Deferral = deferral.Deferral;
        key->Match = deferral.Match;
        break;
      }
    }
    const bool referencesColumns = !parts->GetPart(0)->GetReferencedFieldName().isEmpty();
    for (const TForeignKeyInfo& info : table->ForeignKeyInfos) {
      if (info.ReferencedTable.compare(key->GetForeignTableName(), Qt::CaseInsensitive) != 0) continue;
      bool matches = true;
      if (referencesColumns) {
        matches =
            parts->GetCount() == info.Columns.size() && parts->GetCount() == info.ReferencedColumns.size();
        for (int k = 0; matches && k < parts->GetCount(); ++k)
          matches = parts->GetPart(k)->GetName().compare(info.Columns.at(k), Qt::CaseInsensitive) == 0 &&
                    parts->GetPart(k)->GetReferencedFieldName().compare(info.ReferencedColumns.at(k),
                                                                        Qt::CaseInsensitive) == 0;
      } else {
        matches = info.ReferencedColumns.isEmpty();
      }
      if (!matches) continue;
      if (!info.Name.isEmpty()) {
        key->SetLoadedName(info.Name);
      }
      key->GetConstraint()->SetSystemNamed(info.Name.isEmpty());
      break;
    }
    key->ClearModifications(false);
  }
}

// ---------------------------------------------------------------------------------------------------
// TSlCheck

void TSlCheck::GetAlterScript(QString& text) {
  text.clear();
  if (auto* table = dynamic_cast<TSlTable*>(GetParentObject())) table->BuildRecreateScript(text);
}

void TSlCheck::GetDropScript(QString& text, bool cascade) {
  if (auto* table = dynamic_cast<TSlTable*>(GetParentObject()))
    table->BuildRecreateScriptWithout(this, text);
  else
    TMetaCheck::GetDropScript(text, cascade);
}

void TSlCheck::ApplyChanges() {
  if (!ApplyAsTableChange(this)) TMetaCheck::ApplyChanges();
}

void TSlChecks::ExecuteRefresh(TQueryInfoList*, int) {
  auto* table = dynamic_cast<TSlTable*>(GetOwnerObject());
  TSlDatabase* database = SlDatabaseOf(table);
  if (!table || !database) return;
  CheckTexts.clear();
  CheckNames.clear();
  QString definition;
  database->GetTableDefinitionSQL(table->GetName(), definition);
  for (const TCheckConstraintInfo& check : GetCheckConstraints(definition)) {
    CheckNames << check.Name;
    CheckTexts << check.Expression;
  }
  QList<TMetaCheck*> kept;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* check = dynamic_cast<TMetaCheck*>(GetItem(i))) kept << check;
  for (int i = 0; i < CheckTexts.size(); ++i) {
    TMetaCheck* check = kept.isEmpty() ? dynamic_cast<TMetaCheck*>(AddNew()) : kept.takeFirst();
    if (!check) continue;
    check->SetCondition(CheckTexts.at(i));
    if (!CheckNames.at(i).isEmpty()) {
      check->SetObjectName(CheckNames.at(i));
      check->GetConstraint()->SetSystemNamed(false);
    } else {
      if (check->GetName().isEmpty()) check->AssignDefaultName();
      check->GetConstraint()->SetSystemNamed(true);
    }
    check->ClearModifications(false);
    check->SetNew(false);
  }
  for (TMetaCheck* gone : kept) Delete(IndexOf(gone));
}

bool TSlField::SaveChanges(bool refreshAfter) {
  return SaveAsTableChild(this, refreshAfter,
                          [this](bool refresh) { return TMetaField::SaveChanges(refresh); });
}

void TSlField::Drop(bool cascade, bool& done) {
  if (!DropAsTableChild(this, cascade, done)) TMetaField::Drop(cascade, done);
}

bool TSlIndex::SaveChanges(bool refreshAfter) {
  return SaveAsTableChild(this, refreshAfter,
                          [this](bool refresh) { return TMetaIndex::SaveChanges(refresh); });
}

void TSlIndex::Drop(bool cascade, bool& done) {
  if (!DropAsTableChild(this, cascade, done)) TMetaIndex::Drop(cascade, done);
}

bool TSlForeignKey::SaveChanges(bool refreshAfter) {
  return SaveAsTableChild(this, refreshAfter,
                          [this](bool refresh) { return TMetaForeignKey::SaveChanges(refresh); });
}

void TSlForeignKey::Drop(bool cascade, bool& done) {
  if (!DropAsTableChild(this, cascade, done)) TMetaForeignKey::Drop(cascade, done);
}

bool TSlCheck::SaveChanges(bool refreshAfter) {
  return SaveAsTableChild(this, refreshAfter,
                          [this](bool refresh) { return TMetaCheck::SaveChanges(refresh); });
}

void TSlCheck::Drop(bool cascade, bool& done) {
  if (!DropAsTableChild(this, cascade, done)) TMetaCheck::Drop(cascade, done);
}
