/*
 * Tests the wide string list, the character functions and the text builders and stream that work
 * with it. The list tests cover order, duplicates, objects and change notifications, then loading
 * and saving, where the first bytes of a stream decide how the text is decoded and a handler may
 * stop a save. Small helpers turn text into bytes, run a load or save through a memory buffer and
 * catch an error's message for comparison. Sizes, positions and capacities of the wide builder and
 * stream are counted in bytes, two to a UTF-16 unit, which explains many of the expected numbers.
 */
#include "uEncodingUtils.h"
#include "uUnicode.h"
#include "uWideStringBuilder.h"
#include "uWideStringStream.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

QStringList Lines(const TWideStrings& list) {
  return list.ToStringList();
}

// Records change notifications as a string: '<' for OnChanging, '>' for OnChange.
struct ChangeLog : TObject {
  std::string calls;
  void Changing(TObject*) { calls += '<'; }
  void Changed(TObject*) { calls += '>'; }
  // The handlers point at this object, so it has to outlive the changes made to the list. The test
  // declares the log before the list, which destroys the list first.
  void Watch(TWideStringList& list) {
    list.SetOnChanging(TNotifyEvent::Bind<&ChangeLog::Changing>(this));
    list.SetOnChange(TNotifyEvent::Bind<&ChangeLog::Changed>(this));
  }
};

// Runs the action and returns the message of an E. An error of another type passes through and
// fails the test, and the marker text for no error matches none of the expected messages.
template <typename E, typename F>
QString MessageOf(F&& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

// Writes the byte order mark and then two bytes for each UTF-16 unit. U+20AC becomes 20 AC in
// big-endian order and AC 20 in little-endian order.
QByteArray Utf16Bytes(const QString& text, bool bigEndian) {
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (QChar c : text) {
    const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode() & 0xFF);
    bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
  }
  return bytes;
}

void LoadBytes(TWideStrings& list, const QByteArray& bytes) {
  QBuffer buffer;
  // The data must be set before the buffer is opened, because QBuffer ignores setData while it is
  // open.
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  list.LoadFromStream(buffer);
}

QByteArray SaveBytes(TWideStrings& list) {
  // A fresh buffer for each call, so the result holds the bytes of this save alone and is empty
  // when the save was vetoed.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  list.SaveToStream(buffer);
  return buffer.data();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TWideStringList

struct DuplicatesCase {
  const char* name;
  TDuplicates duplicates;
  int addResult;  // -2: raises
  QStringList lines;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const DuplicatesCase& c, std::ostream* os) {
  *os << c.name;
}

class SortedDuplicates : public testing::TestWithParam<DuplicatesCase> {};

TEST_P(SortedDuplicates, AddOfAnEqualString) {
  const DuplicatesCase& c = GetParam();
  TObject oldObject, newObject;
  TWideStringList list;
  list.SetSorted(true);
  list.SetDuplicates(c.duplicates);
  list.AddObject("b", &oldObject);
  list.Add("c");
  list.Add("a");
  // "B" equals the stored "b" because the list ignores case here. The index is 1 in two ways:
  // dupIgnore returns the place of the existing entry, while dupAccept inserts the new one there
  // and moves "b" to 2.
  if (c.addResult == -2) {
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.AddObject("B", &newObject); }),
              "String list does not allow duplicates");
  } else {
    EXPECT_EQ(list.AddObject("B", &newObject), c.addResult);
  }
  EXPECT_EQ(Lines(list), c.lines);
  if (c.duplicates == dupAccept) {
    EXPECT_EQ(list.GetObject(1), &newObject);  // the new one before the old
    EXPECT_EQ(list.GetObject(2), &oldObject);
  } else {
    EXPECT_EQ(list.GetObject(1), &oldObject);
  }
}

INSTANTIATE_TEST_SUITE_P(WideStringList, SortedDuplicates,
                         testing::Values(DuplicatesCase{"Ignore", dupIgnore, 1, {"a", "b", "c"}},
                                         DuplicatesCase{"Error", dupError, -2, {"a", "b", "c"}},
                                         DuplicatesCase{"Accept", dupAccept, 1, {"a", "B", "b", "c"}}),
                         [](const testing::TestParamInfo<DuplicatesCase>& info) { return info.param.name; });

TEST(WideStringList, IndexOfOnCaseInsensitiveSortedList) {
  TWideStringList list;
  list.SetSorted(true);
  for (const char* s : {"Gamma", "alpha", "Beta", "delta"}) list.Add(s);
  EXPECT_EQ(Lines(list), QStringList({"alpha", "Beta", "delta", "Gamma"}));
  EXPECT_EQ(list.IndexOf("BETA"), 1);
  EXPECT_EQ(list.IndexOf("gamma"), 3);
  EXPECT_EQ(list.IndexOf("epsilon"), -1);
  int index = -1;
  // Find reports a miss through its result and still sets the index, unlike IndexOf, which gives
  // -1.
  EXPECT_FALSE(list.Find("epsilon", index));
  EXPECT_EQ(index, 3);  // where it would be inserted

  // Case-sensitive in the C locale: upper-case letters first, and the list is re-sorted.
  list.SetLocale(QLocale::c());
  list.SetCaseSensitive(true);
  EXPECT_EQ(Lines(list), QStringList({"Beta", "Gamma", "alpha", "delta"}));
  EXPECT_EQ(list.IndexOf("BETA"), -1);
  EXPECT_EQ(list.IndexOf("alpha"), 2);
}

TEST(WideStringList, UnsortedIndexOfIsLinearAndCaseInsensitive) {
  TWideStringList list;
  list.SetText("x\r\nY\r\ny");
  // Both "Y" at 1 and "y" at 2 match, and the search returns the first.
  EXPECT_EQ(list.IndexOf("y"), 1);
  EXPECT_EQ(list.IndexOf("z"), -1);
}

TEST(WideStringList, SortingFollowsTheLocale) {
  TWideStringList list;
  list.SetLocale(QLocale(QLocale::German, QLocale::Germany));
  list.SetCaseSensitive(true);
  list.SetText("b\r\nB\r\nz\r\na\r\n\u00E4");
  list.Sort();
  // German order puts a-umlaut right after "a", and with case sensitivity on, "b" comes before
  // "B". Ordering by character code would give B, a, b, z, a-umlaut.
  EXPECT_EQ(Lines(list), QStringList({"a", "\u00E4", "b", "B", "z"}));

  list.SetSorted(true);
  list.SetLocale(QLocale(QLocale::Swedish, QLocale::Sweden));  // re-sorts: a-umlaut after z
  EXPECT_EQ(Lines(list), QStringList({"a", "b", "B", "z", "\u00E4"}));
  EXPECT_EQ(list.IndexOf("\u00E4"), 4);

  list.SetAscending(false);
  EXPECT_EQ(Lines(list), QStringList({"\u00E4", "z", "B", "b", "a"}));
  EXPECT_EQ(list.IndexOf("z"), 1);
  // Searching and inserting must follow the descending order too: "c" belongs after "z" and before
  // "B", which is index 2.
  EXPECT_EQ(list.Add("c"), 2);
}

TEST(WideStringList, ErrorsLeaveTheListUnchanged) {
  TWideStringList list;
  list.SetText("a\r\nb\r\nc");
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Get(3); }), "List index out of bounds (3)");
  // With three entries, 4 lies beyond even the position just after the last one.
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Insert(4, "x"); }), "List index out of bounds (4)");
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Delete(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Exchange(0, 3); }), "List index out of bounds (3)");
  // A bad target index must not lose the entry being moved.
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Move(0, 3); }), "List index out of bounds (3)");
  // A capacity of 2 could not hold the three entries, so it is refused instead of cutting the
  // list.
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.SetCapacity(2); }), "List capacity out of bounds (2)");
  EXPECT_EQ(Lines(list), QStringList({"a", "b", "c"}));

  list.SetSorted(true);
  // These three calls place text at a position chosen by the caller, which could break the sort
  // order. The indexes are valid, so the refusal comes from the sorting alone.
  for (auto action : std::initializer_list<std::function<void()>>{
           [&] { list.Insert(0, "x"); }, [&] { list.Put(0, "x"); }, [&] { list.Move(0, 2); }})
    EXPECT_EQ(MessageOf<EStringListError>(action), "Operation not allowed on sorted list");
  EXPECT_EQ(Lines(list), QStringList({"a", "b", "c"}));
}

TEST(WideStringList, MoveExchangeAndPutKeepObjects) {
  TObject a, b, c;
  TWideStringList list;
  list.AddObject("a", &a);
  list.AddObject("b", &b);
  list.AddObject("c", &c);
  // The index is where the entry ends up: "a" leaves 0, the others move down, and it lands at 2.
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), QStringList({"b", "c", "a"}));
  EXPECT_EQ(list.GetObject(2), &a);
  list.Exchange(0, 1);
  EXPECT_EQ(Lines(list), QStringList({"c", "b", "a"}));
  EXPECT_EQ(list.GetObject(0), &c);
  // Put replaces the text but keeps the object attached to the entry.
  list.Put(0, "C");
  EXPECT_EQ(list.Get(0), "C");
  EXPECT_EQ(list.GetObject(0), &c);
}

TEST(WideStringList, AssignAndAddStringsCarryObjects) {
  TObject marker;
  TWideStringList source;
  source.AddObject("one", &marker);
  source.Add("two");

  TWideStringList target;
  target.Add("old");
  target.Assign(source);
  EXPECT_TRUE(target.Equals(source));
  EXPECT_EQ(target.GetObject(0), &marker);

  target.Assign(target);  // assigning a list to itself keeps it
  EXPECT_EQ(Lines(target), QStringList({"one", "two"}));

  target.AddStrings(QStringList{"three"});
  // Strings from a plain QStringList bring no object, so the new entry has a null one.
  EXPECT_EQ(target.GetObject(2), nullptr);
  EXPECT_FALSE(target.Equals(source));

  QStringList plain;
  target.AssignTo(plain);
  EXPECT_EQ(plain, QStringList({"one", "two", "three"}));
  target.Assign(QStringList{"x"});
  EXPECT_EQ(Lines(target), QStringList({"x"}));

  TWideStringList other;
  other.Add("ONE");
  other.Add("two");
  EXPECT_FALSE(other.Equals(source));  // compared exactly, whatever the list's case rule
}

// An OnChange handler may raise when an update bracket closes: its error reaches the caller, and
// when an error closed the bracket, that one stays the error reported.
TEST(WideStringList, AnOnChangeHandlerThatRaisesWhenTheBracketClosesReachesTheCaller) {
  struct TFailing : TObject {
    void Changed(TObject*) { throw Exception(QStringLiteral("handler failed")); }
  } failing;
  TWideStringList list;
  list.SetOnChange(TNotifyEvent::Bind<&TFailing::Changed>(&failing));
  // The handler runs after the lines are stored, so its error reaches the caller although the load
  // itself has done its work.
  EXPECT_EQ(MessageOf<Exception>([&] { LoadBytes(list, "x\r\ny"); }), "handler failed");
  EXPECT_EQ(Lines(list), (QStringList{"x", "y"}));
  // The update count must return to zero even when the handler throws. If it stayed open, later
  // changes would wait for an EndUpdate that does not come.
  EXPECT_FALSE(list.IsUpdating());
  EXPECT_TRUE(MessageOf<EStringListError>([&] {
                list.InsertObject(9, "z", nullptr);
              }).startsWith("List index out of bounds"));
  EXPECT_FALSE(list.IsUpdating());
  EXPECT_EQ(Lines(list), (QStringList{"x", "y"}));
}

TEST(WideStringList, UpdateBracketsRaiseOneChangePair) {
  ChangeLog log;
  TWideStringList list;
  log.Watch(list);
  list.SetText("a\r\nb\r\nc");
  EXPECT_EQ(log.calls, "<>");

  log.calls.clear();
  list.Delete(0);
  // Brackets nest: the outer BeginUpdate raises OnChanging and the outer EndUpdate raises
  // OnChange. The inner pair and the Add in between add nothing to the log, so after the first
  // EndUpdate it ends with an open "<".
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("x");
  list.EndUpdate();
  EXPECT_EQ(log.calls, "<><");
  list.EndUpdate();
  EXPECT_EQ(log.calls, "<><>");
}

struct TextCase {
  const char* name;
  QString text;
  QStringList lines;
};
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class SetTextStrCases : public testing::TestWithParam<TextCase> {};

TEST_P(SetTextStrCases, LineBreaking) {
  TWideStringList list;
  // An old entry shows that SetTextStr replaces the content, even when the new text is empty.
  list.Add("stale");
  list.SetTextStr(GetParam().text);
  EXPECT_EQ(Lines(list), GetParam().lines);
}

// CR LF counts as one break only in that order, so LF CR leaves an empty line between its two. A
// break ends a line: "\r\n" alone gives one empty line, while empty text gives none. The NUL case
// passes a length, since fromUtf16 without one would stop at the NUL and the list would not meet
// it.
INSTANTIATE_TEST_SUITE_P(
    WideStringList, SetTextStrCases,
    testing::Values(TextCase{"CrLfAndLoneCr", "a\r\nb\rc", {"a", "b", "c"}},
                    TextCase{"TrailingCrLfGivesNoEmptyLine", "a\r\n", {"a"}},
                    TextCase{"EmptyLinesKept", "a\n\nb", {"a", "", "b"}},
                    TextCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                    TextCase{"UnicodeSeparators", QString::fromUtf16(u"a\u2028b\u2029c"), {"a", "b", "c"}},
                    TextCase{"VerticalTabAndFormFeed", "a\vb\fc", {"a", "b", "c"}},
                    TextCase{"NulEndsText", QString::fromUtf16(u"a\nb\0c\nd", 8), {"a", "b"}},
                    TextCase{"EmptyText", "", {}}, TextCase{"OnlyBreak", "\r\n", {""}}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(WideStringList, GetTextStrEndsEveryLineWithCrLf) {
  TWideStringList list;
  list.SetText("a\nb");
  // The bare LF comes back as CR LF, and the last line gains a break that the input did not have.
  EXPECT_EQ(list.GetTextStr(), "a\r\nb\r\n");
}

// ---------------------------------------------------------------------------------------------
// Loading and saving

TEST(WideStringsLoad, BigEndianUtf16EqualsLittleEndian) {
  // The two bytes of U+20AC differ, so reading them in the wrong order would give U+AC20 and fail
  // the comparison.
  const QString text = QString::fromUtf16(u"select \u20AC\r\nfrom \u00E4\r\n");
  TWideStringList little, big;
  LoadBytes(little, Utf16Bytes(text, false));
  LoadBytes(big, Utf16Bytes(text, true));
  EXPECT_EQ(Lines(little),
            QStringList({QString::fromUtf16(u"select \u20AC"), QString::fromUtf16(u"from \u00E4")}));
  EXPECT_TRUE(big.Equals(little));
  EXPECT_TRUE(big.GetUnicodeFormat());
  EXPECT_TRUE(little.GetUnicodeFormat());

  // Saved back as it was read: little-endian with the mark.
  EXPECT_EQ(SaveBytes(big), Utf16Bytes(text, false));
}

TEST(WideStringsLoad, EightBitTextClearsUnicodeFormat) {
  TWideStringList list;
  // Loading UTF-16 first sets the flag, so the check after the next load proves that 8-bit text
  // clears it.
  LoadBytes(list, Utf16Bytes("x", false));
  ASSERT_TRUE(list.GetUnicodeFormat());
  LoadBytes(list, "a\r\n\xC3\xA4");
  EXPECT_FALSE(list.GetUnicodeFormat());
  EXPECT_EQ(Lines(list), QStringList({"a", QString::fromUtf16(u"\u00E4")}));
  // Saved as UTF-8 without a mark, with a break after the last line although the loaded bytes had
  // none.
  EXPECT_EQ(SaveBytes(list), QByteArray("a\r\n\xC3\xA4\r\n"));
}

TEST(WideStringsLoad, Utf8MarkDoesNotJoinTheFirstLine) {
  TWideStringList list;
  LoadBytes(list, "\xEF\xBB\xBFselect 1;\r\nselect 2;");
  EXPECT_EQ(Lines(list), QStringList({"select 1;", "select 2;"}));
  // The UTF-8 mark is dropped from the text but does not set the flag, which stands for UTF-16.
  EXPECT_FALSE(list.GetUnicodeFormat());
}

// Text files of older versions are 8-bit text of the legacy code page: their letters survive,
// while UTF-8 files read as UTF-8.
TEST(WideStringsLoad, EightBitTextOfTheLegacyCodePageKeepsItsLetters) {
  SetAnsiCodePage(1252);
  TWideStringList list;
  // F6 DF is not valid UTF-8, so the bytes are read by the code page, where 80 is the euro sign.
  // The literal is split because "e" would otherwise be taken as another hex digit of the escape.
  LoadBytes(list, "Gr\xF6\xDF" "e\r\n\x80 5");
  EXPECT_EQ(Lines(list), QStringList({QString::fromUtf8("Größe"), QString::fromUtf8("€ 5")}));
  // C3 B6 and C3 9F are valid UTF-8 sequences, so this text is decoded as UTF-8 although code page
  // 1252 is still set.
  LoadBytes(list,
            "Gr\xC3\xB6\xC3\x9F"
            "e");
  EXPECT_EQ(Lines(list), QStringList({QString::fromUtf8("Größe")}));
  // The code page is set by a free function and not on the list, so 1252 would stay in force for
  // later tests. A failed EXPECT does not return early and cannot skip this line.
  SetAnsiCodePage(0);
}

TEST(WideStringsLoad, ReadsFromWhereTheStreamStands) {
  QBuffer buffer;
  // The length of 8 is given because the data contains a NUL: four bytes of "skip", two of the
  // mark and two for "a".
  buffer.setData(
      "skip\xFF\xFE"
      "a\0",
      8);
  buffer.open(QIODevice::ReadOnly);
  // The stream now stands on the mark, so the encoding must be judged from here and not from the
  // start of the buffer.
  buffer.seek(4);
  TWideStringList list;
  list.LoadFromStream(buffer);
  EXPECT_EQ(Lines(list), QStringList({"a"}));

  buffer.seek(2);
  list.LoadFromStream(buffer);  // 8-bit: nothing consumed by looking at the first bytes
  EXPECT_EQ(list.Get(0).left(2), "ip");
}

TEST(WideStringsSave, LossyConversionVeto) {
  const QString euro = QString::fromUtf16(u"a\u20AC");
  int raised = 0;
  bool allow = false;
  TWideStringList list;
  // The handler gets its answer back through the reference, and reading the local variable lets
  // the test change that answer between saves.
  list.SetOnLossyConversion([&](TWideStrings* sender, bool& allowSave) {
    EXPECT_EQ(sender, &list);
    ++raised;
    allowSave = allow;
  });

  list.Add(QString::fromUtf16(u"\u00E4"));  // fits in 8 bits: no event
  EXPECT_EQ(SaveBytes(list), QByteArray("\xC3\xA4\r\n"));
  EXPECT_TRUE(list.GetSaveCompleted());
  EXPECT_EQ(raised, 0);

  list.Add(euro);
  list.Add(euro);
  // The first line would fit in 8 bits, yet no byte comes out: the question is settled before
  // writing starts, so a veto leaves no partial output.
  EXPECT_EQ(SaveBytes(list), QByteArray());
  EXPECT_FALSE(list.GetSaveCompleted());
  EXPECT_EQ(raised, 1);  // once per save

  allow = true;
  // Once allowed, the euro sign is written in full as the UTF-8 bytes E2 82 AC. The event depends
  // on whether a character fits in 8 bits, not on what these bytes can hold.
  EXPECT_EQ(SaveBytes(list), QByteArray("\xC3\xA4\r\na\xE2\x82\xAC\r\na\xE2\x82\xAC\r\n"));
  EXPECT_TRUE(list.GetSaveCompleted());

  list.SetUnicodeFormat(true);  // nothing is lost in UTF-16: no event
  raised = 0;
  SaveBytes(list);
  EXPECT_EQ(raised, 0);
}

TEST(WideStringsSave, VetoedFileSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lines.txt");
  TWideStringList list;
  list.SetText(QString::fromUtf16(u"one\r\n\u0416"));
  // U+0416 does not fit in 8 bits either, but with no handler set the save goes ahead.
  list.SaveToFile(path);
  ASSERT_TRUE(list.GetSaveCompleted());

  TWideStringList loaded;
  loaded.LoadFromFile(path);
  EXPECT_TRUE(loaded.Equals(list));

  list.Add(QString::fromUtf16(u"\u20AC"));
  list.SetOnLossyConversion([](TWideStrings*, bool& allow) { allow = false; });
  list.SaveToFile(path);
  EXPECT_FALSE(list.GetSaveCompleted());
  loaded.LoadFromFile(path);
  // The list has three lines by now, the file still the two of the first save. Emptying the file
  // before asking the handler would lose them.
  EXPECT_EQ(loaded.GetCount(), 2);

  EXPECT_THROW(loaded.LoadFromFile(dir.filePath("missing.txt")), EFileError);
}

// ---------------------------------------------------------------------------------------------
// Character operations

struct CaseMapping {
  // char32_t is needed for codes such as 0x10428, which a single 16-bit QChar cannot hold.
  char32_t code, upper, lower;
};

TEST(UnicodeCharacters, SimpleCaseMappings) {
  const CaseMapping cases[] = {
      {0x01C6, 0x01C4, 0x01C6},    // lower-case dz with caron
      {0x01C5, 0x01C4, 0x01C6},    // its title-case form maps both ways
      {0x01C4, 0x01C4, 0x01C6},    // upper-case
      {'a', 'A', 'a'},             //
      {0x00DF, 0x00DF, 0x00DF},    // sharp s has no simple upper-case mapping
      {'1', '1', '1'},             //
      {0x10428, 0x10400, 0x10428}  // outside the basic plane
  };
  for (const CaseMapping& c : cases) {
    EXPECT_EQ(CodeToUpper(c.code), c.upper) << std::hex << static_cast<uint32_t>(c.code);
    EXPECT_EQ(CodeToLower(c.code), c.lower) << std::hex << static_cast<uint32_t>(c.code);
  }
  EXPECT_TRUE(IsUpperCode(0x01C4));
  // The title-case form counts as neither of the plain cases here: it has an upper-case mapping of
  // its own, so it is not upper-case.
  EXPECT_FALSE(IsUpperCode(0x01C5));
  EXPECT_TRUE(IsLowerCode(0x01C6));

  // The last letter but one is a surrogate pair in the QString. Mapping unit by unit would leave
  // it unchanged, so the functions must join the pair first. Sharp s stays as it is, which keeps
  // the length the same.
  const QString mixed = QString::fromUtf16(u"Stra\u00DFe \u01C5 \U00010428x");
  EXPECT_EQ(UpperCaseWide(mixed), QString::fromUtf16(u"STRA\u00DFE \u01C4 \U00010400X"));
  EXPECT_EQ(LowerCaseWide(mixed), QString::fromUtf16(u"stra\u00DFe \u01C6 \U00010428x"));
  EXPECT_EQ(UpperCaseWideChar(QChar(0x01C6)), QChar(0x01C4));
}

TEST(UnicodeCharacters, WhiteSpaceControlsAndTrim) {
  for (char32_t code : {U' ', U'\t', U'\f', U'\u00A0', U'\u2028', U'\u3000'})
    EXPECT_TRUE(IsWhiteSpaceCode(code)) << std::hex << static_cast<uint32_t>(code);
  for (char32_t code : {U'a', U'\u2029', U'\n'})
    EXPECT_FALSE(IsWhiteSpaceCode(code)) << std::hex << static_cast<uint32_t>(code);
  for (char32_t code : {U'\n', U'\0', U'\u200B', U'\u00AD'})
    EXPECT_TRUE(IsControlCode(code)) << std::hex << static_cast<uint32_t>(code);
  EXPECT_FALSE(IsControlCode(' '));

  // Trimming removes white space and control characters alike: tab, no-break space and space in
  // front, CR, LF and U+200B behind. The space between "a" and "b" stays.
  const QString padded = QString::fromUtf16(u"\t\u00A0 a b\r\n\u200B");
  EXPECT_EQ(TrimWide(padded), "a b");
  EXPECT_EQ(TrimLeftWide(padded), QString::fromUtf16(u"a b\r\n\u200B"));
  EXPECT_EQ(TrimWide(" \r\n"), "");
  // A surrogate pair next to the blanks must survive whole; neither half may be taken for a
  // character to trim.
  EXPECT_EQ(TrimWide(QString::fromUtf16(u" \U00010400 ")), QString::fromUtf16(u"\U00010400"));
}

TEST(UnicodeCharacters, QuotingAndSearching) {
  EXPECT_EQ(QuoteWideText("it's", '\''), "'it''s'");
  EXPECT_EQ(QuoteWideText("", '"'), "\"\"");

  // A doubled quote inside stands for one quote, and a single one ends the content. In 'a''' the
  // middle pair gives a quote and the last one closes. Without a closing quote the rest is taken,
  // and text that does not start with a quote gives an empty result.
  const struct {
    const char* text;
    const char* content;
  } quoted[] = {{"'it''s' rest", "it's"}, {"'open", "open"}, {"''", ""}, {"x'a'", ""}, {"", ""},
                {"'a'''", "a'"}};
  for (const auto& c : quoted) EXPECT_EQ(ExtractQuotedWideText(c.text, '\''), c.content) << c.text;

  // Start and result count from 1, and 0 means not found. From 3 the comma at 2 is passed over and
  // the one at 4 is found. Starts of 0 and 6 lie outside the five characters and give 0, even
  // though the letter occurs.
  EXPECT_EQ(FindWideChar("a,b,c", ',', 1), 2);
  EXPECT_EQ(FindWideChar("a,b,c", ',', 3), 4);
  EXPECT_EQ(FindWideChar("a,b,c", ',', 5), 0);
  EXPECT_EQ(FindWideChar("a,b,c", 'a', 0), 0);
  EXPECT_EQ(FindWideChar("a,b,c", 'c', 6), 0);
  EXPECT_EQ(FindWideChar("", 'a', 1), 0);
}

TEST(UnicodeCharacters, LocaleCompareGivesSigns) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(LocaleCompareWide(english, "abc", "ABC", Qt::CaseInsensitive), 0);
  // The results are compared with exact values, so a comparison that returned some other negative
  // number would fail here.
  EXPECT_EQ(LocaleCompareWide(english, "a", "B"), -1);
  EXPECT_EQ(LocaleCompareWide(english, "b", "A", Qt::CaseInsensitive), 1);
  EXPECT_EQ(LocaleCompareWide(QLocale::c(), "a", "B"), 1);  // the C locale orders by code
}

// ---------------------------------------------------------------------------------------------
// Builders

TEST(WideStringBuilder, DoublesItsCapacity) {
  TWideStringBuilder builder(0);
  EXPECT_EQ(builder.GetCapacity(), 1024);
  builder.Append(QString(2000, 'x'));
  // 2000 characters need 4000 bytes and two more for the terminator, so the capacity doubles from
  // 1024 through 2048 to 4096.
  EXPECT_EQ(builder.GetCapacity(), 4096);
  EXPECT_EQ(builder.GetLength(), 2000);

  builder.Clear();
  EXPECT_EQ(builder.GetLength(), 0);
  // Clear resets the length but keeps the memory, so refilling the builder needs no new growth.
  EXPECT_EQ(builder.GetCapacity(), 4096);
  builder.Append("ab");
  builder.AppendChar(QChar(0x20AC));
  EXPECT_EQ(builder.GetText(), QString::fromUtf16(u"ab\u20AC"));

  // 511 characters fill 1022 bytes, leaving room for the terminator; one more doubles.
  TWideStringBuilder exact(100);
  EXPECT_EQ(exact.GetCapacity(), 1024);
  exact.Append(QString(511, 'y'));
  EXPECT_EQ(exact.GetCapacity(), 1024);
  exact.AppendChar('z');
  EXPECT_EQ(exact.GetCapacity(), 2048);
  // Requests below 1024 are raised to it, but a larger one is taken as given and not rounded to a
  // power of two.
  EXPECT_EQ(TWideStringBuilder(5000).GetCapacity(), 5000);
}

TEST(StringBuilder, KeepsOneByteForTheTerminator) {
  TStringBuilder builder;
  EXPECT_EQ(builder.GetCapacity(), 1024);
  // 1023 bytes and the one-byte terminator fill 1024 exactly, so the next character forces the
  // doubling.
  builder.Append(QByteArray(1023, 'x'));
  EXPECT_EQ(builder.GetCapacity(), 1024);
  builder.AppendChar('y');
  EXPECT_EQ(builder.GetCapacity(), 2048);
  builder.Clear();
  builder.Append(QString::fromUtf16(u"\u00E4"));
  // This builder counts bytes: the one letter is stored as two bytes of UTF-8, and GetText decodes
  // them back.
  EXPECT_EQ(builder.GetLength(), 2);
  EXPECT_EQ(builder.GetText(), QString::fromUtf16(u"\u00E4"));
}

// ---------------------------------------------------------------------------------------------
// TWideStringStream

TEST(WideStringStream, OddWritesRoundTheSizeUp) {
  TWideStringStream stream;
  EXPECT_EQ(stream.Write("abc", 3), 3);
  // The size is kept even so that it holds whole characters. The position stays at 3, just behind
  // the bytes written, and so the text calls below are refused.
  EXPECT_EQ(stream.GetSize(), 4);
  EXPECT_EQ(stream.GetPosition(), 3);
  EXPECT_EQ(stream.GetCharCount(), 2);

  EXPECT_EQ(MessageOf<EReadError>([&] { stream.ReadText(1); }),
            "Cannot read WideString from odd byte position");
  EXPECT_EQ(MessageOf<EWriteError>([&] { stream.WriteText("x"); }),
            "Cannot write WideString to odd byte position");
  // Position 1 lies inside the data, which shows that the odd position causes the error and not
  // the lack of bytes to read.
  stream.Seek(1, soBeginning);
  EXPECT_THROW(stream.ReadText(1), EReadError);
}

TEST(WideStringStream, TextSeekAndSize) {
  TWideStringStream stream(QStringLiteral("hello"));
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.GetCapacity(), 10);
  EXPECT_EQ(stream.ReadText(2), "he");
  // Two characters read leave the position at 4, and 2 more bytes skip one "l", so "lo" remains.
  EXPECT_EQ(stream.Seek(2, soCurrent), 6);
  EXPECT_EQ(stream.ReadText(100), "lo");  // at most what remains
  EXPECT_EQ(stream.Seek(4, soEnd), 6);    // size - offset
  EXPECT_EQ(stream.Seek(-4, soEnd), 10);  // clamped to the size
  EXPECT_EQ(stream.Seek(-1, soBeginning), 0);

  stream.Seek(0, soEnd);
  stream.WriteText(QString::fromUtf16(u" w\u20AC"));
  EXPECT_EQ(stream.GetText(), QString::fromUtf16(u"hello w\u20AC"));
  EXPECT_GE(stream.GetCapacity(), stream.GetSize());
  // The first capacity matched the 10 bytes of the text exactly; after growing to hold 16 bytes it
  // is a multiple of 4.
  EXPECT_EQ(stream.GetCapacity() % 4, 0);

  char byte = 0;
  stream.Seek(0, soEnd);
  EXPECT_EQ(stream.Read(&byte, 1), 0);

  stream.SetSize(4);
  // The position was 16, at the end of the old text, and is pulled back so that it does not lie
  // beyond the new size.
  EXPECT_EQ(stream.GetPosition(), 4);
  EXPECT_EQ(stream.GetText(), "he");
  // An odd size raises a stream error, a negative one an assertion. The assertion text is searched
  // with contains, so it may hold more than the quoted words.
  EXPECT_EQ(MessageOf<EStreamError>([&] { stream.SetSize(3); }), "Odd size not valid for WideString");
  EXPECT_TRUE(
      MessageOf<EAssertionFailed>([&] { stream.SetSize(-2); }).contains("Negative stream size invalid"));
  EXPECT_EQ(MessageOf<EStreamError>([&] { stream.SetCapacity(2); }), "Capacity cannot be less than size");
  EXPECT_TRUE(MessageOf<EAssertionFailed>([&] {
                stream.SetCapacity(-1);
              }).contains("Negative stream capacity invalid"));

  stream.SetSize(8);  // grown bytes read as zero
  // Four new bytes make two NUL characters. The explicit length keeps them in the expected text,
  // which would otherwise end after "he".
  EXPECT_EQ(stream.GetText(), QString::fromUtf16(u"he\0\0", 4));
}
