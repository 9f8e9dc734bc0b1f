#!/usr/bin/env bash
# The menu's remote settings against a local web server: a newer published version shows the update
# prompt; a dead server gives "error" and costs the run no time.
set -euo pipefail
GAME="$1"
CONTENT="$2"
work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/www"
sed 's/"android_version_name": [0-9.]*/"android_version_name": 99.5/' "$CONTENT/services/remote-example.json" \
  >"$work/www/config.json"
# A server on a free port, which it writes down once it listens.
python3 - "$work/www" "$work/port" <<'PY' &
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
handler = functools.partial(Quiet, directory=sys.argv[1])
httpd = http.server.HTTPServer(("127.0.0.1", 0), handler)
open(sys.argv[2] + ".tmp", "w").write(str(httpd.server_address[1]))
import os; os.rename(sys.argv[2] + ".tmp", sys.argv[2])
httpd.serve_forever()
PY
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || fail "the test server did not start"
port=$(cat "$work/port")

run() {  # run NAME URL
  "$GAME" --headless --scene 0 --seconds 5 --data-dir "$work/$1" --remote-config "$2" --report "$work/$1.json" \
    2>"$work/$1.log" || { cat "$work/$1.log"; fail "$1: exit $?"; }
}
field() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["services"][sys.argv[2]]))' "$@"; }

run live "http://127.0.0.1:$port/config.json"
[ "$(field "$work/live.json" remoteConfig)" = '"ok"' ] || fail "live server: $(cat "$work/live.json")"
[ "$(field "$work/live.json" updatePrompt)" = "true" ] || fail "no update prompt for 99.5"
[ "$(field "$work/live.json" latestVersion)" = '"99.5"' ] || fail "latest version: $(field "$work/live.json" latestVersion)"

kill "$server"; wait "$server" 2>/dev/null || true; server=""
run dead "http://127.0.0.1:$port/config.json"
[ "$(field "$work/dead.json" remoteConfig)" = '"error"' ] || fail "dead server: $(cat "$work/dead.json")"
[ "$(field "$work/dead.json" updatePrompt)" = "false" ] || fail "an update prompt without a server"
echo "remote settings: ok with the update prompt against a live server; error against a dead one"
