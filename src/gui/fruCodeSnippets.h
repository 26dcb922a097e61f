#pragma once
// Choosing a code snippet: TfrmCodeSnippets shows a snippet group as a read-only tree (subgroups
// first, then snippets, each level in order; the group itself has no node), TfmSelectCodeSnippet
// is the modal dialog around it (OK only while a snippet is selected; a double click on a snippet
// closes it with OK), and SelectCodeSnippet runs that dialog. TCodeSnippetAbility is what a text
// edit frame carries: the snippets it offers and whether it offers them.
//
// The snippet objects and their storing are in uCodeSnippets.h. The tree keeps plain pointers to
// the group's children: the group must outlive the frame. GUI thread only.
//
//   TCodeSnippetAbility ability(true);
//   classManager->LoadCodeSnippets(ability.RootGroup());
//   QString text;
//   if (SelectCodeSnippet(form, localizer, ability.RootGroup(), text)) editor->InsertText(text);

#include "fruAppBase.h"
#include "fuCoreOkDialog.h"
#include "uCodeSnippets.h"

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TfrmTitle;

class TCodeSnippetAbility {
 public:
  explicit TCodeSnippetAbility(bool enabled) : FRootGroup(QStringLiteral("root")), Enabled(enabled) {}
  TCodeSnippetGroup* RootGroup() { return &FRootGroup; }

 private:
  TCodeSnippetGroup FRootGroup;

 public:
  // The owner of the text edit frame may switch the snippets on or off at any time.
  bool Enabled;
};

class TfrmCodeSnippets : public TfrmAppBase {
  Q_OBJECT
 public:
  TfrmCodeSnippets(QWidget* owner, TCodeSnippetGroup* group);
  ~TfrmCodeSnippets() override;

  // The snippet of the selected node; null without a selection or on a group node.
  TCodeSnippet* SelectedSnippet() const;
  void FocusTree();
  // A double click while a snippet is selected raises OnSnippetChosen.
  void tvCodeSnippetsDblClick();

  QTreeWidget* Tree() const { return tvCodeSnippets; }
  std::function<void()> OnSnippetChosen;

 private:
  void Fill(QTreeWidgetItem* parent, TCodeSnippetGroup* group);

  QTreeWidget* tvCodeSnippets;
};

class TfmSelectCodeSnippet : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  TfmSelectCodeSnippet(QWidget* owner, TCodeSnippetGroup* rootGroup, ILocalizerPtr localizer);
  ~TfmSelectCodeSnippet() override;

  // A snippet is selected.
  bool CanAccept() override;
  QWidget* GetDefaultFocusControl() override;
  TfrmCodeSnippets* GetSnippetsFrame() const { return frmCodeSnippets; }

 private:
  QWidget* pnlContent;
  TfrmTitle* frmTitle;
  TfrmCodeSnippets* frmCodeSnippets;
};

// Runs the dialog over the group; on OK True with the selected snippet's text.
bool SelectCodeSnippet(QWidget* owner, ILocalizerPtr localizer, TCodeSnippetGroup* rootGroup, QString& text);
