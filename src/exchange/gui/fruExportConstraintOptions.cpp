/*
 * Two option frames that carry values between TExportOptions and their controls. LoadFrom fills
 * the controls and SaveTo writes them back; nothing reaches the options before SaveTo is called.
 * The frames write different fields, so both can save into the same options object. The first also
 * keeps its count controls enabled only while the limited export is chosen.
 */
#include "fruExportConstraintOptions.h"

#include "fruOptionTitle.h"
#include "uExport4Common.h"

#include "uException.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TfrmExportConstraintOptions::TfrmExportConstraintOptions(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmExportConstraintOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frmTitle = CreateFrame<TfrmOptionTitle>(this);
  frmTitle->SetCaption(QStringLiteral("Constraints"));
  frmTitle->SetDescription(QStringLiteral("Specify the number of records to export."));
  layout->addWidget(frmTitle);
  auto* body = new QVBoxLayout();
  body->setContentsMargins(22, 0, 0, 0);
  // Both radio buttons have this frame as parent, which makes them exclusive in Qt: checking one
  // unchecks the other.
  raExportAll = new QRadioButton(QStringLiteral("Export all records"), this);
  raExportAll->setObjectName(QStringLiteral("raExportAll"));
  raExportAll->setChecked(true);
  body->addWidget(raExportAll);
  auto* row = new QHBoxLayout();
  raExportOnly = new QRadioButton(QStringLiteral("Export only first"), this);
  raExportOnly->setObjectName(QStringLiteral("raExportOnly"));
  row->addWidget(raExportOnly);
  edExportRecCount = new QSpinBox(this);
  edExportRecCount->setObjectName(QStringLiteral("edExportRecCount"));
  // A spin box stops at 99 by default, so without this range a loaded count of 500 would be saved
  // back as 99. Zero is accepted.
  edExportRecCount->setRange(0, std::numeric_limits<int>::max());
  edExportRecCount->setMinimumWidth(100);
  row->addWidget(edExportRecCount);
  laRecords = new QLabel(QStringLiteral("record(s)"), this);
  laRecords->setObjectName(QStringLiteral("laRecords"));
  row->addWidget(laRecords);
  row->addStretch(1);
  body->addLayout(row);
  layout->addLayout(body);
  // Listening to one button is enough, since choosing the other one unchecks it and so toggles it
  // too.
  connect(raExportOnly, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  // No toggle has happened yet, so the first state, with the count disabled, is set by hand.
  UpdateEnabling();
}

TfrmExportConstraintOptions::~TfrmExportConstraintOptions() = default;

void TfrmExportConstraintOptions::UpdateEnabling() {
  edExportRecCount->setEnabled(raExportOnly->isChecked());
  laRecords->setEnabled(raExportOnly->isChecked());
}

// A mode other than exmAll selects the limited export, which SaveTo then writes as exmNumber. A
// negative count is raised to 0 by the spin box.
void TfrmExportConstraintOptions::LoadFrom(const TExportOptions& options) {
  (options.ExportMode == exmAll ? raExportAll : raExportOnly)->setChecked(true);
  edExportRecCount->setValue(options.ExportRecCount);
  // The toggled signal comes only when the button changes, so the state is set here for the case
  // where it was already right.
  UpdateEnabling();
}

// The count is written even when all records are exported: loading exmAll with 50 and saving gives
// exmAll and 50 again, so the number survives a switch of mode. The pointer must not be null.
void TfrmExportConstraintOptions::SaveTo(TExportOptions* options) const {
  options->ExportMode = raExportOnly->isChecked() ? exmNumber : exmAll;
  options->ExportRecCount = edExportRecCount->value();
}

TfrmAfterExportOptions::TfrmAfterExportOptions(QWidget* owner, bool multipleFiles, ILocalizerPtr localizer)
    : TfrmBase(owner) {
  // Checked in both cases, although only the plural captions are looked up through the localizer;
  // the singular ones are fixed text.
  VG_ASSERT(localizer, "fruAfterExportOptions: localizer must be assigned");
  setObjectName(QStringLiteral("frmAfterExportOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frmTitle = CreateFrame<TfrmOptionTitle>(this);
  frmTitle->SetCaption(QStringLiteral("Actions"));
  frmTitle->SetDescription(QStringLiteral("Select actions to be executed after export."));
  layout->addWidget(frmTitle);
  auto* body = new QVBoxLayout();
  body->setContentsMargins(22, 0, 0, 0);
  chShowFile = new QCheckBox(multipleFiles ? localizer->LocalizeString(QStringLiteral("langOpenFiles"),
                                                                       QStringLiteral("Open files"))
                                           : QStringLiteral("Open file"),
                             this);
  chShowFile->setObjectName(QStringLiteral("chShowFile"));
  body->addWidget(chShowFile);
  chPrintFile = new QCheckBox(multipleFiles ? localizer->LocalizeString(QStringLiteral("langPrintFiles"),
                                                                        QStringLiteral("Print files"))
                                            : QStringLiteral("Print file"),
                              this);
  chPrintFile->setObjectName(QStringLiteral("chPrintFile"));
  body->addWidget(chPrintFile);
  layout->addLayout(body);
}

TfrmAfterExportOptions::~TfrmAfterExportOptions() = default;

void TfrmAfterExportOptions::LoadFrom(const TExportOptions& options) {
  chShowFile->setChecked(options.ShowFile);
  chPrintFile->setChecked(options.PrintFile);
}

// Touches these two flags only, leaving the record range to the other frame. The pointer must not
// be null.
void TfrmAfterExportOptions::SaveTo(TExportOptions* options) const {
  options->ShowFile = chShowFile->isChecked();
  options->PrintFile = chPrintFile->isChecked();
}
