#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of the build folder $1 with CPack, as
# `make package` does, and checks what it holds, how its programs are built
# and that they run from it; lintian, where it is installed, must find no
# error and no warning. With PARCHLET_PACKAGE_INSTALL=1, as root, it is also
# installed with dpkg and removed again: only for a throwaway machine.
set -uo pipefail
# What the checks read (man pages, --help, package tools) is English and
# matched byte for byte, whatever locale the suite runs in.
export LC_ALL=C.UTF-8
build=$1
if ! command -v dpkg-deb >/dev/null; then
  echo "skipped: dpkg-deb (Debian dpkg) is missing"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "FAIL: no single .deb"; exit 1; }
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = parchlet ] || fail "Package: $(field Package)"
[ "$(field Section)" = news ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
case $(field Maintainer) in "Parchlet developers <"*@*">") ;; *) fail "Maintainer: $(field Maintainer)" ;; esac
# The reader cannot start without Qt; dpkg-shlibdeps must have found it.
if command -v dpkg-shlibdeps >/dev/null; then
  field Depends | grep -q 'libqt6widgets6' || fail "Depends lacks Qt Widgets: $(field Depends)"
  # GMime and libsecret are linked into the programs.
  for library in libgmime-3.0 libsecret-1; do
    field Depends | grep -q "$library" || fail "Depends lacks $library: $(field Depends)"
  done
fi

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
id=net.parchlet.Parchlet
expected="./usr/bin/parchlet ./usr/bin/parchlet-sync ./usr/bin/parchlet-debug-console
  ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/$id.svg
  ./usr/share/man/man1/parchlet.1.gz ./usr/share/man/man1/parchlet-sync.1.gz
  ./usr/share/man/man1/parchlet-debug-console.1.gz
  ./usr/share/doc/parchlet/copyright ./usr/share/doc/parchlet/changelog.gz"
for size in 16 32 48 64 128 256; do expected+=" ./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
for path in $expected; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# Nothing is loaded at run time from a folder of the program's own.
! grep -q '^\./usr/lib/' <<<"$contents" || fail "the package installs libraries: $(grep '^\./usr/lib/' <<<"$contents")"
outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vx '\./')
[ -z "$outside" ] || fail "the package installs outside /usr: $outside"

# Nothing runs at install or removal: there is no library of the
# package's own for ldconfig to know of.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "the package's control part holds: $control"

# Unpacked anywhere, the programs run with what the package brings.
dpkg -x "$deb" "$work/root" || fail "dpkg -x"

# Every program is hardened as Debian builds them: relocations
# read-only and bound at the start, position-independent, and (where it
# has such calls) stack-protected and with the checked string and memory
# calls of _FORTIFY_SOURCE.
if command -v readelf >/dev/null; then
  for binary in "$work"/root/usr/bin/*; do
    name=${binary#"$work/root/"}
    dynamic=$(readelf -d "$binary")
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "$name is not linked with -z now"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$name is not linked with -z relro"
    readelf -h "$binary" | grep -q 'Type: *DYN' || fail "$name is not position-independent"
    symbols=$(readelf --dyn-syms -W "$binary")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector"
    case $name in
      usr/bin/*)
        # A sanitizer build checks those calls its own way, without them.
        [ "${PARCHLET_FORTIFIED:-1}" = 0 ] ||
          grep -qE '__[a-z0-9_]+_chk@' <<<"$symbols" || fail "$name has no fortified calls" ;;
    esac
  done
fi

"$work/root/usr/bin/parchlet-sync" --help >"$work/help" 2>&1 || fail "unpacked parchlet-sync --help"
grep -q '^usage: parchlet-sync' "$work/help" || fail "unpacked parchlet-sync --help says: $(cat "$work/help")"

# Every dependency is one this system can provide.
if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get cannot satisfy the package's dependencies"; }
fi

# lintian: errors and warnings fail; information tags are shown only.
if command -v lintian >/dev/null; then
  lintian --display-info --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
  grep '^I: ' "$work/lintian.log"
else
  echo "lintian (Debian lintian) is not installed: the package was not checked with it"
fi

if [ "${PARCHLET_PACKAGE_INSTALL:-}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  dpkg -i "$deb" || fail "dpkg -i"
  /usr/bin/parchlet-sync --help >/dev/null || fail "installed parchlet-sync --help"
  dpkg -r parchlet || fail "dpkg -r"
fi

[ $status -eq 0 ] && echo "package $(basename "$deb"): all checks passed"
exit $status
