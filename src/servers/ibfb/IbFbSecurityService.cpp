/*
 * Talks to the Firebird services manager to list, add, change and delete users. SetActive builds
 * the attach parameters from the settings and keeps the service handle; the operations require
 * that handle, then StartUserAction sends a request made from the public user fields. The display
 * operations collect the reply bytes with QueryUsers and turn them into records with
 * ParseUserList, while the changing ones poll in WaitForEnd until the server is done.
 * FActionStarted ties the calls together: a second action on the same attachment first detaches
 * and attaches again. A failed attach, start or query ends in RaiseStatus, which masks the
 * passwords in the server's text.
 */
#include "IbFbSecurityService.h"

#include "uDataFields.h"

#include <ibase.h>

#include <QStringList>

#include <cstring>
#include <type_traits>

static_assert(std::is_same_v<FB_API_HANDLE, unsigned int>, "the service handle is kept as unsigned int");

namespace {

// A reply far longer than any user list: past it the server's reply is taken as broken.
constexpr qsizetype kMaxReply = 64 * 1024 * 1024;
// One call's reply buffer; the server continues a longer list in the next call.
constexpr int kReplyChunk = 32 * 1024;

// Keeps the low eight bits only, so callers can pass a wider value and shift it themselves: 300 is
// appended as 0x2C, and 300 >> 8 as 0x01.
void AppendByte(QByteArray& buffer, int value) { buffer.append(char(value & 0xFF)); }

// A parameter with a one-byte length (attach parameters).
void AppendShortParam(QByteArray& buffer, int tag, const QByteArray& value) {
  AppendByte(buffer, tag);
  // One byte holds the length, so the value may have 255 bytes at most; SetActive checks this
  // before it calls.
  AppendByte(buffer, int(value.size()));
  buffer.append(value);
}

// A parameter with a two-byte length (action parameters).
void AppendStringParam(QByteArray& buffer, int tag, const QByteArray& value) {
  AppendByte(buffer, tag);
  // The length goes low byte first: a value of 300 bytes is announced as 0x2C, 0x01.
  AppendByte(buffer, int(value.size()));
  AppendByte(buffer, int(value.size()) >> 8);
  buffer.append(value);
}

void AppendIntParam(QByteArray& buffer, int tag, int value) {
  AppendByte(buffer, tag);
  // Four bytes, low byte first, with no length in front: 1000 becomes E8 03 00 00.
  for (int shift = 0; shift < 32; shift += 8) AppendByte(buffer, value >> shift);
}

// Reads a number stored low byte first. It checks no bounds, so the caller must have made sure
// that the bytes lie inside the data.
int ReadInt(const QByteArray& data, qsizetype pos, int bytes) {
  return int(isc_vax_integer(data.constData() + pos, short(bytes)));
}

[[noreturn]] void RaiseReply(const QString& what) {
  throw EDatabaseError(QStringLiteral("The Firebird services manager sent a user list that cannot be read: %1")
                           .arg(what));
}

}  // namespace

TIbFbSecurityService::TIbFbSecurityService() = default;

// Deactivating ignores the status of the detach and returns at once without a handle, so nothing
// is thrown out of the destructor.
TIbFbSecurityService::~TIbFbSecurityService() { SetActive(false); }

QString TIbFbSecurityService::ServiceName(const TIbFbServiceSettings& settings) {
  return settings.ServerName.isEmpty() ? QStringLiteral("service_mgr")
                                       : settings.ServerName + QStringLiteral(":service_mgr");
}

void TIbFbSecurityService::RaiseStatus(const void* statusVector, const QString& operation) const {
  const auto* status = static_cast<const ISC_STATUS*>(statusVector);
  QStringList lines;
  // Each fb_interpret call turns one part of the status vector into text and moves the cursor on;
  // it returns 0 at the end, which ends the loop.
  const ISC_STATUS* cursor = status;
  char buffer[1024];
  while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) lines.append(QString::fromUtf8(buffer));
  QString message = lines.join(u'\n');
  // A server message may quote what it was given; the passwords never leave this class.
  if (!Password.isEmpty()) message.replace(Password, QStringLiteral("******"));
  // An empty value must be skipped here as well: replacing an empty text would put the stars
  // between the characters of the message.
  for (const auto& [name, value] : FSettings.Params)
    if (name == u"password" && !value.isEmpty()) message.replace(value, QStringLiteral("******"));
  throw EDatabaseError(QStringLiteral("%1 on %2 failed: %3").arg(operation, ServiceName(FSettings), message));
}

// Asking for the state the object already has does nothing. When the attach fails, the exception
// leaves before FHandle is set, so the object stays inactive and can be activated again.
void TIbFbSecurityService::SetActive(bool value) {
  if (value == GetActive()) return;
  if (!value) {
    ISC_STATUS_ARRAY status;
    // The member is cleared before the detach, so the object counts as inactive whatever the
    // server answers; the library gets the address of a local copy.
    isc_svc_handle handle = FHandle;
    FHandle = 0;
    FActionStarted = false;
    isc_service_detach(status, &handle);
    return;
  }
  // The two version bytes must open the block; the parameters follow as tag, length and value.
  QByteArray spb;
  AppendByte(spb, isc_spb_version);
  AppendByte(spb, isc_spb_current_version);
  for (const auto& [name, text] : FSettings.Params) {
    const QByteArray bytes = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 130 letters of two bytes each make 260 and are
    // refused.
    if (bytes.size() > 255)
      throw EDatabaseError(QStringLiteral("The %1 for the Firebird services manager is longer than 255 bytes")
                               .arg(name == u"password" ? QStringLiteral("password") : name));
    if (name == u"user_name")
      AppendShortParam(spb, isc_spb_user_name, bytes);
    else if (name == u"password")
      AppendShortParam(spb, isc_spb_password, bytes);
    else if (name == u"sql_role_name")
      AppendShortParam(spb, isc_spb_sql_role_name, bytes);
  }
  // The tag alone, with length 0, asks for the Windows login.
  if (FSettings.WindowsAuth) AppendShortParam(spb, isc_spb_trusted_auth, QByteArray());
  const QByteArray name = ServiceName(FSettings).toUtf8();
  ISC_STATUS_ARRAY status;
  isc_svc_handle handle = 0;
  if (isc_service_attach(status, static_cast<unsigned short>(name.size()), name.constData(), &handle,
                         static_cast<unsigned short>(spb.size()), spb.constData()) != 0)
    RaiseStatus(status, QStringLiteral("Attaching to the Firebird services manager"));
  FHandle = handle;
}

void TIbFbSecurityService::RequireActive(const char* operation) const {
  if (!GetActive())
    throw EDatabaseError(QStringLiteral("The Firebird security service is not active (%1)")
                             .arg(QLatin1String(operation)));
}

void TIbFbSecurityService::StartUserAction(int action, bool withFields) {
  // The new attachment is made from FSettings again, so these must still hold a valid login; if it
  // fails, the service is left inactive.
  if (FActionStarted) {
    SetActive(false);
    SetActive(true);
  }
  // Set before the start call, so that an action whose start fails also makes the next one take a
  // new attachment.
  FActionStarted = true;
  QByteArray request;
  AppendByte(request, action);
  // Leaving out the name makes a display action return all users; DisplayUsers empties the field
  // for that.
  if (!UserName.isEmpty()) AppendStringParam(request, isc_spb_sec_username, UserName.toUtf8());
  if (withFields) {
    // Empty name parts are sent too, so a change can clear them.
    if (!Password.isEmpty()) AppendStringParam(request, isc_spb_sec_password, Password.toUtf8());
    AppendStringParam(request, isc_spb_sec_firstname, FirstName.toUtf8());
    AppendStringParam(request, isc_spb_sec_middlename, MiddleName.toUtf8());
    AppendStringParam(request, isc_spb_sec_lastname, LastName.toUtf8());
    // 0 stands for "not given": the item is then left out of the request.
    if (UserID != 0) AppendIntParam(request, isc_spb_sec_userid, UserID);
    if (GroupID != 0) AppendIntParam(request, isc_spb_sec_groupid, GroupID);
  }
  ISC_STATUS_ARRAY status;
  isc_svc_handle handle = FHandle;
  if (isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(request.size()),
                        request.constData()) != 0)
    RaiseStatus(status, QStringLiteral("The user operation for %1").arg(UserName.isEmpty() ? QStringLiteral("all users")
                                                                                           : UserName));
}

void TIbFbSecurityService::WaitForEnd() {
  // The action runs in the server; its end (and its failure) shows in the replies to queries.
  const char items[] = {isc_info_svc_line};
  for (int round = 0;; ++round) {
    char reply[1024];
    ISC_STATUS_ARRAY status;
    isc_svc_handle handle = FHandle;
    if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof items, items, sizeof reply, reply) != 0)
      RaiseStatus(status, QStringLiteral("The user operation for %1").arg(UserName));
    // Another item than a line, or a line of length 0 just below, means that the action is over; a
    // line with text only leads to the next query.
    if (reply[0] != isc_info_svc_line) return;
    const int length = int(isc_vax_integer(reply + 1, 2));
    if (length == 0) return;
    if (round > 100000) throw EDatabaseError(QStringLiteral("The Firebird services manager does not end the user operation"));
  }
}

// Joins the data of the clusters over as many calls as needed. A user's record may be split
// between two replies, so nothing is parsed before the list is complete.
QByteArray TIbFbSecurityService::QueryUsers() {
  QByteArray data;
  const char items[] = {isc_info_svc_get_users};
  QByteArray reply(kReplyChunk, '\0');
  for (;;) {
    ISC_STATUS_ARRAY status;
    isc_svc_handle handle = FHandle;
    if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof items, items,
                          static_cast<unsigned short>(reply.size()), reply.data()) != 0)
      RaiseStatus(status, QStringLiteral("Reading the users"));
    qsizetype pos = 0;
    bool more = false;
    while (pos < reply.size()) {
      const int tag = static_cast<unsigned char>(reply.at(pos));
      if (tag == isc_info_end) break;
      // The server has more to send than this reply shows, so the outer loop queries again.
      if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
        more = true;
        break;
      }
      if (tag != isc_info_svc_get_users) RaiseReply(QStringLiteral("item %1").arg(tag));
      // A cluster starts with three bytes, the tag and a two-byte length; both checks keep the
      // reads inside the reply buffer.
      if (pos + 3 > reply.size()) RaiseReply(QStringLiteral("a cluster cut short"));
      const int length = ReadInt(reply, pos + 1, 2);
      pos += 3;
      if (pos + length > reply.size()) RaiseReply(QStringLiteral("a cluster longer than its reply"));
      data.append(reply.constData() + pos, length);
      pos += length;
      // A non-empty cluster may continue in the next call; an empty one ends the list.
      more = length > 0;
    }
    if (!more) break;
    if (data.size() > kMaxReply) RaiseReply(QStringLiteral("more than %1 bytes").arg(kMaxReply));
  }
  return data;
}

// A user name opens a new record, and the items after it fill that record until the next name.
// Texts carry a two-byte length, numbers are four bytes without one.
std::vector<TIbFbUserInfo> TIbFbSecurityService::ParseUserList(const QByteArray& data) {
  std::vector<TIbFbUserInfo> users;
  qsizetype pos = 0;
  auto text = [&](QString& target) {
    if (pos + 2 > data.size()) RaiseReply(QStringLiteral("a text cut short"));
    const int length = ReadInt(data, pos, 2);
    pos += 2;
    if (pos + length > data.size()) RaiseReply(QStringLiteral("a text cut short"));
    target = QString::fromUtf8(data.constData() + pos, length);
    pos += length;
  };
  auto number = [&]() {
    if (pos + 4 > data.size()) RaiseReply(QStringLiteral("a number cut short"));
    const int value = ReadInt(data, pos, 4);
    pos += 4;
    return value;
  };
  while (pos < data.size()) {
    const int tag = static_cast<unsigned char>(data.at(pos++));
    if (tag == isc_spb_sec_username) {
      users.emplace_back();
      text(users.back().UserName);
      continue;
    }
    if (users.empty()) RaiseReply(QStringLiteral("item %1 before a user name").arg(tag));
    TIbFbUserInfo& user = users.back();
    switch (tag) {
      case isc_spb_sec_firstname: text(user.FirstName); break;
      case isc_spb_sec_middlename: text(user.MiddleName); break;
      case isc_spb_sec_lastname: text(user.LastName); break;
      case isc_spb_sec_userid: user.UserID = number(); break;
      case isc_spb_sec_groupid: user.GroupID = number(); break;
      // The value is read and dropped: its four bytes must be passed, or they would be taken for
      // the next tags.
      case isc_spb_sec_admin: number(); break;
      // The length of an unknown item is unknown too, so the parser cannot step over it.
      default: RaiseReply(QStringLiteral("unknown item %1").arg(tag));
    }
  }
  return users;
}

void TIbFbSecurityService::DisplayUsers() {
  RequireActive("display users");
  // The field is emptied only while the request is built and comes back on both paths, so the
  // caller's name survives. FUsers is replaced after parsing succeeds; a failure keeps the former
  // list.
  const QString keep = UserName;
  UserName.clear();
  try {
    StartUserAction(isc_action_svc_display_user, false);
  } catch (...) {
    UserName = keep;
    throw;
  }
  UserName = keep;
  FUsers = ParseUserList(QueryUsers());
}

// Borrows the UserName field for the request and puts it back, also on failure. An empty name
// lists all users.
void TIbFbSecurityService::DisplayUser(const QString& name) {
  RequireActive("display user");
  const QString keep = UserName;
  UserName = name;
  try {
    StartUserAction(isc_action_svc_display_user, false);
    FUsers = ParseUserList(QueryUsers());
  } catch (...) {
    UserName = keep;
    throw;
  }
  UserName = keep;
}

// The start call only launches the action in the server; a failure during its run, such as a name
// already taken, surfaces in WaitForEnd.
void TIbFbSecurityService::AddUser() {
  RequireActive("add user");
  StartUserAction(isc_action_svc_add_user, true);
  WaitForEnd();
}

// The three name parts are sent whatever they hold, so fill them with the present values first, or
// they are cleared. An empty password is not sent.
void TIbFbSecurityService::ModifyUser() {
  RequireActive("modify user");
  StartUserAction(isc_action_svc_modify_user, true);
  WaitForEnd();
}

void TIbFbSecurityService::DeleteUser() {
  RequireActive("delete user");
  StartUserAction(isc_action_svc_delete_user, false);
  WaitForEnd();
}
