#pragma once
// The option frames of the XML, fixed-width text, CSV and Access export formats. Each loads the
// options into its controls (LoadFrom) and writes the controls back (SaveTo); the format options
// dialog calls SaveTo only on OK. GUI thread only.
#include "fruBase.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TCSVOptions;
class TMDBOptions;
class TTXTOptions;
struct TXMLWriterOptions;

class TfrmXMLExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmXMLExportOptions(QWidget* owner = nullptr);
  void LoadFrom(const TXMLWriterOptions& options);
  // The encoding as typed.
  void SaveTo(TXMLWriterOptions* options) const;

 private:
  QComboBox* edEncoding;
  QComboBox* edDataLocation;
  QCheckBox* chStandalone;
};

class TfrmTXTExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmTXTExportOptions(QWidget* owner = nullptr);
  void LoadFrom(const TTXTOptions& options);
  void SaveTo(TTXTOptions* options) const;

 private:
  QCheckBox* chCalcColumnWidth;
  QSpinBox* edSpacing;
};

class TfrmCSVExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmCSVExportOptions(QWidget* owner = nullptr);
  // The delimiter shows as "TAB" or "SPACE" for those characters.
  void LoadFrom(const TCSVOptions& options);
  // "TAB" and "SPACE" in any case are those characters; other texts follow the character rule
  // ("#124" is the character of that code).
  void SaveTo(TCSVOptions* options) const;

 private:
  QCheckBox* chQuoteStrings;
  QComboBox* cbComma;
  QComboBox* cbQuote;
};

class TfrmMDBExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  // Without a writer for the format on this platform the frame says so above its (disabled)
  // controls; loading and saving still carry the options, so configuration files keep them.
  explicit TfrmMDBExportOptions(QWidget* owner = nullptr);
  void LoadFrom(const TMDBOptions& options);
  void SaveTo(TMDBOptions* options) const;
  bool IsAvailable() const { return FAvailable; }
  // Empty when the format is available.
  QString GetNotice() const;

 private:
  bool FAvailable;
  QLabel* laNotice;
  QLineEdit* edTableName;
  QCheckBox* chAutoCreateTable;
  QCheckBox* chEmptyTargetTable;
};

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TImageList;
class TfrmTreeListObject;
struct TPDFFont;
struct TPDFWriterOptions;

// The PDF writer's options: the four fonts (picked in a list, with a preview) and the page, margin
// and grid values. Edits go to a private copy; page edits re-derive the values that follow from
// them (the size of a standard page in the current units, margins converted with the units).
class TfrmPDFExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  TfrmPDFExportOptions(QWidget* owner = nullptr, int itemImageIndex = -1, const TImageList* images = nullptr);
  ~TfrmPDFExportOptions() override;
  void LoadFrom(const TPDFWriterOptions& options);
  void SaveTo(TPDFWriterOptions* options) const;

  // The focused font, or the header font when none is focused.
  TPDFFont* CurrentFont() const;
  void ChooseFontColor();
  const TPDFWriterOptions& GetOptions() const { return *FOptions; }
  TfrmTreeListObject* GetFontList() const { return FFonts; }
  QLabel* GetPreview() const { return paPDFFontPreview; }

 private:
  void ShowCurrentFont();
  void FontEdited();
  void RefreshPreview();
  void PageEdited();
  void ReloadGrid();

  std::unique_ptr<TPDFWriterOptions> FOptions;
  bool FLoading = false;
  TfrmTreeListObject* FFonts;
  QComboBox* cbPDFFontName;
  QComboBox* cbPDFFontEncoding;
  QSpinBox* edPDFFontSize;
  QPushButton* buFontColor;
  QLabel* paPDFFontPreview;
  QComboBox* cbUnits;
  QComboBox* cbOrientation;
  QComboBox* cbSize;
  QDoubleSpinBox* edHeight;
  QDoubleSpinBox* edWidth;
  QDoubleSpinBox* edMargins[4];  // left, right, top, bottom
  QDoubleSpinBox* edColSpacing;
  QDoubleSpinBox* edRowSpacing;
  QSpinBox* edLineWidth;
  QPushButton* buLineColor;
};
