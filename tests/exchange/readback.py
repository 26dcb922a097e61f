#!/usr/bin/python3
# Reads an exported file back with a real reader of its format and prints its rows as JSON: a list
# of rows, each a list of texts (None for an empty cell). Numbers read as numbers come back in
# their shortest text; Booleans as "true" and "false".
#   readback.py FORMAT FILE [ENCODING]
import csv
import json
import sys
import zipfile
import xml.etree.ElementTree as ET
from html.parser import HTMLParser


def text(v):
    if v is None:
        return None
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, float):
        from decimal import Decimal

        return format(Decimal(repr(v)), "f")
    return str(v)


fmt, path = sys.argv[1], sys.argv[2]
encoding = sys.argv[3] if len(sys.argv) > 3 else "utf-8"
rows = []

if fmt == "csv":
    with open(path, newline="", encoding=encoding) as f:
        rows = [list(r) for r in csv.reader(f, delimiter=sys.argv[4] if len(sys.argv) > 4 else ",")]
elif fmt == "json":
    with open(path, encoding=encoding) as f:
        data = json.load(f, parse_float=str, parse_int=str)
    rows = [[text(v) for v in r.values()] for r in data]
elif fmt == "xml":
    root = ET.parse(path).getroot()
    names = [f.get("node") for f in root.find("fields")]
    for row in root.find("rows"):
        if len(row):
            rows.append([None if row.find(n).get("null") == "true" else (row.find(n).text or "") for n in names])
        else:
            rows.append([row.get(n) for n in names])
elif fmt == "xlsx":
    import openpyxl

    sheet = openpyxl.load_workbook(path).active
    rows = [[text(c.value) for c in r] for r in sheet.iter_rows()]
elif fmt == "xlsx-styles":
    # Per cell: bold, italic, font size, font colour, fill colour, left border style.
    import openpyxl

    sheet = openpyxl.load_workbook(path).active
    for r in sheet.iter_rows():
        rows.append(["%s %s %s %s %s %s" % (
            "bold" if c.font.b else "-", "italic" if c.font.i else "-", int(c.font.sz),
            c.font.color.rgb if c.font.color is not None else "-",
            c.fill.fgColor.rgb if c.fill.fill_type == "solid" else "-",
            c.border.left.style or "-") for c in r])
elif fmt in ("ods", "odt"):
    from odf import teletype
    from odf.opendocument import load
    from odf.table import TableCell, TableRow
    from odf.text import P

    doc = load(path)
    for r in doc.getElementsByType(TableRow):
        cells = []
        for c in r.getElementsByType(TableCell):
            kind = c.getAttribute("valuetype")
            if kind == "float":
                cells.append(text(c.getAttribute("value")))
            elif kind == "boolean":
                cells.append(c.getAttribute("booleanvalue"))
            elif kind == "date":
                cells.append(c.getAttribute("datevalue"))
            elif kind == "string":
                cells.append("\n".join(teletype.extractText(p) for p in c.getElementsByType(P)))
            else:
                cells.append(None)
        rows.append(cells)
elif fmt == "docx":
    ns = {"w": "http://schemas.openxmlformats.org/wordprocessingml/2006/main"}
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read("word/document.xml"))
    for tr in root.iter("{%s}tr" % ns["w"]):
        cells = []
        for tc in tr.findall("w:tc", ns):
            parts = []
            for el in tc.iter():
                if el.tag == "{%s}t" % ns["w"]:
                    parts.append(el.text or "")
                elif el.tag == "{%s}br" % ns["w"]:
                    parts.append("\n")
                elif el.tag == "{%s}tab" % ns["w"]:
                    parts.append("\t")
            cells.append("".join(parts))
        rows.append(cells)
elif fmt == "html":

    class Cells(HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.cell = None
            self.scripts = 0

        def handle_starttag(self, tag, attrs):
            if tag == "tr":
                rows.append([])
            elif tag in ("td", "th"):
                self.cell = ""
            elif tag == "br" and self.cell is not None:
                self.cell += "\n"
            elif tag == "script":
                self.scripts += 1

        def handle_endtag(self, tag):
            if tag in ("td", "th") and self.cell is not None:
                rows[-1].append(self.cell)
                self.cell = None

        def handle_data(self, data):
            if self.cell is not None:
                self.cell += data

    parser = Cells()
    with open(path, encoding=encoding) as f:
        parser.feed(f.read())
    if parser.scripts:
        rows.append(["SCRIPT ELEMENT FOUND"])
elif fmt == "dbf":
    import struct

    with open(path, "rb") as f:
        data = f.read()
    count, header, size = struct.unpack("<IHH", data[4:12])
    fields = []
    pos = 32
    while data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b"\0")[0].decode("ascii")
        fields.append((name, chr(data[pos + 11]), data[pos + 16]))
        pos += 32
    rows.append([f[0] for f in fields])
    for i in range(count):
        rec = data[header + i * size:header + (i + 1) * size]
        assert rec[0:1] == b" "
        off = 1
        cells = []
        for name, kind, length in fields:
            raw = rec[off:off + length].decode("utf-8").strip()
            off += length
            if kind == "L":
                raw = {"T": "true", "F": "false"}.get(raw, raw)
            cells.append(raw if raw else None)
        rows.append(cells)
    assert data[header + count * size] == 0x1A
else:
    sys.exit("unknown format " + fmt)

print(json.dumps(rows, ensure_ascii=False))
