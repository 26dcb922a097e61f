#pragma once
// The destination format of a data export: an option title over seven radio items with the
// pictures of their file types (the spreadsheets, CSV, fixed-width text, HTML, XML and "Other"),
// and a fixed list of the twelve other formats, enabled exactly while "Other" is chosen. The frame
// edits an export format code (TDataExportType numbering). GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <functional>

class QComboBox;
class QRadioButton;
class TfrmImageRadioGroup;
class TfrmOptionTitle;

class TfrmExportType : public TfrmBase {
  Q_OBJECT
 public:
  // A null localizer is an assertion failure.
  TfrmExportType(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmExportType() override;

  // The chosen format's code; "Other" without an item of the list gives 0.
  int GetExportType() const;
  // Codes 0, 1, 6, 8, 9 and 13 choose their radio item, every other code "Other" with its list
  // item (an unknown code leaves the list as it is). Setting does not fire the change event.
  void SetExportType(int code);
  // Fired with the new code after the user changes the radio item or the list item.
  using TChangeEvent = std::function<void(QObject* sender, int code)>;
  void SetOnChange(TChangeEvent handler) { FOnChange = std::move(handler); }

  // The format codes of the radio items (the last, "Other", is -1) and of the list items.
  static const QList<int>& RadioCodes();
  static const QList<int>& OtherCodes();

  TfrmOptionTitle* GetTitle() const { return frmFormatTitle; }
  TfrmImageRadioGroup* GetRadioGroup() const { return FTypes; }
  QComboBox* GetOtherBox() const { return cbOther; }
  // Presses the radio item at the index (as a click would) / picks the list item (as a user would).
  void ClickItem(int index);
  void PickOther(int index);

 private:
  void UpdateOther();
  void Changed();

  ILocalizerPtr FLocalizer;
  TfrmOptionTitle* frmFormatTitle;
  QWidget* pnlExportTypes;
  TfrmImageRadioGroup* FTypes;
  QComboBox* cbOther;
  TChangeEvent FOnChange;
};
