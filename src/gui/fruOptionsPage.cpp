/*
 * Fixes the order in which an options page is set up, loaded and saved, and leaves the work of
 * each step to virtual methods that a page overrides.
 */
#include "fruOptionsPage.h"

#include "fruTitle.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"

TfrmOptionsPage::TfrmOptionsPage(QWidget* owner, int pageId, int helpContext)
    : TfrmTitled(owner), FPageId(pageId), FHelpContext(helpContext) {}

TfrmOptionsPage::~TfrmOptionsPage() = default;

void TfrmOptionsPage::AfterConstruction() {
  // The guard keeps a second call from setting the title link again.
  if (IsConstructed()) return;
  TfrmTitled::AfterConstruction();
  if (CanResetToDefaults())
    GetTitleFrame()->SetLink(
        true, LocalizeText(QStringLiteral("langResetToDefaults"), QStringLiteral("Reset to defaults")),
        [this](TfrmTitle*) { ResetToDefaults(); });
}

void TfrmOptionsPage::LoadOptions() {
  ReadOptions();
  AfterReadOptions();
}

void TfrmOptionsPage::SaveOptions() {
  WriteOptions();
}

void TfrmOptionsPage::FocusFirstControl() {
  // A page that overrides GetFirstControl also decides here which control gets the focus.
  FocusControlSafely(GetFirstControl());
}

QWidget* TfrmOptionsPage::GetFirstControl() {
  return FindFirstTabStop(this);
}
