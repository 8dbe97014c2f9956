#!/bin/sh
# Checks build/pennwise_keyscript, which the benchmarks use to drive the
# real program: keys go only after the text waited for has been drawn
# (colour sequences between its letters included), escapes reach the
# program as bytes, and a wait that is never met or a program that ends
# too early fail with a message instead of hanging.
#
#   tests/tools/keyscript_test.sh BUILD_DIR
set -u
keyscript=$1/pennwise_keyscript
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

# A stand-in program: asks twice, the first prompt in colour letter by
# letter, and writes what it read (as hex, so \r and Esc show) to a file.
cat > "$work/prompter" <<'PROG'
#!/bin/sh
stty raw -echo
printf '\033[1mN\033[0ma\033[31mm\033[0me?'
first=$(dd bs=1 count=3 2>/dev/null | od -An -tx1 | tr -d ' \n')
printf ' Colour?'
second=$(dd bs=1 count=2 2>/dev/null | od -An -tx1 | tr -d ' \n')
echo "$first $second" > "$PWD/answers"
printf ' Bye'
PROG
chmod +x "$work/prompter"

"$keyscript" -C "$work" -t 10 "$work/prompter" -- "=Name?" 'a\e\r' "=Colour?" '\x41b' "=Bye" 2>"$work/err"
[ $? -eq 0 ] || fail "a script whose waits are met: exit $? ($(cat "$work/err"))"
[ "$(cat "$work/answers" 2>/dev/null)" = "611b0d 4162" ] ||
  fail "the keys arrived as '$(cat "$work/answers" 2>/dev/null)', not 611b0d 4162"

rm -f "$work/answers"
"$keyscript" -C "$work" -t 1 "$work/prompter" -- "=Address?" 'abc' 2>"$work/err"
[ $? -eq 1 ] || fail "a wait never met did not fail"
grep -q "timed out at step 1: =Address?" "$work/err" || fail "no message for the wait never met: $(cat "$work/err")"
[ ! -f "$work/answers" ] || fail "keys after a wait never met were sent"

"$keyscript" -t 10 /bin/true -- "=Name?" 2>"$work/err"
[ $? -eq 1 ] || fail "a program that ended before its wait did not fail"
grep -q "the program ended at step 1" "$work/err" || fail "no message for the early end: $(cat "$work/err")"

"$keyscript" -t 10 /bin/false -- 2>"$work/err"
[ $? -eq 1 ] || fail "a program that failed did not fail the script"

[ $failures -eq 0 ] && echo "keyscript: all checks passed"
exit $failures
