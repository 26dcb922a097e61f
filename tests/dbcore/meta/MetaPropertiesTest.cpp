// Property classes, enumerated properties and data types of metadata objects: bounds and change
// tracking of the value kinds, the clauses of simple options and complex properties, state
// classes and plain-record enumerations, data types with their size rules, type texts and
// transfer records; and property bags read from real catalog rows (a SQLite file, and the
// PostgreSQL test server's sequence catalog).

#include "MetaTestKind.h"
#include "RealConnections.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A loaded table whose save a test can start and end, and whose refresh it can hold open.
class TPropertyOwner : public TMetaTestTable {
  VG_OBJECT(TPropertyOwner, TMetaTestTable)
 public:
  using TMetaTestTable::TMetaTestTable;
  // The state stays on until a call with false, so a test has to switch it off again before it
  // checks anything outside a save.
  void SetSaving(bool on) { on ? IncludeState(osSaving) : ExcludeState(osSaving); }
};

// Member order matters here: Kind is built before Database and destroyed after it, so the test
// server kind is current for the database's whole life. Owner is a plain pointer to an item of the
// database's table list and must not be used once Database is gone.
struct TOwnerFixture {
  TOwnerFixture() {
    // The item class has to be set before AddNew, because the static_cast on the next line relies
    // on the new item being a TPropertyOwner.
    Database->GetTables()->SetItemClass(TPropertyOwner::ClassRef());
    Owner = static_cast<TPropertyOwner*>(Database->GetTables()->AddNew());
    Owner->SetObjectName("owner");
    // Takes the new flag off, so the owner stands for a table that already exists.
    Owner->SetNew(false);
  }
  TCurrentServerKind Kind{TMetaTestClassManager::ClassRef()};
  TOwned<TMetaTestDatabase> Database = MakeOwned<TMetaTestDatabase>();
  TPropertyOwner* Owner = nullptr;
};

TEST(MetaProperties, ValuesKeepTheirBoundsAndTrackChangesOnlyOutsideRefreshes) {
  TOwnerFixture f;
  TComplexObjectProperty bag(f.Owner);
  TIntegerObjectProperty* integer = bag.AddIntegerProperty();
  TInt64ObjectProperty* wide = bag.AddInt64Property();
  TBoolObjectProperty* flag = bag.AddBoolProperty();
  int changes = 0;
  // The callback counts announcements, which the test keeps apart from change tracking: a set can
  // be announced without marking the property as modified.
  integer->OnChange = [&changes](TSimpleObjectProperty*) { ++changes; };

  // The 32-bit property stops one above the type's own minimum: -2147483648 goes in and
  // -2147483647 comes out, while the upper bound 2147483647 is taken unchanged.
  integer->SetValue(std::numeric_limits<qint32>::min());
  EXPECT_EQ(integer->GetValue(), -2147483647);
  integer->SetValue(2147483647);
  EXPECT_EQ(integer->GetValue(), 2147483647);
  wide->SetValue(std::numeric_limits<qint64>::min());
  EXPECT_EQ(wide->GetValue(), std::numeric_limits<qint64>::min()) << "a 64-bit property takes its full range";

  // The first change keeps the loaded value; setting the same value again tracks nothing but is
  // still announced.
  EXPECT_TRUE(integer->IsModified());
  // Two sets have happened by now, to -2147483647 and then to 2147483647, yet the saved value is
  // still the initial 0. The second change therefore did not overwrite what the first one kept.
  EXPECT_EQ(integer->GetSavedValue(), 0);
  bag.ClearModified(false);
  // ClearModified drops the tracking but leaves 2147483647 in place, so the next set repeats the
  // current value. Counting from here keeps the earlier announcements out of the check.
  const int before = changes;
  integer->SetValue(2147483647);
  EXPECT_FALSE(integer->IsModified());
  EXPECT_EQ(changes, before + 1);

  // While the owner is refreshed, setters store without tracking.
  f.Owner->BeginRefresh();
  flag->SetValue(true);
  // The refresh has to be closed before tracking is expected again. Left open, it would also cover
  // the large integer below, which shares this owner and must report a change.
  f.Owner->EndRefresh(0);
  EXPECT_TRUE(flag->GetValue());
  EXPECT_FALSE(flag->IsModified());
  QString text;
  flag->GetDisplayText(text);
  EXPECT_EQ(text, "True");

  // A large integer keeps every digit; text that is no integer raises.
  TLargeIntObjectProperty large(f.Owner);
  // Thirty digits are far beyond 64 bits, so the text comes back unchanged only if the number
  // never passes through a native integer.
  large.SetValue("-123456789012345678901234567890");
  EXPECT_EQ(large.GetText(), "-123456789012345678901234567890");
  EXPECT_TRUE(large.IsModified());
  EXPECT_EQ(large.GetSavedText(), "0");
  EXPECT_THROW(large.SetValue("12x"), EConvertError);
  EXPECT_THROW(large.SetText(""), EConvertError);
  // Both rejected texts raise before anything is stored, so the last good value survives a failed
  // set.
  EXPECT_EQ(large.GetText(), "-123456789012345678901234567890");
}

// The option supplies its keyword and the null switch; the inherited clause code joins the keyword
// with the value, as in "MAXROWS 5".
class TMaxRowsOption : public TSimpleIntegerProperty {
  VG_OBJECT(TMaxRowsOption, TSimpleIntegerProperty)
 public:
  using TSimpleIntegerProperty::TSimpleIntegerProperty;
  void GetKeyword(QString& text) override { text = QStringLiteral("MAXROWS"); }
  // Asked when the clause is written, so flipping NullWord changes the text from "MAXROWS -1" to
  // "MAXROWS NULL" without touching the stored value.
  bool UsesNullText() override { return NullWord; }
  bool NullWord = false;
};

TEST(MetaProperties, ClausesOfOptionsAndComplexPropertiesFollowTheOwnersSave) {
  TOwnerFixture f;
  TComplexObjectProperty bag(f.Owner);
  auto* rows = static_cast<TMaxRowsOption*>(bag.AddProperty(TMaxRowsOption::ClassRef()));
  // A second option of the same class lets the test see the order of the clauses, how they are
  // joined and which of them are left out.
  auto* other = static_cast<TMaxRowsOption*>(bag.AddProperty(TMaxRowsOption::ClassRef()));
  QString text;
  EXPECT_EQ(rows->GetValue(), -1);
  rows->GetSQLClause(text);
  EXPECT_EQ(text, "") << "an option at its default is left out of a CREATE";
  // With the owner in its saving state the clause is written even at the default, since leaving it
  // out would not tell the server to go back to that default.
  f.Owner->SetSaving(true);
  rows->GetSQLClause(text);
  EXPECT_EQ(text, "MAXROWS -1") << "an existing object writes the default back";
  rows->NullWord = true;
  rows->GetSQLClause(text);
  EXPECT_EQ(text, "MAXROWS NULL");
  f.Owner->SetSaving(false);

  rows->SetValue(5);
  other->SetValue(7);
  bag.GetSQLClause(text);
  // Clauses follow the order in which the properties were added, with a blank line between them.
  EXPECT_EQ(text, "MAXROWS 5\r\n\r\nMAXROWS 7");
  // Both options are now unmodified, at 5 and 7. Only the second is changed afterwards, so during
  // the save the first has nothing to write although 5 is not its default.
  bag.ClearModified(false);
  other->SetValue(8);
  f.Owner->SetSaving(true);
  bag.GetSQLClause(text);
  EXPECT_EQ(text, "MAXROWS 8") << "an existing object writes only what changed";
  f.Owner->SetSaving(false);
  bag.MovePropertyToEnd(rows);
  // Of two properties the moved one now has index 1, the last place.
  EXPECT_EQ(bag.GetProperty(1), rows);
}

TEST(MetaProperties, EnumerationsSelectStatesByKeyIndexOrClassAndRecordTheirChange) {
  TOwnerFixture f;
  TMetaParamScope scope(f.Owner);
  QString text;
  scope.GetSQLClause(text);
  EXPECT_EQ(text, "IN");
  // The starting state is not a change: a new scope property leaves the owner's change details
  // empty.
  EXPECT_FALSE(f.Owner->HasChangeDetail(1));
  scope.SetStateByKey("inout");
  scope.GetSQLClause(text);
  EXPECT_EQ(text, "INOUT");
  EXPECT_TRUE(scope.IsInputOutput());
  EXPECT_TRUE(f.Owner->HasChangeDetail(1));
  EXPECT_TRUE(scope.IsModified());
  // Saved states are kept as indexes: 1 is the input state the property started in, just as index
  // 2 selects output further down.
  EXPECT_EQ(scope.GetSavedIndex(), 1) << "the state before the change";
  scope.GetDisplayText(text);
  EXPECT_EQ(text, "Input/Output");

  scope.ClearModified(false);
  // The property's modified flag and the owner's change details are separate records. Both have to
  // be cleared, or the two checks after the next set would see the earlier change.
  f.Owner->ClearModifications(false);
  scope.SetStateClass(TInputOutputParamScopeState::ClassRef());
  EXPECT_FALSE(scope.IsModified()) << "the same state changes nothing";
  EXPECT_FALSE(f.Owner->HasChangeDetail(1));
  // The current state is input/output, so landing on input shows that an unknown key moves the
  // selection to the default instead of leaving it where it was.
  scope.SetStateByKey("sideways");
  EXPECT_TRUE(scope.IsInput()) << "an unknown key selects the default state";
  scope.SetStateByIndex(2);
  EXPECT_TRUE(scope.IsOutput());
  EXPECT_TRUE(scope.StateIsOneOf({TInputParamScopeState::ClassRef(), TOutputParamScopeState::ClassRef()}));

  TMetaTriggerType timing(f.Owner);
  QStringList captions;
  std::vector<int> indexes;
  // The two results run in parallel: captions[i] belongs to the state at indexes[i]. A position in
  // the caption list is not a state index, as "Before" is at position 0 but has index 1.
  timing.GetStateCaptions(captions, indexes);
  EXPECT_EQ(captions, QStringList({"Before", "After"})) << "instead-of only where a server kind enables it";
  EXPECT_EQ(indexes, std::vector<int>({1, 2}));

  // An enumeration without states still answers with placeholder texts and index -1. Its SQL
  // clause is a non-empty placeholder too, so a caller cannot recognise the missing state by an
  // empty text.
  TMetaEnum empty(f.Owner);
  empty.GetSQLClause(text);
  EXPECT_EQ(text, "<Not defined>");
  empty.GetDisplayText(text);
  EXPECT_EQ(text, "<Not available>");
  EXPECT_EQ(empty.GetStateIndex(), -1);
}

class TGenerationKind : public TSimpleMetaEnum {
  VG_OBJECT(TGenerationKind, TSimpleMetaEnum)
 public:
  using TSimpleMetaEnum::TSimpleMetaEnum;
  // Each record gives the index used as the value, the caption and the SQL text. Index 0 has an
  // empty SQL text and is where the value falls back when its record is removed.
  void FillStates() override {
    AddState(0, "None", "");
    AddState(1, "Always", "GENERATED ALWAYS");
    AddState(2, "By default", "GENERATED BY DEFAULT");
  }
};

TEST(MetaProperties, PlainRecordEnumerations) {
  TOwnerFixture f;
  TSimpleMetaEnum none(f.Owner);
  EXPECT_EQ(none.GetValue(), 0);
  // Value 0 does not promise a record: without any states GetState returns null, so callers have
  // to check it.
  EXPECT_EQ(none.GetState(), nullptr);

  TGenerationKind kind(f.Owner);
  EXPECT_EQ(kind.GetValue(), 0);
  // The SQL text is matched without regard to case, so the lower-case form finds record 2, and the
  // clause afterwards gives the record's own spelling.
  kind.SetStateBySQLText("generated by default");
  EXPECT_EQ(kind.GetValue(), 2);
  EXPECT_TRUE(kind.IsModified());
  EXPECT_TRUE(f.Owner->HasChangeDetail(1));
  QString text;
  kind.GetSQLClause(text);
  EXPECT_EQ(text, "GENERATED BY DEFAULT");
  // Record 2 is the selected one. Removing it moves the value back to 0, so the property does not
  // keep an index that has no record.
  kind.RemoveState(2);
  EXPECT_EQ(kind.GetValue(), 0);
  kind.SetValue(7);
  EXPECT_EQ(kind.GetValue(), 0) << "an index without a record changes nothing";
}

// A data type with a small table of types, as a server module gives it.
class TTestDataType : public TMetaDataType {
  VG_OBJECT(TTestDataType, TMetaDataType)
 public:
  using TMetaDataType::TMetaDataType;
  // ServerSize and ServerPrecision are what the server takes when the type text leaves them out,
  // with -1 where a kind has no such value. DefaultSize is the size the type itself falls back on.
  struct TKind {
    const char* Name;
    bool Sized;
    qint32 MaxSize;
    qint32 DefaultSize;
    qint32 ServerSize;
    qint32 ServerPrecision;
    quint8 Transfer;
  };
  // Ignores case and returns a pointer into a static table, which stays valid for the whole run,
  // or null for an unknown name. The getters below turn that null into a neutral value.
  static const TKind* Find(const QString& name) {
    static const TKind kinds[] = {
        {"INTEGER", false, 0, 0, -1, -1, 3},   {"VARCHAR", true, 32672, 1, 1, -1, 1},
        {"DECIMAL", true, 31, 5, 5, 0, 6},     {"CLOB", true, 2147483647, 1048576, 1048576, -1, 9},
        {"TIMESTAMP", false, 0, 0, -1, -1, 8},
    };
    for (const TKind& kind : kinds)
      if (name.compare(QLatin1String(kind.Name), Qt::CaseInsensitive) == 0) return &kind;
    return nullptr;
  }
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("INTEGER"); }
  bool HasSize() override {
    // The name alone does not decide: a user type is not built in and so has no size, even if its
    // name matched a sized kind in the table.
    const TKind* kind = Find(GetName());
    return IsBuiltIn() && kind && kind->Sized;
  }
  qint32 GetMaxSize() override { return Find(GetName()) ? Find(GetName())->MaxSize : 0; }
  qint32 GetDefaultSize() override { return Find(GetName()) ? Find(GetName())->DefaultSize : 0; }
  qint32 GetDefaultServerSize() override { return Find(GetName()) ? Find(GetName())->ServerSize : -1; }
  qint32 GetDefaultServerPrecision() override {
    return Find(GetName()) ? Find(GetName())->ServerPrecision : -1;
  }
  bool SupportsMaxSize() override { return IsNamed("CLOB"); }
  quint8 GetTransferKind() override {
    return Find(GetName()) ? Find(GetName())->Transfer : quint8(tkDefault);
  }
};

TEST(MetaDataTypes, TypeTextsFollowTheSizeRulesOfEachKind) {
  TOwnerFixture f;
  auto base = TMetaDataType::Make(TMetaDataType::ClassRef(), f.Owner);
  QString text;
  base->GetSQLClause(text);
  EXPECT_EQ(text, "CHAR");
  EXPECT_EQ(base->GetSize(), 0);
  EXPECT_TRUE(base->IsCharacterType());

  auto type = TMetaDataType::Make(TTestDataType::ClassRef(), f.Owner);
  EXPECT_EQ(type->GetName(), "INTEGER") << "the kind's default name from the start";
  struct TCase {
    const char* Name;
    qint32 Size, Precision;
    const char* Text;
    quint8 Transfer;
  };
  const TCase cases[] = {
      {"integer", 0, 0, "INTEGER", 3},
      {"DECIMAL", 31, 8, "DECIMAL(31,8)", 6},
      // The precision the server takes is not written, nor the size it takes.
      {"DECIMAL", 10, 0, "DECIMAL(10)", 6},
      {"DECIMAL", 5, 0, "DECIMAL", 6},
      {"varchar", 20, 0, "VARCHAR(20)", 1},
      {"TIMESTAMP", 0, 0, "TIMESTAMP", 8},
  };
  for (const TCase& c : cases) {
    // The name is set first because the size rules look the kind up by the current name. One type
    // object serves the whole list, so name, size and precision are all set anew for each case.
    type->SetObjectName(c.Name);
    type->SetSize(c.Size);
    type->SetPrecision(c.Precision);
    type->GetSQLClause(text);
    EXPECT_EQ(text, c.Text) << c.Name << " " << c.Size << "," << c.Precision;
    TVGDataTypeSerializationInfo info;
    // The transfer record carries the plain numbers even where the text leaves them out: DECIMAL
    // with size 5 and precision 0 is written as "DECIMAL" but transferred with size 5.
    type->SaveToTransferInfo(info);
    EXPECT_EQ(info.Kind, c.Transfer) << c.Name;
    EXPECT_EQ(info.Size, c.Size);
    EXPECT_EQ(info.Precision, c.Precision);
  }

  // Clearing the unlimited flag puts an unlimited size back into the bounds.
  type->SetObjectName("CLOB");
  type->SetSize(0);
  type->SetMaxSize(true);
  EXPECT_TRUE(type->GetMaxSizeFlag());
  type->SetMaxSize(false);
  // The size was 0 before the flag was set, and it does not return to 0. It becomes 1048576, the
  // default size in the CLOB row.
  EXPECT_EQ(type->GetSize(), 1048576);
  type->SetObjectName("VARCHAR");
  type->SetMaxSize(true);
  EXPECT_FALSE(type->GetMaxSizeFlag()) << "a type that cannot be unlimited stays limited";

  // Transfer records of enumerations and sets size the type from their values.
  TVGDataTypeSerializationInfo info;
  info.Kind = tkEnumeration;
  // The longest value decides for an enumeration: "yellow" has six letters. The same three values
  // loaded as a set give 255 instead.
  info.Values = {"red", "yellow", "blue"};
  type->LoadFromTransferInfo(info);
  EXPECT_EQ(type->GetSize(), 6);
  info.Kind = tkSet;
  type->LoadFromTransferInfo(info);
  EXPECT_EQ(type->GetSize(), 255);
}

TEST(MetaDataTypes, ChangesAreRecordedOnTheOwnerAndAUserTypeIsNotBuiltIn) {
  TOwnerFixture f;
  auto type = TMetaDataType::Make(TTestDataType::ClassRef(), f.Owner);
  type->SetObjectName("DECIMAL");
  // Naming the type may itself leave a record on the owner, so the slate is cleared before the
  // size is examined. The size is still 0 here; taking the name DECIMAL did not bring in its
  // default of 5.
  f.Owner->ClearModifications(false);
  type->SetSize(0);
  EXPECT_FALSE(f.Owner->HasChangeDetail(2)) << "the same size records nothing";
  type->SetSize(12);
  EXPECT_TRUE(f.Owner->HasChangeDetail(2));

  // A type named like a user type of the database stands for that object.
  class TUserTypes : public TMetaTestDatabase {
   public:
    using TMetaTestDatabase::TMetaTestDatabase;
    void GetUserTypeClasses(TVGClassList& classes) override { classes.Add(TMetaTestTable::ClassRef()); }
  };
  // The override makes the test table class count as a user type, so an ordinary table can play
  // that part. The data type below has this database's object as its owner, not the fixture's.
  TUserTypes database;
  auto* money = static_cast<TMetaObject*>(database.GetTables()->AddNew());
  money->SetObjectName("Money Amount");
  auto userType = TMetaDataType::Make(TTestDataType::ClassRef(), money);
  userType->SetObjectName("Money Amount");
  // A size is set on purpose: it must not show up in the clause, because HasSize answers false for
  // a type that is not built in.
  userType->SetSize(10);
  EXPECT_FALSE(userType->IsBuiltIn());
  EXPECT_FALSE(userType->HasSize());
  QString text;
  userType->GetSQLClause(text);
  EXPECT_EQ(text, "\"Money Amount\"") << "the user type's SQL name, no size";
}

TEST(MetaDataTypes, AColumnsKeeperCarriesItsTypesStateThroughARevert) {
  TOwnerFixture f;
  auto type = TMetaDataType::Make(TTestDataType::ClassRef(), f.Owner);
  type->SetObjectName("DECIMAL");
  type->SetSize(18);
  type->SetPrecision(4);
  for (TVGObjectKeeperClass cls :
       {TVGObjectKeeperClass::Of<TMetaFieldKeeper>(), TVGObjectKeeperClass::Of<TMetaParameterKeeper>(),
        TVGObjectKeeperClass::Of<TMetaFunctionKeeper>(), TVGObjectKeeperClass::Of<TMetaDomainKeeper>()})
    EXPECT_TRUE(cls.InheritsFrom(TMetaTypedObjectKeeper::StaticClass())) << cls.ClassName().toStdString();
  TMetaFieldKeeper kept;
  // The field keeper takes over the snapshot that CreateKeeper returns, so the test must not free
  // it.
  kept.SetDataTypeKeeper(type->CreateKeeper());
  ASSERT_TRUE(dynamic_cast<TMetaDataTypeKeeper*>(kept.GetDataTypeKeeper()));
  type->SetSize(30);
  type->SetPrecision(0);
  // Restores size and precision together: 30 and 0, set after the snapshot, go back to 18 and 4.
  type->LoadFromKeeper(kept.GetDataTypeKeeper());
  EXPECT_EQ(type->GetSize(), 18);
  EXPECT_EQ(type->GetPrecision(), 4);
  // A newer state replaces (and frees) the one kept before.
  kept.SetDataTypeKeeper(type->CreateKeeper());
  EXPECT_EQ(static_cast<TMetaDataTypeKeeper*>(kept.GetDataTypeKeeper())->Size, 18);
}

TEST(MetaProperties, AnObjectsPropertyBagCountsAsLoadedUntilItsOwnerSaysOtherwise) {
  TOwnerFixture f;
  TMetaObjectProperties bag(f.Owner);
  // A new bag already reports itself as loaded, so an owner that reads its properties later has to
  // call SetLoaded(false) itself.
  EXPECT_TRUE(bag.IsLoaded());
  bag.SetLoaded(false);
  EXPECT_FALSE(bag.IsLoaded());
}

TEST(MetaProperties, SequencePropertiesReadACatalogRowExactly) {
  TOwnerFixture f;
  QTemporaryDir dir;
  // The directory is declared before the connection, so the database file is closed before the
  // directory that holds it is removed.
  auto sqlite = ConnectSQLiteFile(dir.filePath("sequence.db"));
  auto query = sqlite->CreateQuery();
  // Values beyond 64 bits arrive as text and stay exact.
  query->SetSQL(
      "SELECT '170141183460469231731687303715884105727' AS value, '-9223372036854775809' AS min_value,"
      " '99999999999999999999' AS max_value, '20' AS cache_size, '-3' AS increment, 1 AS cycle,"
      " 0 AS \"order\"");
  // Load finds its values by column name, which is why this query and the PostgreSQL one further
  // down give their columns the same aliases.
  query->Open();
  TMetaSequenceProperties sequence(f.Owner);
  sequence.Load(query.get(), rfList);
  EXPECT_EQ(sequence.Value->GetText(), "170141183460469231731687303715884105727");
  EXPECT_EQ(sequence.MinValue->GetText(), "0") << "bounds only on a full load";
  sequence.Load(query.get(), rfRows);
  // This is one below the smallest 64-bit value, so any detour through a 64-bit integer would show
  // here.
  EXPECT_EQ(sequence.MinValue->GetText(), "-9223372036854775809");
  EXPECT_EQ(sequence.MaxValue->GetText(), "99999999999999999999");
  EXPECT_EQ(sequence.Increment->GetText(), "-3");
  // SQLite delivers cycle and order as the integers 1 and 0, while the PostgreSQL query delivers
  // booleans. The same Load has to read both.
  EXPECT_TRUE(sequence.Cycle->GetValue());
  EXPECT_FALSE(sequence.Order->GetValue());
  EXPECT_FALSE(sequence.IsModified()) << "a load is no change";

  auto pg = ConnectPostgreSQL();
  // Without a server the test ends here, with the SQLite part already checked.
  if (!pg) return;
  // The random part keeps runs that share a server from colliding. It is lower-case hexadecimal,
  // so the unquoted name in CREATE SEQUENCE is stored exactly as the catalog lookup spells it.
  const QString name = "m2seq_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
  pg->ExecSQL("CREATE SEQUENCE " + name + " INCREMENT BY 7 MINVALUE -9223372036854775808 CYCLE CACHE 3");
  // last_value is null until the sequence is first used, so the query falls back on the start
  // value. The casts to text let the numbers reach Load in the same form as in the SQLite row.
  auto catalog = pg->CreateQuery();
  catalog->SetSQL(
      "SELECT coalesce(last_value, start_value)::text AS value, min_value::text AS min_value,"
      " max_value::text AS max_value, cache_size::text AS cache_size, increment_by::text AS increment,"
      " cycle, false AS \"order\" FROM pg_sequences WHERE sequencename = '" +
      name + "'");
  catalog->Open();
  // The same object is loaded a second time, so the new row has to replace the old values: the
  // increment goes from -3 to 7.
  sequence.Load(catalog.get(), rfRows);
  EXPECT_EQ(sequence.MinValue->GetText(), "-9223372036854775808");
  EXPECT_EQ(sequence.MaxValue->GetText(), "9223372036854775807");
  EXPECT_EQ(sequence.Increment->GetText(), "7");
  EXPECT_EQ(sequence.CacheSize->GetText(), "3");
  EXPECT_TRUE(sequence.Cycle->GetValue());
  // Frees the open query before the same connection drops the sequence it was reading about.
  catalog.reset();
  pg->ExecSQL("DROP SEQUENCE " + name);
}

}  // namespace
