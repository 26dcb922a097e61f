/*
 * Turns DB2 catalog rows into routine objects and writes those objects back as SQL: create, drop
 * and run statements for procedures, functions and methods. A load passes the row to the framework
 * base, then to DB2LoadKeyName for the specific name and to TDB2RoutineOptions::Load for the
 * options; the SQL kinds last cut their body out of the loaded text. Definitions go the other way,
 * joining a header made from the parameter texts with option clauses, body and terminator. Options
 * are held as small codes, 1-based positions in the keyword and text tables, so tables, catalog
 * letters and the numbers tested in the clauses must change together.
 */
#include "DB2Routines.h"

#include "DB2Common.h"
#include "DB2Types.h"
#include "DBACoreClassManager.h"
#include "MetaDataType.h"
#include "MetaDatabase.h"
#include "MetaEnum.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

const QString kBreak2 = QStringLiteral("\r\n  ");
const QString kBreak4 = QStringLiteral("\r\n    ");

QString RowText(TEngQuery* query, const char* column) {
  const QString name = QString::fromLatin1(column);
  // A column the query does not return reads as empty text, so the same load code serves queries
  // with different columns. Callers then see false or an empty name instead of a failure.
  return query->FieldExists(name) ? query->GetString(name).trimmed() : QString();
}

bool RowY(TEngQuery* query, const char* column) {
  // Anything other than exactly Y after trimming is false, a missing column included.
  return RowText(query, column) == u"Y";
}

int Code(TEngQuery* query, const char* column, const char* letters) {
  // The letters stand in the order of the matching text table, so the position of the catalog's
  // letter is the code. With CMNR, R is the fourth letter, and entry 4 of the data access keywords
  // is READS SQL DATA.
  return CodeIndex(RowText(query, column), QString::fromLatin1(letters));
}

QString Entry(const QStringList& table, int code) {
  // Codes are 1-based: code 1 reads index 0. Code 0, or one past the end, gives empty text, which
  // AddLine then leaves out of a statement.
  return code >= 1 && code <= table.size() ? table.at(code - 1) : QString();
}

QList<TDB2CodeChoice> Choices(const QStringList& texts, std::initializer_list<int> codes) {
  QList<TDB2CodeChoice> list;
  // The order of the codes is the order of the choices, so {1, 4, 2} over the data access texts
  // lists Contains SQL, Reads SQL data, Modifies SQL data.
  for (int code : codes) list.append({Entry(texts, code), code});
  return list;
}

// The name, or "name (key)" when the key name is another.
QString NameWithKey(const QString& name, const QString& key) {
  // The comparison ignores case: ADD with the key add stays ADD, while ADD with the key ADD_INT
  // becomes ADD (ADD_INT).
  if (name.compare(key, Qt::CaseInsensitive) == 0 || key.isEmpty()) return name;
  return QStringLiteral("%1 (%2)").arg(name, key);
}

// The name a caller writes: schema and routine name, as opposed to the specific name from
// DB2KeyedSQLName. Overloads share it, so it suits CREATE and a call but cannot single out one
// routine for a drop.
QString CallName(TMetaObject* routine) {
  TMetaDatabase* database = routine->GetDatabase();
  const QString name = database ? database->QuoteIdentifier(routine->GetName()) : routine->GetName();
  TMetaObject* schema = routine->GetNameSpace();
  return schema ? schema->GetDisplayName(0) + u'.' + name : name;
}

// The specific name: the key name, else (a new routine) the routine's name.
QString EffectiveKey(TMetaObject* routine, const QString& key) {
  return key.isEmpty() ? routine->GetName() : key;
}

// The quoted key name, qualified by the schema's SQL name when asked.
QString KeyDisplayName(TMetaObject* routine, IDB2KeynameInterface* keyed, int mode) {
  return DB2KeyedSQLName(routine, keyed, mode != 0, false);
}

// Loaded or saved: the key name the routine has now is the one the server has.
void KeepServerKey(TMetaObject* routine, IDB2KeynameInterface* keyed, bool keep) {
  // With keep set the server key is left alone, so a later drop still names the routine as the
  // server knows it. Otherwise a routine without a key name takes its own name as the server key.
  if (!keep) keyed->SetServerKeyName(EffectiveKey(routine, keyed->GetKeyName()));
}

// The parameter list of a DB2 routine holds the class manager's parameters of the kind.
void AdoptParameterClass(TMetaCustomProcedure* routine, TVGObjectClass routineClass) {
  TDBACoreClassManager* manager = GetClassManager();
  // Without a class manager, or when it has no class for this kind, the list keeps the item class
  // it already has.
  if (TVGObjectClass cls =
          manager ? manager->ClassMethods()->GetParameterClass(routineClass) : TVGObjectClass())
    routine->GetParameterList()->SetItemClass(cls);
}

// "SPECIFIC name" on a new indented line when the key name is the routine's own, or the routine is
// re-created.
QString SpecificClause(TMetaObject* routine, const QString& key, const QString& displayName,
                       const QString& lineBreak = kBreak2) {
  if (key.isEmpty()) return QString();
  // Writing a generated name into the DDL would turn it into a chosen one, so it is normally left
  // out. A routine that is being re-created writes it, so that it comes back under the same
  // specific name.
  if (IsGeneratedSpecificName(key) && !routine->IsRecreatePending()) return QString();
  return lineBreak + QStringLiteral("SPECIFIC ") + displayName;
}

QString ParameterDefinition(TMetaParameter* parameter) {
  // DB2 parameters write their own header text, with locator and default; others fall back to the
  // framework's definition.
  if (auto* db2 = dynamic_cast<TDB2CustomParameter*>(parameter)) return db2->GetHeaderDefinition();
  QString text;
  parameter->GetDefinition(text);
  return text;
}

// The texts of the routine's parameters that pass the test and are not deleted, in order.
QStringList ParameterTexts(TMetaCustomProcedure* routine, const std::function<bool(TMetaParameter*)>& take,
                           const std::function<QString(TMetaParameter*)>& text) {
  QStringList texts;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    TMetaParameter* parameter = routine->GetParameter(i);
    // Null and deleted parameters drop out here, so definitions and argument lists built with the
    // same test agree in number and order.
    if (parameter && !parameter->IsDeleted() && take(parameter)) texts.append(text(parameter));
  }
  return texts;
}

// The definitions of the routine's parameters that pass the test, not deleted.
QStringList ParameterDefinitions(TMetaCustomProcedure* routine,
                                 const std::function<bool(TMetaParameter*)>& take) {
  return ParameterTexts(routine, take, ParameterDefinition);
}

// Each definition on its own line behind the line break (four blanks of indent by default).
QString DefinitionLines(const QStringList& definitions, const QString& lineBreak = kBreak4) {
  if (definitions.isEmpty()) return QString();
  // The break goes before the first definition and after each comma: A INT and B INT become a
  // break, "A INT,", a break, "B INT". An empty list returned above gives no break at all, so a
  // function without inputs reads NAME().
  return lineBreak + definitions.join(u',' + lineBreak);
}

bool IsInOrInOut(TMetaParameter* parameter) {
  // An in-out parameter passes both this test and IsOutOrInOut, so it can stand among the inputs
  // and among the outputs of the same routine.
  return parameter->IsInput() || parameter->IsInputOutput();
}

bool IsOutOrInOut(TMetaParameter* parameter) {
  return parameter->IsOutput() || parameter->IsInputOutput();
}

bool AnyParameter(TMetaParameter*) {
  return true;
}

// A parameter's value for a run: the text as typed in a string literal cast to the parameter's
// type, so that it is data whatever it holds; CAST(NULL AS type) for none.
QString ArgumentValue(TMetaParameter* parameter) {
  QString type;
  parameter->GetDataType()->GetSQLClause(type);
  const QVariant& value = parameter->Value;
  const QString literal =
      value.isNull() || !value.isValid() ? QStringLiteral("NULL") : QuoteSQLString(value.toString());
  // Both places are filled by one arg call, which does not scan inserted text again. A typed value
  // such as 50%2 therefore stays as it is, where two chained arg calls would take its %2 for the
  // type's placeholder.
  return QStringLiteral("CAST(%1 AS %2)").arg(literal, type);
}

// The values of the parameters that pass the test, not deleted, joined by ", ".
QString ArgumentValues(TMetaCustomProcedure* routine, const std::function<bool(TMetaParameter*)>& take) {
  return ParameterTexts(routine, take, ArgumentValue).join(QStringLiteral(", "));
}

void AddLine(QString& text, bool condition, const QString& line) {
  // The caller builds the line before the condition is looked at, so clause functions must accept
  // codes that do not apply. Dropping an empty line keeps a code without a keyword from leaving a
  // blank line in the statement.
  if (condition && !line.isEmpty()) text += kBreak2 + line;
}

}  // namespace

IDB2KeynameInterface* DB2Keyname(TMetaObject* object) {
  return dynamic_cast<IDB2KeynameInterface*>(object);
}

void DB2LoadKeyName(IDB2KeynameInterface* object, TEngQuery* query) {
  // A query without the column leaves both names alone instead of clearing them.
  if (!query->FieldExists(QStringLiteral("keyname"))) return;
  object->SetKeyName(query->GetString(QStringLiteral("keyname")).trimmed());
  // After a load the current and the server name are equal. They part when the key name is edited,
  // and ClearModifications without keep brings them together again.
  object->SetServerKeyName(object->GetKeyName());
}

QString DB2KeyedSQLName(TMetaObject* object, IDB2KeynameInterface* keyed, bool qualified, bool serverKey) {
  // A new object has no name on the server yet.
  QString key = serverKey && !object->IsNew() ? keyed->GetServerKeyName() : QString();
  // Also the way out when the server key is empty: first the current key name, then the routine's
  // own name. The identifier is thus empty only if the routine has no name at all.
  if (key.isEmpty()) key = EffectiveKey(object, keyed->GetKeyName());
  TMetaDatabase* database = object->GetDatabase();
  const QString name = database ? database->QuoteIdentifier(key) : key;
  // Without a namespace the name stays unqualified even when qualification was asked for.
  TMetaObject* schema = qualified ? object->GetNameSpace() : nullptr;
  return schema ? schema->GetDisplayName(0) + u'.' + name : name;
}

// ---------------------------------------------------------------------------------------------------
// TDB2RoutineOptions

const QStringList& TDB2RoutineOptions::LanguageKeywords() {
  // The position in this list plus one is the stored Language code, and the capability lists below
  // use it as a bare number ({6} is SQL). Append new entries at the end so that those numbers keep
  // their meaning.
  static const QStringList list = {"C", "COBOL", "JAVA", "OLE", "OLEDB", "SQL", "CLR"};
  return list;
}
const QStringList& TDB2RoutineOptions::LanguageTexts() {
  // Runs parallel to the keywords: the same code picks the SQL word there and the text to show
  // here.
  static const QStringList list = {"C", "Cobol", "Java", "OLE", "OLEDB", "SQL", "CLR"};
  return list;
}
const QStringList& TDB2RoutineOptions::ParameterStyleKeywords() {
  static const QStringList list = {"DB2SQL", "SQL", "DB2GENRL", "GENERAL", "JAVA", "DB2DARI", "GNRLNULL"};
  return list;
}
const QStringList& TDB2RoutineOptions::ParameterStyleTexts() {
  // Must match ParameterStyleKeywords entry by entry; for example, code 7 is GNRLNULL there and
  // General with nulls here.
  static const QStringList list = {"DB2SQL", "SQL",     "DB2General",        "General",
                                   "Java",   "DB2DARI", "General with nulls"};
  return list;
}
const QStringList& TDB2RoutineOptions::SQLDataAccessKeywords() {
  // The order follows the catalog letters CMNR that Load decodes. The clause writers test these
  // codes as numbers, 2 for MODIFIES SQL DATA and 4 for READS SQL DATA.
  static const QStringList list = {"CONTAINS SQL", "MODIFIES SQL DATA", "NO SQL", "READS SQL DATA"};
  return list;
}
const QStringList& TDB2RoutineOptions::SQLDataAccessTexts() {
  static const QStringList list = {"Contains SQL", "Modifies SQL data", "No SQL", "Reads SQL data"};
  return list;
}
const QStringList& TDB2RoutineOptions::FunctionTypeTexts() {
  // In the order of the catalog letters CRST. Codes 2 (row) and 4 (table) steer the RETURNS
  // clause, the body template and the run statement of functions.
  static const QStringList list = {"Column", "Row", "Scalar", "Table"};
  return list;
}
const QStringList& TDB2RoutineOptions::OriginTexts() {
  // Seven entries for the seven letters BEMQUST that Load decodes, in the same order: U is the
  // fifth letter and gives the routine based on a source.
  static const QStringList list = {"Built-in",
                                   "User-defined, external",
                                   "Template",
                                   "SQL-bodied",
                                   "User-defined, based on a source",
                                   "System-generated",
                                   "System-generated transform"};
  return list;
}
const QStringList& TDB2RoutineOptions::MethodEffectTexts() {
  static const QStringList list = {"Mutator method", "Observer method", "Constructor method"};
  return list;
}

int TDB2RoutineOptions::KeywordCode(const QString& value, const QStringList& keywords) {
  const QString trimmed = value.trimmed();
  // The exact keyword first: DB2SQL contains SQL, which a substring search would take.
  if (const qsizetype exact = keywords.indexOf(trimmed); exact >= 0) return int(exact) + 1;
  // For text that holds a keyword among other words, the last match in the list wins, since the
  // loop does not stop. A longer keyword listed after a shorter one it contains is therefore
  // preferred: text holding OLEDB first matches OLE as 4, then OLEDB as 5. No match gives 0, and
  // the search is case-sensitive.
  int code = 0;
  for (int i = 0; i < keywords.size(); ++i)
    if (trimmed.contains(keywords.at(i))) code = i + 1;
  return code;
}

void TDB2RoutineOptions::Load(TEngQuery* query, int flags) {
  CallName = RowText(query, "CALLNAME");
  Language = quint8(KeywordCode(RowText(query, "LANGUAGE"), LanguageKeywords()));
  SpecificName = RowText(query, "SPECIFICNAME");
  // Bit 1 of flags asks for details. Without it the fields below keep their earlier values, so
  // refreshing a list does not wipe details that were loaded before.
  if (!(flags & 1)) return;
  Origin = quint8(Code(query, "ORIGIN", "BEMQUST"));
  Deterministic = RowY(query, "DETERMINISTIC");
  AssignFunction = RowY(query, "ASSIGN_FUNCTION");
  ScratchpadLength = DB2RowInteger(query, QStringLiteral("SCRATCHPAD_LENGTH"));
  // E marks a routine with an external action; any other value, or a missing column, reads as
  // none.
  ExternalAction = RowText(query, "EXTERNAL_ACTION") == u"E";
  NullCall = RowY(query, "NULLCALL");
  Scratchpad = RowY(query, "SCRATCHPAD");
  Parallel = RowY(query, "PARALLEL");
  ParameterStyle = quint8(KeywordCode(RowText(query, "PARAMETER_STYLE"), ParameterStyleKeywords()));
  Fenced = RowY(query, "FENCED");
  SQLDataAccess = quint8(Code(query, "SQL_DATA_ACCESS", "CMNR"));
  DBInfo = RowY(query, "DBINFO");
  ProgramType = quint8(Code(query, "PROGRAMTYPE", "MS"));
  Federated = RowY(query, "FEDERATED");
  ThreadSafe = RowY(query, "THREADSAFE");
  Validity = quint8(Code(query, "VALID", "YNX"));
  const QString effect = RowText(query, "METHODEFFECT");
  // The two-letter codes stand in pairs behind a leading blank: MU is found at 1, OB at 3 and CN
  // at 5, and (position + 1) / 2 turns these into 1, 2 and 3. The size test keeps a single letter
  // from matching inside a pair.
  const qsizetype position = effect.size() == 2 ? QStringLiteral(" MUOBCN").indexOf(effect) : -1;
  MethodEffect = quint8(position > 0 ? (position + 1) / 2 : 0);
  // Held in the negative: set when the catalog says N, so a missing column leaves it false.
  CommitOnReturnOff = RowText(query, "COMMIT_ON_RETURN") == u"N";
  ResultSets = DB2RowInteger(query, QStringLiteral("RESULT_SETS"));
  InheritSpecialRegisters = RowText(query, "SPEC_REG") == u"I";
  FunctionPath = RowText(query, "FUNC_PATH");
  Cardinality = DB2RowInteger(query, QStringLiteral("CARDINALITY"));
  Selectivity = DB2RowInteger(query, QStringLiteral("SELECTIVITY"));
  DebugMode = RowText(query, "DEBUG_MODE") == u"1";
  Implementation = RowText(query, "IMPLEMENTATION");
  CheckoutUser = RowText(query, "CHECKOUT_USERID");
  PrecompileOptions = RowText(query, "PRECOMPILE_OPTIONS");
  FinalCall = RowY(query, "FINALCALL");
  FunctionType = quint8(Code(query, "FUNCTIONTYPE", "CRST"));
  BodyOffset = DB2RowInteger(query, QStringLiteral("TEXT_BODY_OFFSET"));
  // Not trimmed, unlike the texts read through RowText: BodyOffset counts from the start of this
  // text, and removing leading blanks would shift the place where the body is cut.
  Text = query->FieldExists(QStringLiteral("TEXT")) ? query->GetString(QStringLiteral("TEXT")) : QString();
  const QString overridden = RowText(query, "OVERRIDDEN_METHODID");
  // The column holds the id of the overridden method; empty and 0 both mean that nothing is
  // overridden.
  Overriding = !overridden.isEmpty() && overridden != u"0";
  TypePreserving = RowY(query, "TYPE_PRESERVING");
  NewSavepointLevel = RowY(query, "NEWSAVEPOINTLEVEL");
  MethodImplemented = RowY(query, "METHODIMPLEMENTED");
}

void TDB2RoutineOptions::AssignFrom(const TDB2RoutineOptions& source) {
  // Copies what describes the routine, not what ties the source to its own catalog row:
  // SpecificName, Validity, BodyOffset and MethodImplemented stay as they are in the target. An
  // option that a definition writes has to be added here too, or a copy would be created without
  // it.
  CallName = source.CallName;
  Language = source.Language;
  Origin = source.Origin;
  Deterministic = source.Deterministic;
  ScratchpadLength = source.ScratchpadLength;
  ExternalAction = source.ExternalAction;
  NullCall = source.NullCall;
  Scratchpad = source.Scratchpad;
  Parallel = source.Parallel;
  ParameterStyle = source.ParameterStyle;
  Fenced = source.Fenced;
  SQLDataAccess = source.SQLDataAccess;
  DBInfo = source.DBInfo;
  ProgramType = source.ProgramType;
  Federated = source.Federated;
  ThreadSafe = source.ThreadSafe;
  Implementation = source.Implementation;
  FinalCall = source.FinalCall;
  FunctionType = source.FunctionType;
  Text = source.Text;
  // What the definitions write besides: a copy is created as its source is.
  ResultSets = source.ResultSets;
  NewSavepointLevel = source.NewSavepointLevel;
  Overriding = source.Overriding;
  TypePreserving = source.TypePreserving;
}

QString TDB2RoutineOptions::LanguageKeyword() const {
  // An unset language writes C, so an external routine that nobody has configured still gets a
  // complete LANGUAGE clause. ParameterStyleKeyword does the same with SQL.
  return Language == 0 ? QStringLiteral("C") : Entry(LanguageKeywords(), Language);
}

QString TDB2RoutineOptions::ParameterStyleKeyword() const {
  return ParameterStyle == 0 ? QStringLiteral("SQL") : Entry(ParameterStyleKeywords(), ParameterStyle);
}

QString TDB2RoutineOptions::SQLDataAccessKeyword() const {
  return Entry(SQLDataAccessKeywords(), SQLDataAccess);
}

QString TDB2RoutineOptions::ProgramTypeKeyword() const {
  // The catalog letters M and S are codes 1 and 2. Code 0 gives empty text, and the external
  // procedure's definition writes no PROGRAM TYPE line for it.
  return Entry({QStringLiteral("MAIN"), QStringLiteral("SUB")}, ProgramType);
}

QString TDB2RoutineOptions::FencedClause() const {
  if (!Fenced) return QStringLiteral("NOT FENCED");
  // Thread safety is spelled out either way, but only behind FENCED; the NOT FENCED form carries
  // no such word.
  return QStringLiteral("FENCED ") +
         (ThreadSafe ? QStringLiteral("THREADSAFE") : QStringLiteral("NOT THREADSAFE"));
}

QString TDB2RoutineOptions::ScratchpadClause() const {
  if (!Scratchpad) return QStringLiteral("NO SCRATCHPAD");
  // A length of 0 or -1 counts as no stated length and gives empty text, which callers leave out.
  // A length of 100 gives SCRATCHPAD 100.
  if (ScratchpadLength == 0 || ScratchpadLength == -1) return QString();
  return QStringLiteral("SCRATCHPAD %1").arg(ScratchpadLength);
}

// ---------------------------------------------------------------------------------------------------
// Capabilities

const TDB2ConcreteRoutineOptions& TDB2ConcreteRoutineOptions::SqlProcedure() {
  // Built once, on the first call, and then shared by reference; the other capability sets work
  // the same way.
  static const TDB2ConcreteRoutineOptions options = [] {
    TDB2ConcreteRoutineOptions o;
    // Contains, Reads and Modifies are offered in that order. No SQL, code 3, is left out, as the
    // body itself is SQL.
    o.SQLDataAccess = Choices(TDB2RoutineOptions::SQLDataAccessTexts(), {1, 4, 2});
    o.ResultOptionsApply = false;
    o.DynamicResultSetsApply = true;
    return o;
  }();
  return options;
}

const TDB2ConcreteRoutineOptions& TDB2ConcreteRoutineOptions::ExternalProcedure() {
  static const TDB2ConcreteRoutineOptions options = [] {
    TDB2ConcreteRoutineOptions o;
    // C, Java, Cobol and OLE, in this order of display. SQL, code 6, is not among them because the
    // body is an external one.
    o.Languages = Choices(TDB2RoutineOptions::LanguageTexts(), {1, 3, 2, 4});
    o.SQLDataAccess = Choices(TDB2RoutineOptions::SQLDataAccessTexts(), {1, 4, 2, 3});
    // Code 6, DB2DARI, is not offered as a choice. It keeps its entry in the keyword table, so a
    // loaded procedure that has this style can still be written out with it.
    o.ParameterStyles = Choices(TDB2RoutineOptions::ParameterStyleTexts(), {1, 2, 3, 4, 5, 7});
    o.LanguageApplies = o.ParameterStyleApplies = o.DBInfoApplies = o.FencedApplies = true;
    o.ImplementationApplies = o.DynamicResultSetsApply = true;
    o.ResultOptionsApply = false;
    return o;
  }();
  return options;
}

const TDB2ConcreteRoutineOptions& TDB2ConcreteRoutineOptions::SqlFunction() {
  static const TDB2ConcreteRoutineOptions options = [] {
    TDB2ConcreteRoutineOptions o;
    // Scalar, Row and Table; code 1, Column, is not offered. GetCreateHeader and InitNewBody test
    // the same numbers to choose the form they write.
    o.FunctionTypes = Choices(TDB2RoutineOptions::FunctionTypeTexts(), {3, 2, 4});
    o.Languages = Choices(TDB2RoutineOptions::LanguageTexts(), {6});
    o.SQLDataAccess = Choices(TDB2RoutineOptions::SQLDataAccessTexts(), {1, 4, 2});
    o.FunctionTypeApplies = o.ExternalActionApplies = true;
    return o;
  }();
  return options;
}

const TDB2ConcreteRoutineOptions& TDB2ConcreteRoutineOptions::ExternalFunction() {
  static const TDB2ConcreteRoutineOptions options = [] {
    TDB2ConcreteRoutineOptions o;
    o.FunctionTypes = Choices(TDB2RoutineOptions::FunctionTypeTexts(), {3, 4});
    o.Languages = Choices(TDB2RoutineOptions::LanguageTexts(), {1, 3, 7, 4});
    // Modifies SQL data, code 2, is missing here, while external procedures do offer it.
    o.SQLDataAccess = Choices(TDB2RoutineOptions::SQLDataAccessTexts(), {1, 4, 3});
    o.ParameterStyles = Choices(TDB2RoutineOptions::ParameterStyleTexts(), {2, 3, 5});
    o.FunctionTypeApplies = o.LanguageApplies = o.ParameterStyleApplies = o.ScratchpadApplies = true;
    o.DBInfoApplies = o.ExternalActionApplies = o.NullCallApplies = o.FencedApplies = true;
    o.ParallelApplies = o.FinalCallApplies = o.ImplementationApplies = true;
    return o;
  }();
  return options;
}

const TDB2ConcreteRoutineOptions& TDB2ConcreteRoutineOptions::SqlMethod() {
  static const TDB2ConcreteRoutineOptions options = [] {
    // Starts as a copy of the SQL function's set, so a change made there reaches methods too. Only
    // the function type is taken out.
    TDB2ConcreteRoutineOptions o = SqlFunction();
    o.FunctionTypes.clear();
    o.FunctionTypeApplies = false;
    return o;
  }();
  return options;
}

const TDB2ConcreteRoutineOptions& TDB2ConcreteRoutineOptions::ExternalMethod() {
  static const TDB2ConcreteRoutineOptions options = [] {
    // The call builds the function's set first if it does not exist yet, so the order of first use
    // does not matter. Working on a copy leaves the function's own set untouched.
    TDB2ConcreteRoutineOptions o = ExternalFunction();
    o.FunctionTypes.clear();
    o.FunctionTypeApplies = false;
    return o;
  }();
  return options;
}

// ---------------------------------------------------------------------------------------------------
// Procedures

TDB2Procedure::TDB2Procedure(TVGObject* parent) : TMetaProcedure(parent) {
  // AdoptParameterClass sets the item class on the list the routine holds at that moment, so it
  // has to come after the re-creation. It is given TDB2Procedure and not the class under
  // construction, so SQL and external procedures built through here start with the same parameter
  // class.
  RecreateParameterList();
  AdoptParameterClass(this, TDB2Procedure::ClassRef());
}

QString TDB2Procedure::GetFullName() {
  return NameWithKey(GetName(), FKeyName);
}

QString TDB2Procedure::GetDisplayName(int mode) {
  // This is the specific name, not the name used in CALL; a mode other than 0 adds the schema.
  return KeyDisplayName(this, this, mode);
}

QString TDB2Procedure::GetCallName() {
  return CallName(this);
}

QString TDB2Procedure::GetCreateHeader() {
  QString text = QStringLiteral("CREATE PROCEDURE ") + GetCallName();
  const QStringList parameters = ParameterDefinitions(this, AnyParameter);
  // A procedure without parameters gets no parentheses at all, while a function header keeps them
  // even when empty.
  if (!parameters.isEmpty()) text += u'(' + DefinitionLines(parameters) + kBreak4 + u')';
  // A procedure without a key name offers its own name as the specific name, through EffectiveKey.
  return text + SpecificClause(this, EffectiveKey(this, FKeyName), GetDisplayName(0));
}

void TDB2Procedure::Assign(TObject* source) {
  TMetaProcedure::Assign(source);
  auto* other = dynamic_cast<TDB2Procedure*>(source);
  // Past this point the source has to be another TDB2Procedure. The server key is not copied, so
  // the copy does not claim the name under which the server knows the source.
  if (!other || other == this) return;
  FKeyName = other->FKeyName;
  FOptions.AssignFrom(other->FOptions);
}

void TDB2Procedure::ClearModifications(bool keep) {
  TMetaProcedure::ClearModifications(keep);
  KeepServerKey(this, this, keep);
}

void TDB2Procedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  // The key name is read on list loads as well, because overloaded routines have the same name and
  // can only be told apart by it.
  DB2LoadKeyName(this, query);
  FOptions.Load(query, flags);
}

void TDB2Procedure::GetExecuteStatement(QString& text) {
  text = QStringLiteral("CALL %1(%2)").arg(GetCallName(), ArgumentValues(this, AnyParameter));
}

void TDB2Procedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2Privileges({db2pkExecute});
}

// The clauses SQL and external procedures share.
static QString ProcedureOptions(const TDB2RoutineOptions& o) {
  QString text;
  AddLine(text, o.ResultSets != 0, QStringLiteral("DYNAMIC RESULT SETS %1").arg(o.ResultSets));
  // MODIFIES SQL DATA, code 2, is left out because DB2 assumes it for a procedure without this
  // clause. Functions leave out code 4, READS SQL DATA, for the same reason.
  AddLine(text, o.SQLDataAccess != 0 && o.SQLDataAccess != 2, o.SQLDataAccessKeyword());
  AddLine(text, o.Deterministic, QStringLiteral("DETERMINISTIC"));
  AddLine(text, o.NewSavepointLevel, QStringLiteral("NEW SAVEPOINT LEVEL"));
  return text;
}

void TDB2SqlProcedure::GetDefinition(QString& text) {
  QString body;
  GetSource(body);
  body = body.trimmed();
  // An empty body becomes BEGIN and END, so that a procedure without source still gives a complete
  // statement.
  text = GetCreateHeader() + ProcedureOptions(FOptions) + QStringLiteral("\r\n") +
         (body.isEmpty() ? QStringLiteral("BEGIN\r\nEND") : body) + StatementTerminatorOf(this);
}

void TDB2SqlProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TDB2Procedure::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  // The offset counts from 1: an offset of 25 skips 24 characters, and 0 or 1 takes the text from
  // its start.
  const int start = FOptions.BodyOffset > 1 ? FOptions.BodyOffset - 1 : 0;
  SetSource(NormalizeLineBreaks(FOptions.Text.mid(start).trimmed()));
}

void TDB2ExternalProcedure::GetDefinition(QString& text) {
  const TDB2RoutineOptions& o = FOptions;
  text = GetCreateHeader() + ProcedureOptions(o) + kBreak2 + QStringLiteral("LANGUAGE ") +
         o.LanguageKeyword() + QStringLiteral(" EXTERNAL");
  // Without an implementation the word EXTERNAL stands alone, with no NAME behind it.
  if (!o.Implementation.isEmpty()) text += QStringLiteral(" NAME ") + QuoteSQLString(o.Implementation);
  text += kBreak2 + o.FencedClause();
  text += kBreak2 + QStringLiteral("PARAMETER STYLE ") + o.ParameterStyleKeyword();
  AddLine(text, o.ProgramType != 0, QStringLiteral("PROGRAM TYPE ") + o.ProgramTypeKeyword());
  AddLine(text, o.DBInfo, QStringLiteral("DBINFO"));
  text += StatementTerminatorOf(this);
}

// ---------------------------------------------------------------------------------------------------
// Functions

TDB2Function::TDB2Function(TVGObject* parent) : TMetaFunction(parent) {
  RecreateParameterList();
  AdoptParameterClass(this, TDB2Function::ClassRef());
}

QString TDB2Function::GetFullName() {
  // The names come from the loaded options and not from FKeyName, so a function with neither
  // option filled in shows under its own name alone.
  const QString call = FOptions.CallName.isEmpty() ? GetName() : FOptions.CallName;
  if (FOptions.SpecificName.isEmpty() || call.compare(FOptions.SpecificName, Qt::CaseInsensitive) == 0)
    return call;
  return QStringLiteral("%1 (%2)").arg(call, FOptions.SpecificName);
}

QString TDB2Function::GetDisplayName(int mode) {
  return KeyDisplayName(this, this, mode);
}

QString TDB2Function::GetCallName() {
  return CallName(this);
}

bool TDB2Function::IsDefinitionComplete() {
  // Only row and table functions (codes 2 and 4) have a condition to meet: their output parameters
  // become the columns of the RETURNS clause, which would otherwise have nothing between its
  // parentheses.
  if (FOptions.FunctionType != 2 && FOptions.FunctionType != 4) return true;
  return ForEachParameter([](TMetaParameter* p) { return IsOutOrInOut(p); });
}

QString TDB2Function::GetCreateHeader() {
  // Plain outputs are kept out of the argument list; for row and table functions they come back
  // below as the columns of RETURNS.
  const QStringList inputs = ParameterDefinitions(this, IsInOrInOut);
  QString text = QStringLiteral("CREATE FUNCTION %1(%2)").arg(GetCallName(), DefinitionLines(inputs));
  QString returns;
  if (FOptions.FunctionType == 2 || FOptions.FunctionType == 4) {
    const QStringList outputs = ParameterDefinitions(this, IsOutOrInOut);
    returns = (FOptions.FunctionType == 2 ? QStringLiteral("ROW(") : QStringLiteral("TABLE(")) +
              DefinitionLines(outputs) + u')';
  } else if (TMetaDataType* type = GetReturnType()) {
    type->GetSQLClause(returns);
  }
  text += kBreak2 + QStringLiteral("RETURNS ") + returns;
  return text + SpecificClause(this, EffectiveKey(this, FKeyName), GetDisplayName(0));
}

void TDB2Function::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  auto* other = dynamic_cast<TDB2Function*>(source);
  // The same rule as for procedures: the DB2 part is taken from another TDB2Function only, and the
  // server key stays behind.
  if (!other || other == this) return;
  FKeyName = other->FKeyName;
  FOptions.AssignFrom(other->FOptions);
}

void TDB2Function::ClearModifications(bool keep) {
  TMetaFunction::ClearModifications(keep);
  KeepServerKey(this, this, keep);
}

void TDB2Function::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFunction::LoadFromQuery(query, flags);
  DB2LoadKeyName(this, query);
  FOptions.Load(query, flags);
}

void TDB2Function::GetExecuteStatement(QString& text) {
  // Only inputs are passed, matching the argument list in GetCreateHeader; outputs are what the
  // query returns.
  const QString values = ArgumentValues(this, IsInOrInOut);
  // A table function is read in FROM, as TABLE(...) with a correlation name, here T. Other
  // functions are called as an expression over SYSIBM.SYSDUMMY1, which has one row, so the
  // function yields one result.
  text = (FOptions.FunctionType == 4 ? QStringLiteral("SELECT * FROM TABLE(%1(%2)) T FOR FETCH ONLY")
                                     : QStringLiteral("SELECT %1(%2) AS Result FROM SYSIBM.SYSDUMMY1"))
             .arg(GetCallName(), values);
}

void TDB2Function::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2Privileges({db2pkExecute});
}

void TDB2SqlFunction::GetDefinition(QString& text) {
  const TDB2RoutineOptions& o = FOptions;
  QString body;
  GetSource(body);
  text = GetCreateHeader();
  // The option lines come between RETURNS and the body, where DB2 expects them; the body has to be
  // the last part before the terminator.
  AddLine(text, o.Deterministic, QStringLiteral("DETERMINISTIC"));
  AddLine(text, o.SQLDataAccess != 4, o.SQLDataAccessKeyword());
  AddLine(text, !o.ExternalAction, QStringLiteral("NO EXTERNAL ACTION"));
  text += QStringLiteral("\r\n") + body + StatementTerminatorOf(this);
}

// The body of an SQL function or method: the catalog text from its first BEGIN, else its first
// RETURN; empty when it has neither.
static QString SqlBodyOf(const QString& text) {
  // BEGIN is tried first because a compound body has RETURN statements inside it, and starting at
  // one of those would cut off its head. RETURN serves the form with a single statement.
  TTokenSpan span = FindTokenSequence(text, QStringLiteral("BEGIN"));
  if (!span.Found()) span = FindTokenSequence(text, QStringLiteral("RETURN"));
  return span.Found() ? NormalizeLineBreaks(text.mid(span.Start)) : QString();
}

void TDB2SqlFunction::LoadFromQuery(TEngQuery* query, int flags) {
  TDB2Function::LoadFromQuery(query, flags);
  // The header part of the catalog text is dropped, since GetDefinition writes a header of its own
  // from the parameters and options.
  if (flags & 1) SetSource(SqlBodyOf(FOptions.Text));
}

void TDB2SqlFunction::InitNewBody() {
  TDB2Function::InitNewBody();
  QString body;
  GetSource(body);
  // Only a new function without a body gets a template, so loaded or typed source is not
  // overwritten.
  if (!IsNew() || !body.isEmpty()) return;
  QStringList values;
  int number = 0;
  ForEachParameter([&](TMetaParameter* p) {
    // Two outputs give VALUE1 and VALUE2 as placeholders. The callback returns false so that the
    // walk goes on to the next parameter.
    if (IsOutOrInOut(p)) values.append(QStringLiteral("VALUE%1").arg(++number));
    return false;
  });
  const QString list = values.join(QStringLiteral(", "));
  // The template has to fit the RETURNS clause of the same function type: a VALUES row for ROW, a
  // SELECT for TABLE, and a single NULL for the rest.
  if (FOptions.FunctionType == 2)
    body = QStringLiteral(
               "BEGIN ATOMIC\r\n  RETURN  -- enter your return statement here\r\n    VALUES(%1);\r\nEND")
               .arg(list);
  else if (FOptions.FunctionType == 4)
    body = QStringLiteral(
               "BEGIN ATOMIC\r\n  RETURN\r\n    SELECT  -- enter your select statement here\r\n      %1\r\n"
               "    FROM TABLE_NAME;\r\nEND")
               .arg(list);
  else
    body = QStringLiteral("BEGIN ATOMIC\r\n  RETURN NULL; -- enter your return statement here\r\nEND");
  SetSource(body);
}

void TDB2ExternalFunction::GetDefinition(QString& text) {
  const TDB2RoutineOptions& o = FOptions;
  text = GetCreateHeader() + kBreak2 + QStringLiteral("EXTERNAL");
  if (!o.Implementation.isEmpty()) text += QStringLiteral(" NAME ") + QuoteSQLString(o.Implementation);
  text += kBreak2 + QStringLiteral("LANGUAGE ") + o.LanguageKeyword();
  text += kBreak2 + QStringLiteral("PARAMETER STYLE ") + o.ParameterStyleKeyword();
  AddLine(text, o.Deterministic, QStringLiteral("DETERMINISTIC"));
  text += kBreak2 + o.FencedClause();
  // Both forms are written out, so the handling of null input never rests on a default.
  text += kBreak2 + (o.NullCall ? QStringLiteral("CALLED ON NULL INPUT")
                                : QStringLiteral("RETURNS NULL ON NULL INPUT"));
  AddLine(text, o.SQLDataAccess != 4, o.SQLDataAccessKeyword());
  AddLine(text, !o.ExternalAction, QStringLiteral("NO EXTERNAL ACTION"));
  AddLine(text, o.Scratchpad, o.ScratchpadClause());
  AddLine(text, o.FinalCall, QStringLiteral("FINAL CALL"));
  // Written when parallel use is not allowed; a function that allows it has no line of its own
  // here.
  AddLine(text, !o.Parallel, QStringLiteral("DISALLOW PARALLEL"));
  AddLine(text, o.DBInfo, QStringLiteral("DBINFO"));
  text += StatementTerminatorOf(this);
}

// ---------------------------------------------------------------------------------------------------
// Methods

namespace {

const QString kBreak6 = QStringLiteral("\r\n      ");

QString TypeClause(TMetaDataType* type) {
  QString text;
  if (type) type->GetSQLClause(text);
  return text;
}

}  // namespace

TVGObjectClass TDB2Method::TClassMethods::GetOwnerClass() const {
  return TDB2Methods::ClassRef();
}

void TDB2Method::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  // Names the same kind of parameter that the method's constructor asks the class manager for, so
  // the two should be changed together.
  classes.Add(TDB2MethodParameter::ClassRef());
}

TVGObjectClass TDB2ExternalMethod::TClassMethods::GetOwnerClass() const {
  return TDB2ExternalMethods::ClassRef();
}

TDB2Method::TDB2Method(TVGObject* parent) : TMetaFunction(parent) {
  RecreateParameterList();
  AdoptParameterClass(this, TDB2Method::ClassRef());
}

TMetaObject* TDB2Method::GetStructuredType() {
  // Null when the parent is not a structured type; the scripts check for this before they ask for
  // its name.
  return dynamic_cast<TDB2UDSType*>(GetParentObject());
}

QString TDB2Method::GetMethodEffect() const {
  static const QStringList texts = {QStringLiteral("Mutator method"), QStringLiteral("Observer method"),
                                    QStringLiteral("Constructor method")};
  // Code 0, a method that is none of these three, gives empty text.
  return Entry(texts, FOptions.MethodEffect);
}

QString TDB2Method::GetFullName() {
  return NameWithKey(GetName(), FKeyName);
}

QString TDB2Method::GetDisplayName(int mode) {
  return KeyDisplayName(this, this, mode);
}

QString TDB2Method::GetSpecification() {
  const QStringList parameters = ParameterDefinitions(this, AnyParameter);
  // The method's name carries no schema: it belongs to its type, and the ALTER TYPE statement
  // around this text names the type.
  QString text = (FOptions.Overriding ? QStringLiteral("OVERRIDING METHOD ") : QStringLiteral("METHOD ")) +
                 DB2QuotedName(this, GetName()) + u'(' + DefinitionLines(parameters, kBreak6) + u')';
  text += kBreak4 + QStringLiteral("RETURNS ") + TypeClause(GetReturnType());
  // Uses the deeper indent, because the specification is nested inside the statement on the type.
  text += SpecificClause(this, EffectiveKey(this, FKeyName), GetDisplayName(0), kBreak4);
  if (FOptions.TypePreserving) text += kBreak4 + QStringLiteral("SELF AS RESULT");
  return text;
}

QString TDB2Method::GetCreateHeader() {
  // The option lines come from the descendants, as SQL and external methods write different ones.
  return GetSpecification() + kBreak4 + GetOptionLines().join(kBreak4);
}

void TDB2Method::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  auto* other = dynamic_cast<TDB2Method*>(source);
  if (!other || other == this) return;
  FKeyName = other->FKeyName;
  FOptions.AssignFrom(other->FOptions);
}

void TDB2Method::GetDefinition(QString& text) {
  const QString terminator = StatementTerminatorOf(this);
  TMetaObject* type = GetStructuredType();
  const QString typeName = type ? type->GetDisplayName(1) : QString();
  text.clear();
  // The declaration is added to the type first, because CREATE METHOD gives a body to a method
  // that the type already declares. A type that is itself new is not on the server and cannot be
  // altered, so the step is left out for it.
  if (type && !type->IsNew())
    text = QStringLiteral("ALTER TYPE %1\r\n  ADD %2").arg(typeName, GetCreateHeader()) + terminator +
           QStringLiteral("\r\n\r\n");
  const QStringList parameters = ParameterDefinitions(this, AnyParameter);
  text += QStringLiteral("CREATE METHOD ") + DB2QuotedName(this, GetName()) + u'(' +
          DefinitionLines(parameters, kBreak4) + u')';
  text += kBreak2 + QStringLiteral("RETURNS ") + TypeClause(GetReturnType());
  text += kBreak2 + QStringLiteral("FOR ") + typeName;
  const QString implementation = GetImplementation();
  if (!implementation.isEmpty()) text += QStringLiteral("\r\n") + implementation;
  text += terminator;
}

void TDB2Method::GetDropScript(QString& text, bool) {
  // Goes in the reverse order of creation: first the body, then the declaration in the type. Both
  // statements use the server's key name, so an edited name does no harm: with M1 changed to M2
  // but not saved, the script still drops M1.
  const QString terminator = StatementTerminatorOf(this);
  TMetaObject* type = GetStructuredType();
  text.clear();
  // Only a method whose body was created has an object of its own to drop.
  if (FOptions.MethodImplemented)
    text = QStringLiteral("DROP SPECIFIC METHOD ") + DB2KeyedSQLName(this, this, true, true) + terminator +
           QStringLiteral("\r\n\r\n");
  text += QStringLiteral("ALTER TYPE %1\r\n  DROP SPECIFIC METHOD %2")
              .arg(type ? type->GetDisplayName(1) : QString(), DB2KeyedSQLName(this, this, false, true)) +
          terminator;
}

void TDB2Method::ClearModifications(bool keep) {
  TMetaFunction::ClearModifications(keep);
  KeepServerKey(this, this, keep);
}

void TDB2Method::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFunction::LoadFromQuery(query, flags);
  DB2LoadKeyName(this, query);
  FOptions.Load(query, flags);
}

void TDB2Method::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2Privileges({db2pkExecute});
}

void TDB2SqlMethod::LoadFromQuery(TEngQuery* query, int flags) {
  TDB2Method::LoadFromQuery(query, flags);
  if (flags & 1) SetSource(SqlBodyOf(FOptions.Text));
}

QStringList TDB2SqlMethod::GetOptionLines() {
  QStringList lines;
  if (FOptions.Deterministic) lines << QStringLiteral("DETERMINISTIC");
  if (!FOptions.ExternalAction) lines << QStringLiteral("NO EXTERNAL ACTION");
  // CONTAINS SQL is the one data access level written for an SQL method; other codes leave the
  // clause out.
  if (FOptions.SQLDataAccess == 1) lines << QStringLiteral("CONTAINS SQL");
  return lines;
}

QString TDB2SqlMethod::GetImplementation() {
  QString body;
  GetSource(body);
  body = body.trimmed();
  // The result is never empty: a method without source gets a body that returns NULL.
  return body.isEmpty()
             ? QStringLiteral("BEGIN ATOMIC\r\n  RETURN NULL; -- enter your return statement here\r\nEND")
             : body;
}

QStringList TDB2ExternalMethod::GetOptionLines() {
  const TDB2RoutineOptions& o = FOptions;
  QStringList lines;
  // These lines belong to the declaration in the type. The name of the implementation goes with
  // CREATE METHOD instead and comes from GetImplementation.
  lines << QStringLiteral("LANGUAGE ") + o.LanguageKeyword();
  lines << QStringLiteral("PARAMETER STYLE ") + o.ParameterStyleKeyword();
  if (o.Deterministic) lines << QStringLiteral("DETERMINISTIC");
  lines << o.FencedClause();
  // Only this form is written, unlike in external functions, which spell out both.
  if (!o.NullCall) lines << QStringLiteral("RETURNS NULL ON NULL INPUT");
  // The lines are joined as they are, without AddLine, so an empty keyword has to be caught here
  // or it would leave a blank line in the statement. The scratchpad clause below is tested for the
  // same reason.
  if (o.SQLDataAccess != 4 && !o.SQLDataAccessKeyword().isEmpty()) lines << o.SQLDataAccessKeyword();
  if (!o.ExternalAction) lines << QStringLiteral("NO EXTERNAL ACTION");
  if (o.Scratchpad && !o.ScratchpadClause().isEmpty()) lines << o.ScratchpadClause();
  if (o.FinalCall) lines << QStringLiteral("FINAL CALL");
  if (!o.Parallel) lines << QStringLiteral("DISALLOW PARALLEL");
  if (o.DBInfo) lines << QStringLiteral("DBINFO");
  return lines;
}

QString TDB2ExternalMethod::GetImplementation() {
  // DB2 takes no CREATE METHOD of an external method without the name of its implementation.
  if (FOptions.Implementation.isEmpty()) return QString();
  return QStringLiteral("  EXTERNAL NAME ") + QuoteSQLString(FOptions.Implementation);
}

// ---------------------------------------------------------------------------------------------------
// Parameter scopes

void TDB2ResultParamScopeState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langResultScope"), QStringLiteral("Result"));
}

// ---------------------------------------------------------------------------------------------------
// Parameters

QString TDB2CustomParameter::GetParmTypeAsStr() const {
  // Runs parallel to the letters BCOPR that LoadFromQuery decodes: B is 1 and INOUT, P is 4 and
  // IN.
  static const QStringList texts = {"INOUT", "Result after casting", "OUT", "IN", "Result before casting"};
  return Entry(texts, FParmType);
}

QString TDB2CustomParameter::GetHeaderDefinition() {
  QString type;
  GetDataType()->GetSQLClause(type);
  // A parameter without a name (an external routine's) is its type alone.
  const QString name = GetName().isEmpty() ? QString() : GetDisplayName(0) + u' ';
  // Gives text such as AMOUNT INTEGER DEFAULT 0; AS LOCATOR stands between the type and the
  // default.
  QString text = name + type + (FLocator ? QStringLiteral(" AS LOCATOR") : QString());
  if (!GetDefaultText().isEmpty()) text += QStringLiteral(" DEFAULT ") + GetDefaultText();
  return text;
}

void TDB2CustomParameter::Assign(TObject* source) {
  TMetaParameter::Assign(source);
  auto* other = dynamic_cast<TDB2CustomParameter*>(source);
  if (!other || other == this) return;
  FParmType = other->FParmType;
  FLocator = other->FLocator;
  ScopeTabschema = other->ScopeTabschema;
  ScopeTabname = other->ScopeTabname;
  TransformGrpname = other->TransformGrpname;
}

void TDB2CustomParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaParameter::LoadFromQuery(query, flags);
  if (flags & 1) {
    FParmType = quint8(Code(query, "TYPE", "BCOPR"));
    FLocator = RowY(query, "LOCATOR");
    ScopeTabschema = RowText(query, "SCOPE_TABSCHEMA");
    ScopeTabname = RowText(query, "SCOPE_TABNAME");
    TransformGrpname = RowText(query, "TRANSFORM_GRPNAME");
    // The expression as the catalog keeps it, written back as held.
    SetDefaultText(RowText(query, "PARM_DEFAULT"));
  }
  // Runs on list loads too, then with the FParmType held from before. On a detail load it has to
  // follow the decoding above, since the state is chosen by the type just read.
  TMetaParamScope* scope = GetScope();
  if (!scope) return;
  // OUT and both result kinds, before and after casting, share the output state.
  if (FParmType == ptInOut)
    scope->SetStateClass(scope->GetInputOutputStateClass());
  else if (FParmType == ptIn)
    scope->SetStateClass(scope->GetInputStateClass());
  else
    scope->SetStateClass(scope->GetOutputStateClass());
}

QString TDB2TemplatedParameters::GetNameTemplate(int) {
  // The names in braces are properties that TDB2TemplatedParameter::GetPropertyText answers:
  // datatype and options are handled there, while name goes on to the base class. A lone parameter
  // takes the plain form.
  return GetCount() == 1 ? QStringLiteral("{name} {datatype} {options}")
                         : QStringLiteral("{name}>>  {datatype}>>  {options}");
}

QString TDB2TemplatedParameter::GetPropertyText(const QString& propertyName, bool forDisplay) {
  if (propertyName.compare(QLatin1String("options"), Qt::CaseInsensitive) == 0)
    return GetLocator() ? QStringLiteral("AS LOCATOR") : QString();
  if (propertyName.compare(QLatin1String("datatype"), Qt::CaseInsensitive) == 0) {
    QString text;
    // The shown text and the SQL text of a type may differ, so a caller that builds SQL has to
    // pass false.
    if (forDisplay)
      GetDataType()->GetDisplayText(text);
    else
      GetDataType()->GetSQLClause(text);
    return text;
  }
  return TDB2CustomParameter::GetPropertyText(propertyName, forDisplay);
}

TDB2FunctionParameter::TDB2FunctionParameter(TVGObject* parent) : TDB2TemplatedParameter(parent) {
  // Virtual calls made while a base constructor runs do not reach this class, so the scope is
  // built again here, before a load sets its state. TDB2MethodParameter does the same.
  RecreateScope();
}

TDB2MethodParameter::TDB2MethodParameter(TVGObject* parent) : TDB2TemplatedParameter(parent) {
  RecreateScope();
}

QString TDB2ProcedureParameter::GetHeaderDefinition() {
  QString scope;
  // A procedure has one list for all its parameters, so the mode stands before the name, as in IN
  // P1 INTEGER. Functions show the direction by place instead, with inputs in the argument list
  // and outputs in RETURNS. An empty scope text adds no leading blank.
  GetScopeSQLText(scope);
  return (scope.isEmpty() ? QString() : scope + u' ') + TDB2CustomParameter::GetHeaderDefinition();
}
