/*
 * Owns column definitions in insertion order and can copy them from any other container. Each
 * definition is allocated separately, so pointers from Add, GetItem or FindByName survive later
 * additions, but not Clear or an Assign that replaces the list.
 */
#include "uColumnDefContainer.h"

#include "uException.h"

TExtractColumnDef::TExtractColumnDef(const QString& name, TFieldType dataType, const QString& sqlName,
                                     bool isKey, int size, const QString& defaultValue)
    : Name(name), DataType(dataType), SQLName(sqlName), IsKey(isKey), Size(size), DefaultValue(defaultValue) {
  VG_ASSERT(!name.isEmpty(), "Column definition without name");
  VG_ASSERT(!sqlName.isEmpty(), "Column definition without SQL name");
}

bool TExtractColumnDef::IsBlob() const {
  return DataType == ftBlob || DataType == ftOraBlob;
}

bool TExtractColumnDef::IsMemo() const {
  return DataType == ftMemo || DataType == ftFmtMemo || DataType == ftOraClob || DataType == ftWideMemo;
}

TColumnDefs::TColumnDefs() = default;
TColumnDefs::~TColumnDefs() = default;

TExtractColumnDef* TColumnDefs::Add(const QString& name, TFieldType dataType, const QString& sqlName,
                                    bool isKey, int size, const QString& defaultValue) {
  // Duplicate names are accepted, but FindByName then finds only the earliest.
  FItems.push_back(std::make_unique<TExtractColumnDef>(name, dataType, sqlName, isKey, size, defaultValue));
  return FItems.back().get();
}

void TColumnDefs::Clear() {
  FItems.clear();
}

TExtractColumnDef* TColumnDefs::GetItem(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

TExtractColumnDef* TColumnDefs::FindByName(const QString& name) const {
  for (const auto& item : FItems)
    if (item->Name == name) return item.get();
  return nullptr;
}

void TColumnDefs::Assign(const TObject* source) {
  // IColumnDefContainer is unrelated to TObject, so the cast has to be dynamic; a null source also
  // yields null and takes the error path.
  const auto* container = dynamic_cast<const IColumnDefContainer*>(source);
  if (!container) RaiseAssignError(source, this);
  // Copying onto itself would lose DefaultValue and Included, which the loop does not carry over,
  // and invalidate pointers callers hold.
  if (container == this) return;
  // Read the source whole first: it may be a view of this very list.
  std::vector<std::unique_ptr<TExtractColumnDef>> items;
  const int count = container->GetColumnCount();
  items.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const TExtractColumnDef* def = container->GetColumnDef(i);
    items.push_back(
        std::make_unique<TExtractColumnDef>(def->Name, def->DataType, def->SQLName, def->IsKey, def->Size));
  }
  // The old definitions are destroyed only here, so an exception while reading the source leaves
  // the list as it was.
  FItems = std::move(items);
}
