/*
 * Keeps a form's placement options, listed control properties and named values in memory and moves
 * them to and from the registry. The data sits in a storage object that is a child of the form,
 * while the storer handed to the caller holds a weak pointer to it, so the storer may outlive the
 * form. The key path, options, property names and defaults are set first; RestorePlacement then
 * loads and applies what is stored, and SavePlacement later writes the current state. Both do
 * nothing while the key path is empty.
 */
#include "uFormStorer.h"

#include "uException.h"
#include "uRegistry.h"

#include <QMap>
#include <QMetaProperty>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace {

// The placement options: the window state (bit 0) and the position (bit 1).
constexpr int kStoreState = 1;
constexpr int kStorePosition = 2;

// These names are the stored format itself: after renaming one, data saved under the old name is
// no longer found.
const QString kVersionValue = QStringLiteral("Version");
const QString kGeometryValue = QStringLiteral("Geometry");
const QString kWindowStateValue = QStringLiteral("WindowState");
const QString kPropertiesKey = QStringLiteral("Properties");
const QString kValuesKey = QStringLiteral("Values");

// The storage a form keeps for its storers: where to store and what.
class TFormStorage : public QObject {
 public:
  // The form is both the Qt parent and the Form pointer, so the storage is deleted with the form
  // and Form needs no check while the storage exists.
  explicit TFormStorage(QWidget* form) : QObject(form), Form(form) {}

  QWidget* Form;
  int Version = 0;
  int Options = 0;
  QString KeyPath;
  QString Section;
  // Restored in list order, so a property that depends on another must be added after it.
  QStringList Properties;
  // The type of a value can change over a save and restore: a bool true is written as the integer
  // 1 and comes back as an int, which is why the Read methods convert.
  QMap<QString, QVariant> Values;
};

// Minimized is tested first, so a window both minimized and maximized gives 1, and Restore then
// opens it normal. A full-screen window with neither flag gives 0.
int WindowStateCode(Qt::WindowStates state) {
  if (state & Qt::WindowMinimized) return 1;
  if (state & Qt::WindowMaximized) return 2;
  return 0;
}

// The object and property name a stored property path ("component.property") names; null when
// the form has no such component.
QObject* FindPropertyOwner(QWidget* form, const QString& path, QByteArray& property) {
  // Splits at the last dot: "Panel.Edit.Text" gives component "Panel.Edit" and property "Text". A
  // path with no dot, a leading dot only or a trailing dot names nothing.
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot <= 0 || dot == path.size() - 1) return nullptr;
  const QString component = path.left(dot);
  property = path.mid(dot + 1).toLatin1();
  // The form is compared first because findChild searches its descendants and not the form itself.
  if (component == form->objectName()) return form;
  return form->findChild<QObject*>(component);
}

void ApplyStoredProperty(QWidget* form, const QString& path, const QString& text) {
  QByteArray name;
  QObject* owner = FindPropertyOwner(form, path, name);
  if (!owner) return;
  QVariant value(text);
  const int index = owner->metaObject()->indexOfProperty(name.constData());
  // A declared property must be writable and the text must convert to its type, or it keeps its
  // value. A name the class does not declare skips this check, and setProperty then stores the
  // text as a dynamic property.
  if (index >= 0) {
    const QMetaProperty property = owner->metaObject()->property(index);
    if (!property.isWritable() || !value.convert(property.metaType())) return;
  }
  owner->setProperty(name.constData(), value);
}

class TFormStorer : public IFormStorer {
 public:
  explicit TFormStorer(TFormStorage* storage) : FStorage(storage) {}

  void GetIniFileName(QString& path) override { path = FStorage ? FStorage->KeyPath : QString(); }
  void GetIniSection(QString& section) override { section = FStorage ? FStorage->Section : QString(); }
  void SetIniFileName(const QString& path) override {
    if (FStorage) FStorage->KeyPath = path;
  }
  void SetIniSection(const QString& section) override {
    if (FStorage) FStorage->Section = section;
  }
  bool GetStorePosition() override { return FStorage && (FStorage->Options & kStorePosition); }
  void SetStorePosition(bool value) override { SetOption(kStorePosition, value); }
  bool GetStoreState() override { return FStorage && (FStorage->Options & kStoreState); }
  void SetStoreState(bool value) override { SetOption(kStoreState, value); }

  void AddStoredProperty(const QString& name) override {
    if (FStorage && !FStorage->Properties.contains(name)) FStorage->Properties.append(name);
  }
  void RemoveStoredProperty(const QString& name) override {
    if (FStorage) FStorage->Properties.removeAll(name);
  }
  void AddStoredValue(const QString& name, const QVariant& defaultValue) override {
    // Keeps a value that RestorePlacement has already loaded; when called before it, the default
    // stays only if the registry holds no value of that name.
    if (FStorage && !FStorage->Values.contains(name)) FStorage->Values.insert(name, defaultValue);
  }
  bool ValueExists(const QString& name) override {
    if (!FStorage) return false;
    const QVariant value = FStorage->Values.value(name);
    // The integer 0 becomes "0" and counts as existing; an empty string does not, so reading it
    // gives the caller's default.
    return value.isValid() && !value.isNull() && !value.toString().isEmpty();
  }

  int ReadInteger(const QString& name, int defaultValue) override {
    if (!ValueExists(name)) return defaultValue;
    bool ok = false;
    // Text converts too: "12" reads as 12, while "abc" clears ok and gives the default.
    const int value = FStorage->Values.value(name).toInt(&ok);
    return ok ? value : defaultValue;
  }
  bool ReadBoolean(const QString& name, bool defaultValue) override {
    if (!ValueExists(name)) return defaultValue;
    const QVariant value = FStorage->Values.value(name);
    // A value set in this run is still a bool; one loaded from the registry is an integer or text.
    // A stored 1 becomes "1", matches neither word and ends as the number test 1 != 0, true.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : defaultValue;
  }
  QString ReadString(const QString& name, const QString& defaultValue) override {
    return ValueExists(name) ? FStorage->Values.value(name).toString() : defaultValue;
  }

  void WriteInteger(const QString& name, int value) override { WriteValue(name, value); }
  void WriteBoolean(const QString& name, bool value) override { WriteValue(name, value); }
  void WriteString(const QString& name, const QString& value) override { WriteValue(name, value); }

  void SavePlacement() override {
    if (!FStorage || FStorage->KeyPath.isEmpty()) return;
    const QString key = StorageKey();
    TRegistry registry;
    if (!registry.OpenKey(key, true)) return;
    registry.WriteInteger(kVersionValue, FStorage->Version);
    if (GetStorePosition()) registry.WriteBinaryData(kGeometryValue, FStorage->Form->saveGeometry());
    if (GetStoreState())
      registry.WriteInteger(kWindowStateValue, WindowStateCode(FStorage->Form->windowState()));
    // The subkey is opened by its full path, since the registry object already has the main key
    // open.
    if (!FStorage->Properties.isEmpty() && registry.OpenKey(key + u'\\' + kPropertiesKey, true))
      for (const QString& path : FStorage->Properties) {
        QByteArray name;
        // A path whose component is not found is skipped, and a string saved for it earlier stays,
        // because saving deletes nothing.
        if (QObject* owner = FindPropertyOwner(FStorage->Form, path, name))
          registry.WriteString(path, owner->property(name.constData()).toString());
      }
    if (!FStorage->Values.isEmpty() && registry.OpenKey(key + u'\\' + kValuesKey, true))
      for (auto value = FStorage->Values.cbegin(); value != FStorage->Values.cend(); ++value) {
        // Types other than int and bool go through their text form, so they come back as strings.
        const int type = value->typeId();
        if (type == QMetaType::Int || type == QMetaType::Bool)
          registry.WriteInteger(value.key(), value->toInt());
        else
          registry.WriteString(value.key(), value->toString());
      }
    registry.Flush();
  }

  void RestorePlacement() override {
    if (!FStorage || FStorage->KeyPath.isEmpty()) return;
    try {
      // An exception ends Restore where it happens; steps done before it stay applied.
      Restore();
    } catch (...) {
      // A damaged entry leaves the rest as it was: restoring never stops the form.
    }
  }

 private:
  void SetOption(int option, bool value) {
    if (!FStorage) return;
    if (value)
      FStorage->Options |= option;
    else
      FStorage->Options &= ~option;
  }

  void WriteValue(const QString& name, const QVariant& value) {
    if (FStorage) FStorage->Values.insert(name, value);
  }

  QString StorageKey() const {
    // Key path "Software\App" with section "Main" gives "\Software\App\Main"; with no section it
    // gives "\Software\App".
    QString key = u'\\' + FStorage->KeyPath;
    if (!FStorage->Section.isEmpty()) key += u'\\' + FStorage->Section;
    return key;
  }

  void Restore() {
    const QString key = StorageKey();
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key)) return;
    // Compared before anything is applied, so a mismatch leaves the form and the named values
    // untouched. A key without a version passes.
    if (registry.ValueExists(kVersionValue) && registry.ReadInteger(kVersionValue) != FStorage->Version)
      return;
    QWidget* form = FStorage->Form;
    // Geometry comes before the window state because restoreGeometry can itself set a maximized
    // state; the stored state, if enabled, then has the last word.
    if (GetStorePosition() && registry.ValueExists(kGeometryValue))
      form->restoreGeometry(registry.ReadBinaryData(kGeometryValue));
    // A window is never brought back minimized.
    if (GetStoreState() && registry.ValueExists(kWindowStateValue))
      form->setWindowState(registry.ReadInteger(kWindowStateValue) == 2 ? Qt::WindowMaximized
                                                                        : Qt::WindowNoState);
    // Only listed properties are applied, and only from strings, the type SavePlacement writes.
    if (registry.OpenKeyReadOnly(key + u'\\' + kPropertiesKey))
      for (const QString& path : FStorage->Properties)
        if (registry.GetDataType(path) == TRegDataType::rdString)
          ApplyStoredProperty(form, path, registry.ReadString(path));
    // Unlike properties, every integer or string found is loaded, even under a name not added
    // before, and replaces the value in memory.
    if (registry.OpenKeyReadOnly(key + u'\\' + kValuesKey))
      for (const QString& name : registry.GetValueNames()) {
        if (registry.GetDataType(name) == TRegDataType::rdInteger)
          FStorage->Values.insert(name, registry.ReadInteger(name));
        else if (registry.GetDataType(name) == TRegDataType::rdString)
          FStorage->Values.insert(name, registry.ReadString(name));
      }
  }

  // Turns null by itself when the form deletes the storage, hence the test of it in the public
  // methods.
  QPointer<TFormStorage> FStorage;
};

}  // namespace

IFormStorerPtr CreateFormStorer(QWidget* form, bool storeState, bool storePosition, int version) {
  VG_ASSERT(form, "CreateFormStorer: no form");
  // Owned by the form, not by the returned pointer. Each call makes a separate storage, so two
  // storers of one form share no settings.
  auto* storage = new TFormStorage(form);
  storage->Version = version;
  auto storer = std::make_shared<TFormStorer>(storage);
  storer->SetStoreState(storeState);
  storer->SetStorePosition(storePosition);
  return storer;
}
