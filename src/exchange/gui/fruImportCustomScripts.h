#pragma once
// The scripts run around an import: a script suite with the tabs "Before import" (index 0) and
// "After import" (index 1), each an SQL editor. GUI thread only.
#include "fruBase.h"
#include "fruScriptSuite.h"
#include "uLocalizer.h"

class TfrmImportCustomScripts : public TfrmBase {
  Q_OBJECT
 public:
  TfrmImportCustomScripts(QWidget* owner, ILocalizerPtr localizer, TSQLEditorFactory editorFactory);
  ~TfrmImportCustomScripts() override;

  QString GetScriptBefore() const;
  void SetScriptBefore(const QString& text);
  QString GetScriptAfter() const;
  void SetScriptAfter(const QString& text);
  TfrmScriptSuite* GetScriptSuite() const { return frmScripts; }

 private:
  TfrmScriptSuite* frmScripts;
};
