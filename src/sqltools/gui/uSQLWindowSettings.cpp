/*
 * Gives controls stored properties by mirroring their state in dynamic properties that a form
 * storer can read and set. Each Bind function makes a TStoredProperty with a reader and a writer
 * for one control; setting the property from outside runs the writer, and Sync copies the
 * control's state back. TWindowSettingsStore ties this to a window: Restore lets the storer set
 * the properties, and Store syncs them all before it saves.
 */
#include "uSQLWindowSettings.h"

#include "DBACoreFormManager.h"
#include "uFormStorer.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QToolBox>
#include <QToolButton>
#include <QWidget>

// The object is a child of its holder and goes with it. The closing Sync makes the dynamic
// property exist from the start.
TStoredProperty::TStoredProperty(QObject* holder, const char* property, std::function<QVariant()> read,
                                 std::function<void(const QVariant&)> write)
    : QObject(holder), FHolder(holder), FProperty(property), FRead(std::move(read)), FWrite(std::move(write)) {
  setObjectName(QStringLiteral("stored_") + QString::fromLatin1(property));
  holder->installEventFilter(this);
  Sync();
}

void TStoredProperty::Sync() {
  // setProperty sends its change event at once, into eventFilter below. Without the flag that
  // event would be taken for a stored value, written to the control and answered by another Sync.
  FSyncing = true;
  FHolder->setProperty(FProperty.constData(), FRead());
  FSyncing = false;
}

bool TStoredProperty::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FHolder && event->type() == QEvent::DynamicPropertyChange && !FSyncing &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == FProperty) {
    const QVariant value = FHolder->property(FProperty.constData());
    // A stored text that is no value of the property leaves the control as it is.
    if (value.isValid()) FWrite(value);
    // The property returns to what the control really shows: a stored width of "5000" is refused
    // by the writer of BindNavigationWidth, and the property again holds the actual width.
    Sync();
  }
  // The event is passed on in either case, so the holder still receives it.
  return QObject::eventFilter(watched, event);
}

void SyncStoredProperties(QWidget* window) {
  // The search covers nested children, so properties held by controls deep in the window are found
  // too.
  for (TStoredProperty* property : window->findChildren<TStoredProperty*>()) property->Sync();
}

namespace {

// Takes "true" in any case or "1", with blanks around it ignored; any other text, an empty one
// included, is false.
bool ToBool(const QVariant& value) {
  const QString text = value.toString().trimmed();
  return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || text == u"1";
}

// A navigation item shows when its action is enabled and its group is not folded.
void ShowGroupItems(QGroupBox* group) {
  const bool expanded = !group->isCheckable() || group->isChecked();
  // Direct children only, so that buttons inside a nested widget are left alone.
  for (QToolButton* button : group->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    QAction* action = button->defaultAction();
    // A button without an action follows the group's fold state alone.
    button->setVisible(expanded && (!action || action->isEnabled()));
  }
}

}  // namespace

void BindGroupExpanded(QGroupBox* group) {
  group->setCheckable(true);
  group->setChecked(true);
  // Folding goes through toggled, so a click on the title and a restored value take the same way.
  QObject::connect(group, &QGroupBox::toggled, group, [group] { ShowGroupItems(group); });
  new TStoredProperty(
      group, "Expanded", [group] { return QVariant(group->isChecked() ? QStringLiteral("true") : QStringLiteral("false")); },
      [group](const QVariant& value) { group->setChecked(ToBool(value)); });
}

void BindToolBoxPageExpanded(QWidget* window, const char* name, QToolBox* box, QWidget* page) {
  auto* holder = new QObject(window);
  holder->setObjectName(QString::fromLatin1(name));
  new TStoredProperty(
      holder, "Expanded",
      [box, page] { return QVariant(box->currentWidget() == page ? QStringLiteral("true") : QStringLiteral("false")); },
      [box, page](const QVariant& value) {
        // A tool box shows one page at a time, so "false" does nothing here; the page stored as
        // "true" brings itself to the front.
        if (ToBool(value)) box->setCurrentWidget(page);
      });
}

void BindNavigationWidth(QWidget* bar) {
  new TStoredProperty(
      bar, "Width", [bar] { return QVariant(QString::number(bar->width())); },
      [bar](const QVariant& value) {
        bool ok = false;
        const int width = value.toString().toInt(&ok);
        // A width no navigation bar can have is not taken.
        if (ok && width >= 100 && width <= 600) bar->setFixedWidth(width);
      });
}

void BindNavigationVisible(QWidget* window, const char* name, QWidget* bar) {
  auto* holder = new QObject(window);
  holder->setObjectName(QString::fromLatin1(name));
  // isHidden asks for the bar's own flag, which holds even while the window around it is not
  // shown; isVisible would be false then.
  new TStoredProperty(
      holder, "Visible", [bar] { return QVariant(bar->isHidden() ? QStringLiteral("false") : QStringLiteral("true")); },
      [bar](const QVariant& value) { bar->setVisible(ToBool(value)); });
}

QString WindowSettingsKey() {
  return GetFormManagerOptions().SettingsKey;
}

TWindowSettingsStore::TWindowSettingsStore(QWidget* window, const QString& section)
    : FWindow(window), FStorer(CreateFormStorer(window, false, false, 1)) {
  FStorer->SetIniSection(section);
}

void TWindowSettingsStore::Restore() {
  // The key is fetched at each Restore and Store, so a change of the settings key after
  // construction is followed.
  FStorer->SetIniFileName(WindowSettingsKey());
  FStorer->RestorePlacement();
}

void TWindowSettingsStore::Store() {
  FStorer->SetIniFileName(WindowSettingsKey());
  // Must precede SavePlacement, or the values of the last sync would be stored instead of the
  // controls' present ones.
  SyncStoredProperties(FWindow);
  FStorer->SavePlacement();
}
