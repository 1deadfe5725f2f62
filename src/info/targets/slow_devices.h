// The targets that the driver reports as congested.
#pragma once

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

inline constexpr int kFabricWithoutCongestionManagement = 261;

// In text or XML. Unless `list`, it finds none. The result is that of the last target listed.
int ListAdapterSanCongMgmtSlowDevices(DeviceRecord& port, bool list = true);

// One target's block, an offline one's showing its state. Always 0.
int SANCongestionTargetInfo(const DeviceRecord& port, const TargetRecord& target);
// Its Target element. Always 0.
int XML_EmitSANCongestionTargetInfo(const DeviceRecord& port, const TargetRecord& target);

// The CongestionInfo element of the report on everything, from the targets as last read.
void EmitCongestedTargets(DeviceRecord& port);

}  // namespace kavu
