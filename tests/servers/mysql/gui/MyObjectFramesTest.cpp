// The MySQL property frames of views, routines, triggers, variables, partitions, UDFs, users and
// remote servers. Against the loopback MariaDB server each frame shows its object's live
// properties, and a change made through it is written by the object's own script and reads back;
// on metadata trees of other server versions the frames offer only what those servers have. Each
// frame is saved as a picture under /tmp.

#include <gtest/gtest.h>

#include "MyFrameTestSupport.h"
#include "MyObjectPropertiesFactory.h"
#include "MyPartitions.h"
#include "MyRemoteServers.h"
#include "MyRoutines.h"
#include "MyServerFixture.h"
#include "MyTriggers.h"
#include "MyUsers.h"
#include "MyViews.h"
#include "fruMyObjectProperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <memory>

namespace {

// Drives each property frame the way a user would and checks what reaches the object and the
// server. Frame makes a frame over a metadata object, Commit changes a row, SaveProperties copies
// the rows into the object, and SaveChanges on the object sends its script to the server. The
// fixture's tests then query information_schema or load the object again. The plain tests at the
// end need no server: they build a metadata tree for a chosen version, encoded as one number, and
// check row visibility or the object's generated text.
constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// Takes ownership of the new frame and loads it from the object. The frame later saves into that
// same object, so the object has to stay alive as long as the frame is used. Calling this again
// gives a frame with the object's current state, which is how the tests look at an object after a
// save.
template <class TFrame>
std::unique_ptr<TFrame> Frame(TMetaObject* object) {
  auto frame = std::unique_ptr<TFrame>(CreateFrame<TFrame>());
  frame->SetMetaObject(object);
  return frame;
}

// The process id, constant for the run, so setup, teardown and the user test agree on one account
// name while parallel runs get different ones.
QString Suffix() {
  return QString::number(QCoreApplication::applicationPid());
}

// Holds one schema with a view, two routines, three triggers and their table, plus one server
// account. The account is the one name with a suffix, since it is visible across the whole server.
class MyObjectFramesOnServer : public TMyServerFixture {
 protected:
  // The procedure states no characteristics, so its frame shows the server's defaults. The first
  // two triggers share their time and event, with the second ordered after the first, while the
  // third fires on another event; the trigger test depends on that split. The user starts with one
  // limit and a password that does not expire, so a later save can be checked for what it changes
  // and what it keeps.
  QString SetUpSQL() override {
    // Leftovers of an interrupted run are dropped before anything is created.
    return TearDownSQL() +
           QStringLiteral(
               "CREATE TABLE my7_base (id INT NOT NULL PRIMARY KEY, n INT);"
               "CREATE VIEW my7_view AS SELECT id, n FROM my7_base WHERE n > 0 WITH LOCAL CHECK "
               "OPTION;"
               "CREATE PROCEDURE my7_proc() SELECT 1;"
               "CREATE FUNCTION my7_func(a INT) RETURNS INT DETERMINISTIC RETURN a + 1;"
               "CREATE TRIGGER my7_tr1 BEFORE INSERT ON my7_base FOR EACH ROW SET NEW.n = 1;"
               "CREATE TRIGGER my7_tr2 BEFORE INSERT ON my7_base FOR EACH ROW FOLLOWS my7_tr1 SET "
               "NEW.n = 2;"
               "CREATE TRIGGER my7_tr3 BEFORE UPDATE ON my7_base FOR EACH ROW SET NEW.n = 3;"
               "CREATE USER 'my7u%1'@'localhost' WITH MAX_QUERIES_PER_HOUR 7 PASSWORD EXPIRE NEVER;")
               .arg(Suffix());
  }
  // Also drops my7_cs, which one test creates itself, and resets the global variable another test
  // changes, because a global setting outlives the connection. The triggers need no statement of
  // their own: they go with their table.
  QString TearDownSQL() override {
    return QStringLiteral(
               "DROP VIEW IF EXISTS my7_view; DROP TABLE IF EXISTS my7_base; DROP PROCEDURE IF EXISTS "
               "my7_proc;"
               "DROP FUNCTION IF EXISTS my7_func; DROP FUNCTION IF EXISTS my7_cs; DROP USER IF EXISTS "
               "'my7u%1'@'localhost';"
               "SET GLOBAL max_error_count = DEFAULT;")
        .arg(Suffix());
  }
  // Refreshes the list, finds the object by name and loads it in full, so a call after a save
  // returns what the server stored. Null means the name is missing or the object has another
  // class, and callers check for that.
  template <class T>
  T* Find(TMetaObjectList* list, const QString& name) {
    list->Refresh(rfRows, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    if (object) object->RefreshFully();
    return object;
  }
  TMyNameSpace* Schema() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
  // Finds a schema's list by the class of its items. The static_cast checks nothing, so the class
  // passed must be one the schema keeps a list for.
  TMetaObjectList* ChildList(TVGObjectClass itemClass) {
    return static_cast<TMetaObjectList*>(Schema()->FindChildListByItemClass(itemClass, false));
  }
};

}  // namespace

TEST_F(MyObjectFramesOnServer, AViewsCheckOptionAndSecurityAreSavedAndReadBack) {
  auto* view = Find<TMyView>(ChildList(TMyView::ClassRef()), QStringLiteral("my7_view"));
  ASSERT_NE(view, nullptr);
  auto frame = Frame<TfrmMyViewProperties>(view);
  EXPECT_TRUE(frame->GetRowBool(frame->vrWithCheckOption));
  EXPECT_EQ(frame->GetRowText(frame->vrCheckOptionKind), "Local");
  // The view was created without a SQL SECURITY clause, and DEFINER is the server's default for
  // that.
  EXPECT_EQ(frame->GetRowText(frame->vrSQLSecurity), "Definer");
  EXPECT_TRUE(frame->vrCheckOptionKind->GetEditing());
  SavePicture(frame.get(), "my7-view-properties");

  // Unchecked, the kind row locks and the view keeps its kind for later.
  Commit(frame.get(), frame->vrWithCheckOption, false);
  EXPECT_FALSE(frame->vrCheckOptionKind->GetEditing());
  // Copies the rows into the view object and sends nothing; the server changes at SaveChanges
  // below. The two checks in between look at the object alone.
  frame->SaveProperties();
  EXPECT_FALSE(view->GetCheckOption());
  EXPECT_TRUE(view->GetMyProperties()->GetCheckOptionKind()->IsLocal());
  ASSERT_TRUE(view->SaveChanges(false));
  EXPECT_EQ(Value("SELECT CHECK_OPTION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE() AND "
                  "TABLE_NAME = 'my7_view'"),
            "NONE");

  // The view is loaded again, so the second half starts from a server state without a check
  // option.
  view = Find<TMyView>(ChildList(TMyView::ClassRef()), QStringLiteral("my7_view"));
  ASSERT_NE(view, nullptr);
  frame = Frame<TfrmMyViewProperties>(view);
  // The check option has to be committed first, as the kind row stays locked until it is on.
  Commit(frame.get(), frame->vrWithCheckOption, true);
  Commit(frame.get(), frame->vrCheckOptionKind, QStringLiteral("Cascaded"));
  Commit(frame.get(), frame->vrSQLSecurity, QStringLiteral("Invoker"));
  frame->SaveProperties();
  ASSERT_TRUE(view->SaveChanges(false));
  // One joined string checks both properties with a single query.
  EXPECT_EQ(Value("SELECT CONCAT(CHECK_OPTION, ' ', SECURITY_TYPE) FROM information_schema.VIEWS WHERE "
                  "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'my7_view'"),
            "CASCADED INVOKER");
}

TEST_F(MyObjectFramesOnServer, RoutineCharacteristicsAndAFunctionsReturnTypeAreSaved) {
  auto* procedure = Find<TMyProcedure>(ChildList(TMyProcedure::ClassRef()), QStringLiteral("my7_proc"));
  ASSERT_NE(procedure, nullptr);
  auto frame = Frame<TfrmMyRoutineProperties>(procedure);
  // CONTAINS SQL is what the server assumes when a routine declares no data access.
  EXPECT_EQ(frame->GetRowText(frame->vrDataAccess), "CONTAINS SQL");
  EXPECT_FALSE(frame->GetRowBool(frame->vrDeterministic));
  Commit(frame.get(), frame->vrDataAccess, QStringLiteral("READS SQL DATA"));
  Commit(frame.get(), frame->vrSQLSecurity, QStringLiteral("INVOKER"));
  frame->SaveProperties();
  ASSERT_TRUE(procedure->SaveChanges(false));
  EXPECT_EQ(Value("SELECT CONCAT(SQL_DATA_ACCESS, ' ', SECURITY_TYPE) FROM information_schema.ROUTINES WHERE "
                  "ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = 'my7_proc'"),
            "READS SQL DATA INVOKER");

  auto* function = Find<TMyFunction>(ChildList(TMyFunction::ClassRef()), QStringLiteral("my7_func"));
  ASSERT_NE(function, nullptr);
  auto functionFrame = Frame<TfrmMyFunctionProperties>(function);
  // The function was declared with plain INT; the server reports the type with its display width.
  EXPECT_EQ(functionFrame->GetRowText(functionFrame->vrReturnType), "int(11)");
  EXPECT_TRUE(functionFrame->GetRowBool(functionFrame->vrDeterministic));
  ASSERT_NE(functionFrame->GetTypeTree(), nullptr);
  SavePicture(functionFrame.get(), "my7-function-properties");
  Commit(functionFrame.get(), functionFrame->vrReturnType, QStringLiteral("bigint(20)"));
  functionFrame->SaveProperties();
  ASSERT_TRUE(function->SaveChanges(false));
  // DTD_IDENTIFIER holds a function's full return type as the server keeps it.
  EXPECT_EQ(
      Value("SELECT DTD_IDENTIFIER FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND "
            "ROUTINE_NAME = 'my7_func'"),
      "bigint(20)");
  // ALTER FUNCTION cannot change a return type, so the function has to be created anew. The call
  // shows that its body survived: 41 + 1 = 42.
  EXPECT_EQ(Value("SELECT my7_func(41)"), "42");
}

// A result declared with a character set of its own shows it, so a save keeps it.
TEST_F(MyObjectFramesOnServer, AFunctionsReturnTypeShowsItsOwnCharacterSet) {
  // latin1_bin is not the default collation of latin1, so the character set alone would not
  // describe the result type and the row must show both parts.
  Exec(
      QStringLiteral("CREATE FUNCTION my7_cs(a INT) RETURNS VARCHAR(20) CHARSET latin1 COLLATE latin1_bin"
                     " NO SQL RETURN 'x';"));
  auto* function = Find<TMyFunction>(ChildList(TMyFunction::ClassRef()), QStringLiteral("my7_cs"));
  ASSERT_NE(function, nullptr);
  auto frame = Frame<TfrmMyFunctionProperties>(function);
  EXPECT_EQ(frame->GetRowText(frame->vrReturnType), "varchar(20) CHARSET latin1 COLLATE latin1_bin");
  SavePicture(frame.get(), "rev49-function-charset-properties");
}

TEST_F(MyObjectFramesOnServer, ATriggerOffersTheTriggersOfItsTimeAndEventsToFollow) {
  auto* table = Find<TMyTable>(Schema()->GetTables(), QStringLiteral("my7_base"));
  ASSERT_NE(table, nullptr);
  // The trigger list is refreshed separately, then kept for the lookup of the first trigger at the
  // end of the test.
  auto* triggers = table->GetTriggers();
  triggers->Refresh(rfRows, TMetadataFilter());
  auto* second = dynamic_cast<TMyTrigger*>(triggers->FindObject(QStringLiteral("my7_tr2")));
  ASSERT_NE(second, nullptr);
  // As its editor does: the full load keeps the definition the recreate falls back on.
  second->RefreshFully();
  auto frame = Frame<TfrmMyTriggerProperties>(second);
  // Stops the test when the row is hidden, as everything below works on trigger order.
  ASSERT_TRUE(frame->vrTriggerOrderType->IsVisible()) << "MariaDB from 10.2 orders triggers";
  EXPECT_EQ(frame->GetRowText(frame->vrTriggerEvent), "Insert");
  EXPECT_EQ(frame->GetRowText(frame->vrTriggerOrderType), "Follows");
  EXPECT_EQ(frame->GetRowText(frame->vrLinkedTriggerName), "my7_tr1");
  // The empty entry stands for no linked trigger. The trigger itself is left out, and so is
  // my7_tr3, which fires on UPDATE.
  EXPECT_EQ(frame->vrLinkedTriggerName->Properties()->Items, QStringList({QString(), "my7_tr1"}));
  EXPECT_TRUE(frame->vrLinkedTriggerName->GetEditing());
  SavePicture(frame.get(), "my7-trigger-properties");

  // Another event: the linked trigger goes and the triggers of the new event are offered.
  Commit(frame.get(), frame->vrTriggerEvent, QStringLiteral("Update"));
  EXPECT_EQ(frame->GetRowText(frame->vrLinkedTriggerName), "");
  // my7_tr3 is the one other BEFORE UPDATE trigger, so the choice changes completely with the
  // event.
  EXPECT_EQ(frame->vrLinkedTriggerName->Properties()->Items, QStringList({QString(), "my7_tr3"}));
  Commit(frame.get(), frame->vrLinkedTriggerName, QStringLiteral("my7_tr3"));
  frame->SaveProperties();
  QString script;
  // The script is taken before the save, while the change is still pending, and is also printed if
  // the save fails.
  second->GetApplyScript(script);
  // The drop names the trigger by its schema, not by its table.
  EXPECT_TRUE(script.startsWith("DROP TRIGGER my7_tr2;")) << script.toStdString();
  EXPECT_TRUE(script.contains("BEFORE UPDATE")) << script.toStdString();
  ASSERT_TRUE(second->SaveChanges(false)) << script.toStdString();
  // my7_tr3 is first among the BEFORE UPDATE triggers, so the moved trigger, told to follow it,
  // must be number 2.
  EXPECT_EQ(
      Value("SELECT CONCAT(EVENT_MANIPULATION, ' ', ACTION_ORDER) FROM information_schema.TRIGGERS WHERE "
            "TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = 'my7_tr2'"),
      "UPDATE 2");

  // The default order has no trigger to follow.
  auto* first = dynamic_cast<TMyTrigger*>(triggers->FindObject(QStringLiteral("my7_tr1")));
  ASSERT_NE(first, nullptr);
  // The new frame replaces the earlier one, whose trigger has already been saved.
  frame = Frame<TfrmMyTriggerProperties>(first);
  EXPECT_EQ(frame->GetRowText(frame->vrTriggerOrderType), "Default");
  EXPECT_FALSE(frame->vrLinkedTriggerName->GetEditing());
}

TEST_F(MyObjectFramesOnServer, VariablesShowTheirValuesAndAChangeApplies) {
  Server->GetVariables()->Refresh(rfRows, TMetadataFilter());
  // A global-only variable and one the connection has its own value of.
  for (const char* name : {"max_connections", "max_error_count"}) {
    auto* variable = dynamic_cast<TMyVariable*>(Server->GetVariables()->FindObject(QLatin1String(name)));
    ASSERT_NE(variable, nullptr) << name;
    auto frame = Frame<TfrmMyVariableProperties>(variable);
    // @@name gives the connection's own value where the variable has one and the global value
    // otherwise, so one query serves both variables.
    EXPECT_EQ(frame->GetRowText(frame->vrValue),
              Value(QStringLiteral("SELECT @@%1").arg(QLatin1String(name))));
    EXPECT_TRUE(frame->vrDefault->IsVisible());
    // The default row is a request to restore the default, so it starts unchecked whatever the
    // current value is.
    EXPECT_FALSE(frame->GetRowBool(frame->vrDefault));
    EXPECT_TRUE(frame->vrValue->GetEditing());
  }
  auto* variable =
      dynamic_cast<TMyVariable*>(Server->GetVariables()->FindObject(QStringLiteral("max_error_count")));
  auto frame = Frame<TfrmMyVariableProperties>(variable);
  SavePicture(frame.get(), "my7-variable-properties");
  Commit(frame.get(), frame->vrValue, QStringLiteral("77"));
  frame->SaveProperties();
  ASSERT_TRUE(variable->SaveChanges(false));
  // Read with GLOBAL because SET GLOBAL leaves the value of connections that are already open
  // unchanged; a plain @@max_error_count could still give the old one.
  EXPECT_EQ(Value("SELECT @@GLOBAL.max_error_count"), "77");

  // Restoring the default locks the value and writes DEFAULT.
  frame = Frame<TfrmMyVariableProperties>(variable);
  // Checking the default takes over from a typed value, so the value row must lock.
  Commit(frame.get(), frame->vrDefault, true);
  EXPECT_FALSE(frame->vrValue->GetEditing());
  frame->SaveProperties();
  QString script;
  // Fetched between SaveProperties and SaveChanges, when the object holds the change but has not
  // yet sent it.
  variable->GetAlterScript(script);
  EXPECT_EQ(script, "SET GLOBAL max_error_count = DEFAULT;");
  ASSERT_TRUE(variable->SaveChanges(false));
  EXPECT_EQ(Value("SELECT @@GLOBAL.max_error_count"), "64");
  // The frame shows the value the server took for DEFAULT, without the list read again.
  frame = Frame<TfrmMyVariableProperties>(variable);
  EXPECT_EQ(frame->GetRowText(frame->vrValue), "64");
}

TEST_F(MyObjectFramesOnServer, AUsersLimitsAndPasswordExpiryAreSaved) {
  // The list names accounts as user@host without the quotes used in SQL.
  const QString name = QStringLiteral("my7u%1@localhost").arg(Suffix());
  auto* user = Find<TMyUser>(Server->GetUsers(), name);
  ASSERT_NE(user, nullptr);
  auto frame = Frame<TfrmMyUserProperties>(user);
  EXPECT_TRUE(frame->vcRequire->IsVisible());
  EXPECT_TRUE(frame->vrMaxUserConnections->IsVisible());
  EXPECT_TRUE(frame->vrPasswordExpiration->IsVisible());
  EXPECT_EQ(frame->GetRowValue(frame->vrMaxQueriesPerHour).toInt(), 7);
  EXPECT_EQ(frame->GetRowText(frame->vrPasswordExpiration), "Never expires");
  // The number of days has a meaning for an expiry interval alone, so the row stays locked under
  // "Never expires".
  EXPECT_FALSE(frame->vrPasswordExpireInterval->GetEditing());
  SavePicture(frame.get(), "my7-user-properties");

  // Must come before the days are entered: this choice unlocks the interval row.
  Commit(frame.get(), frame->vrPasswordExpiration, QStringLiteral("Expire interval"));
  EXPECT_TRUE(frame->vrPasswordExpireInterval->GetEditing());
  Commit(frame.get(), frame->vrPasswordExpireInterval, 45);
  Commit(frame.get(), frame->vrMaxUpdatesPerHour, 9);
  Commit(frame.get(), frame->vrAccountLocked, true);
  frame->SaveProperties();
  ASSERT_TRUE(user->SaveChanges(true));
  // Loaded again, so the values below come from the server and not from the object that was
  // edited.
  user = Find<TMyUser>(Server->GetUsers(), name);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->GetPasswordExpiry().State, 4);
  // The days must come back along with the state, since an interval without its length would lose
  // the 45 entered above.
  EXPECT_EQ(user->GetPasswordExpiry().Days, 45);
  EXPECT_EQ(user->GetLimits().MaxUpdatesPerHour, 9);
  // This limit was not edited. It must still be 7, because a save of one limit has to keep the
  // others.
  EXPECT_EQ(user->GetLimits().MaxQueriesPerHour, 7);
  EXPECT_TRUE(user->GetAccountLocked());
}

// Tests both sides of the version where trigger ordering begins: 5.7.1, encoded as 5070100, hides
// the two rows, and 5.7.2, encoded as 5070200, shows them. The encoded number is printed with a
// failed check to tell which case it was.
TEST(MyObjectFrames, TriggerOrderingFollowsTheServerVersion) {
  TMyKindScope kind;
  for (const auto& [version, ordering] : {std::pair{V(5, 7, 1), false}, std::pair{V(5, 7, 2), true}}) {
    TMyMetaTree tree(version);
    // The trigger is made under the tree's table and exists in memory alone, so no server of that
    // version is needed.
    auto trigger = MakeNamed<TMyTrigger>(tree.Table.get(), "tr2");
    auto frame = Frame<TfrmMyTriggerProperties>(trigger.get());
    EXPECT_EQ(frame->vrTriggerOrderType->IsVisible(), ordering) << version;
    EXPECT_EQ(frame->vrLinkedTriggerName->IsVisible(), ordering) << version;
  }
}

// The cases sit where rows appear: 4.1.22 has neither a connection limit nor password expiry,
// 5.7.5 has the limit, and 5.7.6 has both.
TEST(MyObjectFrames, UsersOfOlderServersShowOnlyTheirRows) {
  TMyKindScope kind;
  const struct {
    int version;
    // The expiry flag also decides whether the account lock row is expected, since both appear
    // from the same version on.
    bool require, userConnections, expiry;
  } cases[] = {
      {V(4, 1, 22), true, false, false},
      {V(5, 7, 5), true, true, false},
      {V(5, 7, 6), true, true, true},
  };
  for (const auto& c : cases) {
    TMyMetaTree tree(c.version);
    // The user class itself depends on the version, so it is asked for by number instead of being
    // named. Locals are destroyed in reverse order: the frame goes first, then the user, then the
    // tree it was created in.
    TOwned<TMetaObject> user(
        static_cast<TMetaObject*>(MyUserClassForVersion(c.version, false)->Create(tree.Database.get())));
    user->SetObjectName(QStringLiteral("u@h"));
    auto frame = Frame<TfrmMyUserProperties>(user.get());
    EXPECT_EQ(frame->vcRequire->IsVisible(), c.require) << c.version;
    EXPECT_EQ(frame->vrMaxUserConnections->IsVisible(), c.userConnections) << c.version;
    EXPECT_EQ(frame->vrPasswordExpiration->IsVisible(), c.expiry) << c.version;
    EXPECT_EQ(frame->vrAccountLocked->IsVisible(), c.expiry) << c.version;
  }
}

// Works on objects in a metadata tree without a connection, so results are read from the objects
// and from the SQL text they generate.
TEST(MyObjectFrames, PartitionsUDFsAndRemoteServersLoadAndSaveTheirRows) {
  TMyKindScope kind;
  TMyMetaTree tree(V(5, 7, 0));

  auto range = MakeNamed<TMyRangePartition>(tree.Table.get(), "p1");
  range->SetValue(100);
  auto rangeFrame = Frame<TfrmMyRangePartitionProperties>(range.get());
  EXPECT_EQ(rangeFrame->GetRowText(rangeFrame->vrValue), "100");
  // Needs more than 32 bits, so the value would not survive a pass through an int.
  Commit(rangeFrame.get(), rangeFrame->vrValue, QStringLiteral("9000000000"));
  ASSERT_TRUE(rangeFrame->IsInputValid());
  rangeFrame->SaveProperties();
  EXPECT_EQ(range->GetValue(), 9000000000LL);
  // Trailing letters make the text no number. The frame reports this through IsInputValid, which
  // has to be asked before SaveProperties.
  Commit(rangeFrame.get(), rangeFrame->vrValue, QStringLiteral("12x"));
  EXPECT_FALSE(rangeFrame->IsInputValid());
  // With MAXVALUE the value row locks and is not written.
  Commit(rangeFrame.get(), rangeFrame->vrMaxValue, true);
  EXPECT_FALSE(rangeFrame->vrValue->GetEditing());
  // The rejected "12x" no longer counts once MAXVALUE is checked, because the value row is not
  // used then.
  EXPECT_TRUE(rangeFrame->IsInputValid());
  rangeFrame->SaveProperties();
  EXPECT_TRUE(range->IsMaxValue());
  QString clause;
  range->GetValuesClause(clause);
  // MAXVALUE stands without parentheses, unlike the numeric bounds checked further down.
  EXPECT_EQ(clause, "VALUES LESS THAN MAXVALUE");

  // A BIGINT UNSIGNED bound beyond the signed 64-bit range shows exactly and stays as it was when
  // the frame saves; another such bound can be typed; a number beyond any 64-bit one cannot.
  auto unsignedRange = MakeNamed<TMyRangePartition>(tree.Table.get(), "p3");
  // The bound is passed as text because 2^64 - 1 does not fit the signed 64-bit value that
  // GetValue is compared with above.
  unsignedRange->SetServerBound(QStringLiteral("18446744073709551615"));
  auto unsignedFrame = Frame<TfrmMyRangePartitionProperties>(unsignedRange.get());
  EXPECT_EQ(unsignedFrame->GetRowText(unsignedFrame->vrValue), "18446744073709551615");
  unsignedFrame->resize(420, 220);
  unsignedFrame->grab().save(QDir::temp().filePath(QStringLiteral("rev59-my-unsigned-partition.png")));
  ASSERT_TRUE(unsignedFrame->IsInputValid());
  // Saves without any edit: loading a bound into the row and writing it back must not alter it.
  unsignedFrame->SaveProperties();
  unsignedRange->GetValuesClause(clause);
  EXPECT_EQ(clause, "VALUES LESS THAN (18446744073709551615)");
  // This is 2^63, the first number beyond the signed range, and must be accepted.
  Commit(unsignedFrame.get(), unsignedFrame->vrValue, QStringLiteral("9223372036854775808"));
  ASSERT_TRUE(unsignedFrame->IsInputValid());
  unsignedFrame->SaveProperties();
  unsignedRange->GetValuesClause(clause);
  EXPECT_EQ(clause, "VALUES LESS THAN (9223372036854775808)");
  // This is 2^64, one more than an unsigned 64-bit value can hold, so the frame has to reject it.
  Commit(unsignedFrame.get(), unsignedFrame->vrValue, QStringLiteral("18446744073709551616"));
  EXPECT_FALSE(unsignedFrame->IsInputValid());

  auto list = MakeNamed<TMyListPartition>(tree.Table.get(), "p2");
  list->SetValues(QStringLiteral("1,2"));
  auto listFrame = Frame<TfrmMyListPartitionProperties>(list.get());
  // Stands in for the value list dialog, so no window waits for input. It receives the current
  // text "1,2", returns "1,2,3", and the true result means the user confirmed.
  listFrame->ValueListDialog = [](const QString& current, QString& result) {
    result = current + QStringLiteral(",3");
    return true;
  };
  // Calls the button's handler directly; the new list goes into the row first and reaches the
  // partition at SaveProperties.
  listFrame->vrValuesEditPropertiesButtonClick();
  EXPECT_EQ(listFrame->GetRowText(listFrame->vrValues), "1,2,3");
  listFrame->SaveProperties();
  EXPECT_EQ(list->GetValues(), "1,2,3");
  SavePicture(listFrame.get(), "my7-list-partition-properties");

  tree.UDF->SetLibName(QStringLiteral("udf_lib.so"));
  tree.UDF->GetReturnType()->SetObjectName(QStringLiteral("STRING"));
  // Makes the values set above the starting state, so what the frame writes later counts as the
  // change.
  tree.UDF->ClearChanges();
  auto udfFrame = Frame<TfrmMyUDFProperties>(tree.UDF.get());
  EXPECT_EQ(udfFrame->GetRowText(udfFrame->vrLibraryName), "udf_lib.so");
  EXPECT_EQ(udfFrame->GetRowText(udfFrame->vrReturnType), "STRING");
  Commit(udfFrame.get(), udfFrame->vrReturnType, QStringLiteral("REAL"));
  // The quote in the name tests the escaping in the generated statement.
  Commit(udfFrame.get(), udfFrame->vrLibraryName, QStringLiteral("it's.so"));
  Commit(udfFrame.get(), udfFrame->vrAggregate, true);
  udfFrame->SaveProperties();
  QString definition;
  tree.UDF->GetDefinition(definition);
  EXPECT_TRUE(definition.contains("CREATE AGGREGATE FUNCTION")) << definition.toStdString();
  EXPECT_TRUE(definition.contains("RETURNS REAL", Qt::CaseInsensitive)) << definition.toStdString();
  // Both ways of escaping a quote in a string literal are accepted, a backslash or a doubled
  // quote.
  EXPECT_TRUE(definition.contains("SONAME 'it\\'s.so'") || definition.contains("SONAME 'it''s.so'"))
      << definition.toStdString();
  SavePicture(udfFrame.get(), "my7-udf-properties");

  // Points at the properties inside the tree's server object, so the same pointer shows what the
  // frame has written after the save.
  TMyRemoteServerProperties* p = tree.RemoteServer->Properties();
  p->Host->SetValue(QStringLiteral("db2.example"));
  p->Password->SetValue(QStringLiteral("s3cret"));
  auto remote = Frame<TfrmMyRemoteServerProperties>(tree.RemoteServer.get());
  EXPECT_EQ(remote->GetRowText(remote->vrHostName), "db2.example");
  // No port was set, and the row shows that as 0 instead of a port number.
  EXPECT_EQ(remote->GetRowValue(remote->vrPort).toInt(), 0) << "the default port";
  EXPECT_TRUE(remote->vrRemoteSeverPassword->Properties()->PasswordEcho);
  // The row holds the real password but must display something else, which also keeps it out of
  // the saved picture.
  EXPECT_NE(remote->vrRemoteSeverPassword->DisplayText(), "s3cret");
  SavePicture(remote.get(), "my7-remote-server-properties");
  Commit(remote.get(), remote->vrPort, 13306);
  Commit(remote.get(), remote->vrUserName, QStringLiteral("fed"));
  remote->SaveProperties();
  EXPECT_EQ(p->Port->GetValue(), 13306);
  EXPECT_EQ(p->User->GetValue(), "fed");
  // The password row was not edited. The save must keep the real value and not write back the
  // masked text that was displayed.
  EXPECT_EQ(p->Password->GetValue(), "s3cret");
}
