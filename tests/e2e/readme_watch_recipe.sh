#!/usr/bin/env bash
# Runs the README's two recipes for watching a run exactly as written, with the built
# billselect first on the PATH and the demo database of the README's example in a fresh
# directory: the scripted run on an X display (a virtual one with a window manager), and the
# interactive run driven with xdotool on the virtual X server the recipe starts itself (on a
# free display number instead of :99 when that one is taken). Each must print the pick.
#   readme_watch_recipe.sh BILLSELECT SOURCE-DIR
# Exits 77 (skipped) when the X tools are not installed.
set -euo pipefail
billselect=$(realpath "$1")
source_dir=$(realpath "$2")
for tool in Xvfb openbox xdotool xwd xprop xauth; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup installs it)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir bin
ln -s "$billselect" bin/billselect
export PATH="$work/bin:$PATH"
unset QT_QPA_PLATFORM
billselect --make-demo demo.db --rows 300 --today 2026-12-13 >/dev/null

# The indented lines of the n-th code block after the README's marker, as a script.
recipe() {
  awk -v want="$1" '
    /readme_watch_recipe.sh runs/ { armed = 1; next }
    armed && /^    / { if (!inside) { block++; inside = 1 } if (block == want) print substr($0, 5); next }
    armed && inside && !/^    / { inside = 0; if (block == want) exit }
  ' "$source_dir/README.md"
}
fail() { echo "FAILED: $1"; exit 1; }

scripted=$(recipe 1)
[ -n "$scripted" ] || fail "no scripted recipe found in README.md"
echo "== scripted run:"; echo "$scripted"
out=$("$source_dir/scripts/with-display" bash -c "$scripted" 2>&1) || fail "the scripted recipe failed: $out"
echo "$out"
grep -Eq "^ResultSQL='TL[^']*','TL[^']*','TL[^']*'$" <<<"$out" || fail "the scripted recipe did not tick three rows"

interactive=$(recipe 2)
[ -n "$interactive" ] || fail "no interactive recipe found in README.md"
number=99
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
interactive=${interactive//:99/:$number}
echo "== interactive run:"; echo "$interactive"
# Whatever the recipe leaves running is stopped; billselect is waited for before that.
out=$(timeout 120 bash -c "set -e
$(sed '/^kill %2 %1/d' <<<"$interactive")
pid=\$(jobs -l | awk '/billselect/ { print \$2 }')
[ -z \"\$pid\" ] || wait \"\$pid\"
$(grep '^kill %2 %1' <<<"$interactive" || true)
wait" 2>&1) || fail "the interactive recipe failed: $out"
echo "$out"
[ -s screen.xwd ] || fail "the recipe made no picture of the screen"
grep -Eq "^BillID=TL" <<<"$out" || fail "the interactive recipe picked nothing"
grep -Eq "^ResultSQL='TL[^']*'$" <<<"$out" || fail "the interactive recipe did not tick the current row"
echo "both recipes ran as written"
