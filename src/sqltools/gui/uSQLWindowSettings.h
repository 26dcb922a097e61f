#pragma once
// The stored window properties of the SQL windows. The placement storer keeps properties as
// "component.property" texts; the navigation bar's width, whether a navigation group is expanded
// and whether the navigation bar shows are no Qt properties of their controls, so a
// TStoredProperty gives its holder the property as a dynamic one: it is read from the control
// just before storing (SyncStoredProperties) and handed to the control when the storer sets it.
//
// The holder is the control itself, or a plain object of that name made for it (a component the
// window does not have as a control of its own, such as a page of a tool box).
// GUI thread only.

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class IFormStorer;
class QGroupBox;
class QToolBox;
class QWidget;

class TStoredProperty : public QObject {
  Q_OBJECT
 public:
  TStoredProperty(QObject* holder, const char* property, std::function<QVariant()> read,
                  std::function<void(const QVariant&)> write);

  // The holder's dynamic property takes the control's present value.
  void Sync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QObject* FHolder;
  QByteArray FProperty;
  std::function<QVariant()> FRead;
  std::function<void(const QVariant&)> FWrite;
  bool FSyncing = false;
};

// Every stored property of the window takes its control's present value.
void SyncStoredProperties(QWidget* window);

// "<group>.Expanded" of a navigation group (a group box whose title box folds it).
void BindGroupExpanded(QGroupBox* group);
// "<name>.Expanded" of a tool box page: expanded is the page shown.
void BindToolBoxPageExpanded(QWidget* window, const char* name, QToolBox* box, QWidget* page);
// "nbActions.Width": the navigation bar's width.
void BindNavigationWidth(QWidget* bar);
// "<name>.Visible": whether the navigation bar shows.
void BindNavigationVisible(QWidget* window, const char* name, QWidget* bar);

// The settings key of the program's windows (the GUI settings key); empty without settings.
QString WindowSettingsKey();

// The stored settings of one window under "<GUI settings key>\<section>": the properties and
// named values the window defines, restored and stored when the window says. Without settings
// (no key) nothing is read or written. Restoring never raises; storing raises ERegistryException
// when the registry cannot be written.
class TWindowSettingsStore {
 public:
  TWindowSettingsStore(QWidget* window, const QString& section);
  IFormStorer* Storer() const { return FStorer.get(); }
  // Reads the stored properties and values (the controls follow at once).
  void Restore();
  // The controls' present values, then writes them all.
  void Store();

 private:
  QWidget* FWindow;
  std::shared_ptr<IFormStorer> FStorer;
};
