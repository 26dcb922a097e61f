#pragma once
// One news item of the welcome page: the title as a link, the date at the top right and the
// description below, wrapped.
//
// Feed texts are shown as plain text, never as markup. Clicking the title opens the item's link in
// the user's browser when it is an http or https address (OpenWebLink); any other link does nothing.
// GUI thread.

#include "fruBase.h"

#include <QDateTime>
#include <functional>

class QLabel;
class TfrmRssFeed;

// Runs the handler when the label is clicked with the left button (the handler lives as long as the
// label).
void ConnectLabelClick(QLabel* label, std::function<void()> handler);

class TfrmRssFeedItem : public TfrmBase {
  Q_OBJECT
 public:
  TfrmRssFeedItem(TfrmRssFeed* feedFrame, const QString& title, const QString& link,
                  const QString& description, const QDateTime& date);

  const QString& GetLink() const { return FLink; }
  QLabel* GetCaptionLabel() const { return laCaption; }
  QLabel* GetDateLabel() const { return laDate; }
  QLabel* GetDescriptionLabel() const { return laDescription; }
  // The description wraps to the frame's width; the frame's height follows it.
  void AdjustHeight();
  void laCaptionClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceLabels();

  QLabel* laCaption;
  QLabel* laDate;
  QLabel* laDescription;
  QString FLink;
};
