#pragma once
// MySQL and MariaDB grants on a database, a table or view, or a stored routine, read from the
// server's privilege catalogs and written back as GRANT and REVOKE statements.
//
// The server keeps the grant option once per grantee and object, not per privilege: a grantee
// that may pass one privilege on may pass on all it holds there. Loaded grants therefore have the
// grant option on every privilege or on none, a grant with grant option is read back that way,
// and taking the option away is REVOKE GRANT OPTION on the object. There is no DENY.
//
// Grantees are accounts ('user'@'host', named user@host in the user list) and, where the server
// has them, roles (named by their name alone); both are written as string literals of the
// session, so quotes and blanks in a name come out as one grantee.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

class TMyGrant : public TMetaGrant {
  VG_OBJECT(TMyGrant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;
  // "  ON `db`.*", "  ON TABLE `db`.`t`", "  ON PROCEDURE `db`.`p`" or "  ON FUNCTION `db`.`f`".
  void GetObjectClause(QString& text) override;
  // 'role' for a role, 'user'@'host' for an account.
  void GetGranteeClause(QString& text) override;
  // The option goes for every privilege of the object at once; the privileges that keep it are
  // granted with it again.
  void GetRevokeGrantOptionScript(TPrivilegeSet set, QString& text) override;
  // Every privilege, and the grant option where the grantee has it.
  void GetDropScript(QString& text, bool cascade) override;
};

// The user and host of an information_schema GRANTEE ('user'@'host', written by the server
// without escaping the quotes inside): the host is what follows the last "'@'".
void SplitInformationSchemaGrantee(const QString& grantee, QString& user, QString& host);

struct TGrantOptions;

// The privilege words of a SET column of mysql.tables_priv or mysql.procs_priv ("Select,Insert,Grant"),
// without "Grant", which is the grant option.
void SplitMyPrivilegeSet(const QString& value, QStringList& privileges, bool& grantable);

// The privilege keyword of a Y/N column of mysql.db: "Select_priv" SELECT, "Lock_tables_priv"
// LOCK TABLES, "Create_tmp_table_priv" CREATE TEMPORARY TABLES, "Grant_priv" GRANT OPTION; empty for
// a column that holds no privilege.
QString MyDbPrivilegeColumnKeyword(const QString& column);

// A database or object pattern of a SHOW GRANTS line against a name: "%" and an empty pattern match
// every name; otherwise the pattern with "\_" read as "_" must equal the name.
bool MyGrantPatternMatches(const QString& pattern, const QString& name);

// Whether a parsed SHOW GRANTS line grants on the object of the kind keyword ("DATABASE", "TABLE",
// "PROCEDURE", "FUNCTION") named name in database (name unused for "DATABASE").
bool MyGrantLineIsOn(const TGrantOptions& options, const QString& kindKeyword, const QString& database,
                     const QString& name);
