/*
 * Turns a server's dump options into the argument vector of its dump utility and runs that utility
 * as a child process. Initialize has to come first, since it fills the options and the utility
 * path that the assembly methods and the run read. Each option passes through FormatOption, and
 * GetCommandLine and GetArgumentList place the results in the same order: connection, export mode,
 * options, extras, output file. RunDatabaseDumper validates, overlays the environment, brackets
 * the run with BeforeRun and AfterRun, and turns a non-zero exit code into an exception carrying
 * the end of the error output.
 */
#include "DatabaseDumper.h"

#include "DBACoreHost.h"
#include "uConnectionOptions.h"
#include "uProcessUtils.h"

#include <QProcessEnvironment>

#include <algorithm>

QString GetExportModeName(int mode) {
  // Indexed by TDumpExportMode, so the order must follow the enum, and the bound 6 below must grow
  // with the array.
  static const char* const names[] = {"Database", "Multiple databases", "Schemas", "Tablespaces",
                                      "Tables",   "Schemas and tables"};
  return mode >= 0 && mode < 6 ? QString::fromLatin1(names[mode]) : QString();
}

// Mode 4 gives: Invalid export mode 4 - "Tables". A mode outside 0 to 5 leaves the quotes empty.
QString InvalidExportModeMessage(int mode) {
  return QStringLiteral("Invalid export mode %1 - \"%2\".").arg(mode).arg(GetExportModeName(mode));
}

// Overwrites only these five fields; the value kind, choices, description and quoting set up
// earlier stay as they are.
void TDumpOption::AssignRecord(const TRecord& record) {
  OptionID = record.OptionID;
  Name = record.Name;
  Value = record.Value;
  Enabled = record.Enabled;
  Checked = record.Checked;
}

// An explicit EditorKind wins. Otherwise ValueKind 1 gives 2 without choices and 3 with them, and
// ValueKind 0 gives 1.
int GetOptionEditorKind(const TDumpOption& option) {
  if (option.ValueKind != 0 && option.EditorKind == 0) return option.ValueChoices.isEmpty() ? 2 : 3;
  return option.EditorKind != 0 ? option.EditorKind : 1;
}

// Each option has its own heap allocation, so the returned pointer stays valid while the vector
// grows, until Clear or the collection's end. The collection keeps ownership.
TDumpOption* TDumpOptionsCollection::Add() {
  FItems.push_back(std::make_unique<TDumpOption>());
  return FItems.back().get();
}

TDumpOption* TDumpOptionsCollection::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

// The new option starts disabled and unchecked, so it adds nothing to the command line until
// Enabled is set and it has a value or is checked.
TDumpOption* AddDumpOption(TDumpOptionsCollection* collection, int optionId, const QString& name,
                           const QString& description, const QString& valueChoices, int valueKind) {
  TDumpOption* option = collection->Add();
  option->OptionID = optionId;
  option->Name = name;
  option->Description = description.endsWith(u'.') ? description : description + u'.';
  option->ValueChoices = valueChoices;
  option->ValueKind = valueKind;
  return option;
}

TCustomDumpOptions::TCustomDumpOptions() : FOptions(std::make_unique<TDumpOptionsCollection>()) {}

TCustomDumpOptions::~TCustomDumpOptions() = default;

TCustomDatabaseDumper::TCustomDatabaseDumper() = default;

TCustomDatabaseDumper::~TCustomDatabaseDumper() = default;

// Calls abstract operations, which is why this cannot happen in the constructor. Calling it again
// would discard the options and a path given to SetUtilityPath.
void TCustomDatabaseDumper::Initialize() {
  FOptions = CreateOptions();
  if (FOptions) FOptions->InitDefaults();
  FUtilityPath = GetUtilityFileName();
}

QString TCustomDatabaseDumper::FormatOption(const TDumpOption& option) {
  if (!option.Enabled) return QString();
  // A value takes precedence over Checked: an enabled option holding one is written even when
  // unchecked. With prefix --, name x, the single quote and value a'b, the result is --x='a''b'.
  if (!option.Value.isEmpty()) {
    QString value = option.Value;
    if (option.QuoteValue) {
      const QString quote(option.QuoteChar);
      value = quote + QString(value).replace(quote, quote + quote) + quote;
    }
    return option.ValueOnly ? value : GetOptionPrefix() + option.Name + GetOptionValueSeparator() + value;
  }
  return option.Checked ? GetOptionPrefix() + option.Name : QString();
}

// Clears the quoting on a copy and goes through the virtual FormatOption, so a server's own option
// syntax applies to the argument vector too.
QString TCustomDatabaseDumper::OptionArgument(const TDumpOption& option) {
  TDumpOption bare = option;
  bare.QuoteValue = false;
  return FormatOption(bare);
}

QString TCustomDatabaseDumper::GetOptionArguments() {
  QStringList parts;
  TDumpOptionsCollection* options = FOptions ? FOptions->GetOptions() : nullptr;
  for (int i = 0; options && i < options->GetCount(); ++i) {
    const QString text = FormatOption(*options->GetItem(i));
    if (!text.isEmpty()) parts << text;
  }
  return parts.join(GetArgumentSeparator());
}

QString TCustomDatabaseDumper::GetExecutableText() {
  return QuoteIfBlank(FUtilityPath, u'"');
}

QString TCustomDatabaseDumper::GetCommandLine() {
  QStringList rest = GetExportModeArguments();
  const QString options = GetOptionArguments();
  // An empty element would leave a doubled blank in the joined text.
  if (!options.isEmpty()) rest << options;
  rest << GetExtraArguments() << GetOutputFileArguments();
  return GetExecutableText() + u' ' + GetConnectionArguments().join(u' ') + u' ' + rest.join(u' ');
}

// Keep the order in step with GetCommandLine, or the displayed command differs from the one that
// runs.
QStringList TCustomDatabaseDumper::GetArgumentList() {
  QStringList arguments = GetConnectionArguments();
  arguments << GetExportModeArguments();
  TDumpOptionsCollection* options = FOptions ? FOptions->GetOptions() : nullptr;
  for (int i = 0; options && i < options->GetCount(); ++i) {
    const QString argument = OptionArgument(*options->GetItem(i));
    if (!argument.isEmpty()) arguments << argument;
  }
  arguments << GetExtraArguments() << GetOutputFileArguments();
  return arguments;
}

QString TCustomDatabaseDumper::JoinNonEmpty(const QStringList& list, QChar separator) {
  QStringList parts;
  for (const QString& entry : list)
    if (!entry.isEmpty()) parts << entry;
  return parts.join(separator);
}

QStringList TCustomDatabaseDumper::JoinWithPrefix(const QString& prefix, const QStringList& list) {
  QStringList parts;
  for (const QString& entry : list)
    if (!entry.isEmpty()) parts << prefix + entry;
  return parts;
}

QString TCustomDatabaseDumper::QuoteIfBlank(const QString& text, QChar quote) {
  return text.contains(u' ') ? quote + text + quote : text;
}

void TDumperConnectionSettings::Assign(const TConnectionOptions* options, const TEngConnection* connection) {
  // Through the HTTP tunnel the host is the database as the web server sees it (often
  // "localhost"): a dump program started here would reach another server and hand it the password.
  const THTTPTunnelOptions* http =
      options && options->SupportsHTTPTunnel() ? options->GetHTTPTunnelOptions() : nullptr;
  // Checked before any field is assigned, so a refusal leaves the previous settings untouched.
  if (http && http->GetTunneling())
    throw EDatabaseDumper(
        QStringLiteral("The dump program cannot reach the database \"%1\" through the HTTP tunnel: connect "
                       "directly or through an SSH tunnel to dump it")
            .arg(options->GetDatabase()));
  const TSSHConnectionOptions* ssh = options ? options->GetSSHOptions() : nullptr;
  if (ssh && ssh->GetSecure() && connection) {
    Host = QStringLiteral("127.0.0.1");
    Port = connection->GetPort();
  } else {
    Host = options ? options->GetHost() : QString();
    Port = options ? options->GetPort() : 0;
  }
  UserName = options ? options->GetLogin() : QString();
  Password = options ? options->GetPassword() : QString();
}

namespace {

// Passes everything on and keeps the end of the error output for the failure message.
class TDumperOutput : public IConsoleOutput {
 public:
  explicit TDumperOutput(IConsoleOutput* inner) : FInner(inner) {}
  void StdOut(const QString& text, bool& continueRun) override {
    if (FInner) FInner->StdOut(text, continueRun);
  }
  void StdErr(const QString& text, bool& continueRun) override {
    FErrors += text;
    // The verbose progress lines can be many; the last ones say what went wrong.
    if (FErrors.size() > 64 * 1024) FErrors = FErrors.right(32 * 1024);
    if (FInner) FInner->StdErr(text, continueRun);
  }
  void Poll(bool& continueRun) override {
    if (FInner) FInner->Poll(continueRun);
  }
  // The error lines that are not progress lines ("<program>: ..." with "error", or any line when
  // none matches), at most the last 20.
  QString Failure() const {
    const QStringList lines = FErrors.split(u'\n', Qt::SkipEmptyParts);
    QStringList errors;
    for (const QString& line : lines)
      if (line.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
          line.contains(QLatin1String("fatal"), Qt::CaseInsensitive) ||
          line.contains(QLatin1String("failed"), Qt::CaseInsensitive))
        errors << line.trimmed();
    if (errors.isEmpty())
      for (const QString& line : lines) errors << line.trimmed();
    // With 25 lines the first 5 are dropped; with 20 or fewer qMax keeps the start at 0.
    return errors.mid(qMax(0, int(errors.size()) - 20)).join(u'\n');
  }

 private:
  IConsoleOutput* FInner;
  QString FErrors;
};

}  // namespace

void RunDatabaseDumper(TCustomDatabaseDumper* dumper, IConsoleOutput* output) {
  QString message;
  // Refused options end here, before BeforeRun has prepared anything that would need removing.
  if (!dumper->ValidateOptions(message)) throw EDatabaseDumper(message);
  QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
  for (const QString& entry : dumper->GetEnvironment()) {
    // The equals sign belongs to the compared name, so an entry for A replaces A=1 but leaves
    // AB=1. Only the part before the first equals sign counts, so values may contain more of them.
    const QString name = entry.section(u'=', 0, 0) + u'=';
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&](const QString& e) { return e.startsWith(name); }),
                      environment.end());
    environment << entry;
  }
  const QString program = dumper->GetUtilityPath();
  TDumperOutput collector(output);
  int code = 0;
  // Stands outside the try: a BeforeRun that throws gets no AfterRun and has to undo its own
  // partial work.
  dumper->BeforeRun();
  try {
    // Built after BeforeRun, so the arguments can refer to what it prepared, and inside the try,
    // so a failure here still reaches AfterRun.
    const QStringList arguments = dumper->GetArgumentList();
    if (dumper->UsesInputText()) {
      TSimpleConsoleInput input(dumper->GetInputText());
      code = RunConsoleProcess(program, arguments, &collector, &input, environment, QString());
    } else {
      code = RunConsoleProcess(program, arguments, &collector, nullptr, environment, QString());
    }
  } catch (const EOSError& e) {
    dumper->AfterRun();
    // A system error becomes the dumper's own exception type; other exceptions pass through
    // unchanged.
    throw EDatabaseDumper(e.Message());
  } catch (...) {
    dumper->AfterRun();
    throw;
  }
  dumper->AfterRun();
  if (code == 0) return;
  // The two special codes are tested first, so their raw numbers do not appear in the message.
  const QString reason = code == kStoppedProcessExitCode ? QStringLiteral("was stopped")
                         : code == kCrashedProcessExitCode
                             ? QStringLiteral("ended abnormally")
                             : QStringLiteral("failed with exit status %1").arg(code);
  const QString failure = collector.Failure();
  // The three texts go into one arg call, so a percent sign followed by a digit in the path or the
  // error lines is not taken for a placeholder. Without error output the message ends in a full
  // stop.
  throw EDatabaseDumper(QStringLiteral("The dump program %1 %2%3")
                            .arg(program, reason, failure.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + failure));
}
