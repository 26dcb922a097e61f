/*
 * Loads Firebird domains, generators and exceptions from catalog rows and writes the SQL that
 * creates, alters and drops them. A setter records a change detail; for a domain or exception
 * GetAlterPropertyScript then picks the statement by that detail, while a generator's alter script
 * is a single value statement. The database object answers what the server supports, and where a
 * DDL statement is lacking the scripts write to the RDB$ tables directly. Drop scripts and the
 * domain's rename find the object by its loaded name, the other scripts by its current one.
 */
#include "IbFbSchemaObjects.h"

#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbTables.h"
#include "StringProcs.h"

#include <QRegularExpression>

namespace {

QString QuotedName(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

QString QuotedName(TMetaObject* object) {
  return QuotedName(object, object->GetName());
}

// The name the server knows the object by: a new name typed in its window is not the server's
// until the rename is saved, and may be another object's.
QString ServerName(TMetaObject* object) {
  return object->GetLoadedName().isEmpty() ? object->GetName() : object->GetLoadedName();
}

// The text without its first keyword (letter case ignored), trimmed.
QString WithoutKeyword(const QString& text, const QString& keyword) {
  // Word boundaries keep a longer word such as DEFAULTED whole, and only the first match goes:
  // "DEFAULT 'DEFAULT'" gives "'DEFAULT'". The keyword enters the pattern unescaped, so it must be
  // a plain word.
  const QRegularExpression pattern(QStringLiteral("\\b%1\\b").arg(keyword),
                                   QRegularExpression::CaseInsensitiveOption);
  QString result = text;
  const QRegularExpressionMatch match = pattern.match(result);
  if (match.hasMatch()) result.remove(match.capturedStart(), match.capturedLength());
  return result.trimmed();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbDomain

TIbFbDomain::TIbFbDomain(TVGObject* parent) : TMetaDomain(parent) {
  RecreateDataType();
}

// Null when the framework holds no data type or one of another class, hence the tests in the
// methods below.
TIbFbDomainDataType* TIbFbDomain::GetDataType() const {
  return dynamic_cast<TIbFbDomainDataType*>(GetDomainDataType());
}

void TIbFbDomain::SetCheckAsString(const QString& value) {
  if (value == FCheck) return;
  // Setting an equal condition returns before this and records no change. LoadFromQuery and Assign
  // write FCheck directly, so they record none for it either.
  PropertyChanged(mdIbFbCheck);
  FCheck = value;
}

void TIbFbDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("issystem")).trimmed() == u"1" ||
            TIbFbTypeStorage::IsSystemName(GetName()));
  if (!(flags & rfRows)) return;
  SetNotNullable(query->GetString(QStringLiteral("isnotnull")).trimmed() == u"1");
  SetDefault(WithoutKeyword(query->GetString(QStringLiteral("defvalue")), QStringLiteral("DEFAULT")));
  QString check = WithoutKeyword(query->GetString(QStringLiteral("checksource")), QStringLiteral("CHECK"));
  // The condition stands in parentheses after CHECK: the first "(" and the last ")" are those.
  if (const qsizetype open = check.indexOf(u'('); open >= 0) check.remove(open, 1);
  // Only the outer pair goes: "CHECK ((VALUE > 0) OR (VALUE < -5))" ends as "(VALUE > 0) OR (VALUE
  // < -5)". The scripts put the pair back, so FCheck has to be kept without it.
  if (const qsizetype close = check.lastIndexOf(u')'); close >= 0) check.remove(close, 1);
  FCheck = check.trimmed();
  FDetailsLoaded = true;
}

// Gives the clauses selected by the dt bits in the order the SQL needs: the character set belongs
// to the type and so comes first, COLLATE comes last. Empty clauses are dropped here, so callers
// can join the list without stray separators. GetConstraintsClause puts each on its own line,
// GetDomainText puts them on one line after the type.
QStringList TIbFbDomain::AttributeParts(int parts) {
  QStringList result;
  TIbFbDomainDataType* type = GetDataType();
  const auto add = [&](const QString& part) {
    if (!part.isEmpty()) result << part;
  };
  QString clause;
  if ((parts & dtCharacterSet) && type) {
    type->GetCharacterSetClause(clause);
    add(clause);
  }
  if (parts & dtDefault) {
    GetDefaultClause(clause);
    add(clause);
  }
  if (parts & dtNotNull) {
    GetNotNullClause(clause);
    add(clause);
  }
  if ((parts & dtCheck) && !FCheck.trimmed().isEmpty()) add(QStringLiteral("CHECK (%1)").arg(FCheck));
  if ((parts & dtCollation) && type) {
    type->GetCollationClause(clause);
    add(clause);
  }
  return result;
}

void TIbFbDomain::GetConstraintsClause(QString& text) {
  text = AttributeParts(dtAll).join(QStringLiteral("\r\n  "));
}

void TIbFbDomain::GetDomainText(int parts, QString& text) {
  text.clear();
  if (TIbFbDomainDataType* type = GetDataType()) type->GetSQLClause(text);
  for (const QString& part : AttributeParts(parts)) AppendWithSeparator(text, part, QStringLiteral(" "));
}

void TIbFbDomain::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  TIbFbDomainDataType* type = GetDataType();
  const QString name = QuotedName(this);
  switch (item->Detail) {
    case mdIbFbType: {
      QString clause;
      if (type) type->GetSQLClause(clause);
      text = QStringLiteral("ALTER DOMAIN %1\r\n  TYPE %2;").arg(name, clause);
      MarkChangesApplied(mdIbFbType);
      break;
    }
    case mdDefault:
      // An empty default is dropped rather than set, since SET DEFAULT without a value is not
      // valid SQL.
      text =
          GetDefaultValue().trimmed().isEmpty() || !HasDefault()
              ? QStringLiteral("ALTER DOMAIN %1\r\n  DROP DEFAULT;").arg(name)
              : QStringLiteral("ALTER DOMAIN %1\r\n  SET DEFAULT %2;").arg(name, GetDefaultValue().trimmed());
      break;
    case mdFieldFlags:
      // Firebird 3 has SET and DROP NOT NULL for domains. Earlier servers take the flag by UPDATE,
      // 1 for NOT NULL and NULL for nullable; the name is string data there, so its quotes are
      // doubled instead of the identifier being quoted.
      if (database && database->IsServerVersion(3, 0, 0, 0))
        text = QStringLiteral("ALTER DOMAIN %1\r\n  %2 NOT NULL;")
                   .arg(name, GetNotNull() ? QStringLiteral("SET") : QStringLiteral("DROP"));
      else
        text =
            QStringLiteral(
                "/* Modify NOT NULL flag on (%2) */\r\nUPDATE RDB$FIELDS \r\n  SET RDB$NULL_FLAG = %1 \r\n  "
                "WHERE (RDB$FIELD_NAME = '%3');")
                .arg(GetNotNull() ? QStringLiteral("1") : QStringLiteral("NULL"), IbFbInComment(GetName()),
                     EscapeQuotes(GetName()));
      break;
    case mdIbFbCharset: {
      const QString charset = type ? type->GetCharacterSet() : QString();
      // The system tables are read-only from Firebird 3; from 2.5 the type change takes the set.
      if (database && database->IsFirebirdVersion25()) {
        QString clause;
        if (type) type->GetSQLClause(clause);
        text = QStringLiteral("ALTER DOMAIN %1\r\n  TYPE %2 CHARACTER SET %3;")
                   .arg(name, clause, QuotedName(this, charset));
        // The statement above already states the whole type, so a type change recorded beside the
        // character set counts as applied with it.
        MarkChangesApplied(mdIbFbType);
      } else {
        text = QStringLiteral(
                   "/* Modify charset for (%2) */\r\nUPDATE RDB$FIELDS\r\n  SET RDB$CHARACTER_SET_ID = "
                   "%1\r\n  WHERE "
                   "RDB$FIELD_NAME = '%3';")
                   .arg(QString::number(database ? database->GetCharacterSetId(charset) : 0),
                        IbFbInComment(GetName()), EscapeQuotes(GetName()));
      }
      break;
    }
    case mdIbFbCheck:
      // A domain has at most one CHECK, so the old one has to go before a new one can be added; an
      // emptied condition ends with the drop. Name and condition go in through one arg call, which
      // leaves a "%1" inside the condition, as in LIKE '%1', alone.
      text = QStringLiteral("ALTER DOMAIN %1\r\n  DROP CONSTRAINT;").arg(name);
      if (!FCheck.trimmed().isEmpty())
        text += QStringLiteral("\r\n\r\nALTER DOMAIN %1\r\n  ADD CHECK (%2);").arg(name, FCheck);
      break;
    default:
      break;
  }
}

void TIbFbDomain::GetRenameScript(QString& text) {
  // A domain loaded as D_OLD and renamed in the window to D_NEW gives ALTER DOMAIN D_OLD TO D_NEW,
  // each name quoted as the database asks.
  text = QStringLiteral("ALTER DOMAIN %1\r\n  TO %2;\r\n")
             .arg(QuotedName(this, ServerName(this)), QuotedName(this));
}

void TIbFbDomain::GetDropScript(QString& text, bool) {
  text = QStringLiteral("DROP DOMAIN ") + QuotedName(this, ServerName(this)) + u';';
}

void TIbFbDomain::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (database && database->SupportsCommentStatement()) {
    TMetaDomain::GetCommentStatement(text);
    return;
  }
  text =
      QStringLiteral(
          "/* Comment for domain (%2) */\r\nUPDATE RDB$FIELDS \r\n  SET RDB$DESCRIPTION = '%1' \r\n  WHERE "
          "RDB$FIELD_NAME = '%3';")
          .arg(IbFbCommentLiteral(this), IbFbInComment(GetName()), EscapeQuotes(GetName()));
}

void TIbFbDomain::Assign(TObject* source) {
  TMetaDomain::Assign(source);
  if (auto* other = dynamic_cast<TIbFbDomain*>(source); other && other != this) {
    FCheck = other->FCheck;
    FDetailsLoaded = other->FDetailsLoaded;
  }
}

void TIbFbDomain::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaDomain::SaveToKeeper(keeper);
  if (auto* own = dynamic_cast<TIbFbDomainKeeper*>(keeper)) own->Check = FCheck;
}

void TIbFbDomain::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaDomain::LoadFromKeeper(keeper);
  // Goes through the setter, unlike Assign: a restored condition that differs from the present one
  // is recorded as a change.
  if (auto* own = dynamic_cast<TIbFbDomainKeeper*>(keeper)) SetCheckAsString(own->Check);
}

void TIbFbDomain::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  builder.AddDependenciesOf(this, dependents);
  if (dependents) builder.AddColumnDomain(this);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbGenerator

void TIbFbGenerator::Assign(TObject* source) {
  TMetaGenerator::Assign(source);
  if (auto* other = dynamic_cast<TIbFbGenerator*>(source)) {
    // The two flags tell whether the numbers were read, so they have to travel with them;
    // otherwise the copy's definition could set a value nobody read.
    FStartValue = other->FStartValue;
    FStartRead = other->FStartRead;
    FValueKnown = other->FValueKnown;
  }
}

void TIbFbGenerator::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGenerator::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("issystem")).trimmed() == u"1");
  // Without its step a recreated sequence would count by one.
  if (query->FieldExists(QStringLiteral("increment")) &&
      !query->FieldIsNullByName(QStringLiteral("increment")))
    SetIncrementBy(query->GetInt64(QStringLiteral("increment")));
  // The start may be missing or null in the row, so FStartRead tells a start read as 0 from one
  // that was not read.
  if (query->FieldExists(QStringLiteral("startvalue")) &&
      !query->FieldIsNullByName(QStringLiteral("startvalue"))) {
    FStartValue = query->GetInt64(QStringLiteral("startvalue"));
    FStartRead = true;
  }
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (!database) return;
  // A login without USAGE on the sequence sees it listed but may not read its value: the value
  // stays unknown (and out of the scripts) rather than failing the whole load.
  qint64 current = 0;
  FValueKnown = database->ReadSequenceValue(GetName(), current);
  // After a failed read this number is a mere filler. FValueKnown tells it from a real value,
  // which is why the caption and the definition ask HasValueToShow first.
  SetCurrentValue(current);
}

void TIbFbGenerator::GetSetValueStatement(qint64 value, QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  const QString name = QuotedName(this);
  text = database && database->SupportsSequences()
             ? QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2;").arg(name).arg(value)
             : QStringLiteral("SET GENERATOR %1 TO %2;").arg(name).arg(value);
}

// With start 10, step 5 and value 40, all read, a sequence gives CREATE SEQUENCE ... START WITH 10
// INCREMENT BY 5; and then SET GENERATOR ... TO 40;. With the value still at 10 the second
// statement is ALTER SEQUENCE ... RESTART WITH 10;. A start of 0 and a step of 0 or 1 are left out
// of the first.
void TIbFbGenerator::GetDefinition(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  const bool sequence = database && database->SupportsSequences();
  text = (sequence ? QStringLiteral("CREATE SEQUENCE %1") : QStringLiteral("CREATE GENERATOR %1"))
             .arg(QuotedName(this));
  // A step other than one (only sequences of 3.0 and later have one).
  if (sequence && FStartValue != 0) text += QStringLiteral(" START WITH %1").arg(FStartValue);
  if (sequence && GetIncrement() != 1 && GetIncrement() != 0)
    text += QStringLiteral(" INCREMENT BY %1").arg(GetIncrement());
  text += QLatin1Char(';');
  // A value the login could not read is not set: the new sequence starts where it was declared.
  // A value typed in the editor is the user's own, and is set as the alter script sets it.
  if (!HasValueToShow()) return;
  QString value;
  // RESTART WITH also makes its value the start, so a sequence that has moved on from its start
  // gets its value by SET GENERATOR, which leaves the start alone.
  if (sequence && FStartRead && FStartValue != GetValue())
    value = QStringLiteral("SET GENERATOR %1 TO %2;").arg(QuotedName(this)).arg(GetValue());
  else
    GetSetValueStatement(GetValue(), value);
  text += QStringLiteral("\r\n\r\n") + value;
}

void TIbFbGenerator::GetAlterScript(QString& text) {
  text.clear();
  if (HasPendingChanges()) GetSetValueStatement(GetValue(), text);
}

void TIbFbGenerator::GetDropScript(QString& text, bool) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // The newest supported form wins. Where neither DROP is supported, or no database is known, the
  // row is deleted from RDB$GENERATORS, which compares the name as string data and so needs
  // doubled quotes, not a quoted identifier.
  if (database && database->SupportsSequences())
    text = QStringLiteral("DROP SEQUENCE %1;").arg(QuotedName(this, ServerName(this)));
  else if (database && database->SupportsDropGenerator())
    text = QStringLiteral("DROP GENERATOR %1;").arg(QuotedName(this, ServerName(this)));
  else
    text = QStringLiteral("DELETE FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '%1';")
               .arg(EscapeQuotes(ServerName(this)));
}

QString TIbFbGenerator::GetFullCaption(int mode, bool includeParents) {
  return TMetaGenerator::GetFullCaption(mode, includeParents) +
         (HasValueToShow() ? QStringLiteral(" [%1]").arg(GetValue()) : QStringLiteral(" [?]"));
}

// A value counts once the server gave it or the user typed it.
bool TIbFbGenerator::HasValueToShow() {
  return FValueKnown || HasChangeDetail(mdSequenceValue);
}

void TIbFbGenerator::SetValueAsTyped(qint64 value) {
  // A new sequence (a copy of one whose value could not be read) records no changes: the value
  // the user gives it is simply its value.
  if (IsNew()) FValueKnown = true;
  // With no value known, a typed 0 over a held 0 would look like no change. It is then recorded by
  // hand below, which makes HasValueToShow true and the caption [0] instead of [?].
  if (HasValueToShow() || value != GetValue()) {
    SetCurrentValue(value);
    return;
  }
  PropertyChanged(mdSequenceValue);
}

void TIbFbGenerator::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  builder.AddDependenciesOf(this, dependents);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbException

void TIbFbException::SetErrorMessage(const QString& value) {
  if (value == GetErrorMessage()) return;
  // Only this path records mdChanged, the detail GetAlterPropertyScript waits for; the load stores
  // the message through SetErrorMessageValue alone.
  PropertyChanged(mdChanged);
  SetErrorMessageValue(value);
}

void TIbFbException::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaException::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  SetErrorMessageValue(query->GetString(QStringLiteral("errormessage")));
  FNumber = IbFbRowInt(query, QStringLiteral("errornumber"), 0);
}

void TIbFbException::GetDefinition(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // A message such as Can't ship is written 'Can''t ship'. With CREATE OR ALTER the script also
  // runs where the exception already exists; plain CREATE fails there.
  text = (database && database->SupportsCreateOrAlterException()
              ? QStringLiteral("CREATE OR ALTER EXCEPTION %1 '%2';")
              : QStringLiteral("CREATE EXCEPTION %1 '%2';"))
             .arg(QuotedName(this), EscapeQuotes(GetErrorMessage()));
}

void TIbFbException::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail == mdChanged)
    text = QStringLiteral("ALTER EXCEPTION %1 '%2';").arg(QuotedName(this), EscapeQuotes(GetErrorMessage()));
}

void TIbFbException::GetDropScript(QString& text, bool) {
  text = QStringLiteral("DROP EXCEPTION %1;").arg(QuotedName(this, ServerName(this)));
}

void TIbFbException::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (database && database->SupportsCommentStatement()) {
    TMetaException::GetCommentStatement(text);
    return;
  }
  // Both texts are inserted by one arg call, so a "%2" within the comment stays as typed.
  text = QStringLiteral(
             "UPDATE RDB$EXCEPTIONS \r\n  SET RDB$DESCRIPTION = '%1'\r\n  WHERE RDB$EXCEPTION_NAME = '%2';")
             .arg(IbFbCommentLiteral(this), EscapeQuotes(GetName()));
}

void TIbFbException::Assign(TObject* source) {
  TMetaException::Assign(source);
  if (auto* other = dynamic_cast<TIbFbException*>(source); other && other != this) FNumber = other->FNumber;
}

void TIbFbException::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  builder.AddDependenciesOf(this, dependents);
}
