/*
 * Builds the SQL that creates and changes Firebird package headers and bodies and that adds
 * secondary files to a database. Package source enters either from a catalog row or through
 * SetBody, which reports an edit under mdBody; GetAlterPropertyScript later answers that item with
 * a complete statement from PackageStatement and marks it applied. Secondary files take their
 * numbers from a query row and write them into an ALTER DATABASE statement, while their list
 * proposes new paths derived from the main database file.
 */
#include "DBAIbFbPackage.h"

#include "IbFbDatabase.h"
#include "IbFbTables.h"
#include "IbFbTypeStorage.h"
#include "MetaDisplayProperties.h"
#include "uLocalizer.h"

// ---------------------------------------------------------------------------------------------------
// TIbFbBasePackage

void TIbFbBasePackage::SetBody(const QString& text) {
  // Equal text returns early, so setting the same source again leaves no pending change.
  // PropertyChanged runs before the assignment, while GetBody still returns the old source.
  if (text == FBody) return;
  PropertyChanged(mdBody);
  FBody = text;
}

void TIbFbBasePackage::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Assigns the field directly: going through SetBody would report freshly loaded source as an
  // edit. Without rfRows the source already held stays as it is.
  if (flags & rfRows) FBody = query->GetString(QStringLiteral("body"));
}

void TIbFbBasePackage::Assign(TObject* source) {
  TMetaObject::Assign(source);
  // The cast is to the shared base, so source can be copied between a header and a body as well.
  // Any other source object gets only the base class's copying.
  if (auto* other = dynamic_cast<TIbFbBasePackage*>(source); other && other != this) FBody = other->FBody;
}

void TIbFbBasePackage::GetQueryTextCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langBody"), QStringLiteral("Body"));
}

QString TIbFbBasePackage::PackageStatement(const QString& operation) {
  QString keyword;
  GetTypeKeyword(0, keyword);
  TMetaDatabase* database = GetDatabase();
  // The arg overload with several strings fills all places in one pass, so a "%1" inside the name
  // or the source stays literal. Chained arg calls would replace it. Without a database the name
  // goes in unquoted.
  return SetTermScript(QStringLiteral("%1 %2 %3\r\nAS\r\n%4")
                           .arg(operation, keyword, database ? database->QuoteIdentifier(GetName()) : GetName(),
                                FBody));
}

// ---------------------------------------------------------------------------------------------------
// TIbFbPackage, TIbFbPackageBody

TVGObjectClass TIbFbPackage::TClassMethods::GetOwnerClass() const {
  return TIbFbPackages::ClassRef();
}

TVGDisplayPropertiesClass TIbFbPackage::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaPackageDisplayProperties::ClassRef();
}

TIbFbPackage::TIbFbPackage(TVGObject* parent) : TIbFbBasePackage(parent) {
  // FBody is still empty here, so SetBody reports this default block as a change. A package body
  // object has no such default and starts empty.
  SetBody(QStringLiteral("BEGIN\r\nEND"));
}

void TIbFbPackage::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // The text is already cleared, so a change of another detail yields an empty script.
  if (item->Detail != mdBody) return;
  text = PackageStatement(QStringLiteral("ALTER"));
  // The statement carries the whole current source, so one statement covers several edits of it.
  MarkChangesApplied(mdBody);
}

TVGObjectClass TIbFbPackageBody::TClassMethods::GetOwnerClass() const {
  return TIbFbPackageBodies::ClassRef();
}

TVGDisplayPropertiesClass TIbFbPackageBody::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaPackageBodyDisplayProperties::ClassRef();
}

void TIbFbPackageBody::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail != mdBody) return;
  // RECREATE replaces an existing body and also works when there is none yet.
  text = PackageStatement(QStringLiteral("RECREATE"));
  MarkChangesApplied(mdBody);
}

TVGDisplayPropertiesClass TIbFbPackages::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaPackagesDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TIbFbPackageBodies::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaPackageBodiesDisplayProperties::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDBFile, TIbFbDBFiles

TVGObjectClass TIbFbDBFile::TClassMethods::GetOwnerClass() const {
  return TIbFbDBFiles::ClassRef();
}

QString TIbFbDBFile::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSecondaryFile"), QStringLiteral("Secondary file"));
}

int TIbFbDBFile::TClassMethods::GetClassImageIndex(int kind) const {
  switch (kind) {
    case 0:
      return 74;
    case 1:
      return 195;
    case 2:
      return 196;
    case 3:
      return 197;
    default:
      return 149;
  }
}

void TIbFbDBFile::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FStartPage = IbFbRowInt(query, QStringLiteral("filestartpos"), 0);
  FFlags = IbFbRowInt(query, QStringLiteral("fileflags"), 0);
  FSequence = IbFbRowInt(query, QStringLiteral("filesequence"), 0);
  FLength = IbFbRowInt(query, QStringLiteral("filelength"), 0);
  FShadowNumber = IbFbRowInt(query, QStringLiteral("shadownumber"), 0);
}

void TIbFbDBFile::GetDefinition(QString& text) {
  // The path is a string literal of the statement: its quotes are doubled.
  QString path = GetName();
  // For example, D:\O'K.FDB is written as 'D:\O''K.FDB'.
  path.replace(u'\'', QStringLiteral("''"));
  text = QStringLiteral("ALTER DATABASE\r\n  ADD FILE '%1'").arg(path);
  // Each number is formatted in its own literal before being appended, so a percent sign in the
  // path cannot be taken for a placeholder.
  if (FStartPage > 0) text += QStringLiteral("\r\n  STARTING AT PAGE %1").arg(FStartPage);
  if (FLength > 0) text += QStringLiteral("\r\n  LENGTH %1").arg(FLength);
}

QString TIbFbDBFiles::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSecondaryFiles"), QStringLiteral("Secondary files"));
}

int TIbFbDBFiles::TClassMethods::GetClassImageIndex(int kind) const {
  if (kind == 0) return 75;
  // The list borrows the image a single file has for kind 0, which is 74.
  if (kind == 4) return TIbFbDBFile::ClassRef()->GetClassImageIndex(0);
  return TMetaObjectList::TClassMethods::GetClassImageIndex(kind);
}

// Ignores the proposed base name and the last flag; only the database file's path and the start
// number count.
QString TIbFbDBFiles::GenerateUniqueName(const QString&, int start, bool) {
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  const QString file = database ? database->GetDatabaseFile() : QString();
  const qsizetype slash = std::max({file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'), file.lastIndexOf(u':')});
  const QString directory = slash >= 0 ? AddPathDelimiter(file.left(slash + 1)) : QString();
  const QString fileName = file.mid(slash + 1);
  // Searched in the file name alone, so a dot in a folder name does not matter; shop.v2.fdb splits
  // into shop.v2 and .fdb.
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const QString stem = dot >= 0 ? fileName.left(dot) : fileName;
  const QString extension = dot >= 0 ? fileName.mid(dot) : QString();
  // A server on Windows keeps names in any case and takes them upper-cased; on a POSIX server the
  // path's case is part of the name, so the folder and the file name keep theirs.
  const bool windowsPath =
      file.contains(u'\\') || (file.size() > 1 && file.at(0).isLetter() && file.at(1) == u':');
  // A start below 1 is raised to 1. Numbers are padded to two digits and simply grow longer from
  // 100 on.
  for (int number = std::max(start, 1);; ++number) {
    QString candidate = directory + stem + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + extension;
    // Upper-casing comes before the lookup, so the name tested is exactly the name returned.
    // /db/shop.fdb keeps its case and gives /db/shop01.fdb.
    if (windowsPath) candidate = candidate.toUpper();
    if (!FindByName(candidate)) return candidate;
  }
}
