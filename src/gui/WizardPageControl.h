#pragma once
// The pages of a wizard: a stack of pages, one shown at a time, each with a caption and a "tab
// visible" mark. Back and Next walk only the pages whose mark is set, so a wizard skips a step by
// hiding its page. Changing the page can be refused by the page-changing handler.

#include <QStackedWidget>
#include <QString>

#include <functional>

class QHBoxLayout;
class QPushButton;
class TWizardInfoPanel;

class TWizardPageControl : public QStackedWidget {
  Q_OBJECT
 public:
  // Asked before another page becomes the active one; clearing allow keeps the current page.
  using TPageChangingEvent = std::function<void(QWidget* newPage, bool& allow)>;

  explicit TWizardPageControl(QWidget* parent = nullptr);
  ~TWizardPageControl() override;

  // Appends a page (taking it over) with its caption; the page is visible in the walk.
  int AddPage(QWidget* page, const QString& caption);
  // Inserts the page before another one; its index.
  int InsertPage(QWidget* page, const QString& caption, QWidget* before);
  int GetPageCount() const { return count(); }
  QWidget* GetPage(int index) const { return widget(index); }

  QString GetPageCaption(int index) const;
  void SetPageCaption(int index, const QString& caption);
  bool IsTabVisible(int index) const;
  void SetTabVisible(int index, bool visible);
  // The help context of the page (its "helpContext" property); 0 for no page.
  int GetPageHelpContext(int index) const;

  int GetActivePageIndex() const { return currentIndex(); }
  QWidget* GetActivePage() const { return currentWidget(); }
  // Makes the page at the index active when the page-changing handler allows it; True when the
  // page is the active one afterwards. The change is reported by currentChanged.
  bool SetActivePageIndex(int index);
  bool SetActivePage(QWidget* page);

  void SetOnPageChanging(TPageChangingEvent handler) { FOnPageChanging = std::move(handler); }

  // The index of the next page with a visible tab after the active page; the page count when
  // there is none.
  int NextVisiblePageIndex() const;
  // The index of the previous page with a visible tab; -1 when there is none.
  int PrevVisiblePageIndex() const;

 private:
  TPageChangingEvent FOnPageChanging;
};

// The parts every wizard form is made of: the panel of the side picture at the left, the
// information panel ("[Wizard Caption]") over the pages, which start with the begin and the finish
// page, and the button panel (41 pixels) under a bevel along the bottom.
struct TWizardParts {
  QWidget* ImagePanel;
  QWidget* ContentPanel;
  TWizardInfoPanel* InfoPanel;
  TWizardPageControl* Pages;
  QWidget* BeginPage;
  QWidget* FinishPage;
  QWidget* ButtonPanel;
  QHBoxLayout* ButtonRow;
};
// Lays the parts out on the form (which must have no layout yet).
TWizardParts BuildWizardParts(QWidget* form);
// A 77 x 25 button of the wizard, appended to the button row.
QPushButton* AddWizardButton(const TWizardParts& parts, const char* name);
