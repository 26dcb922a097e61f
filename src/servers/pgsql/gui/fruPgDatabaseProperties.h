#pragma once
// PostgreSQL property frames of databases, row-level security policies, collations and rewrite
// rules (the frame contract: fruObjectProperties.h; the base: fruPgObjectProperties.h).
// GUI thread only.

#include "fruPgObjectProperties.h"

class QListWidget;
class TMetaRule;
class TPgCollation;
class TPgRLSPolicy;

// Version rules: Location below 8.0, Tablespace from 8.0, Connection limit from 8.1, Is template
// always from 9.5 (before only for an existing database), Allow connections from 9.5 for a new
// database only, Last system OID for an existing database.
class TfrmPgDatabaseProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgDatabaseProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrAllowConnections;
  TcxEditorRow* vrConnectionLimit;
  TcxEditorRow* vrIsTemplate;
  TcxEditorRow* vrEncoding;
  TcxEditorRow* vrTemplate;
  TcxEditorRow* vrTableSpace;
  TcxEditorRow* vrLocation;
  TcxEditorRow* vrLastSystemOID;

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  bool IsInputValid() override;
  // Raises EConvertError when the connection limit is no integer of -1 or more.
  void SaveProperties() override;
  // The same database again is shown anew when its server address (compared case-insensitively)
  // or port changed since the frame was set up: what the rows offer comes from that server.
  bool ReloadSameObject() override;

 private:
  QString FServerAddress;
  int FServerPort = 0;
};

// The roles row drops down a list of check boxes (PUBLIC first, then the server's roles); its text
// is the checked names joined by ",".
class TfrmPgRLSPolicyProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgRLSPolicyProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrIsPermissive;
  TcxEditorRow* vrCommand;
  TcxEditorRow* vrRoles;
  TcxEditorRow* vrUsingExpression;
  TcxEditorRow* vrCheckExpression;

  TPgRLSPolicy* GetPolicy() const;
  QListWidget* GetRoleList() const { return FRoleList; }
  // Bit i set for every checked item i of the role list.
  quint64 GetRolesValue() const;
  // Checks exactly the items of the set bits and shows their names in the row.
  void SetRolesValue(quint64 value);

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  // The expression rows follow the command: no USING for INSERT, no WITH CHECK for SELECT and DELETE.
  void vrCommandEditPropertiesEditValueChanged();
  // The form manager's modal text editor on the expression.
  void vrUsingExpressionEditPropertiesButtonClick();
  void vrCheckExpressionEditPropertiesButtonClick();

 private:
  void UpdateExpressionRows();
  QStringList CheckedRoles() const;
  QListWidget* FRoleList = nullptr;
};

class TfrmPgCollationProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgCollationProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrLCCollate;
  TcxEditorRow* vrLCCType;

  TPgCollation* GetCollation() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

class TfrmPgRuleProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgRuleProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrEvent;
  TcxEditorRow* vrInstead;
  TcxEditorRow* vrCondition;

  TMetaRule* GetRule() const;
  void SetupRows() override;
  void LoadProperties() override;
  bool IsInputValid() override;
  void SaveProperties() override;
};
