// Help: tests, beacons and requests to the switch.
#include "cli/help/topics.h"

namespace kavu {

constexpr HelpTopic kFlashAdapterLEDUsage = {
    .title = "HBA Beacon Command",
    .body = R"(
USAGE:
    trevix -a <hba> [view]

    Starts the port's LEDs flashing, or stops them if they flash already.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    view        Only shows whether they flash (also info)

EXAMPLE:
    trevix -a 0 view)",
};

constexpr HelpTopic kDiagnosticsTestUsage = {
    .title = "Dianostics Command",
    .body = R"(
USAGE:
    trevix -kl <hba> [<option> <value>]...
    trevix -kr <hba> [<option> <value>]... [-ex <wwpn>]...

    -kl runs the loopback test, which interrupts the port's traffic. -kr runs the read/write
    buffer test on the port's targets. Press Enter to stop a test.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    DP          (DataPattern) Random, CRPAT, CJTPAT, CSPAT, 00, 55, 5A, A5, AA, FF,
                or 8 bytes in hex
    DS          (DataSize) Bytes, a power of two: 8-65536 for -kl, 8-128 for -kr
    TC          (TestCount) 0-65535 for -kl, 0-10000 for -kr; 0 runs until stopped
    TI          (TestIncrement) Tests in one pass, from 1 to the test count
    OE          (OnError) 0 ignore, 1 stop, 2 loop
    LT          (LoopbackType) -kl only, 0-4: 0 and 1 are internal, 2 is external (the default)
    -ex         (-exclude) -kr only: leaves out the target with this port name

EXAMPLE:
    trevix -kl 0 DP AA DS 64 TC 100 TI 10)",
};

constexpr HelpTopic kDiagnosticsFCPingUsage = {
    .title = "HBA FC Inquiry Ping Command",
    .body = R"(
USAGE:
    trevix -fcp <hba> [<option> <value>]...
    trevix -fcping <hba> [<option> <value>]...

    Sends a SCSI inquiry to each target of a port.
    Needs node.hba.diagnostics.fcping.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    TC          (TestCount) 0-10000; 0 runs until Enter is pressed
    TI          (TestIncrement) Tests in one pass, from 1 to the test count
    OE          (OnError) 0 ignore, 1 stop, 2 loop
    -ex         (-exclude) Leaves out the target with this port name

EXAMPLE:
    trevix -fcp 0 TC 5 TI 1)",
};

constexpr HelpTopic kDiagnosticsCTPingUsage = {
    .title = "HBA CT Ping Command",
    .body = R"(
USAGE:
    trevix -ctp <hba> [<option> <value>]...
    trevix -ctping <hba> [<option> <value>]...

    Asks the fabric to ping each target of a port.
    Needs node.hba.diagnostics.fcping.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    TC          (TestCount) 0-10000; 0 runs until Enter is pressed
    TI          (TestIncrement) Tests in one pass, from 1 to the test count
    OE          (OnError) 0 ignore, 1 stop, 2 loop
    -ex         (-exclude) Leaves out the target with this port name

EXAMPLE:
    trevix -ctp 0 TC 5 TI 1)",
};

constexpr HelpTopic kDiagnosticsCTFabricTracerouteUsage = {
    .title = "HBA CT Fabric Trace Route Command",
    .body = R"(
USAGE:
    trevix -ftr <hba> [<option> <value>]...
    trevix -ftraceroute <hba> [<option> <value>]...

    Asks the fabric for the route from a port to each of its targets.
    Needs node.hba.diagnostics.fcping.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    TC          (TestCount) 0-10000; 0 runs until Enter is pressed
    TI          (TestIncrement) Tests in one pass, from 1 to the test count
    OE          (OnError) 0 ignore, 1 stop, 2 loop
    -ex         (-exclude) Leaves out the target with this port name

EXAMPLE:
    trevix -ftr 0 TC 1 TI 1)",
};

constexpr HelpTopic kDiagnosticElsEchoPingUsage = {
    .title = "HBA Diagnostic Extended Link Service (ELS) Echo Ping Test Command",
    .body = R"(
USAGE:
    trevix -fcep <hba> -wwn <wwpn> | -fcid <port id>  [<option> <value>]...

    Sends ELS echo frames to a port of the fabric.
    Needs node.hba.diagnostics.fcping.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    -wwn        (--PortName) Port name of the destination
    -fcid       (--FCId) Port ID, 6 hex digits, of a target of the port; without -wwn the
                frames go to that target's port name, and a port ID that no target has gives 207
    -P          (--PayloadPattern) RPAT, CRPAT, CJTPAT, CSPAT, 00, 55, 5A, A5, AA, FF,
                or 8 bytes in hex
    -L          (--PayloadSize) Bytes, a power of two, 8-2048
    -C          (--Count) Frames, 0-1000; 0 runs until stopped
    -I          (--Interval) Seconds between frames, 1-60
    -E          (--Error) 0 ignore, 1 stop, 2 loop
    -T          Echo type, 0-4; by default the returned data is compared

EXAMPLE:
    trevix -fcep 0 -wwn 50:06:01:68:b0:00:00:01 -C 3 -L 256     (a disk of the lab machine))",
};

constexpr HelpTopic kAdapterDPortUsage = {
    .title = "HBA Diagnostics Port Test Command",
    .body = R"(

USAGE:
    trevix -dport <hba> --info | --enable | --disable | --show

    A port in diagnostics (D_Port) mode tests its link with the switch and carries no traffic.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --info      Shows whether the mode is on
    --enable    Switches it on
    --disable   Switches it off
    --show      Runs the test and shows its results
    --ports     Takes in every port of the adapter

EXAMPLE:
    trevix -dport 0 --info)",
};

constexpr HelpTopic kAdapterRDPUsage = {
    .title = "HBA Read Diagnostic Parameters (RDP) Test Command",
    .body = R"(
USAGE:
    trevix -rdp <hba> --info

    Reads the error counters and transceiver data of the switch port at the far end of the link.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

EXAMPLE:
    trevix -rdp 0 --info)",
};

constexpr HelpTopic kTargetBeaconUsage = {
    .title = "Target Beacon Command",
    .body = R"(
USAGE:
    trevix -tb <hba> <wwpn>... <state>

    Flashes the activity LED of targets: with on or preset 12 times, with 0 or 1 until Enter is
    pressed.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    <wwpn>      Port name of a target
    <state>     on or preset: blinks 12 times and ends;
                0 or 1: the same patterns, until Enter is pressed

EXAMPLE:
    trevix -tb 0 50:06:01:68:b0:00:00:01 on     (a disk of the lab machine))",
};

constexpr HelpTopic kSwitchPortBeaconUsage = {
    .title = "FC Switch Port Beaconing Command",
    .body = R"(
USAGE:
    trevix -lcb <hba> <option> <value> [<option> <value>]...

    Flashes the LED of the switch port that a port is cabled to.
    Needs node.hba.diagnostics.lcb.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    -BC         (--BeaconCmd) on (or 1), off (or 2)
    -FM         (--FlashMode) 1 normal, 2 warning, 3 critical
    -CP         (--Capability) The switch applies: 0 neither, 1 the duration, 2 the frequency,
                3 both
    -FQ         (--Frequency) Blinks in 10 seconds, 0-60; 0 keeps the LED on
    -DR         (--Duration) Seconds, 0-120; 0 lasts until the beacon is switched off

EXAMPLE:
    trevix -lcb 0 -BC on -DR 30)",
};

}  // namespace kavu
