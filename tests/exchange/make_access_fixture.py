#!/usr/bin/env python3
"""Writes a small Jet 4 (Access 2000) database for the Access import tests.

    make_access_fixture.py OUT.mdb

Nothing on the test machines writes Access files, so this script lays the pages out itself from
the published description of the file format: the definition page (page 0, with the RC4-masked
block that holds the database key), a page of table usage maps, the catalog table MSysObjects
(its definition on page 2 and one data page) and one user table "Items" with a definition page,
a data page and one long-value page for a memo too long to sit inside its row.

The rows of "Items" are printed by --expect as the values the import must read (see ImportTest).
"""

import struct
import sys

PAGE = 4096

# Column types.
BOOL, LONGINT, MONEY, DOUBLE, DATETIME, TEXT, OLE, MEMO = 0x01, 0x04, 0x05, 0x07, 0x08, 0x0A, 0x0B, 0x0C
FIXED_SIZES = {BOOL: 1, LONGINT: 4, MONEY: 8, DOUBLE: 8, DATETIME: 8, 0x03: 2}

# Page numbers.
PG_MAPS, PG_CATALOG_DEF, PG_CATALOG_DATA, PG_ITEMS_DEF, PG_ITEMS_DATA, PG_LVAL = 1, 2, 3, 4, 5, 6
PG_CHAIN = 7  # first of the pages of a memo that spans several
LVAL_CHUNK = PAGE - 14 - 2 - 4  # value bytes one long-value page of a chain holds


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def header_page():
    page = bytearray(PAGE)
    page[0:4] = b"\x00\x01\x00\x00"
    page[4:20] = b"Standard Jet DB\x00"
    struct.pack_into("<I", page, 0x14, 1)  # Jet 4
    plain = bytearray(128)  # offsets 0x18 .. 0x97
    struct.pack_into("<H", plain, 0x3C - 0x18, 1252)  # code page
    struct.pack_into("<I", plain, 0x3E - 0x18, 0)  # database key 0: pages are not masked
    struct.pack_into("<I", plain, 0x6E - 0x18, 0x409)  # general sort order
    page[0x18:0x18 + 128] = rc4(struct.pack("<I", 0x6B39DAC7), bytes(plain))
    return page


def data_page(owner, rows, marker=None):
    """A data page (or long-value page when marker is b'LVAL') holding rows from the page's end."""
    page = bytearray(PAGE)
    page[0] = 0x01
    page[1] = 0x01
    if marker:
        page[4:8] = marker
    else:
        struct.pack_into("<I", page, 4, owner)
    struct.pack_into("<H", page, 12, len(rows))
    end = PAGE
    for i, row in enumerate(rows):
        start = end - len(row)
        page[start:end] = row
        struct.pack_into("<H", page, 14 + 2 * i, start)
        end = start
    header_end = 14 + 2 * len(rows)
    assert end >= header_end, "rows do not fit their page"
    struct.pack_into("<H", page, 2, end - header_end)  # free space
    return page


def usage_map(*pages):
    """A type 0 usage map row (64 bytes) owning the given pages."""
    row = bytearray(64)
    row[0] = 0
    struct.pack_into("<I", row, 1, 0)
    for pg in pages:
        row[5 + pg // 8] |= 1 << (pg % 8)
    return bytes(row)


class Column:
    def __init__(self, name, kind, size=0, nullable=True):
        self.name, self.kind, self.size, self.nullable = name, kind, size, nullable
        self.fixed = kind in FIXED_SIZES
        if self.fixed:
            self.size = FIXED_SIZES[kind]


def table_def(columns, row_count, used_map_row, free_map_row, system=False):
    fixed_offset = 0
    var_number = 0
    entries = bytearray()
    names = bytearray()
    for number, col in enumerate(columns):
        col.number = number
        if col.fixed:
            col.offset, col.var = fixed_offset, 0
            fixed_offset += col.size
        else:
            col.offset, col.var = 0, var_number
            var_number += 1
        flags = (0x01 if col.fixed else 0) | (0x02 if col.nullable else 0)
        misc = 0x409 if col.kind in (TEXT, MEMO) else 0
        entry = bytearray(25)
        entry[0] = col.kind
        struct.pack_into("<H", entry, 5, number)
        struct.pack_into("<H", entry, 7, col.var)
        struct.pack_into("<H", entry, 9, number)
        struct.pack_into("<H", entry, 11, misc)
        entry[15] = flags
        entry[16] = 0
        struct.pack_into("<H", entry, 21, col.offset)
        struct.pack_into("<H", entry, 23, col.size)
        entries += entry
        encoded = col.name.encode("utf-16-le")
        names += struct.pack("<H", len(encoded)) + encoded
    block = bytearray(55)
    struct.pack_into("<I", block, 8, row_count)
    block[16] = 0x01
    block[32] = 0x53 if system else 0x4E
    struct.pack_into("<HHH", block, 33, len(columns), var_number, len(columns))
    struct.pack_into("<II", block, 39, 0, 0)  # no indexes
    struct.pack_into("<II", block, 47, used_map_row, free_map_row)
    body = bytes(block) + bytes(entries) + bytes(names) + b"\xff\xff"  # no per-column maps
    page = bytearray(PAGE)
    page[0] = 0x02
    page[1] = 0x01
    struct.pack_into("<I", page, 4, 0)  # next definition page
    page[8:8 + len(body)] = body
    struct.pack_into("<I", page, 8, len(body))  # definition length (the block starts with it)
    struct.pack_into("<H", page, 2, PAGE - 8 - len(body) - 8)
    return page


def memo_inline(payload):
    return struct.pack("<I", len(payload) | 0x80000000) + b"\x00" * 8 + payload


def memo_on_page(length, page, row):
    return struct.pack("<I", length | 0x40000000) + struct.pack("<I", (page << 8) | row) + b"\x00" * 4


def memo_chained(length, first_page):
    return struct.pack("<I", length) + struct.pack("<I", first_page << 8) + b"\x00" * 4


def chain_pages(payload, first_page):
    """Long-value pages of one value: each row is the next part's pointer (0 on the last) and a
    part of the value."""
    parts = [payload[i:i + LVAL_CHUNK] for i in range(0, len(payload), LVAL_CHUNK)]
    pages = []
    for n, part in enumerate(parts):
        following = (first_page + n + 1) << 8 if n + 1 < len(parts) else 0
        pages.append(data_page(0, [struct.pack("<I", following) + part], marker=b"LVAL"))
    return pages


def make_row(columns, values):
    """Jet 4 row: column count, fixed area, variable data, end offset, variable offsets in reverse
    order, variable column count, null mask (1 = not null; a Boolean's value)."""
    fixed_len = max((c.offset + c.size for c in columns if c.fixed), default=0)
    fixed = bytearray(fixed_len)
    null_mask = bytearray((len(columns) + 7) // 8)
    var_columns = [c for c in columns if not c.fixed]
    var_data = bytearray()
    offsets = []
    start = 2 + fixed_len
    for col in columns:
        value = values.get(col.name)
        if col.kind == BOOL:
            if value:
                null_mask[col.number // 8] |= 1 << (col.number % 8)
            continue
        if value is None:
            if not col.fixed:
                offsets.append(start + len(var_data))
            continue
        null_mask[col.number // 8] |= 1 << (col.number % 8)
        if col.fixed:
            fixed[col.offset:col.offset + col.size] = value
        else:
            offsets.append(start + len(var_data))
            var_data += value
    eod = start + len(var_data)
    row = struct.pack("<H", len(columns)) + bytes(fixed) + bytes(var_data)
    if var_columns:
        row += struct.pack("<H", eod)
        for offset in reversed(offsets):
            row += struct.pack("<H", offset)
        row += struct.pack("<H", len(var_columns))
    return row + bytes(null_mask)


def text(value):
    return value.encode("utf-16-le")


def compressed(value):
    """The compressed form of Jet 4 text: 0xff 0xfe, then one byte a character while the high byte
    is zero; a 0x00 byte switches between that and plain UCS-2."""
    out = bytearray(b"\xff\xfe")
    narrow = True
    for ch in value:
        fits = ord(ch) < 0x100 and ch != "\x00"
        if fits != narrow:
            out.append(0)
            narrow = fits
        out += bytes([ord(ch)]) if narrow else ch.encode("utf-16-le")
    return bytes(out)


def i32(value):
    return struct.pack("<i", value)


def f64(value):
    return struct.pack("<d", value)


def money(ten_thousandths):
    return struct.pack("<q", ten_thousandths)


def access_date(days, seconds):
    """The stored serial of a day offset from 1899-12-30 and seconds into that day: before the
    base date the whole value is negative with the time of day as a positive fraction."""
    fraction = seconds / 86400.0
    return f64(days - fraction if days < 0 else days + fraction)


LONG_MEMO = "Ünïcödé long memo line. " * 70  # 1680 characters, 3360 bytes: a page of its own
# 6,200 characters, 12,400 bytes on three chained pages; 18,600 bytes in UTF-8, more than the
# library's default column buffer of 16,384.
CHAINED_MEMO = "東京都の長いメモ。" * 600 + "終わり"

ITEMS = [Column("ID", LONGINT, nullable=False), Column("Price", DOUBLE), Column("Amount", MONEY),
         Column("Born", DATETIME), Column("Active", BOOL), Column("Name", TEXT, 200),
         Column("Notes", MEMO), Column("Picture", OLE)]


def items_rows():
    # 1899-12-30 is day 0; 2024-02-29 is day 45351; 1899-12-29 is day -1; 1800-01-01 is day -36522.
    return [
        {"ID": i32(1), "Price": f64(0.1), "Amount": money(123456789), "Born": access_date(45351, 13 * 3600 + 45 * 60 + 30),
         "Active": True, "Name": text("Müller & Søn – 東京"), "Notes": memo_inline(compressed("Line one\r\nLine two ✓")),
         "Picture": memo_inline(bytes([0x00, 0xFF, 0x41, 0x10]))},
        {"ID": i32(2), "Price": f64(-2.5), "Amount": money(-1), "Born": access_date(-1, 6 * 3600), "Active": False,
         "Name": compressed("'); DROP TABLE items; --"), "Notes": memo_on_page(len(text(LONG_MEMO)), PG_LVAL, 0)},
        {"ID": i32(3)},
        {"ID": i32(4), "Price": f64(12345678.125), "Amount": money(9223372036854775807),
         "Born": access_date(-36522, 0), "Active": True, "Name": text("x"),
         "Notes": memo_chained(len(text(CHAINED_MEMO)), PG_CHAIN), "Picture": memo_inline(b"\x01" * 300)},
    ]


CATALOG = [Column("Id", LONGINT, nullable=False), Column("ParentId", LONGINT), Column("Type", 0x03),
           Column("Flags", LONGINT), Column("Name", TEXT, 510), Column("LvProp", OLE)]


def catalog_rows():
    def entry(ident, name, kind, flags):
        return {"Id": i32(ident), "ParentId": i32(0x0F000001), "Type": struct.pack("<h", kind),
                "Flags": struct.pack("<I", flags), "Name": text(name)}
    return [entry(PG_CATALOG_DEF, "MSysObjects", 1, 0x80000002), entry(PG_ITEMS_DEF, "Items", 1, 0)]


def build():
    catalog = catalog_rows()
    items = items_rows()
    chain = chain_pages(text(CHAINED_MEMO), PG_CHAIN)
    pages = [bytes(PAGE)] * (PG_CHAIN + len(chain))
    pages[0] = header_page()
    # Usage maps: rows 0/1 the catalog's owned and free pages, rows 2/3 those of "Items".
    pages[PG_MAPS] = data_page(0, [usage_map(PG_CATALOG_DATA), usage_map(), usage_map(PG_ITEMS_DATA), usage_map()])
    pages[PG_CATALOG_DEF] = table_def(CATALOG, len(catalog), (PG_MAPS << 8) | 0, (PG_MAPS << 8) | 1, system=True)
    pages[PG_CATALOG_DATA] = data_page(PG_CATALOG_DEF, [make_row(CATALOG, r) for r in catalog])
    pages[PG_ITEMS_DEF] = table_def(ITEMS, len(items), (PG_MAPS << 8) | 2, (PG_MAPS << 8) | 3)
    pages[PG_ITEMS_DATA] = data_page(PG_ITEMS_DEF, [make_row(ITEMS, r) for r in items])
    pages[PG_LVAL] = data_page(0, [text(LONG_MEMO)], marker=b"LVAL")
    pages[PG_CHAIN:] = chain
    return b"".join(bytes(p) for p in pages)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_access_fixture.py OUT.mdb\n")
        return 2
    with open(sys.argv[1], "wb") as out:
        out.write(build())
    return 0


if __name__ == "__main__":
    sys.exit(main())
