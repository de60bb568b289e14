#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests.
#
#   pgserver.sh start <folder>   makes a new cluster in <folder> and starts it
#   pgserver.sh stop  <folder>   stops it and removes <folder>
#   pgserver.sh halt  <folder>   stops it and keeps the cluster (a test restarts it)
#   pgserver.sh resume <folder>  starts a halted cluster again
#
# The server listens on a Unix socket in <folder> only (no TCP port), trusts local
# connections there and nothing else, and runs with the superuser "motorvale". The
# server refuses to run as root, so under root the cluster belongs to "nobody" (or
# MOTORVALE_PG_USER); as anyone else it runs as that user. Every failure is loud: the
# CTest fixture that runs "start" fails and the tests that need the server are not run.
set -euo pipefail

command=${1:?usage: pgserver.sh start|stop|halt|resume <folder>}
folder=${2:?usage: pgserver.sh start|stop|halt|resume <folder>}
port=${MOTORVALE_PG_PORT:-5432}

bindir=${MOTORVALE_PG_BINDIR:-}
if [ -z "$bindir" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && bindir=$candidate
  done
fi
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "pgserver.sh: no PostgreSQL server programs under /usr/lib/postgresql (scripts/deps installs them)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    # cd first: the server's user may not be able to enter root's working folder.
    (cd "$folder" && setpriv --reuid="$owner" --regid="$(id -g "$owner")" --init-groups -- "$@")
  else
    "$@"
  fi
}

if [ "$(id -u)" -eq 0 ]; then
  owner=${MOTORVALE_PG_USER:-nobody}
else
  owner=$(id -un)
fi

data=$folder/data
log=$folder/server.log

start_server() {
  if ! as_owner "$bindir/pg_ctl" -D "$data" -l "$log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$folder' -p $port -c fsync=off -c full_page_writes=off" \
      start >/dev/null; then
    echo "pgserver.sh: the server in $folder did not start; its log:" >&2
    cat "$log" >&2 || true
    exit 1
  fi
}

stop_server() {
  if [ -f "$data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$data" -m fast -w -t 60 stop >/dev/null || true
  fi
}

case $command in
start)
  # A folder left by an interrupted run: stop its server and start afresh.
  if [ -d "$folder" ]; then
    stop_server
    rm -rf "$folder"
  fi
  mkdir -p "$folder"
  chmod 700 "$folder"
  [ "$(id -u)" -eq 0 ] && chown "$owner:" "$folder"
  if ! as_owner "$bindir/initdb" -D "$data" -U motorvale -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
      >"$folder/initdb.log" 2>&1; then
    echo "pgserver.sh: initdb failed:" >&2
    cat "$folder/initdb.log" >&2
    exit 1
  fi
  # Local socket connections only, trusted: the folder's mode keeps other users out. The
  # role motorvale_pw (made by the tests that need it) must give its password, so that
  # asking for one and refusing a wrong one can be tested.
  printf 'local all motorvale_pw scram-sha-256\nlocal all all trust\n' >"$data/pg_hba.conf"
  [ "$(id -u)" -eq 0 ] && chown "$owner:" "$data/pg_hba.conf"
  start_server
  ;;
resume)
  start_server
  ;;
halt)
  stop_server
  ;;
stop)
  stop_server
  rm -rf "$folder"
  ;;
*)
  echo "pgserver.sh: unknown command $command" >&2
  exit 2
  ;;
esac
