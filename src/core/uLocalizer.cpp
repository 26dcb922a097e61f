/*
 * Keeps the program's current language source and current form localizer, and looks up the code's
 * own texts. LocalizeText loads the source pointer once and passes it to LocalizeFromSource, which
 * picks between the translation and the default. The source is a bare atomic pointer that is not
 * owned, so it must outlive a lookup that has already loaded it; the localizer is shared and
 * guarded by a mutex.
 */
#include "uLocalizer.h"

#include "QLocal.h"
#include "QLocalUtils.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

std::atomic<TQCustomLanguageSource*> gCurrentSource{nullptr};

QMutex gLocalizerMutex;
ILocalizerPtr gCurrentLocalizer;

}  // namespace

QString TNullLocalizer::LocalizeString(const QString&, const QString& defaultText) {
  return defaultText;
}

ILocalizerPtr GetNullLocalizer() {
  static const ILocalizerPtr instance = std::make_shared<TNullLocalizer>();
  return instance;
}

void SetCurrentLanguageSource(TQCustomLanguageSource* source) {
  gCurrentSource.store(source);
}

TQCustomLanguageSource* GetCurrentLanguageSource() {
  return gCurrentSource.load();
}

void SetCurrentLocalizer(ILocalizerPtr localizer) {
  const QMutexLocker lock(&gLocalizerMutex);
  gCurrentLocalizer = std::move(localizer);
}

ILocalizerPtr GetCurrentLocalizer() {
  {
    // The copy made under the lock keeps the localizer alive for the caller even if another thread
    // replaces it next.
    const QMutexLocker lock(&gLocalizerMutex);
    if (gCurrentLocalizer) return gCurrentLocalizer;
  }
  return GetNullLocalizer();
}

QString LocalizeFromSource(const TQCustomLanguageSource* source, const QString& key,
                           const QString& defaultText) {
  if (!source) return defaultText;
  QString translation;
  switch (source->LookupString(kHardcodedStringsSection, key, translation)) {
    case TQLookupResult::NoLanguage:
      return defaultText;
    case TQLookupResult::Missing:
      return DecodeLanguageValue(defaultText);
    case TQLookupResult::Found:
      break;
  }
  // The default is decoded first because its decoded form is what the translation's placeholders
  // are compared with.
  const QString decodedDefault = DecodeLanguageValue(defaultText);
  return SameFormatPlaceholders(translation, decodedDefault) ? translation : decodedDefault;
}

QString LocalizeText(const QString& key, const QString& defaultText) {
  return LocalizeFromSource(GetCurrentLanguageSource(), key, defaultText);
}
