"""The time query against each kind of server, the clock setting with its balloon, and the failure box,
driven through the real buttons of the main window."""

import calendar
import re
import time

from harness import (FAILURE_TEXT, Main, ProgramTestCase, closed_port, exact_second_answer, fixed_date_answer,
                     parse_date_text, shifted_second_answer, wait_until)

# Headers that the HTTP client adds by itself; the program adds none of its own.
CLIENT_HEADERS = {"host", "user-agent", "connection", "accept", "cache-control", "pragma", "content-length"}

FAILURE_BOX_TEXT = ("            【时间修改失败】\r\n"
                    "1.检查是否有杀毒或防火墙之类的软件禁止了时间的修改！\r\n"
                    "2.关闭所有正在运行的软件在试一次！\r\n"
                    "3.请检查是否有权限修改本机时间！")


class TimeQueryTest(ProgramTestCase):
    def assert_one_plain_head(self, server):
        self.assertEqual(len(server.requests), 1, server.requests)
        request = server.requests[0]
        self.assertEqual((request.method, request.path), ("HEAD", "/123.123"))
        self.assertEqual(request.body, b"")
        self.assertIn(request.header("Content-Length"), (None, "0"))
        extra = {name.lower() for name, _ in request.headers} - CLIENT_HEADERS
        self.assertEqual(extra, set(), request.headers)
        self.assertEqual(request.header("Host"), f"127.0.0.1:{server.port}")

    def test_each_kind_of_server(self):
        date = "Sun, 06 Nov 2011 08:49:37 GMT"     # 2011-11-06 16:49:37 at GMT+8
        shown_at_least = parse_date_text("2011年11月6日16时49分37秒")
        target = self.server(fixed_date_answer("200 OK", "Mon, 07 May 2012 01:02:03 GMT"))
        redirect = fixed_date_answer("302 Found", date)
        redirect.location = target.url + "/123.123"
        kinds = [
            # name, answer (None: nothing listens), success, shortest and longest walk in seconds
            ("200", fixed_date_answer("200 OK", date), True, 0, 3),
            ("404 with Date", fixed_date_answer("404 Not Found", date), True, 0, 3),
            ("302 not followed, its own Date", redirect, True, 0, 3),
            ("no Date header", fixed_date_answer("200 OK", None), False, 0, 3),
            ("garbage Date", fixed_date_answer("200 OK", "yesterday, at noon"), False, 0, 3),
            ("a NUL byte in another header line",
             lambda request: (f"HTTP/1.1 200 OK\r\nX-Odd: a\0b\r\nDate: {date}\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n").encode("latin-1"), True, 0, 3),
            ("blanks around the Date value", fixed_date_answer("200 OK", f"  \t{date}   "), True, 0, 3),
            ("closed port", None, False, 0, 3),
            # The receive time-out (5 s) ends the attempt; all four time-outs together bound it.
            ("never answers", lambda request: None, False, 4.5, 25),
        ]
        program = self.start()
        program.click(Main.TRY_NEXT)   # one attempt per walk
        program.wait_ctl(Main.TRY_NEXT, "checked", False, 5)
        for name, answer, success, shortest, longest in kinds:
            with self.subTest(name):
                server = self.server(answer) if answer else None
                url = server.url if server else f"http://127.0.0.1:{closed_port()}"
                seconds = self.walk(program, url, timeout=longest + 5)
                self.assertGreaterEqual(seconds, shortest)
                self.assertLessEqual(seconds, longest)
                if server:
                    self.assert_one_plain_head(server)
                self.assertEqual(program.ctl(Main.CALIBRATE)["enabled"], success)
                self.assertTrue(program.ctl(Main.GET_TIME)["enabled"])
                self.assertEqual(self.env.fwq_ini(), url.encode("ascii"))
                if success:
                    # The next tick shows the server's time (plus the ticks since), not the machine's.
                    shown = wait_until(lambda: parse_date_text(program.text(Main.SERVER_TIME)), 3,
                                       what="the server time")
                    self.assertGreaterEqual(shown, shown_at_least)
                    self.assertLess(shown, shown_at_least + 10)
                else:
                    self.assertEqual(program.text(Main.SERVER_TIME), FAILURE_TEXT)
                    time.sleep(1.2)   # the ticks leave the failure text alone
                    self.assertEqual(program.text(Main.SERVER_TIME), FAILURE_TEXT)
        self.assertEqual(target.requests, [], "the redirect was followed")

    def test_success_sets_the_clock_and_shows_the_balloon(self):
        exact = self.server(exact_second_answer())
        program = self.start()
        program.click(Main.TRY_NEXT)
        program.click(Main.AUTO_CALIBRATE)   # the walk then sets the clock at once
        program.wait_ctl(Main.AUTO_CALIBRATE, "checked", True, 5)
        self.walk(program, exact.url)
        balloon = wait_until(lambda: program.find_window(cls="OrvaneBalloon"), 2, what="the balloon")
        appeared = time.monotonic()
        self.env.screenshot("balloon-after-setting")
        self.assertEqual(program.message_boxes(), [])
        self.assert_one_plain_head(exact)
        self.assertEqual(balloon["title"], "校时完成 ！")
        # The balloon points at (screen width - 30, screen height - 25).
        left, top, right, bottom = balloon["rect"]
        self.assertTrue(left < 1250 < right and top < 999 < bottom + 1, balloon["rect"])
        self.assertTrue(program.ctl(Main.CALIBRATE)["enabled"])
        self.assertTrue(program.ctl(Main.GET_TIME)["enabled"])
        shown = wait_until(lambda: parse_date_text(program.text(Main.SERVER_TIME)), 3, what="the server time")
        self.assertLess(abs(shown - exact.answer.sent[0]), 3)
        self.assertEqual(self.env.fwq_ini(), exact.url.encode("ascii"))
        # It hides by itself after its 3000 ms.
        wait_until(lambda: not program.find_window(cls="OrvaneBalloon"), 6, what="the balloon to hide")
        self.assertGreater(time.monotonic() - appeared, 2.0)

    def test_failure_box_when_the_server_is_hours_away(self):
        away = self.server(exact_second_answer(offset_hours=-5))
        program = self.start()
        program.click(Main.TRY_NEXT)
        self.walk(program, away.url)
        program.wait_ctl(Main.CALIBRATE, "enabled", True, 2)
        program.click(Main.CALIBRATE)
        box = wait_until(lambda: program.message_boxes(), 5, what="the failure box")[0]
        self.env.screenshot("failure-box")
        self.assertEqual(box["title"], "提示！")
        self.assertEqual(box["texts"], [FAILURE_BOX_TEXT])
        self.assertEqual(len(box["buttons"]), 1, box["buttons"])
        self.assertEqual(box["owner"], 0)
        self.assertIsNone(program.find_window(cls="OrvaneBalloon"))
        # Task-modal: the main window takes no input while the box is open, but its ticks go on.
        self.assertFalse(program.info()["enabled"])
        before = program.text(Main.SYSTEM_TIME)
        wait_until(lambda: program.text(Main.SYSTEM_TIME) != before, 3, what="a tick inside the box")
        shown = wait_until(lambda: parse_date_text(program.text(Main.SERVER_TIME)), 3,
                           what="the running server time inside the box")
        self.assertLess(abs(shown - (time.time() - 5 * 3600)), 5)
        program.d("command", box["hwnd"], box["buttons"][0]["id"])
        wait_until(lambda: not program.message_boxes(), 5, what="the box to close")
        wait_until(lambda: program.info()["enabled"], 2, what="the main window enabled again")
        self.assertTrue(program.ctl(Main.CALIBRATE)["enabled"])

    def test_across_a_daylight_saving_change_the_clock_is_set_right(self):
        # New York's changes of 2026, as UTC: spring forward at 07:00 (02:00 EST becomes 03:00 EDT),
        # fall back at 06:00 (02:00 EDT becomes 01:00 EST). The program's own clock (shifted, see
        # clock_shift_env) stands 0.3 s before the change when the server answers with the change's
        # second, and the walk sets the clock at once: the new time lies on the other side of the change,
        # 0.3 s ahead, which wine accepts only when it is set as the right instant, not an hour off.
        changes = [
            ("spring forward", (2026, 3, 8, 7, 0, 0), "2026年3月8日1时59分", r"2026年3月8日3时(0分\d+秒)?"),
            ("fall back", (2026, 11, 1, 6, 0, 0), "2026年11月1日1时59分", r"2026年11月1日1时(0分\d+秒)?"),
        ]
        for name, change_utc, machine_before, server_after in changes:
            with self.subTest(name):
                change = calendar.timegm(change_utc + (0, 0, 0))
                # The program's clock reaches the change 20 s from now, time enough to start it.
                shift = change - (time.time() + 20)
                server = self.server(shifted_second_answer(shift, change))
                program = self.start(extra_env={"TZ": "America/New_York", **self.env.clock_shift_env(shift)})
                try:
                    self.set_clock_across_change(program, server, name, change, shift, machine_before,
                                                 server_after)
                finally:
                    program.stop()   # the next program's window has the same title

    def set_clock_across_change(self, program, server, name, change, shift, machine_before, server_after):
        program.click(Main.TRY_NEXT)
        program.click(Main.AUTO_CALIBRATE)
        program.wait_ctl(Main.AUTO_CALIBRATE, "checked", True, 5)
        # The program's clock is the shifted one, in New York's time.
        self.assertTrue(program.text(Main.SYSTEM_TIME).startswith(machine_before), program.text(Main.SYSTEM_TIME))
        # The answer is held until 0.3 s before the change; asked for 0.8 s before it, the exchange stays
        # under a second, so no second is added.
        wait = change - 0.8 - (time.time() + shift)
        self.assertGreater(wait, 0, "the program took too long to start")
        time.sleep(wait)
        self.walk(program, server.url)
        self.assertEqual(len(server.answer.sent), 1)
        self.assertAlmostEqual(server.answer.sent[0], change - 0.3, delta=0.1)
        balloon = wait_until(lambda: program.find_window(cls="OrvaneBalloon"), 2, what="the balloon")
        self.env.screenshot(f"balloon-across-{name.replace(' ', '-')}")
        self.assertEqual(balloon["title"], "校时完成 ！")
        self.assertEqual(program.message_boxes(), [])
        # The window shows the server's time in local time after the change.
        wait_until(lambda: re.fullmatch(server_after, program.text(Main.SERVER_TIME)), 3,
                   what="the server time after the change")
