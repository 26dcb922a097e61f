#pragma once
// A frame laid over an area to show a few lines of text ("Loading news...") centred a third of the
// way down. A line may carry link markup (<a>text</a> or <a href="...">text</a>); clicking a link
// raises the link event with the link's text, its index within its line and the line's index.
//
// The texts are the program's own (localized) texts, never outside input. GUI thread.

#include "fruBase.h"

#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class TfrmOverlay;

using TOverlayLinkClickEvent =
    std::function<void(TfrmOverlay* overlay, const QString& linkText, int linkIndex, int lineIndex)>;

// The lines of a text split at CR LF, where a CR LF inside double quotes does not split.
QStringList SplitOverlayLines(const QString& text);
// The line without its markup tags.
QString StripOverlayMarkup(const QString& line);

class TfrmOverlay : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmOverlay(QWidget* owner = nullptr);

  // Nothing when the text is unchanged; otherwise one label per line, then the layout.
  void SetText(const QString& text);
  const QString& GetText() const { return FText; }
  const QStringList& GetLines() const { return FLines; }
  int GetLabelCount() const { return int(FLabels.size()); }
  QLabel* GetLabel(int index) const { return FLabels.at(size_t(index)); }
  void SetOnLinkClick(TOverlayLinkClickEvent handler) { FOnLinkClick = std::move(handler); }
  // Label i: top = min(150, client height / 3) + i x (line height + 4), centred across.
  void LayoutLabels();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString FText;
  QStringList FLines;
  std::vector<QLabel*> FLabels;  // owned as children
  TOverlayLinkClickEvent FOnLinkClick;
};
