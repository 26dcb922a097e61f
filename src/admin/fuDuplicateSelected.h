#pragma once
// The dialog that copies one metadata object into a database under a new name: it shows the copy's
// CREATE script, lets the user edit the script and the name and choose the destination database,
// and on OK runs the script there. An object of the new name that the destination already holds
// is never replaced without the user's consent: OK asks first and, refused, keeps the dialog open.
// A script the server rejects keeps the dialog open with the script unchanged. GUI thread only.

#include "fuOKDialog.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class TfrmEdit;
class TMetaDatabase;
class TMetaObject;
class TVGObject;

class TfmDuplicateSelected : public TfmOKDialog {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Duplicate object")
 public:
  // The database list holds every database of the registered servers.
  explicit TfmDuplicateSelected(QWidget* owner = nullptr);
  ~TfmDuplicateSelected() override;

  // Binds the source: the destination becomes its database, the copy is made beside it and its
  // script and name are shown.
  void SetSourceObject(TMetaObject* object);
  TMetaObject* GetSourceObject() const { return FSource; }
  TMetaObject* GetCopy() const { return FCopy; }
  TMetaDatabase* GetDestination() const { return FDestination; }
  // Chooses the destination as the user does in the list (none for a database the list lacks).
  void SetDestination(TMetaDatabase* database);
  QString GetScript() const;
  void SetScript(const QString& text);
  // The copy takes the name and its script is made again (edits to the script are lost).
  void SetObjectName(const QString& name);

  bool IsSizeable() override { return true; }
  int GetHelpContextId() override { return 20011; }
  void FormCloseQuery(QObject* sender, bool& canClose) override;

  QComboBox* cbDatabases;
  QLineEdit* edObjectName;
  QLabel* laObjectDefinition;
  QWidget* pnlObjectDefinition;
  QFrame* bvBottom;
  TfrmEdit* frmScript;

 protected:
  void cbDatabasesChange();
  void edObjectNameChange();
  // The object of the copy's kind and name in the destination (read from the server); null when
  // there is none.
  virtual TVGObject* FindExistingObject(const QString& name);
  // Runs the script on the destination; raises what the server reports.
  virtual void ExecuteScript(const QString& script);

 private:
  void FillDatabases();
  void FreeCopy();
  void ShowCopyScript();

  TMetaObject* FSource = nullptr;
  TMetaObject* FCopy = nullptr;
  TMetaDatabase* FDestination = nullptr;
  bool FUpdating = false;
};

// Makes the form manager's duplicate command open this dialog.
void RegisterDuplicateSelectedDialog();
