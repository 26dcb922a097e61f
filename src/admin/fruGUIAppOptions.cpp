/*
 * Builds the preferences and confirmations pages of an options frame, asking overridable methods
 * for the function that creates each page.
 */
#include "fruGUIAppOptions.h"

#include "dmImages.h"
#include "fruConfirmationsOptionsPage.h"
#include "fruPreferencesOptionsPage.h"
#include "uLocalizer.h"
#include "uPropertySuite.h"

TfrmGUIAppOptions::TfrmGUIAppOptions(QWidget* owner)
    : TfrmOptions(owner), FPropertySuite(std::make_unique<TPropertySuite>()) {
  setObjectName(QStringLiteral("frmGUIAppOptions"));
  SetImages(&GetImagesModule()->ilAppOptions);
}

TfrmGUIAppOptions::~TfrmGUIAppOptions() = default;

// Returns a function that makes the page, not the page itself; an override can return one for
// another page class, and CreatePages keeps the same id and help context.
TfrmGUIAppOptions::TOptionsPageClass TfrmGUIAppOptions::GetPreferencesPageClass() const {
  return [](QWidget* owner, int pageId, int helpContext) -> TfrmOptionsPage* {
    return CreateFrame<TfrmPreferencesOptionsPage>(owner, pageId, helpContext);
  };
}

TfrmGUIAppOptions::TOptionsPageClass TfrmGUIAppOptions::GetConfirmationsPageClass() const {
  return [](QWidget* owner, int pageId, int helpContext) -> TfrmOptionsPage* {
    return CreateFrame<TfrmConfirmationsOptionsPage>(owner, pageId, helpContext);
  };
}

// Pages are created without an owner and handed to AddPage. AddPages runs last, so a descendant's
// pages are added after these two.
void TfrmGUIAppOptions::CreatePages() {
  AddPage(GetPreferencesPageClass()(nullptr, kPreferencesPageId, kPreferencesHelpContext), 0, nullptr,
          LocalizeText(QStringLiteral("langPreferences"), QStringLiteral("Preferences")));
  AddPage(GetConfirmationsPageClass()(nullptr, kConfirmationsPageId, kConfirmationsHelpContext), 1, nullptr,
          LocalizeText(QStringLiteral("langConfirmations"), QStringLiteral("Confirmations")));
  AddPages();
}
