// The Firebird data-type tree on a database of the Firebird test server: each kind of data type is
// offered only what it may take (CSTRING for external-function parameters alone, domains for
// columns, domain types and procedure parameters but not for external-function parameters), and
// the module's factory names the tree the form manager makes.

#include "DBAWindowRegistry.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbScratchDatabase.h"
#include "IbFbTypeTreeList.h"

#include <QRegularExpression>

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
    EXPECT_EQ(!read.typeObjects.filter(QRegularExpression("(^|\\.)D_MONEY$")).isEmpty(), c.domains) << read.typeObjects.join(',').toStdString();
    EXPECT_EQ(read.categories.size(), c.domains ? 1 : 0);
  }
}
