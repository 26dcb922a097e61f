#pragma once
// The options frame: a tree of option categories at the left and, at the right, the option page
// of the chosen category. A descendant adds its pages in CreatePages; each page is an options page
// (IOptionsPage) titled with its category path, for example "Editor: Fonts".

#include "fruBase.h"

#include <QList>

class IOptionsPage;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmOptionsPage;

class TfrmOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmOptions(QWidget* owner);
  ~TfrmOptions() override;

  // Adds the page on a sheet of its own, captioned, and a category node for it under the parent
  // node (at the top without one). Returns the node.
  QTreeWidgetItem* AddPage(TfrmOptionsPage* page, int imageIndex, QTreeWidgetItem* parentNode,
                           const QString& caption);
  // Among the parent's children, the first node of the category; without a parent, the top-level
  // nodes and, below those with children, their children. Null when there is none.
  QTreeWidgetItem* FindCategoryNode(QTreeWidgetItem* parentNode, int categoryId) const;
  // Shows the page of the category; nothing for an id of 0 or less, an id without a page, or a
  // page already shown.
  void SelectCategory(int categoryId);
  int GetActivePageIndex() const;
  const QList<QIcon>* GetImages() const;
  void SetImages(const QList<QIcon>* images);
  TfrmOptionsPage* GetPage(int index) const { return FPages.at(index); }
  int GetPageCount() const { return FPages.size(); }
  QTreeWidget* GetCategoryTree() const { return FCategories; }
  QTabWidget* GetPageControl() const { return FOptions; }
  // Puts a panel above the categories and pages, across the whole frame.
  void SetTopPanel(QWidget* panel);
  void LoadOptions() { LoadPages(); }
  void SaveOptions() { SavePages(); }

  // The index of the first page of the category; 0 when there is none.
  virtual int PageIndexOfCategory(int categoryId) const;
  virtual bool IsCategoryEnabled(QTreeWidgetItem* node) const;
  virtual void LoadPages();
  virtual void SavePages();
  virtual void AfterCategoriesBuilt() {}
  virtual void CreatePages() = 0;
  virtual void PageAdded(TfrmOptionsPage*) {}
  // Builds the categories, shows the first one's page and loads every page.
  virtual void Initialize();

 private:
  // The index of the first page of the category; -1 when there is none.
  int FindPageIndex(int categoryId) const;
  // The page of the node when it exists and may be shown.
  bool CanShowNodePage(QTreeWidgetItem* node) const;
  void RebuildCategories();
  void CategoryChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void ShowNodePage(QTreeWidgetItem* node);
  void PageControlChanged(int index);

  class QVBoxLayout* FOuterLayout;
  QTreeWidget* FCategories;
  QTabWidget* FOptions;
  QList<TfrmOptionsPage*> FPages;
  bool FChangingCategory = false;
};
