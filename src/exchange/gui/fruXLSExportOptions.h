#pragma once
// The Excel 97-2003 writer's cell formats: the 40-colour spreadsheet palette and its dialog, the
// item painters of the border style and fill pattern lists, the XLS font editor, the border
// editor, the one-format editor with its sample and the options frame (page header and footer,
// sheet title, the base formats and the strip formats). The options frame edits a private copy
// that LoadFrom fills and SaveTo hands back. Without a writer for the format on this platform the
// frame says so and offers nothing to edit. GUI thread only.
#include "fruBase.h"
#include "fruFontProperties.h"
#include "uExport4Engine.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyleOptionViewItem;
class QTabWidget;
class TImageList;
class TfrmExportStripStyles;
class TfrmTreeListObject;

inline constexpr int XLSPaletteSize = 40;
// The palette colour (Windows colour value 0x00BBGGRR) and its name; an index outside 0..39
// gives black and an empty name.
int XLSPaletteColor(int index);
QString XLSPaletteColorName(int index);
QColor XLSPaletteQColor(int index);

// "Select Color": the palette in five rows of eight 22-pixel cells.
class TfmExportXLSColorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TfmExportXLSColorDialog(QWidget* parent = nullptr);
  int GetSelected() const { return FSelected; }
  void SetSelected(int index);
  // The cell under a point of the paint box, limited to 39.
  static int IndexAt(const QPoint& point);
  QWidget* GetPaintBox() const { return pbColors; }
  // A mouse press at the point; a double click also closes the dialog with OK.
  void PressAt(const QPoint& point, bool doubleClick = false);
  // The mouse over the point: the hint names the colour under it.
  void HoverAt(const QPoint& point);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint();

  QWidget* pbColors;
  int FSelected = 0;
  int FHover = -1;
};

// Shows the palette dialog on the index; true and the new index on OK.
bool ChooseXLSColor(int& index);

// The item painters of the border style and pattern lists.
void DrawBorderStyleItem(int paletteColor, QPainter& painter, int borderStyle, bool selected,
                         const QRect& rect);
void DrawPatternItem(int foreground, int background, QPainter& painter, const QRect& rect, int pattern);

class TfrmXLSFontProperties : public TfrmFontProperties {
  Q_OBJECT
 public:
  explicit TfrmXLSFontProperties(QWidget* owner = nullptr);
  ~TfrmXLSFontProperties() override;
  // Bit 0 bold, bit 1 italic, bit 2 strike-out.
  int GetFontStyle() const override;
  void SetFontStyle(int style) override;
  // The font colour is a palette index; the colour button opens the palette dialog.
  void ChooseFontColor() override;
  // 0 general, 1 left, 2 centre, 3 right, 4 fill.
  int GetHorAlignment() const;
  void SetHorAlignment(int alignment);
  // 0 none, 1 single, 2 double, 3 single accounting, 4 double accounting.
  int GetUnderline() const;
  void SetUnderline(int underline);
  // 0 top, 1 centre, 2 bottom.
  int GetVertAlignment() const;
  void SetVertAlignment(int alignment);

 protected:
  QColor FontSwatchColor() const override;

 private:
  // Pressing one button of the group releases the others; all may be up.
  void MakeOptionalGroup(const QList<QToolButton*>& buttons);

  QList<QToolButton*> FHorizontal;  // Left, Center, Right, Fill
  QList<QToolButton*> FUnderline;   // Single, Double, Single Accounting, Double Accounting
  QList<QToolButton*> FVertical;    // Top, Center, Bottom
};

class TfrmXLSExportBorderStyle : public TfrmBase {
  Q_OBJECT
 public:
  TfrmXLSExportBorderStyle(QWidget* owner, const QString& borderHint, const QString& colorHint);
  int GetBorderStyle() const;
  void SetBorderStyle(int style);
  int GetBorderColor() const { return FColor; }
  void SetBorderColor(int index);
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  // The colour button.
  void ChooseColor();
  QPushButton* GetToggle() const { return buBorder; }
  QComboBox* GetStyleBox() const { return cbBorderStyle; }

 private:
  void DoChange();
  QPushButton* buBorder;
  QPushButton* buBorderColor;
  QComboBox* cbBorderStyle;
  int FColor = 0;
  bool FUpdating = false;
  std::function<void()> FOnChange;
};

class TfrmXLSExportStyle : public TfrmBase {
  Q_OBJECT
 public:
  TfrmXLSExportStyle(QWidget* owner, TXLSFormat* format);
  // Shows the format (edited in place, not owned; null leaves the editor disabled).
  void SetStyle(TXLSFormat* format);
  TXLSFormat* GetStyle() const { return FFormat; }
  void ChooseBackground();
  void ChooseForeground();
  TfrmXLSFontProperties* GetFontFrame() const { return FFont; }
  TfrmXLSExportBorderStyle* GetBorder(int side) const { return FBorders[side]; }  // top, bottom, left, right
  QComboBox* GetPatternBox() const { return cbPattern; }

 private:
  void WriteBack();

  TXLSFormat* FFormat = nullptr;
  bool FUpdating = false;
  QTabWidget* pcStyle;
  TfrmXLSFontProperties* FFont;
  TfrmXLSExportBorderStyle* FBorders[4];
  QComboBox* cbPattern;
  QWidget* pbSample;
};

class TfrmXLSExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  TfrmXLSExportOptions(QWidget* owner, int itemImageIndex, int secondImageIndex, const TImageList* images);
  ~TfrmXLSExportOptions() override;

  // The writer's options and the strip type of the engine's XLS options.
  void LoadFrom(TExportEngine* engine);
  void SaveTo(TExportEngine* engine) const;
  void LoadFrom(const TXLSWriterOptions& options, int stripType);
  void SaveTo(TXLSWriterOptions* options, int* stripType) const;

  // False when this platform has no writer for the format: the frame then shows only a notice.
  bool IsAvailable() const { return FAvailable; }
  QString GetNotice() const;

  TXLSFormat* CurrentFormat() const;
  void ResetItem();
  void ResetAll();
  QStringList LoadStyleFile(const QString& fileName);
  void SaveStyleFile(const QString& fileName) const;
  void LoadStyleClick();
  void SaveStyleClick();

  const TXLSWriterOptions& GetOptions() const { return FOptions; }
  QTabWidget* GetStylePages() const { return pcStyles; }
  TfrmTreeListObject* GetBaseList() const { return FBaseList; }
  TfrmExportStripStyles* GetStripFrame() const { return FStrips; }
  TfrmXLSExportStyle* GetEditor() const { return FEditor; }

 private:
  void ShowCurrentFormat();

  bool FAvailable;
  TXLSWriterOptions FOptions;
  QLabel* laNotice;
  QTabWidget* pcOptions;
  QTabWidget* pcStyles;
  TfrmTreeListObject* FBaseList;
  TfrmExportStripStyles* FStrips;
  TfrmXLSExportStyle* FEditor;
  QLineEdit* edHeader;
  QLineEdit* edFooter;
  QLineEdit* edTitle;
};
