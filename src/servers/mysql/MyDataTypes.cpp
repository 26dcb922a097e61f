/*
 * Describes MySQL's data types in one static table and builds on it a data type object that
 * parses, edits, copies and writes column types. The type's name drives the rest: setting it picks
 * a state, and the state answers for family, sizes and traits, so the name has to be set before
 * sizes or enumeration members. Type text from the server enters through ParseTypeText, types from
 * other servers through LoadFromTransferInfo, and GetSQLClause puts the pieces together again.
 * Character set, collation, unsigned and zerofill live in objects of their own, which copying,
 * change tracking and the keeper have to include.
 */
#include "MyDataTypes.h"

#include "DBAMySQLHost.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "uLocalizer.h"
#include "uMySQLProperties.h"

#include <QRegularExpression>

#include <vector>

namespace {

using F = TMyTypeFamily;

constexpr int k400 = 4000000;  // 4.0.0
constexpr int k401 = 4000100;  // 4.0.1

// Fills one row of the type table.
struct TFactsBuilder {
  TMyDataTypeFacts Facts;
  // Each setter returns the builder, so a row is one chained expression that the conversion
  // operator turns into the finished facts; a setter left out leaves its fields at the defaults of
  // TMyDataTypeFacts.
  TFactsBuilder(const char* keyword, int index, int offeredFrom, F family, quint8 transferKind) {
    Facts.Keyword = keyword;
    Facts.Index = index;
    Facts.OfferedFrom = offeredFrom;
    Facts.Family = family;
    Facts.TransferKind = transferKind;
  }
  TFactsBuilder& Size(qint32 min, qint32 max, qint32 def, qint32 server) {
    Facts.HasSize = true;
    Facts.MinSize = min;
    Facts.MaxSize = max;
    Facts.DefaultSize = def;
    Facts.ServerSize = server;
    return *this;
  }
  TFactsBuilder& ServerSizeOnly(qint32 server) {
    // HasSize stays untouched here: a MEDIUMTEXT row knows the server's size without declaring a
    // size of its own.
    Facts.ServerSize = server;
    return *this;
  }
  TFactsBuilder& Precision(qint32 min, qint32 max, qint32 def, qint32 server, bool requiresSize = false) {
    Facts.HasPrecision = true;
    Facts.MinPrecision = min;
    Facts.MaxPrecision = max;
    Facts.DefaultPrecision = def;
    Facts.ServerPrecision = server;
    Facts.PrecisionRequiresSize = requiresSize;
    return *this;
  }
  TFactsBuilder& Numeric(bool autoIncrement) {
    // UNSIGNED and ZEROFILL always come together; the argument sets auto-increment apart, which
    // the integer rows turn on and the FLOAT, DOUBLE and DECIMAL kinds leave off.
    Facts.Unsigned = Facts.Zerofill = true;
    Facts.AutoIncrement = autoIncrement;
    return *this;
  }
  // Character set, indexable, default allowed, default quoted.
  TFactsBuilder& Traits(bool charset, bool indexable, bool defaultAllowed, bool quoted) {
    Facts.Charset = charset;
    Facts.Indexable = indexable;
    Facts.DefaultAllowed = defaultAllowed;
    Facts.DefaultQuoted = quoted;
    return *this;
  }
  operator TMyDataTypeFacts() const { return Facts; }
};

using B = TFactsBuilder;

// The type table, in the order editors offer the types.
const std::vector<TMyDataTypeFacts>& TypeTable() {
  // The position of a row matters: GetMyDataTypeStateClasses pairs row i with entry i of
  // StateClassTable, so a type has to be added or moved in both lists at the same place. The
  // number after the keyword is stored as Index and does not follow the row order.
  static const std::vector<TMyDataTypeFacts> table = {
      B("CHAR", 7, 0, F::String, 6).Size(1, 255, 20, 1).Traits(true, true, true, true),
      B("NCHAR", 46, k401, F::String, 7).Size(1, 255, 20, 1).Traits(false, true, true, true),
      B("BINARY", 2, 0, F::String, 6).Size(1, 255, 20, 1).Traits(false, true, true, true),
      B("VARCHAR", 43, 0, F::String, 8).Size(1, 65535, 20, -2).Traits(true, true, true, true),
      B("NVARCHAR", 45, k401, F::String, 9).Size(1, 21844, 20, -2).Traits(false, true, true, true),
      B("VARBINARY", 42, 0, F::String, 8).Size(1, 65535, 20, -2).Traits(false, true, true, true),
      // The size of DATETIME, TIME and TIMESTAMP is their digits of a second's fraction (0-6): a
      // script without it would make a column that cuts every value to whole seconds.
      B("DATETIME", 9, 0, F::DateTime, 15).Size(0, 6, 0, 0).Traits(false, true, true, true),
      B("DATE", 8, 0, F::DateTime, 13).Traits(false, true, true, true),
      B("TIME", 37, 0, F::DateTime, 14).Size(0, 6, 0, 0).Traits(false, true, true, true),
      B("TIMESTAMP", 38, 0, F::DateTime, 16).Size(0, 6, 0, 0).Traits(false, true, true, true),
      B("YEAR", 44, 0, F::Integer, 2).Size(1, 255, 6, 6).Numeric(true).Traits(false, true, true, false),
      B("BIT", 3, 0, F::Bit, 0).Size(1, 64, 1, 1).Traits(false, true, true, false),
      B("TINYINT", 40, 0, F::Integer, 1).Size(1, 255, 4, 4).Numeric(true).Traits(false, true, true, false),
      B("SMALLINT", 35, 0, F::Integer, 2).Size(1, 255, 6, 6).Numeric(true).Traits(false, true, true, false),
      B("MEDIUMINT", 25, 0, F::Integer, 3).Size(1, 255, 9, 9).Numeric(true).Traits(false, true, true, false),
      B("INT", 19, 0, F::Integer, 4).Size(1, 255, 11, 11).Numeric(true).Traits(false, true, true, false),
      B("INTEGER", 20, 0, F::Integer, 4).Size(1, 255, 11, 11).Numeric(true).Traits(false, true, true, false),
      B("BIGINT", 1, 0, F::Integer, 5).Size(1, 255, 20, 20).Numeric(true).Traits(false, true, true, false),
      B("FLOAT", 16, 0, F::Float, 19)
          .Size(1, 255, 10, 10)
          .Precision(0, 30, 2, 2)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("DOUBLE", 12, 0, F::Float, 20)
          .Size(1, 255, 10, 10)
          .Precision(0, 30, 2, 2, true)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("DOUBLE PRECISION", 13, 0, F::Float, 20)
          .Size(1, 255, 10, 10)
          .Precision(0, 30, 2, 2, true)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("REAL", 33, 0, F::Float, 19)
          .Size(1, 255, 10, 10)
          .Precision(0, 30, 2, 2)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("DECIMAL", 11, 0, F::Float, 17)
          .Size(1, 65, 10, 10)
          .Precision(0, 30, 0, 0)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("DEC", 10, 0, F::Float, 17)
          .Size(1, 65, 10, 10)
          .Precision(0, 30, 0, 0)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("NUMERIC", 30, 0, F::Float, 17)
          .Size(1, 65, 10, 10)
          .Precision(0, 30, 0, 0)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("FIXED", 15, 0, F::Float, 17)
          .Size(1, 65, 10, 10)
          .Precision(0, 30, 0, 0)
          .Numeric(false)
          .Traits(false, true, true, false),
      B("TINYBLOB", 39, 0, F::LargeObject, 11).Traits(false, false, false, false),
      B("TINYTEXT", 41, 0, F::LargeObject, 10).Traits(true, false, false, false),
      B("BLOB", 4, 0, F::LargeObject, 11).Size(1, 65535, 65535, 65535).Traits(false, false, false, false),
      B("TEXT", 36, 0, F::LargeObject, 10).Size(1, 65535, 65535, 65535).Traits(true, false, false, false),
      B("MEDIUMBLOB", 24, 0, F::LargeObject, 11).ServerSizeOnly(16777215).Traits(false, false, false, false),
      B("MEDIUMTEXT", 26, 0, F::LargeObject, 10).ServerSizeOnly(16777215).Traits(true, false, false, false),
      B("LONGBLOB", 22, 0, F::LargeObject, 11).Traits(false, false, false, false),
      B("LONGTEXT", 23, 0, F::LargeObject, 10).Traits(true, false, false, false),
      B("ENUM", 14, 0, F::Enumeration, 21).Traits(true, true, true, true),
      B("SET", 34, 0, F::Enumeration, 22).Traits(true, true, true, true),
      B("BOOLEAN", 6, k400, F::Boolean, 12).Traits(false, true, true, false),
      B("BOOL", 5, 0, F::Boolean, 12).Traits(false, true, true, false),
      B("GEOMETRY", 17, k400, F::Spatial, 11).Traits(false, false, true, false),
      B("POINT", 31, k400, F::Spatial, 11).Traits(false, false, true, false),
      B("LINESTRING", 21, k400, F::Spatial, 11).Traits(false, false, true, false),
      B("POLYGON", 32, k400, F::Spatial, 11).Traits(false, false, true, false),
      B("MULTIPOINT", 28, k400, F::Spatial, 11).Traits(false, false, true, false),
      B("MULTILINESTRING", 27, k400, F::Spatial, 11).Traits(false, false, true, false),
      B("MULTIPOLYGON", 29, k400, F::Spatial, 11).Traits(false, false, true, false),
      B("GEOMETRYCOLLECTION", 18, k400, F::Spatial, 11).Traits(false, false, true, false),
  };
  return table;
}

// The state classes in the order of the type table.
const std::vector<TVGObjectClass>& StateClassTable() {
  // An entry out of step with the type table would be offered under the version limit of another
  // type, as nothing compares the two lists.
  static const std::vector<TVGObjectClass> classes = {
      TMyCharDataTypeState::ClassRef(),
      TMyNCharDataTypeState::ClassRef(),
      TMyBinaryDataTypeState::ClassRef(),
      TMyVarcharDataTypeState::ClassRef(),
      TMyNVarcharDataTypeState::ClassRef(),
      TMyVarbinaryDataTypeState::ClassRef(),
      TMyDateTimeDataTypeState::ClassRef(),
      TMyDateDataTypeState::ClassRef(),
      TMyTimeDataTypeState::ClassRef(),
      TMyTimestampTypeState::ClassRef(),
      TMyYearDataTypeState::ClassRef(),
      TMyBitDataTypeState::ClassRef(),
      TMyTinyintDataTypeState::ClassRef(),
      TMySmallintDataTypeState::ClassRef(),
      TMyMediumintDataTypeState::ClassRef(),
      TMyIntDataTypeState::ClassRef(),
      TMyIntegerDataTypeState::ClassRef(),
      TMyBigintDataTypeState::ClassRef(),
      TMyFloatDataTypeState::ClassRef(),
      TMyDoubleDataTypeState::ClassRef(),
      TMyDoublePrecisionDataTypeState::ClassRef(),
      TMyRealDataTypeState::ClassRef(),
      TMyDecimalDataTypeState::ClassRef(),
      TMyDecDataTypeState::ClassRef(),
      TMyNumericDataTypeState::ClassRef(),
      TMyFixedDataTypeState::ClassRef(),
      TMyTinyBlobDataTypeState::ClassRef(),
      TMyTinyTextDataTypeState::ClassRef(),
      TMyBlobDataTypeState::ClassRef(),
      TMyTextDataTypeState::ClassRef(),
      TMyMediumBlobDataTypeState::ClassRef(),
      TMyMediumTextDataTypeState::ClassRef(),
      TMyLongBlobDataTypeState::ClassRef(),
      TMyLongTextDataTypeState::ClassRef(),
      TMyEnumDataTypeState::ClassRef(),
      TMySetDataTypeState::ClassRef(),
      TMyBooleanDataTypeState::ClassRef(),
      TMyBoolDataTypeState::ClassRef(),
      TMyGeometryDataTypeState::ClassRef(),
      TMyPointDataTypeState::ClassRef(),
      TMyLinestringDataTypeState::ClassRef(),
      TMyPolygonDataTypeState::ClassRef(),
      TMyMultiPointDataTypeState::ClassRef(),
      TMyMultiLinestringDataTypeState::ClassRef(),
      TMyMultiPolygonDataTypeState::ClassRef(),
      TMyGeometryCollectionDataTypeState::ClassRef(),
  };
  return classes;
}

// Splits at the commas outside single and double quotes; a doubled quote stays inside.
QStringList SplitOutsideQuotes(const QString& text) {
  QStringList parts;
  QString current;
  // A null character means the scan is outside quotes; otherwise this holds the quote that opened
  // the text, so the other kind of quote inside it is plain text.
  QChar quote;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      current += c;
      if (c == quote) {
        // A doubled quote is copied as both characters and passed in one step, so it does not
        // close the text: 'it''s','b' gives the two parts 'it''s' and 'b'.
        if (i + 1 < text.size() && text[i + 1] == quote) {
          current += text[++i];
        } else {
          quote = QChar();
        }
      }
    } else if (c == u'\'' || c == u'"') {
      quote = c;
      current += c;
    } else if (c == u',') {
      parts << current;
      current.clear();
    } else {
      current += c;
    }
  }
  // An empty text gives an empty list rather than one empty part, while a trailing comma does give
  // an empty last part: "a," becomes "a" and "".
  if (!current.isEmpty() || !parts.isEmpty()) parts << current;
  return parts;
}

}  // namespace

const TMyDataTypeFacts& MyDataTypeFacts(const QString& keyword) {
  // An unknown keyword gets these default facts instead of an error. Both results are static
  // objects, so the returned reference stays valid.
  static const TMyDataTypeFacts userDefined;
  for (const TMyDataTypeFacts& facts : TypeTable())
    if (keyword.compare(QLatin1String(facts.Keyword), Qt::CaseInsensitive) == 0) return facts;
  return userDefined;
}

QStringList SplitMyEnumMembers(const QString& text) {
  return SplitOutsideQuotes(text);
}

QString UnquoteMyEnumMember(const QString& member) {
  const QString trimmed = member.trimmed();
  // A lone quote character is both the first and the last one, so texts shorter than two
  // characters must not reach the quote test.
  if (trimmed.size() < 2) return trimmed;
  const QChar quote = trimmed.front();
  if ((quote != u'\'' && quote != u'"') || trimmed.back() != quote) return trimmed;
  QString inner = trimmed.mid(1, trimmed.size() - 2);
  // Only the quote that encloses the member is undoubled: 'it''s' becomes it's, while a "" inside
  // single quotes stays as it is. Blanks inside the quotes survive, since trimming was done
  // outside them.
  inner.replace(QString(2, quote), QString(quote));
  return inner;
}

// ---------------------------------------------------------------------------------------------------
// States

const TMyDataTypeFacts& TMyDataTypeState::TClassMethods::Facts() const {
  // A state that does not override this reports the default facts, the same answer MyDataTypeFacts
  // gives for an unknown keyword.
  static const TMyDataTypeFacts userDefined;
  return userDefined;
}

bool TMyDataTypeState::TClassMethods::IsCompatibleWith(TVGObjectClass other) const {
  if (!other || !other.InheritsFrom(TMyDataTypeState::StaticClass())) return false;
  // Types are compatible when their families are equal, so INT goes with BIGINT but not with
  // FLOAT. Two families are refused before the comparison, so even a BIT type is not compatible
  // with itself; NameChanged relies on that.
  const TMyTypeFamily family = Facts().Family;
  if (family == TMyTypeFamily::UserDefined || family == TMyTypeFamily::Bit) return false;
  return TMyDataTypeState::MethodsOf(other)->Facts().Family == family;
}

void TMyDataTypeState::TClassMethods::AddDefaultValueChoices(QStringList& choices) const {
  const QString keyword = QLatin1String(Facts().Keyword);
  // The keyword decides here and not the family, because DATE and TIME share the DateTime family
  // but do not get this choice.
  if (keyword == u"DATETIME" || keyword == u"TIMESTAMP") choices << QStringLiteral("CURRENT_TIMESTAMP");
  if (Facts().Family == TMyTypeFamily::Boolean) choices << QStringLiteral("TRUE") << QStringLiteral("FALSE");
}

void GetMyDataTypeStateClasses(int serverVersion, TVGClassList& classes) {
  const auto& table = TypeTable();
  const auto& stateClasses = StateClassTable();
  // Version 0 stands for an unknown server and lets every type through. At 4.0.0 BOOLEAN and the
  // spatial types are offered, while NCHAR and NVARCHAR still wait for 4.0.1.
  for (size_t i = 0; i < table.size(); ++i)
    if (serverVersion == 0 || serverVersion >= table[i].OfferedFrom) classes.Add(stateClasses[i]);
}

void TMyDataTypeEnum::FillStateClasses(TVGClassList& classes) {
  TMetaDatabase* database = GetDatabase();
  // Without a database the version passed is 0, so a detached type offers the full list.
  GetMyDataTypeStateClasses(database ? database->GetServerVersion() : 0, classes);
}

const TMyDataTypeState::TClassMethods* TMyDataTypeEnum::Methods() {
  // The cast holds because the list filled above contains MySQL state classes; a state must be set
  // before this is called.
  return static_cast<const TMyDataTypeState::TClassMethods*>(GetState()->ClassMethods());
}

// ---------------------------------------------------------------------------------------------------
// The data type

TMyMetaDataType::TMyMetaDataType(TVGObject* parent)
    : TMetaDataType(parent),
      FState(MakeOwned<TMyDataTypeEnum>(this)),
      FUnsigned(MakeOwned<TMyDataTypeUnsignedProperty>(this)),
      FZerofill(MakeOwned<TMyDataTypeZeroFillProperty>(this)) {
  MakeNationalOptions();
  // Virtual calls made by the base constructor do not reach NameChanged below, so the state is
  // matched to the current name here.
  FState->SetStateByKey(GetName());
}

void TMyMetaDataType::MakeNationalOptions() {
  // The options class comes from the class methods, so a class that names another one gets its own
  // kind of options; it has to descend from TMyNationalOptions for the cast. A second call
  // replaces the object and with it the values it held.
  const TVGObjectClass national =
      static_cast<const TClassMethods*>(ClassMethods())->GetNationalOptionsClass();
  FNational.reset(static_cast<TMyNationalOptions*>(national->Create(this)));
}

TMyMetaDataType::~TMyMetaDataType() = default;

TVGObjectKeeperClass TMyMetaDataType::TClassMethods::GetKeeperClass() const {
  // SaveToKeeper and LoadFromKeeper look for this keeper class; with a keeper of another class
  // only the inherited part is kept.
  return TVGObjectKeeperClass::Of<TMyMetaDataTypeKeeper>();
}

TVGObjectClass TMyMetaDataType::TClassMethods::GetNationalOptionsClass() const {
  return TMyNationalOptions::ClassRef();
}

void TMyMetaDataType::SetNameFromTypeText(const QString& typeText) {
  // Takes the leading letters and underscores only: "varchar(20)" gives varchar, and "double
  // precision" gives double because the blank stops the match. The pattern can match nothing, so a
  // text that starts with a digit gives an empty name.
  static const QRegularExpression leading(QStringLiteral("([_a-zA-Z]*)"));
  SetObjectName(leading.match(typeText).captured(1));
}

void TMyMetaDataType::ParseSizeAndPrecision(const QString& typeText) {
  // The pair is tried first: "decimal(10,2)" sets size 10 and precision 2, and "varchar(20)" sets
  // the size alone. Without parentheses neither setter is called, so the values left by the name
  // change stay.
  static const QRegularExpression both(QStringLiteral("\\((\\d+),(\\d+)\\)"));
  static const QRegularExpression one(QStringLiteral("\\((\\d+)\\)"));
  if (const auto m = both.match(typeText); m.hasMatch()) {
    SetSize(m.captured(1).toInt());
    SetPrecision(m.captured(2).toInt());
  } else if (const auto s = one.match(typeText); s.hasMatch()) {
    SetSize(s.captured(1).toInt());
  }
}

QString TMyMetaDataType::ExtractValuesText(const QString& typeText) {
  const QString lower = typeText.toLower();
  if (!lower.startsWith(u"enum") && !lower.startsWith(u"set")) return QString();
  // The keyword is tested on the lower-case copy, but the members are cut from the original text
  // because their case matters.
  const qsizetype open = typeText.indexOf(u'(');
  if (open < 0) return QString();
  QString values = typeText.mid(open + 1);
  // The last character is dropped as the closing parenthesis, so the text must end there:
  // "enum('a','b')" gives 'a','b'.
  values.chop(1);
  return values;
}

void TMyMetaDataType::ParseTypeText(const QString& typeText) {
  // The name goes first: it selects the state that IsEnumeration asks further down, and a change
  // of name can reset size and precision, which would wipe values parsed earlier.
  SetNameFromTypeText(typeText);
  // The keywords as words after the closing parenthesis (a member may hold them as text).
  const qsizetype close = typeText.lastIndexOf(u')');
  const QString tail = close < 0 ? typeText : typeText.mid(close + 1);
  static const QRegularExpression unsignedWord(QStringLiteral("\\bUNSIGNED\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression zerofillWord(QStringLiteral("\\bZEROFILL\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
  // Both flags are set from the text either way, so parsing "int(10)" after "int(10) unsigned"
  // clears the flag again.
  SetUnsigned(unsignedWord.match(tail).hasMatch());
  SetZerofill(zerofillWord.match(tail).hasMatch());
  if (IsEnumeration())
    SetValuesText(ExtractValuesText(typeText));
  else
    ParseSizeAndPrecision(typeText);
}

void TMyMetaDataType::SetValuesText(const QString& text) {
  // An equal text returns before the change is recorded, so loading the same members again does
  // not mark the type as modified.
  if (text == FValuesText) return;
  RecordChange(2);
  FValuesText = text;
}

QStringList TMyMetaDataType::GetValueList() const {
  // The members keep their quotes, so they can stand in SQL as they are; UnquoteMyEnumMember gives
  // the plain value.
  return SplitOutsideQuotes(FValuesText);
}

bool TMyMetaDataType::HasNationalOptions() {
  // Both the server and the type must support character sets; otherwise GetSQLClause writes no
  // national clause, even when values are set.
  return IsServerVersion(4, 1, 1, 0) && State()->SupportsCharset();
}

QString TMyMetaDataType::GetCharacterSet() const {
  return FNational->GetCharacterSet()->GetValue();
}

void TMyMetaDataType::SetCharacterSet(const QString& value) {
  FNational->GetCharacterSet()->SetValue(value);
}

QString TMyMetaDataType::GetCollation() const {
  return FNational->GetCollation()->GetValue();
}

void TMyMetaDataType::SetCollation(const QString& value) {
  FNational->GetCollation()->SetValue(value);
}

QString TMyMetaDataType::GetCollationCaption() const {
  const QString collation = GetCollation();
  // An empty collation gets a localized caption, so this text is for display and must not go into
  // SQL.
  return collation.isEmpty() ? LocalizeText(QStringLiteral("langDefault"), QStringLiteral("Default"))
                             : collation;
}

void TMyMetaDataType::SetDefaultNationalOptions() {
  SetCharacterSet(QStringLiteral("utf8"));
  SetCollation(QStringLiteral("utf8_general_ci"));
}

bool TMyMetaDataType::IsMariaDBVersion(int major, int minor, int release) {
  TMetaDatabase* database = GetDatabase();
  auto* host = database ? dynamic_cast<TMyHost*>(database->GetHost()) : nullptr;
  // Without a database, or with a host that is not a TMyHost, the answer is false, so features
  // tied to MariaDB stay off.
  return host && host->IsMariaDBVersion(major, minor, release);
}

bool TMyMetaDataType::CanHaveDefault() {
  // The type table denies defaults to the TEXT and BLOB types; from MariaDB 10.2.0 on they are
  // allowed, so the server is asked before the state.
  if (Family() == TMyTypeFamily::LargeObject) return IsMariaDBVersion(10, 2, 0);
  return State()->CanHaveDefault();
}

bool TMyMetaDataType::IsBooleanType() {
  // BIT(1) counts as a boolean, BIT(8) does not; the answer therefore changes with the size and
  // not only with the name.
  return Family() == TMyTypeFamily::Boolean || (StateIs(TMyBitDataTypeState::ClassRef()) && GetSize() == 1);
}

bool TMyMetaDataType::IsCharacterType() {
  // The String family includes BINARY and VARBINARY, so they count as well. Among the large
  // objects the character set decides: TEXT counts, BLOB does not. ENUM and SET have a character
  // set but are left out.
  return Family() == TMyTypeFamily::String ||
         (Family() == TMyTypeFamily::LargeObject && State()->SupportsCharset());
}

void TMyMetaDataType::GetTypeText(QString& text) {
  TMetaDataType::GetTypeText(text);
  if (IsEnumeration()) text += QStringLiteral(" (%1)").arg(FValuesText);
}

void TMyMetaDataType::GetSQLClause(QString& text) {
  TMetaDataType::GetSQLClause(text);
  QStringList parts{text, GetUnsignedClause(), GetZerofillClause()};
  if (HasNationalOptions()) {
    QString national;
    FNational->GetSQLClause(national);
    parts << national;
  }
  // A type without some of the clauses leaves empty entries, which would show up as doubled blanks
  // after the join.
  parts.removeAll(QString());
  text = parts.join(u' ');
}

void TMyMetaDataType::GetDefaultValueChoices(QStringList& choices) {
  TMetaDataType::GetDefaultValueChoices(choices);
  State()->AddDefaultValueChoices(choices);
  // The members go in with their quotes, ready to be used as a default value.
  if (IsEnumeration()) choices << GetValueList();
  if (!IsMariaDBVersion(10, 2, 1)) return;
  if (IsCharacterType()) {
    choices << QStringLiteral("USER()") << QStringLiteral("CURRENT_USER()")
            << QStringLiteral("CURRENT_ROLE()");
  } else if (IsDateTimeType()) {
    // The list starts over for date and time types, which replaces the plain CURRENT_TIMESTAMP
    // added by the state with the function form.
    choices.clear();
    TMetaDataType::GetDefaultValueChoices(choices);
    choices << QStringLiteral("CURRENT_TIMESTAMP()");
    if (IsDateType()) choices << QStringLiteral("CURRENT_DATE()");
    if (IsTimeType()) choices << QStringLiteral("CURRENT_TIME()");
  }
}

quint8 TMyMetaDataType::GetTransferKind() {
  static const struct {
    const char* Name;
    quint8 Kind;
  } kinds[] = {{"bit", 0},       {"tinyint", 1},
               {"smallint", 2},  {"year", 2},
               {"mediumint", 3}, {"int", 4},
               {"integer", 4},   {"bigint", 5},
               {"char", 6},      {"binary", 6},
               {"varchar", 8},   {"varbinary", 8},
               {"nchar", 7},     {"nvarchar", 9},
               {"tinytext", 10}, {"mediumtext", 10},
               {"text", 10},     {"longtext", 10},
               {"tinyblob", 11}, {"mediumblob", 11},
               {"blob", 11},     {"longblob", 11},
               {"date", 13},     {"time", 14},
               {"datetime", 15}, {"timestamp", 16},
               {"numeric", 17},  {"decimal", 17},
               {"dec", 17},      {"fixed", 17},
               {"float", 19},    {"real", 19},
               {"double", 20},   {"double precision", 20},
               {"enum", 21},     {"set", 22},
               {"bool", 12},     {"boolean", 12}};
  // The comparison is case-sensitive and works because NameChanging keeps known names in lower
  // case. Names that are not listed, such as the spatial types, share kind 11 with the BLOB types.
  for (const auto& kind : kinds)
    if (GetName() == QLatin1String(kind.Name)) return kind.Kind;
  return 11;
}

void TMyMetaDataType::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  TMetaDataType::SaveToTransferInfo(info);
  info.Unsigned = IsUnsigned() ? 1 : 0;
  // Members travel as plain values without quotes, so the receiving side can quote them by its own
  // rules.
  if (IsEnumeration())
    for (const QString& member : GetValueList()) info.Values << UnquoteMyEnumMember(member);
}

void TMyMetaDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  // The position in this list is the transfer kind. Several types share a kind, so a round trip
  // can change the type: year is sent as 2 and returns as smallint, and tinytext is sent as 10 and
  // returns as longtext.
  static const char* const names[] = {
      "bit",   "tinyint",  "smallint",  "mediumint", "int",      "bigint",  "char",
      "nchar", "varchar",  "nvarchar",  "longtext",  "longblob", "boolean", "date",
      "time",  "datetime", "timestamp", "numeric",   "numeric",  "float",   "double precision",
      "enum",  "set",      "char"};
  // A kind beyond the end of the list becomes blob instead of reading past the array.
  const QString name =
      info.Kind < std::size(names) ? QLatin1String(names[info.Kind]) : QStringLiteral("blob");
  // The name must be set before the sizes, since NameChanged can replace size and precision with
  // the defaults of the new type.
  SetObjectName(name);
  // Kinds 18 and 23 do not take the size from the record: 18 becomes numeric(18,4), and 23 becomes
  // char with size 38.
  if (info.Kind == 18) {
    SetSize(18);
    SetPrecision(4);
  } else if (info.Kind == 23) {
    SetSize(38);
    SetPrecision(info.Precision);
  } else {
    SetSize(info.Size);
    SetPrecision(info.Precision);
  }
  // The name is copied before the switch to longtext below, so the later tests still see the type
  // that was asked for.
  const QString upper = GetName().toUpper();
  // Sizes outside 1 to 255 turn into longtext, although the type table allows VARCHAR more:
  // varchar with size 300 or 0 becomes longtext with size 0. For the national types the character
  // set is then set explicitly, because the name longtext no longer implies it.
  if ((upper == u"CHAR" || upper == u"NCHAR" || upper == u"VARCHAR" || upper == u"NVARCHAR") &&
      (GetSize() > 255 || GetSize() < 1)) {
    SetObjectName(QStringLiteral("longtext"));
    SetSize(0);
    if (upper.startsWith(u'N')) SetDefaultNationalOptions();
  }
  // A floating type that arrives without decimals takes the default of its state, 2 in the type
  // table.
  if ((upper == u"FLOAT" || upper == u"DOUBLE PRECISION") && GetPrecision() < 1)
    SetPrecision(State()->GetDefaultPrecision());
  if (SupportsUnsigned() && info.Unsigned) SetUnsigned(true);
  if (IsEnumeration()) {
    QStringList members;
    for (const QString& value : info.Values) {
      QString member = value;
      // Reverses the unquoting done on saving: it's is doubled and enclosed to 'it''s', so a quote
      // inside a value cannot end the member early.
      member.replace(u'\'', QStringLiteral("''"));
      members << u'\'' + member + u'\'';
    }
    SetValuesText(members.join(u','));
  }
  // A size or precision the record left out of the type's bounds takes the type's default, so
  // the script never writes int(0).
  ApplyTypeDefaults();
}

void TMyMetaDataType::ApplyTypeDefaults() {
  // The type's bounds come from its state, so nothing can be applied while there is none.
  if (FState) TMetaDataType::ApplyTypeDefaults();
}

void TMyMetaDataType::NameChanging(QString& value) {
  TMetaDataType::NameChanging(value);
  // Names with a state are kept as the state's keyword in lower case.
  if (FState && FState->FindStateByKey(value)) value = value.toLower();
}

void TMyMetaDataType::NameChanged() {
  TMetaDataType::NameChanged();
  if (!FState) return;
  // The class is remembered rather than the state object, so the old limits can still be read
  // after the state has been switched.
  const TVGObjectClass previous = FState->GetState()->GetObjectClass();
  const auto* old = TMyDataTypeState::MethodsOf(previous);
  FState->SetStateByKey(GetName());
  const auto* now = State();
  const bool sameClass = FState->GetState()->GetObjectClass() == previous;
  // Size and precision survive a rename only when the limits and defaults agree too. INT to
  // INTEGER keeps them; INT to BIGINT starts anew with 20 because the default sizes 11 and 20
  // differ; VARCHAR to CHAR starts anew because the maximum differs.
  const bool agree = now->HasSize() == old->HasSize() && now->HasPrecision() == old->HasPrecision() &&
                     now->GetMaxSize() == old->GetMaxSize() &&
                     now->GetMaxPrecision() == old->GetMaxPrecision() &&
                     now->GetDefaultSize() == old->GetDefaultSize() &&
                     now->GetDefaultPrecision() == old->GetDefaultPrecision();
  // BIT and user-defined names accept no other state, not even their own: their size starts anew.
  if ((sameClass || agree) && now->IsCompatibleWith(previous)) return;
  SetSize(now->GetDefaultSize());
  SetPrecision(now->GetDefaultPrecision());
  ApplyTypeDefaults();
}

void TMyMetaDataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  auto* other = dynamic_cast<TMyMetaDataType*>(source);
  // A source of another class has handed over its inherited part by now; assigning an object to
  // itself stops here as well.
  if (!other || other == this) return;
  FState->Assign(other->FState.get());
  SetValuesText(other->FValuesText);
  FNational->Assign(other->FNational.get());
  FUnsigned->Assign(other->FUnsigned.get());
  FZerofill->Assign(other->FZerofill.get());
}

bool TMyMetaDataType::IsModified() {
  // Each part tracks its own changes, so a part added to the type has to be listed here, in
  // ClearModified and in Assign; otherwise its edits go unnoticed or get lost in a copy. The
  // member text has no object of its own and is recorded by SetValuesText.
  return TMetaDataType::IsModified() || FState->IsModified() || FNational->IsModified() ||
         FUnsigned->IsModified() || FZerofill->IsModified();
}

void TMyMetaDataType::ClearModified(bool keep) {
  // The parts are cleared with the same argument as the type itself; one left out would keep
  // IsModified true.
  TMetaDataType::ClearModified(keep);
  FState->ClearModified(keep);
  FNational->ClearModified(keep);
  FUnsigned->ClearModified(keep);
  FZerofill->ClearModified(keep);
}

void TMyMetaDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TMyMetaDataTypeKeeper*>(keeper)) {
    // These fields must match the ones LoadFromKeeper reads back; size, precision and name are not
    // among them and are left to the inherited call.
    kept->StateIndex = FState->GetStateIndex();
    kept->ValuesText = FValuesText;
    kept->Collation = GetCollation();
    kept->CharacterSet = GetCharacterSet();
    kept->Unsigned = FUnsigned->GetValue();
    kept->Zerofill = FZerofill->GetValue();
  }
}

void TMyMetaDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TMyMetaDataTypeKeeper*>(keeper)) {
    // The state comes back before the values that belong to it. The rest goes through the setters,
    // so a member text that differs from the present one is recorded as a change.
    FState->SetStateByIndex(kept->StateIndex);
    SetValuesText(kept->ValuesText);
    SetCollation(kept->Collation);
    SetCharacterSet(kept->CharacterSet);
    SetUnsigned(kept->Unsigned);
    SetZerofill(kept->Zerofill);
  }
}
