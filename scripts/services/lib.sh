# shellcheck shell=bash disable=SC2034
# Shared by the loopback test servers in this folder; sourced, not run.
#
# Every server is a throwaway instance: its files live in one folder under $SERVICES_DIR that
# `start` creates and `stop` removes, it listens on 127.0.0.1 only, on a fixed port, and it runs
# under the unprivileged account $SERVICE_USER whenever the scripts run as root.
#
# The credentials below are test-only and belong to nothing but these throwaway instances; they
# are kept here, in one place, and reach the tests through `<service> env`.

SERVICES_DIR="${DB2PCP_SERVICES_DIR:-/tmp/db2pcp-services}"
SERVICE_USER=db2pcptest
SERVICE_TIMEOUT="${DB2PCP_SERVICE_TIMEOUT:-60}"
SERVICE_HOST=127.0.0.1
# Several work trees on one machine each run their own set of servers: a different
# DB2PCP_SERVICES_DIR and DB2PCP_PORT_OFFSET keep the sets apart.
PORT_OFFSET="${DB2PCP_PORT_OFFSET:-0}"
# The ports lie below Linux's range for outgoing connections (32768-60999 by default): a port in
# that range can be taken at any moment as the local end of some client connection, and the
# server then fails to bind.

PG_PORT=$((25432 + PORT_OFFSET))
PG_DATABASE=db2pcp_test
PG_USER=db2pcp_test
PG_PASSWORD='pg-Test-4711'
PG_DB2_DATABASE=db2pcp_db2 # the DB2 stand-in on the same server

MYSQL_PORT=$((23306 + PORT_OFFSET))
MYSQL_DATABASE=db2pcp_test
MYSQL_USER=db2pcp_test
MYSQL_PASSWORD='my-Test-4711'

FB_PORT=$((23050 + PORT_OFFSET))
FB_DATABASE=db2pcp_test # an alias, resolved by the server to the file in its folder
FB_USER=DB2PCP_TEST
FB_PASSWORD='fbTest47' # Srp accepts longer ones, the legacy plugin only 8 characters
FB_SYSDBA_PASSWORD='fbAdmin7'

TUNNEL_PORT=$((28080 + PORT_OFFSET)) # php-cli's web server with the HTTP tunnel scripts
TUNNEL_AUTH_USER=db2pcp_tunnel # the login the tunnel scripts ask of every request
TUNNEL_AUTH_PASSWORD='tn-Test-4711'

SSH_PORT=$((22222 + PORT_OFFSET))
SSH_USER=db2pcpssh # a login account with a password, made by `sshd start` (as root)
SSH_PASSWORD='ssh-Test-4711'
SSH_KEY_PASSPHRASE='key-Test-4711' # protects the test user's ed25519 key

die() {
  echo "$SERVICE_NAME: $*" >&2
  exit 1
}

say() { echo "$SERVICE_NAME: $*" >&2; }

is_root() { [ "$(id -u)" -eq 0 ]; }

# Runs a command as the service account (as root) or as the caller (otherwise). setpriv execs
# in place, so a process started in the background keeps its process id.
as_service_user() {
  if is_root; then
    setpriv --reuid="$SERVICE_USER" --regid="$SERVICE_USER" --clear-groups -- \
      env HOME="$INSTANCE_DIR" USER="$SERVICE_USER" LOGNAME="$SERVICE_USER" "$@"
  else
    "$@"
  fi
}

ensure_service_user() {
  is_root || return 0
  id -u "$SERVICE_USER" >/dev/null 2>&1 && return 0
  # The servers start in parallel: one creates the account, the others wait for it.
  (
    flock 9
    if ! id -u "$SERVICE_USER" >/dev/null 2>&1; then
      useradd --system --user-group --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin "$SERVICE_USER" ||
        die "cannot create the account $SERVICE_USER"
    fi
  ) 9>"$SERVICES_DIR/.account.lock"
}

ensure_services_dir() {
  if [ -L "$SERVICES_DIR" ] || { [ -e "$SERVICES_DIR" ] && [ ! -O "$SERVICES_DIR" ]; }; then
    die "$SERVICES_DIR is not a folder of this account; remove it or set DB2PCP_SERVICES_DIR"
  fi
  mkdir -p "$SERVICES_DIR"
  chmod 755 "$SERVICES_DIR"
}

# A fresh, empty instance folder owned by the service account.
make_instance_dir() {
  rm -rf "$INSTANCE_DIR"
  mkdir -m 700 "$INSTANCE_DIR"
  if is_root; then chown "$SERVICE_USER:$SERVICE_USER" "$INSTANCE_DIR"; fi
}

remove_instance_dir() { rm -rf "$INSTANCE_DIR"; }

port_answers() { (exec 3<>"/dev/tcp/$SERVICE_HOST/$1") 2>/dev/null; }

require_free_port() {
  if port_answers "$1"; then
    die "port $1 on $SERVICE_HOST is already taken by another program"
  fi
}

# Whether process $1 lives (a zombie does not count) and, given $2, runs the program named $2:
# a pid file left behind by a dead instance must never lead to another program.
pid_alive() {
  [ -n "${1:-}" ] || return 1
  local state name
  read -r state name < <(ps -o stat= -o comm= -p "$1" 2>/dev/null) || return 1
  [[ "$state" != Z* ]] && { [ -z "${2:-}" ] || [ "$name" = "$2" ]; }
}

read_pid() { [ -f "$1" ] && head -n 1 "$1" || true; }

# Starts a server in the background, detached from the caller's terminal and output, and records
# its process id in $1. spawn_server runs it as the service account; spawn_privileged_server as
# the caller, for a server that must switch accounts itself (sshd).
spawn_server() { spawn_detached as_service_user "$@"; }
spawn_privileged_server() { spawn_detached "" "$@"; }

spawn_detached() {
  local runner="$1" pid_file="$2" log_file="$3"
  shift 3
  # shellcheck disable=SC2016 # the inner shell expands $$ and its arguments
  ${runner:+"$runner"} setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$pid_file" "$@" \
    </dev/null >>"$log_file" 2>&1 &
  # The pid file is written by the child itself: wait for it briefly.
  local i
  for i in $(seq 50); do
    [ -s "$pid_file" ] && return 0
    sleep 0.1
  done
  die "the server process did not start (see $log_file)"
}

# Polls "$@" until it succeeds, while process $pid lives, for at most $SERVICE_TIMEOUT seconds.
wait_until() {
  local pid="$1" log_file="$2"
  shift 2
  local deadline=$((SECONDS + SERVICE_TIMEOUT))
  until "$@" >/dev/null 2>&1; do
    if [ -n "$pid" ] && ! pid_alive "$pid"; then
      show_log "$log_file"
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      say "no answer within ${SERVICE_TIMEOUT}s"
      show_log "$log_file"
      return 1
    fi
    sleep 0.2
  done
}

show_log() {
  [ -f "$1" ] || return 0
  echo "--- last lines of $1:" >&2
  tail -n 20 "$1" >&2
}

# Sends SIGTERM to process $1 if it runs program $2, waits up to $SERVICE_TIMEOUT seconds for
# it to end, then SIGKILL.
stop_pid() {
  local pid="$1" deadline=$((SECONDS + SERVICE_TIMEOUT))
  pid_alive "$pid" "$2" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  while pid_alive "$pid"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      say "process $pid did not end; killing it"
      kill -KILL "$pid" 2>/dev/null || true
      sleep 0.5
      return 0
    fi
    sleep 0.1
  done
}

# Quotes $2 for a POSIX shell and prints `export NAME=value`.
print_export() { printf 'export %s=%q\n' "$1" "$2"; }

# The common entry point: `<service> start|stop|status|check|env`.
# The service script defines service_start, service_stop, service_running, service_check and
# service_env.
service_main() {
  case "${1:-}" in
    start)
      ensure_services_dir
      if service_running; then
        service_check >/dev/null 2>&1 || die "running in $INSTANCE_DIR but not answering; stop it first"
        say "already running in $INSTANCE_DIR"
        return 0
      fi
      ensure_service_user
      service_stop # leftovers of an instance that died
      make_instance_dir
      if ! (service_start); then
        service_stop
        die "did not start"
      fi
      say "running on $SERVICE_HOST, in $INSTANCE_DIR"
      ;;
    stop)
      service_stop
      ;;
    status)
      if service_running; then
        echo "$SERVICE_NAME: running in $INSTANCE_DIR"
      else
        echo "$SERVICE_NAME: not running"
        return 3
      fi
      ;;
    check)
      service_running || die "not running"
      service_check
      ;;
    env)
      service_env
      ;;
    *)
      echo "usage: $0 start|stop|status|check|env" >&2
      echo "  start   start a throwaway instance (no-op when one answers already)" >&2
      echo "  stop    stop it and remove its files" >&2
      echo "  status  exit status 0 when running" >&2
      echo "  check   run a trivial query through the client tool" >&2
      echo "  env     print the variables the tests read, as shell exports" >&2
      return 2
      ;;
  esac
}
