#!/usr/bin/env bash
# Two operators of one lab group and one shared, group-writable journal folder, played with two users
# of their own (made here, removed at the end) through setpriv: what stands under a day's file name is
# used only when it is the operator's own regular file that nobody else can write and that has no second
# name another user could have given it; the journal folder is not reached through the other user's
# links; and every entry that cannot be written is told with its file and reason. Run as root, by hand:
#   bash bench/shared-journal.sh [build folder]        (default: build-test, where scripts/test.sh builds)
set -euo pipefail
build="${1:-build-test}"
[ "$(id -u)" -eq 0 ] || { echo "run as root: it makes two users" >&2; exit 1; }
cmake --build "$build" --target JournalProbe >/dev/null \
    || { echo "cannot build $build/bench/JournalProbe: give a build folder configured with the tests" >&2; exit 1; }

group=vexa-lab
first=vexa-op1
second=vexa-op2
made_group=0
made_users=()
root="$(mktemp -d)"
cleanup() {
  rm -rf "$root"
  for user in "${made_users[@]}"; do userdel "$user" 2>/dev/null || true; done
  if [ "$made_group" = 1 ]; then groupdel "$group" 2>/dev/null || true; fi
}
trap cleanup EXIT
getent group "$group" >/dev/null || { groupadd "$group"; made_group=1; }
for user in "$first" "$second"; do
  if ! id "$user" >/dev/null 2>&1; then
    useradd -M -N -g "$group" -s /usr/sbin/nologin "$user"
    made_users+=("$user")
  fi
done

chmod 0755 "$root"
probe="$root/JournalProbe"
cp "$build/bench/JournalProbe" "$probe"
chmod 0755 "$probe"
shared="$root/shared"
mkdir "$shared"
chgrp "$group" "$shared"
chmod 2775 "$shared"
for user in "$first" "$second"; do
  mkdir -m 0700 "$root/home-$user"
  chown "$user:$group" "$root/home-$user"
done
day="$(date +%Y%m%d)"

as() {
  local user=$1
  shift
  setpriv --reuid="$user" --regid="$group" --init-groups env HOME="$root/home-$user" "$@"
}

failures=0
# expect NAME WANTED-EXIT TEXT-IN-OUTPUT USER ARGS...
expect() {
  local name=$1 wanted=$2 text=$3 user=$4
  shift 4
  local output status=0
  output="$(as "$user" "$probe" "$@" 2>&1)" || status=$?
  if [ "$status" = "$wanted" ] && grep -qF -- "$text" <<<"$output"; then
    echo "PASS  $name"
  else
    echo "FAIL  $name (exit $status)"
    sed 's/^/      /' <<<"$output"
    failures=$((failures + 1))
  fi
}
same() {
  local name=$1 file=$2 before=$3
  if [ "$(sha256sum <"$file")" = "$before" ]; then echo "PASS  $name"; else echo "FAIL  $name"; failures=$((failures + 1)); fi
}

# 1. The first operator starts the day's file: it is theirs alone.
expect "the first operator makes the day's file" 0 "written" "$first" "$shared"
file="$shared/Vexa_$day.html"
if [ "$(stat -c '%U %a' "$file")" = "$first 600" ]; then echo "PASS  it is $first's, mode 600"; else
  echo "FAIL  it is $(stat -c '%U %a' "$file")"; failures=$((failures + 1)); fi
kept="$(sha256sum <"$file")"

# 2. The second operator, same folder, no label of their own: refused with the reason, the file untouched.
expect "the second operator is told whose file it is" 1 "Reason: it belongs to another user ($first)" \
  "$second" "$shared"
expect "and the log line names the reason" 1 "Failed to open Journal file, path: $file (it belongs to another user ($first))" \
  "$second" "$shared"
same "the first operator's file is as it was" "$file" "$kept"

# 3. With a label of their own the second operator has a file of their own.
expect "the second operator with a label of their own" 0 "written" "$second" "$shared" "op2"

# 4. A link under the day's name, to the first operator's private note: never followed.
note="$root/home-$first/note.txt"
as "$first" sh -c "echo 'my own words' > '$note'"
notesum="$(sha256sum <"$note")"
as "$second" ln -s "$note" "$shared/Vexa_lab_$day.html"
expect "a link of the other user's is not followed" 1 "Reason: it is a symbolic link, which is not followed" \
  "$first" "$shared" "lab"
same "the private note is as it was" "$note" "$notesum"

# 5. A file everybody may write, with a forged entry, made by the other user: not taken over.
forged="$shared/Vexa_forged_$day.html"
sed 's/&#80;&#114;&#111;&#98;&#101;/&#70;&#97;&#107;&#101;/' "$file" >"$forged"
chown "$second:$group" "$forged"
chmod 0666 "$forged"
forgedsum="$(sha256sum <"$forged")"
expect "a world-writable file of the other user's is refused" 1 "Reason: it belongs to another user ($second)" \
  "$first" "$shared" "forged"
same "the forged file is as it was" "$forged" "$forgedsum"

# 6. The operator's own file that the group may write: others could forge entries in it.
as "$first" sh -c "cp -p '$file' '$shared/Vexa_open_$day.html'; chmod 0664 '$shared/Vexa_open_$day.html'"
expect "an own file the group can write is refused" 1 \
  "Reason: the other members of the group $group can write to it (mode 0664)" \
  "$first" "$shared" "open"

# 7. A folder the operator cannot make.
expect "a folder that cannot be made" 1 \
  "Reason: The folder $root/not-theirs does not exist, and it could not be made: Permission denied" \
  "$first" "$root/not-theirs/journal"

# 8. The first operator goes on writing into their own file.
expect "the first operator writes on" 0 "written" "$first" "$shared"

# 9. Where the first operator's journal folder is to be, the other user has put a link to a folder of
#    their own that everybody may write: the entry does not go there, nor does a folder below the link.
open="$root/open-$second"
install -d -o "$second" -g "$group" -m 0777 "$open"
as "$second" ln -s "$open" "$shared/$first-journal"
expect "the other user's link as the journal folder is not followed" 1 \
  "Reason: $shared/$first-journal is a symbolic link that belongs to another user ($second)" \
  "$first" "$shared/$first-journal"
expect "nor the same link above the journal folder" 1 \
  "Reason: $shared/$first-journal is a symbolic link that belongs to another user ($second)" \
  "$first" "$shared/$first-journal/below"
if [ -z "$(ls -A "$open")" ]; then echo "PASS  nothing went into the other user's folder"; else
  echo "FAIL  the other user's folder holds: $(ls -A "$open")"; failures=$((failures + 1)); fi

# 10. A link of the first operator's own to a folder of theirs is followed.
as "$first" mkdir -m 0700 "$root/home-$first/journal"
as "$first" ln -s "$root/home-$first/journal" "$shared/$first-own-link"
expect "the operator's own link to a folder is followed" 0 "written" "$first" "$shared/$first-own-link"
if [ -f "$root/home-$first/journal/Vexa_$day.html" ]; then echo "PASS  the entry is in the link's folder"; else
  echo "FAIL  no file in the link's folder"; failures=$((failures + 1)); fi

# 11. A second name (hard link) of an empty private file of the first operator's under a day's name, as
#     another user can make it where the kernel's protected-hardlinks rule is off (root plays that here).
#     Where the rule is on, nobody but the file's owner (or root) can have made it, and it is used.
empty="$root/home-$first/empty.txt"
as "$first" sh -c "umask 077; : > '$empty'"
ln "$empty" "$shared/Vexa_hl_$day.html"
if [ "$(cat /proc/sys/fs/protected_hardlinks 2>/dev/null)" = 1 ]; then
  expect "a second name the kernel lets only the owner make is used" 0 "written" "$first" "$shared" "hl"
  if [ -s "$empty" ]; then echo "PASS  the entry went into the file"; else
    echo "FAIL  the file is still empty"; failures=$((failures + 1)); fi
else
  expect "a second name of the operator's own file is refused" 1 \
    "Reason: it has 2 names (hard links), and the other members of the group $group can write to its folder" \
    "$first" "$shared" "hl"
  if [ ! -s "$empty" ]; then echo "PASS  the private file is still empty"; else
    echo "FAIL  the private file was written"; failures=$((failures + 1)); fi
fi

echo
if [ "$failures" = 0 ]; then echo "all passed"; else echo "$failures failed"; fi
[ "$failures" = 0 ]
