/*
 * Reads an ini-like language file into memory, answers lookups by section and key, and writes
 * changes back as whole files. Bytes are decoded first, then Parse fills a list of sections, where
 * each section holds its pairs in file order and a hash from the case-folded key to the first pair
 * with it. Writes work on a copy of the held texts, which Commit saves before it takes the place
 * of the old ones. The language source picks a file from its "name=file" list by the active index,
 * which must already be the new one when OpenLanguage runs. A read-write lock guards the open
 * file, so a lookup on another thread sees either the old or the new texts.
 */
#include "QLocalSource.h"

#include "QLocalUtils.h"
#include "StringProcs.h"
#include "uEncodingUtils.h"

#include <QFileInfo>
#include <QReadLocker>
#include <QRegularExpression>
#include <QWriteLocker>

#include <algorithm>

namespace {

// Both hashes hold folded names, so insertions and lookups must go through here; an unfolded name
// would miss entries that differ only in case.
QString FoldedKey(const QString& name) {
  return name.toCaseFolded();
}

// The code page of the character set an 8-bit language file names for its fonts ("FontCharSet"
// in any section, the first one counting, as the reader takes the first of equal keys); 0 when
// it names none or one without a code page. The key and the names are ASCII, so the bytes can be
// searched before their code page is known.
int NamedCodePageOf(const QByteArray& bytes) {
  static const QRegularExpression key(
      QStringLiteral(R"(^[ \t]*FontCharSet[ \t]*=[ \t]*([A-Za-z0-9_]+))"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  // Latin-1 turns each byte into one character, so this conversion cannot fail whatever the real
  // code page is.
  const QRegularExpressionMatch match = key.match(QString::fromLatin1(bytes));
  // For example "FontCharSet = RUSSIAN_CHARSET" gives 204 and then code page 1251.
  return match.hasMatch() ? CodePageOfFontCharSet(FontCharSetFromName(match.captured(1))) : 0;
}

// UTF-8 unless a byte-order mark says otherwise; a file that is not valid UTF-8 was written by an
// older version in an 8-bit code page: the one of its font character set, else the legacy one.
QString DecodeLanguageFileBytes(const QByteArray& bytes) {
  int markLength = 0;
  const int codePage = DetectByteOrderMark(bytes, &markLength);
  // The mark's bytes are cut off before decoding, so they do not end up in front of the first line
  // that Parse tests.
  if (codePage != 0) return DecodeWithCodePage(bytes.sliced(markLength), codePage);
  return DecodeUTF8OrLegacy(bytes, NamedCodePageOf(bytes));
}

// Orders by key and then by value, both ignoring case. Pairs that differ only in case count as
// equal, and the stable sort in SortPairs leaves those in the order they came.
bool PairLess(const std::pair<QString, QString>& a, const std::pair<QString, QString>& b) {
  const int byKey = QString::compare(a.first, b.first, Qt::CaseInsensitive);
  if (byKey != 0) return byKey < 0;
  return QString::compare(a.second, b.second, Qt::CaseInsensitive) < 0;
}

void SortPairs(TQSectionValues& list) {
  std::stable_sort(list.begin(), list.end(), PairLess);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TQLanguageFile

const TQLanguageFile::TSection* TQLanguageFile::TContent::Find(const QString& section) const {
  // The result points into Sections, so it holds only until a section is added or the content is
  // replaced.
  const auto it = Index.constFind(FoldedKey(section));
  return it == Index.cend() ? nullptr : &Sections[size_t(*it)];
}

// Returns the section of that name, adding an empty one at the end when there is none. An existing
// section keeps its first spelling. Adding may move the vector's elements, so references from
// earlier calls must not be used after a call that adds.
TQLanguageFile::TSection& TQLanguageFile::TContent::Obtain(const QString& section) {
  const QString key = FoldedKey(section);
  const auto it = Index.constFind(key);
  if (it != Index.cend()) return Sections[size_t(*it)];
  Index.insert(key, qsizetype(Sections.size()));
  Sections.push_back(TSection{section, {}, {}});
  return Sections.back();
}

void TQLanguageFile::TContent::Put(TSection& section, const QString& ident, const QString& rawValue) {
  const QString key = FoldedKey(ident);
  const auto it = section.Index.constFind(key);
  if (it != section.Index.cend()) {
    // Only the value changes: the entry keeps its place and its spelling, so writing "TITLE" over
    // a stored "Title" leaves the key as "Title".
    section.Entries[*it].second = rawValue;
    return;
  }
  // The size is taken before the append, so it is the position of the new entry: with two entries
  // present the index gets 2.
  section.Index.insert(key, section.Entries.size());
  section.Entries.append({ident, rawValue});
}

TQLanguageFile::TQLanguageFile(const QString& fileName) : FFileName(fileName) {
  if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return;
  QByteArray bytes;
  try {
    if (QFileInfo(fileName).isDir())
      throw EFileError(QStringLiteral("Cannot open file \"%1\". It is a folder").arg(fileName));
    bytes = LoadTextFile(fileName);
  } catch (const EFileError& e) {
    throw EQLocalError(QStringLiteral("Cannot read the language file: %1").arg(e.Message()));
  }
  // Parse stands outside the try block because it raises EQLocalError itself, with the line number
  // in the message.
  Parse(DecodeLanguageFileBytes(bytes));
}

TQLanguageFile::~TQLanguageFile() = default;

void TQLanguageFile::Parse(const QString& text) {
  QString normalized = text;
  // The pairs are replaced before the single carriage returns. The other way round each "\r\n"
  // would become two line ends, and the line numbers in the damage messages would be wrong.
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  // A line that is neither a comment, a section nor a key is damage (a value broken over two lines,
  // a cut file, binary data): reading on would drop or misplace texts without a word, so the file
  // is refused naming the line.
  const auto damaged = [&](qsizetype lineNumber, const QString& reason) {
    return EQLocalError(QStringLiteral("The language file \"%1\" is damaged at line %2: %3")
                            .arg(FFileName)
                            .arg(lineNumber)
                            .arg(reason));
  };
  TSection* section = nullptr;  // taken anew at every section line, the only place that adds one
  qsizetype lineNumber = 0;
  for (const QStringView rawLine : QStringView(normalized).split(u'\n')) {
    ++lineNumber;
    const QStringView line = rawLine.trimmed();
    // The test for an empty line must come first, since front() needs at least one character.
    // Comments are skipped before the checks below, so their content cannot make a file count as
    // damaged.
    if (line.isEmpty() || line.front() == u';') continue;
    if (line.contains(QChar(0))) throw damaged(lineNumber, QStringLiteral("it holds a NUL character"));
    if (line.front() == u'[') {
      if (line.size() < 2 || line.back() != u']')
        throw damaged(lineNumber, QStringLiteral("the section name has no closing bracket"));
      // "[ Main ]" opens "Main". A second heading of the same name, in any case, continues the
      // earlier section, so its keys join the ones already there.
      section = &FContent.Obtain(line.sliced(1, line.size() - 2).trimmed().toString());
      continue;
    }
    // Only the first "=" splits, so "a=b=c" gives the key "a" with the value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
      throw damaged(lineNumber, QStringLiteral("the line is neither a section, a key nor a comment"));
    if (!section) throw damaged(lineNumber, QStringLiteral("the key stands before any section"));
    const QString ident = line.first(eq).trimmed().toString();
    if (ident.isEmpty()) throw damaged(lineNumber, QStringLiteral("the key has no name"));
    // A later equal key stays in the file but is never read: the index keeps the first.
    const QString key = FoldedKey(ident);
    // With "Ok=1" followed by "OK=2", the index maps "ok" to entry 0 and the second pair is entry
    // 1, which no lookup reaches but Render still writes out.
    if (!section->Index.contains(key)) section->Index.insert(key, section->Entries.size());
    section->Entries.append({ident, line.sliced(eq + 1).trimmed().toString()});
  }
}

// Lines end in "\r\n" and a blank line follows each section. Comments and blank lines of the file
// read are not held in the content, so they are not part of the result.
QString TQLanguageFile::Render(const TContent& content) {
  QString text;
  for (const TSection& section : content.Sections) {
    text += u'[' + section.Name + QStringLiteral("]\r\n");
    for (const auto& [ident, value] : section.Entries) text += ident + u'=' + value + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  return text;
}

QString TQLanguageFile::GetText() const {
  return Render(FContent);
}

void TQLanguageFile::Commit(TContent content) {
  try {
    SaveTextFile(FFileName, Render(content));
  } catch (const EFileError& e) {
    throw EQLocalError(QStringLiteral("Cannot write the language file: %1").arg(e.Message()));
  }
  // Reached only when the save did not raise, so the held texts never run ahead of the file.
  FContent = std::move(content);
}

std::optional<QString> TQLanguageFile::ReadRawValue(const QString& section, const QString& ident) const {
  const TSection* found = FContent.Find(section);
  // No value means that the section or key is missing; a key with nothing after its "=" gives an
  // empty text instead. LookupString relies on this to tell Missing from Found.
  if (!found) return std::nullopt;
  const auto it = found->Index.constFind(FoldedKey(ident));
  if (it == found->Index.cend()) return std::nullopt;
  return found->Entries[*it].second;
}

QString TQLanguageFile::ReadString(const QString& section, const QString& ident,
                                   const QString& defaultText) const {
  const std::optional<QString> raw = ReadRawValue(section, ident);
  return DecodeLanguageValue(raw ? *raw : defaultText);
}

void TQLanguageFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  // The change goes into a copy, because Commit can raise and FContent must then still match the
  // file.
  TContent content = FContent;
  content.Put(content.Obtain(section), ident, EncodeLanguageValue(value));
  Commit(std::move(content));
}

void TQLanguageFile::ReadSectionValues(const QString& section, TQSectionValues& list) const {
  list.clear();
  const TSection* found = FContent.Find(section);
  if (!found) return;
  for (qsizetype i = 0; i < found->Entries.size(); ++i) {
    const auto& [ident, value] = found->Entries[i];
    // An entry counts only when the index points at it, which leaves out later equal keys: for
    // "Ok" at 0 and "OK" at 1 the index gives 0, so entry 1 is skipped.
    if (found->Index.value(FoldedKey(ident)) == i) list.append({ident, DecodeLanguageValue(value)});
  }
}

void TQLanguageFile::WriteSectionValues(const QString& section, const TQSectionValues& list) {
  TContent content = FContent;
  // This reference stays valid through the loop because Put adds entries but never sections.
  TSection& target = content.Obtain(section);
  // Pairs without a key name are skipped: written out they would be lines such as "=text", which
  // Parse refuses as damage the next time the file is read.
  for (const auto& [ident, value] : list)
    if (!ident.trimmed().isEmpty()) content.Put(target, ident.trimmed(), EncodeLanguageValue(value));
  Commit(std::move(content));
}

void TQLanguageFile::EraseSection(const QString& section) {
  // Without such a section nothing has changed, so the file is not written.
  if (!FContent.Find(section)) return;
  TContent content;
  for (const TSection& kept : FContent.Sections) {
    if (FoldedKey(kept.Name) == FoldedKey(section)) continue;
    // The index is built anew because the sections behind the erased one move up: with A, B and C,
    // erasing B takes C from position 2 to 1.
    content.Index.insert(FoldedKey(kept.Name), qsizetype(content.Sections.size()));
    content.Sections.push_back(kept);
  }
  Commit(std::move(content));
}

void TQLanguageFile::Clear() {
  FContent = TContent();
}

QStringList TQLanguageFile::ReadSections() const {
  QStringList names;
  for (const TSection& section : FContent.Sections) names << section.Name;
  return names;
}

bool TQLanguageFile::SectionExists(const QString& section) const {
  return FContent.Find(section) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TQFileLanguageSource

void TQFileLanguageSource::SetLanguages(const QStringList& languages) {
  FLanguages = languages;
  // An index belongs to the list it was set for; kept over a new list it could stand for another
  // language.
  SetActiveLanguage(-1);
}

void TQFileLanguageSource::SetLanguageFile(const QString& name, const QString& fileName) {
  for (QString& entry : FLanguages) {
    const QString entryName = entry.section(u'=', 0, 0);
    if (QString::compare(entryName, name, Qt::CaseInsensitive) == 0) {
      // The stored spelling of the name is kept: "German=a.txt" set as "GERMAN" with b.txt becomes
      // "German=b.txt". The file that is open is not read again here.
      entry = entryName + u'=' + fileName;
      return;
    }
  }
  FLanguages << name + u'=' + fileName;
}

QString TQFileLanguageSource::GetLanguageName(int index) const {
  if (index < 0 || index >= GetLanguageCount())
    throw EQLocalError(QStringLiteral("Index out of bounds (%1)").arg(index));
  return FLanguages[index].section(u'=', 0, 0);
}

QString TQFileLanguageSource::GetLanguageFileName(int index) const {
  // This must come before the range check, which would raise for -1.
  if (index == -1) return QString();
  if (index < 0 || index >= GetLanguageCount())
    throw EQLocalError(QStringLiteral("Index out of bounds (%1)").arg(index));
  // The entry's own file, also when an earlier entry carries the same name.
  const QString& entry = FLanguages[index];
  const qsizetype eq = entry.indexOf(u'=');
  // An entry without "=" has no file name, and TQLanguageFile then holds an empty file, so its
  // lookups end as Missing.
  return eq < 0 ? QString() : entry.sliced(eq + 1);
}

// ---------------------------------------------------------------------------------------------------
// TQLanguageSource

TQLanguageSource::TQLanguageSource() = default;

TQLanguageSource::~TQLanguageSource() = default;

void TQLanguageSource::OpenLanguage() {
  if (GetActiveLanguage() < 0) {
    CloseLanguage();
    return;
  }
  // The file is read before the lock is taken, so lookups go on during the slow part, and an
  // exception here leaves the open file untouched.
  auto file = std::make_unique<TQLanguageFile>(GetLanguageFileName(GetActiveLanguage()));
  // One step from the old file to the new: a text looked up meanwhile comes from either.
  std::unique_ptr<TQLanguageFile> closed;
  // The lock is declared after closed and so is released first; the old file is then destroyed
  // without holding up readers.
  const QWriteLocker lock(&FLock);
  closed = std::exchange(FLanguageFile, std::move(file));
}

void TQLanguageSource::CloseLanguage() {
  // Waits for running lookups to end, since they read from the file object that is deleted here.
  const QWriteLocker lock(&FLock);
  FLanguageFile.reset();
}

void TQLanguageSource::WriteString(const QString& ident, const QString& value) {
  TQFileLanguageSource::WriteString(ident, value);
  // The lock is held while the file is saved, so lookups wait for the disk. It is not recursive:
  // code run under it must not call a method of this source that takes it again.
  const QWriteLocker lock(&FLock);
  if (FLanguageFile && !ident.isEmpty()) FLanguageFile->WriteString(GetCurrentSection(), ident, value);
}

void TQLanguageSource::ReadSection(TQSectionValues& list) {
  list.clear();
  {
    const QReadLocker lock(&FLock);
    if (FLanguageFile) FLanguageFile->ReadSectionValues(GetCurrentSection(), list);
  }
  // Sorting needs only the caller's list, so it happens after the lock is released.
  if (FSortSections) SortPairs(list);
}

void TQLanguageSource::WriteSection(TQSectionValues& list) {
  TQFileLanguageSource::WriteSection(list);
  // This reorders the caller's own list. In the file only new keys follow the sorted order; keys
  // already there keep their places.
  if (FSortSections) SortPairs(list);
  const QWriteLocker lock(&FLock);
  if (FLanguageFile) FLanguageFile->WriteSectionValues(GetCurrentSection(), list);
}

void TQLanguageSource::EraseSection() {
  TQFileLanguageSource::EraseSection();
  const QWriteLocker lock(&FLock);
  if (FLanguageFile && !GetCurrentSection().isEmpty()) FLanguageFile->EraseSection(GetCurrentSection());
}

void TQLanguageSource::Clear() {
  TQFileLanguageSource::Clear();
  const QWriteLocker lock(&FLock);
  if (FLanguageFile) FLanguageFile->Clear();
}

TQLookupResult TQLanguageSource::LookupString(const QString& section, const QString& ident,
                                              QString& value) const {
  const QReadLocker lock(&FLock);
  // An empty ident also counts as NoLanguage, even with a file open. The value argument is set
  // only when the result is Found.
  if (!FLanguageFile || ident.isEmpty()) return TQLookupResult::NoLanguage;
  const std::optional<QString> raw = FLanguageFile->ReadRawValue(section, ident);
  if (!raw) return TQLookupResult::Missing;
  value = DecodeLanguageValue(*raw);
  return TQLookupResult::Found;
}

// ---------------------------------------------------------------------------------------------------

QString ReadLanguageName(const QString& fileName) {
  try {
    return TQLanguageFile(fileName).ReadString(kGeneralSettingsSection, kLanguageNameKey, QString());
  } catch (const Exception&) {
    // A damaged or unreadable file ends here, and LanguageDisplayName then falls back on the file
    // name.
    return QString();
  }
}

QString LanguageNameFromFileName(const QString& fileName) {
  QString name = QFileInfo(fileName).fileName().toLower();
  name = name.section(u'.', 0, 0);
  // The name is empty for a file such as ".txt", where the part before the first dot has no
  // characters to index.
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name;
}

QString LanguageDisplayName(const QString& fileName) {
  const QString name = ReadLanguageName(fileName);
  return name.isEmpty() ? LanguageNameFromFileName(fileName) : name;
}
