// The shipped language file against the program as it starts: every window, frame and dialog the
// start-up registers (the administration's and the SQL tools' among them) has its section, and the
// texts of those that can be built on their own, and of the wizard with its pages, are all in it.
#include "ComparerEnvironments.h"
#include "DBACoreFormManager.h"
#include "DBAWindowNames.h"
#include "DBAWindowRegistry.h"
#include "LanguageFileSections.h"
#include "ProgramSettingsScope.h"
#include "fuDataComparerWizardRunner.h"
#include "uDataComparerCommon.h"
#include "uLocalizer.h"
#include "uProgramWindows.h"

#include <QMetaObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace {

// A window, frame or dialog of the registry: its class name starts with "Tfm" or "Tfrm"; a server
// kind's own frame is registered under "<class>@<kind>". Other entries (list controllers, type
// trees, reports) are no windows of their own.
QString FormClassOf(const QString& entryName) {
  const QString className = entryName.section(u'@', 0, 0);
  return className.startsWith(QLatin1String("Tfm")) || className.startsWith(QLatin1String("Tfrm"))
             ? className
             : QString();
}

// The sections of the registered windows, each named by its class without the "T".
QStringList RegisteredFormSections() {
  QStringList sections;
  for (const QString& name : RegisteredWindowNames())
    if (const QString className = FormClassOf(name); !className.isEmpty()) sections << className.mid(1);
  sections.removeDuplicates();
  return sections;
}

// The sections the file lacks.
QStringList LackingSections(const TQLanguageFile& file, const QStringList& sections) {
  QStringList lacking;
  for (const QString& section : sections)
    if (!file.SectionExists(section)) lacking << section;
  return lacking;
}

// The registered window built on its own where the registry holds its class or a frame maker (the
// others are modal dialogs that run as they are made); null otherwise.
std::unique_ptr<QWidget> BuildAlone(const std::any* entry) {
  if (const auto* windowClass = std::any_cast<const QMetaObject*>(entry))
    return std::unique_ptr<QWidget>(
        qobject_cast<QWidget*>((*windowClass)->newInstance(Q_ARG(QWidget*, nullptr))));
  if (const auto* maker = std::any_cast<std::function<TDBAFormManager::TFrameMaker>>(entry))
    return std::unique_ptr<QWidget>((*maker)(nullptr));
  return nullptr;
}

class ProgramLanguageFile : public DB2ProgramEnvironmentTest {
 protected:
  void TearDown() override {
    Module.reset();
    if (Settings) SetCurrentLocalizer(PreviousLocalizer);
    Settings.reset();
    DB2ProgramEnvironmentTest::TearDown();
  }
  // The program's start-up: its data module (the administration's dialogs and frames), the
  // windows it registers and its main window, the wizard; the texts of the wizard with its pages and
  // of every registered window that can be built on its own.
  TLanguageSections Start() {
    Settings = std::make_unique<TTestProgramSettings>();
    PreviousLocalizer = GetCurrentLocalizer();
    Module = StartDataComparerCommon();
    RegisterProgramWindows();
    TLanguageSections sections;
    for (const QString& name : RegisteredWindowNames()) {
      if (FormClassOf(name).isEmpty()) continue;
      SCOPED_TRACE(name.toStdString());
      if (const std::unique_ptr<QWidget> window = BuildAlone(FindWindowEntry(name)))
        CollectLanguageSections(window.get(), sections);
    }
    auto wizard = CreateForm<TfmDataComparerWizardRunner>(
        nullptr, QStringLiteral("Pellacor test"), QStringLiteral("db2pcp"), TFieldValuesComparerClass());
    CollectLanguageSections(wizard.get(), sections);
    return sections;
  }

  std::unique_ptr<TTestProgramSettings> Settings;
  ILocalizerPtr PreviousLocalizer;
  std::unique_ptr<QObject> Module;
};

}  // namespace

TEST_F(ProgramLanguageFile, EveryRegisteredWindowHasItsSectionWithTheTextsItShows) {
  const TLanguageSections sections = Start();
  const QStringList needed = RegisteredFormSections();
  // The SQL tools', the reports', the PostgreSQL debugger's, the SQLite module's and the
  // administration's windows (the view wizard, the object selection) are among them.
  for (const char* name : {"fmSQLEditor", "fmGetDump", "fmDatabaseReportWiz", "fmPgDebugger",
                           "frmSQLiteTableProperties", "fmCreateViewWiz", "frmSelectVGObjects"})
    EXPECT_TRUE(needed.contains(QLatin1String(name))) << name;
  WriteLanguageSectionsIfAsked(sections, needed);

  const TQLanguageFile file(ShippedLanguageFile());
  const QStringList lacking = LackingSections(file, needed);
  EXPECT_TRUE(lacking.isEmpty()) << "no section in " << ShippedLanguageFile().toStdString()
                                 << " (DB2PCP_WRITE_LANGUAGE_FILE=<file> writes it anew):\n"
                                 << lacking.join('\n').toStdString();
  const QStringList missing = MissingLanguageKeys(file, sections);
  EXPECT_TRUE(missing.isEmpty()) << "not in " << ShippedLanguageFile().toStdString() << ":\n"
                                 << missing.join('\n').toStdString();

  // A window registered without a section of its own is named.
  RegisterWindowMaker<TDBAFormManager::TObjectDialogMaker>(QStringLiteral("TfmUnlisted@kind"),
                                                           [](TMetaObject*) { return false; });
  EXPECT_TRUE(LackingSections(file, RegisteredFormSections()).contains(QStringLiteral("fmUnlisted")));
  UnregisterWindow(QStringLiteral("TfmUnlisted@kind"));
}
