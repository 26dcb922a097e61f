#pragma once
// The MySQL property frames of views, stored routines, triggers, server variables, range and list
// partitions, user-defined functions, user accounts and remote servers: each adds its object
// kind's MySQL rows under "Additional" (users also under "Authentication" and "Require").
//
// Deferred: nothing reaches the object before SaveProperties, except where a row decides what
// another row offers (a trigger's time, events and order relation are stored at once, so the list
// of triggers it can follow is that of the new values). The object's own script then quotes names
// and literals by the server's rules. A remote server's password is shown masked. GUI thread only.
//
//   auto* frame = CreateFrame<TfrmMyViewProperties>();
//   frame->SetMetaObject(view);
//   frame->Grid()->CommitValue(frame->vrWithCheckOption, true);
//   if (frame->IsInputValid()) frame->SaveProperties();
//   view->SaveChanges(true);

#include "fruObjectProperties.h"

#include <functional>

class TcxTypeTreeList;
class TMetaCustomProcedure;
class TMyFunction;
class TMyListPartition;
class TMyRangePartition;
class TMyRemoteServer;
class TMyTrigger;
class TMyUDF;
class TMyUser;
class TMyVariable;
class TMyView;
struct TMyRoutineTraits;

class TfrmMyViewProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyViewProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrAlgorithm;
  TcxEditorRow* vrSQLSecurity;
  TcxEditorRow* vrWithCheckOption;
  TcxEditorRow* vrCheckOptionKind;

  TMyView* GetView() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  void vrWithCheckOptionEditPropertiesEditValueChanged();
};

class TfrmMyRoutineProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyRoutineProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrDataAccess;
  TcxEditorRow* vrDeterministic;
  TcxEditorRow* vrSQLSecurity;

  // The routine's MySQL characteristics; null for another object.
  TMyRoutineTraits* GetTraits() const;
  TMetaCustomProcedure* GetRoutine() const;
  bool NeedsObjectBackup() override { return false; }
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmMyFunctionProperties : public TfrmMyRoutineProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyFunctionProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrReturnType;

  TMyFunction* GetFunction() const;
  TcxTypeTreeList* GetTypeTree() const { return FTypeTree; }
  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;
  // A pick in the type tree: the row takes the type's text.
  void TypeChosen();
  void vrReturnTypeEditPropertiesInitPopup();

 private:
  TcxTypeTreeList* FTypeTree = nullptr;
};

class TfrmMyTriggerProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyTriggerProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrTriggerTime;
  TcxEditorRow* vrTriggerEvent;
  TcxEditorRow* vrTriggerOrderType;
  TcxEditorRow* vrLinkedTriggerName;

  TMyTrigger* GetTrigger() const;
  // The server orders triggers of one time and event (5.7.2, MariaDB 10.2.0).
  bool SupportsOrdering() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // An empty first item, then the other triggers of the table with the trigger's time and events.
  void FillLinkedTriggers();

  void vrTriggerTimeEditPropertiesEditValueChanged();
  void vrTriggerEventEditPropertiesEditValueChanged();
  void vrTriggerOrderTypeEditPropertiesEditValueChanged();
};

class TfrmMyVariableProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyVariableProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrValue;
  TcxEditorRow* vrDefault;

  TMyVariable* GetVariable() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  void vrDefaultEditPropertiesEditValueChanged();
};

// The common base of the two partition frames: no rows of its own.
class TfrmMyCustomPartitionProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyCustomPartitionProperties(QWidget* owner = nullptr);
  bool NeedsObjectBackup() override { return false; }
};

class TfrmMyRangePartitionProperties : public TfrmMyCustomPartitionProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyRangePartitionProperties(QWidget* owner = nullptr);
  // A whole-number text row: bounds reach beyond what a spin editor holds.
  TcxEditorRow* vrValue;
  TcxEditorRow* vrMaxValue;

  TMyRangePartition* GetPartition() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // Value is a whole number unless Max value is checked.
  bool IsInputValid() override;
  void SaveProperties() override;
  void vrMaxValueEditPropertiesEditValueChanged();
};

class TfrmMyListPartitionProperties : public TfrmMyCustomPartitionProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyListPartitionProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrValues;

  TMyListPartition* GetPartition() const;
  void LoadProperties() override;
  void SaveProperties() override;
  void vrValuesEditPropertiesButtonClick();
  // The values editor (unless a test replaces it): true with the edited list on OK.
  std::function<bool(const QString& current, QString& result)> ValueListDialog;
};

class TfrmMyUDFProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyUDFProperties(QWidget* owner = nullptr);
  // STRING, INTEGER, REAL or DECIMAL: the only return types a UDF has.
  TcxEditorRow* vrReturnType;
  TcxEditorRow* vrLibraryName;
  TcxEditorRow* vrAggregate;

  TMyUDF* GetUDF() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmMyUserProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyUserProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrMaxQueriesPerHour;
  TcxEditorRow* vrMaxUpdatesPerHour;
  TcxEditorRow* vrMaxConnectionsPerHour;
  TcxEditorRow* vrMaxUserConnections;
  TcxEditorRow* vrPasswordExpiration;
  TcxEditorRow* vrPasswordExpireInterval;
  TcxEditorRow* vrAccountLocked;
  TcxCategoryRow* vcRequire;
  TcxEditorRow* vrRequireAuthentication;
  TcxEditorRow* vrRequireCipher;
  TcxEditorRow* vrRequireIssuer;
  TcxEditorRow* vrRequireSubject;

  TMyUser* GetUser() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  void vrPasswordExpirationEditPropertiesEditValueChanged();

 private:
  bool HasRequire() const;
  bool HasLimits() const;
  bool HasUserConnections() const;
  bool HasExpiry() const;
};

class TfrmMyRemoteServerProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyRemoteServerProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrHostName;
  TcxEditorRow* vrDatabaseName;
  TcxEditorRow* vrUserName;
  TcxEditorRow* vrRemoteSeverPassword;
  TcxEditorRow* vrSocket;
  TcxEditorRow* vrPort;

  TMyRemoteServer* GetRemoteServer() const;
  bool NeedsObjectBackup() override { return false; }
  void LoadProperties() override;
  void SaveProperties() override;
};

// Registers the frames above under the names the factory answers.
void RegisterMyObjectFrames();
