// The Firebird module's GUI: the object-properties factory's answers, the connection frame
// (offscreen, and its options connecting to the Firebird test server with a role and a character
// set) and the documentation report of a real Firebird database written as HTML and PDF.

#include "DBAIbFbPackage.h"
#include "DBAIbFbSQLUser.h"
#include "DBAIbFbSystemTrigger.h"
#include "DBAIbFbTrigger.h"
#include "DBAWindowRegistry.h"
#include "IbFbConstraints.h"
#include "IbFbDatabaseReport.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbRoles.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbScratchDatabase.h"
#include "IbFbTables.h"
#include "ReportTestSupport.h"
#include "cSynEditTextExport.h"
#include "fruIbFbConnectionOptions.h"
#include "uIbFbConnectionOptions.h"
#include "uPDFReportWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Builds the object through its class reference and hands it back as a TVGObject, so objects of
// unrelated classes fit in one table of cases. The TOwned result keeps the object alive for as
// long as the case that holds it.
template <class T>
TOwned<TVGObject> Make() {
  return TOwned<TVGObject>(T::ClassRef()->Create(nullptr));
}

// Pictures of the frames for a look by eye when DB2PCP_SCREENSHOT_DIR names a folder.
void Snapshot(QWidget* widget, const QString& name) {
  // With the variable unset or empty, nothing is rendered. The result of save is not looked at, so
  // a folder that cannot be written does not fail a test.
  const QString dir = qEnvironmentVariable("DB2PCP_SCREENSHOT_DIR");
  if (!dir.isEmpty()) widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

// Compares the module's factory with a plain framework factory. The frames are registered first
// because most expected names depend on what the window registry holds at that moment.
TEST(IbFbObjectPropertiesFactory, NamesTheModulesWindowsAndFallsBackToTheFrameworksUntilOneIsRegistered) {
  RegisterIbFbFrames();
  TIbFbObjectPropertiesFactory factory;
  TDBAObjectPropertiesFactory framework;
  // The frame is the name the module's static lookup must give. An empty string means the module
  // names no frame, so the answer must come from somewhere else.
  struct Case {
    TOwned<TVGObject> object;
    const char* frame;
  };
  Case cases[] = {
      {Make<TIbFbException>(), "TfrmIbFbExceptionProperties"},
      {Make<TIbFbGenerator>(), "TfrmIbFbGeneratorProperties"},
      {Make<TIbFbUDF>(), "TfrmIbFbUDFProperties"},
      {Make<TIbFbDomain>(), "TfrmIbFbDomainProperties"},
      {Make<TIbFbTrigger>(), "TfrmIbFbTriggerProperties"},
      {Make<TIbFbProcedure>(), "TfrmIbFbProcedureProperties"},
      {Make<TIbFbCheck>(), "TfrmIbFbCheckProperties"},
      {Make<TIbFbView>(), "TfrmIbFbViewProperties"},
      {Make<TIbFbUser>(), "TfrmIbFbUserProperties"},
      {Make<TIbFbTable>(), "TfrmIbFbTableProperties"},
      {Make<TIbFbIndex>(), "TfrmIbFbIndexProperties"},
      {Make<TIbFbForeignKey>(), "TfrmIbFbForeignKeyProperties"},
      {Make<TIbFbField>(), "TfrmIbFbFieldProperties"},
      {Make<TIbFbDBFile>(), "TfrmIbFbSecondaryFileProperties"},
      {Make<TIbFbDatabaseTrigger>(), "TfrmIbFbSystemTriggerProperties"},
      {Make<TIbFbDDLTrigger>(), "TfrmIbFbDDLTriggerProperties"},
      {Make<TIbFbDatabase>(), "TfrmIbFbDatabaseProperties"},
      // Kinds the module has no frame of its own for.
      {Make<TIbFbDomainDataType>(), ""},
      {Make<TIbFbRole>(), ""},
  };
  // The expected name is chosen in three steps: the module's frame if it is named and registered,
  // else the data-type editor for a data type, else the framework's frame. TIbFbRole has an empty
  // name and is no data type, so it must get the framework's answer; TIbFbDomainDataType also has
  // an empty name but stops at the second step.
  for (Case& c : cases) {
    TVGObject* object = c.object.get();
    SCOPED_TRACE(object->ClassName().toStdString());
    // The static lookup gives the module's name whether or not the window is registered; only
    // GetPropertiesFrameClassName below takes registration into account.
    EXPECT_EQ(TIbFbObjectPropertiesFactory::GetIbFbFrameClassName(object), QLatin1String(c.frame));
    // A frame the module has not registered yet: the framework's frame serves the object.
    // A data type is edited in the data-type editor the module names.
    const QString expected = *c.frame && IsWindowRegistered(QLatin1String(c.frame)) ? QLatin1String(c.frame)
                             : dynamic_cast<TMetaDataType*>(object)
                                 ? factory.GetDataTypeEditorClassName(object)
                                 : framework.GetPropertiesFrameClassName(object);
    EXPECT_EQ(factory.GetPropertiesFrameClassName(object), expected);
    // Without this check, two empty names would compare equal and an object with no frame at all
    // would pass.
    EXPECT_FALSE(expected.isEmpty());
  }

  // The windows this module registers are the ones the factory names.
  EXPECT_EQ(factory.GetTypeTreeListClassName(), "TIbFbTypeTreeList");
  // A matching name alone would not show that a window can be made from it, so the registry is
  // asked too.
  EXPECT_TRUE(IsWindowRegistered(factory.GetTypeTreeListClassName()));
  EXPECT_EQ(factory.GetConnectionOptionsFrameClassName(), "TfrmIbFbConnectionOptions");
  EXPECT_EQ(factory.GetDatabaseReportClassName(), "TIbFbDatabaseReport");
  // Creating the report by name shows that the name leads to the right class. The owner returned
  // by the call is a temporary that lives until the comparison ends, so the pointer must not be
  // kept for later.
  EXPECT_NE(dynamic_cast<TIbFbDatabaseReport*>(CreateDatabaseReportOfClass(factory.GetDatabaseReportClassName()).get()),
            nullptr);
  EXPECT_EQ(factory.GetQueryBuilderClassName(nullptr), "TInterBaseQueryBuilder");

  // Dialogs and editors by the class they edit, the framework's until registered.
  const auto registeredOr = [](const char* name, const QString& fallback) {
    // Mirrors the fallback rule of the factory, so the expectations below hold both before and
    // after a window is registered. The fallback is worked out by the caller, from the framework's
    // factory.
    return IsWindowRegistered(QLatin1String(name)) ? QLatin1String(name) : fallback;
  };
  // The two data types stand for the two editors: a column's type gets the one with an array, the
  // type of an external function's argument gets the one without.
  const TOwned<TVGObject> array = Make<TIbFbFieldDataType>();
  const TOwned<TVGObject> plain = Make<TIbFbUDFParameterDataType>();
  EXPECT_EQ(factory.GetDataTypeEditorClassName(array.get()),
            registeredOr("TfrmIbFbDataTypeEditorWithArray", framework.GetDataTypeEditorClassName(array.get())));
  EXPECT_EQ(factory.GetDataTypeEditorClassName(plain.get()),
            registeredOr("TfrmIbFbDataTypeEditor", framework.GetDataTypeEditorClassName(plain.get())));
  const QString parameterDialog = framework.GetAddParameterDialogClassName(TIbFbProcParameter::ClassRef());
  EXPECT_EQ(factory.GetAddParameterDialogClassName(TIbFbUDFParameter::ClassRef()),
            registeredOr("TfmIbFbAddUDFParameter", parameterDialog));
  EXPECT_EQ(factory.GetAddParameterDialogClassName(TIbFbProcParameter::ClassRef()),
            registeredOr("TfmIbFbAddParameter", parameterDialog));
  // TMetaParameter is neither of the two parameter classes above, so the framework's dialog is
  // expected here without asking the registry.
  EXPECT_EQ(factory.GetAddParameterDialogClassName(TMetaParameter::ClassRef()), parameterDialog);
  EXPECT_EQ(factory.GetAddFieldDialogClassName(nullptr),
            registeredOr("TfmIbFbAddField", framework.GetAddFieldDialogClassName(nullptr)));
  EXPECT_EQ(factory.GetProcessPropertiesFrameClassName(),
            registeredOr("TfrmIbFbProcessBasicProperties", framework.GetProcessPropertiesFrameClassName()));
}

namespace {

// Kind is built with the fixture, before SetUp runs, and is destroyed after the test body has
// ended, so it outlives the frames, which are locals of the tests.
class IbFbConnectionFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterIbFbFrames();
  }
  // The current kind's frame as the profile and comparer pages make it.
  std::unique_ptr<TfrmIbFbConnectionOptions> MakeFrame(int usage = 0) {
    // The factory function returns the general frame type. If the frame is not the Firebird one it
    // is deleted here and the caller gets null, which each test asserts against before going on.
    // Otherwise the caller owns the frame.
    TfrmConnectionOptions* frame = CreateConnectionOptionsFrame(nullptr, true, ctSSH | ctHTTP, false, true, usage);
    auto* firebird = dynamic_cast<TfrmIbFbConnectionOptions*>(frame);
    if (!firebird) delete frame;
    return std::unique_ptr<TfrmIbFbConnectionOptions>(firebird);
  }
  TIbFbTestKind Kind;
};

}  // namespace

TEST_F(IbFbConnectionFrame, RoundTripsServerKindRoleCharacterSetAndTriggerSwitch) {
  std::unique_ptr<TfrmIbFbConnectionOptions> frame = MakeFrame();
  ASSERT_NE(frame, nullptr) << "the Firebird kind makes the Firebird frame";
  QStringList kinds;
  for (int i = 0; i < frame->cbProtocol->count(); ++i) kinds << frame->cbProtocol->itemText(i);
  // The order matters as well as the texts: the tests choose a server kind by its index, 0 for the
  // standard server, 1 and 2 for the embedded ones.
  EXPECT_EQ(kinds, QStringList({"Standard server", "Embedded server 3.0+", "Embedded server 2.5-"}));
  // The frame has not been shown, so isVisible would be false for every child. isHidden is true
  // only for a widget that was itself hidden, which is what is asked here.
  EXPECT_FALSE(frame->pnlClientEncoding->isHidden());
  EXPECT_EQ(frame->cbClientEncoding->count(), IbFbClientCharacterSets.size());

  struct Case {
    TFirebirdServerType type;
    const char* role;
    const char* charset;
    bool skip;
  };
  // One frame serves all the cases, and neighbouring cases differ in kind, role, character set and
  // switch. A control that kept its old value would therefore show: the empty role of the second
  // case must clear the first one's, and the switch goes off, on, off.
  for (const Case& c : {Case{stStandard, "Mixed \"Röle\" <&>", "WIN1252", false},
                        Case{stEmbedded30, "", "UTF8", true}, Case{stEmbedded25, "R2", "NONE", false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TIbFbConnectionOptions source;
    source.SetServerType(c.type);
    source.SetRoleName(QString::fromUtf8(c.role));
    source.SetClientEncoding(QLatin1String(c.charset));
    source.SetSkipDatabaseTriggers(c.skip);
    source.SetHost("db.example");
    source.SetPort(3051);
    source.SetLogin("Ann");
    source.SetPassword("p'w\"d");
    source.SetDatabase("/data/Ünïcode file.fdb");
    frame->AssignOptions(&source);
    Snapshot(frame.get(), QStringLiteral("ibfb-connection-%1").arg(static_cast<int>(c.type)));

    // A fresh object, so the values compared below cannot be left over from the source.
    TIbFbConnectionOptions saved;
    frame->SaveToOptions(&saved);
    EXPECT_EQ(saved.GetServerType(), c.type);
    EXPECT_EQ(saved.GetRoleName(), QString::fromUtf8(c.role));
    EXPECT_EQ(saved.GetClientEncoding(), QLatin1String(c.charset));
    EXPECT_EQ(saved.GetSkipDatabaseTriggers(), c.skip);
    EXPECT_EQ(saved.GetDatabase(), "/data/Ünïcode file.fdb");
    EXPECT_EQ(saved.GetHost(), "db.example");
    EXPECT_EQ(saved.GetPort(), 3051);
    EXPECT_EQ(saved.GetLogin(), "Ann");
    EXPECT_EQ(saved.GetPassword(), "p'w\"d");
    EXPECT_TRUE(saved.IsSameConnection(&source, true));
  }

  // Options of another kind leave the Firebird controls as they are.
  TConnectionOptions other;
  other.SetHost("elsewhere");
  frame->AssignOptions(&other);
  // Index 2 and R2 are what the last case above left in the controls, so reordering the cases
  // would change these expectations. The host belongs to the options every kind shares, so it does
  // follow the new object.
  EXPECT_EQ(frame->cbProtocol->currentIndex(), 2);
  EXPECT_EQ(frame->edRole->text(), "R2");
  EXPECT_EQ(frame->cbHost->currentText(), "elsewhere");
}

TEST_F(IbFbConnectionFrame, EmbeddedKindsNeedNoHostPortRoleOrLoginAndStandardNeedsAPassword) {
  std::unique_ptr<TfrmIbFbConnectionOptions> frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  int changes = 0;
  frame->SetChangeHandler([&](QObject*) { ++changes; });
  TIbFbConnectionOptions options;
  options.SetHost("localhost");
  options.SetDatabase("/tmp/a.fdb");
  // Host and database are filled and the password is left out, so typing a password is all that
  // turns the frame from invalid to valid further down.
  options.SetPassword(QString());
  frame->AssignOptions(&options);

  // Standard: host, port and role apply; a password is required without OS authentication.
  EXPECT_TRUE(frame->IsStandard());
  for (QWidget* w : std::initializer_list<QWidget*>{frame->cbHost, frame->edPort, frame->edRole, frame->laRole,
                                                    frame->edUserName, frame->edPassword})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(frame->IsHostRequired());
  EXPECT_TRUE(frame->IsPortRequired());
  EXPECT_TRUE(frame->IsUserNameRequired());
  EXPECT_TRUE(frame->IsPasswordRequired());
  EXPECT_FALSE(frame->IsValid()) << "no password";
  frame->edPassword->setText("secret");
  EXPECT_TRUE(frame->IsValid());
  // The password is emptied again first, so that the frame can become valid only through OS
  // authentication.
  frame->edPassword->clear();
  frame->chUseWindowsAuth->setChecked(true);
  EXPECT_FALSE(frame->IsPasswordRequired());
  EXPECT_FALSE(frame->IsUserNameRequired());
  EXPECT_TRUE(frame->IsValid()) << "OS authentication needs no password";
  // Switched off again before the embedded kinds are tried, so what they no longer require is owed
  // to the kind and not to OS authentication.
  frame->chUseWindowsAuth->setChecked(false);

  // Embedded: the engine opens the file itself.
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    changes = 0;
    frame->cbProtocol->setCurrentIndex(kind);
    // Only the fact of a change is checked, as choosing a kind also alters other controls and may
    // report more than once. The role edit after the loop must report exactly once.
    EXPECT_GT(changes, 0) << "choosing a kind is a change";
    for (QWidget* w : std::initializer_list<QWidget*>{frame->cbHost, frame->laHostName, frame->edPort,
                                                      frame->laPortNum, frame->edRole, frame->laRole,
                                                      frame->edUserName, frame->edPassword})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(frame->cbProtocol->isEnabled());
    EXPECT_TRUE(frame->chSkipDatabaseTriggers->isEnabled());
    EXPECT_FALSE(frame->IsCredentialsEditable());
    EXPECT_FALSE(frame->IsWindowsAuthOffered());
    EXPECT_FALSE(frame->chUseWindowsAuth->isEnabled());
    EXPECT_FALSE(frame->IsHostRequired());
    EXPECT_FALSE(frame->IsPortRequired());
    EXPECT_FALSE(frame->IsUserNameRequired());
    EXPECT_FALSE(frame->IsPasswordRequired());
    // The password is already empty from the steps above. With host and user name emptied too, the
    // frame must still be valid for an embedded kind.
    frame->cbHost->setEditText(QString());
    frame->edUserName->clear();
    EXPECT_TRUE(frame->IsValid());
  }
  changes = 0;
  // The last embedded kind is still chosen, so the role edit is disabled here. QLineEdit emits
  // textChanged for setText all the same, so the change can still be counted.
  frame->edRole->setText("X");
  EXPECT_EQ(changes, 1);

  // A disabled frame disables the Firebird controls too.
  frame->SetControlsEnabled(false);
  // Both controls were enabled for each embedded kind in the loop, so being disabled now comes
  // from SetControlsEnabled alone.
  EXPECT_FALSE(frame->cbProtocol->isEnabled());
  EXPECT_FALSE(frame->chSkipDatabaseTriggers->isEnabled());
}

TEST_F(IbFbConnectionFrame, AdvancedPanelIsLeftOutOfADatabaseListsPageAndOfItsHeight) {
  std::unique_ptr<TfrmIbFbConnectionOptions> page = MakeFrame(0);
  std::unique_ptr<TfrmIbFbConnectionOptions> list = MakeFrame(1);
  ASSERT_TRUE(page && list);
  EXPECT_FALSE(page->pnlFirebirdAdvanced->isHidden());
  EXPECT_TRUE(list->pnlFirebirdAdvanced->isHidden());
  // Hiding the panel must also take its height out of the sum. If the list page still counted the
  // hidden panel, the difference would be 0 instead of the panel's size hint.
  EXPECT_EQ(page->GetContentHeight() - list->GetContentHeight(), page->pnlFirebirdAdvanced->sizeHint().height());
  // Nothing is cramped: the frame gets the room its content asks for.
  page->resize(520, page->GetContentHeight());
  page->show();
  // The layout gives the controls their final sizes while the show events are handled, so the
  // measurements below must come after this call.
  QCoreApplication::processEvents();
  EXPECT_GE(page->height(), page->GetContentHeight());
  for (QWidget* w : std::initializer_list<QWidget*>{page->cbProtocol, page->cbHost, page->edPort, page->edRole,
                                                    page->chSkipDatabaseTriggers, page->cbClientEncoding}) {
    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    EXPECT_GT(w->width(), 20) << w->objectName().toStdString();
  }
  Snapshot(page.get(), QStringLiteral("ibfb-connection-page"));
}

TEST_F(IbFbConnectionFrame, OptionsFromTheFrameConnectWithTheRoleAndCharacterSet) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  const QString user = qEnvironmentVariable("DB2PCP_TEST_FB_USER");
  // The unquoted role is stored in upper case, the quoted one exactly as written. Both are granted
  // to the login user because the server gives a connection only a role its user holds; without
  // the grant CURRENT_ROLE would not be the one asked for.
  TIbFbScratchDatabase scratch(3, {"CREATE ROLE AUDITOR", QStringLiteral("GRANT AUDITOR TO USER \"%1\"").arg(user),
                                   "CREATE ROLE \"Mixed Röle\"",
                                   QStringLiteral("GRANT \"Mixed Röle\" TO USER \"%1\"").arg(user)});
  std::unique_ptr<TfrmIbFbConnectionOptions> frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  TIbFbConnectionOptions start;
  SetFirebirdTestOptions(&start);
  start.SetDatabase(scratch.File());
  frame->AssignOptions(&start);
  struct Case {
    const char* typed;
    const char* charset;
    const char* role;
  };
  // A plain name is a name as SQL reads it (any case); any other is the role's exact name.
  for (const Case& c : {Case{"AUDITOR", "UNICODE_FSS", "AUDITOR"}, Case{"auditor", "UTF8", "AUDITOR"},
                        Case{"Mixed Röle", "UTF8", "Mixed Röle"}}) {
    SCOPED_TRACE(c.typed);
    frame->edRole->setText(QString::fromUtf8(c.typed));
    frame->cbClientEncoding->setEditText(QLatin1String(c.charset));
    // Role and character set are sent when the connection is opened, so each case needs a database
    // object of its own.
    TOwned<TIbFbDatabase> database(static_cast<TIbFbDatabase*>(TIbFbDatabase::ClassRef()->Create(nullptr)));
    frame->SaveToOptions(database->GetHost()->GetConnectionOptions());
    // The dialect is set apart from the options the frame saves, and has to be in place before
    // Connect.
    database->GetIbFbHost()->SetConnectionDialect(3);
    database->Connect();
    // Asks the server what it holds for this very connection instead of trusting the client's
    // options. The character set is stored as an id, hence the join, and its name is padded with
    // blanks, hence TRIM. Typing auditor with UTF8 must give the row AUDITOR|UTF8.
    EXPECT_EQ(FbRows(database.get(),
                     "SELECT CURRENT_ROLE AS R, TRIM(c.RDB$CHARACTER_SET_NAME) AS CS FROM MON$ATTACHMENTS a "
                     "JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = a.MON$CHARACTER_SET_ID "
                     "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION",
                     {"R", "CS"}),
              QStringList({QString::fromUtf8(c.role) + u'|' + QLatin1String(c.charset)}));
    database->Disconnect();
  }

  // The switch reaches the server: an ON CONNECT trigger that refuses every attachment is skipped.
  scratch.Admin()->ExecSQL("CREATE EXCEPTION E_NO_ENTRY 'no entry'");
  // Created only after the role cases, since from here on an ordinary connection to the scratch
  // database is refused. The exception has to exist before the trigger that names it.
  scratch.Admin()->ExecSQL("CREATE TRIGGER NO_ENTRY ACTIVE ON CONNECT AS BEGIN EXCEPTION E_NO_ENTRY; END");
  // The refused attempt comes first and shows that the trigger really works; without it,
  // connecting with the switch on would prove nothing.
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    frame->chSkipDatabaseTriggers->setChecked(skip);
    TOwned<TIbFbDatabase> database(static_cast<TIbFbDatabase*>(TIbFbDatabase::ClassRef()->Create(nullptr)));
    frame->SaveToOptions(database->GetHost()->GetConnectionOptions());
    if (skip) {
      EXPECT_NO_THROW(database->Connect());
      database->Disconnect();
    } else {
      EXPECT_THROW(database->Connect(), Exception);
    }
  }
}

namespace {

// Objects whose names look like mark-up, with quotes, mixed case and non-ASCII letters.
const QStringList kReportSchema = {
    "CREATE DOMAIN \"Dom<&>\" AS NUMERIC(12,2) DEFAULT 0 NOT NULL",
    "CREATE TABLE \"Tab<b>&\"\"q\"\"\" (\"Ünï Col\" INTEGER NOT NULL PRIMARY KEY, \"amt\" \"Dom<&>\")",
    "CREATE GENERATOR \"Gen'<x>\"",
    "CREATE ROLE \"Röle<r>\"",
    "CREATE EXCEPTION \"Exc<i>\" 'bad <value> & more'",
    "CREATE PROCEDURE \"Proc&\" (a INTEGER) RETURNS (b INTEGER) AS BEGIN b = a; SUSPEND; END",
    "CREATE VIEW \"View<v>\" AS SELECT \"Ünï Col\" FROM \"Tab<b>&\"\"q\"\"\"",
    "CREATE TRIGGER \"OnConnect<&>\" INACTIVE ON CONNECT POSITION 3 AS BEGIN END",
    "CREATE TRIGGER TR_COMMIT ACTIVE ON TRANSACTION COMMIT POSITION 7 AS BEGIN END",
    "CREATE TRIGGER \"Ddl \"\"q\"\"\" BEFORE CREATE TABLE OR DROP TABLE POSITION 2 AS BEGIN END",
};

// The Enabled, Events and Position cells of a trigger's row: the three before the comment.
QStringList TriggerCells(const QString& html, const QString& name) {
  QStringList cells = RowCells(html, name, true);
  // A double quote may stand as itself in a cell's text.
  if (cells.isEmpty())
    cells = RowCells(html, QString(name).replace(QLatin1String("&quot;"), QLatin1String("\"")), true);
  // Counts from the end, so columns before these do not matter: of six cells it takes those at 2,
  // 3 and 4 and leaves out the comment at 5. A row with fewer than four cells comes back whole, so
  // the failed comparison prints what was found.
  return cells.size() < 4 ? cells : cells.mid(cells.size() - 4, 3);
}

// Each test gets a new scratch database filled from kReportSchema, an open connection to it and a
// temporary folder. Members are destroyed in reverse order of declaration, so Kind and Out go
// after the database objects.
class IbFbReport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
    Scratch = std::make_unique<TIbFbScratchDatabase>(3, kReportSchema);
    Database = Scratch->Open();
  }
  void TearDown() override {
    // TearDown also runs when SetUp has skipped the test, and then Database is still null. The
    // connection is closed and released before the scratch database it is attached to.
    if (Database) Database->Disconnect();
    Database.reset();
    Scratch.reset();
  }
  // The writer decides the format, the report is the same for both tests. The root page name is
  // also the stem of the PDF's file name. The function returns void because ASSERT_TRUE needs
  // that; a failure leaves this helper, not the calling test.
  void Build(TReportWriter& writer) {
    TIbFbDatabaseReport report;
    report.ReportedObject = Database.get();
    report.RootPageName = "main";
    report.OutputFolder = Folder();
    ASSERT_TRUE(report.Build(&writer));
  }
  QString Folder() const { return Out.filePath("report"); }
  // The page of the folder whose file name holds the stem.
  QString PageOf(const QString& stem) {
    for (const QString& file : HtmlFiles(Folder()))
      if (file.contains(stem)) return ReadText(Folder() + QLatin1Char('/') + file);
    ADD_FAILURE() << "no page for " << stem.toStdString() << " in " << HtmlFiles(Folder()).join(", ").toStdString();
    return {};
  }

  TIbFbTestKind Kind;
  QTemporaryDir Out;
  std::unique_ptr<TIbFbScratchDatabase> Scratch;
  TOwned<TIbFbDatabase> Database;
};

}  // namespace

TEST_F(IbFbReport, HtmlListsEveryObjectAsTextAndDocumentsDatabaseTriggers) {
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  Build(writer);
  const QStringList files = HtmlFiles(Folder());
  QString all;
  for (const QString& file : files) {
    const QString problems = HtmlProblems(Folder() + "/" + file);
    EXPECT_TRUE(problems.isEmpty()) << file.toStdString() << ": " << problems.toStdString();
    const QString html = ReadText(Folder() + "/" + file);
    // These are the special parts of the names and texts in kReportSchema. Found unescaped in a
    // page, any of them means that text from the database was written as HTML.
    for (const char* raw : {"<b>&", "<&>", "<i>", "<x>", "<v>", "<value>", "<r>"})
      EXPECT_FALSE(html.contains(QLatin1String(raw))) << raw << " became mark-up in " << file.toStdString();
    // The objects are spread over many pages, so the names are looked for in all pages joined
    // together.
    all += html;
  }
  // Every object, by its escaped name.
  for (const char* name : {"Dom&lt;&amp;&gt;", "Tab&lt;b&gt;&amp;&quot;q&quot;", "Ünï Col", "Gen'&lt;x&gt;",
                           "Exc&lt;i&gt;", "Proc&amp;", "View&lt;v&gt;", "OnConnect&lt;&amp;&gt;", "TR_COMMIT", "Röle&lt;r&gt;",
                           "Ddl &quot;q&quot;"}) {
    // Inside text, HTML allows a double quote as an entity or as itself, so either spelling of the
    // name counts.
    const bool found = all.contains(QString::fromUtf8(name)) ||
                       all.contains(QString::fromUtf8(name).replace(QLatin1String("&quot;"), QLatin1String("\"")));
    EXPECT_TRUE(found) << name;
  }

  // The list of database triggers: Enabled (the YES picture or nothing), Events and Position.
  QString triggers;
  // The page is found by its content: an index page that mentions TR_COMMIT is taken as the list
  // of database triggers.
  for (const QString& file : files)
    if (file.endsWith("Index.html") && ReadText(Folder() + "/" + file).contains("TR_COMMIT"))
      triggers = ReadText(Folder() + "/" + file);
  ASSERT_FALSE(triggers.isEmpty()) << files.join(", ").toStdString();
  EXPECT_TRUE(triggers.contains(">Enabled<") && triggers.contains(">Events<") && triggers.contains(">Position<"))
      << triggers.toStdString();
  EXPECT_FALSE(triggers.contains(">Type<"));
  // The cells follow the schema: TR_COMMIT is active at position 7. The CONNECT trigger is
  // inactive at position 3, so its Enabled cell is empty.
  EXPECT_EQ(TriggerCells(triggers, "TR_COMMIT"), QStringList({"YES", "TRANSACTION COMMIT", "7"}));
  EXPECT_EQ(TriggerCells(triggers, "OnConnect&lt;&amp;&gt;"), QStringList({"", "CONNECT", "3"}));

  // A database trigger's page: its position, no timing.
  QString page;
  for (const QString& file : files) {
    const QString html = ReadText(Folder() + "/" + file);
    if (!file.endsWith("Index.html") && html.contains("TRANSACTION COMMIT") && html.contains("Position:")) page = html;
  }
  ASSERT_FALSE(page.isEmpty());
  // value(1) gives an empty string when the row is missing, so the check fails with a message
  // instead of reading past the end.
  EXPECT_EQ(RowCells(page, "Position:").value(1), "7");
  EXPECT_TRUE(RowCells(page, "Type:").isEmpty()) << page.toStdString();

  // A DDL trigger keeps its timing, in the list and on its page.
  QString ddl;
  for (const QString& file : files)
    if (file.endsWith("Index.html") && ReadText(Folder() + "/" + file).contains("CREATE TABLE OR DROP TABLE"))
      ddl = ReadText(Folder() + "/" + file);
  if (Database->SupportsDDLTriggers()) {
    ASSERT_FALSE(ddl.isEmpty());
    // Here the event text starts with BEFORE, while a database trigger's cell holds the event
    // alone.
    EXPECT_EQ(TriggerCells(ddl, "Ddl &quot;q&quot;"), QStringList({"YES", "BEFORE CREATE TABLE OR DROP TABLE", "2"}))
        << ddl.toStdString();
  }
}

TEST_F(IbFbReport, PdfHoldsTheObjectsAsText) {
  TPDFReportWriter writer;
  Build(writer);
  // The whole report is one PDF, named after the root page set in Build.
  const QStringList pages = PdfPages(Folder() + "/main.pdf");
  ASSERT_FALSE(pages.isEmpty());
  const QString text = pages.join("\n");
  // A PDF has no mark-up, so the names must appear exactly as they are in the database, not
  // escaped as in the HTML pages.
  for (const char* name : {"Dom<&>", "Tab<b>&\"q\"", "Gen'<x>", "Exc<i>", "Proc&", "View<v>", "OnConnect<&>",
                           "TR_COMMIT"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
  EXPECT_TRUE(text.contains("Position")) << "the database trigger pages";
}
