/*
 * Connects the wizard's environments to the program's data module, passing along the server kind
 * read from a class manager or a setup.
 */
#include "uDataComparerCommon.h"

#include "DBACoreClassManager.h"
#include "uDataComparerCommonAccess.h"
#include "uException.h"

#include <QObject>

std::unique_ptr<QObject> StartDataComparerCommon() {
  // The cast gives null both for a missing manager and for one of another class, so both end in
  // the exception.
  auto* classManager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  if (!classManager)
    throw Exception(QStringLiteral("The program's data module needs the target's class manager to be current."));
  QString kindName;
  GetServerKindName(classManager, kindName);
  return MakeDataComparerCommon(classManager, kindName);
}

TServerEnvironmentManager::TFormManagerHooks DataComparerFormManagerHooks() {
  TServerEnvironmentManager::TFormManagerHooks hooks;
  // Checked once, when the hooks are made; the hooks themselves look up the current manager on
  // each call.
  if (!GetProgramFormManager()) return hooks;
  hooks.GetCurrent = [] { return GetProgramFormManager(); };
  hooks.SetCurrent = [](QObject* manager) { SetProgramFormManager(manager); };
  hooks.Create = [](TDBACoreClassManager* classManager, const TServerEnvironmentSetup& setup) {
    return MakeDataComparerFormManager(classManager, setup.GetKindName());
  };
  return hooks;
}
