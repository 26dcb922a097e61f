/*
 * Ties articles and publications to their owner lists and gives a publication its child list of
 * articles: the constructor sets the list up after the framework's own, and the destructor passes
 * it to the same helper with false.
 */
#include "ASAPublications.h"

TVGObjectClass TASAArticle::TClassMethods::GetOwnerClass() const {
  return TASAArticles::ClassRef();
}

TVGObjectClass TASAPublication::TClassMethods::GetOwnerClass() const {
  return TASAPublications::ClassRef();
}

void TASAPublication::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TASAArticle::ClassRef());
}

TASAPublication::TASAPublication(TVGObject* parent) : TMetaObject(parent) {
  TASAPublication::CreateChildLists();
}

TASAPublication::~TASAPublication() {
  SetupChildList(false, FArticles, -1, false, {}, {});
}

void TASAPublication::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FArticles, -1, false, TASAArticles::ClassRef(), TASAArticle::ClassRef());
}
