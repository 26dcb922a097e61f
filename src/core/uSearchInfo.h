#pragma once
// The search-and-replace parameters that the find and replace dialogs fill in and the text
// editors read, with the histories of searched and replacement texts. The owner of several
// editors shares one, so the last search and its histories carry over between them.

#include "uObject.h"

#include <QStringList>

// Bits of TSearchInfo::Options.
enum TSearchOption : quint8 {
  soCaseSensitive = 0x01,       // "&Case sensitive"
  soWholeWordsOnly = 0x02,      // "&Whole words only"
  soRegularExpressions = 0x04,  // "&Regular expressions"
  soPromptOnReplace = 0x08,     // "&Prompt on replace"
  soReplace = 0x10,
  soReplaceAll = 0x20,
};

// TSearchInfo::Direction, Origin, Scope and LastSearch.
enum : quint8 { sdForward = 0, sdBackward = 1 };
enum : quint8 { soriFromCursor = 0, soriEntireScope = 1 };
enum : quint8 { sscGlobal = 0, sscSelectedText = 1 };
enum : quint8 { slsNone = 0, slsFind = 1, slsReplace = 2 };

class TSearchInfo : public TObject {
  VG_CLASS(TSearchInfo, TObject)
 public:
  // Stores the text and moves it to the front of its history (inserted there when absent).
  void SetFindText(const QString& text);
  void SetReplaceText(const QString& text);

  qint32 DialogResult = 0;  // the replace dialog's closing result
  QString FindText;
  QString ReplaceText;
  quint8 Direction = sdForward;
  quint8 Options = soPromptOnReplace;
  quint8 Origin = soriEntireScope;
  quint8 Scope = sscGlobal;
  QStringList FindHistory;      // most recent first
  QStringList ReplaceHistory;   // most recent first
  quint8 LastSearch = slsNone;  // searching again repeats this operation
};
