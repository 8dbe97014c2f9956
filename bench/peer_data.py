#!/usr/bin/env python3
"""The data of the peer comparison, in DIR:

- 7CHECK1.DAT: a checking file of COUNT data records, transactions of mixed
  kinds dated through 2003 in order: deposits, withdrawals and numbered
  checks, every tenth check split over two groups (two split lines before
  its main record) and every eighth transaction with a memo (two memo
  records after it);
- register.journal: the same transactions as a ledger journal (a split as
  two expense postings, a memo as a note), so `reg Assets:Checking` lists
  one checking posting per transaction;
- REVERSED.DAT: the plain file of bench/report_bench.cpp's register
  benchmark (deposits and checks) with its records in reverse order, for
  the sort, which then moves every record;
- import.csv, import.ofx, import.qif and import.rules: COUNT bank lines in
  each of the three download formats, and the hledger rules for the CSV.

    bench/peer_data.py DIR [COUNT]
"""
import os
import struct
import sys


def transactions(count):
    """Transactions until their records fill `count` records."""
    records = 0
    i = 0
    while True:
        kind = "D" if i % 4 == 0 else "W" if i % 4 == 1 else "C"
        split = kind == "C" and i % 10 == 3
        memo = i % 8 == 5
        size = 1 + (2 if split else 0) + (2 if memo else 0)
        if records + size > count:
            return
        records += size
        yield {
            "kind": kind,
            "month": 1 + records * 12 // (count + 1),
            "day": 1 + (records * 12 * 28 // (count + 1)) % 28,
            "check": 1000.0 + i if kind == "C" else 0.0,
            "amount": 1000.0 + i % 300 if kind == "D" else 10.0 + i % 500 + (i % 100) / 100,
            "payee": "Payee %d" % (i % 997),
            "split": split,
            "memo": "Memo of transaction %d" % i if memo else None,
        }
        i += 1


def record(kind, t, link, amount=None, remark=None, group=1, check=None, amount_bytes=None):
    # Kind, month, day, year, tax and reconciled flags, check number
    # (single), group, amount (double), remark (25), link mark, shares
    # (double), 8 reserved bytes, write-check flag, sub-account, reserved.
    amount_field = amount_bytes if amount_bytes is not None else struct.pack("<d", t["amount"] if amount is None else amount)
    return (kind.encode() + bytes([t["month"], t["day"], 3]) + b"NN"
            + struct.pack("<f", t["check"] if check is None else check) + bytes([group])
            + amount_field + (remark or t["payee"]).encode("ascii").ljust(25)[:25] + link.encode()
            + struct.pack("<d", 0.0) + bytes(8) + b" " + bytes([1, 0]))


def records_of(t):
    out = []
    link = "B" if t["split"] and t["memo"] else "S" if t["split"] else "M" if t["memo"] else "*"
    if t["split"]:
        first = round(t["amount"] * 0.6, 2)
        out.append(record("S", t, t["kind"], first, "Groceries", 2))
        out.append(record("S", t, t["kind"], round(t["amount"] - first, 2), "Household", 3))
    out.append(record(t["kind"], t, link))
    if t["memo"]:
        text = t["memo"].ljust(65)
        out.append(record("M", t, t["kind"], remark=text[:25], amount_bytes=text[25:33].encode()))
        out.append(record("M", t, t["kind"], remark=text[33:58], amount_bytes=(text[58:65] + " ").encode()))
    return out


def journal_entry(t):
    head = "2003/%02d/%02d %s\n" % (t["month"], t["day"], t["payee"])
    if t["memo"]:
        head += "    ; %s\n" % t["memo"]
    if t["kind"] == "D":
        return head + "    Assets:Checking  $%.2f\n    Income:Deposits\n\n" % t["amount"]
    if t["split"]:
        first = round(t["amount"] * 0.6, 2)
        return head + ("    Expenses:Groceries  $%.2f\n    Expenses:Household  $%.2f\n"
                       "    Assets:Checking\n\n" % (first, round(t["amount"] - first, 2)))
    return head + "    Expenses:Payee  $%.2f\n    Assets:Checking\n\n" % t["amount"]


def plain_records(count):
    """The records of bench/report_bench.cpp's GeneratedRecord."""
    for i in range(count):
        deposit = i % 4 == 0
        t = {"month": 1 + i * 12 // count, "day": 1 + (i * 12 * 28 // count) % 28,
             "check": 0.0 if deposit else float(1000 + i),
             "amount": 1000.0 + i % 300 if deposit else 10.0 + i % 500,
             "payee": "Payee %d" % (i % 997)}
        yield record("D" if deposit else "C", t, "*")


def bank_lines(count):
    for i in range(count):
        amount = (1000 + i % 300) if i % 4 == 0 else -(10 + i % 500 + (i % 100) / 100)
        month = 1 + i * 12 // count
        day = 1 + (i * 12 * 28 // count) % 28
        yield month, day, "Payee %d" % (i % 997), amount, i


def write_imports(directory, count):
    lines = list(bank_lines(count))
    csv_line = "%02d/%02d/2003,{payee},{amount:.2f}\n"
    qif_line = "D%02d/%02d/2003\nT{amount:.2f}\nP{payee}\n^\n"
    ofx_line = ("<STMTTRN><TRNTYPE>{kind}<DTPOSTED>2003%02d%02d<TRNAMT>{amount:.2f}<FITID>{i}"
                "<NAME>{payee}</STMTTRN>\n")
    files = {
        "import.csv": ("Date,Description,Amount\n", csv_line, ""),
        "import.qif": ("!Type:Bank\n", qif_line, ""),
        "import.ofx": ("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                       "<CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>1<ACCTTYPE>CHECKING</BANKACCTFROM>"
                       "<BANKTRANLIST>\n", ofx_line,
                       "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n"),
    }
    for name, (head, line, tail) in files.items():
        with open(os.path.join(directory, name), "w") as f:
            f.write(head)
            for month, day, payee, amount, i in lines:
                kind = "CREDIT" if amount > 0 else "DEBIT"
                f.write((line % (month, day)).format(payee=payee, amount=amount, i=i, kind=kind))
            f.write(tail)
    with open(os.path.join(directory, "import.rules"), "w") as f:
        f.write("skip 1\nfields date, description, amount\ndate-format %m/%d/%Y\n"
                "currency $\naccount1 Assets:Checking\n")


def main():
    directory = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 32699
    os.makedirs(directory, exist_ok=True)
    records = []
    with open(os.path.join(directory, "register.journal"), "w") as journal:
        for t in transactions(count):
            records.extend(records_of(t))
            journal.write(journal_entry(t))
    plain = list(plain_records(count))
    for name, order in (("7CHECK1.DAT", records), ("REVERSED.DAT", plain[::-1])):
        with open(os.path.join(directory, name), "wb") as data:
            data.write(bytes(128))  # records 1 and 2
            data.write(b"".join(order))
    write_imports(directory, count)


if __name__ == "__main__":
    main()
