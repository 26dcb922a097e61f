/*
 * Finds running database servers by running an external lister and turning the table it prints
 * into engine records. LocateASAEngines picks the program, runs it within time limits and hands
 * its standard output to ParseDblocateOutput, which skips everything up to a dashed line and then
 * reads one engine a line. A failed run and a run that found nothing look the same to the caller:
 * an empty list.
 */
#include "ASAEngineLocator.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// A host name, an IPv4 address or a bracketed IPv6 address, with an optional port.
const QRegularExpression& AddressPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9](?:[A-Za-z0-9._-]*[A-Za-z0-9])?)(?::(\d{1,5}))?$)"));
  return pattern;
}

}  // namespace

QList<TEngineInfo> ParseDblocateOutput(const QString& output) {
  QList<TEngineInfo> engines;
  bool inTable = false;
  const QStringList lines = output.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (!inTable) {
      // The dashed line under the column header opens the list.
      inTable = line.startsWith(QLatin1String("---"));
      continue;
    }
    // A blank line after the engines ends the list (a summary may follow).
    if (line.isEmpty()) {
      if (!engines.isEmpty()) break;
      continue;
    }
    if (line.startsWith(QLatin1String("---"))) continue;
    const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() < 2) continue;
    const QRegularExpressionMatch match = AddressPattern().match(parts[1]);
    if (!match.hasMatch()) continue;
    TEngineInfo engine;
    engine.EngineName = parts[0];
    // "sales db1:2639" gives the name "sales", group 1 "db1" and group 2 "2639"; "sales db1"
    // leaves group 2 empty and gets the default port.
    engine.Address = match.captured(1);
    // Brackets only mark where an IPv6 address ends, so the first and last characters are cut,
    // hence size minus 2.
    if (engine.Address.startsWith(QLatin1Char('[')))
      engine.Address = engine.Address.mid(1, engine.Address.size() - 2);
    if (match.captured(2).isEmpty()) {
      engine.Port = kASADefaultEnginePort;
    } else {
      bool ok = false;
      engine.Port = match.captured(2).toInt(&ok);
      // The pattern allows five digits, so 70000 gets this far; it and port 0 drop the whole
      // engine.
      if (!ok || engine.Port <= 0 || engine.Port > 65535) continue;
    }
    engines << engine;
  }
  return engines;
}

QString FindDblocate() {
  return QStandardPaths::findExecutable(QStringLiteral("dblocate"));
}

QList<TEngineInfo> LocateASAEngines(const QString& program, const QStringList& arguments, int timeoutMs) {
  const QString path = program.isEmpty() ? FindDblocate() : program;
  if (path.isEmpty()) return {};
  QProcess process;
  process.setProgram(path);
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(timeoutMs)) return {};
  process.closeWriteChannel();
  // The limit counts for the start and for the run separately, so a call can last about twice
  // timeoutMs, plus up to a second for the killed process to end.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    return {};
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  return ParseDblocateOutput(QString::fromLocal8Bit(process.readAllStandardOutput()));
}
