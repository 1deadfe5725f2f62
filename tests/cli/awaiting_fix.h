// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each rule that a finding broke awaits the entry whose line, fault and rule it holds;
// a finding all of whose rules await one does not fail its test, which is skipped with the
// reasons instead. Remove an entry once its fix is in, and the sweep holds those rules again.
#pragma once

#include <span>

#include "support/sweep.h"

namespace kavu::test {

// The several-items sweep fails a call on port 1 of its machine (port 0 for a port's own virtual
// ports, targets and LUNs); "port 1:" is the judge's rule that the words say what holds there.
inline constexpr Awaiting kAwaitingEntries[] = {
    // walks over several items
    {"walks over several items", "-i all", "", "after a failure on port",
     "ends 0 or 201 after "
     "ZDGetAdapterLockdownState,ZDGetBoardTemp,ZDGetNVMeHostInfo,ZDSendCTPassThru failed on the "
     "port swept"},
    {"walks over several items", "-i all", "", "never names port",
     "never names the port whose "
     "ZDGetAdapterLockdownState,ZDGetBoardTemp,ZDGetNVMeHostInfo,ZDSendCTPassThru failed"},
    {"walks over several items", "-q all", "", "after a failure on port",
     "ends 0 or 201 after ZDGetTargetTLVQLinkSpeed,ZDSendScsiInquiryCmdFC failed on the port "
     "swept"},
    {"walks over several items", "-t 1", "", "after a failure on port",
     "ends 0 or 201 after ZDGetNVMeTargetInfo,ZDSendScsiInquiryCmdFC failed on the port swept"},
    {"walks over several items", "-t all", "", "after a failure on port",
     "ends 0 or 201 after ZDGetNVMeTargetInfo,ZDSendScsiInquiryCmdFC failed on the port swept"},
    {"walks over several items", "-z 1", "", "after a failure on port",
     "ends 0 or 201 after "
     "ZDGetAdapterLockdownState,ZDGetBoardTemp,ZDGetDiscTargetProperty,ZDGetNVMeHostInfo,"
     "ZDGetNVMeTargetInfo,ZDGetOptionRomEx,ZDGetOptionRomLayout,ZDGetSFPData,ZDGetVariableValue,"
     "ZDSendCTPassThru,ZDSendScsiInquiryCmdFC,ZDSendScsiPassThruFC,ZDSendScsiReadCapacityCmdFC,"
     "ZDSendScsiReportLunsCmdFC failed on the port swept"},
    {"walks over several items", "-z all", "", "after a failure on port",
     "ends 0 or 201 after "
     "ZDGetAdapterLockdownState,ZDGetBoardTemp,ZDGetNVMeHostInfo,ZDGetNVMeTargetInfo,"
     "ZDGetOptionRomEx,ZDGetOptionRomLayout,ZDGetSFPData,ZDGetVariableValue,ZDSendCTPassThru,"
     "ZDSendScsiInquiryCmdFC,ZDSendScsiPassThruFC,ZDSendScsiReadCapacityCmdFC,"
     "ZDSendScsiReportLunsCmdFC failed on the port swept"},
    {"walks over several items", "-bbcr all --enable 8", "",
     "port 0: says that it succeeded, but what is in force there is not what the clean run left: "
     "port 0 board config",
     "the facts of port 0 are its card's whole board config, whose slot of port 1 keeps its old "
     "setting after port 1 failed; port 0's own change is in force, as its line says"},
    // documents under -x
    {"documents under -x", "-dm all general", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetSFPData failed"},
    {"documents under -x", "-i all", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetNVMeHostInfo failed"},
    {"documents under -x", "-t 1", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetNVMeTargetInfo,ZDSendScsiInquiryCmdFC failed"},
    {"documents under -x", "-t all", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetNVMeTargetInfo,ZDSendScsiInquiryCmdFC failed"},
    {"documents under -x", "-z 1", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose "
     "ZDGetDiscTargetProperty,ZDGetNVMeHostInfo,ZDGetNVMeTargetInfo,ZDGetOptionRomEx,"
     "ZDGetOptionRomLayout,ZDGetSFPData,ZDGetVariableValue,ZDSendScsiInquiryCmdFC,"
     "ZDSendScsiPassThruFC,ZDSendScsiReadCapacityCmdFC,ZDSendScsiReportLunsCmdFC failed"},
    {"documents under -x", "-z 1", "", "statuses in its document",
     "writes a status for each adapter beside the document's "
     "(ZDGetDiscTargetProperty,ZDGetNVMeHostInfo,ZDGetNVMeTargetInfo,ZDGetOptionRomEx,"
     "ZDGetOptionRomLayout,ZDGetSFPData,ZDGetVariableValue,ZDSendScsiInquiryCmdFC,"
     "ZDSendScsiPassThruFC,ZDSendScsiReadCapacityCmdFC,ZDSendScsiReportLunsCmdFC)"},
    {"documents under -x", "-z all", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose "
     "ZDGetNVMeHostInfo,ZDGetNVMeTargetInfo,ZDGetOptionRomEx,ZDGetOptionRomLayout,ZDGetSFPData,"
     "ZDGetVariableValue,ZDSendScsiInquiryCmdFC,ZDSendScsiPassThruFC,ZDSendScsiReadCapacityCmdFC,"
     "ZDSendScsiReportLunsCmdFC failed"},
    {"documents under -x", "-z all", "", "statuses in its document",
     "writes a status for each adapter beside the document's "
     "(ZDGetDiscTargetProperty,ZDGetNVMeHostInfo,ZDGetNVMeTargetInfo,ZDGetOptionRomEx,"
     "ZDGetOptionRomLayout,ZDGetSFPData,ZDGetVariableValue,ZDOpenDevice,ZDSendScsiInquiryCmdFC,"
     "ZDSendScsiPassThruFC,ZDSendScsiReadCapacityCmdFC,ZDSendScsiReportLunsCmdFC)"},
    // writers beyond regions
    {"writers beyond regions", "the menus typed 1,11,", "ZDSetTargetTLVQLinkSpeed",
     "fails with the old in force, but says that another is",
     "after a speed refused once the adapter took it, the adapter runs at the new speed, which the "
     "words and the reports say, while the property files keep the old, as a failed change leaves "
     "them; the judge reads no speed from the adapter, only the files"},
};

inline constexpr std::span<const Awaiting> kAwaitingFix = kAwaitingEntries;

}  // namespace kavu::test
