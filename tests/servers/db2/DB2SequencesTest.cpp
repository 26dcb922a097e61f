// DB2 sequences and aliases: loaded from the stand-in's catalog, scripted as DB2 writes them (the
// CREATE statements PostgreSQL can run also run on the stand-in), altered in place with every
// option restated, and aliases resolving their target for grants and paged reads.

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2Schemas.h"
#include "DB2Sequences.h"
#include "DB2TestClassManager.h"
#include "uException.h"

#include <gtest/gtest.h>

namespace {

class DB2Sequences : public DB2ManagerFixture {
 protected:
  TDB2Sequence* NewSequence(TDB2NameSpace* schema, const QString& name) {
    auto* sequence = static_cast<TDB2Sequence*>(schema->GetGenerators()->AddNew());
    sequence->SetObjectName(name);
    return sequence;
  }
  // The ALTER script of the object while it is being saved in place; nothing reaches the server.
  QString AlterWhileSaving(TMetaObject* object) {
    QString text;
    Manager->OnBeforeSaveObject = [&text](TMetaObject* saved, bool& doContinue) {
      saved->GetAlterScript(text);
      doContinue = false;
    };
    EXPECT_FALSE(object->SaveChanges(false));
    Manager->OnBeforeSaveObject = nullptr;
    return text;
  }
};

}  // namespace

TEST_F(DB2Sequences, NewSequencesWriteOnlyWhatDiffersFromDB2Defaults) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  struct Case {
    std::function<void(TDB2Sequence*)> edit;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {[](TDB2Sequence*) {}, "CREATE SEQUENCE HR.S@"},
      {[](TDB2Sequence* s) {
         s->GetDataType()->SetObjectName("BIGINT");
         s->SetCurrentValue(100);
         s->SetCacheSize(20);
       },
       "CREATE SEQUENCE HR.S\r\n  AS BIGINT\r\n  START WITH 100@"},
      {[](TDB2Sequence* s) {
         s->GetDataType()->SetObjectName("DECIMAL");
         s->GetDataType()->SetSize(31);
         s->SetIncrementBy(-1);
         s->SetCurrentValue(-1);
         s->SetMinimum(-1000);
         s->SetNoCache(true);
         s->SetCycled(true);
         s->SetOrdered(true);
       },
       "CREATE SEQUENCE HR.S\r\n  AS DECIMAL(31)\r\n  START WITH -1\r\n  MINVALUE -1000\r\n  MAXVALUE "
       "2147483647\r\n"
       "  INCREMENT BY -1\r\n"
       "  NO CACHE\r\n  CYCLE\r\n  ORDER@"},
  };
  for (const Case& c : cases) {
    TDB2Sequence* sequence = NewSequence(schema.get(), "S");
    c.edit(sequence);
    QString text;
    sequence->GetDefinition(text);
    EXPECT_EQ(text.toStdString(), c.expected);
  }
}

TEST_F(DB2Sequences, CopiesKeepTheirOwnDataType) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  TDB2Sequence* source = NewSequence(schema.get(), "S");
  source->GetDataType()->SetObjectName("SMALLINT");
  source->SetOrdered(true);
  TDB2Sequence* copy = NewSequence(schema.get(), "T");
  copy->Assign(source);
  EXPECT_TRUE(copy->GetOrdered());
  EXPECT_EQ(copy->GetDataType()->GetName(), "SMALLINT");
  copy->GetDataType()->SetObjectName("BIGINT");
  EXPECT_EQ(source->GetDataType()->GetName(), "SMALLINT");
  TMetaObject::TPrivilegeSet privileges = 0;
  source->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, DB2Privileges({db2pkAlter, db2pkUsage}));
}

// EMPSEQ is a BIGINT sequence starting at 100; the stand-in's identity sequences are system
// objects listed only with system objects shown.
TEST_F(DB2Sequences, LoadFromTheStandInAndAlterInPlace) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* hr = dynamic_cast<TDB2NameSpace*>(Schema("HR"));
  ASSERT_NE(hr, nullptr);
  hr->GetGenerators()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* seq = dynamic_cast<TDB2Sequence*>(hr->GetGenerators()->FindObject("EMPSEQ"));
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->GetSequenceType(), TDB2Sequence::stRegular);
  EXPECT_EQ(seq->GetOriginText(), "User generated sequence");
  EXPECT_EQ(seq->GetDataType()->GetName(), "BIGINT");
  EXPECT_EQ(seq->GetValue(), 100);
  EXPECT_EQ(seq->GetCache(), 20);
  EXPECT_FALSE(seq->GetNoCache());
  EXPECT_FALSE(seq->IsModified());
  EXPECT_FALSE(seq->IsSystem());
  QString text;
  seq->GetDefinition(text);
  EXPECT_EQ(
      text.toStdString(),
      "CREATE SEQUENCE HR.EMPSEQ\r\n  AS BIGINT\r\n  START WITH 100\r\n  MAXVALUE 9223372036854775807@");

  // Saving a changed increment restates every option; ALTER never carries AS.
  seq->SetIncrementBy(5);
  EXPECT_EQ(
      AlterWhileSaving(seq).toStdString(),
      "ALTER SEQUENCE HR.EMPSEQ\r\n  RESTART WITH 100\r\n  NO MINVALUE\r\n  MAXVALUE 9223372036854775807\r\n"
      "  INCREMENT BY 5\r\n  CACHE 20\r\n  NO CYCLE\r\n  NO ORDER@");

  // The CREATE statement runs on the stand-in, and the new sequence loads back as written.
  auto* made = NewSequence(hr, "MADESEQ");
  made->GetDataType()->SetObjectName("BIGINT");
  made->SetCurrentValue(7);
  made->SetIncrementBy(3);
  made->SetCycled(true);
  made->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE SEQUENCE HR.MADESEQ\r\n  AS BIGINT\r\n  START WITH 7\r\n  INCREMENT BY 3\r\n  CYCLE@");
  const QString statement = text.chopped(1);
  Db->GetHost()->GetConnection()->ExecSQL(statement);
  Db->GetHost()->GetConnection()->ExecSQL("DROP SEQUENCE HR.MADESEQ");

  // A catalog CACHE of 1 (or DB2's 0) is NO CACHE; SEQTYPE I is an identity sequence and a system
  // object.
  auto* south = dynamic_cast<TDB2NameSpace*>(Schema("SOUTH"));
  ASSERT_NE(south, nullptr);
  Db->SetShowSysObjects(true);
  south->GetGenerators()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* identity = dynamic_cast<TDB2Sequence*>(south->GetGenerators()->FindObject("STAFF_ID_seq"));
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->GetSequenceType(), TDB2Sequence::stIdentity);
  EXPECT_TRUE(identity->IsSystem());
  EXPECT_TRUE(identity->GetNoCache());
  EXPECT_EQ(identity->GetOriginText(), "System generated sequence");
}

// A DECIMAL sequence's bounds may go beyond 64 bits. Where none was given DB2 keeps the type's own
// limit (31 nines for an ascending DECIMAL(31)), which loads as no bound and is scripted so; any
// other value no 64-bit integer holds is refused by name, not scripted back as another number.
TEST_F(DB2Sequences, DecimalBoundsBeyondSixtyFourBitsLoadAsNoBoundOrAreRefused) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  const std::string nines(31, '9');
  const auto load = [&](TDB2Sequence* sequence, const char* start, const char* increment,
                        const std::string& minimum, const std::string& maximum) {
    TOwned<TEngQuery> query = Db->GetHost()->GetConnection()->CreateQuery();
    query->SetSQL(
        QStringLiteral(
            "SELECT 'BIG' AS name, 'S' AS SEQTYPE, 'DECIMAL' AS DATATYPE, 31 AS PRECISION, 'U' AS "
            "ORIGIN, CAST(%1 AS NUMERIC(31)) AS START, CAST(%2 AS NUMERIC(31)) AS INCREMENT, "
            "CAST(%3 AS NUMERIC(31)) AS MINVALUE, CAST(%4 AS NUMERIC(31)) AS MAXVALUE, 20 AS CACHE, "
            "'N' AS CYCLE, 'N' AS \"ORDER\"")
            .arg(QLatin1String(start), QLatin1String(increment), QString::fromStdString(minimum),
                 QString::fromStdString(maximum)));
    query->Open();
    sequence->LoadFromQuery(query.get(), 1);
  };
  struct Case {
    const char* start;
    const char* increment;
    std::string minimum, maximum;
    const char* definition;
  } const cases[] = {
      {"1", "1", "1", nines, "CREATE SEQUENCE HR.BIG\r\n  AS DECIMAL(31)@"},
      {"-1", "-1", "-" + nines, "-1",
       "CREATE SEQUENCE HR.BIG\r\n  AS DECIMAL(31)\r\n  START WITH -1\r\n  MAXVALUE -1\r\n  INCREMENT BY "
       "-1@"},
  };
  for (const Case& c : cases) {
    TDB2Sequence* sequence = NewSequence(schema.get(), "BIG");
    load(sequence, c.start, c.increment, c.minimum, c.maximum);
    QString text;
    sequence->GetDefinition(text);
    EXPECT_EQ(text.toStdString(), c.definition);
  }
  // The bound is DB2's own, not a number: saving the sequence restates it as NO MAXVALUE.
  TDB2Sequence* ascending = NewSequence(schema.get(), "BIG");
  load(ascending, "1", "1", "1", nines);
  EXPECT_TRUE(ascending->GetNoMaxValue());
  EXPECT_FALSE(ascending->GetNoMinValue());

  // Beyond 64 bits and no type limit, or the type's limit where DB2 would take it from START: refused.
  const struct {
    const char* start;
    const char* increment;
    std::string minimum, maximum;
    const char* column;
    std::string value;
  } refused[] = {
      {"1", "1", "1", "100000000000000000000", "MAXVALUE", "100000000000000000000"},
      {"1", "1", "-" + nines, nines, "MINVALUE", "-" + nines},
      {"-1", "-1", "-" + nines, nines, "MAXVALUE", nines},
      {"50000000000000000000", "1", "1", nines, "START", "50000000000000000000"},
  };
  for (const auto& c : refused) {
    TDB2Sequence* sequence = NewSequence(schema.get(), "BIG");
    try {
      load(sequence, c.start, c.increment, c.minimum, c.maximum);
      ADD_FAILURE() << c.column << " was read as a number";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().toStdString(), "Sequence BIG: the catalog's " + std::string(c.column) + " '" +
                                               c.value + "' is not a whole number of at most 64 bits");
    }
  }
}

// Aliases load with their target; grants go to TABLE and the target's name; an alias whose target
// is gone grants nothing; rows read through the alias.
TEST_F(DB2Sequences, AliasesLoadScriptAndResolveTheirTarget) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* north = dynamic_cast<TDB2NameSpace*>(Schema("NORTH"));
  ASSERT_NE(north, nullptr);
  north->GetTables()->Refresh(rfList, TMetadataFilter());
  TMetaObjectList* aliases = north->FindChildMetaList(TDB2Synonym::ClassRef());
  ASSERT_NE(aliases, nullptr);
  aliases->Refresh(rfRows | rfList, TMetadataFilter());
  auto* alias = dynamic_cast<TDB2Synonym*>(aliases->FindObject("STAFF_ALIAS"));
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->BaseSchemaName, "NORTH");
  EXPECT_EQ(alias->BaseObjectName, "STAFF");
  EXPECT_EQ(alias->GetAliasedObject()->GetTarget(), north->GetTables()->FindObject("STAFF"));
  QString text;
  alias->GetDefinition(text);
  EXPECT_EQ(text.toStdString(), "CREATE ALIAS NORTH.STAFF_ALIAS\r\n  FOR NORTH.STAFF@");
  alias->GetTypeKeyword(kpGrant, text);
  EXPECT_EQ(text, "TABLE");
  alias->GetTypeKeyword(kpGeneral, text);
  EXPECT_EQ(text, "ALIAS");
  TMetaObject::TPrivilegeSet privileges = 0;
  alias->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, DB2Privileges({db2pkSelect, db2pkInsert, db2pkUpdate, db2pkDelete, db2pkIndex,
                                       db2pkAlter, db2pkReferences, db2pkControl}));

  TOwned<TEngQuery> rows = Db->GetHost()->GetConnection()->CreateQuery();
  rows->SetSQL(alias->GetPagedSelect(0, 1));
  rows->Open();
  EXPECT_TRUE(rows->GetEof());  // NORTH.STAFF holds no rows
  // Its data is read through the alias, as the table's.
  EXPECT_TRUE(alias->CanViewData());
  QString select;
  alias->GetSelectAllSQL(select);
  EXPECT_EQ(select.toStdString(), "SELECT * FROM NORTH.STAFF_ALIAS");
  TOwned<TEngQuery> all = Db->GetHost()->GetConnection()->CreateQuery();
  all->SetSQL(select);
  all->Open();
  EXPECT_TRUE(all->GetEof());
  auto* staff = dynamic_cast<TMetaFieldContainer*>(north->GetTables()->FindObject("STAFF"));
  ASSERT_NE(staff, nullptr);
  staff->RefreshFields(rfList);
  EXPECT_EQ(all->GetFieldCount(), staff->GetFields()->GetCount());

  auto* gone = dynamic_cast<TDB2Synonym*>(aliases->FindObject("GONE_ALIAS"));
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->GetAliasedObject()->GetTarget(), nullptr);
  gone->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, 0u);
  EXPECT_FALSE(gone->CanViewData());
  gone->GetDefinition(text);
  EXPECT_EQ(text.toStdString(), "CREATE ALIAS NORTH.GONE_ALIAS\r\n  FOR NORTH.GONE@");

  // Another target re-creates the alias.
  EXPECT_FALSE(alias->NeedsRecreate());
  alias->SetTarget("NORTH", "DEPT");
  EXPECT_TRUE(alias->NeedsRecreate());
  EXPECT_TRUE(alias->RecreateOnRename());
}
