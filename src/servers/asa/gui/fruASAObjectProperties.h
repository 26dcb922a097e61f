#pragma once
// The property frames of the simpler SQL Anywhere object kinds: the framework's object frame (or its
// index, domain and foreign-key frames) with a few rows of their own under "Additional". Rows are
// written back into the object on SaveProperties through its setters, which record a change only
// for a value that differs, so saving rows the user left alone changes nothing.
//
// What may be edited follows what the server can alter: a table's or index's dbspace, a login
// mapping's mode, a remote server's class, connection and read-only switch and an external login's
// remote user only before the object is created; the system dbspace's file never; a message's
// number never. A login mapping cannot be applied without the user it maps to.
//
// GUI thread only.

#include "fruDomainProperties.h"
#include "fruForeignKeyProperties.h"
#include "fruIndexProperties.h"
#include "fruObjectProperties.h"

#include <vector>

class TASADomain;
class TASAEvent;
class TASAForeignKey;
class TASAFunction;
class TASAGenerator;
class TASAIndex;
class TASALoginMapping;
class TASAMView;
class TASAMessage;
class TASARemoteLogin;
class TASARemoteServer;
class TASARemoteTable;
class TASATable;
class TASATablespace;
class TASAVariable;
class TASAView;
class TcxMetaObjectTreeList;
class TfrmMetaObjectTreeList;
class TcxTypeTreeList;

// A caption of a SQL Anywhere frame in the user's language: the localized text of the key, else
// the text.
QString ASAFrameText(const char* key, const char* text);

class TfrmASATableProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASATableProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrTableSpace;
  TASATable* GetTable() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // A new table only: its dbspace.
  void SaveProperties() override;
  TfrmMetaObjectTreeList* GetDbspacePicker() const { return FDbspaces; }

 private:
  TfrmMetaObjectTreeList* FDbspaces;
};

class TfrmASAIndexProperties : public TfrmIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAIndexProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrNullsNotDistinct;
  TcxEditorRow* vrClustered;
  TcxEditorRow* vrTablespace;
  TASAIndex* GetASAIndex() const;
  // "with nulls not distinct" only from server version 16.
  void SetupRows() override;
  void LoadProperties() override;
  // The dbspace for a new index only; "with nulls not distinct" only while Unique is checked, and
  // unchecked with it.
  void UpdateEditableRows() override;
  void SaveProperties() override;

 private:
  TfrmMetaObjectTreeList* FDbspaces;
};

class TfrmASAFunctionProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAFunctionProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrReturnDataType;
  TcxEditorRow* vrReturnDataTypeSize;
  TcxEditorRow* vrReturnDataTypePrecision;
  TASAFunction* GetFunction() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // A pick in the type tree: the return type takes the name and its defaults; the rows reload.
  void TypeChosen(const QString& name);
  TcxTypeTreeList* GetTypeTree() const { return FTypeTree; }

 private:
  TcxTypeTreeList* FTypeTree = nullptr;
};

class TfrmASAViewProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAViewProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrWithCheckOption;
  TASAView* GetView() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmASAMViewProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAMViewProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrUseInOptimiztion;
  TcxEditorRow* vrLastTimeRefreshed;
  TASAMView* GetMView() const;
  // The refresh time only for an existing materialized view.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // The optimizer switch; the refresh time is the server's.
  void SaveProperties() override;
};

class TfrmASAEventProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAEventProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrEventLocation;
  TcxEditorRow* vrEventType;
  TcxEditorRow* vrEnabled;
  TASAEvent* GetEvent() const;
  // The three locations and the database's event types.
  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmASATablespaceProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASATablespaceProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrFileName;
  TASATablespace* GetTablespace() const;
  void LoadProperties() override;
  // The system dbspace's file is fixed.
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmASALoginMappingProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASALoginMappingProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrMappedToUserName;
  TcxEditorRow* vrLoginMappingType;
  TASALoginMapping* GetLoginMapping() const;
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // The base rule, and a user to map to.
  bool IsInputValid() override;
  void SaveProperties() override;
  TfrmMetaObjectTreeList* GetUserPicker() const { return FUsers; }

 private:
  TfrmMetaObjectTreeList* FUsers;
};

class TfrmASAMessageProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAMessageProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrMessageUid;
  TcxEditorRow* vrMessageText;
  TASAMessage* GetMessage() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmASADomainProperties : public TfrmDomainProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASADomainProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrCheckExpression;
  TASADomain* GetASADomain() const;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmASARemoteServerProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASARemoteServerProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrRemoteServerType;
  TcxEditorRow* vrConnectionInformation;
  TcxEditorRow* vrReadonly;
  TASARemoteServer* GetRemoteServer() const;
  // The server classes as a fixed list.
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // Each row only while it may be edited.
  void SaveProperties() override;

 private:
  std::vector<int> FClassIndexes;
};

class TfrmASAForeignKeyProperties : public TfrmForeignKeyProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAForeignKeyProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrMatchType;
  TcxEditorRow* vrNotNull;
  TcxEditorRow* vrCheckOnCommit;
  TASAForeignKey* GetASAForeignKey() const;
  void SetupRows() override;
  // Not null shows that the key allows no nulls.
  void LoadProperties() override;
  void SaveProperties() override;

 private:
  std::vector<int> FMatchIndexes;
};

class TfrmASARemoteTableProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASARemoteTableProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrLocationString;
  TASARemoteTable* GetRemoteTable() const;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmASARemoteLoginProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASARemoteLoginProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrRemoteUserName;
  TASARemoteLogin* GetRemoteLogin() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmASAVariableProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAVariableProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrValue;
  TASAVariable* GetVariable() const;
  void LoadProperties() override;
  void SaveProperties() override;
};

// Current value, increment, bounds and cache are 64-bit (the bounds) or 32-bit (the cache) whole
// numbers typed as text; a row that is no such number cannot be applied, never saved as 0.
class TfrmASAGeneratorProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASAGeneratorProperties(QWidget* owner = nullptr);
  TcxEditorRow* vrValue;
  TcxEditorRow* vrIncrement;
  TcxEditorRow* vrMinValue;
  TcxEditorRow* vrMaxValue;
  TcxEditorRow* vrCacheSize;
  TcxEditorRow* vrCycle;
  TASAGenerator* GetGenerator() const;
  // A sequence without cache shows cache size 0.
  void LoadProperties() override;
  bool IsInputValid() override;
  // Cache size 0 means no cache; any other size clears that flag.
  void SaveProperties() override;
};

void RegisterASAPropertyFrames();
