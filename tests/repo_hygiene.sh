#!/usr/bin/env bash
# repo_hygiene.sh: nothing the build or the test runs make belongs in the repository.
#   repo_hygiene.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to check"
  exit 0
fi
status=0
tracked=$(git ls-files -- '*.pyc' '*/__pycache__/*')
if [ -n "$tracked" ]; then
  echo "compiled Python is tracked:"
  echo "$tracked"
  status=1
fi
# The end-to-end scripts leave these behind on every run.
if ! git check-ignore -q --no-index tests/e2e/__pycache__/driver.cpython-311.pyc; then
  echo "tests/e2e/__pycache__/ is not ignored"
  status=1
fi
exit $status
