// The tool panels, message panels, dialog header, the output messages with the message list, and
// the SQL editor's connection retriever.

#include "DBAConnectionManager.h"
#include "VGClipbrd.h"
#include "ZeosConnection.h"
#include "fruDialogHeader.h"
#include "fruMessageList.h"
#include "fruParamMessage.h"
#include "fruPopupGrid.h"
#include "fruTitle.h"
#include "frucxGrid.h"
#include "uDatasetUtils.h"
#include "uSQLEditorConnectionRetriever.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "Screenshots.h"

#include <gtest/gtest.h>

namespace {

// SetError(true) switches the title to "Error", and Clear() has to undo that as well as empty the
// text, so the title is checked again after it. The close button is expected to hide the panel,
// not destroy it, because the panel lives on the stack.
TEST(SmallFramesTest, MessagePanelsShowTheirStateAndClose) {
  TfrmParamMessage panel;
  panel.SetText(QStringLiteral("Parameter :ID has no value"));
  panel.SetError(true);
  EXPECT_EQ(panel.GetTitle()->GetTitle(), u"Error");
  EXPECT_EQ(panel.GetText(), u"Parameter :ID has no value");
  EXPECT_TRUE(panel.GetMemo()->isReadOnly());
  panel.Clear();
  EXPECT_EQ(panel.GetTitle()->GetTitle(), u"Information");
  EXPECT_TRUE(panel.GetText().isEmpty());
  // A top-level widget that was never shown already counts as hidden, so without this call the
  // check after the click would pass even if the button did nothing.
  panel.show();
  panel.GetCloseButton()->click();
  EXPECT_TRUE(panel.isHidden());

  TfrmDialogHeader header;
  EXPECT_EQ(header.GetTitle(), u"Dialog header");
  header.SetTitle(QStringLiteral("Inline image"));
  EXPECT_EQ(header.GetTitle(), u"Inline image");
}

// Each test gets its own empty list. Action states are refreshed through Update() before they are
// checked, since the tests run no event loop that could be relied on to do it.
class MessageListTest : public ::testing::Test {
 protected:
  void Add(const QString& text, int data, int kind) { List.AddMessage(text, data, kind); }
  QTreeWidget* Tree() const { return List.GetOutputMessages()->GetTree(); }
  void Update() { List.UpdateActions(); }
  TfrmMessageList List;
};

// The tree shows a derived text: outer blanks and line breaks trimmed, a lone \n turned into \r\n.
// Focused text and clipboard must give back the string as it was added, so neither may be read
// from the tree item.
TEST_F(MessageListTest, ShowsTidyTextButCopiesWhatWasAdded) {
  const QString raw = QStringLiteral("\r\n  relation \"x\" does not exist  \r\n");
  Add(raw, 4, 0);
  Add(QStringLiteral("line one\nline two"), 5, 2);
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), u"relation \"x\" does not exist");
  EXPECT_EQ(Tree()->topLevelItem(1)->text(0), u"line one\r\nline two");
  Tree()->setCurrentItem(Tree()->topLevelItem(0));
  EXPECT_EQ(List.FocusedText(), raw);
  // A disabled QAction ignores trigger(), so the states are refreshed once a row is current and
  // before the copy is triggered.
  Update();
  List.aCopyLineToClipboard->trigger();
  EXPECT_EQ(GetClipboard()->GetAsText(), raw);
  Add(QStringLiteral("third"), 6, 1);
  List.aCopyAllToClipboard->trigger();
  // Every message is followed by \r\n, the last one too. The first message keeps its own trailing
  // \r\n in front of that separator, and the bare \n inside the second stays as it is.
  EXPECT_EQ(GetClipboard()->GetAsText(), raw + "\r\nline one\nline two\r\nthird\r\n");
}

TEST_F(MessageListTest, ActionsFollowTheListAndClicksHandTheData) {
  Update();
  EXPECT_FALSE(List.aCopyAllToClipboard->isEnabled());
  EXPECT_FALSE(List.aSaveAll->isEnabled());
  EXPECT_FALSE(List.aClear->isEnabled());
  EXPECT_FALSE(List.aCopyLineToClipboard->isEnabled());
  Add(QStringLiteral("syntax error"), 7, 0);
  Add(QStringLiteral("NOTICE: done"), 9, 2);
  Update();
  EXPECT_TRUE(List.aCopyAllToClipboard->isEnabled());
  // Adding messages makes no row current, so there is no line to copy yet although the list has
  // two.
  EXPECT_FALSE(List.aCopyLineToClipboard->isEnabled());

  std::vector<int> clicked;
  List.OnDblClick = [&](QObject* sender, int data) {
    EXPECT_EQ(sender, &List);
    clicked.push_back(data);
  };
  List.resize(400, 200);
  List.show();
  // Row rectangles and mouse positions are only meaningful once the window is shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
  QWidget* viewport = Tree()->viewport();
  const QRect second = Tree()->visualItemRect(Tree()->topLevelItem(1));
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, second.center());
  // Five pixels above the bottom edge lies below both rows. The handler is still called there,
  // with 0 in place of a message's data, which gives {9, 0}.
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 5));
  EXPECT_EQ(clicked, std::vector<int>({9, 0}));
  Update();
  EXPECT_TRUE(List.aCopyLineToClipboard->isEnabled());
  List.grab().save(ScreenshotPath("MessageList.png"));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("messages.txt"));
  List.GetOutputMessages()->SaveAllToFile(file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("syntax error\r\nNOTICE: done\r\n"));
  // A file that cannot be written is an error naming it.
  EXPECT_THROW(List.GetOutputMessages()->SaveAllToFile(dir.filePath(QStringLiteral("no/such/folder/m.txt"))),
               EFileError);
  List.aClear->trigger();
  Update();
  EXPECT_FALSE(List.aClear->isEnabled());
}

// Destroying the retriever decides the outcome: a connection made with AddConnection() leaves the
// manager, while the main one stays. Each retriever therefore sits in a block of its own, and the
// manager is checked after the block ends.
TEST(ConnectionRetrieverTest, SharedMainConnectionStaysAndAnOwnConnectionGoes) {
  TConnectionFactory factory(&TConnectionOptions::staticMetaObject,
                             TEngConnectionClass::Of<TZeosConnection>(),
                             TEngBatchClass::Of<TCommonEngBatch>(), TEngDatasetClass::Of<TEngDataset>(),
                             TEngQueryClass::Of<TEngQuery>(), TEngSQLMonitorClass::Of<TEngSQLMonitor>());
  // Declared after the factory whose address it takes, so it is destroyed first.
  TConnectionManager manager(&factory);
  TLogicalConnection* main = manager.GetMainConnection();
  {
    TSingleConnectionRetriever shared(main, &manager);
    shared.Acquire();
    EXPECT_EQ(shared.GetConnection(), main);
    shared.Release();
  }
  EXPECT_EQ(manager.GetMainConnection(), main);
  {
    TSingleConnectionRetriever own(manager.AddConnection(), &manager);
    // The main connection exists by now but is not counted, so the added one is number 0 and the
    // count falls to 0 at the end.
    EXPECT_EQ(manager.GetConnectionCount(), 1);
    // Acquire and release must alternate; the connection is only handed out in between.
    EXPECT_THROW(own.GetConnection(), EAssertionFailed);
    EXPECT_THROW(own.Release(), EAssertionFailed);
    own.Acquire();
    // Caught by hand because the message is checked too, which EXPECT_THROW does not allow.
    try {
      own.Acquire();
      ADD_FAILURE() << "acquired twice";
    } catch (const EAssertionFailed& e) {
      EXPECT_TRUE(e.Message().startsWith(u"Assertion failure"));
      EXPECT_TRUE(e.Message().contains(u"uSQLEditorConnectionRetriever"));
    }
    // The refused second Acquire() must leave the first one in force, so the connection is still
    // handed out and one Release() is enough.
    EXPECT_EQ(own.GetConnection(), manager.GetConnection(0));
    own.Release();
  }
  EXPECT_EQ(manager.GetConnectionCount(), 0);
}

}  // namespace

namespace {

// The popup reports its end through OnClose: true for accepted, false for declined. The handler
// here only records, so one popup can be sent several keys in turn.
TEST(PopupGridTest, EnterAcceptsOnlyAFocusedRowAndEscapeDeclines) {
  TDataSet data;
  CreateFieldOfType(&data, ftInteger, QStringLiteral("ID"), QString(), true);
  CreateFieldOfType(&data, ftWideString, QStringLiteral("NAME"), QString(), true);
  data.Open();
  TfrmPopupGrid popup;
  std::vector<bool> closes;
  popup.OnClose = [&](TfrmPopupGrid* sender, bool accepted) {
    EXPECT_EQ(sender, &popup);
    closes.push_back(accepted);
  };
  int configured = 0;
  popup.SetColumnConfigurator([&](TfrmcxGrid*, TField*, TColumnInfo*) { ++configured; });
  popup.Bind(&data, true);
  // Bind() runs the configurator once for each of the two fields, so it has to be set beforehand.
  EXPECT_EQ(configured, 2);
  EXPECT_TRUE(popup.Grid()->GetReadOnly());
  // No rows: Enter leaves the popup open.
  popup.Grid()->HandleViewKey(Qt::Key_Return);
  EXPECT_TRUE(closes.empty());
  data.Append();
  data.Fields(0)->SetAsVariant(7);
  data.Fields(1)->SetAsVariant(QStringLiteral("seven"));
  data.Post();
  popup.Grid()->FocusCell(0, 1);
  popup.Grid()->HandleViewKey(Qt::Key_Return);
  popup.Grid()->HandleViewKey(Qt::Key_Escape);
  // Enter on the focused row gave true and Escape gave false; the earlier Enter on the empty grid
  // left no entry.
  EXPECT_EQ(closes, std::vector<bool>({true, false}));
}

}  // namespace
