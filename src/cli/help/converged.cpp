// Help: the Tolva chip and the converged network adapters.
#include "cli/help/topics.h"

namespace kavu {

constexpr HelpTopic kTolvaUsage = {
    .title = "FCoE Engine Supported Commands (MXE8042 CNA) Command",
    .body = R"(
USAGE:
    trevix -fcoe <hba> --info
    trevix -fcoe <hba> --loadfw <file>
    trevix -fcoe <hba> --getparam <port>
    trevix -fcoe <hba> --setparam <port> <parameter> <value> [<parameter> <value>]...
    trevix -fcoe <hba> --mon --nsl <port>
    trevix -fcoe <hba> --log --list | --id <number>

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <port>      --port0 or --port1
    --info      Model and firmware version of the FCoE engine
    --loadfw    Updates its firmware from <file>
    --mon       Shows its statistics
    --log       Lists its logs, or shows one

    Parameter            Alias  Values
    PortSelection        PS     0, 1
    PortType             AT     0 access, 1 trunk
    PauseType            PT     1 standard pause, 2 priority flow control
    COS                  CS     0-7
    PriorityPauseMask    PM     Priorities 0-7, joined by commas
    FCoEConfigMin        FI     0, 1
    FCoEConfigMax        FA     0, 1
    FCoEConfigEnable     FE     0, 1

EXAMPLE:
    trevix -fcoe 4 --getparam --port0     (the MXE8042 of the converged machine))",
};

constexpr HelpSection kTolvaSections[] = {
    {"node.tolva.params.retrycount.enable", R"(

   FCoE Retry Count Parameter:
    RetryCount           RC     0-255)"},
    {"node.tolva.params.updatefwtimeout.enable", R"(

   FCoE Firmware Update TimeOut Parameter:
    FwUpdateTimeOut      UT     0-65535)"},
    {"node.tolva.params.timeout.enable", R"(

   FCoE TimeOut:
    TolvaTimeOut         MT     0-65535)"},
    {"node.tolva.params.fcmap.enable", R"(

   FCoE FC-MAP Parameter:
    FCMap                FM     XX-XX-XX (a hexadecimal number))"},
    {"node.tolva.mon.asic.enable", R"(

   FCoE ASIC Statistics:
    trevix -fcoe <hba> --mon --asic)"},
    {"node.tolva.mon.cpu.enable", R"(

   FCoE CPU Statistics:
    trevix -fcoe <hba> --mon --cpu)"},
    {"node.tolva.mon.fc.enable", R"(

   FCoE FC Statistics:
    trevix -fcoe <hba> --mon --fc --port0 | --port1 | --lif0 | --lif1)"},
    {"node.tolva.mon.ethernet.enable", R"(

   FCoE Ethernet Statistics
    trevix -fcoe <hba> --mon --eth --port0 | --port1 | --lif0 | --lif1)"},
    {"node.tolva.diag.memory.enable", R"(

   FCoE Memory Access:
    trevix -fcoe <hba> --diag --read | --write | --modwrite  [<option> <value>]...
    AD          (--Address) Start address
    DS          (--Size) Number of bytes, up to 32768
    HD          (--Bytes) The byte that --modwrite stores, 0x10-0xFF
    OS          (--Offset) Offset of that byte, up to 32768
    A value is decimal unless it starts with 0x.)"},
    {"node.tolva.logs.panic.enable", R"(

   FCoE Panic Log:
    trevix -fcoe <hba> --log --panic)"},
    {"node.tolva.reset.fcoe.enable", R"(

   FCoE Reset:
    trevix -fcoe <hba> --reset)"},
};

constexpr HelpTopic kTolvaExtendedUsage = {
    .title = "FCoE Engine Extended Commands",
    .body = R"(
    Further parameters and commands are listed here when vospi.properties switches them on.)",
    .sections = kTolvaSections,
};

constexpr HelpTopic kCNAUsage = {
    .title = "Converged Network Adapter (CNA) Commands",
    .body = R"(
USAGE:
    trevix -cna <hba> --geninfo
    trevix -cna <hba> | all  --updatecfg <file>
    trevix -cna <hba> --savecfg | --updatebrdcfg | --savebrdcfg  <file>
    trevix -cna <hba> --updateiscsipara | --updateiscsifd  <file>
    trevix -cna <hba> --dcb --info | --set <parameter> <value>...
    trevix -cna <hba> --fcf --info | --set <parameter> <value>...
    trevix -cna <hba> --tlv --detail | --raw
    trevix -cna <hba> --mon --dce [<option> <value>]...

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --geninfo   General information
    --updatecfg, --savecfg          Updates or saves the MPI configuration table
    --updatebrdcfg, --savebrdcfg    Updates or saves the board configuration
    --updateiscsipara               Updates the iSCSI parameters
    --updateiscsifd                 Updates the iSCSI factory defaults
    --tlv       The DCBX TLVs, decoded or as bytes

    --dcb       Data center bridging:
      PortAccessNo       PN     0, 1
      DCBXEnable         DE     0, 1
      SANPriorityCoS     SC     0-7
      FCPriorityCoS      FC     0-7
      PortPauseType      PT     0 none, 1 standard pause, 2 per priority pause
      PriorityTxtMode    PM     0, 1
      SANBandwidthPerc   SP     0-100
      SANUnusedBwToLAN   SU     0, 1
      LANUnusedBwToSAN   LU     0, 1

    --fcf       VLAN of the primary FCoE forwarder:
      SelectionEnable    SE     0, 1
      VlanID             VI     The VLAN's number

    --mon       Ethernet statistics:
      AutoPoll           AP     Number of readings, 0-256; 0 runs until stopped
      SetRate            SR     Seconds between readings, 0 or 5-300
      Details            DT     0 absolute, 1 rate, 2 baseline

EXAMPLE:
    trevix -cna 0 --dcb --info     (on the converged machine))",
};

}  // namespace kavu
