"""The NVRAM of a port: its definition files, the OEM templates and the simulator's variable map."""

from dataclasses import dataclass

from template import File, Template, bits, checksum, decimal, text, u16

SMALL, LARGE = 256, 512
VENDOR = 0x1077


@dataclass(frozen=True)
class Item:
    """`count` fields in a row, and the first of their variables in zdm/nvram.h, if they have any."""

    label: str
    variable: str | None
    at: int | tuple  # in both images, or in the small and the large one; None where it is absent
    width: int = 8
    bit: int = 0
    value: int = 0
    count: int = 1

    def offset(self, size):
        return self.at if isinstance(self.at, int) else self.at[size == LARGE]


def flag(label, variable, at, bit, value=0):
    return Item(label, variable, at, width=1, bit=bit, value=value)


def name(label, variable, at):
    return Item(label, variable, at, count=8)


def alternate_boot_devices():
    for n in range(1, 8):
        small, large = 128 + 10 * (n - 1), 260 + 10 * (n - 1)
        yield name(f"Alternate boot {n} port name", f"kAltBootPortName{n}", (small, large))
        yield Item(f"Alternate boot {n} LUN", f"kAltBootLun{n}", (small + 8, large + 8), 16)


ITEMS = [
    Item("Layout version", None, 4, 16, value=1),
    flag("Enable hard loop ID", "kEnableHardLoopId", 8, 0),
    flag("Descending loop ID search", "kDescendingLoopIdSearch", (9, 45), 2),
    flag("Node name is present", "kNodeNameFlag", 10, 6, 1),
    Item("Enable 64 bit addressing", "kEnable64BitAddressing", 11),
    Item("Frame size", "kFrameSize", 12, 16, value=2048),
    Item("Execution throttle", "kExecutionThrottle", 14, 16, value=65535),
    Item("Login retry count", "kLoginRetryCount", 16, value=8),
    Item("Hard loop ID", "kHardLoopId", (26, 17)),
    name("Port name", "kPortName", (18, 20)),
    name("Node name", "kNodeName", 28),
    Item("Modified", "kModified", 36),
    Item("Operation mode", "kOperationMode", 37),
    Item("Connection option", "kConnectionOption", 38, value=2),
    flag("Enable FC tape", "kEnableFcTape", 39, 4, 1),
    flag("Enable FC confirm", "kEnableFcConfirm", 39, 5),
    Item("Interrupt delay timer", "kInterruptDelayTimer", 40),
    Item("Enable out of order frames", "kEnableOutOfOrderFrames", 41),
    Item("Data rate", "kDataRate", 42, value=2),
    flag("LED mode", None, (43, None), 5),
    flag("Enable 50 ohm termination", None, (43, None), 6),
    Item("Disable BIOS", "kDisableBios", 46, value=1),
    Item("BIOS option 1", "kBiosOption1", 47),
    Item("Enable selectable boot", "kEnableSelectableBoot", 48),
    Item("BIOS option 2", "kBiosOption2", 49),
    Item("Enable extended logging", "kEnableExtendedLogging", 50),
    Item("Enable fast command posting", "kEnableFastCommandPosting", 51),
    Item("Enable LIP reset", "kEnableLipReset", 52),
    Item("Enable LIP full login", "kEnableLipFullLogin", 53, value=1),
    Item("Loop reset delay", "kLoopResetDelay", 54, value=5),
    Item("Minimum link speed", "kMinimumSpeed", 56),
    Item("Enable selective login", "kEnableSelectiveLogin", 57),
    Item("Enable alternate boot device", "kEnableAltBootDevice", 58),
    Item("Enable boot order list", "kEnableBootOrderList", 59),
    Item("Enable selective LUN", "kEnableSelectiveLun", 60),
    Item("Force world login", "kForceWorldLogin", 61),
    Item("ENode MAC address", None, (None, 64), count=6),
    Item("Enable target reset", "kEnableTargetReset", 71, value=1),
    name("Boot port name", "kBootPortName", 72),
    Item("Boot LUN", "kBootLun", 80, 16),
    Item("Port down retry count", "kPortDownRetryCount", (82, 340), value=30),
    Item("Maximum LUNs per target", "kMaxLunsPerTarget", (84, 336), 16, value=128),
    name("EFI boot port name", "kEfiBootPortName", 86),
    Item("Enable fabric assigned WWN", "kEnableFabricAssignedWwn", 94),
    Item("Enable fabric assigned boot LUN", "kEnableFabricAssignedBootLun", 95),
    Item("Enable diagnostic port", "kEnableDport", 96),
    Item("Enable long range", "kEnableLongRange", 97),
    Item("Long range is 5 km", "kEnableDistanceSupport", 98),
    Item("Prefer FCP", "kPreferFcp", 99),
    Item("Disable congestion management", "kDisableCongestionManagement", 100),
    Item("Congestion profile control", "kCongestionProfileControl", 101),
    Item("Congestion profile policy", "kCongestionProfilePolicy", 102),
    Item("Enable NVMe", "kEnableNvme", 103),
    Item("Port is disabled", "kPortDisabled", 104),
    Item("Enable fabric priority", "kEnableFabricPriority", 105),
    Item("Enable virtual lanes", "kEnableVirtualLane", 106),
    Item("Link down timeout", "kLinkDownTimeout", (111, None), value=30),
    Item("Link down timeout", "kLinkDownTimeout", (None, 342), 16, value=30),
    Item("Second SSVID", "kSecondSubsystemVendorId", 112, 16, value=VENDOR),
    Item("Second SSDID", "kSecondSubsystemDeviceId", 114, 16),
    Item("Multiport mark", None, 117),
    Item("Adapter serial number", None, 121, count=3),
    flag("Select primary FCF by VLAN", None, (None, 130), 0),
    Item("Primary FCF VLAN ID", None, (None, 134), 16),
    *alternate_boot_devices(),
    Item("PCI subsystem vendor ID", "kSubsystemVendorId", (248, 504), 16, value=VENDOR),
    Item("PCI subsystem device ID", "kSubsystemDeviceId", (250, 506), 16),
]

DEFAULT_FILES = {
    SMALL: "21 22 23",
    LARGE: "24a 24b 84 25 80 82 83fe 83fc 84fe 20fc",
}
# The boards that have a file of their own, and can therefore be programmed.
BOARDS = {0x015C: "nvram25.dat", 0x02E2: "nvram20fc.dat"}
TEMPLATE_CHIPS = {SMALL: "2300 2310 2312 2322", LARGE: "2422 2432 2532 2533 8001"}


def items_of(size):
    present = [item for item in ITEMS if item.offset(size) is not None]
    return sorted(present, key=lambda item: (item.offset(size), item.bit))


def fields(size, values):
    yield text(0, 4, "Signature", "KTR ")
    values = {"kExecutionThrottle": 16, **values} if size == SMALL else values
    for item in items_of(size):
        for n in range(item.count):
            label = f"{item.label} {n}" if item.count > 1 else item.label
            value = values.get(item.variable, item.value)
            yield bits(item.offset(size) + n, item.bit, item.width, label, value)


def definition(names, title, size, values=None):
    body = list(fields(size, values or {}))
    if size == SMALL:
        seal = [checksum(size - 1, "NVRAM checksum", 0, size, width=8)]
    else:
        # The checksum has 32 bits, but only its upper half bears the key word.
        sealed = Template(names, title, size, body + [checksum(size - 4, "Sum", 0, size)])
        high, low = divmod(sealed.fields[-1].value, 1 << 16)
        seal = [u16(size - 4, "NVRAM sum low", low), u16(size - 2, "NVRAM checksum", high)]
    return Template(names, title, size, body + seal, notation=decimal)


def simulator_map():
    lines = ["// Generated by tools/make_templates."]
    for size, table in ((SMALL, "kSmallFields"), (LARGE, "kLargeFields")):
        lines.append(f"constexpr Field {table}[] = {{")
        for item in items_of(size):
            if item.variable:
                shape = f"1, {item.bit}" if item.width == 1 else item.width // 8
                lines.append(f"    {{{item.variable}, {item.count}, {item.offset(size)}, {shape}}},")
        lines.append("};")
    return File("platform/sim/nvram_fields.inc", "\n".join(lines) + "\n")


def outputs():
    for size in (SMALL, LARGE):
        names = [f"default/nvram{chip}.dat" for chip in DEFAULT_FILES[size].split()]
        yield definition(names, f"NVRAM of {size} bytes", size)
        names = [f"templates/KTR{chip}/CRVN{chip}.dat" for chip in TEMPLATE_CHIPS[size].split()]
        # A template names each field as the definition files do, which its lines are held to.
        yield definition(names, "Standard NVRAM template", size)
    for board, file in BOARDS.items():
        ids = {"kSubsystemDeviceId": board, "kSecondSubsystemDeviceId": board}
        yield definition([f"x{board:04x}/{file}"], f"NVRAM of board {board:04X}", LARGE, ids)
    yield simulator_map()
