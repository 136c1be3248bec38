"""Loopback servers for the internet helper tests, each on a port of its own choosing.

  servers.py smtp PORTFILE MAILDIR [--login USER:PASSWORD] [--refuse ADDRESS]...
                  [--tls CERT KEY | --implicit-tls CERT KEY] [--data refuse|close|reject|drop]
                  [--unlimited]
  servers.py http PORTFILE DIR LOGFILE [--tls CERT KEY]
  servers.py hostile-smtp PORTFILE LOGFILE refuse-tls|no-tls|quote-535 [--login USER:PASSWORD]
  servers.py mailbox MAILDIR        prints every stored message as JSON

The port is written to PORTFILE once the server listens. The SMTP server is aiosmtpd with its
Mailbox handler (every message kept in MAILDIR, with the envelope in X-MailFrom and X-RcptTo);
--tls offers STARTTLS and requires it, --implicit-tls speaks TLS from the first byte; --data
refuse answers DATA with 554, close hangs up on DATA, reject refuses the message with 554 once
it has arrived, drop hangs up once it has arrived, keeping nothing in every case; --unlimited
takes messages of any size (aiosmtpd's own limit is 32 MiB); the HTTP
server is http.server serving DIR (HTTPS with --tls), logging "client-address request-line status" per
request to LOGFILE, with extra paths: /redirect/N (N redirects before /page.html),
/redirect-to/LOCATION (one redirect to LOCATION), /loop (a redirect to itself), /error500, /stall (headers and a few bytes,
then nothing), /drop (a few bytes of a longer body, then the connection closes),
/chunked-drop (the same with a chunked body) and /trickle (a body of 10 GB, sent two bytes a
second for at most five minutes).

The hostile SMTP server logs every line it receives to LOGFILE, decoded logins as "LOGIN user
password" and "ACCEPTED" for each message it took. refuse-tls offers STARTTLS and AUTH PLAIN and
answers STARTTLS with 454; no-tls offers AUTH PLAIN only and wants a login (--login) before MAIL
when one is given; quote-535 refuses every login with a 535 that quotes it.
"""
import asyncio
import base64
import email
import email.policy
import functools
import http.server
import json
import mailbox
import os
import ssl
import sys
import time


def write_port(path, port):
    with open(path + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(path + ".tmp", path)


def run_smtp(args):
    from aiosmtpd.handlers import Mailbox
    from aiosmtpd.smtp import SMTP, AuthResult

    port_file, maildir = args[0], args[1]
    login = None
    refused = set()
    tls = None
    implicit = None
    data = None
    options = {}
    rest = args[2:]
    while rest:
        if rest[0] == "--login":
            login = rest[1].encode().split(b":", 1)
            rest = rest[2:]
        elif rest[0] == "--refuse":
            refused.add(rest[1])
            rest = rest[2:]
        elif rest[0] == "--tls":
            tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            tls.load_cert_chain(rest[1], rest[2])
            rest = rest[3:]
        elif rest[0] == "--data":
            data = rest[1]
            rest = rest[2:]
        elif rest[0] == "--unlimited":
            options["data_size_limit"] = None
            rest = rest[1:]
        elif rest[0] == "--implicit-tls":
            implicit = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            implicit.load_cert_chain(rest[1], rest[2])
            rest = rest[3:]
        else:
            sys.exit("unknown option " + rest[0])

    class Handler(Mailbox):
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in refused:
                return "550 5.1.1 <%s>: recipient unknown" % address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if data == "reject":
                return "554 5.6.0 message refused"
            if data == "drop":
                server.transport.close()
                return "250 OK"  # never reaches the client
            return await super().handle_DATA(server, session, envelope)

    class Server(SMTP):
        async def smtp_DATA(self, arg):
            if data == "refuse":
                await self.push("554 5.3.0 no DATA accepted now")
                return
            if data == "close":
                self.transport.close()
                return
            await super().smtp_DATA(arg)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = login is not None and [auth_data.login, auth_data.password] == login
        return AuthResult(success=ok)

    if login is not None:
        options.update(auth_required=True, auth_require_tls=tls is not None or implicit is not None,
                       authenticator=authenticate)
    if tls is not None:
        options.update(tls_context=tls, require_starttls=True)
    handler = Handler(maildir)
    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(
        loop.create_server(lambda: Server(handler, **options), host="127.0.0.1", port=0,
                           ssl=implicit))
    write_port(port_file, server.sockets[0].getsockname()[1])
    loop.run_forever()


def run_http(args):
    port_file, directory, log_file = args[:3]

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            if self.path.startswith("/redirect/"):
                left = int(self.path.rsplit("/", 1)[1])
                self.send_response(302)
                self.send_header("Location",
                                 "/redirect/%d" % (left - 1) if left > 1 else "/page.html")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if self.path == "/loop" or self.path.startswith("/redirect-to/"):
                self.send_response(302)
                self.send_header("Location", "/loop" if self.path == "/loop"
                                 else self.path[len("/redirect-to/"):])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if self.path == "/error500":
                self.send_error(500, "broken on purpose")
                return
            if self.path == "/drop":
                self.send_response(200)
                self.send_header("Content-Length", "100000")
                self.end_headers()
                self.wfile.write(b"<html>the first bytes of a page")
                self.wfile.flush()
                self.close_connection = True
                return
            if self.path == "/chunked-drop":
                self.protocol_version = "HTTP/1.1"
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                self.wfile.write(b"10\r\nthe first chunk.\r\n")
                self.wfile.flush()
                self.close_connection = True
                return
            if self.path == "/trickle":
                self.send_response(200)
                self.send_header("Content-Length", str(10 * 1000 ** 3))
                self.end_headers()
                end = time.monotonic() + 300
                try:
                    while time.monotonic() < end:
                        self.wfile.write(b"x")
                        self.wfile.flush()
                        time.sleep(0.5)
                except OSError:
                    pass
                self.close_connection = True
                return
            if self.path == "/stall":
                self.send_response(200)
                self.send_header("Content-Length", "100000")
                self.end_headers()
                self.wfile.write(b"the first bytes ")
                self.wfile.flush()
                time.sleep(120)
                return
            super().do_GET()

        def log_request(self, code="-", size="-"):
            with open(log_file, "a") as f:
                f.write("%s %s %s\n" % (self.client_address[0], self.requestline, code))

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=directory))
    server.daemon_threads = True
    if args[3:4] == ["--tls"]:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args[4], args[5])
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    write_port(port_file, server.server_address[1])
    server.serve_forever()


def run_hostile_smtp(args):
    import socketserver

    port_file, log_file, mode = args[:3]
    login = args[4].split(":", 1) if args[3:4] == ["--login"] else None

    def log(text):
        with open(log_file, "a") as f:
            f.write(text + "\n")

    class Handler(socketserver.StreamRequestHandler):
        def send(self, line):
            self.wfile.write((line + "\r\n").encode())
            self.wfile.flush()

        def line(self):
            raw = self.rfile.readline(10000)
            if not raw:
                raise EOFError
            text = raw.decode("utf-8", "replace").rstrip("\r\n")
            log(text)
            return text

        def check_login(self, token):
            try:
                _, user, password = base64.b64decode(token).decode().split("\0")
            except Exception:
                user, password = "?", "?"
            log("LOGIN %s %s" % (user, password))
            if mode == "quote-535":
                self.send("535 5.7.8 Authentication credentials invalid for %s with password %s"
                          % (user, password))
                return False
            if login is not None and [user, password] == login:
                self.send("235 2.7.0 Authentication successful")
                return True
            self.send("535 5.7.8 Authentication credentials invalid")
            return False

        def handle(self):
            authenticated = False
            self.send("220 hostile.test ESMTP")
            try:
                while True:
                    command = self.line()
                    verb = command.split(" ", 1)[0].upper()
                    if verb in ("EHLO", "HELO"):
                        self.send("250-hostile.test")
                        if mode == "refuse-tls":
                            self.send("250-STARTTLS")
                        self.send("250 AUTH PLAIN")
                    elif verb == "STARTTLS":
                        self.send("454 4.7.0 TLS not available due to temporary reason")
                    elif verb == "AUTH":
                        parts = command.split(" ")
                        if len(parts) > 2:
                            token = parts[2]
                        else:
                            self.send("334 ")
                            token = self.line()
                        authenticated = self.check_login(token)
                    elif verb == "MAIL":
                        if login is not None and not authenticated:
                            self.send("530 5.7.0 Authentication required")
                        else:
                            self.send("250 OK")
                    elif verb == "RCPT":
                        self.send("250 OK")
                    elif verb == "DATA":
                        self.send("354 go ahead")
                        while self.rfile.readline() not in (b".\r\n", b""):
                            pass
                        log("ACCEPTED")
                        self.send("250 OK queued")
                    elif verb == "QUIT":
                        self.send("221 bye")
                        return
                    else:
                        self.send("250 OK")
            except (EOFError, ConnectionError):
                return

    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    write_port(port_file, server.server_address[1])
    server.serve_forever()


def dump_mailbox(args):
    messages = []
    for key, stored in sorted(mailbox.Maildir(args[0], create=False).items()):
        msg = email.message_from_bytes(stored.as_bytes(), policy=email.policy.default)
        body = None
        attachments = []
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                attachments.append({
                    "filename": part.get_filename(),
                    "type": part.get_content_type(),
                    "base64": base64.b64encode(part.get_payload(decode=True)).decode(),
                })
            elif body is None and part.get_content_type() == "text/plain":
                body = part.get_content()
        # The message as the client sent it: without the envelope headers the handler adds.
        sent = email.message_from_bytes(stored.as_bytes())
        for name in ("X-Peer", "X-MailFrom", "X-RcptTo"):
            del sent[name]
        sent = sent.as_bytes().decode("utf-8", "replace")
        messages.append({
            "mailfrom": msg["X-MailFrom"],
            "rcpttos": [a.strip() for a in str(msg["X-RcptTo"]).split(",")],
            "from": str(msg["From"] or ""),
            "to": str(msg["To"] or ""),
            "cc": str(msg["Cc"] or ""),
            "bcc": msg["Bcc"] is not None,
            "subject": str(msg["Subject"] or ""),
            "date": str(msg["Date"] or ""),
            "messageid": str(msg["Message-ID"] or ""),
            "body": body,
            "attachments": attachments,
            "sent": sent,
        })
    json.dump(messages, sys.stdout)


if __name__ == "__main__":
    {"smtp": run_smtp, "http": run_http, "hostile-smtp": run_hostile_smtp,
     "mailbox": dump_mailbox}[sys.argv[1]](sys.argv[2:])
