#pragma once
// PostgreSQL foreign-data objects: foreign servers (TPgForeignServer), the user mappings of a
// server (TPgUserMapping, named by the mapped role, "public" for PUBLIC) and foreign tables
// (TPgForeignTable, columns like a table's). All three carry generic options, name=value pairs
// the wrapper interprets, written as OPTIONS (name 'value', ...) in CREATE and as the differences
// (ADD, SET, DROP) in ALTER.
//
// Secrets: options of a user mapping often hold the remote password. The display text of any
// option list shows the values of options named like a password masked; the SQL monitor masks
// them in the statements it reports. The CREATE and ALTER scripts carry the value itself, since
// the server must receive it.
//
// Option names are written as identifiers and values as string literals of the server's own
// quoting, so quotes and backslashes inside them arrive unchanged.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

#include <QStringList>

class TPgDatabase;

// Change details of the foreign-data objects.
enum : int { pdRemoteOptions = 1001, pdForeignServerVersion = 1002 };

// Options whose value is a secret: password, passwd, pwd (passfile aside), and anything named with
// "secret" or "token".
bool IsPgSecretOption(const QString& name);

// The options of a foreign server, user mapping or foreign table: "name=value" entries as the
// server holds them (previous: loaded or last saved) and as edited (current).
class TPgRemoteAccessOptions {
 public:
  const QStringList& GetOptions() const { return FCurrent; }
  const QStringList& GetPreviousOptions() const { return FPrevious; }
  // The elements of the catalog's options array ("{a=1,b=2}", elements possibly double-quoted);
  // both lists.
  void LoadFromArray(const QString& text);
  // False when the list is the same as the current one.
  bool SetOptions(const QStringList& options);
  // The current list becomes the previous one.
  void MarkSaved() { FPrevious = FCurrent; }
  // "\r\n    OPTIONS (name 'value', ...)"; empty without options.
  QString GetSQLClause(TPgDatabase* database) const;
  // "name 'value', ..." of the current list; empty without options.
  QString GetOptionItems(TPgDatabase* database) const;
  // "\r\n    OPTIONS (...)" of the differences; empty when there are none.
  QString GetAlterClause(TPgDatabase* database) const;
  // The differences of the current list against the previous: "name 'value'" for a new name,
  // "SET name 'value'" for a changed value, "DROP name" for a name gone; joined by ", ".
  QString GetDifferences(TPgDatabase* database) const;
  // The current list as comma text, the values of password options masked.
  QString GetDisplayText() const;

 private:
  QStringList FCurrent;
  QStringList FPrevious;
};

// The option interface the option editors use.
class IPgRemoteAccessObject {
 public:
  virtual ~IPgRemoteAccessObject() = default;
  virtual TPgRemoteAccessOptions& GetRemoteOptions() = 0;
  // Records pdRemoteOptions when the list changes.
  virtual void SetRemoteOptions(const QStringList& options) = 0;
};

class TPgUserMappings : public TMetaObjectList {
  VG_OBJECT(TPgUserMappings, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TPgForeignServer : public TMetaObject, public IPgRemoteAccessObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgForeignServer, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  ~TPgForeignServer() override;

  const QString& GetWrapperName() const { return FWrapperName; }
  void SetWrapperName(const QString& value) { FWrapperName = value; }
  const QString& GetServerType() const { return FServerType; }
  void SetServerType(const QString& value) { FServerType = value; }
  const QString& GetServerVersion() const { return FServerVersion; }
  // Records pdForeignServerVersion when it differs.
  void SetServerVersion(const QString& value);
  TMetaObjectList* GetUserMappings() const { return FUserMappings.get(); }

  TPgRemoteAccessOptions& GetRemoteOptions() override { return FOptions; }
  void SetRemoteOptions(const QStringList& options) override;

  void CreateChildLists() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SERVER"); }
  bool SupportsCascadeDrop() override { return true; }
  bool CanChangeOwner() override { return true; }
  void GetDefinition(QString& text) override;
  // The server's statement, then those of its user mappings.
  void GetCreateScript(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;

 private:
  QString FWrapperName = QStringLiteral("postgres_fdw");
  QString FServerType;
  QString FServerVersion;
  TPgRemoteAccessOptions FOptions;
  TOwned<TMetaObjectList> FUserMappings;
};

class TPgUserMapping : public TMetaObject, public IPgRemoteAccessObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool ClassHasOwner() const override { return false; }
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TPgUserMapping, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  TPgRemoteAccessOptions& GetRemoteOptions() override { return FOptions; }
  void SetRemoteOptions(const QStringList& options) override;

  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("USER MAPPING"); }
  bool CanRename() override { return IsNew(); }
  bool HasNameChoices() override { return true; }
  // The base choices and the server's roles.
  void GetNameChoices(TWideStrings* strings) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;

 private:
  // "FOR user\r\n  SERVER server": PUBLIC as the keyword, any other role quoted.
  QString Target();
  TPgRemoteAccessOptions FOptions;
};

class TPgForeignTable : public TMetaFieldContainer, public IPgRemoteAccessObject {
  VG_OBJECT(TPgForeignTable, TMetaFieldContainer)
 public:
  using TMetaFieldContainer::TMetaFieldContainer;

  const QString& GetServerName() const { return FServerName; }
  void SetServerName(const QString& value) { FServerName = value; }
  TPgRemoteAccessOptions& GetRemoteOptions() override { return FOptions; }
  void SetRemoteOptions(const QStringList& options) override;

  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("FOREIGN TABLE"); }
  bool SupportsCascadeDrop() override { return true; }
  bool CanChangeOwner() override { return true; }
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;

 private:
  QString FServerName;
  TPgRemoteAccessOptions FOptions;
};
