#!/usr/bin/python3
# A pyftpdlib server on a free loopback port for the FTP client tests: one account (user,
# password, home folder from the command line), passive mode; prints its port, then serves
# until killed. A fourth argument limits the data rate (bytes per second, 0 none); a fifth is
# the host its passive replies name in place of its own.
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
import logging

logging.basicConfig(level=logging.WARNING)

user, password, home = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmw")
handler = FTPHandler
handler.authorizer = authorizer
handler.passive_ports = None
if len(sys.argv) > 5:
    handler.masquerade_address = sys.argv[5]
if len(sys.argv) > 4 and int(sys.argv[4]) > 0:
    dtp = ThrottledDTPHandler
    dtp.read_limit = int(sys.argv[4])
    dtp.write_limit = int(sys.argv[4])
    handler.dtp_handler = dtp
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever(handle_exit=False)
