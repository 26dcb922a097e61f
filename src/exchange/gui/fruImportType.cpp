/*
 * Shows the import types as a radio group with pictures and reports the user's choice as a type
 * code. The row index serves directly as the code, and a flag separates selection by the program
 * from selection by the user.
 */
#include "fruImportType.h"

#include "duCoreImages.h"
#include "fruImageRadioGroup.h"
#include "fruOptionTitle.h"
#include "uImport3Common.h"

#include "uException.h"

#include <QRadioButton>
#include <QVBoxLayout>

TfrmImportType::TfrmImportType(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)) {
  VG_ASSERT(FLocalizer, "fruImportType: localizer must be assigned");
  setObjectName(QStringLiteral("frmImportType"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frmTitle = CreateFrame<TfrmOptionTitle>(this);
  frmTitle->SetCaption(
      FLocalizer->LocalizeString(QStringLiteral("langSourceFormat"), QStringLiteral("Source format ")));
  frmTitle->SetDescription(
      FLocalizer->LocalizeString(QStringLiteral("langSelectSourceFormat"),
                                 QStringLiteral("Select one of the available source formats.")));
  layout->addWidget(frmTitle);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlImportTypes"));
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(22, 0, 0, 0);
  FTypes = CreateFrame<TfrmImageRadioGroup>(panel, 4, &GetCoreImages()->FileTypes);
  // Items are added in code order without gaps, so GetImportType and SetImportType need no mapping
  // between row and type.
  for (int type = 0; type < ImportTypeCount; ++type)
    FTypes->AddItem(ImportTypeCaption(type), ImportTypeImageIndex(type));
  FTypes->setMinimumHeight(ImportTypeCount * FTypes->GetRowHeight() + 4);
  panelLayout->addWidget(FTypes);
  layout->addWidget(panel);
  // The first selection is made before the handler is installed, so building the frame reports no
  // change.
  FTypes->Select(0);
  FTypes->SetOnChange([this](TfrmImageRadioGroup*) {
    if (!FSelecting && FOnTypeChange) FOnTypeChange(GetImportType());
  });
}

TfrmImportType::~TfrmImportType() = default;

int TfrmImportType::GetImportType() const {
  // A selection index of -1 is returned as type 0, so callers do not get a negative code.
  return std::max(0, FTypes->GetSelectedIndex());
}

void TfrmImportType::SetImportType(int type) {
  // The check precedes the flag, so if it raises, FSelecting is not left set and user changes are
  // still reported.
  CheckImportType(type);
  FSelecting = true;
  FTypes->Select(type);
  FSelecting = false;
}
