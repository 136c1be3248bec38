#!/usr/bin/env python3
"""Writes a task store by hand, independent of the program: every value is a length byte and its
text (all values here are shorter than 255 bytes).

hand_store.py OUT WAKE_DELAY [--task FIELDS]... [--cell ROW:COLUMN=VALUE]... [--log LINE]...
FIELDS: title|type|status|next run|previous run|every|unit|except text|param1|param2|...|param9
--cell sets one more cell of task ROW (1 = the first --task) by its column name below, such as
1:except codes=01 or 2:end on=1.
"""
import argparse

COLUMNS = {"title": 1, "type": 2, "status": 3, "next": 4, "previous": 5, "start": 6, "end": 7,
           "every": 8, "run mode": 9, "except on": 10, "end on": 11, "unit": 12,
           "except codes": 13, "except text": 14, "param1": 20, "param2": 21, "param3": 22,
           "param4": 23, "param5": 24, "param6": 25, "param7": 26, "param8": 27, "param9": 28}


def short(text):
    data = text.encode()
    assert len(data) < 255, text
    return bytes([len(data)]) + data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("wake")
    parser.add_argument("--task", action="append", default=[])
    parser.add_argument("--cell", action="append", default=[])
    parser.add_argument("--log", action="append", default=[])
    args = parser.parse_args()

    rows = [["NoData"] * 40 for _ in range(100)]
    for number, fields in enumerate(args.task, start=1):
        title, kind, status, nxt, prev, every, unit, except_text, *params = fields.split("|")
        row = rows[number]
        row[0] = str(number)
        values = {"title": title, "type": kind, "status": status, "next": nxt, "previous": prev,
                  "start": nxt, "end": nxt, "every": every, "run mode": "0", "except on": "0",
                  "end on": "0", "unit": unit, "except codes": "", "except text": except_text}
        for i, value in enumerate(params, start=1):
            values["param%d" % i] = value
        for name, value in values.items():
            row[COLUMNS[name]] = value

    for cell in args.cell:
        where, value = cell.split("=", 1)
        number, column = where.split(":", 1)
        rows[int(number)][COLUMNS[column]] = value

    out = short("VantrellWin10") + short(str(len(args.task))) + short("No")
    for row in rows:
        out += b"".join(short(cell) for cell in row) + short("\n")
    out += short(str(len(args.log))) + b"".join(short(line) for line in args.log)
    out += b"".join(short("") for _ in range(8)) + short(args.wake)
    with open(args.out, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
