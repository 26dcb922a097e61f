// The MySQL documentation report of the loopback MariaDB test database, written as HTML pages
// (checked by libxml2's HTML parser, names that look like mark-up stay text) and as a PDF (read back
// by pdftotext): every object is listed with the MySQL columns and rows. A FEDERATED table (the
// test server has no such engine) is reported from a metadata tree.

#include <gtest/gtest.h>

#include "MyDatabaseReport.h"
#include "MyEvents.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "RealConnections.h"
#include "ReportTestSupport.h"
#include "cSynEditTextExport.h"
#include "uPDFReportWriter.h"

#include <QTemporaryDir>

namespace {

constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// The page of the object of the kind ("Table_my4r_plain_0.html" and the like) below the folder.
QString PageNamed(const QString& folder, const QString& kind, const QString& name) {
  for (const QString& file : HtmlFiles(folder)) {
    const QString base = file.section(u'/', -1);
    if (base.startsWith(kind + u'_') && base.contains(u'_' + name + u'_'))
      return ReadText(folder + u'/' + file);
  }
  return QString();
}

class MyReportOnServer : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS my4r_plain, `my4r_<b>&\"x'`, my4r_merged, my4r_part1, my4r_part2;"
        "DROP VIEW IF EXISTS my4r_v; DROP PROCEDURE IF EXISTS my4r_p; DROP FUNCTION IF EXISTS my4r_f;"
        "DROP EVENT IF EXISTS my4r_off; DROP EVENT IF EXISTS my4r_on;"
        "CREATE TABLE my4r_plain (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB DEFAULT CHARSET=latin1"
        " COLLATE=latin1_general_ci;"
        "CREATE TABLE `my4r_<b>&\"x'` (`<i>` INT) ENGINE=MyISAM;"
        "CREATE TABLE my4r_part1 (id INT NOT NULL) ENGINE=MyISAM; CREATE TABLE my4r_part2 LIKE my4r_part1;"
        "CREATE TABLE my4r_merged (id INT NOT NULL) ENGINE=MRG_MYISAM UNION=(my4r_part1,my4r_part2)"
        " INSERT_METHOD=LAST;"
        "CREATE ALGORITHM=MERGE VIEW my4r_v AS SELECT id FROM my4r_plain;"
        "CREATE PROCEDURE my4r_p() DETERMINISTIC READS SQL DATA SELECT 1;"
        "CREATE FUNCTION my4r_f() RETURNS INT NO SQL RETURN 1;"
        "CREATE EVENT my4r_off ON SCHEDULE EVERY 2 HOUR DISABLE DO SELECT 1;"
        "CREATE EVENT my4r_on ON SCHEDULE AT '2036-01-02 03:04:05' ON COMPLETION PRESERVE DO SELECT 1;");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP EVENT IF EXISTS my4r_off; DROP EVENT IF EXISTS my4r_on; DROP FUNCTION IF EXISTS my4r_f;"
        "DROP PROCEDURE IF EXISTS my4r_p; DROP VIEW IF EXISTS my4r_v;"
        "DROP TABLE IF EXISTS my4r_plain, `my4r_<b>&\"x'`, my4r_merged, my4r_part1, my4r_part2;");
  }
  void Build(TMyDatabaseReport& report, TReportWriter& writer) {
    report.ReportedObject = Database.get();
    report.RootPageName = "main";
    report.OutputFolder = Folder();
    ASSERT_TRUE(report.Build(&writer));
  }
  QString Folder() const { return Out.filePath("report"); }
  QTemporaryDir Out;
};

}  // namespace

TEST_F(MyReportOnServer, HtmlListsEveryObjectWithTheMySQLColumnsAndRows) {
  TMyDatabaseReport report;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  Build(report, writer);
  const QString folder = Folder();
  for (const QString& file : HtmlFiles(folder)) {
    const QString problems = HtmlProblems(folder + "/" + file);
    EXPECT_TRUE(problems.isEmpty()) << file.toStdString() << ": " << problems.toStdString();
    const QString html = ReadText(folder + "/" + file);
    EXPECT_FALSE(html.contains("<b>&")) << file.toStdString();
    EXPECT_FALSE(html.contains("<i>")) << file.toStdString();
  }

  // The table list: the engine after the base columns; the odd name is text.
  const QString tables = ReadText(folder + "/Tables/Index.html");
  ASSERT_FALSE(tables.isEmpty()) << HtmlFiles(folder).join(", ").toStdString();
  const QList<QStringList> headers = TableHeaders(tables);
  ASSERT_FALSE(headers.isEmpty());
  EXPECT_TRUE(headers.first().contains("Engine")) << headers.first().join("|").toStdString();
  EXPECT_TRUE(tables.contains("my4r_&lt;b&gt;&amp;&quot;x'") || tables.contains("my4r_&lt;b&gt;&amp;\"x'"))
      << tables.toStdString();
  for (const auto& [name, engine] :
       {std::pair{"my4r_plain", "InnoDB"}, std::pair{"my4r_merged", "MRG_MYISAM"}}) {
    const QStringList cells = RowCells(tables, name);
    ASSERT_FALSE(cells.isEmpty()) << name;
    EXPECT_TRUE(cells.contains(engine)) << cells.join("|").toStdString();
  }

  // Table pages: the merge table's insert method and union, no connection; the national options.
  const QString merged = PageNamed(folder, "Table", "my4r_merged");
  EXPECT_EQ(RowCells(merged, "Engine:"), QStringList({"Engine:", "MRG_MYISAM"}));
  EXPECT_EQ(RowCells(merged, "Insert method:").value(1), "Last");
  EXPECT_TRUE(RowCells(merged, "Union tables:").value(1).contains("my4r_part2"));
  EXPECT_FALSE(merged.contains("Connection:"));
  const QString plain = PageNamed(folder, "Table", "my4r_plain");
  EXPECT_EQ(RowCells(plain, "Character set:"), QStringList({"Character set:", "latin1"}));
  EXPECT_EQ(RowCells(plain, "Collation:"), QStringList({"Collation:", "latin1_general_ci"}));
  EXPECT_FALSE(plain.contains("Insert method:"));

  EXPECT_EQ(RowCells(PageNamed(folder, "View", "my4r_v"), "Algorithm:"),
            QStringList({"Algorithm:", "Merge"}));
  const QString procedure = PageNamed(folder, "Procedure", "my4r_p");
  EXPECT_EQ(RowCells(procedure, "Data access:"), QStringList({"Data access:", "READS SQL DATA"}));
  EXPECT_TRUE(RowCells(procedure, "Deterministic:").value(1).isEmpty()) << "a picture";
  EXPECT_TRUE(procedure.contains("alt=\"YES\""));
  EXPECT_EQ(RowCells(PageNamed(folder, "Function", "my4r_f"), "Data access:"),
            QStringList({"Data access:", "NO SQL"}));

  // Events: a kind of their own, with the enabled mark and the schedule.
  QString events;
  for (const QString& file : HtmlFiles(folder))
    if (file.endsWith("Index.html") && ReadText(folder + "/" + file).contains("my4r_off"))
      events = ReadText(folder + "/" + file);
  ASSERT_FALSE(events.isEmpty());
  EXPECT_TRUE(TableHeaders(events).first().contains("Schedule"))
      << TableHeaders(events).first().join("|").toStdString();
  const QStringList off = RowCells(events, "my4r_off");
  const QStringList on = RowCells(events, "my4r_on");
  ASSERT_FALSE(off.isEmpty());
  ASSERT_FALSE(on.isEmpty());
  EXPECT_TRUE(off.join("|").contains("2 hour")) << off.join("|").toStdString();
  EXPECT_TRUE(on.join("|").contains("2036-01-02")) << on.join("|").toStdString();
  const QString offPage = PageNamed(folder, "Event", "my4r_off");
  EXPECT_TRUE(offPage.contains("Preserve on completion:"));
  EXPECT_TRUE(offPage.contains("alt=\"NO\"")) << "disabled and not preserved";
  EXPECT_TRUE(PageNamed(folder, "Event", "my4r_on").contains("alt=\"YES\""));
}

TEST_F(MyReportOnServer, PdfHoldsEveryObject) {
  TMyDatabaseReport report;
  TPDFReportWriter writer;
  Build(report, writer);
  const QStringList pages = PdfPages(Folder() + "/main.pdf");
  ASSERT_FALSE(pages.isEmpty());
  const QString text = pages.join("\n");
  for (const char* name : {"my4r_plain", "my4r_<b>&\"x'", "my4r_merged", "my4r_v", "my4r_p", "my4r_f",
                           "my4r_off", "my4r_on", "MRG_MYISAM", "READS SQL DATA", "latin1_general_ci"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
}

namespace {

// The HTML pages of a report of the object, one text.
QString ReportOf(TMetaObject* object, const QString& folder) {
  TMyDatabaseReport report;
  report.ReportedObject = object;
  report.RootPageName = "main";
  report.OutputFolder = folder;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  if (!report.Build(&writer)) return QString();
  QString all;
  for (const QString& file : HtmlFiles(folder)) all += ReadText(folder + "/" + file);
  return all;
}

}  // namespace

TEST(MyReport, AFederatedTableShowsItsConnectionWithThePasswordMasked) {
  TMyKindScope kind;
  TMyMetaTree tree(V(5, 7, 0));
  TMyCustomTableProperties* properties = tree.Table->GetMyProperties();
  properties->GetEngine()->SetStateClass(TMyTableEngineFederatedState::ClassRef());
  properties->GetConnection()->SetValue("mysql://fed_user:s3cr3t@remote:3306/db/t");
  QTemporaryDir out;
  const QString all = ReportOf(tree.Table.get(), out.filePath("r"));
  EXPECT_EQ(RowCells(all, "Connection:"),
            QStringList({"Connection:", "mysql://fed_user:***@remote:3306/db/t"}));
  EXPECT_TRUE(all.contains("CONNECTION")) << "the definition, masked too";
  EXPECT_FALSE(all.contains("s3cr3t"));
  EXPECT_FALSE(all.contains("Insert method:"));

  EXPECT_EQ(TMyDatabaseReport::MaskConnectionPassword("remote_server_name"), "remote_server_name");
  EXPECT_EQ(TMyDatabaseReport::MaskConnectionPassword("mysql://u@h/d/t"), "mysql://u@h/d/t");
  // On an older table class the same engine shows no connection.
  TMyMetaTree old(V(4, 1, 22));
  old.Table->GetMyProperties()->GetEngine()->SetStateClass(TMyTableEngineFederatedState::ClassRef());
  old.Table->GetMyProperties()->GetConnection()->SetValue("mysql://u:p@h/d/t");
  old.Table->GetMyProperties()->GetNationalOptions()->GetCharacterSet()->SetValue("latin1");
  const QString oldAll = ReportOf(old.Table.get(), out.filePath("old"));
  EXPECT_FALSE(oldAll.contains("Connection:"));
  EXPECT_TRUE(oldAll.contains("Character set:"));
}
