#!/usr/bin/env bash
# The packages the README's set-up installs are the packages CI installs: the same
# names, none missing on either side.
set -uo pipefail
source=$1
readme=$(awk '/^    sudo apt-get install /{on=1} on{print; if (!/\\$/) exit}' "$source/README.md" |
  sed 's/sudo apt-get install//; s/\\//g' | tr -s ' \n' '\n\n' | sed '/^$/d' | LC_ALL=C sort)
ci=$(awk '/^packages=\(/{on=1} on{print; if (/\)/) exit}' "$source/.ci/run" |
  sed 's/packages=(//; s/)//' | tr -s ' \n' '\n\n' | sed '/^$/d' | LC_ALL=C sort)
if [ -z "$readme" ] || [ -z "$ci" ]; then
  echo "FAIL: no package list found (README: ${readme:-none}; .ci/run: ${ci:-none})"
  exit 1
fi
if [ "$readme" != "$ci" ]; then
  echo "FAIL: the README and .ci/run install different packages (< README, > .ci/run):"
  diff <(echo "$readme") <(echo "$ci")
  exit 1
fi
echo "package lists agree: $(echo $readme)"
