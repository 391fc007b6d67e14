#!/usr/bin/env bash
# Runs a command beside a CPU load, to see whether a test that passes on a quiet machine also
# passes on a busy one (tests must: a phone's CI runner is a slow, shared 2-core machine). The
# load is stress-ng, niced to 19 so that everything else on the machine keeps its share, with
# at most 4 workers; it ends with the command, or after --seconds, whichever comes first.
#   tools/under-load.sh [--workers N] [--seconds S] [--disk] -- COMMAND [ARG...]
#     --workers N   CPU workers, 1 to 4 (default 2)
#     --seconds S   the load's longest time (default 180)
#     --disk        one more worker that writes and syncs files, for tests that fsync
# Exits with the command's status. For example, a test that hung once, ten times over:
#   tools/under-load.sh --workers 4 -- \
#     ctest --preset asan -R ASubmissionNoReplicaConfirmsIsRefused --repeat until-fail:10
set -euo pipefail

workers=2 seconds=180 disk=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --workers) workers="${2:?--workers needs a number}"; shift 2 ;;
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --disk) disk=1; shift ;;
    --) shift; break ;;
    *) echo "under-load: unknown option '$1' (the command goes after --)" >&2; exit 2 ;;
  esac
done
if [[ $# -eq 0 ]]; then
  echo "under-load: no command given (after --)" >&2
  exit 2
fi
if ! [[ "$workers" =~ ^[1-4]$ ]]; then
  echo "under-load: --workers must be 1 to 4, not '$workers'" >&2
  exit 2
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -lt 1 ]]; then
  echo "under-load: --seconds must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi
command -v stress-ng >/dev/null || {
  echo "under-load: stress-ng is missing; run tools/install-deps.sh" >&2
  exit 1
}

scratch="$(mktemp -d)"
load=(--cpu "$workers" --timeout "${seconds}s" --temp-path "$scratch" --quiet)
if [[ "$disk" == 1 ]]; then load+=(--hdd 1 --hdd-bytes 64M); fi
nice -n 19 stress-ng "${load[@]}" &
stress=$!
# The load goes with the command, however the command ends: stress-ng ends its workers itself.
finish() {
  kill "$stress" 2>/dev/null || true
  wait "$stress" 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

echo "under-load: stress-ng (pid $stress) with $workers CPU worker(s)$([[ $disk == 1 ]] && echo ' and a disk worker'), nice 19, at most ${seconds} s; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
status=0
"$@" || status=$?
echo "under-load: the command ended with status $status; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
exit "$status"
