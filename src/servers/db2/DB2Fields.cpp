/*
 * Holds a DB2 column's state between the catalog, the editor and the DDL it produces.
 * LoadFromQuery fills the fields from a catalog row, setters record a modification for a changed
 * default, generation or compression, and GetAlterPropertyScript later turns each recorded item
 * into ALTER TABLE text. Generation is one pair of method and text that defaults, formulas,
 * identity and system-made values share, so setting one replaces another. StoreOriginalState takes
 * the baseline that the generation script is compared with, so it has to run before edits begin.
 * SaveToKeeper and LoadFromKeeper carry the same state out and back for a revert.
 */
#include "DB2Fields.h"

#include "StringProcs.h"
#include "uException.h"
#include "uFieldTypes.h"

// ---------------------------------------------------------------------------------------------------
// TDB2LOBOptions

void TDB2LOBOptions::GetSQLClause(QString& text) {
  // Assigning here discards whatever the caller's string held, so the clause starts fresh. A
  // column that is not logged and is compact gives "NOT LOGGED COMPACT"; one that is logged and
  // not compact gives an empty text.
  text = FLogged ? QString() : QStringLiteral("NOT LOGGED");
  if (FCompact) AppendWithSeparator(text, QStringLiteral("COMPACT"), QStringLiteral(" "));
}

void TDB2LOBOptions::LoadFromQuery(TEngQuery* query, int) {
  FLogged = DB2RowIs(query, QStringLiteral("LOGGED"), "Y");
  FCompact = DB2RowIs(query, QStringLiteral("COMPACT"), "Y");
}

void TDB2LOBOptions::Assign(TObject* source) {
  // A source of another class, or null, fails the cast and leaves both flags as they are.
  if (auto* other = dynamic_cast<TDB2LOBOptions*>(source)) {
    FLogged = other->FLogged;
    FCompact = other->FCompact;
  }
}

// ---------------------------------------------------------------------------------------------------
// TDB2DataLinkOptions

void TDB2DataLinkOptions::ParseFeatures(const QString& text) {
  // Positions count from 1, so position 2 reads index 1. A position past the end gives a null
  // character instead of an out-of-range read; this matters for position 7, as the caller
  // guarantees only six characters.
  const auto at = [&text](int position) { return position <= text.size() ? text.at(position - 1) : QChar(); };
  LinkControlFile = at(2) == u'F';
  IntegrityAll = at(3) == u'A';
  Recovery = at(6) == u'Y';
  // Anything but D counts as 1, so unlike the two codes below this value is overwritten on every
  // call.
  ReadPermission = at(4) == u'D' ? 2 : 1;
  // The code is the letter's place in the string, so the order of the letters must match the
  // numbers documented at the field. A result of 0 means no match and keeps the former value.
  if (const int write = CodeIndex(QString(at(5)), QStringLiteral("FBAN")); write != 0)
    WritePermission = quint8(write);
  if (const int unlink = CodeIndex(QString(at(7)), QStringLiteral("RDN")); unlink != 0)
    OnUnlink = quint8(unlink);
}

void TDB2DataLinkOptions::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TDB2DataLinkOptions*>(source); other && other != this) {
    LinkControlFile = other->LinkControlFile;
    IntegrityAll = other->IntegrityAll;
    Recovery = other->Recovery;
    WritePermission = other->WritePermission;
    ReadPermission = other->ReadPermission;
    OnUnlink = other->OnUnlink;
  }
}

// ---------------------------------------------------------------------------------------------------
// TDB2Field

namespace {

// The method value is the index, so the order of the words must follow the values of the gm
// constants. A value outside 0 to 4 gives an empty word instead of reading past the table.
const char* GenerationKeyword(int method) {
  static const char* const keywords[] = {"", "DEFAULT", "EXPRESSION", "IDENTITY", "GENERATED"};
  return method >= 0 && method < 5 ? keywords[method] : "";
}

// "AS (" expression ")" as the catalog holds a generated column's expression.
QString ExtractFormula(const QString& text) {
  // Skips the four characters "AS (" and drops the closing parenthesis, five characters in all.
  // "AS (A+B)" has 8 characters, so 3 are taken from index 4, giving "A+B". The wrapper itself is
  // not verified, and a text of five characters or fewer gives an empty formula.
  return text.size() > 5 ? text.mid(4, text.size() - 5) : QString();
}

// The clause words of a value DB2 makes itself, by the catalog column that flags it.
QString SystemGenerationText(const char* catalogColumn) {
  // The wrapper makes == compare the characters; comparing the bare pointers would depend on where
  // the literals are stored.
  const QLatin1String column(catalogColumn);
  if (column == QLatin1String("ROWCHANGETIMESTAMP")) return QStringLiteral("ROW CHANGE TIMESTAMP");
  if (column == QLatin1String("ROWBEGIN")) return QStringLiteral("ROW BEGIN");
  if (column == QLatin1String("ROWEND")) return QStringLiteral("ROW END");
  // The fallback for every other name, so a new kind added to the loop in LoadFromQuery needs its
  // own test above.
  return QStringLiteral("TRANSACTION START ID");
}

}  // namespace

// The three option objects exist from construction on and belong to the column, so the methods
// here use them without a null test. The getters hand out plain pointers that must not outlive the
// column.
TDB2Field::TDB2Field(TVGObject* parent)
    : TMetaField(parent),
      FDataLinkOptions(MakeOwned<TDB2DataLinkOptions>(this)),
      FLOBOptions(MakeOwned<TDB2LOBOptions>(this)),
      FIdentityOptions(MakeOwned<TDB2IdentityOptions>(this)) {}

TDB2Field::~TDB2Field() = default;

TDB2DataType* TDB2Field::GetDB2DataType() {
  // Null when the column's data type is not a DB2 type, which is why callers test the result
  // before asking what the type allows.
  return dynamic_cast<TDB2DataType*>(GetDataType());
}

bool TDB2Field::IsServerVersion9() {
  return IsServerVersion(9, 0, 0, 0);
}

int TDB2Field::GetGenerationMethod() {
  // Only the catalog gives it, for the types DB2 allows it on; no type answers for it.
  if (FGenerationMethod == gmSystem) return gmSystem;
  TDB2DataType* type = GetDB2DataType();
  // Without a DB2 type only gmNone passes. The stored method is not changed, so it can show again
  // once the data type allows it.
  const bool allowed = type ? type->AllowsGeneration(FGenerationMethod) : FGenerationMethod == gmNone;
  return allowed ? FGenerationMethod : int(gmNone);
}

QString TDB2Field::GetGenerationText(int method) {
  return FGenerationMethod == method ? FGenerationText : QString();
}

void TDB2Field::SetGeneration(int method, const QString& text) {
  if (method != FGenerationMethod || text != FGenerationText)
    AddModification(ckProperty, GetName(), mdDB2Generation);
  // While a keeper is being restored the pair is taken as it is, with no type check and no
  // adjustment for an empty text. LoadFromKeeper does the check after the rest of the column is
  // back.
  if (FKeeperLoading) {
    FGenerationMethod = quint8(method);
    FGenerationText = text;
    return;
  }
  TDB2DataType* type = GetDB2DataType();
  // Thrown before either field is written, so method and text stay a matching pair.
  if (!(type ? type->AllowsGeneration(method) : method == gmNone))
    throw Exception(QStringLiteral("Generation method not allowed for type %1").arg(GetDataTypeName()));
  if (!text.isEmpty()) {
    FGenerationMethod = quint8(method);
    FGenerationText = text;
  } else {
    // Identity is the one method that needs no text here, its details being in FIdentityOptions. A
    // default or formula set with an empty text therefore ends as gmNone.
    FGenerationMethod = method == gmIdentity ? gmIdentity : gmNone;
    FGenerationText.clear();
  }
}

bool TDB2Field::CanBeIdentity() {
  TDB2DataType* type = GetDB2DataType();
  const int method = GetGenerationMethod();
  // A column that already has a default or a formula has to lose it first, because the one method
  // field cannot hold both.
  return type && type->AllowsIdentity() && (method == gmNone || method == gmIdentity);
}

void TDB2Field::SetCompressSystemDefault(bool value) {
  // Returning early keeps an unchanged value from recording a modification, and so from producing
  // an ALTER statement.
  if (value == FCompressSystemDefault) return;
  AddModification(ckProperty, GetName(), mdDB2Compression);
  FCompressSystemDefault = value;
}

QString TDB2Field::GetGenerationTiming() const {
  return FGeneratedByDefault ? QStringLiteral("BY DEFAULT") : QStringLiteral("ALWAYS");
}

QString TDB2Field::GetIdentityOptionsClause() {
  QString options;
  FIdentityOptions->GetOptionsText(options);
  // Without options the parentheses are left out too, so the clause ends at AS IDENTITY rather
  // than with an empty pair.
  return options.isEmpty() ? QString() : QStringLiteral("(\r\n    %1)").arg(options);
}

bool TDB2Field::IsAlwaysGenerated() const {
  // GetGenerationMethod is not declared const, though it only reads this column's fields; hence
  // the cast. Going through it also means that a method the data type disallows counts as not
  // generated.
  const int method = const_cast<TDB2Field*>(this)->GetGenerationMethod();
  return (method == gmIdentity || method == gmFormula || method == gmSystem) && !FGeneratedByDefault;
}

QString TDB2Field::GetGenerationClause() {
  // Both values go into one arg call, which substitutes in a single pass. With chained calls, a
  // "%2" inside the first value would be taken for a placeholder.
  if (IsAutoIncrement())
    return QStringLiteral("GENERATED %1 AS IDENTITY%2")
        .arg(GetGenerationTiming(), GetIdentityOptionsClause());
  const int method = GetGenerationMethod();
  // As with identity, one arg call keeps a percent sequence inside the user's expression intact.
  // With the text "A+B" and the default timing the result is "GENERATED ALWAYS AS (A+B)".
  if (method == gmFormula)
    return QStringLiteral("GENERATED %1 AS (%2)").arg(GetGenerationTiming(), FGenerationText);
  if (method == gmSystem && FGenerationText == u"ROW CHANGE TIMESTAMP")
    return QStringLiteral("GENERATED %1 FOR EACH ROW ON UPDATE AS ROW CHANGE TIMESTAMP")
        .arg(GetGenerationTiming());
  // The row-begin, row-end and transaction-start kinds have a fixed ALWAYS, so FGeneratedByDefault
  // plays no part. A system kind without text falls through to the empty result.
  if (method == gmSystem && !FGenerationText.isEmpty())
    return QStringLiteral("GENERATED ALWAYS AS %1").arg(FGenerationText);
  return QString();
}

QString TDB2Field::GetGenerationSetClause() {
  // GetGenerationClause returns nothing for a default, so the ALTER script, which needs "SET
  // DEFAULT ...", gets its words here.
  if (GetGenerationMethod() != gmDefault) return GetGenerationClause();
  QString value;
  GetDefaultValue(value);
  return QStringLiteral("DEFAULT %1").arg(value);
}

bool TDB2Field::CanDrop() {
  // A column that is still new does not exist on the server, so it can be removed from the model
  // whatever the server version.
  return TMetaField::CanDrop() && (IsNew() || IsServerVersion9());
}

bool TDB2Field::CanChangeNullability() {
  return TMetaField::CanChangeNullability() && (IsNew() || IsServerVersion9());
}

bool TDB2Field::CanBePrimaryKey() {
  // A nullable column already on the server qualifies only under the version condition that
  // CanChangeNullability uses, since a key column must be made NOT NULL first.
  return TMetaField::CanBePrimaryKey() && (IsNotNull() || IsNew() || IsServerVersion9());
}

bool TDB2Field::CanHaveDefault() {
  const int method = GetGenerationMethod();
  return TMetaField::CanHaveDefault() && (IsServerVersion9() || IsNew()) &&
         (method == gmNone || method == gmDefault);
}

void TDB2Field::GetDefaultValue(QString& text) {
  text = GetGenerationText(gmDefault);
  // The placeholder from NoDefaultValue is for display; SetDefaultValue recognises it again, so
  // reading a value and writing it back sets no literal default.
  if (text.isEmpty()) text = NoDefaultValue();
}

void TDB2Field::SetAutoIncrement(bool value) {
  TMetaField::SetAutoIncrement(value);
  // Switching off clears the generation only if it is identity now, so a default or formula
  // survives a call with false.
  if (value)
    SetGeneration(gmIdentity, QString());
  else if (FGenerationMethod == gmIdentity)
    SetGeneration(gmNone, QString());
}

void TDB2Field::SetDefaultValue(const QString& text) {
  // The framework's own default stays "none": the generation holds a DB2 column's default.
  TMetaField::SetDefaultValue(QString());
  // Clearing the default of an identity or formula column matches neither branch and leaves its
  // generation alone.
  if (!text.isEmpty() && text != NoDefaultValue())
    SetGeneration(gmDefault, text);
  else if (GetGenerationMethod() == gmDefault)
    SetGeneration(gmNone, QString());
}

void TDB2Field::GetColumnDefinition(QString& text) {
  // The base writes the leading part, and the DB2 options follow in a fixed order, so insert new
  // ones at the place DB2's syntax gives them.
  TMetaField::GetColumnDefinition(text);
  const QString blank = QStringLiteral(" ");
  if (GetDataType()->IsLargeObjectType()) {
    QString lob;
    FLOBOptions->GetSQLClause(lob);
    AppendWithSeparator(text, lob, blank);
  }
  // The schema is optional: schema S and table T give "SCOPE S.T", and without a schema "SCOPE T".
  if (!FScopeTableName.isEmpty())
    AppendWithSeparator(
        text,
        QStringLiteral("SCOPE %1")
            .arg(FScopeSchema.isEmpty() ? FScopeTableName : FScopeSchema + u'.' + FScopeTableName),
        blank);
  if (FInlineLength > 0)
    AppendWithSeparator(text, QStringLiteral("INLINE LENGTH %1").arg(FInlineLength), blank);
  if (FCompressSystemDefault) AppendWithSeparator(text, QStringLiteral("COMPRESS SYSTEM DEFAULT"), blank);
  AppendWithSeparator(text, GetGenerationClause(), blank);
  if (FImplicitlyHidden) AppendWithSeparator(text, QStringLiteral("IMPLICITLY HIDDEN"), blank);
}

void TDB2Field::GetCommentStatement(QString& text) {
  QString comment = GetComment();
  // Doubles each apostrophe so that the comment cannot end the SQL literal early: It's becomes
  // 'It''s'.
  comment.replace(u'\'', QStringLiteral("''"));
  TMetaObject* owner = GetParentObject();
  const QString name = owner ? owner->GetDisplayName(1) + u'.' + GetDisplayName(0) : GetDisplayName(0);
  text = QStringLiteral("COMMENT ON COLUMN %1\r\n  IS '%2'").arg(name, comment) + StatementTerminatorOf(this);
}

void TDB2Field::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  TMetaTable* table = GetOwnerTable();
  // Leaves the text empty for a column without an owner table, as there is then nothing to alter.
  if (!table || !item) return;
  const QString tableName = table->GetDisplayName(1);
  const QString terminator = StatementTerminatorOf(this);
  const QString alterColumn = QStringLiteral("ALTER TABLE %1 ALTER %2").arg(tableName, GetDisplayName(0));
  const QString alterTable = QStringLiteral("ALTER TABLE %1").arg(tableName);
  // Each clause becomes a complete statement with its own terminator, appended as a paragraph, so
  // one item can produce several.
  const auto add = [&](const QString& header, const QString& clause) {
    AppendParagraph(text, header + QStringLiteral("\r\n  ") + clause + terminator);
  };
  switch (item->Detail) {
    case 2: {
      QString type;
      GetDataType()->GetSQLClause(type);
      add(alterColumn, QStringLiteral("SET DATA TYPE ") + type);
      break;
    }
    // Nullability and key membership share this detail, so each is tested for its own change and
    // one item may give two statements.
    case mdFieldFlags:
      if (IsNotNullChanged())
        add(alterColumn, IsNotNull() ? QStringLiteral("SET NOT NULL") : QStringLiteral("DROP NOT NULL"));
      if (IsPrimaryKeyChanged())
        add(alterTable, IsPrimaryKey() ? QStringLiteral("ADD PRIMARY KEY (%1)").arg(GetDisplayName(0))
                                       : QStringLiteral("DROP PRIMARY KEY"));
      break;
    case mdDB2Compression:
      add(alterColumn, FCompressSystemDefault ? QStringLiteral("COMPRESS SYSTEM DEFAULT")
                                              : QStringLiteral("COMPRESS OFF"));
      break;
    case mdDB2Generation: {
      const int method = GetGenerationMethod();
      // The old generation is dropped before the new one is set, and only if the method itself
      // changed. A saved method of 1 replaced by another gives "DROP DEFAULT" first; a new text
      // under the same method gives just the SET, and a change to gmNone just the DROP.
      if (method != FSavedGenerationMethod && FSavedGenerationMethod != gmNone)
        add(alterColumn, QStringLiteral("DROP ") + QLatin1String(GenerationKeyword(FSavedGenerationMethod)));
      if (method != gmNone) add(alterColumn, QStringLiteral("SET ") + GetGenerationSetClause());
      break;
    }
    case mdDB2Identity: {
      QString options;
      FIdentityOptions->GetAlterText(options);
      // Options with no difference give an empty text, and then no statement is written.
      if (!options.isEmpty()) add(alterColumn, options);
      break;
    }
    default:
      break;
  }
}

void TDB2Field::StoreOriginalState() {
  TMetaField::StoreOriginalState();
  FIdentityOptions->SaveOriginalValues();
  FSavedGenerationText = FGenerationText;
  // The stored method is saved, not GetGenerationMethod's answer, and becomes the baseline for the
  // DROP in the ALTER script.
  FSavedGenerationMethod = FGenerationMethod;
}

void TDB2Field::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  SetPrimaryKey(DB2RowIs(query, QStringLiteral("IS_PRIMARY"), "Y"));
  // The catalog flag says whether nulls are allowed, so "N" is what sets NOT NULL.
  SetNotNull(DB2RowIs(query, QStringLiteral("NULLS"), "N"));
  // The generation, identity, LOB and datalink columns come with a column's detail row only: a list
  // row keeps what the last detail row gave.
  const auto has = [query](const char* name) { return query->FieldExists(QLatin1String(name)); };
  // Both conditions count: the flag asks for detail, and the column test makes sure that the query
  // delivers it.
  if ((flags & 1) && has("DEFAULT")) {
    FScopeSchema = query->GetString(QStringLiteral("SCOPE_TABSCHEMA")).trimmed();
    FScopeTableName = query->GetString(QStringLiteral("SCOPE_TABNAME")).trimmed();
    // Stored as the catalog says, whatever the type allows: GetGenerationMethod answers by the type.
    FGenerationMethod = gmNone;
    // Cleared together with the method, because the identity branch sets no text and would
    // otherwise keep that of an earlier load.
    FGenerationText.clear();
    const QString defaultText = query->GetString(QStringLiteral("DEFAULT")).trimmed();
    const QString formula = query->GetString(QStringLiteral("TEXT")).trimmed();
    // The order decides. An identity column can also carry a GENERATED value, so its test has to
    // come before that one, or it would be taken for a system-made value.
    if (!defaultText.isEmpty()) {
      FGenerationMethod = gmDefault;
      FGenerationText = defaultText;
    } else if (!formula.isEmpty()) {
      FGenerationMethod = gmFormula;
      FGenerationText = ExtractFormula(formula);
    } else if (DB2RowIs(query, QStringLiteral("IDENTITY"), "Y")) {
      FGenerationMethod = gmIdentity;
    } else if (has("GENERATED") && !query->GetString(QStringLiteral("GENERATED")).trimmed().isEmpty()) {
      // Generated, but neither identity nor expression: a value DB2 makes itself.
      FGenerationMethod = gmSystem;
      for (const char* kind : {"ROWCHANGETIMESTAMP", "ROWBEGIN", "ROWEND", "TRANSACTIONSTARTID"})
        if (has(kind) && DB2RowIs(query, QLatin1String(kind), "Y"))
          FGenerationText = SystemGenerationText(kind);
    }
  }
  // A list row keeps what the last detail row said.
  if ((flags & 1) && has("HIDDEN")) FImplicitlyHidden = DB2RowIs(query, QStringLiteral("HIDDEN"), "I");
  if (has("GENERATED")) FGeneratedByDefault = DB2RowIs(query, QStringLiteral("GENERATED"), "D");
  if (has("COMPRESS")) FCompressSystemDefault = DB2RowIs(query, QStringLiteral("COMPRESS"), "S");
  // The identity columns are NULL for a column that is no identity.
  if (has("START") && !query->FieldIsNullByName(QStringLiteral("START")))
    FIdentityOptions->LoadIdentityFromQuery(query);
  if (has("INLINELENGTH")) FInlineLength = DB2RowInteger(query, QStringLiteral("INLINELENGTH"));
  FIsDataLink = GetDataType()->IsNamed(QStringLiteral("DATALINK"));
  if (has("LOGGED")) FLOBOptions->LoadFromQuery(query, flags);
  if (has("DL_FEATURES")) {
    const QString features = query->GetString(QStringLiteral("DL_FEATURES"));
    // Shorter values are skipped whole, so the options keep what they had.
    if (features.size() > 5) FDataLinkOptions->ParseFeatures(features);
  }
}

void TDB2Field::Assign(TObject* source) {
  TMetaField::Assign(source);
  auto* other = dynamic_cast<TDB2Field*>(source);
  // A source that is no DB2 column has given its framework values by now; assigning a column to
  // itself stops here.
  if (!other || other == this) return;
  FInlineLength = other->FInlineLength;
  // Goes through the setter so that a difference is recorded as a change, like the generation
  // below.
  SetCompressSystemDefault(other->FCompressSystemDefault);
  FIsDataLink = other->FIsDataLink;
  FImplicitlyHidden = other->FImplicitlyHidden;
  if (other->FGenerationMethod != FGenerationMethod || other->FGenerationText != FGenerationText)
    AddModification(ckProperty, GetName(), mdDB2Generation);
  // Copied directly, because SetGeneration would turn a system kind with an empty text into
  // gmNone.
  FGenerationMethod = other->FGenerationMethod;
  FGenerationText = other->FGenerationText;
  FDataLinkOptions->Assign(other->FDataLinkOptions.get());
  FLOBOptions->Assign(other->FLOBOptions.get());
  FIdentityOptions->Assign(other->FIdentityOptions.get());
}

void TDB2Field::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TDB2FieldKeeper*>(keeper);
  // A keeper of another class holds just the framework's values.
  if (!kept) return;
  kept->GenerationText = FGenerationText;
  kept->GenerationMethod = FGenerationMethod;
  kept->SavedGenerationText = FSavedGenerationText;
  kept->SavedGenerationMethod = FSavedGenerationMethod;
  kept->GeneratedByDefault = FGeneratedByDefault;
  kept->CompressSystemDefault = FCompressSystemDefault;
  kept->InlineLength = FInlineLength;
  kept->ImplicitlyHidden = FImplicitlyHidden;
  kept->Logged = FLOBOptions->GetLogged();
  kept->Compact = FLOBOptions->GetCompact();
  kept->ScopeTableName = FScopeTableName;
  kept->ScopeSchema = FScopeSchema;
  FIdentityOptions->SaveToKeeper(&kept->Identity);
}

void TDB2Field::LoadFromKeeper(TVGObjectKeeper* keeper) {
  // Makes SetGeneration accept the kept pair unchecked while the column is only partly restored.
  FKeeperLoading = true;
  try {
    TMetaField::LoadFromKeeper(keeper);
    if (auto* kept = dynamic_cast<TDB2FieldKeeper*>(keeper)) {
      SetGeneration(kept->GenerationMethod, kept->GenerationText);
      FSavedGenerationMethod = kept->SavedGenerationMethod;
      FSavedGenerationText = kept->SavedGenerationText;
      FGeneratedByDefault = kept->GeneratedByDefault;
      SetCompressSystemDefault(kept->CompressSystemDefault);
      FInlineLength = kept->InlineLength;
      FImplicitlyHidden = kept->ImplicitlyHidden;
      FLOBOptions->SetLogged(kept->Logged);
      FLOBOptions->SetCompact(kept->Compact);
      FScopeTableName = kept->ScopeTableName;
      FScopeSchema = kept->ScopeSchema;
      FIdentityOptions->LoadFromKeeper(&kept->Identity);
    }
  } catch (...) {
    // The flag must be reset on failure too; left set, it would switch off the type check for
    // every later SetGeneration.
    FKeeperLoading = false;
    throw;
  }
  FKeeperLoading = false;
  TDB2DataType* type = GetDB2DataType();
  if (type && !type->AllowsGeneration(FGenerationMethod))
    throw Exception(QStringLiteral("Data integrity error after update"));
}

TVGObjectKeeperClass TDB2Field::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TDB2FieldKeeper>();
}

void TDB2Field::TClassMethods::GetTypeNameForFieldType(int fieldType, int size, QString& text,
                                                       int secondSize) const {
  // Where DB2 differs from the framework's names.
  switch (fieldType) {
    case ftString:
      text = QStringLiteral("CHARACTER(%1)").arg(size);
      break;
    case ftWideString:
      text = QStringLiteral("VARCHAR(%1)").arg(size);
      break;
    case ftCurrency:
      // The arguments arrive scale first: size 2 with secondSize 10 gives DECIMAL(10,2).
      text = QStringLiteral("DECIMAL(%1,%2)").arg(secondSize).arg(size);
      break;
    case ftDateTime:
      text = QStringLiteral("TIMESTAMP");
      break;
    default:
      // Field types not handled above keep the framework's name.
      TMetaField::TClassMethods::GetTypeNameForFieldType(fieldType, size, text, secondSize);
      break;
  }
}
