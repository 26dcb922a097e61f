/*
 * Resolves one row of a dependency query to a metadata object. The two public lookups differ only
 * in the three column names they hand to FindObjectByRow, which reads the type code, turns it into
 * candidate classes and tries these in order until one yields an object. Triggers and indexes take
 * a path of their own, because they may have to be looked for below each table and view; the other
 * classes are found by name and may then be narrowed to a column. Null means that no candidate
 * matched.
 */
#include "IbFbDependencyStrategy.h"

#include "IbFbObjects.h"
#include "IbFbTables.h"
#include "MetaDatabase.h"

namespace {

// A column the query lacks reads as empty text. The trimming suits the type code only; names are
// read through IbFbRowName because a leading blank belongs to them.
QString Column(TEngQuery* query, const QString& name) {
  return query->FieldExists(name) ? query->GetString(name).trimmed() : QString();
}

// The trigger or index of that name among the children of the database's tables and views.
TMetaObject* FindTableChild(TMetaDatabase* database, const QString& name, TVGObjectClass cls) {
  // The walk over the tables and views below runs only when this direct lookup finds nothing.
  if (TMetaObject* found = database->FindMetaChildEx(name, cls, true)) return found;
  TMetaObject* schema = database->GetDefaultNameSpace();
  if (!schema) return nullptr;
  for (TVGObjectClass containerClass : {TIbFbTable::ClassRef(), TIbFbView::ClassRef()}) {
    TMetaObjectList* containers = schema->FindChildMetaList(containerClass);
    for (int i = 0; containers && i < containers->GetCount(); ++i) {
      auto* container = dynamic_cast<TMetaFieldContainer*>(containers->GetMetaItem(i));
      if (!container) continue;
      // Any class that is not a trigger is taken for an index, so callers must pass one of these
      // two kinds.
      TMetaObjectList* list = cls.InheritsFrom(TMetaTrigger::StaticClass()) ? container->GetTriggers()
                                                                             : container->GetIndexes();
      if (TMetaObject* found = list ? list->FindObject(name) : nullptr) return found;
    }
  }
  return nullptr;
}

}  // namespace

// Appends to the list without clearing it. An unlisted code adds nothing, which makes
// FindObjectByRow return null.
void TIbFbRefreshDependenciesStrategy::GetCandidateClasses(std::vector<TVGObjectClass>& classes, int typeCode) {
  switch (typeCode) {
    case 0:
      // Code 0 does not tell a table from a view, so the order decides: a table of the name is
      // taken before a view.
      classes.insert(classes.end(), {TIbFbTable::ClassRef(), TIbFbView::ClassRef()});
      break;
    case 1:
      classes.push_back(TIbFbView::ClassRef());
      break;
    case 2:
      classes.push_back(TIbFbTrigger::ClassRef());
      break;
    case 3:
      classes.push_back(TIbFbTable::ClassRef());
      break;
    case 4:
    case 9:
    case -1:
      classes.push_back(TIbFbDomain::ClassRef());
      break;
    case 5:
      classes.push_back(TIbFbProcedure::ClassRef());
      break;
    case 6:
    case 10:
      classes.push_back(TIbFbIndex::ClassRef());
      break;
    case 7:
      classes.push_back(TIbFbException::ClassRef());
      break;
    case 14:
      classes.push_back(TIbFbGenerator::ClassRef());
      break;
    case 15:
      classes.push_back(TIbFbUDF::ClassRef());
      break;
    case 19:
      classes.push_back(TIbFbPackageBody::ClassRef());
      break;
    default:
      break;
  }
}

TMetaObject* TIbFbRefreshDependenciesStrategy::FindObjectByRow(TEngQuery* query, const QString& typeColumn,
                                                               const QString& containerColumn,
                                                               const QString& nameColumn) {
  bool ok = false;
  int type = Column(query, typeColumn).toInt(&ok);
  // A missing or non-numeric type code counts as 0, so the row is looked up as a table or view.
  if (!ok) type = 0;
  std::vector<TVGObjectClass> classes;
  GetCandidateClasses(classes, type);
  // Names keep a leading blank, which is part of a quoted name.
  const QString container =
      query->FieldExists(containerColumn) ? IbFbRowName(query, containerColumn) : QString();
  const QString name = query->FieldExists(nameColumn) ? IbFbRowName(query, nameColumn) : QString();
  for (TVGObjectClass cls : classes) {
    if (cls.InheritsFrom(TMetaTrigger::StaticClass()) || cls.InheritsFrom(TMetaIndex::StaticClass())) {
      // For these classes the container column holds the name of the trigger or index itself; the
      // name column plays no part.
      if (TMetaObject* found = FindTableChild(GetDatabase(), container, cls)) return found;
      continue;
    }
    TMetaObject* found = FindObject(QString(), container, cls);
    if (!found) continue;
    // The catalog names the column of the object depended on on both sides of a row: a depending
    // view that has no column of that name is still the depending object.
    auto* fields = dynamic_cast<TMetaFieldContainer*>(found);
    // An empty name, as in queries built with constant names, skips the column search and gives
    // the whole object.
    TMetaObjectList* columns = fields && !name.isEmpty() ? fields->GetFields() : nullptr;
    TMetaObject* column = columns ? columns->FindObject(name) : nullptr;
    return column ? column : found;
  }
  return nullptr;
}

TMetaObject* TIbFbRefreshDependenciesStrategy::FindDependentObject(TEngQuery* query) {
  return FindObjectByRow(query, QStringLiteral("ref_objtype"), QStringLiteral("ref_contname"),
                         QStringLiteral("ref_name"));
}

TMetaObject* TIbFbRefreshDependenciesStrategy::FindDependedOnObject(TEngQuery* query) {
  return FindObjectByRow(query, QStringLiteral("dep_objtype"), QStringLiteral("dep_contname"),
                         QStringLiteral("dep_name"));
}
