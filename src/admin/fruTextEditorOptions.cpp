/*
 * Builds the pages of the text editor options dialog and moves values between their controls and
 * one TEditorProperties object. The general, display, code folding and code insight pages fill
 * their controls in ReadOptions and store them in WriteOptions. The highlighter pages work
 * differently: each edit goes at once into a working highlighter held by the dialog, which
 * recolours the sample, and the dialog's LoadPages and SavePages copy the colours from and to the
 * properties. Pages keep plain pointers to their options or highlighter, so these must outlive the
 * pages.
 */
#include "fruTextEditorOptions.h"

#include "ColorComboBox.h"
#include "DBAEditorOptions.h"
#include "cCustomHighlighter.h"
#include "dmImages.h"
#include "fruSynEditImp.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// The default entry of the code-folding line colour (the medium grey of the folding options).
constexpr TColor clMedGray = TColor::FromRgb(0xA0, 0xA0, 0xA4);

// Name and caption are read as Latin-1, so other characters do not belong in these literals. An
// "&" in the caption marks the keyboard shortcut.
QCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QSpinBox* NewSpin(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  // The range also clamps values set by code: with a minimum of 1 a stored 0 shows as 1, and the
  // page then writes 1 back.
  spin->setRange(minimum, maximum);
  spin->setMinimumWidth(90);
  return spin;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption, QWidget* buddy) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  // The "&" letter of the caption moves the focus to the buddy, so the control has to be created
  // before its label.
  label->setBuddy(buddy);
  return label;
}

// Sets up the choice of colours only; the current colour comes later, from ReadOptions or
// ShowElement.
TColorComboBox* NewColorCombo(QWidget* parent, const char* name, TColor defaultColor) {
  auto* combo = new TColorComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->SetStandardColors(defaultColor);
  combo->setMinimumWidth(160);
  return combo;
}

}  // namespace

// The sample mixes a declaration, tags, attributes, a quoted string and a bare number, so that a
// change to one element has something to show on. Lines are joined with CR LF and the last one has
// no line end.
QString GetXMLSampleText() {
  return QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
                     QStringLiteral("<Greeting>"), QStringLiteral("\t<Text"),
                     QStringLiteral("\t\tValue=\"Long live SQL Velmora!\""), QStringLiteral("\t\tData=15 />"),
                     QStringLiteral("</Greeting>")}
      .join(QStringLiteral("\r\n"));
}

// Holds a comment, strings, variables, a number and a keyword between the PHP tags, joined like
// the XML sample.
QString GetPHPSampleText() {
  return QStringList{QStringLiteral("<?php"), QStringLiteral("//comment "),
                     QStringLiteral("echo '<p>Hello World</p>';"),
                     QStringLiteral("$foo = array('a' => 123, 'b' => true);"), QStringLiteral("$bar = $foo['a'];"),
                     QStringLiteral("?>")}
      .join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------------------------------
// General

TfrmTextEditorGeneralOptionsPage::TfrmTextEditorGeneralOptionsPage(QWidget* owner, TEditorGeneral* options,
                                                                   int pageId, int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext), FOptions(options) {
  // FOptions is used without a check in ReadOptions and WriteOptions, so a missing object has to
  // show up here.
  VG_ASSERT(options, "TfrmTextEditorGeneralOptionsPage: no options");
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  auto* editor = new QGroupBox(QStringLiteral(" Editor options "), client);
  auto* editorLayout = new QGridLayout(editor);
  chAutoIndent = NewCheck(editor, "chAutoIndent", "&Auto indent");
  chInsertMode = NewCheck(editor, "chInsertMode", "&Insert mode");
  chSyntaxHighlight = NewCheck(editor, "chSyntaxHighlight", "Use syntax &highlight");
  chShowHyperlinks = NewCheck(editor, "chShowHyperlinks", "Always show &links");
  chShowLineNums = NewCheck(editor, "chShowLineNums", "Show line &numbers");
  chShowSpecialChars = NewCheck(editor, "chShowSpecialChars", "Show special chars");
  const QList<QCheckBox*> boxes{chAutoIndent, chInsertMode,   chSyntaxHighlight,
                                chShowHyperlinks, chShowLineNums, chShowSpecialChars};
  // Fills column by column, three boxes each: index 4, chShowLineNums, lands in row 1 of column 1.
  // The order of the list is thus the order on screen.
  for (int i = 0; i < boxes.size(); ++i) editorLayout->addWidget(boxes.at(i), i % 3, i / 3);
  layout->addWidget(editor);

  auto* tabs = new QGroupBox(QStringLiteral(" Tabs "), client);
  auto* tabsLayout = new QGridLayout(tabs);
  chSmartTabs = NewCheck(tabs, "chSmartTabs", "Use &smart tabs");
  edTabStops = NewSpin(tabs, "edTabStops", 1, INT_MAX);
  laTabStops = NewLabel(tabs, "laTabStops", "&Tab stops", edTabStops);
  chTabsToSpaces = NewCheck(tabs, "chTabsToSpaces", "Convert tabs to spaces");
  tabsLayout->addWidget(chSmartTabs, 0, 0);
  tabsLayout->addWidget(chTabsToSpaces, 1, 0);
  tabsLayout->addWidget(laTabStops, 0, 1);
  tabsLayout->addWidget(edTabStops, 0, 2);
  // The empty column 3 takes the spare width, so the controls keep together at the left.
  tabsLayout->setColumnStretch(3, 1);
  layout->addWidget(tabs);

  auto* undo = new QHBoxLayout();
  edUndoLimit = NewSpin(client, "edUndoLimit", 0, INT_MAX);
  laUndoLimit = NewLabel(client, "laUndoLimit", "&Undo limit", edUndoLimit);
  undo->addWidget(laUndoLimit);
  undo->addWidget(edUndoLimit);
  undo->addStretch();
  layout->addLayout(undo);
  layout->addStretch();
  SetClientControl(client);
  // setChecked emits toggled as well when it changes the state, so loading the options updates the
  // tab stop controls just as a click does.
  connect(chSmartTabs, &QCheckBox::toggled, this, [this] { UpdateControls(); });
}

void TfrmTextEditorGeneralOptionsPage::ReadOptions() {
  chAutoIndent->setChecked(FOptions->GetAutoIndent());
  chInsertMode->setChecked(FOptions->GetInsertMode());
  chSyntaxHighlight->setChecked(FOptions->GetSyntaxHighlight());
  chShowHyperlinks->setChecked(FOptions->GetShowHyperlinks());
  chShowLineNums->setChecked(FOptions->GetShowLineNums());
  chShowSpecialChars->setChecked(FOptions->GetShowSpecialChars());
  chSmartTabs->setChecked(FOptions->GetSmartTabs());
  // Filled even when smart tabs grey the box out, because WriteOptions stores whatever it holds.
  edTabStops->setValue(FOptions->GetTabStops());
  chTabsToSpaces->setChecked(FOptions->GetTabsToSpaces());
  edUndoLimit->setValue(FOptions->GetUndoLimit());
}

void TfrmTextEditorGeneralOptionsPage::WriteOptions() {
  FOptions->SetAutoIndent(chAutoIndent->isChecked());
  FOptions->SetInsertMode(chInsertMode->isChecked());
  FOptions->SetSyntaxHighlight(chSyntaxHighlight->isChecked());
  FOptions->SetShowHyperlinks(chShowHyperlinks->isChecked());
  FOptions->SetShowLineNums(chShowLineNums->isChecked());
  FOptions->SetShowSpecialChars(chShowSpecialChars->isChecked());
  FOptions->SetSmartTabs(chSmartTabs->isChecked());
  FOptions->SetTabStops(edTabStops->value());
  FOptions->SetTabsToSpaces(chTabsToSpaces->isChecked());
  FOptions->SetUndoLimit(edUndoLimit->value());
}

// The box is only greyed, not emptied: with smart tabs on and 4 in the box, 4 is still stored and
// is there again when smart tabs are turned off.
void TfrmTextEditorGeneralOptionsPage::UpdateControls() {
  edTabStops->setEnabled(!chSmartTabs->isChecked());
  laTabStops->setEnabled(edTabStops->isEnabled());
}

// ---------------------------------------------------------------------------------------------------
// Display

TfrmTextEditorDisplayOptionsPage::TfrmTextEditorDisplayOptionsPage(QWidget* owner, TEditorDisplay* options,
                                                                   int pageId, int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext), FOptions(options) {
  VG_ASSERT(options, "TfrmTextEditorDisplayOptionsPage: no options");
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  auto* fonts = new QGridLayout();
  cbEditFont = new QFontComboBox(client);
  cbEditFont->setObjectName(QStringLiteral("cbEditFont"));
  // No filter, so proportional fonts are offered along with the fixed-width ones.
  cbEditFont->setFontFilters(QFontComboBox::AllFonts);
  cbEditFontSize = new QComboBox(client);
  cbEditFontSize->setObjectName(QStringLiteral("cbEditFontSize"));
  // Editable, so sizes outside the list such as 9 or 13 can be typed. The text can then be
  // anything, which is why WriteOptions and UpdateSample parse it and check the result.
  cbEditFontSize->setEditable(true);
  cbEditFontSize->addItems({"8", "10", "11", "12", "14", "16", "18", "20", "22", "26"});
  fonts->addWidget(NewLabel(client, "laEditorFont", "Editor &font", cbEditFont), 0, 0);
  fonts->addWidget(cbEditFont, 1, 0);
  fonts->addWidget(NewLabel(client, "laSize", "Font &size", cbEditFontSize), 0, 1);
  fonts->addWidget(cbEditFontSize, 1, 1);
  fonts->setColumnStretch(0, 1);
  layout->addLayout(fonts);

  auto* margins = new QGroupBox(QStringLiteral(" Margin and gutter "), client);
  auto* marginsLayout = new QGridLayout(margins);
  chRightMarginVisible = NewCheck(margins, "chRightMarginVisible", "Visible right &margin");
  edRightMargin = NewSpin(margins, "edRightMargin", 0, 9999);
  chGutterVisible = NewCheck(margins, "chGutterVisible", "&Visible gutter");
  edGutterWidth = NewSpin(margins, "edGutterWidth", 20, 9999);
  marginsLayout->addWidget(chRightMarginVisible, 0, 0);
  marginsLayout->addWidget(NewLabel(margins, "laRightMargin", "&Right margin", edRightMargin), 0, 1);
  marginsLayout->addWidget(edRightMargin, 0, 2);
  marginsLayout->addWidget(chGutterVisible, 1, 0);
  marginsLayout->addWidget(NewLabel(margins, "laGutterWidth", "&Gutter width", edGutterWidth), 1, 1);
  marginsLayout->addWidget(edGutterWidth, 1, 2);
  marginsLayout->setColumnStretch(3, 1);
  layout->addWidget(margins);

  paSample = new QLabel(QStringLiteral("Sample text 12345"), client);
  paSample->setObjectName(QStringLiteral("paSample"));
  paSample->setAlignment(Qt::AlignCenter);
  paSample->setFrameShape(QFrame::StyledPanel);
  paSample->setFrameShadow(QFrame::Sunken);
  // A label paints no background of its own; the Base role together with the automatic fill gives
  // it the background of an edit field.
  paSample->setBackgroundRole(QPalette::Base);
  paSample->setAutoFillBackground(true);
  paSample->setMinimumHeight(80);
  layout->addWidget(paSample, 1);
  SetClientControl(client);
  // Both signals also fire while ReadOptions fills the controls, so the sample may be redrawn for
  // a half-loaded font; the call at the end of ReadOptions settles it.
  connect(cbEditFont, &QFontComboBox::currentFontChanged, this, [this] { UpdateSample(); });
  connect(cbEditFontSize, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
}

void TfrmTextEditorDisplayOptionsPage::ReadOptions() {
  chRightMarginVisible->setChecked(FOptions->GetVisibleRightMargin());
  chGutterVisible->setChecked(FOptions->GetVisibleGutter());
  edRightMargin->setValue(FOptions->GetRightMargin());
  // A stored width below the least one shows (and is stored again) as the least one.
  edGutterWidth->setMinimum(20);
  edGutterWidth->setValue(std::max(FOptions->GetGutterWidth(), 20));
  cbEditFont->setCurrentFont(QFont(FOptions->GetEditorFontGroup()->GetName()));
  // In an editable combo box this sets the edit text, so a stored size that is not in the list
  // shows as well.
  cbEditFontSize->setCurrentText(QString::number(FOptions->GetEditorFontGroup()->GetSize()));
  // Needed when the stored font and size equal what the controls already held: no change signal
  // comes then.
  UpdateSample();
}

void TfrmTextEditorDisplayOptionsPage::WriteOptions() {
  FOptions->SetVisibleRightMargin(chRightMarginVisible->isChecked());
  FOptions->SetVisibleGutter(chGutterVisible->isChecked());
  FOptions->SetRightMargin(edRightMargin->value());
  FOptions->SetGutterWidth(edGutterWidth->value());
  FOptions->GetEditorFontGroup()->SetName(cbEditFont->currentFont().family());
  // A size that is not a whole number leaves the stored size as it is.
  bool ok = false;
  // " 12 " gives 12; "10.5" and an empty text fail to parse, and "0" or "-3" parse but are turned
  // down by the test for a positive size.
  const int size = cbEditFontSize->currentText().trimmed().toInt(&ok);
  if (ok && size > 0) FOptions->GetEditorFontGroup()->SetSize(size);
}

void TfrmTextEditorDisplayOptionsPage::UpdateSample() {
  QFont font(cbEditFont->currentFont().family());
  bool ok = false;
  const int size = cbEditFontSize->currentText().trimmed().toInt(&ok);
  // Qt requires a point size above zero. The 10 serves the preview alone; for the same text
  // WriteOptions keeps the stored size.
  font.setPointSize(ok && size > 0 ? size : 10);
  paSample->setFont(font);
}

// ---------------------------------------------------------------------------------------------------
// Highlighter colours

TfrmTextEditorHighlighterOptionsPage::TfrmTextEditorHighlighterOptionsPage(QWidget* owner,
                                                                           TCustomHighlighter* highlighter,
                                                                           const QString& sampleText, int pageId,
                                                                           int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext), FHighlighter(highlighter) {
  // The constructor already reads the highlighter's attributes and subscribes to it, and the
  // destructor uses it again.
  VG_ASSERT(highlighter, "TfrmTextEditorHighlighterOptionsPage: no highlighter");
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  auto* top = new QHBoxLayout();
  auto* elements = new QVBoxLayout();
  lbElements = new QListWidget(client);
  lbElements->setObjectName(QStringLiteral("lbElements"));
  lbElements->setMinimumWidth(140);
  elements->addWidget(NewLabel(client, "laElements", "&Element", lbElements));
  elements->addWidget(lbElements, 1);
  top->addLayout(elements, 1);

  auto* right = new QVBoxLayout();
  auto* attributes = new QGroupBox(QStringLiteral(" Text attributes "), client);
  auto* attributesLayout = new QVBoxLayout(attributes);
  chBold = NewCheck(attributes, "chBold", "&Bold");
  chItalic = NewCheck(attributes, "chItalic", "&Italic");
  chUnderline = NewCheck(attributes, "chUnderline", "&Underline");
  for (QCheckBox* box : {chBold, chItalic, chUnderline}) attributesLayout->addWidget(box);
  auto* defaults = new QGroupBox(QStringLiteral(" Use defaults for "), client);
  auto* defaultsLayout = new QVBoxLayout(defaults);
  chUseDefaultForeground = NewCheck(defaults, "chUseDefaultForeground", "Foreground");
  chUseDefaultBackground = NewCheck(defaults, "chUseDefaultBackground", "Background");
  defaultsLayout->addWidget(chUseDefaultForeground);
  defaultsLayout->addWidget(chUseDefaultBackground);
  auto* groups = new QHBoxLayout();
  groups->addWidget(attributes);
  groups->addWidget(defaults);
  right->addLayout(groups);
  cbForeground = NewColorCombo(client, "cbForeground", clWindowText);
  laForeground = NewLabel(client, "laForeground", "&Foreground color", cbForeground);
  cbBackground = NewColorCombo(client, "cbBackground", clWindow);
  laBackground = NewLabel(client, "laBackground", "Back&ground color", cbBackground);
  auto* colours = new QGridLayout();
  colours->addWidget(laForeground, 0, 0);
  colours->addWidget(cbForeground, 1, 0);
  colours->addWidget(laBackground, 0, 1);
  colours->addWidget(cbBackground, 1, 1);
  right->addLayout(colours);
  right->addStretch();
  top->addLayout(right, 2);
  layout->addLayout(top);

  // The sample: a read-only editor of the program's editor class in the working colours.
  TCommonFormManager* manager = GetFormManager();
  // The form manager decides on the editor class; without one the plain TfrmSynEditImp serves as
  // the sample.
  FSample = manager ? manager->CreateEditorFrame(client)
                    : TTextEditorFrameClass::Of<TfrmSynEditImp>().Create(client);
  FSample->setObjectName(QStringLiteral("frmSample"));
  FSample->setMinimumHeight(120);
  FSample->SetText(sampleText);
  FSample->SetReadOnly(true);
  FSample->ApplyHighlighter(FHighlighter);
  layout->addWidget(FSample, 1);
  SetClientControl(client);

  // Row i of the list stands for attribute i of the highlighter, and GetSelectedAttribute relies
  // on that. Sorting or filtering the list would make edits land on the wrong element.
  for (int i = 0; i < FHighlighter->AttributeCount(); ++i) lbElements->addItem(FHighlighter->Attributes(i)->GetName());
  // The row is set before the list's signal is connected, so the controls are filled by the
  // explicit ShowElement below. The controls' own signals are connected after that, so this first
  // fill writes nothing back.
  lbElements->setCurrentRow(0);
  FHighlighter->GetAttributesChangedNotifier()->Subscribe(
      TNotifyEvent::Bind<&TfrmTextEditorHighlighterOptionsPage::HighlighterChanged>(this));
  ShowElement();

  // currentRowChanged covers the arrow keys as well as the mouse, whatever the name of the handler
  // says.
  connect(lbElements, &QListWidget::currentRowChanged, this, [this] { lbElementsClick(); });
  // Every control leads to the same ElementChanged, which writes the whole attribute from all the
  // controls instead of the one that changed.
  for (QCheckBox* box : {chBold, chItalic, chUnderline, chUseDefaultForeground, chUseDefaultBackground})
    connect(box, &QCheckBox::toggled, this, [this] { ElementChanged(); });
  connect(cbForeground, &TColorComboBox::ColorChanged, this, [this] { ElementChanged(); });
  connect(cbBackground, &TColorComboBox::ColorChanged, this, [this] { ElementChanged(); });
}

// The highlighter belongs to the dialog and must still exist here, so the pages have to be deleted
// before the dialog's highlighters. The same method and object as in the constructor name the
// subscription to drop.
TfrmTextEditorHighlighterOptionsPage::~TfrmTextEditorHighlighterOptionsPage() {
  FHighlighter->GetAttributesChangedNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfrmTextEditorHighlighterOptionsPage::HighlighterChanged>(this));
}

TTextAttribute* TfrmTextEditorHighlighterOptionsPage::GetSelectedAttribute() const {
  const int row = lbElements->currentRow();
  // The current row is -1 when nothing is selected; callers get null for that and leave the
  // attributes alone.
  return row >= 0 && row < FHighlighter->AttributeCount() ? FHighlighter->Attributes(row) : nullptr;
}

void TfrmTextEditorHighlighterOptionsPage::ShowElement() {
  TTextAttribute* attribute = GetSelectedAttribute();
  if (!attribute) return;
  // Each setter below can emit a change signal. Without the flag ElementChanged would run after
  // the first one and write the controls still showing the previous element into the new one.
  FLoading = true;
  chUseDefaultForeground->setChecked(attribute->GetUseDefaultForeground());
  chUseDefaultBackground->setChecked(attribute->GetUseDefaultBackground());
  chBold->setChecked(attribute->GetStyle().testFlag(fsBold));
  chItalic->setChecked(attribute->GetStyle().testFlag(fsItalic));
  chUnderline->setChecked(attribute->GetStyle().testFlag(fsUnderline));
  const TTextAttribute* defaults = FHighlighter->GetDefault();
  // An element that uses the default foreground shows the colour of the default attribute instead
  // of its own. Clearing the box then starts from the colour in view, since ElementChanged stores
  // what the combo holds. Without a default attribute its own colour shows.
  cbForeground->SetColorValue(attribute->GetUseDefaultForeground() && defaults ? defaults->GetForeground()
                                                                                 : attribute->GetForeground());
  cbBackground->SetColorValue(attribute->GetUseDefaultBackground() && defaults ? defaults->GetBackground()
                                                                                 : attribute->GetBackground());
  FLoading = false;
  UpdateControls();
}

void TfrmTextEditorHighlighterOptionsPage::UpdateControls() {
  const TTextAttribute* attribute = GetSelectedAttribute();
  // The default and the selected-text attributes have fixed style and default boxes, as has the
  // case of no element at all. Their colours hang on the two default boxes alone, so they can be
  // edited while those are clear.
  const bool own = attribute && attribute != FHighlighter->GetDefault() && attribute != FHighlighter->GetSelected();
  for (QCheckBox* box : {chBold, chItalic, chUnderline, chUseDefaultForeground, chUseDefaultBackground})
    box->setEnabled(own);
  cbForeground->setEnabled(!chUseDefaultForeground->isChecked());
  laForeground->setEnabled(cbForeground->isEnabled());
  cbBackground->setEnabled(!chUseDefaultBackground->isChecked());
  laBackground->setEnabled(cbBackground->isEnabled());
}

void TfrmTextEditorHighlighterOptionsPage::ElementChanged() {
  // Signals raised while ShowElement fills the controls, or while an edit is being stored, end
  // here.
  if (FLoading) return;
  TTextAttribute* attribute = GetSelectedAttribute();
  if (!attribute) return;
  // Stays set until after EndUpdate, so a notification raised by this edit recolours the sample in
  // HighlighterChanged but does not refill the controls the user is working with.
  FLoading = true;
  FHighlighter->BeginUpdate();
  attribute->SetUseDefaultForeground(chUseDefaultForeground->isChecked());
  attribute->SetUseDefaultBackground(chUseDefaultBackground->isChecked());
  // Built anew from the three boxes, so clearing a box removes its flag from the attribute.
  TFontStyles style;
  style.setFlag(fsBold, chBold->isChecked());
  style.setFlag(fsItalic, chItalic->isChecked());
  style.setFlag(fsUnderline, chUnderline->isChecked());
  attribute->SetStyle(style);
  attribute->SetForeground(cbForeground->GetColorValue());
  attribute->SetBackground(cbBackground->GetColorValue());
  FHighlighter->EndUpdate();
  FLoading = false;
  // Ticking or clearing a default box enables or greys the colour combo beside it, so the states
  // are worked out again after each edit.
  UpdateControls();
}

// Runs for edits made on this page as well as for outside changes; the sample gets the highlighter
// again in both cases, the controls only in the second.
void TfrmTextEditorHighlighterOptionsPage::HighlighterChanged(TObject*) {
  if (FSample) FSample->ApplyHighlighter(FHighlighter);
  // A change from elsewhere (loading, defaults) shows in the controls too.
  if (!FLoading) ShowElement();
}

void TfrmTextEditorHighlighterOptionsPage::lbElementsClick() {
  ShowElement();
  // The selection colours can be seen only on selected text, so a few characters at the start of
  // the sample are selected for this element. The first test keeps a missing element from matching
  // a highlighter without a selected-text attribute.
  if (GetSelectedAttribute() && GetSelectedAttribute() == FHighlighter->GetSelected()) {
    FSample->SetSelStart(1);
    FSample->SetSelEnd(9);
  } else {
    // Any other element clears the selection, which would otherwise cover the colours being
    // edited.
    FSample->SetSelStart(0);
    FSample->SetSelEnd(0);
  }
}

void TfrmTextEditorHighlighterOptionsPage::ResetToDefaults() {
  // A temporary set of properties supplies the default colours, so the dialog's own properties
  // stay as they are. Only the working highlighter changes; the reset is stored when SavePages
  // runs.
  TEditorProperties defaults;
  defaults.SetDefaults();
  // A highlighter kind without an entry in the properties falls back to the defaults built into
  // the highlighter.
  if (TEditorSyn* syn = defaults.GetSynForKind(FHighlighter->GetKind()))
    syn->AssignToHighlighter(FHighlighter);
  else
    FHighlighter->ResetDefaults();
  // Fills the controls for the selected element even if the reset raised no notification.
  ShowElement();
}

// ---------------------------------------------------------------------------------------------------
// Code folding

TfrmTextEditorCodeFoldingOptionsPage::TfrmTextEditorCodeFoldingOptionsPage(QWidget* owner,
                                                                           TEditorCodeFolding* options, int pageId,
                                                                           int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext), FOptions(options) {
  VG_ASSERT(options, "TfrmTextEditorCodeFoldingOptionsPage: no options");
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  auto* group = new QGroupBox(QStringLiteral(" Options "), client);
  auto* grid = new QGridLayout(group);
  chCodeFolding = NewCheck(group, "chCodeFolding", "&Enable code folding");
  // The colour given here is the combo's default entry, not the current value, which ReadOptions
  // sets.
  cbLineColor = NewColorCombo(group, "cbLineColor", clMedGray);
  laLineColor = NewLabel(group, "laLineColor", "Line Color:", cbLineColor);
  cbHintBackColor = NewColorCombo(group, "cbHintBackColor", clInfoBk);
  laHintBackColor = NewLabel(group, "laHintBackColor", "Hint Back Color:", cbHintBackColor);
  cbHintFontColor = NewColorCombo(group, "cbHintFontColor", clInfoText);
  laHintFontColor = NewLabel(group, "laHintFontColor", "Hint Font Color:", cbHintFontColor);
  // Spans the label and the combo column, so the long caption does not widen the labels below it.
  grid->addWidget(chCodeFolding, 0, 0, 1, 2);
  grid->addWidget(laLineColor, 1, 0);
  grid->addWidget(cbLineColor, 1, 1);
  grid->addWidget(laHintBackColor, 2, 0);
  grid->addWidget(cbHintBackColor, 2, 1);
  grid->addWidget(laHintFontColor, 3, 0);
  grid->addWidget(cbHintFontColor, 3, 1);
  grid->setColumnStretch(2, 1);
  layout->addWidget(group);
  layout->addStretch();
  SetClientControl(client);
  connect(chCodeFolding, &QCheckBox::toggled, this, [this] { UpdateControls(); });
}

void TfrmTextEditorCodeFoldingOptionsPage::ReadOptions() {
  chCodeFolding->setChecked(FOptions->Enabled);
  cbLineColor->SetColorValue(FOptions->LineColor);
  cbHintBackColor->SetColorValue(FOptions->HintBackColor);
  cbHintFontColor->SetColorValue(FOptions->HintFontColor);
}

// The colours are stored even with folding turned off, so they are back when it is turned on
// again.
void TfrmTextEditorCodeFoldingOptionsPage::WriteOptions() {
  FOptions->Enabled = chCodeFolding->isChecked();
  FOptions->LineColor = cbLineColor->GetColorValue();
  FOptions->HintBackColor = cbHintBackColor->GetColorValue();
  FOptions->HintFontColor = cbHintFontColor->GetColorValue();
}

void TfrmTextEditorCodeFoldingOptionsPage::UpdateControls() {
  const bool on = chCodeFolding->isChecked();
  // The list type is spelled out because labels and combos have different pointer types, from
  // which a plain braced list could not deduce a common one.
  for (QWidget* control : std::initializer_list<QWidget*>{laLineColor, cbLineColor, laHintBackColor, cbHintBackColor,
                                                          laHintFontColor, cbHintFontColor})
    control->setEnabled(on);
}

// ---------------------------------------------------------------------------------------------------
// Code insight

TfrmTextEditorCodeInsightOptionsPage::TfrmTextEditorCodeInsightOptionsPage(QWidget* owner,
                                                                           TEditorCodeInsight* options, int pageId,
                                                                           int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext), FOptions(options) {
  VG_ASSERT(options, "TfrmTextEditorCodeInsightOptionsPage: no options");
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  auto* group = new QGroupBox(QStringLiteral(" Automatic features "), client);
  auto* grid = new QGridLayout(group);
  chCompletion = NewCheck(group, "chCompletion", "Code &completion");
  edCodeDelay = NewSpin(group, "edCodeDelay", 0, INT_MAX);
  // Affects the arrows and the wheel only; a delay such as 250 can still be typed.
  edCodeDelay->setSingleStep(100);
  laCodeDelay = NewLabel(group, "laCodeDelay", "&Delay (milliseconds)", edCodeDelay);
  cbCodeCase = new QComboBox(group);
  cbCodeCase->setObjectName(QStringLiteral("cbCodeCase"));
  // The position is the stored value: 0 lower, 1 upper, 2 first upper. Reordering the entries
  // would change the meaning of options already saved.
  cbCodeCase->addItems({QStringLiteral("Lower"), QStringLiteral("Upper"), QStringLiteral("First upper")});
  laCodeCase = NewLabel(group, "laCodeCase", "Code c&ase", cbCodeCase);
  grid->addWidget(chCompletion, 0, 0, 1, 2);
  grid->addWidget(laCodeDelay, 1, 0);
  grid->addWidget(edCodeDelay, 1, 1);
  grid->addWidget(laCodeCase, 2, 0);
  grid->addWidget(cbCodeCase, 2, 1);
  grid->setColumnStretch(2, 1);
  layout->addWidget(group);
  layout->addStretch();
  SetClientControl(client);
  connect(chCompletion, &QCheckBox::toggled, this, [this] { UpdateControls(); });
}

void TfrmTextEditorCodeInsightOptionsPage::ReadOptions() {
  chCompletion->setChecked(FOptions->CodeCompletion);
  edCodeDelay->setValue(FOptions->CodeDelay);
  // An ordinal outside 0 to 2 leaves the box without a selection, index -1.
  cbCodeCase->setCurrentIndex(FOptions->CodeCase);
}

void TfrmTextEditorCodeInsightOptionsPage::WriteOptions() {
  FOptions->CodeCompletion = chCompletion->isChecked();
  FOptions->CodeDelay = edCodeDelay->value();
  // With nothing selected the stored case is kept, so an ordinal this page cannot show is not
  // overwritten.
  if (cbCodeCase->currentIndex() >= 0) FOptions->SetCodeCaseOrdinal(cbCodeCase->currentIndex());
}

// Greyed controls keep their values, and WriteOptions stores them whether completion is on or off.
void TfrmTextEditorCodeInsightOptionsPage::UpdateControls() {
  const bool on = chCompletion->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{laCodeDelay, laCodeCase, edCodeDelay, cbCodeCase})
    control->setEnabled(on);
}

// ---------------------------------------------------------------------------------------------------
// TfrmTextEditorOptions

TfrmTextEditorOptions::TfrmTextEditorOptions(QWidget* owner, const QString& sampleSQL, TEditorProperties* properties)
    : TfrmOptions(owner), FProperties(properties), FSampleSQL(sampleSQL) {
  VG_ASSERT(properties, "TfrmTextEditorOptions: no editor properties");
  setObjectName(QStringLiteral("frmTextEditorOptions"));
  SetImages(&GetImagesModule()->ilEditorOptions);
  // The dialog edits these working highlighters instead of the stored colours. SQL gets its stored
  // colours right here, XML and PHP get theirs in LoadPages.
  FSQLHighlighter = NewHighlighter<TSQLHighlighter>();
  FProperties->GetSQLSyn()->AssignToHighlighter(FSQLHighlighter.get());
  FXMLHighlighter = NewHighlighter<TXMLHighlighter>();
  FPHPHighlighter = NewHighlighter<TPHPHighlighter>();
}

TfrmTextEditorOptions::~TfrmTextEditorOptions() {
  // The colour pages listen to the working highlighters: they go first.
  for (int i = 0; i < GetPageCount(); ++i) delete GetPage(i);
}

void TfrmTextEditorOptions::CreatePages() {
  auto caption = [](const char* key, const char* text) {
    return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
  };
  // Each of these pages gets just its own section of the properties, so the order in which pages
  // are read or written does not matter between them.
  AddPage(CreateFrame<TfrmTextEditorGeneralOptionsPage>(nullptr, FProperties->GetGeneral(), 11010, 60041), 0, nullptr,
          caption("langGeneral", "General"));
  AddPage(CreateFrame<TfrmTextEditorDisplayOptionsPage>(nullptr, FProperties->GetDisplay(), 11020, 60042), 1, nullptr,
          caption("langDisplay", "Display"));
  // One page class serves the three languages; the highlighter and the sample text make the
  // difference. It gets a working highlighter, not a section of the properties.
  AddPage(CreateFrame<TfrmTextEditorHighlighterOptionsPage>(nullptr, FSQLHighlighter.get(), FSampleSQL, 11030, 60043),
          2, nullptr, caption("langSQLHighlight", "SQL Highlight"));
  AddPage(CreateFrame<TfrmTextEditorHighlighterOptionsPage>(nullptr, FXMLHighlighter.get(), GetXMLSampleText(), 11040,
                                                            60044),
          2, nullptr, caption("langXMLHighlight", "XML Highlight"));
  AddPage(CreateFrame<TfrmTextEditorHighlighterOptionsPage>(nullptr, FPHPHighlighter.get(), GetPHPSampleText(), 11050,
                                                            60047),
          2, nullptr, caption("langPHPHighlight", "PHP Highlight"));
  AddPage(CreateFrame<TfrmTextEditorCodeFoldingOptionsPage>(nullptr, FProperties->GetCodeFolding(), 11060, 60046), 4,
          nullptr, caption("langCodeFolding", "Code Folding"));
  AddPage(CreateFrame<TfrmTextEditorCodeInsightOptionsPage>(nullptr, FProperties->GetCodeInsight(), 11070, 60045), 3,
          nullptr, caption("langCodeInsight", "Code Insight"));
}

void TfrmTextEditorOptions::LoadPages() {
  TfrmOptions::LoadPages();
  // Copying into the working highlighters discards colour edits not saved yet. The pages listen to
  // them, so sample and controls follow through HighlighterChanged.
  FProperties->GetSQLSyn()->AssignToHighlighter(FSQLHighlighter.get());
  FProperties->GetXMLSyn()->AssignToHighlighter(FXMLHighlighter.get());
  FProperties->GetPHPSyn()->AssignToHighlighter(FPHPHighlighter.get());
}

void TfrmTextEditorOptions::SavePages() {
  TfrmOptions::SavePages();
  // The way back from LoadPages, and the only place here where edited colours enter the
  // properties. If the dialog closes without it, the stored colours stay as they were.
  FProperties->GetSQLSyn()->AssignFromHighlighter(FSQLHighlighter.get());
  FProperties->GetXMLSyn()->AssignFromHighlighter(FXMLHighlighter.get());
  FProperties->GetPHPSyn()->AssignFromHighlighter(FPHPHighlighter.get());
}
