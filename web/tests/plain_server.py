#!/usr/bin/env python3
"""A static server without the cross-origin isolation headers, as most
school web servers are: the page must work on it too. Usage: FOLDER PORT"""
import functools
import http.server
import sys

sys.path.insert(0, __file__.rsplit("/", 3)[0] + "/web")
from server import PageHandler  # noqa: E402


class PlainHandler(PageHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        http.server.SimpleHTTPRequestHandler.end_headers(self)


if __name__ == "__main__":
    handler = functools.partial(PlainHandler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()
