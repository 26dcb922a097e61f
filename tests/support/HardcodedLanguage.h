#pragma once
// A language whose "hardcoded strings" section holds the given lines, active and the current
// source of LocalizeText while the object lives; another Use replaces it.
//
//   THardcodedLanguage german;
//   german.Use("langcxSFilterOperatorEqual=ist gleich\n");

#include "QLocalSource.h"
#include "uLocalizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class THardcodedLanguage {
 public:
  THardcodedLanguage() = default;
  THardcodedLanguage(const THardcodedLanguage&) = delete;
  THardcodedLanguage& operator=(const THardcodedLanguage&) = delete;
  ~THardcodedLanguage() { SetCurrentLanguageSource(nullptr); }

  void Use(const QByteArray& lines) {
    ASSERT_TRUE(FDir.isValid());
    const QString fileName = FDir.filePath(QStringLiteral("language%1.txt").arg(++FFiles));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write("[hardcoded strings]\n" + lines);
    file.close();
    auto source = MakeOwned<TQLanguageSource>();
    source->SetLanguageFile(QStringLiteral("Test"), fileName);
    source->SetActiveLanguage(0);
    SetCurrentLanguageSource(source.get());
    FSource = std::move(source);
  }

 private:
  QTemporaryDir FDir;
  int FFiles = 0;
  TOwned<TQLanguageSource> FSource;
};
