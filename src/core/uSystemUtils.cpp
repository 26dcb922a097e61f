/*
 * Hands web addresses and documents to the desktop, and holds small helpers for class registration
 * and variants. ShellOpen and ShellOpenFile both end in ShellExecuteOpen, which starts nothing
 * until SafeDesktopUrl has turned the text into a URL. An empty URL means refusal throughout, and
 * IsSafeToOpen asks the same question without opening anything.
 */
#include "uSystemUtils.h"

#include "uRegistry.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

const QStringList& DesktopUrlSchemes() {
  static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
  return schemes;
}

const QStringList& DesktopDocumentSuffixes() {
  // What the program writes or shows: reports and exports, help pages, logs and scripts as text,
  // office documents and pictures. No type a desktop runs (launchers, scripts, archives that
  // install, programs) belongs here.
  static const QStringList suffixes{
      QStringLiteral("pdf"), QStringLiteral("html"), QStringLiteral("htm"),  QStringLiteral("xhtml"),
      QStringLiteral("mht"), QStringLiteral("txt"),  QStringLiteral("log"),  QStringLiteral("csv"),
      QStringLiteral("tsv"), QStringLiteral("xml"),  QStringLiteral("json"), QStringLiteral("sql"),
      QStringLiteral("rtf"), QStringLiteral("dbf"),  QStringLiteral("odt"),  QStringLiteral("ods"),
      QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),  QStringLiteral("xlsx"),
      QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
      QStringLiteral("bmp"), QStringLiteral("ico"),  QStringLiteral("tif"),  QStringLiteral("tiff")};
  return suffixes;
}

QUrl SafeDesktopUrl(const QString& target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return {};
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // A path has no scheme; a one-letter one is the drive of a path written the other platform's way.
  if (scheme.size() > 1 && scheme != u"file") {
    if (!url.isValid() || !DesktopUrlSchemes().contains(scheme)) return {};
    // A mailto address has no host part, so only the other schemes must name one.
    if (scheme != u"mailto" && url.host().isEmpty()) return {};
    return url;
  }
  const QString path = scheme == u"file" ? url.toLocalFile() : text;
  const QFileInfo info(path);
  // Folders fail isFile, and a document whose execute permission is set is refused whatever its
  // suffix.
  if (path.isEmpty() || !info.exists() || !info.isFile() || info.isExecutable()) return {};
  // The suffix is what follows the last dot, in lower case: "report.PDF" passes, "report.pdf.sh"
  // is judged as "sh".
  if (!DesktopDocumentSuffixes().contains(info.suffix().toLower())) return {};
  // The path is made absolute against the current directory, so the folder later given to the
  // started process does not change which file is meant.
  return QUrl::fromLocalFile(info.absoluteFilePath());
}

bool IsSafeToOpen(const QString& target) {
  return !SafeDesktopUrl(target).isEmpty();
}

int ShellExecuteOpen(const QString& file, const QString& parameters, const QString& folder) {
  // Parameters would be handed to a program; documents and addresses take none.
  Q_UNUSED(parameters);
  const QUrl url = SafeDesktopUrl(file);
  if (url.isEmpty()) return 0;
  const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
  // The target is passed as one argument without a shell, so spaces need no quoting. Following the
  // Windows ShellExecute convention, a result above 32 means success; here it tells only that
  // xdg-open started, not that the target was shown.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {argument}, folder) ? 33 : 0;
}

int ShellOpenFile(const QString& file) {
  return ShellExecuteOpen(file);
}

// The test is for the TypeLib subkey, so a class whose CLSID key lacks one counts as missing. An
// empty list gives true, and earlier contents of missing are discarded.
bool FindUnregisteredClasses(const QList<QUuid>& classIds, QList<QUuid>& missing) {
  missing.clear();
  TRegistry reg(TRegRootKey::ClassesRoot);
  for (const QUuid& id : classIds)
    if (!reg.KeyExists(QStringLiteral("\\CLSID\\%1\\TypeLib").arg(id.toString(QUuid::WithBraces).toUpper())))
      missing << id;
  return missing.isEmpty();
}

bool AreClassesRegistered(const QUuid& classId) {
  QList<QUuid> missing;
  return FindUnregisteredClasses({classId}, missing);
}

// The ids differ only in their first 32 bits; the remaining fields are fixed.
QUuid GetSchemaRowsetId(quint32 first) {
  return QUuid(first, 0x5cf3, 0x11ce, 0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d);
}

// Both values are evaluated by the caller before the choice, unlike with the conditional operator.
QVariant IfThenVariant(bool flag, const QVariant& a, const QVariant& b) {
  return flag ? a : b;
}

QVariantList StringsToVariantArray(const QStringList& strings) {
  QVariantList result;
  for (const QString& s : strings) result << s;
  return result;
}

// The owner has no effect; the result is that of ShellExecuteOpen, 33 or 0.
int ShellOpen(const QObject* owner, const QString& file) {
  Q_UNUSED(owner);
  return ShellOpenFile(file);
}
