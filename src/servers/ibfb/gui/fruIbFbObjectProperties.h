#pragma once
// The property frames of the Firebird module: the base every Firebird object frame derives from,
// and the frames of exceptions, generators, tables, views, procedures, checks, users, external
// functions, secondary database files, database triggers, DDL triggers and the database itself.
//
// Each frame follows the framework's contract (fruObjectProperties.h): rows are set up for the
// object, loaded, made editable, validated and written back through the object's setters, which
// record what the object's ALTER script then sends; nothing reaches the object before
// SaveProperties. Firebird objects never change owner, so the Owner row is never editable.
//
//   auto* frame = CreateFrame<TfrmIbFbGeneratorProperties>(owner);
//   frame->SetMetaObject(generator);
//   ... the user edits ...
//   if (frame->CanApply()) { frame->SaveProperties(); generator->SaveChanges(true); }
//
// GUI thread only. No secrets.

#include "DBAIbFbSystemTrigger.h"
#include "fruCheckProperties.h"
#include "fruForeignKeyProperties.h"
#include "fruIndexProperties.h"
#include "fruObjectProperties.h"
#include "fruProcessProperties.h"

#include <memory>

class TIbFbDatabase;
class TVGObjectKeeper;

class TfrmIbFbObjectProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbObjectProperties(QWidget* owner = nullptr);
  // The edited object's database when it is a Firebird database, else null.
  TIbFbDatabase* GetIbFbDatabase() const;
  void UpdateEditableRows() override;
};

class TfrmIbFbExceptionProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbExceptionProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrExceptionText;
  TcxEditorRow* vrExceptionID;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // The message is required (in place of the framework's test).
  bool IsInputValid() override;
};

// A domain: its type is edited in the data-type editor on a copy, and reaches the domain only when
// the frame is saved; default and check are memos.
class TfrmIbFbDomainProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbDomainProperties(QWidget* owner = nullptr);
  ~TfrmIbFbDomainProperties() override;
  TcxEditorRow* vrType;
  TcxEditorRow* vrNotNull;
  TcxEditorRow* vrDefaultSource;
  TcxEditorRow* vrCheck;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // The type in the form manager's modal editor; the domain itself is left as it was.
  void EditDataType();
  bool HoldsTypeSnapshot() const { return FTypeSnapshot != nullptr; }

 private:
  void MemoChanged(TcxEditorRow* row, const QString& stored);
  std::unique_ptr<TVGObjectKeeper> FTypeSnapshot;
};

class TfrmIbFbGeneratorProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbGeneratorProperties(QWidget* owner = nullptr);
  // A 64-bit value: typed as text and converted exactly (beyond 64 bits it is refused, never
  // wrapped).
  TcxEditorRow* vrValue;
  void LoadProperties() override;
  void SaveProperties() override;
  bool IsInputValid() override;
};

// A table trigger: its events are a set of INSERT, UPDATE and DELETE (ticked in a list, joined by
// " OR ") where the server takes several, else one chosen event.
class TfrmIbFbTriggerProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbTriggerProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrActive;
  TcxEditorRow* vrEvent;
  TcxEditorRow* vrType;
  TcxEditorRow* vrPosition;
  bool SupportsMultiActionTriggers() const;
  // The ticked events as bits (1 insert, 2 update, 4 delete).
  int GetEventBits() const { return FEventBits; }
  void SetEventBits(int bits);
  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;
  bool IsInputValid() override;

 private:
  int FEventBits = 0;
};

class TfrmIbFbTableProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbTableProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrAlterCount;
  TcxEditorRow* vrTemporary;
  TcxEditorRow* vrOnCommit;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmIbFbUserProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbUserProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrUserID;
  TcxEditorRow* vrGroupID;
  TcxEditorRow* vrFirstName;
  TcxEditorRow* vrMiddleName;
  TcxEditorRow* vrLastName;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmIbFbViewProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbViewProperties(QWidget* owner = nullptr) : TfrmIbFbObjectProperties(owner) {}
  void UpdateEditableRows() override;
};

class TfrmIbFbProcedureProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbProcedureProperties(QWidget* owner = nullptr)
      : TfrmIbFbObjectProperties(owner) {}
};

class TfrmIbFbCheckProperties : public TfrmCheckProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbCheckProperties(QWidget* owner = nullptr) : TfrmCheckProperties(owner) {}
};

// An index: active, sort order and a statistics update, none of them for the index of a primary
// key or unique constraint; an expression index takes no key columns.
class TfrmIbFbIndexProperties : public TfrmIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbIndexProperties(QWidget* owner = nullptr);
  TcxCategoryRow* vcIndexOptions;
  TcxEditorRow* vrActive;
  TcxEditorRow* vrSorting;
  TcxEditorRow* vrUpdateSelectivity;
  bool IsExpressionIndex();
  void CanAddKeyColumn(QTreeWidgetItem* node, bool& accept) override;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

// A foreign key: the name and sort order of the index the server makes for it, where the server
// lets them be named (Firebird 1.5 and later).
class TfrmIbFbForeignKeyProperties : public TfrmForeignKeyProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbForeignKeyProperties(QWidget* owner = nullptr);
  TcxCategoryRow* vcIndexOptions;
  TcxEditorRow* vrIndexName;
  TcxEditorRow* vrIndexSorting;
  bool SupportsIndexClause() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmIbFbUDFProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbUDFProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrLibName;
  TcxEditorRow* vrEntryPoint;
  void LoadProperties() override;
  void SaveProperties() override;
  // A library file chosen in the file dialog: its name without the folder replaces the row's.
  void vrLibNameButtonClick();
};

class TfrmIbFbSecondaryFileProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbSecondaryFileProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrStartPosition;
  TcxEditorRow* vrLength;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmIbFbSystemTriggerProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbSystemTriggerProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrActive;
  TcxEditorRow* vrPosition;
  TcxEditorRow* vrEvent;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // An event is chosen and the position is empty or an integer.
  bool IsInputValid() override;
};

// The weight of a DDL event ordinal in the events row's 64-bit value: 2 to the power of the
// ordinal up to 12, of the ordinal less 3 from 13 on (the unnamed ordinals 13 to 15 share the
// weights of 10 to 12).
qint64 IbFbDDLEventWeight(int ordinal);
// The sum of the weights of the events.
qint64 IbFbDDLEventsValue(const TIbFbDDLTrigger::TEvents& events);
// Every ordinal whose weight is wholly contained in the value.
TIbFbDDLTrigger::TEvents IbFbDDLEventsOfValue(qint64 value);

class TfrmIbFbDDLTriggerProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbDDLTriggerProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrActive;
  TcxEditorRow* vrEvents;
  TcxEditorRow* vrType;
  TcxEditorRow* vrPosition;
  // The events row: the sum of the ticked events' weights; shown as their names joined by " OR ".
  qint64 GetEventsValue() const { return FEvents; }
  void SetEventsValue(qint64 value);
  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;
  bool IsInputValid() override;

 private:
  qint64 FEvents = 0;
};

class TfrmIbFbDatabaseProperties : public TfrmIbFbObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbDatabaseProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrDialect;
  TcxEditorRow* vrPageSize;
  TcxEditorRow* vrCharacterSet;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

// An attachment (read-only): its transaction's switches, role, isolation and server process, and
// the client's process, protocol and (from Firebird 3.0) library, OS user, host and
// authentication.
class TfrmIbFbProcessBasicProperties : public TfrmProcessBasicProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbProcessBasicProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrAutoUndo;
  TcxEditorRow* vrAutoCommit;
  TcxEditorRow* vrReadOnly;
  TcxEditorRow* vrRole;
  TcxEditorRow* vrIsolationMode;
  TcxEditorRow* vrServerProcessID;
  TcxEditorRow* vrOSProcessID;
  TcxEditorRow* vrProtocol;
  TcxEditorRow* vrLibraryVersion;
  TcxEditorRow* vrRemoteOSUser;
  TcxEditorRow* vrRemoteHost;
  TcxEditorRow* vrAuthMethod;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

// Registers the frames under the class names the module's factory gives.
void RegisterIbFbObjectPropertiesFrames();
