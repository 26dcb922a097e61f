/*
 * Keeps lists of wide strings, moves them to and from text, files and streams, and supplies
 * character, quoting and comma-text helpers. Loading turns bytes into one text, which SetTextStr
 * splits into lines and feeds through Add; saving joins the entries again with GetTextStr. The
 * base class builds its operations from a few virtual primitives, while TWideStringList stores the
 * entries in a vector and can hold them in sorted order. Searching and sorting go through
 * CompareStrings, so locale, case and direction settings affect both. Compound changes run inside
 * an update bracket, whose shared counter reduces the notifications to one pair. The free
 * functions at the end keep no state between calls.
 */
#include "uUnicode.h"

#include "uEncodingUtils.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <exception>

namespace {

// Keeps an update bracket open for the life of a block, also when the block raises.
// Closing the bracket announces the change, and an OnChange handler may raise: its error reaches
// the caller, unless the bracket closes because of another error, which then stays the one
// reported (two errors at once would end the program).
class TUpdateBracket {
 public:
  // The number of errors in flight is noted at entry, so a bracket opened while another error is
  // already unwinding can still tell whether its own block failed. If BeginUpdate raises, the
  // destructor does not run, and the count was not raised either.
  explicit TUpdateBracket(TWideStrings& list) : FList(list), FErrors(std::uncaught_exceptions()) {
    FList.BeginUpdate();
  }
  // Destructors are noexcept by default, and an error leaving one would end the program;
  // noexcept(false) lets an OnChange error through.
  ~TUpdateBracket() noexcept(false) {
    if (std::uncaught_exceptions() == FErrors) {
      FList.EndUpdate();
      return;
    }
    // A new error is unwinding, so whatever EndUpdate raises is swallowed here. The count is still
    // lowered, because EndUpdate does that before it notifies.
    try {
      FList.EndUpdate();
    } catch (...) {
    }
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TWideStrings& FList;
  int FErrors;
};

[[noreturn]] void RaiseStringListIndexError(int index) {
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// CR and LF count singly here; SetTextStr joins a CR LF pair into one break. Vertical tab, form
// feed and the Unicode line and paragraph separators also split lines, so entries holding them do
// not survive a save and reload unchanged.
bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// UTF-16 code units of a byte array, in the given byte order; an odd last byte is dropped.
QString Utf16FromBytes(const QByteArray& bytes, bool bigEndian) {
  // Whole units only: 7 bytes give 3 units. The text is created uninitialized because the
  // conversion below fills all count units.
  const qsizetype count = bytes.size() / 2;
  QString text(count, Qt::Uninitialized);
  if (bigEndian)
    qFromBigEndian<quint16>(bytes.constData(), count, text.data());
  else
    qFromLittleEndian<quint16>(bytes.constData(), count, text.data());
  return text;
}

// "Cannot open file "name". reason" and its kin, with the system's reason.
[[noreturn]] void RaiseFileError(const char* what, const QString& fileName, const QString& reason) {
  // The three-argument form of arg replaces the markers in one pass, so a file name that itself
  // contains %1 or %3 is left as it is.
  throw EFileError(
      QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), QDir::toNativeSeparators(fileName), reason));
}

// A short write and the -1 of a failed one both differ from the size, so both raise.
void WriteBytes(QIODevice& stream, const QByteArray& bytes) {
  if (stream.write(bytes) != bytes.size()) throw EWriteError(QStringLiteral("Stream write error"));
}

// The code point starting at index (a lone surrogate stands for itself) and its length in units.
char32_t CodeAt(const QString& s, qsizetype index, qsizetype& units) {
  // Needs index below the size. For the units D83D DE00 it returns 1F600 and sets units to 2;
  // callers step by units so that they never land inside a pair.
  const QChar c = s.at(index);
  if (c.isHighSurrogate() && index + 1 < s.size() && s.at(index + 1).isLowSurrogate()) {
    units = 2;
    return QChar::surrogateToUcs4(c, s.at(index + 1));
  }
  units = 1;
  return c.unicode();
}

// The code point ending just before end and its length in units.
char32_t CodeBefore(const QString& s, qsizetype end, qsizetype& units) {
  // Needs end of at least 1, since the unit before it is read without a check.
  const QChar c = s.at(end - 1);
  if (c.isLowSurrogate() && end >= 2 && s.at(end - 2).isHighSurrogate()) {
    units = 2;
    return QChar::surrogateToUcs4(s.at(end - 2), c);
  }
  units = 1;
  return c.unicode();
}

// Both tests are needed: a line feed is a control but not white space by IsWhiteSpaceCode, while a
// no-break space is a space separator but no control.
bool IsTrimmedCode(char32_t code) {
  return IsWhiteSpaceCode(code) || IsControlCode(code);
}

// Maps one code point to one code point, so the result can differ from s in characters but not in
// their number. The mapped code decides whether one or two units are written; a lone surrogate
// passes through as a single unit.
QString MapCodes(const QString& s, char32_t (*map)(char32_t)) {
  QString result;
  result.reserve(s.size());
  for (qsizetype i = 0, units = 0; i < s.size(); i += units) {
    const char32_t code = map(CodeAt(s, i, units));
    if (QChar::requiresSurrogates(code)) {
      result += QChar(QChar::highSurrogate(code));
      result += QChar(QChar::lowSurrogate(code));
    } else {
      result += QChar(static_cast<char16_t>(code));
    }
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TWideStrings

TWideStrings::TWideStrings() : FLocale(), FCollator(FLocale) {}

TWideStrings::~TWideStrings() = default;

void TWideStrings::Assign(const TWideStrings& source) {
  // Without this test Clear would empty the source before it is copied.
  if (&source == this) return;
  TUpdateBracket bracket(*this);
  Clear();
  AddStrings(source);
}

void TWideStrings::Assign(const QStringList& source) {
  TUpdateBracket bracket(*this);
  Clear();
  AddStrings(source);
}

QStringList TWideStrings::ToStringList() const {
  QStringList result;
  const int count = GetCount();
  result.reserve(count);
  for (int i = 0; i < count; ++i) result.append(Get(i));
  return result;
}

// The base class stores no objects: this returns null and PutObject ignores its argument. A list
// that keeps objects has to override both.
TObject* TWideStrings::GetObject(int) const {
  return nullptr;
}

QString TWideStrings::GetTextStr() const {
  const int count = GetCount();
  QString result;
  qsizetype size = 0;
  // Two extra units per entry for its CR LF. The last entry gets one too, so "a" and "b" give 6
  // units, and SetTextStr reads them back as two entries, not three.
  for (int i = 0; i < count; ++i) size += Get(i).size() + 2;
  result.reserve(size);
  for (int i = 0; i < count; ++i) {
    result += Get(i);
    result += QStringLiteral("\r\n");
  }
  return result;
}

void TWideStrings::Put(int index, const QString& s) {
  // Fetched before Delete, which removes the entry together with its object reference.
  TObject* object = GetObject(index);
  TUpdateBracket bracket(*this);
  Delete(index);
  InsertObject(index, s, object);
}

void TWideStrings::PutObject(int, TObject*) {}

void TWideStrings::SetTextStr(const QString& text) {
  TUpdateBracket bracket(*this);
  Clear();
  // Text after the first NUL is ignored.
  qsizetype end = text.indexOf(QChar(0));
  if (end < 0) end = text.size();
  qsizetype pos = 0;
  // A break ends a line rather than starting one: "a", LF, LF, "b", LF gives "a", an empty entry
  // and "b", with no empty entry after the last break. Empty text gives no entries.
  while (pos < end) {
    const qsizetype start = pos;
    while (pos < end && !IsLineBreak(text.at(pos).unicode())) ++pos;
    Add(text.mid(start, pos - start));
    if (pos < end) {
      // Steps over the CR of a CR LF pair, so that the pair counts as one break and not as an
      // extra empty line.
      if (text.at(pos) == u'\r' && pos + 1 < end && text.at(pos + 1) == u'\n') ++pos;
      ++pos;
    }
  }
}

void TWideStrings::SetLocale(const QLocale& locale) {
  FLocale = locale;
  FCollator.setLocale(locale);
}

int TWideStrings::LocaleCompare(const QString& s1, const QString& s2, Qt::CaseSensitivity cs) const {
  // The collator is shared by the comparisons of this list and changed even from this const
  // method, so the case mode is checked on each call and set only when it differs.
  if (FCollator.caseSensitivity() != cs) FCollator.setCaseSensitivity(cs);
  // Reduced to -1, 0 or 1, which TWideStringList::CompareStrings can negate without overflow.
  return Sign(FCollator.compare(s1, s2));
}

int TWideStrings::CompareStrings(const QString& s1, const QString& s2) const {
  return LocaleCompare(s1, s2, Qt::CaseSensitive);
}

int TWideStrings::AddObject(const QString& s, TObject* object) {
  const int index = GetCount();
  InsertObject(index, s, object);
  return index;
}

void TWideStrings::AddStrings(const QStringList& strings) {
  TUpdateBracket bracket(*this);
  for (const QString& s : strings) Add(s);
}

void TWideStrings::AddStrings(const TWideStrings& strings) {
  TUpdateBracket bracket(*this);
  // The count is read once, before anything is added, so adding a list to itself comes to an end.
  const int count = strings.GetCount();
  for (int i = 0; i < count; ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

void TWideStrings::Exchange(int index1, int index2) {
  TUpdateBracket bracket(*this);
  // The first entry is saved before it is overwritten. Object references are written separately,
  // because Put changes the string and leaves the object to its index.
  const QString s1 = Get(index1);
  TObject* object1 = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, s1);
  PutObject(index2, object1);
}

int TWideStrings::IndexOf(const QString& s) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

void TWideStrings::InsertObject(int index, const QString& s, TObject* object) {
  TUpdateBracket bracket(*this);
  // Insert must not be implemented through this version of InsertObject, or the two would call
  // each other without end. TWideStringList avoids that by overriding both.
  Insert(index, s);
  PutObject(index, object);
}

void TWideStrings::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) RaiseFileError("Cannot open file", fileName, file.errorString());
  LoadFromStream(file);
}

void TWideStrings::LoadFromStream(QIODevice& stream) {
  if (!stream.isReadable()) throw EReadError(QStringLiteral("Stream read error"));
  TUpdateBracket bracket(*this);
  // Peeking leaves the stream where it was, so 8-bit text is read from its first byte.
  const QByteArray head = stream.peek(3);
  // Two bytes decide for UTF-16; the third byte peeked is needed only for the UTF-8 mark.
  const bool littleEndian = head.startsWith("\xFF\xFE");
  const bool bigEndian = head.startsWith("\xFE\xFF");
  if (littleEndian || bigEndian) {
    stream.skip(2);
    // The format found is remembered, so a later save writes the list in the same kind of
    // encoding. Big-endian input is saved as little-endian.
    FUnicodeFormat = true;
    SetTextStr(Utf16FromBytes(stream.readAll(), bigEndian));
    return;
  }
  FUnicodeFormat = false;
  // A UTF-8 byte-order mark is not text: left in, it would join the first line.
  if (head == "\xEF\xBB\xBF") stream.skip(3);
  // 8-bit text is UTF-8 now, and the legacy code page's when older versions wrote it.
  SetTextStr(DecodeUTF8OrLegacy(stream.readAll()));
}

void TWideStrings::Move(int curIndex, int newIndex) {
  // Equal indexes return at once, without a range check or a notification.
  if (curIndex == newIndex) return;
  const QString s = Get(curIndex);
  TObject* object = GetObject(curIndex);
  // Checked before the entry is taken out, so a bad target cannot lose it.
  if (newIndex < 0 || newIndex >= GetCount()) RaiseStringListIndexError(newIndex);
  TUpdateBracket bracket(*this);
  Delete(curIndex);
  // newIndex is the position in the finished list: moving 0 to 2 in A, B, C leaves B, C after the
  // deletion, and inserting at 2 gives B, C, A.
  InsertObject(newIndex, s, object);
}

void TWideStrings::SaveToFile(const QString& fileName) {
  // Written aside and put in place only when the save completed: a vetoed or failed save
  // keeps the old file.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) RaiseFileError("Cannot create file", fileName, file.errorString());
  // An error raised here leaves the function before commit, and QSaveFile then discards what was
  // written aside.
  SaveToStream(file);
  if (!FSaveCompleted) {
    file.cancelWriting();
    return;
  }
  if (!file.commit()) RaiseFileError("Cannot create file", fileName, file.errorString());
}

void TWideStrings::SaveToStream(QIODevice& stream) {
  // Stays false when the handler vetoes the save or a write raises; SaveToFile reads it to choose
  // between commit and cancel.
  FSaveCompleted = false;
  const QString text = GetTextStr();
  // The handler is asked at most once, at the first character above 255. The scan stops at a NUL,
  // and without a handler the save simply proceeds.
  if (!FUnicodeFormat && FOnLossyConversion) {
    bool allow = true;
    for (QChar c : text) {
      if (c.unicode() == 0) break;
      if (c.unicode() > 255) {
        FOnLossyConversion(this, allow);
        break;
      }
    }
    if (!allow) return;
  }
  if (FUnicodeFormat) {
    // Two bytes for the mark and two per unit: a text of 4 units takes 10 bytes.
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    bytes[0] = '\xFF';
    bytes[1] = '\xFE';
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data() + 2);
    WriteBytes(stream, bytes);
  } else {
    WriteBytes(stream, text.toUtf8());
  }
  FSaveCompleted = true;
}

bool TWideStrings::Equals(const TWideStrings& other) const {
  const int count = GetCount();
  if (count != other.GetCount()) return false;
  for (int i = 0; i < count; ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

void TWideStrings::BeginUpdate() {
  // Called before the count rises, because Changing stays silent while it is above zero. If the
  // handler raises, the count remains zero and no bracket is left open.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TWideStrings::EndUpdate() {
  // A call without a matching BeginUpdate does nothing, so the count cannot become negative.
  if (FUpdateCount == 0) return;
  // Lowered first, so that Changed sees zero and notifies. Inner brackets only lower the count.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// ---------------------------------------------------------------------------------------------
// TWideStringList

TWideStringList::TWideStringList() = default;

TWideStringList::~TWideStringList() {
  // No notification while the entries are released.
  FOnChange = {};
  FOnChanging = {};
}

void TWideStringList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) RaiseStringListIndexError(index);
}

// Guards the operations that place a string at a position chosen by the caller, which could break
// the order that Find depends on.
void TWideStringList::CheckNotSorted() const {
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
}

QString TWideStringList::Get(int index) const {
  CheckIndex(index);
  return FList[index].FString;
}

TObject* TWideStringList::GetObject(int index) const {
  CheckIndex(index);
  return FList[index].FObject;
}

void TWideStringList::Put(int index, const QString& s) {
  CheckNotSorted();
  CheckIndex(index);
  // The checks come before Changing, so a refused call sends no notification; and as Changing
  // precedes the change, an error from its handler leaves the entry untouched.
  Changing();
  FList[index].FString = s;
  Changed();
}

void TWideStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  FList[index].FObject = object;
  Changed();
}

void TWideStringList::SetCapacity(int capacity) {
  // Below the count the entries past it would be lost.
  if (capacity < GetCount())
    throw EStringListError(QStringLiteral("List capacity out of bounds (%1)").arg(capacity));
  // A negative capacity was refused above, so the casts are sound. FCapacity is the size asked for
  // and is kept apart from the vector's own capacity, which may be larger.
  if (static_cast<size_t>(capacity) > FList.capacity()) {
    FList.reserve(capacity);
  } else if (static_cast<size_t>(capacity) < FList.capacity()) {
    // reserve does not shrink a vector, so the entries are moved into a smaller one that takes its
    // place.
    std::vector<TWideStringItem> entries;
    entries.reserve(capacity);
    std::move(FList.begin(), FList.end(), std::back_inserter(entries));
    FList.swap(entries);
  }
  FCapacity = capacity;
}

void TWideStringList::Grow() {
  // Small lists grow by 4, middle ones by 16, large ones by a quarter: from empty the capacities
  // run 0, 4, 8, 12, 28, 44, 60, 76, 95.
  const int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + delta);
}

void TWideStringList::SetLocale(const QLocale& locale) {
  TWideStrings::SetLocale(locale);
  // The new locale may order strings differently, and the binary search needs entries ordered by
  // the current rules. The case and direction setters re-sort for the same reason.
  if (FSorted) SortEntries();
}

int TWideStringList::CompareStrings(const QString& s1, const QString& s2) const {
  const int result = LocaleCompare(s1, s2, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
  // Negating the result turns the order round for sorting and searching alike; equal strings still
  // give 0.
  return FAscending ? result : -result;
}

int TWideStringList::AddObject(const QString& s, TObject* object) {
  int index = GetCount();
  // On a sorted list Find replaces the end position with the place where s belongs. An unsorted
  // list skips the search, so the duplicate setting has no effect there and the string is
  // appended.
  if (FSorted && Find(s, index)) {
    // The existing entry keeps its own object; the one passed in is dropped.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError)
      throw EStringListError(QStringLiteral("String list does not allow duplicates"));
  }
  InsertItem(index, s, object);
  return index;
}

void TWideStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  // Swapping with an empty vector also releases the memory, which clear would keep; FCapacity
  // returns to 0 to match.
  std::vector<TWideStringItem>().swap(FList);
  FCapacity = 0;
  Changed();
}

void TWideStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

void TWideStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(FList[index1], FList[index2]);
  Changed();
}

int TWideStringList::IndexOf(const QString& s) const {
  // Unsorted entries cannot be searched by halves, so the base class compares them one after
  // another.
  if (!FSorted) return TWideStrings::IndexOf(s);
  int index = -1;
  return Find(s, index) ? index : -1;
}

void TWideStringList::InsertObject(int index, const QString& s, TObject* object) {
  CheckNotSorted();
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > GetCount()) RaiseStringListIndexError(index);
  InsertItem(index, s, object);
}

// The shared end of adding and inserting. It checks neither index nor order: InsertObject has done
// so, and AddObject takes its position from Find or the count.
void TWideStringList::InsertItem(int index, const QString& s, TObject* object) {
  Changing();
  if (GetCount() == FCapacity) Grow();
  FList.insert(FList.begin() + index, TWideStringItem{s, object});
  Changed();
}

void TWideStringList::Move(int curIndex, int newIndex) {
  // Checked first: otherwise the entry would be deleted and its re-insertion refused.
  if (curIndex != newIndex) CheckNotSorted();
  TWideStrings::Move(curIndex, newIndex);
}

bool TWideStringList::Find(const QString& s, int& index) const {
  // The first entry not ordered before s: with duplicates that is the first equal one.
  const auto it = std::lower_bound(FList.begin(), FList.end(), s,
                                   [this](const TWideStringItem& item, const QString& value) {
                                     return CompareStrings(item.FString, value) < 0;
                                   });
  // The index is set even when nothing matches. In an ascending list a, c, c, e, looking for c
  // gives 1 and true, looking for d gives 3 and false, and 3 is where d belongs. The entries must
  // already be in CompareStrings order.
  index = static_cast<int>(it - FList.begin());
  return it != FList.end() && CompareStrings(it->FString, s) == 0;
}

void TWideStringList::Sort() {
  if (!FSorted) SortEntries();
}

void TWideStringList::SortEntries() {
  // Fewer than two entries are in order already, so no notification is sent.
  if (FList.size() < 2) return;
  Changing();
  // The stable sort keeps entries that compare equal, such as "a" and "A" when case is ignored, in
  // their previous relative order.
  std::stable_sort(FList.begin(), FList.end(), [this](const TWideStringItem& a, const TWideStringItem& b) {
    return CompareStrings(a.FString, b.FString) < 0;
  });
  Changed();
}

void TWideStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  // Must come before the flag is set, because Sort does nothing once FSorted is true. Switching
  // the flag off leaves the entries where they are.
  if (value) Sort();
  FSorted = value;
}

void TWideStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  if (FSorted) SortEntries();
}

void TWideStringList::SetAscending(bool value) {
  if (value == FAscending) return;
  FAscending = value;
  if (FSorted) SortEntries();
}

void TWideStringList::Changed() {
  // Silent inside a bracket; the outermost EndUpdate then reports once through SetUpdateState,
  // even if nothing was changed in between.
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TWideStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

void TWideStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Unicode character operations

char32_t CodeToUpper(char32_t code) {
  return QChar::toUpper(code);
}

char32_t CodeToLower(char32_t code) {
  return QChar::toLower(code);
}

QString UpperCaseWide(const QString& s) {
  return MapCodes(s, &CodeToUpper);
}

QString LowerCaseWide(const QString& s) {
  return MapCodes(s, &CodeToLower);
}

QChar UpperCaseWideChar(QChar c) {
  const char32_t code = CodeToUpper(c.unicode());
  // A mapping that needs two units cannot be returned in one QChar, so the character is then given
  // back unchanged.
  return QChar::requiresSurrogates(code) ? c : QChar(static_cast<char16_t>(code));
}

bool IsUpperCode(char32_t code) {
  // Title-case letters have a category of their own and count as neither upper nor lower case.
  return QChar::category(code) == QChar::Letter_Uppercase;
}

bool IsLowerCode(char32_t code) {
  return QChar::category(code) == QChar::Letter_Lowercase;
}

bool IsControlCode(char32_t code) {
  const QChar::Category category = QChar::category(code);
  return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool IsWhiteSpaceCode(char32_t code) {
  if (QChar::category(code) == QChar::Separator_Space) return true;
  const QChar::Direction direction = QChar::direction(code);
  // Catches what the category test misses, such as the tab, whose category is control but whose
  // direction is segment separator.
  return direction == QChar::DirS || direction == QChar::DirWS;
}

QString TrimLeftWide(const QString& s) {
  qsizetype start = 0, units = 0;
  while (start < s.size() && IsTrimmedCode(CodeAt(s, start, units))) start += units;
  return s.mid(start);
}

QString TrimWide(const QString& s) {
  qsizetype start = 0, end = s.size(), units = 0;
  while (start < end && IsTrimmedCode(CodeAt(s, start, units))) start += units;
  while (end > start && IsTrimmedCode(CodeBefore(s, end, units))) end -= units;
  // The second loop stops at start, so a text of nothing but white space gives an empty string.
  return s.mid(start, end - start);
}

QString QuoteWideText(const QString& s, QChar quote) {
  QString result;
  result.reserve(s.size() + 2);
  result += quote;
  for (QChar c : s) {
    if (c == quote) result += quote;
    result += c;
  }
  result += quote;
  return result;
}

QString GetCommaText(const QStringList& strings) {
  // An empty list gives an empty text, so a single empty item needs a form of its own to be read
  // back as one item.
  if (strings.size() == 1 && strings.first().isEmpty()) return QStringLiteral("\"\"");
  QString result;
  for (qsizetype i = 0; i < strings.size(); ++i) {
    if (i > 0) result += u',';
    const QString& item = strings[i];
    // These are the characters that would end or split a bare item in ParseCommaText. The items a,
    // b c and an empty one become a,"b c", with the final comma standing for the empty item.
    const bool quote = std::any_of(item.begin(), item.end(),
                                   [](QChar c) { return c.unicode() <= 32 || c == u'"' || c == u','; });
    result += quote ? QuoteWideText(item, u'"') : item;
  }
  return result;
}

QStringList ParseCommaText(const QString& text) {
  QStringList result;
  // A default QChar is the NUL character, so the text ends at the first NUL if there is one.
  const qsizetype end = text.contains(QChar()) ? text.indexOf(QChar()) : text.size();
  auto isBlank = [&](qsizetype i) { return i < end && text[i].unicode() <= 32; };
  qsizetype i = 0;
  while (isBlank(i)) ++i;
  while (i < end) {
    QString item;
    if (text[i] == u'"') {
      // Inside quotes, blanks and commas are ordinary characters. A doubled quote falls through to
      // the append below as one quote, a single one ends the item, and a missing closing quote
      // lets the item run to the end.
      for (++i; i < end; ++i) {
        if (text[i] == u'"') {
          if (i + 1 < end && text[i + 1] == u'"') {
            ++i;
          } else {
            ++i;
            break;
          }
        }
        item += text[i];
      }
    } else {
      // May be empty when a comma stands here, which is how a,,b yields an empty middle item; the
      // comma is consumed below, so the loop still advances.
      const qsizetype start = i;
      while (i < end && text[i].unicode() > 32 && text[i] != u',') ++i;
      item = text.mid(start, i - start);
    }
    result << item;
    while (isBlank(i)) ++i;
    // The comma is optional: blanks alone also separate items, so a b gives two.
    if (i < end && text[i] == u',') {
      // The loop would end before reading an item after this comma, so the empty one is added
      // here. It applies only when the comma is the very last character; blanks after it add
      // nothing.
      if (i + 1 == end) result << QString();
      do {
        ++i;
      } while (isBlank(i));
    }
  }
  return result;
}

QString ExtractQuotedWideText(const QString& s, QChar quote) {
  if (s.isEmpty() || s.at(0) != quote) return {};
  QString result;
  for (qsizetype i = 1; i < s.size(); ++i) {
    if (s.at(i) == quote) {
      // A quote that is not doubled closes the content, and what follows is ignored. Without a
      // closing quote the rest of the text is returned.
      if (i + 1 >= s.size() || s.at(i + 1) != quote) break;
      ++i;
    }
    result += s.at(i);
  }
  return result;
}

int FindWideChar(const QString& s, QChar ch, int start) {
  if (start < 1 || start > s.size()) return 0;
  // indexOf counts from 0 and gives -1 for no match, so adding 1 yields both the 1-based position
  // and the 0 for none: b in "abcabc" from 3 is found at 5.
  return static_cast<int>(s.indexOf(ch, start - 1)) + 1;
}

int LocaleCompareWide(const QLocale& locale, const QString& s1, const QString& s2, Qt::CaseSensitivity cs) {
  // Builds a collator on each call, unlike the lists, which keep theirs; this matters when many
  // strings are compared.
  QCollator collator(locale);
  collator.setCaseSensitivity(cs);
  return Sign(collator.compare(s1, s2));
}
