// The statements a data container gives for reading and emptying a table or view, per server
// capability, checked as text and run against a real SQLite table; and the bulk-insert ability and
// strategy bases.

#include "DBACoreHost.h"
#include "DataContainerImp.h"
#include "RealConnections.h"
#include "uBulkInsertAbility.h"
#include "uCoreExceptions.h"
#include "uVersion.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A server that truncates but knows no CASCADE.
class TTruncatingContainerImp : public TDataContainerImp {
  VG_CLASS(TTruncatingContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  bool SupportsTruncate() override { return true; }
  // TCascadingContainerImp leaves this method alone, and its CASCADE case below shows that the
  // inherited answer is true once SupportsTruncate is true.
  bool SupportsTruncateCascade() override { return false; }
};

// A server that truncates with CASCADE.
class TCascadingContainerImp : public TDataContainerImp {
  VG_CLASS(TCascadingContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  bool SupportsTruncate() override { return true; }
};

using TText = std::function<QString(TDataContainerImp&)>;

// Turns a call that writes into an output parameter into one that returns its text, so that such
// methods and those returning a QString fit the same case table.
template <typename F>
TText Out(F f) {
  return [f](TDataContainerImp& imp) {
    // The text starts non-empty so that a method that leaves its output untouched shows up: the
    // paged cases expect an empty text and would get "stale" instead.
    QString text = QStringLiteral("stale");
    f(imp, text);
    return text;
  };
}

TEST(DataContainerTextsTest, StatementsPerServerCapability) {
  const QString t = QStringLiteral("\"sales\".\"order lines\"");  // names arrive quoted
  // Declared before the containers because they keep this pointer; the last check compares it by
  // address.
  TVGVersion version(PackVersionNumber(15, 0, 0, 0));
  TDataContainerImp base(&version);
  TTruncatingContainerImp truncating(&version);
  TCascadingContainerImp cascading(&version);
  // Imp is a reference, so the cases share the three containers and a case must not change the
  // state of its container.
  struct TCase {
    const char* What;
    TDataContainerImp& Imp;
    TText Text;
    QString Expected;
  };
  // GetClearStatement follows its last flag without asking for the capability: base gives TRUNCATE
  // TABLE there, yet falls back to DELETE in GetEmptyTableStatement. Views get DELETE even from
  // servers that truncate. The paged and first-rows selects have no general SQL form, so the base
  // class answers with an empty text.
  const TCase cases[] = {
      {"select all", base, Out([&](auto& i, QString& s) { i.GetSelectAll(t, s); }), "SELECT * FROM " + t},
      {"select all ex", base, Out([&](auto& i, QString& s) { i.GetSelectAllEx(t, true, s); }),
       "SELECT * FROM " + t},
      {"structure", base, Out([&](auto& i, QString& s) { i.GetStructureSelect(t, s); }),
       "SELECT * FROM " + t + " WHERE 1 = 0"},
      {"paged", base, Out([&](auto& i, QString& s) { i.GetPagedSelect(t, 10, 5, s); }), QString()},
      {"ordered paged", base, Out([&](auto& i, QString& s) { i.GetOrderedPagedSelect(t, 10, 5, {"A"}, s); }),
       QString()},
      {"first rows", base, Out([&](auto& i, QString& s) { i.GetFirstRowsSelect(t, 0, 5, true, s); }),
       QString()},
      {"clear by delete", base, Out([&](auto& i, QString& s) { i.GetClearStatement(t, true, false, s); }),
       "DELETE FROM " + t},
      {"truncate asked, base", base, Out([&](auto& i, QString& s) { i.GetClearStatement(t, true, true, s); }),
       "TRUNCATE TABLE " + t},
      {"empty table, base", base, Out([&](auto& i, QString& s) { i.GetEmptyTableStatement(t, true, s); }),
       "DELETE FROM " + t},
      {"empty table, truncating", truncating,
       Out([&](auto& i, QString& s) { i.GetEmptyTableStatement(t, true, s); }), "TRUNCATE TABLE " + t},
      {"empty view, truncating", truncating,
       Out([&](auto& i, QString& s) { i.GetEmptyViewStatement(t, true, s); }), "DELETE FROM " + t},
      {"empty table, cascading", cascading,
       Out([&](auto& i, QString& s) { i.GetEmptyTableStatement(t, true, s); }),
       "TRUNCATE TABLE " + t + " CASCADE"},
      {"empty table without cascade", cascading,
       Out([&](auto& i, QString& s) { i.GetEmptyTableStatement(t, false, s); }), "TRUNCATE TABLE " + t},
      {"empty view, cascading", cascading,
       Out([&](auto& i, QString& s) { i.GetEmptyViewStatement(t, true, s); }), "DELETE FROM " + t},
      {"ordered", base,
       [&](TDataContainerImp& i) {
         // The condition is put in parentheses as a whole, so an OR inside it would stay one
         // condition.
         return i.GetOrderedSelect(t, {"A", "B"}, {MakeOrderString("A", odDescending)}, "X > 1");
       },
       "SELECT A, B FROM " + t + " WHERE (X > 1) ORDER BY A DESC"},
      {"ordered, every column, blank where", base,
       [&](TDataContainerImp& i) {
         // An empty column list becomes *, odNone adds no direction word, and a condition of
         // nothing but blanks and tabs counts as none, so no WHERE is written.
         return i.GetViewOrderedSelect(
             t, {}, {MakeOrderString("A", odNone), MakeOrderString("B", odAscending)}, " \t ");
       },
       "SELECT * FROM " + t + " ORDER BY A, B ASC"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and What tells which
  // one failed.
  for (const TCase& c : cases) EXPECT_EQ(c.Text(c.Imp), c.Expected) << c.What;
  EXPECT_FALSE(base.SupportsPaging());
  EXPECT_FALSE(base.TableSupportsPaging());
  EXPECT_EQ(base.GetServerVersion(), &version);
}

TEST(DataContainerTextsTest, OrderedSelectWithoutOrderIsAnError) {
  // A null version will do, since the check on the order list does not need one.
  TDataContainerImp imp(nullptr);
  try {
    // The column list is filled and the order list alone is empty, which pins the error to the
    // order strings.
    imp.GetOrderedSelect(QStringLiteral("T"), {QStringLiteral("A")}, {}, QString());
    ADD_FAILURE() << "no error";
  } catch (const EArgumentIsEmptyError& e) {
    EXPECT_EQ(e.Message(), u"AOrderStrings array must contain at least one field");
  }
}

TEST(DataContainerTextsTest, TextsRunOnARealTable) {
  // Declared before the connection and therefore destroyed after it, so the database file is
  // closed by the time the folder is removed.
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  auto c = ConnectSQLiteFile(QDir(scratch.path()).filePath(QStringLiteral("texts.db")));
  // The blank in the name makes the quotes necessary: a statement that lost them would fail to
  // parse in SQLite.
  const QString t = QStringLiteral("\"order lines\"");
  c->ExecSQL("create table " + t + " (a integer, \"b c\" text)");
  c->ExecSQL("insert into " + t + " values (1, 'x'), (2, 'y'), (3, 'z')");
  TDataContainerImp imp(c->GetVersion());

  QString sql;
  imp.GetStructureSelect(t, sql);
  TOwned<TEngQuery> q = c->CreateQuery();
  q->SetSQL(sql);
  q->Open();
  // WHERE 1 = 0 still describes both columns while returning no row, so the query is at its end
  // right after opening.
  EXPECT_EQ(q->GetFieldCount(), 2);
  EXPECT_TRUE(q->GetEof());
  q->Close();

  // Row 2 can come first only if both parts work: without the condition it would be 'z' from row
  // 3, and without the descending order 'x' from row 1.
  q->SetSQL(
      imp.GetOrderedSelect(t, {QStringLiteral("\"b c\"")}, {MakeOrderString("a", odDescending)}, "a < 3"));
  q->Open();
  ASSERT_FALSE(q->GetEof());
  // The column is selected by its quoted name but found in the result by its bare name.
  EXPECT_EQ(q->GetString(QStringLiteral("b c")), u"y");
  q->Close();

  // The base container gives a DELETE here, even with cascade asked for, which suits SQLite
  // because it has no TRUNCATE statement.
  imp.GetEmptyTableStatement(t, true, sql);
  c->ExecSQL(sql);
  EXPECT_EQ(c->GetRecordCount(t), 0);
}

// --- Bulk insert -----------------------------------------------------------------------------------

class TLoadDataStrategy : public TExecuteBulkInsertCommandStrategy {
  // Adds no behaviour; it gives the ability a strategy class that differs from the base. The
  // inherited constructor takes the connection.
  VG_CLASS(TLoadDataStrategy, TExecuteBulkInsertCommandStrategy)
 public:
  using TExecuteBulkInsertCommandStrategy::TExecuteBulkInsertCommandStrategy;
};

TEST(BulkInsertAbilityTest, ASupportedAbilityNeedsLoaderHintAndStrategy) {
  const auto strategy = TExecuteBulkInsertCommandStrategyClass::Of<TLoadDataStrategy>();
  TBulkInsertAbility ability(true, strategy, QStringLiteral("Use the loader"), QStringLiteral("LOAD DATA"));
  EXPECT_TRUE(ability.IsSupported());
  EXPECT_EQ(ability.GetLoaderTerm(), u"LOAD DATA");
  EXPECT_EQ(ability.GetOptionHint(), u"Use the loader");
  EXPECT_EQ(ability.GetStrategyClass(), strategy);

  // Each of these three calls leaves out a single argument, in turn the loader term, the hint and
  // the strategy class, so each assertion is tested on its own.
  EXPECT_THROW(TBulkInsertAbility(true, strategy, QStringLiteral("hint"), QString()), EAssertionFailed);
  EXPECT_THROW(TBulkInsertAbility(true, strategy, QString(), QStringLiteral("LOAD")), EAssertionFailed);
  EXPECT_THROW(TBulkInsertAbility(true, {}, QStringLiteral("hint"), QStringLiteral("LOAD")),
               EAssertionFailed);
  // An unsupported ability may leave all three out without an assertion.
  EXPECT_FALSE(TBulkInsertAbility(false, {}, QString(), QString()).IsSupported());
}

TEST(BulkInsertAbilityTest, TheBaseStrategyNeedsAConnectionAndCannotLoad) {
  EXPECT_THROW(TExecuteBulkInsertCommandStrategy(nullptr), EAssertionFailed);
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  auto c = ConnectSQLiteFile(QDir(scratch.path()).filePath(QStringLiteral("bulk.db")));
  // Goes through the class reference, the way a strategy class taken from an ability would be
  // created. The caller owns the result, while the connection is merely borrowed and has to
  // outlive it.
  std::unique_ptr<TExecuteBulkInsertCommandStrategy> strategy(
      TExecuteBulkInsertCommandStrategyClass::Of<TExecuteBulkInsertCommandStrategy>().Create(c.get()));
  EXPECT_EQ(strategy->GetConnection(), c.get());
  // The base strategy has no option to keep, so setting it is accepted and reading it back still
  // gives false.
  strategy->SetStrategyOption(true);
  EXPECT_FALSE(strategy->GetStrategyOption());
  try {
    // The test creates neither table t nor t.csv, so the error has to come from the base class
    // itself and not from a failed load.
    strategy->Execute({QStringLiteral("a")}, QStringLiteral("t"), QStringLiteral("UTF8"),
                      QStringLiteral("t.csv"));
    ADD_FAILURE() << "no error";
  } catch (const EOperationNotImplemented& e) {
    EXPECT_EQ(e.Message(), u"Operation not implemented");
  }
}

}  // namespace
