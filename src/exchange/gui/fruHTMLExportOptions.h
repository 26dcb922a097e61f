#pragma once
// The HTML export options of the format options dialog: the style preview ("Preview"), title and
// style sheet ("Basic"), multi-file export with its navigation links ("Multi-file") and the page
// and table attributes ("Advanced"). Loading fills the controls from the options, saving writes
// every control back; a control that does not apply is disabled. GUI thread only.
#include "fruBase.h"
#include "uExport4Engine.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TfrmHTMLExportStylePreview;

class TfrmHTMLExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmHTMLExportOptions(QWidget* owner = nullptr);
  ~TfrmHTMLExportOptions() override;

  void LoadFrom(const THTMLExportOptions& options, const THTMLWriterOptions& layout);
  void SaveTo(THTMLExportOptions* options, THTMLWriterOptions* layout) const;
  // The engine's HTML option groups.
  void LoadFrom(TExportEngine* engine);
  void SaveTo(TExportEngine* engine) const;

  // Enables the controls that apply to the current choices.
  void UpdateEnabling();
  // The buttons beside the CSS file name and the two background pictures.
  void CSSFileClick();
  void BodyBackgroundClick();
  void TableBackgroundClick();

  TfrmHTMLExportStylePreview* GetPreview() const { return FPreview; }
  QTabWidget* GetPages() const { return pcOptions; }

 private:
  QWidget* CreateBasicPage();
  QWidget* CreateMultiFilePage();
  QWidget* CreateAdvancedPage();

  QTabWidget* pcOptions;
  TfrmHTMLExportStylePreview* FPreview;
  // Basic
  QLineEdit* edTitle;
  QRadioButton* rbInternal;
  QRadioButton* rbExternal;
  QLabel* laCSSFileName;
  QLineEdit* edCSSFileName;
  QToolButton* buCSSFileName;
  QCheckBox* chOverwriteCSSFile;
  // Multi-file
  QCheckBox* chUseMultiFile;
  QLabel* laMaxRecords;
  QSpinBox* edMaxRecords;
  QCheckBox* chGenerateIndex;
  QLineEdit* edIndexLinkTemplate;
  QCheckBox* chOnTop;
  QCheckBox* chOnBottom;
  QLabel* laIndexLink;
  QLineEdit* edIndexLink;
  QLabel* laFirstLink;
  QLineEdit* edFirstLink;
  QLabel* laPriorLink;
  QLineEdit* edPriorLink;
  QLabel* laNextLink;
  QLineEdit* edNextLink;
  QLabel* laLastLink;
  QLineEdit* edLastLink;
  // Advanced
  QLineEdit* edDefaultFont;
  QLineEdit* edBodyBackground;
  QPlainTextEdit* edBodyAttributes;
  QSpinBox* edCellPadding;
  QSpinBox* edCellSpacing;
  QSpinBox* edBorder;
  QLineEdit* edTableBackground;
  QPlainTextEdit* edTableAttributes;
};
