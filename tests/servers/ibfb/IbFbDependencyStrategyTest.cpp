// The objects of a Firebird database that use one another, read through the module's dependency
// queries and turned back into the loaded objects: a view on two tables, a procedure on the view
// and a generator, each listed from both ends.

#include "IbFbDependencyStrategy.h"
#include "IbFbScratchDatabase.h"
#include "MetaDependencies.h"

namespace {

class IbFbObjectDependencies : public TIbFbFixtureSuite<IbFbObjectDependencies> {
 public:
  static QStringList Fixture() {
    return {
        "CREATE TABLE T_A (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10))",
        "CREATE TABLE \"T b\" (ID INTEGER, A_ID INTEGER REFERENCES T_A (ID))",
        // The view's columns are named apart from the tables': the catalog names the tables'.
        "CREATE VIEW \"V One\" (K, NAME) AS SELECT A.ID, A.N FROM T_A A JOIN \"T b\" B ON B.A_ID = A.ID",
        "CREATE SEQUENCE G_SEQ",
        "CREATE PROCEDURE P_USE RETURNS (X INTEGER) AS\nBEGIN\n  SELECT COUNT(*) FROM \"V One\" INTO :X;\n"
        "  X = X + GEN_ID(G_SEQ, 0);\n  SUSPEND;\nEND",
        // A blank leading a quoted name is part of it: the view uses " T c", not "T c".
        "CREATE TABLE \" T c\" (ID INTEGER)",
        "CREATE TABLE \"T c\" (ID INTEGER)",
        "CREATE VIEW V_LEAD AS SELECT ID FROM \" T c\"",
    };
  }

  // "dependent -> depended on" for each relation the mode finds for the object.
  QStringList Relations(int mode, TMetaObject* object) {
    TDependencies dependencies;
    database->GetDependenciesManager()->LoadDependencies(
        TIbFbClassManager::ClassRef()->GetRefreshDependenciesStrategyClass(), database.get(), &dependencies, mode,
        object);
    QStringList relations;
    for (int i = 0; i < dependencies.GetRelationCount(); ++i) {
      TDependenceRelation* relation = dependencies.GetRelation(i);
      relations << static_cast<TMetaObject*>(relation->GetFirstObject())->GetName() + " -> " +
                       static_cast<TMetaObject*>(relation->GetSecondObject())->GetName();
    }
    relations.removeDuplicates();
    relations.sort();
    return relations;
  }
};

TEST_F(IbFbObjectDependencies, AViewAProcedureAndAGeneratorAreListedFromBothEnds) {
  TMetaObject* schema = database->GetDefaultNameSpace();
  const QList<TMetaObject*> objects = LoadUserObjects(
      {schema->FindChildMetaList(TIbFbTable::ClassRef()), schema->FindChildMetaList(TIbFbView::ClassRef()),
       schema->FindChildMetaList(TIbFbGenerator::ClassRef()), schema->FindChildMetaList(TIbFbProcedure::ClassRef())});
  auto* view = Find<TIbFbView>(objects, "V One");
  auto* procedure = Find<TIbFbProcedure>(objects, "P_USE");
  auto* generator = Find<TIbFbGenerator>(objects, "G_SEQ");
  auto* table = Find<TIbFbTable>(objects, "T_A");
  ASSERT_TRUE(view && procedure && generator && table);

  const QStringList ofView = Relations(dmUses, view);
  EXPECT_TRUE(ofView.contains("V One -> T_A")) << ofView.join(", ").toStdString();
  EXPECT_TRUE(ofView.contains("V One -> T b")) << ofView.join(", ").toStdString();

  const QStringList ofProcedure = Relations(dmUses, procedure);
  EXPECT_TRUE(ofProcedure.contains("P_USE -> V One")) << ofProcedure.join(", ").toStdString();
  EXPECT_TRUE(ofProcedure.contains("P_USE -> G_SEQ")) << ofProcedure.join(", ").toStdString();

  // From the other end.
  EXPECT_EQ(Relations(dmUsedBy, generator), QStringList({"P_USE -> G_SEQ"}));
  const QStringList onView = Relations(dmUsedBy, view);
  EXPECT_TRUE(onView.contains("P_USE -> V One")) << onView.join(", ").toStdString();
  const QStringList onTable = Relations(dmUsedBy, table);
  EXPECT_TRUE(onTable.contains("V One -> T_A")) << onTable.join(", ").toStdString();
  EXPECT_TRUE(onTable.contains("T b -> T_A")) << "the foreign key: " << onTable.join(", ").toStdString();
  // A generator depends on nothing.
  EXPECT_TRUE(Relations(dmUses, generator).isEmpty());

  auto* lead = Find<TIbFbView>(objects, "V_LEAD");
  ASSERT_NE(lead, nullptr);
  const QStringList ofLead = Relations(dmUses, lead);
  EXPECT_TRUE(ofLead.contains("V_LEAD ->  T c")) << ofLead.join(", ").toStdString();
  EXPECT_FALSE(ofLead.contains("V_LEAD -> T c")) << ofLead.join(", ").toStdString();
  EXPECT_EQ(Relations(dmUsedBy, Find<TIbFbTable>(objects, "T c")), QStringList());
}

TEST(IbFbDependencyStrategy, CandidateClassesByTypeCode) {
  const auto classes = [](int code) {
    std::vector<TVGObjectClass> list;
    TIbFbRefreshDependenciesStrategy::GetCandidateClasses(list, code);
    QStringList names;
    for (TVGObjectClass cls : list) names << cls->Info()->ClassName();
    return names.join(",").toStdString();
  };
  EXPECT_EQ(classes(0), "TIbFbTable,TIbFbView");
  EXPECT_EQ(classes(3), "TIbFbTable");
  EXPECT_EQ(classes(-1), "TIbFbDomain");
  EXPECT_EQ(classes(19), "TIbFbPackageBody");
  EXPECT_EQ(classes(42), "");
}

}  // namespace
