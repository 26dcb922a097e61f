#pragma once
// What an error of a server may tell besides its message: the 1-based character position in the
// failing statement that the server found at fault (0 for none). Editors mark the line from it.
// Exceptions that know the position implement it besides their exception base.

class IStatementErrorPosition {
 public:
  virtual ~IStatementErrorPosition() = default;
  virtual int GetStatementPosition() const = 0;
};
