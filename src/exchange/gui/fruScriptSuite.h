#pragma once
// Tabs of SQL editors for the scripts run around an operation (before and after a synchronization,
// before and after each table): one tab per script, with an optional information panel above its
// editor. The editors are made by the editor factory the owner gives (the program's SQL editor by
// default). GUI thread only.
#include "fruComposite.h"
#include "uLocalizer.h"

#include <functional>
#include <vector>

class TfrmTextEditorImp;

// Makes the editor frame of one script on the parent.
using TSQLEditorFactory = std::function<TfrmTextEditorImp*(QWidget* parent)>;
// The program's SQL editor frame.
TfrmTextEditorImp* CreateDefaultSQLEditor(QWidget* parent);

class TfrmScriptSuite : public TfrmTabComposite {
  Q_OBJECT
 public:
  // An empty factory makes the default SQL editor.
  TfrmScriptSuite(QWidget* owner, ILocalizerPtr localizer, TSQLEditorFactory editorFactory);
  ~TfrmScriptSuite() override;
  // A new tab with the caption and image 10, an information panel of height 50 above the editor
  // when the information text is not empty, and the editor holding the text; returns the editor.
  TfrmTextEditorImp* AddScript(const QString& caption, const QString& information, const QString& text);
  int GetScriptCount() const { return int(FEditors.size()); }
  TfrmTextEditorImp* GetEditor(int index) const { return FEditors.at(size_t(index)); }
  QString GetScriptText(int index) const;
  void SetScriptText(int index, const QString& text);
  void BeginTabsUpdate() { BeginUpdate(); }
  void EndTabsUpdate() { EndUpdate(); }

 private:
  ILocalizerPtr FLocalizer;
  TSQLEditorFactory FEditorFactory;
  std::vector<TfrmTextEditorImp*> FEditors;  // inside their tab panels
};
