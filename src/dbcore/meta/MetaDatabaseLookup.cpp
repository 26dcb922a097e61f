// Look-up of objects by name and identifier, and the name lists of a database for editors,
// completion and highlighting. Everything here reads the lists in memory; nothing queries the
// server.

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "uUnicode.h"

#include <algorithm>

namespace {

// Turns a name as typed into an object, and gathers names into lists. FindObjectByName cuts off a
// schema part, normalises both parts and then asks either that schema alone or the database's
// lists, the schema unions and the server's lists in turn, while the table and view finders pass
// the name to FindMetaChild as given. GetAllObjectNames collects names class by class, and
// FillKnownNames keeps a sorted copy in FKnownNames, which IsKnownObjectName needs filled
// beforehand. FindTypeByOID works apart from these, with its own cache in FObjectCache.
TMetaObject* AsMeta(TVGObject* object) {
  return object && object->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(object)
                                                                    : nullptr;
}

// The first list with a match wins. A match that is not a metadata object counts as none, and the
// search goes on with the next list.
TMetaObject* FindInLists(const std::vector<TVGObjectList*>& lists, const QString& name) {
  for (TVGObjectList* list : lists)
    if (TMetaObject* found = AsMeta(list->FindByName(name))) return found;
  return nullptr;
}

// Reads the unions as they stand, so the caller runs CollectUnions first. Empty slots are skipped.
TMetaObject* FindInUnions(TVGObject* owner, const QString& name) {
  TUnionList* unions = owner->GetUnionList();
  for (int i = 0; i < unions->GetCount(); ++i)
    if (TVGUnion* found = unions->GetUnion(i))
      if (TMetaObject* object = AsMeta(found->FindByName(name))) return object;
  return nullptr;
}

// The one order for both sorting and searching FKnownNames; a binary search under another order
// than the sort's would miss names.
bool CaseLess(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) < 0;
}

}  // namespace

// A name as the user or SQL text gives it, made the name as stored: a quoted name without its
// quotes and exactly as written; an unquoted one folded as the profile asks.
static QString NormaliseName(TMetaDatabase* database, const QString& name) {
  const QString unquoted = database->UnquoteIdentifier(name);
  // A text changed by unquoting must have been quoted, so its case is kept. With double quotes and
  // UseUpperCase, "Orders" stays Orders while a bare orders becomes ORDERS.
  if (unquoted != name) return unquoted;
  if (database->UseUpperCase) return name.toUpper();
  if (database->UseLowerCase) return name.toLower();
  return name;
}

// Splits a qualified name at its first separator outside quotes; the parts keep their quotes, so
// each is normalised as it was written.
static bool SplitSchemaPart(TMetaDatabase* database, const QString& name, QString& schema, QString& rest) {
  QString separator;
  database->GetNameSeparator(separator);
  // An empty separator would match at the first unquoted character, so without one no name counts
  // as qualified.
  if (separator.isEmpty()) return false;
  const QChar open = database->GetIdentManager()->GetOpenQuote();
  const QChar close = database->GetIdentManager()->GetCloseQuote();
  // With double quotes and a dot as separator, "a.b".c splits into "a.b" and c, and a.b.c splits
  // into a and b.c.
  bool quoted = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (quoted) {
      // A doubled closing quote is a quote character within the name: both are stepped over and
      // the quoted part goes on.
      if (c == close && !(i + 1 < name.size() && name[i + 1] == close))
        quoted = false;
      else if (c == close)
        ++i;
    } else if (c == open) {
      quoted = true;
    } else if (name.mid(i, separator.size()) == separator) {
      schema = name.left(i);
      rest = name.mid(i + separator.size());
      // A separator at either end, as in ".t" or "s.", is no split. The output texts are already
      // written by then, so they count only when the answer is true.
      return !schema.isEmpty() && !rest.isEmpty();
    }
  }
  return false;
}

TMetaObject* TMetaDatabase::FindObjectByName(const QString& name, const QString& schemaName) {
  if (name.isEmpty()) return nullptr;
  // A schema given apart leaves the name whole, even if it contains a separator.
  QString schemaText = schemaName;
  QString objectText = name;
  // "schema.name" typed as one text is the same as the two parts given apart.
  if (schemaText.isEmpty()) {
    QString schemaPart, rest;
    if (SplitSchemaPart(this, name, schemaPart, rest)) {
      schemaText = schemaPart;
      objectText = rest;
    }
  }
  const QString normalised = NormaliseName(this, objectText);
  // A named schema is binding: if it is unknown or lacks the object the answer is null, with no
  // fallback to the other lists.
  if (!schemaText.isEmpty()) {
    if (!HasNameSpaces() || !FNameSpaces) return nullptr;
    const QString schema = NormaliseName(this, schemaText);
    if (schema.isEmpty()) return nullptr;
    TVGObject* nameSpace = FNameSpaces->FindByName(schema);
    return nameSpace ? FindInLists(nameSpace->GetChildLists(), normalised) : nullptr;
  }
  if (TMetaObject* found = FindInLists(GetChildLists(), normalised)) return found;
  if (HasNameSpaces()) {
    // The unions must be brought together before FindInUnions walks them.
    CollectUnions();
    if (TMetaObject* found = FindInUnions(this, normalised)) return found;
  }
  // The server's lists come last, so an object of the database hides a server object of the same
  // name.
  if (TMetaObject* server = GetServer()) return FindInLists(server->GetChildLists(), normalised);
  return nullptr;
}

TMetaObject* TMetaDatabase::FindTableOrView(const QString& name) {
  TMetaObject* found = FindMetaChild(name, TMetaTable::ClassRef());
  if (!found) found = FindMetaChild(name, TMetaView::ClassRef());
  // Views are asked only when no table has the name, and whatever is found must be able to hold
  // fields.
  return found && found->InheritsFrom(TMetaFieldContainer::StaticClass()) ? found : nullptr;
}

TMetaObject* TMetaDatabase::FindTable(const QString& name) {
  // The database's own lists, then every schema's.
  if (TMetaObject* found = FindMetaChild(name, TMetaTable::ClassRef())) return found;
  // When several schemas have a table of this name, the first in list order is answered.
  if (FNameSpaces)
    for (TVGObject* nameSpace : *FNameSpaces)
      if (TMetaObject* found =
              static_cast<TMetaObject*>(nameSpace)->FindMetaChild(name, TMetaTable::ClassRef()))
        return found;
  return nullptr;
}

TMetaObject* TMetaDatabase::FindView(const QString& name) {
  return FindMetaChild(name, TMetaView::ClassRef());
}

TMetaObject* TMetaDatabase::FindSchemaTable(const QString& schema, const QString& name) {
  TVGObject* nameSpace = FNameSpaces && !schema.isEmpty() ? FNameSpaces->FindByName(schema) : nullptr;
  return nameSpace ? static_cast<TMetaObject*>(nameSpace)->FindMetaChild(name, TMetaTable::ClassRef())
                   : nullptr;
}

TMetaObject* TMetaDatabase::FindSchemaView(const QString& schema, const QString& name) {
  TVGObject* nameSpace = FNameSpaces && !schema.isEmpty() ? FNameSpaces->FindByName(schema) : nullptr;
  return nameSpace ? static_cast<TMetaObject*>(nameSpace)->FindMetaChild(name, TMetaView::ClassRef())
                   : nullptr;
}

TMetaObject* TMetaDatabase::FindTypeByOID(qint64 oid) {
  // A cached type that was freed meanwhile (a refresh frees what the catalog no longer lists)
  // leaves the cache rather than being answered.
  std::erase_if(FObjectCache, [](const TObjectCacheItem& item) { return !item.Object->GetObject(); });
  const auto hit = [oid](const TObjectCacheItem& item) { return item.OID == oid; };
  auto found = std::find_if(FObjectCache.begin(), FObjectCache.end(), hit);
  if (found == FObjectCache.end()) {
    TMetaObject* type = FindObjectByOID(TMetaType::ClassRef(), oid);
    // A miss is not cached, so a type that is loaded later can still be found.
    if (!type || !type->InheritsFrom(TMetaType::StaticClass())) return nullptr;
    FObjectCache.insert(FObjectCache.begin(), TObjectCacheItem{oid, std::make_unique<TVGObjectLink>(type)});
    return type;
  }
  // Moves the hit to the front and keeps the others in order: 5, 7, 9 with a hit on 7 becomes 7,
  // 5, 9. The purge above removed dead links, so the front still has its object.
  std::rotate(FObjectCache.begin(), found, found + 1);
  return static_cast<TMetaObject*>(FObjectCache.front().Object->GetObject());
}

void TMetaDatabase::GetChildNames(TWideStrings* strings, TVGObjectClass itemClass) {
  if (!strings) return;
  // Schemas are answered from their own list and nowhere else; going on would ask every schema for
  // schemas.
  if (itemClass.InheritsFrom(TMetaNameSpace::StaticClass()) && HasNameSpaces()) {
    if (FNameSpaces) FNameSpaces->FillNames(strings, false, false, false, false);
    return;
  }
  TMetaObject::GetChildNames(strings, itemClass);
  if (HasNameSpaces()) {
    if (FNameSpaces)
      for (TVGObject* nameSpace : *FNameSpaces)
        static_cast<TMetaObject*>(nameSpace)->GetChildNames(strings, itemClass);
  } else if (TMetaObject* nameSpace = GetDefaultNameSpace(); nameSpace && !FindChildMetaList(itemClass)) {
    // Without schemas the implicit schema's lists are the database's own once connected: each
    // name is given once.
    nameSpace->GetChildNames(strings, itemClass);
  }
}

void TMetaDatabase::GetAllObjectNames(TWideStrings* strings, bool withObjects, bool qualified) {
  // Without a connection the caller's list is left as it was. Otherwise names are appended and
  // nothing is cleared.
  if (!strings || !GetConnected()) return;
  TDBACoreClassManager* manager = GetClassManager();
  TVGClassList classes;
  GetChildClassTree(&classes, GetServerVersion());
  strings->BeginUpdate();
  CollectUnions();
  const auto addNames = [&](TMetaObject* owner, TVGObjectClass cls) {
    if (cls.InheritsFrom(TMetaDatabase::StaticClass())) return;
    // Through the unions over the schemas where the database has schemas.
    TWideStringList scratch;
    owner->GetChildNamesEx(&scratch, qualified, false, true, qualified || HasNameSpaces(), cls);
    const bool isMeta = cls.InheritsFrom(TMetaObject::StaticClass());
    for (int i = 0; i < scratch.GetCount(); ++i) {
      const QString name = scratch.Get(i);
      // Reserved words and data type names are dropped here, so they do not reach FKnownNames
      // either. Without a class manager nothing is filtered.
      if (manager && manager->IsReservedWordOrDataType(name)) continue;
      strings->AddObject(name, withObjects && isMeta ? scratch.GetObject(i) : nullptr);
    }
  };
  try {
    for (int i = 0; i < classes.GetCount(); ++i) addNames(this, classes.GetClass(i));
    if (TMetaObject* server = GetServer())
      for (TVGObjectList* list : server->GetChildLists())
        if (!list->GetItemClass().InheritsFrom(TMetaDatabase::StaticClass()))
          addNames(server, list->GetItemClass());
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the failing path too, before the error goes on to the
    // caller.
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

void TMetaDatabase::FillKnownNames() {
  TWideStringList names;
  GetAllObjectNames(&names, false);
  FKnownNames = names.ToStringList();
  // Sorting comes first because unique compares only neighbours: Orders, items, ORDERS ends as
  // items and one spelling of orders, and which spelling stays is not fixed.
  std::sort(FKnownNames.begin(), FKnownNames.end(), CaseLess);
  FKnownNames.erase(
      std::unique(FKnownNames.begin(), FKnownNames.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
      FKnownNames.end());
}

// Ignores case even for a quoted name, unlike FindObjectByName.
bool TMetaDatabase::IsKnownObjectName(const QString& name) {
  const QString unquoted = UnquoteIdentifier(name);
  return std::binary_search(FKnownNames.begin(), FKnownNames.end(), unquoted, CaseLess);
}

void TMetaDatabase::GetDataTypeNameList(TWideStrings* strings) {
  VG_ASSERT(strings != nullptr, "DBACoreEngine: the string list is not assigned");
  strings->BeginUpdate();
  strings->Clear();
  GetDataTypeNames(strings);
  // Lower-cases the entries in place after they are all added, so it also covers names from an
  // override of GetDataTypeNames.
  if (LowerCaseTypeNames())
    for (int i = 0; i < strings->GetCount(); ++i) strings->Put(i, strings->Get(i).toLower());
  strings->EndUpdate();
}

// Only appends; clearing is left to GetDataTypeNameList.
void TMetaDatabase::GetDataTypeNames(TWideStrings* strings) {
  if (TDBACoreClassManager* manager = GetClassManager())
    for (const QString& name : manager->GetDataTypeNameList()) strings->Add(name);
}
