#!/usr/bin/env bash
# Plays a co-user on a shared workstation, run by hand as root after a build:
#   bash tests/tools/private_folders_probe.sh [BUILD_FOLDER]
# It makes (or reuses) the group "vexalab" with the operator "vexaop" and the co-user "vexaco". The lab's
# data and settings folders are folders every user can write (as a lab's login script might set
# XDG_DATA_HOME and XDG_CONFIG_HOME); in them the co-user makes the KelstromLabs folders first (0777),
# with a 0666 Vexa.log, a lock file whose lock they hold, and a 0666 settings database of theirs that
# names a journal folder of theirs. The operator also has a data folder the lab group can write (2775)
# and one of their own (0700), and the co-user makes a socket folder and /tmp/vexa-dde-<operator uid>.
# As the operator it runs the PrivateFolderProbe tests of test_records and vexa-reg, then checks from
# outside that no file of the co-user's changed. The users stay for the next run; the folders go.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-test}")
source tests/tools/probe_users.sh
probe_users_and_folder folders-probe
tmpdde="/tmp/vexa-dde-$(id -u vexaop)"
as() { # as USER COMMAND...: the command under the user's own uid, gid and groups, without a runtime folder
    local user=$1; shift
    setpriv --reuid="$user" --regid="$user" --init-groups env -u XDG_RUNTIME_DIR \
        HOME="$(getent passwd "$user" | cut -d: -f6)" USER="$user" "$@"
}
holder=""
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
    rm -rf "$probe"
    [ -d "$tmpdde" ] && [ "$(stat -c %U "$tmpdde")" = vexaco ] && rm -rf "$tmpdde"
    return 0
}
trap cleanup EXIT

# The lab's folders every user can write, and a socket folder of the co-user's.
install -d -m 0777 "$probe/lab-data" "$probe/lab-config"
install -d -o vexaco -g vexaco -m 0777 "$probe/co-dde"
# The co-user comes first: their KelstromLabs folders, a log, a settings database and a lock they hold.
as vexaco bash -c "
    set -e; umask 0
    mkdir -m 0777 '$probe/lab-data/KelstromLabs'
    printf '08:00:00 %s\nVexaZKV, instance 1\n\n08:00:01.000,the co-user s own line\n' \"\$(date +%d/%m/%Y)\" \
        > '$probe/lab-data/KelstromLabs/Vexa.log'
    : > '$probe/lab-data/KelstromLabs/VexaZKV.lock'
    mkdir -m 0700 '$probe/lab-config/KelstromLabs'
    VEXA_REGISTRY='$probe/lab-config/KelstromLabs/registry.sqlite' '$build/vexa-reg' set \
        'Software\\KelstromLabs\\Vexa\\Instrument' JournalPath sz '/tmp/the-co-users-journal/'
    VEXA_REGISTRY='$probe/lab-config/KelstromLabs/registry.sqlite' '$build/vexa-reg' set \
        'Software\\KelstromLabs\\Vexa\\Instrument' KeepJournal dword 0
    chmod 0666 '$probe/lab-config/KelstromLabs/registry.sqlite'*
    chmod 0777 '$probe/lab-config/KelstromLabs'
    [ -e '$tmpdde' ] || mkdir -m 0777 '$tmpdde'
"
setpriv --reuid=vexaco --regid=vexaco --init-groups /usr/bin/python3 -c "
import fcntl, sys, time
lock = open('$probe/lab-data/KelstromLabs/VexaZKV.lock', 'a')
fcntl.flock(lock, fcntl.LOCK_EX)
open('$probe/co-dde/held', 'w').close()
time.sleep(3600)
" &
holder=$!
for _ in $(seq 100); do [ -e "$probe/co-dde/held" ] && break; sleep 0.1; done
[ -e "$probe/co-dde/held" ] || { echo "the co-user's lock was not taken" >&2; exit 1; }
rm "$probe/co-dde/held"
# The operator's folders: one the lab group can write, one of their own.
install -d -o vexaop -g vexalab -m 2775 "$probe/group-data"
install -d -o vexaop -g vexaop -m 0700 "$probe/own-data"

fingerprint() { find "$probe/lab-data" "$probe/lab-config" "$probe/co-dde" "$tmpdde" -printf '%p %m %u\n' -type f \
    -exec sha256sum {} + 2>/dev/null | sort; }
before=$(fingerprint)

status=0
as vexaop env QT_QPA_PLATFORM=offscreen VEXA_PROBE_FOLDERS="$probe" \
    "$build/tests/test_records" --gtest_filter='PrivateFolderProbe*' || status=1
echo "vexa-reg as the operator on the lab's settings folder:"
if as vexaop env -u VEXA_REGISTRY XDG_CONFIG_HOME="$probe/lab-config" "$build/vexa-reg" list 'Software'; then
    echo "vexa-reg read the co-user's database" >&2; status=1
fi

after=$(fingerprint)
if [ "$before" = "$after" ]; then
    echo "the co-user's folders and files: unchanged ($(echo "$after" | grep -c ' [0-9]* vexaco$') entries of theirs)"
else
    echo "the co-user's folders or files changed:" >&2; diff <(echo "$before") <(echo "$after") >&2 || true; status=1
fi
echo "the group's data folder holds: $(ls -A "$probe/group-data" | wc -l) entries"
exit $status
