#include "PgRules.h"

#include "ModifyList.h"
#include "PgDisplayProperties.h"
#include "PgSQLTextUtils.h"
#include "PgViews.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

bool IsBlank(QChar c) {
  return c.unicode() <= 32;
}

bool IsQuote(QChar c) {
  return c == u'\'' || c == u'"';
}

// The end of the quoted part that opens at the position (just after its closing quote, a doubled
// quote staying inside); the text's end when it is not closed.
qsizetype QuotedEnd(const QString& text, qsizetype open) {
  const QChar quote = text.at(open);
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    if (text.at(i) != quote) continue;
    if (i + 1 < text.size() && text.at(i + 1) == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return text.size();
}

// Control characters as blanks, runs of blanks as one, trimmed; quoted literals and names keep
// their text as it is.
QString CollapseBlanks(const QString& text) {
  QString result;
  bool blank = false;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text.at(i);
    if (IsBlank(c)) {
      blank = true;
      ++i;
      continue;
    }
    if (blank && !result.isEmpty()) result += u' ';
    blank = false;
    const qsizetype end = IsQuote(c) ? QuotedEnd(text, i) : i + 1;
    result += text.mid(i, end - i);
    i = end;
  }
  return result;
}

// The first position of the word (compared without case) outside quotes, from the position on;
// -1 when there is none.
qsizetype FindOutsideQuotes(const QString& text, const QString& word, qsizetype from = 0) {
  for (qsizetype i = from; i < text.size();) {
    if (text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) return i;
    i = IsQuote(text.at(i)) ? QuotedEnd(text, i) : i + 1;
  }
  return -1;
}

bool StartsWithWord(const QString& text, const QString& word) {
  return text.startsWith(word, Qt::CaseInsensitive);
}

// The text without one pair of the brackets that encloses all of it, trimmed.
QString WithoutEnclosingPair(const QString& text) {
  for (const auto& [open, close] : {std::pair{u'(', u')'}, std::pair{u'[', u']'}})
    if (text.size() >= 2 && text.startsWith(open) && text.endsWith(close))
      return TrimBlankLines(text.mid(1, text.size() - 2));
  return text;
}

// The action as the server takes it after DO: NOTHING, or the statements in parentheses.
QString ActionClause(const QString& action) {
  const QString text = WithoutEnclosingPair(TrimBlankLines(action));
  if (text.isEmpty()) return QString();
  // Blanks and control characters do not matter to NOTHING, nor does its terminator.
  QString compact = text.simplified();
  compact.replace(QStringLiteral(" ;"), QStringLiteral(";"));
  if (compact.compare(QLatin1String("NOTHING"), Qt::CaseInsensitive) == 0 ||
      compact.compare(QLatin1String("NOTHING;"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("NOTHING");
  if (!text.contains(u'\n') && !text.contains(u'\r')) return u'(' + text + u')';
  return QStringLiteral("(\r\n") + text + QStringLiteral("\r\n)");
}

// A name in double quotes, inner quotes doubled: a rule keeps the case of its name.
QString AlwaysQuoted(const QString& name) {
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

TVGDisplayPropertiesClass TPgRule::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgRuleDisplayProperties::ClassRef();
}

TPgRule::TPgRule(TVGObject* parent) : TMetaRule(parent), FAction(QStringLiteral("NOTHING")) {}

void TPgRule::SetInstead(bool value) {
  if (value == FInstead) return;
  PropertyChanged(mdChanged);
  FInstead = value;
}

void TPgRule::SetCondition(const QString& value) {
  if (value == FCondition) return;
  PropertyChanged(mdChanged);
  FCondition = value;
}

void TPgRule::SetQueryText(const QString& text) {
  if (text == FAction) return;
  PropertyChanged(mdBody);
  FAction = text;
}

void TPgRule::GetQueryTextCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langDefinition"), QStringLiteral("Definition"));
}

void TPgRule::Assign(TObject* source) {
  TMetaRule::Assign(source);
  auto* other = dynamic_cast<TPgRule*>(source);
  if (!other || other == this) return;
  SetInstead(other->FInstead);
  SetCondition(other->FCondition);
  // A copied rule does what its original does, not NOTHING.
  SetQueryText(other->FAction);
}

bool TPgRule::IsSystem() {
  return IsPgSystemRuleName(GetName(), AtLeast73());
}

QString TPgRule::TableName() {
  TMetaObject* table = GetParentObject();
  return table ? table->GetDisplayName(1) : QString();
}

void TPgRule::GetDefinition(QString& text) {
  QString event;
  RuleMethods()->GetEventKeyword(GetEvent(), event);
  const QString condition = FCondition.trimmed();
  text = (AtLeast73() ? QStringLiteral("CREATE OR REPLACE RULE ") : QStringLiteral("CREATE RULE ")) +
         QStringLiteral("%1 AS ON %2 TO %3 \r\n%4DO%5 %6;")
             .arg(AlwaysQuoted(GetName()), event, TableName(),
                  condition.isEmpty() ? QString()
                                      : QStringLiteral("WHERE ") + condition + QStringLiteral("\r\n"),
                  FInstead ? QStringLiteral(" INSTEAD") : QString(), ActionClause(FAction));
}

void TPgRule::GetAlterPropertyScript(TModifyItem*, QString& text) {
  text.clear();
  if (!AtLeast73()) return;
  GetDefinition(text);
  // One statement replaces the whole rule, whatever changed.
  MarkChangesApplied(mdChanged);
  MarkChangesApplied(mdBody);
}

void TPgRule::GetDropScript(QString& text, bool cascade) {
  TMetaObject* table = GetParentObject();
  if (AtLeast73() && table)
    text = QStringLiteral("DROP RULE %1 ON %2%3;")
               .arg(GetDisplayName(0), table->GetDisplayName(1),
                    cascade ? QStringLiteral(" CASCADE") : QString());
  else
    text = QStringLiteral("DROP RULE %1;").arg(AlwaysQuoted(GetName()));
}

void TPgRule::ParseDefinition(const QString& definition) {
  const auto bad = [this] {
    return ERuleDefinitionError(
        QStringLiteral("Bad definition of rule '%1' for table '%2'.").arg(GetName(), TableName()));
  };
  QString rest = CollapseBlanks(definition);
  const qsizetype on = FindOutsideQuotes(rest, QStringLiteral(" AS ON "));
  if (on < 0) throw bad();
  rest = rest.mid(on + 7).trimmed();
  const qsizetype to = FindOutsideQuotes(rest, QStringLiteral(" TO "));
  if (to < 0) throw bad();
  rest = rest.mid(to + 4).trimmed();

  // The table's name, with its schema before it where the database has schemas.
  TMetaDatabase* database = GetDatabase();
  const bool schemas = !database || database->HasNameSpaces();
  const auto skipName = [&rest]() {
    const qsizetype end =
        rest.startsWith(u'"') ? QuotedEnd(rest, 0) : FindOutsideQuotes(rest, QStringLiteral(" "));
    if (end < 0) {
      rest.clear();
      return;
    }
    // An unquoted schema ends at its full stop, before the blank.
    const qsizetype dot = rest.startsWith(u'"') ? -1 : FindOutsideQuotes(rest.left(end), QStringLiteral("."));
    rest = rest.mid(dot >= 0 ? dot : end);
  };
  skipName();
  if (schemas && rest.startsWith(u'.')) {
    rest = rest.mid(1);
    skipName();
  }
  rest = rest.trimmed();

  QString condition;
  if (StartsWithWord(rest, QStringLiteral("WHERE "))) {
    const qsizetype doAt = FindOutsideQuotes(rest, QStringLiteral(" DO "));
    if (doAt < 0) throw bad();
    condition = rest.mid(6, doAt - 6).trimmed();
    rest = rest.mid(doAt + 1);
  }
  if (!StartsWithWord(rest, QStringLiteral("DO "))) throw bad();
  rest = rest.mid(3).trimmed();
  const bool instead = StartsWithWord(rest, QStringLiteral("INSTEAD "));
  if (instead) rest = rest.mid(8).trimmed();
  if (rest.startsWith(u'(')) {
    const qsizetype close = rest.lastIndexOf(u')');
    if (close < 1) throw bad();
    rest = rest.mid(1, close - 1).trimmed();
  }
  FCondition = condition;
  FInstead = instead;
  FAction = rest;
}

void TPgRule::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaRule::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  const QString type = query->GetString(QStringLiteral("ev_type")).trimmed();
  if (type.isEmpty())
    throw ERuleDefinitionError(
        QStringLiteral("Bad definition of rule '%1' for table '%2'.").arg(GetName(), TableName()));
  static const struct {
    char Code;
    quint8 Event;
  } events[] = {{'1', reSelect}, {'2', reUpdate}, {'3', reInsert}, {'4', reDelete}};
  for (const auto& e : events)
    if (type.at(0) == QLatin1Char(e.Code)) SetEvent(e.Event);
  ParseDefinition(query->GetString(QStringLiteral("def")));
  FInstead = query->GetBooleanDef(QStringLiteral("is_instead"), FInstead);
  QString action;
  WrapSelectText(FAction, 80, action);
  action = TrimBlankLines(action);
  if (action.endsWith(u';')) action.chop(1);
  FAction = action;
}
