#pragma once
// The title frame: the heading strip of dialogs, option pages and composites, with a small
// picture, the title and an optional link at the right, on a gradient of the button face.

#include "uLocalizer.h"
#include "uVCLUtils.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class TVGBackground;
class TfrmTitle;

// Called with the title frame whose link was clicked.
using TTitleLinkEvent = std::function<void(TfrmTitle* title)>;

class TfrmTitle : public QWidget {
  Q_OBJECT
 public:
  // The standard title height (GetStandardControlHeight), the title in window text at size 8, the
  // link hidden.
  explicit TfrmTitle(QWidget* owner = nullptr);
  ~TfrmTitle() override;

  void SetTitle(const QString& text);
  QString GetTitle() const;
  // The image at the index of the list becomes the picture (nothing changes without a list).
  void SetImage(const QList<QIcon>* images, int index);
  // Shows or hides the link with the caption; a click on it (or a double click on the title while
  // it is shown) calls the handler.
  void SetLink(bool visible, const QString& caption, TTitleLinkEvent handler);
  bool IsLinkVisible() const;
  // A 4-pixel spacer at the top or the bottom edge; the frame grows by 4 pixels.
  void AddSpacer(TAlign edge);

  void laLinkClick();
  void laTitleDblClick();

  QLabel* GetTitleLabel() const { return laTitle; }
  QLabel* GetLinkLabel() const { return laLink; }
  QLabel* GetImage() const { return imTitle; }
  TVGBackground* GetBackground() const { return FBackground; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // 1 pixel without a picture, 20 with one.
  void UpdateImageWidth();

  TVGBackground* FBackground;
  QLabel* imTitle;
  QLabel* laImageSpace;
  QLabel* laTitle;
  QLabel* laLink;
  QLabel* laLinkSpace;
  TTitleLinkEvent FLinkHandler;
};

// A title frame with the caption, placed on the parent with the alignment (when a parent is given)
// and without a name; a top spacer when asked and always a bottom spacer; translated by the
// localizer (required: an assertion failure otherwise). It belongs to the owner, or to the parent
// without one.
TfrmTitle* CreateTitleFrame(QObject* owner, const QString& caption, QWidget* parent, bool topSpacer,
                            TAlign align, const ILocalizerPtr& localizer);
// The same with the image at the index of the list.
TfrmTitle* CreateTitleFrameWithImage(QObject* owner, const QString& caption, QWidget* parent, bool topSpacer,
                                     TAlign align, const QList<QIcon>* images, int index,
                                     const ILocalizerPtr& localizer);
