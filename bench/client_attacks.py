#!/usr/bin/env python3
"""Replays the client-side attacks on a game binary and prints what they did.

  bench/client_attacks.py build/release/src/app/pinball [--assets DIR]

Each attack runs the game headless against a loopback HTTPS server of its own (a self-signed
certificate made with openssl, trusted through --service-config), in a fresh data folder:
  truncated   getId answers '{"client_api_key":"<64 hex>' (no closing quote):
              key_bytes_in_log = the longest piece of the key found in pinball.log
  huge        getId answers 300 MB, chunked: peak_memory_mb, log_bytes, the error logged
  locked      another connection holds prefs.sqlite's write lock for the first 8 wall seconds
              of a 600 s autoplay run: wall_seconds, writes_lost (log lines), the play count
              stored afterwards
  modes       the modes of the data folder and the cloud save after a run that made them with
              0755 and 0644
"""
import argparse
import http.server
import json
import os
import re
import sqlite3
import ssl
import subprocess
import tempfile
import threading
import time

KEY = "0123456789abcdef" * 4
HUGE_BYTES = 300 * 1024 * 1024


def make_certificate(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    mode = "truncated"

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        if length:
            self.rfile.read(length)
        if not self.path.endswith("/getId/"):
            self.answer(404, b"{}")
        elif Handler.mode == "truncated":
            self.answer(200, ('{"client_api_key":"' + KEY).encode())
        else:
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"a" * (1024 * 1024)
            try:
                for _ in range(HUGE_BYTES // len(chunk)):
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass  # the client hung up

    def do_GET(self):
        self.answer(404, b"{}")

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def start_server(cert, key):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def seed_prefs(data):
    """A profile that has agreed to the privacy policy, so the boot flow asks for an ID."""
    os.makedirs(data, exist_ok=True)
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
               "NOT NULL, value) WITHOUT ROWID")
    db.execute("INSERT OR REPLACE INTO prefs VALUES ('Pelorin_Agree_PrivacyPolicy', 0, 1)")
    db.commit()
    db.close()


def run_game(args, data, extra, timeout=300):
    command = [args.pinball, "--headless", "--data-dir", data, "--stats"] + extra
    if args.assets:
        command += ["--assets", args.assets]
    start = time.monotonic()
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    wall = time.monotonic() - start
    stats = dict(re.findall(r"^(\w+): (.*)$", done.stdout, re.M))
    log_path = os.path.join(data, "pinball.log")
    log = open(log_path, errors="replace").read() if os.path.exists(log_path) else ""
    return done.returncode, wall, stats, log


def longest_piece(secret, text):
    longest = 0
    for start in range(len(secret)):
        while start + longest < len(secret) and secret[start:start + longest + 1] in text:
            longest += 1
    return longest


def service_attack(args, folder, port, mode, cert):
    Handler.mode = mode
    data = os.path.join(folder, mode)
    seed_prefs(data)
    config = os.path.join(folder, mode + "-service.json")
    with open(config, "w") as f:
        json.dump({"baseUrl": f"https://127.0.0.1:{port}/client-api", "gameSlug": "pinball",
                   "caBundle": cert, "startGameSceneName": "Logo"}, f)
    # Headless play runs far faster than the wall clock: 3000 simulated seconds of the boot
    # scene leave the answer a few wall seconds to arrive.
    return run_game(args, data, ["--scene", "Boot", "--seconds", "3000",
                                 "--service-config", config])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pinball")
    parser.add_argument("--assets")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        cert, key = make_certificate(folder)
        server = start_server(cert, key)
        port = server.server_address[1]

        code, wall, stats, log = service_attack(args, folder, port, "truncated", cert)
        print(f"truncated: exit {code}, key_bytes_in_log {longest_piece(KEY, log)}, "
              f"log_lines_with_8_key_chars {sum(KEY[:8] in l for l in log.splitlines())}, "
              f"answer_failed {'GetId_Enter() - Can' in log}")

        code, wall, stats, log = service_attack(args, folder, port, "huge", cert)
        errors = [l for l in log.splitlines() if "GetId_Enter() - Can" in l]
        print(f"huge: exit {code}, peak_memory_mb {stats.get('peak_memory_mb')}, "
              f"log_bytes {len(log)}, wall_seconds {wall:.1f}, "
              f"error {errors[0][-90:] if errors else None!r}")

        data = os.path.join(folder, "locked")
        seed_prefs(data)
        holder = sqlite3.connect(os.path.join(data, "prefs.sqlite"), isolation_level=None,
                                 check_same_thread=False)
        holder.execute("BEGIN IMMEDIATE")
        holder.execute("INSERT OR REPLACE INTO prefs VALUES ('other_process', 0, 1)")
        threading.Timer(8.0, lambda: holder.execute("COMMIT")).start()
        code, wall, stats, log = run_game(args, data, ["--scene", "Ingame", "--seconds", "600",
                                                        "--autoplay"])
        time.sleep(max(0.0, 8.5 - wall))
        lost = [l for l in log.splitlines() if "locked" in l]
        stored = sqlite3.connect(os.path.join(data, "prefs.sqlite")).execute(
            "SELECT key, value FROM prefs WHERE key != 'Pelorin_Agree_PrivacyPolicy'").fetchall()
        print(f"locked: exit {code}, wall_seconds {wall:.1f}, "
              f"game_wall_seconds {stats.get('wall_seconds')}, writes_lost {len(lost)}, "
              f"games_played {stats.get('games_played')}, stored_keys {len(stored)}")

        data = os.path.join(folder, "modes")
        os.makedirs(data)
        os.chmod(data, 0o755)
        with open(os.path.join(data, "cloud_save.json"), "w") as f:
            json.dump({"variables": {"release_UserID": {"value": KEY, "written": 1}}}, f)
        os.chmod(os.path.join(data, "cloud_save.json"), 0o644)
        Handler.mode = "truncated"
        config = os.path.join(folder, "modes-service.json")
        with open(config, "w") as f:
            json.dump({"baseUrl": f"https://127.0.0.1:{port}/client-api", "gameSlug": "pinball",
                       "caBundle": cert, "startGameSceneName": "Logo"}, f)
        seed_prefs(data)
        run_game(args, data, ["--scene", "Boot", "--seconds", "3000", "--service-config", config])
        mode = lambda p: oct(os.stat(p).st_mode & 0o777)
        print(f"modes: data_folder {mode(data)}, "
              f"cloud_save {mode(os.path.join(data, 'cloud_save.json'))}")
        server.shutdown()


if __name__ == "__main__":
    main()
