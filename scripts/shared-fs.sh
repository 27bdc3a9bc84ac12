#!/usr/bin/env bash
# A GlusterFS volume mounted twice on this machine, standing for two workstations that share
# tables over the network: `up` installs what is missing, starts the management daemon, makes a
# one-brick volume with the settings that keep clients coherent and mounts it twice; `status`
# prints the two mount points (one a line) and fails when they are not both there; `down`
# unmounts, stops the daemons it started by their PIDs and removes the volume and its brick.
# Root only, no systemd needed. VX_SHARED_FS_ROOT moves the folder (/tmp/vx-shared-fs).
set -euo pipefail

root=${VX_SHARED_FS_ROOT:-/tmp/vx-shared-fs}
volume=${VX_SHARED_FS_VOLUME:-vxshared}
# The CLI refuses localhost and 127.0.0.1 as a brick's host; another loopback address works.
host=127.0.0.2
brick=$root/brick
mounts=("$root/mount-a" "$root/mount-b")
glusterd_pid=$root/glusterd.pid
# Attribute and entry caches on, and direct I/O off, let a client see a table shorter than it is:
# records were lost and end-of-file marks landed mid-table. These are the settings found correct.

say() { echo "shared-fs: $*" >&2; }

is_mounted() { grep -q " $1 fuse.glusterfs " /proc/mounts; }

install_packages() {
  local missing=()
  for p in glusterfs-server glusterfs-client fuse3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
  # Debian's package scripts would start the daemon through the init system; there is none here.
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

glusterd_running() {
  [ -f "$glusterd_pid" ] && kill -0 "$(cat "$glusterd_pid")" 2>/dev/null
}

start_glusterd() {
  glusterd_running && return 0
  if pgrep -x glusterd >/dev/null; then
    say "a glusterd this script did not start is running; using it"
    return 0
  fi
  mkdir -p "$root"
  glusterd --pid-file="$glusterd_pid" -l "$root/glusterd.log"
  for _ in $(seq 50); do
    gluster --mode=script volume list >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  say "glusterd did not answer; see $root/glusterd.log"
  return 1
}

make_volume() {
  if gluster --mode=script volume info "$volume" >/dev/null 2>&1; then
    gluster --mode=script volume start "$volume" force >/dev/null 2>&1 || true
    return 0
  fi
  mkdir -p "$brick"
  # A brick on a folder of the root file system needs "force".
  gluster --mode=script volume create "$volume" "$host:$brick" force >/dev/null
  gluster --mode=script volume set "$volume" group db-workload >/dev/null
  gluster --mode=script volume start "$volume" >/dev/null
}

mount_twice() {
  for m in "${mounts[@]}"; do
    is_mounted "$m" && continue
    mkdir -p "$m"
    glusterfs --volfile-server="$host" --volfile-id="$volume" --direct-io-mode=enable \
      --attribute-timeout=0 --entry-timeout=0 -l "$root/$(basename "$m").log" "$m"
    for _ in $(seq 50); do
      is_mounted "$m" && break
      sleep 0.2
    done
    is_mounted "$m" || { say "mounting $m failed; see $root/$(basename "$m").log"; return 1; }
  done
  chmod 1777 "${mounts[0]}"
}

up() {
  if [ "$(id -u)" -ne 0 ]; then say "must run as root"; return 1; fi
  if [ ! -c /dev/fuse ]; then say "no /dev/fuse here: FUSE mounts cannot be made"; return 1; fi
  install_packages
  start_glusterd
  make_volume
  mount_twice
  printf '%s\n' "${mounts[@]}"
}

status() {
  local ok=0
  for m in "${mounts[@]}"; do
    if is_mounted "$m"; then echo "$m"; else say "$m is not mounted"; ok=1; fi
  done
  return $ok
}

# The client process serving a mount point, found by its command line.
client_pids() {
  pgrep -f "^glusterfs .*--volfile-id=$volume .*$1\$" || true
}

down() {
  for m in "${mounts[@]}"; do
    if is_mounted "$m"; then
      local pids
      pids=$(client_pids "$m")
      umount "$m" || umount -l "$m"
      for p in $pids; do kill "$p" 2>/dev/null || true; done
    fi
  done
  if gluster --mode=script volume info "$volume" >/dev/null 2>&1; then
    gluster --mode=script volume stop "$volume" force >/dev/null 2>&1 || true
    gluster --mode=script volume delete "$volume" >/dev/null 2>&1 || true
  fi
  if glusterd_running; then
    local pid
    pid=$(cat "$glusterd_pid")
    # The brick process the daemon started goes with the volume's stop; the daemon by its PID.
    kill "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$glusterd_pid"
  fi
  rm -rf "$brick" "${mounts[@]}"
}

case "${1:-}" in
  up) up ;;
  down) down ;;
  status) status ;;
  *) echo "usage: $0 up|down|status" >&2; exit 2 ;;
esac
