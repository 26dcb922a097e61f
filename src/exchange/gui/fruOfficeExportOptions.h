#pragma once
// The office formats' styles (Excel 2007, Word 2007 and the OpenDocument formats): the font editor
// with alignment and background, the one-style editor, the cell border editor and the options
// frame with the four base styles, the strip styles and "Reset Item" / "Reset All". Unlike the
// other option frames this one edits the engine's options themselves: style and border edits are
// in effect at once, only the strip type waits for SaveTo. GUI thread only.
#include "fruBase.h"
#include "fruFontProperties.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TImageList;
class TOfficeExportOptions;
class TStyle;
class TfrmExportStripStyles;
class TfrmTreeListObject;

class TfrmOfficeFontProperties : public TfrmFontProperties {
  Q_OBJECT
 public:
  explicit TfrmOfficeFontProperties(QWidget* owner = nullptr);
  ~TfrmOfficeFontProperties() override;
  // 0 left, 1 right, 2 centre, 3 justify.
  int GetAlignment() const;
  void SetAlignment(int alignment);
  bool GetAllowBackground() const;
  void SetAllowBackground(bool value);
  int GetBackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(int color);
  // The "Background color" button.
  void ChooseBackgroundColor();
  QPushButton* GetBackgroundButton() const { return buBackgroundColor; }

 private:
  void UpdateEnabling();
  QCheckBox* chAllowBackground;
  QLabel* laBackgroundColor;
  QPushButton* buBackgroundColor;
  int FBackgroundColor = 0xFFFFFF;
};

class TfrmOfficeExportStyle : public TfrmBase {
  Q_OBJECT
 public:
  // The style is edited in place (not owned; null leaves the editor disabled).
  TfrmOfficeExportStyle(QWidget* owner, TStyle* style);
  void SetStyle(TStyle* style);
  TStyle* GetStyle() const { return FStyle; }
  TfrmOfficeFontProperties* GetFontFrame() const { return FFont; }

 private:
  void WriteBack();
  TStyle* FStyle = nullptr;
  TfrmOfficeFontProperties* FFont;
};

class TfrmExportBorderProperties : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmExportBorderProperties(QWidget* owner = nullptr);
  bool GetUseBorder() const;
  void SetUseBorder(bool value);
  int GetBorderStyleIndex() const;
  void SetBorderStyleIndex(int index);
  int GetBorderColor() const { return FColor; }
  void SetBorderColor(int color);
  void SetStyleNames(const QStringList& names);
  // Hides "Style" and its label (formats without border styles).
  void HideStyle();
  bool IsStyleHidden() const;
  void ChooseColor();
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  void BeginUpdate() { ++FUpdating; }
  void EndUpdate() { --FUpdating; }
  QComboBox* GetStyleBox() const { return edStyle; }

 private:
  void Changed();
  void UpdateEnabling();
  QCheckBox* chUseBorder;
  QLabel* laStyle;
  QComboBox* edStyle;
  QLabel* laColor;
  QPushButton* edColor;
  int FColor = 0;
  int FUpdating = 0;
  std::function<void()> FOnChange;
};

class TfrmOfficeExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  // The options are the engine's own (asserted, not owned).
  TfrmOfficeExportOptions(QWidget* owner, int itemImageIndex, const TImageList* images,
                          TOfficeExportOptions* options);
  ~TfrmOfficeExportOptions() override;
  void LoadFrom();
  void SaveTo();

  TStyle* CurrentStyle() const;
  void ResetItem();
  // Asks first, then resets the whole options.
  void ResetAll();

  QTabWidget* GetPages() const { return pcStyles; }
  TfrmTreeListObject* GetBaseList() const { return FBaseList; }
  TfrmExportStripStyles* GetStripFrame() const { return FStrips; }
  TfrmOfficeExportStyle* GetEditor() const { return FEditor; }
  TfrmExportBorderProperties* GetBorderFrame() const { return FBorder; }

 private:
  void WriteBorder();
  void ShowCurrentStyle();

  TOfficeExportOptions* FOptions;
  QTabWidget* pcStyles;
  TfrmTreeListObject* FBaseList;
  TfrmExportBorderProperties* FBorder;
  TfrmExportStripStyles* FStrips;
  TfrmOfficeExportStyle* FEditor;
};
