"""The program's own files: fwq.ini and the log-on path from folders whose names code page 936 cannot
hold, and fwq.ini when the program is killed at any moment around the end of a walk."""

import os
import random
import shutil
import signal
import time

from harness import KMVT_KEY, Main, ProgramTestCase, fixed_date_answer, wait_until

DATE = "Sun, 06 Nov 2011 08:49:37 GMT"


class FilesTest(ProgramTestCase):
    def windows_cmd(self, *words):
        """The output of one command of wine's cmd, as text."""
        return self.env.wine("cmd", "/c", *words).stdout.decode("latin-1").strip()

    def test_folders_code_page_936_cannot_hold(self):
        server = self.server(fixed_date_answer("200 OK", DATE))
        for folder in ("C:\\Zoë", "C:\\김민수"):
            with self.subTest(folder):
                stored = f"{server.url}/stored"
                program = self.start(fwq_ini=stored.encode("ascii"), folder=folder)
                self.addCleanup(shutil.rmtree, self.env.program_dir(), True)
                self.assertEqual(program.text(Main.SERVERS), stored)

                program.click(Main.TRY_NEXT)   # one attempt per walk
                program.wait_ctl(Main.TRY_NEXT, "checked", False, 5)
                self.walk(program, server.url)
                self.assertTrue(program.ctl(Main.CALIBRATE)["enabled"])
                self.assertEqual(self.env.fwq_ini(), server.url.encode("ascii"))

                program.click(Main.START_AT_LOGON)
                program.wait_ctl(Main.START_AT_LOGON, "checked", True, 5)
                logon = self.env.reg_export(KMVT_KEY)["启动路径"]
                self.assertEqual(logon.kind, "sz")
                path = logon.data
                # The short form: plain ASCII, naming this very program and its folder.
                self.assertTrue(path.isascii(), path)
                self.assertTrue(path.lower().endswith("\\orvane.exe"), path)
                self.assertEqual(self.windows_cmd("if", "exist", path, "echo", "found"), "found")
                folder_short = path[:path.rfind("\\")]
                self.assertEqual(self.windows_cmd("type", folder_short + "\\fwq.ini"), server.url)
                self.assertEqual(program.message_boxes(), [])
                program.stop()

    def folder_state(self):
        folder = self.env.program_dir()
        return sorted((entry.name, entry.stat().st_size, entry.stat().st_mtime_ns) for entry in os.scandir(folder))

    def wait_for_a_change(self, seconds):
        before = self.folder_state()
        deadline = time.monotonic() + seconds
        while self.folder_state() == before and time.monotonic() < deadline:
            pass

    def test_a_kill_at_any_moment_leaves_the_old_or_the_new_fwq_ini(self):
        server = self.server(fixed_date_answer("200 OK", DATE))
        seed = int(time.time())
        rng = random.Random(seed)
        # When a fresh program writes fwq.ini here, counted from the return of the posted click.
        written_after = []
        for n in range(3):
            program = self.start(fwq_ini=b"before")
            program.set_text(Main.SERVERS, f"{server.url}/{n}")
            program.click(Main.GET_TIME)
            clicked = time.monotonic()
            wait_until(lambda: self.env.fwq_ini() != b"before", 10, interval=0.002, what="the walk's write")
            written_after.append(time.monotonic() - clicked)
            program.stop()
        walk_seconds = sorted(written_after)[1]

        old = f"{server.url}/first".encode("ascii")
        outcomes = {"old": 0, "new": 0}
        started = time.monotonic()
        tries = 0
        while tries < 40 and time.monotonic() - started < 180:
            tries += 1
            # Texts of different lengths, so that a cut or an emptied file shows.
            new = f"{server.url}/run{tries}/{'x' * rng.randrange(0, 300)}".encode("ascii")
            delay = rng.uniform(0, 2 * walk_seconds)
            program = self.start(fwq_ini=old)
            program.set_text(Main.SERVERS, new.decode("ascii"))
            program.click(Main.GET_TIME)
            if tries % 2:
                when = f"{delay:.3f} s after the click"
                time.sleep(delay)
            else:
                # Every other kill falls as soon as anything in the folder changes: inside the write.
                when = "at the first change in the folder"
                self.wait_for_a_change(2 * walk_seconds + 1)
            os.killpg(program.proc.pid, signal.SIGKILL)
            program.proc.wait(10)
            self.assertTrue(program.d("gone", program.hwnd, 10000)["gone"])
            got = self.env.fwq_ini()
            self.assertIn(got, (old, new), f"try {tries} (seed {seed}), killed {when}")
            outcomes["old" if got == old else "new"] += 1
            old = got
        print(f"\n{tries} kills within {time.monotonic() - started:.0f} s, written {walk_seconds:.3f} s after the click: "
              f"{outcomes['old']} left the old fwq.ini, {outcomes['new']} the new one (seed {seed})")
        self.assertGreaterEqual(tries, 20)
        # The kills fell on both sides of the write.
        self.assertGreater(outcomes["old"], 0)
        self.assertGreater(outcomes["new"], 0)
