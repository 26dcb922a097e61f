/*
 * Finds the data view's maker in the window registry by class name and calls it.
 */
#include "uObjectDataView.h"

#include "DBAWindowRegistry.h"

bool IsObjectDataViewAvailable() {
  return IsWindowRegistered(ObjectDataViewClassName());
}

IObjectDataView* CreateObjectDataView(QWidget* parent) {
  return WindowMaker<TObjectDataViewMaker>(ObjectDataViewClassName(), QStringLiteral("The data view"))(parent);
}
