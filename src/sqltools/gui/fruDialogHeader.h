#pragma once

#include <QFrame>

class QLabel;

// The header strip of small dialogs: a title and a picture on the window colour, a line below.
class TfrmDialogHeader : public QFrame {
  Q_OBJECT
 public:
  explicit TfrmDialogHeader(QWidget* owner = nullptr);
  void SetTitle(const QString& text);
  QString GetTitle() const;
  void SetImage(const QPixmap& picture);
  QLabel* GetTitleLabel() const { return laTitle; }

 private:
  QWidget* pnlTopTitle;
  QLabel* laTitle;
  QLabel* imTitleImage;
};
