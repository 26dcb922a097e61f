#pragma once
// The modal OK/Cancel dialog with a Unicode memo, in which the single-record input form edits
// wide-string values. GUI thread only.

#include "fuCoreOkDialog.h"

class QPlainTextEdit;

class TfmUnicodeTextEditor : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  TfmUnicodeTextEditor(QWidget* owner, ILocalizerPtr localizer);
  ~TfmUnicodeTextEditor() override;

  QString GetText() const;
  void SetText(const QString& text);
  bool GetReadOnly() const;
  void SetReadOnly(bool value);
  QWidget* GetDefaultFocusControl() override;

  QWidget* pnlEditor;
  QPlainTextEdit* memo;
};

// The text of a plain-text memo as it was set or typed. toPlainText() turns no-break spaces into
// spaces and line separators into line breaks, which would change a value the user did not touch;
// here only the breaks between lines become "\n" - and "\r\n" when windowsLineBreaks is set.
QString PlainTextOfMemo(const QPlainTextEdit* memo, bool windowsLineBreaks = false);

// The caption, or "Text editor" when it is empty. True, with the text replaced, only when the user
// confirms with OK, the editor is not read-only and the text changed.
bool EditUnicodeText(QWidget* owner, ILocalizerPtr localizer, QString& text, const QString& caption,
                     bool readOnly);
