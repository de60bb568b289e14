#!/usr/bin/env bash
# Builds the Debian package from this build tree and checks what it holds: the control
# data, the files, the desktop entry, the AppStream data, the manual pages, and lintian.
#   check_package.sh <build dir>
# Leaves the package in <build dir>/package for the install check.
set -euo pipefail
build="$1"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
out="$build/package"
rm -rf "$out"
deb="$("$source_dir/scripts/package" --no-build --build-dir "$build" --output "$out")"
. "$build/packaging/package.env"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ "$(basename "$deb")" = "motorvale_${MV_VERSION}_$(dpkg --print-architecture).deb" ] || fail "package named $deb"

# Control data.
info="$(dpkg-deb --info "$deb")"
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = motorvale ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$MV_VERSION" ] || fail "Version: $(field Version), project version $MV_VERSION"
depends="$(field Depends)"
for needed in libqt6widgets6 libqt6printsupport6 libqt6multimedia6 libqt6svg6 libsqlite3-0 libicu72 fonts-noto-cjk; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
echo "$info" | grep -q ' md5sums' || fail "no md5sums"

# Files: the command, the program folder and the shipped files, the desktop parts, the
# manual pages and the copyright.
contents="$(dpkg-deb --contents "$deb")"
echo "$contents"
listed() { awk '{ p = $6; for (i = 7; i <= NF; ++i) p = p " " $i; print $1 " " p }' <<<"$contents"; }
expect() { # <mode prefix> <path> [link target]
  local line
  line="$(listed | grep -F " ./$2" | grep -E "^.{10} \./$2( |$)" || true)"
  [ -n "$line" ] || { fail "missing $2"; return; }
  [[ "$line" == "$1"* ]] || fail "$2 listed as $line"
  if [ $# -ge 3 ]; then [[ "$line" == *" -> $3" ]] || fail "$2 should point to $3: $line"; fi
}
expect lrwxrwxrwx usr/bin/motorvale ../lib/motorvale/motorvale
expect -rwxr-xr-x usr/lib/motorvale/motorvale
expect -rwxr-xr-x usr/lib/motorvale/MtrvlBegin
for shipped in MtrvlSys.ini 初期化DB1.mdb 初期化DB2.mdb reports sounds help; do
  expect lrwxrwxrwx "usr/lib/motorvale/$shipped" "../../share/motorvale/$shipped"
done
for shipped in MtrvlSys.ini 初期化DB1.mdb 初期化DB2.mdb help/Motorvale.html sounds/StartUp.wav sounds/Ending.wav \
               sounds/Youkoso.wav sounds/BeginMsg.wav reports/顧客宛名.mvr; do
  expect -rw-r--r-- "usr/share/motorvale/$shipped"
done
[ "$(listed | grep -c '/usr/share/motorvale/reports/.*\.mvr$' || true)" = \
  "$(ls "$source_dir"/resources/reports/*.mvr | wc -l)" ] || fail "not every report layout is shipped"
for file in usr/share/applications/motorvale.desktop usr/share/icons/hicolor/scalable/apps/motorvale.svg \
            "usr/share/metainfo/$MV_APPSTREAM_ID.metainfo.xml" usr/share/man/man1/motorvale.1.gz \
            usr/share/man/man1/MtrvlBegin.1.gz usr/share/doc/motorvale/copyright usr/share/doc/motorvale/changelog.gz; do
  expect -rw-r--r-- "$file"
done
# Nothing of the build tree's run time (a settings file, a user file) is shipped.
listed | grep -Eq 'Motorvale\.cfg|MtrvlUser\.ini' && fail "run-time files in the package"

# The files themselves.
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree"
desktop-file-validate "$tree/usr/share/applications/motorvale.desktop" || fail "desktop-file-validate"
grep -qx 'Name\[ja\]=自動車販売店管理システム' "$tree/usr/share/applications/motorvale.desktop" || fail "Name[ja]"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$MV_APPSTREAM_ID.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$tree" || fail "appstreamcli validate-tree"
[ "$(iconv -f CP932 -t UTF-8 "$tree/usr/share/motorvale/MtrvlSys.ini")" = "$(cat "$source_dir/resources/ini/MtrvlSys.ini")" ] \
  || fail "MtrvlSys.ini is not the CP932 form of the source"
for page in motorvale MtrvlBegin; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$tree/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$tree/usr/share/man/man1/$page.1.gz" 2>/dev/null)"
  for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" FILES; do
    grep -q "^$section" <<<"$text" || fail "$page(1) has no $section"
  done
done

# Every option the program lists is in its manual page.
help="$(env -u DISPLAY -u WAYLAND_DISPLAY "$build/bin/motorvale" --help)"
page="$(zcat "$tree/usr/share/man/man1/motorvale.1.gz" | sed 's/\\-/-/g')"
for option in $(grep -oE -- '--[a-z][a-z-]+' <<<"$help" | sort -u); do
  grep -qF -- "$option" <<<"$page" || fail "motorvale(1) does not describe $option"
done

# lintian: errors fail; warnings are printed for the reader.
lintian_out="$(lintian --fail-on none --info "$deb" 2>&1)"
echo "$lintian_out"
grep -E '^E: ' <<<"$lintian_out" && fail "lintian reports errors"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $deb"
