#pragma once
// The PL/pgSQL debugger window of a function: the function's body with its line numbers, the
// current line and the breakpoints; the statement that runs the function (its arguments typed by
// the user); the commands Start, Step Into, Step Over, Continue, Toggle Breakpoint, Reset and
// Stop; and the variables (their values editable), the call stack, the breakpoints and the watch
// expressions of the current stop. It drives a TPLPGDebugger (PgDebugger.h).
//
// A database without the debugger's server side gets the dictionary's explanation instead of a
// Start command. Closing the window stops a session still running (the function is aborted).
//
//   OpenPgDebugger(function);   // the form manager's StartDebugger, through "TfmPgDebugger"
//
// GUI thread only; the debugger's notifications arrive on it queued.

#include <QWidget>

#include <functional>
#include <memory>
#include <set>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTableWidget;
class QTabWidget;
class QTableWidgetItem;
class TPLPGDebugger;
class TPgFunction;
class TMetaObject;

class TfmPgDebugger : public QWidget {
  Q_OBJECT
 public:
  explicit TfmPgDebugger(TPgFunction* function, QWidget* parent = nullptr);
  ~TfmPgDebugger() override;

  TPLPGDebugger* GetDebugger() const { return FDebugger.get(); }
  QLineEdit* GetStatementEdit() const { return FStatement; }
  QListWidget* GetSourceList() const { return FSource; }
  QTableWidget* GetVariablesGrid() const { return FVariables; }
  QListWidget* GetStackList() const { return FStack; }
  QListWidget* GetBreakpointsList() const { return FBreakpoints; }
  QTableWidget* GetWatchesGrid() const { return FWatches; }
  QLineEdit* GetWatchEdit() const { return FWatchEdit; }
  QLabel* GetStatusLabel() const { return FStatus; }
  QAction* GetStartAction() const { return FStart; }
  QAction* GetStepIntoAction() const { return FStepInto; }
  QAction* GetStepOverAction() const { return FStepOver; }
  QAction* GetContinueAction() const { return FContinue; }
  QAction* GetToggleBreakpointAction() const { return FToggleBreakpoint; }
  QAction* GetResetAction() const { return FReset; }
  QAction* GetStopAction() const { return FStop; }

  // Starts the debugging session with the statement's text.
  void Start();
  // A breakpoint on the line of the body (1-based), or none any more.
  void ToggleBreakpoint(int line);
  void AddWatch(const QString& expression);
  // Shows the debugger's state anew.
  void RefreshState();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildForm();
  // Shows the function's source as the server holds it now.
  void LoadSource();
  void UpdateActions();
  void HandleBegin();
  void HandleEnd();
  void VariableEdited(QTableWidgetItem* item);
  void ShowError(const QString& message);

  TPgFunction* FFunction;
  qint64 FFunctionOid = -1;
  bool FAvailable = false;
  std::unique_ptr<TPLPGDebugger> FDebugger;
  std::set<int> FBreakpointLines;
  bool FFilling = false;
  // The last session ran to its end.
  bool FFinished = false;
  // The last session stopped in the function at least once.
  bool FReached = false;
  // The last error, shown until the next command (a command's error is read only once).
  QString FShownError;
  // Runs a command of the toolbar, the error shown before it cleared.
  void Command(const std::function<void()>& command);
  QLineEdit* FStatement = nullptr;
  QListWidget* FSource = nullptr;
  QTabWidget* FTabs = nullptr;
  QTableWidget* FVariables = nullptr;
  QListWidget* FStack = nullptr;
  QListWidget* FBreakpoints = nullptr;
  QTableWidget* FWatches = nullptr;
  QLineEdit* FWatchEdit = nullptr;
  QLabel* FStatus = nullptr;
  QLabel* FNotAvailable = nullptr;
  QAction* FStart = nullptr;
  QAction* FStepInto = nullptr;
  QAction* FStepOver = nullptr;
  QAction* FContinue = nullptr;
  QAction* FToggleBreakpoint = nullptr;
  QAction* FReset = nullptr;
  QAction* FStop = nullptr;
};

// Opens the debugger window of a PostgreSQL function; false for any other object.
bool OpenPgDebugger(TMetaObject* object);
// Registers OpenPgDebugger as the window maker "TfmPgDebugger".
void RegisterPgDebuggerWindow();
