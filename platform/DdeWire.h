// What the two ends of a DDE conversation share: the message header and the checks on the other
// end of a socket. Internal to the platform layer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::dde_wire {

inline constexpr char kGreeting = 'C';
inline constexpr char kExecute = 'X';
inline constexpr char kAcknowledged = 'A';
inline constexpr char kRefused = 'N';
inline constexpr std::size_t kHeaderBytes = 9;

// Type byte and little-endian length.
std::array<char, kHeaderBytes> Header(char type, std::uint64_t length);
std::uint64_t HeaderLength(const char* header);

// True when the process at the other end of a connected Unix socket runs as this user.
bool PeerIsSameUser(int fd);

// A sockaddr_un path fits (with its terminating zero).
bool FitsSocketAddress(const std::string& path);

}  // namespace platform::dde_wire
