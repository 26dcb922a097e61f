#pragma once
// The query builder frame: one visual query builder over a database, its sub-queries each on a page
// of their own beside the main query's diagram. It hands the builder the
// columns of the tables and views the SQL names (from the metadata model, else from an empty
// result of the table), accepts tables and views dragged from the object trees, links a newly
// added table to the tables already there along their foreign keys, and loads and saves diagrams
// (files and the registry).
//
// Contract: the database is not owned; GUI thread only. Secrets: none.

#include "fruDBALocalized.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMimeData;
class QTabWidget;
class TDBAFormManager;
struct TQBVisualOptions;
class TMetaDatabase;
class TMetaObject;
class TQBTableItem;
class TVisualQueryBuilder;

class TfrmSQLBuilder : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmSQLBuilder(QWidget* owner = nullptr);
  ~TfrmSQLBuilder() override;

  TVisualQueryBuilder* GetBuilder() const { return FBuilder; }
  // Names follow the database's quoting; schemas are named where the database has them.
  void SetDatabase(TMetaDatabase* database);
  TMetaDatabase* GetDatabase() const { return FDatabase; }

  QString GetSQL() const;
  // Raises for a text the builder cannot read.
  void SetSQL(const QString& sql);
  void Clear();
  bool IsParsed() const;
  bool HasNoTables() const;
  // The query on the page shown (the main query or a sub-query).
  TVisualQueryBuilder* ActiveQuery() const;
  QString CurrentQuerySQL() const;
  bool CurrentQueryHasNoTables() const;
  // The look of every query's diagram (also of sub-queries made later).
  void SetVisualOptions(const TQBVisualOptions& options);
  // The form manager whose selection dialog offers the tables; the program's by default.
  void SetFormManager(TDBAFormManager* manager) { FFormManager = manager; }

  bool GetAutoLink() const { return FAutoLink; }
  void SetAutoLink(bool value) { FAutoLink = value; }

  // The diagram in the registry under the root's key; a missing or damaged entry is left alone.
  void RestoreDiagram(const QString& key);
  void StoreDiagram(const QString& key);
  // The file dialogs; True when the user chose a file (which was then loaded or saved).
  bool LoadDiagram();
  bool SaveDiagram();
  void SetOnParserError(std::function<void(const QString& message, int position)> handler);

  // The object selection dialog for tables and views; each chosen one is added.
  void AddTablesDialog();
  // A new empty sub-query under the alias the user gives, in the query shown; its page opens.
  // Null when the user cancelled.
  TVisualQueryBuilder* AddSubQueryDialog();
  // A table or view into the active query, at the point when both coordinates are given.
  TQBTableItem* AddTable(TMetaObject* container, qreal x = 0, qreal y = 0);
  // The columns of the named table or view; "*" alone when none can be read.
  void GetTableFields(const QString& name, QStringList& columns, QStringList& types);
  // The table or view of the name (schema-qualified where the database has schemas); null when
  // none.
  TMetaObject* FindFieldContainer(const QString& name);
  bool CanAcceptDrop(const QMimeData* data);
  // The first table at the point, each further one 20 pixels further right and down.
  void DropTables(const QMimeData* data, const QPointF& point);

  QAction* aAddTables;
  QAction* aLoadDiagram;
  QAction* aSaveDiagram;
  QAction* aAddSubQuery;
  QTabWidget* pcQueries;

 private:
  // The frame's popup, drops, columns, links and look for the query's builder.
  void HookQuery(TVisualQueryBuilder* query);
  void FillFields(TMetaObject* container, QStringList& columns, QStringList& types);
  void AutoLink(TQBTableItem* table);
  void LinkForeignKeys(TVisualQueryBuilder* query, TMetaObject* from, TQBTableItem* fromTable, TMetaObject* to,
                       TQBTableItem* toTable);

  TVisualQueryBuilder* FBuilder;
  TMetaDatabase* FDatabase = nullptr;
  TDBAFormManager* FFormManager = nullptr;
  bool FAutoLink = true;
  bool FAdding = false;
  TMetaObject* FAddingContainer = nullptr;
  // The tables and views the boxes were added for.
  QHash<TQBTableItem*, TMetaObject*> FContainers;
};
