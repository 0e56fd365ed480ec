#!/usr/bin/env bash
# Starts private test servers on loopback, runs the given command with their addresses in
# the environment, and stops them again however the command ends:
#   PostgreSQL 15   QDB_PG_HOST/PORT/USER/PASSWORD/DATABASE
#   MariaDB 10.11   QDB_MY_HOST/PORT/USER/PASSWORD/DATABASE
#   Firebird 3      QDB_FB_DIR (embedded engine: database files, no server process)
#   unixODBC        ODBCSYSINI/ODBCINI with the data sources qdb_pg, qdb_my, qdb_sqlite and
#                   qdb_ifx (SQLite under a driver whose name says Informix)
#   X server        DISPLAY of a private Xvfb, for the window tests run on a real display
set -euo pipefail

WORK=$(mktemp -d /tmp/quendralith-servers.XXXXXX)
chmod 755 "$WORK"
PG_BIN=/usr/lib/postgresql/15/bin
PG_DATA=$WORK/pg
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
  [[ -f $PG_DATA/postmaster.pid ]] && as_postgres "$PG_BIN/pg_ctl" -D "$PG_DATA" -m immediate stop >/dev/null 2>&1
  [[ -n ${X_PID:-} ]] && kill "$X_PID" 2>/dev/null
  if [[ -n ${MY_PID:-} ]]; then
    kill "$MY_PID" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$MY_PID" 2>/dev/null || break; sleep 0.2; done
  fi
  rm -rf "$WORK"
}
trap stop_servers EXIT

start_postgres() {
  QDB_PG_PORT=$(free_port)
  mkdir -p "$PG_DATA" "$WORK/pgsock"
  [[ $(id -u) -eq 0 ]] && chown postgres "$PG_DATA" "$WORK/pgsock"
  echo "$PASSWORD" > "$WORK/pgpass"
  chmod 644 "$WORK/pgpass"
  as_postgres "$PG_BIN/initdb" -D "$PG_DATA" -U qdb -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --pwfile="$WORK/pgpass" >"$WORK/pg-init.log" 2>&1
  as_postgres "$PG_BIN/pg_ctl" -D "$PG_DATA" -l "$PG_DATA/server.log" -w -t 60 \
    -o "-p $QDB_PG_PORT -k $WORK/pgsock -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
  as_postgres "$PG_BIN/psql" -h "$WORK/pgsock" -p "$QDB_PG_PORT" -U qdb -d postgres -qc "CREATE DATABASE qdbtest" >/dev/null
  export QDB_PG_HOST=127.0.0.1 QDB_PG_PORT QDB_PG_USER=qdb QDB_PG_PASSWORD=$PASSWORD QDB_PG_DATABASE=qdbtest
  export QDB_PG_SOCKET_DIR=$WORK/pgsock
  log "PostgreSQL on 127.0.0.1:$QDB_PG_PORT"
}

start_mariadb() {
  QDB_MY_PORT=$(free_port)
  mkdir -p "$MY_DATA"
  mariadb-install-db --user=root --datadir="$MY_DATA" --auth-root-authentication-method=normal \
    --skip-test-db >"$WORK/my-init.log" 2>&1
  mariadbd --no-defaults --user=root --datadir="$MY_DATA" --socket="$WORK/my.sock" \
    --port="$QDB_MY_PORT" --bind-address=127.0.0.1 --skip-log-bin --pid-file="$WORK/my.pid" \
    --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=0 \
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
  export QDB_MY_HOST=127.0.0.1 QDB_MY_PORT QDB_MY_USER=qdb QDB_MY_PASSWORD=$PASSWORD QDB_MY_DATABASE=qdbtest
  export QDB_MY_SOCKET=$WORK/my.sock
  log "MariaDB on 127.0.0.1:$QDB_MY_PORT"
}

setup_firebird() {
  mkdir -p "$WORK/fb"
  export QDB_FB_DIR=$WORK/fb QDB_FB_PASSWORD=masterkey
  log "Firebird embedded in $QDB_FB_DIR"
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
  # source a test program needs is here from the start.
  mkdir -p "$WORK/odbc-user"
  cat >"$WORK/odbc-user/odbc.ini" <<INI
[ODBC Data Sources]
qdb_pg=PostgreSQL Unicode
qdb_my=MariaDB Unicode

[qdb_pg]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$QDB_PG_PORT
Database=qdbtest

[qdb_my]
Driver=MariaDB Unicode
Server=127.0.0.1
Port=$QDB_MY_PORT
Database=qdbtest
INI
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
  export ODBCSYSINI=$WORK/odbc ODBCINI=$WORK/odbc-user/odbc.ini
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
start_postgres
start_mariadb
setup_firebird
setup_odbc
export QDB_REQUIRE_SERVERS=1

set +e
"$@"
status=$?
exit $status
