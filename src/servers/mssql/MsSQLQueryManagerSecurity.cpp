// The catalog queries of the server's principals, of role memberships, of the principals'
// statement and server permissions and of the Agent's notifications (see MsSQLQueryManager.h).

#include "MsSQLQueryManager.h"

#include "DBACoreQueryManager.h"
#include "MetaServer.h"
#include "MsSQLCommon.h"
#include "MsSQLCredentials.h"
#include "MsSQLDatabase.h"
#include "MsSQLKeys.h"
#include "MsSQLLinkedServers.h"
#include "MsSQLServer.h"
#include "MsSQLTriggers.h"
#include "uCatalogText.h"
#include "uException.h"

using namespace Qt::StringLiterals;

namespace {

using M = TMsQueryManager::TClassMethods;

// Requests without this bit stay clear of the detail columns and of the joins that only those
// columns need.
bool IsDetail(int flags) {
  return (flags & kMsDetailsFlag) != 0;
}

// The object belongs to the server (a login or a server role) rather than to a database.
bool IsServerPrincipal(TMetaObject* object) {
  // A null object or one without a parent counts as not belonging to the server.
  return object && dynamic_cast<TMetaServer*>(object->GetParentObject()) != nullptr;
}

// A null database is a caller's error and trips the assertion, while a database of another kind
// comes back as null, which the callers answer with an empty text.
TMsDataBase* RequireMsDatabase(TMetaDatabase* database) {
  VG_ASSERT(database != nullptr, "The role members are read without a database");
  return dynamic_cast<TMsDataBase*>(database);
}

// The object's id as the principal-id condition; empty when the object is no principal.
bool PrincipalId(TMetaObject* object, QString& id) {
  // The id is written only on success, so callers must test the result before they use it.
  if (!dynamic_cast<TMetaCommonUser*>(object)) return false;
  id = QString::number(object->GetOID());
  return true;
}

}  // namespace

// The object selects the rows: null or a server gives every login sorted by name, a server login
// gives just itself, and anything else leaves the text empty. The database serves only to tell the
// version and whether it is Azure. The source view differs (syslogins, sys.server_principals or
// sys.sql_logins) but always carries the alias LOGINS, and columns are renamed so that is_enabled,
// default_database_name and language read alike on all of them.
void M::GetLoginsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db) return;
  TMetaObject* login = dynamic_cast<TMetaServer*>(object) ? nullptr : object;
  // A TMetaUser may also be a user of a database, so its parent has to be checked as well; a
  // database user must not be looked up among the logins.
  if (login && !(dynamic_cast<TMetaUser*>(login) && IsServerPrincipal(login))) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  const bool is2005 = q.Is2005();
  const bool azure = db->IsAzure();
  const QString L = QStringLiteral("LOGINS");
  if (!is2005)
    b.SetFrom(QStringLiteral("master.dbo.syslogins LOGINS"));
  else
    b.SetFrom(azure ? u"sys.sql_logins LOGINS"_s : u"master.sys.server_principals LOGINS"_s);
  q.AddLoginNameColumn(L);
  q.AddSidColumn(L);
  if (IsDetail(flags)) {
    q.AddPrincipalDates(L);
    // The language columns further down read LANG.alias, and no other call in this method could
    // bring that alias in, so the join must stay under the same detail condition as those columns.
    q.JoinDefaultLanguage(L, QString());
  }
  if (is2005) {
    b.AddField(QStringLiteral("LOGINS.principal_id"), QStringLiteral("oid"));
    // The view stores the opposite of what is wanted; ~ flips a bit, so is_disabled = 1 gives
    // is_enabled = 0.
    b.AddField(QStringLiteral("~LOGINS.is_disabled"), QStringLiteral("is_enabled"));
    b.AddField(QStringLiteral("LOGINS.[type]"));
    // Windows groups and users, SQL logins, certificate- and key-mapped logins; server roles are
    // principals of the same view and stay out.
    if (!azure) b.AddWhere(QStringLiteral("LOGINS.[type] IN ('G', 'S', 'U', 'C', 'K')"));
    if (IsDetail(flags)) {
      b.AddField(QStringLiteral("LOGINS.default_database_name"));
      // When no language row matches, LANG.alias is NULL and the name stored with the login is
      // shown instead.
      b.AddField(QStringLiteral("COALESCE(LANG.alias, LOGINS.default_language_name)"),
                 QStringLiteral("language"));
      if (MsServerHasCredentials(db->GetMajorVersion(), azure)) {
        b.AddField(QStringLiteral("CRED.[name]"), QStringLiteral("credential"));
        b.AddJoin(jkLeftOuter, QStringLiteral("sys.credentials CRED"),
                  QStringLiteral("(CRED.credential_id = LOGINS.credential_id)"));
      } else {
        // Servers without credentials still deliver the column, so a reader finds the same column
        // names on each version.
        b.AddField(QStringLiteral("NULL"), QStringLiteral("credential"));
      }
      q.AddCertificateNameColumn(L);
      q.AddAsymmetricKeyNameColumn(L);
      if (azure) {
        // Azure gets constants in place of the two policy columns; the cast keeps them bits, as
        // they are in the other branch.
        b.AddField(QStringLiteral("CAST(0 AS bit)"), QStringLiteral("is_policy_checked"));
        b.AddField(QStringLiteral("CAST(0 AS bit)"), QStringLiteral("is_expiration_checked"));
      } else {
        b.AddField(QStringLiteral("SQL_LOGIN.is_policy_checked"));
        b.AddField(QStringLiteral("SQL_LOGIN.is_expiration_checked"));
        // Windows, certificate and key logins have no row in sql_logins. The outer join keeps them
        // in the list, with NULL in both policy columns.
        b.AddJoin(jkLeftOuter, QStringLiteral("master.sys.sql_logins SQL_LOGIN"),
                  QStringLiteral("(SQL_LOGIN.principal_id = LOGINS.principal_id)"));
      }
    }
  } else {
    // The old view has no is_disabled; hasaccess takes its place under the same result name.
    b.AddField(QStringLiteral("LOGINS.hasaccess"), QStringLiteral("is_enabled"));
    if (IsDetail(flags)) {
      b.AddField(QStringLiteral("LOGINS.dbname"), QStringLiteral("default_database_name"));
      for (const char* column : {"denylogin", "isntname", "isntuser", "isntgroup"})
        b.AddField(u"LOGINS."_s + QLatin1String(column));
      b.AddField(QStringLiteral("COALESCE(LANG.alias, LOGINS.language)"), QStringLiteral("language"));
    }
  }
  if (login)
    b.AddComparison(QStringLiteral("LOGINS.[name]"), login->GetName(), coEqual, true);
  else
    b.SetOrderBy(QStringLiteral("LOGINS.[name]"));
  text = q.GetSQL();
}

// Object handling follows GetLoginsQuery: null or a server lists all roles, a server role gives
// itself, anything else an empty text, as does Azure. The flags are not looked at, so the
// description is read each time. Only the branch from version 11 on returns oid and is_fixed_role;
// the older one has just the name and the description.
void M::GetServerRolesQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || db->IsAzure()) return;
  TMetaObject* role = dynamic_cast<TMetaServer*>(object) ? nullptr : object;
  if (role && !(dynamic_cast<TMetaGroup*>(role) && IsServerPrincipal(role))) return;
  TMsSelectQueryBuilder b;
  QString nameColumn;
  // Version 11 is the first with user-defined server roles. These appear in sys.server_principals
  // but not among the fixed rows of spt_values, which suffice for the older servers.
  if (db->GetMajorVersion() >= 11) {
    nameColumn = QStringLiteral("server_roles.[name]");
    b.AddField(QStringLiteral("server_roles.principal_id"), QStringLiteral("oid"));
    b.AddField(nameColumn, QStringLiteral("name"));
    b.AddField(QStringLiteral("server_roles_spt_desc.[name]"), QStringLiteral("description"));
    b.AddField(QStringLiteral("CAST(server_roles.is_fixed_role AS bit)"), QStringLiteral("is_fixed_role"));
    b.SetFrom(QStringLiteral("sys.server_principals server_roles"));
    b.AddWhere(QStringLiteral("server_roles.[type] = N'R'"));
    // The built-in description is the row of the role's number with low -1; both joins keep to
    // the server-role rows ('SRV'), since other kinds of spt_values rows share names and numbers
    // and would repeat a role.
    b.AddJoin(jkLeftOuter, QStringLiteral("master.dbo.spt_values server_roles_spt"),
              QStringLiteral("(server_roles_spt.[name] = server_roles.[name]) AND (server_roles_spt.[type] = "
                             "'SRV') AND (server_roles_spt.low = 0)"));
    // This join takes the number from the previous one, so the order of the two matters. Both are
    // outer joins: a user-defined role matches no spt_values row and stays in the list with a NULL
    // description.
    b.AddJoin(jkLeftOuter, QStringLiteral("master.dbo.spt_values server_roles_spt_desc"),
              QStringLiteral("(server_roles_spt_desc.number = server_roles_spt.number) AND "
                             "(server_roles_spt_desc.low = -1) AND (server_roles_spt_desc.[type] = 'SRV')"));
  } else {
    // The role row and its description row share the number.
    nameColumn = QStringLiteral("v1.name");
    b.AddField(nameColumn, QStringLiteral("name"));
    b.AddField(QStringLiteral("v2.name"), QStringLiteral("description"));
    // The table is paired with itself: v1 supplies the role's name (low 0) and v2 the description
    // (low -1). All five conditions are needed, since the comma alone would pair every row with
    // every other.
    b.SetFrom(QStringLiteral("master.dbo.spt_values v1, master.dbo.spt_values v2"));
    for (const char* condition :
         {"v1.low = 0", "v1.type = 'SRV'", "v2.low = -1", "v2.type = 'SRV'", "v1.number = v2.number"})
      b.AddWhere(QLatin1String(condition));
  }
  // nameColumn was set by the branch taken above, so the filter and the sort fit whichever source
  // is in use.
  if (role)
    b.AddComparison(nameColumn, role->GetName(), coEqual, true);
  else
    b.SetOrderBy(nameColumn);
  text = b.GetSQL(false);
}

// Reads all memberships of the database at once, one row per role and member; a role without
// members yields no row. The names DbRole, MemberName and MemberSid are those sp_helprolemember
// returns, so results from before and after version 9 can be read by the same column names.
void M::GetDatabaseRoleMembersQuery(TMetaDatabase* database, QString& text) const {
  text.clear();
  TMsDataBase* db = RequireMsDatabase(database);
  if (!db) return;
  if (db->GetMajorVersion() < 9) {
    text = QStringLiteral("EXEC sp_helprolemember");
    return;
  }
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  b.AddField(QStringLiteral("ROLES.[name]"), QStringLiteral("DbRole"));
  b.AddField(QStringLiteral("MEMBERS.[name]"), QStringLiteral("MemberName"));
  b.AddField(QStringLiteral("MEMBERS.sid"), QStringLiteral("MemberSid"));
  // The membership view holds only two principal ids, so database_principals is joined twice, once
  // to name the role and once to name the member. A member can itself be a role.
  b.SetFrom(SysCatalogTable(QStringLiteral("database_role_members"), QStringLiteral("ROLE_MEMBERS")));
  b.AddJoin(jkInner, SysCatalogTable(QStringLiteral("database_principals"), QStringLiteral("ROLES")),
            QStringLiteral("(ROLES.principal_id = ROLE_MEMBERS.role_principal_id)"));
  b.AddJoin(jkInner, SysCatalogTable(QStringLiteral("database_principals"), QStringLiteral("MEMBERS")),
            QStringLiteral("(MEMBERS.principal_id = ROLE_MEMBERS.member_principal_id)"));
  text = q.GetSQL();
}

// The server-wide counterpart of GetDatabaseRoleMembersQuery. ServerRole and MemberName repeat the
// column names of sp_helpsrvrolemember; the sid which that procedure also returns is not selected
// by the query for newer servers.
void M::GetServerRoleMembersQuery(TMetaDatabase* database, QString& text) const {
  text.clear();
  TMsDataBase* db = RequireMsDatabase(database);
  if (!db) return;
  if (db->GetMajorVersion() < 9) {
    text = QStringLiteral("EXEC sp_helpsrvrolemember");
    return;
  }
  text = QStringLiteral(
      "SELECT\r\n  r.name as [ServerRole],\r\n  p.name AS [MemberName]\r\nFROM\r\n  sys.server_principals "
      "r\r\n"
      "INNER JOIN \r\n  sys.server_role_members m ON r.principal_id = m.role_principal_id\r\nINNER JOIN \r\n"
      "  sys.server_principals p ON  p.principal_id = m.member_principal_id\r\n            \r\nWHERE\r\n"
      "  (r.type ='R')\r\n  ");
}

// The operator's name is a Unicode literal, quotes included, so the template has none around %1.
// BuildAgentListQuery uses this for job notifications.
QString M::GetOperatorJobsQuery(const QString& operatorName) const {
  return QStringLiteral("EXEC msdb..sp_help_operator_jobs @operator_name = %1")
      .arg(MsUnicodeLiteral(operatorName));
}

// @object_type names what is listed, not what the name belongs to: for an operator the procedure
// lists ALERTS, for an alert it lists OPERATORS. The method is a bit mask in which 7 = 1 + 2 + 4,
// e-mail, pager and net send together.
QString M::GetAlertOperatorNotificationsQuery(const QString& objectName, bool objectIsOperator) const {
  return QStringLiteral(
             "EXEC msdb..sp_help_notification @object_type = N'%1', @name = %2, @enum_type = N'ALL', "
             "@notification_method = 7")
      .arg(objectIsOperator ? u"ALERTS"_s : u"OPERATORS"_s, MsUnicodeLiteral(objectName));
}

// Reads the statement permissions of one principal from sysprotects: rows with id 0 belong to no
// object. The permission is returned as its action number under the name oid, whereas the two
// methods for the newer views return a permission name. An object that is no principal leaves the
// text empty.
void M::GetSQL2000PermissionsQuery(TMetaObject* object, TMetaDatabase*, QString& text) const {
  text.clear();
  QString id;
  if (!PrincipalId(object, id)) return;
  TMsSelectQueryBuilder b;
  b.AddField(QStringLiteral("p.uid"), QStringLiteral("contoid"));
  b.AddField(QStringLiteral("p.action"), QStringLiteral("oid"));
  b.AddField(QStringLiteral("user_name(p.grantor)"), QStringLiteral("grantor"));
  b.AddField(QStringLiteral("p.protecttype"), QStringLiteral("granttype"));
  b.SetFrom(QStringLiteral("sysprotects p"));
  b.AddComparison(QStringLiteral("p.uid"), id, coEqual, false);
  b.AddComparison(QStringLiteral("p.id"), QStringLiteral("0"), coEqual, false);
  b.SetOrderBy(QStringLiteral("p.uid"));
  text = b.GetSQL(false);
}

// Class 0 keeps the permissions on the database itself and leaves out those on schemas, objects
// and other securables that the same view lists. The view and user_name() work in the current
// database, so the query must run in the one the principal belongs to.
void M::GetDatabasePermissionsQuery(TMetaObject* object, TMetaDatabase*, QString& text) const {
  text.clear();
  QString id;
  if (!PrincipalId(object, id)) return;
  TMsSelectQueryBuilder b;
  b.AddField(QStringLiteral("p.grantee_principal_id"), QStringLiteral("contoid"));
  b.AddField(QStringLiteral("p.permission_name"), QStringLiteral("name"));
  b.AddField(QStringLiteral("p.state"));
  b.AddField(QStringLiteral("user_name(p.grantor_principal_id)"), QStringLiteral("grantor"));
  b.SetFrom(QStringLiteral("sys.database_permissions p"));
  b.AddComparison(QStringLiteral("p.grantee_principal_id"), id, coEqual, false);
  b.AddComparison(QStringLiteral("p.class"), QStringLiteral("0"), coEqual, false);
  b.SetOrderBy(QStringLiteral("p.grantee_principal_id"));
  text = b.GetSQL(false);
}

// Class 100 is the server itself; permissions on endpoints or on other logins have classes of
// their own and are left out. PrincipalId accepts principals of either level, so the caller must
// pass one of the server: the ids of database principals are numbered separately. Unlike the
// database query, this one returns no grantor.
void M::GetServerPermissionsQuery(TMetaObject* object, TMetaDatabase*, QString& text) const {
  text.clear();
  QString id;
  if (!PrincipalId(object, id)) return;
  TMsSelectQueryBuilder b;
  b.AddField(QStringLiteral("p.grantee_principal_id"), QStringLiteral("contoid"));
  b.AddField(QStringLiteral("p.permission_name"), QStringLiteral("name"));
  b.AddField(QStringLiteral("p.state"));
  b.SetFrom(QStringLiteral("sys.server_permissions p"));
  b.AddComparison(QStringLiteral("p.grantee_principal_id"), id, coEqual, false);
  b.AddComparison(QStringLiteral("p.class"), QStringLiteral("100"), coEqual, false);
  b.SetOrderBy(QStringLiteral("p.grantee_principal_id"));
  text = b.GetSQL(false);
}

namespace {

// The scope is the name of a securable class and becomes the function's argument: DATABASE gives
// sys.fn_builtin_permissions('DATABASE') p. The rows are the permissions the server knows for that
// class, whether or not they are granted to anyone.
QString BuiltinPermissionsQuery(const QString& scope) {
  TMsSelectQueryBuilder b;
  b.Clear();
  b.AddField(QStringLiteral("p.permission_name"), QStringLiteral("name"));
  b.AddField(QStringLiteral("p.type"));
  b.SetFrom(QStringLiteral("sys.fn_builtin_permissions(%1) p").arg(MsQuoteString(scope)));
  b.SetOrderBy(QStringLiteral("p.permission_name"));
  return b.GetSQL(false);
}

}  // namespace

// The permission's name comes back as name, just as in GetDatabasePermissionsQuery, so granted and
// available permissions can be matched on it.
QString M::GetAvailableDatabasePermissionsQuery() const {
  return BuiltinPermissionsQuery(QStringLiteral("DATABASE"));
}

// The counterpart for GetServerPermissionsQuery, again matched by the name column.
QString M::GetAvailableServerPermissionsQuery() const {
  return BuiltinPermissionsQuery(QStringLiteral("SERVER"));
}

// ---------------------------------------------------------------------------------------------------
// Keys, certificates, credentials and DDL triggers

namespace {

// The database's keys and certificates exist from 2005 on, on Azure from its 12.0 level.
TMsDataBase* EncryptionDatabase(TMetaDatabase* database) {
  // One null answers both for a database of another kind and for one without these objects, so a
  // single test is enough for the callers.
  auto* db = dynamic_cast<TMsDataBase*>(database);
  return db && db->SupportsEncryptionObjects() ? db : nullptr;
}

// The list of one kind of key or certificate: its id and name, the owner, the kind's own items;
// the one object the context is, else ordered by name.
QString KeyListQuery(TMetaObject* object, TVGObjectClass itemClass, const QString& view,
                     const QString& idColumn, const QStringList& items, const QStringList& details, int flags,
                     const QStringList& detailJoins = {}) {
  // The items are selected in every case, the details and their joins only when the flags ask for
  // them. View, column and item names go into the text unquoted, so they must be fixed names from
  // the code and never user input.
  TMsSelectQueryBuilder b;
  b.AddField(u"o."_s + idColumn, QStringLiteral("oid"));
  b.AddField(QStringLiteral("o.name"));
  b.AddField(QStringLiteral("u.name"), QStringLiteral("owner"));
  for (const QString& item : items) b.AddField(item);
  b.SetFrom(view + u" o"_s);
  // The owner comes from an inner join, so a key is listed only if its owner is found among the
  // database's principals.
  b.AddJoin(jkInner, QStringLiteral("sys.database_principals u"),
            QStringLiteral("u.principal_id = o.principal_id"));
  if (IsDetail(flags)) {
    for (const QString& item : details) b.AddField(item);
    // The joins come as a flat list of pairs, table first and condition second: four entries make
    // two joins. The bound i + 1 keeps an odd last entry from being read as half a pair.
    for (int i = 0; i + 1 < detailJoins.size(); i += 2)
      b.AddJoin(jkLeftOuter, detailJoins[i], detailJoins[i + 1]);
  }
  // Only an object of the listed class narrows the query, by its id. Null, the database or any
  // other object gives the full list.
  if (object && object->GetObjectClass().InheritsFrom(itemClass))
    b.AddWhere(u"o."_s + idColumn + u" = "_s + QString::number(object->GetOID()));
  else
    b.SetOrderBy(QStringLiteral("o.name"));
  return b.GetSQL(false);
}

}  // namespace

// How the private key is protected is part of even the short list; the dates, subject and issuer
// come only with the details.
void M::GetCertificatesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!EncryptionDatabase(database)) return;
  text = KeyListQuery(object, TMsCertificate::ClassRef(), u"sys.certificates"_s, u"certificate_id"_s,
                      {u"o.pvt_key_encryption_type"_s},
                      {u"o.is_active_for_begin_dialog"_s, u"o.issuer_name"_s, u"o.subject"_s,
                       u"o.expiry_date"_s, u"o.start_date"_s},
                      flags);
}

// Without the detail flag only id, name and owner are read. MIN takes the alphabetically first
// code, so a key protected by both ESKM and ESKP reports ESKM; a key without encryption rows
// reports NULL. GetKeyEncryptionsQuery reads the complete set.
void M::GetSymmetricKeysQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!EncryptionDatabase(database)) return;
  // One row per key: the first of its encryptions says how it is protected (a join with every
  // encryption would list a key once per encryption).
  text = KeyListQuery(object, TMsSymmetricKey::ClassRef(), u"sys.symmetric_keys"_s, u"symmetric_key_id"_s, {},
                      {u"o.key_length"_s, u"o.key_algorithm"_s, u"o.create_date"_s, u"o.modify_date"_s,
                       u"(SELECT MIN(ke.crypt_type) FROM sys.key_encryptions ke WHERE ke.key_id = "
                       u"o.symmetric_key_id) AS crypt_type"_s},
                      flags);
}

// Like the certificates, the short list already tells how the private key is protected; the key
// length and algorithm are details.
void M::GetAsymmetricKeysQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!EncryptionDatabase(database)) return;
  text = KeyListQuery(object, TMsAsymmetricKey::ClassRef(), u"sys.asymmetric_keys"_s, u"asymmetric_key_id"_s,
                      {u"o.pvt_key_encryption_type"_s}, {u"o.key_length"_s, u"o.algorithm"_s}, flags);
}

// The object decides the scope: an encryption gives the rows of its key and kind, a symmetric key
// all of its own, null or the database those of every key. Other objects, an encryption without a
// key and a kind without a code leave the text empty, because it is assigned only at the very end
// and the early returns skip that.
void M::GetKeyEncryptionsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!EncryptionDatabase(database)) return;
  TMsSelectQueryBuilder b;
  // The key's id goes along as contoid, which tells the rows of different keys apart when the
  // whole database is read.
  b.AddField(QStringLiteral("o.key_id"), QStringLiteral("contoid"));
  b.AddField(QStringLiteral("o.crypt_type"));
  b.AddField(QStringLiteral("c.name"), QStringLiteral("certificate"));
  b.AddField(QStringLiteral("sk.name"), QStringLiteral("symmetric_key"));
  b.AddField(QStringLiteral("ask.name"), QStringLiteral("asymmetric_key"));
  // The loader matches rows to objects by name: the protecting object's, or the kind's own for a
  // password and the master key (what the encryption is called once read).
  b.AddField(
      QStringLiteral("CASE o.crypt_type WHEN 'ESKP' THEN 'Password' WHEN 'ESKM' THEN 'Master Key' ELSE "
                     "COALESCE(c.name, sk.name, ask.name, o.crypt_type) END"),
      QStringLiteral("name"));
  b.SetFrom(QStringLiteral("sys.key_encryptions o"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.certificates c"), QStringLiteral("c.thumbprint = o.thumbprint"));
  // For protection by another symmetric key the thumbprint column holds that key's GUID, not a
  // hash, so the GUID is converted to binary before comparing. All three joins are outer ones: a
  // row matches the kind that protects it, and a password matches none.
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.symmetric_keys sk"),
            QStringLiteral("CONVERT(varbinary(max), sk.key_guid) = o.thumbprint"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.asymmetric_keys ask"),
            QStringLiteral("ask.thumbprint = o.thumbprint"));
  if (auto* encryption = dynamic_cast<TMsEncryption*>(object)) {
    TMsSymmetricKey* key = encryption->GetKey();
    if (!key) return;
    const QString code = TMsEncryption::CodeOfKind(encryption->GetKind());
    // The service master key protects no database key: nothing to read.
    if (code.isEmpty()) return;
    b.AddWhere(u"o.key_id = "_s + QString::number(key->GetOID()));
    // Key and kind together need not be unique: a key protected by two certificates returns two
    // rows here, told apart by the name column.
    b.AddWhere(u"o.crypt_type = "_s + MsQuoteString(code));
  } else if (auto* key = dynamic_cast<TMsSymmetricKey*>(object)) {
    b.AddWhere(u"o.key_id = "_s + QString::number(key->GetOID()));
  } else if (object && object != database) {
    return;
  } else {
    // Sorting by key keeps the encryptions of one key together in the list for the whole database.
    b.SetOrderBy(QStringLiteral("o.key_id"));
  }
  text = b.GetSQL(false);
}

// Credentials belong to the server, so the database is used only for its version. The object is
// tested by exclusion: null, a server or the database itself gives the whole list, while any other
// object is taken for a credential and looked up by its id. Callers must therefore pass nothing
// else.
void M::GetCredentialsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || db->GetMajorVersion() < 9) return;
  TMsSelectQueryBuilder b;
  b.AddField(QStringLiteral("credential_id"), QStringLiteral("oid"));
  b.AddFields({u"name"_s, u"credential_identity"_s, u"create_date"_s, u"modify_date"_s});
  b.SetFrom(QStringLiteral("sys.credentials"));
  // The server, or one credential of it.
  if (object && !dynamic_cast<TMetaServer*>(object) && object != database)
    b.AddWhere(u"credential_id = "_s + QString::number(object->GetOID()));
  else
    b.SetOrderBy(QStringLiteral("name"));
  text = b.GetSQL(false);
}

// Builds the text by hand instead of with a query builder, because the MsAppend helpers extend two
// strings, the field list and the joins. A server or a server trigger leads to
// sys.server_triggers, everything else, null included, to sys.triggers. The clr flag chooses both
// the type filter and whether the assembly or the SQL definition is read as the detail.
void M::GetDDLTriggersQuery(TMetaObject* object, TMetaDatabase* database, bool clr, int flags,
                            QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || db->GetMajorVersion() < 9) return;
  auto* trigger = dynamic_cast<TMsBaseSystemTrigger*>(object);
  const bool serverLevel =
      dynamic_cast<TMetaServer*>(object) != nullptr || (trigger && trigger->IsServerTrigger());
  // The helpers get only these strings and the database, so the alias o has to stay as it is in
  // the FROM clause below.
  QString fields = QStringLiteral("o.object_id AS oid, o.name, o.create_date, o.modify_date, o.is_disabled");
  QString joins;
  MsAppendCommentJoinText(fields, joins, db, QString(), QString(), u"0"_s);
  if (IsDetail(flags)) {
    if (clr)
      MsAppendAssemblyModuleText(fields, joins, db, serverLevel, QString());
    else
      MsAppendDefinitionText(fields, joins, db, serverLevel, false);
  }
  MsAppendEncryptedText(fields, joins, db, serverLevel);
  QStringList where;
  where << (clr ? u"o.type = 'TA'"_s : u"o.type = 'TR'"_s);
  // sys.triggers also lists the triggers of tables and views; parent class 0 keeps those of the
  // database itself. The server's view needs no such condition. For a database trigger named Audit
  // the parts join to o.parent_class = 0 AND o.type = 'TR' AND o.name = N'Audit'.
  if (!serverLevel) where.prepend(u"o.parent_class = 0"_s);
  if (trigger) where << u"o.name = "_s + MsUnicodeLiteral(trigger->GetName());
  // The joins follow the table's alias with no space between them, so the first join text has to
  // bring its own leading white space. All four parts are filled in by one arg call, which leaves
  // a "%1" inside a trigger's name alone.
  text = u"SELECT %1 FROM %2%3 WHERE %4"_s.arg(
      fields, serverLevel ? u"sys.server_triggers o"_s : u"sys.triggers o"_s, joins, where.join(u" AND "_s));
}

// Only the SQL triggers are read this way, and the class argument is ignored; CLR triggers reach
// GetDDLTriggersQuery through BuildKeyListQuery.
void M::GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                               QString& text) const {
  GetDDLTriggersQuery(object, database, false, flags, text);
}

// Returns one row per event and trigger, with the trigger's id as contoid. Unlike in most queries
// here, a null object gives no query at all, since the object decides between server and database
// events.
void M::GetDDLEventsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || db->GetMajorVersion() < 9 || !object) return;
  TMsSelectQueryBuilder b;
  b.AddField(QStringLiteral("o.object_id"), QStringLiteral("contoid"));
  b.AddField(QStringLiteral("o.type"));
  b.AddField(QStringLiteral("o.type_desc"), QStringLiteral("name"));
  if (dynamic_cast<TMetaServer*>(object)) {
    b.SetFrom(QStringLiteral("sys.server_events o"));
    b.SetOrderBy(QStringLiteral("o.object_id"));
  } else if (dynamic_cast<TMetaDatabase*>(object)) {
    // sys.events covers event notifications as well as triggers, so some contoid values may match
    // no trigger. Sorting by id keeps the events of one object together.
    b.SetFrom(QStringLiteral("sys.events o"));
    b.SetOrderBy(QStringLiteral("o.object_id"));
  } else if (auto* trigger = dynamic_cast<TMsBaseSystemTrigger*>(object)) {
    // A single trigger is looked up by its id in the view of its own level; ids of server and
    // database triggers come from different catalogs.
    b.SetFrom(trigger->IsServerTrigger() ? u"sys.server_events o"_s : u"sys.trigger_events o"_s);
    b.AddWhere(u"o.object_id = "_s + QString::number(trigger->GetOID()));
    b.SetOrderBy(QStringLiteral("o.type"));
  } else {
    return;
  }
  text = b.GetSQL(false);
}

// Picks the query by the class of the listed items and hands on any class it does not know to
// BuildLinkedServerListQuery. False therefore means that neither method knows the class, while
// true may still come with an empty text when the server lacks such objects.
bool M::BuildKeyListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database, int flags,
                          QString& text) const {
  if (itemClass.InheritsFrom(TMsCertificate::StaticClass()))
    GetCertificatesQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TMsAsymmetricKey::StaticClass()))
    GetAsymmetricKeysQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TMsSymmetricKey::StaticClass()))
    GetSymmetricKeysQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TMsEncryption::StaticClass()))
    GetKeyEncryptionsQuery(object, database, text);
  else if (itemClass.InheritsFrom(TMsCLRSystemTrigger::StaticClass()))
    GetDDLTriggersQuery(object, database, true, flags, text);
  else
    return BuildLinkedServerListQuery(itemClass, object, database, flags, text);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Linked servers

namespace {

// The object's name as a Unicode literal, NULL for no object.
QString RemoteNameLiteral(TMetaObject* object) {
  // In the batches below NULL means "no restriction", so a missing object widens the result
  // instead of causing an error.
  return object ? MsWideLiteral(object->GetName()) : u"NULL"_s;
}

// Linked servers exist from 2005 on and never on an Azure SQL Database.
TMsDataBase* LinkedServerDatabase(TMetaDatabase* database) {
  auto* db = dynamic_cast<TMsDataBase*>(database);
  return db && db->GetMajorVersion() >= 9 && !db->IsAzure() ? db : nullptr;
}

// The remote database as the catalog argument: NULL for the provider's default catalog.
QString CatalogLiteral(TMetaObject* remoteDatabase) {
  // A default catalog must not be passed by its name: GetRemoteDatabasesQuery makes up the name
  // 'default' for servers whose catalogs cannot be listed, and the remote server has no such
  // database.
  auto* database = dynamic_cast<TMsRemoteDatabase*>(remoteDatabase);
  return !database || database->IsDefaultCatalog() ? u"NULL"_s : RemoteNameLiteral(database);
}

// The schema and object parts of a remote table's name ("schema.name"), NULL when not there.
void RemoteObjectParts(TMetaObject* object, QString& schema, QString& name) {
  // Both parts start as NULL, so a null object matches all schemas and names. "sales.Orders" gives
  // N'sales' and N'Orders'; plain "Orders" leaves the schema NULL and matches in any schema.
  schema = name = u"NULL"_s;
  if (!object) return;
  const QString schemaName = ExtractSchemaName(object->GetName());
  if (!schemaName.isEmpty()) schema = MsWideLiteral(schemaName);
  name = MsWideLiteral(ExtractObjectName(object->GetName()));
}

// The pieces are joined by line breaks with none at the end, and %1 and the like pass through
// untouched for a later arg call. The pieces are read as Latin-1, so other characters must not be
// written into them.
QString Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromLatin1(line);
  return list.join(u"\r\n"_s);
}

}  // namespace

// DecomposeObject2 sorts the object into linked server or server; a non-null object that fits
// neither yields an empty text. Null or a server lists all linked servers, a linked server only
// itself.
void M::GetLinkedServersQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!LinkedServerDatabase(database)) return;
  TMetaObject *linked = nullptr, *server = nullptr;
  DecomposeObject2(object, TMsLinkedServer::ClassRef(), TMetaServer::ClassRef(), linked, server);
  if (object && !linked && !server) return;
  TMsSelectQueryBuilder b;
  b.AddField(u"srv.server_id"_s, u"oid"_s);
  b.AddField(u"srv.[name]"_s, u"name"_s);
  if (IsDetail(flags)) {
    b.AddField(u"srv.product"_s, u"product_name"_s);
    b.AddField(u"srv.provider"_s, u"provider_name"_s);
    b.AddField(u"srv.provider_string"_s, u"provider_string"_s);
    b.AddField(u"srv.location"_s, u"server_location"_s);
    b.AddField(u"srv.data_source"_s, u"server_data_source"_s);
    b.AddField(u"srv.catalog"_s, u"init_catalog"_s);
    // The row with local_principal_id 0 sets the rule for logins without a mapping of their own,
    // and the number condenses it: 0 no such row, 1 a row with neither own credentials nor a
    // remote name, 2 the login's own credentials, 3 a fixed remote user. For example,
    // uses_self_credential = 0 with remote_name 'report' gives 3.
    b.AddCaseField(
        QString(),
        {{u"LINKED_SRV_LOGIN.local_principal_id is null"_s, u"0"_s},
         {u"(LINKED_SRV_LOGIN.uses_self_credential = 0) and (LINKED_SRV_LOGIN.remote_name IS NULL OR "
          u"LINKED_SRV_LOGIN.remote_name = '')"_s,
          u"1"_s},
         {u"LINKED_SRV_LOGIN.uses_self_credential = 1"_s, u"2"_s},
         {u"(LINKED_SRV_LOGIN.uses_self_credential = 0) and (NOT (LINKED_SRV_LOGIN.remote_name IS NULL OR "
          u"LINKED_SRV_LOGIN.remote_name = ''))"_s,
          u"3"_s}},
        u"security_behavior_for_not_mapped_user"_s, u"0"_s);
    // Meaningful with behavior 3, the one case that requires a remote name.
    b.AddField(u"LINKED_SRV_LOGIN.remote_name"_s, u"remote_user_name_for_not_mapped_user"_s);
  }
  b.SetFrom(u"sys.servers srv"_s);
  if (IsDetail(flags))
    b.AddJoin(
        jkLeftOuter, u"sys.linked_logins LINKED_SRV_LOGIN"_s,
        u"(LINKED_SRV_LOGIN.server_id = srv.server_id) AND (LINKED_SRV_LOGIN.local_principal_id = 0)"_s);
  // sys.servers also holds the local server and plain remote servers, which this condition
  // removes.
  b.AddComparison(u"srv.is_linked"_s, u"1"_s, coEqual, false);
  if (linked) b.AddComparison(u"srv.[name]"_s, linked->GetName(), coEqual, true);
  text = b.GetSQL(false);
}

// Lists which local login maps to which remote user. The default rule with local_principal_id 0
// does not appear, because no server principal has that id and the inner join drops it;
// GetLinkedServersQuery reads that rule instead.
void M::GetLoginMappingsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!LinkedServerDatabase(database)) return;
  TMetaObject *mapping = nullptr, *linked = nullptr, *server = nullptr;
  DecomposeObject3(object, TMsLoginMapping::ClassRef(), TMsLinkedServer::ClassRef(), TMetaServer::ClassRef(),
                   mapping, linked, server);
  if (object && !mapping && !linked && !server) return;
  TMsSelectQueryBuilder b;
  b.AddField(u"SRV_LOGIN.[name]"_s, u"name"_s);
  b.AddField(u"srv.[name]"_s, u"contname"_s);
  if (IsDetail(flags)) {
    b.AddField(u"LINKED_SRV_LOGIN.remote_name"_s, u"remote_user_name"_s);
    b.AddField(u"LINKED_SRV_LOGIN.uses_self_credential"_s, u"uses_self_credential"_s);
  }
  b.SetFrom(u"sys.linked_logins LINKED_SRV_LOGIN"_s);
  b.AddJoin(jkInner, u"sys.servers srv"_s, u"(LINKED_SRV_LOGIN.server_id = srv.server_id)"_s);
  b.AddJoin(jkInner, u"sys.server_principals SRV_LOGIN"_s,
            u"(LINKED_SRV_LOGIN.local_principal_id = SRV_LOGIN.principal_id)"_s);
  // Both conditions can apply together: the same login may be mapped on several linked servers, so
  // its name alone would not single out one mapping.
  if (linked) b.AddComparison(u"srv.[name]"_s, linked->GetName(), coEqual, true);
  if (mapping) b.AddComparison(u"SRV_LOGIN.[name]"_s, mapping->GetName(), coEqual, true);
  text = b.GetSQL(false);
}

// No catalog view lists the databases of linked servers, so a T-SQL batch collects them in a
// temporary table and selects from that. The object narrows it to one linked server or one remote
// database; null or a server covers all of them. Running it contacts the remote servers, so it can
// be slow.
void M::GetRemoteDatabasesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!LinkedServerDatabase(database)) return;
  TMetaObject *remote = nullptr, *linked = nullptr, *server = nullptr;
  DecomposeObject3(object, TMsRemoteDatabase::ClassRef(), TMsLinkedServer::ClassRef(),
                   TMetaServer::ClassRef(), remote, linked, server);
  if (object && !remote && !linked && !server) return;
  // The loop asks a server through sp_catalogs only if its provider reports property 233 or is
  // named SQLNCLI-something. Otherwise, or when the call fails, the server gets a single row
  // 'default', so one unreachable server does not end the loop. sp_catalogs returns no server id,
  // hence the UPDATE right after it: rows with a NULL server_id are those just inserted, and they
  // must be stamped before the next server's arrive.
  static const QString batch = Lines(
      {"DECLARE @target_server_name sysname;",
       "SET @target_server_name = %1;",
       "DECLARE @target_catalog_name sysname;",
       "SET @target_catalog_name = %2;",
       "IF OBJECT_ID(N'tempdb..#tmp_sp_catalogs', N'U') IS NOT NULL",
       "  DROP TABLE #tmp_sp_catalogs;",
       "CREATE TABLE #tmp_sp_catalogs (server_id INT NULL, catalog_name NVARCHAR(128) NOT NULL, "
       "is_default_catalog BIT NULL, description NVARCHAR(4000) NULL);",
       "DECLARE @server_id INT, @server_name sysname, @product_name sysname, @provider_name sysname;",
       "DECLARE servers_cursor CURSOR LOCAL FAST_FORWARD FOR",
       "  SELECT srv.server_id, srv.name, srv.product, srv.provider FROM sys.servers AS srv",
       "  WHERE (srv.server_id != 0) AND ((srv.name = @target_server_name) OR (@target_server_name IS "
       "NULL));",
       "OPEN servers_cursor;",
       "FETCH NEXT FROM servers_cursor INTO @server_id, @server_name, @product_name, @provider_name;",
       "WHILE @@FETCH_STATUS = 0",
       "BEGIN",
       "  IF OBJECT_ID(N'tempdb..#tmp_catalog_exist_test', N'U') IS NOT NULL",
       "    DROP TABLE #tmp_catalog_exist_test;",
       "  CREATE TABLE #tmp_catalog_exist_test (id INT NULL, description sysname NULL, flags VARCHAR NULL);",
       "  INSERT INTO #tmp_catalog_exist_test EXEC master.dbo.xp_prop_oledb_provider @provider_name;",
       "  IF EXISTS (SELECT * FROM #tmp_catalog_exist_test WHERE id = 233) OR (UPPER(@provider_name) LIKE "
       "'SQLNCLI%')",
       "  BEGIN",
       "    BEGIN TRY",
       "      INSERT INTO #tmp_sp_catalogs (catalog_name, description) EXEC master.dbo.sp_catalogs "
       "@server_name;",
       "      UPDATE #tmp_sp_catalogs SET is_default_catalog = 0, server_id = @server_id WHERE server_id IS "
       "NULL;",
       "    END TRY",
       "    BEGIN CATCH",
       "      INSERT INTO #tmp_sp_catalogs (server_id, catalog_name, is_default_catalog) VALUES (@server_id, "
       "'default', 1);",
       "    END CATCH",
       "  END",
       "  ELSE",
       "    INSERT INTO #tmp_sp_catalogs (server_id, catalog_name, is_default_catalog) VALUES (@server_id, "
       "'default', 1);",
       "  DROP TABLE #tmp_catalog_exist_test;",
       "  FETCH NEXT FROM servers_cursor INTO @server_id, @server_name, @product_name, @provider_name;",
       "END",
       "CLOSE servers_cursor;",
       "DEALLOCATE servers_cursor;",
       "SELECT srv.server_id AS server_id, srv.name AS contname, c.catalog_name AS name, "
       "c.is_default_catalog AS "
       "is_default_catalog, c.description AS comment",
       "FROM sys.servers AS srv INNER JOIN #tmp_sp_catalogs c ON c.server_id = srv.server_id",
       "WHERE (srv.server_id != 0) AND ((srv.name = @target_server_name) OR (@target_server_name IS NULL))",
       "  AND ((@target_catalog_name IS NULL) OR (c.catalog_name = @target_catalog_name));",
       "DROP TABLE #tmp_sp_catalogs;"});
  // The literals are inserted last, in one pass: a name holding "%1" stays the name.
  text = batch.arg(RemoteNameLiteral(linked), RemoteNameLiteral(remote));
}

// Tables and views share one batch and differ only in the type passed to sp_tables_ex. The object
// must lie in a remote database of a linked server: either that database, for the full list, or
// one remote object in it.
void M::GetRemoteTablesQuery(TMetaObject* object, TMetaDatabase* database, bool views, QString& text) const {
  text.clear();
  if (!LinkedServerDatabase(database)) return;
  TMetaObject *remoteObject = nullptr, *remote = nullptr, *linked = nullptr, *server = nullptr;
  DecomposeObject4(object, TMsRemoteObject::ClassRef(), TMsRemoteDatabase::ClassRef(),
                   TMsLinkedServer::ClassRef(), TMetaServer::ClassRef(), remoteObject, remote, linked,
                   server);
  // Unlike in GetRemoteDatabasesQuery, null or a server is not enough here: the procedure needs
  // one linked server to ask.
  if (!linked || !remote) return;
  QString schema, name;
  RemoteObjectParts(remoteObject, schema, name);
  // The temporary table lists the columns in the order sp_tables_ex returns them, since INSERT ...
  // EXEC matches by position. The result glues schema and table into one name, the form
  // RemoteObjectParts later takes apart; a NULL schema has to be caught first, as adding NULL
  // would make the whole name NULL.
  static const QString batch =
      Lines({"IF OBJECT_ID(N'tempdb..#tmp_table', N'U') IS NOT NULL", "  DROP TABLE #tmp_table;",
             "CREATE TABLE #tmp_table (catalog_name sysname NULL, namespace_name sysname NULL, table_name "
             "sysname NULL, "
             "table_type varchar(32), table_comment varchar(254));",
             "INSERT INTO #tmp_table (catalog_name, namespace_name, table_name, table_type, table_comment)",
             "  EXEC sp_tables_ex %1, @table_catalog = %2, @table_schema = %3, @table_name = %4, @table_type "
             "= '%5';",
             "SELECT (CASE WHEN (namespace_name IS NULL) THEN '' ELSE (namespace_name + '.') END + "
             "table_name) AS [Name] "
             "FROM #tmp_table;",
             "DROP TABLE #tmp_table;"});
  // The first four values bring their own quotes or are a bare NULL, whereas the type is plain
  // text because the template already quotes %5.
  text = batch.arg(RemoteNameLiteral(linked), CatalogLiteral(remote), schema, name,
                   views ? u"VIEW"_s : u"TABLE"_s);
}

// Resolves the object from the field upwards to the linked server. A field gives one column, a
// table all of its columns, and a remote database those of all its tables, since each missing part
// is passed as NULL.
void M::GetRemoteFieldsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!LinkedServerDatabase(database)) return;
  TMetaObject *field = nullptr, *table = nullptr, *remote = nullptr, *linked = nullptr;
  DecomposeObject4(object, TMsRemoteField::ClassRef(), TMsRemoteObject::ClassRef(),
                   TMsRemoteDatabase::ClassRef(), TMsLinkedServer::ClassRef(), field, table, remote, linked);
  if (!linked || !remote) return;
  QString schema, name;
  RemoteObjectParts(table, schema, name);
  // INSERT names no columns, so the temporary table must match the result of sp_columns_ex in
  // number and order, even though only five of its columns are read. contname is built as in
  // GetRemoteTablesQuery, so a column's row carries its table's name in the same form.
  static const QString batch = Lines(
      {"IF OBJECT_ID(N'tempdb..#tmp_table', N'U') IS NOT NULL", "  DROP TABLE #tmp_table;",
       "CREATE TABLE #tmp_table (table_cat sysname NULL, table_schem sysname NULL, table_name sysname, "
       "column_name sysname, data_type smallint, type_name sysname NULL, column_size int, buffer_length int, "
       "decimal_digits smallint, num_prec_radix smallint, nullable smallint, remarks varchar(254), "
       "column_def varchar(254), sql_data_type smallint, sql_datetime_sub smallint, char_octet_length int, "
       "ordinal_position smallint, is_nullable varchar(254), ss_data_type tinyint);",
       "INSERT INTO #tmp_table",
       "  EXEC sp_columns_ex %1, @table_catalog = %2, @table_schema = %3, @table_name = %4, @column_name = "
       "%5;",
       "SELECT table_cat AS contcontname, (CASE WHEN (table_schem IS NULL) THEN '' ELSE (table_schem + '.') "
       "END + "
       "table_name) AS contname, column_name AS name, type_name AS typename FROM #tmp_table;",
       "DROP TABLE #tmp_table;"});
  text = batch.arg(RemoteNameLiteral(linked), CatalogLiteral(remote), schema, name, RemoteNameLiteral(field));
}

// Null or a server lists the OLE DB providers installed on the server, a provider only itself.
void M::GetOleDbProvidersQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!LinkedServerDatabase(database)) return;
  TMetaObject *provider = nullptr, *server = nullptr;
  DecomposeObject2(object, TMsOleDbProvider::ClassRef(), TMetaServer::ClassRef(), provider, server);
  if (object && !provider && !server) return;
  // The enumerating procedure is run without arguments and returns every provider, so the name is
  // applied afterwards, on the temporary table. A leftover table of that name on the same
  // connection is dropped first, or CREATE TABLE would fail.
  static const QString batch =
      Lines({"DECLARE @target_provider_name sysname;", "SET @target_provider_name = %1;",
             "IF OBJECT_ID(N'tempdb..#tmp_providers', N'U') IS NOT NULL", "  DROP TABLE #tmp_providers;",
             "CREATE TABLE #tmp_providers (name sysname NOT NULL, parse_name sysname NOT NULL, description "
             "sysname NOT "
             "NULL);",
             "INSERT #tmp_providers EXECUTE master.dbo.xp_enum_oledb_providers;",
             "SELECT * FROM #tmp_providers p WHERE (@target_provider_name IS NULL) OR (p.name = "
             "@target_provider_name);",
             "DROP TABLE #tmp_providers;"});
  text = batch.arg(RemoteNameLiteral(provider));
}

// The last link of the chain that starts in BuildKeyListQuery: false tells the caller that the
// class is unknown to both. Credentials are handled here too but follow their own version check,
// not that of the linked servers.
bool M::BuildLinkedServerListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                                   int flags, QString& text) const {
  if (itemClass.InheritsFrom(TMsCredential::StaticClass()))
    GetCredentialsQuery(object, database, text);
  else if (itemClass.InheritsFrom(TMsLinkedServer::StaticClass()))
    GetLinkedServersQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TMsLoginMapping::StaticClass()))
    GetLoginMappingsQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TMsRemoteDatabase::StaticClass()))
    GetRemoteDatabasesQuery(object, database, text);
  else if (itemClass.InheritsFrom(TMsRemoteView::StaticClass()))
    GetRemoteTablesQuery(object, database, true, text);
  else if (itemClass.InheritsFrom(TMsRemoteTable::StaticClass()))
    GetRemoteTablesQuery(object, database, false, text);
  else if (itemClass.InheritsFrom(TMsRemoteField::StaticClass()))
    GetRemoteFieldsQuery(object, database, text);
  else if (itemClass.InheritsFrom(TMsOleDbProvider::StaticClass()))
    GetOleDbProvidersQuery(object, database, text);
  else
    return false;
  return true;
}
