/*
 * Implements the parameters of routines, external functions, schemas and the lookup of tables by
 * name. A parameter hands most questions to two property objects, its direction and its data type,
 * which its constructor creates and its other methods use without a null check. A schema keeps one
 * slot per kind of child list, and creating, refreshing, row loading, copying and setting all go
 * through that slot and a table of facts about the kind. A slot may stay empty, so the methods
 * test it first. The class manager supplies the concrete classes; without one, parameters use the
 * framework's own kinds and a schema creates no lists.
 */
#include "MetaRoutines.h"

#include "DBACoreClassManager.h"
#include "MetaDataType.h"
#include "MetaEnum.h"
#include "StringProcs.h"

// ---------------------------------------------------------------------------------------------------
// Parameters

TVGObjectClass TMetaParameter::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetParametersClass(Self()) : TMetaParameters::ClassRef();
}

// FScopeOwner and FDataTypeOwner hold the objects; FScope and FDataType are typed pointers to the
// same objects, cast once here. Only an empty result is replaced by the fallback: an object of an
// unexpected class stays and trips the assertion, because its cast gives null.
TMetaParameter::TMetaParameter(TVGObject* parent) : TMetaObject(parent) {
  if (TDBACoreClassManager* manager = GetClassManager()) {
    FScopeOwner = manager->ClassMethods()->CreateParamScope(this);
    FDataTypeOwner = manager->ClassMethods()->CreateDataType(this);
  }
  // Without a class manager (or one that gives none) the framework's own kinds stand in.
  if (!FScopeOwner) FScopeOwner.reset(new TMetaParamScope(this));
  if (!FDataTypeOwner) FDataTypeOwner.reset(new TMetaDataType(this));
  FScope = dynamic_cast<TMetaParamScope*>(FScopeOwner.get());
  FDataType = dynamic_cast<TMetaDataType*>(FDataTypeOwner.get());
  VG_ASSERT(FScope && FDataType, "MetaRoutines: a parameter needs a direction and a data type");
}

// The members named Owner free the objects after this body has run, so the typed pointers are
// cleared before they could dangle.
TMetaParameter::~TMetaParameter() {
  FDataType = nullptr;
  FScope = nullptr;
}

// Remake gets both the owner and the typed pointer, since the two have to change together: a
// pointer left at the former object would dangle.
void TMetaParameter::RecreateDataType() {
  TMetaDataType::Remake(this, FDataTypeOwner, FDataType);
}

// The new direction is created and its class checked before the old one is given up, so without a
// manager or a fitting object the parameter keeps the direction it has. The old state is not
// carried over here.
void TMetaParameter::RecreateScope() {
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  TOwned<TCustomObjectProperties> owner = manager->ClassMethods()->CreateParamScope(this);
  auto* scope = dynamic_cast<TMetaParamScope*>(owner.get());
  if (!scope) return;
  FScopeOwner = std::move(owner);
  FScope = scope;
}

// A null value and an invalid one both read as NULL, so the text alone does not tell them from a
// string value spelled NULL.
void TMetaParameter::GetValueText(QString& text) {
  text = Value.isNull() || !Value.isValid() ? QStringLiteral("NULL") : Value.toString();
}

// An in-out parameter counts as input here and as output in IsOutput, while IsInputOnly and
// IsOutputOnly ask the direction for the plain state alone.
bool TMetaParameter::IsInput() {
  return FScope->IsInput() || FScope->IsInputOutput();
}

bool TMetaParameter::IsOutput() {
  return FScope->IsOutput() || FScope->IsInputOutput();
}

bool TMetaParameter::IsInputOutput() {
  return FScope->IsInputOutput();
}

bool TMetaParameter::IsInputOnly() {
  return FScope->IsInput();
}

bool TMetaParameter::IsOutputOnly() {
  return FScope->IsOutput();
}

void TMetaParameter::GetScopeText(QString& text) {
  FScope->GetDisplayText(text);
}

void TMetaParameter::GetScopeSQLText(QString& text) {
  FScope->GetSQLClause(text);
}

// The state indexes that come with the captions are dropped.
void TMetaParameter::GetScopeCaptions(QStringList& captions) {
  std::vector<int> indexes;
  FScope->GetStateCaptions(captions, indexes);
}

bool TMetaParameter::CanChangeScope() {
  return FScope->CanRename();
}

void TMetaParameter::GetDataTypeName(QString& text) {
  text = FDataType->GetTypeName();
}

void TMetaParameter::GetDataTypeText(QString& text) {
  FDataType->GetDisplayText(text);
}

int TMetaParameter::GetSize() {
  return FDataType->GetSize();
}

int TMetaParameter::GetPrecision() {
  return FDataType->GetPrecision();
}

void TMetaParameter::SetSize(int value) {
  FDataType->SetSize(value);
}

void TMetaParameter::SetPrecision(int value) {
  FDataType->SetPrecision(value);
}

// An equal text returns early, so it neither marks the parameter modified nor notifies.
// DefaultTextChanged runs last and therefore sees the new text.
void TMetaParameter::SetDefaultText(const QString& text) {
  if (text == FDefaultText) return;
  FDefaultText = text;
  MarkModified(ckProperty);
  DefaultTextChanged();
}

// Copies into the existing direction and data type objects instead of replacing them, so FScope
// and FDataType stay valid. The default text is written directly, which means DefaultTextChanged
// does not run here as it would through SetDefaultText.
void TMetaParameter::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaParameter*>(source);
  if (!other || other == this) return;
  FDataType->Assign(other->FDataType);
  FScope->Assign(other->FScope);
  FDefaultText = other->FDefaultText;
}

// A keeper of another class receives the base state only. The direction is kept as its state
// index, and the data type as a keeper of its own, nested in the parameter's keeper.
void TMetaParameter::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::SaveToKeeper(keeper);
  auto* own = dynamic_cast<TMetaParameterKeeper*>(keeper);
  if (!own) return;
  own->ScopeIndex = FScope->GetStateIndex();
  own->DefaultText = FDefaultText;
  own->SetDataTypeKeeper(FDataType->CreateKeeper());
}

// Mirrors SaveToKeeper. The default text goes through its setter, so a text that differs from the
// present one marks the parameter modified and notifies.
void TMetaParameter::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::LoadFromKeeper(keeper);
  auto* own = dynamic_cast<TMetaParameterKeeper*>(keeper);
  if (!own) return;
  FScope->SetStateByIndex(own->ScopeIndex);
  SetDefaultText(own->DefaultText);
  FDataType->RestoreFromKeeper(own->GetDataTypeKeeper());
}

// Property names match in any letter case. The display flag chooses between the text shown to the
// user and the clause used in SQL; other names go to the base class.
QString TMetaParameter::GetPropertyText(const QString& propertyName, bool forDisplay) {
  QString text;
  if (propertyName.compare(QStringLiteral("scope"), Qt::CaseInsensitive) == 0) {
    if (forDisplay)
      GetScopeText(text);
    else
      GetScopeSQLText(text);
    return text;
  }
  if (propertyName.compare(QStringLiteral("datatype"), Qt::CaseInsensitive) == 0) {
    if (forDisplay)
      FDataType->GetDisplayText(text);
    else
      FDataType->GetSQLClause(text);
    return text;
  }
  return TMetaObject::GetPropertyText(propertyName, forDisplay);
}

// The requested mode is ignored: the base class is asked with 0 every time.
QString TMetaParameter::GetDisplayName(int) {
  return TMetaObject::GetDisplayName(0);
}

bool TMetaParameter::CanRename() {
  return IsNew() || IsUpdating();
}

// With the direction text IN, the name ID, the type INTEGER and no database, the result is "IN ID
// INTEGER"; with an empty direction text it is "ID INTEGER", without a leading space. A database,
// when there is one, decides how the name is quoted.
void TMetaParameter::GetDefinition(QString& text) {
  GetScopeText(text);
  if (!text.isEmpty()) text += QLatin1Char(' ');
  TMetaDatabase* database = GetDatabase();
  text += database ? database->QuoteIdentifier(GetName()) : GetName();
  text += QLatin1Char(' ') + FDataType->GetTypeName();
}

// One row of the query feeds the parameter, its data type and its direction in turn.
void TMetaParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FDataType->LoadFromQuery(query, flags);
  FScope->LoadFromQuery(query, flags);
}

// ---------------------------------------------------------------------------------------------------
// External functions

TVGObjectClass TMetaUDF::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetUDFsClass() : TMetaUDFs::ClassRef();
}

void TMetaUDF::SetLibName(const QString& value) {
  if (value == FLibName) return;
  // Recorded before the value changes, so that a first change keeps the old value as loaded.
  PropertyChanged(GetUDFChangeDetail());
  FLibName = value;
}

// UDFChanged runs before the assignment, so whatever it records still sees the old entry point.
void TMetaUDF::SetEntryPoint(const QString& value) {
  if (value == FEntryPoint) return;
  UDFChanged();
  FEntryPoint = value;
}

// The source's getter writes the library name straight into FLibName, and the entry point is
// copied from the field. Neither passes through the setters, so their change recording does not
// run.
void TMetaUDF::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  auto* other = dynamic_cast<TMetaUDF*>(source);
  if (!other || other == this) return;
  other->GetLibName(FLibName);
  FEntryPoint = other->FEntryPoint;
}

// ---------------------------------------------------------------------------------------------------
// Schemas

namespace {

using TListCreator = TOwned<TMetaObjectList> (TDBACoreClassManagerMeta::*)(TMetaObject*) const;

struct TNameSpaceKindInfo {
  TListCreator Creator;
  // The item class named by the error of a setter for a kind the schema does not keep.
  const char* ItemClassName;
  // Whether Assign copies the kind.
  bool Copied;
};

// The rows are found by position, so they must stand in the order of TKind: a kind added to the
// enumeration needs its row at the same place, or the kinds after it would get the wrong creator.
// The index is not checked, so nkCount must not be passed.
const TNameSpaceKindInfo& KindInfo(TMetaNameSpace::TKind kind) {
  using M = TDBACoreClassManagerMeta;
  static const TNameSpaceKindInfo infos[TMetaNameSpace::nkCount] = {
      {&M::CreateTables, "TMetaTable", true},         {&M::CreateViews, "TMetaView", true},
      {&M::CreateMViews, "TMetaMView", true},         {&M::CreateProcedures, "TMetaProcedure", true},
      {&M::CreateFunctions, "TMetaFunction", true},   {&M::CreateDomains, "TMetaDomain", true},
      {&M::CreateAggregates, "TMetaAggregate", true}, {&M::CreateGenerators, "TMetaGenerator", true},
      {&M::CreateSequences, "TMetaSequence", false},  {&M::CreateTypes, "TMetaType", true},
      {&M::CreateOperators, "TMetaOperator", true},   {&M::CreateUDFs, "TMetaUDF", true},
      {&M::CreateSynonyms, "TMetaSynonym", true},     {&M::CreateExceptions, "TMetaException", true},
      {&M::CreateRules, "TMetaRule", true},           {&M::CreateSystemTriggers, "TMetaSystemTrigger", false},
  };
  return infos[kind];
}

}  // namespace

TVGObjectClass TMetaNameSpace::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetNameSpacesClass() : TMetaNameSpaces::ClassRef();
}

// Creates the lists that can be had at this point. CreateChildLists makes the same call again,
// which is harmless because only empty slots are filled.
TMetaNameSpace::TMetaNameSpace(TVGObject* parent) : TMetaObject(parent) {
  CreateNameSpaceLists();
}

// Goes through the kinds backwards and takes each list out of the child lists before freeing it,
// so that the base class is not left with a pointer to a freed list.
TMetaNameSpace::~TMetaNameSpace() {
  for (int kind = nkCount - 1; kind >= 0; --kind)
    if (FLists[kind]) {
      if (HasChildList(FLists[kind].get())) RemoveChildList(FLists[kind].get());
      FLists[kind].reset();
    }
}

// Tables are part of every schema; the other kinds have a question of their own. nkCount is a
// bound and no kind, hence false.
bool TMetaNameSpace::SupportsKind(TKind kind) {
  switch (kind) {
    case nkTables:
      return true;
    case nkViews:
      return SupportsViews();
    case nkMViews:
      return SupportsMViews();
    case nkProcedures:
      return SupportsProcedures();
    case nkFunctions:
      return SupportsFunctions();
    case nkDomains:
      return SupportsDomains();
    case nkAggregates:
      return SupportsAggregates();
    case nkGenerators:
      return SupportsGenerators();
    case nkSequences:
      return SupportsSequences();
    case nkTypes:
      return SupportsTypes();
    case nkOperators:
      return SupportsOperators();
    case nkUDFs:
      return SupportsUDFs();
    case nkSynonyms:
      return SupportsSynonyms();
    case nkExceptions:
      return SupportsExceptions();
    case nkRules:
      return SupportsRules();
    case nkSystemTriggers:
      return SupportsSystemTriggers();
    case nkCount:
      break;
  }
  return false;
}

// May be called repeatedly. The position counts the registered lists passed so far, which keeps
// the child lists in the order of the kinds even when one is created late. If tables, views and
// procedures exist and materialized views become supported, the position is 2 after tables and
// views, so the new list goes in at 2, ahead of procedures. A creator that gives nothing leaves
// the slot empty and the position unchanged.
void TMetaNameSpace::CreateNameSpaceLists() {
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  int position = 0;
  for (int k = 0; k < nkCount; ++k) {
    const auto kind = TKind(k);
    if (!FLists[kind] && SupportsKind(kind)) {
      FLists[kind] = (manager->ClassMethods()->*KindInfo(kind).Creator)(this);
      if (FLists[kind]) InsertChildList(position, FLists[kind].get());
    }
    if (FLists[kind] && HasChildList(FLists[kind].get())) ++position;
  }
}

void TMetaNameSpace::CreateChildLists() {
  TMetaObject::CreateChildLists();
  CreateNameSpaceLists();
}

bool TMetaNameSpace::CanManage() {
  TMetaDatabase* database = GetDatabase();
  return database && database->CanManageNameSpaces();
}

void TMetaNameSpace::RefreshKind(TKind kind, int flags) {
  // Tables and exceptions are asked for their list only.
  if (!FLists[kind]) return;
  // For the other kinds an existing list is not enough: support is asked again, so a kind no
  // longer supported is not queried.
  if (kind != nkTables && kind != nkExceptions && !SupportsKind(kind)) return;
  FLists[kind]->Refresh(flags, TMetadataFilter());
}

void TMetaNameSpace::RefreshTables(int flags) {
  RefreshKind(nkTables, flags);
}

// The object cache is cleared first, so the refresh does not start with objects cached before it.
// This happens even when the schema has no list of types.
void TMetaNameSpace::RefreshTypes(int flags) {
  if (TMetaDatabase* database = GetDatabase()) database->ClearObjectCache();
  RefreshKind(nkTypes, flags);
}

void TMetaNameSpace::RefreshExceptions(int flags) {
  RefreshKind(nkExceptions, flags);
}

// A row of a kind without a list is dropped silently.
void TMetaNameSpace::LoadKindRow(TKind kind, TEngQuery* query, int flags) {
  if (FLists[kind]) LoadRowIntoList(FLists[kind].get(), query, flags);
}

TMetaObjectList* TMetaNameSpace::GetTablesEx(bool refresh) {
  if (refresh && FLists[nkTables]) FLists[nkTables]->Refresh(rfList, TMetadataFilter());
  return FLists[nkTables].get();
}

// Copies the contents of the given list; the schema keeps its own list object and does not take
// over the other. The raise must not return, as the lines below use the slot. Assigning a list to
// itself counts as no change.
void TMetaNameSpace::SetKindList(TKind kind, TMetaObjectList* list) {
  if (!FLists[kind]) RaiseErrorUseMetaObject(ClassName(), QString::fromLatin1(KindInfo(kind).ItemClassName));
  if (list == FLists[kind].get()) return;
  MarkModified(ckProperty);
  FLists[kind]->Assign(list);
}

// True when a user has the schema's name. The database's users are searched first, and a miss
// there still leads to the server's users.
bool TMetaNameSpace::IsUserNameSpace() {
  const QString name = GetName();
  const auto holds = [&name](TMetaObjectList* users) { return users && users->FindObject(name) != nullptr; };
  TMetaDatabase* database = GetDatabase();
  if (database && database->SupportsUsers() && holds(database->GetUsers())) return true;
  TMetaObject* server = GetServer();
  if (server && server->InheritsFrom(TMetaServer::StaticClass())) {
    auto* metaServer = static_cast<TMetaServer*>(server);
    if (metaServer->HasUsers()) return holds(metaServer->GetUsers());
  }
  return false;
}

// The item is checked against the class before the cast, so an entry of another class gives null
// here although GetUnionCount counts it. Callers should expect null even for an index below the
// count.
TMetaObject* TMetaNameSpace::GetUnionItem(TVGObjectClass itemClass, int index) {
  TVGObjectList* list = FindChildListByItemClass(itemClass, true);
  TVGObject* item = list ? list->GetItem(index) : nullptr;
  return item && item->InheritsFrom(itemClass.Info()) ? static_cast<TMetaObject*>(item) : nullptr;
}

int TMetaNameSpace::GetUnionCount(TVGObjectClass itemClass) {
  TVGObjectList* list = FindChildListByItemClass(itemClass, true);
  return list ? list->GetCount() : 0;
}

TMetaObject* TMetaNameSpace::GetTrigger(int index) {
  return GetUnionItem(TMetaTrigger::ClassRef(), index);
}

int TMetaNameSpace::GetTriggerCount() {
  return GetUnionCount(TMetaTrigger::ClassRef());
}

TMetaObject* TMetaNameSpace::GetCheck(int index) {
  return GetUnionItem(TMetaCheck::ClassRef(), index);
}

int TMetaNameSpace::GetCheckCount() {
  return GetUnionCount(TMetaCheck::ClassRef());
}

// The order matters: the tables are refreshed first so that new ones are present, then their
// children of the given class, and the unions are collected last, from what the tables then hold.
void TMetaNameSpace::RefreshTableChildren(TVGObjectClass itemClass) {
  TMetaObjectList* tables = FLists[nkTables].get();
  if (!tables) return;
  tables->RefreshAll();
  tables->RefreshItemsChildren(rfList | rfChildren, itemClass, {}, TMetadataFilter());
  CollectUnions();
}

void TMetaNameSpace::RefreshTriggers() {
  RefreshTableChildren(TMetaTrigger::ClassRef());
}

void TMetaNameSpace::RefreshChecks(int) {
  RefreshTableChildren(TMetaCheck::ClassRef());
}

// A source without a table list leaves this schema's tables alone, whereas for the other copied
// kinds a list the source lacks or does not support is emptied here. If the source has no views,
// for example, this schema's views are cleared. Kinds not marked as copied, sequences and system
// triggers, keep their contents.
void TMetaNameSpace::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaNameSpace*>(source);
  if (!other || other == this) return;
  if (FLists[nkTables] && other->FLists[nkTables]) FLists[nkTables]->Assign(other->FLists[nkTables].get());
  for (int k = nkViews; k < nkCount; ++k) {
    const auto kind = TKind(k);
    if (!KindInfo(kind).Copied || !FLists[kind] || !SupportsKind(kind)) continue;
    if (other->SupportsKind(kind) && other->FLists[kind])
      FLists[kind]->Assign(other->FLists[kind].get());
    else
      FLists[kind]->Clear();
  }
}

// Empty where the database has no schemas, so that the implicit schema does not appear as a name.
QString TMetaNameSpace::GetFullName(int, bool) {
  TMetaDatabase* database = GetDatabase();
  return database && database->HasNameSpaces() ? GetName() : QString();
}

QString TMetaNameSpace::GetObjectPath(bool onlySelected, bool onlyVisible) {
  TMetaDatabase* database = GetDatabase();
  if (database && database->HasNameSpaces()) return TMetaObject::GetObjectPath(onlySelected, onlyVisible);
  // The implicit schema is no level of the path.
  if ((onlySelected && !GetSelected()) || (onlyVisible && !IsVisible())) return QString();
  // The filters have been answered for this schema above; the parent is asked for its path without
  // them.
  TVGObject* parent = GetParent();
  return parent ? parent->GetObjectPath(false, false) : QString();
}

bool TMetaNameSpace::SupportsDependencies() {
  return TMetaObject::SupportsDependencies() && CanManage();
}

// The text stays empty unless the database has schemas and can manage them. A schema sales with
// the owner bob gives CREATE SCHEMA sales AUTHORIZATION bob, apart from quoting, followed by the
// terminator; a blank owner drops the AUTHORIZATION part.
void TMetaNameSpace::GetDefinition(QString& text) {
  text.clear();
  TMetaDatabase* database = GetDatabase();
  if (!database || !database->HasNameSpaces() || !database->CanManageNameSpaces()) return;
  QString owner;
  if (!GetOwner().trimmed().isEmpty())
    // The owner is one name, though it holds a dot.
    owner = QStringLiteral(" AUTHORIZATION %1").arg(database->QuoteIdentifier(GetOwner()));
  QString terminator;
  database->GetStatementTerminator(terminator);
  // The two-argument form of arg fills both places in one pass, so a name that itself contains %2
  // is not taken for a place marker.
  text = QStringLiteral("CREATE SCHEMA %1%2").arg(GetDisplayName(0), owner) + terminator;
}

// The definitions follow in the order of the child lists, which CreateNameSpaceLists sets: tables
// come before views, for instance. Child lists that are not metadata lists are skipped.
void TMetaNameSpace::GetCreateScript(QString& text) {
  TMetaObject::GetCreateScript(text);
  for (TVGObjectList* list : GetChildLists()) {
    if (!list->InheritsFrom(TMetaObjectList::StaticClass())) continue;
    QString definitions;
    static_cast<TMetaObjectList*>(list)->GetJoinedDefinitions(QString(), false, definitions);
    AppendParagraph(text, definitions);
  }
}

void TMetaNameSpace::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitNameSpace(this);
}

// Without schemas in the database the refresh after saving is suppressed, whatever the caller
// asked.
bool TMetaNameSpace::SaveChanges(bool refreshAfter) {
  TMetaDatabase* database = GetDatabase();
  return TMetaObject::SaveChanges(refreshAfter && database && database->HasNameSpaces());
}

// ---------------------------------------------------------------------------------------------------
// Schema lists

int TMetaNamespaceComparer::CompareKind(TVGObject* a, TVGObject* b) {
  // Puts the current schema ahead of the others. With the current name public, comparing Public
  // with audit gives -1, as letter case is ignored. When both names match or neither does, or no
  // current name is known, the base class decides.
  TMetaDatabase* database = GetObjectDatabase(GetList());
  if (database) {
    QString current;
    database->GetCurrentNameSpaceName(current);
    if (!current.isEmpty()) {
      const bool aCurrent = a && a->GetName().compare(current, Qt::CaseInsensitive) == 0;
      const bool bCurrent = b && b->GetName().compare(current, Qt::CaseInsensitive) == 0;
      if (aCurrent != bCurrent) return aCurrent ? -1 : 1;
    }
  }
  return TMetaObjectComparer::CompareKind(a, b);
}

bool TMetaNameSpaces::CanPaste(const QString& className) {
  TMetaDatabase* database = GetDatabase();
  return database && database->HasSeparateSchemas() && TMetaObjectList::CanPaste(className);
}

void TMetaNameSpaces::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitNameSpaceList(this);
}

// ---------------------------------------------------------------------------------------------------

TMetaTable* FindChildTable(TMetaObject* object, const QString& name) {
  // The class of the result is checked before the cast, so a found object that is no table gives
  // null, as does a null object to search in.
  if (!object) return nullptr;
  TMetaObject* found = object->FindMetaChildEx(name, TMetaTable::ClassRef(), false);
  return found && found->InheritsFrom(TMetaTable::StaticClass()) ? static_cast<TMetaTable*>(found) : nullptr;
}

// A table wins over a view of the same name, because views are searched only after no table was
// found.
TMetaObject* FindChildTableOrView(TMetaObject* object, const QString& name) {
  if (TMetaTable* table = FindChildTable(object, name)) return table;
  if (!object) return nullptr;
  TMetaObject* found = object->FindMetaChildEx(name, TMetaView::ClassRef(), false);
  return found && found->InheritsFrom(TMetaView::StaticClass()) ? found : nullptr;
}
