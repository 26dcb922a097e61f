#pragma once
// The sections of the shipped language file as the program's windows make them: each window walked
// as the form localizer walks it (the window, then each frame inside, each with its own section),
// the file's missing keys listed, and the file written anew from what the windows showed (run a
// test with DB2PCP_WRITE_LANGUAGE_FILE=<file> after forms changed).

#include "QFormLocal.h"
#include "QLocalSource.h"
#include "QLocalUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>

using TLanguageSections = std::map<QString, TQSectionValues>;

// The built-in language's file as the program ships it.
inline QString ShippedLanguageFile() {
  return QDir::cleanPath(QStringLiteral(TEST_FIXTURES_DIR "/../../src/app/Languages/English.txt"));
}

// The texts of the window and of every frame inside it, each under its own section. Texts a window
// sets at run time differ between its instances: the first one is kept.
inline void CollectLanguageSections(QObject* root, TLanguageSections& sections) {
  TQFormLocalizer localizer;
  localizer.SetDefaultPropNames();
  localizer.SetRoot(root);
  TQSectionValues& section = sections[localizer.GetSectionName()];
  for (const auto& [key, value] : localizer.CollectTexts())
    if (std::none_of(section.begin(), section.end(), [&](const auto& pair) { return pair.first == key; }))
      section.append({key, value});
  const std::function<void(QObject*)> walk = [&](QObject* control) {
    for (QObject* child : control->children()) {
      if (GetControlKind(child) == ckScrolling)
        CollectLanguageSections(child, sections);
      else if (GetControlKind(child) == ckWindowed)
        walk(child);
    }
  };
  walk(root);
}

// "section: key" for each collected key the file lacks.
inline QStringList MissingLanguageKeys(const TQLanguageFile& file, const TLanguageSections& sections) {
  QStringList missing;
  for (const auto& [section, values] : sections)
    for (const auto& [key, value] : values)
      if (!file.ReadRawValue(section, key)) missing << section + ": " + key;
  return missing;
}

// Writes the file anew when DB2PCP_WRITE_LANGUAGE_FILE names one: its general settings, every
// section it held (so the tests that see other windows keep theirs) with the collected texts put
// over them, and the sections that have none yet; a listed section without texts is written empty,
// so that the window still has its section.
inline void WriteLanguageSectionsIfAsked(const TLanguageSections& collected, const QStringList& listed = {}) {
  const QString target = qEnvironmentVariable("DB2PCP_WRITE_LANGUAGE_FILE");
  if (target.isEmpty()) return;
  TLanguageSections sections;
  const TQLanguageFile old(QFileInfo::exists(target) ? target : ShippedLanguageFile());
  QStringList kept = listed;
  for (const QString& name : old.ReadSections())
    if (name != kGeneralSettingsSection) {
      old.ReadSectionValues(name, sections[name]);
      kept << name;
    }
  for (const QString& name : listed) sections[name];
  for (const auto& [name, values] : collected) {
    TQSectionValues& section = sections[name];
    for (const auto& [key, value] : values) {
      const auto at =
          std::find_if(section.begin(), section.end(), [&](const auto& pair) { return pair.first == key; });
      if (at == section.end())
        section.append({key, value});
      else
        at->second = value;
    }
  }
  QString text = QStringLiteral(
      "; The texts of the program's windows, frames and dialogs in the built-in language.\r\n"
      "[General Settings]\r\nLanguageName=English\r\n\r\n");
  for (const auto& [section, values] : sections) {
    if (values.isEmpty() && !kept.contains(section)) continue;
    text += u'[' + section + QStringLiteral("]\r\n");
    for (const auto& [key, value] : values)
      text += key + u'=' + EncodeLanguageValue(value) + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  QFile file(target);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}
