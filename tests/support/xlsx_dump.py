#!/usr/bin/python3
"""Prints a workbook as a spreadsheet program reads it, as JSON, for the tests to compare.

    xlsx_dump.py BOOK.xlsx

{"sheets": [{"name": ..., "kind": "worksheet" | "chartsheet",
             "rows": [[cell, ...], ...],           (worksheets)
             "charts": [{"type": ..., "x_format": ..., "x_title": bool, "y_title": bool,
                         "series": [{"name": ..., "x": "Sheet!$C$2:$C$5",
                                     "y": "Sheet!$D$2:$D$5", "points": N}]}]}]}

A cell is null (empty), {"s": text}, {"n": number, "f": format} or
{"d": "YYYY-MM-DDTHH:MM:SS", "f": format} for a cell the reader takes as a date-time.
"""
import datetime
import json
import sys

import openpyxl


def cell(c):
    if c.value is None:
        return None
    if isinstance(c.value, datetime.datetime):
        # The reader rounds to microseconds; a whole second is what was written.
        v = c.value + datetime.timedelta(microseconds=500000)
        return {"d": v.replace(microsecond=0).isoformat(), "f": c.number_format}
    if isinstance(c.value, str):
        return {"s": c.value}
    if isinstance(c.value, bool):
        return {"b": c.value}
    return {"n": c.value, "f": c.number_format}


def title_set(axis):
    return axis.title is not None


def chart(ch):
    series = []
    for s in ch.series:
        x = s.xVal.numRef if s.xVal is not None else None
        y = s.yVal.numRef if s.yVal is not None else None
        series.append({
            "name": s.tx.v if s.tx is not None else None,
            "x": x.f if x is not None else None,
            "y": y.f if y is not None else None,
            "points": y.numCache.ptCount if y is not None and y.numCache is not None else 0,
        })
    fmt = ch.x_axis.numFmt.formatCode if ch.x_axis.numFmt is not None else None
    return {"type": ch.tagname, "x_format": fmt, "x_title": title_set(ch.x_axis),
            "y_title": title_set(ch.y_axis), "series": series}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheets = []
    for sheet in book._sheets:
        if isinstance(sheet, openpyxl.chartsheet.Chartsheet):
            sheets.append({"name": sheet.title, "kind": "chartsheet",
                           "charts": [chart(c) for c in sheet._charts]})
        else:
            rows = [[cell(c) for c in row] for row in sheet.iter_rows()]
            sheets.append({"name": sheet.title, "kind": "worksheet", "rows": rows,
                           "charts": [chart(c) for c in sheet._charts]})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
