#include "duDataComparerCommon.h"

#include "fruDataComparerAppOptions.h"
#include "fruEdit.h"
#include "uDataComparerCommonAccess.h"

TdmDataComparerCommon::TdmDataComparerCommon(TDBACoreClassManager* targetClassManager, QObject* owner)
    : TdmDBACommon(owner, nullptr, [targetClassManager](const QMetaObject*) -> std::unique_ptr<QObject> {
        return std::make_unique<TDataComparerFormManager>(targetClassManager);
      }) {
  CreateFormManager(nullptr);
  RegisterSQLEditFrames();
}

TdmDataComparerCommon::~TdmDataComparerCommon() {
  UnregisterSQLEditFrames();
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

std::unique_ptr<QObject> MakeDataComparerCommon(TDBACoreClassManager* targetClassManager) {
  return std::make_unique<TdmDataComparerCommon>(targetClassManager);
}

std::unique_ptr<QObject> MakeDataComparerFormManager(TDBACoreClassManager* classManager) {
  return std::make_unique<TDataComparerFormManager>(classManager);
}
