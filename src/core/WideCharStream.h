#pragma once
// Character streams that the tokenizers read text from, one UTF-16 character at a time, with
// one step back: over a string in memory, or over an encoded byte stream decoded buffer by
// buffer (scripts and files of any size).
//
// The current character is the one a tokenizer looks at; Next moves on, Back moves one back.
// Position is 1-based: the position of the current character, or the count of characters at
// the end.

#include "uObject.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TWideCharStream : public TObject {
  VG_CLASS(TWideCharStream, TObject)
 public:
  // True once the stream has moved past its last character.
  virtual bool Eof() const = 0;
  // One character back; nothing at the first character.
  virtual void Back() = 0;
  // One character on; nothing at the end.
  virtual void Next() = 0;
  // The current character; NUL at the end.
  virtual QChar Current() const = 0;
  virtual qint64 GetPosition() const = 0;

  // Next, then the new current character.
  QChar NextChar();
  // The characters from the current one up to (not including) CR, LF or the end; the stream
  // stops at the line break.
  void ReadLine(QString& line);
  // Moves on to the next CR or LF, or to the end.
  void SkipLine();
  // The characters from the current one up to CR, LF, a blank or the end.
  void ReadWord(QString& word);
  // Whether word follows the current character. On a match the stream stands on the word's
  // last character, unless keepPosition is set; otherwise it returns to where it was.
  bool MatchText(const QString& word, bool keepPosition, bool caseSensitive);
  // MatchText for each word in order; true at the first match.
  bool MatchAnyText(const QStringList& words, bool keepPosition, bool caseSensitive);
};

// A character stream over a string.
class TWideStringCharStream : public TWideCharStream {
  VG_CLASS(TWideStringCharStream, TWideCharStream)
 public:
  explicit TWideStringCharStream(const QString& text);

  bool Eof() const override { return FIndex >= FText.size(); }
  void Back() override {
    if (FIndex > 0) --FIndex;
  }
  void Next() override {
    if (FIndex < FText.size()) ++FIndex;
  }
  QChar Current() const override { return FIndex < FText.size() ? FText[FIndex] : QChar(); }
  qint64 GetPosition() const override { return FIndex < FText.size() ? FIndex + 1 : FText.size(); }

 private:
  QString FText;
  qsizetype FIndex = 0;
};

class TTextDecodingStream;

// A character stream over a byte stream (not owned) in a code page, decoded buffer by buffer.
// A byte-order mark at the start of the byte stream is honoured and skipped; code page 0 is
// the ANSI code page. Stepping back across a buffer boundary re-reads the previous buffer, so
// the byte stream must be seekable for that.
class TGpWideCharStream : public TWideCharStream {
  VG_CLASS(TGpWideCharStream, TWideCharStream)
 public:
  TGpWideCharStream(QIODevice* stream, qsizetype bufferCapacity, int codePage);
  ~TGpWideCharStream() override;

  bool Eof() const override { return FAtEnd; }
  void Back() override;
  void Next() override;
  QChar Current() const override { return FAtEnd ? QChar() : QChar(FBuffer[FIndex]); }
  qint64 GetPosition() const override { return FPosition; }

  // The code page the text is decoded in (after the byte-order mark was read).
  int CodePage() const;
  // True when that code page is not the ANSI code page.
  bool UsesForeignCodePage() const;

 private:
  // Reads buffer number `number` (its start is known, or it follows the last one read);
  // false when the byte stream delivered nothing.
  bool LoadBuffer(qsizetype number);

  std::unique_ptr<TTextDecodingStream> FDecoder;
  qsizetype FCapacity;
  QString FBuffer;
  qsizetype FIndex = 0;         // the current character within the buffer
  qsizetype FBufferNo = -1;     // the buffer held, counted from the first
  std::vector<qint64> FStarts;  // the byte offset each buffer read so far started at
  bool FAtEnd = false;
  qint64 FPosition = 0;
};
