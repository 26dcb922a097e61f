/*
 * Reads settings from catalog rows or configuration arrays and writes them back as SET, ALTER and
 * RESET statements. A role's or database's list is rebuilt by matching each array element against
 * the server's settings, which must therefore be loaded first; the match lends the properties and
 * the element gives the value. Statements take their names from PgSettingName and their values
 * from PgSettingLiteral, so quoting is decided in those two places. Whether a setting belongs to
 * the server or to an owner below it decides its script, its refresh and whether it can be
 * dropped.
 */
#include "PgSettings.h"

#include "PgDatabase.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"
#include "uPgSQLConnection.h"
#include "uLocalizer.h"

#include <QRegularExpression>

#include <memory>
#include <vector>

int PgVariableKindOf(const QString& varType) {
  static const struct {
    const char* Name;
    int Kind;
  } kinds[] = {{"bool", pvkBoolean}, {"integer", pvkInteger}, {"real", pvkReal}, {"string", pvkString}};
  for (const auto& kind : kinds)
    if (varType.compare(QLatin1String(kind.Name), Qt::CaseInsensitive) == 0) return kind.Kind;
  return pvkUnknown;
}

namespace {

// The column's text; a null value for NULL or a missing column.
QVariant TextOrNull(TEngQuery* query, const QString& column) {
  const int index = query->GetFieldIndex(column);
  // NULL and a missing column become a null value, while an empty string stays a text, so the two
  // can be told apart.
  if (index < 0 || query->FieldIsNullByIndex(index)) return QVariant();
  QString text;
  query->GetFieldAsStringByIndex(index, text);
  return text;
}

// The settings list of the server above a role or a database; null when there is none.
TMetaObjectList* ServerSettingsOf(TMetaObject* owner) {
  auto* server = owner ? dynamic_cast<TMetaServer*>(owner->GetServer()) : nullptr;
  return server ? server->GetVariables() : nullptr;
}

}  // namespace

QString TPgVariable::GetVarTypeAsString() const {
  switch (FVarType) {
    case pvkBoolean:
      return LocalizeText(QStringLiteral("langBool"), QStringLiteral("Boolean"));
    case pvkInteger:
      return LocalizeText(QStringLiteral("langInteger"), QStringLiteral("Integer"));
    case pvkReal:
      return LocalizeText(QStringLiteral("langReal"), QStringLiteral("Real"));
    case pvkString:
      return LocalizeText(QStringLiteral("langString"), QStringLiteral("String"));
    // Enum settings end up here too, since PgVariableKindOf has no entry for them.
    default:
      return LocalizeText(QStringLiteral("langUnknown"), QStringLiteral("Unknown"));
  }
}

bool TPgVariable::GetBooleanValue() const {
  QString value;
  GetValueText(value);
  // Other spellings such as "true" or "1" read as false; SetBooleanValue writes the matching "on"
  // and "off".
  return value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
}

void TPgVariable::SetBooleanValue(bool value) {
  AssignValue(value ? QStringLiteral("on") : QStringLiteral("off"));
}

QString PgSettingLiteral(TPgDatabase* database, const QString& name, const QString& value) {
  const auto literal = [database](const QString& text) {
    return database ? database->QuotePgLiteral(text) : QuoteSQLString(text);
  };
  // The server takes one string literal of a list setting as one element: 'public, sales' would
  // set a search path of the single schema "public, sales". Such values go element by element.
  static const char* const lists[] = {"search_path", "temp_tablespaces", "local_preload_libraries",
                                      "session_preload_libraries", "shared_preload_libraries"};
  // For search_path the value public, sales comes out as 'public', 'sales'; for a name outside the
  // table the whole value is one literal.
  for (const char* list : lists) {
    if (name.compare(QLatin1String(list), Qt::CaseInsensitive) != 0) continue;
    QStringList elements;
    for (const QString& element : SplitPgNameList(value)) elements << literal(element);
    // With no elements there would be nothing to write after TO, so the value falls through to the
    // single literal below.
    if (!elements.isEmpty()) return elements.join(QStringLiteral(", "));
  }
  return literal(value);
}

// Works part by part, so a custom name such as myapp.Level becomes myapp."Level", with the dot
// left outside the quotes.
QString PgSettingName(TPgDatabase* database, const QString& name) {
  // A part that reads as the same name unquoted goes plain (the usual, lower-case setting names);
  // any other is quoted, which keeps its letter case and makes it one name whatever it holds.
  static const QRegularExpression plain(QStringLiteral(R"(^[a-z_][a-z0-9_$]*$)"));
  QStringList parts;
  // The split keeps empty parts, so "a..b", a leading or trailing dot and an entirely empty name
  // all reach the exception.
  for (const QString& part : name.split(u'.')) {
    if (part.isEmpty())
      throw EDatabaseError(
          QStringLiteral("\"%1\" is no valid setting name: a setting is named by one name, a custom one by "
                         "names joined by dots").arg(name));
    // The pattern alone cannot tell a reserved word, so the database is asked as well; without one
    // the pattern decides.
    const bool asIs = plain.match(part).hasMatch() && !(database && database->NeedsQuoting(part));
    parts << (asIs ? part : QuotePgIdentifier(part));
  }
  return parts.join(u'.');
}

QString TPgVariable::GetQuotedValue() {
  QString value;
  GetValueText(value);
  // The name goes along because it decides between one literal and a list of them.
  return PgSettingLiteral(DialectOf(this), GetName(), value);
}

void TPgVariable::Assign(TObject* source) {
  TMetaVariable::Assign(source);
  // Any variable gives its value and limits; the fields below need a TPgVariable as source.
  // FLoadedValue is not copied, so it still holds what this object's own row gave.
  if (auto* variable = dynamic_cast<TMetaVariable*>(source)) {
    AssignValue(variable->GetValue());
    SetLimits(variable->GetMinValue(), variable->GetMaxValue(), variable->GetDefaultValue());
  }
  if (auto* setting = dynamic_cast<TPgVariable*>(source)) {
    FVarType = setting->FVarType;
    FCategory = setting->FCategory;
    FDescription = setting->FDescription;
  }
}

void TPgVariable::GetInfoText(QString& text) {
  TMetaVariable::GetInfoText(text);
  if (FDescription.isEmpty()) return;
  // The line break separates two texts, so it is left out when the base text is empty.
  if (!text.isEmpty()) text += QStringLiteral("\r\n");
  text += FDescription;
}

QString TPgVariable::GetQualifiedName() {
  TMetaObject* owner = GetParentObject();
  if (owner && owner->InheritsFrom(TMetaDatabase::StaticClass())) {
    const QString database = owner->GetQualifiedName();
    // Falls back to the plain database name, so the result does not start with a dot:
    // sales.work_mem.
    return (database.isEmpty() ? owner->GetName() : database) + u'.' + GetName();
  }
  return TMetaVariable::GetQualifiedName();
}

bool TPgVariable::CanRename() {
  return !IsServerVariable() && IsNew();
}

bool TPgVariable::CanDrop() {
  return !IsServerVariable();
}

QString TPgVariable::OwnerClause() {
  TMetaObject* owner = GetParentObject();
  if (!owner) return QString();
  // Roles and databases have names of their own, not qualified by a schema.
  QString keyword;
  owner->GetTypeKeyword(kpGeneral, keyword);
  TPgDatabase* database = DialectOf(this);
  return keyword + u' ' + (database ? database->QuoteIdentifier(owner->GetName()) : owner->GetName());
}

void TPgVariable::GetDefinition(QString& text) {
  // Cleared before the test, so a server setting leaves an empty text rather than the caller's old
  // one.
  text.clear();
  if (IsServerVariable()) return;
  // The three texts go in with one arg call, so a percent sequence inside a value, common in
  // log_line_prefix, is not replaced by a later argument.
  text = QStringLiteral("ALTER %1\r\n  SET %2 TO %3;")
             .arg(OwnerClause(), PgSettingName(DialectOf(this), GetName()), GetQuotedValue());
}

void TPgVariable::GetAlterScript(QString& text) {
  if (!IsServerVariable()) {
    GetDefinition(text);
    return;
  }
  // ALTER SYSTEM exists from 9.4 and stores the value for the whole server; the plain SET used
  // before that lasts only for the session. UseTransaction makes the same version test, so the two
  // must change together.
  const bool system = IsServerVersion(9, 4, 0, 0);
  text = QStringLiteral("%1 %2 to %3;")
             .arg(system ? QStringLiteral("ALTER SYSTEM SET") : QStringLiteral("SET"), PgSettingName(DialectOf(this), GetName()),
                  GetQuotedValue());
}

void TPgVariable::GetDropScript(QString& text, bool) {
  text.clear();
  if (IsServerVariable()) return;
  text = QStringLiteral("ALTER %1\r\n  RESET %2;").arg(OwnerClause(), PgSettingName(DialectOf(this), GetName()));
}

void TPgVariable::ExecuteRefresh(TQueryInfoList* list) {
  if (IsServerVariable()) {
    TMetaVariable::ExecuteRefresh(list);
    return;
  }
  TMetaObjectList* settings = ServerSettingsOf(GetParentObject());
  TMetaObject* setting = settings ? settings->FindObject(GetName()) : nullptr;
  if (!setting) return;
  // Assign overwrites the value with the server's, so the own value is saved first and put back
  // last. With 64MB on the role and 4MB on the server, the setting still reads 64MB afterwards.
  const QVariant value = GetValue();
  Assign(setting);
  AssignValue(value);
}

void TPgVariable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaVariable::LoadFromQuery(query, flags);
  FVarType = PgVariableKindOf(query->GetString(QStringLiteral("vartype")));
  FLoadedValue = TextOrNull(query, QStringLiteral("setting"));
  // Value and loaded value start out equal; later edits change only the first.
  AssignValue(FLoadedValue);
  // A setting without a range has NULL in these columns and gets null limits; the default is left
  // null as well.
  SetLimits(TextOrNull(query, QStringLiteral("min_val")), TextOrNull(query, QStringLiteral("max_val")),
            QVariant());
  FCategory = query->GetString(QStringLiteral("category"));
  FDescription = query->GetString(QStringLiteral("short_desc"));
}

bool TPgVariable::UseTransaction() {
  return !(IsServerVariable() && IsServerVersion(9, 4, 0, 0));
}

// ---------------------------------------------------------------------------------------------------

QString TPgVariables::GetActionCaption(int kind) {
  if (kind != 1) return TMetaVariables::GetActionCaption(kind);
  TMetaObject* owner = GetOwnerObject();
  if (owner && owner->InheritsFrom(TMetaServer::StaticClass()))
    return LocalizeText(QStringLiteral("langServerVariables"), QStringLiteral("Server variables"));
  if (owner && owner->InheritsFrom(TMetaDatabase::StaticClass()))
    return LocalizeText(QStringLiteral("langDatabaseVariables"), QStringLiteral("Database variables"));
  // Also the caption of a list without an owner.
  return LocalizeText(QStringLiteral("langUserVariables"), QStringLiteral("User Variables"));
}

bool TPgVariables::IsGridEditable() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->InheritsFrom(TPgRole::StaticClass());
}

bool TPgVariables::CanAcceptItems() {
  TMetaObject* owner = GetOwnerObject();
  return !(owner && owner->InheritsFrom(TMetaServer::StaticClass()));
}

void TPgVariables::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaObject* owner = GetOwnerObject();
  // A list without an owner takes the catalog path too. For a role or database the control runs
  // through the owner: its re-read row is passed to LoadFromConfig, which rebuilds this list.
  // Flags with neither rfRows nor rfList do nothing there.
  if (!owner || owner->InheritsFrom(TMetaServer::StaticClass())) {
    TMetaVariables::ExecuteRefresh(list, flags);
    return;
  }
  // The owner's row holds the configuration array; reading it rebuilds this list.
  if (flags & (rfRows | rfList)) owner->RefreshObject(rfRows, TMetadataFilter());
}

void TPgVariables::LoadFromConfig(const QString& configText) {
  FConfigText = configText;
  // BeginRefresh needs its EndRefresh on both ways out, or a failed rebuild would leave the list
  // in its refreshing state; the exception still reaches the caller.
  BeginRefresh();
  try {
    BuildFromConfig(configText);
  } catch (...) {
    EndRefresh(rfRows);
    throw;
  }
  EndRefresh(rfRows);
}

void TPgVariables::BuildFromConfig(const QString& configText) {
  TMetaObjectList* settings = ServerSettingsOf(GetOwnerObject());
  // Leaves before anything is extracted, so without the server's list the present items stay.
  if (!settings) return;
  // The current items wait aside; those the array names again come back, the rest are freed.
  std::vector<TOwned<TVGObject>> previous;
  while (GetCount() > 0) previous.emplace_back(Extract(GetItem(GetCount() - 1)));
  // Releasing an item leaves an empty slot behind, so a name that occurs twice in the array gets a
  // second, new item instead of the same one again. Items not taken back are freed with the
  // vector, also when an exception ends the rebuild.
  const auto takeBack = [&previous](const QString& name) -> TVGObject* {
    for (auto& item : previous)
      if (item && item->GetName().compare(name, Qt::CaseInsensitive) == 0) return item.release();
    return nullptr;
  };
  for (const QString& element : ParseArrayText(configText)) {
    // Only the first "=" separates, so a value may hold more of them: a.b=x=y gives the name a.b
    // and the value x=y. Without any, the whole element is the name and the value is empty.
    const qsizetype equals = element.indexOf(u'=');
    const QString name = equals < 0 ? element : element.left(equals);
    const QString value = equals < 0 ? QString() : element.mid(equals + 1);
    for (int i = 0; i < settings->GetCount(); ++i) {
      TMetaObject* setting = settings->GetMetaItem(i);
      // An element whose name matches no server setting gets no item, though the text kept by
      // LoadFromConfig still holds it.
      if (!setting || setting->GetName().compare(name, Qt::CaseInsensitive) != 0) continue;
      TVGObject* item = takeBack(setting->GetName());
      if (item)
        Add(item);
      else
        item = AddNew();
      auto* variable = dynamic_cast<TMetaVariable*>(item);
      if (!variable) continue;
      // The order matters: Assign brings the server's value along with the properties, and
      // AssignValue then replaces it with the one from the array.
      variable->Assign(setting);
      variable->AssignValue(value);
      // The setting already exists on the server, so it must not count as new; CanRename would
      // otherwise allow renaming it.
      variable->SetNew(false);
    }
  }
}
