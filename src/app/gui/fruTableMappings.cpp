/*
 * Shows comparison pairs as grid rows and works out the warning text, level and icon of each. The
 * free functions gather the warnings of a pair and of its column mappings, and TMappingImages
 * turns a level into an index in one icon list. In the controllers CreateFields makes the fields,
 * CreateColumns places them in the grid and LoadRecord fills them from a pair, each calling its
 * base version first. SaveRecord passes the chosen source name back to the pair. Notes are kept by
 * target name and show up when the row is next loaded.
 */
#include "fruTableMappings.h"

#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "VGObjects.h"
#include "dmImages.h"
#include "uDataComparisonPair.h"
#include "uDatasetUtils.h"

#include <algorithm>

namespace {

// Equals the size given to the "warnings" field in CreateFields; change both together, or the cut
// text no longer fits the field.
constexpr int kMaxWarningsText = 1000;

}  // namespace

// Without a localizer the English text is returned. Any "%s" is left in place for FormatWarning to
// fill.
QString MappingWarningText(const ILocalizerPtr& localizer, quint8 code) {
  const auto text = [&](const char* key, const char* value) {
    return localizer ? localizer->LocalizeString(QLatin1String(key), QString::fromUtf8(value))
                     : QString::fromUtf8(value);
  };
  switch (code) {
    case wcNoComparisonKey:
      return text("langObjectsToCompareHaveNoKeyColumns", "Objects to compare have no key columns");
    case wcNoMappedColumns:
      return text("langNoColumnsToCompare", "No columns to compare");
    case wcConversionMayFail:
      return text(
          "langConversionIsPossibleButMayFail",
          "Conversion between source \"%s\" field and target \"%s\" field is possible, but may fail in "
          "case of incompatible data.");
    case wcNoSourceObject:
      return text("langTableMappingNotDefined", "Table mapping is not defined");
    case wcPossibleTruncation:
      return text("langPossibleDataTruncation",
                  "Columns \"%s\" and \"%s\" have different sizes, migrating the data may cause truncation.");
    case wcNotNullViolation:
      return text("langPossibleNotNullConstrainsViolation",
                  "Source column \"%s\" allows Nulls which can not be stored in the target column \"%s\".");
    case wcUnmappedTargetColumns:
      return text("langTableHavePartialColumnMapping", "Some of table's columns are not mapped");
    case wcKeyKindsDiffer:
      return text("langKeyColumnKindsDiffer",
                  "Key columns \"%s\" and \"%s\" are text on one side and a number or a date on the other: "
                  "the two servers order them differently, so they cannot be compared by this key.");
    default:
      return QString();
  }
}

namespace {

// The text with its "%s" replaced by the arguments in turn.
QString FormatWarning(QString text, const QStringList& arguments) {
  // Each pass fills the first "%s" still in the text, so the source name takes the first place and
  // the target name the second: "Qty" and "Amount" give: Columns "Qty" and "Amount" have different
  // sizes. A text without places, such as the one for wcNoMappedColumns, comes back unchanged.
  for (const QString& argument : arguments) {
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at < 0) break;
    text.replace(at, 2, argument);
  }
  return text;
}

}  // namespace

QString GetPairWarningsText(const ILocalizerPtr& localizer, TDataComparisonPair* pair) {
  QStringList lines;
  TMappingWarnings warnings;
  pair->GetWarnings(warnings);
  for (const TMappingWarning& warning : warnings) lines << MappingWarningText(localizer, warning.Code);
  TComparisonFieldMappings* mappings = pair->GetMappings();
  for (int i = 0; i < mappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = mappings->GetItem(i);
    // The same list serves the pair and each mapping, so this loop relies on GetWarnings replacing
    // the contents, not adding to them.
    mapping->GetWarnings(warnings);
    if (warnings.isEmpty()) continue;
    QString source, target;
    mapping->GetSourceColumnName(source);
    mapping->GetTargetColumnName(target);
    for (const TMappingWarning& warning : warnings)
      lines << FormatWarning(MappingWarningText(localizer, warning.Code), {source, target});
  }
  QString text = lines.join(QStringLiteral("\r\n"));
  // Empty texts still join to line breaks, two of them to one "\r\n", so the trimmed text decides
  // whether there is anything to show.
  if (text.trimmed().isEmpty())
    text = localizer ? localizer->LocalizeString(QStringLiteral("langNoWarnings"), QStringLiteral("OK"))
                     : QStringLiteral("OK");
  return text.left(kMaxWarningsText);
}

int GetPairWarningLevel(TDataComparisonPair* pair) {
  // Stays -1 when neither the pair nor a mapping has a warning; WarningImageIndex turns that into
  // the "complete" icon.
  int level = -1;
  TMappingWarnings warnings;
  pair->GetWarnings(warnings);
  for (const TMappingWarning& warning : warnings) level = std::max(level, int(warning.Level));
  TComparisonFieldMappings* mappings = pair->GetMappings();
  for (int i = 0; i < mappings->GetCount(); ++i) {
    mappings->GetItem(i)->GetWarnings(warnings);
    for (const TMappingWarning& warning : warnings) level = std::max(level, int(warning.Level));
  }
  return level;
}

// --- Images

const QList<QIcon>* TMappingImages::Get() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid.
  // The index methods read the size of ImageList anew each time, so their results fit this list
  // only while ImageList keeps the size it had here.
  static const QList<QIcon> images = [] {
    TdmImages* module = GetImagesModule();
    // A copy, so the icons added below do not reach the shared list. The shared images stay in
    // front, which keeps their class image indexes valid in this list too.
    QList<QIcon> list = module->ImageList;
    // ilSmallImages: information, warning, error, complete.
    const QList<QIcon>& small = module->ilSmallImages;
    // With 40 shared images this puts complete at 40, information at 41, warning at 42, error at
    // 43 and error again at 44 for a missing source. The order must match WarningImageIndex and
    // MissingObjectImageIndex. value() gives an empty icon for an absent entry, so the positions
    // hold even then.
    list << small.value(3) << small.value(0) << small.value(1) << small.value(2) << small.value(2);
    return list;
  }();
  return &images;
}

int TMappingImages::WarningImageIndex(int level) {
  const int base = static_cast<int>(GetImagesModule()->ImageList.size());
  // Anything outside 0 to 2 counts as no warning. With 40 shared images, level -1 gives 40 and
  // level 1 gives 42.
  if (level < 0 || level > 2) return base;
  return base + 1 + level;
}

int TMappingImages::MissingObjectImageIndex() {
  return static_cast<int>(GetImagesModule()->ImageList.size()) + 4;
}

// --- TTableMappingsController

TTableMappingsController::TTableMappingsController(TDataComparisonPairList* pairs, ILocalizerPtr localizer)
    : TCoreGuiController(pairs, std::move(localizer), GetNullAccepter()) {}

void TTableMappingsController::CreateFields() {
  TCoreGuiController::CreateFields();
  FTargetTableField = CreateWideStringField(
      GetTable(), QStringLiteral("target_table"),
      Localize(QStringLiteral("langTargetTable"), QStringLiteral("Target table")), 255, true);
}

void TTableMappingsController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  AddColumn(FTargetTableField);
}

void TTableMappingsController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  // An object that is not a table mapping gets just the base's fields.
  if (auto* mapping = dynamic_cast<TTableMapping*>(object)) {
    QString name;
    mapping->GetTargetName(name);
    FTargetTableField->SetAsString(name);
  }
}

// --- TTableToTableMappingsController

TTableToTableMappingsController::TTableToTableMappingsController(TDataComparisonPairList* pairs,
                                                                 ILocalizerPtr localizer,
                                                                 TVGObjectList* sourceObjects)
    : TTableMappingsController(pairs, std::move(localizer)), FSourceObjects(sourceObjects) {}

void TTableToTableMappingsController::CreateFields() {
  TTableMappingsController::CreateFields();
  FSourceTableField = CreateWideStringField(
      GetTable(), QStringLiteral("source_table"),
      Localize(QStringLiteral("langSourceTable"), QStringLiteral("Source table")), 255, true);
  // The three image fields hold indexes into TMappingImages::Get(). They get no column of their
  // own; CreateColumns ties them to the text columns.
  FSourceImageField =
      CreateIntegerField(GetTable(), QStringLiteral("source_table_image_index"), QString(), false);
  FTargetImageField =
      CreateIntegerField(GetTable(), QStringLiteral("target_table_image_index"), QString(), false);
  FWarningImageField =
      CreateIntegerField(GetTable(), QStringLiteral("warning_image_index"), QString(), false);
  FFilterField =
      CreateWideStringField(GetTable(), QStringLiteral("filter"),
                            Localize(QStringLiteral("langFilter"), QStringLiteral("Filter")), 255, true);
  FWarningsField =
      CreateWideStringField(GetTable(), QStringLiteral("warnings"), QStringLiteral("Warnings"), 1000, true);
}

void TTableToTableMappingsController::CreateColumns() {
  // The base adds "target_table" after the object column; the source comes first.
  TCoreGuiController::CreateColumns();
  // The drop-down gets the names as they are now. When the source objects change later,
  // RefreshSourceTableNames has to be called.
  TColumnInfo* source = AddComboColumn(FSourceTableField, true, GetSourceTableNames());
  source->Width = 50;
  AddColumn(GetTargetTableField());
  TColumnInfo* filter = AddColumn(FFilterField, 30);
  filter->HasButton = true;
  AddColumn(FWarningsField, 100);
  SetColumnImageField(FSourceTableField->FieldName(), FSourceImageField);
  SetColumnImageField(GetTargetTableField()->FieldName(), FTargetImageField);
  SetColumnImageField(FWarningsField->FieldName(), FWarningImageField);
}

QStringList TTableToTableMappingsController::GetSourceTableNames() const {
  QStringList names;
  // A null list gives no names. Null entries are skipped, so a position in the result need not
  // match the position in FSourceObjects.
  for (int i = 0; FSourceObjects && i < FSourceObjects->GetCount(); ++i)
    if (TVGObject* object = FSourceObjects->GetItem(i)) names << object->GetQualifiedName();
  return names;
}

void TTableToTableMappingsController::RefreshSourceTableNames() {
  // Without the column there is nothing to refresh; CreateColumns reads the names itself when it
  // adds it.
  if (TColumnInfo* column = FindColumn(QStringLiteral("source_table")))
    column->PickList = GetSourceTableNames();
}

void TTableToTableMappingsController::LoadRecord(TCoreObject* object) {
  TTableMappingsController::LoadRecord(object);
  auto* pair = dynamic_cast<TDataComparisonPair*>(object);
  if (!pair) return;
  const QString sourceName = pair->GetSourceName();
  FSourceTableField->SetAsString(sourceName);
  TMetaFieldContainer* source = pair->GetSourceTable();
  // Three cases: a table that was found shows its class image, a name without a table shows the
  // missing image, and no name shows none. Clear matters in the last case, so that no earlier
  // index remains.
  if (source)
    FSourceImageField->SetAsInteger(source->ClassMethods()->GetClassImageIndex(ikObject));
  else if (!sourceName.isEmpty())
    FSourceImageField->SetAsInteger(TMappingImages::MissingObjectImageIndex());
  else
    FSourceImageField->Clear();
  if (TMetaFieldContainer* target = pair->GetTargetTable())
    FTargetImageField->SetAsInteger(target->ClassMethods()->GetClassImageIndex(ikObject));
  else
    FTargetImageField->Clear();
  // The lookup is by exact target name, case included, so SetPairNotes must be given the name as
  // GetTargetName returns it.
  const QStringList notes = FPairNotes.value(pair->GetTargetName());
  // Notes raise the level to at least wlWarning but do not lower it: a higher level from the pair
  // itself stays.
  const int level =
      notes.isEmpty() ? GetPairWarningLevel(pair) : std::max(int(wlWarning), GetPairWarningLevel(pair));
  FWarningImageField->SetAsInteger(TMappingImages::WarningImageIndex(level));
  // Two equal filters are shown once; otherwise each side with its name.
  const QString sourceFilter = pair->GetSourceFilter().simplified();
  // simplified() trims the text and turns each run of spaces and line breaks into one space, so
  // filters that differ just in such spacing count as equal and fit on one line.
  const QString targetFilter = pair->GetTargetFilter().simplified();
  QString filter;
  // Two empty filters give an empty cell. If one side alone has a filter, both labels still
  // appear, as in "Source: id > 5; Target: ". Both texts go into a single arg call, so a "%2"
  // inside the source filter is not taken for a place to fill.
  if (sourceFilter == targetFilter)
    filter = sourceFilter;
  else
    filter = QStringLiteral("Source: %1; Target: %2").arg(sourceFilter, targetFilter);
  FFilterField->SetAsString(filter.left(255));
  QString warnings = GetPairWarningsText(GetLocalizer(), pair);
  if (!notes.isEmpty()) {
    // The notes come first; "OK" says nothing beside them.
    const bool none = GetPairWarningLevel(pair) < 0;
    // The "OK" text is localized, so the level and not the text tells whether there are warnings
    // to add. One note without warnings gives the note alone.
    warnings = notes.join(QStringLiteral("\r\n")) + (none ? QString() : QStringLiteral("\r\n") + warnings);
  }
  // Cut again, because the notes may push the text past the limit; the warnings at the end are
  // lost first.
  FWarningsField->SetAsString(warnings.left(kMaxWarningsText));
}

// A second call for the same target replaces its notes and does not add to them.
void TTableToTableMappingsController::SetPairNotes(const QString& targetName, const QStringList& notes) {
  if (notes.isEmpty())
    FPairNotes.remove(targetName);
  else
    FPairNotes.insert(targetName, notes);
}

void TTableToTableMappingsController::SaveRecord(TCoreObject* object) {
  TTableMappingsController::SaveRecord(object);
  // The image, filter and warning fields are derived from the pair, so they are not written back.
  if (auto* pair = dynamic_cast<TDataComparisonPair*>(object))
    pair->SetSourceName(FSourceTableField->GetAsString());
}
