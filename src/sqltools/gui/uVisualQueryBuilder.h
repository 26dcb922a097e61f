#pragma once
// The visual query builder control: a SELECT drawn as a diagram on a graphics view. Tables are
// boxes listing their columns (a ticked column is in the select list), joins are lines between
// the joined columns. The SQL text and the diagram stay in step both ways: GetSQL writes the
// diagram's SELECT, SetSQL reads a SELECT back into the diagram.
//
// What SetSQL reads: SELECT [DISTINCT] followed by "*" or a list of column references
// (table.column, alias.column, table.*), FROM one table, any number of tables joined with
// [INNER | LEFT [OUTER] | RIGHT [OUTER] | FULL [OUTER] | CROSS] JOIN ... [ON a.x = b.y
// [AND ...]] or a comma, each with an optional alias; whatever follows (WHERE, GROUP BY, ORDER BY,
// ...) is kept as written and written back after the FROM clause. Anything else raises
// EQueryBuilderParseError with the position of the token at fault and leaves the diagram as it was:
// so does a column the diagram cannot place (not in its table, in more than one, listed twice), a
// join condition that does not compare the joined table with one before it, and a second
// statement. The select list keeps its order; an alias written unquoted is written back so.
//
// A table may also be a sub-query: FROM (SELECT ...) alias, or JOIN (SELECT ...) alias ON ...
// Each sub-query has a builder of its own (a diagram of its own, kept by the builder of the main
// query and listed by Queries, the main query first); the sub-query's box in the outer diagram lists
// the columns it selects and follows its changes.
//
// Names are written through the quoting function the owner gives (the database's identifier
// quoting); without one, as they are.
// GUI thread only. Secrets: none.

#include "uException.h"

#include <QColor>
#include <QGraphicsView>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QGraphicsScene;
class QMimeData;
class TQBTableItem;

VG_DECLARE_EXCEPTION(EQueryBuilderParseError, Exception);

// One join: the column of one table equal to the column of another.
struct TQBLink {
  TQBTableItem* Left = nullptr;
  QString LeftColumn;
  TQBTableItem* Right = nullptr;
  QString RightColumn;
  // "INNER", "LEFT", "RIGHT" or "FULL".
  QString Kind = QStringLiteral("INNER");
};

// The look and the behaviour of the diagram (from the program's query builder settings).
struct TQBVisualOptions {
  // A click anywhere on a column's row ticks it; otherwise only its box does.
  bool RowSelect = true;
  // Dragging a column's name onto a column of another table joins the two.
  bool DragFieldName = false;
  // Selected tables are drawn selected only while the diagram has the focus.
  bool HideSelection = false;
  // Columns show their data types where they are known.
  bool ShowFieldTypes = false;
  // The body of the tables, and of the selected (active) one.
  QColor TableClient = Qt::white;
  QColor ActiveCondition = Qt::white;
  enum TBorder { bkNone, bkFlat, bkLowered, bkRaised };
  TBorder Border = bkRaised;
  // A flat table header (no shading).
  bool Flat = true;
};

class TVisualQueryBuilder : public QGraphicsView {
  Q_OBJECT
 public:
  explicit TVisualQueryBuilder(QWidget* parent = nullptr);
  ~TVisualQueryBuilder() override;

  // ---- the SQL text ----
  QString GetSQL() const;
  // Raises EQueryBuilderParseError (also through OnParserError) for a text it cannot read; an
  // empty text clears the diagram.
  void SetSQL(const QString& sql);
  // The last SetSQL read its text.
  bool IsParsed() const { return FParsed; }
  void Clear();

  // ---- sub-queries ----
  // This builder, then the builders of its sub-queries (each followed by its own), in the order
  // they were made.
  QList<TVisualQueryBuilder*> Queries() const;
  // The builder whose diagram holds this sub-query; null for the main query.
  TVisualQueryBuilder* ParentQuery() const { return FParentQuery; }
  // The box of this sub-query in its parent's diagram.
  TQBTableItem* QueryTable() const { return FQueryTable; }
  // A sub-query box (the alias is required) in this diagram with its own builder reading the
  // SELECT (empty: an empty sub-query); raises EQueryBuilderParseError for a text it cannot read.
  TQBTableItem* AddSubQuery(const QString& alias, const QString& sql = QString());
  // The names of the columns the query selects (every column of its tables without a tick).
  QStringList OutputColumns() const;

  // ---- look ----
  void SetVisualOptions(const TQBVisualOptions& options);
  const TQBVisualOptions& GetVisualOptions() const { return FVisual; }

  // ---- tables ----
  // A new box for the table (named as SQL writes it) with the columns; the table-added
  // notification follows. Placed after the last box unless placed by the caller.
  TQBTableItem* AddTable(const QString& name, const QStringList& columns, const QString& alias = QString());
  // The data types of the table's columns (in the order of its columns), shown when asked.
  void SetColumnTypes(TQBTableItem* table, const QStringList& types);
  TQBTableItem* FindTable(const QString& nameOrAlias) const;
  int TableCount() const { return int(FTables.size()); }
  TQBTableItem* Table(int index) const { return FTables.at(size_t(index)); }
  void RemoveTable(TQBTableItem* table);
  void SetTablePosition(TQBTableItem* table, qreal x, qreal y);
  QPointF TablePosition(TQBTableItem* table) const;

  // ---- links ----
  // False (nothing added) when either column is not in its table or the link exists.
  bool AddLink(TQBTableItem* left, const QString& leftColumn, TQBTableItem* right, const QString& rightColumn,
               const QString& kind = QStringLiteral("INNER"));
  int LinkCount() const { return int(FLinks.size()); }
  const TQBLink& Link(int index) const { return FLinks.at(size_t(index)); }

  // ---- select list ----
  void SetColumnSelected(TQBTableItem* table, const QString& column, bool selected);
  bool IsColumnSelected(TQBTableItem* table, const QString& column) const;
  void SetDistinct(bool value);

  // ---- storing ----
  // The diagram as text (the SQL with each table's position) and back; Load raises EFileError
  // naming a file it cannot read or a text that is no diagram.
  QString SaveToText() const;
  void LoadFromText(const QString& text);
  void SaveToFile(const QString& fileName) const;
  void LoadFromFile(const QString& fileName);

  // Writes names as SQL needs them; identity without one.
  std::function<QString(const QString& name)> QuoteName;
  // The columns of a table the SQL names (when the diagram has no box for it yet), with their data
  // types where known. The name is as the SQL wrote it, its quotes kept.
  std::function<void(const QString& name, QStringList& columns, QStringList& types)> OnGetTableFields;
  // A sub-query builder was made (told to the main query's builder only).
  std::function<void(TVisualQueryBuilder* query)> OnAddQuery;
  std::function<void(TQBTableItem* table)> OnTableAdded;
  // Just before a box goes (also when the diagram is cleared).
  std::function<void(TQBTableItem* table)> OnTableRemoved;
  std::function<void(const QString& message, int position)> OnParserError;
  std::function<bool(const QMimeData* data)> OnDragOver;
  std::function<void(const QMimeData* data, const QPointF& scenePosition)> OnDragDrop;
  // The diagram changed (tables, links, ticks).
  std::function<void()> OnChanged;

  // Called by the boxes.
  void TableMoved(TQBTableItem* table);
  void ColumnClicked(TQBTableItem* table, const QString& column);
  // A column's name dragged from one table and dropped at a scene point.
  void ColumnDropped(TQBTableItem* table, const QString& column, const QPointF& scenePosition);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Build(const class TQBSelectReader& reader, const std::vector<std::pair<QString, QPointF>>& places);
  // Builds the reader's query on a diagram of its own, so that a query the diagram cannot show
  // raises before anything here changes.
  void CheckBuild(const class TQBSelectReader& reader) const;
  QChar NameQuote() const;
  // The ticked columns in the order they were ticked.
  std::vector<std::pair<const TQBTableItem*, QString>> SelectedInOrder() const;
  QString AliasSQL(const TQBTableItem* table) const;
  TQBTableItem* AddSubQueryFrom(const QString& alias, const class TQBSelectReader* reader);
  TVisualQueryBuilder* Root();
  void SubQueryChanged(TVisualQueryBuilder* query);
  void RebuildBoxes();
  QString Quote(const QString& name) const;
  QString TableReference(const TQBTableItem* table) const;
  QString QualifierSQL(const TQBTableItem* table) const;
  void UpdateLinkLines();
  void Changed();

  QGraphicsScene* FScene;
  std::vector<TQBTableItem*> FTables;
  std::vector<TQBLink> FLinks;
  std::vector<class QGraphicsLineItem*> FLinkLines;
  QString FTail;
  bool FDistinct = false;
  bool FParsed = true;
  TQBVisualOptions FVisual;
  // The builders of this diagram's sub-queries (owned; a page holding one may have freed it).
  std::vector<QPointer<TVisualQueryBuilder>> FSubQueries;
  TVisualQueryBuilder* FParentQuery = nullptr;
  TQBTableItem* FQueryTable = nullptr;
  // The columns in the order they were ticked (the select list's order).
  std::vector<std::pair<const TQBTableItem*, QString>> FSelectOrder;
};

// One table's box.
class TQBTableItem {
 public:
  // Empty for a sub-query, which is named by its alias.
  QString Name;
  QString Alias;
  QStringList Columns;
  // The data types of the columns where known (else empty).
  QStringList Types;
  QStringList Selected;
  // The builder of the sub-query the box stands for; null for a table or view.
  QPointer<TVisualQueryBuilder> SubQuery;
  class QGraphicsItem* Item = nullptr;
  // The scene point where a line meets the column's row (left or right edge).
  QPointF ColumnAnchor(const QString& column, bool rightEdge) const;
  // The name the SQL uses for the table's columns: the alias, else the name.
  QString Qualifier() const { return Alias.isEmpty() ? Name : Alias; }
  // The caption of the box.
  QString Caption() const;
  // The alias as the SQL read had it unquoted, written back so (the server folds its case); empty:
  // the alias is written through the quoting.
  QString AliasWritten;
};
