/*
 * Builds the CREATE TABLE and CREATE VIEW texts of the metadata model and answers the table's
 * primary-key questions. A table's child lists are created by the class manager of its server and
 * then put into a fixed order, which the script code relies on when it skips the first list. For a
 * table, the body takes the columns and whatever has an inline definition, and the remaining child
 * objects follow as separate statements. For a view, the text is assembled from overridable
 * clauses, and the keyword depends on whether a save is running. Edits such as a new primary key
 * or a changed view body are recorded as pending changes, while emptying a table runs its script
 * at once.
 */
#include "MetaTable.h"

#include "DBACoreClassManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

// Gives null for a null item and for one of another class, so callers need a single test before
// they use field methods.
TMetaField* AsField(TVGObject* item) {
  return item && item->InheritsFrom(TMetaField::StaticClass()) ? static_cast<TMetaField*>(item) : nullptr;
}

// The database decides how its statements end; an object without a database gets a plain
// semicolon, so a script can still be built for it.
QString Terminator(TMetaObject* object) {
  QString text;
  if (TMetaDatabase* database = object->GetDatabase())
    database->GetStatementTerminator(text);
  else
    text = QStringLiteral(";");
  return text;
}

// Compares pointers, not contents. The -1 for a list that is not attached matters to
// PlaceChildList: it equals no real index, so such a list goes on to be inserted.
int ChildListIndex(TVGObject* owner, TVGObjectList* list) {
  const std::vector<TVGObjectList*> lists = owner->GetChildLists();
  for (size_t i = 0; i < lists.size(); ++i)
    if (lists[i] == list) return int(i);
  return -1;
}

// The list keeps its place at the index, or moves there.
void PlaceChildList(TVGObject* owner, TVGObjectList* list, int index) {
  if (!list) return;
  if (ChildListIndex(owner, list) == index) return;
  // Removal comes first so that the list is never attached twice. It also shortens the row by one,
  // which is why the count is read again below and the index cut to it: with 7 lists, a request
  // for index 7 becomes 6 once the list is out.
  if (owner->HasChildList(list)) owner->RemoveChildList(list);
  owner->InsertChildList(std::min(index, owner->GetChildListCount()), list);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Tables

TVGObjectClass TMetaTable::TClassMethods::GetOwnerClass() const {
  // A server's class manager can supply its own list class; the framework class serves when there
  // is no manager.
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetTablesClass() : TMetaTables::ClassRef();
}

TMetaTable::TMetaTable(TVGObject* parent) : TMetaFieldContainer(parent) {}

TMetaTable::~TMetaTable() {
  // The base class holds plain pointers to these lists among its child lists, and its destructor
  // runs after this one. Each list is therefore detached before it is freed, or the base would be
  // left with dangling pointers. A list that was never attached is passed over.
  for (TVGObjectList* list :
       {static_cast<TVGObjectList*>(FForeignKeyReferences.get()), static_cast<TVGObjectList*>(FChecks.get()),
        static_cast<TVGObjectList*>(FForeignKeys.get())})
    if (list && HasChildList(list)) RemoveChildList(list);
  FForeignKeyReferences.reset();
  FChecks.reset();
  FForeignKeys.reset();
}

// Can be called again: a list that already exists is kept and only a missing one is created.
// Without a class manager the table has just the lists of its base, so the rest of the class tests
// these three pointers before using them.
void TMetaTable::CreateChildLists() {
  TMetaFieldContainer::CreateChildLists();
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  const TDBACoreClassManagerMeta* kind = manager->ClassMethods();
  if (SupportsForeignKeys() && !FForeignKeys) FForeignKeys = kind->CreateForeignKeys(this);
  if (SupportsChecks() && !FChecks) FChecks = kind->CreateChecks(this);
  if (SupportsForeignKeys() && !FForeignKeyReferences) {
    // The manager returns the general list type, so the class is checked before ownership passes
    // to the typed pointer. With a list of another class the pointer stays null, and IsReferenced
    // then answers false.
    TOwned<TMetaObjectList> references = kind->CreateForeignKeyReferences(this);
    if (references && references->InheritsFrom(TMetaForeignKeyReferences::StaticClass()))
      FForeignKeyReferences.reset(static_cast<TMetaForeignKeyReferences*>(references.release()));
  }
  PlaceTableLists();
}

void TMetaTable::PlaceTableLists() {
  // Foreign keys and checks right after the indexes (or the fields), the synonyms after the
  // table's own lists, the references last.
  int position = 0;
  // The indexes, when attached, override the position taken from the fields. With fields at 0 and
  // indexes at 1 the foreign keys go to 2 and the checks to 3; without indexes they go to 1 and 2.
  // If the table has no foreign keys, the checks move up into their place.
  if (GetFields() && HasChildList(GetFields())) position = ChildListIndex(this, GetFields()) + 1;
  if (GetIndexes() && HasChildList(GetIndexes())) position = ChildListIndex(this, GetIndexes()) + 1;
  if (FForeignKeys) PlaceChildList(this, FForeignKeys.get(), position++);
  if (FChecks) PlaceChildList(this, FChecks.get(), position++);
  // The synonyms follow the table's own lists (triggers, rules).
  if (GetSynonyms()) PlaceChildList(this, GetSynonyms(), GetChildListCount() - 1);
  // This has to come after the synonyms are placed. When the references are already last, moving
  // the synonyms to the end pushes them one place forward, and this step puts them back behind the
  // synonyms.
  if (FForeignKeyReferences) PlaceChildList(this, FForeignKeyReferences.get(), GetChildListCount());
}

// The base copies first, and a source that is not a table adds nothing more. The target's own
// capabilities decide whether keys and checks are taken, so a table kind without checks ignores
// those of the source. The references are not copied, since they describe keys of other tables.
void TMetaTable::Assign(TObject* source) {
  TMetaFieldContainer::Assign(source);
  auto* other = dynamic_cast<TMetaTable*>(source);
  if (!other || other == this) return;
  FTableFlag = other->FTableFlag;
  if (SupportsForeignKeys() && FForeignKeys) {
    if (other->FForeignKeys)
      FForeignKeys->Assign(other->FForeignKeys.get());
    else
      FForeignKeys->Clear();
  }
  if (SupportsChecks() && FChecks) {
    if (other->FChecks)
      FChecks->Assign(other->FChecks.get());
    else
      FChecks->Clear();
  }
}

// --- Primary key

bool TMetaTable::FieldFlag(TMetaObject* field, bool autoIncrement) {
  // Anything that is not a field, null included, counts as not having the flag, so the loops below
  // can pass list items unchecked.
  TMetaField* metaField = AsField(field);
  if (!metaField) return false;
  return autoIncrement ? metaField->IsAutoIncrement() : metaField->IsPrimaryKey();
}

// Looks only at the flags of the fields. A key known only through its index is not seen here;
// HasAnyPrimaryKey covers both.
bool TMetaTable::HasPrimaryKey() {
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i)
    if (FieldFlag(fields->GetMetaItem(i), false)) return true;
  return false;
}

bool TMetaTable::HasCompositePrimaryKey() {
  int count = 0;
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i)
    if (FieldFlag(fields->GetMetaItem(i), false)) ++count;
  return count > 1;
}

// The class test guards the cast: a list of another class is treated as having no primary-key
// index, and callers then fall back to the field flags.
TMetaObject* TMetaTable::GetPrimaryKeyIndex() {
  TMetaObjectList* indexes = GetIndexes();
  if (!indexes || !indexes->InheritsFrom(TMetaIndexes::StaticClass())) return nullptr;
  return static_cast<TMetaIndexes*>(indexes)->FindPrimaryKey();
}

std::vector<TMetaObject*> TMetaTable::GetPrimaryKeyFields() {
  std::vector<TMetaObject*> result;
  // The key's own column order, where an index carries the key: a composite key need not list its
  // columns in table order.
  if (TMetaObject* index = GetPrimaryKeyIndex()) {
    // An index can have several child lists, so only those whose items are index parts are read.
    // Parts are matched to fields by name, and a part that names no field is left out. For a table
    // with columns a, b, c and a key index on (c, a), the result is c, a, whereas the flags alone
    // would give a, c.
    for (TVGObjectList* parts : index->GetChildLists()) {
      if (!parts->GetItemClass().InheritsFrom(TMetaIndexPart::StaticClass())) continue;
      for (int i = 0; i < parts->GetCount(); ++i)
        if (TMetaObject* field = FindField(parts->GetItem(i)->GetName())) result.push_back(field);
    }
    // An index whose parts are absent or match no field gives no answer, so the flagged fields are
    // used instead.
    if (!result.empty()) return result;
  }
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i)
    if (FieldFlag(fields->GetMetaItem(i), false)) result.push_back(fields->GetMetaItem(i));
  return result;
}

// Appends to the names already in the list, so a caller can collect from several sources;
// GetPrimaryKeyFieldNamesList is the variant that clears first.
void TMetaTable::GetPrimaryKeyFieldNames(QStringList& names) {
  for (TMetaObject* field : GetPrimaryKeyFields()) names << field->GetName();
}

void TMetaTable::GetPrimaryKeyFieldNamesText(bool displayNames, const QString& separator, QString& text) {
  text.clear();
  for (TMetaObject* field : GetPrimaryKeyFields())
    AppendWithSeparator(text, displayNames ? field->GetDisplayName(0) : field->GetName(), separator);
}

void TMetaTable::GetPrimaryKeyFieldDisplayNames(QStringList& names) {
  names.clear();
  for (TMetaObject* field : GetPrimaryKeyFields()) names << field->GetDisplayName(0);
}

void TMetaTable::GetPrimaryKeyFieldNamesList(QStringList& names) {
  names.clear();
  GetPrimaryKeyFieldNames(names);
}

// The given field is excluded by identity, not by name, so a renamed field is still recognised as
// itself. With null nothing is excluded and the first flagged field is returned.
TMetaObject* TMetaTable::FindOtherFieldWith(TMetaObject* field, bool autoIncrement) {
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    TMetaObject* other = fields->GetMetaItem(i);
    if (other != field && FieldFlag(other, autoIncrement)) return other;
  }
  return nullptr;
}

TMetaObject* TMetaTable::FindOtherPrimaryKeyField(TMetaObject* field) {
  return FindOtherFieldWith(field, false);
}

TMetaObject* TMetaTable::FindOtherAutoIncrementField(TMetaObject* field) {
  return FindOtherFieldWith(field, true);
}

// Reflects the reference list as it is now; nothing is refreshed here, so a list that has not been
// filled reads as not referenced.
bool TMetaTable::IsReferenced() {
  return CanBeReferenced() && FForeignKeyReferences && FForeignKeyReferences->GetCount() > 0;
}

void TMetaTable::DropPrimaryKey() {
  TMetaObjectList* indexes = GetIndexes();
  if (!indexes) return;
  // Works on fresh rows, so that the index marked below is one read from the server now and not
  // one left from an earlier load.
  indexes->Refresh(rfRows, TMetadataFilter());
  for (int i = 0; i < indexes->GetCount(); ++i) {
    TMetaObject* item = indexes->GetMetaItem(i);
    // The class is tested before the cast, because only an index can be asked whether it is
    // primary. Marking does not end the loop, so every primary index found is marked.
    if (item && item->InheritsFrom(TMetaIndex::StaticClass()) && static_cast<TMetaIndex*>(item)->IsPrimary())
      item->MarkDeleted(0);
  }
}

void TMetaTable::CreatePrimaryKey(const QStringList& fieldNames) {
  QString names;
  for (const QString& name : fieldNames) {
    TMetaField* field = AsField(FindField(name));
    if (!field) return;
    field->SetNotNull(true);
    AppendWithSeparator(names, field->GetDisplayName(0), QStringLiteral(", "));
  }
  if (names.isEmpty()) return;
  // Fields id and line of table t give ALTER TABLE t, then ADD PRIMARY KEY(id, line) on the next
  // line. Both values go into one arg call, which fills the places in a single pass, so a percent
  // sign in a name is not taken for a place marker.
  AddScriptItem(QStringLiteral("ALTER TABLE %1\r\n  ADD PRIMARY KEY(%2)").arg(GetDisplayName(1), names) +
                Terminator(this));
}

void TMetaTable::EmptyTable(bool truncate) {
  TMetaDatabase* database = GetDatabase();
  if (!database) return;
  THost* host = GetHost();
  // A transaction needs both the table kind's wish and a host that can run such statements in one.
  // CheckConnectionOnEmpty is false in the base class, so a kind that does not override it runs
  // the script without a transaction.
  const bool transaction = CheckConnectionOnEmpty() && host && host->CanUseDDLTransaction();
  QString sql;
  GetDeleteAllSQL(truncate, sql);
  database->ExecScript(sql, transaction);
}

// --- Scripts

void TMetaTable::GetPrimaryKeyClause(QString& text) {
  text.clear();
  // A composite key carried by an index is left to the index's own definition; writing it here too
  // would declare the key twice.
  if (!HasCompositePrimaryKey() || HasPrimaryKeyIndex()) return;
  QString names;
  GetPrimaryKeyFieldNamesText(true, QStringLiteral(", "), names);
  text = QStringLiteral("PRIMARY KEY (%1)").arg(names);
}

// Pseudo lists are kept out of the script of child objects. A null list passes the test, so
// callers must hand in a real one.
bool TMetaTable::IsScriptableChildList(TVGObjectList* list) {
  return !(list && list->InheritsFrom(TPseudoObjectList::StaticClass()));
}

void TMetaTable::GetCreateTableBody(bool withPrimaryKey, bool withIndexes, QString& text, bool withChecks,
                                    bool withForeignKeys) {
  text.clear();
  TMetaObjectList* fields = GetFields();
  if (fields) {
    // One padded line per column: its name, then its definition.
    QStringList lines;
    int width = 0;
    // The width is taken over the display names before any line is written, so that all
    // definitions start in the same column. With names id and customer the width is 8, and id is
    // followed by six spaces of padding plus the two that separate the columns.
    for (int i = 0; i < fields->GetCount(); ++i)
      width = std::max(width, int(fields->GetItem(i)->GetDisplayName(0).size()));
    for (int i = 0; i < fields->GetCount(); ++i) {
      TMetaField* field = AsField(fields->GetItem(i));
      // A field marked deleted stays in the list until the change is saved, so it has to be left
      // out of the text here.
      if (!field || field->IsDeleted()) continue;
      QString definition;
      field->GetColumnDefinition(definition);
      lines << QStringLiteral("  ") + field->GetDisplayName(0).leftJustified(width) + QStringLiteral("  ") +
                   definition;
    }
    text = lines.join(QStringLiteral(",\r\n"));
  }
  const QString separator = QStringLiteral(",\r\n  ");
  QString part;
  if (withPrimaryKey && HasPrimaryKey()) {
    GetPrimaryKeyClause(part);
    AppendWithSeparator(text, part, separator);
  }
  // Each part below needs the caller's switch, the table kind's support and an existing list. The
  // order is fixed: key clause, indexes, checks, foreign keys.
  if (withIndexes && SupportsIndexes() && GetIndexes()) {
    GetIndexes()->GetInlineDefinitions(false, QString(), part);
    AppendWithSeparator(text, part, separator);
  }
  if (withChecks && SupportsChecks() && FChecks) {
    FChecks->GetInlineDefinitions(false, QString(), part);
    AppendWithSeparator(text, part, separator);
  }
  if (withForeignKeys && SupportsForeignKeys() && FForeignKeys) {
    FForeignKeys->GetInlineDefinitions(false, QString(), part);
    AppendWithSeparator(text, part, separator);
  }
}

void TMetaTable::GetChildObjectsScript(bool withIndexes, bool withForeignKeys, QString& text,
                                       bool withChecks) {
  text.clear();
  const std::vector<TVGObjectList*> lists = GetChildLists();
  if (lists.size() < 2) return;
  // Starts at 1 because the first child list is the fields, which the table body already holds. A
  // change to the list order in PlaceTableLists must keep the fields first, or columns would be
  // scripted as statements.
  for (size_t i = 1; i < lists.size(); ++i) {
    TVGObjectList* list = lists[i];
    if (!IsScriptableChildList(list)) continue;
    if (list == GetIndexes() && !withIndexes) continue;
    if (list == FForeignKeys.get() && !withForeignKeys) continue;
    if (list == FChecks.get() && !withChecks) continue;
    for (int j = 0; j < list->GetCount(); ++j) {
      auto* object = dynamic_cast<TMetaObject*>(list->GetItem(j));
      // New objects count even when not visible, so that the script of an unsaved table includes
      // them; deleted ones are left out in either case.
      if (!object || !(object->IsVisible() || object->IsNew()) || object->IsDeleted()) continue;
      QString inline_;
      object->GetInlineDefinition(inline_);
      // An object with an inline definition belongs inside the parentheses of CREATE TABLE, so it
      // is not repeated here. What remains, such as a plain index or a trigger, gets a statement
      // of its own.
      if (!inline_.isEmpty() || !IsScriptableChildObject(object)) continue;
      QString definition;
      object->GetDefinition(definition);
      AppendParagraph(text, definition);
    }
  }
}

// The switches come in a different order here than in GetCreateTableBody and
// GetChildObjectsScript. They are all bool, so a swapped pair compiles without complaint; check
// the order at each call.
void TMetaTable::GetCreateTableScript(bool withChildObjects, bool withPrimaryKey, QString& text,
                                      bool withChecks, bool withForeignKeys, bool withIndexes) {
  QString options, prefix, suffix, body;
  GetTableOptionsClause(options);
  // Separates the options from the closing parenthesis unless they bring their own space or line
  // break. The empty test must come first, because options[0] needs a character to read.
  if (!options.isEmpty() && options[0] != QLatin1Char(' ') && options[0] != QLatin1Char('\n') &&
      options[0] != QLatin1Char('\r'))
    options.prepend(QLatin1Char(' '));
  GetCreateTablePrefix(prefix);
  GetCreateTableNameSuffix(suffix);
  GetCreateTableBody(withPrimaryKey, withIndexes, body, withChecks, withForeignKeys);
  // All four texts go into one arg call: a default or check in the body may contain something like
  // %1, which a chain of arg calls would replace. The prefix stands directly before TABLE, so a
  // non-empty one must end with a space, and a suffix must likewise bring any space it needs after
  // the name.
  text = QStringLiteral("CREATE %1TABLE %2 (\r\n%3\r\n)%4")
             .arg(prefix, GetDisplayName(1) + suffix, body, options) +
         Terminator(this);
  if (!withChildObjects) return;
  QString children;
  GetChildObjectsScript(withIndexes, withForeignKeys, children, withChecks);
  AppendParagraph(text, children);
}

void TMetaTable::GetDefinition(QString& text) {
  GetCreateTableScript(true, true, text, true, true, true);
}

bool TMetaTable::IsDefinitionComplete() {
  return AllowsNoFields() || (GetFields() && GetFields()->GetCount() > 0);
}

// The message is written only when the answer is false; otherwise the caller's text stays as it
// was.
bool TMetaTable::CheckRecommendations(QString& message) {
  if (HasAnyPrimaryKey()) return true;
  message = LocalizeText(
      QStringLiteral("langPrimaryKeyIsNotDefinedForTableInformation"),
      QStringLiteral("It is recommended to define a primary key constraint for each table in the "
                     "database. Do you really want to create this table without a primary key?"));
  return false;
}

// --- Lists

void TMetaTable::SetForeignKeys(TMetaObjectList* list) {
  // The table keeps its own list object and takes over the contents, so its place among the child
  // lists is unaffected. Giving the table its own list back is not a change and leaves it
  // unmodified.
  if (!FForeignKeys || list == FForeignKeys.get()) return;
  MarkModified(ckProperty);
  FForeignKeys->Assign(list);
}

void TMetaTable::LoadForeignKeyFromQuery(TEngQuery* query, int flags) {
  if (FForeignKeys) LoadRowIntoList(FForeignKeys.get(), query, flags);
}

void TMetaTable::LoadCheckFromQuery(TEngQuery* query, int flags) {
  if (FChecks) LoadRowIntoList(FChecks.get(), query, flags);
}

// The number is compared with the field's own column number, not with its place in the list, so
// the two may differ. The first match wins.
void TMetaTable::GetFieldNameByNumber(int number, QString& name) {
  name.clear();
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    TMetaField* field = AsField(fields->GetItem(i));
    if (field && field->GetColumnNumber() == number) {
      name = field->GetName();
      return;
    }
  }
}

void TMetaTable::RefreshForeignKeys(int flags) {
  if (FForeignKeys && SupportsForeignKeys()) FForeignKeys->Refresh(flags, TMetadataFilter());
}

void TMetaTable::RefreshChecks(int flags) {
  if (FChecks && SupportsChecks()) FChecks->Refresh(flags, TMetadataFilter());
}

// The capability is asked along with the pointer, so a table whose kind answers no reports no
// checks even if a list was created earlier.
TMetaObject* TMetaTable::GetCheck(int index) {
  return SupportsChecks() && FChecks ? FChecks->GetMetaItem(index) : nullptr;
}

int TMetaTable::GetCheckCount() {
  return SupportsChecks() && FChecks ? FChecks->GetCount() : 0;
}

TMetaObject* TMetaTable::GetTrigger(int index) {
  // The cast relies on the trigger list being a TMetaObjectList; a container that supplies its own
  // trigger list must keep to that.
  return GetTriggers() ? static_cast<TMetaObjectList*>(GetTriggers())->GetMetaItem(index) : nullptr;
}

int TMetaTable::GetTriggerCount() {
  return GetTriggers() ? GetTriggers()->GetCount() : 0;
}

void TMetaTable::RefreshTriggers() {
  if (GetTriggers()) GetTriggers()->RefreshAll();
}

// Appends without clearing, so a caller that reuses a list has to empty it first.
void TMetaTable::GetFieldNames(QStringList& names) {
  TMetaObjectList* fields = GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) names << fields->GetItem(i)->GetDisplayName(0);
}

void TMetaTable::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitTable(this);
}

bool TMetaTable::CanBulkInsert() {
  TDBACoreClassManager* manager = GetClassManager();
  THost* host = GetHost();
  // Needs a class manager that supports bulk insert. A missing host does not forbid it; only a
  // host that works through the HTTP tunnel does.
  return manager && manager->ClassMethods()->SupportsBulkInsert() && !(host && host->IsHTTPTunneling());
}

// ---------------------------------------------------------------------------------------------------
// Views

TVGObjectClass TMetaView::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetViewsClass() : TMetaViews::ClassRef();
}

TMetaView::TMetaView(TVGObject* parent) : TMetaFieldContainer(parent) {}

void TMetaView::CreateChildLists() {
  TMetaFieldContainer::CreateChildLists();
  if (GetFields()) GetFields()->SetJoinsUnions(false);
}

void TMetaView::SetQueryText(const QString& text) {
  if (text == FQueryText) return;
  // The change is recorded under mdBody, the detail GetAlterPropertyScript looks for; recorded
  // under another detail, the new text would produce no statement on save. Setting an equal text
  // records nothing.
  AddModification(ckProperty, GetName(), mdBody);
  FQueryText = text;
}

void TMetaView::GetQueryTextCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langBody"), QStringLiteral("Body"));
}

void TMetaView::SetCheckOption(bool value) {
  if (value == FCheckOption) return;
  Changed();
  FCheckOption = value;
  // Comes after the value is stored, so that an override reading GetCheckOption sees the new
  // setting.
  UpdateChildLists();
}

void TMetaView::GetCreateKeyword(QString& text) {
  // Outside a save the text is for display or scripting, so it reads CREATE even for an existing
  // view. For an existing view being saved, the kind's support chooses between CREATE OR REPLACE
  // and ALTER, unless the view must be recreated.
  if (!IsSaving() || IsNew() || NeedsRecreate())
    text = QStringLiteral("CREATE");
  else if (SupportsCreateOrReplace())
    text = QStringLiteral("CREATE OR REPLACE");
  else
    text = QStringLiteral("ALTER");
}

void TMetaView::GetColumnListClause(QString& text) {
  text.clear();
  // A save of an existing view leaves the column list out. So does a kind that takes no list, or a
  // view without a field list.
  if (!(IsNew() || !IsSaving()) || !SupportsColumnList() || !GetFields()) return;
  QStringList names;
  for (int i = 0; i < GetFields()->GetCount(); ++i) names << GetFields()->GetItem(i)->GetDisplayName(0);
  const QString list = names.join(QStringLiteral(",\r\n  ")).trimmed();
  if (!list.isEmpty()) text = QStringLiteral("(\r\n  %1\r\n)\r\n").arg(list);
}

void TMetaView::GetCheckOptionClause(QString& text) {
  text = FCheckOption && IsNew() ? QStringLiteral("WITH CHECK OPTION") : QString();
}

void TMetaView::Assign(TObject* source) {
  TMetaFieldContainer::Assign(source);
  auto* other = dynamic_cast<TMetaView*>(source);
  if (!other || other == this) return;
  // Asks the source through its virtual getter, so a server view that overrides GetQueryText
  // supplies its own text. The result goes straight into the field and not through SetQueryText,
  // so this step records no body change.
  other->GetQueryText(FQueryText);
  FCheckOption = other->FCheckOption;
}

void TMetaView::GetDefinition(QString& text) {
  if (UsesSourceAsDefinition()) {
    GetQueryText(text);
    return;
  }
  QString keyword, prefix, clause0, columns, clause1, as, clause2, query, checkOption, clause5;
  GetCreateKeyword(keyword);
  GetViewKindPrefix(prefix);
  GetDefinitionClause(0, clause0);
  GetColumnListClause(columns);
  GetDefinitionClause(1, clause1);
  GetAsKeyword(as);
  GetDefinitionClause(2, clause2);
  GetQueryText(query);
  GetCheckOptionClause(checkOption);
  GetDefinitionClause(5, clause5);
  // Each line of the check option starts on a line of its own.
  QString check;
  // The leading line break is added per line, so an empty option adds nothing at all, not even a
  // blank line.
  if (!checkOption.isEmpty())
    for (const QString& line : checkOption.split(QStringLiteral("\r\n")))
      check += QStringLiteral("\r\n") + line;
  // Clauses 0, 1 and 2 are joined without separators, so an override must end its text with a line
  // break or space, as the column list does; clause 5 must begin with one. Otherwise clause 1
  // would run into AS, or clause 2 into the query.
  text = QStringLiteral("%1 %2VIEW %3\r\n").arg(keyword, prefix, GetDisplayName(1)) + clause0 + columns +
         clause1 + as + QStringLiteral("\r\n") + clause2 + query + check + clause5;
  text = TrimBlankLines(text);
  const QString terminator = Terminator(this);
  // A query often ends with its own terminator, and a second one is not added: a text ending in a
  // semicolon stays as it is when the terminator is a semicolon. Case is ignored because a
  // terminator can also be a word.
  if (!text.endsWith(terminator, Qt::CaseInsensitive)) text += terminator;
}

void TMetaView::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // Only a body change yields a statement, and it is the whole definition, since a view's query is
  // replaced as one piece. A null item or another detail leaves the text empty.
  if (item && item->Detail == mdBody) GetDefinition(text);
}

void TMetaView::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitView(this);
}

TVGObjectClass TMetaMView::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetMViewsClass() : TMetaMViews::ClassRef();
}

// Unlike tables and views, policies do not ask the class manager; their list class is the same for
// every server.
TVGObjectClass TMetaRLSPolicy::TClassMethods::GetOwnerClass() const {
  return TMetaRLSPolicies::ClassRef();
}
