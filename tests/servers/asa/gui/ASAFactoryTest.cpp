// The SQL Anywhere object-properties factory offscreen: which frame each kind gets (a materialized
// view its own, a view the view frame, kinds without a frame of their own the framework's), the
// database options list without default, minimum and maximum, the types that may be typed, and a
// schedule added to an existing event through the form manager: the add-schedule dialog opens,
// the schedule is applied as ALTER EVENT ... ADD SCHEDULE, and the event is then handed to the
// behaviour manager as changed.

#include "../ASAFixture.h"
#include "../ASARecorded.h"

#include "ASADomains.h"
#include "ASAEvents.h"
#include "ASAObjectPropertiesFactory.h"
#include "ASARoutines.h"
#include "ASATriggers.h"
#include "ASAUsers.h"
#include "DBABehaviourManager.h"
#include "DBAWindowRegistry.h"
#include "ShownList.h"
#include "fruObjectProperties.h"
#include "fruOkCancel.h"
#include "fuASAAddSchedule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Plays the user of a modal dialog. Call it before the code that opens the dialog, because that
// call blocks until the dialog closes; the zero timer fires inside the dialog's own event loop and
// hands the dialog to the callback.
template <class T>
void WhenShown(std::function<void(T*)> user) {
  // The callback is captured by value, since WhenShown has returned by the time the timer fires.
  QTimer::singleShot(0, [user] {
    QWidget* dialog = QApplication::activeModalWidget();
    // qobject_cast gives null both for a dialog of another type and for no dialog at all, so one
    // check covers the two.
    T* target = qobject_cast<T*>(dialog);
    if (!target) {
      ADD_FAILURE() << "the dialog did not show";
      // An unexpected dialog is closed too; left open, its modal loop would keep the test from
      // ever going on.
      if (dialog) dialog->close();
      return;
    }
    user(target);
    // The callback normally closes the dialog itself, for example by clicking OK. If it is still
    // the active one it is closed here so that the test cannot hang; the pointer is only compared
    // until then, as the dialog may be gone.
    if (QApplication::activeModalWidget() == dialog) dialog->close();
  });
}

// What the windows hand to the server, in order: each object's script at the time.
class TRecordingBehaviour : public TDBABehaviourManager {
 public:
  // The log belongs to the test and has to outlive this object.
  explicit TRecordingBehaviour(QStringList* log) : FLog(log) {}
  // Takes the place of sending to a server: it logs the class name and the script, then marks a
  // new object as existing. The script has to be read before that flag changes, because the flag
  // chooses between the create and the alter script. A new schedule is logged as "TASASchedule:
  // ALTER EVENT ...", since that is its create script.
  void ApplyObject(TMetaObject* object) override {
    QString script;
    if (object->IsNew())
      object->GetCreateScript(script);
    else
      object->GetAlterScript(script);
    *FLog << object->GetObjectClass().ClassName() + QStringLiteral(": ") + script.trimmed();
    // The server took it.
    if (object->IsNew()) object->SetNew(false);
  }

 private:
  QStringList* FLog;
};

// A form manager with the real SQL Anywhere factory but the recording behaviour, so dialogs run as
// usual while what they apply ends up in the test's log.
class TRecordingFormManager : public TDBAFormManager {
 public:
  TRecordingFormManager(TDBACoreClassManager* manager, QStringList* log)
      : TDBAFormManager(manager, nullptr, [] { return std::make_unique<TASAObjectPropertiesFactory>(); }),
        FLog(log) {}
  TBehaviourManagerClass GetBehaviourManagerClass() override {
    // The lambda copies the log pointer instead of capturing this, so it depends on the log alone
    // and not on the manager's lifetime.
    return [log = FLog] { return std::make_unique<TRecordingBehaviour>(log); };
  }

 private:
  QStringList* FLog;
};

// Holds the factory under test beside the framework's own one, whose answers serve as the expected
// values for kinds that have no SQL Anywhere frame.
class ASAFactoryTest : public ASAFixture {
 protected:
  void SetUp() override {
    ASAFixture::SetUp();
    RegisterObjectPropertiesFrames();
    RegisterASAFrames();
    MakeDatabase();
    Schema = Make<TASANameSpace>(Database.get(), QStringLiteral("DBA"));
  }
  TASANameSpace* Schema = nullptr;
  TASAObjectPropertiesFactory Factory;
  TDBAObjectPropertiesFactory Framework;
};

}  // namespace

TEST_F(ASAFactoryTest, EachKindGetsItsFrameAndKindsWithoutOneTheFrameworks) {
  struct Case {
    TMetaObject* object;
    const char* frame;
  };
  const Case own[] = {
      {Make<TASAMView>(Schema, QStringLiteral("line_totals")), "TfrmASAMViewProperties"},
      {Make<TASAView>(Schema, QStringLiteral("old_lines")), "TfrmASAViewProperties"},
      {Make<TASATable>(Schema, QStringLiteral("orders")), "TfrmASATableProperties"},
      {Make<TASAGenerator>(Schema, QStringLiteral("order_ids")), "TfrmASAGeneratorProperties"},
      {Make<TASAEvent>(Database.get(), QStringLiteral("nightly")), "TfrmASAEventProperties"},
      {Make<TASALoginMapping>(Database.get(), QStringLiteral("corp\\ann")), "TfrmASALoginMappingProperties"},
      {Make<TASATablespace>(Database.get(), QStringLiteral("SYSTEM")), "TfrmASATablespaceProperties"},
  };
  for (const Case& c : own) {
    EXPECT_EQ(Factory.GetPropertiesFrameClassName(c.object), c.frame)
        << c.object->GetObjectName().toStdString();
    // The name is only text, so the class behind it is asked for as well.
    EXPECT_TRUE(Factory.GetPropertiesFrameClass(c.object)) << c.frame;
  }
  for (TMetaObject* object : std::initializer_list<TMetaObject*>{
           Make<TASAProcedure>(Schema, QStringLiteral("refresh_totals")),
           Make<TASAUser>(Database.get(), "clerk"), Make<TASAGroup>(Database.get(), "readers"), Schema}) {
    // An empty name means that there is no SQL Anywhere frame for the kind; the factory must then
    // answer exactly as the framework's does.
    EXPECT_TRUE(TASAObjectPropertiesFactory::ASAPropertiesFrameClassName(object).isEmpty());
    EXPECT_EQ(Factory.GetPropertiesFrameClassName(object), Framework.GetPropertiesFrameClassName(object))
        << object->GetObjectName().toStdString();
  }
  // A trigger of any kind gets the trigger frame, the database its frame, a column the module's
  // dialog.
  auto* lines = Make<TASATable>(Schema, QStringLiteral("lines"));
  auto* trigger = Make<TASATrigger>(lines, QStringLiteral("audit"));
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(trigger), "TfrmASATriggerProperties");
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(Database.get()), "TfrmASADatabaseProperties");
  EXPECT_EQ(Factory.GetAddFieldDialogClassName(lines), "TfmASAAddField");
  // The connection frame's name must also be registered, as a correct name alone would not let the
  // window be created by it.
  EXPECT_TRUE(IsWindowRegistered(Factory.GetConnectionOptionsFrameClassName()));
  EXPECT_EQ(Factory.GetConnectionOptionsFrameClassName(), "TfrmASAConnectionOptions");
}

TEST_F(ASAFactoryTest, TheOptionsListShowsTheValueWithoutDefaultOrBounds) {
  // The options list is one of the database's lists, so these are created before it is looked up.
  Database->CreateDatabaseLists();
  TMetaObjectList* options = Database->FindChildMetaList(TASAVariable::ClassRef());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(Factory.GetMetaListControllerClassName(Database.get(), TASAVariable::ClassRef()),
            "TASAVariablesController");
  auto* option = static_cast<TASAVariable*>(static_cast<TVGObject*>(options->AddNew()));
  option->SetObjectName(QStringLiteral("blocking"));
  option->AssignValue(QStringLiteral("Off"));
  TShownList shown(Factory, options);
  const QStringList columns = shown.Columns();
  // Finding Value shows that the columns were really built; without it the checks for absent
  // columns would also pass on an empty list.
  EXPECT_TRUE(columns.contains("Value")) << columns.join(',').toStdString();
  for (const char* hidden : {"DefaultValue", "MinValue", "MaxValue"})
    EXPECT_FALSE(columns.contains(QLatin1String(hidden))) << hidden;
  // Text takes only a column name, so the row has to be located first.
  ASSERT_TRUE(shown.Locate("blocking"));
  EXPECT_EQ(shown.Text("Value"), "Off");
}

TEST_F(ASAFactoryTest, OnlyParameterAndDomainTypesMayBeTyped) {
  auto* function = Make<TASAFunction>(Schema, QStringLiteral("total"));
  auto* domain = Make<TASADomain>(Schema, QStringLiteral("amount"));
  auto* table = Make<TASATable>(Schema, QStringLiteral("orders"));
  // The field list, like the function's parameter list below, has to exist before AddNew can be
  // called on it.
  table->CreateChildLists();
  auto* field = static_cast<TMetaField*>(static_cast<TVGObject*>(table->GetFields()->AddNew()));
  function->CreateChildLists();
  auto* parameter =
      dynamic_cast<TMetaParameter*>(static_cast<TVGObject*>(function->GetParameters()->AddNew()));
  EXPECT_TRUE(Factory.IsDataTypeNameEditable(parameter->GetDataType()));
  EXPECT_TRUE(Factory.IsDataTypeNameEditable(domain->GetDomainDataType()));
  // A table column is the counterexample: its data type has to be chosen, not typed.
  EXPECT_FALSE(Factory.IsDataTypeNameEditable(field->GetDataType()));
}

// In immediate mode the dialog applies the new schedule (ALTER EVENT ... ADD SCHEDULE) and the
// creator hands the event on as changed; days 1 and 15 of the month are written ON (1, 15).
TEST_F(ASAFactoryTest, AScheduleIsAddedInItsDialogAndTheEventIsAltered) {
  // Declared before the manager so that it is destroyed after it; the manager and its behaviours
  // write through this pointer.
  QStringList applied;
  TRecordingFormManager manager(Manager.get(), &applied);
  auto* event = Make<TASAEvent>(Database.get(), QStringLiteral("nightly"));
  event->CreateChildLists();
  // A schedule is not created in an editor, which is why the test waits for a modal dialog; a
  // table shows the other answer.
  EXPECT_FALSE(Factory.CreatesInEditor(TASASchedule::ClassRef()));
  EXPECT_TRUE(Factory.CreatesInEditor(TASATable::ClassRef()));
  // Queued before CreateObject, which does not return until the dialog is closed.
  WhenShown<TfmASAAddSchedule>([](TfmASAAddSchedule* dialog) {
    dialog->edName->setText(QStringLiteral("monthly"));
    dialog->cbTriggersOn->setChecked(true);
    dialog->cbeTriggersOn->setCurrentIndex(1);
    dialog->MonthDayBoxes().at(0)->setChecked(true);
    dialog->MonthDayBoxes().at(14)->setChecked(true);
    // The click comes last because accepting ends the dialog, and the fields have to be filled by
    // then.
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  bool openEditor = false;
  TVGObject* made = manager.CreateObject(event, TASASchedule::ClassRef(), nullptr, openEditor);
  auto* schedule = dynamic_cast<TASASchedule*>(made);
  ASSERT_NE(schedule, nullptr);
  EXPECT_EQ(schedule->GetDaysOfMonth(), (1u << 0) | (1u << 14));
  // Exactly two entries, in this order: the new schedule first, then its event. The assertion
  // stops the test before the indexing below if one is absent.
  ASSERT_EQ(applied.size(), 2) << applied.join('\n').toStdString();
  EXPECT_TRUE(
      applied[0].startsWith(QStringLiteral("TASASchedule: ALTER EVENT \"nightly\" ADD SCHEDULE \"monthly\"")))
      << applied[0].toStdString();
  EXPECT_TRUE(applied[0].contains(QStringLiteral("ON (1, 15)"))) << applied[0].toStdString();
  EXPECT_TRUE(applied[1].startsWith(QStringLiteral("TASAEvent:"))) << applied[1].toStdString();
}

// The same with the program's own behaviour on a connected database (a recorded SQL Anywhere 12
// server): the one statement the server gets is the new schedule's ALTER EVENT.
TEST_F(ASAFactoryTest, InImmediateModeTheNewScheduleReachesTheServer) {
  TRecordedServer server({kDriver});
  ScriptServer(server);
  // The pattern is a regular expression: \s+ accepts a space or a line break between the two
  // parts, and .* takes the rest of the schedule. The statement answers without rows.
  server.OnMatch(QStringLiteral("ALTER EVENT \"nightly\"\\s+ADD SCHEDULE \"monthly\".*")).NoResultSet();
  // Called again after the server is scripted; the event below is made on the database held from
  // here on, and the Schema from SetUp is not used in this test.
  MakeDatabase(0);
  THost* host = Database->GetHost();
  host->GetConnectionOptions()->SetHost(QStringLiteral("db1"));
  host->SetDatabaseName(QStringLiteral("sales"));
  host->SetLogin(QStringLiteral("DBA"));
  host->SetPassword(QStringLiteral("secret"));
  ASSERT_TRUE(Database->Connect());
  // Connecting sends statements of its own. Their count is kept so that they can be cut off the
  // front of the list later.
  const int connectSteps = int(server.Statements().size());
  auto* event = Make<TASAEvent>(Database.get(), QStringLiteral("nightly"));
  event->CreateChildLists();
  // The plain form manager, not the recording one, so the schedule goes through the program's own
  // behaviour to the connection.
  TDBAFormManager manager(Manager.get(), nullptr,
                          [] { return std::make_unique<TASAObjectPropertiesFactory>(); });
  WhenShown<TfmASAAddSchedule>([](TfmASAAddSchedule* dialog) {
    dialog->edName->setText(QStringLiteral("monthly"));
    dialog->cbTriggersOn->setChecked(true);
    dialog->cbeTriggersOn->setCurrentIndex(1);
    dialog->MonthDayBoxes().at(0)->setChecked(true);
    dialog->MonthDayBoxes().at(14)->setChecked(true);
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  bool openEditor = false;
  ASSERT_NE(manager.CreateObject(event, TASASchedule::ClassRef(), nullptr, openEditor), nullptr);
  const QStringList sent = server.Statements().mid(connectSteps);
  // One statement, although the recording test sees two objects applied: handing on the event
  // sends nothing further.
  ASSERT_EQ(sent.size(), 1) << sent.join('\n').toStdString();
  // The start time is midnight because the callback leaves the time alone. Only the ends are
  // trimmed, so the line break and indents inside must match exactly.
  EXPECT_EQ(sent[0].trimmed(),
            QStringLiteral("ALTER EVENT \"nightly\" ADD SCHEDULE \"monthly\"\r\n  START TIME '00:00:00'\r\n"
                           "  ON (1, 15)"))
      << sent[0].toStdString();
}
