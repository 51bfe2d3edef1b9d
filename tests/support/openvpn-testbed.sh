#!/usr/bin/env bash
# A local OpenVPN test server for end-to-end tests, demos and benchmarks. Needs root.
#
#   openvpn-testbed.sh up <name> <folder> [<lines>]
#                                                 two network namespaces "<name>-s" (server) and
#                                                 "<name>-c" (client) joined by a veth pair, a CA with
#                                                 server and client certificates, and two servers
#                                                 (UDP and TCP) that check a user name and password;
#                                                 <lines>, a file of further server directives that
#                                                 both servers take after their own (a server that
#                                                 misbehaves on purpose); TESTBED_SERVER_SUBJECT, when
#                                                 set, is the server certificate's subject; each
#                                                 server answers management commands on the unix
#                                                 socket "server-<udp or tcp>.mgmt" in the folder
#   openvpn-testbed.sh profile <folder> udp|tcp   prints the client profile (everything inline)
#   openvpn-testbed.sh credentials                prints the user name and the password, one a line
#   openvpn-testbed.sh server-address udp|tcp     prints the server's address inside the tunnel
#   openvpn-testbed.sh down <name> <folder>       stops the servers, deletes both namespaces and the folder
#
# Run the client side inside the client namespace: "nsenter --net=/run/netns/<name>-c ...". Not
# "ip netns exec" (nor "ip -n"): it remounts "/", which fails inside a chroot whose root is no
# mount point.
# <name>: at most 12 letters or digits, unique per run (for example the caller's pid), so that
# parallel runs never meet. Every address lives inside the two namespaces.
set -euo pipefail

readonly server_link=10.199.77.1
readonly client_link=10.199.77.2
readonly udp_port=1194
readonly tcp_port=1195
readonly username=lumatrel-test
# A quote, a backslash and a blank: the credentials must survive every layer unchanged.
readonly password='se"cr\et pass'

usage() { sed -n '2,24p' "$0" >&2; exit 2; }

in_namespace() {
  local namespace=$1
  shift
  nsenter --net="/run/netns/$namespace" "$@"
}

check_name() {
  [[ "$1" =~ ^[A-Za-z0-9]{1,12}$ ]] || { echo "bad testbed name: $1" >&2; exit 2; }
}

make_certificates() {
  local folder=$1
  cd "$folder"
  openssl ecparam -name prime256v1 -genkey -noout -out ca.key 2>/dev/null
  openssl req -new -x509 -key ca.key -days 2 -subj "/CN=Lumatrel Test CA" -out ca.crt 2>/dev/null
  local role
  for role in server client; do
    local usage=serverAuth
    [ "$role" = client ] && usage=clientAuth
    openssl ecparam -name prime256v1 -genkey -noout -out "$role.key" 2>/dev/null
    local subject="/CN=lumatrel-test-$role"
    [ "$role" = server ] && subject=${TESTBED_SERVER_SUBJECT:-$subject}
    openssl req -new -key "$role.key" -subj "$subject" -out "$role.csr" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyAgreement\nextendedKeyUsage=%s\n' "$usage" > "$role.ext"
    openssl x509 -req -in "$role.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
      -extfile "$role.ext" -out "$role.crt" 2>/dev/null
  done
  openvpn --genkey tls-crypt tls-crypt.key >/dev/null
  chmod 600 ./*.key
}

write_password_check() {
  local folder=$1
  cat > "$folder/check-password.sh" <<CHECK
#!/bin/sh
# Called by the test server with a file holding the user name and the password, one a line.
{ IFS= read -r user; IFS= read -r pass; } < "\$1"
[ "\$user" = '$username' ] && [ "\$pass" = '$password' ] && exit 0
exit 1
CHECK
  chmod 700 "$folder/check-password.sh"
}

start_server() {
  local name=$1 folder=$2 protocol=$3 port=$4 subnet=$5 extra=$6
  cat > "$folder/server-$protocol.conf" <<CONF
dev tun
topology subnet
server $subnet 255.255.255.0
proto $( [ "$protocol" = tcp ] && echo tcp-server || echo udp )
port $port
local $server_link
ca $folder/ca.crt
cert $folder/server.crt
key $folder/server.key
dh none
tls-crypt $folder/tls-crypt.key
data-ciphers AES-256-GCM:AES-128-GCM
keepalive 10 60
script-security 2
auth-user-pass-verify $folder/check-password.sh via-file
tmp-dir $folder
verb 3
management $folder/server-$protocol.mgmt unix
CONF
  [ -z "$extra" ] || cat "$extra" >> "$folder/server-$protocol.conf"
  in_namespace "$name-s" openvpn --config "$folder/server-$protocol.conf" --daemon "lumatrel-testbed-$protocol" \
    --writepid "$folder/server-$protocol.pid" --log "$folder/server-$protocol.log"
  local attempt
  for attempt in $(seq 1 100); do
    grep -q "Initialization Sequence Completed" "$folder/server-$protocol.log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the $protocol test server did not start; its log:" >&2
  cat "$folder/server-$protocol.log" >&2
  return 1
}

up() {
  local name=$1 folder=$2 extra=${3:-}
  [ -z "$extra" ] || extra=$(cd "$(dirname "$extra")" && pwd)/$(basename "$extra")
  check_name "$name"
  mkdir -p "$folder"
  chmod 700 "$folder"
  folder=$(cd "$folder" && pwd)
  ip netns add "$name-s"
  ip netns add "$name-c"
  ip link add "${name}s" type veth peer name "${name}c"
  ip link set "${name}s" netns "$name-s"
  ip link set "${name}c" netns "$name-c"
  in_namespace "$name-s" ip addr add "$server_link/24" dev "${name}s"
  in_namespace "$name-c" ip addr add "$client_link/24" dev "${name}c"
  local namespace
  for namespace in "$name-s" "$name-c"; do
    in_namespace "$namespace" ip link set lo up
  done
  in_namespace "$name-s" ip link set "${name}s" up
  in_namespace "$name-c" ip link set "${name}c" up
  (make_certificates "$folder")
  write_password_check "$folder"
  start_server "$name" "$folder" udp "$udp_port" 10.199.80.0 "$extra"
  start_server "$name" "$folder" tcp "$tcp_port" 10.199.81.0 "$extra"
}

profile() {
  local folder=$1 protocol=$2 port
  case "$protocol" in
    udp) port=$udp_port ;;
    tcp) port=$tcp_port ;;
    *) usage ;;
  esac
  cat <<PROFILE
client
dev tun
proto $protocol
remote $server_link $port
nobind
resolv-retry infinite
persist-key
remote-cert-tls server
data-ciphers AES-256-GCM:AES-128-GCM
auth-user-pass
verb 3
<ca>
$(cat "$folder/ca.crt")
</ca>
<cert>
$(cat "$folder/client.crt")
</cert>
<key>
$(cat "$folder/client.key")
</key>
<tls-crypt>
$(cat "$folder/tls-crypt.key")
</tls-crypt>
PROFILE
}

down() {
  local name=$1 folder=$2
  check_name "$name"
  local pidfile pid namespace
  for pidfile in "$folder"/server-*.pid; do
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null || true
  done
  # Anything still running inside our own namespaces was started for this testbed.
  for namespace in "$name-s" "$name-c"; do
    for pid in $(ip netns pids "$namespace" 2>/dev/null); do
      kill -9 "$pid" 2>/dev/null || true
    done
    ip netns del "$namespace" 2>/dev/null || true
  done
  case "$folder" in
    /|"") ;;
    *) rm -rf "$folder" ;;
  esac
}

case "${1:-}" in
  up) [ $# -eq 3 ] || [ $# -eq 4 ] || usage; up "$2" "$3" "${4:-}" ;;
  profile) [ $# -eq 3 ] || usage; profile "$2" "$3" ;;
  credentials) printf '%s\n%s\n' "$username" "$password" ;;
  server-address)
    case "${2:-}" in udp) echo 10.199.80.1 ;; tcp) echo 10.199.81.1 ;; *) usage ;; esac ;;
  down) [ $# -eq 3 ] || usage; down "$2" "$3" ;;
  *) usage ;;
esac
