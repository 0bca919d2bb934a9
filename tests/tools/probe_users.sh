# Sourced by the hand-run two-user probes: makes sure it runs as root, makes (or reuses) the group
# "vexalab" with the operator "vexaop" and the co-user "vexaco", and makes the probe's folder
#   probe_users_and_folder NAME   sets $probe to a new folder /tmp/vexa-NAME.XXXXXX (0755)
probe_users_and_folder() {
    [ "$(id -u)" -eq 0 ] || { echo "run as root: it makes the two users" >&2; exit 1; }
    getent group vexalab >/dev/null || groupadd vexalab
    local user
    for user in vexaop vexaco; do
        id "$user" >/dev/null 2>&1 || useradd --create-home --groups vexalab --shell /bin/bash "$user"
    done
    probe=$(mktemp -d "/tmp/vexa-$1.XXXXXX")
    chmod 0755 "$probe"
}
