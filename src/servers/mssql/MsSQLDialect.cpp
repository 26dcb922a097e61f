/*
 * Supplies the MS SQL variants of statement classification, name quoting, captions and table
 * SELECTs. The parser names the statement, grammar and splitter classes to use, while the captions
 * come from a fixed table looked up by property name. For the SELECTs, the data container passes a
 * field's type name and the server's major version to two free functions, which choose the SQL by
 * those alone. An unknown type or version leads to the plainest form.
 */
#include "MsSQLDialect.h"

#include <QHash>

#include "MetaDataType.h"
#include "MetaField.h"
#include "MsSQLCommon.h"
#include "uConnectionOptions.h"
#include "uLocalizer.h"
#include "uSAMsSQL.h"
#include "uStatementParser.h"
#include "uVersion.h"

namespace {

// One caption: the property name to match, then the localization key and the English text that are
// handed to Localize together. All three are decoded as Latin-1, so they should stay plain ASCII.
struct TMsPropertyCaption {
  const char* Name;
  const char* Key;
  const char* Caption;
};

// Searched from the top, and the first match wins, so a second entry with the same name would
// never be reached. Keys may repeat: FileGroup and FileGroupStr share one caption.
const TMsPropertyCaption kPropertyCaptions[] = {
    {"CurrentStatusAsString", "langStatus", "Status"},
    {"SubSystemAsString", "langType", "Type"},
    {"SuccessActionAsString", "langOnSuccessAction", "On Success Action"},
    {"FailActionAsString", "langOnFailureAction", "On Failure Action"},
    {"EncryptingMechanismAsString", "langEncryptingMechanism", "Encrypting Mechanism"},
    {"AlgorithmAsString", "langAlgorithm", "Algorithm"},
    {"Condition", "langCondition", "Condition"},
    {"Collation", "langCollation", "Collation"},
    {"RuleAsString", "langRule", "Rule"},
    {"Formula", "langFormula", "Formula"},
    {"FileGroup", "langFileGroup", "File Group"},
    {"FileGroupStr", "langFileGroup", "File Group"},
    {"Encrypted", "langEncrypted", "Encrypted"},
    {"DefaultObject", "langDefault", "Default"},
    {"BaseTypeAsString", "langBaseType", "Base Type"},
    {"IsNotNull", "langNotNull", "Not Null"},
    {"CLRTypeFullName", "langCLRType", "CLR Type"},
    {"Disabled", "langDisabled", "Disabled"},
    {"IsConstraint", "langConstraint", "Constraint"},
    {"IsClustered", "langClustered", "Clustered"},
    {"IsXml", "langIsXml", "Xml"},
    {"CLRMethodFullName", "langCLRMethod", "CLR Method"},
    {"LibName", "langLibrary", "Library"},
    {"ObjectName", "langObjectName", "Object Name"},
    {"DefaultSchemaName", "langDefaultSchemaName", "Default Schema"},
    {"FileCount", "langFileCount", "File Count"},
    {"IsPrimary", "langIsPrimary", "Primary"},
    {"IsDefault", "langDefault", "Default"},
    {"IsReadOnly", "langReadOnly", "Read-Only"},
    {"FileTypeAsString", "langFileTypeAsString", "File Type"},
    {"FileName", "langFileName", "File name"},
    {"DeviceTypeAsString", "langDeviceTypeAsString", "Device Type"},
    {"ScheduleAsString", "langSchedule", "Schedule"},
    {"Enabled", "langEnabled", "Enabled"},
    {"MessageId", "langMessageId", "Message Id"},
    {"Severity", "langSeverity", "Severity"},
    {"AlertTypeAsString", "langAlertTypeAsString", "Alert Type"},
    {"Email", "langEmail", "Email"},
    {"Pager", "langPager", "Pager"},
    {"NetSend", "langNetSend", "NetSend"},
    {"LastEmailDate", "langLastEmailDate", "Last Email Date"},
    {"LastPagerDate", "langLastPagerDate", "Last Pager Date"},
    {"LastNetSendDate", "langLastNetSendDate", "Last NetSend Date"},
    {"CategoryClassAsString", "langCategoryClassAsString", "Category Class"},
    {"CategoryTypeAsString", "langCategoryTypeAsString", "Category Type"},
    {"PermissionSetAsString", "langPermissionSet", "Permission Set"},
    {"VisibleForCreating", "langVisibleForCreating", "Visible For Creating"},
    {"PrivateKeyEncryptionAsString", "langPrivateKeyEncryption", "Private Key Encryption"},
    {"Subject", "langSubject", "Subject"},
    {"Length", "langLength", "Length"},
    {"FunctionTypeAsString", "langFunctionTypeAsString", "Function Type"},
    {"DefaultDatabase", "langDefaultDatabase", "Default Database"},
    {"DefaultLanguage", "langDefaultLanguage", "Default Language"},
    {"Identity", "langIdentity", "Identity"},
    {"Issuer", "langIssuer", "Issuer"},
    {"InputDataTypeAsString", "langInputDataType", "Input Data Type"},
    {"ReturnDataTypeAsString", "langReturnDataType", "Return Data Type"},
    {"RoleType", "langType", "Type"},
    {"Login", "langLogin", "Login"},
    {"FieldName", "langFieldName", "Field Name"},
};

// Compares the whole name without regard to case: "VARCHAR" matches, "varchar(50)" does not, so
// callers must pass the bare type name.
bool IsTextType(const QString& type) {
  static const QStringList names = {"char", "varchar", "nchar", "nvarchar", "sysname", "text", "ntext"};
  return names.contains(type, Qt::CaseInsensitive);
}

// Gives an empty string for a null field or a field without a data type. An empty name matches
// none of the special types, so such a column is selected and ordered as it stands.
QString FieldTypeName(const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  TMetaDataType* type = field ? const_cast<TMetaField*>(field)->GetDataType() : nullptr;
  return type ? type->GetTypeName() : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Statements

TVGObjectClass TMsStatement::GetObjectClass() {
  const int type = GetObjectType();
  // Holds class names rather than classes because the table is built once, on the first call: a
  // class registered later is still found, since the name is looked up each time.
  static const QHash<int, QString> classes = {
      {satMsXmlSchemaCollection, QStringLiteral("TMsXmlSchemaCollection")},
      {satMsType, QStringLiteral("TMsDomain")},
      {satMsDefault, QStringLiteral("TMsDefault")},
      {satMsRule, QStringLiteral("TMsRule")},
      {satMsLogin, QStringLiteral("TMsLogin")},
      {satMsApplicationRole, QStringLiteral("TMsRole")},
      {satMsServerRole, QStringLiteral("TMsServerRole")}};
  // A name that yields no class falls through to the base class's answer, as does a statement type
  // not in the table.
  if (const auto name = classes.constFind(type); name != classes.cend())
    if (const TVGObjectClass cls = MsObjectClass(*name)) return cls;
  return TMetaStatement::GetObjectClass();
}

// The text test is deliberately broad: "INSERT INTO t SELECT ..." passes, and so does a statement
// that merely uses a name like SelectedItems.
bool TMsStatement::IsSelect() {
  return TMetaStatement::IsSelect() ||
         GetNormalizedText().contains(QStringLiteral("SELECT"), Qt::CaseInsensitive);
}

TMetaStatementClass TDBAMsSQLStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TMsStatement>();
}

TGrammarClass TDBAMsSQLStatementParser::GetGrammarClass() const {
  return TGrammarClass::Of<TSAMsSQLGrammar>();
}

TStatementParserClass TDBAMsSQLStatementParser::GetSplitterClass() const {
  return TStatementParserClass::Of<TMsSQLStatementParser>();
}

void TMsIdentManager::InitQuoteChars() {
  // The base call comes first so that the brackets replace whatever quotes it sets.
  TDBACoreIdentManager::InitQuoteChars();
  FOpenQuote = u'[';
  FCloseQuote = u']';
}

// ---------------------------------------------------------------------------------------------------
// Dictionary and captions

void TMsDictionary::GetHostTerm(QString& text) const {
  Localize(QStringLiteral("langServer"), QStringLiteral("Server"), text);
}

void TMsDictionary::GetPropertyCaption(const QString& name, QString& text) const {
  for (const TMsPropertyCaption& entry : kPropertyCaptions) {
    // Skips to the next entry until a name matches; when none does, the loop runs out and the base
    // dictionary answers.
    if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) != 0) continue;
    Localize(QString::fromLatin1(entry.Key), QString::fromLatin1(entry.Caption), text);
    return;
  }
  TDBACoreDictionary::GetPropertyCaption(name, text);
}

// Under Windows authentication the caller's showLogin is overridden with false, while showPort is
// still honoured. The suffix is added after the base class has built the caption, so it ends up
// last.
void TMsSQLServerCaptionBuilder::BuildCaption(bool showLogin, bool showPort, QString& caption) const {
  if (!GetOptions()->GetIsWindowsAuth()) {
    TServerCaptionBuilder::BuildCaption(showLogin, showPort, caption);
    return;
  }
  TServerCaptionBuilder::BuildCaption(false, showPort, caption);
  caption += QStringLiteral(" (%1)").arg(
      LocalizeText(QStringLiteral("langWindowsAuthentication"), QStringLiteral("Windows authentication")));
}

// ---------------------------------------------------------------------------------------------------
// Data container

QString MsComparisonOrderTerm(const QString& quotedColumn, const QString& typeName, int majorVersion) {
  // Keys must arrive in the comparer's order: texts by the bytes of their UTF-8, which for the
  // UTF-16 units of a binary collation is the same order inside the basic plane.
  if (IsTextType(typeName)) {
    // Version 9 is SQL Server 2005, the first with nvarchar(max). The cast also makes text and
    // ntext columns sortable, which ORDER BY otherwise refuses. With the binary collation "B" (66)
    // comes before "a" (97), where a usual case-insensitive collation would put "a" first.
    if (majorVersion >= 9)
      return QStringLiteral("CAST(%1 AS nvarchar(max)) COLLATE Latin1_General_BIN2 ASC").arg(quotedColumn);
    if (majorVersion == 8) return QStringLiteral("%1 COLLATE Latin1_General_BIN ASC").arg(quotedColumn);
    // Reached by versions below 8, and also by 0, the value MajorVersion gives when the server
    // version is not known.
    return quotedColumn + QStringLiteral(" ASC");
  }
  // The server orders GUIDs by its own byte groups; the comparer compares their text.
  if (typeName.compare(QStringLiteral("uniqueidentifier"), Qt::CaseInsensitive) == 0 && majorVersion >= 9)
    return QStringLiteral("CAST(%1 AS char(36)) COLLATE Latin1_General_BIN2 ASC").arg(quotedColumn);
  // Takes all remaining types, and uniqueidentifier too on servers before version 9.
  return quotedColumn + QStringLiteral(" ASC");
}

QString MsComparisonSelectTerm(const QString& quotedColumn, const QString& typeName) {
  // The single arg call fills both places of %1, so the converted column keeps its own name in the
  // result and can still be found by it. A GUID's text is 32 hex digits and 4 hyphens, hence
  // char(36).
  if (typeName.compare(QStringLiteral("uniqueidentifier"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("CAST(%1 AS char(36)) AS %1").arg(quotedColumn);
  static const QStringList exactTimes = {"datetime2", "time", "datetimeoffset"};
  // The longest text, a datetimeoffset such as "2024-01-31 12:34:56.1234567 +02:00", has 34
  // characters and fits in the 40. The older datetime type is not in the list and is read
  // unconverted.
  if (exactTimes.contains(typeName, Qt::CaseInsensitive))
    return QStringLiteral("CONVERT(nvarchar(40), %1, 121) AS %1").arg(quotedColumn);
  return quotedColumn;
}

// Returns 0 without a server version, so that each version test in this class's SQL takes the
// branch for the oldest servers.
int TMsSQLDataContainerImp::MajorVersion() const {
  return GetServerVersion() ? GetServerVersion()->GetMajor() : 0;
}

// The table name goes into the SQL as it is, here and in the paged forms, so the caller must pass
// it already quoted.
void TMsSQLDataContainerImp::GetStructureSelect(const QString& table, QString& text) {
  text = QStringLiteral("SELECT TOP 0 * FROM %1").arg(table);
}

void TMsSQLDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                            QString& text) {
  // For offset 200 and rowCount 100 this asks for the first 300 rows. The table is filled in last,
  // so a percent sign in its name is not taken for a placeholder.
  text = QStringLiteral("SELECT TOP %1 * FROM %2").arg(rowCount + offset).arg(table);
}

void TMsSQLDataContainerImp::GetOrderedPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                                   const QStringList& orderFields, QString& text) {
  // Version 11 is SQL Server 2012, the first with OFFSET and FETCH. Both belong to the ORDER BY
  // clause, so without an order field the statement would not be valid.
  if (MajorVersion() < 11 || orderFields.isEmpty()) {
    GetPagedSelect(table, offset, rowCount, text);
    return;
  }
  // For offset 200 and rowCount 100 the server itself skips 200 rows and sends rows 201 to 300, so
  // the reader has nothing to skip, unlike with the TOP form.
  text = QStringLiteral("SELECT * FROM %1 ORDER BY %2 OFFSET %3 ROWS FETCH NEXT %4 ROWS ONLY")
             .arg(table, orderFields.join(QStringLiteral(", ")))
             .arg(offset)
             .arg(rowCount);
}

TOrderString TMsSQLDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                            const TMetaField* field) {
  // The term already ends in its own ASC, hence odNone as the direction.
  return MakeOrderString(MsComparisonOrderTerm(quotedColumn, FieldTypeName(field), MajorVersion()), odNone);
}

QString TMsSQLDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn,
                                                        const TMetaField* field) {
  return MsComparisonSelectTerm(quotedColumn, FieldTypeName(field));
}
