// Extended properties and comments of MS SQL objects, the database's property-grid setters and
// lists, which classes carry object ids, the EXECUTE AS property, the Agent notification levels
// and the US date format.

#include "MetaTable.h"
#include "ModifyList.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLValueClasses.h"
#include "uMsSQLConnectionOptions.h"
#include "uVersion.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Nothing here connects to a server: the tests set properties on metadata objects and compare the
// scripts these produce. Owned holds the database, and Db is the same object seen as the MS SQL
// class, so Db is valid only as long as Owned is.
class MsProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    // A failed cast ends SetUp here, before the lines below dereference Db.
    ASSERT_NE(Db, nullptr);
    Db->SetObjectName(QStringLiteral("sales"));
    SetVersion(10);
  }
  // The database goes while its class manager is still the current one. The global pointer is then
  // cleared, because Manager itself dies with the fixture and would leave that pointer dangling.
  void TearDown() override {
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  // Only the major number matters to these tests: 8 is SQL Server 2000, 9 is 2005 and 10 is 2008.
  void SetVersion(int major) { Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0)); }
  // Builds the chain schema dbo, table, column, from which the level information of a property
  // script is taken. Each call adds another schema named dbo, so a test calls it once and keeps
  // the returned column.
  TMsField* Column(const QString& table, const QString& name) {
    auto* schema = static_cast<TMetaObject*>(Db->GetNameSpaces()->AddNew());
    schema->SetObjectName(QStringLiteral("dbo"));
    TMetaObjectList* tables = schema->FindChildMetaList(Manager->ClassMethods()->GetTableClass());
    auto* owner = dynamic_cast<TMetaTable*>(static_cast<TVGObject*>(tables->AddNew()));
    owner->SetObjectName(table);
    owner->CreateChildLists();
    auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(owner->GetFields()->AddNew()));
    field->SetObjectName(name);
    return field;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
};

}  // namespace

TEST_F(MsProperties, CommentOfAColumn) {
  Db->SetHasExtendedProperties(true);
  TMsField* column = Column(QStringLiteral("t"), QStringLiteral("c"));
  TMsCommentProperty* comment = column->GetCommentProperty();
  comment->SetLevelTypes({"SCHEMA", "TABLE", "COLUMN"});
  // The apostrophe and the trailing blank are deliberate: the script must carry N'it''s the key',
  // with the quote doubled and the blank gone.
  column->SetComment(QStringLiteral("it's the key "));
  EXPECT_EQ(
      comment->GetCreateScript(),
      "EXEC sp_addextendedproperty\r\n  N'MS_Description', N'it''s the key',\r\n  N'SCHEMA', N'dbo',\r\n"
      "  N'TABLE', N't',\r\n  N'COLUMN', N'c'\r\nGO");
  // Against the comment as loaded: none gives add, another gives update, cleared gives drop.
  comment->SaveOriginalValues();
  // From here the saved text is the baseline, so an alter script depends on how the current
  // comment differs from it and not on the earlier call that set it.
  comment->ClearModified(false);
  EXPECT_EQ(comment->GetAlterScript(), "") << "unchanged";
  column->SetComment(QStringLiteral("new"));
  EXPECT_TRUE(
      comment->GetAlterScript().startsWith("EXEC sp_updateextendedproperty\r\n  N'MS_Description', N'new'"));
  // A null string against a saved comment means removal. The drop script names the property and
  // its levels but has no value argument.
  column->SetComment(QString());
  EXPECT_EQ(
      comment->GetAlterScript(),
      "EXEC sp_dropextendedproperty\r\n  N'MS_Description',\r\n  N'SCHEMA', N'dbo',\r\n  N'TABLE', N't',\r\n"
      "  N'COLUMN', N'c'\r\nGO");

  // The level information of a column: schema, table, column.
  EXPECT_EQ(column->GetExtendedPropertiesContainer()->GetLevelInformation()->GetLevels(),
            (TMsPropertyLevels{{"SCHEMA", "dbo"}, {"TABLE", "t"}, {"COLUMN", "c"}}));
  // On 2000 an owner takes the place of the schema, so the same chain now starts with the level
  // type USER.
  SetVersion(8);
  EXPECT_EQ(column->GetExtendedPropertiesContainer()->GetLevelInformation()->GetLevels().front().first,
            "USER");
}

TEST_F(MsProperties, ExtendedPropertiesOfAnObject) {
  TMsField* column = Column(QStringLiteral("t"), QStringLiteral("c"));
  TMsExtendedProperties* list = column->GetExtendedPropertiesContainer()->GetExtendedProperties();
  // The comment is never one of the listed properties, in any letter case.
  {
    TRecordedServer server({sMsDefaultDriver});
    TOwned<TMsConnection> connection = ConnectMs(server);
    const QString sql = QStringLiteral("SELECT name, value FROM sys.extended_properties");
    server.On(sql).Returns(QStringList{"name sysname", "value nvarchar(100)"},
                           {{"ms_description", "a comment"}, {"Owner", "x"}});
    TOwned<TEngQuery> query = connection->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    // The first row is spelled ms_description while the scripts write MS_Description; refusing it
    // shows that the comparison ignores case.
    EXPECT_FALSE(list->AcceptQueryRow(query.get()));
    query->Next();
    EXPECT_TRUE(list->AcceptQueryRow(query.get()));
    // Query and connection are closed before the block ends, while the recorded server that
    // answers them still exists.
    query->Close();
    connection->Disconnect();
  }
  auto* property = static_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(list->AddNew()));
  property->SetObjectName(QStringLiteral("Owner"));
  property->SetValue(QStringLiteral("it's me"));
  EXPECT_EQ(list->GetDefinitionScript(),
            "EXEC sp_addextendedproperty\r\n  N'Owner', N'it''s me',\r\n  N'SCHEMA', N'dbo',\r\n  N'TABLE', "
            "N't',\r\n"
            "  N'COLUMN', N'c'\r\nGO");
  QString info;
  column->GetInfoText(info);
  EXPECT_TRUE(info.contains("Owner: it's me")) << info.toStdString();
  // A property of the database itself has no levels.
  QString drop;
  // Without a schema, table or column above it, the property's script has NULL where the level
  // pairs would stand.
  auto* own = static_cast<TMsExtendedProperty*>(
      static_cast<TVGObject*>(Db->GetExtendedProperties()->GetExtendedProperties()->AddNew()));
  own->SetObjectName(QStringLiteral("Version"));
  own->GetDropScript(drop, false);
  EXPECT_EQ(drop, "EXEC sp_dropextendedproperty\r\n  N'Version',\r\n  NULL\r\nGO");
}

TEST_F(MsProperties, DatabaseGridSetters) {
  // Changes recorded while the fixture was set up are dropped, so each HasChangeDetail below
  // answers for the setters of this test alone.
  Db->ClearChanges();
  Db->SetUserAccess(2);
  EXPECT_FALSE(Db->HasChangeDetail(6)) << "the same value records nothing";
  Db->SetRecovery(1);
  EXPECT_TRUE(Db->HasChangeDetail(6));
  Db->SetCollation(QStringLiteral("Latin1_General_BIN2"));
  EXPECT_TRUE(Db->HasChangeDetail(112));
  // The setter takes a position in the list of levels, not the level itself, so 90 is first turned
  // into its index.
  Db->SetCompatibilityLevel(MsCompatibilityLevelIndex(90));
  EXPECT_TRUE(Db->HasChangeDetail(1));
  QStringList levels;
  Db->GetCompatibilityLevelValues(levels);
  EXPECT_EQ(levels.first(), "60");
  // The list ends at the server's own level: SetUp chose major version 10, hence 100.
  EXPECT_EQ(levels.last(), "100");
  QStringList broker;
  TMsDataBase::GetBrokerOptionValues(broker);
  EXPECT_EQ(broker,
            (QStringList{"Enable Broker", "Disable Broker", "New Broker", "Error Broker Conversations"}));
  QString info;
  Db->GetInfoText(info);
  EXPECT_TRUE(info.contains("Collation: Latin1_General_BIN2")) << info.toStdString();
}

TEST_F(MsProperties, ClassesWithObjectIds) {
  SetVersion(8);
  EXPECT_FALSE(Db->ClassHasOID(TMsNameSpace::ClassRef(), true)) << "schemas have ids from 2005";
  EXPECT_TRUE(Db->ClassHasOID(TMsRule::ClassRef(), true));
  EXPECT_FALSE(Db->ClassHasOID(TMsField::ClassRef(), true));
  SetVersion(9);
  EXPECT_TRUE(Db->ClassHasOID(TMsNameSpace::ClassRef(), true));
  TVGClassList grantable;
  Db->GetGrantableClasses(-1, grantable);
  // The list must have an entry before GetClass(0) reads it.
  ASSERT_GT(grantable.GetCount(), 0);
  EXPECT_EQ(grantable.GetClass(0), TMsNameSpace::ClassRef()) << "schemas first from 2005";
  EXPECT_TRUE(grantable.Contains(TMsField::ClassRef()));
}

TEST_F(MsProperties, ExecuteAsAndNotifyLevels) {
  TMsField* owner = Column(QStringLiteral("t"), QStringLiteral("c"));
  TExecContextContainerProperties context(owner);
  EXPECT_EQ(context.GetClause(), "");
  EXPECT_EQ(context.GetPrincipalName(), "CALLER");
  context.SetPrincipalByName(QStringLiteral("owner"));
  EXPECT_EQ(context.GetPrincipalId(), cMsExecAsOwner);
  EXPECT_EQ(context.GetClause(), "EXEC AS OWNER");
  // The principal was OWNER just before, so this shows that an unknown name resets it to CALLER
  // and does not leave the old one standing.
  context.SetPrincipalByName(QStringLiteral("nobody"));
  EXPECT_EQ(context.GetPrincipalId(), cMsExecAsCaller) << "an unknown user is the default";

  TMsNotifyLevel level(owner);
  QStringList captions;
  std::vector<int> indexes;
  // Captions and indexes are filled side by side: the caption at a position belongs to the state
  // number at the same position.
  level.GetStateCaptions(captions, indexes);
  EXPECT_EQ(captions, (QStringList{"Never", "When a job succeeds", "When the job fails",
                                   "Whenever the job completes"}));
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
  level.SetStateByIndex(2);
  EXPECT_EQ(level.GetStateIndex(), 2);

  // Month comes first and neither part is padded: 7 March gives 3/7, not 03/07. A null date gives
  // an empty text.
  EXPECT_EQ(MsFormatDateUS(QDate(2026, 3, 7)), "3/7/2026");
  EXPECT_EQ(MsFormatDateUS(QDate()), "");
}
