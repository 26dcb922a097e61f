/*
 * Shows the styles of one report in an editor frame and lets the user reset them or store them as
 * defaults. The frame works on the report's own style list, handed over when the dialog is shown,
 * so there is nothing to apply on closing and nothing to undo. The destructor disconnects the
 * frame from that list again.
 */
#include "fuReportStyleEditor.h"

#include "DatabaseReport.h"
#include "ReportSettings.h"
#include "fruOkCancel.h"
#include "fruStyleEditor.h"
#include "uLocalizer.h"
#include "uRegistry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmReportStyleEditor::TfmReportStyleEditor(QWidget* owner, TDatabaseReport* report)
    : TfmOKDialog(owner), FReport(report) {
  // The methods below use the report without testing it, so null is refused here.
  VG_ASSERT(report != nullptr, "Common\\Report\\fuReportStyleEditor: no report");
  setObjectName(QStringLiteral("fmReportStyleEditor"));
  SetFormCaption(LocalizeText(QStringLiteral("langReportStyleEditor"), QStringLiteral("Report Style Editor")));
  auto* layout = new QVBoxLayout(GetClientArea());
  frmStyleEditor = CreateFrame<TfrmStyleEditor>(GetClientArea());
  layout->addWidget(frmStyleEditor, 1);
  auto* buttons = new QHBoxLayout();
  buRestoreStyles = new QPushButton(QStringLiteral("Restore Styles"), GetClientArea());
  buRestoreStyles->setObjectName(QStringLiteral("buRestoreStyles"));
  buSaveAsDefault = new QPushButton(QStringLiteral("Save As Default"), GetClientArea());
  buSaveAsDefault->setObjectName(QStringLiteral("buSaveAsDefault"));
  buttons->addWidget(buRestoreStyles);
  buttons->addWidget(buSaveAsDefault);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(buRestoreStyles, &QPushButton::clicked, this, [this] { RestoreStyles(); });
  connect(buSaveAsDefault, &QPushButton::clicked, this, [this] { SaveAsDefault(); });
  // Edits apply at once: the dialog only closes.
  frmOkCancel->GetOKButton()->hide();
  frmOkCancel->GetCancelButton()->setText(LocalizeText(QStringLiteral("langClose"), QStringLiteral("Close")));
  resize(760, 460);
}

TfmReportStyleEditor::~TfmReportStyleEditor() {
  // The frame's preview must not outlive the dialog's hold on the styles.
  if (FReport) FReport->Document.Styles.OnChange = nullptr;
}

void TfmReportStyleEditor::FormShow(QObject* sender) {
  TfmOKDialog::FormShow(sender);
  // The frame receives the address of the report's list, not a copy, so the report has to outlive
  // the dialog.
  frmStyleEditor->SetStyles(&FReport->Document.Styles);
}

void TfmReportStyleEditor::RestoreStyles() {
  FReport->InitStyles();
  // InitStyles changes the list behind the frame's back; without the reload the frame could go on
  // showing entries from before.
  frmStyleEditor->Reload();
}

void TfmReportStyleEditor::SaveAsDefault() {
  // Writes the styles as they stand now, including edits made in this dialog.
  FReport->Document.Styles.SaveToRegistry(DefaultReportStylesKey(), TRegRootKey::CurrentUser);
}
