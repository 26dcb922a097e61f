#pragma once
// Column definitions of a data extraction: for each column the name under which its value is read,
// the SQL name written into statements (already quoted by the caller), the data type that chooses
// the literal form, and whether the column belongs to the record key (key columns form WHERE
// conditions, the others SET lists). The data comparer's differences storage uses the same list
// as a plain list of column descriptions.

#include "uFieldTypes.h"
#include "uObject.h"

#include <QString>

#include <memory>
#include <vector>

class TExtractColumnDef {
 public:
  // Name and SQL name must not be empty (assertion).
  TExtractColumnDef(const QString& name, TFieldType dataType, const QString& sqlName, bool isKey,
                    int size = 0, const QString& defaultValue = QString());

  // Binary large objects: ftBlob, ftOraBlob.
  bool IsBlob() const;
  // Text large objects: ftMemo, ftFmtMemo, ftOraClob and ftWideMemo.
  bool IsMemo() const;
  bool IsLob() const { return IsBlob() || IsMemo(); }

  // The name under which the value is read from the source (for a dataset, the field name).
  QString Name;
  TFieldType DataType = ftUnknown;
  // The column name as written into SQL text, already quoted.
  QString SQLName;
  bool IsKey = false;
  // The column size where the creator knows it, else 0.
  int Size = 0;
  // A default value text for creators that build tables from the definitions.
  QString DefaultValue;
  // True when created; kept for the creator, the generators do not consult it.
  bool Included = true;
};

// Anything that holds column definitions.
class IColumnDefContainer {
 public:
  virtual ~IColumnDefContainer() = default;
  virtual TExtractColumnDef* GetColumnDef(int index) const = 0;
  virtual int GetColumnCount() const = 0;
  // Null when there is none.
  virtual TExtractColumnDef* FindColumnDef(const QString& name) const = 0;
};

// An owning list of column definitions in insertion order.
class TColumnDefs : public TObject, public IColumnDefContainer {
  VG_CLASS(TColumnDefs, TObject)
 public:
  TColumnDefs();
  ~TColumnDefs() override;

  TExtractColumnDef* Add(const QString& name, TFieldType dataType, const QString& sqlName, bool isKey,
                         int size = 0, const QString& defaultValue = QString());
  void Clear();
  // EListError for an index out of range.
  TExtractColumnDef* GetItem(int index) const;
  int Count() const { return int(FItems.size()); }
  // The first definition whose name equals the text exactly (case-sensitive); null when none.
  TExtractColumnDef* FindByName(const QString& name) const;
  // From another column definition container: the list is cleared and one definition is added per
  // source definition with its name, data type, SQL name, key flag and size (default value empty,
  // included). Any other source raises the assignment error.
  void Assign(const TObject* source);

  // IColumnDefContainer
  TExtractColumnDef* GetColumnDef(int index) const override { return GetItem(index); }
  int GetColumnCount() const override { return Count(); }
  TExtractColumnDef* FindColumnDef(const QString& name) const override { return FindByName(name); }

 private:
  std::vector<std::unique_ptr<TExtractColumnDef>> FItems;
};
