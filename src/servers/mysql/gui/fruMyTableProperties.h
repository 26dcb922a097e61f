#pragma once
// The MySQL-specific rows of the table and database property frames.
//
// Table frame (TfrmMyTableProperties): under "Additional" the engine ("Type" before 4.1), the
// creation time (5.0 on, existing tables; never editable), the FEDERATED connection (5.0 on), the
// merge table's insert method and union list, the character set and collation (4.1 on; picked
// from a tree of the server's character sets and their collations) and the partitioning type,
// expression and (new tables) partition count (5.1 on); under "Advanced" the table options
// (checksum, pack keys, delay key write, max and min rows, row format, average row length, next
// auto-increment value). Rows of a server generation the table does not belong to are hidden and
// leave their option untouched. Which rows take input follows the engine SELECTED in the Engine
// row, not the table's saved one. The numeric options are whole-number text rows: they reach
// 2^32-1 and beyond, which the grid's spin editor cannot hold.
//
// Database frame (TfrmMyDatabaseProperties): the default character set and collation (4.1 on);
// choosing a character set puts its default collation in the Collation row.
//
// Deferred: nothing reaches the object before SaveProperties (except the partitioning type of a
// new table, which the partition editors follow at once); the object's own ALTER script then
// quotes names and literals by the server's rules. GUI thread only.

#include "fruObjectProperties.h"

#include <functional>

class TMetaEnum;
class TMyCollation;
class TMyDatabase;
class TMyServerCharset;
class TMyTable;

class TfrmMyTableProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyTableProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrEngine;
  TcxEditorRow* vrCreationTime;
  TcxEditorRow* vrConnection;
  TcxEditorRow* vrInsertMethod;
  TcxEditorRow* vrUnionTables;
  TcxEditorRow* vrCollation;
  TcxEditorRow* vrPartitioningType;
  TcxEditorRow* vrPartitioningExpression;
  TcxEditorRow* vrPartitionCount;
  TcxCategoryRow* vcAdvanced;
  TcxEditorRow* vrCheckSum;
  TcxEditorRow* vrPackKeys;
  TcxEditorRow* vrDelayKeyWrite;
  TcxEditorRow* vrMaxRows;
  TcxEditorRow* vrMinRows;
  TcxEditorRow* vrRowFormat;
  TcxEditorRow* vrAvgRowLength;
  TcxEditorRow* vrAutoIncrement;

  TMyTable* GetTable() const;
  // Nothing reaches the object before SaveProperties.
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // The base rule; a partitioned type needs an expression; the numeric rows hold whole numbers
  // from 0 on.
  bool IsInputValid() override;
  void SaveProperties() override;

  // The collation the Collation row stands for (picked in the tree or found at load); null when
  // none is.
  TMyCollation* GetSelectedCollation() const { return FCollation; }
  // The tree of the server's character sets and collations the Collation row drops down.
  TcxMetaObjectTreeList* GetCollationTree() const { return FCollationTree; }
  // A pick in the collation tree: the row shows the collation's name.
  void CollationChosen(TVGObject* object);

  void vrEngineEditPropertiesEditValueChanged();
  void vrPartitioningTypeEditPropertiesEditValueChanged();
  // The values editor on the union list: the other tables of the table's list are offered.
  void vrUnionTablesEditPropertiesButtonClick();
  // The dialog the union button opens (the values editor unless replaced): given the current text
  // and the offered names (comma-separated), true with the edited text on OK.
  std::function<bool(const QString& current, const QString& offered, QString& result)> UnionTablesDialog;

 private:
  bool HasNationalRows();
  bool HasConnectionRow();
  bool HasPartitioningRows();
  // The server's character sets, loaded when they never were; null without a MySQL server.
  TVGObjectList* ServerCharacterSets();
  TcxMetaObjectTreeList* FCollationTree = nullptr;
  TMyCollation* FCollation = nullptr;
};

class TfrmMyDatabaseProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyDatabaseProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrCharacterSet;
  TcxEditorRow* vrCollation;

  TMyDatabase* GetMyDatabase() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // The selected character set's collations, and its default collation in the row; both rows
  // empty without a character set.
  void FillCollations(const TMyServerCharset* charset);
  void vrCharacterSetEditPropertiesEditValueChanged();

 private:
  bool HasNationalRows();
};

// Fills the combo row with the captions of the enumeration's states, each item carrying its state
// index.
void FillEnumRow(TcxEditorRow* row, TMetaEnum* enumeration);

void RegisterMyTableAndDatabaseFrames();
