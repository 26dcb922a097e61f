#pragma once
// The DB2 frames of packages, aliases, users and groups, event monitors and their tables,
// federation wrappers and servers, configuration parameters, checks and indexes.
//
// Package, event table, variable frames: the catalog's values, read-only. Alias frame: the target
// is picked in an object tree of the kinds an alias can name. User and group frame: the nine
// database authorities; at least one must stay checked. Event monitor, wrapper and data source
// frames show their object and write nothing back: these objects are never created or altered
// from the program, so an existing one's rows are all read-only. GUI thread only.

#include "fruCheckProperties.h"
#include "fruDB2ObjectProperties.h"
#include "fruIndexProperties.h"

class TDB2Package;
class TDB2Role;
class TDB2Synonym;
class TfrmMetaObjectTreeList;

class TfrmDB2PackageProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2PackageProperties(QWidget* owner = nullptr);

  TcxEditorRow *vrDefaultSchema, *vrBoundBy, *vrValid, *vrUniqueID, *vrSections, *vrDateTimeFormat,
      *vrIsolation, *vrBlocking, *vrLangLevel, *vrInsertOptions, *vrQueryOptimization, *vrExplainLevel,
      *vrExplainMode, *vrExplainSnapshot, *vrMathWarn, *vrSQLWarning, *vrExplicitBindTime, *vrLastBindTime,
      *vrCodePage, *vrIntraParallel, *vrValidate, *vrMultinodePlans, *vrDynamicRules, *vrTransformGroup,
      *vrDegree, *vrRefreshAge, *vrSQLError;

  TDB2Package* GetPackage() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

class TfrmDB2SynonymProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2SynonymProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrObjectName;

  TDB2Synonym* GetSynonym() const;
  bool NeedsObjectBackup() override { return false; }
  // The tree offers the kinds the alias can name, under the database, with the target selected.
  void SetupRows() override;
  void LoadProperties() override;
  // The base rule, and a target is named.
  bool IsInputValid() override;
  void SaveProperties() override;
  TfrmMetaObjectTreeList* GetObjectTree() const { return FObjectTree; }
  // A pick in the tree: the row shows the object's display name.
  void ObjectChosen(TVGObject* object);

 private:
  TfrmMetaObjectTreeList* FObjectTree = nullptr;
  TMetaObject* FTarget = nullptr;
};

class TfrmDB2RoleProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2RoleProperties(QWidget* owner = nullptr);

  // In the order of TDB2Role's authorities.
  QList<TcxEditorRow*> AuthorityRows;

  TDB2Role* GetRole() const;
  bool NeedsObjectBackup() override { return false; }
  void LoadProperties() override;
  // At least one authority is checked (the base rule does not apply: a user's name is given).
  bool IsInputValid() override;
  void SaveProperties() override;
};

class TfrmDB2EventMonitorProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2EventMonitorProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcOptions;
  TcxEditorRow *vrTarget, *vrTargetType, *vrIOMode, *vrMaxFiles, *vrMaxFileSize, *vrWriteMode, *vrAutoStart,
      *vrMonitoringScope, *vrActivations, *vrPartitionNumber, *vrBufferSize;
  TcxCategoryRow* vcEventTypes;
  // Database, connections, tables, statements, transactions, deadlocks, detailed deadlocks and
  // tablespaces, in this order.
  QList<TcxEditorRow*> EventRows;

  void LoadProperties() override;
  void UpdateEditableRows() override;
};

class TfrmDB2WrapperProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2WrapperProperties(QWidget* owner = nullptr);
  TcxEditorRow *vrWrapType, *vrWrapVersion, *vrLibrary, *vrOptions;
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

class TfrmDB2DataSourceProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2DataSourceProperties(QWidget* owner = nullptr);
  TcxEditorRow *vrServerType, *vrServerVersion;
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

class TfrmDB2EventTableProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2EventTableProperties(QWidget* owner = nullptr);
  TcxEditorRow *vrLogicalDataGroup, *vrTabSchema, *vrPercentDeactivate;
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

// Derives from the framework's frame: a configuration parameter has no catalog times.
class TfrmDB2VariableProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2VariableProperties(QWidget* owner = nullptr);
  TcxEditorRow *vrValue, *vrDefaultValue;
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

// The framework's check and index frames, under the DB2 names.
class TfrmDB2CheckProperties : public TfrmCheckProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2CheckProperties(QWidget* owner = nullptr) : TfrmCheckProperties(owner) {}
};

class TfrmDB2IndexProperties : public TfrmIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2IndexProperties(QWidget* owner = nullptr) : TfrmIndexProperties(owner) {}
};

void RegisterDB2ServerObjectFrames();
