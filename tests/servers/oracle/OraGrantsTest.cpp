// Oracle grants read from the privilege views over the recorded engine: the privileges on an
// object grantee by grantee, and the privileges a grantee holds object by object.
//
// ALL_TAB_PRIVS, the object grants where the user or PUBLIC is grantee, grantor or owner:
//   GRANTOR VARCHAR2(30) NOT NULL, GRANTEE VARCHAR2(30) NOT NULL, TABLE_SCHEMA VARCHAR2(30) NOT NULL,
//   TABLE_NAME VARCHAR2(30) NOT NULL, PRIVILEGE VARCHAR2(40) NOT NULL, GRANTABLE VARCHAR2(3) (YES or
//   NO), HIERARCHY VARCHAR2(3).

#include "DBAOracleQueryManager.h"
#include "MetaGrants.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"

namespace {

std::vector<TRecordedColumn> PrivilegeColumns(const QStringList& names) {
  std::vector<TRecordedColumn> columns;
  for (const QString& name : names) {
    const bool grantable = name == u"GRANTABLE";
    columns.push_back(RecordedColumn(name, grantable              ? QStringLiteral("VARCHAR2(3)")
                                           : name == u"PRIVILEGE" ? QStringLiteral("VARCHAR2(40)")
                                                                  : QStringLiteral("VARCHAR2(30)")));
  }
  return columns;
}

class OraGrants : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    Server = std::make_unique<TRecordedServer>(QStringList{kOraDriver});
    ScriptOraConnect(
        *Server, QStringLiteral("11.2.0.0.0"),
        QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - Production"));
    THost* host = Db->GetHost();
    host->SetDatabaseName(QStringLiteral("ORCL"));
    host->SetLogin(QStringLiteral("scott"));
    host->SetPassword(QStringLiteral("tiger"));
    host->SetConnected(true);
    Db->SetNew(false);
    // The lists a connect of the database makes.
    Db->CreateDatabaseLists();
    ASSERT_NE(Db->GetUsers(), nullptr);
    Scott = Add<TOraNameSpace>(Db->GetNameSpaces(), Db, QStringLiteral("SCOTT"));
    Emp = Add<TOraTable>(Scott->FindChildMetaList(TOraTable::ClassRef()), Scott, QStringLiteral("EMP"));
    Hr = Add<TMetaObject>(Db->GetUsers(), Db, QStringLiteral("HR"), Db->GetUsers()->GetItemClass());
    Reporting = Add<TOraRole>(Db->GetRoles(), Db, QStringLiteral("REPORTING"));
  }
  void TearDown() override {
    Db->GetHost()->SetConnected(false);
    OraSceneTest::TearDown();
    Server.reset();
  }
  // An object of the list as loaded from the server.
  template <typename T>
  T* Add(TMetaObjectList* list, TVGObject* parent, const QString& name, TVGObjectClass cls = T::ClassRef()) {
    auto* object = static_cast<T*>(cls->Create(parent));
    object->SetObjectName(name);
    static_cast<TMetaObject*>(object)->SetNew(false);
    list->Add(object);
    return object;
  }
  // A list of the class manager's grants.
  TOwned<TMetaObjectList> GrantList() {
    TOwned<TMetaObjectList> list(static_cast<TMetaObjectList*>(TMetaObjectList::ClassRef()->Create(nullptr)));
    list->SetItemClass(Manager->ClassMethods()->GetGrantClass());
    return list;
  }
  // The grant of the grantee in the list; null when there is none.
  static TMetaGrant* GrantOf(TMetaObjectList* list, TMetaObject* grantee, int* count = nullptr) {
    TMetaGrant* found = nullptr;
    int n = 0;
    for (int i = 0; i < list->GetCount(); ++i)
      if (auto* grant = dynamic_cast<TMetaGrant*>(list->GetItem(i));
          grant && grant->GetGrantee() == grantee) {
        found = grant;
        ++n;
      }
    if (count) *count = n;
    return found;
  }

  std::unique_ptr<TRecordedServer> Server;
  TOraNameSpace* Scott = nullptr;
  TOraTable* Emp = nullptr;
  TMetaObject* Hr = nullptr;
  TOraRole* Reporting = nullptr;
};

}  // namespace

TEST_F(OraGrants, PrivilegesOnAnObjectGranteeByGrantee) {
  QString sql;
  GetOracleQueryManager()->GetObjectGrantsQuery(Emp, sql);
  EXPECT_EQ(
      sql,
      "SELECT TP.GRANTEE AS grantee, TP.PRIVILEGE AS PRIVILEGE, TP.GRANTABLE AS GRANTABLE FROM ALL_TAB_PRIVS "
      "TP WHERE (TP.TABLE_SCHEMA = 'SCOTT') AND (TP.TABLE_NAME = 'EMP') ORDER BY TP.GRANTEE");
  // A grantee nobody here knows, a privilege the framework has no kind for, and "yes" in lower
  // case (no server writes it so; it must not count as YES).
  Server->On(sql).Returns(PrivilegeColumns({"grantee", "PRIVILEGE", "GRANTABLE"}),
                          {{QStringLiteral("HR"), QStringLiteral("SELECT"), QStringLiteral("YES")},
                           {QStringLiteral("HR"), QStringLiteral("UPDATE"), QStringLiteral("yes")},
                           {QStringLiteral("HR"), QStringLiteral("INHERIT PRIVILEGES"), QStringLiteral("NO")},
                           {QStringLiteral("NOBODY"), QStringLiteral("SELECT"), QStringLiteral("NO")},
                           {QStringLiteral("REPORTING"), QStringLiteral("SELECT"), QStringLiteral("NO")},
                           {QStringLiteral("HR"), QStringLiteral("DELETE"), QStringLiteral("NO")}});
  TOwned<TMetaObjectList> grants = GrantList();
  Db->FetchObjectGrants(Emp, grants.get());
  int count = 0;
  TMetaGrant* hr = GrantOf(grants.get(), Hr, &count);
  ASSERT_NE(hr, nullptr);
  // One grant per grantee, though its rows are not adjacent.
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(hr->IsGranted(1));
  EXPECT_TRUE(TMetaGrant::Has(hr->GetGrantOptions(), 1));
  EXPECT_TRUE(hr->IsGranted(3));
  EXPECT_FALSE(TMetaGrant::Has(hr->GetGrantOptions(), 3));
  EXPECT_TRUE(hr->IsGranted(4));
  EXPECT_EQ(hr->GetPrivileges(), TMetaGrant::Bit(1) | TMetaGrant::Bit(3) | TMetaGrant::Bit(4));
  TMetaGrant* reporting = GrantOf(grants.get(), Reporting);
  ASSERT_NE(reporting, nullptr);
  EXPECT_EQ(reporting->GetPrivileges(), TMetaGrant::Bit(1));
  EXPECT_EQ(grants->GetCount(), 2);
}

TEST_F(OraGrants, PrivilegesAGranteeHoldsObjectByObject) {
  QString sql;
  GetOracleQueryManager()->GetGranteePrivilegesQuery(Hr, sql);
  EXPECT_EQ(sql,
            "SELECT TP.TABLE_NAME AS name, TP.TABLE_SCHEMA AS owner, TP.PRIVILEGE AS PRIVILEGE FROM "
            "ALL_TAB_PRIVS TP "
            "WHERE (TP.GRANTEE = 'HR') ORDER BY TP.TABLE_SCHEMA, TP.TABLE_NAME");
  Server->On(sql).Returns(PrivilegeColumns({"name", "owner", "PRIVILEGE"}),
                          {{QStringLiteral("EMP"), QStringLiteral("SCOTT"), QStringLiteral("SELECT")},
                           {QStringLiteral("EMP"), QStringLiteral("SCOTT"), QStringLiteral("REFERENCES")},
                           {QStringLiteral("GONE"), QStringLiteral("SCOTT"), QStringLiteral("SELECT")}});
  TOwned<TMetaObjectList> grants = GrantList();
  Db->FetchGranteeGrants(Hr, grants.get());
  ASSERT_EQ(grants->GetCount(), 1);
  auto* grant = dynamic_cast<TMetaGrant*>(grants->GetItem(0));
  ASSERT_NE(grant, nullptr);
  EXPECT_EQ(grant->GetGrantObject(), Emp);
  EXPECT_EQ(grant->GetPrivileges(), TMetaGrant::Bit(1) | TMetaGrant::Bit(20));
}
