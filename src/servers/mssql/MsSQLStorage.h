#pragma once
// Where an MS SQL table or index keeps its rows: the data space (a filegroup, or from 2005 on a
// partition scheme with its partitioning column) as a property of the object's property set. A
// table's and an index's property sets (TMsTableProperties, TMsIndexProperties) each hold one data
// space: the partitioning kind when the database can partition (2005 and later, not Express),
// else the plain filegroup kind. The objects read and write their filegroup through them.
//
//   auto* properties = static_cast<TMsTableProperties*>(table->GetProperties());
//   properties->SetFileGroup("DATA");        // CREATE TABLE ... ON [DATA]
//   properties->GetDataSpace()->GetClause(); // "ON [DATA]"
//
// Names are bracketed with "]" doubled. Threads: the metadata model's. Secrets: none.

#include "CustomObjectProperties.h"

// A filegroup named by the catalog row ("groupname", trailing blanks dropped; the row's column is
// given by the owner's property set); the clause is "ON [name]", empty without a name. Two data
// spaces are the same when they name the same filegroup (in any letter case, as the server's
// default collation compares names).
class TMsDataspaceProperty : public TMetaObjectReferenceProperty {
  VG_OBJECT(TMsDataspaceProperty, TMetaObjectReferenceProperty)
 public:
  explicit TMsDataspaceProperty(TVGObject* parent = nullptr);
  // The filegroup or partition scheme.
  const QString& GetDataSpaceName() const { return GetReferenceName(); }
  void SetDataSpaceName(const QString& name) { NameChanged(name); }
  // The partitioning column: none for the plain kind; setting it is ignored there.
  virtual QString GetPartitionColumn() const { return {}; }
  virtual void SetPartitionColumn(const QString&) {}
  // The catalog column naming the data space ("groupname" for tables, "group_name" for indexes
  // on 2000).
  void SetNameColumn(const QString& column) { FNameColumn = column; }
  // "ON [name]"; empty without a name.
  virtual QString GetClause();
  void GetSQLClause(QString& text) override { text = GetClause(); }
  virtual bool IsSameDataSpace(TMsDataspaceProperty* other);
  // With the full-load flag: the name from the name column, trailing blanks dropped.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ResetValues() override;

 private:
  QString FNameColumn;
};

// A filegroup or a partition scheme ("dataspacetype" "PS") with its partitioning column
// ("partition_column"); the clause of a scheme with a column is "ON [scheme]([column])".
class TMsDataspaceWithPartitioningProperty : public TMsDataspaceProperty {
  VG_OBJECT(TMsDataspaceWithPartitioningProperty, TMsDataspaceProperty)
 public:
  using TMsDataspaceProperty::TMsDataspaceProperty;
  QString GetPartitionColumn() const override { return FPartitionColumn; }
  // A different column marks the property modified.
  void SetPartitionColumn(const QString& column) override;
  bool IsPartitionScheme() const { return !FPartitionColumn.isEmpty(); }
  QString GetClause() override;
  // Also the partitioning column, in any letter case.
  bool IsSameDataSpace(TMsDataspaceProperty* other) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveOriginalValues() override { FSavedPartitionColumn = FPartitionColumn; }
  void ResetValues() override;
  const QString& GetSavedPartitionColumn() const { return FSavedPartitionColumn; }

 private:
  QString FPartitionColumn;
  QString FSavedPartitionColumn;
};

// What the table and index property sets share: the one data-space sub-property, of the kind the
// owner's database calls for when the set is made.
class TMsDataSpaceOwnerProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMsDataSpaceOwnerProperties, TCustomMetaObjectProperties)
 public:
  explicit TMsDataSpaceOwnerProperties(TVGObject* parent = nullptr);
  TMsDataspaceProperty* GetDataSpace() const { return FDataSpace; }
  // The data space's name.
  const QString& GetFileGroup() const { return FDataSpace->GetDataSpaceName(); }
  void SetFileGroup(const QString& value) { FDataSpace->SetDataSpaceName(value); }
  QString GetPartitionColumn() const { return FDataSpace->GetPartitionColumn(); }
  void SetPartitionColumn(const QString& value) { FDataSpace->SetPartitionColumn(value); }

 protected:
  // Makes the data space reading its name from the column.
  void MakeDataSpace(const QString& nameColumn);

 private:
  TMsDataspaceProperty* FDataSpace = nullptr;
};

// A table's property set: its data space, named by "groupname".
class TMsTableProperties : public TMsDataSpaceOwnerProperties {
  VG_OBJECT(TMsTableProperties, TMsDataSpaceOwnerProperties)
 public:
  explicit TMsTableProperties(TVGObject* parent = nullptr);
};

// An index's property set: its data space, named by "group_name" (what the 2000 catalog gives;
// from 2005 the index row names none and the data space stays empty, the table's).
class TMsIndexProperties : public TMsDataSpaceOwnerProperties {
  VG_OBJECT(TMsIndexProperties, TMsDataSpaceOwnerProperties)
 public:
  explicit TMsIndexProperties(TVGObject* parent = nullptr);
};
