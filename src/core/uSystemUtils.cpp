#include "uSystemUtils.h"

#include "uRegistry.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool IsSafeToOpen(const QString& target) {
  const QUrl url(target);
  const QString scheme = url.scheme().toLower();
  if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") return url.isValid();
  const QString path = scheme == u"file" ? url.toLocalFile() : target;
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile() || info.isExecutable()) return false;
  static const QStringList kRefused = {
      QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"),    QStringLiteral("py"),
      QStringLiteral("pl"),      QStringLiteral("jar"), QStringLiteral("exe"),     QStringLiteral("bat"),
      QStringLiteral("cmd"),     QStringLiteral("run"), QStringLiteral("appimage")};
  return !kRefused.contains(info.suffix().toLower());
}

int ShellExecuteOpen(const QString& file, const QString& parameters, const QString& folder) {
  // Parameters would be handed to a program; documents and addresses take none.
  Q_UNUSED(parameters);
  if (!IsSafeToOpen(file)) return 0;
  return QProcess::startDetached(QStringLiteral("xdg-open"), {file}, folder) ? 33 : 0;
}

int ShellOpenFile(const QString& file) {
  return ShellExecuteOpen(file);
}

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

QUuid GetSchemaRowsetId(quint32 first) {
  return QUuid(first, 0x5cf3, 0x11ce, 0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d);
}

QVariant IfThenVariant(bool flag, const QVariant& a, const QVariant& b) {
  return flag ? a : b;
}

QVariantList StringsToVariantArray(const QStringList& strings) {
  QVariantList result;
  for (const QString& s : strings) result << s;
  return result;
}

int ShellOpen(const QObject* owner, const QString& file) {
  Q_UNUSED(owner);
  return ShellOpenFile(file);
}
