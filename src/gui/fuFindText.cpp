/*
 * Lets the user edit a shared TSearchInfo through two modal dialogs built on one base. The base
 * makes the option boxes and the three two-way groups, and each subclass makes its combos and
 * arranges everything in a grid. On showing, values flow from the parameters into the controls;
 * after an accepted close, the Show functions call StoreSearchInfo to copy them back. The
 * parameters are not owned here and must outlive the dialog, while a cancelled dialog leaves them
 * as they were.
 */
#include "fuFindText.h"

#include "GUIUtils.h"
#include "TaskDialog.h"
#include "uException.h"
#include "uSearchInfo.h"
#include "uVCLUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kFindHelpContext = 50070;
constexpr int kReplaceHelpContext = 50075;

// An editable combo of earlier texts that never completes or opens its list while typing.
QComboBox* MakeHistoryCombo(QWidget* parent, const char* name, const QStringList& history) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setEditable(true);
  // NoInsert keeps Enter from adding the typed text to the list; the histories belong to the
  // search parameters.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // An editable combo gets a completer of its own, which would finish words while typing. It can
  // be removed only once setEditable has made the line edit.
  combo->setCompleter(nullptr);
  // Adding items to an empty combo selects the first one, so the edit shows the first history
  // entry until DoShow sets the proper text.
  combo->addItems(history);
  combo->setMinimumWidth(220);
  return combo;
}

// Without access keys the ampersands are taken out, so "&Forward" becomes "Forward".
QString Caption(const char* text, bool accessKeys) {
  QString caption = QString::fromLatin1(text);
  if (!accessKeys) caption.remove(u'&');
  return caption;
}

TTwoWayChoice MakeChoice(QWidget* parent, const char* name, const char* title, const char* first,
                         const char* second, bool accessKeys) {
  TTwoWayChoice choice;
  choice.Group = new QGroupBox(QString::fromLatin1(title), parent);
  choice.Group->setObjectName(QLatin1String(name));
  // Radio buttons with the same parent exclude each other, so each pair needs its own group box as
  // parent to stay independent of the other pairs.
  choice.First = new QRadioButton(Caption(first, accessKeys), choice.Group);
  choice.Second = new QRadioButton(Caption(second, accessKeys), choice.Group);
  auto* layout = new QVBoxLayout(choice.Group);
  layout->addWidget(choice.First);
  layout->addWidget(choice.Second);
  choice.First->setChecked(true);
  return choice;
}

// Sets or clears one flag and leaves the rest: clearing binary 100 in 101 gives 001. The casts are
// needed because the bit operators widen quint8 to int.
void SetBit(quint8& options, quint8 bit, bool on) {
  options = on ? quint8(options | bit) : quint8(options & ~bit);
}

}  // namespace

int TTwoWayChoice::Value() const {
  return Second->isChecked() ? 1 : 0;
}

// Any value other than 1 selects the first choice, so an unexpected stored number still leaves one
// button checked.
void TTwoWayChoice::SetValue(int value) {
  (value == 1 ? Second : First)->setChecked(true);
}

TfmCustomSearchText::TfmCustomSearchText(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                                         TSearchInfo* searchInfo)
    : TfmCoreOkDialog(owner, std::move(localizer)), FSearchInfo(searchInfo), FInitialText(initialText) {
  // Checked here, before the subclass constructors read the histories through the same pointer.
  VG_ASSERT(searchInfo != nullptr, "fuFindText: no search parameters");
}

TfmCustomSearchText::~TfmCustomSearchText() = default;

// Creates the groups but places none of them: the subclass adds them to its own grid. The access
// key switch affects the radio captions, while the option boxes keep theirs.
void TfmCustomSearchText::BuildOptions(QWidget* parent, bool accessKeys) {
  gbOptions = new QGroupBox(QStringLiteral(" Options "), parent);
  gbOptions->setObjectName(QStringLiteral("gbOptions"));
  cbCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), gbOptions);
  cbCaseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
  cbWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), gbOptions);
  cbWholeWords->setObjectName(QStringLiteral("cbWholeWords"));
  cbRegularExpressions = new QCheckBox(QStringLiteral("&Regular expressions"), gbOptions);
  cbRegularExpressions->setObjectName(QStringLiteral("cbRegularExpressions"));
  connect(cbRegularExpressions, &QCheckBox::toggled, this, [this] { UpdateWholeWords(); });
  auto* options = new QVBoxLayout(gbOptions);
  options->addWidget(cbCaseSensitive);
  options->addWidget(cbWholeWords);
  options->addWidget(cbRegularExpressions);
  FDirection = MakeChoice(parent, "rgDirection", " Direction ", "&Forward", "&Backward", accessKeys);
  FScope = MakeChoice(parent, "rgScope", " Scope ", "&Global", "&Selected text", accessKeys);
  FOrigin = MakeChoice(parent, "rgOrigin", " Origin ", "&From cursor", "&Entire scope", accessKeys);
}

// Disabling the box leaves its tick alone, so the choice is back when regular expressions are
// switched off, and StoreOptions reads the tick in either state.
void TfmCustomSearchText::UpdateWholeWords() {
  cbWholeWords->setEnabled(!cbRegularExpressions->isChecked());
}

QWidget* TfmCustomSearchText::GetDefaultFocusControl() {
  return cbFind;
}

void TfmCustomSearchText::ShowSearchInfo(const QString& findText) {
  cbFind->setEditText(findText);
  const quint8 options = FSearchInfo->Options;
  cbCaseSensitive->setChecked(options & soCaseSensitive);
  cbWholeWords->setChecked(options & soWholeWordsOnly);
  cbRegularExpressions->setChecked(options & soRegularExpressions);
  // Called directly because toggled is emitted only on a change: a box that already had the wanted
  // state would send nothing.
  UpdateWholeWords();
  FDirection.SetValue(FSearchInfo->Direction);
  FScope.SetValue(FSearchInfo->Scope);
  FOrigin.SetValue(FSearchInfo->Origin);
  // With the whole text selected, the first key typed replaces it.
  if (cbFind->lineEdit()) cbFind->lineEdit()->selectAll();
}

void TfmCustomSearchText::StoreOptions() {
  // Starts from the stored options rather than zero, so flags without a box here, such as the
  // replace ones, survive.
  quint8 options = FSearchInfo->Options;
  SetBit(options, soCaseSensitive, cbCaseSensitive->isChecked());
  SetBit(options, soWholeWordsOnly, cbWholeWords->isChecked());
  SetBit(options, soRegularExpressions, cbRegularExpressions->isChecked());
  FSearchInfo->Options = options;
  FSearchInfo->Direction = quint8(FDirection.Value());
  FSearchInfo->Scope = quint8(FScope.Value());
  FSearchInfo->Origin = quint8(FOrigin.Value());
}

// ---- find ----

TfmFindText::TfmFindText(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                         TSearchInfo* searchInfo)
    : TfmCustomSearchText(owner, std::move(localizer), initialText, searchInfo) {
  setObjectName(QStringLiteral("fmFindText"));
  setWindowTitle(QStringLiteral("Find text"));
  SetHelpContextSafe(this, kFindHelpContext);
  QWidget* client = ContentArea();
  auto* label = new QLabel(QStringLiteral("&Text to find"), client);
  cbFind = MakeHistoryCombo(client, "cbFind", searchInfo->FindHistory);
  label->setBuddy(cbFind);
  // The radio captions go without access keys here, while the find label and the option boxes keep
  // theirs.
  BuildOptions(client, false);
  auto* layout = new QGridLayout(client);
  layout->setContentsMargins(8, 8, 8, 0);
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(label);
  findRow->addWidget(cbFind, 1);
  layout->addLayout(findRow, 0, 0, 1, 2);
  layout->addWidget(FDirection.Group, 1, 0);
  layout->addWidget(FScope.Group, 1, 1);
  layout->addWidget(FOrigin.Group, 2, 0);
  layout->addWidget(gbOptions, 2, 1);
}

TfmFindText::~TfmFindText() = default;

void TfmFindText::DoShow() {
  // The text handed in wins over the last one searched for; a text of blanks counts as given here,
  // unlike in the replace dialog.
  ShowSearchInfo(FInitialText.isEmpty() ? FSearchInfo->FindText : FInitialText);
  TfmCustomSearchText::DoShow();
}

void TfmFindText::StoreSearchInfo() {
  FSearchInfo->SetFindText(cbFind->currentText());
  StoreOptions();
}

// ---- replace ----

TfmReplaceText::TfmReplaceText(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                               TSearchInfo* searchInfo)
    : TfmCustomSearchText(owner, std::move(localizer), initialText, searchInfo) {
  setObjectName(QStringLiteral("fmReplaceText"));
  setWindowTitle(QStringLiteral("Replace text"));
  SetHelpContextSafe(this, kReplaceHelpContext);
  QWidget* client = ContentArea();
  auto* findLabel = new QLabel(QStringLiteral("&Text to find"), client);
  cbFind = MakeHistoryCombo(client, "cbFind", searchInfo->FindHistory);
  findLabel->setBuddy(cbFind);
  auto* replaceLabel = new QLabel(QStringLiteral("Text to &replace"), client);
  cbReplace = MakeHistoryCombo(client, "cbReplace", searchInfo->ReplaceHistory);
  replaceLabel->setBuddy(cbReplace);
  BuildOptions(client, true);
  // This box can be added only after BuildOptions, which makes gbOptions and its layout. It needs
  // no place of its own in the grid below.
  cbPromptOnReplace = new QCheckBox(QStringLiteral("&Prompt on replace"), gbOptions);
  cbPromptOnReplace->setObjectName(QStringLiteral("cbPromptOnReplace"));
  gbOptions->layout()->addWidget(cbPromptOnReplace);

  auto* layout = new QGridLayout(client);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addWidget(findLabel, 0, 0);
  layout->addWidget(cbFind, 0, 1, 1, 2);
  layout->addWidget(replaceLabel, 1, 0);
  layout->addWidget(cbReplace, 1, 1, 1, 2);
  layout->addWidget(gbOptions, 2, 0, 1, 2);
  layout->addWidget(FDirection.Group, 2, 2);
  layout->addWidget(FScope.Group, 3, 0, 1, 2);
  layout->addWidget(FOrigin.Group, 3, 2);

  // Shares the parent of the OK button so that both can sit in the same row.
  buReplaceAll = new QPushButton(QStringLiteral("Replace &All"), GetOkButton()->parentWidget());
  buReplaceAll->setObjectName(QStringLiteral("buReplaceAll"));
  // With autoDefault off, the button does not become the default when focused, so Enter does not
  // start a replacement of everything.
  buReplaceAll->setAutoDefault(false);
  SetButtonModalResult(buReplaceAll, mrAll);
  // Inserting at the index of OK puts the new button just before it. The cast gives null for
  // another kind of layout, and the insertion is then skipped.
  if (auto* buttons = qobject_cast<QHBoxLayout*>(GetOkButton()->parentWidget()->layout()))
    buttons->insertWidget(buttons->indexOf(GetOkButton()), buReplaceAll);
}

TfmReplaceText::~TfmReplaceText() = default;

void TfmReplaceText::DoShow() {
  // Trimming serves only the test: two blanks fall back to the last search text, while " a " is
  // shown with its blanks.
  ShowSearchInfo(FInitialText.trimmed().isEmpty() ? FSearchInfo->FindText : FInitialText);
  cbReplace->setEditText(FSearchInfo->ReplaceText);
  cbPromptOnReplace->setChecked(FSearchInfo->Options & soPromptOnReplace);
  TfmCustomSearchText::DoShow();
}

void TfmReplaceText::StoreSearchInfo(int modalResult) {
  FSearchInfo->SetFindText(cbFind->currentText());
  FSearchInfo->SetReplaceText(cbReplace->currentText());
  // Both action flags are cleared first, so exactly one is set afterwards, even when an earlier
  // run left the other: mrAll gives soReplaceAll, anything else soReplace.
  quint8 options = FSearchInfo->Options & ~(soReplace | soReplaceAll);
  options |= modalResult == mrAll ? soReplaceAll : soReplace;
  SetBit(options, soPromptOnReplace, cbPromptOnReplace->isChecked());
  // Must be written before StoreOptions, which reads the options again and changes just its own
  // three flags. Writing this copy afterwards would undo them.
  FSearchInfo->Options = options;
  StoreOptions();
  FSearchInfo->DialogResult = modalResult;
}

bool ShowFindDialog(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                    TSearchInfo* searchInfo) {
  // The dialog lives on the stack, and its controls still hold the choices after ShowModal
  // returns, which is when they are copied.
  TfmFindText dialog(owner, std::move(localizer), initialText, searchInfo);
  if (dialog.ShowModal() != mrOk) return false;
  dialog.StoreSearchInfo();
  return true;
}

bool ShowReplaceDialog(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                       TSearchInfo* searchInfo) {
  TfmReplaceText dialog(owner, std::move(localizer), initialText, searchInfo);
  const int result = dialog.ShowModal();
  // Two results count as accepted here; the one chosen is passed on because it decides which
  // replace flag is stored.
  if (result != mrOk && result != mrAll) return false;
  dialog.StoreSearchInfo(result);
  return true;
}
