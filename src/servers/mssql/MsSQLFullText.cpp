/*
 * Holds a full-text catalog's properties and turns them into CREATE or ALTER FULLTEXT CATALOG
 * statements. A load with detail fills the properties and copies accent sensitivity and the
 * default mark into a loaded baseline. The setters touch only the current values, and the alter
 * script and the modified test come from comparing the two. ClearModifications without keep moves
 * the baseline forward, so the alter script must be taken before that call.
 */
#include "MsSQLFullText.h"

#include "MetaDatabase.h"
#include "MsSQLCommon.h"
#include "MsSQLStorageRows.h"
#include "uException.h"

namespace {

// A statement already ending in GO is returned unchanged, so its batch is not ended twice.
QString Terminated(const QString& statement) {
  return statement.endsWith(QLatin1String("\r\nGO")) ? statement : statement + QStringLiteral("\r\nGO");
}

}  // namespace

QString MsFullTextFolder(const QString& path) {
  // For D:\FT\cat the last backslash is at index 5, so left(6) gives D:\FT\.
  const qsizetype slash = path.lastIndexOf(u'\\');
  return slash < 0 ? QString() : path.left(slash + 1);
}

TVGObjectClass TMsFullTextCatalog::TClassMethods::GetOwnerClass() const {
  return TMsFullTextCatalogs::ClassRef();
}

void TMsFullTextCatalog::ReadOnlyFailure(const char* what) {
  throw Exception(QStringLiteral("The %1 of the existing full-text catalog %2 cannot change.")
                      .arg(QLatin1String(what), GetName()));
}

void TMsFullTextCatalog::SetFileGroup(const QString& value) {
  if (value == FFileGroup) return;
  // Tested after the equality check, so setting an existing catalog's filegroup to its present
  // value does not throw.
  if (IsFileGroupReadOnly()) ReadOnlyFailure("filegroup");
  FFileGroup = value;
  PropertyChanged(1);
}

void TMsFullTextCatalog::SetPath(const QString& value) {
  if (value == FPath) return;
  if (IsPathReadOnly()) ReadOnlyFailure("path");
  FPath = value;
  PropertyChanged(1);
}

void TMsFullTextCatalog::SetAccentSensitive(bool value) {
  if (value == FAccentSensitive) return;
  FAccentSensitive = value;
  PropertyChanged(1);
}

void TMsFullTextCatalog::SetIsDefault(bool value) {
  if (value == FIsDefault) return;
  // The lock depends on the loaded mark, so a mark newly set on an existing catalog can still be
  // withdrawn before the baseline moves.
  if (IsDefaultReadOnly()) ReadOnlyFailure("default mark");
  FIsDefault = value;
  PropertyChanged(1);
}

void TMsFullTextCatalog::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Without detail the properties and their baseline keep their earlier values.
  if (!(flags & rfRows)) return;
  const QString what = QStringLiteral("full-text catalog \"%1\"").arg(GetName());
  FFileGroup = MsStorageRowText(query, QStringLiteral("groupname"), what).trimmed();
  FPath = MsFullTextFolder(MsStorageRowText(query, QStringLiteral("path"), what));
  FAccentSensitive = MsStorageRowBool(query, QStringLiteral("is_accent_sensitivity_on"), what);
  FIsDefault = MsStorageRowBool(query, QStringLiteral("is_default"), what);
  FLoadedAccentSensitive = FAccentSensitive;
  FLoadedDefault = FIsDefault;
}

void TMsFullTextCatalog::GetDefinition(QString& text) {
  QString head = QStringLiteral("CREATE FULLTEXT CATALOG ") + MsQuoteName(GetName());
  QStringList options;
  if (!FFileGroup.isEmpty()) options << QStringLiteral("ON FILEGROUP ") + MsQuoteName(FFileGroup);
  if (!FPath.isEmpty()) options << QStringLiteral("IN PATH ") + MsQuoteString(FPath);
  if (!FAccentSensitive) options << QStringLiteral("WITH ACCENT_SENSITIVITY = OFF");
  if (FIsDefault) options << QStringLiteral("AS DEFAULT");
  TMetaDatabase* db = GetDatabase();
  // An owner equal to the connection's user, in any letter case, is left out; without a database
  // every non-empty owner is written.
  if (!GetOwner().isEmpty() && (!db || GetOwner().compare(db->GetUserName(), Qt::CaseInsensitive) != 0))
    options << QStringLiteral(" AUTHORIZATION ") + MsQuoteName(GetOwner());
  for (const QString& option : options) head += QStringLiteral("\r\n  ") + option;
  text = Terminated(head);
}

void TMsFullTextCatalog::GetAlterScript(QString& text) {
  text.clear();
  if (IsNew()) return;
  const QString head = QStringLiteral("ALTER FULLTEXT CATALOG ") + MsQuoteName(GetName());
  // Each change is its own batch: switching sensitivity off and taking the default mark gives a
  // REBUILD, a blank line, then AS DEFAULT.
  if (FAccentSensitive != FLoadedAccentSensitive)
    text = Terminated(head + QStringLiteral("\r\nREBUILD WITH ACCENT_SENSITIVITY = ") +
                      (FAccentSensitive ? QStringLiteral("ON") : QStringLiteral("OFF")));
  if (FIsDefault && !FLoadedDefault) {
    if (!text.isEmpty()) text += QStringLiteral("\r\n\r\n");
    text += Terminated(head + QStringLiteral("\r\nAS DEFAULT"));
  }
}

void TMsFullTextCatalog::ClearModifications(bool keep) {
  TMetaObject::ClearModifications(keep);
  // With keep the old baseline stays, so pending differences still count as modified.
  if (keep) return;
  FLoadedAccentSensitive = FAccentSensitive;
  FLoadedDefault = FIsDefault;
}

bool TMsFullTextCatalog::IsModified() {
  return FAccentSensitive != FLoadedAccentSensitive || FIsDefault != FLoadedDefault ||
         TMetaObject::IsModified();
}

void TMsFullTextCatalog::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMsFullTextCatalog*>(source);
  if (!other || other == this) return;
  // The baseline is not copied, so copied values that differ from it count as changes.
  FFileGroup = other->FFileGroup;
  FPath = other->FPath;
  FAccentSensitive = other->FAccentSensitive;
  FIsDefault = other->FIsDefault;
}
