#!/usr/bin/env bash
# The libraries' layering, checked on the sources: nothing below app/ includes app/; the
# simulation (track/, bike/, race/) includes no drawing, menus or network, so it runs
# headless; core/ includes only platform/, itself and the standard library.
set -u
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2
failed=0

fail() {
    echo "$1"
    failed=1
}

sources() {
    find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null
}

while IFS= read -r line; do fail "includes app/: $line"; done < <(
    sources platform core resources track bike race sound net render ui editor |
        xargs -r grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/')

while IFS= read -r line; do fail "simulation includes render/, ui/ or net/: $line"; done < <(
    sources track bike race |
        xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(render|ui|net)/')

while IFS= read -r line; do fail "core/ includes more than platform/: $line"; done < <(
    sources core | xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include' |
        grep -vE '#[[:space:]]*include[[:space:]]*("(core|platform)/|<[a-z_]+>)')

[ $failed -eq 0 ] && echo "layers: fine"
exit $failed
