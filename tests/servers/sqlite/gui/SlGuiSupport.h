#pragma once
// Helpers of the SQLite GUI tests: a database on a real SQLite file with the SQLite frames
// registered and a form manager with the SQLite factory, and pictures of the frames.

#include "SQLiteTestSupport.h"

#include "DBACoreFormManager.h"
#include "FormManagerModule.h"
#include "SlObjectPropertiesFactory.h"
#include "cxTypeTreeList.h"
#include "fruCheckProperties.h"
#include "fruGridObjectProperties.h"
#include "fruObjectProperties.h"

#include <QDir>
#include <QImage>

#include <memory>

class SlGuiFixture : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    RegisterObjectPropertiesFrames();
    RegisterCheckAndDomainFrames();
    RegisterTypeTreeListFrame();
    RegisterSlFrames();
    Manager = std::make_unique<TDBAFormManager>(
        static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
        [] { return std::make_unique<TDBASlObjectPropertiesFactory>(); });
    // The frames ask the program's form manager for their column lists.
    Module = std::make_unique<FormManagerModule>(
        Manager.get(),
        TCommonClassManagerClass(TSQLiteClassManager::StaticClass(), []() -> TCommonClassManager* {
          return CreateClassManager(TSQLiteClassManager::ClassRef()).release();
        }));
  }
  void TearDown() override {
    Module.reset();
    Manager.reset();
  }

  // The frame the factory names for the object, made and loaded with it.
  template <class T>
  std::unique_ptr<T> Frame(TMetaObject* object) {
    TObjectPropertiesFactory::TFrameClass maker = Factory.GetPropertiesFrameClass(object);
    if (!maker) return nullptr;
    std::unique_ptr<T> frame(qobject_cast<T*>(maker(nullptr)));
    if (frame) frame->SetMetaObject(object);
    return frame;
  }

  // The users of the database: its lists are made as a connect through the database makes them (the
  // fixture connects through the host).
  TMetaObjectList* Users() {
    if (!Database->GetUsers()) {
      Database->Disconnect();
      Database->Connect();
    }
    return Database->GetUsers();
  }

  static void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
    frame->Grid()->CommitValue(row, value);
  }

  // Saves a picture of the widget under the temporary folder ("sl-<name>.png").
  static void SavePicture(QWidget* widget, const char* name, QSize size = QSize(440, 420)) {
    widget->resize(size);
    const QString path = QDir::temp().filePath(QStringLiteral("sl-%1.png").arg(QLatin1String(name)));
    EXPECT_TRUE(widget->grab().toImage().save(path)) << path.toStdString();
  }

  TDBASlObjectPropertiesFactory Factory;
  std::unique_ptr<TDBAFormManager> Manager;
  // The program's form manager is the test's while it lives.
  std::unique_ptr<FormManagerModule> Module;
};
