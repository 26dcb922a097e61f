#pragma once
// The tree of data types of one database, from which a property frame or an edit's drop-down picks
// a type: the recently used types on top, the server's built-in type names under "Base Types", and
// the user-defined type objects (domains, user types) grouped by their kind. Categories cannot be
// chosen. Server modules may derive their own to name other types for a data-type class; the form
// manager makes the server's class ("TcxTypeTreeList" in the window registry). GUI thread only.

#include "VGObjects.h"
#include "cxMetaObjectTreeList.h"
#include "uCachedNodeIntegerMap.h"

#include <QTreeWidget>

class TMetaDatabase;
class TVGEnvironmentInfo;

// The key of a category node.
struct TCategoryItemData {
  QString Key;
};

class TcxTypeTreeList : public QTreeWidget, public IPopupTreeList {
  Q_OBJECT
 public:
  static constexpr int kCategoryRole = Qt::UserRole + 3101;
  static constexpr int kObjectRole = TcxMetaObjectTreeList::kObjectRole;

  explicit TcxTypeTreeList(QWidget* owner = nullptr);
  ~TcxTypeTreeList() override;

  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // Each rebuilds the tree once the other is set; nothing when unchanged.
  void SetDatabase(TMetaDatabase* database);
  TVGObjectClass GetDataTypeClass() const { return FDataTypeClass; }
  void SetDataTypeClass(TVGObjectClass cls);
  bool ShowRecentTypes = true;

  void Rebuild();
  // The focused node's caption; empty without one.
  virtual void GetSelectedTypeName(QString& text);
  QString GetSelectedTypeName() {
    QString text;
    GetSelectedTypeName(text);
    return text;
  }
  // The focused node's type object; null for base types and categories.
  TVGObject* GetSelectedObject();
  // Focuses the first node (depth first) whose caption is exactly the text, opening its parents.
  virtual bool LocateTypeName(const QString& text);
  // The category key of a category node; empty for other nodes.
  static QString CategoryKey(const QTreeWidgetItem* node);

  TVGEnvironmentInfo* GetEnvironmentInfo();
  void SetEnvironmentInfo(TVGEnvironmentInfo* info) { FEnvironmentInfo = info; }

  // IPopupTreeList: only nodes without children (types, not categories) are chosen.
  std::function<void()> GetOnCancel() const override { return OnCancel; }
  void SetOnCancel(std::function<void()> handler) override { OnCancel = std::move(handler); }
  bool IsChoosableNode(QTreeWidgetItem* node) override { return node && node->childCount() == 0; }

  std::function<void(TcxTypeTreeList* sender, QTreeWidgetItem* node)> OnTypeChosen;
  std::function<void()> OnCancel;
  std::function<void(TVGObject* object, bool& accept)> OnFilterType;

 protected:
  virtual void FillTypes();
  // The server kind's built-in type names for the data-type class (the database's list here).
  virtual void GetBaseTypeNames(QStringList& names);
  // The classes of type objects a type of the data-type class may name (the database's here).
  virtual void GetUserTypeClasses(TVGClassList& classes);
  virtual void DoTypeChosen(QTreeWidgetItem* node);
  virtual void AcceptsType(TVGObject* object, bool& accept);
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  class TDelegate;
  QTreeWidgetItem* AddCategory(const QString& key, const QString& caption, int image);

  TMetaDatabase* FDatabase = nullptr;
  TVGObjectClass FDataTypeClass;
  TVGEnvironmentInfo* FEnvironmentInfo = nullptr;
  bool FEnvironmentInfoLooked = false;
  TCachedNodeIntegerMap FLeafCounts;
};

// The type names of the options' recent-types list, the one used last first; empty without
// settings.
QStringList GetRecentTypeNames();
// The name goes to the front of the options' recent-types list (kept to its maximum); nothing
// without settings or for an empty name.
void AddRecentTypeName(const QString& typeName);

// Registers the tree under "TcxTypeTreeList" for the form manager's CreateTypeTreeList.
void RegisterTypeTreeListFrame();
