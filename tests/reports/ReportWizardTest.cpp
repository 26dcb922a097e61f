// The database report wizard over a real SQLite file: the first page's rule, the kinds offered, the
// reported object chosen in the selector, and the HTML and PDF reports built by "Ready" and opened
// through the desktop services.

#include "DBACoreEngine.h"
#include "MetaField.h"
#include "ReportTestSupport.h"
#include "ReportWindows.h"
#include "ReportWindowsTestSupport.h"
#include "SQLiteDatabaseReport.h"
#include "SQLiteTestSupport.h"
#include "fruReportObjectSelector.h"
#include "fruTypesList.h"
#include "fuDatabaseReportWiz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

namespace {

// The names double as search marks: the build test looks for "dept", "emp_name" and "emp_view" in
// the written reports, so a renamed object must be renamed there too.
const char* kSchema =
    "CREATE TABLE dept (id INTEGER PRIMARY KEY, name TEXT);\n"
    "CREATE TABLE emp (id INTEGER PRIMARY KEY, name TEXT, dept_id INTEGER REFERENCES dept(id));\n"
    "CREATE INDEX emp_name ON emp(name);\n"
    "CREATE VIEW emp_view AS SELECT id, name FROM emp;\n";

// Each test gets a fresh database, scratch settings and output folder, so a title or folder stored
// by one test is not offered in the next.
class ReportWizardTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    RegisterSQLiteDatabaseReport();
    Open(kSchema);
  }
  // Declared before the form manager, so the scratch settings are in place while the manager is
  // built and are still there when it is destroyed.
  ScopedReportSettings Settings;
  TDBAFormManager Manager{static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
                          [] { return std::make_unique<TReportTestFactory>("TSQLiteDatabaseReport"); }};
  QTemporaryDir Out;

  // Shows the wizard for the object. The reported object is set before the form is created,
  // because the wizard starts from it: the selector shows it at once. The form works on the
  // caller's report, so the tests declare the report first and the wizard is destroyed before it.
  std::unique_ptr<TfmDatabaseReportWiz> Wizard(TDatabaseReport* report, TVGObject* object) {
    report->ReportedObject = object;
    auto wizard = CreateForm<TfmDatabaseReportWiz>(nullptr, report);
    wizard->show();
    return wizard;
  }
  // Every text of the HTML files below the folder.
  static QString AllHtml(const QString& folder) {
    QString text;
    for (const QString& file : HtmlFiles(folder)) text += ReadText(QDir(folder).filePath(file));
    return text;
  }
};

TEST_F(ReportWizardTest, TheFirstPageNeedsATitleAndAFolder) {
  auto report = CreateDatabaseReport(&Manager);
  auto wizard = Wizard(report.get(), Database);
  EXPECT_TRUE(wizard->IsBeginPageActive());
  EXPECT_EQ(wizard->frmSelectObject->GetSelectedObject(), Database);
  // The scratch settings hold no former title or folder, so both fields start empty and Next is
  // off.
  EXPECT_FALSE(wizard->GetNextAction()->isEnabled());
  wizard->edTitle->setText(QStringLiteral("Sales"));
  EXPECT_FALSE(wizard->GetNextAction()->isEnabled());
  // Neither "a" nor "a/b" exists yet: a missing folder does not keep Next off.
  wizard->edPath->setText(Out.filePath(QStringLiteral("a/b")));
  EXPECT_TRUE(wizard->GetNextAction()->isEnabled());
  wizard->edTitle->clear();
  EXPECT_FALSE(wizard->GetNextAction()->isEnabled());
  wizard->edTitle->setText(QStringLiteral("Sales"));
  SavePicture(wizard.get(), QStringLiteral("report-wizard-1"));
  wizard->GoNext();
  ASSERT_TRUE(wizard->IsFinishPageActive());
  // Leaving the page names the report and makes the folder with its parents.
  EXPECT_EQ(report->RootPageName, QStringLiteral("Sales"));
  EXPECT_TRUE(QDir(Out.filePath(QStringLiteral("a/b"))).exists());
  SavePicture(wizard.get(), QStringLiteral("report-wizard-2"));
}

TEST_F(ReportWizardTest, QueryListsAndFieldBasedItemsAreNeverKinds) {
  TSlTable* emp = Table(QStringLiteral("emp"));
  ASSERT_NE(emp, nullptr);
  // The list of kinds is built for the reported object, so the rule is checked for a whole
  // database and for a single table. The casts give the braced list one element type.
  for (TVGObject* object : {static_cast<TVGObject*>(Database), static_cast<TVGObject*>(emp)}) {
    auto report = CreateDatabaseReport(&Manager);
    auto wizard = Wizard(report.get(), object);
    TfrmTypesList* kinds = wizard->frmTypes;
    ASSERT_GT(kinds->GetKindCount(), 0);
    for (int i = 0; i < kinds->GetKindCount(); ++i) {
      const TVGObjectClass cls = kinds->GetKindClass(i);
      // An entry of the list may have no class; there is nothing to check for it.
      if (!cls) continue;
      EXPECT_FALSE(cls.InheritsFrom(TMetaQuery::ClassRef())) << kinds->GetKindCaption(i).toStdString();
      EXPECT_FALSE(cls.InheritsFrom(TFieldBasedItem::ClassRef())) << kinds->GetKindCaption(i).toStdString();
    }
  }
}

TEST_F(ReportWizardTest, ChoosingAnotherObjectChangesOnlyTheReportedObject) {
  TSlTable* emp = Table(QStringLiteral("emp"));
  TSlTable* dept = Table(QStringLiteral("dept"));
  ASSERT_TRUE(emp && dept);
  auto report = CreateDatabaseReport(&Manager);
  auto wizard = Wizard(report.get(), emp);
  TfrmReportObjectSelector* selector = wizard->frmSelectObject;
  EXPECT_EQ(selector->GetSelectedObject(), emp);
  QStringList offered;
  for (int i = 0; i < selector->GetObjectCount(); ++i) offered << selector->GetObject(i)->GetName();
  // Sorted, so the check does not depend on the order in which the selector offers the tables.
  offered.sort();
  EXPECT_EQ(offered, QStringList({"dept", "emp"}));  // tables only: not the view
  const int kinds = wizard->frmTypes->GetKindCount();
  const bool unions = report->IncludeUnionLists;
  // The choice is made through the combo box, as a user would make it, so the selector's own
  // change handling has to carry it to the report.
  for (int i = 0; i < selector->GetObjectCount(); ++i)
    if (selector->GetObject(i) == dept) selector->GetComboBox()->setCurrentIndex(i);
  EXPECT_EQ(report->ReportedObject, dept);
  // The report now points at dept while the list of kinds keeps emp as its root, so the choices
  // made in that list survive a change of object.
  EXPECT_EQ(wizard->frmTypes->GetRootObject(), emp);
  EXPECT_EQ(wizard->frmTypes->GetKindCount(), kinds);
  EXPECT_EQ(report->IncludeUnionLists, unions);
}

TEST_F(ReportWizardTest, ReadyBuildsTheChosenKindsOpensTheResultAndKeepsTheSettings) {
  // Takes over the "file" scheme before Ready is triggered; otherwise the finished report would
  // open in a desktop program and the list would stay empty.
  TOpenedUrls opened;
  const QString htmlFolder = Out.filePath(QStringLiteral("html"));
  // The explorer has loaded the database's tables and views.
  ASSERT_NE(Table(QStringLiteral("emp")), nullptr);
  ASSERT_NE(View(QStringLiteral("emp_view")), nullptr);
  {
    auto report = CreateDatabaseReport(&Manager);
    auto wizard = Wizard(report.get(), Database);
    wizard->edTitle->setText(QStringLiteral("Sales"));
    wizard->edPath->setText(htmlFolder);
    // Index 0 is the HTML writer and index 1, used further down, the PDF writer; the same number
    // comes back from LastWriterIndex.
    wizard->cbFormat->setCurrentIndex(0);
    wizard->GoNext();
    TfrmTypesList* kinds = wizard->frmTypes;
    // Stays -1 when no caption contains "View"; the assertion below then stops the test and prints
    // the captions, before -1 can be used as an index.
    int views = -1;
    for (int i = 0; i < kinds->GetKindCount(); ++i)
      if (kinds->GetKindCaption(i).contains(QStringLiteral("View"))) views = i;
    QStringList captions;
    for (int i = 0; i < kinds->GetKindCount(); ++i) captions << kinds->GetKindCaption(i);
    ASSERT_GE(views, 0) << captions.join(QLatin1Char(',')).toStdString();
    kinds->SetSwitch(views, false, false);
    wizard->chShowEmptyProperties->setChecked(false);
    // The result is checked right after the trigger, so the whole report has to be built before
    // the call returns.
    wizard->GetReadyAction()->trigger();
    EXPECT_EQ(wizard->result(), mrOk);
    EXPECT_EQ(wizard->GetStageText(), QStringLiteral("Writing pages"));
    EXPECT_GT(wizard->GetProgressTotal(), 0);
  }
  const QString root = QDir(htmlFolder).filePath(QStringLiteral("Sales.html"));
  ASSERT_TRUE(QFile::exists(root));
  EXPECT_EQ(HtmlProblems(root), QString());
  const QString html = AllHtml(htmlFolder);
  EXPECT_TRUE(html.contains(QStringLiteral("dept")));
  EXPECT_TRUE(html.contains(QStringLiteral("emp_name")));
  // The view's kind was switched off, so its name may not appear on any page, lists included.
  EXPECT_FALSE(html.contains(QStringLiteral("emp_view")));
  ASSERT_EQ(opened.Urls.size(), 1);
  EXPECT_EQ(opened.Urls[0].toLocalFile(), root);
  // The first run has stored title, folder and format; the second wizard below depends on them.
  EXPECT_EQ(Settings.LastReportName(), QStringLiteral("Sales"));
  EXPECT_EQ(Settings.ReportPath(), htmlFolder);
  EXPECT_EQ(Settings.LastWriterIndex(), 0);

  // The PDF, with the stored title and folder offered again.
  const QString pdfFolder = Out.filePath(QStringLiteral("pdf"));
  {
    // A new report and wizard, so the title and folder offered here can come only from the stored
    // settings.
    auto report = CreateDatabaseReport(&Manager);
    auto wizard = Wizard(report.get(), Database);
    EXPECT_EQ(wizard->edTitle->text(), QStringLiteral("Sales"));
    EXPECT_EQ(wizard->edPath->text(), htmlFolder);
    wizard->edPath->setText(pdfFolder);
    wizard->cbFormat->setCurrentIndex(1);
    wizard->GoNext();
    wizard->GetReadyAction()->trigger();
    EXPECT_EQ(wizard->result(), mrOk);
  }
  const QString pdf = QDir(pdfFolder).filePath(QStringLiteral("Sales.pdf"));
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = PdfPages(pdf).join(QLatin1Char('\n'));
  EXPECT_TRUE(text.contains(QStringLiteral("dept")));
  // The view is back: switching its kind off held for the first report only and was not stored
  // with the title and folder.
  EXPECT_TRUE(text.contains(QStringLiteral("emp_view")));
  // The list keeps the address of the HTML page, so the PDF is the second entry and each run has
  // opened exactly one file.
  ASSERT_EQ(opened.Urls.size(), 2);
  EXPECT_EQ(opened.Urls[1].toLocalFile(), pdf);
  EXPECT_EQ(Settings.LastWriterIndex(), 1);
}

}  // namespace
