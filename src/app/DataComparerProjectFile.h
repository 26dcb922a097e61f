#pragma once
// A project: a saved comparison setup in an XML file (root "pellacor_project"), which the wizard
// writes and reads and the console runner runs unattended. This unit fixes the document once: its
// elements and attributes, the order they are written in, what a reader takes from them, and the
// step that lets the command line win over the project in a console run.
//
// Document (children of the root in the order written):
//   connection_options@source_server_name
//     source_connection_options, target_connection_options   (as the sides' options store themselves)
//   data_comparison_pairs/pair...                             (as the pairs store themselves)
//   options@write_sync_into_database[,sync_file_name][,log_file_name,email_sending]
//     email_settings                                          (as the e-mail sender stores its settings)
//   before_transfer_script, after_transfer_script,
//   before_transfer_each_table_script, after_transfer_each_table_script
// The file form is the XML storer's (no declaration, CR LF, two blanks of indent, only '"', '&',
// '<' and '>' escaped, line breaks in attributes as character references, UTF-8). Element text is trimmed
// when read, so a script loses the blank lines around it. Unknown elements and attributes are ignored;
// missing ones take their defaults.
//
// Contract:
// - Reading either fills every value or raises, naming the file: EProjectFileNotFound ("Project
//   file <name> not found.") for a missing file, EFileError for one that cannot be read,
//   EInvalidXML for one that is not XML, holds no element or is cut short (its root element not
//   closed at the end, or a NUL character in it), EProjectFileError for a value the
//   program cannot take (an e-mail mode other than 0, 1, 2; a Boolean that is not one, among them
//   a comparison-key flag and the sides' and the e-mail account's TLS and tunnel switches; a port
//   that is not a number from 0 to 65535; a password, pass phrase or key of a side or of the
//   e-mail account that is not stored scrambled)
//   and for a document type that declares entities (refused before the XML is parsed).
// - The connection options and the pairs stay stored subtrees until a caller loads them into its
//   objects: the pairs need both databases connected to resolve their tables, and each side's
//   options must be loaded while that side's server environment is current.
// - Writing replaces the file only once it is complete, and the file is readable by its owner
//   alone: it holds the sides' and the e-mail account's passwords, scrambled as the file format
//   has always had them (ScrambleText; obfuscation, not protection).
//
// Threads: one thread at a time; no I/O but LoadFromFile and SaveToFile.
//
// Usage (console road):
//   TDataComparerProjectFile project;
//   project.LoadFromFile(fileName);                      // raises, naming the file
//   environments: source current -> project.LoadSourceConnectionOptions(sourceOptions);
//                 target current -> project.LoadTargetConnectionOptions(targetOptions);
//   connect both sides, then project.LoadPairs(&pairs, sourceResolver, targetResolver);
//   TConsoleRunOptions run = MergeRunOptions(commandLine, project);
//   project.LoadEmailSettings(email);                    // the notification's TSMTPEmail

#include "uDataComparisonPair.h"

#include "uException.h"
#include "uStorer.h"

#include <QString>

#include <memory>
#include <optional>

class TConnectionOptions;
class TDataComparerCommandLineOptions;
class TSMTPEmail;

VG_DECLARE_EXCEPTION(EProjectFileNotFound, EFileError);
VG_DECLARE_EXCEPTION(EProjectFileError, Exception);

// The start-up's text for a project file that does not exist.
QString ProjectFileNotFoundMessage(const QString& fileName);

// Element and attribute names of the document.
inline const QString sProjectRoot = QStringLiteral("pellacor_project");
inline const QString sProjectConnectionOptions = QStringLiteral("connection_options");
inline const QString sProjectSourceServerName = QStringLiteral("source_server_name");
inline const QString sProjectSourceConnectionOptions = QStringLiteral("source_connection_options");
inline const QString sProjectTargetConnectionOptions = QStringLiteral("target_connection_options");
inline const QString sProjectPairs = QStringLiteral("data_comparison_pairs");
inline const QString sProjectPair = QStringLiteral("pair");
inline const QString sProjectOptions = QStringLiteral("options");
inline const QString sProjectWriteSyncIntoDatabase = QStringLiteral("write_sync_into_database");
inline const QString sProjectSyncFileName = QStringLiteral("sync_file_name");
inline const QString sProjectLogFileName = QStringLiteral("log_file_name");
inline const QString sProjectEmailSending = QStringLiteral("email_sending");
inline const QString sProjectEmailSettings = QStringLiteral("email_settings");
inline const QString sProjectBeforeTransferScript = QStringLiteral("before_transfer_script");
inline const QString sProjectAfterTransferScript = QStringLiteral("after_transfer_script");
inline const QString sProjectBeforeEachTableScript = QStringLiteral("before_transfer_each_table_script");
inline const QString sProjectAfterEachTableScript = QStringLiteral("after_transfer_each_table_script");

class TDataComparerProjectFile : public TObject {
  VG_CLASS(TDataComparerProjectFile, TObject)
 public:
  TDataComparerProjectFile();
  ~TDataComparerProjectFile() override;

  // Every value back to its default; no stored subtree.
  void Clear();

  // Clears, then reads the file (the contract above); a failure leaves the object cleared.
  void LoadFromFile(const QString& fileName);
  // Clears, then reads a project tree (any root name); fileName only names the file in errors.
  void LoadFromStorage(TStorageItem* root, const QString& fileName = QString());
  // The document as a tree, in the order written; the root is named "pellacor_project".
  void SaveToStorage(TStorageItem* root) const;
  // Writes the document (owner-only; the file's folders are made when missing); a failure raises
  // EFileError naming the file and leaves an existing file as it was.
  void SaveToFile(const QString& fileName) const;

  // --- connection_options
  // The source server kind's name; empty means the target's kind.
  QString SourceServerName;
  // Keep the side's options as they store themselves; null leaves the element empty.
  void StoreSourceConnectionOptions(TConnectionOptions* options);
  void StoreTargetConnectionOptions(TConnectionOptions* options);
  // Load the side's options from the project when it has the element, over the class's defaults
  // (a value the element leaves out is the default, not what the options held); false (and the
  // options untouched) when it has none. Call with the side's environment current.
  bool LoadSourceConnectionOptions(TConnectionOptions* options) const;
  bool LoadTargetConnectionOptions(TConnectionOptions* options) const;

  // --- data_comparison_pairs
  // The project has the element (a project without it runs no pair).
  bool HasPairs() const { return FPairs != nullptr; }
  // Keeps the pairs as they store themselves, in list order.
  void StorePairs(TDataComparisonPairList* pairs);
  // The pairs as stored (one child per pair, in list order); null without the element.
  const TStorageItem* GetStoredPairs() const { return FPairs.get(); }
  // Adds the project's pairs to the owning list, each reading itself with the two resolvers;
  // nothing without the element.
  void LoadPairs(TDataComparisonPairList* pairs, const TDataComparisonPair::TResolver& sourceResolver,
                 const TDataComparisonPair::TResolver& targetResolver) const;

  // --- options
  // Read: the project has the element ("options" is always written).
  bool HasOptions = false;
  // Execute the synchronization on the target (the wizard's; a console run takes "sync_db").
  bool WriteSyncIntoDatabase = true;
  // Written: the script file name when SaveSyncScript. Read: SaveSyncScript is set exactly when
  // a name is given.
  bool SaveSyncScript = false;
  QString SyncFileName;
  // Written: the log file name and the e-mail mode when EnableLogging, the e-mail settings when
  // EnableLogging and EmailSending is not 0. Read: EnableLogging is set exactly when a log file
  // name is given.
  bool EnableLogging = false;
  QString LogFileName;
  // 0 no e-mail, 1 always, 2 only after a failed run.
  int EmailSending = 0;
  bool HasEmailSettings() const { return FEmailSettings != nullptr; }
  // Keeps a copy of the sender's settings (not its attachments); null drops them.
  void StoreEmailSettings(const TSMTPEmail* settings);
  // Gives the sender the project's settings when it has them; false (sender untouched) otherwise.
  bool LoadEmailSettings(TSMTPEmail* settings) const;

  // --- scripts (read: unset when the project lacks the element; written: always, empty when unset)
  std::optional<QString> BeforeTransferScript;
  std::optional<QString> AfterTransferScript;
  std::optional<QString> BeforeEachTableScript;
  std::optional<QString> AfterEachTableScript;

 private:
  void ReadConnectionOptions(TStorageItem* node, const QString& fileName);
  void ReadOptions(TStorageItem* node, const QString& fileName);
  void ReadScripts(TStorageItem* root);

  std::unique_ptr<TStorageItem> FSourceConnectionOptions;
  std::unique_ptr<TStorageItem> FTargetConnectionOptions;
  std::unique_ptr<TStorageItem> FPairs;
  // Read into the sender's own class, so a body keeps its line breaks through a round trip.
  std::unique_ptr<TSMTPEmail> FEmailSettings;
};

// What a console run takes from its command line and its project. The command line wins where
// both give a value: its log and script file names replace the project's; the project's
// "write_sync_into_database" is not read ("sync_db" decides); the comparison options and the row
// operations are the command line's alone; the e-mail mode is the project's alone.
struct TConsoleRunOptions {
  QString LogFileName;
  QString SyncScriptFileName;
  bool WriteIntoDatabase = false;
  int EmailSending = 0;
  int Operations = 7;
  bool IgnoreCase = false;
  bool IgnoreTrallingSpaces = false;
};
TConsoleRunOptions MergeRunOptions(const TDataComparerCommandLineOptions& commandLine,
                                   const TDataComparerProjectFile& project);
