#include "inventory/probe/readiness.h"

#include "frame/clock.h"
#include "frame/log.h"
#include "inventory/probe/scsi_commands.h"

namespace kavu {
namespace {

constexpr int kTries = 10;
constexpr unsigned kSecondsBetweenTries = 1;
constexpr uint16_t kLastLunTried = 4095;

enum class Retry { kNo, kAtOnce, kAfterSleep };

ScsiReply TestUntilSettled(const ScsiNexus& nexus, Retry (*retry_after)(const ScsiReply&)) {
  ScsiReply reply;
  for (int tries = 0; tries < kTries; ++tries) {
    reply = SendTestUnitReady(nexus);
    const Retry retry = retry_after(reply);
    if (retry == Retry::kNo) break;
    if (retry == Retry::kAfterSleep) OSSSleep(kSecondsBetweenTries);
  }
  return reply;
}

// This LUN will not do, but another of the target may.
bool IsWrongLun(const ScsiReply& reply) {
  return reply.Is(kSenseNotReady, kAscInvalidOpcode) ||
         reply.Is(kSenseNotReady, kAscLunNotConfigured);
}

Retry TargetRetry(const ScsiReply& reply) {
  if (reply.status == zdm::kBusy || reply.Is(kSenseUnitAttention)) return Retry::kAfterSleep;
  return IsWrongLun(reply) ? Retry::kAtOnce : Retry::kNo;
}

Retry LunRetry(const ScsiReply& reply) {
  if (reply.status == zdm::kBusy) return Retry::kAfterSleep;
  return reply.Is(kSenseUnitAttention) ? Retry::kAtOnce : Retry::kNo;
}

bool IsPassivePath(const ScsiReply& reply) {
  return reply.Is(kSenseNotReady, kAscNotReady) || reply.Is(kSenseIllegalRequest, kAscNotReady);
}

bool IsPresent(const ScsiReply& reply) {
  return reply.ok() || reply.status == zdm::kReservationConflict || IsPassivePath(reply);
}

bool LacksMedium(const ScsiReply& reply) {
  return reply.checked() && reply.key() != kSenseUnitAttention &&
         reply.asc() == kAscMediumNotPresent;
}

bool LacksLun(const ScsiReply& reply) {
  return reply.Is(kSenseIllegalRequest, kAscLunNotSupported, 0);
}

bool LacksSense(const ScsiReply& reply) { return reply.Is(kSenseNone, 0, 0); }

void LogSense(const char* function, const ScsiReply& reply) {
  CoreLogMessage(kLogInfo,
                 "%s: SCSI check (retries exhausted) - Sense key:  0x%x, asc:  0x%x, ascq:  0x%x",
                 function, reply.key(), reply.asc(), reply.ascq());
}

}  // namespace

int CheckTargetReady(const DeviceRecord& port, const TargetRecord& target) {
  ScsiReply reply;
  for (uint16_t lun = 0; lun <= kLastLunTried; ++lun) {
    reply = TestUntilSettled({port, target, lun}, TargetRetry);
    if (!IsWrongLun(reply)) break;
  }
  if (IsPresent(reply) || LacksLun(reply) || reply.Is(kSenseIllegalRequest, kAscInvalidOpcode, 0)) {
    return 0;
  }
  if (LacksSense(reply)) {
    CoreLogMessage(kLogInfo,
                   "CheckTargetReady: SCSI check with invalid sense data (0x00): Ignoring...");
    return 0;
  }
  if (LacksMedium(reply)) {
    CoreLogMessage(kLogInfo, "CheckTargetReady: SCSI check Media Not Present: Ignoring...");
    return 0;
  }
  if (reply.checked()) {
    LogSense(__func__, reply);
    return -1;
  }
  CoreLogMessage(kLogInfo, "CheckTargetReady: Target failed Test Unit Ready (0x%x) (%s)",
                 reply.status, reply.text());
  return kTargetUnanswered;
}

int CheckLunReady(const DeviceRecord& port, const TargetRecord& target, uint16_t lun,
                  bool& passive) {
  const ScsiReply reply = TestUntilSettled({port, target, lun}, LunRetry);
  passive = IsPassivePath(reply);
  if (IsPresent(reply) || LacksMedium(reply)) return 0;
  const bool unanswered = !LacksLun(reply) && !LacksSense(reply) && !reply.checked();
  if (LacksLun(reply) || LacksSense(reply)) {
    CoreTrace("CheckLunReady: LUN %u is not supported or gave no sense data", lun);
  } else if (reply.checked()) {
    LogSense(__func__, reply);
  } else {
    CoreLogMessage(kLogInfo, "CheckLunReady: Lun %u failed Test Unit Ready (0x%x) (%s)", lun,
                   reply.status, reply.text());
  }
  CoreLogMessage(
      kLogInfo,
      "CheckLunReady: will NOT add LUN %u to target (CheckLunReady failed, %s check-condition)...",
      lun, reply.checked() ? "SCSI" : "non-SCSI");
  return unanswered ? kLunUnanswered : -1;
}

}  // namespace kavu
