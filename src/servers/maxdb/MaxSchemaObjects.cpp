/*
 * Reads domains, synonyms and sequences from catalog rows and writes the CREATE statements of
 * domains and synonyms. Column values come in through Column, which turns a column the row lacks
 * into an empty text, so each loader decides what an empty value means. Domains and generators
 * take their details only from a reading with rfRows, while a synonym and a TMaxSequence take
 * theirs at every reading. A synonym keeps its public flag twice, as it is now and as it was
 * loaded, because dropping and creating can need different keywords.
 */
#include "MaxSchemaObjects.h"

#include "MaxDatabase.h"
#include "MaxTables.h"
#include "MetaField.h"

#include <optional>

namespace {

// Without a database there are no quoting rules to apply, so the plain name is used.
QString SQLName(TMetaObject* object) {
  TMetaDatabase* database = object->GetDatabase();
  if (!database) return object->GetName();
  QString text;
  database->GetObjectSQLName(object, true, text);
  return text;
}

// A statement that already ends with the terminator is returned as it is, so it never gets a
// second one.
QString Terminated(TMetaObject* object, const QString& statement) {
  const QString terminator = StatementTerminatorOf(object);
  return statement.endsWith(terminator) ? statement : statement + terminator;
}

// The caller cannot tell a column the row lacks from an empty one; both read as empty text.
QString Column(TEngQuery* query, const char* column) {
  return query->FieldExists(QLatin1String(column)) ? query->GetString(QLatin1String(column)) : QString();
}

// The number of the column; nothing for NULL or a text that is no number.
std::optional<qint64> Number(TEngQuery* query, const char* column) {
  bool ok = false;
  // toLongLong also fails on a value outside 64 bits, so such a number comes back as nothing, just
  // as an empty text does.
  const qint64 value = Column(query, column).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

QString MaxWithoutParentheses(const QString& text) {
  const QString trimmed = text.trimmed();
  // GetDefinition writes the check as "CHECK (...)", so keeping the catalog's own pair would add
  // another at each load and write. "(VALUE > 0)" becomes "VALUE > 0"; "()" has only two
  // characters and stays.
  if (trimmed.size() > 2 && trimmed.startsWith(u'(') && trimmed.endsWith(u')'))
    return trimmed.mid(1, trimmed.size() - 2);
  return trimmed;
}

// ---------------------------------------------------------------------------------------------------
// TMaxDomain

TMaxDomain::TMaxDomain(TVGObject* parent) : TMetaDomain(parent) {
  // The base made its type as a plain domain's; the class manager gives a MaxDB domain its own.
  RecreateDataType();
  SetNotNullable(false);
}

void TMaxDomain::SetCheck(const QString& value) {
  if (value == FCheck) return;
  FCheck = value;
  Changed();
}

void TMaxDomain::GetDefinition(QString& text) {
  QString type, clauses, clause;
  GetDataTypeText(type);
  GetConstraintsClause(clauses);
  // The line break goes in only when the base wrote a clause before the check. With no such clause
  // and the check "VALUE > 0", the result is the CREATE DOMAIN line, then "  CHECK (VALUE > 0)" on
  // the next.
  if (!FCheck.isEmpty())
    clauses +=
        (clauses.isEmpty() ? QString() : QStringLiteral("\r\n  ")) + QStringLiteral("CHECK (%1)").arg(FCheck);
  text = Terminated(this, QStringLiteral("CREATE DOMAIN %1 %2%3")
                              .arg(SQLName(this), type,
                                   clauses.isEmpty() ? QString() : QStringLiteral("\r\n  ") + clauses));
}

void TMaxDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  // A reading without rfRows leaves the default and the check as they were.
  if (!(flags & rfRows)) return;
  SetDefault(Column(query, "DEFAULT").trimmed());
  // The field is set directly because SetCheck would record a change for a value that just came
  // from the catalog.
  FCheck = MaxWithoutParentheses(Column(query, "CHECK_CONSTRAINT"));
}

void TMaxDomain::Assign(TObject* source) {
  TMetaDomain::Assign(source);
  if (auto* domain = dynamic_cast<TMaxDomain*>(source)) FCheck = domain->FCheck;
}

// ---------------------------------------------------------------------------------------------------
// TMaxSynonym

void TMaxSynonym::SetPublic(bool value) {
  if (value == FPublic) return;
  // Recorded first: the first change keeps the flag as loaded.
  Changed();
  FPublic = value;
}

void TMaxSynonym::SetTarget(const QString& schema, const QString& name) {
  // Schema and name are compared and set as a pair, so a new target is recorded as one change.
  if (schema == FTargetSchema && name == FTargetName) return;
  FTargetSchema = schema;
  FTargetName = name;
  Changed();
}

TMetaObject* TMaxSynonym::GetTarget() {
  TMetaObject* schema = GetNameSpace();
  // The synonym's own namespace serves when it bears the target's schema name; otherwise, or
  // without a namespace, the schema is looked up in the database's list.
  if (!schema || schema->GetName() != FTargetSchema) {
    TMetaDatabase* database = GetDatabase();
    TMetaObjectList* schemas = database ? database->GetNameSpaces() : nullptr;
    schema = schemas ? schemas->FindObject(FTargetSchema) : nullptr;
  }
  if (!schema) return nullptr;
  if (TMetaObject* table = schema->FindMetaChild(FTargetName, TMaxTable::ClassRef())) return table;
  return schema->FindMetaChild(FTargetName, TMaxView::ClassRef());
}

void TMaxSynonym::GetDefinition(QString& text) {
  text.clear();
  if (FTargetName.isEmpty()) return;
  TMetaDatabase* database = GetDatabase();
  // Each part is quoted by itself, so that the dot stays outside the quotes and separates schema
  // from name.
  const QString target =
      database ? database->QuoteIdentifier(FTargetSchema) + u'.' + database->QuoteIdentifier(FTargetName)
               : FTargetSchema + u'.' + FTargetName;
  text = Terminated(this, QStringLiteral("CREATE %1 %2\r\n  FOR %3")
                              .arg(FPublic ? QStringLiteral("PUBLIC SYNONYM") : QStringLiteral("SYNONYM"),
                                   SQLName(this), target));
}

void TMaxSynonym::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSynonym::LoadFromQuery(query, flags);
  FTargetSchema = MaxCatalogName(Column(query, "ObjNameSpace"));
  FTargetName = MaxCatalogName(Column(query, "ObjName"));
  // Both flags start equal; a value other than YES, NULL included, means private.
  FPublic = FLoadedPublic = Column(query, "IsPublic").trimmed() == u"YES";
}

void TMaxSynonym::StoreOriginalState() {
  TMetaSynonym::StoreOriginalState();
  // Once the state is stored, a later DROP goes by the flag the synonym has now.
  FLoadedPublic = FPublic;
}

void TMaxSynonym::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpGrant) {
    text = QStringLiteral("TABLE");
    return;
  }
  // A synonym loaded as private and then made public is dropped as "SYNONYM" and created as
  // "PUBLIC SYNONYM"; using the current flag for both would name the wrong kind in the DROP.
  const bool isPublic = purpose == kpDrop ? FLoadedPublic : FPublic;
  text = isPublic ? QStringLiteral("PUBLIC SYNONYM") : QStringLiteral("SYNONYM");
}

void TMaxSynonym::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  if (TMetaObject* target = GetTarget()) target->GetObjectPrivileges(privileges);
}

void TMaxSynonym::Assign(TObject* source) {
  TMetaSynonym::Assign(source);
  if (auto* synonym = dynamic_cast<TMaxSynonym*>(source)) {
    FPublic = synonym->FPublic;
    // The loaded flag goes along, so that the copy is dropped under the same keyword as its
    // source.
    FLoadedPublic = synonym->FLoadedPublic;
    FTargetSchema = synonym->FTargetSchema;
    FTargetName = synonym->FTargetName;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMaxGenerator

TMaxGenerator::TMaxGenerator(TVGObject* parent) : TMetaGenerator(parent) {
  // Virtual calls made while the base constructor runs do not reach this class; from here on
  // GetDefaultCache answers 20.
  InitDefaults();
}

namespace {

// A bound of a sequence row: nothing for NULL and for MaxDB's own unbounded value (38 nines);
// EDatabaseError for any other text that is no 64-bit number, so that no bound is lost.
std::optional<qint64> SequenceBound(TMetaObject* sequence, TEngQuery* query, const char* column) {
  const QString text = Column(query, column).trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (ok) return value;
  // The sign is dropped for the comparison, so minus 38 nines counts as unbounded too.
  // 9223372036854775808, one past the largest 64-bit value, is not 38 nines and raises.
  QString digits = text;
  if (digits.startsWith(u'-')) digits.remove(0, 1);
  if (digits == QString(38, u'9')) return std::nullopt;
  throw EDatabaseError(
      QStringLiteral("The %1 of the sequence %2 (%3) is beyond the 64-bit range this program keeps.")
          .arg(QLatin1String(column), sequence->GetName(), text));
}

}  // namespace

void TMaxGenerator::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGenerator::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  const std::optional<qint64> value = Number(query, "LAST_NUMBER");
  // A made-up current value would pass for the real one, so the load stops here instead.
  if (!value)
    throw EDatabaseError(
        QStringLiteral("The sequence %1 has no current value that reads as a number (\"%2\").")
            .arg(GetName(), Column(query, "LAST_NUMBER")));
  SetCurrentValue(*value);
  const std::optional<qint64> minimum = SequenceBound(this, query, "MIN_VALUE");
  // The flag is set either way, so a reload also clears a "no minimum" left from an earlier row.
  SetNoMinimum(!minimum);
  if (minimum) SetMinimum(*minimum);
  const std::optional<qint64> maximum = SequenceBound(this, query, "MAX_VALUE");
  SetNoMaximum(!maximum);
  if (maximum) SetMaximum(*maximum);
  SetIncrementBy(Number(query, "INCREMENT_BY").value_or(1));
  SetCacheSize(qint32(Number(query, "CACHE_SIZE").value_or(20)));
  SetCycled(Column(query, "CYCLE_FLAG").trimmed() == u"Y");
}

bool TMaxDomainDataType::CanRename() {
  // The cast gives null without a parent and for a parent that is no metadata object; the type is
  // then free to change.
  auto* domain = dynamic_cast<TMetaObject*>(GetParent());
  return !domain || domain->IsNew();
}

void TMaxSequence::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSequence::LoadFromQuery(query, flags);
  // Kept as text, so a value of more than 64 bits loads here without an error, unlike in
  // TMaxGenerator.
  FCurrentValue = Column(query, "LAST_NUMBER").trimmed();
}

QString TMaxSequence::GetFullCaption(int mode, bool includeParents) {
  const QString caption = TMetaSequence::GetFullCaption(mode, includeParents);
  return FCurrentValue.isEmpty() ? caption : QStringLiteral("%1 [%2]").arg(caption, FCurrentValue);
}

void TMaxSequence::Assign(TObject* source) {
  TMetaSequence::Assign(source);
  if (auto* sequence = dynamic_cast<TMaxSequence*>(source)) FCurrentValue = sequence->FCurrentValue;
}
