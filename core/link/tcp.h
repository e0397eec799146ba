// The socket functions of the TV link. Plain values in and out; no state of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/host/socket_handle.h"

namespace kelvarin::tcp {

// How long the link waits for a TV that never answers its connect (Windows' own default for a connect), and
// for a name server that never answers.
inline constexpr uint32_t kConnectTimeoutMs = 21000;
inline constexpr int kReceiveBufferSize = 4096;

// Windows Sockets 2.2; 0 on success. Elsewhere there is nothing to start.
int Startup();
void Cleanup();

// The first IPv4 address of the host in dotted form, or empty text. A host with a control character
// is looked up nowhere and comes back as it is, for Connect to refuse: a failed connection.
// It may wait for a name server: core/link/host_lookup.h asks it off the loop's thread.
std::string ResolveHostAddress(const std::string& host);
// What ResolveHostAddress answers without asking a resolver (a dotted address among them); none when it
// would ask one.
std::optional<std::string> ResolvedWithoutResolver(const std::string& host);
// A connection begun without waiting for it: a non-blocking socket whose connect goes on (or has already
// ended), or -1 when it could not even begin (refused at once, an address with a control character).
SocketHandle StartConnect(const std::string& dottedAddress, uint16_t port);
enum class ConnectProgress { Connected, Pending, Failed };
// How a connect begun by StartConnect stands, without waiting.
ConnectProgress CheckConnect(SocketHandle socket);
// Closes a handle other than 0 and sets it to 0.
void Close(SocketHandle& socket);
// Shuts both directions down.
void Shutdown(SocketHandle socket);
// Bytes sent, or -1.
int32_t Send(SocketHandle socket, const std::string& text);
// 1 when a byte is waiting, else 0 (closed, failed or nothing yet).
int32_t Peek(SocketHandle socket);
// One read of at most 4096 bytes; empty text when it returned fewer than 2.
std::string Receive(SocketHandle socket);
// Waits up to timeoutMs for bytes to read or for the TV to hang up; true when a read will not block.
bool WaitReadable(SocketHandle socket, int timeoutMs);
// One read of at most 4096 bytes, each byte kept, appended to `into`. Gives the count; 0 when the TV has
// closed the connection or the read failed; -1 when nothing is waiting yet.
int32_t ReceiveInto(SocketHandle socket, std::string& into);
// What is waiting, left waiting for the next read: at most 4096 bytes appended to `into`, counted as
// ReceiveInto counts them.
int32_t PeekInto(SocketHandle socket, std::string& into);

}  // namespace kelvarin::tcp
