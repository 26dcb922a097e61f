#include "uCorvaneConnectionOptions.h"

#include "uPropertySuite.h"
#include "uStorer.h"

namespace {
const QString kConnectionString = QStringLiteral("connection_string");
const QString kCommandTimeout = QStringLiteral("command_timeout");
// The administration windows' statement time-out, in seconds.
constexpr int kDefaultTimeout = 30;
}  // namespace

TADOConnectionOptions::TADOConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  TADOConnectionOptions::SetDefaults();
}

void TADOConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  FTimeout = kDefaultTimeout;
}

void TADOConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  if (const auto* other = dynamic_cast<const TADOConnectionOptions*>(source)) {
    SetConnectionString(other->GetConnectionString());
    SetTimeout(other->GetTimeout());
  }
}

void TADOConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->Add(kConnectionString, FConnectionString);
  // Written only when not the default: a stored value is also the limit of a comparison run's
  // statements (see uConnectTimeout.h), which have none unless one is set.
  if (FTimeout != kDefaultTimeout) properties->SetInt(kCommandTimeout, FTimeout);
}

void TADOConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetConnectionString(properties->GetValue(kConnectionString, FConnectionString));
  SetTimeout(properties->GetInt(kCommandTimeout, FTimeout));
}
