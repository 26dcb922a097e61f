/*
 * Hides a TdmGUICommon subclass behind an opaque struct, so that users of the class need none of
 * the settings or GUI headers. The constructor creates the module; the option setters then write
 * to settings objects reached through free functions, not to members of this class, so the module
 * has to exist first.
 */
#include "ItemsTestModule.h"

#include "AdminTestSettings.h"
#include "ClassManagerScope.h"
#include "GUIOptions.h"
#include "duGUICommon.h"

namespace {

class TItemsTestModule : public TdmGUICommon {
  Q_OBJECT
 public:
  TItemsTestModule() : TdmGUICommon(nullptr, &QObject::staticMetaObject, {}) {}
  const QMetaObject* GetSettingsClass() const override { return &TAdminTestSettings::staticMetaObject; }
  TCommonClassManagerClass GetClassManagerClass() const override { return ClassManagerClassOf("pgsql"); }
};

}  // namespace

struct ItemsTestModule::TData {
  std::unique_ptr<TItemsTestModule> Module;
};

ItemsTestModule::ItemsTestModule() : FData(std::make_unique<TData>()) {
  FData->Module = TdmCommon::Create<TItemsTestModule>();
}

// Lets go of the test's form manager while the module still exists, before the members are
// destroyed.
ItemsTestModule::~ItemsTestModule() {
  FData->Module->SetCurrentFormManager(nullptr);
}

void ItemsTestModule::SetFormManager(QObject* manager) {
  FData->Module->SetCurrentFormManager(manager);
}

void ItemsTestModule::SetDropConfirmation(bool value) {
  GetGUIAppSettings()->GetConfirmations()->DropObject = value;
}

void ItemsTestModule::SetAlwaysRefreshSubitems(bool value) {
  GetAppProperties(GetAppSettings())->AlwaysRefreshSubitems = value;
}

QString ItemsTestModule::RegistryPath() const {
  return GetGUIAppSettings()->GetRegistryPath();
}

#include "ItemsTestModule.moc"
