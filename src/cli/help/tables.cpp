// Help: configuration tables and board settings.
#include "cli/help/topics.h"

namespace kavu {

// The version is asked for with a slash here and in kFirmwareSerdesTableCmdUsage, but with two
// dashes in kAdapterPEPBrdCfgUsage. As the saved file's extension is replaced, "save table.txt"
// gives table.dat.
constexpr HelpTopic kFirmwareTableUsage = {
    .title = "Firmware Preload Table Update/Save Command",
    .body = R"(
USAGE:
    trevix -u <hba> | all  <file>
    trevix -u <hba> save <file>
    trevix -u <hba> /version

    Needs node.hba.utility.fwtable.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <file>      Updates the firmware preload table from this .dat file
    save        Saves the table; the file's extension becomes .dat
    /version    Shows the table's version

EXAMPLE:
    trevix -u 0 /version)",
};

// Two rows of ChooseTopic lead here, bOptRomSerdesParams and, near the end, bSerdesParams. That is
// why the text explains -sd along with -sp.
constexpr HelpTopic kFirmwareSerdesTableCmdUsage = {
    .title = "HBA FC Board config/FW Serdes Table Command",
    .body = R"(
USAGE:
    trevix -sp <hba> | all  <file>
    trevix -sp <hba> save <file>
    trevix -sp <hba> /version
    trevix -sd <hba>

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <file>      Updates the board configuration or serdes table from this .dat file
    save        Saves the table; the file's extension becomes .dat
    /version    Shows the table's version
    -sd         Shows the serdes parameters

EXAMPLE:
    trevix -sp 0 /version)",
};

// An update can go to all adapter ports, while the version is shown for one port at a time.
constexpr HelpTopic kAdapterPEPBrdCfgUsage = {
    .title = "HBA PEP Board Config Update/Save Command",
    .body = R"(
USAGE:
    trevix -pcl <hba> | all  <file>
    trevix -pcl <hba> --version

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <file>      Updates the PEP board configuration from this .dat file
    --version   Shows its version

EXAMPLE:
    trevix -pcl 0 --version)",
};

// Each type has several spellings: "--type 0" equals "--type fc", and "--type 1" equals "--type
// cna". The change waits for the next start of the host. The doubled parenthesis at the end is
// intended, as the first one closes the remark in the text.
constexpr HelpTopic kPersonalityChangeUsage = {
    .title = "HBA Personality Configuration Command",
    .body = R"(
USAGE:
    trevix -pc <hba> | all  --info
    trevix -pc <hba> | all  --type fc | cna

    Shows or changes what a dual-personality adapter is after the next start of the host.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    fc          A Fibre Channel adapter (also fco, 0)
    cna         A converged network adapter (also 1)

EXAMPLE:
    trevix -pc 2 --info     (the 0x8031 of the converged machine))",
};

}  // namespace kavu
