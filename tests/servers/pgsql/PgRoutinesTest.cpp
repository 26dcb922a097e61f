// Functions with every parameter mode, sequences and domains on the loopback PostgreSQL test
// server: loaded from a fixture script with their properties, then dropped and recreated from the
// scripts the model writes, and loaded again to the same properties.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "MetaKindSnapshots.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"

namespace {

const QString kSchema = QStringLiteral("m4_kinds");

const QString kFixture = QStringLiteral(
    "CREATE SCHEMA m4_kinds;\n"
    "CREATE FUNCTION m4_kinds.f_modes(a integer, INOUT b text, OUT c bigint, VARIADIC d integer[])"
    " LANGUAGE plpgsql AS $$ BEGIN c := a; END $$;\n"
    "CREATE FUNCTION m4_kinds.\"f set\"(x numeric) RETURNS SETOF integer LANGUAGE sql"
    " AS $q$ SELECT 1 WHERE '$body$' <> '' $q$;\n"
    "CREATE SEQUENCE m4_kinds.s_one INCREMENT BY 5 MINVALUE 10 MAXVALUE 1000 START 20 CACHE 3 CYCLE;\n"
    "CREATE SEQUENCE m4_kinds.\"s two\";\n"
    "CREATE SEQUENCE m4_kinds.s_down INCREMENT BY -2;\n"
    "CREATE DOMAIN m4_kinds.d_amount AS numeric(12,2) NOT NULL DEFAULT 0;\n"
    "CREATE DOMAIN m4_kinds.\"d text\" AS varchar(40);\n"
    "CREATE DOMAIN m4_kinds.d_checked AS integer CONSTRAINT \"positive one\" CHECK (VALUE > 0)"
    " CHECK (VALUE < 100);\n"
    "CREATE PROCEDURE m4_kinds.p_modes(a integer, INOUT b text, OUT c bigint)"
    " LANGUAGE plpgsql AS $$ BEGIN c := a; END $$;\n"
    "CREATE PROCEDURE m4_kinds.\"p plain\"() LANGUAGE sql AS $$ SELECT 1 $$;\n");

class PgRoutines : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(kSchema, kFixture);
  }
  void Load() {
    Schema->SetOID(
        Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'm4_kinds'")).toLongLong());
    Schema->SetNew(false);
    Schema->CreateChildLists();
    for (TMetaObjectList* list :
         {Schema->GetFunctions(), Schema->GetProcedures(), Schema->GetGenerators(), Schema->GetDomains()}) {
      ASSERT_NE(list, nullptr);
      list->Refresh(rfRows, TMetadataFilter());
    }
    // The domains' checks with one query.
    Schema->GetDomains()->Refresh(rfRows | rfChildren, TMetadataFilter());
  }
  // Every object of the three lists with the properties the model holds, sorted.
  QStringList Snapshot() {
    QStringList rows;
    TMetaObjectList* procedures = Schema->GetProcedures();
    for (int i = 0; i < procedures->GetCount(); ++i) {
      auto* p = static_cast<TPgProcedure*>(procedures->GetItem(i));
      QStringList parameters;
      for (int n = 0; n < p->GetParameterCount(); ++n) {
        auto* parameter = static_cast<TPgParameter*>(p->GetParameter(n));
        QString type;
        parameter->GetDataType()->GetSQLClause(type);
        parameters << QStringLiteral("%1 %2 %3").arg(parameter->GetMode(), parameter->GetName(), type);
      }
      QString source;
      p->GetSource(source);
      rows << QStringLiteral("procedure %1 (%2) %3 [%4]")
                  .arg(p->GetName(), parameters.join(QStringLiteral(", ")), p->GetLanguage(),
                       source.trimmed());
    }
    TMetaObjectList* functions = Schema->GetFunctions();
    for (int i = 0; i < functions->GetCount(); ++i) {
      auto* f = static_cast<TPgFunction*>(functions->GetItem(i));
      QStringList parameters;
      for (int p = 0; p < f->GetParameterCount(); ++p) {
        auto* parameter = static_cast<TPgParameter*>(f->GetParameter(p));
        QString scope;
        parameter->GetScopeSQLText(scope);
        QString type;
        parameter->GetDataType()->GetSQLClause(type);
        parameters
            << QStringLiteral("%1 %2 %3 %4").arg(parameter->GetMode(), scope, parameter->GetName(), type);
      }
      QString source, returns;
      f->GetSource(source);
      f->GetReturnType()->GetSQLClause(returns);
      rows << QStringLiteral("function %1 (%2) returns %3%4 %5 [%6]")
                  .arg(f->GetName(), parameters.join(QStringLiteral(", ")),
                       f->GetReturnsSet() ? QStringLiteral("setof ") : QString(),
                       f->GetReturnType()->GetTypeName(), f->GetLanguage(), source.trimmed());
    }
    TMetaObjectList* sequences = Schema->GetGenerators();
    for (int i = 0; i < sequences->GetCount(); ++i) {
      auto* s = static_cast<TPgSequence*>(sequences->GetItem(i));
      rows << QStringLiteral("sequence ") + SequenceText(s);
    }
    TMetaObjectList* domains = Schema->GetDomains();
    for (int i = 0; i < domains->GetCount(); ++i) {
      auto* d = static_cast<TPgDomain*>(domains->GetItem(i));
      QString type;
      d->GetDataTypeText(type);
      QStringList checks;
      for (int c = 0; d->GetChecks() && c < d->GetChecks()->GetCount(); ++c) {
        auto* check = dynamic_cast<TPgDomainCheck*>(d->GetChecks()->GetItem(c));
        EXPECT_NE(check, nullptr) << "a domain's check is a kind of its own";
        if (check) checks << check->GetName() + QStringLiteral(": ") + check->GetCondition();
      }
      checks.sort();
      rows << QStringLiteral("domain %1 %2 notnull %3 default %4 checks [%5]")
                  .arg(d->GetName(), type)
                  .arg(d->GetNotNull())
                  .arg(d->GetDefaultValue(), checks.join(QStringLiteral("; ")));
    }
    rows.sort();
    return rows;
  }
  // The lists' definitions, one script.
  QString Definitions() {
    QString script;
    for (TMetaObjectList* list :
         {Schema->GetDomains(), Schema->GetGenerators(), Schema->GetFunctions(), Schema->GetProcedures()})
      for (int i = 0; i < list->GetCount(); ++i) {
        QString text;
        list->GetMetaItem(i)->GetDefinition(text);
        script += text + QStringLiteral("\n");
      }
    return script;
  }
};

TEST_F(PgRoutines, FixtureObjectsLoadWithTheirProperties) {
  Load();
  const QStringList want = {
      "domain d text varchar(40) notnull 0 default  checks []",
      "domain d_amount numeric(12,2) notnull 1 default 0 checks []",
      "domain d_checked integer notnull 0 default  checks [d_checked_check: VALUE < 100; positive one: VALUE "
      "> "
      "0]",
      "function f set (i IN x numeric) returns setof int4 sql [SELECT 1 WHERE '$body$' <> '']",
      "function f_modes (i IN a integer, b INOUT b text, o OUT c bigint, v IN d integer[]) returns record "
      "plpgsql "
      "[BEGIN c := a; END]",
      "procedure p plain () sql [SELECT 1]",
      "procedure p_modes (i a integer, b b text, o c bigint) plpgsql [BEGIN c := a; END]",
      "sequence s two start 1 min 1 max 9223372036854775807 by 1 cache 1 cycle 0",
      "sequence s_down start -1 min -9223372036854775808 max -1 by -2 cache 1 cycle 0",
      "sequence s_one start 20 min 10 max 1000 by 5 cache 3 cycle 1",
  };
  EXPECT_EQ(Snapshot().join("\n").toStdString(), want.join("\n").toStdString());
  // Sequences at PostgreSQL's defaults write nothing but their name.
  QString text;
  Schema->GetGenerators()->FindObject("s two")->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SEQUENCE m4_kinds.\"s two\";");
}

TEST_F(PgRoutines, GeneratedScriptsRecreateEqualObjectsAndDropThem) {
  Load();
  const QStringList loaded = Snapshot();
  const QString script = Definitions();
  // On an empty schema the generated script makes the same objects.
  Exec(QStringLiteral("DROP SCHEMA m4_kinds CASCADE; CREATE SCHEMA m4_kinds;"));
  Exec(script);
  Load();
  EXPECT_EQ(Snapshot().join("\n"), loaded.join("\n"));

  // Drop scripts remove them.
  QString drops;
  for (TMetaObjectList* list :
       {Schema->GetFunctions(), Schema->GetProcedures(), Schema->GetGenerators(), Schema->GetDomains()})
    for (int i = 0; i < list->GetCount(); ++i) {
      QString text;
      list->GetMetaItem(i)->GetDropScript(text, false);
      drops += text + QStringLiteral("\n");
    }
  Exec(drops);
  Load();
  EXPECT_EQ(Snapshot().join("\n"), QString());
}

TEST_F(PgRoutines, AnAlteredSequenceIsSavedInPlace) {
  Load();
  auto* sequence = static_cast<TPgSequence*>(Schema->GetGenerators()->FindObject("s_one"));
  ASSERT_NE(sequence, nullptr);
  sequence->SetIncrementBy(7);
  sequence->SetCycled(false);
  sequence->SaveChanges(false);
  Load();
  EXPECT_EQ(Rows(QStringLiteral("SELECT increment_by, cycle FROM pg_sequences WHERE sequencename = 's_one'"),
                 {QStringLiteral("increment_by"), QStringLiteral("cycle")})
                .join(u',')
                .toStdString(),
            "7|False");
  sequence = static_cast<TPgSequence*>(Schema->GetGenerators()->FindObject("s_one"));
  EXPECT_EQ(sequence->GetIncrement(), 7);
  EXPECT_FALSE(sequence->GetCycle());
}

}  // namespace
