/*
 * Builds an administration module from a class manager class and form manager maker given by the
 * caller, then registers database profiles in it. TScopedAdminModule feeds both to the base
 * module, the settings class and class manager class through overridden getters.
 * AddProfileDatabase works on that module's profile storage, so the returned database must not be
 * used after the scope ends.
 */
#include "AdminModuleScope.h"

#include "AdminTestSettings.h"
#include "DBACoreStorage.h"
#include "duDBACommon.h"

namespace {

class TScopedAdminModule : public TdmDBACommon {
 public:
  // An empty maker has to become an empty TFormManagerClass: wrapped in the lambda it would look
  // set and throw when called.
  TScopedAdminModule(TCommonClassManagerClass classManager, AdminModuleScope::TFormManagerMaker formManager)
      : TdmDBACommon(nullptr, &QObject::staticMetaObject,
                     formManager ? TFormManagerClass([formManager](const QMetaObject*) { return formManager(); })
                                 : TFormManagerClass()),
        FClassManager(std::move(classManager)) {}
  const QMetaObject* GetSettingsClass() const override { return &TAdminTestSettings::staticMetaObject; }
  TCommonClassManagerClass GetClassManagerClass() const override { return FClassManager; }

 private:
  TCommonClassManagerClass FClassManager;
};

}  // namespace

AdminModuleScope::AdminModuleScope(TCommonClassManagerClass classManager, TFormManagerMaker formManager)
    : FModule(TdmCommon::Create<TScopedAdminModule>(std::move(classManager), std::move(formManager))) {}

AdminModuleScope::~AdminModuleScope() = default;

TMetaDatabase* AdminModuleScope::AddProfileDatabase(const QString& alias, const QString& databaseName,
                                                    const std::function<void(TConnectionOptions*)>& setup) {
  TDBAProfile* profile = FModule->GetProfileStorage()->AddProfile();
  // The caller's options go in before RegisterDatabase, so the registration already sees them.
  if (setup) setup(profile->GetConnectionOptions());
  profile->SetDatabaseName(databaseName);
  profile->SetAlias(alias);
  profile->RegisterDatabase();
  return profile->GetDatabase();
}
