/*
 * Loads Firebird stored procedures and external functions from catalog rows and writes them back
 * as SQL: CREATE, RECREATE, ALTER, DECLARE EXTERNAL FUNCTION, comment and call statements. Each
 * parameter renders its own type clause, and the routine joins those clauses into its statement. A
 * parameter's scope state, input or output, decides which list it lands in; for an external
 * function the output state marks the return value. Statement forms depend on what the connected
 * database supports. Loading must come before scripting, since the scripts read only the fields
 * and source text held in the objects.
 */
#include "IbFbRoutines.h"

#include "DBACoreClassManager.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbTables.h"
#include "StringProcs.h"

#include <QRegularExpression>

namespace {

// Falls back to the bare name when the object belongs to no database, because the quoting rules
// come from the database.
QString QuotedName(TMetaObject* object) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(object->GetName()) : object->GetName();
}

// Null when the parameter carries another kind of data type, so callers test the result before
// using it.
TIbFbUDFParameterDataType* UDFTypeOf(TMetaParameter* parameter) {
  return dynamic_cast<TIbFbUDFParameterDataType*>(parameter->GetDataType());
}

// The routine's parameters are of the class the class manager gives for the routine's own class
// (its base constructor made the list while the class was still the base's).
void UseOwnParameterClass(TMetaCustomProcedure* routine) {
  // The manager and the list are both optional here; if either is absent the list keeps the item
  // class it already has.
  TDBACoreClassManager* manager = GetClassManager();
  if (manager && routine->GetParameterList())
    routine->GetParameterList()->SetItemClass(
        manager->ClassMethods()->GetParameterClass(routine->GetObjectClass()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbParamScope

void TIbFbParamScope::FillStateClasses(TVGClassList& classes) {
  classes.Add(GetInputStateClass());
  classes.Add(GetOutputStateClass());
}

// A paramstyle of 1 makes the parameter an output and any other value an input. A query without
// that column, or a refresh without rfRows, leaves the scope as it was, so a scope set by other
// means survives.
void TIbFbParamScope::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaParamScope::LoadFromQuery(query, flags);
  if (!(flags & rfRows) || !query->FieldExists(QStringLiteral("paramstyle"))) return;
  SetStateClass(IbFbRowInt(query, QStringLiteral("paramstyle"), 0) == 1 ? GetOutputStateClass()
                                                                        : GetInputStateClass());
}

// ---------------------------------------------------------------------------------------------------
// TIbFbParameter

void TIbFbParameter::SetPosition(int value) {
  if (value == FPosition) return;
  // The change is reported while FPosition still holds the old value; setting an equal value
  // reports nothing.
  PropertyChanged(mdIbFbParameterPosition);
  FPosition = value;
}

// Gives the type and its character set but not the collation. TIbFbProcParameter adds that itself,
// because NOT NULL has to stand between the two.
void TIbFbParameter::GetTypeText(QString& text) {
  text.clear();
  auto* type = dynamic_cast<TIbFbDataType*>(GetDataType());
  // A data type outside the Firebird family has no character set clause to ask for, so its plain
  // SQL clause is the whole text.
  if (!type) {
    GetDataType()->GetSQLClause(text);
    return;
  }
  type->GetSQLClause(text);
  QString charset;
  type->GetCharacterSetClause(charset);
  AppendWithSeparator(text, charset, QStringLiteral(" "));
}

// Only an input takes an argument value; for an output the text is left empty.
void TIbFbParameter::GetValueText(QString& text) {
  text.clear();
  if (IsInput()) TMetaParameter::GetValueText(text);
}

QString TIbFbParameter::GetDisplayName(int) {
  return QuotedName(this);
}

void TIbFbParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaParameter::LoadFromQuery(query, flags);
  if (flags & rfRows) FPosition = IbFbRowInt(query, QStringLiteral("paramnumber"), 0);
}

void TIbFbParameter::Assign(TObject* source) {
  TMetaParameter::Assign(source);
  if (auto* other = dynamic_cast<TIbFbParameter*>(source); other && other != this)
    FPosition = other->FPosition;
}

// ---------------------------------------------------------------------------------------------------
// TIbFbProcParameter

TIbFbProcParameter::TIbFbProcParameter(TVGObject* parent) : TIbFbParameter(parent) {
  // During the base constructors a virtual call reaches only the base's version, so the data type
  // is made again once the object is a TIbFbProcParameter.
  RecreateDataType();
}

void TIbFbProcParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbParameter::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("issystem")).trimmed() == u"1");
  // The catalog keeps the default as written: "= 0" or "DEFAULT 0".
  static const QRegularExpression lead(QStringLiteral("^\\s*(=|DEFAULT\\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString value = query->GetString(QStringLiteral("PARAM_DEFVALUE"));
  // The pattern is anchored at the start, so only the leading sign or keyword goes: "= 0" and
  // "DEFAULT 0" both become "0". The word boundary keeps a value such as DEFAULT_X whole.
  // GetTypeText puts " = " back, so a lead left in here would appear twice in the script.
  value.remove(lead);
  SetDefaultText(value.trimmed());
  if (flags & rfRows) FNotNull = IbFbRowInt(query, QStringLiteral("isnotnull"), 0) == 1;
}

// Clause order is fixed by Firebird's grammar: type with character set, NOT NULL, COLLATE, then
// the default. For example, a VARCHAR(10) parameter that is not null and defaults to 'x' gives
// VARCHAR(10) NOT NULL = 'x' when it has no character set or collation clause.
void TIbFbProcParameter::GetTypeText(QString& text) {
  TIbFbParameter::GetTypeText(text);
  if (FNotNull) text += QStringLiteral(" NOT NULL");
  if (auto* linked = dynamic_cast<TIbFbProcedureParameterDataType*>(GetDataType());
      linked && linked->LinksToColumn()) {
    // Against the column's collation, not the character set's default: any one read is its own.
    if (const QString collation = linked->GetCollation().trimmed(); !collation.isEmpty()) {
      TMetaDatabase* database = GetDatabase();
      text += QStringLiteral(" COLLATE ") + (database ? database->QuoteIdentifier(collation) : collation);
    }
  } else if (auto* type = dynamic_cast<TIbFbDataType*>(GetDataType())) {
    QString collation;
    type->GetCollationClause(collation);
    AppendWithSeparator(text, collation, QStringLiteral(" "));
  }
  if (!GetDefaultText().isEmpty()) text += QStringLiteral(" = ") + GetDefaultText();
}

void TIbFbProcParameter::Assign(TObject* source) {
  TIbFbParameter::Assign(source);
  if (auto* other = dynamic_cast<TIbFbProcParameter*>(source); other && other != this)
    FNotNull = other->FNotNull;
}

// Needs a known database that passes the version test; a parameter without a database reports no
// support for defaults.
bool TIbFbProcParameter::SupportsDefault() {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  return database && database->IsFirebirdVersion21();
}

void TIbFbProcParameter::GetCommentStatement(QString& text) {
  TMetaObject* procedure = GetParentObject();
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  const QString procedureName = procedure ? procedure->GetName() : QString();
  // Firebird 3 keeps its system tables read-only: COMMENT ON is the only way there.
  if (database && database->SupportsCommentStatement()) {
    // All arguments go in through one arg call, which substitutes in a single pass. With chained
    // calls, a "%2" inside a name or the comment would itself be replaced.
    text = QStringLiteral("COMMENT ON PARAMETER %1.%2 IS '%3';")
               .arg(database->QuoteIdentifier(procedureName), database->QuoteIdentifier(GetName()),
                    IbFbCommentLiteral(this));
    return;
  }
  // In this form the names are compared with values stored in the catalog, so they are escaped as
  // string literals and not quoted as identifiers. The name inside the SQL comment goes through
  // IbFbInComment instead, as different text would end it early.
  text = QStringLiteral(
             "/* Comment for parameter (%4) */\r\nUPDATE RDB$PROCEDURE_PARAMETERS\r\n  SET RDB$DESCRIPTION = "
             "'%1'\r\n"
             "  WHERE (RDB$PROCEDURE_NAME = '%2') and \r\n  (RDB$PARAMETER_NAME = '%3');")
             .arg(IbFbCommentLiteral(this), EscapeQuotes(procedureName), EscapeQuotes(GetName()),
                  IbFbInComment(GetName()));
}

// ---------------------------------------------------------------------------------------------------
// TIbFbProcedure

TIbFbProcedure::TIbFbProcedure(TVGObject* parent) : TMetaProcedure(parent) {
  UseOwnParameterClass(this);
  // Parameters are edited with their scope (input or output).
  if (TMetaParameters* parameters = GetParameterList()) parameters->SetScopeOption(true);
}

// Serves both a newly made procedure and GetProcedureScript, which uses it when the source is
// blank so that the statement still has a body.
void TIbFbProcedure::GetDefaultBody(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // Without a database the server is taken for Firebird, the only kind this program connects to.
  text = QStringLiteral("BEGIN\r\n  %1\r\nEND")
             .arg(!database || database->IsFirebirdServer() ? QStringLiteral("/* Procedure text */")
                                                            : QStringLiteral("SUSPEND;"));
}

void TIbFbProcedure::InitNewBody() {
  QString body;
  GetDefaultBody(body);
  SetSource(body);
}

void TIbFbProcedure::AssignDefaultName() {
  TMetaProcedure::AssignDefaultName();
  QString body;
  GetSource(body);
  // Only a procedure made for editing: a loaded or copied one keeps its text.
  if (IsNew() && body.trimmed().isEmpty()) InitNewBody();
}

// Builds one line for each live parameter of the requested direction, in list order, joined by
// commas. The result is empty when there are none, and GetProcedureText then omits the parentheses
// or the RETURNS clause altogether.
QString TIbFbProcedure::ParameterLines(bool output) {
  QList<TIbFbParameter*> parameters;
  int width = 0;
  for (int i = 0; i < GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TIbFbParameter*>(GetParameter(i));
    if (!parameter || parameter->IsDeleted() || parameter->IsOutput() != output) continue;
    parameters << parameter;
  }
  // The width is taken over inputs and outputs alike, so the types line up in the same column in
  // both lists. Quoted names are measured because those are what gets printed: with A and TOTAL
  // the width is 5, and A is padded with four spaces before its type.
  for (int i = 0; i < GetParameterCount(); ++i)
    if (TMetaParameter* parameter = GetParameter(i); parameter && !parameter->IsDeleted())
      width = std::max(width, int(QuotedName(parameter).size()));
  QStringList lines;
  for (TIbFbParameter* parameter : parameters) {
    QString type;
    parameter->GetTypeText(type);
    lines << u' ' + QuotedName(parameter).leftJustified(width) + u' ' + type;
  }
  return lines.join(QStringLiteral(",\r\n"));
}

// Takes the name already quoted and the body as given; it adds neither a terminator nor SET TERM,
// which are left to the caller.
void TIbFbProcedure::GetProcedureText(const QString& quotedName, const QString& body, QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  text = (database && database->SupportsRecreate() ? QStringLiteral("RECREATE") : QStringLiteral("CREATE")) +
         QStringLiteral(" PROCEDURE %1").arg(quotedName);
  const QString inputs = ParameterLines(false);
  if (!inputs.isEmpty()) text += QStringLiteral(" (\r\n") + inputs + u')';
  const QString outputs = ParameterLines(true);
  if (!outputs.isEmpty()) text += QStringLiteral("\r\nRETURNS (\r\n") + outputs + u')';
  // The body is appended and never passed through arg, so a percent sign followed by a digit in
  // the procedure's source stays as written.
  text += QStringLiteral("\r\nAS \r\n") + body;
}

// The statement is always built in its creating form first. For an ALTER, the leading keyword is
// then swapped, which means the keyword searched for must be chosen by the same SupportsRecreate
// test that GetProcedureText uses; if the two differed, the script would not become an ALTER.
void TIbFbProcedure::GetProcedureScript(bool setTerm, bool asCreate, QString& text) {
  QString body;
  GetSource(body);
  body = body.trimmed();
  if (body.isEmpty()) GetDefaultBody(body);
  QString statement;
  GetProcedureText(QuotedName(this), body, statement);
  if (!asCreate) {
    TIbFbDatabase* database = IbFbDatabaseOf(this);
    ReplaceKeyword(
        statement,
        database && database->SupportsRecreate() ? QStringLiteral("RECREATE") : QStringLiteral("CREATE"),
        QStringLiteral("ALTER"));
  }
  // SET TERM is needed when the text runs as a script, because the semicolons inside the body
  // would otherwise end the statement too soon.
  text = setTerm ? SetTermScript(statement) : statement;
}

void TIbFbProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("issystem")).trimmed() == u"1");
  // The fallback is 1, so a procedure counts as invalid only when the catalog explicitly gives 0.
  FValid = IbFbRowInt(query, QStringLiteral("IS_VALID"), 1) != 0;
  // The source is replaced only on a row refresh; other refreshes leave the text held in the
  // object alone.
  if (flags & rfRows) SetSource(TrimBlankLines(query->GetString(QStringLiteral("procsource"))));
}

// A body change rewrites the whole procedure, parameters included, since ALTER PROCEDURE restates
// everything. Any other detail leaves the text empty here.
void TIbFbProcedure::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail == mdBody) {
    GetProcedureScript(true, false, text);
    MarkChangesApplied(mdBody);
  }
}

void TIbFbProcedure::GetAlterScript(QString& text) {
  TMetaObjectList* parameters = GetParameters();
  // Parameter edits alone record no body change, so no item would lead GetAlterPropertyScript to
  // write the ALTER PROCEDURE; it is written here, ahead of the remaining changes. When the body
  // has changed too, its own script already carries the new parameters, and writing it here as
  // well would alter the procedure twice.
  if (parameters && parameters->IsModified() && !HasChangeDetail(mdBody)) {
    GetProcedureScript(true, false, text);
    QString rest;
    TMetaProcedure::GetAlterScript(rest);
    AppendParagraph(text, rest);
    return;
  }
  TMetaProcedure::GetAlterScript(text);
}

void TIbFbProcedure::GetRecreateScript(QString& text) {
  // FRecreating tells GetDropScript that it is being called as part of a recreate. It is cleared
  // on the exception path too, or a later plain drop could come out empty.
  FRecreating = true;
  try {
    TMetaProcedure::GetRecreateScript(text);
  } catch (...) {
    FRecreating = false;
    throw;
  }
  FRecreating = false;
}

void TIbFbProcedure::GetDropScript(QString& text, bool cascade) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // RECREATE PROCEDURE replaces an existing procedure of the same name, so a separate DROP is
  // superfluous. A renamed procedure still needs it, because RECREATE acts on the new name and
  // would leave the old one in place.
  if (FRecreating && database && database->SupportsRecreate() && !IsRenamed()) {
    text.clear();
    return;
  }
  TMetaProcedure::GetDropScript(text, cascade);
}

void TIbFbProcedure::GetExecuteStatement(QString& text) {
  QString values;
  if (TMetaParameters* parameters = GetParameterList()) parameters->GetArgumentListText(values);
  // Parentheses are added only around actual arguments. A procedure P called with 1 and 2 gives
  // EXECUTE PROCEDURE P(1, 2), and without arguments just EXECUTE PROCEDURE P; with output
  // parameters it is read as a row source through SELECT.
  if (!values.isEmpty()) values = u'(' + values + u')';
  text = (HasOutputParameters() ? QStringLiteral("SELECT *\r\n  FROM %1%2")
                                : QStringLiteral("EXECUTE PROCEDURE %1%2"))
             .arg(QuotedName(this), values);
}

void TIbFbProcedure::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (database && database->SupportsCommentStatement()) {
    TMetaProcedure::GetCommentStatement(text);
    return;
  }
  text = QStringLiteral(
             "/* Comment for procedure (%2) */\r\nUPDATE RDB$PROCEDURES\r\n  SET RDB$DESCRIPTION = '%1'\r\n  "
             "WHERE "
             "RDB$PROCEDURE_NAME = '%3';")
             .arg(IbFbCommentLiteral(this), IbFbInComment(GetName()), EscapeQuotes(GetName()));
}

void TIbFbProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  IbFbSetPrivileges(privileges, {ibpExecute});
}

// These are the rights a procedure can hold as grantee: those on tables and views its body uses,
// and EXECUTE on other procedures. GetObjectPrivileges covers the other direction, what can be
// granted on the procedure itself.
void TIbFbProcedure::GetGranteePrivileges(TPrivilegeSet& privileges) {
  IbFbSetPrivileges(privileges, {ibpSelect, ibpInsert, ibpUpdate, ibpDelete, ibpReferences, ibpExecute});
}

void TIbFbProcedure::Assign(TObject* source) {
  TMetaProcedure::Assign(source);
  if (auto* other = dynamic_cast<TIbFbProcedure*>(source); other && other != this) FValid = other->FValid;
}

void TIbFbProcedure::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  builder.AddDependenciesOf(this, dependents);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbUDFParameter

TIbFbUDFParameter::TIbFbUDFParameter(TVGObject* parent) : TIbFbParameter(parent) {
  // Made again here for the same reason as in TIbFbProcParameter. GetMechanism and SetMechanism
  // work only if the type is a TIbFbUDFParameterDataType.
  RecreateDataType();
}

// Keeps at most one return value in the list: every parameter is first made an input, then this
// one becomes the output if value is true. Turning the flag off therefore leaves the function with
// no return parameter.
void TIbFbUDFParameter::SetIsReturnValue(bool value) {
  if (value == IsReturnValue()) return;
  TVGObjectList* list = GetOwnerList();
  const auto apply = [&] {
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (auto* parameter = dynamic_cast<TIbFbUDFParameter*>(list->GetItem(i)))
        parameter->GetScope()->SetStateClass(parameter->GetScope()->GetInputStateClass());
    if (value) GetScope()->SetStateClass(GetScope()->GetOutputStateClass());
  };
  // The loop touches the scopes of all siblings, so it runs inside one update of the list; a
  // parameter without a list changes only itself.
  if (list)
    WithinUpdateOf(*list, apply);
  else
    apply();
}

// Yields 0, the index of BY REFERENCE in the name list, when the data type has no mechanism.
int TIbFbUDFParameter::GetMechanism() {
  TIbFbUDFParameterDataType* type = UDFTypeOf(this);
  return type ? int(type->GetMechanism()) : 0;
}

void TIbFbUDFParameter::SetMechanism(int value) {
  if (TIbFbUDFParameterDataType* type = UDFTypeOf(this))
    type->SetMechanism(TIbFbUDFParameterDataType::TMechanism(value));
}

// The order matters: GetMechanismName looks a name up by index, and the keyword table in
// GetTypeText follows the same sequence.
QStringList TIbFbUDFParameter::GetMechanismNames() {
  return {QStringLiteral("BY REFERENCE"), QStringLiteral("FREE IT"), QStringLiteral("BY VALUE"),
          QStringLiteral("BY DESCRIPTOR")};
}

QString TIbFbUDFParameter::GetMechanismName(int index) {
  const QStringList names = GetMechanismNames();
  return index >= 0 && index < names.size() ? names[index] : QString();
}

// Matches by fragment and ignores case, so both "FREE IT" from the name list and the SQL spelling
// FREE_IT give mFreeIt. Text that matches nothing, an empty string included, means by reference.
int TIbFbUDFParameter::ParseMechanism(const QString& text) {
  const QString upper = text.toUpper();
  if (upper.contains(QLatin1String("VALUE"))) return mByValue;
  if (upper.contains(QLatin1String("FREE"))) return mFreeIt;
  if (upper.contains(QLatin1String("DESCRIPTOR"))) return mByDescriptor;
  return mByReference;
}

void TIbFbUDFParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbParameter::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  // A function's row names the position of its return argument, and the parameter at that position
  // is the return value: returnargument 0 with paramnumber 0 makes an output, 0 with 1 an input.
  // The fallbacks -1 and -2 differ on purpose, so two absent values do not compare equal.
  const bool returnValue = IbFbRowInt(query, QStringLiteral("returnargument"), -1) ==
                           IbFbRowInt(query, QStringLiteral("paramnumber"), -2);
  GetScope()->SetStateClass(returnValue ? GetScope()->GetOutputStateClass()
                                        : GetScope()->GetInputStateClass());
}

void TIbFbUDFParameter::GetTypeText(QString& text) {
  TIbFbParameter::GetTypeText(text);
  const int mechanism = GetMechanism();
  if (IsReturnValue()) {
    // A return value states its mechanism, except by reference, whose entry is empty. The bounds
    // test protects the table from a mechanism number outside 0 to 3.
    static const char* const keywords[] = {"", "FREE_IT", "BY VALUE", "BY DESCRIPTOR"};
    if (mechanism >= 0 && mechanism < 4)
      AppendWithSeparator(text, QLatin1String(keywords[mechanism]), QStringLiteral(" "));
  } else if (mechanism == mByDescriptor) {
    // An argument passed by descriptor is declared so, or the function would read a reference.
    text += QStringLiteral(" BY DESCRIPTOR");
  }
}

void TIbFbUDFParameter::GetInfoText(QString& text) {
  GetDataType()->GetDisplayText(text);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbUDF

void TIbFbUDF::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaUDF::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TIbFbUDFParameter::ClassRef());
}

TIbFbUDF::TIbFbUDF(TVGObject* parent) : TMetaUDF(parent) {
  // The base constructor built the list for the base's parameter class; TIbFbUDFParameter items
  // are needed because the methods below skip any other class.
  UseOwnParameterClass(this);
  // The scope option of the procedure's list: a scope is a return-value flag here.
  if (TMetaParameters* parameters = GetParameterList()) parameters->SetScopeOption(true);
}

bool TIbFbUDF::HasReturnParameter() {
  return ForEachParameter([](TMetaParameter* p) { return p->IsOutput(); });
}

void TIbFbUDF::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUDF::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("issystem")).trimmed() == u"1");
  if (!(flags & rfRows)) return;
  // The catalog pads the entry point to its column's length.
  SetLibName(query->GetString(QStringLiteral("libname")).trimmed());
  SetEntryPoint(query->GetString(QStringLiteral("entrypoint")).trimmed());
}

// External function arguments are declared by type alone, so no names are written. Types A and B
// give a line break, "  A,", a line break and "  B"; with no arguments the text stays empty.
QString TIbFbUDF::ArgumentLines() {
  QString text;
  for (int i = 0; i < GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TIbFbUDFParameter*>(GetParameter(i));
    if (!parameter || parameter->IsDeleted() || parameter->IsReturnValue()) continue;
    QString type;
    parameter->GetTypeText(type);
    text += QStringLiteral("  ") + type + QStringLiteral(",\r\n");
  }
  // Removes the last separator, which is three characters long: the comma, the carriage return and
  // the line feed.
  if (text.endsWith(QLatin1String(",\r\n"))) text.chop(3);
  if (!text.trimmed().isEmpty()) text.prepend(QStringLiteral("\r\n"));
  return text;
}

// Uses the first live return parameter in the list, and declares INTEGER when there is none, since
// RETURNS cannot be left empty.
QString TIbFbUDF::ReturnType() {
  for (int i = 0; i < GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TIbFbUDFParameter*>(GetParameter(i));
    if (!parameter || parameter->IsDeleted() || !parameter->IsReturnValue()) continue;
    QString type;
    parameter->GetTypeText(type);
    return type;
  }
  return QStringLiteral(" INTEGER");
}

// The function name is quoted as an identifier, while the entry point and module name are string
// literals and have their quotes escaped. The text ends with a line break after the semicolon.
void TIbFbUDF::GetDefinition(QString& text) {
  QString library;
  GetLibName(library);
  text = QStringLiteral("DECLARE EXTERNAL FUNCTION %1 %2\r\nRETURNS %3\r\nENTRY_POINT '%4' MODULE_NAME '%5';")
             .arg(QuotedName(this), ArgumentLines(), ReturnType(), EscapeQuotes(GetEntryPoint()),
                  EscapeQuotes(library)) +
         QStringLiteral("\r\n");
}

void TIbFbUDF::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // Only the entry point detail has an ALTER form here. One statement sets both the entry point
  // and the module name, so a change to either is covered by it.
  if (item->Detail != mdIbFbEntryPoint) return;
  QString library;
  GetLibName(library);
  text = QStringLiteral("ALTER EXTERNAL FUNCTION %1\r\n  ENTRY_POINT '%2' MODULE_NAME '%3';")
             .arg(QuotedName(this), EscapeQuotes(GetEntryPoint()), EscapeQuotes(library));
  MarkChangesApplied(mdIbFbEntryPoint);
}

// Chooses the detail under which a change is recorded. Where ALTER EXTERNAL FUNCTION is supported
// this is the one GetAlterPropertyScript answers to; otherwise it is the general mdChanged, for
// which that method writes nothing.
int TIbFbUDF::GetUDFChangeDetail() {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  return database && database->SupportsAlterExternalFunction() ? int(mdIbFbEntryPoint) : int(mdChanged);
}

void TIbFbUDF::GetAlterScript(QString& text) {
  TMetaObjectList* parameters = GetParameters();
  // ALTER EXTERNAL FUNCTION cannot change arguments or the return type, so any parameter change
  // means recreating the function. The new definition also carries the entry point and library,
  // which is why the base's script is not added.
  if (parameters && parameters->IsModified()) {
    GetRecreateScript(text);
    return;
  }
  TMetaUDF::GetAlterScript(text);
}

void TIbFbUDF::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (database && database->SupportsCommentStatement()) {
    TMetaUDF::GetCommentStatement(text);
    return;
  }
  // Used where COMMENT ON is not supported: the description is written straight into the catalog
  // row, with the name matched as an escaped string literal.
  text = QStringLiteral(
             "/* Comment for function (%2) */\r\nUPDATE RDB$FUNCTIONS \r\n  SET RDB$DESCRIPTION = '%1'\r\n  "
             "WHERE "
             "RDB$FUNCTION_NAME='%3';")
             .arg(IbFbCommentLiteral(this), IbFbInComment(GetName()), EscapeQuotes(GetName()));
}

void TIbFbUDF::GetExecuteStatement(QString& text) {
  QString values;
  if (TMetaParameters* parameters = GetParameterList()) parameters->GetArgumentListText(values);
  // RDB$DATABASE holds exactly one row, so the function is evaluated once. Unlike a procedure
  // call, the parentheses stay even without arguments.
  text = QStringLiteral("SELECT %1(%2) FROM RDB$DATABASE").arg(QuotedName(this), values);
}

void TIbFbUDF::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  builder.AddDependenciesOf(this, dependents);
}
