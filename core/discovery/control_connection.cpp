/*
 * Drives one connection through the stages Connecting, Greeting and Answer. Advance handles a
 * ready socket and Overdue a passed deadline; from both, true means the connection is finished and
 * false means it goes on waiting.
 */
#include "core/discovery/control_connection.h"

#include "core/link/tcp.h"

namespace kelvarin::discovery {

bool StartConnect(ControlConnection& connection, EventLoop& loop, Ipv4 address, uint16_t port, double deadline) {
    connection.address = address;
    connection.handle = net::StartConnect(address, port);
    connection.deadline = deadline;
    if (connection.handle < 0) return false;
    loop.WatchSocket(connection.handle, Readiness::Writable);
    return true;
}

bool Advance(ControlConnection& connection, EventLoop& loop, double greetingDeadline) {
    if (connection.stage == ControlConnection::Stage::Connecting) {
        const bool open = net::Connected(connection.handle);
        // A port check ends here either way; a probe goes on only if the connect succeeded.
        if (connection.purpose == ConnectionPurpose::PortCheck || !open) {
            connection.portOpen = open;
            return true;
        }
        connection.stage = ControlConnection::Stage::Greeting;
        connection.deadline = greetingDeadline;
        loop.WatchSocket(connection.handle, Readiness::Readable);
        return false;
    }
    const int32_t n = tcp::ReceiveInto(connection.handle, connection.received);
    if (n < 0) return false;
    connection.reading = ReadProbeAnswer(connection.received, connection.queried);
    // A result of 0 ends the probe even when the answer is still incomplete.
    return n == 0 || connection.reading.answer != ProbeAnswer::Incomplete;
}

bool Overdue(ControlConnection& connection, double answerDeadline) {
    if (connection.stage != ControlConnection::Stage::Greeting) return true;
    connection.stage = ControlConnection::Stage::Answer;
    connection.deadline = answerDeadline;
    // The query goes out only if the wait for a greeting brought nothing; `queried` then tells
    // ReadProbeAnswer so.
    if (connection.received.empty()) {
        tcp::Send(connection.handle, kProbeQuery);
        connection.queried = true;
    }
    return false;
}

void Close(ControlConnection& connection, EventLoop& loop) {
    // Unwatched before closing, while the handle still names this socket.
    if (connection.handle >= 0) loop.UnwatchSocket(connection.handle);
    net::Close(connection.handle);
}

}  // namespace kelvarin::discovery
