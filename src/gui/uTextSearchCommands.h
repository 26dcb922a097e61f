#pragma once
// Find, replace and search again as the text edit frame and the editor windows offer them to
// menus and toolbars that do not know the editor. GUI thread only.

class ITextSearchCommands {
 public:
  virtual ~ITextSearchCommands() = default;
  // The editor control has the focus and holds text.
  virtual bool CanFind() = 0;
  // CanFind and the text is writable.
  virtual bool CanReplace() = 0;
  // CanFind, there was a search and it had a text.
  virtual bool CanSearchAgain() = 0;
  virtual void Find() = 0;
  virtual void Replace() = 0;
  virtual void SearchAgain() = 0;
};
