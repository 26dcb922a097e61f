/*
 * Reads Firebird tables, columns and views from catalog rows and writes the SQL that creates,
 * changes and drops them. A column's load sets its key, null and identity state; later
 * GetAlterPropertyScript takes a recorded change and picks the statement for it, passing type
 * changes to GetAlterTypeScript and flag changes to GetFieldFlagsScript, which asks the table for
 * its key scripts. The server version decides the form in many places: identity columns and SET
 * NOT NULL from 3.0 on, generators with triggers and catalog updates before. The key scripts ask
 * the server for the constraint's present name, so they need a connected database.
 */
#include "IbFbTables.h"

#include "IbFbConstraints.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbDisplayProperties.h"
#include "MetaSQLText.h"
#include "StringProcs.h"
#include "uFieldTypes.h"
#include "uLocalizer.h"
#include "uPropertySuite.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kPrimaryKey = QStringLiteral("PRIMARY KEY");

// Without a database there are no quoting rules to ask for, and the name goes out as it is.
QString Quote(TMetaDatabase* database, const QString& name) {
  return database ? database->QuoteIdentifier(name) : name;
}

void Append(QString& text, const QString& part) {
  AppendWithSeparator(text, part, QStringLiteral(" "));
}

}  // namespace

// Null for a null object and for one whose database is of another kind; callers test the result
// before they ask for server features.
TIbFbDatabase* IbFbDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TIbFbDatabase*>(object->GetDatabase()) : nullptr;
}

// An integer column of the row; the default when the row lacks it, it is NULL or no number.
int IbFbRowInt(TEngQuery* query, const QString& column, int defaultValue) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return defaultValue;
  bool ok = false;
  const int value = query->GetString(column).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

QString IbFbRowName(TEngQuery* query, const QString& column) {
  QString name = query->GetString(column);
  // Only the blanks at the end go, which the catalog's fixed-length names are padded with. A blank
  // at the front may belong to a quoted name: " A  " becomes " A".
  qsizetype end = name.size();
  while (end > 0 && name.at(end - 1).isSpace()) --end;
  name.truncate(end);
  return name;
}

// The comment as a literal's content: quotes doubled.
QString IbFbCommentLiteral(TMetaObject* object) {
  QString comment;
  object->GetCommentText(comment);
  return EscapeQuotes(comment);
}

// A name inside a /* */ comment of a script: a quoted name may hold "*/", which would end the
// comment there and leave the rest of the name to run as SQL.
QString IbFbInComment(const QString& name) {
  return QString(name).replace(QStringLiteral("*/"), QStringLiteral("* /"));
}

// Replaces the whole set. Each kind is a bit number, so the kinds 0 and 2 give 1 | 4 = 5.
void IbFbSetPrivileges(TMetaObject::TPrivilegeSet& privileges, std::initializer_list<int> kinds) {
  privileges = 0;
  for (int kind : kinds) privileges |= TMetaObject::TPrivilegeSet(1) << kind;
}

// ---------------------------------------------------------------------------------------------------
// TIbFbTable

void TIbFbTable::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TIbFbField::ClassRef());
  classes.Add(TIbFbIndex::ClassRef());
  classes.Add(TIbFbCheck::ClassRef());
  classes.Add(TIbFbForeignKey::ClassRef());
  classes.Add(TMetaForeignKeyReference::ClassRef());
}

void TIbFbTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("IsSystem")).trimmed() == u"1");
  // A row without the column, or with NULL in it, gives 0 and so a permanent table. Type 4 is a
  // temporary table that keeps its rows on commit, type 5 one that does not.
  const int relationType = IbFbRowInt(query, QStringLiteral("RELATION_TYPE"), 0);
  FTemporary = relationType == 4 || relationType == 5;
  FPreservesRows = relationType == 4;
  if (flags & rfRows) FUpdateCount = IbFbRowInt(query, QStringLiteral("updatecount"), 1);
}

void TIbFbTable::GetCreateTablePrefix(QString& text) {
  TMetaTable::GetCreateTablePrefix(text);
  if (!FTemporary) return;
  // The inherited prefix may or may not end in a blank; one is added only when needed, and the
  // text ends in a blank for the words that follow.
  if (!text.isEmpty() && !text.endsWith(u' ')) text += u' ';
  text += QStringLiteral("GLOBAL TEMPORARY ");
}

void TIbFbTable::GetTableOptionsClause(QString& text) {
  TMetaTable::GetTableOptionsClause(text);
  // Nothing is written for a temporary table that drops its rows, since ON COMMIT DELETE ROWS is
  // what Firebird assumes without the clause.
  if (FTemporary && FPreservesRows) Append(text, QStringLiteral("ON COMMIT PRESERVE ROWS"));
}

// The generators and triggers come after the inherited script, because a trigger can only be made
// for a table that exists. Deleted columns are passed over.
void TIbFbTable::GetCreateScript(QString& text) {
  TMetaTable::GetCreateScript(text);
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TIbFbField*>(fields->GetItem(i));
    if (!field || field->IsDeleted() || !field->IsAutoIncrement()) continue;
    QString part;
    field->GetAutoIncrementScript(part);
    AppendParagraph(text, part);
  }
}

// Servers without the COMMENT statement get an update of the catalog row instead. The name is
// compared as text there, so it is written without identifier quotes and with its apostrophes
// doubled: O'NEIL becomes O''NEIL.
void TIbFbTable::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (database && database->SupportsCommentStatement()) {
    TMetaTable::GetCommentStatement(text);
    return;
  }
  text = QStringLiteral(
             "/* Comment for table (%2) */\r\nUPDATE RDB$RELATIONS\r\n  SET RDB$DESCRIPTION = '%1' \r\n  "
             "WHERE RDB$RELATION_NAME = '%2';")
             .arg(IbFbCommentLiteral(this), EscapeQuotes(GetName()));
}

int TIbFbTable::GetImageIndex() {
  return FTemporary ? 287 : TMetaTable::GetImageIndex();
}

void TIbFbTable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  IbFbSetPrivileges(privileges, {ibpSelect, ibpInsert, ibpUpdate, ibpDelete, ibpReferences});
}

void TIbFbTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  // A source of another class hands over the framework's part only; assigning a table to itself
  // skips the copy.
  if (auto* other = dynamic_cast<TIbFbTable*>(source); other && other != this) {
    FTemporary = other->FTemporary;
    FPreservesRows = other->FPreservesRows;
  }
}

// Asks the server, not the model, so key changes that are still pending do not show. An empty
// result means that the server has no key, for a new table without a query; the scripts below
// choose between dropping, adding and re-creating by it.
void TIbFbTable::GetPrimaryKeyName(QString& name) {
  name.clear();
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (!database || IsNew()) return;
  // The name is bound, never pasted: a quoted table name may hold any character.
  database->ExecuteScalar(QStringLiteral("select trim(rc.rdb$constraint_name) as pkname from "
                                         "rdb$relation_constraints rc where rc.rdb$constraint_type = "
                                         "'PRIMARY KEY' and rc.rdb$relation_name = :NAME"),
                          QStringLiteral("pkname"), name, {{QStringLiteral("NAME"), GetName()}});
  name = name.trimmed();
}

void TIbFbTable::GetPrimaryKeyColumns(QString& text) {
  // The key index's order first; then the columns that joined the key since, in table order. A
  // column that left the key (or the table) is no longer among them.
  std::vector<TMetaObject*> columns = GetPrimaryKeyFields();
  if (TMetaObjectList* fields = GetFields())
    for (int i = 0; i < fields->GetCount(); ++i)
      if (std::find(columns.begin(), columns.end(), fields->GetMetaItem(i)) == columns.end())
        columns.push_back(fields->GetMetaItem(i));
  // The key flag is tested after both groups are joined. With an index over A and B, where B has
  // left the key and C has joined it, the list is A, B, C and then the other columns, and the
  // result is "A, C".
  QStringList names;
  for (TMetaObject* object : columns) {
    auto* field = dynamic_cast<TMetaField*>(object);
    if (field && field->IsPrimaryKey() && !field->IsDeleted()) names << field->GetDisplayName(0);
  }
  text = names.join(QStringLiteral(", "));
}

void TIbFbTable::GetDropPrimaryKeyScript(QString& text) {
  text.clear();
  // The name has to come from the server, since a key declared without one has a name such as
  // INTEG_5 that the model cannot work out.
  QString key;
  GetPrimaryKeyName(key);
  // Without a key on the server there is nothing to drop.
  if (key.isEmpty()) return;
  text = QStringLiteral("ALTER TABLE %1\r\n  DROP CONSTRAINT %2;")
             .arg(GetDisplayName(0), Quote(GetDatabase(), key));
}

// Uses the name of the existing key again, so the drop script must run before this one; with the
// old constraint still there the name would be taken.
void TIbFbTable::GetAddPrimaryKeyScript(QString& text) {
  QString key, columns;
  GetPrimaryKeyName(key);
  // A table without a key on the server gets the key name a new key of one column gets.
  if (key.isEmpty()) key = QStringLiteral("PK_%1").arg(GetName());
  GetPrimaryKeyColumns(columns);
  text = QStringLiteral("ALTER TABLE %1\r\n  ADD CONSTRAINT %2\r\n  %3 (%4);")
             .arg(GetDisplayName(0), Quote(GetDatabase(), key), kPrimaryKey, columns);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbField

void TIbFbField::TClassMethods::GetTypeNameForFieldType(int fieldType, int size, QString& text,
                                                        int secondSize) const {
  // The result is complete SQL text including the length. AssignFromDatasetField takes it apart
  // again, so a change to the form of these texts, such as the blob prefix or the angle bracket of
  // the unknown type, must be made there too.
  switch (fieldType) {
    case ftString:
    case ftWideString:
      text = QStringLiteral("VARCHAR(%1)").arg(size);
      break;
    case ftSmallint:
      text = QStringLiteral("SMALLINT");
      break;
    case ftInteger:
    // An unsigned 16-bit word reaches 65535, beyond the 32767 of a SMALLINT.
    case ftWord:
    case ftAutoInc:
      text = QStringLiteral("INTEGER");
      break;
    case ftLargeint:
      // A 64-bit value does not fit an INTEGER.
      text = QStringLiteral("BIGINT");
      break;
    case ftBoolean:
      text = QStringLiteral("CHAR(1)");
      break;
    case ftFloat:
      // A binary floating-point value keeps its digits only in a floating-point type.
      text = QStringLiteral("DOUBLE PRECISION");
      break;
    case ftCurrency:
      // A currency value is a 64-bit integer of ten-thousandths.
      text = QStringLiteral("DECIMAL(18, 4)");
      break;
    // For these kinds the size is the scale and the second size the precision: size 2 with second
    // size 12 gives DECIMAL(12, 2).
    case ftBCD:
    case ftFMTBcd:
      // Exact decimals stay exact: the precision, then the scale.
      text = QStringLiteral("DECIMAL(%1, %2)").arg(secondSize).arg(size);
      break;
    case ftDate:
      text = QStringLiteral("DATE");
      break;
    case ftTime:
      text = QStringLiteral("TIME");
      break;
    case ftDateTime:
    case ftTimeStamp:
      text = QStringLiteral("TIMESTAMP");
      break;
    case ftMemo:
    case ftWideMemo:
      text = QStringLiteral("BLOB SUB_TYPE TEXT");
      break;
    case ftFixedChar:
    case ftFixedWideChar:
      text = QStringLiteral("CHAR(%1)").arg(size);
      break;
    case ftVariant:
    case ftGuid:
      text = QStringLiteral("VARCHAR(255)");
      break;
    // These kinds have no column type to store them. The text is a marker, not SQL;
    // AssignFromDatasetField replaces it by INTEGER.
    case ftUnknown:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftInterface:
    case ftIDispatch:
      text = QStringLiteral("<Unknown>");
      break;
    // Kinds not named above, binary data among them, become a blob.
    default:
      text = QStringLiteral("BLOB SUB_TYPE BLR");
      break;
  }
}

void TIbFbField::TClassMethods::GetTypeNameForDatasetField(TMetaDatabase*, TField* field,
                                                           QString& text) const {
  text.clear();
  // The precision goes in as the second size, which only the decimal kinds use. Without a field
  // the text stays empty.
  if (field) GetTypeNameForFieldType(field->DataType(), field->Size(), text, field->Precision());
}

// SaveToKeeper and LoadFromKeeper cast to this class; with another keeper the identity settings
// would be left out of cancel and undo.
TVGObjectKeeperClass TIbFbField::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TIbFbFieldKeeper>();
}

TIbFbFieldDataType* TIbFbField::GetFieldDataType() {
  return dynamic_cast<TIbFbFieldDataType*>(GetDataType());
}

// Null when the owner is no Firebird table. The script methods that need the table then return
// with an empty text.
TIbFbTable* TIbFbField::GetIbFbTable() {
  return dynamic_cast<TIbFbTable*>(GetOwnerTable());
}

// Goes by the parent object, not by the table class, so it also names a view that owns the column.
QString TIbFbField::TableDisplayName(int mode) {
  TMetaObject* owner = GetParentObject();
  return owner ? owner->GetDisplayName(mode) : QString();
}

// Writes the start so that a re-created column goes on where the sequence stands. With the value
// 40 and a step of 5, Firebird 4 gets (START WITH 45 INCREMENT BY 5), as its start is the first
// value given. With the value 41, Firebird 3 gets (START WITH 41) and gives 42 first. Without a
// known value the column's declared start is used.
QString TIbFbField::IdentityClause() {
  const bool options4 = IsServerVersion(4, 0, 0, 0);
  QString text = options4 && FIdentityAlways ? QStringLiteral("GENERATED ALWAYS AS IDENTITY")
                                             : QStringLiteral("GENERATED BY DEFAULT AS IDENTITY");
  QStringList options;
  if (options4) {
    // From Firebird 4 the start is the first value given, and the sequence takes its own step.
    const qint64 start = FIdentityValueKnown ? FIdentityValue + FIdentityIncrement : FIdentityStart;
    // A start of 1 and a step of 1 are the defaults and need no options. With another step the
    // start is written even if it is 1.
    if (start != 1 || FIdentityIncrement != 1) options << QStringLiteral("START WITH %1").arg(start);
    if (FIdentityIncrement != 1) options << QStringLiteral("INCREMENT BY %1").arg(FIdentityIncrement);
  } else {
    // Firebird 3 gives the start plus one first, and counts by one.
    const qint64 start = FIdentityValueKnown ? FIdentityValue : FIdentityStart;
    // 0 is the default start here, as it makes 1 the first value.
    if (start != 0) options << QStringLiteral("START WITH %1").arg(start);
  }
  if (!options.isEmpty()) text += QStringLiteral(" (%1)").arg(options.join(u' '));
  return text;
}

// An equal value records nothing. On an existing column the recorded change makes
// GetAlterPropertyScript raise, as the server cannot turn a column into an identity column or
// back.
void TIbFbField::SetIdentity(bool value) {
  if (value == FIdentity) return;
  PropertyChanged(ibmdIdentity);
  FIdentity = value;
}

// The four auto-increment settings live in the property suite, where MakeAutoIncrementKey puts
// them. Without a generator name GetAutoIncrementScript writes nothing at all.
QString TIbFbField::GetAutoIncGeneratorName() {
  return GetPropertySuite()->GetValue(kAutoIncGeneratorName);
}

bool TIbFbField::GetCreateAutoIncGenerator() {
  return GetPropertySuite()->GetBool(kCreateAutoIncGenerator, false);
}

QString TIbFbField::GetAutoIncTriggerName() {
  return GetPropertySuite()->GetValue(kAutoIncTriggerName);
}

QString TIbFbField::GetAutoIncProcedureName() {
  return GetPropertySuite()->GetValue(kAutoIncProcedureName);
}

void TIbFbField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  SetPrimaryKey(IbFbRowInt(query, QStringLiteral("isprimarykey"), 0) > 0);
  SetAutoIncrement(IbFbRowInt(query, QStringLiteral("isAutoinc"), 0) > 0);
  FUniqueKeyName = query->GetString(QStringLiteral("uniquekeyname")).trimmed();
  // After the key flag, which makes a key column NOT NULL on its own.
  SetNotNull(query->GetString(QStringLiteral("isnotnull")).trimmed() == u"1");
  // From 3.0 on the identity column decides about auto-increment and overrides the flag set above
  // from the row. A NULL there means an ordinary column.
  if (IsServerVersion(3, 0, 0, 0)) {
    FIdentity = query->FieldExists(QStringLiteral("isidentity")) &&
                !query->FieldIsNullByName(QStringLiteral("isidentity"));
    SetAutoIncrement(FIdentity);
    // The catalog holds 0 for GENERATED ALWAYS; any other value that is not NULL counts as BY
    // DEFAULT.
    FIdentityAlways = FIdentity && query->GetInt64(QStringLiteral("isidentity")) == 0;
    // Gives the fallback for a column that is no identity, for a row without the field and for a
    // NULL, so a reload leaves no setting of a former identity behind.
    const auto read = [&](const QString& column, qint64 fallback) {
      return FIdentity && query->FieldExists(column) && !query->FieldIsNullByName(column)
                 ? query->GetInt64(column)
                 : fallback;
    };
    FIdentityStart = read(QStringLiteral("identitystart"), 0);
    FIdentityIncrement = read(QStringLiteral("identityincrement"), 1);
    // A step of 0 would never move the sequence and would reach the script as INCREMENT BY 0.
    if (FIdentityIncrement == 0) FIdentityIncrement = 1;
    // Where the sequence stands, so a recreated column goes on from there; unknown to a login
    // without USAGE on it.
    FIdentityValueKnown = false;
    FIdentityValue = 0;
    const QString sequence = query->FieldExists(QStringLiteral("identitysequence"))
                                 ? query->GetString(QStringLiteral("identitysequence")).trimmed()
                                 : QString();
    if (FIdentity && !sequence.isEmpty())
      if (TIbFbDatabase* database = IbFbDatabaseOf(this))
        FIdentityValueKnown = database->ReadSequenceValue(sequence, FIdentityValue);
  }
  if (flags & rfRows) {
    FPrimaryKeyName = query->GetString(QStringLiteral("primarykeyname")).trimmed();
    QString value = query->GetString(QStringLiteral("defvalue"));
    // The catalog keeps the default with its keyword, in the letter case it was typed in, while
    // the model keeps the value alone: "default 0" becomes "0".
    const int at = value.indexOf(QStringLiteral("DEFAULT"), 0, Qt::CaseInsensitive);
    if (at >= 0) value.remove(at, 7);
    SetDefaultValue(value.trimmed());
  }
}

// True by the column's own flag or by that of its domain. The scripts call TMetaField::IsNotNull
// instead, so that a domain's NOT NULL is not repeated on the column.
bool TIbFbField::IsNotNull() {
  if (TMetaField::IsNotNull()) return true;
  TIbFbFieldDataType* type = GetFieldDataType();
  return type && type->IsDomainNotNull();
}

void TIbFbField::GetNullClause(QString& text) {
  text = TMetaField::IsNotNull() ? QStringLiteral("NOT NULL") : QString();
}

// A column has no system flag of its own and follows its table or view; without a parent it is no
// system object.
bool TIbFbField::IsSystem() {
  TMetaObject* owner = GetParentObject();
  return owner && owner->IsSystem();
}

bool TIbFbField::IsComputed() {
  TIbFbFieldDataType* type = GetFieldDataType();
  return type && !type->GetComputedSource().isEmpty();
}

// Covers the two kinds of column whose value an ordinary INSERT does not give: GENERATED ALWAYS
// identities and computed columns. The cast is needed because IsComputed is not const; it changes
// nothing.
bool TIbFbField::IsAlwaysGenerated() const {
  return FIdentityAlways || const_cast<TIbFbField*>(this)->IsComputed();
}

// Puts the clauses in the order Firebird's grammar asks for: type, character set, default,
// identity, NOT NULL, key, UNIQUE, collation. The switches let a caller leave parts out; for a
// plain column with all of them on, the text may read VARCHAR(20) DEFAULT 'x' NOT NULL PRIMARY KEY
// UNIQUE, with a collation at the end.
void TIbFbField::GetColumnSpecification(bool notNull, bool primaryKey, bool withDefault, bool withCollation,
                                        bool unique, QString& text) {
  TIbFbFieldDataType* type = GetFieldDataType();
  if (!type) {
    GetDataType()->GetSQLClause(text);
    return;
  }
  type->GetSQLClause(text);
  // For a computed column the type's clause is the whole specification; a default, a null flag, a
  // key or a collation cannot be declared for it.
  if (IsComputed()) return;
  QString part;
  type->GetCharacterSetClause(part);
  Append(text, part);
  if (withDefault) {
    QString value;
    GetDefaultValue(value);
    // NoDefaultValue is the marker of a column without a default and must not get into the script
    // as if it were a value.
    if (!value.isEmpty() && value != NoDefaultValue())
      Append(text, QStringLiteral("DEFAULT %1").arg(value.trimmed()));
  }
  if (FIdentity) Append(text, IdentityClause());
  if (notNull) Append(text, QStringLiteral("NOT NULL"));
  if (primaryKey) Append(text, kPrimaryKey);
  if (unique) Append(text, QStringLiteral("UNIQUE"));
  if (withCollation) {
    type->GetCollationClause(part);
    Append(text, part);
  }
}

// The name is a parameter of its own, so the column can be added under another name than its
// present one; GetDefinition passes the present one.
void TIbFbField::GetAddColumnScript(const QString& name, QString& text) {
  text.clear();
  TIbFbTable* table = GetIbFbTable();
  if (!table) return;
  QString key;
  // An empty key name, from a new table or from one without a key, lets the column declare the key
  // itself in the ADD clause.
  if (!table->IsNew()) table->GetPrimaryKeyName(key);
  // A table that has a key already gets it re-created over all its columns instead.
  const bool inlineKey = IsPrimaryKey() && key.isEmpty();
  // The column's own flag: a NOT NULL domain constrains its columns itself, and a flag copied
  // onto the column would outlive the domain's.
  QString specification;
  GetColumnSpecification(TMetaField::IsNotNull(), inlineKey, true, true, false, specification);
  // The values go in with a single arg call. With chained calls, a default that contains the
  // characters %1 would be taken for a place holder and filled in.
  text = QStringLiteral("ALTER TABLE %1\r\n  ADD %2 %3;")
             .arg(table->GetDisplayName(1), Quote(GetDatabase(), name), specification);
  // The order matters: the column must exist before the key can name it, and the old key must go
  // before the new one takes its name. With a key over A and a new key column B, the script adds
  // B, drops the constraint and adds it again over A and B.
  if (!table->IsNew() && IsPrimaryKey() && !inlineKey) {
    QString part;
    table->GetDropPrimaryKeyScript(part);
    AppendParagraph(text, part);
    table->GetAddPrimaryKeyScript(part);
    AppendParagraph(text, part);
  }
  // Comes last, since the trigger refers to the column just added.
  if (IsAutoIncrement()) {
    QString part;
    GetAutoIncrementScript(part);
    AppendParagraph(text, part);
  }
}

// Writes the generator, the trigger and the procedure that number a column, each only if it is
// asked for. The text stays empty for a type that cannot count or without a generator name; the
// latter is how identity columns set up by MakeAutoIncrementKey pass through without a script.
void TIbFbField::GetAutoIncrementScript(QString& text) {
  text.clear();
  TIbFbFieldDataType* type = GetFieldDataType();
  const QString generator = GetAutoIncGeneratorName();
  if (!type || !type->CanBeAutoIncrement() || generator.isEmpty()) return;
  TMetaDatabase* database = GetDatabase();
  // With the flag off the generator is taken to exist already, and the trigger and procedure
  // merely use it.
  if (GetCreateAutoIncGenerator())
    AppendParagraph(text, QStringLiteral("CREATE GENERATOR %1;").arg(Quote(database, generator)));
  const QString trigger = GetAutoIncTriggerName();
  const QString procedure = GetAutoIncProcedureName();
  if (!trigger.isEmpty() || !procedure.isEmpty()) {
    // The bodies below contain semicolons, so the script's terminator must be changed around them;
    // they end in ^ for that reason. The second call changes it back.
    AppendParagraph(text, TIbFbTypeStorage::GetSetTermStatement(true));
    if (!trigger.isEmpty())
      AppendParagraph(text,
                      QStringLiteral("CREATE TRIGGER %1 FOR %2\r\nACTIVE BEFORE INSERT POSITION 0\r\nAS\r\n"
                                     "BEGIN\r\n  IF (NEW.%3 IS NULL) THEN\r\n    NEW.%3 = GEN_ID(%4,1);\r\n"
                                     "END^")
                          .arg(Quote(database, trigger), TableDisplayName(0), GetDisplayName(0),
                               Quote(database, generator)));
    // SUSPEND returns the row, so a client can fetch the next number with a SELECT from the
    // procedure.
    if (!procedure.isEmpty())
      AppendParagraph(text, QStringLiteral("CREATE PROCEDURE %1\r\nRETURNS (ID INTEGER)\r\nAS\r\nBEGIN\r\n"
                                           "  ID = GEN_ID(%2, 1);\r\n  SUSPEND;\r\nEND^")
                                .arg(Quote(database, procedure), Quote(database, generator)));
    AppendParagraph(text, TIbFbTypeStorage::GetSetTermStatement(false));
  }
  // The heading is put in front at the end, so that it appears only when there is a statement
  // under it.
  if (!text.isEmpty())
    text.prepend(QStringLiteral("/* Autoincrement for field (%1) */\r\n").arg(IbFbInComment(GetName())));
}

void TIbFbField::GetDefinition(QString& text) {
  text.clear();
  if (GetOwnerTable()) GetAddColumnScript(GetName(), text);
}

void TIbFbField::GetDropScript(QString& text, bool) {
  text.clear();
  if (!GetParentObject()) return;
  // The name as loaded is used, since the server still knows the column by it while a rename is
  // pending.
  text = QStringLiteral("ALTER TABLE %1\r\n  DROP %2;")
             .arg(TableDisplayName(1), Quote(GetDatabase(), GetLoadedName()));
}

// The loaded name is the old one on the server, the present name the new one; both are quoted
// separately.
void TIbFbField::GetRenameScript(QString& text) {
  text =
      QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2 TO %3;\r\n")
          .arg(TableDisplayName(0), Quote(GetDatabase(), GetLoadedName()), Quote(GetDatabase(), GetName()));
}

void TIbFbField::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // COMMENT ON COLUMN serves the columns of views too; Firebird 3 keeps its system tables
  // read-only, so there the statement is the only way.
  if (database && database->SupportsCommentStatement()) {
    TMetaField::GetCommentStatement(text);
    return;
  }
  TMetaObject* owner = GetParentObject();
  text =
      QStringLiteral(
          "/* Comment for field (%3) */\r\nUPDATE RDB$RELATION_FIELDS \r\n  SET RDB$DESCRIPTION = '%1' \r\n"
          "  WHERE (RDB$RELATION_NAME = '%2') AND \r\n    (RDB$FIELD_NAME = '%3');")
          .arg(IbFbCommentLiteral(this), EscapeQuotes(owner ? owner->GetName() : QString()),
               EscapeQuotes(GetName()));
}

void TIbFbField::GetTypeText(QString& text) {
  TIbFbFieldDataType* type = GetFieldDataType();
  if (!type) {
    TMetaField::GetTypeText(text);
    return;
  }
  type->GetSQLClause(text);
  // The order of this text differs between kinds: an identity clause follows the type directly,
  // and a computed column ends here, without character set or default.
  if (FIdentity) Append(text, IdentityClause());
  if (IsComputed()) return;
  QString part;
  type->GetCharacterSetClause(part);
  Append(text, part);
  TMetaField::GetDefaultClause(part);
  Append(text, part);
}

void TIbFbField::GetColumnDefinition(QString& text) {
  TMetaField::GetColumnDefinition(text);
  if (TIbFbFieldDataType* type = GetFieldDataType()) {
    QString part;
    type->GetCollationClause(part);
    Append(text, part);
  }
}

void TIbFbField::GetInfoText(QString& text) {
  TMetaField::GetInfoText(text);
  TIbFbFieldDataType* type = GetFieldDataType();
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (!type || type->GetCharacterSet().isEmpty()) return;
  // A character set equal to the database's default tells nothing new, so "utf8" against a default
  // of "UTF8" adds no line. Without a Firebird database it is always shown.
  if (database && type->GetCharacterSet().compare(database->DefaultCharacterSet, Qt::CaseInsensitive) == 0)
    return;
  AppendInfoLine(text, LocalizeText(QStringLiteral("langCharset"), QStringLiteral("Character set")),
                 type->GetCharacterSet());
}

// From 3.0 on the column becomes an identity column and no names are set. Earlier servers get the
// settings for a generator and a trigger, from which GetAutoIncrementScript writes the statements.
void TIbFbField::MakeAutoIncrementKey() {
  TMetaField::MakeAutoIncrementKey();
  if (IsServerVersion(3, 0, 0, 0)) {
    SetIdentity(true);
    return;
  }
  TMetaObject* owner = GetParentObject();
  const QString table = owner ? owner->GetName() : QString();
  TPropertySuite* bag = GetPropertySuite();
  bag->SetBool(kCreateAutoIncGenerator, true);
  // For the table ORDERS the generator is GEN_ORDERS_ID and the trigger, on the next line,
  // ORDERS_BI.
  bag->SetValue(kAutoIncGeneratorName, QStringLiteral("GEN_%1_ID").arg(table));
  bag->SetValue(kAutoIncTriggerName, QStringLiteral("%1_BI").arg(table));
}

// Finds the type by its SQL text and takes that apart: "VARCHAR(20)" leaves VARCHAR, "BLOB
// SUB_TYPE TEXT" leaves BLOB with the sub-type TEXT, and "<Unknown>" becomes INTEGER. What stood
// in the parentheses is lost, so the lines at the end set the sizes of the types that need it.
void TIbFbField::AssignFromDatasetField(TMetaDatabase* database, TField* field) {
  TMetaField::AssignFromDatasetField(database, field);
  if (!field) return;
  QString name;
  FieldMethods()->GetTypeNameForDatasetField(database, field, name);
  TMetaDataType* type = GetDataType();
  const int parenthesis = name.indexOf(u'(');
  if (name.startsWith(u'<')) name = QStringLiteral("INTEGER");
  if (name.startsWith(QStringLiteral("BLOB SUB_TYPE "))) {
    // 14 is the length of the prefix tested above, including its last blank.
    if (auto* fbType = dynamic_cast<TIbFbDataType*>(type)) fbType->SetSubType(name.mid(14));
    name = QStringLiteral("BLOB");
  } else if (parenthesis > 0) {
    name = name.left(parenthesis);
  }
  type->SetObjectName(name);
  // The type keeps a decimal's precision as its size and its scale as its precision.
  if (field->DataType() == ftCurrency) {
    type->SetSize(18);
    type->SetPrecision(4);
  } else if (field->DataType() == ftBCD || field->DataType() == ftFMTBcd) {
    // A dataset field of precision 12 and size 2 gets the type size 12 and the type precision 2,
    // which stands for DECIMAL(12, 2).
    type->SetSize(field->Precision());
    type->SetPrecision(field->Size());
  }
  // CHAR(1) and VARCHAR(255) have fixed lengths that do not come from the dataset field.
  if (field->DataType() == ftBoolean) type->SetSize(1);
  if (field->DataType() == ftVariant || field->DataType() == ftGuid) type->SetSize(255);
}

void TIbFbField::SaveToTransferInfo(TVGFieldSerializationInfo& info) {
  TMetaField::SaveToTransferInfo(info);
  // A domain keeps no default of its own in this model yet: the column's default is the only one.
  TIbFbFieldDataType* type = GetFieldDataType();
  // Only a default that is exactly the literal 'NOW', in any letter case and with blanks around
  // it, goes on; other defaults stay as the framework wrote them.
  if (!info.HasDefault || info.Default.trimmed().compare(QStringLiteral("'NOW'"), Qt::CaseInsensitive) != 0)
    return;
  info.DefaultIsChoice = true;
  const QString name = type ? type->GetResolvedTypeName().toUpper() : GetDataTypeName().toUpper();
  // 'NOW' is a text that Firebird converts by the column's type, so the matching context variable
  // is chosen by the type name. A column of another type keeps the literal.
  if (name == u"TIME")
    info.Default = QStringLiteral("CURRENT_TIME");
  else if (name == u"DATE")
    info.Default = QStringLiteral("CURRENT_DATE");
  else if (name == u"TIMESTAMP")
    info.Default = QStringLiteral("CURRENT_TIMESTAMP");
}

void TIbFbField::Assign(TObject* source) {
  TMetaField::Assign(source);
  if (auto* other = dynamic_cast<TIbFbField*>(source); other && other != this) {
    // The fields are copied directly and not through SetIdentity, so this part of an assignment
    // records no identity change.
    FIdentity = other->FIdentity;
    FIdentityStart = other->FIdentityStart;
    FIdentityIncrement = other->FIdentityIncrement;
    FIdentityValue = other->FIdentityValue;
    FIdentityValueKnown = other->FIdentityValueKnown;
    FIdentityAlways = other->FIdentityAlways;
    FUniqueKeyName = other->FUniqueKeyName;
    FPrimaryKeyName = other->FPrimaryKeyName;
  }
}

// The same six identity fields are saved here and restored in LoadFromKeeper; a new one has to be
// added to both and to Assign, or cancel and undo would lose it.
void TIbFbField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbFieldKeeper*>(keeper)) {
    kept->Identity = FIdentity;
    kept->IdentityAlways = FIdentityAlways;
    kept->IdentityStart = FIdentityStart;
    kept->IdentityIncrement = FIdentityIncrement;
    kept->IdentityValue = FIdentityValue;
    kept->IdentityValueKnown = FIdentityValueKnown;
  }
}

void TIbFbField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaField::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbFieldKeeper*>(keeper)) {
    // Goes through the setter, so a flag that differs from the present one is recorded as a
    // change; the other settings are put back silently.
    SetIdentity(kept->Identity);
    FIdentityAlways = kept->IdentityAlways;
    FIdentityStart = kept->IdentityStart;
    FIdentityIncrement = kept->IdentityIncrement;
    FIdentityValue = kept->IdentityValue;
    FIdentityValueKnown = kept->IdentityValueKnown;
  }
}

void TIbFbField::GetAlterTypeScript(QString& text) {
  QString specification;
  // With the five switches off, default, null flag, key, UNIQUE and collation stay out: the TYPE
  // clause does not take them.
  GetColumnSpecification(false, false, false, false, false, specification);
  text = QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2 TYPE %3;")
             .arg(TableDisplayName(0), GetDisplayName(0), specification);
}

// Collects the statements for the null flag, the key and the auto-increment of an existing column.
// The statement that drops a key is kept apart in drop, because it must run before all the others.
void TIbFbField::GetFieldFlagsScript(QString& text) {
  text.clear();
  TIbFbTable* table = GetIbFbTable();
  if (!table) return;
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  QString drop;
  if (IsNotNullChanged()) {
    // SET and DROP NOT NULL exist from Firebird 3.0 on, where the catalog can no longer be
    // written; earlier servers have no statement for it, so the flag is changed in the catalog,
    // with NULL meaning nullable.
    if (database && database->IsServerVersion(3, 0, 0, 0))
      AppendParagraph(text,
                      QStringLiteral("ALTER TABLE %1\r\n  ALTER %2 %3 NOT NULL;")
                          .arg(TableDisplayName(0), GetDisplayName(0),
                               TMetaField::IsNotNull() ? QStringLiteral("SET") : QStringLiteral("DROP")));
    else
      AppendParagraph(text,
                      QStringLiteral("/* Modify NOT NULL flag on (%2) */\r\nUPDATE RDB$RELATION_FIELDS\r\n"
                                     "  SET RDB$NULL_FLAG = %1\r\n  WHERE (RDB$FIELD_NAME = '%2') AND\r\n"
                                     "    (RDB$RELATION_NAME = '%3');")
                          .arg(TMetaField::IsNotNull() ? QStringLiteral("1") : QStringLiteral("NULL"),
                               EscapeQuotes(GetName()), EscapeQuotes(table->GetName())));
  }
  if (IsPrimaryKeyChanged()) {
    // The count decides what happens to the key. If the column left it and others remain, or if it
    // joined others, the key is dropped and added again over all its columns. If it is the only
    // key column, a key is simply added; if it left and none remains, the key is only dropped.
    const int keyColumns = CountPrimaryKeyFields(table);
    if ((!IsPrimaryKey() && keyColumns > 0) || keyColumns > 1) {
      table->GetDropPrimaryKeyScript(drop);
      QString part;
      table->GetAddPrimaryKeyScript(part);
      AppendParagraph(text, part);
    } else if (IsPrimaryKey()) {
      // The same name that GetAddPrimaryKeyScript gives to a table without a key on the server.
      AppendParagraph(text, QStringLiteral("ALTER TABLE %1\r\n  ADD CONSTRAINT %2\r\n  %3 (%4);")
                                .arg(TableDisplayName(0),
                                     Quote(GetDatabase(), QStringLiteral("PK_%1").arg(table->GetName())),
                                     kPrimaryKey, GetDisplayName(0)));
    } else {
      table->GetDropPrimaryKeyScript(drop);
    }
  }
  if (IsAutoIncrement()) {
    QString part;
    GetAutoIncrementScript(part);
    AppendParagraph(text, part);
  }
  // The drop goes first: the key cannot be added again while the old one holds its name, and a
  // column cannot become nullable while it is part of a key.
  if (!drop.isEmpty()) text = text.isEmpty() ? drop : drop + QStringLiteral("\r\n\r\n") + text;
}

// Turns one recorded change into its script. Changes the server has no statement for raise an
// exception with advice, so that the user learns of them before anything runs. Without a Firebird
// table as owner the text stays empty.
void TIbFbField::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  TIbFbTable* table = GetIbFbTable();
  if (!item || !table) return;
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  TModifyList* changes = GetModifyList();
  switch (item->Detail) {
    case ibmdCollation:
    case ibmdCharacterSet:
      // No statement changes them (ALTER COLUMN ... TYPE keeps the old character set without a
      // word), and writing the system tables would leave the stored text unconverted.
      throw Exception(
          QStringLiteral("The character set or collation of the existing column %1 cannot be "
                         "changed. Add a column with the new one, copy the data and drop the old column.")
              .arg(GetName()));
    case ibmdType:
    case ibmdDomain:
      // The new type, or the new domain, which is the type's name.
      GetAlterTypeScript(text);
      // One TYPE statement covers both details, so both are marked; otherwise a change of type and
      // domain together would write the statement twice.
      changes->MarkDetailsHandled({ibmdType, ibmdDomain});
      break;
    case mdDefault: {
      if (!database || !database->SupportsAlterColumnDefault())
        throw Exception(
            QStringLiteral("Changing the default of column %1 needs Firebird 2.0 or later.").arg(GetName()));
      QString value;
      GetDefaultValue(value);
      // An empty default and the "no default" marker both mean that the column shall have none,
      // which needs DROP DEFAULT instead of SET DEFAULT.
      if (!value.isEmpty() && value != NoDefaultValue())
        text = QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2\r\n  SET DEFAULT %3;")
                   .arg(TableDisplayName(0), GetDisplayName(0), value.trimmed());
      else
        text = QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2\r\n  DROP DEFAULT;")
                   .arg(TableDisplayName(0), GetDisplayName(0));
      break;
    }
    case mdFieldFlags:
      GetFieldFlagsScript(text);
      // The script above already covers the flag changes together, so the detail is marked as done
      // and is not written again.
      changes->MarkDetailHandled(mdFieldFlags);
      break;
    case ibmdIdentity:
      // The identity clause is written where a column is added; the server has no statement that
      // turns an existing column into an identity column or back.
      throw Exception(QStringLiteral("Column %1 exists already: whether it is an identity column cannot be "
                                     "changed. Drop the column and add it again.")
                          .arg(GetName()));
    case ibmdComputedSource:
      if (database && database->SupportsAlterComputedColumn()) {
        TIbFbFieldDataType* type = GetFieldDataType();
        text = QStringLiteral("ALTER TABLE %1\r\n  ALTER %2\r\n  COMPUTED BY (%3);")
                   .arg(TableDisplayName(0), GetDisplayName(0), type ? type->GetComputedSource() : QString());
      }
      break;
    default:
      TMetaField::GetAlterPropertyScript(item, text);
      break;
  }
}

// ---------------------------------------------------------------------------------------------------
// TIbFbFields

bool TIbFbFields::IsTableColumnList() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->InheritsFrom(TMetaTable::StaticClass());
}

// A table's columns can be moved at any time, those of another owner only until it exists on the
// server.
bool TIbFbFields::CanReorder() {
  return IsTableColumnList() || IsOwnerNew();
}

std::unique_ptr<TVGReorderStrategy> TIbFbFields::CreateReorderStrategy() {
  // As long as the owner is new, its CREATE statement is still to be written and the framework's
  // strategy for the list is enough; an existing owner needs the Firebird one.
  if (IsOwnerNew()) return TMetaFields::CreateReorderStrategy();
  return std::make_unique<TIbFbFieldReorderStrategy>(this);
}

// The first identity column in list order, or null when there is none.
TIbFbField* TIbFbFields::GetIdentityColumn() {
  for (int i = 0; i < GetCount(); ++i)
    if (auto* field = dynamic_cast<TIbFbField*>(GetItem(i)); field && field->IsIdentity()) return field;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TIbFbView

void TIbFbView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TIbFbField::ClassRef());
}

void TIbFbView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("issystem")).trimmed() == u"1");
  // Without the details flag the row's source is not read, and FStoredSource keeps what it had.
  if (!(flags & rfRows)) return;
  QString source = RemoveBlankLines(query->GetString(QStringLiteral("viewsource")));
  // Older servers keep a view made WITH CHECK OPTION with the word CHECK alone at its end; newer
  // ones keep the whole clause, which stays as it is.
  const QString upper = source.toUpper();
  // The position counts from 1, and 0 means not found. In "A WITH CHECK" the word stands at 8, so
  // the replacement starts at index 7 and gives "A WITH CHECK OPTION". If OPTION already follows
  // the word, the source is left alone.
  const int at = FindSQLKeyword(upper, QStringLiteral("CHECK"), GetDatabase(), true);
  static const QRegularExpression option(QStringLiteral("^\\s+OPTION\\b"));
  if (at > 0 && !option.match(upper.mid(at - 1 + 5)).hasMatch())
    source.replace(at - 1, 5, QStringLiteral("CHECK OPTION"));
  // Kept apart from the query text, because RefreshChildren later replaces that text with the
  // whole statement and needs the bare source again at the next refresh.
  FStoredSource = source;
  SetQueryText(source);
}

void TIbFbView::RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                                const TMetadataFilter& filter) {
  TMetaView::RefreshChildren(flags, itemClass, secondItemClass, filter);
  // The statement is built around the stored source (never around a statement built before, which
  // would nest it), so only a view whose source was read is rebuilt.
  if (IsNew() || FStoredSource.isEmpty()) return;
  // A refresh around this one may have set the state already; then it must still be set
  // afterwards, so done clears it only if it was clear before.
  const bool wasRefreshing = (GetState() & osRefreshing) != 0;
  FRebuilding = true;
  IncludeState(osRefreshing);
  // Runs on success and on failure. If FRebuilding stayed set, SetQueryText would no longer take
  // the view's name from an edited text.
  const auto done = [&] {
    if (!wasRefreshing) ExcludeState(osRefreshing);
    FRebuilding = false;
  };
  try {
    // Changes are not recorded while refreshing: the texts are the server's.
    SetQueryText(FStoredSource);
    QString definition;
    GetDefinition(definition);
    SetQueryText(definition);
  } catch (...) {
    done();
    throw;
  }
  done();
}

// Lets the view's name follow the statement the user edits. While the view or its list refreshes,
// or while the statement is rebuilt, the text comes from the server and the name must not change.
void TIbFbView::SetQueryText(const QString& text) {
  TMetaView::SetQueryText(text);
  TMetaObjectList* list = GetOwnerMetaList();
  if (IsRefreshing() || (list && list->IsRefreshing()) || FRebuilding) return;
  const QString name = ExtractViewName(text);
  // A text without a view name in it, such as a bare SELECT, keeps the present name.
  if (!name.isEmpty() && name != GetName()) SetObjectName(name);
}

void TIbFbView::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (database && database->SupportsCommentStatement()) {
    TMetaView::GetCommentStatement(text);
    return;
  }
  text = QStringLiteral(
             "/* Comment for view (%2) */\r\nUPDATE RDB$RELATIONS\r\n  SET RDB$DESCRIPTION = '%1' \r\n  "
             "WHERE RDB$RELATION_NAME = '%2';")
             .arg(IbFbCommentLiteral(this), EscapeQuotes(GetName()));
}

void TIbFbView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  IbFbSetPrivileges(privileges, {ibpSelect, ibpInsert, ibpUpdate, ibpDelete, ibpReferences});
}

// What a view can be given when it is itself the grantee: the rights on tables and views, and
// EXECUTE for the procedures its query calls.
void TIbFbView::GetGranteePrivileges(TPrivilegeSet& privileges) {
  IbFbSetPrivileges(privileges, {ibpSelect, ibpInsert, ibpUpdate, ibpDelete, ibpReferences, ibpExecute});
}

void TIbFbView::GetCreateScript(QString& text) {
  TMetaView::GetCreateScript(text);
  TMetaObjectList* triggers = GetTriggers();
  // The triggers follow the view's own statement, since they can only be created on a view that
  // exists.
  for (int i = 0; triggers && i < triggers->GetCount(); ++i) {
    QString part;
    triggers->GetMetaItem(i)->GetDefinition(part);
    AppendParagraph(text, part);
  }
}

// ---------------------------------------------------------------------------------------------------
// Dependencies of tables and views

void TIbFbTable::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  builder.AddDependenciesOf(this, dependents);
  // The flag sets the direction. For the objects that depend on this table, it is the parent side
  // of foreign keys and the source that computed columns read. For what the table itself depends
  // on, it is the child side, and the domains and expressions of its own columns count.
  if (dependents) {
    builder.AddForeignKeyParent(this);
    builder.AddComputedColumnDependedOn(this);
  } else {
    builder.AddForeignKeyChild(this);
    builder.AddColumnDomainTable(this);
    builder.AddComputedColumnTable(this);
  }
}

void TIbFbView::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  builder.AddDependenciesOf(this, dependents);
  if (dependents) {
    builder.AddForeignKeyParent(this);
    builder.AddComputedColumnDependedOn(this);
  } else {
    // A view declares no foreign keys and no computed columns of its own, so in this direction
    // only the domains of its columns are added to the general part.
    builder.AddColumnDomainTable(this);
  }
}
