#!/usr/bin/python3
"""A real FTP server for the tests, on 127.0.0.1 and a port the system picks.

    ftp_server.py ANON_DIR USER_DIR USER PASSWORD [--tls CERTFILE] [--rate BYTES_PER_SECOND]
                  [--record FILE] [--read-only NAME] [--trickle] [--host ADDRESS]
                  [--data-from ADDRESS] [--behind-nat]

Anonymous logins get ANON_DIR (writable; with --read-only its subdirectory NAME, made here,
only readable); USER with PASSWORD gets USER_DIR. The port is
printed on the first line of standard output once the server listens. With --tls the server
offers AUTH TLS (explicit FTPS) and requires it for logins; with --rate transfers are slowed
down to that many bytes a second; with --record every connection and login attempt is
appended to FILE as a line ("connect", "login USER", "login failed USER"); with --trickle a
download comes one byte at a time, two bytes a second (never a stall, never done); --host
listens on another address (::1); --data-from makes the active data connections from that
address instead of the server's own (a third party that reached the client's port first);
--behind-nat answers PORT and EPRT with 425, as a server that cannot connect back to a client
behind a NAT router.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("anon_dir")
parser.add_argument("user_dir")
parser.add_argument("user")
parser.add_argument("password")
parser.add_argument("--tls")
parser.add_argument("--rate", type=int)
parser.add_argument("--record")
parser.add_argument("--read-only")
parser.add_argument("--trickle", action="store_true")
parser.add_argument("--host", default="127.0.0.1")
parser.add_argument("--data-from")
parser.add_argument("--behind-nat", action="store_true")
args = parser.parse_args()

logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.user_dir, perm="elradfmwMT")
authorizer.add_anonymous(args.anon_dir, perm="elradfmwMT")
if args.read_only:
    # Enforced by the server itself: the tests may run as root, whom file modes do not stop.
    read_only = os.path.join(args.anon_dir, args.read_only)
    os.makedirs(read_only, exist_ok=True)
    authorizer.override_perm("anonymous", read_only, perm="elr", recursive=True)

handler = FTPHandler
if args.tls:
    from pyftpdlib.handlers import TLS_FTPHandler
    handler = TLS_FTPHandler
    handler.certfile = args.tls
    handler.tls_control_required = True
    handler.tls_data_required = True
if args.record:
    def record(line):
        with open(args.record, "a") as out:
            out.write(line + "\n")

    class RecordingHandler(handler):
        def on_connect(self):
            record("connect")

        def on_login(self, username):
            record("login " + username)

        def on_login_failed(self, username, password):
            record("login failed " + username)

    handler = RecordingHandler
handler.authorizer = authorizer
handler.banner = "Vantrell test server ready."
if args.rate:
    dtp = ThrottledDTPHandler
    dtp.read_limit = args.rate
    dtp.write_limit = args.rate
    handler.dtp_handler = dtp

if args.trickle:
    class TrickleDTPHandler(ThrottledDTPHandler):
        ac_out_buffer_size = 1
        read_limit = 2
        write_limit = 2
    handler.dtp_handler = TrickleDTPHandler

if args.data_from:
    from pyftpdlib.handlers import ActiveDTP

    class ElsewhereActiveDTP(ActiveDTP):
        def connect_af_unspecified(self, addr, source_address=None):
            return super().connect_af_unspecified(addr, (args.data_from, 0))

    handler.active_dtp = ElsewhereActiveDTP

if args.behind_nat:
    class BehindNatHandler(handler):
        def ftp_PORT(self, line):
            self.respond("425 Can't open data connection.")

        def ftp_EPRT(self, line):
            self.respond("425 Can't open data connection.")

    handler = BehindNatHandler

server = FTPServer((args.host, 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
