#pragma once
// Captions and images of the SQLite object kinds in the object tree: attached databases,
// full-text tables, the command that generates referential-integrity triggers, and SQLite
// indexes (whose automatic system indexes stay visible when system objects are hidden).

#include "MetaDisplayProperties.h"

class TSlAttachedDatabaseDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // 1, 3, 77, 76 for the kinds 0 to 3; others the base's.
    int GetImageIndex(int kind) const override;
    // Databases are attached: "Add New ..." rather than "Create New ...".
    bool UseAddNewCaption() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TSlAttachedDatabaseDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};

class TSlAttachedDatabasesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // 127 for the list, 1 for one item; others the base's.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TSlAttachedDatabasesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};

class TSlFTSTableDisplayProperties : public TMetaTableDisplayProperties {
 public:
  struct TClassMethods : TMetaTableDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // 325 for the object; the table's commands.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TSlFTSTableDisplayProperties, TMetaTableDisplayProperties)
 public:
  using TMetaTableDisplayProperties::TMetaTableDisplayProperties;
};

// The images of table lists.
class TSlFTSTablesDisplayProperties : public TMetaTablesDisplayProperties {
 public:
  struct TClassMethods : TMetaTablesDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TSlFTSTablesDisplayProperties, TMetaTablesDisplayProperties)
 public:
  using TMetaTablesDisplayProperties::TMetaTablesDisplayProperties;
};

class TSlGenerateTriggerByForeignKeyCommandDisplayProperties : public TVGDisplayProperties {
 public:
  struct TClassMethods : TVGDisplayProperties::TClassMethods {
    // Both the localized "Generate referential integrity triggers".
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // 180 for every kind.
    int GetImageIndex(int) const override { return 180; }
  };
  VG_DISPLAY_PROPERTIES(TSlGenerateTriggerByForeignKeyCommandDisplayProperties, TVGDisplayProperties)
 public:
  using TVGDisplayProperties::TVGDisplayProperties;
};

class TSlIndexDisplayProperties : public TMetaIndexDisplayProperties {
  VG_DISPLAY_PROPERTIES(TSlIndexDisplayProperties, TMetaIndexDisplayProperties)
 public:
  using TMetaIndexDisplayProperties::TMetaIndexDisplayProperties;
  bool AlwaysShowSystemObjects() override { return true; }
};
