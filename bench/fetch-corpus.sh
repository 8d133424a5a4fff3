#!/bin/sh
# Fetches the real-world style sheets that the import benchmarks read.
# Each file comes from a pinned npm release (npm pack, no install scripts run)
# and lands in bench/corpus/ (ignored by git), or in the directory given as
# the first argument. Files already present are kept.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
dest=${1:-"$here/corpus"}
mkdir -p "$dest"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# package@version  path inside the package  name in the corpus
corpus() {
    cat <<'LIST'
bootstrap@5.3.8          dist/css/bootstrap.css   bootstrap-5.3.8.css
bulma@1.0.4              css/bulma.css            bulma-1.0.4.css
foundation-sites@6.9.0   dist/css/foundation.css  foundation-6.9.0.css
tailwindcss@2.2.19       dist/tailwind.css        tailwind-2.2.19.css
purecss@3.0.0            build/pure.css           pure-3.0.0.css
LIST
}

corpus | while read -r package path name; do
    if [ -s "$dest/$name" ]; then
        echo "have  $name"
        continue
    fi
    (cd "$work" && npm pack --silent --ignore-scripts "$package" >/dev/null)
    tarball=$(ls "$work"/*.tgz)
    tar -xzf "$tarball" -C "$work" "package/$path"
    mv "$work/package/$path" "$dest/$name"
    rm -rf "$work"/*
    echo "fetched $name ($(wc -c <"$dest/$name") bytes)"
done
