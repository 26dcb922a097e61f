#pragma once
// Server processes: the connections a server reports as its processes. Each row of a server kind's
// process-list query becomes one TMetaProcess whose property bag reads fixed column names
// ("P_PROCESSID", "P_USERNAME" ...), and a process can be killed where the server kind gives a
// kill statement.

#include "MetaObject.h"

#include <QDateTime>

class TMetaProcessDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Process"); }
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaProcessDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};

class TMetaProcessesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Processes"); }
    QString GetLocalizedTypeName() const override;
    // One item shows the process image.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaProcessesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};

// The property bag of a server process.
class TMetaProcessProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMetaProcessProperties, TCustomMetaObjectProperties)
 public:
  explicit TMetaProcessProperties(TVGObject* parent = nullptr);

  // The process id (a number: the column's text must be an integer, else EConvertError), then the
  // user, database, client host, connect time and SQL texts, each trimmed of blanks and control
  // characters at both ends. The connect time value is left to the server kinds that compute it.
  void LoadFromQuery(TEngQuery* query, int flags) override;

  // The columns of the process-list row.
  virtual void GetProcessIDColumn(QString& text) { text = QStringLiteral("P_PROCESSID"); }
  virtual void GetUserNameColumn(QString& text) { text = QStringLiteral("P_USERNAME"); }
  virtual void GetDatabaseNameColumn(QString& text) { text = QStringLiteral("P_DATABASE_NAME"); }
  virtual void GetClientHostColumn(QString& text) { text = QStringLiteral("P_CLIENTHOST"); }
  virtual void GetConnectTimeColumn(QString& text) { text = QStringLiteral("P_CONNECTTIME"); }
  virtual void GetSQLTextColumn(QString& text) { text = QStringLiteral("P_SQLTEXT"); }

  TDateTimeObjectProperty* ConnectTimeValue;
  TStringObjectProperty* ConnectTime;
  // 64 bits: a long-running server numbers its sessions beyond 2^31.
  TInt64ObjectProperty* ProcessID;
  TStringObjectProperty* UserName;
  TStringObjectProperty* DatabaseName;
  TStringObjectProperty* ClientHost;
  TStringObjectProperty* SQLText;
};

// A process bag that also reads the program, status, process and last-call columns.
class TMetaProcessExtenedProperties : public TMetaProcessProperties {
  VG_OBJECT(TMetaProcessExtenedProperties, TMetaProcessProperties)
 public:
  explicit TMetaProcessExtenedProperties(TVGObject* parent = nullptr);

  // Then "P_PROGRAM_NAME", "P_STATUS", "P_PROCESS" (kept as it is, blanks included) and
  // "P_LAST_CALL".
  void LoadFromQuery(TEngQuery* query, int flags) override;

  TStringObjectProperty* LastCall;
  TStringObjectProperty* ProgramName;
  TStringObjectProperty* Process;
  TStringObjectProperty* Status;
};

class TMetaProcess : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMetaProcess, TSimpleMetaObject)

 public:
  using TSimpleMetaObject::TSimpleMetaObject;

  bool UsesOwnScriptGenerator() override { return false; }
  // False without a database, when the database cannot kill processes or for a system process;
  // otherwise whether the process id is above 0.
  virtual bool CanKill();
  // The statement that ends the process; empty in the base. Server kinds build it with
  // FormatKillStatement.
  virtual void GetKillStatement(QString& text);

  // The values of the property bag, which must be a TMetaProcessProperties.
  qint64 GetProcessID();
  void GetUserName(QString& text);
  void GetDatabaseName(QString& text);
  void GetClientHost(QString& text);
  void GetConnectTime(QString& text);
  void GetSQLText(QString& text);
  QDateTime GetConnectTimeValue();

 protected:
  // The pattern with "%1" replaced by the process id written as a decimal number: the only
  // outside value of a kill statement, never pasted as text.
  QString FormatKillStatement(const QString& pattern);

 private:
  TMetaProcessProperties* ProcessProperties();
};

// The list of server processes.
class TMetaProcesses : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMetaProcesses, TSimpleMetaObjectList)

 public:
  // Items are TMetaProcess until the class manager sets its server kind's class.
  explicit TMetaProcesses(TVGObject* parent = nullptr);
};
