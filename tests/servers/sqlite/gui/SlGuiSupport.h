#pragma once
// Helpers of the SQLite GUI tests: a database on a real SQLite file with the SQLite frames
// registered and a form manager with the SQLite factory, and pictures of the frames.

#include "SQLiteTestSupport.h"

#include "DBACoreFormManager.h"
#include "SlObjectPropertiesFactory.h"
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
    RegisterSlFrames();
    Manager = std::make_unique<TDBAFormManager>(
        static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
        [] { return std::make_unique<TDBASlObjectPropertiesFactory>(); });
  }
  void TearDown() override { Manager.reset(); }

  // The frame the factory names for the object, made and loaded with it.
  template <class T>
  std::unique_ptr<T> Frame(TMetaObject* object) {
    TObjectPropertiesFactory::TFrameClass maker = Factory.GetPropertiesFrameClass(object);
    if (!maker) return nullptr;
    std::unique_ptr<T> frame(qobject_cast<T*>(maker(nullptr)));
    if (frame) frame->SetMetaObject(object);
    return frame;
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
};
