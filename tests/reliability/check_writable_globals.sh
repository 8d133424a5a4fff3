#!/bin/sh
# Lists the symbols of a shared library that live in writable data (.data,
# .bss and thread-local .tdata/.tbss; not .data.rel.ro, which is read-only
# once the library is relocated) and fails when one is not on the
# allow-list. Calls may run on many threads at once,
# so the filter keeps no mutable module-wide state; the only writable
# globals allowed are the tables filled while the library loads (read-only
# from then on) and what the compiler and C++ runtime put there.
#
#   check_writable_globals.sh <library> <allow-list>
#
# The allow-list holds one extended regular expression per line, matched
# against the demangled symbol name; lines starting with '#' are comments.
set -eu
lib=$1
allow=$2
patterns=$(mktemp)
trap 'rm -f "$patterns"' EXIT
grep -Ev '^[[:space:]]*(#|$)' "$allow" > "$patterns" || true
# objdump -t lines: address, flags, section TAB size, name.
symbols=$(objdump -t -C "$lib" | awk -F '\t' '
    NF >= 2 {
        n = split($1, head, " "); section = head[n]
        if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/ || section ~ /^\.data\.rel\.ro/) next
        name = $2; sub(/^[0-9a-f]+ +/, "", name); sub(/^\.hidden +/, "", name)
        print name
    }' | sort -u)
echo "writable data symbols in $(basename "$lib"):"
printf '%s\n' "$symbols" | sed 's/^/  /'
unexpected=$(printf '%s\n' "$symbols" | grep -Ev -f "$patterns" | grep -v '^$' || true)
if [ -n "$unexpected" ]; then
    echo "writable global data outside the allow-list:" >&2
    printf '%s\n' "$unexpected" | sed 's/^/  /' >&2
    exit 1
fi
echo "none outside the allow-list"
