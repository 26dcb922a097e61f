#pragma once
// A client of the Firebird services manager's user administration: lists the users of the
// server's security database and adds, changes and deletes them, over the client library's
// services calls (isc_service_attach / _start / _query).
//
// The component follows the life the users' code expects: it is set up inactive from the
// database's service settings, given an action, activated (which attaches to "service_mgr"),
// given the user fields, told to run the operation, and deactivated (which detaches).
//
//   TIbFbSecurityService service;
//   service.SetActive(false);
//   service.SetLoginPrompt(false);
//   service.SetAction(TIbFbSecurityService::saDisplayUser);
//   database->SetupSecurityService(service.Settings(), true);
//   service.SetActive(true);
//   service.DisplayUsers();
//   for (int i = 0; i < service.GetUserInfoCount(); ++i) ... service.GetUserInfo(i).UserName ...
//   service.SetActive(false);
//
// Failures of the client library raise EDatabaseError with the server's message; a reply that
// does not parse raises too, so a user list is never cut short silently.
//
// Threads: one thread at a time. Secrets: the login's password and a user's new password go to
// the client library only; no message or log of this class holds them.

#include "IbFbDatabase.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct TIbFbUserInfo {
  QString UserName;
  QString FirstName;
  QString MiddleName;
  QString LastName;
  int UserID = 0;
  int GroupID = 0;
};

class TIbFbSecurityService {
 public:
  enum TAction { saDisplayUser, saAddUser, saDeleteUser, saModifyUser };

  TIbFbSecurityService();
  ~TIbFbSecurityService();
  TIbFbSecurityService(const TIbFbSecurityService&) = delete;
  TIbFbSecurityService& operator=(const TIbFbSecurityService&) = delete;

  TIbFbServiceSettings& Settings() { return FSettings; }
  // The services manager asks nothing itself: a login prompt is the caller's (the login dialog).
  void SetLoginPrompt(bool value) { FLoginPrompt = value; }
  bool GetLoginPrompt() const { return FLoginPrompt; }
  void SetAction(TAction action) { FAction = action; }
  TAction GetAction() const { return FAction; }
  // Activating attaches to the server's services manager; deactivating detaches (never raises).
  void SetActive(bool value);
  bool GetActive() const { return FHandle != 0; }

  // The user fields of add, modify and delete.
  QString UserName;
  QString FirstName;
  QString MiddleName;
  QString LastName;
  QString Password;
  int UserID = 0;
  int GroupID = 0;

  void AddUser();
  void DeleteUser();
  void ModifyUser();
  // Fill the information items (all users, or the one named).
  void DisplayUsers();
  void DisplayUser(const QString& name);
  int GetUserInfoCount() const { return int(FUsers.size()); }
  const TIbFbUserInfo& GetUserInfo(int index) const { return FUsers.at(size_t(index)); }

  // The services manager's name for the settings: "<server>:service_mgr", or "service_mgr" for a
  // local server.
  static QString ServiceName(const TIbFbServiceSettings& settings);
  // The items of a user list reply (the concatenated data of its isc_info_svc_get_users clusters).
  // Raises EDatabaseError on an item it does not know or one cut short.
  static std::vector<TIbFbUserInfo> ParseUserList(const QByteArray& data);

 private:
  void RequireActive(const char* operation) const;
  // Starts the action with the user fields the action takes.
  void StartUserAction(int action, bool withFields);
  // Reads the reply of a started action: the user list for display, else waits for the action
  // to end (a failure of the action raises).
  QByteArray QueryUsers();
  void WaitForEnd();
  [[noreturn]] void RaiseStatus(const void* status, const QString& operation) const;

  TIbFbServiceSettings FSettings;
  bool FLoginPrompt = false;
  TAction FAction = saDisplayUser;
  unsigned int FHandle = 0;
  // An action ran on the attachment: the next one starts on a fresh attachment, since the
  // services manager may still count a failed action as running ("Service is currently busy").
  bool FActionStarted = false;
  std::vector<TIbFbUserInfo> FUsers;
};
