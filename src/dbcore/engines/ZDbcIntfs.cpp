/*
 * Holds what the database drivers share: property lines, conversion of values into row slots, the
 * registry of drivers and the hub of log events. A connection is opened by finding the driver for
 * a protocol and handing it the connection info. Values are then read from a result set through
 * ReadValue, which picks a getter by the wanted form and stores the result through ZSlot. Log
 * calls build one event and pass it to the listeners under a lock; that lock guards the listener
 * list but not the driver list.
 */
#include "ZDbcIntfs.h"

#include "uRecordTextArena.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------------------------------
// TZProperties

int TZProperties::IndexOfName(const QString& name) const {
  // The first matching line wins. A line without "=" counts as a name as a whole, and blanks
  // around a name are significant.
  for (int i = 0; i < FLines.size(); ++i) {
    const QString& line = FLines.at(i);
    const qsizetype eq = line.indexOf(u'=');
    const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
    if (key.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString TZProperties::Value(const QString& name) const {
  const int i = IndexOfName(name);
  if (i < 0) return QString();
  const QString& line = FLines.at(i);
  // Only the first "=" separates, so "a=b=c" gives "b=c". An absent name and a line without "="
  // both give a null string; Has tells them apart.
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QString() : line.mid(eq + 1);
}

// Changes only the first line of that name, the one Value reads; later duplicates stay as they
// are. The line takes the name's new spelling.
void TZProperties::SetValue(const QString& name, const QString& value) {
  const QString line = name + u'=' + value;
  const int i = IndexOfName(name);
  if (i < 0)
    FLines.append(line);
  else
    FLines[i] = line;
}

void TZProperties::Remove(const QString& name) {
  // Repeats until no line matches, since removing only the first of several duplicates would make
  // the next one take effect.
  for (int i = IndexOfName(name); i >= 0; i = IndexOfName(name)) FLines.removeAt(i);
}

QString ZNumberLiteral(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
      return QString::number(value.toLongLong());
    // Unsigned types go through their own conversion, so values above the largest qint64 do not
    // turn negative.
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
      return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      if (!std::isfinite(d)) throw EZSQLException(QStringLiteral("The value %1 has no SQL literal").arg(d));
      // 17 significant digits bring back the same double, at the price of longer texts: 0.1
      // becomes 0.10000000000000001.
      return QString::number(d, 'g', std::numeric_limits<double>::max_digits10);
    }
    default:
      return QString();
  }
}

// Compares values, not texts: "1.50" for 1.5 keeps its trailing zero, while "0.333333" for one
// third is replaced by "0.3333333333333333". Text that is not a number stays, and so does the text
// for a NaN, which would otherwise differ from everything.
void ZDecimalTextOfFloat(QString& text, double value) {
  bool ok = false;
  const double parsed = text.toDouble(&ok);
  if (ok && !std::isnan(value) && parsed != value)
    text = QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// ---------------------------------------------------------------------------------------------------
// ZSlot

namespace {

// A slot's own text or bytes to write over: held by the slot alone, and with room for size units
// that does not waste much more than it uses (a long value earlier must not pin its storage).
template <typename T>
T* ReusableStorage(QVariant& slot, qsizetype size) {
  // Null tells the caller to put a new value into the slot. Storage shared with another copy is
  // refused, since writing to it would allocate anyway. For size 10, a capacity from 10 to 296 is
  // accepted.
  if (slot.typeId() != qMetaTypeId<T>()) return nullptr;
  T* value = static_cast<T*>(slot.data());
  if (!value->isDetached() || value->capacity() < size || value->capacity() > 4 * size + 256) return nullptr;
  return value;
}

bool IsASCII(const char* data, qsizetype size) {
  // Joins the bits of all bytes, so one byte of 0x80 or more leaves the high bit set. Empty input
  // counts as ASCII.
  unsigned char any = 0;
  for (qsizetype i = 0; i < size; ++i) any |= static_cast<unsigned char>(data[i]);
  return any < 0x80;
}

}  // namespace

// size counts bytes. For ASCII it is also the number of UTF-16 units, so the slot's capacity can
// be judged before the bytes are scanned.
void ZSlot::SetText(QVariant& slot, const char* utf8, qsizetype size) {
  // A reader that hands its records over puts the characters of ASCII text into its arena, where the
  // slot refers to them; any other text is decoded into storage of its own as below.
  if (TRecordTextArena* arena = TRecordTextArena::Current(); arena && arena->TakeASCII(slot, utf8, size))
    return;
  // ASCII text (the common case) is widened into the slot's own string (Latin-1 assignment
  // keeps the storage); any other text is decoded by Qt, so invalid sequences read exactly as
  // QString::fromUtf8 reads them.
  if (QString* text = ReusableStorage<QString>(slot, size); text && IsASCII(utf8, size)) {
    *text = QLatin1StringView(utf8, size);
    return;
  }
  slot.setValue(QString::fromUtf8(utf8, size));
}

void ZSlot::SetBytes(QVariant& slot, const char* data, qsizetype size) {
  // Null data never reuses storage: the slot then gets a null QByteArray, which is still a value
  // of type bytes and not the null QVariant that stands for NULL.
  if (QByteArray* bytes = ReusableStorage<QByteArray>(slot, size); bytes && data) {
    bytes->resize(size);
    if (size > 0) std::memcpy(bytes->data(), data, size_t(size));
    return;
  }
  slot.setValue(data ? QByteArray(data, size) : QByteArray());
}

void ZSlot::TrimText(QVariant& slot) {
  // The slot must already hold a QString; the cast does not check it. Text without blanks at its
  // ends returns early and keeps its storage. The empty test comes first because front and back
  // need a character.
  const QString& text = *static_cast<const QString*>(slot.constData());
  if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace())) return;
  slot.setValue(text.trimmed());
}

void ZSlot::SetDecimalText(QVariant& slot, const char* utf8, qsizetype size, const double* asFloat) {
  SetText(slot, utf8, size);
  TrimText(slot);
  if (!asFloat) return;
  const QString& text = *static_cast<const QString*>(slot.constData());
  // A copy that shares the slot's characters. If ZDecimalTextOfFloat leaves it alone, both still
  // point at the same storage, so comparing the pointers below shows whether a new text was made
  // without comparing characters.
  QString digits = text;
  ZDecimalTextOfFloat(digits, *asFloat);
  if (digits.constData() != text.constData()) slot.setValue(std::move(digits));
}

// ---------------------------------------------------------------------------------------------------
// IZResultSet

void IZResultSet::ReadValue(int column, TZValueForm form, QVariant& slot) {
  // NULL is settled before any getter runs, as a getter's plain return type could not tell it from
  // 0 or an empty text.
  if (IsNull(column)) {
    ZSlot::SetNull(slot);
    return;
  }
  switch (form) {
    case TZValueForm::vfBoolean:
      ZSlot::SetNumber(slot, GetBoolean(column));
      return;
    case TZValueForm::vfText:
      ZSlot::SetText(slot, GetString(column));
      return;
    case TZValueForm::vfBytes:
      ZSlot::SetBytes(slot, GetBytes(column));
      return;
    case TZValueForm::vfDecimal: {
      QString text = GetString(column).trimmed();
      // The value's type shows whether the driver holds the decimal as a binary float. Only then
      // can the text have lost digits; otherwise the trimmed text is kept.
      const QVariant value = GetValue(column);
      if (value.typeId() == QMetaType::Double) ZDecimalTextOfFloat(text, value.toDouble());
      ZSlot::SetText(slot, std::move(text));
      return;
    }
    case TZValueForm::vfFloat: {
      QVariant value = GetValue(column);
      // Widens integers so that they reach the slot as double; other types are passed on
      // unchanged.
      if (value.typeId() == QMetaType::LongLong)
        ZSlot::SetNumber(slot, value.toDouble());
      else
        slot = std::move(value);
      return;
    }
    case TZValueForm::vfNatural:
      slot = GetValue(column);
      return;
  }
}

// With duplicate column names, the first one is found.
int IZResultSet::FindColumn(const QString& name) const {
  const int n = GetColumnCount();
  for (int i = 0; i < n; ++i)
    if (GetColumnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------------
// IZConnection

qint64 IZConnection::CopyFromStream(const QString& sql, QIODevice*, int) {
  // The answer for drivers that do not override this method. The failure is logged before it is
  // raised, so listeners see the statement too, and the stream is not touched.
  const QString message =
      QStringLiteral("Inline statement data is not supported by protocol \"%1\"").arg(GetProtocol());
  DriverManager().LogError(TZLoggingCategory::lcExecute, GetProtocol(), sql, 0, message);
  throw EZSQLException(message);
}

// ---------------------------------------------------------------------------------------------------
// TZDriverManager

TZDriverManager::TZDriverManager() = default;
TZDriverManager::~TZDriverManager() = default;

void TZDriverManager::RegisterDriver(std::unique_ptr<IZDriver> driver) {
  // Order matters: GetDriver searches from the front, so a driver registered later cannot take
  // over a protocol that an earlier one already names.
  if (driver) FDrivers.push_back(std::move(driver));
}

// Destroys the driver, so pointers obtained from GetDriver become invalid. An unknown pointer
// changes nothing.
void TZDriverManager::DeregisterDriver(IZDriver* driver) {
  std::erase_if(FDrivers, [driver](const std::unique_ptr<IZDriver>& d) { return d.get() == driver; });
}

IZDriver* TZDriverManager::GetDriver(const QString& protocol) const {
  for (const auto& driver : FDrivers)
    for (const QString& p : driver->GetSupportedProtocols())
      if (p.compare(protocol, Qt::CaseInsensitive) == 0) return driver.get();
  return nullptr;
}

std::unique_ptr<IZConnection> TZDriverManager::GetConnection(const TZConnectionInfo& info) const {
  IZDriver* driver = GetDriver(info.Protocol);
  if (!driver) {
    // An empty protocol gets its own message, because the general one would show only a pair of
    // empty quotes.
    if (info.Protocol.isEmpty()) throw EZSQLException(QStringLiteral("No database protocol is given"));
    throw EZSQLException(QStringLiteral("No database driver for protocol \"%1\"").arg(info.Protocol));
  }
  return driver->Connect(info);
}

QStringList TZDriverManager::GetProtocols() const {
  QStringList result;
  // A protocol that two drivers name appears twice.
  for (const auto& driver : FDrivers) result += driver->GetSupportedProtocols();
  return result;
}

void TZDriverManager::AddLoggingListener(IZLoggingListener* listener) {
  std::lock_guard lock(FListenerLock);
  // A second registration is ignored, so a listener gets each event once. Only the pointer is
  // kept: a listener must be removed before it is destroyed.
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TZDriverManager::RemoveLoggingListener(IZLoggingListener* listener) {
  std::lock_guard lock(FListenerLock);
  std::erase(FListeners, listener);
}

bool TZDriverManager::HasLoggingListener() const {
  std::lock_guard lock(FListenerLock);
  return !FListeners.empty();
}

void TZDriverManager::LogMessage(TZLoggingCategory category, const QString& protocol,
                                 const QString& message) {
  // Error code 0 with an empty error text marks the event as a success.
  LogError(category, protocol, message, 0, QString());
}

void TZDriverManager::LogError(TZLoggingCategory category, const QString& protocol, const QString& message,
                               int errorCode, const QString& error) {
  // Spares building the event and reading the clock when nobody listens. The lock is released
  // again before Notify takes it, so Notify goes by the list as it is at that moment.
  if (!HasLoggingListener()) return;
  TZLoggingEvent event;
  event.Category = category;
  event.Protocol = protocol;
  event.Message = message;
  event.ErrorCode = errorCode;
  event.Error = error;
  event.Timestamp = QDateTime::currentDateTime();
  Notify(event);
}

void TZDriverManager::Notify(const TZLoggingEvent& event) {
  // Held while listeners run, so a listener being removed on another thread is not called after
  // its removal returned.
  std::lock_guard lock(FListenerLock);
  // The mutex is recursive, so a listener may itself log from LogEvent. It must not add or remove
  // listeners there, as that changes the vector being walked. A slow listener holds up other
  // threads that log.
  for (IZLoggingListener* listener : FListeners) listener->LogEvent(event);
}

TZDriverManager& DriverManager() {
  static TZDriverManager manager;
  // Initialised once, after manager, even when several threads arrive together.
  // RegisterBuiltInDrivers must use the manager it is given: calling DriverManager from there
  // would enter this initialisation again.
  static const bool registered = (RegisterBuiltInDrivers(manager), true);
  (void)registered;
  return manager;
}

bool ZTextMeansTrue(const QString& text) {
  static const QStringList yes = {"TRUE", "T", "Y", "YES", "ON", "1"};
  // The whole trimmed text must match, so "10" and an empty text are false.
  return yes.contains(text.trimmed(), Qt::CaseInsensitive);
}
