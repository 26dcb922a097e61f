#pragma once
// The Oracle sequence (TOraGenerator). Oracle sequence numbers have up to 28 decimal digits, more
// than the framework's 64-bit generator values: the increment, the bounds and the last number are
// kept as exact decimals (absent when the server has none) and mirrored into the base's 64-bit
// values only where they fit (0 otherwise). CREATE SEQUENCE writes the options that differ from
// the server's defaults; a change of an existing sequence is one ALTER SEQUENCE with the clauses
// that differ from the state it had when loaded, and none at all when no clause differs.
//
//   sequence->SetMaxValue(TBcd::FromString("10000000000000000000000000"));
//   sequence->GetMaxValue()->ToString();   // exactly; GetMaxValue() of the base reads 0
//
// The server's "no bound" values (27 nines, and the 26/28-nine values other releases report) stand
// for NOMINVALUE / NOMAXVALUE, alike when loading and when writing.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "OraObjects.h"
#include "uNumericConversions.h"

#include <optional>

using TOraNumber = std::optional<TBcd>;

// Whether the value is absent or one of the server's "no minimum" / "no maximum" values.
bool OraIsNoMinimum(const TOraNumber& value);
bool OraIsNoMaximum(const TOraNumber& value);

class TOraGenerator : public TMetaGenerator {
 public:
  struct TClassMethods : TMetaGenerator::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraGeneratorDisplayProperties::ClassRef();
    }
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TOraGenerator, TMetaGenerator)
 public:
  // The Oracle defaults: cache 20, increment 1, all numbers absent.
  explicit TOraGenerator(TVGObject* parent = nullptr);

  qint32 GetDefaultCache() override { return 20; }

  const TOraNumber& GetIncrementBy() const { return FIncrementBy; }
  const TOraNumber& GetMinValue() const { return FMinValue; }
  const TOraNumber& GetMaxValue() const { return FMaxValue; }
  const TOraNumber& GetLastNumber() const { return FLastNumber; }
  bool GetOrder() const { return FOrder; }
  // Each records the generic change (detail 1) when the value differs, stores it and mirrors it
  // into the base. A "no bound" value is stored as absent with NoMinimum / NoMaximum set.
  void SetIncrementBy(const TOraNumber& value);
  void SetMinValue(const TOraNumber& value);
  void SetMaxValue(const TOraNumber& value);
  void SetLastNumber(const TOraNumber& value);
  void SetOrder(bool value);

  // The base's state and the exact numbers: a copy keeps every digit.
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  // The inherited reading; with the full-detail bit (1) the SEQ_ columns. A number column that
  // holds no number raises EConvertError.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE SEQUENCE with the options that differ from the defaults, one a line.
  void GetDefinition(QString& text) override;
  // One property change after another, as any object; the base's extra ALTER is not added.
  void GetAlterScript(QString& text) override;
  // For a sequence change: ALTER SEQUENCE with each clause that differs from the kept state, or
  // nothing when none differs; all sequence changes are covered by it.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override { return false; }
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int kind, QString& text) override;
  // SELECT and ALTER.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 private:
  void SetNumber(TOraNumber& slot, const TOraNumber& value);

  TOraNumber FIncrementBy;
  TOraNumber FMinValue;
  TOraNumber FMaxValue;
  TOraNumber FLastNumber;
  bool FOrder = false;
};

// The sequence state kept for cancel, undo and the ALTER comparison.
class TOraGeneratorKeeper : public TMetaGeneratorKeeper {
  VG_CLASS(TOraGeneratorKeeper, TMetaGeneratorKeeper)
 public:
  using TMetaGeneratorKeeper::TMetaGeneratorKeeper;
  TOraNumber MinValue, MaxValue, LastNumber, IncrementBy;
  bool Order = false;
};
