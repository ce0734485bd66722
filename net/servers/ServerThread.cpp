/*
 * Listens before creating the thread, so `run` starts with the listener already open.
 */
#include "net/servers/ServerThread.h"

HANDLE ListenAndRun(ControllerServices& services, const char* server, const NetServicesConf& conf, uint16_t port,
                    int backlog, net::Socket* listener, ThreadStart run, void* self) {
  *listener = net::Listen(conf.hostAddress, port, backlog);
  if (!listener->Valid()) {
    ReportNotListening(services, server, conf.hostAddress, port, net::LastError());
    return 0;
  }
  const HANDLE thread = _beginthreadex(nullptr, 32000, run, self, 0, nullptr);
  // Without a thread nobody would accept connections, so the port is released.
  if (!thread) listener->Close();
  return thread;
}
