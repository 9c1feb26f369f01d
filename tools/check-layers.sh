#!/usr/bin/env bash
# Fails on any #include in src/ that reaches a layer above the including file's own.
# The layers, lowest first; a file may include its own layer and the ones below it.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(platform hercules common pk render dvi driver main)

rank() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

status=0
while IFS= read -r file; do
    relative=${file#src/}
    own=main
    [[ $relative == */* ]] && own=${relative%%/*}
    own_rank=$(rank "$own")
    if [ "$own_rank" -lt 0 ]; then
        echo "$file: the folder $own is in no layer"
        status=1
        continue
    fi
    while IFS=: read -r line target; do
        target_rank=$(rank "${target%%/*}")
        if [ "$target_rank" -lt 0 ] || [ "$target_rank" -gt "$own_rank" ]; then
            echo "$file:$line: $own includes $target"
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find src -name '*.cpp' -o -name '*.h' | sort)
exit "$status"
