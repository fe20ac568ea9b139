#!/bin/sh
# Keeps the layers apart: the core includes only itself, Qt's GUI-free modules and the system's
# headers; the command line includes the core and itself, never the window face.
# Usage: check-layers.sh SRC_DIR QT_HEADER_DIR...  (the folders of QtGui's and QtWidgets' headers)
set -eu
src=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every name the window modules' headers go by: <QWidget>, <QtGui/QColor>, <QtWidgets>, ...
for dir in "$@"; do
    module=$(basename "$dir")
    echo "$module"
    ls "$dir"
    ls "$dir" | sed "s|^|$module/|"
done | sort -u >"$work/gui-headers"

find "$src/core" "$src/cli" \( -name '*.h' -o -name '*.cpp' \) | sort | while IFS= read -r file; do
    rel=${file#"$src"/}
    layer=${rel%%/*}
    grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
        at="$rel:${line%%:*}"
        header=$(printf '%s\n' "$line" | sed -n 's/.*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p')
        case $line in
        *'"'*)
            case $layer/$header in
            core/core/* | cli/core/* | cli/cli/*) ;;
            core/*) echo "$at: includes \"$header\": the core includes only src/core" ;;
            *) echo "$at: includes \"$header\": the command line includes only src/core and src/cli" ;;
            esac
            ;;
        *)
            if grep -qxF "$header" "$work/gui-headers"; then
                echo "$at: includes <$header>: a header of Qt's window modules"
            fi
            ;;
        esac
    done
done >"$work/found"

if [ -s "$work/found" ]; then
    cat "$work/found"
    exit 1
fi
echo "The layers are apart: src/core and src/cli include nothing of the window face."
