#pragma once
// The one road of every question the program asks: message boxes and confirmations (task dialogs),
// input queries, file, folder and colour dialogs.
//
// The current prompt service answers them. By default that is the widget service when a
// QApplication runs (on any thread: a worker's question is shown on the GUI thread while the
// worker waits), and the console service otherwise, which never opens a window: each question gets
// its default answer (the default button; Cancel for file, folder and colour dialogs) and its text
// goes to standard error and to the prompt log. Tests install a scripted service that answers from
// a queue of replies and records what was asked.

#include "TaskDialog.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;
class QWidget;

enum class TFileDialogKind { Open, Save, Folder };

// A file or folder question. Folders use "/" as their delimiter.
struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::Open;
  QString Title;
  // The initial name (a file name, or a pattern such as "*.sql"); the chosen file or folder on OK.
  QString FileName;
  QString InitialFolder;
  // Pairs "description|patterns" joined by "|", patterns separated by ";":
  // "SQL Files (*.sql)|*.sql|All Files (*.*)|*.*".
  QString Filter;
  // The selected pair, counted from 1, in and out.
  int FilterIndex = 1;
  // Without the dot; added to a chosen name that has no extension.
  QString DefaultExtension;
  // Saving over an existing file asks first.
  bool OverwritePrompt = false;
  // Folders: the dialog offers to create a new folder.
  bool AllowNewFolder = true;
  // Folders: the path of the selection is shown.
  bool ShowStatus = false;
  // An "Encoding" drop-down list when not empty; EncodingIndex is its selection, in and out.
  QStringList Encodings;
  int EncodingIndex = 0;
  // The window the dialog belongs to (not owned); the active window when null.
  QWidget* Parent = nullptr;
  // Called once the dialog is up, and with the path of every new selection.
  std::function<void()> OnShown;
  std::function<void(const QString& path)> OnSelectionChanged;
};

class IPromptService {
 public:
  virtual ~IPromptService() = default;
  // Shows the task dialog and answers a common button's identifier, kTaskDialogCustomBase plus a
  // custom button's position, or the dialog's EscapeResult when it was closed otherwise. The
  // dialog receives the state of its verification box and the text of its input line.
  virtual int Execute(TTaskDialog& dialog) = 0;
  // True when a file or folder was chosen; the request then holds the choice.
  virtual bool ExecuteFileDialog(TFileDialogRequest& request) = 0;
  // True when a colour was chosen; it replaces the given one.
  virtual bool ExecuteColorDialog(QColor& colour) = 0;
};

// The service questions go to (see the top of this file).
IPromptService* GetPromptService();
// Installs a service (not owned); null restores the default.
void SetPromptService(IPromptService* service);

// Installs a service for its lifetime, then restores the one before it.
class TPromptServiceScope {
 public:
  explicit TPromptServiceScope(IPromptService* service);
  ~TPromptServiceScope();
  TPromptServiceScope(const TPromptServiceScope&) = delete;
  TPromptServiceScope& operator=(const TPromptServiceScope&) = delete;

 private:
  IPromptService* FPrevious;
};

// True when there is a user to ask: a QApplication runs.
bool IsInteractiveSession();

// Where the console service writes its lines besides standard error (the run log of the console
// road); nothing when unset.
using TPromptLogEvent = std::function<void(const QString& line)>;
void SetPromptLog(TPromptLogEvent log);

// Shows the questions as widgets: a QMessageBox with a verification check box and custom buttons,
// a QInputDialog, a QFileDialog (with the encoding list), a QColorDialog.
class TWidgetPromptService : public IPromptService {
 public:
  int Execute(TTaskDialog& dialog) override;
  bool ExecuteFileDialog(TFileDialogRequest& request) override;
  bool ExecuteColorDialog(QColor& colour) override;

  // Called with every dialog window before it is shown (the visual scheme is applied there).
  using TFormHook = std::function<void(QWidget* form)>;
  static void SetFormHook(TFormHook hook);

  // The name filters of a dialog filter: one "description (patterns)" per pair.
  static QStringList NameFilters(const QString& filter);

 private:
  int ExecuteHere(TTaskDialog& dialog);
  bool ExecuteFileDialogHere(TFileDialogRequest& request);
  bool ExecuteColorDialogHere(QColor& colour);
};

// Never opens a window: every question gets its default answer, and its text goes to the output
// (standard error unless another device is given) and to the prompt log. Secrets never reach them:
// the text of an input line is not written.
class TConsolePromptService : public IPromptService {
 public:
  explicit TConsolePromptService(QIODevice* output = nullptr);
  int Execute(TTaskDialog& dialog) override;
  bool ExecuteFileDialog(TFileDialogRequest& request) override;
  bool ExecuteColorDialog(QColor& colour) override;

 private:
  void Write(const QString& text);
  QIODevice* FOutput;
};

// One scripted answer.
struct TPromptReply {
  enum class TKind { Default, Button, Caption, Escape };
  TKind Kind = TKind::Default;
  int Button = 0;
  QString Caption;
  std::optional<bool> Checked;
  std::optional<QString> Text;
  std::optional<int> Encoding;
  std::optional<QColor> Colour;

  // The dialog's default button (a file or colour dialog is cancelled).
  static TPromptReply Default();
  // Presses the button with the identifier (tdrYes, kTaskDialogCustomBase + 1, ...).
  static TPromptReply Press(int button);
  // Presses the button with the caption, access keys and case ignored ("yes to all").
  static TPromptReply Press(const QString& caption);
  // Escape, or the window's close button; cancels a file or colour dialog.
  static TPromptReply Escape();
  // Accepts a file dialog with the name, or a colour dialog with the colour.
  static TPromptReply ChooseFile(const QString& fileName);
  static TPromptReply ChooseColour(const QColor& colour);

  // Leaves the verification box in that state.
  TPromptReply& Check(bool state);
  // Types the text into the input line.
  TPromptReply& Type(const QString& text);
  // Selects an encoding of a file dialog.
  TPromptReply& ChooseEncoding(int index);
};

// A question as it was asked.
struct TAskedPrompt {
  enum class TKind { Task, File, Colour };
  TKind Kind = TKind::Task;
  TTaskDialog Dialog;
  TFileDialogRequest File;
  QColor Colour;
};

// Answers from a queue of replies, in order; with the queue empty, the default reply. A reply that
// the dialog cannot take (a button it does not show, Escape where Escape does nothing) raises
// EInvalidArgument, as a user could not give it either.
class TScriptedPromptService : public IPromptService {
 public:
  int Execute(TTaskDialog& dialog) override;
  bool ExecuteFileDialog(TFileDialogRequest& request) override;
  bool ExecuteColorDialog(QColor& colour) override;

  void Push(const TPromptReply& reply) { FReplies << reply; }
  qsizetype Pending() const { return FReplies.size(); }
  const QList<TAskedPrompt>& Asked() const { return FAsked; }
  void ClearAsked() { FAsked.clear(); }

 private:
  TPromptReply Next();
  QList<TPromptReply> FReplies;
  QList<TAskedPrompt> FAsked;
};
