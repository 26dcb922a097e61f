/*
 * Turns DB2 catalog rows into sequence and alias objects and supplies the text the framework
 * scripts them with. For a sequence, the framework's generator writes the statement and calls back
 * here for the type, ORDER and START WITH parts, which change when it is altered in place. A
 * detail load has to set the data type and the increment before the bounds, because both decide
 * how a bound is read. An alias keeps its target as schema and name, looks it up among loaded
 * objects on demand, and passes each new name on to its aliased object.
 */
#include "DB2Sequences.h"

#include "DB2Common.h"
#include "DB2Tables.h"
#include "MetaDatabase.h"
#include "StringProcs.h"

namespace {

using TPrivilegeSet = TMetaObject::TPrivilegeSet;

// A sequence value of the row: NULL or a missing column reads 0; a value that is no whole number
// a 64-bit integer holds raises rather than being scripted back as another number. A DECIMAL
// sequence's bound may be its type's own limit (10^precision - 1) with the sign `typeLimitSign`
// (0: none taken), which DB2 keeps where no bound was given: it sets noBound and reads 0.
qint64 SequenceValue(TDB2Sequence* sequence, TEngQuery* query, const QString& column, int typeLimitSign = 0,
                     bool* noBound = nullptr) {
  // Cleared first, so the early returns below leave false and not whatever the caller had there.
  if (noBound) *noBound = false;
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return 0;
  QString text = query->GetString(column).trimmed();
  // DECIMAL(31,0) columns arrive as "100" or "100.0" depending on the driver.
  if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
    // "100.0" is cut to "100" and converts; "100.5" keeps its fraction, fails the conversion and
    // ends in the exception.
    bool zeros = true;
    for (qsizetype i = dot + 1; i < text.size(); ++i) zeros = zeros && text.at(i) == u'0';
    if (zeros) text.truncate(dot);
  }
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (ok) return value;
  // Reached by text toLongLong refused, such as nineteen nines, which exceed 9223372036854775807.
  // The precision comes from the data type, so the caller must have loaded that first.
  const int precision = sequence->GetDataType()->GetSize();
  if (noBound && typeLimitSign != 0 && precision > 0 &&
      text == (typeLimitSign < 0 ? QStringLiteral("-") : QString()) + QString(precision, u'9')) {
    *noBound = true;
    return 0;
  }
  throw EConvertError(
      QStringLiteral("Sequence %1: the catalog's %2 '%3' is not a whole number of at most 64 bits")
          .arg(sequence->GetName(), column, text));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2Sequence

TDB2Sequence::TDB2Sequence(TVGObject* parent)
    : TMetaGenerator(parent), FDataType(TMetaDataType::Make(TDB2DataType::ClassRef(), this)) {
  // A new sequence starts as INTEGER, so it is scripted without an AS clause until the type is
  // changed.
  FDataType->SetObjectName(QStringLiteral("INTEGER"));
  // The base constructor could not reach DB2's cache default.
  InitDefaults();
}

TDB2Sequence::~TDB2Sequence() = default;

void TDB2Sequence::SetOrdered(bool value) {
  if (value == FOrdered) return;
  // Changed() runs while FOrdered still holds the old value.
  Changed();
  FOrdered = value;
}

bool TDB2Sequence::IsIntegerSequence() const {
  return FDataType->GetName().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
}

QString TDB2Sequence::GetSequenceTypeText() const {
  switch (FSequenceType) {
    case stRegular:
      return QStringLiteral("Regular sequence");
    case stIdentity:
      return QStringLiteral("Identity sequence");
    default:
      return QString();
  }
}

QString TDB2Sequence::GetOriginText() const {
  switch (FOrigin) {
    case soUser:
      return QStringLiteral("User generated sequence");
    case soSystem:
      return QStringLiteral("System generated sequence");
    default:
      return QString();
  }
}

void TDB2Sequence::GetOptionsClause(QString& text) {
  // The framework's options come first because the type goes in front of them: for BIGINT and the
  // options "CYCLE" the result is "AS BIGINT", a line break, then "CYCLE". With no other options
  // the line break is left out too.
  TMetaGenerator::GetOptionsClause(text);
  if (IsIntegerSequence() || IsSavingInPlace()) return;
  QString type;
  FDataType->GetSQLClause(type);
  text = QStringLiteral("AS ") + type + (text.isEmpty() ? QString() : QStringLiteral("\r\n  ") + text);
}

void TDB2Sequence::GetExtraOptionsClause(QString& text) {
  // ALTER SEQUENCE leaves an option it does not mention as it was, so turning the flag off in
  // place needs an explicit NO ORDER; in CREATE, leaving it out is enough.
  if (FOrdered)
    text = QStringLiteral("ORDER");
  else
    text = IsSavingInPlace() ? QStringLiteral("NO ORDER") : QString();
}

void TDB2Sequence::GetStartWithFormat(QString& text) {
  // The result is a format: %1 stays in it for the caller to fill with the number.
  text = IsSavingInPlace() ? QStringLiteral("RESTART WITH %1") : QStringLiteral("START WITH %1");
}

void TDB2Sequence::Assign(TObject* source) {
  TMetaGenerator::Assign(source);
  auto* other = dynamic_cast<TDB2Sequence*>(source);
  if (!other || other == this) return;
  FSequenceType = other->FSequenceType;
  FOrigin = other->FOrigin;
  FOrdered = other->FOrdered;
  // The type object is owned by this sequence, so its contents are copied and the pointer is not
  // shared.
  FDataType->Assign(other->FDataType.get());
}

void TDB2Sequence::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGenerator::LoadFromQuery(query, flags);
  FSequenceType =
      quint8(CodeIndex(query->GetString(QStringLiteral("SEQTYPE")).trimmed(), QStringLiteral("SI")));
  if (FSequenceType == stIdentity) SetSystem(true);
  if (!(flags & 1)) return;
  // Name and precision are set before any bound is read, since SequenceValue compares a bound with
  // the limit of this precision.
  FDataType->SetObjectName(query->GetString(QStringLiteral("DATATYPE")).trimmed());
  FDataType->SetSize(DB2RowInteger(query, QStringLiteral("PRECISION")));
  FOrigin = quint8(CodeIndex(query->GetString(QStringLiteral("ORIGIN")).trimmed(), QStringLiteral("US")));
  const qint64 increment = SequenceValue(this, query, QStringLiteral("INCREMENT"));
  SetIncrementBy(increment);
  SetCurrentValue(SequenceValue(this, query, QStringLiteral("START")));
  // DB2's bound where none was given is the type's limit only in the direction of the increment
  // (the other one starts from START): only that one loads as no bound.
  bool noMinimum = false;
  bool noMaximum = false;
  // With increment 1 the minimum gets sign 0, so it must be a real number, and the maximum gets
  // sign 1, so 31 nines on a DECIMAL(31) set noMaximum. With increment -1 the roles swap; with 0
  // neither bound may be the limit.
  const qint64 minimum =
      SequenceValue(this, query, QStringLiteral("MINVALUE"), increment < 0 ? -1 : 0, &noMinimum);
  const qint64 maximum =
      SequenceValue(this, query, QStringLiteral("MAXVALUE"), increment > 0 ? 1 : 0, &noMaximum);
  // The 0 returned along with noMinimum is no real bound, so the default takes its place.
  SetMinimum(noMinimum ? GetDefaultMinValue() : minimum);
  SetMaximum(noMaximum ? GetDefaultMaxValue() : maximum);
  SetNoMinimum(noMinimum);
  SetNoMaximum(noMaximum);
  const qint64 cache = SequenceValue(this, query, QStringLiteral("CACHE"));
  SetCacheSize(qint32(cache));
  // DB2 keeps 0 for NO CACHE (older catalogs 1).
  SetNoCache(cache <= 1);
  SetCycled(DB2RowIs(query, QStringLiteral("CYCLE"), "Y"));
  FOrdered = DB2RowIs(query, QStringLiteral("ORDER"), "Y");
}

void TDB2Sequence::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2Privileges({db2pkAlter, db2pkUsage});
}

// ---------------------------------------------------------------------------------------------------
// Aliases

namespace {

// What an alias may name, in the order its target is looked for.
const std::vector<TVGObjectClass>& AliasTargetClasses() {
  // The order decides when a schema holds the name in more than one class: the first match wins.
  // The list of classes offered for a target comes from here as well.
  static const std::vector<TVGObjectClass> classes = {TMetaTable::ClassRef(), TMetaView::ClassRef(),
                                                                TDB2MQTable::ClassRef(), TMetaSynonym::ClassRef()};
  return classes;
}

}  // namespace

// The name argument is ignored: the stored schema and object name drive the search. No database,
// an unknown schema or an empty object name gives null.
TMetaObject* TDB2AliasedObject::ResolveObject(const QString&) {
  TMetaDatabase* database = GetDatabase();
  TVGObject* schema = database && database->GetNameSpaces()
                          ? database->GetNameSpaces()->FindByName(GetBaseSchemaName())
                          : nullptr;
  auto* owner = dynamic_cast<TMetaObject*>(schema);
  if (!owner || GetBaseObjectName().isEmpty()) return nullptr;
  for (TVGObjectClass cls : AliasTargetClasses()) {
    // An alias that names itself is not accepted as its own target; the search goes on with the
    // next class.
    TMetaObject* found = owner->FindMetaChild(GetBaseObjectName(), cls);
    // A materialized query table is a view to the framework: it is found as one.
    if (found && found != GetOwnerObject()) return found;
  }
  return nullptr;
}

QString TDB2AliasedObject::GetTargetSQLName() {
  TMetaDatabase* database = GetDatabase();
  if (TMetaObject* target = GetTarget(); target && database) {
    QString text;
    database->GetObjectSQLName(target, true, text);
    return text;
  }
  // Quoting rules belong to the database, so without one the names are merely joined.
  if (!database) return QualifyName(GetBaseSchemaName(), GetBaseObjectName());
  const QString name = database->QuoteIdentifier(GetBaseObjectName());
  return GetBaseSchemaName().isEmpty() ? name : database->QuoteIdentifier(GetBaseSchemaName()) + u'.' + name;
}

TDB2Synonym::TDB2Synonym(TVGObject* parent)
    : TMetaSynonym(parent), FAliased(MakeOwned<TDB2AliasedObject>(this)) {}

TDB2Synonym::~TDB2Synonym() = default;

void TDB2Synonym::SetTarget(const QString& schema, const QString& name) {
  if (schema == BaseSchemaName && name == BaseObjectName) return;
  BaseSchemaName = schema;
  BaseObjectName = name;
  // The aliased object holds its own copy of the name, so it must be told after each change of the
  // two fields. Writing those public fields directly would leave it on the old target and record
  // no change.
  FAliased->NameChanged(QualifyName(schema, name));
  Changed();
}

void TDB2Synonym::GetSynonymTargetClasses(TVGClassList& classes) {
  classes.Clear();
  for (TVGObjectClass cls : AliasTargetClasses()) classes.Add(cls);
}

void TDB2Synonym::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE ALIAS %1\r\n  FOR %2").arg(GetDisplayName(1), FAliased->GetTargetSQLName());
  const QString terminator = StatementTerminatorOf(this);
  if (!text.endsWith(terminator)) text += terminator;
}

void TDB2Synonym::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSynonym::LoadFromQuery(query, flags);
  // The aliased object reads the row first; the two fields are then copied from it without
  // padding, and the trimmed name is handed back to it.
  FAliased->LoadFromQuery(query, flags);
  BaseSchemaName = FAliased->GetBaseSchemaName().trimmed();
  BaseObjectName = FAliased->GetBaseObjectName().trimmed();
  FAliased->NameChanged(QualifyName(BaseSchemaName, BaseObjectName));
}

void TDB2Synonym::Assign(TObject* source) {
  TMetaSynonym::Assign(source);
  auto* other = dynamic_cast<TDB2Synonym*>(source);
  if (!other || other == this) return;
  BaseSchemaName = other->BaseSchemaName;
  BaseObjectName = other->BaseObjectName;
  FAliased->NameChanged(QualifyName(BaseSchemaName, BaseObjectName));
}

void TDB2Synonym::GetTypeKeyword(int kind, QString& text) {
  text = kind == kpGrant ? QStringLiteral("TABLE") : QStringLiteral("ALIAS");
}

void TDB2Synonym::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Privileges depend on what is loaded, so the same alias can answer 0 now and the table set once
  // its target is there.
  privileges = FAliased->GetTarget() ? DB2TablePrivileges() : 0;
}

QString TDB2Synonym::GetPagedSelect(int offset, int count) {
  // The skipped rows are part of the result: offset 200 and count 100 fetch the first 300. The sum
  // is made in 64 bits so that two large ints cannot overflow.
  return QStringLiteral("SELECT * FROM %1 FETCH FIRST %2 ROWS ONLY")
      .arg(GetDisplayName(1))
      .arg(qint64(offset) + count);
}
