#pragma once
// Shared by the settings tests: a private configuration folder and a chosen default locale.

#include "uRegistry.h"

#include <QLocale>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// Points the user's configuration folder (and so the registry files) at a fresh temporary
// folder for the life of each test.
class ConfigFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", FOldConfig); }
  QString ConfigPath() const { return FDir.path(); }

 private:
  QTemporaryDir FDir;
  QByteArray FOldConfig;
};

// The registry opened at a key of the test settings; null when the key cannot be opened.
inline std::unique_ptr<TRegistry> OpenTestKey(const QString& key, bool canCreate = false) {
  auto reg = std::make_unique<TRegistry>();
  if (!reg->OpenKey(key, canCreate)) return nullptr;
  return reg;
}

// Makes a locale Qt's default for the life of the object.
class ScopedLocale {
 public:
  explicit ScopedLocale(const QLocale& locale) : FSaved(QLocale()) { QLocale::setDefault(locale); }
  ~ScopedLocale() { QLocale::setDefault(FSaved); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  QLocale FSaved;
};
