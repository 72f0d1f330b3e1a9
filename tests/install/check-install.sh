#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build folder $1 under /usr into a temporary DESTDIR, as
# `make install PREFIX=/usr DESTDIR=...` does, and checks the result the way
# a desktop, a package checker and a user see it.
set -uo pipefail
# What the checks read (man pages, --help, package tools) is English and
# matched byte for byte, whatever locale the suite runs in.
export LC_ALL=C.UTF-8
build=$1
work=$(mktemp -d)
reader=
trap '[ -n "$reader" ] && kill -KILL $reader 2>/dev/null; rm -rf "$work"' EXIT
root=$work/root
status=0
fail() { echo "FAIL: $*"; status=1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

id=net.parchlet.Parchlet
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
for program in parchlet parchlet-sync parchlet-debug-console; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not installed"
done

# The desktop entry and the metainfo, alone and as one tree. The metainfo
# names no address to look at, so that it validates with the network too
# (no placeholder screenshot a software centre would fail to fetch).
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate "$metainfo" || fail "appstreamcli validate $metainfo"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
! grep -q 'https\?://' "$metainfo" || fail "the metainfo names an address: $(grep -o 'https\?://[^<]*' "$metainfo")"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no licence"

# Debian's copyright file names the licence; the changelog is compressed.
doc=$root/usr/share/doc/parchlet
grep -q '^License: GPL-3.0-or-later$' "$doc/copyright" 2>/dev/null || fail "no copyright file naming GPL-3.0-or-later"
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no compressed changelog"
# What the entry starts and shows must be installed.
exec_line=$(grep '^Exec=' "$desktop")
[ -x "$root/usr/bin/$(echo "${exec_line#Exec=}" | cut -d' ' -f1)" ] || fail "$exec_line names no installed program"
icon=$(grep '^Icon=' "$desktop" | cut -d= -f2)
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"

# Each bitmap icon is square, of the size its folder names.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  if [ ! -f "$png" ]; then fail "no ${size}x${size} icon"; continue; fi
  [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
done

# The manual pages are compressed and render without a warning.
for page in parchlet parchlet-sync parchlet-debug-console; do
  file=$root/usr/share/man/man1/$page.1.gz
  if [ ! -f "$file" ]; then fail "no manual page $page(1)"; continue; fi
  warnings=$(zcat "$file" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  ! zgrep -q '@PROJECT_VERSION@' "$file" || fail "$page(1) does not say the version"
done

# The programs that need no display answer --help.
sync=$root/usr/bin/parchlet-sync
overview=$("$sync" --help) || fail "parchlet-sync --help"
case $overview in "usage: parchlet-sync"*) ;; *) fail "parchlet-sync --help says: $overview" ;; esac
"$root/usr/bin/parchlet-debug-console" --help >/dev/null || fail "parchlet-debug-console --help"

# The installed programs find their libraries on the system alone: no
# search path, and no path into the build folder, is left in them.
for program in parchlet parchlet-sync parchlet-debug-console; do
  paths=$(readelf -d "$root/usr/bin/$program" 2>/dev/null | grep -E 'R(UN)?PATH')
  [ -z "$paths" ] || fail "usr/bin/$program keeps a library path: $paths"
  ! readelf -p .rodata "$root/usr/bin/$program" 2>/dev/null | grep -qF "$(cd "$build" && pwd)" \
    || fail "usr/bin/$program names the build folder"
done
[ -z "$(find "$root" -name '*.so*')" ] || fail "libraries are installed: $(find "$root" -name '*.so*')"

# A post with a subject that needs encoded words goes through GMime.
posting=$work/posting
mkdir -p "$posting/.config"
in_posting() { (cd "$posting" && env HOME="$posting" XDG_CONFIG_HOME="$posting/.config" "$sync" "$@"); }
in_posting add-server news.example.net >/dev/null && echo misc.test >>"$posting/.config/Parchlet/server/news.example.net" \
  && in_posting subscribe news.example.net misc.test >/dev/null && in_posting identity "Jörg Tester" joerg@example.net \
  || fail "parchlet-sync could not set up a home to post from"
echo "A body." | in_posting post misc.test "Grüße" >/dev/null 2>&1 || fail "parchlet-sync post failed"
grep -q '^Subject: =?UTF-8?b?R3LDvMOfZQ==?=' "$posting"/News/out/* || fail "the posted subject is not in encoded words"

# parchlet-sync(1) describes every command the program lists, with each
# option its usage line shows.
page=$(zcat "$root/usr/share/man/man1/parchlet-sync.1.gz" | LC_ALL=C groff -man -Tascii -P-cbou 2>/dev/null)
commands=$(sed -n '/^Commands:/,$s/^  \([a-z-]*\).*$/\1/p' <<<"$overview")
[ -n "$commands" ] || fail "parchlet-sync --help lists no commands"
for command in $commands; do
  grep -qE "^ {7}$command( |$)" <<<"$page" || fail "parchlet-sync(1) has no entry for $command"
  usage=$(grep -E "^  $command( |$)" <<<"$overview")
  for option in $(grep -oE -- '--[a-z-]+' <<<"$usage"); do
    grep -q -- "$option" <<<"$page" || fail "parchlet-sync(1) does not name $option of $command"
  done
done

# The installed reader starts offscreen in a fresh home, opens its window
# and keeps running until it is told to end.
home=$work/home
mkdir -p "$home/.config" "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
(cd "$work/run" && exec env -i HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/runtime" \
   PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$root/usr/bin/parchlet" >"$work/output" 2>&1) &
reader=$!
for _ in $(seq 200); do
  [ -d "$home/News/out" ] && break
  kill -0 $reader 2>/dev/null || break
  sleep 0.1
done
[ -d "$home/News/out" ] || fail "the reader made no ~/News/out"
# The offscreen platform says so when the main window is raised; where it
# stays silent, a few seconds let the window open and run its first messages.
for _ in $(seq 50); do
  grep -q 'support raise()' "$work/output" && break
  kill -0 $reader 2>/dev/null || break
  sleep 0.1
done
sleep 1
if kill -0 $reader 2>/dev/null; then
  kill -TERM $reader
  wait $reader
  ended=$?
  reader=
  [ $ended -eq 143 ] || fail "the reader ended with $ended on SIGTERM"
else
  wait $reader
  fail "the reader ended by itself with $?"
  reader=
fi
[ -f "$work/run/Parchlet.log" ] || fail "the reader wrote no Parchlet.log where it was started"
# The offscreen platform says what it cannot do; anything else is a fault.
unexpected=$(grep -v '^This plugin does not support' "$work/output")
[ -z "$unexpected" ] || fail "the reader printed: $unexpected"

[ $status -eq 0 ] && echo "installed tree: all checks passed"
exit $status
