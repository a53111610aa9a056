#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a temporary prefix and starts the installed program under a private
# X server, the way a user would, through the command on the PATH:
#   1. in an empty program folder: the "not present" message, then a new book and the window;
#   2. on that book: the window comes up with no message;
#   3. in a folder it cannot write: the message, then a new book in the user's data folder;
#      and with a data folder that cannot be made: the two messages, no book, exit code 1.
# Each run that opens the window must end by itself, with exit code 0, after File > Exit.
# With --package it then builds the Debian package and installs it on this machine (see the
# last part), and removes it again whatever happens.
# Usage: tests/smoke/run-smoke.sh BUILD_DIR [--package]
set -uo pipefail

build=${1:?usage: $0 BUILD_DIR [--package]}
package=no
[ "${2:-}" = --package ] && package=yes
work=$(mktemp -d)
xvfb_pid=
prog_pid=
wm_pid=
installed=no
# How long to wait for a window or a file: on a machine shared with other builds a start can
# take many times as long as it does alone.
patience=${SMOKE_PATIENCE:-60}

cleanup() {
  [ -n "$prog_pid" ] && kill -9 "$prog_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ "$installed" = yes ] && { dpkg_retry --purge kinfile >/dev/null 2>&1 || echo "smoke: could not remove the package kinfile" >&2; }
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke: FAILED: $*" >&2
  if [ -s "$work/program.log" ]; then
    sed 's/^/  | /' "$work/program.log" >&2
  fi
  exit 1
}

# dpkg ARGS..., waiting up to two minutes while another program holds dpkg's lock.
dpkg_retry() {
  local deadline=$((SECONDS + 120)) out
  while :; do
    out=$(dpkg "$@" 2>&1) && { [ -n "$out" ] && echo "$out"; return 0; }
    if ! grep -qi 'lock' <<<"$out" || [ "$SECONDS" -ge "$deadline" ]; then
      echo "$out"
      return 1
    fi
    sleep 1
  done
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds or time is up.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# --- the installed layout ------------------------------------------------------------------
prefix=$work/prefix
dir=$prefix/lib/kinfile
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install $build"; }
for f in lib/kinfile/kinfile lib/kinfile/kinfile.hlp lib/kinfile/mailaddr.rpt \
         lib/kinfile/kinfile-{help,reports,dialer,sync}.so \
         lib/kinfile/phnemail.rpt bin/kinfile share/applications/kinfile.desktop \
         share/icons/hicolor/{256x256,32x32,16x16}/apps/kinfile.png; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(readlink "$prefix/bin/kinfile")" = ../lib/kinfile/kinfile ] ||
  fail "bin/kinfile is not the relative link ../lib/kinfile/kinfile"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix/share/applications/kinfile.desktop" 2>&1)
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
[ -n "$(find "$prefix" -name '*tst_*' -o -name '*_bench')" ] && fail "tests or benchmarks installed"
# The libraries of the windows that live in modules are the modules' own, not the program's.
linked=$(ldd "$dir/kinfile" | grep -Eo 'lib(Qt6(Help|PrintSupport|SerialPort|Network|Sql)|qt6keychain|udev)[^ ]*')
[ -z "$linked" ] || fail "the program links what only its modules need: $linked"

# --- a private X server --------------------------------------------------------------------
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until "$patience" grep -qs . "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=:$(head -n1 "$work/display")
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# On a real display Qt talks to D-Bus, and libdbus keeps an allocation to the end that a
# sanitizer build would report as our leak. Only that library is let off; a leak of ours ends
# with 23, apart from the 1 that the read-only run expects.
echo 'leak:libdbus-1.so' >"$work/lsan.supp"
export LSAN_OPTIONS="exitcode=23:suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Windows of the program named Kinfile whose _NET_WM_WINDOW_TYPE is NORMAL, DIALOG or SPLASH.
# Qt lists NORMAL after the real type as a fallback, so only the first one counts.
windows_of_type() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$prog_pid" --name '^Kinfile$' 2>/dev/null); do
    [ "$(xprop -id "$w" -notype _NET_WM_WINDOW_TYPE 2>/dev/null |
         sed -n 's/^[^=]*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')" = "$1" ] && echo "$w"
  done
}
# Sets $found to a window of that type other than $2, waiting for one up to $patience s.
find_window() {
  found=
  local deadline=$((SECONDS + patience)) w
  while [ "$SECONDS" -lt "$deadline" ]; do
    for w in $(windows_of_type "$1"); do
      [ "$w" != "${2:-}" ] && { found=$w; return 0; }
    done
    sleep 0.1
  done
  return 1
}

program=$prefix/bin/kinfile
start() {
  # The working directory is elsewhere on purpose: the program must find its folder itself.
  (cd "$work" && exec "$@" "$program") >"$work/program.log" 2>&1 &
  prog_pid=$!
}

not_running() { ! kill -0 "$prog_pid" 2>/dev/null; }

# Waits up to $patience s for the program to end and checks its exit code.
expect_exit() {
  wait_until "$patience" not_running || fail "$1: still running after $patience s"
  wait "$prog_pid"
  local rc=$?
  prog_pid=
  [ "$rc" -eq "$2" ] || fail "$1: exit code $rc, expected $2"
}

press_return_on() {
  xdotool windowfocus --sync "$1" key Return
}

all_windows() { xdotool search --onlyvisible --pid "$prog_pid" --name '' 2>/dev/null | sort; }
# Sets $popup to a window that is not in $before.
new_popup() {
  popup=$(comm -13 <(echo "$before") <(all_windows) | head -n1)
  [ -n "$popup" ]
}

# File > Exit with the mouse (with no window manager the menu bar did not take Alt+F):
# the menu is the popup that opens under the menu bar, and Exit is its last item.
file_exit() {
  before=$(all_windows)
  xdotool mousemove --sync --window "$1" 18 8 click 1
  wait_until "$patience" new_popup || fail "$2: the File menu did not open"
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  xdotool mousemove --sync --window "$popup" 20 $((HEIGHT - 10)) click 1
}

# --- 1. an empty program folder -------------------------------------------------------------
start
find_window DIALOG || fail "first start: no \"not present\" message"
[ -e "$dir/kinfile.mdb" ] && fail "first start: the book was made before the message was closed"
press_return_on "$found"
wait_until "$patience" test -e "$dir/kinfile.mdb" || fail "first start: no kinfile.mdb after the message"
find_window NORMAL || fail "first start: the contact window did not come up"
file_exit "$found" "first start"
expect_exit "first start" 0

# --- 2. the book made by the first start -----------------------------------------------------
start
find_window NORMAL || fail "second start: the contact window did not come up"
[ -z "$(windows_of_type DIALOG)" ] || fail "second start: a message came up on a sound book"
# The title bar's icon: the small sizes, which every window system takes.
icons=$(xprop -id "$found" _NET_WM_ICON 2>/dev/null | grep -ao 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
for size in 16 32; do
  grep -q "Icon ($size x $size)" <<<"$icons" || fail "second start: no $size px window icon (has: $icons)"
done
file_exit "$found" "second start"
expect_exit "second start" 0
[ "$(head -c 15 "$dir/kinfile.mdb")" = "SQLite format 3" ] || fail "kinfile.mdb is not an SQLite file"

# --- 2b. the windows that live in modules ---------------------------------------------------
# Each module is loaded from the program's folder on first use: F1, File > Print Reports...,
# Tools > Dialer Setup and Tools > Synchronize Contacts... each open their window. Without the
# dialer's module, its menu item brings a message and the program goes on. Under a window
# manager, which gives the window the keyboard that its menus and F1 need.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
named_window() { [ -n "$(xdotool search --all --onlyvisible --pid "$prog_pid" --name "^$1\$" 2>/dev/null)" ]; }
# menu_item WINDOW MENU-KEY KEYS...: opens a menu of the window from the keyboard, then the keys.
menu_item() {
  local window=$1 menu=$2
  shift 2
  before=$(all_windows)
  xdotool windowactivate --sync "$window" key "$menu"
  wait_until "$patience" new_popup || fail "modules: the menu $menu did not open"
  xdotool key --delay 50 "$@"
}
stop_program() {
  kill "$prog_pid" 2>/dev/null
  wait "$prog_pid" 2>/dev/null
  prog_pid=
}
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_until "$patience" wm_ready || fail "modules: openbox did not start"
  start
  find_window NORMAL || fail "modules: the contact window did not come up"
  contacts=$found
  xdotool windowactivate --sync "$contacts" key F1
  wait_until "$patience" named_window "Kinfile Help" || fail "modules: F1 did not open the help viewer"
  menu_item "$contacts" alt+f Return
  wait_until "$patience" named_window "Kinfile: Print Reports" || fail "modules: no report dialog"
  menu_item "$contacts" alt+t Return
  wait_until "$patience" named_window "Kinfile: Dialer Setup" || fail "modules: no dialer setup"
  menu_item "$contacts" alt+t Up Return
  wait_until "$patience" named_window "Kinfile: Synchronize Contacts" || fail "modules: no sync window"
  stop_program

  mv "$dir/kinfile-dialer.so" "$work/"
  start
  find_window NORMAL || fail "modules, no dialer: the contact window did not come up"
  contacts=$found
  menu_item "$contacts" alt+t Return
  find_window DIALOG || fail "modules, no dialer: no message"
  press_return_on "$found"
  sleep 0.5
  kill -0 "$prog_pid" 2>/dev/null || fail "modules, no dialer: the program ended"
  named_window "Kinfile: Dialer Setup" && fail "modules, no dialer: a dialer setup came up"
  stop_program
  mv "$work/kinfile-dialer.so" "$dir/"
  kill "$wm_pid"
  wait "$wm_pid" 2>/dev/null
  wm_pid=
else
  echo "smoke: openbox is not available; the windows in modules are not opened"
fi

# --- 3. a program folder the user cannot write -----------------------------------------------
rm -f "$dir/kinfile.mdb"
if [ "$(id -u)" -eq 0 ]; then
  # Root writes anywhere, so this run is someone else's.
  chmod 755 "$work"
  user_home=$work/nobody
  mkdir -m 700 "$user_home" && chown 65534:65534 "$user_home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups
           env HOME="$user_home" XDG_CONFIG_HOME="$user_home" XDG_RUNTIME_DIR="$user_home")
else
  chmod a-w "$dir"
  user_home=$work
  as_user=(env)
fi
# 3a. The book is made in the user's data folder instead, which is made for it.
start "${as_user[@]}" XDG_DATA_HOME="$user_home/data"
find_window DIALOG || fail "read-only folder: no \"not present\" message"
press_return_on "$found"
wait_until "$patience" test -e "$user_home/data/Kinfile/kinfile.mdb" ||
  fail "read-only folder: no book in the data folder after the message"
# The first start names the folder the book is kept in.
find_window DIALOG || fail "read-only folder: the book's folder is not named"
press_return_on "$found"
find_window NORMAL || fail "read-only folder: the contact window did not come up"
file_exit "$found" "read-only folder"
expect_exit "read-only folder" 0
[ -e "$dir/kinfile.mdb" ] && fail "read-only folder: a book was made in the program folder"

# 3b. A data folder that cannot be made: the two messages, no book, exit code 1.
touch "$work/not-a-folder"
start "${as_user[@]}" XDG_DATA_HOME="$work/not-a-folder"
find_window DIALOG || fail "no data folder: no \"not present\" message"
first=$found
press_return_on "$first"
find_window DIALOG "$first" || fail "no data folder: no message that the book cannot be made"
[ -z "$(windows_of_type NORMAL)" ] || fail "no data folder: the contact window came up"
press_return_on "$found"
expect_exit "no data folder" 1
[ -e "$dir/kinfile.mdb" ] && fail "no data folder: a book was made in the program folder"

[ "$package" = yes ] || { echo "smoke: ok"; exit 0; }

# --- 4. the Debian package, installed on this machine ---------------------------------------
# Built, checked with lintian, installed with dpkg, started by a user who is not root with a
# home of its own (the book goes to that user's data folder), kinfile-tool on that same book,
# removed (the book stays), installed again (the book is found again), and removed at the end
# whatever happens.
skip_package() { echo "smoke: package steps skipped: $*"; echo "smoke: ok"; exit 0; }
command -v dpkg >/dev/null && command -v dpkg-deb >/dev/null ||
  skip_package "dpkg is not available on this machine"
command -v cpack >/dev/null || skip_package "cpack is not available on this machine"
[ "$(id -u)" -eq 0 ] || skip_package "installing a package needs root"
command -v setpriv >/dev/null || skip_package "setpriv is not available to start the program as another user"

# Two runs at once on one machine would install and remove the same package under each other.
lock_dir=/run/lock
[ -d "$lock_dir" ] && [ -w "$lock_dir" ] || lock_dir=${TMPDIR:-/tmp}
exec 9>"$lock_dir/kinfile-package-smoke.lock"
flock -w 900 9 || fail "package: another run kept the package lock for 15 minutes"
if dpkg-query -W -f='${Status}' kinfile 2>/dev/null | grep -q 'installed'; then
  skip_package "the package kinfile is installed on this machine already, and this test would remove it"
fi

(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "package: cpack -G DEB"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
deb=$build/package/kinfile_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "package: no $deb"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's#^\./#/#' >"$work/contents"
for f in /usr/lib/kinfile/kinfile /usr/lib/kinfile/kinfile.hlp /usr/lib/kinfile/mailaddr.rpt \
         /usr/lib/kinfile/kinfile-{help,reports,dialer,sync}.so \
         /usr/lib/kinfile/phnemail.rpt /usr/bin/kinfile /usr/share/applications/kinfile.desktop \
         /usr/share/icons/hicolor/{256x256,32x32,16x16}/apps/kinfile.png \
         /usr/share/metainfo/org.kinfile.kinfile.metainfo.xml /usr/share/man/man1/kinfile.1.gz \
         /usr/share/doc/kinfile/copyright /usr/share/doc/kinfile/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "package: $f is not in the package"
done
tool=no
if grep -qx /usr/lib/kinfile/kinfile-tool "$work/contents"; then
  tool=yes
  for f in /usr/bin/kinfile-tool /usr/share/man/man1/kinfile-tool.1.gz; do
    grep -qx "$f" "$work/contents" || fail "package: $f is not in the package"
  done
fi
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6core6' <<<"$depends" || fail "package: Depends does not name the Qt libraries: $depends"

# lintian: no error, and each warning left is named in the README with its reason.
if command -v lintian >/dev/null; then
  lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "package: lintian found errors"; }
  for tag in $(sed -n 's/^W: kinfile[^:]*: \([a-z0-9+.-]*\).*/\1/p' "$work/lintian.log" | sort -u); do
    grep -q -- "$tag" "$(dirname "$0")/../../README.md" ||
      { cat "$work/lintian.log" >&2; fail "package: the lintian warning $tag is not explained in the README"; }
  done
else
  echo "smoke: lintian is not available; the package is not checked with it"
fi
if command -v appstreamcli >/dev/null; then
  mkdir "$work/deb" && dpkg-deb -x "$deb" "$work/deb" || fail "package: dpkg-deb -x"
  appstreamcli validate --no-net "$work/deb/usr/share/metainfo/org.kinfile.kinfile.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "package: appstreamcli validate"; }
fi

installed=yes
dpkg_retry -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "package: dpkg -i"; }

# A user who is not root, with a home of its own and the data folder left to its default.
home=$work/home
chmod 755 "$work"
mkdir -m 700 "$home" && chown 65534:65534 "$home"
user_book=$home/.local/share/Kinfile/kinfile.mdb
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups
         env -u XDG_DATA_HOME HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home")
program=/usr/bin/kinfile

start "${as_user[@]}"
find_window DIALOG || fail "package, first start: no \"not present\" message"
press_return_on "$found"
wait_until "$patience" test -e "$user_book" || fail "package, first start: no book in the user's data folder"
find_window DIALOG || fail "package, first start: the book's folder is not named"
press_return_on "$found"
find_window NORMAL || fail "package, first start: the contact window did not come up"
file_exit "$found" "package, first start"
expect_exit "package, first start" 0
[ "$(head -c 15 "$user_book")" = "SQLite format 3" ] || fail "package: the user's book is not an SQLite file"
[ -z "$(find /usr/lib/kinfile -name 'kinfile.mdb*')" ] || fail "package: a book was made in /usr/lib/kinfile"

# kinfile-tool, with no --book, works on the book that the program made.
export_book() {
  "${as_user[@]}" /usr/bin/kinfile-tool export --format csv >"$work/export.csv" 2>"$work/tool.log" ||
    { cat "$work/tool.log" >&2; fail "package: kinfile-tool export $1"; }
  grep -q '^Ann,,Smoke,' "$work/export.csv" || { cat "$work/export.csv" >&2; fail "package: the export $1 lacks the contact"; }
}
if [ "$tool" = yes ]; then
  printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smoke;Ann;;;\r\nFN:Ann Smoke\r\nEND:VCARD\r\n' >"$work/card.vcf"
  chmod 644 "$work/card.vcf"
  "${as_user[@]}" /usr/bin/kinfile-tool import "$work/card.vcf" >"$work/tool.log" 2>&1 ||
    { cat "$work/tool.log" >&2; fail "package: kinfile-tool import"; }
  grep -q 'created a new contact book' "$work/tool.log" && fail "package: kinfile-tool did not find the program's book"
  export_book "into the user's book"
fi

dpkg_retry -r kinfile >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "package: dpkg -r"; }
[ -e /usr/bin/kinfile ] && fail "package: /usr/bin/kinfile is still there after dpkg -r"
[ -e /usr/lib/kinfile ] && fail "package: /usr/lib/kinfile is still there after dpkg -r"
[ -f "$user_book" ] || fail "package: dpkg -r took the user's book"

dpkg_retry -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "package: dpkg -i again"; }
start "${as_user[@]}"
find_window NORMAL || fail "package, after reinstalling: the contact window did not come up"
[ -z "$(windows_of_type DIALOG)" ] || fail "package, after reinstalling: a message came up; the book was not found"
file_exit "$found" "package, after reinstalling"
expect_exit "package, after reinstalling" 0
[ "$tool" = yes ] && export_book "after reinstalling"

dpkg_retry --purge kinfile >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "package: dpkg --purge"; }
installed=no
echo "smoke: package $(basename "$deb"): installed, started, removed, installed again, removed"
echo "smoke: ok"
