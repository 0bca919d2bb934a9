#!/usr/bin/env bash
# Plays two operators who share a group-writable folder, run by hand as root after a build:
#   bash tests/tools/shared_folder_probe.sh [BUILD_FOLDER] [TRIES]
# It makes a group "vexalab" with an operator "vexaop" and a co-user "vexaco", a folder both may write
# (2770, no sticky bit) and the operator's private note (0600). As the co-user it puts links to that note
# at the names the operator then saves to (an export, a PDF, a log archive, a log copy), a file of its
# own open to all (0666) under another name the operator saves to, and a link to a folder of its own
# (0777) where the operator's journal folder is to be; and, while the operator packs a 6.8 MB log TRIES
# times (default 300), it swaps every temporary archive it sees for a link to the note. As the operator
# it runs the SharedFolderProbe tests of test_records, test_importexport, test_printing and
# test_platform, which check that nothing went through a link, the note kept its bytes and its mode,
# the saved file is the operator's with the mode of a new file, and no journal entry went into the
# co-user's folder. The users stay for the next run; the folder goes.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-test}")
tries=${2:-300}
source tests/tools/probe_users.sh
probe_users_and_folder shared-probe
shared="$probe/shared"
home="$probe/operator"
install -d -o vexaop -g vexalab -m 2770 "$shared"
install -d -o vexaop -g vexaop -m 0700 "$home"
note="$home/private-note.txt"

as() { # as USER COMMAND...: the command under the user's own uid, gid and groups
    local user=$1; shift
    setpriv --reuid="$user" --regid="$user" --init-groups env HOME="$(getent passwd "$user" | cut -d: -f6)" \
        USER="$user" XDG_RUNTIME_DIR="$probe/run-$user" "$@"
}
install -d -o vexaop -g vexaop -m 0700 "$probe/run-vexaop"
as vexaop bash -c "umask 077; printf '%s\n' \"the operator's private note\" > '$note'"
chmod 0711 "$home" # the co-user can reach the note by name, never read it
for name in methods.exp sheet.pdf Vexa.zip Vexa.log; do
    as vexaco ln -s "$note" "$shared/$name"
done
as vexaco bash -c "echo 'a file of the co-user' > '$shared/coworker.exp'; chmod 0666 '$shared/coworker.exp'"
co_folder="$probe/co-user-folder"
install -d -o vexaco -g vexaco -m 0777 "$co_folder"
as vexaco ln -s "$co_folder" "$shared/journal-link"

# The co-user's loop: every race.zip.* temporary it sees becomes a link to the note.
as vexaco /usr/bin/python3 - "$shared" "$note" <<'PY' &
import os, sys
shared, note = sys.argv[1], sys.argv[2]
while True:
    for name in os.listdir(shared):
        if name.startswith("race.zip."):
            path = os.path.join(shared, name)
            try:
                if not os.path.islink(path):
                    os.unlink(path)
                    os.symlink(note, path)
            except OSError:
                pass
PY
swapper=$!
trap 'kill "$swapper" 2>/dev/null || true; rm -rf "$probe"' EXIT

status=0
for program in test_records test_importexport test_printing test_platform; do
    as vexaop env QT_QPA_PLATFORM=offscreen VEXA_BUILD_DIR="$probe" VEXA_PROBE_SHARED="$shared" \
        VEXA_PROBE_PRIVATE="$note" VEXA_PROBE_TRIES="$tries" VEXA_PROBE_CO_FOLDER="$co_folder" \
        "$build/tests/$program" --gtest_filter='*SharedFolderProbe*' || status=1
done
echo "note: $(stat -c '%a %U %s bytes' "$note"): $(cat "$note")"
echo "coworker.exp: $(stat -c '%a %U' "$shared/coworker.exp"); the co-user's folder holds $(ls -A "$co_folder" | wc -l) entries"
ls -l "$shared"
exit $status
