#pragma once
// Language files and the source that reads them.
//
// A language file is an ini-like text file: lines are trimmed; empty lines and lines starting with
// ";" are ignored; "[name]" opens a section; "key = value" in a section gives a key (split at the
// first "="). Section names and keys are compared ignoring case, and of two equal keys the first
// wins. Values are decoded as language values (see QLocalUtils). Files are UTF-8 (a byte-order mark
// is honoured; a file that is not valid UTF-8 is read in the ANSI code page) and are written back
// as UTF-8.

#include "QLocal.h"

#include <QHash>
#include <QReadWriteLock>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A language file held in memory. Every change is written back to the file at once; a failed write
// leaves both the file and the held texts as they were.
class TQLanguageFile : public TObject {
  VG_CLASS(TQLanguageFile, TObject)
 public:
  // Reads the file whole. A file that does not exist (or no file name) gives an empty file; one that
  // exists but cannot be read raises EQLocalError naming it.
  explicit TQLanguageFile(const QString& fileName);
  ~TQLanguageFile() override;

  const QString& GetFileName() const { return FFileName; }

  // The value of ident in section as written in the file (not decoded).
  std::optional<QString> ReadRawValue(const QString& section, const QString& ident) const;
  // The decoded value; a missing ident gives the decoded default.
  QString ReadString(const QString& section, const QString& ident, const QString& defaultText) const;
  // Writes the value encoded and writes the file back.
  void WriteString(const QString& section, const QString& ident, const QString& value);
  // The section's pairs in file order, values decoded; of equal keys only the first.
  void ReadSectionValues(const QString& section, TQSectionValues& list) const;
  // Writes every pair (encoded) into the section and writes the file back once.
  void WriteSectionValues(const QString& section, const TQSectionValues& list);
  // Removes the section and writes the file back.
  void EraseSection(const QString& section);
  // Empties the held texts; the file keeps them until the next write.
  void Clear();

  QStringList ReadSections() const;
  bool SectionExists(const QString& section) const;
  // The file's text as it would be written.
  QString GetText() const;

 private:
  struct TSection {
    QString Name;
    TQSectionValues Entries;
    QHash<QString, qsizetype> Index;  // case-folded key -> first entry with it
  };
  struct TContent {
    std::vector<TSection> Sections;
    QHash<QString, qsizetype> Index;  // case-folded name -> section
    const TSection* Find(const QString& section) const;
    TSection& Obtain(const QString& section);
    void Put(TSection& section, const QString& ident, const QString& rawValue);
  };

  void Parse(const QString& text);
  static QString Render(const TContent& content);
  // Writes content to the file and keeps it only when the write succeeded.
  void Commit(TContent content);

  QString FFileName;
  TContent FContent;
};

// A language source over a list of languages, each a display name and a file name.
class TQFileLanguageSource : public TQCustomLanguageSource {
  VG_CLASS(TQFileLanguageSource, TQCustomLanguageSource)
 public:
  // Entries "name=file name", one per language.
  const QStringList& GetLanguages() const { return FLanguages; }
  // Copies the list and then makes no language active.
  void SetLanguages(const QStringList& languages);
  // Sets the file of a language by name (ignoring case): replaces an entry of that name, or appends
  // one. The active language stays as it is.
  void SetLanguageFile(const QString& name, const QString& fileName);
  int GetLanguageCount() const override { return static_cast<int>(FLanguages.size()); }

  // The display name and the file name of entry index.
  QString GetLanguageName(int index) const;
  // -1 gives the empty text; an index outside the list raises EQLocalError "Index out of bounds (%d)".
  QString GetLanguageFileName(int index) const;

 private:
  QStringList FLanguages;
};

// The language source of the program: the active language's file held in memory.
class TQLanguageSource : public TQFileLanguageSource {
  VG_CLASS(TQLanguageSource, TQFileLanguageSource)
 public:
  TQLanguageSource();
  ~TQLanguageSource() override;

  bool GetSortSections() const { return FSortSections; }
  void SetSortSections(bool value) { FSortSections = value; }

  // The open file; null while no language is active.
  const TQLanguageFile* GetLanguageFile() const { return FLanguageFile.get(); }

  // Reads the new language's file before the open one is closed and replaced by it: a file that
  // cannot be read leaves the open one in place.
  void OpenLanguage() override;
  void CloseLanguage() override;
  bool IsReadOnly() const override { return false; }
  void WriteString(const QString& ident, const QString& value) override;
  void ReadSection(TQSectionValues& list) override;
  void WriteSection(TQSectionValues& list) override;
  void EraseSection() override;
  void Clear() override;
  TQLookupResult LookupString(const QString& section, const QString& ident, QString& value) const override;

 private:
  // Guards the open file: code texts may be looked up from worker threads.
  mutable QReadWriteLock FLock;
  std::unique_ptr<TQLanguageFile> FLanguageFile;
  bool FSortSections = false;
};

// The "LanguageName" of the "General Settings" of a language file; empty when it has none or the
// file cannot be read.
QString ReadLanguageName(const QString& fileName);
// The name of a language after its file: the file name lower-cased, cut at its first "." and with
// its first letter upper-cased (german.txt gives German, pt.br.txt gives Pt).
QString LanguageNameFromFileName(const QString& fileName);
// The name a language is listed by: ReadLanguageName, or the name after the file when that is empty.
QString LanguageDisplayName(const QString& fileName);
