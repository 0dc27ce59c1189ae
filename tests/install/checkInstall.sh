#!/bin/sh
# Installs the build into a scratch prefix and checks that both programs run from there and that
# both manual pages are in place and format without a warning.
#   checkInstall.sh BUILD-FOLDER VERSION
set -eu
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test "$("$prefix/bin/kovren" --version)" = "kovren $version"
test "$("$prefix/bin/kovren-check" --version)" = "kovren-check $version"
"$prefix/bin/kovren" -h | grep -q "KOVREN v$version"

if ! command -v groff >/dev/null 2>&1; then
    echo "groff is not installed: the manual pages were not formatted"
    exit 77
fi
status=0
for name in kovren kovren-check; do
    page="$prefix/share/man/man1/$name.1.gz"
    test -f "$page"
    warnings=$(gzip -dc "$page" | groff -ww -man -Tutf8 -z 2>&1)
    if command -v man >/dev/null 2>&1; then
        warnings="$warnings$(man --warnings -l "$page" 2>&1 >/dev/null)"
    fi
    if [ -n "$warnings" ]; then
        echo "$name.1: $warnings"
        status=1
    fi
done
exit $status
