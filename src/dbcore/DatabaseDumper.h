#pragma once
// The base of the wrappers around a server's own dump utility (pg_dump, mysqldump ...): the dump
// options (export mode, objects to include or exclude, free --name=value options) and the rules
// that turn them into the utility's arguments. Server modules derive a dumper and its options and
// answer the abstract operations; their class managers hand the dumper class out
// (GetDatabaseDumperClass).
//
// Contract: the arguments go to the utility as a vector (GetArgumentList) for a process started
// without a shell, so no value is ever parsed by a shell; GetCommandLine is the same text joined
// for display. A password never appears in either: servers hand it over through GetInputText (the
// utility's standard input) or the environment list.
//
// Threads: any one thread at a time. Secrets: the connection settings the owner provides.

#include "uException.h"
#include "uObject.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

VG_DECLARE_EXCEPTION(EDatabaseDumper, Exception);
VG_DECLARE_EXCEPTION(E_DD_InvalidPropertyValue, EDatabaseDumper);
VG_DECLARE_EXCEPTION(E_DD_InvalidExportMode, E_DD_InvalidPropertyValue);

// Invalid export mode %d - "%s".
QString InvalidExportModeMessage(int mode);

class TDumpOption {
 public:
  // The fields an option record of the server modules carries.
  struct TRecord {
    int OptionID = 0;
    QString Name;
    QString Value;
    bool Enabled = false;
    bool Checked = false;
  };

  int OptionID = 0;
  // The option's name on the command line.
  QString Name;
  QString Value;
  bool Enabled = false;
  bool Checked = false;
  // 0 for an option without value.
  int ValueKind = 0;
  // Not empty when the value is picked from a list.
  QString ValueChoices;
  // Ends with a full stop.
  QString Description;
  bool QuoteValue = false;
  QChar QuoteChar = QLatin1Char('\'');
  bool Flag = false;
  // 0: derived from the value kind and choices.
  quint8 EditorKind = 0;
  // Written as its bare value.
  bool ValueOnly = false;

  void Assign(const TDumpOption& source) { *this = source; }
  void AssignRecord(const TRecord& record);
};

// 1 check box only, 2 free value, 3 value from the choices, or the option's own editor kind.
int GetOptionEditorKind(const TDumpOption& option);

class TDumpOptionsCollection {
 public:
  TDumpOption* Add();
  int GetCount() const { return int(FItems.size()); }
  TDumpOption* GetItem(int index) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TDumpOption>> FItems;
};

// Appends an option; the description gets a full stop unless it ends with one.
TDumpOption* AddDumpOption(TDumpOptionsCollection* collection, int optionId, const QString& name,
                           const QString& description, const QString& valueChoices, int valueKind);

enum TDumpExportMode : quint8 {
  emDatabase,
  emMultipleDatabases,
  emSchemas,
  emTablespaces,
  emTables,
  emSchemasAndTables
};
// "Database", "Multiple databases", "Schemas", "Tablespaces", "Tables", "Schemas and tables".
QString GetExportModeName(int mode);

class TCustomDumpOptions {
 public:
  TCustomDumpOptions();
  virtual ~TCustomDumpOptions();
  // Called by the creator right after construction.
  virtual void InitDefaults() {}

  TDumpOptionsCollection* GetOptions() const { return FOptions.get(); }
  QString OutputFileName;
  QStringList DatabaseNames;
  QStringList TableNames;
  QStringList SchemaNames;
  QStringList ExcludedSchemaNames;
  QStringList ExcludedTableNames;
  QStringList TablespaceNames;
  QStringList ExtraNames;
  quint8 ExportMode = emDatabase;
  QString ExtraText;

 private:
  std::unique_ptr<TDumpOptionsCollection> FOptions;
};

class TConnectionOptions;
class TEngConnection;
class IConsoleOutput;

// Host, port, user name and password the owner provides.
struct TDumperConnectionSettings {
  QString Host;
  int Port = 0;
  QString UserName;
  QString Password;
  // From the options; through an SSH tunnel the program goes to the tunnel's local end
  // (127.0.0.1 and the port the open connection uses). Options with the HTTP tunnel on raise
  // EDatabaseDumper: their host is the database as the web server sees it.
  void Assign(const TConnectionOptions* options, const TEngConnection* connection);
};

class TCustomDatabaseDumper : public TObject {
  VG_CLASS(TCustomDatabaseDumper, TObject)
 public:
  TCustomDatabaseDumper();
  ~TCustomDatabaseDumper() override;
  // Makes the options (CreateOptions) and sets the utility path (InitUtilityPath); call once after
  // construction.
  void Initialize();

  // --- Server answers
  virtual std::unique_ptr<TCustomDumpOptions> CreateOptions() = 0;
  // Bit n for export mode n.
  virtual unsigned GetSupportedExportModes() = 0;
  virtual QString GetUtilityFileName() = 0;
  // The output file's arguments.
  virtual QStringList GetOutputFileArguments() = 0;
  // Text the utility reads from its standard input (a server puts the password there).
  virtual QString GetInputText() { return QString(); }
  virtual bool UsesInputText() { return false; }
  virtual QStringList GetConnectionArguments() { return {}; }
  virtual QStringList GetExportModeArguments() { return {}; }
  virtual QStringList GetExtraArguments() { return {}; }
  virtual QString GetFileFilter() { return QString(); }
  virtual QString GetOptionPrefix() { return QStringLiteral("--"); }
  virtual QString GetOptionValueSeparator() { return QStringLiteral("="); }
  virtual QString GetArgumentSeparator() { return QStringLiteral(" "); }
  // Message empty and True; servers refuse, for instance, a table export naming no table.
  virtual bool ValidateOptions(QString& message) {
    message.clear();
    return true;
  }
  // Around a run of the program (RunDatabaseDumper): a server prepares what the run needs (an
  // owner-only option file) and removes it afterwards, also when the run fails.
  virtual void BeforeRun() {}
  virtual void AfterRun() {}

  // --- Assembly
  // The option as the command line shows it: empty when disabled; the value (in the quote
  // character with embedded ones doubled when the option quotes it) for a value-only option;
  // prefix, name, separator and value; prefix and name for a checked option without value; else
  // empty. A server whose utility writes its options otherwise (NAME=Y|N switches) answers its own.
  virtual QString FormatOption(const TDumpOption& option);
  // The enabled options' non-empty forms joined with the argument separator.
  QString GetOptionArguments();
  // The utility in double quotes when its path holds a blank, the connection arguments, the rest.
  QString GetCommandLine();
  // What the process is started with: one element per argument, values as they are (no quote
  // characters: no shell reads them).
  QStringList GetArgumentList();
  QString GetExecutableText();

  TCustomDumpOptions* GetOptions() const { return FOptions.get(); }
  TDumperConnectionSettings* GetConnectionSettings() const { return FConnectionSettings; }
  void SetConnectionSettings(TDumperConnectionSettings* settings) { FConnectionSettings = settings; }
  const QString& GetUtilityPath() const { return FUtilityPath; }
  void SetUtilityPath(const QString& path) { FUtilityPath = path; }
  // "NAME=value" entries the program gets on top of the caller's environment.
  QStringList& GetEnvironment() { return FEnvironment; }

  // Helpers of the server dumpers.
  static QString JoinNonEmpty(const QStringList& list, QChar separator);
  // prefix + entry for every non-empty entry (--table=a --table=b).
  static QStringList JoinWithPrefix(const QString& prefix, const QStringList& list);
  static QString QuoteIfBlank(const QString& text, QChar quote);

 protected:
  // The argument list form of one option: the same as FormatOption without quote characters.
  QString OptionArgument(const TDumpOption& option);

 private:
  std::unique_ptr<TCustomDumpOptions> FOptions;
  TDumperConnectionSettings* FConnectionSettings = nullptr;
  QString FUtilityPath;
  QStringList FEnvironment;
};

// Runs the dumper's program with its argument vector (no shell), its input text and its
// environment entries over the caller's environment, passing what it writes to the output (may be
// null). Raises EDatabaseDumper when the options are refused, when the program cannot be started,
// and when it ends with an exit status other than 0: the message names the program and the exit
// status and carries the program's last error lines.
void RunDatabaseDumper(TCustomDatabaseDumper* dumper, IConsoleOutput* output);
