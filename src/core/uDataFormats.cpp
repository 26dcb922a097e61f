/*
 * Supplies the text formats that data export and import use, filled either from Qt's default
 * locale or from a stored item. The two factory functions build an object and apply one set of
 * defaults, and both sets begin with the same separator step. Store and Restore carry dates,
 * separators, boolean words and null texts through a property suite, while number formats travel
 * only through Assign. A separator with code 0 stands for "none" throughout.
 */
#include "uDataFormats.h"

#include "StringProcs.h"

namespace {

const QString kNumberFormat = QStringLiteral("#,###,##0");
const QString kFloatFormat = QStringLiteral("#,###,##0.00");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kImportNullString = QStringLiteral(";NULL");

// A separator as a one-character text; "none" (code 0) as the empty text.
QString SeparatorText(QChar c) {
  // QString(c) with code 0 would be a text of length one, not an empty one, so "none" needs its
  // own branch.
  return c.isNull() ? QString() : QString(c);
}

}  // namespace

QChar LocaleDecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  return separator.isEmpty() ? QChar(u'.') : separator[0];
}

QChar LocaleThousandSeparator() {
  const QString separator = QLocale().groupSeparator();
  return separator.isEmpty() ? QChar() : separator[0];
}

// Formats 1.0 and looks at where the symbol landed. "$1.00" has it at 0 with a digit next, giving
// 0; "1,00 €" has it at 5 of 6 characters after a blank, giving 3. isSpace also accepts the
// no-break space that locales often use here.
int LocaleCurrencyPlacement(const QLocale& locale) {
  const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
  if (symbol.isEmpty()) return -1;
  const QString text = locale.toCurrencyString(1.0, symbol);
  const qsizetype at = text.indexOf(symbol);
  if (at < 0) return -1;
  // The size test comes first so that the character after the symbol is read only if there is one.
  if (at == 0) return text.size() > symbol.size() && text[symbol.size()].isSpace() ? 2 : 0;
  // The symbol is not at 0 here, so at - 1 is a valid index. A symbol with text on both sides
  // falls through to -1.
  if (at + symbol.size() == text.size()) return text[at - 1].isSpace() ? 3 : 1;
  return -1;
}

TDataFormats::TDataFormats(QObject* parent) : TPersistent(parent) {}

TDataFormats::~TDataFormats() = default;

std::unique_ptr<TDataFormats> TDataFormats::CreateForExport() {
  // The object gets no parent, so the returned pointer is its only owner. Giving it a QObject
  // parent later would make two owners.
  auto formats = std::make_unique<TDataFormats>();
  formats->SetExportDefaults();
  return formats;
}

std::unique_ptr<TDataFormats> TDataFormats::CreateForImport() {
  auto formats = std::make_unique<TDataFormats>();
  formats->SetImportDefaults();
  return formats;
}

void TDataFormats::TakeLocaleSeparators() {
  FDecimalSeparator = LocaleDecimalSeparator();
  // Numbers are written and read without grouping unless the user asks for it.
  FThousandSeparator = QChar();
}

void TDataFormats::SetExportDefaults() {
  TakeLocaleSeparators();
  const QLocale locale;
  FDateFormat = locale.dateFormat(QLocale::ShortFormat);
  FTimeFormat = locale.timeFormat(QLocale::ShortFormat);
  // Joined from the two fields just set, so it must follow them: "dd/MM/yyyy" and "HH:mm" give
  // "dd/MM/yyyy HH:mm".
  FDateTimeFormat = FDateFormat + u' ' + FTimeFormat;
  FIntegerFormat = kNumberFormat;
  FFloatFormat = kFloatFormat;
  const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
  // The symbol becomes part of the picture: with "$", case 0 gives "$#,###,##0.00" and case 2 "$
  // #,###,##0.00".
  switch (LocaleCurrencyPlacement(locale)) {
    case 0:
      FCurrencyFormat = symbol + kFloatFormat;
      break;
    case 1:
      FCurrencyFormat = kFloatFormat + symbol;
      break;
    case 2:
      FCurrencyFormat = symbol + u' ' + kFloatFormat;
      break;
    case 3:
      FCurrencyFormat = kFloatFormat + u' ' + symbol;
      break;
    default:
      break;
  }
  FNullString.clear();
  FBooleanTrue = kTrue;
  FBooleanFalse = kFalse;
}

void TDataFormats::SetImportDefaults() {
  TakeLocaleSeparators();
  FIntegerFormat.clear();
  FFloatFormat.clear();
  FCurrencyFormat.clear();
  FNullString = kImportNullString;
  FBooleanTrue = kTrue;
  FBooleanFalse = kFalse;
}

void TDataFormats::Assign(const TPersistent* source) {
  // The cast also yields null for a null source, so that case goes to the base class too.
  const auto* other = dynamic_cast<const TDataFormats*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  FIntegerFormat = other->FIntegerFormat;
  FFloatFormat = other->FFloatFormat;
  FCurrencyFormat = other->FCurrencyFormat;
  FDecimalSeparator = other->FDecimalSeparator;
  FThousandSeparator = other->FThousandSeparator;
  FDateFormat = other->FDateFormat;
  FTimeFormat = other->FTimeFormat;
  FDateTimeFormat = other->FDateTimeFormat;
  FBooleanTrue = other->FBooleanTrue;
  FBooleanFalse = other->FBooleanFalse;
  FNullString = other->FNullString;
}

void TDataFormats::Store(TStorageItem* item) {
  TPropertySuite* properties = item->GetProperties();
  properties->SetValue(QStringLiteral("date"), FDateFormat);
  properties->SetValue(QStringLiteral("time"), FTimeFormat);
  properties->SetValue(QStringLiteral("datetime"), FDateTimeFormat);
  properties->SetValue(QStringLiteral("decimal_separator"), SeparatorText(FDecimalSeparator));
  properties->SetValue(QStringLiteral("thousand_separator"), SeparatorText(FThousandSeparator));
  properties->SetValue(QStringLiteral("boolean_true"), FBooleanTrue);
  properties->SetValue(QStringLiteral("boolean_false"), FBooleanFalse);
  properties->SetValue(QStringLiteral("null_values"), FNullString);
}

void TDataFormats::Restore(TStorageItem* item) {
  const TPropertySuite* properties = item->GetProperties();
  FDateFormat = properties->GetValue(QStringLiteral("date"));
  FTimeFormat = properties->GetValue(QStringLiteral("time"));
  FDateTimeFormat = properties->GetValue(QStringLiteral("datetime"));
  // Store writes both separator pairs even when there is none, so the locale fallbacks apply only
  // to items that lack the pair.
  FDecimalSeparator = CharFromText(
      properties->GetValue(QStringLiteral("decimal_separator"), QString(LocaleDecimalSeparator())));
  FThousandSeparator = CharFromText(
      properties->GetValue(QStringLiteral("thousand_separator"), SeparatorText(LocaleThousandSeparator())));
  FBooleanTrue = properties->GetValue(QStringLiteral("boolean_true"), kTrue);
  FBooleanFalse = properties->GetValue(QStringLiteral("boolean_false"), kFalse);
  FNullString = properties->GetValue(QStringLiteral("null_values"), kImportNullString);
}
