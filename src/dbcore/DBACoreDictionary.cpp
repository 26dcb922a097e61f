#include "DBACoreDictionary.h"

#include "uLocalizer.h"

namespace {

struct TPropertyCaption {
  const char* Name;
  const char* Key;
  const char* Caption;
};

// The first match wins.
constexpr TPropertyCaption PropertyCaptions[] = {
    {"IsSystem", "langSystem", "System"},
    {"Type", "langType", "Type"},
    {"Size", "langSize", "Size"},
    {"FunctionName", "langFunction", "Function"},
    {"TableSpace", "langTableSpace", "Tablespace"},
    {"Location", "langLocation", "Location"},
    {"MinValue", "langMinValue", "Min Value"},
    {"MaxValue", "langMaxValue", "Max Value"},
    {"EventAsString", "langEvent", "Event"},
    {"Encoding", "langEncoding", "Encoding"},
    {"CreateDateAsString", "langCreated", "Created"},
    {"AlterDateAsString", "langChanged", "Changed"},
    {"LastSystemOID", "langLastSystemOID", "Last System OID"},
    {"ConnectionLimit", "langConnectionLimit", "Connection Limit"},
    {"SysID", "langSystemID", "System ID"},
    {"CanCreateDB", "langCanCreateDB", "Can Create Databases"},
    {"IsSuperUser", "langSuperUser", "Super User"},
    {"ExpireTimeAsString", "langExpired", "Expired"},
    {"UserCount", "langUserCount", "User Count"},
    {"InheritedFrom", "langInheritsFrom", "Inherits From"},
    {"Trusted", "langTrusted", "Trusted"},
    {"Procedural", "langProcedural", "Procedural"},
    {"ValidatorFullName", "langValidator", "Validator"},
    {"HandlerFullName", "langHandler", "Handler"},
    {"SourceTypeAsString", "langSourceType", "Source type"},
    {"TargetTypeAsString", "langTargetType", "Target type"},
    {"ContextAsString", "langContext", "Context"},
    {"Language", "langLanguage", "Language"},
    {"ReturnsAsString", "langReturns", "Returns"},
    {"ReturnsSet", "langReturnsSet", "Returns Set"},
    {"VolatileAsString", "langVolatile", "Volatility"},
    {"SecurityAsString", "langSecurity", "Security"},
    {"ObjFile", "langObjFile", "Object File"},
    {"LinkSymbol", "langLinkSymbol", "Link Symbol"},
    {"IsStrict", "langStrict", "Strict"},
    {"IsCachable", "langCachable", "Cachable"},
    {"DefaultValue", "langDefault", "Default"},
    {"TypeAsString", "langBaseType", "Base Type"},
    {"NotNull", "langNotNull", "Not Null"},
    {"BaseTypeAsIs", "langBaseType", "Base Type"},
    {"StateFunction", "langStateFunction", "State Function"},
    {"StateTypeAsIs", "langStateType", "State Type"},
    {"FinalTypeAsIs", "langFinalType", "Final Type"},
    {"FinalFunction", "langFinalFunction", "Final Function"},
    {"InitCondition", "langInitCondition", "Initial Condition"},
    {"Value", "langValue", "Value"},
    {"Increment", "langIncrement", "Increment"},
    {"Cache", "langCache", "Cache"},
    {"Cycle", "langCycle", "Cycle"},
    {"InputName", "langInputFunction", "Input Function"},
    {"OutputName", "langOutputFunction", "Output Function"},
    {"ReceiveName", "langReceiveFunction", "Receive Function"},
    {"SendName", "langSendFunction", "Send Function"},
    {"AnalyzeName", "langAnalyzeFunction", "Analyze Function"},
    {"InternalLength", "langInternalLength", "Internal Length"},
    {"ElementName", "langElementName", "Element"},
    {"Delimiter", "langDelimiter", "Delimiter"},
    {"AlignmentAsString", "langAlignment", "Alignment"},
    {"PassedByValue", "langPassedByValue", "Passed By Value"},
    {"StorageAsString", "langStorage", "Storage"},
    {"KindAsString", "langKind", "Kind"},
    {"LeftTypeAsString", "langLeftType", "Left Type"},
    {"RightTypeAsString", "langRightType", "Right Type"},
    {"ResultTypeAsString", "langResultType", "Result Type"},
};

QString Text(const char* key, const char* defaultText) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(defaultText));
}

}  // namespace

void TDBACoreDictionary::Localize(const QString& key, const QString& defaultText, QString& text) const {
  text = LocalizeText(key, defaultText);
}

void TDBACoreDictionary::GetPropertyCaption(const QString& name, QString& text) const {
  for (const TPropertyCaption& entry : PropertyCaptions) {
    if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) != 0) continue;
    Localize(QString::fromLatin1(entry.Key), QString::fromLatin1(entry.Caption), text);
    return;
  }
  text = name;
}

void TDBACoreDictionary::GetIDTerm(QString& text) const {
  Localize(QStringLiteral("langID"), QStringLiteral("ID"), text);
}

void TDBACoreDictionary::GetOwnerTerm(QString& text) const {
  Localize(QStringLiteral("langOwner"), QStringLiteral("Owner"), text);
}

void TDBACoreDictionary::GetCommentTerm(QString& text) const {
  Localize(QStringLiteral("langComment"), QStringLiteral("Comment"), text);
}

void TDBACoreDictionary::GetBackupTerm(QString& text) const {
  text = Text("langBackup", "Backup");
}

void TDBACoreDictionary::GetBackupDatabaseCaption(QString& text) const {
  QString format;
  GetBackupFormat(format);
  text = format.arg(Text("langDatabase", "Database").toLower());
}

void TDBACoreDictionary::GetBackupFormat(QString& text) const {
  GetBackupTerm(text);
  text += QStringLiteral(" %1");
}

void TDBACoreDictionary::GetHostTerm(QString& text) const {
  text = Text("langHost", "Host");
}

void TDBACoreDictionary::GetServerTerm(QString& text) const {
  text = Text("langServer", "Server");
}

void TDBACoreDictionary::GetServersTerm(QString& text) const {
  text = Text("langServers", "Servers");
}

void TDBACoreDictionary::GetDebuggerTerm(QString& text) const {
  text = Text("langDebugger", "Debugger");
}

void TDBACoreDictionary::GetOSAuthenticationTerm(QString& text) const {
  text = Text("langWindowsAuthentication", "Windows authentication");
}

void TDBACoreDictionary::GetDebuggerNotAvailableMessage(QString& text) const {
  text = Text("langDebuggerIsNotAvailable", "Debugger is not available.");
}

void TDBACoreDictionary::GetDataLoaderOptionHint(QString& text) const {
  GetDataLoaderDescription(text);
  text += QLatin1Char(' ') + Text("langDoNotUncheckDataLoaderOption",
                                  "It is the fastest way to import data so it is not recommended to uncheck "
                                  "this option.");
}
