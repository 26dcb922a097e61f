#pragma once
// The form storer: saves a window's placement, chosen properties of its controls and named values
// in the registry, under a key path and a section, and reads them back.
//
// Nothing is saved or restored on its own: the form calls SavePlacement and RestorePlacement.
// Named values live in the storer between the two: RestorePlacement loads every value stored in the
// registry, the Read operations answer them (or their default), the Write operations change them,
// and SavePlacement writes them all.
//
// Registry layout under "<key path>\<section>" (the key path relative to the current user's root):
//   "Version"      integer: the version the storer was made with
//   "Geometry"     binary: the window geometry (QWidget::saveGeometry), when the position is stored
//   "WindowState"  integer: 0 normal, 1 minimized, 2 maximized, when the window state is stored
//   subkey "Properties"  one string value per stored property, named "component.property"
//   subkey "Values"      one value per named value: integers as integers, texts as strings
// A version that differs from the one stored restores nothing: the stored layout belongs to
// another build of the form.

#include <QString>
#include <QUuid>
#include <QVariant>

#include <memory>

class QWidget;

class IFormStorer {
 public:
  static constexpr QUuid IID{0x5871D401, 0xF13B, 0x4358, 0x97, 0x6D, 0x19, 0x95, 0x79, 0x19, 0xC4, 0xBB};
  virtual ~IFormStorer() = default;

  // The key path (a registry key under the current user) and the section.
  virtual void GetIniFileName(QString& path) = 0;
  virtual void GetIniSection(QString& section) = 0;
  virtual void SetIniFileName(const QString& path) = 0;
  virtual void SetIniSection(const QString& section) = 0;
  virtual bool GetStorePosition() = 0;
  virtual void SetStorePosition(bool value) = 0;
  virtual bool GetStoreState() = 0;
  virtual void SetStoreState(bool value) = 0;
  // A property of a control of the form ("component.property"; the form itself by its object
  // name), listed once.
  virtual void AddStoredProperty(const QString& name) = 0;
  virtual void RemoveStoredProperty(const QString& name) = 0;
  // Adds a named value holding the default, unless a value of that name exists.
  virtual void AddStoredValue(const QString& name, const QVariant& defaultValue) = 0;
  // The named value exists and is neither empty nor null.
  virtual bool ValueExists(const QString& name) = 0;
  // The named value, or the default when it is missing or does not convert; never raise.
  virtual int ReadInteger(const QString& name, int defaultValue) = 0;
  virtual bool ReadBoolean(const QString& name, bool defaultValue) = 0;
  virtual QString ReadString(const QString& name, const QString& defaultValue) = 0;
  // Sets the named value, creating it when missing.
  virtual void WriteInteger(const QString& name, int value) = 0;
  virtual void WriteBoolean(const QString& name, bool value) = 0;
  virtual void WriteString(const QString& name, const QString& value) = 0;
  // Writes placement, properties and values under key path and section. Nothing without a key
  // path; a registry that cannot be written raises ERegistryException.
  virtual void SavePlacement() = 0;
  // Reads them back and applies them; never raises.
  virtual void RestorePlacement() = 0;
};

using IFormStorerPtr = std::shared_ptr<IFormStorer>;

// A new storer for the form (required). The storage it works on belongs to the form; releasing the
// storer leaves it there, and a storer whose form has gone does nothing and reads defaults.
IFormStorerPtr CreateFormStorer(QWidget* form, bool storeState, bool storePosition, int version);
