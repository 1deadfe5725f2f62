// Help: monitors and transceiver firmware.
#include "cli/help/topics.h"

namespace kavu {

// The example takes three readings five seconds apart, so about ten seconds pass between the first
// and the last. An AP of 0 does not mean no readings but an endless run, which Enter stops. SR has
// a gap in its range: 1 is accepted, 2 to 4 are not, and 5 to 300 are.
constexpr HelpTopic kHBAStatisticsUsage = {
    .title = "HBA Statistics Command",
    .body = R"(
USAGE:
    trevix -gs <hba> [<option> <value>]...
    trevix -gs <hba> --reset

    Shows a port's I/O counters at intervals, or resets them. Press Enter to stop.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    AP          (AutoPoll) Number of readings, 0-256; 0 runs until stopped
    SR          (SetRate) Seconds between readings, 1 or 5-300
    LF          (LogToFile) A file name with an extension (log.txt); the readings also go to a
                CSV log named after it, with the time in its name

EXAMPLE:
    trevix -gs 0 AP 3 SR 5)",
};

// AP, SR and LF are worded as in kHBAStatisticsUsage but written out again, so a change there does
// not carry over. "AP 1" in the example takes a single reading and ends without Enter.
constexpr HelpTopic kLinkStatusUsage = {
    .title = "HBA Link Status Command",
    .body = R"(
USAGE:
    trevix -ls <hba> [<option> <value>]...
    trevix -ls <hba> --reset

    Shows the link error counters of a port and its targets at intervals, or resets them.
    Press Enter to stop.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    AP          (AutoPoll) Number of readings, 0-256; 0 runs until stopped
    SR          (SetRate) Seconds between readings, 1 or 5-300
    LF          (LogToFile) A file name with an extension (log.txt); the readings also go to a
                CSV log named after it, with the time in its name
    DF          (DeviceFilter) 0 or 1

EXAMPLE:
    trevix -ls 0 AP 1)",
};

// Chosen when bAsicTempareature is set and the operation is kTemperatureInfo. With any other
// operation the same flag leads to kHBAThermalTemperatureMonitoringUsage.
constexpr HelpTopic kHBAReadThermalTempUsage = {
    .title = "Display HBA ASIC Temperature Command",
    .body = R"(
USAGE:
    trevix -tr <hba> --info

    Shows the temperature of the adapter's chip.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port

EXAMPLE:
    trevix -tr 0 --info)",
};

// Serves as the fallback for bAsicTempareature, which is why it explains -tr next to -tm. SR
// starts at 5 here and lacks the value 1 that the other monitors accept, so its line can't be
// copied from them. The example takes ten readings, with about 45 seconds from first to last, and
// sets the upper threshold to 90 degrees.
constexpr HelpTopic kHBAThermalTemperatureMonitoringUsage = {
    .title = "Monitor HBA ASIC Temperature Command",
    .body = R"(
USAGE:
    trevix -tm <hba> [<option> <value>]...
    trevix -tr <hba> --info

    -tm shows the temperature of the adapter's chip at intervals; press Enter to stop. It needs
    node.host.monitor.temperature.enable=1 in vospi.properties. -tr takes one reading.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    AP          (AutoPoll) Number of readings, 0-256; 0 runs until stopped
    SR          (SetRate) Seconds between readings, 5-300
    LF          (LogToFile) A file name with an extension (log.txt); the readings also go to a
                CSV log named after it, with the time in its name
    LO          (LowAlarm) Lower threshold, 0-5 degrees Celsius
    HI          (HiAlarm) Upper threshold, 1-100 degrees Celsius

EXAMPLE:
    trevix -tm 0 AP 10 SR 5 HI 90)",
};

// Options of two styles meet here: bare words such as AP and SR go with the counters, dashed ones
// such as --Period with --mon. The interval may reach 86400 seconds, which is one day. RD chooses
// between two profiles here, whereas in kSetHBAParametersUsage the same two letters are the alias
// of ResetDelay. --File has no short form because -F is taken.
constexpr HelpTopic kAdapterScmUsage = {
    .title = "HBA SAN Congestion Management (ZEFN) Command",
    .body = R"(
USAGE:
    trevix -scm <hba> --hba | --chk | --config | --enable | --disable | --clear
    trevix -scm <hba> --stats | --tgtstats  [AP <count>] [SR <seconds>]
    trevix -scm <hba> --profile [RD <0 | 1>] [AC <profile>]
    trevix -scm all --mon [--Period <seconds>] [--Interval <seconds>] [--File <0 | 1>]

    -zefn is another name for -scm.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --hba       Congestion, throttling and virtual lane state of the port
    --chk       Lists the slow devices
    --config    Shows whether congestion management is on
    --enable    Switches it on
    --disable   Switches it off
    --stats     Congestion counters of the port
    --tgtstats  Congestion counters of its targets
    --clear     Resets the counters
    --profile   Changes the congestion profile
    --mon       Monitors the bandwidth of every port; needs at least one of its options
    --ports     Takes in every port of the adapter
    AP          (AutoPoll) Number of readings, 0-256; 0 runs until stopped
    SR          (SetRate) Seconds between readings, 1 or 5-300
    RD          (RevertToDrv) 0 uses the driver's profile, 1 the adapter's own
    AC          (Activation) 0 monitor only, 1 conservative, 2 moderate, 3 aggressive
    --Period    (-P) Length of the monitoring in seconds, 1 or more
    --Interval  (-I) Seconds between readings, 1-86400
    --File      0 or 1; accepted, without effect. -F is the input file switch

EXAMPLE:
    trevix -scm 0 --hba)",
};

// Differs from kSfpFirmwareUpdateUsage only in the case of two letters. This one, for
// bFirmwareOptionSFP, is about the EDC chip; the other, for bSfpUpdate, is about the transceiver.
// Exchanging them in ChooseTopic would still compile, since both are HelpTopic objects.
constexpr HelpTopic kSFPFirmwareUpdateUsage = {
    .title = "HBA EDC Firmware Update Command",
    .body = R"(
USAGE:
    trevix -sfp <hba> | all  --info version | status | config
    trevix -sfp <hba> | all  --load <file>

    Shows or updates the firmware of the dispersion compensation (EDC) chip.
    Needs node.hba.utility.edc.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --info      The firmware's version, its status, or the chip's settings
    --load      Writes the firmware in <file>
    --devaddr   Device address, 0xA0 (the default) or 0xA2

EXAMPLE:
    trevix -sfp 0 --info version     (needs a board of subsystem id 0x0176, which has the chip))",
};

// The vendor numbers are not a continuous range: 3 is not among them, and leaving the option out
// means 2. The type fits in one byte, 0 to 255. The usage line takes a single port and does not
// offer all, unlike that of kSFPFirmwareUpdateUsage.
constexpr HelpTopic kSfpFirmwareUpdateUsage = {
    .title = "HBA SFP Module Firmware Update Command",
    .body = R"(
USAGE:
    trevix -sfpupdate <hba> --load <file> [--vendor <id>] [--type <type>]

    Updates the firmware of the port's transceiver.
    Needs node.sfp.firmware.update.enable=1 in vospi.properties.

OPTIONS:
    <hba>       Instance number (0-128) or port name (WWPN) of an adapter port
    --load      The firmware file
    --vendor    Vendor of the transceiver: 1, 2 (the default) or 4
    --type      Type of the transceiver, 0-255

EXAMPLE:
    trevix -sfpupdate 0 --load sfp.bin     (needs a firmware file for the transceiver))",
};

}  // namespace kavu
