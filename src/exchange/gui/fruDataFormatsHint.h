#pragma once
// The legend of the date, time and number format tokens the data formats editor accepts: a page
// title over an information panel whose text is the program's own HTML (never outside input).
// GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

class TfrmModernInfoPanel;
class TfrmTitle;

// The legend: one line per token, the token in bold and its description, lines separated by
// "<br>"; with the numeric formats framed by the headings "Date/Time formats" and "Numeric formats".
QString DataFormatsLegend(bool withNumericFormats);

class TfrmDataFormatsHint : public TfrmBase {
  Q_OBJECT
 public:
  // With the numeric formats the frame is 75 pixels taller and titled "Formats"; otherwise it is
  // titled "Date time formats".
  TfrmDataFormatsHint(QWidget* owner, ILocalizerPtr localizer, bool withNumericFormats);
  ~TfrmDataFormatsHint() override;
  TfrmTitle* GetPageTitle() const { return frmTitle; }
  TfrmModernInfoPanel* GetInfoPanel() const { return frmInfo; }
  QString GetLegend() const;

 private:
  QWidget* pnlMain;
  TfrmTitle* frmTitle;
  TfrmModernInfoPanel* frmInfo;
};
