#pragma once
// The code-completion items the SQL editors offer from the metadata already in memory (no query
// reaches the server): the visible objects under a container, the objects an owner owns, and the
// fields of a table. The common data module answers the editors' completion requests with them.
//
// Item kinds: 1 field, 2 object (the SQL edit frame adds 0 keyword, 3 function, 4 type). Each item's
// detail is the object's localized type name.
//
// Threads: the GUI thread. Secrets: none.
//
//   FillObjectCompletion(database, completer);  // "sales.orders" and, in the current schema, "orders"

class ICodeCompleter;
class TMetaObject;
class TMetaObjectList;

// Every visible object under the container (its saved queries left out): its qualified name when
// the container is a database, else its plain name; objects of the database's current schema also
// under their plain name. A database with schemas adds the objects of every schema as well; one
// without schemas, those of its implicit schema.
// Nothing for a null container or completer.
void FillObjectCompletion(TMetaObject* container, ICodeCompleter* completer);
// The visible objects under the container whose owner is the owner object's name (case ignored),
// by plain name. Nothing when the container, the owner or the completer is null.
void FillOwnedObjectCompletion(TMetaObject* container, TMetaObject* owner, ICodeCompleter* completer);
// One item per field in order; its category is the field's type text.
void FillFieldCompletion(TMetaObjectList* fields, ICodeCompleter* completer);
