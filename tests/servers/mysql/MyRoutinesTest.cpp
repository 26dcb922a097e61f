// Stored procedures and functions on the loopback MariaDB server: loaded from a fixture script with
// their parameters (every mode) and characteristics, dropped, recreated from the scripts the model
// writes, and loaded again to the same properties.

#include "MyRoutines.h"
#include "MyServerFixture.h"

namespace {

class MyRoutines : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP PROCEDURE IF EXISTS `m4 proc`; DROP FUNCTION IF EXISTS m4_func;\n"
        "CREATE PROCEDURE `m4 proc`(IN a INT, OUT b VARCHAR(20), INOUT `c d` BIGINT)"
        " COMMENT 'it''s mine' SQL SECURITY INVOKER SET b = CONCAT(a, `c d`);\n"
        "CREATE FUNCTION m4_func(x INT, y VARCHAR(10)) RETURNS VARCHAR(30) DETERMINISTIC NO SQL"
        " RETURN CONCAT(x, y);\n");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP PROCEDURE IF EXISTS `m4 proc`; DROP FUNCTION IF EXISTS m4_func;");
  }
  TMyNameSpace* NameSpace() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
  void Load() {
    for (TMetaObjectList* list : {NameSpace()->GetProcedures(), NameSpace()->GetFunctions()}) {
      ASSERT_NE(list, nullptr);
      list->Refresh(rfRows, TMetadataFilter());
      for (int i = 0; i < list->GetCount(); ++i)
        static_cast<TMetaCustomProcedure*>(list->GetItem(i))->RefreshParameters(rfRows);
    }
  }
  // The routines of the test (others of the database are left out) with their properties.
  QStringList Snapshot() {
    QStringList rows;
    for (TMetaObjectList* list : {NameSpace()->GetProcedures(), NameSpace()->GetFunctions()})
      for (int i = 0; i < list->GetCount(); ++i) {
        auto* routine = static_cast<TMetaCustomProcedure*>(list->GetItem(i));
        if (!routine->GetName().startsWith(QStringLiteral("m4"))) continue;
        QStringList parameters;
        for (int p = 0; p < routine->GetParameterCount(); ++p) {
          auto* parameter = static_cast<TMyParameter*>(routine->GetParameter(p));
          QString scope;
          parameter->GetScopeSQLText(scope);
          parameters << QStringLiteral("%1/%2 %3 %4")
                            .arg(parameter->GetMode(), scope, parameter->GetName(), parameter->GetTypeText());
        }
        QString source;
        routine->GetSource(source);
        const TMyRoutineTraits& traits = dynamic_cast<TMyProcedure*>(routine)
                                             ? static_cast<TMyProcedure*>(routine)->Traits
                                             : static_cast<TMyFunction*>(routine)->Traits;
        auto* function = dynamic_cast<TMyFunction*>(routine);
        rows << QStringLiteral("%1 (%2) returns %3 [%4] comment %5 det %6 %7 %8")
                    .arg(routine->GetName(), parameters.join(QStringLiteral(", ")),
                         function ? function->GetReturnsText() : QString(), source, routine->GetComment())
                    .arg(traits.Deterministic)
                    .arg(traits.DataAccess, traits.Security);
      }
    rows.sort();
    return rows;
  }
};

TEST_F(MyRoutines, RoutinesLoadWithEveryParameterModeAndRecreateFromTheirScripts) {
  Load();
  const QStringList loaded = Snapshot();
  const QStringList want = {
      "m4 proc (IN/IN a int(11), OUT/OUT b varchar(20), INOUT/INOUT c d bigint(20)) returns  "
      "[SET b = CONCAT(a, `c d`)] comment it's mine det 0 CONTAINS SQL INVOKER",
      "m4_func (IN/IN x int(11), IN/IN y varchar(10)) returns varchar(30) [RETURN CONCAT(x, y)] comment  det "
      "1 "
      "NO SQL DEFINER",
  };
  // Newer servers write integer types without a display width.
  QStringList normalized = loaded;
  for (QString& row : normalized) row.replace("int ", "int(11) ").replace("bigint ", "bigint(20) ");
  for (QString& row : normalized) row.replace("int)", "int(11))").replace("bigint)", "bigint(20))");
  EXPECT_EQ(normalized.join("\n").toStdString(), want.join("\n").toStdString());

  // The definitions run on a database without the routines make the same routines.
  QString script, drops;
  for (TMetaObjectList* list : {NameSpace()->GetProcedures(), NameSpace()->GetFunctions()})
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* routine = list->GetMetaItem(i);
      if (!routine->GetName().startsWith(QStringLiteral("m4"))) continue;
      QString text;
      routine->GetDefinition(text);
      script += text + QStringLiteral("\n");
      routine->GetDropScript(text, false);
      drops += text + QStringLiteral("\n");
    }
  Exec(drops);
  Load();
  EXPECT_EQ(Snapshot().join("\n").toStdString(), "");
  Exec(script);
  Load();
  EXPECT_EQ(Snapshot().join("\n").toStdString(), loaded.join("\n").toStdString());
}

}  // namespace
