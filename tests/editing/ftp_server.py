#!/usr/bin/python3
# A real FTP server on 127.0.0.1 for the backup upload's tests.
#   ftp_server.py MODE HOME [N]
# reads the user name and the password from standard input (one line each),
# binds a free port and prints it on one line, then serves until killed.
# MODE: ok (every right), readonly (no "w": STOR gets 550), diskfull N
# (written files fail with ENOSPC after N bytes), drop N (the data and the
# control connection are closed after N bytes received), stall (the data
# connection is never read).
import errno
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

mode = sys.argv[1]
home = sys.argv[2]
limit = int(sys.argv[3]) if len(sys.argv) > 3 else 0
user = sys.stdin.readline().rstrip("\n")
password = sys.stdin.readline().rstrip("\n")

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elr" if mode == "readonly" else "elradfmw")


class LimitedFile:
    def __init__(self, f, left):
        self._f = f
        self._left = left

    def write(self, data):
        if len(data) > self._left:
            raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
        self._left -= len(data)
        return self._f.write(data)

    def __getattr__(self, name):
        return getattr(self._f, name)


class FullFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        return LimitedFile(f, limit) if ("w" in mode or "a" in mode) else f


class DropDTP(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received >= limit:
            cmd = self.cmd_channel
            self.close()
            cmd.close()

    handle_read_event = handle_read


class StallDTP(DTPHandler):
    def handle_read(self):
        # Never read again: the client's send buffer fills and stays full.
        try:
            self.ioloop.unregister(self._fileno)
        except Exception:
            pass

    handle_read_event = handle_read


class Handler(FTPHandler):
    pass


Handler.authorizer = authorizer
Handler.banner = "test server ready"
if mode == "diskfull":
    Handler.abstracted_fs = FullFS
elif mode == "drop":
    Handler.dtp_handler = DropDTP
elif mode == "stall":
    Handler.dtp_handler = StallDTP

server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
