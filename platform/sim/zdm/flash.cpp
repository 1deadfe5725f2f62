/*
 * Serves reads and writes of an adapter's flash, by region or by raw offset, and the update
 * sessions around them. Calls for a region meet in ReadRegion and WriteRegion, which check the
 * size against the region's room and pass the bytes through Transferred, where fault effects
 * damage them. Sessions exist only on recent chips and live in the flash's state as a number and a
 * start time. ZDStartFlashUpdate opens one and ZDEndFlashUpdate closes it, given its number. The
 * writes do not ask for an open session.
 */
#include "zdm/flash.h"

#include <ctime>

#include "sim/call.h"
#include "sim/firmware.h"
#include "sim/lockdown.h"

namespace sim {
namespace {

constexpr uint64_t kFlashSize = 16 << 20;
constexpr char kSessionFile[] = "session";
constexpr char kSessionStartFile[] = "session_start";  // in seconds of the clock
// The adapter drops an update session that nobody ends after about this many seconds.
constexpr uint64_t kSessionLifetime = 15 * 60;

// The clock that a fast clock moves on.
uint64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// The bytes that reach the other side: the effects "corrupt" and "partial" spoil them.
Bytes Transferred(const Call& call, ByteSpan given) {
  // A copy, so that the damage does not reach the caller's own buffer.
  Bytes bytes(given.size());
  CopyOut(given, bytes.data(), bytes.size());
  if (call.effect() == "corrupt" && !bytes.empty()) bytes[0] ^= 1;
  if (call.effect() == "partial") bytes.resize(bytes.size() / 2);
  return bytes;
}

// What a write reports once the bytes are stored. "no_reset_status" counts only for a write
// without reset, and falls back on "write_status" when absent.
zdm::Status WriteStatus(const Call& call, uint32_t options) {
  if (call.effect() == "partial") return zdm::kMailboxError;
  const Value flash = call.port().spec["flash"];
  const uint64_t status = flash["write_status"].Number(zdm::kOk);
  return options == zdm::kWriteWithoutReset ? flash["no_reset_status"].Number(status) : status;
}

zdm::Status ReadRegion(const char* name, zdm::Handle handle, void* buffer, uint32_t size,
                       uint32_t region) {
  return Serve(name, handle, {Hex("region", region), Hex("size", size)}, [&](const Call& call) {
    const Flash flash(call.port());
    const std::optional<uint32_t> room = flash.Size(region);
    if (!room || size > *room) return zdm::kInvalidParameter;
    CopyOut(Transferred(call, flash.Read(region, size)), buffer, size);
    // With "partial" the caller gets half of the bytes together with the error.
    return call.effect() == "partial" ? zdm::kMailboxError : zdm::kOk;
  });
}

zdm::Status WriteRegion(const char* name, zdm::Handle handle, uint32_t options, ByteSpan bytes,
                        uint32_t region) {
  const Args args = {Hex("region", region), Hex("size", bytes.size()), {"option", options}};
  return Serve(name, handle, args, [&](const Call& call) {
    // The lock is tested first, so a locked port gives the same answer for each region, even an
    // unknown one.
    if (IsLockedDown(call.port(), "firmware_update")) return zdm::kLockedDown;
    const Flash flash(call.port());
    const std::optional<uint32_t> room = flash.Size(region);
    const bool cut = call.port().spec["flash"]["cut_long_writes"].Flag();
    if (!room || (bytes.size() > *room && !cut)) return zdm::kInvalidParameter;
    // Reached with too many bytes only under "cut_long_writes": 300 bytes for a region of 256 are
    // then cut to the first 256, and the result still comes from WriteStatus.
    flash.Write(region, Transferred(call, bytes.first(std::min<size_t>(bytes.size(), *room))));
    return WriteStatus(call, options);
  });
}

// The number is set to 0 and not removed, since OpenSession would otherwise fall back on the
// "session" of the port's description and reopen it. The start has to go, or a session would
// inherit the age of the one before.
void CloseSession(const Store& state) {
  state.SaveNumber(kSessionFile, 0);
  state.Remove(kSessionStartFile);
}

// The session that is open, or 0. A described one counts from when it is first seen.
uint32_t OpenSession(const Port& port) {
  // Asking has effects: the first look stamps a described session with the time, and a look after
  // 900 seconds closes it. A session started at 1000 is open at 1899 and closed at 1900.
  const Store state = Flash(port).state();
  const uint32_t session = state.Number(kSessionFile, port.spec["flash"]["session"].Number());
  if (session == 0) return 0;
  const uint64_t start = state.Number(kSessionStartFile, 0);
  if (start == 0) {
    state.SaveNumber(kSessionStartFile, Now());
  } else if (Now() - start >= kSessionLifetime) {
    CloseSession(state);
    return 0;
  }
  return session;
}

// Serve for the calls that only Pavon and later chips know.
zdm::Status ServeRecentChip(const char* name, zdm::Handle handle, Args args, Body body) {
  // The comparison relies on Family listing the chips from old to new. For an older chip the body
  // does not run.
  return Serve(name, handle, args, [&](const Call& call) {
    return call.card().chip.family < Family::kPavon ? zdm::kNotSupported : body(call);
  });
}

}  // namespace

extern "C" zdm::Status ZDGetOptionRomLayout(zdm::Handle handle, uint32_t, void* table) {
  // On entry the table's count says how many entries the caller has room for; 0 is taken as 1.
  const uint64_t room = std::max<uint64_t>(
      Little(BytesAt(table, sizeof(zdm::RegionTable)), offsetof(zdm::RegionTable, count), 4), 1);
  return Serve(__func__, handle, {{"room", room}}, [&](const Call& call) {
    const std::vector<zdm::RegionEntry> layout = FlashLayout(call.card());
    Bytes bytes;
    // The count is that of the full layout, so a caller with too little room learns how much to
    // bring: for five regions and room for three, it gets a count of 5, three entries and
    // kBufferTooSmall.
    PutLittle(bytes, offsetof(zdm::RegionTable, count), 4, layout.size());
    Append(bytes, BytesAt(layout.data(), std::min(room, layout.size()) * sizeof(zdm::RegionEntry)));
    CopyOut(bytes, table, bytes.size());
    return layout.size() > room ? zdm::kBufferTooSmall : zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetOptionRomEx(zdm::Handle handle, uint32_t, void* buffer, uint32_t size,
                                        uint32_t region) {
  return ReadRegion(__func__, handle, buffer, size, region);
}

extern "C" zdm::Status ZDGetOptionRom(zdm::Handle handle, uint32_t, void* buffer, uint32_t size) {
  return ReadRegion(__func__, handle, buffer, size, zdm::region::kWholeFlash);
}

extern "C" zdm::Status ZDUpdateOptionRomEx(zdm::Handle handle, uint32_t options, const void* buffer,
                                           uint32_t size, uint32_t region) {
  return WriteRegion(__func__, handle, options, BytesAt(buffer, size), region);
}

extern "C" zdm::Status ZDUpdateOptionRomEx2(zdm::Handle handle, uint32_t options,
                                            const void* buffer, uint32_t size, uint32_t region) {
  return WriteRegion(__func__, handle, options, BytesAt(buffer, size), region);
}

extern "C" zdm::Status ZDUpdateOptionRom(zdm::Handle handle, uint32_t options, const void* buffer,
                                         uint32_t size) {
  return WriteRegion(__func__, handle, options, BytesAt(buffer, size), zdm::region::kWholeFlash);
}

extern "C" zdm::Status ZDGetOptionRomOffset(zdm::Handle handle, uint32_t, void* buffer,
                                            uint32_t size, uint32_t offset) {
  return Serve(__func__, handle, {Hex("offset", offset), Hex("size", size)}, [&](const Call& call) {
    // The sum is taken in 64 bits, as in 32 bits an offset of 0xFFFFFFFF plus 2 would wrap to 1
    // and pass.
    if (uint64_t{offset} + size > kFlashSize) return zdm::kInvalidParameter;
    CopyOut(Flash(call.port()).ReadRaw(offset, size), buffer, size);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDUpdateOptionRomOffset(zdm::Handle handle, uint32_t, const void* buffer,
                                               uint32_t size, uint32_t offset) {
  return Serve(__func__, handle, {Hex("offset", offset), Hex("size", size)}, [&](const Call& call) {
    if (IsLockedDown(call.port(), "firmware_update")) return zdm::kLockedDown;
    if (uint64_t{offset} + size > kFlashSize) return zdm::kInvalidParameter;
    Flash(call.port()).WriteRaw(offset, Transferred(call, BytesAt(buffer, size)));
    return call.effect() == "partial" ? zdm::kMailboxError : zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetActiveRegions(zdm::Handle handle, uint32_t,
                                          zdm::ActiveRegions* regions) {
  return ServeRecentChip(__func__, handle, {}, [&](const Call& call) {
    *regions = Flash(call.port()).Active();
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetFlashUpdateCapabilities(zdm::Handle handle, uint32_t,
                                                    uint64_t* capabilities) {
  return ServeRecentChip(__func__, handle, {}, [&](const Call& call) {
    *capabilities = call.port().spec["flash"]["capabilities"].Number(2);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDStartFlashUpdate(zdm::Handle handle, uint32_t, uint32_t* session) {
  return ServeRecentChip(__func__, handle, {}, [&](const Call& call) {
    // OpenSession closes an expired session on the way, so an abandoned one does not block a new
    // start for good.
    if (OpenSession(call.port()) != 0) return zdm::kUpdateInProgress;
    *session = handle;
    // The handle itself serves as the session number.
    Flash(call.port()).state().SaveNumber(kSessionFile, *session);
    Flash(call.port()).state().SaveNumber(kSessionStartFile, Now());
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDEndFlashUpdate(zdm::Handle handle, uint32_t, uint32_t session) {
  return ServeRecentChip(__func__, handle, {Hex("session", session)}, [&](const Call& call) {
    // OpenSession gives 0 when nothing is open, so without the first test an end with session 0
    // would match.
    if (session == 0 || session != OpenSession(call.port())) return zdm::kInvalidParameter;
    CloseSession(Flash(call.port()).state());
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDSendFlashUpdateFWAttributes(zdm::Handle handle, uint32_t,
                                                     uint64_t attributes, uint32_t length) {
  // The attributes only appear among the call's arguments; nothing is stored here.
  return ServeRecentChip(__func__, handle, {Hex("attributes", attributes), {"length", length}},
                         [](const Call&) { return zdm::kOk; });
}

extern "C" zdm::Status ZDOnlineActivateFlashUpdate(zdm::Handle handle, uint32_t) {
  return ServeRecentChip(__func__, handle, {}, [](const Call& call) {
    // The version recorded is the one that DescribeFlash reports at this moment, so the call
    // belongs after the write.
    zdm::NodeProperty property{};
    DescribeFlash(call.port(), property);
    Flash(call.port())
        .state()
        .SaveText(kActivatedFirmwareFile, VersionText(property.flash_firmware));
    return zdm::kOk;
  });
}

}  // namespace sim
