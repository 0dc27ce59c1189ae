#!/bin/sh
# Builds the Debian package from the build folder into a scratch folder, unpacks it there with
# dpkg-deb -x, and runs what it holds: both programs (their version, a small conversion and its
# check) and both manual pages. lintian, when installed, must find no error in the package.
#   checkPackage.sh BUILD-FOLDER VERSION
set -eu
build=$1
version=$2

for tool in cpack dpkg-deb dpkg-shlibdeps file man; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed (scripts/install-packages package): no package was built"
        exit 77
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "$*"
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$scratch/cpack.log")"
set -- "$scratch"/out/kovren_"$version"-*.deb
[ -f "$1" ] || fail "no package kovren_$version-*.deb was written"
deb=$1
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
    *libc6*) ;;
    *) fail "the dependencies were not read from the programs: '$depends'" ;;
esac

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin"
[ "$("$bin/kovren" --version)" = "kovren $version" ] || fail "kovren --version"
[ "$("$bin/kovren-check" --version)" = "kovren-check $version" ] || fail "kovren-check --version"

cd "$scratch"
printf 'G90 G0 X10. Y20.\nZ5.\nG1 Z-1. F100\n' >part.nc
"$bin/kovren" part.nc part_inc.nc -d -s 0,0,100. >console.txt || fail "kovren: $(cat console.txt)"
printf 'G91 G0 X10. Y20.\r\nZ-95.\r\nG1 Z-6. F100\r\n' >expected.nc
cmp -s part_inc.nc expected.nc || fail "kovren from the package converted wrongly: $(od -c part_inc.nc)"
"$bin/kovren-check" part.nc part_inc.nc -d -s 0,0,100. >report.txt ||
    fail "kovren-check from the package: $(cat report.txt)"
grep -q "^3 motions compared, 0 differ" report.txt || fail "unexpected report: $(cat report.txt)"

for name in kovren kovren-check; do
    page="$root/usr/share/man/man1/$name.1.gz"
    [ -f "$page" ] || fail "$name.1.gz is not in the package"
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name.1: $warnings"
    man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "man -l $name.1.gz shows no page"
done
[ -f "$root/usr/share/doc/kovren/copyright" ] || fail "the copyright file is not in the package"

if command -v lintian >/dev/null 2>&1; then
    status=0
    lintian --fail-on error "$deb" >lintian.txt 2>&1 || status=$?
    grep -v "root privileges" lintian.txt || true
    [ "$status" -eq 0 ] || fail "lintian finds errors in the package"
else
    echo "lintian is not installed (scripts/install-packages package): the package was not linted"
fi
