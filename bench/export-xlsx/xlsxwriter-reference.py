"""The reference for bench/export-xlsx: reads a data file and writes the workbook layout of the
viewer's Excel export with Python XlsxWriter in constant-memory mode."""
import sys
import xlsxwriter

data, out = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out, {"constant_memory": True})
sheet = None
row = 0
with open(data, newline="") as f:
    for i, line in enumerate(f):
        fields = line.rstrip("\r\n").split("\t")
        if i % 60000 == 0:
            sheet = book.add_worksheet(f"Data{i // 60000 + 1}")
            sheet.write_row(0, 0, ["Date/Time", "PV", "SV", "MV"])
            row = 1
        sheet.write_string(row, 0, f"{fields[0]} {fields[1]}")
        for col, field in ((1, fields[3]), (2, fields[2]), (3, fields[4])):
            value = float(field)
            if value != 1e308:
                sheet.write_number(row, col, value)
        row += 1
book.close()
