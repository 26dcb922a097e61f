/*
 * Connects language sources with the localizers that apply their texts. A source keeps the active
 * language index and a list of attached localizers; changing the index asks the handlers, opens or
 * closes the language, has the localizers localize and then reports the change. Source and
 * localizer hold bare pointers to each other, so whichever goes first has to tell the other. The
 * language settings read and write the general section of the open language and otherwise fall
 * back on fields. Helper functions translate font character sets to names and code pages.
 */
#include "QLocal.h"

#include "QLocalUtils.h"
#include "uEncodingUtils.h"

#include <algorithm>
#include <array>

namespace {

struct TCharSetName {
  const char16_t* name;
  int number;
};

// Both lookup directions scan this table, so names and numbers must stay unique for a value to
// survive being written and read back.
constexpr std::array<TCharSetName, 19> kCharSets{{
    {u"ANSI_CHARSET", 0},      {u"DEFAULT_CHARSET", 1},    {u"SYMBOL_CHARSET", 2},
    {u"MAC_CHARSET", 77},      {u"SHIFTJIS_CHARSET", 128}, {u"HANGEUL_CHARSET", 129},
    {u"JOHAB_CHARSET", 130},   {u"GB2312_CHARSET", 134},   {u"CHINESEBIG5_CHARSET", 136},
    {u"GREEK_CHARSET", 161},   {u"TURKISH_CHARSET", 162},  {u"VIETNAMESE_CHARSET", 163},
    {u"HEBREW_CHARSET", 177},  {u"ARABIC_CHARSET", 178},   {u"BALTIC_CHARSET", 186},
    {u"RUSSIAN_CHARSET", 204}, {u"THAI_CHARSET", 222},     {u"EASTEUROPE_CHARSET", 238},
    {u"OEM_CHARSET", 255},
}};

// Switches the source to a section and back again, also when the work in between raises.
class TSectionSwitch {
 public:
  // The old section is saved in the initializer list, before the body switches to the new one.
  TSectionSwitch(TQCustomLanguageSource* source, const QString& section)
      : FSource(source), FSaved(source->GetCurrentSection()) {
    FSource->SetCurrentSection(section);
  }
  ~TSectionSwitch() { FSource->SetCurrentSection(FSaved); }
  // A copy would restore the saved section a second time, at the end of its own life.
  TSectionSwitch(const TSectionSwitch&) = delete;
  TSectionSwitch& operator=(const TSectionSwitch&) = delete;

 private:
  TQCustomLanguageSource* FSource;
  QString FSaved;
};

}  // namespace

// Case does not matter: "russian_charset" gives 204. An empty or unknown name gives
// DEFAULT_CHARSET.
int FontCharSetFromName(const QString& name) {
  const QString upper = name.toUpper();
  for (const auto& entry : kCharSets)
    if (upper == QStringView(entry.name)) return entry.number;
  return DEFAULT_CHARSET;
}

// A number outside the table is written as "DEFAULT_CHARSET", so it reads back as 1 and the
// original number is lost.
QString FontCharSetToName(int charSet) {
  for (const auto& entry : kCharSets)
    if (entry.number == charSet) return QString::fromUtf16(entry.name);
  return QStringLiteral("DEFAULT_CHARSET");
}

// Zero means that no code page is known, which includes DEFAULT_CHARSET (1) and SYMBOL_CHARSET
// (2). For OEM_CHARSET the result is the Windows identifier for the system's OEM code page, not a
// concrete page number.
int CodePageOfFontCharSet(int charSet) {
  switch (charSet) {
    case 0:  // ANSI_CHARSET
      return 1252;
    case 77:  // MAC_CHARSET
      return 10000;
    case 128:  // SHIFTJIS_CHARSET
      return 932;
    case 129:  // HANGEUL_CHARSET
      return 949;
    case 130:  // JOHAB_CHARSET
      return 1361;
    case 134:  // GB2312_CHARSET
      return 936;
    case 136:  // CHINESEBIG5_CHARSET
      return 950;
    case 161:  // GREEK_CHARSET
      return 1253;
    case 162:  // TURKISH_CHARSET
      return 1254;
    case 163:  // VIETNAMESE_CHARSET
      return 1258;
    case 177:  // HEBREW_CHARSET
      return 1255;
    case 178:  // ARABIC_CHARSET
      return 1256;
    case 186:  // BALTIC_CHARSET
      return 1257;
    case 204:  // RUSSIAN_CHARSET
      return 1251;
    case 222:  // THAI_CHARSET
      return 874;
    case 238:  // EASTEUROPE_CHARSET
      return 1250;
    case 255:  // OEM_CHARSET
      return CP_OEMCP;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// TQCustomLanguageSource

TQCustomLanguageSource::TQCustomLanguageSource()
    : FActiveSettings(std::make_unique<TQLanguageSettings>(this)) {}

TQCustomLanguageSource::~TQCustomLanguageSource() {
  NotifySourceGone();
}

void TQCustomLanguageSource::BeforeDestruction() {
  // The language is closed while the localizers are still attached; only then are they told that
  // the source is going. The destructor's own notification finds an empty list after this.
  if (FActiveLanguage >= 0) CloseLanguage();
  NotifySourceGone();
  TCoreObject::BeforeDestruction();
}

void TQCustomLanguageSource::NotifySourceGone() {
  // The list is emptied before the calls, so a repeated notification does nothing and no localizer
  // is told twice.
  const std::vector<TQCustomLocalizer*> localizers = std::exchange(FLocalizers, {});
  for (TQCustomLocalizer* localizer : localizers) localizer->SourceDestroyed(this);
}

void TQCustomLanguageSource::SetActiveLanguage(int index) {
  // While loading, the index is only remembered, without a range check, since the languages may
  // not be known yet. Clearing FInitialized lets EndLoading apply it without asking or informing
  // the change handlers.
  if (FLoading) {
    FLoadedActiveLanguage = index;
    FInitialized = false;
    return;
  }
  if (index < -1 || index >= GetLanguageCount())
    throw EQLocalError(QStringLiteral("Index out of bounds (%1)").arg(index));
  // Choosing the language that is already active opens nothing and raises no events.
  if (index != FActiveLanguage) {
    // The handlers are asked while the old language is still open, so a refusal leaves it
    // active and readable.
    if (FInitialized) {
      bool allow = true;
      DoLanguageChanging(index, allow);
      if (!allow) return;
    }
    const int previous = FActiveLanguage;
    // The new index is in place before OpenLanguage runs. If opening raises, the old index returns
    // and the error goes on to the caller, with no localizer touched.
    FActiveLanguage = index;
    if (index >= 0) {
      try {
        OpenLanguage();
      } catch (...) {
        FActiveLanguage = previous;
        throw;
      }
    } else {
      CloseLanguage();
    }
    // The localizers finish before the change is announced, so the handlers see the new texts.
    LocalizeAll();
    if (FInitialized) DoLanguageChanged();
  }
  // Reached only when the change was neither refused nor failed. From here on, changes go through
  // the handlers; the first one outside loading is silent.
  FInitialized = true;
}

void TQCustomLanguageSource::SetActiveSettings(const TQLanguageSettings& settings) {
  FActiveSettings->Assign(settings);
}

void TQCustomLanguageSource::AttachLocalizer(TQCustomLocalizer* localizer, bool localizeNow) {
  if (!localizer) return;
  // Attaching twice keeps a single entry, but still localizes again when asked to.
  if (!IsAttached(localizer)) FLocalizers.push_back(localizer);
  if (FActiveLanguage >= 0 && localizeNow) localizer->Localize();
}

void TQCustomLanguageSource::DetachLocalizer(TQCustomLocalizer* localizer) {
  std::erase(FLocalizers, localizer);
}

bool TQCustomLanguageSource::IsAttached(const TQCustomLocalizer* localizer) const {
  return std::find(FLocalizers.begin(), FLocalizers.end(), localizer) != FLocalizers.end();
}

void TQCustomLanguageSource::LocalizeAll() {
  // Localizing may attach or detach localizers, so the loop runs over a copy. The IsAttached test
  // compares pointers only and skips those that have left the list, and may be destroyed, since
  // the copy was made.
  const std::vector<TQCustomLocalizer*> localizers = FLocalizers;
  for (TQCustomLocalizer* localizer : localizers)
    if (IsAttached(localizer)) localizer->Localize();
}

void TQCustomLanguageSource::BeginLoading() {
  FLoading = true;
}

void TQCustomLanguageSource::EndLoading() {
  // Loading must be over before the remembered index is applied, or SetActiveLanguage would just
  // store it again.
  FLoading = false;
  const std::optional<int> index = std::exchange(FLoadedActiveLanguage, std::nullopt);
  // An index that no longer fits is dropped silently, where SetActiveLanguage would raise: with 3
  // languages, a loaded 5 leaves the active language as it was.
  if (index && *index >= -1 && *index < GetLanguageCount()) SetActiveLanguage(*index);
}

void TQCustomLanguageSource::DoLanguageChanging(int index, bool& allow) {
  const std::vector<TQCustomLocalizer*> localizers = FLocalizers;
  // Every attached localizer is asked, even after one has refused, and the source's own handler
  // comes last. They share one flag, so a later handler can overturn an earlier answer.
  for (TQCustomLocalizer* localizer : localizers)
    if (IsAttached(localizer)) localizer->DoLanguageChanging(index, allow);
  if (FOnLanguageChanging) FOnLanguageChanging(this, index, allow);
}

void TQCustomLanguageSource::DoLanguageChanged() {
  const std::vector<TQCustomLocalizer*> localizers = FLocalizers;
  for (TQCustomLocalizer* localizer : localizers)
    if (IsAttached(localizer)) localizer->DoLanguageChanged();
  if (FOnLanguageChanged) FOnLanguageChanged(this);
}

// Only a text missing from an open language has its default decoded like a text of the file;
// without a language the default is returned untouched.
QString TQCustomLanguageSource::ReadString(const QString& ident, const QString& defaultText) {
  QString value;
  switch (LookupString(GetCurrentSection(), ident, value)) {
    case TQLookupResult::Found:
      return value;
    case TQLookupResult::Missing:
      return DecodeLanguageValue(defaultText);
    case TQLookupResult::NoLanguage:
      break;
  }
  return defaultText;
}

// The base knows no texts, so ReadString answers with the caller's default until a descendant
// overrides this.
TQLookupResult TQCustomLanguageSource::LookupString(const QString&, const QString&, QString&) const {
  return TQLookupResult::NoLanguage;
}

void TQCustomLanguageSource::CheckWritable() const {
  if (IsReadOnly()) throw EQLocalError(QStringLiteral("Cannot write to source file (ReadOnly = True)!"));
}

// The base stores nothing: a writable source ignores the call and a read-only one raises. The
// other writing operations below do the same.
void TQCustomLanguageSource::WriteString(const QString&, const QString&) {
  CheckWritable();
}

void TQCustomLanguageSource::ReadSection(TQSectionValues& list) {
  list.clear();
}

void TQCustomLanguageSource::WriteSection(TQSectionValues&) {
  CheckWritable();
}

void TQCustomLanguageSource::EraseSection() {
  CheckWritable();
}

void TQCustomLanguageSource::Clear() {
  CheckWritable();
}

// ---------------------------------------------------------------------------------------------------
// TQLanguageSettings

TQLanguageSettings::TQLanguageSettings(TQCustomLanguageSource* source) : FSource(source) {
  if (!source) throw EQLocalError(QStringLiteral("Language source must be specified!"));
}

bool TQLanguageSettings::ReadsFile() const {
  return FSource->GetActiveLanguage() >= 0;
}

// When this is false, the setters keep the value in a field instead, so a read-only language file
// does not make them raise.
bool TQLanguageSettings::WritesFile() const {
  return ReadsFile() && !FSource->IsReadOnly();
}

QString TQLanguageSettings::ReadGeneral(const QString& ident) const {
  // The caller's current section comes back when this object leaves scope, also after an error.
  const TSectionSwitch section(FSource, kGeneralSettingsSection);
  return FSource->ReadString(ident, QString());
}

void TQLanguageSettings::WriteGeneral(const QString& ident, const QString& value) {
  const TSectionSwitch section(FSource, kGeneralSettingsSection);
  FSource->WriteString(ident, value);
}

QString TQLanguageSettings::GetLanguageName() const {
  if (!ReadsFile()) return QStringLiteral("Default");
  return ReadGeneral(kLanguageNameKey);
}

void TQLanguageSettings::SetLanguageName(const QString& name) {
  if (FSource->IsLoading()) return;
  if (WritesFile())
    WriteGeneral(kLanguageNameKey, name);
  else
    FLanguageName = name;
}

TQBiDiMode TQLanguageSettings::GetBiDiMode() const {
  if (!ReadsFile()) return FBiDiMode;
  bool ok = false;
  const int mode = ReadGeneral(kBiDiModeKey).toInt(&ok);
  // A missing, non-numeric or out-of-range value counts as left to right, so the cast receives
  // only valid modes.
  return ok && mode >= bdLeftToRight && mode <= bdRightToLeftReadingOnly ? TQBiDiMode(mode) : bdLeftToRight;
}

void TQLanguageSettings::SetBiDiMode(TQBiDiMode mode) {
  // Values arriving while the source loads are ignored.
  if (FSource->IsLoading()) return;
  if (WritesFile())
    WriteGeneral(kBiDiModeKey, QString::number(int(mode)));
  else
    FBiDiMode = mode;
}

int TQLanguageSettings::GetFontCharSet() const {
  if (!ReadsFile()) return FFontCharSet;
  return FontCharSetFromName(ReadGeneral(kFontCharSetKey));
}

void TQLanguageSettings::SetFontCharSet(int charSet) {
  if (FSource->IsLoading()) return;
  if (WritesFile())
    WriteGeneral(kFontCharSetKey, FontCharSetToName(charSet));
  else
    FFontCharSet = charSet;
}

void TQLanguageSettings::Assign(const TQLanguageSettings& source) {
  if (&source == this) return;
  // Values pass through the getters and setters, so each side uses its file or its fields
  // depending on its own state. The language name is not copied.
  SetBiDiMode(source.GetBiDiMode());
  SetFontCharSet(source.GetFontCharSet());
}

// ---------------------------------------------------------------------------------------------------
// TQCustomLocalizer

TQCustomLocalizer::TQCustomLocalizer() = default;

TQCustomLocalizer::~TQCustomLocalizer() {
  if (FSource) FSource->DetachLocalizer(this);
}

void TQCustomLocalizer::BeforeDestruction() {
  // Detaching and clearing the pointer here leaves the destructor nothing to do.
  if (FSource) FSource->DetachLocalizer(this);
  FSource = nullptr;
  TCoreObject::BeforeDestruction();
}

void TQCustomLocalizer::SetSource(TQCustomLanguageSource* source) {
  if (source == FSource) return;
  // No source counts as language -1, the same as a source without an active language.
  const int oldLanguage = FSource ? FSource->GetActiveLanguage() : -1;
  const int newLanguage = source ? source->GetActiveLanguage() : -1;
  if (FSource) FSource->DetachLocalizer(this);
  bool allow = true;
  // Only the indexes are compared: moving from language 0 of one source to language 0 of another
  // raises no events, yet still localizes.
  const bool languageChanges = oldLanguage != newLanguage;
  if (languageChanges) DoLanguageChanging(newLanguage, allow);
  FSource = source;
  if (languageChanges) DoLanguageChanged();
  // A refusal does not keep the old source; it only skips the immediate localizing.
  if (FSource) FSource->AttachLocalizer(this, allow);
}

void TQCustomLocalizer::SaveComponent() {
  if (FClearBeforeSave && FSource) FSource->EraseSection();
}

void TQCustomLocalizer::DoLanguageChanging(int index, bool& allow) {
  if (FOnLanguageChanging) FOnLanguageChanging(this, index, allow);
}

void TQCustomLocalizer::DoLanguageChanged() {
  if (FOnLanguageChanged) FOnLanguageChanged(this);
}

void TQCustomLocalizer::Localize() {
  // Without a root there is nothing to localize, so the call does nothing.
  if (FRoot) LocalizeComponent();
}

void TQCustomLocalizer::DoAfterLocalizeObject(QObject* object) {
  if (FOnAfterLocalizeObject) FOnAfterLocalizeObject(object);
}

void TQCustomLocalizer::SourceDestroyed(TQCustomLanguageSource* source) {
  if (source != FSource) return;
  // The pointer is cleared before localizing, so the pass runs without a source and cannot reach
  // the one being destroyed.
  FSource = nullptr;
  Localize();
}
