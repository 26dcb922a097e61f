#pragma once
// The options page of the data export wizard: four stacked sections of equal height, each an
// option title with a "Customize" link: header and footer, fields, data formats and the options
// of the chosen format. The links call the handlers the wizard sets; a disabled section's link
// does nothing. GUI thread only.
#include "fruBase.h"
#include "fruOptionTitle.h"
#include "uLocalizer.h"

#include <functional>

// "Data formats": the masks applied to exported values.
class TfrmExportDataFormatsTitle : public TfrmOptionTitle {
  Q_OBJECT
 public:
  explicit TfrmExportDataFormatsTitle(QWidget* owner = nullptr);
  ~TfrmExportDataFormatsTitle() override;
};

// The chosen format's own options; its caption is the format's display name.
class TfrmExportFormatOptionsTitle : public TfrmOptionTitle {
  Q_OBJECT
 public:
  explicit TfrmExportFormatOptionsTitle(QWidget* owner = nullptr);
  ~TfrmExportFormatOptionsTitle() override;
};

class TfrmExportOptionsController : public TfrmBase {
  Q_OBJECT
 public:
  // A null localizer is an assertion failure.
  TfrmExportOptionsController(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmExportOptionsController() override;

  // Enables the header-and-footer section and gives it the description that says whether the
  // format takes header and footer.
  void SetHeaderFooterApplicable(bool applicable);
  // Enables the format options section, captions it and shows the description (or, disabled, the
  // text that the format has no options).
  void SetFormatOptions(bool enabled, const QString& caption, const QString& description);

  void SetOnDataFormatsClick(std::function<void()> handler);
  void SetOnFormatOptionsClick(std::function<void()> handler);
  void SetOnHeaderFooterClick(std::function<void()> handler);
  void SetOnFieldsClick(std::function<void()> handler);

  TfrmOptionTitle* GetHeaderAndFooterTitle() const { return frmHeaderAndFooterTitle; }
  TfrmOptionTitle* GetFieldsTitle() const { return frmFieldsTitle; }
  TfrmExportDataFormatsTitle* GetDataFormatsTitle() const { return FDataFormatsTitle; }
  TfrmExportFormatOptionsTitle* GetFormatOptionsTitle() const { return FFormatOptionsTitle; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceSections();
  QList<TfrmOptionTitle*> Sections() const;

  ILocalizerPtr FLocalizer;
  TfrmOptionTitle* frmHeaderAndFooterTitle;
  TfrmOptionTitle* frmFieldsTitle;
  TfrmExportDataFormatsTitle* FDataFormatsTitle;
  TfrmExportFormatOptionsTitle* FFormatOptionsTitle;
};
