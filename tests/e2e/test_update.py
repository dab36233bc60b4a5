"""The update notice: two seconds after start the test build reads its version page from
http://127.0.0.1:18080/version.txt, served here."""

import itertools
import os
import re
import socket
import threading
import time

from harness import (PAGE_PORT, SCREEN, UPDATE_TITLE, Main, ProgramTestCase, Update, fixed_date_answer,
                     http_reply, wait_until)

ADDRESS_A = "http://127.0.0.1:18080/a.zip"
ADDRESS_B = "http://127.0.0.1:18080/b.zip"
DIRECT = "http://127.0.0.1:18080/direct.zip"
WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0xC00000, 0x80000, 0x40000, 0x20000, 0x10000
AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"


def built_in_check_text():
    """The check text that the program carries, from its source."""
    with open(os.path.join(os.environ["ORVANE_SRC"], "update", "update_check.h"), encoding="utf-8") as f:
        match = re.search(r'kBuiltInCheckText\[\]\s*=\s*"([^"]*)"', f.read())
    if not match:
        raise AssertionError("update/update_check.h names no kBuiltInCheckText")
    return match.group(1)


def version_page(version, notice="修复了时间显示*新增服务器"):
    """A page like the publisher's: the fields inside ordinary text, in any order."""
    return (f"<html><body><p>Orvane 更新 ##最新版A##{version}##最新版Z##</p>\n"
            f"##公告A##{notice}##公告Z##\n"
            f"##下载地址A##{ADDRESS_A}*{ADDRESS_B}##下载地址Z##\n"
            f"<p>##校验A##{built_in_check_text()}##校验Z##</p>\n"
            f"##直接下载A##{DIRECT}##直接下载Z##</body></html>\n").encode("utf-8")


class UpdateNoticeTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        if not self.env.exe_testpage or not os.path.exists(self.env.exe_testpage):
            self.fail("ORVANE_EXE_TESTPAGE (the build that reads its page from 127.0.0.1) is not there")

    def page_server(self, body):
        return self.server(lambda request: http_reply("200 OK", [("Content-Type", "text/plain")], body), PAGE_PORT)

    def update_window(self, program):
        return program.find_window(title=UPDATE_TITLE)

    def test_page_naming_another_version_shows_the_window(self):
        page = self.page_server(version_page("3.1"))
        program = self.start(exe=self.env.exe_testpage)
        found = program.d("wait", UPDATE_TITLE, 8000, timeout=20)
        self.assertTrue(found["found"], "no update window")
        after = time.monotonic() - program.shown
        self.assertGreater(after, 1.5)
        self.assertLess(after, 4.0)
        hwnd = found["hwnd"]
        time.sleep(0.5)
        self.env.screenshot("update-window")
        info = program.d("info", hwnd)
        width, height = 283, 367
        left, top = (SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2
        self.assertEqual(info["rect"], [left, top, left + width, top + height])
        self.assertEqual(info["owner"], 0)
        # Fixed border with caption, system menu and close box; no minimise or maximise box.
        style = info["style"] & 0xFFFFFFFF
        self.assertEqual(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU, hex(style))
        self.assertFalse(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), hex(style))
        self.assertEqual(info["focusId"], Update.GO_TO_SITE)
        self.assertEqual(program.text(Update.CURRENT, hwnd), "3.0")
        self.assertEqual(program.text(Update.NEWEST, hwnd), "3.1")
        addresses = program.ctl(Update.ADDRESSES, hwnd)
        self.assertEqual((addresses["text"], addresses["items"]), (ADDRESS_A, [ADDRESS_A, ADDRESS_B]))
        self.assertEqual(program.text(Update.NOTICE, hwnd), "\r\n\r\n修复了时间显示\r\n\r\n新增服务器")
        # It has a taskbar button of its own (the main window has none).
        self.assertEqual(len([c for c in program.d("taskbar")["children"][1:] if c["visible"]]), 1)
        self.assertEqual(len(page.requests), 1, page.requests)
        request = page.requests[0]
        self.assertEqual((request.method, request.path, request.version), ("GET", "/version.txt", "HTTP/1.0"))
        self.assertEqual(request.header("User-Agent"), AGENT)
        # Closing the main window takes the shown update window with it, and the program ends.
        program.click(Main.CLOSE)
        program.wait_exit(10)

    def test_a_notice_far_beyond_the_controls_default_limit_arrives_whole(self):
        notice = ("修复了时间显示 新增服务器 " * 3000)[:39990] + "通知到此为止。END"
        self.assertEqual(len(notice), 40000)
        self.page_server(version_page("3.1", notice))
        program = self.start(exe=self.env.exe_testpage)
        found = program.d("wait", UPDATE_TITLE, 30000, timeout=40)
        self.assertTrue(found["found"], "no update window")
        # Under wine the box takes seconds to lay out and show a text this long; reads time out meanwhile.
        shown = wait_until(lambda: program.text(Update.NOTICE, found["hwnd"]), 60, interval=1, what="the notice")
        self.assertEqual(len(shown), 4 + 40000)
        self.assertEqual(shown, "\r\n\r\n" + notice)

    def test_no_window_for_the_running_version_or_an_unreachable_page(self):
        for name, body in (("page naming 3.0", version_page("3.0")), ("unreachable page", None)):
            with self.subTest(name):
                page = self.page_server(body) if body else None
                program = self.start(exe=self.env.exe_testpage)
                if page:
                    wait_until(lambda: page.requests, 6, what="the page request")
                time.sleep(3.5 - (time.monotonic() - program.shown))
                self.assertIsNone(self.update_window(program))
                # The main window goes on working: its ticks and a query against a local server.
                before = program.text(Main.SYSTEM_TIME)
                wait_until(lambda: program.text(Main.SYSTEM_TIME) != before, 3, what="a tick")
                program.click(Main.TRY_NEXT)
                program.wait_ctl(Main.TRY_NEXT, "checked", False, 5)
                server = self.server(fixed_date_answer("200 OK", "Sun, 06 Nov 2011 08:49:37 GMT"))
                self.walk(program, server.url)
                self.assertTrue(program.ctl(Main.CALIBRATE)["enabled"])
                self.assertIsNone(self.update_window(program))
                program.stop()
                if page:
                    page.stop()


class StreamingPageServer:
    """A version page server for one connection that sends its answer in pieces, with pauses, for at most
    `limit` seconds; it stops when the program has gone. `pieces` gives (bytes, seconds to wait after)."""

    def __init__(self, pieces, limit=60):
        self.pieces, self.limit = pieces, limit
        self.arrived = None         # time.monotonic() when the request's head was in
        self._stop = threading.Event()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", PAGE_PORT))
        self.sock.listen(4)
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        try:
            conn, _ = self.sock.accept()
        except OSError:
            return
        with conn:
            conn.settimeout(1)
            data, end = b"", time.monotonic() + self.limit
            try:
                while b"\r\n\r\n" not in data:
                    chunk = conn.recv(65536)
                    if not chunk:
                        return
                    data += chunk
                self.arrived = time.monotonic()
                for piece, pause in self.pieces:
                    if self._stop.is_set() or time.monotonic() > end:
                        return
                    if piece:
                        conn.sendall(piece)
                    if pause:
                        self._stop.wait(pause)
            except OSError:
                return

    def stop(self):
        self._stop.set()
        if self.sock.fileno() != -1:
            self.sock.close()
        self._thread.join(10)


def endless(piece, pause=0):
    while True:
        yield piece, pause


def huge_page():
    """256 MiB announced; the version page first, then padding."""
    page = version_page("3.1")
    total = 256 << 20
    yield (b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % total) + page, 0
    padding, sent = b" " * (1 << 20), len(page)
    while sent < total:
        yield padding[:total - sent], 0
        sent += len(padding)


class HostilePageTest(ProgramTestCase):
    """Pages that would make the program hold the whole of a huge body, or wait for ever: the fetch keeps
    at most a few MiB and ends within WinINet's default time-outs (the answer has 30 s once the request
    is out), and the program goes on."""

    def setUp(self):
        super().setUp()
        if not self.env.exe_testpage or not os.path.exists(self.env.exe_testpage):
            self.fail("ORVANE_EXE_TESTPAGE (the build that reads its page from 127.0.0.1) is not there")

    def run_page(self, page):
        program = self.start(exe=self.env.exe_testpage)
        wait_until(lambda: page.arrived, 8, what="the page request")
        before = program.text(Main.SYSTEM_TIME)
        # The window ticks again once the fetch has returned (while it runs, its text cannot be read or
        # does not change).
        wait_until(lambda: program.text(Main.SYSTEM_TIME) not in ("", before), 45, interval=0.2,
                   what="a tick after the fetch")
        return program, time.monotonic() - page.arrived

    def test_pages_that_never_end_are_cut_and_the_program_goes_on(self):
        head = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
        cases = [
            # name, pieces, update window shown, shortest and longest time to the next tick in seconds
            ("accepts and never answers", [(b"", 60)], False, 28, 36),
            ("a header line, a byte every two seconds",
             itertools.chain([(b"HTTP/1.0 200 OK\r\nX-Slow: ", 0)], endless(b"x", 2)), False, 28, 36),
            ("a body, a byte every two seconds", itertools.chain([(head, 0)], endless(b"x", 2)), False, 28, 36),
            ("endless body without a length", itertools.chain([(head, 0)], endless(b"y" * 65536)), False,
             0, 5),
            ("256 MiB starting with a page naming 3.1", huge_page(), True, 0, 5),
        ]
        for name, pieces, shown, shortest, longest in cases:
            with self.subTest(name):
                page = StreamingPageServer(pieces)
                self.addCleanup(page.stop)
                program, seconds = self.run_page(page)
                print(f"\n  {name}: the window ticked again {seconds:.1f} s after the request", flush=True)
                self.assertGreaterEqual(seconds, shortest)
                self.assertLessEqual(seconds, longest)
                self.assertTrue(program.running())
                window = program.find_window(title=UPDATE_TITLE)
                if shown:
                    self.assertIsNotNone(window, "no update window for the cut page")
                    self.assertEqual(program.text(Update.NEWEST, window["hwnd"]), "3.1")
                else:
                    time.sleep(0.5)
                    self.assertIsNone(program.find_window(title=UPDATE_TITLE))
                # Still working: the next tick follows within its second.
                now = program.text(Main.SYSTEM_TIME)
                wait_until(lambda: program.text(Main.SYSTEM_TIME) != now, 3, what="the next tick")
                program.stop()
                page.stop()
