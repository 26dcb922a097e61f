/*
 * Fills a tree with the data types of one database and reports the type the user picks. Once both
 * the database and the data-type class are set, Rebuild clears the tree and FillTypes adds the
 * base types, then the user types by category, and last the copies of recent types above them. A
 * node's caption doubles as the type name: recent types and LocateTypeName match on it and
 * GetSelectedTypeName returns it. Enter or a click goes through IsChoosableNode to DoTypeChosen,
 * which calls the owner's handlers. Leaf counts are cached by node, so they must be dropped
 * whenever the nodes are.
 */
#include "cxTypeTreeList.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "DbaGuiUtils.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaRoutines.h"
#include "VGMisc.h"
#include "dmImages.h"
#include "uLocalizer.h"
#include "ucxGUIUtils.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// Categories in bold with their number of types; object nodes in the environment's colours.
class TcxTypeTreeList::TDelegate : public QStyledItemDelegate {
 public:
  // The tree is passed as parent so that it deletes the delegate; setItemDelegate takes no
  // ownership.
  explicit TDelegate(TcxTypeTreeList* tree) : QStyledItemDelegate(tree), FTree(tree) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeWidgetItem* node = FTree->itemFromIndex(index);
    if (node && !CategoryKey(node).isEmpty() && node->childCount() > 0) {
      QStyleOptionViewItem cell = option;
      initStyleOption(&cell, index);
      // With the text left in, the style would draw the plain caption under the bold one.
      cell.text.clear();
      // The icon and selection as usual, then the caption and count.
      FTree->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, FTree);
      const QRect text = FTree->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, FTree);
      // The painter is shared with the cells drawn after this one, so the bold font must not
      // outlast the caption.
      painter->save();
      QFont bold = option.font;
      bold.setBold(true);
      painter->setFont(bold);
      DrawGroupCell(painter, text, node->text(0), FTree->FLeafCounts.GetValue(node));
      painter->restore();
      return;
    }
    if (TVGObject* object = TcxMetaObjectTreeList::NodeObject(node)) {
      QStyleOptionViewItem cell = option;
      initStyleOption(&cell, index);
      // The object drawing sets this when it has painted the whole cell; otherwise the standard
      // painting below takes over.
      bool done = false;
      DrawObjectTreeCell(object, painter, cell, {}, FTree, node, QString(), done, FTree->GetEnvironmentInfo());
      if (done) return;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }

 private:
  TcxTypeTreeList* FTree;
};

TcxTypeTreeList::TcxTypeTreeList(QWidget* owner)
    : QTreeWidget(owner), FLeafCounts([](const QTreeWidgetItem* node) { return CountLeafNodes(node); }) {
  setVisible(false);
  setColumnCount(1);
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setFrameShape(QFrame::NoFrame);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
  SetTreeListImages(this, &GetImagesModule()->ImageList);
  setItemDelegate(new TDelegate(this));
}

TcxTypeTreeList::~TcxTypeTreeList() = default;

QString TcxTypeTreeList::CategoryKey(const QTreeWidgetItem* node) {
  return node ? node->data(0, kCategoryRole).toString() : QString();
}

// Null is a valid value: with a class set, Rebuild then clears the tree and FillTypes leaves it
// empty.
void TcxTypeTreeList::SetDatabase(TMetaDatabase* database) {
  if (database == FDatabase) return;
  FDatabase = database;
  if (FDataTypeClass) Rebuild();
}

void TcxTypeTreeList::SetDataTypeClass(TVGObjectClass cls) {
  if (cls == FDataTypeClass) return;
  FDataTypeClass = cls;
  if (FDatabase) Rebuild();
}

TVGEnvironmentInfo* TcxTypeTreeList::GetEnvironmentInfo() {
  // The search through the owners runs once, even when it finds nothing, because painting asks for
  // this on every object cell. A later SetEnvironmentInfo still takes effect.
  if (!FEnvironmentInfo && !FEnvironmentInfoLooked) {
    FEnvironmentInfoLooked = true;
    FEnvironmentInfo = FindEnvironmentInfo(this);
  }
  return FEnvironmentInfo;
}

void TcxTypeTreeList::Rebuild() {
  setUpdatesEnabled(false);
  clear();
  // The map is keyed by nodes that clear() has just deleted; a new node at an old address would
  // otherwise get the old count.
  FLeafCounts.Clear();
  try {
    FillTypes();
  } catch (...) {
    // Without this a failed catalog read would leave the widget frozen; the error still reaches
    // the caller, with the tree holding whatever was added before it.
    setUpdatesEnabled(true);
    throw;
  }
  // A count taken while the categories were still filling would be too low.
  FLeafCounts.Clear();
  setUpdatesEnabled(true);
}

// Needs a database; FillTypes checks for one before it calls this or GetUserTypeClasses.
void TcxTypeTreeList::GetBaseTypeNames(QStringList& names) {
  TWideStringList strings;
  FDatabase->GetDataTypeNameList(&strings);
  names.clear();
  for (int i = 0; i < strings.GetCount(); ++i) names << strings.Get(i);
}

void TcxTypeTreeList::GetUserTypeClasses(TVGClassList& classes) {
  FDatabase->GetUserTypeClassList(&classes);
}

QTreeWidgetItem* TcxTypeTreeList::AddCategory(const QString& key, const QString& caption, int image) {
  auto* node = new QTreeWidgetItem(this, QStringList{caption});
  node->setData(0, kCategoryRole, key);
  SetTreeListNodeImages(node, image, image);
  return node;
}

// The incoming value of accept is overwritten by the visibility test, and OnFilterType then has
// the last word: it can hide a shown type or bring back a hidden one.
void TcxTypeTreeList::AcceptsType(TVGObject* object, bool& accept) {
  if (TVGEnvironmentInfo* info = GetEnvironmentInfo())
    accept = info->IsObjectShown(object);
  else
    accept = object->IsVisible();
  if (OnFilterType) OnFilterType(object, accept);
}

void TcxTypeTreeList::FillTypes() {
  if (!FDatabase) return;
  QStringList names;
  GetBaseTypeNames(names);
  QTreeWidgetItem* base = nullptr;
  if (!names.isEmpty()) {
    base = AddCategory(QStringLiteral("base"),
                       GetCurrentLocalizer()->LocalizeString(QStringLiteral("langBaseTypes"),
                                                             QStringLiteral("Base Types")),
                       TVGObject::ClassImageIndexOf(TMetaType::ClassRef(), ikListItem));
    QList<QTreeWidgetItem*> children;
    const int image = TVGObject::ClassImageIndexOf(TMetaType::ClassRef());
    for (const QString& name : names) {
      auto* node = new QTreeWidgetItem(QStringList{name});
      SetTreeListNodeImages(node, image, image);
      children << node;
    }
    // The children are built without a parent and added in one call, so the tree handles one
    // insertion instead of one per name.
    base->addChildren(children);
  }

  TVGClassList classes;
  GetUserTypeClasses(classes);
  for (int c = 0; c < classes.GetCount(); ++c) {
    const TVGObjectClass cls = classes.GetClass(c);
    TVGObjectList* list = FDatabase->FindChildListByItemClass(cls, FDatabase->HasNameSpaces());
    if (!list || list->GetCount() == 0) continue;
    const QString key = list->GetFullName(0, false);
    QTreeWidgetItem* category = AddCategory(key, key, TVGObject::ClassImageIndexOf(cls->GetOwnerClass()));
    for (int i = 0; i < list->GetCount(); ++i) {
      TVGObject* object = list->GetItem(i);
      bool accept = true;
      AcceptsType(object, accept);
      if (!accept) continue;
      // A type is named with its schema only where the server has schemas: the one implicit
      // schema of a server without them is no part of a type's name (a column of type
      // "public.D_MONEY" would not compile on such a server).
      TVGObject* schema = object->GetParent();
      const bool qualify =
          FDatabase->HasNameSpaces() && schema && schema->InheritsFrom(TMetaNameSpace::StaticClass());
      auto* node = new QTreeWidgetItem(
          category, QStringList{qualify ? schema->GetName() + u'.' + object->GetFullName(0, false)
                                        : object->GetFullName(0, false)});
      // Stored as a bare address under the role TcxMetaObjectTreeList uses, so that its NodeObject
      // can read nodes of this tree too.
      node->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
      const int image = object->GetImageIndex();
      SetTreeListNodeImages(node, image, image);
    }
    // When the filter refused every type the category must go: a node without children counts as a
    // choosable type.
    if (category->childCount() == 0) delete category;
  }

  // The recent types, the one used last on top; a type the tree no longer has is left out.
  if (ShowRecentTypes) {
    const QStringList recents = GetRecentTypeNames();
    // Runs backwards because each copy goes to row 0: for A, B, C the inserts are C, B, A, which
    // leaves A on top. It must follow the filling above, since names are looked up among the nodes
    // already made.
    for (int r = int(recents.size()) - 1; r >= 0; --r) {
      const QString& typeName = recents.at(r);
      const QList<QTreeWidgetItem*> found = findItems(typeName, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
      if (found.isEmpty()) continue;
      // The clone carries the object role along, so a recent user type still yields its object;
      // the original stays in its category.
      QTreeWidgetItem* copy = found.first()->clone();
      copy->takeChildren();
      insertTopLevelItem(0, copy);
    }
  }
  if (base) base->setExpanded(false);
}

void TcxTypeTreeList::GetSelectedTypeName(QString& text) {
  text = currentItem() ? currentItem()->text(0) : QString();
}

TVGObject* TcxTypeTreeList::GetSelectedObject() {
  return TcxMetaObjectTreeList::NodeObject(currentItem());
}

// Recent copies stand above the categories, so a recently used type is found there first. The
// comparison is case-sensitive, and a failed search leaves the focus alone.
bool TcxTypeTreeList::LocateTypeName(const QString& text) {
  for (QTreeWidgetItemIterator it(this); *it; ++it)
    if ((*it)->text(0) == text) {
      FocusTreeListNode(*it, false);
      return true;
    }
  return false;
}

// OnCancel also runs after a choice, not only on Escape. The node is not touched after
// OnTypeChosen, so that handler may rebuild the tree.
void TcxTypeTreeList::DoTypeChosen(QTreeWidgetItem* node) {
  if (OnTypeChosen) OnTypeChosen(this, node);
  if (OnCancel) OnCancel();
}

void TcxTypeTreeList::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->accept();
    // On a category, or with no current node, Enter is swallowed without effect.
    if (IsChoosableNode(currentItem())) DoTypeChosen(currentItem());
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    if (OnCancel) OnCancel();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TcxTypeTreeList::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first so that the focus is settled before the clicked node is compared
  // with it.
  QTreeWidget::mouseReleaseEvent(event);
  QTreeWidgetItem* node = ClickedFocusedNode(this, event);
  if (IsChoosableNode(node)) DoTypeChosen(node);
}

// The maker returns a hidden, empty tree; the caller sets the database and the class, then shows
// it.
void RegisterTypeTreeListFrame() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QStringLiteral("TcxTypeTreeList"),
                                                    [](QWidget* owner) -> QWidget* { return new TcxTypeTreeList(owner); });
}
