#include "DatabaseDumper.h"

QString GetExportModeName(int mode) {
  static const char* const names[] = {"Database", "Multiple databases", "Schemas", "Tablespaces",
                                      "Tables",   "Schemas and tables"};
  return mode >= 0 && mode < 6 ? QString::fromLatin1(names[mode]) : QString();
}

QString InvalidExportModeMessage(int mode) {
  return QStringLiteral("Invalid export mode %1 - \"%2\".").arg(mode).arg(GetExportModeName(mode));
}

void TDumpOption::AssignRecord(const TRecord& record) {
  OptionID = record.OptionID;
  Name = record.Name;
  Value = record.Value;
  Enabled = record.Enabled;
  Checked = record.Checked;
}

int GetOptionEditorKind(const TDumpOption& option) {
  if (option.ValueKind != 0 && option.EditorKind == 0) return option.ValueChoices.isEmpty() ? 2 : 3;
  return option.EditorKind != 0 ? option.EditorKind : 1;
}

TDumpOption* TDumpOptionsCollection::Add() {
  FItems.push_back(std::make_unique<TDumpOption>());
  return FItems.back().get();
}

TDumpOption* TDumpOptionsCollection::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

TDumpOption* AddDumpOption(TDumpOptionsCollection* collection, int optionId, const QString& name,
                           const QString& description, const QString& valueChoices, int valueKind) {
  TDumpOption* option = collection->Add();
  option->OptionID = optionId;
  option->Name = name;
  option->Description = description.endsWith(u'.') ? description : description + u'.';
  option->ValueChoices = valueChoices;
  option->ValueKind = valueKind;
  return option;
}

TCustomDumpOptions::TCustomDumpOptions() : FOptions(std::make_unique<TDumpOptionsCollection>()) {}

TCustomDumpOptions::~TCustomDumpOptions() = default;

TCustomDatabaseDumper::TCustomDatabaseDumper() = default;

TCustomDatabaseDumper::~TCustomDatabaseDumper() = default;

void TCustomDatabaseDumper::Initialize() {
  FOptions = CreateOptions();
  if (FOptions) FOptions->InitDefaults();
  FUtilityPath = GetUtilityFileName();
}

QString TCustomDatabaseDumper::FormatOption(const TDumpOption& option) {
  if (!option.Enabled) return QString();
  if (!option.Value.isEmpty()) {
    QString value = option.Value;
    if (option.QuoteValue) {
      const QString quote(option.QuoteChar);
      value = quote + QString(value).replace(quote, quote + quote) + quote;
    }
    return option.ValueOnly ? value : GetOptionPrefix() + option.Name + GetOptionValueSeparator() + value;
  }
  return option.Checked ? GetOptionPrefix() + option.Name : QString();
}

QString TCustomDatabaseDumper::OptionArgument(const TDumpOption& option) {
  TDumpOption bare = option;
  bare.QuoteValue = false;
  return FormatOption(bare);
}

QString TCustomDatabaseDumper::GetOptionArguments() {
  QStringList parts;
  TDumpOptionsCollection* options = FOptions ? FOptions->GetOptions() : nullptr;
  for (int i = 0; options && i < options->GetCount(); ++i) {
    const QString text = FormatOption(*options->GetItem(i));
    if (!text.isEmpty()) parts << text;
  }
  return parts.join(GetArgumentSeparator());
}

QString TCustomDatabaseDumper::GetExecutableText() {
  return QuoteIfBlank(FUtilityPath, u'"');
}

QString TCustomDatabaseDumper::GetCommandLine() {
  QStringList rest = GetExportModeArguments();
  const QString options = GetOptionArguments();
  if (!options.isEmpty()) rest << options;
  rest << GetExtraArguments() << GetOutputFileArguments();
  return GetExecutableText() + u' ' + GetConnectionArguments().join(u' ') + u' ' + rest.join(u' ');
}

QStringList TCustomDatabaseDumper::GetArgumentList() {
  QStringList arguments = GetConnectionArguments();
  arguments << GetExportModeArguments();
  TDumpOptionsCollection* options = FOptions ? FOptions->GetOptions() : nullptr;
  for (int i = 0; options && i < options->GetCount(); ++i) {
    const QString argument = OptionArgument(*options->GetItem(i));
    if (!argument.isEmpty()) arguments << argument;
  }
  arguments << GetExtraArguments() << GetOutputFileArguments();
  return arguments;
}

QString TCustomDatabaseDumper::JoinNonEmpty(const QStringList& list, QChar separator) {
  QStringList parts;
  for (const QString& entry : list)
    if (!entry.isEmpty()) parts << entry;
  return parts.join(separator);
}

QStringList TCustomDatabaseDumper::JoinWithPrefix(const QString& prefix, const QStringList& list) {
  QStringList parts;
  for (const QString& entry : list)
    if (!entry.isEmpty()) parts << prefix + entry;
  return parts;
}

QString TCustomDatabaseDumper::QuoteIfBlank(const QString& text, QChar quote) {
  return text.contains(u' ') ? quote + text + quote : text;
}
