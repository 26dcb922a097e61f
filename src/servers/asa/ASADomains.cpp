/*
 * Builds the SQL text for sequences, domains, public options and user messages, and fills the last
 * three from catalog rows. Values travel from LoadFromQuery or a setter into fields, and the
 * definition methods turn those fields into clauses or whole statements. Text that goes into a
 * statement unquoted is checked against a pattern first where a definition is built for an option
 * or message; other text becomes an escaped literal. The sequence code shares one flag between its
 * definition and its options clause to tell creating from altering.
 */
#include "ASADomains.h"

#include "ASACommon.h"
#include "ASAConstraints.h"
#include "ASADatabase.h"
#include "ASAGrammar.h"
#include "MetaDatabase.h"
#include "MetaSQLText.h"
#include "uException.h"

#include <QRegularExpression>

namespace {

// Compares without regard to case, so text already ending in a lower-case "go" line does not get a
// second terminator when the terminator is "\r\nGO".
QString Terminated(TMetaObject* object, const QString& text) {
  const QString terminator = StatementTerminatorOf(object);
  return text.endsWith(terminator, Qt::CaseInsensitive) ? text : text + terminator;
}

// A string literal: SQL Anywhere reads a backslash in a literal as an escape, so backslashes are
// doubled with the quotes.
QString StringLiteral(const QString& text) {
  // For example, it's C:\new becomes 'it''s C:\\new'.
  return u'\'' + EscapeBackslashes(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// CREATE and DROP DOMAIN and MESSAGE statements name these classes.
[[maybe_unused]] const bool kStatementClassesRegistered = [] {
  // Runs during static initialization; the constant exists only so that its initializer performs
  // the two registrations.
  RegisterASAStatementObjectClass(satASADomain, TASADomain::ClassRef());
  RegisterASAStatementObjectClass(satASAMessage, TASAMessage::ClassRef());
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TASAGenerator

TASAGenerator::TASAGenerator(TVGObject* parent) : TMetaGenerator(parent) {
  InitDefaults();
}

void TASAGenerator::GetDefinition(QString& text) {
  // GetOptionsClause reads this flag, so it must be set before the inherited method assembles the
  // statement and reset afterwards; otherwise a later ALTER would be written with the CREATE
  // rules.
  FCreating = true;
  TMetaGenerator::GetDefinition(text);
  FCreating = false;
}

void TASAGenerator::GetOptionsClause(QString& text) {
  const bool create = FCreating;
  QStringList options;
  // An option is written when its change is recorded, or when creating and it differs from its
  // default. With no recorded changes, a new sequence whose only difference is an increment of 5
  // yields just "INCREMENT BY 5".
  const auto wanted = [this, create](int detail, bool differs) {
    return HasChangeDetail(detail) || (create && differs);
  };
  // The start value has its own rule because the keyword differs: START WITH when creating,
  // RESTART WITH when altering. When creating, only the comparison with the default counts, not a
  // recorded change.
  if (create) {
    if (GetValue() != GetDefaultStartValue()) options << QStringLiteral("START WITH %1").arg(GetValue());
  } else if (HasChangeDetail(mdSequenceValue)) {
    options << QStringLiteral("RESTART WITH %1").arg(GetValue());
  }
  // Having no minimum counts as a difference in itself, whatever number GetMinValue() still holds;
  // the maximum and the cache work the same way.
  if (wanted(mdSequenceMinimum, GetNoMinValue() || GetMinValue() != GetDefaultMinValue()))
    options << (GetNoMinValue() ? QStringLiteral("NO MINVALUE")
                                : QStringLiteral("MINVALUE %1").arg(GetMinValue()));
  if (wanted(mdSequenceMaximum, GetNoMaxValue() || GetMaxValue() != GetDefaultMaxValue()))
    options << (GetNoMaxValue() ? QStringLiteral("NO MAXVALUE")
                                : QStringLiteral("MAXVALUE %1").arg(GetMaxValue()));
  if (wanted(mdSequenceIncrement, GetIncrement() != GetDefaultIncrement()))
    options << QStringLiteral("INCREMENT BY %1").arg(GetIncrement());
  if (wanted(mdSequenceCache, GetNoCache() || GetCache() != GetDefaultCache()))
    options << (GetNoCache() ? QStringLiteral("NO CACHE") : QStringLiteral("CACHE %1").arg(GetCache()));
  // NO CYCLE appears only for a recorded change, since a new sequence without cycling does not
  // differ from the default.
  if (wanted(mdSequenceCycle, GetCycle()))
    options << (GetCycle() ? QStringLiteral("CYCLE") : QStringLiteral("NO CYCLE"));
  // Empty when no option is wanted.
  text = options.join(QStringLiteral("\r\n  "));
}

// ---------------------------------------------------------------------------------------------------
// TASADomain

void TASADomain::SetCheckExpression(const QString& value) {
  // An equal value returns before Changed(), which is called while FCheck still holds the old
  // text.
  if (value == FCheck) return;
  Changed();
  FCheck = value;
}

void TASADomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDomain::LoadFromQuery(query, flags);
  // Without bit 0 of the flags the row's domain columns are not read and the fields below keep
  // their values.
  if (!(flags & 1)) return;
  // Only "N", in either case, makes the domain not nullable; any other text, blank included,
  // leaves it nullable.
  SetNotNullable(query->GetString(QStringLiteral("column_nulls"))
                     .trimmed()
                     .compare(QLatin1String("N"), Qt::CaseInsensitive) == 0);
  SetDefault(query->GetString(QStringLiteral("domain_default")));
  // Stored as the bare condition, because GetConstraintsClause adds the CHECK keyword and
  // parentheses itself. The direct assignment bypasses the setter and its Changed() call.
  FCheck = ASACheckCondition(query->GetString(QStringLiteral("check_expression")));
}

void TASADomain::GetConstraintsClause(QString& text) {
  TMetaDomain::GetConstraintsClause(text);
  if (FCheck.isEmpty()) return;
  // The line break separates the check from inherited constraints, so a check standing alone
  // starts the clause.
  if (!text.isEmpty()) text += QStringLiteral("\r\n  ");
  text += QStringLiteral("CHECK (%1)").arg(FCheck);
}

void TASADomain::Assign(TObject* source) {
  TMetaDomain::Assign(source);
  // A source of another class passes on only what the inherited Assign copies.
  if (auto* other = dynamic_cast<TASADomain*>(source); other && other != this) FCheck = other->FCheck;
}

// ---------------------------------------------------------------------------------------------------
// TASAVariable

void TASAVariable::GetDefinition(QString& text) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // Words and plain decimals stay bare, such as On, 10 or -1.5. Anything else, an empty value
  // included, is written as a string literal.
  static const QRegularExpression plain(QStringLiteral("^(?:[A-Za-z0-9_]+|-?[0-9]+(?:\\.[0-9]+)?)$"));
  // The name goes into the statement as it is: only an option the server listed may stand there.
  auto* database = dynamic_cast<TASADatabase*>(GetDatabase());
  TMetaObjectList* listed = database ? database->GetOptions() : nullptr;
  // The lookup must return this very object, so a copy bearing a listed option's name is refused
  // as well. The test for a missing list comes first because the lookup dereferences it.
  if (IsNew() || !identifier.match(GetName()).hasMatch() || !listed || listed->FindObject(GetName()) != this)
    throw EInvalidArgument(
        QStringLiteral(
            "\"%1\" is not an option of the SQL Anywhere database: only the options it lists can be "
            "set")
            .arg(GetName()));
  QString value;
  GetValueText(value);
  if (!plain.match(value).hasMatch()) value = StringLiteral(value);
  text = QStringLiteral("set option public.%1 = %2").arg(GetName(), value);
}

void TASAVariable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Read whatever the flags are, unlike the domain and message columns.
  AssignValue(query->GetString(QStringLiteral("value")));
}

// ---------------------------------------------------------------------------------------------------
// TASAMessage

TVGObjectClass TASAMessage::TClassMethods::GetOwnerClass() const {
  return TASAMessages::ClassRef();
}

void TASAMessage::SetText(const QString& value) {
  if (value == FText) return;
  Changed();
  FText = value;
}

void TASAMessage::GetDefinition(QString& text) {
  // The number goes into the statement unquoted: nothing but a number may stand there.
  static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
  // An empty name, a sign or a blank fails the pattern, so "20001" passes and "-5" raises.
  if (!number.match(GetName()).hasMatch())
    throw EInvalidArgument(
        QStringLiteral("\"%1\" is not a message number: a SQL Anywhere message is named by its number")
            .arg(GetName()));
  text = Terminated(this, QStringLiteral("CREATE MESSAGE %1 AS %2").arg(GetName(), StringLiteral(FText)));
}

void TASAMessage::GetDropScript(QString& text, bool) {
  // The DROP uses the original name instead of GetName(), so a message renumbered in memory is
  // still dropped under its earlier number.
  QString loaded;
  GetOriginalName(loaded);
  text = Terminated(this, QStringLiteral("DROP MESSAGE %1").arg(loaded));
}

void TASAMessage::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  // Fields are set directly, so loading the text does not go through SetText and its Changed()
  // call.
  FText = query->GetString(QStringLiteral("msg_text"));
  FUserId = query->GetInteger(QStringLiteral("msg_uid"));
}

void TASAMessage::Assign(TObject* source) {
  TMetaObject::Assign(source);
  // The user id is copied along with the text, though CREATE MESSAGE writes only the number and
  // text.
  if (auto* other = dynamic_cast<TASAMessage*>(source); other && other != this) {
    FText = other->FText;
    FUserId = other->FUserId;
  }
}
