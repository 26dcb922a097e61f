// The code snippet tree and its selection dialog, over snippets read from a real "snippets.xml".
#include "GuiTestSupport.h"
#include "fruCodeSnippets.h"
#include "uActionList.h"
#include "uXMLStorage.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Root with a subgroup (holding a snippet and a nested group), a "Group" element that is no
// group, and a top-level snippet.
const char* const cSnippetsXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<snippets name="root">
  <group name="Queries">
    <group name="Empty"/>
    <snippet name="Select all">SELECT * FROM t</snippet>
  </group>
  <Group name="Ignored"><snippet name="hidden">x</snippet></Group>
  <snippet name="Comment">/* */</snippet>
</snippets>
)";

// The temporary folder is deleted with its file on return, so RestoreFromXMLFile has to read
// everything before then. A failed ASSERT_TRUE leaves just this helper: the calling test goes on
// with a group nothing was loaded into.
void LoadSnippets(TCodeSnippetGroup* group) {
  QTemporaryDir folder;
  const QString fileName = folder.filePath("snippets.xml");
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(cSnippetsXml);
  // Closing writes out QFile's buffer. Without it the reader, which opens the file by name, could
  // find it empty or cut short.
  file.close();
  RestoreFromXMLFile(group, fileName);
}

// Searches at any depth, comparing the whole caption in column 0. With duplicates the first match
// wins, and no match gives null.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& caption) {
  const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// A real double click makes the node current before the signal comes, so the same order is kept
// here. Emitting the signal directly needs no mouse position and no expanded parent.
void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* node) {
  tree->setCurrentItem(node);
  emit tree->itemDoubleClicked(node, 0);
}

}  // namespace

TEST(CodeSnippets, TreeShowsGroupsBeforeSnippetsAndIgnoresOtherElements) {
  TCodeSnippetGroup root;
  LoadSnippets(&root);
  // The nested "Empty" counts for its parent, and "Group" with a capital does not match, so
  // element names are case-sensitive and one group remains.
  ASSERT_EQ(root.GroupCount(), 1);
  std::unique_ptr<TfrmCodeSnippets> frame(CreateFrame<TfrmCodeSnippets>(nullptr, &root));
  QTreeWidget* tree = frame->Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Queries");
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "Comment");
  QTreeWidgetItem* queries = tree->topLevelItem(0);
  ASSERT_EQ(queries->childCount(), 2);
  EXPECT_EQ(queries->child(0)->text(0), "Empty");
  EXPECT_EQ(queries->child(1)->text(0), "Select all");
  // Looking for "hidden" as well shows that the ignored element is skipped with its content, not
  // flattened into the parent.
  EXPECT_EQ(FindNode(tree, "Ignored"), nullptr);
  EXPECT_EQ(FindNode(tree, "hidden"), nullptr);

  EXPECT_EQ(frame->SelectedSnippet(), nullptr);
  tree->setCurrentItem(queries);
  EXPECT_EQ(frame->SelectedSnippet(), nullptr);
  tree->setCurrentItem(queries->child(1));
  ASSERT_NE(frame->SelectedSnippet(), nullptr);
  EXPECT_EQ(frame->SelectedSnippet()->GetText(), "SELECT * FROM t");
}

TEST(CodeSnippets, DialogAcceptsOnlyASnippet) {
  TCodeSnippetGroup root;
  LoadSnippets(&root);
  TfmSelectCodeSnippet dialog(nullptr, &root, GetNullLocalizer());
  dialog.show();
  QTreeWidget* tree = dialog.GetSnippetsFrame()->Tree();
  EXPECT_EQ(dialog.windowTitle(), "Select code snippet");
  EXPECT_FALSE(dialog.GetOkAction()->isEnabled());

  // A group node: OK stays off and a double click does not close the dialog.
  DoubleClick(tree, FindNode(tree, "Queries"));
  EXPECT_FALSE(dialog.GetOkAction()->isEnabled());
  EXPECT_TRUE(dialog.isVisible());
  // Triggering the action directly bypasses the button, and a disabled action must still answer
  // false.
  EXPECT_FALSE(ExecuteAction(dialog.GetOkAction()));

  tree->setCurrentItem(FindNode(tree, "Comment"));
  EXPECT_TRUE(dialog.GetOkAction()->isEnabled());
}

TEST(CodeSnippets, SelectCodeSnippetAnswersTheChosenText) {
  TCodeSnippetGroup root;
  LoadSnippets(&root);
  QString text = "unchanged";
  // The handler is set up before the call because SelectCodeSnippet blocks in its modal loop until
  // the dialog closes.
  WhenModal<TfmSelectCodeSnippet>([](TfmSelectCodeSnippet* dialog) {
    QTreeWidget* tree = dialog->GetSnippetsFrame()->Tree();
    EXPECT_EQ(dialog->focusWidget(), tree);
    DoubleClick(tree, FindNode(tree, "Select all"));
  });
  EXPECT_TRUE(SelectCodeSnippet(nullptr, GetNullLocalizer(), &root, text));
  EXPECT_EQ(text, "SELECT * FROM t");

  // Cancelled, or nothing to choose from: False and the text untouched.
  TCodeSnippetGroup empty;
  // An empty root still opens the dialog, so the handler has to reject it or the call would not
  // return.
  WhenModal<TfmSelectCodeSnippet>([](TfmSelectCodeSnippet* dialog) {
    EXPECT_EQ(dialog->GetSnippetsFrame()->Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->GetOkAction()->isEnabled());
    dialog->reject();
  });
  EXPECT_FALSE(SelectCodeSnippet(nullptr, GetNullLocalizer(), &empty, text));
  EXPECT_EQ(text, "SELECT * FROM t");
}
