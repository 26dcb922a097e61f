// Firebird columns as a comparison source reads them, on the test server: the columns of views and
// computed columns whose expression has a scale are exact decimals with that scale, and the
// auto-increment script of a column whose quoted name holds "*/" runs as written.

#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"

namespace {

const QStringList kFixture = {
    "CREATE TABLE T_SCALED (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(10,2), N INTEGER,"
    " DOUBLED COMPUTED BY (A * 2), WHOLE COMPUTED BY (N + 1))",
    "CREATE VIEW V_SCALED AS SELECT ID, A, A / 3 AS THIRD, CAST(A AS NUMERIC(12,3)) AS R, N FROM T_SCALED",
    // Were the comment to end early, the rest of the name would run as a statement.
    "CREATE TABLE \"T*/X\" (\"*/CREATE TABLE TI(X INT);/*\" INTEGER NOT NULL PRIMARY KEY)",
};

class IbFbSourceColumnsTest : public TIbFbFixtureSuite<IbFbSourceColumnsTest> {
 public:
  static QStringList Fixture() { return kFixture; }

 protected:
  // The loaded object of the schema's list of the class.
  template <typename T>
  T* Load(const QString& name) {
    TMetaObjectList* list = database->GetDefaultNameSpace()->FindChildMetaList(T::ClassRef());
    if (!list) return nullptr;
    list->Refresh(rfList, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    if (object) object->RefreshFully();
    return object;
  }
  // Each column as "name type scale".
  static QStringList Types(TMetaFieldContainer* container) {
    QStringList types;
    TMetaObjectList* fields = container->GetFields();
    for (int i = 0; i < fields->GetCount(); ++i) {
      auto* field = static_cast<TIbFbField*>(fields->GetMetaItem(i));
      TMetaDataType* type = field->GetDataType();
      types << QStringLiteral("%1 %2 %3%4")
                   .arg(field->GetName(), type->GetName())
                   .arg(type->GetPrecision())
                   .arg(type->IsIntegerType() ? QStringLiteral(" integer") : QString());
    }
    return types;
  }
};

TEST_F(IbFbSourceColumnsTest, ScaledViewAndComputedColumnsAreDecimals) {
  auto* view = Load<TIbFbView>(QStringLiteral("V_SCALED"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Types(view), QStringList({"ID INTEGER 0 integer", "A NUMERIC 2", "THIRD NUMERIC 2", "R NUMERIC 3",
                                      "N INTEGER 0 integer"}));
  auto* table = Load<TIbFbTable>(QStringLiteral("T_SCALED"));
  ASSERT_NE(table, nullptr);
  const QStringList types = Types(table);
  EXPECT_TRUE(types.contains(QStringLiteral("DOUBLED NUMERIC 2"))) << types.join(u", ").toStdString();
  EXPECT_TRUE(types.contains(QStringLiteral("WHOLE BIGINT 0 integer"))) << types.join(u", ").toStdString();
}

TEST_F(IbFbSourceColumnsTest, AutoIncrementScriptOfANameHoldingACommentEndRuns) {
  auto* table = Load<TIbFbTable>(QStringLiteral("T*/X"));
  ASSERT_NE(table, nullptr);
  auto* id = static_cast<TIbFbField*>(table->GetFields()->GetMetaItem(0));
  ASSERT_EQ(id->GetName(), QStringLiteral("*/CREATE TABLE TI(X INT);/*"));
  id->GetPropertySuite()->SetValue(QStringLiteral("AUTO_INC_GENERATOR_NAME"), QStringLiteral("GEN_FX5"));
  id->GetPropertySuite()->SetBool(QStringLiteral("CREATE_AUTO_INC_GENERATOR"), true);
  id->GetPropertySuite()->SetValue(QStringLiteral("AUTO_INC_TRIGGER_NAME"), QStringLiteral("T_FX5_BI"));
  QString script;
  id->GetAutoIncrementScript(script);
  ASSERT_FALSE(script.isEmpty());
  // Only the comment's own end closes it.
  EXPECT_EQ(script.indexOf(QStringLiteral("*/")), script.indexOf(QStringLiteral(" */\r\n")) + 1)
      << script.toStdString();
  database->GetHost()->ExecBatchText(script, true);
  TEngConnection* connection = database->GetHost()->GetConnection();
  EXPECT_EQ(connection->GetSingleValue(
                QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TI'")),
            QStringLiteral("0"));
  EXPECT_EQ(connection->GetSingleValue(
                QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'T_FX5_BI'")),
            QStringLiteral("1"));
}

}  // namespace
