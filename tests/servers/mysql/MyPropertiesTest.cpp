// The MySQL property classes: the character-set/collation clauses and when an inherited value is
// written, SQL SECURITY, and DROP ... IF EXISTS.

#include <gtest/gtest.h>

#include "DBACoreEngine.h"
#include "RealConnections.h"
#include "uMySQLConnection.h"
#include "uMySQLProperties.h"

namespace {

// A character set that repeats what its object inherits.
class TInheritedCharacterSet : public TMyCharacterSetProperty {
  VG_OBJECT(TInheritedCharacterSet, TMyCharacterSetProperty)
 public:
  using TMyCharacterSetProperty::TMyCharacterSetProperty;
  // Fixed to true, so a test gets the inherited state without a parent that gives a character set,
  // and whatever value is set.
  bool IsInherited() override { return true; }
};

// Hands the base the classes of its two properties: the character set is the one that claims to be
// inherited, the collation stays the ordinary class.
class TInheritingOptions : public TMyNationalOptions {
 public:
  explicit TInheritingOptions(TVGObject* parent)
      : TMyNationalOptions(parent, TInheritedCharacterSet::ClassRef(), TMyCollationProperty::ClassRef()) {}
};

class TKeywordTable : public TMetaTable {
  VG_OBJECT(TKeywordTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  // Supplies the word that stands after DROP in the statement checked by DropIfExists; the number
  // passed in makes no difference.
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
};

// A table of a server with character sets: its columns inherit its character set and collation.
class TNationalTable : public TMetaTable, public IMyNationalDefaults {
  VG_OBJECT(TNationalTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  // The columns' options compare their own values with this one and the collation below to decide
  // what is inherited.
  QString GetDefaultCharacterSet() override { return QStringLiteral("utf8mb4"); }
  QString GetDefaultCollation() override { return QStringLiteral("utf8mb4_general_ci"); }
};

// Returns the clause as a value so that it fits into one expectation; an empty string means the
// property writes nothing.
QString Clause(TCustomObjectProperties& property) {
  QString text;
  property.GetSQLClause(text);
  return text;
}

TEST(MyProperties, CharacterSetAndCollationClauses) {
  TMyNationalOptions options;
  EXPECT_EQ(Clause(options), QString());
  options.GetCharacterSet()->SetValue(QStringLiteral("utf8mb4"));
  EXPECT_EQ(Clause(options), QStringLiteral("CHARACTER SET `utf8mb4`"));
  options.GetCollation()->SetValue(QStringLiteral("utf8mb4_bin"));
  EXPECT_EQ(Clause(options), QStringLiteral("CHARACTER SET `utf8mb4` COLLATE `utf8mb4_bin`"));
  // An emptied character set takes its part out of the clause, so the collation stands alone. The
  // lower-case word default is written as the keyword, without backticks.
  options.GetCharacterSet()->SetValue(QString());
  options.GetCollation()->SetValue(QStringLiteral("default"));
  EXPECT_EQ(Clause(options), QStringLiteral("COLLATE DEFAULT"));
  // "default" is a word only in lower case; otherwise a name.
  options.GetCollation()->SetValue(QStringLiteral("Default"));
  EXPECT_EQ(Clause(options), QStringLiteral("COLLATE `Default`"));

  // The database variant puts the collation on a line of its own, after a line break and two
  // spaces, where the general one uses a single space.
  TMyDatabaseNationalOptions database;
  database.GetCharacterSet()->SetValue(QStringLiteral("latin1"));
  database.GetCollation()->SetValue(QStringLiteral("latin1_swedish_ci"));
  EXPECT_EQ(Clause(database), QStringLiteral("CHARACTER SET `latin1`\r\n  COLLATE `latin1_swedish_ci`"));
  // Without a server of 4.1 or later there is nothing to tell.
  QString info;
  database.GetInfoText(info);
  EXPECT_EQ(info, QString());
}

TEST(MyProperties, InheritedValueOnlyWhenChangedOnAnExistingObject) {
  auto table = MakeOwned<TMetaTable>();
  {
    // A table just made counts as new, and for a new object an inherited value is left out even
    // though it was set a moment ago.
    TInheritingOptions options(table.get());
    options.GetCharacterSet()->SetValue(QStringLiteral("utf8mb4"));
    EXPECT_EQ(Clause(options), QString()) << "a new object";
  }
  table->SetNew(false);
  TInheritingOptions options(table.get());
  options.GetCharacterSet()->SetValue(QStringLiteral("utf8mb4"));
  // Makes utf8mb4 the starting state, so it no longer counts as a change. Without this call the
  // SetValue above would look like an edit by the user and the clause would be written.
  options.ClearModified(false);
  EXPECT_EQ(Clause(options), QString()) << "unchanged";
  // The property still reports itself as inherited; being modified on an existing object is what
  // gets it written.
  options.GetCharacterSet()->SetValue(QStringLiteral("latin1"));
  EXPECT_EQ(Clause(options), QStringLiteral("CHARACTER SET `latin1`")) << "changed on an existing object";
}

TEST(MyProperties, ColumnTypesLeaveOutWhatTheirTableGives) {
  auto table = MakeOwned<TNationalTable>();
  table->SetNew(false);
  auto field = MakeOwned<TMetaField>(table.get());
  field->SetNew(false);
  TMyFieldDataTypeNationalOptions options(field.get());
  // Differs from the table's utf8mb4 in case alone and still counts as inherited, so the
  // comparison ignores case. The collation utf8mb4_bin is not the table's utf8mb4_general_ci and
  // is therefore written.
  options.GetCharacterSet()->SetValue(QStringLiteral("UTF8MB4"));
  options.GetCollation()->SetValue(QStringLiteral("utf8mb4_bin"));
  options.ClearModified(false);
  EXPECT_TRUE(options.GetCharacterSet()->IsInherited());
  EXPECT_FALSE(options.GetCollation()->IsInherited());
  EXPECT_EQ(Clause(options), QStringLiteral("COLLATE `utf8mb4_bin`"));
  // Set explicitly on an existing column, the inherited value is written.
  options.GetCharacterSet()->SetValue(QStringLiteral("utf8mb4"));
  EXPECT_EQ(Clause(options), QStringLiteral("CHARACTER SET `utf8mb4` COLLATE `utf8mb4_bin`"));

  // A column of a table that tells nothing inherits nothing.
  auto plain = MakeOwned<TMetaTable>();
  auto column = MakeOwned<TMetaField>(plain.get());
  TMyFieldDataTypeNationalOptions own(column.get());
  own.GetCharacterSet()->SetValue(QStringLiteral("utf8mb4"));
  EXPECT_FALSE(own.GetCharacterSet()->IsInherited());
  EXPECT_EQ(Clause(own), QStringLiteral("CHARACTER SET `utf8mb4`"));
  // The same holds one level up: the table has no parent that gives a collation, so its own is not
  // inherited.
  TMyTableNationalOptions tableOptions(plain.get());
  tableOptions.GetCollation()->SetValue(QStringLiteral("latin1_bin"));
  EXPECT_FALSE(tableOptions.GetCollation()->IsInherited());
}

TEST(MyProperties, SqlSecurity) {
  auto view = MakeOwned<TMetaTable>();
  view->SetNew(false);
  TMySQLSecurity security(view.get());
  // Definer is the starting state, and an untouched property writes no clause.
  EXPECT_TRUE(security.IsDefiner());
  EXPECT_EQ(Clause(security), QString());
  // The key is taken in either case: lower-case invoker here, upper-case DEFINER below.
  security.SetStateByKey(QStringLiteral("invoker"));
  EXPECT_EQ(Clause(security), QStringLiteral("SQL SECURITY INVOKER"));
  security.SetStateByKey(QStringLiteral("DEFINER"));
  EXPECT_EQ(Clause(security), QStringLiteral("SQL SECURITY DEFINER")) << "changed back, written";
  QString caption;
  security.GetDisplayText(caption);
  EXPECT_EQ(caption, QStringLiteral("Definer"));

  // The checks above need no server and have run by now; only the loading part below is skipped
  // without one.
  if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
  TMyConnectionOptions options;
  SetMySQLTestOptions(&options);
  auto connection = MakeOwned<TMyConnection>();
  connection->ApplyOptions(&options);
  connection->Connect();
  const struct {
    const char* value;
    bool definer;
  } rows[] = {{"INVOKER", false}, {"definer", true}, {"", true}, {"somebody", true}};
  for (const auto& row : rows) {
    TOwned<TEngQuery> query = connection->CreateQuery();
    // A literal under the name security_type gives Load a row to read without creating a view for
    // every case.
    query->SetSQL(QStringLiteral("SELECT '%1' AS security_type").arg(QLatin1String(row.value)));
    query->Open();
    TMySQLSecurity loaded(view.get());
    loaded.Load(query.get(), 0);
    EXPECT_EQ(loaded.IsDefiner(), row.definer) << row.value;
    // Loading is not an edit: a loaded definer writes nothing, unlike the definer set by hand
    // above, while a loaded invoker is written.
    EXPECT_EQ(Clause(loaded), row.definer ? QString() : QStringLiteral("SQL SECURITY INVOKER")) << row.value;
  }
}

TEST(MyProperties, DropIfExists) {
  auto table = MakeOwned<TKeywordTable>();
  table->SetObjectName(QStringLiteral("orders"));
  // A plain name such as orders is written without backticks.
  EXPECT_EQ(GetDropIfExistsStatement(table.get()), QStringLiteral("DROP TABLE IF EXISTS orders;"));
}

}  // namespace
