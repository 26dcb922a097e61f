/*
 * Asks the Firebird database which built-in types and domain classes fit the tree's data-type
 * class, and falls back to the inherited lists for another kind of database.
 */
#include "IbFbTypeTreeList.h"

#include "IbFbDatabase.h"
#include "uUnicode.h"

void TIbFbTypeTreeList::GetBaseTypeNames(QStringList& names) {
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  if (!database) {
    TcxTypeTreeList::GetBaseTypeNames(names);
    return;
  }
  TWideStringList strings;
  database->GetDataTypeNamesFor(&strings, GetDataTypeClass());
  // What the caller's list held before is dropped.
  names.clear();
  for (int i = 0; i < strings.GetCount(); ++i) names << strings.Get(i);
}

void TIbFbTypeTreeList::GetUserTypeClasses(TVGClassList& classes) {
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  if (!database) {
    TcxTypeTreeList::GetUserTypeClasses(classes);
    return;
  }
  database->GetUserTypeClassesFor(classes, GetDataTypeClass());
}
