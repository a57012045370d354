#!/usr/bin/env bash
# Runs tests/e2e/atspi_names.py in the real-display run of the GUI tests
# (QT_QPA_PLATFORM=xcb on an X display): a private D-Bus session with the accessibility bus,
# a fresh demo database, and the dialogs of the given kinds read through AT-SPI as a screen
# reader reads them. Exits 77 (skipped) elsewhere or when the AT-SPI packages are missing.
#   atspi_names.sh BILLSELECT KIND...
set -euo pipefail
here=$(dirname "$(realpath "$0")")
billselect=$(realpath "$1")
shift
skip() { echo "skipped: $1"; exit 77; }
[ "${QT_QPA_PLATFORM:-}" = xcb ] && [ -n "${DISPLAY:-}" ] || skip "not the real-display run (QT_QPA_PLATFORM=xcb on an X display)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "at-spi2-core is not installed"
command -v dbus-run-session >/dev/null || skip "dbus is not installed"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || skip "python3-pyatspi is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$billselect" --make-demo "$work/demo.db" --rows 300 --today 2026-12-13 >/dev/null
export QIV_ATSPI_LAUNCHER=$launcher
# dbus-daemon says it cannot raise its file limit when not allowed to; that is no failure.
dbus-run-session -- bash -c '
  "$QIV_ATSPI_LAUNCHER" --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  status=0
  /usr/bin/python3 "$0" "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  exit "$status"' "$here/atspi_names.py" "$billselect" "$work/demo.db" "$@" 2> >(grep -v "fd limit" >&2)
