/*
 * A table's parents and partitions are shown as entries that stand in for other tables.
 * TPgObjectWrapper looks up the real table by name on first use, keeps a link to it, and passes on
 * questions about its comment, icon and type, with the inherited answers as fallback. The parent
 * entries script INHERIT and NO INHERIT, and the partition entries script CREATE TABLE ...
 * PARTITION OF and DETACH PARTITION. Partition bounds are kept without their FOR VALUES prefix,
 * which is added again when a statement is written.
 */
#include "PgInheritance.h"

#include "PgConstraints.h"
#include "PgDisplayProperties.h"
#include "PgTables.h"

namespace {

QString QuotedQualified(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteQualifiedName(name) : name;
}

}  // namespace

QString PgBareBound(const QString& bound) {
  QString text = bound.trimmed();
  // The 10 is the length of "FOR VALUES", so "FOR VALUES IN (1, 2)" becomes "IN (1, 2)". A bound
  // that is already bare, or DEFAULT, passes through with only its outer blanks removed.
  if (text.startsWith(QLatin1String("FOR VALUES"), Qt::CaseInsensitive)) text = text.mid(10).trimmed();
  return text;
}

QString PgBoundClause(const QString& bound) {
  // The default partition takes the rows no other bound holds; it has no values.
  if (bound.trimmed().compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("DEFAULT");
  // The bound must be bare here, as PgBareBound returns it: "IN (1, 2)" becomes "FOR VALUES IN (1,
  // 2)".
  return QStringLiteral("FOR VALUES ") + bound;
}

// ---------------------------------------------------------------------------------------------------
// TPgObjectWrapper

TPgObjectWrapper::TPgObjectWrapper(TVGObject* parent)
    : TMetaObject(parent), FWrapped(std::make_unique<TVGObjectLink>()) {}

TPgObjectWrapper::~TPgObjectWrapper() = default;

TMetaObject* TPgObjectWrapper::GetWrappedObject() {
  // Only a successful lookup is kept. While the table cannot be found the result is null and the
  // next call searches again, so callers need an answer of their own for that case.
  if (!FWrapped->GetObject())
    if (TMetaObject* found = ResolveWrappedObject()) FWrapped->SetObject(found);
  // The cast relies on the link being filled only with TMetaObject pointers, here and in
  // SetWrappedObject.
  return static_cast<TMetaObject*>(FWrapped->GetObject());
}

void TPgObjectWrapper::SetWrappedObject(TMetaObject* object) {
  FWrapped->SetObject(object);
}

bool TPgObjectWrapper::IsSystem() {
  TMetaObject* wrapped = GetWrappedObject();
  return wrapped && wrapped->IsSystem();
}

void TPgObjectWrapper::GetCommentText(QString& text) {
  if (TMetaObject* wrapped = GetWrappedObject())
    wrapped->GetCommentText(text);
  else
    TMetaObject::GetCommentText(text);
}

int TPgObjectWrapper::GetImageIndex() {
  TMetaObject* wrapped = GetWrappedObject();
  return wrapped ? wrapped->GetImageIndex() : TMetaObject::GetImageIndex();
}

void TPgObjectWrapper::GetTypeKeyword(int purpose, QString& text) {
  if (TMetaObject* wrapped = GetWrappedObject())
    wrapped->GetTypeKeyword(purpose, text);
  else
    TMetaObject::GetTypeKeyword(purpose, text);
}

bool TPgObjectWrapper::CanEdit() {
  TMetaObject* owner = GetParentObject();
  // The answer depends on the table that owns the entry, not on the wrapped one: it must already
  // exist on the server.
  return owner && !owner->IsNew();
}

// ---------------------------------------------------------------------------------------------------
// Parent tables

TVGDisplayPropertiesClass TPgParentTable::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgParentTableDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TPgParentTables::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgParentTablesDisplayProperties::ClassRef();
}

TMetaObject* TPgParentTable::ResolveWrappedObject() {
  return FindPgTable(GetDatabase(), GetName());
}

QString TPgParentTable::GetDisplayName(int) {
  // The mode is ignored, so the name is given in full, with its schema if it has one.
  return QuotedQualified(this, GetName());
}

QString TPgParentTable::InheritStatement(const QString& keyword) {
  TMetaObject* child = GetParentObject();
  TMetaObject* parent = GetWrappedObject();
  // The altered table is the child, which owns this entry. For a child s.c and a parent s.p the
  // text is "ALTER TABLE s.c", then "INHERIT s.p;" on the next line. A parent that cannot be found
  // is written by the entry's own name.
  return QStringLiteral("ALTER TABLE %1\r\n  %2 %3;")
      .arg(child ? child->GetDisplayName(1) : QString(), keyword,
           parent ? parent->GetDisplayName(1) : GetDisplayName(1));
}

void TPgParentTable::GetDefinition(QString& text) {
  text = InheritStatement(QStringLiteral("INHERIT"));
}

void TPgParentTable::GetDropScript(QString& text, bool) {
  // Dropping the entry only ends the inheritance; the parent table itself stays.
  text = InheritStatement(QStringLiteral("NO INHERIT"));
}

bool TPgParentTables::CanAcceptItems() {
  auto* owner = dynamic_cast<TMetaObject*>(GetParent());
  // A table not yet created can take parents on any version, but an existing one needs ALTER TABLE
  // ... INHERIT, which came with 8.2.
  return owner && (owner->IsNew() || owner->IsServerVersion(8, 2, 0, 0));
}

bool TPgParentTables::IsPositionSignificant() {
  auto* owner = dynamic_cast<TMetaObject*>(GetParent());
  // For a new table the order of the parents decides the order of the inherited columns. ALTER
  // TABLE ... INHERIT on an existing table has no way to give a position.
  return owner && owner->IsNew();
}

// ---------------------------------------------------------------------------------------------------
// Partitions

TVGDisplayPropertiesClass TPgCustomPartition::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgPartitionDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TPgPartitions::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgPartitionsDisplayProperties::ClassRef();
}

void TPgCustomPartition::SetBound(const QString& value) {
  FBound = PgBareBound(value);
}

TMetaObject* TPgCustomPartition::ResolveWrappedObject() {
  // A new partition has no table yet, and looking up its name could link it to an existing table
  // that happens to be called the same.
  return IsNew() ? nullptr : FindPgTable(GetDatabase(), GetName());
}

QString TPgCustomPartition::GetBoundText() {
  // The bound known to the real table comes first, then the one stored in the entry, and last the
  // one composed from the values of the derived class.
  if (auto* table = dynamic_cast<TPgTable*>(GetWrappedObject())) return table->GetPartitionBound();
  return FBound.isEmpty() ? ComposedBound() : FBound;
}

QString TPgCustomPartition::GetDisplayName(int mode) {
  if (TMetaObject* table = GetWrappedObject()) return table->GetDisplayName(mode);
  return QuotedQualified(this, GetName());
}

void TPgCustomPartition::GetDefinition(QString& text) {
  TMetaObject* table = GetParentObject();
  text = QStringLiteral("CREATE TABLE %1\r\n  PARTITION OF %2\r\n  %3;")
             .arg(QuotedQualified(this, GetName()), table ? table->GetDisplayName(1) : QString(),
                  PgBoundClause(GetBoundText()));
}

void TPgCustomPartition::GetDropScript(QString& text, bool) {
  TMetaObject* table = GetParentObject();
  // Removing a partition detaches it: its table goes on existing on its own, with its rows.
  text = QStringLiteral("ALTER TABLE %1\r\n  DETACH PARTITION %2;")
             .arg(table ? table->GetDisplayName(1) : QString(), GetDisplayName(1));
}

void TPgCustomPartition::LoadFromQuery(TEngQuery* query, int flags) {
  TPgObjectWrapper::LoadFromQuery(query, flags);
  // SetBound is used instead of a direct assignment because the server's text carries the FOR
  // VALUES prefix.
  SetBound(query->GetString(QStringLiteral("partition_bound")));
}

void TPgCustomPartition::Assign(TObject* source) {
  TPgObjectWrapper::Assign(source);
  if (auto* other = dynamic_cast<TPgCustomPartition*>(source); other && other != this) FBound = other->FBound;
}

void TPgRangeBasedPartition::SetLowerBound(const QString& value) {
  FLowerBound = value;
}

void TPgRangeBasedPartition::SetUpperBound(const QString& value) {
  FUpperBound = value;
}

QString TPgRangeBasedPartition::ComposedBound() {
  // Half a range is no bound, so nothing is composed until both ends are there. With 1 and 10 the
  // result is "FROM (1) TO (10)", where PostgreSQL counts the lower end in and the upper end out.
  if (FLowerBound.isEmpty() || FUpperBound.isEmpty()) return QString();
  return QStringLiteral("FROM (%1) TO (%2)").arg(FLowerBound, FUpperBound);
}

void TPgRangeBasedPartition::Assign(TObject* source) {
  TPgCustomPartition::Assign(source);
  if (auto* other = dynamic_cast<TPgRangeBasedPartition*>(source); other && other != this) {
    FLowerBound = other->FLowerBound;
    FUpperBound = other->FUpperBound;
  }
}

void TPgListBasedPartition::SetValues(const QString& value) {
  FValues = value;
}

QString TPgListBasedPartition::ComposedBound() {
  // The values are written as entered, so text values must already carry their quotes: 'a', 'b'
  // gives "IN ('a', 'b')".
  return FValues.isEmpty() ? QString() : QStringLiteral("IN (%1)").arg(FValues);
}

void TPgListBasedPartition::Assign(TObject* source) {
  TPgCustomPartition::Assign(source);
  if (auto* other = dynamic_cast<TPgListBasedPartition*>(source); other && other != this)
    FValues = other->FValues;
}

bool TPgPartitions::CanAcceptItems() {
  auto* table = dynamic_cast<TPgTable*>(GetParent());
  return table && table->IsPartitioned();
}

QString TPgPartitions::GenerateUniqueName(const QString& base, int start, bool asIs) {
  auto* table = dynamic_cast<TMetaObject*>(GetParent());
  if (asIs || !table) return TMetaObjectList::GenerateUniqueName(base, start, asIs);
  TMetaObject* schema = table->GetNameSpace();
  // The suggested name starts with the partitioned table's own and the base argument is not used:
  // for the table orders in the schema sales the prefix is "sales.orders_". The schema is left out
  // when there is none or when the table itself is returned as its name space.
  const QString prefix =
      (schema && schema != table ? schema->GetName() + u'.' : QString()) + table->GetName();
  return MakeUniqueName(prefix + u'_', start);
}
