"""The board configuration of the converged adapters, in its two forms."""

from template import Heading, Template, checksum, u8, u16, u32


def mac_slots(start):
    yield Heading(start, "MAC addresses")
    for slot in range(16):
        yield u32(start + 8 * slot, f"MAC {slot} Low")
        yield u16(start + 8 * slot + 4, f"MAC {slot} High")


def subsystem_ids(offsets):
    yield Heading(offsets[0], "Subsystem ids; they must be those of the board")
    for entry, offset in enumerate(offsets):
        yield u16(offset, f"SSID {entry} Vendor")
        yield u16(offset + 2, f"SSID {entry} Device")


def outputs():
    yield Template(["brdcfg.dat"], "Board configuration, R7N", 4096, [
        u32(0x128, "Magic", 0x12345678),
        *subsystem_ids([0x17C, *range(0x194, 0x1B0, 4)]),
        Heading(0x1F0, "Memory: 0 for DDR2, else DDR3"),
        u32(0x1F0, "DDR Type", 1),
        *mac_slots(0x800),
        checksum(0xFFC, "Checksum", 0, 4096),
    ])
    yield Template(["default/bcf_cna_kesra.dat"], "Board configuration, Kesra and Pavon", 20480, [
        checksum(0x1C, "Checksum", 0, 20480),
        Heading(0x40, "With bit 4 the user may change the personality"),
        u8(0x40, "feature_exclusive", 0x10),
        *mac_slots(0x400),
        *subsystem_ids(range(0x1800, 0x1820, 4)),
    ])
