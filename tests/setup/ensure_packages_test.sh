#!/bin/sh
# Checks tools/ensure-packages.sh against a package list of its own and
# stand-ins for apt-get, sudo and id on a PATH that holds nothing else.
set -u
script=$(cd "$(dirname "$0")/../.." && pwd)/tools/ensure-packages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

# A bin directory with the few programs the script uses, plus stand-ins.
bin="$work/bin"
mkdir -p "$bin"
for tool in dirname cat; do ln -s "$(command -v $tool)" "$bin/$tool"; done
stub() { rm -f "$bin/$1"; printf '#!/bin/sh\n%s\n' "$2" > "$bin/$1"; chmod +x "$bin/$1"; }
unstub() { rm -f "$bin/$1"; }

cat > "$work/list" <<LIST
# a comment line
build  present-tool   cmd:dirname
build  absent-tool    cmd:pennwise-absent-command
build  absent-header  file:$work/none.h|$work/nor.h
test   test-only      cmd:pennwise-absent-too
LIST

run() { PATH="$bin" /bin/sh "$script" --list "$work/list" "$@" >"$work/out" 2>&1; echo $? >"$work/rc"; }
rc() { cat "$work/rc"; }
says() { grep -q -- "$1" "$work/out"; }

# Nothing missing: silent success.
stub id 'echo 0'
printf 'build present-tool cmd:dirname\n' > "$work/full"
PATH="$bin" /bin/sh "$script" --list "$work/full" build >"$work/out" 2>&1
[ $? -eq 0 ] && [ ! -s "$work/out" ] || fail "a complete system is not silent success"

# Root, apt-get fails (no network): the missing packages and how to install them.
stub apt-get 'exit 100'
run build
[ "$(rc)" -ne 0 ] || fail "a failed install exits 0"
says "missing: absent-tool absent-header" || fail "the missing packages are not named"
says "sudo apt-get install absent-tool absent-header" || fail "no install command shown"
says "test-only" && fail "a package of another use is asked for"

# Root, apt-get works: it is asked for exactly the missing packages.
stub apt-get "echo \"\$@\" >> $work/apt.log"
run build test
[ "$(rc)" -eq 0 ] || fail "a successful install exits non-zero"
grep -q 'install -y -qq absent-tool absent-header test-only' "$work/apt.log" ||
  fail "apt-get was not asked for the missing packages"
says "Installing them now with apt-get" || fail "the install is not announced"

# Not root and no sudo: cannot install, says so.
stub id 'echo 1000'
run build
[ "$(rc)" -ne 0 ] || fail "no sudo exits 0"
says "sudo is not installed" || fail "the missing sudo is not explained"

# Not root with sudo: apt-get runs through sudo.
stub sudo "echo sudo \"\$@\" >> $work/apt.log"
: > "$work/apt.log"
run build
grep -q '^sudo apt-get install' "$work/apt.log" || fail "apt-get did not run through sudo"

# No apt-get at all.
unstub apt-get; unstub sudo
run build
[ "$(rc)" -ne 0 ] || fail "no apt-get exits 0"
says "no apt-get" || fail "a system without apt-get is not explained"

[ $failures -eq 0 ] && echo "ensure-packages: all checks passed"
exit $failures
