/*
 * Loads procedures, functions, extended procedures and their parameters from the catalog and
 * writes them back as T-SQL. A load splits the stored text at the AS that begins the body: the
 * header is parsed and the rest becomes the editable source. TMsRoutineText carries the outcome to
 * the writing side, where HeadRead and BodyHidden decide whether the header is rebuilt, the kept
 * text returned or the change refused. Parameters are completed after their rows are loaded, from
 * the header the routine has stored. A snapshot of the options, taken at the end of the load,
 * later shows whether one was changed.
 */
#include "MsSQLRoutines.h"

#include "DBACoreClassManager.h"
#include "MetaParser.h"
#include "MsSQLCommon.h"
#include "MsSQLDataTypes.h"
#include "MsSQLDatabase.h"
#include "MsSQLDependencies.h"
#include "StringProcs.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QRegularExpression>

namespace {

// Answers 0 for a null object or one outside an MS SQL database. The callers compare with >=, so
// such an object is treated like one on the oldest server: no EXECUTE AS and the privileges from
// before 2005.
int MajorVersion(TMetaObject* object) {
  auto* database = object ? dynamic_cast<TMsDataBase*>(object->GetDatabase()) : nullptr;
  return database ? database->GetMajorVersion() : 0;
}

// Builds the set with one bit per privilege number. The 1 is converted to the set's type before
// the shift, because pkTakeOwnership is 32 and a 32-bit int cannot be shifted that far.
TMetaObject::TPrivilegeSet Privileges(std::initializer_list<int> kinds) {
  TMetaObject::TPrivilegeSet result = 0;
  for (int kind : kinds) result |= TMetaObject::TPrivilegeSet(1) << kind;
  return result;
}

// The framework's privilege numbers.
enum : int {
  pkSelect = 1,
  pkInsert = 2,
  pkUpdate = 3,
  pkDelete = 4,
  pkAlter = 12,
  pkReferences = 20,
  pkExecute = 23,
  pkViewDefinition = 30,
  pkControl = 31,
  pkTakeOwnership = 32
};

// An object without a namespace, or one that is its own, gets an empty schema part, and the quoted
// name is then built from the object's name.
QString SchemaQualified(TMetaObject* object) {
  TMetaObject* schema = object->GetNameSpace();
  return TMsObjectName{schema && schema != object ? schema->GetName() : QString(), object->GetName()}
      .Quoted();
}

// The text doubles as a marker. A load stores it as the source of an encrypted routine, and
// GetCreateStatement and CheckBodyKnown later recognise it by equality, which relies on
// LocalizeText giving the same text each time.
QString EncryptedText() {
  return LocalizeText(QStringLiteral("langEncryptedText"),
                      QStringLiteral("/* The body is encrypted and cannot be shown */"));
}

// Blanks and comments only.
bool IsOnlyCommentsAndBlanks(const QString& text) {
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      while (i < n && text[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      // T-SQL block comments nest.
      int depth = 0;
      do {
        if (text.mid(i, 2) == QLatin1String("/*")) {
          ++depth;
          i += 2;
        } else if (text.mid(i, 2) == QLatin1String("*/")) {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (depth > 0 && i < n);
      // A comment still open at the end of the text would swallow whatever is put after it, so
      // such a text does not count as comments only.
      if (depth > 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The comments before the statement's CREATE, without the blanks after them; empty when there are
// none (or anything else stands there).
QString LeadingComments(const QString& stored) {
  // MsFindKeyword gives a 1-based position, with 0 for not found, so 0 and 1 both mean that
  // nothing usable stands before CREATE. With CREATE at 12 the lead is the first 11 characters.
  const int create = MsFindKeyword(stored.toUpper(), QStringLiteral("CREATE"));
  if (create <= 1) return {};
  const QString lead = stored.left(create - 1);
  if (lead.trimmed().isEmpty() || !IsOnlyCommentsAndBlanks(lead)) return {};
  return MsTrimRight(lead);
}

// The position (0-based) after one line break at the position, or the position itself.
int SkipOneLineBreak(const QString& text, int position) {
  // The pair is tested first; otherwise the \r alone would be skipped and the \n left at the start
  // of the body. A second line break stays, since it belongs to the routine's own text.
  if (text.mid(position, 2) == QLatin1String("\r\n")) return position + 2;
  if (position < text.size() && (text[position] == u'\n' || text[position] == u'\r')) return position + 1;
  return position;
}

// The module text of a catalog row: "definition" from 2005; before, "text" and "text2" and, when
// the row says the text goes on, the further syscomments rows. Leading and trailing blank lines
// trimmed.
QString StoredDefinition(TMetaObject* routine, TEngQuery* query, int procedureNumber) {
  QString text;
  if (routine->IsServerVersion(9, 0, 0, 0)) {
    text = MsRowString(query, QStringLiteral("definition"));
  } else {
    text = MsRowString(query, QStringLiteral("text")) + MsRowString(query, QStringLiteral("text2"));
    if (MsRowInt(query, QStringLiteral("TextNotCompleted"), 0) == 1) {
      TMetaDatabase* database = routine->GetDatabase();
      // A text cut after its first rows would be saved back cut: no connection, no text.
      if (!database || !database->GetCatalogConnection())
        throw Exception(QStringLiteral("The rest of the text of %1 cannot be read: there is no connection")
                            .arg(routine->GetName()));
      // The further rows are appended as they come, so they have to arrive in text order and
      // continue after the two pieces read above.
      LoadRemainingDefinitionText(routine, query, procedureNumber, [&text](TEngQuery* row) {
        text += row->GetString(QStringLiteral("text"));
      });
    }
  }
  return MsTrimBlankLines(text);
}

// The stored header prepared for the grammar: the text before the body's AS, whose place a comment
// takes, and the batch separator.
QString HeaderOf(const QString& definition, int asPosition) {
  // asPosition is 1-based, so the cut falls just before the A of AS and the body does not reach
  // the parser: with AS at 35 the first 34 characters are kept.
  return definition.left(asPosition - 1) + QStringLiteral("/*\r\nGO");
}

// A grammar that does not load and a header the grammar does not accept both give null, and the
// loaders treat them alike: the routine keeps its full stored text as source. Exceptions of other
// types pass through.
std::unique_ptr<TMetaReduction> ReadHeader(const QString& grammar, const QString& header) {
  TMetaParser parser;
  parser.SetTrimReductions(false);
  if (!parser.LoadGrammar(grammar)) return nullptr;
  try {
    return parser.ParseText(header);
  } catch (const EMetaTextError&) {
    return nullptr;
  }
}

const QString kProcGrammar = QStringLiteral("CREATEPROC_GRAMMAR");
const QString kFuncGrammar = QStringLiteral("CREATEFUNC_GRAMMAR");

// A type as a declaration writes it: a built-in type's text; a user type (found among the
// database's types, or named "schema.name" as the catalog gives it) by its bracketed qualified
// name. No collation: a parameter or return value takes the database's.
QString DeclaredTypeText(TMetaDataType* type) {
  QString text;
  if (type->IsBuiltIn() && !type->GetName().contains(u'.'))
    type->GetTypeText(text);
  else
    text = BracketQualifiedName(type->GetName());
  return text;
}

QString ParameterTypeText(TMetaParameter* parameter) {
  return DeclaredTypeText(parameter->GetDataType());
}

// Decides which values ValueLiteral writes without quotes, so a type belongs here if its literals
// fit the number pattern used there.
bool IsNumericType(TMetaDataType* type) {
  return type->IsIntegerType() || type->IsFloatType() || type->IsMoneyType() || type->IsBooleanType() ||
         type->NameIsOneOf({"DECIMAL", "NUMERIC", "DEC"});
}

bool IsUnicodeType(TMetaDataType* type) {
  return type->NameIsOneOf({"NCHAR", "NVARCHAR", "NTEXT", "SYSNAME", "XML"});
}

bool IsBinaryType(TMetaDataType* type) {
  return type->NameIsOneOf({"BINARY", "VARBINARY", "IMAGE", "TIMESTAMP", "ROWVERSION"});
}

// The kept stored text of a routine whose header was not read: refused when a change needs the
// header rebuilt, else written back (an existing routine's CREATE made ALTER).
QString KeptTextStatement(TMetaCustomProcedure* routine, const TMsRoutineText& text, const QString& options,
                          bool create) {
  // The first reason that applies is the one reported. LoadedOptions was made by the same
  // OptionsText at the end of the load, so a difference means that an option was set since. An
  // edited body is no reason to refuse: in this state the source is the whole statement, header
  // included, and is written as it stands.
  QString reason;
  if (routine->IsRenamed())
    reason = QStringLiteral("its name changed");
  else if (routine->GetParameterList() && routine->GetParameterList()->IsModified())
    reason = QStringLiteral("its parameters changed");
  else if (options != text.LoadedOptions)
    reason = QStringLiteral("its options changed");
  if (!reason.isEmpty())
    throw Exception(QStringLiteral("The header of %1 could not be read, so %2 cannot be written into it; "
                                   "edit the full text of the routine instead")
                        .arg(routine->GetName(), reason));
  QString source;
  routine->GetSource(source);
  QString statement;
  MsAppendStatement(statement, create ? source : MsCreateToAlter(source));
  return statement;
}

// An encrypted routine whose body was never read cannot be altered: ALTER would replace the body
// the server keeps with the placeholder text.
void CheckBodyKnown(TMetaCustomProcedure* routine, const TMsRoutineText& text) {
  // BodyHidden is also set when the catalog gave no text, hence the test for an empty source. Once
  // a new body has been entered the source is neither the placeholder nor blank, and the ALTER may
  // go ahead.
  QString source;
  routine->GetSource(source);
  if (text.BodyHidden && (source == EncryptedText() || source.trimmed().isEmpty()))
    throw Exception(QStringLiteral("The body of %1 is encrypted and cannot be altered without a new body")
                        .arg(routine->GetName()));
}

}  // namespace

// asPosition is the 1-based place of the A in AS: minus 1 makes it an index and plus 2 steps over
// the word, so AS at 35 gives index 36. One line break is skipped because GetCreateStatement
// writes one after AS; without this, each load and save would add an empty line. A position below
// 1 means there is no AS, and the full text comes back.
QString MsProcedureBodyAfterAs(const QString& definition, int asPosition) {
  if (asPosition < 1) return definition;
  return definition.mid(SkipOneLineBreak(definition, asPosition - 1 + 2));
}

QString MsCreateToAlter(const QString& text) {
  // Group 1 takes the blanks and comments in front, so that a CREATE mentioned in a leading
  // comment is not the one replaced; group 2 is the word itself and group 3 an OR ALTER. The
  // lookahead wants a blank, slash or minus next, which keeps a longer word such as CREATED from
  // matching.
  static const QRegularExpression lead(
      QStringLiteral("^((?:\\s|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*)(CREATE)(\\s+OR\\s+ALTER\\b)?(?=[\\s/-])"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = lead.match(text);
  // CREATE OR ALTER serves both ways.
  if (!match.hasMatch() || match.capturedLength(3) > 0) return text;
  // Replaced by position, so the comments in front and all text behind the word stay exactly as
  // they were.
  QString result = text;
  result.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("ALTER"));
  return result;
}

// ---------------------------------------------------------------------------------------------------
// TMsParamScope

void TMsInputOutputParamScopeState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langInputOutputScope"), QStringLiteral("Input/Output"));
}

// An OUTPUT parameter of T-SQL also carries a value in, so a set is_output flag selects the
// input/output state and not one for output alone.
void TMsParamScope::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaParamScope::LoadFromQuery(query, flags);
  SetStateClass(MsRowBool(query, QStringLiteral("is_output")) ? GetInputOutputStateClass()
                                                              : GetInputStateClass());
}

void TMsParamScope::GetSQLClause(QString& text) {
  text = IsInputOutput() ? QStringLiteral("OUT") : QString();
}

// The scope's owner is the parameter, and the parameter's parent is the routine. For a procedure
// that is not encrypted the answer is whether the parameter is new; for functions, encrypted
// procedures and a scope without an owner it is true.
bool TMsParamScope::CanRename() {
  TMetaObject* parameter = GetOwnerObject();
  TMetaObject* routine = parameter ? parameter->GetParentObject() : nullptr;
  auto* procedure = dynamic_cast<TMsProcedure*>(routine);
  if (procedure && !procedure->GetEncrypted()) return parameter->IsNew();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TMsParameter

void TMsParameter::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaParameter::TClassMethods::GetChildClasses(classes, serverVersion);
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TMsExtendedProperty::ClassRef());
}

TMsParameter::TMsParameter(TVGObject* parent)
    : TMetaParameter(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel3Information::Make)) {}

TMsParameter::~TMsParameter() = default;

// Marks the parameter as changed. LoadFromQuery therefore sets the field directly, and
// CompleteFromHeader, which does come through here, clears the mark again.
void TMsParameter::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  MarkModified(ckProperty);
}

bool TMsParameter::IsCursor() {
  return GetDataType()->GetName().compare(QLatin1String("CURSOR"), Qt::CaseInsensitive) == 0;
}

// The name goes into scripts without quotes, so it has to fit the pattern: "@", then a letter,
// "_", "@" or "#", then further letters, digits and the signs _ @ # $. "@id1" passes, while "id1",
// "@1id" and a lone "@" throw.
QString TMsParameter::VariableName() {
  static const QRegularExpression plain(QStringLiteral("^@[\\p{L}_@#][\\p{L}\\p{N}_@#$]*$"));
  const QString name = GetName();
  if (!plain.match(name).hasMatch())
    throw Exception(
        QStringLiteral("\"%1\" is no parameter name: it must be \"@\" followed by letters, digits "
                       "or \"_\"")
            .arg(name));
  return name;
}

// Turns the value entered for a run into a T-SQL literal that suits the parameter's type. Numbers
// and binary values are written without quotes and must match a pattern first; the remaining types
// are written as string literals, Unicode ones through MsUnicodeLiteral.
QString TMsParameter::ValueLiteral() {
  if (Value.isNull() || !Value.isValid()) return QStringLiteral("NULL");
  const QString value = Value.toString();
  TMetaDataType* type = GetDataType();
  if (IsNumericType(type)) {
    // Accepts 12, -3.5, .5, 7. and 1e3, and refuses "1,5" or an empty text: a comma would read as
    // one more argument in the statement.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = value.trimmed();
    if (!number.match(trimmed).hasMatch())
      throw Exception(QStringLiteral("The value of parameter %1 is not a number: %2").arg(GetName(), value));
    return trimmed;
  }
  if (IsBinaryType(type)) {
    // "0x" without digits passes too; it is how T-SQL writes an empty binary value.
    static const QRegularExpression hex(QStringLiteral("^0[xX][0-9A-Fa-f]*$"));
    const QString trimmed = value.trimmed();
    if (!hex.match(trimmed).hasMatch())
      throw Exception(QStringLiteral("The value of parameter %1 is not a binary value (0x...): %2")
                          .arg(GetName(), value));
    return trimmed;
  }
  return IsUnicodeType(type) ? MsUnicodeLiteral(value) : MsQuoteString(value);
}

// A READONLY parameter ends there, with neither default nor direction. For the others the default
// has to come before the direction, the order T-SQL demands, as in "@n int = 5 OUT".
void TMsParameter::GetDefinition(QString& text) {
  text = VariableName() + QLatin1Char(' ') + ParameterTypeText(this);
  if (FReadOnly) {
    text += QStringLiteral(" READONLY");
    return;
  }
  if (IsCursor()) return;
  if (!GetDefaultText().isEmpty()) text += QStringLiteral(" = ") + GetDefaultText();
  QString direction;
  GetScope()->GetSQLClause(direction);
  if (!direction.isEmpty()) text += QLatin1Char(' ') + direction;
}

// A parameter comes into being through its routine's own statement, so the one thing left to
// script is the comment of a new parameter.
void TMsParameter::GetCreateScript(QString& text) {
  text.clear();
  if (IsNew()) GetCommentScript(text);
}

void TMsParameter::LoadFromQuery(TEngQuery* query, int flags) {
  // Goes past TMetaParameter's loader to TMetaObject's, because the type, the scope and READONLY
  // are read below from the MS SQL column names.
  TMetaObject::LoadFromQuery(query, flags);
  // The parameter query gives the type under the columns' aliases ("typename", "length", "size",
  // "prec"); a row of routine parameters may name them "input_type" ... instead.
  auto* type = dynamic_cast<TMsDataType*>(GetDataType());
  if (type && query->FieldExists(QStringLiteral("input_type")))
    type->LoadFromParameterRow(query, flags);
  else
    GetDataType()->LoadFromQuery(query, flags);
  GetScope()->LoadFromQuery(query, flags);
  FReadOnly = MsRowBool(query, QStringLiteral("is_readonly"));
}

void TMsParameter::GetInfoText(QString& text) {
  TMetaParameter::GetInfoText(text);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
}

void TMsParameter::Assign(TObject* source) {
  TMetaParameter::Assign(source);
  if (auto* other = dynamic_cast<TMsParameter*>(source); other && other != this) {
    FReadOnly = other->FReadOnly;
    FExtendedProperties->Assign(*other->FExtendedProperties);
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsParameters

TMsParameters::TMsParameters(TVGObject* parent) : TMetaParameters(parent) {
  SetOptionBit4(false);
}

// The rows have to be loaded first, since CompleteFromHeader finds the parameters of the header by
// name in this list and adds none itself.
void TMsParameters::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaParameters::ExecuteRefresh(list, flags);
  CompleteFromHeader();
}

// The "@" is put in front before the base looks for a free name, so that the name tested is the
// one used: "p" becomes "@p", while "@p" stays.
QString TMsParameters::GenerateUniqueName(const QString& base, int start, bool asIs) {
  return TMetaParameters::GenerateUniqueName(base.startsWith(u'@') ? base : QStringLiteral("@") + base, start,
                                             asIs);
}

TMsParameter* TMsParameters::FindParameter(const QString& name) {
  for (int i = 0; i < GetCount(); ++i)
    if (auto* parameter = dynamic_cast<TMsParameter*>(GetItem(i)))
      if (parameter->GetName().compare(name, Qt::CaseInsensitive) == 0) return parameter;
  return nullptr;
}

// Takes default values, cursor types and READONLY from the routine's stored header. True means
// nothing is left open: the header was applied, or there was none to apply, as for encrypted and
// CLR routines. False means a header exists but could not be parsed, during the load or now. It is
// parsed a second time because the routine keeps the header's text and not its tree.
bool TMsParameters::CompleteFromHeader() {
  TMetaObject* routine = GetOwnerObject();
  if (!routine) return true;
  if (auto* encryptable = dynamic_cast<IEncryptableObject*>(routine);
      encryptable && encryptable->GetEncrypted())
    return true;
  if (dynamic_cast<ICLRObject*>(routine)) return true;
  const TMsRoutineText* text = nullptr;
  if (auto* procedure = dynamic_cast<TMsProcedure*>(routine)) text = &procedure->GetRoutineText();
  auto* function = dynamic_cast<TMsFunction*>(routine);
  if (function) text = &function->GetRoutineText();
  if (!text || text->Header.isEmpty()) return true;
  if (!text->HeadRead) return false;
  const std::unique_ptr<TMetaReduction> root =
      ReadHeader(function ? kFuncGrammar : kProcGrammar, text->Header);
  if (!root) return false;
  const TMetaReduction* parameters = FindRule(root.get(), QStringLiteral("<Parameters>"));
  if (!parameters) return true;
  ForEachRule(
      parameters, QStringLiteral("<Parameters>"),
      [this, text](const TMetaReduction* node) {
        QString name;
        FindRuleText(node, QStringLiteral("<Parameter Name>"), name);
        // A parameter that stands in the header but not in the list is passed over: the loaded
        // rows decide which parameters exist.
        TMsParameter* parameter = FindParameter(name);
        if (!parameter) return;
        // The setters below may mark the parameter as changed. The marks are cleared if it was
        // unchanged before; otherwise they stay, because clearing them would also lose an edit
        // that has not been applied yet.
        const bool wasModified = parameter->IsModified();
        const TMetaReduction* value = FindRule(node, QStringLiteral("<Default>"));
        // A header without a default empties the text, so that a default removed on the server
        // does not linger after a refresh.
        parameter->SetDefaultText(value ? value->SourceText(text->Header) : QString());
        if (HasRule(node, QStringLiteral("<Cursor Varying>")))
          parameter->GetDataType()->SetObjectName(QStringLiteral("CURSOR"));
        QString readOnly;
        FindRuleText(node, QStringLiteral("<Read only>"), readOnly);
        if (!readOnly.isEmpty()) parameter->SetReadOnly(true);
        // What the header gives is loaded, not changed.
        if (!wasModified) parameter->ClearModifications(false);
      },
      QStringLiteral("<Parameter>"));
  return true;
}

// Deleted parameters are left out, which is how dropping one reaches the server: the next ALTER
// lists just the others. The indent counts for the multi-line form alone; the single-line form
// gives "@a int, @b int".
QString TMsParameters::GetDefinitionText(bool multiLine, bool indent) {
  QStringList declarations;
  for (int i = 0; i < GetCount(); ++i) {
    auto* parameter = dynamic_cast<TMsParameter*>(GetItem(i));
    if (!parameter || parameter->IsDeleted()) continue;
    QString declaration;
    parameter->GetDefinition(declaration);
    declarations << (multiLine && indent ? QStringLiteral("  ") + declaration : declaration);
  }
  return declarations.join(multiLine ? QStringLiteral(", \r\n") : QStringLiteral(", "));
}

QString TMsParameters::GetCommentScripts() {
  QString text;
  for (int i = 0; i < GetCount(); ++i) {
    auto* parameter = dynamic_cast<TMsParameter*>(GetItem(i));
    if (!parameter || parameter->IsDeleted() || parameter->HasCommentChange()) continue;
    QString script;
    parameter->GetCommentScript(script);
    if (!script.isEmpty()) AppendParagraph(text, script);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Result columns

TMsFunctionFieldProperties::TMsFunctionFieldProperties(TVGObject* parent)
    : TMsCustomFieldProperties(parent, TSimpleDefaultValueProperty::ClassRef()) {}

TVGObjectClass TMsFunctionField::TClassMethods::GetOwnerClass() const {
  return TMsFunctionFields::ClassRef();
}

void TMsFunctionField::Drop(bool /*cascade*/, bool& done) {
  // The column goes with the function's next ALTER: no statement of its own may reach the server
  // (a column's DROP would name the function as a table).
  done = true;
}

bool TMsFunctionField::CanChangeNullability() {
  TMetaDataType* type = GetDataType();
  return type && type->AllowsNullabilityChange();
}

// The key is written as a clause of one column, so it can cover a single column. Another living
// key column in the list blocks this one; deleted columns do not, and the column is not compared
// with itself, so the present key still answers true.
bool TMsFunctionField::CanBePrimaryKey() {
  TVGObjectList* fields = GetOwnerList();
  if (!fields) return true;
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    if (field && field != this && !field->IsDeleted() && field->IsPrimaryKey()) return false;
  }
  return true;
}

void TMsFunctionField::GetPrimaryKeyClause(QString& text) {
  text = IsPrimaryKey() ? QStringLiteral("PRIMARY KEY") : QString();
}

TMsFunctionFields::TMsFunctionFields(TVGObject* parent) : TMsFields(parent) {
  SetScopeOption(true);
}

// Quoting is left to the database of the first column that is not deleted, with MsQuoteName
// standing in when there is no database. Without columns the text is empty, and
// TMsBaseFunction::GetCreateStatement puts a placeholder column there.
QString TMsFunctionFields::GetTableDefinition() {
  QStringList columns;
  TMetaDatabase* database = nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    auto* field = dynamic_cast<TMsCustomField*>(GetItem(i));
    if (!field || field->IsDeleted()) continue;
    if (!database) database = field->GetDatabase();
    QString definition;
    field->GetColumnDefinition(definition);
    const QString name =
        database ? database->QuoteIdentifier(field->GetName()) : MsQuoteName(field->GetName());
    columns << QStringLiteral("  ") + name + QLatin1Char(' ') + definition;
  }
  return columns.join(QStringLiteral(",\r\n"));
}

// ---------------------------------------------------------------------------------------------------
// TMsBaseProcedure

void TMsBaseProcedure::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  classes.Add(TMsParameter::ClassRef());
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TMsExtendedProperty::ClassRef());
}

TMsBaseProcedure::TMsBaseProcedure(TVGObject* parent)
    : TMetaProcedure(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel2Information::Make)) {
  RecreateParameterList();
  // The parameters take part in the union lists again.
  if (TMetaParameters* parameters = GetParameterList()) parameters->SetOptionBit4(true);
  // FExecuteAsOwner owns the object and FExecuteAs is a typed view of the same one: it must never
  // be deleted on its own, and the destructor sets it to null before the owner lets go.
  FExecuteAsOwner.reset(new TExecContextContainerProperties(this));
  FExecuteAs = static_cast<TExecContextContainerProperties*>(FExecuteAsOwner.get());
}

TMsBaseProcedure::~TMsBaseProcedure() {
  FExecuteAs = nullptr;
}

bool TMsBaseProcedure::ExecuteAsApplies() {
  return MajorVersion(this) >= 9;
}

TMsParameters* TMsBaseProcedure::GetMsParameters() {
  auto* parameters = dynamic_cast<TMsParameters*>(GetParameterList());
  VG_ASSERT(parameters, "MsSQLRoutines: a procedure's parameters are an MS SQL parameter list");
  return parameters;
}

QString TMsBaseProcedure::QualifiedName() {
  return SchemaQualified(this);
}

// The scripts ask for mode 1 and so get the quoted name with its schema; mode 0 leaves the choice
// to the base class.
QString TMsBaseProcedure::GetDisplayName(int mode) {
  return mode == 0 ? TMetaProcedure::GetDisplayName(mode) : QualifiedName();
}

QString TMsBaseProcedure::GetWithClause() {
  const QString clause = ExecuteAsApplies() ? FExecuteAs->GetClause() : QString();
  return clause.isEmpty() ? QString() : QStringLiteral("WITH ") + clause;
}

// Builds the whole statement from the present state. Each optional part brings its own line break
// through line(), so a missing WITH or FOR REPLICATION leaves no empty line. The six texts go in
// with one arg call; filled one after another, a "%1" inside the body would be taken for a place
// marker.
QString TMsBaseProcedure::GetCreateStatement(bool create) {
  const auto line = [](const QString& part) {
    return part.isEmpty() ? QString() : QStringLiteral("\r\n") + part;
  };
  QString source;
  GetSource(source);
  QString statement = QStringLiteral("%1 PROCEDURE %2%3%4%5\r\nAS\r\n%6")
                          .arg(create ? QStringLiteral("CREATE") : QStringLiteral("ALTER"), GetDisplayName(1),
                               line(GetMsParameters()->GetDefinitionText(true)), line(GetWithClause()),
                               line(GetForReplicationClause()), source);
  QString text;
  MsAppendStatement(text, statement);
  return text;
}

void TMsBaseProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  if (flags & rfRows) FExecuteAs->Load(query, flags);
}

void TMsBaseProcedure::GetDefinition(QString& text) {
  text = GetCreateStatement(true);
  AppendParagraph(text, FExtendedProperties->GetDefinitionScript());
  AppendExtendedPropertiesScripts(text, GetParameterList());
}

// Changed parameters need a full ALTER. If a routine change is recorded as well, its item leads
// GetAlterPropertyScript to write that same ALTER, so nothing is written here. Otherwise it is
// written at once, and detail 1 is marked as applied before the base class runs, so that the base
// adds what is left and does not repeat the statement.
void TMsBaseProcedure::GetAlterScript(QString& text) {
  text.clear();
  if (GetParameterList()->IsModified() && !HasChangeDetail(cMsRoutineChangeDetail)) {
    text = GetCreateStatement(false);
    MarkChangesApplied(1);
    QString rest;
    TMetaProcedure::GetAlterScript(rest);
    AppendParagraph(text, rest);
    return;
  }
  TMetaProcedure::GetAlterScript(text);
}

// Detail 1 and the routine change are both satisfied by one full ALTER, so both are marked as
// applied together; with just one marked, a procedure with both pending would be altered twice. A
// null item and other details go to the base class.
void TMsBaseProcedure::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || (item->Detail != 1 && item->Detail != cMsRoutineChangeDetail)) {
    TMetaProcedure::GetAlterPropertyScript(item, text);
    return;
  }
  text = GetCreateStatement(false);
  MarkChangesApplied(1);
  MarkChangesApplied(cMsRoutineChangeDetail);
}

void TMsBaseProcedure::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == 1)
    text.clear();
  else
    TMetaProcedure::GetTypeKeyword(purpose, text);
}

// Before 2005 EXECUTE is the one permission a procedure offers; the others exist from 2005.
void TMsBaseProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = MajorVersion(this) >= 9
                   ? Privileges({pkAlter, pkExecute, pkViewDefinition, pkControl, pkTakeOwnership})
                   : Privileges({pkExecute});
}

void TMsBaseProcedure::GetInfoText(QString& text) {
  TMetaProcedure::GetInfoText(text);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
}

// Writes a batch that declares variables, sets them, runs the procedure and selects the results.
// With an input @a of 5 and an input/output "@b int" of 7 it declares @RetStatus and @b, sets @b
// to 7, runs EXEC @RetStatus = [dbo].[p] 5, @b OUT and selects the status and b. Arguments go by
// position, so the loop has to keep the order of the list.
void TMsBaseProcedure::GetExecuteStatement(QString& text) {
  TMetaParameters* parameters = GetParameterList();
  // A parameter may already have this name. An X is added until the name is free, without regard
  // to case: @RetStatusX, then @RetStatusXX.
  QString status = QStringLiteral("@RetStatus");
  const auto taken = [parameters](const QString& name) {
    for (int i = 0; i < parameters->GetCount(); ++i)
      if (parameters->GetItem(i)->GetName().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  while (taken(status)) status += QLatin1Char('X');
  QString declarations = QStringLiteral("DECLARE %1 int\r\n").arg(status);
  QString assignments;
  QString arguments;
  QString selected;
  for (int i = 0; i < parameters->GetCount(); ++i) {
    auto* parameter = dynamic_cast<TMsParameter*>(parameters->GetItem(i));
    if (!parameter || parameter->IsDeleted()) continue;
    QString value;
    // For a parameter without a value. The word DEFAULT is allowed as an argument of EXEC but not
    // in a SET, so an input parameter gets the word, while one that goes through a variable gets
    // the text of its default.
    if (parameter->Value.isNull() || !parameter->Value.isValid()) {
      if (parameter->IsReadOnly())
        // A table-valued parameter takes no NULL; without rows it is an empty table.
        value = QStringLiteral("DEFAULT");
      else if (parameter->GetDefaultText().isEmpty())
        value = QStringLiteral("NULL");
      else
        value = parameter->IsInputOnly() ? QStringLiteral("DEFAULT") : parameter->GetDefaultText();
    } else {
      value = parameter->ValueLiteral();
    }
    // An input value goes straight into the argument list. The other directions need a variable,
    // because the server has to have a place to put the value it returns.
    if (parameter->IsInputOnly()) {
      arguments += value + QStringLiteral(", ");
      continue;
    }
    const QString name = parameter->VariableName();
    QString direction;
    parameter->GetScope()->GetSQLClause(direction);
    arguments += QStringLiteral("%1 %2, ").arg(name, direction);
    if (parameter->IsCursor()) {
      // A cursor variable is opened by the procedure: nothing to set, nothing to select.
      declarations += QStringLiteral("DECLARE %1 cursor\r\n").arg(name);
      continue;
    }
    declarations += QStringLiteral("DECLARE %1 %2\r\n").arg(name, ParameterTypeText(parameter));
    assignments += QStringLiteral("SET %1 = %2\r\n").arg(name, value);
    // mid(1) takes off the "@", so @b comes back as a column named b.
    selected += QStringLiteral(",%1 = %2").arg(MsQuoteName(name.mid(1)), name);
  }
  // Takes off the ", " behind the last argument. On an empty text chop does nothing, so a
  // procedure without parameters needs no case of its own.
  arguments.chop(2);
  text = declarations + assignments +
         QStringLiteral("EXEC %1 = %2 %3\r\n SELECT Velmora_Internal_Return_Status = %1%4")
             .arg(status, GetDisplayName(1), arguments, selected);
}

void TMsBaseProcedure::Assign(TObject* source) {
  TMetaProcedure::Assign(source);
  if (auto* other = dynamic_cast<TMsBaseProcedure*>(source); other && other != this) {
    FExecuteAs->Assign(other->FExecuteAs);
    FExtendedProperties->Assign(*other->FExtendedProperties);
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsProcedure

TMsProcedure::TMsProcedure(TVGObject* parent) : TMsBaseProcedure(parent) {}

// The recorded detail is the one GetAlterPropertyScript answers with a full ALTER; without it the
// new option would stay in memory. Setting the value it already has records nothing. The loader
// writes the field directly for the same reason.
void TMsProcedure::SetForReplication(bool value) {
  if (value == FForReplication) return;
  PropertyChanged(cMsRoutineChangeDetail);
  FForReplication = value;
}

void TMsProcedure::SetRecompile(bool value) {
  if (value == FRecompile) return;
  PropertyChanged(cMsRoutineChangeDetail);
  FRecompile = value;
}

void TMsProcedure::SetEncrypted(bool value) {
  if (value == FEncrypted) return;
  PropertyChanged(cMsRoutineChangeDetail);
  FEncrypted = value;
}

// The integer division drops the last four digits, so the version numbers 8000000 to 8009999
// answer true. A new procedure and one without a database answer false.
bool TMsProcedure::IsNumberShown() {
  TMetaDatabase* database = GetDatabase();
  if (IsNew() || !database) return false;
  return database->GetServerVersion() / 10000 == 800;
}

// A fingerprint of the options that stand in the header, compared as text with LoadedOptions. An
// option added to the header has to be added here too, or KeptTextStatement would not notice a
// change to it. RECOMPILE set and the other two flags clear gives "1 0 0" and then the principal's
// id.
QString TMsProcedure::OptionsText() {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(FRecompile)
      .arg(FEncrypted)
      .arg(FForReplication)
      .arg(GetExecContext()->GetPrincipalId());
}

// A clause from the base class already begins with WITH, so the word is added when that clause is
// empty and a comma when it is not. Both flags without EXECUTE AS give "WITH RECOMPILE,
// ENCRYPTION".
QString TMsProcedure::GetWithClause() {
  QString clause = TMsBaseProcedure::GetWithClause();
  if (FEncrypted || FRecompile) clause += clause.isEmpty() ? QStringLiteral("WITH ") : QStringLiteral(", ");
  if (FRecompile) clause += QStringLiteral("RECOMPILE");
  if (FRecompile && FEncrypted) clause += QStringLiteral(", ");
  if (FEncrypted) clause += QStringLiteral("ENCRYPTION");
  return clause;
}

QString TMsProcedure::GetForReplicationClause() {
  return FForReplication ? QStringLiteral("FOR REPLICATION") : QString();
}

// Chooses between three ways. With the body hidden, a CREATE that still has the placeholder as
// source returns the placeholder alone, and an ALTER without a new body throws. With a header that
// was not read, the kept text is used. Otherwise the base class rebuilds the statement, and the
// comments that stood before CREATE are put back.
QString TMsProcedure::GetCreateStatement(bool create) {
  if (FText.BodyHidden) {
    QString source;
    GetSource(source);
    if (create && source == EncryptedText()) {
      QString text;
      MsAppendStatement(text, source);
      return text;
    }
    if (!create) CheckBodyKnown(this, FText);
  }
  if (!FText.HeadRead) return KeptTextStatement(this, FText, OptionsText(), create);
  return FText.WithPreamble(TMsBaseProcedure::GetCreateStatement(create));
}

// Status, encryption and number come with any row; the text work needs rfRows, and without that
// flag the text of an earlier load stays. Each way out after that point takes the OptionsText
// snapshot last, so that it describes the options as the server has them.
void TMsProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMsBaseProcedure::LoadFromQuery(query, flags);
  FStatus = MsRowInt(query, QStringLiteral("status"), 0);
  FEncrypted = MsRowBool(query, QStringLiteral("encrypted"));
  const bool catalogViews = IsServerVersion(9, 0, 0, 0);
  if (catalogViews) {
    FNumber = 1;
    SetSystem(GetOID() < 0);
  } else {
    FNumber = MsRowInt(query, QStringLiteral("number"), 1);
    SetSystem(FStatus < 0);
  }
  if (!(flags & rfRows)) return;
  // Starts from a fresh record, so that a header, comment or hidden flag of an earlier load cannot
  // mix with the new text.
  FText = TMsRoutineText();
  if (catalogViews) FRecompile = MsRowBool(query, QStringLiteral("is_recompiled"));
  if (FEncrypted) {
    FText.BodyHidden = true;
    SetSource(EncryptedText());
    FText.LoadedOptions = OptionsText();
    return;
  }
  FText.Stored = StoredDefinition(this, query, catalogViews ? 0 : FNumber);
  if (FText.Stored.isEmpty()) {
    // No text the login may read: nothing that could be written back.
    FText.BodyHidden = true;
    SetSource(QString());
    FText.LoadedOptions = OptionsText();
    return;
  }
  // Without an AS the tree stays null, and the procedure is kept as one full text.
  const int as = FindRoutineBodyAs(FText.Stored);
  std::unique_ptr<TMetaReduction> root;
  if (as > 0) {
    FText.Header = HeaderOf(FText.Stored, as);
    root = ReadHeader(kProcGrammar, FText.Header);
  }
  FText.HeadRead = root != nullptr;
  if (root) {
    // From 2005 this option was read from is_recompiled above; before that, the header is where it
    // comes from.
    if (!catalogViews && HasRule(root.get(), QStringLiteral("<Recompile>"))) FRecompile = true;
    // Finding the rule in the tree does not settle it: the clause counts when the rule also has
    // text.
    if (HasRule(root.get(), QStringLiteral("<For Replication>"))) {
      QString word;
      FindRuleText(root.get(), QStringLiteral("<For Replication>"), word);
      FForReplication = !word.isEmpty();
    }
    SetSource(MsProcedureBodyAfterAs(FText.Stored, as));
    FText.Preamble = LeadingComments(FText.Stored);
  } else {
    // Here the source is the whole statement, while above it is the body alone. HeadRead tells
    // GetCreateStatement which of the two it has, so the flag and the source must change together.
    SetSource(FText.Stored);
  }
  FText.LoadedOptions = OptionsText();
}

// DROP PROCEDURE removes a whole group of numbered procedures and cannot remove one member, so the
// statement is written for number 1 and stays empty for the others.
void TMsProcedure::GetDropScript(QString& text, bool cascade) {
  text.clear();
  if (FNumber == 1) TMsBaseProcedure::GetDropScript(text, cascade);
}

QString TMsProcedure::GetDisplayName(int mode) {
  if (mode == 0) return TMsBaseProcedure::GetDisplayName(mode);
  QString name = QualifiedName();
  // A member of a group: [dbo].[p;2] is written [dbo].[p];2.
  const QString suffix = QStringLiteral(";%1]").arg(FNumber);
  // For number 2 the suffix is ";2]"; its three characters are cut off and "];2" is put in their
  // place. A name that does not end this way is returned as it is.
  if (FNumber > 1 && name.endsWith(suffix))
    name = name.left(name.size() - suffix.size()) + QStringLiteral("];") + QString::number(FNumber);
  return name;
}

// A rename on SQL Server leaves the old name in the stored text, so the routine change is recorded
// as well and the statement gets written again with the new name.
void TMsProcedure::NameChanged() {
  TMsBaseProcedure::NameChanged();
  PropertyChanged(cMsRoutineChangeDetail);
}

// FText takes its LoadedOptions snapshot along, and the options the snapshot describes are copied
// with it; one without the other would make the copy look changed.
void TMsProcedure::Assign(TObject* source) {
  TMsBaseProcedure::Assign(source);
  if (auto* other = dynamic_cast<TMsProcedure*>(source); other && other != this) {
    FText = other->FText;
    FForReplication = other->FForReplication;
    FEncrypted = other->FEncrypted;
    FRecompile = other->FRecompile;
    FStatus = other->FStatus;
    FNumber = other->FNumber;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsBaseFunction

void TMsBaseFunction::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  classes.Add(TMsParameter::ClassRef());
  classes.Add(TMsFunctionField::ClassRef());
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TMsExtendedProperty::ClassRef());
}

TMsBaseFunction::TMsBaseFunction(TVGObject* parent)
    : TMetaFunction(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel2Information::Make)) {
  RecreateParameterList();
  FExecuteAsOwner.reset(new TExecContextContainerProperties(this));
  FExecuteAs = static_cast<TExecContextContainerProperties*>(FExecuteAsOwner.get());
}

// The column list is taken down by the same call that sets it up, with false for not wanted, while
// the object is still a TMsBaseFunction.
TMsBaseFunction::~TMsBaseFunction() {
  SetupChildList(false, FColumns, -1, false, {}, {});
  FExecuteAs = nullptr;
}

bool TMsBaseFunction::ExecuteAsApplies() {
  return MajorVersion(this) >= 9;
}

TMsParameters* TMsBaseFunction::GetMsParameters() {
  auto* parameters = dynamic_cast<TMsParameters*>(GetParameterList());
  VG_ASSERT(parameters, "MsSQLRoutines: a function's parameters are an MS SQL parameter list");
  return parameters;
}

QString TMsBaseFunction::QualifiedName() {
  return SchemaQualified(this);
}

QString TMsBaseFunction::GetDisplayName(int mode) {
  return mode == 0 ? TMetaFunction::GetDisplayName(mode) : QualifiedName();
}

QString TMsBaseFunction::KindText(int kind) {
  switch (kind) {
    case fkInline:
      return LocalizeText(QStringLiteral("langInlineFunc"), QStringLiteral("Inline Table-valued"));
    case fkTable:
      return LocalizeText(QStringLiteral("langTableFunc"), QStringLiteral("Multi-statement Table-valued"));
    default:
      return LocalizeText(QStringLiteral("langScalarFunc"), QStringLiteral("Scalar"));
  }
}

QString TMsBaseFunction::GetKindText() {
  return KindText(FKind);
}

void TMsBaseFunction::FillKindChoices(QStringList& captions, QList<int>& values) {
  captions.clear();
  values.clear();
  for (int kind : {fkScalar, fkInline, fkTable}) {
    captions << KindText(kind);
    values << kind;
  }
}

// The return type follows the kind. Both table-valued kinds take "table"; going back to scalar
// replaces "table" by int but leaves any other type alone. CreateChildLists comes last because it
// reads the new kind to decide whether there is a column list.
void TMsBaseFunction::SetKind(int value) {
  if (value == FKind) return;
  Changed();
  FKind = value;
  if (FKind != fkScalar)
    SetReturnTypeName(QStringLiteral("table"));
  else if (GetReturnType()->IsNamed(QStringLiteral("table")))
    SetReturnTypeName(QStringLiteral("int"));
  CreateChildLists();
}

void TMsBaseFunction::SetReturnVariable(const QString& value) {
  if (value == FReturnVariable) return;
  Changed();
  FReturnVariable = value;
}

// Only the multi-statement kind declares its result columns, so the list exists for fkTable alone.
// Code that sets FKind has to call this afterwards, as the setter, the loader and Assign do.
void TMsBaseFunction::CreateChildLists() {
  TMetaFunction::CreateChildLists();
  SetupChildList(FKind == fkTable, FColumns, -1, false, TMsFunctionFields::ClassRef(),
                 TMsFunctionField::ClassRef());
}

QString TMsBaseFunction::GetWithOptions() {
  return ExecuteAsApplies() ? FExecuteAs->GetClause() : QString();
}

// The source differs by kind: for an inline function it is the query, and RETURN is written here;
// for the others it runs from BEGIN to END. The parentheses are written without parameters too,
// since T-SQL demands them for a function. As in the procedure's statement, one arg call fills all
// places, so a "%1" in the body stays as it is.
QString TMsBaseFunction::GetCreateStatement(bool create) {
  const QString keyword = create ? QStringLiteral("CREATE") : QStringLiteral("ALTER");
  QString parameters = GetMsParameters()->GetDefinitionText(true, true);
  if (!parameters.isEmpty()) parameters.prepend(QStringLiteral("\r\n"));
  const QString options = GetWithOptions();
  const QString with =
      options.isEmpty() ? QString() : QStringLiteral("WITH ") + options + QStringLiteral("\r\n");
  QString source;
  GetSource(source);
  QString statement;
  switch (FKind) {
    case fkInline:
      statement = QStringLiteral("%1 FUNCTION %2 (%3\r\n)\r\nRETURNS TABLE\r\n%4AS\r\n  RETURN %5")
                      .arg(keyword, GetDisplayName(1), parameters, with, source);
      break;
    case fkTable: {
      // A T-SQL function names its result variable, as in "@t TABLE (...)", while a CLR function
      // declares just "TABLE (...)".
      const QString variable = IsCLR() ? QString() : FReturnVariable + QLatin1Char(' ');
      QString columns = FColumns ? FColumns->GetTableDefinition() : QString();
      if (columns.isEmpty())
        columns = QStringLiteral("  field1 int ") +
                  LocalizeText(QStringLiteral("langChangeTableDef"),
                               QStringLiteral("/* Change to real table definition */"));
      statement = QStringLiteral("%1 FUNCTION %2 (%3\r\n)\r\nRETURNS %4%5\r\n%6AS\r\n%7")
                      .arg(keyword, GetDisplayName(1), parameters, variable + QStringLiteral("TABLE"),
                           QStringLiteral(" (\r\n") + columns + QStringLiteral("\r\n)"), with, source);
      break;
    }
    default: {
      QString returns;
      if (TMetaDataType* type = GetReturnType()) returns = DeclaredTypeText(type);
      statement = QStringLiteral("%1 FUNCTION %2 (%3\r\n)\r\nRETURNS %4%5\r\n%6AS\r\n%7")
                      .arg(keyword, GetDisplayName(1), parameters, returns, QString(), with, source);
      break;
    }
  }
  QString text;
  MsAppendStatement(text, statement);
  return text;
}

void TMsBaseFunction::LoadFromQuery(TEngQuery* query, int flags) {
  // The return type reads the function's own columns, not a column row's.
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  // FS and FT are the CLR counterparts of FN and TF. An unknown code throws before FKind is
  // touched, because a wrong kind would lead to a wrong statement later.
  const QString code = MsRowString(query, QStringLiteral("type")).trimmed().toUpper();
  int kind;
  if (code == QLatin1String("FN") || code == QLatin1String("FS"))
    kind = fkScalar;
  else if (code == QLatin1String("IF"))
    kind = fkInline;
  else if (code == QLatin1String("TF") || code == QLatin1String("FT"))
    kind = fkTable;
  else
    throw Exception(QStringLiteral("The function %1 has the type \"%2\", which is no function type")
                        .arg(GetName(), code));
  // Set directly and not through SetKind, which would report a change while the function is merely
  // being loaded.
  FKind = kind;
  if (FKind == fkScalar) {
    // The return value under "return_type" ..., or under the columns' aliases ("typename" ...).
    auto* type = dynamic_cast<TMsDataType*>(GetReturnType());
    if (type && query->FieldExists(QStringLiteral("return_type")))
      type->LoadFromReturnRow(query, flags);
    else if (type)
      type->LoadFromQuery(query, flags);
  } else {
    SetReturnTypeName(QStringLiteral("table"));
  }
  CreateChildLists();
  if (flags & rfRows) FExecuteAs->Load(query, flags);
}

void TMsBaseFunction::GetDefinition(QString& text) {
  text = GetCreateStatement(true);
  AppendParagraph(text, FExtendedProperties->GetDefinitionScript());
}

// One ALTER FUNCTION carries the parameters, the return value and the columns, so a change to any
// of them leads to the same full statement.
void TMsBaseFunction::GetAlterScript(QString& text) {
  if (GetParameterList()->IsModified() || HasChangeDetail(2) || (FColumns && FColumns->IsModified())) {
    text = GetCreateStatement(false);
    return;
  }
  TMetaFunction::GetAlterScript(text);
}

// The item does not matter: whatever its detail, the whole function is written, and the details
// that this covers are marked as applied so that a later item does not repeat it.
void TMsBaseFunction::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  (void)item;
  text = GetCreateStatement(false);
  MarkChangesApplied(1);
  MarkChangesApplied(2);
  MarkChangesApplied(cMsRoutineChangeDetail);
}

void TMsBaseFunction::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == 1)
    text.clear();
  else
    TMetaFunction::GetTypeKeyword(purpose, text);
}

void TMsBaseFunction::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // ALTER, VIEW DEFINITION, CONTROL and TAKE OWNERSHIP exist from 2005.
  if (MajorVersion(this) >= 9) {
    // A scalar function is called and a table-valued one is selected from, so the first offers
    // EXECUTE and the other SELECT.
    privileges =
        FKind == fkScalar
            ? Privileges({pkAlter, pkReferences, pkExecute, pkViewDefinition, pkControl, pkTakeOwnership})
            : Privileges({pkSelect, pkAlter, pkReferences, pkViewDefinition, pkControl, pkTakeOwnership});
    return;
  }
  switch (FKind) {
    case fkInline:
      // The rows of an inline function can be changed as through a view, hence INSERT, UPDATE and
      // DELETE; the result of a multi-statement function is a variable and can just be read.
      privileges = Privileges({pkSelect, pkInsert, pkUpdate, pkDelete, pkReferences});
      break;
    case fkTable:
      privileges = Privileges({pkSelect, pkReferences});
      break;
    default:
      privileges = Privileges({pkReferences, pkExecute});
      break;
  }
}

void TMsBaseFunction::GetInfoText(QString& text) {
  TMetaFunction::GetInfoText(text);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
}

// A function has no output parameters, so one SELECT is enough and no variables are needed. Values
// go by position and an unset one becomes NULL: a scalar function given 1 and nothing for its
// second parameter yields "SELECT [dbo].[f] (1, NULL)".
void TMsBaseFunction::GetExecuteStatement(QString& text) {
  TMetaParameters* parameters = GetParameterList();
  QStringList values;
  for (int i = 0; i < parameters->GetCount(); ++i) {
    auto* parameter = dynamic_cast<TMsParameter*>(parameters->GetItem(i));
    if (!parameter || parameter->IsDeleted()) continue;
    values << parameter->ValueLiteral();
  }
  text = (FKind == fkScalar ? QStringLiteral("SELECT %1 (%2)") : QStringLiteral("SELECT * FROM %1 (%2)"))
             .arg(GetDisplayName(1), values.join(QStringLiteral(", ")));
}

void TMsBaseFunction::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  if (auto* other = dynamic_cast<TMsBaseFunction*>(source); other && other != this) {
    FExecuteAs->Assign(other->FExecuteAs);
    FExtendedProperties->Assign(*other->FExtendedProperties);
    FReturnVariable = other->FReturnVariable;
    // The kind has to be taken over before the columns: CreateChildLists makes the column list for
    // a table-valued source, and without it there would be nothing to copy the columns into.
    if (FKind != other->FKind) {
      FKind = other->FKind;
      CreateChildLists();
    }
    if (FColumns && other->FColumns) FColumns->Assign(other->FColumns.get());
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsFunction

void TMsFunction::SetEncrypted(bool value) {
  if (value == FEncrypted) return;
  PropertyChanged(cMsRoutineChangeDetail);
  FEncrypted = value;
}

void TMsFunction::SetSchemaBinding(bool value) {
  if (value == FSchemaBinding) return;
  PropertyChanged(cMsRoutineChangeDetail);
  FSchemaBinding = value;
}

bool TMsFunction::SchemaBindingApplies() {
  return MajorVersion(this) >= 8;
}

// Kind and return variable are part of this fingerprint because both stand in the header. The
// variable is free text and is filled in last, so that a percent sign in it cannot be taken for a
// marker of a later arg call.
QString TMsFunction::OptionsText() {
  return QStringLiteral("%1 %2 %3 %4 %5")
      .arg(FEncrypted)
      .arg(FSchemaBinding)
      .arg(GetExecContext()->GetPrincipalId())
      .arg(GetKind())
      .arg(GetReturnVariable());
}

// Gives the options without the word WITH, which the base statement adds when the text is not
// empty. The lambda puts a comma before an option that follows another, including one after
// EXECUTE AS.
QString TMsFunction::GetWithOptions() {
  QString options = TMsBaseFunction::GetWithOptions();
  const auto add = [&options](const char* option) {
    if (!options.isEmpty()) options += QStringLiteral(", ");
    options += QLatin1String(option);
  };
  if (FSchemaBinding) add("SCHEMABINDING");
  if (FEncrypted) add("ENCRYPTION");
  return options;
}

// Decides in the same order as TMsProcedure::GetCreateStatement, with one more refusal: when the
// header was not read, changed result columns have no place to be written to, so they throw before
// the kept text is considered.
QString TMsFunction::GetCreateStatement(bool create) {
  if (FText.BodyHidden) {
    QString source;
    GetSource(source);
    if (create && source == EncryptedText()) {
      QString text;
      MsAppendStatement(text, source);
      return text;
    }
    if (!create) CheckBodyKnown(this, FText);
  }
  if (!FText.HeadRead) {
    if (GetColumns() && GetColumns()->IsModified())
      throw Exception(QStringLiteral("The header of %1 could not be read, so its result columns cannot be "
                                     "written into it; edit the full text of the function instead")
                          .arg(GetName()));
    return KeptTextStatement(this, FText, OptionsText(), create);
  }
  return FText.WithPreamble(TMsBaseFunction::GetCreateStatement(create));
}

void TMsFunction::LoadFromQuery(TEngQuery* query, int flags) {
  TMsBaseFunction::LoadFromQuery(query, flags);
  FStatus = MsRowInt(query, QStringLiteral("status"), 0);
  // Compared as text because the value may come as a number or as a word: "1" and "true" in any
  // letter case count as encrypted, anything else does not.
  const QString encrypted = MsRowString(query, QStringLiteral("encrypted")).trimmed();
  FEncrypted =
      encrypted == QLatin1String("1") || encrypted.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  const bool catalogViews = IsServerVersion(9, 0, 0, 0);
  if (catalogViews) {
    SetSystem(GetOID() < 0);
    FSchemaBinding = MsRowBool(query, QStringLiteral("is_schema_bound"));
  } else {
    SetSystem(FStatus < 0);
    // Before 2005 schema binding is read from bit 26 of the status, that is 67108864.
    FSchemaBinding = (FStatus & (1 << 26)) != 0;
  }
  if (!(flags & rfRows)) return;
  FText = TMsRoutineText();
  if (FEncrypted) {
    FText.BodyHidden = true;
    SetSource(EncryptedText());
    FText.LoadedOptions = OptionsText();
    return;
  }
  FText.Stored = StoredDefinition(this, query, 0);
  if (FText.Stored.isEmpty()) {
    FText.BodyHidden = true;
    SetSource(QString());
    FText.LoadedOptions = OptionsText();
    return;
  }
  const QString& stored = FText.Stored;
  const QString upper = stored.toUpper();
  const int as = FindRoutineBodyAs(stored);
  int bodyStart = 0;  // 0-based; 0 when the body was not found
  QString returnVariable = GetReturnVariable();
  if (as > 0) {
    // as is 1-based and afterAs is the index just behind the word: AS at 35 gives 36, the same sum
    // as in MsProcedureBodyAfterAs.
    const int afterAs = as - 1 + 2;
    if (GetKind() == fkInline) {
      // The body is what RETURN returns; only blanks may stand between AS and RETURN.
      const int returnAt = MsFindKeyword(upper, QStringLiteral("RETURN"), true, as + 2);
      // In "CREATE FUNCTION f() RETURNS TABLE AS RETURN SELECT 1" the AS stands at 35 and RETURN
      // at 38. The gap is the single blank at index 36; p starts at 43, behind the six letters of
      // RETURN, steps over one blank and stops at 44, the S of SELECT. A comment in the gap leaves
      // bodyStart at 0.
      if (returnAt > 0 && stored.mid(afterAs, returnAt - 1 - afterAs).trimmed().isEmpty()) {
        int p = returnAt - 1 + 6;
        while (p < stored.size() && stored[p].isSpace()) ++p;
        bodyStart = p;
      }
    } else {
      // The body begins with BEGIN; comments between AS and BEGIN stay with it.
      const int beginAt = MsFindKeyword(upper, QStringLiteral("BEGIN"), true, as + 2);
      if (beginAt > 0) {
        const QString gap = stored.mid(afterAs, beginAt - 1 - afterAs);
        // Blanks between AS and BEGIN are dropped, as the statement writes its own line break
        // there. With comments the body starts right behind AS, so that they are part of the
        // source and survive an ALTER. Anything else leaves bodyStart at 0, and the function is
        // kept as one full text.
        if (gap.trimmed().isEmpty())
          bodyStart = beginAt - 1;
        else if (IsOnlyCommentsAndBlanks(gap))
          bodyStart = SkipOneLineBreak(stored, afterAs);
      }
      if (bodyStart > 0 && GetKind() == fkTable) {
        const int returnsAt = MsFindKeyword(upper, QStringLiteral("RETURNS"));
        const int tableAt =
            returnsAt > 0 ? MsFindKeyword(upper, QStringLiteral("TABLE"), true, returnsAt + 7) : 0;
        static const QRegularExpression variable(QStringLiteral("^@[\\p{L}_@#][\\p{L}\\p{N}_@#$]*$"));
        // The text between the two words is the variable. With "RETURNS @t TABLE" at 21 and TABLE
        // at 32, mid(27, 4) takes "@t" with a blank on either side, and trimming leaves "@t".
        returnVariable =
            tableAt > 0 ? stored.mid(returnsAt - 1 + 7, tableAt - returnsAt - 7).trimmed() : QString();
        // Without a proper variable name the RETURNS clause could not be written again, so the
        // body start is given up and the full text is kept instead.
        if (!variable.match(returnVariable).hasMatch()) bodyStart = 0;
      }
    }
  }
  std::unique_ptr<TMetaReduction> root;
  // The header is worth parsing when the body was found: both are needed before the text can be
  // split and put together again.
  if (bodyStart > 0) {
    FText.Header = HeaderOf(stored, as);
    root = ReadHeader(kFuncGrammar, FText.Header);
  }
  FText.HeadRead = root != nullptr;
  if (root) {
    SetReturnVariable(returnVariable);
    SetSource(stored.mid(bodyStart));
    FText.Preamble = LeadingComments(stored);
  } else {
    SetSource(stored);
  }
  // Taken last, because the return variable set above is part of OptionsText; an earlier snapshot
  // would differ and make the function look changed.
  FText.LoadedOptions = OptionsText();
}

// Gives a new function a first body in the form GetCreateStatement expects: the query without
// RETURN for an inline function, BEGIN to END for the others. For an existing function it does
// nothing, so a loaded source is not overwritten.
void TMsFunction::InitNewBody() {
  if (!IsNew()) return;
  switch (GetKind()) {
    case fkInline:
      SetSource(QStringLiteral("SELECT |col = 1 ") +
                LocalizeText(QStringLiteral("langInsertQuery"),
                             QStringLiteral("/* Change to real SELECT statement */")));
      break;
    case fkTable:
      SetSource(QStringLiteral("BEGIN\r\n  |RETURN;\r\nEND"));
      break;
    default:
      SetSource(QStringLiteral("BEGIN\r\n  RETURN 1| ") +
                LocalizeText(QStringLiteral("langChangeArgument"),
                             QStringLiteral("/* Change to real argument */")) +
                QStringLiteral("\r\nEND"));
      break;
  }
}

// As for procedures, the text record and the options it describes are copied together, after the
// base class has taken over the kind, the return variable and the columns.
void TMsFunction::Assign(TObject* source) {
  TMsBaseFunction::Assign(source);
  if (auto* other = dynamic_cast<TMsFunction*>(source); other && other != this) {
    FText = other->FText;
    FEncrypted = other->FEncrypted;
    FSchemaBinding = other->FSchemaBinding;
    FStatus = other->FStatus;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsExtProcedure

QString TMsExtProcedure::QualifiedName() {
  return SchemaQualified(this);
}

// An extended procedure is an entry point in a library, so there is no text to split: the
// library's name, read with rfRows, takes its place. A negative status marks a system procedure.
void TMsExtProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  SetSystem(MsRowInt(query, QStringLiteral("status"), 0) < 0);
  if (flags & rfRows) SetLibName(MsRowString(query, QStringLiteral("dll_name")));
}

// The name is quoted twice: first as an identifier with its schema, then as a whole in a string
// literal, because the system procedure takes the name as a text argument.
void TMsExtProcedure::GetDefinition(QString& text) {
  QString library;
  GetLibName(library);
  text.clear();
  MsAppendStatement(text, QStringLiteral("EXEC sp_addextendedproc %1, %2")
                              .arg(MsQuoteString(QualifiedName()), MsQuoteString(library)));
}

void TMsExtProcedure::GetDropScript(QString& text, bool) {
  text.clear();
  MsAppendStatement(text, QStringLiteral("EXEC sp_dropextendedproc %1").arg(MsQuoteString(QualifiedName())));
}

void TMsExtProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = Privileges({pkExecute});
}

// ---------------------------------------------------------------------------------------------------

void MsRegisterRoutineClasses() {
  // A routine class added to this unit needs an entry in this list to be registered along with the
  // others.
  for (TVGObjectClass cls :
       {TMsProcedure::ClassRef(), TMsFunction::ClassRef(), TMsFunctions::ClassRef(),
        TMsExtProcedure::ClassRef(), TMsExtProcedures::ClassRef(), TMsParameter::ClassRef(),
        TMsParameters::ClassRef(), TMsFunctionField::ClassRef(), TMsFunctionFields::ClassRef()})
    MsRegisterObjectClass(cls);
}
