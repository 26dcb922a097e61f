#include "uSocketStallWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP listener on a loopback port of its own, and connections to it.
class TLoopbackListener {
 public:
  TLoopbackListener() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(FSocket, 4) != 0 ||
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no loopback listener";
    FAddress = address;
  }
  ~TLoopbackListener() { ::close(FSocket); }

  // A client socket connected to the listener (the only socket the call opens).
  int Connect() const {
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(client, reinterpret_cast<const sockaddr*>(&FAddress), sizeof FAddress) != 0)
      ADD_FAILURE() << "no connection";
    return client;
  }
  // The server's end of the next connection.
  int Accept() const { return ::accept(FSocket, nullptr, nullptr); }

 private:
  int FSocket;
  sockaddr_in FAddress{};
};

}  // namespace

// The watched socket closed by its library and its descriptor's number taken by another socket
// (a reconnect, another connection of the process): the watchdog must not shut the newcomer when
// the watched call then waits past the time-out.
TEST(SocketStallWatchTest, ADescriptorNowHoldingAnotherSocketIsLeftAlone) {
  TLoopbackListener listener;
  TSocketStallWatch watch;
  watch.SetTimeout(1);
  int number = -1;
  watch.Connect([&] { number = listener.Connect(); });
  ASSERT_TRUE(watch.IsWatching());
  ::close(number);
  ::close(listener.Accept());
  const int other = listener.Connect();
  const int otherPeer = listener.Accept();
  // The lowest free number is the one just closed; dup2 makes sure.
  if (other != number) {
    ASSERT_EQ(::dup2(other, number), number);
    ::close(other);
  }
  {
    TSocketStallWatch::TCall call(watch);
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
  }
  EXPECT_EQ(watch.StalledFor(), 0);
  // The newcomer still carries data both ways.
  ASSERT_EQ(::send(otherPeer, "x", 1, 0), 1);
  char byte = 0;
  EXPECT_EQ(::recv(number, &byte, 1, 0), 1);
  EXPECT_EQ(::send(number, "y", 1, MSG_NOSIGNAL), 1);
  watch.Forget();
  ::close(number);
  ::close(otherPeer);
}

// The socket it found is still shut once a call waits past the time-out with nothing received.
TEST(SocketStallWatchTest, TheWatchedSocketIsShutAfterTheTimeOut) {
  TLoopbackListener listener;
  TSocketStallWatch watch;
  watch.SetTimeout(1);
  int client = -1;
  watch.Connect([&] { client = listener.Connect(); });
  const int peer = listener.Accept();
  {
    TSocketStallWatch::TCall call(watch);
    char byte = 0;
    // Shut by the watchdog, the wait ends with the end of the stream.
    EXPECT_EQ(::recv(client, &byte, 1, 0), 0);
  }
  EXPECT_EQ(watch.StalledFor(), 1);
  watch.Forget();
  ::close(client);
  ::close(peer);
}
