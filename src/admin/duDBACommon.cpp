#include "duDBACommon.h"

#include "DBAAppSettings.h"
#include "DBACodeCompletion.h"
#include "DBACommonServices.h"
#include "DBACoreStorage.h"
#include "DBAWindowRegistry.h"
#include "cxTypeTreeList.h"
#include "fruCustomGrants.h"
#include "fruEdit.h"
#include "fruGenerateViewFromSQL.h"
#include "fruGridPresentation.h"
#include "fruObjectProperties.h"
#include "fruSelectVGObjects.h"
#include "fruUpdatableViewGenerationOptions.h"
#include "fuAddField.h"
#include "fuCreateMetaObjectWizard.h"
#include "fuCreateViewWiz.h"
#include "fuDuplicateSelected.h"
#include "fuExtractSettings.h"
#include "fuLoginDialog.h"
#include "uLocalizer.h"
#include "uProfileStoringRoutines.h"
#include "uRegistry.h"
#include "vgDialogs.h"

#include <QDebug>

TdmDBACommon::TdmDBACommon(QObject* owner, const QMetaObject* propertiesFactoryClass,
                           TFormManagerClass formManagerClass)
    : TdmGUICommon(owner, propertiesFactoryClass, std::move(formManagerClass)) {}

TdmDBACommon::~TdmDBACommon() {
  if (!FProfilesSaved) {
    try {
      SaveProfiles();
    } catch (const std::exception& error) {
      // A destructor cannot raise: the failure goes to the log, and the stored profiles stay as
      // they were.
      qCritical().noquote()
          << QStringLiteral("The database profiles were not saved: %1").arg(ExceptionMessage(error));
    }
  }
  // The dialogs' makers use the services this module ends with.
  if (FProfileStorage) UnregisterAdministrationWindows();
  if (::GetProfileStorage() == FProfileStorage.get()) SetProfileStorage(nullptr);
  FProfileStorage.reset();
  FServices.reset();
}

TServerManager* TdmDBACommon::GetServerManager() const {
  return FServices ? FServices->GetServerManager() : nullptr;
}

void TdmDBACommon::AfterConstruction() {
  if (FProfileStorage) return;
  TdmGUICommon::AfterConstruction();
  FServices = std::make_unique<TDBAProcessServices>();
  FProfileStorage = CreateProfileStorage();
  SetProfileStorage(FProfileStorage.get());
  FProfileStorage->SetOnWriteString(&HideProfileText);
  FProfileStorage->SetOnReadString(&HideProfileText);
  if (TCommonAppSettings* settings = GetSettings()) {
    FProfileStorage->SetRootKey(settings->GetRootKey());
    FProfileStorage->SetStoragePath(settings->GetStoragePath());
  }
  LoadProfiles();
  InstallLoginDialog();
  RegisterAdministrationWindows();
}

void RegisterAdministrationWindows() {
  // The target-table page's Add button opens this dialog through the form manager.
  RegisterSelectVGObjectsWindow();
  RegisterExportSettingsWindow();
  // The column and parameter dialogs of the table and routine editors.
  RegisterAddItemDialogs();
  // The dialogs that turn a query or a table into a view.
  RegisterGenerateViewFromSQLWindow();
  RegisterUpdatableViewOptionsFrame();
  // The SQL edit frame of every SQL window, filter and script editor, the object SQL page and the
  // formatter options.
  RegisterSQLEditFrames();
  // Property frames drop the server's type tree down through the form manager.
  RegisterTypeTreeListFrame();
  // The object, field, data-type, index and foreign-key property frames and their column lists.
  RegisterObjectPropertiesFrames();
  // The grants pages of the object and grantee editors.
  RegisterGrantFrames();
  // The grid of object lists that sub-item pages and editors embed.
  RegisterGridPresentationFrame();
  // The duplicate command of object lists and editors.
  RegisterDuplicateSelectedDialog();
  // The wizards that create new objects.
  RegisterCreateObjectWizards();
  RegisterCreateViewWizard();
}

void UnregisterAdministrationWindows() {
  UnregisterWindow(QStringLiteral("TfrmSelectVGObjects"));
  UnregisterWindow(QStringLiteral("TfmExportSettings"));
  UnregisterWindow(QStringLiteral("TfmAddField"));
  UnregisterWindow(QStringLiteral("TfmAddParameter"));
  UnregisterWindow(QStringLiteral("TfrmGenerateViewFromSQL"));
  UnregisterWindow(QStringLiteral("TfrmUpdatableViewGenerationOptions"));
  UnregisterCreateObjectWizards();
  UnregisterWindow(QStringLiteral("TfmCreateViewWiz"));
  UnregisterSQLEditFrames();
}

std::unique_ptr<TMetaStorage> TdmDBACommon::CreateProfileStorage() const {
  return std::make_unique<TMetaStorage>();
}

void TdmDBACommon::GetProfileStoragePath(QString& path) const {
  path = FProfileStorage->GetStoragePath() + u'\\' + kProfileStorageKeyName;
}

void TdmDBACommon::LoadProfiles() {
  QStringList warnings;
  try {
    const QString aside = TRegistry::SetAsideDamagedFile(FProfileStorage->GetRootKey());
    if (!aside.isEmpty())
      warnings << QStringLiteral(
                      "The settings file could not be read and was renamed to '%1'; the program starts "
                      "without the database profiles it held.")
                      .arg(aside);
    QString path;
    GetProfileStoragePath(path);
    TRegistry registry(FProfileStorage->GetRootKey());
    if (registry.KeyExists(path))
      LoadProfileStorage(FProfileStorage.get(), GetServerManager(), path);
    else
      FProfileStorage->Load();
    FProfilesLoaded = true;
  } catch (const std::exception& error) {
    // Nothing is saved over a store that was not read whole.
    FProfileStorage->GetProfiles()->Clear();
    warnings << QStringLiteral(
                    "The database profiles could not be loaded: %1\nThey are left as they are stored and "
                    "will not be saved in this session.")
                    .arg(ExceptionMessage(error));
  }
  const QStringList renamed = FProfileStorage->GetRenamedProfiles();
  if (!renamed.isEmpty())
    warnings << QStringLiteral(
                    "Some database profiles had an alias that another profile already has and were "
                    "renamed:\n%1")
                    .arg(renamed.join(u'\n'));
  FProfileStorage->ClearRenamedProfiles();
  if (warnings.isEmpty()) return;
  FStartupWarning = warnings.join(QStringLiteral("\n\n"));
  qWarning().noquote() << FStartupWarning;
  ShowWarningBox(FStartupWarning);
}

void TdmDBACommon::SaveProfiles() {
  if (!FProfilesLoaded || !FProfileStorage || !GetServerManager()) return;
  QString path;
  GetProfileStoragePath(path);
  SaveProfileStorage(FProfileStorage.get(), GetServerManager(), path);
  FProfilesSaved = true;
}

void TdmDBACommon::FilterException(QObject* sender, const std::exception& exception, bool& show,
                                   QString& message) {
  TdmGUICommon::FilterException(sender, exception, show, message);
  if (IsLostConnection(exception) && OnConnectionLost) {
    show = false;
    OnConnectionLost(sender);
  }
  qCritical().noquote() << QStringLiteral("Unhandled error: %1").arg(message);
}

void TdmDBACommon::FillObjectCompletion(TMetaObject* container, ICodeCompleter* completer) {
  ::FillObjectCompletion(container, completer);
}

void TdmDBACommon::FillOwnedObjectCompletion(TMetaObject* container, TMetaObject* owner,
                                             ICodeCompleter* completer) {
  ::FillOwnedObjectCompletion(container, owner, completer);
}

void TdmDBACommon::FillFieldCompletion(TMetaObjectList* fields, ICodeCompleter* completer) {
  ::FillFieldCompletion(fields, completer);
}

TdmDBACommon* GetDBACommon() {
  return dynamic_cast<TdmDBACommon*>(CommonDataModule);
}

TDBAProfile* FindProfileOfDatabase(const TMetaDatabase* database) {
  TdmDBACommon* common = database ? GetDBACommon() : nullptr;
  TMetaStorage* storage = common ? common->GetProfileStorage() : nullptr;
  return storage ? storage->FindProfileByDatabase(database) : nullptr;
}

void GetDBALocalizedText(const QString& key, const QString& defaultText, QString& text) {
  text = LocalizeText(key, defaultText);
}
