/*
 * Resolves either end of a dependency row to a metadata object. The two public row methods differ
 * only in the column prefix they read, ref_ or dep_, and both pass type, schema and name to
 * FindByType. That method maps the type letter to a class and looks the name up with FindObject,
 * except for routines, which are searched by key name across the schema's routine lists.
 */
#include "DB2Dependencies.h"

#include "DB2Objects.h"
#include "DBACoreHost.h"
#include "MetaDatabase.h"

namespace {

// A column the query lacks reads as empty, which FindByType then answers with null. Trimming
// removes padding blanks that would keep a name from matching.
QString Column(TEngQuery* query, const QString& name) {
  return query->FieldExists(name) ? query->GetString(name).trimmed() : QString();
}

// The routine of the schema whose specific name is the key.
TMetaObject* RoutineBySpecificName(TMetaObject* schema, const QString& key) {
  if (!schema || key.isEmpty()) return nullptr;
  // The letter F does not tell which kind of routine is meant, so the six classes are tried in
  // turn and the first key match wins.
  for (TVGObjectClass cls :
       {TDB2SqlFunction::ClassRef(), TDB2ExternalFunction::ClassRef(), TDB2SqlProcedure::ClassRef(),
        TDB2ExternalProcedure::ClassRef(), TDB2SqlMethod::ClassRef(), TDB2ExternalMethod::ClassRef()}) {
    TMetaObjectList* list = schema->FindChildMetaList(cls);
    if (!list) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* routine = dynamic_cast<TMetaObject*>(list->GetItem(i));
      IDB2KeynameInterface* keyed = DB2Keyname(routine);
      if (keyed && keyed->GetKeyName() == key) return routine;
    }
  }
  return nullptr;
}

}  // namespace

TMetaObject* TDB2RefreshDependenciesStrategy::FindByType(const QString& type, const QString& schemaName,
                                                         const QString& name) {
  // Also guards type.at(0) below, which needs at least one character.
  if (type.isEmpty() || name.isEmpty()) return nullptr;
  TVGObjectClass cls;
  switch (type.at(0).toUpper().unicode()) {
    case u'A':
      cls = TDB2Synonym::ClassRef();
      break;
    case u'B':
      cls = TDB2Trigger::ClassRef();
      break;
    case u'F': {
      TMetaObjectList* schemas = GetDatabase()->GetNameSpaces();
      return RoutineBySpecificName(schemas ? schemas->FindObject(schemaName) : nullptr, name);
    }
    case u'I':
      cls = TDB2Index::ClassRef();
      break;
    case u'K':
      cls = TDB2Package::ClassRef();
      break;
    case u'Q':
      cls = TDB2Sequence::ClassRef();
      break;
    case u'S':
      cls = TDB2MQTable::ClassRef();
      break;
    case u'T':
      cls = TDB2Table::ClassRef();
      break;
    case u'V':
      cls = TDB2View::ClassRef();
      break;
    default:
      return nullptr;
  }
  return FindObject(schemaName, name, cls);
}

TMetaObject* TDB2RefreshDependenciesStrategy::FindDependentObject(TEngQuery* query) {
  return FindByType(Column(query, QStringLiteral("ref_objtype")),
                    Column(query, QStringLiteral("ref_contname")), Column(query, QStringLiteral("ref_name")));
}

TMetaObject* TDB2RefreshDependenciesStrategy::FindDependedOnObject(TEngQuery* query) {
  return FindByType(Column(query, QStringLiteral("dep_objtype")),
                    Column(query, QStringLiteral("dep_contname")), Column(query, QStringLiteral("dep_name")));
}
