/*
 * Implements the smaller metadata kinds: synonyms, stored queries, types, exceptions and user
 * profiles. A synonym holds its target in a reference property made on first use, passes questions
 * about data to that target, and writes its own SELECT statements against its own name. A stored
 * query first checks whether its text is a SELECT, and only then offers SQL for its data or for an
 * empty result. The remaining kinds mostly supply their type keyword and the class of their owner
 * list, which the class manager may replace.
 */
#include "MetaMinorKinds.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "uLocalizer.h"

// ---------------------------------------------------------------------------------------------------
// Whether a text returns rows

bool QueryTextReturnsRows(const QString& sql) {
  // Skips blanks, opening parentheses and comments, then looks for the word SELECT in either case.
  // "(SELECT 1)" passes, while a text that begins with another word, such as WITH, does not.
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql.at(i);
    if (c.isSpace() || c == u'(') {
      ++i;
    } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
      // A line comment without a line break runs to the end of the text, which leaves nothing to
      // match and gives False.
      const qsizetype end = sql.indexOf(u'\n', i + 2);
      i = end < 0 ? n : end + 1;
    } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      // An unclosed comment holds the rest of the text.
      if (end < 0) return false;
      i = end + 2;
    } else {
      break;
    }
  }
  static const QString kSelect = QStringLiteral("SELECT");
  if (sql.mid(i, kSelect.size()).compare(kSelect, Qt::CaseInsensitive) != 0) return false;
  const qsizetype after = i + kSelect.size();
  // SELECT must be a whole word: "SELECT*" and a bare "SELECT" pass, "SELECTED" and "SELECT_X" do
  // not.
  return after >= n || !(sql.at(after).isLetterOrNumber() || sql.at(after) == u'_' || sql.at(after) == u'$');
}

namespace {

TVGObjectClass ManagedListClass(TVGObjectClass (TDBACoreClassManager::TClassMethods::*getter)() const,
                                TVGObjectClass fallback) {
  // Takes the getter as a member pointer, so the kinds below share one test for a missing manager.
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? (manager->ClassMethods()->*getter)() : fallback;
}

// The target's answer; False without a target that holds rows.
bool TargetSays(IDataContainer* rows, bool (IDataContainer::*question)()) {
  return rows && (rows->*question)();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Synonyms

TVGObjectClass TMetaCustomSynonym::TClassMethods::GetOwnerClass() const {
  return ManagedListClass(&TDBACoreClassManager::TClassMethods::GetSynonymsClass, TMetaSynonyms::ClassRef());
}

TMetaCustomSynonym::TMetaCustomSynonym(TVGObject* parent) : TMetaObject(parent) {}

TMetaCustomSynonym::~TMetaCustomSynonym() = default;

// Creates the property on the first call and keeps it for the synonym's lifetime. Returns null
// when the class methods name no property class, so callers test the result.
TMetaObjectReferenceProperty* TMetaCustomSynonym::GetTarget() {
  if (!FTargetMade) {
    // Set before the creation, so a class without a target property is asked only once and a call
    // made during creation does not start a second one.
    FTargetMade = true;
    if (const TVGObjectClass propertyClass =
            static_cast<const TClassMethods*>(ClassMethods())->GetTargetPropertyClass()) {
      // The static cast below relies on this.
      VG_ASSERT(propertyClass.InheritsFrom(TMetaObjectReferenceProperty::StaticClass()),
                "DBACoreEngine: a synonym's target is a reference property");
      FTarget = TOwned<TMetaObjectReferenceProperty>(
          static_cast<TMetaObjectReferenceProperty*>(propertyClass->Create(this)));
    }
  }
  return FTarget.get();
}

TMetaObject* TMetaCustomSynonym::GetTargetObject() {
  TMetaObjectReferenceProperty* target = GetTarget();
  return target ? target->GetObject() : nullptr;
}

void TMetaCustomSynonym::SetTargetName(const QString& name) {
  // Without a target property the name is dropped silently; SetTargetObject behaves the same way.
  if (TMetaObjectReferenceProperty* target = GetTarget()) target->NameChanged(name);
}

void TMetaCustomSynonym::SetTargetObject(TMetaObject* object) {
  if (TMetaObjectReferenceProperty* target = GetTarget()) target->SetObject(object);
}

QString TMetaCustomSynonym::GetTargetQualifiedName() {
  TMetaObjectReferenceProperty* target = GetTarget();
  return target ? target->GetQualifiedDisplayName() : QString();
}

void TMetaCustomSynonym::GetTargetClassList(TVGClassList& classes, int kind) {
  // GetTargetClasses then starts from an empty list, so classes left by an earlier call do not
  // remain.
  classes.Clear();
  GetTargetClasses(classes, kind);
}

void TMetaCustomSynonym::SetIsPublic(bool value) {
  if (value == FIsPublic) return;
  FIsPublic = value;
  Changed();
}

QString TMetaCustomSynonym::GetDataSourceName() {
  // A public synonym is written with display name mode 0, the unqualified name; others use mode 1.
  return GetDisplayName(FIsPublic ? 0 : 1);
}

// Gives the target's data interface, or null when there is no target or it is neither a field
// container nor a synonym. The test against this keeps a synonym that names itself from asking
// itself without end. A synonym of another synonym passes the question along.
IDataContainer* TMetaCustomSynonym::TargetRows() {
  TMetaObject* target = GetTargetObject();
  if (!target || target == this) return nullptr;
  if (!target->InheritsFrom(TMetaFieldContainer::StaticClass()) &&
      !target->InheritsFrom(TMetaCustomSynonym::StaticClass()))
    return nullptr;
  return dynamic_cast<IDataContainer*>(target);
}

void TMetaCustomSynonym::GetSelectAllSQL(QString& text) {
  text = QStringLiteral("SELECT * FROM %1").arg(GetDataSourceName());
}

void TMetaCustomSynonym::GetDataCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langData"), QStringLiteral("Data"));
}

void TMetaCustomSynonym::GetEmptySelectSQL(QString& text) {
  // The false condition returns the column layout without a row.
  text = QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(GetDataSourceName());
}

void TMetaCustomSynonym::GetCountSQL(QString& text) {
  text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(GetDataSourceName());
}

bool TMetaCustomSynonym::CanEditData() {
  // The answer comes from the target, so a synonym whose target cannot be resolved says False. The
  // questions below work the same way.
  return TargetSays(TargetRows(), &IDataContainer::CanEditData);
}

bool TMetaCustomSynonym::CanGenerateQuery() {
  return TargetSays(TargetRows(), &IDataContainer::CanGenerateQuery);
}

bool TMetaCustomSynonym::CanViewData() {
  return TargetSays(TargetRows(), &IDataContainer::CanViewData);
}

bool TMetaCustomSynonym::CanBulkInsert() {
  return TargetSays(TargetRows(), &IDataContainer::CanBulkInsert);
}

bool TMetaCustomSynonym::CanEmpty() {
  return TargetSays(TargetRows(), &IDataContainer::CanEmpty);
}

void TMetaCustomSynonym::GetDeleteAllSQL(bool truncate, QString& text) {
  // Cleared first, so the caller gets empty text when no target holds rows.
  text.clear();
  if (IDataContainer* rows = TargetRows()) rows->GetDeleteAllSQL(truncate, text);
}

void TMetaCustomSynonym::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("SYNONYM");
}

void TMetaCustomSynonym::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaCustomSynonym*>(source);
  if (!other || other == this) return;
  // GetTarget makes the property on both sides where their classes have one; the reference is
  // copied only if both do.
  if (TMetaObjectReferenceProperty* target = GetTarget(); target && other->GetTarget())
    target->Assign(other->GetTarget());
  FIsPublic = other->FIsPublic;
}

void TMetaCustomSynonym::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // The target reads its part from the same row as the synonym.
  if (TMetaObjectReferenceProperty* target = GetTarget()) target->LoadFromQuery(query, flags);
  FLoadedIsPublic = FIsPublic;
}

// The target is a separate object with its own modified state, so an edit there counts as a change
// of the synonym as well.
bool TMetaCustomSynonym::IsModified() {
  if (TMetaObject::IsModified()) return true;
  TMetaObjectReferenceProperty* target = GetTarget();
  return target && target->IsModified();
}

// ---------------------------------------------------------------------------------------------------
// Stored queries

TVGObjectClass TMetaQuery::TClassMethods::GetOwnerClass() const {
  return TMetaQueries::ClassRef();
}

TMetaQuery::TMetaQuery(TVGObject* parent) : TMetaObject(parent) {
  // A query counts as existing from the moment it is constructed.
  SetNew(false);
}

bool TMetaQuery::ReturnsData() {
  return QueryTextReturnsRows(FSQL);
}

// Gives the text ready to be embedded in another statement, or empty text when it is not a SELECT.
// With terminator ";" the text "SELECT 1; " becomes "SELECT 1".
void TMetaQuery::GetDataSQL(QString& text) {
  text.clear();
  if (!ReturnsData()) return;
  text = FSQL;
  const QString terminator = StatementTerminatorOf(this);
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  // Trailing blanks had to go first, or the terminator would not be found at the end. One
  // terminator is removed.
  if (!terminator.isEmpty() && text.endsWith(terminator)) text.chop(terminator.size());
}

void TMetaQuery::GetEmptyDataSQL(QString& text) {
  text.clear();
  if (!ReturnsData()) return;
  QString data;
  GetDataSQL(data);
  TMetaDatabase* database = GetDatabase();
  // The query stands on lines of its own inside the parentheses, so a line comment at its end
  // cannot swallow the closing one. Without a database, or without support for derived tables, the
  // query is returned unfiltered.
  if (database && database->SupportsDerivedTables())
    text = QStringLiteral("SELECT * FROM (\r\n%1\r\n) VG_SOURCE_QUERY WHERE 1 = 0").arg(data);
  else
    text = data;
}

void TMetaQuery::GetDataCaption(QString& text) {
  text = QStringLiteral("Query Results");
}

void TMetaQuery::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TMetaQuery*>(source)) FSQL = other->FSQL;
}

TVGObject* TMetaQuery::GetDirectParent() {
  TMetaDatabase* database = GetDatabase();
  // The database stands as the direct parent where there is one; the base class's answer is the
  // fallback.
  return database ? static_cast<TVGObject*>(database) : TMetaObject::GetDirectParent();
}

void TMetaQuery::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitQuery(this);
}

TMetaQuery* TMetaQueries::AddQuery() {
  // Null when the list creates items of a class other than TMetaQuery.
  return dynamic_cast<TMetaQuery*>(AddNew());
}

void TMetaQueries::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitQueryList(this);
}

// ---------------------------------------------------------------------------------------------------
// Types, exceptions and user profiles

TVGObjectClass TMetaType::TClassMethods::GetOwnerClass() const {
  return ManagedListClass(&TDBACoreClassManager::TClassMethods::GetTypesClass, TMetaTypes::ClassRef());
}

void TMetaType::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("TYPE");
}

TVGObjectClass TMetaException::TClassMethods::GetOwnerClass() const {
  return ManagedListClass(&TDBACoreClassManager::TClassMethods::GetExceptionsClass,
                          TMetaExceptions::ClassRef());
}

void TMetaException::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("EXCEPTION");
}

void TMetaException::Assign(TObject* source) {
  TMetaObject::Assign(source);
  // A source of another class leaves the message as it was, after the base has copied its share.
  if (auto* other = dynamic_cast<TMetaException*>(source)) FErrorMessage = other->FErrorMessage;
}

TVGObjectClass TMetaUserProfile::TClassMethods::GetOwnerClass() const {
  return ManagedListClass(&TDBACoreClassManager::TClassMethods::GetUserProfilesClass,
                          TMetaUserProfiles::ClassRef());
}

void TMetaUserProfile::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("PROFILE");
}
