/*
 * Lets the user edit the source and target row conditions of a comparison pair side by side, check
 * them and store them. The constructor builds both sides, connects the signals and then loads the
 * pair's texts; from there on the editors and the check box hold the state, and the pair stays
 * unchanged until SaveFilters. GetEffectiveTargetFilter decides which text counts for the target,
 * and both checking and saving go through it. CheckConditions and SaveFilters are independent, so
 * a caller that wants only accepted conditions stored must check first.
 */
#include "fruComparisonPairDataFilter.h"

#include "DBACoreFormManager.h"
#include "DBASynMemo.h"
#include "fruEdit.h"
#include "fruSynEditImp.h"
#include "MetaFieldContainer.h"
#include "dmImages.h"
#include "fruTitle.h"
#include "uDataComparisonPair.h"
#include "uException.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The image of the object's class and its qualified name into the two labels; cleared without one.
void ShowObject(TMetaFieldContainer* object, QLabel* image, QLabel* name) {
  // Both labels are emptied before the null test, so a side without an object does not keep the
  // previous one's image and name.
  image->clear();
  name->clear();
  if (!object) return;
  const QList<QIcon>& images = GetImagesModule()->ImageList;
  const int index = object->ClassMethods()->GetClassImageIndex(ikObject);
  // An image index outside the list leaves the image blank, while the qualified name is still
  // shown.
  if (index >= 0 && index < images.size()) image->setPixmap(images[index].pixmap(16, 16));
  name->setText(object->GetQualifiedName());
}

}  // namespace

TfrmComparisonPairDataFilter::TfrmComparisonPairDataFilter(QWidget* owner, ILocalizerPtr localizer,
                                                           TDataComparisonPair* pair)
    : TfrmBase(owner), FLocalizer(std::move(localizer)), FPair(pair) {
  VG_ASSERT(FPair, "TfrmComparisonPairDataFilter: no pair");
  setObjectName(QStringLiteral("frmComparisonPairDataFilter"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setVisible(false);
  column->addWidget(pnlTop);
  pnlFilters = new QWidget(this);
  pnlFilters->setObjectName(QStringLiteral("pnlFilters"));
  auto* sides = new QHBoxLayout(pnlFilters);
  column->addWidget(pnlFilters, 1);

  const QList<QIcon>* images = &GetImagesModule()->ImageList;
  // Builds one side and hands the widgets back through the reference parameters, so the same code
  // fills the source and the target members. The editor panel gets its layout here, because
  // CreateEditor and the lines below the editors are added through that layout.
  const auto makeSide = [&](const char* panelName, const char* title, QLabel*& image, QLabel*& name,
                            QWidget*& editorPanel, const char* editorPanelName) {
    auto* panel = new QWidget(pnlFilters);
    panel->setObjectName(QLatin1String(panelName));
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    // Not localized: the two words name the sides as the rest of the program does.
    panelColumn->addWidget(CreateTitleFrameWithImage(panel, QLatin1String(title), nullptr, false, alNone,
                                                     images, ImageIndex::Database, FLocalizer));
    auto* nameRow = new QHBoxLayout();
    image = new QLabel(panel);
    image->setFixedSize(16, 16);
    name = new QLabel(panel);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nameRow->addWidget(image);
    nameRow->addWidget(name, 1);
    panelColumn->addLayout(nameRow);
    editorPanel = new QWidget(panel);
    editorPanel->setObjectName(QLatin1String(editorPanelName));
    auto* editorColumn = new QVBoxLayout(editorPanel);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(editorPanel, 1);
    sides->addWidget(panel, 1);
    return panel;
  };
  pnlSourceTable = makeSide("pnlSourceTable", "Source", imgSourceTable, laSourceTableName,
                            pnlSourceFilterEditor, "pnlSourceFilterEditor");
  pnlTargetTable = makeSide("pnlTargetTable", "Target", imgTargetTable, laTargetTableName,
                            pnlTargetFilterEditor, "pnlTargetFilterEditor");
  imgSourceTable->setObjectName(QStringLiteral("imgSourceTable"));
  laSourceTableName->setObjectName(QStringLiteral("laSourceTableName"));
  imgTargetTable->setObjectName(QStringLiteral("imgTargetTable"));
  laTargetTableName->setObjectName(QStringLiteral("laTargetTableName"));

  // The editors go in before the check box and the spacer, which places those two underneath.
  FSourceEditor = CreateEditor(pnlSourceFilterEditor, "edSourceFilter", FSourceEditFrame);
  FTargetEditor = CreateEditor(pnlTargetFilterEditor, "edTargetFilter", FTargetEditFrame);
  chUseSameFilter =
      new QCheckBox(QStringLiteral("Use the same expression for source and target"), pnlTargetFilterEditor);
  chUseSameFilter->setObjectName(QStringLiteral("chUseSameFilter"));
  pnlTargetFilterEditor->layout()->addWidget(chUseSameFilter);
  // The source panel gets a line of the same height, so both editors are equally tall.
  auto* spacer = new QWidget(pnlSourceFilterEditor);
  spacer->setFixedHeight(chUseSameFilter->sizeHint().height());
  pnlSourceFilterEditor->layout()->addWidget(spacer);
  // The clicked signal reports the user's action and not a setChecked call, so LoadFilters has to
  // update the target editor itself.
  connect(chUseSameFilter, &QCheckBox::clicked, this, [this] { chUseSameFilterClick(); });
  // Mirroring runs one way. The target editor's changes are not connected, so copying text into it
  // cannot start a loop.
  connect(FSourceEditor, &QsciScintilla::textChanged, this, [this] { MirrorSourceFilter(); });

  ShowTableNames();
  // Comes after the editors, the box and the connections, all of which it relies on.
  LoadFilters();
  FrameResize();
}

TfrmComparisonPairDataFilter::~TfrmComparisonPairDataFilter() = default;

// Returns the memo to type in and sets the frame around it, or null when the memo stands alone.
// With a frame, the memo carries the given name and the frame the same name plus Frame, as in
// edSourceFilter and edSourceFilterFrame.
TDBASynMemo* TfrmComparisonPairDataFilter::CreateEditor(QWidget* parent, const char* name, TfrmEdit*& frame) {
  // The program's SQL edit frame (highlighting, search, the editor options) when there is a form
  // manager to make it; a bare SQL memo otherwise.
  frame = nullptr;
  TDBASynMemo* editor = nullptr;
  if (auto* manager = qobject_cast<TDBAFormManager*>(GetFormManager())) {
    QWidget* created = manager->CreateSQLEditFrame(parent);
    auto* edit = qobject_cast<TfrmEdit*>(created);
    // One test covers each way this can fail: no widget made, a widget of another class, or a
    // frame whose editor is of another class.
    auto* imp = edit ? qobject_cast<TfrmSynEditImp*>(edit->GetEditor()) : nullptr;
    if (!imp) {
      // The widget was made for the panel, so it is removed before the throw and not left there
      // unused; deleting null is harmless.
      delete created;
      throw Exception(QStringLiteral("The SQL edit frame of the filter could not be made."));
    }
    frame = edit;
    frame->setParent(parent);
    frame->setObjectName(QLatin1String(name) + QStringLiteral("Frame"));
    frame->setMinimumSize(200, 120);
    parent->layout()->addWidget(frame);
    editor = imp->Memo();
  } else {
    editor = new TDBASynMemo(parent);
    editor->setMinimumSize(200, 120);
    parent->layout()->addWidget(editor);
  }
  editor->setObjectName(QLatin1String(name));
  // A condition is a line or two: no folding, links or other editing aids.
  editor->FoldingBarShown = false;
  editor->HyperlinksOn = false;
  editor->setFolding(QsciScintilla::NoFoldStyle);
  // In QScintilla a margin of width 0 is not shown. These two are, by default, the line numbers
  // and the symbols.
  editor->setMarginWidth(0, 0);
  editor->setMarginWidth(1, 0);
  return editor;
}

void TfrmComparisonPairDataFilter::ShowTableNames() {
  ShowObject(FPair->GetSourceTable(), imgSourceTable, laSourceTableName);
  ShowObject(FPair->GetTargetTable(), imgTargetTable, laTargetTableName);
}

void TfrmComparisonPairDataFilter::LoadFilters() {
  {
    // The target's text is its own here, also while the box would mirror the source.
    const QSignalBlocker blocker(FSourceEditor);
    // With signals blocked, MirrorSourceFilter does not run, even if the box is still ticked from
    // an earlier load.
    FSourceEditor->setText(FPair->GetSourceFilter());
  }
  FTargetEditor->setText(FPair->GetTargetFilter());
  // The comparison is exact: two empty filters tick the box, while ID=1 and ID = 1 leave it clear.
  chUseSameFilter->setChecked(FPair->GetSourceFilter() == FPair->GetTargetFilter());
  UpdateTargetEditor();
}

void TfrmComparisonPairDataFilter::UpdateTargetEditor() {
  FTargetEditor->setEnabled(!chUseSameFilter->isChecked());
}

// Ticking the box locks the target editor but copies nothing yet. With ID > 5 as source and ID > 9
// as target, the target editor still shows ID > 9 until the source text next changes, though ID >
// 5 already counts. Unticking before such a change makes ID > 9 count again.
void TfrmComparisonPairDataFilter::chUseSameFilterClick() {
  UpdateTargetEditor();
}

void TfrmComparisonPairDataFilter::MirrorSourceFilter() {
  // This overwrites the target's own text, so unticking the box afterwards leaves the mirrored
  // text in the target editor.
  if (chUseSameFilter->isChecked()) FTargetEditor->setText(FSourceEditor->text());
}

void TfrmComparisonPairDataFilter::FrameResize() {
  // The cast relies on the constructor having given pnlFilters a horizontal box layout.
  auto* sides = static_cast<QHBoxLayout*>(pnlFilters->layout());
  const int gap = ScaleValue(6);
  sides->setContentsMargins(gap, gap, gap, gap);
  sides->setSpacing(gap);
}

void TfrmComparisonPairDataFilter::resizeEvent(QResizeEvent* event) {
  TfrmBase::resizeEvent(event);
  FrameResize();
}

// Reads the source editor directly instead of trusting the mirrored copy, which can lag behind
// just after the box is ticked.
QString TfrmComparisonPairDataFilter::GetEffectiveTargetFilter() const {
  return chUseSameFilter->isChecked() ? FSourceEditor->text() : FTargetEditor->text();
}

// Checks the texts in the editors, not those stored in the pair. The source goes first, and when
// it fails the target is not tried, so the user sees one error at a time.
bool TfrmComparisonPairDataFilter::CheckConditions(bool showSuccess) {
  const auto run = [this](bool source, const QString& filter) {
    const std::function<void()> check = [this, source, filter] {
      if (source)
        FPair->CheckSourceFilter(filter);
      else
        FPair->CheckTargetFilter(filter);
    };
    // The wrapper must run the check before it returns and let its exceptions through, because the
    // try blocks below learn of a failure only that way. A wrapper that never calls the check
    // counts as success.
    if (FSideCheck)
      FSideCheck(source, check);
    else
      check();
  };
  try {
    run(true, FSourceEditor->text());
  } catch (const std::exception& e) {
    ShowErrorMessage(QStringLiteral("Source table condition is invalid: \r\n") + ExceptionMessage(e));
    return false;
  }
  try {
    // With the box ticked the same text is checked a second time, now against the target table,
    // since a condition valid for one table may name a column the other lacks.
    run(false, GetEffectiveTargetFilter());
  } catch (const std::exception& e) {
    ShowErrorMessage(QStringLiteral("Target table condition is invalid: \r\n") + ExceptionMessage(e));
    return false;
  }
  if (showSuccess) ShowInformation(QStringLiteral("Conditions checked successfully."));
  return true;
}

// Stores the texts without checking them. With the box ticked both filters become equal, so the
// next LoadFilters ticks it again without the pair having to keep the box's state.
void TfrmComparisonPairDataFilter::SaveFilters() {
  FPair->SetSourceFilter(FSourceEditor->text());
  FPair->SetTargetFilter(GetEffectiveTargetFilter());
}
