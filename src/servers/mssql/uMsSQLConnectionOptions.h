#pragma once
// The connection options of the MS SQL Server kind: the server (a host name, "host\instance" for a
// named instance, or "host,port"), the login or operating-system authentication, the database, the
// ODBC driver that reaches the server (FreeTDS by default, or any driver the user installed for SQL
// Server) and the command time-out of the administration windows. The class manager names the
// class; profiles and project files store it; the engine connection (DBAMsSQLConnection) reads it.
//
// Stored keys beyond the framework's: "provider_type" (the driver's name; files of older versions
// that name an OLE DB provider, "SQLOLEDB" or "SQLNCLI...", read as the default driver) and
// "command_timeout" (seconds a statement may run; the framework's command time-out, which the
// comparison road applies to its own statements). The login time-out stays "connect_timeout".
//
// Secrets: the password is held as by every options class; it never enters a connection string
// built here (the engine hands it to the driver apart).

#include "uConnectionOptions.h"

#include <QString>
#include <QStringList>

// The driver a new MS SQL profile uses: FreeTDS, the free driver of the distribution.
inline const QString sMsDefaultDriver = QStringLiteral("FreeTDS");
// Seconds a statement of the administration windows may run when the profile sets no limit.
inline constexpr int cMsDefaultCommandTimeout = 60;

// The ODBC connection string of an MS SQL server without credentials: the driver (braced), SERVER,
// PORT for FreeTDS when the server names one ("host,port"; other drivers read that form
// themselves), DATABASE when given, and Trusted_Connection=Yes for operating-system
// authentication. Every value is quoted as an ODBC value, so none adds attributes.
QString MsODBCConnectionString(const QString& driver, const QString& server, const QString& database,
                               bool windowsAuth);
// The host and the port of a server text "host,port"; the port is 0 when the text names none (a
// named instance "host\instance" is found by the driver through the server's browser service).
void MsSplitServer(const QString& server, QString& host, int& port);
// The driver a stored provider text names: the default driver for an empty text and for the OLE DB
// providers of older files ("SQLOLEDB", "SQLNCLI..."), else the text.
QString MsDriverFromProvider(const QString& provider);
// The drivers among the names given (the driver manager's list) that reach SQL Server: those whose
// names hold "SQL Server" or "FreeTDS" (without regard to case), in the given order.
QStringList MsFilterDriverNames(const QStringList& drivers);

// The MS SQL drivers the driver manager knows (MsFilterDriverNames of its list, in its order), into
// strings (cleared first); none when the driver manager cannot be asked.
void GetMsProviderNames(QStringList& strings);

class TMsConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TMsConnectionOptions, TConnectionOptions)
  Q_PROPERTY(bool IsWindowsAuth READ GetIsWindowsAuth WRITE WriteIsWindowsAuth)
  Q_PROPERTY(int CommandTimeout READ GetCommandTimeout WRITE SetCommandTimeout)
  Q_PROPERTY(QString ProviderType READ GetProviderType WRITE SetProviderType)
 public:
  Q_INVOKABLE explicit TMsConnectionOptions(QObject* parent = nullptr);
  ~TMsConnectionOptions() override;

  // Seconds a statement may run: the profile's command time-out when one is set, else 60. Setting
  // stores it as the command time-out (0 for none set); an equal value fires no change.
  int GetCommandTimeout() const;
  void SetCommandTimeout(int value);
  // The ODBC driver's name ("FreeTDS", "ODBC Driver 18 for SQL Server" ...).
  const QString& GetProviderType() const { return FProviderType; }
  void SetProviderType(const QString& value) { UpdateValue(FProviderType, value); }

  // Base defaults, then the default driver.
  void SetDefaults() override;
  // Base keys (with "command_timeout"), then "provider_type".
  void SaveToStorage(TStorageItem* item) override;
  // Base keys, then the driver (see MsDriverFromProvider); the default driver when absent.
  void LoadFromStorage(TStorageItem* item) override;
  void AssignConnectionOptions(const TConnectionOptions* source) override;
  // "Provider: <driver> (<host>:<login>@<database>)".
  QString GetDisplayText() const override;
  // The ODBC connection string the engine uses, without credentials (MsODBCConnectionString).
  QString GetADOConnectionString() const override;
  QString GetDefaultLogin() const override { return QStringLiteral("sa"); }
  int GetDefaultPort() const override { return 1433; }
  bool HasPort() const override { return false; }
  bool SupportsWindowsAuth() const override { return true; }
  QString GetDefaultDatabase() const override { return QStringLiteral("master"); }

 private:
  QString FProviderType;
};
