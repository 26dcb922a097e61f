#pragma once
// The keyword colour of a freshly opened SQL editor: what a user sees after changing the editor
// colours.

#include "fruCustomTextEdit.h"
#include "fruSynEditImp.h"
#include "uLocalizer.h"
#include "uSearchInfo.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QWidget>

inline QColor FreshEditorKeywordColour() {
  TSearchInfo search;
  QWidget window;
  auto* edit = CreateFrame<TfrmCustomTextEdit>(&window, &search, TTextEditorFrameClass::Of<TfrmSynEditImp>(),
                                               GetNullLocalizer());
  edit->SetHighlighterKind(hkSQL);
  auto* control = qobject_cast<QsciScintilla*>(edit->GetEditor()->GetEditorControl());
  if (!control || !control->lexer()) return QColor();
  return control->lexer()->color(QsciLexerSQL::Keyword);
}
