/*
 * Loads partition functions and schemes from catalog rows and writes their CREATE and ALTER
 * statements. A function keeps its boundary values as the names of child range objects, and both
 * statements walk that list in order, so its sequence and its new and deleted marks decide the
 * SQL. A scheme stores just the name of its function and looks the function up when it builds its
 * filegroup entries: one per partition and a closing next-used entry, recognised by its position
 * alone. Nothing here links the two lists, so RebuildFileGroups has to run again after the
 * boundaries change.
 */
#include "MsSQLPartitions.h"

#include "DBACoreHost.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLStorageRows.h"
#include "uDataFields.h"
#include "uException.h"
#include "uLocalizer.h"

namespace {

// A statement that already ends in the batch separator does not get a second GO line.
QString Terminated(const QString& statement) {
  return statement.endsWith(QLatin1String("\r\nGO")) ? statement : statement + QStringLiteral("\r\nGO");
}

// Statements are joined with a blank line; an empty one adds nothing, so it leaves no gap in the
// script.
void AddParagraph(QString& script, const QString& statement) {
  if (statement.isEmpty()) return;
  if (!script.isEmpty()) script += QStringLiteral("\r\n\r\n");
  script += statement;
}

// The type's name as written, without its length or precision.
QString BaseTypeName(const QString& type) {
  // Cuts at the first parenthesis, so "Decimal(10, 2)" gives "decimal", and a type without one is
  // used whole. Lower case is needed to match the list in IsNumericType.
  const qsizetype open = type.indexOf(u'(');
  return (open < 0 ? type : type.left(open)).trimmed().toLower();
}

}  // namespace

QStringList MsPartitionCaptions(const QStringList& values) {
  QStringList captions;
  // first() and last() below need a non-empty list, so no values give no captions.
  if (values.isEmpty()) return captions;
  captions
      << LocalizeText(QStringLiteral("langLessThan"), QStringLiteral("Less than [%1]")).arg(values.first());
  // Each middle caption spans two neighbouring values: 10, 20, 30 give "From [10] to [20]" and
  // "From [20] to [30]", four captions with the two ends. The captions describe the partitions
  // only if the values come in ascending order.
  for (qsizetype i = 1; i < values.size(); ++i)
    captions << LocalizeText(QStringLiteral("langFromTo"), QStringLiteral("From [%1] to [%2]"))
                    .arg(values[i - 1], values[i]);
  captions << LocalizeText(QStringLiteral("langGreaterThan"), QStringLiteral("Greater than [%1]"))
                  .arg(values.last());
  return captions;
}

// ---------------------------------------------------------------------------------------------------
// TMsPartitionRange

TVGObjectClass TMsPartitionRange::TClassMethods::GetOwnerClass() const {
  return TMsPartitionRanges::ClassRef();
}

QString TMsPartitionRange::GetDisplayName(int) {
  // Quoting depends on the function's data type, so the range asks its parent; without a parent
  // function the bare value is shown.
  auto* function = dynamic_cast<TMsPartitionFunction*>(GetParentObject());
  return function ? function->FormatRangeValue(GetName()) : GetName();
}

void TMsPartitionRange::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  // The name is the boundary value itself and ends up in the CREATE, MERGE and SPLIT statements,
  // so padding from the row is stripped here.
  if (GetName() != GetName().trimmed()) AssignServerName(GetName().trimmed());
}

// ---------------------------------------------------------------------------------------------------
// TMsPartitionFunction

TVGObjectClass TMsPartitionFunction::TClassMethods::GetOwnerClass() const {
  return TMsPartitionFunctions::ClassRef();
}

void TMsPartitionFunction::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMsPartitionRange::ClassRef());
}

TMsPartitionFunction::TMsPartitionFunction(TVGObject* parent) : TMetaObject(parent) {
  // The list has to exist from construction on, because the range methods use FRanges without a
  // null check. The qualified call shows which version runs: an override in a derived class is not
  // reached from a constructor.
  TMsPartitionFunction::CreateChildLists();
}

TMsPartitionFunction::~TMsPartitionFunction() = default;

void TMsPartitionFunction::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FRanges, -1, false, TMsPartitionRanges::ClassRef(), TMsPartitionRange::ClassRef());
}

void TMsPartitionFunction::SetDataType(const QString& value) {
  // Setting the same type again returns early and records no change.
  if (value == FDataType) return;
  FDataType = value;
  PropertyChanged(1);
}

void TMsPartitionFunction::SetRightBounded(bool value) {
  if (value == FRightBounded) return;
  FRightBounded = value;
  PropertyChanged(1);
}

bool TMsPartitionFunction::IsNumericType() const {
  static const QStringList numeric = {"int",   "bigint", "smallint", "tinyint",    "decimal", "numeric",
                                      "float", "real",   "money",    "smallmoney", "bit"};
  // The length or precision is dropped first, so "decimal(10, 2)" counts as numeric. Date and text
  // types are not in the list, which makes FormatRangeValue quote their values.
  return numeric.contains(BaseTypeName(FDataType));
}

QString TMsPartitionFunction::FormatRangeValue(const QString& value) const {
  // With type int the value 20 stays 20; with nvarchar(20) it becomes a string literal. A call
  // such as getdate() is left as it stands, because quotes would turn it into text.
  if (IsNumericType() || value.contains(u'(')) return value;
  return MsQuoteString(value);
}

TMsPartitionRange* TMsPartitionFunction::AddRange(const QString& value) {
  // The list creates the item; anything but a range is raised as an error, so the caller never
  // gets null.
  auto* range = dynamic_cast<TMsPartitionRange*>(FRanges->AddNew());
  if (!range) throw Exception(QStringLiteral("The boundary list of %1 takes no values.").arg(GetName()));
  range->SetObjectName(value);
  return range;
}

QStringList TMsPartitionFunction::GetRangeValues() {
  QStringList values;
  // Deleted boundaries remain in the list, where GetAlterScript needs them for MERGE, so they are
  // filtered out here. New ones are included.
  for (int i = 0; i < FRanges->GetCount(); ++i)
    if (auto* range = dynamic_cast<TMetaObject*>(FRanges->GetItem(i)); range && !range->IsDeleted())
      values << range->GetName();
  return values;
}

void TMsPartitionFunction::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Without the detail flag the type columns are not read, and the type and boundary side keep
  // their earlier values.
  if (!(flags & rfRows)) return;
  const QString what = QStringLiteral("partition function \"%1\"").arg(GetName());
  // The fields are written directly rather than through the setters, so loading reports no
  // property change.
  FRightBounded = MsStorageRowBool(query, QStringLiteral("right_bounded"), what);
  const QString type = MsStorageRowText(query, QStringLiteral("typename"), what).trimmed();
  if (type.isEmpty()) throw EDatabaseError(QStringLiteral("The %1 has no input type.").arg(what));
  const int length = MsStorageRowInt(query, QStringLiteral("length"), what, 0);
  // The "size" column is used as the precision and "prec" as the scale: 10 and 2 give "decimal(10,
  // 2)".
  const int precision = MsStorageRowInt(query, QStringLiteral("size"), what, 0);
  const int scale = MsStorageRowInt(query, QStringLiteral("prec"), what, 0);
  const QString base = type.toLower();
  // A negative length means max: varchar with -1 becomes varchar(max), with 20 varchar(20). In the
  // next branch nvarchar with a length of 40 becomes nvarchar(20).
  if (base == u"char" || base == u"varchar" || base == u"binary" || base == u"varbinary")
    FDataType =
        QStringLiteral("%1(%2)").arg(base, length < 0 ? QStringLiteral("max") : QString::number(length));
  else if (base == u"nchar" || base == u"nvarchar")
    // The catalog counts bytes: two per character.
    FDataType =
        QStringLiteral("%1(%2)").arg(base, length < 0 ? QStringLiteral("max") : QString::number(length / 2));
  else if (base == u"decimal" || base == u"numeric")
    FDataType = QStringLiteral("%1(%2, %3)").arg(base).arg(precision).arg(scale);
  else if (base == u"datetime2" || base == u"time" || base == u"datetimeoffset")
    FDataType = QStringLiteral("%1(%2)").arg(base).arg(scale);
  else
    FDataType = base;
}

void TMsPartitionFunction::GetDefinition(QString& text) {
  QStringList values;
  for (const QString& value : GetRangeValues()) values << FormatRangeValue(value);
  // Nothing after AS RANGE means LEFT, the SQL Server default. The multi-argument arg() fills the
  // places in one pass, so a "%1" inside a name or value is not replaced again.
  text = Terminated(QStringLiteral("CREATE PARTITION FUNCTION %1(%2)\r\n  AS RANGE %3\r\n  FOR VALUES (%4)")
                        .arg(MsQuoteName(GetName()), FDataType,
                             FRightBounded ? QStringLiteral("RIGHT") : QString(),
                             values.join(QStringLiteral(", "))));
}

void TMsPartitionFunction::GetAlterScript(QString& text) {
  text.clear();
  // A new function is written whole by GetDefinition, so there is nothing to alter.
  if (IsNew()) return;
  for (int i = 0; i < FRanges->GetCount(); ++i) {
    auto* range = dynamic_cast<TMetaObject*>(FRanges->GetItem(i));
    if (!range) continue;
    const char* action = nullptr;
    // A boundary that is both new and deleted never reached the server, and an untouched one needs
    // no statement; both leave the action null. With 10 deleted, 20 kept and 30 new, the script is
    // MERGE RANGE (10), then SPLIT RANGE (30).
    if (!range->IsNew() && range->IsDeleted())
      action = "MERGE";
    else if (range->IsNew() && !range->IsDeleted())
      action = "SPLIT";
    if (!action) continue;
    // One statement per boundary, because ALTER PARTITION FUNCTION takes a single split or merge
    // at a time.
    AddParagraph(text, Terminated(QStringLiteral("ALTER PARTITION FUNCTION %1()\r\n  %2 RANGE (%3)")
                                      .arg(MsQuoteName(GetName()), QLatin1String(action),
                                           FormatRangeValue(range->GetName()))));
  }
}

void TMsPartitionFunction::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMsPartitionFunction*>(source);
  // A source of another class, or the object itself, stops here, before the ranges could be
  // assigned to themselves.
  if (!other || other == this) return;
  FDataType = other->FDataType;
  FRightBounded = other->FRightBounded;
  FRanges->Assign(other->FRanges.get());
}

// ---------------------------------------------------------------------------------------------------
// TMsPartitionFileGroup

TVGObjectClass TMsPartitionFileGroup::TClassMethods::GetOwnerClass() const {
  return TMsPartitionFileGroups::ClassRef();
}

void TMsPartitionFileGroup::SetFileGroupName(const QString& value) {
  if (value == FFileGroup) return;
  // TMsPartitionScheme::GetAlterScript looks at the mark set here on the next-used entry, so an
  // unchanged name must not reach this point.
  FFileGroup = value;
  FModified = true;
}

bool TMsPartitionFileGroup::IsNextUsed() {
  TMetaObjectList* list = GetOwnerMetaList();
  // The role follows the position, so an entry added behind this one takes it over.
  return list && list->GetCount() > 0 && list->GetItem(list->GetCount() - 1) == this;
}

void TMsPartitionFileGroup::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  FFileGroup = MsStorageRowText(query, QStringLiteral("file_group_name"),
                                QStringLiteral("partition \"%1\"").arg(GetName()));
  // The group just read is the starting state; a mark left over would make the scheme write NEXT
  // USED.
  FModified = false;
}

// ---------------------------------------------------------------------------------------------------
// TMsPartitionScheme

TVGObjectClass TMsPartitionScheme::TClassMethods::GetOwnerClass() const {
  return TMsPartitionSchemes::ClassRef();
}

TMsPartitionScheme::TMsPartitionScheme(TVGObject* parent) : TMetaObject(parent) {
  TMsPartitionScheme::CreateChildLists();
}

TMsPartitionScheme::~TMsPartitionScheme() = default;

void TMsPartitionScheme::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FFileGroups, -1, false, TMsPartitionFileGroups::ClassRef(),
                 TMsPartitionFileGroup::ClassRef());
}

void TMsPartitionScheme::SetFunctionName(const QString& value) {
  if (value == FFunctionName) return;
  FFunctionName = value;
  PropertyChanged(1);
}

TMsPartitionFunction* TMsPartitionScheme::GetFunction() {
  // The scheme keeps a name and not a pointer, so the function is searched for on each call and
  // may be missing.
  auto* db = dynamic_cast<TMsDataBase*>(GetDatabase());
  if (!db || !db->SupportsPartitioning() || FFunctionName.isEmpty()) return nullptr;
  TMetaObjectList* functions = db->FindChildMetaList(TMsPartitionFunction::ClassRef());
  if (!functions) return nullptr;
  // Names are compared exactly, including case.
  for (int i = 0; i < functions->GetCount(); ++i)
    if (auto* function = dynamic_cast<TMetaObject*>(functions->GetItem(i));
        function && function->GetName() == FFunctionName)
      return dynamic_cast<TMsPartitionFunction*>(function);
  return nullptr;
}

QString TMsPartitionScheme::GetAllToFileGroup() {
  // A new scheme answers with the choice stored by SetAllToFileGroup. For an existing one the
  // answer is worked out from the entries and the stored field is ignored.
  if (IsNew()) return FAllToFileGroup;
  const int count = FFileGroups->GetCount();
  if (count == 0) return {};
  auto* first = dynamic_cast<TMsPartitionFileGroup*>(FFileGroups->GetItem(0));
  const QString group = first ? first->GetFileGroupName() : QString();
  for (int i = 1; i < count; ++i) {
    auto* item = dynamic_cast<TMsPartitionFileGroup*>(FFileGroups->GetItem(i));
    if (!item) continue;
    // An unset next-used entry does not break the match, but one naming another group does: FG1,
    // fg1 and an empty last entry give FG1, while FG1, FG1, FG2 give an empty result.
    if (i == count - 1 && item->GetFileGroupName().isEmpty()) continue;
    if (item->GetFileGroupName().compare(group, Qt::CaseInsensitive) != 0) return {};
  }
  return group;
}

void TMsPartitionScheme::SetAllToFileGroup(const QString& value) {
  if (value == FAllToFileGroup) return;
  FAllToFileGroup = value;
  PropertyChanged(1);
}

void TMsPartitionScheme::RebuildFileGroups() {
  // The groups already chosen stay with their partition numbers.
  QHash<QString, QString> chosen;
  // The choices have to be collected before Clear drops the entries that hold them.
  for (int i = 0; i < FFileGroups->GetCount(); ++i)
    if (auto* item = dynamic_cast<TMsPartitionFileGroup*>(FFileGroups->GetItem(i)))
      chosen.insert(item->GetName(), item->GetFileGroupName());
  FFileGroups->Clear();
  TMsPartitionFunction* function = GetFunction();
  // Without the function the number of partitions is unknown, and the list stays empty.
  if (!function) return;
  QStringList captions = MsPartitionCaptions(function->GetRangeValues());
  captions << LocalizeText(QStringLiteral("langNextUsed"), QStringLiteral("Next used"));
  // Boundaries 10 and 20 give three partition captions and the next-used one, so the entries are
  // named "1" to "4".
  for (qsizetype i = 0; i < captions.size(); ++i) {
    auto* item = dynamic_cast<TMsPartitionFileGroup*>(FFileGroups->AddNew());
    if (!item) throw Exception(QStringLiteral("The partition list of %1 takes no entries.").arg(GetName()));
    item->AssignServerName(QString::number(i + 1));
    item->SetCaption(captions[i]);
    item->SetFileGroupName(chosen.value(item->GetName()));
    // In an existing scheme the entries count as existing too, which leaves the next-used one as
    // the only entry that IsEditable accepts.
    if (!IsNew()) item->SetNew(false);
    // Must follow SetFileGroupName, which marks the entry when it restores a group; otherwise
    // GetAlterScript would write a NEXT USED that nobody chose.
    item->ResetFileGroupModified();
  }
}

bool TMsPartitionScheme::IsDefinitionComplete() {
  const int count = FFileGroups->GetCount();
  for (int i = 1; i < count - 1; ++i)
    if (auto* item = dynamic_cast<TMsPartitionFileGroup*>(FFileGroups->GetItem(i));
        item && item->GetFileGroupName().isEmpty())
      return false;
  return true;
}

void TMsPartitionScheme::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (flags & rfRows)
    FFunctionName = MsStorageRowText(query, QStringLiteral("funcname"),
                                     QStringLiteral("partition scheme \"%1\"").arg(GetName()));
}

void TMsPartitionScheme::GetDefinition(QString& text) {
  const auto quote = [](const QString& name) { return MsQuoteName(name); };
  // One group for the whole scheme is written as ALL TO ([FG1]); differing groups are listed in
  // partition order, as in TO ([FG1], [FG2], [FG2]).
  const QString all = GetAllToFileGroup();
  QString groups;
  if (!all.isEmpty()) {
    groups = quote(all);
  } else {
    QStringList names;
    for (int i = 0; i < FFileGroups->GetCount(); ++i) {
      auto* item = dynamic_cast<TMsPartitionFileGroup*>(FFileGroups->GetItem(i));
      if (!item) continue;
      // The next-used entry joins the list only when a group is chosen for it.
      if (i == FFileGroups->GetCount() - 1 && item->GetFileGroupName().isEmpty()) continue;
      // SQL Server matches groups to partitions by position, so leaving out a gap would shift the
      // groups behind it. An error is raised instead.
      if (item->GetFileGroupName().isEmpty())
        throw Exception(QStringLiteral("Partition %1 of the scheme %2 has no filegroup.")
                            .arg(item->GetName(), GetName()));
      names << quote(item->GetFileGroupName());
    }
    groups = names.join(QStringLiteral(", "));
  }
  text = Terminated(QStringLiteral("CREATE PARTITION SCHEME %1 AS\r\n  PARTITION %2\r\n  %3TO (%4)")
                        .arg(MsQuoteName(GetName()), quote(FFunctionName),
                             all.isEmpty() ? QString() : QStringLiteral("ALL "), groups));
}

void TMsPartitionScheme::GetAlterScript(QString& text) {
  text.clear();
  if (IsNew()) return;
  const int count = FFileGroups->GetCount();
  if (count == 0) return;
  // The next-used filegroup is what ALTER PARTITION SCHEME can change, so the other entries are
  // not looked at.
  auto* next = dynamic_cast<TMsPartitionFileGroup*>(FFileGroups->GetItem(count - 1));
  if (!next || !next->IsFileGroupModified()) return;
  text = Terminated(QStringLiteral("ALTER PARTITION SCHEME %1\r\n  NEXT USED %2")
                        .arg(MsQuoteName(GetName()), MsQuoteName(next->GetFileGroupName())));
}

void TMsPartitionScheme::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMsPartitionScheme*>(source);
  if (!other || other == this) return;
  FFunctionName = other->FFunctionName;
  // The getter is asked because an existing source works out its common group from its entries and
  // may hold nothing in the field. A new copy of a scheme wholly on FG1 can so still write ALL TO
  // ([FG1]).
  FAllToFileGroup = other->GetAllToFileGroup();
  FFileGroups->Assign(other->FFileGroups.get());
}
