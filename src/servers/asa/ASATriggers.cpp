/*
 * Turns catalog rows of SQL Anywhere triggers into editable objects and writes them back as CREATE
 * or ALTER statements. LoadFromQuery decodes the timing and event codes, keeps the body from BEGIN
 * on, and then has ParseDefinition recover from the stored definition what the codes do not carry;
 * FDefinition must be filled before that step. GetTriggerText rebuilds the statement from these
 * fields without its leading verb, which GetDefinition and GetAlterScript put in front.
 */
#include "ASATriggers.h"

#include "ASACommon.h"
#include "ASAObjects.h"
#include "DBACoreHost.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaSQLText.h"
#include "StringProcs.h"

namespace {

struct TEventCode {
  const char* Code;
  quint8 Flags;
};

// One code can stand for several events, so it maps to flags joined by OR: "A" gives 1 | 4 = 5,
// insert and delete. "C" gives aefUpdateOf without aefUpdate, because GetEventsText writes the
// column-list form by itself.
constexpr TEventCode cEventCodes[] = {{"A", aefInsert | aefDelete},
                                      {"B", aefInsert | aefUpdate},
                                      {"C", aefUpdateOf},
                                      {"D", aefDelete},
                                      {"E", aefUpdate | aefDelete},
                                      {"I", aefInsert},
                                      {"U", aefUpdate},
                                      {"M", aefInsert | aefUpdate | aefDelete}};

// Without a database there are no quoting rules to apply, so the name goes out as it is.
QString QuotedOf(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// A trigger without a parent counts as not on a view, since the cast of a null pointer gives null.
bool IsOnView(TMetaObject* trigger) {
  TMetaObject* parent = trigger->GetParentObject();
  return dynamic_cast<TMetaView*>(parent) != nullptr;
}

// The column names after UPDATE OF: names separated by ","; the first other token ends the list.
QStringList UpdateOfColumns(const QString& text) {
  QStringList columns;
  const TSignificantTokens tokens(text, true);
  // True at the start and after a comma, the places where a name may stand. For a, "b c" ORDER 1
  // the loop takes a, then b c, and stops at ORDER because no comma came before it.
  bool allowed = true;
  for (int i = 0; i < tokens.Count(); ++i) {
    const QString token = tokens.At(i)->GetText();
    if (token == QLatin1String(",")) {
      allowed = true;
      continue;
    }
    if (!allowed) break;
    QString name = token;
    // The quotes become blanks, which trimmed() then removes.
    if (name.startsWith(u'"')) name[0] = u' ';
    if (name.endsWith(u'"')) name[name.size() - 1] = u' ';
    columns << name.trimmed();
    allowed = false;
  }
  return columns;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TASATriggerType

void TASATriggerType::FillStateClasses(TVGClassList& classes) {
  TMetaTriggerType::FillStateClasses(classes);
  classes.Add(TResolveTriggerTypeState::ClassRef());
}

TVGObjectClass TASATriggerType::GetDefaultStateClass() {
  TMetaObject* trigger = GetOwnerObject();
  // While the type has no owner to look at, the framework's default applies.
  if (trigger && IsOnView(trigger)) return GetInsteadOfStateClass();
  return TMetaTriggerType::GetDefaultStateClass();
}

// ---------------------------------------------------------------------------------------------------
// TASACustomTrigger

TASACustomTrigger::TASACustomTrigger(TVGObject* parent) : TMetaTrigger(parent) {
  // A new trigger starts with an empty block, so GetTriggerText has a body to write before one is
  // entered.
  SetBody(QStringLiteral("BEGIN\r\n\r\nEND"));
}

void TASACustomTrigger::SetOrder(int value) {
  // An equal value returns before Changed(), so storing what the field already holds does not
  // report a change. The other setters here follow the same order: compare, report, store.
  if (value == FOrder) return;
  Changed();
  FOrder = value;
}

void TASACustomTrigger::SetNewName(const QString& value) {
  if (value == FNewName) return;
  Changed();
  FNewName = value;
}

void TASACustomTrigger::SetOldName(const QString& value) {
  if (value == FOldName) return;
  Changed();
  FOldName = value;
}

void TASACustomTrigger::SetRemoteName(const QString& value) {
  if (value == FRemoteName) return;
  Changed();
  FRemoteName = value;
}

void TASACustomTrigger::SetEventFlags(quint8 value) {
  if (value == FEventFlags) return;
  Changed();
  FEventFlags = value;
}

void TASACustomTrigger::SetCondition(const QString& value) {
  if (value == FCondition) return;
  Changed();
  FCondition = value;
}

quint8 TASACustomTrigger::EventFlagsOfCode(const QString& code) {
  for (const TEventCode& entry : cEventCodes)
    if (code.compare(QLatin1String(entry.Code), Qt::CaseInsensitive) == 0) return entry.Flags;
  return 0;
}

QStringList TASACustomTrigger::GetEventFlagCaptions() {
  return {QStringLiteral("Insert"), QStringLiteral("Update"), QStringLiteral("Delete"),
          QStringLiteral("Update Fields")};
}

QList<bool> TASACustomTrigger::EventFlagsToChecks(quint8 flags) {
  QList<bool> checks;
  // Items follow the order of GetEventFlagCaptions: flags 5 gives true, false, true, false.
  for (int bit = 0; bit < 4; ++bit) checks << ((flags & (1u << bit)) != 0);
  return checks;
}

quint8 TASACustomTrigger::ChecksToEventFlags(const QList<bool>& checks) {
  quint8 flags = 0;
  // A list shorter than four leaves the missing flags clear, and items past the fourth are
  // ignored. The checks false, true, false, true give 2 + 8 = 10.
  for (int bit = 0; bit < 4 && bit < checks.size(); ++bit)
    if (checks[bit]) flags |= quint8(1u << bit);
  return flags;
}

void TASACustomTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  // Without the lowest bit in flags the columns below are not read, and the fields keep their
  // values.
  if (!(flags & 1)) return;
  const QString body = query->GetString(QStringLiteral("body"));
  const int begin = FindSQLKeyword(body, QStringLiteral("BEGIN"), GetDatabase(), true);
  // The position counts from 1, and 0 or less means not found. Text before BEGIN is cut off
  // because GetTriggerText writes its own header; a body without BEGIN is kept whole.
  SetBody(begin > 0 ? body.mid(begin - 1) : body);
  FOrder = query->FieldIsNullByName(QStringLiteral("trigger_order"))
               ? 0
               : int(query->GetInt64(QStringLiteral("trigger_order")));
  FDefinition = query->GetString(QStringLiteral("trigger_defn"));
  const QString time = query->GetString(QStringLiteral("trigger_time"));
  TMetaTriggerType* timing = GetTriggerType();
  struct TTime {
    const char* Code;
    TVGObjectClass State;
    quint8 Scope;
  };
  // Built on each call because most of the classes come from this trigger's own timing object. "S"
  // is the one code that gives a statement trigger, and it shares the AFTER timing with "A".
  const TTime times[] = {{"A", timing->GetAfterStateClass(), tsRow},
                         {"B", timing->GetBeforeStateClass(), tsRow},
                         {"R", TResolveTriggerTypeState::ClassRef(), tsRow},
                         {"S", timing->GetAfterStateClass(), tsStatement},
                         {"I", timing->GetInsteadOfStateClass(), tsRow}};
  // This comparison is case-sensitive, unlike the one for event codes. A code that is not in the
  // table leaves timing and scope as they were.
  for (const TTime& entry : times)
    if (time == QLatin1String(entry.Code)) {
      timing->SetStateClass(entry.State);
      SetScope(entry.Scope);
    }
  FEventFlags = EventFlagsOfCode(query->GetString(QStringLiteral("trigger_event")));
  ParseDefinition();
}

void TASACustomTrigger::ParseDefinition() {
  // Cleared first, so that a reload does not keep names, a condition or columns of a clause the
  // new definition no longer has.
  FNewName.clear();
  FOldName.clear();
  FRemoteName.clear();
  FCondition.clear();
  FUpdateColumns.clear();
  // Only the header before the body is read: a body may hold a cursor's FOR UPDATE OF, a CASE WHEN
  // or a name called like a keyword, none of which belongs to the trigger's own clauses.
  const TTokenSpan begin = FindTokenSequence(FDefinition, QStringLiteral("BEGIN"));
  const QString header = begin.Found() ? FDefinition.left(begin.Start) : FDefinition;
  if (FindTokenSequence(header, QStringLiteral("REFERENCING")).Found()) {
    const std::pair<const char*, QString*> names[] = {
        {"NEW AS", &FNewName}, {"OLD AS", &FOldName}, {"REMOTE AS", &FRemoteName}};
    for (const auto& [words, target] : names) {
      const TTokenSpan span = FindTokenSequence(header, QLatin1String(words));
      if (span.Found()) *target = GetFirstTokenText(header, span.End + 1);
    }
  }
  const TTokenSpan when = FindTokenSequence(header, QStringLiteral("WHEN"));
  // BEGIN must be found as well: without it the header is the whole definition, and the condition
  // would run on to the end of the body.
  if (when.Found() && begin.Found()) {
    QString condition = header.mid(when.End).trimmed();
    // WHEN (x > 0) is kept as x > 0, since GetTriggerText puts the parentheses back.
    if (condition.startsWith(u'(')) condition[0] = u' ';
    if (condition.endsWith(u')')) condition[condition.size() - 1] = u' ';
    FCondition = condition.trimmed();
  }
  const TTokenSpan updateOf = FindTokenSequence(header, QStringLiteral("UPDATE OF"));
  if (updateOf.Found()) FUpdateColumns = UpdateOfColumns(header.mid(updateOf.End));
}

void TASACustomTrigger::GetEventsText(QString& text) {
  // The column list excludes the other events: flags 9, insert plus update of, still gives just
  // UPDATE OF and its columns.
  if (FEventFlags & aefUpdateOf) {
    // The names are kept unquoted; written as the database quotes them, so a name that needs
    // quotes (a blank, a keyword, lower case where it matters) still reaches the server whole.
    QStringList columns;
    for (const QString& column : FUpdateColumns) columns << QuotedOf(this, column);
    text = QStringLiteral("UPDATE OF %1").arg(columns.join(QStringLiteral(", ")));
    return;
  }
  QStringList events;
  if (FEventFlags & aefInsert) events << QStringLiteral("INSERT");
  if (FEventFlags & aefUpdate) events << QStringLiteral("UPDATE");
  if (FEventFlags & aefDelete) events << QStringLiteral("DELETE");
  text = events.join(QStringLiteral(", "));
}

void TASACustomTrigger::GetTriggerText(QString& text) {
  TMetaObject* parent = GetParentObject();
  QString timing, events;
  GetTriggerType()->GetSQLClause(timing);
  GetEventsText(events);
  QStringList lines;
  // The three values go in with a single arg call, so a %2 inside a trigger name is not taken for
  // a placeholder.
  lines << QStringLiteral("TRIGGER %1\r\n  %2 %3").arg(QuotedOf(this, GetName()), timing, events);
  // Order 0 means none given, which is also what LoadFromQuery stores for a null.
  if (!IsOnView(this) && FOrder != 0) lines << QStringLiteral("ORDER %1").arg(FOrder);
  lines << QStringLiteral("ON ") + (parent ? parent->GetDisplayName(1) : QString());
  if (!FNewName.isEmpty() || !FOldName.isEmpty() || !FRemoteName.isEmpty()) {
    QString referencing = QStringLiteral("REFERENCING");
    if (!FNewName.isEmpty()) referencing += QStringLiteral("\r\n  NEW AS ") + FNewName;
    if (!FOldName.isEmpty()) referencing += QStringLiteral("\r\n  OLD AS ") + FOldName;
    // The remote name belongs to conflict resolution, so it is left out under any other timing.
    if (!FRemoteName.isEmpty() && GetTriggerType()->StateIs(TResolveTriggerTypeState::ClassRef()))
      referencing += QStringLiteral("\r\n  REMOTE AS ") + FRemoteName;
    lines << referencing;
  }
  lines << QStringLiteral("FOR EACH %1")
               .arg(GetScope() == tsStatement ? QStringLiteral("STATEMENT") : QStringLiteral("ROW"));
  if (!FCondition.isEmpty()) lines << QStringLiteral("WHEN (%1)").arg(FCondition);
  // The first line stays at the margin and the clauses after it are indented one level; the body
  // follows as it is stored.
  text = lines.takeFirst();
  for (const QString& line : lines)
    if (!line.isEmpty()) text += QStringLiteral("\r\n") + IndentBlock(line, 1);
  QString body;
  GetBody(body);
  text += QStringLiteral("\r\n") + body;
}

void TASACustomTrigger::GetDefinition(QString& text) {
  GetTriggerText(text);
  text = QStringLiteral("CREATE ") + text + StatementTerminatorOf(this);
}

void TASACustomTrigger::GetAlterScript(QString& text) {
  text.clear();
  // An unmodified trigger yields empty text, so there is no statement to run.
  if (!IsModified()) return;
  GetTriggerText(text);
  text = TrimBlankLines(QStringLiteral("ALTER ") + text);
  const QString terminator = StatementTerminatorOf(this);
  // Added just when missing, so a body that already ends in the terminator does not get a second
  // one.
  if (!text.endsWith(terminator)) text += terminator;
}

void TASACustomTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  // The fields are copied directly, not through the setters, so this block does not call
  // Changed(). From a source of another class, just the base part is taken.
  if (auto* other = dynamic_cast<TASACustomTrigger*>(source)) {
    FOrder = other->FOrder;
    FNewName = other->FNewName;
    FOldName = other->FOldName;
    FRemoteName = other->FRemoteName;
    FEventFlags = other->FEventFlags;
    FCondition = other->FCondition;
    FDefinition = other->FDefinition;
    FUpdateColumns = other->FUpdateColumns;
  }
}
