// The Firebird data-type tree on a database of the Firebird test server: each kind of data type is
// offered only what it may take (CSTRING for external-function parameters alone, domains for
// columns, domain types and procedure parameters but not for external-function parameters), and
// the module's factory names the tree the form manager makes.

#include "DBAWindowRegistry.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbScratchDatabase.h"
#include "IbFbTypeTreeList.h"

namespace {

struct TTypeTree {
  QStringList baseTypes;
  QStringList categories;  // below the base types
  QStringList typeObjects;
};

TTypeTree ReadTree(TcxTypeTreeList* tree) {
  TTypeTree read;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* category = tree->topLevelItem(i);
    const QString key = TcxTypeTreeList::CategoryKey(category);
    for (int c = 0; c < category->childCount(); ++c)
      (key == "base" ? read.baseTypes : read.typeObjects) << category->child(c)->text(0);
    if (key != "base") read.categories << key;
  }
  return read;
}

}  // namespace

TEST(IbFbTypeTreeList, EachKindOfDataTypeIsOfferedOnlyTheTypesItMayTake) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase scratch(3, {"CREATE DOMAIN D_MONEY AS NUMERIC(12,2)"});
  TOwned<TIbFbDatabase> db = scratch.Open();
  TMetaObjectList* domains = db->FindChildMetaList(TIbFbDomain::ClassRef());
  ASSERT_NE(domains, nullptr);
  domains->Refresh(rfList, TMetadataFilter());
  ASSERT_NE(domains->FindObject("D_MONEY"), nullptr);

  RegisterIbFbFrames();
  TIbFbObjectPropertiesFactory factory;
  ASSERT_TRUE(IsWindowRegistered(factory.GetTypeTreeListClassName()));
  std::unique_ptr<QWidget> made(WindowMaker<TDBAFormManager::TFrameMaker>(factory.GetTypeTreeListClassName(),
                                                                          "type tree")(nullptr));
  auto* tree = qobject_cast<TIbFbTypeTreeList*>(made.get());
  ASSERT_NE(tree, nullptr);
  tree->ShowRecentTypes = false;
  tree->SetDatabase(db.get());

  TWideStringList plain;
  db->GetDataTypeNames(&plain);
  ASSERT_FALSE(plain.IndexOf("CSTRING") >= 0);
  struct Case {
    const char* name;
    TVGObjectClass typeClass;
    bool cstring;
    bool domains;
  };
  const bool procedureDomains = db->IsFirebirdVersion21();
  for (const Case& c : {Case{"column", TIbFbFieldDataType::ClassRef(), false, true},
                        Case{"domain", TIbFbDomainDataType::ClassRef(), false, false},
                        Case{"procedure parameter", TIbFbProcedureParameterDataType::ClassRef(), false, procedureDomains},
                        Case{"external-function parameter", TIbFbUDFParameterDataType::ClassRef(), true, false}}) {
    SCOPED_TRACE(c.name);
    tree->SetDataTypeClass(c.typeClass);
    const TTypeTree read = ReadTree(tree);
    EXPECT_TRUE(read.baseTypes.contains("BIGINT"));
    EXPECT_TRUE(read.baseTypes.contains("NUMERIC"));
    EXPECT_EQ(read.baseTypes.contains("CSTRING"), c.cstring);
    EXPECT_EQ(read.baseTypes.size(), plain.GetCount() + (c.cstring ? 1 : 0));
    // A server without schemas names a domain by itself.
    EXPECT_EQ(read.typeObjects.contains("D_MONEY"), c.domains) << read.typeObjects.join(',').toStdString();
    EXPECT_EQ(read.categories.size(), c.domains ? 1 : 0);
    // The domains stand below the base types.
    EXPECT_EQ(TcxTypeTreeList::CategoryKey(tree->topLevelItem(0)), "base");
  }

  // As the user sees it: a column's tree with the domains category under the base types; the
  // domain is chosen by the name a column takes.
  tree->SetDataTypeClass(TIbFbFieldDataType::ClassRef());
  ASSERT_TRUE(tree->LocateTypeName("D_MONEY"));
  EXPECT_EQ(tree->GetSelectedObject(), domains->FindObject("D_MONEY"));
  tree->expandAll();
  tree->resize(260, 560);
  tree->show();
  QCoreApplication::processEvents();
  const QString dir = qEnvironmentVariable("DB2PCP_SCREENSHOT_DIR");
  if (!dir.isEmpty()) tree->grab().save(dir + QStringLiteral("/ibfb-type-tree.png"));
}
