/*
 * Turns PostgreSQL catalog rows for functions, procedures, sequences and domains into editable
 * objects, and turns those objects back into CREATE, ALTER, DROP and SELECT text. A load fills the
 * fields, has LoadPgArguments rebuild the parameter list from type OIDs, and then saves the
 * argument types, so that a later drop still names the routine as the server knows it. Edits are
 * recorded as change details. NeedsRecreate reads them to tell whether the object must be dropped
 * and made anew, and GetAlterPropertyScript answers several of them with one statement and marks
 * them handled. Server version tests run through all of it, because both the catalog columns and
 * the accepted syntax depend on the release.
 */
#include "PgRoutines.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "PgDataTypes.h"
#include "PgDatabase.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "PgSettings.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uDataFields.h"

#include <limits>

namespace {

// Gives null both for an object without a database and for a database of another class, so callers
// test the result and fall back to neutral behaviour.
TPgDatabase* PgDatabaseOf(TMetaObject* object) {
  return dynamic_cast<TPgDatabase*>(object->GetDatabase());
}

// The type name of the OID; a type the database does not know fails the load with the routine's
// name, rather than load a parameter without its type.
QString TypeNameOf(TMetaObject* routine, qint64 oid) {
  TPgDatabase* database = PgDatabaseOf(routine);
  // Without a PostgreSQL database the name stays empty and takes the same throw as an unknown OID.
  const QString name = database ? database->TypeNameOfOID(oid) : QString();
  if (name.isEmpty())
    throw EDatabaseError(
        QStringLiteral("Unknown data type OID %1 of function %2").arg(oid).arg(routine->GetName()));
  return name;
}

// The type of a routine's parameter, result or output column from the catalog's OID.
void SetCatalogType(TMetaObject* routine, TMetaDataType* type, qint64 oid) {
  // The name is resolved before the type object is touched, so when the lookup throws, the type
  // keeps what it had.
  const QString name = TypeNameOf(routine, oid);
  // A parameter type keeps the OID next to the name; another kind of type object has room for the
  // name alone.
  if (auto* pg = dynamic_cast<TPgParameterType*>(type))
    pg->SetFromCatalog(name, oid);
  else
    type->SetObjectName(name);
}

QString Terminator(TMetaObject* object) {
  // The semicolon stands for an object that has no database to ask.
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

// A string literal in the server's own quoting.
QString Literal(TMetaObject* object, const QString& text) {
  // QuotePgLiteral belongs to the PostgreSQL database class; without one, the general SQL quoting
  // is the fallback.
  TPgDatabase* database = PgDatabaseOf(object);
  return database ? database->QuotePgLiteral(text) : QuoteSQLString(text);
}

// Without a database the name comes back unquoted, since the quoting rules are the database's.
QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPgParamScope

void TPgVariadicParamScopeState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langVariadic"), QStringLiteral("Variadic"));
}

void TPgParamScope::FillStateClasses(TVGClassList& classes) {
  TMetaParamScope::FillStateClasses(classes);
  // VARIADIC exists from 8.4 on. SetMode tests the same version, so the states offered here and
  // the modes accepted there stay in step.
  if (IsServerVersion(8, 4, 0, 0)) classes.Add(TPgVariadicParamScopeState::ClassRef());
}

bool TPgParamScope::IsInput() {
  // The caller passes a value for a VARIADIC argument, so it counts as input next to the states
  // the base class knows.
  return TMetaParamScope::IsInput() || IsVariadic();
}

TVGObjectClass TPgParamScope::GetInputStateClass() {
  // Without a connected server the current form stands.
  TMetaObject* owner = GetOwnerObject();
  // A version of 0 means that the server is not known; the test for an old server may decide only
  // when there is a real version to compare.
  const bool known = owner && owner->GetDatabase() && owner->GetDatabase()->GetServerVersion() > 0;
  if (known && !IsServerVersion(8, 1, 0, 0)) return TPgClassicInputParamScopeState::ClassRef();
  return TMetaParamScope::GetInputStateClass();
}

// Parameter modes came with 8.1, and the owner must really be a parameter, because a scope can
// have an owner of another class.
bool TPgParamScope::CanRename() {
  return IsServerVersion(8, 1, 0, 0) && dynamic_cast<TMetaParameter*>(GetOwnerObject()) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TPgParameter

namespace {

TMetaObject* RoutineOf(TMetaObject* parameter) {
  return parameter->GetParentObject();
}

}  // namespace

// Translates the scope state into the mode letter pg_proc uses. VARIADIC is asked for by name, as
// it would otherwise fall through to 'i'. The letter 't' is not produced here, since table columns
// are held in a list of their own.
QChar TPgParameter::GetMode() {
  TMetaParamScope* scope = GetScope();
  if (auto* pg = dynamic_cast<TPgParamScope*>(scope); pg && pg->IsVariadic()) return u'v';
  if (scope->IsInputOutput()) return u'b';
  if (scope->IsOutput()) return u'o';
  return u'i';
}

// The counterpart of GetMode for letters read from the catalog. A 't' becomes an output state and
// so reads back as 'o'. A 'v' on a server before 8.4, and a letter not listed here, become input.
void TPgParameter::SetMode(QChar mode) {
  TMetaParamScope* scope = GetScope();
  if (mode == u'o' || mode == u't')
    scope->SetStateClass(scope->GetOutputStateClass());
  else if (mode == u'b')
    scope->SetStateClass(scope->GetInputOutputStateClass());
  else if (mode == u'v' && IsServerVersion(8, 4, 0, 0))
    scope->SetStateClass(TPgVariadicParamScopeState::ClassRef());
  else
    scope->SetStateClass(scope->GetInputStateClass());
}

bool TPgParameter::IsVariadic() {
  auto* scope = dynamic_cast<TPgParamScope*>(GetScope());
  return scope && scope->IsVariadic();
}

void TPgParameter::MakeVariadic() {
  GetScope()->SetStateClass(TPgVariadicParamScopeState::ClassRef());
  QString type;
  GetDataType()->GetSQLClause(type);
  // A VARIADIC parameter must have an array type, so "integer" becomes "integer[]". The test looks
  // at the SQL clause, and a type already ending in a bracket is left alone rather than given a
  // second dimension.
  if (!type.trimmed().endsWith(u']')) GetDataType()->SetObjectName(GetDataType()->GetName() + QStringLiteral("[]"));
}

// Identity lists and CREATE text both take the type from here, so a routine's signature is spelled
// the same way in each.
QString TPgParameter::GetSignatureType() {
  QString type;
  GetDataType()->GetSQLClause(type);
  return type.trimmed();
}

void TPgParameter::GetArgumentText(QString& text) {
  QString scope;
  GetScope()->GetSQLClause(scope);
  // Blanks are added together with the part they follow, so a missing scope or name leaves no gap.
  // With the scope clause IN, name n, type integer and default 5 the text is "IN n integer = 5";
  // without a name it is "IN integer = 5".
  text = scope.isEmpty() ? QString() : scope + QLatin1Char(' ');
  if (!GetName().isEmpty()) text += Quoted(this, GetName()) + QLatin1Char(' ');
  text += GetSignatureType();
  if (!GetDefaultText().isEmpty()) text += QStringLiteral(" = ") + GetDefaultText();
}

void TPgParameter::NameChanged() {
  TMetaParameter::NameChanged();
  // A parameter's name is part of the routine's CREATE text, so a rename counts as a change of the
  // routine too. While the parameter is being updated nothing is passed on.
  if (TMetaObject* routine = RoutineOf(this); routine && !IsUpdating()) routine->PropertyChanged(mdChanged);
}

QString TPgParameter::GetPropertyText(const QString& propertyName, bool forDisplay) {
  if (propertyName.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
    return GetDefaultText().isEmpty() ? QString() : QStringLiteral(" = ") + GetDefaultText();
  if (propertyName.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
    const QString name = TMetaParameter::GetPropertyText(propertyName, forDisplay);
    // The one-line template "{scope} {name}{datatype}" has no blank between name and type. The
    // name brings its own, so an unnamed parameter does not leave a double blank.
    return GetName().isEmpty() ? name : name + QLatin1Char(' ');
  }
  return TMetaParameter::GetPropertyText(propertyName, forDisplay);
}

void TPgParameter::GetValueText(QString& text) {
  // A call passes the arguments the function takes in (IN, INOUT, VARIADIC); an OUT parameter is
  // a column of the result, never an argument.
  if (IsInput())
    TMetaParameter::GetValueText(text);
  else
    text.clear();
}

// ---------------------------------------------------------------------------------------------------
// TPgParameters

namespace {

// An item of another class, like an index without an item, comes out as null, which the callers
// skip or answer with a new parameter.
TPgParameter* PgParameterAt(TMetaObjectList* list, int index) {
  return dynamic_cast<TPgParameter*>(list->GetItem(index));
}

}  // namespace

QString TPgParameters::GetNameTemplate(int kind) {
  TMetaObject* owner = GetOwnerObject();
  // Without an owner no version is reached, and the choice ends at the plainest template. There is
  // no 7.5 release of PostgreSQL, so the 7.5 tests in effect ask for 8.0, where parameters first
  // have names.
  const auto atLeast = [owner](int major, int minor) {
    return owner && owner->IsServerVersion(major, minor, 0, 0);
  };
  if (kind == 1)
    return atLeast(8, 1)   ? QStringLiteral("{scope} {name}{datatype}")
           : atLeast(7, 5) ? QStringLiteral("{name}{datatype}")
                           : QStringLiteral("{datatype}");
  if (kind == 2) return QStringLiteral("{datatype}");
  if (atLeast(8, 4)) return QStringLiteral("{scope}>>  {name}>> {datatype}>>{default}");
  // From 8.1 up to 8.4 the scope is shown just for a function that has output parameters, as it
  // would say the same on every line otherwise. From 8.4 scope and default are shown in any case.
  auto* function = dynamic_cast<TPgFunction*>(owner);
  if (atLeast(8, 1) && function && function->HasOutputParameters())
    return QStringLiteral("{scope}>>  {name}>> {datatype}");
  if (atLeast(7, 5)) return QStringLiteral("{name}>> {datatype}");
  return QStringLiteral("{datatype}");
}

QString TPgParameters::GetSignatureText() {
  QStringList types;
  for (int i = 0; i < GetCount(); ++i) {
    TPgParameter* parameter = PgParameterAt(this, i);
    // Output parameters do not tell overloads apart: for (IN a integer, OUT b text, INOUT c date)
    // the signature is "integer, date". Deleted parameters stay in the list until the save and are
    // passed over.
    if (!parameter || parameter->IsDeleted() || parameter->GetMode() == u'o') continue;
    types << parameter->GetSignatureType();
  }
  return types.join(QStringLiteral(", ")).trimmed();
}

QString TPgParameters::GetParameterListText(bool full) {
  // The short form is the signature, without output parameters; the full form below keeps them,
  // because a declaration has to name them.
  if (!full) return GetSignatureText();
  QStringList lines;
  for (int i = 0; i < GetCount(); ++i) {
    TPgParameter* parameter = PgParameterAt(this, i);
    if (!parameter || parameter->IsDeleted()) continue;
    QString line;
    parameter->GetArgumentText(line);
    lines << line;
  }
  return lines.join(QStringLiteral(",\r\n"));
}

bool TPgParameters::IsListChanged() {
  if (!IsModified()) return false;
  for (int i = 0; i < GetCount(); ++i) {
    TPgParameter* parameter = PgParameterAt(this, i);
    if (!parameter) continue;
    // A true result makes NeedsRecreate drop and create the routine again. Renames count as well:
    // CREATE OR REPLACE refuses to change the name of an input parameter, and a new, removed,
    // moved or differently scoped parameter can make another signature.
    if (parameter->IsRenamed() || parameter->IsDeleted() || parameter->IsNew() ||
        parameter->HasChangeDetail(2) || parameter->HasChangeDetail(pdParameterMode) ||
        parameter->HasChangeDetail(pdParameterMoved))
      return true;
  }
  return false;
}

void TPgParameters::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaObject* routine = GetOwnerObject();
  // Reading the row again would throw away changes not yet saved: such a routine keeps the
  // parameters it has.
  if (!(flags & (rfRows | rfList)) || !routine || routine->IsNew() || routine->IsRefreshing() ||
      routine->IsModified()) {
    TMetaParameters::ExecuteRefresh(list, flags);
    return;
  }
  // The parameters come from columns of the routine's own row, so the routine is read again and
  // its load refills this list. The IsRefreshing test above keeps a refresh that the routine
  // itself started from starting another one.
  routine->RefreshObject(rfRows, TMetadataFilter());
}

void TPgParameters::Move(int from, int to) {
  TMetaParameters::Move(from, to);
  // After the inherited move the moved parameter stands at the new index. Marking that one is
  // enough for IsListChanged; the neighbours that shifted are not marked.
  if (TPgParameter* parameter = PgParameterAt(this, to)) parameter->PropertyChanged(pdParameterMoved);
}

// ---------------------------------------------------------------------------------------------------
// Routines: loading

namespace {

TPgParameter* AddPgParameter(TMetaCustomProcedure* routine, const QString& name, QChar mode,
                             const QString& typeName) {
  // The list decides which class AddNew makes. Null tells the caller that it was not a PostgreSQL
  // parameter, and callers have to check for it.
  auto* parameter = dynamic_cast<TPgParameter*>(routine->GetParameterList()->AddNew());
  if (!parameter) return nullptr;
  parameter->SetObjectName(name);
  parameter->SetMode(mode);
  parameter->GetDataType()->SetObjectName(typeName);
  // The parameter is as new as its routine. Left marked new in a routine that is already stored,
  // it would make IsListChanged report a change.
  parameter->SetNew(routine->IsNew());
  return parameter;
}

// Blank lines off both ends of a body; the indentation and the blanks of the text lines stay.
QString TrimOuterBlankLines(const QString& text) {
  // Splitting at the line feed leaves each carriage return at the end of its line, where it counts
  // as blank. "\r\n  begin\r\nend\r\n" becomes "  begin\r\nend": the first and the last piece go,
  // the indentation of begin stays.
  QStringList lines = text.split(u'\n');
  while (!lines.isEmpty() && lines.front().trimmed().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
  // The line that is now last still has the carriage return of the break that followed it, and
  // that break is gone.
  if (!lines.isEmpty() && lines.back().endsWith(u'\r')) lines.back().chop(1);
  return lines.join(u'\n');
}

// The expressions of the catalog's default list ("5, 'a,b'::text, f(1, 2)"): split at the commas
// that stand outside literals, quoted names and parentheses, so a default holding a comma stays whole.
QStringList SplitDefaults(const QString& text) {
  QStringList items;
  QString current;
  int depth = 0;
  QChar quote;
  // For "5, 'a,b'::text, f(1, 2)" the first comma closes "5", the comma in the literal is copied
  // because a quote is open, the next one closes "'a,b'::text", and the one inside f() is met at
  // depth 1. The result has three items.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      current += c;
      if (c == quote) {
        // A doubled quote is an escaped quote and does not end the literal: both characters are
        // copied in one step and the literal stays open, so the comma in 'it''s, x' does not
        // split.
        if (i + 1 < text.size() && text[i + 1] == quote)
          current += text[++i];
        else
          quote = QChar();
      }
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'(' || c == u'[') {
      // Square brackets count like parentheses, which keeps ARRAY[1, 2] in one piece.
      ++depth;
    } else if (c == u')' || c == u']') {
      --depth;
    } else if (c == u',' && depth == 0) {
      items << current.trimmed();
      current.clear();
      // The comma itself belongs to neither item, so the common append at the end of the loop is
      // skipped.
      continue;
    }
    current += c;
  }
  // Empty text gives no items at all. Once a comma has been seen the last item is kept even when
  // empty, so that the number of items follows the number of commas.
  if (!current.trimmed().isEmpty() || !items.isEmpty()) items << current.trimmed();
  return items;
}

// A missing column and a NULL both read as empty text, so callers can name a column that the query
// brings for some servers only.
QString ColumnText(TEngQuery* query, const QString& column) {
  const int index = query->GetFieldIndex(column);
  if (index < 0 || query->FieldIsNullByIndex(index)) return QString();
  QString text;
  query->GetFieldAsStringByIndex(index, text);
  return text;
}

// Needed beside ColumnText where NULL means something other than empty text, as with argmodes. A
// missing column counts as NULL.
bool ColumnIsNull(TEngQuery* query, const QString& column) {
  const int index = query->GetFieldIndex(column);
  return index < 0 || query->FieldIsNullByIndex(index);
}

// The parameters (and a table function's output columns) of a pg_proc row, rebuilt in place:
// all arguments with their modes where the routine has other than input ones, else the inputs.
void LoadPgArguments(TMetaCustomProcedure* routine, TEngQuery* query, bool allArguments,
                     TPgFunction* function) {
  const bool v84 = routine->IsServerVersion(8, 4, 0, 0);
  // allargs is an array text such as "{23,25}", while args is a list parted by blanks such as "23
  // 25". The second is also the fallback when the first is missing or empty.
  QStringList types = allArguments ? ParseArrayText(ColumnText(query, QStringLiteral("allargs")))
                                   : QStringList();
  if (types.isEmpty()) types = ColumnText(query, QStringLiteral("args")).split(u' ', Qt::SkipEmptyParts);
  QStringList names;
  if (routine->IsServerVersion(7, 5, 0, 0)) names = ParseArrayText(ColumnText(query, QStringLiteral("argnames")));
  const QStringList modes = ParseArrayText(ColumnText(query, QStringLiteral("argmodes")));
  // Modes and names are matched to the types by position, so they are used just when the counts
  // agree. Three modes for two types would label the wrong arguments; such arguments load as plain
  // input, and unmatched names as none.
  const bool modesMatch = modes.size() == types.size();
  const bool namesMatch = names.size() == types.size();
  QList<qint64> oids;
  for (const QString& type : types) {
    bool numeric = false;
    oids << type.toLongLong(&numeric);
    // The OIDs are all parsed before the list is changed, so text that is not a number throws
    // while the old parameters are still whole.
    if (!numeric)
      throw EDatabaseError(QStringLiteral("Unexpected argument types of routine %1").arg(routine->GetName()));
  }
  TMetaObjectList* parameters = routine->GetParameterList();
  WithinUpdateOf(*parameters, [&] {
    // Counts the parameters filled so far. It falls behind i as soon as a table column is skipped,
    // so it, and not i, is the position in the list.
    int used = 0;
    for (qsizetype i = 0; i < oids.size(); ++i) {
      const QChar mode = modesMatch && !modes[i].isEmpty() ? modes[i][0] : QChar(u'i');
      // Mode 't' marks a column of RETURNS TABLE, which goes to the output columns further down.
      if (modesMatch && mode == u't') continue;
      const QString name = namesMatch ? names[i] : QString();
      // Objects already in the list are filled again by position instead of being replaced. New
      // ones are added when the row has more arguments, and surplus ones are deleted after the
      // loop.
      TPgParameter* parameter = used < parameters->GetCount() ? PgParameterAt(parameters, used) : nullptr;
      if (!parameter) {
        // The type name is left empty because the type is set from its OID just below, for new and
        // reused parameters alike.
        parameter = AddPgParameter(routine, name, mode, QString());
      } else {
        parameter->SetObjectName(name);
        parameter->SetMode(mode);
      }
      if (!parameter) continue;
      SetCatalogType(routine, parameter->GetDataType(), oids[i]);
      // A reused parameter may still hold the default of the previous load; the defaults that
      // apply now are handed out once the list is complete.
      parameter->SetDefaultText(QString());
      ++used;
    }
    while (parameters->GetCount() > used) parameters->Delete(parameters->GetCount() - 1);
    // The defaults belong to the last input parameters, in order.
    if (v84) {
      const QStringList defaults = SplitDefaults(ColumnText(query, QStringLiteral("argdefaults")));
      QList<TPgParameter*> inputs;
      for (int i = 0; i < parameters->GetCount(); ++i)
        if (TPgParameter* p = PgParameterAt(parameters, i); p && p->GetMode() != u'o') inputs << p;
      // With inputs a, b, c and the defaults "5, 'x'" first is 3 - 2 = 1, so b gets 5 and c gets
      // 'x'. INOUT and VARIADIC parameters count as inputs here, OUT ones do not.
      const qsizetype first = inputs.size() - defaults.size();
      // More defaults than inputs means that the list could not be matched. Going on would index
      // before the start of the inputs, so the load fails with the routine's name.
      if (first < 0 && !defaults.isEmpty())
        throw EDatabaseError(
            QStringLiteral("The argument defaults of routine %1 cannot be read").arg(routine->GetName()));
      for (qsizetype i = 0; i < defaults.size(); ++i) inputs[first + i]->SetDefaultText(defaults[i]);
    }
  });
  // What a load sets is not an edit. Marks left on the items would make IsListChanged ask for a
  // recreate of an untouched routine.
  parameters->ClearItemModifications();
  // Procedures pass no function and are finished here.
  if (!function || !function->GetOutputColumns()) return;
  TMetaObjectList* columns = function->GetOutputColumns();
  WithinUpdateOf(*columns, [&] {
    // The columns are emptied before the test, so a function that no longer returns a table does
    // not keep those of an earlier load.
    columns->Clear();
    if (!v84 || !function->GetReturnsTable() || !modesMatch) return;
    for (qsizetype i = 0; i < oids.size(); ++i)
      if (modes[i] == QLatin1String("t"))
        if (TPgOutputColumn* column = function->AddOutputColumn(namesMatch ? names[i] : QString(), QString()))
          SetCatalogType(routine, column->GetDataType(), oids[i]);
  });
  columns->ClearItemModifications();
}

// The routine's schema-qualified, quoted name (the name it has now, for CREATE).
QString PlainQualifiedName(TMetaObject* routine) {
  // Carries no argument list, unlike TPgFunction::GetQualifiedName, because CREATE writes the
  // arguments in full after it. Without a database the bare name has to do.
  TMetaDatabase* database = routine->GetDatabase();
  if (!database) return routine->GetName();
  QString schema;
  routine->GetSchemaName(schema);
  const QString name = database->QuoteIdentifier(routine->GetName());
  return schema.isEmpty() ? name : database->QuoteIdentifier(schema) + QLatin1Char('.') + name;
}

// The types of a routine's identity arguments: the input ones; a procedure's OUT parameters count
// from 14 on, where they are part of its identity.
QStringList IdentityTypes(TMetaCustomProcedure* routine, bool procedure) {
  const bool withOutput = procedure && routine->IsServerVersion(14, 0, 0, 0);
  QStringList types;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TPgParameter*>(routine->GetParameter(i));
    // For (IN a integer, OUT b text) a function gives "integer" on any version, a procedure the
    // same before 14 and "integer, text" from 14 on.
    if (!parameter || parameter->IsDeleted() || (parameter->GetMode() == u'o' && !withOutput)) continue;
    types << parameter->GetSignatureType();
  }
  return types;
}

// "(\r\n  a,\r\n  b\r\n)" or "()".
QString ParenthesizedLines(const QStringList& lines) {
  // A filled list starts with its own line break, so it can follow a name directly; where the
  // parenthesis must stay on the line, the caller trims the text.
  if (lines.isEmpty()) return QStringLiteral("()");
  return QStringLiteral("\r\n(\r\n  ") + lines.join(QStringLiteral(",\r\n  ")) + QStringLiteral("\r\n)");
}

// Full declarations for CREATE, so output parameters are included here, although IdentityTypes may
// leave them out.
QStringList ParameterLines(TMetaCustomProcedure* routine) {
  QStringList lines;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TPgParameter*>(routine->GetParameter(i));
    if (!parameter || parameter->IsDeleted()) continue;
    QString line;
    parameter->GetArgumentText(line);
    lines << line;
  }
  return lines;
}

// A dollar-quote tag the body does not hold: $$, else $body$, $body1$, ... The closing tag may
// follow the body directly, so a body ending in a dollar sign ($a$x$a$) must not run into it: the
// first place the tag occurs in the body and the closing tag together is the closing tag itself.
QString DollarTag(const QString& body) {
  // For the body "x$" the joined text "x$$$" holds "$$" at 1, not at the body's size 2, so that
  // tag is refused. "x$$body$" holds "$body$" at 2, and that one is taken.
  const auto fits = [&body](const QString& tag) { return (body + tag).indexOf(tag) == body.size(); };
  if (fits(QStringLiteral("$$"))) return QStringLiteral("$$");
  QString tag = QStringLiteral("$body$");
  // The loop ends, because a finite body can hold only finitely many of the numbered tags.
  for (int n = 1; !fits(tag); ++n) tag = QStringLiteral("$body%1$").arg(n);
  return tag;
}

// "\r\n  LANGUAGE lang", the option lines, "\r\n  AS $tag$body$tag$" and the terminator; the tag does
// not occur in the body.
QString PgRoutineBody(TMetaCustomProcedure* routine, const QString& language, const QStringList& options) {
  // This tail serves procedures; TPgFunction::GetDefinition lays out its own, since C and internal
  // functions have no body to quote.
  QString source;
  routine->GetSource(source);
  const QString tag = DollarTag(source);
  QString text = QStringLiteral("\r\n  LANGUAGE ") + Quoted(routine, language);
  for (const QString& option : options) text += QStringLiteral("\r\n  ") + option;
  return text + QStringLiteral("\r\n  AS ") + tag + source + tag + Terminator(routine);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// IPgRoutineSignature

QString IPgRoutineSignature::GetServerSignature() {
  // A drop has to name the arguments the server holds. When f(integer) is edited to f(bigint) and
  // then dropped, the current types would name a function that does not exist, so the saved ones
  // are used. A new routine, or one without a saved signature, has just its current types.
  const QStringList types = FScriptingDrop && FSignatureSaved && !IsNewRoutine() ? FSavedArgumentTypes
                                                                                  : GetIdentityTypes();
  return types.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------------
// TPgFunction

TPgFunction::TPgFunction(TVGObject* parent) : TMetaFunction(parent) {
  // The function owns the list, and the item class decides what AddNew makes; AddOutputColumn
  // depends on getting a TPgOutputColumn back.
  FOutputColumns.reset(new TPgOutputColumns(this));
  FOutputColumns->SetItemClass(TPgOutputColumn::ClassRef());
}

TPgFunction::~TPgFunction() = default;

// Generates setters that do nothing for an equal value, so writing a value back does not mark the
// function as changed. PropertyChanged runs before the assignment, while the field still has its
// old value. The last argument is the change detail: mdChanged leads to CREATE OR REPLACE, 100
// makes NeedsRecreate true.
#define VG_PG_FUNCTION_SETTER(Setter, Type, Field, Detail) \
  void TPgFunction::Setter(Type value) {                    \
    if (value == Field) return;                             \
    PropertyChanged(Detail);                                \
    Field = value;                                          \
  }
VG_PG_FUNCTION_SETTER(SetLanguage, const QString&, FLanguage, mdChanged)
VG_PG_FUNCTION_SETTER(SetIsStrict, bool, FIsStrict, mdChanged)
VG_PG_FUNCTION_SETTER(SetIsLeakproof, bool, FIsLeakproof, mdChanged)
VG_PG_FUNCTION_SETTER(SetParallel, QChar, FParallel, mdChanged)
VG_PG_FUNCTION_SETTER(SetVolatility, int, FVolatility, mdChanged)
VG_PG_FUNCTION_SETTER(SetSecurity, int, FSecurity, mdChanged)
VG_PG_FUNCTION_SETTER(SetIsWindow, bool, FIsWindow, mdChanged)
VG_PG_FUNCTION_SETTER(SetObjFile, const QString&, FObjFile, mdChanged)
VG_PG_FUNCTION_SETTER(SetLinkSymbol, const QString&, FLinkSymbol, mdChanged)
VG_PG_FUNCTION_SETTER(SetCost, int, FCost, mdChanged)
VG_PG_FUNCTION_SETTER(SetEstimatedRows, int, FEstimatedRows, mdChanged)
VG_PG_FUNCTION_SETTER(SetConfiguration, const QStringList&, FConfiguration, mdChanged)
VG_PG_FUNCTION_SETTER(SetReturnsTable, bool, FReturnsTable, 100)
#undef VG_PG_FUNCTION_SETTER

void TPgFunction::SetReturnsSet(bool value) {
  if (value == FReturnsSet) return;
  // Detail 100 stands for the kind of result. The server refuses to replace a function with one of
  // another result type, so this change leads to a recreate.
  PropertyChanged(100);
  FReturnsSet = value;
  // The estimates follow the kind of result while they stand at its default.
  if (value && FEstimatedRows == 0) FEstimatedRows = 1000;
  // An estimate such as 250 is left as it is in both directions; 0 and 1000 count as the defaults
  // and are exchanged.
  if (!value && FEstimatedRows == 1000) FEstimatedRows = 0;
}

QString TPgFunction::GetVolatilityAsString() const {
  static const char* const names[] = {"Immutable", "Stable", "Volatile"};
  // The value is used as an index into the names, so it is first held within 0 to 2.
  return QString::fromLatin1(names[qBound(0, FVolatility, 2)]);
}

void TPgFunction::SetVolatilityAsString(const QString& value) {
  static const char* const names[] = {"Immutable", "Stable", "Volatile"};
  int index = 0;
  for (int i = 0; i < 3; ++i)
    if (value.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) index = i;
  SetVolatility(index);
}

QString TPgFunction::GetSecurityAsString() const {
  return FSecurity == fsDefiner ? QStringLiteral("Definer") : QStringLiteral("Invoker");
}

void TPgFunction::SetSecurityAsString(const QString& value) {
  SetSecurity(value == QLatin1String("Invoker") ? fsInvoker : fsDefiner);
}

TPgParameter* TPgFunction::AddParameter(const QString& name, QChar mode, const QString& typeName) {
  return AddPgParameter(this, name, mode, typeName);
}

TPgParameters* TPgFunction::GetPgParameters() {
  return dynamic_cast<TPgParameters*>(GetParameterList());
}

TPgOutputColumn* TPgFunction::AddOutputColumn(const QString& name, const QString& typeName) {
  if (!FOutputColumns) return nullptr;
  auto* column = dynamic_cast<TPgOutputColumn*>(FOutputColumns->AddNew());
  if (!column) return nullptr;
  column->SetObjectName(name);
  column->GetDataType()->SetObjectName(typeName);
  // The column is as new as its function, as with AddPgParameter.
  column->SetNew(IsNew());
  return column;
}

void TPgFunction::LoadFromQuery(TEngQuery* query, int flags) {
  // The routine row names its types by OID: the return type reads no columns of its own here.
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  // The OID column is optional; without it GetOID keeps its value, and the methods that ask the
  // server by OID test it against 0.
  if (query->FieldExists(QStringLiteral("oid"))) SetOID(query->GetInt64(QStringLiteral("oid")));
  const QString modes = ColumnText(query, QStringLiteral("argmodes"));
  const QStringList modeList = ParseArrayText(modes);
  // From here on the load writes the fields directly. The setters would report each value as a
  // change made by the user.
  FReturnsTable = IsServerVersion(8, 4, 0, 0) && modeList.contains(QStringLiteral("t"));
  FHasOutputParameters = false;
  if (IsServerVersion(8, 1, 0, 0) && !FReturnsTable && !ColumnIsNull(query, QStringLiteral("argmodes"))) {
    // Before 8.4 a non-NULL argmodes is enough to tell that there are output parameters. From 8.4
    // a VARIADIC argument fills it too, so the letters decide: {i,v} gives false, {i,o} gives
    // true.
    FHasOutputParameters = !IsServerVersion(8, 4, 0, 0);
    for (const QString& mode : modeList)
      if (mode != QLatin1String("i") && mode != QLatin1String("v")) FHasOutputParameters = true;
  }
  // Both flags must be set by now, since they choose the column to read and LoadPgArguments asks
  // GetReturnsTable. A function with modes {i,v} reads the plain inputs, two types for two modes,
  // so its VARIADIC is still recognised.
  LoadPgArguments(this, query, FHasOutputParameters || FReturnsTable, this);
  // Read ahead of the estimates below, whose fallback values depend on it.
  FReturnsSet = query->GetBoolean(QStringLiteral("proretset"));
  SetCatalogType(this, GetReturnType(), query->GetInt64(QStringLiteral("rettype")));
  FIsAggregate = query->FieldExists(QStringLiteral("is_aggregate_function")) &&
                 query->GetBoolean(QStringLiteral("is_aggregate_function"));
  FLanguage = query->GetString(QStringLiteral("lang"));
  // The body and the remaining attributes are taken over just when rows are asked for; a load
  // without that flag leaves them as they were.
  if (flags & rfRows) {
    const QString source = ColumnText(query, QStringLiteral("src"));
    FObjFile.clear();
    FLinkSymbol.clear();
    // A C function keeps its library file in "bin" and the link symbol in "src"; an internal one
    // has the built-in's name in "src". Neither has a body, so the source is emptied and a
    // previous one cannot linger.
    if (FLanguage.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0) {
      FObjFile = TrimOuterBlankLines(ColumnText(query, QStringLiteral("bin")));
      FLinkSymbol = TrimOuterBlankLines(source);
      TMetaFunction::SetSource(QString());
    } else if (FLanguage.compare(QLatin1String("internal"), Qt::CaseInsensitive) == 0) {
      FLinkSymbol = TrimOuterBlankLines(source);
      TMetaFunction::SetSource(QString());
    } else {
      TMetaFunction::SetSource(TrimOuterBlankLines(source));
    }
    FIsStrict = query->GetBoolean(QStringLiteral("strict"));
    const QString volatility = ColumnText(query, QStringLiteral("volatility")).toLower();
    // One letter or the whole word will do, as the first character decides. Anything else, empty
    // text included, is volatile, which is also the server's default.
    FVolatility = volatility.startsWith(u'i') ? fvImmutable : volatility.startsWith(u's') ? fvStable : fvVolatile;
    FSecurity = query->GetBoolean(QStringLiteral("prosecdef")) ? fsDefiner : fsInvoker;
    FIsLeakproof = query->FieldExists(QStringLiteral("leakproof")) && query->GetBoolean(QStringLiteral("leakproof"));
    const QString parallel = ColumnText(query, QStringLiteral("parallel"));
    // Without a value the function counts as 'u', parallel unsafe, which is the server's default;
    // GetDefinition writes no PARALLEL clause for it.
    FParallel = parallel.isEmpty() ? QChar(u'u') : parallel[0];
    const bool estimates = IsServerVersion(8, 3, 0, 0) && query->FieldExists(QStringLiteral("execution_cost"));
    // The catalog's text is kept next to the rounded number. A cost of 12.5 is shown as 13, and
    // GetDefinition can still write 12.5.
    FLoadedCostText = estimates ? ColumnText(query, QStringLiteral("execution_cost")).trimmed() : QString();
    FLoadedRowsText =
        estimates ? ColumnText(query, QStringLiteral("estimated_rows_returned")).trimmed() : QString();
    FCost = estimates ? qRound(FLoadedCostText.toDouble()) : (FReturnsSet ? 1 : 100);
    FEstimatedRows = estimates ? qRound(FLoadedRowsText.toDouble()) : (FReturnsSet ? 1000 : 0);
    // The rounded values as loaded; GetDefinition compares with them to see whether the user has
    // changed an estimate.
    FLoadedCost = FCost;
    FLoadedRows = FEstimatedRows;
    FIsWindow = IsServerVersion(8, 4, 0, 0) && query->FieldExists(QStringLiteral("is_window_function")) &&
                query->GetBoolean(QStringLiteral("is_window_function"));
  }
  FConfiguration = ParseArrayText(ColumnText(query, QStringLiteral("proconfig")));
  // The cached OID list described the parameters before this load.
  FArgumentTypeOIDs.clear();
}

void TPgFunction::AfterLoadFromQuery(TEngQuery* query, int flags) {
  TMetaFunction::AfterLoadFromQuery(query, flags);
  // Saved once the arguments are loaded, so that later edits cannot change what a drop script
  // names.
  SaveSignature();
}

QStringList TPgFunction::GetIdentityTypes() {
  // A function's OUT parameters stay out of its identity on every version, hence the fixed false.
  return IdentityTypes(this, false);
}

void TPgFunction::GetDropScript(QString& text, bool cascade) {
  // ScriptDrop wraps the inherited script, so that the signature asked for meanwhile is the one
  // the server holds and not the edited one.
  ScriptDrop([&] { TMetaFunction::GetDropScript(text, cascade); });
}

void TPgFunction::GetDropIfExistsScript(QString& text, bool cascade) {
  ScriptDrop([&] { TMetaFunction::GetDropIfExistsScript(text, cascade); });
}

void TPgFunction::ApplyChanges() {
  TMetaFunction::ApplyChanges();
  // After a save the server holds the current argument types, so these become the ones a later
  // drop must name. The OIDs are worked out afresh when next asked for.
  SaveSignature();
  FArgumentTypeOIDs.clear();
}

void TPgFunction::GetSource(QString& text) {
  const bool c = FLanguage.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0;
  if (c) {
    // For C and internal functions the result is what follows AS in the statement, already quoted
    // as literals. Code that needs the stored body itself calls TMetaFunction::GetSource instead.
    text = Literal(this, FObjFile) + QStringLiteral(", ") + Literal(this, FLinkSymbol);
  } else if (FLanguage.compare(QLatin1String("internal"), Qt::CaseInsensitive) == 0) {
    text = Literal(this, FLinkSymbol);
  } else {
    TMetaFunction::GetSource(text);
  }
}

void TPgFunction::SetSource(const QString& text) {
  TMetaFunction::SetSource(text);
}

void TPgFunction::InitNewBody() {
  QString source;
  TMetaFunction::GetSource(source);
  // The frame goes just into a new, still empty plpgsql function, so a body already present is not
  // overwritten.
  if (IsNew() && source.isEmpty() && FLanguage.compare(QLatin1String("plpgsql"), Qt::CaseInsensitive) == 0)
    TMetaFunction::SetSource(QStringLiteral("begin\r\n  |/* Insert real code here */\r\nend"));
}

void TPgFunction::GetExecuteStatement(QString& text) {
  QString values;
  GetParameterList()->GetArgumentListText(values);
  // Both texts go through a single arg call, which replaces in one pass: a "%1" inside an argument
  // value is not taken for a place mark. SELECT * FROM spreads a result of several columns into
  // columns of its own.
  text = QStringLiteral("SELECT * FROM %1(%2)").arg(PlainQualifiedName(this), values);
}

void TPgFunction::GetPagedSelectSQL(int count, int offset, QString& text) {
  QString values;
  GetParameterList()->GetArgumentListText(values);
  text = QStringLiteral("SELECT * FROM %1(%2) LIMIT %3 OFFSET %4")
             .arg(PlainQualifiedName(this), values)
             .arg(count)
             .arg(offset);
}

QString TPgFunction::GetQualifiedName() {
  // The argument types are part of the name, because functions may be overloaded and the bare name
  // would fit several.
  return TMetaFunction::GetQualifiedName() + QLatin1Char('(') + IdentityTypes(this, false).join(QStringLiteral(", ")) +
         QLatin1Char(')');
}

QString TPgFunction::GetFullName(int mode, bool includeParents) {
  // Mode 2 is schema and name without quotes or arguments. Mode 1 lists the full declarations,
  // output parameters included, and other modes list the identity types.
  if (mode == 2) {
    QString schema;
    GetSchemaName(schema);
    return schema.isEmpty() ? GetName() : schema + QLatin1Char('.') + GetName();
  }
  QString arguments;
  if (mode == 1) {
    QStringList lines;
    for (int i = 0; i < GetParameterCount(); ++i)
      if (auto* parameter = dynamic_cast<TPgParameter*>(GetParameter(i)); parameter && !parameter->IsDeleted()) {
        QString line;
        parameter->GetArgumentText(line);
        lines << line;
      }
    arguments = lines.join(QStringLiteral(", "));
  } else {
    arguments = IdentityTypes(this, false).join(QStringLiteral(", "));
  }
  return QStringLiteral("%1(%2)").arg(TMetaFunction::GetFullName(mode, includeParents), arguments);
}

int TPgFunction::GetImageIndex() {
  if (FReturnsTable) return 137;
  bool output = FHasOutputParameters;
  // The flag comes from the load. For a new function or one with edited parameters it may no
  // longer fit, so the current list is asked.
  if (IsNew() || NeedsRecreate()) output = HasOutputParameters();
  if (output) return 5;
  return TMetaFunction::GetImageIndex();
}

bool TPgFunction::IsSystem() {
  // Aggregates are reported as system objects, as are the helper functions of the server-side
  // debugger, which are known by their names.
  return TMetaFunction::IsSystem() || FIsAggregate || GetName().startsWith(QLatin1String("pldbg_")) ||
         GetName() == QLatin1String("plpgsql_oid_debug");
}

bool TPgFunction::RestoreGrantsOnRecreate() {
  TMetaDatabase* database = GetDatabase();
  return database && database->GetConnected() && TMetaFunction::RestoreGrantsOnRecreate();
}

bool TPgFunction::IsDefinitionComplete() {
  if (!TMetaFunction::IsDefinitionComplete()) return false;
  // RETURNS TABLE needs at least one column, as empty parentheses are a syntax error there.
  return !(IsServerVersion(8, 4, 0, 0) && FReturnsTable && (!FOutputColumns || FOutputColumns->GetCount() == 0));
}

bool TPgFunction::NeedsRecreate() {
  // The server replaces a function in place just when argument types, input names and result type
  // stay the same. Other edits of those need a drop first, while body and options can go through
  // GetAlterPropertyScript.
  if (auto* parameters = GetPgParameters(); parameters && parameters->IsListChanged()) return true;
  return HasChangeDetail(pdParameterDataType) || HasChangeDetail(100) || HasChangeDetail(101);
}

void TPgFunction::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail != mdChanged && item->Detail != mdBody) {
    TMetaFunction::GetAlterPropertyScript(item, text);
    return;
  }
  // One CREATE OR REPLACE carries the body and the options together. Both details are marked
  // handled, so that a second entry in the list does not write the same statement again.
  GetDefinition(text);
  GetModifyList()->MarkDetailHandled(mdChanged);
  GetModifyList()->MarkDetailHandled(mdBody);
}

void TPgFunction::GetServerDefinition(QString& text) {
  text.clear();
  // pg_get_functiondef exists from 8.4 and needs a stored function; in other cases the text stays
  // empty.
  if (!IsServerVersion(8, 4, 0, 0) || GetOID() == 0) return;
  if (TMetaDatabase* database = GetDatabase())
    database->GetHost()->GetSingleValue(QStringLiteral("select pg_get_functiondef(%1)").arg(GetOID()), text);
}

void TPgFunction::GetDefinition(QString& text) {
  // COST and ROWS are known from 8.3. For EnterpriseDB the flag is false, which also leaves out
  // the ALTER FUNCTION settings at the end.
  const bool estimates = IsServerVersion(8, 3, 0, 0) && !(PgDatabaseOf(this) && PgDatabaseOf(this)->IsEnterpriseDB());
  const bool c = FLanguage.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0;
  const bool internal = FLanguage.compare(QLatin1String("internal"), Qt::CaseInsensitive) == 0;
  QStringList options;
  if (IsServerVersion(8, 4, 0, 0) && FIsWindow) options << QStringLiteral("WINDOW");
  if (IsServerVersion(7, 3, 0, 0)) {
    if (FVolatility == fvImmutable) options << QStringLiteral("IMMUTABLE");
    if (FVolatility == fvStable) options << QStringLiteral("STABLE");
    if (FIsStrict) options << QStringLiteral("RETURNS NULL ON NULL INPUT");
    if (FSecurity == fsDefiner) options << QStringLiteral("SECURITY DEFINER");
    if (FIsLeakproof && IsServerVersion(9, 2, 0, 0)) options << QStringLiteral("LEAKPROOF");
    if (IsServerVersion(9, 6, 0, 0) && FParallel == u's') options << QStringLiteral("PARALLEL SAFE");
    if (IsServerVersion(9, 6, 0, 0) && FParallel == u'r') options << QStringLiteral("PARALLEL RESTRICTED");
    // The server's defaults: cost 1 for C and internal functions, 100 for the others; 1000 rows.
    // CREATE OR REPLACE sets an estimate it does not name back to that default, so one the catalog
    // holds with a fraction is written as held while the user leaves it.
    const auto estimate = [](int value, int loaded, const QString& loadedText) {
      // With 12.5 loaded and shown as 13, an untouched 13 gives "12.5", and an entered 20 gives
      // "20". Without a loaded text the conversion fails and the plain number is used.
      bool number = false;
      const double exact = loadedText.toDouble(&number);
      return number && value == loaded ? std::pair{exact, loadedText}
                                       : std::pair{double(value), QString::number(value)};
    };
    const auto [cost, costText] = estimate(FCost, FLoadedCost, FLoadedCostText);
    const auto [rows, rowsText] = estimate(FEstimatedRows, FLoadedRows, FLoadedRowsText);
    const int defaultCost = (c || internal) ? 1 : 100;
    // An estimate equal to the default is left out: 100 for an SQL function is not written, 100
    // for a C function is.
    if (estimates && cost > 0 && cost != defaultCost) options << QStringLiteral("COST ") + costText;
    // The server rejects ROWS for a function that does not return a set.
    if (estimates && FReturnsSet && rows > 0 && rows != 1000) options << QStringLiteral("ROWS ") + rowsText;
  }
  QString language = Quoted(this, FLanguage.isEmpty() ? QStringLiteral("sql") : FLanguage);
  // The options travel at the end of the language text, so each form of the statement below places
  // them after LANGUAGE without handling them itself.
  if (!options.isEmpty()) language += QStringLiteral("\r\n") + options.join(QStringLiteral("\r\n"));

  QString returns;
  if (FReturnsTable) {
    QStringList columns;
    for (int i = 0; FOutputColumns && i < FOutputColumns->GetCount(); ++i) {
      auto* column = dynamic_cast<TPgOutputColumn*>(FOutputColumns->GetItem(i));
      if (!column || column->IsDeleted()) continue;
      QString type;
      column->GetDataType()->GetSQLClause(type);
      columns << (column->GetName().isEmpty() ? QString() : Quoted(this, column->GetName()) + QLatin1Char(' ')) +
                     type.trimmed();
    }
    returns = QStringLiteral("RETURNS TABLE ") + ParenthesizedLines(columns).trimmed() + QStringLiteral("\r\n");
  } else {
    QString type;
    GetReturnType()->GetSQLClause(type);
    // The head puts AS directly after this text, so it has to end in a blank, or in a line break
    // in the table form, where the column list spans several lines.
    returns = QStringLiteral("RETURNS ") + (FReturnsSet ? QStringLiteral("SETOF ") : QString()) + type.trimmed() +
              QLatin1Char(' ');
  }
  const QString orReplace = IsServerVersion(7, 2, 0, 0) ? QStringLiteral("OR REPLACE ") : QString();
  const QString head = QStringLiteral("CREATE %1FUNCTION %2%3\r\n%4AS\r\n")
                           .arg(orReplace, PlainQualifiedName(this), ParenthesizedLines(ParameterLines(this)), returns);
  QString source;
  // The inherited source is asked for, because this class's GetSource would give quoted literals
  // for C and internal functions.
  TMetaFunction::GetSource(source);
  if (c) {
    text = head + QStringLiteral("%1, %2\r\nLANGUAGE %3;")
                      .arg(Literal(this, FObjFile), Literal(this, FLinkSymbol), language);
  } else if (internal) {
    text = head + QStringLiteral("%1\r\nLANGUAGE %2;").arg(Literal(this, FLinkSymbol), language);
  } else if (IsServerVersion(8, 0, 0, 0) || GetDatabase() == nullptr ||
             GetDatabase()->GetServerVersion() == 0) {
    const QString tag = DollarTag(source);
    // The single arg call matters here: the body may itself contain "%1" or "%2", and with
    // separate calls those would be replaced too.
    text = head + QStringLiteral("%1\r\n%2\r\n%1\r\nLANGUAGE %3;").arg(tag, source, language);
  } else {
    QString body = source;
    // Before 8.0 there is no dollar quoting, so the body becomes an ordinary literal. Backslashes
    // are escapes there and are doubled as well as the quotes.
    body.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("''"));
    // The head ends in a line break, two characters, which is cut so that the opening quote
    // follows AS on the same line.
    text = head.left(head.size() - 2) + QStringLiteral("'\r\n%1\r\n'LANGUAGE %2;").arg(body, language);
  }
  if (!FConfiguration.isEmpty() && estimates) {
    QString settings;
    const QString name = PlainQualifiedName(this) + QLatin1Char('(') +
                         IdentityTypes(this, false).join(QStringLiteral(", ")) + QLatin1Char(')');
    // Settings follow the CREATE as statements of their own, so the function is named with its
    // argument types, which picks the right overload.
    for (const QString& item : FConfiguration) {
      const qsizetype equal = item.indexOf(u'=');
      // "work_mem=64MB" has its first equals sign at 8, which gives the variable work_mem and the
      // value 64MB; a later equals sign belongs to the value. An entry without a name before the
      // sign is passed over.
      if (equal <= 0) continue;
      const QString variable = item.left(equal);
      AppendLine(settings, QStringLiteral("ALTER FUNCTION %1\r\n  SET %2 TO %3;")
                               .arg(name, Quoted(this, variable),
                                    PgSettingLiteral(PgDatabaseOf(this), variable, item.mid(equal + 1))));
    }
    AppendParagraph(text, settings);
  }
}

QString TPgFunction::GetArgumentTypeOIDs() {
  // The list is worked out on first use and kept until a load or ApplyChanges clears it.
  if (!FArgumentTypeOIDs.isEmpty()) return FArgumentTypeOIDs;
  TPgDatabase* database = PgDatabaseOf(this);
  QStringList oids;
  for (int i = 0; i < GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TPgParameter*>(GetParameter(i));
    if (!parameter || parameter->IsDeleted() || parameter->GetMode() == u'o') continue;
    auto* type = dynamic_cast<TPgMetaDataType*>(parameter->GetDataType());
    qint64 oid = type ? type->GetTypeOid() : 0;
    if (oid == 0 && type && database) {
      // A type chosen since the load: a standard kind by its catalog name, arrays as "_name".
      const QString internal = PgDataTypeInternalName(type->GetKind());
      // A chosen integer[] is looked up under its element's catalog name with an underscore in
      // front, "_int4". A user-defined type has no standard catalog name and goes by its own.
      QString name = type->GetKind() == pkUserDefined || internal.isEmpty() ? type->GetName() : internal;
      if (type->GetArrayDimensions() > 0 || type->GetArrayFromName()) name = u'_' + name;
      oid = database->TypeOIDOfName(name);
    }
    // A type that could not be resolved is written as 0, so the other OIDs keep their positions.
    oids << QString::number(oid);
  }
  FArgumentTypeOIDs = oids.join(u' ');
  return FArgumentTypeOIDs;
}

bool TPgFunction::CanDebug() {
  TMetaDatabase* database = GetDatabase();
  QString result;
  GetReturnType()->GetSQLClause(result);
  // Debugging starts with a SELECT on the function. A trigger function cannot be called that way,
  // so it is excluded by its result type.
  return database && database->SupportsDebugging() &&
         FLanguage.compare(QLatin1String("plpgsql"), Qt::CaseInsensitive) == 0 &&
         result.compare(QLatin1String("trigger"), Qt::CaseInsensitive) != 0;
}

void TPgFunction::GetDebugBody(QString& text) {
  // The debugger numbers the lines of the stored source exactly as the server keeps it (a
  // leading line break included); the body as edited may differ in its first and last lines.
  TMetaDatabase* database = GetDatabase();
  if (database && database->GetConnected() && GetOID() > 0) {
    database->GetHost()->GetSingleValue(
        QStringLiteral("SELECT prosrc FROM pg_catalog.pg_proc WHERE oid = %1").arg(GetOID()), text);
    // An empty answer, for instance when the function no longer exists, falls back to the body
    // held here.
    if (!text.isEmpty()) return;
  }
  text = TPgDebugStartableImp(this).GetDebugBody();
}

void TPgFunction::GetDebugTarget(TModuleIdentifier& target) {
  TPgDebugStartRecord record;
  TPgDebugStartableImp(this).FillStartRecord(record);
  target.Clear();
  target.ObjectType = record.Kind;
  target.Owner = record.Owner;
  target.Name = record.Name;
  target.ObjectId = record.OID;
}

void TPgFunction::GetStartScript(QString& text) {
  text = TPgDebugStartableImp(this).GetStatement();
}

void TPgFunction::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = TPrivilegeSet(1) << 23;  // EXECUTE
}

void TPgFunction::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  auto* other = dynamic_cast<TPgFunction*>(source);
  if (!other || other == this) return;
  FLanguage = other->FLanguage;
  FObjFile = other->FObjFile;
  FLinkSymbol = other->FLinkSymbol;
  FReturnsSet = other->FReturnsSet;
  FReturnsTable = other->FReturnsTable;
  FHasOutputParameters = other->FHasOutputParameters;
  FIsAggregate = other->FIsAggregate;
  FIsWindow = other->FIsWindow;
  FIsStrict = other->FIsStrict;
  FIsLeakproof = other->FIsLeakproof;
  FParallel = other->FParallel;
  FVolatility = other->FVolatility;
  FSecurity = other->FSecurity;
  FCost = other->FCost;
  FEstimatedRows = other->FEstimatedRows;
  // The loaded texts go along with the estimates, so that a copy also writes a fractional cost as
  // the catalog holds it.
  FLoadedCostText = other->FLoadedCostText;
  FLoadedRowsText = other->FLoadedRowsText;
  FLoadedCost = other->FLoadedCost;
  FLoadedRows = other->FLoadedRows;
  FConfiguration = other->FConfiguration;
  AssignSignature(*other);
  // Output columns exist from 8.4, so they are copied just when both the source's and the target's
  // server know them. They are copied item by item, as each list owns its own columns.
  if (other->FOutputColumns && IsServerVersion(8, 4, 0, 0) && other->IsServerVersion(8, 4, 0, 0)) {
    FOutputColumns->Clear();
    for (int i = 0; i < other->FOutputColumns->GetCount(); ++i)
      if (auto* column = dynamic_cast<TPgOutputColumn*>(other->FOutputColumns->GetItem(i)))
        if (auto* copy = dynamic_cast<TPgOutputColumn*>(FOutputColumns->AddNew())) copy->Assign(column);
  }
}

// ---------------------------------------------------------------------------------------------------
// TPgDebugStartableImp

QString TPgDebugStartableImp::GetDebugBody() {
  QString body;
  FFunction->GetQueryText(body);
  return body;
}

void TPgDebugStartableImp::FillStartRecord(TPgDebugStartRecord& record) {
  // The record is reset first, so a field not set below does not keep a value from an earlier use.
  record = TPgDebugStartRecord();
  record.Kind = QStringLiteral("FUNCTION");
  record.Owner = FFunction->GetOwner();
  record.Name = FFunction->GetName();
  record.OID = FFunction->GetOID();
}

QString TPgDebugStartableImp::GetStatement() {
  QString text;
  FFunction->GetExecuteStatement(text);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TPgOutputColumn

TPgOutputColumn::TPgOutputColumn(TVGObject* parent) : TSimpleMetaObject(parent) {
  FDataTypeOwner.reset(new TPgOidBasedType(this));
  // FDataTypeOwner owns the type object; FDataType is a second pointer to the same object, seen as
  // the general type class.
  FDataType = dynamic_cast<TMetaDataType*>(FDataTypeOwner.get());
}

TPgOutputColumn::~TPgOutputColumn() {
  // The second pointer is cleared before the owner frees the object, which happens once this body
  // has run.
  FDataType = nullptr;
}

QString TPgOutputColumn::GetPropertyText(const QString& propertyName, bool forDisplay) {
  if (propertyName.compare(QLatin1String("datatype"), Qt::CaseInsensitive) != 0)
    return TSimpleMetaObject::GetPropertyText(propertyName, forDisplay);
  QString text;
  if (forDisplay)
    FDataType->GetDisplayText(text);
  else
    FDataType->GetSQLClause(text);
  return text;
}

void TPgOutputColumn::Assign(TObject* source) {
  TSimpleMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TPgOutputColumn*>(source); other && other != this)
    FDataType->SetObjectName(other->FDataType->GetName());
}

TPgOutputColumns::TPgOutputColumns(TVGObject* parent) : TMetaObjectList(parent) {}

QString TPgOutputColumns::GetNameTemplate(int) {
  return GetCount() == 1 ? QStringLiteral("{name} {datatype}") : QStringLiteral("{name}>>  {datatype}");
}

// ---------------------------------------------------------------------------------------------------
// TPgProcedure

void TPgProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  FLanguage = query->GetString(QStringLiteral("lang"));
  if (query->FieldExists(QStringLiteral("oid"))) SetOID(query->GetInt64(QStringLiteral("oid")));
  if (flags & rfRows) {
    SetSource(TrimOuterBlankLines(ColumnText(query, QStringLiteral("src"))));
    FSecurityDefiner = query->GetBoolean(QStringLiteral("prosecdef"));
    FConfiguration = ParseArrayText(ColumnText(query, QStringLiteral("proconfig")));
  }
  // Procedures read all arguments as soon as argmodes is filled. The null function ends
  // LoadPgArguments before the output columns, which a procedure does not have.
  LoadPgArguments(this, query, !ColumnIsNull(query, QStringLiteral("argmodes")), nullptr);
  // Needs the parameters just loaded, so it has to stay after LoadPgArguments.
  SaveSignature();
}

QStringList TPgProcedure::GetIdentityTypes() {
  // A procedure's OUT parameters can belong to its identity, so the version test in IdentityTypes
  // is switched on.
  return IdentityTypes(this, true);
}

void TPgProcedure::GetDropScript(QString& text, bool cascade) {
  ScriptDrop([&] { TMetaProcedure::GetDropScript(text, cascade); });
}

void TPgProcedure::GetDropIfExistsScript(QString& text, bool cascade) {
  ScriptDrop([&] { TMetaProcedure::GetDropIfExistsScript(text, cascade); });
}

void TPgProcedure::ApplyChanges() {
  TMetaProcedure::ApplyChanges();
  SaveSignature();
}

void TPgProcedure::GetDefinition(QString& text) {
  // The definition is a plain CREATE, which fails when the procedure already exists; only the
  // alter path asks for OR REPLACE.
  text = Definition(false);
}

QString TPgProcedure::Definition(bool orReplace) {
  // The rights it runs with and its settings are part of the procedure: CREATE OR REPLACE resets
  // whatever it does not name.
  QStringList options;
  if (FSecurityDefiner) options << QStringLiteral("SECURITY DEFINER");
  for (const QString& item : FConfiguration) {
    const qsizetype equal = item.indexOf(u'=');
    // An entry without a variable name before the equals sign is passed over, as for functions.
    if (equal <= 0) continue;
    const QString variable = item.left(equal);
    options << QStringLiteral("SET %1 TO %2")
                   .arg(Quoted(this, variable),
                        PgSettingLiteral(PgDatabaseOf(this), variable, item.mid(equal + 1)));
  }
  // Here the settings go into the statement itself: PgRoutineBody writes them as options between
  // LANGUAGE and AS, so no ALTER has to follow.
  return (orReplace ? QStringLiteral("CREATE OR REPLACE PROCEDURE ") : QStringLiteral("CREATE PROCEDURE ")) +
         PlainQualifiedName(this) + QLatin1Char('(') + ParameterLines(this).join(QStringLiteral(", ")) +
         QLatin1Char(')') + PgRoutineBody(this, FLanguage, options);
}

bool TPgProcedure::NeedsRecreate() {
  // Other arguments make another procedure: the old one is dropped, not left beside the new one.
  if (auto* parameters = dynamic_cast<TPgParameters*>(GetParameterList());
      parameters && parameters->IsListChanged())
    return true;
  // A changed argument type is recorded on the procedure itself and may not show in the list, so
  // it is tested on its own.
  return HasChangeDetail(pdParameterDataType);
}

void TPgProcedure::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail != mdChanged && item->Detail != mdBody) {
    TMetaProcedure::GetAlterPropertyScript(item, text);
    return;
  }
  // A new body (or language) replaces the procedure in place, keeping its grants and dependants.
  text = Definition(true);
  // The statement holds body and attributes together; with both details marked it is written once,
  // however many of them are recorded.
  GetModifyList()->MarkDetailHandled(mdChanged);
  GetModifyList()->MarkDetailHandled(mdBody);
}

void TPgProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = TPrivilegeSet(1) << 23;  // EXECUTE
}

void TPgProcedure::Assign(TObject* source) {
  TMetaProcedure::Assign(source);
  if (auto* other = dynamic_cast<TPgProcedure*>(source); other && other != this) {
    FLanguage = other->FLanguage;
    FSecurityDefiner = other->FSecurityDefiner;
    FConfiguration = other->FConfiguration;
    AssignSignature(*other);
  }
}

// ---------------------------------------------------------------------------------------------------
// TPgGenerator

TPgGenerator::TPgGenerator(TVGObject* parent) : TMetaGenerator(parent) {
  // While the base constructor runs, a virtual call would not yet reach this class's overrides, so
  // the defaults are set here.
  InitDefaults();
}

qint64 TPgGenerator::GetDefaultStartValue() {
  // A rising sequence starts at its lower bound and a falling one at its upper bound. With the
  // default bounds that is 1 for an increment of 1 and -1 for an increment of -1.
  return GetIncrement() > 0 ? GetMinValue() : GetMaxValue();
}

qint64 TPgGenerator::GetDefaultMinValue() {
  return GetIncrement() > 0 ? 1 : std::numeric_limits<qint64>::min();
}

qint64 TPgGenerator::GetDefaultMaxValue() {
  return GetIncrement() > 0 ? std::numeric_limits<qint64>::max() : -1;
}

void TPgGenerator::GetTypeKeyword(int purpose, QString& text) {
  // Before 8.2 rights on a sequence are granted with the keyword TABLE.
  const bool table = purpose == 2 || purpose == 4 || (purpose == kpGrant && !IsServerVersion(8, 2, 0, 0));
  text = table ? QStringLiteral("TABLE") : QStringLiteral("SEQUENCE");
}

void TPgGenerator::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = (TPrivilegeSet(1) << pgpSelect) | (TPrivilegeSet(1) << pgpUpdate) | (TPrivilegeSet(1) << 24);
}

bool TPgGenerator::NeedsRecreate() {
  TMetaDatabase* database = GetDatabase();
  // ALTER SEQUENCE exists from 7.4, so on an older server a change means making the sequence
  // again. An unknown version does not ask for that.
  return database && database->GetServerVersion() > 0 && !IsServerVersion(7, 4, 0, 0);
}

void TPgGenerator::StoreOriginalState() {
  TMetaGenerator::StoreOriginalState();
  // AlterStatement compares with this snapshot and writes just what differs, so a value missing
  // here could not be altered correctly.
  FLoaded.Cycle = GetCycle();
  FLoaded.Increment = GetIncrement();
  FLoaded.Cache = GetCache();
  FLoaded.Maximum = GetMaxValue();
  FLoaded.Minimum = GetMinValue();
  FLoaded.Value = GetValue();
}

// Past its bound a cycling sequence starts again at the other bound; one that does not cycle is
// exhausted and keeps the value past the bound, so that a script made from it fails rather than hand
// out the last value again (unless that value does not fit 64 bits).
qint64 PgNextSequenceValue(qint64 last, qint64 increment, qint64 minimum, qint64 maximum, bool cycle) {
  qint64 next = 0;
  // The sum is tested for overflow first, as signed overflow is undefined in C++ and a wrapped
  // value could pass the bound test.
  const bool overflow = __builtin_add_overflow(last, increment, &next);
  // From 5 by 2 with a maximum of 10 the result is 7. From 10 by 5 with a maximum of 12 the sum 15
  // is past the bound: a cycling sequence gives the minimum, another one gives 15.
  if (!overflow && (increment >= 0 ? next <= maximum : next >= minimum)) return next;
  if (cycle) return increment >= 0 ? minimum : maximum;
  return overflow ? last : next;
}

void TPgGenerator::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGenerator::LoadFromQuery(query, flags);
  // The values below cost a query on the sequence, so they are read just when rows are asked for.
  if (!(flags & rfRows)) return;
  FOwningTableOID = ColumnIsNull(query, QStringLiteral("owntab")) ? 0 : query->GetInt64(QStringLiteral("owntab"));
  FTemporary = GetName().toLower().startsWith(QLatin1String("pg_temp_"));
  TMetaDatabase* database = GetDatabase();
  QString name;
  if (database) database->GetObjectSQLName(this, true, name);
  bool found = false;
  qint64 last = 0;
  bool called = false;
  // From 10 on the server keeps the options in its catalog and the query brings them; before that
  // they are columns of the sequence itself.
  if (IsServerVersion(10, 0, 0, 0) && query->FieldExists(QStringLiteral("increment_by"))) {
    SetIncrementBy(query->GetInt64(QStringLiteral("increment_by")));
    SetMinimum(query->GetInt64(QStringLiteral("min_value")));
    SetMaximum(query->GetInt64(QStringLiteral("max_value")));
    SetCacheSize(qint32(query->GetInt64(QStringLiteral("cache_size"))));
    SetCycled(query->GetBoolean(QStringLiteral("is_cycled")));
    FDataType = query->FieldExists(QStringLiteral("data_type"))
                    ? query->GetString(QStringLiteral("data_type"))
                    : QString();
    // A sequence never called stands at its start value.
    SetCurrentValue(query->GetInt64(QStringLiteral("start_value")));
    // A sequence the user may not read keeps its start value.
    const bool readable =
        !query->FieldExists(QStringLiteral("readable")) || query->GetBoolean(QStringLiteral("readable"));
    if (database && readable)
      database->GetHost()->QueryForEach(
          QStringLiteral("SELECT last_value, is_called FROM %1;").arg(name), 0, [&](TEngQuery* row, int) {
            found = true;
            last = row->GetInt64(QStringLiteral("last_value"));
            called = row->GetString(QStringLiteral("is_called")).startsWith(u't', Qt::CaseInsensitive);
          });
    // An uncalled sequence hands out last_value next, a called one the value after it: 41 with
    // increment 1 gives 42. Increment, bounds and cycle must be set by now, because the
    // calculation reads them back.
    if (found)
      SetCurrentValue(
          called ? PgNextSequenceValue(last, GetIncrement(), GetMinValue(), GetMaxValue(), GetCycle())
                 : last);
  } else if (database) {
    // Options and position come in one row here. The current value is set last, since it is
    // calculated from the options set before it.
    database->GetHost()->QueryForEach(
        QStringLiteral("SELECT sequence_name, last_value, increment_by, max_value,\tmin_value, cache_value, "
                       "log_cnt, is_cycled,\tis_called FROM %1;")
            .arg(name),
        0, [&](TEngQuery* row, int) {
          found = true;
          SetIncrementBy(row->GetInt64(QStringLiteral("increment_by")));
          SetMaximum(row->GetInt64(QStringLiteral("max_value")));
          SetMinimum(row->GetInt64(QStringLiteral("min_value")));
          bool number = false;
          const qint32 cache = row->GetString(QStringLiteral("cache_value")).toInt(&number);
          SetCacheSize(number ? cache : 0);
          SetCycled(row->GetString(QStringLiteral("is_cycled")).startsWith(u't', Qt::CaseInsensitive));
          const bool isCalled =
              row->GetString(QStringLiteral("is_called")).startsWith(u't', Qt::CaseInsensitive);
          const qint64 value = row->GetInt64(QStringLiteral("last_value"));
          SetCurrentValue(
              isCalled ? PgNextSequenceValue(value, GetIncrement(), GetMinValue(), GetMaxValue(), GetCycle())
                       : value);
        });
    // Unlike the branch above, which already has the options from the catalog, this one knows
    // nothing without the row, so the load fails.
    if (!found) throw EDatabaseError(QStringLiteral("Cannot open sequence %1.").arg(GetName()));
  }
  // The bounds just loaded are explicit numbers; with the flags left on, AlterStatement would
  // write NO MINVALUE or NO MAXVALUE for an unchanged sequence.
  SetNoMinimum(false);
  SetNoMaximum(false);
  FExplicitOptions = 0;
}

void TPgGenerator::GetDefinition(QString& text) {
  QString options;
  const auto option = [&](int which, const QString& clause) {
    // A new sequence writes just the options that were set explicitly and leaves the rest to the
    // server; an existing one is written with all of them.
    if (!IsNew() || (FExplicitOptions & which)) options += QStringLiteral("\r\n  ") + clause;
  };
  // Written when not the default bigint: a smallint or integer sequence made without it would be
  // bigint.
  if (!FDataType.isEmpty() && FDataType != u"bigint") options += QStringLiteral("\r\n  AS ") + FDataType;
  // The value is the next one to be handed out, so a sequence made from this script goes on where
  // the original stands.
  option(soStart, QStringLiteral("START %1").arg(GetValue()));
  option(soIncrement, QStringLiteral("INCREMENT %1").arg(GetIncrement()));
  option(soMinValue, QStringLiteral("MINVALUE %1").arg(GetMinValue()));
  option(soMaxValue, QStringLiteral("MAXVALUE %1").arg(GetMaxValue()));
  option(soCache, QStringLiteral("CACHE %1").arg(qint64(GetCache())));
  if (GetCycle()) options += QStringLiteral("\r\n  CYCLE");
  QString name;
  if (TMetaDatabase* database = GetDatabase())
    database->GetObjectSQLName(this, true, name);
  else
    name = GetName();
  text = QStringLiteral("CREATE %1SEQUENCE %2%3;").arg(QString(), name, options);
}

QString TPgGenerator::AlterStatement() {
  QString options;
  const auto add = [&](const QString& clause) { options += QStringLiteral("\r\n  ") + clause; };
  // Only what differs from the loaded state is written. Increment 1 changed to 5 and value 10 to
  // 20 give INCREMENT 5 and RESTART 20, and nothing else.
  if (GetIncrement() != FLoaded.Increment) add(QStringLiteral("INCREMENT %1").arg(GetIncrement()));
  // Dropping a bound takes precedence over its number, since the statement can hold just one of
  // the two.
  if (GetNoMinValue())
    add(QStringLiteral("NO MINVALUE"));
  else if (GetMinValue() != FLoaded.Minimum)
    add(QStringLiteral("MINVALUE %1").arg(GetMinValue()));
  if (GetNoMaxValue())
    add(QStringLiteral("NO MAXVALUE"));
  else if (GetMaxValue() != FLoaded.Maximum)
    add(QStringLiteral("MAXVALUE %1").arg(GetMaxValue()));
  if (GetValue() != FLoaded.Value) add(QStringLiteral("RESTART %1").arg(GetValue()));
  if (GetCache() != FLoaded.Cache) add(QStringLiteral("CACHE %1").arg(qint64(GetCache())));
  if (GetCycle() != FLoaded.Cycle) add(GetCycle() ? QStringLiteral("CYCLE") : QStringLiteral("NO CYCLE"));
  // Without any difference no statement is made, as ALTER SEQUENCE without an option is not valid.
  if (options.isEmpty()) return QString();
  QString name;
  if (TMetaDatabase* database = GetDatabase())
    database->GetObjectSQLName(this, true, name);
  else
    name = GetName();
  return QStringLiteral("ALTER SEQUENCE ") + name + options + QLatin1Char(';');
}

void TPgGenerator::GetAlterScript(QString& text) {
  // The kernel's script of the recorded changes; the option details are answered there, once.
  TMetaObject::GetAlterScript(text);
}

void TPgGenerator::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  switch (item->Detail) {
    case mdChanged:
    case mdSequenceValue:
    case mdSequenceCache:
    case mdSequenceCycle:
    case mdSequenceIncrement:
    case mdSequenceMaximum:
    case mdSequenceMinimum:
      // AlterStatement already covers all these details, so the first one met writes it and marks
      // the rest handled. Before 7.4 the text stays empty, because NeedsRecreate sends the change
      // another way.
      if (IsServerVersion(7, 4, 0, 0)) text = AlterStatement();
      for (int detail : {int(mdChanged), int(mdSequenceValue), int(mdSequenceCache), int(mdSequenceCycle),
                         int(mdSequenceIncrement), int(mdSequenceMaximum), int(mdSequenceMinimum)})
        GetModifyList()->MarkDetailHandled(detail);
      return;
    default:
      TMetaGenerator::GetAlterPropertyScript(item, text);
  }
}

void TPgGenerator::Assign(TObject* source) {
  TMetaGenerator::Assign(source);
  if (auto* other = dynamic_cast<TPgGenerator*>(source); other && other != this) {
    FTemporary = other->FTemporary;
    FDataType = other->FDataType;
  }
}

// ---------------------------------------------------------------------------------------------------
// TPgDomain

void TPgDomain::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDomain::TClassMethods::GetChildClasses(classes, serverVersion);
  // The class manager supplies the check class for domains; it is added just when the inherited
  // list does not have it, so it is not offered twice.
  if (TDBACoreClassManager* manager = GetClassManager())
    if (TVGObjectClass check = manager->ClassMethods()->GetCheckClass(TPgDomain::ClassRef());
        check && !classes.Contains(check))
      classes.Add(check);
}

void TPgDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  SetNotNullable(query->GetBoolean(QStringLiteral("typnotnull")));
  // A NULL default is stored as empty text, meaning that the domain has none.
  SetDefault(query->FieldIsNullByName(QStringLiteral("typdefault"))
                 ? QString()
                 : query->GetString(QStringLiteral("typdefault")));
}

void TPgDomain::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  switch (item->Detail) {
    case mdDefault:
      // With a default the statement is SET DEFAULT and the trimmed expression, and without one
      // DROP DEFAULT; the expression is written as it stands, so a text constant must bring its
      // own quotes.
      text = QStringLiteral("ALTER DOMAIN %1\r\n  ").arg(GetDisplayName(1)) +
             (HasDefault() ? QStringLiteral("SET DEFAULT ") + GetDefaultValue().trimmed()
                           : QStringLiteral("DROP DEFAULT")) +
             Terminator(this);
      // The change is marked as dealt with, so that the same clause is not written a second time.
      MarkChangesApplied(mdDefault);
      return;
    case mdFieldFlags:
      text = QStringLiteral("ALTER DOMAIN %1\r\n  %2 NOT NULL")
                 .arg(GetDisplayName(1), GetNotNull() ? QStringLiteral("SET") : QStringLiteral("DROP")) +
             Terminator(this);
      MarkChangesApplied(mdFieldFlags);
      return;
    case 2:
      // The data type: PostgreSQL has no statement that changes a domain's base type, and a save
      // that left the old type in place would pass for done.
      throw Exception(QStringLiteral("The data type of the existing domain %1 cannot be changed. Create a "
                                     "domain with the new type, move the columns to it and drop the old one.")
                          .arg(GetName()));
    default:
      TMetaDomain::GetAlterPropertyScript(item, text);
  }
}

// ---------------------------------------------------------------------------------------------------
// TPgDomainCheck

namespace {

// "ALTER DOMAIN <qualified domain>"; the check's name quoted.
QString AlterDomain(TMetaObject* check) {
  // A check has no ALTER statement of its own: it is added and dropped through its parent domain,
  // which is therefore named first. Without a database the domain's bare name is used.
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
  // The condition is held as a bare expression and gets its parentheses here. NOT VALID has the
  // server skip the test of values already stored; new values are still checked.
  text = AlterDomain(this) + QStringLiteral("\r\n  ADD CONSTRAINT ") + Quoted(this, GetName()) +
         QStringLiteral(" CHECK (") + GetCondition() + QLatin1Char(')') +
         (IsNotValidated() ? QStringLiteral(" NOT VALID") : QString()) + Terminator(this);
}

void TPgDomainCheck::GetDropScript(QString& text, bool) {
  // The name the server holds: a new name typed for the check is not saved yet and may be
  // another check's.
  QString name;
  GetOriginalName(name);
  text = AlterDomain(this) + QStringLiteral(" DROP CONSTRAINT ") + Quoted(this, name) + Terminator(this);
}
