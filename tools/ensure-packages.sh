#!/bin/sh
# Makes sure the packages of tools/packages.list that the given uses need
# (build, test, bench, dates) are installed, installing the missing ones with
# apt-get (through sudo when not root). Silent when nothing is missing.
# Exits non-zero, naming the missing packages and how to install them,
# when they cannot be installed here.
#
#   tools/ensure-packages.sh [--list FILE] USE...
set -u

here=$(dirname "$0")
list="$here/packages.list"
if [ "${1:-}" = "--list" ]; then
  list=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--list FILE] build|test|bench|dates..." >&2; exit 2; }

wanted() {
  for use in "$@"; do [ "$use" = "$want" ] && return 0; done
  return 1
}

present() {
  case $1 in
    cmd:*) command -v "${1#cmd:}" >/dev/null 2>&1 ;;
    file:*)
      paths=${1#file:}
      old_ifs=$IFS; IFS='|'
      for path in $paths; do
        if [ -e "$path" ]; then IFS=$old_ifs; return 0; fi
      done
      IFS=$old_ifs
      return 1 ;;
    *) return 1 ;;
  esac
}

missing=""
while read -r want package check; do
  case $want in ''|'#'*) continue ;; esac
  wanted "$@" || continue
  present "$check" || missing="$missing $package"
done < "$list"
missing=${missing# }
[ -n "$missing" ] || exit 0

explain() {
  echo "Install them with:" >&2
  echo "    sudo apt-get install $missing" >&2
}

echo "Pennwise needs these packages for '$*', and they are missing: $missing" >&2
if ! command -v apt-get >/dev/null 2>&1; then
  echo "This system has no apt-get; install the equivalents of these Debian packages yourself." >&2
  exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "You are not root and sudo is not installed, so they cannot be installed here." >&2
    explain
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing them now with apt-get${sudo:+ through sudo}..." >&2
if ! $sudo apt-get update -qq >&2 ||
   ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >&2; then
  echo "The installation failed (no network, or no rights?)." >&2
  explain
  exit 1
fi
echo "Installed: $missing" >&2
