// Help: persistent binding, selective LUNs and the driver's settings.
#include "cli/help/topics.h"

namespace kavu {

constexpr HelpTopic kTargetPersistentBindingUsage = {
    .title = "Target Persistent Binding Command",
    .body = R"(
USAGE:
    trevix -p <hba> | all  view
    trevix -p <hba> | all  bind all
    trevix -p <hba> | all  unbind all | <wwnn>
    trevix -p <hba> <wwnn> <wwpn> <port id> <target id> [<wwnn> <wwpn> <port id> <target id>]...

    Gives targets IDs that stay the same from one start of the host to the next.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    view        Shows the bindings (also info)
    bind all    Binds each target that has no binding to the lowest free ID
    unbind      Removes every binding, or that of one target (also remove)
    <wwnn>      Node name of the target
    <wwpn>      Port name of the target
    <port id>   Port ID of the target, 6 hex digits
    <target id> 0-254

EXAMPLE:
    trevix -p 0 view)",
};

constexpr HelpTopic kSelectiveLunUsage = {
    .title = "Selective LUN Management Command",
    .body = R"(
USAGE:
    trevix -m <hba> view
    trevix -m <hba> <wwnn> <wwpn> <lun> view
    trevix -m <hba> select | unselect  all | <wwnn> <wwpn>
    trevix -m <hba> <wwnn> <wwpn> <lun> <state> [<wwnn> <wwpn> <lun> <state>]...

    Chooses the LUNs that the host sees. The driver must bind targets by port name.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    view        Shows the selection (also info)
    <wwnn>      Node name of the target
    <wwpn>      Port name of the target
    <lun>       LUN number
    <state>     1, select or enable; 0, unselect or disable

EXAMPLE:
    trevix -m 0 view     (needs targets bound, as -p 0 bind all binds them))",
};

constexpr HelpTopic kFeaturesSettingsUsage = {
    .title = "Driver Settings Command",
    .body = R"(
USAGE:
    trevix -fg <hba> view
    trevix -fs <hba> <setting> <value> [<setting> <value>]...

    Shows or changes which targets the driver presents and how it binds them.
    A value is 1 or Enable, 0 or Disable.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    PO          (PersistentOnly) Presents only the bound targets
    PN          (PersistentPlusNew) Presents bound and new targets
    NO          (NewOnly) Presents targets with the driver default; failover driver only
    BW          (BindWWPN) Binds by port name
    BP          (BindPortID) Binds by port ID; changing to this removes the existing bindings

EXAMPLE:
    trevix -fs 0 PN 1)",
};

constexpr HelpTopic kDriverUpdateUsage = {
    .title = "Driver Update",
    .body = R"(
USAGE:
    Install and update the driver with the package manager of the operating system.
    The general information of a port names the driver version in use.

EXAMPLE:
    trevix -i 0)",
};

constexpr HelpTopic kDriverOpUsage = {
    .title = "Driver Rescan Command",
    .body = R"(
USAGE:
    Every command discovers the adapters anew, so the target and LUN reports always show what
    the driver sees now. In the menus, choose Refresh.

EXAMPLE:
    trevix -t all)",
};

constexpr HelpTopic kDriverExtendedLoggingUsage = {
    .title = "Driver Extended Error Logging Mode Command",
    .body = R"(
USAGE:
    trevix -n <hba> EnableExtendedLogging <0 | 1>

    Makes the driver log more about errors on a port.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

EXAMPLE:
    trevix -n 0 EL 1     (a 2 Gb port, as on the legacy machine))",
};

}  // namespace kavu
