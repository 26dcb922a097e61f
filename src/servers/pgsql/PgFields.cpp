/*
 * Models a PostgreSQL table column: it reads the column from a catalog query, and writes the SQL
 * that creates, alters, renames or drops it. LoadFromQuery fills the state, and StoreOriginalState
 * keeps the key and NOT NULL flags that later change scripts compare against. Setters record a
 * change before they store the new value, and GetAlterPropertyScript turns each recorded change
 * into statements. Auto-increment takes two forms that the methods keep apart: identity, held in a
 * flag with its options, and serial, held in the data type's kind or seen in a nextval default.
 * The foreign table column adds remote options to this, and the composite type column swaps in
 * ATTRIBUTE syntax.
 */
#include "PgFields.h"

#include "DBACoreEngine.h"
#include "Host.h"
#include "MetaFieldContainer.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "ModifyList.h"
#include "PgObjects.h"
#include "PgServer.h"
#include "StringProcs.h"
#include "uPgSQLConnection.h"

namespace {

// The baseline for GetOptionsText: an option equal to its value here is left out of the clause.
const TPgIdentityOptions DefaultIdentityOptions;

// The catalog's spellings of the keyword defaults.
struct TDefaultSpelling {
  // Compared as a whole and case-sensitively, so a default that merely contains this text stays as
  // it is.
  const char* Catalog;
  const char* Keyword;
};
constexpr TDefaultSpelling DefaultSpellings[] = {
    {"('now'::text)::date", "CURRENT_DATE"},
    {"('now'::text)::time with time zone", "CURRENT_TIME"},
    {"('now'::text)::time without time zone", "LOCALTIME"},
    {"now()", "CURRENT_TIMESTAMP"},
    {"('now'::text)::timestamp without time zone", "LOCALTIMESTAMP"},
    {"\"current_user\"()", "CURRENT_USER"},
    {"\"session_user\"()", "SESSION_USER"},
};

// Kinds 6, 7 and 8 are the serial forms of INTEGER, SMALLINT and BIGINT, in that order.
// GetSerialTypeChangeScript indexes its type names by kind - 6 and depends on this range.
bool IsSerialKind(int kind) {
  return kind >= 6 && kind <= 8;
}

// The table (or other container) a column belongs to.
TMetaObject* ParentOf(TMetaObject* object) {
  return object->GetParentObject();
}

// The word after ALTER in the column scripts, taken from the parent because columns also belong to
// containers other than plain tables. The parent must not be null.
QString ParentKeyword(TMetaObject* parent) {
  QString keyword;
  parent->GetTypeKeyword(kpGeneral, keyword);
  return keyword;
}

}  // namespace

// Writes the options that differ from the defaults, separated by spaces. With a cache of 20 and
// cycling as the sole differences the result is "CACHE 20 CYCLE"; with none it is empty, and
// PgIdentityClause then leaves out the parentheses.
QString TPgIdentityOptions::GetOptionsText() const {
  QStringList parts;
  if (StartWith != DefaultIdentityOptions.StartWith) parts << QStringLiteral("START WITH %1").arg(StartWith);
  if (IncrementBy != DefaultIdentityOptions.IncrementBy)
    parts << QStringLiteral("INCREMENT BY %1").arg(IncrementBy);
  if (MinValue != DefaultIdentityOptions.MinValue) parts << QStringLiteral("MINVALUE %1").arg(MinValue);
  if (MaxValue != DefaultIdentityOptions.MaxValue) parts << QStringLiteral("MAXVALUE %1").arg(MaxValue);
  if (Cache != DefaultIdentityOptions.Cache) parts << QStringLiteral("CACHE %1").arg(Cache);
  if (Cycle) parts << QStringLiteral("CYCLE");
  // Carries on a sequence that has already handed out numbers: with a start of 1 and a next value
  // of 42 this adds RESTART WITH 42. A next value equal to the start needs no restart.
  if (NextValue && *NextValue != StartWith) parts << QStringLiteral("RESTART WITH %1").arg(*NextValue);
  return parts.join(u' ');
}

// By default with a cache of 20 as the one changed option, this gives GENERATED BY DEFAULT AS
// IDENTITY and, on the next line, (CACHE 20).
QString PgIdentityClause(bool byDefault, const TPgIdentityOptions& options) {
  const QString text = options.GetOptionsText();
  return QStringLiteral("GENERATED %1 AS IDENTITY%2")
      .arg(byDefault ? QStringLiteral("BY DEFAULT") : QStringLiteral("ALWAYS"),
           text.isEmpty() ? QString() : QStringLiteral("\r\n    (%1)").arg(text));
}

// Turns a default as the catalog prints it back into the keyword, so now() becomes
// CURRENT_TIMESTAMP. Text that matches no spelling is returned unchanged.
QString NormalizePgDefault(const QString& text) {
  for (const TDefaultSpelling& spelling : DefaultSpellings)
    if (text == QLatin1String(spelling.Catalog)) return QString::fromLatin1(spelling.Keyword);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TPgField

TPgField::TPgField(TVGObject* parent) : TMetaField(parent) {}

TVGObjectKeeperClass TPgField::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TPgFieldKeeper>();
}

// Names the type for a column built from a dataset field. The base fills in its generic name
// first, and that name stays when the database is not PostgreSQL, the field has no type OID or the
// server's name is empty.
void TPgField::TClassMethods::GetTypeNameForDatasetField(TMetaDatabase* database, TField* field,
                                                         QString& text) const {
  TMetaField::TClassMethods::GetTypeNameForDatasetField(database, field, text);
  auto* pg = dynamic_cast<TPgDatabase*>(database);
  const int oid = GetPgFieldTypeOid(field);
  TMetaObject* type = pg && oid != 0 ? pg->FindObjectByCatalog(QStringLiteral("pg_type"), oid) : nullptr;
  if (!type) {
    // A built-in type: the server's own name for it. The generic names of the base ("NVARCHAR",
    // "DOUBLE", "DATETIME") are not PostgreSQL's, and a CREATE TABLE written with them fails.
    const QString name = pg && oid != 0 ? pg->TypeNameOfOID(oid) : QString();
    if (!name.isEmpty()) text = name;
    return;
  }
  TMetaObject* schema = type->GetParentObject();
  // Types in pg_catalog are found without a schema prefix; a type of another schema is written as
  // schema.type, so that the name does not depend on the search path.
  const bool qualify =
      schema && schema->InheritsFrom(TMetaNameSpace::StaticClass()) && schema->GetName() != u"pg_catalog";
  text = qualify ? schema->GetName() + u'.' + type->GetName() : type->GetName();
}

void TPgField::SetIsIdentity(bool value) {
  if (value == FIsIdentity) return;
  // Recorded before the flag changes, so the modify list can still see the old state.
  PropertyChanged(pdIdentity);
  FIsIdentity = value;
}

// Identity columns exist from PostgreSQL 10 and need a smallint, integer or bigint type. A serial
// kind does not count as a plain integer here.
bool TPgField::SupportsIdentity() {
  TPgMetaDataType* type = GetPgDataType();
  return AtLeast(10, 0) && type && type->IsPlainIntegerKind();
}

// True for a serial kind, and for an existing plain integer column whose default draws from a
// sequence. On a new column a nextval default does not count, so GetDefaultClause still writes it
// out.
bool TPgField::IsSerial() {
  TPgMetaDataType* type = GetPgDataType();
  if (!type) return false;
  if (IsSerialKind(type->GetKind())) return true;
  return !IsNew() && type->IsPlainIntegerKind() && DefaultIsNextval();
}

bool TPgField::DefaultIsNextval() {
  QString value;
  GetDefaultValue(value);
  return value.trimmed().startsWith(QStringLiteral("nextval("));
}

// Unlike IsSerial, this does not look at the default. A loaded nextval column still counts,
// because LoadFromQuery has switched its type to the serial kind.
bool TPgField::IsAutoIncrement() {
  TPgMetaDataType* type = GetPgDataType();
  return (type && IsSerialKind(type->GetKind())) || FIsIdentity;
}

// A generated column keeps its expression in the default value, so it is written as GENERATED
// ALWAYS AS. A serial column gets no clause at all, since the serial type brings its own nextval
// default.
void TPgField::GetDefaultClause(QString& text) {
  if (FGenerated) {
    QString expression;
    GetDefaultValue(expression);
    text = QStringLiteral("GENERATED ALWAYS AS (%1) STORED").arg(expression.trimmed());
  } else if (IsSerial()) {
    text.clear();
  } else {
    TMetaField::GetDefaultClause(text);
  }
}

void TPgField::SetGenerated(bool value) {
  if (value == FGenerated) return;
  Changed();
  FGenerated = value;
}

// Appends the labels of an enum column's type, in list order, and adds nothing for other types.
// Enum types exist from server 8.3.
void TPgField::GetEnumerationValues(QStringList& strings) {
  TPgDatabase* database = GetPgDatabase();
  TPgMetaDataType* type = GetPgDataType();
  if (!database || !type || !AtLeast(8, 3)) return;
  // The type's name is bare of array marks already: an array column lists its element's labels.
  TMetaObject* found = database->FindObjectByName(type->GetName());
  // The schema's type list holds a row of the same name for every enum type.
  if (auto* schema = found ? dynamic_cast<TPgNameSpace*>(found->GetNameSpace()) : nullptr;
      schema && !found->InheritsFrom(TPgEnumType::StaticClass()) && schema->GetEnumTypes())
    found = schema->GetEnumTypes()->FindObject(found->GetName());
  if (!found || !found->InheritsFrom(TPgEnumType::StaticClass())) return;
  auto* enumType = static_cast<TPgEnumType*>(found);
  TMetaObjectList* labels = enumType->GetLabels();
  for (int i = 0; i < labels->GetCount(); ++i) strings << labels->GetMetaItem(i)->GetName();
}

void TPgField::SetAutoIncrement(bool value) {
  // Taken before the base call, which may itself change what IsAutoIncrement returns.
  const bool changed = value != IsAutoIncrement();
  TMetaField::SetAutoIncrement(value);
  if (!changed) return;
  // From server 10 on the column becomes an identity column, or stops being one. Older servers
  // have no identity, so switching on makes the type serial, and switching off is left to the base
  // call.
  if (AtLeast(10, 0))
    SetIsIdentity(value);
  else if (value)
    SetDataTypeName(QStringLiteral("serial"));
}

bool TPgField::CanBePrimaryKey() {
  return TMetaField::CanBePrimaryKey();
}

bool TPgField::CanHaveDefault() {
  // PostgreSQL refuses a column that has both a default and an identity.
  return TMetaField::CanHaveDefault() && !FIsIdentity;
}

void TPgField::GetColumnDefinition(QString& text) {
  TMetaField::GetColumnDefinition(text);
  // The identity clause goes last, after what the base has written. The version check keeps it out
  // of scripts for servers that lack the syntax.
  if (SupportsIdentity() && FIsIdentity)
    text += u' ' + PgIdentityClause(FIdentityByDefault, FIdentityOptions);
}

void TPgField::MakeAutoIncrementKey() {
  TMetaField::MakeAutoIncrementKey();
  SetDataTypeName(QStringLiteral("serial"));
}

// A column that copies the type of a serial column gets the plain integer type: the copy holds the
// same numbers but must not bring a sequence of its own.
void TPgField::AssignDataType(TMetaField* field) {
  auto* type = field ? dynamic_cast<TPgMetaDataType*>(field->GetDataType()) : nullptr;
  if (type && IsSerialKind(type->GetKind())) {
    QString plain;
    type->GetPlainTypeText(plain);
    SetDataTypeName(plain);
    return;
  }
  TMetaField::AssignDataType(field);
}

void TPgField::SaveToTransferInfo(TVGFieldSerializationInfo& info) {
  TMetaField::SaveToTransferInfo(info);
  // A cast the server added ('x'::character varying) means nothing on another server.
  if (const qsizetype cast = info.Default.indexOf(QStringLiteral("::")); cast >= 0)
    info.Default = info.Default.left(cast);
}

// On a time type, a CURRENT_TIME default that arrives from another server is changed to
// CURRENT_TIMESTAMP.
void TPgField::LoadFromTransferInfo(const TVGFieldSerializationInfo& info) {
  TMetaField::LoadFromTransferInfo(info);
  if (!IsTimeType() || !HasDefaultValue()) return;
  QString value;
  GetDefaultValue(value);
  // CURRENT_TIME is also the beginning of CURRENT_TIMESTAMP. Without the second test, a default
  // that is right already would become CURRENT_TIMESTAMPSTAMP.
  if (value.contains(QStringLiteral("CURRENT_TIME")) && !value.contains(QStringLiteral("CURRENT_TIMESTAMP")))
    SetDefaultValue(value.replace(QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_TIMESTAMP")));
}

// Column privileges exist from server 8.4, and for columns of tables, views and foreign tables.
// The result is a bit set with one bit per privilege, and stays 0 in other cases.
void TPgField::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  TMetaObject* container = GetParentObject();
  if (!container || !AtLeast(8, 4)) return;
  if (!container->InheritsFrom(TMetaTable::StaticClass()) && !container->InheritsFrom(TMetaView::StaticClass()) &&
      !container->InheritsFrom(TPgForeignTable::StaticClass()))
    return;
  for (int kind : {pgpSelect, pgpInsert, pgpUpdate, pgpReferences}) privileges |= TPrivilegeSet(1) << kind;
}

// An inherited column can be edited while its table exists on the server, but not while the table
// is still new.
bool TPgField::CanEdit() {
  TMetaObject* parent = ParentOf(this);
  return TMetaField::CanEdit() && (FAttIsLocal || (parent && !parent->IsNew()));
}

// Inherited columns have images of their own: 111 plain, 112 primary key, 113 auto-increment, 114
// both. Local columns use the base images.
int TPgField::GetImageIndex() {
  if (FAttIsLocal) return TMetaField::GetImageIndex();
  const bool key = IsPrimaryKey();
  const bool increment = IsAutoIncrement();
  if (key && increment) return 114;
  if (increment) return 113;
  return key ? 112 : 111;
}

// Wraps one action, such as SET NOT NULL, in an ALTER of the parent. It reads the parent
// unchecked, so callers make sure that there is one; GetAlterPropertyScript does so at its start.
QString TPgField::AlterColumnStatement(const QString& clause) {
  TMetaObject* parent = ParentOf(this);
  return QStringLiteral("ALTER %1 %2\r\n  ALTER COLUMN %3\r\n  %4;")
      .arg(ParentKeyword(parent), parent->GetDisplayName(1), GetDisplayName(0), clause);
}

// A serial type takes a script of its own, because serial is shorthand for CREATE TABLE and ADD
// COLUMN and is not a type that ALTER COLUMN TYPE accepts.
void TPgField::GetTypeChangeScript(QString& text) {
  TPgMetaDataType* type = GetPgDataType();
  if (type && IsSerialKind(type->GetKind())) {
    GetSerialTypeChangeScript(text);
    return;
  }
  TMetaObject* parent = ParentOf(this);
  QString typeText;
  GetTypeText(typeText);
  // The server converts stored values by itself only where an assignment cast exists; here the
  // conversion to json is spelled out.
  if (type && type->GetKind() == 36) typeText += QStringLiteral(" USING (%1::json)").arg(GetDisplayName(0));
  QString keyword;
  GetTypeKeyword(kpGeneral, keyword);
  text = QStringLiteral("ALTER %1 %2\r\n  ALTER %3 %4\r\n  TYPE %5;")
             .arg(ParentKeyword(parent), parent->GetDisplayName(1), keyword, GetDisplayName(0), typeText);
}

// Builds by hand what serial does at creation. The sequence must exist before the default can name
// it, and the column gets its integer type before the default is set. Ownership and the start
// value follow once both are in place.
void TPgField::GetSerialTypeChangeScript(QString& text) {
  TPgMetaDataType* type = GetPgDataType();
  TMetaObject* parent = ParentOf(this);
  TMetaObject* schema = parent->GetParentObject();
  TMetaDatabase* database = GetDatabase();
  // A sequence name no sequence of the schema has.
  const QString stem = parent->GetName() + u'_' + GetName() + QStringLiteral("_seq");
  QString name = stem;
  // For table t and column id the first try is t_id_seq, then t_id_seq1, t_id_seq2 and so on until
  // no sequence in the schema has the name. Without a schema the first name is used unchecked.
  for (int n = 1; schema && schema->FindMetaChild(name, TMetaGenerator::ClassRef()); ++n)
    name = stem + QString::number(n);
  const QString quoted = database ? database->QuoteIdentifier(name) : name;
  const QString sequence = schema ? schema->GetDisplayName(0) + u'.' + quoted : quoted;
  static const char* const integerTypes[] = {"INTEGER", "SMALLINT", "BIGINT"};
  const int kind = type->GetKind();
  text = QStringLiteral("CREATE SEQUENCE ") + sequence;
  // The sequence is capped at the greatest value the column can hold. Kind 8, BIGINT, needs no
  // cap, as that is the range of a sequence by default.
  if (kind == 6) text += QStringLiteral("\r\n  MAXVALUE 2147483647");
  if (kind == 7) text += QStringLiteral("\r\n  MAXVALUE 32767");
  text += u';';
  QString keyword;
  GetTypeKeyword(kpGeneral, keyword);
  AppendParagraph(text, QStringLiteral("ALTER %1 %2\r\n  ALTER %3 %4\r\n  TYPE %5;")
                            .arg(ParentKeyword(parent), parent->GetDisplayName(1), keyword, GetDisplayName(0),
                                 QLatin1String(integerTypes[kind - 6])));
  TPgDatabase* pg = GetPgDatabase();
  // nextval and setval take the sequence name as a string, so the identifier, quoted already where
  // needed, is quoted a second time as a literal.
  const QString literal = pg ? pg->QuotePgLiteral(sequence) : u'\'' + sequence + u'\'';
  AppendParagraph(text, AlterColumnStatement(QStringLiteral("SET DEFAULT nextval(%1::text)").arg(literal)));
  // The sequence belongs to the column, as a serial's own does: it goes with the table, and the
  // server names it as the column's sequence (a copy of the table goes on after the rows by it).
  AppendParagraph(text, QStringLiteral("ALTER SEQUENCE %1\r\n  OWNED BY %2.%3;")
                            .arg(sequence, parent->GetDisplayName(1), GetDisplayName(0)));
  // A new sequence starts at 1: on a column that holds numbers already, new rows would take numbers
  // that rows have. It goes on from the highest one (an empty or non-positive column keeps the start).
  AppendParagraph(text, QStringLiteral("SELECT setval(%1, max(%2)) FROM %3 HAVING max(%2) >= 1;")
                            .arg(literal, GetDisplayName(0), parent->GetDisplayName(1)));
}

// From server 7.3 on this is a plain ALTER COLUMN. Older servers have no such clause, so the flag
// is written straight into the pg_attribute catalog, found by table and column name.
QString TPgField::NotNullStatement(bool notNull) {
  if (AtLeast(7, 3))
    return AlterColumnStatement(notNull ? QStringLiteral("SET NOT NULL") : QStringLiteral("DROP NOT NULL"));
  TPgDatabase* pg = GetPgDatabase();
  const auto literal = [pg](const QString& value) {
    return pg ? pg->QuotePgLiteral(value) : u'\'' + value + u'\'';
  };
  // The three texts are filled in by one call, so a percent sign with a digit inside a name is not
  // taken for a placeholder.
  return QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3;")
      .arg(QStringLiteral("pg_attribute"),
           QStringLiteral("attnotnull = ") + literal(notNull ? QStringLiteral("t") : QStringLiteral("f")),
           QStringLiteral("attrelid = (SELECT oid FROM pg_class WHERE relname = %1) AND attname = %2")
               .arg(literal(ParentOf(this)->GetName()), literal(GetName())));
}

// Finds the name of the constraint behind a primary key on this column alone, first in the loaded
// indexes and then in the catalog. The result is empty when neither has one, as with a key over
// several columns.
QString TPgField::DropPrimaryKeyStatement() {
  TMetaObject* parent = ParentOf(this);
  QString loadedName;
  // The search goes by the name as loaded, because the column may have been renamed in the same
  // edit.
  GetOriginalName(loadedName);
  QString constraint;
  auto* container = dynamic_cast<TMetaFieldContainer*>(parent);
  if (TMetaObjectList* indexes = container ? container->GetIndexes() : nullptr) {
    for (int i = 0; i < indexes->GetCount() && constraint.isEmpty(); ++i) {
      auto* index = dynamic_cast<TMetaIndex*>(indexes->GetMetaItem(i));
      TMetaObjectList* columns = index ? index->GetColumns() : nullptr;
      if (index && index->IsPrimary() && columns && columns->GetCount() == 1 &&
          columns->GetMetaItem(0)->GetName().compare(loadedName, Qt::CaseInsensitive) == 0)
        constraint = index->GetName();
    }
  }
  // The table's indexes may not be loaded: the catalog names the key of this one column.
  THost* host = GetHost();
  // A parent without an OID is not in the catalog, and without a connection there is nothing to
  // ask. conkey is compared with an array of this one column number, so a key over more columns
  // does not match.
  if (constraint.isEmpty() && host && host->GetConnected() && parent->GetOID() > 0) {
    host->GetSingleValue(QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid = %1 AND "
                                        "contype = 'p' AND conkey = ARRAY[%2]::int2[]")
                             .arg(parent->GetOID())
                             .arg(GetColumnNumber()),
                         constraint);
  }
  if (constraint.isEmpty()) return QString();
  TMetaDatabase* database = GetDatabase();
  // The key is a constraint: dropping it drops its index.
  return QStringLiteral("ALTER TABLE %1\r\n  DROP CONSTRAINT %2;")
      .arg(parent->GetDisplayName(1), database ? database->QuoteIdentifier(constraint) : constraint);
}

// Compares the flags with those kept by StoreOriginalState and orders the statements so that the
// server accepts each one. Dropping both key and NOT NULL gives DROP CONSTRAINT first and DROP NOT
// NULL last; adding both gives SET NOT NULL and then ADD PRIMARY KEY.
void TPgField::GetFlagsChangeScript(QString& text) {
  QString heldBack;
  const bool notNull = IsNotNull();
  const bool key = IsPrimaryKey();
  if (FLoadedNotNull && !notNull) {
    // The server refuses to drop NOT NULL on a primary key column. When the column is to be a key,
    // the drop therefore goes ahead of ADD PRIMARY KEY; otherwise it is held back until an old key
    // is gone.
    if (key)
      AppendParagraph(text, NotNullStatement(false));
    else
      heldBack = NotNullStatement(false);
  }
  if (FLoadedPrimaryKey && !key) AppendParagraph(text, DropPrimaryKeyStatement());
  if (!FLoadedNotNull && notNull) AppendParagraph(text, NotNullStatement(true));
  if (!FLoadedPrimaryKey && key)
    AppendParagraph(text, QStringLiteral("ALTER TABLE %1\r\n  %2;")
                              .arg(ParentOf(this)->GetDisplayName(1),
                                   QStringLiteral("ADD PRIMARY KEY (") + GetDisplayName(0) + u')'));
  AppendParagraph(text, heldBack);
  text = text.trimmed();
}

// Writes the script for one recorded change, chosen by the item's detail; details not handled here
// go to the base. The text stays empty without an item or a parent, or when the change does not
// apply to this column.
void TPgField::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || !ParentOf(this)) return;
  switch (item->Detail) {
    case 2:
      GetTypeChangeScript(text);
      // The script already holds the complete type change, so other items of this detail need no
      // script of their own.
      MarkChangesApplied(2);
      break;
    case mdDefault:
      // An identity column takes no default, so neither SET DEFAULT nor DROP DEFAULT is written
      // for it.
      if (!CanHaveDefault()) break;
      if (HasDefaultValue()) {
        QString value;
        GetDefaultValue(value);
        text = AlterColumnStatement(QStringLiteral("SET DEFAULT ") + value.trimmed());
      } else {
        text = AlterColumnStatement(QStringLiteral("DROP DEFAULT"));
      }
      break;
    case mdFieldFlags:
      GetFlagsChangeScript(text);
      // One script covers NOT NULL and the primary key together. Marking the detail keeps the same
      // statements from being written again for a second flag item.
      MarkChangesApplied(mdFieldFlags);
      break;
    case pdIdentity: {
      if (!SupportsIdentity()) break;
      TMetaObject* parent = ParentOf(this);
      // ADD writes the full clause with kind and options; DROP IDENTITY also removes the sequence
      // behind the column.
      text = FIsIdentity ? QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2\r\n  ADD %3;")
                               .arg(parent->GetDisplayName(1), GetDisplayName(0),
                                    PgIdentityClause(FIdentityByDefault, FIdentityOptions))
                         : QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2\r\n  DROP IDENTITY;")
                               .arg(parent->GetDisplayName(1), GetDisplayName(0));
      break;
    }
    default:
      TMetaField::GetAlterPropertyScript(item, text);
      break;
  }
}

void TPgField::GetDropScript(QString& text, bool cascade) {
  // Columns could not be dropped before 7.3.
  if (GetPgDatabase() && !AtLeast(7, 3)) {
    text.clear();
    return;
  }
  TMetaField::GetDropScript(text, cascade);
}

// Works from the name as loaded to the present one, and appends to the text instead of replacing
// it. The old name has to be quoted here, since GetDisplayName would give the new one.
void TPgField::GetRenameScript(QString& text) {
  TMetaObject* parent = ParentOf(this);
  if (!parent) return;
  QString loadedName, keyword;
  GetOriginalName(loadedName);
  GetTypeKeyword(kpGeneral, keyword);
  TMetaDatabase* database = GetDatabase();
  const auto quote = [database](const QString& name) {
    return database ? database->QuoteIdentifier(name) : name;
  };
  AppendParagraph(text, QStringLiteral("ALTER %1 %2\r\n  RENAME %3 %4 TO %5;")
                            .arg(ParentKeyword(parent), parent->GetDisplayName(1), keyword, quote(loadedName),
                                 quote(GetName())));
}

// Runs the base first, then keeps the two flags GetFlagsChangeScript compares with. A change made
// before this call counts as part of the original state.
void TPgField::StoreOriginalState() {
  TMetaField::StoreOriginalState();
  FLoadedPrimaryKey = IsPrimaryKey();
  FLoadedNotNull = IsNotNull();
}

// Applies to table columns. A negative target means the server's default and is skipped unless the
// caller asks for it with always, for instance to go back to that default.
void TPgField::GetStatisticsScript(bool always, QString& text) {
  text.clear();
  TMetaObject* parent = ParentOf(this);
  if (!parent || !parent->InheritsFrom(TMetaTable::StaticClass()) || (!always && FStatTarget < 0)) return;
  text = QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2\r\n  SET STATISTICS %3;")
             .arg(parent->GetDisplayName(1), GetDisplayName(0))
             .arg(FStatTarget);
}

namespace {

// The options and the last value of the sequence a table column owns (identity or serial); false
// when it owns none.
bool ReadOwnedSequence(TMetaObject* field, TMetaObject* parent, int columnNumber, QStringList& values,
                       std::vector<bool>& nulls) {
  THost* host = field->GetHost();
  // Needs an open connection. A false result leaves callers with the values they had.
  if (!parent || !host || !host->GetConnected()) return false;
  // The CASE gives NULL where the session may not read the sequence, which would otherwise make
  // the whole query fail. The columns come as start, increment, minimum, maximum, cache, cycle and
  // last value, and callers read them by position 0 to 6.
  const QString sql =
      QStringLiteral(
          "SELECT s.seqstart, s.seqincrement, s.seqmin, s.seqmax, s.seqcache, s.seqcycle, CASE WHEN "
          "has_sequence_privilege(d.objid, 'SELECT,USAGE') THEN pg_sequence_last_value(d.objid) END \r\nFROM "
          "pg_depend d \r\nINNER JOIN pg_class c ON c.oid = d.objid \r\nLEFT OUTER JOIN pg_sequence s "
          "ON s.seqrelid = d.objid \r\nWHERE refobjid = %1 AND refobjsubid = %2 AND c.relkind = 'S'")
          .arg(parent->GetOID())
          .arg(columnNumber);
  return host->GetFirstRowValues(sql, values, nulls) >= 1 && values.size() >= 7;
}

}  // namespace

// Sets the column's sequence to the last value read at load, so that new rows go on from there:
// with 41 and an increment of 1 the next number is 42. Empty when no last value was read or the
// column is not serial.
void TPgField::GetSerialContinuationScript(QString& text) {
  text.clear();
  TMetaObject* parent = ParentOf(this);
  TPgDatabase* pg = GetPgDatabase();
  if (!FSerialLastValue || !parent || !pg || !IsSerial()) return;
  // pg_get_serial_sequence reads its first argument as an identifier, so the table name keeps its
  // quotes inside the literal. The second is taken as the bare column name and must not be quoted
  // as an identifier.
  text = QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), %3);")
             .arg(pg->QuotePgLiteral(parent->GetDisplayName(1)), pg->QuotePgLiteral(GetName()))
             .arg(*FSerialLastValue);
}

// Needs the column number and the parent's OID to find the sequence. When there is none to read,
// the options stay as they were, which after LoadFromQuery means the defaults.
void TPgField::LoadIdentityOptions() {
  QStringList values;
  std::vector<bool> nulls;
  if (!ReadOwnedSequence(this, ParentOf(this), GetColumnNumber(), values, nulls)) return;
  const auto number = [&values](int i) { return values[i].toLongLong(); };
  FIdentityOptions.StartWith = number(0);
  FIdentityOptions.IncrementBy = number(1);
  FIdentityOptions.MinValue = number(2);
  FIdentityOptions.MaxValue = number(3);
  FIdentityOptions.Cache = number(4);
  // The first letter is enough, whether the server's true arrives as t or as true.
  FIdentityOptions.Cycle = values[5].left(1).toLower() == u"t";
  // No last value: the sequence has handed out nothing yet (or may not be read) and starts at its start.
  if (values.size() > 6 && !nulls.at(6))
    FIdentityOptions.NextValue =
        PgNextSequenceValue(number(6), FIdentityOptions.IncrementBy, FIdentityOptions.MinValue,
                            FIdentityOptions.MaxValue, FIdentityOptions.Cycle);
}

// The order matters: the default comes before the type, and the column number before the key test
// and the sequence queries that use it. Bit 1 of flags asks for the details: default, statistics
// target, identity options and last serial value.
void TPgField::LoadFromQuery(TEngQuery* query, int flags) {
  // The default first: the type's name decides serial by it.
  if (flags & 1)
    SetDefaultValue(query->GetBooleanDef(QStringLiteral("Def"), false)
                        ? NormalizePgDefault(query->GetString(QStringLiteral("DefVal")))
                        : NoDefaultValue());
  TMetaField::LoadFromQuery(query, flags);
  SetColumnNumber(query->GetInteger(QStringLiteral("Index")));
  if (AtLeast(7, 4) || !query->FieldExists(QStringLiteral("prikeys"))) {
    SetPrimaryKey(query->GetBooleanDef(QStringLiteral("ispk"), false));
  } else {
    // Before 7.4 the key arrives as column numbers separated by spaces. Splitting them compares
    // whole numbers, so column 1 is not found in "13 2".
    const QStringList keys = query->GetString(QStringLiteral("prikeys")).split(u' ', Qt::SkipEmptyParts);
    SetPrimaryKey(keys.contains(QString::number(GetColumnNumber())));
  }
  TMetaObject* parent = ParentOf(this);
  if (parent && parent->InheritsFrom(TMetaTable::StaticClass())) {
    if (AtLeast(7, 3)) {
      FAttIsLocal = query->GetBooleanDef(QStringLiteral("AttIsLocal"), true);
      FAttInhCount = query->GetIntegerDef(QStringLiteral("AttInhCount"), 0);
    }
    if (flags & 1) FStatTarget = query->GetIntegerDef(QStringLiteral("StatTarget"), -1);
  }
  SetNotNull(query->GetBooleanDef(QStringLiteral("NotNull"), false));
  if (AtLeast(10, 0)) {
    // Reset first, so that options from an earlier load do not survive when the sequence cannot be
    // read or the column has lost its identity.
    FIdentityOptions = TPgIdentityOptions();
    const QString identity = query->GetString(QStringLiteral("identity")).trimmed();
    // The catalog holds an empty text for a column without identity, a for ALWAYS and d for BY
    // DEFAULT.
    FIsIdentity = !identity.isEmpty();
    // A column without identity keeps the default kind for when it becomes one.
    FIdentityByDefault = identity != u"a";
    if ((flags & 1) && FIsIdentity) LoadIdentityOptions();
  }
  // An s marks a stored generated column, the form GetDefaultClause writes. Servers whose query
  // does not return the field have none.
  FGenerated = query->FieldExists(QStringLiteral("generated")) &&
               query->GetString(QStringLiteral("generated")).trimmed() == u"s";
  // A loaded integer column drawing its default from a sequence shows as serial.
  if (TPgMetaDataType* type = GetPgDataType(); type && type->IsPlainIntegerKind() && DefaultIsNextval())
    type->SetKind(PgSerialKindOf(type->GetKind()));
  // Cleared on each load, so a value from an earlier one cannot end up in
  // GetSerialContinuationScript.
  FSerialLastValue.reset();
  // The sequence is asked for one column at a time, so the query is limited to table columns with
  // a nextval default. pg_sequence, which it reads, exists from server 10.
  if ((flags & 1) && AtLeast(10, 0) && !FIsIdentity && parent &&
      parent->InheritsFrom(TMetaTable::StaticClass()) && DefaultIsNextval()) {
    QStringList values;
    std::vector<bool> nulls;
    // No last value: the sequence has handed out nothing yet (or may not be read).
    if (ReadOwnedSequence(this, parent, GetColumnNumber(), values, nulls) && !nulls.at(6))
      FSerialLastValue = values[6].toLongLong();
  }
}

// The identity and generated flags go through their setters, so that a difference is recorded as a
// change. Another class of source, or the column itself, stops after the base part.
void TPgField::Assign(TObject* source) {
  TMetaField::Assign(source);
  auto* other = dynamic_cast<TPgField*>(source);
  if (!other || other == this) return;
  SetIsIdentity(other->FIsIdentity);
  FIdentityByDefault = other->FIdentityByDefault;
  SetGenerated(other->FGenerated);
}

void TPgField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TPgFieldKeeper*>(keeper)) {
    kept->IsIdentity = FIsIdentity;
    kept->IdentityByDefault = FIdentityByDefault;
    kept->Generated = FGenerated;
  }
}

// Restores through the setters as well, so going back to a kept state is recorded like any other
// change. A keeper of another class restores just the base part.
void TPgField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaField::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TPgFieldKeeper*>(keeper)) {
    SetIsIdentity(kept->IsIdentity);
    FIdentityByDefault = kept->IdentityByDefault;
    SetGenerated(kept->Generated);
  }
}

// ---------------------------------------------------------------------------------------------------
// TPgForeignTableField

void TPgForeignTableField::SetRemoteOptions(const QStringList& options) {
  if (options == FOptions.GetOptions()) return;
  // Recorded first: the first change of the column keeps its state as loaded.
  PropertyChanged(pdRemoteOptions);
  FOptions.SetOptions(options);
}

// Puts the remote options right after the type, where the server expects them, ahead of COLLATE
// and the constraints. With no options the base text stays as it is.
void TPgForeignTableField::GetColumnDefinition(QString& text) {
  TPgField::GetColumnDefinition(text);
  const QString items = FOptions.GetOptionItems(DialectOf(this));
  if (items.isEmpty()) return;
  QString type;
  GetTypeText(type);
  const QString collation = GetPgDataType() ? GetPgDataType()->CollationSuffix() : QString();
  qsizetype at = text.startsWith(type) ? type.size() : 0;
  // The type text may end with its collation. Stepping back over it turns text COLLATE "C" into
  // text OPTIONS (...) COLLATE "C".
  if (at > 0 && !collation.isEmpty() && type.endsWith(collation)) at -= collation.size();
  VG_ASSERT(at > 0, "TPgForeignTableField.GetColumnDefinition");
  text.insert(at, QStringLiteral(" OPTIONS (") + items + u')');
}

// Remote options are altered by their differences from the saved list; any other change goes to
// the base class.
void TPgForeignTableField::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  if (!item || item->Detail != pdRemoteOptions) {
    TPgField::GetAlterPropertyScript(item, text);
    return;
  }
  text.clear();
  const QString differences = FOptions.GetDifferences(DialectOf(this));
  if (!differences.isEmpty() && GetParentObject())
    text = AlterColumnStatement(QStringLiteral("OPTIONS (") + differences + u')');
  // Marked even when there was no difference to write, so the change is not taken up again.
  GetModifyList()->MarkDetailHandled(pdRemoteOptions);
}

void TPgForeignTableField::LoadFromQuery(TEngQuery* query, int flags) {
  TPgField::LoadFromQuery(query, flags);
  // Without this field in the query the present options are kept.
  if (query->FieldExists(QStringLiteral("remote_object_options")))
    FOptions.LoadFromArray(query->GetString(QStringLiteral("remote_object_options")));
}

void TPgForeignTableField::StoreOriginalState() {
  TPgField::StoreOriginalState();
  // The options as they are now become the state that later differences are measured from.
  FOptions.MarkSaved();
}

void TPgForeignTableField::Assign(TObject* source) {
  TPgField::Assign(source);
  auto* other = dynamic_cast<TPgForeignTableField*>(source);
  if (other && other != this) SetRemoteOptions(other->FOptions.GetOptions());
}

// ---------------------------------------------------------------------------------------------------
// TPgComplexField

void TPgComplexField::GetTypeKeyword(int purpose, QString& text) {
  // A composite type's columns are attributes in ALTER TYPE, but COMMENT ON calls them columns, so
  // comments keep the base keyword.
  if (purpose == kpComment)
    TPgField::GetTypeKeyword(purpose, text);
  else
    text = QStringLiteral("ATTRIBUTE");
}

// Adds the attribute to an existing type. The text stays empty without a parent, or when the
// owning list takes no items, as on servers where TPgFields::CanAcceptItems refuses them.
void TPgComplexField::GetDefinition(QString& text) {
  text.clear();
  TMetaObject* parent = ParentOf(this);
  TVGObjectList* list = GetOwnerList();
  if (!parent || (list && !list->CanAcceptItems())) return;
  QString definition;
  GetColumnDefinition(definition);
  text = QStringLiteral("ALTER %1 %2\r\n  ADD ATTRIBUTE %3 %4")
             .arg(ParentKeyword(parent), parent->GetDisplayName(1), GetDisplayName(0), definition) +
         StatementTerminatorOf(this);
}

// Replaces the base DROP COLUMN form and its 7.3 check, since attributes have a syntax of their
// own.
void TPgComplexField::GetDropScript(QString& text, bool cascade) {
  text.clear();
  TMetaObject* parent = ParentOf(this);
  if (!parent) return;
  text = QStringLiteral("ALTER %1 %2\r\n  DROP ATTRIBUTE %3%4")
             .arg(ParentKeyword(parent), parent->GetDisplayName(1), GetDisplayName(0),
                  GetCascadeClause(cascade)) +
         StatementTerminatorOf(this);
}

// ---------------------------------------------------------------------------------------------------
// TPgFields

bool TPgFields::CanAcceptItems() {
  TVGObject* owner = GetParent();
  auto* container = dynamic_cast<TMetaObject*>(owner);
  if (!container) return TMetaFields::CanAcceptItems();
  // A new composite type takes attributes on any server, as they become part of its CREATE TYPE.
  // An existing one needs ALTER TYPE ... ADD ATTRIBUTE, which came with server 9.1.
  if (container->InheritsFrom(TPgComplexType::StaticClass()))
    return container->IsNew() || container->IsServerVersion(9, 1, 0, 0);
  if (container->InheritsFrom(TPgForeignTable::StaticClass())) return true;
  return TMetaFields::CanAcceptItems();
}
