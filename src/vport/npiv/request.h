// What the user has asked of the virtual ports, on the command line or in a menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/wwn.h"

namespace kavu {

// A new port is named like its physical port but for this byte. Smaller values than the first stay
// with the physical port.
inline constexpr size_t kVportNameByte = 1;
inline constexpr int kFirstVportByte = 4;

enum class VportCommand { kList, kCreate, kDelete, kListQoS, kBind, kUnbind, kSelect };

enum class VportNaming {
  kAutomatic,  // a new port gets a random name; otherwise all ports are meant
  kGiven,
  kBatch,  // iMaxVports new ports
};

struct UserVPortOption {
  VportNaming iGenType = VportNaming::kAutomatic;
  VportCommand iCmdType = VportCommand::kList;
  int vsan_id = 0;         // to bind to or unbind from
  uint8_t acHexDigit = 0;  // the name byte of a new port
  Wwn wwnn{};
  Wwn wwpn{};
  int iMaxVports = 0;
};

// A request overwrites only the fields that it names. Dropped when a command line begins.
extern std::optional<UserVPortOption> g_UserVPortOption;
void FreeUserVportOptions();

// The port that the request names; nothing when it is about all of them, or there is no request.
std::optional<Wwn> RequestedVport();

// Records a request. `bytes` is a port name, or the name byte of a new port.
int AddUserVPortParameters(VportCommand operation, VportNaming naming, ByteView bytes = {});
// Reads "all", "auto", a port name or a name byte, as the operation allows. 0, 282 or 287.
int ParseVportParameters(VportCommand operation, std::string_view text);
// Reads "auto" and a count, or a port name and a virtual fabric. 0, 282 or -1.
int ParseVportParametersEx(VportCommand operation, std::string_view first, std::string_view second);
// Reads the fabric to bind to, to unbind from, or whose QoS to list. 0 or -1.
int ParseVSANParameters(VportCommand operation, std::string_view text);

}  // namespace kavu
