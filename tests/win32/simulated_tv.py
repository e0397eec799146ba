"""The simulated TV for the Wine sessions."""

import re
import socket
import subprocess
import threading
import time

from desktop import Failure


class TV:
    """kelvarin-tvsim on an ephemeral loopback port, its volume at 25; collects the commands it reports.

    Or on the address and port given (0: ephemeral); with announce, it also answers searches and serves its
    description, by the name, model and UDN given; `options`: more of kelvarin-tvsim's options."""

    def __init__(self, tvsim, bind="127.0.0.1", port=0, announce=False, name=None, model=None, udn=None, options=()):
        self.address = bind
        self.held = None  # the port's socket while the TV is switched off
        command = [tvsim, "--bind", bind, "--port", str(port), "--volume", "25"]
        if announce:
            command += ["--announce", "--name", name, "--model", model, "--udn", udn]
        command += list(options)
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline()
        found = re.search(rf"listening on {re.escape(bind)}:(\d+)", first)
        if not found:
            self.stop()
            raise Failure(f"unexpected first line of kelvarin-tvsim: {first!r}")
        if announce:
            second = self.process.stdout.readline()
            if "announcing" not in second:
                self.stop()
                raise Failure(f"kelvarin-tvsim did not announce itself: {second!r}")
        self.port = int(found.group(1))
        self.commands = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            found = re.match(r'"([^"]*)"', line)
            if found:
                with self.lock:
                    self.commands.append(found.group(1))

    def received(self):
        with self.lock:
            return list(self.commands)

    def wait_for(self, commands, seconds=10):
        """Whether the TV's last commands become these, in this order."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.received()[-len(commands):] == commands:
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        if self.held:
            self.held.close()
            self.held = None

    def switch_off(self):
        """Stops the TV; its port then refuses connections, held bound (never listening) until stop(): a port let
        go could be taken by another test's listener, which the program's connections would reach. SO_REUSEADDR
        lets it bind beside the TV's connections that linger in TIME_WAIT; it still keeps the port out of every
        other process's ephemeral pick."""
        self.stop()
        self.held = socket.socket()
        self.held.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            self.held.bind((self.address, self.port))
        except OSError as error:
            raise Failure(f"the switched-off TV's port {self.port} was taken meanwhile: {error}")
