/*
 * Translates a form through the current localizer once it is built, and answers the localizer's
 * questions about the form.
 */
#include "fuLocalized.h"

#include "QLocalUtils.h"
#include "uLocalizer.h"

TfmLocalized::TfmLocalized(QWidget* owner) : TfmBase(owner) {
  SetLocalizationRoot(this);
}

TfmLocalized::~TfmLocalized() = default;

void TfmLocalized::AfterConstruction() {
  // A repeated call stops here, so the texts are not translated twice.
  if (IsConstructed()) return;
  TfmBase::AfterConstruction();
  GetCurrentLocalizer()->LocalizeObject(this);
}

void TfmLocalized::LocalizerLanguageChanging(QObject* /*sender*/, int /*languageIndex*/, bool& allowChange) {
  allowChange = FAllowLanguageChange;
}

void TfmLocalized::GetLanguageSection(QString& section) {
  section = QString::fromLatin1(metaObject()->className());
  // For example, TfmDialog gives "fmDialog".
  if (section.startsWith(u'T')) section.remove(0, 1);
}
