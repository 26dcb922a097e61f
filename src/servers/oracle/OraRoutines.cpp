/*
 * Loads Oracle procedures and functions with their arguments from dictionary rows and writes them
 * back as CREATE statements, call blocks and dataset parameters. Loading reads the row and then
 * the source lines, and in split mode cuts the source after its header, so that the header is
 * rebuilt from arguments and options and the source holds just the body. An invalid routine, or
 * one where no AS or IS is found, is kept and written back whole (source mode). Arguments look up
 * unnamed cursor types in the stored source lines, and a function's result argument hands its type
 * to the function.
 */
#include "OraRoutines.h"

#include "DBACoreClassManager.h"
#include "Host.h"
#include "MetaDataType.h"
#include "MetaSQLText.h"
#include "OraCommon.h"
#include "OraDataTypes.h"
#include "OraErrors.h"
#include "OraObjects.h"
#include "OraSource.h"
#include "uDataFields.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QRegularExpression>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// The one name of a function's result: the call script binds it, GetValueText writes it and
// FillDatasetParams names the dataset parameter by it. The three match only while they share this
// constant.
const QString kFunctionResult = QStringLiteral("FUNCTION_RESULT");
// Serves both as the type name that marks a cursor without a named type and as the answer of
// OraExtractRefCursorType when the source gives no match.
const QString kRefCursor = QStringLiteral("REF CURSOR");

// Trimmed, so that the comparisons with fixed words hold for a padded column too.
QString RowText(TEngQuery* query, const QString& name) {
  QString text;
  query->GetFieldAsString(name, text);
  return text.trimmed();
}

// Only the exact word YES counts; an empty column or any other text reads as false.
bool RowIsYes(TEngQuery* query, const QString& name) {
  return RowText(query, name) == QLatin1String("YES");
}

// 0 when the column is NULL or holds no whole number.
qint32 RowInteger(TEngQuery* query, const QString& name) {
  bool ok = false;
  const qint32 value = RowText(query, name).toInt(&ok);
  return ok ? value : 0;
}

// Null when the object has no database or one of another kind, so callers test the result before
// they ask it for a version.
TOraDatabase* OraDatabaseOf(TMetaObject* object) {
  return dynamic_cast<TOraDatabase*>(object->GetDatabase());
}

// Without a database to ask for its quoting rules the name is returned as it stands.
QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// The schema of the object as SQL names it.
QString QuotedOwner(TMetaObject* object) {
  QString owner;
  object->GetSchemaName(owner);
  return Quoted(object, owner);
}

// A name as the source writes it: a quoted identifier or a run of identifier characters, parts
// joined by dots.
const QString kSourceName =
    QStringLiteral("((?:\"[^\"]+\"|[\\w$#]+)(?:\\s*\\.\\s*(?:\"[^\"]+\"|[\\w$#]+))*)");

// The text ends with a "/" line.
bool EndsWithSlashLine(const QString& text) {
  return text.endsWith(QLatin1String("\r\n/")) || text.endsWith(QLatin1String("\n/"));
}

// Nothing is added when the line is already there, so a source that brings its own closing slash
// does not end with two.
void EndWithSlashLine(QString& text) {
  if (!EndsWithSlashLine(text)) text += QStringLiteral("\r\n/");
}

// The body of a routine source: what follows the first AS or IS of its header (outside quotes and
// comments), trimmed. False when the source has neither.
bool CutAfterHeader(const QString& source, TMetaDatabase* database, QString& body) {
  // The keywords are sought in an upper-case copy, but the body is cut from the original and so
  // keeps its letter case.
  const QString upper = source.toUpper();
  const int as = FindSQLKeyword(upper, QStringLiteral("AS"), database, true);
  const int is = FindSQLKeyword(upper, QStringLiteral("IS"), database, true);
  int at = as;
  // Positions count from 1 and 0 means not found, so a 0 must not win as the smaller number. The
  // earlier of the words found is taken, since a later AS or IS belongs to the body.
  if (at == 0 || (is != 0 && is < at)) at = is;
  if (at == 0) return false;
  // Both words are two letters long. In "PROCEDURE P IS BEGIN" the word IS stands at 13, so the
  // cut is at index 13 - 1 + 2 = 14, the blank before BEGIN, which trimming removes.
  body = source.mid(at - 1 + 2).trimmed();
  return true;
}

// ALTER <keyword> <name> COMPILE DEBUG for a routine.
QString CompileDebugScript(TMetaObject* routine) {
  QString keyword;
  routine->GetTypeKeyword(0, keyword);
  return QStringLiteral("ALTER %1 %2\r\n  COMPILE DEBUG;").arg(keyword, routine->GetDisplayName(1));
}

// The routine's arguments of the class the class manager names for the routine's own class: the
// base made the list while the routine was only a base routine.
void UseOwnParameterClass(TMetaCustomProcedure* routine) {
  // Without a class manager, or when it names no class, the list keeps the item class it has.
  if (TDBACoreClassManager* manager = GetClassManager())
    if (const TVGObjectClass parameterClass =
            manager->ClassMethods()->GetParameterClass(routine->GetObjectClass()))
      routine->GetParameterList()->SetItemClass(parameterClass);
}

}  // namespace

QString OraArgumentTypeText(TMetaDataType* type) {
  if (!type) return QString();
  // The type is copied into a temporary TOraParameterDataType, so the clause is written the way
  // that class writes it and the caller's type is not changed.
  TOwned<TMetaDataType> argument = TMetaDataType::Make(TOraParameterDataType::ClassRef(), nullptr);
  argument->Assign(type);
  QString text;
  argument->GetSQLClause(text);
  return text;
}

// An empty argument name asks for the function's result, any other for the argument of that name.
// The first match in the text is taken; without a match the answer is plain REF CURSOR.
QString OraExtractRefCursorType(const QString& source, const QString& argumentName) {
  // The source may write its words in any letter case, and the dot has to match line ends because
  // the argument list between FUNCTION and RETURN can span several lines.
  const QRegularExpression::PatternOptions options =
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
  QRegularExpressionMatch match;
  if (argumentName.isEmpty()) {
    // The lazy ".*?" stops at the first RETURN that fits: "FUNCTION F(A IN NUMBER) RETURN
    // PKG.T_CUR IS" gives PKG.T_CUR. This pattern does not depend on the call, so it is built
    // once.
    static const QRegularExpression result(QStringLiteral("\\bFUNCTION\\b.*?\\bRETURN\\s+") + kSourceName,
                                           options);
    match = result.match(source);
  } else {
    // The name is escaped because an identifier may hold "$", which has a meaning of its own in a
    // pattern. It must follow the start, a blank, a bracket or a comma, so C is not found at the
    // end of ABC. IN OUT is tried before IN, and NOCOPY is passed over: "C IN OUT NOCOPY
    // PKG.T_CUR" gives PKG.T_CUR.
    const QRegularExpression argument(
        QStringLiteral("(?:^|[\\s(,])\"?%1\"?\\s+(?:IN\\s+OUT|IN|OUT)\\s+(?:NOCOPY\\s+)?")
                .arg(QRegularExpression::escape(argumentName)) +
            kSourceName,
        options);
    match = argument.match(source);
  }
  if (!match.hasMatch()) return kRefCursor;
  // Group 1 is the whole dotted name, since the groups inside kSourceName do not capture.
  return match.captured(1).trimmed();
}

// Puts the owner before the routine's name in a source that starts with the keyword: with the
// owner SCOTT, "PROCEDURE P(A IN NUMBER)" becomes "PROCEDURE SCOTT.P(A IN NUMBER)". A source with
// any other start is returned as it is. The owner is inserted unchanged, so it must come already
// quoted where it needs quotes.
QString OraQualifySourceName(const QString& source, const QString& keyword, const QString& owner) {
  if (!source.startsWith(keyword, Qt::CaseInsensitive) || source.size() <= keyword.size()) return source;
  const QChar after = source[keyword.size()];
  // The keyword has to end here. A blank or an opening quote may follow it, but a longer word such
  // as PROCEDURES is no match.
  if (!after.isSpace() && after != u'"') return source;
  const QString rest = source.mid(keyword.size()).trimmed();
  // A name the source qualifies already keeps its owner.
  qsizetype end = 0;
  if (rest.startsWith(u'"')) {
    end = rest.indexOf(u'"', 1);
    // The end lies just behind the closing quote; when there is none, all of the rest counts as
    // the name.
    end = end < 0 ? rest.size() : end + 1;
  } else {
    while (end < rest.size() &&
           (rest[end].isLetterOrNumber() || rest[end] == u'_' || rest[end] == u'$' || rest[end] == u'#'))
      ++end;
  }
  // Blanks may stand between a name and its dot, so they are passed over first and "SCOTT . P" is
  // recognised as qualified.
  qsizetype next = end;
  while (next < rest.size() && rest[next].isSpace()) ++next;
  if (next < rest.size() && rest[next] == u'.') return source;
  // The keyword is copied from the source and not from the argument, so it keeps the letter case
  // the source has.
  return source.left(keyword.size()) + u' ' + owner + u'.' + rest;
}

// ---------------------------------------------------------------------------------------------------
// Arguments

void TOraInputOutputParamScopeState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langInputOutputScope"), QStringLiteral("Input/Output"));
}

void TOraParamScope::LoadFromQuery(TEngQuery* query, int) {
  // A query without this column leaves the direction as it was.
  if (!query->FieldExists(QStringLiteral("ARG_IN_OUT"))) return;
  const QString text = RowText(query, QStringLiteral("ARG_IN_OUT"));
  // Only the exact words IN and OUT select the states 1 and 2. Everything else, IN/OUT as well as
  // an empty column, selects state 3.
  if (text == QLatin1String("IN"))
    SetStateByIndex(1);
  else if (text == QLatin1String("OUT"))
    SetStateByIndex(2);
  else
    SetStateByIndex(3);
}

TOraParameter::TOraParameter(TVGObject* parent) : TMetaParameter(parent) {
  // The base made the direction and type for a plain parameter.
  RecreateScope();
  RecreateDataType();
}

// The parent is either the argument list, whose owner is then the routine, or the routine itself.
// The result is null when neither leads to a routine, so callers have to check it.
TMetaCustomProcedure* TOraParameter::GetRoutine() {
  auto* list = dynamic_cast<TMetaObjectList*>(GetParent());
  return dynamic_cast<TMetaCustomProcedure*>(list ? list->GetOwnerObject() : GetParent());
}

void TOraParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaParameter::LoadFromQuery(query, flags);
  // Without bit 1 the details are not read and these fields keep their values. The cursor flag
  // below is still worked out, then from the type name alone.
  if (flags & 1) {
    FOverload = RowText(query, QStringLiteral("ARG_OVERLOAD"));
    FSequence = RowInteger(query, QStringLiteral("ARG_SEQUENCE"));
    FRadix = RowInteger(query, QStringLiteral("ARG_RADIX"));
    FCharacterSetName = RowText(query, QStringLiteral("ARG_CHARACTER_SET_NAME"));
    FTypeLink = RowText(query, QStringLiteral("ARG_TYPE_LINK"));
    FPlsType = RowText(query, QStringLiteral("ARG_PLS_TYPE"));
    TOraDatabase* database = OraDatabaseOf(this);
    // Emptied, not kept, when the database is missing or IsOracle9 is false.
    FCharUsed =
        database && database->IsOracle9() ? RowText(query, QStringLiteral("ARG_CHAR_USED")) : QString();
  }
  // A cursor of a package's type reads as that type (owner.package.type); a SYS_REFCURSOR or an
  // untyped one only as REF CURSOR, and its type is the one the source declares.
  const bool unnamedCursor = GetDataType()->GetName().compare(kRefCursor, Qt::CaseInsensitive) == 0;
  // The flag has to be set before the name is replaced below: afterwards the name may be
  // PKG.T_CUR, which no longer shows that the argument is a cursor.
  FIsRefCursor =
      unnamedCursor ||
      ((flags & 1) && query->FieldExists(QStringLiteral("ARG_DATA_TYPE")) &&
       RowText(query, QStringLiteral("ARG_DATA_TYPE")).compare(kRefCursor, Qt::CaseInsensitive) == 0);
  if (unnamedCursor) {
    QString source;
    // GetServerDefinition gives the stored source lines, which still hold the header after the
    // routine's own source has been cut. Without a routine the source is empty and the name stays
    // REF CURSOR. An argument with an empty name is looked up as the function's result.
    if (TMetaCustomProcedure* routine = GetRoutine()) routine->GetServerDefinition(source);
    GetDataType()->SetObjectName(OraExtractRefCursorType(source, GetName()));
  }
}

void TOraParameter::Assign(TObject* source) {
  TMetaParameter::Assign(source);
  auto* other = dynamic_cast<TOraParameter*>(source);
  // From a source of another class only the base's part is taken over.
  if (!other || other == this) return;
  FOverload = other->FOverload;
  FSequence = other->FSequence;
  FRadix = other->FRadix;
  FCharacterSetName = other->FCharacterSetName;
  FTypeLink = other->FTypeLink;
  FPlsType = other->FPlsType;
  FCharUsed = other->FCharUsed;
  FIsRefCursor = other->FIsRefCursor;
}

QString TOraParameter::GetDisplayName(int) {
  return Quoted(this, GetName());
}

void TOraParameter::GetValueText(QString& text) {
  // A result that is not also an input is bound under the fixed result name, anything else under
  // its own name, for example ":P_EMPNO".
  text = IsResult() && !IsInput() ? u':' + kFunctionResult : u':' + GetName();
}

// Only a result can be void; an ordinary argument without a type name is not.
bool TOraParameter::IsVoid() {
  return IsResult() && GetDataType()->GetName().isEmpty();
}

// The comparison is exact, so the name must come in upper case and without a length. A name that
// is not in the table, such as a package's own type, gives ftUnknown.
TFieldType OraParameterFieldType(const QString& typeName) {
  static const struct {
    const char* Name;
    TFieldType Type;
  } kTypes[] = {
      {"VARCHAR", ftString},
      {"VARCHAR2", ftString},
      {"NVARCHAR", ftString},
      {"STRING", ftString},
      {"CHAR", ftFixedChar},
      {"NCHAR", ftFixedChar},
      {"BINARY_INTEGER", ftInteger},
      {"INT", ftInteger},
      {"INTEGER", ftInteger},
      {"PLS_INTEGER", ftInteger},
      {"SMALLINT", ftInteger},
      {"DEC", ftFloat},
      {"DECIMAL", ftFloat},
      {"DOUBLE PRECISION", ftFloat},
      {"FLOAT", ftFloat},
      {"REAL", ftFloat},
      {"NUMBER", ftFloat},
      {"NUMERIC", ftFloat},
      {"LONG", ftBytes},
      {"RAW", ftBytes},
      {"LONG RAW", ftBytes},
      {"DATE", ftDate},
      {"TIME", ftDate},
      {"DATETIME", ftDate},
      {"TIMESTAMP", ftTimeStamp},
      {"CLOB", ftOraClob},
      {"BLOB", ftOraBlob},
      {"REF CURSOR", ftCursor},
      {"SYS_REFCURSOR", ftCursor},
  };
  for (const auto& entry : kTypes)
    if (typeName == QLatin1String(entry.Name)) return entry.Type;
  return ftUnknown;
}

void TOraParameter::FillDatasetParam(TParam* param) {
  VG_ASSERT(param != nullptr, "OraRoutines: a dataset parameter must be given");
  // The cursor flag is asked before the name: a cursor whose name was replaced by the source's
  // type, say PKG.T_CUR, is not in the type table and would come out as ftUnknown.
  param->SetDataType(FIsRefCursor ? ftCursor : OraParameterFieldType(GetDataType()->GetName()));
  TParamType direction = IsResult() ? ptResult : ptUnknown;
  if (!IsResult()) {
    // IN OUT is tested first, so such an argument keeps both directions whatever the one-way tests
    // say of it. When no test holds, the direction stays ptUnknown.
    if (GetScope()->IsInputOutput())
      direction = ptInputOutput;
    else if (GetScope()->IsOutput())
      direction = ptOutput;
    else if (GetScope()->IsInput())
      direction = ptInput;
  }
  param->SetParamType(direction);
  // Output and result parameters get no value here, because theirs comes from the call.
  if (direction == ptInput || direction == ptInputOutput) param->SetValue(Value);
}

void TOraFuncParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TOraParameter::LoadFromQuery(query, flags);
  // Only a result with a named type is passed on. The base call above has already replaced an
  // unnamed cursor type by the one found in the source, so the function receives that name, and
  // the cursor flag goes with it because the name alone may not show a cursor.
  if (!IsResult() || GetDataType()->GetName().isEmpty()) return;
  if (auto* function = dynamic_cast<TOraFunction*>(GetRoutine())) {
    function->AssignReturnType(GetDataType());
    function->SetReturnsRefCursor(IsRefCursor());
  }
}

QString TOraParameters::GetNameTemplate(int) {
  return QStringLiteral("{name}>> {scope} {datatype}");
}

// Works in two passes: the first collects the arguments not marked deleted and finds the widest
// name, the second pads the names to that width so that the modes line up. With A and P_EMPNO the
// width is 7, so A gets six blanks of padding before the separating one.
QString TOraParameters::GetParameterListText() {
  std::vector<TMetaParameter*> items;
  qsizetype width = 0;
  QStringList names;
  for (int i = 0; i < GetCount(); ++i) {
    TMetaParameter* parameter = GetParameter(i);
    if (!parameter || parameter->IsDeleted()) continue;
    items.push_back(parameter);
    // The quoted form is measured, because it is the one written; the quotes would otherwise push
    // the columns apart.
    names << Quoted(parameter, parameter->GetName());
    width = std::max(width, names.back().size());
  }
  QStringList lines;
  for (size_t i = 0; i < items.size(); ++i)
    lines << QStringLiteral("    ") + names[qsizetype(i)].leftJustified(width) + u' ' +
                 items[i]->GetPropertyText(QStringLiteral("scope"), false) + u' ' +
                 items[i]->GetPropertyText(QStringLiteral("datatype"), false);
  // PL/SQL does not accept an empty pair of brackets in a declaration, so without arguments the
  // text is empty and the callers leave the list out.
  if (lines.isEmpty()) return QString();
  return QStringLiteral("(\r\n") + lines.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n)");
}

void TOraParameters::FillDatasetParams(TParams* params) {
  VG_ASSERT(params != nullptr, "OraRoutines: a dataset parameter collection must be given");
  // Built aside first: a failing argument leaves the caller's collection as it was.
  TParams made;
  for (int i = 0; i < GetCount(); ++i) {
    auto* parameter = dynamic_cast<TOraParameter*>(GetParameter(i));
    if (!parameter || parameter->IsDeleted()) continue;
    // A result takes the fixed name in place of its own, so that it fits the bind variable of the
    // call script.
    parameter->FillDatasetParam(
        made.CreateParam(parameter->IsResult() ? kFunctionResult : parameter->GetName(), ptUnknown));
  }
  auto* function = dynamic_cast<TOraFunction*>(GetOwnerObject());
  if (function && function->HasReturnType()) {
    // The function's flag decides on ftCursor before the type name is looked up, as for an
    // argument.
    TParam* result = made.CreateParam(kFunctionResult, ptResult);
    result->SetDataType(function->GetReturnsRefCursor()
                            ? ftCursor
                            : OraParameterFieldType(function->GetReturnType()->GetName()));
  }
  params->Assign(made);
}

// ---------------------------------------------------------------------------------------------------
// What procedures and functions share

#define VG_ORA_ROUTINE_COMMON_IMPL(Class, Base)                                                    \
  void Class::SetAuthId(int value) {                                                               \
    if (FParts.AuthId == value) return;                                                            \
    FParts.AuthId = value;                                                                         \
    PropertyChanged(mdOraAuthId);                                                                  \
  }                                                                                                \
  bool Class::IsSplitMode() {                                                                      \
    return !FParts.SourceMode;                                                                     \
  }                                                                                                \
  QString Class::GetCompileDebugScript() {                                                         \
    return CompileDebugScript(this);                                                               \
  }                                                                                                \
  void Class::GetServerDefinition(QString& text) {                                                 \
    text = FParts.SourceLines.join(kCRLF);                                                         \
  }                                                                                                \
  void Class::GetObjectPrivileges(TPrivilegeSet& privileges) {                                     \
    /* EXECUTE and DEBUG */                                                                        \
    privileges = (TPrivilegeSet(1) << 23) | (TPrivilegeSet(1) << 33);                              \
  }                                                                                                \
  void Class::GetTypeKeyword(int purpose, QString& text) {                                         \
    if (purpose == kpGrant)                                                                        \
      text.clear();                                                                                \
    else                                                                                           \
      Base::GetTypeKeyword(purpose, text);                                                         \
  }                                                                                                \
  TOraParameters* Class::GetOraParameters() {                                                      \
    auto* parameters = dynamic_cast<TOraParameters*>(GetParameterList());                          \
    VG_ASSERT(parameters != nullptr, "OraRoutines: the routine's arguments are no Oracle list");   \
    return parameters;                                                                             \
  }                                                                                                \
  void Class::FillDatasetParams(TParams* params) {                                                 \
    GetOraParameters()->FillDatasetParams(params);                                                 \
  }                                                                                                \
  void Class::CreateChildLists() {                                                                 \
    Base::CreateChildLists();                                                                      \
    SetupChildList(true, FParts.Errors, -1, false, TOraErrors::ClassRef(), TOraError::ClassRef()); \
  }                                                                                                \
  void Class::LoadSource(TEngQuery* query, const QString& type) {                                  \
    FParts.DebugInfo = RowText(query, QStringLiteral("DEBUGINFO")) == QLatin1String("T");          \
    FParts.SourceLines.clear();                                                                    \
    TOraDatabase* database = OraDatabaseOf(this);                                                  \
    QString owner;                                                                                 \
    GetSchemaName(owner);                                                                          \
    const QString sql =                                                                            \
        OraSourceQuery(database && database->HasDictionaryAccess(), owner, GetObjectName(), type); \
    GetHost()->QueryForEach(sql, 1, [this](TEngQuery* row, int) {                                  \
      QString line = row->GetString(QStringLiteral("TEXT_LINE"));                                  \
      while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);                           \
      FParts.SourceLines << line;                                                                  \
    });                                                                                            \
    SetSource(FParts.SourceLines.join(kCRLF));                                                     \
    FParts.SourceMode = !IsValid();                                                                \
  }                                                                                                \
  /* The source is cut after its header in split mode; a source without AS or IS stays whole */    \
  /* and is written back as it stands. */                                                          \
  void Class::CutSourceAfterHeader() {                                                             \
    if (FParts.SourceMode) return;                                                                 \
    QString source, body;                                                                          \
    GetSource(source);                                                                             \
    if (CutAfterHeader(source, GetDatabase(), body))                                               \
      SetSource(body);                                                                             \
    else                                                                                           \
      FParts.SourceMode = true;                                                                    \
  }                                                                                                \
  void Class::AssignParts(const TOraRoutineParts& other) {                                         \
    FParts.SourceLines = other.SourceLines;                                                        \
    FParts.AuthId = other.AuthId;                                                                  \
    FParts.SourceMode = other.SourceMode;                                                          \
  }

// The macro gives both classes the members that work on FParts in the same way. LoadSource strips
// the line ends of each fetched line, keeps the lines, sets the joined text as the source and
// turns source mode on for a routine that is not valid. GetServerDefinition joins the kept lines,
// so it gives the whole text even after CutSourceAfterHeader has shortened the source.
// GetOraParameters asserts that the list is a TOraParameters, so FillDatasetParams needs no check
// of its own. AssignParts does not copy the debug starter, which points at its own routine.
VG_ORA_ROUTINE_COMMON_IMPL(TOraProcedure, TMetaProcedure)
VG_ORA_ROUTINE_COMMON_IMPL(TOraFunction, TMetaFunction)

#undef VG_ORA_ROUTINE_COMMON_IMPL

// ---------------------------------------------------------------------------------------------------
// Procedures

void TOraProcedure::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaProcedure::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraParameter::ClassRef());
  classes.Add(TOraError::ClassRef());
}

TOraProcedure::TOraProcedure(TVGObject* parent) : TMetaProcedure(parent) {
  // The base made its lists before this class could add the compile errors and its arguments.
  CreateChildLists();
  // The new list is made first and then told its item class; a class set on the old list would be
  // lost with it.
  RecreateParameterList();
  UseOwnParameterClass(this);
  // The starter and its generator keep plain pointers to this routine. FParts owns them, so they
  // do not outlive it.
  FParts.DebugStarter = std::make_unique<TOraDebugStartableImp>(
      this, std::make_unique<TOraProcedureDebugScriptGenerator>(this));
}

TOraProcedure::~TOraProcedure() {
  // FParts and the error list in it are destroyed before the base class's destructor runs, so the
  // list is taken out of the base's child lists while both still exist.
  if (FParts.Errors && HasChildList(FParts.Errors.get())) RemoveChildList(FParts.Errors.get());
}

void TOraProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  // Without bit 1 only the base's part is loaded; the source and its mode stay as they are.
  if ((flags & 1) == 0) return;
  TOraDatabase* database = OraDatabaseOf(this);
  if (database && database->IsOracle9())
    FParts.AuthId = OraInvokerRightsIndex(RowText(query, QStringLiteral("FUNC_AUTHID")));
  // This has to run before the cut: it sets the whole text and derives source mode from the
  // routine's validity, and the cut depends on both.
  LoadSource(query, QStringLiteral("PROCEDURE"));
  CutSourceAfterHeader();
}

QString TOraProcedure::GetParameterListText() {
  return GetOraParameters()->GetParameterListText();
}

// In split mode the source is just the body and goes out unchanged. In source mode the owner is
// put before an unqualified name, since the server would otherwise create the procedure in the
// session's current schema.
QString TOraProcedure::GetSourcePart() {
  QString source;
  GetSource(source);
  if (IsSplitMode()) return source;
  return OraQualifySourceName(source, QStringLiteral("PROCEDURE"), QuotedOwner(this));
}

void TOraProcedure::GetDefinition(QString& text) {
  // The whole source brings its own header, so only the words before it are added, with OR REPLACE
  // for a new procedure too.
  if (!IsSplitMode()) {
    text = QStringLiteral("CREATE OR REPLACE ") + GetSourcePart();
    EndWithSlashLine(text);
    return;
  }
  // In split mode the text before the body is made from the properties; a stored SCOTT.P starts
  // with "CREATE OR REPLACE PROCEDURE SCOTT.P". A new procedure goes without OR REPLACE, so the
  // server refuses it when the name is taken and does not overwrite what is there.
  text = QStringLiteral("CREATE %1PROCEDURE %2")
             .arg(IsNew() ? QString() : QStringLiteral("OR REPLACE "), GetDisplayName(1));
  const QString parameters = GetParameterListText();
  if (!parameters.isEmpty()) text += u' ' + parameters;
  const QString authId = GetAuthIdClause(FParts.AuthId, true);
  if (!authId.isEmpty()) text += QStringLiteral("\r\n  ") + authId;
  text += QStringLiteral("\r\nAS");
  const QString body = GetSourcePart();
  if (!body.isEmpty()) text += kCRLF + body;
  EndWithSlashLine(text);
}

void TOraProcedure::GetCallScript(QString& text) {
  QString values;
  GetParameterList()->GetArgumentListText(values);
  const QString call =
      values.isEmpty() ? GetDisplayName(1) + u';' : QStringLiteral("%1(%2);").arg(GetDisplayName(1), values);
  text = QStringLiteral("BEGIN\r\n  %1\r\nEND;").arg(call);
}

int TOraProcedure::GetImageIndex() {
  return FParts.DebugInfo ? 245 : TMetaProcedure::GetImageIndex();
}

// In split mode the header is written from the argument list, so a change to an argument alone has
// to count as a change of the procedure.
bool TOraProcedure::IsModified() {
  return TMetaProcedure::IsModified() || GetParameterList()->IsModified();
}

void TOraProcedure::InitNewBody() {
  QString source;
  GetSource(source);
  // Only a new procedure with an empty source gets the sample, so text already there is not
  // overwritten. The sample starts where AS ends, because GetDefinition writes the header in split
  // mode.
  if (IsNew() && source.isEmpty())
    SetSource(
        QStringLiteral("/* TYPE LOCAL VARIABLES DECLARATION HERE */\r\nBEGIN\r\n  /* TYPE CODE HERE */\r\n  "
                       "RETURN;\r\nEND;"));
}

void TOraProcedure::Assign(TObject* source) {
  TMetaProcedure::Assign(source);
  if (auto* other = dynamic_cast<TOraProcedure*>(source); other && other != this) AssignParts(other->FParts);
}

// ---------------------------------------------------------------------------------------------------
// Functions

void TOraFunction::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaFunction::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraParameter::ClassRef());
  classes.Add(TOraError::ClassRef());
}

TOraFunction::TOraFunction(TVGObject* parent) : TMetaFunction(parent) {
  // Virtual calls made by the base constructor do not reach this class, so the child lists and the
  // argument list are made again here. The item class comes after them, as it is set on the new
  // list.
  CreateChildLists();
  RecreateParameterList();
  UseOwnParameterClass(this);
  FParts.DebugStarter =
      std::make_unique<TOraDebugStartableImp>(this, std::make_unique<TOraFunctionDebugScriptGenerator>(this));
}

TOraPackageMethod::TOraPackageMethod(TVGObject* parent) : TOraFunction(parent) {
  // While the base constructor ran, this object was still a TOraFunction and the argument class
  // was looked up for that. Both steps are repeated now that the object has its own class.
  RecreateParameterList();
  UseOwnParameterClass(this);
}

TOraFunction::~TOraFunction() {
  // As with a procedure, the list has to leave the base's child lists before FParts is destroyed.
  if (FParts.Errors && HasChildList(FParts.Errors.get())) RemoveChildList(FParts.Errors.get());
}

// A type object without a name counts as no return type. GetReturnClause and FillDatasetParams use
// the type only after this test.
bool TOraFunction::HasReturnType() {
  return GetReturnType() && !GetReturnType()->GetName().isEmpty();
}

void TOraFunction::SetImplType(const QString& qualifiedName) {
  // The last dot divides owner and type: SCOTT.SUM_IMPL gives SCOTT and SUM_IMPL. Without a dot
  // the whole text is the type, and the owner is emptied so that an earlier one does not remain.
  const qsizetype dot = qualifiedName.lastIndexOf(u'.');
  FImplTypeOwner = dot < 0 ? QString() : qualifiedName.left(dot);
  FImplTypeName = dot < 0 ? qualifiedName : qualifiedName.mid(dot + 1);
}

void TOraFunction::LoadFromQuery(TEngQuery* query, int flags) {
  // The function's row carries no type: the result comes with the arguments (TOraFuncParameter).
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  TOraDatabase* database = OraDatabaseOf(this);
  // When IsOracle9 is false these columns are not read and the fields keep what they had.
  if (database && database->IsOracle9()) {
    FParts.AuthId = OraInvokerRightsIndex(RowText(query, QStringLiteral("FUNC_AUTHID")));
    FAggregate = RowIsYes(query, QStringLiteral("FUNC_AGGREGATE"));
    FPipelined = RowIsYes(query, QStringLiteral("FUNC_PIPELINED"));
    FParallelEnable = RowIsYes(query, QStringLiteral("FUNC_PARALLEL"));
    FDeterministic = RowIsYes(query, QStringLiteral("FUNC_DETERMINISTIC"));
    FInterface = RowIsYes(query, QStringLiteral("FUNC_INTERFACE"));
    FImplTypeOwner = RowText(query, QStringLiteral("FUNC_IMPLTYPEOWNER"));
    FImplTypeName = RowText(query, QStringLiteral("FUNC_IMPLTYPENAME"));
  }
  LoadSource(query, QStringLiteral("FUNCTION"));
  // With an implementation type the source is not cut: in split mode GetBodyPart builds its text
  // from the type's name and does not use the source, and a cut that found no AS or IS would
  // switch the function to source mode.
  if (!HasImplType()) CutSourceAfterHeader();
}

// With replace set even a new function gets OR REPLACE. Otherwise it gets plain CREATE, which the
// server refuses when the name is taken.
QString TOraFunction::GetCreateKeyword(bool replace) {
  return IsNew() && !replace ? QStringLiteral("CREATE") : QStringLiteral("CREATE OR REPLACE");
}

QString TOraFunction::GetCreateWords(bool replace) {
  QString text = GetCreateKeyword(replace);
  // In source mode the source itself starts with the routine word, so adding it here would write
  // it twice.
  if (IsSplitMode()) text += u' ' + GetRoutineWord();
  return text;
}

QString TOraFunction::GetReturnClause() {
  if (!HasReturnType()) return QString();
  return QStringLiteral("RETURN ") + OraArgumentTypeText(GetReturnType());
}

QString TOraFunction::GetParameterListText() {
  return GetOraParameters()->GetParameterListText();
}

QString TOraFunction::GetHeader() {
  // Source mode has no separate header; it is part of the text that GetBodyPart returns.
  if (!IsSplitMode()) return QString();
  QString text = GetCreateWords(false) + u' ' + GetRoutineName();
  const QString parameters = GetParameterListText();
  if (!parameters.isEmpty()) text += u' ' + parameters;
  // Empty clauses are dropped in the loop below, so a missing return type or rights clause leaves
  // no blank line. RETURN goes first, because Oracle expects it right after the argument list.
  QStringList lines{GetReturnClause(), GetAuthIdClause(FParts.AuthId, true)};
  if (FDeterministic) lines << QStringLiteral("DETERMINISTIC");
  if (FParallelEnable) lines << QStringLiteral("PARALLEL_ENABLE");
  if (FAggregate) lines << QStringLiteral("AGGREGATE");
  if (FPipelined) lines << QStringLiteral("PIPELINED");
  for (const QString& line : lines)
    if (!line.isEmpty()) text += QStringLiteral("\r\n  ") + line;
  return text;
}

QString TOraFunction::GetBodyPart() {
  QString source;
  GetSource(source);
  // Source mode is tested before the implementation type, because an invalid function that has
  // such a type still goes out with its full source.
  if (!IsSplitMode()) return OraQualifySourceName(source, GetRoutineWord(), QuotedOwner(this));
  if (!HasImplType()) return source;
  // Owner and type are quoted one by one and then joined; quoting the joined name would make a
  // single identifier with a dot in it.
  const QString type = Quoted(this, FImplTypeName);
  return QStringLiteral("USING ") +
         (FImplTypeOwner.isEmpty() ? type : Quoted(this, FImplTypeOwner) + u'.' + type);
}

void TOraFunction::GetDefinition(QString& text) {
  // The two modes divide the work differently: in split mode GetHeader supplies all the text
  // before AS, in source mode the source has its own header and needs only the CREATE words.
  if (IsSplitMode())
    text = GetHeader() + QStringLiteral("\r\nAS\r\n") + GetBodyPart();
  else
    text = GetCreateKeyword(true) + u' ' + GetBodyPart();
  EndWithSlashLine(text);
}

void TOraFunction::GetCallScript(QString& text) {
  QString values;
  GetParameterList()->GetArgumentListText(values);
  // A function without arguments is called without brackets: SCOTT.F gives "begin
  // :FUNCTION_RESULT:=SCOTT.F; end;".
  text = values.isEmpty()
             ? QStringLiteral("begin :%1:=%2; end;").arg(kFunctionResult, GetDisplayName(1))
             : QStringLiteral("begin :%1:=%2(%3); end;").arg(kFunctionResult, GetDisplayName(1), values);
}

int TOraFunction::GetImageIndex() {
  return FParts.DebugInfo ? 246 : TMetaFunction::GetImageIndex();
}

void TOraFunction::InitNewBody() {
  QString source;
  GetSource(source);
  // Only an empty source of a new function is filled. The sample returns NULL because a PL/SQL
  // function that ends without a RETURN raises an error when it is called.
  if (IsNew() && source.isEmpty())
    SetSource(QStringLiteral(
        "\t/* Declare local function's variables here */\r\nBEGIN\r\n\t/* Type function's code here */ "
        "\r\n\t/* Type returning result expression here. */\r\n\tRETURN NULL;\r\nEND;"));
}

void TOraFunction::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  auto* other = dynamic_cast<TOraFunction*>(source);
  if (!other || other == this) return;
  AssignParts(other->FParts);
  FAggregate = other->FAggregate;
  FPipelined = other->FPipelined;
  FParallelEnable = other->FParallelEnable;
  FDeterministic = other->FDeterministic;
  FInterface = other->FInterface;
  FImplTypeOwner = other->FImplTypeOwner;
  FImplTypeName = other->FImplTypeName;
  // Copied as well, because the name of the return type alone need not show that it is a cursor.
  FReturnsRefCursor = other->FReturnsRefCursor;
}
