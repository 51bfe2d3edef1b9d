#!/usr/bin/env python3
"""A stand-in for the backend's two hosts, on loopback, for tests and the demo.

    standin-account-service.py [--api-port N] [--service-port N] [--control-port N]
                               [--tls FOLDER] [--openvpn-profile FILE] [--exit-with-stdin]

Ports default to 0 (chosen by the system). Once listening, one JSON line goes to standard output:

    {"api": "http://127.0.0.1:P", "service": "http://127.0.0.1:Q", "control": "http://127.0.0.1:R",
     "ca": null}

With --tls FOLDER both hosts speak HTTPS with a leaf certificate for 127.0.0.1 and localhost,
signed by a CA made with openssl in FOLDER at start ("ca" then names FOLDER/ca.crt, which the
client must trust). The control port always speaks plain HTTP. The process runs until it is
killed or, with --exit-with-stdin (what tests use), until its standard input closes.

The two hosts ("api" and "service") answer every request with "Connection: close" and a
Content-Length. Per (host, path) a queue of scripted replies is served first; when it is empty,
the default reply of that path answers (see DEFAULTS below). GET /icons/android.png and
/icons/windows.png on either host answer the default platform links' icons, generic glyphs drawn
in standin-icons/ and rendered to PNG; any other name answers a 1x1 transparent PNG.

Control channel (plain HTTP, JSON bodies):

    POST /script   {"host": "api"|"service", "path": "/login", "replies": [REPLY, ...]}
                   appends the replies to that path's queue; each REPLY is one of
                     {"status": 200, "json": <any JSON value>}       JSON body (null and [] too)
                     {"status": 503, "body": "raw text"}             raw body (may be empty)
                     {"status": 200, "base64": "iVBORw0..."}          raw bytes (an image, say)
                     {"status": 204}                                  no body at all
                     {"hold": 15}                                     wait 15 s, then hang up
                   and may add "delay": seconds before answering, "until_release": true to wait
                   (at most 120 s) for POST /release before answering, "headers": {...},
                   "reason": the status line's reason phrase,
                   "pad": N to append N spaces to the body (JSON stays valid; sent in pieces, so
                   a 100 MB reply costs no memory here), "pad_base64": bytes that pad in place of
                   the spaces, repeated (cut to N bytes in all), "chunked": true to send the body in
                   chunks without a Content-Length, "gzip": true to send it compressed
                   (Content-Encoding: gzip), and "stall": N to wait, once N bytes of the body are
                   out (compressed bytes with "gzip"), up to 10 s for the client to hang up before
                   sending the rest (which is not sent when the client did).
    POST /release  lets every reply waiting for a release go.
    GET  /log      the request log: a JSON list, one entry per request, in arrival order:
                   {"time": epoch seconds, "host", "method", "path", "query", "headers": [[n, v]...],
                    "body": raw body as text, "fields": [[key, value]...] (decoded form, in
                    order; null when the body is no valid form), and, once a scripted reply with a
                    body has ended, "sent": the body's bytes written before the client hung up or
                    the reply ended (compressed bytes with "gzip")}.
    POST /reset    empties every queue and the log, releases waiting replies, and forgets the
                   accounts registered since start.

The demo account (the defaults describe it consistently):
    e-mail demo@lumatrel.test, user name demo, password "demo-pass 1"; any non-empty Apple or
    Google identity token signs in to it. A subscription "Demo Premium" until 2030-12-31 23:59:59
    UTC with a data limit of 10 GiB (1 GiB used) and a time limit of 100 hours (1 hour used);
    OpenVPN credentials of the local OpenVPN test server (tests/support/openvpn-testbed.sh); one
    configuration "demo-1" whose profile is --openvpn-profile's file (a placeholder without it),
    taking the account's OpenVPN user name and password; provider node "demo-node-1", enabled; one
    notification; two platform links with icons on the service host.
"""

import argparse
import base64
import json
import os
import select
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib
from datetime import datetime, timedelta, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEMO_EMAIL = "demo@lumatrel.test"
DEMO_USERNAME = "demo"
DEMO_PASSWORD = "demo-pass 1"
# The local OpenVPN test server's credentials (tests/support/openvpn-testbed.sh).
OPENVPN_USERNAME = "lumatrel-test"
OPENVPN_PASSWORD = 'se"cr\\et pass'
WEB_SITE = "https://www.lumatrel.com"
DATE_FORMAT = "%Y-%m-%d %H:%M:%S"

PLACEHOLDER_PROFILE = """client
dev tun
proto udp
remote 127.0.0.1 1194
nobind
auth-user-pass
<ca>
-----BEGIN CERTIFICATE-----
placeholder
-----END CERTIFICATE-----
</ca>
"""

# Padding goes out in pieces of this size.
PAD_PIECE = 64 * 1024

# A 1x1 transparent PNG.
ICON_PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
    "0000000b49444154789c6360000200000500017a5eab3f0000000049454e44ae426082")

# The default platform links' icons: generic glyphs of our own (a phone, a desktop), rendered the
# way the interface's images are (resources/images/render.py), at twice the 24-pixel slot of the
# home screen's bar.
ICON_DRAWINGS = {"/icons/android.png": "mobile.svg", "/icons/windows.png": "desktop.svg"}
ICON_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "standin-icons")
ICON_PIXELS = 48
rendered_icons = {}
rendered_icons_lock = threading.Lock()


def icon_png(path):
    """The PNG for GET <path>: a drawn icon, or the transparent pixel for any other name."""
    if path not in ICON_DRAWINGS:
        return ICON_PNG
    svg = os.path.join(ICON_FOLDER, ICON_DRAWINGS[path])
    with rendered_icons_lock:
        if svg not in rendered_icons:
            rendered_icons[svg] = subprocess.run(
                ["rsvg-convert", "-w", str(ICON_PIXELS), "-h", str(ICON_PIXELS), "-f", "png", svg],
                check=True, capture_output=True).stdout
        return rendered_icons[svg]


class State:
    def __init__(self, openvpn_profile):
        self.lock = threading.Lock()
        self.release = threading.Condition(self.lock)
        self.release_generation = 0
        self.queues = {}
        self.log = []
        self.openvpn_profile = openvpn_profile
        self.bases = {}
        self.reset_accounts()

    def reset_accounts(self):
        self.accounts = {DEMO_EMAIL: {"username": DEMO_USERNAME, "password": DEMO_PASSWORD}}

    def reset(self):
        with self.lock:
            self.queues.clear()
            self.log.clear()
            self.reset_accounts()
            self.release_generation += 1
            self.release.notify_all()

    def next_scripted(self, host, path):
        with self.lock:
            queue = self.queues.get((host, path))
            return queue.pop(0) if queue else None

    def wait_for_release(self, limit):
        with self.lock:
            generation = self.release_generation
            self.release.wait_for(lambda: self.release_generation != generation, timeout=limit)


def utc_text(moment):
    return moment.strftime(DATE_FORMAT)


def refusal(message, code="refused"):
    return {"errors": [{"error": code, "message": message}]}


def account_reply(state, email, username):
    return {
        "emailaddress": email,
        "username": username,
        "subscription": {
            "name": "Demo Premium",
            "expiration": "2030-12-31 23:59:59",
            "datalimit": 10 * 1024 ** 3,
            "timelimit": 100 * 3600,
        },
        "datautilized": 1024 ** 3,
        "timeutilized": 3600,
        "subscribeurl": WEB_SITE + "/subscribe",
        "memberurl": WEB_SITE + "/account",
        "openvpn": {"username": OPENVPN_USERNAME, "password": OPENVPN_PASSWORD},
    }


def find_account(state, fields):
    """The (email, account) a sign-in form names, or None; tokens sign in to the demo account."""
    if fields.get("apple_id_token") or fields.get("google_id_token"):
        return DEMO_EMAIL, state.accounts[DEMO_EMAIL]
    password = fields.get("password", "")
    if "emailaddress" in fields and "username" not in fields:
        email = fields["emailaddress"].lower()
        account = state.accounts.get(email)
        return (email, account) if account and account["password"] == password else None
    if "username" in fields:
        for email, account in state.accounts.items():
            if account["username"].lower() == fields["username"].lower() and account["password"] == password:
                return email, account
    return None


def sign_in(state, fields):
    with state.lock:
        found = find_account(state, fields)
    if not found:
        return refusal("The e-mail address or the password is wrong", "wrong_credentials")
    email, account = found
    return account_reply(state, email, account["username"])


def register(state, fields):
    email = fields.get("emailaddress", "").lower()
    password = fields.get("password", "")
    if not email or not password:
        return refusal("Please enter an e-mail address and a password", "missing_fields")
    with state.lock:
        known = state.accounts.get(email)
        if known and known["password"] != password:
            return refusal("This e-mail address is already registered", "already_registered")
        username = fields.get("username") or (known["username"] if known else email.split("@")[0])
        state.accounts[email] = {"username": username, "password": password}
    return account_reply(state, email, username)


def recover(state, fields):
    email = fields.get("emailaddress", "").lower()
    with state.lock:
        known = email in state.accounts
    if not known:
        return refusal("There is no account with this e-mail address", "unknown_account")
    return {"message": "We have sent the instructions to reset your password to " + email}


def notifications(state, fields):
    now = datetime.now(timezone.utc).replace(microsecond=0)
    return {"notifications": [{
        "notification": "demo-welcome",
        "published": utc_text(now - timedelta(hours=1)),
        "expiration": utc_text(now + timedelta(days=30)),
        "title": "Welcome to Lumatrel",
        "message": "Your demo subscription is active.",
        "actions": [{"title": "Open the web site", "action": WEB_SITE}, {"title": "Close", "action": "close"}],
    }]}


def update(state, fields):
    return {
        "status": "enabled",
        "configurations": [{
            "configuration": "demo-1",
            "name": "Demo server",
            "country": "nl",
            "showmember": True,
            "showsubscriber": True,
            "settings": {
                "configuration": state.openvpn_profile,
                "include": {"account": {"openvpn": {"username": True, "password": True}}},
            },
            "tags": [{"text": "Demo", "color": "#2e7d32"}],
        }],
    }


def platforms(state, fields):
    base = state.bases["service"]
    return {"platforms": [
        {"name": "Android", "icon": base + "/icons/android.png", "url": WEB_SITE + "/android"},
        {"name": "Windows", "icon": base + "/icons/windows.png", "url": WEB_SITE + "/windows"},
    ]}


DEFAULTS = {
    ("api", "/login"): sign_in,
    ("api", "/account"): sign_in,
    ("api", "/register"): register,
    ("api", "/recover"): recover,
    ("api", "/connect"): lambda state, fields: {"errors": []},
    ("api", "/notifications"): notifications,
    ("service", "/provision"): lambda state, fields: {"node": "demo-node-1", "status": "enabled"},
    ("service", "/update"): update,
    ("service", "/review"): lambda state, fields: {},
    ("service", "/platformsbar"): platforms,
}


def handler_for(state, host):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            pass

        def do_GET(self):
            self.serve()

        def do_POST(self):
            self.serve()

        def serve(self):
            try:
                self.serve_request()
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, socket.timeout):
                self.close_connection = True

        def serve_request(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            parsed = urllib.parse.urlsplit(self.path)
            form_text = body.decode("utf-8", "replace") if self.command == "POST" else parsed.query
            try:
                fields = urllib.parse.parse_qsl(form_text, keep_blank_values=True, strict_parsing=True)
            except ValueError:
                fields = None
            entry = {
                    "time": time.time(),
                    "host": host,
                    "method": self.command,
                    "path": parsed.path,
                    "query": parsed.query,
                    "headers": [[name, value] for name, value in self.headers.items()],
                    "body": body.decode("utf-8", "replace"),
                    "fields": fields,
                }
            with state.lock:
                state.log.append(entry)
            scripted = state.next_scripted(host, parsed.path)
            if scripted is not None:
                self.answer_scripted(scripted, entry)
            elif self.command == "GET" and parsed.path.startswith("/icons/"):
                self.answer(200, icon_png(parsed.path), "image/png")
            elif self.command == "POST" and (host, parsed.path) in DEFAULTS:
                reply = DEFAULTS[(host, parsed.path)](state, dict(fields or []))
                self.answer(200, json.dumps(reply).encode(), "application/json")
            else:
                self.answer(404, json.dumps(refusal("Not found", "not_found")).encode(), "application/json")

        def answer_scripted(self, reply, entry):
            if reply.get("until_release"):
                state.wait_for_release(120)
            if "delay" in reply:
                time.sleep(float(reply["delay"]))
            if "hold" in reply:
                time.sleep(float(reply["hold"]))
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            status = int(reply.get("status", 200))
            if "json" in reply:
                body, kind = json.dumps(reply["json"]).encode(), "application/json"
            elif "body" in reply:
                body, kind = reply["body"].encode(), "text/plain"
            elif "base64" in reply:
                body, kind = base64.b64decode(reply["base64"]), "application/octet-stream"
            else:
                body, kind = None, None
            if body is None or status == 204:
                self.answer(status, body, kind, reply.get("headers", {}), reply.get("reason"))
                return
            sent = self.answer_pieces(status, body, int(reply.get("pad", 0)), kind, reply)
            with state.lock:
                entry["sent"] = sent

        def answer_pieces(self, status, body, pad, kind, reply):
            """Sends the body and its padding piece by piece; gives the body bytes written."""
            chunked = bool(reply.get("chunked"))
            gzip = bool(reply.get("gzip"))

            filler = base64.b64decode(reply["pad_base64"]) if reply.get("pad_base64") else b" "
            # Whole repetitions in every piece, so that repeated data (compressed blocks) stays aligned.
            pad_piece = filler * max(1, PAD_PIECE // len(filler))

            def plain_pieces():
                yield body
                left = pad
                while left > 0:
                    yield pad_piece[:min(len(pad_piece), left)]
                    left -= len(pad_piece)

            def gzip_pieces():
                compressor = zlib.compressobj(wbits=31)
                for piece in plain_pieces():
                    yield compressor.compress(piece)
                yield compressor.flush()

            pieces = gzip_pieces if gzip else plain_pieces
            self.send_response(status, reply.get("reason"))
            self.send_header("Connection", "close")
            for name, value in reply.get("headers", {}).items():
                self.send_header(name, value)
            self.send_header("Content-Type", kind)
            if gzip:
                self.send_header("Content-Encoding", "gzip")
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
            elif gzip:
                # Padding compresses to almost nothing: even a 100 MB bomb is small here.
                compressed = b"".join(gzip_pieces())
                pieces = lambda: iter([compressed])
                self.send_header("Content-Length", str(len(compressed)))
            else:
                self.send_header("Content-Length", str(len(body) + pad))
            self.end_headers()
            self.close_connection = True

            def write(piece):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece) if chunked else piece)

            stall = reply.get("stall")
            sent = 0
            try:
                for piece in pieces():
                    if not piece:
                        continue
                    if stall is not None and sent + len(piece) > stall:
                        first, piece = piece[:stall - sent], piece[stall - sent:]
                        if first:
                            write(first)
                            sent += len(first)
                        if self.client_hung_up():
                            return sent
                        stall = None
                    write(piece)
                    sent += len(piece)
                if chunked:
                    self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, socket.timeout):
                pass
            return sent

        def client_hung_up(self):
            """Waits up to 10 s for the client to close the connection."""
            self.wfile.flush()
            deadline = time.time() + 10
            while time.time() < deadline:
                readable, _, _ = select.select([self.connection], [], [], deadline - time.time())
                if not readable:
                    break
                try:
                    if self.connection.recv(1, socket.MSG_PEEK) == b"":
                        return True
                except OSError:
                    return True
                return False
            return False

        def answer(self, status, body, kind, headers=None, reason=None):
            self.send_response(status, reason)
            self.send_header("Connection", "close")
            for name, value in (headers or {}).items():
                self.send_header(name, value)
            # A 204 carries no body and no length.
            if status != 204 and body is not None:
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
            elif status != 204:
                self.send_header("Content-Length", "0")
            self.end_headers()
            if status != 204 and body:
                self.wfile.write(body)
            self.close_connection = True

    return Handler


def control_handler(state):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            pass

        def reply(self, status, value):
            body = json.dumps(value).encode()
            self.send_response(status)
            self.send_header("Connection", "close")
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True

        def do_GET(self):
            if self.path == "/log":
                with state.lock:
                    entries = list(state.log)
                self.reply(200, entries)
            else:
                self.reply(404, {"error": "unknown control path"})

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            try:
                request = json.loads(self.rfile.read(length) or b"{}")
            except ValueError:
                self.reply(400, {"error": "the body is no JSON"})
                return
            if self.path == "/script":
                host, path, replies = request.get("host"), request.get("path"), request.get("replies")
                if host not in ("api", "service") or not isinstance(path, str) or not isinstance(replies, list):
                    self.reply(400, {"error": "expected host, path and replies"})
                    return
                with state.lock:
                    state.queues.setdefault((host, path), []).extend(replies)
                self.reply(200, {})
            elif self.path == "/release":
                with state.lock:
                    state.release_generation += 1
                    state.release.notify_all()
                self.reply(200, {})
            elif self.path == "/reset":
                state.reset()
                self.reply(200, {})
            else:
                self.reply(404, {"error": "unknown control path"})

    return Handler


def make_certificates(folder):
    os.makedirs(folder, exist_ok=True)

    def run(*arguments):
        subprocess.run(["openssl", *arguments], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    run("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", "ca.key")
    run("req", "-new", "-x509", "-key", "ca.key", "-days", "2", "-subj", "/CN=Lumatrel Stand-in CA",
        "-out", "ca.crt")
    run("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", "leaf.key")
    run("req", "-new", "-key", "leaf.key", "-subj", "/CN=localhost", "-out", "leaf.csr")
    with open(os.path.join(folder, "leaf.ext"), "w") as extensions:
        extensions.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyAgreement\n"
                         "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run("x509", "-req", "-in", "leaf.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
        "-days", "2", "-extfile", "leaf.ext", "-out", "leaf.crt")
    return os.path.join(folder, "ca.crt"), os.path.join(folder, "leaf.crt"), os.path.join(folder, "leaf.key")


class QuietServer(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that hangs up mid-exchange is normal here.
        pass


class TlsServer(QuietServer):
    def __init__(self, address, handler, context):
        self.context = context
        super().__init__(address, handler)

    def get_request(self):
        connection, address = super().get_request()
        connection.settimeout(30)
        return self.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False), address

    def finish_request(self, request, client_address):
        try:
            request.do_handshake()
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Stand-in for the backend's two hosts")
    parser.add_argument("--api-port", type=int, default=0)
    parser.add_argument("--service-port", type=int, default=0)
    parser.add_argument("--control-port", type=int, default=0)
    parser.add_argument("--tls", metavar="FOLDER")
    parser.add_argument("--openvpn-profile", metavar="FILE")
    parser.add_argument("--exit-with-stdin", action="store_true")
    arguments = parser.parse_args()

    profile = PLACEHOLDER_PROFILE
    if arguments.openvpn_profile:
        with open(arguments.openvpn_profile) as source:
            profile = source.read()
    state = State(profile)

    context, ca = None, None
    if arguments.tls:
        ca, leaf, key = make_certificates(arguments.tls)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(leaf, key)

    def serve(port, handler):
        if context:
            server = TlsServer(("127.0.0.1", port), handler, context)
        else:
            server = QuietServer(("127.0.0.1", port), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server

    scheme = "https" if context else "http"
    hosts = {}
    for host, port in (("api", arguments.api_port), ("service", arguments.service_port)):
        server = serve(port, handler_for(state, host))
        state.bases[host] = "%s://127.0.0.1:%d" % (scheme, server.server_address[1])
        hosts[host] = state.bases[host]
    control = QuietServer(("127.0.0.1", arguments.control_port), control_handler(state))
    threading.Thread(target=control.serve_forever, daemon=True).start()

    print(json.dumps({"api": hosts["api"], "service": hosts["service"],
                      "control": "http://127.0.0.1:%d" % control.server_address[1], "ca": ca}), flush=True)
    try:
        if arguments.exit_with_stdin:
            sys.stdin.read()
        else:
            threading.Event().wait()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
