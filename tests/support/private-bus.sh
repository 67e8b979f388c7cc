# Sourced by the session scripts: starts a D-Bus daemon of the given type
# that listens on a socket in a private folder and has no service files, so
# no name on it starts a program; anyone of this user may talk and own names.
#   start_private_bus TYPE FOLDER
# Sets private_bus_pid and private_bus_address (empty when the daemon did
# not say its address within 20 seconds). The daemon gets a parent-death
# signal, so it goes with the script that started it; its output is in
# FOLDER/TYPE-bus.log.
start_private_bus() {
  local type=$1 folder=$2 line= tries=0
  private_bus_pid=
  private_bus_address=
  cat >"$folder/$type-bus.conf" <<EOF || return 1
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$type</type>
  <listen>unix:path=$folder/$type-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  mkfifo "$folder/$type-bus-address" || return 1
  setpriv --pdeathsig KILL -- dbus-daemon --nofork --nopidfile \
    --config-file="$folder/$type-bus.conf" --print-address=3 \
    3>"$folder/$type-bus-address" >"$folder/$type-bus.log" 2>&1 &
  private_bus_pid=$!
  # Opened for reading and writing, so that opening it never blocks on a
  # daemon that never writes; given up at once if the daemon ends first.
  exec 4<>"$folder/$type-bus-address"
  while [ $tries -lt 20 ]; do
    if read -r -t 1 -u 4 line; then
      private_bus_address=$line
      break
    fi
    kill -0 "$private_bus_pid" 2>/dev/null || break
    tries=$((tries + 1))
  done
  exec 4<&-
  [ -n "$private_bus_address" ]
}
