#include "DB2Database.h"

#include "DB2Dialect.h"
#include "DB2Objects.h"
#include "DB2Tables.h"
#include "DBACoreHost.h"
#include "Host.h"
#include "uUnicode.h"

TDB2Database::TDB2Database(TVGObject* parent) : TMetaDatabase(parent) {
  UseUpperCase = true;
}

bool TDB2Database::NeedsQuoting(const QString& name) {
  if (TMetaDatabase::NeedsQuoting(name)) return true;
  // The base leaves a plain upper-case name alone unless the class manager knows it as a word;
  // the DB2 words need quotes under any class manager. PUBLIC stays the grantee, never a name.
  if (name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) return false;
  return TDB2SQLDialect::IsKeyword(name);
}

void TDB2Database::GetReservedWordList(QString& text) {
  text = TDB2SQLDialect::ReservedWordsText();
}

void TDB2Database::GetFunctionNameList(QString& text) {
  text = TDB2SQLDialect::FunctionNamesText();
}

void TDB2Database::GetDataTypeWordList(QString& text) {
  text = TDB2SQLDialect::DataTypeNamesText();
}

void TDB2Database::GetBlockCommentStart(QString& text) {
  text = TDB2SQLDialect::SupportsBlockComments(GetPackedServerVersion()) ? QStringLiteral("/*") : QString();
}

void TDB2Database::GetBlockCommentEnd(QString& text) {
  text = TDB2SQLDialect::SupportsBlockComments(GetPackedServerVersion()) ? QStringLiteral("*/") : QString();
}

void TDB2Database::GetDataTypeNames(TWideStrings* strings) {
  QStringList names;
  TDB2SQLDialect::GetDataTypeNames(GetPackedServerVersion(), names);
  for (const QString& name : names) strings->Add(name);
}

int TDB2Database::GetPackedServerVersion() {
  return GetHost() ? GetHost()->GetServerVersion() : 0;
}

QString TDB2Database::GetErrorToken(const QString&, const QString& message) const {
  return TDB2SQLDialect::ErrorToken(message);
}

void TDB2Database::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  for (TMetaObjectList* list : {GetGroups(), GetUsers()})
    if (list) lists.push_back(list);
}

void TDB2Database::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  for (TVGObjectClass cls :
       {TDB2Table::ClassRef(), TDB2MQTable::ClassRef(), TDB2View::ClassRef(), TDB2Sequence::ClassRef(),
        TDB2SqlProcedure::ClassRef(), TDB2SqlFunction::ClassRef(), TDB2ExternalProcedure::ClassRef(),
        TDB2ExternalFunction::ClassRef(), TDB2SqlMethod::ClassRef(), TDB2ExternalMethod::ClassRef(),
        TDB2Package::ClassRef(), TDB2NameSpace::ClassRef(), TDB2TableSpace::ClassRef()})
    classes.Add(cls);
}

void TDB2Database::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  SetupChildList(true, FWrappers, -1, false, TDB2Wrappers::ClassRef(), TDB2Wrapper::ClassRef());
}

void TDB2Database::GetUserTypeClasses(TVGClassList& classes) {
  TMetaDatabase::GetUserTypeClasses(classes);
  classes.Add(TDB2UDSType::ClassRef());
}

TDB2RowPrivileges DB2RowPrivileges(TEngQuery* query) {
  // The DB2 words and the framework's privilege kinds they stand for.
  static const std::pair<const char*, int> words[] = {
      {"CREATE", 0},   {"SELECT", 1}, {"INSERT", 2},   {"UPDATE", 3}, {"DELETE", 4},
      {"DROP", 5},     {"INDEX", 11}, {"ALTER", 12},   {"BIND", 18},  {"REF", 20},
      {"EXECUTE", 23}, {"US", 24},    {"CONTROL", 31},
  };
  TDB2RowPrivileges result;
  for (int i = 0; i < query->GetFieldCount(); ++i) {
    QString name;
    query->GetFieldName(i, name);
    const qsizetype auth = name.indexOf(QLatin1String("AUTH"), 0, Qt::CaseInsensitive);
    if (auth < 0) continue;
    const QString cut = name.left(auth).toUpper();
    QString value;
    query->GetFieldAsStringByIndex(i, value);
    value = value.trimmed();
    QList<int>* set = value == u"Y" ? &result.Granted : value == u"G" ? &result.WithGrantOption : nullptr;
    if (!set) continue;
    for (const auto& [word, kind] : words)
      if (cut.contains(QLatin1String(word)) && !set->contains(kind)) set->append(kind);
  }
  return result;
}
