#pragma once
// Two MySQL kinds that the catalog queries do not cover. Check constraints of a table
// (TMyChecks/TMyCheck, MariaDB 10.2 and later) are parsed out of the table's SHOW CREATE TABLE
// text; server processes (TMyProcess) are the rows of SHOW FULL PROCESSLIST, ended by KILL.
//
// Threads: the metadata model's (one thread at a time). Secrets: a process row's statement text
// may hold literals of another session; it is shown, never logged.

#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "MetaProcess.h"

#include <vector>

// One CHECK of a CREATE TABLE text: its constraint name (empty when unnamed) and its condition
// without the outer parentheses.
struct TMyCheckClause {
  QString Name;
  QString Condition;
};

// The CHECK clauses of a CREATE TABLE text in text order; the word inside quoted names, string
// literals and comments is no clause.
std::vector<TMyCheckClause> ParseCheckClauses(const QString& text);

class TMyCheck : public TMetaCheck {
 public:
  struct TClassMethods : TMetaCheck::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMyCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  bool IsUnnamed() const { return FUnnamed; }
  void SetUnnamed(bool value) { FUnnamed = value; }
  // A check without a name of its own cannot be addressed on the server.
  bool CanRename() override { return !FUnnamed; }
  bool CanDrop() override { return !FUnnamed; }
  bool CanEdit() override { return !FUnnamed; }
  // The inherited apply, then the table reloads fully.
  void ApplyChanges() override;
  void Assign(TObject* source) override;

 private:
  bool FUnnamed = false;
};

class TMyChecks : public TMetaChecks {
  VG_OBJECT(TMyChecks, TMetaChecks)
 public:
  using TMetaChecks::TMetaChecks;
  // From the owning table's server definition; a table without one keeps its list.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TMyProcessProperties : public TMetaProcessProperties {
  VG_OBJECT(TMyProcessProperties, TMetaProcessProperties)
 public:
  explicit TMyProcessProperties(TVGObject* parent = nullptr);
  void GetProcessIDColumn(QString& text) override { text = QStringLiteral("Id"); }
  void GetUserNameColumn(QString& text) override { text = QStringLiteral("user"); }
  void GetDatabaseNameColumn(QString& text) override { text = QStringLiteral("Db"); }
  void GetClientHostColumn(QString& text) override { text = QStringLiteral("host"); }
  void GetConnectTimeColumn(QString& text) override { text = QStringLiteral("Time"); }
  void GetSQLTextColumn(QString& text) override { text = QStringLiteral("Info"); }
  // The inherited columns, then Command and State.
  void LoadFromQuery(TEngQuery* query, int flags) override;

  TStringObjectProperty* Command;
  TStringObjectProperty* State;
};

class TMyProcess : public TMetaProcess {
 public:
  struct TClassMethods : TMetaProcess::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMyProcessProperties::ClassRef(); }
  };
  VG_OBJECT(TMyProcess, TMetaProcess)
 public:
  using TMetaProcess::TMetaProcess;
  // The inherited load, then the name "<id> (<user>, <host>)".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "KILL <id>;".
  void GetKillStatement(QString& text) override;
  QString GetCommand();
  QString GetState();
};
