#pragma once
// Small pieces many Oracle objects share: size texts as the DDL writes them ("64K", "3G"), the
// PARALLEL setting of tables and indexes with the clause that changes it, the privilege kinds of object
// privileges and the system roles.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "CustomObjectProperties.h"

#include <QStringList>

#include <optional>

// "0" for 0; else the bytes in the largest of G, M and K that divides them exactly ("3G", "64K"),
// or the plain number.
QString FormatSizeText(qint64 bytes);
// Empty for a negative number (unknown), else FormatSizeText.
QString FormatSizeTextOrEmpty(qint64 bytes);
// A whole number of bytes, optionally followed by K, M or G (any case, blanks around ignored);
// nothing for any other text ("1.5M", "", "12X", an overflow).
std::optional<qint64> ParseSizeText(const QString& text);
qint64 ParseSizeTextDef(const QString& text, qint64 defaultValue);

// The framework's privilege kind of an Oracle object privilege (case-insensitive): SELECT 1,
// INSERT 2, UPDATE 3, DELETE 4, INDEX 11, ALTER 12, REFERENCES 20, EXECUTE 23, DEBUG 33,
// FLASHBACK 34, ON COMMIT REFRESH 35, QUERY REWRITE 36, UNDER 37, READ 38, WRITE 39; any other
// text 40 (none).
int MapPrivilegeName(const QString& privilege);

// The 34 roles the server installs; they count as system objects.
extern const QStringList OracleSystemRoles;

// The PARALLEL setting: degree and instances, -1 for DEFAULT, both 1 when made.
class TOraParallelProperties : public TCustomObjectProperties {
 public:
  struct TClassMethods : TCustomObjectProperties::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TOraParallelProperties, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  qint32 GetDegree() const { return FDegree; }
  qint32 GetInstances() const { return FInstances; }
  // Record change detail 119 when the value differs.
  void SetDegree(qint32 value);
  void SetInstances(qint32 value);
  // With the full-reading bit (1): PP_DEGREE and PP_INSTANCES, "DEFAULT" as -1; another text that
  // is no number raises EConvertError naming the column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The clause that sets the values: against the kept values of an existing object (the keeper)
  // nothing when unchanged, NOPARALLEL back to 1/1; for a new object (no keeper) nothing for 1/1;
  // PARALLEL for DEFAULT/DEFAULT; else "PARALLEL (INSTANCES i DEGREE d)" with DEFAULT for -1.
  QString GetParallelClause(TVGObjectKeeper* keeper);
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  qint32 FDegree = 1;
  qint32 FInstances = 1;
};

class TOraParallelPropertiesKeeper : public TVGObjectKeeper {
  VG_CLASS(TOraParallelPropertiesKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;
  qint32 Degree = 1;
  qint32 Instances = 1;
};
