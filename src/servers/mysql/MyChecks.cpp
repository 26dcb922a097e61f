/*
 * Scans a CREATE TABLE text token by token for CHECK clauses and turns the result into the check
 * objects of a table, and fills process objects from the rows of a query. A refresh takes the text
 * from the owning table, parses it and matches the clauses by position to the checks already in
 * the list. The process classes load the inherited columns first and build on them.
 */
#include "MyChecks.h"

#include "DBACoreHost.h"
#include "MyTables.h"
#include "uMySQLCommon.h"

// ---------------------------------------------------------------------------------------------------
// CHECK clauses

namespace {

struct TCheckToken {
  QString Text;  // a quoted name without its back quotes
  qsizetype End = 0;
  bool Word = false;
};

bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The position after the parenthesis that closes the first "(" at or after from; -1 without one.
qsizetype ClosingParenthesis(const QString& text, qsizetype from, qsizetype& open) {
  // Depth counts only from the first "(", so a stray ")" before it is passed over and nested pairs
  // inside a condition do not end it.
  int depth = 0;
  open = -1;
  for (qsizetype i = from; i < text.size();) {
    // A changed position means quoted text or a comment was passed, so the parenthesis in CHECK (a
    // <> ')') is not counted.
    const qsizetype skipped = SkipMySQLQuotedOrComment(text, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (text[i] == u'(') {
      if (depth++ == 0) open = i;
    } else if (text[i] == u')' && depth > 0 && --depth == 0) {
      return i + 1;
    }
    ++i;
  }
  return -1;
}

}  // namespace

std::vector<TMyCheckClause> ParseCheckClauses(const QString& text) {
  std::vector<TMyCheckClause> clauses;
  // The last two tokens before the current one: CONSTRAINT <name> CHECK.
  QString before1, before2;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const qsizetype skipped = SkipMySQLQuotedOrComment(text, i);
    if (skipped != i) {
      QString token;
      if (c == u'`')
        token = text.mid(i + 1, skipped - i - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
      else if (c == u'\'' || c == u'"')
        token = text.mid(i, skipped - i);
      if (!token.isEmpty() || c == u'`') {
        before2 = before1;
        before1 = token;
      }
      i = skipped;
      continue;
    }
    if (!IsWordChar(c)) {
      // Punctuation takes a place among the remembered tokens too, so a name counts only when
      // CONSTRAINT, name and CHECK follow each other directly.
      before2 = before1;
      before1 = QString(c);
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && IsWordChar(text[j])) ++j;
    const QString word = text.mid(i, j - i);
    if (word.compare(QLatin1String("CHECK"), Qt::CaseInsensitive) != 0) {
      before2 = before1;
      before1 = word;
      i = j;
      continue;
    }
    qsizetype open = -1;
    const qsizetype close = ClosingParenthesis(text, j, open);
    // A CHECK without a closed parenthesis ends the scan; the clauses found before it are still
    // returned.
    if (close < 0) break;
    TMyCheckClause clause;
    if (before2.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0) clause.Name = before1;
    // close lies one past the ")", so both parentheses drop out: in "CHECK (a > 0)" open is 6 and
    // close 13, which takes 5 characters from 7, "a > 0".
    clause.Condition = text.mid(open + 1, close - open - 2).trimmed();
    clauses.push_back(clause);
    // Scanning resumes behind the condition with no remembered tokens, so words inside it can
    // neither start a clause nor name the next one.
    before1.clear();
    before2.clear();
    i = close;
  }
  return clauses;
}

// ---------------------------------------------------------------------------------------------------
// TMyCheck, TMyChecks

void TMyCheck::ApplyChanges() {
  TMetaCheck::ApplyChanges();
  if (TMetaObject* table = GetParentObject()) table->RefreshFully();
}

void TMyCheck::Assign(TObject* source) {
  TMetaCheck::Assign(source);
  if (auto* other = dynamic_cast<TMyCheck*>(source)) FUnnamed = other->FUnnamed;
}

void TMyChecks::ExecuteRefresh(TQueryInfoList*, int) {
  auto* table = dynamic_cast<TMyTable*>(GetOwnerObject());
  // The checks are read from the table's SHOW CREATE TABLE text: outside a MySQL table there is
  // none to read, which is no "no checks". A new table has none on the server yet.
  VG_ASSERT(table != nullptr, "servers/mysql/MyChecks: a check list outside a MySQL table");
  if (table->IsNew()) return;
  QString definition;
  table->GetServerDefinition(definition);
  const std::vector<TMyCheckClause> clauses = ParseCheckClauses(definition);
  if (clauses.empty()) {
    Clear();
    return;
  }
  // Existing checks are reused by position, not by name; the copy is taken first because AddNew
  // changes the list while the loop runs.
  std::vector<TMetaObject*> previous;
  for (int i = 0; i < GetCount(); ++i) previous.push_back(GetMetaItem(i));
  int unnamed = 0;
  for (size_t i = 0; i < clauses.size(); ++i) {
    TMyCheck* check = i < previous.size() ? dynamic_cast<TMyCheck*>(previous[i]) : nullptr;
    if (!check) check = dynamic_cast<TMyCheck*>(AddNew());
    if (!check) continue;
    const bool isUnnamed = clauses[i].Name.isEmpty();
    check->SetUnnamed(isUnnamed);
    check->GetConstraint()->SetSystemNamed(isUnnamed);
    // Only unnamed clauses advance the number: unnamed, named, unnamed in table t gives t_check1,
    // the clause's own name, t_check2.
    check->SetObjectName(isUnnamed ? QStringLiteral("%1_check%2").arg(table->GetName()).arg(++unnamed)
                                   : clauses[i].Name);
    check->SetCondition(clauses[i].Condition);
    // The values just set are the server's, so they must not show up as an edit or a new object.
    check->ClearModifications(false);
    check->SetNew(false);
  }
  for (size_t i = clauses.size(); i < previous.size(); ++i) Remove(previous[i]);
}

// ---------------------------------------------------------------------------------------------------
// Processes

TMyProcessProperties::TMyProcessProperties(TVGObject* parent) : TMetaProcessProperties(parent) {
  Command = AddStringProperty();
  State = AddStringProperty();
}

void TMyProcessProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcessProperties::LoadFromQuery(query, flags);
  Command->SetValue(query->GetString(QStringLiteral("Command")));
  State->SetValue(query->GetString(QStringLiteral("State")));
}

void TMyProcess::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcess::LoadFromQuery(query, flags);
  QString user, host;
  GetUserName(user);
  GetClientHost(host);
  // User and host go in with one arg call, so a "%3" inside a user name is not taken for a
  // placeholder.
  SetObjectName(QStringLiteral("%1 (%2, %3)").arg(GetProcessID()).arg(user, host));
}

void TMyProcess::GetKillStatement(QString& text) {
  text = FormatKillStatement(QStringLiteral("KILL %1;"));
}

QString TMyProcess::GetCommand() {
  // The cast relies on TMyProcess's class methods naming TMyProcessProperties as the properties
  // class.
  return static_cast<TMyProcessProperties*>(GetProperties())->Command->GetValue();
}

QString TMyProcess::GetState() {
  return static_cast<TMyProcessProperties*>(GetProperties())->State->GetValue();
}
