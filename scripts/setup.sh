#!/usr/bin/env bash
# Installs the Debian packages ZEFA needs that are not installed yet. On a machine that
# has them all it installs nothing and asks for nothing.
#
#   scripts/setup.sh           install what is missing
#   scripts/setup.sh --check   install nothing; fail, naming them, when listed packages
#                              are not installed (CI runs it after the set-up)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | grep -v '^\s*$' | tr -d '[:blank:]')

# The listed packages that dpkg does not list as installed.
missing_packages() {
    local pkg
    missing=()
    for pkg in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    # npm may come from outside Debian's packages (a node install that ships it).
    if command -v npm >/dev/null && command -v node >/dev/null; then
        local filtered=()
        for pkg in "${missing[@]+"${missing[@]}"}"; do
            [[ "$pkg" == nodejs || "$pkg" == npm ]] || filtered+=("$pkg")
        done
        missing=("${filtered[@]+"${filtered[@]}"}")
    fi
}

missing_packages
if [[ "${1:-}" == "--check" ]]; then
    if ((${#missing[@]})); then
        echo "setup: not installed (or not a real package name in scripts/debian-packages.txt): ${missing[*]}" >&2
        exit 1
    fi
    echo "setup: all ${#wanted[@]} listed packages are installed"
    exit 0
fi

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
    # A name that only another package provides installs that package but stays
    # "missing" for ever, so every later start would install again: say so now.
    missing_packages
    if ((${#missing[@]})); then
        echo "setup: still not installed after apt-get (not a real package name?): ${missing[*]}" >&2
        exit 1
    fi
fi
