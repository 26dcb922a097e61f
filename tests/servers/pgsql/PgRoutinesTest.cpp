// Functions with every parameter mode, sequences and domains on the loopback PostgreSQL test
// server: loaded from a fixture script with their properties, then dropped and recreated from the
// scripts the model writes, and loaded again to the same properties.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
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
    "CREATE DOMAIN m4_kinds.\"d text\" AS varchar(40);\n");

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
    for (TMetaObjectList* list : {Schema->GetFunctions(), Schema->GetGenerators(), Schema->GetDomains()}) {
      ASSERT_NE(list, nullptr);
      list->Refresh(rfRows, TMetadataFilter());
    }
  }
  // Every object of the three lists with the properties the model holds, sorted.
  QStringList Snapshot() {
    QStringList rows;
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
        parameters << QStringLiteral("%1 %2 %3 %4").arg(parameter->GetMode(), scope, parameter->GetName(), type);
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
      rows << QStringLiteral("sequence %1 start %2 min %3 max %4 by %5 cache %6 cycle %7")
                  .arg(s->GetName())
                  .arg(s->GetValue())
                  .arg(s->GetMinValue())
                  .arg(s->GetMaxValue())
                  .arg(s->GetIncrement())
                  .arg(s->GetCache())
                  .arg(s->GetCycle());
    }
    TMetaObjectList* domains = Schema->GetDomains();
    for (int i = 0; i < domains->GetCount(); ++i) {
      auto* d = static_cast<TPgDomain*>(domains->GetItem(i));
      QString type;
      d->GetDataTypeText(type);
      rows << QStringLiteral("domain %1 %2 notnull %3 default %4")
                  .arg(d->GetName(), type)
                  .arg(d->GetNotNull())
                  .arg(d->GetDefaultValue());
    }
    rows.sort();
    return rows;
  }
  // The lists' definitions, one script.
  QString Definitions() {
    QString script;
    for (TMetaObjectList* list : {Schema->GetDomains(), Schema->GetGenerators(), Schema->GetFunctions()})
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
      "domain d text varchar(40) notnull 0 default ",
      "domain d_amount numeric(12,2) notnull 1 default 0",
      "function f set (i IN x numeric) returns setof int4 sql [SELECT 1 WHERE '$body$' <> '']",
      "function f_modes (i IN a integer, b INOUT b text, o OUT c bigint, v IN d integer[]) returns record plpgsql "
      "[BEGIN c := a; END]",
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
  for (TMetaObjectList* list : {Schema->GetFunctions(), Schema->GetGenerators(), Schema->GetDomains()})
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
