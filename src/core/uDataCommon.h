#pragma once
// The delimiter and quoting of delimited text files, and the lists and conversions behind the
// CSV and encoding choices of the export and import dialogs.

#include "Persistent.h"
#include "uCoreTypes.h"
#include "uEncodingUtils.h"  // FillEncodingNames: the encoding names in TVGTextFileEncoding order
#include "uMultiNotifier.h"
#include "uStorer.h"

#include <QChar>
#include <QStringList>

#include <memory>

// The locale's list separator. Qt has no such setting; the regional convention is ";" where the
// decimal separator is "," and "," elsewhere.
QChar LocaleListSeparator();

class TCSVOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TCSVOptions, TPersistent)
  Q_PROPERTY(bool QuoteStrings READ GetQuoteStrings WRITE SetQuoteStrings)
  Q_PROPERTY(QChar QuoteChar READ GetQuoteChar WRITE SetQuoteChar)
  Q_PROPERTY(QChar Delimiter READ GetDelimiter WRITE SetDelimiter)
  Q_PROPERTY(TMultiNotifier* ChangeNotifier READ GetChangeNotifier CONSTANT)
 public:
  // Quoting on, the double quote, the locale's list separator.
  Q_INVOKABLE explicit TCSVOptions(QObject* parent = nullptr);
  ~TCSVOptions() override;

  // Each setter stores a value that differs and then notifies ChangeNotifier; an equal value
  // changes nothing.
  bool GetQuoteStrings() const { return FQuoteStrings; }
  void SetQuoteStrings(bool value);
  QChar GetQuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar value);
  QChar GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(QChar value);
  // Notified whenever one of the three values changes; owned.
  TMultiNotifier* GetChangeNotifier() const { return FChangeNotifier.get(); }

  // From another TCSVOptions through the setters, so each real change notifies. Any other
  // source raises EConvertError.
  void Assign(const TPersistent* source) override;

  // Appends only what differs from the defaults: "quote_strings" "false", "quote_char" and
  // "delimiter" in their character text ("#9" for a tab).
  void Store(TStorageItem* item) override;
  // Reads the three values through the setters; missing pairs give the defaults.
  void Restore(TStorageItem* item) override;

 private:
  void Changed();

  bool FQuoteStrings = true;
  QChar FQuoteChar;
  QChar FDelimiter;
  std::unique_ptr<TMultiNotifier> FChangeNotifier;
};

// Adds the apostrophe and the double quote.
void FillQuoteChars(QStringList* list);
// Adds ",", "'", ";", "TAB" and "SPACE".
void FillDelimiters(QStringList* list);
// "TAB" for a tab, "SPACE" for a space, any other character itself.
QString DelimiterToText(QChar delimiter);
// "TAB" and "SPACE" in any letter case give the tab and the space; anything else is read as a
// character text ("#59" or ";"), unreadable texts giving code 0.
QChar DelimiterFromText(const QString& text);

// "ANSI", "UTF8", "UTF16", "UTF32", "OEM" or "Mac"; empty for a value outside the encodings.
QString GetEncodingName(TVGTextFileEncoding encoding);
// ANSI 0, UTF8 65001, UTF16 1200, UTF32 12000, OEM 1, Mac 2 (0, 1 and 2 stand for the
// system's ANSI, OEM and Macintosh code pages).
inline int GetEncodingCodePage(TVGTextFileEncoding encoding) {
  return EncodingToCodePage(encoding);
}

// Adds the localized names of the two ways of writing XML export rows: "Attributes" and
// "Subnodes".
void FillXMLExportModes(QStringList* list);
