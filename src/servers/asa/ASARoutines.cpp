#include "ASARoutines.h"

#include "ASACommon.h"
#include "ASAObjects.h"
#include "ASADisplayProperties.h"
#include "MetaDataType.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaSQLText.h"
#include "StringProcs.h"

namespace {

// The detail a data type records for a change of its name, size or precision.
constexpr int kDataTypeChange = 2;

const QString kNewBody = QStringLiteral("BEGIN\r\n\r\nEND");

QString QualifiedName(TMetaObject* object) {
  TMetaDatabase* database = object->GetDatabase();
  if (!database) return object->GetName();
  QString text;
  database->GetObjectSQLName(object, true, text);
  return text;
}

QString QuotedName(TMetaObject* object) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(object->GetName()) : object->GetName();
}

QString Terminated(TMetaObject* object, const QString& text) {
  const QString terminator = StatementTerminatorOf(object);
  return text.isEmpty() || text.endsWith(terminator) ? text : text + terminator;
}

// The body of a catalog text from its first keyword on (outside literals and comments); empty
// when none of the keywords is there.
QString TextFromKeyword(TMetaObject* object, const QString& text, std::initializer_list<const char*> keywords) {
  for (const char* keyword : keywords) {
    const int at = FindSQLKeyword(text, QLatin1String(keyword), object->GetDatabase(), true);
    if (at > 0) return text.mid(at - 1);
  }
  return QString();
}

// Where a procedure's body begins in its catalog text: the first BEGIN or AS outside parentheses,
// literals and comments (a Watcom body is BEGIN ... END; a Transact-SQL one is AS and statements,
// which may hold a BEGIN of their own further on); -1 without either. An AS inside the parameter
// list (a CAST in a default) is no body.
int ProcedureBodyStart(const QString& text) {
  const TSignificantTokens tokens(text, true);
  int depth = 0;
  for (int i = 0; i < tokens.Count(); ++i) {
    const QString token = tokens.At(i)->GetText();
    if (token == QLatin1String("(")) {
      ++depth;
    } else if (token == QLatin1String(")")) {
      if (depth > 0) --depth;
    } else if (depth == 0 && (token.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 ||
                              token.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)) {
      return tokens.StartOf(i);
    }
  }
  return -1;
}

// A row without the body (a list load) leaves no body rather than the new routine's template, which
// would otherwise stand in for the server's text in a statement.
void LoadBody(TMetaCustomProcedure* routine, TEngQuery* query, int flags,
              std::initializer_list<const char*> keywords) {
  if (!(flags & rfRows)) {
    QString current;
    routine->GetSource(current);
    if (current == kNewBody) routine->SetSource(QString());
    return;
  }
  const QString body = query->GetString(QStringLiteral("body"));
  const QString fromKeyword = TextFromKeyword(routine, body, keywords);
  routine->SetSource(fromKeyword.isEmpty() ? body : fromKeyword);
}

// The routine's ALTER statement, when it or its parameters changed, then the framework's
// statements (the comment); a comment change alone gives only its statement.
QString AlterScript(TMetaCustomProcedure* routine, TRoutineScriptGenerator* generator,
                    const QString& frameworkStatements) {
  bool needed = routine->HasOwnChanges() && !routine->IsOnlyCommentChanged();
  if (TMetaParameters* parameters = routine->GetParameterList()) {
    needed = needed || parameters->IsModified();
    for (int i = 0; !needed && i < parameters->GetCount(); ++i)
      if (TMetaParameter* parameter = parameters->GetParameter(i))
        needed = parameter->HasAnyChangeOf({kDataTypeChange, mdDefault, mdASAParamScope});
  }
  QString text;
  if (needed) text = Terminated(routine, QStringLiteral("ALTER") + generator->GetHeaderText());
  text = TrimBlankLines(text + QStringLiteral("\r\n\r\n") + frameworkStatements);
  return Terminated(routine, text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Parameters

void TASAParamScope::LoadFromQuery(TEngQuery* query, int) {
  const bool in = IsYesFlag(query->GetString(QStringLiteral("parm_mode_in")).trimmed(), false);
  const bool out = IsYesFlag(query->GetString(QStringLiteral("parm_mode_out")).trimmed(), false);
  if (in && !out)
    SetStateClass(GetInputStateClass());
  else if (out && !in)
    SetStateClass(GetOutputStateClass());
  else
    SetStateClass(GetInputOutputStateClass());
}

TASAParameter::TASAParameter(TVGObject* parent) : TMetaParameter(parent) {
  RecreateScope();
  RecreateDataType();
}

void TASAParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaParameter::LoadFromQuery(query, flags);
  const QString column = QStringLiteral("parm_default");
  SetDefaultText(query->FieldIsNullByName(column) ? QString() : query->GetString(column));
}

void TASAParameter::GetDefinition(QString& text) {
  GetScopeSQLText(text);
  if (!text.isEmpty()) text += u' ';
  QString type;
  GetDataType()->GetSQLClause(type);
  text += QuotedName(this) + u' ' + type;
  if (!GetDefaultText().isEmpty()) text += QStringLiteral(" DEFAULT ") + GetDefaultText();
}

void TASAProcedureResultParameter::GetDefinition(QString& text) {
  QString type;
  GetDataType()->GetSQLClause(type);
  text = QuotedName(this) + u' ' + type;
}

void TASAParameters::GetJoinedDefinitions(const QString&, bool, QString& text) {
  QStringList definitions;
  for (int i = 0; i < GetCount(); ++i) {
    auto* item = dynamic_cast<TMetaObject*>(GetItem(i));
    if (!item || item->IsDeleted()) continue;
    QString definition;
    item->GetDefinition(definition);
    definitions << definition;
  }
  text = definitions.join(QStringLiteral(",\r\n"));
}

QString TASAProcedureResultParameters::GetNameTemplate(int) {
  return GetCount() == 1 ? QStringLiteral("{name} {datatype}") : QStringLiteral("{name}>>  {datatype}");
}

// ---------------------------------------------------------------------------------------------------
// TASARoutineProperties

void TASARoutineProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCustomProcedureProperties::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  auto* routine = dynamic_cast<TMetaCustomProcedure*>(GetOwnerObject());
  if (!routine) return;
  QString body;
  GetTextAfterSQLKeyword(NormalizeLineBreaks(query->GetString(QStringLiteral("body"))),
                         QStringLiteral("BEGIN"), routine->GetDatabase(), body, true, true);
  routine->SetSource(body);
}

void TASARoutineProperties::GetCallText(QString& text) {
  text.clear();
  auto* routine = dynamic_cast<TMetaCustomProcedure*>(GetOwnerObject());
  if (!routine || !routine->GetParameterList()) return;
  QString arguments;
  routine->GetParameterList()->GetArgumentListText(arguments);
  const QString pattern = dynamic_cast<TMetaFunction*>(routine) ? QStringLiteral("SELECT %1(%2) AS RESULT")
                                                                 : QStringLiteral("CALL %1(%2)");
  text = pattern.arg(QualifiedName(routine), arguments);
}

// ---------------------------------------------------------------------------------------------------
// Script generators

QString TRoutineScriptGenerator::GetHeaderText() {
  QString keyword, parameters;
  FRoutine->GetTypeKeyword(kpGeneral, keyword);
  if (TMetaParameters* list = FRoutine->GetParameterList())
    list->GetJoinedDefinitions(QStringLiteral(",\r\n"), false, parameters);
  parameters = Parenthesize(IndentBlock(parameters, 1), true, !parameters.isEmpty());
  QString text = QStringLiteral(" %1 %2%3").arg(keyword, QualifiedName(FRoutine), parameters);
  const QString result = GetResultClause();
  if (!result.isEmpty()) text += QStringLiteral("\r\n") + IndentBlock(result, 1);
  QString body;
  FRoutine->GetQueryText(body);
  if (!body.isEmpty()) text += QStringLiteral("\r\n") + body;
  return text;
}

QString TRoutineScriptGenerator::GetCreateText() {
  return Terminated(FRoutine, QStringLiteral("CREATE") + GetHeaderText());
}

QString TProcedureScriptGenerator::GetResultClause() {
  auto* procedure = dynamic_cast<TASAProcedure*>(FRoutine);
  if (!procedure || procedure->IsNew()) return QString();
  // A Transact-SQL body (AS and the statements) takes no result clause: NO RESULT SET belongs to
  // the Watcom form only, and before AS it makes the statement invalid.
  QString body;
  procedure->GetQueryText(body);
  if (FindSQLKeyword(body, QStringLiteral("AS"), procedure->GetDatabase(), true) == 1) return QString();
  // Columns that could not be read say nothing: without a clause the server derives the result
  // set from the body, where NO RESULT SET would take away one the procedure has.
  TMetaObjectList* columns = procedure->GetLoadedResultColumns();
  if (!columns || !columns->IsRefreshed()) return QString();
  QString definitions;
  columns->GetJoinedDefinitions(QStringLiteral(",\r\n"), false, definitions);
  return definitions.isEmpty() ? QStringLiteral("NO RESULT SET") : QString();
}

QString TFunctionScriptGenerator::GetResultClause() {
  auto* function = dynamic_cast<TMetaFunction*>(FRoutine);
  if (!function) return QString();
  QString type;
  function->GetReturnTypeText(type);
  return QStringLiteral("RETURNS ") + type;
}

// ---------------------------------------------------------------------------------------------------
// TASAProcedure

TVGObjectClass TASAProcedure::TClassMethods::GetPropertiesClass() const {
  return TASARoutineProperties::ClassRef();
}

TVGDisplayPropertiesClass TASAProcedure::TClassMethods::GetDisplayPropertiesClass() const {
  return TASAProcedureDisplayProperties::ClassRef();
}

void TASAProcedure::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaProcedure::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TASAParameter::ClassRef());
  classes.Add(TASAProcedureResultParameter::ClassRef());
}

TASAProcedure::TASAProcedure(TVGObject* parent)
    : TMetaProcedure(parent), FGenerator(std::make_unique<TProcedureScriptGenerator>(this)) {
  RecreateParameterList();
  TASAProcedure::CreateChildLists();
  SetSource(kNewBody);
}

TASAProcedure::~TASAProcedure() {
  SetupChildList(false, FResultColumns, -1, false, {}, {});
}

void TASAProcedure::CreateChildLists() {
  TMetaProcedure::CreateChildLists();
  SetupChildList(true, FResultColumns, -1, false, TASAProcedureResultParameters::ClassRef(),
                 TASAProcedureResultParameter::ClassRef());
}

TMetaObjectList* TASAProcedure::GetLoadedResultColumns() {
  TMetaObjectList* columns = FResultColumns.get();
  if (columns && !IsNew() && !columns->IsRefreshed()) {
    TMetaDatabase* database = GetDatabase();
    if (database && database->GetConnected()) columns->Refresh(rfList | rfRows, TMetadataFilter());
  }
  return columns;
}

void TASAProcedure::InitNewBody() {
  TMetaProcedure::InitNewBody();
  SetSource(kNewBody);
}

void TASAProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) {
    LoadBody(this, query, flags, {});
    return;
  }
  // The body starts at whichever of BEGIN and AS comes first outside the parameter list: from
  // BEGIN first, else AS, would cut the statements before a later BEGIN off a Transact-SQL body.
  const QString text = query->GetString(QStringLiteral("body"));
  const int start = ProcedureBodyStart(text);
  SetSource(start >= 0 ? text.mid(start) : text);
}

void TASAProcedure::GetDefinition(QString& text) {
  text = FGenerator->GetCreateText();
}

void TASAProcedure::GetAlterScript(QString& text) {
  QString framework;
  TMetaProcedure::GetAlterScript(framework);
  text = AlterScript(this, FGenerator.get(), framework);
}

void TASAProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = ASAPrivilegeSet({ASAPrivilege::Execute});
}

void TASAProcedure::GetTypeKeyword(int kind, QString& text) {
  if (kind == kpGrant)
    text.clear();
  else
    TMetaProcedure::GetTypeKeyword(kind, text);
}

// ---------------------------------------------------------------------------------------------------
// TASAFunction

TVGObjectClass TASAFunction::TClassMethods::GetPropertiesClass() const {
  return TASARoutineProperties::ClassRef();
}

TASAFunction::TASAFunction(TVGObject* parent)
    : TMetaFunction(parent), FGenerator(std::make_unique<TFunctionScriptGenerator>(this)) {
  RecreateParameterList();
  SetSource(kNewBody);
}

TASAFunction::~TASAFunction() = default;

void TASAFunction::InitNewBody() {
  TMetaFunction::InitNewBody();
  SetSource(kNewBody);
}

void TASAFunction::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFunction::LoadFromQuery(query, flags);
  LoadBody(this, query, flags, {"BEGIN"});
}

void TASAFunction::GetDefinition(QString& text) {
  text = FGenerator->GetCreateText();
}

void TASAFunction::GetAlterScript(QString& text) {
  QString framework;
  TMetaFunction::GetAlterScript(framework);
  text = AlterScript(this, FGenerator.get(), framework);
}

void TASAFunction::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = ASAPrivilegeSet({ASAPrivilege::Execute});
}

void TASAFunction::GetTypeKeyword(int kind, QString& text) {
  if (kind == kpGrant)
    text.clear();
  else if (kind == kpComment)
    text = QStringLiteral("PROCEDURE");
  else
    TMetaFunction::GetTypeKeyword(kind, text);
}
