#!/bin/sh
# Every source folder includes only from the folders beneath it (and the shared records of
# include/, which need no folder): calls go down, never up or sideways.
#   checkLayers.sh SOURCE_TOP
set -u
top=$1/src
status=0

# check FOLDER ALLOWED...: every quoted include of FOLDER's own files names a record or a file of
# one of the ALLOWED folders.
check() {
    folder=$1
    shift
    for file in "$top/$folder"/*.h "$top/$folder"/*.cpp; do
        [ -e "$file" ] || continue
        grep -o '#include "[^"]*"' "$file" | sed 's/#include "//; s/"$//' | while read -r name; do
            case "$name" in */*) ;; *) continue ;; esac
            where=${name%/*}
            ok=0
            for allowed in "$@"; do
                [ "$where" = "$allowed" ] && ok=1
            done
            if [ "$ok" -eq 0 ]; then
                echo "src/$folder/${file##*/} includes $name, which src/$folder may not use"
                echo x >>"$failures"
            fi
        done
    done
}

failures=$(mktemp)
trap 'rm -f "$failures"' EXIT

check textio textio
check gcode gcode
check coordinates coordinates gcode textio
check conversion conversion coordinates gcode textio
check frontend frontend conversion coordinates gcode textio
check check/path check/path
check check/machine check/machine check/path gcode
check check/run check/run check/machine check/path gcode textio
check check/compare check/compare check/path
check check/report check/report check/compare check/run check/machine check/path gcode
check check check check/report check/compare check/run check/machine check/path gcode textio

[ -s "$failures" ] && status=1
[ "$status" -eq 0 ] && echo "every folder includes only from the folders beneath it"
exit "$status"
