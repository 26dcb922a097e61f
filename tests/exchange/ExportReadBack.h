#pragma once
// Exported files read back by real parsers (readback.py: Python's csv, json and xml modules,
// openpyxl, odfpy), and the data formats under which every value shows in its plain form.
#include "uExport4Engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exportreadback {

using Rows = std::vector<std::vector<QString>>;
inline const QString kNull = QStringLiteral("<null>");

// The rows readback.py reads from the file; a null cell is kNull.
inline Rows ReadBack(const QString& format, const QString& file, const QStringList& extra = {}) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(READBACK_SCRIPT), format, file} + extra);
  p.waitForFinished(60000);
  const QByteArray out = p.readAllStandardOutput();
  EXPECT_EQ(p.exitCode(), 0) << format.toStdString() << ": " << p.readAllStandardError().toStdString();
  Rows rows;
  for (const QJsonValue& r : QJsonDocument::fromJson(out).array()) {
    rows.emplace_back();
    for (const QJsonValue& v : r.toArray()) rows.back().push_back(v.isNull() ? kNull : v.toString());
  }
  return rows;
}

inline std::string Show(const Rows& rows) {
  std::string s;
  for (const auto& r : rows) {
    for (const QString& c : r) s += "[" + c.toStdString() + "] ";
    s += "\n";
  }
  return s;
}

// Data formats under which every value shows in its plain form.
inline void PlainFormats(TExportEngine& engine) {
  TDataFormats* f = engine.DataFormats();
  f->SetIntegerFormat(QStringLiteral("0"));
  f->SetFloatFormat(QStringLiteral("0"));
  f->SetCurrencyFormat(QStringLiteral("0"));
  f->SetDecimalSeparator(u'.');
  f->SetThousandSeparator(QChar());
  f->SetDateFormat(QStringLiteral("yyyy-MM-dd"));
  f->SetTimeFormat(QStringLiteral("HH:mm:ss"));
  f->SetDateTimeFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  f->SetBooleanTrue(QStringLiteral("true"));
  f->SetBooleanFalse(QStringLiteral("false"));
  f->SetNullString(QString());
}

// The text layer of a PDF file as pdftotext reads it.
inline QString PdfText(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace exportreadback
