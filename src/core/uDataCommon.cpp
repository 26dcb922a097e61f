/*
 * Holds the quoting and delimiter of delimited text and converts them to stored properties and
 * chooser texts. Assign and Restore go through the setters, so listeners hear of each value that
 * really differs. Store leaves out what equals a default and Restore puts the same default in for
 * a missing pair, so a default changed in one must be changed in the other and in the constructor.
 */
#include "uDataCommon.h"

#include "StringProcs.h"
#include "uDataFormats.h"
#include "uException.h"
#include "uLocalizer.h"

namespace {

const QChar kDoubleQuote = u'"';
const QString kTab = QStringLiteral("TAB");
const QString kSpace = QStringLiteral("SPACE");

}  // namespace

QChar LocaleListSeparator() {
  return LocaleDecimalSeparator() == u',' ? QChar(u';') : QChar(u',');
}

TCSVOptions::TCSVOptions(QObject* parent)
    : TPersistent(parent),
      FQuoteChar(kDoubleQuote),
      FDelimiter(LocaleListSeparator()),
      FChangeNotifier(std::make_unique<TMultiNotifier>(this)) {}

TCSVOptions::~TCSVOptions() = default;

void TCSVOptions::Changed() {
  FChangeNotifier->Notify();
}

void TCSVOptions::SetQuoteStrings(bool value) {
  if (value == FQuoteStrings) return;
  FQuoteStrings = value;
  Changed();
}

void TCSVOptions::SetQuoteChar(QChar value) {
  if (value == FQuoteChar) return;
  FQuoteChar = value;
  Changed();
}

void TCSVOptions::SetDelimiter(QChar value) {
  if (value == FDelimiter) return;
  FDelimiter = value;
  Changed();
}

void TCSVOptions::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TCSVOptions*>(source);
  // A null source also ends here, since dynamic_cast of null gives null.
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Up to three notifications follow, and a listener called after the first can still see the old
  // delimiter.
  SetQuoteStrings(other->FQuoteStrings);
  SetQuoteChar(other->FQuoteChar);
  SetDelimiter(other->FDelimiter);
}

void TCSVOptions::Store(TStorageItem* item) {
  TPropertySuite* properties = item->GetProperties();
  if (!FQuoteStrings) properties->Add(QStringLiteral("quote_strings"), TPropertySuite::BoolToText(false));
  if (FQuoteChar != kDoubleQuote) properties->Add(QStringLiteral("quote_char"), CharToText(FQuoteChar));
  // With a decimal comma the default is ";", so a "," is written and a ";" is not.
  if (FDelimiter != LocaleListSeparator())
    properties->Add(QStringLiteral("delimiter"), CharToText(FDelimiter));
}

void TCSVOptions::Restore(TStorageItem* item) {
  const TPropertySuite* properties = item->GetProperties();
  SetQuoteStrings(properties->GetBool(QStringLiteral("quote_strings"), true));
  SetQuoteChar(CharFromText(properties->GetValue(QStringLiteral("quote_char"), QString(kDoubleQuote))));
  SetDelimiter(
      CharFromText(properties->GetValue(QStringLiteral("delimiter"), QString(LocaleListSeparator()))));
}

void FillQuoteChars(QStringList* list) {
  VG_ASSERT(list, "uDataCommon: list must be assigned");
  *list << QStringLiteral("'") << QString(kDoubleQuote);
}

void FillDelimiters(QStringList* list) {
  VG_ASSERT(list, "uDataCommon: list must be assigned");
  *list << QStringLiteral(",") << QStringLiteral("'") << QStringLiteral(";") << kTab << kSpace;
}

// Gives the same words FillDelimiters lists, so DelimiterFromText can turn a chosen entry back
// into its character.
QString DelimiterToText(QChar delimiter) {
  if (delimiter == u'\t') return kTab;
  if (delimiter == u' ') return kSpace;
  return QString(delimiter);
}

QChar DelimiterFromText(const QString& text) {
  if (text.compare(kTab, Qt::CaseInsensitive) == 0) return u'\t';
  if (text.compare(kSpace, Qt::CaseInsensitive) == 0) return u' ';
  return CharFromText(text);
}

QString GetEncodingName(TVGTextFileEncoding encoding) {
  QStringList names;
  FillEncodingNames(&names);
  // The ordinal is the index: teUTF16 is 2 and takes the third name. value() gives an empty text
  // for an index outside the list.
  return names.value(static_cast<int>(encoding));
}

void FillXMLExportModes(QStringList* list) {
  VG_ASSERT(list, "uDataCommon: list must be assigned");
  *list << LocalizeText(QStringLiteral("langAttributes"), QStringLiteral("Attributes"))
        << LocalizeText(QStringLiteral("langSubNodes"), QStringLiteral("Subnodes"));
}
