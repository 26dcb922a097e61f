#pragma once
// The editor of a report's styles (ReportElements.h): the list of the styles, the controls of the
// selected style's font, background and border, and a preview of a report page whose parts are
// drawn in the styles; clicking a part selects its style. Every change is written into the style
// at once, so the report built next shows it.
//
//   TfrmStyleEditor* editor = CreateFrame<TfrmStyleEditor>(parent);
//   editor->SetStyles(&report->Document.Styles);
//   ...
//   report->InitStyles();  editor->Reload();     // after the styles were made anew
//
// Contract: the style list outlives the frame or is replaced first; the frame sets the list's
// OnChange and leaves it set. GUI thread only.

#include "fruBase.h"
#include "uColors.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QToolButton;
class TColorComboBox;
class TElementStyle;
class TElementStyleList;
class TfrmStyleEditor;

// The sample report page; each drawn part remembers the position of its style in the list.
class TStylePreview : public QWidget {
  Q_OBJECT
 public:
  explicit TStylePreview(TfrmStyleEditor* editor);
  QSize sizeHint() const override { return QSize(380, 330); }
  // The style position of the part under the point; -1 where there is none.
  int StyleAt(const QPoint& point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct TPart {
    QRect Rect;
    int StyleIndex;
  };
  TfrmStyleEditor* FEditor;
  std::vector<TPart> FParts;
};

class TfrmStyleEditor : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmStyleEditor(QWidget* owner = nullptr);
  ~TfrmStyleEditor() override;

  // Binds the frame to the list; the first style is selected and shown.
  void SetStyles(TElementStyleList* styles);
  TElementStyleList* GetStyles() const { return FStyles; }
  // Lists the styles again (after they were made anew) and refreshes the preview.
  void Reload();
  // Selects and shows the style at the position of the list.
  void SelectStyle(int index);
  TElementStyle* GetSelectedStyle() const;
  // The style of the name in the list; null when there is none.
  TElementStyle* Style(const char* name) const;
  int StyleIndex(const char* name) const;

  // The colours the colour boxes offer: the standard colours and the report's named colours,
  // named without "cl" and with a blank before each inner capital letter.
  static QList<std::pair<QString, TColor>> ReportColors();

  QListWidget* lbStyles;
  QGroupBox* gbFont;
  QFontComboBox* cbFontName;
  QToolButton* tbBold;
  QToolButton* tbItalic;
  QToolButton* tbUnderline;
  QToolButton* tbStrikeOut;
  TColorComboBox* ccFontColor;
  QLabel* laFontSize;
  QSpinBox* seFontSize;
  QLabel* laBackground;
  TColorComboBox* ccBackground;
  QGroupBox* gbBorder;
  QComboBox* cbBorderStyle;
  TColorComboBox* ccBorderColor;
  TStylePreview* pnlPreview;

 private:
  void ShowStyle(TElementStyle* style);
  // Applies the change to the selected style and refreshes the preview.
  void Edit(const std::function<void(TElementStyle*)>& change);
  void RefreshPreview();
  void Attach(bool attached);

  TElementStyleList* FStyles = nullptr;
  bool FShowing = false;
};
