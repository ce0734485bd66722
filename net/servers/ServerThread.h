// How the DNC and axis stream servers start: they listen on the network settings' host address
// and their port, then their thread runs on the listener.
#pragma once

#include <cstdint>

#include "net/config/NetServicesConf.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

// Connections the host holds for a server until its thread takes them: room for a burst while
// that thread waits for the processor, as a full backlog makes the host drop a connection
// attempt, which the client repeats only a second later.
inline constexpr int kServerBacklog = 256;

// Listens and starts `run` with `self` (a 32000-byte stack); the thread's handle. A port that
// cannot be listened on is reported on the console and in the log as the server's, and nothing
// starts; a thread that cannot start leaves the listener closed. 0 when nothing started.
HANDLE ListenAndRun(ControllerServices& services, const char* server, const NetServicesConf& conf, uint16_t port,
                    int backlog, net::Socket* listener, ThreadStart run, void* self);
