// The SQLite documentation report of a real SQLite file, written as HTML pages (checked by libxml2's
// HTML parser) and as a PDF file (read back by pdftotext).

#include "FileSizeLimit.h"
#include "ReportTestSupport.h"
#include "SQLiteDatabaseReport.h"
#include "SQLiteTestSupport.h"
#include "cSynEditTextExport.h"
#include "uPDFReportWriter.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <map>

namespace {

const char* kSchema =
    "CREATE TABLE dept (\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  name TEXT NOT NULL COLLATE NOCASE UNIQUE ON CONFLICT IGNORE\n"
    ");\n"
    "CREATE TABLE emp (\n"
    "  id INTEGER PRIMARY KEY ON CONFLICT REPLACE,\n"
    "  name TEXT NOT NULL ON CONFLICT FAIL DEFAULT 'nobody',\n"
    "  code TEXT NOT NULL ON CONFLICT ROLLBACK UNIQUE ON CONFLICT ABORT,\n"
    "  salary NUMERIC(10,2) CHECK (salary >= 0),\n"
    "  dept_id INTEGER REFERENCES dept(id) ON DELETE CASCADE\n"
    ");\n"
    "CREATE INDEX emp_name ON emp(name);\n"
    "CREATE TRIGGER emp_raise AFTER INSERT ON emp WHEN new.salary > 100 BEGIN SELECT 1; END;\n"
    "CREATE TRIGGER emp_touch BEFORE UPDATE ON emp BEGIN SELECT 1; END;\n"
    "CREATE VIEW emp_view AS SELECT id, name FROM emp WHERE salary < 10;\n"
    // Names, defaults and bodies that look like mark-up stay text.
    "CREATE TABLE \"<script>\" (\"<b>x</b>\" TEXT DEFAULT '<i>');\n"
    "CREATE VIEW \"v&<\" AS SELECT '</textarea><script>' AS s;\n";

class SQLiteReportTest : public SlDatabaseFixture {
 protected:
  QTemporaryDir out;
  QString Folder() const { return out.filePath("report"); }
  QString Page(const QString& relative) const { return ReadText(Folder() + QLatin1Char('/') + relative); }

  void Build(TDatabaseReport& report, TReportWriter& writer) {
    report.ReportedObject = Database;
    report.RootPageName = "main";
    report.OutputFolder = Folder();
    ASSERT_TRUE(report.Build(&writer));
  }
  void BuildHtml(TDatabaseReport& report) {
    THTMLReportWriter writer(TSynHTMLExporter::Create);
    Build(report, writer);
  }
};

}  // namespace

TEST_F(SQLiteReportTest, HtmlReportListsEveryObjectWithItsPropertiesAndParses) {
  Open(kSchema);
  TSQLiteDatabaseReport report;
  BuildHtml(report);

  const QStringList files = HtmlFiles(Folder());
  EXPECT_TRUE(files.contains("main.html"));
  EXPECT_TRUE(files.contains("Tables/Index.html"));
  EXPECT_TRUE(files.contains("Views/Index.html"));
  EXPECT_TRUE(files.contains("Tables/Table_public_emp_0.html"));
  EXPECT_TRUE(files.contains("Tables/Table_public_6script7_0.html")) << files.join(", ").toStdString();
  EXPECT_TRUE(files.contains("Indexes/Index_emp_emp_name_0.html"));
  EXPECT_TRUE(files.contains("Triggers/Trigger_emp_emp_raise_0.html"));
  for (const QString& file : files) {
    const QString problems = HtmlProblems(Folder() + "/" + file);
    EXPECT_TRUE(problems.isEmpty()) << file.toStdString() << ": " << problems.toStdString();
    const QString html = Page(file);
    // Text from the database never becomes mark-up.
    EXPECT_FALSE(html.contains("<script>")) << file.toStdString();
    EXPECT_FALSE(html.contains("<b>x")) << file.toStdString();
    EXPECT_FALSE(html.contains("</textarea><script>")) << file.toStdString();
  }
  EXPECT_TRUE(QFile::exists(Folder() + "/style.css"));
  EXPECT_TRUE(QFile::exists(Folder() + "/Images/yes.gif"));

  // The root page: one summary row per list; an empty list shows (0) without a link.
  const QString root = Page("main.html");
  EXPECT_TRUE(
      root.contains("<a href=\"Tables/Index.html\"><font class=\"Caption\">Tables</font></a>&nbsp;"
                    "<font class=\"DatabaseName\">(3)</font>"))
      << root.toStdString();
  EXPECT_TRUE(root.contains(
      "<font class=\"DatabaseName\">FTS tables</font>&nbsp;<font class=\"DatabaseName\">(0)</font>"));

  // The table list links every table, the parent column its schema.
  const QString tables = Page("Tables/Index.html");
  EXPECT_TRUE(tables.contains("<a href=\"Table_public_dept_0.html\">dept</a>"));
  EXPECT_TRUE(tables.contains("<a href=\"Table_public_6script7_0.html\">&lt;script&gt;</a>"));

  // A table's fields carry the SQLite column constraints, one ON CONFLICT clause per line.
  const QString emp = Page("Tables/Table_public_emp_0.html");
  const QList<QStringList> headers = TableHeaders(emp);
  ASSERT_GE(headers.size(), 1);
  EXPECT_EQ(headers.first(), QStringList({"Field", "Data type", "PK", "FK", "Not Null", "Default", "Collate",
                                          "Check", "On Conflict"}));
  EXPECT_EQ(RowCells(emp, "name"),
            QStringList({"name", "text", "", "", "", "'nobody'", "", "", "NOT NULL: FAIL"}));
  EXPECT_EQ(RowCells(emp, "code"),
            QStringList({"code", "text", "", "", "", "", "", "", "NOT NULL: ROLLBACK|UNIQUE: ABORT"}));
  EXPECT_EQ(RowCells(emp, "id").last(), "PRIMARY KEY REPLACE");
  // A column's CHECK stands in the table's checks.
  EXPECT_EQ(RowCells(emp, "Check01"), QStringList({"Check01", "salary &gt;= 0"}));
  EXPECT_TRUE(RowCells(emp, "dept_id").at(3).isEmpty());
  EXPECT_TRUE(emp.contains("alt=\"YES\"")) << "key, foreign key and not-null marks";
  const QString dept = Page("Tables/Table_public_dept_0.html");
  EXPECT_EQ(RowCells(dept, "name").mid(6), QStringList({"NOCASE", "", "UNIQUE: IGNORE"}));

  // Triggers: the base columns and the WHEN expression; the foreign key and index lists.
  EXPECT_TRUE(headers.contains(QStringList({"Trigger", "Enabled", "Events", "Type", "When expression"})))
      << emp.toStdString();
  EXPECT_EQ(RowCells(emp, "emp_raise").last(), "new.salary &gt; 100");
  EXPECT_EQ(RowCells(emp, "emp_touch").last(), "");
  EXPECT_TRUE(headers.contains(QStringList({"Index", "Fields", "Primary", "Unique"})));
  EXPECT_TRUE(headers.contains(
      QStringList({"Foreign key", "Fields", "Ref Table", "Ref Fields", "Delete Action", "Update Action"})))
      << emp.toStdString();
  EXPECT_TRUE(emp.contains("CASCADE"));

  // A view's fields have only the data type.
  const QString view = Page("Views/View_public_emp_view_0.html");
  EXPECT_TRUE(TableHeaders(view).contains(QStringList({"Field", "Data type"}))) << view.toStdString();
  EXPECT_TRUE(view.contains("salary &lt; 10")) << "the view's body";

  // Trigger pages: the WHEN row only where there is an expression.
  EXPECT_TRUE(Page("Triggers/Trigger_emp_emp_raise_0.html").contains("When expression:"));
  EXPECT_FALSE(Page("Triggers/Trigger_emp_emp_touch_0.html").contains("When expression:"));
}

TEST_F(SQLiteReportTest, EmptyPropertiesShowWhenAsked) {
  Open(kSchema);
  TSQLiteDatabaseReport report;
  report.ShowEmptyProperties = true;
  BuildHtml(report);
  const QString touch = Page("Triggers/Trigger_emp_emp_touch_0.html");
  EXPECT_EQ(RowCells(touch, "When expression:"), QStringList({"When expression:", "(no value)"}));
  EXPECT_TRUE(touch.contains("<font class=\"ParamTableNoValue\">(no value)</font>"));
  // The empty child lists of a table get their note.
  EXPECT_TRUE(
      Page("Tables/Table_public_dept_0.html").contains("There are no checks for table &quot;dept&quot;"))
      << Page("Tables/Table_public_dept_0.html").toStdString();
}

TEST_F(SQLiteReportTest, PdfHoldsTheObjectPagesInOrderWithHeaderAndFooter) {
  Open(kSchema);
  TSQLiteDatabaseReport report;
  TPDFReportWriter writer;
  Build(report, writer);
  const QStringList pages = PdfPages(Folder() + "/main.pdf");
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_EQ(pages.size(), writer.GetPdfPageCount());
  const QString text = pages.join("\n");

  // Every page of an object, in the document's order; the lists of objects are left out.
  int at = -1;
  int objectPages = 0;
  for (int i = 0; i < report.Document.Pages.Count(); ++i) {
    const TReportPage* page = report.Document.Pages.Item(i);
    if (page->IsIndexPage) {
      EXPECT_FALSE(text.contains("Tables\n\nTable\n")) << "a list page reached the PDF";
      continue;
    }
    ++objectPages;
    const int found = text.indexOf(page->Caption, at + 1);
    EXPECT_GT(found, at) << page->Caption.toStdString() << " missing or out of order";
    // The header: the database name before the page title.
    EXPECT_GT(text.lastIndexOf("main.db", found), at) << page->Caption.toStdString();
    at = std::max(at, found);
  }
  EXPECT_GE(text.count("main.db"), objectPages);
  EXPECT_TRUE(text.contains("NOT NULL: ROLLBACK"));
  EXPECT_TRUE(text.contains("UNIQUE: ABORT"));
  EXPECT_TRUE(text.contains("new.salary > 100"));
  EXPECT_TRUE(text.contains("<script>")) << "names are text in the PDF";
  // Every PDF page carries the footer: the note and the page number.
  for (int i = 0; i < pages.size(); ++i) {
    EXPECT_TRUE(pages[i].contains("Generated by")) << "page " << i + 1;
    EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("(^|\\s)%1\\s*$").arg(i + 1))))
        << "page " << i + 1 << ": " << pages[i].toStdString();
  }
}

TEST_F(SQLiteReportTest, PdfRunOverManyPagesAndWritesTheSameDocumentTwice) {
  // A table of many columns runs over several PDF pages without losing a column.
  QString script = "CREATE TABLE wide (";
  for (int i = 0; i < 150; ++i)
    script += QStringLiteral("%1col_%2 INTEGER").arg(i ? ", " : "").arg(i, 3, 10, QChar('0'));
  script += ");";
  Open(script);
  TSQLiteDatabaseReport report;
  report.ReportedObject = Database;
  report.RootPageName = "wide";
  report.OutputFolder = Folder();
  TPDFReportWriter writer;
  ASSERT_TRUE(report.Build(&writer));
  ASSERT_GT(writer.GetPdfPageCount(), 1);
  const QString text = PdfPages(Folder() + "/wide.pdf").join("\n");
  for (int i = 0; i < 150; ++i) {
    const QString name = QStringLiteral("col_%1").arg(i, 3, 10, QChar('0'));
    EXPECT_GE(text.count(name), 2) << name.toStdString() << ": its row and the definition";
  }
  // The writer shrinks copies of the styles: a second run finds the document's fonts unchanged.
  EXPECT_EQ(report.StyleByName("PageTitle")->Font.Size, 16);
  ASSERT_TRUE(report.Build(&writer));
  EXPECT_EQ(report.StyleByName("PageTitle")->Font.Size, 16);
}

TEST_F(SQLiteReportTest, ReportOfOneObjectNamesItsDatabase) {
  Open(kSchema);
  TSQLiteDatabaseReport report;
  report.ReportedObject = Table("emp");
  report.RootPageName = "emp";
  report.OutputFolder = Folder();
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  ASSERT_TRUE(report.Build(&writer));
  const QString root = Page("emp.html");
  EXPECT_TRUE(root.contains("<title>Table &quot;emp&quot;</title>"));
  // The header still names the database; the pages below link back to the root page.
  EXPECT_TRUE(root.contains(">main.db</font>"));
  EXPECT_TRUE(Page("Indexes/Index_emp_emp_name_0.html").contains("href=\"../emp.html\""));
  EXPECT_TRUE(HtmlProblems(Folder() + "/emp.html").isEmpty());
}

TEST_F(SQLiteReportTest, CancellingStopsTheRunAndLeavesNoPages) {
  Open(kSchema);
  for (bool pdf : {false, true}) {
    TSQLiteDatabaseReport report;
    std::vector<int> stages;
    report.OnStage = [&](int stage) { stages.push_back(stage); };
    // Cancelled while the writer makes its pages.
    report.OnProgressStep = [&] {
      if (!stages.empty() && stages.back() == rsMakingPages) report.SetCancelled(true);
    };
    report.ReportedObject = Database;
    report.RootPageName = "main";
    report.OutputFolder = Folder() + (pdf ? "/pdf" : "/html");
    THTMLReportWriter html(TSynHTMLExporter::Create);
    TPDFReportWriter pdfWriter;
    EXPECT_FALSE(report.Build(pdf ? static_cast<TReportWriter*>(&pdfWriter) : &html)) << pdf;
    EXPECT_EQ(stages, std::vector<int>({rsRefreshing, rsBuilding, rsMakingPages, rsWritingPages})) << pdf;
    EXPECT_TRUE(HtmlFiles(report.OutputFolder).isEmpty()) << pdf;
    EXPECT_FALSE(QFile::exists(report.OutputFolder + "/main.pdf")) << pdf;
    // The writer keeps no handlers of the report.
    EXPECT_FALSE(bool(html.OnStage));
    EXPECT_FALSE(bool(pdfWriter.OnProgressStep));
  }
}

TEST_F(SQLiteReportTest, ObjectsWhosePageNamesMeetKeepPagesOfTheirOwn) {
  // Page names join the parent's and the object's names with "_" and stand "?" for "5": an index
  // "item_idx" of the table "order" and an index "idx" of "order_item" would meet in one name, as
  // would the tables "a?b" and "a5b".
  Open(
      "CREATE TABLE \"order\" (id INTEGER, only_in_order INTEGER);\n"
      "CREATE TABLE order_item (id INTEGER, only_in_order_item INTEGER);\n"
      "CREATE INDEX item_idx ON \"order\"(only_in_order);\n"
      "CREATE INDEX idx ON order_item(only_in_order_item);\n"
      "CREATE TABLE \"a?b\" (only_in_question INTEGER);\n"
      "CREATE TABLE a5b (only_in_five INTEGER);\n");
  TSQLiteDatabaseReport report;
  BuildHtml(report);

  // The pages linked from a page, by the link texts; each object gets a page of its own, and its
  // page shows that object.
  const auto linkedPages = [&](const QString& from, const QStringList& names) {
    QStringList pages;
    const QString html = Page(from);
    for (const QString& name : names) {
      const QRegularExpression link(QStringLiteral("<a href=\"([^\"]+)\">%1</a>")
                                        .arg(QRegularExpression::escape(name.toHtmlEscaped())));
      const QString target = link.match(html).captured(1);
      EXPECT_FALSE(target.isEmpty()) << name.toStdString() << " not linked from " << from.toStdString();
      pages << QDir::cleanPath(QFileInfo(from).path() + "/" + target);
    }
    return pages;
  };
  const QStringList tables = linkedPages("Tables/Index.html", {"a?b", "a5b", "order", "order_item"});
  EXPECT_NE(tables[0].toStdString(), tables[1].toStdString());
  EXPECT_NE(tables[2].toStdString(), tables[3].toStdString());
  EXPECT_TRUE(Page(tables[0]).contains("only_in_question"));
  EXPECT_FALSE(Page(tables[0]).contains("only_in_five"));
  EXPECT_TRUE(Page(tables[1]).contains("only_in_five"));
  const QString itemIdx = linkedPages(tables[2], {"item_idx"}).first();
  const QString idx = linkedPages(tables[3], {"idx"}).first();
  EXPECT_NE(itemIdx.toStdString(), idx.toStdString());
  EXPECT_EQ(RowCells(Page(itemIdx), "Field List:"), QStringList({"Field List:", "only_in_order"}));
  EXPECT_EQ(RowCells(Page(idx), "Field List:"), QStringList({"Field List:", "only_in_order_item"}));
  // Each index page links the table the index belongs to.
  EXPECT_TRUE(Page(idx).contains(">order_item</a>")) << Page(idx).toStdString();
}

namespace {

// The files below the folder with their bytes.
std::map<QString, QByteArray> FilesOf(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    files[QDir(folder).relativeFilePath(path)] = file.readAll();
  }
  return files;
}

// The files of the folder that are not whole: a page that does not end as every page ends, any
// other file that differs from the whole run's (the pages carry the time they were made).
QStringList CutShort(const std::map<QString, QByteArray>& files, const std::map<QString, QByteArray>& whole) {
  QStringList names;
  for (const auto& [name, bytes] : files) {
    const bool ok = name.endsWith(".html") ? bytes.endsWith("</html>\r\n") && whole.contains(name)
                                           : whole.contains(name) && whole.at(name) == bytes;
    if (!ok) names << name;
  }
  return names;
}

}  // namespace

TEST_F(SQLiteReportTest, AReportThatCannotBeWrittenLeavesNoFileCutShort) {
  // A view whose page is far larger than the files the disk still takes.
  Open("CREATE VIEW big AS SELECT '" + QStringLiteral("xxxxxxxxx ").repeated(3000) + "' AS n;\n" + kSchema);
  {
    TSQLiteDatabaseReport report;
    BuildHtml(report);
  }
  const auto before = FilesOf(Folder());
  ASSERT_GT(before.at("Views/View_public_big_0.html").size(), 20000);

  // The same report again when the disk is full: it fails, and the former files stay whole.
  {
    TSQLiteDatabaseReport report;
    report.ReportedObject = Database;
    report.RootPageName = "main";
    report.OutputFolder = Folder();
    THTMLReportWriter writer(TSynHTMLExporter::Create);
    TFileSizeLimit full(20000);
    EXPECT_THROW(report.Build(&writer), Exception);
  }
  const auto after = FilesOf(Folder());
  EXPECT_EQ(CutShort(after, before).join(", ").toStdString(), "");
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after.at("Views/View_public_big_0.html") == before.at("Views/View_public_big_0.html"));

  // A new folder on a disk too full for even a picture: the run fails and leaves no picture cut
  // short, so that the next run, with room again, writes it whole.
  const QString other = out.filePath("other");
  for (const rlim_t room : {rlim_t(20), rlim_t(RLIM_INFINITY)}) {
    TSQLiteDatabaseReport report;
    report.ReportedObject = Database;
    report.RootPageName = "main";
    report.OutputFolder = other;
    THTMLReportWriter writer(TSynHTMLExporter::Create);
    if (room != RLIM_INFINITY) {
      TFileSizeLimit full(room);
      EXPECT_THROW(report.Build(&writer), Exception);
    } else {
      EXPECT_TRUE(report.Build(&writer));
    }
  }
  EXPECT_EQ(CutShort(FilesOf(other), before).join(", ").toStdString(), "");
  EXPECT_EQ(FilesOf(other).size(), before.size());

  // The PDF file: a failed run leaves the former file as it was, whether the disk fills early or
  // only for the file's last bytes.
  const QString pdfFolder = out.filePath("pdf");
  const auto buildPdf = [&](rlim_t room) {
    TSQLiteDatabaseReport report;
    report.ReportedObject = Database;
    report.RootPageName = "main";
    report.OutputFolder = pdfFolder;
    TPDFReportWriter writer;
    TFileSizeLimit full(room);
    report.Build(&writer);
  };
  buildPdf(RLIM_INFINITY);
  const QByteArray pdf = ReadFile(pdfFolder + "/main.pdf");
  ASSERT_GT(pdf.size(), 2000);
  for (const rlim_t room : {rlim_t(2000), rlim_t(pdf.size() - 1000)}) {
    SCOPED_TRACE(room);
    EXPECT_THROW(buildPdf(room), Exception);
    const QByteArray after = ReadFile(pdfFolder + "/main.pdf");
    EXPECT_TRUE(after == pdf) << "the former file of " << pdf.size() << " bytes became " << after.size();
    EXPECT_EQ(QDir(pdfFolder).entryList(QDir::Files), QStringList({"main.pdf"}));
  }
}

TEST_F(SQLiteReportTest, PdfWrapsAWordLongerThanManyLinesWhole) {
  // A view whose body holds one word of 20000 characters: the PDF cuts it line by line, and every
  // character of it is there, in its order.
  const QString word = QStringLiteral("0123456789").repeated(1999) + QStringLiteral("abcdefghiZ");
  Open("CREATE VIEW long_word AS SELECT '" + word + "' AS w;");
  TSQLiteDatabaseReport report;
  report.ReportedObject = View("long_word");
  report.RootPageName = "long_word";
  report.OutputFolder = Folder();
  TPDFReportWriter writer;
  ASSERT_TRUE(report.Build(&writer));
  // The pages' text without their running footers (the note and the page number).
  QString text;
  for (QString page : PdfPages(Folder() + "/long_word.pdf"))
    text += page.remove(QRegularExpression(QStringLiteral("Generated by[^\\n]*\\s+\\d+\\s*$")));
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(text.contains("SELECT'" + word + "'ASw")) << text.left(400).toStdString();
}

TEST_F(SQLiteReportTest, ObjectsWithNamesLongerThanAFileNameGetPagesOfTheirOwn) {
  // Two tables whose names (300 characters, non-ASCII) differ only at their ends: a page file name
  // holds at most 255 bytes.
  const QString stem = QStringLiteral("ü").repeated(150) + QStringLiteral("x").repeated(148);
  Open(QStringLiteral("CREATE TABLE \"%1_a\" (col_a INTEGER);\nCREATE TABLE \"%1_b\" (col_b INTEGER);")
           .arg(stem));
  TSQLiteDatabaseReport report;
  BuildHtml(report);
  const QString list = Page("Tables/Index.html");
  for (const QString& end : {QStringLiteral("a"), QStringLiteral("b")}) {
    const QRegularExpression link(QStringLiteral("<a href=\"([^\"]+)\">%1_%2</a>").arg(stem, end));
    const QString target = link.match(list).captured(1);
    ASSERT_FALSE(target.isEmpty()) << end.toStdString();
    const QString page = Page("Tables/" + QUrl::fromPercentEncoding(target.toUtf8()));
    EXPECT_TRUE(page.contains("col_" + end)) << end.toStdString();
    EXPECT_TRUE(page.contains(stem + "_" + end)) << "the name stands whole on its page";
  }
}
