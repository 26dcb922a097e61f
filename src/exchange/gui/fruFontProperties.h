#pragma once
// Font editors of the export style frames: name, size, colour and style buttons, and the variant
// of the RTF writer's styles with alignment, background and highlight colours. Every edit fires
// the change event; filling the controls from code inside an update bracket does not. Colours are
// Windows colour values (0x00BBGGRR) as the writers keep them. GUI thread only.
#include "fruBase.h"

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

class TfrmFontProperties : public TfrmBase {
  Q_OBJECT
 public:
  // Font style bits of the RTF and office writers.
  enum : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

  explicit TfrmFontProperties(QWidget* owner = nullptr);
  ~TfrmFontProperties() override;

  QString GetFontName() const;
  void SetFontName(const QString& name);
  // The size text as a number; 10 when it is none.
  int GetFontSize() const;
  void SetFontSize(int size);
  // Bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
  virtual int GetFontStyle() const;
  virtual void SetFontStyle(int style);
  int GetFontColor() const { return FFontColor; }
  void SetFontColor(int color);

  // The colour button: asks for the font colour; on OK stores it and fires the change event.
  virtual void ChooseFontColor();

  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  // Controls filled between these do not fire the change event (brackets nest).
  void BeginUpdate() { ++FUpdating; }
  void EndUpdate() { --FUpdating; }

 protected:
  void DoChange();
  QToolButton* NewToggle(const QString& text, const QString& hint, const char* name);
  // The row under the font row where the variants put their own controls.
  QWidget* GetExtraPanel() const { return FExtra; }
  QToolButton* GetUnderlineButton() const { return buUnderline; }
  QToolButton* GetStyleButton(int bit) const;
  // Adds the exclusive alignment buttons "Left", "Center", "Right", "Fill" to the panel's row.
  QHBoxLayout* AddAlignmentButtons(QWidget* panel);
  // Of those buttons: 0 left, 1 right, 2 centre, 3 fill.
  int GetAlignmentButtons() const;
  void SetAlignmentButtons(int alignment);
  // The colour the swatch shows for the font colour value.
  virtual QColor FontSwatchColor() const;
  void ShowFontColor();

 private:
  QComboBox* cbFont;
  QComboBox* cbFontSize;
  QLabel* pbFontColor;
  QToolButton* buColor;
  QToolButton* buBold;
  QToolButton* buItalic;
  QToolButton* buStrikeOut;
  QToolButton* buUnderline;
  QWidget* FExtra;
  QList<QToolButton*> FAlignmentButtons;  // Left, Center, Right, Fill
  int FFontColor = 0;
  int FUpdating = 0;
  std::function<void()> FOnChange;
};

class TfrmRTFFontProperties : public TfrmFontProperties {
  Q_OBJECT
 public:
  explicit TfrmRTFFontProperties(QWidget* owner = nullptr);
  ~TfrmRTFFontProperties() override;

  // 0 left, 1 right, 2 centre, 3 fill.
  int GetAlignment() const;
  void SetAlignment(int alignment);
  bool GetAllowHighlight() const;
  void SetAllowHighlight(bool value);
  bool GetAllowBackground() const;
  void SetAllowBackground(bool value);
  int GetBackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(int color) { FBackgroundColor = color; }
  int GetHighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(int color) { FHighlightColor = color; }
  // The two colour buttons.
  void ChooseBackgroundColor();
  void ChooseHighlightColor();

 private:
  QToolButton* buBackgroundColor;
  QToolButton* buHighlightColor;
  QCheckBox* chAllowHighlight;
  QCheckBox* chAllowBackground;
  int FBackgroundColor = 0xFFFFFF;
  int FHighlightColor = 0xFFFFFF;
};

// The colour dialog on a Windows colour value (0x00BBGGRR); true and the new value on OK.
bool ChooseWindowsColor(int& color);
// Conversions between Windows colour values and QColor.
QColor WindowsColorToQColor(int color);
int QColorToWindowsColor(const QColor& color);
// Shows the colour as a small framed swatch on the button.
void ShowColorSwatch(QAbstractButton* button, const QColor& color);
