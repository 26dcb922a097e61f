#pragma once
// What a server module needs to fill grants from its catalog and to change a grantee's password,
// the same for every server kind:
//
// - FindGrantee: the grantee of exactly that name among the database's grantee lists
//   (GetGranteeLists), the lists refreshed once when none holds it (a role made after the server
//   lists were read).
// - FindPrivilegeKind: the privilege kind of a catalog's privilege name by the database's own
//   keywords.
// - AddLoadedPrivilege / FinishGrantsLoading: one grant per (object, grantee) in a grants list,
//   its sets filled row by row, then the loaded state recorded so that nothing counts as edited.
// - SendPasswordChange: runs a password change as one statement (never split into a script, never
//   written to a file). The SQL monitor reports the statement with the password masked, and an
//   error the server raises is reported with the password masked.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

// Null when the server has no such grantee.
TMetaObject* FindGrantee(TMetaDatabase* database, const QString& name);
// The grantee of each name (null where the server has none), the lists refreshed at most once and
// before any is returned: a refresh may make the lists' objects anew, which would leave grantees
// found before it dangling.
std::vector<TMetaObject*> FindGrantees(TMetaDatabase* database, const QStringList& names);
// The kind whose keyword is the text, without regard to case and surrounding blanks; -1 for none.
int FindPrivilegeKind(TMetaDatabase* database, const QString& keyword);
// The grant of the grantee on the object in the list (made, as a loaded grant, when there is none
// yet); the privilege joins its sets, with the grant option or denied as told.
TMetaGrant* AddLoadedPrivilege(TMetaObjectList* grants, TMetaObject* object, TMetaObject* grantee, int kind,
                               bool grantable, bool denied = false);
void FinishGrantsLoading(TMetaObjectList* grants);
// The statement on the grantee's host; secrets are the password and the literal that carries it
// (masked wherever either occurs). EOperationNotSupported for an empty statement or without a
// host.
void SendPasswordChange(TMetaObject* grantee, const QString& statement, const QStringList& secrets);
