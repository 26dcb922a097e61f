#pragma once
// Localization of the code's own texts and of forms.
//
// Every user-visible text carries a "lang" key and its English default; the active language file
// may replace it (LocalizeText). The program's language source is registered here by whoever owns
// it; until then, and while no language is active, every text is its default.

#include "uObject.h"
#include "uStringLocalizer.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <type_traits>

class QObject;
class TQCustomLanguageSource;

// A localizer of texts and of forms, frames and the controls inside them.
class ILocalizer : public IStringLocalizer {
 public:
  static constexpr QUuid IID{0xC68EAD82, 0xF28B, 0x48E6, 0xB4, 0x3E, 0xAA, 0x69, 0x10, 0x4F, 0x7C, 0xA6};
  // Translates the object (a form, frame or other container) with everything inside it.
  virtual void LocalizeObject(QObject* object) = 0;
  // Keeps every localizer away from the component (sets the not-localizable bit of its tag).
  virtual void ExcludeFromLocalization(QObject* component) = 0;
};

using ILocalizerPtr = std::shared_ptr<ILocalizer>;

// Implemented by objects that want to adjust themselves after they were translated.
class IAfterLocalization {
 public:
  static constexpr QUuid IID{0xC8349A6D, 0x960B, 0x4EDD, 0xB4, 0x64, 0xAD, 0xB9, 0x17, 0xFB, 0xED, 0x7E};
  virtual ~IAfterLocalization() = default;
  virtual void AfterLocalization() = 0;
};

// Translates nothing: every text is its default.
class TNullLocalizer : public TObject, public ILocalizer {
  VG_CLASS(TNullLocalizer, TObject)
 public:
  QString LocalizeString(const QString& key, const QString& defaultText) override;
  void LocalizeObject(QObject*) override {}
  void ExcludeFromLocalization(QObject*) override {}
};

// The one shared null localizer, created on the first request.
ILocalizerPtr GetNullLocalizer();

// The language source code texts are read from (not owned; null for none). The owner of the program's
// source registers it and registers null again before the source goes away.
void SetCurrentLanguageSource(TQCustomLanguageSource* source);
TQCustomLanguageSource* GetCurrentLanguageSource();

// The program's localizer for forms; the null localizer while none is registered.
void SetCurrentLocalizer(ILocalizerPtr localizer);
ILocalizerPtr GetCurrentLocalizer();

// The translation of key in the "hardcoded strings" section of the source's active language. Without
// a source or an active language: the default unchanged. With one: the decoded default when the key is
// missing, and also when the translation does not take the default's format arguments (see
// SameFormatPlaceholders), so a faulty translation can never break the formatting of its text.
// Safe to call from any thread: the source's current section is left alone.
QString LocalizeFromSource(const TQCustomLanguageSource* source, const QString& key,
                           const QString& defaultText);

// The translation of key in the active language of the current source, or defaultText.
QString LocalizeText(const QString& key, const QString& defaultText);

namespace localizer_detail {
inline QString ArgText(const QString& value) {
  return value;
}
inline QString ArgText(const char* value) {
  return QString::fromUtf8(value);
}
template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
QString ArgText(T value) {
  return QString::number(value);
}
}  // namespace localizer_detail

// LocalizeText of a QString::arg format ("%1", "%2" ...), filled with the arguments in one pass (an
// argument that holds "%2" is not filled again).
template <typename... Args>
QString LocalizeFormat(const QString& key, const QString& defaultFormat, const Args&... args) {
  return LocalizeText(key, defaultFormat).arg(localizer_detail::ArgText(args)...);
}
