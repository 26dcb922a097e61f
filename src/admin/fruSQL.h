#pragma once
// The SQL page of object editors and the CREATE script generator behind it. TCreateSQLGenerator
// visits a metadata object and joins, one blank line apart: a commented header ("<type>:
// <qualified name>"), an optional DROP statement (commented out and/or in its drop-if-exists
// form), the object's definition, and optionally its ownership, comment and grant statements.
// TfrmSQL shows that script (or, for editors of bodies, the server's definition) in a read-only
// SQL edit frame; the object editor copies the six switches from the object options before every
// fill.
//
// Contract: the script text is the metadata classes' own (definition, drop, owner, comment and
// grants); the generator only joins them. ShowDefinition is not re-entered; refreshing or
// generating errors reach the caller after the frame's busy state, cursor and editor update are
// restored, and the editor then holds what was set before the failure (empty after the clear).
// GUI thread only. Secrets: none.
//
//   TCreateSQLGenerator generator(false, false, true, false, true, true);
//   table->Accept(generator);
//   QString script = generator.GetText();

#include "MetaObject.h"
#include "fruDBALocalized.h"

class TfrmEdit;

class TCustomSQLGenerator : public TMetaObjectVisitor {
 public:
  const QString& GetText() const { return FText; }
  void SetText(const QString& text) { FText = text; }

 protected:
  QString FText;
};

class TCreateSQLGenerator : public TCustomSQLGenerator {
 public:
  TCreateSQLGenerator(bool includeOwner, bool includeGrants, bool includeDrop, bool dropInComments,
                      bool checkExistence, bool includeComment);

  // Every metadata kind's visit ends here: the script of the object replaces the text.
  void VisitObject(TMetaObject* object) override;

  const bool IncludeOwner;
  const bool IncludeGrants;
  const bool IncludeDrop;
  const bool DropInComments;
  const bool CheckExistence;
  const bool IncludeComment;
};

class TfrmSQL : public TfrmDBALocalized {
  Q_OBJECT
 public:
  // The edit frame comes from the form manager ("TfrmEdit"), read-only, with snippets on.
  explicit TfrmSQL(QWidget* owner = nullptr);
  ~TfrmSQL() override;

  TfrmEdit* GetEditFrame() const { return FEditFrame; }
  bool IsBusy() const { return FBusy; }

  // Fills the editor with the object's script (see the implementation); nothing while busy, an
  // empty editor for no object.
  void ShowDefinition(TMetaObject* object);
  // The generator's text for the object with the frame's switches; empty without object.
  QString GenerateCreateScript(TMetaObject* object);

  void SetUseServerDefinition(bool value) { FUseServerDefinition = value; }
  bool GetUseServerDefinition() const { return FUseServerDefinition; }
  void SetReadOnly(bool value);
  void SetModified(bool value);
  bool IsModified();
  void SetObjectLinksEnabled(bool value);
  QString GetText();
  void SetText(const QString& text);

  bool IncludeOwner = false;
  bool IncludeComment = false;
  bool IncludeDrop = false;
  bool CheckExistence = false;
  bool DropInComments = false;
  bool IncludeGrants = false;

 private:
  TfrmEdit* FEditFrame = nullptr;
  bool FBusy = false;
  bool FUseServerDefinition = false;
};
