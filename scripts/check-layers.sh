#!/usr/bin/env bash
# Checks the include rules that src/README.md's table states: every file of src/ and tools/
# includes only its own folder and the layers its row names, and a layer whose row says "the C++
# standard library only" includes no system header. A tool's files name the tool's folder even
# for a header beside them ("plok-host/host.h"). Prints every broken rule as
# FILE:LINE: MESSAGE and exits 1 when there is one. tests/, bench/ and fuzz/ are not checked:
# they may include any layer.
set -u
cd "$(dirname "$0")/.." || exit 2

rules=src/README.md
declare -A known allows standardOnly

# The table's rows: | `layer/` | what it is | may include |
while IFS='|' read -r _ name _ may _; do
    layer=$(tr -d ' `/' <<<"$name")
    known[$layer]=1
    allows[$layer]=" $(grep -o '`[a-z]*/`' <<<"$may" | tr -d '`/' | tr '\n' ' ')"
    if [[ $may == *"standard library only"* ]]; then standardOnly[$layer]=1; fi
done < <(grep -E '^\| `[a-z]+/` \|' "$rules")

status=0
broken() {
    echo "$1: $2"
    status=1
}

for folder in src/*/; do
    layer=$(basename "$folder")
    [[ -n ${known[$layer]:-} ]] || broken "$folder" "a layer with no row in $rules"
done

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
while IFS= read -r file; do
    if [[ $file == tools/* ]]; then layer=tools; else layer=$(cut -d/ -f2 <<<"$file"); fi
    while IFS=: read -r line text; do
        [[ $text =~ $include ]] || continue
        quote=${BASH_REMATCH[1]}
        path=${BASH_REMATCH[2]}
        top=${path%%/*}
        if [[ $quote == '"' && $path != */* && -f $(dirname "$file")/$path ]]; then
            # Beside the file: a tool's headers are included through its folder, as the
            # layers' are ("plok-host/host.h").
            [[ $layer == tools ]] &&
                broken "$file:$line" "includes \"$path\": name its folder, \"$(basename "$(dirname "$file")")/$path\""
            continue
        fi
        if [[ $path == *..* ]]; then
            broken "$file:$line" "includes \"$path\" by a relative path: name the layer's folder"
        elif [[ $path == */* ]] && [[ -d src/$top ]]; then
            [[ $top == "$layer" || ${allows[$layer]:-} == *" $top "* ]] ||
                broken "$file:$line" "includes \"$path\": $layer/ may not include $top/ ($rules)"
        elif [[ $layer == tools ]] && [[ -d tools/$top ]]; then
            continue # a tool's folder: its own, or another tool's shared headers (plok/)
        elif [[ $quote == '"' ]]; then
            broken "$file:$line" "includes \"$path\", which is in no layer of src/"
        elif [[ -n ${standardOnly[$layer]:-} ]] && [[ $path == */* || $path == *.* ]]; then
            broken "$file:$line" "includes <$path>: $layer/ uses the C++ standard library only"
        fi
    done < <(grep -nE "$include" "$file")
done < <(find src tools -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((status == 0)); then echo "layers: every include of src/ and tools/ follows $rules"; fi
exit $status
