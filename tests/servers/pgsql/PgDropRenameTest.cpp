// Drops on the loopback PostgreSQL test server that name the object as the server holds it: a
// domain's check renamed in the editor and then dropped before the domain is saved drops that
// check, never another check of the typed name.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgRoutines.h"
#include "PgScratchSchema.h"

namespace {

class PgDropRename : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("r29_drop"),
         QStringLiteral("CREATE SCHEMA r29_drop;"
                        "CREATE DOMAIN r29_drop.d_two AS integer CONSTRAINT c_gone CHECK (VALUE > 0)"
                        " CONSTRAINT c_keep CHECK (VALUE < 100);"));
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->GetDomains()->Refresh(rfRows, TMetadataFilter());
    Schema->GetDomains()->Refresh(rfRows | rfChildren, TMetadataFilter());
  }
  QString Checks() {
    return Rows(QStringLiteral("SELECT conname FROM pg_constraint c JOIN pg_type t ON t.oid = c.contypid "
                               "WHERE t.typname = 'd_two' ORDER BY conname"),
                {QStringLiteral("conname")})
        .join(u',');
  }
};

TEST_F(PgDropRename, ARenamedDomainCheckDroppedBeforeTheSaveDropsItself) {
  auto* domain = dynamic_cast<TPgDomain*>(Schema->GetDomains()->FindObject(QStringLiteral("d_two")));
  ASSERT_NE(domain, nullptr);
  ASSERT_NE(domain->GetChecks(), nullptr);
  TMetaObject* check = domain->GetChecks()->FindObject(QStringLiteral("c_gone"));
  ASSERT_NE(check, nullptr);
  ASSERT_TRUE(check->CanRename());
  check->SetObjectName(QStringLiteral("c_keep"));
  check->MarkDeleted(0);
  EXPECT_NO_THROW(domain->SaveChanges(true));
  EXPECT_EQ(Checks().toStdString(), "c_keep");
}

}  // namespace
