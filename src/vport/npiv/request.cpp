#include "vport/npiv/request.h"

#include "command/hooks.h"
#include "command/state.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "vport/vport_status.h"
#include "vport/vsan/user_fabrics.h"

namespace kavu {

std::optional<UserVPortOption> g_UserVPortOption;

namespace {

constexpr size_t kMaxNameByteText = 4;
constexpr int kMaxBatchCount = 63;

const Hook forget_at_reset(HookEvent::kCommandReset, FreeUserVportOptions);
const Hook forget_at_release(HookEvent::kDeviceListRelease, FreeUserVportOptions);

UserVPortOption& Request() {
  return g_UserVPortOption ? *g_UserVPortOption : g_UserVPortOption.emplace();
}

bool TakesAll(VportCommand operation) {
  return operation == VportCommand::kList || operation == VportCommand::kDelete ||
         operation == VportCommand::kListQoS;
}

bool IsAboutBinding(VportCommand operation) {
  return operation == VportCommand::kBind || operation == VportCommand::kUnbind;
}

int ParseNameByte(std::string_view text) {
  const auto digits = ValidateHexInput(text, kMaxNameByteText);
  if (!digits) return kInvalidVportName;
  const uint8_t byte[] = {BuildHexStr(*digits)};
  if (byte[0] < kFirstVportByte) return kVportNameReserved;
  return AddUserVPortParameters(VportCommand::kCreate, VportNaming::kGiven, byte);
}

int ParseBatch(VportCommand operation, std::string_view word, std::string_view count_text) {
  UserVPortOption& request = Request();
  if (!SameWord(word, "auto")) return 0;
  const bool most = SameWord(count_text, "max");
  const int count = most ? KAVU_VPORT_SLOTS : LeadingInteger(count_text);
  if (!most && (count < 1 || count > kMaxBatchCount)) return kVportRequestFailed;
  request.iCmdType = operation;
  request.iGenType = VportNaming::kBatch;
  request.iMaxVports = count;
  return 0;
}

}  // namespace

void FreeUserVportOptions() { g_UserVPortOption.reset(); }

std::optional<Wwn> RequestedVport() {
  if (!g_UserVPortOption || g_UserVPortOption->iGenType == VportNaming::kAutomatic) return {};
  return g_UserVPortOption->wwpn;
}

int AddUserVPortParameters(VportCommand operation, VportNaming naming, ByteView bytes) {
  UserVPortOption& request = Request();
  request.iCmdType = operation;
  request.iGenType = naming;
  request.iMaxVports = 1;
  if (operation == VportCommand::kCreate) {
    request.acHexDigit = bytes.U8(0).value_or(request.acHexDigit);
  } else if (const auto name = bytes.Array<sizeof(Wwn)>(0)) {
    request.wwpn = *name;
    if (operation == VportCommand::kList) request.wwnn = *name;
  }
  return 0;
}

int ParseVportParameters(VportCommand operation, std::string_view text) {
  const bool create = operation == VportCommand::kCreate;
  if (create ? SameWord(text, "auto") : TakesAll(operation) && SameWord(text, "all")) {
    return AddUserVPortParameters(operation, VportNaming::kAutomatic);
  }
  if (create) return ParseNameByte(text);
  const auto name = WWNatoi(text);
  return name ? AddUserVPortParameters(operation, VportNaming::kGiven, *name) : kInvalidVportName;
}

int ParseVportParametersEx(VportCommand operation, std::string_view first,
                           std::string_view second) {
  if (operation == VportCommand::kCreate || operation == VportCommand::kDelete) {
    return ParseBatch(operation, first, second);
  }
  if (!IsAboutBinding(operation)) return kVportRequestFailed;
  const int result = ParseVportParameters(operation, first);
  return result != 0 ? result : ParseVSANParameters(operation, second);
}

int ParseVSANParameters(VportCommand operation, std::string_view text) {
  const bool listing = operation == VportCommand::kListQoS;
  if (!listing && !IsAboutBinding(operation)) return 0;
  if (listing && SameWord(text, "all")) {
    command.bAllVF = true;
    return 0;
  }
  const int id = CheckNumber(text);
  if (!IsFabricId(id)) return kVportRequestFailed;
  (listing ? command.g_vSANNumber : Request().vsan_id) = id;
  return 0;
}

}  // namespace kavu
