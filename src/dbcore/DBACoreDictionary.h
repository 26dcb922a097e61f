#pragma once
// The words of the user interface that differ between server kinds: the captions of object
// property columns ("Owner", "Tablespace", "Returns Set") and terms of server-level concepts (what
// a host, a server or an owner is called, how the bulk loader and the debugger are named). The
// class manager creates one dictionary of its server kind's class; server modules derive their own
// and change single terms. Every text is looked up by its language key in the current language,
// with the shown text as default.

#include "uObject.h"

#include <QString>

class TDBACoreDictionary : public TObject {
  VG_CLASS(TDBACoreDictionary, TObject)
 public:
  TDBACoreDictionary() = default;

  // The localized text of the key, the default text without a translation.
  virtual void Localize(const QString& key, const QString& defaultText, QString& text) const;
  // What the server's bulk loader does; empty: the server kind has none.
  virtual void GetDataLoaderDescription(QString& text) const { text.clear(); }
  // The caption of a property column (the name compared without regard to case); the name itself
  // when the dictionary knows no caption for it.
  virtual void GetPropertyCaption(const QString& name, QString& text) const;
  virtual bool IsPropertyAvailable(const QString& /*name*/) const { return true; }
  virtual void GetIDTerm(QString& text) const;
  virtual void GetOwnerTerm(QString& text) const;
  virtual void GetCommentTerm(QString& text) const;
  virtual void GetBackupTerm(QString& text) const;
  // GetBackupFormat with the lower-cased word for a database.
  virtual void GetBackupDatabaseCaption(QString& text) const;
  // The backup term followed by " %1".
  virtual void GetBackupFormat(QString& text) const;
  virtual void GetHostTerm(QString& text) const;
  // What a server is called: "Server" here; a server kind may call its servers otherwise.
  virtual void GetServerTerm(QString& text) const;
  virtual void GetServersTerm(QString& text) const;
  virtual void GetDebuggerTerm(QString& text) const;
  // The name of the server's bulk loader; empty: the server kind has none.
  virtual void GetDataLoaderTerm(QString& text) const { text.clear(); }
  virtual void GetOSAuthenticationTerm(QString& text) const;
  virtual void GetDebuggerNotAvailableMessage(QString& text) const;
  // The hint shown with the bulk-load option: the loader's description and the advice to keep the
  // option.
  virtual void GetDataLoaderOptionHint(QString& text) const;
};

using TDBACoreDictionaryClass = TMetaClass<TDBACoreDictionary>;
