/*
 * Keeps the DB2-specific part of the schema tree: it builds and orders a schema's child lists,
 * writes the drop script of a schema and the create script of a distinct type, and turns catalog
 * rows into package details. List creation can run repeatedly, because each list is made only when
 * its pointer is still empty, and destructors unhook the lists from their owner before freeing
 * them. Loading passes the row to the inherited class first, then reads the DB2 columns. Package
 * codes are stored as small indexes, which the caption tables turn into display text, so the
 * letter strings in the loader and the order of the captions must change together.
 */
#include "DB2Schemas.h"

#include "DB2Common.h"
#include "DB2Objects.h"
#include "DBACoreClassManager.h"
#include "ModifyList.h"

namespace {

using TPrivilegeSet = TMetaObject::TPrivilegeSet;

// Gives a null string when the result set lacks the column, so one loader can serve queries that
// select different columns. Trimming lets a blank-padded value such as "Y " still equal the code
// "Y".
QString RowText(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column)) return QString();
  QString text;
  query->GetFieldAsString(column, text);
  return text.trimmed();
}

// A catalog count that must be a number: NULL or a missing column reads 0, anything else that is
// not a number raises the query's conversion error.
int RowCount(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return 0;
  return query->GetInteger(column);
}

// Makes the list once, of the list class with the item class.
void MakeList(TOwned<TMetaObjectList>& list, TVGObject* owner, TVGObjectClass listClass,
              TVGObjectClass itemClass) {
  // A list that already exists is left alone with its contents, which is what makes repeated calls
  // of CreateChildLists harmless.
  if (list) return;
  list.reset(static_cast<TMetaObjectList*>(listClass->Create(owner)));
  list->SetItemClass(itemClass);
}

// Takes the list out of the owner's child lists and frees it.
void FreeList(TVGObject* owner, TOwned<TMetaObjectList>& list) {
  // The list must leave the owner's child lists before it is freed, or the owner would keep a
  // dangling pointer. An owner that never received the list, or an empty pointer, is fine.
  if (list && owner->HasChildList(list.get())) owner->RemoveChildList(list.get());
  list.reset();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Lists

TDB2PackageStatements::TDB2PackageStatements(TVGObject* parent) : TMetaObjectList(parent) {
  SetVisible(false);
}

// ---------------------------------------------------------------------------------------------------
// TDB2NameSpace

void TDB2NameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (const TVGObjectClass cls :
       {TDB2Domain::ClassRef(), TDB2Sequence::ClassRef(), TDB2UDSType::ClassRef(), TDB2Package::ClassRef(),
        TDB2Table::ClassRef(), TDB2MQTable::ClassRef(), TDB2Nickname::ClassRef(), TDB2View::ClassRef(),
        TDB2SqlFunction::ClassRef(), TDB2SqlProcedure::ClassRef(), TDB2ExternalFunction::ClassRef(),
        TDB2ExternalProcedure::ClassRef(), TDB2Synonym::ClassRef()})
    classes.Add(cls);
}

TDB2NameSpace::TDB2NameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The base made its lists before this class could answer which kinds a DB2 schema keeps.
  CreateChildLists();
}

// The lists are members, so they would be destroyed before the base destructor runs. Unhooking
// them here keeps the base from meeting freed lists among its children.
TDB2NameSpace::~TDB2NameSpace() {
  for (TOwned<TMetaObjectList>* list :
       {&FExternalProcedures, &FExternalFunctions, &FNicknames, &FMQTables, &FUDSTypes, &FPackages})
    FreeList(this, *list);
}

// Can run more than once on the same schema: existing lists are kept, lists already hooked in are
// not added twice, and only the external routines may change position.
void TDB2NameSpace::CreateChildLists() {
  TMetaNameSpace::CreateChildLists();
  MakeList(FPackages, this, TDB2Packages::ClassRef(), TDB2Package::ClassRef());
  MakeList(FUDSTypes, this, TDB2UDSTypes::ClassRef(), TDB2UDSType::ClassRef());
  MakeList(FMQTables, this, TDB2MQTables::ClassRef(), TDB2MQTable::ClassRef());
  // The check is repeated outside MakeList so that the list is hidden only when it is first made;
  // a later call does not reset its visibility.
  if (!FNicknames) {
    MakeList(FNicknames, this, TDB2Nicknames::ClassRef(), TDB2Nickname::ClassRef());
    FNicknames->SetVisible(false);
  }
  MakeList(FExternalFunctions, this, TDB2ExternalFunctions::ClassRef(), TDB2ExternalFunction::ClassRef());
  MakeList(FExternalProcedures, this, TDB2ExternalProcedures::ClassRef(), TDB2ExternalProcedure::ClassRef());
  for (TMetaObjectList* list : {FPackages.get(), FUDSTypes.get(), FMQTables.get(), FNicknames.get()})
    if (!HasChildList(list)) AddChildList(list);
  // The framework's lists may arrive after the own ones (they need the class manager), so the
  // external routines are put back beside their SQL kinds each time.
  PlaceBehind(FExternalProcedures.get(), GetProcedures());
  PlaceBehind(FExternalFunctions.get(), GetFunctions());
}

void TDB2NameSpace::PlaceBehind(TMetaObjectList* list, TMetaObjectList* anchor) {
  // The target index if the list did not have to move, or -1 when there is no anchor among the
  // children. With the anchor at 2, a list already at 3 is left untouched.
  const int wanted = anchor && HasChildList(anchor) ? IndexOfChildList(anchor) + 1 : -1;
  if (HasChildList(list)) {
    // Without an anchor, a list that is already a child stays where it is; a later call moves it
    // once the anchor has arrived.
    if (wanted < 0 || IndexOfChildList(list) == wanted) return;
    RemoveChildList(list);
  }
  if (wanted < 0) {
    AddChildList(list);
    return;
  }
  // Taking the list out moved the anchor when the list stood before it.
  InsertChildList(IndexOfChildList(anchor) + 1, list);
}

void TDB2NameSpace::GetDropScript(QString& text, bool) {
  QString keyword;
  // Both values go into one arg call, which replaces in a single pass, so a name containing "%1"
  // is not expanded again.
  GetTypeKeyword(kpDrop, keyword);
  // DB2 drops a schema only when it is empty: RESTRICT is required, CASCADE does not exist.
  text = QStringLiteral("DROP %1 %2 RESTRICT").arg(keyword, GetDisplayName(1));
  if (TMetaDatabase* database = GetDatabase()) {
    QString terminator;
    database->GetStatementTerminator(terminator);
    text += terminator;
  }
}

// The comparison is case-sensitive and looks at the prefix only: "SYSCAT" counts, "syscat" and
// "MYSYS" do not.
bool TDB2NameSpace::IsSystem() {
  return GetName().startsWith(QLatin1String("SYS"));
}

void TDB2NameSpace::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2Privileges({db2pkCreate, db2pkDrop, db2pkAlter});
}

// ---------------------------------------------------------------------------------------------------
// TDB2Domain

TDB2Domain::TDB2Domain(TVGObject* parent)
    : TMetaDomain(parent), FDataType(TMetaDataType::Make(TDB2DataType::ClassRef(), this)) {}

TDB2Domain::~TDB2Domain() = default;

void TDB2Domain::GetDefinition(QString& text) {
  QString keyword, type, clause, terminator;
  GetTypeKeyword(kpGeneral, keyword);
  GetDataType()->GetSQLClause(type);
  GetConstraintClause(clause);
  // Without a database the terminator stays empty and the statement ends after the constraint
  // clause.
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(terminator);
  text = QStringLiteral("CREATE %1 %2%3%4%5")
             .arg(keyword, GetDisplayName(1), QStringLiteral(" AS"), QStringLiteral("\r\n  ") + type,
                  QStringLiteral("\r\n  ") + clause) +
         terminator;
}

// The source type reads from the same row as the domain, and on every load, since the flags are
// passed on without being tested here.
void TDB2Domain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  GetDataType()->LoadFromQuery(query, flags);
}

// The source type is copied only from another TDB2Domain; for any other source just the inherited
// part applies. Copying goes into the existing data type object, so pointers from GetDataType stay
// valid.
void TDB2Domain::Assign(TObject* source) {
  TMetaDomain::Assign(source);
  if (auto* other = dynamic_cast<TDB2Domain*>(source); other && other != this)
    GetDataType()->Assign(other->GetDataType());
}

// ---------------------------------------------------------------------------------------------------
// TDB2Package

void TDB2Package::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TDB2PackageStatement::ClassRef());
}

TDB2Package::~TDB2Package() {
  FreeList(this, FStatements);
}

// As in the tables below, an entry's position is the stored index, with 0 kept for an unknown
// code. Inserting or reordering entries means changing the matching letter string in LoadFromQuery
// too.
const QStringList& TDB2Package::DateTimeFormatCaptions() {
  static const QStringList captions = {QString(), "Client territory code", "USA", "EUR", "ISO", "JIS",
                                       "Local"};
  return captions;
}

const QStringList& TDB2Package::ValidityCaptions() {
  static const QStringList captions = {QString(), "Valid", "Not Valid", "Inoperative"};
  return captions;
}

const QStringList& TDB2Package::IsolationCaptions() {
  static const QStringList captions = {QString(), "Repeatable read", "Read stability", "Cursor stability",
                                       "Uncommitted read"};
  return captions;
}

const QStringList& TDB2Package::BlockingCaptions() {
  static const QStringList captions = {QString(), "No blocking", "Block unambiguous cursors",
                                       "Block all cursors"};
  return captions;
}

const QStringList& TDB2Package::LanguageLevelCaptions() {
  static const QStringList captions = {QString(), "SAA1", "SQL92E or MIA"};
  return captions;
}

const QStringList& TDB2Package::ExplainCaptions() {
  static const QStringList captions = {QString(), "Yes", "No", "All"};
  return captions;
}

const QStringList& TDB2Package::IntraParallelCaptions() {
  static const QStringList captions = {QString(), "Yes", "No", "Can"};
  return captions;
}

const QStringList& TDB2Package::ValidationCaptions() {
  static const QStringList captions = {QString(), "All checking must be performed during BIND", "Reserved"};
  return captions;
}

// Follows the letters "BDEHIR": "H" is the fourth letter, so it shows as "Invoke bind".
const QStringList& TDB2Package::DynamicRulesCaptions() {
  static const QStringList captions = {QString(),     "Bind",       "Define bind", "Define run",
                                       "Invoke bind", "Invoke run", "Run"};
  return captions;
}

const QStringList& TDB2Package::SQLErrorCaptions() {
  static const QStringList captions = {QString(), "Reserved", "No package"};
  return captions;
}

// Checks both bounds, so an index no table entry covers yields an empty caption instead of an
// out-of-range access.
QString TDB2Package::Caption(const QStringList& captions, int index) {
  return index >= 0 && index < captions.size() ? captions.at(index) : QString();
}

namespace {

// The isolation level by its two-letter code: 1 RR, 2 RS, 3 CS, 4 UR; 0 for anything else.
int IsolationIndex(const QString& code) {
  static const QStringList codes = {"RR", "RS", "CS", "UR"};
  // indexOf gives -1 for an unknown code, which the added 1 turns into 0. "CS" is found at 2 and
  // becomes 3, "Cursor stability".
  return code.size() == 2 ? int(codes.indexOf(code)) + 1 : 0;
}

}  // namespace

void TDB2Package::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // A load without rfRows stops here and keeps the package details read earlier.
  if ((flags & rfRows) == 0) return;
  const auto text = [query](const char* column) { return RowText(query, QLatin1String(column)); };
  const auto is = [&text](const char* column, const char* value) {
    return text(column) == QLatin1String(value);
  };
  const auto code = [&text](const char* column, const char* letters) {
    return CodeIndex(text(column), QLatin1String(letters));
  };
  // Starts from defaults, so a column missing from this row ends as false, 0 or empty rather than
  // keeping its former value.
  TDB2PackageInfo info;
  info.InsertBuffering = is("INSERT_BUF", "Y");
  info.ExplainPlanLevel = is("EXPLAIN_LEVEL", "P");
  info.SQLWarnings = is("SQLWARN", "Y");
  info.MathWarnings = is("SQLMATHWARN", "Y");
  info.MultiNodePlans = is("MULTINODE_PLANS", "Y");
  info.OptimizationClass = RowCount(query, QStringLiteral("QUERYOPT"));
  info.Sections = RowCount(query, QStringLiteral("TOTAL_SECT"));
  info.BoundBy = text("BOUNDBY");
  info.DefaultSchema = text("DEFAULT_SCHEMA");
  info.ExplicitBindTime = text("EXPLICIT_BIND_TIME");
  info.LastBindTime = text("LAST_BIND_TIME");
  info.CodePage = text("CODEPAGE");
  info.UniqueId = text("UNIQUE_ID");
  info.RefreshAge = text("REFRESHAGE");
  info.TransformGroup = text("TRANSFORMGROUP");
  info.Degree = text("DEGREE");
  info.DateTimeFormat = code("FORMAT", "012345");
  // The letters stand in caption order: "N" is second in "YNX" and so maps to "Not Valid".
  info.Validity = code("VALID", "YNX");
  info.Isolation = IsolationIndex(text("ISOLATION"));
  info.Blocking = code("BLOCKING", "NUB");
  info.LanguageLevel = code("LANG_LEVEL", "01");
  info.ExplainMode = code("EXPLAIN_MODE", "YNA");
  info.ExplainSnapshot = code("EXPLAIN_SNAPSHOT", "YNA");
  info.IntraParallel = code("INTRA_PARALLEL", "YNF");
  info.Validation = code("VALIDATE", "BR");
  info.DynamicRules = code("DYNAMICRULES", "BDEHIR");
  info.SQLError = code("SQLERROR", "CN");
  // Stored only once every column has been read: a conversion error leaves the former values.
  FInfo = info;
}

void TDB2Package::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FStatements, -1, false, TDB2PackageStatements::ClassRef(),
                 TDB2PackageStatement::ClassRef());
}

// Wider than the schema's prefix test: a package named "MYSYS1" counts as a system object too.
bool TDB2Package::IsSystem() {
  return GetName().contains(QLatin1String("SYS"));
}

void TDB2Package::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = DB2Privileges({db2pkBind, db2pkExecute, db2pkControl});
}

// ---------------------------------------------------------------------------------------------------
// TDB2PackageStatement

void TDB2PackageStatement::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // The text is replaced only on a detail load that brings the BODY column; otherwise the former
  // text stays. It is read without RowText, so this code does not trim the statement's own
  // spacing.
  if ((flags & rfRows) != 0 && query->FieldExists(QStringLiteral("BODY")))
    FSection = query->GetString(QStringLiteral("BODY"));
}
