#pragma once
// Three small pieces of the PostgreSQL module: the server sessions of the process list
// (TPgProcess with its property bag), the routine that finds the offending token in a server
// error message so the SQL editor can mark it (ExtractPgErrorToken), and the parser that cuts an
// access-control list (the text of an aclitem[] column) into grant items (ParseACLItems).

#include "MetaProcess.h"

#include <QString>
#include <QVector>

// The property bag of a PostgreSQL session: the common process columns, the logon time as a value
// (from backend_start) and "application_name".
class TPgProcessProperties : public TMetaProcessProperties {
  VG_OBJECT(TPgProcessProperties, TMetaProcessProperties)
 public:
  explicit TPgProcessProperties(TVGObject* parent = nullptr);
  void LoadFromQuery(TEngQuery* query, int flags) override;

  TStringObjectProperty* ApplicationName;
};

class TPgProcess : public TMetaProcess {
 public:
  struct TClassMethods : TMetaProcess::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override;
  };
  VG_OBJECT(TPgProcess, TMetaProcess)

 public:
  using TMetaProcess::TMetaProcess;
  // "SELECT pg_terminate_backend(<process id>)".
  void GetKillStatement(QString& text) override;
  void GetApplicationName(QString& text);
};

// The token a server error message points at; empty when no known pattern matches. The patterns
// are tried in order: the quoted source line after "LINE n:", the text after "near", a relation
// that does not exist (without its schema), a schema that does not exist, a table missing from
// FROM (with a full stop, as it stands before a column), a column that does not exist (without
// its double quotes).
void ExtractPgErrorToken(const QString& message, QString& token);

// One entry of an access-control list: who holds the privileges (PUBLIC for everybody, then a
// group) and their ACL letters.
struct TPgGrantItem {
  bool IsGroup = false;
  QString Grantee;
  QString Privileges;
  bool operator==(const TPgGrantItem& other) const {
    return IsGroup == other.IsGroup && Grantee == other.Grantee && Privileges == other.Privileges;
  }
};
using TPgGrantItems = QVector<TPgGrantItem>;

// The items of an ACL text such as {postgres=arwdDxt/postgres,=r/postgres}; withGrantor says that
// each item ends with "/grantor" (not kept). Items without privileges are skipped.
void ParseACLItems(const QString& aclText, bool withGrantor, TPgGrantItems& items);
