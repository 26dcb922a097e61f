/*
 * Lets the user choose what happens to generated text and reports the choice as a number; carrying
 * it out is left to the caller. The drop-down is filled from a fixed command table filtered by an
 * allowed set, and each item carries its command value. The options page embeds that drop-down
 * under a titled panel and passes GetCommand through to it. Its options are built by
 * CreateOptions, which runs from AfterConstruction and not from the constructor.
 */
#include "fruSelectTextCommand.h"

#include "dmImages.h"
#include "fruTitle.h"
#include "uException.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct TCommandInfo {
  const char* Key;
  const char* Caption;
  int Image;  // in the menu images
};

// The position in this table is the command value, so the order must match TTextCommand. Inserting
// an entry in the middle would shift the commands behind it.
constexpr TCommandInfo cCommands[] = {
    {"langCopyToClipboard", "Copy to clipboard", 30},
    {"langSaveToFile", "Save to file", 57},
    {"langSendToSQLEditor", "Send to SQL Editor", 49},
    {"langSendToSQLScriptEditor", "Send to SQL Script Editor", 73},
    {"langExecuteImmediately", "Execute immediately", 17},
};

// A null localizer is replaced by the null localizer, so callers may pass none.
QString Localized(const ILocalizerPtr& localizer, const char* key, const char* text) {
  const ILocalizerPtr& used = localizer ? localizer : GetNullLocalizer();
  return used->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

TTextCommands MakeTextCommands(std::initializer_list<int> commands) {
  TTextCommands result;
  // Values outside the set are dropped: a negative one would turn into a huge size_t, and
  // bitset::set throws on a position out of range. Values 5 to 7 fit in the set but have no table
  // entry, so the constructor never looks at them.
  for (int command : commands)
    if (command >= 0 && size_t(command) < result.size()) result.set(size_t(command));
  return result;
}

TfrmSelectTextCommand::TfrmSelectTextCommand(QWidget* owner, ILocalizerPtr localizer, TTextCommands allowed)
    : TfrmAppBase(owner), FAllowed(allowed), FLocalizer(std::move(localizer)) {
  setObjectName(QStringLiteral("frmSelectTextCommand"));
  resize(380, 21);
  cbCommands = new QComboBox(this);
  cbCommands->setObjectName(QStringLiteral("cbCommands"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cbCommands);
  const TImageList& images = GetImagesModule()->MenuImages;
  for (int command = 0; command < int(std::size(cCommands)); ++command) {
    if (!FAllowed.test(size_t(command))) continue;
    const TCommandInfo& info = cCommands[command];
    // The command is stored as item data because item positions shift when commands are left out.
    // With 0, 1, 3 and 4 allowed, the item at position 2 carries command 3.
    cbCommands->addItem(images.value(info.Image), Localized(FLocalizer, info.Key, info.Caption), command);
  }
  if (cbCommands->count() > 0) cbCommands->setCurrentIndex(0);
}

TfrmSelectTextCommand::~TfrmSelectTextCommand() = default;

int TfrmSelectTextCommand::GetCommand() const {
  // Without a selection currentData() is invalid and toInt() would give 0, which is
  // tcCopyToClipboard; the explicit -1 keeps the two cases apart.
  return cbCommands->currentIndex() < 0 ? -1 : cbCommands->currentData().toInt();
}

void TfrmSelectTextCommand::SetCommand(int command) {
  const int index = cbCommands->findData(command);
  // Thrown before the index is touched, so a refused command leaves the selection unchanged.
  if (index < 0) throw Exception(QStringLiteral("The given text command is not available."));
  cbCommands->setCurrentIndex(index);
}

TfrmGenerateCustomScript::TfrmGenerateCustomScript(QWidget* owner, ILocalizerPtr localizer)
    : TfrmAppBase(owner), FLocalizer(std::move(localizer)) {
  setObjectName(QStringLiteral("frmGenerateCustomScript"));
  resize(420, 436);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlGenerationOptionsTitle = new QWidget(this);
  pnlGenerationOptionsTitle->setObjectName(QStringLiteral("pnlGenerationOptionsTitle"));
  pnlGenerationOptionsTitle->setFixedHeight(23);
  auto* titleLayout = new QVBoxLayout(pnlGenerationOptionsTitle);
  titleLayout->setContentsMargins(4, 4, 4, 0);
  frmTitle = new TfrmTitle(pnlGenerationOptionsTitle);
  frmTitle->SetImage(&GetImagesModule()->MenuImages, 21);
  frmTitle->SetTitle(Localized(FLocalizer, "langOptions", "Options"));
  titleLayout->addWidget(frmTitle);
  layout->addWidget(pnlGenerationOptionsTitle);

  pnlGenerationOptions = new QWidget(this);
  pnlGenerationOptions->setObjectName(QStringLiteral("pnlGenerationOptions"));
  pnlGenerationOptions->setContentsMargins(4, 4, 4, 4);
  // Only this panel has a stretch factor; the title and output panels have fixed heights of 23 and
  // 57, so extra height goes to the options.
  layout->addWidget(pnlGenerationOptions, 1);

  pnlOutputOptions = new QWidget(this);
  pnlOutputOptions->setObjectName(QStringLiteral("pnlOutputOptions"));
  pnlOutputOptions->setFixedHeight(57);
  auto* outputLayout = new QVBoxLayout(pnlOutputOptions);
  outputLayout->setContentsMargins(4, 4, 4, 4);
  laAction = new QLabel(QStringLiteral("&Action to perform after generation"), pnlOutputOptions);
  laAction->setObjectName(QStringLiteral("laAction"));
  outputLayout->addWidget(laAction);
  pnlSelectTextCommand = new QWidget(pnlOutputOptions);
  pnlSelectTextCommand->setObjectName(QStringLiteral("pnlSelectTextCommand"));
  outputLayout->addWidget(pnlSelectTextCommand);
  layout->addWidget(pnlOutputOptions);

  frmSelectTextCommand = CreateFrame<TfrmSelectTextCommand>(
      pnlSelectTextCommand, FLocalizer,
      MakeTextCommands({tcCopyToClipboard, tcSaveToFile, tcSendToSQLScriptEditor, tcExecuteImmediately}));
  auto* selectLayout = new QVBoxLayout(pnlSelectTextCommand);
  selectLayout->setContentsMargins(0, 0, 0, 0);
  selectLayout->addWidget(frmSelectTextCommand);
  // The buddy makes the label's mnemonic, Alt+A, move the focus to the drop-down.
  laAction->setBuddy(frmSelectTextCommand->Commands());
  // This command must stay in the set passed above, otherwise SetCommand throws and the page
  // cannot be constructed.
  frmSelectTextCommand->SetCommand(tcExecuteImmediately);
}

TfrmGenerateCustomScript::~TfrmGenerateCustomScript() = default;

void TfrmGenerateCustomScript::AfterConstruction() {
  // Read before the base call, because afterwards the frame may already count as constructed and
  // the options would not be built. CreateOptions is called from here since a virtual call in the
  // constructor would not reach a subclass's override.
  const bool first = !IsConstructed();
  TfrmAppBase::AfterConstruction();
  if (first) CreateOptions();
}

int TfrmGenerateCustomScript::GetCommand() const {
  return frmSelectTextCommand->GetCommand();
}
