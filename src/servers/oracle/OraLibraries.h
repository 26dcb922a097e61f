#pragma once
// External procedure libraries: a schema object naming a file on the server. A library is replaced
// as a whole: one CREATE OR REPLACE statement serves for creation and for change.
//
//   library->SetFileSpec("/u01/lib/ext.so");
//   library->GetDefinition(text);   // CREATE OR REPLACE LIBRARY HR.EXT\r\n  AS '/u01/lib/ext.so';
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "OraObjects.h"

class TOraLibrary : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraLibraryDisplayProperties::ClassRef();
    }
    int GetHelpTopicKind() const override { return 62; }
  };
  VG_OBJECT(TOraLibrary, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetFileSpec() const { return FFileSpec; }
  // A different path records the generic change (detail 1).
  void SetFileSpec(const QString& value);
  bool GetIsDynamic() const { return FIsDynamic; }

  void Assign(TObject* source) override;
  // With the full-detail bit (1): LIB_FILE_SPEC as it stands and LIB_DYNAMIC = "Y".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "CREATE OR REPLACE LIBRARY <name>\r\n  AS '<file spec>'" and the terminator; the path is a
  // literal with its quotes doubled.
  void GetDefinition(QString& text) override;
  // The definition for the generic change.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int purpose, QString& text) override {
    text = purpose == kpGrant ? QString() : QStringLiteral("LIBRARY");
  }
  // EXECUTE.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 private:
  QString FFileSpec;
  bool FIsDynamic = false;
};
