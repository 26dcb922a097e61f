#include "duDataComparerCommon.h"

#include "DB2ObjectPropertiesFactory.h"
#include "fruDataComparerAppOptions.h"
#include "uDataComparerCommonAccess.h"

namespace {

// The administration windows of a DB2 database show the DB2 module's frames, lists and dialogs;
// other kinds keep the framework's.
TDBAFormManager::TDBAFactoryClass PropertiesFactoryOfKind(const QString& kindName) {
  if (kindName.compare(QLatin1String("DB2"), Qt::CaseInsensitive) == 0)
    return [] { return std::make_unique<TDBADB2ObjectPropertiesFactory>(); };
  return {};
}

}  // namespace

TdmDataComparerCommon::TdmDataComparerCommon(TDBACoreClassManager* targetClassManager,
                                             const QString& kindName, QObject* owner)
    : TdmDBACommon(owner, nullptr,
                   [targetClassManager, kindName](const QMetaObject*) -> std::unique_ptr<QObject> {
                     return std::make_unique<TDataComparerFormManager>(targetClassManager, nullptr,
                                                                       PropertiesFactoryOfKind(kindName));
                   }) {
  CreateFormManager(nullptr);
  RegisterAdministrationWindows();
}

TdmDataComparerCommon::~TdmDataComparerCommon() {
  UnregisterAdministrationWindows();
  // A source's form manager the environments made current is theirs to free.
  SetCurrentFormManager(nullptr);
}

const QMetaObject* TdmDataComparerCommon::GetSettingsClass() const {
  return nullptr;
}

TCommonClassManagerClass TdmDataComparerCommon::GetClassManagerClass() const {
  return {};
}

// The wizard's side of the module (uDataComparerCommon.h), without the database layers' headers.

QObject* GetProgramFormManager() {
  TdmGUICommon* module = GetGUICommon();
  return module ? module->GetFormManager() : nullptr;
}

void SetProgramFormManager(QObject* manager) {
  if (TdmGUICommon* module = GetGUICommon()) module->SetCurrentFormManager(manager);
}

std::unique_ptr<QObject> MakeDataComparerCommon(TDBACoreClassManager* targetClassManager,
                                                const QString& kindName) {
  return std::make_unique<TdmDataComparerCommon>(targetClassManager, kindName);
}

std::unique_ptr<QObject> MakeDataComparerFormManager(TDBACoreClassManager* classManager,
                                                     const QString& kindName) {
  return std::make_unique<TDataComparerFormManager>(classManager, nullptr, PropertiesFactoryOfKind(kindName));
}
