/*
 * Puts questions, file choices and colour choices to the user through one of three interchangeable
 * services: Qt widgets, a console that reports the question and answers by itself, and a script
 * that replays queued replies. GetPromptService prefers an installed service, then the widgets
 * when a QApplication exists, then the console. The widget service passes its work to
 * RunOnMainThread, where the ...Here methods build and run the dialog. Besides the return value,
 * results travel back in the dialog, request or colour passed in. The installed service, the form
 * hook and the log callback are shared by the whole process.
 */
#include "PromptService.h"

#include "uCoreOperation.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QIODevice>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>

namespace {

// Not owned: nothing here deletes the service, so whoever installs one keeps it alive until
// another, or null, takes its place.
std::atomic<IPromptService*> InstalledService{nullptr};

std::mutex& PromptLogLock() {
  static std::mutex lock;
  return lock;
}

// SetPromptLog and TConsolePromptService::Write both hold PromptLogLock while they touch this
// callback; new users must do the same.
TPromptLogEvent& PromptLog() {
  static TPromptLogEvent log;
  return log;
}

TWidgetPromptService::TFormHook& FormHook() {
  static TWidgetPromptService::TFormHook hook;
  return hook;
}

// A dialog opened while another is modal has to belong to that one to appear above it. Null, when
// no window is active, gives a dialog without a parent.
QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// The content as rich text: links <a href="...">text</a> kept, everything else plain.
QString ContentToHtml(const QString& content) {
  // The lazy (.*?) stops at the first closing tag, so two links in one text stay two matches; the
  // dot option lets a link text run over a line break.
  static const QRegularExpression link(
      QStringLiteral(R"re(<a\s+href\s*=\s*"([^"]*)"\s*>(.*?)</a>)re"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  // Escaping comes first, or the inserted <br> would be escaped too. CR LF is replaced before the
  // lone LF, so a pair gives one break and leaves no CR behind.
  const auto plain = [](const QString& text) {
    return text.toHtmlEscaped()
        .replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        .replace(u'\n', QStringLiteral("<br>"));
  };
  QString html;
  qsizetype position = 0;
  for (QRegularExpressionMatchIterator it = link.globalMatch(content); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // The text between two links is escaped here, the links are rebuilt below. For See <a
    // href="x">y</a>! the match covers 4 to 21: "See " goes out as plain text, then the link, and
    // the "!" from position 21 follows after the loop.
    html += plain(content.mid(position, match.capturedStart() - position));
    // Both values go into one arg call, so a "%2" inside the address is not taken for a
    // placeholder.
    html += QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(match.captured(1).toHtmlEscaped(), plain(match.captured(2)));
    position = match.capturedEnd();
  }
  html += plain(content.mid(position));
  return html;
}

// QMessageBox has no shield icon, so Shield shares the one of Information.
QMessageBox::Icon MessageBoxIcon(TTaskDialogIcon icon) {
  switch (icon) {
    case TTaskDialogIcon::Warning:
      return QMessageBox::Warning;
    case TTaskDialogIcon::Error:
      return QMessageBox::Critical;
    case TTaskDialogIcon::Information:
    case TTaskDialogIcon::Shield:
      return QMessageBox::Information;
    case TTaskDialogIcon::Question:
      return QMessageBox::Question;
    case TTaskDialogIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Custom ids do not come here: ExecuteHere gives them a captioned button instead.
QMessageBox::StandardButton StandardButtonOf(int id) {
  switch (id) {
    case tdrOk:
      return QMessageBox::Ok;
    case tdrYes:
      return QMessageBox::Yes;
    case tdrNo:
      return QMessageBox::No;
    case tdrRetry:
      return QMessageBox::Retry;
    case tdrCancel:
      return QMessageBox::Cancel;
    case tdrClose:
      return QMessageBox::Close;
    default:
      return QMessageBox::NoButton;
  }
}

// A message box that closes with Escape or its close button exactly as the task dialog allows:
// with the dialog's escape result, and not at all when it has none.
class TTaskMessageBox : public QMessageBox {
 public:
  // An escape result of 0 means that the box can be left by its buttons alone.
  TTaskMessageBox(int escapeResult, QWidget* parent) : QMessageBox(parent), FEscapeResult(escapeResult) {}
  bool Escaped() const { return FEscaped; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Escape is handled here because QMessageBox itself reacts to it only when it finds a button
    // to stand for it. The event is accepted even when closing is refused, so that it does not
    // travel on to the parent.
    if (event->matches(QKeySequence::Cancel)) {
      event->accept();
      if (FEscapeResult != 0) {
        // reject() ends exec without a clicked button; the flag tells ExecuteHere to answer with
        // the escape result.
        FEscaped = true;
        reject();
      }
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // A close that follows a button click must pass even without an escape result, hence the
    // second condition.
    if (FEscapeResult == 0 && !clickedButton()) {
      event->ignore();
      return;
    }
    if (!clickedButton()) FEscaped = true;
    // Calls QDialog's handler past that of QMessageBox, which ignores the close when the box has
    // no escape button.
    QDialog::closeEvent(event);
  }

 private:
  int FEscapeResult;
  bool FEscaped = false;
};

void ConnectLinks(QMessageBox& box, const char* labelName, const TTaskDialog& dialog) {
  // The label is looked up by the object name Qt gives it inside the message box. When there is
  // none, the box still works, without a link handler.
  auto* label = box.findChild<QLabel*>(QLatin1String(labelName));
  if (!label) return;
  // With external opening off, the label emits linkActivated instead of starting a browser, and
  // the dialog's handler decides what the link does.
  label->setOpenExternalLinks(false);
  label->setTextInteractionFlags(label->textInteractionFlags() | Qt::LinksAccessibleByMouse |
                                 Qt::LinksAccessibleByKeyboard);
  const THyperlinkEvent handler = dialog.GetOnHyperlink();
  QObject::connect(label, &QLabel::linkActivated, &box, [handler](const QString& link) {
    if (handler) handler(link);
  });
}

// "Description (*.a *.b)" of one filter pair; a description that already ends in its patterns keeps them.
QString NameFilter(QString description, const QString& patterns) {
  // Qt separates patterns by blanks, the filter string by semicolons: "*.txt; *.log" becomes
  // "*.txt *.log", each part trimmed.
  const QString list = patterns.split(u';', Qt::SkipEmptyParts)
                           .replaceInStrings(QRegularExpression(QStringLiteral("^\\s+|\\s+$")), QString())
                           .join(u' ');
  description = description.trimmed();
  static const QRegularExpression trailing(QStringLiteral(R"re(\s*\([^()]*\)$)re"));
  // Patterns at the end of the description are cut off and the real list is appended: "Text
  // (*.txt)" with "*.txt;*.log" gives "Text (*.txt *.log)". A description left empty is replaced
  // by the list, so "*.txt" alone gives "*.txt (*.txt)".
  description.remove(trailing);
  if (description.isEmpty()) description = list;
  return QStringLiteral("%1 (%2)").arg(description, list);
}

bool HasWildcard(const QString& name) {
  return name.contains(u'*') || name.contains(u'?');
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The current service

IPromptService* GetPromptService() {
  if (IPromptService* service = InstalledService.load()) return service;
  // Both fallbacks are made on the first call that finds no installed service and live until the
  // program ends; callers must not delete what they get. The choice between them is made anew on
  // each call.
  static TWidgetPromptService widgets;
  static TConsolePromptService console;
  if (IsInteractiveSession()) return &widgets;
  return &console;
}

void SetPromptService(IPromptService* service) {
  InstalledService.store(service);
}

// The previous service is read before the new one replaces it. Scopes have to end in the reverse
// order of their start, otherwise an outer service is restored too early.
TPromptServiceScope::TPromptServiceScope(IPromptService* service) : FPrevious(InstalledService.load()) {
  SetPromptService(service);
}

TPromptServiceScope::~TPromptServiceScope() {
  SetPromptService(FPrevious);
}

// A plain QCoreApplication, or no application object at all, gives false, since widgets need a
// QApplication.
bool IsInteractiveSession() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void SetPromptLog(TPromptLogEvent log) {
  std::lock_guard guard(PromptLogLock());
  PromptLog() = std::move(log);
}

// ---------------------------------------------------------------------------------------------------
// Widgets

void TWidgetPromptService::SetFormHook(TFormHook hook) {
  FormHook() = std::move(hook);
}

QStringList TWidgetPromptService::NameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // Takes description and patterns in pairs: "Text|*.txt|All|*.*" gives "Text (*.txt)" and "All
  // (*.*)". A last description without patterns is dropped, and an empty filter gives an empty
  // list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << NameFilter(parts.at(i), parts.at(i + 1));
  return filters;
}

int TWidgetPromptService::Execute(TTaskDialog& dialog) {
  // Needed for a caller that uses this class directly, since GetPromptService has already made
  // this test for its own callers.
  if (!IsInteractiveSession()) return TConsolePromptService().Execute(dialog);
  int result = 0;
  // The lambda writes to a local by reference, so this relies on RunOnMainThread returning only
  // after the lambda has run.
  RunOnMainThread([&] { result = ExecuteHere(dialog); });
  return result;
}

bool TWidgetPromptService::ExecuteFileDialog(TFileDialogRequest& request) {
  if (!IsInteractiveSession()) return TConsolePromptService().ExecuteFileDialog(request);
  bool result = false;
  RunOnMainThread([&] { result = ExecuteFileDialogHere(request); });
  return result;
}

bool TWidgetPromptService::ExecuteColorDialog(QColor& colour) {
  if (!IsInteractiveSession()) return TConsolePromptService().ExecuteColorDialog(colour);
  bool result = false;
  RunOnMainThread([&] { result = ExecuteColorDialogHere(colour); });
  return result;
}

int TWidgetPromptService::ExecuteHere(TTaskDialog& dialog) {
  // A dialog with an input line becomes a QInputDialog and can answer only tdrOk or tdrCancel; its
  // icon, check box and own buttons play no part.
  if (dialog.GetInputVisible()) {
    QInputDialog input(DialogParent());
    input.setWindowTitle(dialog.ShownTitle());
    QString label = dialog.GetInstruction();
    if (!dialog.GetContent().isEmpty())
      label += (label.isEmpty() ? QString() : QStringLiteral("\n")) + dialog.GetContent();
    input.setLabelText(label);
    input.setInputMode(QInputDialog::TextInput);
    input.setTextValue(dialog.GetInputText());
    if (FormHook()) FormHook()(&input);
    const int code = input.exec();
    // The typed text is stored after Cancel as well, so callers have to look at the result before
    // they use it.
    dialog.SetInputText(input.textValue());
    return code == QDialog::Accepted ? tdrOk : tdrCancel;
  }

  TTaskMessageBox box(dialog.EscapeResult(), DialogParent());
  box.setWindowTitle(dialog.ShownTitle());
  box.setIcon(MessageBoxIcon(dialog.GetIcon()));
  const bool links = dialog.GetEnableHyperlinks();
  // Without links the text stays plain, so markup in a message shows as typed. With links it is
  // rich text, and ContentToHtml escapes everything but the links.
  box.setTextFormat(links ? Qt::RichText : Qt::PlainText);
  const auto shown = [links](const QString& text) { return links ? ContentToHtml(text) : text; };
  // Without an instruction the content moves up into the main text, so the box does not open with
  // an empty headline.
  if (dialog.GetInstruction().isEmpty()) {
    box.setText(shown(dialog.GetContent()));
  } else {
    box.setText(links ? QStringLiteral("<b>%1</b>").arg(dialog.GetInstruction().toHtmlEscaped())
                      : dialog.GetInstruction());
    box.setInformativeText(shown(dialog.GetContent()));
  }
  // Comes after the texts are set, because Qt creates the informative label only when there is
  // informative text.
  if (links) {
    ConnectLinks(box, "qt_msgbox_label", dialog);
    ConnectLinks(box, "qt_msgbox_informativelabel", dialog);
  }

  // Leads from the clicked button back to the dialog's id, which a custom button could not tell
  // otherwise.
  QHash<QAbstractButton*, int> ids;
  const int defaultId = dialog.EffectiveDefaultButton();
  for (const int id : dialog.ButtonIds()) {
    QPushButton* button = id >= kTaskDialogCustomBase
                              ? box.addButton(dialog.ButtonCaption(id), QMessageBox::ActionRole)
                              : box.addButton(StandardButtonOf(id));
    // The names let a form hook, called further down, find a button by its id.
    button->setObjectName(QStringLiteral("taskButton%1").arg(id));
    ids.insert(button, id);
    if (id == defaultId) box.setDefaultButton(button);
  }
  QCheckBox* verification = nullptr;
  if (!dialog.GetVerificationText().isEmpty()) {
    verification = new QCheckBox(dialog.GetVerificationText(), &box);
    verification->setChecked(dialog.GetVerificationChecked());
    box.setCheckBox(verification);
  }
  if (FormHook()) FormHook()(&box);

  box.exec();
  if (verification) dialog.SetVerificationChecked(verification->isChecked());
  // tdrCancel covers a box that ended without a click although it has no escape result, for
  // example when a form hook closes it.
  if (box.Escaped() || !box.clickedButton())
    return dialog.EscapeResult() != 0 ? dialog.EscapeResult() : tdrCancel;
  return ids.value(box.clickedButton(), tdrCancel);
}

bool TWidgetPromptService::ExecuteFileDialogHere(TFileDialogRequest& request) {
  QFileDialog fileDialog(request.Parent ? request.Parent : DialogParent(), request.Title);
  // Qt's own dialog is required: the encoding list is added to its layout, which a native dialog
  // does not offer.
  fileDialog.setOption(QFileDialog::DontUseNativeDialog);
  QString folder = request.InitialFolder;
  QString name = request.FileName;
  if (!name.isEmpty()) {
    const QFileInfo info(name);
    // A name with a path overrides InitialFolder: "/data/a.txt" opens "/data" and leaves "a.txt".
    // A bare "a.txt" keeps the initial folder.
    if (name.contains(u'/')) {
      folder = info.path();
      name = info.fileName();
    }
  }
  if (!folder.isEmpty()) fileDialog.setDirectory(folder);

  QComboBox* encodings = nullptr;
  switch (request.Kind) {
    case TFileDialogKind::Folder:
      fileDialog.setFileMode(QFileDialog::Directory);
      fileDialog.setOption(QFileDialog::ShowDirsOnly);
      // Read-only mode is what takes away the creation of folders.
      fileDialog.setOption(QFileDialog::ReadOnly, !request.AllowNewFolder);
      if (!request.FileName.isEmpty()) fileDialog.selectFile(request.FileName);
      break;
    case TFileDialogKind::Open:
    case TFileDialogKind::Save: {
      const bool save = request.Kind == TFileDialogKind::Save;
      fileDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      fileDialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
      fileDialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
      const QStringList filters = NameFilters(request.Filter);
      if (!filters.isEmpty()) {
        fileDialog.setNameFilters(filters);
        // FilterIndex counts from 1, the list from 0: 2 selects filters.at(1). A value of 0 or one
        // past the end falls back to the first filter.
        const int index = request.FilterIndex - 1;
        fileDialog.selectNameFilter(filters.at(index >= 0 && index < filters.size() ? index : 0));
      }
      if (!request.DefaultExtension.isEmpty()) fileDialog.setDefaultSuffix(request.DefaultExtension);
      // A name such as "*.txt" is a pattern and no file, so it is not preselected; a folder in
      // front of it has still been applied.
      if (!name.isEmpty() && !HasWildcard(name)) fileDialog.selectFile(name);
      if (!request.Encodings.isEmpty()) {
        // Below the file-type box and aligned with it.
        auto* grid = qobject_cast<QGridLayout*>(fileDialog.layout());
        auto* typeBox = fileDialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        encodings = new QComboBox(&fileDialog);
        encodings->setObjectName(QStringLiteral("encodingCombo"));
        encodings->addItems(request.Encodings);
        // An index outside the list selects the first encoding.
        encodings->setCurrentIndex(request.EncodingIndex >= 0 &&
                                           request.EncodingIndex < request.Encodings.size()
                                       ? request.EncodingIndex
                                       : 0);
        auto* label =
            new QLabel(LocalizeText(QStringLiteral("langEncoding"), QStringLiteral("Encoding")), &fileDialog);
        label->setObjectName(QStringLiteral("encodingLabel"));
        label->setBuddy(encodings);
        // The starting values put the row below the whole grid. When the type box is found, its
        // own position replaces them and the row moves one down: a box in row 3, column 1 puts the
        // encodings in row 4, column 1.
        int row = grid ? grid->rowCount() : 0, column = 1;
        if (grid && typeBox) {
          int rowSpan = 0, columnSpan = 0;
          grid->getItemPosition(grid->indexOf(typeBox), &row, &column, &rowSpan, &columnSpan);
          ++row;
        }
        if (grid) {
          grid->addWidget(label, row, 0);
          grid->addWidget(encodings, row, column);
        }
      }
      break;
    }
  }
  if (request.OnSelectionChanged) {
    // The handler is copied, so the connection does not depend on the request.
    const auto changed = request.OnSelectionChanged;
    QObject::connect(&fileDialog, &QFileDialog::currentChanged, &fileDialog,
                     [changed](const QString& path) { changed(path); });
  }
  // The timer fires once exec runs its event loop, so the handler finds the dialog on screen; with
  // the dialog as context it cannot fire after the dialog is gone.
  if (request.OnShown) QTimer::singleShot(0, &fileDialog, request.OnShown);
  if (FormHook()) FormHook()(&fileDialog);

  // Leaving here keeps the request's name, filter and encoding as the caller gave them.
  if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) return false;
  request.FileName = fileDialog.selectedFiles().first();
  const int filterIndex = static_cast<int>(fileDialog.nameFilters().indexOf(fileDialog.selectedNameFilter()));
  // Back to counting from 1; a filter that is not in the list leaves the old index.
  if (filterIndex >= 0) request.FilterIndex = filterIndex + 1;
  if (encodings) request.EncodingIndex = encodings->currentIndex();
  return true;
}

bool TWidgetPromptService::ExecuteColorDialogHere(QColor& colour) {
  QColorDialog colourDialog(colour, DialogParent());
  if (FormHook()) FormHook()(&colourDialog);
  // On Cancel the caller's colour stays untouched; until then it served as the preselected one.
  if (colourDialog.exec() != QDialog::Accepted) return false;
  colour = colourDialog.selectedColor();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Console

TConsolePromptService::TConsolePromptService(QIODevice* output) : FOutput(output) {}

void TConsolePromptService::Write(const QString& text) {
  // Splitting gives every line its own line end and the log one call per line.
  const QStringList lines = text.split(u'\n');
  for (const QString& line : lines) {
    if (FOutput) {
      FOutput->write(line.toUtf8() + '\n');
    } else {
      std::fputs((line.toUtf8() + '\n').constData(), stderr);
      std::fflush(stderr);
    }
  }
  // The lock stays held while the callback runs and is not recursive, so a log callback must not
  // call Write or SetPromptLog.
  std::lock_guard guard(PromptLogLock());
  if (PromptLog())
    for (const QString& line : lines) PromptLog()(line);
}

int TConsolePromptService::Execute(TTaskDialog& dialog) {
  QStringList parts;
  if (!dialog.GetInstruction().isEmpty()) parts << dialog.GetInstruction();
  if (!dialog.GetContent().isEmpty()) parts << dialog.GetContent();
  QString text = dialog.ShownTitle() + QStringLiteral(": ") + parts.join(u'\n');
  const int answer = dialog.EffectiveDefaultButton();
  // The note is added only when there was something to decide. A dialog "Save" asking "Replace?"
  // with Yes as default writes "Save: Replace?" and below it that "Yes" was answered. A message
  // with a single button needs no note.
  if (dialog.GetInputVisible() || dialog.ButtonIds().size() > 1)
    text += QStringLiteral("\n(no interactive session: answered \"%1\")")
                .arg(StripAccessKey(dialog.ButtonCaption(answer)));
  Write(text);
  return answer;
}

bool TConsolePromptService::ExecuteFileDialog(TFileDialogRequest& request) {
  const QString what =
      request.Kind == TFileDialogKind::Folder ? QStringLiteral("folder") : QStringLiteral("file");
  Write(QStringLiteral("%1: (no interactive session: no %2 chosen)")
            .arg(request.Title.isEmpty() ? GetApplicationTitle() : request.Title, what));
  return false;
}

bool TConsolePromptService::ExecuteColorDialog(QColor&) {
  Write(GetApplicationTitle() + QStringLiteral(": (no interactive session: no colour chosen)"));
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Script

TPromptReply TPromptReply::Default() {
  return TPromptReply();
}

TPromptReply TPromptReply::Press(int button) {
  TPromptReply reply;
  reply.Kind = TKind::Button;
  reply.Button = button;
  return reply;
}

TPromptReply TPromptReply::Press(const QString& caption) {
  TPromptReply reply;
  reply.Kind = TKind::Caption;
  reply.Caption = caption;
  return reply;
}

TPromptReply TPromptReply::Escape() {
  TPromptReply reply;
  reply.Kind = TKind::Escape;
  return reply;
}

TPromptReply TPromptReply::ChooseFile(const QString& fileName) {
  // The scripted file dialog accepts only tdrOk as a confirming button. The name travels in Text,
  // the field that Type also sets, so a later Type replaces it.
  TPromptReply reply = Press(tdrOk);
  reply.Text = fileName;
  return reply;
}

TPromptReply TPromptReply::ChooseColour(const QColor& colour) {
  TPromptReply reply = Press(tdrOk);
  reply.Colour = colour;
  return reply;
}

// Returns the reply itself, so calls can be chained, as in Press(tdrYes).Check(true).
TPromptReply& TPromptReply::Check(bool state) {
  Checked = state;
  return *this;
}

TPromptReply& TPromptReply::Type(const QString& text) {
  Text = text;
  return *this;
}

TPromptReply& TPromptReply::ChooseEncoding(int index) {
  Encoding = index;
  return *this;
}

TPromptReply TScriptedPromptService::Next() {
  // Replies are used up in the order they were queued; once none is left, prompts get the default
  // answer.
  return FReplies.isEmpty() ? TPromptReply::Default() : FReplies.takeFirst();
}

int TScriptedPromptService::Execute(TTaskDialog& dialog) {
  TAskedPrompt asked;
  asked.Dialog = dialog;
  // Recorded before the reply is applied, so a prompt whose reply raises an exception is still
  // listed.
  FAsked << asked;
  const TPromptReply reply = Next();
  const QString title = dialog.ShownTitle();

  int result = 0;
  switch (reply.Kind) {
    case TPromptReply::TKind::Default:
      result = dialog.EffectiveDefaultButton();
      break;
    case TPromptReply::TKind::Button:
      if (!dialog.ButtonIds().contains(reply.Button))
        throw EInvalidArgument(
            QStringLiteral("The scripted answer presses button %1, which the dialog \"%2\" does not show")
                .arg(reply.Button)
                .arg(title));
      result = reply.Button;
      break;
    case TPromptReply::TKind::Caption: {
      // Access keys and case do not count, so "yes" finds a button captioned "&Yes". The first
      // match wins, and a result still 0 after the loop means no button matched.
      const QString wanted = StripAccessKey(reply.Caption);
      for (const int id : dialog.ButtonIds())
        if (StripAccessKey(dialog.ButtonCaption(id)).compare(wanted, Qt::CaseInsensitive) == 0) {
          result = id;
          break;
        }
      if (result == 0)
        throw EInvalidArgument(
            QStringLiteral("The scripted answer presses \"%1\", which the dialog \"%2\" does not show")
                .arg(reply.Caption, title));
      break;
    }
    case TPromptReply::TKind::Escape:
      result = dialog.EscapeResult();
      if (result == 0)
        throw EInvalidArgument(QStringLiteral("The dialog \"%1\" cannot be closed with Escape").arg(title));
      break;
  }
  // An unset value leaves the check box alone, while false unticks it. Asking for a box or an
  // input line the dialog lacks raises, so a script that no longer fits its dialog is noticed.
  if (reply.Checked) {
    if (dialog.GetVerificationText().isEmpty())
      throw EInvalidArgument(QStringLiteral("The dialog \"%1\" has no check box to tick").arg(title));
    dialog.SetVerificationChecked(*reply.Checked);
  }
  if (reply.Text) {
    if (!dialog.GetInputVisible())
      throw EInvalidArgument(QStringLiteral("The dialog \"%1\" has no input line").arg(title));
    dialog.SetInputText(*reply.Text);
  }
  return result;
}

bool TScriptedPromptService::ExecuteFileDialog(TFileDialogRequest& request) {
  TAskedPrompt asked;
  asked.Kind = TAskedPrompt::TKind::File;
  asked.File = request;
  FAsked << asked;
  const TPromptReply reply = Next();
  // Called for every reply, also one that cancels, as the widget dialog is shown before it can be
  // cancelled.
  if (request.OnShown) request.OnShown();
  if (reply.Kind == TPromptReply::TKind::Default || reply.Kind == TPromptReply::TKind::Escape) return false;
  if (reply.Kind != TPromptReply::TKind::Button || reply.Button != tdrOk)
    throw EInvalidArgument(QStringLiteral("A file dialog takes a chosen name, Escape or the default answer"));
  if (reply.Text) request.FileName = *reply.Text;
  if (reply.Encoding) {
    // Stricter than the widget dialog, which falls back to the first encoding.
    if (*reply.Encoding < 0 || *reply.Encoding >= request.Encodings.size())
      throw EInvalidArgument(QStringLiteral("The file dialog has no encoding %1").arg(*reply.Encoding));
    request.EncodingIndex = *reply.Encoding;
  }
  // Reports the name even when the reply gave none; it is then the one the request came with.
  if (request.OnSelectionChanged) request.OnSelectionChanged(request.FileName);
  return true;
}

bool TScriptedPromptService::ExecuteColorDialog(QColor& colour) {
  TAskedPrompt asked;
  asked.Kind = TAskedPrompt::TKind::Colour;
  asked.Colour = colour;
  FAsked << asked;
  const TPromptReply reply = Next();
  // Any other kind counts as confirmed, and without a colour in the reply the caller's value
  // stays.
  if (reply.Kind == TPromptReply::TKind::Default || reply.Kind == TPromptReply::TKind::Escape) return false;
  if (reply.Colour) colour = *reply.Colour;
  return true;
}
