// Help: reports on the host, its adapters and their targets.
#include "cli/help/topics.h"

namespace kavu {

// The text must begin on the line after the opening parenthesis, because PrintBody throws away the
// first character. It ends right before the closing one, so no line break trails it. A constexpr
// object at namespace scope has internal linkage unless it was declared extern earlier, so
// topics.h has to be included above for help.cpp to reach these topics.
constexpr HelpTopic kSysInfoUsage = {
    .title = "Host Information Command",
    .body = R"(
USAGE:
    trevix -g

    Shows the host's name, operating system and library versions, then one line for each
    adapter port with the instance number that other commands take.

EXAMPLE:
    trevix -g)",
};

// Covers reading only; changing parameters is described in kSetHBAParametersUsage. ChooseTopic
// tests bHBAParams before bUpdateHBAParam, so this topic wins if both are set.
constexpr HelpTopic kHBAParameterSettingsInfoUsage = {
    .title = "HBA Parameters Command",
    .body = R"(
USAGE:
    trevix -c [<hba> | all]

    Shows the parameters stored in the NVRAM of a port. Use -n to change them.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

EXAMPLE:
    trevix -c 0)",
};

// Quotation marks may stand freely in the raw text, as around the two prefixes below. Only a
// closing parenthesis directly followed by a quotation mark would end the string early.
constexpr HelpTopic kHBAGeneralInfoUsage = {
    .title = "HBA Information Command",
    .body = R"(
USAGE:
    trevix -i [<hba> | all] [vpd | pci | flash | sfp | rclock]

    Shows the identity, versions and link state of a port, or of every port if none is named.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    vpd         Vital product data
    pci         PCI function numbers
    flash       Versions of the components in flash
    sfp         Check of the installed transceiver
    rclock      Reference clock and core speed

    Each of these words may also be written with "--" or "/" before it.

EXAMPLE:
    trevix -i 0 vpd)",
};

// The six hex digits of a port ID are the 24 bits of a Fibre Channel address, so leading zeros
// count as digits.
constexpr HelpTopic kTargetInfoUsage = {
    .title = "Target Information Command",
    .body = R"(
USAGE:
    trevix -t [all]
    trevix -t <hba> [<target>]

    Shows the targets that a port is logged in to.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <target>    Port name (WWPN) of one target, or its port ID (6 hex digits)

EXAMPLE:
    trevix -t 0)",
};

// The nested brackets mean that a LUN can be named only after a target. Ranges such as 0-65534 are
// plain text here and are not derived from any constant, so a change of the accepted values has to
// be repeated in the topics that quote them.
constexpr HelpTopic kLunListInfoUsage = {
    .title = "LUNs Information Command",
    .body = R"(
USAGE:
    trevix -l <hba> [<target> [<lun>]]

    Shows the LUNs of every target of a port, those of one target, or one LUN.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <target>    Port name (WWPN) of one target, or its port ID (6 hex digits)
    <lun>       LUN number, 0-65534

EXAMPLE:
    trevix -l 0)",
};

// The example relies on -o, described in kOutputToFileUsage. That switch appends, so running the
// example twice leaves two reports in report.txt.
constexpr HelpTopic kAllInformationUsage = {
    .title = "Generate Report Command",
    .body = R"(
USAGE:
    trevix -z [<hba> | all]

    Prints one report of the host and its ports with their parameters, targets and LUNs.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

EXAMPLE:
    trevix -z all -o report.txt)",
};

// The setting is named in the text only. DisplayHelpTopic does not test it, as it would the key of
// a HelpSection, so this help appears whether or not scanning is switched on.
constexpr HelpTopic kTopologyUsage = {
    .title = "Host Topology Command",
    .body = R"(
USAGE:
    trevix -tp
    trevix -topology

    Shows the switches and devices of the fabrics that the host is attached to.
    Needs node.agent.fabric.scanning.enable=1 in vospi.properties.

EXAMPLE:
    trevix -tp)",
};

// In usage lines like the first, a wider gap separates two groups of alternatives: a port or all,
// then general or details. So "-dm all details" is a valid reading, while save is listed for a
// single port.
constexpr HelpTopic kDMIUsage = {
    .title = "SFP Digital Diagnostic Monitoring Interface Command",
    .body = R"(
USAGE:
    trevix -dm <hba> | all  general | details
    trevix -dm <hba> save <file>

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    general     Identity and readings of the transceiver (also gen, --gen)
    details     Every field of the transceiver's data (also det, --det)
    save        Writes the transceiver's data to <file> (also --save)

EXAMPLE:
    trevix -dm 0 general)",
};

// The name belongs to the adapter, although the command takes a port: naming port 0 of a two-port
// adapter names its other port too. kSetHBAPortAliasUsage is the counterpart for one port.
constexpr HelpTopic kSetHBAAliasUsage = {
    .title = "HBA Alias Configuration Command",
    .body = R"(
USAGE:
    trevix -ha <hba> <alias> | view | delete

    Names an adapter. All of its ports share the name.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <alias>     The new name, at most 100 characters
    view        Shows the name (also info)
    delete      Removes the name

EXAMPLE:
    trevix -ha 0 rack4-slot2)",
};

// Has the same word forms as kSetHBAAliasUsage, so a change to the alias limit or to view and
// delete may concern both texts.
constexpr HelpTopic kSetHBAPortAliasUsage = {
    .title = "HBA Port Alias Configuration Command",
    .body = R"(
USAGE:
    trevix -pa <hba> <alias> | view | delete

    Names one port of an adapter.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <alias>     The new name, at most 100 characters
    view        Shows the name (also info)
    delete      Removes the name

EXAMPLE:
    trevix -pa 0 fabric-a)",
};

// Lists the results that kQuietModeUsage refers to when it says that the exit code tells the
// outcome.
constexpr HelpTopic kGetExitCodeUsage = {
    .title = "Display Return Codes Command",
    .body = R"(
USAGE:
    trevix -ei

    Lists the results that a command can end with.

EXAMPLE:
    trevix -ei)",
};

// bGetAppVersion is the last row in ChooseTopic, so this topic appears only when no other row
// matches.
constexpr HelpTopic kAppVersionUsage = {
    .title = "Application Version Command",
    .body = R"(
USAGE:
    trevix -v

    Shows the version of the library and the date of its build.

EXAMPLE:
    trevix -v)",
};

// The list of allowed characters contains a percent sign, which is why PrintBody must not use the
// text as a format string. In the example, 0 is the target ID, 1 the LUN and payroll_db the name.
// Further groups of three may follow in the same command.
constexpr HelpTopic kPersistentLunUDevUsage = {
    .title = "UDev persistent device names for storage devices Command",
    .body = R"(
USAGE:
    trevix -pl <hba> --info [<target id> <lun>]...
    trevix -pl <hba> --set <target id> <lun> <name> [<target id> <lun> <name>]...
    trevix -pl <hba> --del <target id> <lun> <name> [<target id> <lun> <name>]...

    Shows, sets or deletes the udev rules that give LUNs lasting device names.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <target id> Target ID, 0-254
    <lun>       LUN number, 0-65534
    <name>      Letters, digits and the characters @ _ # %, up to 79 of them

EXAMPLE:
    trevix -pl 0 --set 0 1 payroll_db)",
};

// Describes the same -t and -l switches as kTargetInfoUsage and kLunListInfoUsage, from the NVMe
// side. A change to how either switch names its port or target has to be made here as well.
constexpr HelpTopic kNvmeUsage = {
    .title = "NVMe Storage Device Inforamtion Command",
    .body = R"(
USAGE:
    trevix -t <hba> [<target>]
    trevix -l <hba> [<target>]

    NVMe targets and their namespaces appear in the target and LUN reports.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <target>    Port name (WWPN) of one target, or its port ID (6 hex digits)

EXAMPLE:
    trevix -t 0)",
};

}  // namespace kavu
