/*
 * Implements indexes, their column parts and the index list, and writes the SQL that creates and
 * drops them. Flags, sort orders and parts come from the catalog row, a keeper, another index or
 * the setters. The setters ignore equal values and otherwise record a change, on which the
 * decision to recreate rests. When text is asked for, each part renders its own column, the index
 * joins those into a column list, and the list goes into either a CREATE INDEX statement or a
 * constraint clause. StoreOriginalState must run before edits begin, because the drop script is
 * chosen from the state it stores.
 */
#include "MetaIndex.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "StringProcs.h"
#include "uDataFields.h"
#include "uLocalizer.h"

namespace {

// Indexed directly by soAscending (0) and soDescending (1), so the order of the names must follow
// that enum.
const char* const cSortOrderNames[] = {"Ascending", "Descending"};

// Every line of the text indented by the blanks.
QString IndentLines(const QString& text, int blanks) {
  // Only CR LF counts as a line break. Empty text still yields one line, so the result would be a
  // line of blanks; OptionsText tests for empty text first.
  QStringList lines = text.split(QStringLiteral("\r\n"));
  const QString indent(blanks, QLatin1Char(' '));
  for (QString& line : lines) line.prepend(indent);
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMetaIndexPart

TVGObjectClass TMetaIndexPart::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetIndexPartsClass() : TMetaIndexParts::ClassRef();
}

// Changed runs while the field still holds the old order, and an equal value records nothing. The
// other setters here keep the same sequence.
void TMetaIndexPart::SetSortOrder(quint8 order) {
  if (order == FSortOrder) return;
  Changed();
  FSortOrder = order;
}

void TMetaIndexPart::SetIsExpression(bool value) {
  if (value == FIsExpression) return;
  Changed();
  FIsExpression = value;
}

void TMetaIndexPart::SetSortOrderFromCaption(const QString& text) {
  SetSortOrder(text.compare(QLatin1String(cSortOrderNames[1]), Qt::CaseInsensitive) == 0 ? soDescending
                                                                                         : soAscending);
}

// Any stored value other than soDescending reads as ascending, so the array index stays 0 or 1
// whatever the byte holds.
QString TMetaIndexPart::GetSortOrderCaption() const {
  return QString::fromLatin1(cSortOrderNames[FSortOrder == soDescending ? 1 : 0]);
}

QString TMetaIndexPart::GetSortOrderKeyword() const {
  return TMetaIndex::GetSortOrderKeyword(FSortOrder);
}

// Builds the text in SQL order: for column a with collation clause C and descending order it gives
// "a C DESC". The keyword is left out unless a descendant reports SupportsSortOrder, even when the
// part is stored as descending.
void TMetaIndexPart::GetDefinition(QString& text) {
  GetColumnText(text);
  QString part;
  GetCollationClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  if (SupportsSortOrder()) AppendWithSeparator(text, GetSortOrderKeyword(), QStringLiteral(" "));
}

QString TMetaIndexPart::GetDisplayName(int mode) {
  return FIsExpression ? GetName() : TFieldBasedItem::GetDisplayName(mode);
}

// The base copies its share first, whatever the source is. A source of another class, or the part
// itself, ends the copy there. The order is taken over only where this part's class can write it,
// so a copy to a class without sort orders does not record a change for it.
void TMetaIndexPart::Assign(TObject* source) {
  TFieldBasedItem::Assign(source);
  auto* other = dynamic_cast<TMetaIndexPart*>(source);
  if (!other || other == this) return;
  SetIsExpression(other->FIsExpression);
  if (SupportsSortOrder()) SetSortOrder(other->FSortOrder);
}

void TMetaIndexPart::SaveToKeeper(TVGObjectKeeper* keeper) {
  TFieldBasedItem::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TMetaIndexPartKeeper*>(keeper)) {
    kept->SortOrder = FSortOrder;
    kept->IsExpression = FIsExpression;
  }
}

// Values come back through the setters, so a restored value that differs from the current one
// counts as a change. Unlike Assign, the order is restored without asking SupportsSortOrder.
void TMetaIndexPart::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TFieldBasedItem::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TMetaIndexPartKeeper*>(keeper)) {
    SetSortOrder(kept->SortOrder);
    SetIsExpression(kept->IsExpression);
  }
}

int TMetaIndexPart::GetImageIndex() {
  return FIsExpression ? 203 : TFieldBasedItem::GetImageIndex();
}

TMetaIndexPart* TMetaIndexParts::AddPart(const QString& columnName) {
  // The cast is unchecked, so the item class of the list must be TMetaIndexPart or a descendant of
  // it.
  auto* part = static_cast<TMetaIndexPart*>(AddNew());
  part->SetObjectName(columnName);
  return part;
}

void TMetaIncludedIndexColumns::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langIncludedColumns"), QStringLiteral("Included columns"));
}

// ---------------------------------------------------------------------------------------------------
// TMetaIndex

TVGObjectClass TMetaIndex::TClassMethods::GetOwnerClass() const {
  // The class manager may supply its own descendant classes; the base class serves when no manager
  // is present. GetChildClasses and CreateChildLists choose in the same way.
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetIndexesClass() : TMetaIndexes::ClassRef();
}

void TMetaIndex::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  TDBACoreClassManager* manager = GetClassManager();
  classes.Add(manager ? manager->ClassMethods()->GetIndexPartClass() : TMetaIndexPart::ClassRef());
}

TMetaIndex::~TMetaIndex() {
  // Both lists are taken down through the routine that set them up, in the reverse of the order
  // used by CreateChildLists.
  SetupChildList(false, FIncluded, -1, false, {}, {});
  SetupChildList(false, FParts, -1, false, {}, {});
}

// The flag is stored before the hook runs, since DoPrimaryChanged reads FPrimary to decide whether
// the other two flags must go.
void TMetaIndex::SetPrimary(bool value) {
  if (value == FPrimary) return;
  Changed();
  FPrimary = value;
  DoPrimaryChanged();
}

void TMetaIndex::SetUnique(bool value) {
  if (value == FUnique) return;
  Changed();
  FUnique = value;
  DoUniqueChanged();
}

void TMetaIndex::SetUniqueConstraint(bool value) {
  if (value == FUniqueConstraint) return;
  Changed();
  FUniqueConstraint = value;
  DoUniqueConstraintChanged();
}

// Clears the rival flags in the fields, not through their setters, so turning a unique index into
// a primary key calls Changed once. Switching the flag off leaves the others alone. An override
// must keep this clearing, because GetIndexKind and the script methods count on at most one flag
// being set.
void TMetaIndex::DoPrimaryChanged() {
  if (!FPrimary) return;
  FUnique = false;
  FUniqueConstraint = false;
}

void TMetaIndex::DoUniqueChanged() {
  if (!FUnique) return;
  FPrimary = false;
  FUniqueConstraint = false;
}

void TMetaIndex::DoUniqueConstraintChanged() {
  if (!FUniqueConstraint) return;
  FPrimary = false;
  FUnique = false;
}

// The setters run in turn and each true value clears the flags before it, so callers should pass
// at most one true. For example, (false, true, false) on a primary key first drops the primary
// flag, then sets unique, and the last call finds nothing to do.
void TMetaIndex::SetIndexFlags(bool primary, bool unique, bool uniqueConstraint) {
  SetPrimary(primary);
  SetUnique(unique);
  SetUniqueConstraint(uniqueConstraint);
}

int TMetaIndex::GetIndexKind() {
  if (FPrimary) return ikPrimary;
  if (FUnique) return ikUnique;
  if (FUniqueConstraint) return ikUniqueConstraint;
  return ikPlain;
}

// One setter is enough for the three named kinds because its hook clears the other flags. Any
// other value, ikPlain included, clears all three.
void TMetaIndex::SetIndexKind(int kind) {
  switch (kind) {
    case ikPrimary:
      SetPrimary(true);
      break;
    case ikUnique:
      SetUnique(true);
      break;
    case ikUniqueConstraint:
      SetUniqueConstraint(true);
      break;
    default:
      SetIndexFlags(false, false, false);
      break;
  }
}

void TMetaIndex::SetEnabled(bool value) {
  if (value == FEnabled) return;
  // Recorded under its own detail, mdEnabled, whereas NeedsRecreate looks for mdChanged.
  PropertyChanged(mdEnabled);
  FEnabled = value;
}

bool TMetaIndex::CanBePrimary() {
  // While the owning list is refreshing, the catalog's word is accepted without the checks below,
  // which could otherwise judge a half-loaded table.
  if (TMetaObjectList* owner = GetOwnerMetaList(); owner && owner->IsRefreshing()) return true;
  if (!SupportsConstraints()) return false;
  TMetaTable* table = GetTable();
  if (!table) return true;
  TMetaIndex* keyIndex = FindPrimaryKeyIndex(table);
  // The index that already is the key may stay so; any other index is refused while the table has
  // one.
  const bool allowed = !keyIndex || keyIndex == this;
  if (!IsNew()) return allowed;
  // A new index is also refused when the table already counts primary key fields, even if no index
  // carries the key.
  return allowed && CountPrimaryKeyFields(table) == 0;
}

TMetaIndexParts* TMetaIndex::GetColumns() {
  // CreateChildLists also sets up the included columns where they are supported, so calling this
  // method first makes FIncluded available too.
  if (!FParts && HasIndexParts()) CreateChildLists();
  return FParts.get();
}

int TMetaIndex::IndexOfColumn(const QString& name) {
  TMetaIndexParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i)
    if (parts->CompareNames(parts->GetItem(i)->GetName(), name) == 0) return i;
  return -1;
}

void TMetaIndex::GetColumnNamesText(bool displayNames, QString& text) {
  QStringList names;
  TMetaIndexParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i)
    names << (displayNames ? parts->GetItem(i)->GetDisplayName(0) : parts->GetItem(i)->GetName());
  text = names.join(QStringLiteral(", "));
}

// Compares the names as sets: the counts must agree and each key field must be among the parts, in
// whatever order. A key on a, b matches an index on b, a, but not one on a alone or on a, b, c.
bool TMetaIndex::MatchesPrimaryKeyFields() {
  TMetaTable* table = GetTable();
  TMetaIndexParts* parts = GetColumns();
  if (!table || !parts || !table->GetFields()) return false;
  QStringList keyNames;
  table->GetPrimaryKeyFieldNames(keyNames);
  if (keyNames.size() != parts->GetCount()) return false;
  for (const QString& name : keyNames)
    if (!ContainsColumn(name)) return false;
  return true;
}

TMetaTable* TMetaIndex::GetTable() {
  TMetaObject* parent = GetParentObject();
  return parent && parent->InheritsFrom(TMetaTable::StaticClass()) ? static_cast<TMetaTable*>(parent)
                                                                   : nullptr;
}

void TMetaIndex::SetSortOrder(quint8 order) {
  if (order == FSortOrder) return;
  Changed();
  FSortOrder = order;
}

QString TMetaIndex::GetSortOrderName(quint8 order) {
  // An order outside the enum gives an empty name instead of reading past the array.
  return order <= soDescending ? QString::fromLatin1(cSortOrderNames[order]) : QString();
}

void TMetaIndex::GetSortOrderNames(QStringList& strings) {
  strings.clear();
  for (const char* name : cSortOrderNames) strings << QString::fromLatin1(name);
}

// The match is exact, including case, unlike SetSortOrderFromCaption on a part, which ignores
// case.
quint8 TMetaIndex::SortOrderFromName(const QString& text) {
  for (quint8 i = 0; i <= soDescending; ++i)
    if (text == QLatin1String(cSortOrderNames[i])) return i;
  return soAscending;
}

QString TMetaIndex::GetSortOrderKeyword(quint8 order) {
  // Ascending is the SQL default, so it needs no keyword.
  return order == soDescending ? QStringLiteral("DESC") : QString();
}

void TMetaIndex::LoadPartFromQuery(TEngQuery* query, int flags) {
  LoadRowIntoList(GetColumns(), query, flags);
}

bool TMetaIndex::ReadIsPrimaryFromQuery(TEngQuery* query) {
  return query->GetBoolean(QStringLiteral("IS_PRIMARY_KEY"));
}

bool TMetaIndex::ReadIsUniqueConstraintFromQuery(TEngQuery* query) {
  return query->GetBoolean(QStringLiteral("IS_UNIQUE_CONSTRAINT"));
}

bool TMetaIndex::ReadIsUniqueFromQuery(TEngQuery* query) {
  return query->GetBoolean(QStringLiteral("IS_UNIQUE"));
}

void TMetaIndex::GetIndexTypeKeyword(QString& text) {
  text = FUnique ? QStringLiteral("UNIQUE") : QString();
}

void TMetaIndex::GetIndexOptionsClause(QString& text) {
  text.clear();
  // FIncluded is read directly, so writing the clause does not create the list. With included
  // columns c and d the result is "INCLUDE (c, d)".
  if (!SupportsIncludedColumns() || !FIncluded || FIncluded->GetCount() == 0) return;
  QStringList names;
  for (int i = 0; i < FIncluded->GetCount(); ++i) names << FIncluded->GetItem(i)->GetDisplayName(0);
  text = QStringLiteral("INCLUDE (%1)").arg(names.join(QStringLiteral(", ")));
}

// Throws EDatabaseError instead of returning an empty list, so GetDefinition and ConstraintClause
// can throw as well. For an index that is not new, an empty list whose rows stamp is 0 triggers
// one read of the children before giving up.
void TMetaIndex::GetColumnListText(QString& text) {
  text.clear();
  TMetaIndexParts* parts = GetColumns();
  // A stored index may have been loaded without its columns (a table read without its children):
  // they are read now, since an empty column list is never valid SQL.
  if (parts && parts->GetCount() == 0 && !IsNew() && parts->GetRowsStamp() == 0)
    RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  QStringList definitions;
  for (int i = 0; parts && i < parts->GetCount(); ++i) {
    QString part;
    parts->GetPart(i)->GetDefinition(part);
    definitions << part;
  }
  if (definitions.isEmpty()) {
    TMetaTable* table = GetTable();
    throw EDatabaseError(
        QStringLiteral("Index %1%2 has no columns: its statement cannot be written")
            .arg(GetName(), table ? QStringLiteral(" of table ") + table->GetDisplayName(1) : QString()));
  }
  text = definitions.join(QStringLiteral(", "));
}

void TMetaIndex::GetConstraintTypeKeyword(QString& text) {
  text = FPrimary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE");
}

void TMetaIndex::GetDropConstraintScript(bool cascade, QString& text) {
  GetConstraint()->GetDropScript(cascade, text);
}

void TMetaIndex::GetDropIndexScript(bool cascade, QString& text) {
  // The base class must be named here: an unqualified call would go to this class's GetDropScript,
  // which calls this method again without end.
  TMetaObject::GetDropScript(text, cascade);
}

QString TMetaIndex::OptionsText(int indent) {
  QString options;
  GetIndexOptionsClause(options);
  // The text brings its own leading line break, so callers append it straight after the closing
  // parenthesis, and an index without options gets no blank line.
  return options.isEmpty() ? QString() : QStringLiteral("\r\n") + IndentLines(options, indent);
}

QString TMetaIndex::ConstraintClausePrefix() {
  QString usingClause;
  GetConstraintUsingClause(usingClause);
  return ConstraintPrefix(GetConstraint(), usingClause);
}

QString TMetaIndex::ConstraintClause() {
  QString typeKeyword, columns;
  GetConstraintTypeKeyword(typeKeyword);
  GetColumnListText(columns);
  // All the pieces go into one arg call, so a percent sign followed by a digit inside a column
  // name is not taken for a placeholder. With an empty prefix and columns a, b a primary key gives
  // "PRIMARY KEY (a, b)".
  return QStringLiteral("%1 %2(%3)%4").arg(typeKeyword, ConstraintClausePrefix(), columns, OptionsText(4));
}

void TMetaIndex::GetDefinition(QString& text) {
  TMetaObject* owner = GetParentObject();
  VG_ASSERT(owner != nullptr, "DBACoreEngine: an index is defined on its owner");
  // Constraints leave here, so the code below deals only with plain and unique indexes.
  if (IsConstraint()) {
    text = ConstraintAddStatement(this, GetConstraint(), ConstraintClause());
    return;
  }
  QString typeKeyword, onTarget, method, columns;
  GetIndexTypeKeyword(typeKeyword);
  GetOnTargetKeyword(onTarget);
  GetAccessMethodClause(method);
  GetColumnListText(columns);
  // Each optional word carries its own blank, so an empty one leaves no double space. A unique
  // index ix on t over a, b becomes "CREATE UNIQUE INDEX ix", then "ON t", then "(a, b)" on
  // indented lines of their own.
  if (!typeKeyword.isEmpty()) typeKeyword += QLatin1Char(' ');
  if (!onTarget.isEmpty()) onTarget += QLatin1Char(' ');
  if (!method.isEmpty()) method.prepend(QLatin1Char(' '));
  text = QStringLiteral("CREATE %1INDEX %2\r\n  ON %3%4%5\r\n  (%6)%7")
             .arg(typeKeyword, GetDisplayName(0), onTarget, owner->GetDisplayName(1), method, columns,
                  OptionsText(2)) +
         StatementTerminatorOf(this);
}

void TMetaIndex::GetInlineDefinition(QString& text) {
  text = IsConstraint() ? ConstraintInlineClause(this, GetConstraint(), ConstraintClause()) : QString();
}

void TMetaIndex::GetDropScript(QString& text, bool cascade) {
  // The stored state outweighs the current flags. A constraint since made plain has FWasConstraint
  // set and is dropped as a constraint; a plain index since made primary has FWasPlainIndex set
  // and is dropped as an index. Before any state is stored both are false, and the current kind
  // decides.
  if ((IsConstraint() && !FWasPlainIndex) || FWasConstraint)
    GetDropConstraintScript(cascade, text);
  else
    GetDropIndexScript(cascade, text);
}

void TMetaIndex::StoreOriginalState() {
  TMetaObject::StoreOriginalState();
  // Uses IsConstraint, which descendants may override, so the stored state agrees with the test
  // GetDropScript makes later.
  FWasPlainIndex = !IsConstraint();
  FWasConstraint = IsConstraint();
  FWasPrimary = FPrimary;
}

bool TMetaIndex::NeedsRecreate() {
  return HasChangedChildren() || HasChangeDetail(mdChanged);
}

void TMetaIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Forgets the state stored for earlier values, so until StoreOriginalState runs again the drop
  // script follows the kind just loaded.
  FWasPlainIndex = FWasConstraint = FWasPrimary = false;
  GetConstraint()->Load(query, flags);
  // The order of the tests settles rows that set several columns: with both IS_PRIMARY_KEY and
  // IS_UNIQUE true the index is loaded as the primary key, and a unique constraint likewise comes
  // before a unique index.
  if (ReadIsPrimaryFromQuery(query))
    SetIndexKind(ikPrimary);
  else if (ReadIsUniqueConstraintFromQuery(query))
    SetIndexKind(ikUniqueConstraint);
  else if (ReadIsUniqueFromQuery(query))
    SetIndexKind(ikUnique);
}

void TMetaIndex::CreateChildLists() {
  TMetaObject::CreateChildLists();
  TDBACoreClassManager* manager = GetClassManager();
  // Null without a class manager; each list then falls back to the base classes.
  const auto* kind = manager ? manager->ClassMethods() : nullptr;
  SetupChildList(HasIndexParts(), FParts, 0, false,
                 kind ? kind->GetIndexPartsClass() : TMetaIndexParts::ClassRef(),
                 kind ? kind->GetIndexPartClass() : TMetaIndexPart::ClassRef());
  SetupChildList(SupportsIncludedColumns(), FIncluded, -1, false,
                 kind ? kind->GetIncludedIndexColumnsClass() : TMetaIncludedIndexColumns::ClassRef(),
                 kind ? kind->GetIncludedIndexColumnClass() : TMetaIncludedIndexColumn::ClassRef());
}

void TMetaIndex::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaIndex*>(source);
  if (!other || other == this) return;
  SetIndexFlags(other->FPrimary, other->FUnique, other->FUniqueConstraint);
  SetSortOrder(other->FSortOrder);
  // GetColumns creates missing lists on both sides, which also makes the included lists tested
  // next where they are supported. Hence the parts come first.
  if (TMetaIndexParts* parts = GetColumns(); parts && other->GetColumns()) parts->Assign(other->GetColumns());
  if (FIncluded && other->FIncluded) FIncluded->Assign(other->FIncluded.get());
  GetConstraint()->Assign(other->GetConstraint());
}

void TMetaIndex::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TMetaIndexKeeper*>(keeper);
  if (!kept) return;
  kept->Enabled = FEnabled;
  kept->UniqueConstraint = FUniqueConstraint;
  kept->Primary = FPrimary;
  kept->Unique = FUnique;
  kept->SortOrder = FSortOrder;
  // The parts travel in a keeper of their own, whose ownership passes to the index's keeper.
  if (TMetaIndexParts* parts = GetColumns()) {
    // A keeper of the list with one keeper per part (the list's own class keeps no items).
    std::unique_ptr<TVGObjectKeeper> partsKeeper(
        TVGObjectKeeperClass::Of<TMetaIndexPartsKeeper>().Create(nullptr));
    parts->SaveToKeeper(partsKeeper.get());
    kept->SetPartsKeeper(std::move(partsKeeper));
  }
}

void TMetaIndex::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TMetaIndexKeeper*>(keeper);
  if (!kept) return;
  SetEnabled(kept->Enabled);
  // A saved index has at most one flag set, so the setter for that flag clears whatever the index
  // has now and the false values cannot undo it.
  SetPrimary(kept->Primary);
  SetUnique(kept->Unique);
  SetUniqueConstraint(kept->UniqueConstraint);
  SetSortOrder(kept->SortOrder);
  if (TMetaIndexParts* parts = GetColumns(); parts && kept->GetPartsKeeper())
    parts->LoadFromKeeper(kept->GetPartsKeeper());
}

int TMetaIndex::GetImageIndex() {
  if (FEnabled) return IsConstraint() ? 181 : TMetaObject::GetImageIndex();
  return IsConstraint() ? 182 : 126;
}

void TMetaIndex::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("INDEX");
}

// ---------------------------------------------------------------------------------------------------
// TMetaIndexes

TMetaIndex* TMetaIndexes::FindPrimaryKey() {
  // The class is checked before GetIndex, whose cast is unchecked. IsPrimary is virtual, so a
  // descendant's own answer counts.
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->InheritsFrom(TMetaIndex::StaticClass()) && GetIndex(i)->IsPrimary()) return GetIndex(i);
  return nullptr;
}

void TMetaIndexes::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langKeys"), QStringLiteral("Keys"));
}

void TMetaIndexPart::Accept(TMetaObjectVisitor& visitor) {
  // Double dispatch: the visitor's method is picked by the class of the visited object, so callers
  // need no casts.
  visitor.VisitIndexPart(this);
}

void TMetaIndex::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitIndex(this);
}
