#pragma once
// The connection options of the InterBase/Firebird server kind: what a Firebird connection needs
// beyond host, port, login, password and database. The kind of server (one reached over the
// network, or the embedded engine working on a database file in the program's own process), the
// SQL role, the client library name, the network protocol and the switch that suppresses the
// database's ON CONNECT triggers. The class manager names the class; the connection factory
// creates it, profiles and project files store it, and the engine connection (IbFbZEngine) reads
// it when the options are applied.
//
// Secrets: the password is held as by every connection options class (plain in memory, scrambled
// in storage trees). The default administrator password of a new option set is not built into
// the program: it is the registry setting "DefaultPassword" of the key sIbFbSettingsKey, whose
// default is the server's documented one. The ADO connection string carries the password; whoever
// logs or shows it masks it first.

#include "uConnectionOptions.h"

#include <QString>
#include <QStringList>

// The captions of the network protocols, in the order of TIbFbNetProtocol.
extern const QStringList IbFbProtocolCaptions;
// The prefixes of a connection path for each protocol, in the order of TIbFbNetProtocol: the host
// name takes the "%1".
extern const QStringList IbFbProtocolPrefixFormats;
// The character sets offered as client encodings.
extern const QStringList IbFbClientCharacterSets;

// The registry key of the module's settings.
inline const QString sIbFbSettingsKey = QStringLiteral("\\Software\\Velmora\\Firebird");
// The default administrator password of new option sets (see the header comment).
QString IbFbDefaultAdministratorPassword();

class TIbFbConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TIbFbConnectionOptions, TConnectionOptions)
  Q_PROPERTY(bool IsEmbeddedServer READ IsEmbeddedServer)
  Q_PROPERTY(TFirebirdServerType ServerType READ GetServerType WRITE SetServerType)
  Q_PROPERTY(TIbFbNetProtocol Protocol READ GetProtocol WRITE SetProtocol)
  Q_PROPERTY(bool IsWindowsAuth READ GetIsWindowsAuth WRITE WriteIsWindowsAuth)
  Q_PROPERTY(QString RoleName READ GetRoleName WRITE SetRoleName)
  Q_PROPERTY(bool SkipDatabaseTriggers READ GetSkipDatabaseTriggers WRITE SetSkipDatabaseTriggers)
 public:
  enum TIbFbNetProtocol { npLocal, npTCP, npSPX, npNetBEUI };
  Q_ENUM(TIbFbNetProtocol)
  // Stored as the ordinal 0, 1, 2. Both embedded kinds run on the embedded engine of the client
  // library installed here.
  enum TFirebirdServerType { stStandard, stEmbedded30, stEmbedded25 };
  Q_ENUM(TFirebirdServerType)

  Q_INVOKABLE explicit TIbFbConnectionOptions(QObject* parent = nullptr);
  ~TIbFbConnectionOptions() override;

  // Always npTCP: TCP/IP is the only protocol used. The setter keeps what it is given.
  TIbFbNetProtocol GetProtocol() const { return npTCP; }
  void SetProtocol(TIbFbNetProtocol value) { UpdateValue(FProtocol, value); }
  TFirebirdServerType GetServerType() const { return FServerType; }
  void SetServerType(TFirebirdServerType value) { UpdateValue(FServerType, value); }
  bool IsEmbeddedServer() const { return FServerType != stStandard; }
  // Kept and copied; the client library is the one the program is linked with.
  const QString& GetClientLibName() const { return FClientLibName; }
  void SetClientLibName(const QString& value) { UpdateValue(FClientLibName, value); }
  const QString& GetRoleName() const { return FRoleName; }
  void SetRoleName(const QString& value) { UpdateValue(FRoleName, value); }
  bool GetSkipDatabaseTriggers() const { return FSkipDatabaseTriggers; }
  void SetSkipDatabaseTriggers(bool value) { UpdateValue(FSkipDatabaseTriggers, value); }

  // Base defaults, then TCP/IP, a standard server, "fbclient.dll" and database triggers on.
  void SetDefaults() override;
  // Base keys, then "role", "server_type" (ordinal) and "skip_database_triggers".
  void SaveToStorage(TStorageItem* item) override;
  // Base keys, then the role (empty when absent), the server type and the trigger switch (off when
  // absent). Older files mark the embedded engine with "embedded" = true (read as the 2.5 kind);
  // "server_type" wins over it. A "server_type" that names no server kind raises EConvertError
  // naming the option.
  void LoadFromStorage(TStorageItem* item) override;
  void AssignConnectionOptions(const TConnectionOptions* source) override;
  // "Embedded 3.0: <database>" or "Embedded 2.5: <database>" for the embedded engine; the base
  // caption otherwise.
  QString GetDisplayText() const override;
  // An OLE DB string for the ODBC bridge provider with the Firebird ODBC driver. The user, the
  // password and the driver's own string stand in double quotes (a double quote inside doubled);
  // the driver string's DBNAME ("host:database") is quoted by the ODBC rules.
  QString GetADOConnectionString() const override;
  QString GetDefaultLogin() const override { return QStringLiteral("SYSDBA"); }
  QString GetDefaultPassword() const override { return IbFbDefaultAdministratorPassword(); }
  int GetDefaultPort() const override { return 3050; }
  bool SupportsSSHTunnel() const override { return true; }
  bool HasDefaultClientEncoding() const override { return false; }
  bool SupportsWindowsAuth() const override { return true; }
  bool SupportsExplicitTransactions() const override { return false; }
  void GetClientEncodings(QStringList& list) const override;
  QString GetDatabaseFileExtension() const override { return QStringLiteral("fdb"); }
  QString GetDatabaseFileFilter() const override;
  // Only Firebird options can be the same connection. Embedded: the same kind of embedded engine,
  // whatever the database; otherwise the base comparison, the same operating-system
  // authentication, and the other is not embedded.
  bool IsSameConnection(const TConnectionOptions* other, bool compareCredentials) const override;

 private:
  TIbFbNetProtocol FProtocol = npTCP;
  TFirebirdServerType FServerType = stStandard;
  QString FClientLibName;
  QString FRoleName;
  bool FSkipDatabaseTriggers = false;
};

using TIbFbNetProtocol = TIbFbConnectionOptions::TIbFbNetProtocol;
using TFirebirdServerType = TIbFbConnectionOptions::TFirebirdServerType;
inline constexpr TIbFbNetProtocol npLocal = TIbFbConnectionOptions::npLocal;
inline constexpr TIbFbNetProtocol npTCP = TIbFbConnectionOptions::npTCP;
inline constexpr TIbFbNetProtocol npSPX = TIbFbConnectionOptions::npSPX;
inline constexpr TIbFbNetProtocol npNetBEUI = TIbFbConnectionOptions::npNetBEUI;
inline constexpr TFirebirdServerType stStandard = TIbFbConnectionOptions::stStandard;
inline constexpr TFirebirdServerType stEmbedded30 = TIbFbConnectionOptions::stEmbedded30;
inline constexpr TFirebirdServerType stEmbedded25 = TIbFbConnectionOptions::stEmbedded25;
