#pragma once
// Three schema object kinds of a Firebird database: the domain (TIbFbDomain), a named data type with
// default, not-null flag, check and collation that columns and parameters may use as their type;
// the generator or sequence (TIbFbGenerator) with its current value; and the exception
// (TIbFbException), a named error message. Each reads its catalog row (the domain, generator and
// exception queries of the catalog query manager), writes its DDL in the forms the server version
// takes, and tells the dependency queries its name and type code.
//
// Usage:
//   domain->SetCheckAsString("VALUE > 0");           // records change 105
//   QString sql; domain->GetAlterScript(sql);       // ALTER DOMAIN ... DROP CONSTRAINT; ... ADD CHECK
//   generator->GetDefinition(sql);                  // CREATE SEQUENCE G; ALTER SEQUENCE G RESTART WITH 12;
//
// Names reach scripts quoted by the database, messages and names in literals with their quotes
// doubled. Firebird 3 keeps its system tables read-only, so changes are made by DDL wherever the
// server has a statement for them. Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "IbFbDependencies.h"

class TIbFbDomainDataType;

// Change details of domains and external functions.
enum : int {
  mdIbFbType = 2,
  mdIbFbParameterPosition = 2,
  mdIbFbCharset = 102,
  mdIbFbCheck = 105,
  mdIbFbEntryPoint = 109
};

class TIbFbDomain : public TMetaDomain, public IFirebirdDependency {
  VG_OBJECT(TIbFbDomain, TMetaDomain)
 public:
  // The domain's data type of the class manager.
  explicit TIbFbDomain(TVGObject* parent = nullptr);
  // The domain's data type (the class manager's domain type); null without one.
  TIbFbDomainDataType* GetDataType() const;
  bool IsNotNull() const { return GetNotNull(); }
  // Whether the details of the row (not-null flag, default, check) were read.
  bool IsDetailsLoaded() const { return FDetailsLoaded; }
  // The check condition without CHECK and its outer parentheses.
  const QString& GetCheckAsString() const { return FCheck; }
  // Records change 105 when the value differs.
  void SetCheckAsString(const QString& value);
  // The parts of the domain text.
  enum TDomainTextPart : int {
    dtCharacterSet = 1,
    dtDefault = 2,
    dtNotNull = 4,
    dtCheck = 8,
    dtCollation = 16,
    dtAll = 31
  };
  // The data type's SQL clause, then the attribute clauses of the parts asked for that are not
  // empty, joined by blanks: "VARCHAR(20) CHARACTER SET ASCII DEFAULT 'x' COLLATE ASCII".
  void GetDomainText(int parts, QString& text);

  // Name, comment and data type; the system flag (also for names the server made); with details
  // the not-null flag, the default without DEFAULT and the check.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The character set, default, not-null, check and collation clauses that are not empty.
  void GetConstraintsClause(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // "ALTER DOMAIN <loaded name>\r\n  TO <new name>;".
  void GetRenameScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetCommentStatement(QString& text) override;
  bool HasOwner() override { return false; }
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return fbdField; }
  // Its own dependencies (a check naming other objects), and the columns and objects that use it.
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;

 private:
  // The attribute clauses of the parts that are not empty, in clause order.
  QStringList AttributeParts(int parts);

  QString FCheck;
  bool FDetailsLoaded = false;
};

// The domain state kept for cancel and undo: the framework's, and the check.
class TIbFbDomainKeeper : public TMetaDomainKeeper {
  VG_CLASS(TIbFbDomainKeeper, TMetaDomainKeeper)
 public:
  using TMetaDomainKeeper::TMetaDomainKeeper;
  QString Check;
};

class TIbFbGenerator : public TMetaGenerator, public IFirebirdDependency {
  VG_OBJECT(TIbFbGenerator, TMetaGenerator)
 public:
  using TMetaGenerator::TMetaGenerator;
  void Assign(TObject* source) override;
  // The framework's load, the system flag, then the current value read from the server.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The value RESTART without WITH goes back to (read from 3.0 on, where the server keeps one).
  qint64 GetStartValue() const { return FStartValue; }
  // False when the login may not read the current value (no USAGE on the sequence).
  bool IsValueKnown() const { return FValueKnown; }
  // The value is known, or the user has given one: it is shown and set by the scripts.
  bool HasValueToShow();
  // A value the user gives the sequence: recorded as a change even where it equals the 0 that an
  // unknown value holds, so that the scripts set it.
  void SetValueAsTyped(qint64 value);
  // CREATE SEQUENCE (or GENERATOR), then the statement that sets the current value (left out
  // while the value is unknown and nobody has set one).
  void GetDefinition(QString& text) override;
  // The set-value statement when the generator has pending changes.
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  // "ALTER SEQUENCE <name> RESTART WITH <value>;" (or SET GENERATOR ... TO ...).
  void GetSetValueStatement(qint64 value, QString& text);
  void GetResetScript(QString& text) { GetSetValueStatement(1, text); }
  bool HasOwner() override { return false; }
  bool RecreateOnRename() override { return true; }
  QString GetFullCaption(int mode, bool includeParents) override;

  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return fbdGenerator; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;

 private:
  qint64 FStartValue = 0;
  bool FStartRead = false;
  bool FValueKnown = true;
};

class TIbFbException : public TMetaException, public IFirebirdDependency {
  VG_OBJECT(TIbFbException, TMetaException)
 public:
  using TMetaException::TMetaException;
  // Records change 1 when the value differs.
  void SetErrorMessage(const QString& value);
  int GetExceptionID() const { return FNumber; }

  // With details the message and the number.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE OR ALTER EXCEPTION from 2.0, else CREATE EXCEPTION.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetCommentStatement(QString& text) override;
  bool HasOwner() override { return false; }
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("EXCEPTION"); }
  void Assign(TObject* source) override;

  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return fbdException; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;

 private:
  int FNumber = 0;
};
