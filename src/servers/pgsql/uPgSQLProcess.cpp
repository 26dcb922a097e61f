/*
 * Turns what a PostgreSQL server returns as text into values the program can use: a session row
 * becomes a property bag with a real time stamp, an error message is reduced to its offending
 * token, and an access-control list is cut into grant items. A session row enters through
 * LoadFromQuery, which fills the bag that GetApplicationName reads back. The token and ACL
 * routines share no state with the sessions or each other; both clear their output first, so a
 * caller can reuse one variable.
 */
#include "uPgSQLProcess.h"

#include "DBACoreHost.h"

#include <QDateTime>
#include <QRegularExpression>

// ---------------------------------------------------------------------------------------------------
// Processes

TPgProcessProperties::TPgProcessProperties(TVGObject* parent) : TMetaProcessProperties(parent) {
  ApplicationName = AddStringProperty();
}

namespace {

// backend_start as a time stamp; none before 8.1, where the column is the text 'N/A'. A text time
// stamp ("2026-12-15 07:40:12.123456+00") is read as ISO, its hour-only offset completed.
QDateTime BackendStartOf(TEngQuery* query, const QString& column) {
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(column));
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
  if (value.typeId() != QMetaType::QString) return QDateTime();
  QString text = value.toString().trimmed();
  if (text.size() > 10 && text.at(10) == u' ') text[10] = u'T';
  static const QRegularExpression hourOffset(QStringLiteral("[+-]\\d\\d$"));
  // The length test keeps a bare date out, because the tail of "2026-12-15" also looks like an
  // offset. Date and time to the second take 19 characters, so only longer text can carry one:
  // "+00" becomes "+00:00", while "+05:30" does not match and stays.
  if (text.size() > 19 && hourOffset.match(text).hasMatch()) text += QStringLiteral(":00");
  // Text that is no time stamp, such as 'N/A', gives an invalid QDateTime.
  return QDateTime::fromString(text, Qt::ISODateWithMs);
}

}  // namespace

void TPgProcessProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcessProperties::LoadFromQuery(query, flags);
  QString column;
  GetConnectTimeColumn(column);
  // Set after the base has loaded, so this typed value is the one that stays.
  ConnectTimeValue->SetValue(BackendStartOf(query, column));
  ApplicationName->SetValue(query->GetString(QStringLiteral("application_name")));
}

TVGObjectClass TPgProcess::TClassMethods::GetPropertiesClass() const {
  return TPgProcessProperties::ClassRef();
}

void TPgProcess::GetKillStatement(QString& text) {
  // pg_terminate_backend ends the whole session, not just its running statement.
  text = FormatKillStatement(QStringLiteral("SELECT pg_terminate_backend(%1)"));
}

void TPgProcess::GetApplicationName(QString& text) {
  auto* properties = dynamic_cast<TPgProcessProperties*>(GetProperties());
  text = properties ? properties->ApplicationName->GetValue() : QString();
}

// ---------------------------------------------------------------------------------------------------
// Error tokens

void ExtractPgErrorToken(const QString& message, QString& token) {
  token.clear();
  const auto options = QRegularExpression::DotMatchesEverythingOption;
  static const QRegularExpression line(QStringLiteral("LINE (\\d+):\\s*((\\S|[ ])*)"), options);
  static const QRegularExpression nearText(QStringLiteral("near \"(.*)\""), options);
  static const QRegularExpression relation(QStringLiteral("relation \"(.*)\" does not exist"), options);
  static const QRegularExpression schema(QStringLiteral("schema \"(.*)\" does not exist"), options);
  static const QRegularExpression missingFrom(QStringLiteral("missing FROM-clause entry for table \"(.*)\""),
                                              options);
  static const QRegularExpression column(QStringLiteral("column (.*) does not exist"), options);

  // The order decides when several patterns fit. For column "x" of relation "y" does not exist,
  // the relation test answers y before the column pattern could capture both names. The LINE
  // capture stops at the first line break, which leaves out the caret line below the quoted
  // source.
  if (const auto m = line.match(message); m.hasMatch()) {
    token = m.captured(2);
  } else if (const auto m = nearText.match(message); m.hasMatch()) {
    token = m.captured(1);
  } else if (const auto m = relation.match(message); m.hasMatch()) {
    token = m.captured(1);
    // Cuts at the first full stop: "sales.orders" gives orders.
    const qsizetype dot = token.indexOf(u'.');
    if (dot >= 0) token = token.mid(dot + 1);
  } else if (const auto m = schema.match(message); m.hasMatch()) {
    token = m.captured(1);
  } else if (const auto m = missingFrom.match(message); m.hasMatch()) {
    token = m.captured(1) + u'.';
  } else if (const auto m = column.match(message); m.hasMatch()) {
    token = m.captured(1);
    // A lone quote mark is both start and end, hence the length test.
    if (token.size() >= 2 && token.startsWith(u'"') && token.endsWith(u'"'))
      token = token.mid(1, token.size() - 2);
  }
}

// ---------------------------------------------------------------------------------------------------
// ACL items

namespace {

// The text before the separator, the rest left after it; without the separator all of it.
QString CutOff(QString& text, QChar separator) {
  const qsizetype at = text.indexOf(separator);
  QString head;
  // Emptying the text here is what ends the loop in ParseACLItems after the last item.
  if (at < 0) {
    head = text;
    text.clear();
  } else {
    head = text.left(at);
    text = text.mid(at + 1);
  }
  return head;
}

}  // namespace

void ParseACLItems(const QString& aclText, bool withGrantor, TPgGrantItems& items) {
  items.clear();
  QString text = aclText.trimmed();
  if (text.startsWith(u'{')) {
    text.remove(0, 1);
    // Else the last item's privileges would end in the closing brace where no grantor follows.
    if (text.endsWith(u'}')) text.chop(1);
  }
  while (!text.isEmpty()) {
    if (text.startsWith(u'"')) text.remove(0, 1);
    TPgGrantItem item;
    if (text.startsWith(QStringLiteral("group "))) {
      text.remove(0, 6);
      item.Grantee = CutOff(text, u'=');
      item.IsGroup = true;
    } else {
      item.Grantee = CutOff(text, u'=');
      if (item.Grantee.endsWith(u'"')) item.Grantee.chop(1);
    }
    // A name the array quoted for its blanks or quotes: \"name\" (its closing quote may be
    // gone already with the item's own).
    if (item.Grantee.startsWith(QStringLiteral("\\\""))) {
      item.Grantee = item.Grantee.mid(2);
      if (item.Grantee.endsWith(QStringLiteral("\\\"")))
        item.Grantee.chop(2);
      else if (item.Grantee.endsWith(u'\\'))
        item.Grantee.chop(1);
    }
    if (withGrantor) {
      item.Privileges = CutOff(text, u'/');
      // Drops the grantor, together with the closing quote of a quoted item.
      CutOff(text, u',');
    } else {
      item.Privileges = CutOff(text, u',');
    }
    if (!item.Privileges.isEmpty()) {
      // PostgreSQL writes a grant to everybody with nothing before the equals sign, as in
      // =r/postgres.
      if (item.Grantee.isEmpty()) {
        item.Grantee = QStringLiteral("PUBLIC");
        item.IsGroup = true;
      }
      items.append(item);
    }
    if (text.startsWith(u'"')) text.remove(0, 1);
    if (text.startsWith(u'}')) text.remove(0, 1);
  }
}
