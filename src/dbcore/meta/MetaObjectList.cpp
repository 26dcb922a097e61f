// The metadata object list: the unit of catalog loading, and the joins of its items' scripts and
// names.

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaForeignKey.h"
#include "MetaForeignKeyIndex.h"
#include "MetaObject.h"
#include "SQLMetadataLoader.h"
#include "ServerManager.h"
#include "uLocalizer.h"
#include "uUnicode.h"

namespace {

// Null and objects of other classes both come back as nullptr, so callers test the result instead
// of the type.
TMetaObject* AsMetaObject(TVGObject* object) {
  return object && object->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(object)
                                                                    : nullptr;
}

// Null when there is no class manager; ExecuteRefresh then finds no loader in the query list and
// loads nothing.
TSQLMetadataLoader* CurrentLoader() {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->GetMetadataLoader() : nullptr;
}

}  // namespace

// The system flag outranks what the base comparer looks at, so names are compared only within the
// same group.
int TMetaObjectComparer::Compare(TVGObject* a, TVGObject* b) {
  const int kind = CompareKind(a, b);
  return kind != 0 ? kind : TVGObjectComparer::Compare(a, b);
}

int TMetaObjectComparer::CompareKind(TVGObject* a, TVGObject* b) {
  const auto isSystem = [](TVGObject* object) {
    TMetaObject* meta = AsMetaObject(object);
    return meta && meta->IsSystem() ? 1 : 0;
  };
  // A user object against a system object gives 0 - 1 = -1, which places the user object first;
  // two of the same sort give 0 and leave the decision to the base comparer. An object that is not
  // a metadata object counts as a user object.
  return isSystem(a) - isSystem(b);
}

QString TMetaObjectList::TClassMethods::Localize(const QString& key, const QString& defaultText) const {
  return LocalizeText(key, defaultText);
}

TVGDisplayPropertiesClass TMetaObjectList::TClassMethods::GetDisplayPropertiesClass() const {
  // A display class registered for the item kind wins; the general one is the fallback.
  if (const TVGDisplayPropertiesClass kind = MetaKindDisplayProperties(Info())) return kind;
  return TMetaObjectListDisplayProperties::ClassRef();
}

TMetaObjectList::TMetaObjectList(TVGObject* parent) : TVGObjectList(parent) {}

TMetaObjectList::~TMetaObjectList() = default;

// --- Items and owner

TMetaObject* TMetaObjectList::GetMetaItem(int index) {
  // Null for an item that is not a metadata object, which is why the loops over the list test each
  // item before using it.
  return AsMetaObject(GetItem(index));
}

TMetaObject* TMetaObjectList::GetOwnerObject() {
  return AsMetaObject(GetParent());
}

bool TMetaObjectList::IsOwnerNew() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsNew();
}

// The list keeps no database of its own: it asks the owner, so a list without a metadata owner has
// none, and the methods that need one must cope with null.
TMetaDatabase* TMetaObjectList::GetDatabase() {
  TMetaObject* owner = GetOwnerObject();
  return owner ? owner->GetDatabase() : nullptr;
}

THost* TMetaObjectList::GetHost() {
  TMetaObject* owner = GetOwnerObject();
  return owner ? owner->GetHost() : nullptr;
}

TMetaObject* TMetaObjectList::GetServer() {
  TMetaObject* owner = GetOwnerObject();
  return owner ? owner->GetServer() : nullptr;
}

TMetaObject* TMetaObjectList::FindObject(const QString& name) {
  return AsMetaObject(FindByName(name));
}

// Searches depth first: an item is tested before its children, and its whole subtree before the
// next item. Without deep only the list's own items are compared.
TMetaObject* TMetaObjectList::FindByOID(qint64 oid, bool deep) {
  // OID 0 means "unknown": no object is identified by it. An object that was never loaded has no
  // OID yet and is never the answer for one.
  if (oid == 0) return nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    TMetaObject* item = GetMetaItem(i);
    if (!item) continue;
    if (item->GetOID() == oid) return item;
    if (deep)
      if (TMetaObject* found = item->FindChildByOID(oid)) return found;
  }
  return nullptr;
}

// --- Refresh

bool TMetaObjectList::CanRefresh() {
  // FLoadLock covers the time Refresh is loading rows, so a handler that asks for another refresh
  // meanwhile is turned away instead of starting a second load into the same list.
  return !IsRefreshing() && !FLoadLock && GetOwnerObject() && NeedsRefresh();
}

bool TMetaObjectList::NeedsRefresh() {
  // The children of an owner that is not yet on the server exist only in memory; there is nothing
  // to read for them.
  return !IsOwnerNew() && !IsListUpdating();
}

// Loads the list's own rows first and then, if the flags ask for it, the levels below. The load
// goes to the OnRefresh handler when one is set and to ExecuteRefresh otherwise. Nothing happens,
// and no event fires, when CanRefresh refuses.
void TMetaObjectList::Refresh(int flags, const TMetadataFilter& filter) {
  if (!CanRefresh()) return;
  // Kept because EndRefresh stamps the list on the failure path too; the old values are put back
  // afterwards.
  const qint64 rowsStamp = FRowsStamp;
  const qint64 refreshStamp = FRefreshStamp;
  BeginRefresh();
  if (flags & (rfRows | rfList)) FLoadLock = true;
  // Shared by the success and failure paths, so the lock and the update are released in both.
  // Sorting comes before EndRefresh, which ends the update and fires the events: listeners then
  // find a folder list already in order.
  const auto finish = [&] {
    FLoadLock = false;
    if (IsFolderList()) SortByName();
    EndRefresh(flags);
  };
  try {
    // Only the outermost refresh loads. If a caller has already opened one with BeginRefresh, the
    // nesting is 2 here and this call just balances the counter.
    if (FRefreshNesting == 1) {
      if (flags & (rfRows | rfList)) {
        TQueryInfoList list(CurrentLoader());
        list.Flags = flags;
        list.Filter = filter;
        FillQueryInfo(&list);
        // The child flags are taken out because the levels below are loaded by
        // RefreshItemsChildren with query lists of their own.
        const int rest = flags & ~(rfChildren | rfGrandChildren);
        if (OnRefresh)
          OnRefresh(&list, rest);
        else
          ExecuteRefresh(&list, rest);
      }
      // Has to follow the load of the rows: RefreshItemsChildren gives up on an empty list. The
      // two empty classes mean that no particular child class is wanted.
      if (flags & (rfChildren | rfGrandChildren)) RefreshItemsChildren(flags, {}, {}, filter);
    }
  } catch (...) {
    // A failed refresh does not count as one.
    finish();
    // Must come after finish, which would otherwise overwrite the restored stamps with the present
    // tick. A list that had never been loaded thus still counts as not loaded.
    SetStamps(rowsStamp, refreshStamp);
    throw;
  }
  finish();
  AfterRefresh();
}

// The item class decides which flags make up a full refresh; a class without metadata methods is
// not refreshed at all.
void TMetaObjectList::RefreshFully() {
  if (const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(GetItemClass()))
    Refresh(methods->GetFullRefreshFlags(), TMetadataFilter());
}

void TMetaObjectList::RefreshDefault() {
  if (const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(GetItemClass()))
    Refresh(methods->GetRefreshFlags(), TMetadataFilter());
}

// Spares repeated loads in quick succession: rows that were loaded a moment ago are kept.
void TMetaObjectList::RefreshIfStale(int flags) {
  if (!IsRowsRefreshed()) {
    Refresh(flags, TMetadataFilter());
    return;
  }
  const qint64 age = MetaTickCount() - FRowsStamp;
  // The age is in units of MetaTickCount. An age of 900 keeps the rows and 901 reloads them. A
  // negative age means the counter stands before the stamp; down to -2000 that is tolerated, and
  // beyond it the stamp is taken as useless and the rows are reloaded.
  if (age > 900 || age < -2000) Refresh(flags, TMetadataFilter());
}

// Loads the levels below the items with one query list that describes the path from the owner
// down: entry 0 is this list's item class, entry 1 a child class, entry 2 a grandchild class and
// so on. With rfChildren and itemClass only that child class is loaded. With itemClass but without
// rfChildren, itemClass is looked for one level deeper, under the child classes that
// secondItemClass admits. Without itemClass the class tree is walked as deep as the flags say.
void TMetaObjectList::RefreshItemsChildren(int flags, TVGObjectClass itemClass,
                                           TVGObjectClass secondItemClass, const TMetadataFilter& filter) {
  TMetaDatabase* database = GetDatabase();
  // Either a host or a catalog connection is enough to load through; with no items there is
  // nothing whose children could be loaded.
  if (!database || (!GetHost() && !database->GetCatalogConnection()) || GetCount() == 0) return;
  TQueryInfoList list(CurrentLoader());
  list.Filter = filter;
  TQueryInfo& first = list.Add();
  first.Container = GetOwnerObject();
  first.ItemClass = GetItemClass();
  const int rest = flags & ~(rfChildren | rfGrandChildren);
  // Puts the class at the level (the levels below it removed) with its container's class.
  const auto setLevel = [&](int level, TVGObjectClass cls, TVGObjectClass containerClass) {
    // Keeps entries 0 to level - 1. For example, setLevel(2, grand, child) after a level 3 load
    // drops the old entries 2 and 3 and appends grand as the new entry 2, so the same list serves
    // the whole walk.
    list.Truncate(level);
    list.Add().ItemClass = cls;
    list.RefreshedClass = containerClass;
    // The key columns belong to the path as it now stands, so they are filled again after each
    // change of a level.
    list.FillKeyColumns();
  };
  if ((flags & rfChildren) && itemClass) {
    setLevel(1, itemClass, GetItemClass());
    ExecuteRefresh(&list, rest);
    return;
  }
  const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(GetItemClass());
  if (!methods) return;
  const int version = database->GetServerVersion();
  TVGClassList childClasses;
  // The server version is passed along because the child classes may differ between versions.
  methods->GetChildClasses(childClasses, version);
  for (int c = 0; c < childClasses.GetCount(); ++c) {
    const TVGObjectClass child = childClasses.GetClass(c);
    setLevel(1, child, GetItemClass());
    // With rfGrandChildren alone the child class is just a step in the path: its entry stays in
    // the list, but no load is run for it.
    if (flags & rfChildren) ExecuteRefresh(&list, rest);
    if (!(flags & (rfGrandChildren | rfGreatGrandChildren))) continue;
    const TMetaObject::TClassMethods* childMethods = TMetaObject::MetaMethodsOf(child);
    if (!itemClass) {
      // A class without metadata methods cannot name its children, so the walk goes on with its
      // next sibling.
      if (!childMethods) continue;
      TVGClassList grandClasses;
      childMethods->GetChildClasses(grandClasses, version);
      for (int g = 0; g < grandClasses.GetCount(); ++g) {
        const TVGObjectClass grand = grandClasses.GetClass(g);
        setLevel(2, grand, child);
        ExecuteRefresh(&list, rest);
        if (!(flags & rfGreatGrandChildren)) continue;
        const TMetaObject::TClassMethods* grandMethods = TMetaObject::MetaMethodsOf(grand);
        if (!grandMethods) continue;
        TVGClassList greatClasses;
        grandMethods->GetChildClasses(greatClasses, version);
        for (int h = 0; h < greatClasses.GetCount(); ++h) {
          setLevel(3, greatClasses.GetClass(h), grand);
          ExecuteRefresh(&list, rest);
        }
      }
    } else if (!secondItemClass || child.InheritsFrom(secondItemClass)) {
      // Here the grandchild class is given by the caller; a missing secondItemClass lets each
      // child class act as the level between.
      setLevel(2, itemClass, child);
      ExecuteRefresh(&list, rest);
    }
  }
}

// Calls nest, and each needs its EndRefresh. The first one sets the refreshing state and opens the
// update; inner ones just count.
void TMetaObjectList::BeginRefresh() {
  if (++FRefreshNesting == 1) {
    FState |= osRefreshing;
    BeginUpdate();
  }
}

// Only the call that brings the nesting back to 0 has an effect, and it is that call's flags which
// decide the stamps and events. A call without a matching BeginRefresh is ignored.
void TMetaObjectList::EndRefresh(int flags) {
  if (FRefreshNesting <= 0) return;
  if (--FRefreshNesting > 0) return;
  // Cleared before the events fire, so that listeners no longer see the list as refreshing.
  FState &= quint8(~osRefreshing);
  const qint64 tick = MetaTickCount();
  // A refresh with rfList alone moves the refresh stamp but not the rows stamp, so the rows still
  // count as old as they were.
  if (flags & rfRows) FRowsStamp = tick;
  if (flags & (rfRows | rfList)) FRefreshStamp = tick;
  FinishListRefresh(this, GetOwnerObject(), FListRefreshEvents, FChildrenRefreshEvents, flags);
}

void FinishListRefresh(TVGObjectList* list, TMetaObject* owner, TRefreshEventList& refreshed,
                       TRefreshEventList& childrenRefreshed, int flags) {
  // The object-name filter of the server manager applies to what the refresh brought.
  if (TServerManager* manager = GetServerManager()) manager->ApplyFilter(list);
  // The filter runs while the update is still open, and the events follow its end, so listeners
  // get the filtered list.
  list->EndUpdate();
  refreshed.Fire(flags);
  // While the owner is itself refreshing, the children event is left out for this list.
  if ((flags & (rfChildren | rfGrandChildren)) && (!owner || !owner->IsRefreshing()))
    childrenRefreshed.Fire(flags);
}

// Makes the list and, through its items, the levels below count as never loaded, so RefreshIfStale
// loads again whatever the age. With keep set nothing is touched.
void TMetaObjectList::ResetRefreshTime(bool keep) {
  if (keep) return;
  FRowsStamp = 0;
  FRefreshStamp = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaObject* item = GetMetaItem(i)) item->ResetRefreshTime(false);
}

// An empty list whose rows were loaded counts as full, and items that are not metadata objects do
// not stand in the way.
bool TMetaObjectList::IsFullyRowsRefreshed() {
  if (!IsRowsRefreshed()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaObject* item = GetMetaItem(i); item && !item->IsFullyLoaded()) return false;
  return true;
}

void TMetaObjectList::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaDatabase* database = GetDatabase();
  // The last entry of the query list is the class being loaded, so the progress message and image
  // are taken from that class's owner class and not from this list.
  const TVGObjectClass ownerClass =
      list->GetLastItemClass() ? list->GetLastItemClass()->GetOwnerClass() : TVGObjectClass();
  const int image = ownerClass ? TVGObject::ClassImageIndexOf(ownerClass) : iiGenericObjectList;
  // A class without owner class (or whose owner shows the generic list image) has nothing to
  // announce.
  if (database && ownerClass && image != iiGenericObjectList) {
    const QString templ =
        database->IsFirstRetrieval()
            ? LocalizeText(QStringLiteral("langRetrievingObjects"), QStringLiteral("Retrieving %s..."))
            : LocalizeText(QStringLiteral("langRefreshingObjects"), QStringLiteral("Refreshing %s..."));
    TCommonClassManager::ShowProcessState(
        FormatCaption(templ, ownerClass->GetClassActionCaption(akLocalizedTypeName)), image);
  }
  // Replaces the flags the caller put into the list: after Refresh, the loader sees them without
  // the child flags.
  list->Flags = flags;
  // Without a loader or a database the call ends quietly and the items stay as they are.
  if (TSQLMetadataLoader* loader = list->GetLoader(); loader && database) loader->Load(list, database);
}

void TMetaObjectList::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitList(this);
}

// Tables have a visitor method of their own, so a visitor can treat them apart from other lists.
void TMetaTables::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitTableList(this);
}

void TMetaTables::ExecuteRefresh(TQueryInfoList* list, int flags) {
  // Foreign key references take a path of their own: they are refreshed through the reference list
  // of each table. Other classes go to the general load.
  if (!list->GetLastItemClass().InheritsFrom(TMetaForeignKeyReference::StaticClass())) {
    TMetaObjectList::ExecuteRefresh(list, flags);
    return;
  }
  const TMetadataFilter filter = list->Filter;
  // The keys of the database gathered once for all the tables' reference lists.
  const TForeignKeyReferenceIndex index(GetDatabase());
  for (int i = 0; i < GetCount(); ++i) {
    TMetaObject* item = GetMetaItem(i);
    if (!item || !item->InheritsFrom(TMetaTable::StaticClass())) continue;
    auto* table = static_cast<TMetaTable*>(item);
    // Tables that have no foreign keys by their kind are passed over before their reference list
    // is asked for.
    if (!table->SupportsForeignKeys()) continue;
    if (TMetaForeignKeyReferences* references = table->GetForeignKeyReferences())
      references->Refresh(rfList, filter);
  }
}

TMetaObjectSynonyms::TMetaObjectSynonyms(TVGObject* parent) : TPseudoObjectList(parent) {
  // Neither flag of the GUI's list options applies to the synonyms of an object.
  SetOptionBit1(false);
  // False still sets a bit: SetScopeOption exchanges bit 8 for bit 2 instead of clearing both.
  SetScopeOption(false);
}

// Writes the first entry of the path, the owner as container and this list's item class. Without a
// database the query list stays empty.
void TMetaObjectList::FillQueryInfo(TQueryInfoList* list) {
  if (!GetDatabase()) return;
  TQueryInfo& info = list->Add();
  info.Container = GetOwnerObject();
  info.ItemClass = GetItemClass();
  if (TMetaObject* owner = GetOwnerObject()) list->RefreshedClass = owner->GetObjectClass();
  list->FillKeyColumns();
}

// The handler that ItemAdded subscribes on each metadata item; it passes an item's refresh on as a
// change of the list.
void TMetaObjectList::ItemChanged(TObject* sender, int) {
  TMetaObject* item = dynamic_cast<TMetaObject*>(sender);
  if (!item || item->GetOwnerList() != this) {
    // The item now belongs to another list or to none, so the leftover subscription is removed and
    // the news is not passed on.
    if (item) item->RemoveRefreshListener(this);
    return;
  }
  // During a refresh of the whole list single notices are held back; EndRefresh announces the
  // result once.
  if (!IsRefreshing()) NotifyChange(item);
}

void TMetaObjectList::GetListCaption(QString& text) {
  text = ListMethods()->GetClassActionCaption(akLocalizedTypeName);
}

// --- Listeners

void TMetaObjectList::AddRefreshListener(TObject* listener, const TRefreshEvent& event) {
  FListRefreshEvents.Subscribe(listener, event);
}

void TMetaObjectList::RemoveRefreshListener(TObject* listener) {
  FListRefreshEvents.Unsubscribe(listener);
}

void TMetaObjectList::AddChildrenRefreshListener(TObject* listener, const TRefreshEvent& event) {
  FChildrenRefreshEvents.Subscribe(listener, event);
}

void TMetaObjectList::RemoveChildrenRefreshListener(TObject* listener) {
  FChildrenRefreshEvents.Unsubscribe(listener);
}

// --- Changes

bool TMetaObjectList::IsModified() {
  // An item also counts as modified through its child lists, so a change several levels down is
  // found here. The search stops at the first hit.
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaObject* item = GetMetaItem(i); item && item->IsModified()) return true;
  return false;
}

// Reaches down through the items' own child lists and also takes back deleted marks, so
// PurgeDeleted has to run before it when the deleted items are meant to go.
void TMetaObjectList::ClearItemModifications() {
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaObject* item = GetMetaItem(i)) item->ClearModifications(false);
}

void TMetaObjectList::PurgeDeleted() {
  // Runs backwards because a deletion moves the later items down. With items 1 and 2 deleted,
  // going forwards would remove 1, find the old item 2 at index 1 and step past it.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (TMetaObject* item = GetMetaItem(i); item && item->IsDeleted()) Delete(i);
}

bool TMetaObjectList::AnyRenamed() {
  return AnyItem([](TVGObject* item) {
    TMetaObject* meta = AsMetaObject(item);
    // The mask is the bit that KindBit gives for kind 1, so it must be kept in step with the
    // numbering of the change kinds.
    return meta && (meta->GetChangeSet() & (1u << 1)) != 0;
  });
}

bool TMetaObjectList::AnyDeleted() {
  return AnyItem([](TVGObject* item) {
    TMetaObject* meta = AsMetaObject(item);
    return meta && meta->IsDeleted();
  });
}

bool TMetaObjectList::AnyNew() {
  return AnyItem([](TVGObject* item) {
    TMetaObject* meta = AsMetaObject(item);
    return meta && meta->IsNew();
  });
}

// --- Scripts and names

namespace {

// The texts, each trimmed, joined with blank lines; the result trimmed.
QString JoinTrimmed(const QStringList& texts) {
  // Blank texts are left out before joining, so they leave no gap: "A;", " " and "B;" become "A;"
  // and "B;" with one blank line between them.
  QStringList parts;
  for (const QString& text : texts)
    if (const QString trimmed = text.trimmed(); !trimmed.isEmpty()) parts << trimmed;
  return parts.join(QStringLiteral("\r\n\r\n")).trimmed();
}

}  // namespace

// Joins the pending scripts in list order. Each item decides between CREATE, DROP and ALTER, and
// its own script calls this method again for its child lists, which is how nested changes are
// gathered.
void TMetaObjectList::GetApplyScript(QString& text) {
  QStringList scripts;
  for (int i = 0; i < GetCount(); ++i) {
    TMetaObject* item = GetMetaItem(i);
    if (!item || !item->IsModified()) continue;
    QString script;
    item->GetApplyScript(script);
    scripts << script;
  }
  text = JoinTrimmed(scripts);
}

void TMetaObjectList::GetDefinitionScript(QString& text) {
  JoinScripts(1, false, text, QStringLiteral("\r\n\r\n"), false);
}

void TMetaObjectList::GetDefinitionScriptEx(bool selectedOnly, bool onlyVisible, QString& text) {
  JoinScripts(1, selectedOnly, text, QStringLiteral("\r\n\r\n"), onlyVisible);
}

void TMetaObjectList::GetJoinedDefinitions(const QString& separator, bool onlyVisible, QString& text) {
  // An empty separator stands for the default of one blank line; a list joined with no separator
  // at all cannot be asked for.
  JoinScripts(0, false, text, separator.isEmpty() ? QStringLiteral("\r\n\r\n") : separator, onlyVisible);
}

// Gives the definitions as they stand inside the owner's statement, by default separated by a
// comma and a new indented line.
void TMetaObjectList::GetInlineDefinitions(bool withCaption, const QString& separator, QString& text) {
  JoinScripts(2, false, text, separator.isEmpty() ? QStringLiteral(",\r\n  ") : separator, false);
  TMetaDatabase* database = GetDatabase();
  // An empty list gets no caption either, so the owner's statement does not receive a comment with
  // nothing below it.
  if (!withCaption || text.isEmpty() || !database) return;
  // The list's caption as a comment of the dialect in front of the definitions.
  QString caption, comment;
  GetListCaption(caption);
  database->CommentOut(caption, comment);
  text = comment + QStringLiteral("\r\n  ") + text;
}

// Asks all metadata items, modified or not, since this serves whole definitions; items without a
// comment give an empty text that the join drops.
void TMetaObjectList::GetCommentScript(QString& text) {
  QStringList scripts;
  for (int i = 0; i < GetCount(); ++i) {
    TMetaObject* item = GetMetaItem(i);
    if (!item) continue;
    QString script;
    item->GetCommentScript(script);
    scripts << script;
  }
  text = JoinTrimmed(scripts);
}

// The common loop behind the definition scripts. Kind 0 takes the plain definition, 1 the
// definition with its comments, and other values the inline form.
void TMetaObjectList::JoinScripts(int kind, bool selectedOnly, QString& text, const QString& separator,
                                  bool onlyVisible) {
  text.clear();
  const bool ownerNew = IsOwnerNew();
  for (int i = 0; i < GetCount(); ++i) {
    TMetaObject* item = GetMetaItem(i);
    if (!item) continue;
    if (selectedOnly && !item->GetSelected()) continue;
    // Under a new owner the visibility filter is ignored, so hidden items still get into the
    // script of an owner that is not on the server yet.
    if (onlyVisible && !item->IsVisible() && !ownerNew) continue;
    QString script;
    switch (kind) {
      case 0:
        item->GetDefinition(script);
        break;
      case 1:
        item->GetDefinitionWithComments(script);
        break;
      default:
        item->GetInlineDefinition(script);
        break;
    }
    script = script.trimmed();
    if (!script.isEmpty()) text += script + separator;
  }
  // The separator follows each part, so the last one is cut off again: "a" and "b" joined by ", "
  // build "a, b, " and end as "a, b". Empty parts were skipped above and add no separator.
  if (!text.isEmpty()) text.chop(separator.size());
}

void TMetaObjectList::FillNames(TWideStrings* strings, bool refreshFirst, bool displayNames, bool clear,
                                bool onlyVisible) {
  FillNameStrings(strings, false, refreshFirst, displayNames, clear, onlyVisible);
}

void TMetaObjectList::FillQualifiedNames(TWideStrings* strings, bool refreshFirst, bool displayNames,
                                         bool clear, bool onlyVisible) {
  FillNameStrings(strings, true, refreshFirst, displayNames, clear, onlyVisible);
}

// Fills a string list for the user interface. Without clear the names are added to what is there,
// and duplicates are not looked for.
void TMetaObjectList::FillNameStrings(TWideStrings* strings, bool qualified, bool refreshFirst,
                                      bool displayNames, bool clear, bool onlyVisible) {
  if (!strings) return;
  // When a refresh is not possible at the moment, the names come from the items already in memory.
  if (refreshFirst && CanRefresh()) RefreshAll();
  WithinUpdateOf(*strings, [&] {
    if (clear) strings->Clear();
    for (int i = 0; i < GetCount(); ++i) {
      TMetaObject* item = GetMetaItem(i);
      // New objects are left out because the server does not know their names yet.
      if (!item || item->IsNew() || (onlyVisible && !item->IsVisible())) continue;
      QString text;
      if (displayNames)
        text = item->GetDisplayName(qualified ? 1 : 0);
      else
        text = qualified ? item->GetQualifiedName() : item->GetName();
      // The item goes in beside its text, so a caller can get from the chosen entry to the object
      // even when a display name is shown.
      strings->AddObject(text, item);
    }
  });
}

// Unlike FillNameStrings this includes new and hidden items, does not refresh, always clears the
// target and attaches no objects.
void TMetaObjectList::GetNamesList(TWideStrings* strings, bool qualified) {
  if (!strings) return;
  strings->Clear();
  for (int i = 0; i < GetCount(); ++i) {
    TMetaObject* item = GetMetaItem(i);
    if (!item) continue;
    const QString name = qualified ? item->GetQualifiedName() : item->GetName();
    // Items can share a name, and the result holds each name once, at the place of its first item.
    if (strings->IndexOf(name) < 0) strings->Add(name);
  }
}

void TMetaObjectList::GetNamesTextEx(bool displayNames, const QString& separator, QString& text) {
  QStringList names;
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaObject* item = GetMetaItem(i))
      names << (displayNames ? item->GetDisplayName(0) : item->GetName());
  // Duplicates and empty names stay in, each with its separator; new and hidden items are included
  // too.
  text = names.join(separator);
}

// --- Options

void TMetaObjectList::SetScopeOption(bool flag) {
  // Bits 2 and 8 exclude each other, so both are cleared before one is set. Options 3 with true
  // become 1 and then 9; the other bits keep their value.
  FOptions &= ~(2 | 8);
  FOptions |= flag ? 8 : 2;
}

void TMetaObjectList::SetOptionBit4(bool flag) {
  FOptions = flag ? (FOptions | 4) : (FOptions & ~4);
}

void TMetaObjectList::SetOptionBit1(bool flag) {
  FOptions = flag ? (FOptions | 1) : (FOptions & ~1);
}

// --- Overrides

void TMetaObjectList::SetVisible(bool value) {
  TVGObjectList::SetVisible(value);
  // Hiding the list forgets all its options, and showing it again does not bring them back.
  if (!value) FOptions = 0;
}

TVGObject* TMetaObjectList::PlaceObject(TVGObject* object, bool rename, int index) {
  TVGObject* placed = TVGObjectList::PlaceObject(object, rename, index);
  if (placed)
    if (TMetaObject* meta = AsMetaObject(object)) {
      // Has to run before the save, whose script is built from the state that this call leaves.
      // SaveChanges(true) then also reloads the object's rows.
      meta->AfterCopy();
      // Placing an object into a list creates it on the server.
      meta->SaveChanges(true);
    }
  return placed;
}

// In a database without name spaces the name space level is skipped, and the database itself
// appears as the parent.
TVGObject* TMetaObjectList::GetDirectParent() {
  TVGObject* parent = TVGObjectList::GetDirectParent();
  if (parent && parent->InheritsFrom(TMetaNameSpace::StaticClass())) {
    TMetaDatabase* database = GetDatabase();
    if (database && !database->HasNameSpaces()) return database;
  }
  return parent;
}

// Subscribes the list to the item's refreshes; ItemRemoved takes the subscription back, and the
// two must stay a pair.
void TMetaObjectList::ItemAdded(TVGObject* item) {
  TVGObjectList::ItemAdded(item);
  if (TMetaObject* meta = AsMetaObject(item))
    meta->AddRefreshListener(this, TRefreshEvent::Bind<&TMetaObjectList::ItemChanged>(this));
}

void TMetaObjectList::ItemRemoved(TVGObject* item) {
  TVGObjectList::ItemRemoved(item);
  if (TMetaObject* meta = AsMetaObject(item)) meta->RemoveRefreshListener(this);
}

// The database's own rules decide how names compare; without a database the base comparison is
// used.
int TMetaObjectList::CompareNames(const QString& a, const QString& b) {
  TMetaDatabase* database = GetDatabase();
  return database ? database->CompareObjectNames(a, b) : TVGObjectList::CompareNames(a, b);
}

QString TMetaObjectList::GenerateUniqueName(const QString& base, int start, bool asIs) {
  QString name = base;
  // A null base has no text to stand alone, so numbering starts at 1 at the latest: start 0
  // becomes 1, while 5 stays 5.
  if (name.isNull() && start < 1) start = 1;
  if (TMetaDatabase* database = GetDatabase()) {
    // The case is changed before the base class looks for a free name, so the check is made with
    // the spelling that will be used. Upper case wins if the database asks for both.
    if (database->UpperCaseNewNames())
      name = name.toUpper();
    else if (database->LowerCaseNewNames())
      name = name.toLower();
  }
  return TVGObjectList::GenerateUniqueName(name, start, asIs);
}
