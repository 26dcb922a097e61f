#pragma once
// The grid of the import's "Columns" page: one row per target column with its source column, its
// replacements and how empty values are written; beside it the source columns, which the user
// drags onto a target row to map it (or picks in the row's "Source column" list).
//
// Source column entries are a plain text or "key=caption" (uImport3Common); a row shows the
// caption of the entry whose key is its map value, or the map value itself when no entry has it.
// The target columns are not owned. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <QAbstractTableModel>
#include <QListWidget>
#include <QStringList>

#include <functional>

class QTableView;
class TImportTargetColumn;
class TImportTargetColumns;

// The mime type a dragged source column carries: the entry's key as UTF-8.
inline constexpr char kImportSourceColumnMime[] = "application/x-db2pcp-import-source-column";

// The rows of the grid over the target columns.
class TImportTargetColumnsGUIController : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum TColumn { colName, colMapValue, colReplacements, colEmptyValues, ColumnCount };

  TImportTargetColumnsGUIController(QObject* parent, TImportTargetColumns* columns, ILocalizerPtr localizer);
  ~TImportTargetColumnsGUIController() override;

  // The pick list becomes an empty item and every entry's caption, the keys every entry's key.
  void SetSourceList(const QStringList& list);
  const QStringList& GetPickList() const { return FPickList; }
  // Source columns cannot be picked in fixed-width mode (the map builder sets them).
  void SetFixedWidth(bool value);
  bool IsFixedWidth() const { return FFixedWidth; }
  // Every row again from the target columns.
  void Reload();
  // The caption shown for a map value.
  QString MapValueCaption(const QString& mapValue) const;
  // A caption of the pick list maps the key of its entry; the empty item unmaps; other text is
  // kept as typed.
  void SetMapCaption(int row, const QString& caption);
  void MapKey(int row, const QString& key);
  TImportTargetColumn* Column(int row) const;
  static bool IsTextColumn(const TImportTargetColumn* column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QStringList mimeTypes() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  // A source column dropped on a row (or between rows: the row below) maps that row.
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 private:
  TImportTargetColumns* FColumns;
  ILocalizerPtr FLocalizer;
  QStringList FPickList;
  QStringList FKeys;
  bool FFixedWidth = false;
};

// The source columns, dragged from here (captions shown, keys carried).
class TImportSourceColumnList : public QListWidget {
  Q_OBJECT
 public:
  explicit TImportSourceColumnList(QWidget* parent = nullptr);
  void SetEntries(const QStringList& entries);
  QStringList mimeTypes() const override;
  // The key of the first dragged entry.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

class TfrmImportColumnList : public TfrmBase {
  Q_OBJECT
 public:
  TfrmImportColumnList(QWidget* owner, TImportTargetColumns* columns, ILocalizerPtr localizer);
  ~TfrmImportColumnList() override;

  void SetSourceList(const QStringList& list);
  const QStringList& GetSourceList() const { return FSourceList; }
  void AutoFillByIndex();
  void AutoFillByName();
  void ClearMap();
  void SetFixedWidth(bool value);
  void Reload();
  // The column map file (*.cmf); loading reloads the rows.
  void SaveMap(const QString& fileName);
  void LoadMap(const QString& fileName);
  // The target column of the current row; null without one.
  TImportTargetColumn* GetCurrentColumn() const;
  // The replacements dialog of the row; OK reloads it.
  void EditReplacements(int row);

  TImportTargetColumnsGUIController* GetController() const { return FController; }
  QTableView* GetGrid() const { return grColumns; }
  TImportSourceColumnList* GetSourceColumns() const { return lbSource; }
  void SetOnContextMenu(std::function<void(const QPoint& globalPos)> handler) {
    FOnContextMenu = std::move(handler);
  }

 private:
  TImportTargetColumns* FColumns;
  ILocalizerPtr FLocalizer;
  QStringList FSourceList;
  TImportTargetColumnsGUIController* FController;
  TImportSourceColumnList* lbSource;
  QTableView* grColumns;
  std::function<void(const QPoint&)> FOnContextMenu;
};
