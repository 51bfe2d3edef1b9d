#!/usr/bin/python3
"""A stand-in for the openvpn program in the engine's tests.

It reads the profile from the descriptor named by --config, connects to the --management socket
it is given (as the real program does with --management-client) and plays one scenario. The
scenario is the first label of the profile's remote host: "remote good.test 1194" plays "good".
It never writes a file.
"""
import os
import signal
import socket
import sys

USERNAME = "fake-user"
PASSWORD = 'pa ss"w\\ord'


class Management:
    def __init__(self, path, obeys_sigterm):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""
        self.obeys_sigterm = obeys_sigterm

    def send(self, line):
        self.sock.sendall(line.encode() + b"\n")

    def command(self):
        while True:
            while b"\n" not in self.buffer:
                chunk = self.sock.recv(4096)
                if not chunk:
                    return None
                self.buffer += chunk
            line, self.buffer = self.buffer.split(b"\n", 1)
            line = line.decode()
            # As the real program: a signal sent over the socket ends it wherever it stands.
            if line == "signal SIGTERM" and self.obeys_sigterm:
                self.state("EXITING", "SIGTERM")
                sys.exit(0)
            # A liveness probe, answered at once wherever the program stands.
            if line == "pid":
                self.send("SUCCESS: pid=%d" % os.getpid())
                self.log("fake answered a probe")
                continue
            return line

    def expect(self, expected):
        line = self.command()
        if line != expected:
            self.send(">LOG:0,F,fake: expected %r, got %r" % (expected, line))
            sys.exit(3)

    def log(self, text):
        self.send(">LOG:1700000000,I," + text)

    def state(self, name, detail=""):
        self.send(">STATE:1700000000,%s,%s,10.8.0.2,192.0.2.7,1194,,," % (name, detail))


def unquote(argument):
    if len(argument) < 2 or argument[0] != '"' or argument[-1] != '"':
        return None
    result, escaped = "", False
    for c in argument[1:-1]:
        if escaped:
            result += c
            escaped = False
        elif c == "\\":
            escaped = True
        else:
            result += c
    return result


def start(m, scenario):
    m.send(">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info")
    m.state("CONNECTING")
    for expected in ("state on", "log on", "bytecount 1", "hold off", "hold release"):
        m.expect(expected)


def attempt(m, scenario):
    # The real program asks for the credentials before it resolves and contacts the server.
    m.send(">PASSWORD:Need 'Auth' username/password")
    username = m.command()
    password = m.command()
    prefix_user, prefix_pass = 'username "Auth" ', 'password "Auth" '
    good = (username is not None and password is not None
            and username.startswith(prefix_user) and password.startswith(prefix_pass)
            and unquote(username[len(prefix_user):]) == USERNAME
            and unquote(password[len(prefix_pass):]) == PASSWORD)
    m.send("SUCCESS: 'Auth' username entered, but not yet verified")
    m.send("SUCCESS: 'Auth' password entered, but not yet verified")
    m.state("RESOLVE")
    m.log("UDPv4 link remote: [AF_INET]192.0.2.7:1194")
    m.state("WAIT")
    m.state("WAIT")
    return good


def connected(m, bytes_in, bytes_out):
    m.state("AUTH")
    m.state("GET_CONFIG")
    m.state("ASSIGN_IP")
    m.state("ADD_ROUTES")
    m.send(">BYTECOUNT:%d,%d" % (bytes_in // 2, bytes_out // 2))
    m.state("CONNECTED", "SUCCESS")
    m.send(">BYTECOUNT:%d,%d" % (bytes_in, bytes_out))


def ready(m):
    m.log("fake ready pid %d" % os.getpid())


def wait_for_end(m):
    while m.command() is not None:
        pass
    sys.exit(0)


def main():
    arguments = sys.argv[1:]
    config_path = arguments[arguments.index("--config") + 1]
    profile = open(config_path).read()
    remote = next(line for line in profile.splitlines() if line.startswith("remote "))
    scenario = remote.split()[1].strip('"').split(".")[0]
    if scenario == "crash":
        sys.exit(1)
    if scenario == "stubborn":
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    if scenario == "freezes":
        # Stopped before it reaches its management socket.
        os.kill(os.getpid(), signal.SIGSTOP)

    m = Management(arguments[arguments.index("--management") + 1], scenario != "stubborn")
    start(m, scenario)
    if scenario == "quiet":
        m.log("fake waiting")
        wait_for_end(m)

    good = attempt(m, scenario)
    if scenario == "wrongpass" or not good:
        m.send(">PASSWORD:Verification Failed: 'Auth' ['bad credentials']")
        m.state("EXITING", "auth-failure")
        sys.exit(1)
    if scenario == "dies":
        # Killed while it connects: no word on the socket, just the end.
        os.kill(os.getpid(), signal.SIGKILL)
    if scenario == "certfail":
        m.log("VERIFY ERROR: depth=0, error=certificate has expired: CN=fake")
        wait_for_end(m)
    if scenario == "mimic":
        # A server whose own words read like the engine's connecting line, in each way they reach
        # the program's output: its certificate's subject, a pushed option, an information message
        # and a refusal's reason.
        look_alike = "Connecting to [vpn.example]:443 (6.6.6.6) via UDPv4"
        m.log("VERIFY OK: depth=0, O=" + look_alike + ", CN=fake")
        m.log("PUSH: Received control message: 'PUSH_REPLY,setenv-safe X " + look_alike + "'")
        m.log("Options error: Unrecognized option or missing or extra parameter(s) in [PUSH-OPTIONS]:1: "
              + look_alike.lower())
        m.send(">INFOMSG:CR_TEXT:R,E:" + look_alike)
        m.log("AUTH: Received control message: AUTH_FAILED,TEMP[backoff 1]: " + look_alike)
        m.send(">PASSWORD:Verification Failed: 'Auth' ['TEMP[backoff 1]: " + look_alike + "']")
        m.state("RECONNECTING", "auth-temp-failure (server temporary reject)")
        if not attempt(m, scenario):
            sys.exit(4)
    if scenario == "tunfail":
        m.send(">FATAL:Cannot open TUN/TAP dev /dev/net/tun: No such device (errno=19)")
        m.state("EXITING", "SIGTERM")
        sys.exit(1)

    connected(m, 1000, 400)
    m.send(">INFOMSG:WEB_AUTH::nothing")
    m.log("MANAGEMENT: Client connected from /run/secret.sock")
    m.send(">BOGUS")
    m.send(">BYTECOUNT:oops")
    m.log("x" * 3000)
    m.log("two\rlines")
    if scenario == "restart":
        m.state("RECONNECTING", "server-pushed-connection-reset")
        if not attempt(m, scenario):
            sys.exit(4)
        connected(m, 60, 30)
    if scenario == "halt":
        m.state("EXITING", "server-pushed-halt")
        sys.exit(0)
    ready(m)
    if scenario == "hangs":
        # Stopped while connected: it answers nothing any more, a stop request included.
        os.kill(os.getpid(), signal.SIGSTOP)
    if scenario == "stubborn":
        while m.command() is not None:
            pass
        while True:
            signal.pause()
    wait_for_end(m)


main()
