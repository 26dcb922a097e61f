/*
 * Builds one tab per script and remembers its editor, so that scripts are later read and written
 * by index. AddScript makes a panel, fills it from top to bottom and hands it to the tab base
 * class. The index is the order of the AddScript calls, starting at 0.
 */
#include "fruScriptSuite.h"

#include "dmImages.h"
#include "fruModernInfoPanel.h"
#include "fruSynEditImp.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kScriptImageIndex = 10;
constexpr int kInformationHeight = 50;
}  // namespace

TfrmTextEditorImp* CreateDefaultSQLEditor(QWidget* parent) {
  return CreateFrame<TfrmSynEditImp>(parent);
}

TfrmScriptSuite::TfrmScriptSuite(QWidget* owner, ILocalizerPtr localizer, TSQLEditorFactory editorFactory)
    : TfrmTabComposite(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FEditorFactory(editorFactory ? std::move(editorFactory) : TSQLEditorFactory(CreateDefaultSQLEditor)) {
  setObjectName(QStringLiteral("frmScriptSuite"));
  SetImages(&GetImagesModule()->MenuImages);
}

TfrmScriptSuite::~TfrmScriptSuite() = default;

TfrmTextEditorImp* TfrmScriptSuite::AddScript(const QString& caption, const QString& information,
                                              const QString& text) {
  auto* panel = new QWidget(this);
  // Numbered before the editor is stored, so the first panel is pnlScript0 and matches its
  // editor's index.
  panel->setObjectName(QStringLiteral("pnlScript%1").arg(FEditors.size()));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!information.isEmpty()) {
    auto* info = new TfrmModernInfoPanel(panel);
    info->setFixedHeight(kInformationHeight);
    // The descriptions are the program's own texts with bold markup.
    info->GetLinkLabel()->setTextFormat(Qt::RichText);
    info->GetLinkLabel()->setText(information);
    layout->addWidget(info);
  }
  // The factory must return an editor, as it is used without a check.
  TfrmTextEditorImp* editor = FEditorFactory(panel);
  editor->SetText(text);
  layout->addWidget(editor, 1);
  FEditors.push_back(editor);
  AddPart(panel, caption, kScriptImageIndex);
  return editor;
}

// The index is checked by vector::at, which throws for a bad one; -1 turns into a huge unsigned
// value and throws too.
QString TfrmScriptSuite::GetScriptText(int index) const {
  return GetEditor(index)->GetText();
}

void TfrmScriptSuite::SetScriptText(int index, const QString& text) {
  GetEditor(index)->SetText(text);
}
