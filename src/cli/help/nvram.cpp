// Help: adapter parameters and boot devices.
#include "cli/help/topics.h"

namespace kavu {

// Values are codes for some parameters and plain quantities for others: "DR 4" selects 8Gb, while
// "LR 16" means sixteen retries. Full names and aliases can be mixed in one command, as the
// example does with FrameSize and LR. For the switches in the second table, "EF 1" and
// "EnableFCTape Enable" say the same. The word default and the template names take the place of
// the parameter pairs. The columns are aligned with blanks, so a new row has to keep their widths.
constexpr HelpTopic kSetHBAParametersUsage = {
    .title = "Adapter NVRAM Configuration Command",
    .body = R"(
USAGE:
    trevix -n <hba> | all  <parameter> <value> [<parameter> <value>]...
    trevix -n <hba> | all  default
    trevix -n <hba> | all  RQT | JX | VTK | CRVN | PLV | JXQ

    Changes parameters, restores the factory defaults, or loads the settings of an OEM template.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

    Parameter                  Alias  Values
    DataRate                   DR     0 1Gb, 1 2Gb, 2 auto, 3 4Gb, 4 8Gb, 5 16Gb, 6 32Gb, 7 64Gb
    ConnectionOption           CO     0 loop, 1 point to point, 2 loop preferred (3: 1Gb HBAs)
    FrameSize                  FR     512, 1024, 2048, 2112
    HardLoopID                 HD     0-125
    MaximumLunsPerTarget       ML     0, 8, 16, 32, 64, 128, 256
    ResetDelay                 RD     0-255 seconds
    LoginRetryCount            LR     0-255
    PortDownRetryCount         PD     0-255
    LinkDownTimeout            LT     0-240 seconds
    ExecutionThrottle          ET     1-65535
    OperationMode              OM     0, 5, 6
    InterruptDelayTimer        ID     0-255

    These take 1 or Enable, 0 or Disable:
    EnableFCTape               EF     EnableHardLoopID           HL
    EnableLipFullLogin         FL     EnableLipReset             LP
    EnableTargetReset          TR     EnableExtendedLogging      EL
    EnableBIOS                 EB     DescendingLoopIDSearch     DS
    EnableLR                   EE     EnableSelectableBoot       ES
    EnableFabricAssignWWN      FN     EnableFabricAssignBootLun  FB
    EnableDPort                DP     EnableDistanceSupport      ED
    EnableMinSpeed             MS     PreferFCP                  PF
    EnableZEFN                 EC     EnableSelectiveLogin       SL
    EnableSelectiveLUN         LL     ForceWorldLogin            WL
    NVMeEnable                 NE     PortDisable                PS
    FabricPriority             FP     VirtualLane                VL

    Not every adapter has every parameter; -c shows those of a port.

EXAMPLE:
    trevix -n 0 FrameSize 2048 LR 16)",
};

// Four flags lead here: bUpdateRawNVRAM, bSaveNVRAMToFile and bLoadNVRAMTemplate in one row of
// ChooseTopic, and bUpdateGlobalNVRAM in a later one. The text therefore has to cover both -r and
// -gnvl. The extension is replaced, not kept: "save port0.txt" gives port0.dat and "dump
// port0.txt" gives port0.bin. Saving is listed for one port, loading also for all.
constexpr HelpTopic kNVRAMUpdateUsage = {
    .title = "Adapter NVRAM Update and Save Command",
    .body = R"(
USAGE:
    trevix -r <hba> | all  <file> [--force]
    trevix -r <hba> save <file>
    trevix -r <hba> dump <file>
    trevix -gnvl <hba> | all  <file>

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <file>      Loads the NVRAM from this file
    --force     Also loads a file made for another board; needs
                node.hba.nvram.program.enable=1 in vospi.properties
    save        Saves the NVRAM as text; the file's extension becomes .dat
    dump        Saves the NVRAM as it is stored; the file's extension becomes .bin
    -gnvl       Loads a global NVRAM file

EXAMPLE:
    trevix -r 0 save port0.dat)",
};

// The sample serial number has the required 13 characters and ends in K12345, a letter and five
// digits that lie between the two limits. A replacement has to meet both conditions. The setting
// is the same one that --force needs in kNVRAMUpdateUsage, so switching it on opens both commands.
constexpr HelpTopic kProgramNVRAMUsage = {
    .title = "Program HBA NVRAM Command",
    .body = R"(
USAGE:
    trevix -pn <hba> <option> <value> [<option> <value>]

    Programs an adapter's identity. Needs node.hba.nvram.program.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    SerialNo    (SN) 13 characters; the last six run from a00000 to u97151
    MultiPort   (MP) 1 for an adapter with several ports, else 0

EXAMPLE:
    trevix -pn 0 SN RFD2041K12345 MP 1)",
};

// The arguments are positional, so the node name must come before the port name. Without a mode
// the command works on the BIOS settings; SL, LL, WL and NE are listed only for --uefi and --nvme,
// so "enable SL" needs one of those modes. Both ways of naming slots give eight: prim with alt1 to
// alt7, or drive0 to drive7. The controller ID is read as hex, so 10 means sixteen, while the
// namespace ID is given as an ordinary number.
constexpr HelpTopic kBootDeviceSelectionUsage = {
    .title = "Boot-from-SAN Parameters and Drive Mapping Command",
    .body = R"(
USAGE:
    trevix -e <hba> | all  view | info [<mode>]
    trevix -e <hba> enable [<parameter>]... [<mode>]
    trevix -e <hba> disable [<parameter>... | <slot> | all] [<mode>]
    trevix -e <hba> <wwnn> <wwpn> <lun> [<slot>] [<mode>]
    trevix -e <hba> 0 0 0
    trevix -e <hba> <wwnn> <wwpn> <namespace> [<nqn> <controller>] <enable> <slot> --nvme

    Shows the boot settings (view and info are the same), switches booting on or off, sets a boot device or clears one.
    "0 0 0" clears the primary device and lets the BIOS boot from the first one that it finds.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <mode>      --bios (the default), --uefi or --nvme
    <wwnn>      Node name of the target
    <wwpn>      Port name of the target
    <lun>       LUN number, 0-65534
    <slot>      prim, alt1 to alt7; or drive0 to drive7
    <namespace> NVMe namespace ID, 0-65534
    <nqn>       Name of the NVMe subsystem, at most 256 characters
    <controller>  NVMe controller ID in hex, 0-FFFF
    <enable>    1 to boot from this entry, else 0
    <parameter> EB (EnableBIOS), ES (EnableSelectableBoot), FB (EnableFabricAssignBootLun);
                with --uefi or --nvme also SL (EnableSelectiveLogin), LL (selective LUN login),
                WL (ForceWorldLogin) and NE (NVMeEnable)

EXAMPLE:
    trevix -e 0 view --uefi)",
};

}  // namespace kavu
