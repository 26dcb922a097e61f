/*
 * Turns foreign keys into constraint SQL and gathers, under each referenced table, the keys that
 * point at it. A key's text is put together in KeyClause from its column pairs, the referenced
 * table's name and the rules, and is then wrapped as a separate statement or an inline clause. In
 * the other direction, ExecuteRefresh matches the referenced names of keys against the owner's
 * qualified name, through the current TForeignKeyReferenceIndex or by walking the tables. Every
 * reference listens for its key's destruction, so it can forget the key and leave its list. The
 * indexes share one file-level chain and must be destroyed in reverse order of creation.
 */
#include "MetaForeignKey.h"
#include "DBACoreEngine.h"
#include "MetaForeignKeyIndex.h"

#include "DBACoreClassManager.h"
#include "MetaDatabase.h"
#include "StringProcs.h"
#include "uLocalizer.h"

#include <functional>

namespace {

// Indexed directly by the fr* values, so the order must follow that enum: frCascade is 2 and picks
// "CASCADE". A new action needs its text at the matching position.
const char* const cRuleTexts[] = {"NO ACTION", "RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT"};

// The table lists of every schema of the database, and the database's own where it keeps one.
std::vector<TMetaObjectList*> TableListsOf(TMetaDatabase* database) {
  std::vector<TMetaObjectList*> lists;
  TDBACoreClassManager* manager = GetClassManager();
  // Without a database or a class manager the result is empty, and callers simply visit no tables.
  if (!database || !manager) return lists;
  const TVGObjectClass tableClass = manager->ClassMethods()->GetTableClass();
  // The list is looked up by item class, so a holder that keeps no table list adds nothing. The
  // type check makes the static_cast valid.
  const auto add = [&](TVGObject* holder) {
    TVGObjectList* found = holder->FindChildListByItemClass(tableClass, false);
    if (found && found->InheritsFrom(TMetaObjectList::StaticClass()))
      lists.push_back(static_cast<TMetaObjectList*>(found));
  };
  if (TMetaObjectList* schemas = database->GetNameSpaces())
    for (int i = 0; i < schemas->GetCount(); ++i) add(schemas->GetItem(i));
  // The database comes after its schemas; this order carries through to the order in which keys
  // are visited.
  add(database);
  return lists;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMetaForeignKeyPart

TVGObjectClass TMetaForeignKeyPart::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  // The class manager may supply a server kind's own list class; the generic one stands in while
  // no manager exists.
  return manager ? manager->ClassMethods()->GetForeignKeyPartsClass() : TMetaForeignKeyParts::ClassRef();
}

void TMetaForeignKeyPart::SetReferencedFieldName(const QString& name) {
  // An equal name leaves before MarkModified, so setting the same value again does not make the
  // part look changed. The comparison is exact, so a change of letter case alone counts.
  if (name == FReferencedName) return;
  MarkModified(ckProperty);
  FReferencedName = name;
}

TMetaForeignKey* TMetaForeignKeyPart::GetForeignKey() {
  TMetaObject* parent = GetParentObject();
  return parent && parent->InheritsFrom(TMetaForeignKey::StaticClass())
             ? static_cast<TMetaForeignKey*>(parent)
             : nullptr;
}

// Resolved anew at each call: part to key, key to referenced table, table to column by name. Any
// missing link gives null, so callers need a fallback built on the stored name.
TMetaField* TMetaForeignKeyPart::GetReferencedField() {
  TMetaForeignKey* key = GetForeignKey();
  TMetaObject* table = key ? key->GetForeignTable() : nullptr;
  if (!table || !table->InheritsFrom(TMetaFieldContainer::StaticClass())) return nullptr;
  TMetaObject* field = static_cast<TMetaFieldContainer*>(table)->FindField(FReferencedName);
  return field && field->InheritsFrom(TMetaField::StaticClass()) ? static_cast<TMetaField*>(field) : nullptr;
}

QString TMetaForeignKeyPart::GetFullName(int mode, bool includeParents) {
  QString name = TFieldBasedItem::GetFullName(mode, includeParents);
  if (TMetaField* field = GetReferencedField()) name += QStringLiteral("<->") + field->GetQualifiedName();
  return name;
}

void TMetaForeignKeyPart::Assign(TObject* source) {
  TFieldBasedItem::Assign(source);
  if (auto* other = dynamic_cast<TMetaForeignKeyPart*>(source); other && other != this)
    SetReferencedFieldName(other->FReferencedName);
}

// Names come out in part order, which must match the order of the key's own columns, because the
// two lists are paired by position in the SQL.
QString TMetaForeignKeyParts::GetReferencedNamesText(bool quoted, const QString& separator) {
  QStringList names;
  TMetaDatabase* database = GetDatabase();
  for (int i = 0; i < GetCount(); ++i) {
    TMetaForeignKeyPart* part = GetPart(i);
    QString name = part->GetReferencedFieldName();
    if (quoted) {
      // The real column knows its display name best. With the table or column unresolved the
      // database quotes the stored name, and without a database the name stays as it is.
      if (TMetaField* field = part->GetReferencedField())
        name = field->GetDisplayName(0);
      else if (database)
        name = database->QuoteIdentifier(name);
    }
    names << name;
  }
  return names.join(separator);
}

// Uses the list's own CompareNames, unlike ContainsForeignColumn of the key, which compares with
// == and so tells letter cases apart.
bool TMetaForeignKeyParts::ReferencesColumn(const QString& name) {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareNames(GetPart(i)->GetReferencedFieldName(), name) == 0) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// TMetaForeignKey

TVGObjectClass TMetaForeignKey::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetForeignKeysClass() : TMetaForeignKeys::ClassRef();
}

void TMetaForeignKey::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  TDBACoreClassManager* manager = GetClassManager();
  classes.Add(manager ? manager->ClassMethods()->GetForeignKeyPartClass() : TMetaForeignKeyPart::ClassRef());
}

bool TMetaForeignKey::TClassMethods::SupportsRule(int, int) const {
  // With False for both kinds, GetRulesClause writes no rule at all; a server kind has to override
  // this to get its ON DELETE or ON UPDATE text.
  return false;
}

void TMetaForeignKey::TClassMethods::GetRuleText(int action, QString& text) const {
  // The range check keeps the index inside cRuleTexts: 3 gives "SET NULL", while 5 or a negative
  // value takes the localized fallback.
  if (action >= frNoAction && action <= frSetDefault)
    text = QString::fromLatin1(cRuleTexts[action]);
  else
    text = LocalizeText(QStringLiteral("langNone"), QStringLiteral("(none)")).toUpper();
}

TMetaForeignKey::~TMetaForeignKey() {
  // Done in the destructor body, while FParts and the key's other members still exist.
  SetupChildList(false, FParts, -1, false, {}, {});
}

TMetaForeignKeyParts* TMetaForeignKey::GetColumns() {
  // A key that was just created has no parts list yet; making it here lets AddPart and the text
  // methods work without a separate setup call.
  if (!FParts) CreateChildLists();
  return FParts.get();
}

// Parts are appended, so the order of the calls is the order of the key's columns.
TMetaForeignKeyPart* TMetaForeignKey::AddPart(const QString& columnName, const QString& referencedName) {
  auto* part = static_cast<TMetaForeignKeyPart*>(GetColumns()->AddNew());
  part->SetObjectName(columnName);
  part->SetReferencedFieldName(referencedName);
  return part;
}

bool TMetaForeignKey::ContainsColumn(const QString& name) {
  TMetaForeignKeyParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i)
    if (parts->GetItem(i)->GetName() == name) return true;
  return false;
}

bool TMetaForeignKey::ContainsForeignColumn(const QString& name) {
  TMetaForeignKeyParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i)
    if (parts->GetPart(i)->GetReferencedFieldName() == name) return true;
  return false;
}

// Display names serve the SQL, plain names the information text. A key without parts gives an
// empty text.
void TMetaForeignKey::GetColumnNamesText(bool displayNames, QString& text) {
  QStringList names;
  TMetaForeignKeyParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i)
    names << (displayNames ? parts->GetItem(i)->GetDisplayName(0) : parts->GetItem(i)->GetName());
  text = names.join(QStringLiteral(", "));
}

void TMetaForeignKey::GetForeignColumnNamesText(bool displayNames, QString& text) {
  TMetaForeignKeyParts* parts = GetColumns();
  text = parts ? parts->GetReferencedNamesText(displayNames, QStringLiteral(", ")) : QString();
}

TMetaTable* TMetaForeignKey::GetTable() {
  TMetaObject* parent = GetParentObject();
  return parent && parent->InheritsFrom(TMetaTable::StaticClass()) ? static_cast<TMetaTable*>(parent)
                                                                   : nullptr;
}

void TMetaForeignKey::SetDeleteRule(quint8 rule) {
  // Leaving early keeps an unchanged rule from marking the key modified, which matters to Assign,
  // since it sets both rules unconditionally.
  if (rule == FDeleteRule) return;
  MarkModified(ckProperty);
  FDeleteRule = rule;
}

void TMetaForeignKey::SetUpdateRule(quint8 rule) {
  if (rule == FUpdateRule) return;
  MarkModified(ckProperty);
  FUpdateRule = rule;
}

QString TMetaForeignKey::GetDeleteRuleText() {
  QString text;
  KeyMethods()->GetRuleText(FDeleteRule, text);
  return text;
}

QString TMetaForeignKey::GetUpdateRuleText() {
  QString text;
  KeyMethods()->GetRuleText(FUpdateRule, text);
  return text;
}

// Surrounding blanks and letter case do not matter: " set null " gives 3. Empty or unknown text
// falls through to frRestrict, which is not the frNoAction a new key starts with.
quint8 TMetaForeignKey::RuleFromText(const QString& text) {
  const QString upper = text.trimmed().toUpper();
  if (upper == QLatin1String("NO ACTION")) return frNoAction;
  if (upper == QLatin1String("CASCADE")) return frCascade;
  if (upper == QLatin1String("SET NULL")) return frSetNull;
  if (upper == QLatin1String("SET DEFAULT")) return frSetDefault;
  return frRestrict;
}

// The default rule is left unwritten. With the default frNoAction, a rule of 2 gives "ON DELETE
// CASCADE" and a rule of 0 gives an empty text.
void TMetaForeignKey::GetDeleteRuleClause(QString& text) {
  text = FDeleteRule != KeyMethods()->GetDefaultDeleteRule()
             ? QStringLiteral("ON DELETE ") + GetDeleteRuleText()
             : QString();
}

void TMetaForeignKey::GetUpdateRuleClause(QString& text) {
  text = FUpdateRule != KeyMethods()->GetDefaultUpdateRule()
             ? QStringLiteral("ON UPDATE ") + GetUpdateRuleText()
             : QString();
}

void TMetaForeignKey::GetRulesClause(QString& text) {
  text.clear();
  TMetaDatabase* database = GetDatabase();
  // Without a database the rules are asked about for version 0.
  const int version = database ? database->GetServerVersion() : 0;
  QString part;
  if (KeyMethods()->SupportsRule(rkDelete, version)) {
    GetDeleteRuleClause(part);
    AppendWithSeparator(text, part, QStringLiteral("\r\n    "));
  }
  if (KeyMethods()->SupportsRule(rkUpdate, version)) {
    // The getter overwrites part, with an empty text for a default rule, so the delete clause
    // cannot be carried over into the update clause.
    GetUpdateRuleClause(part);
    AppendWithSeparator(text, part, QStringLiteral("\r\n    "));
  }
}

// Shared by GetDefinition and GetInlineDefinition, so both write the same key text. Optional
// pieces bring their own spacing: the prefix its trailing blank, the rules their leading line
// break, so an absent piece leaves no gap.
QString TMetaForeignKey::KeyClause() {
  QString prefix, columns, referencedColumns, rules;
  GetForeignKeyKeywordPrefix(prefix);
  if (!prefix.isEmpty()) prefix += QLatin1Char(' ');
  GetColumnNamesText(true, columns);
  GetForeignColumnNamesText(true, referencedColumns);
  GetRulesClause(rules);
  if (!rules.isEmpty()) rules.prepend(QStringLiteral("\r\n    "));
  QString table;
  // The table object gives its own display name if it can be found. Otherwise the stored name is
  // quoted by the database, so a key can still be scripted while its table is not loaded.
  if (TMetaObject* foreign = GetForeignTable())
    table = foreign->GetDisplayName(1);
  else if (TMetaDatabase* database = GetDatabase())
    table = database->QuoteQualifiedName(GetForeignTableName());
  else
    table = GetForeignTableName();
  // All six texts go into one arg call, which replaces them in a single pass. Chained calls would
  // treat a "%1" inside a column or table name as a placeholder.
  return QStringLiteral("%1FOREIGN KEY %2(%3)\r\n    REFERENCES %4(%5)%6")
      .arg(prefix, ConstraintPrefix(GetConstraint()), columns, table, referencedColumns, rules);
}

void TMetaForeignKey::GetDefinition(QString& text) {
  text = ConstraintAddStatement(this, GetConstraint(), KeyClause());
}

void TMetaForeignKey::GetInlineDefinition(QString& text) {
  text = ConstraintInlineClause(this, GetConstraint(), KeyClause());
}

void TMetaForeignKey::GetDropScript(QString& text, bool cascade) {
  GetConstraint()->GetDropScript(cascade, text);
}

bool TMetaForeignKey::NeedsRecreate() {
  // Any one of the three is enough. The referenced table is asked separately because it lives in
  // the property bag, not among the parts.
  return HasChangeDetail(mdChanged) || HasChangedChildren() || GetKeyProperties()->ForeignTable->IsModified();
}

void TMetaForeignKey::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaForeignKey*>(source);
  // A source of another class, or the key itself, gets no further than the inherited assignment.
  if (!other || other == this) return;
  if (TMetaForeignKeyParts* parts = GetColumns(); parts && other->GetColumns())
    parts->Assign(other->GetColumns());
  SetDeleteRule(other->FDeleteRule);
  SetUpdateRule(other->FUpdateRule);
  // GetConstraint makes the constraint object on demand, so the copy works for a key that has none
  // yet.
  GetConstraint()->Assign(other->GetConstraint());
}

QString TMetaForeignKey::GetFullCaption(int mode, bool includeParents) {
  QString caption = GetFullName(mode, includeParents);
  const QString table = GetForeignTableName();
  if (!table.isEmpty()) caption += QStringLiteral(" (%1)").arg(table);
  return caption;
}

void TMetaForeignKey::GetInfoText(QString& text) {
  TMetaObject::GetInfoText(text);
  QString columns, referenced;
  GetColumnNamesText(false, columns);
  GetForeignColumnNamesText(false, referenced);
  // For a key on a and b this reads "a, b <-> parent (id_a, id_b)", with plain names rather than
  // quoted ones.
  AppendInfoLine(text, LocalizeText(QStringLiteral("langReferences"), QStringLiteral("References")),
                 QStringLiteral("%1 <-> %2 (%3)").arg(columns, GetForeignTableName(), referenced));
}

void TMetaForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // The constraint's own attributes are read from the same query row as the key.
  GetConstraint()->Load(query, flags);
}

void TMetaForeignKey::CreateChildLists() {
  TMetaObject::CreateChildLists();
  // Makes repeated calls harmless: an existing parts list, with its parts, is kept.
  if (FParts) return;
  TDBACoreClassManager* manager = GetClassManager();
  TOwned<TMetaObjectList> made =
      manager ? manager->ClassMethods()->CreateForeignKeyParts(this) : TOwned<TMetaObjectList>();
  // The manager's list is taken over only if it really is a parts list, as FParts is typed.
  // Otherwise a generic list is made and told its item class, which AddNew relies on to create
  // parts.
  if (made && made->InheritsFrom(TMetaForeignKeyParts::StaticClass())) {
    FParts.reset(static_cast<TMetaForeignKeyParts*>(made.release()));
  } else {
    FParts = MakeOwned<TMetaForeignKeyParts>(this);
    FParts->SetItemClass(TMetaForeignKeyPart::ClassRef());
  }
  // The parts go in as the first child list, unless the list is already registered with the key.
  if (!HasChildList(FParts.get())) InsertChildList(0, FParts.get());
}

void TMetaForeignKey::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("FOREIGN KEY");
}

// ---------------------------------------------------------------------------------------------------
// TMetaForeignKeys

TMetaForeignKey* TMetaForeignKeys::FindByColumn(const QString& name) {
  // The type check comes first because GetForeignKey casts without checking.
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->InheritsFrom(TMetaForeignKey::StaticClass()) && GetForeignKey(i)->ContainsColumn(name))
      return GetForeignKey(i);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TMetaForeignKeyReference

TVGObjectClass TMetaForeignKeyReference::TClassMethods::GetOwnerClass() const {
  return TMetaForeignKeyReferences::ClassRef();
}

bool TMetaForeignKeyReference::TClassMethods::ClassSupportsComments() const {
  TDBACoreClassManager* manager = GetClassManager();
  // Without a manager comments count as supported.
  return !manager || manager->ClassMethods()->CanHaveComment(manager->ClassMethods()->GetForeignKeyClass());
}

TMetaForeignKeyReference::~TMetaForeignKeyReference() {
  // Without this, a key that outlives the reference would later notify a freed object.
  if (FKey) FKey->RemoveDestroyListener(this);
}

void TMetaForeignKeyReference::SetForeignKey(TMetaForeignKey* key) {
  if (key == FKey) return;
  // The old key must stop notifying before the pointer is replaced; otherwise its destruction
  // would clear the new key's pointer.
  if (FKey) FKey->RemoveDestroyListener(this);
  FKey = key;
  if (FKey) {
    FKey->AddDestroyListener(this, TNotifyEvent::Bind<&TMetaForeignKeyReference::KeyDestroyed>(this));
    // The name is copied as it is now. GetKeyName reads the live key while there is one and falls
    // back to this copy once the key is gone.
    SetObjectName(FKey->GetName());
  }
}

void TMetaForeignKeyReference::KeyDestroyed(TObject*) {
  // Cleared before the handler runs, because the handler may destroy this reference, and its
  // destructor would otherwise call into the dying key. The handler is then copied to a local,
  // since ItemRemoved sets OnKeyGone to null while the call is still running.
  FKey = nullptr;
  // The handler may free this reference: nothing of it is touched afterwards.
  if (const auto handler = OnKeyGone) handler(this);
}

const QString& TMetaForeignKeyReference::GetKeyName() const {
  return FKey ? FKey->GetName() : GetName();
}

void TMetaForeignKeyReference::GetCommentText(QString& text) {
  if (FKey)
    FKey->GetCommentText(text);
  else
    text.clear();
}

void TMetaForeignKeyReference::GetDefinition(QString& text) {
  if (FKey)
    FKey->GetDefinition(text);
  else
    text.clear();
}

QString TMetaForeignKeyReference::GetFullName(int mode, bool includeParents) {
  // Without a key the inherited name is used. With one, the key's table is added in brackets to
  // tell apart keys of the same name on different tables.
  if (!FKey) return TMetaObject::GetFullName(mode, includeParents);
  TMetaObject* table = FKey->GetParentObject();
  return FKey->GetFullName(mode, includeParents) +
         QStringLiteral(" (%1)").arg(table ? table->GetQualifiedName() : QString());
}

// ---------------------------------------------------------------------------------------------------
// TMetaForeignKeyReferences

namespace {

// Every foreign key of every table of the database, in table-list, table and key order.
void ForEachForeignKey(TMetaDatabase* database, const std::function<void(TMetaForeignKey*)>& visit) {
  for (TMetaObjectList* tables : TableListsOf(database)) {
    for (int i = 0; i < tables->GetCount(); ++i) {
      TVGObject* item = tables->GetItem(i);
      // Kinds of table that cannot have foreign keys are passed over before their key list is
      // looked for.
      if (!item->InheritsFrom(TMetaTable::StaticClass()) ||
          !static_cast<TMetaTable*>(item)->SupportsForeignKeys())
        continue;
      TMetaObjectList* keys = FindForeignKeyList(static_cast<TMetaObject*>(item));
      for (int k = 0; keys && k < keys->GetCount(); ++k) {
        TVGObject* key = keys->GetItem(k);
        if (key->InheritsFrom(TMetaForeignKey::StaticClass())) visit(static_cast<TMetaForeignKey*>(key));
      }
    }
  }
}

// The innermost live index; the others are reached through FOuter. It is a plain pointer without
// locking, in keeping with the one-thread rule for metadata.
TForeignKeyReferenceIndex* CurrentReferenceIndex = nullptr;

}  // namespace

TForeignKeyReferenceIndex::TForeignKeyReferenceIndex(TMetaDatabase* database)
    : FDatabase(database), FOuter(CurrentReferenceIndex) {
  // One walk groups the keys by the referenced name exactly as stored. The index holds bare
  // pointers to keys found now, so those keys must stay alive while it is used.
  ForEachForeignKey(database,
                    [this](TMetaForeignKey* key) { FKeys[key->GetForeignTableName()].push_back(key); });
  CurrentReferenceIndex = this;
}

TForeignKeyReferenceIndex::~TForeignKeyReferenceIndex() {
  // Hands back to the index that was current before. Destroying an outer index first would leave
  // the chain pointing at a freed one.
  CurrentReferenceIndex = FOuter;
}

const TForeignKeyReferenceIndex* TForeignKeyReferenceIndex::Current(TMetaDatabase* database) {
  // Goes from the innermost index outwards, so a nested index for another database does not hide
  // the one asked for.
  for (const TForeignKeyReferenceIndex* index = CurrentReferenceIndex; index; index = index->FOuter)
    if (index->FDatabase == database) return index;
  return nullptr;
}

const std::vector<TMetaForeignKey*>& TForeignKeyReferenceIndex::KeysReferencing(
    const QString& tableName) const {
  // The return is by reference, so a name without keys needs an empty vector that outlives the
  // call.
  static const std::vector<TMetaForeignKey*> none;
  auto it = FKeys.constFind(tableName);
  return it == FKeys.constEnd() ? none : *it;
}

void TMetaForeignKeyReferences::ExecuteRefresh(TQueryInfoList*, int) {
  WithinUpdateOf(*this, [&] {
    Clear();
    TMetaObject* owner = GetOwnerObject();
    // The list was cleared first, so without an owner it ends up empty rather than stale.
    if (!owner) return;
    // Exactly the owner's name, letter case included.
    const QString ownerName = owner->GetQualifiedName();
    const auto add = [this](TMetaForeignKey* key) {
      auto* reference = static_cast<TMetaForeignKeyReference*>(AddNew());
      reference->SetForeignKey(key);
      // Setting the key also sets the name. Clearing the changes and the new state makes the entry
      // count as existing, not as a pending edit.
      reference->ClearChanges();
      reference->SetNew(false);
    };
    // Both paths give the same keys in the same order, since the index is filled by the same walk.
    // The index saves work when many tables refresh: 200 tables without it mean 200 walks over 200
    // tables, or 40,000 table visits, against 200 for one index.
    if (const TForeignKeyReferenceIndex* index = TForeignKeyReferenceIndex::Current(GetDatabase())) {
      for (TMetaForeignKey* key : index->KeysReferencing(ownerName)) add(key);
      return;
    }
    ForEachForeignKey(GetDatabase(), [&](TMetaForeignKey* key) {
      if (key->GetForeignTableName() == ownerName) add(key);
    });
  });
}

void TMetaForeignKeyReferences::ItemAdded(TVGObject* item) {
  TPseudoObjectList::ItemAdded(item);
  if (item->InheritsFrom(TMetaForeignKeyReference::StaticClass()))
    static_cast<TMetaForeignKeyReference*>(item)->OnKeyGone = [this](TMetaForeignKeyReference* reference) {
      Remove(reference);
    };
}

void TMetaForeignKeyReferences::ItemRemoved(TVGObject* item) {
  // Detached before the inherited handling, so a removed reference can no longer call back into
  // this list.
  if (item->InheritsFrom(TMetaForeignKeyReference::StaticClass()))
    static_cast<TMetaForeignKeyReference*>(item)->OnKeyGone = nullptr;
  TPseudoObjectList::ItemRemoved(item);
}

void TMetaForeignKeyPart::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitForeignKeyPart(this);
}

void TMetaForeignKey::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitForeignKey(this);
}
