/*
 * Fills an Oracle view from one row of the view catalog query and writes its DDL back out. Loading
 * and copying set the same private fields, and the two row helpers turn missing, null or malformed
 * columns into empty values, so loading needs no checks of its own for them. The definition starts
 * from the text the base class builds, then adds the triggers and, in one saving mode, the
 * comment.
 */
#include "OraViews.h"

#include "OraCommon.h"
#include "OraObjects.h"
#include "StringProcs.h"

namespace {

// The column's existence is tested before its null state, so a column the query left out gives an
// empty string and is never looked up.
QString RowText(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return QString();
  return query->GetString(column).trimmed();
}

// Text that is no integer, or is too large for an int, gives 0, just as a null column does: "120"
// gives 120, "" gives 0.
int RowInteger(TEngQuery* query, const QString& column) {
  const QString text = RowText(query, column);
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

// The privilege kinds of the framework an Oracle view offers: select, insert, update, delete,
// references, debug and flashback.
constexpr int kViewPrivileges[] = {1, 2, 3, 4, 20, 33, 34};

}  // namespace

void TOraView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (TVGObjectClass cls : {TOraField::ClassRef(), TOraViewTrigger::ClassRef(), TOraError::ClassRef()})
    classes.Add(cls);
}

void TOraView::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  GetOraPageSelect(this, count, offset, text);
}

void TOraView::Assign(TObject* source) {
  TMetaView::Assign(source);
  auto* other = dynamic_cast<TOraView*>(source);
  // A source of another class has had only its common part copied by the base call; the Oracle
  // attributes here then keep their values.
  if (!other || other == this) return;
  FTextLength = other->FTextLength;
  FTypeTextLength = other->FTypeTextLength;
  FTypeText = other->FTypeText;
  FOidTextLength = other->FOidTextLength;
  FOidText = other->FOidText;
  FViewTypeOwner = other->FViewTypeOwner;
  FViewType = other->FViewType;
  FSuperviewName = other->FSuperviewName;
  FUpdatable = other->FUpdatable;
}

void TOraView::GetDefinition(QString& text) {
  TMetaView::GetDefinition(text);
  if (TMetaObjectList* triggers = GetTriggers()) {
    QStringList definitions;
    for (int i = 0; i < triggers->GetCount(); ++i) {
      QString definition;
      // The string is new in each round, so an item that is no metadata object leaves it empty and
      // is skipped below.
      if (auto* trigger = dynamic_cast<TMetaObject*>(triggers->GetItem(i))) trigger->GetDefinition(definition);
      if (!definition.isEmpty()) definitions << definition;
    }
    // The leading break parts the triggers from the view: with triggers A and B the text gains a
    // blank line, A, a blank line, B.
    if (!definitions.isEmpty()) text += QStringLiteral("\r\n\r\n") + definitions.join(QStringLiteral("\r\n\r\n"));
  }
  if (IsSavingInPlace() && SupportsComments()) {
    QString comment;
    GetCommentScript(comment);
    comment = TrimBlankLines(comment);
    if (!comment.isEmpty()) text += QStringLiteral("\r\n\r\n") + comment;
  }
}

void TOraView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  // Without a "body" column the query text already held stays; a null body clears it.
  if (query->FieldExists(QStringLiteral("body"))) {
    // The server's text as it is: only the line breaks are made the editors' ones.
    const QString body = query->FieldIsNullByName(QStringLiteral("body")) ? QString()
                                                                           : query->GetString(QStringLiteral("body"));
    SetQueryText(OraNormalizeLineBreaks(body).trimmed());
  }
  FForce = false;
  // The attributes below are read only when bit 1 is set: flags 3 goes on, flags 2 stops here and
  // leaves the earlier values.
  if (!(flags & 1)) return;
  FTextLength = RowInteger(query, QStringLiteral("VIEW_TEXT_LENGTH"));
  FTypeTextLength = RowInteger(query, QStringLiteral("VIEW_TYPE_TEXT_LENGTH"));
  FTypeText = RowText(query, QStringLiteral("VIEW_TYPE_TEXT"));
  FOidTextLength = RowInteger(query, QStringLiteral("VIEW_OID_TEXT_LENGTH"));
  FOidText = RowText(query, QStringLiteral("VIEW_OID_TEXT"));
  FViewTypeOwner = RowText(query, QStringLiteral("VIEW_VIEW_TYPE_OWNER"));
  FViewType = RowText(query, QStringLiteral("VIEW_VIEW_TYPE"));
  TMetaDatabase* database = GetDatabase();
  FSuperviewName = database && database->IsServerVersion(9, 0, 0, 0)
                       ? RowText(query, QStringLiteral("VIEW_SUPERVIEW_NAME"))
                       : QString();
  FUpdatable = RowInteger(query, QStringLiteral("VIEW_UPDATABLE")) != 0;
}

void TOraView::GetTypeKeyword(int kind, QString& text) {
  // Oracle has no COMMENT ON VIEW; a view's comment is set with COMMENT ON TABLE.
  if (kind == kpComment)
    text = QStringLiteral("TABLE");
  else if (kind == kpGrant)
    text.clear();
  else
    text = QStringLiteral("VIEW");
}

void TOraView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  // Each kind is a bit number. The 1 is cast before the shift because kinds 33 and 34 lie beyond a
  // 32-bit int.
  for (int kind : kViewPrivileges) privileges |= TPrivilegeSet(1) << kind;
}

void TOraView::GetCreateKeyword(QString& text) {
  text = IsNew() ? QStringLiteral("CREATE") : QStringLiteral("CREATE OR REPLACE");
  if (FForce) text += QStringLiteral(" FORCE");
}
