#include "fuPgDebugger.h"

#include "DBACoreFormManager.h"
#include "DBAPgDictionary.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "PgDebugger.h"
#include "PgRoutines.h"
#include "uException.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
const QString kBreakpointMark = QStringLiteral("\u25CF");

// The editor of a variable's value takes the value whole: a line editor cuts its text at 32767
// characters unless told otherwise, and the cut text would be assigned to the variable.
class TVariableValueDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
  }
};
}  // namespace

TfmPgDebugger::TfmPgDebugger(TPgFunction* function, QWidget* parent)
    : QWidget(parent, Qt::Window), FFunction(function) {
  setAttribute(Qt::WA_DeleteOnClose);
  QString title;
  TDBAPgDictionary().GetDebuggerTerm(title);
  setWindowTitle(title + QStringLiteral(" - ") + function->GetFullName(2, false));
  TModuleIdentifier target;
  function->GetDebugTarget(target);
  FFunctionOid = target.ObjectId;
  TMetaDatabase* database = function->GetDatabase();
  FAvailable = database && database->SupportsDebugging();
  FDebugger = std::make_unique<TPLPGDebugger>();
  if (database) FDebugger->SetConnectionOptions(database->GetHost()->GetConnectionOptions());
  FDebugger->OnAfterDebuggingBegin = [this](TCustomDebugger*) { HandleBegin(); };
  FDebugger->OnSourceEvent = [this](TCustomDebugger*) { RefreshState(); };
  FDebugger->OnAfterDebuggingEnd = [this](TCustomDebugger*) { HandleEnd(); };
  BuildForm();
  LoadSource();
  QString statement;
  function->GetStartScript(statement);
  FStatement->setText(statement);
  RefreshState();
  resize(900, 640);
}

TfmPgDebugger::~TfmPgDebugger() {
  // The function is aborted when it still runs: nobody else could end it.
  FDebugger->OnAfterDebuggingBegin = nullptr;
  FDebugger->OnSourceEvent = nullptr;
  FDebugger->OnAfterDebuggingEnd = nullptr;
  FDebugger->Deactivate();
}

void TfmPgDebugger::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Reading the source anew may fail (the connection lost): the message, not a crash.
  FStart = toolBar->addAction(tr("Start"), this, [this] { Command([this] { Start(); }); });
  FStepInto =
      toolBar->addAction(tr("Step Into"), this, [this] { Command([this] { FDebugger->StepInto(); }); });
  FStepInto->setShortcut(Qt::Key_F7);
  FStepOver =
      toolBar->addAction(tr("Step Over"), this, [this] { Command([this] { FDebugger->StepOver(); }); });
  FStepOver->setShortcut(Qt::Key_F8);
  FContinue = toolBar->addAction(tr("Continue"), this, [this] { Command([this] { FDebugger->Run(); }); });
  FContinue->setShortcut(Qt::Key_F9);
  toolBar->addSeparator();
  FToggleBreakpoint = toolBar->addAction(tr("Toggle Breakpoint"), this, [this] {
    if (FSource->currentRow() >= 0) ToggleBreakpoint(FSource->currentRow() + 1);
  });
  FToggleBreakpoint->setShortcut(Qt::Key_F5);
  toolBar->addSeparator();
  FReset = toolBar->addAction(tr("Reset"), this, [this] { Command([this] { FDebugger->Reset(); }); });
  FStop = toolBar->addAction(tr("Stop"), this, [this] {
    FDebugger->Deactivate();
    RefreshState();
  });
  layout->addWidget(toolBar);

  auto* statementRow = new QHBoxLayout();
  statementRow->addWidget(new QLabel(tr("Statement:"), this));
  FStatement = new QLineEdit(this);
  statementRow->addWidget(FStatement, 1);
  layout->addLayout(statementRow);

  FNotAvailable = new QLabel(this);
  FNotAvailable->setWordWrap(true);
  FNotAvailable->setTextFormat(Qt::RichText);
  if (!FAvailable) {
    QString text;
    TDBAPgDictionary().GetDebuggerNotAvailableMessage(text);
    FNotAvailable->setText(text);
  }
  FNotAvailable->setVisible(!FAvailable);
  layout->addWidget(FNotAvailable);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  FSource = new QListWidget(splitter);
  FSource->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(FSource, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ToggleBreakpoint(FSource->row(item) + 1); });
  FTabs = new QTabWidget(splitter);
  FVariables = new QTableWidget(0, 3, FTabs);
  FVariables->setHorizontalHeaderLabels({tr("Name"), tr("Type"), tr("Value")});
  FVariables->horizontalHeader()->setStretchLastSection(true);
  FVariables->verticalHeader()->hide();
  FVariables->setItemDelegateForColumn(2, new TVariableValueDelegate(FVariables));
  connect(FVariables, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { VariableEdited(item); });
  FTabs->addTab(FVariables, tr("Variables"));
  FStack = new QListWidget(FTabs);
  FTabs->addTab(FStack, tr("Call Stack"));
  FBreakpoints = new QListWidget(FTabs);
  FTabs->addTab(FBreakpoints, tr("Breakpoints"));
  auto* watchPage = new QWidget(FTabs);
  auto* watchLayout = new QVBoxLayout(watchPage);
  watchLayout->setContentsMargins(0, 0, 0, 0);
  FWatchEdit = new QLineEdit(watchPage);
  FWatchEdit->setPlaceholderText(tr("Expression to watch, then Enter"));
  connect(FWatchEdit, &QLineEdit::returnPressed, this, [this] {
    AddWatch(FWatchEdit->text());
    FWatchEdit->clear();
  });
  watchLayout->addWidget(FWatchEdit);
  FWatches = new QTableWidget(0, 2, watchPage);
  FWatches->setHorizontalHeaderLabels({tr("Expression"), tr("Value")});
  FWatches->horizontalHeader()->setStretchLastSection(true);
  FWatches->verticalHeader()->hide();
  FWatches->setEditTriggers(QAbstractItemView::NoEditTriggers);
  watchLayout->addWidget(FWatches);
  FTabs->addTab(watchPage, tr("Watches"));
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter, 1);

  FStatus = new QLabel(this);
  FStatus->setWordWrap(true);
  layout->addWidget(FStatus);
}

void TfmPgDebugger::LoadSource() {
  QString body;
  FFunction->GetDebugBody(body);
  QStringList lines = body.split(QLatin1Char('\n'));
  for (QString& text : lines)
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
  QStringList shown;
  for (int row = 0; row < FSource->count(); ++row) shown << FSource->item(row)->data(Qt::UserRole).toString();
  if (lines == shown) return;
  FSource->clear();
  for (const QString& text : lines) {
    auto* item = new QListWidgetItem(FSource);
    item->setData(Qt::UserRole, text);
  }
  // Breakpoints past the new end have no line to stand on.
  std::erase_if(FBreakpointLines, [&](int line) { return line > FSource->count(); });
}

void TfmPgDebugger::Start() {
  if (!FAvailable || FDebugger->GetActive()) return;
  // A finished session still holds its sessions until released.
  FDebugger->Deactivate();
  // The function may have been replaced since the window opened: the lines the debugger reports
  // are those of the source the server runs now.
  LoadSource();
  TModuleIdentifier target;
  FFunction->GetDebugTarget(target);
  FShownError.clear();
  FFinished = false;
  FReached = false;
  FDebugger->Activate(target, FStatement->text());
  RefreshState();
}

void TfmPgDebugger::Command(const std::function<void()>& command) {
  FShownError.clear();
  try {
    command();
  } catch (const Exception& e) {
    FShownError = e.Message();
  }
  RefreshState();
}

void TfmPgDebugger::ToggleBreakpoint(int line) {
  if (line < 1 || line > FSource->count()) return;
  const bool remove = FBreakpointLines.count(line) > 0;
  if (remove)
    FBreakpointLines.erase(line);
  else
    FBreakpointLines.insert(line);
  if (FDebugger->IsReady()) {
    TBreakPoint breakPoint;
    breakPoint.SetLine(line);
    breakPoint.GetInfo()->SetObjectId(FFunctionOid);
    if (remove)
      FDebugger->DeleteBreakPoint(&breakPoint);
    else
      FDebugger->SetBreakPoint(&breakPoint);
  }
  RefreshState();
}

void TfmPgDebugger::AddWatch(const QString& expression) {
  if (expression.trimmed().isEmpty()) return;
  QVariant value;
  FDebugger->GetVariableValue(expression.trimmed(), value);
  RefreshState();
}

void TfmPgDebugger::HandleBegin() {
  FReached = true;
  // Breakpoints set before the start go to the server at the first stop.
  for (int line : FBreakpointLines) {
    TBreakPoint breakPoint;
    breakPoint.SetLine(line);
    breakPoint.GetInfo()->SetObjectId(FFunctionOid);
    FDebugger->SetBreakPoint(&breakPoint);
  }
  RefreshState();
}

void TfmPgDebugger::HandleEnd() {
  FFinished = true;
  RefreshState();
  // Releasing the sessions waits for the command thread, which has ended by now; out of the
  // notification all the same.
  QTimer::singleShot(0, this, [this] {
    if (!FDebugger->GetActive()) FDebugger->Deactivate();
  });
}

void TfmPgDebugger::ShowError(const QString& message) {
  FStatus->setStyleSheet(QStringLiteral("color: #b00020;"));
  FStatus->setText(message);
}

void TfmPgDebugger::VariableEdited(QTableWidgetItem* item) {
  if (FFilling || item->column() != 2 || !FDebugger->IsReady()) return;
  const QString name = FVariables->item(item->row(), 0)->text();
  FDebugger->SetVariableValue(name, item->text());
}

void TfmPgDebugger::UpdateActions() {
  const bool active = FDebugger->GetActive();
  const bool ready = FDebugger->IsReady();
  FStart->setEnabled(FAvailable && !active);
  FStatement->setReadOnly(active);
  FStepInto->setEnabled(ready);
  FStepOver->setEnabled(ready);
  FContinue->setEnabled(ready);
  FReset->setEnabled(ready);
  FStop->setEnabled(active);
}

void TfmPgDebugger::RefreshState() {
  FFilling = true;
  TStackEntries stack;
  FDebugger->GetCallStack(stack);
  // The body shown is the debugged function's: the current line is marked only while it is on
  // top of the stack.
  const bool ownFrame = stack.Count() > 0 && stack.Items(0)->GetObjectId() == FFunctionOid;
  const int currentLine = ownFrame ? FDebugger->GetLine() : -1;
  for (int row = 0; row < FSource->count(); ++row) {
    QListWidgetItem* item = FSource->item(row);
    const int line = row + 1;
    const bool mark = FBreakpointLines.count(line) > 0;
    item->setText(QStringLiteral("%1 %2 %3")
                      .arg(mark ? kBreakpointMark : QStringLiteral(" "))
                      .arg(line, 4)
                      .arg(item->data(Qt::UserRole).toString()));
    item->setBackground(line == currentLine ? QColor(255, 236, 139) : QBrush());
    item->setForeground(mark ? QColor(176, 0, 32) : QBrush());
  }
  if (currentLine > 0) FSource->scrollToItem(FSource->item(currentLine - 1));

  const std::vector<TLocalVariable> variables = FDebugger->GetLocalVariables();
  // A value the user is typing is not overwritten.
  QWidget* focus = QApplication::focusWidget();
  const bool editing = focus && focus != FVariables && FVariables->isAncestorOf(focus);
  if (!editing) {
    FVariables->setRowCount(int(variables.size()));
    for (int row = 0; row < int(variables.size()); ++row) {
      const TLocalVariable& v = variables[size_t(row)];
      auto* name = new QTableWidgetItem(v.Name);
      name->setFlags(name->flags() & ~Qt::ItemIsEditable);
      auto* type = new QTableWidgetItem(v.DataType);
      type->setFlags(type->flags() & ~Qt::ItemIsEditable);
      FVariables->setItem(row, 0, name);
      FVariables->setItem(row, 1, type);
      auto* value = new QTableWidgetItem(v.Value);
      // A variable hidden by an inner one of its name cannot be named: an assignment by the name
      // reaches the inner one.
      const bool hidden = std::any_of(variables.begin() + row + 1, variables.end(),
                                      [&](const TLocalVariable& later) { return later.Name == v.Name; });
      if (hidden) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
      FVariables->setItem(row, 2, value);
    }
  }

  FStack->clear();
  for (int i = 0; i < stack.Count(); ++i)
    FStack->addItem(QStringLiteral("%1 (%2) line %3")
                        .arg(stack.Items(i)->GetName(), stack.Items(i)->GetText())
                        .arg(stack.Items(i)->GetLine()));

  FBreakpoints->clear();
  if (FDebugger->IsReady()) {
    TBreakPointList list;
    FDebugger->ShowBreakPoints(list);
    for (const auto& breakPoint : list)
      if (breakPoint->GetLine() > 0)
        FBreakpoints->addItem(
            tr("Line %1 (function %2)").arg(breakPoint->GetLine()).arg(breakPoint->GetObjectId()));
  } else {
    for (int line : FBreakpointLines) FBreakpoints->addItem(tr("Line %1").arg(line));
  }

  const std::vector<TWatchExpression> watches = FDebugger->GetWatches();
  FWatches->setRowCount(int(watches.size()));
  for (int row = 0; row < int(watches.size()); ++row) {
    FWatches->setItem(row, 0, new QTableWidgetItem(watches[size_t(row)].Expression));
    FWatches->setItem(row, 1, new QTableWidgetItem(watches[size_t(row)].Value));
  }
  FFilling = false;

  UpdateActions();
  const QString error = FDebugger->GetErrorMessage();
  if (!error.isEmpty()) FShownError = error;
  FStatus->setStyleSheet(QString());
  if (!FShownError.isEmpty())
    ShowError(FShownError);
  else if (FDebugger->IsReady())
    FStatus->setText(currentLine > 0 ? tr("Paused at line %1").arg(currentLine) : tr("Paused"));
  else if (FDebugger->GetActive())
    FStatus->setText(tr("Waiting for the function to start..."));
  else if (FFinished && !FReached)
    // Another overload called, or none at all: the statement ran without ever stopping.
    FStatus->setText(tr("The statement ended without calling the function: nothing was debugged."));
  else if (FFinished)
    FStatus->setText(tr("The function has finished."));
  else if (FAvailable)
    FStatus->setText(
        tr("Not running. Set breakpoints, type the arguments into the statement and press Start."));
}

void TfmPgDebugger::closeEvent(QCloseEvent* event) {
  FDebugger->Deactivate();
  event->accept();
}

bool OpenPgDebugger(TMetaObject* object) {
  auto* function = dynamic_cast<TPgFunction*>(object);
  if (!function) return false;
  auto* window = new TfmPgDebugger(function);
  window->show();
  window->raise();
  return true;
}

void RegisterPgDebuggerWindow() {
  RegisterWindowMaker<TDBAFormManager::TObjectDialogMaker>(QStringLiteral("TfmPgDebugger"), OpenPgDebugger);
  // Also under the class of the kind's debugger factory, where a form manager whose properties
  // factory names no debugger window (the program's) looks for it.
  RegisterWindowMaker<TDBAFormManager::TObjectDialogMaker>(TPgDebuggerFactory::StaticClass()->ClassName(),
                                                           OpenPgDebugger);
}
