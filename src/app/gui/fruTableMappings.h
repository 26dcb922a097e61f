#pragma once
// The pairs grid of the wizard's mapping page: one row per comparison pair with its source table
// (chosen from a drop-down of the source database's tables and views), its target table, its
// filters and its warnings (an icon for the highest level and the texts, "OK" without any).
//
// Choosing a source table writes the name into the pair (SetSourceName), which reports the change;
// the page rebuilds that pair's column mappings. GUI thread only.

#include "fruBase.h"
#include "uCoreGUIController.h"
#include "uTableMapping.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QStringList>

class TComparisonFieldMapping;
class TDataComparisonPair;
class TDataComparisonPairList;
class TVGObjectList;
class TfrmCoreGridPresentation;

// The text shown for a warning code (the mapping's texts carry two "%s": the source and the target
// column's names); empty for an unknown code.
QString MappingWarningText(const ILocalizerPtr& localizer, quint8 code);
// The pair's own warnings, then each mapping's, one text a line ("\r\n"), at most 1000
// characters; the localized "OK" when there are none.
QString GetPairWarningsText(const ILocalizerPtr& localizer, TDataComparisonPair* pair);
// The highest level over the pair's and its mappings' warnings; -1 without any.
int GetPairWarningLevel(TDataComparisonPair* pair);

// The images the mapping grids show: the shared object images, then four of their own.
class TMappingImages {
 public:
  static const QList<QIcon>* Get();
  // No warnings, notice, warning, error.
  static int WarningImageIndex(int level);
  // A source named but not found.
  static int MissingObjectImageIndex();
};

class TTableMappingsController : public TCoreGuiController {
  VG_CLASS(TTableMappingsController, TCoreGuiController)
 public:
  TTableMappingsController(TDataComparisonPairList* pairs, ILocalizerPtr localizer);

  TField* GetTargetTableField() const { return FTargetTableField; }

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;

 private:
  TField* FTargetTableField = nullptr;
};

class TTableToTableMappingsController : public TTableMappingsController {
  VG_CLASS(TTableToTableMappingsController, TTableMappingsController)
 public:
  // The source objects are not owned.
  TTableToTableMappingsController(TDataComparisonPairList* pairs, ILocalizerPtr localizer,
                                  TVGObjectList* sourceObjects);

  // The "source_table" drop-down: the qualified names of the source objects, in list order.
  void RefreshSourceTableNames();
  QStringList GetSourceTableNames() const;
  // Lines said before the warnings of the pair of that target (a mapped column that no longer
  // exists, say), with at least the warning icon; an empty list removes them. Rows are reloaded
  // by the caller.
  void SetPairNotes(const QString& targetName, const QStringList& notes);
  void ClearPairNotes() { FPairNotes.clear(); }
  QStringList GetPairNotes(const QString& targetName) const { return FPairNotes.value(targetName); }

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  TVGObjectList* FSourceObjects;
  TField* FSourceTableField = nullptr;
  TField* FSourceImageField = nullptr;
  TField* FTargetImageField = nullptr;
  TField* FWarningImageField = nullptr;
  TField* FFilterField = nullptr;
  TField* FWarningsField = nullptr;
  QMap<QString, QStringList> FPairNotes;
};
