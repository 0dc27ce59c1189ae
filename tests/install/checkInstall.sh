#!/bin/sh
# Installs the build into a scratch prefix and checks that the program runs from there and that
# its manual page is in place and formats without a warning.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/kovren" -h | grep -q "KOVREN v3.1"
page="$prefix/share/man/man1/kovren.1"
test -f "$page"

if ! command -v groff >/dev/null 2>&1; then
    echo "groff is not installed: the manual page was not formatted"
    exit 77
fi
warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
if command -v man >/dev/null 2>&1; then
    warnings="$warnings$(man --warnings -l "$page" 2>&1 >/dev/null)"
fi
if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
fi
