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
    {"walks over several items", "-bbcr all --enable 8", "", "after a damaged write",
     "prints the clean run's closing success after ZDUpdateOptionRomEx2 damaged a write"},
    {"walks over several items", "-bbcr all --enable 8", "", "port 1:",
     "does not say what holds on port 1 after "
     "ZDGetFlashUpdateCapabilities,ZDGetOptionRomEx,ZDGetOptionRomLayout,ZDUpdateOptionRomEx2 "
     "failed"},
    {"walks over several items", "-fec all --disable", "", "after a damaged write",
     "prints the clean run's closing success after ZDUpdateOptionRomEx2 damaged a write"},
    {"walks over several items", "-i all", "", "after a failure on port",
     "ends 0 or 201 after "
     "ZDGetAdapterLockdownState,ZDGetBoardTemp,ZDGetNVMeHostInfo,ZDSendCTPassThru failed on the "
     "port swept"},
    {"walks over several items", "-i all", "", "never names port",
     "never names the port whose "
     "ZDGetAdapterLockdownState,ZDGetBoardTemp,ZDGetNVMeHostInfo,ZDSendCTPassThru failed"},
    {"walks over several items", "-n all FR 1024", "", "after a failure on port",
     "ends 0 or 201 after ZDReloadNvramAndInitFw,ZDSetVariableValue failed on the port swept"},
    {"walks over several items", "-n all FR 1024", "", "which it could not open",
     "changes the port that it could not open, or its card through the other port"},
    {"walks over several items", "-n all default", "", "after a failure on port",
     "ends 0 or 201 after ZDReloadNvramAndInitFw failed on the port swept"},
    {"walks over several items", "-n all default", "", "which it could not open",
     "changes the port that it could not open, or its card through the other port"},
    {"walks over several items", "-q all", "", "after a failure on port",
     "ends 0 or 201 after ZDGetTargetTLVQLinkSpeed,ZDSendScsiInquiryCmdFC failed on the port "
     "swept"},
    {"walks over several items", "-r all port0.dat", "", "after a failure on port",
     "ends 0 or 201 after ZDReloadNvramAndInitFw,ZDSetVariableValue failed on the port swept"},
    {"walks over several items", "-r all port0.dat", "", "which it could not open",
     "changes the port that it could not open, or its card through the other port"},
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
    // documents under -x
    {"documents under -x", "-bbcr all --info", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetOptionRomEx,ZDGetOptionRomLayout failed"},
    {"documents under -x", "-dm all general", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetSFPData failed"},
    {"documents under -x", "-fec all --info", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose "
     "ZDGetOptionRomEx,ZDGetOptionRomLayout,ZDGetVariableValue failed"},
    {"documents under -x", "-i all", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetNVMeHostInfo failed"},
    {"documents under -x", "-n all FR 1024", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDReloadNvramAndInitFw,ZDSetVariableValue failed"},
    {"documents under -x", "-n all default", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDReloadNvramAndInitFw failed"},
    {"documents under -x", "-r all port0.dat", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDReloadNvramAndInitFw,ZDSetVariableValue failed"},
    {"documents under -x", "-sp all table.dat", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDOpenDevice failed"},
    {"documents under -x", "-t 1", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetNVMeTargetInfo,ZDSendScsiInquiryCmdFC failed"},
    {"documents under -x", "-t all", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDGetNVMeTargetInfo,ZDSendScsiInquiryCmdFC failed"},
    {"documents under -x", "-u all table.dat", "", "its ErrorMsg leaves",
     "its ErrorMsg does not name the port whose ZDOpenDevice failed"},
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
    {"documents under -x", "-bbcr all --enable 8 -x", "",
     "fails with a document that has no error message",
     "the ports' refusals stand as text lines in the document, whose one status has no message"},
    {"documents under -x", "-bbcr all --enable 8 -x", "", "its ErrorMsg leaves",
     "the ErrorMsg does not name port 1, whose read failed"},
    {"documents under -x", "-bbcr all --enable 8 -x", "", "says Status 1 with an empty ErrorMsg",
     "its one status fails without a message"},
    {"documents under -x", "-fec all --disable -x", "",
     "fails with a document that has no error message",
     "the ports' refusals stand as text lines in the document, whose one status has no message"},
    {"documents under -x", "-fec all --disable -x", "", "its ErrorMsg leaves",
     "the ErrorMsg does not name port 1, whose read failed"},
    {"documents under -x", "-fec all --disable -x", "", "says Status 1 with an empty ErrorMsg",
     "its one status fails without a message"},
    // states and unopened ports
    {"states and unopened ports", "the menus typed 1,4,2,2,2,6,1,2,9,,99", "ZDSendScsiPassThruFC",
     "fails in the menus without a word of its own",
     "with the first target's ready check failed the target is offline, and the menu's keys find "
     "no LUN of it: the menu says nothing of the target's state"},
    {"states and unopened ports", "-kr 0 TC 5 TI 1", "",
     "fails with a step's success as its last words",
     "on a SAN with a target offline, the loopback ends 42 with a row of the test that passed as "
     "its last words"},
};

inline constexpr std::span<const Awaiting> kAwaitingFix = kAwaitingEntries;

}  // namespace kavu::test
