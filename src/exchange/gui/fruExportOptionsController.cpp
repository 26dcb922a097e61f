/*
 * Stacks four option sections (header and footer, fields, data formats, format options) in equal
 * rows and lets the owner steer them. Sections() gives the one order used for both setup and
 * placement. Customize clicks go to handlers the owner installs, and through two setters the owner
 * says whether the header and footer section and the format options section apply to the selected
 * format.
 */
#include "fruExportOptionsController.h"


#include "uException.h"

#include <QResizeEvent>

namespace {
const char kHeaderFooterDescription[] =
    "Set header and footer text for the result file. This text will appear before or after data in the "
    "result file respectively.";
const char kNoHeaderFooter[] = "Header and footer are not applicable for the selected file format.";
const char kNoAdvancedOptions[] = "There are no advanced options applicable for the selected file format.";
}  // namespace

TfrmExportDataFormatsTitle::TfrmExportDataFormatsTitle(QWidget* owner) : TfrmOptionTitle(owner) {
  setObjectName(QStringLiteral("frmExportDataFormatsTitle"));
  SetCaption(QStringLiteral("Data formats"));
  SetDescription(QStringLiteral(
      "Customize formats applied to exported data. Edit the format masks to adjust the result format in the "
      "way you need."));
}

TfrmExportDataFormatsTitle::~TfrmExportDataFormatsTitle() = default;

// Caption and description start empty because both depend on the selected format; SetFormatOptions
// supplies them.
TfrmExportFormatOptionsTitle::TfrmExportFormatOptionsTitle(QWidget* owner) : TfrmOptionTitle(owner) {
  setObjectName(QStringLiteral("frmExportFormatOptionsTitle"));
  SetCaption(QString());
  SetDescription(QString());
}

TfrmExportFormatOptionsTitle::~TfrmExportFormatOptionsTitle() = default;

TfrmExportOptionsController::TfrmExportOptionsController(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)) {
  // Tests the member, since the parameter has already been moved from. SetHeaderFooterApplicable
  // and SetFormatOptions use the localizer without a further test.
  VG_ASSERT(FLocalizer, "fruExportOptionsController: localizer must be assigned");
  setObjectName(QStringLiteral("frmExportOptionsController"));
  frmHeaderAndFooterTitle = CreateFrame<TfrmOptionTitle>(this);
  frmHeaderAndFooterTitle->setObjectName(QStringLiteral("frmHeaderAndFooterTitle"));
  frmHeaderAndFooterTitle->SetCaption(QStringLiteral("Header and footer"));
  frmHeaderAndFooterTitle->SetDescription(QString::fromLatin1(kHeaderFooterDescription));
  frmFieldsTitle = CreateFrame<TfrmOptionTitle>(this);
  frmFieldsTitle->setObjectName(QStringLiteral("frmFieldsTitle"));
  frmFieldsTitle->SetCaption(QStringLiteral("Fields"));
  frmFieldsTitle->SetDescription(
      QStringLiteral("Select fields for export. By default all fields except BLOBs will be exported. "));
  FDataFormatsTitle = CreateFrame<TfrmExportDataFormatsTitle>(this);
  FFormatOptionsTitle = CreateFrame<TfrmExportFormatOptionsTitle>(this);
  // Sections() returns the member pointers as they stand, so all four frames must be created
  // before this loop and before PlaceSections.
  for (TfrmOptionTitle* title : Sections()) {
    title->ShowCustomize(true);
    title->setMinimumHeight(60);
  }
  setMinimumHeight(4 * 60);
  PlaceSections();
}

TfrmExportOptionsController::~TfrmExportOptionsController() = default;

QList<TfrmOptionTitle*> TfrmExportOptionsController::Sections() const {
  return {frmHeaderAndFooterTitle, frmFieldsTitle, FDataFormatsTitle, FFormatOptionsTitle};
}

// No layout manages the rows; they are placed by hand here, again after each resize. Integer
// division can leave up to three pixels free at the bottom: a height of 250 gives rows of 62 at 0,
// 62, 124 and 186, ending at 248.
void TfrmExportOptionsController::PlaceSections() {
  const QList<TfrmOptionTitle*> sections = Sections();
  const int height = this->height() / int(sections.size());
  for (int i = 0; i < sections.size(); ++i) sections[i]->setGeometry(0, i * height, width(), height);
}

void TfrmExportOptionsController::resizeEvent(QResizeEvent* event) {
  TfrmBase::resizeEvent(event);
  PlaceSections();
}

// Switches the frame and its link together and swaps the description to match. Both texts go
// through the localizer, with the English constant passed beside the key; the constructor sets the
// English text directly.
void TfrmExportOptionsController::SetHeaderFooterApplicable(bool applicable) {
  frmHeaderAndFooterTitle->setEnabled(applicable);
  frmHeaderAndFooterTitle->EnableCustomizeLink(applicable);
  frmHeaderAndFooterTitle->SetDescription(
      applicable ? FLocalizer->LocalizeString(QStringLiteral("langHeaderAndFooterDescription"),
                                              QString::fromLatin1(kHeaderFooterDescription))
                 : FLocalizer->LocalizeString(QStringLiteral("langNoHeaderAndFooterForSelectedFormat"),
                                              QString::fromLatin1(kNoHeaderFooter)));
}

// When enabled is false the given description is ignored in favour of the "no advanced options"
// text, but the caption is still shown, so it has to be passed in either case.
void TfrmExportOptionsController::SetFormatOptions(bool enabled, const QString& caption,
                                                   const QString& description) {
  FFormatOptionsTitle->setEnabled(enabled);
  FFormatOptionsTitle->EnableCustomizeLink(enabled);
  FFormatOptionsTitle->SetCaption(caption);
  FFormatOptionsTitle->SetDescription(
      enabled ? description
              : FLocalizer->LocalizeString(QStringLiteral("langNoAdvancedOptionsForSelectedFileFormat"),
                                           QString::fromLatin1(kNoAdvancedOptions)));
}

// The handler moves on to the section's title and no copy stays here, so whatever it captures must
// still be alive when the link is clicked. The three setters below work the same way.
void TfrmExportOptionsController::SetOnDataFormatsClick(std::function<void()> handler) {
  FDataFormatsTitle->SetOnCustomizeClick(std::move(handler));
}

void TfrmExportOptionsController::SetOnFormatOptionsClick(std::function<void()> handler) {
  FFormatOptionsTitle->SetOnCustomizeClick(std::move(handler));
}

void TfrmExportOptionsController::SetOnHeaderFooterClick(std::function<void()> handler) {
  frmHeaderAndFooterTitle->SetOnCustomizeClick(std::move(handler));
}

void TfrmExportOptionsController::SetOnFieldsClick(std::function<void()> handler) {
  frmFieldsTitle->SetOnCustomizeClick(std::move(handler));
}
