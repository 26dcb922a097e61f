/*
 * Implements the character sets, collations, variables and user-defined functions of a MySQL
 * server as metadata objects. Each object fills itself in LoadFromQuery from a catalog row, and
 * the collation and character set classes switch column names according to whether the server is
 * older than 5.0. DatabaseOf supplies the connection behind that version test, and also the
 * quoting and terminators of the generated scripts. Variables are written with SET GLOBAL and read
 * again afterwards, while functions are scripted by their own generator class.
 */
#include "MyServerObjects.h"

#include "MyDatabase.h"
#include "MyDisplayProperties.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uMySQLCommon.h"
#include "uVersion.h"

#include <QRegularExpression>

namespace {

// The database a server-level object reaches its server through: its own, or the one of the
// server it belongs to (the server's first connected database).
TMetaDatabase* DatabaseOf(TMetaObject* object) {
  // The walk starts at the object itself and moves up through its parents. Reaching a server ends
  // it, even when that server has no database to give, so callers must expect null.
  for (TMetaObject* o = object; o; o = o->GetParentObject()) {
    if (auto* server = dynamic_cast<TMetaServer*>(o)) return server->GetDatabase();
    if (TMetaDatabase* database = o->GetDatabase()) return database;
  }
  return nullptr;
}

bool BeforeInformationSchema(TMetaObject* object) {
  TMetaDatabase* database = DatabaseOf(object);
  const int version = database ? database->GetServerVersion() : 0;
  // An unknown version (0, also used when there is no database) counts as not old, so the
  // information_schema column names are the fallback.
  return version > 0 && version < PackVersionNumber(5, 0, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Collations

TVGDisplayPropertiesClass TMyCollation::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaCollationDisplayProperties::ClassRef();
}

TVGObjectClass TMyCollation::TClassMethods::GetOwnerClass() const {
  return TMyCollations::ClassRef();
}

void TMyCollation::TClassMethods::GetNameParamName(TMetaObject* owner, int level, QString& name) const {
  // On an old server level 1 is the collation's own name and level 2 the character set it belongs
  // to; other levels, and newer servers, use the inherited names.
  if (BeforeInformationSchema(owner) && (level == 1 || level == 2))
    name = level == 1 ? QStringLiteral("Collation") : QStringLiteral("Charset");
  else
    TSimpleMetaObject::TClassMethods::GetNameParamName(owner, level, name);
}

QString TMyCollation::GetFullName(int mode, bool includeParents) {
  QString name = TSimpleMetaObject::GetFullName(mode, includeParents);
  if (FIsDefault)
    name += u' ' + QStringLiteral(" (%1)").arg(
                       LocalizeText(QStringLiteral("langDefault"), QStringLiteral("Default")));
  return name;
}

void TMyCollation::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  // The column name must match the statement that produced the row: SHOW COLLATION calls it
  // Default, information_schema calls it IS_DEFAULT.
  const QString column =
      BeforeInformationSchema(this) ? QStringLiteral("Default") : QStringLiteral("IS_DEFAULT");
  FIsDefault = query->GetString(column).compare(u"YES", Qt::CaseInsensitive) == 0;
}

TVGDisplayPropertiesClass TMyCollations::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaCollationsDisplayProperties::ClassRef();
}

bool TMyCollations::AcceptQueryRow(TEngQuery* query) {
  // The Compiled column is consulted only for old servers; from 5.0 on every row is accepted.
  if (!BeforeInformationSchema(GetOwnerObject())) return true;
  return query->GetString(QStringLiteral("Compiled")).compare(u"YES", Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------------
// Character sets

TVGDisplayPropertiesClass TMyCharacterSet::TClassMethods::GetDisplayPropertiesClass() const {
  return TMyCharacterSetDisplayProperties::ClassRef();
}

TVGObjectClass TMyCharacterSet::TClassMethods::GetOwnerClass() const {
  return TMyCharacterSets::ClassRef();
}

void TMyCharacterSet::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TSimpleMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMyCollation::ClassRef());
}

void TMyCharacterSet::TClassMethods::GetNameParamName(TMetaObject* owner, int level, QString& name) const {
  if (level == 1 && BeforeInformationSchema(owner))
    name = QStringLiteral("Charset");
  else
    TSimpleMetaObject::TClassMethods::GetNameParamName(owner, level, name);
}

TMyCharacterSet::TMyCharacterSet(TVGObject* parent) : TSimpleMetaObject(parent) {
  // The constructor sets the collation list up with true and the destructor makes the matching
  // call with false on the same field, so the two calls must be kept in step.
  SetupChildList(true, FCollations, -1, false, TMyCollations::ClassRef(), TMyCollation::ClassRef());
}

TMyCharacterSet::~TMyCharacterSet() {
  SetupChildList(false, FCollations, -1, false, {}, {});
}

QString TMyCharacterSet::GetFullName(int, bool) {
  // Both arguments are ignored: the text is the same in each mode, for example "latin1 (cp1252
  // West European)".
  return QStringLiteral("%1 (%2)").arg(GetName(), FDescription);
}

void TMyCharacterSet::GetInfoText(QString& text) {
  TSimpleMetaObject::GetInfoText(text);
  AppendInfoLine(text, LocalizeText(QStringLiteral("langDescription"), QStringLiteral("Description")),
                 FDescription);
  AppendInfoLine(text,
                 LocalizeText(QStringLiteral("langDefaultCollation"), QStringLiteral("Default collation")),
                 FDefaultCollation);
}

void TMyCharacterSet::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  const bool old = BeforeInformationSchema(this);
  // Both columns are renamed between the old SHOW output and information_schema, so the version is
  // tested once and used for the two reads.
  FDefaultCollation =
      query->GetString(old ? QStringLiteral("Default collation") : QStringLiteral("DEFAULT_COLLATE_NAME"));
  FDescription = query->GetString(old ? QStringLiteral("Description") : QStringLiteral("DESCRIPTION"));
}

TVGDisplayPropertiesClass TMyCharacterSets::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaCharacterSetsDisplayProperties::ClassRef();
}

QString TMyCharacterSets::FindCharacterSetOfCollation(const QString& collation) {
  // A collation name is looked up in each set's own list in turn, so the cost grows with the
  // number of sets, and the collation lists must be loaded for a match to be found.
  for (int i = 0; i < GetCount(); ++i) {
    auto* set = static_cast<TMyCharacterSet*>(GetItem(i));
    if (set->GetCollations()->FindObject(collation)) return set->GetName();
  }
  return QString();
}

TMyCollation* TMyCharacterSets::FindCollation(const QString& characterSet, const QString& collation) {
  auto* set = static_cast<TMyCharacterSet*>(FindObject(characterSet));
  // An unknown character set gives null at once; the collation is not searched for in other sets.
  return set ? static_cast<TMyCollation*>(set->GetCollations()->FindObject(collation)) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Variables

void TMyVariable::TClassMethods::GetNameParamName(TMetaObject*, int, QString& name) const {
  name = QStringLiteral("Variable_name");
}

void TMyVariable::GetInfoText(QString& text) {
  TMetaVariable::GetInfoText(text);
  QString value;
  GetValueText(value);
  AppendInfoLine(text, LocalizeText(QStringLiteral("langValue"), QStringLiteral("Value")), value, true);
}

bool TMyVariable::SupportsSetGlobal() {
  TMetaDatabase* database = DatabaseOf(this);
  return database && database->IsServerVersion(4, 0, 0, 0);
}

QString TMyVariable::GetValueLiteral() {
  if (!HasValue()) return QString();
  QString value;
  GetValueText(value);
  // Matches a whole number with optional sign, fraction and exponent: 16777216, -1, .5 and 1.5e3
  // stay bare, while ON or 16M is quoted. DEFAULT is compared in capitals, the form SetDefault
  // assigns, because as a quoted string it would no longer be the keyword.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (number.match(value).hasMatch() || value == u"DEFAULT") return value;
  auto* database = dynamic_cast<TMyDatabase*>(DatabaseOf(this));
  // Quoting goes through the database when there is one, so the literal suits its session;
  // otherwise the general MySQL quoting function is used.
  return database ? database->QuoteMySQLString(value) : MySQLQuoteString(value);
}

void TMyVariable::GetAlterScript(QString& text) {
  text = QStringLiteral("SET GLOBAL %1 = %2").arg(GetDisplayName(1), GetValueLiteral());
  // The semicolon stands when no database can be reached; otherwise the database may replace it.
  // The check below keeps a terminator from being written twice.
  QString terminator = QStringLiteral(";");
  if (TMetaDatabase* database = DatabaseOf(this)) database->GetStatementTerminator(terminator);
  if (!text.endsWith(terminator)) text += terminator;
}

bool TMyVariable::SaveChanges(bool) {
  // Read before the save, since afterwards the flag need not tell whether there was anything to
  // write. The base is passed false and the caller's argument is ignored, because the refresh is
  // decided here; a failed save returns without one.
  const bool written = IsModified();
  if (!TMetaVariable::SaveChanges(false)) return false;
  if (written) RefreshObject(rfRows, TMetadataFilter());
  return true;
}

TMetaDatabase* TMyVariable::GetDatabase() {
  // A database of the variable's own wins over that of the parent server. DatabaseOf calls this
  // override too, so for a variable directly under a connected server its walk ends at the first
  // step.
  if (TMetaDatabase* own = TMetaVariable::GetDatabase()) return own;
  auto* server = dynamic_cast<TMetaServer*>(GetParentObject());
  return server ? server->GetDatabase() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// User-defined functions

TMetaScriptGeneratorClass TMyUDF::TClassMethods::GetScriptGeneratorClass() const {
  return TMetaScriptGeneratorClass::Of<TMyUDFScriptGenerator>();
}

TMyUDF::TMyUDF(TVGObject* parent) : TMetaUDF(parent) {
  // The type is made through the class reference, which is what makes the downcast valid; release
  // then hands ownership to FReturnType, so the object has one owner throughout.
  TOwned<TMetaDataType> type = TMetaDataType::Make(TMyUDFReturnType::ClassRef(), this);
  FReturnType.reset(static_cast<TMyUDFReturnType*>(type.release()));
}

TMyUDF::~TMyUDF() = default;

void TMyUDF::SetAggregate(bool value) {
  // Setting the value it already has leaves the function unmodified.
  if (value == FAggregate) return;
  MarkModified(2);
  FAggregate = value;
}

void TMyUDF::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUDF::LoadFromQuery(query, flags);
  SetLibName(query->GetString(QStringLiteral("dl")));
  // Written straight to the field, not through SetAggregate, so that loading a row does not mark
  // the function as changed.
  FAggregate =
      query->GetString(QStringLiteral("function_type")).compare(u"AGGREGATE", Qt::CaseInsensitive) == 0;
  QString type;
  // The default of 2 falls into the last branch, as does any code other than 0, 1 and 4, and gives
  // INTEGER.
  switch (query->GetIntegerDef(QStringLiteral("ret"), 2)) {
    case 0:
      type = QStringLiteral("STRING");
      break;
    case 1:
      type = QStringLiteral("REAL");
      break;
    case 4:
      type = QStringLiteral("DECIMAL");
      break;
    default:
      type = QStringLiteral("INTEGER");
  }
  FReturnType->SetObjectName(type.toLower());
}

void TMyUDFScriptGenerator::GetAggregateKeyword(QString& text) {
  auto* udf = static_cast<TMyUDF*>(GetObject());
  // The keyword carries its own trailing space, so the template "CREATE %1FUNCTION" yields "CREATE
  // AGGREGATE FUNCTION" or "CREATE FUNCTION" with single spaces.
  text = udf->GetAggregate() ? QStringLiteral("AGGREGATE ") : QString();
}

void TMyUDFScriptGenerator::GetText(QString& text) {
  auto* udf = static_cast<TMyUDF*>(GetObject());
  QString aggregate, returnType, library, terminator;
  GetAggregateKeyword(aggregate);
  udf->GetReturnType()->GetSQLClause(returnType);
  udf->GetLibName(library);
  GetTerminator(terminator);
  if (terminator.isEmpty()) terminator = QStringLiteral(";");
  auto* database = dynamic_cast<TMyDatabase*>(DatabaseOf(udf));
  const QString literal = database ? database->QuoteMySQLString(library) : MySQLQuoteString(library);
  // The four values are filled in by one arg call, so a percent sign and digit inside a name or
  // library is not taken for a placeholder. A plain function f in f.so returning integer gives
  // CREATE FUNCTION f, RETURNS integer and SONAME 'f.so' on three lines. The terminator is
  // appended afterwards.
  text = QStringLiteral("CREATE %1FUNCTION %2\r\n  RETURNS %3\r\n  SONAME %4")
             .arg(aggregate, udf->GetDisplayName(1), returnType, literal) +
         terminator;
}
