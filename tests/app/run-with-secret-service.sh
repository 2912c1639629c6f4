#!/bin/sh
# Runs a test program in a D-Bus session of its own with a GNOME Keyring whose login
# keyring is created in a throwaway home and unlocked with a throwaway password.
# Without dbus-run-session or gnome-keyring-daemon the test is skipped (exit 77),
# except in CI, where it fails.
set -eu

if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    if [ "${CI:-}" = "true" ]; then
        echo "dbus-run-session and gnome-keyring-daemon are needed (Debian packages dbus and gnome-keyring)" >&2
        exit 1
    fi
    echo "SKIP: dbus-run-session or gnome-keyring-daemon is missing (Debian packages dbus and gnome-keyring)"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION

dbus-run-session -- sh -c '
    eval "$(printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets)"
    export GNOME_KEYRING_CONTROL
    "$@"
' sh "$@"
