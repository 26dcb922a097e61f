#pragma once
// The information panel at the top of a wizard: the wizard's caption, the comment of the current
// step, a picture at the right and a colour strip along the bottom.

#include "uColors.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

class TWizardInfoPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
  Q_PROPERTY(QStringList Comments READ GetComments WRITE SetComments)
  Q_PROPERTY(QFont CommentsFont READ GetCommentsFont WRITE SetCommentsFont)
  Q_PROPERTY(int PageIndex READ GetPageIndex WRITE SetPageIndex)
 public:
  // Top-aligned, 220 x 60, white, with the caption font "MS Sans Serif" 8 bold (the visual scheme
  // gives it the standard font); the strip runs from navy to white.
  explicit TWizardInfoPanel(QWidget* parent = nullptr);
  ~TWizardInfoPanel() override;

  // The comment text shown when there are no comments.
  static QString DefaultComment() { return QStringLiteral("Some comment text"); }
  // The number of colour bands of the strip.
  static constexpr int kStripSteps = 255;

  QString GetCaption() const { return FCaption; }
  void SetCaption(const QString& caption);
  TColor GetColorStart() const { return FColorStart; }
  void SetColorStart(TColor colour);
  TColor GetColorEnd() const { return FColorEnd; }
  void SetColorEnd(TColor colour);
  // The panel keeps copies of the picture and the comments. A picture without an alpha channel
  // (a bitmap) is drawn with the colour of its bottom-left pixel as the transparent colour.
  const QImage& GetImage() const { return FImage; }
  void SetImage(const QImage& image);
  QStringList GetComments() const { return FComments; }
  void SetComments(const QStringList& comments);
  QFont GetCommentsFont() const { return FCommentsFont; }
  void SetCommentsFont(const QFont& font);
  int GetPageIndex() const { return FPageIndex; }
  // Repaints even when the index is the same.
  void SetPageIndex(int index);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor colour);

  // The comment of the page index: the comment at min(count - 1, index), or DefaultComment()
  // without comments.
  QString GetCurrentComment() const;
  // The colour of the strip's band (0 .. kStripSteps - 1): each RGB component linear from
  // ColorStart to ColorEnd.
  QColor GetStripColor(int band) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FCaption;
  TColor FColorStart;
  TColor FColorEnd;
  TColor FColor;
  QImage FImage;
  QStringList FComments;
  QFont FCommentsFont;
  int FPageIndex = 0;
};
