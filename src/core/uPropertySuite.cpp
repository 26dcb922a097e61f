/*
 * Keeps name/value pairs as text in one owned list and converts typed values on the way in and
 * out. Typed setters format their value and pass it to SetValue, which overwrites the first match
 * or appends. Typed getters look the pair up with Find, parse its text and fall back to the
 * caller's default. Lookups scan from the front, so among duplicate names the earliest pair wins.
 */
#include "uPropertySuite.h"

#include "uException.h"

TPropertySuite::TPropertySuite() = default;

TPropertySuite::~TPropertySuite() = default;

QString TPropertySuite::BoolToText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// QString::number never consults the locale, so the separator is always ".".
QString TPropertySuite::FloatToText(double value) {
  // Fifteen digits drop binary noise, so 0.1 + 0.2 is stored as "0.3"; the exact bits of a double
  // may not survive a round trip.
  return QString::number(value, 'g', 15);
}

bool TPropertySuite::TextToFloat(const QString& text, double& value) {
  bool ok = false;
  double result = text.toDouble(&ok);
  // Only a lone comma with no dot counts as the decimal separator: "1,5" gives 1.5 and "1,234"
  // gives 1.234, while "1,234.5" fails.
  if (!ok && text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.'))) {
    QString dotted = text;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    result = dotted.toDouble(&ok);
  }
  // On failure value keeps what the caller put in it.
  if (ok) value = result;
  return ok;
}

bool TPropertySuite::TextToBool(const QString& text, bool& value) {
  double number = 0;
  // Numbers are tried first, so "0.0" gives false and "-2" gives true.
  if (TextToFloat(text, number)) {
    value = number != 0;
    return true;
  }
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  return false;
}

TStorageItemProperty* TPropertySuite::Add(const QString& name, const QString& value) {
  // Each pair has its own heap allocation, so the returned pointer survives growth of the vector;
  // the suite keeps ownership.
  FItems.push_back(std::make_unique<TStorageItemProperty>(name, value));
  return FItems.back().get();
}

TStorageItemProperty* TPropertySuite::AddBool(const QString& name, bool value) {
  return Add(name, BoolToText(value));
}

TStorageItemProperty* TPropertySuite::AddInt(const QString& name, int value) {
  return Add(name, QString::number(value));
}

TStorageItemProperty* TPropertySuite::AddInt64(const QString& name, qint64 value) {
  return Add(name, QString::number(value));
}

TStorageItemProperty* TPropertySuite::AddIfNotDefault(const QString& name, const QString& value,
                                                      const QString& defaultValue) {
  return value == defaultValue ? nullptr : Add(name, value);
}

void TPropertySuite::SetValue(const QString& name, const QString& value) {
  if (TStorageItemProperty* found = Find(name))
    found->SetValue(value);
  else
    Add(name, value);
}

void TPropertySuite::SetBool(const QString& name, bool value) {
  SetValue(name, BoolToText(value));
}

void TPropertySuite::SetInt(const QString& name, int value) {
  SetValue(name, QString::number(value));
}

void TPropertySuite::SetInt64(const QString& name, qint64 value) {
  SetValue(name, QString::number(value));
}

void TPropertySuite::SetFloat(const QString& name, double value) {
  SetValue(name, FloatToText(value));
}

TStorageItemProperty* TPropertySuite::GetProperty(int index) const {
  // The vector's own indexing is unchecked, so a bad index has to raise before it is used.
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FItems[index].get();
}

TStorageItemProperty* TPropertySuite::Find(const QString& name) const {
  for (const auto& item : FItems)
    if (item->GetName().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

QString TPropertySuite::GetValue(const QString& name, const QString& defaultValue) const {
  const TStorageItemProperty* found = Find(name);
  return found ? found->GetValue() : defaultValue;
}

bool TPropertySuite::GetBool(const QString& name, bool defaultValue) const {
  const TStorageItemProperty* found = Find(name);
  bool value = defaultValue;
  return found && TextToBool(found->GetValue(), value) ? value : defaultValue;
}

int TPropertySuite::GetInt(const QString& name, int defaultValue) const {
  const TStorageItemProperty* found = Find(name);
  if (!found) return defaultValue;
  bool ok = false;
  // Base 10 is fixed: "0x10" and "1.5" give the default, as does "3000000000", which overflows an
  // int.
  const int value = found->GetValue().toInt(&ok, 10);
  return ok ? value : defaultValue;
}

qint64 TPropertySuite::GetInt64(const QString& name, qint64 defaultValue) const {
  const TStorageItemProperty* found = Find(name);
  if (!found) return defaultValue;
  bool ok = false;
  const qint64 value = found->GetValue().toLongLong(&ok, 10);
  return ok ? value : defaultValue;
}

double TPropertySuite::GetFloat(const QString& name, double defaultValue) const {
  const TStorageItemProperty* found = Find(name);
  double value = defaultValue;
  return found && TextToFloat(found->GetValue(), value) ? value : defaultValue;
}

void TPropertySuite::Clear() {
  FItems.clear();
}

void TPropertySuite::Assign(const TObject* source) {
  const auto* suite = dynamic_cast<const TPropertySuite*>(source);
  // The cast yields null for a null source and for a foreign type, so both raise here with the
  // current pairs intact.
  if (!suite) RaiseAssignError(source, this);
  // Without this return, Clear would empty the very list about to be copied.
  if (suite == this) return;
  Clear();
  FItems.reserve(suite->FItems.size());
  // Fresh pairs are made, so later edits to one suite leave the other alone.
  for (const auto& item : suite->FItems) Add(item->GetName(), item->GetValue());
}
