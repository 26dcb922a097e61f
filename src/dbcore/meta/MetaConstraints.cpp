/*
 * Writes the SQL that adds and drops constraints, and keeps the state of check and rule objects. A
 * check holds its own condition text, while a separate constraint properties object answers for
 * the name, prefix and modifier; the free functions join both into either a full ALTER ... ADD
 * statement or a clause without one. The ALTER forms name the parent of the object, so a parent
 * has to exist before they are asked for. Setters record the change before they store a new value,
 * and copying or loading runs the base class first.
 */
#include "MetaConstraints.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "StringProcs.h"

// ---------------------------------------------------------------------------------------------------
// TCommonConstraint

void TCommonConstraint::GetConstraintName(QString& text) {
  TMetaObject* owner = GetOwnerObject();
  text = owner ? owner->GetName() : QString();
}

// The parent is the object altered and the owner supplies the name. With keyword TABLE, parent t,
// constraint ck1 and cascade, the text is "ALTER TABLE t", a new line, "DROP CONSTRAINT ck1
// CASCADE" and the owner's terminator.
void TCommonConstraint::GetDropScript(bool cascade, QString& text) {
  TMetaObject* owner = GetOwnerObject();
  TMetaObject* parent = owner ? owner->GetParentObject() : nullptr;
  VG_ASSERT(owner && parent, "DBACoreEngine: a constraint is dropped from the object that holds it");
  // A cascade request is dropped silently when the owner does not support it, so callers may pass
  // true for any server kind.
  const QString cascadeWord =
      cascade && owner->SupportsCascadeDrop() ? QStringLiteral(" CASCADE") : QString();
  QString name;
  GetConstraintName(name);
  // A name equal to the owner's, letter case aside, is written as the owner displays it. A
  // different name is quoted by the database, or stays as it is when there is none.
  if (name.compare(owner->GetName(), Qt::CaseInsensitive) == 0) {
    name = owner->GetDisplayName(0);
  } else if (TMetaDatabase* database = owner->GetDatabase()) {
    name = database->QuoteIdentifier(name);
  }
  QString keyword;
  parent->GetTypeKeyword(kpGeneral, keyword);
  text = QStringLiteral("ALTER %1 %2\r\n  DROP CONSTRAINT %3%4")
             .arg(keyword, parent->GetDisplayName(1), name, cascadeWord) +
         StatementTerminatorOf(owner);
}

void TCommonConstraint::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  // After a load the constraint counts as not system-named; a value set before this call is lost.
  FSystemNamed = false;
}

void TCommonConstraint::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TCommonConstraint*>(source)) FSystemNamed = other->FSystemNamed;
}

TCommonConstraint* MakeConstraintFor(TMetaObject* owner, TOwned<TCommonConstraint>& constraint) {
  // The object is made on the first call and reused afterwards. The holder keeps ownership, so the
  // returned pointer is valid only while the holder keeps that object.
  if (!constraint) {
    TDBACoreClassManager* manager = GetClassManager();
    AdoptMadeProperty(
        constraint,
        manager ? manager->ClassMethods()->CreateConstraint(owner) : TOwned<TCustomObjectProperties>(),
        owner);
  }
  return constraint.get();
}

QString ConstraintAddHead(TMetaObject* object, TCommonConstraint* constraint) {
  TMetaObject* owner = object->GetParentObject();
  QString keyword, modifier;
  owner->GetTypeKeyword(kpGeneral, keyword);
  constraint->GetModifier(modifier);
  // The space belongs to the modifier, so an empty one leaves just "ADD" after the indent.
  if (!modifier.isEmpty()) modifier += QLatin1Char(' ');
  return QStringLiteral("ALTER %1 %2\r\n  %3ADD").arg(keyword, owner->GetDisplayName(1), modifier);
}

QString ConstraintPrefix(TCommonConstraint* constraint, const QString& extra) {
  QString prefix;
  constraint->GetClausePrefix(prefix);
  AppendWithSeparator(prefix, extra, QStringLiteral(" "));
  return prefix;
}

// An unnamed constraint gives an empty string without the separator, so callers can put the clause
// straight behind the result.
QString ConstraintNameClause(TMetaObject* object, TCommonConstraint* constraint, const QString& separator) {
  return constraint->IsNamedConstraint()
             ? QStringLiteral("CONSTRAINT ") + object->GetDisplayName(0) + separator
             : QString();
}

// For a constraint ck on table t with the clause CHECK (a > 0) this gives "ALTER TABLE t", then
// "ADD CONSTRAINT ck", then "CHECK (a > 0)" on lines of their own, closed by the terminator.
QString ConstraintAddStatement(TMetaObject* object, TCommonConstraint* constraint, const QString& clause) {
  VG_ASSERT(object->GetParentObject() != nullptr, "DBACoreEngine: a constraint is defined on its owner");
  QString text = ConstraintAddHead(object, constraint);
  AppendWithSeparator(text, ConstraintNameClause(object, constraint, QStringLiteral("\r\n  ")) + clause,
                      QStringLiteral(" "));
  return text + StatementTerminatorOf(object);
}

QString ConstraintInlineClause(TMetaObject* object, TCommonConstraint* constraint, const QString& clause) {
  VG_ASSERT(object->GetParentObject() != nullptr, "DBACoreEngine: a constraint is defined on its owner");
  // No ALTER head and no terminator here, because the result is a part of a larger statement; the
  // deeper indent of four spaces fits that nesting.
  return ConstraintNameClause(object, constraint, QStringLiteral("\r\n    ")) + clause;
}

// ---------------------------------------------------------------------------------------------------
// TMetaCheck

TVGObjectClass TMetaCheck::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetChecksClass() : TMetaChecks::ClassRef();
}

TMetaCheck::~TMetaCheck() = default;

void TMetaCheck::SetCondition(const QString& text) {
  if (text == FCondition) return;
  // Changed runs while FCondition still holds the old text. The comparison above is exact, so a
  // difference in letter case or spacing counts as a change.
  Changed();
  FCondition = text;
}

// Both definition forms take their text from here, so they cannot disagree about the check itself.
QString TMetaCheck::CheckClause() {
  QString options;
  GetCheckOptionsClause(options);
  if (!options.isEmpty()) options.prepend(QStringLiteral("\r\n    "));
  // The three values go in through one arg call, which replaces all the markers in a single pass.
  // Chained calls would also replace a "%1" or "%2" that occurs inside the condition, as in LIKE
  // '%1'.
  return QStringLiteral("CHECK %1(%2)%3").arg(ConstraintPrefix(GetConstraint()), FCondition, options);
}

void TMetaCheck::GetDefinition(QString& text) {
  text = ConstraintAddStatement(this, GetConstraint(), CheckClause());
}

void TMetaCheck::GetInlineDefinition(QString& text) {
  text = ConstraintInlineClause(this, GetConstraint(), CheckClause());
}

void TMetaCheck::GetDropScript(QString& text, bool cascade) {
  GetConstraint()->GetDropScript(cascade, text);
}

void TMetaCheck::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaCheck*>(source);
  if (!other || other == this) return;
  SetCondition(other->FCondition);
  // The values are copied into this check's own constraint object; the two checks do not share
  // one.
  GetConstraint()->Assign(other->GetConstraint());
}

void TMetaCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  GetConstraint()->Load(query, flags);
}

void TMetaCheck::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("CHECK");
}

// ---------------------------------------------------------------------------------------------------
// TMetaRule

namespace {
// The position is the event number: 0 Select, 1 Insert, 2 Update, 3 Delete. Both the lookup by
// number and the one by name rely on this order.
const char* const cRuleEventNames[] = {"Select", "Insert", "Update", "Delete"};
}

TVGObjectClass TMetaRule::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetRulesClass() : TMetaRules::ClassRef();
}

void TMetaRule::TClassMethods::GetEventName(int event, QString& text) const {
  // A number outside 0 to 3 gives an empty name, which GetEventKeyword then passes on as an empty
  // keyword.
  text = event >= 0 && event <= 3 ? QString::fromLatin1(cRuleEventNames[event]) : QString();
}

void TMetaRule::TClassMethods::GetEventKeyword(int event, QString& text) const {
  GetEventName(event, text);
  text = text.toUpper();
}

QStringList TMetaRule::GetEventNames() {
  QStringList names;
  for (const char* name : cRuleEventNames) names << QString::fromLatin1(name);
  return names;
}

// The reverse of GetEventName, ignoring letter case: "delete" gives 3. An empty or unknown name
// gives reSelect, so the result does not tell it apart from a real Select.
quint8 TMetaRule::EventFromName(const QString& text) {
  for (int i = 0; i < 4; ++i)
    if (text.compare(QLatin1String(cRuleEventNames[i]), Qt::CaseInsensitive) == 0) return quint8(i);
  return reSelect;
}

void TMetaRule::SetDefinitionText(const QString& text) {
  if (text == FDefinitionText) return;
  MarkModified(ckProperty);
  FDefinitionText = text;
}

void TMetaRule::SetEvent(quint8 event) {
  if (event == FEvent) return;
  MarkModified(ckProperty);
  FEvent = event;
}

void TMetaRule::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaRule*>(source);
  if (!other || other == this) return;
  // Going through the setters means that only values that differ are recorded as changes.
  SetEvent(other->FEvent);
  SetDefinitionText(other->FDefinitionText);
}

void TMetaRule::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("RULE");
}
