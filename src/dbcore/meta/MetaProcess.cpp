/*
 * Turns the rows of a process list into objects whose values sit in a property bag, and answers
 * their captions and images. While loading, a virtual getter names each base column, the field is
 * read under that name and the result goes into the matching property. TMetaProcess holds no copy
 * of these values: its getters fetch them from the bag on each call through ProcessProperties, and
 * the kill test and kill statement take the process id the same way.
 */
#include "MetaProcess.h"

#include "DBACoreHost.h"
#include "MetaDatabase.h"
#include "VGQStrings.h"
#include "uLocalizer.h"

namespace {

QString TrimmedField(TEngQuery* query, const QString& column) {
  QString text;
  query->GetFieldAsString(column, text);
  TrimInPlace(text);
  return text;
}

}  // namespace

QString TMetaProcessDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langProcess"), QStringLiteral("Process"));
}

int TMetaProcessDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  switch (kind) {
    case ikObject:
      return 252;
    case ikCreateCommand:
      return 24;
    case ikEditCommand:
      return -1;
    case ikDropCommand:
      return 472;
    default:
      return TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(kind);
  }
}

QString TMetaProcessesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langProcesses"), QStringLiteral("Processes"));
}

int TMetaProcessesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  if (kind == ikObject) return 714;
  // Asked of the process class, so that a list item and the process itself share one number, 252,
  // kept in one place.
  if (kind == ikListItem) return TMetaProcessDisplayProperties::ClassRef()->GetImageIndex(ikObject);
  return TMetaObjectListDisplayProperties::TClassMethods::GetImageIndex(kind);
}

TMetaProcessProperties::TMetaProcessProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  // The property pointers have no value until these calls create them, so a property added to the
  // class must also be created here before LoadFromQuery or a getter uses it.
  ConnectTimeValue = AddDateTimeProperty();
  ConnectTime = AddStringProperty();
  ProcessID = AddInt64Property();
  UserName = AddStringProperty();
  DatabaseName = AddStringProperty();
  ClientHost = AddStringProperty();
  SQLText = AddStringProperty();
}

void TMetaProcessProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMetaObjectProperties::LoadFromQuery(query, flags);
  // One string serves for all column names and each getter overwrites it, so every read must
  // directly follow its getter. A server kind with other column names overrides the getters and
  // can keep this method.
  QString column;
  GetProcessIDColumn(column);
  ProcessID->SetValue(query->GetInt64(column));
  GetUserNameColumn(column);
  UserName->SetValue(TrimmedField(query, column));
  GetDatabaseNameColumn(column);
  DatabaseName->SetValue(TrimmedField(query, column));
  GetClientHostColumn(column);
  ClientHost->SetValue(TrimmedField(query, column));
  GetConnectTimeColumn(column);
  ConnectTime->SetValue(TrimmedField(query, column));
  GetSQLTextColumn(column);
  SQLText->SetValue(TrimmedField(query, column));
}

TMetaProcessExtenedProperties::TMetaProcessExtenedProperties(TVGObject* parent)
    : TMetaProcessProperties(parent) {
  LastCall = AddStringProperty();
  ProgramName = AddStringProperty();
  Process = AddStringProperty();
  Status = AddStringProperty();
}

void TMetaProcessExtenedProperties::LoadFromQuery(TEngQuery* query, int flags) {
  // The base columns come first: an error thrown there, as for a process id that is not a number,
  // ends the load before the four properties below are touched.
  TMetaProcessProperties::LoadFromQuery(query, flags);
  ProgramName->SetValue(TrimmedField(query, QStringLiteral("P_PROGRAM_NAME")));
  Status->SetValue(TrimmedField(query, QStringLiteral("P_STATUS")));
  QString process;
  query->GetFieldAsString(QStringLiteral("P_PROCESS"), process);
  Process->SetValue(process);
  LastCall->SetValue(TrimmedField(query, QStringLiteral("P_LAST_CALL")));
}

TVGObjectClass TMetaProcess::TClassMethods::GetPropertiesClass() const {
  return TMetaProcessProperties::ClassRef();
}

TVGObjectClass TMetaProcess::TClassMethods::GetOwnerClass() const {
  return TMetaProcesses::ClassRef();
}

TVGDisplayPropertiesClass TMetaProcess::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaProcessDisplayProperties::ClassRef();
}

bool TMetaProcess::CanKill() {
  TMetaDatabase* database = GetDatabase();
  if (!database) return false;
  if (!database->SupportsKillProcess() || IsSystem()) return false;
  // The property bag is read only after the other tests have passed. An id of 57 gives true, 0 and
  // -1 give false.
  return GetProcessID() > 0;
}

void TMetaProcess::GetKillStatement(QString& text) {
  // Clearing matters when the caller reuses a string: an earlier statement must not pass for the
  // one of this process.
  text.clear();
}

TMetaProcessProperties* TMetaProcess::ProcessProperties() {
  // The cast relies on the assertion, so a subclass that names another properties class must
  // derive it from TMetaProcessProperties. The bag itself must exist, since the assertion already
  // calls into it.
  TCustomMetaObjectProperties* properties = GetProperties();
  VG_ASSERT(properties->InheritsFrom(TMetaProcessProperties::StaticClass()),
            "MetaProcess: the property bag of a process must be a process bag");
  return static_cast<TMetaProcessProperties*>(properties);
}

qint64 TMetaProcess::GetProcessID() {
  return ProcessProperties()->ProcessID->GetValue();
}

void TMetaProcess::GetUserName(QString& text) {
  text = ProcessProperties()->UserName->GetValue();
}

void TMetaProcess::GetDatabaseName(QString& text) {
  text = ProcessProperties()->DatabaseName->GetValue();
}

void TMetaProcess::GetClientHost(QString& text) {
  text = ProcessProperties()->ClientHost->GetValue();
}

void TMetaProcess::GetConnectTime(QString& text) {
  text = ProcessProperties()->ConnectTime->GetValue();
}

void TMetaProcess::GetSQLText(QString& text) {
  text = ProcessProperties()->SQLText->GetValue();
}

QDateTime TMetaProcess::GetConnectTimeValue() {
  return ProcessProperties()->ConnectTimeValue->GetValue();
}

QString TMetaProcess::FormatKillStatement(const QString& pattern) {
  // QString::arg replaces the lowest numbered marker with the decimal id, so "KILL %1" for the id
  // 57 gives "KILL 57". The pattern must contain a marker for the id.
  return pattern.arg(GetProcessID());
}

TVGDisplayPropertiesClass TMetaProcesses::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaProcessesDisplayProperties::ClassRef();
}

TMetaProcesses::TMetaProcesses(TVGObject* parent) : TSimpleMetaObjectList(parent) {
  SetItemClass(TMetaProcess::ClassRef());
}
