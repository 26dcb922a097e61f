#pragma once
// The replication publications of a SQL Anywhere database and their articles (the published
// tables), shown in the object tree as read-only catalog objects: they are listed and refreshed,
// and never scripted, commented on or changed from here.
//
//   TMetaObjectList* publications = database->GetPublications();
//   publications->Refresh(rfList | rfRows, TMetadataFilter());
//   auto* publication = static_cast<TASAPublication*>(publications->GetMetaItem(0));
//   publication->GetArticles()->Refresh(rfList | rfRows, TMetadataFilter());
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "ASADisplayProperties.h"
#include "MetaObject.h"

class TASAArticle : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASAArticle, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  bool CanCreate(int) override { return false; }
  bool CanRename() override { return false; }
  bool CanDrop() override { return false; }
  bool CanEdit() override { return false; }
  bool SupportsDependencies() override { return false; }
  // Nothing is written or run for an article.
  void GetDefinition(QString& text) override { text.clear(); }
  void GetCreateScript(QString& text) override { text.clear(); }
  void GetDropScript(QString& text, bool) override { text.clear(); }
};

class TASAArticles : public TMetaObjectList {
  VG_OBJECT(TASAArticles, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TASAPublication : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASAPublicationDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    // TASAArticle.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASAPublication, TMetaObject)
 public:
  explicit TASAPublication(TVGObject* parent = nullptr);
  ~TASAPublication() override;

  TMetaObjectList* GetArticles() const { return FArticles.get(); }

  bool CanCreate(int) override { return false; }
  bool CanRename() override { return false; }
  bool CanDrop() override { return false; }
  bool CanEdit() override { return false; }
  bool SupportsDependencies() override { return false; }
  void GetDefinition(QString& text) override { text.clear(); }
  void GetCreateScript(QString& text) override { text.clear(); }
  void GetDropScript(QString& text, bool) override { text.clear(); }
  // The framework's lists and the articles, refreshed on demand.
  void CreateChildLists() override;

 private:
  TOwned<TMetaObjectList> FArticles;
};

class TASAPublications : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASAPublicationsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASAPublications, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
