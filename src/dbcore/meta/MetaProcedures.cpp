/*
 * Builds routine objects around a parameter list and, for functions, a return type; both come from
 * the class manager, with a plain base object as the fallback. Each of these parts is held twice,
 * by an owning pointer of a general type and by a typed raw pointer the methods work through, so
 * the two must change together. Assigning and loading run the base class first and then pass the
 * work on to the part. The parameter list reaches back to its routine through IParameterContainer
 * to learn the separator of the argument text.
 */
#include "MetaProcedures.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDataType.h"
#include "uLocalizer.h"

// ---------------------------------------------------------------------------------------------------
// TMetaCustomProcedure

TVGObjectClass TMetaCustomProcedure::TClassMethods::GetOwnerClass() const {
  // The class manager names the list class of its server kind; without a manager the base list
  // class is the answer.
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetProceduresClass() : TMetaProcedures::ClassRef();
}

TVGObjectClass TMetaCustomProcedure::TClassMethods::GetPropertiesClass() const {
  return TMetaCustomProcedureProperties::ClassRef();
}

TMetaCustomProcedure::TMetaCustomProcedure(TVGObject* parent) : TMetaObject(parent) {
  if (TDBACoreClassManager* manager = GetClassManager())
    FParametersOwner = manager->ClassMethods()->CreateParameters(this);
  // The cast below is unchecked, so a missing list, or one that isn't a TMetaParameters, is
  // replaced first by a plain list that makes TMetaParameter items.
  if (!FParametersOwner || !FParametersOwner->InheritsFrom(TMetaParameters::StaticClass())) {
    FParametersOwner = MakeOwned<TMetaParameters>(this);
    FParametersOwner->SetItemClass(TMetaParameter::ClassRef());
  }
  FParameters = static_cast<TMetaParameters*>(FParametersOwner.get());
  AddChildList(FParameters);
}

void TMetaCustomProcedure::RecreateParameterList() {
  TDBACoreClassManager* manager = GetClassManager();
  // Only an empty list may be exchanged: the new one starts without items, so replacing a filled
  // list would lose its parameters.
  if (!manager || FParameters->GetCount() > 0) return;
  TOwned<TMetaObjectList> list = manager->ClassMethods()->CreateParameters(this);
  auto* parameters = dynamic_cast<TMetaParameters*>(list.get());
  // A list of the class already in use brings nothing new, so the current one stays and the fresh
  // one goes with its local owner.
  if (!parameters || parameters->GetObjectClass() == FParameters->GetObjectClass()) return;
  // The old list must leave the child lists before the move below releases it, or a dangling
  // pointer would stay among them. Its position is read before that, so that the new list takes
  // the same place: a list found at 1 is put back at 1. A position below 0 means it wasn't a child
  // list, and the new one is simply added.
  const int position = IndexOfChildList(FParameters);
  RemoveChildList(FParameters);
  FParametersOwner = std::move(list);
  FParameters = parameters;
  if (position < 0)
    AddChildList(FParameters);
  else
    InsertChildList(position, FParameters);
}

TMetaCustomProcedure::~TMetaCustomProcedure() {
  // Cleared before the list is destroyed, so that GetParameterList answers null, not a dying list,
  // to code that runs meanwhile.
  FParameters = nullptr;
  FParametersOwner.reset();
}

void TMetaCustomProcedure::SetSource(const QString& text) {
  if (text == FSource) return;
  // The change is recorded while FSource still holds the old text.
  PropertyChanged(mdBody);
  FSource = text;
}

void TMetaCustomProcedure::GetBodyCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langDefinition"), QStringLiteral("Definition"));
}

void TMetaCustomProcedure::LoadParameterFromQuery(TEngQuery* query, int flags) {
  LoadRowIntoList(FParameters, query, flags);
}

void TMetaCustomProcedure::RefreshParameters(int flags) {
  FParameters->Refresh(flags, TMetadataFilter());
}

void TMetaCustomProcedure::GetExecuteStatement(QString& text) {
  text.clear();
  // A property bag of another class builds no call, and the text then stays empty as cleared
  // above.
  if (auto* properties = dynamic_cast<TMetaCustomProcedureProperties*>(GetProperties()))
    properties->GetCallText(text);
}

TMetaObjectList* TMetaCustomProcedure::GetParameters() {
  return FParameters;
}

void TMetaCustomProcedure::SetParameters(TMetaObjectList* list) {
  // A null list is ignored too; both cases return before the routine is marked as modified.
  if (!list || list == FParameters) return;
  MarkModified(ckProperty);
  FParameters->Assign(list);
}

int TMetaCustomProcedure::GetParameterCount() {
  return FParameters->GetCount();
}

TMetaParameter* TMetaCustomProcedure::GetParameter(int index) {
  return FParameters->GetParameter(index);
}

// Visits the parameters in list order and stops at the first one the predicate accepts: with an
// input, an output and another input parameter, HasOutputParameters ends at index 1. Items that
// are not a TMetaParameter are skipped, and an empty list gives false.
bool TMetaCustomProcedure::ForEachParameter(const std::function<bool(TMetaParameter*)>& predicate) {
  for (int i = 0; i < FParameters->GetCount(); ++i)
    if (TMetaParameter* parameter = FParameters->GetParameter(i); parameter && predicate(parameter))
      return true;
  return false;
}

bool TMetaCustomProcedure::HasOutputParameters() {
  return ForEachParameter([](TMetaParameter* p) { return p->IsOutput(); });
}

bool TMetaCustomProcedure::HasInputParameters() {
  return ForEachParameter([](TMetaParameter* p) { return p->IsInput(); });
}

bool TMetaCustomProcedure::SupportsRowLimit() {
  TMetaDatabase* database = GetDatabase();
  return database && database->SupportsRowLimit();
}

void TMetaCustomProcedure::GetDataCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langResults"), QStringLiteral("Results"));
}

void TMetaCustomProcedure::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaCustomProcedure*>(source);
  if (!other || other == this) return;
  FParameters->Assign(other->FParameters);
  // Written directly and not through SetSource, so this line records no body change.
  FSource = other->FSource;
}

// ---------------------------------------------------------------------------------------------------
// TMetaFunction

TVGObjectClass TMetaFunction::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetFunctionsClass() : TMetaFunctions::ClassRef();
}

TMetaFunction::TMetaFunction(TVGObject* parent) : TMetaCustomProcedure(parent) {
  if (TDBACoreClassManager* manager = GetClassManager())
    FReturnTypeOwner = manager->ClassMethods()->CreateDataType(this);
  // Gives the cast below the same guarantee as for the parameter list: whatever the manager
  // answers, FReturnType points to a TMetaDataType, and the methods use it without a null test.
  if (!FReturnTypeOwner || !FReturnTypeOwner->InheritsFrom(TMetaDataType::StaticClass()))
    FReturnTypeOwner.reset(new TMetaDataType(this));
  FReturnType = static_cast<TMetaDataType*>(FReturnTypeOwner.get());
}

TMetaFunction::~TMetaFunction() {
  // The owning member is destroyed after this body, so the raw pointer is cleared while its target
  // still exists.
  FReturnType = nullptr;
}

void TMetaFunction::SetReturnTypeName(const QString& name) {
  FReturnType->SetObjectName(name);
}

void TMetaFunction::SetReturnSize(int value) {
  FReturnType->SetSize(value);
}

void TMetaFunction::SetReturnPrecision(int value) {
  FReturnType->SetPrecision(value);
}

void TMetaFunction::AssignReturnType(TMetaDataType* type) {
  FReturnType->Assign(type);
}

void TMetaFunction::GetReturnTypeText(QString& text) {
  FReturnType->GetSQLClause(text);
}

void TMetaFunction::Assign(TObject* source) {
  TMetaCustomProcedure::Assign(source);
  auto* other = dynamic_cast<TMetaFunction*>(source);
  if (other && other != this) FReturnType->Assign(other->FReturnType);
}

void TMetaFunction::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  FReturnType->Load(query, flags);
}

void TMetaFunction::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaCustomProcedure::SaveToKeeper(keeper);
  // Another kind of keeper has no place for the return type. It is then not saved, and
  // LoadFromKeeper leaves the current return type as it is.
  if (auto* own = dynamic_cast<TMetaTypedObjectKeeper*>(keeper))
    own->SetDataTypeKeeper(FReturnType->CreateKeeper());
}

void TMetaFunction::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaCustomProcedure::LoadFromKeeper(keeper);
  auto* own = dynamic_cast<TMetaTypedObjectKeeper*>(keeper);
  if (own && own->GetDataTypeKeeper()) FReturnType->RestoreFromKeeper(own->GetDataTypeKeeper());
}

void TMetaFunction::ClearModifications(bool keep) {
  TMetaCustomProcedure::ClearModifications(keep);
  // The return type has a modified state of its own, which the base call doesn't reach; with keep
  // set it stays.
  if (!keep) FReturnType->ClearModified(false);
}

// ---------------------------------------------------------------------------------------------------
// TMetaParameters

TMetaParameters::TMetaParameters(TVGObject* parent) : TMetaObjectList(parent) {
  SetScopeOption(true);
}

TMetaParameter* TMetaParameters::GetParameter(int index) {
  // An item of another class comes back as null, so loops over the list test the result.
  return dynamic_cast<TMetaParameter*>(GetItem(index));
}

void TMetaParameters::GetArgumentListText(QString& text) {
  text.clear();
  auto* container = dynamic_cast<IParameterContainer*>(GetOwnerObject());
  if (!container) return;
  QString separator;
  container->GetParameterSeparator(separator);
  for (int i = 0; i < GetCount(); ++i) {
    TMetaParameter* parameter = GetParameter(i);
    if (!parameter || !parameter->IsVisible()) continue;
    QString value;
    parameter->GetValueText(value);
    if (value.isEmpty()) continue;
    // The separator is written only when a value already stands in the text, so skipped parameters
    // leave no gap: the values 1, empty and 'a' with the separator ", " give 1, 'a'.
    if (!text.isEmpty()) text += separator;
    text += value;
  }
}

void TMetaParameters::GetNamesText(bool joined, QString& text) {
  if (joined) {
    GetJoinedDefinitions(QStringLiteral(", "), false, text);
    return;
  }
  QStringList names;
  for (int i = 0; i < GetCount(); ++i) names << GetItem(i)->GetName();
  text = names.join(QStringLiteral(", "));
}

void TMetaParameters::GetNameTemplate(QString& text) {
  text = GetCount() == 1 ? QStringLiteral("{scope} {name} {datatype}")
                         : QStringLiteral("{scope}>>  {name}>>  {datatype}");
}
