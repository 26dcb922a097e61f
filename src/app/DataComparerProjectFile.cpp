#include "DataComparerProjectFile.h"

#include "uDataComparerCommandLineOptions.h"
#include "uDataComparerOptions.h"

#include "StringProcs.h"
#include "uConnectionOptions.h"
#include "uSMTPEmail.h"
#include "uXMLStorage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// A copy of the node under the given name (a reader finds names ignoring letter case; the
// writer writes them as the document spells them).
std::unique_ptr<TStorageItem> CopyNode(TStorageItem* node, const QString& name) {
  auto copy = std::make_unique<TStorageItem>();
  copy->Assign(node);
  copy->SetName(name);
  return copy;
}

void AddCopy(TStorageItem* parent, const std::unique_ptr<TStorageItem>& node, const QString& name) {
  TStorageItem* child = parent->AddChild(name);
  if (!node) return;
  child->Assign(node.get());
  child->SetName(name);
}

[[noreturn]] void RaiseInvalidValue(const QString& fileName, const QString& attribute, const QString& element,
                                    const QString& value, const QString& expected) {
  throw EProjectFileError(
      QStringLiteral("Invalid project file \"%1\": the attribute \"%2\" of \"%3\" is \"%4\", "
                     "not %5")
          .arg(fileName, attribute, element, value, expected));
}

// The XML reader is lenient with stored files: it closes what a file leaves open and ends the input
// at a NUL byte. A project cut short (a copy or a save that did not finish, a tail the file system
// filled with zeros) would read as a smaller project and run without the pairs, options and
// scripts it lost, so the file must end with its root element closed.
// The file's text as far as its markup goes: UTF-16 by its byte order mark, else byte by byte
// (only ASCII markup is looked for).
QString MarkupText(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return QStringDecoder(QStringDecoder::Utf16).decode(bytes);
  return QString::fromLatin1(bytes);
}

// A project has no use for a document type's entities, and the XML reader expands them: a few
// nested declarations blow a small file up into gigabytes of text. Such a file is refused before
// it is parsed.
void CheckNoEntityDeclarations(const QString& text, const QString& fileName) {
  static const QRegularExpression declaration(QStringLiteral("<!\\s*ENTITY"),
                                              QRegularExpression::CaseInsensitiveOption);
  if (text.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) && declaration.match(text).hasMatch())
    throw EProjectFileError(
        QStringLiteral("Invalid project file \"%1\": its document type declares entities (<!ENTITY>), "
                       "which project files do not use")
            .arg(fileName));
}

// Stored passwords are scrambled (ScrambleText); one that is not would be read as an empty or
// garbled password and fail the login with a misleading message, or log in as someone else.
bool IsSecretKey(const QString& name) {
  return name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
         name.endsWith(QLatin1String("passphrase"), Qt::CaseInsensitive) ||
         name.compare(QLatin1String("database_key"), Qt::CaseInsensitive) == 0;
}

void CheckSecretsDecode(const TStorageItem* node, const QString& fileName, const QString& owner) {
  const TPropertySuite* values = node->GetProperties();
  for (int i = 0; i < values->GetCount(); ++i) {
    const TStorageItemProperty* value = values->GetProperty(i);
    // A scrambled text is exactly what scrambling its decoded form gives back.
    if (IsSecretKey(value->GetName()) && ScrambleText(UnscrambleText(value->GetValue())) != value->GetValue())
      throw EProjectFileError(
          QStringLiteral("Invalid project file \"%1\": the %2 \"%3\" is not stored scrambled as the "
                         "program stores it, so it cannot be read")
              .arg(fileName, owner, value->GetName()));
  }
  for (int i = 0; i < node->GetChildCount(); ++i) CheckSecretsDecode(node->GetChild(i), fileName, owner);
}

// Values whose misreading changes what a run does rather than failing it. The readers quietly take
// the default for a value that does not read: a damaged port reaches another server, a damaged key
// flag compares on other columns, a damaged TLS or tunnel switch sends the login in the clear. A
// project holding such a value is refused instead.
bool IsBooleanKey(const QString& name) {
  static const QStringList names = {QStringLiteral("is_comparison_key"),
                                    QStringLiteral("use_ssl"),
                                    QStringLiteral("use_authentication"),
                                    QStringLiteral("verify_certificate"),
                                    QStringLiteral("allow_plain_authentication"),
                                    QStringLiteral("is_windows_auth"),
                                    QStringLiteral("secure"),
                                    QStringLiteral("tunneling"),
                                    QStringLiteral("use_proxy")};
  return names.contains(name, Qt::CaseInsensitive);
}

bool IsPortKey(const QString& name) {
  return name.compare(QLatin1String("port"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("remote_port"), Qt::CaseInsensitive) == 0;
}

void CheckStoredValues(const TStorageItem* node, const QString& fileName) {
  const TPropertySuite* values = node->GetProperties();
  for (int i = 0; i < values->GetCount(); ++i) {
    const TStorageItemProperty* value = values->GetProperty(i);
    const QString& name = value->GetName();
    const QString& text = value->GetValue();
    QString expected;
    if (IsBooleanKey(name)) {
      bool flag = false;
      if (!TPropertySuite::TextToBool(text, flag)) expected = QStringLiteral("true or false");
    } else if (IsPortKey(name)) {
      bool ok = false;
      const int port = text.toInt(&ok, 10);
      if (!ok || port < 0 || port > 65535) expected = QStringLiteral("a port number");
    }
    if (!expected.isEmpty()) RaiseInvalidValue(fileName, name, node->GetName(), text, expected);
  }
  for (int i = 0; i < node->GetChildCount(); ++i) CheckStoredValues(node->GetChild(i), fileName);
}

void CheckDocumentComplete(const QString& text, TStorageItem* root, const QString& fileName) {
  if (text.contains(QChar(0)))
    throw EInvalidXML(QStringLiteral("%1: \"%2\" holds a NUL character").arg(sInvalidXML, fileName));
  // Comments and processing instructions may follow the root element.
  static const QRegularExpression trailer(QStringLiteral("(\\s*(<!--.*?-->|<\\?.*?\\?>))*\\s*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression endTag(
      QStringLiteral("</\\s*%1\\s*>%2").arg(QRegularExpression::escape(root->GetName()), trailer.pattern()),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression emptyRoot(QStringLiteral("/>%1").arg(trailer.pattern()),
                                     QRegularExpression::DotMatchesEverythingOption);
  if (endTag.match(text).hasMatch()) return;
  if (root->GetChildCount() == 0 && emptyRoot.match(text).hasMatch()) return;
  throw EInvalidXML(
      QStringLiteral("%1: \"%2\" ends before its root element %3 is closed (the file is cut short)")
          .arg(sInvalidXML, fileName, root->GetName()));
}

std::optional<QString> ReadScript(TStorageItem* root, const QString& name) {
  TStorageItem* node = root->FindChild(name);
  if (!node) return std::nullopt;
  return node->GetValue();
}

}  // namespace

QString ProjectFileNotFoundMessage(const QString& fileName) {
  return QStringLiteral("Project file %1 not found.").arg(fileName);
}

TDataComparerProjectFile::TDataComparerProjectFile() = default;

TDataComparerProjectFile::~TDataComparerProjectFile() = default;

void TDataComparerProjectFile::Clear() {
  SourceServerName.clear();
  FSourceConnectionOptions.reset();
  FTargetConnectionOptions.reset();
  FPairs.reset();
  HasOptions = false;
  WriteSyncIntoDatabase = true;
  SaveSyncScript = false;
  SyncFileName.clear();
  EnableLogging = false;
  LogFileName.clear();
  EmailSending = 0;
  FEmailSettings.reset();
  BeforeTransferScript.reset();
  AfterTransferScript.reset();
  BeforeEachTableScript.reset();
  AfterEachTableScript.reset();
}

// ---------------------------------------------------------------------------------------------------
// Reading

void TDataComparerProjectFile::LoadFromFile(const QString& fileName) {
  Clear();
  const QFileInfo info(fileName);
  if (!info.exists()) throw EProjectFileNotFound(ProjectFileNotFoundMessage(fileName));
  if (info.isDir())
    throw EFileError(QStringLiteral("Cannot read project file \"%1\": it is a folder").arg(fileName));
  QByteArray bytes;
  {
    // The XML reader reads nothing from a file it cannot open; say why here instead.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
      throw EFileError(
          QStringLiteral("Cannot read project file \"%1\": %2").arg(fileName, file.errorString()));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
      throw EFileError(
          QStringLiteral("Cannot read project file \"%1\": %2").arg(fileName, file.errorString()));
  }
  const QString markup = MarkupText(bytes);
  CheckNoEntityDeclarations(markup, fileName);
  TXMLRestorer restorer;
  restorer.LoadFromFile(fileName);
  if (!restorer.Root())
    throw EInvalidXML(QStringLiteral("%1: \"%2\" holds no XML element").arg(sInvalidXML, fileName));
  CheckDocumentComplete(markup, restorer.Root(), fileName);
  LoadFromStorage(restorer.Root(), fileName);
}

void TDataComparerProjectFile::LoadFromStorage(TStorageItem* root, const QString& fileName) {
  Clear();
  try {
    CheckStoredValues(root, fileName);
    if (TStorageItem* node = root->FindChild(sProjectConnectionOptions))
      ReadConnectionOptions(node, fileName);
    if (TStorageItem* node = root->FindChild(sProjectPairs)) FPairs = CopyNode(node, sProjectPairs);
    if (TStorageItem* node = root->FindChild(sProjectOptions)) ReadOptions(node, fileName);
    ReadScripts(root);
  } catch (...) {
    // Nothing half-read stays behind for a caller to run or to save again.
    Clear();
    throw;
  }
}

void TDataComparerProjectFile::ReadConnectionOptions(TStorageItem* node, const QString& fileName) {
  SourceServerName = node->GetProperties()->GetValue(sProjectSourceServerName);
  if (TStorageItem* child = node->FindChild(sProjectSourceConnectionOptions)) {
    CheckSecretsDecode(child, fileName, QStringLiteral("source connection's"));
    FSourceConnectionOptions = CopyNode(child, sProjectSourceConnectionOptions);
  }
  if (TStorageItem* child = node->FindChild(sProjectTargetConnectionOptions)) {
    CheckSecretsDecode(child, fileName, QStringLiteral("target connection's"));
    FTargetConnectionOptions = CopyNode(child, sProjectTargetConnectionOptions);
  }
}

void TDataComparerProjectFile::ReadOptions(TStorageItem* node, const QString& fileName) {
  HasOptions = true;
  const TPropertySuite* values = node->GetProperties();
  if (const TStorageItemProperty* write = values->Find(sProjectWriteSyncIntoDatabase)) {
    if (!TPropertySuite::TextToBool(write->GetValue(), WriteSyncIntoDatabase))
      RaiseInvalidValue(fileName, sProjectWriteSyncIntoDatabase, sProjectOptions, write->GetValue(),
                        QStringLiteral("true or false"));
  }
  SyncFileName = values->GetValue(sProjectSyncFileName);
  SaveSyncScript = !SyncFileName.isEmpty();
  LogFileName = values->GetValue(sProjectLogFileName);
  EnableLogging = !LogFileName.isEmpty();
  if (const TStorageItemProperty* sending = values->Find(sProjectEmailSending)) {
    bool ok = false;
    const int mode = sending->GetValue().trimmed().toInt(&ok);
    // A mode the sender does not know would quietly send nothing.
    if (!ok || mode < 0 || mode > 2)
      RaiseInvalidValue(fileName, sProjectEmailSending, sProjectOptions, sending->GetValue(),
                        QStringLiteral("0, 1 or 2"));
    EmailSending = mode;
  }
  if (TStorageItem* settings = node->FindChild(sProjectEmailSettings)) {
    CheckSecretsDecode(settings, fileName, QStringLiteral("e-mail account's"));
    FEmailSettings = std::make_unique<TSMTPEmail>();
    FEmailSettings->LoadFrom(settings);
  }
}

void TDataComparerProjectFile::ReadScripts(TStorageItem* root) {
  BeforeTransferScript = ReadScript(root, sProjectBeforeTransferScript);
  AfterTransferScript = ReadScript(root, sProjectAfterTransferScript);
  BeforeEachTableScript = ReadScript(root, sProjectBeforeEachTableScript);
  AfterEachTableScript = ReadScript(root, sProjectAfterEachTableScript);
}

// ---------------------------------------------------------------------------------------------------
// Writing

void TDataComparerProjectFile::SaveToStorage(TStorageItem* root) const {
  root->Clear();
  root->SetName(sProjectRoot);

  TStorageItem* connection = root->AddChild(sProjectConnectionOptions);
  AddCopy(connection, FSourceConnectionOptions, sProjectSourceConnectionOptions);
  AddCopy(connection, FTargetConnectionOptions, sProjectTargetConnectionOptions);
  connection->GetProperties()->Add(sProjectSourceServerName, SourceServerName);

  AddCopy(root, FPairs, sProjectPairs);

  TStorageItem* options = root->AddChild(sProjectOptions);
  TPropertySuite* values = options->GetProperties();
  values->AddBool(sProjectWriteSyncIntoDatabase, WriteSyncIntoDatabase);
  if (SaveSyncScript) values->Add(sProjectSyncFileName, SyncFileName);
  if (EnableLogging) {
    values->Add(sProjectLogFileName, LogFileName);
    values->AddInt(sProjectEmailSending, EmailSending);
    if (EmailSending != 0 && FEmailSettings) FEmailSettings->SaveTo(options->AddChild(sProjectEmailSettings));
  }

  root->AddChild(sProjectBeforeTransferScript, BeforeTransferScript.value_or(QString()));
  root->AddChild(sProjectAfterTransferScript, AfterTransferScript.value_or(QString()));
  root->AddChild(sProjectBeforeEachTableScript, BeforeEachTableScript.value_or(QString()));
  root->AddChild(sProjectAfterEachTableScript, AfterEachTableScript.value_or(QString()));
}

void TDataComparerProjectFile::SaveToFile(const QString& fileName) const {
  TStorageItem root(sProjectRoot);
  SaveToStorage(&root);
  // The XML storer writes owner-only and replaces the file only once it is complete.
  try {
    TXMLStorer(fileName).Store(&root);
  } catch (const EFileError& error) {
    // The storer does not say which folder it could not make.
    if (error.Message().contains(fileName)) throw;
    throw EFileError(QStringLiteral("Cannot save project file \"%1\": %2").arg(fileName, error.Message()));
  }
}

// ---------------------------------------------------------------------------------------------------
// Objects kept as stored subtrees

void TDataComparerProjectFile::StoreSourceConnectionOptions(TConnectionOptions* options) {
  FSourceConnectionOptions = std::make_unique<TStorageItem>(sProjectSourceConnectionOptions);
  if (options) options->SaveToStorage(FSourceConnectionOptions.get());
}

void TDataComparerProjectFile::StoreTargetConnectionOptions(TConnectionOptions* options) {
  FTargetConnectionOptions = std::make_unique<TStorageItem>(sProjectTargetConnectionOptions);
  if (options) options->SaveToStorage(FTargetConnectionOptions.get());
}

namespace {

// The options read from the node over the class's defaults: a value the node leaves out is the
// default, never the value the options held before (another project's server or database).
// Nothing changes when the node does not read.
void LoadOverDefaults(TConnectionOptions* options, TStorageItem* node) {
  std::unique_ptr<TConnectionOptions> read = CreateConnectionOptions(options->metaObject());
  read->LoadFromStorage(node);
  options->Assign(read.get());
}

}  // namespace

bool TDataComparerProjectFile::LoadSourceConnectionOptions(TConnectionOptions* options) const {
  if (!FSourceConnectionOptions || !options) return false;
  LoadOverDefaults(options, FSourceConnectionOptions.get());
  return true;
}

bool TDataComparerProjectFile::LoadTargetConnectionOptions(TConnectionOptions* options) const {
  if (!FTargetConnectionOptions || !options) return false;
  LoadOverDefaults(options, FTargetConnectionOptions.get());
  return true;
}

void TDataComparerProjectFile::StorePairs(TDataComparisonPairList* pairs) {
  FPairs = std::make_unique<TStorageItem>(sProjectPairs);
  if (!pairs) return;
  for (int i = 0; i < pairs->GetCount(); ++i)
    pairs->GetItem(i)->SaveToStorage(FPairs->AddChild(sProjectPair));
}

void TDataComparerProjectFile::LoadPairs(TDataComparisonPairList* pairs,
                                         const TDataComparisonPair::TResolver& sourceResolver,
                                         const TDataComparisonPair::TResolver& targetResolver) const {
  if (FPairs) pairs->LoadFromStorage(FPairs.get(), sourceResolver, targetResolver);
}

void TDataComparerProjectFile::StoreEmailSettings(const TSMTPEmail* settings) {
  FEmailSettings.reset();
  if (!settings) return;
  FEmailSettings = std::make_unique<TSMTPEmail>();
  FEmailSettings->Assign(settings);
}

bool TDataComparerProjectFile::LoadEmailSettings(TSMTPEmail* settings) const {
  if (!FEmailSettings || !settings) return false;
  settings->Assign(FEmailSettings.get());
  return true;
}

// ---------------------------------------------------------------------------------------------------

TConsoleRunOptions MergeRunOptions(const TDataComparerCommandLineOptions& commandLine,
                                   const TDataComparerProjectFile& project) {
  TConsoleRunOptions run;
  run.LogFileName = commandLine.LogFileName.isEmpty() ? project.LogFileName : commandLine.LogFileName;
  run.SyncScriptFileName =
      commandLine.SyncScriptFileName.isEmpty() ? project.SyncFileName : commandLine.SyncScriptFileName;
  run.WriteIntoDatabase = commandLine.SyncDb;
  run.EmailSending = project.EmailSending;
  run.Operations = commandLine.Operations;
  run.IgnoreCase = commandLine.ComparisonOptions->IgnoreCase;
  run.IgnoreTrallingSpaces = commandLine.ComparisonOptions->IgnoreTrallingSpaces;
  return run;
}
