#pragma once
// Full-text catalogs of an MS SQL database: CREATE FULLTEXT CATALOG with its filegroup, path,
// accent sensitivity, default mark and owner; an existing catalog changes only by a rebuild with
// another accent sensitivity and by becoming the default (one ALTER FULLTEXT CATALOG each).
//
//   CREATE FULLTEXT CATALOG [cat]\r\n  ON FILEGROUP [FG1]\r\n  IN PATH 'D:\FT\'
//   \r\n  WITH ACCENT_SENSITIVITY = OFF\r\nGO
//
// The path is the server's folder, typed as text and written as a string literal with "'"
// doubled; names are bracketed with "]" doubled. Threads: the metadata model's. Secrets: none.

#include "MetaObject.h"

class TMsFullTextCatalog : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMsFullTextCatalog, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetFileGroup() const { return FFileGroup; }
  // Only while new.
  void SetFileGroup(const QString& value);
  const QString& GetPath() const { return FPath; }
  // Only while new.
  void SetPath(const QString& value);
  bool IsAccentSensitive() const { return FAccentSensitive; }
  void SetAccentSensitive(bool value);
  bool IsDefault() const { return FIsDefault; }
  // An existing default catalog stays the default (another one takes the mark).
  void SetIsDefault(bool value);
  bool IsFileGroupReadOnly() { return !IsNew(); }
  bool IsPathReadOnly() { return !IsNew(); }
  bool IsDefaultReadOnly() { return !IsNew() && FLoadedDefault; }

  // "groupname", the folder of "path", "is_accent_sensitivity_on", "is_default" with detail.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("FULLTEXT CATALOG"); }
  bool CanChangeOwner() override { return IsNew(); }
  bool UseTransaction() override { return false; }
  bool SupportsDependencies() override { return false; }
  void ClearModifications(bool keep) override;
  bool IsModified() override;
  void Assign(TObject* source) override;

 private:
  void ReadOnlyFailure(const char* what);

  QString FFileGroup;
  QString FPath;
  bool FAccentSensitive = true;
  bool FIsDefault = false;
  bool FLoadedAccentSensitive = true;
  bool FLoadedDefault = false;
};

class TMsFullTextCatalogs : public TMetaObjectList {
  VG_OBJECT(TMsFullTextCatalogs, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// The folder part of a catalog path: up to and including its last backslash; empty without one.
QString MsFullTextFolder(const QString& path);
