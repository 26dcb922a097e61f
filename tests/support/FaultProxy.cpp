/*
 * Relays TCP connections from a loopback port to a server and can cut or freeze them after a
 * counted number of server bytes. The accept thread pairs each client with a server socket and
 * starts a thread running Serve on the pair. Server bytes pass through Allow, which spends the
 * budget set by Arm and breaks the links once it is used up. FLock guards the mode, the budget,
 * the stop flag and the link list. Stop ends and joins the threads before it closes the sockets
 * they use.
 */
#include "FaultProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

struct TFaultProxy::TLink {
  int Client = -1;
  int Server = -1;
  std::atomic<bool> Broken{false};
  // Closes both ends (a drop) or leaves them open, doing nothing more (a stall).
  void Break(bool close) {
    // The first break wins: a link that has stalled is not shut down by a later drop.
    if (Broken.exchange(true)) return;
    if (close) {
      ::shutdown(Client, SHUT_RDWR);
      ::shutdown(Server, SHUT_RDWR);
    }
  }
};

namespace {

// Loops because send may take only part: of 16384 bytes it may accept 10000, and the next round
// sends 6384. A size of 0 succeeds without sending.
bool WriteAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

int ConnectTo(const QString& host, quint16 port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  for (addrinfo* a = found; a; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  return fd;
}

}  // namespace

TFaultProxy::TFaultProxy(const QString& host, quint16 port) : FHost(host), FServerPort(port) {}

TFaultProxy::~TFaultProxy() {
  Stop();
}

bool TFaultProxy::Start() {
  FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (FListener < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(FListener, 16) != 0 ||
      ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(FWake, O_CLOEXEC) != 0) {
    ::close(FListener);
    FListener = -1;
    return false;
  }
  FPort = ntohs(address.sin_port);
  FAcceptThread = std::thread([this] { Accept(); });
  return true;
}

void TFaultProxy::Stop() {
  if (FListener < 0) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    // Set under the lock, so Accept either sees the flag or has already listed its link for the
    // loop below.
    FStopping = true;
    for (const auto& link : FLinks) {
      // Set directly, not through Break, which would leave an already stalled link open.
      link->Broken = true;
      ::shutdown(link->Client, SHUT_RDWR);
      ::shutdown(link->Server, SHUT_RDWR);
    }
  }
  FStopped.notify_all();
  (void)!::write(FWake[1], "x", 1);
  // Accept adds to FThreads, so it must have ended before that list is walked without the lock.
  FAcceptThread.join();
  for (std::thread& thread : FThreads) thread.join();
  FThreads.clear();
  for (const auto& link : FLinks) {
    ::close(link->Client);
    ::close(link->Server);
  }
  FLinks.clear();
  ::close(FListener);
  ::close(FWake[0]);
  ::close(FWake[1]);
  FListener = -1;
}

void TFaultProxy::DropAfter(qint64 bytes) {
  Arm(TMode::Drop, bytes);
}

void TFaultProxy::StallAfter(qint64 bytes) {
  Arm(TMode::Stall, bytes);
}

void TFaultProxy::Arm(TMode mode, qint64 bytes) {
  std::lock_guard<std::mutex> lock(FLock);
  FMode = mode;
  FRemaining = bytes;
  if (bytes > 0) return;
  // At once, whatever the server sends next.
  FBroke = true;
  for (const auto& link : FLinks) link->Break(mode == TMode::Drop);
}

void TFaultProxy::Heal() {
  std::lock_guard<std::mutex> lock(FLock);
  FMode = TMode::Forward;
  FBroke = false;
}

TFaultProxy::TMode TFaultProxy::Mode() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FMode;
}

qint64 TFaultProxy::Allow(qint64 bytes) {
  std::lock_guard<std::mutex> lock(FLock);
  if (FMode == TMode::Forward) return bytes;
  // With 100 bytes remaining, a block of 60 passes whole and leaves 40; of the next 60 only 40 are
  // allowed, and the links break.
  const qint64 allowed = std::min(bytes, FRemaining);
  FRemaining -= allowed;
  if (FRemaining == 0 && !FBroke) {
    FBroke = true;
    for (const auto& link : FLinks) link->Break(FMode == TMode::Drop);
  }
  return allowed;
}

void TFaultProxy::Accept() {
  for (;;) {
    pollfd fds[2] = {{FListener, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    if (fds[1].revents) return;
    const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Connects before taking FLock, so a slow server does not hold up Arm or Allow.
    const int server = ConnectTo(FHost, FServerPort);
    if (server < 0) {
      ::close(client);
      continue;
    }
    ++FConnections;
    auto link = std::make_shared<TLink>();
    link->Client = client;
    link->Server = server;
    std::lock_guard<std::mutex> lock(FLock);
    if (FStopping) {
      ::close(client);
      ::close(server);
      return;
    }
    FLinks.push_back(link);
    if (FBroke) link->Break(FMode == TMode::Drop);
    FThreads.emplace_back([this, link] { Serve(link); });
  }
}

void TFaultProxy::Serve(const std::shared_ptr<TLink>& link) {
  char buffer[16384];
  while (!link->Broken) {
    pollfd fds[2] = {{link->Client, POLLIN, 0}, {link->Server, POLLIN, 0}};
    // A stall leaves the sockets untouched and wakes nobody, so the 200 ms timeout bounds how long
    // an idle link takes to notice it.
    if (::poll(fds, 2, 200) < 0 && errno != EINTR) break;
    if (link->Broken) break;
    if (fds[0].revents) {
      const ssize_t n = ::recv(link->Client, buffer, sizeof buffer, 0);
      if (n <= 0 || !WriteAll(link->Server, buffer, n)) break;
    }
    if (fds[1].revents) {
      const ssize_t n = ::recv(link->Server, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      const qint64 allowed = Allow(n);
      FFromServer += allowed;
      if (!WriteAll(link->Client, buffer, allowed)) break;
    }
  }
  if (link->Broken) {
    if (Mode() == TMode::Stall) {
      // A stalled link keeps its sockets open, reading nothing, until Stop.
      std::unique_lock<std::mutex> lock(FLock);
      // The predicate also covers a Stop that came before the wait began.
      FStopped.wait(lock, [this] { return FStopping; });
    }
    return;
  }
  // One side ended the conversation: the other sees the end too.
  link->Broken = true;
  ::shutdown(link->Client, SHUT_RDWR);
  ::shutdown(link->Server, SHUT_RDWR);
}
