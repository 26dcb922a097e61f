/*
 * Turns a row of the server's column list into a field object and turns the object back into SQL.
 * Loading goes through LoadFromQuery, which settles key, auto-increment and null flags first, then
 * the default, then the generation expression, which overrides the default. Writing runs the other
 * way: the clause methods supply the pieces, GetColumnDefinition adds the comment, and
 * GetAlterScript wraps the result in CHANGE or MODIFY. The setters record change details that
 * HasOwnChanges reads to decide whether a statement is due, so an edit that skips them is not
 * written.
 */
#include "MyFields.h"

#include "MyDatabase.h"
#include "MyDisplayProperties.h"
#include "MySQLClassManager.h"
#include "MyTables.h"
#include "StringProcs.h"
#include "uCatalogText.h"
#include "uMySQLCommon.h"

// ---------------------------------------------------------------------------------------------------
// TMyFieldDataType

TVGObjectClass TMyFieldDataType::TClassMethods::GetNationalOptionsClass() const {
  return TMyFieldDataTypeNationalOptions::ClassRef();
}

// The type text is parsed first for its general shape. Where the catalog also gives DATA_TYPE,
// that name replaces the parsed one, and the text is then read a second time for its size or its
// members, because setting the name can change which rules apply.
void TMyFieldDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMyMetaDataType::LoadFromQuery(query, flags);
  const bool catalog = query->FieldExists(QStringLiteral("COLUMN_TYPE"));
  const QString typeText = query->GetString(catalog ? QStringLiteral("COLUMN_TYPE") : QStringLiteral("Type"));
  ParseTypeText(typeText);
  if (catalog && query->FieldExists(QStringLiteral("DATA_TYPE"))) {
    const QString name = query->GetString(QStringLiteral("DATA_TYPE")).trimmed();
    if (!name.isEmpty()) SetObjectName(name);
    // The name chose the state: the size and members follow its rules.
    if (IsEnumeration())
      SetValuesText(ExtractValuesText(typeText));
    else
      ParseSizeAndPrecision(typeText);
  }
  if (query->FieldExists(QStringLiteral("CHARACTER_SET_NAME")))
    SetCharacterSet(query->GetString(QStringLiteral("CHARACTER_SET_NAME")));
  if (query->FieldExists(QStringLiteral("COLLATION_NAME")))
    SetCollation(query->GetString(QStringLiteral("COLLATION_NAME")));
  else if (query->FieldExists(QStringLiteral("Collation"))) {
    const QString collation = query->GetString(QStringLiteral("Collation"));
    // The column list can spell a missing collation as the word NULL. It becomes an empty text
    // here, so that no collation called NULL is ever set.
    SetCollation(collation.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : collation);
  }
  // What the catalog gives is the loaded state, not an edit.
  ClearModified(false);
}

// ---------------------------------------------------------------------------------------------------
// TMyCustomField

TVGObjectKeeperClass TMyCustomField::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TMyCustomFieldKeeper>();
}

void TMyCustomField::TClassMethods::GetNameParamName(TMetaObject* owner, int level, QString& name) const {
  TMyDatabase* database = owner ? MyDatabaseOf(owner) : nullptr;
  // Without information_schema the list comes from SHOW COLUMNS, whose name column is called
  // Field. Other levels and servers keep the inherited parameter name.
  if (level == 1 && database && !database->SupportsInformationSchema()) {
    name = QStringLiteral("Field");
    return;
  }
  TMetaField::TClassMethods::GetNameParamName(owner, level, name);
}

void TMyCustomField::SetOnUpdate(bool value) {
  if (value == FOnUpdate) return;
  // ON UPDATE is recorded as a change of the default because GetDefaultClause writes both.
  // HasOwnChanges tests mdDefault, so toggling the flag alone is enough to produce a MODIFY.
  PropertyChanged(mdDefault);
  FOnUpdate = value;
}

void TMyCustomField::SetGenerationExpression(const QString& text) {
  if (text == FGenerationExpression) return;
  PropertyChanged(mdGenerationExpression);
  FGenerationExpression = text;
}

void TMyCustomField::SetStored(bool value) {
  if (value == FStored) return;
  // Shares the change detail of the expression: switching between STORED and VIRTUAL rewrites the
  // same part of the definition.
  PropertyChanged(mdGenerationExpression);
  FStored = value;
}

bool TMyCustomField::SupportsGenerated() {
  TMyDatabase* database = MyDatabaseOf(this);
  return database && database->SupportsGeneratedColumns();
}

bool TMyCustomField::CanBeAutoIncrementKey() {
  if (!GetMyDataType()->SupportsAutoIncrement() || !CanBePrimaryKey() || IsComputed()) return false;
  auto* table = dynamic_cast<TMyTable*>(GetOwnerTable());
  // Outside a MySQL table there is no sibling column to compete with. Inside one, the column that
  // already holds the option still qualifies, so it can be kept.
  if (!table) return true;
  TMetaObject* field = table->GetAutoIncrementField();
  return !field || field == this;
}

bool TMyCustomField::HasOnUpdateClause() {
  const QString name = GetDataTypeName();
  if (name.compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0) return true;
  return name.compare(QLatin1String("DATETIME"), Qt::CaseInsensitive) == 0 && IsServerVersion(5, 6, 5, 0);
}

// Works by exclusion: a type whose defaults are not quoted, a text equal to one of the type's
// ready choices, or a call of a known function stays bare, and anything else is a literal. The
// comparisons ignore the case of the default text.
bool TMyCustomField::DefaultNeedsQuotes(const QString& text) {
  if (!GetMyDataType()->State()->QuotesDefaultValue()) return false;
  const QString upper = text.toUpper();
  QStringList choices;
  GetMyDataType()->GetDefaultValueChoices(choices);
  for (const QString& choice : choices)
    if (choice.toUpper() == upper) return false;
  QString functions;
  // Just the default text is folded to upper case, so the names in this list have to be in upper
  // case to match. With NOW in the list, a default of now() becomes NOW() and is left unquoted,
  // while the plain word now has no parenthesis and is not taken for a call.
  TMySQLClassManager::ClassRef()->GetFunctionNames(functions);
  for (const QString& name : functions.split(u',', Qt::SkipEmptyParts))
    if (upper.startsWith(name + u'(')) return false;
  return true;
}

void TMyCustomField::LoadDefault(TEngQuery* query) {
  if (!query->FieldExists(QStringLiteral("COLUMN_DEFAULT"))) {
    // SHOW COLUMNS: the text as the server reports it.
    if (query->FieldExists(QStringLiteral("Default")))
      SetDefaultValue(query->FieldIsNullByName(QStringLiteral("Default"))
                          ? QString()
                          : query->GetString(QStringLiteral("Default")));
    return;
  }
  // Null has to be tested before the text is read: it means no default, which the field keeps as
  // an empty value and GetDefaultClause leaves out.
  if (query->FieldIsNullByName(QStringLiteral("COLUMN_DEFAULT"))) {
    SetDefaultValue(QString());
    return;
  }
  QString text = query->GetString(QStringLiteral("COLUMN_DEFAULT"));
  TMyDatabase* database = MyDatabaseOf(this);
  if (database && database->IsMariaDBVersion(10, 2, 7)) {
    // Already SQL; the word NULL is the absent default of a nullable column.
    if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) text.clear();
  } else if (DefaultNeedsQuotes(text)) {
    // Older MariaDB servers, and a field without a database, also come this way, since the version
    // test fails for them.
    text = QuoteParsedString(text, false);
  }
  SetDefaultValue(text);
}

void TMyCustomField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  const QString extra = query->GetString(QStringLiteral("EXTRA"));
  const bool autoIncrement =
      extra.trimmed().compare(QLatin1String("auto_increment"), Qt::CaseInsensitive) == 0;
  // Assigned directly rather than through SetOnUpdate, so loading records no change. The search is
  // for a part of EXTRA, because newer servers put other words in front, as in "DEFAULT_GENERATED
  // on update CURRENT_TIMESTAMP".
  FOnUpdate =
      IsServerVersion(5, 1, 0, 0) && extra.toUpper().contains(QLatin1String("ON UPDATE CURRENT_TIMESTAMP"));
  // COLUMN_KEY tells a catalog row from a SHOW COLUMNS row, which names the same facts Key and
  // Null.
  if (query->FieldExists(QStringLiteral("COLUMN_KEY"))) {
    SetPrimaryKey(query->GetString(QStringLiteral("COLUMN_KEY")) == u"PRI");
    SetAutoIncrement(autoIncrement);
    SetNotNull(query->GetString(QStringLiteral("IS_NULLABLE")) == u"NO");
  } else {
    SetPrimaryKey(
        query->GetString(QStringLiteral("Key")).compare(QLatin1String("PRI"), Qt::CaseInsensitive) == 0);
    SetAutoIncrement(autoIncrement);
    // Here whatever is not YES, a blank included, counts as NOT NULL, while the catalog branch
    // above asks for exactly NO.
    SetNotNull(query->GetString(QStringLiteral("Null")).compare(QLatin1String("YES"), Qt::CaseInsensitive) !=
               0);
  }
  // A catalog row has its default read just when bit 1 of the flags asks for it; a SHOW COLUMNS
  // row has it read regardless.
  if (flags & 1 || !query->FieldExists(QStringLiteral("COLUMN_DEFAULT"))) LoadDefault(query);
  // Reset before the test below, so that reloading a column that is no longer generated does not
  // keep its old expression.
  FGenerationExpression.clear();
  FStored = false;
  if (SupportsGenerated() && query->FieldExists(QStringLiteral("GENERATION_EXPRESSION"))) {
    // GetTypeText adds its own parentheses, so the outer pair is taken off here: (`a` + `b`) is
    // kept as `a` + `b` and written as AS (`a` + `b`). Keeping the pair would add another at each
    // round trip.
    FGenerationExpression = StripOuterParentheses(query->GetString(QStringLiteral("GENERATION_EXPRESSION")));
    FStored = extra.toUpper().contains(QLatin1String("STORED"));
    // A generated column has no default of its own.
    if (!FGenerationExpression.trimmed().isEmpty()) SetDefaultValue(QString());
  }
}

// Decides between a statement and none in GetAlterScript, and is part of IsModified. A rename is
// not enough by itself to make it true in the way GetRenameScript needs, which is why that method
// asks here first.
bool TMyCustomField::HasOwnChanges() {
  return GetDataType()->IsModified() || HasChangeDetail(2) || HasChangeDetail(mdDefault) ||
         HasChangeDetail(6) || HasChangeDetail(3) || HasChangeDetail(mdGenerationExpression);
}

void TMyCustomField::GetAlterScript(QString& text) {
  TMetaField::GetAlterScript(text);
  TMetaTable* table = GetOwnerTable();
  if (!table || IsNew()) return;
  TMetaDatabase* database = GetDatabase();
  QString definition;
  // CHANGE and MODIFY replace the column's definition as a whole: an attribute left out is lost on
  // the server. The full definition is therefore written even for a small edit.
  GetColumnDefinition(definition);
  QString statement;
  const QString loaded = GetLoadedName();
  // A rename takes precedence because CHANGE carries the new definition too, so a column both
  // renamed and edited needs one statement.
  if (!loaded.isEmpty() && loaded != GetName()) {
    // The values go into one arg call, which fills the places in a single pass; with chained calls
    // a %1 inside a name or a default could be taken for a place.
    statement = QStringLiteral("ALTER TABLE %1\r\n  CHANGE %2 %3 %4")
                    .arg(table->GetDisplayName(1), database->QuoteIdentifier(loaded),
                         database->QuoteIdentifier(GetName()), definition);
  } else if (HasOwnChanges()) {
    statement = QStringLiteral("ALTER TABLE %1\r\n  MODIFY %2 %3")
                    .arg(table->GetDisplayName(1), GetDisplayName(0), definition);
  }
  if (!statement.isEmpty()) AppendWithSeparator(text, statement, QStringLiteral("\r\n"));
  if (!text.isEmpty() && !text.endsWith(u';')) text += u';';
}

void TMyCustomField::ApplyChanges() {
  if (IsNew() || !GetOwnerTable()) {
    TMetaField::ApplyChanges();
    return;
  }
  RunMyTableChangeStrictly(this, [this] { TMetaField::ApplyChanges(); });
}

void TMyCustomField::GetRenameScript(QString& text) {
  // A rename is a CHANGE statement, which the alter script writes once.
  text.clear();
  // With other changes pending the alter script already contains the CHANGE, and an empty rename
  // script keeps it from running twice. For a bare rename the statement is fetched from there.
  if (!HasOwnChanges()) GetAlterScript(text);
}

void TMyCustomField::ClearModifications(bool keep) {
  TMetaField::ClearModifications(keep);
  // The data type has its own modified flag, which HasOwnChanges reads; left set, the column would
  // still count as changed.
  if (!keep) GetDataType()->ClearModified(false);
}

void TMyCustomField::GetInfoText(QString& text) {
  TMetaField::GetInfoText(text);
  QString national;
  GetMyDataType()->GetNationalOptions()->GetInfoText(national);
  if (!national.isEmpty()) text += QStringLiteral("\r\n") + national;
}

void TMyCustomField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TMyCustomFieldKeeper*>(keeper)) {
    kept->OnUpdate = FOnUpdate;
    kept->GenerationExpression = FGenerationExpression;
    kept->Stored = FStored;
  }
}

void TMyCustomField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaField::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TMyCustomFieldKeeper*>(keeper)) {
    // The setters are used so that an undo is recorded as a change where the value differs.
    // Assign, in contrast, copies the members without recording one.
    SetOnUpdate(kept->OnUpdate);
    SetGenerationExpression(kept->GenerationExpression);
    SetStored(kept->Stored);
  }
}

void TMyCustomField::Assign(TObject* source) {
  TMetaField::Assign(source);
  if (auto* other = dynamic_cast<TMyCustomField*>(source); other && other != this) {
    FOnUpdate = other->FOnUpdate;
    FGenerationExpression = other->FGenerationExpression;
    FStored = other->FStored;
  }
}

bool TMyCustomField::IsAutoIncrement() {
  // The inherited flag counts just while the type allows it, so AUTO_INCREMENT disappears from the
  // definition when the type becomes one that does not.
  return TMetaField::IsAutoIncrement() && GetMyDataType()->SupportsAutoIncrement();
}

void TMyCustomField::SetAutoIncrement(bool value) {
  TMetaField::SetAutoIncrement(value);
  // Asks IsAutoIncrement rather than value: a type without the option does not turn the column
  // into a key.
  if (IsAutoIncrement()) SetPrimaryKey(true);
}

void TMyCustomField::GetAutoIncrementClause(QString& text) {
  text = IsAutoIncrement() ? QStringLiteral("AUTO_INCREMENT") : QString();
}

// The server's grammar fixes the order: AS and its expression follow the type, and STORED or
// VIRTUAL follows the expression, as in INT AS (a + 1) VIRTUAL.
void TMyCustomField::GetTypeText(QString& text) {
  TMetaField::GetTypeText(text);
  QString part;
  GetAutoIncrementClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  if (IsComputed()) {
    AppendWithSeparator(text, QStringLiteral("AS (%1)").arg(FGenerationExpression), QStringLiteral(" "));
    AppendWithSeparator(text, FStored ? QStringLiteral("STORED") : QStringLiteral("VIRTUAL"),
                        QStringLiteral(" "));
  }
}

void TMyCustomField::GetDefaultClause(QString& text) {
  QString value;
  GetDefaultValue(value);
  text = value.isEmpty() || value == NoDefaultValue() ? QString() : QStringLiteral("DEFAULT ") + value;
  // ON UPDATE can stand without a DEFAULT. The type is tested again because the flag may remain
  // set after the column has been changed to a type that has no such clause.
  if (FOnUpdate && HasOnUpdateClause())
    AppendWithSeparator(text, QStringLiteral("ON UPDATE CURRENT_TIMESTAMP"), QStringLiteral(" "));
}

void TMyCustomField::GetColumnConstraintClause(QString& text) {
  // An existing column's definition goes into CHANGE or MODIFY, where repeating PRIMARY KEY would
  // ask for a second key.
  if (IsNew())
    TMetaField::GetColumnConstraintClause(text);
  else
    text.clear();
}

void TMyCustomField::GetNullClause(QString& text) {
  TMetaField::GetNullClause(text);
  // Servers may treat a TIMESTAMP without a null clause as NOT NULL, so a nullable one has to say
  // NULL outright.
  if (text.isEmpty() && !IsComputed() &&
      GetDataTypeName().compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0)
    text = QStringLiteral("NULL");
}

void TMyCustomField::GetCommentClause(QString& text) {
  text.clear();
  if (!CommentsSupported()) return;
  QString comment;
  GetCommentText(comment);
  // An empty comment is normally left out. When an existing column is saved and its comment was
  // changed, it is written as an empty literal, which is what removes the old text.
  if (comment.isEmpty() && !(IsSavingInPlace() && HasChangeDetail(3))) return;
  TMyDatabase* database = MyDatabaseOf(this);
  text = QStringLiteral("COMMENT ") +
         (database ? database->QuoteMySQLString(comment) : MySQLQuoteString(comment));
}

void TMyCustomField::GetColumnDefinition(QString& text) {
  TMetaField::GetColumnDefinition(text);
  QString comment;
  GetCommentClause(comment);
  AppendWithSeparator(text, comment, QStringLiteral(" "));
}

void TMyCustomField::GetEnumerationValues(QStringList& strings) {
  strings.clear();
  // The members are single-quoted: a comma or a double quote inside one is part of it.
  for (const QString& member : SplitMyEnumMembers(GetMyDataType()->GetValuesText()))
    strings << UnquoteMyEnumMember(member);
}

void TMyCustomField::SaveToTransferInfo(TVGFieldSerializationInfo& info) {
  TMetaField::SaveToTransferInfo(info);
  if (IsDateTimeType() || IsDateType()) {
    // A zero date is no real calendar date and other servers reject it, so the transfer goes
    // without the default. The search also finds it in '0000-00-00 00:00:00'.
    if (info.Default.contains(QLatin1String("0000-00-00"))) info.HasDefault = false;
  }
  if (info.Default.isEmpty()) info.HasDefault = false;
}

// ---------------------------------------------------------------------------------------------------
// TMyFields

bool TMyFields::CanReorder() {
  TMetaObject* owner = GetOwnerObject();
  if (!owner) return false;
  // The columns of a new owner have no order on the server yet, so they can be moved freely.
  if (owner->IsNew()) return true;
  return owner->IsServerVersion(4, 0, 1, 0) && owner->InheritsFrom(TMetaTable::StaticClass());
}

std::unique_ptr<TVGReorderStrategy> TMyFields::CreateReorderStrategy() {
  TMetaObject* owner = GetOwnerObject();
  // For a new owner the order in the list is enough, as creation writes the columns in that order;
  // an existing table needs the strategy that changes it on the server.
  if (!owner || owner->IsNew()) return TMetaFields::CreateReorderStrategy();
  return std::make_unique<TMyFieldReorderStrategy>(this);
}
