#!/usr/bin/env bash
# Starts private test servers on loopback, runs the given command with their addresses in
# the environment, and stops them again however the command ends:
#   PostgreSQL      QDB_PG_HOST/PORT/USER/PASSWORD/DATABASE/SOCKET_DIR; release 15 unless
#                   --postgres R[,R...] names others (scripts/postgres-releases.sh fetches them).
#                   The first is the one QDB_PG_* name; every one started also has its own
#                   QDB_PG<R>_PORT/SOCKET_DIR/ODBCINI, and QDB_PG_RELEASES lists them all.
#   MariaDB 10.11   QDB_MY_HOST/PORT/USER/PASSWORD/DATABASE
#   Firebird 3      QDB_FB_DIR (embedded engine: database files, no server process)
#   unixODBC        ODBCSYSINI/ODBCINI with the data sources qdb_pg, qdb_my, qdb_sqlite and
#                   qdb_ifx (SQLite under a driver whose name says Informix)
#   X server        DISPLAY of a private Xvfb, for the window tests run on a real display
set -euo pipefail

PG_RELEASES=(15)
if [[ ${1:-} == --postgres ]]; then
  IFS=, read -r -a PG_RELEASES <<<"$2"
  shift 2
fi
SCRIPTS=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d /tmp/quendralith-servers.XXXXXX)
chmod 755 "$WORK"
MY_DATA=$WORK/my
PASSWORD=qdbpass

log() { printf '[test servers] %s\n' "$*" >&2; }

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 20000))
    ss -ltn 2>/dev/null | awk '{print $4}' | grep -q ":$port\$" || { echo "$port"; return; }
  done
}

as_postgres() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_servers() {
  set +e
  local data
  for data in "$WORK"/pg*/data; do
    [[ -f $data/postmaster.pid ]] && as_postgres "$(dirname "$data")/bin/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1
  done
  [[ -n ${X_PID:-} ]] && kill "$X_PID" 2>/dev/null
  if [[ -n ${MY_PID:-} ]]; then
    kill "$MY_PID" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$MY_PID" 2>/dev/null || break; sleep 0.2; done
  fi
  rm -rf "$WORK"
}
trap stop_servers EXIT

# The postgres user runs the server, so it must reach the binaries: a cache under root's
# home is out of its reach, and then a copy in the work folder serves.
postgres_binaries() {
  local release=$1 bin
  bin=$(bash "$SCRIPTS/postgres-releases.sh" bin "$release")
  [[ -x $bin/postgres ]] || { log "PostgreSQL $release is not installed: bash scripts/postgres-releases.sh install $release"; return 1; }
  if as_postgres test -x "$bin/postgres"; then
    ln -s "$bin" "$WORK/pg$release/bin"
  else
    cp -a "$(dirname "$bin")" "$WORK/pg$release/install"
    ln -s install/bin "$WORK/pg$release/bin"
  fi
}

# Starts one release in $WORK/pg<R> and exports QDB_PG<R>_PORT, QDB_PG<R>_SOCKET_DIR.
start_postgres() {
  local release=$1 dir=$WORK/pg$1 port
  port=$(free_port)
  mkdir -p "$dir/data" "$dir/sock"
  [[ $(id -u) -eq 0 ]] && chown postgres "$dir/data" "$dir/sock"
  postgres_binaries "$release"
  as_postgres "$dir/bin/initdb" -D "$dir/data" -U qdb -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --pwfile="$WORK/pgpass" >"$dir/init.log" 2>&1 ||
    { log "PostgreSQL $release: initdb failed"; cat "$dir/init.log" >&2; return 1; }
  as_postgres "$dir/bin/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 60 \
    -o "-p $port -k $dir/sock -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
  as_postgres /usr/lib/postgresql/15/bin/psql -h "$dir/sock" -p "$port" -U qdb -d postgres -qc "CREATE DATABASE qdbtest" >/dev/null
  export "QDB_PG${release}_PORT=$port" "QDB_PG${release}_SOCKET_DIR=$dir/sock"
  log "PostgreSQL $(as_postgres "$dir/bin/postgres" --version | awk '{print $3}') on 127.0.0.1:$port"
}

# Every release named, the first one as QDB_PG_*.
start_postgres_releases() {
  local release main=${PG_RELEASES[0]}
  echo "$PASSWORD" > "$WORK/pgpass"
  chmod 644 "$WORK/pgpass"
  for release in "${PG_RELEASES[@]}"; do start_postgres "$release"; done
  local port_var=QDB_PG${main}_PORT socket_var=QDB_PG${main}_SOCKET_DIR
  export QDB_PG_HOST=127.0.0.1 QDB_PG_PORT=${!port_var} QDB_PG_USER=qdb QDB_PG_PASSWORD=$PASSWORD
  export QDB_PG_DATABASE=qdbtest QDB_PG_SOCKET_DIR=${!socket_var}
  export QDB_PG_RELEASES="${PG_RELEASES[*]}"
}

start_mariadb() {
  QDB_MY_PORT=$(free_port)
  # Temporary tables go to a folder of this server's own, not the /tmp every program on the
  # machine shares (a test failed when its temporary table's file there vanished).
  mkdir -p "$MY_DATA" "$WORK/mytmp"
  mariadb-install-db --user=root --datadir="$MY_DATA" --auth-root-authentication-method=normal \
    --skip-test-db >"$WORK/my-init.log" 2>&1
  mariadbd --no-defaults --user=root --datadir="$MY_DATA" --socket="$WORK/my.sock" \
    --port="$QDB_MY_PORT" --bind-address=127.0.0.1 --skip-log-bin --pid-file="$WORK/my.pid" \
    --tmpdir="$WORK/mytmp" --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=0 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    >"$WORK/my.log" 2>&1 &
  MY_PID=$!
  for _ in $(seq 150); do
    mariadb-admin --no-defaults -S "$WORK/my.sock" -uroot ping >/dev/null 2>&1 && break
    sleep 0.2
  done
  mariadb --no-defaults -S "$WORK/my.sock" -uroot <<SQL
CREATE DATABASE qdbtest;
CREATE USER 'qdb'@'127.0.0.1' IDENTIFIED BY '$PASSWORD';
CREATE USER 'qdb'@'localhost' IDENTIFIED BY '$PASSWORD';
GRANT ALL ON *.* TO 'qdb'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL ON *.* TO 'qdb'@'localhost' WITH GRANT OPTION;
SQL
  # A named zone with summer time, for the sessions of the tests that set one.
  mariadb-tzinfo-to-sql /usr/share/zoneinfo/Europe/Berlin Europe/Berlin 2>/dev/null |
    mariadb --no-defaults -S "$WORK/my.sock" -uroot mysql
  export QDB_MY_HOST=127.0.0.1 QDB_MY_PORT QDB_MY_USER=qdb QDB_MY_PASSWORD=$PASSWORD QDB_MY_DATABASE=qdbtest
  export QDB_MY_SOCKET=$WORK/my.sock
  log "MariaDB on 127.0.0.1:$QDB_MY_PORT"
}

setup_firebird() {
  mkdir -p "$WORK/fb"
  export QDB_FB_DIR=$WORK/fb QDB_FB_PASSWORD=masterkey
  log "Firebird embedded in $QDB_FB_DIR"
}

# The user's data sources, qdb_pg leading to the PostgreSQL server on the given port.
write_user_sources() {
  mkdir -p "$1"
  cat >"$1/odbc.ini" <<INI
[ODBC Data Sources]
qdb_pg=PostgreSQL Unicode
qdb_my=MariaDB Unicode

[qdb_pg]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$2
Database=qdbtest

[qdb_my]
Driver=MariaDB Unicode
Server=127.0.0.1
Port=$QDB_MY_PORT
Database=qdbtest
INI
}

setup_odbc() {
  local lib=/usr/lib/x86_64-linux-gnu/odbc
  mkdir -p "$WORK/odbc"
  cat >"$WORK/odbc/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$lib/psqlodbcw.so

[MariaDB Unicode]
Description=MariaDB Connector/ODBC
Driver=$lib/libmaodbc.so

[SQLite3]
Description=SQLite3 ODBC Driver
Driver=$lib/libsqlite3odbc.so

[Informix over SQLite]
Description=SQLite3 ODBC Driver under a name that says Informix
Driver=$lib/libsqlite3odbc.so
INI
  # The PostgreSQL and MariaDB sources are the user's, the SQLite ones the system's, so the
  # data-source list shows both kinds. unixODBC reads these lists once per process, so every
  # source a test program needs is here from the start; each PostgreSQL release has a list of
  # its own whose qdb_pg leads to it.
  local release port_var
  for release in "${PG_RELEASES[@]}"; do
    port_var=QDB_PG${release}_PORT
    write_user_sources "$WORK/odbc-user-$release" "${!port_var}"
    export "QDB_PG${release}_ODBCINI=$WORK/odbc-user-$release/odbc.ini"
  done
  cat >"$WORK/odbc/odbc.ini" <<INI
[ODBC Data Sources]
qdb_sqlite=SQLite3
qdb_ifx=Informix over SQLite

[qdb_sqlite]
Driver=SQLite3
Database=$WORK/odbc/test.sqlite

[qdb_ifx]
Driver=Informix over SQLite
Database=$WORK/odbc/ifx.sqlite
INI
  export ODBCSYSINI=$WORK/odbc ODBCINI=$WORK/odbc-user-${PG_RELEASES[0]}/odbc.ini
  log "ODBC data sources qdb_pg, qdb_my, qdb_sqlite, qdb_ifx"
}

start_display() {
  local number
  for number in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] && continue
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    X_PID=$!
    for _ in $(seq 50); do
      [[ -e /tmp/.X11-unix/X$number ]] && break
      kill -0 "$X_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -e /tmp/.X11-unix/X$number ]]; then
      export DISPLAY=":$number"
      log "Xvfb on $DISPLAY"
      return
    fi
  done
  log "no Xvfb could start"
  return 1
}

start_display
start_postgres_releases
start_mariadb
setup_firebird
setup_odbc
export QDB_REQUIRE_SERVERS=1

set +e
"$@"
status=$?
exit $status
