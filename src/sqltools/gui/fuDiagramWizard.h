#pragma once
// The diagram export wizard: writes the chart of the diagram viewer into an image file. The first
// page takes the file name and the format, the last page the image size (keeping the chart's
// aspect ratio when asked) and whether to open the file afterwards.
//
// Formats: BMP, PNG and JPEG are written as images and PDF as one page of the image's size. The
// formats this build has no writer for (metafile, VML, GIF, PCX, PostScript) stay on the list and
// are refused at Ready with an error naming the format. A file is written through a temporary file
// that replaces the target only when complete, so a failed export leaves nothing half-written and
// an existing file as it was.
//
// Opening the exported file goes to the desktop's handler of the file (no shell); a failure to open
// is ignored. GUI thread only.
//
//   ShowDiagramExportWizard(chart, QStringLiteral("ORDERS"), exportFolder);

#include "fuWizard.h"

#include <QChart>
#include <QPointer>
#include <QSize>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;


// The radio items of the destination format, in their order on the page.
enum TDiagramExportFormat : int {
  defBitmap = 0,
  defMetafile = 1,
  defPDF = 2,
  defVML = 3,
  defJPEG = 4,
  defPNG = 5,
  defGIF = 6,
  defPCX = 7,
  defPostscript = 8,
};

struct TDiagramFormatInfo {
  const char* Item;         // the radio item's caption
  const char* Extension;    // without the dot
  const char* FilterKey;    // the language key of the filter's description
  const char* FilterText;   // the description
  const char* Patterns;     // " (*.x)|*.x"
  bool Writable;            // this build writes it
};

// The format of a radio item; BMP for no item (or one out of range).
const TDiagramFormatInfo& DiagramFormatInfo(int item);
// "<description> (*.x)|*.x|All files (*.*)|*.*" for the save dialog.
QString DiagramFormatFilter(int item);

// Keep-aspect-ratio rules: the other side of a chart of the size when one side becomes the value
// (rounded to the nearest integer, halves to even).
int DiagramHeightForWidth(int width, const QSize& chartSize);
int DiagramWidthForHeight(int height, const QSize& chartSize);

// Writes the chart in the format at width x height pixels (PDF: points). Raises naming the format
// when this build cannot write it, naming the file when it cannot be written, and for a size with
// no pixels or too many; the target is replaced only by a complete file.
void ExportDiagramImage(QChart* chart, int format, const QString& fileName, int width, int height);

class TfmDiagramWizard : public TfmWizard {
  Q_OBJECT
 public:
  explicit TfmDiagramWizard(QWidget* owner = nullptr);
  ~TfmDiagramWizard() override;

  void FormCreate(QObject* sender) override;
  bool CanGoNext() override;
  void UpdateWizardButtons() override;

  // Not owned. A new chart gives the size edits its size and checks keep ratio.
  QChart* GetChart() const { return FChart; }
  void SetChart(QChart* chart);
  // The save dialog's initial folder (with a trailing separator; the program's folder for a blank
  // one); the file name moves into it.
  void SetFolder(const QString& folder);
  QString GetInitialFolder() const { return FInitialFolder; }
  // Proposes folder + name + "." + the format's extension unless the user typed a name of their own.
  void SetBaseName(const QString& name);
  QString GetBaseName() const { return FLastBaseName; }
  // The chosen radio item; -1 for none.
  int GetFormat() const;
  void SetFormat(int item);
  QString GetFileName() const;
  void SetFileName(const QString& fileName);
  // The save dialog's settings as the format and file name set them.
  QString GetDialogFilter() const { return FDialogFilter; }
  QString GetDialogDefaultExtension() const { return FDialogDefaultExtension; }
  QString GetDialogFileName() const { return FDialogFileName; }

  void edFileNameButtonClick();
  // Leaving the width (height) edit with keep ratio on adjusts the other side.
  void edWidthExit();
  void edHeightExit();
  // Writes the file (raises on failure) and opens it when asked to.
  void Export();

  QLineEdit* edFileName;
  QGroupBox* rgDestFormat;
  QButtonGroup* FFormatButtons;
  QGroupBox* gbImageSize;
  QSpinBox* edWidth;
  QSpinBox* edHeight;
  QCheckBox* chKeepRatio;
  QCheckBox* chOpen;

 protected:
  void aReadyExecute() override;

 private:
  void FormatChanged();
  QSize ChartSize() const;

  QPointer<QChart> FChart;
  QString FLastBaseName;
  QString FInitialFolder;
  QString FDialogFilter;
  QString FDialogDefaultExtension;
  QString FDialogFileName;
};

// Does nothing without a chart; otherwise runs the wizard modally with the chart, the base name and
// the folder.
void ShowDiagramExportWizard(QChart* chart, const QString& baseName, const QString& folder);
