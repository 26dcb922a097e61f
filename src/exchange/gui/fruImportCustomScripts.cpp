/*
 * Puts a script suite with two tabs on the page and maps the before and after accessors to tabs 0
 * and 1. No copy of the texts is kept here; getters and setters go straight to the suite.
 */
#include "fruImportCustomScripts.h"

#include <QVBoxLayout>

TfrmImportCustomScripts::TfrmImportCustomScripts(QWidget* owner, ILocalizerPtr localizer,
                                                 TSQLEditorFactory editorFactory)
    : TfrmBase(owner) {
  if (!localizer) localizer = GetNullLocalizer();
  setObjectName(QStringLiteral("frmImportCustomScripts"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  frmScripts = CreateFrame<TfrmScriptSuite>(this, localizer, std::move(editorFactory));
  frmScripts->BeginTabsUpdate();
  // The order of the two AddScript calls fixes the indexes: this tab gets 0 and the next gets 1.
  // Swapping them would exchange the two scripts for the accessors below.
  frmScripts->AddScript(
      localizer->LocalizeString(QStringLiteral("langBeforeImport"), QStringLiteral("Before import")),
      QString(), QString());
  frmScripts->AddScript(
      localizer->LocalizeString(QStringLiteral("langAfterImport"), QStringLiteral("After import")), QString(),
      QString());
  frmScripts->EndTabsUpdate();
  layout->addWidget(frmScripts);
  setMinimumSize(560, 360);
}

TfrmImportCustomScripts::~TfrmImportCustomScripts() = default;

QString TfrmImportCustomScripts::GetScriptBefore() const {
  return frmScripts->GetScriptText(0);
}

void TfrmImportCustomScripts::SetScriptBefore(const QString& text) {
  frmScripts->SetScriptText(0, text);
}

QString TfrmImportCustomScripts::GetScriptAfter() const {
  return frmScripts->GetScriptText(1);
}

void TfrmImportCustomScripts::SetScriptAfter(const QString& text) {
  frmScripts->SetScriptText(1, text);
}
