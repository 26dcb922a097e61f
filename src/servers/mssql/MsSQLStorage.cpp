#include "MsSQLStorage.h"

#include "DBACoreEngine.h"
#include "MetaObject.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"

// ---------------------------------------------------------------------------------------------------
// TMsDataspaceProperty

TMsDataspaceProperty::TMsDataspaceProperty(TVGObject* parent)
    : TMetaObjectReferenceProperty(parent), FNameColumn(QStringLiteral("groupname")) {}

QString TMsDataspaceProperty::GetClause() {
  const QString& name = GetDataSpaceName();
  return name.isEmpty() ? QString() : QStringLiteral("ON ") + MsQuoteName(name);
}

bool TMsDataspaceProperty::IsSameDataSpace(TMsDataspaceProperty* other) {
  return other && GetDataSpaceName().compare(other->GetDataSpaceName(), Qt::CaseInsensitive) == 0;
}

void TMsDataspaceProperty::LoadFromQuery(TEngQuery* query, int flags) {
  if (!(flags & rfRows)) return;
  SetReferenceNameValue(MsTrimRight(MsRowString(query, FNameColumn)));
}

void TMsDataspaceProperty::ResetValues() {
  Clear();
}

// ---------------------------------------------------------------------------------------------------
// TMsDataspaceWithPartitioningProperty

void TMsDataspaceWithPartitioningProperty::SetPartitionColumn(const QString& column) {
  if (column == FPartitionColumn) return;
  MarkModified();
  FPartitionColumn = column;
  Changed();
}

QString TMsDataspaceWithPartitioningProperty::GetClause() {
  if (GetDataSpaceName().isEmpty() || FPartitionColumn.isEmpty()) return TMsDataspaceProperty::GetClause();
  return QStringLiteral("ON %1(%2)").arg(MsQuoteName(GetDataSpaceName()), MsQuoteName(FPartitionColumn));
}

bool TMsDataspaceWithPartitioningProperty::IsSameDataSpace(TMsDataspaceProperty* other) {
  return TMsDataspaceProperty::IsSameDataSpace(other) &&
         FPartitionColumn.compare(other->GetPartitionColumn(), Qt::CaseInsensitive) == 0;
}

void TMsDataspaceWithPartitioningProperty::LoadFromQuery(TEngQuery* query, int flags) {
  TMsDataspaceProperty::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  // Only a partition scheme has a partitioning column; a filegroup's row may still carry one from
  // the outer join.
  FPartitionColumn = MsRowString(query, QStringLiteral("dataspacetype")).trimmed() == u"PS"
                         ? MsRowString(query, QStringLiteral("partition_column"))
                         : QString();
}

void TMsDataspaceWithPartitioningProperty::Assign(TObject* source) {
  TMsDataspaceProperty::Assign(source);
  if (auto* other = dynamic_cast<TMsDataspaceProperty*>(source); other && other != this)
    SetPartitionColumn(other->GetPartitionColumn());
}

void TMsDataspaceWithPartitioningProperty::ResetValues() {
  TMsDataspaceProperty::ResetValues();
  FPartitionColumn.clear();
}

// ---------------------------------------------------------------------------------------------------
// Property sets

TMsDataSpaceOwnerProperties::TMsDataSpaceOwnerProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {}

void TMsDataSpaceOwnerProperties::MakeDataSpace(const QString& nameColumn) {
  auto* database = dynamic_cast<TMsDataBase*>(GetDatabase());
  const bool partitioning = database && database->SupportsPartitioning();
  FDataSpace = static_cast<TMsDataspaceProperty*>(
      AddProperty(partitioning ? TMsDataspaceWithPartitioningProperty::ClassRef() : TMsDataspaceProperty::ClassRef()));
  FDataSpace->SetNameColumn(nameColumn);
}

TMsTableProperties::TMsTableProperties(TVGObject* parent) : TMsDataSpaceOwnerProperties(parent) {
  MakeDataSpace(QStringLiteral("groupname"));
}

TMsIndexProperties::TMsIndexProperties(TVGObject* parent) : TMsDataSpaceOwnerProperties(parent) {
  MakeDataSpace(QStringLiteral("group_name"));
}
