"""The firmware preload, serdes, FC board config, MPI and DCBX tables."""

import textwrap

from template import File, Heading, Template, bits, checksum, u8, u16, u32

ANY_BOARD = 0xFFFF
XFCS = 0x53434658


def version(offset, major, minor, subminor, prefix="File Version"):
    return [
        u8(offset, f"{prefix} Subminor", subminor),
        u8(offset + 1, f"{prefix} Minor", minor),
        u8(offset + 2, f"{prefix} Major", major),
    ]


def subsystem_ids(offset, value=0):
    return [
        u16(offset, "Subsystem Vendor ID", value),
        u16(offset + 2, "Subsystem Device ID", value),
    ]


def block_header(start, end, title, signature, release):
    """The header that the blocks of the 16 Gb and later chips share."""
    return [
        Heading(start, title),
        u32(start, f"{title} Signature", signature),
        *version(start + 5, *release),
        checksum(start + 8, f"{title} Checksum", start, end),
        u32(start + 12, "Length (dwords)", (end - start) // 4),
    ]


def board_data(offset, size):
    """Bytes that belong to the individual board."""
    return [u32(offset + i, f"Board Data {offset + i}") for i in range(0, size, 4)]


def early_preload(name, chips, signature, version_offset, release, clock):
    size = 256
    return Template([name], f"Firmware preload table, {chips}", size, [
        Heading(0, "Preload"),
        u32(0, "Preload Signature", signature),
        checksum(4, "Preload Checksum", 0, size),
        *subsystem_ids(16),
        *version(version_offset, *release),
        u32(88, "RISC Clock (MHz)", clock),
        *board_data(148, 16),
    ])


def preload(name, chips, size, signature, ids_offset, release, clock):
    return Template([name], f"Firmware preload table, {chips}", size, [
        *block_header(0, size, "Preload", signature, release),
        *subsystem_ids(ids_offset),
        u32(88, "RISC Clock (MHz)", clock),
        *board_data(128, 32),
        *board_data(5440, 32),
    ])


ENTRY_SIZE = 8


def serdes_entries(start, count):
    for entry in range(count):
        offset = start + entry * ENTRY_SIZE
        yield u16(offset, f"Entry {entry} Link Rate", entry % 4)
        yield u16(offset + 2, f"Entry {entry} Swing", 0x18)
        yield u16(offset + 4, f"Entry {entry} Emphasis", 4)
        yield u16(offset + 6, f"Entry {entry} Sensitivity", 2)


def serdes_table(name, entries):
    return Template([name], f"Serdes table of up to {entries} entries", 16 + entries * ENTRY_SIZE, [
        Heading(0, "Header"),
        u32(0, "Serdes Signature", XFCS),
        u8(4, "File Version Minor", 5),
        u8(5, "File Version Major", 1),
        u16(8, "No of Serdes Entries", entries),
        *subsystem_ids(12),
        Heading(16, "Entries"),
        *serdes_entries(16, entries),
    ])


def fec_fields(port, training, host_support):
    return [
        Heading(training, f"Port {port}"),
        bits(training, 0, 1, f"Port {port} Training enable"),
        bits(host_support, 1, 1, f"Port {port} HostFECsupport"),
    ]


def kesra_board_config():
    serdes, entries = 2048, 8
    size = serdes + 16 + entries * ENTRY_SIZE
    names = ["serdes_table_kesra.dat", "default/serdes_table_kesra.dat"]
    return Template(names, "FC board config, Kesra", size, [
        *block_header(0, serdes, "Board Config", 0x42434647, (1, 2, 3)),
        *subsystem_ids(16),
        *fec_fields(1, 130, 1018),
        *fec_fields(2, 1154, 2042),
        Heading(serdes, "Serdes"),
        u32(serdes, "Serdes Signature", XFCS),
        u16(serdes + 10, "No of Serdes Entries", entries),
        checksum(serdes + 12, "Serdes Checksum", serdes, size),
        *serdes_entries(serdes + 16, entries),
    ])


def board_config(name, chips, signature, serdes_signature, release, extra=()):
    serdes, entries = 4608, 8
    size = serdes + 32 + entries * ENTRY_SIZE
    ports = []
    for port, offset in enumerate((818, 1778, 2738, 3698), start=1):
        ports += [
            *fec_fields(port, offset, offset + 4),
            bits(offset, 3, 1, f"Port {port} BB_SC_N enable"),
            bits(offset, 4, 4, f"Port {port} BB_SC_N"),
        ]
    return Template([name], f"FC board config, {chips}", size, [
        *block_header(0, serdes, "Board Config", signature, release),
        *subsystem_ids(16),
        *extra,
        *ports,
        *block_header(serdes, size, "Serdes", serdes_signature, release),
        *subsystem_ids(serdes + 16),
        u16(serdes + 22, "No of Serdes Entries", entries),
        *serdes_entries(serdes + 32, entries),
    ])


def mpi_header(signature, summed, size, release):
    return [
        Heading(0, "Header"),
        u32(0, "Signature", signature),
        checksum(4, "Checksum", 0, summed),
        u32(8, "Header Size", 32),
        u32(12, "Data Size", size - 32),
        *subsystem_ids(24, ANY_BOARD),
        *version(28, *release, prefix="Version"),
    ]


def mpi_port(port, start):
    return [
        u32(16 + 4 * port, f"Port {port} Offset", start),
        Heading(start, f"Port {port}"),
        u8(start, "Port Number", port),
        checksum(start + 4, "Section Checksum", start, start + 0x600),
        bits(start + 8, 0, 1, "DCBX Enable", 1),
        bits(start + 8, 1, 2, "Pause configuration", 2),
        bits(start + 8, 3, 1, "FCoE Strict Pri Mode"),
        bits(start + 8, 4, 1, "FCoE BW Refresh", 1),
        bits(start + 8, 5, 1, "NIC BW Refresh", 1),
        u8(start + 9, "CoS Tags in FCOE FIFO", 1 << 3),
        u8(start + 10, "FCoE Strict Pri CoS", 3),
        u8(start + 11, "FCoE % Link BW", 50),
    ]


def mpi_config():
    size = 0x1100
    return Template(["mpicfg1.dat"], "MPI configuration table", size, [
        *mpi_header(0x5555AAAA, 0x500, size, (1, 35, 0)),
        *mpi_port(0, 0x500),
        *mpi_port(1, 0xB00),
    ])


def dcbx_section(name, chips, shares, priorities):
    size = 1024
    return Template([name], f"DCBX parameters of one port, {chips}", size, [
        *mpi_header(0x58424344, size, size, (1, 4, 0)),
        Heading(32, "Port"),
        u8(32, "Port Number"),
        u32(36, "MAC Address Low"),
        u32(40, "MAC Address High"),
        bits(44, 0, 1, "Willing", 1),
        bits(44, 1, 1, "DCBX Enable", 1),
        bits(44, 2, 2, "Pause configuration", 2),
        bits(44, 4, 1, "Allow FCoE to exceed ETS Bw", 1),
        bits(44, 5, 1, "Allow NIC to exceed ETS Bw", 1),
        *priorities,
        *(u8(48 + group, f"BW % DCBX Group {group}", share) for group, share in enumerate(shares)),
    ])


def templates():
    return [
        early_preload("fwarea.dat", "8 Gb", 0xCABA3821, 24, (1, 3, 2), 0),
        early_preload("glennor_fwarea_a0.dat", "Glennor A0", 0xCABA4821, 48, (3, 1, 4), 400),
        early_preload("glennor_fwarea.dat", "Glennor", 0xCABA4821, 48, (4, 1, 4), 400),
        preload("fwarea83.dat", "Kesra", 10752, 0xCABA8030, 10744, (2, 0, 7), 500),
        preload("pfwa27xx.dat", "Fenno", 5472, 0x5745584F, 16, (3, 5, 2), 600),
        preload("fwa28xx.dat", "Zolt", 5472, 0x5A4F4C4A, 16, (4, 2, 1), 800),
        serdes_table("serdes_table.dat", 16),
        serdes_table("serdes_table_32.dat", 32),
        kesra_board_config(),
        board_config("fbc27xx.dat", "Fenno", 0x27464243, 0x27534C55, (2, 1, 6),
                     extra=[u32(256, "MPI Signature", 0x4D50493A)]),
        board_config("fbc28xx.dat", "Zolt", 0x28464243, 0x28534C55, (3, 0, 4)),
        mpi_config(),
        dcbx_section("r7ncfg1.dat", "R7N", (50, 50), [
            u8(45, "FCoE Strict Pri CoS"),
            u8(46, "Pri Group for CoS 3", 1),
        ]),
        dcbx_section("kesracfg1.dat", "Kesra and Pavon", (40, 50, 10, 0, 0, 0, 0, 0), [
            bits(44, 6, 1, "FCoE Strict Pri Mode"),
            u8(45, "FCoE Strict Pri CoS", 3),
            u8(46, "iSCSI Strict Pri CoS", 4),
            u8(47, "Pri Group for CoS 3", 1),
        ]),
    ]


def simulator_rows(template):
    """The template's own table as an initializer of sim::TableImage."""
    image = template.image()
    words = [(at, int.from_bytes(image[at : at + 4], "little")) for at in range(0, len(image), 4)]
    members = [
        [f"{{{at}, {word:#x}}}" for at, word in words if word],
        [str(f.offset) for f in template.fields if f.label == "Subsystem Vendor ID"],
        [f"{{{f.offset}, {f.sums.start}, {f.sums.stop}}}" for f in template.fields if f.sums],
    ]
    lists = ", ".join("{" + ", ".join(member) + "}" for member in members)
    row = f'{{"{template.names[0]}", {template.size}, {lists}}},'
    return textwrap.wrap(row, 100, subsequent_indent="    ")


def outputs():
    rows = ["// Generated by tools/make_templates."]
    for template in templates():
        rows += simulator_rows(template)
        yield template
    yield File("platform/sim/table_images.inc", "\n".join(rows) + "\n")
