/*
 * Checks data formats and CSV options in three roles: as defaults taken from a locale, as name and
 * value pairs of a storage item, and as nested objects of settings kept in the registry.
 * TTestExchangeSettings publishes both objects as properties, so one Save or Load carries them
 * along. Many expected values depend on the current locale, so a test that compares them sets a
 * ScopedLocale before it creates the objects. Pairs flattens a storage item into texts, so that
 * names, values and order are checked in one comparison.
 */
#include "SettingsTestSupport.h"
#include "StoringClasses.h"
#include "uDataCommon.h"
#include "uDataFormats.h"
#include "uException.h"
#include "uRegistry.h"

#include <gtest/gtest.h>

#include <memory>

// Settings that keep data formats and CSV options as nested objects.
class TTestExchangeSettings : public TUniStoringPersistent {
  Q_OBJECT
  Q_PROPERTY(TDataFormats* ExportFormats READ GetExportFormats CONSTANT)
  Q_PROPERTY(TCSVOptions* CSVOptions READ GetCSVOptions CONSTANT)
 public:
  // Nested objects land in subkeys of this path named after their properties, such as CSVOptions,
  // which is where the settings test looks for them.
  TTestExchangeSettings() { SetStoragePath("Software\\Test\\Exchange"); }
  // The settings keep ownership. The property has no WRITE part, so loading must fill the existing
  // object and cannot put another in its place.
  TDataFormats* GetExportFormats() const { return FExportFormats.get(); }
  TCSVOptions* GetCSVOptions() const { return FCSVOptions.get(); }

 private:
  // Both objects are created with the settings and take their defaults from the locale in force at
  // that moment.
  std::unique_ptr<TDataFormats> FExportFormats = TDataFormats::CreateForExport();
  std::unique_ptr<TCSVOptions> FCSVOptions = std::make_unique<TCSVOptions>();
};

namespace {

// The two locales differ in what the tests look at: point or comma as decimal separator, comma or
// semicolon as default CSV delimiter, and the currency sign before or after the number.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Keeps the stored order and repeated names, so a pair added twice would show up as an extra
// entry.
QStringList Pairs(const TStorageItem& item) {
  QStringList pairs;
  for (int i = 0; i < item.GetProperties()->GetCount(); ++i)
    pairs << item.GetProperties()->GetProperty(i)->GetName() + "=" +
                 item.GetProperties()->GetProperty(i)->GetValue();
  return pairs;
}

class ChangeCounter {
 public:
  void Changed(TObject* sender) {
    ++Count;
    Sender = sender;
  }
  int Count = 0;
  TObject* Sender = nullptr;
};

}  // namespace

TEST(DataFormats, ExportAndImportDefaultsFollowTheLocale) {
  struct {
    QLocale locale;
    QChar decimal;
    QString currency;
  } cases[] = {
      {kUS, u'.', "$#,###,##0.00"},
      {kGerman, u',', QString::fromUtf8("#,###,##0.00 €")},
  };
  for (const auto& c : cases) {
    ScopedLocale scoped(c.locale);
    // Adds the locale's name to a failure message, since both cases run through the same checks.
    SCOPED_TRACE(c.locale.name().toStdString());
    auto exported = TDataFormats::CreateForExport();
    EXPECT_EQ(exported->GetDecimalSeparator(), c.decimal);
    // A null character stands for no separator. The export default has none even for the US
    // locale, which groups digits with a comma.
    EXPECT_TRUE(exported->GetThousandSeparator().isNull());
    EXPECT_EQ(exported->GetDateFormat(), c.locale.dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(exported->GetTimeFormat(), c.locale.timeFormat(QLocale::ShortFormat));
    EXPECT_EQ(exported->GetDateTimeFormat(), exported->GetDateFormat() + " " + exported->GetTimeFormat());
    // The number patterns are the same text in both locales; only the currency pattern changes
    // with the placement of the sign.
    EXPECT_EQ(exported->GetIntegerFormat(), "#,###,##0");
    EXPECT_EQ(exported->GetFloatFormat(), "#,###,##0.00");
    EXPECT_EQ(exported->GetCurrencyFormat(), c.currency);
    EXPECT_EQ(exported->GetNullString(), "");
    EXPECT_EQ(exported->GetBooleanTrue(), "True");
    EXPECT_EQ(exported->GetBooleanFalse(), "False");

    // Import takes the same separators and boolean texts as export, but leaves its formats empty
    // and has a null text of its own.
    auto imported = TDataFormats::CreateForImport();
    EXPECT_EQ(imported->GetDecimalSeparator(), c.decimal);
    EXPECT_TRUE(imported->GetThousandSeparator().isNull());
    EXPECT_EQ(imported->GetDateFormat(), "");
    EXPECT_EQ(imported->GetIntegerFormat(), "");
    EXPECT_EQ(imported->GetCurrencyFormat(), "");
    EXPECT_EQ(imported->GetNullString(), ";NULL");
    EXPECT_EQ(imported->GetBooleanTrue(), "True");
  }
  // Currency placement as the regional settings number it.
  EXPECT_EQ(LocaleCurrencyPlacement(kUS), 0);
  // Placement 0 puts the sign directly before the number and 3 puts it after a space, matching the
  // two currency patterns in the table.
  EXPECT_EQ(LocaleCurrencyPlacement(kGerman), 3);
}

TEST(DataFormats, StoreAndRestoreThroughAStorageItem) {
  ScopedLocale scoped(kGerman);
  auto source = TDataFormats::CreateForExport();
  source->SetDateFormat("yyyy-MM-dd");
  source->SetThousandSeparator(u'.');
  source->SetBooleanTrue("ja");
  source->SetNullString("-");
  TStorageItem item("formats");
  // An older date pair is already there. Store has to replace its value in place: the expected
  // list holds one date pair, still in front.
  item.GetProperties()->Add("date", "old");
  source->Store(&item);
  EXPECT_EQ(Pairs(item),
            QStringList({"date=yyyy-MM-dd", "time=" + source->GetTimeFormat(),
                         "datetime=" + source->GetDateTimeFormat(), "decimal_separator=,",
                         "thousand_separator=.", "boolean_true=ja", "boolean_false=False", "null_values=-"}));

  TDataFormats target;
  // A marker that Restore must leave alone, as the item has no pair for it.
  target.SetIntegerFormat("kept");
  target.Restore(&item);
  EXPECT_EQ(target.GetDateFormat(), "yyyy-MM-dd");
  EXPECT_EQ(target.GetTimeFormat(), source->GetTimeFormat());
  EXPECT_EQ(target.GetDecimalSeparator(), u',');
  EXPECT_EQ(target.GetThousandSeparator(), u'.');
  EXPECT_EQ(target.GetBooleanTrue(), "ja");
  EXPECT_EQ(target.GetNullString(), "-");
  EXPECT_EQ(target.GetIntegerFormat(), "kept") << "number formats are not in items";

  // No thousand separator is stored as the empty text and comes back as none.
  source->SetThousandSeparator(QChar());
  source->Store(&item);
  // The fallback "?" tells a missing pair from one that is stored with an empty value.
  EXPECT_EQ(item.GetProperties()->GetValue("thousand_separator", "?"), "");
  target.Restore(&item);
  EXPECT_TRUE(target.GetThousandSeparator().isNull());

  // Missing pairs: empty formats (not the locale's), the locale's separators, the defaults.
  TStorageItem empty("formats");
  // target still holds the values restored before, so these checks show that a missing pair resets
  // a value and does not keep it. For the thousand separator, empty means none while missing means
  // the locale's.
  target.Restore(&empty);
  EXPECT_EQ(target.GetDateFormat(), "");
  EXPECT_EQ(target.GetDecimalSeparator(), u',');
  EXPECT_EQ(target.GetThousandSeparator(), LocaleThousandSeparator());
  EXPECT_EQ(target.GetBooleanFalse(), "False");
  EXPECT_EQ(target.GetNullString(), ";NULL");
}

TEST(DataFormats, AssignCopiesEveryValueAndRefusesOtherClasses) {
  ScopedLocale scoped(kUS);
  auto source = TDataFormats::CreateForExport();
  source->SetThousandSeparator(u',');
  source->SetBooleanFalse("no");
  TDataFormats target;
  target.Assign(source.get());
  // Goes through the published properties and not through named getters, so a property added later
  // is compared as well.
  for (const QMetaProperty& property : TPublishedObject(&target).GetProperties())
    EXPECT_EQ(property.read(&target), property.read(source.get())) << property.name();

  TCSVOptions options;
  try {
    target.Assign(&options);
    FAIL() << "assigning CSV options must raise";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TCSVOptions to a TDataFormats");
  }
  EXPECT_THROW(options.Assign(nullptr), EConvertError);
}

TEST(CSVOptions, StoresOnlyWhatDiffersFromTheDefaults) {
  ScopedLocale scoped(kUS);
  TCSVOptions options;
  EXPECT_TRUE(options.GetQuoteStrings());
  EXPECT_EQ(options.GetQuoteChar(), u'"');
  EXPECT_EQ(options.GetDelimiter(), u',');
  TStorageItem defaults("csv");
  options.Store(&defaults);
  // Every option still has its default, so not a single pair is written.
  EXPECT_EQ(defaults.GetProperties()->GetCount(), 0);

  struct {
    QChar delimiter;
    // Tab and space would be invisible, so they are stored as # and their decimal code, 9 and 32;
    // the semicolon and the bar are stored as themselves.
    QString stored;
  } delimiters[] = {{u'\t', "#9"}, {u';', ";"}, {u' ', "#32"}, {u'|', "|"}};
  for (const auto& d : delimiters) {
    TCSVOptions changed;
    changed.SetDelimiter(d.delimiter);
    // All three options now differ from their defaults, so all three pairs appear, in this fixed
    // order.
    changed.SetQuoteStrings(false);
    changed.SetQuoteChar(u'\'');
    TStorageItem item("csv");
    changed.Store(&item);
    EXPECT_EQ(Pairs(item), QStringList({"quote_strings=false", "quote_char='", "delimiter=" + d.stored}));
    TCSVOptions restored;
    restored.Restore(&item);
    EXPECT_EQ(restored.GetDelimiter(), d.delimiter);
    EXPECT_FALSE(restored.GetQuoteStrings());
    EXPECT_EQ(restored.GetQuoteChar(), u'\'');
  }

  TStorageItem item("csv");
  // The coded form is also read for a character that Store writes plainly: 39 is the apostrophe.
  item.GetProperties()->Add("quote_char", "#39");
  TCSVOptions restored;
  restored.SetDelimiter(u'\t');
  restored.Restore(&item);
  EXPECT_EQ(restored.GetQuoteChar(), u'\'');
  EXPECT_EQ(restored.GetDelimiter(), u',') << "a missing delimiter comes back as the default";
}

TEST(CSVOptions, NotifiesRealChangesOnly) {
  ScopedLocale scoped(kGerman);
  TCSVOptions options;
  EXPECT_EQ(options.GetDelimiter(), u';') << "the list separator of a comma locale";
  ChangeCounter counter;
  options.GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&ChangeCounter::Changed>(&counter));
  // Semicolon and true are the current values, so neither call may signal.
  options.SetDelimiter(u';');
  options.SetQuoteStrings(true);
  EXPECT_EQ(counter.Count, 0);
  TCSVOptions other;
  other.SetDelimiter(u'\t');
  // The quote options of both objects are equal, so the copy changes just the delimiter and
  // signals once.
  options.Assign(&other);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(counter.Sender, &options);
  EXPECT_EQ(options.GetDelimiter(), u'\t');
}

TEST(DataCommon, ChoiceListsAndConversions) {
  QStringList quotes;
  FillQuoteChars(&quotes);
  EXPECT_EQ(quotes, QStringList({"'", "\""}));
  QStringList delimiters;
  FillDelimiters(&delimiters);
  EXPECT_EQ(delimiters, QStringList({",", "'", ";", "TAB", "SPACE"}));
  // Each offered text must survive the way to a character and back, including the words for tab
  // and space.
  for (const QString& text : delimiters) EXPECT_EQ(DelimiterToText(DelimiterFromText(text)), text);
  EXPECT_EQ(DelimiterFromText("tab"), u'\t');
  EXPECT_EQ(DelimiterFromText("Space"), u' ');
  EXPECT_EQ(DelimiterFromText("|"), u'|');
  EXPECT_EQ(DelimiterFromText("#59"), u';');
  // Two characters that are neither a known word nor a # code give the null character, not the
  // first of them.
  EXPECT_TRUE(DelimiterFromText("ab").isNull());

  struct {
    TVGTextFileEncoding encoding;
    const char* name;
    int codePage;
  } encodings[] = {{teAnsi, "ANSI", 0},       {teUTF8, "UTF8", 65001}, {teUTF16, "UTF16", 1200},
                   {teUTF32, "UTF32", 12000}, {teOEM, "OEM", 1},       {teMAC, "Mac", 2}};
  for (const auto& e : encodings) {
    EXPECT_EQ(GetEncodingName(e.encoding), e.name);
    EXPECT_EQ(GetEncodingCodePage(e.encoding), e.codePage);
  }

  QStringList modes;
  FillXMLExportModes(&modes);
  EXPECT_EQ(modes, QStringList({"Attributes", "Subnodes"}));

  try {
    // The missing list must be caught by the assertion of uDataCommon itself, which the message
    // check confirms.
    FillDelimiters(nullptr);
    FAIL() << "a missing list must fail the assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().contains("Assertion failure")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("uDataCommon")) << e.Message().toStdString();
  }
}

class DataFormatsSettingsTest : public ConfigFolderTest {};

TEST_F(DataFormatsSettingsTest, FormatsAndCSVOptionsAreStoredAsNestedObjects) {
  ScopedLocale scoped(kUS);
  TTestExchangeSettings saved;
  saved.GetCSVOptions()->SetDelimiter(u'\t');
  saved.GetCSVOptions()->SetQuoteStrings(false);
  saved.GetExportFormats()->SetThousandSeparator(u',');
  // Export starts with an empty null text, so this value is a real change.
  saved.GetExportFormats()->SetNullString(";NULL");
  ASSERT_TRUE(saved.Save());
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\Exchange\\CSVOptions", false));
    EXPECT_EQ(reg.ReadInteger("Delimiter"), 9);
    // 34 is the default quote character, yet it is written: the registry form keeps defaults,
    // which the storage item form leaves out.
    EXPECT_EQ(reg.ReadInteger("QuoteChar"), '"');
    EXPECT_EQ(reg.ReadInteger("QuoteStrings"), 0);
    // The path starts with a backslash and is given in full, so it does not depend on the key
    // opened before.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\Exchange\\ExportFormats", false));
    EXPECT_EQ(reg.ReadInteger("ThousandSeparator"), ',');
    // Number formats are kept here, though a storage item does not carry them.
    EXPECT_EQ(reg.ReadString("IntegerFormat"), "#,###,##0");
  }

  // A new object has the comma, quoting on, no thousand separator and an empty null text, so the
  // values checked below can only come from the registry.
  TTestExchangeSettings loaded;
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.GetCSVOptions()->GetDelimiter(), u'\t');
  EXPECT_FALSE(loaded.GetCSVOptions()->GetQuoteStrings());
  EXPECT_EQ(loaded.GetExportFormats()->GetThousandSeparator(), u',');
  EXPECT_EQ(loaded.GetExportFormats()->GetNullString(), ";NULL");

  // The same options in a storage item: the tab as "#9".
  TStorageItem item("csv");
  loaded.GetCSVOptions()->Store(&item);
  EXPECT_EQ(item.GetProperties()->GetValue("delimiter"), "#9");
}

#include "DataFormatsTest.moc"
