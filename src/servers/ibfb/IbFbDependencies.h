#pragma once
// The dependency queries of the InterBase/Firebird module. The framework shows for an object the
// objects that depend on it and the objects it depends on; Firebird keeps these in four places:
// RDB$DEPENDENCIES, the foreign keys, the columns whose domain depends on something (computed
// columns) and the domains of columns. TRefreshDependenciesSqlBuilder writes one SELECT DISTINCT
// per place and joins them with UNION ALL; every part yields the same six columns: dep_contname,
// dep_name, dep_objtype (the side depended on), ref_contname, ref_name, ref_objtype (the depending
// side). A type code -1 marks a domain of a column.
//
// An object takes part through IFirebirdDependency: it names itself, gives its catalog type code
// and adds the parts that apply to it.
//
// Usage:
//   TRefreshDependenciesSqlBuilder builder(false);
//   builder.AddDependedOn(procedure);   // the objects that depend on the procedure
//   builder.OrderByDepending();
//   QString sql; builder.GetSQL(sql);
//
// Names are compared as string literals with their quotes doubled. Threads: the caller's.

#include "uSelectQueryBuilder.h"

#include <QList>
#include <QString>

class TRefreshDependenciesSqlBuilder;

// Catalog type codes of RDB$DEPENDENCIES.
enum : int {
  fbdRelation = 0,
  fbdView = 1,
  fbdTrigger = 2,
  fbdComputedField = 3,
  fbdValidation = 4,
  fbdProcedure = 5,
  fbdException = 7,
  fbdField = 9,
  fbdGenerator = 14,
  fbdUDF = 15,
};

class IFirebirdDependency {
 public:
  virtual ~IFirebirdDependency() = default;
  // The name as the catalog keeps it.
  virtual QString GetDependencyName() = 0;
  // The catalog type code as the depending object or as the object depended on.
  virtual int GetDependencyTypeCode(bool asDependent) = 0;
  // Every code the catalog may keep for the object where it is depended on; the code above alone
  // unless a kind says otherwise.
  virtual QList<int> GetDependedOnTypeCodes() { return {GetDependencyTypeCode(false)}; }
  // The parts in which the object depends on others (dependents False) or in which others
  // depend on it (dependents True).
  virtual void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) = 0;
};

class TRefreshDependenciesSqlBuilder {
 public:
  // With constant names, dep_name and ref_name are empty in every part: object level only.
  explicit TRefreshDependenciesSqlBuilder(bool constantNames);
  TRefreshDependenciesSqlBuilder(const TRefreshDependenciesSqlBuilder&) = delete;
  TRefreshDependenciesSqlBuilder& operator=(const TRefreshDependenciesSqlBuilder&) = delete;

  // Empty while no part was added.
  void GetSQL(QString& text) const;
  bool IsEmpty() const { return FFirstPart; }

  void AddDependenciesPart(IFirebirdDependency* dependent, IFirebirdDependency* dependedOn);
  void AddDependent(IFirebirdDependency* object) { AddDependenciesPart(object, nullptr); }
  void AddDependedOn(IFirebirdDependency* object) { AddDependenciesPart(nullptr, object); }
  // The object as the one depended on (dependents) or as the depending one.
  void AddDependenciesOf(IFirebirdDependency* object, bool dependents) {
    dependents ? AddDependedOn(object) : AddDependent(object);
  }
  // Every parent column pairs with every child column of the key (the segments are not paired by
  // position); DISTINCT keeps one row per pair.
  void AddForeignKeyPart(IFirebirdDependency* childTable, IFirebirdDependency* parentTable);
  void AddForeignKeyChild(IFirebirdDependency* table) { AddForeignKeyPart(table, nullptr); }
  void AddForeignKeyParent(IFirebirdDependency* table) { AddForeignKeyPart(nullptr, table); }
  // Dependencies of the domains (type 3) that columns of tables use.
  void AddComputedColumnPart(IFirebirdDependency* table, IFirebirdDependency* dependedOn);
  void AddComputedColumnTable(IFirebirdDependency* table) { AddComputedColumnPart(table, nullptr); }
  void AddComputedColumnDependedOn(IFirebirdDependency* object) { AddComputedColumnPart(nullptr, object); }
  void AddColumnDomainPart(IFirebirdDependency* table, IFirebirdDependency* domain);
  void AddColumnDomainTable(IFirebirdDependency* table) { AddColumnDomainPart(table, nullptr); }
  void AddColumnDomain(IFirebirdDependency* domain) { AddColumnDomainPart(nullptr, domain); }
  // ORDER BY dep_objtype, dep_contname, dep_name; or ref_objtype, ref_contname, ref_name.
  void OrderByDependedOn();
  void OrderByDepending();

 private:
  void StartPart();
  QString NameField(const QString& field) const;
  void AddColumns(const QString& depCont, const QString& depName, const QString& depType,
                  const QString& refCont, const QString& refName, const QString& refType);

  TSelectQueryBuilder FBuilder;
  bool FFirstPart = true;
  bool FConstantNames;
};
