// What the reports take from the program: the SQL highlighter of the definitions and the product's
// name and home page. Kept apart from the metadata headers, whose names clash with these headers'.

#include "DatabaseReport.h"

#include "CommonAppSettings.h"
#include "cCustomHighlighter.h"

#include <QCoreApplication>

void TReportHighlighterDeleter::operator()(TCustomHighlighter* highlighter) const {
  delete highlighter;
}

TReportHighlighter NewReportHighlighter() {
  return TReportHighlighter(NewHighlighter<TSQLHighlighter>().release());
}

QString ReportProductName() {
  return AppSettings ? AppSettings->GetFullProductName() : QCoreApplication::applicationName();
}

QString ReportHomePageAddress() {
  return AppSettings ? GetHomePageAddress(AppSettings) : QString();
}
