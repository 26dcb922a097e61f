#include "AdminModuleScope.h"

#include "AdminTestSettings.h"
#include "ClassManagerScope.h"
#include "DBACoreStorage.h"
#include "duDBACommon.h"

namespace {

class TScopedAdminModule : public TdmDBACommon {
 public:
  TScopedAdminModule(const char* kind, AdminModuleScope::TFormManagerMaker formManager)
      : TdmDBACommon(nullptr, &QObject::staticMetaObject,
                     formManager ? TFormManagerClass([formManager](const QMetaObject*) { return formManager(); })
                                 : TFormManagerClass()),
        FKind(kind) {}
  const QMetaObject* GetSettingsClass() const override { return &TAdminTestSettings::staticMetaObject; }
  TCommonClassManagerClass GetClassManagerClass() const override { return ClassManagerClassOf(FKind); }

 private:
  const char* FKind;
};

}  // namespace

AdminModuleScope::AdminModuleScope(const char* serverKind, TFormManagerMaker formManager)
    : FModule(TdmCommon::Create<TScopedAdminModule>(serverKind, std::move(formManager))) {}

AdminModuleScope::~AdminModuleScope() = default;

TMetaDatabase* AdminModuleScope::AddProfileDatabase(const QString& alias, const QString& databaseName,
                                                    const std::function<void(TConnectionOptions*)>& setup) {
  TDBAProfile* profile = FModule->GetProfileStorage()->AddProfile();
  if (setup) setup(profile->GetConnectionOptions());
  profile->SetDatabaseName(databaseName);
  profile->SetAlias(alias);
  profile->RegisterDatabase();
  return profile->GetDatabase();
}
