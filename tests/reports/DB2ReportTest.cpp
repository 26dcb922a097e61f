// The DB2 documentation report of the DB2 stand-in (a copy of the stand-in database of its own),
// written as HTML pages and as a PDF file.

#include "DB2DatabaseReport.h"
#include "DB2ManagerFixture.h"
#include "DB2Routines.h"
#include "DB2Schemas.h"
#include "DB2Types.h"
#include "ReportTestSupport.h"
#include "cSynEditTextExport.h"
#include "uPDFReportWriter.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Gives each test a temporary folder to write into and the means to read the result back. Build
// reports the whole connected database under the root page name "sample"; tests that report a
// single object, or need a second output folder, fill in the same three fields themselves and call
// the report directly.
class DB2ReportTest : public DB2ManagerFixture {
 protected:
  QTemporaryDir out;
  // Only the directory above this path exists before a build; the fixture does not create the
  // subfolder itself.
  QString Folder() const { return out.filePath("report"); }
  QString Page(const QString& relative) const { return ReadText(Folder() + QLatin1Char('/') + relative); }
  // Options and callbacks of the report must be set before this call. The ASSERT inside leaves
  // only this helper, so after a failed build the calling test still runs on to its own checks.
  void Build(TDatabaseReport& report, TReportWriter& writer) {
    report.ReportedObject = Db;
    report.RootPageName = "sample";
    report.OutputFolder = Folder();
    ASSERT_TRUE(report.Build(&writer));
  }
};

// The property rows of the page as "caption value" lines (tags dropped, pictures by their text).
QStringList PropertyRows(const QString& html) {
  QStringList rows;
  // The value group is lazy and ends at the first closing cell tag, while the dot also matches
  // line breaks, so a value spread over several lines is still one row.
  static const QRegularExpression row(
      QStringLiteral("<td class=\"ParamTableCaption\"[^>]*>([^<]*)</td>\\s*<td "
                     "class=\"ParamTableText\"[^>]*>(.*?)</td>"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression picture(QStringLiteral("<img[^>]*alt=\"([^\"]*)\"[^>]*>"));
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  auto it = row.globalMatch(html);
  while (it.hasNext()) {
    const auto match = it.next();
    QString value = match.captured(2);
    // Pictures have to go first: the tag pattern below would remove the whole img element and its
    // alt text with it. An img with alt="YES" thus leaves YES.
    value.replace(picture, QStringLiteral("\\1"));
    value.remove(tag);
    // The caption brings its own colon, so "Schema:" and "NORTH" give "Schema: NORTH". Entities
    // stay encoded, and expected values must be written that way.
    rows << match.captured(1) + QLatin1Char(' ') + value.trimmed();
  }
  return rows;
}

}  // namespace

TEST_F(DB2ReportTest, HtmlReportOfTheStandInShowsTheDB2Properties) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TDB2DatabaseReport report;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  Build(report, writer);

  const QStringList files = HtmlFiles(Folder());
  for (const char* expected :
       {"sample.html", "Schemas/Index.html", "Schemas/Schema__NORTH_0.html",
        "Tables/Table_NORTH_STAFF_0.html", "Tables/Table_HR_EMP_0.html", "Views/View_HR_V_EMP_0.html",
        "Triggers/Trigger_STAFF_TR1_0.html", "Indexes/Index_STAFF_IX1_0.html",
        "Functions/Function_NORTH_RAISE_0.html", "Procedures/Procedure_NORTH_HIRE_0.html",
        "Generators/Generator_HR_EMPSEQ_0.html"})
    EXPECT_TRUE(files.contains(QString::fromUtf8(expected)))
        << expected << " in " << files.join(", ").toStdString();
  // System schemas stay out; the columns of an index are no objects of their own.
  EXPECT_FALSE(files.join(",").contains("SYSTOOLS"));
  EXPECT_FALSE(files.join(",").contains("Fields/"));
  // Goes over every HTML file found, not just those named above, and keeps going after a bad page
  // so that one run lists all the problems.
  for (const QString& file : files) {
    const QString problems = HtmlProblems(Folder() + "/" + file);
    EXPECT_TRUE(problems.isEmpty()) << file.toStdString() << ": " << problems.toStdString();
  }

  // Tables: the tablespace and the restrict-on-drop flag.
  const QString staff = Page("Tables/Table_NORTH_STAFF_0.html");
  const QStringList staffRows = PropertyRows(staff);
  EXPECT_TRUE(staffRows.contains("Schema: NORTH")) << staffRows.join(" / ").toStdString();
  EXPECT_TRUE(staffRows.contains("Tablespace: USERSPACE1"));
  EXPECT_TRUE(staffRows.contains("Restrict on drop: NO"));
  // The trigger list has no enabled column; the child lists lose owner and system.
  EXPECT_TRUE(
      staff.contains("<th class=\"TableHeader\" width=\"25%\">Trigger</th>\r\n"
                     "<th class=\"TableHeader\" width=\"20%\">Events</th>\r\n"
                     "<th class=\"TableHeader\" width=\"20%\">Type</th>"))
      << staff.toStdString();
  // The bracket before the word and the closing tag after it tie the match to a header cell, so
  // the same word elsewhere on the page does not count.
  EXPECT_FALSE(staff.contains(">Enabled</th>"));
  EXPECT_FALSE(staff.contains(">Owner</th>"));
  EXPECT_TRUE(staff.contains("<a href=\"../Triggers/Trigger_STAFF_TR1_0.html\">TR1</a>"));
  EXPECT_TRUE(staff.contains(">Door badge</td>")) << "a column's comment";

  // Triggers: the parent linked, timing and granularity.
  const QStringList trigger = PropertyRows(Page("Triggers/Trigger_STAFF_TR1_0.html"));
  EXPECT_TRUE(trigger.contains("Table: STAFF")) << trigger.join(" / ").toStdString();
  EXPECT_TRUE(trigger.contains("Type: Before"));
  EXPECT_TRUE(trigger.contains("Granularity: For each row"));
  // PropertyRows has dropped the link around the table name, so the target is looked for in the
  // raw page.
  EXPECT_TRUE(
      Page("Triggers/Trigger_STAFF_TR1_0.html").contains("href=\"../Tables/Table_NORTH_STAFF_0.html\""));

  // Views: check option, read-only and valid flags, and the body, read with the whole database.
  const QString view = Page("Views/View_HR_V_EMP_0.html");
  const QStringList viewRows = PropertyRows(view);
  EXPECT_TRUE(viewRows.contains("Check option: Cascaded")) << viewRows.join(" / ").toStdString();
  EXPECT_TRUE(viewRows.contains("Read-Only: NO")) << viewRows.join(" / ").toStdString();
  EXPECT_TRUE(viewRows.contains("Valid: YES"));
  // The class that excludes "<" keeps the match inside one textarea. The body is stored escaped,
  // so SALARY" >= appears with &quot; and &gt;.
  EXPECT_TRUE(view.contains(QRegularExpression(QStringLiteral("<textarea[^>]*>[^<]*SALARY&quot; &gt;= "))))
      << view.toStdString();

  // A table's comment, an index's columns.
  EXPECT_TRUE(Page("Tables/Table_HR_EMP_0.html").contains(">Employees</textarea>"));
  EXPECT_TRUE(PropertyRows(Page("Indexes/Index_STAFF_IX1_0.html")).contains("Field List: NAME, DEPTNO"));
}

TEST_F(DB2ReportTest, PdfHoldsTheSameObjectsInTheSameOrder) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TDB2DatabaseReport report;
  TPDFReportWriter writer;
  Build(report, writer);
  const QStringList pages = PdfPages(Folder() + "/sample.pdf");
  ASSERT_EQ(pages.size(), writer.GetPdfPageCount());
  const QString text = pages.join("\n");
  // Starting at -1 makes the first search begin at position 0 and lets a caption found there still
  // pass the greater-than check.
  int at = -1;
  int objects = 0;
  for (int i = 0; i < report.Document.Pages.Count(); ++i) {
    const TReportPage* page = report.Document.Pages.Item(i);
    if (page->IsIndexPage) continue;
    ++objects;
    // Searching from one past the last hit makes the order count, and gives two objects with the
    // same caption two separate places: after a hit at 100 the next search starts at 101.
    const int found = text.indexOf(page->Caption, at + 1);
    EXPECT_GT(found, at) << page->Caption.toStdString() << " missing or out of order";
    // A missing caption yields -1; keeping the larger value leaves the position at the last hit,
    // so the remaining captions are still checked from there.
    at = std::max(at, found);
  }
  // Without a lower bound the loop above would pass on a document that holds no object pages.
  EXPECT_GT(objects, 20);
  EXPECT_TRUE(text.contains("For each row"));
  EXPECT_TRUE(text.contains("USERSPACE1"));
  for (int i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i].contains("Generated by")) << "page " << i + 1;
}

TEST_F(DB2ReportTest, UnionListsOnTheDatabasePageListEachKindOverAllSchemas) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TDB2DatabaseReport report;
  report.IncludeUnionLists = true;
  int total = 0;
  // Has to be attached before Build, which reports the count; the last count reported is the one
  // kept.
  report.OnProgressTotal = [&](int count) { total = count; };
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  Build(report, writer);

  const QString root = Page("sample.html");
  EXPECT_TRUE(root.contains("href=\"Schemas/Index.html\"")) << root.toStdString();
  EXPECT_TRUE(root.contains("href=\"Tables/Index.html\"")) << root.toStdString();
  EXPECT_GT(total, Db->GetChildListCount());
  // The tables of both schemas of the same name, each with its schema, on one list page that
  // links to the tables' own pages.
  const QString tables = Page("Tables/Index.html");
  // The list page lies in the Tables folder itself, so a link through the parent folder and a bare
  // file name reach the same page; either form is accepted.
  EXPECT_TRUE(tables.contains("href=\"../Tables/Table_NORTH_STAFF_0.html\"") ||
              tables.contains("href=\"Table_NORTH_STAFF_0.html\""))
      << tables.toStdString();
  EXPECT_TRUE(tables.contains("Table_SOUTH_STAFF_0.html")) << tables.toStdString();
  EXPECT_TRUE(tables.contains("Table_HR_EMP_0.html"));
  EXPECT_TRUE(tables.contains(">NORTH<") && tables.contains(">SOUTH<")) << tables.toStdString();

  // Without the option the root page lists the database's own lists only.
  TDB2DatabaseReport plain;
  THTMLReportWriter plainWriter(TSynHTMLExporter::Create);
  // A folder of its own keeps this run's pages apart from those of the first report, which is why
  // the fixture's Build is not used here.
  QTemporaryDir other;
  plain.ReportedObject = Db;
  plain.RootPageName = "sample";
  plain.OutputFolder = other.filePath("report");
  ASSERT_TRUE(plain.Build(&plainWriter));
  EXPECT_FALSE(ReadText(other.filePath("report/sample.html")).contains("href=\"Tables/Index.html\""));
}

TEST_F(DB2ReportTest, ExternalRoutinesShowTheirExternalNameLanguageAndDeterminism) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* schema = dynamic_cast<TDB2NameSpace*>(Schema(QStringLiteral("NORTH")));
  ASSERT_NE(schema, nullptr);
  // The function is made in the object tree by the test and filled in below, instead of being read
  // from the database.
  auto* function =
      dynamic_cast<TDB2ExternalFunction*>(static_cast<TVGObject*>(schema->GetExternalFunctions()->AddNew()));
  ASSERT_NE(function, nullptr);
  function->SetObjectName(QStringLiteral("SQRT_C"));
  function->SetReturnTypeName(QStringLiteral("DOUBLE"));
  // Taken by reference, so that the assignments below change the function's own options and not a
  // copy.
  TDB2RoutineOptions& options = function->GetRoutineOptions();
  // The angle brackets test the escaping: written raw, "<rt>" would be dropped by PropertyRows as
  // a tag and the row would read "libmath!sq".
  options.Implementation = QStringLiteral("libmath!sq<rt>");
  // This value is expected to appear on the page as "Language: C".
  options.Language = 1;
  options.Deterministic = true;

  TDB2DatabaseReport report;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  report.ReportedObject = function;
  report.RootPageName = "sample";
  report.OutputFolder = Folder();
  ASSERT_TRUE(report.Build(&writer));
  const QString page = Page(QStringLiteral("sample.html"));
  const QStringList rows = PropertyRows(page);
  EXPECT_TRUE(rows.contains("External name: libmath!sq&lt;rt&gt;")) << rows.join(" / ").toStdString();
  EXPECT_TRUE(rows.contains("Language: C")) << rows.join(" / ").toStdString();
  EXPECT_TRUE(rows.contains("Deterministic: YES")) << rows.join(" / ").toStdString();
  // The external routine's own rows stand in place of the function's: no return type row.
  EXPECT_FALSE(page.contains("Returns")) << page.toStdString();
}

TEST_F(DB2ReportTest, StructuredTypesShowTheirHierarchyAndRepresentation) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TMetaObject* schema = Schema(QStringLiteral("HR"));
  ASSERT_NE(schema, nullptr);
  TMetaObjectList* types = schema->FindChildMetaList(TDB2UDSType::ClassRef());
  ASSERT_NE(types, nullptr);
  // The list is filled before the lookup by name, and the type found is then refreshed fully so
  // that its details are loaded when the report reads them.
  types->Refresh(rfList, TMetadataFilter());
  auto* subtype = dynamic_cast<TDB2UDSType*>(types->FindObject(QStringLiteral("US_ADDRESS_T")));
  ASSERT_NE(subtype, nullptr);
  subtype->RefreshFully();

  TDB2DatabaseReport report;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  report.ReportedObject = subtype;
  report.RootPageName = "sample";
  report.OutputFolder = Folder();
  ASSERT_TRUE(report.Build(&writer));
  const QStringList rows = PropertyRows(Page(QStringLiteral("sample.html")));
  // The super type and the root type are the same here because the type sits directly below the
  // root of its hierarchy; both names carry their schema.
  EXPECT_TRUE(rows.contains("Super type: HR.ADDRESS_T")) << rows.join(" / ").toStdString();
  EXPECT_TRUE(rows.contains("Root type: HR.ADDRESS_T")) << rows.join(" / ").toStdString();
  EXPECT_TRUE(rows.contains("Representation type: INTEGER")) << rows.join(" / ").toStdString();
}
