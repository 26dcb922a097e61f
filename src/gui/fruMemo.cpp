/*
 * Wraps one text edit frame so that it fills this frame, and takes over the editor's context menu
 * request. The constructor creates the inner frame that the other methods rely on, and the popup
 * handler builds a new menu from the editor's actions for each request.
 */
#include "fruMemo.h"

#include "duGUICommon.h"
#include "fruSynEditImp.h"

#include <Qsci/qscilexer.h>

#include <QCursor>
#include <QMenu>
#include <QVBoxLayout>

TfrmMemo::TfrmMemo(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorFrameClass,
                   ILocalizerPtr localizer)
    : TfrmAppBase(owner) {
  setObjectName(QStringLiteral("frmMemo"));
  FTextEdit = CreateFrame<TfrmCustomTextEdit>(this, searchInfo, editorFrameClass, std::move(localizer));
  FTextEdit->setObjectName(QString());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTextEdit);
  FTextEdit->OnContextPopup = TEditorContextPopupEvent::Bind<&TfrmMemo::EditorContextPopup>(this);
}

TfrmMemo::~TfrmMemo() = default;

void TfrmMemo::SetHighlighterKind(int kind) {
  FTextEdit->SetHighlighterKind(kind);
  // The cast gives null for another kind of editor, and the colours are then skipped. The kind is
  // set first, so that the colours go to the highlighter it selects.
  auto* editor = qobject_cast<TfrmSynEditImp*>(FTextEdit->GetEditor());
  if (TdmGUICommon* common = GetGUICommon(); common && editor && editor->CurrentHighlighter())
    common->ApplyHighlighterColours(editor->CurrentHighlighter());
}

void TfrmMemo::FillContextMenu(QMenu* menu) {
  FTextEdit->DoUpdateActions();
  FTextEdit->UpdateActions();
  FTextEdit->FillPopupMenu(menu);
}

void TfrmMemo::EditorContextPopup(QObject* sender, const QPoint& position, bool& handled) {
  auto* control = qobject_cast<QWidget*>(sender);
  // Without a widget as sender there is nothing to map the position from, so the mouse position is
  // used.
  const QPoint screen = control ? control->mapToGlobal(position) : QCursor::pos();
  QMenu menu;
  FillContextMenu(&menu);
  menu.exec(screen);
  handled = true;
}
