#pragma once
// How data values are written and read as text by export and import: date and time formats,
// number formats, separators, the words for true and false and the texts that mean "no value".
// The application settings keep one set for export and one for import; the export and import
// dialogs copy them into their own configurations.
//
// The locale values are those of Qt's default locale (the user's regional settings unless the
// program chose another). Date and time formats are Qt format strings (QLocale's short formats);
// number formats use the "#,##0.00" picture syntax.

#include "Persistent.h"
#include "uStorer.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <memory>

// The first character of the locale's decimal and group separators.
QChar LocaleDecimalSeparator();
QChar LocaleThousandSeparator();

// Where the locale writes its currency symbol: 0 before the number ("$1"), 1 after it ("1$"),
// 2 before it with a blank ("$ 1"), 3 after it with a blank ("1 $"); -1 when it cannot tell.
int LocaleCurrencyPlacement(const QLocale& locale);

class TDataFormats : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TDataFormats, TPersistent)
  Q_PROPERTY(QString IntegerFormat READ GetIntegerFormat WRITE SetIntegerFormat)
  Q_PROPERTY(QString FloatFormat READ GetFloatFormat WRITE SetFloatFormat)
  Q_PROPERTY(QString CurrencyFormat READ GetCurrencyFormat WRITE SetCurrencyFormat)
  Q_PROPERTY(QChar DecimalSeparator READ GetDecimalSeparator WRITE SetDecimalSeparator)
  Q_PROPERTY(QChar ThousandSeparator READ GetThousandSeparator WRITE SetThousandSeparator)
  Q_PROPERTY(QString DateFormat READ GetDateFormat WRITE SetDateFormat)
  Q_PROPERTY(QString TimeFormat READ GetTimeFormat WRITE SetTimeFormat)
  Q_PROPERTY(QString DateTimeFormat READ GetDateTimeFormat WRITE SetDateTimeFormat)
  Q_PROPERTY(QString BooleanTrue READ GetBooleanTrue WRITE SetBooleanTrue)
  Q_PROPERTY(QString BooleanFalse READ GetBooleanFalse WRITE SetBooleanFalse)
  Q_PROPERTY(QString NullString READ GetNullString WRITE SetNullString)
 public:
  // Empty texts and no separators; see CreateForExport and CreateForImport.
  Q_INVOKABLE explicit TDataFormats(QObject* parent = nullptr);
  ~TDataFormats() override;

  static std::unique_ptr<TDataFormats> CreateForExport();
  static std::unique_ptr<TDataFormats> CreateForImport();

  // The locale's separators, no thousand separator, the locale's short date and time formats,
  // "#,###,##0" and "#,###,##0.00" for integers and floats, a currency format after the
  // locale's currency placement, no null texts, "True" and "False".
  void SetExportDefaults();
  // The locale's separators, no thousand separator, no number formats, ";NULL" as the null
  // texts, "True" and "False"; the date and time formats are left as they are.
  void SetImportDefaults();

  // From another TDataFormats: all eleven values. Any other source raises EConvertError.
  void Assign(const TPersistent* source) override;

  // The pairs "date", "time", "datetime", "decimal_separator", "thousand_separator",
  // "boolean_true", "boolean_false" and "null_values", each replacing a pair of the same name.
  // A separator is written as its one character, "none" as the empty text. The number formats
  // are not stored in items.
  void Store(TStorageItem* item) override;
  // Reads the pairs back; missing ones give the empty formats, the locale's separators, "True",
  // "False" and ";NULL". The number formats keep their values.
  void Restore(TStorageItem* item) override;

  const QString& GetIntegerFormat() const { return FIntegerFormat; }
  void SetIntegerFormat(const QString& value) { FIntegerFormat = value; }
  const QString& GetFloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const QString& value) { FFloatFormat = value; }
  const QString& GetCurrencyFormat() const { return FCurrencyFormat; }
  void SetCurrencyFormat(const QString& value) { FCurrencyFormat = value; }
  QChar GetDecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(QChar value) { FDecimalSeparator = value; }
  // Code 0 means none.
  QChar GetThousandSeparator() const { return FThousandSeparator; }
  void SetThousandSeparator(QChar value) { FThousandSeparator = value; }
  const QString& GetDateFormat() const { return FDateFormat; }
  void SetDateFormat(const QString& value) { FDateFormat = value; }
  const QString& GetTimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const QString& value) { FTimeFormat = value; }
  const QString& GetDateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const QString& value) { FDateTimeFormat = value; }
  const QString& GetBooleanTrue() const { return FBooleanTrue; }
  void SetBooleanTrue(const QString& value) { FBooleanTrue = value; }
  const QString& GetBooleanFalse() const { return FBooleanFalse; }
  void SetBooleanFalse(const QString& value) { FBooleanFalse = value; }
  // The texts that mean no value, separated by ";" (";NULL": the empty text or NULL).
  const QString& GetNullString() const { return FNullString; }
  void SetNullString(const QString& value) { FNullString = value; }

 private:
  void TakeLocaleSeparators();

  QString FIntegerFormat;
  QString FFloatFormat;
  QString FCurrencyFormat;
  QChar FDecimalSeparator;
  QChar FThousandSeparator;
  QString FDateFormat;
  QString FTimeFormat;
  QString FDateTimeFormat;
  QString FBooleanTrue;
  QString FBooleanFalse;
  QString FNullString;
};
