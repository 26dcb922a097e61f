/*
 * Connects the database, namespace and server objects of the metadata model to a MySQL or MariaDB
 * server. Version checks and the host's access rights decide which privileges, child classes and
 * lists exist; the answers change after a connect, so AfterConnect and DoServerConnect rebuild
 * what depends on them. Grants are read from one of several sources, brought to one row shape,
 * matched to users and roles, and only then put into the list. Statements that create or drop the
 * database run over a separate connection that has no database selected. Text bound for SQL is
 * quoted by the session's escape mode.
 */
#include "MyDatabase.h"

#include "MetaGrantLoading.h"
#include "MyGrants.h"

#include "DBACoreClassManager.h"
#include "DBAMySQLHost.h"
#include "DBAMySQLQueryManager.h"
#include "MyDataTypes.h"
#include "MyPartitions.h"
#include "MySQLClassManager.h"
#include "MySequences.h"
#include "MyServerObjects.h"
#include "MyServerPrivileges.h"
#include "MyTables.h"
#include "MyTextParsers.h"
#include "MyViews.h"
#include "uConnectionOptions.h"
#include "uLocalizer.h"
#include "uMySQLCommon.h"
#include "uMySQLConnection.h"
#include "uVersion.h"

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace {

// The one is converted to the set's type before the shift, so high kinds keep their own bit. Kind
// 3 gives 8.
constexpr TMetaObject::TPrivilegeSet Bit(int kind) {
  return TMetaObject::TPrivilegeSet(1) << kind;
}

// The terminator is added once: a text that already ends in it, in whatever case, comes back
// unchanged, and so does any text when the terminator is empty.
QString WithTerminator(QString text, const QString& terminator) {
  if (!text.endsWith(terminator, Qt::CaseInsensitive)) text += terminator;
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Features

void TSupportedFeatures::Refresh() {
  // The names are rebuilt from nothing, so a feature the new server lacks does not linger from the
  // earlier one.
  FNames.clear();
  TMetaDatabase* database = GetDatabase();
  // The version the list was built for; GetFeatures compares it with the server's to see whether
  // the list is stale. Without a database it is 0.
  FVersion = database ? database->GetServerVersion() : 0;
  const struct {
    const QString& Name;
    int Major, Minor, Release, Build;
  } features[] = {{InformationSchema, 5, 0, 2, 0},
                  {Triggers, 5, 0, 10, 0},
                  {Comments, 3, 22, 9, 9},
                  {ReferentialConstraints, 5, 1, 1, 0}};
  for (const auto& f : features) AddFeature(f.Name, IsServerVersion(f.Major, f.Minor, f.Release, f.Build));
}

// An absent feature leaves no entry, and a name already listed is not added twice.
void TSupportedFeatures::AddFeature(const QString& name, bool present) {
  if (present && !FNames.contains(name)) FNames << name;
}

TMyDatabaseProperties::TMyDatabaseProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  AddProperty(TMyDatabaseNationalOptions::ClassRef());
}

// The two columns are optional in the result. Where one is absent, the character set or collation
// keeps the value it had.
void TMyDatabaseProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMetaObjectProperties::LoadFromQuery(query, flags);
  TMyDatabaseNationalOptions* national = GetNationalOptions();
  if (query->FieldExists(QStringLiteral("DEFAULT_CHARACTER_SET_NAME")))
    national->GetCharacterSet()->SetValue(query->GetString(QStringLiteral("DEFAULT_CHARACTER_SET_NAME")));
  if (query->FieldExists(QStringLiteral("DEFAULT_COLLATION_NAME")))
    national->GetCollation()->SetValue(query->GetString(QStringLiteral("DEFAULT_COLLATION_NAME")));
}

// The order matters: GetDefaultEngineName takes the first entry, so InnoDB is the default, and the
// list must not be empty.
void GetEngineNames(QStringList& names) {
  names = {QStringLiteral("InnoDB"), QStringLiteral("MyISAM")};
}

void GetDefaultEngineName(QString& name) {
  QStringList names;
  GetEngineNames(names);
  name = names.first();
}

// ---------------------------------------------------------------------------------------------------
// Database

void TMyDatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDatabase::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMyNameSpace::ClassRef());
}

TMyDatabase::TMyDatabase(TVGObject* parent)
    : TMetaDatabase(parent), FFeatures(MakeOwned<TSupportedFeatures>(this)) {
  UseLowerCase = true;
  FFeatures->Refresh();
}

// The events list is a member of this class, so it is given up here, through the same helper
// CreateDatabaseLists sets it up with.
TMyDatabase::~TMyDatabase() {
  SetupChildList(false, FEvents, -1, false, {}, {});
}

// On failure the output is set to null as well, so a caller's old pointer does not survive a false
// result.
bool AsMyDatabase(TObject* object, TMyDatabase*& database) {
  database = dynamic_cast<TMyDatabase*>(object);
  return database != nullptr;
}

// Null for a null object, for an object outside any database, and for a database of another server
// kind.
TMyDatabase* MyDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TMyDatabase*>(object->GetDatabase()) : nullptr;
}

// A list built before the connection was made carries the version known then; the first call after
// the version changes rebuilds it. Callers should come through here and not read FFeatures
// directly.
TSupportedFeatures* TMyDatabase::GetFeatures() {
  if (FFeatures->GetVersion() != GetServerVersion()) FFeatures->Refresh();
  return FFeatures.get();
}

// Made on first use and kept for the life of the database, which owns it; callers must not delete
// it.
TMyPartitionManager* TMyDatabase::GetPartitionManager() {
  if (!FPartitionManager) FPartitionManager = std::make_unique<TMyPartitionManager>(this);
  return FPartitionManager.get();
}

// The cast is unchecked: it relies on the properties object of this class being a
// TMyDatabaseProperties.
TMyDatabaseProperties* TMyDatabase::GetMyProperties() {
  return static_cast<TMyDatabaseProperties*>(GetProperties());
}

// GetHost is not const, hence the const_cast. The result is null when there is no host or the host
// is not a MySQL one, and callers test for that.
TMyHost* TMyDatabase::GetMyHost() const {
  return dynamic_cast<TMyHost*>(const_cast<TMyDatabase*>(this)->GetHost());
}

// Tries the original name, then the current name, then the database of the connection options. It
// throws when all three are empty, so callers can put the result into a query without testing it.
QString TMyDatabase::GetCatalogName() {
  QString name;
  GetOriginalName(name);
  if (name.isEmpty()) name = GetName();
  if (name.isEmpty())
    if (TConnectionOptions* options = GetConnectionOptions()) name = options->GetDatabase();
  if (name.isEmpty())
    throw EDatabaseError(QStringLiteral(
        "The MySQL database has no database name: name the database or the database its connection opens"));
  return name;
}

bool TMyDatabase::IsMariaDB() const {
  TMyHost* host = GetMyHost();
  return host && host->IsMariaDB();
}

bool TMyDatabase::IsMariaDBVersion(int major, int minor, int release) const {
  TMyHost* host = GetMyHost();
  return host && host->IsMariaDBVersion(major, minor, release);
}

bool TMyDatabase::ServerHasRoles() {
  return AtLeast(8, 0, 0) || IsMariaDBVersion(10, 0, 5);
}

bool TMyDatabase::UsesShowGrantsForGrants(TMetaObject* object) {
  TMyHost* host = GetMyHost();
  if (host && host->GetCanReadUserTable()) return false;
  return !AtLeast(5, 0, 0) || (object && object->InheritsFrom(TMetaCustomProcedure::StaticClass()));
}

// Assigns the set and does not add to it, so whatever the caller passed in is lost. A 5.0 server
// gets the two view privileges but not the trigger one, which starts at 5.1.6.
void TMyDatabase::GetTablePrivileges(TPrivilegeSet& privileges) {
  privileges = Bit(mpCreate) | Bit(mpSelect) | Bit(mpInsert) | Bit(mpUpdate) | Bit(mpDelete) | Bit(mpDrop) |
               Bit(mpGrantOption) | Bit(mpIndex) | Bit(mpAlter);
  if (AtLeast(5, 0, 0)) privileges |= Bit(mpCreateView) | Bit(mpShowView);
  if (AtLeast(5, 1, 6)) privileges |= Bit(mpTrigger);
  // DELETE HISTORY belongs to MariaDB alone, so the test asks for the MariaDB version and not just
  // the version number.
  if (IsMariaDBVersion(10, 3, 4)) privileges |= Bit(mpDeleteHistory);
}

void TMyDatabase::GetRoutinePrivileges(TPrivilegeSet& privileges) {
  // Before 5.0 there are no stored routines, so the set is empty. Like GetTablePrivileges, it
  // overwrites the argument.
  privileges = AtLeast(5, 0, 0) ? Bit(mpGrantOption) | Bit(mpExecute) | Bit(mpAlterRoutine) : 0;
}

void TMyDatabase::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // The routine privileges need a set of their own: both getters assign to their argument, and a
  // shared one would lose the table privileges.
  TPrivilegeSet routines = 0;
  GetTablePrivileges(privileges);
  GetRoutinePrivileges(routines);
  privileges |= routines;
  if (AtLeast(4, 0, 8)) privileges |= Bit(mpLockTables) | Bit(mpCreateTemporaryTables);
  if (AtLeast(5, 0, 3)) privileges |= Bit(mpCreateRoutine);
  if (AtLeast(5, 1, 6)) privileges |= Bit(mpEvent);
}

// Holds the keywords of several words and the MariaDB one; other kinds take the base class's
// keyword.
void TMyDatabase::GetPrivilegeKeyword(int kind, QString& text) {
  switch (kind) {
    case mpGrantOption:
      text = QStringLiteral("GRANT OPTION");
      break;
    case mpShowDatabases:
      text = QStringLiteral("SHOW DATABASES");
      break;
    case mpLockTables:
      text = QStringLiteral("LOCK TABLES");
      break;
    case mpCreateTemporaryTables:
      text = QStringLiteral("CREATE TEMPORARY TABLES");
      break;
    case mpDeleteHistory:
      text = QStringLiteral("DELETE HISTORY");
      break;
    default:
      TMetaDatabase::GetPrivilegeKeyword(kind, text);
  }
}

void TMyDatabase::GetPrivilegeCaption(int kind, QString& text) {
  if (kind == mpDeleteHistory)
    text = QStringLiteral("Delete history");
  else
    TMetaDatabase::GetPrivilegeCaption(kind, text);
}

// Works in stages: choose the source, read its rows into TRow, look up all grantees in one call,
// then refill the list in one update. The source is SHOW GRANTS, the old privilege tables,
// information_schema or mysql.procs_priv, and the later stages do not depend on which one it was.
void TMyDatabase::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  if (!object || !list) return;
  const QString catalog = QuoteMySQLString(GetCatalogName());
  const bool routine = object->InheritsFrom(TMetaCustomProcedure::StaticClass());
  const bool table = object->InheritsFrom(TMetaTable::StaticClass()) || object->InheritsFrom(TMetaView::StaticClass());
  // Other kinds of object have no grants to read here, and their list is left as it was.
  if (object != this && !table && !routine) return;
  // The account's own SHOW GRANTS where it cannot read the privilege tables, and those tables
  // before information_schema came with 5.0.
  const bool showGrants = UsesShowGrantsForGrants(object);
  // True for a server before 5.0 whose privilege tables the account can read. When this and
  // showGrants are both false, the server is 5.0 or later and one of the three queries below
  // applies.
  const bool catalogTables = !showGrants && !AtLeast(5, 0, 0);
  QString sql;
  if (showGrants || catalogTables) {
    TMySQLQueryManager::ClassRef()->GetObjectGrantsQuery(object, sql);
    // No query for this object means nothing to load; the list keeps its contents.
    if (sql.isEmpty()) return;
  } else if (object == this) {
    sql = QStringLiteral(
              "SELECT GRANTEE AS grantee, PRIVILEGE_TYPE AS privilege, IS_GRANTABLE AS grantable "
              "FROM information_schema.SCHEMA_PRIVILEGES WHERE TABLE_SCHEMA = %1 ORDER BY 1, 2")
              .arg(catalog);
  } else if (table) {
    sql = QStringLiteral(
              "SELECT GRANTEE AS grantee, PRIVILEGE_TYPE AS privilege, IS_GRANTABLE AS grantable "
              "FROM information_schema.TABLE_PRIVILEGES WHERE TABLE_SCHEMA = %1 AND TABLE_NAME = %2 "
              "ORDER BY 1, 2")
              .arg(catalog, QuoteMySQLString(object->GetName()));
  } else {
    // The routine's privileges as a set ("Execute,Alter Routine,Grant"), the account in parts.
    sql = QStringLiteral(
              "SELECT User AS user_name, Host AS host_name, Proc_priv AS privilege FROM mysql.procs_priv "
              "WHERE Db = %1 AND Routine_name = %2 AND Routine_type = %3 ORDER BY 1, 2")
              .arg(catalog, QuoteMySQLString(object->GetName()),
                   object->InheritsFrom(TMetaFunction::StaticClass()) ? QStringLiteral("'FUNCTION'")
                                                                      : QStringLiteral("'PROCEDURE'"));
  }
  // Needed for SHOW GRANTS, whose lines name the kind of their target. TABLE stands for views too,
  // since MySQL grants on a view as on a table.
  QString kindKeyword = QStringLiteral("TABLE");
  if (object == this)
    kindKeyword = QStringLiteral("DATABASE");
  else if (routine)
    kindKeyword = object->InheritsFrom(TMetaFunction::StaticClass()) ? QStringLiteral("FUNCTION")
                                                                     : QStringLiteral("PROCEDURE");
  // The common shape of a row from any source. The account is either in User and Host or whole in
  // Account, and an empty Account tells the code below to use the parts.
  struct TRow {
    QString User;
    QString Host;
    // The account as the old catalogs give it (user@host), when not in parts.
    QString Account;
    QStringList Privileges;
    bool Grantable = false;
    // ALL PRIVILEGES: every privilege the object offers.
    bool All = false;
  };
  // The rows first: the result streams, and finding a grantee may refresh the user and role lists.
  std::vector<TRow> rows;
  // A return inside the callback skips just that row; reading goes on with the next.
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    TRow row;
    if (showGrants) {
      QString line;
      query->GetFieldAsStringByIndex(0, line);
      // Role membership and proxy lines hold no object privileges.
      if (!IsPrivilegeGrantLine(line)) return;
      TMyGrantParser parser;
      parser.Parse(line);
      const TGrantOptions& options = *parser.GetGrantOptions();
      // SHOW GRANTS lists the account's grants on every object, so lines for another kind,
      // database or name are dropped here.
      if (options.Privileges.isEmpty() ||
          !MyGrantLineIsOn(options, kindKeyword, GetCatalogName(), object->GetName()))
        return;
      row.User = options.GranteeUser;
      row.Host = options.GranteeHost;
      row.Grantable = options.GrantOption;
      // ALL counts only when it stands alone in the line. It is kept as a flag because the
      // privileges it stands for depend on the object and are filled in later from the offered
      // set.
      row.All = options.Privileges.size() == 1 &&
                (options.Privileges[0].compare(u"ALL PRIVILEGES", Qt::CaseInsensitive) == 0 ||
                 options.Privileges[0].compare(u"ALL", Qt::CaseInsensitive) == 0);
      // For GRANT SELECT (id), INSERT the first entry holds a parenthesis and is skipped, which
      // leaves INSERT.
      for (const QString& privilege : options.Privileges)
        // A column list makes a column grant, which is not a grant on the whole table.
        if (!row.All && !privilege.contains(u'(')) row.Privileges << privilege.trimmed();
      // A line made of column grants alone adds no row.
      if (!row.All && row.Privileges.isEmpty()) return;
    } else if (catalogTables) {
      row.Account = query->GetString(QStringLiteral("GRANTEE"));
      if (object == this) {
        // mysql.db: one Y/N column per privilege.
        for (int i = 0; i < query->GetFieldCount(); ++i) {
          QString column, value;
          query->GetFieldName(i, column);
          const QString keyword = MyDbPrivilegeColumnKeyword(column);
          // Columns that are not privileges, such as the account and the database, have no keyword
          // and are passed over.
          if (keyword.isEmpty()) continue;
          query->GetFieldAsStringByIndex(i, value);
          if (value.trimmed().compare(u"Y", Qt::CaseInsensitive) != 0) continue;
          // The grant option becomes the row's flag and not a privilege, so that it is treated
          // alike for all sources.
          if (keyword == u"GRANT OPTION")
            row.Grantable = true;
          else
            row.Privileges << keyword;
        }
      } else {
        SplitMyPrivilegeSet(query->GetString(QStringLiteral("PRIVILEGE_TYPE")), row.Privileges, row.Grantable);
      }
      // A row with every privilege switched off says nothing about the object.
      if (row.Privileges.isEmpty() && !row.Grantable) return;
    } else if (routine) {
      row.User = query->GetString(QStringLiteral("user_name"));
      row.Host = query->GetString(QStringLiteral("host_name"));
      SplitMyPrivilegeSet(query->GetString(QStringLiteral("privilege")), row.Privileges, row.Grantable);
    } else {
      // Here one row carries one privilege: an account with SELECT and INSERT comes as two rows,
      // which are brought together when the list is filled.
      SplitInformationSchemaGrantee(query->GetString(QStringLiteral("grantee")), row.User, row.Host);
      row.Privileges << query->GetString(QStringLiteral("privilege"));
      row.Grantable = query->GetString(QStringLiteral("grantable")).trimmed() == u"YES";
    }
    // The grant option alone is a privilege of its own.
    if (!row.All && row.Privileges.isEmpty() && row.Grantable) {
      // An example is a mysql.db row where only the grant column holds Y. The flag is cleared
      // because it would otherwise mark the grant option as grantable in its turn.
      row.Privileges << QStringLiteral("GRANT OPTION");
      row.Grantable = false;
    }
    rows.push_back(row);
  });
  const QString objectName = object->GetFullName(0, true);
  // A set, since several rows can lead to the same grant and its option needs setting once.
  QSet<TMetaGrant*> grantableGrants;
  // A role has no host; an account is listed as user@host. Each row's role name, then its account.
  QStringList names;
  // Two names go in per row, one of them empty, so row i owns entries 2i and 2i+1: row 3 owns 6
  // and 7. The lookup after the fill depends on this pairing.
  for (const TRow& row : rows) {
    // On a server without roles a row with an empty host is still taken as an account. A row with
    // Account filled is not a role either.
    const bool role = row.Account.isEmpty() && row.Host.isEmpty() && ServerHasRoles();
    names << (role ? row.User : QString())
          << (role ? QString() : row.Account.isEmpty() ? FormatAccountName(row.User, row.Host, false) : row.Account);
  }
  // One lookup serves all rows. The result must have one entry per name in the same order, with
  // null for a name that was not found.
  const std::vector<TMetaObject*> grantees = FindGrantees(this, names);
  // What this object offers on this server version; ALL PRIVILEGES is expanded from it.
  TPrivilegeSet offered = 0;
  object->GetObjectPrivileges(offered);
  WithinUpdateOf(*list, [&] {
    // Cleared only after the query and the grantee lookup have succeeded, so a failure in either
    // leaves the old contents in place.
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      const TRow& row = rows[i];
      // Used in the error texts only; the lookup worked with the names gathered above.
      const QString account = row.Account.isEmpty() ? FormatAccountName(row.User, row.Host, true) : row.Account;
      TMetaObject* grantee = grantees[2 * i] ? grantees[2 * i] : grantees[2 * i + 1];
      if (!grantee)
        throw EDatabaseError(
            QStringLiteral("Unknown grantee %1 in the privileges of %2").arg(account, objectName));
      // Stays null when the row adds no privilege, and then no grant option is recorded for it.
      TMetaGrant* grant = nullptr;
      if (row.All) {
        for (int kind = 0; kind < 64; ++kind)
          if (offered & (TPrivilegeSet(1) << kind))
            grant = AddLoadedPrivilege(list, object, grantee, kind, false);
      }
      for (const QString& privilege : row.Privileges) {
        // A negative kind means the privilege has no counterpart in the model. Loading stops with
        // an error, as leaving it out would show fewer rights than the server gives.
        const int kind = FindPrivilegeKind(this, privilege);
        if (kind < 0)
          throw EDatabaseError(
              QStringLiteral("Unknown privilege %1 of %2 on %3").arg(privilege, account, objectName));
        grant = AddLoadedPrivilege(list, object, grantee, kind, false);
      }
      // Only noted here, since a later row may add privileges to the same grant. After SELECT and
      // INSERT rows marked YES, the loop below gives the option for both at once.
      if (grant && row.Grantable) grantableGrants.insert(grant);
    }
    // The option of one row is the grantee's option on the object: every privilege has it.
    for (TMetaGrant* grant : grantableGrants) grant->SetGrantOptions(grant->GetPrivileges());
  });
  FinishGrantsLoading(list);
}

// An empty text gives an empty clause, not a COMMENT with an empty literal.
void TMyDatabase::GetCommentClause(const QString& text, QString& clause) {
  // The literal of the session, so the text reads back whatever its SQL mode.
  clause = text.isEmpty() ? QString() : QStringLiteral("COMMENT ") + QuoteMySQLString(text);
}

// Gives a whole literal, ready to stand in a statement. The escape mode is the session's, because
// a backslash is an ordinary character under some SQL modes; without a connection, backslash
// escaping is assumed.
QString TMyDatabase::QuoteMySQLString(const QString& text) const {
  TMyHost* host = GetMyHost();
  TMyConnection* connection = host ? host->GetMyConnection() : nullptr;
  return MySQLQuoteString(text, connection ? connection->GetEscapeMode() : TMySQLEscapeMode::Backslash);
}

// Gives the inside of a literal: the caller adds the enclosing quotes. With backslash escaping,
// it's C:\tmp becomes it''s C:\\tmp; in other modes the backslash stays single and only the
// apostrophe is doubled.
QString TMyDatabase::QuoteStringLiteral(const QString& text) {
  TMyHost* host = GetMyHost();
  TMyConnection* connection = host ? host->GetMyConnection() : nullptr;
  QString quoted = text;
  if (!connection || connection->GetEscapeMode() == TMySQLEscapeMode::Backslash)
    quoted.replace(u'\\', QStringLiteral("\\\\"));
  quoted.replace(u'\'', QStringLiteral("''"));
  return quoted;
}

QString TMyDatabase::GetCharacterSetName() {
  return GetMyProperties()->GetNationalOptions()->GetCharacterSet()->GetValue();
}

QString TMyDatabase::GetCollationName() {
  return GetMyProperties()->GetNationalOptions()->GetCollation()->GetValue();
}

// The argument has no effect: the 0 and 1 passed by the methods below both give the quoted name.
QString TMyDatabase::GetDisplayName(int) {
  return QuoteIdentifier(GetName());
}

void TMyDatabase::GetInfoText(QString& text) {
  TMetaDatabase::GetInfoText(text);
  // Puts the line break between lines and not after them, and skips empty ones, so the text has no
  // blank lines whichever parts are missing.
  const auto addLine = [&text](const QString& line) {
    if (line.isEmpty()) return;
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    text += line;
  };
  // The character set and collation are shown only while connected; the client encoding comes from
  // the options and is shown either way.
  if (GetConnected()) {
    QString national;
    GetMyProperties()->GetNationalOptions()->GetInfoText(national);
    addLine(national);
  }
  if (TConnectionOptions* options = GetConnectionOptions();
      options && !options->GetClientEncoding().isEmpty())
    addLine(LocalizeText(QStringLiteral("langClientEncoding"), QStringLiteral("Client encoding")) +
            QStringLiteral(": ") + options->GetClientEncoding());
}

// Shared by the CREATE and ALTER scripts, which differ in the verb alone. The national options go
// on an indented second line, and without them the statement is a single line.
QString TMyDatabase::DatabaseStatement(const QString& verb) {
  QString text = QStringLiteral("%1 DATABASE %2").arg(verb, GetDisplayName(0));
  QString national;
  GetMyProperties()->GetNationalOptions()->GetSQLClause(national);
  if (!national.isEmpty()) text += QStringLiteral("\r\n  ") + national;
  QString terminator;
  GetStatementTerminator(terminator);
  return WithTerminator(text, terminator);
}

void TMyDatabase::GetDefinition(QString& text) {
  text = DatabaseStatement(QStringLiteral("CREATE"));
}

void TMyDatabase::GetAlterScript(QString& text) {
  text = DatabaseStatement(QStringLiteral("ALTER"));
}

void TMyDatabase::GetDropIfExistsScript(QString& text, bool) {
  text = GetDropIfExistsStatement(this);
}

// Runs the script on a connection of its own that opens no database, because the database may not
// exist yet or is about to be dropped. The connection lasts for this call, and errors from
// connecting or from the script reach the caller.
void TMyDatabase::ExecuteOnServer(const QString& script) {
  TDBACoreClassManager* manager = GetClassManager();
  VG_ASSERT(manager != nullptr, "servers/mysql/MyDatabase: no class manager for the separate connection");
  TOwned<THost> host = manager->ClassMethods()->CreateHost(nullptr);
  host->GetConnectionOptions()->Assign(GetConnectionOptions());
  // Must follow Assign, which would bring the database name back with the other options.
  host->GetConnectionOptions()->SetDatabase(QString());
  host->SetDatabaseName(QString());
  host->Connect(true);
  // Disconnects on every way out once Connect has succeeded. Errors are swallowed because an
  // exception leaving a destructor ends the program. Declared after the host, it runs before the
  // host is released.
  struct TDisconnect {
    THost* Host;
    ~TDisconnect() {
      try {
        Host->Disconnect();
      } catch (...) {
      }
    }
  } disconnect{host.get()};
  // Whether DDL may run in a transaction is asked of this database's own host; without one the
  // answer is no.
  host->ExecBatchText(script, GetHost() && GetHost()->CanUseDDLTransaction());
}

void TMyDatabase::Drop(bool cascade, bool& done) {
  QString terminator;
  GetStatementTerminator(terminator);
  // The server comes first: if the statement fails, the exception leaves before the base class has
  // treated the database as dropped. The cascade flag goes to the base class and does not change
  // the statement.
  ExecuteOnServer(QStringLiteral("DROP DATABASE %1").arg(GetDisplayName(1)) + terminator);
  TMetaDatabase::Drop(cascade, done);
  done = true;
}

// A new database has nothing to connect to until it is created, so its script goes over the
// separate connection and the base class is not called. In all other cases the base class applies
// the changes.
void TMyDatabase::ApplyChanges() {
  if (IsNew() && !GetConnected()) {
    QString script;
    GetApplyScript(script);
    ExecuteOnServer(script);
    return;
  }
  TMetaDatabase::ApplyChanges();
}

void TMyDatabase::ReadNameFromQuery(TEngQuery* query, QString& name) {
  if (SupportsInformationSchema()) {
    TMetaDatabase::ReadNameFromQuery(query, name);
    return;
  }
  // Without information_schema the name is taken by position, from the first column. A result
  // without columns gives an empty name.
  name.clear();
  if (query->GetFieldCount() > 0) query->GetFieldAsStringByIndex(0, name);
}

bool TMyDatabase::IsSystem() {
  return TMySQLClassManager::ClassRef()->IsSystemDatabase(GetName());
}

// Asks the server for the object's own CREATE text. The output is cleared first, so a null object
// or a failure leaves it empty.
void TMyDatabase::GetServerDefinitionOf(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  QString keyword;
  object->GetTypeKeyword(0, keyword);
  // Qualified by the database the catalog queries read: the connection may have another current
  // database, or none.
  const QString name = QuoteIdentifier(GetCatalogName()) + u'.' + object->GetDisplayName(1);
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQL(QStringLiteral("SHOW CREATE %1 %2").arg(keyword, name));
  // Closes the query on every way out, before the query object itself is released, and keeps a
  // failing Close from throwing out of the destructor.
  struct TClose {
    TEngQuery* Query;
    ~TClose() {
      try {
        Query->Close();
      } catch (...) {
      }
    }
  } close{query.get()};
  query->Open();
  // An object the server does not show, or a row without its definition column, is no empty
  // definition: the checks and foreign-key actions read from it would be lost without a word.
  const QString column = keyword.compare(QLatin1String("TRIGGER"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("SQL Original Statement")
                             : QStringLiteral("Create %1").arg(keyword);
  if (query->GetEof() || !query->FieldExists(column))
    throw EDatabaseError(QStringLiteral("SHOW CREATE %1 %2 gave no \"%3\" text").arg(keyword, name, column));
  query->GetFieldAsString(column, text);
}

void TMyDatabase::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  // The first argument decides whether the list is there at all, so a server without events has no
  // events list.
  SetupChildList(SupportsEvents(), FEvents, -1, false, TMyEvents::ClassRef(), TMyEvent::ClassRef());
}

void TMyDatabase::GetIdentStartChars(TCharSet& chars) {
  TMetaDatabase::GetIdentStartChars(chars);
  chars.AddRange(u'a', u'z');
}

void TMyDatabase::GetIdentChars(TCharSet& chars) {
  TMetaDatabase::GetIdentChars(chars);
  chars.AddRange(u'a', u'z');
}

// Adds users and, where the server has them, roles to the lists of the base class. Without a
// server object the base lists are all there is.
void TMyDatabase::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  TMetaServer* server = GetMetaServer();
  if (!server) return;
  if (server->GetUsers()) lists.push_back(server->GetUsers());
  if (server->HasGroups() && server->GetGroups()) lists.push_back(server->GetGroups());
}

void TMyDatabase::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  classes.Add(TMyDatabase::ClassRef());
  classes.Add(TMyTable::ClassRef());
  auto* nameSpace = dynamic_cast<TMetaNameSpace*>(GetDefaultNameSpace());
  // Without a default namespace there is nothing to ask about views and routines, so the database
  // and table classes are the last ones added.
  if (!nameSpace) return;
  if (nameSpace->SupportsViews()) classes.Add(TMyView::ClassRef());
  if (nameSpace->SupportsProcedures()) classes.Add(TMyProcedure::ClassRef());
  if (nameSpace->SupportsFunctions()) classes.Add(TMyFunction::ClassRef());
}

// A loadable function can return four types only, so that list is fixed. The other list follows
// the server version, and an unknown version, 0, offers all types.
void TMyDatabase::GetDataTypeNameList(QStringList& names, bool udfReturnType) {
  names.clear();
  if (udfReturnType) {
    names = {QStringLiteral("STRING"), QStringLiteral("INTEGER"), QStringLiteral("REAL"),
             QStringLiteral("DECIMAL")};
    return;
  }
  TVGClassList classes;
  GetMyDataTypeStateClasses(GetServerVersion(), classes);
  for (int i = 0; i < classes.GetCount(); ++i) {
    QString keyword;
    // The keyword is asked of the class, with no state object made. MethodsOf casts without a
    // check, so the list may hold type state classes only.
    TMyDataTypeState::MethodsOf(classes.GetClass(i))->GetSQLText(keyword);
    names << keyword;
  }
}

void TMyDatabase::GetDataTypeNames(TWideStrings* strings) {
  QStringList names;
  GetDataTypeNameList(names);
  strings->Clear();
  for (const QString& name : names) strings->Add(name);
}

QString TMyDatabase::GetErrorToken(const QString& message) {
  return GetMySQLErrorToken(message);
}

void TMyDatabase::AfterConnect() {
  FFeatures->Refresh();
  // -1 means not known. It is set before reading, so that the value of an earlier connection does
  // not stay when the new server gives none.
  FLowerCaseTableNames = -1;
  if (TMyConnection* connection = GetMyHost() ? GetMyHost()->GetMyConnection() : nullptr) {
    bool ok = false;
    // The text is trimmed and must be a number: "1" is stored as 1, while an empty or other text
    // fails the conversion and leaves -1.
    const int value = connection->GetVariable(QStringLiteral("lower_case_table_names")).trimmed().toInt(&ok);
    if (ok) FLowerCaseTableNames = value;
  }
  // A namespace made before the connection gets its server's lists before they are shown.
  if (auto* nameSpace = dynamic_cast<TMyNameSpace*>(GetCurrentNameSpace())) nameSpace->CompleteLists();
  TMetaDatabase::AfterConnect();
}

// ---------------------------------------------------------------------------------------------------
// Namespace

void TMyNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  // Goes by the version number alone, as a class method has no host to ask. SupportsGenerators,
  // which has an object, asks for MariaDB itself before it admits sequences.
  TMetaNameSpace::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMyTable::ClassRef());
  if (serverVersion >= PackVersionNumber(5, 0, 1, 0)) classes.Add(TMyView::ClassRef());
  if (serverVersion >= PackVersionNumber(5, 0, 0, 0)) {
    classes.Add(TMyProcedure::ClassRef());
    classes.Add(TMyFunction::ClassRef());
  }
  if (serverVersion >= PackVersionNumber(5, 1, 6, 0)) classes.Add(TMyEvent::ClassRef());
  if (serverVersion >= PackVersionNumber(10, 3, 0, 0)) classes.Add(TMySequence::ClassRef());
}

bool TMyNameSpace::SupportsGenerators() {
  TMyDatabase* database = MyDatabaseOf(this);
  return database && database->IsMariaDBVersion(10, 3, 0);
}

TMyNameSpace::TMyNameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // Lists are made at construction from what is known then; AfterConnect completes them once the
  // server has answered.
  CreateNameSpaceLists();
}

TVGObjectList* TMyNameSpace::FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions) {
  // Makes sure the lists exist before the search, which could otherwise miss one.
  // CreateNameSpaceLists therefore runs many times on one object and must bear being repeated.
  CreateNameSpaceLists();
  return TMetaNameSpace::FindChildListByItemClass(itemClass, searchUnions);
}

// ---------------------------------------------------------------------------------------------------
// Server

void TMyServer::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaServer::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMyDatabase::ClassRef());
  classes.Add(TMyUser::ClassRef());
  classes.Add(TMyUDF::ClassRef());
  classes.Add(TMyVariable::ClassRef());
  // The thresholds keep classes out of the tree of a server too old for them: a 5.0 server gets
  // character sets but no remote servers.
  if (serverVersion >= PackVersionNumber(4, 1, 1, 0)) classes.Add(TMyCharacterSet::ClassRef());
  if (serverVersion >= PackVersionNumber(5, 1, 15, 0)) classes.Add(TMyRemoteServer::ClassRef());
}

TMyServer::TMyServer(TVGObject* parent) : TMetaServer(parent) {}

TMyServer::~TMyServer() {
  // Given up in the reverse of the order in which DoServerConnect sets them up.
  SetupChildList(false, FRemoteServers, -1, false, {}, {});
  SetupChildList(false, FCharacterSets, -1, false, {}, {});
  SetupChildList(false, FUDFs, -1, false, {}, {});
}

TMyHost* TMyServer::Host() {
  return dynamic_cast<TMyHost*>(GetHost());
}

// Uses the same versions as TMyDatabase::ServerHasRoles, and the two must stay in step: that one
// decides whether a grant row names a role, this one whether the role list is there to find it in.
bool TMyServer::HasGroups() {
  TMyHost* host = Host();
  if (!host) return false;
  return host->GetServerVersion() >= PackVersionNumber(8, 0, 0, 0) || host->IsMariaDBVersion(10, 0, 5);
}

void TMyServer::DoServerConnect() {
  // The base class goes first; the lists after it depend on the access rights known for the
  // connected account, and a table it cannot read gets no list.
  TMetaServer::DoServerConnect();
  TMyHost* host = Host();
  SetupChildList(host && host->GetCanReadFuncTable(), FUDFs, -1, true, TMetaObjectList::ClassRef(),
                 TMyUDF::ClassRef());
  // The character sets with every column and their collations (refresh kind 9).
  SetupChildList(CanLoadCharacterSets(), FCharacterSets, -1, false, TMyCharacterSets::ClassRef(),
                 TMyCharacterSet::ClassRef());
  if (FCharacterSets && CanLoadCharacterSets())
    FCharacterSets->Refresh(rfRows | rfChildren, TMetadataFilter());
  SetupChildList(host && host->GetCanReadServersTable(), FRemoteServers, -1, true,
                 TMyRemoteServers::ClassRef(), TMyRemoteServer::ClassRef());
}

// Looks among the users first and the roles second. A user matches by its display or full name as
// written, or by equal user and host parts, so differences in quoting do not matter.
TMetaObject* TMyServer::FindGrantee(const QString& account) {
  TMetaObjectList* users = GetUsers();
  for (int i = 0; users && i < users->GetCount(); ++i) {
    auto* user = static_cast<TMetaObject*>(users->GetItem(i));
    if (account == user->GetDisplayName(0) || account == user->GetFullName(0, false)) return user;
    QString userName, hostName;
    SplitAccountName(account, userName, hostName, false);
    QString ownUser, ownHost;
    SplitAccountName(user->GetName(), ownUser, ownHost, false);
    if (userName == ownUser && hostName == ownHost) return user;
  }
  if (!HasGroups() || !GetGroups()) return nullptr;
  const qsizetype at = account.indexOf(u'@');
  const auto unquote = [](QString part) {
    // Needs two characters, so a lone quote is kept and not taken as both ends of a quoted name.
    if (part.size() >= 2 && part.startsWith(u'\'') && part.endsWith(u'\''))
      part = part.mid(1, part.size() - 2);
    return part;
  };
  // Without an at sign the account can only be a plain role name.
  if (at < 0) return GetGroups()->FindObject(unquote(account));
  // The parts are unquoted and put together again in the form used for the lookup: 'admin'@'%' is
  // split at the first at sign into admin and %, then formatted as one account name.
  const QString user = unquote(account.left(at));
  const QString hostName = unquote(account.mid(at + 1));
  return GetGroups()->FindObject(FormatAccountName(user, hostName, true));
}
