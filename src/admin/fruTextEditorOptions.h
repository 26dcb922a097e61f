#pragma once
// The editor options frame of the options dialog ("&Editor && Viewers"): seven pages over the
// editor option groups (DBAEditorOptions.h) — general behaviour, display, the SQL, XML and PHP
// colours, code folding and code insight.
//
// Contract:
// - The General, Display, Code Folding and Code Insight pages write their group only when the
//   frame saves (dialog OK).
// - The three colour pages edit working highlighters the frame owns, so the sample editor of each
//   page shows a change at once; the stored colour sets take the working highlighters' colours
//   only when the frame saves, so Cancel leaves them as they were.
// - Every page is given its group (or highlighter); none is a programming error.
//
// Threads: GUI thread only. Secrets: none.
//
//   auto* frame = CreateFrame<TfrmTextEditorOptions>(sheet, sampleSQL, GetAppOptions(nullptr)->GetEditor());
//   frame->Initialize();      // pages made and loaded
//   frame->SaveOptions();     // OK

#include "frmOptions.h"
#include "fruOptionsPage.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QSpinBox;
class TColorComboBox;
class TCustomHighlighter;
class TEditorCodeFolding;
class TEditorCodeInsight;
class TEditorDisplay;
class TEditorGeneral;
class TEditorProperties;
class TfrmTextEditorImp;
class TObject;
class TTextAttribute;

// The samples of the XML and PHP colour pages.
QString GetXMLSampleText();
QString GetPHPSampleText();

class TfrmTextEditorGeneralOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmTextEditorGeneralOptionsPage(QWidget* owner, TEditorGeneral* options, int pageId, int helpContext);
  void ReadOptions() override;
  void AfterReadOptions() override { UpdateControls(); }
  void WriteOptions() override;
  // "&Tab stops" is enabled only while smart tabs are off.
  void UpdateControls();

  QCheckBox* chAutoIndent;
  QCheckBox* chInsertMode;
  QCheckBox* chSyntaxHighlight;
  QCheckBox* chShowHyperlinks;
  QCheckBox* chShowLineNums;
  QCheckBox* chShowSpecialChars;
  QCheckBox* chSmartTabs;
  QLabel* laTabStops;
  QSpinBox* edTabStops;
  QCheckBox* chTabsToSpaces;
  QLabel* laUndoLimit;
  QSpinBox* edUndoLimit;

 private:
  TEditorGeneral* FOptions;
};

class TfrmTextEditorDisplayOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmTextEditorDisplayOptionsPage(QWidget* owner, TEditorDisplay* options, int pageId, int helpContext);
  void ReadOptions() override;
  void WriteOptions() override;
  // The sample in the chosen font; a size that is not a number shows at 10.
  void UpdateSample();

  QFontComboBox* cbEditFont;
  QComboBox* cbEditFontSize;
  QCheckBox* chRightMarginVisible;
  QSpinBox* edRightMargin;
  QCheckBox* chGutterVisible;
  QSpinBox* edGutterWidth;
  QLabel* paSample;

 private:
  TEditorDisplay* FOptions;
};

class TfrmTextEditorHighlighterOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmTextEditorHighlighterOptionsPage(QWidget* owner, TCustomHighlighter* highlighter, const QString& sampleText,
                                       int pageId, int helpContext);
  ~TfrmTextEditorHighlighterOptionsPage() override;

  // The selected element's values in the controls (without writing back), then UpdateControls.
  void ShowElement();
  void UpdateControls();
  // Writes the controls into the selected element; the sample follows through the highlighter.
  void ElementChanged();
  // Shows the clicked element; the sample selects a few characters for the selected-text element.
  void lbElementsClick();
  bool CanResetToDefaults() override { return true; }
  // The default colours of the highlighter's language.
  void ResetToDefaults() override;

  TTextAttribute* GetSelectedAttribute() const;
  TfrmTextEditorImp* GetSampleEditor() const { return FSample; }

  QListWidget* lbElements;
  QCheckBox* chBold;
  QCheckBox* chItalic;
  QCheckBox* chUnderline;
  QCheckBox* chUseDefaultForeground;
  QCheckBox* chUseDefaultBackground;
  QLabel* laForeground;
  TColorComboBox* cbForeground;
  QLabel* laBackground;
  TColorComboBox* cbBackground;

 private:
  void HighlighterChanged(TObject* sender);

  TCustomHighlighter* FHighlighter;
  TfrmTextEditorImp* FSample = nullptr;
  bool FLoading = false;
};

class TfrmTextEditorCodeFoldingOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmTextEditorCodeFoldingOptionsPage(QWidget* owner, TEditorCodeFolding* options, int pageId, int helpContext);
  void ReadOptions() override;
  void AfterReadOptions() override { UpdateControls(); }
  void WriteOptions() override;
  void UpdateControls();

  QCheckBox* chCodeFolding;
  QLabel* laLineColor;
  TColorComboBox* cbLineColor;
  QLabel* laHintBackColor;
  TColorComboBox* cbHintBackColor;
  QLabel* laHintFontColor;
  TColorComboBox* cbHintFontColor;

 private:
  TEditorCodeFolding* FOptions;
};

class TfrmTextEditorCodeInsightOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmTextEditorCodeInsightOptionsPage(QWidget* owner, TEditorCodeInsight* options, int pageId, int helpContext);
  void ReadOptions() override;
  void AfterReadOptions() override { UpdateControls(); }
  void WriteOptions() override;
  void UpdateControls();

  QCheckBox* chCompletion;
  QLabel* laCodeDelay;
  QSpinBox* edCodeDelay;
  QLabel* laCodeCase;
  QComboBox* cbCodeCase;

 private:
  TEditorCodeInsight* FOptions;
};

class TfrmTextEditorOptions : public TfrmOptions {
  Q_OBJECT
 public:
  TfrmTextEditorOptions(QWidget* owner, const QString& sampleSQL, TEditorProperties* properties);
  ~TfrmTextEditorOptions() override;

  void CreatePages() override;
  // The pages, then each working highlighter takes its stored colour set.
  void LoadPages() override;
  // The pages, then each stored colour set takes its working highlighter's colours.
  void SavePages() override;

  TCustomHighlighter* GetSQLHighlighter() const { return FSQLHighlighter.get(); }
  TCustomHighlighter* GetXMLHighlighter() const { return FXMLHighlighter.get(); }
  TCustomHighlighter* GetPHPHighlighter() const { return FPHPHighlighter.get(); }

 private:
  TEditorProperties* FProperties;
  QString FSampleSQL;
  std::unique_ptr<TCustomHighlighter> FSQLHighlighter;
  std::unique_ptr<TCustomHighlighter> FXMLHighlighter;
  std::unique_ptr<TCustomHighlighter> FPHPHighlighter;
};
