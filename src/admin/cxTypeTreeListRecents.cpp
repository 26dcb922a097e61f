// Apart from cxTypeTreeList.cpp: the settings' headers do not mix with the database layer's.
#include "DBAAppSettings.h"
#include "DBAOptions.h"

#include <QStringList>

// Keeps the collection's order, on which the tree's fill relies: entry 0 becomes the top row.
QStringList GetRecentTypeNames() {
  QStringList names;
  TDBAAppSettings* settings = GetAppSettings();
  TRecentTypeInfoCollection* recents = settings ? GetRecentTypes(settings) : nullptr;
  if (!recents) return names;
  for (int i = 0; i < recents->GetCount(); ++i) names << recents->GetRecent(i)->TypeName;
  return names;
}

void AddRecentTypeName(const QString& typeName) {
  // An empty name, as GetSelectedTypeName gives without a focused node, must not become an entry.
  if (typeName.isEmpty()) return;
  TDBAAppSettings* settings = GetAppSettings();
  if (TRecentTypeInfoCollection* recents = settings ? GetRecentTypes(settings) : nullptr)
    recents->AddRecent(typeName);
}
