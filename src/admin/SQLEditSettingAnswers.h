#pragma once
// What the SQL edit frame takes from the administration settings, as plain values: the settings
// classes and the database layer's headers do not mix in one unit, so the frame asks here. Every
// answer has the options' default when the program has no settings (tests, the console).

#include "uColors.h"

#include <QFont>

class TCustomHighlighter;
class TEditorDisplayProperties;
class TEditorGeneralProperties;
class TSQLFormatterOptions;

struct TSQLEditOptions {
  bool HasSettings = false;
  bool ShowHyperlinks = false;
  bool ShowLineNumbers = false;
  // Milliseconds before the completion list opens after a trigger character.
  int CodeDelay = 0;
  // 0 lower, 1 upper, 2 first letter upper (keywords and type names chosen from the list).
  int CodeCase = 0;
  bool CodeFoldingEnabled = false;
  TColor FoldingLineColor;
  TColor FoldingHintBackColor;
  // The settings' own property objects (null without settings).
  TEditorGeneralProperties* General = nullptr;
  TEditorDisplayProperties* Display = nullptr;
  QFont Font;
};

TSQLEditOptions GetSQLEditOptions();
// The user's colours of the highlighter's kind; nothing without settings.
void ApplySQLEditorColours(TCustomHighlighter* highlighter);
// The user's formatter settings into the options, and back; False (nothing done) without settings.
bool LoadFormatterSettings(TSQLFormatterOptions& options);
bool StoreFormatterSettings(const TSQLFormatterOptions& options);

class ICodeCompleter;
class TMetaObject;
class TMetaObjectList;
// The completion items through the program's common data module (which a program may refine), or
// DBACodeCompletion.h's routines without one.
void FillEditorObjectCompletion(TMetaObject* container, ICodeCompleter* completer);
void FillEditorFieldCompletion(TMetaObjectList* fields, ICodeCompleter* completer);
