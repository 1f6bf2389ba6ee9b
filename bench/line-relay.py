#!/usr/bin/env python3
"""A player's line in front of a loopback server, for bench/delta.sh.

    line-relay.py LISTEN_PORT TARGET_PORT BYTES_PER_SECOND COUNT_FILE

Accepts connections on 127.0.0.1:LISTEN_PORT and relays each to
127.0.0.1:TARGET_PORT. Everything the server sends goes through one shared
pace of BYTES_PER_SECOND, whatever the number of connections or of HTTP/2
streams on them: the player's line, not a limit per request. Every byte is
counted as it passes, so TLS records, HTTP/2 frames and HTTP/1.1 headers are
counted alike. On SIGTERM (or SIGINT) the totals are written to COUNT_FILE
as "SERVER_BYTES CLIENT_BYTES CONNECTIONS" and the relay ends.
"""
import asyncio
import os
import signal
import sys
import time

PIECE = 16384  # at most one TLS record's worth of bytes between two paces


SLACK = 0.02  # seconds of a late wake-up made up for by the pieces after it


class Line:
    def __init__(self, rate):
        self.rate = rate
        self.free_at = time.monotonic()  # when the line has sent all it was given

    async def carry(self, size):
        # The bytes are on the other side once the line has sent them: the
        # wait ends when this piece is through, after the pieces before it.
        # A wait that overslept (a busy machine) is not lost to the line: up
        # to SLACK of it is made up by the next pieces, so the average holds.
        now = time.monotonic()
        self.free_at = max(self.free_at, now - SLACK) + size / self.rate
        delay = self.free_at - now
        if delay > 0:
            await asyncio.sleep(delay)


async def pipe(reader, writer, count, line=None):
    try:
        while True:
            data = await reader.read(PIECE)
            if not data:
                break
            count[0] += len(data)
            if line is not None:
                await line.carry(len(data))
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        try:
            writer.close()
        except Exception:
            pass


async def main():
    listen_port, target_port = int(sys.argv[1]), int(sys.argv[2])
    line = Line(float(sys.argv[3]))
    count_file = sys.argv[4]
    down, up, connections = [0], [0], [0]

    async def serve(client_reader, client_writer):
        connections[0] += 1
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
        await asyncio.gather(
            pipe(server_reader, client_writer, down, line),
            pipe(client_reader, server_writer, up),
        )

    server = await asyncio.start_server(serve, "127.0.0.1", listen_port)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    await stop.wait()
    server.close()
    with open(count_file, "w") as out:
        out.write(f"{down[0]} {up[0]} {connections[0]}\n")
    os._exit(0)  # connections still open are of no interest any more


asyncio.run(main())
