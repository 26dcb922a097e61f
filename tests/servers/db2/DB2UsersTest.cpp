// DB2 users and groups with their database authorities read from the stand-in's SYSCAT.DBAUTH, and
// the GRANT and REVOKE statements of DB2 grants: every grantee and object name quoted, PUBLIC
// alone, USE OF TABLESPACE, the schema privileges, aliases granted as their target, EXECUTE
// revoked with RESTRICT. DB2's ON DATABASE and TO USER forms are checked as text: PostgreSQL has
// neither.

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2Schemas.h"
#include "DB2TestClassManager.h"
#include "DB2Users.h"
#include "DBADB2QueryManager.h"
#include "ModifyList.h"

#include <gtest/gtest.h>

namespace {

class DB2Users : public DB2ManagerFixture {
 protected:
  std::string Alter(TMetaObject* object) {
    TModifyItem item(2, object->GetName(), 1);
    QString text;
    object->GetAlterPropertyScript(&item, text);
    return text.toStdString();
  }
};

}  // namespace

TEST_F(DB2Users, AuthoritiesLoadFromTheCatalogAndScriptQuoted) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  // The user's detail row, as the loader reads it.
  auto user = MakeDB2<TDB2User>(Db, "O'BRIEN");
  TDB2User* obrien = user.get();
  QString sql;
  TMetadataFilter filter;
  GetDB2QueryManager()->BuildObjectListQuery(TDB2User::ClassRef(), obrien, Db, {}, 1, filter, sql);
  TOwned<TEngQuery> row = Db->GetHost()->GetConnection()->CreateQuery();
  row->SetSQL(sql);
  row->Open();
  ASSERT_FALSE(row->GetEof());
  obrien->LoadFromQuery(row.get(), 1);
  obrien->SetNew(false);
  EXPECT_TRUE(obrien->GetRole()->GetFlag(TDB2Role::raConnect));
  EXPECT_TRUE(obrien->GetRole()->GetFlag(TDB2Role::raLoad));
  EXPECT_FALSE(obrien->GetRole()->GetFlag(TDB2Role::raDBAdm));
  EXPECT_FALSE(obrien->IsModified());
  EXPECT_FALSE(obrien->CanCreate(0));

  QString text;
  obrien->GetDefinition(text);
  EXPECT_TRUE(text.startsWith("GRANT CONNECT, LOAD\r\n  ON DATABASE\r\nTO USER \"O'BRIEN\"@"))
      << text.toStdString();

  // Clearing LOAD and setting BINDADD: the REVOKE, a blank line, then the GRANT.
  obrien->GetRole()->SetFlag(TDB2Role::raLoad, false);
  obrien->GetRole()->SetFlag(TDB2Role::raBindAdd, true);
  EXPECT_TRUE(obrien->IsModified());
  EXPECT_EQ(Alter(obrien),
            "REVOKE LOAD\r\n  ON DATABASE\r\nFROM USER \"O'BRIEN\"@\r\n\r\nGRANT BINDADD\r\n  ON "
            "DATABASE\r\nTO USER "
            "\"O'BRIEN\"@");

  // A user without authorities grants nothing ON DATABASE.
  auto owner = MakeDB2<TDB2User>(Db, qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  owner->GetRole()->Load("U");
  EXPECT_EQ(owner->GetRole()->GetAuthoritiesText(), "");
}

TEST_F(DB2Users, GroupsAndTheirAuthorities) {
  MakeDatabase();
  auto group = MakeDB2<TDB2Group>(Db, "STAFF GROUP");
  group->GetRole()->SetFlag(TDB2Role::raConnect, true);
  group->GetRole()->SetFlag(TDB2Role::raDBAdm, true);
  group->GetRole()->SetFlag(TDB2Role::raQuiesceConnect, true);
  QString text;
  group->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "GRANT DBADM, CONNECT, QUIESCE_CONNECT\r\n  ON DATABASE\r\nTO GROUP \"STAFF GROUP\"@");
  group->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(),
            "REVOKE DBADM, CONNECT, QUIESCE_CONNECT\r\n  ON DATABASE\r\nFROM GROUP \"STAFF GROUP\"@");
  EXPECT_TRUE(group->SupportsGrantOption(nullptr));

  auto publicGroup = MakeDB2<TDB2Group>(Db, "PUBLIC");
  EXPECT_TRUE(publicGroup->IsPredefined());
  publicGroup->SetNew(false);
  EXPECT_FALSE(publicGroup->CanRename());
  EXPECT_FALSE(MakeDB2<TDB2Group>(Db, "OPS")->IsPredefined());
}

TEST_F(DB2Users, GrantStatementsInDB2Form) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "NORTH");
  auto table = MakeDB2<TDB2Table>(schema.get(), "STAFF");
  auto space = MakeDB2<TDB2TableSpace>(Db, "TS1");
  auto function = MakeDB2<TDB2SqlFunction>(schema.get(), "RAISE");
  function->SetKeyName("RAISE");
  auto user = MakeDB2<TDB2User>(Db, "O'BRIEN");
  auto publicGroup = MakeDB2<TDB2Group>(Db, "PUBLIC");

  auto grant = MakeDB2<TDB2Grant>(nullptr, "");
  const auto statements = [&](TMetaObject* object, TMetaObject* grantee, TMetaObject::TPrivilegeSet set) {
    grant->SetObject(object);
    grant->SetGrantee(grantee);
    QString granted, revoked;
    grant->GetGrantStatement(set, granted);
    grant->GetRevokeStatement(set, revoked);
    return (granted + u'|' + revoked).toStdString();
  };
  EXPECT_EQ(statements(table.get(), user.get(), DB2Privileges({db2pkSelect})),
            "GRANT SELECT\r\n  ON TABLE NORTH.STAFF\r\nTO USER \"O'BRIEN\"@|"
            "REVOKE SELECT\r\n  ON TABLE NORTH.STAFF\r\nFROM USER \"O'BRIEN\"@");
  EXPECT_EQ(statements(table.get(), publicGroup.get(), DB2Privileges({db2pkSelect, db2pkInsert})),
            "GRANT SELECT, INSERT\r\n  ON TABLE NORTH.STAFF\r\nTO PUBLIC@|"
            "REVOKE SELECT, INSERT\r\n  ON TABLE NORTH.STAFF\r\nFROM PUBLIC@");
  EXPECT_EQ(statements(space.get(), user.get(), DB2Privileges({db2pkUsage})),
            "GRANT USE\r\n OF TABLESPACE TS1\r\nTO USER \"O'BRIEN\"@|"
            "REVOKE USE\r\n OF TABLESPACE TS1\r\nFROM USER \"O'BRIEN\"@");
  EXPECT_EQ(statements(schema.get(), user.get(), DB2Privileges({db2pkCreate, db2pkDrop, db2pkAlter})),
            "GRANT CREATEIN, DROPIN, ALTERIN\r\n  ON SCHEMA NORTH\r\nTO USER \"O'BRIEN\"@|"
            "REVOKE CREATEIN, DROPIN, ALTERIN\r\n  ON SCHEMA NORTH\r\nFROM USER \"O'BRIEN\"@");
  EXPECT_EQ(statements(function.get(), user.get(), DB2Privileges({db2pkExecute})),
            "GRANT EXECUTE\r\n  ON SPECIFIC FUNCTION NORTH.\"RAISE\"\r\nTO USER \"O'BRIEN\"@|"
            "REVOKE EXECUTE\r\n  ON SPECIFIC FUNCTION NORTH.\"RAISE\"\r\nFROM USER \"O'BRIEN\" RESTRICT@");
  // Revoking more than EXECUTE, or SELECT on a table, has no RESTRICT.
  EXPECT_EQ(
      statements(function.get(), user.get(), DB2Privileges({db2pkExecute, db2pkControl})).find("RESTRICT"),
      std::string::npos);

  // An alias is granted as the table it names.
  auto alias = MakeDB2<TDB2Synonym>(schema.get(), "STAFF_ALIAS");
  alias->SetTarget("NORTH", "STAFF");
  EXPECT_EQ(statements(alias.get(), user.get(), DB2Privileges({db2pkSelect})),
            "GRANT SELECT\r\n  ON TABLE NORTH.STAFF\r\nTO USER \"O'BRIEN\"@|"
            "REVOKE SELECT\r\n  ON TABLE NORTH.STAFF\r\nFROM USER \"O'BRIEN\"@");

  // The grantor the catalog names is noted above the grant.
  grant->SetObject(table.get());
  grant->SetGrantee(user.get());
  grant->SetPrivileges(DB2Privileges({db2pkSelect}));
  grant->Grantor = "DBA";
  QString text;
  grant->GetDefinition(text);
  EXPECT_TRUE(text.startsWith("-- Grantor: DBA\r\nGRANT SELECT")) << text.toStdString();
  EXPECT_FALSE(grant->SupportsRevokeGrantOption());
}
