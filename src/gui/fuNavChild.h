#pragma once
// The document window with a navigation bar: a column of action groups on the left of the window,
// separated from the window's client area by a splitter that the user can drag or close. Each group
// has a caption that expands and collapses it, an optional control at its top (the database and
// object selectors of database windows) and items, flat buttons linked to actions. A group whose
// items are all hidden and that holds no control is hidden itself.
//
// The bar's width, the General group's expansion and whether the splitter is closed are kept with
// the window placement ("nbActions.Width", "nbgGeneral.Expanded", "SplitterClosed"). Subclasses put
// their controls into GetClientArea() and their groups into the bar. GUI thread only.

#include "fuChild.h"

#include <QList>
#include <QPointer>

class QAction;
class QSplitter;
class QToolButton;
class QVBoxLayout;

class TNavBarGroup : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool Expanded READ IsExpanded WRITE SetExpanded)
 public:
  TNavBarGroup(const QString& name, const QString& caption, QWidget* parent = nullptr);

  QString GetCaption() const;
  void SetCaption(const QString& caption);
  bool IsExpanded() const { return FExpanded; }
  void SetExpanded(bool value);
  // A flat button linked to the action, appended below the control and the items before it.
  QToolButton* AddItem(QAction* action, const QString& name = QString());
  // Takes the item out of the group and frees it.
  void RemoveItem(QToolButton* item);
  const QList<QToolButton*>& GetItems() const { return FItems; }
  // The item linked to the action; null when none is.
  QToolButton* FindItem(const QAction* action) const;
  // The group control: shown at the top of the group, owned by the group; null to take it away.
  void SetControl(QWidget* control);
  QWidget* GetControl() const { return FControl; }
  // The widget holding the control and the items (its height follows them).
  QWidget* GetBody() const { return FBody; }
  QToolButton* GetHeader() const { return FHeader; }

 private:
  QToolButton* FHeader;
  QWidget* FBody;
  QVBoxLayout* FItemsLayout;
  QPointer<QWidget> FControl;
  QList<QToolButton*> FItems;
  bool FExpanded = true;
};

class TNavBar : public QWidget {
  Q_OBJECT
 public:
  explicit TNavBar(QWidget* parent = nullptr);

  // A new group at the end of the groups (before the panels).
  TNavBarGroup* AddGroup(const QString& name, const QString& caption);
  // Moves the group to the position among the groups (0: first).
  void MoveGroup(TNavBarGroup* group, int index);
  const QList<TNavBarGroup*>& GetGroups() const { return FGroups; }
  TNavBarGroup* FindGroup(const QString& name) const;
  // A panel of the window's own below the groups; stretch > 0 lets it take the bar's spare height.
  void AddPanel(QWidget* panel, int stretch = 1);
  // Hints of the items show their actions' shortcuts (see TfmNavChild::UpdateItemHints).
  bool GetShowLinkHints() const { return FShowLinkHints; }
  void SetShowLinkHints(bool value) { FShowLinkHints = value; }

 private:
  QVBoxLayout* FLayout;
  QList<TNavBarGroup*> FGroups;
  int FPanels = 0;
  bool FShowLinkHints = false;
};

class TfmNavChild : public TfmChild {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Child form")
 public:
  explicit TfmNavChild(QWidget* owner = nullptr);
  ~TfmNavChild() override;

  TNavBar* GetNavBar() const { return nbActions; }
  QSplitter* GetNavSplitter() const { return spNavBar; }
  TNavBarGroup* GetGeneralGroup() const { return nbgGeneral; }
  QToolButton* GetDefaultSizeItem() const { return nbiDefaultSize; }
  // Where subclasses put their controls (right of the splitter).
  QWidget* GetClientArea() const { return paClient; }
  // A panel of the subclass's own below the bar's groups.
  void AddNavigationPanel(QWidget* panel, int stretch = 1) { nbActions->AddPanel(panel, stretch); }

  // The bar width the user set (also while the splitter is closed).
  int GetNavBarWidth() const;
  void SetNavBarWidth(int width);
  // A closed splitter hides the bar; opening it gives the bar its width back.
  bool IsSplitterClosed() const;
  void SetSplitterClosed(bool value);

  // The group is visible when at least one of its items is visible (or it holds a control).
  static bool HasVisibleItems(TNavBarGroup* group);
  static void UpdateGroupVisibility(TNavBarGroup* group);
  // Every item of the group linked to an action of the list is visible exactly when its action is
  // enabled; then the group's visibility follows.
  static void SyncGroupWithActions(TNavBarGroup* group, const QList<QAction*>& actions);
  // Every item's hint: "(shortcut)", then " or (shortcut)" for at most two secondary shortcuts;
  // empty for an action without a shortcut.
  void UpdateItemHints();

  void FormCreate(QObject* sender) override;
  void RestorePlacement() override;
  void StorePlacement() override;
  void DefinePlacementProperties(IFormStorer* storer) override;
  void UpdateObjectActions() override;

 protected:
  // Runs after the bar was opened by the user (dragging the splitter or opening it).
  virtual void spNavBarAfterOpen() {}
  void showEvent(QShowEvent* event) override;

  TNavBar* nbActions;
  TNavBarGroup* nbgGeneral;
  QToolButton* nbiDefaultSize;
  QSplitter* spNavBar;
  QWidget* paClient;

 private:
  void ApplyNavBarWidth();

  int FNavBarWidth = 200;
  bool FClosed = false;
  bool FShown = false;
};
