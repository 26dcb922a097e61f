// The PostgreSQL documentation report of a scratch schema on the loopback PostgreSQL test server,
// written as HTML pages (checked by libxml2's HTML parser; names that look like mark-up stay text)
// and as a PDF file (read back by pdftotext).

#include "PgDatabaseReport.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "ReportTestSupport.h"
#include "cSynEditTextExport.h"
#include "uPDFReportWriter.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const char* kFixture =
    "CREATE SCHEMA pg6_rep;\n"
    "CREATE TABLE pg6_rep.dept (id integer PRIMARY KEY, name text NOT NULL);\n"
    "CREATE TABLE pg6_rep.\"<b>T&\"\"q\"\"</b>\" (id integer PRIMARY KEY, \"a<i>\" text DEFAULT '<script>',\n"
    "  dept_id integer REFERENCES pg6_rep.dept (id) DEFERRABLE INITIALLY DEFERRED);\n"
    "CREATE TABLE pg6_rep.child (extra integer) INHERITS (pg6_rep.dept);\n"
    "CREATE INDEX dept_name ON pg6_rep.dept USING hash (name);\n"
    "CREATE SEQUENCE pg6_rep.big INCREMENT 3 MAXVALUE 9223372036854775806 CACHE 4 CYCLE;\n"
    "CREATE FUNCTION pg6_rep.nums() RETURNS SETOF integer LANGUAGE sql STRICT IMMUTABLE AS 'SELECT 1';\n"
    "CREATE FUNCTION pg6_rep.add_i(integer, integer) RETURNS integer LANGUAGE sql AS 'SELECT $1 + $2';\n"
    "CREATE FUNCTION pg6_rep.add_t(text, text) RETURNS text LANGUAGE sql AS 'SELECT $1 || $2';\n"
    "CREATE OPERATOR pg6_rep.## (LEFTARG = integer, RIGHTARG = integer, FUNCTION = pg6_rep.add_i);\n"
    "CREATE OPERATOR pg6_rep.## (LEFTARG = text, RIGHTARG = text, FUNCTION = pg6_rep.add_t);\n"
    "CREATE AGGREGATE pg6_rep.total(integer) (SFUNC = pg6_rep.add_i, STYPE = integer, INITCOND = '0');\n"
    "CREATE DOMAIN pg6_rep.qty AS numeric(9,2) DEFAULT 1 NOT NULL CHECK (VALUE > 0);\n"
    "CREATE FUNCTION pg6_rep.touch() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END';\n"
    "CREATE TRIGGER touch_dept BEFORE UPDATE ON pg6_rep.dept FOR EACH ROW EXECUTE FUNCTION pg6_rep.touch('a&b');\n"
    "CREATE RULE keep AS ON DELETE TO pg6_rep.child WHERE OLD.id < 0 DO INSTEAD NOTHING;\n";

// The shared reader, with the YES picture read as "YES".
QStringList RowCells(const QString& html, const char* firstCell) {
  return ::RowCells(html, QString::fromUtf8(firstCell), true);
}

class PgReportTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("pg6_rep"), QString::fromUtf8(kFixture));
    Schema->SetNew(false);
    Schema->CreateChildLists();
  }
  void Build(TReportWriter& writer) {
    TPgDatabaseReport report;
    report.ReportedObject = Schema;
    report.RootPageName = "pg6_rep";
    report.OutputFolder = Folder();
    ASSERT_TRUE(report.Build(&writer));
  }
  QString Folder() const { return out.filePath("report"); }
  QString Page(const QString& relative) const { return ReadText(Folder() + QLatin1Char('/') + relative); }
  // The one page whose path matches.
  QString PageLike(const QString& pattern) const {
    const QRegularExpression match(pattern);
    QStringList found;
    for (const QString& file : HtmlFiles(Folder()))
      if (match.match(file).hasMatch()) found << file;
    EXPECT_EQ(found.size(), 1) << pattern.toStdString() << ": " << found.join(", ").toStdString();
    return found.isEmpty() ? QString() : Page(found.first());
  }
  QTemporaryDir out;
};

}  // namespace

TEST_F(PgReportTest, HtmlListsEveryObjectWithItsPostgreSQLPropertiesAsText) {
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  Build(writer);
  const QStringList files = HtmlFiles(Folder());
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    const QString problems = HtmlProblems(Folder() + "/" + file);
    EXPECT_TRUE(problems.isEmpty()) << file.toStdString() << ": " << problems.toStdString();
    const QString html = Page(file);
    // Names and values from the database never become mark-up.
    EXPECT_FALSE(html.contains("<b>T")) << file.toStdString();
    EXPECT_FALSE(html.contains("<script>")) << file.toStdString();
    EXPECT_FALSE(html.contains("a<i>")) << file.toStdString();
  }

  // The schema's page lists every kind with the PostgreSQL columns.
  const QString root = Page("pg6_rep.html");
  // Tables: inherits-from, temporary and tablespace (the default one in the no-value style).
  EXPECT_EQ(RowCells(root, "child"), QStringList({"child", "pg6_rep.dept", "", "Default tablespace", ""}));
  EXPECT_TRUE(root.contains("<font class=\"ParamTableNoValue\">Default tablespace</font>")) << root.toStdString();
  EXPECT_EQ(RowCells(root, "&lt;b&gt;T&amp;&quot;q&quot;&lt;/b&gt;").mid(0, 2),
            QStringList({"&lt;b&gt;T&amp;&quot;q&quot;&lt;/b&gt;", ""}));
  // A sequence's 64-bit maximum keeps every digit; cycle is a YES picture.
  EXPECT_EQ(RowCells(root, "big"), QStringList({"big", "1", "3", "9223372036854775806", "1", "4", "YES", "", ""}));
  // A set-returning function: its returns text, language, strict, volatility.
  EXPECT_EQ(RowCells(root, "nums()"),
            QStringList({"nums()", "Set of integer", "sql", "", "", "Invoker", "YES", "Immutable", ""}));
  // The domain: dimensions, size, precision, default, its CHECK under Constraint, not null.
  const QStringList qty = RowCells(root, "qty");
  ASSERT_EQ(qty.size(), 8) << qty.join(" | ").toStdString();
  EXPECT_EQ(qty.mid(1, 4), QStringList({"0", "9", "2", "1"}));
  EXPECT_TRUE(qty.at(5).contains("VALUE &gt;")) << qty.join(" | ").toStdString();
  EXPECT_EQ(qty.at(6), "YES");
  // The aggregate's types, state function and initial condition.
  EXPECT_EQ(RowCells(root, "total"),
            QStringList({"total", "integer", "pg6_rep.add_i", "integer", "", "integer", "0", ""}));
  // Two operators of one name: a page each, told apart by their functions.
  const QString plusInt = PageLike("Operator_pg6_rep_00_.pg6_rep.add_i.");
  const QString plusText = PageLike("Operator_pg6_rep_00_.pg6_rep.add_t.");
  EXPECT_TRUE(plusInt.contains("integer"));
  EXPECT_TRUE(plusText.contains("text"));

  // The trigger's function, arguments and subject; the index's access method; the rule's INSTEAD.
  const QString dept = PageLike("Table_pg6_rep_dept_");
  const QStringList touch = RowCells(dept, "touch_dept");
  EXPECT_TRUE(touch.join(" ").contains("touch") && touch.join(" ").contains("a&amp;b") && touch.contains("Row"))
      << touch.join(" | ").toStdString();
  EXPECT_TRUE(RowCells(dept, "dept_name").contains("hash")) << RowCells(dept, "dept_name").join(" | ").toStdString();
  EXPECT_TRUE(dept.contains("Inherits From")) << "the field list of a table";
  const QStringList keep = RowCells(PageLike("Table_pg6_rep_child_"), "keep");
  EXPECT_TRUE(keep.contains("YES")) << keep.join(" | ").toStdString();
  // The foreign key of the odd table is deferrable and initially deferred.
  const QString odd = PageLike("Table_pg6_rep_6b7T&9q962b7_");
  EXPECT_TRUE(odd.contains("Initially Deferred")) << odd.toStdString();
  // A table's own page: the tablespace row in the no-value style.
  const QString child = PageLike("Table_pg6_rep_child_");
  EXPECT_EQ(RowCells(child, "Tablespace:"), QStringList({"Tablespace:", "(default)"})) << child.toStdString();
}

TEST_F(PgReportTest, PdfHoldsTheObjectPagesWithTheirProperties) {
  TPDFReportWriter writer;
  Build(writer);
  const QStringList pages = PdfPages(Folder() + "/pg6_rep.pdf");
  ASSERT_FALSE(pages.isEmpty());
  const QString text = pages.join("\n");
  EXPECT_TRUE(text.contains("<b>T&\"q\"</b>")) << "the odd name as plain text";
  EXPECT_TRUE(text.contains("9223372036854775806"));
  EXPECT_TRUE(text.contains("Initially Deferred"));
  EXPECT_TRUE(text.contains("Set of integer"));
}

// Parameters had no names before 7.5: the finished parameter table of such a server has no Name
// column, while a later server's keeps it first.
TEST(PgReportParameterList, AServerBefore75HasNoNameColumn) {
  TPgKindScope kind;
  struct TCase {
    int Major, Minor;
    QStringList Captions;
  };
  const TCase cases[] = {
      {7, 4, {"Type", "Scope", "Default", "Is Array"}},
      {7, 5, {"Name", "Type", "Scope", "Default", "Is Array"}},
      {15, 0, {"Name", "Type", "Scope", "Default", "Is Array"}},
  };
  for (const TCase& c : cases) {
    TPgMetaTree tree(c.Major, c.Minor);
    tree.Schema->CreateChildLists();
    auto* function = dynamic_cast<TPgFunction*>(tree.Schema->GetFunctions()->AddNew());
    ASSERT_NE(function, nullptr);
    TReportTable table;
    table.AddColumn(QStringLiteral("Name"), 20, euPercent);
    TPgDatabaseReport report;
    report.AddParameterColumns(&table, function->GetParameters());
    table.DeleteMarkedColumns();
    QStringList captions;
    for (int i = 0; i < table.Columns.Count(); ++i) captions << table.Columns.GetItem(i)->Text;
    EXPECT_EQ(captions, c.Captions) << c.Major << "." << c.Minor;
  }
}
