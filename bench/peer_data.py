#!/usr/bin/env python3
"""The data of the peer comparison: COUNT transactions written as a checking
file 7CHECK1.DAT and as a ledger journal register.journal, in DIR, and the
same checking file with its records in reverse order, REVERSED.DAT (for the
sort, which then moves every record).

The transactions are those of GeneratedRecord in bench/report_bench.cpp:
every fourth a deposit, the others numbered checks, dated through 2003 in
order, so the in-process benchmark and the whole runs read the same file.

    bench/peer_data.py DIR [COUNT]
"""
import os
import struct
import sys


def transactions(count):
    for i in range(count):
        deposit = i % 4 == 0
        yield {
            "kind": b"D" if deposit else b"C",
            "month": 1 + i * 12 // count,
            "day": 1 + (i * 12 * 28 // count) % 28,
            "check": 0.0 if deposit else float(1000 + i),
            "amount": 1000.0 + i % 300 if deposit else 10.0 + i % 500,
            "payee": "Payee %d" % (i % 997),
        }


def record(t):
    # Kind, month, day, year, tax and reconciled flags, check number
    # (single), group, amount (double), remark (25), link mark, shares
    # (double), 8 reserved bytes, write-check flag, sub-account, reserved.
    return (t["kind"] + bytes([t["month"], t["day"], 3]) + b"NN"
            + struct.pack("<f", t["check"]) + bytes([1])
            + struct.pack("<d", t["amount"])
            + t["payee"].encode("ascii").ljust(25) + b"*"
            + struct.pack("<d", 0.0) + bytes(8) + b" " + bytes([1, 0]))


def journal_entry(t):
    head = "2003/%02d/%02d %s\n" % (t["month"], t["day"], t["payee"])
    if t["kind"] == b"D":
        return head + "    assets:checking  $%.2f\n    income:deposits\n\n" % t["amount"]
    return head + "    expenses:payee  $%.2f\n    assets:checking\n\n" % t["amount"]


def main():
    directory = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 32699
    os.makedirs(directory, exist_ok=True)
    records = []
    with open(os.path.join(directory, "register.journal"), "w") as journal:
        for t in transactions(count):
            records.append(record(t))
            journal.write(journal_entry(t))
    for name, order in (("7CHECK1.DAT", records), ("REVERSED.DAT", records[::-1])):
        with open(os.path.join(directory, name), "wb") as data:
            data.write(bytes(128))  # records 1 and 2
            data.write(b"".join(order))


if __name__ == "__main__":
    main()
