// What the catalog of a Firebird test server database holds arrives in the objects as it is: a
// procedure parameter's default is its own (never its domain's), names keep a leading blank that
// is part of them, and the scripts written from the objects make the same objects again.

#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"

namespace {

const QStringList kFixture = {
    "CREATE DOMAIN FID_D INTEGER DEFAULT 5",
    // A is required, B defaults to 7 of its own, C to 3: the domain's default makes no parameter
    // optional and replaces no parameter's default.
    "CREATE PROCEDURE FID_P (A FID_D, B FID_D = 7, C INTEGER = 3)\nRETURNS (R INTEGER)\nAS\nBEGIN\n"
    "  R = A * 100 + B * 10 + C;\n  SUSPEND;\nEND",
    // A blank leading a quoted name is part of it; "FID T" is another table.
    "CREATE TABLE \" FID T\" (\" LEAD\" INTEGER, K INTEGER)",
    "CREATE TABLE \"FID T\" (OTHER VARCHAR(5))",
};

class IbFbCatalogFidelity : public TIbFbFixtureSuite<IbFbCatalogFidelity> {
 public:
  static QStringList Fixture() { return kFixture; }
};

TMetaObjectList* ListOf(TMetaDatabase* database, TVGObjectClass kind) {
  TMetaObject* schema = database->GetDefaultNameSpace();
  return schema ? schema->FindChildMetaList(kind) : nullptr;
}

void RunScript(TIbFbScratchDatabase& target, const QString& script) {
  SCOPED_TRACE(script.toStdString());
  ASSERT_NO_THROW(target.Admin()->RunScriptText(script));
  if (target.Admin()->InTransaction()) target.Admin()->Commit();
}

TEST_F(IbFbCatalogFidelity, ProcedureParametersKeepTheirOwnDefaults) {
  const QList<TMetaObject*> objects = LoadUserObjects(
      {ListOf(database.get(), TIbFbDomain::ClassRef()), ListOf(database.get(), TIbFbProcedure::ClassRef())});
  auto* procedure = Find<TIbFbProcedure>(objects, "FID_P");
  ASSERT_NE(procedure, nullptr);
  ASSERT_EQ(procedure->GetParameterCount(), 4);
  const char* const defaults[] = {"", "7", "3"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(procedure->GetParameter(i)->GetDefaultText().toStdString(), defaults[i])
        << procedure->GetParameter(i)->GetName().toStdString();

  // The script remakes a procedure that still needs A and still takes 7 for B.
  TIbFbScratchDatabase copy(3, {});
  for (TMetaObject* object : objects) {
    QString script;
    object->GetCreateScript(script);
    RunScript(copy, script);
  }
  TOwned<TIbFbDatabase> reopened = copy.Open();
  QString value;
  reopened->ExecuteScalar("SELECT R FROM FID_P(1)", "R", value);
  EXPECT_EQ(value, "173");
  EXPECT_ANY_THROW(reopened->ExecuteScalar("SELECT R FROM FID_P", "R", value))
      << "A became optional: " << value.toStdString();
}

TEST_F(IbFbCatalogFidelity, ALeadingBlankStaysPartOfTheName) {
  TMetaObjectList* tables = ListOf(database.get(), TIbFbTable::ClassRef());
  const QList<TMetaObject*> objects = LoadUserObjects({tables});
  auto* lead = Find<TIbFbTable>(objects, " FID T");
  auto* other = Find<TIbFbTable>(objects, "FID T");
  ASSERT_NE(lead, nullptr) << "the table with the leading blank is listed under its own name";
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(lead->GetFields()->GetCount(), 2);
  EXPECT_EQ(lead->GetFields()->GetMetaItem(0)->GetName(), " LEAD");
  ASSERT_EQ(other->GetFields()->GetCount(), 1);
  EXPECT_EQ(other->GetFields()->GetMetaItem(0)->GetName(), "OTHER");
}

}  // namespace
