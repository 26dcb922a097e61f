#pragma once
// The property frame of a database profile: a grid of its alias and behaviour settings (login
// prompt, system objects, keep-alive, connect at start-up, case of new object names, whole-database
// refresh, the profile's text and tab colours). Every server module may derive its own; the
// profile connection page shows it reduced to its alias editor.
//
// Modes: 0 shows only the "Database alias" editor above the hidden grid; 1 shows the grid without
// its alias row; 2 (the default) the whole grid. The alias is read and written through the editor
// of the mode. Colours are the model's TColor values; "Default" of the text colour is no colour
// (clNone), "Default" of the tab colour is clProfileTabDefault. GUI thread only.

#include "fruGridObjectProperties.h"

class QLabel;
class QLineEdit;
class TConnectItem;
class TMetaDatabase;

class TfrmProfileProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  explicit TfrmProfileProperties(QWidget* owner = nullptr);
  ~TfrmProfileProperties() override;

  virtual void LoadFromConnectItem(TConnectItem* item);
  virtual void SaveToConnectItem(TConnectItem* item);
  virtual void LoadFromDatabase(TMetaDatabase* database);
  virtual void SaveToDatabase(TMetaDatabase* database);
  // Mode 1: True; otherwise the alias is not empty.
  bool CanApply() override;

  int GetMode() const { return FMode; }
  // A value other than 0, 1, 2 changes nothing but the stored mode.
  void SetMode(int mode);
  QString GetAlias() const;
  void SetAlias(const QString& alias);

  bool GetLoginPrompt() const { return GetRowBool(vrLoginPrompt); }
  void SetLoginPrompt(bool value) { SetRowBool(vrLoginPrompt, value); }
  bool GetShowSystemObjects() const { return GetRowBool(vrShowSystemObjects); }
  void SetShowSystemObjects(bool value) { SetRowBool(vrShowSystemObjects, value); }
  bool GetKeepAlive() const { return GetRowBool(vrKeepAlive); }
  void SetKeepAlive(bool value) { SetRowBool(vrKeepAlive, value); }
  bool GetAutoConnect() const { return GetRowBool(vrAutoConnect); }
  void SetAutoConnect(bool value) { SetRowBool(vrAutoConnect, value); }
  bool GetUseLowerCase() const;
  void SetUseLowerCase(bool value);
  bool GetUseUpperCase() const;
  void SetUseUpperCase(bool value);
  bool GetRefreshWholeDatabase() const { return GetRowBool(vrRefreshWholeDatabase); }
  void SetRefreshWholeDatabase(bool value) { SetRowBool(vrRefreshWholeDatabase, value); }
  bool GetPartialRefresh() const { return !GetRefreshWholeDatabase(); }
  void SetPartialRefresh(bool value) { SetRefreshWholeDatabase(!value); }
  TColor GetProfileColor() const;
  void SetProfileColor(TColor value);
  TColor GetProfileTabColor() const;
  void SetProfileTabColor(TColor value);

  TcxEditorRow* vrAlias;
  TcxEditorRow* vrLoginPrompt;
  TcxEditorRow* vrShowSystemObjects;
  TcxEditorRow* vrKeepAlive;
  TcxEditorRow* vrAutoConnect;
  TcxEditorRow* vrNewObjectsNames;
  TcxEditorRow* vrRefreshWholeDatabase;
  TcxEditorRow* vrProfileColor;
  TcxEditorRow* vrProfileTabColor;
  QWidget* pnlAlias;
  QLabel* laAlias;
  QLineEdit* edAlias;

 private:
  int FMode = 2;
};
