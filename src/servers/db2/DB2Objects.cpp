/*
 * Completes the framework's check, constraint and foreign key reference classes with what DB2
 * needs, and ties DB2 statement kinds to model classes. The load overrides let the base read the
 * row first and then set the DB2 facts on top of it. The reference list is completed by walking
 * tables already in memory, so its content depends on what has been loaded by then. The
 * registrations run as a side effect of initializing a static constant.
 */
#include "DB2Objects.h"

#include "DB2Grammar.h"

#include "DBACoreClassManager.h"
#include "MetaDatabase.h"

#include <QSet>

void TDB2Check::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  if (flags & 1) SetCondition(query->GetString(QStringLiteral("BODY")));
}

void TDB2Constraint::LoadFromQuery(TEngQuery* query, int flags) {
  TCommonConstraint::LoadFromQuery(query, flags);
  TMetaObject* owner = GetOwnerObject();
  // Set after the base load, so this answer stands over whatever the base set. A constraint
  // without an owner counts as not system-named.
  SetSystemNamed(owner && IsGeneratedSpecificName(owner->GetName()));
}

void TDB2Constraint::GetDropScript(bool cascade, QString& text) {
  auto* index = dynamic_cast<TDB2Index*>(GetOwnerObject());
  // An index without a table falls through to the base script, since this statement needs the
  // table's name.
  if (index && index->IsPrimary() && index->GetTable()) {
    text = QStringLiteral("ALTER TABLE %1\r\n  DROP PRIMARY KEY").arg(index->GetTable()->GetDisplayName(1)) +
           StatementTerminatorOf(index);
    return;
  }
  TCommonConstraint::GetDropScript(cascade, text);
}

void TDB2ForeignKeyReferences::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaForeignKeyReferences::ExecuteRefresh(list, flags);
  TMetaObject* owner = GetOwnerObject();
  TMetaDatabase* database = GetDatabase();
  TDBACoreClassManager* manager = GetClassManager();
  TMetaObjectList* schemas = database ? database->GetNameSpaces() : nullptr;
  // Without an owner, schemas or a class manager the list stays as the base left it.
  if (!owner || !schemas || !manager) return;
  // The keys the base found by the owner's name are kept once.
  QSet<TMetaForeignKey*> found;
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaForeignKeyReference* reference = GetReference(i)) found.insert(reference->GetForeignKey());
  const TVGObjectClass tableClass = manager->ClassMethods()->GetTableClass();
  WithinUpdateOf(*this, [&] {
    for (int s = 0; s < schemas->GetCount(); ++s) {
      TVGObjectList* tables = schemas->GetItem(s)->FindChildListByItemClass(tableClass, false);
      for (int t = 0; tables && t < tables->GetCount(); ++t) {
        auto* table = dynamic_cast<TMetaTable*>(tables->GetItem(t));
        TMetaObjectList* keys = table && table->SupportsForeignKeys() ? table->GetForeignKeys() : nullptr;
        for (int k = 0; keys && k < keys->GetCount(); ++k) {
          auto* key = dynamic_cast<TMetaForeignKey*>(keys->GetItem(k));
          // The referenced table resolves among the loaded objects.
          if (!key || found.contains(key) || key->GetForeignTable() != owner) continue;
          found.insert(key);
          auto* reference = static_cast<TMetaForeignKeyReference*>(AddNew());
          reference->SetForeignKey(key);
          // The entry mirrors a key that already exists, so it must not look like a new or edited
          // object waiting to be saved.
          reference->ClearChanges();
          reference->SetNew(false);
        }
      }
    }
  });
}

namespace {

// The DB2 kinds of the statement classification answer the classes that make their objects.
const bool kStatementClassesRegistered = [] {
  // These calls run once, when the constant is initialized. A further DB2 statement kind that
  // makes an object needs its own line here.
  RegisterDB2StatementObjectClass(satDB2DistinctType, TDB2Domain::ClassRef());
  RegisterDB2StatementObjectClass(satDB2Type, TDB2UDSType::ClassRef());
  RegisterDB2StatementObjectClass(satDB2PartitionGroup, TDB2DBPartitionGroup::ClassRef());
  RegisterDB2StatementObjectClass(satDB2Sequence, TDB2Sequence::ClassRef());
  RegisterDB2StatementObjectClass(satDB2Alias, TDB2Synonym::ClassRef());
  RegisterDB2StatementObjectClass(satDB2Method, TDB2Method::ClassRef());
  RegisterDB2StatementObjectClass(satDB2BufferPool, TDB2BufferPool::ClassRef());
  return true;
}();

}  // namespace
