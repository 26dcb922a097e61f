#pragma once
// The colours of HTML export on a live sample page: one of nine predefined style templates is
// picked in "Template", or a part of the sample is clicked and its colour chosen (the template
// then becomes "Custom"). The sample is an HTML page in the HTML viewer frame, built from the
// frame's own copy of the page and table options; its sample texts are escaped like any cell.
// "&Save template... " and "&Load template..." write and read style template files (*.htf).
// GUI thread only.
#include "fruBase.h"
#include "uExport4Engine.h"

class QComboBox;
class QPushButton;
class TfrmHTMLViewer;

class TfrmHTMLExportStylePreview : public TfrmBase {
  Q_OBJECT
 public:
  // The parts of the sample a click edits.
  enum TPart {
    hpNone,
    hpBackground,   // page background colour
    hpText,         // text font colour
    hpLink,         // non-visited link colour
    hpVisitedLink,  // visited link colour
    hpActiveLink,   // active link colour
    hpHeaderRow,    // header-row background colour
    hpHeaderFont,   // header-row font colour
    hpTableBack,    // table background colour (rows 1 and 3)
    hpOddRow,       // odd-row background colour (rows 2 and 4)
    hpTableFont,    // table font colour
  };

  explicit TfrmHTMLExportStylePreview(QWidget* owner = nullptr);
  ~TfrmHTMLExportStylePreview() override;

  // The page and table options are copied, then the options' template is applied, so that a
  // predefined template's colours replace those of the loaded options.
  void LoadFrom(const THTMLExportOptions& options, const THTMLWriterOptions& layout);
  // The colours, font name and size go into the layout; the template into the options.
  void SaveTo(THTMLExportOptions* options, THTMLWriterOptions* layout) const;
  // The combo box's index, 0 when nothing is chosen.
  int GetTemplate() const;
  // 1..9 put that template's colours into the copy; every number shows its name and repaints.
  void ApplyTemplate(int number);

  // Asks for the colour of the part on the colour it has; on OK it is stored and the template
  // becomes "Custom". Nothing for hpNone.
  void EditPart(TPart part);
  // The part under a point of the sample's viewport.
  TPart PartAt(const QPoint& viewportPos) const;
  // The sample page as shown.
  QString PreviewHtml() const;
  int PartColor(TPart part) const;

  // The file buttons.
  void SaveTemplateClick();
  void LoadTemplateClick();
  // Reads and writes the colours of a template file; loading answers the keys that took their
  // defaults (see LoadHTMLStyleTemplate) and switches to "Custom".
  QStringList LoadTemplateFile(const QString& fileName);
  void SaveTemplateFile(const QString& fileName) const;

  const THTMLWriterOptions& GetLayout() const { return FLayout; }
  QComboBox* GetTemplateBox() const { return cbTemplate; }
  TfrmHTMLViewer* GetViewer() const { return FViewer; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int* PartMember(TPart part);
  void RepaintSample();

  THTMLWriterOptions FLayout;
  QComboBox* cbTemplate;
  QPushButton* buSaveTemplate;
  QPushButton* buLoadTemplate;
  TfrmHTMLViewer* FViewer;
};
