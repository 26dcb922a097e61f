#pragma once
// The MaxDB property frames: the framework's object frame with the catalog's creation and
// alteration dates, and the rows each MaxDB kind adds (table statistics, sequence bounds, view
// options, procedure cursor, trigger event and condition, user and group options, role password,
// index state). Frames write their rows back into the object only on SaveProperties; the object
// turns what changed into MaxDB statements. GUI thread only.

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruIndexProperties.h"
#include "fruObjectProperties.h"

class TMaxCustomFunction;
class TMaxGenerator;
class TMaxSynonym;
class TcxTypeTreeList;
class TfrmMetaObjectTreeList;
class TMaxIndex;
class TMaxProcedure;
class TMaxRole;
class TMaxTable;
class TMaxTrigger;
class TMaxView;
struct TMaxPrincipalSettings;

// A caption of a MaxDB frame in the user's language: the localized text of the key, else the text.
QString MaxFrameText(const char* key, const char* text);

class TfrmMaxDBObjectProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBObjectProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrCreated;
  TcxEditorRow* vrChanged;

  // Created hidden for a new object; Changed only for an existing table, column, user or group
  // (the kinds whose catalog row carries an alteration date).
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;

 protected:
  TcxEditorRow* AddRow(const char* key, const char* caption, TcxEditorKind kind,
                       TcxCategoryRow* category = nullptr);
  bool IsExisting() const;
};

class TfrmMaxDBTableProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBTableProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrStatsBasis;
  TcxEditorRow* vrStatsSample;
  TcxEditorRow* vrUpdateStatsDate;
  TcxEditorRow* vrTableID;

  TMaxTable* GetTable() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // A new basis starts from its own sample: 20000 rows (up to the 32-bit maximum), else 10 percent
  // (up to 100).
  void StatsBasisChanged();
};

class TfrmMaxDBGeneratorProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBGeneratorProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrValue;
  TcxEditorRow* vrMinValue;
  TcxEditorRow* vrMaxValue;
  TcxEditorRow* vrIncrement;
  TcxEditorRow* vrCache;
  TcxEditorRow* vrCycle;

  TMaxGenerator* GetGenerator() const;
  void LoadProperties() override;
  bool IsInputValid() override;
  // An emptied Min Value, Max Value or Cache means no minimum, no maximum, no cache.
  void SaveProperties() override;
};

class TfrmMaxDBViewProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBViewProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrWithCheckOption;
  TcxEditorRow* vrComplex;
  TMaxView* GetView() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmMaxDBProcedureProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBProcedureProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrReturnsCursor;
  TMaxProcedure* GetProcedure() const;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmMaxDBTriggerProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBTriggerProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrEvent;
  TcxEditorRow* vrCondition;
  TMaxTrigger* GetTrigger() const;
  void SetupRows() override;
  void LoadProperties() override;
  // The base rule, and an event is chosen.
  bool IsInputValid() override;
  void SaveProperties() override;
};

// Users and groups: mode, connect flag (from 7.6), exclusive, and the limits (-1: server default).
class TfrmMaxDBPrincipalProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBPrincipalProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrMode;
  TcxEditorRow* vrEnabled;
  TcxEditorRow* vrExclusive;
  TcxCategoryRow* vcAdvanced;
  TcxEditorRow* vrTimeout;
  TcxEditorRow* vrCostWarning;
  TcxEditorRow* vrCostLimit;

  // The options of the edited user or group; false for another object.
  bool GetOptions(TMaxPrincipalSettings& options) const;
  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;

 private:
  bool From76() const;
};

class TfrmMaxDBUserProperties : public TfrmMaxDBPrincipalProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBUserProperties(QWidget* owner = nullptr)
      : TfrmMaxDBPrincipalProperties(owner) {
    setObjectName(QStringLiteral("frmMaxDBUserProperties"));
  }
};

class TfrmMaxDBGroupProperties : public TfrmMaxDBPrincipalProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBGroupProperties(QWidget* owner = nullptr)
      : TfrmMaxDBPrincipalProperties(owner) {
    setObjectName(QStringLiteral("frmMaxDBGroupProperties"));
  }
};

class TfrmMaxDBRoleProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBRoleProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrHasPassword;
  TMaxRole* GetRole() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

class TfrmMaxDBIndexProperties : public TfrmIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBIndexProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrActive;
  TcxEditorRow* vrUpdateStats;
  TMaxIndex* GetMaxIndex() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // The active flag; for an existing index a checked Init usage resets its usage counter.
  void SaveProperties() override;
};

// The return type is typed or picked in the server's type tree.
class TfrmMaxDBCustomFunctionProperties : public TfrmMaxDBObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBCustomFunctionProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrReturnType;
  TMaxCustomFunction* GetFunction() const;
  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;
  // A pick in the type tree: the row shows the type's name and the frame is modified.
  void TypeChosen();

 private:
  TcxTypeTreeList* FTypeTree = nullptr;
};

// Derives from the framework's frame (a synonym has no catalog dates): the target table or view,
// picked in an object tree, and the public flag.
class TfrmMaxDBSynonymProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMaxDBSynonymProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrObject;
  TcxEditorRow* vrPublic;
  TMaxSynonym* GetSynonym() const;
  bool ShowPublishedProperties() override { return true; }
  void SetupRows() override;
  void LoadProperties() override;
  // The base rule, and a target is chosen.
  bool IsInputValid() override;
  void SaveProperties() override;
  TfrmMetaObjectTreeList* GetObjectTree() const { return FObjectTree; }
  void ObjectChosen(TVGObject* object);

 private:
  TfrmMetaObjectTreeList* FObjectTree = nullptr;
  TMetaObject* FTarget = nullptr;
};

void RegisterMaxPropertyFrames();
