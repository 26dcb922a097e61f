#pragma once
// Helpers of the reports' tests: reading the written files, checking HTML with libxml2's HTML
// parser (xmllint) and reading the text of a PDF (pdftotext).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

inline QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The HTML files below the folder, relative to it, sorted.
inline QStringList HtmlFiles(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// What libxml2's HTML parser reports about the file; empty for a sound page.
inline QString HtmlProblems(const QString& path) {
  QProcess xmllint;
  xmllint.start(QStringLiteral("xmllint"), {"--html", "--noout", path});
  if (!xmllint.waitForFinished(60000)) return QStringLiteral("xmllint did not run");
  const QString errors = QString::fromUtf8(xmllint.readAllStandardError());
  if (xmllint.exitCode() != 0 && errors.isEmpty()) return QStringLiteral("xmllint failed");
  return errors;
}

// The pages of the PDF's text, split at form feeds.
inline QStringList PdfPages(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {"-enc", "UTF-8", path, "-"});
  if (!pdftotext.waitForFinished(120000)) return {};
  QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
  while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The captions of the header cells of every table on the page, one list per table.
inline QList<QStringList> TableHeaders(const QString& html) {
  QList<QStringList> tables;
  static const QRegularExpression table(QStringLiteral("<table[^>]*>(.*?)</table>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression th(QStringLiteral("<th[^>]*>([^<]*)</th>"));
  auto it = table.globalMatch(html);
  while (it.hasNext()) {
    QStringList headers;
    auto cells = th.globalMatch(it.next().captured(1));
    while (cells.hasNext()) headers << cells.next().captured(1);
    if (!headers.isEmpty()) tables << headers;
  }
  return tables;
}

// The texts of the cells of the row whose first cell holds the text (tags dropped, line breaks as
// "|"); with pictureText a cell holding the YES picture reads "YES". Empty when no row matches.
inline QStringList RowCells(const QString& html, const QString& firstCell, bool pictureText = false) {
  static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression td(QStringLiteral("<td[^>]*>(.*?)</td>"),
                                     QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  auto rows = row.globalMatch(html);
  while (rows.hasNext()) {
    QStringList cells;
    auto it = td.globalMatch(rows.next().captured(1));
    while (it.hasNext()) {
      QString cell = it.next().captured(1);
      if (pictureText && cell.contains(QLatin1String("alt=\"YES\""))) cell = QStringLiteral("YES");
      cell.replace(QStringLiteral("<br>\r\n"), QStringLiteral("|"));
      cell.remove(tag);
      cells << cell.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).trimmed();
    }
    if (!cells.isEmpty() && cells.first() == firstCell) return cells;
  }
  return {};
}
