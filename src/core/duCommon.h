#pragma once
// The common data module: the one object a program creates first. It creates the language
// source and the localizer, the current class manager and the application settings, and
// applies the chosen language at start-up. The GUI, administration and comparer layers
// subclass it to supply their settings class and class manager class.
//
// Start-up and exit, as a program's run procedure uses it:
//   auto module = TdmCommon::Create<TMyDataModule>();   // scans the languages
//   LoadSettings();                                     // loads and applies the language
//   ... run ...
//   SaveSettings();                                     // also when the run failed

#include "CommonAppSettings.h"
#include "QLocalSource.h"
#include "VGClassManager.h"
#include "VGCommands.h"
#include "uLocalizer.h"

#include <QObject>

#include <functional>
#include <memory>

class TdmCommon;

// The program's common data module; null until one is created and again once it is freed.
extern TdmCommon* CommonDataModule;

// Applies the active language to the texts of the controls that bring texts of their own;
// nothing until the widget layer registers it. LoadLanguages calls it after the language is
// applied.
using TPackStringsLocalizer = std::function<void()>;
void SetPackStringsLocalizer(TPackStringsLocalizer localizer);

class TdmCommon : public QObject, public TObject {
  Q_OBJECT
  VG_CLASS(TdmCommon, TObject)
 public:
  // The language source (no active language) and a localizer over it, both registered as the
  // program's current ones (SetCurrentLanguageSource, SetCurrentLocalizer). The module
  // becomes the CommonDataModule.
  explicit TdmCommon(QObject* owner = nullptr);
  // Unregisters and releases the localizer, frees the settings (clearing AppSettings) and the
  // class manager it created (which stops being the current one), then the language source.
  ~TdmCommon() override;

  // The module of the class, constructed and made ready (AfterConstruction): the way every
  // program creates its data module.
  template <typename T, typename... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    auto module = std::make_unique<T>(std::forward<Args>(args)...);
    module->AfterConstruction();
    return module;
  }

  // The steps of construction that ask the descendant's classes: the current class manager
  // from GetClassManagerClass, then AppSettings from GetSettingsClass. Runs once.
  void AfterConstruction();

  // The class of command registries; TVGCommandRegistry here.
  virtual TVGCommandRegistryClass GetCommandRegistryClass() const;
  virtual const QMetaObject* GetSettingsClass() const = 0;
  virtual TCommonClassManagerClass GetClassManagerClass() const = 0;
  // Lists the settings' languages in the language source, activates the chosen one when it is
  // within the list (a stored choice outside it leaves the built-in texts), lists the
  // languages again as the source holds them, and localizes the controls' own texts. Nothing
  // happens without a language source or settings. A chosen language whose file cannot be read
  // leaves the built-in texts; GetLanguageError then names the file and the fault.
  virtual void LoadLanguages();
  const QString& GetLanguageError() const { return FLanguageError; }
  // Styling of one control; nothing here (the GUI module applies the visual scheme).
  virtual void StyleControl(QObject* control);

  TQLanguageSource* GetLanguageSource() const { return FLanguageSource.get(); }
  const ILocalizerPtr& GetLocalizer() const { return FLocalizer; }
  TCommonAppSettings* GetSettings() const { return FSettings.get(); }
  // The class manager the module created (owned); the current one until an environment
  // switch makes another current.
  TCommonClassManager* GetClassManager() const { return FClassManager.get(); }

  // The settings object of GetSettingsClass, made ready.
  std::unique_ptr<TCommonAppSettings> CreateSettings() const;
  std::unique_ptr<TCommonClassManager> CreateClassManager() const;
  // A registry of GetCommandRegistryClass whose default group is named by the localized
  // "langGeneral" ("General").
  std::unique_ptr<TVGCommandRegistry> CreateCommandRegistry() const;

 private:
  TOwned<TQLanguageSource> FLanguageSource;
  ILocalizerPtr FLocalizer;
  std::unique_ptr<TCommonClassManager> FClassManager;
  std::unique_ptr<TCommonAppSettings> FSettings;
  QString FLanguageError;
  bool FConstructed = false;
};
