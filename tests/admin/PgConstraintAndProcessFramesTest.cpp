// On the loopback PostgreSQL test server: a check edited through its properties dialog runs the
// module's change script and reloads equal; a domain's type, default and not-null switch edited in
// its frame reach the server (and the domain is never offered as its own base type); the process
// frame shows the server's live backends, the test connection's own among them, and ends another
// one on request. Also the parameter value line of the query-parameter dialog.

#include "DBABehaviourManager.h"
#include "DBACoreEngine.h"
#include "DBACoreFormManager.h"
#include "GuiTestSupport.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "cxTypeTreeList.h"
#include "fruCheckProperties.h"
#include "fruComposite.h"
#include "fruDomainProperties.h"
#include "fruEdit.h"
#include "fruOkCancel.h"
#include "fruParamControls.h"
#include "fruProcessProperties.h"
#include "fuMetaObjectProperties.h"
#include "uDataFields.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

namespace {

// Goes through the grid's CommitValue instead of setting the row, so the edits in these tests
// share one route. The value stays in the frame until its properties are saved.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// Each test starts from a fresh a8_checks schema whose metadata has been read back from the
// server, with a form manager at hand. Table() and Domain() reload from the server on each call,
// so a test calls them again after a save to see what was really stored.
class PgConstraintFramesTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and the test body does not run, so Manager stays null
    // in a skipped test.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open("a8_checks",
         "CREATE SCHEMA a8_checks;\n"
         "CREATE DOMAIN a8_checks.d_qty AS integer DEFAULT 1 CHECK (VALUE > 0);\n"
         "CREATE TABLE a8_checks.t (id integer PRIMARY KEY, qty integer, price numeric(10,2), "
         "CONSTRAINT ck_qty CHECK (qty > 0));\n"
         "INSERT INTO a8_checks.t VALUES (1, 2, 1.50);");
    // PostgreSQL numbers objects created in normal operation from 16384 up, so 16383 puts the
    // scratch objects on the user side of the boundary.
    Database->SetLastSystemOID(16383);
    // The schema was created by the SQL above, so its object is marked as existing before anything
    // is loaded. The child lists are created before the refresh that fills them.
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
  }
  TMetaTable* Table() {
    // The lookup already asks for the table class, so a static cast is enough, and a null result
    // stays null for the caller to assert on.
    auto* table = static_cast<TMetaTable*>(Schema->FindMetaChild("t", TMetaTable::ClassRef()));
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }
  // Refreshes the domain list before searching it, so a second call reflects what the server holds
  // now. The result is null when the schema has no domain list or d_qty is not in it.
  TMetaDomain* Domain() {
    TMetaObjectList* domains = Schema->FindChildMetaList(TMetaDomain::ClassRef());
    if (!domains) return nullptr;
    domains->Refresh(rfRows | rfList, TMetadataFilter());
    return dynamic_cast<TMetaDomain*>(domains->FindObject("d_qty"));
  }
  std::unique_ptr<TDBAFormManager> Manager;
};

}  // namespace

TEST_F(PgConstraintFramesTest, ACheckEditedInItsDialogRunsTheChangeScriptAndReloadsEqual) {
  TMetaTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* check = dynamic_cast<TMetaCheck*>(table->GetChecks()->FindObject("ck_qty"));
  ASSERT_NE(check, nullptr);
  // The server's own rendering of the constraint is the reference: the cancelled edit below must
  // leave this text exactly as it is.
  const QString before = Value("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'ck_qty'");

  // The handler is set up before EditObjectProperties because that call does not return until the
  // modal dialog closes. An ASSERT inside the lambda leaves only the lambda, not the test.
  WhenModal<TfmMetaObjectProperties>([](TfmMetaObjectProperties* dialog) {
    auto* frame = qobject_cast<TfrmCheckProperties*>(dialog->GetPropertiesFrame());
    ASSERT_NE(frame, nullptr);
    // The condition row offers the table's columns as items, price being one of them.
    EXPECT_TRUE(frame->vrCondition->Properties()->Items.contains("price"));
    Commit(frame, frame->vrCondition, QStringLiteral("qty > 100"));
    // Rejecting after a committed edit shows that the new condition lives only in the frame: the
    // manager answers false and the server's definition is unchanged.
    dialog->reject();
  });
  EXPECT_FALSE(Manager->EditObjectProperties(check));
  EXPECT_EQ(Value("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'ck_qty'"), before);

  // A condition the server refuses: its error is shown, the dialog stays open, the user corrects it.
  TScriptedPromptService prompts;
  // The scripted service answers prompts only while this scope lives, and the reply has to be
  // queued before the click that raises the error message.
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Press(tdrOk));
  WhenModal<TfmMetaObjectProperties>([&prompts](TfmMetaObjectProperties* dialog) {
    auto* frame = qobject_cast<TfrmCheckProperties*>(dialog->GetPropertiesFrame());
    ASSERT_NE(frame, nullptr);
    Commit(frame, frame->vrCondition, QStringLiteral("no_such_column > 1"));
    dialog->GetButtonsFrame()->GetOKButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(prompts.Asked().size(), 1);
    // The refused text must still be in the row, so the user can correct it instead of typing it
    // again.
    EXPECT_EQ(frame->GetRowText(frame->vrCondition), "no_such_column > 1");
    // The stored row has qty 2 and price 1.50, so it satisfies 2 >= 2 and 1.50 < 10. A condition
    // the existing row broke would be refused when the constraint is added.
    Commit(frame, frame->vrCondition, QStringLiteral("qty >= 2 AND price < 10"));
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  EXPECT_TRUE(Manager->EditObjectProperties(check));
  const QString after = Value("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'ck_qty'");
  // The server prints the condition in its own form and may put a cast around the 10 compared with
  // a numeric column, so the text is matched only up to the operator.
  EXPECT_TRUE(after.contains("qty >= 2") && after.contains("price < ")) << after.toStdString();
  // Id 2 is free and price 1 is below 10, so only qty 1 breaks the new check. The old condition,
  // qty > 0, would have let this row in.
  EXPECT_ANY_THROW(Exec("INSERT INTO a8_checks.t VALUES (2, 1, 1)"));

  // Reads the children again, so the condition compared below comes from the server and not from
  // the object that was edited.
  table = Table();
  auto* reloaded = dynamic_cast<TMetaCheck*>(table->GetChecks()->FindObject("ck_qty"));
  ASSERT_NE(reloaded, nullptr);
  auto frame = std::unique_ptr<TfrmCheckProperties>(CreateFrame<TfrmCheckProperties>());
  frame->SetMetaObject(reloaded);
  EXPECT_EQ(frame->GetRowText(frame->vrCondition), reloaded->GetCondition());
  EXPECT_TRUE(reloaded->GetCondition().contains("qty >= 2")) << reloaded->GetCondition().toStdString();
}

TEST_F(PgConstraintFramesTest, ADomainsTypeDefaultAndNotNullEditedInItsFrameReachTheServer) {
  TMetaDomain* domain = Domain();
  ASSERT_NE(domain, nullptr);
  auto frame = std::unique_ptr<TfrmDomainProperties>(CreateFrame<TfrmDomainProperties>());
  frame->SetMetaObject(domain);
  // Loading a domain fills the rows without counting as an edit.
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrDataType), "integer");
  EXPECT_EQ(frame->GetRowText(frame->vrDefaultValue), "1");
  EXPECT_FALSE(frame->GetRowBool(frame->vrNotNull));
  ASSERT_NE(frame->GetTypeTreeList(), nullptr);
  // The domain is never offered as its own base type.
  bool accept = true;
  // The flag goes in as true, so a false afterwards can only come from the filter.
  frame->FilterOwnDomain(domain, accept);
  EXPECT_FALSE(accept);
  EXPECT_FALSE(frame->GetTypeTreeList()->LocateTypeName("a8_checks.d_qty"));

  // Unchanged rows leave the type as it is.
  frame->SaveProperties();
  // This matters because the server refuses a change of base type: if an untouched row marked the
  // type as modified, saving just a new default would fail as well.
  EXPECT_FALSE(domain->GetDomainDataType()->IsModified());

  // Locating the name also makes its node the current one, which the next line passes on as the
  // chosen item, so a failed search has to stop the test here.
  ASSERT_TRUE(frame->GetTypeTreeList()->LocateTypeName("bigint"));
  frame->GetTypeTreeList()->OnTypeChosen(frame->GetTypeTreeList(), frame->GetTypeTreeList()->currentItem());
  EXPECT_EQ(frame->GetRowText(frame->vrDataType), "bigint");
  Commit(frame.get(), frame->vrDefaultValue, QStringLiteral("5"));
  Commit(frame.get(), frame->vrNotNull, true);
  EXPECT_TRUE(frame->IsModified());
  frame->resize(420, 300);
  frame->show();
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/a8b-domain-properties.png")));
  // Carries the rows into the domain object only. Nothing is sent to the server until SaveChanges.
  frame->SaveProperties();
  EXPECT_EQ(domain->GetDomainDataType()->GetObjectName(), "bigint");  // the chosen type reaches the domain
  // The server cannot change a domain's base type: the save fails, saying so, and changes nothing.
  try {
    // The next line is reached only if no exception came, so a save that passes silently is
    // reported as a failure.
    domain->SaveChanges(true);
    ADD_FAILURE() << "a changed base type was saved";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains("cannot be changed")) << error.Message().toStdString();
  }
  // The default is still 1 and not 5, so the refused type change did not leave the other edits
  // half applied.
  EXPECT_EQ(Value("SELECT format_type(typbasetype, typtypmod) || '|' || typdefault FROM pg_type WHERE typname = 'd_qty'"),
            "integer|1");
  // With the type left as it was, the module alters the default and the not-null switch in place.
  domain = Domain();
  // Loading the freshly read domain resets the rows, which is why both edits are made again. If
  // bigint were still set on the domain, this save would be refused like the last one.
  frame->SetMetaObject(domain);
  Commit(frame.get(), frame->vrDefaultValue, QStringLiteral("5"));
  Commit(frame.get(), frame->vrNotNull, true);
  frame->SaveProperties();
  ASSERT_TRUE(domain->SaveChanges(true));
  // Concatenation turns the boolean into the text true, where a boolean column selected alone
  // would come back as t.
  EXPECT_EQ(Value("SELECT typnotnull || '|' || typdefault FROM pg_type WHERE typname = 'd_qty'"), "true|5");

  // A typed size and scale go with the name into the domain's type.
  domain = Domain();
  frame->SetMetaObject(domain);
  // Here the type is typed into the row instead of being picked from the tree, so the name, 12 and
  // 3 have to be separated from one text. This edit is checked on the object and is not saved to
  // the server.
  Commit(frame.get(), frame->vrDataType, QStringLiteral("numeric(12,3)"));
  frame->SaveProperties();
  QString clause;
  domain->GetDomainDataType()->GetSQLClause(clause);
  EXPECT_EQ(clause, "numeric(12,3)");
  EXPECT_TRUE(domain->IsModified());
}

// Needs no server. A size or precision that is not written comes back as -1, and text without a
// name or with more than two numbers is refused.
TEST(TypeTextSplitting, NamesSizesAndPrecisions) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    int size;
    int precision;
  };
  // In the padded case the outer blanks and those inside the brackets go, while the blank within
  // the name stays: the result is "character varying", size 20, precision -1.
  for (const Case& c : {Case{"integer", true, "integer", -1, -1}, Case{"numeric(12,3)", true, "numeric", 12, 3},
                        Case{" character varying ( 20 ) ", true, "character varying", 20, -1},
                        Case{"double precision", true, "double precision", -1, -1}, Case{"x(1,2,3)", false, "", 0, 0},
                        Case{"(5)", false, "", 0, 0}, Case{"", false, "", 0, 0}}) {
    SCOPED_TRACE(c.text);
    QString name;
    int size = 0;
    int precision = 0;
    // Size and precision start at 0, so the -1 expected for a plain name must have been written by
    // the function. For refused texts the outputs are not looked at.
    ASSERT_EQ(SplitTypeText(c.text, name, size, precision), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(precision, c.precision);
  }
}

namespace {

// The process list is read from a server object, while Value and Exec run on the test's own
// connection. That connection is therefore one of the listed backends and also the observer that
// checks whether another one has ended.
class PgProcessFramesTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Server = MakeOwned<TPgServer>();
    Open("a8_processes", "CREATE SCHEMA a8_processes;");
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
    RegisterSQLEditFrames();
  }
  TMetaObjectList* Processes() {
    TMetaObjectList* processes = Server->GetProcesses();
    if (!processes) return nullptr;
    processes->Refresh(rfRows | rfList, TMetadataFilter());
    return processes;
  }
  // Searches a freshly refreshed list and returns one of its items, or null when there is no list
  // or no such backend. Since each call refreshes the list again, a pointer from an earlier call
  // is not relied on.
  TMetaProcess* ProcessWithID(qint64 id) {
    TMetaObjectList* processes = Processes();
    for (int i = 0; processes && i < processes->GetCount(); ++i)
      if (auto* process = dynamic_cast<TMetaProcess*>(processes->GetItem(i)); process && process->GetProcessID() == id)
        return process;
    return nullptr;
  }
  std::unique_ptr<TDBAFormManager> Manager;
};

}  // namespace

TEST_F(PgProcessFramesTest, TheFrameShowsTheLiveBackendsAndEndsOneOnRequest) {
  // Another session of the test server: the one the frame ends.
  TOwned<TPgDatabase> other = MakeOwned<TPgDatabase>();
  SetPostgreSQLTestOptions(other->GetHost()->GetConnectionOptions());
  other->SetObjectName(PgTestDatabase());
  // This has to be a connection of its own: the test ends it later and still needs its first
  // connection to watch it go.
  other->Connect();
  QString otherText;
  // Asked through the other connection, since pg_backend_pid() names the backend that runs the
  // query.
  other->GetHost()->GetSingleValue("SELECT pg_backend_pid()", otherText);
  const qint64 otherPid = otherText.toLongLong();
  const qint64 ownPid = Value("SELECT pg_backend_pid()").toLongLong();
  Exec("SELECT 'a8 marker' AS a8_marker");

  TMetaProcess* own = ProcessWithID(ownPid);
  ASSERT_NE(own, nullptr) << "the test connection's own backend is listed";
  ASSERT_NE(ProcessWithID(otherPid), nullptr);
  // Fetched once more because the lookup of the other backend refreshed the list after the first
  // fetch.
  own = ProcessWithID(ownPid);

  auto frame = std::unique_ptr<TfrmProcessProperties>(CreateFrame<TfrmProcessProperties>());
  frame->resize(640, 420);
  frame->SetProcess(nullptr);
  // The frame has not been shown yet, so isVisible() would be false for every child. isVisibleTo
  // asks whether the label would appear together with the frame.
  EXPECT_TRUE(frame->GetNotSelectedLabel()->isVisibleTo(frame.get()));
  EXPECT_EQ(frame->GetBasicFrame(), nullptr);

  frame->SetProcess(own);
  ASSERT_NE(frame->GetBasicFrame(), nullptr);
  ASSERT_NE(frame->GetSQLFrame(), nullptr);
  auto* basic = qobject_cast<TfrmProcessBasicProperties*>(frame->GetBasicFrame());
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->GetRowText(basic->vrProcessID), QString::number(ownPid));
  EXPECT_EQ(basic->GetRowText(basic->vrDatabaseName), PgTestDatabase());
  EXPECT_FALSE(basic->GetRowText(basic->vrUserName).isEmpty());
  EXPECT_FALSE(basic->vrProcessID->GetEditing());
  EXPECT_FALSE(basic->vrName->GetEditing());
  // Any text at all is enough here, because the refreshes run statements of their own and can
  // replace the marker as the backend's latest query.
  EXPECT_TRUE(frame->GetSQLFrame()->GetEditorText().contains("pg_backend_pid", Qt::CaseInsensitive) ||
              frame->GetSQLFrame()->GetEditorText().contains("a8_marker", Qt::CaseInsensitive) ||
              !frame->GetSQLFrame()->GetEditorText().isEmpty());
  frame->show();
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/a8b-process-properties.png")));

  // Another process reuses both parts.
  TfrmObjectProperties* firstBasic = frame->GetBasicFrame();
  TfrmEdit* firstSQL = frame->GetSQLFrame();
  TMetaProcess* target = ProcessWithID(otherPid);
  ASSERT_NE(target, nullptr);
  frame->SetProcess(target);
  // The same pointers mean the parts were reloaded and not rebuilt, so basic, taken earlier, can
  // still be read below.
  EXPECT_EQ(frame->GetBasicFrame(), firstBasic);
  EXPECT_EQ(frame->GetSQLFrame(), firstSQL);
  EXPECT_EQ(basic->GetRowText(basic->vrProcessID), QString::number(otherPid));

  // No: nothing ends. Yes: the other session is gone.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Press(tdrNo));
  EXPECT_FALSE(frame->KillProcess());
  // Counted from the test's own session, which sees the other backend whether or not that one
  // still answers.
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(otherPid)), "1");
  prompts.Push(TPromptReply::Press(tdrYes));
  EXPECT_TRUE(frame->KillProcess());
  // After a successful end the frame lets go of the process and hides its parts, so it does not go
  // on showing a dead backend.
  EXPECT_EQ(frame->GetProcess(), nullptr);
  EXPECT_FALSE(frame->GetComposite()->isVisibleTo(frame.get()));
  QElapsedTimer waited;
  waited.start();
  // A backend leaves pg_stat_activity only once it has really exited, which can come after the
  // request returns. The loop looks every 50 ms for up to 5 seconds, and the check after it
  // decides.
  while (Value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(otherPid)) != "0" &&
         waited.elapsed() < 5000)
    QThread::msleep(50);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(otherPid)), "0");
  EXPECT_EQ(ProcessWithID(otherPid), nullptr);
  EXPECT_NE(ProcessWithID(ownPid), nullptr);
  try {
    other->Disconnect();
  } catch (...) {
    // The session was ended under it.
  }
}

// Loading and saving are separate steps: the switch and the edit change only the line, and the
// parameter changes when SaveParamControls runs.
TEST(ParamControls, NullSwitchDisablesTheValueAndStoresNull) {
  auto line = std::unique_ptr<TfrmParamControls>(CreateFrame<TfrmParamControls>());
  TParam param(QStringLiteral("amount"), ptInput);
  param.SetValue(QVariant(12.5));
  LoadParamControls(line.get(), &param);
  EXPECT_EQ(line->laParamName->text(), "amount");
  EXPECT_FALSE(line->chNull->isChecked());
  EXPECT_TRUE(line->edValue->isEnabled());
  EXPECT_EQ(line->edValue->text(), "12.5");

  // These are more digits than a double can hold, so a detour through a number would shorten the
  // text and the comparison below would fail.
  line->edValue->setText(QStringLiteral("0.1000000000000000055511151231257827"));
  SaveParamControls(line.get(), &param);
  EXPECT_EQ(param.Value().toString(), "0.1000000000000000055511151231257827");  // the text, digit for digit

  line->chNull->setChecked(true);
  EXPECT_FALSE(line->edValue->isEnabled());
  SaveParamControls(line.get(), &param);
  EXPECT_TRUE(param.IsNull());
  line->chNull->setChecked(false);
  EXPECT_TRUE(line->edValue->isEnabled());
  // Switching Null on only disables the edit; the typed text survives and is there again when the
  // switch goes off.
  EXPECT_EQ(line->edValue->text(), "0.1000000000000000055511151231257827");

  // A Null value loads with the switch off and an empty edit.
  LoadParamControls(line.get(), &param);
  // The parameter is still Null from the last save, because turning the switch off without saving
  // did not reach it. Loading also replaces the old digits left in the edit.
  EXPECT_FALSE(line->chNull->isChecked());
  EXPECT_TRUE(line->edValue->isEnabled());
  EXPECT_TRUE(line->edValue->text().isEmpty());
  line->resize(360, 28);
  line->show();
  EXPECT_TRUE(line->grab().toImage().save(QStringLiteral("/tmp/a8b-param-controls.png")));
}
