#pragma once
// The page control that hosts document windows as tab pages, and its pages.
//
// TcxPageControlEx: closing a page goes through the page (CanClose, DoClose) and activates a
// sensible neighbour; the middle button closes the tab under it when SetCloseOnMiddleClick is on;
// dragging a tab with the left button (more than 5 pixels) moves it over the other tabs; hovering
// a tab shows its page's hint (the untruncated caption by default). Changing pages tells the old
// page it was deactivated and the new one it was activated.
// TcxTabbedMDITabSheet: a page holding one docked TfmChild, which it activates, deactivates and
// closes along with the page.
// GUI thread only.

#include <QColor>
#include <QPointer>
#include <QTabWidget>
#include <QUuid>

class TcxPageControlEx;
class TfmChild;

// What the page control asks of a page of its own kind.
class ITabSheetEx {
 public:
  static constexpr QUuid IID{0x8BD4CA54, 0x5F70, 0x43A3, 0x9D, 0xE7, 0x98, 0xC6, 0x08, 0x76, 0x22, 0xA6};
  virtual ~ITabSheetEx() = default;
  virtual bool CanClose() = 0;
  virtual void GetHint(QString& text) = 0;
};

class TcxTabSheetEx : public QWidget, public ITabSheetEx {
  Q_OBJECT
 public:
  // Added as the last page of the page control when one is given.
  explicit TcxTabSheetEx(TcxPageControlEx* pageControl = nullptr);
  // Frees the page's controls first, last first.
  ~TcxTabSheetEx() override;

  TcxPageControlEx* GetPageControl() const;
  // The untruncated caption, the tab's hint.
  const QString& GetFullCaption() const { return FFullCaption; }
  void SetFullCaption(const QString& value) { FFullCaption = value; }
  // The text and picture of the page's tab.
  void SetCaption(const QString& caption);
  QString GetCaption() const;
  void SetImageIndex(int index);
  int GetImageIndex() const { return FImageIndex; }
  // True while the destructor runs (a hosted window must not free the page then).
  bool IsDestroying() const { return FDestroying; }

  virtual void DoClose() {}
  virtual void DoActivate() {}
  virtual void DoDeactivate() {}
  // The page control has more than one page.
  bool CanClose() override;
  void Activated() { DoActivate(); }
  void Deactivated() { DoDeactivate(); }
  // The full caption.
  void GetHint(QString& text) override;

 private:
  QString FFullCaption;
  int FImageIndex = -1;
  bool FDestroying = false;
};

// A page hosting one document window.
class TcxTabbedMDITabSheet : public TcxTabSheetEx {
  Q_OBJECT
 public:
  explicit TcxTabbedMDITabSheet(TcxPageControlEx* pageControl = nullptr);

  // A new page of the control with the window docked into it (filling the page), shown, its tab
  // captioned with the window's caption and made the active page. Both are required.
  static TcxTabbedMDITabSheet* Dock(TcxPageControlEx* pageControl, TfmChild* child);

  // The first TfmChild among the page's controls.
  TfmChild* GetHostedChild() const;

  // Closes the hosted window (forced).
  void DoClose() override;
  // Activates the hosted window (its action lists join the main window's).
  void DoActivate() override;
  // Takes the hosted window's action lists out of the main window.
  void DoDeactivate() override;
  // The base answer and the hosted window's CanCloseWindow.
  bool CanClose() override;
  // The hosted window's tab hint, else the full caption.
  void GetHint(QString& text) override;
};

class TcxPageControlEx : public QTabWidget {
  Q_OBJECT
 public:
  explicit TcxPageControlEx(QWidget* parent = nullptr);

  bool GetCloseOnMiddleClick() const { return FCloseOnMiddleClick; }
  void SetCloseOnMiddleClick(bool value) { FCloseOnMiddleClick = value; }
  // Closes the page when it allows it: DoClose, the page freed, then the page that was active (or,
  // when the closed page was active, the next one or the last) becomes active.
  void CloseTab(QWidget* page);
  // Whether the tab may be dragged over the others; True.
  virtual bool CanDragTab(TcxTabSheetEx* sheet);
  // The page of our kind whose tab lies under the point of the tab bar; null elsewhere.
  TcxTabSheetEx* SheetAt(const QPoint& tabBarPoint) const;
  TcxTabSheetEx* SheetAt(int index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PageChanged(int index);
  void EndDrag();

  QPoint FMouseDownPoint;
  QPointer<TcxTabSheetEx> FDragSource;
  QPointer<TcxTabSheetEx> FDragTarget;
  QPointer<TcxTabSheetEx> FHintSheet;
  QColor FDragSourceColor;
  QPointer<QWidget> FActivePage;
  bool FCloseOnMiddleClick = false;
};
