/*
 * Loads MySQL views from the server, turns their text into an editable body and writes the MySQL
 * parts of their statements. A full load fetches the server's definition first, then cuts the body
 * and the algorithm out of that text, while the check option comes from the query row. In the
 * other direction the algorithm, definer and security clauses go into the create keyword and the
 * check option gets a clause of its own. What can be read depends on the host's right to show
 * views, which both the definition and the body loading consult.
 */
#include "MyViews.h"

#include "MyTriggers.h"

#include "DBACoreHost.h"
#include "DBAMySQLHost.h"
#include "ModifyList.h"
#include "MyDatabase.h"
#include "MyFields.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uMySQLCommon.h"

VG_MY_STATE_CAPTION(TMyViewAlgorithmUndefinedState, "langUndefined", "Undefined")
VG_MY_STATE_CAPTION(TMyViewAlgorithmMergeState, "langMerge", "Merge")
VG_MY_STATE_CAPTION(TMyViewAlgorithmTempTableState, "langTempTable", "Temporary table")
VG_MY_STATE_CAPTION(TMyViewCheckOptionKindCascadedState, "langCascaded", "Cascaded")
VG_MY_STATE_CAPTION(TMyViewCheckOptionKindLocalState, "langLocal", "Local")

// ---------------------------------------------------------------------------------------------------
// Properties

void TMyViewAlgorithm::FillStateClasses(TVGClassList& classes) {
  classes.Add(TMyViewAlgorithmUndefinedState::ClassRef());
  classes.Add(TMyViewAlgorithmMergeState::ClassRef());
  classes.Add(TMyViewAlgorithmTempTableState::ClassRef());
}

void TMyViewAlgorithm::GetSQLClause(QString& text) {
  text.clear();
  // An undefined algorithm is left out unless it was modified, so changing a view back from
  // another algorithm still writes the clause.
  if (StateIs(TMyViewAlgorithmUndefinedState::ClassRef()) && !IsModified()) return;
  QString keyword;
  GetState()->StateMethods()->GetSQLText(keyword);
  text = QStringLiteral("ALGORITHM = ") + keyword;
}

void TMyViewCheckOptionKind::FillStateClasses(TVGClassList& classes) {
  classes.Add(TMyViewCheckOptionKindCascadedState::ClassRef());
  classes.Add(TMyViewCheckOptionKindLocalState::ClassRef());
}

void TMyViewCheckOptionKind::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaEnum::LoadFromQuery(query, flags);
  if (query->FieldExists(QStringLiteral("CHECK_OPTION")))
    SetStateByKey(query->GetString(QStringLiteral("CHECK_OPTION")).trimmed());
}

TMyViewProperties::TMyViewProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  AddProperty(TMyViewAlgorithm::ClassRef());
  AddProperty(TMySQLSecurity::ClassRef());
  AddProperty(TMyViewCheckOptionKind::ClassRef());
  AddBoolProperty();
}

void TMyViewProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMetaObjectProperties::LoadFromQuery(query, flags);
  GetUpdatable()->SetValue(
      query->GetBooleanDef(QStringLiteral("IS_UPDATABLE"), true) ||
      query->GetString(QStringLiteral("IS_UPDATABLE")).compare(QLatin1String("YES"), Qt::CaseInsensitive) ==
          0);
  // The value came from the server, so it must not count as an edit.
  GetUpdatable()->ClearModified(false);
}

// ---------------------------------------------------------------------------------------------------
// TMyView

void TMyView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TMyViewField::ClassRef());
}

// Breaks only the first occurrence of each keyword, and keeps the letters as they were written.
// "SELECT a FROM t" becomes SELECT, an indented a, FROM and an indented t, on four lines.
QString TMyView::FormatBody(const QString& body) {
  QString text = body;
  const char* const words[] = {"SELECT", "FROM", "WHERE", "GROUP BY", "ORDER BY"};
  for (const char* word : words) {
    const QString keyword = QString::fromLatin1(word);
    const QString first = keyword.section(u' ', 0, 0);
    qsizetype at = FindMySQLKeyword(text, first);
    // GROUP and ORDER count only when BY follows.
    while (at >= 0 && keyword.contains(u' ')) {
      // BY may be found much further on, so only blanks may lie between the two words; otherwise
      // the search moves to the next GROUP or ORDER.
      const qsizetype by = FindMySQLKeyword(text, QStringLiteral("BY"), at + first.size());
      if (by >= 0 && text.mid(at + first.size(), by - at - first.size()).trimmed().isEmpty()) break;
      at = FindMySQLKeyword(text, first, at + first.size());
    }
    if (at < 0) continue;
    qsizetype end = at + first.size();
    // The 2 is the length of BY, so the pair stays together on its line.
    if (keyword.contains(u' ')) end = FindMySQLKeyword(text, QStringLiteral("BY"), end) + 2;
    // The blanks around the keyword give way to the line breaks.
    qsizetype after = end;
    while (after < text.size() && text[after] == u' ') ++after;
    qsizetype before = at;
    while (before > 0 && text[before - 1] == u' ') --before;
    const QString head =
        keyword == u"SELECT" ? text.left(before) : text.left(before) + QStringLiteral("\r\n");
    text = head + text.mid(at, end - at) + QStringLiteral("\r\n  ") + text.mid(after);
  }
  return text.trimmed();
}

// Takes what follows the first AS keyword, without a trailing check option: "... AS select 1 WITH
// LOCAL CHECK OPTION" gives "select 1". The option is held as a property and written by
// GetCheckOptionClause, so leaving it in the body would write it twice. A text without AS gives an
// empty body.
QString TMyView::BodyOfDefinition(const QString& definition) {
  const qsizetype as = FindMySQLKeyword(definition, QStringLiteral("AS"));
  if (as < 0) return QString();
  QString body = definition.mid(as + 2);
  for (const QString& option :
       {QStringLiteral("WITH LOCAL CHECK OPTION"), QStringLiteral("WITH CASCADED CHECK OPTION")})
    if (body.trimmed().endsWith(option, Qt::CaseInsensitive)) body = body.trimmed().chopped(option.size());
  return body.trimmed();
}

bool TMyView::CanShowViews() {
  TMyDatabase* database = MyDatabaseOf(this);
  TMyHost* host = database ? database->GetMyHost() : nullptr;
  // Without a database or host there is nothing to forbid it, so the answer is true.
  return !host || host->GetCanShowViews();
}

bool TMyView::IsDefinitionAvailable() {
  // A new view's text is not read from the server, so the right to show views does not matter for
  // it.
  return IsNew() || CanShowViews();
}

void TMyView::ReadNameFromQuery(TEngQuery* query, QString& name) {
  TMyDatabase* database = MyDatabaseOf(this);
  if (database && !database->SupportsInformationSchema()) {
    // Without an information schema the name is taken by position, as the first column of the row.
    query->GetFieldAsStringByIndex(0, name);
    return;
  }
  TMetaView::ReadNameFromQuery(query, name);
}

void TMyView::GetServerDefinition(QString& text) {
  text.clear();
  if (CanShowViews()) TMetaView::GetServerDefinition(text);
}

void TMyView::LoadFromQuery(TEngQuery* query, int flags) {
  // Bit 0 of the flags asks for the full load; without it only the inherited part is read.
  const bool full = flags & 1;
  if (full) {
    if (GetName().isEmpty()) {
      QString name;
      ReadNameFromQuery(query, name);
      SetObjectName(name);
    }
    GetServerDefinition(FServerDefinition);
  }
  TMetaView::LoadFromQuery(query, flags);
  if (!full) return;
  QString body;
  if (CanShowViews()) {
    const QString column = query->GetString(QStringLiteral("body"));
    // The body column is used only where the version test fails and the column is not blank;
    // otherwise the body is cut from the server's definition, and stays empty if that is empty
    // too.
    if (!column.trimmed().isEmpty() && !IsServerVersion(5, 1, 0, 0))
      body = column;
    else if (!FServerDefinition.isEmpty())
      body = BodyOfDefinition(FServerDefinition);
    body = FormatBody(body);
  } else {
    body = QStringLiteral("[Error: body not accessible]");
  }
  // Taken before the setters below, which can mark the view modified; the marks are cleared at the
  // end only if there were none before, so pending edits stay marked.
  const bool wasModified = IsModified();
  SetQueryText(body);
  SetCheckOption(query->GetString(QStringLiteral("CHECK_OPTION"))
                     .trimmed()
                     .compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0);
  // ALGORITHM=<keyword> of the server's definition.
  const QString upper = FServerDefinition.toUpper();
  const qsizetype at = upper.indexOf(QLatin1String("ALGORITHM="));
  if (at >= 0) {
    // 10 is the length of "ALGORITHM=". In "CREATE ALGORITHM=MERGE DEFINER=..." the match is at 7,
    // the keyword starts at 17 and the blank is at 22, which gives MERGE. With no blank after it,
    // the rest of the text is taken.
    const qsizetype start = at + 10;
    const qsizetype end = upper.indexOf(u' ', start);
    GetMyProperties()->GetAlgorithm()->SetStateByKey(upper.mid(start, end < 0 ? -1 : end - start));
    GetMyProperties()->GetAlgorithm()->ClearModified(false);
  }
  if (!wasModified) ClearModifications(false);
}

void TMyView::GetAlterScript(QString& text) {
  TMetaView::GetAlterScript(text);
  // A changed body leaves the inherited script as it is. Other changes, such as the algorithm or
  // security, have no separate statement in MySQL, so the whole definition is appended.
  if (HasChangeDetail(mdBody) || !IsModified()) return;
  QString definition;
  GetDefinition(definition);
  AppendWithSeparator(text, definition, QStringLiteral("\r\n\r\n"));
}

void TMyView::GetDropIfExistsScript(QString& text, bool) {
  text = GetDropIfExistsStatement(this);
}

void TMyView::GetTypeKeyword(int purpose, QString& text) {
  TMyDatabase* database = MyDatabaseOf(this);
  if (purpose == 1 && database)
    database->GetGrantTableKeyword(text);
  else
    TMetaView::GetTypeKeyword(purpose, text);
}

void TMyView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Cleared first, so a view without a database reports no privileges.
  privileges = 0;
  if (TMyDatabase* database = MyDatabaseOf(this)) database->GetTablePrivileges(privileges);
}

// MySQL's grammar fixes this order: ALGORITHM, then DEFINER, then SQL SECURITY, all ahead of the
// word VIEW.
void TMyView::GetCreateKeyword(QString& text) {
  TMetaView::GetCreateKeyword(text);
  QString part;
  GetMyProperties()->GetAlgorithm()->GetSQLClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  AppendWithSeparator(text, MyDefinerClause(this), QStringLiteral(" "));
  GetMyProperties()->GetSecurity()->GetSQLClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
}

void TMyView::GetCheckOptionClause(QString& text) {
  text.clear();
  if (!GetCheckOption()) return;
  TMyViewCheckOptionKind* kind = GetMyProperties()->GetCheckOptionKind();
  QString keyword;
  // An unmodified cascaded kind is written as plain WITH CHECK OPTION, which MySQL takes as
  // cascaded; a local or modified kind is spelled out.
  if (kind->IsLocal() || kind->IsModified()) kind->GetState()->StateMethods()->GetSQLText(keyword);
  text = QStringLiteral("WITH");
  AppendWithSeparator(text, keyword, QStringLiteral(" "));
  text += QStringLiteral(" CHECK OPTION");
}

// ---------------------------------------------------------------------------------------------------
// TMyViews

bool TMyViews::AcceptQueryRow(TEngQuery* query) {
  // A row the inherited filter rejects stays rejected. The type must then be exactly VIEW, so BASE
  // TABLE and SYSTEM VIEW rows are dropped.
  if (!TMetaViews::AcceptQueryRow(query)) return false;
  // A listing of tables and views together tells them apart by its Table_type column; the
  // catalog's view listing holds views only.
  if (query->FieldExists(QStringLiteral("Table_type")))
    return query->GetString(QStringLiteral("Table_type")) == u"VIEW";
  return true;
}
