// Grants, sequences, domains, routines and their parameters, pseudo lists, system privileges,
// passwords and the property dictionary: their rules and statement texts on a model in memory
// (SQLite quoting, no connection).

#include "DBACoreDictionary.h"
#include "DBACoreEngine.h"
#include "MetaItemsKind.h"

#include <gtest/gtest.h>

namespace {

// A grantee that may or may not receive the grant option, named in grants without a keyword.
class TTestGrantee : public TMetaObject {
  VG_OBJECT(TTestGrantee, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  // Read afresh on each query, so a test can flip it between edits. The fixture keeps one grantee
  // for the whole test and Grant() does not put the flag back.
  bool GrantOption = true;
  bool IsGrantee() override { return true; }
  bool SupportsGrantOption(TMetaObject*) override { return GrantOption; }
  // Clears the text so that nothing stands between TO or FROM and the name: the statements read TO
  // "o'brien smith", with no keyword such as USER in front.
  void GetTypeKeyword(int, QString& text) override { text.clear(); }
};

// A database that ends statements with another terminator.
class TSlashDatabase : public TItemsSQLiteDatabase {
  VG_OBJECT(TSlashDatabase, TItemsSQLiteDatabase)
 public:
  using TItemsSQLiteDatabase::TItemsSQLiteDatabase;
  void GetStatementTerminator(QString& text) override { text = QStringLiteral("@"); }
};

// Stands for a server without REVOKE GRANT OPTION FOR. With such a grant the apply script has to
// take the whole privilege away and grant it again without the option.
class TNoRevokeOptionGrant : public TMetaGrant {
  VG_OBJECT(TNoRevokeOptionGrant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;
  bool SupportsRevokeGrantOption() override { return false; }
};

// Gives a routine a fixed call text, so the test can tell that GetSelectAllSQL took its statement
// from the properties object and did not build one from the routine's name.
class TCallProperties : public TMetaCustomProcedureProperties {
  VG_OBJECT(TCallProperties, TMetaCustomProcedureProperties)
 public:
  using TMetaCustomProcedureProperties::TMetaCustomProcedureProperties;
  void GetCallText(QString& text) override { text = QStringLiteral("CALL p()"); }
};

// A procedure that differs from its base only in the properties class it names. The class methods
// return TCallProperties, which is how the fixed call text reaches the routine.
class TCallProcedure : public TMetaProcedure {
 public:
  struct TClassMethods : TMetaProcedure::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TCallProperties::ClassRef(); }
  };
  VG_OBJECT(TCallProcedure, TMetaProcedure)
 public:
  using TMetaProcedure::TMetaProcedure;
};

// The first three kinds come out as SELECT, INSERT and UPDATE in the statements. The last is a
// number that SetPrivilegeState must ignore, leaving the three sets untouched.
constexpr int kSelect = 1, kInsert = 2, kUpdate = 3, kUnknown = 26;

// Converts to std::string so that GoogleTest prints a failed comparison as readable text, line
// breaks included.
std::string Str(const QString& text) {
  return text.toStdString();
}

class MetaKernelKinds : public testing::Test {
 protected:
  // The server kind is set in the initializer list, ahead of the body, because the objects built
  // in the body are meant to be created with the SQLite class manager in force.
  MetaKernelKinds() : FKind(TItemsSQLiteClassManager::ClassRef()) {
    FDatabase = MakeOwned<TItemsSQLiteDatabase>();
    // The spaces and inner quotes force quoting: the name my "odd" table must appear in statements
    // as "my ""odd"" table", with each inner quote doubled.
    FTable = NewTable(FDatabase.get(), "my \"odd\" table");
    FGrantees = MakeOwned<TMetaObjectList>(FDatabase.get());
    // The item class comes before AddNew, since AddNew creates an object of that class and the
    // static_cast on the next line is valid only if it is a TTestGrantee.
    FGrantees->SetItemClass(TTestGrantee::ClassRef());
    FGrantee = static_cast<TTestGrantee*>(FGrantees->AddNew());
    // The space forces double quotes around the name, while the apostrophe must pass through
    // unchanged, because only double quotes are doubled inside a quoted identifier.
    FGrantee->SetObjectName("o'brien smith");
    FGrantee->SetNew(false);
  }
  // The database must be a TMetaTestDatabase or derived from it, as the cast is unchecked. The
  // table is marked as not new, so it counts as an existing object, and the caller gets a plain
  // pointer that it does not own.
  static TMetaObject* NewTable(TMetaDatabase* database, const QString& name) {
    auto* table = static_cast<TMetaObject*>(static_cast<TMetaTestDatabase*>(database)->GetTables()->AddNew());
    table->SetObjectName(name);
    table->SetNew(false);
    return table;
  }
  // A loaded grant of the sets on the table.
  TMetaGrant* Grant(quint64 privileges, quint64 options = 0, quint64 denied = 0,
                    TVGObjectClass cls = TMetaGrant::ClassRef()) {
    // Assigning a new list releases the one from the previous call, so a grant returned earlier
    // must not be used after the next call to Grant().
    FGrants = MakeOwned<TMetaGrants>(FTable);
    FGrants->SetItemClass(cls);
    auto* grant = static_cast<TMetaGrant*>(FGrants->AddNew());
    grant->SetObject(FTable);
    grant->SetGrantee(FGrantee);
    // Privileges go in before options, because an option cannot stay on a privilege that is not
    // granted. In the other order the options would meet an empty privilege set.
    grant->SetPrivileges(privileges);
    grant->SetGrantOptions(options);
    grant->SetDenied(denied);
    // These last steps turn the sets just written into the loaded state. GetApplyScript writes the
    // difference from that state, so a grant returned from here and left unedited gives an empty
    // script.
    grant->SetNew(false);
    grant->ClearChanges();
    grant->StoreOriginalState();
    return grant;
  }
  static quint64 Bit(int kind) { return TMetaGrant::Bit(kind); }
  static std::string Apply(TMetaGrant* grant) {
    QString text;
    grant->GetApplyScript(text);
    return Str(text);
  }

  // Declared first, so it is constructed before the database and destroyed after it. The metadata
  // objects therefore live entirely within the chosen server kind.
  TCurrentServerKind FKind;
  TOwned<TMetaDatabase> FDatabase;
  // A plain pointer to a table held by the database's own table list; it is valid as long as
  // FDatabase and that table are.
  TMetaObject* FTable;
  TOwned<TMetaObjectList> FGrantees;
  TTestGrantee* FGrantee;
  // Declared last and so destroyed first, while the table and the grantee that its grants point to
  // still exist.
  TOwned<TMetaObjectList> FGrants;
};

// ---------------------------------------------------------------------------------------------------
// Grants

TEST_F(MetaKernelKinds, PrivilegeStatesMoveBetweenTheSets) {
  // One row gives the three sets before the call, one call of SetPrivilegeState, and the three
  // sets wanted after it.
  struct TCase {
    const char* Name;
    quint64 Privileges, Options, Denied;
    int Kind, State;
    bool GrantOption;
    quint64 WantPrivileges, WantOptions, WantDenied;
  };
  // Take "revoke all": SELECT and INSERT are granted, SELECT has the option and UPDATE is denied.
  // Setting SELECT to gsNonGranted clears its bit in privileges and options, which leaves INSERT
  // granted, no options, and the denial of UPDATE as it was.
  const TCase cases[] = {
      {"grant", 0, 0, Bit(kSelect), kSelect, gsGranted, true, Bit(kSelect), 0, 0},
      {"grant drops the option", Bit(kSelect), Bit(kSelect), 0, kSelect, gsGranted, true, Bit(kSelect), 0, 0},
      {"with option", 0, 0, 0, kSelect, gsGrantedWithOption, true, Bit(kSelect), Bit(kSelect), 0},
      {"with option refused", 0, 0, 0, kSelect, gsGrantedWithOption, false, 0, 0, 0},
      {"deny drops grant and option", Bit(kSelect), Bit(kSelect), 0, kSelect, gsDenied, true, 0, 0,
       Bit(kSelect)},
      {"revoke all", Bit(kSelect) | Bit(kInsert), Bit(kSelect), Bit(kUpdate), kSelect, gsNonGranted, true,
       Bit(kInsert), 0, Bit(kUpdate)},
      {"revoke a denial", 0, 0, Bit(kUpdate), kUpdate, gsNonGranted, true, 0, 0, 0},
      {"kind 26 ignored", Bit(kSelect), 0, 0, kUnknown, gsGranted, true, Bit(kSelect), 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set before the edit, because gsGrantedWithOption depends on it: when the grantee refuses the
    // option the call changes nothing at all, not even to a plain grant.
    FGrantee->GrantOption = c.GrantOption;
    TMetaGrant* grant = Grant(c.Privileges, c.Options, c.Denied);
    grant->SetPrivilegeState(c.Kind, c.State);
    EXPECT_EQ(grant->GetPrivileges(), c.WantPrivileges);
    EXPECT_EQ(grant->GetGrantOptions(), c.WantOptions);
    EXPECT_EQ(grant->GetDenied(), c.WantDenied);
  }
  TMetaGrant* grant = Grant(Bit(kSelect), Bit(kSelect), Bit(kUpdate));
  // SELECT is in both the privilege and the option set, so it reads as granted with option. UPDATE
  // is only in the denied set, and INSERT is in none, which reads as not granted.
  EXPECT_EQ(grant->GetPrivilegeState(kSelect), gsGrantedWithOption);
  EXPECT_EQ(grant->GetPrivilegeState(kUpdate), gsDenied);
  EXPECT_EQ(grant->GetPrivilegeState(kInsert), gsNonGranted);
  QString name;
  grant->GetPrivilegeStateName(kSelect, name);
  EXPECT_EQ(name, "Granted With Grant Option");
  EXPECT_EQ(grant->StateFromName("Denied"), gsDenied);
  // An unknown state name is not an error; it falls back to gsNonGranted.
  EXPECT_EQ(grant->StateFromName("whatever"), gsNonGranted);
  // Setting options never leaves an option on a privilege that is not granted.
  grant->SetPrivileges(Bit(kInsert));
  // SELECT held the option and has just left the privilege set, so its option bit went with it.
  // INSERT was granted without one, which makes the option set empty.
  EXPECT_EQ(grant->GetGrantOptions(), 0u);
}

// WITH GRANT OPTION applies to a whole statement, so SELECT without it and INSERT with it cannot
// share one GRANT. The denied UPDATE follows as a DENY of its own.
TEST_F(MetaKernelKinds, GrantStatementsQuoteTheObjectAndTheGrantee) {
  TMetaGrant* grant = Grant(Bit(kSelect) | Bit(kInsert), Bit(kInsert), Bit(kUpdate));
  QString text;
  grant->GetDefinition(text);
  EXPECT_EQ(
      Str(text),
      "GRANT SELECT\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nTO \"o'brien smith\";\r\n\r\n"
      "GRANT INSERT\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nTO \"o'brien smith\" WITH GRANT OPTION;\r\n\r\n"
      "DENY UPDATE\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nTO \"o'brien smith\";");
  // Nothing without a grantee.
  grant->SetGrantee(nullptr);
  // The string still holds the previous script, so the empty result also shows that GetDefinition
  // clears its output when it has nothing to write.
  grant->GetDefinition(text);
  EXPECT_TRUE(text.isEmpty());
}

// Each part loads a grant, edits it through SetPrivilegeState and compares the script, which must
// hold only what leads from the stored sets to the edited ones.
TEST_F(MetaKernelKinds, TheApplyScriptTurnsTheLoadedSetsIntoTheEditedOnes) {
  // Revoking what was only denied removes the denial and does nothing else.
  TMetaGrant* grant = Grant(0, 0, Bit(kUpdate));
  grant->SetPrivilegeState(kUpdate, gsNonGranted);
  EXPECT_EQ(Apply(grant), "REVOKE UPDATE\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nFROM \"o'brien smith\";");

  // Keeping a privilege but losing its grant option.
  grant = Grant(Bit(kSelect), Bit(kSelect));
  grant->SetPrivilegeState(kSelect, gsGranted);
  EXPECT_EQ(
      Apply(grant),
      "REVOKE GRANT OPTION FOR SELECT\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nFROM \"o'brien smith\";");
  // Without that statement: revoke, then grant again.
  grant = Grant(Bit(kSelect), Bit(kSelect), 0, TNoRevokeOptionGrant::ClassRef());
  grant->SetPrivilegeState(kSelect, gsGranted);
  EXPECT_EQ(Apply(grant),
            "REVOKE SELECT\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nFROM \"o'brien smith\";\r\n\r\n"
            "GRANT SELECT\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nTO \"o'brien smith\";");

  // Every step at once, in the fixed order.
  grant = Grant(Bit(kSelect) | Bit(kInsert), Bit(kInsert));
  // SELECT and INSERT both leave the granted set, so they share one REVOKE. UPDATE enters it with
  // the option and INSERT becomes denied, which adds a GRANT and then a DENY. The REVOKE has to
  // come first, or it would undo what follows.
  grant->SetPrivilegeState(kSelect, gsNonGranted);
  grant->SetPrivilegeState(kUpdate, gsGrantedWithOption);
  grant->SetPrivilegeState(kInsert, gsDenied);
  EXPECT_EQ(
      Apply(grant),
      "REVOKE SELECT, INSERT\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nFROM \"o'brien smith\";\r\n\r\n"
      "GRANT UPDATE\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nTO \"o'brien smith\" WITH GRANT OPTION;\r\n\r\n"
      "DENY INSERT\r\n  ON TABLE \"my \"\"odd\"\" table\"\r\nTO \"o'brien smith\";");
  // Nothing changed, nothing to run.
  EXPECT_EQ(Apply(Grant(Bit(kSelect))), "");
}

TEST_F(MetaKernelKinds, AGrantEndsItsStatementsWithTheTerminatorOfTheObjectsDatabase) {
  TOwned<TMetaDatabase> other = MakeOwned<TSlashDatabase>();
  TMetaObject* table = NewTable(other.get(), "t");
  // Starts from empty sets, so the single GRANT below is the whole difference. The grant's list
  // belongs to FTable in the first database, while its object is then moved to the other one.
  TMetaGrant* grant = Grant(0);
  grant->SetObject(table);
  grant->SetPrivilegeState(kSelect, gsGranted);
  EXPECT_EQ(Apply(grant), "GRANT SELECT\r\n  ON TABLE t\r\nTO \"o'brien smith\"@");
  TMetaGrants* grants = static_cast<TMetaGrants*>(FGrants.get());
  // The look-up goes by the object the grant points to now: the new table finds it, and the table
  // that Grant() first set no longer does.
  EXPECT_EQ(grants->FindByObject(table), grant);
  EXPECT_EQ(grants->FindByGrantee(FGrantee), grant);
  EXPECT_EQ(grants->FindByObject(FTable), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Sequences and domains

TEST_F(MetaKernelKinds, SequenceStatementsWriteOnlyWhatDiffersUnlessAlteredInPlace) {
  TOwned<TMetaObjectList> list = MakeOwned<TMetaGenerators>(FDatabase.get());
  list->SetItemClass(TMetaGenerator::ClassRef());
  auto* generator = static_cast<TMetaGenerator*>(list->AddNew());
  generator->SetObjectName("seq one");
  // The increment is the only value that differs from the defaults, so the definition has that one
  // clause and leaves out start, bounds, cache and cycle.
  generator->SetIncrementBy(2);
  QString text;
  generator->GetDefinition(text);
  EXPECT_EQ(Str(text), "CREATE SEQUENCE \"seq one\"\r\n  INCREMENT BY 2;");

  // A negative increment flips the default upper bound.
  auto* down = static_cast<TMetaGenerator*>(list->AddNew());
  down->SetIncrementBy(-1);
  EXPECT_EQ(down->GetDefaultMaxValue(), -2147483647);

  // Changes of an existing sequence are recorded with their details.
  generator->SetNew(false);
  // Clears the record first, so the details checked below can only come from the setters that
  // follow.
  generator->ClearChanges();
  generator->SetCycled(false);
  generator->SetNoMaximum(true);
  generator->SetCacheSize(20);
  EXPECT_TRUE(generator->HasChangeDetail(mdSequenceMaximum));
  EXPECT_TRUE(generator->HasChangeDetail(mdSequenceCache));
  // The keeper took the state as loaded: reverting through it records the differences again.
  ASSERT_NE(generator->GetKeptState(), nullptr);
  // The keeper must hold the values from before the edits: cache 1 although it is now 20, and a
  // maximum that was not switched off although it is now.
  auto* kept = dynamic_cast<TMetaGeneratorKeeper*>(generator->GetKeptState());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Cache, 1);
  EXPECT_FALSE(kept->NoMaxValue);
}

// Saves in place without a server: captures the script instead of running it.
class TCapturingGenerator : public TMetaGenerator {
  VG_OBJECT(TCapturingGenerator, TMetaGenerator)
 public:
  using TMetaGenerator::TMetaGenerator;
  QString Script;
  // SaveChanges ends up here, so the script is built while the save is under way. That is the
  // state in which a sequence is altered in place and writes all its clauses.
  void ApplyChanges() override { GetApplyScript(Script); }
};

TEST_F(MetaKernelKinds, AnInPlaceAlterWritesEveryClause) {
  TOwned<TMetaObjectList> list = MakeOwned<TMetaGenerators>(FDatabase.get());
  list->SetItemClass(TCapturingGenerator::ClassRef());
  auto* generator = static_cast<TCapturingGenerator*>(list->AddNew());
  generator->SetObjectName("s");
  generator->SetNew(false);
  generator->ClearChanges();
  // Only the minimum and the increment are edited, yet the script must also name START WITH 1,
  // CACHE 1 and NO CYCLE, which nobody set here.
  generator->SetNoMinimum(true);
  generator->SetIncrementBy(5);
  generator->SaveChanges(false);
  EXPECT_EQ(Str(generator->Script),
            "ALTER SEQUENCE s\r\n  START WITH 1\r\n  NO MINVALUE\r\n  NO MAXVALUE\r\n  INCREMENT BY 5\r\n"
            "  CACHE 1\r\n  NO CYCLE;");
}

TEST_F(MetaKernelKinds, DomainDefinitionsWriteNotNullBeforeTheDefault) {
  TOwned<TMetaObjectList> list = MakeOwned<TMetaDomains>(FDatabase.get());
  list->SetItemClass(TMetaDomain::ClassRef());
  auto* domain = static_cast<TMetaDomain*>(list->AddNew());
  domain->SetObjectName("money amount");
  static_cast<TItemsDataType*>(domain->GetDomainDataType())->SetFromText("NUMERIC(12,2)");
  struct TCase {
    QString Default;
    bool NotNull;
    const char* Want;
  };
  // The marker for a default not loaded and an empty default both write no DEFAULT clause, so the
  // marker never leaks into a statement. "0" is a real default, and " 1.5 " is trimmed to 1.5.
  const TCase cases[] = {
      {TMetaDomain::UnloadedDefault(), false, "CREATE DOMAIN \"money amount\" AS\r\n  NUMERIC(12,2);"},
      {"", false, "CREATE DOMAIN \"money amount\" AS\r\n  NUMERIC(12,2);"},
      {"0", false, "CREATE DOMAIN \"money amount\" AS\r\n  NUMERIC(12,2)\r\n  DEFAULT 0;"},
      {" 1.5 ", true, "CREATE DOMAIN \"money amount\" AS\r\n  NUMERIC(12,2)\r\n  NOT NULL\r\n  DEFAULT 1.5;"},
  };
  for (const TCase& c : cases) {
    // All rows reuse one domain, so both values are set each time; otherwise a row would inherit
    // those of the row before.
    domain->SetDefault(c.Default);
    domain->SetNotNullable(c.NotNull);
    QString text;
    domain->GetDefinition(text);
    EXPECT_EQ(Str(text), c.Want);
  }
}

// ---------------------------------------------------------------------------------------------------
// Routines and parameters

TEST_F(MetaKernelKinds, ParameterTextsAndTheResultsOfARoutine) {
  TOwned<TMetaObjectList> list = MakeOwned<TMetaProcedures>(FDatabase.get());
  list->SetItemClass(TCallProcedure::ClassRef());
  auto* routine = static_cast<TCallProcedure*>(list->AddNew());
  TMetaObjectList* parameters = routine->GetParameters();
  ASSERT_NE(parameters, nullptr);
  auto* first = static_cast<TMetaParameter*>(parameters->AddNew());
  first->SetObjectName("a");
  // With a single parameter the name template stays on one line with plain spaces. From the check
  // after the third one on, it uses the column form with >> between the parts.
  first->Value = 1;
  QString text;
  routine->GetParameterList()->GetNameTemplate(text);
  EXPECT_EQ(text, "{scope} {name} {datatype}");
  auto* second = static_cast<TMetaParameter*>(parameters->AddNew());
  second->SetObjectName("b");
  second->Value = QString();
  auto* third = static_cast<TMetaParameter*>(parameters->AddNew());
  third->SetObjectName("c");
  // The quotes are part of the value: the argument list writes value texts as they are, so this
  // gives 'x' and the number above gives 1.
  third->Value = QStringLiteral("'x'");
  routine->GetParameterList()->GetNameTemplate(text);
  EXPECT_EQ(text, "{scope}>>  {name}>>  {datatype}");
  // The empty value text of the second adds no separator.
  routine->GetParameterList()->GetArgumentListText(text);
  EXPECT_EQ(text, "1, 'x'");
  routine->GetParameterList()->GetNamesText(false, text);
  EXPECT_EQ(text, "a, b, c");
  // No parameter was given a direction, and such parameters count as input.
  EXPECT_FALSE(routine->HasOutputParameters());
  EXPECT_TRUE(routine->HasInputParameters());

  routine->SetSource("BEGIN END");
  QString source;
  routine->GetQueryText(source);
  EXPECT_EQ(source, "BEGIN END");
  routine->GetSelectAllSQL(text);
  EXPECT_EQ(text, "CALL p()");
  // A new routine shows no data; a saved one does while it returns rows.
  EXPECT_FALSE(routine->CanViewData());
  routine->SetNew(false);
  EXPECT_TRUE(routine->CanViewData());
  // The routine is no longer new, so replacing its source is recorded as a change of the body.
  routine->SetSource("BEGIN SELECT 1; END");
  EXPECT_TRUE(routine->HasChangeDetail(mdBody));
}

// ---------------------------------------------------------------------------------------------------
// Pseudo lists

TEST_F(MetaKernelKinds, AnObjectThatIsDestroyedLeavesThePseudoListsThatShowIt) {
  TOwned<TPseudoObjectList> first = MakeOwned<TPseudoObjectList>(FDatabase.get());
  TOwned<TPseudoObjectList> second = MakeOwned<TPseudoObjectList>(FDatabase.get());
  TMetaObject* other = NewTable(FDatabase.get(), "other");
  first->Add(FTable);
  first->Add(other);
  second->Add(FTable);
  // Freeing the pseudo lists leaves the tables alive.
  second.reset();
  // The fixture's table was the first one added, hence index 0: it is still in its real list after
  // a pseudo list that showed it has gone.
  EXPECT_EQ(static_cast<TMetaTestDatabase*>(FDatabase.get())->GetTables()->IndexOf(FTable), 0);
  // Destroying a table takes it out of the list without the list freeing anything.
  delete other;
  ASSERT_EQ(first->GetCount(), 1);
  EXPECT_EQ(first->GetItem(0), FTable);
}

// ---------------------------------------------------------------------------------------------------
// System privileges and passwords

// A grantee saved with its privilege entries' statements.
class TPrivilegedUser : public TMetaObject {
  VG_OBJECT(TPrivilegedUser, TMetaObject)
 public:
  // The entries and the password get the user as parent. Registering the entries as a child list
  // ties them to the user's save; the password is no list and is only held.
  explicit TPrivilegedUser(TVGObject* parent = nullptr) : TMetaObject(parent) {
    Permissions = MakeOwned<TMetaPermissions>(this);
    AddChildList(Permissions.get());
    Password = MakeOwned<TMetaPassword>(this);
  }
  TOwned<TMetaPermissions> Permissions;
  TOwned<TMetaPassword> Password;
  QString Script;
  void ApplyChanges() override { GetApplyScript(Script); }
  // Used for a new user only: the script of the saved user in the test below holds the REVOKE and
  // no CREATE USER.
  void GetDefinition(QString& text) override { text = "CREATE USER " + GetDisplayName(0) + ";"; }
};

TEST_F(MetaKernelKinds, PrivilegeChecksBecomeGrantAndRevokeStatements) {
  TOwned<TMetaObjectList> users = MakeOwned<TMetaObjectList>(FDatabase.get());
  users->SetItemClass(TPrivilegedUser::ClassRef());
  auto* user = static_cast<TPrivilegedUser*>(users->AddNew());
  user->SetObjectName("ann lee");
  // The first text is the caption shown to people and returned by GetFullName. The second is the
  // name returned by GetName and written into GRANT and REVOKE.
  TMetaPermission* createDb = user->Permissions->AddPermission("Create databases", "CREATEDB");
  TMetaPermission* replicate = user->Permissions->AddPermission("Replicate", "REPLICATION");
  EXPECT_FALSE(createDb->IsGranted());
  EXPECT_EQ(createDb->GetName(), "CREATEDB");
  EXPECT_EQ(createDb->GetFullName(0, false), "Create databases");
  // A new user's script grants only what is checked.
  createDb->SetGranted(true);
  QString text;
  user->Permissions->GetDefinitionScript(text);
  EXPECT_EQ(Str(text), "GRANT CREATEDB TO \"ann lee\";");

  // An existing user: unchecking writes REVOKE with the terminator.
  user->SetNew(false);
  // Makes the checked state the stored one. Unchecking it afterwards is then a real difference,
  // and the untouched second entry has none and stays out of the script.
  createDb->ClearChanges();
  createDb->StoreOriginalState();
  createDb->SetGranted(false);
  EXPECT_TRUE(createDb->IsGrantChanged());
  EXPECT_FALSE(replicate->IsGrantChanged());
  user->SaveChanges(false);
  EXPECT_EQ(Str(user->Script), "REVOKE CREATEDB FROM \"ann lee\";");
}

// The mask depends on whether the user is new, not on the password itself. GetPlainText still
// returns the typed text, and IsScripted stays false so that the password is kept out of scripts.
TEST_F(MetaKernelKinds, APasswordShowsMaskedAndIsNeverReadOrScripted) {
  TOwned<TMetaObjectList> users = MakeOwned<TMetaObjectList>(FDatabase.get());
  users->SetItemClass(TPrivilegedUser::ClassRef());
  auto* user = static_cast<TPrivilegedUser*>(users->AddNew());
  TMetaPassword* password = user->Password.get();
  password->SetPassword("s3cret'");
  QString text;
  // A new user shows what was typed.
  password->GetValue(text);
  EXPECT_EQ(text, "s3cret'");
  user->SetNew(false);
  password->GetValue(text);
  EXPECT_EQ(text, TMetaPassword::Mask);
  password->GetPlainText(text);
  EXPECT_EQ(text, "s3cret'");
  EXPECT_TRUE(password->IsModified());
  EXPECT_FALSE(password->IsScripted());
  // The mask shown back is no new password.
  password->SetPassword(TMetaPassword::Mask);
  // An editor that writes back the mask it was shown must not turn the mask into the password, so
  // this assignment also ends the modified state.
  EXPECT_FALSE(password->IsModified());
  password->GetConfirmCaption(text);
  EXPECT_EQ(text, "Password (again)");
  EXPECT_TRUE(password->IsEditable());
}

// ---------------------------------------------------------------------------------------------------
// Dictionary

TEST(MetaDictionary, CaptionsAndTermsWithTheirDefaults) {
  // The first caption is found although its name is in lower case. A name the dictionary does not
  // know comes back unchanged, so a caller has some caption to show.
  TDBACoreDictionary dictionary;
  QString text;
  dictionary.GetPropertyCaption("issystem", text);
  EXPECT_EQ(text, "System");
  dictionary.GetPropertyCaption("ReturnsSet", text);
  EXPECT_EQ(text, "Returns Set");
  dictionary.GetPropertyCaption("TypeAsString", text);
  EXPECT_EQ(text, "Base Type");
  dictionary.GetPropertyCaption("NoSuchProperty", text);
  EXPECT_EQ(text, "NoSuchProperty");
  dictionary.GetBackupDatabaseCaption(text);
  EXPECT_EQ(text, "Backup database");
  dictionary.GetOwnerTerm(text);
  EXPECT_EQ(text, "Owner");
  dictionary.GetServersTerm(text);
  EXPECT_EQ(text, "Servers");
  dictionary.GetDataLoaderOptionHint(text);
  EXPECT_EQ(text, " It is the fastest way to import data so it is not recommended to uncheck this option.");
}

}  // namespace
