/*
 * Builds one query over the Firebird system tables that lists pairs of depended-on and depending
 * objects. Each part method adds one SELECT for one source of dependencies, and StartPart joins
 * them into a union held in the shared FBuilder. The dep_ columns always describe the object
 * depended on and the ref_ columns the object that depends on it. A null argument to a part method
 * leaves that side unfiltered, so the same part serves a search in either direction.
 */
#include "IbFbDependencies.h"

namespace {

// The cast gives a literal type code the SMALLINT type of the catalog's own type columns, so the
// parts of the union agree in column type.
QString SmallIntConstant(int value) {
  return QStringLiteral("CAST(%1 AS SMALLINT)").arg(value);
}

// Stands in for a column name; its width of 31 is the identifier length that
// GetMaxIdentifierLength reports.
QString EmptyName() {
  return QStringLiteral("CAST('%1' AS CHAR(%2))").arg(QString()).arg(31);
}

}  // namespace

TRefreshDependenciesSqlBuilder::TRefreshDependenciesSqlBuilder(bool constantNames)
    : FConstantNames(constantNames) {}

// Before the first part there is no SELECT to render, so the text comes back empty.
void TRefreshDependenciesSqlBuilder::GetSQL(QString& text) const {
  text = FFirstPart ? QString() : FBuilder.GetSQL();
}

// Must run first in every part method: what is added to FBuilder afterwards belongs to the new
// SELECT. The first part gets no union before it, and DISTINCT is set again for each part.
void TRefreshDependenciesSqlBuilder::StartPart() {
  if (!FFirstPart) FBuilder.AddUnion(true);
  FFirstPart = false;
  FBuilder.SetDistinct(true);
}

// With constant names, rows that differ only in the column become equal and DISTINCT merges them.
// A procedure using three columns of one table then gives one row instead of three.
QString TRefreshDependenciesSqlBuilder::NameField(const QString& field) const {
  return FConstantNames ? EmptyName() : field;
}

// A union matches columns by position, and the ORDER BY methods count on this order too, so it
// must stay the same in every part. Only the two name columns pass through NameField; the
// container names are always real.
void TRefreshDependenciesSqlBuilder::AddColumns(const QString& depCont, const QString& depName,
                                                const QString& depType, const QString& refCont,
                                                const QString& refName, const QString& refType) {
  FBuilder.AddField(depCont, QStringLiteral("dep_contname"));
  FBuilder.AddField(NameField(depName), QStringLiteral("dep_name"));
  FBuilder.AddField(depType, QStringLiteral("dep_objtype"));
  FBuilder.AddField(refCont, QStringLiteral("ref_contname"));
  FBuilder.AddField(NameField(refName), QStringLiteral("ref_name"));
  FBuilder.AddField(refType, QStringLiteral("ref_objtype"));
}

// Reads the dependencies the server records itself. A row of RDB$DEPENDENCIES has a single field
// name, which therefore fills both dep_name and ref_name.
void TRefreshDependenciesSqlBuilder::AddDependenciesPart(IFirebirdDependency* dependent,
                                                         IFirebirdDependency* dependedOn) {
  StartPart();
  AddColumns(QStringLiteral("DEP.RDB$DEPENDED_ON_NAME"), QStringLiteral("DEP.RDB$FIELD_NAME"),
             QStringLiteral("DEP.RDB$DEPENDED_ON_TYPE"), QStringLiteral("DEP.RDB$DEPENDENT_NAME"),
             QStringLiteral("DEP.RDB$FIELD_NAME"), QStringLiteral("DEP.RDB$DEPENDENT_TYPE"));
  FBuilder.SetFrom(QStringLiteral("RDB$DEPENDENCIES DEP"));
  if (dependedOn) {
    const QList<int> codes = dependedOn->GetDependedOnTypeCodes();
    if (codes.size() == 1) {
      FBuilder.AddIntComparison(QStringLiteral("DEP.RDB$DEPENDED_ON_TYPE"), codes.front(), coEqual);
    } else {
      // An object may be recorded under several type codes; codes 0 and 1, for example, give "IN
      // (0, 1)".
      QStringList list;
      for (int code : codes) list << QString::number(code);
      FBuilder.AddWhere(QStringLiteral("DEP.RDB$DEPENDED_ON_TYPE IN (%1)").arg(list.join(QStringLiteral(", "))));
    }
    // The name is tested together with the type because objects of different kinds can share a
    // name.
    FBuilder.AddComparison(QStringLiteral("DEP.RDB$DEPENDED_ON_NAME"), dependedOn->GetDependencyName(),
                           coEqual, true);
  }
  if (dependent) {
    FBuilder.AddIntComparison(QStringLiteral("DEP.RDB$DEPENDENT_TYPE"),
                              dependent->GetDependencyTypeCode(true), coEqual);
    FBuilder.AddComparison(QStringLiteral("DEP.RDB$DEPENDENT_NAME"), dependent->GetDependencyName(), coEqual,
                           true);
  }
}

// Foreign keys are kept as constraints, so they are reached through RDB$REF_CONSTRAINTS. The
// referenced table is the depended-on side and the table holding the key the depending one; both
// are reported as relations.
void TRefreshDependenciesSqlBuilder::AddForeignKeyPart(IFirebirdDependency* childTable,
                                                       IFirebirdDependency* parentTable) {
  StartPart();
  AddColumns(QStringLiteral("PARENT_TABLE_CNST.RDB$RELATION_NAME"),
             QStringLiteral("PARENT_TABLE_CNST_PARTS.RDB$FIELD_NAME"), SmallIntConstant(fbdRelation),
             QStringLiteral("CHILD_TABLE_CNST.RDB$RELATION_NAME"),
             QStringLiteral("CHILD_TABLE_CNST_PARTS.RDB$FIELD_NAME"), SmallIntConstant(fbdRelation));
  FBuilder.SetFrom(QStringLiteral("RDB$REF_CONSTRAINTS FOREIGN_KEYS"));
  FBuilder.AddJoin(
      jkInner, QStringLiteral("RDB$RELATION_CONSTRAINTS CHILD_TABLE_CNST"),
      QStringLiteral("(CHILD_TABLE_CNST.RDB$CONSTRAINT_NAME = FOREIGN_KEYS.RDB$CONSTRAINT_NAME) AND "
                     "(CHILD_TABLE_CNST.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY')"));
  // RDB$CONST_NAME_UQ names the primary or unique constraint that the key refers to, which leads
  // to the parent table.
  FBuilder.AddJoinOn(jkInner, QStringLiteral("RDB$RELATION_CONSTRAINTS PARENT_TABLE_CNST"),
                     QStringLiteral("PARENT_TABLE_CNST.RDB$CONSTRAINT_NAME"),
                     QStringLiteral("FOREIGN_KEYS.RDB$CONST_NAME_UQ"));
  // A constraint row holds no column names; they come from the segments of the index that backs
  // it, here and for the child below.
  FBuilder.AddJoinOn(jkInner, QStringLiteral("RDB$INDEX_SEGMENTS PARENT_TABLE_CNST_PARTS"),
                     QStringLiteral("PARENT_TABLE_CNST_PARTS.RDB$INDEX_NAME"),
                     QStringLiteral("PARENT_TABLE_CNST.RDB$INDEX_NAME"));
  FBuilder.AddJoinOn(jkInner, QStringLiteral("RDB$INDEX_SEGMENTS CHILD_TABLE_CNST_PARTS"),
                     QStringLiteral("CHILD_TABLE_CNST_PARTS.RDB$INDEX_NAME"),
                     QStringLiteral("CHILD_TABLE_CNST.RDB$INDEX_NAME"));
  if (parentTable)
    FBuilder.AddComparison(QStringLiteral("PARENT_TABLE_CNST.RDB$RELATION_NAME"),
                           parentTable->GetDependencyName(), coEqual, true);
  if (childTable)
    FBuilder.AddComparison(QStringLiteral("CHILD_TABLE_CNST.RDB$RELATION_NAME"),
                           childTable->GetDependencyName(), coEqual, true);
}

// The catalog records a computed column's dependencies under its field source, a generated name
// such as RDB$5. Joining RDB$RELATION_FIELDS on that source turns it into the table and column a
// user knows.
void TRefreshDependenciesSqlBuilder::AddComputedColumnPart(IFirebirdDependency* table,
                                                           IFirebirdDependency* dependedOn) {
  StartPart();
  AddColumns(QStringLiteral("DEP.RDB$DEPENDED_ON_NAME"), QStringLiteral("DEP.RDB$FIELD_NAME"),
             QStringLiteral("DEP.RDB$DEPENDED_ON_TYPE"), QStringLiteral("FIELDS.RDB$RELATION_NAME"),
             QStringLiteral("FIELDS.RDB$FIELD_NAME"), QStringLiteral("DEP.RDB$DEPENDENT_TYPE"));
  FBuilder.SetFrom(QStringLiteral("RDB$DEPENDENCIES DEP"));
  FBuilder.AddJoinOn(jkInner, QStringLiteral("RDB$RELATION_FIELDS FIELDS"),
                     QStringLiteral("FIELDS.RDB$FIELD_SOURCE"), QStringLiteral("DEP.RDB$DEPENDENT_NAME"));
  if (table)
    FBuilder.AddComparison(QStringLiteral("FIELDS.RDB$RELATION_NAME"), table->GetDependencyName(), coEqual,
                           true);
  if (dependedOn)
    FBuilder.AddComparison(QStringLiteral("DEP.RDB$DEPENDED_ON_NAME"), dependedOn->GetDependencyName(),
                           coEqual, true);
  // Keeps only the dependencies of computed fields; other kinds of dependents are covered by
  // AddDependenciesPart.
  FBuilder.AddIntComparison(QStringLiteral("DEP.RDB$DEPENDENT_TYPE"), fbdComputedField, coEqual);
}

// Links columns to the domain they are based on, taken from their field source. The fields are
// added here one by one, in the order of AddColumns, because a domain has no column: dep_name is
// constant in both naming modes.
void TRefreshDependenciesSqlBuilder::AddColumnDomainPart(IFirebirdDependency* table,
                                                         IFirebirdDependency* domain) {
  StartPart();
  FBuilder.AddField(QStringLiteral("FIELDS.RDB$FIELD_SOURCE"), QStringLiteral("dep_contname"));
  FBuilder.AddField(EmptyName(), QStringLiteral("dep_name"));
  // The value -1 marks the row as a domain link in place of a catalog type code, so whoever reads
  // the result must handle it separately.
  FBuilder.AddField(SmallIntConstant(-1), QStringLiteral("dep_objtype"));
  FBuilder.AddField(QStringLiteral("FIELDS.RDB$RELATION_NAME"), QStringLiteral("ref_contname"));
  FBuilder.AddField(NameField(QStringLiteral("FIELDS.RDB$FIELD_NAME")), QStringLiteral("ref_name"));
  FBuilder.AddField(SmallIntConstant(fbdRelation), QStringLiteral("ref_objtype"));
  FBuilder.SetFrom(QStringLiteral("RDB$RELATIONS R"));
  FBuilder.AddJoinOn(jkInner, QStringLiteral("RDB$RELATION_FIELDS FIELDS"),
                     QStringLiteral("FIELDS.RDB$RELATION_NAME"), QStringLiteral("R.RDB$RELATION_NAME"));
  if (domain)
    FBuilder.AddComparison(QStringLiteral("FIELDS.RDB$FIELD_SOURCE"), domain->GetDependencyName(), coEqual,
                           true);
  if (table)
    FBuilder.AddComparison(QStringLiteral("R.RDB$RELATION_NAME"), table->GetDependencyName(), coEqual, true);
}

// Sorts by dep_objtype, dep_contname and dep_name. Positions are used because Firebird orders a
// union by column number; a change to the column order must be repeated here.
void TRefreshDependenciesSqlBuilder::OrderByDependedOn() {
  FBuilder.SetOrderByFields({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")});
}

// The same for the depending side: ref_objtype, ref_contname, then ref_name.
void TRefreshDependenciesSqlBuilder::OrderByDepending() {
  FBuilder.SetOrderByFields({QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("5")});
}
