/*
 * Tests datasets, their fields, the editing helpers and the SQLite literal functions on data held
 * in memory, with no database behind them. Rows come from two sources: TCountingDataSet generates
 * them on demand and shows through Fetched how far reading has gone, while WorkTable starts empty
 * and is filled through Append, field setters and Post. Most checks follow the state this leaves:
 * which record is current, how many were read, and whether an edit is open. A change needs Append,
 * Insert or Edit first, and ends with Post, Cancel or a move, which posts.
 */
#include "ZDbcWideFields.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uSQLiteLiterals.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

// A dataset over generated rows 1..count with an id and a name, read one at a time.
class TCountingDataSet : public TDataSet {
 public:
  explicit TCountingDataSet(int count) : FCount(count) {}
  // Both the read position and the number of the last row made. It is public so that tests can see
  // how much of the source a call has read.
  int Fetched = 0;

 protected:
  void InternalOpen() override {
    // Starts over on each opening, so a reopened dataset gives row 1 again.
    Fetched = 0;
    FieldDefs() = {{"ID", ftLargeint}, {"NAME", ftWideString, 20}};
  }
  bool FetchRecord(TDataRecord& record) override {
    // False marks the end. Fetched stays at the count, so further calls give false as well.
    if (Fetched == FCount) return false;
    ++Fetched;
    // Writes slots 0 and 1 without resizing, so the caller has to pass a record already sized to
    // the two fields.
    record[0] = qint64(Fetched);
    record[1] = QStringLiteral("row %1").arg(Fetched);
    return true;
  }

 private:
  int FCount;
};

// Rows numbered 1 up whose source fails when it reaches the row of the number given.
class TFailingDataSet : public TCountingDataSet {
 public:
  explicit TFailingDataSet(int failAt) : TCountingDataSet(1000), FFailAt(failAt) {}

 protected:
  bool FetchRecord(TDataRecord& record) override {
    // Fetched + 1 is the row about to be read. With failAt 3, rows 1 and 2 come through and the
    // third call throws; Fetched stays at 2, so another call would throw again.
    if (Fetched + 1 == FFailAt) throw EDatabaseError(QStringLiteral("the source failed"));
    return TCountingDataSet::FetchRecord(record);
  }

 private:
  int FFailAt;
};

// A work table with an id (large integer), a name, a flag and a memo.
struct WorkTable {
  TDataSet data;
  TField* id;
  TField* name;
  TField* flag;
  TField* notes;
  WorkTable() {
    // The fields are made before Open, so the dataset works with these and creates no default
    // ones.
    id = CreateFieldOfType(&data, ftLargeint, "ID", "Id", true);
    name = CreateWideStringField(&data, "NAME", "Name", 40, true);
    // The empty label and the final false matter to a later test, which expects the label to fall
    // back to the field name and the field to be hidden.
    flag = CreateBooleanField(&data, "FLAG", "", false);
    notes = CreateFieldOfType(&data, ftMemo, "NOTES", "Notes", true);
    data.Open();
  }
  // Leaves the flag and the notes unset, and the new record stays the current one after Post.
  void Add(qint64 idValue, const QString& nameValue) {
    data.Append();
    id->SetAsLargeInt(idValue);
    name->SetAsString(nameValue);
    data.Post();
  }
};

TEST(SQLiteLiterals, EncodeAndDecode) {
  struct {
    QByteArray text, encoded;
  } const cases[] = {
      {"", "''"},
      {"50%", "'50%%'"},
      {"it's", "'it''s'"},
      {QByteArray("a\0b", 3), "'a%0b'"},
  };
  for (const auto& c : cases) {
    const QByteArray encoded = EncodeSQLiteText(c.text);
    EXPECT_EQ(encoded, c.encoded);
    // Two quotes enclose the text, and each percent, quote and zero byte takes one byte more. For
    // the bytes a, 0, b that is 2 + 3 + 1 = 6, the length of 'a%0b'.
    EXPECT_EQ(encoded.size(),
              2 + c.text.size() + c.text.count('%') + c.text.count('\'') + c.text.count('\0'));
  }
  // The length is given because the result contains a zero byte, at which a plain literal would
  // end: seven characters decode to five bytes.
  EXPECT_EQ(DecodeSQLiteText("a%%b%0c"), QByteArray("a%b\0c", 5));
  // A single percent at the very end also decodes to a zero byte.
  EXPECT_EQ(DecodeSQLiteText("x%"), QByteArray("x\0", 2));
  EXPECT_EQ(DecodeSQLiteText("'it''s'"), "'it''s'");  // quotes are the caller's

  EXPECT_EQ(EncodeSQLiteBlob(QByteArray("\x0A\xFF", 2)), "x'0AFF'");
  // An empty value becomes NULL and not an empty blob literal.
  EXPECT_EQ(EncodeSQLiteBlob(QByteArray()), "NULL");
  // A null pointer gives the empty text even when the length claims four bytes.
  EXPECT_EQ(BytesToHexText(nullptr, 4), "");
  EXPECT_EQ(BytesToHexText("ab", 0), "");
  EXPECT_EQ(StringToHexText("\x01z"), "017A");
}

TEST(DataSet, WorkTableKeepsPostedRecordsAndChecksRequiredFields) {
  WorkTable t;
  EXPECT_TRUE(t.data.IsEmpty());
  EXPECT_TRUE(t.data.Eof());
  t.Add(2, "two");
  t.Add(3, "three");
  t.data.First();
  t.data.Insert();  // before the first record
  t.id->SetAsString("1");
  t.name->SetAsString(QStringLiteral("ein\u00DF"));
  t.data.Post();

  QStringList names;
  for (t.data.First(); !t.data.Eof(); t.data.Next()) names << t.name->GetAsString();
  EXPECT_EQ(names, QStringList({QStringLiteral("ein\u00DF"), "two", "three"}));
  EXPECT_EQ(t.data.RecordCount(), 3);

  t.data.Last();
  EXPECT_EQ(t.data.RecNo(), 3);
  t.data.Edit();
  t.name->SetAsString("changed");
  t.data.Cancel();
  EXPECT_EQ(t.name->GetAsString(), "three");
  t.data.Delete();
  // The last record was deleted, so the one before it, with id 2, becomes current.
  EXPECT_EQ(t.data.RecordCount(), 2);
  EXPECT_EQ(t.id->GetAsLargeInt(), 2);

  t.name->SetRequired(true);
  t.data.Append();
  EXPECT_THROW(t.data.Post(), EDatabaseError);
  // The failed Post left the insert open. Without Cancel the next line would change that record
  // and not raise.
  t.data.Cancel();
  EXPECT_THROW(t.name->SetAsString("x"), EDatabaseError);  // not in edit mode
  EXPECT_THROW(t.data.FieldByName("missing"), EDatabaseError);
  // Field names are found whatever their case: the field was created as NAME.
  EXPECT_EQ(t.data.FieldByName("name"), t.name);

  t.data.Close();
  EXPECT_EQ(t.data.FieldCount(), 4);  // fields made before opening stay
}

// Each field reads its own slot of the record, also after fields before it were removed and
// after a dataset's default fields were freed and made again.
TEST(DataSet, FieldsKeepTheirPositionsAcrossRemovalAndReopening) {
  WorkTable t;
  t.data.Close();
  t.data.RemoveField(t.id);
  t.data.RemoveField(t.flag);
  // Removing the first and third of four fields moves name from 1 to 0 and notes from 3 to 1. With
  // their old positions they would miss their slots in the record, which now has two.
  EXPECT_EQ(t.name->Index(), 0);
  EXPECT_EQ(t.notes->Index(), 1);
  t.data.Open();
  t.data.Append();
  t.name->SetAsString("n");
  t.notes->SetAsString("memo");
  t.data.Post();
  EXPECT_EQ(t.data.CurrentValues(), TDataRecord({QStringLiteral("n"), QStringLiteral("memo")}));
  EXPECT_EQ(t.notes->GetAsString(), "memo");

  TCountingDataSet counting(2);
  // Belongs to no dataset but shares its name with a column, so the checks show that a field is
  // recognized by identity and that a detached one reads as null.
  TField stray("ID");
  EXPECT_EQ(counting.IndexOfField(&stray), -1);
  for (int round = 0; round < 2; ++round) {
    counting.Open();
    ASSERT_EQ(counting.FieldCount(), 2);
    // Fields are fetched anew in each round, because Close frees the default ones and older
    // pointers would be left dangling.
    EXPECT_EQ(counting.Fields(1)->Index(), 1);
    EXPECT_EQ(counting.Fields(1)->GetAsString(), "row 1");
    EXPECT_EQ(counting.FieldByName("ID")->GetAsLargeInt(), 1);
    EXPECT_TRUE(stray.ValueRef().isNull());
    counting.Close();
  }
}

TEST(DataSet, FieldsConvertValuesToTheirKind) {
  WorkTable t;
  t.data.Append();
  EXPECT_THROW(t.id->SetAsString("12x"), EConvertError);
  t.id->SetAsString("9007199254740993");  // beyond a double's precision
  EXPECT_EQ(t.id->GetAsLargeInt(), Q_INT64_C(9007199254740993));
  // A double keeps its value in an integer field or is refused, never rounded or wrapped around.
  for (const double refused : {3.5, -0.25, 9223372036854775808.0, 1e19, -1e300})
    EXPECT_THROW(t.id->SetAsVariant(refused), EConvertError) << refused;
  // -2 to the power 63 is exact as a double and is the lowest 64-bit integer, so it is accepted,
  // while the positive 2 to the power 63 above lies one past the highest and is refused.
  t.id->SetAsVariant(-9223372036854775808.0);
  EXPECT_EQ(t.id->GetAsLargeInt(), std::numeric_limits<qint64>::min());
  t.id->SetAsVariant(4.0);
  EXPECT_EQ(t.id->GetAsLargeInt(), 4);
  // Reads "yes" as true but gives back the standard text, so the original wording is not kept.
  t.flag->SetAsString("yes");
  EXPECT_TRUE(t.flag->GetAsBoolean());
  EXPECT_EQ(t.flag->GetAsString(), "True");
  // The memo takes bytes as UTF-8: C3 A9 becomes the one character é.
  t.notes->SetAsVariant(QByteArray("caf\xC3\xA9"));
  EXPECT_EQ(t.notes->GetAsString(), QStringLiteral("caf\u00E9"));

  TDataSet other;
  TField* amount = CreateFieldOfType(&other, ftFMTBcd, "AMOUNT", "", true);
  TField* when = CreateFieldOfType(&other, ftDateTime, "WHEN", "", true);
  TField* data = CreateFieldOfType(&other, ftBlob, "DATA", "", true);
  TField* price = CreateFieldOfType(&other, ftFloat, "PRICE", "", true);
  other.Open();
  other.Append();
  // 29 digits are more than a double or a 64-bit integer can hold, so this passes only if the
  // field keeps the decimal exactly.
  amount->SetAsString("12345678901234567890.123456789");
  EXPECT_EQ(amount->GetAsString(), "12345678901234567890.123456789");
  EXPECT_THROW(amount->SetAsString("twelve"), EConvertError);
  // Accepts the T between date and time and returns a space in its place; the milliseconds
  // survive.
  when->SetAsString("2024-02-29T13:14:15.250");
  EXPECT_EQ(when->GetAsString(), "2024-02-29 13:14:15.250");
  data->SetAsBytes(QByteArray("\x00\xFF", 2));
  EXPECT_EQ(data->GetAsString().toLatin1(), QByteArray("\x00\xFF", 2));
  price->SetAsFloat(0.1);
  EXPECT_EQ(price->GetAsString(), "0.1");
  TDataSet counts;
  TField* count = CreateIntegerField(&counts, "COUNT", "", true);
  counts.Open();
  counts.Append();
  EXPECT_THROW(count->SetAsVariant(2.5), EConvertError);
  count->SetAsVariant(-2.0);
  EXPECT_EQ(count->GetAsInteger(), -2);
  // The helper passes on the refusal of the field and does not round. t is still in the insert
  // begun at the top of the test.
  EXPECT_THROW(SetFieldValue(t.id, 2.5), EConvertError);
}

TEST(DataSet, UnidirectionalReadingHoldsOneRecordAtATime) {
  TCountingDataSet rows(1000);
  rows.SetUniDirectional(true);
  rows.Open();
  EXPECT_EQ(rows.FieldCount(), 2);
  EXPECT_TRUE(rows.Fields(1)->InheritsFrom(TWideStringField::StaticClass()));
  EXPECT_EQ(rows.Fetched, 1);  // opening reads the first record only
  qint64 sum = 0;
  for (; !rows.Eof(); rows.Next()) sum += rows.Fields(0)->GetAsLargeInt();
  // 1 + 2 + ... + 1000 = 1000 * 1001 / 2, so no row was skipped or read twice.
  EXPECT_EQ(sum, 500500);
  EXPECT_EQ(rows.RecNo(), 1000);
  // Earlier rows are gone, so any way back raises, even First.
  EXPECT_THROW(rows.Prior(), EDatabaseError);
  EXPECT_THROW(rows.First(), EDatabaseError);
  rows.Close();
  EXPECT_EQ(rows.FieldCount(), 0);  // default fields go with Close

  TCountingDataSet buffered(3);
  buffered.Open();
  buffered.Next();
  // Row 1 came with Open and row 2 with Next. Prior then goes back to a row that was kept, with no
  // new read.
  EXPECT_EQ(buffered.Fetched, 2);
  buffered.Prior();
  EXPECT_EQ(buffered.Fields(1)->GetAsString(), "row 1");
  buffered.Last();
  EXPECT_EQ(buffered.RecordCount(), 3);
}

// A reader that keeps rows of its own reads them past the current record: the current record stays
// as it was, Next goes on after the rows read so, the end is the dataset's end; an error of the
// source raises (no shortened read); only a unidirectional dataset reads so.
TEST(DataSet, ReadingRecordsIntoAReadersOwnLeavesTheCurrentRecord) {
  TCountingDataSet rows(5);
  rows.SetUniDirectional(true);
  rows.Open();
  // Has three slots and old content on purpose, to show that the call fits the record to the two
  // fields by itself.
  TDataRecord record = {QVariant(QStringLiteral("left over")), QVariant(), QVariant()};
  ASSERT_TRUE(rows.ReadRecordInto(record));
  ASSERT_EQ(record.size(), 2u);  // sized to the fields
  EXPECT_EQ(record[0].toLongLong(), 2);
  EXPECT_EQ(record[1].toString(), "row 2");
  EXPECT_EQ(rows.Fields(1)->GetAsString(), "row 1");
  ASSERT_TRUE(rows.ReadRecordInto(record));
  EXPECT_EQ(record[1].toString(), "row 3");
  // Rows 2 and 3 went to the reader's own record, so moving on makes row 4 current.
  rows.Next();
  EXPECT_EQ(rows.Fields(1)->GetAsString(), "row 4");
  ASSERT_TRUE(rows.ReadRecordInto(record));
  EXPECT_EQ(record[1].toString(), "row 5");
  // Row 5 has been handed out, but the end shows only once a read finds nothing more.
  EXPECT_FALSE(rows.Eof());
  EXPECT_FALSE(rows.ReadRecordInto(record));
  EXPECT_TRUE(rows.Eof());
  EXPECT_FALSE(rows.ReadRecordInto(record));
  rows.Next();
  EXPECT_TRUE(rows.Eof());

  TFailingDataSet failing(3);
  failing.SetUniDirectional(true);
  failing.Open();
  // Opening took row 1 and this call takes row 2, so the next one reaches row 3, where the source
  // fails.
  ASSERT_TRUE(failing.ReadRecordInto(record));
  EXPECT_THROW(failing.ReadRecordInto(record), EDatabaseError);

  TCountingDataSet buffered(3);
  buffered.Open();
  EXPECT_THROW(buffered.ReadRecordInto(record), EDatabaseError);
}

// Records every event of a dataset in the order it fires.
struct EventLog {
  QStringList events;
  // The handlers capture this, so the log must stay where it is and exist for as long as the
  // dataset can fire events.
  explicit EventLog(TDataSet& data) {
    // Builds a handler for a given name. Only the pointer is captured, which is enough because
    // string literals live as long as the program.
    const auto log = [this](const char* name) { return [this, name](TDataSet*) { events << name; }; };
    data.BeforePost = log("BeforePost");
    data.AfterPost = log("AfterPost");
    data.BeforeDelete = log("BeforeDelete");
    data.AfterDelete = log("AfterDelete");
    data.AfterScroll = log("AfterScroll");
    data.AfterInsert = log("AfterInsert");
    data.AfterCancel = log("AfterCancel");
    data.AfterOpen = log("AfterOpen");
    data.BeforeClose = log("BeforeClose");
  }
  // Hands over the log and leaves it empty, so each check sees only what happened since the last
  // call.
  QStringList Take() { return std::exchange(events, {}); }
};

TEST(DataSet, EventsFollowEachChangeAndMove) {
  TCountingDataSet rows(2);
  EventLog opened(rows);
  rows.Open();
  EXPECT_EQ(opened.Take(), QStringList({"AfterOpen", "AfterScroll"}));
  rows.Close();
  EXPECT_EQ(opened.Take(), QStringList({"BeforeClose"}));

  WorkTable t;
  EventLog log(t.data);
  t.data.DisableControls();  // events still fire
  t.Add(1, "one");
  // Going to the new record counts as a scroll; posting it does not, as it stays current.
  EXPECT_EQ(log.Take(), QStringList({"AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}));
  t.Add(2, "two");
  log.Take();
  t.data.First();
  log.Take();
  t.data.First();  // already there
  t.data.Prior();
  EXPECT_EQ(log.Take(), QStringList());
  t.data.Next();
  t.data.Next();  // past the end: no move
  EXPECT_EQ(log.Take(), QStringList({"AfterScroll"}));
  t.data.First();
  t.data.Last();
  EXPECT_EQ(log.Take(), QStringList({"AfterScroll", "AfterScroll"}));

  t.data.Edit();
  t.name->SetAsString("TWO");
  t.data.Prior();  // moving posts first
  EXPECT_EQ(log.Take(), QStringList({"BeforePost", "AfterPost", "AfterScroll"}));
  t.data.Append();
  EXPECT_EQ(log.Take(), QStringList({"AfterInsert", "AfterScroll"}));
  // Cancelling an insert discards the new record and returns to another, which is a scroll.
  // Cancelling an edit stays on the same record, so the check further down expects no AfterScroll.
  t.data.Cancel();
  EXPECT_EQ(log.Take(), QStringList({"AfterCancel", "AfterScroll"}));
  t.data.Edit();
  t.data.Cancel();
  EXPECT_EQ(log.Take(), QStringList({"AfterCancel"}));
  t.data.Delete();
  EXPECT_EQ(log.Take(), QStringList({"BeforeDelete", "AfterDelete", "AfterScroll"}));
  t.data.Close();
  EXPECT_EQ(log.Take(), QStringList({"BeforeClose"}));
}

TEST(DataSet, RaisingBeforeEventLeavesTheDatasetAsItWas) {
  WorkTable t;
  t.Add(1, "one");
  t.Add(2, "two");
  // Throws before the change is made, so each operation must leave data and state untouched.
  const auto refuse = [](TDataSet*) { throw EDatabaseError("refused"); };
  t.data.BeforePost = refuse;
  t.data.BeforeDelete = refuse;
  t.data.BeforeClose = refuse;

  t.data.Edit();
  t.name->SetAsString("changed");
  EXPECT_THROW(t.data.Post(), EDatabaseError);
  EXPECT_EQ(t.data.State(), dsEdit);  // still editing, the edit kept
  EXPECT_EQ(t.name->GetAsString(), "changed");
  // Cancel has no refusing handler here and so remains the way out of an edit that cannot be
  // posted.
  t.data.Cancel();
  EXPECT_EQ(t.name->GetAsString(), "two");

  EXPECT_THROW(t.data.Delete(), EDatabaseError);
  EXPECT_EQ(t.data.RecordCount(), 2);
  EXPECT_EQ(t.id->GetAsLargeInt(), 2);

  EXPECT_THROW(t.data.Close(), EDatabaseError);
  EXPECT_TRUE(t.data.Active());
  // The handler would refuse a later close of t as well.
  t.data.BeforeClose = nullptr;
}

TEST(DataSet, ViewsReadRecordsByIndexWithoutMovingAndFetchOnlyWhatTheyReach) {
  TCountingDataSet rows(100);
  int scrolls = 0;
  rows.AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };
  rows.Open();
  EXPECT_EQ(rows.Fetched, 1);
  // Indexes count from 0, so reaching index 9 takes ten rows, nine more than Open has read.
  EXPECT_TRUE(rows.FetchUpTo(9));
  EXPECT_EQ(rows.Fetched, 10);
  EXPECT_EQ(rows.RecordAt(9)[0].toLongLong(), 10);
  EXPECT_EQ(rows.RecNo(), 1);  // the current record stays
  // RecordAt does not fetch: the source has 100 rows, but the eleventh is not read yet.
  EXPECT_THROW(rows.RecordAt(10), EListError);
  scrolls = 0;
  // Record numbers count from 1, and this call fetches what it needs. Jumping over 48 rows still
  // fires a single scroll.
  rows.SetRecNo(50);
  EXPECT_EQ(rows.Fields(0)->GetAsLargeInt(), 50);
  EXPECT_EQ(rows.Fetched, 50);
  EXPECT_EQ(scrolls, 1);
  rows.SetRecNo(50);  // no move, no event
  EXPECT_EQ(scrolls, 1);
  // Index 100 would be the 101st row. The attempt returns false and has read the source to its
  // end.
  EXPECT_FALSE(rows.FetchUpTo(100));
  EXPECT_TRUE(rows.AllFetched());
  // A number past the end is brought down to the last record.
  rows.SetRecNo(1000);
  EXPECT_EQ(rows.RecNo(), 100);

  rows.Edit();
  // The edited record is given as an index from 0, so record 100 is 99; -1 means that nothing is
  // being edited.
  EXPECT_EQ(rows.EditIndex(), 99);
  rows.Cancel();
  EXPECT_EQ(rows.EditIndex(), -1);
}

TEST(DataSet, DeletingTheRecordBeingInsertedDiscardsOnlyIt) {
  WorkTable t;
  t.Add(1, "one");
  t.Add(2, "two");
  t.data.First();
  t.data.Insert();
  // The new record was never posted, so nothing is removed from the table: the insert is dropped
  // and record 1 is current again.
  t.data.Delete();
  EXPECT_EQ(t.data.State(), dsBrowse);
  EXPECT_EQ(t.data.RecordCount(), 2);
  EXPECT_EQ(t.id->GetAsLargeInt(), 1);
}

TEST(DatasetUtils, EditingHelpers) {
  WorkTable t;
  EXPECT_TRUE(EnsureDatasetEditing(&t.data));  // empty: a new record is appended
  EXPECT_EQ(t.data.State(), dsInsert);
  // The result tells whether the call started the editing. An insert is already open, so it is
  // false and the state stays.
  EXPECT_FALSE(EnsureDatasetEditing(&t.data));
  EXPECT_EQ(t.data.State(), dsInsert);
  t.data.Cancel();

  t.Add(9007199254740993, "big");
  EXPECT_TRUE(EnsureDatasetEditing(&t.data));
  EXPECT_EQ(t.data.State(), dsEdit);
  SetFieldValue(t.id, QVariant());
  EXPECT_TRUE(t.id->IsNull());
  // The text must reach the integer without passing through a double, which cannot represent this
  // odd number.
  SetFieldValue(t.id, QStringLiteral("9007199254740995"));
  EXPECT_EQ(t.id->GetAsLargeInt(), Q_INT64_C(9007199254740995));
  SetFieldValue(t.name, 42);
  EXPECT_EQ(t.name->GetAsString(), "42");
  t.data.Post();

  // Opens an insert filled with the values of the current record; the copy counts as a record only
  // after Post.
  DuplicateCurrentRecord(&t.data);
  EXPECT_EQ(t.data.State(), dsInsert);
  EXPECT_EQ(t.id->GetAsLargeInt(), Q_INT64_C(9007199254740995));
  EXPECT_EQ(t.name->GetAsString(), "42");
  t.data.Post();
  EXPECT_EQ(t.data.RecordCount(), 2);

  // One field gives its bare value, several give a list in the order asked for.
  EXPECT_EQ(FieldValuesToVariant({t.name}), QVariant("42"));
  const QVariant both = FieldValuesToVariant({t.id, t.name});
  ASSERT_EQ(both.typeId(), QMetaType::QVariantList);
  EXPECT_EQ(both.toList(), QVariantList({Q_INT64_C(9007199254740995), "42"}));

  // The old entry must be gone afterwards, as the list is replaced and not extended.
  QStringList names{"stale"};
  GetFieldNames(&t.data, &names);
  EXPECT_EQ(names, QStringList({"ID", "NAME", "FLAG", "NOTES"}));
  EXPECT_EQ(t.flag->DisplayLabel(), "FLAG");
  EXPECT_FALSE(t.flag->Visible());
  EXPECT_THROW(GetFieldNames(nullptr, &names), EAssertionFailed);
}

TEST(DatasetUtils, BlobAndTextFields) {
  TDataSet data;
  CreateDatasetField(&data, TFieldClass::Of<TMemoWideStringField>(), "WIDE_MEMO", "", true);
  TField* memo = CreateFieldOfType(&data, ftMemo, "MEMO", "", true);
  CreateFieldOfType(&data, ftBlob, "DATA", "", true);
  EXPECT_FALSE(IsBlobObjectField(data.Fields(0)));  // a BLOB by its answer, not by its class
  // The wide memo at index 0 does not count as a BLOB, so the search passes over it and stops at
  // the next field.
  EXPECT_EQ(FindFirstBlobField(&data), memo);
  EXPECT_TRUE(HasBlobField(&data));
  EXPECT_FALSE(IsBlobObjectField(nullptr));

  TDataSet plain;
  TField* text = CreateStringField(&plain, "S", "", 255, true);
  TField* number = CreateIntegerField(&plain, "N", "", true);
  EXPECT_FALSE(HasBlobField(&plain));
  EXPECT_EQ(text->Size(), 255);
  EXPECT_TRUE(IsTextField(text));
  // A memo is both a BLOB field and a text field, so the two questions do not exclude each other.
  EXPECT_TRUE(IsTextField(memo));
  EXPECT_FALSE(IsTextField(number));
  EXPECT_FALSE(IsTextField(nullptr));
}

// Binary fields give bytes one character each, so the text reads back to the same bytes; fields
// whose bytes hold UTF-8 text give and take that text (invalid UTF-8 still one character a byte).
TEST(DataSet, BinaryFieldsOfUTF8TextReadAndWriteTheirText) {
  TDataSet data;
  auto* bytes = static_cast<TBinaryField*>(CreateFieldOfType(&data, ftBlob, "BYTES", "", false));
  auto* text = static_cast<TBinaryField*>(CreateFieldOfType(&data, ftBlob, "TEXT", "", false));
  text->SetUTF8Text(true);
  data.Open();
  data.Append();
  // These characters lie outside Latin-1 and take two to four bytes in UTF-8, so one byte a
  // character could not hold them.
  const QString greek = QStringLiteral("Ἀθῆναι 😀");
  text->SetAsString(greek);
  bytes->SetAsString(QStringLiteral("caf\u00e9"));
  EXPECT_EQ(text->GetAsBytes(), greek.toUtf8());
  EXPECT_EQ(text->GetAsString(), greek);
  // The same é is the single byte E9 in this field, but the two bytes C3 A9 in the UTF-8 one.
  EXPECT_EQ(bytes->GetAsBytes(), QByteArray("caf\xe9"));
  EXPECT_EQ(bytes->GetAsString(), QStringLiteral("caf\u00e9"));
  text->SetAsVariant(QStringLiteral("\u00e9"));
  EXPECT_EQ(text->GetAsBytes(), QByteArray("\xc3\xa9"));
  // E9 followed by a space is not valid UTF-8, so the value is read one character a byte and no
  // byte is lost.
  text->SetAsBytes(QByteArray("caf\xe9 \xff", 6));
  EXPECT_EQ(text->GetAsString(), QStringLiteral("caf\u00e9 \u00ff"));
  bytes->SetAsBytes(greek.toUtf8());
  // The plain field does not detect UTF-8: each byte becomes a character of its own and the text
  // differs.
  EXPECT_NE(bytes->GetAsString(), greek);
  // NULL has the empty text and no bytes.
  text->Clear();
  EXPECT_EQ(text->GetAsString(), QString());
  EXPECT_EQ(text->GetAsBytes(), QByteArray());
  data.Post();
}

TEST(DatasetUtils, WideFieldsStoreVariantsAsWideText) {
  TDataSet data;
  auto* wide = static_cast<TCustomWideStringField*>(
      CreateDatasetField(&data, TFieldClass::Of<TSimpleWideStringField>(), "W", "", true));
  data.Open();
  data.Append();
  wide->SetAsVariant(QStringLiteral("\u65E5\u672C"));
  EXPECT_EQ(wide->GetAsWideText(), QStringLiteral("\u65E5\u672C"));
  wide->SetAsVariant(7);
  EXPECT_EQ(wide->GetAsWideText(), "7");
  // A null variant makes the field NULL and does not store an empty text.
  wide->SetAsVariant(QVariant());
  EXPECT_TRUE(wide->IsNull());
}

}  // namespace
