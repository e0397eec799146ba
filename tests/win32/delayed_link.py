"""A slow network between the program and the simulated TV: a loopback relay on an ephemeral port that passes
what the program sends at once and holds each of the TV's answers back for a while, noting when it passed it on,
so that a test sees what the program did only after the TV's answer had reached it."""

import socket
import threading
import time


class DelayedLink:
    def __init__(self, tv_port, delay_s):
        self.tv_port = tv_port
        self.delay_s = delay_s
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.lock = threading.Lock()
        self.answered = []  # (the command, when its answer was passed on), in order
        threading.Thread(target=self._accept, daemon=True).start()

    def answers(self):
        with self.lock:
            return list(self.answered)

    def answered_at(self, command):
        """When the last answer to this command reached the program; None before."""
        times = [at for sent, at in self.answers() if sent.startswith(command)]
        return times[-1] if times else None

    def _accept(self):
        while True:
            try:
                program, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._relay, args=(program,), daemon=True).start()

    def _relay(self, program):
        try:
            tv = socket.create_connection(("127.0.0.1", self.tv_port), timeout=5)
        except OSError:
            program.close()
            return
        sent = []
        threading.Thread(target=self._to_tv, args=(program, tv, sent), daemon=True).start()
        try:
            while True:
                answer = tv.recv(4096)
                if not answer:
                    break
                time.sleep(self.delay_s)
                program.sendall(answer)
                with self.lock:
                    self.answered.append((b"".join(sent).decode("ascii", "replace"), time.monotonic()))
        except OSError:
            pass
        finally:
            for s in (program, tv):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                s.close()

    @staticmethod
    def _to_tv(program, tv, sent):
        try:
            while True:
                data = program.recv(4096)
                if not data:
                    tv.shutdown(socket.SHUT_WR)
                    return
                sent.append(data)
                tv.sendall(data)
        except OSError:
            pass

    def close(self):
        self.listener.close()
