/*
 * Turns character sets, collations and the SQL SECURITY state into script clauses, and builds the
 * DROP IF EXISTS statement. A character set or collation is first compared with the default that
 * the table or database reports through IMyNationalDefaults. That answer and the property's
 * modified state decide whether a clause is written, and TMyNationalOptions joins the two clauses
 * into one text. Nothing here runs SQL; the functions only return text or take state from a query
 * row.
 */
#include "uMySQLProperties.h"

#include "DBACoreHost.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "uLocalizer.h"
#include "uMySQLConnection.h"

// Display text only: the clause takes its word from GetSQLText, so a translated caption never
// reaches a script.
void TMySQLSecurityDefinerState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langDefiner"), QStringLiteral("Definer"));
}

void TMySQLSecurityInvokerState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langInvoker"), QStringLiteral("Invoker"));
}

// ---------------------------------------------------------------------------------------------------
// Character set and collation

bool TMyCustomCharacterSetCollationProperty::IsValueScripted() {
  // With a database default of utf8mb4, a table value of utf8mb4 is left out when untouched or
  // when the table is new, but written when modified on an existing table, where leaving it out
  // would lose the change.
  return !(IsInherited() && (!IsModified() || IsOwnerNew()));
}

void TMyCustomCharacterSetCollationProperty::GetSQLClause(QString& text) {
  text.clear();
  const QString& value = GetValue();
  if (value.isEmpty() || !IsValueScripted()) return;
  // DEFAULT is a keyword here, so it must bypass the quoting below, which would turn it into a
  // name.
  if (value == u"default") {
    text = GetKeyword() + QStringLiteral(" DEFAULT");
    return;
  }
  TMetaDatabase* database = GetDatabase();
  text = GetKeyword() + u' ' + (database ? database->QuoteQualifiedName(value) : QuoteMySQLIdentifier(value));
}

namespace {

// Whether the value repeats the character set (or the collation) the source tells; never
// without a source.
bool RepeatsDefault(const QString& value, TObject* source, bool collation) {
  // The cast also gives null for an object that doesn't implement the interface, so its values
  // count as explicit and stay in the script.
  auto* defaults = dynamic_cast<IMyNationalDefaults*>(source);
  if (!defaults) return false;
  const QString inherited = collation ? defaults->GetDefaultCollation() : defaults->GetDefaultCharacterSet();
  return value.compare(inherited, Qt::CaseInsensitive) == 0;
}

// The table of the column that owns the property; null when there is none.
TMetaObject* ColumnTable(TCustomObjectProperties* property) {
  TMetaObject* column = property->GetOwnerObject();
  return column ? column->GetParentObject() : nullptr;
}

}  // namespace

bool TMyTableCharacterSetProperty::IsInherited() {
  return RepeatsDefault(GetValue(), GetDatabase(), false);
}

bool TMyTableCollationProperty::IsInherited() {
  return RepeatsDefault(GetValue(), GetDatabase(), true);
}

bool TMyFieldDataTypeCharacterSetProperty::IsInherited() {
  return RepeatsDefault(GetValue(), ColumnTable(this), false);
}

bool TMyFieldDataTypeCollationProperty::IsInherited() {
  return RepeatsDefault(GetValue(), ColumnTable(this), true);
}

TMyNationalOptions::TMyNationalOptions(TVGObject* parent)
    : TMyNationalOptions(parent, TMyCharacterSetProperty::ClassRef(), TMyCollationProperty::ClassRef()) {}

TMyNationalOptions::TMyNationalOptions(TVGObject* parent, TVGObjectClass characterSetClass,
                                       TVGObjectClass collationClass)
    : TComplexObjectProperty(parent), FCharacterSetClass(characterSetClass), FCollationClass(collationClass) {
  // The order fixes the indexes: GetCharacterSet reads property 0 and GetCollation property 1,
  // both by unchecked static_cast, so both classes must derive from
  // TMyCustomCharacterSetCollationProperty.
  AddProperty(FCharacterSetClass);
  AddProperty(FCollationClass);
}

TMyCustomCharacterSetCollationProperty* TMyNationalOptions::GetCharacterSet() const {
  return static_cast<TMyCustomCharacterSetCollationProperty*>(GetProperty(0));
}

TMyCustomCharacterSetCollationProperty* TMyNationalOptions::GetCollation() const {
  return static_cast<TMyCustomCharacterSetCollationProperty*>(GetProperty(1));
}

void TMyNationalOptions::GetSQLClause(QString& text) {
  QString characterSet, collation, separator;
  GetCharacterSet()->GetSQLClause(characterSet);
  GetCollation()->GetSQLClause(collation);
  GetSeparator(separator);
  text = characterSet;
  // The separator goes only between two clauses; a collation alone starts the text without it.
  if (!collation.isEmpty()) text += (text.isEmpty() ? QString() : separator) + collation;
}

void TMyNationalOptions::GetInfoText(QString& text) {
  text.clear();
  if (!SupportsCharsets()) return;
  const auto addLine = [&text](TMyCustomCharacterSetCollationProperty* property, const QString& caption) {
    // Tests IsInherited rather than IsValueScripted, so a modified value equal to the inherited
    // one can be scripted yet not listed here.
    if (property->IsEmpty() || property->IsInherited()) return;
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    text += caption + QStringLiteral(": ") + property->GetValue();
  };
  addLine(GetCharacterSet(),
          LocalizeText(QStringLiteral("langCharacterSet"), QStringLiteral("Character set")));
  addLine(GetCollation(), LocalizeText(QStringLiteral("langCollation"), QStringLiteral("Collation")));
}

// ---------------------------------------------------------------------------------------------------
// SQL SECURITY

void TMySQLSecurity::FillStateClasses(TVGClassList& classes) {
  classes.Add(TMySQLSecurityDefinerState::ClassRef());
  classes.Add(TMySQLSecurityInvokerState::ClassRef());
}

void TMySQLSecurity::GetSQLClause(QString& text) {
  text.clear();
  // An INVOKER changed back to DEFINER counts as modified and is written out.
  if (IsDefiner() && !IsModified()) return;
  QString word;
  GetState()->StateMethods()->GetSQLText(word);
  text = QStringLiteral("SQL SECURITY ") + word;
}

void TMySQLSecurity::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaEnum::LoadFromQuery(query, flags);
  // Runs after the base reading, so this column has the last word on the state.
  SetStateByKey(query->GetString(QStringLiteral("SECURITY_TYPE")).trimmed());
}

// ---------------------------------------------------------------------------------------------------

QString GetDropIfExistsStatement(TMetaObject* object) {
  VG_ASSERT(object != nullptr, "servers/mysql/uMySQLProperties: DROP IF EXISTS without an object");
  QString keyword, terminator = QStringLiteral(";");
  object->GetTypeKeyword(0, keyword);
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(terminator);
  // The two-argument arg() fills both places in one pass, so a "%1" inside an object name stays as
  // it is.
  QString text = QStringLiteral("DROP %1 IF EXISTS %2").arg(keyword, object->GetDisplayName(1));
  if (!text.endsWith(terminator)) text += terminator;
  return text;
}
