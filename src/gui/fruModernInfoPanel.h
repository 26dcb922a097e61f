#pragma once
// The information panel: a text on a light yellow gradient inside an 8-pixel border, whose links
// ("<a>...</a>" in the text) report their number and text when clicked.

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class TVGBackground;
class TfrmModernInfoPanel;

// (panel, the link's number from 0 in text order, the link's text).
using TInfoPanelLinkEvent =
    std::function<void(TfrmModernInfoPanel* panel, int linkNumber, const QString& linkText)>;

class TfrmModernInfoPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmModernInfoPanel(QWidget* owner = nullptr, const QString& text = QString());
  ~TfrmModernInfoPanel() override;

  // The text: plain text with links marked "<a>...</a>" (an "href" is allowed and ignored); line
  // breaks are kept.
  void SetInfoText(const QString& text);
  const QString& GetInfoText() const { return FText; }
  // The links of the text, in order.
  const QStringList& GetLinks() const { return FLinks; }

  // Reports a click of the link with the number (nothing for a number that names no link).
  void ClickLink(int linkNumber);

  TInfoPanelLinkEvent OnLinkClick;

  QLabel* GetLinkLabel() const { return FLabel; }
  TVGBackground* GetBackground() const { return FBackground; }

 private:
  TVGBackground* FBackground;
  QLabel* FLabel;
  QString FText;
  QStringList FLinks;
};
