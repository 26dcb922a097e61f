#pragma once
// Comments and uncomments the selected part of an SQL text, edited as a list of lines in place.
// The dialect of the current database chooses the mode: block mode (the selection wrapped in the
// block-comment markers) while the dialect has a block-comment start marker, line mode (the
// line-comment marker put in front of each line) otherwise, as for dialects without block
// comments (DB2 before version 9).
//
// Contract: the caller fills the markers and Lines (not owned: the caller copies the editor's
// lines in before and writes them back after) and runs one operation. The selection is given as
// the editor frame's GetSelectionBounds reports it: lines from 0, the start column from 1, the end
// column the column of the last selected character (so a selection is empty when it sits on one
// line and the end column is below the start column). A missing Lines is an assertion failure.
// Plain logic, any thread; nothing here holds secrets.
//
//   TTextCommenter commenter;
//   commenter.SetMarkers(blockStart, blockEnd, lineStart);  // from the database's dialect
//   QStringList lines = editor->GetText().split("\n");
//   commenter.Lines = &lines;
//   editor->GetSelectionBounds(startLine, startColumn, endColumn, endLine);
//   commenter.Comment(startLine, startColumn, endColumn, endLine);

#include <QString>
#include <QStringList>

class TTextCommenter {
 public:
  QString BlockStart;
  QString BlockEnd;
  QString LineStart;
  // True when BlockStart is not empty.
  bool UseBlocks = false;
  QStringList* Lines = nullptr;

  // Sets the three markers and the mode that follows from them.
  void SetMarkers(const QString& blockStart, const QString& blockEnd, const QString& lineStart);

  // No selection: the caret line gets a line comment. A selection on one line is wrapped in the
  // block markers (in line mode the line gets a line comment); over several lines, block mode puts
  // the start marker at the selection start and the end marker after its last character (in a new
  // last line when the selection ends after the last line), line mode comments every line.
  void Comment(int startLine, int startColumn, int endColumn, int endLine);
  // The reverse: a line comment of the caret line, else the block around the caret; with a
  // selection the first start marker in it and the last end marker before its end (both needed,
  // the start first); in line mode the line comments of the selected lines, or without a
  // selection those of the run of commented lines around the caret.
  void Uncomment(int startLine, int startColumn, int endColumn, int endLine);

  // The trimmed text starts with the line marker, letter case ignored.
  bool IsLineCommented(const QString& text) const;
  // The line marker before the first character above the space; a blank or commented text stays.
  QString AddLineComment(const QString& text) const;
  // The first line marker removed from a commented text.
  QString RemoveLineComment(const QString& text) const;
  // The block markers around the characters from start to end (columns from 1, end inclusive).
  QString WrapInBlock(const QString& text, int start, int end) const;

 private:
  struct TFound {
    int Line = -1;
    int Position = -1;  // from 0 within the line
    bool IsFound() const { return Line >= 0; }
  };
  // The last occurrence of the marker at or above the line (on the line itself within its first
  // columnLimit characters).
  TFound FindBackward(const QString& marker, int fromLine, int columnLimit) const;
  // The first occurrence at or below the line (on the line itself from the column on, from 1).
  TFound FindForward(const QString& marker, int fromLine, int fromColumn) const;
  // Deletes both markers found, the end marker moved left when both sit on one line.
  void RemoveBlockMarkers(const TFound& start, const TFound& end);
  void CheckLines() const;
  int LastLine() const { return int(Lines->size()) - 1; }
};
