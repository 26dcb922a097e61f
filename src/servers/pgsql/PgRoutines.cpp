#include "PgRoutines.h"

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

TPgParameter* TPgFunction::AddParameter(const QString& name, QChar mode, const QString& typeName) {
  auto* parameter = dynamic_cast<TPgParameter*>(GetParameterList()->AddNew());
  if (!parameter) return nullptr;
  parameter->SetObjectName(name);
  parameter->SetMode(mode);
  parameter->GetDataType()->SetObjectName(typeName);
  parameter->SetNew(IsNew());
  return parameter;
}

void TPgFunction::LoadFromQuery(TEngQuery* query, int flags) {
  // The routine row names its types by OID: the return type reads no columns of its own here.
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  FLanguage = query->GetString(QStringLiteral("lang"));
  FReturnsSet = query->GetBoolean(QStringLiteral("proretset"));
  GetReturnType()->SetObjectName(TypeNameOf(this, query->GetInt64(QStringLiteral("rettype"))));
  if (flags & rfRows) SetSource(query->GetString(QStringLiteral("src")));
  // All arguments with their modes where the function has other than input ones, else the inputs.
  QStringList types = ParseArrayLiteral(query->FieldExists(QStringLiteral("allargs"))
                                            ? query->GetString(QStringLiteral("allargs"))
                                            : QString());
  if (types.isEmpty()) types = query->GetString(QStringLiteral("args")).split(u' ', Qt::SkipEmptyParts);
  const QStringList names = ParseArrayLiteral(query->GetString(QStringLiteral("argnames")));
  const QStringList modes = query->FieldExists(QStringLiteral("argmodes"))
                                ? ParseArrayLiteral(query->GetString(QStringLiteral("argmodes")))
                                : QStringList();
  TMetaObjectList* parameters = GetParameterList();
  WithinUpdateOf(*parameters, [&] {
    parameters->Clear();
    for (qsizetype i = 0; i < types.size(); ++i) {
      bool numeric = false;
      const qint64 oid = types[i].toLongLong(&numeric);
      if (!numeric)
        throw EDatabaseError(QStringLiteral("Unexpected argument types of function %1").arg(GetName()));
      const QChar mode = i < modes.size() && !modes[i].isEmpty() ? modes[i][0] : QChar(u'i');
      AddParameter(i < names.size() ? names[i] : QString(), mode, TypeNameOf(this, oid));
    }
  });
  parameters->ClearItemModifications();
}

void TPgFunction::GetDefinition(QString& text) {
  QStringList arguments;
  bool hasOutput = false;
  for (int i = 0; i < GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TPgParameter*>(GetParameter(i));
    if (!parameter) continue;
    hasOutput = hasOutput || parameter->GetMode() == u'o' || parameter->GetMode() == u'b' ||
                parameter->GetMode() == u't';
    QString argument;
    parameter->GetArgumentText(argument);
    arguments << argument;
  }
  QString name;
  if (TMetaDatabase* database = GetDatabase())
    database->GetObjectSQLName(this, true, name);
  else
    name = GetName();
  QString source;
  GetSource(source);
  // A tag that the body does not hold ends it safely.
  QString tag = QStringLiteral("$body$");
  for (int n = 1; source.contains(tag); ++n) tag = QStringLiteral("$body%1$").arg(n);
  text = QStringLiteral("CREATE FUNCTION ") + name + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) +
         QLatin1Char(')');
  // With output parameters the result type follows from them.
  if (!hasOutput || FReturnsSet) {
    text += QStringLiteral("\r\n  RETURNS ");
    if (FReturnsSet) text += QStringLiteral("SETOF ");
    QString type;
    GetReturnType()->GetSQLClause(type);
    text += type;
  }
  text += QStringLiteral("\r\n  LANGUAGE ") + Quoted(this, FLanguage) + QStringLiteral("\r\n  AS ") + tag +
          source + tag + Terminator(this);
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

void TPgDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  SetNotNullable(query->GetBoolean(QStringLiteral("typnotnull")));
  SetDefault(query->FieldIsNullByName(QStringLiteral("typdefault"))
                 ? QString()
                 : query->GetString(QStringLiteral("typdefault")));
}
