#pragma once
// Maps highlighter descriptors (cCustomHighlighter.h) onto the lexers of the editor control: one
// QScintilla lexer per language, made on first request and owned here, with the descriptor's
// colours and styles copied onto the lexer's styles and the SQL word lists of the descriptor's
// dialect handed to the SQL lexer.
//
// Contract: a descriptor attribute with UseDefaultBackground (UseDefaultForeground) takes the
// Default attribute's colour; clNone and clDefaultColor also fall back to it. A missing source or
// Default attribute is an internal error; a lexer style that the language lacks is skipped.
// GUI thread only.

#include "cCustomHighlighter.h"

#include <QFont>
#include <QStringList>

#include <memory>

class QsciLexer;
class TDBASQLSyn;

// The SQL dialects in the lexer's numbering: "sqlStandard", "Interbase6", ..., "sqlDB2".
const QStringList& SQLDialectNames();
// The position of the name in the dialect table (letter case ignored); 0 ("sqlStandard") when
// absent.
int SQLDialectIndex(const QString& name);

class TSynEditHighlighterImplementation {
 public:
  TSynEditHighlighterImplementation();
  ~TSynEditHighlighterImplementation();
  TSynEditHighlighterImplementation(const TSynEditHighlighterImplementation&) = delete;
  TSynEditHighlighterImplementation& operator=(const TSynEditHighlighterImplementation&) = delete;

  // The lexer of the descriptor's kind: the SQL lexer without a descriptor and for the kinds 0,
  // 3 and 5; none for plain text.
  QsciLexer* HighlighterFor(TCustomHighlighter* descriptor);
  // Copies the descriptor's attributes onto the lexer of its kind.
  void ApplyAttributes(TCustomHighlighter* descriptor);
  // SQL descriptors only: the dialect and the word lists onto the SQL lexer.
  void ApplyWords(TCustomHighlighter* descriptor);
  TDBASQLSyn* SQLLexer();

  // The font's family and size onto every style of the lexer, keeping each style's bold, italic
  // and underline.
  static void ApplyFont(QsciLexer* lexer, const QFont& font);
  // A new lexer of the same language with the same styles and words (the caller owns it).
  static std::unique_ptr<QsciLexer> CloneLexer(const QsciLexer* lexer);

 private:
  template <typename T>
  T* Lexer(std::unique_ptr<T>& slot);

  struct TLexers;
  std::unique_ptr<TLexers> FLexers;
};
