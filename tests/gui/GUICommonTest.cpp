// The GUI common data module: uncaught exceptions, message routines, the form manager, the styling
// of message windows, the language's character set and opening documents.
#include "CommonAppSettings.h"
#include "GUIApplication.h"
#include "GUIStandards.h"
#include "GuiTestSupport.h"
#include "PromptService.h"
#include "QLocal.h"
#include "VGClassManager.h"
#include "duGUICommon.h"
#include "uCommonFormManager.h"
#include "uException.h"
#include "vgDialogs.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Checks what a TdmGUICommon module sets up while it lives and takes back when it goes.
// TTestGUIModule supplies the settings and class manager and lets a test adjust the handling of
// exceptions. Tests build it with TdmCommon::Create, several of them in an inner scope, so that
// the checks after the scope see the state without a module. The fixture sends messages to a
// scripted prompt service that records them, while the styling test uses real message boxes.
// Hooks, URL handlers and the character set are global, so the tests that change them put them
// back.
class TTestGUIAppSettings : public TCommonAppSettings {
  Q_OBJECT
 public:
  // The module knows this class only by the metaobject from GetSettingsClass.
  // QMetaObject::newInstance finds only constructors marked Q_INVOKABLE, so the mark must stay.
  Q_INVOKABLE explicit TTestGUIAppSettings(QObject* parent = nullptr) : TCommonAppSettings(parent) {}
  QString GetProductName() const override { return QStringLiteral("GUI Test"); }
  QString GetFullProductName() const override { return QStringLiteral("GUI Test Product"); }
  QString GetProductPageName() const override { return QStringLiteral("guitest"); }
  QString GetRegistryProductName() const override { return QStringLiteral("GUITest"); }
  QString GetRegistryPartName() const override { return QStringLiteral("Part"); }
};

class TTestGUIClassManager : public TCommonClassManager {
  VG_CLASS(TTestGUIClassManager, TCommonClassManager)
 public:
  void GetServerKindId(QString& id) override { id = QStringLiteral("db2"); }
};

// The classes with Q_OBJECT are declared in a source file, so their moc output has to be included
// at its end; without it their metaobjects would be undefined when linking.
class TTestGUIModule : public TdmGUICommon {
  Q_OBJECT
 public:
  // QObject's metaobject serves as the factory class, and one test checks that it is handed on to
  // the form manager's factory. An empty formManagerClass leaves the choice to the module, which
  // then provides the common form manager.
  explicit TTestGUIModule(TFormManagerClass formManagerClass = {})
      : TdmGUICommon(nullptr, &QObject::staticMetaObject, std::move(formManagerClass)) {}
  const QMetaObject* GetSettingsClass() const override { return &TTestGUIAppSettings::staticMetaObject; }
  TCommonClassManagerClass GetClassManagerClass() const override {
    return TCommonClassManagerClass::Of<TTestGUIClassManager>();
  }
  void FilterException(QObject* sender, const std::exception& exception, bool& show,
                       QString& message) override {
    // The inherited filter runs first and Filter afterwards on the same references, so Filter sees
    // the inherited decision and can overrule it.
    TdmGUICommon::FilterException(sender, exception, show, message);
    if (Filter) Filter(show, message);
  }
  std::function<void(bool& show, QString& message)> Filter;
};

// Raises from its event handler, as a faulty form would.
class TFaultyReceiver : public QObject {
  Q_OBJECT
 public:
  // Two event numbers select the kind of failure: QEvent::User raises an error that should be
  // shown, the next number a silent EAbort. Other events are handled as usual.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw EFileError(QStringLiteral("Cannot read \"pairs.xml\""));
    if (event->type() == QEvent::User + 1) throw EAbort(QStringLiteral("cancelled"));
    return QObject::event(event);
  }
};

// Takes the addresses the desktop would open.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Opened;
 public slots:
  // QDesktopServices calls this by its name, so it has to remain a slot called Open that takes one
  // QUrl.
  void Open(const QUrl& url) { Opened << url; }
};

namespace {

class GUICommonModule : public ::testing::Test {
 protected:
  // The index must be below the number of prompts so far, which is why the tests assert the size
  // of the list before they call this.
  const TTaskDialog& Asked(qsizetype index = 0) const { return FScript.Asked().at(index).Dialog; }

  // FScript must be declared before FScope, which takes its address. The scope is then also
  // destroyed first, while the script still exists.
  TScriptedPromptService FScript;
  TPromptServiceScope FScope{&FScript};
};

}  // namespace

TEST_F(GUICommonModule, UncaughtExceptionsShowTheirMessageUnlessSilent) {
  const TExceptionEvent before = GetApplicationExceptionHandler();
  {
    const std::unique_ptr<TTestGUIModule> module = TdmCommon::Create<TTestGUIModule>();
    EXPECT_EQ(GetGUICommon(), module.get());
    ASSERT_TRUE(GetApplicationExceptionHandler());

    HandleApplicationException(nullptr, EFileError("Disk full"));
    ASSERT_EQ(FScript.Asked().size(), 1);
    EXPECT_EQ(Asked().GetContent(), "Disk full");
    EXPECT_EQ(Asked().GetIcon(), TTaskDialogIcon::Error);

    // The silent exception and the silent flag show nothing.
    HandleApplicationException(nullptr, EAbort("stop"));
    module->SetSilent(true);
    HandleApplicationException(nullptr, EFileError("Disk full"));
    // The count is still 1: neither the EAbort nor the error raised while the module was silent
    // added a prompt.
    EXPECT_EQ(FScript.Asked().size(), 1);
    module->SetSilent(false);

    // The filter decides last.
    module->Filter = [](bool& show, QString& message) {
      if (message.startsWith("Lost"))
        show = false;
      else
        message = "Filtered: " + message;
    };
    HandleApplicationException(nullptr, EFileError("Lost connection"));
    HandleApplicationException(nullptr, std::runtime_error("boom"));
    // Of the two exceptions after the filter was set, "Lost connection" is hidden and "boom" is
    // shown with its prefix, so the count goes from 1 to 2. The second is a plain
    // std::runtime_error, so the standard exceptions take this path too.
    ASSERT_EQ(FScript.Asked().size(), 2);
    EXPECT_EQ(Asked(1).GetContent(), "Filtered: boom");
  }
  // The handler before the module is back.
  EXPECT_FALSE(GetApplicationExceptionHandler());
  EXPECT_FALSE(before);
  EXPECT_EQ(GetGUICommon(), nullptr);
}

TEST_F(GUICommonModule, ExceptionsEscapingAnEventHandlerAreReportedByTheApplication) {
  // The exceptions leave event() and must be caught before they get out of sendPostedEvents. That
  // is the work of the application object, so the test needs this class and not a plain
  // QApplication.
  ASSERT_TRUE(qobject_cast<TGUIApplication*>(qApp));
  const std::unique_ptr<TTestGUIModule> module = TdmCommon::Create<TTestGUIModule>();
  TFaultyReceiver receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 1)));
  QCoreApplication::sendPostedEvents(&receiver);
  // Two events raised an exception but only one message appears, as the EAbort stays silent.
  ASSERT_EQ(FScript.Asked().size(), 1);
  EXPECT_EQ(Asked().GetContent(), "Cannot read \"pairs.xml\"");

  module->SetSilent(true);
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&receiver);
  EXPECT_EQ(FScript.Asked().size(), 1);
}

TEST_F(GUICommonModule, MessageRoutines) {
  QCoreApplication::setApplicationName("Comparer Test");
  QGuiApplication::setApplicationDisplayName("Comparer Test");  // other tests may have set one
  const std::unique_ptr<TTestGUIModule> module = TdmCommon::Create<TTestGUIModule>();
  module->ShowErrorBox("E");
  module->ShowWarningBox("W");
  module->ShowPlainMessage("P");
  FScript.Push(TPromptReply::Press(tdrNo));
  EXPECT_FALSE(module->AskYesNo("Q"));
  FScript.Push(TPromptReply::Press(tdrCancel));
  EXPECT_EQ(module->ShowMessageBox("M", mtInformation, 77, mbOKCancel), mrCancel);
  bool check = true;
  // The reply presses Retry and clears the box, so check goes from true to false through its
  // reference. Cancel, the default button, is still recorded as such, whichever button was
  // pressed.
  FScript.Push(TPromptReply::Press(tdrRetry).Check(false));
  EXPECT_EQ(module->ShowMessageBoxWithCheck("C", mtWarning, check, "Always", {mbRetry, mbCancel}, mbCancel),
            mrRetry);
  EXPECT_FALSE(check);

  ASSERT_EQ(FScript.Asked().size(), 6);
  EXPECT_EQ(Asked(0).ShownTitle(), "Error");
  EXPECT_EQ(Asked(0).ButtonIds(), QList<int>{tdrOk});
  EXPECT_EQ(Asked(1).ShownTitle(), "Warning");
  EXPECT_EQ(Asked(2).ShownTitle(), "Comparer Test");
  EXPECT_EQ(Asked(2).GetIcon(), TTaskDialogIcon::None);
  EXPECT_EQ(Asked(3).ShownTitle(), "Confirm");
  EXPECT_EQ(Asked(4).GetHelpContext(), 77);
  EXPECT_EQ(Asked(5).EffectiveDefaultButton(), tdrCancel);
}

TEST_F(GUICommonModule, TheFormManagerLivesWithTheModule) {
  QPointer<QObject> manager;
  const QMetaObject* factoryGiven = nullptr;
  {
    const std::unique_ptr<TTestGUIModule> module =
        TdmCommon::Create<TTestGUIModule>([&](const QMetaObject* factoryClass) {
          factoryGiven = factoryClass;
          auto created = std::make_unique<QObject>();
          // The pointer is noted before ownership passes to the module. A QPointer owns nothing
          // and turns null when its object is deleted, which is how the last check sees the
          // manager go with the module.
          manager = created.get();
          return created;
        });
    EXPECT_EQ(module->GetFormManager(), manager.data());
    EXPECT_EQ(factoryGiven, &QObject::staticMetaObject);
    EXPECT_TRUE(module->GetFormManagerClass());
  }
  EXPECT_TRUE(manager.isNull());
}

TEST_F(GUICommonModule, WithoutAManagerClassTheCommonFormManagerServesTheModulesClassManager) {
  {
    const std::unique_ptr<TTestGUIModule> module = TdmCommon::Create<TTestGUIModule>();
    TCommonFormManager* manager = GetFormManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, module->GetFormManager());
    EXPECT_EQ(manager->GetClassManager(), module->GetClassManager());
  }
  // The global access follows the module: it gave the module's own manager inside the scope and
  // gives null after it.
  EXPECT_EQ(GetFormManager(), nullptr);
}

TEST(GUICommonStyling, MessageWindowsAreStyledThroughTheModuleWhileItLives) {
  TWidgetPromptService widgets;
  TPromptServiceScope scope(&widgets);
  QList<QWidget*> styled;
  QList<const TAppearanceScheme*> schemes;
  // Both hooks capture locals by reference, so they have to be cleared before the test ends. They
  // are set before the module exists and remain set after it has gone.
  SetVisualSchemeHooks([&](const TAppearanceScheme* scheme) { schemes << scheme; },
                       [&](QWidget* control) { styled << control; });
  {
    const std::unique_ptr<TTestGUIModule> module = TdmCommon::Create<TTestGUIModule>();
    QWidget* boxSeen = nullptr;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      boxSeen = box;
      box->accept();
    });
    ShowErrorMessage("styled");
    // The box may be gone by now, so boxSeen serves only as an address to look for and must not be
    // dereferenced.
    EXPECT_TRUE(styled.contains(boxSeen));

    QWidget window;
    window.show();
    styled.clear();
    module->ApplyScheme(nullptr);
    EXPECT_EQ(schemes.size(), 1);
    // Applying a scheme reaches the windows already open, and others may exist besides this one,
    // hence the test for containment. StyleControl below is given one widget and must style that
    // one alone.
    EXPECT_TRUE(styled.contains(&window));
    styled.clear();
    module->StyleControl(&window);
    EXPECT_EQ(styled, QList<QWidget*>{&window});
  }
  styled.clear();
  WhenModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
  ShowErrorMessage("after the module");
  // The hooks are still set here, so the empty list shows that message windows were styled through
  // the module and not by the hooks alone.
  EXPECT_TRUE(styled.isEmpty());
  SetVisualSchemeHooks(nullptr, nullptr);
}

TEST(GUICommonLanguage, TheActiveLanguageGivesTheStandardCharset) {
  const std::unique_ptr<TTestGUIModule> module = TdmCommon::Create<TTestGUIModule>();
  EXPECT_EQ(GetStandardCharset(), DEFAULT_CHARSET);
  TAppLocalization* languages = AppSettings->GetOptions()->GetProperties()->GetMultilingual();
  // The order matters: the scan reads the folder set here, the index chosen next refers to the
  // languages the scan found, and LoadLanguages then puts the chosen one into effect.
  languages->SetLanguagesFolder(QStringLiteral(TEST_FIXTURES_DIR "/languages/"));
  languages->ScanLanguages();
  AppSettings->SetActiveLanguage(1);  // german.txt: RUSSIAN_CHARSET
  module->LoadLanguages();
  EXPECT_EQ(GetStandardCharset(), 204);
  QString text;
  GetLocalizedText("langGeneral", "General", text);
  EXPECT_EQ(text, "Allgemein");
  // The character set is global and is not left at 204 for the tests that follow.
  SetStandardCharset(DEFAULT_CHARSET);
}

TEST(GUICommonDocuments, OnlyWhatTheDesktopMayOpenIsOpened) {
  const std::unique_ptr<TTestGUIModule> module = TdmCommon::Create<TTestGUIModule>();
  QTemporaryDir dir;
  // The files are really created, so a refusal in the loop below is due to the type and not to a
  // missing file. Each file is closed when the QFile goes out of scope, before its path is used.
  const auto make = [&dir](const char* name) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return dir.filePath(name);
  };
  const QString report = make("report.html");
  TUrlCatcher catcher;
  // The refused schemes get a handler as well: an address let through by mistake would land in the
  // catcher and raise its count instead of reaching the real desktop.
  for (const char* scheme : {"https", "file", "mailto", "javascript", "smb"})
    QDesktopServices::setUrlHandler(scheme, &catcher, "Open");

  EXPECT_TRUE(module->OpenHomePage());
  EXPECT_TRUE(module->OpenDocument(report));
  EXPECT_TRUE(module->OpenDocument("mailto:support@db2pcp.example"));
  EXPECT_FALSE(module->OpenDocument("javascript:alert(1)"));
  EXPECT_FALSE(module->OpenDocument("smb://server/share"));
  // Scripts, launchers, unknown types and missing files never reach the desktop, neither as paths
  // nor as file addresses.
  for (const char* name : {"run.sh", "app.desktop", "tool.jar", "notes.xyz"}) {
    const QString path = make(name);
    EXPECT_FALSE(module->OpenDocument(path)) << name;
    EXPECT_FALSE(module->OpenDocument(QUrl::fromLocalFile(path).toString())) << name;
  }
  EXPECT_FALSE(module->OpenDocument(dir.filePath("missing.pdf")));
  // catcher is a local, so its handlers have to be removed before it is destroyed.
  for (const char* scheme : {"https", "file", "mailto", "javascript", "smb"})
    QDesktopServices::unsetUrlHandler(scheme);

  // Three calls were allowed. The eleven refused ones, two schemes, four files in two forms each
  // and one missing file, must have added nothing.
  ASSERT_EQ(catcher.Opened.size(), 3);
  EXPECT_EQ(catcher.Opened.at(0), QUrl("https://www.db2pcp.example"));
  EXPECT_EQ(catcher.Opened.at(1), QUrl::fromLocalFile(report));
  EXPECT_EQ(catcher.Opened.at(2).scheme(), "mailto");
}

#include "GUICommonTest.moc"
