# What every end-to-end script starts with; source it after `set -euo pipefail`:
#   . "$(dirname "$0")/common.sh"
# gives a scratch folder $work removed at exit, fail MESSAGE (exits 1), and need_xvfb (a window test
# skips, exit 77, on a machine without a virtual X server).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A failure also names the free space where the run writes: a full disk reads like any other fault.
fail() { echo "FAIL: $*" >&2; df -h "$work" >&2 2>/dev/null || true; exit 1; }
need_xvfb() {
  if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed; skipping the window test"
    exit 77
  fi
}
