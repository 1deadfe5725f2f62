// Help: virtual ports, quality of service and link settings.
#include "cli/help/topics.h"

namespace kavu {

// A number means different things with and without auto. "create auto 10" asks for ten ports with
// generated names, while "create 10" asks for one port whose name has 0x10 as its second byte.
constexpr HelpTopic kVirtualPortUsage = {
    .title = "N_PortID Virtualization (NPIV) Command",
    .body = R"(
USAGE:
    trevix -vp <hba> list all | <wwpn>
    trevix -vp <hba> create auto [<count> | max]
    trevix -vp <hba> create <byte>
    trevix -vp <hba> delete all | <wwpn>

    Lists, creates or deletes the virtual ports of a physical port.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <wwpn>      Port name of a virtual port
    auto        Generates the names of the new ports
    <count>     Number of ports to create, 1-63; max creates as many as the port can carry
    <byte>      Second byte of the new port's name, in hex, 04-FF

EXAMPLE:
    trevix -vp 0 create auto)",
};

// Each entry pairs a setting with the text that DisplayHelpTopic prints when that setting is on.
// The bodies start with two line breaks: PrintBody drops the first, and the second leaves an empty
// line in front of the heading. The array has to be defined before kQoSUsage, which refers to it.
constexpr HelpSection kQoSSections[] = {
    {"node.hba.virtual.qos.enable", R"(

NPIV Quality of Service (QoS)
    trevix -qos <hba> info --vp all | <wwpn> [--per | --spd]
    trevix -qos <hba> --vp <wwpn> <setting>... [--vp <wwpn> <setting>...]...

    --per, --spd           Shows bandwidth as a percentage or as a speed
    --pri <level>          Priority: low, medium or high
    --bwper <percent>      Share of the bandwidth, 0-100
    --bwspd <speed> [Gbps | Mbps]
    --lock <0 | 1>         Locks the setting
    --enable <0 | 1>       Switches QoS on or off

    One command line uses only one of --pri, --bwper and --bwspd.)"},
    {"node.hba.virtual.vf.enable", R"(

Virtual Fabric Quality of Service (QoS)
    trevix -qos <hba> info --vf <fabric>
    trevix -qos <hba> --vf <fabric> --pri <priority> [--vf <fabric> --pri <priority>]...

    <fabric>               Virtual fabric number, 0-127
    <priority>             0-7)"},
};

// The body is printed whatever the settings are, and the sections follow it. With neither setting
// on, the output ends after the body. This is the one topic in this file that has sections.
constexpr HelpTopic kQoSUsage = {
    .title = "NPIV Port Quality of Service (QoS) Command",
    .body = R"(
USAGE:
    This feature is not available on current OS platform.)",
    .sections = kQoSSections,
};

// The forms without a speed show it and those with a speed set it: "-q 0 -targets" reads, "-q 0
// -targets 8" writes. The number is the speed itself in Gbps, unlike DataRate in
// kSetHBAParametersUsage, where 8 Gb is written as 4.
constexpr HelpTopic kTargetLinkSpeedUsage = {
    .title = "Storage Device Tessmoor Factor (PTLVQ) Command",
    .body = R"(
USAGE:
    trevix -q <hba> | all  [-targets]
    trevix -q <hba> <wwpn>
    trevix -q <hba> | all  -targets <speed>
    trevix -q <hba> <wwpn> <speed> [<wwpn> <speed>]...

    Shows or sets the speed at which a port talks to each target.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    -targets    (-t) Every target
    <wwpn>      Port name of one target
    <speed>     1, 2, 3, 4, 8, 10, 16, 32, 64 or 128 Gbps

EXAMPLE:
    trevix -q 0 -targets 8)",
};

// ChooseTopic shows this topic for bSmartSANQoS. The example is quoted because a shell may take
// the square brackets for a file name pattern; it gives LUNs 0, 1, 2 and 3 level 2. Of the two
// parentheses at the end, the first belongs to the text and the second closes the raw string.
constexpr HelpTopic kLunQoSUsage = {
    .title = "Storage Device Lun QoS Configuration Command",
    .body = R"(
USAGE:
    trevix -lunqos <hba> --info <wwpn>
    trevix -lunqos <hba> --configure <wwpn> Lun[<range>]=<level>...
    trevix -lunqos <hba> --save

    Shows, changes or saves the priority of a target's LUNs.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <wwpn>      Port name of the target
    <range>     One LUN or <first>-<last>, 0-255; the brackets are typed as they stand
    <level>     1, 2 or 3

EXAMPLE:
    trevix -lunqos 0 --configure 50:06:01:68:b0:00:00:01 'Lun[0-3]=2'     (a disk of the lab machine))",
};

// Unlike the other actions, --stats is listed for one port and not for all. --info reports the
// switch, --stats the error counts, and --clear resets the counts without being a way to switch
// correction off.
constexpr HelpTopic kAdapterHostFECSupportsUsage = {
    .title = "HBA Forward Error Correction (FEC) Command",
    .body = R"(
USAGE:
    trevix -fec <hba> | all  --info | --enable | --disable | --clear
    trevix -fec <hba> --stats

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --info      Shows whether error correction is on
    --enable    Switches it on
    --disable   Switches it off
    --stats     Shows the counts of corrected and uncorrectable errors
    --clear     Resets those counts
    --ports     Takes in every port of the adapter

EXAMPLE:
    trevix -fec 0 --info)",
};

// BB_SC_N is an exponent in Fibre Channel: the 8 in the example stands for 2^8, or 256, frames
// between two recovery primitives. The upper limit of 15 is the largest four-bit value. LF differs
// from the option of that name in kHBAStatisticsUsage, since here the readings do not go into the
// file.
constexpr HelpTopic kAdapterBBCreditsUsage = {
    .title = "HBA Buffer-to-buffer Credits Recovery (BBCR) Command",
    .body = R"(
USAGE:
    trevix -bbcr <hba> | all  --info
    trevix -bbcr <hba> | all  --enable | --disable  <number>
    trevix -bbcr <hba> --stats [<option> <value>]...

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --info      Shows the credits and the state of credit recovery
    --enable    Switches recovery on
    --disable   Switches it off
    <number>    State change number (BB_SC_N), 1-15; --disable also takes 0
    --ports     Takes in every port of the adapter
    --stats     Shows the credit counters at intervals
    AP          (AutoPoll) Number of readings, 0-256; 0 runs until stopped
    SR          (SetRate) Seconds between readings, 1 or 5-300
    LF          (LogToFile) Writes the host information into this CSV file; the readings
                are shown only

EXAMPLE:
    trevix -bbcr 0 --enable 8)",
};

// Shown for bSmartSAN. The similarly named bSmartSANQoS leads to kLunQoSUsage instead, so the two
// rows in ChooseTopic must not be merged.
constexpr HelpTopic kSmartSANCmdLineUsage = {
    .title = "HBA Smart SAN Configuration Command",
    .body = R"(
USAGE:
    trevix -ss <hba> | all  --info | --enable | --disable

    Shows or switches the driver's support for Smart SAN fabric services.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

EXAMPLE:
    trevix -ss 0 --info)",
};

// The usage line has no switch because the work is done in the menus, yet ChooseTopic still
// reaches this topic through bEConf. The order of the two path settings in the text matters: the
// source path counts only when the config path does not name a folder.
constexpr HelpTopic kEConfigUsage = {
    .title = "HBA StrongSwan Plugin for Quillane Configuration Command",
    .body = R"(
USAGE:
    trevix

    Encryption of Fibre Channel traffic is set up in the menus. They edit auth-els.conf in the
    folder that node.agent.edif.config.path, or else node.agent.edif.source.path, names in
    vospi.properties or in /etc/agent.properties.

EXAMPLE:
    trevix)",
};

}  // namespace kavu
