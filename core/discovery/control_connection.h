// A TCP connection to a host's control port during a search: the check of a described device (does the port
// accept?), or the probe of a host nothing described (does it greet or answer like a TV?).
#pragma once

#include <cstdint>
#include <string>

#include "core/discovery/description_fetcher.h"
#include "core/discovery/ipv4.h"
#include "core/discovery/net.h"
#include "core/discovery/probe_answer.h"
#include "core/discovery/tv_identity.h"
#include "core/host/loop.h"

namespace kelvarin::discovery {

enum class ConnectionPurpose { PortCheck, Probe };

struct ControlConnection {
    enum class Stage { Connecting, Greeting, Answer };

    net::SocketHandle handle = -1;
    Ipv4 address = 0;
    ConnectionPurpose purpose = ConnectionPurpose::Probe;
    Stage stage = Stage::Connecting;
    double deadline = 0;
    std::string received;
    bool queried = false;
    DeviceDescription description;
    Judgement judgement = Judgement::NotTv;
    bool portOpen = false;
    ProbeReading reading;
};

// Starts the connect and watches for its end; false when it failed at once.
bool StartConnect(ControlConnection& connection, EventLoop& loop, Ipv4 address, uint16_t port, double deadline);
// The connection's socket was ready: true when the connection has come to its end.
bool Advance(ControlConnection& connection, EventLoop& loop, double greetingDeadline);
// Its deadline passed: true when it ends; a silent greeting is followed by the query.
bool Overdue(ControlConnection& connection, double answerDeadline);
void Close(ControlConnection& connection, EventLoop& loop);

}  // namespace kelvarin::discovery
