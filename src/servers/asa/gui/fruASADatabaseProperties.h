#pragma once
// The property frame of a SQL Anywhere database: its files, encryption, blank padding, case
// sensitivity, checksums, page size, preallocated size, collations and DBA user. An existing
// database is shown read-only (its settings are fixed when it is created); a database about to be
// created is edited here.
//
// The values being edited live in a TASADatabaseMediator, which tells the frame when a value
// changes that decides over other rows: the DBA password needs a DBA user, the mirror log a
// transaction log, algorithm and key strong encryption, the target any encryption, and the
// encoding of unicode character data the UCA collation.
//
// Secrets: the encryption key and the DBA password are typed twice and shown as bullets; the frame
// cannot be applied while a confirmation differs, while strong encryption has no key, or while a
// new database lacks its DBA user or password (the server would otherwise give it its well-known
// default password). Both reach the database object only, which masks them in every script it
// shows.
//
//   auto* frame = CreateFrame<TfrmASADatabaseProperties>();
//   frame->SetMetaObject(database);
//   if (frame->CanApply()) frame->SaveProperties();
//
// GUI thread only.

#include "fruObjectProperties.h"

#include <functional>
#include <memory>

class TASADatabase;

class TASADatabaseMediator {
 public:
  // Takes over the database's creation settings, collations, files, encryption and DBA user.
  void ReadFromDatabase(TASADatabase* database);
  // Hands everything back (a mirror log only with a transaction log, the key only with strong
  // encryption, the encoding only with the UCA collation).
  void WriteToDatabase(TASADatabase* database) const;

  QString DatabaseFile;
  QString TransactionLog;
  QString MirrorLog;
  int EncryptionType = 0;       // 0 off, 1 simple, 2 strong
  int EncryptionAlgorithm = 0;  // 0 AES, 1 AES-FIPS
  int EncryptionTarget = 0;     // 0 selected tables, 1 whole database
  QString Key;
  bool BlankPadding = false;
  bool CaseSensitive = false;
  bool ASECompatible = false;
  bool Checksum = false;
  int PageSize = 0;  // index into the page sizes
  int PreallocationSize = 0;
  int PreallocationUnit = 0;  // index into the size units
  QString Collation;          // collation label
  QString NCharCollation;     // collation label
  QString Encoding;
  QString DBAUser;
  QString DBAPassword;

  // Store and notify when the value differs.
  void SetTransactionLog(const QString& value);
  void SetDBAUser(const QString& value);
  void SetEncryptionType(int value);
  void SetCollation(const QString& label);

  // Display texts of the rows.
  QString EncryptionTypeText() const;
  // Empty unless the encryption is strong.
  QString AlgorithmText() const;
  // Empty while encryption is off.
  QString TargetText() const;
  QString PageSizeText() const;
  QString CollationText() const;
  QString NCharCollationText() const;
  QString UnitText() const;
  bool IsUCACollation() const;

  // The values of chosen texts; false (nothing stored) for a text that is none of the choices.
  bool SetEncryptionTypeText(const QString& text);
  bool SetAlgorithmText(const QString& text);
  bool SetTargetText(const QString& text);
  bool SetPageSizeText(const QString& text);
  bool SetCollationText(const QString& text);
  bool SetNCharCollationText(const QString& text);
  void SetUnitText(const QString& text);

  std::function<void()> OnChange;

 private:
  void Notify();
};

class TfrmASADatabaseProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmASADatabaseProperties(QWidget* owner = nullptr);
  ~TfrmASADatabaseProperties() override;

  TcxEditorRow* vrDatabaseFile;
  TcxCategoryRow* vcTransactionLogFiles;
  TcxEditorRow* vrTransactionLog;
  TcxEditorRow* vrMirrorTransactionLog;
  TcxCategoryRow* vcEncryption;
  TcxEditorRow* vrEncryptionType;
  TcxEditorRow* vrEncAlgorithm;
  TcxEditorRow* vrEncKey;
  TcxEditorRow* vrEncKeyConfirm;
  TcxEditorRow* vrEncriptionTarget;
  TcxEditorRow* vrBlankPadding;
  TcxEditorRow* vrCaseSensitive;
  TcxEditorRow* vrASECompatible;
  TcxEditorRow* vrChecksumEnabled;
  TcxEditorRow* vrPageSize;
  TcxEditorRow* vrPreallocationSize;
  TcxEditorRow* vrPreallocationUnit;
  TcxCategoryRow* vcCollations;
  TcxEditorRow* vrCharCollation;
  TcxEditorRow* vrNCharCollation;
  TcxEditorRow* vrEncoding;
  TcxCategoryRow* vcDBAUser;
  TcxEditorRow* vrDBAUserName;
  TcxEditorRow* vrDBAPassword;
  TcxEditorRow* vrDBAPasswordConfirm;

  TASADatabase* GetASADatabase() const;
  TASADatabaseMediator* GetMediator() const { return FMediator.get(); }

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  // The framework's answer; for a new database also a DBA user with a password equal to its
  // confirmation, and for strong encryption a key equal to its confirmation.
  bool CanApply() override;

 private:
  void RowEdited(TcxEditorRow* row);
  // The mediator's on-change: editability, and the rows whose text depends on other rows.
  void MediatorChanged();

  std::unique_ptr<TASADatabaseMediator> FMediator;
};

// Registers the frame under "TfrmASADatabaseProperties" for the properties factory.
void RegisterASADatabasePropertiesFrame();
