#pragma once
// A server kind, a database and a table class for the change-tracking tests: the table names
// itself "TABLE" in its statements, has a fixed definition, covers default and not-null changes in
// one ALTER statement, and lets a test choose whether it recreates, whether its DDL is
// transactional and whether it has grants; the database renames tables with ALTER TABLE ...
// RENAME TO and reports one grant on every object.

#include "DBACoreEngine.h"
#include "TestServerKind.h"

// A grant that states itself as the text it was given.
class TChangeTestGrant : public TMetaGrant {
  VG_OBJECT(TChangeTestGrant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;
  void GetDefinition(QString& text) override { text = Statement; }
  QString Statement;
};

class TChangeTestDatabase : public TMetaDatabase {
  VG_OBJECT(TChangeTestDatabase, TMetaDatabase)
 public:
  using TMetaDatabase::TMetaDatabase;
  // Every object has SELECT granted to bob; grantees hold SELECT on "t".
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override {
    ++GrantFetches;
    auto* grant = static_cast<TChangeTestGrant*>(list->AddNew());
    QString name;
    GetObjectSQLName(object, name);
    grant->Statement = QStringLiteral("GRANT SELECT ON %1 TO bob;").arg(name);
  }
  void FetchGranteeGrants(TMetaObject* object, TMetaObjectList* list) override {
    auto* grant = static_cast<TChangeTestGrant*>(list->AddNew());
    grant->Statement = QStringLiteral("GRANT SELECT ON t TO %1;").arg(QuoteIdentifier(object->GetName()));
  }
  bool SupportsCascadeDrop() override { return Cascade; }
  int GrantFetches = 0;
  bool Cascade = false;
  void BuildRenameStatement(TMetaObject* object, QString& text) override {
    QString name;
    GetObjectSQLName(object, name);
    text = QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(name, QuoteIdentifier(object->GetName()));
  }
};

class TChangeTestTable : public TMetaTable {
  VG_OBJECT(TChangeTestTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;

  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
  void GetDefinition(QString& text) override {
    text =
        Definition.isEmpty() ? QStringLiteral("CREATE TABLE %1 (a INTEGER);").arg(QuotedName()) : Definition;
  }
  bool NeedsRecreate() override { return Recreate; }
  bool UsesStateKeeper() override { return KeepsState; }
  bool RecreateOnRename() override { return RecreateRename; }
  bool UseTransaction() override { return Transactional; }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override { privileges = Grantable ? 1 : 0; }
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override {
    text.clear();
    if (item->Detail != mdDefault && item->Detail != mdFieldFlags) return;
    text = QStringLiteral("ALTER TABLE %1 ALTER a SET DEFAULT 0, ALTER a SET NOT NULL;").arg(QuotedName());
    GetModifyList()->MarkDetailsHandled({mdDefault, mdFieldFlags});
  }

  QString QuotedName() { return GetDatabase()->QuoteIdentifier(GetName()); }

  QString Definition;
  bool Recreate = false;
  bool RecreateRename = false;
  bool Transactional = true;
  bool Grantable = false;
  bool KeepsState = false;
};

// A column that sets its default with an ALTER statement on its table.
class TChangeTestField : public TMetaField {
  VG_OBJECT(TChangeTestField, TMetaField)
 public:
  using TMetaField::TMetaField;
  void GetAlterPropertyScript(TModifyItem*, QString& text) override {
    text = QStringLiteral("ALTER TABLE \"T1\" ALTER COLUMN %1 SET DEFAULT 1;")
               .arg(GetDatabase()->QuoteIdentifier(GetName()));
  }
};

// The generic kind whose grants are TChangeTestGrant.
class TChangeTestClassManager : public TGenericKindClassManager {
 public:
  struct TClassMethods : TGenericKindClassManager::TClassMethods {
    TVGObjectClass GetGrantClass() const override { return TChangeTestGrant::ClassRef(); }
  };
  VG_CLASS_MANAGER(TChangeTestClassManager, TGenericKindClassManager)
};
