#pragma once
// The splash window: the program's splash picture with the version and the rights notice along its
// bottom edge. The form manager shows it at start-up (it stays until CloseSplash) and for the About
// command with close-on-click on: such a splash closes and frees itself on a click, on Enter or
// Escape, or when it loses the activation. Without a picture it is a plain panel of the default
// size with the product name. GUI thread only.
//
//   auto* splash = new TfmSplash(QStringLiteral("R_SPLASH"));
//   splash->SetCloseOnClick(true);
//   splash->SetTextColor(Qt::white);
//   splash->show();

#include <QColor>
#include <QWidget>

class QLabel;

class TfmSplash : public QWidget {
  Q_OBJECT
 public:
  // The picture is the program resource of that name (none when empty or missing).
  explicit TfmSplash(const QString& pictureResource, QWidget* owner = nullptr);
  ~TfmSplash() override;

  bool GetCloseOnClick() const { return FCloseOnClick; }
  void SetCloseOnClick(bool value) { FCloseOnClick = value; }
  const QColor& GetTextColor() const { return FTextColor; }
  // The colour of the three labels.
  void SetTextColor(const QColor& value);

  QLabel* ImageLabel() const { return imSplash; }
  QLabel* VersionLabel() const { return laVer; }
  QLabel* NumberLabel() const { return laNumber; }
  QLabel* RightsLabel() const { return laRights; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceLabels();
  void CloseAndFree();

  QLabel* imSplash;
  QLabel* laVer;
  QLabel* laNumber;
  QLabel* laRights;
  QColor FTextColor = Qt::black;
  bool FCloseOnClick = false;
};
