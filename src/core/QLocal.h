#pragma once
// Language sources and localizers.
//
// A language source knows the languages (name and file of each), which one is active and how to
// read and write the texts of the active language by section and key. Localizers attach to a source
// and are told when the active language changes; the form localizer (a descendant of
// TQCustomLocalizer) then translates the form or frame it was given as its root. The settings of the
// active language (its display name, reading order and font character set) live in the file's
// "General Settings" section and are read through TQLanguageSettings.

#include "uCoreObject.h"
#include "uException.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TQCustomLocalizer;
class TQLanguageSettings;

VG_DECLARE_EXCEPTION(EQLocalError, Exception);

// Sections and keys of a language file.
inline const QString kGeneralSettingsSection = QStringLiteral("General Settings");
inline const QString kHardcodedStringsSection = QStringLiteral("hardcoded strings");
inline const QString kLanguageNameKey = QStringLiteral("LanguageName");
inline const QString kBiDiModeKey = QStringLiteral("BiDiMode");
inline const QString kFontCharSetKey = QStringLiteral("FontCharSet");

// Reading order of the forms of a language.
enum TQBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

// Font character sets by number, as language files name them.
constexpr int DEFAULT_CHARSET = 1;
// The number of a character set name ("RUSSIAN_CHARSET" 204; compared ignoring case); any name
// outside the table gives DEFAULT_CHARSET.
int FontCharSetFromName(const QString& name);
// The name of a character set number; "DEFAULT_CHARSET" for numbers outside the table.
QString FontCharSetToName(int charSet);
// The 8-bit code page texts of a character set are written in (RUSSIAN_CHARSET 1251,
// EASTEUROPE_CHARSET 1250, ANSI_CHARSET 1252, ...); 0 for DEFAULT_CHARSET, SYMBOL_CHARSET and
// numbers outside the table.
int CodePageOfFontCharSet(int charSet);

// The key and value pairs of one section, in file order.
using TQSectionValues = QList<std::pair<QString, QString>>;

using TQLanguageChangingEvent = std::function<void(TObject* sender, int index, bool& allow)>;
using TQLanguageChangedEvent = std::function<void(TObject* sender)>;

// How a lookup of one key ended.
enum class TQLookupResult { NoLanguage, Missing, Found };

// The base of language sources. It keeps the active language, the settings, the attached localizers
// and the current section; reading and writing texts are hooks that the file source implements
// (here reading gives the defaults and every write is refused).
class TQCustomLanguageSource : public TCoreObject {
  VG_CLASS(TQCustomLanguageSource, TCoreObject)
 public:
  TQCustomLanguageSource();
  ~TQCustomLanguageSource() override;
  void BeforeDestruction() override;

  // -1: no language, the built-in texts.
  int GetActiveLanguage() const { return FActiveLanguage; }
  // Raises EQLocalError "Index out of bounds (%d)" below -1 or past the last language. A change is
  // announced to the localizers and the handlers (not the first setting after creation) and may be
  // refused by them, which leaves the active language as it was. A language file that cannot be read
  // raises EQLocalError naming it and also leaves the active language as it was.
  void SetActiveLanguage(int index);
  virtual int GetLanguageCount() const { return 0; }

  TQLanguageSettings* GetActiveSettings() const { return FActiveSettings.get(); }
  // Copies the values.
  void SetActiveSettings(const TQLanguageSettings& settings);

  const QString& GetOriginalName() const { return FOriginalName; }
  void SetOriginalName(const QString& name) { FOriginalName = name; }

  const TQLanguageChangingEvent& OnLanguageChanging() const { return FOnLanguageChanging; }
  void SetOnLanguageChanging(TQLanguageChangingEvent handler) { FOnLanguageChanging = std::move(handler); }
  const TQLanguageChangedEvent& OnLanguageChanged() const { return FOnLanguageChanged; }
  void SetOnLanguageChanged(TQLanguageChangedEvent handler) { FOnLanguageChanged = std::move(handler); }

  // Adds the localizer once (not owned); with localizeNow and an active language it localizes at once.
  void AttachLocalizer(TQCustomLocalizer* localizer, bool localizeNow);
  void DetachLocalizer(TQCustomLocalizer* localizer);
  bool IsAttached(const TQCustomLocalizer* localizer) const;
  // Asks every attached localizer to localize its root.
  void LocalizeAll();

  // While the source is being set up from stored properties: SetActiveLanguage only remembers the
  // index, and EndLoading applies it when it is within -1 .. the last language.
  void BeginLoading();
  void EndLoading();
  bool IsLoading() const { return FLoading; }

  // Announcements, in this order: the attached localizers, then the handler.
  virtual void DoLanguageChanging(int index, bool& allow);
  virtual void DoLanguageChanged();
  // Makes the active language's texts readable (after any open file is closed); a source that
  // cannot must raise and leave what was open as it was.
  virtual void OpenLanguage() {}
  virtual void CloseLanguage() {}
  virtual QString GetCurrentSection() const { return FCurrentSection; }
  virtual bool IsReadOnly() const { return true; }
  virtual void SetCurrentSection(const QString& section) { FCurrentSection = section; }

  // The text of ident in the current section: without an active language the default as given;
  // with one, the decoded translation, or the decoded default when ident is missing.
  virtual QString ReadString(const QString& ident, const QString& defaultText);
  // The following raise EQLocalError "Cannot write to source file (ReadOnly = True)!" when the
  // source is read-only.
  virtual void WriteString(const QString& ident, const QString& value);
  // The current section's pairs, values decoded.
  virtual void ReadSection(TQSectionValues& list);
  virtual void WriteSection(TQSectionValues& list);
  // Removes the current section.
  virtual void EraseSection();
  // Empties the texts of the active language (in memory).
  virtual void Clear();

  // The decoded text of ident in section, without touching the current section, so that code
  // texts can be looked up from any thread while the GUI thread walks the form sections.
  virtual TQLookupResult LookupString(const QString& section, const QString& ident, QString& value) const;

 protected:
  void CheckWritable() const;

 private:
  void NotifySourceGone();

  int FActiveLanguage = -1;
  std::unique_ptr<TQLanguageSettings> FActiveSettings;
  QString FOriginalName = QStringLiteral("Original");
  QString FCurrentSection;
  std::vector<TQCustomLocalizer*> FLocalizers;
  TQLanguageChangingEvent FOnLanguageChanging;
  TQLanguageChangedEvent FOnLanguageChanged;
  bool FInitialized = false;
  bool FLoading = false;
  std::optional<int> FLoadedActiveLanguage;
};

// The settings of the active language. While no language is active (and while the source is
// read-only) they are kept here: bidi mode left to right, default character set, empty name.
class TQLanguageSettings : public TObject {
  VG_CLASS(TQLanguageSettings, TObject)
 public:
  // Raises EQLocalError "Language source must be specified!" without a source.
  explicit TQLanguageSettings(TQCustomLanguageSource* source);

  // "Default" without an active language; else "LanguageName" of "General Settings" (empty when missing).
  virtual QString GetLanguageName() const;
  virtual void SetLanguageName(const QString& name);
  // "BiDiMode" 0 .. 3; missing, unparsable or other numbers read as left to right.
  virtual TQBiDiMode GetBiDiMode() const;
  virtual void SetBiDiMode(TQBiDiMode mode);
  // "FontCharSet" by name; missing or unknown names read as DEFAULT_CHARSET.
  virtual int GetFontCharSet() const;
  virtual void SetFontCharSet(int charSet);

  // Copies the bidi mode and character set as the other settings' getters return them.
  void Assign(const TQLanguageSettings& source);

  TQCustomLanguageSource* GetSource() const { return FSource; }

 private:
  bool ReadsFile() const;
  bool WritesFile() const;
  QString ReadGeneral(const QString& ident) const;
  void WriteGeneral(const QString& ident, const QString& value);

  TQCustomLanguageSource* FSource;
  QString FLanguageName;
  TQBiDiMode FBiDiMode = bdLeftToRight;
  int FFontCharSet = DEFAULT_CHARSET;
};

// The base of localizers: attached to a language source, told of language changes, and asked to
// localize their root object. The form localizer fills in LocalizeComponent.
class TQCustomLocalizer : public TCoreObject {
  VG_CLASS(TQCustomLocalizer, TCoreObject)
 public:
  TQCustomLocalizer();
  ~TQCustomLocalizer() override;
  void BeforeDestruction() override;

  TQCustomLanguageSource* GetSource() const { return FSource; }
  // Detaches from the old source and attaches to the new one. When their active languages differ
  // the change is announced as a language change (and may be refused: then the localizer attaches
  // without localizing); with an active language it localizes at once.
  virtual void SetSource(TQCustomLanguageSource* source);

  bool GetClearBeforeSave() const { return FClearBeforeSave; }
  void SetClearBeforeSave(bool value) { FClearBeforeSave = value; }

  // The object being translated (not owned).
  QObject* GetRoot() const { return FRoot; }
  void SetRoot(QObject* root) { FRoot = root; }

  // Translates the root from the source; nothing in this base.
  virtual void LocalizeComponent() {}
  // Writes the root's texts to the source; this base erases the current section with ClearBeforeSave.
  virtual void SaveComponent();
  // Fire the events.
  virtual void DoLanguageChanging(int index, bool& allow);
  virtual void DoLanguageChanged();

  // LocalizeComponent when there is a root: what the source asks of every attached localizer.
  void Localize();

  // Called for every object the localizer has translated.
  void DoAfterLocalizeObject(QObject* object);

  const TQLanguageChangingEvent& OnLanguageChanging() const { return FOnLanguageChanging; }
  void SetOnLanguageChanging(TQLanguageChangingEvent handler) { FOnLanguageChanging = std::move(handler); }
  const TQLanguageChangedEvent& OnLanguageChanged() const { return FOnLanguageChanged; }
  void SetOnLanguageChanged(TQLanguageChangedEvent handler) { FOnLanguageChanged = std::move(handler); }
  const std::function<void(QObject*)>& OnAfterLocalizeObject() const { return FOnAfterLocalizeObject; }
  void SetOnAfterLocalizeObject(std::function<void(QObject*)> handler) {
    FOnAfterLocalizeObject = std::move(handler);
  }

 private:
  friend class TQCustomLanguageSource;
  // The source is going away: forget it and localize once without it.
  void SourceDestroyed(TQCustomLanguageSource* source);

  TQCustomLanguageSource* FSource = nullptr;
  QPointer<QObject> FRoot;
  bool FClearBeforeSave = false;
  TQLanguageChangingEvent FOnLanguageChanging;
  TQLanguageChangedEvent FOnLanguageChanged;
  std::function<void(QObject*)> FOnAfterLocalizeObject;
};
