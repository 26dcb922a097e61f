// db2pcp: compares the table data of a source database with a DB2 target and synchronizes it.
// Until the console runner and the wizard exist, the program only answers the help option.

#include "buildinfo.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

struct OptionInfo {
  const char* longName;
  const char* shortName;
  const char* valueName;
  const char* text;
};

constexpr OptionInfo kOptions[] = {
    {"console", "c", nullptr, "run the project unattended and stop"},
    {"log", "l", "file", "write the run log to this file"},
    {"ignore_case", "ig", nullptr, "compare text values without regard to letter case"},
    {"ignore_trailling_spaces", "is", nullptr, "compare text values without trailing blanks"},
    {"sync_script", "ss", "file", "write the synchronization script to this file"},
    {"sync_db", "sd", nullptr, "execute the synchronization on the target"},
    {"help", "h", nullptr, "show this text"},
    {"update", "u", nullptr, "update rows that differ"},
    {"insert", "i", nullptr, "insert rows present only in the source"},
    {"delete", "d", nullptr, "delete rows present only in the target"},
};

void PrintUsage(QTextStream& out) {
  out << "Usage: db2pcp <project file> [options]\n\n"
      << "Compares the table data of a source database with a DB2 target and synchronizes the target.\n\n"
      << "Options:\n";
  for (const auto& o : kOptions) {
    QString names = QStringLiteral("  -%1, -%2").arg(QLatin1String(o.shortName), QLatin1String(o.longName));
    if (o.valueName) names += QStringLiteral(" <%1>").arg(QLatin1String(o.valueName));
    out << names.leftJustified(40) << ' ' << o.text << '\n';
  }
  out << "\nVersion " << DB2PCP_FILE_VERSION << " (built " << DB2PCP_BUILD_DATE << ")\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral(DB2PCP_PRODUCT_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(DB2PCP_FILE_VERSION));

  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  const bool help = args.contains(QStringLiteral("-help")) || args.contains(QStringLiteral("-h"));
  PrintUsage(out);
  if (help) return 0;
  out << "\nThe comparison itself is not available in this build yet.\n";
  return 2;
}
