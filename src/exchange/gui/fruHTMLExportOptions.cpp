/*
 * Edits HTML export settings on four tabs: a style preview, basic, multi-file and advanced
 * options. LoadFrom copies an options record and a writer layout record into the preview and the
 * controls, and SaveTo writes them back in the same way; the engine overloads pass the engine's
 * own records. In between, the controls and the preview hold the state, and the records are not
 * touched. UpdateEnabling derives which controls are usable from the check boxes and radio
 * buttons, without altering their values.
 */
#include "fruHTMLExportOptions.h"

#include "fruHTMLExportStylePreview.h"
#include "uVCLUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QToolButton* NewEllipsis(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QStringLiteral("..."));
  return button;
}

// The spin box clamps what is loaded into it: with a maximum of 1000, a value of 1500 shows as
// 1000 and is saved as 1000.
QSpinBox* NewSpin(QWidget* parent, const char* name, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(0, maximum);
  return spin;
}

// Puts an edit and its button side by side in one widget, so that the pair fits a single form row
// or grid cell. Both become children of that box, while the caller's pointers to them stay valid.
QWidget* WithButton(QWidget* parent, QLineEdit* edit, QToolButton* button) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  edit->setParent(box);
  button->setParent(box);
  row->addWidget(edit, 1);
  row->addWidget(button);
  return box;
}

}  // namespace

TfrmHTMLExportOptions::TfrmHTMLExportOptions(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmHTMLExportOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcOptions = new QTabWidget(this);
  pcOptions->setObjectName(QStringLiteral("pcOptions"));
  layout->addWidget(pcOptions);
  FPreview = new TfrmHTMLExportStylePreview(pcOptions);
  pcOptions->addTab(FPreview, QStringLiteral("Preview"));
  pcOptions->addTab(CreateBasicPage(), QStringLiteral("Basic"));
  pcOptions->addTab(CreateMultiFilePage(), QStringLiteral("Multi-file"));
  pcOptions->addTab(CreateAdvancedPage(), QStringLiteral("Advanced"));
  pcOptions->setCurrentIndex(0);

  // The pages must have been created by now, since the member pointers listed here are assigned in
  // the Create...Page methods.
  for (QCheckBox* box : {chUseMultiFile, chGenerateIndex, chOnTop, chOnBottom})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  for (QRadioButton* button : {rbInternal, rbExternal})
    connect(button, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  connect(buCSSFileName, &QToolButton::clicked, this, [this] { CSSFileClick(); });
  // Fills the controls with the defaults of both records. It ends in UpdateEnabling, so the
  // enabled states are right even where no toggled signal was sent.
  LoadFrom(THTMLExportOptions(), THTMLWriterOptions());
}

TfrmHTMLExportOptions::~TfrmHTMLExportOptions() = default;

QWidget* TfrmHTMLExportOptions::CreateBasicPage() {
  auto* page = new QWidget(pcOptions);
  auto* layout = new QVBoxLayout(page);
  auto* titleRow = new QFormLayout();
  edTitle = NewEdit(page, "edTitle");
  titleRow->addRow(QStringLiteral("Title"), edTitle);
  layout->addLayout(titleRow);
  auto* css = new QGroupBox(QStringLiteral(" Cascade style sheet options "), page);
  auto* grid = new QGridLayout(css);
  // Both radio buttons share the group box as parent, which makes them mutually exclusive without
  // a button group.
  rbInternal = new QRadioButton(QStringLiteral("Internal"), css);
  rbInternal->setObjectName(QStringLiteral("rbInternal"));
  rbExternal = new QRadioButton(QStringLiteral("External"), css);
  rbExternal->setObjectName(QStringLiteral("rbExternal"));
  laCSSFileName = new QLabel(QStringLiteral("CSS file name"), css);
  edCSSFileName = NewEdit(css, "edCSSFileName");
  buCSSFileName = NewEllipsis(css, "buCSSFileName");
  laCSSFileName->setBuddy(edCSSFileName);
  chOverwriteCSSFile = new QCheckBox(QStringLiteral("Overwrite CSS file if it exists"), css);
  chOverwriteCSSFile->setObjectName(QStringLiteral("chOverwriteCSSFile"));
  grid->addWidget(rbInternal, 0, 0);
  grid->addWidget(rbExternal, 0, 1);
  grid->addWidget(laCSSFileName, 1, 0, 1, 2);
  grid->addWidget(WithButton(css, edCSSFileName, buCSSFileName), 2, 0, 1, 2);
  grid->addWidget(chOverwriteCSSFile, 3, 0, 1, 2);
  layout->addWidget(css);
  layout->addStretch(1);
  return page;
}

QWidget* TfrmHTMLExportOptions::CreateMultiFilePage() {
  auto* page = new QWidget(pcOptions);
  auto* layout = new QVBoxLayout(page);
  auto* multi = new QGroupBox(QStringLiteral(" Multi-file export "), page);
  auto* grid = new QGridLayout(multi);
  chUseMultiFile = new QCheckBox(QStringLiteral("Use multi-file export"), multi);
  chUseMultiFile->setObjectName(QStringLiteral("chUseMultiFile"));
  laMaxRecords = new QLabel(QStringLiteral("Record(s) in a single file"), multi);
  // The full int range is allowed, so a loaded count of zero or more is never clamped.
  edMaxRecords = NewSpin(multi, "edMaxRecords", std::numeric_limits<int>::max());
  laMaxRecords->setBuddy(edMaxRecords);
  chGenerateIndex = new QCheckBox(QStringLiteral("Generate index"), multi);
  chGenerateIndex->setObjectName(QStringLiteral("chGenerateIndex"));
  edIndexLinkTemplate = NewEdit(multi, "edIndexLinkTemplate");
  grid->addWidget(chUseMultiFile, 0, 0, 1, 2);
  grid->addWidget(laMaxRecords, 1, 0);
  grid->addWidget(edMaxRecords, 1, 1);
  grid->addWidget(chGenerateIndex, 2, 0);
  grid->addWidget(edIndexLinkTemplate, 2, 1);
  layout->addWidget(multi);

  auto* navigation = new QGroupBox(QStringLiteral(" Navigation "), page);
  auto* nav = new QGridLayout(navigation);
  chOnTop = new QCheckBox(QStringLiteral("On top"), navigation);
  chOnTop->setObjectName(QStringLiteral("chOnTop"));
  chOnBottom = new QCheckBox(QStringLiteral("On bottom"), navigation);
  chOnBottom->setObjectName(QStringLiteral("chOnBottom"));
  nav->addWidget(chOnTop, 0, 0);
  nav->addWidget(chOnBottom, 0, 1);
  // Holds the addresses of the member pointers, so that the loop below can create each label and
  // edit and assign them to the members.
  struct TLinkRow {
    QLabel** Label;
    QLineEdit** Edit;
    const char* Caption;
    const char* Name;
  };
  const TLinkRow rows[] = {{&laIndexLink, &edIndexLink, "Index link", "edIndexLink"},
                           {&laFirstLink, &edFirstLink, "First link", "edFirstLink"},
                           {&laPriorLink, &edPriorLink, "Prior link", "edPriorLink"},
                           {&laNextLink, &edNextLink, "Next link", "edNextLink"},
                           {&laLastLink, &edLastLink, "Last link", "edLastLink"}};
  // Row 0 already holds the two check boxes, so the links take rows 1 (Index link) to 5 (Last
  // link).
  int r = 1;
  for (const TLinkRow& row : rows) {
    *row.Label = new QLabel(QString::fromLatin1(row.Caption), navigation);
    *row.Edit = NewEdit(navigation, row.Name);
    (*row.Label)->setBuddy(*row.Edit);
    nav->addWidget(*row.Label, r, 0);
    nav->addWidget(*row.Edit, r, 1);
    ++r;
  }
  layout->addWidget(navigation);
  layout->addStretch(1);
  return page;
}

QWidget* TfrmHTMLExportOptions::CreateAdvancedPage() {
  auto* page = new QWidget(pcOptions);
  auto* layout = new QVBoxLayout(page);
  auto* body = new QGroupBox(QStringLiteral("Body"), page);
  auto* bodyForm = new QFormLayout(body);
  edDefaultFont = NewEdit(body, "edDefaultFont");
  edBodyBackground = NewEdit(body, "edBodyBackground");
  // A local is enough for this button: it is connected at the end of this method, and
  // UpdateEnabling does not deal with it.
  auto* buBody = NewEllipsis(body, "buBodyBackground");
  edBodyAttributes = new QPlainTextEdit(body);
  edBodyAttributes->setObjectName(QStringLiteral("edBodyAttributes"));
  edBodyAttributes->setFixedHeight(48);
  bodyForm->addRow(QStringLiteral("Default font"), edDefaultFont);
  bodyForm->addRow(QStringLiteral("Background"), WithButton(body, edBodyBackground, buBody));
  bodyForm->addRow(QStringLiteral("Advanced attributes"), edBodyAttributes);
  layout->addWidget(body);

  auto* table = new QGroupBox(QStringLiteral("Table"), page);
  auto* tableForm = new QFormLayout(table);
  edCellPadding = NewSpin(table, "edCellPadding", 1000);
  edCellSpacing = NewSpin(table, "edCellSpacing", 1000);
  edBorder = NewSpin(table, "edBorder", 1000);
  edTableBackground = NewEdit(table, "edTableBackground");
  auto* buTable = NewEllipsis(table, "buTableBackground");
  edTableAttributes = new QPlainTextEdit(table);
  edTableAttributes->setObjectName(QStringLiteral("edTableAttributes"));
  edTableAttributes->setFixedHeight(48);
  tableForm->addRow(QStringLiteral("Cell padding"), edCellPadding);
  tableForm->addRow(QStringLiteral("Cell spacing"), edCellSpacing);
  tableForm->addRow(QStringLiteral("Border"), edBorder);
  tableForm->addRow(QStringLiteral("Background"), WithButton(table, edTableBackground, buTable));
  tableForm->addRow(QStringLiteral("Advanced attributes"), edTableAttributes);
  layout->addWidget(table);
  layout->addStretch(1);
  connect(buBody, &QToolButton::clicked, this, [this] { BodyBackgroundClick(); });
  connect(buTable, &QToolButton::clicked, this, [this] { TableBackgroundClick(); });
  return page;
}

// Overwrites the state of all tabs, so unsaved edits are lost. The preview has to be loaded first,
// because the default font is read back from it further down.
void TfrmHTMLExportOptions::LoadFrom(const THTMLExportOptions& options, const THTMLWriterOptions& layout) {
  FPreview->LoadFrom(options, layout);
  edTitle->setText(options.Title);
  rbInternal->setChecked(options.CSSUsingType == usInternal);
  // Needed besides the line above: a checked radio button of an exclusive pair ignores
  // setChecked(false), and it is checking the other one that releases it. A CSS type other than
  // usInternal counts as external and is saved as usExternal.
  rbExternal->setChecked(options.CSSUsingType != usInternal);
  edCSSFileName->setText(options.CSSFileName);
  chOverwriteCSSFile->setChecked(options.OverwriteCSSFile);
  chUseMultiFile->setChecked(options.UseMultiFile);
  // A negative count is shown, and later saved, as 0.
  edMaxRecords->setValue(qMax(0, options.MaxRecords));
  chGenerateIndex->setChecked(options.GenerateIndex);
  edIndexLinkTemplate->setText(layout.IndexLinkTemplate);
  chOnTop->setChecked(layout.NavigationOnTop);
  chOnBottom->setChecked(layout.NavigationOnBottom);
  edIndexLink->setText(layout.IndexLinkTitle);
  edFirstLink->setText(layout.FirstLinkTitle);
  edPriorLink->setText(layout.PriorLinkTitle);
  edNextLink->setText(layout.NextLinkTitle);
  edLastLink->setText(layout.LastLinkTitle);
  // Taken from the layout the preview holds after loading, not from the argument, so the edit
  // agrees with the preview.
  edDefaultFont->setText(FPreview->GetLayout().TextFont);
  edBodyBackground->setText(layout.BackgroundFile);
  // The list is shown with one entry per line; SaveTo splits it at the same character.
  edBodyAttributes->setPlainText(layout.BodyAttributes.join(u'\n'));
  edCellPadding->setValue(layout.CellPadding);
  edCellSpacing->setValue(layout.CellSpacing);
  edBorder->setValue(layout.TableBorder);
  edTableBackground->setText(layout.TableBackgroundFile);
  edTableAttributes->setPlainText(layout.TableAttributes.join(u'\n'));
  UpdateEnabling();
}

// Both pointers must be valid, as they are dereferenced without a test. Values of disabled
// controls are saved too: a CSS file name stays in the options while "Internal" is chosen.
void TfrmHTMLExportOptions::SaveTo(THTMLExportOptions* options, THTMLWriterOptions* layout) const {
  // Runs before the assignments below, so where the preview writes the same field, the value from
  // the page's control wins.
  FPreview->SaveTo(options, layout);
  options->Title = edTitle->text();
  options->CSSUsingType = rbInternal->isChecked() ? usInternal : usExternal;
  options->CSSFileName = edCSSFileName->text();
  options->OverwriteCSSFile = chOverwriteCSSFile->isChecked();
  options->UseMultiFile = chUseMultiFile->isChecked();
  options->MaxRecords = edMaxRecords->value();
  options->GenerateIndex = chGenerateIndex->isChecked();
  layout->IndexLinkTitle = edIndexLink->text();
  layout->FirstLinkTitle = edFirstLink->text();
  layout->PriorLinkTitle = edPriorLink->text();
  layout->NextLinkTitle = edNextLink->text();
  layout->LastLinkTitle = edLastLink->text();
  layout->IndexLinkTemplate = edIndexLinkTemplate->text();
  layout->NavigationOnTop = chOnTop->isChecked();
  layout->NavigationOnBottom = chOnBottom->isChecked();
  layout->TextFont = edDefaultFont->text();
  layout->BackgroundFile = edBodyBackground->text();
  // Empty lines are dropped: "a", an empty line and "b" give two entries. An empty edit gives an
  // empty list instead of a list with one empty string.
  layout->BodyAttributes = edBodyAttributes->toPlainText().split(u'\n', Qt::SkipEmptyParts);
  layout->CellPadding = edCellPadding->value();
  layout->CellSpacing = edCellSpacing->value();
  layout->TableBorder = edBorder->value();
  layout->TableBackgroundFile = edTableBackground->text();
  layout->TableAttributes = edTableAttributes->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

// The engine must not be null, and both of its records must exist, since they are dereferenced
// here.
void TfrmHTMLExportOptions::LoadFrom(TExportEngine* engine) {
  LoadFrom(*engine->HTMLOptions(), *engine->HTMLWriterOptions());
}

// Writes directly into the engine's own records, so the changes are in them as soon as the call
// returns.
void TfrmHTMLExportOptions::SaveTo(TExportEngine* engine) const {
  SaveTo(engine->HTMLOptions(), engine->HTMLWriterOptions());
}

// Only enables and disables, so switching an option off and on again brings back what was entered
// before. With multi-file and "On top" checked but the index off, the first, prior, next and last
// links are enabled and the index link is not.
void TfrmHTMLExportOptions::UpdateEnabling() {
  const bool external = rbExternal->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{laCSSFileName, edCSSFileName, buCSSFileName, chOverwriteCSSFile})
    w->setEnabled(external);
  const bool multi = chUseMultiFile->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{laMaxRecords, edMaxRecords, chGenerateIndex, chOnTop, chOnBottom})
    w->setEnabled(multi);
  // A disabled check box keeps its tick, so "Generate index" may still be checked while multi-file
  // export is off; hence the test of both. The same holds for the navigation boxes below.
  const bool index = multi && chGenerateIndex->isChecked();
  edIndexLinkTemplate->setEnabled(index);
  const bool navigation = multi && (chOnTop->isChecked() || chOnBottom->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{laFirstLink, edFirstLink, laPriorLink, edPriorLink,
                                                    laNextLink, edNextLink, laLastLink, edLastLink})
    w->setEnabled(navigation);
  // The index link needs both conditions: a navigation bar to stand in and an index to lead to.
  laIndexLink->setEnabled(navigation && index);
  edIndexLink->setEnabled(navigation && index);
}

// The dialog works on a copy of the text, and the edit changes only when the dialog reports
// success.
void TfrmHTMLExportOptions::CSSFileClick() {
  QString fileName = edCSSFileName->text();
  if (ExecuteStyleSheetDialog(dkSave, fileName)) edCSSFileName->setText(fileName);
}

// Opens the image dialog in its open kind, starting from the current text; a cancelled dialog
// leaves the background as it was.
void TfrmHTMLExportOptions::BodyBackgroundClick() {
  QString fileName = edBodyBackground->text();
  if (ExecuteImageFileDialog(dkOpen, fileName)) edBodyBackground->setText(fileName);
}

void TfrmHTMLExportOptions::TableBackgroundClick() {
  QString fileName = edTableBackground->text();
  if (ExecuteImageFileDialog(dkOpen, fileName)) edTableBackground->setText(fileName);
}
