/*
 * Reads what an MS SQL server is and what the login may do once a connection stands, then answers
 * later questions from those fields or from short queries. DoConnect probes in a fixed order: the
 * engine edition comes before the msdb checks, because IsAzure decides whether those run. Name
 * lists go through FillNameList, single values through GetSingleValue and the drive and folder
 * browse through ForEachRow. The connection may be missing, so the helpers test it and answer with
 * an empty text, an empty list or 0. GetPermissions moves the session to another database and has
 * to bring it back.
 */
#include "MsSQLHost.h"

#include "DBACoreHost.h"
#include "DBAMsSQLConnection.h"
#include "MsSQLCommon.h"
#include "MsSQLQueryManager.h"
#include "uConnectionOptions.h"
#include "uException.h"
#include "uMsSQLConnectionOptions.h"

// Null when there is no connection and when it is not an MS SQL one; the callers here test the
// result before they use it.
TMsConnection* TMsHost::GetMsConnection() const {
  return dynamic_cast<TMsConnection*>(GetConnection());
}

QString TMsHost::GetServerProperty(const QString& name) {
  TMsConnection* connection = GetMsConnection();
  if (!connection) return {};
  try {
    return connection->GetServerProperty(name).trimmed();
  } catch (const Exception&) {
    return {};
  }
}

// An error of the query passes through to the caller, unlike in GetServerProperty; the probe in
// DoConnect and IsServerRoleMember catch it themselves.
QString TMsHost::GetSingleValue(const QString& sql) {
  TEngConnection* connection = GetConnection();
  return connection ? connection->GetSingleValue(sql) : QString();
}

void TMsHost::FillNameList(const QString& sql, QStringList& list) {
  // Cleared before the connection is tested, so a host without one hands back an empty list and
  // not the caller's old names.
  list.clear();
  if (TEngConnection* connection = GetConnection())
    connection->GetValueList(sql, QStringLiteral("name"), list);
}

void TMsHost::ForEachRow(const QString& sql, const std::function<void(TEngQuery*)>& row) {
  TOwned<TEngQuery> query = CreateQuery();
  if (!query) return;
  try {
    // The callback runs inside this try as well, so an Exception it raises ends the browse just as
    // a server error does.
    query->SetSQL(sql);
    query->Open();
    for (; !query->GetEof(); query->Next()) row(query.get());
  } catch (const Exception&) {
    // What was read so far stays; the browse ends quietly as the server refused the rest.
  }
}

void TMsHost::DoConnect() {
  // The base connects first: the probes below need an open session and a known server version.
  TADOHost::DoConnect();
  TEngConnection* connection = GetConnection();
  if (!connection || !connection->GetConnected()) return;
  const int major = Major();
  const auto probe = [this](const QString& sql) {
    try {
      return GetSingleValue(sql).trimmed();
    } catch (const Exception&) {
      return QString();
    }
  };
  // Set again on each connect, so a server that does not answer cannot keep the edition read from
  // the one before it.
  FEngineEdition = 4;
  if (major >= 9) {
    const QString edition = GetServerProperty(QStringLiteral("Edition"));
    if (!edition.isEmpty())
      SetServerVersionText(QStringLiteral("%1 (%2)").arg(GetServerVersionText(), edition));
    bool ok = false;
    const int engineEdition = GetServerProperty(QStringLiteral("EngineEdition")).toInt(&ok);
    if (ok) FEngineEdition = engineEdition;
  }
  FCurrentUser = probe(QStringLiteral("SELECT CURRENT_USER"));
  FSystemUser = probe(QStringLiteral("SELECT SYSTEM_USER"));
  FIsSecurityAdmin = IsServerRoleMember(QStringLiteral("securityadmin"));
  FIsSysAdmin = IsServerRoleMember(QStringLiteral("sysadmin"));
  // Taken only now, because IsAzure compares the FEngineEdition read above.
  const bool azure = IsAzure();
  const QString msdb = QStringLiteral("msdb");
  // The tests before HasSelectPermission spare the server a USE of msdb where the table is not
  // wanted. An exception GetPermissions raises because the session could not return from msdb is
  // not caught here and leaves DoConnect.
  FCanReadSysSchedules = !azure && major >= 9 && HasSelectPermission(QStringLiteral("sysschedules"), msdb);
  FCanReadSysJobs = !azure && HasSelectPermission(QStringLiteral("sysjobs"), msdb);
  // The schedule table depends on the version: sysschedules is asked from 9 on, sysjobschedules
  // before it, so at most one of the two flags is true.
  FCanReadSysJobSchedules =
      !azure && major < 9 && HasSelectPermission(QStringLiteral("sysjobschedules"), msdb);
  FCanReadSysJobSteps = !azure && HasSelectPermission(QStringLiteral("sysjobsteps"), msdb);
  FCanManageLogins = major >= 8 && FIsSecurityAdmin;
  FCollations.clear();
  if (major >= 8) {
    try {
      // Servers before version 9 call a built-in table function with the "::" prefix.
      FillNameList(major >= 9 ? QStringLiteral("SELECT name FROM fn_helpcollations()")
                              : QStringLiteral("SELECT name FROM ::fn_helpcollations()"),
                   FCollations);
    } catch (const Exception&) {
      // Names read before the error are dropped: the list is either whole or empty.
      FCollations.clear();
    }
  }
}

void TMsHost::RefreshServerInfo() {
  TADOHost::RefreshServerInfo();
  TMsConnection* connection = GetMsConnection();
  // Without an open connection the folders keep the values of the last refresh.
  if (!connection || !connection->GetConnected()) return;
  FDataFolder = connection->GetDefaultDataFolder();
  FLogFolder = connection->GetDefaultLogFolder();
}

void TMsHost::GetDatabaseNames(QStringList& strings, bool onlyConnectable) {
  FillNameList(GetMsQueryManager()->GetDatabaseNamesQuery(Major(), FEngineEdition, onlyConnectable), strings);
}

void TMsHost::GetDatabaseUsers(QStringList& list, const QString& database) {
  FillNameList(GetMsQueryManager()->GetDatabaseUsersQuery(Major(), database), list);
}

void TMsHost::GetSupportedVersions(QStringList& versions) {
  versions.clear();
  for (const QString& name : MsServerVersionNames) versions << name;
}

void TMsHost::GetLanguages(QStringList& list) {
  FillNameList(GetMsQueryManager()->GetLanguagesQuery(Major()), list);
}

void TMsHost::GetFullTextLanguages(QStringList& list) {
  FillNameList(QStringLiteral("select name from sys.fulltext_languages"), list);
}

int TMsHost::GetPermissions(const QString& objectName, const QString& database) {
  TEngConnection* connection = GetConnection();
  if (!connection) return 0;
  TConnectionOptions* options = GetConnectionOptions();
  const QString current = options ? options->GetDatabase() : QString();
  // Names that differ only in case count as the same database: with "Sales" in the options,
  // "SALES" sends no USE.
  const bool switchDatabase = !database.isEmpty() && database.compare(current, Qt::CaseInsensitive) != 0;
  int mask = 0;
  bool switched = false;
  try {
    if (switchDatabase) {
      connection->ExecSQL(QStringLiteral("USE %1").arg(MsQuoteName(database)));
      // Set after the USE has succeeded; when it fails, the session never left and there is
      // nothing to undo.
      switched = true;
    }
    bool ok = false;
    // An answer that is not a number, as for an object the server cannot find, ends as mask 0, so
    // no permission bit is set.
    mask = connection
               ->GetSingleValue(
                   QStringLiteral("SELECT PERMISSIONS(OBJECT_ID(%1))").arg(MsUnicodeLiteral(objectName)))
               .trimmed()
               .toInt(&ok);
    if (!ok) mask = 0;
  } catch (const Exception&) {
    mask = 0;
  }
  // Outside the try above, so the session also returns when the permission query itself failed.
  if (switched && !current.isEmpty()) {
    try {
      connection->ExecSQL(QStringLiteral("USE %1").arg(MsQuoteName(current)));
    } catch (const Exception& e) {
      // Later catalog queries would read the other database: the session is given up.
      try {
        connection->Disconnect();
      } catch (const Exception&) {
      }
      throw Exception(
          QStringLiteral("Cannot return to the database \"%1\" after checking permissions in \"%2\": %3. "
                         "The connection was closed.")
              .arg(current, database, e.Message()));
    }
  }
  return mask;
}

bool TMsHost::IsServerRoleMember(const QString& role) {
  try {
    return GetSingleValue(QStringLiteral("SELECT IS_SRVROLEMEMBER(%1)").arg(MsUnicodeLiteral(role)))
               .trimmed() == QLatin1String("1");
  } catch (const Exception&) {
    return false;
  }
}

void TMsHost::GetFixedDrives(std::vector<TFileSystemObject>& list) {
  // Rows are gathered apart and appended at the end; entries already in the caller's list stay.
  // The browse adds what it read before an error.
  std::vector<TFileSystemObject> items;
  ForEachRow(QStringLiteral("EXEC master..xp_fixeddrives"), [&items](TEngQuery* query) {
    items.push_back({MsRowString(query, QStringLiteral("drive")), 326, 326, 0,
                     MsRowString(query, QStringLiteral("MB free"))});
  });
  list.insert(list.end(), items.begin(), items.end());
}

void TMsHost::GetDirTree(std::vector<TFileSystemObject>& list, const QString& path, bool withFiles) {
  std::vector<TFileSystemObject> items;
  ForEachRow(
      QStringLiteral("EXEC master..xp_dirtree %1, 1, %2").arg(MsUnicodeLiteral(path), withFiles ? "1" : "0"),
      [&items](TEngQuery* query) {
        // A row is a file only when its "file" column reads 1; the fallback 0 makes it a folder.
        const bool file = MsRowInt(query, QStringLiteral("file"), 0) == 1;
        items.push_back({MsRowString(query, QStringLiteral("subdirectory")), file ? 327 : 324,
                         file ? 327 : 325, file ? 2 : 1, QString()});
      });
  list.insert(list.end(), items.begin(), items.end());
}

bool TMsHost::FileExists(const QString& path) {
  QStringList values;
  std::vector<bool> nulls;
  if (GetFirstRowValues(QStringLiteral("EXEC master..xp_fileexist %1").arg(MsUnicodeLiteral(path)), values,
                        nulls) <= 0)
    return false;
  // The first column tells whether the path is a file; a folder is reported in another column and
  // so gives false here.
  return !values.isEmpty() && values.first().trimmed() == QLatin1String("1");
}

int TMsHost::GetCommandTimeout() const {
  auto* options = dynamic_cast<TMsConnectionOptions*>(GetConnectionOptions());
  return options ? options->GetCommandTimeout() : 60;
}

void TMsHost::SetCommandTimeout(int seconds) {
  if (auto* options = dynamic_cast<TMsConnectionOptions*>(GetConnectionOptions()))
    options->SetCommandTimeout(seconds);
}

void TMsHost::Assign(TObject* source) {
  TADOHost::Assign(source);
  // Of this class's fields only the collations are copied; users, rights and folders stay those of
  // the host's own session.
  if (auto* other = dynamic_cast<TMsHost*>(source); other && other != this) FCollations = other->FCollations;
}

// ---------------------------------------------------------------------------------------------------
// Connect information

void TMsConnectItem::Assign(const TPersistent* source) {
  TConnectItem::Assign(source);
  if (const auto* other = dynamic_cast<const TMsConnectItem*>(source)) {
    Flag = other->Flag;
    ConnectTimeout = other->ConnectTimeout;
    ProviderName = other->ProviderName;
  }
}

void TMsConnectItem::Reset(int a, int b) {
  TConnectItem::Reset(a, b);
  ConnectTimeout = 60;
  ProviderName = sMsDefaultDriver;
}

TConnectItemClass TMsConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TMsConnectItem>();
}
