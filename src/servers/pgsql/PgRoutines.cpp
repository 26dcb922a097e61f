#include "PgRoutines.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "PgDataTypes.h"
#include "PgDatabase.h"
#include "PgObjects.h"
#include "uDataFields.h"

#include <limits>

namespace {

// The elements of a one-dimensional array literal ("{a,"b c",NULL}"); an element in double quotes
// keeps its commas and braces, and a backslash takes the next character as it is.
QStringList ParseArrayLiteral(const QString& text) {
  QStringList items;
  const QString body = text.trimmed();
  if (body.size() < 2 || body.front() != u'{' || body.back() != u'}') return items;
  QString current;
  bool quoted = false, inQuotes = false;
  for (qsizetype i = 1; i < body.size() - 1; ++i) {
    const QChar c = body[i];
    if (inQuotes) {
      if (c == u'\\' && i + 1 < body.size() - 1)
        current += body[++i];
      else if (c == u'"')
        inQuotes = false;
      else
        current += c;
    } else if (c == u'"') {
      inQuotes = quoted = true;
    } else if (c == u',') {
      items << current;
      current.clear();
      quoted = false;
    } else {
      current += c;
    }
  }
  if (!current.isEmpty() || quoted || !items.isEmpty()) items << current;
  return items;
}

TPgDatabase* PgDatabaseOf(TMetaObject* object) {
  return dynamic_cast<TPgDatabase*>(object->GetDatabase());
}

// The type name of the OID; a type the database does not know fails the load with the routine's
// name, rather than load a parameter without its type.
QString TypeNameOf(TMetaObject* routine, qint64 oid) {
  TPgDatabase* database = PgDatabaseOf(routine);
  const QString name = database ? database->GetInternalDataTypes().GetTypeName(oid) : QString();
  if (name.isEmpty())
    throw EDatabaseError(
        QStringLiteral("Unknown data type OID %1 of function %2").arg(oid).arg(routine->GetName()));
  return name;
}

QString Terminator(TMetaObject* object) {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPgParameter

void TPgParameter::SetMode(QChar mode) {
  FMode = mode;
  // The kernel's directions: in (variadic and in), out (out and table columns), in-out.
  TMetaParamScope* scope = GetScope();
  if (mode == u'o' || mode == u't')
    scope->SetStateClass(scope->GetOutputStateClass());
  else if (mode == u'b')
    scope->SetStateClass(scope->GetInputOutputStateClass());
  else
    scope->SetStateClass(scope->GetInputStateClass());
}

void TPgParameter::GetArgumentText(QString& text) {
  static const QHash<QChar, QString> keywords = {
      {u'o', QStringLiteral("OUT ")}, {u'b', QStringLiteral("INOUT ")}, {u'v', QStringLiteral("VARIADIC ")}};
  text = keywords.value(FMode);
  if (!GetName().isEmpty()) text += Quoted(this, GetName()) + QLatin1Char(' ');
  QString type;
  GetDataType()->GetSQLClause(type);
  text += type;
}

// ---------------------------------------------------------------------------------------------------
// TPgFunction

namespace {

TPgParameter* AddPgParameter(TMetaCustomProcedure* routine, const QString& name, QChar mode,
                             const QString& typeName) {
  auto* parameter = dynamic_cast<TPgParameter*>(routine->GetParameterList()->AddNew());
  if (!parameter) return nullptr;
  parameter->SetObjectName(name);
  parameter->SetMode(mode);
  parameter->GetDataType()->SetObjectName(typeName);
  parameter->SetNew(routine->IsNew());
  return parameter;
}

// The language, the body on a full load, and the parameters of a pg_proc row: all arguments with
// their modes where the routine has other than input ones, else the inputs.
void LoadPgRoutine(TMetaCustomProcedure* routine, QString& language, TEngQuery* query, int flags) {
  language = query->GetString(QStringLiteral("lang"));
  // The OID names the routine in the catalogs (its grants); a function's is not read by the kernel.
  if (query->FieldExists(QStringLiteral("oid"))) routine->SetOID(query->GetInt64(QStringLiteral("oid")));
  if (flags & rfRows) routine->SetSource(query->GetString(QStringLiteral("src")));
  QStringList types = ParseArrayLiteral(query->FieldExists(QStringLiteral("allargs"))
                                            ? query->GetString(QStringLiteral("allargs"))
                                            : QString());
  if (types.isEmpty()) types = query->GetString(QStringLiteral("args")).split(u' ', Qt::SkipEmptyParts);
  const QStringList names = ParseArrayLiteral(query->GetString(QStringLiteral("argnames")));
  const QStringList modes = query->FieldExists(QStringLiteral("argmodes"))
                                ? ParseArrayLiteral(query->GetString(QStringLiteral("argmodes")))
                                : QStringList();
  TMetaObjectList* parameters = routine->GetParameterList();
  WithinUpdateOf(*parameters, [&] {
    parameters->Clear();
    for (qsizetype i = 0; i < types.size(); ++i) {
      bool numeric = false;
      const qint64 oid = types[i].toLongLong(&numeric);
      if (!numeric)
        throw EDatabaseError(
            QStringLiteral("Unexpected argument types of routine %1").arg(routine->GetName()));
      const QChar mode = i < modes.size() && !modes[i].isEmpty() ? modes[i][0] : QChar(u'i');
      AddPgParameter(routine, i < names.size() ? names[i] : QString(), mode, TypeNameOf(routine, oid));
    }
  });
  parameters->ClearItemModifications();
}

// "CREATE <keyword> name(arguments)"; hasOutput tells whether an argument is an output one.
QString PgRoutineHead(TMetaCustomProcedure* routine, const QString& keyword, bool& hasOutput) {
  QStringList arguments;
  hasOutput = false;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TPgParameter*>(routine->GetParameter(i));
    if (!parameter) continue;
    hasOutput = hasOutput || parameter->GetMode() == u'o' || parameter->GetMode() == u'b' ||
                parameter->GetMode() == u't';
    QString argument;
    parameter->GetArgumentText(argument);
    arguments << argument;
  }
  QString name;
  if (TMetaDatabase* database = routine->GetDatabase())
    database->GetObjectSQLName(routine, true, name);
  else
    name = routine->GetName();
  return QStringLiteral("CREATE ") + keyword + QLatin1Char(' ') + name + QLatin1Char('(') +
         arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// "\r\n  LANGUAGE lang\r\n  AS $tag$body$tag$" and the terminator; the tag does not occur in the body.
QString PgRoutineBody(TMetaCustomProcedure* routine, const QString& language) {
  QString source;
  routine->GetSource(source);
  QString tag = QStringLiteral("$body$");
  for (int n = 1; source.contains(tag); ++n) tag = QStringLiteral("$body%1$").arg(n);
  return QStringLiteral("\r\n  LANGUAGE ") + Quoted(routine, language) + QStringLiteral("\r\n  AS ") + tag +
         source + tag + Terminator(routine);
}

}  // namespace

TPgParameter* TPgFunction::AddParameter(const QString& name, QChar mode, const QString& typeName) {
  return AddPgParameter(this, name, mode, typeName);
}

void TPgFunction::LoadFromQuery(TEngQuery* query, int flags) {
  // The routine row names its types by OID: the return type reads no columns of its own here.
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  FReturnsSet = query->GetBoolean(QStringLiteral("proretset"));
  GetReturnType()->SetObjectName(TypeNameOf(this, query->GetInt64(QStringLiteral("rettype"))));
  LoadPgRoutine(this, FLanguage, query, flags);
}

void TPgFunction::GetDefinition(QString& text) {
  bool hasOutput = false;
  text = PgRoutineHead(this, QStringLiteral("FUNCTION"), hasOutput);
  // With output parameters the result type follows from them.
  if (!hasOutput || FReturnsSet) {
    text += QStringLiteral("\r\n  RETURNS ");
    if (FReturnsSet) text += QStringLiteral("SETOF ");
    QString type;
    GetReturnType()->GetSQLClause(type);
    text += type;
  }
  text += PgRoutineBody(this, FLanguage);
}

void TPgFunction::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = TPrivilegeSet(1) << 23;  // EXECUTE
}

void TPgFunction::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  if (auto* other = dynamic_cast<TPgFunction*>(source); other && other != this) {
    FLanguage = other->FLanguage;
    FReturnsSet = other->FReturnsSet;
  }
}

// ---------------------------------------------------------------------------------------------------
// TPgProcedure

void TPgProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  LoadPgRoutine(this, FLanguage, query, flags);
}

void TPgProcedure::GetDefinition(QString& text) {
  bool hasOutput = false;
  text = PgRoutineHead(this, QStringLiteral("PROCEDURE"), hasOutput) + PgRoutineBody(this, FLanguage);
}

void TPgProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = TPrivilegeSet(1) << 23;  // EXECUTE
}

void TPgProcedure::Assign(TObject* source) {
  TMetaProcedure::Assign(source);
  if (auto* other = dynamic_cast<TPgProcedure*>(source); other && other != this) FLanguage = other->FLanguage;
}

// ---------------------------------------------------------------------------------------------------
// TPgSequence

TPgSequence::TPgSequence(TVGObject* parent) : TMetaGenerator(parent) {
  InitDefaults();
}

qint64 TPgSequence::GetDefaultStartValue() {
  return GetIncrement() > 0 ? GetMinValue() : GetMaxValue();
}

qint64 TPgSequence::GetDefaultMinValue() {
  return GetIncrement() > 0 ? 1 : std::numeric_limits<qint64>::min();
}

qint64 TPgSequence::GetDefaultMaxValue() {
  return GetIncrement() > 0 ? std::numeric_limits<qint64>::max() : -1;
}

void TPgSequence::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = (TPrivilegeSet(1) << pgpSelect) | (TPrivilegeSet(1) << pgpUpdate) | (TPrivilegeSet(1) << 24);
}

void TPgSequence::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGenerator::LoadFromQuery(query, flags);
  if (!(flags & rfRows) || !query->FieldExists(QStringLiteral("start_value"))) return;
  SetIncrementBy(query->GetInt64(QStringLiteral("increment_by")));
  SetMinimum(query->GetInt64(QStringLiteral("min_value")));
  SetMaximum(query->GetInt64(QStringLiteral("max_value")));
  SetCurrentValue(query->GetInt64(QStringLiteral("start_value")));
  SetCacheSize(qint32(query->GetInt64(QStringLiteral("cache_size"))));
  SetCycled(query->GetBoolean(QStringLiteral("is_cycled")));
}

// ---------------------------------------------------------------------------------------------------
// TPgDomain

void TPgDomain::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDomain::TClassMethods::GetChildClasses(classes, serverVersion);
  if (TDBACoreClassManager* manager = GetClassManager())
    if (TVGObjectClass check = manager->ClassMethods()->GetCheckClass(TPgDomain::ClassRef());
        check && !classes.Contains(check))
      classes.Add(check);
}

void TPgDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  SetNotNullable(query->GetBoolean(QStringLiteral("typnotnull")));
  SetDefault(query->FieldIsNullByName(QStringLiteral("typdefault"))
                 ? QString()
                 : query->GetString(QStringLiteral("typdefault")));
}

// ---------------------------------------------------------------------------------------------------
// TPgDomainCheck

namespace {

// "ALTER DOMAIN <qualified domain>"; the check's name quoted.
QString AlterDomain(TMetaObject* check) {
  TMetaObject* domain = check->GetParentObject();
  QString name;
  if (TMetaDatabase* database = check->GetDatabase(); database && domain)
    database->GetObjectSQLName(domain, true, name);
  else if (domain)
    name = domain->GetName();
  return QStringLiteral("ALTER DOMAIN ") + name;
}

}  // namespace

void TPgDomainCheck::GetDefinition(QString& text) {
  text = AlterDomain(this) + QStringLiteral("\r\n  ADD CONSTRAINT ") + Quoted(this, GetName()) +
         QStringLiteral(" CHECK (") + GetCondition() + QLatin1Char(')') + Terminator(this);
}

void TPgDomainCheck::GetDropScript(QString& text, bool) {
  text = AlterDomain(this) + QStringLiteral(" DROP CONSTRAINT ") + Quoted(this, GetName()) + Terminator(this);
}
