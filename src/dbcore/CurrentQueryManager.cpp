/*
 * Keeps a bare pointer in one slot; replacing it never deletes the previous manager.
 */
#include "CurrentQueryManager.h"

namespace {

TDBACoreQueryManager* gQueryManager = nullptr;

}  // namespace

TDBACoreQueryManager* GetQueryManager() {
  return gQueryManager;
}

void SetQueryManager(TDBACoreQueryManager* manager) {
  gQueryManager = manager;
}
