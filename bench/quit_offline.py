"""Quitting while name lookups hang. Runs inside a fresh network and mount namespace (see
bench/quit-offline): only the loopback interface, and a name server on 127.0.0.1:53 that takes
every query and never answers. The game starts headless on the shipped settings (whose hosts
need a lookup), runs 3 s, then gets "quit"; prints the queries heard and the time to exit."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

prog = sys.argv[1]
subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
work = tempfile.mkdtemp(prefix="riddle-quit-")
resolv = os.path.join(work, "resolv.conf")
with open(resolv, "w") as f:
    f.write("nameserver 127.0.0.1\n")
subprocess.run(["mount", "--bind", resolv, "/etc/resolv.conf"], check=True)

queries = []
udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
udp.bind(("127.0.0.1", 53))
tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
tcp.bind(("127.0.0.1", 53))
tcp.listen(16)
held = []
threading.Thread(target=lambda: [queries.append(udp.recvfrom(4096)) for _ in iter(int, 1)], daemon=True).start()
threading.Thread(target=lambda: [held.append(tcp.accept()) for _ in iter(int, 1)], daemon=True).start()

env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
env.pop("RIDDLE_SETTINGS", None)
env.pop("RIDDLE_CONTENT_SERVER", None)
p = subprocess.Popen([prog, "--headless", "--control", "--documents", os.path.join(work, "docs")],
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
p.stdin.write(b"advance 3000\n")
p.stdin.flush()
p.stdout.readline()
time.sleep(3)
started = time.monotonic()
p.stdin.write(b"quit\n")
p.stdin.flush()
try:
    p.wait(timeout=60)
except subprocess.TimeoutExpired:
    p.kill()
    p.wait()
took = time.monotonic() - started
shutil.rmtree(work, ignore_errors=True)
print("name queries heard (none answered): %d" % len(queries))
print("quit_s: %.3f" % took)
