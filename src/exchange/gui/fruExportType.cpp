/*
 * Lets the user choose an export format through a radio group and, for the rarer formats, a combo
 * box beside its "Other" row. Two tables drive both controls: a table row's position is the
 * control's index, and its code is the value the frame reads and writes. GetExportType and
 * SetExportType translate between index and code. User choices in either control end in Changed,
 * which reports the code and then updates the combo box's enabled state.
 */
#include "fruExportType.h"

#include "duCoreImages.h"
#include "fruImageRadioGroup.h"
#include "fruOptionTitle.h"
#include "uExport4Common.h"

#include "uException.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A null Key marks a text that is shown as it is, without the localizer. Code -1 marks the "Other"
// row, which is no format itself.
struct TTypeItem {
  const char* Key;
  const char* Text;
  int Code;
};

// The order here is the order of the radio rows, and "Other" has to stay at kOtherIndex.
const TTypeItem kRadioItems[] = {
    {"langMsExcel97", "Microsoft Office Excel 97 - 2003", 0},
    {"langMsExcel2007", "Microsoft Office Excel 2007 - 2016", 1},
    {"langCSVFile", "Delimiter-separated values (CSV, DSV, TSV)", 9},
    {"langTextFile", "Text file (Fixed-width columns)", 8},
    {nullptr, "HTML", 6},
    {nullptr, "XML", 13},
    {"langOther", "Other", -1},
};

// Together with the radio items these rows cover the codes 0 to 17, each once. A code in both
// tables would be shown as its radio item.
const TTypeItem kOtherItems[] = {
    {"langMsWord97", "Microsoft Office Word 97 - 2003", 3},
    {"langMsWord2007", "Microsoft Office Word 2007 - 2016", 4},
    {"langMsAccess", "Microsoft Office Access", 2},
    {"langOpenDocumentSpreadsheet", "OpenDocument Spreadsheet", 15},
    {"langOpenDocumentText", "OpenDocument Text", 16},
    {nullptr, "DBF", 14},
    {nullptr, "PDF", 7},
    {nullptr, "RTF", 5},
    {nullptr, "DIF", 10},
    {nullptr, "SYLK", 11},
    {nullptr, "LaTex", 12},
    {nullptr, "JSON", 17},
};

// Zero-based position of "Other" in kRadioItems. It changes whenever a row is added or removed
// above it, as the box's place and the code lookup depend on it.
constexpr int kOtherIndex = 6;

QString ItemText(const ILocalizerPtr& localizer, const TTypeItem& item) {
  const QString text = QString::fromUtf8(item.Text);
  return item.Key ? localizer->LocalizeString(QString::fromLatin1(item.Key), text) : text;
}

// The sign is tested before the cast, so -1 is not turned into an export type.
int RadioImage(int code) {
  // "Other" takes a picture of its own; the rest show their file type's.
  return code < 0 ? 9 : GetExportTypeImageIndex(TDataExportType(code));
}
}  // namespace

// Built once from the table on the first call, in table order, so an index in this list is also a
// radio index. The reference stays valid between calls.
const QList<int>& TfrmExportType::RadioCodes() {
  static const QList<int> codes = [] {
    QList<int> list;
    for (const TTypeItem& item : kRadioItems) list << item.Code;
    return list;
  }();
  return codes;
}

const QList<int>& TfrmExportType::OtherCodes() {
  static const QList<int> codes = [] {
    QList<int> list;
    for (const TTypeItem& item : kOtherItems) list << item.Code;
    return list;
  }();
  return codes;
}

TfrmExportType::TfrmExportType(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)) {
  // Checked before the items are added, since ItemText calls the localizer without a test.
  VG_ASSERT(FLocalizer, "fruExportType: localizer must be assigned");
  setObjectName(QStringLiteral("frmExportType"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  frmFormatTitle = CreateFrame<TfrmOptionTitle>(this);
  frmFormatTitle->setObjectName(QStringLiteral("frmFormatTitle"));
  frmFormatTitle->SetCaption(QStringLiteral("Destination format"));
  frmFormatTitle->SetDescription(QStringLiteral("Select one of the available destination formats."));
  layout->addWidget(frmFormatTitle);

  pnlExportTypes = new QWidget(this);
  pnlExportTypes->setObjectName(QStringLiteral("pnlExportTypes"));
  auto* typesLayout = new QHBoxLayout(pnlExportTypes);
  typesLayout->setContentsMargins(22, 0, 0, 0);
  typesLayout->setSpacing(0);
  FTypes = CreateFrame<TfrmImageRadioGroup>(pnlExportTypes, 2, &GetCoreImages()->FileTypes);
  FTypes->setObjectName(QStringLiteral("rgExportTypes"));
  for (const TTypeItem& item : kRadioItems) FTypes->AddItem(ItemText(FLocalizer, item), RadioImage(item.Code));
  FTypes->setMinimumWidth(300);
  typesLayout->addWidget(FTypes, 1);
  layout->addWidget(pnlExportTypes);

  // The list of the other formats sits beside the "Other" row.
  cbOther = new QComboBox(FTypes);
  cbOther->setObjectName(QStringLiteral("cbOther"));
  for (const TTypeItem& item : kOtherItems) cbOther->addItem(ItemText(FLocalizer, item));
  cbOther->setCurrentIndex(0);
  const QRadioButton* other = FTypes->GetButton(kOtherIndex);
  const int otherWidth = other->sizeHint().width();
  // The box is placed by hand: right of the picture and the button, and centred in its row. With a
  // row height of 30 and a box height of 22, the top is 6 * 30 + (30 - 22) / 2 = 184.
  cbOther->setGeometry(GetCoreImages()->FileTypes.GetImageSize().width() + 12 + otherWidth,
                       kOtherIndex * FTypes->GetRowHeight() + (FTypes->GetRowHeight() - cbOther->sizeHint().height()) / 2,
                       260, cbOther->sizeHint().height());
  // The limit keeps the radio button from stretching across the row into the area of the box.
  FTypes->GetButton(kOtherIndex)->setMaximumWidth(otherWidth + 4);
  cbOther->raise();
  cbOther->show();
  layout->addStretch(1);

  FTypes->Select(0);
  FTypes->SetOnChange([this](TfrmImageRadioGroup*) { Changed(); });
  // Qt emits activated for a choice by the user and not for setCurrentIndex, so SetExportType can
  // set the box without reaching Changed.
  connect(cbOther, &QComboBox::activated, this, [this] { Changed(); });
  UpdateOther();
}

TfrmExportType::~TfrmExportType() = default;

// Without a selected radio item the result is 0, which is also the code of the first radio item,
// so 0 does not prove that a choice was made.
int TfrmExportType::GetExportType() const {
  const int index = FTypes->GetSelectedIndex();
  if (index < 0) return 0;
  if (index != kOtherIndex) return RadioCodes().at(index);
  const int other = cbOther->currentIndex();
  return other < 0 ? 0 : OtherCodes().at(other);
}

// Code 9 is found at radio index 2. Code 7 is no radio item, so "Other" is chosen and the box goes
// to index 6, PDF. Code -1 matches the "Other" row itself and leaves the box alone.
void TfrmExportType::SetExportType(int code) {
  const int radio = RadioCodes().indexOf(code);
  if (radio >= 0 && radio != kOtherIndex) {
    FTypes->Select(radio);
  } else {
    FTypes->Select(kOtherIndex);
    const int other = OtherCodes().indexOf(code);
    if (other >= 0) cbOther->setCurrentIndex(other);
  }
  // Called directly, so the box's state does not depend on a change event from the radio group.
  UpdateOther();
}

void TfrmExportType::ClickItem(int index) {
  if (index < 0 || index >= FTypes->GetItemCount()) return;
  FTypes->GetButton(index)->click();
}

// A disabled box refuses the pick, as it would for a user. The index is set before the signal
// because Changed reads it from the box, and the signal is emitted by hand because setCurrentIndex
// does not send it.
void TfrmExportType::PickOther(int index) {
  if (!cbOther->isEnabled() || index < 0 || index >= cbOther->count()) return;
  cbOther->setCurrentIndex(index);
  emit cbOther->activated(index);
}

void TfrmExportType::UpdateOther() {
  cbOther->setEnabled(FTypes->GetSelectedIndex() == kOtherIndex);
}

// The handler runs first. UpdateOther then reads the radio group afresh, so the box also fits a
// format the handler itself has set.
void TfrmExportType::Changed() {
  if (FOnChange) FOnChange(this, GetExportType());
  UpdateOther();
}
