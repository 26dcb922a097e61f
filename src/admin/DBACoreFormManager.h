#pragma once
// The form manager of the administration layer: the one object through which windows, frames and
// dialogs ask for another window. It opens the editor of a metadata object (reusing the open one
// bound to that very object), and names the editor, dialog and frame classes through the server
// module's object-properties factory.
//
// Contract: GUI thread only. Exceptions of the windows it opens reach the caller; after opening an
// editor the window is activated also when binding it failed.

#include "uCommonFormManager.h"

#include <functional>
#include <memory>

class QMetaObject;
class TDBABehaviourManager;
class TMetaDatabase;
class TParams;
class TDBACoreClassManager;
class TMetaObject;
class TfmDBObject;

// Which window, frame or dialog class serves which object; each server module derives its own.
// Window classes are named by their meta-objects and made through their invokable constructors.
class TDBAObjectPropertiesFactory : public TObjectPropertiesFactory {
 public:
  // A TMetaEnvironmentInfo.
  std::unique_ptr<TVGEnvironmentInfo> CreateEnvironmentInfo(QWidget* form) override;
  virtual const QMetaObject* GetDatabaseEditorClass();
  virtual const QMetaObject* GetTableEditorClass();
  virtual const QMetaObject* GetUserEditorClass();
  virtual const QMetaObject* GetServerEditorClass();
  // Indexes, foreign keys, checks and variables are made and edited in the properties dialog.
  virtual bool IsCreatedByDialog(TVGObjectClass objectClass);
  // Every other kind is created in a wizard unless its server module has a creator for it.
  virtual bool CreatesInEditor(TVGObjectClass objectClass);
  virtual bool IsDataTypeNameEditable(TVGObject*) { return false; }
};

// Whether ad-hoc SQL may hold parameters (the administration tools option); False without settings.
bool GetAllowParams();

class TDBAFormManager : public TCommonFormManager {
  Q_OBJECT
 public:
  using TDBAFactoryClass = std::function<std::unique_ptr<TDBAObjectPropertiesFactory>()>;
  // Without a factory class the manager uses the administration layer's base factory.
  explicit TDBAFormManager(TDBACoreClassManager* classManager, QObject* owner = nullptr,
                           TDBAFactoryClass factoryClass = {});
  ~TDBAFormManager() override;

  TDBACoreClassManager* GetDBAClassManager() const;
  TDBAObjectPropertiesFactory* GetDBAPropertiesFactory() const;

  // Changes made in the windows go to the server at once.
  TBehaviourManagerClass GetBehaviourManagerClass() override;
  TDBABehaviourManager* GetDBABehaviourManager();

  // The table, user, database and server editors the factory names; the compile-object editor
  // for any other object.
  virtual const QMetaObject* GetEditorClass(TMetaObject* object);
  virtual bool IsCreatedByDialog(TVGObjectClass objectClass);
  // The open editor bound to exactly this object, else null.
  TfmDBObject* FindObjectEditor(TMetaObject* object);
  // Opens the editor, dialog or window of the object (see EditObject of the base).
  bool OpenObjectEditor(TVGObject* object, bool& handled, bool forceProperties) override;
  // Fields, parameters, queries and wrappers have their own ways of being edited; False and handled
  // untouched for every other object.
  virtual bool EditSpecialObject(TMetaObject* object, bool& handled);

  // ---- generated scripts ----
  enum TScriptOutput { soClipboard = 0, soFile = 1, soSQLEditor = 2, soSQLScript = 3, soExecute = 4 };
  // Hands a generated script on as the output mode asks: to the clipboard; to a file chosen by the
  // user, in the encoding chosen; or, after the user confirmed it, executed on the database's host
  // (inside a DDL transaction where the server allows one; the run stops at the first failing
  // statement, whose error reaches the caller). False when the user cancelled. The editor windows
  // are not available yet: those modes raise.
  bool ExecuteGeneratedScript(const QString& script, int outputMode, TMetaDatabase* database);
  // Writes the script in the code page, with the code page's byte-order mark. Raises EFileError
  // naming the file when the code page cannot hold every character of the script (nothing is
  // written then) and when the file cannot be written (an earlier file stays as it was).
  static void SaveScriptFile(const QString& fileName, const QString& script, int codePage);

  // ---- parameters of ad-hoc SQL ----
  // Empties params; while parameters are allowed (GetAllowParams), fills it with the parameters the
  // SQL names (":name", outside comments, string literals, quoted names and "::" casts), each with
  // the value of the known parameter of that name, asks for the values, and copies them into the
  // known parameters (adding the missing ones). False only when the user cancelled; an error of
  // this step leaves the answer as it was.
  bool CheckParams(const QString& sql, TParams* params, TParams* knownParams);
  // The names of the parameters of the SQL in their order, each once.
  static QStringList ParseParamNames(const QString& sql);

  // Help context numbers of the windows and their pages; 0 where none is assigned.
  static int GetPropertiesHelpContext(TVGObject* object);
  static int GetDataHelpContext(TVGObject* object);
  static int GetSubItemsHelpContext(TVGObject* object);
  static int GetOwnObjectsHelpContext(TVGObject* object);
  static int GetCreateWizardHelpContext(TVGObject* object);
  static int GetEditorHelpContext(TVGObject* object);
  // By the page's object name: properties, sub-items, own objects, data and results pages.
  static int GetTabSheetHelpContext(TVGObject* object, const QString& tabSheetName);

 protected:
  // The save dialog of scripts: the file and the code page to write it in. False when cancelled.
  virtual bool ChooseScriptFile(TMetaDatabase* database, QString& fileName, int& codePage);
  // Asks whether the script is to run on the database; True to run it.
  virtual bool ConfirmScriptExecution(const QString& script, TMetaDatabase* database);
  // The dialog in which the user types the parameters' values; True on OK.
  virtual bool ExecuteInputParams(TParams* params);
};
