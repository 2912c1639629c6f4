#!/usr/bin/env bash
# Starts and stops the Cloud Firestore and Authentication emulators for the tests.
#
#   scripts/emulators.sh start   start both on 127.0.0.1, wait until they answer and write
#                                their environment to the env file; the ports are
#                                ZEFA_FIRESTORE_PORT and ZEFA_AUTH_PORT when set, free
#                                ones otherwise
#   scripts/emulators.sh stop    stop both
#   scripts/emulators.sh env     print the env file (source it: `. <(scripts/emulators.sh env)`)
#
# The Firestore emulator comes with the Google Cloud CLI (google-cloud-cli-firestore-emulator,
# run with the machine's Java); the Authentication emulator with the npm package
# firebase-tools, pinned in tests/platform/firestore/emulators and installed here.
# State (logs, pids, the env file, node_modules) lives in $ZEFA_EMULATOR_DIR,
# by default .cache/emulators in the repository.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
state="${ZEFA_EMULATOR_DIR:-$root/.cache/emulators}"
env_file="$state/env"
project="demo-zefa"

firestore_launcher() {
    local candidates=(
        "${ZEFA_FIRESTORE_EMULATOR:-}"
        /usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator
        /usr/share/google-cloud-sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator
    )
    if command -v gcloud >/dev/null; then
        local sdk
        sdk="$(dirname "$(dirname "$(readlink -f "$(command -v gcloud)")")")"
        candidates+=("$sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator")
    fi
    for c in "${candidates[@]}"; do
        [[ -n "$c" && -x "$c" ]] && { echo "$c"; return 0; }
    done
    return 1
}

# Whether something already listens on the port of 127.0.0.1.
port_in_use() {
    python3 -c 'import socket, sys; s = socket.socket(); sys.exit(0 if s.connect_ex(("127.0.0.1", int(sys.argv[1]))) == 0 else 1)' "$1"
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

wait_until_answers() { # name url pid log
    local name="$1" url="$2" pid="$3" log="$4"
    for _ in $(seq 1 240); do
        if curl -s -o /dev/null --max-time 2 "$url"; then return 0; fi
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "emulators: the $name emulator exited; its log ($log):" >&2
            tail -n 30 "$log" >&2 || true
            return 1
        fi
        sleep 0.5
    done
    echo "emulators: the $name emulator did not answer at $url within 120 s" >&2
    return 1
}

stop_pid_file() {
    local file="$1"
    [[ -f "$file" ]] || return 0
    local pid
    pid="$(cat "$file")"
    if kill -0 "$pid" 2>/dev/null; then
        # Each emulator runs in a process group of its own; end the whole group.
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
        kill -KILL -- "-$pid" 2>/dev/null || true
    fi
    rm -f "$file"
}

start() {
    mkdir -p "$state"
    stop_all
    : >"$env_file"
    local missing=()

    local launcher
    if launcher="$(firestore_launcher)" && command -v java >/dev/null; then
        local port
        port="${ZEFA_FIRESTORE_PORT:-$(free_port)}"
        if port_in_use "$port"; then
            missing+=("Firestore emulator (port $port is in use)")
        else
            setsid "$launcher" start --host=127.0.0.1 --port="$port" >"$state/firestore.log" 2>&1 </dev/null &
            echo $! >"$state/firestore.pid"
            if wait_until_answers Firestore "http://127.0.0.1:$port/" "$(cat "$state/firestore.pid")" \
                "$state/firestore.log"; then
                {
                    echo "export FIRESTORE_EMULATOR_HOST=127.0.0.1:$port"
                    echo "export ZEFA_FIRESTORE_EMULATOR=$launcher"
                } >>"$env_file"
                echo "emulators: Firestore emulator on 127.0.0.1:$port"
            else
                missing+=("Firestore emulator (did not start)")
            fi
        fi
    else
        missing+=("Firestore emulator (install google-cloud-cli-firestore-emulator and Java)")
    fi

    if command -v npm >/dev/null; then
        local tools="$state/firebase-tools"
        mkdir -p "$tools"
        cp "$root/tests/platform/firestore/emulators/package.json" \
            "$root/tests/platform/firestore/emulators/package-lock.json" "$tools/"
        if ! cmp -s "$tools/package-lock.json" "$tools/node_modules/.package-lock.json.installed" 2>/dev/null; then
            (cd "$tools" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >"$state/npm.log" 2>&1) &&
                cp "$tools/package-lock.json" "$tools/node_modules/.package-lock.json.installed" ||
                { echo "emulators: npm ci of firebase-tools failed:" >&2; tail -n 20 "$state/npm.log" >&2; }
        fi
        if [[ -x "$tools/node_modules/.bin/firebase" ]]; then
            local port hub
            port="${ZEFA_AUTH_PORT:-$(free_port)}"
            hub="$(free_port)"
            if port_in_use "$port"; then
                missing+=("Authentication emulator (port $port is in use)")
            else
                cat >"$tools/firebase.json" <<EOF
{
  "emulators": {
    "auth": { "host": "127.0.0.1", "port": $port },
    "hub": { "host": "127.0.0.1", "port": $hub },
    "ui": { "enabled": false },
    "logging": { "host": "127.0.0.1", "port": $(free_port) }
  }
}
EOF
                CI=true NO_UPDATE_NOTIFIER=1 setsid bash -c 'cd "$1" && shift && exec "$@"' _ "$tools" \
                    ./node_modules/.bin/firebase emulators:start --only auth --project "$project" \
                    >"$state/auth.log" 2>&1 </dev/null &
                echo $! >"$state/auth.pid"
                if wait_until_answers Authentication "http://127.0.0.1:$port/" "$(cat "$state/auth.pid")" \
                    "$state/auth.log"; then
                    echo "export FIREBASE_AUTH_EMULATOR_HOST=127.0.0.1:$port" >>"$env_file"
                    echo "emulators: Authentication emulator on 127.0.0.1:$port"
                else
                    missing+=("Authentication emulator (did not start)")
                fi
            fi
        else
            missing+=("Authentication emulator (firebase-tools not installed)")
        fi
    else
        missing+=("Authentication emulator (npm not found)")
    fi

    if ((${#missing[@]})); then
        echo "emulators: missing: ${missing[*]}" >&2
        return 1
    fi
}

stop_all() {
    stop_pid_file "$state/firestore.pid"
    stop_pid_file "$state/auth.pid"
}

case "${1:-}" in
start) start ;;
stop)
    stop_all
    rm -f "$env_file"
    ;;
env) [[ -f "$env_file" ]] && cat "$env_file" ;;
*)
    echo "usage: $0 start|stop|env" >&2
    exit 2
    ;;
esac
