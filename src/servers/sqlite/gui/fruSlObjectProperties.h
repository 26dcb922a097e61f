#pragma once
// The property frames of the SQLite objects that have rows of their own beside the framework's:
//   table             "Without RowID" (3.8.2 on; set only while the table is new)
//   view              the framework's rows only
//   trigger           "Type" (timing), "Event", "Field List" (the columns of UPDATE OF, checked in a
//                     drop-down list; editable only for the event "UPDATE OF"), "When expression"
//   database          the library generation ("Server version", chosen only for a new file), the
//                     schema and user versions, encoding, synchronous mode, auto vacuum and the
//                     two column-name modes: the PRAGMAs the database object applies
//   user              "Is admin" (only an administrator changes it, and never his own)
//   full-text table   module, tokenizer and the fts4/fts5 options (set only while the table is new)
//   full-text column  "Unindexed" (not for fts3; set only while the column is new)
// The frames are deferred: nothing reaches the object before SaveProperties; the object writes the
// SQL (quoting names and values by the SQLite rules). The Owner row is hidden: SQLite objects have
// no owner. GUI thread only.

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruObjectProperties.h"

class QListWidget;
class TSlDatabase;
class TSlFTSField;
class TSlFTSTable;
class TSlTable;
class TSlTrigger;
class TSlUser;

// The base of the SQLite object frames: the framework's frame without the Owner row.
class TfrmSQLiteObjectProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteObjectProperties(QWidget* owner = nullptr);
  void SetupRows() override;
};

class TfrmSQLiteViewProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteViewProperties(QWidget* owner = nullptr);
};

class TfrmSQLiteTableProperties : public TfrmSQLiteObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteTableProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrWithoutRowId;

  TSlTable* GetTable() const;
  // WITHOUT ROWID tables came with SQLite 3.8.2.
  bool SupportsWithoutRowId();
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmSQLiteTriggerProperties : public TfrmSQLiteObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteTriggerProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrType;
  TcxEditorRow* vrEvent;
  TcxEditorRow* vrFieldList;
  TcxEditorRow* vrWhen;

  TSlTrigger* GetTrigger() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  // The checked columns of "Field List": bit i for column i of the trigger's table.
  qint32 GetFieldListMask() const { return FFieldMask; }
  // Checks exactly the columns of the mask and shows them in the row.
  void SetFieldListMask(qint32 mask);
  // "Field List" shows the checked names joined by ",", or "None selected".
  QString FieldListText() const;
  QStringList GetFieldListItems() const { return FFieldNames; }
  // The event row was changed: the value is posted and "Field List" follows it.
  void vrEventEditPropertiesEditValueChanged();

 private:
  bool EventIsUpdateOf();
  QWidget* MakeFieldListPopup(QWidget* parent, TcxPopupEdit* edit);
  QStringList FFieldNames;
  qint32 FFieldMask = 0;
};

class TfrmSQLiteDatabaseProperties : public TfrmSQLiteObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteDatabaseProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrServerVersion;
  TcxEditorRow* vrSchemaVersion;
  TcxEditorRow* vrUserVersion;
  TcxEditorRow* vrEncoding;
  TcxEditorRow* vrSynchronous;
  TcxEditorRow* vrAutoVacuum;
  TcxEditorRow* vrShortColumnNames;
  TcxEditorRow* vrFullColumnNames;

  TSlDatabase* GetSlDatabase() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // A user version is a whole number (PRAGMA user_version takes a 32-bit integer).
  bool IsInputValid() override;
  void SaveProperties() override;
  // The "Server version" row was changed: a new database takes the chosen library generation.
  void vrServerVersionEditPropertiesEditValueChanged();

 private:
  bool IsVersion3();
};

class TfrmSQLiteUserProperties : public TfrmSQLiteObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteUserProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrIsAdmin;

  TSlUser* GetUser() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

 private:
  bool CanChangeAdmin();
};

class TfrmSQLiteFTSTableProperties : public TfrmSQLiteObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteFTSTableProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrVersion;
  TcxEditorRow* vrTokenizer;
  TcxCategoryRow* vcOptions;
  TcxEditorRow* vrPrefix;
  TcxEditorRow* vrColumnSizeZero;
  TcxEditorRow* vrMatchInfo;
  TcxEditorRow* vrCompress;
  TcxEditorRow* vrUncompress;
  TcxEditorRow* vrLanguageId;
  TcxEditorRow* vrOrder;
  TcxEditorRow* vrDetail;
  TcxCategoryRow* vcContent;
  TcxEditorRow* vrContentless;
  TcxEditorRow* vrContent;
  TcxEditorRow* vrContentRowId;

  TSlFTSTable* GetFTSTable() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // The module chosen in "Extension version" (fmFts3, fmFts4, fmFts5).
  int SelectedModule();
};

class TfrmSQLiteFTSFieldProperties : public TfrmSQLiteObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteFTSFieldProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrUnindexed;

  TSlFTSField* GetFTSField() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

 private:
  // fts4 and fts5 columns can be UNINDEXED.
  bool TableAllowsUnindexed();
};

// Registers the frames above under their class names.
void RegisterSlObjectFrames();

// Widens the caption column of the grid until no visible caption, of a row or of a category (drawn
// bold), is cut.
void FitSlGridCaptions(TcxVerticalGrid* grid);

// Registers the frame class T under the name for the form manager.
template <class T>
void RegisterSlFrame(const char* name) {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QString::fromLatin1(name), [](QWidget* owner) -> QWidget* { return CreateFrame<T>(owner); });
}
