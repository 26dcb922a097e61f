/*
 * Keeps the options of sequences and the type, default, not-null flag and checks of domains, and
 * turns them into SQL scripts. Values enter by three ways: catalog rows and Assign write the
 * fields directly, while edits and keeper restores go through setters that report the change
 * first. For sequences, one options routine serves both the CREATE and the ALTER script and
 * compares the fields with the class's defaults. For domains, the data type object writes its own
 * part of the statement, and the checks follow as separate paragraphs.
 */
#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "MetaDataType.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

const QString kClauseSeparator = QStringLiteral("\r\n  ");

// Puts the separator only between two non-empty parts, so callers can pass optional clauses
// without testing them.
void AddClause(QString& text, const QString& clause) {
  if (clause.isEmpty()) return;
  if (!text.isEmpty()) text += kClauseSeparator;
  text += clause;
}

// The semicolon stands when the object has no database; otherwise the database may replace it.
QString Terminator(TMetaObject* object) {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

// Without a database there are no quoting rules to apply, so the bare name is used.
QString QualifiedSQLName(TMetaObject* object) {
  TMetaDatabase* database = object->GetDatabase();
  if (!database) return object->GetName();
  QString text;
  database->GetObjectSQLName(object, true, text);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMetaGenerator

TVGObjectClass TMetaGenerator::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetGeneratorsClass() : TMetaGenerators::ClassRef();
}

// C++ does not dispatch to descendants while this constructor runs, so default values that a
// descendant overrides are not picked up here.
TMetaGenerator::TMetaGenerator(TVGObject* parent) : TMetaObject(parent) {
  InitDefaults();
}

void TMetaGenerator::InitDefaults() {
  FCycle = false;
  FCache = GetDefaultCache();
  FValue = GetDefaultStartValue();
  FIncrement = GetDefaultIncrement();
  FNoMinValue = false;
  FNoMaxValue = false;
  FNoCache = false;
  FMinValue = GetDefaultMinValue();
  // After the increment: the default upper bound depends on its sign.
  FMaxValue = GetDefaultMaxValue();
}

// Every setter records its change before it stores the value, so the first change keeps the
// loaded state.
#define VG_GENERATOR_SETTER(Setter, Type, Field, Detail) \
  void TMetaGenerator::Setter(Type value) {              \
    if (value == Field) return;                          \
    PropertyChanged(Detail);                             \
    Field = value;                                       \
  }
// A bound's number and its "no bound" flag report the same detail, because they are two halves of
// one property. Setting the number does not clear the flag, and while the flag is set
// GetOptionsClause ignores the number.
VG_GENERATOR_SETTER(SetCurrentValue, qint64, FValue, mdSequenceValue)
VG_GENERATOR_SETTER(SetCacheSize, qint32, FCache, mdSequenceCache)
VG_GENERATOR_SETTER(SetCycled, bool, FCycle, mdSequenceCycle)
VG_GENERATOR_SETTER(SetIncrementBy, qint64, FIncrement, mdSequenceIncrement)
VG_GENERATOR_SETTER(SetMaximum, qint64, FMaxValue, mdSequenceMaximum)
VG_GENERATOR_SETTER(SetNoMaximum, bool, FNoMaxValue, mdSequenceMaximum)
VG_GENERATOR_SETTER(SetMinimum, qint64, FMinValue, mdSequenceMinimum)
VG_GENERATOR_SETTER(SetNoMinimum, bool, FNoMinValue, mdSequenceMinimum)
#undef VG_GENERATOR_SETTER

void TMetaGenerator::SetNoCache(bool value) {
  if (value == FNoCache) return;
  PropertyChanged(mdSequenceCache);
  Changed();
  FNoCache = value;
}

// Works in two modes. Normally an option equal to its default is left out, which keeps CREATE
// short. When saving in place every option is written, so that an option set back to its default
// also reaches the server instead of keeping its former value there.
void TMetaGenerator::GetOptionsClause(QString& text) {
  text.clear();
  const bool inPlace = IsSavingInPlace();
  if (FValue != GetDefaultStartValue() || inPlace) {
    QString format;
    GetStartWithFormat(format);
    AddClause(text, format.arg(FValue));
  }
  // The flag wins over the number. Outside in-place saving it writes nothing, as leaving the
  // clause out already means no explicit bound.
  if (FNoMinValue) {
    if (inPlace) AddClause(text, QStringLiteral("NO MINVALUE"));
  } else if (FMinValue != GetDefaultMinValue()) {
    AddClause(text, QStringLiteral("MINVALUE %1").arg(FMinValue));
  } else if (inPlace) {
    // A bound equal to the default is written as NO MINVALUE, not as a number; the maximum below
    // follows the same rule.
    AddClause(text, QStringLiteral("NO MINVALUE"));
  }
  if (FNoMaxValue) {
    if (inPlace) AddClause(text, QStringLiteral("NO MAXVALUE"));
  } else if (FMaxValue != GetDefaultMaxValue()) {
    AddClause(text, QStringLiteral("MAXVALUE %1").arg(FMaxValue));
  } else if (inPlace) {
    AddClause(text, QStringLiteral("NO MAXVALUE"));
  }
  // Outside in-place saving an increment of 0 counts as not given and is left out.
  if ((FIncrement != 0 && FIncrement != GetDefaultIncrement()) || inPlace)
    AddClause(text, QStringLiteral("INCREMENT BY %1").arg(FIncrement));
  // Unlike the bound flags, this one is written in both modes. The keyword comes from a method,
  // and an empty one adds nothing.
  if (FNoCache) {
    QString keyword;
    GetNoCacheKeyword(keyword);
    AddClause(text, keyword);
  } else if (FCache != GetDefaultCache() || inPlace) {
    AddClause(text, QStringLiteral("CACHE %1").arg(FCache));
  }
  if (FCycle) {
    AddClause(text, QStringLiteral("CYCLE"));
  } else if (inPlace) {
    QString keyword;
    GetNoCycleKeyword(keyword);
    AddClause(text, keyword);
  }
  QString extra;
  GetExtraOptionsClause(extra);
  AddClause(text, extra);
}

void TMetaGenerator::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE SEQUENCE %1").arg(QualifiedSQLName(this));
  QString options;
  GetOptionsClause(options);
  AddClause(text, options);
  text += Terminator(this);
}

// The inherited script comes first and the sequence options follow as one ALTER SEQUENCE
// statement. Without options the inherited text is the whole result, since a bare ALTER SEQUENCE
// would not be a valid statement.
void TMetaGenerator::GetAlterScript(QString& text) {
  TMetaObject::GetAlterScript(text);
  text = TrimBlankLines(text);
  QString options;
  GetOptionsClause(options);
  if (options.isEmpty()) return;
  QString statement = QStringLiteral("ALTER SEQUENCE %1").arg(QualifiedSQLName(this));
  AddClause(statement, options);
  AppendParagraph(text, statement + Terminator(this));
}

// Copies field to field without the setters, so no option is reported as changed here. A source of
// another class gives only the inherited part.
void TMetaGenerator::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaGenerator*>(source);
  if (!other || other == this) return;
  FCycle = other->FCycle;
  FNoMinValue = other->FNoMinValue;
  FNoMaxValue = other->FNoMaxValue;
  FIncrement = other->FIncrement;
  FCache = other->FCache;
  FMaxValue = other->FMaxValue;
  FMinValue = other->FMinValue;
  FValue = other->FValue;
  FNoCache = other->FNoCache;
}

void TMetaGenerator::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::SaveToKeeper(keeper);
  auto* own = dynamic_cast<TMetaGeneratorKeeper*>(keeper);
  if (!own) return;
  own->Cycle = FCycle;
  own->NoMinValue = FNoMinValue;
  own->NoMaxValue = FNoMaxValue;
  own->Increment = FIncrement;
  own->Cache = FCache;
  own->MaxValue = FMaxValue;
  own->MinValue = FMinValue;
  own->Value = FValue;
  own->NoCache = FNoCache;
}

void TMetaGenerator::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::LoadFromKeeper(keeper);
  auto* own = dynamic_cast<TMetaGeneratorKeeper*>(keeper);
  if (!own) return;
  // Through the setters: every difference becomes a recorded change.
  SetCycled(own->Cycle);
  SetNoMinimum(own->NoMinValue);
  SetNoMaximum(own->NoMaxValue);
  SetIncrementBy(own->Increment);
  SetCacheSize(own->Cache);
  SetMaximum(own->MaxValue);
  SetMinimum(own->MinValue);
  SetCurrentValue(own->Value);
  SetNoCache(own->NoCache);
}

// Writes the fields directly, because values read from the catalog are the loaded state and not
// edits.
void TMetaGenerator::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!ReadsSequenceColumns()) return;
  FValue = query->GetInt64(QStringLiteral("value"));
  // Without rfRows only the current value is taken from the row; the other options keep what they
  // had.
  if (!(flags & rfRows)) return;
  FMaxValue = query->GetInt64(QStringLiteral("max_value"));
  FMinValue = query->GetInt64(QStringLiteral("min_value"));
  FIncrement = query->GetInt64(QStringLiteral("increment"));
  // The row gives both bounds as numbers, so the flags are cleared; a flag left set would hide the
  // loaded number from the scripts.
  FNoMinValue = false;
  FNoMaxValue = false;
  FCycle = query->GetBoolean(QStringLiteral("cycle"));
  const bool cached = query->GetBoolean(QStringLiteral("is_cached"));
  // Three cases: not cached gives the flag and size 0; cached with a null cache_size gives the
  // default size; cached with 20 gives 20.
  FNoCache = !cached;
  if (!cached)
    FCache = 0;
  else if (query->FieldIsNullByName(QStringLiteral("cache_size")))
    FCache = GetDefaultCache();
  else
    FCache = query->GetInteger(QStringLiteral("cache_size"));
}

// ---------------------------------------------------------------------------------------------------
// TMetaDomain

TVGObjectClass TMetaDomain::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetDomainsClass() : TMetaDomains::ClassRef();
}

// The default starts as the UnloadedDefault text, and FDataType is a typed view of the object that
// FDataTypeOwner owns.
TMetaDomain::TMetaDomain(TVGObject* parent) : TMetaObject(parent), FDefaultValue(UnloadedDefault()) {
  if (TDBACoreClassManager* manager = GetClassManager())
    FDataTypeOwner = manager->ClassMethods()->CreateDataType(this);
  // A missing object or one of a foreign class is replaced by the base data type. This makes the
  // cast below valid and FDataType non-null, which the other methods rely on without testing.
  if (!FDataTypeOwner || !FDataTypeOwner->InheritsFrom(TMetaDataType::StaticClass()))
    FDataTypeOwner.reset(new TMetaDataType(this));
  FDataType = static_cast<TMetaDataType*>(FDataTypeOwner.get());
}

// Hands over the owner and the typed pointer together, since both must refer to the same object
// afterwards.
void TMetaDomain::RecreateDataType() {
  TMetaDataType::Remake(this, FDataTypeOwner, FDataType);
}

// The checks are released here in the body, while the domain's other members still exist.
TMetaDomain::~TMetaDomain() {
  FDataType = nullptr;
  FChecks.reset();
}

void TMetaDomain::CreateChildLists() {
  TMetaObject::CreateChildLists();
  // May be called again: a list already made is kept and not added a second time. Without a class
  // manager the domain has no checks list, so the other methods test FChecks.
  if (!SupportsChecks() || FChecks) return;
  if (TDBACoreClassManager* manager = GetClassManager())
    FChecks = manager->ClassMethods()->CreateChecks(this);
  if (FChecks) AddChildList(FChecks.get());
}

void TMetaDomain::GetNotNullClause(QString& text) {
  text = FNotNull ? QStringLiteral("NOT NULL") : QString();
}

void TMetaDomain::GetDefaultClause(QString& text) {
  text.clear();
  // Blanks around the default are trimmed only in the script; the stored text stays as given, and
  // SetDefault compares it exactly.
  if (HasDefault()) text = QStringLiteral("DEFAULT %1").arg(FDefaultValue.trimmed());
}

// NOT NULL comes before DEFAULT, each on its own line: a not-null domain with default 0 gives "NOT
// NULL", a line break, two blanks and "DEFAULT 0".
void TMetaDomain::GetConstraintsClause(QString& text) {
  GetNotNullClause(text);
  QString clause;
  GetDefaultClause(clause);
  AddClause(text, clause);
}

void TMetaDomain::GetDataTypeText(QString& text) {
  FDataType->GetSQLClause(text);
}

void TMetaDomain::LoadCheckFromQuery(TEngQuery* query, int flags) {
  if (FChecks) LoadRowIntoList(FChecks.get(), query, flags);
}

// In SQL, a domain's check condition refers to the tested value by the keyword VALUE.
void TMetaDomain::NameCheckValue(TVGObject* object) {
  if (object) object->SetObjectName(QStringLiteral("VALUE"));
}

void TMetaDomain::SetDefault(const QString& value) {
  if (value == FDefaultValue) return;
  PropertyChanged(mdDefault);
  FDefaultValue = value;
}

void TMetaDomain::SetNotNullable(bool value) {
  if (value == FNotNull) return;
  PropertyChanged(mdFieldFlags);
  FNotNull = value;
}

void TMetaDomain::RefreshChecks(int flags) {
  if (FChecks && SupportsChecks()) FChecks->Refresh(flags, TMetadataFilter());
}

void TMetaDomain::GetDataTypeName(QString& text) {
  text = FDataType->GetTypeName();
}

int TMetaDomain::GetDataTypeSize() {
  return FDataType->GetSize();
}

int TMetaDomain::GetDataTypePrecision() {
  return FDataType->GetPrecision();
}

void TMetaDomain::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaDomain*>(source);
  if (!other || other == this) return;
  FDataType->Assign(other->FDataType);
  FDefaultValue = other->FDefaultValue;
  FNotNull = other->FNotNull;
  // The checks are copied only when both domains support them and have a list. Otherwise this list
  // is emptied, so that no checks of the former state remain beside the copied type.
  if (FChecks) {
    if (other->FChecks && other->SupportsChecks() && SupportsChecks())
      FChecks->Assign(other->FChecks.get());
    else
      FChecks->Clear();
  }
}

void TMetaDomain::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::SaveToKeeper(keeper);
  auto* own = dynamic_cast<TMetaDomainKeeper*>(keeper);
  if (!own) return;
  own->NotNull = FNotNull;
  own->DefaultValue = FDefaultValue;
  own->SetDataTypeKeeper(FDataType->CreateKeeper());
}

void TMetaDomain::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::LoadFromKeeper(keeper);
  auto* own = dynamic_cast<TMetaDomainKeeper*>(keeper);
  if (!own) return;
  SetNotNullable(own->NotNull);
  SetDefault(own->DefaultValue);
  // A keeper without data type data leaves the present type as it is.
  if (own->GetDataTypeKeeper()) FDataType->RestoreFromKeeper(own->GetDataTypeKeeper());
}

// Reads the inherited columns and the data type only; the default and the not-null flag are not
// set here.
void TMetaDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FDataType->Load(query, flags);
}

void TMetaDomain::GetDefinition(QString& text) {
  QString asKeyword, typeKeyword, dataType, constraints;
  GetAsKeyword(asKeyword);
  const QString asPart = asKeyword.isEmpty() ? QString() : QLatin1Char(' ') + asKeyword;
  GetConstraintsClause(constraints);
  // GetConstraintsClause puts separators only between its parts, so the one before the first part
  // is added here, and only when there is a part.
  if (!constraints.isEmpty()) constraints.prepend(kClauseSeparator);
  GetTypeKeyword(kpGeneral, typeKeyword);
  GetDataTypeText(dataType);
  // All parts go into one arg call, which fills the places in a single pass; with chained calls a
  // "%1" inside a name or default would be taken for a place to fill.
  text = QStringLiteral("CREATE %1 %2%3%4%5")
             .arg(typeKeyword, QualifiedSQLName(this), asPart, kClauseSeparator + dataType, constraints) +
         Terminator(this);
  if (!SupportsChecks() || !FChecks) return;
  // Each check writes its own definition, placed after the finished CREATE statement as a
  // paragraph of its own.
  for (int i = 0; i < FChecks->GetCount(); ++i) {
    QString check;
    FChecks->GetMetaItem(i)->GetDefinition(check);
    AppendParagraph(text, check);
  }
}

void TMetaDomain::GetInfoText(QString& text) {
  TMetaObject::GetInfoText(text);
  QString dataType;
  FDataType->GetDisplayText(dataType);
  if (!text.isEmpty()) text += QStringLiteral("\r\n");
  text += LocalizeText(QStringLiteral("langDataType"), QStringLiteral("Data Type")) + QStringLiteral(": ") +
          dataType;
}
