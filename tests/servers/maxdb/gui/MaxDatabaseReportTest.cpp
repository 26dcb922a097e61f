// The MaxDB documentation report: the factory names it, the name makes a MaxDB report, and a table
// of the recorded catalog of a 7.6 server is written as an HTML page with its columns and indexes.

#include "../MaxRecordedScripts.h"

#include "DatabaseReport.h"
#include "MaxDBDatabaseReport.h"
#include "MaxObjectPropertiesFactory.h"
#include "ReportWriters.h"
#include "cSynEditTextExport.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace max_recorded;

namespace {

// The text of every HTML page below the folder.
QString AllPages(const QString& folder) {
  QString text;
  QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
  }
  return text;
}

}  // namespace

TEST_F(MaxRecordedTest, TheFactoryNamesTheMaxDBReportAndItDocumentsATable) {
  RegisterMaxFrames();
  TMaxObjectPropertiesFactory factory;
  const QString name = factory.GetDatabaseReportClassName();
  EXPECT_EQ(name, "TMaxDBDatabaseReport");
  std::unique_ptr<TDatabaseReport> report = CreateDatabaseReportOfClass(name);
  ASSERT_NE(dynamic_cast<TMaxDBDatabaseReport*>(report.get()), nullptr);

  TRecordedServer server({kMaxDBDefaultDriverName});
  Script(server);
  ScriptTableParts(server);
  Connect();
  TMetaObject* admin = Admin();
  ASSERT_NE(admin, nullptr);
  auto* orders = Loaded<TMaxTable>(admin, QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);

  QTemporaryDir out;
  report->ReportedObject = orders;
  report->RootPageName = QStringLiteral("orders");
  report->OutputFolder = out.filePath(QStringLiteral("report"));
  THTMLReportWriter writer(TSynHTMLExporter::Create);
  ASSERT_TRUE(report->Build(&writer));
  const QString pages = AllPages(report->OutputFolder);
  for (const char* text : {"ORDERS", "Customer Name", "AMOUNT", "FIXED(38,10)", "By Customer", "ORD_AMOUNT"})
    EXPECT_TRUE(pages.contains(QLatin1String(text))) << text;
  Database->GetHost()->SetConnected(false);
}
