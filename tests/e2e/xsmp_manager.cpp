// A session manager of the smallest kind, for the settings run: it prints
// SESSION_MANAGER=<address> and "registered" when a client has, and at SIGUSR1
// asks that client to save before a shutdown, printing "saved <1|0>" once it
// is done. No Die follows: the client runs on, as after a cancelled logout.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Holds the connections whose handshake was accepted. The main loop adds to it after polling and
// swaps in a shortened copy when a read fails.
std::vector<IceConn> connections;
SmsConn client = nullptr;
// Written by the signal handler and read by the main loop, hence volatile and of the one integer
// type a handler may portably set.
volatile std::sig_atomic_t asked = 0;

// The flush matters when stdout is a pipe: it is then fully buffered, and a test waiting for the
// line would not get it while this process sleeps in poll.
void Say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

// The ID a client brings from an earlier session is ignored, so it gets a fresh one here, or the
// fixed text when none can be generated. Returning 1 tells the library the registration stands.
Status Register(SmsConn c, SmPointer, char*) {
  char* id = SmsGenerateClientID(c);
  SmsRegisterClientReply(c, id ? id : strdup("orvanta-test-client"));
  client = c;
  Say("registered");
  return 1;
}

void Done(SmsConn, SmPointer, Bool success) { Say(success ? "saved 1" : "saved 0"); }

Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  cb->register_client.callback = Register;
  cb->interact_request.callback = [](SmsConn c, SmPointer, int) { SmsInteract(c); };
  cb->interact_done.callback = [](SmsConn, SmPointer, Bool) {};
  // Saves that a client asks for are dropped, which leaves SIGUSR1 as the one trigger.
  cb->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {};
  // Granted at once, since no other client's first phase is waited for; without the reply the
  // client would never report its save done.
  cb->save_yourself_phase2_request.callback = [](SmsConn c, SmPointer) { SmsSaveYourselfPhase2(c); };
  cb->save_yourself_done.callback = Done;
  // The global is cleared before the clean-up frees the connection, so a later SIGUSR1 cannot
  // start a save on it.
  cb->close_connection.callback = [](SmsConn c, SmPointer, int n, char** reasons) {
    SmFreeReasons(n, reasons);
    if (c == client) client = nullptr;
    SmsCleanUp(c);
  };
  // The callback owns both the properties and their array and has to free them. Nothing is stored,
  // which is why a query below is answered with none.
  cb->set_properties.callback = [](SmsConn, SmPointer, int n, SmProp** props) {
    for (int i = 0; i < n; ++i) SmFreeProperty(props[i]);
    std::free(props);
  };
  cb->delete_properties.callback = [](SmsConn, SmPointer, int, char**) {};
  cb->get_properties.callback = [](SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); };
  return 1;
}

// Only this machine's clients reach it, through a private socket.
Bool AnyHost(char*) { return True; }

}  // namespace

int main() {
  char error[256];
  if (!SmsInitialize("orvanta-test-sm", "1.0", NewClient, nullptr, AnyHost, sizeof error, error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listen = nullptr;
  if (!IceListenForConnections(&count, &listen, sizeof error, error)) {
    std::fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listen[i], AnyHost);
  std::printf("SESSION_MANAGER=%s\n", IceComposeNetworkIdList(count, listen));
  std::fflush(stdout);
  struct sigaction action {};
  action.sa_handler = [](int) { asked = 1; };
  sigaction(SIGUSR1, &action, nullptr);
  for (;;) {
    // A signal that comes before a client has registered stays pending here until one has; several
    // signals before this check make one save.
    if (asked && client) {
      asked = 0;
      SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
    }
    std::vector<pollfd> fds;
    // Listening sockets come first, so the entry at count + i belongs to connections[i]. New
    // clients are appended only after those entries have been read.
    for (int i = 0; i < count; ++i) fds.push_back({IceGetListenConnectionNumber(listen[i]), POLLIN, 0});
    for (IceConn conn : connections) fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;  // SIGUSR1
    std::vector<IceConn> open;
    for (size_t i = 0; i < connections.size(); ++i) {
      const bool ready = fds[static_cast<size_t>(count) + i].revents & (POLLIN | POLLHUP);
      if (ready && IceProcessMessages(connections[i], nullptr, nullptr) == IceProcessMessagesIOError)
        IceCloseConnection(connections[i]);
      else
        open.push_back(connections[i]);
    }
    connections.swap(open);
    for (int i = 0; i < count; ++i) {
      if (!(fds[static_cast<size_t>(i)].revents & POLLIN)) continue;
      IceAcceptStatus accepted;
      IceConn conn = IceAcceptConnection(listen[i], &accepted);
      if (!conn) continue;
      // The handshake runs to its end here, holding up the other clients meanwhile, so that only a
      // connection with a settled status enters the list.
      IceConnectStatus status;
      while ((status = IceConnectionStatus(conn)) == IceConnectPending) IceProcessMessages(conn, nullptr, nullptr);
      if (status == IceConnectAccepted)
        connections.push_back(conn);
      else
        IceCloseConnection(conn);
    }
  }
}
