#!/usr/bin/python3
"""A time-stamping service (RFC 3161) on 127.0.0.1 for the signing tests.

Answers each POSTed request with `openssl ts -reply`, signed by the TSA
certificate and key in FOLDER (tsa.pem, tsa.key; tsa.cnf configures it).
Writes the port it listens on to FOLDER/port, then serves until killed.

    tests/support/timestamp_server.py FOLDER
"""
import http.server
import pathlib
import subprocess
import sys
import tempfile

folder = pathlib.Path(sys.argv[1]).resolve()


class Responder(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as work:
            request = pathlib.Path(work) / "request.tsq"
            reply = pathlib.Path(work) / "reply.tsr"
            request.write_bytes(query)
            done = subprocess.run(
                ["openssl", "ts", "-reply", "-config", str(folder / "tsa.cnf"),
                 "-queryfile", str(request), "-inkey", str(folder / "tsa.key"),
                 "-signer", str(folder / "tsa.pem"), "-out", str(reply)],
                capture_output=True, check=False)
            if done.returncode != 0:
                self.send_error(500, done.stderr.decode(errors="replace")[:200])
                return
            body = reply.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Responder)
(folder / "port").write_text(str(server.server_address[1]))
server.serve_forever()
