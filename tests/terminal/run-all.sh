#!/usr/bin/env bash
# Real-terminal tests: the programs run in tmux (80 x 25, TERM=xterm-256color),
# keys go in with send-keys and the screen comes back with capture-pane.
#
#   tests/terminal/run-all.sh build/pennwise
#
# The key probe (pennwise_keyprobe) is expected next to the given binary.
# Every test is one function named test_*; helpers below are shared by all.
set -u

if [[ $# -lt 1 ]]; then
  echo "usage: $0 path/to/pennwise" >&2
  exit 2
fi

BIN_DIR=$(cd "$(dirname "$1")" && pwd)
PENNWISE=$BIN_DIR/$(basename "$1")
KEYPROBE=$BIN_DIR/pennwise_keyprobe
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WORK=$ROOT/tests/terminal/work
SOCKET=pw-test-$$
SESSION=""          # the session of the test that runs
SESSION_COUNT=0
CURRENT_TEST=""
TEST_FAILED=0
PASSED=0
FAILED_TESTS=()
DEFAULT_TIMEOUT=5   # seconds wait_for waits for a screen to appear

export LC_ALL=C.UTF-8   # capture-pane output and the glyphs compared below

# ---- tmux ------------------------------------------------------------------

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

start_server() {
  # A session that only keeps the server (and its options) alive.
  tm new-session -d -s keeper -x 80 -y 25 "exec sleep 100000" || return 1
  tm set-option -g remain-on-exit on
  tm set-option -g status off  # all 25 rows for the program
  SOCKET_PATH=$(tm display-message -p '#{socket_path}')
}

stop_server() {
  tm kill-server 2>/dev/null
  [[ -n ${SOCKET_PATH:-} ]] && rm -f "$SOCKET_PATH"
}
trap stop_server EXIT

# start_in_tmux [-x COLS] [-y ROWS] [-d DIR] PROGRAM [ARGS...]
# Starts a fresh session running PROGRAM with TERM=$PW_TERM (xterm-256color
# unless a test says otherwise) and makes it the session the other helpers
# talk to.
start_in_tmux() {
  local cols=80 rows=25 dir=$WORK
  while [[ $# -gt 0 ]]; do
    case $1 in
      -x) cols=$2; shift 2 ;;
      -y) rows=$2; shift 2 ;;
      -d) dir=$2; shift 2 ;;
      *) break ;;
    esac
  done
  [[ -n $SESSION ]] && tm kill-session -t "$SESSION" 2>/dev/null
  SESSION_COUNT=$((SESSION_COUNT + 1))
  SESSION=t$SESSION_COUNT
  local command word
  command="cd $(printf '%q' "$dir") && exec env TERM=${PW_TERM:-xterm-256color} LANG=C.UTF-8 LC_ALL=C.UTF-8"
  for word in "$@"; do command+=" $(printf '%q' "$word")"; done
  tm new-session -d -s "$SESSION" -x "$cols" -y "$rows" "$command"
}

# start_in_shell [-x COLS] [-y ROWS] SCRIPT: runs a sh script in a fresh
# session (to look at the terminal after a program has ended).
start_in_shell() {
  local size=()
  while [[ $# -gt 1 ]]; do size+=("$1" "$2"); shift 2; done
  start_in_tmux "${size[@]}" /bin/sh -c "$1"
}

# start_pw [ARGS...]: build/pennwise in $PW_RUN_DIR (default work/run).
start_pw() {
  local dir=${PW_RUN_DIR:-$WORK/run}
  mkdir -p "$dir"
  start_in_tmux -d "$dir" "$PENNWISE" "$@"
}

start_keyprobe() {
  start_in_tmux "$@" "$KEYPROBE" && wait_for "Pennwise key probe"
}

send() { tm send-keys -t "$SESSION" "$@"; }
send_text() { tm send-keys -t "$SESSION" -l "$1"; }
# send_hex 1b 5b 31 7e: the bytes exactly as given.
send_hex() { tm send-keys -t "$SESSION" -H "$@"; }

# capture [-e]: the pane as text (-e with its colour escapes).
capture() { tm capture-pane -p -t "$SESSION" "$@"; }
# line N: row N (1-based) of the pane, trailing blanks removed.
line() { capture | sed -n "${1}p" | sed 's/ *$//'; }
pane_format() { tm display-message -p -t "$SESSION" "$1"; }

# A point in time SECONDS (fractions allowed) from now, in nanoseconds.
deadline_after() { echo $(($(date +%s%N) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1e9 }'))); }
past() { (($(date +%s%N) > $1)); }

# wait_for TEXT [SECONDS]: until TEXT is on the screen.
wait_for() {
  local text=$1 deadline
  deadline=$(deadline_after "${2:-$DEFAULT_TIMEOUT}")
  until capture | grep -qF -- "$text"; do
    past "$deadline" && return 1
    sleep 0.02
  done
}

# wait_for_line N TEXT [SECONDS]: until row N reads exactly TEXT.
wait_for_line() {
  local row=$1 text=$2 deadline
  deadline=$(deadline_after "${3:-$DEFAULT_TIMEOUT}")
  until [[ $(line "$row") == "$text" ]]; do
    past "$deadline" && return 1
    sleep 0.02
  done
}

# ---- assertions ---------------------------------------------------------------

fail() {
  TEST_FAILED=1
  echo "  FAIL $CURRENT_TEST: $*"
  if [[ -n $SESSION ]]; then
    local shot=$WORK/$CURRENT_TEST.screen.txt
    capture > "$shot" 2>/dev/null && echo "       screen saved in $shot"
  fi
}

assert_contains() {
  capture | grep -qF -- "$1" || fail "screen lacks: $1"
}

assert_not_contains() {
  capture | grep -qF -- "$1" && fail "screen should not show: $1"
}

assert_line() {
  local actual
  actual=$(line "$1")
  [[ $actual == "$2" ]] || fail "row $1 is [$actual], expected [$2]"
}

assert_equal() {
  [[ $1 == "$2" ]] || fail "$3: got [$1], expected [$2]"
}

run_test() {
  CURRENT_TEST=$1
  TEST_FAILED=0
  "$1"
  if [[ $TEST_FAILED -eq 0 ]]; then
    PASSED=$((PASSED + 1))
    echo "  ok   $1"
  else
    FAILED_TESTS+=("$1")
  fi
  [[ -n $SESSION ]] && tm kill-session -t "$SESSION" 2>/dev/null
  SESSION=""
}

# ---- key probe helpers --------------------------------------------------------

# key_decodes NAME SEND-COMMAND...: the key sent by the command reaches the
# program as NAME and as nothing else (a "z" sent after it must follow at once).
key_decodes() {
  local name=$1
  shift
  send c
  if ! wait_for_line 4 "History:"; then
    fail "history not cleared before $name"
    return
  fi
  "$@"
  send z
  wait_for_line 4 "History: [$name][char 122]" 3 ||
    fail "'$*' arrived as [$(line 4)], expected $name"
}

# Runs the key probe from sh and then shows how the terminal was left; sh
# catches Ctrl-C itself so that it lives on to report.
probe_then_report() {
  start_in_shell "trap : INT; $(printf '%q' "$KEYPROBE"); $TTY_REPORT"
}
# shellcheck disable=SC2016  # expanded by the sh in the pane
readonly TTY_REPORT='echo "EXIT-STATUS $?"; s=$(stty -a | tr " ;" "\n\n");
  echo "$s" | grep -qx echo && echo "$s" | grep -qx icanon && echo TTY-SANE; exec cat'

assert_terminal_restored() {
  wait_for "TTY-SANE" || fail "terminal modes not restored"
  assert_equal "$(pane_format '#{alternate_on}')" 0 "alternate screen"
  assert_equal "$(pane_format '#{cursor_flag}')" 1 "cursor visible"
  assert_equal "$(pane_format '#{keypad_cursor_flag}')" 0 "cursor keys back in normal mode"
  send_text "typed-back"
  send Enter
  # The tty echoes the line and cat prints it again.
  local deadline
  deadline=$(deadline_after "$DEFAULT_TIMEOUT")
  until [[ $(capture | grep -c '^typed-back$') -ge 2 ]]; do
    past "$deadline" && { fail "typing after the exit is not echoed"; return; }
    sleep 0.02
  done
}

# ---- tests: keys --------------------------------------------------------------

test_function_keys() {
  start_keyprobe || { fail "key probe did not start"; return; }
  local n
  for n in 1 2 3 4 5 6 7 8 9 10; do key_decodes "F$n" send "F$n"; done
}

test_function_key_forms() {
  start_keyprobe || { fail "key probe did not start"; return; }
  key_decodes F1 send_hex 1b 4f 50        # ESC O P
  key_decodes F1 send_hex 1b 5b 31 31 7e  # ESC [ 1 1 ~
  key_decodes F1 send_hex 1b 5b 5b 41     # ESC [ [ A (Linux console)
  key_decodes F5 send_hex 1b 5b 5b 45     # ESC [ [ E
  key_decodes F4 send_hex 1b 5b 31 34 7e  # ESC [ 1 4 ~
  key_decodes F10 send_hex 1b 5b 32 31 7e # ESC [ 2 1 ~
}

test_cursor_and_editing_keys() {
  start_keyprobe || { fail "key probe did not start"; return; }
  key_decodes Up send Up
  key_decodes Down send Down
  key_decodes Left send Left
  key_decodes Right send Right
  key_decodes PgUp send PageUp
  key_decodes PgDn send PageDown
  key_decodes Ins send IC
  key_decodes Del send DC
  key_decodes Up send_hex 1b 5b 41        # ESC [ A, normal cursor mode
  key_decodes Enter send Enter
  key_decodes Bksp send BSpace
  key_decodes Tab send Tab
}

test_home_and_end_in_every_encoding() {
  start_keyprobe || { fail "key probe did not start"; return; }
  key_decodes Home send Home
  key_decodes End send End
  key_decodes Home send_hex 1b 5b 31 7e   # ESC [ 1 ~
  key_decodes Home send_hex 1b 5b 37 7e   # ESC [ 7 ~
  key_decodes Home send_hex 1b 5b 48      # ESC [ H
  key_decodes Home send_hex 1b 4f 48      # ESC O H
  key_decodes End send_hex 1b 5b 34 7e    # ESC [ 4 ~
  key_decodes End send_hex 1b 5b 38 7e    # ESC [ 8 ~
  key_decodes End send_hex 1b 5b 46       # ESC [ F
  key_decodes End send_hex 1b 4f 46       # ESC O F
}

test_shift_f7_and_ctrl_arrows() {
  start_keyprobe || { fail "key probe did not start"; return; }
  key_decodes ShiftF7 send S-F7
  key_decodes ShiftF7 send_hex 1b 5b 31 38 3b 32 7e  # ESC [ 1 8 ; 2 ~
  key_decodes ShiftF7 send_hex 1b 5b 33 31 7e        # ESC [ 3 1 ~
  key_decodes CtrlLeft send C-Left
  key_decodes CtrlRight send C-Right
  key_decodes CtrlLeft send_hex 1b 4f 64             # ESC O d (rxvt)
  key_decodes CtrlRight send_hex 1b 4f 63            # ESC O c
}

# Inside tmux or screen the terminal type differs, the keys must not.
test_keys_under_screen_and_tmux_terminal_types() {
  local type
  for type in screen-256color tmux-256color; do
    PW_TERM=$type start_keyprobe || { fail "key probe did not start with TERM=$type"; return; }
    key_decodes F1 send F1
    key_decodes F5 send F5
    key_decodes F10 send F10
    key_decodes ShiftF7 send S-F7
    key_decodes Home send Home
    key_decodes End send End
    key_decodes Up send Up
    key_decodes PgDn send PageDown
    key_decodes Ins send IC
    key_decodes Del send DC
    key_decodes CtrlLeft send C-Left
    key_decodes CtrlRight send C-Right
    assert_line 19 "╔═══╗ ░▒▓ ■ → ←"
  done
}

test_esc_arrives_promptly() {
  start_keyprobe || { fail "key probe did not start"; return; }
  send c
  wait_for_line 4 "History:" || { fail "history not cleared"; return; }
  send Escape
  # Curses' usual second-long wait for the rest of a sequence would miss this.
  wait_for_line 4 "History: [Esc]" 0.5 || fail "Esc did not arrive within half a second: [$(line 4)]"
}

test_typed_utf8_arrives_as_cp437() {
  start_keyprobe || { fail "key probe did not start"; return; }
  key_decodes "char 130" send_text "é"
  key_decodes "char 156" send_text "£"
  key_decodes "char 65" send_text "A"
  # No CP437 code: nothing arrives.
  key_decodes "char 97" send_text "€a"
}

# ---- tests: screen ------------------------------------------------------------

test_glyphs_drawn() {
  start_keyprobe || { fail "key probe did not start"; return; }
  local expected=(
    "  0  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    ' 32  !"#$%&'"'"'()*+,-./0123456789:;<=>?'
    ' 64 @ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
    ' 96 `abcdefghijklmnopqrstuvwxyz{|}~⌂'
    "128 ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "160 áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "192 └┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "224 αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"$'\xc2\xa0'
  )
  local i
  for i in "${!expected[@]}"; do assert_line $((10 + i)) "${expected[$i]}"; done
  assert_line 19 "╔═══╗ ░▒▓ ■ → ←"
  assert_line 21 "╚═══╝"
}

test_colours_drawn() {
  start_keyprobe || { fail "key probe did not start"; return; }
  local fg_row bg_row
  fg_row=$(capture -e | sed -n 23p)
  bg_row=$(capture -e | sed -n 24p)
  # PC colour order (blue, green, cyan, red, magenta, brown) mapped onto the
  # terminal's (red, green, yellow, blue, magenta, cyan), bright ones as 90+.
  # Each sample is its colour number, right after the colour's escape.
  local pair colour sgr
  for pair in 1:34 2:32 3:36 4:31 5:35 6:33 9:94 12:91 14:93 15:97; do
    colour=${pair%%:*} sgr=${pair#*:}
    [[ $fg_row == *$'\e['"${sgr}m$(printf '%2d' "$colour")"* ]] ||
      fail "foreground $colour not drawn with SGR $sgr"
  done
  for pair in 1:44 4:41 6:43 7:47; do
    colour=${pair%%:*} sgr=${pair#*:}
    [[ $bg_row == *$'\e['"${sgr}m $colour "* ]] || fail "background $colour not drawn with SGR $sgr"
  done
  [[ $bg_row == *$'\e[5m'* ]] || fail "blinking cell not drawn blinking"
}

test_small_terminal_asks_to_enlarge() {
  start_keyprobe -y 24 2>/dev/null
  wait_for "at least 80 x 25" || { fail "no message on an 80 x 24 terminal"; return; }
  assert_contains "this one is 80 x 24"
  assert_not_contains "Pennwise key probe"
  tm resize-window -t "$SESSION" -x 80 -y 25
  wait_for "Pennwise key probe" || { fail "screen did not come back at 80 x 25"; return; }
  assert_not_contains "enlarge"
  assert_line 19 "╔═══╗ ░▒▓ ■ → ←"
  # Larger than needed: the screen stays at the top left. The key after the
  # resize is read after the redraw it causes.
  tm resize-window -t "$SESSION" -x 100 -y 30
  send x
  wait_for "[char 120]" || { fail "no key after growing to 100 x 30"; return; }
  assert_line 1 "Pennwise key probe: press keys; q quits, c clears the history"
  assert_line 19 "╔═══╗ ░▒▓ ■ → ←"
}

# ---- tests: leaving the program ---------------------------------------------------

test_quit_restores_terminal() {
  probe_then_report
  wait_for "Pennwise key probe" || { fail "key probe did not start"; return; }
  send q
  wait_for "EXIT-STATUS 0" || fail "key probe did not end normally"
  assert_terminal_restored
}

test_sigterm_restores_terminal() {
  probe_then_report
  wait_for "PID " || { fail "key probe did not start"; return; }
  local pid
  pid=$(line 2 | sed -n 's/^PID \([0-9][0-9]*\)$/\1/p')
  [[ -n $pid ]] || { fail "no pid on row 2"; return; }
  kill -TERM "$pid"
  wait_for "EXIT-STATUS 143" || fail "key probe did not end by SIGTERM"
  assert_terminal_restored
}

test_ctrl_c_restores_terminal() {
  probe_then_report
  wait_for "Pennwise key probe" || { fail "key probe did not start"; return; }
  send C-c
  wait_for "EXIT-STATUS 130" || fail "key probe did not end by Ctrl-C"
  assert_terminal_restored
}

# ---- tests: checking data entry ------------------------------------------------

# type_check REMARK AMOUNT: on the checking entry screen, kind C with the
# proposed check number and today's date, the remark, the amount, the tax
# default and group 1; End finishes the form.
type_check() {
  send C Enter Enter Enter Enter Enter
  send_text "$1"
  send Enter
  send_text "$2"
  send Enter Enter 1 End
}

# A check typed in from the menu bar ends up as record 3 of 7CHECK1.DAT.
test_check_entered_from_the_menu() {
  local dir=$WORK/checking-entry file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  # One purchase group: record 1 holds the next free record, record 3 the name.
  printf '%-20s%-20s%-20s' ' 4' '' 'Food' > "$dir/7GROUP1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send a
  wait_for "CHECKING DATA ENTRY" || { fail "no entry screen"; return; }
  type_check Grocer 25
  wait_for "-25.00" || { fail "balance not lowered on the next form"; return; }
  send Escape
  wait_for "Add account data" || { fail "Esc in the kind field did not return to the menu"; return; }
  send q Enter
  wait_until_dead || { fail "program did not quit"; return; }
  # Record 3 starts at byte 128: kind at 0, amount (double) at 11, remark
  # at 19, sub-account at 62.
  assert_equal "$(stat -c %s "$file")" 192 "size of 7CHECK1.DAT"
  assert_equal "$(head -c 129 "$file" | tail -c 1)" C "kind"
  assert_equal "$(od -An -tf8 -j 139 -N 8 "$file" | tr -d ' ')" 25 "amount"
  assert_equal "$(tail -c +148 "$file" | head -c 25)" "Grocer                   " "remark"
  assert_equal "$(od -An -tu1 -j 190 -N 1 "$file" | tr -d ' ')" 1 "sub-account"
}

# An amount typed with thousands separators is stored as the number it
# says; one whose separator is out of place is refused and typed again.
test_check_amount_with_thousands_separator() {
  local dir=$WORK/checking-thousands file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  printf '%-20s%-20s%-20s' ' 4' '' 'Food' > "$dir/7GROUP1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send a
  wait_for "CHECKING DATA ENTRY" || { fail "no entry screen"; return; }
  type_check Shop 1,20.0
  wait_for "INVALID \$ AMOUNT" || { fail "1,20.0 was not refused"; return; }
  assert_equal "$(stat -c %s "$file" 2>/dev/null || echo 0)" 0 "size of 7CHECK1.DAT after the refusal"
  send_text 1,200.00
  send End
  wait_for "-1200.00" || { fail "balance not lowered by 1200.00"; return; }
  quit_pw || return
  assert_equal "$(stat -c %s "$file")" 192 "size of 7CHECK1.DAT"
  assert_equal "$(od -An -tf8 -j 139 -N 8 "$file" | tr -d ' ')" 1200 "amount"
}

# A check of 25.00 (number 101, group 1, sub-account 1) as record 3 of a
# checking file, written byte by byte: kind, date 1/5/03, flags, check number
# (single), group, amount (double), remark, link mark, sequence number,
# write-check flag, sub-account.
write_one_check() {
  {
    head -c 128 /dev/zero
    printf 'C\x01\x05\x03NN\x00\x00\xca\x42\x01\x00\x00\x00\x00\x00\x00\x39\x40'
    printf '%-25s*' 'Grocer'
    printf '\x00\x00\x00\x00\x00\x00\x08\x40'
    head -c 8 /dev/zero
    printf 'N\x01\x00'
  } > "$1/7CHECK1.DAT"
  printf '%-20s%-20s%-20s' ' 4' '' 'Food' > "$1/7GROUP1.DAT"
}

quit_pw() {
  send Escape
  wait_for "Add account data" || { fail "Esc did not return to the menu"; return 1; }
  send q Enter
  wait_until_dead || { fail "program did not quit"; return 1; }
}

test_check_edited_from_the_menu() {
  local dir=$WORK/checking-edit file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  write_one_check "$dir"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send e
  wait_for "CHECKING EDIT/DELETE PROGRAM" || { fail "no selection form"; return; }
  # Kind C, a search by part of the payee typed in lower case.
  send C Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter
  send_text "groc"
  send End
  wait_for "Press PgDn/PgUp to continue" || { fail "check not found"; return; }
  assert_contains "Grocer"
  # Amount (field 6) from 25.00 to 30.00.
  send Enter Enter Enter Enter Enter
  send_text "30"
  send End
  wait_for "Choose record type" || { fail "no selection form after the change"; return; }
  quit_pw || return
  assert_equal "$(od -An -tf8 -j 139 -N 8 "$file" | tr -d ' ')" 30 "amount"
  assert_equal "$(od -An -tf8 -j 11 -N 8 "$dir/7INITC1.DAT" | tr -d ' ')" -5 "balance"
}

test_account_balanced_from_the_menu() {
  local dir=$WORK/balancing
  rm -rf "$dir" && mkdir -p "$dir"
  write_one_check "$dir"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send b
  wait_for "Have you entered all transactions" || { fail "no opening form"; return; }
  send Y End
  wait_for "Does the bank statement reflect" || { fail "no walking screen"; return; }
  wait_for "Grocer" || { fail "check not shown"; return; }
  send Y End
  wait_for "CHECKBOOK BALANCE= $    -25.00" || { fail "no closing totals"; return; }
  send 1 Enter
  wait_for "Add account data" || { fail "not back at the menu"; return; }
  send q Enter
  wait_until_dead || { fail "program did not quit"; return; }
  assert_equal "$(head -c 134 "$dir/7CHECK1.DAT" | tail -c 1)" Y "cleared flag"
  assert_equal "$(tail -c +20 "$dir/7INITC1.DAT" | head -c 8)" "$(date +%m-%d-%y)" "balance date"
}

# ---- tests: sorting and unpaid bills ---------------------------------------------

# hex_bytes 0a 1b ...: those bytes.
hex_bytes() { local b; for b in "$@"; do printf "\\x$b"; done; }

# dated_record KIND MONTH DAY YEAR CLEAR AMOUNT REMARK SEQ: one 64-byte
# record. AMOUNT and SEQ are the two high bytes of their double (the other
# six are zero: "24 40" is 10.0, "44 40" 40.0, "08 40" 3.0, "10 40" 4.0).
dated_record() {
  printf '%s' "$1"
  hex_bytes "$(printf %02x "$2")" "$(printf %02x "$3")" "$(printf %02x "$4")"
  printf 'N%s' "$5"
  hex_bytes 00 00 00 00 01 00 00 00 00 00 00 $6
  printf '%-25s*' "$7"
  hex_bytes 00 00 00 00 00 00 $8 00 00 00 00 00 00 00 00
  printf 'N'
  hex_bytes 01 00
}

# remark_of FILE N: the remark of file record N, trailing blanks removed.
remark_of() { tail -c +$(((($2 - 1) * 64) + 20)) "$1" | head -c 25 | sed 's/ *$//'; }

test_checking_file_sorted_from_the_menu() {
  local dir=$WORK/sort file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  { head -c 128 /dev/zero
    dated_record D 1 9 3 N "24 40" later "08 40"
    dated_record D 1 2 3 N "24 40" earlier "10 40"; } > "$file"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send o
  wait_for "Unpaid bills" || { fail "no organize menu"; return; }
  send c
  wait_for "Account to sort: 1" || { fail "no account form"; return; }
  send Enter
  wait_for "PRESS SOMETHING" || { fail "no pause after the sort"; return; }
  assert_contains "│ READING FILE 7CHECK1.DAT"
  assert_contains "│ WRITING NEW DATA FILE"
  assert_contains "│ FINISHED"
  send x
  wait_for "Add account data" || { fail "sort did not return to the menu"; return; }
  assert_equal "$(remark_of "$file" 3)" earlier "first record after the sort"
  assert_equal "$(remark_of "$file" 4)" later "second record after the sort"
  assert_equal "$(od -An -tf8 -j 173 -N 8 "$file" | tr -d ' ')" 3 "SeqNo of record 3"
  assert_equal "$(find "$dir" -name '7RW*' | wc -l)" 0 "work files left"
  send q Enter
  wait_until_dead || fail "program did not quit"
}

test_due_bill_paid_from_the_reminder() {
  local dir=$WORK/bills
  rm -rf "$dir" && mkdir -p "$dir"
  printf '%-20s%-20s%-20s' ' 4' '' 'Phone' > "$dir/7GROUP1.DAT"
  # A bill of 40.00 due 1/1/03, to be paid once (frequency N).
  { head -c 128 /dev/zero
    dated_record U 1 1 3 N "44 40" "Phone company" "08 40"; } > "$dir/7UNPDB1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Pay Bills, Account 1" || { fail "no reminder of the bill due"; return; }
  send p
  wait_for "Pay bills falling due on or before:" || { fail "no pay-bills form"; return; }
  send End
  wait_for "Pay Next Bill?  Y" || { fail "the bill is not offered"; return; }
  assert_contains "Phone company"
  send C Enter End
  wait_for "Add account data" || { fail "paying did not end at the menu"; return; }
  wait_for "Organize (sort)" || { fail "no checking menu"; return; }
  assert_not_contains "Pay Bills, Account"
  local check=$dir/7CHECK1.DAT bills=$dir/7UNPDB1.DAT
  assert_equal "$(head -c 129 "$check" | tail -c 1)" C "kind of the payment"
  assert_equal "$(od -An -tf8 -j 139 -N 8 "$check" | tr -d ' ')" 40 "amount paid"
  assert_equal "$(remark_of "$check" 3)" "Phone company" "payee"
  assert_equal "$(head -c 129 "$bills" | tail -c 1)" Z "the bill paid once is deleted"
  assert_equal "$(od -An -tf8 -j 11 -N 8 "$dir/7INITC1.DAT" | tr -d ' ')" -40 "balance"
  send q Enter
  wait_until_dead || fail "program did not quit"
}

# entry_record KIND GROUP SUB: one 64-byte entry record dated 1/5/03 with
# the group and sub-account given (bytes 10 and 62), everything else zero
# or blank.
entry_record() {
  printf '%s\001\005\003NN\000\000\000\000' "$1"
  printf "\\$(printf %03o "$2")"
  printf '\000%.0s' 1 2 3 4 5 6 7 8
  printf '%-25s*' "entry"
  printf '\000%.0s' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
  printf 'N'
  printf "\\$(printf %03o "$3")"
  printf '\000'
}

# byte_at FILE OFFSET: the byte as a decimal number.
byte_at() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }

# step TEXT MESSAGE KEYS...: sends the keys and waits for TEXT; fails the
# test with MESSAGE (and returns 1) when it does not appear.
step() {
  local text=$1 message=$2
  shift 2
  send "$@"
  wait_for "$text" || { fail "$message"; return 1; }
}

test_purchase_group_added_and_deleted_from_the_menu() {
  local dir=$WORK/name-lists
  rm -rf "$dir" && mkdir -p "$dir"
  printf '%-20s%-20s%-20s%-20s%-20s' ' 6' '' 'Food' 'Rent' 'Car' > "$dir/7GROUP1.DAT"
  { head -c 128 /dev/zero; entry_record C 1 1; entry_record C 2 1; entry_record D 3 1
    entry_record W 0 1; } > "$dir/7CHECK1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  step "Add new name" "no group names menu" g || return
  step "Enter Group Name: 4" "no add-name screen" a || return
  send_text "Gas"
  step "Enter Group Name: 5" "the name was not taken" Enter || return
  step "Add account data" "Esc did not return to the menu" Escape || return
  assert_equal "$(head -c 20 "$dir/7GROUP1.DAT")" " 7                  " "count after adding"

  step "Add new name" "no group names menu the second time" g || return
  step "to change or delete" "no edit screen" e || return
  step "Delete this Group Name" "no delete question" 2 Enter || return
  step "WILL BE ERASED" "no erase warning" Y End || return
  step "Add account data" "delete did not return to the menu" Enter || return
  # Names 3 and 4 moved down; group 2's check deleted, group 3 now 2,
  # the entry without a group untouched.
  assert_equal "$(head -c 20 "$dir/7GROUP1.DAT")" " 6                  " "count after deleting"
  assert_equal "$(tail -c +41 "$dir/7GROUP1.DAT" | head -c 60)" \
    "$(printf '%-20s%-20s%-20s' Food Car Gas)" "names after deleting"
  local file=$dir/7CHECK1.DAT
  assert_equal "$(stat -c %s "$file")" 384 "size of 7CHECK1.DAT"
  assert_equal "$(byte_at "$file" 138)" 1 "group of the first check"
  assert_equal "$(head -c 193 "$file" | tail -c 1)" Z "kind of group 2's check"
  assert_equal "$(byte_at "$file" 266)" 2 "group of the deposit"
  assert_equal "$(byte_at "$file" 330)" 0 "group of the withdrawal"
  if ls "$dir" | grep -q -e JNL -e TMP; then fail "rewrite files left behind: $(ls "$dir")"; fi
}

test_sub_account_selected_from_the_menu() {
  local dir=$WORK/sub-accounts
  rm -rf "$dir" && mkdir -p "$dir"
  printf '%-20s%-20s%-20s%-20s' ' 5' '' 'Household' 'Savings' > "$dir/7SUBNM1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  step "Main Account- change and rename" "no account menu" n || return
  step "Select Sub-account" "no sub-account menu" s || return
  step "Enter the number of the new active Sub-account:" "no select screen" s || return
  assert_contains "  2 Savings"
  step "Add account data" "did not return to the menu" 2 Enter || return
  step "CHECKING DATA ENTRY" "no entry screen" a || return
  assert_contains "║ Savings"
  # F4 lists both sub-accounts; Esc goes back to the form.
  step "SubAccount Name" "F4 showed no overview" F4 || return
  assert_contains "  2  Savings"
  send Escape
  wait_for "CHECKING DATA ENTRY" || fail "the form did not come back after F4"
}

# state_record B1 .. B8: a 64-byte sub-account state: mark 26, the balance
# as the eight bytes of its double, no balancing date, everything else zero.
state_record() {
  printf '\032'
  printf '\000%.0s' {1..10}
  hex_bytes "$@"
  printf '%25s' ''
  printf '\000%.0s' {1..20}
}

# Renumbering sub-account 3 to 2 moves its entries and its balance with
# them: the overview shows 100.00, -20.00 + 500.00 and nothing, and no
# report is asked for.
test_sub_account_renumbered_from_the_menu() {
  local dir=$WORK/sub-account-renumbered
  rm -rf "$dir" && mkdir -p "$dir"
  printf '%-20s%-20s%-20s%-20s%-20s' ' 6' '' 'Joint' 'Savings' 'Trip' > "$dir/7SUBNM1.DAT"
  { head -c 128 /dev/zero; entry_record C 1 2; entry_record D 1 3; } > "$dir/7CHECK1.DAT"
  { state_record 00 00 00 00 00 00 59 40; state_record 00 00 00 00 00 00 34 c0
    state_record 00 00 00 00 00 40 7f 40; } > "$dir/7INITC1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  step "Main Account- change and rename" "no account menu" n || return
  step "Renumber account" "no sub-account menu" s || return
  step "Old number:" "no renumber window" r || return
  step "Add account data" "renumbering did not return to the menu" 3 Enter 2 End || return
  assert_not_contains "Account Summary Report"
  assert_equal "$(byte_at "$dir/7CHECK1.DAT" 190)" 2 "sub-account of the check"
  assert_equal "$(byte_at "$dir/7CHECK1.DAT" 254)" 2 "sub-account of the deposit"
  step "SubAccount Name" "F4 showed no overview" F4 || return
  assert_contains "  1  Joint                 \$     100.00"
  assert_contains "  2  Savings               \$     480.00"
  assert_contains "  3  Trip                  \$       0.00"
}

# Deleting sub-account 2 takes what the import remembers of it along and
# moves sub-account 3's down to 2 (bank account, ids, fingerprints, closing
# balance); the day's backup holds the memory as it was, and restoring
# that backup from the Setup menu brings it back with the data files.
test_import_memory_follows_a_deleted_sub_account_and_a_restore() {
  local dir=$WORK/import-memory today before=$WORK/import-memory-before
  today=$(date +%F)
  rm -rf "$dir" && mkdir -p "$dir"
  printf '%-20s%-20s%-20s%-20s%-20s' ' 6' '' 'Joint' 'Savings' 'Trip' > "$dir/7SUBNM1.DAT"
  { state_record 00 00 00 00 00 00 00 00; state_record 00 00 00 00 00 00 00 00
    state_record 00 00 00 00 00 00 00 00; } > "$dir/7INITC1.DAT"
  printf '"ACCOUNT","222","2"\r\n"ACCOUNT","333","3"\r\n"ID","F2","S2"\r\n"ID","F3","S3"\r\n"ENTRIES","3/2024-03-06","9900"\r\n"BALANCE","3","99.00 2024-03-31"\r\n' \
    > "$dir/IMPORT1.PW7"
  cp "$dir/IMPORT1.PW7" "$before"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  step "Main Account- change and rename" "no account menu" n || return
  step "Edit name" "no sub-account menu" s || return
  step "to change or delete" "no edit screen" e || return
  step "Delete this SubAcct Name" "no delete question" 2 Enter || return
  step "WILL BE ERASED" "no erase warning" Y End || return
  step "Add account data" "delete did not return to the menu" Enter || return
  assert_equal "$(tr -d '\r' < "$dir/IMPORT1.PW7" | tr '\n' ' ')" \
    '"ACCOUNT","333","2" "ID","F3","S2" "ENTRIES","2/2024-03-06","9900" "BALANCE","2","99.00 2024-03-31" ' \
    "the memory after the delete"
  cmp -s "$before" "$dir/BACKUP/$today/IMPORT1.PW7" || fail "the backup does not hold the old memory"
  step "Reformat data" "no Setup menu" s || return
  step "REFORMAT DATA" "the setup program did not start" r || return
  step "RESTORE A BACKUP" "no restore screen" b || return
  assert_contains "$today      3 files"
  step "Restore now? (Y/N)" "no question before the restore" Enter || return
  step "Restored. The files as they were before are in" "no restore" y || return
  cmp -s "$before" "$dir/IMPORT1.PW7" || fail "the memory was not restored"
  step "RESTORE A BACKUP" "not back at the list" x || return
  step "REFORMAT DATA" "not back at Reformat data" Escape || return
  step "Add account data" "Pennwise did not come back" Escape || return
  send q Enter
  wait_until_dead || fail "program did not quit"
}

# ---- tests: investments --------------------------------------------------------

# A purchase typed in from the Investment menu ends up in 7INVEST.DAT as an
# automatic change of value (record 3) followed by the purchase (record 4),
# and the edit screen finds it again.
test_investment_purchase_entered_and_found_from_the_menu() {
  local dir=$WORK/invest-entry file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7INVEST.DAT
  # One investment account: record 1 holds the next free record, record 3 the name.
  printf '%-20s%-20s%-20s' ' 4' '' 'Broker' > "$dir/7INVCAT.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send Right
  wait_for "Investment names" || { fail "no investment menu"; return; }
  send a
  wait_for "INVESTMENT DATA ADD, RECORD:    1" || { fail "no entry screen"; return; }
  wait_for "1 Broker" || { fail "no account list"; return; }
  # Kind P; today's date; memo, value per share, shares, account; End.
  send P Enter Enter Enter Enter
  send_text "Index fund"
  send Enter
  send_text "25"
  send Enter
  send_text "10"
  send Enter 1 End
  wait_for "INVESTMENT DATA ADD, RECORD:    3" || { fail "next record number not shown"; return; }
  send F6
  wait_for "Auto. share value reset" || { fail "review list lacks the automatic record"; return; }
  assert_contains "    2 PURCHAS"
  send x
  send Escape
  wait_for "Add new investment purchases" || { fail "Esc in the kind field did not return to the menu"; return; }
  # Found again by a search for purchases with "fund" in the memo.
  send e
  wait_for "INVESTMENT ACCOUNT CHANGE PROGRAM" || { fail "no search form"; return; }
  send P Enter Enter Enter Enter Enter Enter Enter
  send_text "fund"
  send End
  wait_for "Record Number:                    2" || { fail "purchase not found by the search"; return; }
  assert_contains "For:     Index fund"
  assert_contains "Number of Shares:            10.000"
  send Escape
  wait_for "Choose record type" || { fail "Esc did not bring back the search form"; return; }
  send Escape
  wait_for "Add new investment purchases" || { fail "Esc on the search form did not return to the menu"; return; }
  send q Enter
  wait_until_dead || { fail "program did not quit"; return; }
  # Record 3 at byte 128, record 4 at 192: kind at 0, value (double) at 11,
  # remark at 19, shares (double) at 45.
  assert_equal "$(stat -c %s "$file")" 256 "size of 7INVEST.DAT"
  assert_equal "$(head -c 129 "$file" | tail -c 1)" C "kind of record 3"
  assert_equal "$(tail -c +148 "$file" | head -c 23)" "Auto. share value reset" "remark of record 3"
  assert_equal "$(head -c 193 "$file" | tail -c 1)" P "kind of record 4"
  assert_equal "$(od -An -tf8 -j 203 -N 8 "$file" | tr -d ' ')" 25 "value per share"
  assert_equal "$(tail -c +212 "$file" | head -c 10)" "Index fund" "memo"
  assert_equal "$(od -An -tf8 -j 237 -N 8 "$file" | tr -d ' ')" 10 "shares"
}

# ---- tests: the field editor and the program frame ------------------------------

FORMDEMO=$BIN_DIR/pennwise_formdemo

# wait_until_dead: until the program in the pane has ended.
wait_until_dead() {
  local deadline
  deadline=$(deadline_after "${1:-$DEFAULT_TIMEOUT}")
  until [[ $(pane_format '#{pane_dead}') == 1 ]]; do
    past "$deadline" && return 1
    sleep 0.02
  done
}

# The sample form of the demo tool, edited in every mode of the editor.
test_form_editor_in_every_mode() {
  start_in_tmux "$FORMDEMO"
  wait_for "SAMPLE FORM" || { fail "demo form did not start"; return; }
  assert_line 25 "│I│                            │   █▐│SAMPLE FORM│▌█   │Esc to Quit│F1 FOR HELP│"
  # Name, Tab to Code on the same row, Enter to Remark; Left and Del mend
  # the remark, Ins switches to overwrite; help (F1) and the memory figures
  # (F10) leave the form as it was, F10 with the cursor back on the first
  # column; Down goes to the date field below; End finishes.
  send_text "Ann"
  send Tab
  send_text "42"
  send Enter
  send_text "paidx"
  wait_for_line 8 "          Remark:  paidx" || fail "typed text not shown: [$(line 8)]"
  send Left DC
  send IC
  wait_for "│O│" || fail "Ins did not show O"
  send Home Left
  send_text "!"
  send F1
  wait_for "Page 1 of" || { fail "F1 did not open help"; return; }
  send Escape
  wait_for "Remark:  pai!" || { fail "help did not return to the form"; return; }
  send F10
  wait_for "Free Main Memory:" || { fail "F10 did not show the memory figures"; return; }
  send x
  send Down
  send_text "1"
  send End
  wait_for "Text form: " || { fail "text form did not finish"; return; }
  assert_line 12 " Text form: [Ann     |42    |pai!                     |1  |   |   |]"
  # Paging mode returns PgDn as its marker; digit mode ends on an operator.
  send PageDown
  wait_for "Paging mode (\$): [ß]" || fail "PgDn not returned in paging mode: [$(line 15)]"
  send_text "12b+"
  wait_for "Digit mode (#): [12         key +]" || fail "digit mode: [$(line 16)]"
  send_text "y"
  wait_for "Single key (!): [y]" || fail "single key: [$(line 17)]"
  send Down
  wait_for "Menu key (@): [^0P]" || fail "menu key did not return Down: [$(line 18)]"
  send_text "ok"
  send End
  wait_for "Fill mode: [ok        ]" || fail "fill mode: [$(line 19)]"
  assert_contains "│░░░░░░░░░░░░░░░░░░░░░░░│Esc to Quit│F1 FOR HELP│"
  send x
  wait_until_dead || fail "demo did not end"
}

# A new user in an empty directory: title screen, menu bar, a submenu by its
# hot letter, Esc back, Quit; CONFIG.PW7 is then written as the program keeps it.
test_new_user_title_menu_and_quit() {
  local dir=$WORK/new-user
  rm -rf "$dir" && mkdir -p "$dir"
  PW_RUN_DIR=$dir start_pw
  wait_for " Press Something" || { fail "no title screen"; return; }
  assert_contains "╔═══╗ ╔════"
  send x
  wait_for "Space - Run Pennwise" || { fail "no option window"; return; }
  send Space
  wait_for "Add account data" || { fail "no menu bar"; return; }
  assert_line 5 "░░░ Checking     Investment   Utilities    DOS Portal     Setup         Quit   ░"
  assert_line 22 " Add checks, deposits, unpaid bills, etc., to active SubAccount.           ▌PW▐"
  assert_line 23 " Hit first capital letter to choose, or use cursor →↓↑← then press Enter or End."
  send i
  wait_for "Investment names" || { fail "Investment pull-down did not open"; return; }
  send i
  wait_for "Add new name" || { fail "Investment names submenu did not open"; return; }
  send Escape
  wait_for " Add new investment purchases" || fail "Esc did not go back to the Investment pull-down"
  send Escape
  wait_for "Press Enter to quit" || { fail "Esc did not open the Quit pull-down"; return; }
  send Enter
  wait_until_dead || { fail "program did not quit"; return; }
  local expected
  expected=$(printf '"","","1:",0,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"F","[MM/DD/YY]",0,"$","Y","N",1\r\n"","",0,36,66,55,""\r\n' | od -An -tx1)
  assert_equal "$(od -An -tx1 "$dir/CONFIG.PW7")" "$expected" "CONFIG.PW7"
}

test_pennwise_exit_restores_terminal() {
  local dir=$WORK/exit
  rm -rf "$dir" && mkdir -p "$dir"
  start_in_shell "cd $(printf '%q' "$dir") && $(printf '%q' "$PENNWISE") Q; $TTY_REPORT"
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send q Enter
  wait_for "EXIT-STATUS 0" || fail "program did not end normally"
  assert_terminal_restored
}

test_pennwise_small_terminal() {
  local dir=$WORK/small
  rm -rf "$dir" && mkdir -p "$dir"
  start_in_tmux -y 24 -d "$dir" "$PENNWISE"
  wait_for "at least 80 x 25" || { fail "no message on an 80 x 24 terminal"; return; }
  tm resize-window -t "$SESSION" -x 80 -y 25
  wait_for " Press Something" || fail "title screen did not come back at 80 x 25"
}

# The DOS portal: a listing of the data directory, the shell and back, and
# the hidden error test.
test_dos_portal_and_error_test() {
  local dir=$WORK/portal
  rm -rf "$dir" && mkdir -p "$dir"
  : > "$dir/7CHECK1.DAT"
  start_in_tmux -d "$dir" env SHELL=/bin/sh "$PENNWISE" Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send d a
  wait_for "7CHECK1.DAT" || fail "listing does not show the data file"
  wait_for "Press any key to return to Pennwise" || fail "no return prompt after the listing"
  send x
  # The menu bar opens again on the DOS Portal pull-down.
  wait_for "Execute DOS commands" || { fail "listing did not return to the menu"; return; }
  send e
  wait_for "Type EXIT to return to Pennwise" || { fail "shell did not start"; return; }
  send_text "echo shell-is-here"
  send Enter
  wait_for "shell-is-here" || fail "shell did not run a command"
  send_text "exit"
  send Enter
  wait_for "Press any key to return to Pennwise" || { fail "no return prompt after the shell"; return; }
  send x
  wait_for "Execute DOS commands" || { fail "shell did not return to the menu"; return; }
  send "~"
  wait_for "Error:" || { fail "no error test prompt"; return; }
  send_text "155"
  send Enter
  wait_for "Warning Message" || fail "error 155 showed no warning box"
  assert_contains "Help file wasn't found.  Please"
  send x
  wait_for "Execute DOS commands" || fail "error test did not return to the menu"
}

# ---- tests: reports ----------------------------------------------------------

# write_deposits FILE N: a checking file of N deposits of 25.00, dated
# 1/1/03 onwards, remarks "Deposit 1".."Deposit N", sub-account 1.
write_deposits() {
  local file=$1 count=$2 i day
  head -c 128 /dev/zero > "$file"
  for ((i = 1; i <= count; i++)); do
    day=$(printf '\\x%02x' "$i")
    # kind, month, day, year, tax, clear, check no. (0.0), group, amount
    # 25.0 (little-endian double), remark (25), link mark, shares, reserved,
    # write-check flag, sub-account, reserved.
    printf '%b' "D\x01${day}\x03NY\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x39\x40" >> "$file"
    printf '%-25s' "Deposit $i" >> "$file"
    printf '%b' " \x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00N\x01\x00" >> "$file"
  done
}

# open_register_options DIR: the program in DIR, at the report options
# form, with a start date of 1/1/03 typed (the cursor then in field 6).
open_register_options() {
  PW_RUN_DIR=$1 start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return 1; }
  send r
  wait_for "Select Macro Name:" || { fail "no report options form"; return 1; }
  send Enter
  send_text "010103"
}

test_check_register_on_the_screen_pages_through() {
  local dir=$WORK/report-screen
  rm -rf "$dir" && mkdir -p "$dir"
  write_deposits "$dir/7CHECK1.DAT" 20
  open_register_options "$dir" || return
  send End
  wait_for "RECORD SELECTION OPTIONS:" || { fail "no record selection form"; return; }
  send End
  wait_for "CHECK REGISTER REPORT FOR" || { fail "no register on the screen"; return; }
  wait_for "PgDn or Esc to quit" || { fail "no paging prompt"; return; }
  assert_contains "   16  1/16/03 DPOSIT   Y   0 Deposit 16                      25.00      400.00"
  send PgDn
  wait_for "Done. PgUp, or Esc to quit" || { fail "no second page"; return; }
  assert_contains "   20  1/20/03 DPOSIT   Y   0 Deposit 20                      25.00      500.00"
  send PgUp
  wait_for "    1  1/ 1/03 DPOSIT" || { fail "PgUp did not bring the first page back"; return; }
  send Escape
  wait_for "Select Macro Name:" || { fail "Esc did not return to the options form"; return; }
  send Escape
  wait_for "Add account data" || fail "Esc on the options form did not return to the menu"
}

test_check_register_to_a_disk_file() {
  local dir=$WORK/report-disk file
  rm -rf "$dir" && mkdir -p "$dir"
  write_deposits "$dir/7CHECK1.DAT" 3
  file=$dir/REG.PWP
  open_register_options "$dir" || return
  send Enter Enter Enter Enter
  send_text "reg"
  send End
  wait_for "RECORD SELECTION OPTIONS:" || { fail "no record selection form"; return; }
  send End
  wait_for "Select Macro Name:" || { fail "the dialogue did not come back after the report"; return; }
  [[ -f $file ]] || { fail "REG.PWP was not written"; return; }
  assert_equal "$(head -1 "$file" | cut -c10-60 | sed 's/^ *//; s/ *$//')" "CHECK REGISTER REPORT FOR Account 1" "title"
  assert_equal "$(sed -n 8p "$file")" $'    3  1/ 3/03 DPOSIT   Y   0 Deposit 3                       25.00       75.00\r' "third line"
  assert_equal "$(wc -l < "$file")" 8 "lines"
  assert_equal "$(tr -cd '\r' < "$file" | wc -c)" 8 "every line ends in CR LF"
}

# The monthly budget summary on the screen from the menu: a monthly
# budget of 200.00 for Food, a check of 50.00 and a deposit to ^Salary in
# January 2003; the purchase groups first, PgDn for the deposit groups.
test_budget_summary_on_the_screen() {
  local dir=$WORK/report-budget file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  head -c 128 /dev/zero > "$file"
  budget_record() {  # the first 19 bytes, the remark; then the rest of the 64
    printf '%b' "$1" >> "$file"
    printf '%-25s' "$2" >> "$file"
    printf '%b' " \x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00N\x01\x00" >> "$file"
  }
  # kind, month, day, year, tax, clear, check no., group, amount (double)
  budget_record "B\x01\x01\x03MY\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x69\x40" "Food budget"
  budget_record "C\x01\x0f\x03NN\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x49\x40" "Grocer"
  budget_record "D\x01\x14\x03NN\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x49\x40" "Paycheck"
  printf '%-20s%-20s%-20s%-20s' " 5" "" "Food" "^Salary" > "$dir/7GROUP1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send r
  wait_for "Select Macro Name:" || { fail "no report options form"; return; }
  send_text "4012003"
  send End
  wait_for "RECORD SELECTION OPTIONS:" || { fail "no record selection form"; return; }
  send End
  wait_for "MONTHLY BUDGET FOR: 01/03" || { fail "no budget summary on the screen"; return; }
  assert_contains "No.   Purchase Group       \$ Budgeted       \$ Spent   \$ Remaining   \$ Carryover"
  assert_contains "  1 Food                       200.00         50.00        150.00        150.00"
  assert_contains "Done. PgUp, or Esc to quit                          PgDn for Deposit Report"
  send PgDn
  wait_for "No.   Deposit Group" || { fail "PgDn did not show the deposit groups"; return; }
  assert_contains "  2 Salary                       0.00         50.00         50.00         50.00"
  send Escape
  wait_for "Select Macro Name:" || fail "Esc did not return to the options form"
}

# F1 on the menu bar: the help pages of the highlighted item, paged, then
# the menu as it was.
test_help_from_the_menu() {
  start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  local before
  before=$(capture | sed "1,2d;25d")  # the clock may move on; a key clears the prompt
  send F1
  wait_for "Page 1 of 11" || { fail "help did not open on Add account data's pages"; return; }
  assert_contains "Pennwise 7"
  send PgDn
  wait_for "Page 2 of 11" || fail "PgDn did not page on"
  send PgUp
  wait_for "Page 1 of 11" || fail "PgUp did not page back"
  send Escape
  wait_for "Add account data" || { fail "Esc did not leave help"; return; }
  sleep 0.2
  [[ $(capture | sed "1,2d;25d") == "$before" ]] || fail "the menu is not as it was after help"
}

# ---- tests: the setup program ---------------------------------------------------

# Setup, Reformat data: Pennwise hands over to SETUPPW7.OVL, which lists the
# half record at the end of 7CHECK1.DAT, cuts it off after copying the file
# to REPAIR/, and starts Pennwise again at its menu with the MenuCode gone.
test_setup_check_and_repair_round_trip() {
  local dir=$WORK/setup-repair backup
  rm -rf "$dir" && mkdir -p "$dir"
  # Records 1 and 2 reserved, a check as record 3, then 10 stray bytes.
  head -c 128 /dev/zero > "$dir/7CHECK1.DAT"
  { printf 'C'; head -c 43 /dev/zero; printf '*'; head -c 17 /dev/zero; printf '\001\000'; } \
    >> "$dir/7CHECK1.DAT"
  printf 'xxxxxxxxxx' >> "$dir/7CHECK1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send s
  wait_for "Reformat data" || { fail "no Setup menu"; return; }
  send r
  wait_for "REFORMAT DATA" || { fail "the setup program did not start"; return; }
  assert_contains "No data files of another version were found"
  send c
  wait_for "CHECK & REPAIR DATA FILES" || { fail "no check and repair"; return; }
  assert_contains "7CHECK1.DAT: 10 bytes of a half record at the end"
  send Enter
  wait_for "Repair now? (Y/N)" || { fail "no repair offered"; return; }
  send y
  wait_for "Repaired. The old files are in" || { fail "repair not done"; return; }
  send x
  wait_for "REFORMAT DATA" || { fail "not back at Reformat data"; return; }
  send Escape
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(stat -c %s "$dir/7CHECK1.DAT")" 192 "repaired file size"
  backup=$(ls -d "$dir"/REPAIR/*/ 2>/dev/null | head -1)
  assert_equal "$(stat -c %s "${backup}7CHECK1.DAT" 2>/dev/null)" 202 "backup file size"
  [[ $(tail -1 "$dir/CONFIG.PW7") == *',""'* ]] || fail "the MenuCode was not cleared"
}

# Today as the title row shows it in day-month-year order: the day as the
# system date writes it (with its leading zero), the month as a number two
# wide (" 1" in January), the year's last two digits.
title_date_dmy() { printf '%s/%2d/%s' "$(date +%d)" "$((10#$(date +%m)))" "$(date +%y)"; }

# Setup, Other defaults: the date style changed to [DD/MM/YY] is saved into
# CONFIG.PW7, and Pennwise, started again by the setup program, shows today
# in that order and its entry screen names the style.
test_setup_other_defaults_round_trip() {
  local dir=$WORK/setup-other-defaults before after
  rm -rf "$dir" && mkdir -p "$dir"
  before=$(title_date_dmy)
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send s
  wait_for "Other defaults" || { fail "no Setup menu"; return; }
  send o
  wait_for "OTHER DEFAULTS" || { fail "the setup program did not show the form"; return; }
  assert_contains "Date style:              [MM/DD/YY]"
  send Enter Enter Enter Enter Enter
  send_text "dd/mm/yy"
  send End
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(sed -n 13p "$dir/CONFIG.PW7" | tr -d '\r')" '"F","[DD/MM/YY]",1,"$","Y","N",1' "line 13"
  after=$(title_date_dmy)
  line 2 | grep -qF "$before" || line 2 | grep -qF "$after" ||
    fail "the title row does not show today as $after: $(line 2)"
  send Enter
  wait_for "[DD/MM/YY]" || fail "the entry screen does not name the new date style"
}

# The day's first entry backs the data files up into BACKUP/<today>; the
# setup program's Reformat data lists that backup and restores it, after
# backing up the files as they are (BACKUP/<today>-2).
test_backup_made_by_an_entry_then_restored_from_the_setup_menu() {
  local dir=$WORK/backups today old=$WORK/backups-old-7CHECK1
  today=$(date +%F)
  rm -rf "$dir" && mkdir -p "$dir"
  write_one_check "$dir"
  cp "$dir/7CHECK1.DAT" "$old"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send a
  wait_for "CHECKING DATA ENTRY" || { fail "no entry screen"; return; }
  type_check Baker 5
  wait_for "-5.00" || { fail "the entry was not saved"; return; }
  send Escape
  wait_for "Add account data" || { fail "Esc did not return to the menu"; return; }
  assert_equal "$(stat -c %s "$dir/7CHECK1.DAT")" 256 "checking file with the new entry"
  cmp -s "$old" "$dir/BACKUP/$today/7CHECK1.DAT" || fail "the backup does not hold the old bytes"
  send s
  wait_for "Reformat data" || { fail "no Setup menu"; return; }
  send r
  wait_for "REFORMAT DATA" || { fail "the setup program did not start"; return; }
  send b
  wait_for "RESTORE A BACKUP" || { fail "no restore screen"; return; }
  assert_contains "$today      2 files"
  send Enter
  wait_for "Restore now? (Y/N)" || { fail "no question before the restore"; return; }
  send y
  wait_for "Restored. The files as they were before are in" || { fail "no restore"; return; }
  assert_contains "BACKUP/$today-2"
  send x
  wait_for "RESTORE A BACKUP" || { fail "not back at the list"; return; }
  send Escape
  wait_for "REFORMAT DATA" || { fail "not back at Reformat data"; return; }
  send Escape
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  cmp -s "$old" "$dir/7CHECK1.DAT" || fail "the old bytes were not restored"
  assert_equal "$(stat -c %s "$dir/BACKUP/$today-2/7CHECK1.DAT")" 256 "the state before the restore"
  send q Enter
  wait_until_dead || fail "program did not quit"
}

# ---- tests: the utilities companion ---------------------------------------------

# Export data from the Utilities menu: Pennwise hands over to UTILPW7.OVL,
# which writes the CSV and starts Pennwise again with the MenuCode consumed;
# Quit then leaves the terminal as it was.
test_export_round_trip_through_the_utilities() {
  local dir=$WORK/utilities-export
  rm -rf "$dir" && mkdir -p "$dir"
  # One deposit of 12.50 dated 1/5/03 (amount as its IEEE double bytes).
  { printf '\0%.0s' $(seq 128)
    printf 'D\001\005\003NN\0\0\0\0\0\0\0\0\0\0\0\051\100%-25s*' "Pay day"
    printf '\0%.0s' $(seq 16); printf 'N\001\0'; } > "$dir/7CHECK1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send Right Right
  wait_for "Export data" || { fail "no Utilities menu"; return; }
  send e
  wait_for "EXPORT DATA" || { fail "the utilities program did not show the export form"; return; }
  assert_equal "$(tail -1 "$dir/CONFIG.PW7" | tr -d '\r')" '"","",1,36,66,55,""' "pending MenuCode cleared"
  send End
  wait_for "1 entry written to EXPORT1.CSV" || { fail "no export done"; return; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(sed -n 2p "$dir/EXPORT1.CSV")" $'2003-01-05,D,,Pay day,12.50,N,,,N,,1,\r' "exported line"
  send Right Right
  wait_for "Export data" || { fail "no Utilities menu after the return"; return; }
  send Escape Left Left Left
  send q Enter
  wait_until_dead || { fail "program did not quit"; return; }
}

# open_graphs ITEM TEXT: from Pennwise's menu to Utilities, Graphing, ITEM
# ("c" or "i"), until the utilities program shows TEXT.
open_graphs() {
  wait_for "Add account data" || { fail "no menu bar"; return 1; }
  step "Graphing" "no Utilities menu" Right Right || return 1
  step "Investment account" "no graphing menu" g || return 1
  step "$2" "the utilities program did not show the graphs" "$1" || return 1
}

# open_import_form DIR: the program in DIR, from its menu to Utilities,
# iMport data, until the utilities program shows the import form.
open_import_form() {
  PW_RUN_DIR=$1 start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return 1; }
  step "iMport data" "no Utilities menu" Right Right || return 1
  step "IMPORT DATA" "the utilities program did not show the import form" m || return 1
}

# confirm_import TEXT: Enter in the import preview, Y to the question, TEXT
# in the box that ends the import, and a key back to Pennwise's menu.
confirm_import() {
  send Enter
  wait_for "WRITE THEM?" || { fail "no confirmation asked"; return 1; }
  send y
  wait_for "$1" || { fail "not written: no \"$1\""; return 1; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return 1; }
}

# Graphing from the Utilities menu: the checking graphs of 2003 with a
# picture written beside them, stepped through with PgDn; Esc twice goes
# back to Pennwise with the MenuCode consumed.
test_checking_graphs_from_the_utilities_menu() {
  local dir=$WORK/utilities-graphing
  rm -rf "$dir" && mkdir -p "$dir"
  printf '01/15/2003,Grocer,-40.00\n03/10/2003,Salary,1200.00\n11/20/2003,Rent,-500.00\n' > "$dir/in.csv"
  "$(dirname "$PENNWISE")/UTILPW7.OVL" import --format csv --account 1 --columns date,payee,amount \
    --date-order mdy --data "$dir/" "$dir/in.csv" > /dev/null 2>&1 || { fail "import of the fixture failed"; return; }
  PW_RUN_DIR=$dir start_pw Q
  open_graphs c "GRAPH OPTIONS" || return
  assert_equal "$(tail -1 "$dir/CONFIG.PW7" | tr -d '\r')" '"","",1,36,66,55,""' "pending MenuCode cleared"
  # Account 1; January 2003 and 12 months (a full field moves on); the
  # screen; no text file; the picture.
  send Enter
  send_text "010312"
  send Enter Enter
  send_text "chart"
  step "RECORD SELECTION OPTIONS:" "no record selection" End || return
  step "Picture written to CHART.SVG" "no picture written" End || return
  step "MONEY IN AND OUT BY MONTH" "no first graph" x || return
  assert_contains "Graph 1 of 2"
  assert_contains "In \$1,200.00   Out \$540.00   Net \$660.00"
  assert_contains "█ ■"
  step "SPENDING BY PURCHASE GROUP" "PgDn did not show the second graph" NPage || return
  assert_contains "(no group)                  \$540.00 ███"
  step "Graph 1 of 2" "PgUp did not go back" PPage || return
  [[ $(head -c 5 "$dir/CHART.SVG") == "<?xml" ]] || fail "CHART.SVG is not an SVG document"
  step "GRAPH OPTIONS" "Esc did not go back to the options" Escape || return
  step "Add account data" "Pennwise did not come back" Escape || return
}

# The graphs' picture never takes a data file's name, and another file of
# its name is replaced only after a Y to "REPLACE FILE? (Y/N)".
test_graph_picture_never_replaces_a_data_file() {
  local dir=$WORK/utilities-graph-picture
  rm -rf "$dir" && mkdir -p "$dir"
  printf '01/15/2003,Grocer,-40.00\n' > "$dir/in.csv"
  "$(dirname "$PENNWISE")/UTILPW7.OVL" import --format csv --account 1 --columns date,payee,amount \
    --date-order mdy --data "$dir/" "$dir/in.csv" > /dev/null 2>&1 || { fail "import of the fixture failed"; return; }
  cp "$dir/7CHECK1.DAT" "$WORK/graph-picture-check.dat"
  printf 'mine' > "$dir/OLD.SVG"
  PW_RUN_DIR=$dir start_pw Q
  open_graphs c "GRAPH OPTIONS" || return
  send Enter Enter Enter Enter Enter Enter
  send_text "7check1.dat"
  step "NAME OF DATA FILE" "a data file's name was not refused" End || return
  cmp -s "$dir/7CHECK1.DAT" "$WORK/graph-picture-check.dat" || fail "7CHECK1.DAT was changed"
  step "Add account data" "Esc did not go back to Pennwise" Escape || return
  open_graphs c "GRAPH OPTIONS" || return
  send Enter Enter Enter Enter Enter Enter
  send_text "old"
  step "REPLACE FILE? (Y/N)" "no question before replacing OLD.SVG" End || return
  step "NEW NAME OR BLANK" "N did not go back to the picture's name" n || return
  assert_equal "$(cat "$dir/OLD.SVG")" mine "OLD.SVG after N"
  step "Add account data" "Esc did not go back to Pennwise" Escape || return
  send q Enter
  wait_until_dead || { fail "program did not quit"; return; }
}

# Investment graphs from the Utilities menu: one purchase of 1024.00 in
# March 2003, before the proposed twelve months, carries its value through
# every month of the total.
test_investment_graphs_from_the_utilities_menu() {
  local dir=$WORK/utilities-graphing-invest
  rm -rf "$dir" && mkdir -p "$dir"
  printf '%-20s%-20s%-20s' " 4" "" "Bonds" > "$dir/7INVCAT.DAT"
  { printf '\0%.0s' $(seq 128); dated_record P 3 1 3 N "90 40" Bought "00 00"; } > "$dir/7INVEST.DAT"
  PW_RUN_DIR=$dir start_pw Q
  open_graphs i "INVESTMENT GRAPHS" || return
  step "RECORD SELECTION OPTIONS:" "no record selection" End || return
  step "TOTAL VALUE OF ALL INVESTMENT ACCOUNTS" "no total value graph" End || return
  assert_contains "Value at the end of the period: \$1,024.00"
  assert_contains "▓▓▓▓"
  step "MONEY PUT IN AND TAKEN OUT BY MONTH" "PgDn did not show the money graph" NPage || return
  step "VALUE OF Bonds" "no graph of the account" NPage || return
  step "Add account data" "Pennwise did not come back" Escape Escape || return
  assert_equal "$(stat -c %s "$dir/7INVEST.DAT")" 192 "size of 7INVEST.DAT"
}

# Import data from the Utilities menu: a QIF file previewed, confirmed and
# written as a record of 7CHECK1.DAT; then back in Pennwise.
test_import_from_the_utilities_menu() {
  local dir=$WORK/utilities-import file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  printf '!Type:Bank\nD3/9/03\nT-9.99\nPKiosk\n^\n' > "$dir/bank.qif"
  open_import_form "$dir" || return
  send Enter Enter Q
  send_text "bank.qif"
  send End
  wait_for "IMPORT PREVIEW: 1 of 1" || { fail "no preview"; return; }
  assert_contains " 3/ 9/03 W        Kiosk"
  send Enter
  wait_for "WRITE THEM?" || { fail "no confirmation asked"; return; }
  send y
  wait_for "1 entry written to account 1" || { fail "nothing written"; return; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(stat -c %s "$file")" 192 "size of 7CHECK1.DAT"
  assert_equal "$(tail -c +148 "$file" | head -c 25)" "Kiosk                    " "remark"
}

# A check typed by hand and the bank's download of it: the preview marks
# the line MATCHED to record 1, and confirming only marks the typed check
# cleared (no record added); Balance account then finds nothing outstanding.
test_import_matches_a_typed_check() {
  local dir=$WORK/utilities-import-match file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  # Records 1 and 2, then check 101 of 3/01/03 for 250.00 to the landlord.
  {
    head -c 128 /dev/zero
    printf 'C\x03\x01\x03NN\x00\x00\xca\x42\x00\x00\x00\x00\x00\x00\x40\x6f\x40'
    printf '%-25s*' 'Landlord'
    printf '\x00\x00\x00\x00\x00\x00\x08\x40\x00\x00\x00\x00\x00\x00\x00\x00N\x01\x00'
  } > "$file"
  printf '!Type:Bank\nD3/6/03\nT-250.00\nN101\nPCHECK 101\n^\n' > "$dir/bank.qif"
  open_import_form "$dir" || return
  send Enter Enter Q
  send_text "bank.qif"
  send End
  wait_for "1 matched, 0 new" || { fail "no preview with the match"; return; }
  assert_contains "CHECK 101                   -250.00            MATCHED 1"
  send Enter
  wait_for "WRITE THEM?" || { fail "no confirmation asked"; return; }
  send y
  wait_for "1 matched, 0 added, 0 left out." || { fail "the match was not written"; return; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(stat -c %s "$file")" 192 "size of 7CHECK1.DAT"
  assert_equal "$(tail -c +134 "$file" | head -c 1)" "Y" "cleared mark of the typed check"
  assert_equal "$(tail -c +148 "$file" | head -c 25)" "Landlord                 " "remark"
}

# A download of two bank accounts imported from the Utilities menu: the
# screen asks the sub-account of each, the preview shows the dates in the
# configured order, and each account's entries land in its sub-account.
test_import_of_two_bank_accounts() {
  local dir=$WORK/utilities-import-two file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  printf '%-20s%-20s%-20s%-20s' ' 5' '' 'Household' 'Savings' > "$dir/7SUBNM1.DAT"
  cp "$ROOT/tests/fixtures/import/two-accounts.ofx" "$dir/two.ofx"
  open_import_form "$dir" || return
  send Enter Enter O
  send_text "two.ofx"
  send End
  wait_for "THE FILE HOLDS 2 BANK ACCOUNTS" || { fail "no question for the bank accounts"; return; }
  send 1 Enter 2 Enter
  wait_for "IMPORT PREVIEW: 4 of 4" || { fail "no preview"; return; }
  assert_contains " 3/10/24 D        House sale"
  send Enter
  wait_for "WRITE THEM?" || { fail "no confirmation asked"; return; }
  send y
  wait_for "4 entries written to account 1." || { fail "nothing written"; return; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(stat -c %s "$file")" 384 "size of 7CHECK1.DAT"
  # The sub-account byte (62) of each of the four records.
  assert_equal "$(od -An -tu1 -j$((128 + 62)) -N1 "$file" | tr -d ' ')$(od -An -tu1 -j$((192 + 62)) -N1 "$file" | tr -d ' ')$(od -An -tu1 -j$((256 + 62)) -N1 "$file" | tr -d ' ')$(od -An -tu1 -j$((320 + 62)) -N1 "$file" | tr -d ' ')" 1122 "sub-accounts"
}

# Import from the Utilities menu filing a line into a group: the preview
# says the line has none, G gives it Car, R saves that as a rule in
# RULES1.PW7, and the entry is written with group 2; the next download of
# the same shop (another store number) is filed by the rule.
test_import_saves_a_group_as_a_rule() {
  local dir=$WORK/utilities-import-rules file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  printf '%-20s%-20s%-20s%-20s' ' 5' '' 'Food' 'Car' > "$dir/7GROUP1.DAT"
  printf '!Type:Bank\nD3/9/03\nT-9.99\nPSHELL 00123 #4411\n^\n' > "$dir/bank.qif"
  open_import_form "$dir" || return
  send Enter Enter Q
  send_text "bank.qif"
  send End
  wait_for "IMPORT PREVIEW: 1 of 1" || { fail "no preview"; return; }
  assert_contains "Group: none (no rule, history or category)"
  step "Group number (0 none):" "no group prompt" g || return
  step "Group: Car (typed; R saves it as a rule)" "the group was not taken" 2 Enter || return
  assert_contains "SHELL 00123 #4411             -9.99 Car"
  step "Rule saved in RULES1.PW7: SHELL -> Car" "the rule was not saved" r || return
  assert_equal "$(tail -n 1 "$dir/RULES1.PW7" | tr -d '\r')" '"SHELL","Car"' "the rule's line"
  step "WRITE THEM?" "no confirmation asked" Enter || return
  step "1 entry written to account 1" "nothing written" y || return
  step "Add account data" "Pennwise did not come back" x || return
  assert_equal "$(byte_at "$file" 138)" 2 "group of the entry written"

  printf '!Type:Bank\nD3/20/03\nT-20.00\nPSHELL 00777 #4411\n^\n' > "$dir/bank.qif"
  step "iMport data" "no Utilities menu the second time" Right Right || return
  step "IMPORT DATA" "no import form the second time" m || return
  send Enter Enter Q
  send_text "bank.qif"
  send End
  wait_for "IMPORT PREVIEW: 1 of 1" || { fail "no preview the second time"; return; }
  assert_contains "Group: Car (rule, line 7 of RULES1.PW7)"
  step "WRITE THEM?" "no confirmation asked the second time" Enter || return
  step "1 entry written to account 1" "nothing written the second time" y || return
  step "Add account data" "Pennwise did not come back the second time" x || return
  assert_equal "$(byte_at "$file" 202)" 2 "group of the entry the rule filed"
}

# A bank's CSV file imported from the Utilities menu twice: the first time
# its columns, day-month dates, decimal comma and the four lines above its
# entries are typed; the next month's file, whose header line is written in
# capitals, comes back to the form with that reading, and End reads it so.
test_import_remembers_a_banks_csv_reading() {
  local dir=$WORK/utilities-import-reading file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  printf 'Girokonto;DE12 3456\nZeitraum;01.03.2024 - 31.03.2024\n\nBuchungstag;Verwendungszweck;Betrag\n05.03.2024;Baeckerei;-4,50\n06.03.2024;Gehalt;2.500,00\n' > "$dir/march.csv"
  printf 'Girokonto;DE12 3456\nZeitraum;01.04.2024 - 30.04.2024\n\nBUCHUNGSTAG;"Verwendungszweck";Betrag\n02.04.2024;Apotheke;-12,30\n' > "$dir/april.csv"
  open_import_form "$dir" || return
  send Enter Enter C
  send_text "march.csv"
  send Enter
  send_text "date,payee,amount"
  send Enter
  send_text "DMYY4"
  send End
  wait_for "IMPORT PREVIEW: 2 of 2" || { fail "no preview of the first file"; return; }
  assert_contains " 3/ 6/24 D        Gehalt                      2500.00"
  confirm_import "2 entries written to account 1" || return
  step "iMport data" "no Utilities menu" Right Right || return
  step "IMPORT DATA" "the utilities program did not show the import form again" m || return
  send Enter Enter C
  send_text "april.csv"
  send End
  wait_for "Reading remembered for this bank's file" || { fail "no reading proposed"; return; }
  assert_contains "CSV columns:      date,payee,amount"
  assert_contains "Date order:       DMY"
  assert_contains "Decimal comma:    Y"
  assert_contains "Lines to skip:    4"
  send End
  wait_for "IMPORT PREVIEW: 1 of 1" || { fail "End did not read the file as proposed"; return; }
  assert_contains " 4/ 2/24 W        Apotheke                     -12.30"
  confirm_import "1 entry written to account 1" || return
  assert_equal "$(stat -c %s "$file")" 320 "size of 7CHECK1.DAT"
  # Month and day (bytes 1 and 2) of the third entry, the remark after them.
  assert_equal "$(od -An -tu1 -j$((256 + 1)) -N2 "$file" | tr -s ' ')" " 4 2" "date of the April entry"
  assert_equal "$(tail -c +$((256 + 20)) "$file" | head -c 8)" "Apotheke" "remark"
  assert_equal "$(tr -d '\r' < "$dir/CSVREAD.PW7")" '"buchungstag;verwendungszweck;betrag",";","date,payee,amount","dmy","comma","file"' "CSVREAD.PW7"
  send q Enter
  wait_until_dead || { fail "program did not quit"; return; }
}

# type_entry KIND NUMBER MMDDYY REMARK AMOUNT GROUP: one entry typed in the
# entry screen as a person does (no number for kinds other than C), until
# the next form proposes the entry after it.
type_entry() {
  send "$1" Enter
  [[ $1 == C ]] && { send_text "$2"; send Enter; }
  send_text "$3$4"
  send Enter
  send_text "$5"
  send Enter Enter
  [[ -n $6 ]] && send_text "$6"
  send End
}

# A month typed by hand (an opening balance, five checks, a debit-card
# payment and a salary) in a data directory of its own, groups made
# from the menu first. Check 1003 is the one the bank does not have yet.
type_a_month_of_checks() {
  PW_RUN_DIR=$1 start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return 1; }
  step "Enter Group Name: 1" "no add-name screen" g a || return 1
  local name n=1
  for name in Housing Utilities Food Insurance Medical Income; do
    n=$((n + 1))
    send_text "$name"
    step "Enter Group Name: $n" "group $name was not taken" Enter || return 1
  done
  step "Add account data" "Esc did not return to the menu" Escape || return 1
  step "CHECKING DATA ENTRY" "no entry screen" a || return 1
  local entry kind number date remark amount group balance
  while IFS='|' read -r kind number date remark amount group balance; do
    type_entry "$kind" "$number" "$date" "$remark" "$amount" "$group"
    wait_for "$balance     ║" || { fail "$remark was not entered (no balance $balance)"; return 1; }
  done <<'ENTRIES'
O||110126|Opening balance|1500.00||1500.00
C|1000|110626|Insurer|210.00|4|1290.00
C|1001|120126|Landlord|850.00|1|440.00
C|1002|120326|Power Co|92.40|2|347.60
W||120526|Grocer|64.37|3|283.23
D||121526|Salary|2400.00|6|2683.23
C|1003|122826|Dentist|120.00|5|2563.23
ENTRIES
  quit_pw
}

# import_and_balance DIR FORMAT FILE FORM-KEYS...: the bank's download of
# the month imported from the Utilities menu (the keys after the file's
# name fill the rest of the form), every typed payment MATCHED and the fee
# NEW; then Balance account proposes the bank's figure, shows check 1003
# alone as outstanding and balances without a statement line typed.
import_and_balance() {
  local dir=$1 format=$2 name=$3
  shift 3
  cp "$ROOT/tests/fixtures/import/$name" "$dir/"
  open_import_form "$dir" || return 1
  send Enter Enter "$format"
  send_text "$name"
  send "$@"
  wait_for "IMPORT PREVIEW: 6 of 6 to be written: 5 matched, 1 new" || { fail "$name: not 5 matched and 1 new"; return 1; }
  local row
  for row in " 12/ 4/26 C 1001   CHECK 1001                  -850.00            MATCHED 3" \
    " 12/16/26 C 1000   CHECK 1000                  -210.00            MATCHED 2" \
    " 12/ 8/26 C 1002   CHECK 1002                   -92.40            MATCHED 4" \
    "      -64.37            MATCHED 5" \
    " 12/16/26 D        ACME PAYROLL                2400.00            MATCHED 6" \
    " 12/31/26 W        MONTHLY SERVICE FEE           -5.00            NEW"; do
    assert_contains "$row"
  done
  step "WRITE THEM?" "$name: no confirmation asked" Enter || return 1
  step "5 matched, 1 added, 0 left out." "$name: the matches were not written" y || return 1
  assert_contains "Bank: 2,678.23 on 12/31/26 · cleared in Pennwise: 2,678.23 · balanced"
  step "Add account data" "Pennwise did not come back" x || return 1
  step "Have you entered all transactions" "no balancing form" b || return 1
  assert_contains "Enter the statement ending balance:   \$[2678.23   ]"
  step "Does the bank statement reflect" "no walking screen" Y End || return 1
  wait_for "1003     Dentist" || { fail "$name: check 1003 not shown as outstanding"; return 1; }
  assert_equal "$(capture | grep -c '\$ *[0-9]*\.[0-9][0-9]$')" 1 "entries shown as outstanding"
  step "STATEMENT BALANCE= \$   2558.23" "$name: the statement total is not 2558.23" N End || return 1
  assert_contains "CHECKBOOK BALANCE= \$   2558.23"
  step "Add account data" "not back at the menu" 1 Enter || return 1
  send q Enter
  wait_until_dead || { fail "program did not quit"; return 1; }
  # The typed records (3 to 9): each cleared but check 1003, nothing else
  # of them changed; the fee added as record 10, cleared, with the bank's
  # payee and -5.00 as a withdrawal of 5.00.
  local file=$dir/7CHECK1.DAT flags="" r
  assert_equal "$(stat -c %s "$file")" 640 "$name: size of 7CHECK1.DAT"
  for r in 3 4 5 6 7 8 9 10; do flags+=$(tail -c +$(((r - 1) * 64 + 6)) "$file" | head -c 1); done
  assert_equal "$flags" YYYYYYNY "$name: cleared flags of records 3..10"
  cmp -s <(tail -c +$((8 * 64 + 1)) "$file" | head -c 64) <(tail -c +$((8 * 64 + 1)) "$dir.typed" | head -c 64) ||
    fail "$name: the outstanding check was changed"
  assert_equal "$(head -c $((9 * 64 + 1)) "$file" | tail -c 1)" W "$name: kind of the fee"
  assert_equal "$(od -An -tu1 -j $((9 * 64 + 1)) -N 3 "$file" | tr -s ' ')" " 12 31 26" "$name: date of the fee"
  assert_equal "$(od -An -tf8 -j $((9 * 64 + 11)) -N 8 "$file" | tr -d ' ')" 5 "$name: amount of the fee"
  assert_equal "$(remark_of "$file" 10)" "MONTHLY SERVICE FEE" "$name: payee of the fee"
  local typed
  for r in 3 4 5 6 7 8; do
    typed=$(tail -c +$(((r - 1) * 64 + 1)) "$dir.typed" | head -c 64 | od -An -tx1 | tr -d ' \n')
    assert_equal "$(tail -c +$(((r - 1) * 64 + 1)) "$file" | head -c 64 | od -An -tx1 | tr -d ' \n' | sed 's/^\(.\{10\}\)../\1../')" \
      "$(echo "$typed" | sed 's/^\(.\{10\}\)../\1../')" "$name: record $r apart from its cleared flag"
  done
}

# The month of checks typed by hand, then the bank's download of it: once
# as OFX (SGML, a 40 days late check, a fee not typed, a LEDGERBAL), once
# as a CSV file (a preamble, semicolons, decimal commas, newest first and
# a balance column; day-month dates, which the proposed month-day order
# does not read). Each finds every typed payment and balances.
test_a_month_of_checks_balanced_from_the_banks_download() {
  local dir=$WORK/month-of-checks
  rm -rf "$dir" "$dir".* && mkdir -p "$dir"
  type_a_month_of_checks "$dir" || return
  assert_equal "$(stat -c %s "$dir/7CHECK1.DAT")" 576 "size of 7CHECK1.DAT after typing"
  rm -f "$dir/PENNWISE.LCK"
  cp -a "$dir" "$dir.csv"
  cp "$dir/7CHECK1.DAT" "$dir.typed"
  cp "$dir/7CHECK1.DAT" "$dir.csv.typed"
  import_and_balance "$dir" O december-checking.ofx End || return
  # The CSV file read first in the date order proposed (MDY): refused
  # whole, with the order that reads it named, and nothing written.
  cp "$ROOT/tests/fixtures/import/december-checking.csv" "$dir.csv/"
  open_import_form "$dir.csv" || return
  send Enter Enter C
  send_text december-checking.csv
  step "line 6: the file's dates read as DMY, not MDY: \"31.12.2026\"" \
    "the CSV file read as MDY was not refused" End || return
  step "The file holds nothing to import." "no box saying that nothing is imported" x || return
  step "Add account data" "Pennwise did not come back" x || return
  send q Enter
  wait_until_dead || { fail "program did not quit"; return; }
  cmp -s "$dir.csv/7CHECK1.DAT" "$dir.csv.typed" || fail "the refused CSV file changed 7CHECK1.DAT"
  import_and_balance "$dir.csv" C december-checking.csv Enter Enter DMY End || return
}

# Transfer data from the Utilities menu: 40.00 moved from sub-account 1 to
# sub-account 2 as a withdrawal and a deposit in 7CHECK1.DAT.
test_transfer_from_the_utilities_menu() {
  local dir=$WORK/utilities-transfer file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  # Two sub-accounts: the money goes from the first to the second.
  printf '%-20s%-20s%-20s%-20s' ' 5' '' 'Household' 'Savings' > "$dir/7SUBNM1.DAT"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send Right Right
  wait_for "Transfer data" || { fail "no Utilities menu"; return; }
  send t
  wait_for "TRANSFER DATA" || { fail "the utilities program did not show the transfer form"; return; }
  # The date (three fields in the configured order) and the remark as
  # proposed; the move is asked for before anything is written.
  send Enter Enter Enter 2 Enter M Enter Enter Enter Enter
  send_text "1,040"
  send End
  wait_for "Move 1,040.00 from account 1, sub-account 1" || { fail "the move was not asked for"; return; }
  assert_equal "$(stat -c %s "$file" 2>/dev/null || echo 0)" 0 "size of 7CHECK1.DAT before the answer"
  send y
  wait_for "1,040.00 moved from account 1, sub-account 1" || { fail "nothing moved"; return; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(stat -c %s "$file")" 256 "size of 7CHECK1.DAT"
  assert_equal "$(head -c 129 "$file" | tail -c 1)" W "first kind"
  assert_equal "$(head -c 193 "$file" | tail -c 1)" D "second kind"
  assert_equal "$(od -An -tu1 -j 254 -N 1 "$file" | tr -d ' ')" 2 "deposit's sub-account"
  assert_equal "$(od -An -tf8 -j 203 -N 8 "$file" | tr -d ' ')" 1040 "deposit's amount"
}

# Block delete from Transfer data: three entries of 2003 archived, the 2004
# one kept behind the opening balance that replaces them.
test_block_delete_from_the_utilities_menu() {
  local dir=$WORK/utilities-block-delete
  rm -rf "$dir" && mkdir -p "$dir"
  printf '01/15/2003,Grocer,-40.00\n03/10/2003,Salary,1200.00\n11/20/2003,Rent,-500.00\n02/05/2004,Grocer,-35.50\n' \
    > "$dir/in.csv"
  "$(dirname "$PENNWISE")/UTILPW7.OVL" import --format csv --account 1 --columns date,payee,amount \
    --date-order mdy --data "$dir/" "$dir/in.csv" > /dev/null 2>&1 || { fail "import of the fixture failed"; return; }
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send Right Right
  wait_for "Transfer data" || { fail "no Utilities menu"; return; }
  send t
  wait_for "TRANSFER DATA" || { fail "no transfer form"; return; }
  send Enter Enter Enter Enter B End
  wait_for "BLOCK DELETE - Account 1" || { fail "no block delete screen"; return; }
  send_text "010104"
  send Enter
  wait_for "Archive and delete these entries? (Y/N)" || { fail "no preview"; return; }
  assert_contains "        1               3            660.00"
  send Y Enter
  wait_for "Entries archived in ARCHIVE/" || { fail "nothing archived"; return; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  assert_equal "$(stat -c %s "$dir/ARCHIVE/7CHECK1.DAT")" 320 "size of the archive"
  # Records 1 and 2, the opening balance, the 2004 entry.
  assert_equal "$(stat -c %s "$dir/7CHECK1.DAT")" 256 "size of 7CHECK1.DAT"
  assert_equal "$(head -c 129 "$dir/7CHECK1.DAT" | tail -c 1)" O "kind of the balance forward"
}

# check_record NUMBER MONTH DAY AMOUNT PAYEE MARK: one 64-byte check of
# 2003 in sub-account 1 with Write Check? MARK. NUMBER and AMOUNT are the
# two high bytes of their single and double ("ca 42" is 101, "cc 42" 102;
# "29 40" is 12.5, "34 40" 20.0).
check_record() {
  printf 'C'
  hex_bytes "$(printf %02x "$2")" "$(printf %02x "$3")" 03
  printf 'NN'
  hex_bytes 00 00 $1 00 00 00 00 00 00 00 $4
  printf '%-25s*' "$5"
  printf '\0%.0s' $(seq 16)
  printf '%s' "$6"
  hex_bytes 01 00
}

# The check writer from the Checking menu: check 101 of 12.50, marked for
# the check writer, written by Batch check print to CHECKS.PWP and marked
# as printed in 7CHECK1.DAT; then back in Pennwise.
test_batch_check_print_from_the_checking_menu() {
  local dir=$WORK/check-writer file
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  { head -c 128 /dev/zero; check_record "ca 42" 1 5 "29 40" "Town Water" Y; } > "$file"
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  send c
  wait_for "Batch check print" || { fail "no check writer menu"; return; }
  send b
  wait_for "BATCH CHECK PRINT" || { fail "the utilities program did not show the batch form"; return; }
  assert_contains "First check number:     101"
  send Enter Enter Enter D End
  wait_for "WRITE THEM? (Y/N)" || { fail "no confirmation asked"; return; }
  assert_contains "1 check to write, numbers 101 to 101, total \$12.50."
  send y
  wait_for "MARK AS PRINTED? (Y/N)" || { fail "no question about the marks"; return; }
  send y
  wait_for "Marked as printed" || { fail "not marked"; return; }
  send x
  wait_for "Add account data" || { fail "Pennwise did not come back"; return; }
  grep -q "Twelve and 50/100" "$dir/CHECKS.PWP" || fail "no amount in words in CHECKS.PWP"
  grep -q "Town Water" "$dir/CHECKS.PWP" || fail "no payee in CHECKS.PWP"
  assert_equal "$(head -c 190 "$file" | tail -c 1)" N "Write Check? after printing"
  assert_equal "$(stat -c %s "$file")" 192 "size of 7CHECK1.DAT"
}

# Selected check print by dates: of checks 101 (1/5/03, printed already)
# and 102 (1/20/03), the dates 1/01/03 to 1/10/03 take 101 alone; it goes
# to CHECKS.PWP and 7CHECK1.DAT stays as it was.
test_selected_check_print_by_dates_from_the_checking_menu() {
  local dir=$WORK/check-dates file before
  rm -rf "$dir" && mkdir -p "$dir"
  file=$dir/7CHECK1.DAT
  { head -c 128 /dev/zero; check_record "ca 42" 1 5 "29 40" "Town Water" N
    check_record "cc 42" 1 20 "34 40" "Later Check" Y; } > "$file"
  before=$(md5sum < "$file")
  PW_RUN_DIR=$dir start_pw Q
  wait_for "Add account data" || { fail "no menu bar"; return; }
  step "Selected check print" "no check writer menu" c || return
  step "SELECTED CHECK PRINT" "the utilities program did not show the form" s || return
  send Enter
  send_text 010103011003
  step "WRITE THEM? (Y/N)" "no confirmation asked" Enter D End || return
  assert_contains "1 check to write, numbers 101 to 101, total \$12.50."
  step "The check was written to CHECKS.PWP" "not written" y || return
  step "Add account data" "Pennwise did not come back" x || return
  grep -q "Town Water" "$dir/CHECKS.PWP" || fail "no payee in CHECKS.PWP"
  grep -q "Later Check" "$dir/CHECKS.PWP" && fail "a check outside the dates in CHECKS.PWP"
  assert_equal "$(md5sum < "$file")" "$before" "7CHECK1.DAT after printing"
}

# Two programs on one data directory: the second Pennwise says who has the
# data open for writing, and read-only it refuses the entry form.
test_second_pennwise_is_told_who_holds_the_data() {
  local dir=$WORK/two-writers holder=holder$SESSION_COUNT
  rm -rf "$dir" && mkdir -p "$dir"
  tm new-session -d -s "$holder" -x 80 -y 25 \
    "cd $(printf '%q' "$dir") && exec env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $(printf '%q' "$PENNWISE") Q"
  local deadline
  deadline=$(deadline_after "$DEFAULT_TIMEOUT")
  until grep -q Pennwise "$dir/PENNWISE.LCK" 2>/dev/null; do
    past "$deadline" && { fail "the first Pennwise took no lock"; tm kill-session -t "$holder"; return; }
    sleep 0.02
  done
  PW_RUN_DIR=$dir start_pw Q
  wait_for "is in use:" || fail "the second Pennwise did not say the data is in use"
  assert_contains "Pennwise (process $(cut -d' ' -f1 "$dir/PENNWISE.LCK")) is changing it."
  send r
  wait_for "Add account data" || fail "read-only did not reach the menu"
  send a
  wait_for "READ-ONLY: PRESS ANY KEY TO CONTINUE" || fail "the entry form was not refused"
  [[ -e $dir/7CHECK1.DAT ]] && fail "read-only made a checking file"
  tm kill-session -t "$holder"
}

# ---- main ---------------------------------------------------------------------

main() {
  command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }
  [[ -x $KEYPROBE ]] || { echo "missing $KEYPROBE (build it first)" >&2; exit 2; }
  mkdir -p "$WORK"
  start_server || { echo "tmux server did not start" >&2; exit 2; }
  echo "terminal tests (tmux $(tmux -V | cut -d' ' -f2)):"
  local name
  for name in $(declare -F | awk '{print $3}' | grep '^test_'); do
    if [[ -z ${TEST_FILTER:-} || $name == *$TEST_FILTER* ]]; then run_test "$name"; fi
  done
  local failed=${#FAILED_TESTS[@]}
  echo "terminal tests: $PASSED passed, $failed failed"
  ((failed == 0)) || { printf '  failed: %s\n' "${FAILED_TESTS[@]}"; exit 1; }
}

main
