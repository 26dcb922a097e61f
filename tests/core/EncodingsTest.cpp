/*
 * Checks text encoding, date and Unix-time conversion, text writing and character streams, mostly
 * by running tables of cases and comparing exact results. Encoded output is compared as hex, and
 * error cases compare the message caught from the exception. Code pages and the time zone are
 * process-wide, so tests that change them put them back through a guard object or a fixture. The
 * buffered character stream is held against expected text first, and then against the in-memory
 * string stream as a model under the same random steps.
 */
#include "StreamWriter.h"
#include "WideCharStream.h"
#include "uDateTimeUtils.h"
#include "uEncodingUtils.h"
#include "uException.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace {

// Comparing spaced hex instead of raw bytes makes a failed check readable, since many expected
// bytes are not printable.
QByteArray Hex(const QByteArray& bytes) {
  return bytes.toHex(' ').toUpper();
}

// Runs the callable and returns the message of the Exception it throws. The marker text for a call
// that throws nothing makes such a test fail with a clear difference; exceptions of other types
// pass through.
template <typename F>
QString MessageOf(F f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

// Restores the ANSI and OEM code pages a test chose.
struct CodePageGuard {
  // Being a destructor, this also runs when a test is left early. A choice left in place would
  // reach later tests: the stream cases that ask for code page 0 expect UTF-8 and would get 1252
  // instead.
  ~CodePageGuard() {
    SetAnsiCodePage(0);
    SetOemCodePage(0);
  }
};

}  // namespace

// --- Encodings --------------------------------------------------------------------------------

TEST(Encodings, CodePagesAndNamesFollowTheEnumeration) {
  EXPECT_EQ(EncodingToCodePage(teAnsi), 0);
  EXPECT_EQ(EncodingToCodePage(teUTF8), 65001);
  EXPECT_EQ(EncodingToCodePage(teUTF16), 1200);
  EXPECT_EQ(EncodingToCodePage(teUTF32), 12000);
  EXPECT_EQ(EncodingToCodePage(teOEM), 1);
  EXPECT_EQ(EncodingToCodePage(teMAC), 2);
  // A value outside the enumeration gives 0, the same answer as teAnsi, and not an error.
  EXPECT_EQ(EncodingToCodePage(static_cast<TVGTextFileEncoding>(42)), 0);

  // The list starts with an entry to show that the names are appended and earlier content stays.
  QStringList names{QStringLiteral("kept")};
  FillEncodingNames(&names);
  EXPECT_EQ(names, QStringList({"kept", "ANSI", "UTF8", "UTF16", "UTF32", "OEM", "Mac"}));
  // A null list raises an exception whose text names the source file. Only the start and the file
  // name are checked, so the rest of the message may change.
  const QString message = MessageOf([] { FillEncodingNames(nullptr); });
  EXPECT_TRUE(message.startsWith("Assertion failure: uEncodingUtils")) << message.toStdString();
  EXPECT_TRUE(message.contains("uEncodingUtils.cpp")) << message.toStdString();
}

TEST(Encodings, AnsiIsUtf8UnlessALegacyCodePageIsChosen) {
  CodePageGuard guard;
  EXPECT_EQ(ThreadAnsiCodePage(), 65001);
  // CP_ACP is resolved at the time of the call: the same two characters take five bytes here (2 +
  // 3 in UTF-8) and two bytes once 1252 is chosen.
  EXPECT_EQ(EncodeWithCodePage(QStringLiteral("é€"), CP_ACP), QByteArray("\xC3\xA9\xE2\x82\xAC"));
  SetAnsiCodePage(1252);
  EXPECT_EQ(ThreadAnsiCodePage(), 1252);
  EXPECT_EQ(EncodeWithCodePage(QStringLiteral("é€"), CP_ACP), QByteArray("\xE9\x80"));
  // CP_ACP is judged by the page it currently stands for, here 1252, which is not a Unicode one.
  EXPECT_FALSE(IsUnicodeCodePage(CP_ACP));
}

TEST(Encodings, LegacyCodePagesRoundTrip) {
  struct Case {
    int codePage;
    QString text;
    QByteArray bytes;
  };
  // Each row is used in both directions, so the text must survive encoding without loss. The table
  // mixes real page numbers with the OEM and Mac aliases and one double-byte page, 932, where two
  // characters give four bytes.
  const Case cases[] = {
      {1252, QStringLiteral("é€"), QByteArray("\xE9\x80")},
      {1251, QStringLiteral("Жук"), QByteArray("\xC6\xF3\xEA")},
      {1250, QStringLiteral("Łódź"), QByteArray("\xA3\xF3\x64\x9F")},
      {437, QStringLiteral("é░"), QByteArray("\x82\xB0")},
      {850, QStringLiteral("éØ"), QByteArray("\x82\x9D")},
      {10000, QStringLiteral("é"), QByteArray("\x8E")},
      {CP_OEMCP, QStringLiteral("é"), QByteArray("\x82")},
      {CP_MACCP, QStringLiteral("é"), QByteArray("\x8E")},
      {932, QStringLiteral("日本"), QByteArray("\x93\xFA\x96\x7B")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_TRUE(IsCodePageSupported(c.codePage));
    // Starts as true so that the check below proves the call clears the flag, not merely leaves it
    // alone.
    bool usedDefault = true;
    EXPECT_EQ(Hex(EncodeWithCodePage(c.text, c.codePage, &usedDefault)), Hex(c.bytes));
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(DecodeWithCodePage(c.bytes, c.codePage), c.text);
  }
}

TEST(Encodings, WhatACodePageLacksBecomesTheDefaultCharacter) {
  bool usedDefault = false;
  // The emoji is two UTF-16 units but one character, so it yields one question mark: five units
  // in, four bytes out.
  EXPECT_EQ(EncodeWithCodePage(QStringLiteral("aЖ😀b"), 1252, &usedDefault), QByteArray("a??b"));
  EXPECT_TRUE(usedDefault);
  // Decomposed characters are composed first: e + combining acute is é.
  EXPECT_EQ(EncodeWithCodePage(QStringLiteral("e\u0301"), 1252, &usedDefault), QByteArray("\xE9"));
  EXPECT_FALSE(usedDefault);
  // Bytes that mean nothing in a code page become U+FFFD; the rest is kept.
  EXPECT_EQ(DecodeWithCodePage(QByteArray("a\x81z"), 1252), QStringLiteral("a\uFFFDz"));
  // In page 932 the byte 93 starts a two-byte character, as in 93 FA above. With nothing after it,
  // it turns into one U+FFFD.
  EXPECT_EQ(DecodeWithCodePage(QByteArray("a\x93"), 932), QStringLiteral("a\uFFFD"));
  // A broken surrogate pair is replaced in Unicode too, also at the very end.
  EXPECT_EQ(EncodeWithCodePage(QStringLiteral("a") + QChar(0xD800), CP_UTF8, &usedDefault),
            QByteArray("a\xEF\xBF\xBD"));
  EXPECT_TRUE(usedDefault);
  // Unknown code pages convert nothing.
  EXPECT_FALSE(IsCodePageSupported(4242));
  // An unknown page is reported by an empty result and not by an exception, so callers have to ask
  // IsCodePageSupported to tell it from empty text.
  EXPECT_TRUE(EncodeWithCodePage(QStringLiteral("x"), 4242).isEmpty());
  EXPECT_TRUE(DecodeWithCodePage(QByteArray("x"), 4242).isEmpty());
}

TEST(Encodings, CanEncodeText) {
  EXPECT_FALSE(CanEncodeText(QStringLiteral("Привет"), 1252));
  EXPECT_TRUE(CanEncodeText(QStringLiteral("Привет"), 1251));
  EXPECT_TRUE(CanEncodeText(QStringLiteral("Café"), 1252));
  // The decomposed form counts as encodable because e plus the combining accent is composed to é,
  // which 1252 has.
  EXPECT_TRUE(CanEncodeText(QStringLiteral("Cafe\u0301"), 1252));
  EXPECT_TRUE(CanEncodeText(QStringLiteral("Привет 😀"), CP_UTF8));
  EXPECT_TRUE(CanEncodeText(QStringLiteral("Привет 😀"), CP_UTF16LE));
  EXPECT_FALSE(CanEncodeText(QString(QChar(0xD800)), CP_UTF8));  // a broken surrogate pair
  EXPECT_FALSE(CanEncodeText(QStringLiteral("x"), 4242));
}

TEST(Encodings, AnsiCodePageOfLocale) {
  EXPECT_EQ(AnsiCodePageOfLocale(QLocale(QLocale::English, QLocale::UnitedStates)), 1252);
  EXPECT_EQ(AnsiCodePageOfLocale(QLocale(QLocale::German, QLocale::Germany)), 1252);
  EXPECT_EQ(AnsiCodePageOfLocale(QLocale(QLocale::Russian, QLocale::Russia)), 1251);
  EXPECT_EQ(AnsiCodePageOfLocale(QLocale(QLocale::Polish, QLocale::Poland)), 1250);
  // The script counts as well as the language: Serbian in Cyrillic maps to 1251.
  EXPECT_EQ(AnsiCodePageOfLocale(QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia)), 1251);
  EXPECT_EQ(AnsiCodePageOfLocale(QLocale(QLocale::Turkish, QLocale::Turkey)), 1254);
  EXPECT_EQ(
      AnsiCodePageOfLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)),
      950);
  // Zero is the answer for a locale with no legacy ANSI page.
  EXPECT_EQ(AnsiCodePageOfLocale(QLocale(QLocale::Hindi, QLocale::India)), 0);
}

TEST(Encodings, ChunksAreCutAtCharacterBoundaries) {
  // "é€😀" in UTF-8 is 2 + 3 + 4 bytes; every cut inside a character leaves it for later.
  const QByteArray utf8 = QStringLiteral("é€😀").toUtf8();
  // The bounds are inclusive, so the first chunk may also be empty (cut 0) or the whole text (cut
  // 9).
  for (qsizetype cut = 0; cut <= utf8.size(); ++cut) {
    QString first, second;
    // The false argument says more bytes will follow, so an incomplete character is left unread
    // and the return value tells how many bytes were used. With cut 4, é is decoded, used is 2,
    // and the first two bytes of the euro sign remain.
    const qsizetype used = DecodeCodePageChunk(utf8.constData(), cut, CP_UTF8, false, first);
    // Puts the unread tail of the first chunk before the bytes that were cut off, as a reader
    // refilling its buffer must. For cut 4 this is bytes 2 to 3 followed by 4 to 8, seven in all.
    const QByteArray rest = utf8.left(cut).mid(used) + utf8.mid(cut);
    // Marked as the last chunk, the call must use up everything it is given.
    EXPECT_EQ(DecodeCodePageChunk(rest.constData(), rest.size(), CP_UTF8, true, second), rest.size());
    EXPECT_EQ(first + second, QStringLiteral("é€😀")) << cut;
  }
  // A DBCS lead byte at the end waits for its trail byte; at the very end it is broken.
  QString out;
  EXPECT_EQ(DecodeCodePageChunk("a\x93", 2, 932, false, out), 1);
  EXPECT_EQ(out, QStringLiteral("a"));
}

// --- Date-time parsing ------------------------------------------------------------------------

TEST(ParseDateTimeByFormat, Formats) {
  // The date that stands for no date, given to results that hold only a time. The DaysSpan checks
  // further down place it at 1899-12-30, two days before 1900-01-01.
  const QDate zero = DateTimeDayZero();
  // Rounds the current year down to its century, for example 2024 to 2000. The two-digit-year rows
  // build on it: 07 falls in this century and 99 in the one before, so with 2000 they expect 2007
  // and 1999.
  const int century = QDate::currentDate().year() / 100 * 100;
  struct Case {
    const char* format;
    const char* text;
    QDateTime expected;
  };
  // A default QDateTime as the expected value means the parser must return an invalid result. Rows
  // without a date in the format expect day zero, and rows without a time expect midnight.
  const Case cases[] = {
      {"DD.MM.YYYY", "05.03.2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"dd.mm.yyyy", "  05.03.2024  ", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"HH:NN", "14:30", QDateTime(zero, QTime(14, 30))},
      {"MMM DD, YYYY", "Mar 05, 2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"MMM DD, YYYY", "DEC 31, 1999", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
      {"MMMM D, YYYY", "September 7, 2023", QDateTime(QDate(2023, 9, 7), QTime(0, 0))},
      {"DDD, DD MMM YYYY HH:NN:SS", "Tue, 05 Mar 2024 08:09:10",
       QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))},
      {"DDDD, MMMM DD, YYYY", "Wednesday, March 06, 2024", QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
      {"YYYY-MM-DD HH:NN:SS.ZZZ", "2024-02-29 23:59:58.123",
       QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123))},
      {"DD.MM.YY", "01.02.99", QDateTime(QDate(century - 100 + 99, 2, 1), QTime(0, 0))},
      {"DD.MM.YY", "01.02.07", QDateTime(QDate(century + 7, 2, 1), QTime(0, 0))},
      {"D.M.YYYY", "5.3.2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"D.M.YYYY", "05.03.2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"D.M.YYYY", "25.12.2024", QDateTime(QDate(2024, 12, 25), QTime(0, 0))},
      {"YYYY/M/D", "2024/11/5", QDateTime(QDate(2024, 11, 5), QTime(0, 0))},
      {"YYYYMMDD", "20240305", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"HH:NN AMPM", "02:15 PM", QDateTime(zero, QTime(14, 15))},
      {"HH:NN AMPM", "02:15 am", QDateTime(zero, QTime(2, 15))},
      {"HH:NN AMPM", "12:05 AM", QDateTime(zero, QTime(0, 5))},
      {"HH:NN AMPM", "12:05 PM", QDateTime(zero, QTime(12, 5))},
      {"HH:NN AP", "07:00 P", QDateTime(zero, QTime(19, 0))},
      // A single H starts no token and reads nothing.
      {"H:NN", "7:30", QDateTime(zero, QTime(0, 0))},
      // Invalid dates and times give no value.
      {"DD.MM.YYYY", "13.13.2024", QDateTime()},
      {"DD.MM.YYYY", "30.02.2024", QDateTime()},
      {"HH:NN", "24:00", QDateTime()},
      {"DD.MM.YYYY", "xx.yy.zzzz", QDateTime()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " / " + c.text);
    const QDateTime got = ParseDateTimeByFormat(QString::fromUtf8(c.format), QString::fromUtf8(c.text));
    EXPECT_EQ(got.isValid(), c.expected.isValid());
    // Date and time are compared separately, and only for valid expectations; for the others the
    // validity check above is the whole test.
    if (c.expected.isValid()) {
      EXPECT_EQ(got.date(), c.expected.date());
      EXPECT_EQ(got.time(), c.expected.time());
    }
  }
}

TEST(ParseDateTimeByFormat, OneLetterTokenAtTheEndStillReadsItsField) {
  EXPECT_EQ(ParseDateTimeByFormat("YYYY-MM-D", "2024-03-7").date(), QDate(2024, 3, 7));
  EXPECT_EQ(ParseDateTimeByFormat("YYYY-D-M", "2024-7-3").date(), QDate(2024, 3, 7));
  // A single D does not limit the field to one digit: both digits of 17 are read.
  EXPECT_EQ(ParseDateTimeByFormat("YYYY-MM-D", "2024-03-17").date(), QDate(2024, 3, 17));
}

TEST(ParseDateTimeByFormat, EmptyInputsGiveTheTimeAloneOrNothing) {
  // Nothing read leaves day 1 of year 1: the time alone, midnight.
  EXPECT_EQ(ParseDateTimeByFormat("DD.MM.YYYY", ""), QDateTime(DateTimeDayZero(), QTime(0, 0)));
  // With an empty format no text is read at all, so the result is the same valid day-zero value as
  // for empty text, and not an invalid one.
  EXPECT_EQ(ParseDateTimeByFormat("", "05.03.2024"), QDateTime(DateTimeDayZero(), QTime(0, 0)));
}

// --- Unix time --------------------------------------------------------------------------------

namespace {

// Runs the test in a time zone with daylight saving time, whatever the machine's zone.
class UnixTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value alone cannot tell an unset variable from an empty one, so the second field records
    // whether it was set. TearDown needs this to choose between restoring and removing it.
    FOld = qgetenv("TZ");
    FHad = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read TZ again; changing the variable alone does not guarantee that its
    // conversions follow.
    tzset();
    // A failure here skips the test body, so missing zone data shows up as one clear message and
    // not as wrong hours.
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin")) << "time-zone data missing";
  }
  void TearDown() override {
    if (FHad)
      qputenv("TZ", FOld);
    else
      qunsetenv("TZ");
    // Needed after the restore as well, or later tests could still run on Berlin time.
    tzset();
  }

 private:
  QByteArray FOld;
  bool FHad = false;
};

}  // namespace

TEST_F(UnixTime, ConversionsUseTheOffsetInForceAtTheDate) {
  // 2024-07-01 12:00 UTC is 14:00 summer time; 2024-01-01 12:00 UTC is 13:00 winter time.
  const QDateTime summer = UnixTimeToLocal(1719835200);
  EXPECT_EQ(summer.date(), QDate(2024, 7, 1));
  EXPECT_EQ(summer.time(), QTime(14, 0));
  const QDateTime winter = UnixTimeToLocal(1704110400);
  EXPECT_EQ(winter.time(), QTime(13, 0));

  // A QDateTime built without a zone is local time, so these are the two conversions above in
  // reverse: 14:00 minus two hours in summer, 13:00 minus one hour in winter.
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(2024, 7, 1), QTime(14, 0))), 1719835200);
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(2024, 1, 1), QTime(13, 0))), 1704110400);
  EXPECT_EQ(LocalToUnixTime(summer), 1719835200);
  // Berlin was one hour ahead of UTC at the epoch, so 01:00 local is second 0.
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(1970, 1, 1), QTime(1, 0))), 0);
  // A date-time that carries its own zone keeps it.
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC)), 86400);
}

TEST_F(UnixTime, ParsedTimeInTheSkippedHourIsKept) {
  // Clocks went from 02:00 to 03:00 on 2024-03-31; the reading is not lost.
  const QDateTime got = ParseDateTimeByFormat("DD.MM.YYYY HH:NN", "31.03.2024 02:30");
  ASSERT_TRUE(got.isValid());
  EXPECT_EQ(got.time(), QTime(3, 30));
  // 1711848600 is 01:30 UTC, which is 03:30 at the summer offset. The skipped reading 02:30 has
  // moved forward by the missing hour.
  EXPECT_EQ(LocalToUnixTime(got), 1711848600);
  EXPECT_EQ(ParseDateTimeByFormat("DD.MM.YYYY HH:NN", "31.03.2024 03:30").time(), QTime(3, 30));
}

TEST_F(UnixTime, RoundingAndSpans) {
  // Milliseconds are rounded to the nearest second: 499 is dropped, while 500 adds one.
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(2024, 1, 1), QTime(13, 0, 0, 499))), 1704110400);
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(2024, 1, 1), QTime(13, 0, 0, 500))), 1704110401);
  // The carry goes through the whole time: 3599.5 seconds become 3600.
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(1970, 1, 1), QTime(0, 59, 59, 500), Qt::UTC)), 3600);
  // This moment is 0.6 seconds before the epoch, and the nearest second is -1. Cutting off the
  // fraction would give 0.
  EXPECT_EQ(LocalToUnixTime(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 400), Qt::UTC)), -1);
  // An invalid date-time gives 0, the same number as the epoch itself, so callers who need the
  // difference must test validity first.
  EXPECT_EQ(LocalToUnixTime(QDateTime()), 0);
  EXPECT_EQ(DaysSpan(0), QDateTime(DateTimeDayZero(), QTime(0, 0)));
  EXPECT_EQ(DaysSpan(2), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
  // Whole days count from day zero and the fraction is a part of a day, so 1.5 is one day and
  // twelve hours.
  EXPECT_EQ(DaysSpan(1.5), QDateTime(QDate(1899, 12, 31), QTime(12, 0)));
}

// --- TStreamWriter ----------------------------------------------------------------------------

TEST(StreamWriter, ByteOrderMarkOnceAtTheStartOfAnEmptyStream) {
  struct Case {
    TVGTextFileEncoding encoding;
    const char* expected;  // hex of "ab" + "c" written in two calls
  };
  // The mark is asked for in each case, yet the ANSI, OEM and Mac rows expect none. The multi-byte
  // rows also fix the byte order as little-endian, with 61 before its zero bytes.
  const Case cases[] = {
      {teUTF8, "EF BB BF 61 62 63"},
      {teUTF16, "FF FE 61 00 62 00 63 00"},
      {teUTF32, "FF FE 00 00 61 00 00 00 62 00 00 00 63 00 00 00"},
      {teAnsi, "61 62 63"},
      {teOEM, "61 62 63"},
      {teMAC, "61 62 63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TStreamWriter writer(&buffer, c.encoding, true);
    writer.WriteText(QString());  // nothing, not even the mark
    EXPECT_EQ(writer.GetSize(), 0);
    writer.WriteText(QStringLiteral("ab"));
    // The second call must not repeat the mark.
    writer.WriteText(QStringLiteral("c"));
    EXPECT_EQ(Hex(buffer.data()), QByteArray(c.expected));
  }
}

TEST(StreamWriter, NoMarkForAStreamThatHoldsDataOrWithoutTheFlag) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  buffer.write("x");
  // The buffer already holds one byte, so although the flag is set, a mark would land in the
  // middle of the data and is left out.
  TStreamWriter writer(&buffer, teUTF8, true);
  writer.WriteText(QStringLiteral("é"));
  EXPECT_EQ(Hex(buffer.data()), QByteArray("78 C3 A9"));

  QBuffer plain;
  plain.open(QIODevice::ReadWrite);
  TStreamWriter noMark(&plain, teUTF16, false);
  noMark.WriteText(QStringLiteral("a"));
  EXPECT_EQ(Hex(plain.data()), QByteArray("61 00"));
  // WriteBOM writes the mark whatever the stream holds.
  noMark.WriteBOM();
  EXPECT_EQ(Hex(plain.data()), QByteArray("61 00 FF FE"));
}

TEST(StreamWriter, EncodingsOfTheText) {
  CodePageGuard guard;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  TStreamWriter writer(&buffer, teUTF32, false);
  // A character beyond the 16-bit range is one 32-bit code point, not two surrogates.
  writer.WriteText(QStringLiteral("😀"));
  // The character is U+1F600, stored with the lowest byte first.
  EXPECT_EQ(Hex(buffer.data()), QByteArray("00 F6 01 00"));

  buffer.buffer().clear();
  // Clearing the bytes does not move the device's position. Without the seek the next write would
  // start at offset 4.
  buffer.seek(0);
  writer.SetEncoding(teOEM);
  // The page is chosen after the switch to teOEM and still applies to the write that follows.
  SetOemCodePage(850);
  writer.WriteText(QStringLiteral("éØ"));
  writer.SetEncoding(teMAC);
  writer.WriteText(QStringLiteral("é"));
  writer.SetEncoding(teAnsi);
  writer.WriteText(QStringLiteral("é"));
  writer.WriteAnsi(QByteArray("\xE9"));  // 8-bit text goes out as it is
  // In order: 82 9D from OEM page 850, 8E from the Mac page, C3 A9 from ANSI, which is UTF-8 here,
  // and the raw E9.
  EXPECT_EQ(Hex(buffer.data()), QByteArray("82 9D 8E C3 A9 E9"));
}

namespace {

// A sequential target (a pipe or socket): it has no size and no position to ask.
class SequentialSink : public QIODevice {
 public:
  // QIODevice passes writes on to writeData only when the device is open, so the constructor opens
  // it.
  SequentialSink() { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  QByteArray data;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* bytes, qint64 count) override {
    data.append(bytes, count);
    return count;
  }
};

// A target that takes one byte less than it is given.
class ShortSink : public QIODevice {
 public:
  ShortSink() { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // A count smaller than requested is a partial write, not the -1 of a failed one, so the writer
  // has to compare the count to notice the loss.
  qint64 writeData(const char*, qint64 count) override { return count - 1; }
};

}  // namespace

TEST(StreamWriter, SequentialTargetGetsTheMarkOnce) {
  SequentialSink sink;
  TStreamWriter writer(&sink, teUTF8, true);
  writer.WriteText(QStringLiteral("a"));
  // No second mark may appear, although the sink has no size to show that something was written
  // already.
  writer.WriteText(QStringLiteral("b"));
  EXPECT_EQ(Hex(sink.data), QByteArray("EF BB BF 61 62"));
}

TEST(StreamWriter, Errors) {
  // Creating a writer without a stream is allowed; the error comes on first use, and SetStream can
  // supply a target later.
  TStreamWriter writer(nullptr, teUTF8, true);
  EXPECT_EQ(MessageOf([&] { writer.WriteText(QStringLiteral("a")); }),
            QStringLiteral("Output stream is not assigned"));
  EXPECT_EQ(MessageOf([&] { writer.WriteBOM(); }), QStringLiteral("Output stream is not assigned"));
  ShortSink sink;
  writer.SetStream(&sink);
  EXPECT_THROW(writer.WriteText(QStringLiteral("abc")), EWriteError);
}

TEST(StreamWriter, SaveWideTextToFileOverwrites) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath(QStringLiteral("out.sql"));
  SaveWideTextToFile(name, QStringLiteral("a longer first text"), teUTF8, false);
  // The second content is much shorter than the first, 4 bytes against 19, so any leftover of the
  // old file would show in the comparison. The mark also proves that the file was empty when
  // writing began.
  SaveWideTextToFile(name, QStringLiteral("Ж"), teUTF16, true);
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(Hex(file.readAll()), QByteArray("FF FE 16 04"));

  const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
  // Only the start of the message is compared, so whatever follows the file name is left open.
  EXPECT_TRUE(MessageOf([&] {
                SaveWideTextToFile(missing, QStringLiteral("x"), teUTF8, false);
              }).startsWith(QStringLiteral("Cannot create file \"%1\".").arg(missing)));
}

// --- Character streams ------------------------------------------------------------------------

TEST(WideStringCharStream, EmptyTextIsAtItsEndAtOnce) {
  // The braces matter: with parentheses around QString() the line would declare a function, not an
  // object.
  TWideStringCharStream s{QString()};
  EXPECT_TRUE(s.Eof());
  EXPECT_EQ(s.Current(), QChar());
  // Positions are counted from 1, so 0 occurs only for empty text.
  EXPECT_EQ(s.GetPosition(), 0);
  s.Back();
  s.Next();
  EXPECT_TRUE(s.Eof());
}

TEST(WideStringCharStream, StepsAndPositions) {
  TWideStringCharStream s{QStringLiteral("ab")};
  EXPECT_EQ(s.Current(), u'a');
  EXPECT_EQ(s.GetPosition(), 1);
  s.Back();  // not below the first character
  EXPECT_EQ(s.GetPosition(), 1);
  // NextChar steps first and then returns the new current character.
  EXPECT_EQ(s.NextChar(), u'b');
  EXPECT_EQ(s.GetPosition(), 2);
  EXPECT_EQ(s.NextChar(), QChar());
  EXPECT_TRUE(s.Eof());
  // At the end the position stays at the length of the text, so it equals that of the last
  // character; only Eof tells the two apart.
  EXPECT_EQ(s.GetPosition(), 2);
  s.Next();  // not past the end
  // One step back reaches the last character because the extra Next at the end was ignored and not
  // counted.
  s.Back();
  EXPECT_EQ(s.Current(), u'b');
  EXPECT_FALSE(s.Eof());
}

TEST(WideStringCharStream, LinesAndWords) {
  TWideStringCharStream s{QStringLiteral("first line\r\nsecond\nlast")};
  QString text;
  s.ReadWord(text);
  EXPECT_EQ(text, QStringLiteral("first"));
  EXPECT_EQ(s.Current(), u' ');
  // ReadWord stops on the space, so it must be stepped over before the rest of the line is read.
  s.Next();
  s.ReadLine(text);
  EXPECT_EQ(text, QStringLiteral("line"));
  EXPECT_EQ(s.Current(), u'\r');  // the line break is not consumed
  // Two steps, because the break is a carriage return and a line feed, and ReadLine stopped at the
  // first of them.
  s.Next();
  s.Next();
  // SkipLine also stops on the line break without consuming it, so a loop over lines must step
  // past it or it would not advance.
  s.SkipLine();
  EXPECT_EQ(s.Current(), u'\n');
  s.Next();
  s.ReadLine(text);
  EXPECT_EQ(text, QStringLiteral("last"));
  EXPECT_TRUE(s.Eof());
  s.ReadWord(text);
  EXPECT_EQ(text, QString());
}

TEST(WideStringCharStream, MatchText) {
  // The word is compared with what follows the current character.
  TWideStringCharStream s{QStringLiteral("xBEGIN end")};
  EXPECT_FALSE(s.MatchText(QStringLiteral("BEGAN"), false, true));
  EXPECT_EQ(s.GetPosition(), 1);
  // The last argument asks for case-sensitive comparison, so the lower-case word fails here and
  // matches below with false.
  EXPECT_FALSE(s.MatchText(QStringLiteral("begin"), false, true));
  EXPECT_EQ(s.GetPosition(), 1);
  // The middle argument keeps the position even on a match, which turns the call into a
  // look-ahead.
  EXPECT_TRUE(s.MatchText(QStringLiteral("begin"), true, false));
  EXPECT_EQ(s.GetPosition(), 1);
  EXPECT_TRUE(s.MatchText(QStringLiteral("begin"), false, false));
  // After a match the current character is the last one matched, not the one behind it: position 1
  // plus five letters is 6.
  EXPECT_EQ(s.Current(), u'N');
  EXPECT_EQ(s.GetPosition(), 6);
  // The words are tried until one fits. The space and E match the text's space and e without
  // regard to case, moving from 6 to 8.
  EXPECT_TRUE(s.MatchAnyText({QStringLiteral(" x"), QStringLiteral(" E")}, false, false));
  EXPECT_EQ(s.GetPosition(), 8);
  // A word running past the end leaves the stream where it was, not at the end.
  EXPECT_FALSE(s.MatchText(QStringLiteral("nd!"), false, true));
  EXPECT_EQ(s.Current(), u'e');
  EXPECT_FALSE(s.Eof());
  EXPECT_TRUE(s.MatchText(QStringLiteral("nd"), false, true));
  EXPECT_EQ(s.Current(), u'd');
  // The stream stands on the last character, so nothing follows that could match, and it does not
  // move to the end.
  EXPECT_FALSE(s.MatchText(QStringLiteral("x"), false, true));
  EXPECT_EQ(s.Current(), u'd');
  EXPECT_FALSE(s.MatchAnyText({}, false, true));
}

namespace {

// A text with characters of one, two, three and four bytes in UTF-8 (the last a surrogate
// pair in UTF-16), line breaks and an embedded NUL.
const QString kSample = QStringLiteral("SELECT 'é€😀' FROM t;\r\n-- ß\nx") + QChar(0) + QStringLiteral("y");

// Pairs encoded bytes with the text they must decode to. The two code pages differ where a mark,
// or the ANSI default, overrides or resolves what was asked for.
struct StreamCase {
  const char* name;
  QByteArray bytes;
  int codePage;         // asked for
  int decodedCodePage;  // in use after the byte-order mark
  QString text;
};

std::vector<StreamCase> StreamCases() {
  // A separate sample for 1252, which has no emoji; the characters that are left survive its
  // encoding.
  const QString latin = QStringLiteral("SELECT 'é' FROM t;\r\n-- ß\nx") + QChar(0) + QStringLiteral("y");
  // These encoders write no mark by default, so the rows below add it by hand where a case needs
  // one.
  QStringEncoder utf16(QStringConverter::Utf16LE), utf32(QStringConverter::Utf32BE);
  const QByteArray utf16Bytes = utf16.encode(kSample);
  const QByteArray utf32Bytes = utf32.encode(kSample);
  // The UTF-32 mark is given with its length of 4 because it starts with zero bytes, which would
  // otherwise end the string at once. That row asks for 1252 and expects 12001: the mark wins over
  // the request.
  return {
      {"utf8, ANSI", kSample.toUtf8(), 0, 65001, kSample},
      {"utf8 with mark", QByteArray("\xEF\xBB\xBF") + kSample.toUtf8(), 0, 65001, kSample},
      {"utf16 with mark", QByteArray("\xFF\xFE") + utf16Bytes, 0, 1200, kSample},
      {"utf16 asked for", utf16Bytes, 1200, 1200, kSample},
      {"utf32be with mark", QByteArray("\x00\x00\xFE\xFF", 4) + utf32Bytes, 1252, 12001, kSample},
      {"cp1252", EncodeWithCodePage(latin, 1252), 1252, 1252, latin},
  };
}

}  // namespace

TEST(GpWideCharStream, ReadsForwardAndBackAcrossBuffers) {
  for (const StreamCase& c : StreamCases()) {
    const QString& expected = c.text;
    // The tiny capacities force refills in the middle of multi-byte characters and surrogate
    // pairs, while 4096 takes the whole sample in one go.
    for (qsizetype capacity : {1, 2, 3, 5, 4096}) {
      SCOPED_TRACE(std::string(c.name) + ", capacity " + std::to_string(capacity));
      // QBuffer wants a pointer to non-const data; opening it read-only below keeps the shared
      // case bytes unchanged.
      QBuffer bytes(const_cast<QByteArray*>(&c.bytes));
      ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
      TGpWideCharStream s(&bytes, capacity, c.codePage);
      // The mark has to be recognised by the constructor, since nothing has been read yet.
      EXPECT_EQ(s.CodePage(), c.decodedCodePage);

      QString forward;
      for (; !s.Eof(); s.Next()) {
        forward += s.Current();
        // Positions count UTF-16 units and not characters or bytes, so the emoji takes two steps.
        EXPECT_EQ(s.GetPosition(), forward.size());
      }
      EXPECT_EQ(forward, expected);
      EXPECT_EQ(s.Current(), QChar());
      EXPECT_EQ(s.GetPosition(), expected.size());

      QString backward;
      for (qsizetype i = 0; i < expected.size(); ++i) {
        // The first step leaves the end for the last character, so as many steps as there are
        // units arrive at position 1. With small capacities this makes the stream return to data
        // that an earlier buffer held.
        s.Back();
        backward.prepend(s.Current());
      }
      EXPECT_EQ(backward, expected);
      EXPECT_EQ(s.GetPosition(), 1);
      s.Back();
      EXPECT_EQ(s.GetPosition(), 1);
      EXPECT_EQ(s.Current(), expected[0]);
    }
  }
}

TEST(GpWideCharStream, BehavesLikeTheStringStreamUnderRandomWalks) {
  // The fixed seed repeats the same walks on each run, so the step number in a failure can be
  // reached again.
  QRandomGenerator random(20240305);
  for (const StreamCase& c : StreamCases()) {
    const QString& text = c.text;
    for (qsizetype capacity : {1, 3, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", capacity " + std::to_string(capacity));
      QBuffer bytes(const_cast<QByteArray*>(&c.bytes));
      ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
      TGpWideCharStream gp(&bytes, capacity, c.codePage);
      TWideStringCharStream model(text);
      for (int step = 0; step < 400; ++step) {
        // Values 0 to 5 step forward, 6 to 8 step back and 9 tries a match. Over 400 steps this
        // drifts forward by about 120, far more than the roughly 30 units of text, so the walk
        // also exercises the end.
        const int action = random.bounded(10);
        if (action < 6) {
          gp.Next();
          model.Next();
        } else if (action < 9) {
          gp.Back();
          model.Back();
        } else {
          // Mostly words that do follow somewhere, compared case-insensitively.
          const QString word = text.mid(random.bounded(int(text.size())), 3).toLower();
          const bool keep = random.bounded(2) == 1;
          ASSERT_EQ(gp.MatchText(word, keep, false), model.MatchText(word, keep, false)) << step;
        }
        // The full visible state is compared after each step, and ASSERT stops at the first
        // difference, because once the two streams part, later mismatches say nothing new.
        ASSERT_EQ(gp.Eof(), model.Eof()) << step;
        ASSERT_EQ(gp.Current(), model.Current()) << step;
        ASSERT_EQ(gp.GetPosition(), model.GetPosition()) << step;
      }
    }
  }
}
