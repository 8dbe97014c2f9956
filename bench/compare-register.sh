#!/bin/sh
# The check register of a generated 32,699-record checking file to a disk
# file (the benchmark BM_CheckRegisterToDisk), beside `ledger reg` and
# `hledger reg` over the same transactions written as a journal. Prints the
# best of five runs of each and how many times faster the register is than
# the faster of the two.
#
#   bench/compare-register.sh build-bench/pennwise_bench
set -eu
bench=$1
count=32699
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The transactions of bench/report_bench.cpp (GeneratedRecord), as a journal.
awk -v n=$count 'BEGIN {
  for (i = 0; i < n; i++) {
    month = 1 + int(i * 12 / n); day = 1 + int(i * 12 * 28 / n) % 28
    deposit = (i % 4 == 0)
    amount = deposit ? 1000 + i % 300 : 10 + i % 500
    printf "2003/%02d/%02d Payee %d\n", month, day, i % 997
    if (deposit) printf "    assets:checking  $%.2f\n    income:deposits\n\n", amount
    else printf "    expenses:payee  $%.2f\n    assets:checking\n\n", amount
  }
}' > "$work/register.journal"

best_ms() {  # best_ms COMMAND...: the best wall time of five runs, in ms
  best=""
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

ledger_ms=""
hledger_ms=""
command -v ledger >/dev/null && ledger_ms=$(best_ms ledger -f "$work/register.journal" reg)
command -v hledger >/dev/null && hledger_ms=$(best_ms hledger -f "$work/register.journal" reg)
pennwise_ms=$("$bench" --benchmark_filter="BM_CheckRegisterToDisk/$count" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_min"?,/ || /_mean"?,/ { print $3; exit }')
echo "check register, $count records:"
echo "  pennwise (to a .PWP file): ${pennwise_ms} ms"
shown() { if [ -n "$1" ]; then echo "$1 ms"; else echo "not installed"; fi; }
echo "  ledger reg:                $(shown "$ledger_ms")"
echo "  hledger reg:               $(shown "$hledger_ms")"
faster=$ledger_ms
if [ -z "$faster" ] || { [ -n "$hledger_ms" ] && [ "$hledger_ms" -lt "$faster" ]; }; then faster=$hledger_ms; fi
[ -n "$faster" ] && awk -v p="$pennwise_ms" -v f="$faster" \
  'BEGIN { if (p > 0) printf "  %.0f times faster than the faster of the two\n", f / p }'
exit 0
