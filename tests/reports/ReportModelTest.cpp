// The report document model, the stored styles and the HTML writer on small hand-made documents.

#include "DatabaseReport.h"
#include "MetaObject.h"
#include "ReportTestSupport.h"
#include "ReportWriters.h"
#include "cSynEditTextExport.h"
#include "uRegistry.h"

#include <QDateTime>
#include <QTemporaryDir>

// Checks the list operations that number and place elements, then that deleting columns takes the
// cells at the same positions out of every row.
TEST(ReportModel, ElementListsAndColumns) {
  TReportPage page("p");
  // An empty text (or the text of character code 0) becomes one space, never an empty text.
  for (const QString& text : {QString(), QString(QChar(0))})
    EXPECT_NE(dynamic_cast<TReportSpaces*>(page.Elements.AddText(text)), nullptr);
  EXPECT_EQ(page.Elements.GetItem(1)->Index, 1);

  TReportTable table;
  table.AddColumn("a", 10, euPercent);
  table.AddColumn("b", 10, euPercent);
  table.AddColumn("c", 10, euPercent);
  // After this the order is a, b, c, d. Inserting at 0 puts "first" in front, and the next
  // AddColumn lands behind "first" and not behind "d". InsertColumn takes the unit before the
  // width, unlike the other two.
  table.AppendColumn("d", 10, euPercent);
  table.InsertColumn(0, "first", euPercent, 5);
  // AddColumn goes right after the column added last by either operation.
  table.AddColumn("after-first", 5, euPercent);
  QStringList names;
  for (int i = 0; i < table.Columns.Count(); ++i) names << table.Columns.GetItem(i)->Text;
  EXPECT_EQ(names, QStringList({"first", "after-first", "a", "b", "c", "d"}));

  for (int r = 0; r < 2; ++r) {
    TReportTableRow* row = table.AddRow();
    // Each cell holds the name of its column, so the cells that remain after the deletion show
    // which column they came from.
    for (const QString& name : names) TReportTableCell::Create(row, eaNone, name);
  }
  // Marking changes no position: column 0 is still "first" here, although "b" was marked before.
  // Both go in one step, which leaves after-first, a, c, d and puts "a" at index 1 in every row.
  table.MarkColumn("b");
  table.MarkColumnAt(0);
  table.DeleteMarkedColumns();
  ASSERT_EQ(table.Columns.Count(), 4);
  for (int r = 0; r < table.RowCount(); ++r) {
    ASSERT_EQ(table.Row(r)->Elements.Count(), 4);
    auto* cell = static_cast<TReportTableCell*>(table.Row(r)->Elements.GetItem(1));
    EXPECT_EQ(cell->Elements.GetItem(0)->Text, "a");
  }
}

// Sets every kind of reference from one page to another, then removes the target. The pointer b
// serves only to build the references and is not used after the removal.
TEST(ReportModel, RemovingAPageLeavesNoReferenceToIt) {
  TReportPageList pages;
  TReportPage* a = pages.Add("a");
  TReportPage* b = pages.Add("b");
  a->PrevPage = a->NextPage = a->ChapterPage = b;
  auto* table = a->Elements.Add(new TReportTable);
  // This link lies deep inside the page, in an element of a cell of a row of a table, so the
  // removal has to search nested elements and not only the page's own list.
  TReportTableCell* cell = TReportTableCell::CreateLinked(table->AddRow(), b, "to b");
  pages.RemovePage(b);
  EXPECT_EQ(pages.Count(), 1);
  EXPECT_EQ(pages.FindByName("b"), nullptr);
  EXPECT_EQ(a->PrevPage, nullptr);
  EXPECT_EQ(a->NextPage, nullptr);
  EXPECT_EQ(a->ChapterPage, nullptr);
  EXPECT_EQ(cell->Elements.GetItem(0)->LinkPage, nullptr);
}

TEST(ReportModel, PicturesAreLoadedOnceAndShared) {
  TReportPicture yes("YES", psResource);
  TReportPicture again("YES", psResource);
  // The pointers are compared, not the pixels: the second picture of the same name has to use the
  // object loaded for the first.
  EXPECT_EQ(yes.Picture, again.Picture);
  EXPECT_FALSE(yes.GetGraphic().isNull());
  QTemporaryDir dir;
  // The returned file name is the resource name in lower case with the picture's extension; the
  // HTML can refer to the file by it.
  EXPECT_EQ(yes.SaveToFolder(dir.path()), "yes.gif");
  EXPECT_TRUE(QFile::exists(dir.filePath("yes.gif")));
  // An unknown name fails in the constructor, so no picture object without an image comes into
  // being.
  EXPECT_THROW(TReportPicture("NO_SUCH_PICTURE", psResource), EReportPictureError);
}

// Saves changed styles, damages two of the stored entries and loads the whole into a fresh report.
// A damaged entry must cost only its own style, neither the other styles nor the load as a whole.
TEST(ReportStyles, StoredLooksComeBackAndBrokenEntriesKeepTheDefaults) {
  // The time in the key keeps runs apart, so values left by an earlier run are not read by this
  // one.
  const QString key =
      QStringLiteral("Software\\ReportTests\\Styles%1").arg(QDateTime::currentMSecsSinceEpoch());
  TDatabaseReport saved;
  TElementStyle* title = saved.StyleByName("PageTitle");
  title->Font.Style = {};
  title->Font.Name = "Verdana";
  title->BackgroundColor = clYellow;
  saved.Document.Styles.SaveToRegistry(key, TRegRootKey::CurrentUser);
  {
    // A damaged entry: a value missing in one style, a value of the wrong type in another.
    TRegistry registry;
    // The key is opened without being created, so this also proves that saving made one subkey for
    // each of these styles.
    ASSERT_TRUE(registry.OpenKey(key + "\\Caption", false));
    registry.DeleteValue("FontColor");
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey(key + "\\TableCell", false));
    registry.WriteString("BorderStyle", "solid");
    registry.CloseKey();
  }
  TDatabaseReport loaded;
  int changes = 0;
  loaded.Document.Styles.OnChange = [&](TElementStyleList*) { ++changes; };
  loaded.Document.Styles.LoadFromRegistry(key, TRegRootKey::CurrentUser);
  // The load reports one change for the whole list, not one for each style, so a listener redraws
  // once.
  EXPECT_EQ(changes, 1);
  // Bold was cleared and comes back cleared over a bold default.
  const TElementStyle* back = loaded.StyleByName("PageTitle");
  EXPECT_FALSE(back->Font.Style.testFlag(fsBold));
  EXPECT_EQ(back->Font.Name, "Verdana");
  EXPECT_EQ(back->BackgroundColor, clYellow);
  // The broken entries leave their styles as the defaults made them, and the rest loads.
  TDatabaseReport defaults;
  // The reference values come from a third report that loaded nothing. Comparing the whole font
  // shows that Caption was not half applied up to its missing value.
  for (const char* name : {"Caption", "TableCell"}) {
    const TElementStyle* style = loaded.StyleByName(name);
    const TElementStyle* fresh = defaults.StyleByName(name);
    EXPECT_EQ(style->Font, fresh->Font) << name;
    EXPECT_EQ(style->Border.LineStyle, fresh->Border.LineStyle) << name;
  }
  EXPECT_EQ(loaded.StyleByName("HeaderLine")->BackgroundColor, TColor::FromValue(0xCCCCCC));
}

// Each of the ten characters has its own digit: the backslash becomes 1, the slash 2, and so on to
// the quotation mark with 9 and the number sign with 0. Names that differ only in such a
// character, like a/b and a:b, therefore stay different as a2b and a3b.
TEST(ReportNames, PageNamesReplaceTheCharactersFilesCannotHold) {
  TDatabaseReport report;
  TOwned<TMetaObject> object = MakeOwned<TMetaObject>();
  object->SetObjectName("a\\b/c:d*e?f<g>h|i\"j#k");
  EXPECT_EQ(report.GetSafeObjectName(object.get()), "a1b2c3d4e5f6g7h8i9j0k");
  EXPECT_EQ(report.GetObjectPageName(object.get()), "__a1b2c3d4e5f6g7h8i9j0k_0");
  EXPECT_EQ(report.GetObjectPageName(nullptr), "");
}

namespace {

// A document of a root page, two pages in "Tables" and one in "Views".
struct TSmallDocument {
  TDatabaseReport report;  // the styles
  TReportDocument& doc = report.Document;
  TReportPage* root = doc.Pages.Add("root");
  TReportPage* emp = doc.Pages.Add("emp");
  TReportPage* dept = doc.Pages.Add("dept");
  TReportPage* view = doc.Pages.Add("v");
  TWebPage web{"https://example.org/a?b=1&c=2"};
  TSmallDocument() {
    // The root page has no subfolder, so its file lies directly in the output folder. The others
    // go one level down, which is what the relative links are tested against.
    root->IsRootPage = true;
    emp->SubFolder = dept->SubFolder = "Tables";
    view->SubFolder = "Views";
    for (TReportPage* page : {root, emp, dept, view}) page->Style = report.StyleByName("PageBody");
  }
  // Adds a new linked text to the source page at each call and returns it, as the writer works out
  // a target from the element that carries the link.
  TReportElement* LinkOn(TReportPage* from, TReportPage* to) { return from->Elements.AddLinkedText("x", to); }
};

}  // namespace

// Covers each kind of step between pages: within a folder, across folders, down from the root, up
// to the root, and out to the web. The web address comes back unchanged, with its ampersand not
// yet escaped.
TEST(HtmlWriter, LinksBetweenFolders) {
  TSmallDocument d;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  struct Case {
    TReportPage* from;
    TReportPage* to;
    const char* href;
  };
  for (const Case& c : {Case{d.emp, d.dept, "dept.html"}, Case{d.emp, d.view, "../Views/v.html"},
                        Case{d.root, d.emp, "Tables/emp.html"}, Case{d.view, d.root, "../root.html"},
                        Case{d.emp, &d.web, "https://example.org/a?b=1&c=2"}})
    EXPECT_EQ(writer.LinkTarget(d.LinkOn(c.from, c.to), c.to), c.href);
}

TEST(HtmlWriter, StyleSheetRules) {
  TDatabaseReport report;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  // The rule is compared to the last blank, including the missing one after the font size, so a
  // change in how the parts are joined shows up here.
  EXPECT_EQ(writer.StyleCSS(report.StyleByName("PageTitle")),
            "font-family: Courier New; font-size: 16pt;font-weight: bold; color: #333399;");
  EXPECT_TRUE(writer.StyleCSS(report.StyleByName("DatabaseName")).contains("text-decoration: none;"));
  // Only the end is compared: the borders come after the font and colour parts, and the margins
  // after the borders. There is no left margin in the rule.
  EXPECT_TRUE(writer.StyleCSS(report.StyleByName("TableHeader"))
                  .endsWith(" border-bottom: #5E7DC2 1px solid; border-right: #5E7DC2 1px solid;"
                            " margin-top: 2px; margin-right: 2px; margin-bottom: 3px;"));

  TSmallDocument d;
  d.emp->Elements.AddText("plain");
  QTemporaryDir dir;
  writer.SetOutputFolder(dir.path());
  // Only a full run writes the style sheet. The checks on it therefore see the rules with their
  // selectors and Windows line ends, not just the text for one style.
  writer.Execute(&d.doc);
  const QString css = ReadText(dir.filePath("style.css"));
  EXPECT_TRUE(css.contains(
      ".PageTitle {font-family: Courier New; font-size: 16pt;font-weight: bold; color: #333399;}\r\n"));
  // The link styles give only the pseudo-class rules.
  EXPECT_FALSE(css.contains(".Link "));
  EXPECT_FALSE(css.contains(".LinkVisited"));
  EXPECT_TRUE(css.contains(
      "a:link {color: #0000FF;}\r\na:visited {color: #0000FF;}\r\na:hover {color: #3366FF;}\r\n"));
}

// Puts mark-up into every kind of place a text can reach: title, plain and styled text, text area,
// link, picture text, column header, cell and formatted block. Each has its own path through the
// writer, so a new kind of element needs a line here too.
TEST(HtmlWriter, TextsFromTheDatabaseAreWrittenAsText) {
  TSmallDocument d;
  d.emp->Caption = "Table \"<script>\"";
  d.emp->Elements.AddText("<script>alert(1)</script>");
  d.emp->Elements.AddText("bold & <b>")->Style = d.report.StyleByName("Caption");
  d.emp->Elements.AddText("plain");
  // Unescaped, the closing tag would end the text area early and the rest would be read as a real
  // image element.
  d.emp->Elements.Add(new TReportTextArea("</textarea><img src=x onerror=alert(1)>"));
  d.emp->Elements.AddLinkedText("<a>", d.view);
  // The text ends up in the alt attribute, where the quotation mark has to be escaped as well,
  // since it would otherwise close the attribute.
  d.emp->Elements.Add(new TReportPicture("YES", psResource))->Text = "\"><script>";
  auto* table = d.emp->Elements.Add(new TReportTable);
  table->AddColumn("<th>", 50, euPercent);
  TReportTableCell::Create(table->AddRow(), eaNone, "<td>");
  d.emp->Elements.AddStartFormatted();
  d.emp->Elements.AddText("SELECT '<b>' FROM t");
  d.emp->Elements.AddEndFormatted();
  QTemporaryDir dir;
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  writer.SetOutputFolder(dir.path());
  writer.Execute(&d.doc);
  // The path comes from the page's subfolder and name, with the extension added.
  const QString path = dir.filePath("Tables/emp.html");
  const QString html = ReadText(path);
  EXPECT_TRUE(html.contains("<title>Table &quot;&lt;script&gt;&quot;</title>"));
  EXPECT_TRUE(html.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
  // A styled text is wrapped in a font element of its class; a plain one stands bare.
  EXPECT_TRUE(html.contains("<font class=\"Caption\">bold &amp; &lt;b&gt;</font>"));
  // Either form will do: the text may stand directly inside a tag pair or follow the styled text
  // before it.
  EXPECT_TRUE(html.contains(">plain<") || html.contains("</font>plain"));
  EXPECT_TRUE(html.contains("&lt;/textarea&gt;&lt;img src=x onerror=alert(1)&gt;</textarea>"));
  EXPECT_TRUE(html.contains("<a href=\"../Views/v.html\">&lt;a&gt;</a>"));
  EXPECT_TRUE(html.contains("alt=\"&quot;&gt;&lt;script&gt;\""));
  EXPECT_TRUE(html.contains(">&lt;th&gt;</th>"));
  EXPECT_TRUE(html.contains(">&lt;td&gt;</td>"));
  // The apostrophe may be written as it is or as a character reference; the angle brackets must be
  // escaped in both cases.
  EXPECT_TRUE(html.contains("&#x27;&lt;b&gt;&#x27;") || html.contains("'&lt;b&gt;'")) << html.toStdString();
  // These two look at the whole page, so they also catch a text that was written correctly in one
  // place and raw in another.
  EXPECT_FALSE(html.contains("<script>"));
  EXPECT_FALSE(html.contains("<b>"));
  EXPECT_TRUE(HtmlProblems(path).isEmpty()) << HtmlProblems(path).toStdString();
}

TEST(HtmlWriter, AFolderThatCannotBeMadeIsNamed) {
  TSmallDocument d;
  QTemporaryDir dir;
  // A plain file takes the place of the parent folder, so the output folder below it cannot be
  // created on any platform or with any rights.
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  writer.SetOutputFolder(dir.filePath("file/out"));
  try {
    writer.Execute(&d.doc);
    // Ends the test if the writer finishes without an error. The handler then asks only that the
    // message names the folder, not for its exact wording.
    FAIL() << "writing below a file succeeded";
  } catch (const EReportWriteError& e) {
    EXPECT_TRUE(e.Message().contains("file/out")) << e.Message().toStdString();
  }
}
