#pragma once
// The children of a MaxDB table besides its columns: indexes with their columns, foreign keys with
// their column pairs, and check constraints; what each reads from its catalog row and the MaxDB
// statements it writes. MaxDB keeps the primary key as a property of the key columns, so no index
// ever loads as a primary key or a unique constraint.
//
// - An index names its table in every statement of its own: "DROP INDEX i\r\n  ON t\r\n//",
//   "ALTER INDEX i\r\n  ON t\r\n  ENABLE\r\n//" (DISABLE, INIT USAGE), "RENAME INDEX i ON t\r\n  TO
//   n\r\n//". A disabled index is created and then disabled.
// - A foreign key reads its delete rule from a phrase such as "DELETE SET NULL" and writes only an
//   ON DELETE clause; it is dropped through its table.
// - A check reads its condition without an enclosing pair of parentheses, later lines indented by
//   six blanks.
//
// Threads: the metadata model's (one thread at a time).

#include "MaxDatabase.h"
#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"

// Change details of indexes besides the framework's.
enum : int { mdMaxIndexUsage = 14 };

enum TMaxIndexStatus : quint8 { misOK, misDeleted, misBad, misReadOnly, misUnknown };

class TMaxIndex : public TMetaIndex {
  VG_OBJECT(TMaxIndex, TMetaIndex)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaIndex::TMetaIndex;
  const QString& GetFileID() const { return FFileID; }
  int GetFrequency() const { return FFrequency; }
  TMaxIndexStatus GetStatus() const { return FStatus; }
  // With the flag, the usage counter is reset on save (INIT USAGE).
  void ResetUsage(bool reset);

  // The base CREATE INDEX; a disabled index then the DISABLE statement as a paragraph.
  void GetDefinition(QString& text) override;
  void GetCommentStatement(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return NeedsRecreate(); }
  void GetDropScript(QString& text, bool cascade) override;
  void GetRenameScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool ReadIsPrimaryFromQuery(TEngQuery*) override { return false; }
  bool ReadIsUniqueConstraintFromQuery(TEngQuery*) override { return false; }
  // The catalog's TYPE column reads UNIQUE for a unique index.
  bool ReadIsUniqueFromQuery(TEngQuery* query) override;
  bool SupportsConstraints() override { return false; }
  bool SupportsDescendingColumns() override { return !IsConstraint(); }
  void Assign(TObject* source) override;

 private:
  // "ALTER INDEX i\r\n  ON t\r\n  <action>\r\n//".
  QString AlterIndex(const QString& action);
  QString FFileID;
  int FFrequency = 0;
  TMaxIndexStatus FStatus = misOK;
};

class TMaxIndexes : public TMetaIndexes {
  VG_OBJECT(TMaxIndexes, TMetaIndexes)
 public:
  using TMetaIndexes::TMetaIndexes;
  int GetNameGenerationKind() override { return 0; }
};

class TMaxIndexPart : public TMetaIndexPart {
  VG_OBJECT(TMaxIndexPart, TMetaIndexPart)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaIndexPart::TMetaIndexPart;
  // Descending when "SORT" reads DESC.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool SupportsSortOrder() override;
};

// The delete rule of a catalog rule phrase ("DELETE CASCADE" ...): the words after the first.
quint8 MaxDeleteRule(const QString& phrase);
// A check condition as the catalog gives it, without an enclosing pair of parentheses and with
// every later line indented by six blanks.
QString MaxCheckCondition(const QString& text);

class TMaxForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // ON DELETE only.
    bool SupportsRule(int kind, int serverVersion) const override { return kind == 0 && serverVersion >= 0; }
    quint8 GetDefaultDeleteRule() const override { return frRestrict; }
  };
  VG_OBJECT(TMaxForeignKey, TMetaForeignKey)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  explicit TMaxForeignKey(TVGObject* parent = nullptr);
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "ALTER TABLE t\r\n  DROP FOREIGN KEY k\r\n//".
  void GetDropScript(QString& text, bool cascade) override;
};

class TMaxForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TMaxForeignKeyPart, TMetaForeignKeyPart)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  // The referenced column, and the key's referenced table from every part row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMaxCheck : public TMetaCheck {
 public:
  struct TClassMethods : TMetaCheck::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMaxCheck, TMetaCheck)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaCheck::TMetaCheck;
  // With details, the condition (MaxCheckCondition).
  void LoadFromQuery(TEngQuery* query, int flags) override;
};
