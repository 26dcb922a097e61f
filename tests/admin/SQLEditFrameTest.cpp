// The SQL edit frame offscreen, on real SQLite files and a scratch schema of the PostgreSQL test
// server: completion after "table." and "alias." (also inside a sub-query), formatting that keeps
// statements the formatter rejects, commenting, literals, printing to PDF and dropped files.

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAStatementParser.h"
#include "DBASynEditCodeCompleter.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "SQLiteTestSupport.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "uException.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace {

struct TTokenCase {
  const char* text;
  int pos;
  int mode;
  const char* token;
  int posAfter;
};

TEST(GetTokenBeforeTest, ReadsWordsAndDelimitersLeftOfThePosition) {
  const TTokenCase cases[] = {
      {"select t.", 10, 1, ".", 9},    // the dot right before the caret
      {"select t.", 9, 0, "t", 7},     // the word before the dot, pos on the blank before it
      {"select t.na", 12, 1, ".", 9},  // a half-typed word: the delimiter before it
      {"select t.na", 12, 0, "na", 9},
      {"a=b", 4, 0, "a=b", 0},  // "=" continues a word
      {"x", 2, 1, "x", 0},      // at the start of the text the word itself
      {"", 1, 0, "", 0},
  };
  for (const TTokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    int pos = c.pos;
    EXPECT_EQ(GetTokenBefore(QString::fromUtf8(c.text), pos, c.mode).toStdString(), c.token);
    EXPECT_EQ(pos, c.posAfter);
  }
}

// An SQL edit frame as the form manager makes it, with the database given.
class TEditFrameHost {
 public:
  explicit TEditFrameHost(TDBACoreClassManager* classManager) : Manager(classManager) {
    RegisterSQLEditFrames();
    Frame.reset(static_cast<TfrmEdit*>(Manager.CreateSQLEditFrame(nullptr)));
    Frame->resize(640, 360);
  }
  ~TEditFrameHost() {
    Frame->SetDatabase(nullptr);
    Frame.reset();
    UnregisterSQLEditFrames();
  }
  // The text with the caret where "|" stands (removed).
  void SetTextAtCaret(const QString& marked) {
    const qsizetype at = marked.indexOf(u'|');
    QString text = marked;
    text.remove(at, 1);
    Frame->SetEditorText(text);
    const QString before = text.left(at);
    const int line = int(before.count(u'\n')) + 1;
    // The editor counts columns in characters, an emoji as one.
    const int column = int(before.mid(before.lastIndexOf(u'\n') + 1).toUcs4().size()) + 1;
    Frame->SetCaretXY(MakeBufferCoord(column, line));
  }
  TSynCompletionProposal* Proposal() {
    return static_cast<TfrmDBASynEditContainer*>(Frame->GetEditor())->CompletionProposal();
  }
  // The insert texts of the list the frame built for the caret; empty when it built none.
  QStringList Complete(const QString& marked) {
    SetTextAtCaret(marked);
    return Frame->FillCompletionList() ? Proposal()->InsertList : QStringList();
  }

  TDBAFormManager Manager;
  std::unique_ptr<TfrmEdit> Frame;
};

// ---- SQLite ----

class SlEditFrameTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(
        QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total NUMERIC, customer_id INTEGER);\n"
                       "CREATE TABLE customers (cid INTEGER PRIMARY KEY, cname TEXT);\n"
                       "CREATE TABLE odd (\"Order\" INTEGER, \"a.b\" TEXT, \"select\" TEXT);"));
    ASSERT_NE(Table("orders"), nullptr);
    ASSERT_NE(Table("customers"), nullptr);
    Host = std::make_unique<TEditFrameHost>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    Host->Frame->SetDatabase(Database);
  }
  void TearDown() override { Host.reset(); }
  std::unique_ptr<TEditFrameHost> Host;
};

TEST_F(SlEditFrameTest, AfterAnAliasOrATableNameTheListHoldsThatTablesColumns) {
  const QStringList orders = {"id", "total", "customer_id"};
  const QStringList customers = {"cid", "cname"};
  EXPECT_EQ(Host->Complete("select t.| from orders t"), orders);
  EXPECT_EQ(Host->Proposal()->Title, "Fields of table orders");
  EXPECT_EQ(Host->Complete("select o.id, c.| from orders o join customers as c on c.cid = o.customer_id"),
            customers);
  EXPECT_EQ(Host->Complete("select customers.| from customers"), customers);
  // The alias of a sub-query's FROM clause, with the caret inside the sub-query.
  EXPECT_EQ(Host->Complete("select * from (select x.| from customers x) s where s.cid > 1"), customers);
  // An alias bound to nothing gives no list.
  EXPECT_TRUE(Host->Complete("select z.| from orders t").isEmpty());
}

// A column chosen after "alias." is one identifier: quoted as one when it reads like a keyword or
// holds a dot, never case-changed as a keyword or split into a qualified name.
TEST_F(SlEditFrameTest, ChosenColumnsAreQuotedAsOneIdentifier) {
  TSynCompletionProposal* proposal = Host->Proposal();
  const struct {
    const char* column;
    const char* inserted;
  } cases[] = {{"Order", "\"Order\""}, {"a.b", "\"a.b\""}, {"select", "\"select\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Host->SetTextAtCaret("select o.| from odd o");
    ASSERT_TRUE(proposal->Execute());
    // A line shows the type, the name and the kind.
    const QStringList lines = proposal->ShownLines();
    int row = -1;
    for (int i = 0; i < lines.size() && row < 0; ++i)
      if (lines[i].split(u' ').contains(QString::fromUtf8(c.column))) row = i;
    ASSERT_GE(row, 0) << proposal->ShownLines().join("|").toStdString();
    proposal->Accept(row);
    EXPECT_EQ(Host->Frame->GetEditorText().toStdString(),
              "select o." + std::string(c.inserted) + " from odd o");
  }
  // From the list of everything, keywords still take the configured case and objects are quoted.
  QString text = "SeLeCt";
  Host->Complete("sel|");
  Host->Frame->AdjustCompletionItem(text);
  EXPECT_EQ(text, "select");
}

TEST_F(SlEditFrameTest, TheOwnersListWinsAndWithoutADotKeywordsAndObjectsAreListed) {
  Host->Frame->OnFillCompletion = [](TfrmCustomEdit*, const QString& ident, QString& title,
                                     ICodeCompleter* completer) {
    if (ident != "src") return;
    completer->AddItem(cikField, "mapped", "mapped", QString());
    title = "Source columns";
  };
  EXPECT_EQ(Host->Complete("where src.|"), QStringList({"mapped"}));
  EXPECT_EQ(Host->Proposal()->Title, "Source columns");
  // Another identifier goes on to the database.
  EXPECT_EQ(Host->Complete("select orders.| from orders"), QStringList({"id", "total", "customer_id"}));

  const QStringList all = Host->Complete("sel|");
  EXPECT_EQ(Host->Proposal()->Title, "All database objects and SQL keywords");
  EXPECT_TRUE(all.contains("SELECT", Qt::CaseInsensitive));
  EXPECT_TRUE(all.contains("orders")) << all.join(",").toStdString();

  // Without a database: keywords, functions and types, no objects.
  Host->Frame->SetDatabase(nullptr);
  const QStringList words = Host->Complete("orders.|");
  EXPECT_TRUE(words.contains("SELECT", Qt::CaseInsensitive));
  EXPECT_FALSE(words.contains("orders"));
  EXPECT_FALSE(words.contains("id"));
}

// A statement that ends in a line comment keeps its end after formatting: a terminator written
// after the comment would belong to it, and the next statement would run glued to this one.
TEST_F(SlEditFrameTest, FormattingKeepsTheEndOfAStatementThatEndsInALineComment) {
  TfrmEdit* frame = Host->Frame.get();
  int failures = -1;
  frame->OnFormatted = [&](TfrmCustomEdit*, int, int failed) { failures = failed; };
  const QString typed =
      "select id from orders -- the first\n;\nselect cname from customers where cid = 1 # x\n;";
  frame->SetEditorText(typed);
  EXPECT_EQ(frame->FormatText(false), 0);
  EXPECT_EQ(failures, 0);
  const QString formatted = frame->GetEditorText();
  EXPECT_NE(formatted, typed);

  auto* manager = static_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  std::unique_ptr<TDBAStatementParser> parser = manager->ClassMethods()->CreateStatementParser(nullptr);
  parser->Split(formatted);
  ASSERT_EQ(parser->GetCount(), 2) << formatted.toStdString();
  EXPECT_TRUE(parser->GetStatement(0)->GetText().endsWith("-- the first")) << formatted.toStdString();
  EXPECT_TRUE(parser->GetStatement(1)->GetText().contains("customers")) << formatted.toStdString();
}

TEST_F(SlEditFrameTest, CommentingChangesOnlyTheSelectedLinesAndUncommentingPlainTextChangesNothing) {
  TfrmEdit* frame = Host->Frame.get();
  frame->SetEditorText("select 1;\nselect 2;\nselect 3;");
  frame->GetEditor()->SetModified(false);
  frame->SetCaretXY(MakeBufferCoord(1, 2));
  frame->UncommentSelected();
  EXPECT_EQ(frame->GetEditorText(), "select 1;\nselect 2;\nselect 3;");
  EXPECT_FALSE(frame->GetEditor()->CanUndo());

  frame->CommentSelected();
  EXPECT_EQ(frame->GetEditorText(), "select 1;\n--select 2;\nselect 3;");
  frame->UncommentSelected();
  EXPECT_EQ(frame->GetEditorText(), "select 1;\nselect 2;\nselect 3;");
}

// The editor counts a character beyond the basic plane (an emoji) as one, a QString as two: the
// text after one is commented, completed and marked where the user sees it.
TEST_F(SlEditFrameTest, CharactersBeyondTheBasicPlaneShiftNothing) {
  TfrmEdit* frame = Host->Frame.get();
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  frame->SetEditorText("select '" + smile + "';\nselect 2;");
  frame->SetCaretXY(MakeBufferCoord(1, 2));
  frame->CommentSelected();
  EXPECT_EQ(frame->GetEditorText().toStdString(), ("select '" + smile + "';\n--select 2;").toStdString());

  // A selection inside the line of the emoji: the word after it.
  frame->SetEditorText("select '" + smile + "', 1 from orders;");
  frame->GetEditor()->SetSelection(12, 13);
  ASSERT_EQ(frame->GetSelectedText(), "1");
  frame->CommentSelected();
  EXPECT_EQ(frame->GetEditorText().toStdString(),
            ("select '" + smile + "', /*1*/ from orders;").toStdString());

  EXPECT_EQ(Host->Complete("select '" + smile + "', t.| from orders t"),
            QStringList({"id", "total", "customer_id"}));
}

TEST_F(SlEditFrameTest, TheTextCopiesAsStringLiteralsOfFourLanguages) {
  Host->Frame->SetEditorText("it's \"x\"\nnext");
  EXPECT_EQ(Host->Frame->GetTextAsStringLiteral(2), "'it''s \"x\"' + #13#10 + \r\n'next'");
  EXPECT_EQ(Host->Frame->GetTextAsStringLiteral(0),
            "@\"it's \"\"x\"\"\" + Environment.NewLine + \r\n@\"next\"");
  EXPECT_EQ(Host->Frame->GetTextAsStringLiteral(1), "\"it's \\\"x\\\"\" + \"\\n\" + \r\n\"next\"");
  Host->Frame->aCopyAsJavaString->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), Host->Frame->GetTextAsStringLiteral(3));
}

TEST_F(SlEditFrameTest, PrintingWritesAPDFOfTheText) {
  QTemporaryDir dir;
  Host->Frame->SetEditorText("select id, total\n  from orders;");
  const QString pdf = dir.filePath("text.pdf");
  Host->Frame->PrintToPDF(pdf);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
  EXPECT_GT(file.size(), 500);
}

TEST_F(SlEditFrameTest, ADroppedFileIsReadAsTextWithinTheLimitNeverAsAnythingElse) {
  QTemporaryDir dir;
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return dir.filePath(name);
  };
  // UTF-16 with its byte-order mark, UTF-8 without one.
  QByteArray utf16("\xFF\xFE", 2);
  const QString text = QString::fromUtf8("select 'Grüße';");
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const QString wide = write("wide.sql", utf16);
  const QString plain = write("plain.sql", text.toUtf8());
  const QString binary = write("image.bin", QByteArray("PK\x03\x04\0\0data", 10));

  TfrmEdit* frame = Host->Frame.get();
  frame->FilesDropped({wide});
  EXPECT_EQ(frame->GetEditorText(), text);
  frame->SetEditorText(QString());
  frame->SetDroppedFileSizeLimit(8);
  try {
    frame->FilesDropped({plain});
    ADD_FAILURE() << "a file over the limit was read";
  } catch (const EFileError& error) {
    EXPECT_TRUE(error.Message().contains(plain)) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains("too large")) << error.Message().toStdString();
  }
  EXPECT_TRUE(frame->GetEditorText().isEmpty());
  EXPECT_THROW(TfrmCustomEdit::ReadDroppedTextFile(binary, 1 << 20), EFileError);

  // An owner's handler gets every name in order instead.
  QStringList received;
  frame->OnFilesDropped = [&](TfrmCustomEdit*, const QStringList& names) { received = names; };
  frame->FilesDropped({plain, wide});
  EXPECT_EQ(received, QStringList({plain, wide}));
}

TEST_F(SlEditFrameTest, DroppedObjectsInsertTheirSelectOrTheirDefinition) {
  TfrmEdit* frame = Host->Frame.get();
  const QString select = frame->GetDropText({Table("orders")});
  EXPECT_TRUE(select.startsWith("SELECT", Qt::CaseInsensitive)) << select.toStdString();
  EXPECT_TRUE(select.contains("orders")) << select.toStdString();
  EXPECT_TRUE(select.endsWith(";")) << select.toStdString();
  frame->SetInsertNamesOnDrop(false);
  const QString definitions = frame->GetDropText({Table("orders"), Table("customers")});
  EXPECT_EQ(definitions.count("CREATE TABLE", Qt::CaseInsensitive), 2) << definitions.toStdString();
}

TEST_F(SlEditFrameTest, TheTextIsExportedToTheChosenHTMLFileAndACancelWritesNothing) {
  QTemporaryDir dir;
  const QString target = dir.filePath("text.html");
  Host->Frame->SetEditorText("select cname from customers;");
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Escape());
  Host->Frame->ExportToHTMLFile();
  EXPECT_FALSE(QFile::exists(target));
  prompts.Push(TPromptReply::ChooseFile(target));
  Host->Frame->ExportToHTMLFile();
  ASSERT_EQ(prompts.Asked().size(), 2);
  EXPECT_EQ(prompts.Asked()[1].File.Filter, "HTML files (*.html)|*.html|All Files (*.*)|*.*");
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(html.contains("cname")) << html.toStdString();
  EXPECT_TRUE(html.contains("<html", Qt::CaseInsensitive)) << html.left(200).toStdString();
}

// The frame filled in and its context menu, as the user sees them.
TEST_F(SlEditFrameTest, TheFrameFilledInShowsItsTextAndItsMenu) {
  TfrmEdit* frame = Host->Frame.get();
  frame->SetEditorText(
      "-- Orders of one customer\nselect o.id, o.total, c.cname\n  from orders o\n  join customers c on "
      "c.cid = "
      "o.customer_id\n where c.cname = 'Grüße \"A&B\"';\n");
  frame->SetCaretXY(MakeBufferCoord(1, 3));
  frame->show();
  QApplication::processEvents();
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  frame->grab().save(folder + "/sql-edit-frame.png");
  QMenu menu;
  frame->FillContextMenu(&menu);
  menu.adjustSize();
  menu.grab().save(folder + "/sql-edit-frame-menu.png");
  QStringList captions;
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) captions << action->text();
  EXPECT_EQ(captions.first(), "Find Object");
  EXPECT_EQ(captions.last(), "Properties");
  frame->hide();
}

// ---- PostgreSQL ----

class PgEditFrameTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open("a5_edit",
         "CREATE SCHEMA a5_edit;\n"
         "CREATE TABLE a5_edit.orders (id integer PRIMARY KEY, total numeric(12,2), note text);\n"
         "CREATE TABLE a5_edit.\"Line Items\" (order_id integer, qty integer);\n"
         "CREATE VIEW a5_edit.big_orders AS SELECT id, total FROM a5_edit.orders WHERE total > 100;\n"
         "CREATE FUNCTION a5_edit.add_tax(amount numeric, rate numeric) RETURNS numeric\n"
         "  LANGUAGE sql AS 'SELECT amount * (1 + rate)';\n"
         "COMMENT ON FUNCTION a5_edit.add_tax(numeric, numeric) IS 'Gross amount';");
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Host = std::make_unique<TEditFrameHost>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    Host->Frame->SetDatabase(Database.get());
  }
  void TearDown() override {
    Host.reset();
    PgScratchSchemaTest::TearDown();
  }
  std::unique_ptr<TEditFrameHost> Host;
};

TEST_F(PgEditFrameTest, SchemaTableAndAliasCompletionListsColumns) {
  const QStringList orders = {"id", "total", "note"};
  EXPECT_EQ(Host->Complete("select t.| from a5_edit.orders t"), orders);
  EXPECT_EQ(Host->Complete("select a5_edit.orders.| from a5_edit.orders"), orders);
  EXPECT_EQ(Host->Complete("select v.| from a5_edit.big_orders v"), QStringList({"id", "total"}));
  EXPECT_EQ(Host->Complete("select li.| from a5_edit.\"Line Items\" li"), QStringList({"order_id", "qty"}));
  EXPECT_EQ(Host->Complete("select * from (select o.| from a5_edit.orders o) s"), orders);
  // An unknown schema before the table: no list, although the table exists in a5_edit.
  EXPECT_TRUE(Host->Complete("select nope.orders.| from a5_edit.orders").isEmpty());
  // A schema name and a dot: that schema's objects.
  const QStringList objects = Host->Complete("select * from a5_edit.|");
  EXPECT_EQ(Host->Proposal()->Title, "Objects of schema a5_edit");
  EXPECT_TRUE(objects.contains("orders")) << objects.join(",").toStdString();
  EXPECT_TRUE(objects.contains("big_orders"));
}

TEST_F(PgEditFrameTest, ChosenObjectNamesAreQuotedAndKeywordsTakeTheConfiguredCase) {
  QString text = "Line Items";
  Host->Frame->AdjustCompletionItem(text);
  EXPECT_EQ(text, "\"Line Items\"");
  text = "SeLeCt";
  Host->Frame->AdjustCompletionItem(text);
  EXPECT_EQ(text, "select");  // lower case without settings (the option's default)
}

TEST_F(PgEditFrameTest, FormattingKeepsRejectedStatementsAndReportsThem) {
  TfrmEdit* frame = Host->Frame.get();
  int statements = -1, failures = -1;
  frame->OnFormatted = [&](TfrmCustomEdit*, int count, int failed) {
    statements = count;
    failures = failed;
  };
  frame->SetEditorText("select id,total from a5_edit.orders where id=1;\nselec broken from;");
  EXPECT_EQ(frame->FormatText(false), 1);
  EXPECT_EQ(statements, 2);
  EXPECT_EQ(failures, 1);
  const QString formatted = frame->GetEditorText();
  EXPECT_NE(formatted, "select id,total from a5_edit.orders where id=1;\nselec broken from;");
  EXPECT_TRUE(formatted.contains("selec broken from;")) << formatted.toStdString();
  EXPECT_TRUE(formatted.contains("\n\nselec broken from;")) << formatted.toStdString();
  frame->grab().save(QStringLiteral(TEST_OUTPUT_DIR "/sql-edit-formatted.png"));
  // One undo step brings the typed text back.
  frame->GetEditor()->Undo();
  EXPECT_EQ(frame->GetEditorText(), "select id,total from a5_edit.orders where id=1;\nselec broken from;");

  // Every statement rejected: the text stays; without a handler the user is told which one.
  frame->OnFormatted = nullptr;
  frame->SetEditorText("selec broken from;");
  TScriptedPromptService prompts;
  {
    TPromptServiceScope scope(&prompts);
    EXPECT_EQ(frame->FormatText(false), 1);
  }
  EXPECT_EQ(frame->GetEditorText(), "selec broken from;");
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked()[0].Dialog.GetContent().contains("selec broken from"))
      << prompts.Asked()[0].Dialog.GetContent().toStdString();
}

// The rows of a COPY ... FROM STDIN are no statement: formatting the statements alone would drop
// them, and the statement after them would be read as rows when the script runs. Such a text
// stays as typed, and the user is told why.
TEST_F(PgEditFrameTest, FormattingLeavesATextWhoseStatementsItWouldNotKeepAsTyped) {
  TfrmEdit* frame = Host->Frame.get();
  const QString typed =
      "copy a5_edit.orders (id, total) from stdin;\n1\t10.50\n2\t20.00\n\\.\n"
      "select id,total from a5_edit.orders where id=1;";
  frame->SetEditorText(typed);
  TScriptedPromptService prompts;
  {
    TPromptServiceScope scope(&prompts);
    EXPECT_EQ(frame->FormatText(false), 2);
  }
  EXPECT_EQ(frame->GetEditorText(), typed);
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked()[0].Dialog.GetContent().contains("left as typed"))
      << prompts.Asked()[0].Dialog.GetContent().toStdString();
}

TEST_F(PgEditFrameTest, InsideARoutineCallTheHintListsItsParametersAndMarksTheCurrentOne) {
  TfrmEdit* frame = Host->Frame.get();
  frame->SetParameterHintsEnabled(true);
  Host->SetTextAtCaret("select a5_edit.add_tax(\n  10, |");
  ASSERT_TRUE(frame->FillParameterHint());
  auto* container = static_cast<TfrmDBASynEditContainer*>(frame->GetEditor());
  EXPECT_EQ(container->GetHintIndex(), 1);
  EXPECT_EQ(container->GetHintSuffix(), "Gross amount");
  EXPECT_EQ(container->GetHintPrefix(), "numeric");
  QStringList lines;
  container->BuildParamLines(lines);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.join(" ").contains("amount")) << lines.join(" ").toStdString();
  EXPECT_TRUE(lines.join(" ").contains("rate")) << lines.join(" ").toStdString();
  // Outside any call there is no hint.
  Host->SetTextAtCaret("select 1|");
  EXPECT_FALSE(frame->FillParameterHint());
}

TEST_F(PgEditFrameTest, AFailedStatementIsMarkedAtTheTokenTheServerNames) {
  TfrmEdit* frame = Host->Frame.get();
  frame->SetEditorText("select 1;\nselect *\n  fromm a5_edit.orders;");
  std::unique_ptr<TDBAStatementParser> parser =
      GetClassManager()->ClassMethods()->CreateStatementParser(Database->GetHost()->GetConnection());
  parser->Split(frame->GetEditorText());
  ASSERT_EQ(parser->GetCount(), 2);
  TMetaStatement* failing = parser->GetStatement(1);
  QString message;
  try {
    Exec(failing->GetText());
    FAIL() << "the statement ran";
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  }
  frame->ShowStatementError(failing, message);
  EXPECT_EQ(frame->GetErrorLine(), 3) << message.toStdString();
  EXPECT_EQ(frame->GetEditor()->GetErrorPos().Char, 3) << message.toStdString();

  // A message naming nothing marks the statement's first line.
  frame->ShowStatementError(failing, "server closed the connection");
  EXPECT_EQ(frame->GetErrorLine(), 2);

  // A comment before the statement belongs to its text but not to where it starts.
  frame->SetEditorText("select 1;\n/* the orders */ -- all of them\nselect *\n  fromm a5_edit.orders;");
  parser->Split(frame->GetEditorText());
  ASSERT_EQ(parser->GetCount(), 2);
  failing = parser->GetStatement(1);
  frame->ShowStatementError(failing, message);
  EXPECT_EQ(frame->GetErrorLine(), 4) << message.toStdString();
  EXPECT_EQ(frame->GetEditor()->GetErrorPos().Char, 3) << message.toStdString();
}

}  // namespace
