// Help: flash images, their versions, and dumps.
#include "cli/help/topics.h"

namespace kavu {

constexpr HelpTopic kFirmwareUpdateUsage = {
    .title = "Adapter Flash Update Command",
    .body = R"(
USAGE:
    trevix -b <hba> | all  <image> [-gnvl <file>]
    trevix -b <hba> | all  -rg <region> <image>
    trevix -b <hba> | all  --activate <0 | 1> <image>
    trevix -b <hba> | all  -op <0 | 1 | 2> [-src <file>]
    trevix -b <hba> save <file>

    Writes an image to the adapter's flash, or saves the flash to a file.
    Do not switch the host off while an update runs.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    -gnvl       Loads this global NVRAM file after a successful update
    -rg         Updates one region: all, boot, fw, fw8300fc, fw8300fcoe, fw2700 or fw2800.
                boot needs node.hba.utility.bootupdate.enable=1 in vospi.properties,
                the fw regions need node.hba.utility.fwupdate.enable=1
    --activate  (-act) 1 activates the new firmware at once, 0 at the next start
    -op         Updates as the flash control file says, under update policy 0, 1 or 2
    -src        Names the flash control file
    --force     Keeps the adapter from resetting after the writes, so that a reboot must follow:
                on the converged adapters and on a 27xx updated offline; elsewhere it changes
                nothing (the writes of a 28xx, or of a 27xx online, never reset it)
    --ports     Takes in every port of the adapter
    --24xx, --25xx, --26xx, --268x, --27xx, --28xx, --81xx, --82xx, --83xx
                Limits the update to one adapter family

EXAMPLE:
    trevix -b 0 image.bin     (needs an image of the adapter's family))",
};

constexpr HelpTopic kGetAdapterFlashRegionVersionUsage = {
    .title = "HBA Flash Memo Block (FMB) Command",
    .body = R"(

USAGE:
    trevix -mbiv <hba> [<option> | <image>]
    trevix -mbiv <hba> --chk | --rpt | --sc  <image>

    Shows the multi-boot image version of an adapter, or that of an image file.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --mbi       Multi-boot image version from the flash memo block
    --ffv       Family firmware version from the flash memo block
    --rec       The whole flash memo block
    --oup       Family firmware version in short form
    --crbinit   CRB initialization version
    --pegtune   Pegtune version
    --info      The active flash regions
    --prim, --sec          Makes the primary or secondary firmware active
    --fbcprim, --fbcsec    The same for the FC board configuration
    --nvrprim, --nvrsec    The same for the NVRAM
    --chk       Checks an image against the adapter
    --rpt       Checks it and reports on each component
    --sc        Scans the contents of an image

EXAMPLE:
    trevix -mbiv 0 --info)",
};

constexpr HelpTopic kGetFirmwareDumpUsage = {
    .title = "HBA Firmware Dump Command",
    .body = R"(
USAGE:
    trevix -fwdump <hba> <file> [--type raw | txt]

    Saves the firmware dump that the driver holds for a port.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <file>      Without --type the dump is raw and ".gz" is added to the name
    --type      raw (or 0), txt (or 1)

EXAMPLE:
    trevix -fwdump 0 port0.gz     (needs an adapter that holds a dump))",
};

constexpr HelpTopic kGetFCTraceUsage = {
    .title = "Fibre Channel HBA Exended Trace Command",
    .body = R"(

USAGE:
    trevix -trace <hba> <file>
    trevix -fcetrace <hba> <file>

    Saves the Fibre Channel event trace of a port.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

EXAMPLE:
    trevix -trace 0 port0.trace)",
};

constexpr HelpTopic kGetAdapterMpiFwDumpUsage = {
    .title = "HBA MPI Firmware Dump Command",
    .body = R"(
USAGE:
    trevix -mpidump <hba> --trigger
    trevix -mpidump <hba> --save <file>

    The adapter takes a dump of its own accord; none can be forced.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --trigger   Asks for a dump, which the adapter refuses: the result is always 367
    --save      Saves that dump to <file>

EXAMPLE:
    trevix -mpidump 0 --save mpi.bin     (needs an adapter that holds a dump))",
};

}  // namespace kavu
