#pragma once
// The administration framework's common data module: created once at program start, before any
// window, on top of the GUI module (duGUICommon.h). Beyond the GUI module it makes the current query
// manager and server manager, opens the profile store (DBACoreStorage.h) and loads the servers and
// profiles from the settings path + "\Storage" (or, when that key does not exist yet, from the older
// property-based layout, which the next save replaces with the tree layout); at its end it saves
// them there again and frees what it made, in reverse order.
//
// Contract:
// - Start-up never fails because of the stored profiles: a settings file that cannot be parsed is
//   renamed aside ("<file>.damaged") and the run starts without its profiles; a profile whose alias
//   another one already has is renamed. Either is told to the user once (one warning after the
//   load, GetStartupWarning), through the prompt service.
// - A store that could not be loaded is never saved, so what is stored is not lost.
// - Every uncaught exception of the event loop is logged (standard error) and shown; a lost
//   connection goes to OnConnectionLost instead of the message when a handler is assigned.
// - SaveProfiles raises ERegistryException naming a settings file that cannot be written; the
//   destructor saves when nothing saved before and logs a failure (it cannot raise).
//
// Threads: the GUI thread. Secrets: profile passwords are written scrambled; the older layout's
// hidden Password and SSHPassword pass HideProfileText (DBACoreStorage.h); no password reaches a message or a
// log.
//
//   auto module = TdmCommon::Create<TMyDataModule>(&app, factoryClass, formManagerClass);
//   ... run ...
//   module->SaveProfiles();

#include "duGUICommon.h"

#include <functional>
#include <memory>

class ICodeCompleter;
class TDBAProcessServices;
class TMetaObject;
class TMetaObjectList;
class TMetaStorage;
class TServerManager;

class TdmDBACommon : public TdmGUICommon {
  Q_OBJECT
  VG_CLASS(TdmDBACommon, TdmGUICommon)
 public:
  TdmDBACommon(QObject* owner, const QMetaObject* propertiesFactoryClass, TFormManagerClass formManagerClass);
  ~TdmDBACommon() override;

  // The GUI module's steps, then the query manager, the server manager, the profile store and its
  // load; then the login dialog becomes the database layer's login hook. Runs once.
  void AfterConstruction();

  // The class of the profile store; TMetaStorage here.
  virtual std::unique_ptr<TMetaStorage> CreateProfileStorage() const;
  TMetaStorage* GetProfileStorage() const { return FProfileStorage.get(); }
  TServerManager* GetServerManager() const;
  // The settings path + "\Storage".
  void GetProfileStoragePath(QString& path) const;

  // Writes the servers and profiles into the tree layout; nothing when they were not loaded.
  void SaveProfiles();
  bool GetProfilesLoaded() const { return FProfilesLoaded; }
  // What start-up told the user about the profiles (empty when nothing).
  const QString& GetStartupWarning() const { return FStartupWarning; }

  // A lost connection: without OnConnectionLost the message is shown as any other; with it, the
  // handler runs instead. Every exception is logged.
  void FilterException(QObject* sender, const std::exception& exception, bool& show,
                       QString& message) override;

  std::function<void(QObject* sender)> OnConnectionLost;

  // The SQL editors' completion requests (DBACodeCompletion.h).
  virtual void FillObjectCompletion(TMetaObject* container, ICodeCompleter* completer);
  virtual void FillOwnedObjectCompletion(TMetaObject* container, TMetaObject* owner,
                                         ICodeCompleter* completer);
  void FillFieldCompletion(TMetaObjectList* fields, ICodeCompleter* completer);

 private:
  void LoadProfiles();

  std::unique_ptr<TDBAProcessServices> FServices;
  std::unique_ptr<TMetaStorage> FProfileStorage;
  bool FProfilesLoaded = false;
  bool FProfilesSaved = false;
  QString FStartupWarning;
};

// The program's common data module as the administration one; null when there is none or it is
// of another kind.
TdmDBACommon* GetDBACommon();
// The administration's dialogs, frames and wizards that the form manager opens by name (object
// selection, add-field and add-parameter dialogs, the view wizard and view generators, the SQL edit
// frames, the property and grants frames, the create-object wizards, ...): every program whose
// windows reach them registers them at start-up, and takes them off again at its end.
void RegisterAdministrationWindows();
void UnregisterAdministrationWindows();
// The localized text of a "lang" key.
void GetDBALocalizedText(const QString& key, const QString& defaultText, QString& text);
