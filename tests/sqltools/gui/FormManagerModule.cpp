/*
 * Builds a GUI module on test settings and a caller-chosen class manager class, gives it the form
 * manager passed in, and makes the earlier class manager current again after both construction and
 * destruction.
 */
#include "FormManagerModule.h"

#include "AdminTestSettings.h"
#include "duGUICommon.h"

namespace {

class TFormManagerTestModule : public TdmGUICommon {
 public:
  explicit TFormManagerTestModule(TCommonClassManagerClass managerClass)
      : TdmGUICommon(nullptr, &QObject::staticMetaObject, {}), FManagerClass(std::move(managerClass)) {}
  const QMetaObject* GetSettingsClass() const override { return &TAdminTestSettings::staticMetaObject; }
  TCommonClassManagerClass GetClassManagerClass() const override { return FManagerClass; }

 private:
  TCommonClassManagerClass FManagerClass;
};

}  // namespace

struct FormManagerModule::TData {
  // The class manager the test ran with, current again once the module is gone.
  TCommonClassManager* Previous = nullptr;
  std::unique_ptr<TFormManagerTestModule> Module;
};

FormManagerModule::FormManagerModule(QObject* manager, const TCommonClassManagerClass& managerClass)
    : FData(std::make_unique<TData>()) {
  // Read before the module is created, because creation may change the current manager; the
  // pointer is not owned, so that manager must outlive this object.
  FData->Previous = GetCurrentClassManager();
  FData->Module = TdmCommon::Create<TFormManagerTestModule>(managerClass);
  FData->Module->SetCurrentFormManager(manager);
  SetCurrentClassManager(FData->Previous);
}

FormManagerModule::~FormManagerModule() {
  // Detach the form manager while the module still exists; the class manager is restored last, so
  // that it overrides whatever the module's teardown leaves current.
  FData->Module->SetCurrentFormManager(nullptr);
  FData->Module.reset();
  SetCurrentClassManager(FData->Previous);
}
