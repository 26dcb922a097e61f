/*
 * Translates the texts of a Qt object tree in place from one section of a language source, and
 * collects those texts into a section for saving. Keys are dotted paths of object names ending in
 * a property name; the free functions build these paths and map names such as Caption or Items
 * onto the matching Qt setters and getters. Before a root's first translation its built-in texts
 * are recorded, so a change of language can put back what the new language lacks. Each pass then
 * reads the section, restores, reports missing keys and writes the values through the localizing
 * hooks. The current root and the record of originals are shared state, so the root must be set
 * before localizing or saving.
 */
#include "QFormLocal.h"

#include "QLocalSource.h"
#include "QLocalUtils.h"
#include "uDebug.h"
#include "uQLocalizerImp.h"
#include "uUnicode.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Maps and sets of keys store this folded form, so keys differing only in case meet in one entry.
// The spelling to show or write is kept separately.
QString Folded(const QString& text) {
  return text.toCaseFolded();
}

bool ContainsIgnoringCase(const QStringList& list, const QString& name) {
  return list.contains(name, Qt::CaseInsensitive);
}

// An empty text gives no lines at all, because splitting it would give one empty line. "a\r\nb"
// and "a\nb" both give a and b.
QStringList LinesOf(const QString& text) {
  if (text.isEmpty()) return {};
  QString normalized = text;
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return normalized.split(u'\n');
}

// A list made equal to items: surplus entries removed, existing ones replaced, missing ones added.
template <typename Count, typename Set, typename Add, typename Remove>
void MakeListEqual(const QStringList& items, Count count, Set set, Add add, Remove remove) {
  while (count() > items.size()) remove(count() - 1);
  // Surplus entries are gone by now, so an index is either an existing entry to overwrite or
  // exactly the next position to append. Overwriting in place keeps whatever else the entry
  // carries, such as a combo item's user data.
  for (int i = 0; i < items.size(); ++i) {
    if (i < count())
      set(i, items[i]);
    else
      add(items[i]);
  }
}

// The value of a Qt property of exactly that name (own classes publish language-file names as
// properties of their own); list values as comma texts.
std::optional<QString> ReadNamedProperty(const QObject* object, const QString& name) {
  // Qt looks properties up by exact case, unlike the folded standard names. An unknown property or
  // one of another type gives nullopt, which callers take as "no such text", distinct from an
  // empty one.
  const QByteArray key = name.toLatin1();
  const QVariant value = object->property(key.constData());
  if (!value.isValid()) return std::nullopt;
  if (value.metaType() == QMetaType::fromType<QStringList>()) return GetCommaText(value.toStringList());
  if (value.metaType() == QMetaType::fromType<QString>()) return value.toString();
  return std::nullopt;
}

// Writes only where a string or string list is already held, so a translation cannot create a
// property or change its type. For dynamic properties setProperty returns false even when it
// stores the value, hence a negative index counts as success.
bool WriteNamedProperty(QObject* object, const QString& name, const QString& value) {
  const QByteArray key = name.toLatin1();
  const QVariant current = object->property(key.constData());
  if (!current.isValid()) return false;
  const int index = object->metaObject()->indexOfProperty(key.constData());
  if (index >= 0 && !object->metaObject()->property(index).isWritable()) return false;
  if (current.metaType() == QMetaType::fromType<QStringList>())
    return object->setProperty(key.constData(), ParseCommaText(value)) || index < 0;
  if (current.metaType() == QMetaType::fromType<QString>())
    return object->setProperty(key.constData(), value) || index < 0;
  return false;
}

// An action's tool tip falls back to its text; only one set on purpose is a hint.
QString ActionHint(const QAction* action) {
  // For "&Open..." without a tip of its own, Qt derives "Open" as both the tool tip and the icon
  // text, so the hint is empty and is not taken for a text to translate.
  const QString tip = action->toolTip();
  return tip == action->iconText() ? QString() : tip;
}

// The object a property of class type holds ("Action" of a tool button is its default action).
QObject* LinkedObject(const QObject* object, const QString& name) {
  if (name.compare(u"Action", Qt::CaseInsensitive) == 0)
    if (const auto* button = qobject_cast<const QToolButton*>(object)) return button->defaultAction();
  // A property that is missing or holds something other than a QObject pointer gives null, so a
  // plain text property cannot be walked through as a link.
  const QByteArray key = name.toLatin1();
  const QVariant value = object->property(key.constData());
  return value.isValid() && value.metaType().flags().testFlag(QMetaType::PointerToQObject)
             ? value.value<QObject*>()
             : nullptr;
}

// Owned components in tree order; the contents of owners below are theirs.
void CollectOwned(const QObject* object, QList<QObject*>& result) {
  // A nested owner is listed itself but not entered. Callers that want its contents ask for its
  // owned components in turn, which keeps each name lookup inside one owner.
  for (QObject* child : object->children()) {
    result << child;
    if (!IsComponentOwner(child)) CollectOwned(child, result);
  }
}

// The counterpart of CollectOwned: skips plain containers such as panels and finds the nearest
// ancestor that counts as an owner, or null at the top of the tree.
const QObject* OwnerOf(const QObject* component) {
  for (const QObject* parent = component->parent(); parent; parent = parent->parent())
    if (IsComponentOwner(parent)) return parent;
  return nullptr;
}

// Makes a section the source's current one and gives back the previous, also when reading fails.
class TSectionScope {
 public:
  // The saved section is read before the new one is set. The source is not owned and must outlive
  // the scope.
  TSectionScope(TQCustomLanguageSource* source, const QString& section)
      : FSource(source), FSaved(source->GetCurrentSection()) {
    FSource->SetCurrentSection(section);
  }
  ~TSectionScope() { FSource->SetCurrentSection(FSaved); }
  TSectionScope(const TSectionScope&) = delete;
  TSectionScope& operator=(const TSectionScope&) = delete;

 private:
  TQCustomLanguageSource* FSource;
  QString FSaved;
};

// Each mode other than bdLeftToRight reads right to left here.
Qt::LayoutDirection DirectionOf(TQBiDiMode mode) {
  return mode == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft;
}

}  // namespace

const QStringList& DefaultLocalizedPropNames() {
  static const QStringList names = {QStringLiteral("Caption"),
                                    QStringLiteral("Hint"),
                                    QStringLiteral("Text"),
                                    QStringLiteral("Lines"),
                                    QStringLiteral("Items"),
                                    QStringLiteral("Strings"),
                                    QStringLiteral("Title"),
                                    QStringLiteral("LeftCaption"),
                                    QStringLiteral("RightCaption"),
                                    QStringLiteral("ButtonCaptions"),
                                    QStringLiteral("Filter"),
                                    QStringLiteral("Tabs"),
                                    QStringLiteral("EditProperties"),
                                    QStringLiteral("Properties"),
                                    QStringLiteral("Comments"),
                                    QStringLiteral("Description"),
                                    QStringLiteral("EmptySelectionText")};
  return names;
}

// Gives nullopt when the object has no such text and an empty string when it has one that is
// blank; SetLocalizedProperty depends on the difference. Where no class below matches, the name is
// tried as a Qt property of the object itself, so own widgets can publish Caption or Items. Lists
// come back as one comma text.
std::optional<QString> ReadLocalizedText(const QObject* object, const QString& name) {
  if (!object) return std::nullopt;
  const QString n = Folded(name);
  if (n == u"caption") {
    if (const auto* action = qobject_cast<const QAction*>(object)) return action->text();
    // Must come before the window test below: a menu is itself a popup window and would otherwise
    // give its window title.
    if (const auto* menu = qobject_cast<const QMenu*>(object)) return menu->title();
    if (const auto* group = qobject_cast<const QGroupBox*>(object)) return group->title();
    if (const auto* button = qobject_cast<const QAbstractButton*>(object)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(object)) return label->text();
    const auto* widget = qobject_cast<const QWidget*>(object);
    // A child widget's window title is not visible, so only windows and dock widgets have one as
    // their caption.
    if (widget && (widget->isWindow() || qobject_cast<const QDockWidget*>(object)))
      return widget->windowTitle();
  } else if (n == u"hint") {
    if (const auto* action = qobject_cast<const QAction*>(object)) return ActionHint(action);
    // A tool button shows its action's tool tip: the hint is the action's.
    if (const auto* button = qobject_cast<const QToolButton*>(object))
      if (const QAction* action = button->defaultAction(); action && button->toolTip() == action->toolTip())
        return ActionHint(action);
    if (const auto* widget = qobject_cast<const QWidget*>(object)) return widget->toolTip();
  } else if (n == u"text") {
    if (const auto* edit = qobject_cast<const QLineEdit*>(object)) return edit->text();
  } else if (n == u"lines") {
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(object))
      return GetCommaText(LinesOf(edit->toPlainText()));
    if (const auto* edit = qobject_cast<const QTextEdit*>(object))
      return GetCommaText(LinesOf(edit->toPlainText()));
  } else if (n == u"items") {
    QStringList items;
    if (const auto* combo = qobject_cast<const QComboBox*>(object)) {
      for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
      return GetCommaText(items);
    }
    if (const auto* list = qobject_cast<const QListWidget*>(object)) {
      for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
      return GetCommaText(items);
    }
  } else if (n == u"tabs") {
    QStringList tabs;
    if (const auto* widget = qobject_cast<const QTabWidget*>(object)) {
      for (int i = 0; i < widget->count(); ++i) tabs << widget->tabText(i);
      return GetCommaText(tabs);
    }
    if (const auto* bar = qobject_cast<const QTabBar*>(object)) {
      for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
      return GetCommaText(tabs);
    }
  }
  return ReadNamedProperty(object, name);
}

// Tells SetLocalizedProperty which properties may be filled although they are empty now. The cases
// must match the list branches of the reading and writing functions. A null object gives false.
bool IsLocalizedListProperty(const QObject* object, const QString& name) {
  const QString n = Folded(name);
  if (n == u"lines")
    return qobject_cast<const QPlainTextEdit*>(object) || qobject_cast<const QTextEdit*>(object);
  if (n == u"items")
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QListWidget*>(object);
  if (n == u"tabs") return qobject_cast<const QTabWidget*>(object) || qobject_cast<const QTabBar*>(object);
  const QByteArray key = name.toLatin1();
  return object && object->property(key.constData()).metaType() == QMetaType::fromType<QStringList>();
}

// Mirrors ReadLocalizedText branch by branch; a property readable in one and not writable in the
// other could be recorded but not translated or restored. The setters return nothing, so the comma
// operator supplies the true result.
bool WriteLocalizedText(QObject* object, const QString& name, const QString& value) {
  if (!object) return false;
  const QString n = Folded(name);
  if (n == u"caption") {
    if (auto* action = qobject_cast<QAction*>(object)) return action->setText(value), true;
    if (auto* menu = qobject_cast<QMenu*>(object)) return menu->setTitle(value), true;
    if (auto* group = qobject_cast<QGroupBox*>(object)) return group->setTitle(value), true;
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->setText(value), true;
    if (auto* label = qobject_cast<QLabel*>(object)) return label->setText(value), true;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && (widget->isWindow() || qobject_cast<QDockWidget*>(object)))
      return widget->setWindowTitle(value), true;
  } else if (n == u"hint") {
    if (auto* action = qobject_cast<QAction*>(object)) return action->setToolTip(value), true;
    if (auto* widget = qobject_cast<QWidget*>(object)) return widget->setToolTip(value), true;
  } else if (n == u"text") {
    if (auto* edit = qobject_cast<QLineEdit*>(object)) return edit->setText(value), true;
  } else if (n == u"lines") {
    const QString text = ParseCommaText(value).join(u'\n');
    if (auto* edit = qobject_cast<QPlainTextEdit*>(object)) return edit->setPlainText(text), true;
    if (auto* edit = qobject_cast<QTextEdit*>(object)) return edit->setPlainText(text), true;
  } else if (n == u"items") {
    const QStringList items = ParseCommaText(value);
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
      // Replacing and removing entries can move the current index. Without the blocker the program
      // would take that for a choice by the user.
      const QSignalBlocker blocker(combo);
      const int current = combo->currentIndex();
      MakeListEqual(
          items, [&] { return combo->count(); }, [&](int i, const QString& t) { combo->setItemText(i, t); },
          [&](const QString& t) { combo->addItem(t); }, [&](int i) { combo->removeItem(i); });
      // Puts the selection back by position, including -1: Qt selects the first entry when items
      // are added to an empty combo box. If the list became shorter than the old position, the
      // selection left by the removals stays.
      if (current < combo->count()) combo->setCurrentIndex(current);
      return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(object)) {
      // takeItem hands the item over to the caller, so the removal also has to delete it.
      MakeListEqual(
          items, [&] { return list->count(); }, [&](int i, const QString& t) { list->item(i)->setText(t); },
          [&](const QString& t) { list->addItem(t); }, [&](int i) { delete list->takeItem(i); });
      return true;
    }
  } else if (n == u"tabs") {
    // Pages cannot be made or dropped by a text: the first tabs take the items.
    const QStringList tabs = ParseCommaText(value);
    if (auto* widget = qobject_cast<QTabWidget*>(object)) {
      // With three tabs and two items the third tab keeps its text; with four items the last is
      // ignored.
      for (int i = 0; i < std::min<qsizetype>(tabs.size(), widget->count()); ++i)
        widget->setTabText(i, tabs[i]);
      return true;
    }
    if (auto* bar = qobject_cast<QTabBar*>(object)) {
      for (int i = 0; i < std::min<qsizetype>(tabs.size(), bar->count()); ++i) bar->setTabText(i, tabs[i]);
      return true;
    }
  }
  return WriteNamedProperty(object, name, value);
}

// Decides where a path gets a new segment: at frames, meaning scrolling controls other than scroll
// areas, and at windows. Menus are windows for Qt but belong to the form that holds them. Changing
// this changes the keys of existing language files.
bool IsComponentOwner(const QObject* object) {
  if (!object) return false;
  if (GetControlKind(object) == ckScrolling && !object->inherits("QScrollArea")) return true;
  const auto* widget = qobject_cast<const QWidget*>(object);
  return widget && widget->isWindow() && !qobject_cast<const QMenu*>(object);
}

QList<QObject*> GetOwnedComponents(const QObject* owner) {
  QList<QObject*> result;
  if (owner) CollectOwned(owner, result);
  return result;
}

// Joins the names of the component and of the owners between it and the root: a button OkBtn on a
// panel in the frame Frame1 gives "Frame1.OkBtn", the panel being no owner. The result is empty
// for the root itself, for an unnamed object on the way and for a component outside the root.
QString GetComponentPath(const QObject* component, const QObject* root) {
  if (!component || !root || component == root) return {};
  // Qt's own parts of a control ("qt_tabwidget_tabbar") are the control's business.
  if (component->objectName().startsWith(u"qt_")) return {};
  QStringList names;
  for (const QObject* current = component; current != root; current = OwnerOf(current)) {
    // The walk goes from owner to owner, so running out of them before reaching the root means the
    // component is not reachable from it by a path.
    if (!current || current->objectName().isEmpty()) return {};
    names.prepend(current->objectName());
  }
  return names.join(u'.');
}

// A property of the root is its bare name, such as "Caption". An empty result means the object
// cannot be addressed and its text must be left out.
QString GetPropertyPath(const QObject* object, const QObject* root, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return {};
  if (object == root) return trimmed;
  const QString path = GetComponentPath(object, root);
  return path.isEmpty() ? QString() : path + u'.' + trimmed;
}

// ---------------------------------------------------------------------------------------------------
// TQFormLocalizer

TQFormLocalizer::TQFormLocalizer()
    : FPropNames({QStringLiteral("Caption"), QStringLiteral("Hint")}),
      FDependencies({QStringLiteral("Caption=Action.Caption"), QStringLiteral("Hint=Action.Hint")}) {}

TQFormLocalizer::~TQFormLocalizer() = default;

// The flag is set before the base class runs, so a localization started during destruction returns
// at once in LocalizeFromSection.
void TQFormLocalizer::BeforeDestruction() {
  FDestroying = true;
  TQCustomLocalizer::BeforeDestruction();
}

void TQFormLocalizer::SetDefaultPropNames() {
  SetPropNames(DefaultLocalizedPropNames());
}

// Going from Caption and Hint to Caption alone drops Hint: the original of "okbtn.hint" is written
// back and erased, while "okbtn.caption" stays recorded and translated.
void TQFormLocalizer::SetPropNames(const QStringList& names) {
  // The originals of names no longer translated go back to their objects and are forgotten; those
  // of new names are recorded when their roots are next translated.
  QStringList dropped;
  for (const QString& name : FPropNames)
    if (!ContainsIgnoringCase(names, name)) dropped << name;
  FPropNames = names;
  if (dropped.isEmpty()) return;
  QObject* saved = GetRoot();
  for (TRootOriginals& originals : FOriginals) {
    if (!originals.Root) continue;
    // RestoreOriginals resolves its paths from the current root, so each recorded root has to be
    // made current in turn; the caller's root is set again at the end.
    SetRoot(originals.Root);
    QSet<QString> keep;
    for (const auto& [key, original] : originals.Keys) {
      // The last segment is the property name; a key of the root has no dot and is its own last
      // segment.
      const QString name = key.section(u'.', -1);
      if (!ContainsIgnoringCase(dropped, name)) keep << key;
    }
    const QStringList all = FPropNames;
    FPropNames = dropped;  // restoring sets only allowed names
    RestoreOriginals(originals, keep);
    FPropNames = all;
    for (auto it = originals.Keys.begin(); it != originals.Keys.end();)
      it = keep.contains(it->first) ? std::next(it) : originals.Keys.erase(it);
  }
  SetRoot(saved);
}

// Gives the built-in texts of the current root in their original key spelling. The list is empty
// before that root's first translation and after a return to no language, when the record is
// dropped.
TQSectionValues TQFormLocalizer::GetOriginals() const {
  TQSectionValues result;
  for (const TRootOriginals& originals : FOriginals) {
    if (!originals.Root || originals.Root != GetRoot()) continue;
    for (const auto& [key, original] : originals.Keys)
      result.append({originals.Names.value(key), original.Text});
  }
  return result;
}

// An unnamed root uses its class name without the first character, so TMainForm reads the section
// MainForm.
QString TQFormLocalizer::GetSectionName() const {
  const QObject* root = GetRoot();
  if (!root) return {};
  if (!root->objectName().isEmpty()) return root->objectName();
  return QString::fromLatin1(root->metaObject()->className()).mid(1);
}

void TQFormLocalizer::LocalizeComponent() {
  VG_ASSERT(GetRoot(), "The form localizer has no root");
  if (!IsLocalizable(GetRoot())) return;
  LocalizeFromSection(GetSectionName());
  DoAfterLocalizeObject(GetRoot());
}

void TQFormLocalizer::SaveComponent() {
  TQCustomLocalizer::SaveComponent();
  if (GetRoot()) SaveToSection(GetSectionName());
}

bool TQFormLocalizer::IsExcluded(const QString& nameOrPath) const {
  return ContainsIgnoringCase(FExcluded, nameOrPath);
}

// Finds the record of the current root, dropping those of destroyed roots first. With create set,
// a new record is filled from the texts shown at that moment, so this must run before any
// translation is written. A later language finds the existing record and does not take translated
// texts for originals. The pointer is meant for use until records are next added or removed.
TQFormLocalizer::TRootOriginals* TQFormLocalizer::OriginalsOfRoot(bool create) {
  std::erase_if(FOriginals, [](const TRootOriginals& o) { return o.Root.isNull(); });
  for (TRootOriginals& originals : FOriginals)
    if (originals.Root == GetRoot()) return &originals;
  if (!create) return nullptr;
  FOriginals.push_back(TRootOriginals{GetRoot(), {}, {}});
  RecordOriginals(FOriginals.back());
  return &FOriginals.back();
}

// Records without the saving hooks, so the originals are the texts as shown. A tool button and its
// action can give the same key, in which case the first one found is kept.
void TQFormLocalizer::RecordOriginals(TRootOriginals& originals) {
  originals.Keys.clear();
  originals.Names.clear();
  for (QObject* component : ComponentsOfRoot())
    WriteProperties(
        component,
        [&](const QString& key, const QString& value) {
          const QString folded = Folded(key);
          if (originals.Keys.count(folded)) return;
          originals.Keys[folded] = TOriginal{value, std::nullopt};
          originals.Names.insert(folded, key);
        },
        true);
}

void TQFormLocalizer::RestoreOriginals(TRootOriginals& originals, const QSet<QString>& keep) {
  for (auto& [folded, original] : originals.Keys) {
    if (keep.contains(folded)) continue;
    QString path = originals.Names.value(folded);
    // Resolving shortens the path to its bare property name, so from here on it holds "Caption"
    // rather than "Frame1.OkBtn.Caption".
    QObject* object = ResolvePath(path);
    if (!object) continue;
    // A text the program set after the localizer is the program's: leave it.
    const std::optional<QString> current = ReadLocalizedText(object, path);
    // Suppose "Open" was translated to "Öffnen" and the new language lacks the key. The control
    // still shows the applied "Öffnen", so "Open" is written back and the applied text forgotten.
    // Had the program set "Open 3 files" meanwhile, the comparison fails and that stays. Without
    // an applied text the original itself is the expected one.
    if (!current || *current != original.Applied.value_or(original.Text)) continue;
    if (SetLocalizedProperty(object, path, FPropNames, original.Text)) original.Applied.reset();
  }
}

// Needs a source that is not null, which its caller has checked. Blank originals are not reported,
// since there is nothing to translate.
void TQFormLocalizer::ReportMissingKeys(const QString& section, const TRootOriginals& originals,
                                        const QSet<QString>& present) {
  const auto* fileSource = dynamic_cast<const TQLanguageSource*>(GetSource());
  const QString fileName = fileSource && fileSource->GetLanguageFile()
                               ? fileSource->GetLanguageFile()->GetFileName()
                               : QString::number(GetSource()->GetActiveLanguage());
  for (const auto& [folded, original] : originals.Keys) {
    if (present.contains(folded) || original.Text.trimmed().isEmpty()) continue;
    // File, section and key together identify a report, so applying the same language again does
    // not repeat it, while the same key missing from another file is still reported.
    const QString id = Folded(fileName) + u'\n' + Folded(section) + u'\n' + folded;
    if (FReportedMissing.contains(id)) continue;
    FReportedMissing.insert(id);
    const QString key = originals.Names.value(folded);
    if (FOnMissingKey)
      FOnMissingKey(fileName, section, key);
    else
      qWarning("Language file \"%s\" has no text for \"%s\" in section [%s]; the default text is shown",
               qUtf8Printable(fileName), qUtf8Printable(key), qUtf8Printable(section));
  }
}

void TQFormLocalizer::LocalizeFromSection(const QString& section) {
  if (FDestroying || !GetRoot()) return;
  TQCustomLanguageSource* source = GetSource();
  if (!source || source->GetActiveLanguage() < 0) {
    ApplyFontSettings(GetRoot(), Qt::LeftToRight);
    // Without an active language every original goes back and the record is dropped. The next
    // language then records anew, picking up texts the program has changed since.
    if (TRootOriginals* originals = OriginalsOfRoot(false)) {
      RestoreOriginals(*originals, {});
      std::erase_if(FOriginals, [&](const TRootOriginals& o) { return &o == originals; });
    }
    return;
  }
  ApplyFontSettings(GetRoot(), DirectionOf(source->GetActiveSettings()->GetBiDiMode()));
  // Has to come before the first write below, as it may record the texts now on the form as the
  // built-in ones.
  TRootOriginals* originals = OriginalsOfRoot(true);

  TQSectionValues values;
  {
    // The inner block gives the source its previous section back before any text is written, so
    // handlers called later do not run with this section current.
    const TSectionScope scope(source, section);
    source->ReadSection(values);
  }
  QSet<QString> present;
  for (const auto& [key, value] : values) present << Folded(key);
  // What this language does not translate shows the built-in text, not the previous language's.
  RestoreOriginals(*originals, present);
  ReportMissingKeys(section, *originals, present);

  // Handlers run inside the loop and may destroy the root; the guarded pointer then turns null and
  // the loop stops before touching its objects.
  const QPointer<QObject> root = GetRoot();
  for (const auto& [key, value] : values) {
    if (!root) return;
    if (IsExcluded(key)) continue;
    QString name = key;
    QObject* object = ResolvePath(name);
    if (!object) continue;
    const auto it = originals->Keys.find(Folded(key));
    // Texts with placeholders are filled in by the code: a translation that takes other arguments
    // would read them wrongly, so the built-in text stays.
    if (it != originals->Keys.end() && !SameFormatPlaceholders(value, it->second.Text)) {
      qWarning(
          "Language file text for \"%s\" in section [%s] does not take the arguments of \"%s\"; the "
          "default text is shown",
          qUtf8Printable(key), qUtf8Printable(section), qUtf8Printable(it->second.Text));
      continue;
    }
    // The text is read back instead of storing the value, because a hook may have changed it and a
    // control may hold it in another form. RestoreOriginals later compares with exactly this
    // reading.
    if (SetLocalizedProperty(object, name, FPropNames, value) && it != originals->Keys.end())
      it->second.Applied = ReadLocalizedText(object, name);
    DoAfterLocalizeObject(object);
  }
}

// Consumes the path from the left and leaves the property name in it. "Frame1.OkBtn.Caption" finds
// Frame1 under the root, then OkBtn inside Frame1, and leaves "Caption". A path without a dot
// means the root. Null means that the key is excluded, unknown or not localizable.
QObject* TQFormLocalizer::ResolvePath(QString& path) const {
  QObject* current = GetRoot();
  if (!current) return nullptr;
  if (!path.contains(u'.')) return current;
  QString walked;
  bool first = true;
  while (path.contains(u'.')) {
    qsizetype cut = path.indexOf(u'.');
    if (!first) {
      // From the second segment on, a bracket before the dot ends the name: in
      // "Grid.Items[0].Text" the second step cuts "Items" at the bracket and marks it as a
      // collection.
      const qsizetype bracket = path.indexOf(u'[');
      if (bracket >= 0 && bracket < cut) cut = bracket;
    }
    first = false;
    const QString name = path.left(cut);
    const bool collection = path.at(cut) == u'[';
    path.remove(0, cut + 1);
    walked = walked.isEmpty() ? name : walked + u'.' + name;
    // An exclusion matches a bare name at any depth or the full path walked so far, and shuts off
    // everything beneath it.
    if (IsExcluded(name) || IsExcluded(walked)) return nullptr;

    QObject* next = nullptr;
    if (!collection) {
      for (QObject* component : GetOwnedComponents(current))
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0) {
          next = IsLocalizable(component) ? component : nullptr;
          break;
        }
    }
    // A component of that name takes precedence; only then is the segment tried as a property
    // holding an object, and only if that property is among the translated names.
    if (!next && ContainsIgnoringCase(FPropNames, name)) {
      // Items of collections have no counterpart among Qt objects: such keys are ignored.
      if (collection) return nullptr;
      next = LinkedObject(current, name);
    }
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

// The one gate for both translating and restoring, so hooks also see restored texts. True means
// the text was written; callers update the applied text only then.
bool TQFormLocalizer::SetLocalizedProperty(QObject* object, const QString& name, const QStringList& allowed,
                                           const QString& value) {
  if (!object || !IsLocalizable(object) || !ContainsIgnoringCase(allowed, name)) return false;
  const std::optional<QString> current = ReadLocalizedText(object, name);
  if (!current) return false;
  QString newValue = value;
  bool allow = true;
  // The hooks run before the test for an empty text and work on a copy, so they may replace the
  // value or refuse it without affecting the caller's.
  DoPropertyLocalizing(object, name, newValue, allow);
  if (!allow) return false;
  // A text left empty on the form stays empty; lists are made equal to the items.
  if (current->isEmpty() && !IsLocalizedListProperty(object, name)) return false;
  if (!WriteLocalizedText(object, name, newValue)) return false;
  DoPropertyLocalized(object, name, newValue);
  return true;
}

void TQFormLocalizer::ApplyFontSettings(QObject* root, Qt::LayoutDirection direction) {
  // Qt fonts hold every script, so only the reading order is applied; each control keeps it
  // instead of taking its parent's.
  const std::function<void(QObject*)> apply = [&](QObject* owner) {
    if (auto* widget = qobject_cast<QWidget*>(owner)) widget->setLayoutDirection(direction);
    for (QObject* component : GetOwnedComponents(owner)) {
      if (auto* widget = qobject_cast<QWidget*>(component)) widget->setLayoutDirection(direction);
      // A nested frame gets the direction in any case; the controls inside it get it only when
      // frames are included.
      if (FSaveOptions.testFlag(soIncludeFrames) && IsComponentOwner(component)) apply(component);
    }
  };
  apply(root);
}

// Lists the root first, then its components in tree order, with a frame's contents directly after
// the frame when frames are included. Recording and saving both walk this list, so they cover the
// same objects.
QList<QObject*> TQFormLocalizer::ComponentsOfRoot() const {
  QList<QObject*> result;
  const std::function<void(QObject*)> add = [&](QObject* owner) {
    for (QObject* component : GetOwnedComponents(owner)) {
      result << component;
      if (FSaveOptions.testFlag(soIncludeFrames) && IsComponentOwner(component)) add(component);
    }
  };
  if (QObject* root = GetRoot()) {
    result << root;
    add(root);
  }
  return result;
}

// Passes the key and text of each translated property to the callback. Unaddressable, excluded and
// non-localizable objects are skipped. With asOriginals set, the saving hooks are left out.
void TQFormLocalizer::WriteProperties(QObject* object,
                                      const std::function<void(const QString&, const QString&)>& write,
                                      bool asOriginals) const {
  const QObject* root = GetRoot();
  if (object != root &&
      (GetComponentPath(object, root).isEmpty() || IsExcluded(GetComponentPath(object, root))))
    return;
  if (!IsLocalizable(object)) return;
  for (const QString& name : FPropNames) {
    const std::optional<QString> text = ReadLocalizedText(object, name);
    if (!text) continue;
    // A text that comes from another object (a button's caption from its action) is written for
    // that object.
    QObject* target = object;
    QString targetName = name;
    QSet<QString> seen;
    // With "Caption=Action.Caption", a tool button showing "Open" is followed to its default
    // action; if that also reads "Open", the key becomes the action's, such as "OpenAct.Caption".
    // A button with a different caption keeps its own key. The set of dependencies already used
    // ends the walk when the action's Caption leads to the same rule again.
    for (QObject* link = object; link;) {
      const QString dependency = [&] {
        for (const QString& pair : FDependencies)
          if (pair.section(u'=', 0, 0).compare(targetName, Qt::CaseInsensitive) == 0)
            return pair.section(u'=', 1);
        return QString();
      }();
      if (dependency.isEmpty() || seen.contains(Folded(dependency))) break;
      seen << Folded(dependency);
      QObject* linked = LinkedObject(link, dependency.section(u'.', 0, -2));
      const QString linkedName = dependency.section(u'.', -1);
      if (!linked) break;
      const std::optional<QString> linkedText = ReadLocalizedText(linked, linkedName);
      if (!linkedText || *linkedText != *text) break;
      if (linkedText->isEmpty() && FSaveOptions.testFlag(soIgnoreDependencyIfEmpty)) break;
      target = linked;
      targetName = linkedName;
      link = linked;
    }
    // Blank texts are left out unless soSaveEmpty is set, which also keeps them out of the
    // recorded originals.
    if (text->trimmed().isEmpty() && !FSaveOptions.testFlag(soSaveEmpty)) continue;
    const QString key = GetPropertyPath(target, root, targetName);
    if (key.isEmpty()) continue;
    QString value = *text;
    if (!asOriginals) {
      bool allow = true;
      // The hooks are not const while collecting is, hence the cast. They receive the object the
      // text was read from, even when the key names a linked one.
      const_cast<TQFormLocalizer*>(this)->DoPropertySaving(object, name, value, allow);
      if (!allow) return;
    }
    write(key, value);
    if (!asOriginals) const_cast<TQFormLocalizer*>(this)->DoPropertySaved(object, name, value);
  }
}

// Several buttons sharing one action lead to the same key; the first text wins, so the section
// gets one entry per key regardless of case.
TQSectionValues TQFormLocalizer::CollectTexts() const {
  TQSectionValues result;
  QSet<QString> seen;
  for (QObject* component : ComponentsOfRoot())
    WriteProperties(
        component,
        [&](const QString& key, const QString& value) {
          if (seen.contains(Folded(key))) return;
          seen << Folded(key);
          result.append({key, value});
        },
        false);
  return result;
}

// Writes nothing without a root, a source and an active language. The texts are collected before
// the section is switched, so the saving hooks still see the caller's section.
void TQFormLocalizer::SaveToSection(const QString& section) {
  TQCustomLanguageSource* source = GetSource();
  if (!source || source->GetActiveLanguage() < 0 || !GetRoot()) return;
  TQSectionValues values = CollectTexts();
  const TSectionScope scope(source, section);
  source->WriteSection(values);
}

// The root is asked first if it implements the filter, and its refusal is final: the event is then
// not called. Otherwise the event receives the value as the root left it.
void TQFormLocalizer::DoPropertyLocalizing(QObject* object, const QString& name, QString& value,
                                           bool& allow) {
  if (auto* filter = dynamic_cast<IPropertyLocalizingFilter*>(GetRoot())) {
    filter->LocalizerPropertyLocalizing(GetRoot(), object, name, value, allow);
    if (!allow) return;
  }
  if (FOnPropertyLocalizing) FOnPropertyLocalizing(GetRoot(), object, name, value, allow);
}

void TQFormLocalizer::DoPropertyLocalized(QObject* object, const QString& name, const QString& value) {
  if (FOnPropertyLocalized) FOnPropertyLocalized(GetRoot(), object, name, value);
}

void TQFormLocalizer::DoPropertySaving(QObject* object, const QString& name, QString& value, bool& allow) {
  if (FOnPropertySaving) FOnPropertySaving(GetRoot(), object, name, value, allow);
}

void TQFormLocalizer::DoPropertySaved(QObject* object, const QString& name, const QString& value) {
  if (FOnPropertySaved) FOnPropertySaved(GetRoot(), object, name, value);
}

// Must run before a form localizer is requested through the factory. Each one made this way
// includes frames and the long list of names, wider than the Caption and Hint a directly
// constructed localizer starts with; ownership passes to the caller.
void RegisterFormLocalizer() {
  SetFormLocalizerFactory([] {
    auto localizer = MakeOwned<TQFormLocalizer>();
    localizer->SetSaveOptions(soIncludeFrames);
    localizer->SetDefaultPropNames();
    return TOwned<TQCustomLocalizer>(std::move(localizer));
  });
}
