#!/usr/bin/env bash
# A local PostgreSQL server for the report, kept under build/pgserver: no TCP, a unix socket in a
# folder only its owner can enter. As root the server runs as the postgres user (it refuses root).
#   scripts/server.sh start    makes the cluster the first time, starts it, prints the URI last
#   scripts/server.sh stop
#   scripts/server.sh status
# Then: r08 db create --server URI, r08 db copy FILE URI, and SERVER NAME=URI for the module.
# The administrator "postgres" reaches the server through the socket without a password; every
# other user logs in with its password.
set -euo pipefail
cd "$(dirname "$0")/.."

root="$PWD/build/pgserver"
data="$root/data"
socket="$root/socket"
port=5432
uri="postgres:///r08?host=$socket&port=$port"

bin="$(pg_config --bindir 2>/dev/null || true)"
[ -x "$bin/initdb" ] || bin=/usr/lib/postgresql/15/bin
if [ ! -x "$bin/pg_ctl" ]; then
  echo "server.sh: the PostgreSQL 15 server is not installed; run scripts/install-deps.sh" >&2
  exit 1
fi

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

running() { [ -f "$data/PG_VERSION" ] && as_server "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; }

case "${1:-}" in
start)
  if [ ! -f "$data/PG_VERSION" ]; then
    mkdir -p "$data" "$socket"
    chmod 700 "$root" "$data" "$socket"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$root" "$data" "$socket"
    as_server "$bin/initdb" --auth-local=trust --auth-host=reject -U postgres -E UTF8 --locale=C --lc-ctype=C.UTF-8 -D "$data" >/dev/null
    printf 'local all postgres trust\nlocal all all scram-sha-256\n' | as_server tee "$data/pg_hba.conf" >/dev/null
  fi
  if ! running; then
    as_server "$bin/pg_ctl" -D "$data" -l "$root/server.log" -w -s \
      -o "-c listen_addresses='' -c unix_socket_directories='$socket' -p $port" start
  fi
  echo "server running in $data"
  echo "$uri"
  ;;
stop)
  if running; then as_server "$bin/pg_ctl" -D "$data" -m fast -w -s stop; fi
  echo "server stopped"
  ;;
status)
  if running; then echo "server running in $data"; echo "$uri"; else echo "server not running"; exit 3; fi
  ;;
*)
  echo "usage: scripts/server.sh start|stop|status" >&2
  exit 2
  ;;
esac
