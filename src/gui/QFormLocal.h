#pragma once
// The form localizer: translates a form or frame (its root) property by property from the section
// of the active language file named after the root, and writes a root's current texts into a
// section (the authoring side, also used to check that the shipped language file holds every key
// the forms use).
//
// Keys are component paths with a property name: "Caption" is the root's own caption,
// "buOK.Caption" the caption of the component buOK the root owns, "frmOptions.edName.Hint" the hint
// of edName inside the frame frmOptions. A component is owned by its nearest ancestor that is a
// form or a frame (a window, a dialog, a main window or a control marked as a localization root),
// so the controls of a frame belong to the frame and the frame itself to the form it sits on.
// Objects without a name have no path and are never translated.
//
// Property names are those of the language files ("Caption", "Hint", "Items", ...); each maps onto
// the Qt property that shows the text for the kind of object (see ReadLocalizedText). List-like
// properties (a combo box's items, a tab widget's tabs, a text editor's lines) are comma texts.
//
// One localizer serves every form of the program, so the original (built-in) texts are kept per
// root: they are recorded the first time a root is translated, and put back for every key the
// active language does not translate (and for all keys when no language is active). A text the
// program changed since the localizer last set it is left as the program set it.

#include "QLocal.h"

#include <QFlags>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <list>
#include <map>
#include <optional>

enum TQSaveOption { soSaveEmpty = 1, soIgnoreDependencyIfEmpty = 2, soIncludeFrames = 4 };
using TQSaveOptions = QFlags<TQSaveOption>;

using TQPropertyChangingEvent =
    std::function<void(QObject* sender, QObject* object, const QString& name, QString& value, bool& allow)>;
using TQPropertyChangedEvent =
    std::function<void(QObject* sender, QObject* object, const QString& name, const QString& value)>;

// A root (form or frame) that vets the texts the form localizer is about to set on it or its
// components: clearing allow keeps the property as the root has it.
class IPropertyLocalizingFilter {
 public:
  virtual ~IPropertyLocalizingFilter() = default;
  virtual void LocalizerPropertyLocalizing(QObject* sender, QObject* object, const QString& name, QString& value,
                                           bool& allow) = 0;
};

// The seventeen property names the program translates.
const QStringList& DefaultLocalizedPropNames();

// The text of a language-file property of an object, as the localizer reads it (list-like
// properties as comma texts); nothing when the object has no such property.
std::optional<QString> ReadLocalizedText(const QObject* object, const QString& name);
// True for the list-like properties (held as comma texts).
bool IsLocalizedListProperty(const QObject* object, const QString& name);
// Sets it; false when the object has no such writable property.
bool WriteLocalizedText(QObject* object, const QString& name, const QString& value);

// The component path of a component below a root: the names of its owners below the root and its
// own, joined by "."; empty for the root and for a component outside the root or without a name.
QString GetComponentPath(const QObject* component, const QObject* root);
// The key of a property: the component path, ".", the name; the name alone for the root; empty for
// a name that is empty after trimming.
QString GetPropertyPath(const QObject* object, const QObject* root, const QString& name);
// True for objects that own the components below them: forms, frames, dialogs, windows.
bool IsComponentOwner(const QObject* object);
// The components an owner owns, in tree order (frames on it included, not their contents).
QList<QObject*> GetOwnedComponents(const QObject* owner);

class TQFormLocalizer : public TQCustomLocalizer {
  VG_CLASS(TQFormLocalizer, TQCustomLocalizer)
 public:
  // "Caption" and "Hint" as property names, "Caption=Action.Caption" and "Hint=Action.Hint" as
  // dependencies, no save options.
  TQFormLocalizer();
  ~TQFormLocalizer() override;
  void BeforeDestruction() override;

  // The seventeen names of the program (DefaultLocalizedPropNames).
  void SetDefaultPropNames();

  const QStringList& GetPropNames() const { return FPropNames; }
  void SetPropNames(const QStringList& names);
  const QStringList& GetDependencies() const { return FDependencies; }
  void SetDependencies(const QStringList& dependencies) { FDependencies = dependencies; }
  const QStringList& GetExcluded() const { return FExcluded; }
  void SetExcluded(const QStringList& excluded) { FExcluded = excluded; }
  TQSaveOptions GetSaveOptions() const { return FSaveOptions; }
  void SetSaveOptions(TQSaveOptions options) { FSaveOptions = options; }

  // The recorded originals of the current root: pairs of a key and its built-in text.
  TQSectionValues GetOriginals() const;

  // Translates the root from its section (GetSectionName). A missing root is an assertion failure.
  void LocalizeComponent() override;
  // The base step, then the root's texts into the source's section of the root.
  void SaveComponent() override;

  // The root's name; for a root without one its class name without the first character.
  QString GetSectionName() const;
  void LocalizeFromSection(const QString& section);
  void SaveToSection(const QString& section);
  // The key and text pairs the writer would write for the root (with the save options and
  // dependencies), without a source.
  TQSectionValues CollectTexts() const;

  // The object a key leads to, from the root; the key is cut to the property name. Null when the
  // key cannot be resolved.
  QObject* ResolvePath(QString& path) const;
  // Sets the property when the object is localizable, the name is among the allowed names and the
  // object has it writable; a text property is only set while its current text is not empty.
  bool SetLocalizedProperty(QObject* object, const QString& name, const QStringList& allowed,
                            const QString& value);

  void SetOnPropertyLocalizing(TQPropertyChangingEvent handler) {
    FOnPropertyLocalizing = std::move(handler);
  }
  void SetOnPropertyLocalized(TQPropertyChangedEvent handler) { FOnPropertyLocalized = std::move(handler); }
  void SetOnPropertySaving(TQPropertyChangingEvent handler) { FOnPropertySaving = std::move(handler); }
  void SetOnPropertySaved(TQPropertyChangedEvent handler) { FOnPropertySaved = std::move(handler); }

  // Keys the active language file lacks are reported once per file, section and key through this
  // handler (a warning in the program's log when none is set).
  using TMissingKeyHandler =
      std::function<void(const QString& fileName, const QString& section, const QString& key)>;
  void SetOnMissingKey(TMissingKeyHandler handler) { FOnMissingKey = std::move(handler); }

 protected:
  virtual void DoPropertyLocalizing(QObject* object, const QString& name, QString& value, bool& allow);
  virtual void DoPropertyLocalized(QObject* object, const QString& name, const QString& value);
  virtual void DoPropertySaving(QObject* object, const QString& name, QString& value, bool& allow);
  virtual void DoPropertySaved(QObject* object, const QString& name, const QString& value);

 private:
  // The built-in text of one key and the text the localizer last set for it.
  struct TOriginal {
    QString Text;
    std::optional<QString> Applied;
  };
  struct TRootOriginals {
    QPointer<QObject> Root;
    std::map<QString, TOriginal> Keys;  // by case-folded key
    QHash<QString, QString> Names;      // case-folded key -> key as written
  };

  // Every component of the root the writer visits: the root, its owned components and, with
  // soIncludeFrames, the components of its frames.
  QList<QObject*> ComponentsOfRoot() const;
  // Writes (or collects) the texts of one object's properties; false when a handler stopped it.
  void WriteProperties(QObject* object, const std::function<void(const QString&, const QString&)>& write,
                       bool asOriginals) const;
  TRootOriginals* OriginalsOfRoot(bool create);
  void RecordOriginals(TRootOriginals& originals);
  void RestoreOriginals(TRootOriginals& originals, const QSet<QString>& keep);
  void ApplyFontSettings(QObject* root, Qt::LayoutDirection direction);
  bool IsExcluded(const QString& nameOrPath) const;
  void ReportMissingKeys(const QString& section, const TRootOriginals& originals,
                         const QSet<QString>& present);

  QStringList FPropNames;
  QStringList FDependencies;
  QStringList FExcluded;
  TQSaveOptions FSaveOptions;
  bool FDestroying = false;
  // A list: the entry of a root stays where it is while another root is translated meanwhile.
  std::list<TRootOriginals> FOriginals;
  QSet<QString> FReportedMissing;
  TQPropertyChangingEvent FOnPropertyLocalizing;
  TQPropertyChangedEvent FOnPropertyLocalized;
  TQPropertyChangingEvent FOnPropertySaving;
  TQPropertyChangedEvent FOnPropertySaved;
  TMissingKeyHandler FOnMissingKey;
};

// Makes every TQLocalizer the program creates from now on translate forms with a TQFormLocalizer
// configured as the program uses it: frames included, the seventeen property names.
void RegisterFormLocalizer();
